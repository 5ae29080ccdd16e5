// Test entry: an offscreen application, settings and data folders of the
// user pointed at a fresh temporary home, and a prompt script that answers
// every prompt no test scripted, so nothing modal can block a run.
//
// Every test program also gets a temporary folder of its own in place of the
// user's, removed when the program ends; a test suite that leaves anything
// there fails, naming it, since in the user's folder it would stay.
//
// Each test program also runs whole in one process (ctest's whole.*): a test
// that changes the process's locale or environment and does not put it back
// fails, naming what it left, before a later test meets it; the pointer its
// mouse moves took along is put back.
#include "platform/prompts.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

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

QStringList ambiente()
{
    QStringList variaveis = QProcessEnvironment::systemEnvironment().toStringList();
    variaveis.sort();
    return variaveis;
}

class EstadoDoProcesso : public testing::EmptyTestEventListener {
private:
    void OnTestStart(const testing::TestInfo&) override
    {
        cursor_ = QCursor::pos();
        locale_c_ = std::setlocale(LC_ALL, nullptr);
        locale_qt_ = QLocale().name();
        ambiente_ = ambiente();
    }
    // GoogleTest calls this before its printer reports the test, so a
    // failure added here is the test's own.
    void OnTestEnd(const testing::TestInfo&) override
    {
        // Qt drops a move to where the pointer already stands: a later test
        // moving onto the same point of its window would get no move at all.
        QCursor::setPos(cursor_);
        // A button QTest still holds down makes every later move a drag: a
        // pointer resting on a key then writes no status text, and a click
        // of the next test starts from a held button.
        if (const Qt::MouseButtons presos = QTestPrivate::qtestMouseButtons; presos != Qt::NoButton) {
            ADD_FAILURE() << "the test left mouse buttons held down (" << int(presos)
                          << "): a press, or QTest's double click, without its release";
            QWidget solta;
            for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                if (presos.testFlag(b))
                    QTest::mouseRelease(&solta, b);
        }
        if (const std::string agora = std::setlocale(LC_ALL, nullptr); agora != locale_c_)
            ADD_FAILURE() << "the test left the C library's locale at " << agora << " (it was " << locale_c_ << ")";
        if (const QString agora = QLocale().name(); agora != locale_qt_)
            ADD_FAILURE() << "the test left Qt's default locale at " << agora.toStdString() << " (it was "
                          << locale_qt_.toStdString() << ")";
        const QStringList depois = ambiente();
        QStringList mudadas;
        for (const QString& v : depois)
            if (!ambiente_.contains(v))
                mudadas << v;
        for (const QString& v : ambiente_)
            if (!depois.contains(v))
                mudadas << QStringLiteral("(without) ") + v;
        if (!mudadas.isEmpty())
            ADD_FAILURE() << "the test left the environment changed: " << mudadas.join(QStringLiteral(", ")).toStdString();
    }

    QPoint cursor_;
    std::string locale_c_;
    QString locale_qt_;
    QStringList ambiente_;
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
    testing::UnitTest::GetInstance()->listeners().Append(new EstadoDoProcesso);
    return RUN_ALL_TESTS();
}
