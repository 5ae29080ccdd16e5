// Every file that holds patient data is the owner's alone, whatever the
// umask: the compacted database, the backup archive, the staged restore
// copy and the folders that hold them.
#include "maintenance_fixture.h"

#include "config/config.h"
#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "maintenance/frm__22_backup_criar.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <sys/stat.h>

using namespace mnttest;
using platform::LoadResString;

namespace {

// The file's mode bits (0 when it cannot be read).
unsigned modo(const QString& caminho)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

class maintenance_owner_only : public MaintenanceTest {
protected:
    void SetUp() override
    {
        // The common default, under which a plain creation is world-readable.
        umask_anterior = ::umask(022);
        MaintenanceTest::SetUp();
        add_patient(QStringLiteral("Ana Sá"));
        ASSERT_EQ(::chmod(QFile::encodeName(banco()).constData(), 0600), 0);
    }
    void TearDown() override
    {
        MaintenanceTest::TearDown();
        ::umask(umask_anterior);
    }
    mode_t umask_anterior = 022;
};

TEST_F(maintenance_owner_only, CompactedDatabaseStaysOwnerOnly)
{
    platform::PromptScript script;
    gsub__desconecta_bd();
    ASSERT_TRUE(gsub_compacta_banco_dados(banco())) << script.message_texts().join("|").toStdString();
    EXPECT_EQ(modo(banco()), 0600u);
    EXPECT_FALSE(QFileInfo::exists(QDir(dados()).filePath(QStringLiteral("TEMPO.mdb"))));
}

TEST_F(maintenance_owner_only, BackupArchiveIsOwnerOnlyNewOrReplaced)
{
    const QString nova = dir.file(QStringLiteral("cs010126.zip"));
    ASSERT_EQ(run_backup<maintenance::frm__22_backup_criar>(nova), LoadResString(1205));
    EXPECT_EQ(modo(nova), 0600u);

    // An archive written over a file that others could read is no longer readable by them.
    const QString antiga = dir.file(QStringLiteral("cs020126.zip"));
    ASSERT_TRUE(testsupport::write_file(antiga, "velho"));
    ASSERT_EQ(::chmod(QFile::encodeName(antiga).constData(), 0644), 0);
    const maintenance::ResultadoZip r = maintenance::criar_copia_banco(dados(), antiga, 0);
    ASSERT_FALSE(r.falhou) << r.erro.toStdString();
    EXPECT_EQ(modo(antiga), 0600u);
    EXPECT_EQ(entry_names(antiga), (QStringList{"QUORVEL.MDB", "LogoPag.bmp"}));
}

TEST_F(maintenance_owner_only, StagedRestoreCopyAndItsFolderAreOwnerOnly)
{
    const QString zip = make_backup(QStringLiteral("origem"), 2, 1);
    maintenance::AnaliseCopia a = maintenance::analisar_copia_banco(zip, dados(), QTime(10, 11, 12));
    ASSERT_EQ(a.situacao, maintenance::AnaliseCopia::Valida) << a.erro.toStdString();
    EXPECT_EQ(modo(a.pasta_preparo), 0700u);
    EXPECT_EQ(modo(QDir(a.pasta_preparo).filePath(QStringLiteral("QUORVEL.MDB"))), 0600u);
    maintenance::descartar_preparo(a);
}

} // namespace
