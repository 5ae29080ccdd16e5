// The settings store standing in for the registry: defaults, the absent
// marker, empty texts, NUL padding, accents in sections, file location,
// batches and write failures, a drive too full for the file.
#include "platform/registry.h"
#include "platform/erro_gravacao.h"
#include "../common/limites_processo.h"
#include "../common/test_support.h"

#include <cerrno>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::gfun_Registro_Ler;
using platform::gsub_Win_Registro_Salvar;

namespace {

const QString APP = QStringLiteral("Quorvel 2.2");

// Points the store at settings.ini in a temporary folder of its own for each test, so no test sees
// keys left by another. TearDown puts the default location back with an empty path while dir still
// exists.
class platform_registry : public ::testing::Test {
protected:
    void SetUp() override { platform::registro_usar_arquivo(dir.file(QStringLiteral("settings.ini"))); }
    void TearDown() override { platform::registro_usar_arquivo(QString()); }
    testsupport::TempDir dir;
};

TEST_F(platform_registry, AbsentSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Nenhuma"), QStringLiteral("k"), QStringLiteral("def")),
              QStringLiteral("def"));
    ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Sec"), QStringLiteral("a"), QStringLiteral("1")));
    // Here the section exists and only the key is missing, unlike the first read, where nothing
    // had been written yet.
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Sec"), QStringLiteral("b"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Sec"), QStringLiteral("a"), QStringLiteral("def")),
              QStringLiteral("1"));
}

TEST_F(platform_registry, StoredTextsReadBackAsStored)
{
    // escrito is the text saved and lido what must come back when the read offers DEF as its
    // default.
    struct Caso { const char* nome; QString escrito; QString lido; };
    // Several rows are texts that a plain QSettings read could alter: an unquoted comma makes a
    // list, and a leading @ can announce an encoded value. The marker counts only as the whole
    // text, so NAO_EXISTE gives DEF while the same word with a trailing blank comes back as it is.
    // A null QString equals an empty one, so the second row asks only that DEF does not appear.
    const Caso casos[] = {
        {"absent marker reads as default", QStringLiteral("NAO_EXISTE"), QStringLiteral("DEF")},
        {"empty text is not the default", QString(), QString()},
        {"blanks are kept", QStringLiteral(" 7 "), QStringLiteral(" 7 ")},
        {"decimal comma stays one text", QStringLiteral("0,9"), QStringLiteral("0,9")},
        {"NUL padding dropped", QStringLiteral("abc") + QChar(u'\0') + QChar(u'\0'), QStringLiteral("abc")},
        {"accents and micro sign", QStringLiteral("Compressão 50µV"), QStringLiteral("Compressão 50µV")},
        {"looks like a variant", QStringLiteral("@Variant(x)"), QStringLiteral("@Variant(x)")},
        {"marker inside text is a text", QStringLiteral("NAO_EXISTE "), QStringLiteral("NAO_EXISTE ")},
    };
    for (const Caso& c : casos) {
        // The cases share one key, so each save also has to replace the value of the case before.
        ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Sec"), QStringLiteral("k"), c.escrito)) << c.nome;
        EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Sec"), QStringLiteral("k"), QStringLiteral("DEF")), c.lido)
            << c.nome;
    }
}

TEST_F(platform_registry, AccentedSectionNamesSurviveInTheFile)
{
    const QString secao = QStringLiteral("Análise Automática");
    ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, secao, QStringLiteral("Nome_Criterio_Analise"),
                                         QStringLiteral("Quorvel-Pirov-Criança 3-6 M.")));
    // A store opened afresh on the same file sees the section by its name.
    QSettings s(dir.file(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_TRUE(s.childGroups().contains(secao)) << s.childGroups().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(s.childGroups().contains(QStringLiteral("Analise Automatica")));
    // The section is a top-level group: the application name is not part of the path inside the
    // file.
    s.beginGroup(secao);
    EXPECT_EQ(s.value(QStringLiteral("Nome_Criterio_Analise")).toString(),
              QStringLiteral("Quorvel-Pirov-Criança 3-6 M."));
    // And a section spelled without the accents is another section.
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Analise Automatica"),
                                QStringLiteral("Nome_Criterio_Analise"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(platform_registry, HandEditedUnquotedCommasReadAsOneText)
{
    ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("settings.ini")),
                                        "[Sec]\nk=0,9\nlista=a, b,c\n"));
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Sec"), QStringLiteral("k"), QString()), QStringLiteral("0,9"));
    // The blank after the first comma is lost: QSettings splits the unquoted value into a, b and c
    // without the blanks around them, and the text is put together again with bare commas.
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Sec"), QStringLiteral("lista"), QString()),
              QStringLiteral("a,b,c"));
}

TEST_F(platform_registry, ABatchWritesTheFileOnceAtItsEnd)
{
    const QString arquivo = dir.file(QStringLiteral("settings.ini"));
    {
        // While lote is alive, saves are held back; the end of its scope writes them.
        platform::registro_lote lote;
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Lote"), QStringLiteral("k%1").arg(i),
                                                 QString::number(i * 2)));
        // Visible to reads inside the batch, not yet in the file.
        EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Lote"), QStringLiteral("k7"), QString()), QStringLiteral("14"));
        // The temporary folder started without this file, so its absence shows that none of the 50
        // saves has reached the drive.
        EXPECT_FALSE(QFile::exists(arquivo));
    }
    // Opened after the block, once the batch has written. The last key, k49, holds 49 * 2 = 98.
    QSettings s(arquivo, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("Lote/k49")).toString(), QStringLiteral("98"));
}

TEST_F(platform_registry, AWriteThatCannotReachTheFileIsReported)
{
    // A file where the store's folder should be: nothing can be written there.
    ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("bloqueio")), "x"));
    platform::registro_usar_arquivo(dir.file(QStringLiteral("bloqueio/settings.ini")));
    // Outside a batch the save itself reports the failure.
    EXPECT_FALSE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Sec"), QStringLiteral("k"), QStringLiteral("v")));
    platform::registro_lote lote;
    gsub_Win_Registro_Salvar(APP, QStringLiteral("Sec"), QStringLiteral("k"), QStringLiteral("v"));
    // In a batch the file is written here, so this is the result that tells whether the values
    // reached the drive.
    EXPECT_FALSE(lote.gravar());
}

TEST(platform_registry_location, UserStoreIsTheOrganisationsIniFileUnderTheConfigFolder)
{
    // This test does without the fixture, so it selects the user's store itself with the empty
    // path.
    platform::registro_usar_arquivo(QString());
    const QString arquivo = platform::registro_arquivo(APP);
    // XDG_CONFIG_HOME has to be set for this test: unset, it reads as an empty text and the
    // expected path would be relative to the current folder. The save below writes a real file
    // there.
    const QString esperado = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                 .filePath(QStringLiteral("QUENDRALI/Quorvel 2.2.ini"));
    EXPECT_EQ(QDir::cleanPath(arquivo), QDir::cleanPath(esperado));
    ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Estado do Sistema"), QStringLiteral("k"),
                                         QStringLiteral("v")));
    EXPECT_TRUE(QFile::exists(esperado));
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Estado do Sistema"), QStringLiteral("k"), QString()),
              QStringLiteral("v"));
}

} // namespace

namespace {

// A drive that takes 20 KiB of a settings file of about 29 KB (the
// process's file-size limit): every road of the store, one key or a batch,
// says the drive's reason, and the earlier file stays byte for byte, with
// no work file or lock file left beside it.
TEST_F(platform_registry, AWriteTheDriveCutsKeepsTheEarlierFileAndSaysWhy)
{
    const QString arquivo = dir.file(QStringLiteral("settings.ini"));
    {
        platform::registro_lote lote;
        // The 1040 keys, spread over seven sections, bring the file above 28000 bytes, so the
        // later limit of 20 * 1024 = 20480 falls inside it and cuts the write partway.
        for (int i = 0; i < 1040; ++i)
            gsub_Win_Registro_Salvar(APP, QStringLiteral("Seção %1").arg(i % 7), QStringLiteral("chave_%1").arg(i),
                                     QStringLiteral("valor número %1").arg(i));
        gsub_Win_Registro_Salvar(APP, QStringLiteral("PATH"), QStringLiteral("Path Banco de Dados"),
                                 QStringLiteral("/dados/clínica"));
        // Called here rather than left to the end of the scope, because a destructor has no result
        // to check.
        ASSERT_TRUE(lote.gravar());
    }
    const QByteArray antes = testsupport::read_file(arquivo);
    ASSERT_GT(antes.size(), 28000);
    // Hidden files are listed as well, since a leftover work or lock file may have a name that
    // starts with a dot.
    const QStringList nomes_antes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const bool em_lote : {false, true}) {
        SCOPED_TRACE(em_lote ? "batch" : "one key");
        platform::FalhaGravacao falha;
        bool gravado = true;
        {
            // The limit applies to the whole process, so it is kept to this block and the checks
            // that follow run outside it.
            testsupport::LimiteTamanhoArquivo limite(20 * 1024);
            ASSERT_TRUE(limite.ativo());
            if (em_lote) {
                // lote ends before limite does, so anything its end might still try to write would
                // meet the same limit.
                platform::registro_lote lote;
                gsub_Win_Registro_Salvar(APP, QStringLiteral("PATH"), QStringLiteral("Path Banco de Dados"),
                                         QStringLiteral("/outra"));
                gsub_Win_Registro_Salvar(APP, QStringLiteral("Nova"), QStringLiteral("k"), QStringLiteral("v"));
                gravado = lote.gravar(&falha);
            } else {
                gravado = gsub_Win_Registro_Salvar(APP, QStringLiteral("Seção 1"), QStringLiteral("chave_1"),
                                                   QStringLiteral("outro"), &falha);
            }
        }
        EXPECT_FALSE(gravado);
        // A file-size limit and a full drive lead to the same error number, 61, whichever way the
        // save was made.
        EXPECT_EQ(platform::erro_gravacao(falha.numero).numero, 61) << falha.motivo.toStdString();
        EXPECT_EQ(testsupport::read_file(arquivo), antes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), nomes_antes);
        // In the batch pass this key had been set to /outra. Reading the old value shows that a
        // refused change does not linger in memory either.
        EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("PATH"), QStringLiteral("Path Banco de Dados"), QString()),
                  QStringLiteral("/dados/clínica"));
    }
}

// A file that is there but cannot be read is never replaced by one that
// lacks its keys.
TEST_F(platform_registry, AFileThatCannotBeReadIsNotReplaced)
{
    const QString arquivo = dir.file(QStringLiteral("settings.ini"));
    // %20 is how QSettings writes a blank inside a key name in an INI file.
    ASSERT_TRUE(testsupport::write_file(arquivo, "[PATH]\nPath%20Banco%20de%20Dados=/dados\n"));
    testsupport::SoPermissoesDosArquivos como_usuario;
    ASSERT_TRUE(testsupport::tornar_ilegivel(arquivo));
    platform::FalhaGravacao falha;
    // The save refuses instead of starting from an empty store: a file written with only Sec/k
    // would have lost the PATH section.
    EXPECT_FALSE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Sec"), QStringLiteral("k"), QStringLiteral("v"), &falha));
    EXPECT_FALSE(falha.motivo.isEmpty());
    EXPECT_EQ(falha.numero, EACCES);
    // The permissions are given back so that the test itself can read the bytes and compare them.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(testsupport::read_file(arquivo), QByteArray("[PATH]\nPath%20Banco%20de%20Dados=/dados\n"));
}

} // namespace

namespace {

// The settings file holds the last patient's name: the one the program
// makes is the owner's alone, whatever the umask; a file that is there
// keeps the mode it was given, through every later write.
TEST_F(platform_registry, ANewSettingsFileIsTheOwnersAloneAndAnExistingOneKeepsItsMode)
{
    const QString arquivo = dir.file(QStringLiteral("settings.ini"));
    // The umask belongs to the whole process, so the old one is kept to be put back at the end.
    // With 022 a file created in the usual way would get 0644, so the 0600 expected below cannot
    // come from the umask.
    const mode_t umask_antes = ::umask(022);
    ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, QStringLiteral("PATH"), QStringLiteral("Path Banco de Dados"),
                                         QStringLiteral("/dados")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // 0640 differs from the 0600 of a new file and from the 0644 that the umask would give, so the
    // second check can tell a mode that was kept from one that was set again.
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0640), 0);
    ASSERT_TRUE(gsub_Win_Registro_Salvar(APP, QStringLiteral("Paciente"), QStringLiteral("Ultimo"),
                                         QStringLiteral("Ana Souza")));
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(umask_antes);
    EXPECT_EQ(gfun_Registro_Ler(APP, QStringLiteral("Paciente"), QStringLiteral("Ultimo"), QString()),
              QStringLiteral("Ana Souza"));
}

} // namespace
