#pragma once
// The clinics' locale, pt_BR.UTF-8 (decimal comma), for the tests of code
// that must read and write numbers the same whatever the user's locale.
// The system may lack it: scripts/locale_pt_br.sh then builds it once
// into the build tree, and LOCPATH points there.
#include <QByteArray>
#include <QString>
#include <string>

namespace testsupport {

// While it lives, this process's C library runs under pt_BR.UTF-8 and the
// programs it starts inherit LC_ALL=pt_BR.UTF-8 (and LOCPATH when the
// locale was built); the previous locale and environment come back after.
class LocaleBrasileiro {
public:
    LocaleBrasileiro();
    ~LocaleBrasileiro();
    LocaleBrasileiro(const LocaleBrasileiro&) = delete;
    LocaleBrasileiro& operator=(const LocaleBrasileiro&) = delete;

    // False (and why in erro()) when the locale could not be had.
    bool ativo() const { return ativo_; }
    const std::string& erro() const { return erro_; }

private:
    bool ativo_ = false;
    std::string erro_;
    std::string anterior_;
    QByteArray lc_all_, locpath_;
    bool tinha_lc_all_ = false, tinha_locpath_ = false;
};

} // namespace testsupport
