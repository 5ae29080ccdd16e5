// Patient archives of versions 2.1, 2.0 and 1.0 with one trace's rows
// damaged or edited by hand (its list row, its configuration, its signal),
// imported as the operator imports them, through the main menu's import
// window, then opened as the operator opens them, in the records window and
// by its acquisition key. An archive that brings a trace the loader could
// not open is refused whole, with the table and column named, and the
// database keeps every byte; any other comes in with every trace opening,
// as many listed in the acquisition window as the records window counts.
#include "acquisition/trace_exames.h"
#include "acquisition/trace_record.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app_fixture.h"
#include "arquivo_20.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "exchange/arquivo_10_fixture.h"
#include "exchange/pacientes_troca.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/zip_archive.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QDir>
#include <QLabel>
#include <QSqlError>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

using namespace platform;

namespace {

enum class Versao { v21, v20, v10 };

struct ArquivoEditado {
    const char* nome;
    Versao versao;
    const char* onde;  // the table and column edited, with the value put there
    // The edit: statements on the archive database (2.1, 2.0), or a change
    // of the 1.0 consultation.
    QStringList sql;
    std::function<void(arq10::consulta&)> muda_10;
    // Refused: the error the import shows (its procedure and window, number
    // and description) or, when `numero` is 0, this whole message; imported
    // when `descricao` is null, and then the traces the acquisition window
    // lists for BERA.
    const char* procedimento;
    const char* formulario;
    int numero;
    const char* descricao;
    const char* listados;
};
void PrintTo(const ArquivoEditado& c, std::ostream* os) { *os << c.nome; }

const char* const k21 = "sub__processa_importacao_versao_2_1";
const char* const k20 = "sub__processa_importacao_versao_2_0";
const char* const kJanela = "frm__22_cadastro_paciente_importar";

class ImportedTraceRows : public StartFixture, public ::testing::WithParamInterface<ArquivoEditado> {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        calibracao_antes_ = g_str_data_calibracao;
        // A module calibrated today: the records window's reminder has
        // nothing to say.
        g_str_data_calibracao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    void TearDown() override
    {
        frame_.reset();
        g_str_data_calibracao = calibracao_antes_;
        StartFixture::TearDown();
    }

    void sql(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.prepare(texto)) << texto.toStdString();
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << texto.toStdString() << q.lastError().text().toStdString();
    }
    QVariant valor(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.prepare(texto));
        for (const QVariant& v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // The frame on a database with Ana Souza and her consultation of
    // 01/03/2024: three BERA traces of 20, 40 and 60 dB, each with a signal
    // of two samples and the result of wave V; the records window on her.
    void iniciar()
    {
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                           "VALUES (1, 'Ana Souza', 2, '1980-05-10')"));
        sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, "
                           "Id_Ultimo_Tipo_Exame) VALUES (1, 1, 1, '2024-03-01', 1)"));
        ASSERT_NO_FATAL_FAILURE(grava_tres_tracados_bera());
        frame_->show();
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
        ASSERT_EQ(g_lng_id_paciente, 1);
    }

    // Ana's archive as this program exports it (version 2.1), her name
    // changed to Carla Prado, with the case's statements run on it; trace 2
    // is the one with Id_Exame 2.
    QString arquivo_21(const QStringList& edicao)
    {
        const QString banco = arquivos_.file(QStringLiteral("montagem/EX_QVR_21.MDB"));
        QDir().mkpath(QFileInfo(banco).path());
        exchange::monta_banco_pacientes(banco, {1});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edicao"));
            db.setDatabaseName(banco);
            EXPECT_TRUE(db.open());
            for (const QString& s : QStringList{QStringLiteral("UPDATE paciente SET nome='Carla Prado'")} + edicao) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
                EXPECT_GT(q.numRowsAffected(), 0) << s.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edicao"));
        const QString zip = arquivos_.file(QStringLiteral("pendrive/ex_01032024.zip"));
        QDir().mkpath(QFileInfo(zip).path());
        ZipCreator z;
        z.ZIPFile = zip;
        z.itens = {banco};
        EXPECT_TRUE(z.criar()) << z.erro().toStdString();
        return zip;
    }
    // The 2.0 test archive, its Ana Souza renamed Dora Lima, with the case's
    // statements run on it; her trace 2 is list row 1001.
    QString arquivo_20(const QStringList& edicao)
    {
        return extest20::monta_arquivo_20(arquivos_, [&edicao](QSqlDatabase& db) {
            for (const QString& s : QStringList{QStringLiteral("UPDATE paciente SET Nome='Dora Lima' WHERE id_paciente=10")} +
                                        edicao) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
                EXPECT_GT(q.numRowsAffected(), 0) << s.toStdString();
            }
        });
    }
    // Zeca Prado's 1.0 consultation of two traces, changed by the case.
    QString arquivo_10(const std::function<void(arq10::consulta&)>& muda)
    {
        arq10::paciente zeca{7, "Zeca Prado", 1};
        arq10::consulta consulta = arq10::consulta_de_dois_tracados();
        if (muda)
            muda(consulta);
        const QString zip = arquivos_.file(QStringLiteral("pendrive/pacientes v1.zip"));
        QDir().mkpath(arquivos_.file(QStringLiteral("pendrive")));
        arq10::monta_arquivo(arquivos_.file(QStringLiteral("fontes")), zip, {{7, zeca.nome}}, {zeca}, {consulta});
        return zip;
    }

    // The tab of `barra` whose text starts with `texto`, clicked.
    static void clica_aba(QTabBar* barra, const QString& texto)
    {
        ASSERT_NE(barra, nullptr);
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabText(i).trimmed().startsWith(texto)) {
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                return;
            }
        FAIL() << "no tab " << texto.toStdString();
    }

    testsupport::TempDir arquivos_;
    std::unique_ptr<mdi__22_potencial> frame_;
    QString calibracao_antes_;
};

TEST_P(ImportedTraceRows, ATraceTheLoaderCouldNotOpenRefusesTheArchiveWholeAndEveryOtherOpens)
{
    const ArquivoEditado& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(iniciar());
    const QString zip = c.versao == Versao::v21   ? arquivo_21(c.sql)
                        : c.versao == Versao::v20 ? arquivo_20(c.sql)
                                                  : arquivo_10(c.muda_10);
    const QString paciente = c.versao == Versao::v21   ? QStringLiteral("Carla Prado")
                             : c.versao == Versao::v20 ? QStringLiteral("Dora Lima")
                                                       : QStringLiteral("Zeca Prado");
    const QString dia = c.versao == Versao::v21   ? QStringLiteral("01/03/2024")
                        : c.versao == Versao::v20 ? QStringLiteral("01/03/2012")
                                                  : QStringLiteral("02/01/2002");

    PromptScript script;
    const somas_importacao soma = importa_pelo_menu(*frame_, script, zip, paciente, c.nome);
    const QStringList ditas = script.message_texts();
    std::printf("[import] %s | %s | said: %s | sha256 %s -> %s\n", c.nome, c.onde,
                qPrintable(ditas.isEmpty() ? QStringLiteral("nothing") : ditas.join(QStringLiteral(" / "))),
                qPrintable(soma.antes), qPrintable(soma.depois));
    ASSERT_FALSE(soma.antes.isEmpty());

    if (c.descricao) {
        const QString recusa =
            c.numero == 0 ? QString::fromUtf8(c.descricao)
                          : standard_error_text(QString::fromLatin1(c.procedimento), QString::fromLatin1(c.formulario),
                                                c.numero, QString::fromUtf8(c.descricao));
        EXPECT_EQ(ditas, QStringList({recusa, LoadResString(1096) + QLatin1Char('\t')}));
        EXPECT_EQ(soma.depois, soma.antes) << "the database changed";
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM paciente WHERE nome=?"), {paciente}).toInt(), 0);
        // The records window stays on the patient it had.
        EXPECT_EQ(frame_->cadastro()->dtc__lista_pacientes_texto(), QStringLiteral("Ana Souza"));
        return;
    }

    EXPECT_TRUE(ditas.isEmpty()) << ditas.join('\n').toStdString();
    EXPECT_NE(soma.depois, soma.antes);
    frm__22_cadastro* cadastro = frame_->cadastro();
    ASSERT_NE(cadastro, nullptr);
    ASSERT_EQ(cadastro->dtc__lista_pacientes_texto(), paciente);
    ASSERT_NO_FATAL_FAILURE(clica_aba(cadastro->findChild<QTabBar*>(QStringLiteral("tab__data_consultas")), dia));
    ASSERT_NO_FATAL_FAILURE(clica_aba(cadastro->findChild<QTabBar*>(QStringLiteral("tab__exames")), QStringLiteral("BERA")));
    auto* contagem = cadastro->findChild<QLabel*>(QStringLiteral("lbe__detalhe_qtd_tracados"));
    ASSERT_NE(contagem, nullptr);
    const QString contados = contagem->text();

    script.clear();
    cadastro->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    QStringList listados;
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i)
        listados << janela->lsv__exames->topLevelItem(i)->text(0).trimmed();
    std::printf("[import] %s: the records window counts %s BERA traces, the acquisition window lists %s\n", c.nome,
                qPrintable(contados), qPrintable(listados.join(QLatin1Char(' '))));
    EXPECT_EQ(listados.join(QLatin1Char(' ')), QString::fromLatin1(c.listados));
    // The records window counts the consultation's BERA traces; the
    // acquisition window lists those of them that hold a signal, each one.
    const int bera = valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames WHERE Id_indice_consulta=? "
                                          "AND Id_Tipo_Exame=1"),
                           {g_lng_id_indice_consulta})
                         .toInt();
    const int com_sinal =
        valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames l WHERE Id_indice_consulta=? AND "
                             "Id_Tipo_Exame=1 AND EXISTS (SELECT 1 FROM Consulta_Sinais_aquisitados s WHERE "
                             "s.Id_indice_lista_exames=l.Id_indice_lista_exames)"),
              {g_lng_id_indice_consulta})
            .toInt();
    EXPECT_EQ(contados, QStringLiteral("%1").arg(bera, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(listados.size(), com_sinal);
    // Every trace stored for the consultation opened, of whatever type, and
    // every one with a signal row shows its curve.
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT Id_Tipo_Exame, Id_Exame, EXISTS (SELECT 1 FROM "
                                         "Consulta_Sinais_aquisitados s WHERE s.Id_indice_lista_exames="
                                         "l.Id_indice_lista_exames) FROM Consulta_Lista_de_exames l "
                                         "WHERE Id_indice_consulta=?")));
    q.addBindValue(g_lng_id_indice_consulta);
    ASSERT_TRUE(q.exec());
    int tracados = 0;
    while (q.next()) {
        ++tracados;
        const typ__ondas& o = g_ondas(q.value(0).toInt(), q.value(1).toInt());
        EXPECT_EQ(o.Id_exame, q.value(1).toString()) << q.value(0).toInt() << "/" << q.value(1).toInt();
        EXPECT_EQ(o.boo_possui_sinal, q.value(2).toBool()) << q.value(0).toInt() << "/" << q.value(1).toInt();
    }
    EXPECT_GE(tracados, listados.size());
}

const ArquivoEditado kCasos[] = {
    // Version 2.1, as this program exports it, and with one edit on trace 2.
    {"v21_as_exported", Versao::v21, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01 02 03"},
    {"v21_range_null", Versao::v21, "Consulta_Lista_de_exames.Id_faixa = NULL",
     {"UPDATE Consulta_Lista_de_exames SET Id_faixa=NULL WHERE Id_Exame=2"}, {}, k21, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Id_faixa)", nullptr},
    {"v21_criterion_null", Versao::v21, "Consulta_Lista_de_exames.Id_Criterio_Analise = NULL",
     {"UPDATE Consulta_Lista_de_exames SET Id_Criterio_Analise=NULL WHERE Id_Exame=2"}, {}, k21, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Id_Criterio_Analise)", nullptr},
    {"v21_shown_ear_null", Versao::v21, "Consulta_Lista_de_exames.Str_Ouvido_visualizado = NULL",
     {"UPDATE Consulta_Lista_de_exames SET str_ouvido_visualizado=NULL WHERE Id_Exame=2"}, {}, k21, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Str_Ouvido_visualizado)", nullptr},
    {"v21_code_300", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = 300",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame=300 WHERE Id_Exame=2"}, {}, k21, kJanela, 9,
     "Subscript out of range (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v21_type_12", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = 12",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=12 WHERE Id_Exame=2"}, {}, k21, kJanela, 9,
     "Subscript out of range (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_stimulus_null", Versao::v21, "Configuracao_Exame.Str_Estimulo = NULL",
     {"UPDATE Configuracao_Exame SET Str_Estimulo=NULL WHERE Id_Configuracao_Exame=(SELECT Id_Configuracao_Exame "
      "FROM Consulta_Lista_de_exames WHERE Id_Exame=2)"},
     {}, k21, kJanela, 94, "Invalid use of Null (Configuracao_Exame.Str_Estimulo)", nullptr},
    {"v21_two_rows_of_code_1", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = 1 (twice)",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame=1 WHERE Id_Exame=2"}, {}, k21, kJanela, 3022,
     "The changes you requested to the table were not successful because they would create duplicate values in the "
     "index, primary key, or relationship. (Consulta_Lista_de_exames.Id_Exame=1)",
     nullptr},
    {"v21_samples_zero_length", Versao::v21, "Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado = X''",
     {"UPDATE Consulta_Sinais_aquisitados SET Str_Sinal_Aquisitado=X'' WHERE Id_Sinais_Aquisitados=102"}, {}, k21,
     kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado)", nullptr},
    {"v21_count_zero_length", Versao::v21, "Consulta_Sinais_aquisitados.Str_Estimulos_Gerados = X''",
     {"UPDATE Consulta_Sinais_aquisitados SET Str_Estimulos_Gerados=X'' WHERE Id_Sinais_Aquisitados=102"}, {}, k21,
     kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Estimulos_Gerados)", nullptr},
    {"v21_full_scale_zero_length", Versao::v21, "Consulta_Sinais_aquisitados.Str_Fundo_Escala_Sinal_Aquisitado = X''",
     {"UPDATE Consulta_Sinais_aquisitados SET Str_Fundo_Escala_Sinal_Aquisitado=X'' WHERE Id_Sinais_Aquisitados=102"},
     {}, k21, kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Fundo_Escala_Sinal_Aquisitado)",
     nullptr},
    // A type or code Qt's conversion reads as a number but the loads' SQL
    // never matches (a blob, digits beside a no-break or an em space): the
    // trace would be stored and never listed, or listed without its curve.
    {"v21_type_blob", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = X'31'",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=X'31' WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_type_nbsp", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = '1' || U+00A0",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame='1'||char(160) WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_type_em_space", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = U+2003 || '1'",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=char(8195)||'1' WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_code_blob", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = X'32'",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame=X'32' WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v21_code_nbsp", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = '2' || U+00A0",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame='2'||char(160) WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v21_code_em_space", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = '2' || U+2003",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame='2'||char(8195) WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    // What the loader takes as it is: a zero-length remark (read as empty),
    // the same code under another exam type.
    {"v21_remark_zero_length", Versao::v21, "Consulta_Lista_de_exames.str_Observacao_tracado = X''",
     {"UPDATE Consulta_Lista_de_exames SET str_Observacao_tracado=X'' WHERE Id_Exame=2"}, {}, nullptr, nullptr, 0,
     nullptr, "01 02 03"},
    {"v21_code_1_of_mlr", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = 2, Id_Exame = 1",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=2, Id_Exame=1 WHERE Id_Exame=2"}, {}, nullptr, nullptr, 0,
     nullptr, "01 03"},
    // Version 2.0, as the old program wrote it, and with one edit on trace 2.
    // Trace 2 was never acquired: the acquisition window lists trace 1 only.
    {"v20_as_written", Versao::v20, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01"},
    {"v20_criterion_null", Versao::v20, "consulta_lista_de_exames.id_criterio_analise = NULL",
     {"UPDATE consulta_lista_de_exames SET id_criterio_analise=NULL WHERE id_indice_lista_exames=1001"}, {}, k20,
     kJanela, 94, "Invalid use of Null (Consulta_Lista_de_exames.Id_Criterio_Analise)", nullptr},
    {"v20_code_null", Versao::v20, "consulta_lista_de_exames.id_exame = NULL",
     {"UPDATE consulta_lista_de_exames SET id_exame=NULL WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v20_type_null", Versao::v20, "consulta_lista_de_exames.Id_Tipo_Exame = NULL",
     {"UPDATE consulta_lista_de_exames SET Id_Tipo_Exame=NULL WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela,
     94, "Invalid use of Null (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v20_two_rows_of_code_1", Versao::v20, "consulta_lista_de_exames.id_exame = 1 (twice)",
     {"UPDATE consulta_lista_de_exames SET id_exame=1 WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela, 3022,
     "The changes you requested to the table were not successful because they would create duplicate values in the "
     "index, primary key, or relationship. (Consulta_Lista_de_exames.Id_Exame=1)",
     nullptr},
    {"v20_type_blob", Versao::v20, "consulta_lista_de_exames.Id_Tipo_Exame = X'31'",
     {"UPDATE consulta_lista_de_exames SET Id_Tipo_Exame=X'31' WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela,
     13, "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v20_type_em_space", Versao::v20, "consulta_lista_de_exames.Id_Tipo_Exame = '1' || U+2003",
     {"UPDATE consulta_lista_de_exames SET Id_Tipo_Exame='1'||char(8195) WHERE id_indice_lista_exames=1001"}, {}, k20,
     kJanela, 13, "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v20_code_blob", Versao::v20, "consulta_lista_de_exames.id_exame = X'32'",
     {"UPDATE consulta_lista_de_exames SET id_exame=X'32' WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v20_code_nbsp", Versao::v20, "consulta_lista_de_exames.id_exame = '2' || U+00A0",
     {"UPDATE consulta_lista_de_exames SET id_exame='2'||char(160) WHERE id_indice_lista_exames=1001"}, {}, k20,
     kJanela, 13, "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v20_samples_zero_length", Versao::v20, "consulta_sinais_aquisitados.Sinal_Aquisitado = X''",
     {"UPDATE consulta_sinais_aquisitados SET Sinal_Aquisitado=X'' WHERE id_sinais_aquisitados=5001"}, {}, k20,
     kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado)", nullptr},
    // Version 1.0, as 1.0 kept it, and with one edit on trace 2.
    {"v10_as_kept", Versao::v10, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01 02"},
    {"v10_channel_code_A", Versao::v10, "Sinais aquisitados.Código do Canal = 'A'", {},
     [](arq10::consulta& c) { c.sinais[2].canal = QStringLiteral("A"); }, nullptr, nullptr, 0,
     "O arquivo traz um sinal que o programa não pode mostrar (4 bytes no canal A do exame 2; no máximo 1000 "
     "amostras de 2 bytes). Nada foi importado.",
     nullptr},
    {"v10_code_300", Versao::v10, "Lista de exames.Código do Exame = 300", {},
     [](arq10::consulta& c) {
         c.exames[1].codigo = 300;
         c.sinais[2].exame = 300;
         c.resultados[1].exame = 300;
     },
     "sub__processa_importacao_versao_1_0", "frm__importar", 9,
     "Subscript out of range (Consulta_Lista_de_exames.Id_Exame)", nullptr},
};

INSTANTIATE_TEST_SUITE_P(linhas, ImportedTraceRows, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
