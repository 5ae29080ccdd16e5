/*
 * Switches the C library and the environment to pt_BR.UTF-8 and back, with a script run at most
 * once per process to find or build the locale.
 */
#include "locale_brasileiro.h"

#include <QProcess>
#include <clocale>
#include <cstring>

namespace testsupport {

namespace {

struct preparo {
    bool ok = false;
    QByteArray locpath;   // empty when the system's own locale serves
    std::string erro;
};

// The script runs once per test program; the locale it builds stays in the
// build tree for the next.
const preparo& prepara()
{
    // A static local runs the script on first use and keeps the outcome, so a failure is
    // remembered too and not tried again.
    static const preparo p = [] {
        preparo r;
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(QUORVEL_SCRIPTS_DIR "/locale_pt_br.sh"),
                                              QStringLiteral(QUORVEL_LOCALE_BUILD_DIR)});
        if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit ||
            script.exitCode() != 0) {
            r.erro = "pt_BR.UTF-8 cannot be had: " + script.readAllStandardError().toStdString();
            return r;
        }
        r.locpath = script.readAllStandardOutput().trimmed();
        r.ok = true;
        return r;
    }();
    return p;
}

// A variable that was not set is removed rather than left empty, since programs can tell the two
// apart.
void restaura(const char* nome, bool tinha, const QByteArray& valor)
{
    if (tinha)
        qputenv(nome, valor);
    else
        qunsetenv(nome);
}

} // namespace

LocaleBrasileiro::LocaleBrasileiro()
{
    // Copied into a string because a later setlocale call may overwrite the text it points to.
    // Everything is saved before the first early return, as the destructor restores it even after
    // a failure.
    anterior_ = std::setlocale(LC_ALL, nullptr);
    tinha_lc_all_ = qEnvironmentVariableIsSet("LC_ALL");
    lc_all_ = qgetenv("LC_ALL");
    tinha_locpath_ = qEnvironmentVariableIsSet("LOCPATH");
    locpath_ = qgetenv("LOCPATH");
    const preparo& p = prepara();
    if (!p.ok) {
        erro_ = p.erro;
        return;
    }
    // LOCPATH has to be in place before setlocale, which looks there for the locale.
    if (!p.locpath.isEmpty())
        qputenv("LOCPATH", p.locpath);
    qputenv("LC_ALL", "pt_BR.UTF-8");
    if (!std::setlocale(LC_ALL, "pt_BR.UTF-8") || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        erro_ = "the C library does not take pt_BR.UTF-8";
        return;
    }
    ativo_ = true;
}

LocaleBrasileiro::~LocaleBrasileiro()
{
    restaura("LC_ALL", tinha_lc_all_, lc_all_);
    restaura("LOCPATH", tinha_locpath_, locpath_);
    std::setlocale(LC_ALL, anterior_.c_str());
}

} // namespace testsupport
