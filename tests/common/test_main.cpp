// Test entry: an offscreen application, settings and data folders of the
// user pointed at a fresh temporary home, and a prompt script that answers
// every prompt no test scripted, so nothing modal can block a run.
//
// Every test program also gets a temporary folder of its own in place of the
// user's, removed when the program ends; a test suite that leaves anything
// there fails, naming it, since in the user's folder it would stay.
#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList conteudo(const QString& pasta)
{
    QStringList nomes = QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    nomes.sort();
    return nomes;
}

class PastaTemporariaLimpa : public testing::EmptyTestEventListener {
public:
    explicit PastaTemporariaLimpa(QString pasta) : pasta_(std::move(pasta)) {}

private:
    void OnTestSuiteStart(const testing::TestSuite&) override { antes_ = conteudo(pasta_); }
    void OnTestSuiteEnd(const testing::TestSuite& suite) override
    {
        QStringList sobras;
        for (const QString& nome : conteudo(pasta_))
            if (!antes_.contains(nome))
                sobras << nome;
        if (!sobras.isEmpty())
            ADD_FAILURE() << "test suite " << suite.name() << " left in the temporary folder: "
                          << sobras.join(QStringLiteral(", ")).toStdString();
    }

    QString pasta_;
    QStringList antes_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temporaria;
    if (!temporaria.isValid())
        return 2;
    qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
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
    testing::UnitTest::GetInstance()->listeners().Append(new PastaTemporariaLimpa(temporaria.path()));
    return RUN_ALL_TESTS();
}
