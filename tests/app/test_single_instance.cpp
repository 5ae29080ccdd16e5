#include "app/single_instance.h"
#include "common/test_support.h"

#include <QSignalSpy>
#include <QSysInfo>
#include <gtest/gtest.h>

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
