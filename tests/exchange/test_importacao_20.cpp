// Patient archives of version 2.0: a database in the older layout (here a
// SQLite file, as the Jet reader leaves it: 8-bit texts as characters)
// zipped under "EX_QVR.MDB", listed, imported with new keys and the older
// columns converted, merged into a namesake, and rolled back whole when a
// patient cannot be written.
#include "arquivo_20.h"
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/importacao_pacientes_20.h"
#include "exchange/pacientes_troca.h"
#include "platform/codec_1252.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace extest;
using namespace extest20;

namespace {

// Runs archive imports against an installed database and compares the resulting tables, messages
// and progress as text. Tests build an archive with monta, import it through importa and read the
// outcome back with texto, count or dump_main; the last test calls the value converters directly,
// without a database. A test that expects a question or an injected failure must set up its
// scripted answer, rows or trigger before calling importa. The progress lists fill up through
// callbacks during the import and are not cleared between two imports of the same test.
class Importacao20 : public ExchangeDb {
protected:
    // An optional function edits the archive's database, so that a test can break or extend one
    // row; without it the archive has its standard content.
    QString monta(const std::function<void(QSqlDatabase&)>& mexe = {}) { return monta_arquivo_20(dir, mexe); }

    // Opens the archive and imports the patients named (all when none).
    int32_t importa(const QString& zip, const QStringList& nomes = {})
    {
        // The folder given here must be the one arquivo_extraido reads from, because the snapshots
        // below open the extracted database by its bare name inside pasta().
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
        // EXPECT rather than ASSERT, since a googletest ASSERT returns without a value and cannot
        // be used in a function that returns int32_t.
        EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
        std::vector<exchange::item_paciente> marcados;
        // Patients are marked in the order of the archive's list, not of nomes, and that order
        // shows in the new keys. A name the archive lacks marks nothing and raises no error here.
        for (const auto& p : a.pacientes)
            if (nomes.isEmpty() || nomes.contains(p.nome))
                marcados.push_back(p);
        // The hooks write straight into the fixture's fields, so they may be used only while the
        // test object lives, which holds for the call below.
        exchange::ganchos_importacao g;
        g.maximo = [this](int m) { maximo = m; };
        g.valor = [this](int v) { valores << v; };
        g.status = [this](const QString& t) { status << t; };
        // The snapshot must be taken after the archive is opened, when the extracted file exists,
        // and before the import touches it.
        banco_antes = arquivo_extraido(a.arquivo_banco);
        const int32_t r = exchange::fun__importar(pasta(), a.arquivo_banco, marcados, g);
        // The work copy may gain the indexes its look-ups use; its tables
        // and rows (requester keys included) are never rewritten.
        EXPECT_EQ(arquivo_extraido(a.arquivo_banco), banco_antes) << "the archive's rows are read only";
        // Checked after failed imports too: a second connection left open would keep hold of the
        // extracted file and disturb the next import in the same test.
        EXPECT_FALSE(database::auxiliary_connection_open());
        return r;
    }
    QString pasta() const { return exchange::caminho_pasta(origem, "\\IMPORT_101010"); }
    // Every table of the extracted archive database with its definition and
    // rows, as text.
    QString arquivo_extraido(const QString& nome) const
    {
        // The inner block ends the lifetime of the connection handle and its queries before
        // removeDatabase runs; Qt requires this, since removing a connection still in use leaves
        // its queries invalid.
        QString texto;
        {
            QSqlDatabase db = open_file(pasta() + "/" + nome, "conteudo_extraido");
            QSqlQuery tabelas(db);
            // Only entries of type table are read, so an index added by the import does not count
            // as a change, while an altered table definition does. Sorting by name keeps two
            // snapshots comparable.
            tabelas.exec("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name");
            while (tabelas.next()) {
                texto += tabelas.value(1).toString() + "\n";
                // A second query walks the rows, because reusing the outer one would end the loop
                // over the table names.
                QSqlQuery q(db);
                q.exec("SELECT * FROM \"" + tabelas.value(0).toString() + "\" ORDER BY rowid");
                while (q.next()) {
                    QStringList campos;
                    // The column count comes from the result itself, so the snapshot also works
                    // for archives whose tables a test has altered.
                    for (int i = 0; i < q.record().count(); ++i)
                        campos << q.value(i).toString();
                    texto += campos.join('|') + "\n";
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("conteudo_extraido");
        return texto;
    }
    // Gives the first value of a query as text. A NULL reads as empty text, which is also what
    // group_concat gives over no rows, so an empty table fails a comparison instead of stopping
    // the test.
    static QString texto(const QString& sql, const QVariantList& v = {}) { return scalar(sql, v).toString(); }

    // Starts at -1, a value no real maximum has, so a hook that was not called is told apart from
    // a maximum of 0.
    int maximo = -1;
    QList<int> valores;
    QStringList status;
    QString banco_antes;
};

// The listing shows the archive's own keys, 10, 20 and 30; these are not the keys the patients get
// when imported.
TEST_F(Importacao20, TheArchiveIsListedByName)
{
    const QString zip = monta();
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
    EXPECT_TRUE(script.message_texts().isEmpty());
    QStringList nomes;
    for (const auto& p : a.pacientes)
        nomes << QString("%1=%2").arg(p.id_paciente).arg(p.nome);
    EXPECT_EQ(nomes, QStringList({"10=Ana Souza", "20=Bruno D'Ângelo", "30=Carla"}));
    // The layout is told from the file name alone here: the second name belongs to no file this
    // test creates, yet it must be answered with false.
    EXPECT_TRUE(exchange::banco_pacientes_2_0(a.arquivo_banco));
    EXPECT_FALSE(exchange::banco_pacientes_2_0("EX_QVR_21.MDB"));
}

// Starts from an empty installed database, so new keys count from 1 in archive order: patients 10,
// 20 and 30 become 1, 2 and 3. The checks follow the rows downwards, from patient to consultation,
// exam, signal and result, and compare foreign keys as well as values. In SQLite a NULL joined
// with || makes the whole row NULL and group_concat skips it, so a column wrongly left NULL shows
// up as a missing row.
TEST_F(Importacao20, NewPatientsArriveWithNewKeysAndTheOlderColumnsConverted)
{
    EXPECT_EQ(importa(monta()), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();

    // No address parts in a 2.0 archive: "?" in a new patient.
    EXPECT_EQ(texto("SELECT group_concat(id_paciente||'='||nome||'/'||nascimento||'/'||Telefone||'/'||Endereco||'/'||"
                    "id_Sexo||'/'||Bairro||Cidade||CEP||Estado, ';') FROM (SELECT * FROM paciente ORDER BY 1)"),
              "1=Ana Souza/1980-01-02/9999/Rua A, 1/2/????;2=Bruno D'Ângelo/1970-05-06/8888/Rua B/1/????;"
              "3=Carla/1990-07-08/7777/Rua C/2/????");
    // Requesters once each, with the three columns 2.0 had.
    EXPECT_EQ(texto("SELECT group_concat(id_clinica||'='||nome||'/'||endereco||'/'||telefone||'/'||"
                    "COALESCE(bairro,'-')||COALESCE(cidade,'-')||COALESCE(cep,'-')||COALESCE(estado,'-'), ';') "
                    "FROM (SELECT * FROM clinica ORDER BY 1)"),
              "1=Clínica Sul/Rua Sul/555-1/----;2=Hospital D'Ávila/Av H/555-2/----");
    // A requester key without a row in the archive names no requester.
    EXPECT_EQ(texto("SELECT group_concat(id_indice_consulta||':'||id_consulta||','||id_paciente||','||data||','||"
                    "id_clinica||','||Id_Ultimo_Tipo_Exame||','||str_ultimo_exame_BERA_selecionado||"
                    "str_ultimo_exame_MLR_selecionado||str_ultimo_exame_LLR_selecionado||"
                    "str_ultimo_exame_P300_selecionado||str_ultimo_exame_MMN_selecionado||"
                    "str_ultimo_exame_SSP_selecionado||str_ultimo_exame_ECOCHG_selecionado||"
                    "str_ultimo_exame_VEMP_selecionado, ';') FROM (SELECT * FROM consulta ORDER BY 1)"),
              "1:1,1,2012-03-01,1,1,00000000;2:2,1,2012-03-05,2,2,00000000;3:1,2,2012-03-02,1,1,00000000;"
              "4:1,3,2012-03-03,0,1,00000000");
    // Signal columns hold raw bytes, so they are compared as byte arrays and not through the
    // joined text. Consultation 1 has a left signal only, and the right one must stay NULL rather
    // than become an empty value.
    QSqlQuery eeg = testdb::run("SELECT str_eeg_sinal_ouvido_esquerdo, str_eeg_sinal_ouvido_direito FROM consulta "
                                "WHERE id_indice_consulta=1");
    ASSERT_TRUE(eeg.next());
    EXPECT_EQ(eeg.value(0).toByteArray(), kEeg);
    EXPECT_TRUE(eeg.value(1).isNull());
    // Only one history row is expected in the whole table, tied to consultation 1; a second row
    // would lengthen the joined text and fail the comparison.
    EXPECT_EQ(texto("SELECT group_concat(id_consulta_historicos||':'||id_indice_consulta||','||id_tipo_exame||','||"
                    "Diagnostico||','||Historia_Clinica||','||Avaliacao_Final) FROM Consulta_Historicos"),
              "1:1,1,diag,hist,aval");

    // Fixed values for what 2.0 did not keep; the channel shown as text;
    // each trace its own converted configuration.
    EXPECT_EQ(texto("SELECT group_concat(Id_indice_lista_exames||':'||Id_indice_consulta||','||Id_Exame||','||"
                    "Id_Criterio_Analise||','||Id_faixa||','||Id_Tipo_Exame||','||str_ouvido_visualizado||','||"
                    "Id_Configuracao_Exame||','||boo_checked_lista_exames||boo_filtro_digital||"
                    "boo_mostrar_raro_frequente||boo_linhas_comparacao||','||str_posicao_X_linha_1||"
                    "str_posicao_X_linha_2||str_posicao_X_linha_3||str_posicao_X_linha_4||str_posicao_X_linha_5||"
                    "str_posicao_X_linha_6||str_posicao_X_linha_7||str_posicao_X_linha_8||',['||"
                    "str_Observacao_tracado||']', ';') FROM (SELECT * FROM Consulta_Lista_de_exames ORDER BY 1)"),
              "1:1,1,3,1,1,Esquerdo,1,-1-100,00000000,[];2:1,2,3,1,1,Ambos,2,-1-100,00000000,[];"
              "3:2,1,3,1,2,Direito,3,-1-100,00000000,[];4:3,1,3,1,1,Ambos,4,-1-100,00000000,[]");
    // Each trace's configuration converted anew, owned by a trace.
    EXPECT_EQ(texto("SELECT group_concat(Id_Configuracao_Exame||'='||Str_Tipo_Exame||'/'||Str_Tipo_Estimulo||'/'||"
                    "Str_Tipo_de_Fone, ';') FROM (SELECT * FROM Configuracao_Exame ORDER BY 1)"),
              "1=Tracado/Click/TDH-39;2=Tracado/Trapezio/TDH-39;3=Tracado/Trapezio/TDH-39;4=Tracado/Click/TDH-39");

    // The first nine columns are compared as text and the tenth, the samples, as bytes, in two
    // lists that run in step.
    QSqlQuery s = testdb::run("SELECT Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, "
                              "Str_Fundo_Escala_Sinal_Aquisitado, Sng_Offset_Sinal, "
                              "Str_Fundo_Escala_Visualizacao_Aquisicao, Str_Estimulos_Gerados, "
                              "Str_Estimulos_Promediados, Str_numero_de_bytes_amostra, Str_Sinal_Aquisitado "
                              "FROM Consulta_Sinais_aquisitados ORDER BY 1");
    QStringList sinais;
    QList<QByteArray> amostras;
    while (s.next()) {
        QStringList campos;
        for (int k = 0; k < 9; ++k)
            campos << s.value(k).toString();
        sinais << campos.join(',');
        amostras << s.value(9).toByteArray();
    }
    // The second field is the new exam list key. The third signal points to exam 4, which belongs
    // to consultation 3 and so to patient 2; exam 3 has no signal, so signal keys and exam keys
    // drift apart and a mix-up between them would show.
    EXPECT_EQ(sinais, QStringList({"1,1,1,500nV,1.25,2µV,2000,1990,2", "2,1,2,500nV,0,5µV,2000,1990,2",
                                   "3,4,1,1µV,0,10nV,1024,1000,2"}));
    EXPECT_EQ(amostras, QList<QByteArray>({kAmostras1, kAmostras2, kAmostras2}));
    // The first signal carries four results with analysis codes 1 to 4, and the second carries
    // one. In each row the peak amplitude repeats the resulting amplitude and both trough columns
    // are zero.
    EXPECT_EQ(texto("SELECT group_concat(Id_Sinais_Aquisitados||','||Id_canal||','||Pico_analise||','||Analise||','||"
                    "Latencia||','||Amplitude_resultante||','||Amplitude_pico||','||Latencia_vale||','||Amplitude_vale, ';') "
                    "FROM (SELECT * FROM Consulta_Resultados_analise ORDER BY id_indice_resultados)"),
              "1,1,1,1,1.5,0.25,0.25,0.0,0.0;1,1,3,2,3.5,0.5,0.5,0.0,0.0;1,1,5,3,5.5,0.75,0.75,0.0,0.0;"
              "1,1,6,4,6.0,0.125,0.125,0.0,0.0;2,2,5,2,5.625,0.2,0.2,0.0,0.0");

    // Progress: patients, consultations, exam lists and results; the bar
    // never passes its maximum and ends there.
    EXPECT_EQ(maximo, 18);
    // Must stop the test when the list is empty, because back() on an empty list is undefined.
    ASSERT_FALSE(valores.isEmpty());
    EXPECT_EQ(valores.back(), maximo);
    for (int v : valores)
        EXPECT_LE(v, maximo);
    // The stored date 2012-03-01 is shown day first, and the carriage returns are part of the
    // text.
    EXPECT_TRUE(status.contains("Realizando Importação:\rPaciente: [Ana Souza] \rConsulta: [01/03/2012]  Exame: [2]"))
        << status.join('|').toStdString();
    // A patient is also announced alone, with nothing after the second carriage return, besides
    // the fuller lines for its exams.
    EXPECT_TRUE(status.contains("Realizando Importação:\rPaciente: [Carla] \r"));
}

// The merge keeps key 4 but takes name, birth date, telephone, street and sex from the archive.
// Only the four address parts, which the archive cannot supply, stay as installed.
TEST_F(Importacao20, AMergeKeepsTheInstalledAddressAndReplacesTheSameDayConsultation)
{
    // Differs from the archive's name only in case, accented letter included. It must be found as
    // the same requester, so key 7 is reused and its name stays as written here.
    exec("INSERT INTO clinica (id_clinica, nome, endereco, bairro) VALUES (7, 'CLÍNICA SUL', 'Rua local', 'Boa Vista')");
    exec("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone, Bairro, Cidade, CEP, Estado) "
         "VALUES (4, 'ANA SOUZA', 1, '1979-09-09', 'Endereço antigo', '111', 'Centro', 'Recife', '50000', 'PE')");
    // Consultation 40 falls on the same day as one in the archive and must go, while 41 falls on a
    // day the archive lacks and must stay. The imported ones continue from the numbers in use:
    // keys 42 and 43, consultation numbers 3 and 4.
    exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) VALUES "
         "(40, 1, 4, '2012-03-01', 7), (41, 2, 4, '2012-02-01', 7)");
    // Begins a chain under consultation 40: configuration 9 is used by exam 90, which owns signal
    // 91. Replacing the consultation has to remove the whole chain, and the text 'local' marks
    // this configuration for the check further down.
    configuracao(9, "Tracado", "local");
    exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, Id_Exame, "
         "Id_Configuracao_Exame) VALUES (90, 40, 1, 1, 9)");
    exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames) VALUES (91, 90)");
    // The answer has to be queued before the import, which asks its question in the middle of the
    // run.
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(monta(), {"Ana Souza"}), exchange::kImportacaoConcluida);
    // Stops the test unless there is exactly one message, since the next lines index the first.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              "O paciente [Ana Souza] já existe.\rIncluir as novas consultas e substituir as consultas que já existem "
              "pelas que serão importadas ?");
    // The second button, No, is the default, so a hasty Enter does not replace installed
    // consultations.
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbDefaultButton2);

    EXPECT_EQ(count("paciente"), 1);
    EXPECT_EQ(texto("SELECT id_paciente||'='||nome||'/'||nascimento||'/'||Telefone||'/'||Endereco||'/'||id_Sexo||'/'||"
                    "Bairro||'/'||Cidade||'/'||CEP||'/'||Estado FROM paciente"),
              "4=Ana Souza/1980-01-02/9999/Rua A, 1/2/Centro/Recife/50000/PE");
    EXPECT_EQ(texto("SELECT group_concat(id_indice_consulta||':'||id_consulta||','||data||','||id_clinica, ';') FROM "
                    "(SELECT * FROM consulta ORDER BY 1)"),
              "41:2,2012-02-01,7;42:3,2012-03-01,7;43:4,2012-03-05,8");
    // The archive's own configurations are now in the same table, so the check goes by the marker
    // text and not by an empty table.
    EXPECT_EQ(count("Configuracao_Exame", "Str_Frequencia='local'"), 0);
    EXPECT_EQ(count("Consulta_Sinais_aquisitados", "Id_Sinais_Aquisitados=91"), 0);
    EXPECT_EQ(texto("SELECT group_concat(id_clinica||'='||nome, ';') FROM (SELECT * FROM clinica ORDER BY 1)"),
              "7=CLÍNICA SUL;8=Hospital D'Ávila");
}

// Answering No ends the run at that patient but counts as completed: the patient before it stays
// written, the installed one is untouched and Carla, who comes after, is not imported.
TEST_F(Importacao20, NoAtTheSecondOfThreeKeepsTheFirstAndSaysNothing)
{
    // Lower case here, mixed case in the archive: the match must ignore case, accents included,
    // and cope with the apostrophe in the name.
    exec("INSERT INTO paciente (id_paciente, nome, Bairro) VALUES (1, 'bruno d''ângelo', 'Centro')");
    script.answer_msgbox(platform::vbNo);
    EXPECT_EQ(importa(monta()), exchange::kImportacaoConcluida);
    EXPECT_EQ(script.message_texts().size(), 1);  // the question only
    EXPECT_EQ(texto("SELECT group_concat(nome||'/'||Bairro, ';') FROM (SELECT * FROM paciente ORDER BY 1)"),
              "bruno d'ângelo/Centro;Ana Souza/?");
    // Both consultations are Ana's, and so are the five results, as her two signals carry all the
    // results the archive brings in; nothing of Bruno or Carla was added.
    EXPECT_EQ(count("consulta"), 2);
    EXPECT_EQ(count("Consulta_Resultados_analise"), 5);
}

// Most cases fail at the second patient, when the first has already been written, so an unchanged
// dump proves that one transaction covers the whole run and not one patient at a time.
TEST_F(Importacao20, APatientThatCannotBeWrittenRollsTheWholeRunBack)
{
    struct caso {
        const char* nome;
        std::function<void(QSqlDatabase&)> arquivo;
        const char* local;     // a statement on the installed database
        const char* mensagem;  // part of the one error message
    };
    // Turns a statement into a function that edits the archive. It keeps only the pointer to the
    // text, which is fine for string literals because they last for the whole program.
    const auto sql = [](const char* texto) {
        return [texto](QSqlDatabase& db) { EXPECT_TRUE(QSqlQuery(db).exec(texto)) << texto; };
    };
    // Keys 200, 2000 and 6000 are the second patient's consultation, exam and signal in the
    // archive. The trigger instead tests id_paciente=2, the new key that patient gets in an empty
    // installed database. An empty function leaves the archive as it is, and a null local
    // statement means the installed database needs no preparation.
    const caso casos[] = {
        {"the second patient's consultation refused by the database", {},
         "CREATE TEMP TRIGGER falha BEFORE INSERT ON consulta WHEN NEW.id_paciente=2 "
         "BEGIN SELECT RAISE(ABORT, 'falha injetada'); END",
         "falha injetada"},
        {"empty full scale in the second patient",
         sql("UPDATE consulta_sinais_aquisitados SET Fundo_Escala=NULL WHERE id_sinais_aquisitados=6000"), nullptr,
         "Invalid use of Null"},
        {"empty date in the second patient", sql("UPDATE Consulta SET Data=NULL WHERE id_indice_consulta=200"), nullptr,
         "Invalid use of Null"},
        {"empty configuration key in the second patient",
         sql("UPDATE consulta_lista_de_exames SET id_configuracao_exame=NULL WHERE id_indice_lista_exames=2000"), nullptr,
         "Invalid use of Null"},
        {"a column the archive lacks", sql("ALTER TABLE Consulta DROP COLUMN EEG_Sinal_aquisitado_C2"), nullptr,
         "EEG_Sinal_aquisitado_C2"},
        {"a configuration the archive lacks in the second patient",
         sql("UPDATE consulta_lista_de_exames SET id_configuracao_exame=7 WHERE id_indice_lista_exames=2000"), nullptr,
         "(No current record. (Id_Configuracao_Exame=7))"},
        {"empty offset in the second patient",
         sql("UPDATE consulta_sinais_aquisitados SET Aquisicao_Offset=NULL WHERE id_sinais_aquisitados=6000"), nullptr,
         "(Invalid use of Null (Consulta_Sinais_aquisitados.Sng_Offset_Sinal))"},
        {"empty stimulus count in the second patient",
         sql("UPDATE consulta_sinais_aquisitados SET Estimulos_Gerados=NULL WHERE id_sinais_aquisitados=6000"), nullptr,
         "(Invalid use of Null (Consulta_Sinais_aquisitados.Str_Estimulos_Gerados))"},
    };
    // One dump serves all cases, because each of them must leave the database exactly as it found
    // it.
    const QString antes = dump_main();
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString zip = monta(c.arquivo);
        if (c.local)
            exec(c.local);
        // Without this the messages of earlier cases would add up and the check for a single
        // message would fail from the second case on.
        script.clear();
        EXPECT_EQ(importa(zip), exchange::kImportacaoFalhou);
        // The trigger lives as long as the connection and would make the later cases fail for the
        // wrong reason.
        if (c.local)
            exec("DROP TRIGGER falha");
        EXPECT_EQ(dump_main(), antes);
        const QStringList textos = script.message_texts();
        ASSERT_EQ(textos.size(), 1) << textos.join('\n').toStdString();
        EXPECT_TRUE(textos[0].contains(c.mensagem)) << textos[0].toStdString();
        // Whatever the cause, the one message also names the routine that caught the error, so
        // both parts are looked for separately.
        EXPECT_TRUE(textos[0].contains("[sub__processa_importacao_versao_2_0]")) << textos[0].toStdString();
    }
}

// A trace of configuration 0 could never be opened: the converter's
// refusal refuses the archive, said once, by the converter.
TEST_F(Importacao20, AConfigurationTheConverterRefusesRefusesTheArchiveWhole)
{
    // A click without polarity cannot be converted.
    const QString zip = monta([](QSqlDatabase& db) {
        EXPECT_TRUE(QSqlQuery(db).exec("UPDATE configuracao_exame SET Polaridade_click=NULL WHERE id_Configuracao_exame=1"));
    });
    const QString antes = dump_main();
    // Only Bruno is marked, and his trace uses configuration 1, so the failure arises without any
    // other patient being involved.
    EXPECT_EQ(importa(zip, {"Bruno D'Ângelo"}), exchange::kImportacaoFalhou);
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 1) << textos.join('\n').toStdString();
    // The single message names the converter; the import itself must fail without adding a second
    // message of its own.
    EXPECT_TRUE(textos[0].contains("gfun__importa_configuracao_exame_versao_2_0")) << textos[0].toStdString();
    EXPECT_EQ(dump_main(), antes);
    EXPECT_EQ(count("Consulta_Lista_de_exames"), 0);
}

TEST_F(Importacao20, APatientWithoutConsultationsGetsOnlyItsRow)
{
    const QString zip = monta([](QSqlDatabase& db) {
        // The values go in by position, and the fifth is the address that is checked below.
        EXPECT_TRUE(QSqlQuery(db).exec("INSERT INTO paciente VALUES (40, 'Davi', '2001-01-01', '1', 'Rua D', 1)"));
    });
    EXPECT_EQ(importa(zip, {"Davi"}), exchange::kImportacaoConcluida);
    EXPECT_EQ(texto("SELECT group_concat(nome||'/'||Endereco||'/'||Bairro) FROM paciente"), "Davi/Rua D/?");
    // The requester table must stay empty too: requesters are brought in through the consultations
    // that name them, not copied as a whole.
    for (const char* t : {"consulta", "clinica", "Consulta_Historicos", "Consulta_Lista_de_exames",
                          "Configuracao_Exame", "Consulta_Sinais_aquisitados", "Consulta_Resultados_analise"})
        EXPECT_EQ(count(t), 0) << t;
    // Compares the whole list, so a patient without consultations must give one status line and no
    // more.
    EXPECT_EQ(status, QStringList{"Realizando Importação:\rPaciente: [Davi] \r"});
}

// Each archive consultation may remove at most one installed consultation of its day, the one with
// the lowest key first. With 40 and 41 installed and one in the archive, 40 goes and 41 stays.
// With one installed and two in the archive, the second must not replace the first one just
// imported, or only one row would remain instead of two.
TEST_F(Importacao20, SameDayReplacementTakesOneInstalledConsultationPerArchiveConsultation)
{
    struct caso {
        const char* nome;
        int locais;    // installed consultations of Ana on 01/03/2012
        int arquivo;   // archive consultations of Ana on that day
        const char* ficam;  // installed keys left of that day, before the imported ones
    } casos[] = {
        {"one and one", 1, 1, ""},
        {"two installed, one in the archive", 2, 1, "41"},
        {"one installed, two in the archive", 1, 2, ""},
        {"two and two", 2, 2, ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so each starts by clearing these tables, consultations
        // before the patients and requesters they refer to.
        exec("DELETE FROM consulta");
        exec("DELETE FROM paciente");
        exec("DELETE FROM clinica");
        exec("INSERT INTO paciente (id_paciente, nome) VALUES (4, 'Ana Souza')");
        // Gives keys 40 and 41 with consultation numbers 1 and 2, all on the same day.
        for (int k = 0; k < c.locais; ++k)
            exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (?, ?, 4, '2012-03-01')",
                 {40 + k, 1 + k});
        // Consultation 101 is Ana's second one; moving it from 5 March to 1 March puts both of
        // hers on the day of the installed ones.
        const bool dois = c.arquivo == 2;
        const QString zip = monta([dois](QSqlDatabase& db) {
            if (dois)
                EXPECT_TRUE(QSqlQuery(db).exec("UPDATE Consulta SET Data='2012-03-01' WHERE id_indice_consulta=101"));
        });
        script.clear();
        script.answer_msgbox(platform::vbYes);
        EXPECT_EQ(importa(zip, {"Ana Souza"}), exchange::kImportacaoConcluida);
        QStringList ficam;
        // Looks only for the two installed keys. An imported consultation that received 40 or 41
        // would be taken for one left over, so the expected lists also rely on new keys falling
        // outside this pair.
        QSqlQuery q = testdb::run("SELECT id_indice_consulta FROM consulta WHERE id_indice_consulta IN (40, 41) ORDER BY 1");
        while (q.next())
            ficam << q.value(0).toString();
        EXPECT_EQ(ficam.join(','), c.ficam);
        EXPECT_EQ(count("consulta"), ficam.size() + 2);  // the two archive consultations added
        // Removes the imported details from the results upwards, so that no exam or signal of this
        // case is left to be attached to keys used again in the next one.
        exec("DELETE FROM Consulta_Resultados_analise");
        exec("DELETE FROM Consulta_Sinais_aquisitados");
        exec("DELETE FROM Consulta_Lista_de_exames");
        exec("DELETE FROM Configuracao_Exame");
        exec("DELETE FROM Consulta_Historicos");
    }
}

TEST(Conversoes20, FullScalesChannelsAndAnalysisCodes)
{
    // From 1 to 5 the number is read as microvolts, and from 5.5 upwards as nanovolts. Below 1 it
    // is a fraction of a microvolt shown in nanovolts, so 0.5 gives 500nV and 0.05 gives 50nV.
    // Decimals use a comma, and 0.3 must come out as a round 300 despite binary rounding.
    const std::pair<double, const char*> escalas[] = {
        {1, "1µV"},   {2, "2µV"},     {5, "5µV"},     {1.5, "1,5µV"}, {6, "6nV"},
        {500, "500nV"}, {0.5, "500nV"}, {0.05, "50nV"}, {0.3, "300nV"}, {5.5, "5,5nV"}};
    for (const auto& [v, texto] : escalas)
        EXPECT_EQ(exchange::texto_fundo_escala_2_0(v), QString::fromUtf8(texto)) << v;

    // Only 1 and 2 name one ear; 0, 3, NULL and empty text all give both. The value 1.0 checks
    // that a number stored as a double is matched by value and not by its type.
    const std::pair<QVariant, const char*> canais[] = {
        {1, "Esquerdo"}, {2, "Direito"}, {3, "Ambos"}, {0, "Ambos"}, {QVariant(), "Ambos"}, {QString(""), "Ambos"},
        {1.0, "Esquerdo"}};
    for (const auto& [v, texto] : canais)
        EXPECT_EQ(exchange::ouvido_visualizado_2_0(v), texto) << v.toString().toStdString();

    const QVariant nulo;
    // The code works out as 1, plus 1 when tipo is not zero, plus 2 when forma is not zero, with
    // NULL counting as not zero. So tipo 1 with forma 0 gives 2, tipo 0 with forma NULL gives 3,
    // and both NULL give 4. The case of -1 covers the way Jet stores a true value.
    struct codigo {
        QVariant tipo, forma;
        int analise;
    } codigos[] = {{0, 0, 1}, {1, 0, 2}, {-1, 0, 2}, {nulo, 0, 2}, {0, 1, 3}, {0, nulo, 3}, {1, 1, 4}, {nulo, nulo, 4}};
    for (const codigo& c : codigos)
        EXPECT_EQ(exchange::codigo_analise_2_0(c.tipo, c.forma), c.analise)
            << c.tipo.toString().toStdString() << "/" << c.forma.toString().toStdString();
}

} // namespace
