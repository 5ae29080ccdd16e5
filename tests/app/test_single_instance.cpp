#include "app/single_instance.h"
#include "app/trava_pasta_dados.h"
#include "common/limites_processo.h"
#include "common/test_support.h"

#include <QDir>

#include <QSignalSpy>
#include <QSysInfo>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SingleInstance, SecondCopyFindsTheLockTakenUntilTheFirstEnds)
{
    testsupport::TempDir dir;
    const QString lock = dir.file(QStringLiteral("run/quorvel.lock"));
    auto primeira = std::make_unique<InstanciaUnica>(lock);
    ASSERT_TRUE(primeira->adquirir());
    InstanciaUnica segunda(lock);
    EXPECT_FALSE(segunda.adquirir());
    EXPECT_FALSE(segunda.adquirida());
    primeira.reset();
    EXPECT_TRUE(segunda.adquirir());
}

TEST(SingleInstance, SecondCopyAsksTheFirstToComeToTheFront)
{
    testsupport::TempDir dir;
    const QString lock = dir.file(QStringLiteral("quorvel.lock"));
    InstanciaUnica primeira(lock);
    ASSERT_TRUE(primeira.adquirir());
    QSignalSpy pedido(&primeira, &InstanciaUnica::frente_pedida);
    InstanciaUnica segunda(lock);
    ASSERT_FALSE(segunda.adquirir());
    EXPECT_TRUE(segunda.pedir_frente());
    EXPECT_TRUE(pedido.wait(5000));
}

TEST(SingleInstance, LockOfACopyThatDiedIsTakenOver)
{
    testsupport::TempDir dir;
    const QString lock = dir.file(QStringLiteral("quorvel.lock"));
    // A lock file naming a process that no longer exists.
    ASSERT_TRUE(testsupport::write_file(
        lock, QByteArray("999999\nquorvel\n") + QSysInfo::machineHostName().toLocal8Bit() + "\n"));
    InstanciaUnica copia(lock);
    EXPECT_TRUE(copia.adquirir());
}

// The hold on a data folder: alone only while no other copy holds it, and
// nothing left behind by a copy that died.
TEST(DataFolderHold, AloneOnlyWhileNoOtherCopyHoldsTheFolder)
{
    testsupport::TempDir dados;
    auto primeira = std::make_unique<TravaPastaDados>(dados.path());
    ASSERT_TRUE(primeira->mantida());
    EXPECT_TRUE(primeira->sozinha());
    EXPECT_EQ(primeira->motivo(), QString());
    primeira->partilhar();
    EXPECT_FALSE(primeira->sozinha());

    // Another copy runs beside it, never alone, while the first holds the folder.
    TravaPastaDados segunda(dados.path());
    EXPECT_TRUE(segunda.mantida());
    EXPECT_FALSE(segunda.sozinha());
    primeira.reset();
    TravaPastaDados terceira(dados.path());
    EXPECT_FALSE(terceira.sozinha());
}

// The lock file follows its folder's sharing: the owner's alone, or the
// group's too (read and write, the folder's group) where the group may
// write into the folder; one made earlier owner-only in a shared folder is
// opened to the group, and a mode someone set is never narrowed.
TEST(DataFolderHold, TheLockFileFollowsTheFoldersSharing)
{
    struct Caso {
        const char* pasta;
        mode_t modo_pasta;
        int modo_anterior;  // the lock file's before the hold (-1: none)
        mode_t esperado;
    };
    const Caso casos[] = {
        {"owner's alone", 0700, -1, 0600},
        {"others may read, the group not write", 0755, -1, 0600},
        {"shared, setgid", 02770, -1, 0660},
        {"shared, no setgid", 0770, -1, 0660},
        {"shared, lock made owner-only earlier", 02770, 0600, 0660},
        {"owner's alone, lock set readable", 0700, 0644, 0644},
        {"shared, lock set readable by all", 02770, 0664, 0664},
    };
    // The folder's group is not this process's own, as a clinic's group is
    // not its users' primary group.
    const gid_t grupo = ::getegid() == 0 ? gid_t(4243) : ::getegid();
    const mode_t mascara = ::umask(077);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta);
        testsupport::TempDir raiz;
        const QString pasta = raiz.file(QStringLiteral("dados"));
        const QByteArray nome = QFile::encodeName(pasta);
        ASSERT_EQ(::mkdir(nome.constData(), 0700), 0);
        if (::chown(nome.constData(), uid_t(-1), grupo) != 0)
            GTEST_SKIP() << "this user cannot give a folder the group " << grupo;
        ASSERT_EQ(::chmod(nome.constData(), c.modo_pasta), 0);
        const QByteArray trava = QFile::encodeName(QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo)));
        if (c.modo_anterior >= 0) {
            const int fd = ::open(trava.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
            ASSERT_EQ(::chmod(trava.constData(), mode_t(c.modo_anterior)), 0);
        }
        TravaPastaDados t(pasta);
        EXPECT_TRUE(t.sozinha());
        EXPECT_EQ(t.motivo(), QString());
        struct stat st {};
        ASSERT_EQ(::stat(trava.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.esperado) << std::oct << (st.st_mode & 07777);
        if (c.esperado & S_IWGRP) {
            EXPECT_EQ(st.st_gid, grupo);
        }
    }
    ::umask(mascara);
}

// Another user's lock file: one this user may only read gives a shared hold
// that is never taken alone, and still keeps other copies from taking the
// folder alone; one this user cannot open gives no hold. Either way the
// system's reason is kept, for the jobs that need the folder alone.
TEST(DataFolderHold, AnotherUsersLockFileGivesTheReasonThisCopyCannotHoldTheFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs the superuser to make";
    testsupport::TempDir dados;
    const QByteArray trava = QFile::encodeName(dados.file(QLatin1String(TravaPastaDados::kArquivo)));
    const int fd = ::open(trava.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::chown(trava.constData(), 4242, 4243), 0);
    const QString motivo = QString::fromLocal8Bit(std::strerror(EACCES));
    testsupport::SoPermissoesDosArquivos sem_privilegios;
    {
        SCOPED_TRACE("readable by others");
        ASSERT_EQ(::chmod(trava.constData(), 0604), 0);
        TravaPastaDados so_leitura(dados.path());
        EXPECT_TRUE(so_leitura.mantida());
        EXPECT_FALSE(so_leitura.sozinha());
        EXPECT_EQ(so_leitura.motivo(), motivo);
        EXPECT_FALSE(so_leitura.tomar_sozinha());
        EXPECT_TRUE(so_leitura.mantida());
        // A job's hold alone (never waiting) is refused with the same reason.
        TravaPastaDados para_um_trabalho(dados.path(), false);
        EXPECT_FALSE(para_um_trabalho.mantida());
        EXPECT_EQ(para_um_trabalho.motivo(), motivo);
    }
    {
        SCOPED_TRACE("the owner's alone");
        ASSERT_EQ(::chmod(trava.constData(), 0600), 0);
        TravaPastaDados nenhuma(dados.path());
        EXPECT_FALSE(nenhuma.mantida());
        EXPECT_FALSE(nenhuma.sozinha());
        EXPECT_EQ(nenhuma.motivo(), motivo);
    }
    struct stat st {};
    ASSERT_EQ(::stat(trava.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, uid_t(4242));
}

TEST(DataFolderHold, ACopyThatDiedKeepsNobodyOut)
{
    testsupport::TempDir dados;
    int pronto[2];
    ASSERT_EQ(::pipe(pronto), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // The other copy: it takes the folder and dies holding it.
        TravaPastaDados trava(dados.path());
        const char r = trava.sozinha() ? '1' : '0';
        (void)!::write(pronto[1], &r, 1);
        ::_exit(0);
    }
    ::close(pronto[1]);
    char r = 0;
    ASSERT_EQ(::read(pronto[0], &r, 1), 1);
    ::close(pronto[0]);
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_EQ(r, '1');
    TravaPastaDados depois(dados.path());
    EXPECT_TRUE(depois.sozinha());
}
