#pragma once
// A small drive of a test's own: a tmpfs of a few pages mounted on an
// existing folder, unmounted (and so emptied) when it goes. Mounting takes
// the right to mount (the tests run as root on the build machines);
// ativo() says whether the drive is there, and a test without it says why
// it skips.
#include <QString>

#include <QtGlobal>

namespace testsupport {

class DiscoPequeno {
public:
    DiscoPequeno(const QString& pasta, qint64 bytes);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;
    bool ativo() const { return ativo_; }
    // The drive filled by a file of its own (`nome_enchimento` in the
    // folder) until at most `livres` bytes stay free; false when it cannot.
    bool enche_ate(qint64 livres);
    qint64 livres() const;
    static constexpr const char* nome_enchimento = "enchimento.bin";

private:
    QString pasta_;
    bool ativo_ = false;
};

} // namespace testsupport
