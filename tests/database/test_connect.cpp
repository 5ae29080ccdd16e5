// Connecting: the missing-database path, files that are not our
// database, the auxiliary connection and the first start.
#include "db_fixture.h"
#include "common/limites_processo.h"

#include "platform/app_info.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>

using namespace dbtest;
using database::ConnectResult;

namespace {

// Compared as a whole with the text shown, so the two blanks after the first sentence matter.
const QString kMissing = QString::fromUtf8(
    "Não é possivel localizar o arquivo de banco de dados.  Selecione agora o caminho desejado.");

// Does not derive from DbTest, because connecting is the thing tested here: each test prepares its
// own folders and connects by itself.
class ConnectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test may stop early with the auxiliary connection open or never open it, so it is
        // closed conditionally.
        if (database::auxiliary_connection_open())
            gsub__desconecta_bd_auxiliar();
        gsub__desconecta_bd();
    }
    // Makes a folder inside the temporary one and, on request, puts an installed database in it.
    // Without one, the folder exists but holds no database, which is the state that brings up the
    // folder question.
    QString make_folder(const QString& name, bool with_database)
    {
        const QString f = dir_.file(name);
        QDir().mkpath(f);
        if (with_database) {
            EXPECT_TRUE(database::create_installed_database(database::database_file(f)));
        }
        return f;
    }
    testsupport::TempDir dir_;
};

// The stored folder has no database, which leads to a box and a folder question; the first answer
// has none either, so both come again. The second answer holds one and ends the loop.
TEST_F(ConnectTest, AMissingDatabaseAsksForAFolderUntilOneHoldsIt)
{
    const QString stored = make_folder(QStringLiteral("antiga"), false);
    const QString empty = make_folder(QStringLiteral("vazia"), false);
    const QString good = make_folder(QStringLiteral("dados"), true);
    platform::PromptScript script;
    // The answers are used in this order. The trailing slash on the second must not survive into
    // the folder handed back, which is compared with the plain path below.
    script.answer_file(empty).answer_file(good + QStringLiteral("/"));
    const ConnectResult r = gsub__conecta_bd(stored);
    EXPECT_EQ(r.status, ConnectResult::Connected);
    // Tells the caller that the folder differs from the one it passed in.
    EXPECT_TRUE(r.folder_changed);
    EXPECT_EQ(r.data_folder, good);
    EXPECT_TRUE(database::main_connection_open());
    EXPECT_EQ(database::connected_data_folder(), good);
    EXPECT_EQ(script.message_texts(), (QStringList{kMissing, kMissing}));
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    int folder_dialogs = 0;
    // The comparison counts as 1 or 0, so the sum is the number of folder dialogs.
    for (const auto& a : script.asked())
        folder_dialogs += a.kind == platform::PromptRecord::Folder;
    EXPECT_EQ(folder_dialogs, 2);
    EXPECT_FALSE(QFile::exists(database::database_file(stored)));  // nothing created where it was missing
}

// An empty path is treated like a folder without a database: one box, one question, then the
// connection.
TEST_F(ConnectTest, NoFolderAtAllAsksForOne)
{
    const QString good = make_folder(QStringLiteral("dados"), true);
    platform::PromptScript script;
    script.answer_file(good);
    const ConnectResult r = gsub__conecta_bd(QString());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.data_folder, good);
    EXPECT_EQ(script.message_texts(), QStringList{kMissing});
}

TEST_F(ConnectTest, CancellingTheFolderChoiceIsHandedToTheCaller)
{
    const QString stored = make_folder(QStringLiteral("antiga"), false);
    platform::PromptScript script;
    // An empty answer stands for a cancelled dialog. It ends the question loop with a status of
    // its own, and no connection or file is made.
    script.answer_file(QString());
    const ConnectResult r = gsub__conecta_bd(stored);
    EXPECT_EQ(r.status, ConnectResult::FolderDialogCancelled);
    EXPECT_FALSE(database::main_connection_open());
    EXPECT_FALSE(QFile::exists(database::database_file(stored)));
}

// An old Jet file gets a message of its own, while other foreign content is reported as damaged.
// In all four cases no folder is asked for, the connection stays closed and the bytes on disk
// remain as they were.
TEST_F(ConnectTest, FilesThatAreNotOurDatabaseAreReportedAndNeverTouched)
{
    QByteArray jet(2048, '\0');
    // The length 19 is given because the header contains zero bytes, which would otherwise end the
    // text. Replacing 19 bytes by 19 keeps the size at 2048.
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    // The 16-byte SQLite header is right and the 4080 bytes after it are not, 4096 in all. A check
    // of the header alone would accept this file.
    QByteArray sqlite_damaged = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff');
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"jet", jet, "instalação antiga"},
        {"texto", QByteArray("isto não é um banco de dados\n"), "danificado"},
        {"vazio", QByteArray(), "danificado"},
        {"danificado", sqlite_damaged, "danificado"},
    };
    for (const auto& c : cases) {
        const QString f = make_folder(QString::fromLatin1(c.name), false);
        ASSERT_TRUE(testsupport::write_file(database::database_file(f), c.bytes));
        platform::PromptScript script;
        // The empty file is a special case: SQLite opens a file of length zero as a new, empty
        // database, so a successful open does not prove that the data is there.
        const ConnectResult r = gsub__conecta_bd(f);
        EXPECT_EQ(r.status, ConnectResult::NotADatabase) << c.name;
        EXPECT_FALSE(database::main_connection_open()) << c.name;
        ASSERT_EQ(script.message_texts().size(), 1) << c.name;
        EXPECT_TRUE(script.message_texts()[0].contains(QString::fromUtf8(c.says))) << script.message_texts()[0].toStdString();
        EXPECT_TRUE(script.message_texts()[0].contains(QString::fromUtf8("não foi alterado")));
        EXPECT_EQ(testsupport::read_file(database::database_file(f)), c.bytes) << c.name;
    }
}

// The file is a valid database that may not be read. The status is the same as for a foreign file,
// so the text of the box is what tells the operator the difference.
TEST_F(ConnectTest, AFileThatCannotBeReadIsReportedAsSuch)
{
    const QString f = make_folder(QStringLiteral("fechada"), true);
    const QString path = database::database_file(f);
    // Read before the permission is taken away, for the comparison at the end.
    const QByteArray bytes = testsupport::read_file(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    platform::PromptScript script;
    // Declared outside the block, so the result can be checked after the privileges are back.
    ConnectResult r;
    {
        // The modes hold for root too while the connection is tried.
        testsupport::SoPermissoesDosArquivos sem_privilegios;
        // Some users can read the file in spite of its mode, and then the case cannot be produced.
        // The permissions are restored before the skip, because GTEST_SKIP leaves the test at
        // once.
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly)) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            GTEST_SKIP() << "file permissions are not enforced for this user";
        }
        r = gsub__conecta_bd(f);
    }
    // Restored before the checks: a failing ASSERT would leave the test early, and the last line
    // has to read the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(r.status, ConnectResult::NotADatabase);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QString::fromUtf8("não pode ser lido")));
    EXPECT_EQ(testsupport::read_file(path), bytes);
}

// Both databases exist, one beside the data folder and one in it. "../fora.mdb" thus names a real
// file and is refused for its form, not because it is missing.
TEST_F(ConnectTest, AuxiliaryConnectionOpensOnlyAPlainFileNameInTheDataFolder)
{
    const QString data = make_folder(QStringLiteral("dados"), true);
    ASSERT_TRUE(database::create_installed_database(dir_.file(QStringLiteral("fora.mdb"))));
    ASSERT_TRUE(database::create_installed_database(data + QStringLiteral("/arquivo.mdb")));
    // The name may not contain a path, a drive or a parent folder, nor be empty. A single leading
    // backslash is allowed, but something must follow it: "\\arquivo.mdb" opens below, while a
    // lone "\\" does not.
    const char* refused[] = {"../fora.mdb", "\\..\\fora.mdb", "sub/arquivo.mdb", "a\\arquivo.mdb",
                             "C:arquivo.mdb", "..", "", "\\"};
    for (const char* name : refused) {
        platform::PromptScript script;
        gsub__conecta_bd_auxiliar(data, QString::fromLatin1(name));
        EXPECT_FALSE(database::auxiliary_connection_open()) << name;
        ASSERT_EQ(script.message_texts().size(), 1) << name;
        EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__conecta_bd_auxiliar]"))) << name;
    }
    {
        platform::PromptScript script;
        // An acceptable name without a file shows the missing-database text once, under the main
        // window's caption, and opens nothing.
        gsub__conecta_bd_auxiliar(data, QStringLiteral("\\nao_existe.mdb"));
        EXPECT_FALSE(database::auxiliary_connection_open());
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].prompt, kMissing);
        EXPECT_EQ(script.messages()[0].title, platform::main_window_caption());
    }
    platform::PromptScript script;
    gsub__conecta_bd_auxiliar(data, QStringLiteral("\\arquivo.mdb"));
    ASSERT_TRUE(database::auxiliary_connection_open());
    // Reading row 7 through the auxiliary slot shows that the connection really serves queries,
    // beyond being marked as open.
    EXPECT_EQ(gfun__Abre_Tabela_auxiliar(QStringLiteral("qry_importa1"), QStringLiteral("SELECT * FROM Tipo_Exame WHERE Id_Tipo_Exame=?"), {7}), 0);
    EXPECT_EQ(database::recordset(QStringLiteral("qry_importa1")).text(QStringLiteral("tipo_exame")), QStringLiteral("EcochG"));
    // The probe of version 1.0 archives fails quietly; any other failure is reported.
    EXPECT_EQ(gfun__Abre_Tabela_auxiliar(QStringLiteral("qry_importa2"), QStringLiteral("select * from [Sinais aquisitados EEG]")), 1);
    EXPECT_TRUE(script.message_texts().isEmpty());
    // Both failures return 1, so the box is the sole difference between the expected probe and a
    // real error.
    EXPECT_EQ(gfun__Abre_Tabela_auxiliar(QStringLiteral("qry_importa2"), QStringLiteral("select * from [Outra tabela]")), 1);
    EXPECT_EQ(script.message_texts().size(), 1);
    // The slot is closed before the connection it reads from.
    gsub__fecha_tabela_auxiliar(QStringLiteral("qry_importa1"));
    gsub__desconecta_bd_auxiliar();
    EXPECT_FALSE(database::auxiliary_connection_open());
}

// Neither "novo" nor "dados" exists yet, so the folders are created along with the database. A
// second call finds the file and reports AlreadyThere, which makes the step repeatable at each
// start.
TEST_F(ConnectTest, FirstStartCreatesTheDatabaseWithoutAsking)
{
    const QString folder = dir_.file(QStringLiteral("novo/dados"));
    platform::PromptScript script;
    EXPECT_EQ(database::prepare_first_start_database(folder), database::FirstStartResult::Created);
    EXPECT_EQ(database::prepare_first_start_database(folder), database::FirstStartResult::AlreadyThere);
    ASSERT_TRUE(gsub__conecta_bd(folder).ok());
    EXPECT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(count(QStringLiteral("Tipo_Exame")), 10);
    // Hidden files are listed too, so a leftover journal or temporary file would make this fail.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QUORVEL.MDB")});
}

// The existing file is not a database at all and still blocks the creation: its presence decides,
// not its content. One procedure answers false and the other AlreadyThere, and neither writes.
TEST_F(ConnectTest, AnInstalledDatabaseIsNeverWrittenOverAnExistingFile)
{
    const QString path = dir_.file(QStringLiteral("QUORVEL.MDB"));
    ASSERT_TRUE(testsupport::write_file(path, QByteArray("dados do operador")));
    EXPECT_FALSE(database::create_installed_database(path));
    EXPECT_EQ(database::prepare_first_start_database(dir_.path()), database::FirstStartResult::AlreadyThere);
    EXPECT_EQ(testsupport::read_file(path), QByteArray("dados do operador"));
    // No half-made database may stay beside the file after the refusal.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QUORVEL.MDB")});
}

} // namespace
