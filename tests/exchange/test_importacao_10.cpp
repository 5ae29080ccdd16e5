// Patient archives of version 1.0: the list checked against the archive,
// each checked patient's databases in order, patient and consultation rows,
// exam lists with decoded configurations, lengthened signals, results by
// peak code, merging into a namesake, and the run as one transaction.
#include "arquivo_10_fixture.h"
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/importacao_pacientes_10.h"
#include "platform/string_table.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace extest;
using arq10::codigos;
using arq10::texto_exame;

namespace {

// 750 samples of two bytes, every byte value among them.
QByteArray amostras(int n)
{
    // n counts bytes, not samples. The values run 11, 48, 85 and so on; as 37 is odd, any 256
    // consecutive steps visit each byte value once, while short signals such as amostras(4) hold
    // only a few.
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((i * 37 + 11) % 256));
    return b;
}

// Holds two patients and one consultation for each as editable descriptions. A test adjusts them,
// builds the archive with arquivo() or padrao(), runs importa() and then reads the installed
// database through the static helpers. Changes made after the archive is built have no effect on
// it.
class Importacao10 : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        zip = dir.file("arquivo 10.zip");
        pasta = exchange::caminho_pasta(origem, "\\IMPORT_101010");
        zeca.codigo = 7;
        zeca.nome = "Zeca Prado";
        // The import is expected to store the archive's value plus one: 1 here becomes id_Sexo 2,
        // and Bruno's 0 becomes 1.
        zeca.sexo = 1;
        bruno.codigo = 12;
        bruno.nome = "Bruno D'Ávila";
        bruno.sexo = 0;
        bruno.endereco = "Av. Antiga, 5";

        c12.arquivo = "PEC00012001.MDB";
        // An empty history and a null evaluation are both expected to arrive as "?".
        c12.historia = "";
        c12.avaliacao = QVariant();
        // The second value of each exam decides the ear text expected later: 3 gives Ambos, 2
        // gives Direito, and the 1 in c7 gives Esquerdo.
        c12.exames = {{1, 3, codigos({9, 12, 0, 1, 15, 8, 1, 0}), texto_exame(), QVariant()},
                      {2, 2, codigos({10, 10, 2, 2, 13, 13, 0, 0}), texto_exame({{5, 'o'}}),
                       codigos({0, 0, 0, 0, 0, 4, 0, 0xe8, 0x03})}};
        // The byte lengths surround 1500, the one length that is extended: 1498 and 1502 must
        // arrive unchanged. The last two numbers are scales that become text, for example 2.5 to
        // "2,5µV", 0.5 to "500nV" and 10 to "10nV".
        c12.sinais = {{1, 1, amostras(1500), 2.5, 0.5}, {1, 2, amostras(1498), 10, 500},
                      {2, 1, amostras(4), 1, 5},          {2, 2, amostras(1502), 0.5, 0.5}};
        // Peak 5 is left out so that the import has a gap to fill. The two flags combine into the
        // stored Analise: none set gives 1, the first alone (peak 2) gives 2, the second alone
        // (peak 3) gives 3, both (peak 4) give 4.
        for (int k = 1; k <= 14; ++k)
            if (k != 5)
                c12.resultados.push_back({1, 1, k, k == 2 || k == 4, k == 3 || k == 4, k * 1.5, k * 0.25});
        // A single result on exam 2, channel 2: that channel must still receive a full set of
        // peaks.
        c12.resultados.push_back({2, 2, 3, 1, 1, 7.5, -0.5});

        c7.arquivo = "PEC00007001.MDB";
        c7.data = "2002-01-02";
        c7.exames = {{4, 1, codigos({9, 9, 2, 2, 12, 12, 1, 1}), texto_exame({{13, 'e'}}), QVariant()}};
        c7.sinais = {{4, 1, amostras(10), 5, 1}};
        c7.tabela_eeg = true;
        // Bytes above 0x7f are among these and are compared unchanged after the import, so a
        // detour through a text encoding would show.
        c7.eeg1 = codigos({0x10, 0x81, 0xfe, 0x9d});
        c7.eeg2 = codigos({0x7f, 0x80});
    }

    void arquivo(const std::vector<std::pair<int, QString>>& lista, const std::vector<arq10::paciente>& pacientes,
                 const std::vector<arq10::consulta>& consultas, const QStringList& extras = {})
    {
        // Static, so each call in the process gets its own source folder number, even when one
        // test builds its archive several times over the same zip path.
        static int n = 0;
        // A fatal failure returns from this helper only; the calling test is marked as failed but
        // continues.
        ASSERT_NO_FATAL_FAILURE(
            arq10::monta_arquivo(dir.file(QString("fontes%1").arg(++n)), zip, lista, pacientes, consultas, extras));
    }
    // The consultations are given in the opposite order to the patients' codes, so the row numbers
    // expected by the tests come from the import's own ordering.
    void padrao() { arquivo({{7, zeca.nome}, {12, bruno.nome}}, {zeca, bruno}, {c12, c7}); }

    // Follows the operator's path: open the archive, pick patients from the list, import them. An
    // empty argument picks everyone.
    int32_t importa(const QList<int>& codigos_marcados = {})
    {
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta);
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
        std::vector<exchange::item_paciente> marcados;
        for (const auto& p : a.pacientes)
            if (codigos_marcados.isEmpty() || codigos_marcados.contains(p.id_paciente))
                marcados.push_back(p);
        exchange::ganchos_importacao g;
        // The hooks record the progress limit, each bar value and each status text in the fixture
        // for later checks.
        g.maximo = [this](int m) { maximo = m; };
        g.valor = [this](int v) { valores << v; };
        g.status = [this](const QString& s) { status << s; };
        return exchange::fun__importar_10(zip, pasta, marcados, g);
    }
    static QString texto(const QString& sql, const QVariantList& v = {}) { return scalar(sql, v).toString(); }
    static QStringList linhas(const QString& sql, const QVariantList& v = {})
    {
        QSqlQuery q = testdb::run(sql, v);
        QStringList r;
        while (q.next()) {
            QStringList campos;
            // NULL is spelled out to tell it from an empty string. Fields are joined by plain
            // commas, so a value such as "Rua Velha, 10" looks like two fields in the expected
            // rows.
            for (int i = 0; i < q.record().count(); ++i)
                campos << (q.isNull(i) ? QString("<null>") : q.value(i).toString());
            r << campos.join(',');
        }
        return r;
    }
    static QByteArray bytes(const QString& sql, const QVariantList& v = {}) { return scalar(sql, v).toByteArray(); }

    QString zip, pasta;
    arq10::paciente zeca, bruno;
    arq10::consulta c12, c7;
    // Stays at -1 unless the import reports a limit.
    int maximo = -1;
    QList<int> valores;
    QStringList status;
};

TEST_F(Importacao10, DatabasesGoPatientFirstThenItsConsultationsCodesAscending)
{
    // Order is by patient code, then the patient database, then the consultations by name. In the
    // second case PEC000121 counts as code 12 with the suffix 1, not as code 121, because the code
    // takes exactly five digits.
    const struct {
        QStringList entrada;
        QStringList esperado;
    } casos[] = {
        {{"PEP00012.MDB", "PEP00007.MDB", "PEC00012A.MDB"}, {"PEP00007.MDB", "PEP00012.MDB", "PEC00012A.MDB"}},
        {{"PEC000121.MDB", "PEP00012.MDB", "PEP00007.MDB"}, {"PEP00007.MDB", "PEP00012.MDB", "PEC000121.MDB"}},
        {{"PEC00007B.MDB", "PEC00012.MDB", "PEP00012.MDB", "PEC00007A.MDB", "PEP00007.MDB"},
         {"PEP00007.MDB", "PEC00007A.MDB", "PEC00007B.MDB", "PEP00012.MDB", "PEC00012.MDB"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(exchange::ordena_bancos_10(c.entrada), c.esperado);
    // The five digits must match the code, but one odd letter in the prefix is tolerated: XEP and
    // PXP are accepted, XYZ is not. The list databases belong to no patient.
    const struct {
        const char* nome;
        int codigo;
        bool pertence;
    } nomes[] = {{"PEP00012.MDB", 12, true},   {"PEC00012A.MDB", 12, true}, {"PEC000121.MDB", 12, true},
                 {"PEP00012.MDB", 7, false},   {"PEEXLISPAC.MDB", 12, false}, {"PEPACIENTE.MDB", 12, false},
                 {"XEP00012.MDB", 12, true},   {"XYZ00012.MDB", 12, false}, {"PXP00012.MDB", 12, true}};
    for (const auto& n : nomes)
        EXPECT_EQ(exchange::banco_do_paciente_10(n.nome, n.codigo), n.pertence) << n.nome;
}

TEST_F(Importacao10, ThePatientOfTheLowerCodeComesFirstWhateverTheArchiveOrder)
{
    // Stored as PEP00012, PEP00007, then the 00012 consultation.
    const QString fontes = dir.file("ordem");
    ASSERT_NO_FATAL_FAILURE(arq10::monta_arquivo(fontes, zip, {{12, bruno.nome}, {7, zeca.nome}}, {bruno, zeca}, {c12}));
    // Confirms the precondition that patient 12 really is stored before patient 7; without it the
    // order checked below would prove nothing.
    EXPECT_EQ(zip_names(zip), QStringList({"PEEXLISPAC.MDB", "PEEXLISCON.MDB", "PEPACIENTE.MDB", "PEP00012.MDB",
                                           "PEP00007.MDB", "PEC00012001.MDB"}));
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_EQ(linhas("SELECT id_paciente, nome FROM paciente ORDER BY 1"),
              QStringList({"1,Zeca Prado", "2,Bruno D'Ávila"}));
    // The consultation must point to row 2, Bruno's new id, and not to his archive code 12.
    EXPECT_EQ(linhas("SELECT id_indice_consulta, id_paciente FROM consulta"), QStringList{"1,2"});
}

TEST_F(Importacao10, NewPatientsArriveWithEverythingTheirDatabasesHold)
{
    padrao();
    // Emptied so that the imported configurations are numbered from 1, as the rows below expect.
    exec("DELETE FROM Configuracao_Exame");
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();

    // Archive codes 7 and 12 are replaced by new ids 1 and 2. The fields from Bairro to Estado are
    // expected as "?".
    EXPECT_EQ(linhas("SELECT id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone, Bairro, Cidade, CEP, Estado "
                     "FROM paciente ORDER BY 1"),
              QStringList({"1,Zeca Prado,2,1970-05-06,Rua Velha, 10,3222-1000,?,?,?,?",
                           "2,Bruno D'Ávila,1,1970-05-06,Av. Antiga, 5,3222-1000,?,?,?,?"}));
    // Zeca's consultation takes row 1 although c12 was put into the archive first, because all of
    // one patient's databases are finished before the next patient begins.
    EXPECT_EQ(linhas("SELECT id_indice_consulta, id_consulta, id_paciente, id_clinica, data, Id_Ultimo_Tipo_Exame, "
                     "str_ultimo_exame_BERA_selecionado FROM consulta ORDER BY 1"),
              QStringList({"1,1,1,1,2002-01-02,1,3", "2,1,2,1,2003-04-05,1,3"}));
    EXPECT_EQ(bytes("SELECT str_eeg_sinal_ouvido_esquerdo FROM consulta WHERE id_indice_consulta=1"), c7.eeg1);
    EXPECT_EQ(bytes("SELECT str_eeg_sinal_ouvido_direito FROM consulta WHERE id_indice_consulta=1"), c7.eeg2);
    // Only c7 was built with an EEG table; a consultation without one is expected to hold a single
    // space, not NULL or an empty value.
    EXPECT_EQ(bytes("SELECT str_eeg_sinal_ouvido_esquerdo FROM consulta WHERE id_indice_consulta=2"), " ");
    EXPECT_EQ(bytes("SELECT str_eeg_sinal_ouvido_direito FROM consulta WHERE id_indice_consulta=2"), " ");
    EXPECT_EQ(linhas("SELECT id_indice_consulta, id_tipo_exame, Diagnostico, Historia_Clinica, Avaliacao_Final "
                     "FROM Consulta_Historicos ORDER BY 1"),
              QStringList({"1,1,ND,História antiga,Avaliação antiga", "2,1,ND,?,?"}));

    // Exam lists: one per exam code, each with its own decoded configuration.
    EXPECT_EQ(linhas("SELECT Id_indice_lista_exames, Id_indice_consulta, Id_Exame, Id_Tipo_Exame, "
                     "str_ouvido_visualizado, str_Observacao_tracado, Id_Criterio_Analise, Id_Configuracao_Exame "
                     "FROM Consulta_Lista_de_exames ORDER BY 1"),
              QStringList({"1,1,4,1,Esquerdo,,1,1", "2,2,1,1,Ambos,,1,2", "3,2,2,1,Direito,,1,3"}));
    // The third row's 1000 comes from the bytes 0xe8, 0x03 at the end of the second exam of c12,
    // read low byte first: 0x03e8.
    EXPECT_EQ(linhas("SELECT Id_Configuracao_Exame, Str_Tipo_Exame, Str_Tipo_Estimulo, str_ouvido, "
                     "Str_Tom_Envoltoria, Str_Tom_Frequencia, Str_Canal_Esquerdo_Fundo_Escala, "
                     "Str_Canal_Direito_Filtro_Notch FROM Configuracao_Exame ORDER BY 1"),
              QStringList({"1,Tracado,Click,Esquerdo,---,---,1mV,SIM", "2,Tracado,Click,Direito,---,---,1mV,NAO",
                           "3,Tracado,Tom,Direito,Hamming, 1000,500µV,NAO"}));

    // Signals: each channel on its exam's row; 750 samples become 1000.
    EXPECT_EQ(linhas("SELECT Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, Str_numero_de_bytes_amostra, "
                     "Str_Fundo_Escala_Sinal_Aquisitado, Str_Fundo_Escala_Visualizacao_Aquisicao, Sng_Offset_Sinal, "
                     "Str_Estimulos_Gerados, Str_Estimulos_Promediados, length(Str_Sinal_Aquisitado) "
                     "FROM Consulta_Sinais_aquisitados ORDER BY 1"),
              QStringList({"1,1,1,2,5µV,1µV,0.25,2100,2000,10", "2,2,1,2,2,5µV,500nV,0.25,2100,2000,2000",
                           "3,2,2,2,10nV,500nV,0.25,2100,2000,1498", "4,3,1,2,1µV,5µV,0.25,2100,2000,4",
                           "5,3,2,2,500nV,500nV,0.25,2100,2000,1502"}));
    // Signal row 1 belongs to c7, so row 2 is the first signal of c12, the one with 1500 bytes.
    const QByteArray longo = bytes("SELECT Str_Sinal_Aquisitado FROM Consulta_Sinais_aquisitados WHERE "
                                   "Id_Sinais_Aquisitados=2");
    ASSERT_EQ(longo.size(), 2000);
    EXPECT_EQ(longo.left(1500), amostras(1500));
    // The last two-byte sample is repeated 250 times: 750 + 250 = 1000 samples, or 2000 bytes.
    EXPECT_EQ(longo.mid(1500), amostras(1500).right(2).repeated(250));
    // One sample less than 750 is not extended, and below one sample more is not cut.
    EXPECT_EQ(bytes("SELECT Str_Sinal_Aquisitado FROM Consulta_Sinais_aquisitados WHERE Id_Sinais_Aquisitados=3"),
              amostras(1498));
    EXPECT_EQ(bytes("SELECT Str_Sinal_Aquisitado FROM Consulta_Sinais_aquisitados WHERE Id_Sinais_Aquisitados=5"),
              amostras(1502));

    // Results: fourteen per channel that has any, each peak by its own code.
    EXPECT_EQ(count("Consulta_Resultados_analise"), 28);
    // Peak 5, absent from the archive, appears as a row of zeros in its own place and does not
    // shift peak 6 onto its code.
    EXPECT_EQ(linhas("SELECT Pico_analise, Id_canal, Analise, Latencia, Amplitude_resultante, Amplitude_pico, "
                     "Latencia_vale, Amplitude_vale FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=2 "
                     "AND Pico_analise IN (1,2,3,4,5,6,14) ORDER BY Pico_analise"),
              QStringList({"1,1,1,1.5,0.25,0,0,0", "2,1,2,3,0.5,0,0,0", "3,1,3,4.5,0.75,0,0,0", "4,1,4,6,1,0,0,0",
                           "5,1,0,0,0,0,0,0", "6,1,1,9,1.5,0,0,0", "14,1,1,21,3.5,0,0,0"}));
    EXPECT_EQ(linhas("SELECT Pico_analise, Analise, Latencia FROM Consulta_Resultados_analise WHERE "
                     "Id_Sinais_Aquisitados=5 AND Analise<>0"),
              QStringList{"3,4,7.5"});

    // Progress: the counted rows plus 5, the bar at its end.
    EXPECT_EQ(maximo, 1 + 1 + (4 + 14) + 1 + 5);
    ASSERT_FALSE(valores.isEmpty());
    EXPECT_EQ(valores.back(), maximo);
    // The date in the status text is day first, although it is stored as 2003-04-05.
    EXPECT_TRUE(status.contains("Realizando Importação:\rPaciente: [Bruno D'Ávila] \rConsulta: [05/04/2003]  Exame: [2]"))
        << status.join('|').toStdString();
    EXPECT_FALSE(database::auxiliary_connection_open());
}

TEST_F(Importacao10, MergingReplacesOnlyConsultationsOlderThanTheRun)
{
    // The stored name differs from the archive's in case only, including the accented letter, and
    // must still be recognised as the same patient.
    exec("INSERT INTO paciente (id_paciente, nome, Endereco, Bairro) VALUES (50, 'BRUNO D''ÁVILA', 'Rua Nova', 'Centro')");
    // Consultation 500 shares its date with the imported ones and must go; 502 has another date
    // and must stay.
    exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) VALUES "
         "(500, 1, 50, '2003-04-05', 0), (502, 2, 50, '2001-01-01', 0)");
    // Configuration 900 is reached only through exam list row 901, so the deletion has to follow
    // consultation, exam and configuration.
    exec("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) VALUES (900, 'local')");
    exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, "
         "Id_Exame, Id_Configuracao_Exame) VALUES (901, 500, 1, 1, 900)");
    // If replacement looked at the date alone, importing this one would delete the first, which
    // the same run has just stored.
    arq10::consulta segunda = c12;  // a second consultation of the same day
    segunda.arquivo = "PEC00012002.MDB";
    segunda.historia = "segunda";
    arquivo({{12, bruno.nome}}, {bruno}, {c12, segunda});
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_EQ(script.message_texts(),
              QStringList{"O paciente [Bruno D'Ávila] já existe.\rIncluir as novas consultas e substituir as consultas "
                          "que já existem pelas que serão importadas ?"});
    // The second button is the default, so pressing Enter answers No and leaves the patient as is.
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbDefaultButton2);
    // Only the consultations are merged: the local address and the local spelling of the name
    // survive the Yes.
    EXPECT_EQ(linhas("SELECT id_paciente, nome, Endereco, Bairro FROM paciente"),
              QStringList{"50,BRUNO D'ÁVILA,Rua Nova,Centro"});
    // The local one of that day is gone with its exams; both imported stay.
    EXPECT_EQ(linhas("SELECT id_indice_consulta, id_consulta, data FROM consulta ORDER BY 1"),
              QStringList({"502,2,2001-01-01", "503,3,2003-04-05", "504,4,2003-04-05"}));
    EXPECT_EQ(linhas("SELECT Historia_Clinica FROM Consulta_Historicos ORDER BY id_indice_consulta"),
              QStringList({"?", "segunda"}));
    EXPECT_EQ(count("Consulta_Lista_de_exames", "Id_indice_lista_exames=901"), 0);
    EXPECT_EQ(count("Configuracao_Exame", "Id_Configuracao_Exame=900"), 0);
    // Two exams for each of the two imported consultations; the local exam is not among them.
    EXPECT_EQ(count("Consulta_Lista_de_exames"), 4);
}

TEST_F(Importacao10, NoLeavesThatPatientOutAndTheRunGoesOn)
{
    exec("INSERT INTO paciente (id_paciente, nome, Endereco) VALUES (5, 'zeca prado', 'Rua Nova')");
    // Has the same date as Zeca's archived consultation, so it would have been replaced had the
    // answer been Yes.
    exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) VALUES "
         "(60, 1, 5, '2002-01-02', 0)");
    padrao();
    script.answer_msgbox(platform::vbNo);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    // One question only, since Bruno has no namesake in the database.
    EXPECT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(linhas("SELECT id_paciente, nome, Endereco FROM paciente ORDER BY 1"),
              QStringList({"5,zeca prado,Rua Nova", "6,Bruno D'Ávila,Av. Antiga, 5"}));
    // Consultation 60 is untouched and nothing of Zeca's was added, while Bruno is still imported
    // as patient 6.
    EXPECT_EQ(linhas("SELECT id_indice_consulta, id_paciente, data FROM consulta ORDER BY 1"),
              QStringList({"60,5,2002-01-02", "61,6,2003-04-05"}));
}

TEST_F(Importacao10, AFaultInTheSecondPatientLeavesTheDatabaseAsItWas)
{
    padrao();
    // Zeca's only signal is on channel 1, so he passes and the fault strikes in Bruno's data, when
    // there is already a whole patient to undo. A TEMP trigger lives outside the main schema of
    // the database.
    exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON Consulta_Sinais_aquisitados WHEN NEW.Id_Canal=2 "
         "BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
    const QString antes = dump_main();
    EXPECT_EQ(importa(), exchange::kImportacaoFalhou);
    exec("DROP TRIGGER falha");
    EXPECT_EQ(dump_main(), antes);
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos[0].contains("falha injetada")) << textos[0].toStdString();
    // The message must carry both the database's reason and the name of the routine where it
    // happened.
    EXPECT_TRUE(textos[0].contains("fun__inclui_Sinais_aquisitados_versao_1_0")) << textos[0].toStdString();
    // The auxiliary connection must be closed on the failure path as well.
    EXPECT_FALSE(database::auxiliary_connection_open());
}

TEST_F(Importacao10, AFailedDeletionOfTheSameDayConsultationRollsTheRunBack)
{
    exec("INSERT INTO paciente (id_paciente, nome) VALUES (50, 'Bruno D''Ávila')");
    exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) VALUES "
         "(500, 1, 50, '2003-04-05', 0)");
    padrao();
    // Blocks the replacement itself. Zeca has been stored by then, so an unchanged dump shows that
    // his rows were undone too.
    exec("CREATE TEMP TRIGGER falha BEFORE DELETE ON consulta BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
    const QString antes = dump_main();
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(), exchange::kImportacaoFalhou);
    exec("DROP TRIGGER falha");
    EXPECT_EQ(dump_main(), antes);
    EXPECT_EQ(script.message_texts().size(), 2);  // the question, then the deletion's own message
}

TEST_F(Importacao10, ExamsOfOneOrThreeChannelsKeepTheirSignalsOnTheirOwnRow)
{
    // One signal for the first exam and three for the second, unlike the pairs of the standard
    // data, so rows assigned by counting in twos would land on the wrong exam.
    c12.exames = {{1, 1, codigos({9, 9, 0, 0, 0, 0, 0, 0}), texto_exame(), QVariant()},
                  {2, 3, codigos({9, 9, 0, 0, 0, 0, 0, 0}), texto_exame(), QVariant()}};
    c12.sinais = {{1, 1, amostras(4)}, {2, 1, amostras(4)}, {2, 2, amostras(4)}, {2, 3, amostras(4)}};
    // The standard results were written for the exams replaced above.
    c12.resultados.clear();
    arquivo({{12, bruno.nome}}, {bruno}, {c12});
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_EQ(linhas("SELECT l.Id_Exame, group_concat(s.Id_Canal) FROM Consulta_Lista_de_exames l JOIN "
                     "Consulta_Sinais_aquisitados s ON s.Id_indice_lista_exames=l.Id_indice_lista_exames "
                     "GROUP BY l.Id_Exame ORDER BY 1"),
              QStringList({"1,1", "2,1,2,3"}));
}

// A trace of configuration 0 could never be opened: the decoding's refusal,
// said once by the decoding, refuses the archive whole.
TEST_F(Importacao10, AConfigurationThatCannotBeDecodedRefusesTheArchive)
{
    // Cuts the second exam's text to 19 characters. The first exam still decodes, so the refusal
    // comes after part of the consultation has been processed.
    c12.exames[1].texto = texto_exame().left(19);
    arquivo({{12, bruno.nome}}, {bruno}, {c12});
    const QString antes = dump_main();
    EXPECT_EQ(importa(), exchange::kImportacaoFalhou);
    EXPECT_EQ(dump_main(), antes);
    // One message means that the run does not add its own to the one already shown by the
    // decoding.
    ASSERT_EQ(script.message_texts().size(), 1) << script.message_texts().join('\n').toStdString();
    EXPECT_TRUE(script.message_texts()[0].contains("gfun__importa_configuracao_exame_versao_1_0"));
}

TEST_F(Importacao10, AConsultationWithoutItsPatientDatabaseIsAttachedToNobody)
{
    // The archive lacks PEP00012: its consultation follows Zeca's databases.
    arquivo({{7, zeca.nome}, {12, bruno.nome}}, {zeca}, {c7, c12}, {"OUTRO.MDB"});
    // The run still succeeds. The consultation of code 12 is skipped and not given to Zeca, the
    // last patient stored before it.
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_EQ(linhas("SELECT id_paciente, data FROM consulta"), QStringList{"1,2002-01-02"});
}

TEST_F(Importacao10, AConsultationDatabaseWithoutItsRowImportsNothingOfItsOwn)
{
    exec("INSERT INTO paciente (id_paciente, nome) VALUES (50, 'Bruno D''Ávila')");
    exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) VALUES "
         "(500, 1, 50, '2003-04-05', 0)");
    // The consultation database exists but lacks its consultation row.
    c12.tem_linha = false;
    arquivo({{12, bruno.nome}}, {bruno}, {c12});
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    // The Yes alone deletes nothing: with no imported row to take its place, the local
    // consultation stays.
    EXPECT_EQ(linhas("SELECT id_indice_consulta FROM consulta"), QStringList{"500"});
    // The exams and signals in that database are left out too, since they would have no
    // consultation to belong to.
    EXPECT_EQ(count("Consulta_Lista_de_exames"), 0);
    EXPECT_EQ(script.message_texts().size(), 1);
}

TEST_F(Importacao10, TheListIsCheckedAgainstTheArchive)
{
    const QString caminho = QDir::toNativeSeparators(zip).toUpper();
    // Common start of the messages about a list that disagrees with the archive; the path appears
    // in native form and in capitals.
    const QString lista_incorreta = platform::LoadResString(1132) + "\n" + caminho;

    // No patient list: the work folder goes.
    ASSERT_TRUE(extest::write_zip(zip, {{"PEP00007.MDB", "a"}, {"PEC00007A.MDB", "b"}, {"X.MDB", "c"}}));
    EXPECT_NE(exchange::abre_arquivo_pacientes(zip, pasta).situacao, exchange::arquivo_pacientes::listado);
    EXPECT_EQ(script.message_texts(), QStringList{caminho + platform::LoadResString(1131)});
    EXPECT_FALSE(QDir(pasta).exists());

    // Two patients listed, one database.
    script.clear();
    arquivo({{7, zeca.nome}, {12, bruno.nome}}, {zeca}, {});
    EXPECT_NE(exchange::abre_arquivo_pacientes(zip, pasta).situacao, exchange::arquivo_pacientes::listado);
    EXPECT_EQ(script.message_texts(), QStringList{lista_incorreta + platform::LoadResString(1133)});
    // Here the work folder stays and only its contents are removed, unlike the case above where
    // the folder itself goes.
    EXPECT_TRUE(QDir(pasta).exists());
    EXPECT_TRUE(files_below(pasta).isEmpty());

    // One listed, two databases: the question, No then Yes.
    const QString pergunta = lista_incorreta + platform::LoadResString(1135) + "\n" + platform::LoadResString(1136);
    arquivo({{7, zeca.nome}}, {zeca, bruno}, {});
    // Discards earlier messages and answers, so the counts below concern this opening only.
    script.clear();
    script.answer_msgbox(platform::vbNo);
    EXPECT_NE(exchange::abre_arquivo_pacientes(zip, pasta).situacao, exchange::arquivo_pacientes::listado);
    EXPECT_EQ(script.message_texts(), QStringList{pergunta});
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbQuestion);
    EXPECT_TRUE(files_below(pasta).isEmpty());
    // The same zip is opened again: a No must leave the archive usable for a second try.
    script.clear();
    script.answer_msgbox(platform::vbYes);
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta);
    EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
    ASSERT_EQ(a.pacientes.size(), 1u);
    EXPECT_EQ(a.pacientes[0].id_paciente, 7);
    EXPECT_TRUE(exchange::banco_versao_1_0(a.arquivo_banco));
    // After the opening only the list has been kept unpacked; the import takes the zip path as
    // well and reads the patients' databases then.
    EXPECT_EQ(files_below(pasta), QStringList{"PEEXLISPAC.MDB"});

    // Equal counts: listed by name without a question.
    script.clear();
    padrao();
    const exchange::arquivo_pacientes b = exchange::abre_arquivo_pacientes(zip, pasta);
    EXPECT_TRUE(script.message_texts().isEmpty());
    ASSERT_EQ(b.pacientes.size(), 2u);
    // Sorted by name, so code 12 comes before code 7.
    EXPECT_EQ(b.pacientes[0].nome, "Bruno D'Ávila");
    EXPECT_EQ(b.pacientes[1].nome, "Zeca Prado");
}

TEST_F(Importacao10, BadVersionOneArchivesAreRefusedWithThePathAnd1134)
{
    const QString antes = dump_main();
    // The first two cases have an entry name with a folder or a parent step in it; the third has
    // plain names but a list that cannot be read as a database.
    const struct {
        const char* nome;
        QList<QPair<QByteArray, QByteArray>> entradas;
    } casos[] = {
        {"foldered", {{"PEEXLISPAC.MDB", "a"}, {"dados/PEP00007.MDB", "b"}, {"PEC00007A.MDB", "c"}}},
        {"climbing", {{"PEEXLISPAC.MDB", "a"}, {"../PEP00007.MDB", "b"}, {"PEC00007A.MDB", "c"}}},
        {"list that is no database", {{"PEEXLISPAC.MDB", "SQLite format 3"}, {"PEP00007.MDB", "b"}, {"X.MDB", "c"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        script.clear();
        ASSERT_TRUE(extest::write_zip(zip, c.entradas));
        EXPECT_NE(exchange::abre_arquivo_pacientes(zip, pasta).situacao, exchange::arquivo_pacientes::listado);
        // All three cases end in the same single message, whatever the cause.
        EXPECT_EQ(script.message_texts(),
                  QStringList{QDir::toNativeSeparators(zip).toUpper() + platform::LoadResString(1134)});
        EXPECT_TRUE(files_below(pasta).isEmpty());
        // The folder named in the first case must not appear beside the zip either.
        EXPECT_FALSE(QDir(dir.file("dados")).exists());
    }
    // Compared once after the loop, so a change made by any of the refused archives would show.
    EXPECT_EQ(dump_main(), antes);
}

} // namespace
