#include "app/single_instance.h"
#include "app/trava_pasta_dados.h"
#include "common/test_support.h"

#include <QSignalSpy>
#include <QSysInfo>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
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

// The hold on a data folder: alone only while no other copy holds it, the
// lock file owner-only, and nothing left behind by a copy that died.
TEST(DataFolderHold, AloneOnlyWhileNoOtherCopyHoldsTheFolder)
{
    testsupport::TempDir dados;
    auto primeira = std::make_unique<TravaPastaDados>(dados.path());
    ASSERT_TRUE(primeira->mantida());
    EXPECT_TRUE(primeira->sozinha());
    EXPECT_EQ(QFileInfo(primeira->caminho()).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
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
