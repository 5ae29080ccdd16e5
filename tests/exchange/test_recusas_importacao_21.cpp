// A 2.1 archive is taken whole or refused whole, through the patient
// import window as the operator meets it: a consultation without its day or
// with a text that is no date, a birth date that is none, a channel number
// that is no number ("nan", "inf", an infinity). The refusal says why, and
// the installed database keeps every byte, also the installed consultation
// of the same day a merge would have replaced. What the archive is read
// through (its work copy) is indexed for the look-ups, stays the owner's
// alone, and the file the operator chose is never written; a refused
// archive's messages name that file, never the work copy.
#include "exchange_fixture.h"
#include "jet_escritor.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/pacientes_troca.h"
#include "platform/app_info.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/registry.h"
#include "platform/string_table.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeWidget>
#include <sys/stat.h>

using namespace extest;

namespace {

using jetesc::tabela;
using jetesc::tipo;

const QString kJanela = QStringLiteral("frm__22_cadastro_paciente_importar");
const QByteArray kAmostras(2000, '\x07');  // 1000 two-byte samples

// What the archive's Ana Souza holds: her birth date, the day of her one
// consultation (one trace of one channel) and that channel's number.
struct ana_do_arquivo {
    QVariant nascimento = QStringLiteral("1980-01-02");
    QVariant data = QStringLiteral("2012-03-01");
    QVariant canal = 1;
    QVariant offset = 0.5;
    QVariant configuracao = 50;  // of her trace; the archive holds 50
};

// The 2.1 archive as the older program wrote it: a Jet file. Dates are
// Jet dates (a QDate, a QDateTime or null), the channel a text column; its
// trace's configuration of the installed columns `configuracao`.
QByteArray jet_21(const ana_do_arquivo& a, const QStringList& configuracao = {})
{
    jetesc::tabela configuracoes{"Configuracao_Exame", {{"Id_Configuracao_Exame", tipo::inteiro_longo}}, {{99}}};
    for (int k = 1; k < configuracao.size(); ++k) {
        configuracoes.colunas.push_back({configuracao[k], tipo::texto});
        configuracoes.linhas.front() << QStringLiteral("---");
    }
    const auto data_jet = [](const QVariant& v) {
        if (v.isNull() || v.typeId() != QMetaType::QString)
            return v;
        const QString t = v.toString();
        return t.size() > 10 ? QVariant(QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                             : QVariant(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")));
    };
    return jetesc::escreve({
        {"paciente",
         {{"id_paciente", tipo::inteiro_longo}, {"nome", tipo::texto}, {"nascimento", tipo::data}},
         {{10, "Ana Souza", data_jet(a.nascimento)}}},
        {"consulta",
         {{"id_indice_consulta", tipo::inteiro_longo},
          {"id_consulta", tipo::inteiro_longo},
          {"id_paciente", tipo::inteiro_longo},
          {"data", tipo::data},
          {"id_clinica", tipo::inteiro_longo},
          {"Id_Ultimo_Tipo_Exame", tipo::inteiro_longo}},
         {{100, 1, 10, data_jet(a.data), 0, 1}}},
        {"Consulta_Historicos",
         {{"id_consulta_historicos", tipo::inteiro_longo}, {"id_indice_consulta", tipo::inteiro_longo}},
         {}},
        {"Consulta_Lista_de_exames",
         {{"Id_indice_lista_exames", tipo::inteiro_longo},
          {"Id_indice_consulta", tipo::inteiro_longo},
          {"Id_Tipo_Exame", tipo::inteiro_longo},
          {"Id_Exame", tipo::inteiro_longo},
          {"Id_Configuracao_Exame", tipo::inteiro_longo},
          {"str_ouvido_visualizado", tipo::texto},
          {"Id_Criterio_Analise", tipo::inteiro_longo},
          {"Id_faixa", tipo::inteiro_longo}},
         {{1000, 100, 1, 1, 99, "Ambos", 1, 0}}},
        {"Consulta_Sinais_aquisitados",
         {{"Id_Sinais_Aquisitados", tipo::inteiro_longo},
          {"Id_indice_lista_exames", tipo::inteiro_longo},
          {"Id_Canal", tipo::texto},
          {"Str_Sinal_Aquisitado", tipo::memo},
          {"Sng_Offset_Sinal", tipo::duplo},
          {"Str_numero_de_bytes_amostra", tipo::texto},
          {"Str_Fundo_Escala_Sinal_Aquisitado", tipo::texto},
          {"Str_Estimulos_Gerados", tipo::texto},
          {"Str_Estimulos_Promediados", tipo::texto}},
         {{5000, 1000, a.canal.toString(), platform::from_cp1252(kAmostras), 0.5, "2", "1µV", "2000", "2000"}}},
        {"Consulta_Resultados_analise",
         {{"id_indice_resultados", tipo::inteiro_longo}, {"Id_Sinais_Aquisitados", tipo::inteiro_longo}},
         {}},
        configuracoes,
        {"Clinica", {{"Id_Clinica", tipo::inteiro_longo}, {"nome", tipo::texto}}, {}},
    });
}

class RecusasImportacao21 : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        platform::registro_usar_arquivo(dir.file("registro.ini"));
        g_ini = typ__ini();
        QDir().mkpath(dir.file("pendrive"));
    }
    void TearDown() override
    {
        platform::registro_usar_arquivo(QString());
        ExchangeDb::TearDown();
    }

    // The archive written by this program's export (a SQLite file) from a
    // first installation holding the archive's Ana; with `resultado`, her
    // signal has a result row (wave V of channel 1, judged normal) with
    // those columns put in.
    QString arquivo_sqlite(const ana_do_arquivo& a, const QString& nome,
                           const QList<QPair<QString, QVariant>>& resultado = {})
    {
        instala(origem);
        exec("INSERT INTO paciente (id_paciente, nome, nascimento) VALUES (10, 'Ana Souza', ?)", {a.nascimento});
        exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, Id_Ultimo_Tipo_Exame) "
             "VALUES (100, 1, 10, ?, 0, 1)",
             {a.data});
        configuracao(50, "Tracado", "do arquivo");
        exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, "
             "Id_Exame, Id_Configuracao_Exame, str_ouvido_visualizado, Id_Criterio_Analise, Id_faixa) "
             "VALUES (1000, 100, 1, 1, ?, 'Ambos', 1, 0)",
             {a.configuracao});
        exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, "
             "Str_Sinal_Aquisitado, Sng_Offset_Sinal, Str_numero_de_bytes_amostra, "
             "Str_Fundo_Escala_Sinal_Aquisitado, Str_Estimulos_Gerados, Str_Estimulos_Promediados) "
             "VALUES (5000, 1000, ?, ?, ?, '2', '1µV', '2000', '2000')",
             {a.canal, kAmostras, a.offset});
        if (!resultado.isEmpty()) {
            QList<QPair<QString, QVariant>> colunas = {
                {"Id_canal", 1},      {"Pico_analise", 5},          {"Analise", 1},
                {"Latencia", 5.62},   {"Amplitude_resultante", 0.8}, {"Amplitude_pico", 0.5},
                {"Latencia_vale", 6.1}, {"Amplitude_vale", -0.3}};
            for (auto& c : colunas)
                for (const auto& posta : resultado)
                    if (posta.first == c.first)
                        c.second = posta.second;
            QStringList nomes{"id_indice_resultados", "Id_Sinais_Aquisitados"}, marcas{"1", "5000"};
            QVariantList valores;
            for (const auto& c : colunas) {
                nomes << c.first;
                marcas << "?";
                valores << c.second;
            }
            exec("INSERT INTO Consulta_Resultados_analise (" + nomes.join(',') + ") VALUES (" + marcas.join(',') + ")",
                 valores);
        }
        const QString zip = dir.file("pendrive/" + nome + ".zip");
        EXPECT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", zip, {10}));
        return zip;
    }
    QString arquivo_jet(const ana_do_arquivo& a, const QString& nome)
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.exec("SELECT * FROM Configuracao_Exame LIMIT 0"));
        QStringList configuracao;
        for (int k = 0; k < q.record().count(); ++k)
            configuracao << q.record().fieldName(k);
        const QByteArray jet = jet_21(a, configuracao);
        EXPECT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
        const QString zip = dir.file("pendrive/" + nome + ".zip");
        EXPECT_TRUE(write_zip(zip, {{"EX_QVR_21.MDB", jet}}));
        return zip;
    }

    // The installation that imports: an empty one, or with `com_ana` the
    // installed Ana Souza with a consultation on 01/03/2012 (one trace, one
    // signal), which a merge of the archive's day would replace.
    void instala_destino(bool com_ana)
    {
        instala(destino);
        g_ini.str_path_banco_dados = destino;
        if (!com_ana)
            return;
        exec("INSERT INTO paciente (id_paciente, nome, nascimento) VALUES (1, 'Ana Souza', '1980-01-02')");
        exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, Id_Ultimo_Tipo_Exame) "
             "VALUES (7, 1, 1, '2012-03-01', 0, 1)");
        configuracao(70, "Tracado", "instalada");
        exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, "
             "Id_Exame, Id_Configuracao_Exame, str_ouvido_visualizado) VALUES (700, 7, 1, 1, 70, 'Ambos')");
        exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, "
             "Str_Sinal_Aquisitado, Sng_Offset_Sinal, Str_numero_de_bytes_amostra, "
             "Str_Fundo_Escala_Sinal_Aquisitado, Str_Estimulos_Gerados, Str_Estimulos_Promediados) "
             "VALUES (7000, 700, 1, ?, 0.5, '2', '1µV', '2000', '2000')",
             {kAmostras});
    }

    struct importacao {
        QStringList listados;
        QStringList mensagens;  // what the prompt layer was asked to show
        QString soma_antes;     // SHA-256 of the installed database file
        QString soma_depois;
    };
    // The operator opens `zip` in the import window, ticks every patient
    // and imports, answering Yes to a merge.
    importacao pela_janela(const QString& zip, const char* etiqueta)
    {
        importacao r;
        const QString banco = database::database_file(destino);
        frm__22_cadastro_paciente_importar w;
        w.show();
        script.clear();
        script.answer_file(zip);
        QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
        for (int i = 0; i < w.lvw__importacao_paciente->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = w.lvw__importacao_paciente->topLevelItem(i);
            r.listados << item->text(0);
            const QRect ret = w.lvw__importacao_paciente->visualItemRect(item);
            QTest::mouseClick(w.lvw__importacao_paciente->viewport(), Qt::LeftButton, {},
                              QPoint(ret.left() + 8, ret.center().y()));
        }
        r.soma_antes = testsupport::sha256_file(banco, (etiqueta + std::string(", before")).c_str());
        if (!r.listados.isEmpty()) {
            script.answer_msgbox(platform::vbYes);
            QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
        }
        r.soma_depois = testsupport::sha256_file(banco, (etiqueta + std::string(", after")).c_str());
        r.mensagens = script.message_texts();
        return r;
    }

    // The merge of an archive refused with `mensagem`: rolled back, the
    // database as it was `antes` and byte-equal, the installed consultation
    // of the archive's day (signal 7000) still in place.
    void recusada_sem_mudanca(const importacao& r, const QString& mensagem, const QString& antes)
    {
        EXPECT_EQ(r.mensagens, QStringList({pergunta_juntar(), mensagem, nao_concluida()}));
        EXPECT_EQ(r.soma_depois, r.soma_antes) << "the database changed";
        EXPECT_TRUE(dump_main() == antes);
        EXPECT_EQ(scalar("SELECT group_concat(s.Id_Sinais_Aquisitados) FROM consulta c JOIN Consulta_Lista_de_exames l "
                         "ON l.Id_indice_consulta=c.id_indice_consulta JOIN Consulta_Sinais_aquisitados s ON "
                         "s.Id_indice_lista_exames=l.Id_indice_lista_exames WHERE c.data='2012-03-01'")
                      .toString(),
                  "7000");
    }

    static QString pergunta_juntar()
    {
        return platform::LoadResString(31265) + "Ana Souza" + platform::LoadResString(31266);
    }
    static QString nao_concluida() { return platform::LoadResString(1096) + QLatin1Char('\t'); }
    static QString erro(const char* procedimento, int numero, const QString& descricao)
    {
        return platform::standard_error_text(QString::fromLatin1(procedimento), kJanela, numero, descricao);
    }
    static QString sinal_recusado(const QString& canal)
    {
        return platform::LoadResString(31361).arg(kAmostras.size()).arg(canal, QStringLiteral("1")).arg(1000).arg(2);
    }
};

// Dates: a consultation without its day, or with a text that is no date,
// ends the patient's import and the run is rolled back, also when it was to
// be merged into the installed Ana; a birth date may be empty, never a text
// that is no date; a date stored with its time arrives as its day.
TEST_F(RecusasImportacao21, AConsultationWithoutItsDayOrWithATextThatIsNoDateIsRefused)
{
    struct caso {
        const char* nome;
        bool jet;
        bool com_ana;  // merged into the installed Ana
        ana_do_arquivo ana;
        QStringList mensagens;  // after the merge question, when there is one
        const char* data_gravada;      // nullptr: refused
        const char* nascimento_gravado;
    };
    const QVariant nulo;
    const auto sem_dia = erro("sub__processa_importacao_versao_2_1", 94, "Invalid use of Null (Data)");
    const caso casos[] = {
        {"SQLite, empty date", false, false, {.data = nulo}, {sem_dia, nao_concluida()}, nullptr, nullptr},
        {"SQLite, empty date, merged", false, true, {.data = nulo}, {sem_dia, nao_concluida()}, nullptr, nullptr},
        {"SQLite, blank date", false, false, {.data = QStringLiteral("  ")}, {sem_dia, nao_concluida()}, nullptr,
         nullptr},
        {"Jet, empty date", true, false, {.data = nulo}, {sem_dia, nao_concluida()}, nullptr, nullptr},
        {"Jet, empty date, merged", true, true, {.data = nulo}, {sem_dia, nao_concluida()}, nullptr, nullptr},
        {"SQLite, date 31/12/2013",
         false,
         false,
         {.data = QStringLiteral("31/12/2013")},
         {erro("sub__processa_importacao_versao_2_1", 13, "Type mismatch (Data: '31/12/2013')"), nao_concluida()},
         nullptr,
         nullptr},
        {"SQLite, date 31/12/2013, merged",
         false,
         true,
         {.data = QStringLiteral("31/12/2013")},
         {erro("sub__processa_importacao_versao_2_1", 13, "Type mismatch (Data: '31/12/2013')"), nao_concluida()},
         nullptr,
         nullptr},
        {"SQLite, date 2013-02-30",
         false,
         false,
         {.data = QStringLiteral("2013-02-30")},
         {erro("sub__processa_importacao_versao_2_1", 13, "Type mismatch (Data: '2013-02-30')"), nao_concluida()},
         nullptr,
         nullptr},
        {"SQLite, birth date 31/12/2013",
         false,
         false,
         {.nascimento = QStringLiteral("31/12/2013")},
         {erro("fun__importar", 13, "Type mismatch (nascimento: '31/12/2013')"), nao_concluida()},
         nullptr,
         nullptr},
        {"SQLite, no birth date", false, false, {.nascimento = nulo}, {}, "2012-03-01", ""},
        {"Jet, no birth date", true, false, {.nascimento = nulo}, {}, "2012-03-01", ""},
        {"SQLite, a date with its time", false, false, {.data = QStringLiteral("2013-12-31 10:20:30")}, {},
         "2013-12-31", "1980-01-02"},
        {"Jet, a date with its time", true, false, {.data = QStringLiteral("2013-12-31 10:20:30")}, {},
         "2013-12-31", "1980-01-02"},
    };
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QStringLiteral("ex_datas_%1").arg(++n);
        const QString zip = c.jet ? arquivo_jet(c.ana, nome) : arquivo_sqlite(c.ana, nome);
        instala_destino(c.com_ana);
        const QString antes = dump_main();
        const importacao r = pela_janela(zip, c.nome);
        EXPECT_EQ(r.listados, QStringList{"Ana Souza"});
        QStringList esperadas = c.mensagens;
        if (c.com_ana)
            esperadas.prepend(pergunta_juntar());
        EXPECT_EQ(r.mensagens, esperadas);
        if (!c.data_gravada) {
            EXPECT_EQ(r.soma_depois, r.soma_antes) << "the database changed";
            EXPECT_TRUE(dump_main() == antes);
            EXPECT_EQ(count("consulta", "id_indice_consulta=7"), c.com_ana ? 1 : 0);
        } else {
            EXPECT_EQ(scalar("SELECT group_concat(data) FROM consulta").toString(), c.data_gravada);
            EXPECT_EQ(scalar("SELECT COALESCE(nascimento, '') FROM paciente").toString(), c.nascimento_gravado);
        }
    }
}

// A channel number that is no number: the import says which signal it
// cannot take, keeps nothing, and the installed consultation of the same
// day that the merge would have replaced stays with its trace.
TEST_F(RecusasImportacao21, AChannelThatIsNoNumberRefusesTheImportAndKeepsTheInstalledConsultation)
{
    struct caso {
        const char* nome;
        bool jet;
        QVariant canal;
        QString mensagem;
    };
    const caso casos[] = {
        {"SQLite, nan", false, QStringLiteral("nan"), sinal_recusado("nan")},
        {"SQLite, NaN", false, QStringLiteral("NaN"), sinal_recusado("NaN")},
        {"SQLite, inf", false, QStringLiteral("inf"), sinal_recusado("inf")},
        // SQLite keeps this text as an infinite number.
        {"SQLite, 1e999", false, QStringLiteral("1e999"),
         erro("sub__processa_importacao_versao_2_1", 6, "Overflow (Id_Canal)")},
        {"Jet, nan", true, QStringLiteral("nan"), sinal_recusado("nan")},
        {"Jet, inf", true, QStringLiteral("inf"), sinal_recusado("inf")},
        {"Jet, 1e999", true, QStringLiteral("1e999"), sinal_recusado("1e999")},
    };
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QStringLiteral("ex_canal_%1").arg(++n);
        ana_do_arquivo ana;
        ana.canal = c.canal;
        const QString zip = c.jet ? arquivo_jet(ana, nome) : arquivo_sqlite(ana, nome);
        instala_destino(true);
        const QString antes = dump_main();
        const importacao r = pela_janela(zip, c.nome);
        recusada_sem_mudanca(r, c.mensagem, antes);
    }
}

// The numbers of a signal's offset and of its analysis results are taken
// as the loader takes them: one it could not take ("nan", an infinity, a
// slot past a trace's, an empty measure) refuses the archive with the
// column named, rolled back, the installed consultation of the same day
// untouched; good ones are brought whole.
TEST_F(RecusasImportacao21, AResultOrOffsetThatIsNoNumberRefusesTheImportAndKeepsTheInstalledConsultation)
{
    const char* proc = "sub__processa_importacao_versao_2_1";
    struct caso {
        const char* nome;
        QVariant offset;
        QList<QPair<QString, QVariant>> resultado;
        QString mensagem;  // empty: imported
    };
    const caso casos[] = {
        {"offset nan", QStringLiteral("nan"), {}, erro(proc, 13, "Type mismatch (Consulta_Sinais_aquisitados.Sng_Offset_Sinal)")},
        {"offset 1e999", QStringLiteral("1e999"), {}, erro(proc, 6, "Overflow (Sng_Offset_Sinal)")},
        {"slot nan", 0.5, {{"Pico_analise", QStringLiteral("nan")}}, erro(proc, 13, "Type mismatch (Consulta_Resultados_analise.Pico_analise)")},
        {"slot past a trace's", 0.5, {{"Pico_analise", 21}}, erro(proc, 9, "Subscript out of range (Consulta_Resultados_analise.Pico_analise)")},
        {"judgement inf", 0.5, {{"Analise", QStringLiteral("inf")}}, erro(proc, 6, "Overflow (Consulta_Resultados_analise.Analise)")},
        {"latency nan", 0.5, {{"Latencia", QStringLiteral("nan")}}, erro(proc, 13, "Type mismatch (Consulta_Resultados_analise.latencia)")},
        {"amplitude 1e999", 0.5, {{"Amplitude_pico", QStringLiteral("1e999")}},
         erro(proc, 6, "Overflow (Amplitude_pico)")},
        {"a good result", 0.5, {{"Latencia", 5.62}}, QString()},
        // Every writer stores a measure it did not take as 0, which loads.
        {"valley measures 0", 0.5, {{"Latencia_vale", 0}, {"Amplitude_vale", 0}}, QString()},
        // An empty one the loader cannot take: this program's own export
        // with one result row's valley latency emptied.
        {"valley latency empty", 0.5, {{"Latencia_vale", QVariant()}},
         erro(proc, 94, "Invalid use of Null (Consulta_Resultados_analise.latencia_vale)")},
        {"valley amplitude empty", 0.5, {{"Amplitude_vale", QVariant()}},
         erro(proc, 94, "Invalid use of Null (Consulta_Resultados_analise.Amplitude_vale)")},
        // The offset every writer stores, left empty.
        {"offset empty", QVariant(), {}, erro(proc, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Sng_Offset_Sinal)")},
    };
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QStringLiteral("ex_resultado_%1").arg(++n);
        ana_do_arquivo ana;
        ana.offset = c.offset;
        const QString zip = arquivo_sqlite(ana, nome, c.resultado);
        instala_destino(true);
        const QString antes = dump_main();
        const importacao r = pela_janela(zip, c.nome);
        if (c.mensagem.isEmpty()) {
            ASSERT_FALSE(r.mensagens.isEmpty());
            EXPECT_EQ(r.mensagens.front(), pergunta_juntar());
            EXPECT_FALSE(r.mensagens.contains(nao_concluida())) << r.mensagens.join('\n').toStdString();
            EXPECT_NE(r.soma_depois, r.soma_antes);
            EXPECT_EQ(scalar("SELECT r.Latencia FROM Consulta_Resultados_analise r JOIN Consulta_Sinais_aquisitados s "
                             "ON s.Id_Sinais_Aquisitados=r.Id_Sinais_Aquisitados WHERE s.Id_Sinais_Aquisitados<>7000")
                          .toDouble(),
                      5.62);
            continue;
        }
        recusada_sem_mudanca(r, c.mensagem, antes);
    }
}

// The import reads the archive through its work copy, indexed on the
// columns its rows are looked up by: each look-up searches an index and
// never scans a table. The copy stays the owner's alone, the archive the
// operator chose keeps its bytes, and the outside check still takes the
// copy (an index is no code of its own).
// A trace whose configuration the archive lacks could never be opened: the
// archive is refused with the key named, and no trace of configuration 0
// comes in.
TEST_F(RecusasImportacao21, ATraceWhoseConfigurationTheArchiveLacksRefusesTheImport)
{
    const char* proc = "sub__processa_importacao_versao_2_1";
    struct caso {
        const char* nome;
        QVariant configuracao;
        QString mensagem;
    };
    const caso casos[] = {
        {"key 51, not in the archive", 51, erro(proc, 3021, "No current record. (Id_Configuracao_Exame=51)")},
        {"no key", QVariant(), erro(proc, 3021, "No current record. (Id_Configuracao_Exame=0)")},
    };
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ana_do_arquivo ana;
        ana.configuracao = c.configuracao;
        const QString zip = arquivo_sqlite(ana, QStringLiteral("ex_configuracao_%1").arg(++n));
        instala_destino(true);
        const QString antes = dump_main();
        recusada_sem_mudanca(pela_janela(zip, c.nome), c.mensagem, antes);
    }
}

TEST_F(RecusasImportacao21, TheWorkCopyIsIndexedForItsLookUpsAndTheChosenArchiveIsNotWritten)
{
    const struct {
        const char* nome;
        bool jet;
    } casos[] = {{"SQLite", false}, {"Jet", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString zip = c.jet ? arquivo_jet({}, QStringLiteral("ex_indices_jet"))
                                  : arquivo_sqlite({}, QStringLiteral("ex_indices_sqlite"));
        const QString soma_zip = testsupport::sha256_file(zip);
        instala_destino(false);
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_101010");
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta);
        ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
        script.clear();
        ASSERT_EQ(exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes), exchange::kImportacaoConcluida);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        EXPECT_EQ(count("Consulta_Sinais_aquisitados"), 1);
        EXPECT_EQ(testsupport::sha256_file(zip), soma_zip);

        const QString copia = QDir(pasta).filePath(a.arquivo_banco);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(copia).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        {
            QSqlDatabase db = open_file(copia, "copia_indexada");
            const char* buscas[][2] = {{"paciente", "id_paciente"},
                                       {"consulta", "id_paciente"},
                                       {"consulta_historicos", "id_indice_consulta"},
                                       {"consulta_lista_de_exames", "id_indice_consulta"},
                                       {"consulta_sinais_aquisitados", "id_indice_lista_exames"},
                                       {"consulta_resultados_analise", "id_sinais_aquisitados"},
                                       {"Configuracao_Exame", "Id_Configuracao_Exame"},
                                       {"Clinica", "Id_Clinica"}};
            for (const auto& b : buscas) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2=1").arg(b[0], b[1])));
                QString plano;
                while (q.next())
                    plano += q.value(3).toString() + ";";
                EXPECT_TRUE(plano.startsWith("SEARCH") && plano.contains(" INDEX "))
                    << b[0] << ": " << plano.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("copia_indexada");
        QString erro;
        EXPECT_TRUE(database::open_outside_database("copia_conferida", copia, &erro)) << erro.toStdString();
        database::close_outside_database("copia_conferida");
    }
}

// A refused archive's messages name the archive the operator chose, never
// the work copy that the window removes right after.
TEST_F(RecusasImportacao21, ARefusedArchiveIsNamedByTheFileTheOperatorChose)
{
    instala_destino(false);
    const auto sqlite = [&](const char* nome, const QStringList& sql) {
        const QString montagem = dir.file(QString("montagem_%1/EX_QVR_21.MDB").arg(nome));
        QDir().mkpath(QFileInfo(montagem).path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("montagem"));
            db.setDatabaseName(montagem);
            EXPECT_TRUE(db.open());
            for (const QString& s : sql)
                EXPECT_TRUE(QSqlQuery(db).exec(s)) << s.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("montagem"));
        return testsupport::read_file(montagem);
    };
    QByteArray jet_danificado = jet_21({});
    ASSERT_FALSE(jet_danificado.isEmpty()) << "the public Jet fixture is missing";
    jet_danificado.truncate(4096 + 100);
    const struct {
        const char* nome;
        QByteArray entrada;
    } casos[] = {
        {"trigger",
         sqlite("gatilho", {"CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)",
                            "INSERT INTO paciente VALUES (1, 'Ana')",
                            "CREATE TRIGGER t AFTER INSERT ON paciente BEGIN SELECT 1; END"})},
        {"view", sqlite("visao", {"CREATE VIEW paciente AS SELECT 1 AS id_paciente, 'Visto' AS nome"})},
        {"no database", QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\xEE')},
        {"damaged Jet", jet_danificado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString zip = dir.file(QString("pendrive/recusado %1.zip").arg(c.nome));
        ASSERT_TRUE(write_zip(zip, {{"EX_QVR_21.MDB", c.entrada}}));
        const importacao r = pela_janela(zip, c.nome);
        EXPECT_TRUE(r.listados.isEmpty());
        ASSERT_FALSE(r.mensagens.isEmpty());
        EXPECT_TRUE(r.mensagens.last().startsWith(exchange::texto_arquivo_com_problemas(zip)))
            << r.mensagens.last().toStdString();
        for (const QString& m : r.mensagens) {
            EXPECT_TRUE(m.contains(QDir::toNativeSeparators(zip), Qt::CaseInsensitive)) << m.toStdString();
            EXPECT_FALSE(m.contains("IMPORT_", Qt::CaseInsensitive)) << m.toStdString();
        }
        EXPECT_EQ(r.soma_depois, r.soma_antes);
    }
}

} // namespace
