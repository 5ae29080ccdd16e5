// The patient archive: export of chosen patients with everything that
// hangs on them, import with new keys elsewhere, merging into a namesake,
// and the run as one transaction.
#include "exchange_fixture.h"

#include "common/trabalho_morto.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/pacientes_troca.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sys/stat.h>

using namespace extest;

namespace {

// Two-byte samples, as the trace loader takes them: a whole number of them.
const QByteArray kAmostras1("\x00\x81\xff\x7f\x0d\x0a\x27\x80", 8);
const QByteArray kAmostras2("\x10\x20\x8d\x9d", 4);

class Pacientes : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        clinica(1, "Clínica Sul");
        clinica(2, "Hospital D'Ávila");
        paciente(10, "Ana Souza", "Rua A, 1");
        paciente(20, "Bruno D'Ângelo", "Rua B");
        paciente(30, "Carla", "Rua C");
        consulta(100, 1, 10, "2012-03-01", 1);
        consulta(101, 2, 10, "2012-03-05", 2);
        consulta(200, 1, 20, "2012-03-02", 1);
        consulta(300, 1, 30, "2012-03-03", 0);
        exec("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, id_tipo_exame, Diagnostico, "
             "Historia_Clinica, Avaliacao_Final) VALUES (1, 100, 1, 'diag', 'hist', 'aval')");
        configuracao(50, "Tracado", "cinquenta");
        configuracao(51, "Tracado", "cinquenta e um");
        lista(1000, 100, 1, 50);
        lista(1001, 101, 1, 51);
        lista(2000, 200, 2, 50);
        sinal(5000, 1000, 1, kAmostras1);
        sinal(5001, 1000, 2, kAmostras2);
        sinal(6000, 2000, 1, kAmostras2);
        resultado(5000, 1, 1.5);
        resultado(5000, 3, 5.25);
        resultado(6000, 5, 6.0);
        arquivo = dir.file("pendrive/" + exchange::nome_arquivo_pacientes(QDate(2012, 3, 7)));
        QDir().mkpath(dir.file("pendrive"));
    }
    static void clinica(int id, const QString& nome)
    {
        exec("INSERT INTO clinica (id_clinica, nome, endereco, cidade) VALUES (?,?,?,?)", {id, nome, "End " + nome, "Cid"});
    }
    static void paciente(int id, const QString& nome, const QString& endereco)
    {
        exec("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone, Bairro, Cidade, CEP, "
             "Estado) VALUES (?,?,1,'1980-01-02',?,'555','Centro','Recife','50000','PE')",
             {id, nome, endereco});
    }
    static void consulta(int id, int numero, int paciente, const QString& data, int clinica)
    {
        exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, "
             "Id_Ultimo_Tipo_Exame, str_ultimo_exame_BERA_selecionado) VALUES (?,?,?,?,?,1,'01')",
             {id, numero, paciente, data, clinica});
    }
    static void lista(int id, int consulta, int exame, int config)
    {
        exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, Id_Exame, "
             "Id_Configuracao_Exame, str_ouvido_visualizado, Id_Criterio_Analise, Id_faixa) VALUES (?,?,1,?,?,'Ambos',1,0)",
             {id, consulta, exame, config});
    }
    static void sinal(int id, int lista, int canal, const QByteArray& amostras)
    {
        exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, "
             "Str_Sinal_Aquisitado, Sng_Offset_Sinal, Str_numero_de_bytes_amostra, "
             "Str_Fundo_Escala_Sinal_Aquisitado, Str_Estimulos_Gerados, Str_Estimulos_Promediados) "
             "VALUES (?,?,?,?,0.5,'2', '1µV', '2000', '2000')",
             {id, lista, canal, amostras});
    }
    // A result as the program stores it: the measures it did not take are 0.
    static void resultado(int sinal, int pico, double latencia)
    {
        exec("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, Pico_analise, Analise, Latencia, "
             "Amplitude_resultante, Amplitude_pico, Latencia_vale, Amplitude_vale) VALUES (?,1,?,1,?,0,0,0,0)",
             {sinal, pico, latencia});
    }
    static QString texto(const QString& sql, const QVariantList& v = {}) { return scalar(sql, v).toString(); }

    int32_t importa(const QStringList& nomes = {})
    {
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_101010");
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(arquivo, pasta);
        EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
        std::vector<exchange::item_paciente> marcados;
        for (const auto& p : a.pacientes)
            if (nomes.isEmpty() || nomes.contains(p.nome))
                marcados.push_back(p);
        return exchange::fun__importar(pasta, a.arquivo_banco, marcados);
    }

    QString arquivo;
};

TEST_F(Pacientes, ExportOfTwoPatientsHoldsNineTablesInOneBareEntry)
{
    EXPECT_EQ(QFileInfo(arquivo).fileName(), "ex_07032012.zip");
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {20, 10}));
    EXPECT_EQ(zip_names(arquivo), QStringList{"EX_QVR_21.MDB"});
    const QString banco = origem + "/EXPORT_143005/EX_QVR_21.MDB";
    EXPECT_EQ(exchange::tipo_do_banco(banco), exchange::tipo_banco::sqlite);
    {
        QSqlDatabase db = open_file(banco, "conferir");
        auto n = [&](const QString& sql) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            return q.next() ? q.value(0).toString() : QString("?");
        };
        EXPECT_EQ(n("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='table' ORDER BY name)"),
                  "Clinica,Configuracao_Exame,Consulta_Historicos,Consulta_Lista_de_exames,Consulta_Resultados_analise,"
                  "Consulta_Sinais_aquisitados,Diagnosticos,consulta,paciente");
        EXPECT_EQ(n("SELECT group_concat(id_paciente) FROM paciente"), "20,10");
        EXPECT_EQ(n("SELECT count(*) FROM consulta"), "3");
        EXPECT_EQ(n("SELECT count(*) FROM Consulta_Lista_de_exames"), "3");
        EXPECT_EQ(n("SELECT count(*) FROM Consulta_Sinais_aquisitados"), "3");
        EXPECT_EQ(n("SELECT count(*) FROM Consulta_Resultados_analise"), "3");
        EXPECT_EQ(n("SELECT count(*) FROM Consulta_Historicos"), "1");
        EXPECT_EQ(n("SELECT count(*) FROM Diagnosticos"), "0");
        EXPECT_EQ(n("SELECT group_concat(Id_Configuracao_Exame) FROM (SELECT * FROM Configuracao_Exame ORDER BY 1)"), "50,51");
        // A requester row per consultation: patient 20's one and patient
        // 10's two consultations name requesters 1, 1 and 2.
        EXPECT_EQ(n("SELECT group_concat(id_clinica) FROM (SELECT * FROM Clinica ORDER BY 1)"), "1,1,2");
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT Str_Sinal_Aquisitado FROM Consulta_Sinais_aquisitados WHERE Id_Sinais_Aquisitados=5000"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toByteArray(), kAmostras1);
        db.close();
    }
    QSqlDatabase::removeDatabase("conferir");
}

// The modes files of patients are given, whatever the umask allows.
unsigned modo(const QString& caminho)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Every file the exchange writes holds patients: the archive (new or
// written over one others could read), its work copy and the copy an
// import extracts (of a 2.1 or a 2.0 archive) are the owner's alone, in
// new folders of the owner's alone. A work folder someone gave another
// mode keeps it: what the job writes there is still the owner's alone.
TEST_F(Pacientes, ExportAndImportFilesAreOwnerOnly)
{
    const mode_t anterior = ::umask(022);
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {10}));
    EXPECT_EQ(modo(arquivo), 0600u);
    EXPECT_EQ(modo(origem + "/EXPORT_143005"), 0700u);
    EXPECT_EQ(modo(origem + "/EXPORT_143005/EX_QVR_21.MDB"), 0600u);
    const QByteArray banco_21 = testsupport::read_file(origem + "/EXPORT_143005/EX_QVR_21.MDB");

    const QString antigo = dir.file("pendrive/ex_01012012.zip");
    ASSERT_TRUE(testsupport::write_file(antigo, "antigo"));
    ASSERT_EQ(::chmod(QFile::encodeName(antigo).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(origem + "/EXPORT_143005").constData(), 0755), 0);
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", antigo, {20}));
    EXPECT_EQ(modo(antigo), 0600u);
    EXPECT_EQ(zip_names(antigo), QStringList{"EX_QVR_21.MDB"});
    EXPECT_EQ(modo(origem + "/EXPORT_143005"), 0755u);
    EXPECT_EQ(modo(origem + "/EXPORT_143005/EX_QVR_21.MDB"), 0600u);

    const QString zip_20 = dir.file("pendrive/ex_20.zip");
    ASSERT_TRUE(write_zip(zip_20, {{"EX_QVR.MDB", banco_21}}));
    const struct {
        QString zip;
        const char* entrada;
    } importacoes[] = {{arquivo, "EX_QVR_21.MDB"}, {zip_20, "EX_QVR.MDB"}};
    for (const auto& c : importacoes) {
        SCOPED_TRACE(c.entrada);
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_101010");
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(c.zip, pasta);
        ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado) << script.message_texts().join('|').toStdString();
        EXPECT_EQ(a.arquivo_banco, c.entrada);
        EXPECT_EQ(modo(pasta), 0700u);
        EXPECT_EQ(modo(QDir(pasta).filePath(c.entrada)), 0600u);
    }
    ::umask(anterior);
}

// An export killed midway (a power cut, a crash: here the process doing
// it, a child of the test, killed at a point of the job) leaves no file
// under the archive's name on the pen drive, and an archive of that name
// already there stays byte for byte; the next export there is whole. The
// kill comes as the archive's writing starts (its database built, nothing
// of the archive written yet) or halfway through it.
TEST_F(Pacientes, AnExportKilledMidwayLeavesNoFileUnderTheArchivesName)
{
    // Samples no archiver can shrink, so that the write takes many steps.
    sinal(5002, 1001, 1, testsupport::bytes_incompressiveis(4 << 20, 2207));
    struct Caso {
        const char* nome;
        bool na_partida;   // at the writing's first step, else halfway through it
        bool havia_copia;  // an earlier archive of that name on the pen drive
    };
    const Caso casos[] = {
        {"as the writing starts", true, false},
        {"halfway through the write", false, false},
        {"halfway, over an earlier archive", false, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = dir.file(QStringLiteral("pen drive %1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString nome = exchange::nome_arquivo_pacientes(QDate(2012, 3, 7));
        const QString destino_zip = QDir(pasta).filePath(nome);
        if (c.havia_copia)
            ASSERT_TRUE(testsupport::write_file(destino_zip, "o arquivo de ontem"));
        ASSERT_TRUE(testsupport::morto_no_meio([&] {
            exchange::exporta_pacientes(origem, "\\EXPORT_143005", destino_zip, {10}, nullptr, [&](double feito) {
                if (c.na_partida || (feito > 0.3 && feito < 1.0))
                    testsupport::morre_agora();
            });
        })) << "the export ended before the kill";
        if (c.havia_copia)
            EXPECT_EQ(testsupport::read_file(destino_zip), QByteArray("o arquivo de ontem"));
        else
            EXPECT_FALSE(QFileInfo::exists(destino_zip));
        // Only the archiver's own work names are left, none the archive's.
        testsupport::restos_alem_do_arquivo(pasta, nome, c.nome);

        ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", destino_zip, {10}));
        EXPECT_EQ(zip_names(destino_zip), QStringList{"EX_QVR_21.MDB"});
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{nome});
        EXPECT_EQ(modo(destino_zip), 0600u);
    }
}

TEST_F(Pacientes, ImportElsewhereGivesNewKeysSameRowsAndByteEqualSamples)
{
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {10, 20}));
    instala(destino);
    clinica(7, "CLÍNICA SUL");
    paciente(1, "Zé", "Rua Z");
    configuracao(1, "Roteiro", "de um roteiro");
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();

    EXPECT_EQ(texto("SELECT group_concat(id_paciente||'='||nome||'/'||Endereco||'/'||Cidade, ';') FROM "
                    "(SELECT * FROM paciente ORDER BY 1)"),
              "1=Zé/Rua Z/Recife;2=Ana Souza/Rua A, 1/Recife;3=Bruno D'Ângelo/Rua B/Recife");
    // Requesters by name: the local one in other letter case, the other added.
    EXPECT_EQ(texto("SELECT group_concat(id_clinica||'='||nome||'/'||endereco, ';') FROM (SELECT * FROM clinica ORDER BY 1)"),
              "7=CLÍNICA SUL/End CLÍNICA SUL;8=Hospital D'Ávila/End Hospital D'Ávila");
    EXPECT_EQ(texto("SELECT group_concat(id_indice_consulta||':'||id_consulta||','||id_paciente||','||data||','||id_clinica, ';') "
                    "FROM (SELECT * FROM consulta ORDER BY 1)"),
              "1:1,2,2012-03-01,7;2:2,2,2012-03-05,8;3:1,3,2012-03-02,7");
    EXPECT_EQ(texto("SELECT group_concat(id_indice_consulta||','||Diagnostico||','||Avaliacao_Final) FROM Consulta_Historicos"),
              "1,diag,aval");
    EXPECT_EQ(texto("SELECT group_concat(Id_indice_lista_exames||':'||Id_indice_consulta||','||Id_Exame||','||"
                    "Id_Configuracao_Exame, ';') FROM (SELECT * FROM Consulta_Lista_de_exames ORDER BY 1)"),
              "1:1,1,2;2:2,1,3;3:3,2,4");
    EXPECT_EQ(texto("SELECT group_concat(Id_Configuracao_Exame||'='||Str_Tipo_Exame||'/'||Str_Frequencia, ';') FROM "
                    "(SELECT * FROM Configuracao_Exame ORDER BY 1)"),
              "1=Roteiro/de um roteiro;2=Tracado/cinquenta;3=Tracado/cinquenta e um;4=Tracado/cinquenta");
    QSqlQuery q = testdb::run("SELECT Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, Str_Sinal_Aquisitado, "
                              "Str_numero_de_bytes_amostra FROM Consulta_Sinais_aquisitados ORDER BY 1");
    QStringList sinais;
    QList<QByteArray> amostras;
    while (q.next()) {
        sinais << QString("%1:%2,%3,%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                             q.value(4).toString());
        amostras << q.value(3).toByteArray();
    }
    EXPECT_EQ(sinais, QStringList({"1:1,1,2", "2:1,2,2", "3:3,1,2"}));
    EXPECT_EQ(amostras, QList<QByteArray>({kAmostras1, kAmostras2, kAmostras2}));
    EXPECT_EQ(texto("SELECT group_concat(Id_Sinais_Aquisitados||','||Pico_analise||','||Latencia, ';') FROM "
                    "(SELECT * FROM Consulta_Resultados_analise ORDER BY Id_Sinais_Aquisitados, Pico_analise)"),
              "1,1,1.5;1,3,5.25;3,5,6.0");
}

TEST_F(Pacientes, MergingIntoANamesakeReplacesOnlyTheSameDayConsultation)
{
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {10}));
    instala(destino);
    paciente(4, "ANA SOUZA", "Endereço antigo");
    consulta(40, 1, 4, "2012-03-01", 0);  // same day as an archive consultation
    consulta(41, 2, 4, "2012-02-01", 0);  // another day
    configuracao(9, "Tracado", "local");
    lista(90, 40, 1, 9);
    sinal(91, 90, 1, "xx");
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              "O paciente [Ana Souza] já existe.\rIncluir as novas consultas e substituir as consultas que já existem "
              "pelas que serão importadas ?");
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbDefaultButton2);
    EXPECT_EQ(count("paciente"), 1);
    EXPECT_EQ(texto("SELECT nome||'/'||Endereco FROM paciente"), "Ana Souza/Rua A, 1");
    EXPECT_EQ(texto("SELECT group_concat(id_indice_consulta||':'||id_consulta||','||data, ';') FROM "
                    "(SELECT * FROM consulta ORDER BY 1)"),
              "41:2,2012-02-01;42:3,2012-03-01;43:4,2012-03-05");
    EXPECT_EQ(count("Configuracao_Exame", "Str_Frequencia='local'"), 0);
    EXPECT_EQ(count("Consulta_Sinais_aquisitados", "Id_Sinais_Aquisitados=91"), 0);
}

TEST_F(Pacientes, NoAtTheSecondOfThreeKeepsTheFirstAndEndsTheRun)
{
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {10, 20, 30}));
    instala(destino);
    paciente(1, "bruno d'ângelo", "x");
    script.answer_msgbox(platform::vbNo);
    EXPECT_EQ(importa(), exchange::kImportacaoInterrompida);
    EXPECT_EQ(texto("SELECT group_concat(nome, ';') FROM (SELECT * FROM paciente ORDER BY 1)"), "bruno d'ângelo;Ana Souza");
    EXPECT_EQ(count("consulta"), 2);
}

TEST_F(Pacientes, AFaultInTheSecondOfThreePatientsLeavesTheDatabaseAsItWas)
{
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {10, 20, 30}));
    instala(destino);
    paciente(1, "Bruno D'Ângelo", "x");
    consulta(5, 1, 1, "2012-03-02", 0);  // the merge replaces it: the deletion fails
    exec("CREATE TEMP TRIGGER falha BEFORE DELETE ON consulta BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
    const QString antes = dump_main();
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(), exchange::kImportacaoFalhou);
    exec("DROP TRIGGER falha");
    EXPECT_EQ(dump_main(), antes);
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 2);  // the merge question, then one failure message
    EXPECT_TRUE(textos[1].contains("falha injetada")) << textos[1].toStdString();
    EXPECT_FALSE(database::auxiliary_connection_open());
}

TEST_F(Pacientes, SamplesAnOldArchiveKeptAsTextArriveAsTheirBytes)
{
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", arquivo, {20}));
    // The archive database as an older installation wrote it: samples as
    // 8-bit text, no sample-size column.
    const QString banco = origem + "/EXPORT_143005/EX_QVR_21.MDB";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "antigo");
        db.setDatabaseName(banco);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("DROP TABLE Consulta_Sinais_aquisitados"));
        // Before the sample-size column: the samples a text column.
        ASSERT_TRUE(q.exec("CREATE TABLE Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados INTEGER, "
                           "Id_indice_lista_exames INTEGER, Id_Canal INTEGER, Str_Sinal_Aquisitado TEXT, "
                           "Str_Estimulos_Gerados TEXT, Str_Estimulos_Promediados TEXT, Sng_Offset_Sinal REAL, "
                           "Str_Fundo_Escala_Sinal_Aquisitado TEXT, Str_Fundo_Escala_Visualizacao_Aquisicao TEXT)"));
        q.prepare("INSERT INTO Consulta_Sinais_aquisitados VALUES (6000, 2000, 1, ?, '2000', '2000', 0.5, '1µV', "
                  "'1µV')");
        q.addBindValue(QString::fromUtf8("\u0010 \u0081\u00ff\u0153A"));
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("antigo");
    QFile::remove(arquivo);
    ASSERT_TRUE(exchange::grava_arquivo(arquivo, banco));
    instala(destino);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    QSqlQuery q = testdb::run("SELECT Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra FROM Consulta_Sinais_aquisitados");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toByteArray(), QByteArray("\x10\x20\x81\xff\x9c\x41", 6));
    EXPECT_EQ(q.value(1).toString(), "2");
}

TEST_F(Pacientes, BadPatientArchivesAreRefusedWithTheirMessage)
{
    instala(destino);
    const QString antes = dump_main();
    struct caso {
        const char* nome;
        QList<QPair<QByteArray, QByteArray>> entradas;
        QString mensagem;  // "%1": the path in upper case
    } casos[] = {
        {"duas", {{"EX_QVR_21.MDB", "a"}, {"B.MDB", "b"}}, "%1" + platform::LoadResString(1134)},
        {"outro_nome", {{"EX_ROTEIRO_QVR_21.MDB", "a"}}, "Este não é um arquivo de Exportação."},
        // Archives of 2.0 and 1.0 are read now: unreadable databases make bad archives.
        {"versao_20_ilegivel", {{"EX_QVR.MDB", "a"}}, "%1" + platform::LoadResString(1134)},
        {"versao_10_lista_sem_banco", {{"PEEXLISPAC.MDB", "a"}, {"PEP00007.MDB", "b"}, {"PEC00007A.MDB", "c"}},
         "%1" + platform::LoadResString(1134)},
        {"texto", {{"EX_QVR_21.MDB", "não é banco"}}, "%1" + platform::LoadResString(1134)},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString z = dir.file(QString("%1.zip").arg(c.nome));
        ASSERT_TRUE(write_zip(z, c.entradas));
        script.clear();
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000001");
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(z, pasta);
        EXPECT_NE(a.situacao, exchange::arquivo_pacientes::listado);
        QString esperado = c.mensagem;
        if (esperado.contains("%1"))
            esperado = esperado.arg(QDir::toNativeSeparators(z).toUpper());
        EXPECT_EQ(script.message_texts(), QStringList{esperado});
        EXPECT_TRUE(files_below(pasta).isEmpty());
    }
    EXPECT_EQ(dump_main(), antes);
}

// An archive's database is a file from outside: tables are read, nothing of
// its own runs. A `paciente` that is a view (a recursive query that never
// ends, or a plain one) or a virtual table however its creation is spelt,
// a name computed by a generated column (a few megabytes a row here; an
// attacker's file asks for a hundred), an index or a default computed by a
// function, or a schema with a trigger: each is refused with the reason
// naming it before any row is read. (A CHECK never runs in a file opened
// read-only; the restore, whose copy becomes the database, refuses it.)
TEST_F(Pacientes, AnArchiveWhosePatientsAreAViewOrThatHoldsATriggerIsRefused)
{
    instala(destino);
    const QString antes = dump_main();
    const QString banco_instalado = QDir(destino).filePath("QUORVEL.MDB");
    const QString soma_antes = testsupport::sha256_file(banco_instalado, "archive refused, before");
    struct caso {
        QString nome;
        QString sql;        // statements, one a line
        QString reescrita;  // the stored text `objeto` is given afterwards ("" none)
        database::ForeignObject tipo;
        QString objeto;
    };
    const QString gerada = QStringLiteral("printf('%.*c', 4000000, 'x')");
    std::vector<caso> casos = {
        {"recursive view",
         "CREATE VIEW paciente AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
         "SELECT i AS id_paciente, 'P' || i AS nome FROM n",
         "", database::ForeignObject::View, "paciente"},
        {"plain view", "CREATE VIEW paciente AS SELECT 1 AS id_paciente, 'Visto' AS nome", "",
         database::ForeignObject::View, "paciente"},
        {"trigger",
         "CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)\nINSERT INTO paciente VALUES (1, 'Ana')\n"
         "CREATE TRIGGER t AFTER INSERT ON paciente BEGIN SELECT 1; END",
         "", database::ForeignObject::Trigger, "t"},
        {"generated name",
         "CREATE TABLE paciente (id_paciente INTEGER, nome TEXT GENERATED ALWAYS AS (" + gerada + ") VIRTUAL)\n"
         "INSERT INTO paciente (id_paciente) VALUES (1)\nINSERT INTO paciente (id_paciente) VALUES (2)",
         "", database::ForeignObject::GeneratedColumn, "paciente.nome"},
        {"unknown module",
         "CREATE VIRTUAL TABLE paciente USING fts5(id_paciente, nome)",
         "CREATE\nVIRTUAL TABLE paciente USING modulo_desconhecido(id_paciente, nome)",
         database::ForeignObject::VirtualTable, "paciente"},
        {"index on an expression",
         "CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)\nINSERT INTO paciente VALUES (1, 'Ana')\n"
         "CREATE INDEX ix_nome ON paciente (" + QString(gerada).replace("'x'", "nome") + ")",
         "", database::ForeignObject::ComputedIndex, "ix_nome"},
        {"computed default", "CREATE TABLE paciente (id_paciente INTEGER, nome TEXT DEFAULT (" + gerada + "))\n"
                             "INSERT INTO paciente VALUES (1, 'Ana')",
         "", database::ForeignObject::TableRule, "paciente"},
    };
    // A virtual patient table whose creation is spelt so that a pattern on
    // the text misses it; SQLite builds it all the same.
    for (const char* criacao : testdb::kCriacoesVirtuaisDisfarcadas)
        casos.push_back({QStringLiteral("virtual table spelt ") +
                             QString::fromLatin1(criacao).replace('\t', "\\t").replace('\n', "\\n"),
                         "CREATE VIRTUAL TABLE paciente USING fts5(id_paciente, nome)\n"
                         "INSERT INTO paciente VALUES (1, 'Ana')",
                         QString::fromLatin1(criacao) + " TABLE paciente USING fts5(id_paciente, nome)",
                         database::ForeignObject::VirtualTable, "paciente"});
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        const QString montagem = dir.file(QString("visao_%1/EX_QVR_21.MDB").arg(++n));
        QDir().mkpath(QFileInfo(montagem).path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("monta_visao"));
            db.setDatabaseName(montagem);
            ASSERT_TRUE(db.open());
            for (const QString& sql : c.sql.split('\n'))
                ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
            if (!c.reescrita.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(testdb::reescreve_esquema(db, c.objeto, c.reescrita));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("monta_visao"));
        const QString z = dir.file(QString("visao_%1.zip").arg(n));
        ASSERT_TRUE(write_zip(z, {{"EX_QVR_21.MDB", testsupport::read_file(montagem)}}));

        script.clear();
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000002");
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(z, pasta);
        EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::problema);
        EXPECT_TRUE(a.pacientes.empty());
        // The refusal names the archive chosen, not its work copy, which
        // goes with the work folder.
        EXPECT_EQ(script.message_texts(),
                  QStringList({QDir::toNativeSeparators(z) + "\n" +
                                   database::foreign_schema_text(c.tipo, c.objeto),
                               QDir::toNativeSeparators(z).toUpper() + platform::LoadResString(1134)}));
        EXPECT_TRUE(files_below(pasta).isEmpty());
        EXPECT_FALSE(database::auxiliary_connection_open());
    }
    EXPECT_EQ(dump_main(), antes);
    EXPECT_EQ(testsupport::sha256_file(banco_instalado, "archive refused, after"), soma_antes);
}

} // namespace
