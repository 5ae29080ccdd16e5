// Test entry: an offscreen application, settings and data folders of the
// user pointed at a fresh temporary home, and a prompt script that answers
// every prompt no test scripted, so nothing modal can block a run.
#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    if (qEnvironmentVariableIsEmpty("QUORVEL_BIN_DIR"))
        qputenv("QUORVEL_BIN_DIR", QUORVEL_BIN_BUILD_DIR);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    platform::PromptScript unscripted;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
