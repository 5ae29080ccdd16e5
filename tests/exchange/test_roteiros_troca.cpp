// The protocol archive: what an export writes, what an import makes of it,
// the configuration copy by position, and the archives that are refused.
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/roteiros_troca.h"
#include "protocols/roteiros_comandos.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace extest;

namespace {

// Tail of the question the import asks about a namesake. The tests put "O Roteiro [" and the
// protocol's name in front of it and compare the whole prompt, so the closing bracket, the
// carriage return and the space before the question mark all count.
const QString kPergunta = QStringLiteral(
    "] já existe.\rDeseja incluir novos exames, substituindo aqueles que já existem por exames contidos no arquivo "
    "importado ?");

// Each test starts on the source installation, filled in SetUp. A test that imports exports first
// and then calls instala(destino), so local rows added after that call belong to the receiving
// side.
class Roteiros : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        // Two exams of one protocol share configuration 5; protocol 3's
        // exam uses it too; protocol 2 has no exams.
        configuracao(5, "Roteiro", "conf cinco");
        configuracao(9, "Roteiro", "conf nove");
        roteiro(1, "Adulto D'Ângelo", 1);
        // The arguments follow the columns of roteiros_dados: row key, protocol, exam,
        // configuration, channel, number of times. The next exam, for instance, is exported as
        // "2,1,2,5,2,3".
        exame(1, 1, 1, 5, 1, "1");
        exame(2, 1, 2, 5, 2, "3");
        roteiro(2, "Sem exames", 2);
        roteiro(3, "bebê", 1);
        exame(3, 3, 1, 5, 3, "2");
        exame(4, 3, 2, 9, 1, "1");
        // The folder and the names above carry spaces, accents and apostrophes on purpose: an
        // unescaped quote in an SQL text or a badly converted path would fail in nearly every test
        // here.
        arquivo = dir.file("saída d'arquivo/ex_roteiro_070312.zip");
        QDir().mkpath(QFileInfo(arquivo).path());
    }

    // Exports, then opens the archive database read-only.
    QSqlDatabase exporta(const std::vector<int32_t>& ids)
    {
        EXPECT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, ids));
        const QString extraido = dir.file("conferir");
        QDir().mkpath(extraido);
        // Clears a database left by an earlier call, so that the one opened below can only come
        // from the archive just written.
        QFile::remove(extraido + "/EX_ROTEIRO_QVR_21.MDB");
        platform::ZipExtractor z;
        z.ZIPFile = arquivo;
        z.Destination = extraido;
        EXPECT_TRUE(z.extrair());
        return open_file(extraido + "/EX_ROTEIRO_QVR_21.MDB", "conferir");
    }
    // Flattens a result into one comparable text: commas between columns, semicolons between rows.
    // Two rows of two columns read "1,a;2,b". NULL and empty text look the same here, and without
    // an ORDER BY the text depends on the order SQLite returns the rows.
    static QString linhas(const QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(',');
        }
        return r.join(';');
    }
    void TearDown() override
    {
        // Qt warns when a connection is removed while a handle to it is still alive. By now the
        // test body has ended and its local QSqlDatabase is gone. Tests that never called exporta
        // have no such connection, and then this does nothing.
        QSqlDatabase::removeDatabase("conferir");
        ExchangeDb::TearDown();
    }

    // Opens the archive into the destination's work folder and imports
    // the listed protocols named in `nomes` (all when empty).
    int32_t importa(QStringList nomes = {})
    {
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_ROT_121212");
        const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
        EXPECT_EQ(a.situacao, exchange::arquivo_roteiros::listado);
        std::vector<exchange::item_roteiro> marcados;
        // Walks the archive's own list, so the protocols are imported in list order whatever the
        // order of `nomes`.
        for (const auto& r : a.roteiros)
            if (nomes.isEmpty() || nomes.contains(r.nome))
                marcados.push_back(r);
        // Passes the program's real deletion for replaced protocols. The rollback test calls the
        // import itself, because it needs a deletion that reports failure.
        return exchange::fun__importar_roteiro(pasta, a.arquivo_banco, marcados, roteiros::fun__excluir_roteiro);
    }

    QString arquivo;
};

TEST_F(Roteiros, ArchiveHoldsOneBareSqliteEntryWithTheCheckedProtocolsAndTheirKeys)
{
    QSqlDatabase db = exporta({1});
    EXPECT_EQ(zip_names(arquivo), QStringList{"EX_ROTEIRO_QVR_21.MDB"});
    // sqlite_master also lists indexes, so exactly three names means three tables and nothing
    // beside them. Capitals sort before small letters in SQLite's default order, which puts
    // Configuracao_Exame first.
    EXPECT_EQ(linhas(db, "SELECT name FROM sqlite_master ORDER BY name"), "Configuracao_Exame;roteiros;roteiros_dados");
    EXPECT_EQ(linhas(db, "SELECT * FROM roteiros"), "1,Adulto D'Ângelo,1");
    EXPECT_EQ(linhas(db, "SELECT * FROM roteiros_dados ORDER BY 1"), "1,1,1,5,1,1;2,1,2,5,2,3");
    // Protocol 1 uses only configuration 5, so configuration 9 of the source must stay out of the
    // archive.
    EXPECT_EQ(linhas(db, "SELECT Id_Configuracao_Exame, Str_Frequencia FROM Configuracao_Exame"), "5,conf cinco");
    // Same columns in the installed order, no keys or indexes.
    QSqlQuery cols(database::cnt_banco());
    // LIMIT 0 fetches no row but still gives the column names and their order, which is all the
    // comparison needs.
    cols.exec("SELECT * FROM Configuracao_Exame LIMIT 0");
    EXPECT_EQ(db.record("Configuracao_Exame").count(), cols.record().count());
    for (int i = 0; i < cols.record().count(); ++i)
        EXPECT_EQ(db.record("Configuracao_Exame").fieldName(i), cols.record().fieldName(i));
    EXPECT_EQ(linhas(db, "SELECT count(*) FROM sqlite_master WHERE type='index' OR sql LIKE '%PRIMARY KEY%'"), "0");
    db.close();
}

TEST_F(Roteiros, SharedConfigurationIsStoredOnceAndAProtocolWithoutExamsAlone)
{
    // The keys are given in descending order so that the rowid check below can tell the order of
    // the request from the order of the keys.
    QSqlDatabase db = exporta({3, 2, 1});
    EXPECT_EQ(linhas(db, "SELECT id_roteiro FROM roteiros ORDER BY rowid"), "3;2;1");
    // Two exams of protocol 3, none of protocol 2 and two of protocol 1.
    EXPECT_EQ(linhas(db, "SELECT count(*) FROM roteiros_dados"), "4");
    // Three of the four exams point to configuration 5. Writing one configuration per exam would
    // give "5;5;5;9".
    EXPECT_EQ(linhas(db, "SELECT Id_Configuracao_Exame FROM Configuracao_Exame ORDER BY 1"), "5;9");
    db.close();
}

TEST_F(Roteiros, AFailedExportLeavesAnEarlierFileAtThePathUntouched)
{
    ASSERT_TRUE(testsupport::write_file(arquivo, "arquivo anterior"));
    // A file where the work folder should be: the folder cannot be made.
    ASSERT_TRUE(testsupport::write_file(origem + "/EXPORT_ROT_101010", "x"));
    QString erro;
    EXPECT_FALSE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {1}, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(testsupport::read_file(arquivo), QByteArray("arquivo anterior"));
}

TEST_F(Roteiros, ExportReusesAndEmptiesAWorkFolderOfTheSameSecond)
{
    // The folder name is fixed in these tests, so this leftover stands for an earlier export of
    // the same second. It must be gone afterwards, or it would lie beside the new database.
    ASSERT_TRUE(testsupport::write_file(origem + "/EXPORT_ROT_101010/resto.txt", "velho"));
    QSqlDatabase db = exporta({1});
    EXPECT_EQ(files_below(origem + "/EXPORT_ROT_101010"), QStringList{"EX_ROTEIRO_QVR_21.MDB"});
    db.close();
    EXPECT_TRUE(exchange::limpa_pasta_trabalho(origem, "\\EXPORT_ROT_101010", true));
    EXPECT_FALSE(QDir(origem + "/EXPORT_ROT_101010").exists());
}

TEST_F(Roteiros, ImportGivesNewKeysAndANewRoteiroConfigurationPerExam)
{
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {1, 2, 3}));
    instala(destino);
    // The existing keys, 1 here and 7 for the protocol below, fix where the new ones start:
    // configurations at 2, protocols at 8.
    configuracao(1, "Tracado", "de um traçado");
    roteiro(7, "Já aqui", 4);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    // By name: "Adulto D'Ângelo", "bebê", "Sem exames" get 8, 9, 10.
    EXPECT_EQ(scalar("SELECT group_concat(id_roteiro||'='||Nome||'/'||id_tipo_exame, ';') FROM "
                     "(SELECT * FROM roteiros ORDER BY id_roteiro)").toString(),
              "7=Já aqui/4;8=Adulto D'Ângelo/1;9=bebê/1;10=Sem exames/2");
    // roteiros_dados was empty, so its keys start at 1. Archive exam 3 belonged to protocol 3,
    // with configuration 5, channel 3 and 2 times; it becomes "3:9,1,4,3,2", since "bebê" is now
    // protocol 9 and this is the third configuration created.
    EXPECT_EQ(scalar("SELECT group_concat(id_roteiro_dados||':'||id_roteiro||','||id_exame||','||"
                     "Id_Configuracao_Exame||','||id_canal||','||Numero_de_vezes, ';') FROM "
                     "(SELECT * FROM roteiros_dados ORDER BY 1)").toString(),
              "1:8,1,2,1,1;2:8,2,3,2,3;3:9,1,4,3,2;4:9,2,5,1,1");
    // The archive holds two configurations, yet four are created. Number 5 is copied once for each
    // of its three exams, as 2, 3 and 4, and number 9 becomes 5. No two imported exams share a
    // row, and the trace's configuration 1 is left alone.
    EXPECT_EQ(scalar("SELECT group_concat(Id_Configuracao_Exame||'='||Str_Tipo_Exame||'/'||Str_Frequencia||'/'||"
                     "Str_Tipo_de_Fone, ';') FROM (SELECT * FROM Configuracao_Exame ORDER BY 1)").toString(),
              "1=Tracado/de um traçado/ER-3A;2=Roteiro/conf cinco/ER-3A;3=Roteiro/conf cinco/ER-3A;"
              "4=Roteiro/conf cinco/ER-3A;5=Roteiro/conf nove/ER-3A");
}

TEST_F(Roteiros, ImportReadsTheArchiveDatabaseWithoutChangingIt)
{
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {1}));
    instala(destino);
    const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_ROT_121212");
    const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
    ASSERT_EQ(a.situacao, exchange::arquivo_roteiros::listado);
    // Read after the archive was opened and listed, so the comparison covers the import alone.
    const QByteArray antes = testsupport::read_file(pasta + "/" + a.arquivo_banco);
    EXPECT_EQ(exchange::fun__importar_roteiro(pasta, a.arquivo_banco, a.roteiros, roteiros::fun__excluir_roteiro),
              exchange::kImportacaoConcluida);
    EXPECT_EQ(testsupport::read_file(pasta + "/" + a.arquivo_banco), antes);
    // The auxiliary connection refuses writes while open.
    gsub__conecta_bd_auxiliar(pasta, a.arquivo_banco);
    ASSERT_TRUE(database::auxiliary_connection_open());
    QSqlQuery q(database::cnt_importa());
    EXPECT_FALSE(q.exec("DELETE FROM roteiros"));
}

TEST_F(Roteiros, NamesakeInOtherLetterCaseIsAskedAboutAndYesReplacesIt)
{
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {3}));
    instala(destino);
    configuracao(1, "Roteiro", "local");
    configuracao(2, "Roteiro", "local 2");
    roteiro(1, "Bebê", 5);
    exame(1, 1, 1, 1, 1, "1");
    // Exam 7 does not exist in the archive. If the import merged the exams instead of replacing
    // the protocol, it would survive and the list below would not be "1,2".
    exame(2, 1, 7, 2, 1, "1");
    roteiro(2, "Fica", 1);
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(importa(), exchange::kImportacaoConcluida);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, "O Roteiro [bebê" + kPergunta);
    // The second button, No, is the default, so pressing Enter alone does not replace the local
    // protocol.
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbDefaultButton2);
    // The replacement gets a new key, 3, and does not take over key 1 of the deleted "Bebê"; it
    // also brings the archive's spelling of the name.
    EXPECT_EQ(scalar("SELECT group_concat(id_roteiro||'='||Nome, ';') FROM roteiros").toString(), "2=Fica;3=bebê");
    EXPECT_EQ(scalar("SELECT group_concat(id_exame, ',') FROM roteiros_dados WHERE id_roteiro=3").toString(), "1,2");
    EXPECT_EQ(count("roteiros_dados"), 2);
    // Both local configurations belonged to the replaced protocol's exams and must go with them,
    // or they would stay behind with no exam pointing to them.
    EXPECT_EQ(count("Configuracao_Exame", "Str_Frequencia LIKE 'local%'"), 0);
}

TEST_F(Roteiros, NoAtTheSecondOfThreeKeepsTheFirstAndEndsTheRun)
{
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {1, 2, 3}));
    instala(destino);
    // Differs from "bebê" in the accented letter too. SQLite's built-in case folding covers ASCII
    // only and would not match Ê with ê.
    roteiro(1, "BEBÊ", 2);
    script.answer_msgbox(platform::vbNo);
    // List order by name: "Adulto D'Ângelo", "bebê", "Sem exames".
    EXPECT_EQ(importa(), exchange::kImportacaoInterrompida);
    EXPECT_EQ(script.message_texts(), QStringList{"O Roteiro [bebê" + kPergunta});
    // "Adulto D'Ângelo" was imported before the question and is kept. "Sem exames" has no namesake
    // here, but it comes after the No and is never reached.
    EXPECT_EQ(scalar("SELECT group_concat(id_roteiro||'='||Nome, ';') FROM roteiros").toString(),
              "1=BEBÊ;2=Adulto D'Ângelo");
    EXPECT_EQ(count("roteiros_dados"), 2);
    EXPECT_EQ(count("Configuracao_Exame"), 2);
}

TEST_F(Roteiros, AFailureInTheRunRollsEverythingBack)
{
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {1, 2, 3}));
    instala(destino);
    // The namesake is the last of the three in list order, so the failure comes when "Adulto
    // D'Ângelo" and "bebê" have already had their turn and there is work to undo.
    roteiro(1, "Sem exames", 2);
    configuracao(1, "Roteiro", "local");
    exame(1, 1, 1, 1, 1, "1");
    const QString antes = dump_main();
    script.answer_msgbox(platform::vbYes);
    // The replaced protocol cannot be deleted (its error box already shown).
    const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_ROT_121212");
    const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
    int chamadas = 0;
    // The callback really deletes the protocol and only then reports failure. The rollback must
    // therefore bring back the deleted rows as well as remove the imported ones.
    EXPECT_EQ(exchange::fun__importar_roteiro(pasta, a.arquivo_banco, a.roteiros,
                                              [&](int32_t id) {
                                                  ++chamadas;
                                                  roteiros::fun__excluir_roteiro(id);
                                                  return false;
                                              }),
              exchange::kImportacaoFalhou);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(dump_main(), antes);
    EXPECT_FALSE(database::auxiliary_connection_open());
}

// An exam whose configuration the archive lacks (a damaged archive: every
// export writes it) refuses the archive, named by the key, and never
// becomes an exam of configuration 0 that no consultation could open.
TEST_F(Roteiros, AnExamWhoseConfigurationTheArchiveLacksRefusesTheArchive)
{
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_101010", arquivo, {1, 3}));
    const QString extraido = dir.file("danificar");
    QDir().mkpath(extraido);
    platform::ZipExtractor z;
    z.ZIPFile = arquivo;
    z.Destination = extraido;
    ASSERT_TRUE(z.extrair());
    const QString banco = extraido + "/EX_ROTEIRO_QVR_21.MDB";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "danificar");
        db.setDatabaseName(banco);
        ASSERT_TRUE(db.open());
        // Only exam 4, the second one of protocol 3, uses configuration 9. Protocol 1 is intact in
        // the archive, and the unchanged dump below shows that it is not kept on its own either.
        ASSERT_TRUE(QSqlQuery(db).exec("DELETE FROM Configuracao_Exame WHERE Id_Configuracao_Exame=9"));
        db.close();
    }
    // The inner block has already destroyed the handle, as Qt requires before a connection is
    // removed. The file is closed too, so the bytes read below are the complete database.
    QSqlDatabase::removeDatabase("danificar");
    ASSERT_TRUE(write_zip(arquivo, {{"EX_ROTEIRO_QVR_21.MDB", testsupport::read_file(banco)}}));
    instala(destino);
    const QString antes = dump_main();
    EXPECT_EQ(importa(), exchange::kImportacaoFalhou);
    ASSERT_EQ(script.message_texts().size(), 1) << script.message_texts().join("\n|").toStdString();
    EXPECT_TRUE(script.message_texts()[0].contains("Id_Configuracao_Exame=9")) << script.message_texts()[0].toStdString();
    EXPECT_EQ(dump_main(), antes);
    EXPECT_EQ(count("roteiros_dados", "Id_Configuracao_Exame=0"), 0);
}

TEST_F(Roteiros, AnArchiveWithShortExamRowsFailsWithOneBoxAndChangesNothing)
{
    // A 2.1 archive whose roteiros_dados lacks columns of the local table.
    const QString banco = dir.file("curto.mdb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "curto");
        db.setDatabaseName(banco);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE roteiros (id_roteiro INTEGER, Nome TEXT, id_tipo_exame INTEGER)"));
        ASSERT_TRUE(q.exec("CREATE TABLE roteiros_dados (id_roteiro_dados INTEGER, id_roteiro INTEGER, id_exame INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO roteiros VALUES (4, 'Primeiro', 1), (5, 'Segundo', 1)"));
        // The only exam belongs to "Segundo". "Primeiro" has none and could come in by itself, so
        // the unchanged dump shows that the run is undone as a whole.
        ASSERT_TRUE(q.exec("INSERT INTO roteiros_dados VALUES (1, 5, 1)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("curto");
    ASSERT_TRUE(write_zip(arquivo, {{"EX_ROTEIRO_QVR_21.MDB", testsupport::read_file(banco)}}));
    instala(destino);
    const QString antes = dump_main();
    const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_ROT_121212");
    const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
    // Opening lists both protocols in spite of the missing columns; the fault shows only when the
    // import runs.
    ASSERT_EQ(a.roteiros.size(), 2u);
    EXPECT_EQ(exchange::fun__importar_roteiro(pasta, a.arquivo_banco, a.roteiros, roteiros::fun__excluir_roteiro),
              exchange::kImportacaoFalhou);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains("sub__processa_importacao_roteiro_2_1"))
        << script.message_texts()[0].toStdString();
    EXPECT_EQ(dump_main(), antes);
}

TEST_F(Roteiros, ListItemKeysCarryKeysAboveFiveDigitsWhole)
{
    // A key is the letter and the number padded with zeros to at least five digits: 12 gives
    // "M00012". Five is a minimum, so 123456 keeps its six digits, and id_da_chave must read all
    // of them back.
    struct caso {
        QChar letra;
        int32_t id;
        const char* chave;
    } casos[] = {{'M', 12, "M00012"}, {'P', 99999, "P99999"}, {'P', 123456, "P123456"}, {'M', 1, "M00001"}};
    for (const caso& c : casos) {
        EXPECT_EQ(exchange::chave_item(c.letra, c.id), QString(c.chave));
        EXPECT_EQ(exchange::id_da_chave(c.chave), c.id);
    }
    // Protocol and exams are renumbered together. Changing only roteiros would leave the two exams
    // under key 3, and the export would find none for 123456.
    exec("UPDATE roteiros SET id_roteiro=123456 WHERE id_roteiro=3");
    exec("UPDATE roteiros_dados SET id_roteiro=123456 WHERE id_roteiro=3");
    QSqlDatabase db = exporta({123456});
    EXPECT_EQ(linhas(db, "SELECT id_roteiro, Nome FROM roteiros"), "123456,bebê");
    EXPECT_EQ(linhas(db, "SELECT count(*) FROM roteiros_dados"), "2");
    db.close();
}

TEST(NomesTroca, WorkFolderAndDefaultFileNames)
{
    // Hour, minute and second take two digits each, so 14:25:07 gives 142507 and midnight gives
    // six zeros. Two runs within one second get the same folder.
    EXPECT_EQ(exchange::nome_pasta_trabalho("\\EXPORT_ROT_", QTime(14, 25, 7)), "\\EXPORT_ROT_142507");
    EXPECT_EQ(exchange::nome_pasta_trabalho("\\IMPORT_", QTime(0, 0, 0)), "\\IMPORT_000000");
    // The date is written day, month, two-digit year: 5 January 2013 gives 050113. The second case
    // has day 31, which could not be a month, so swapped fields would show.
    EXPECT_EQ(exchange::nome_arquivo_padrao("ex_roteiro_", QDate(2013, 1, 5)), "ex_roteiro_050113.zip");
    EXPECT_EQ(exchange::nome_arquivo_padrao("ex_roteiro_", QDate(1999, 12, 31)), "ex_roteiro_311299.zip");
    EXPECT_EQ(exchange::texto_data_entrada(QDateTime(QDate(2011, 3, 21), QTime(14, 5))), "21/03/2011 - 14:05");
}

} // namespace
