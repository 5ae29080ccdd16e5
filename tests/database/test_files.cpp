// Creating empty database files and compacting the database in place.
#include "db_fixture.h"

#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace dbtest;

namespace {

// Tests creation and compaction on files in temporary folders, judging the outcome from the files
// themselves as well as from return values. One helper looks at a file's leading bytes, the other
// lists its folder, so a stray leftover fails a test. The compaction tests share a fixture that
// fills a database and then deletes most of its rows, giving the compaction space to win back. A
// PromptScript declared before the call under test collects the message boxes it shows.
bool is_sqlite(const QString& path)
{
    // The length is given because the signature is 15 characters plus a closing NUL; without it
    // QByteArray would stop at the NUL and only 15 bytes would be compared.
    return testsupport::read_file(path).startsWith(QByteArray("SQLite format 3\0", 16));
}

QStringList files_in(const QString& folder)
{
    // Hidden files are listed too, so a hidden leftover also shows, and the name order lets
    // callers compare with a fixed list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(CriaBD, CreatesAnEmptyDatabaseAndReplacesOnlyWhenTheCallerAgrees)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("arquivo.mdb"));
    platform::PromptScript script;
    EXPECT_EQ(gfun__cria_BD(path), 0);
    EXPECT_TRUE(is_sqlite(path));

    // Foreign text takes the database's place, so a refusal (1, text intact) and a replacement (0,
    // SQLite signature back) can be told apart.
    ASSERT_TRUE(testsupport::write_file(path, QByteArray("outro arquivo")));
    QStringList asked;
    EXPECT_EQ(gfun__cria_BD(path, [&](const QString& p) { asked << p; return false; }), 1);
    EXPECT_EQ(asked, QStringList{path});
    EXPECT_EQ(testsupport::read_file(path), QByteArray("outro arquivo"));

    EXPECT_EQ(gfun__cria_BD(path, [](const QString&) { return true; }), 0);
    EXPECT_TRUE(is_sqlite(path));
    EXPECT_EQ(gfun__cria_BD(path), 0);  // no confirmation asked for: replaced
    // The script has been in scope since the first call, so this covers the refusal too: declining
    // returns 1 without showing a box.
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(files_in(dir.path()), QStringList{QStringLiteral("arquivo.mdb")});
}

TEST(CriaBD, AFolderThatDoesNotExistShowsTheBoxOfItsFile)
{
    testsupport::TempDir dir;
    platform::PromptScript script;
    EXPECT_EQ(gfun__cria_BD(dir.file(QStringLiteral("nao/existe/arquivo.mdb"))), 1);
    // An ASSERT, because the lines below index the first message and must not run on an empty
    // list.
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].startsWith(QStringLiteral("Erro:")));
    EXPECT_TRUE(script.message_texts()[0].endsWith(QStringLiteral("[gfun__cria_BD] do Formulário [bas__cria_mdb]")))
        << script.message_texts()[0].toStdString();
    // Checks the topmost missing folder, so a partly created path would be noticed as well.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("nao"))));
}

class CompactaTest : public DbTest {
protected:
    // Leaves patients 1 to 10 in a file that grew to hold 400. The 390 deleted rows carried 500
    // characters of address each, about 195,000 in all, and SQLite keeps such freed pages in the
    // file until it is compacted.
    void SetUp() override
    {
        open_database(true);
        database::TransactionGuard t;
        for (int i = 1; i <= 400; ++i)
            exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, Endereco) VALUES (?,?,?)"),
                 {i, QStringLiteral("Paciente %1").arg(i), QString(500, QLatin1Char('x'))});
        t.commit();
        exec(QStringLiteral("DELETE FROM paciente WHERE id_paciente > 10"));
    }
};

// The contents are dumped before disconnecting and again after reconnecting, so the comparison
// covers what was really written to the compacted file.
TEST_F(CompactaTest, CompactsThroughACheckedCopyAndLeavesNoTemporaryFile)
{
    const QString before = dump();
    const qint64 size_before = QFileInfo(file()).size();
    gsub__desconecta_bd();
    platform::PromptScript script;
    EXPECT_TRUE(gsub_compacta_banco_dados(file()));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Compactação do Banco de Dados ") + file() + QStringLiteral(" executada com sucesso."));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Compactação"));
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    EXPECT_LT(QFileInfo(file()).size(), size_before);
    EXPECT_EQ(files_in(folder()), QStringList{QStringLiteral("QUORVEL.MDB")});
    ASSERT_TRUE(gsub__conecta_bd(folder()).ok());
    ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    EXPECT_EQ(dump(), before);
}

// The compaction works under a name of its own: a TEMPO.mdb beside the
// database (an earlier build's leftover copy, or the earlier program's Jet
// file that may hold the clinic's only data) is never its to write or
// remove. The Jet one is named to the operator.
TEST_F(CompactaTest, ATempoMdbBesideTheDatabaseIsNeverTouched)
{
    gsub__desconecta_bd();
    // Both headers contain NUL bytes, hence the explicit lengths. This one is 20 bytes plus 2028
    // of filler, 2048 in all.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, 'j');
    const QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(84, 's');
    const struct {
        const char* nome;
        QByteArray bytes;
        // True when the success box must also name the file and change to the exclamation style.
        bool nomeado;
    } casos[] = {{"the earlier program's Jet file", jet, true},
                 {"a leftover copy of an earlier build", sqlite, false},
                 {"a leftover killed before it was written", QByteArray("resto"), false}};
    const QString tempo = dir_.file(QStringLiteral("TEMPO.mdb"));
    // Every pass compacts the same database, so from the second on it has already been compacted
    // and must still report success.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(testsupport::write_file(tempo, c.bytes));
        platform::PromptScript script;
        EXPECT_TRUE(gsub_compacta_banco_dados(file()));
        EXPECT_EQ(testsupport::read_file(tempo), c.bytes);
        EXPECT_EQ(files_in(folder()), (QStringList{QStringLiteral("QUORVEL.MDB"), QStringLiteral("TEMPO.mdb")}));
        ASSERT_EQ(script.messages().size(), 1u);
        const QString sucesso =
            QStringLiteral("Compactação do Banco de Dados ") + file() + QStringLiteral(" executada com sucesso.");
        if (c.nomeado) {
            EXPECT_EQ(script.messages()[0].prompt,
                      sucesso + QStringLiteral("\n\nO arquivo ") + tempo +
                          QStringLiteral(" é de uma instalação antiga (formato Microsoft Access) e foi mantido sem "
                                         "alterações: pode guardar os dados de uma compactação da versão anterior "
                                         "que não terminou. Não o apague antes de conferir o seu conteúdo com o "
                                         "suporte técnico."));
            EXPECT_EQ(script.messages()[0].style, platform::vbExclamation);
        } else {
            EXPECT_EQ(script.messages()[0].prompt, sucesso);
            EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
        }
        EXPECT_EQ(script.messages()[0].title, QStringLiteral("Compactação"));
    }
}

TEST_F(CompactaTest, FailuresLeaveTheFileAsItWas)
{
    gsub__desconecta_bd();
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: no file
    } cases[] = {{"nao_existe.mdb", {}}, {"texto.mdb", QByteArray("não é banco")}};
    // The order matters: the missing file comes first because texto.mdb, once written, stays in
    // the folder and would upset the listing expected for the other case.
    for (const auto& c : cases) {
        const QString path = dir_.file(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(testsupport::write_file(path, c.bytes));
        }
        platform::PromptScript script;
        EXPECT_FALSE(gsub_compacta_banco_dados(path)) << c.name;
        ASSERT_EQ(script.message_texts().size(), 1) << c.name;
        EXPECT_TRUE(script.message_texts()[0].endsWith(
            QStringLiteral("[gsub_compacta_banco_dados] do Formulário Módulo: [bas__22_banco_dados_compactar]")));
        // SQLite by default creates a file that it is asked to open, so the missing path must be
        // shown to be still missing after the failure.
        EXPECT_EQ(QFileInfo::exists(path), !c.bytes.isEmpty()) << c.name;
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(testsupport::read_file(path), c.bytes);
        }
        // Nothing beside it was made or removed.
        QStringList esperados{QStringLiteral("QUORVEL.MDB")};
        if (!c.bytes.isEmpty())
            esperados << QString::fromLatin1(c.name);
        EXPECT_EQ(files_in(folder()), esperados) << c.name;
    }
}

// Unlike the other compaction tests, this one does not disconnect first. The call closes the main
// connection and leaves it closed, so the test connects again before counting the ten remaining
// patients.
TEST_F(CompactaTest, AnOpenMainConnectionOnTheFileIsClosedFirst)
{
    platform::PromptScript script;
    EXPECT_TRUE(gsub_compacta_banco_dados(file()));
    EXPECT_FALSE(database::main_connection_open());
    ASSERT_TRUE(gsub__conecta_bd(folder()).ok());
    EXPECT_EQ(count(QStringLiteral("paciente")), 10);
}

} // namespace
