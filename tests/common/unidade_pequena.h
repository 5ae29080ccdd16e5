#pragma once
// A small drive of the test's own: a tmpfs of a given size mounted on a new
// folder, so that a write meets the system's real "no space left" (ENOSPC),
// worded as the running locale and Qt's translation word it, and a
// free-space check reads what the drive really holds. Mounting needs the
// right to (root, as the test machines run); where it is refused, ativa()
// says so. The drive is unmounted and its folder removed at the end,
// whatever the test did.
#include <QRegularExpression>
#include <QString>
#include <string>

namespace testsupport {

class UnidadePequena {
public:
    // `pasta`: a folder that does not exist yet (it is created), inside
    // the test's temporary folder.
    UnidadePequena(const QString& pasta, quint64 bytes);
    ~UnidadePequena();
    UnidadePequena(const UnidadePequena&) = delete;
    UnidadePequena& operator=(const UnidadePequena&) = delete;

    bool ativa() const { return ativa_; }
    const std::string& erro() const { return erro_; }
    const QString& pasta() const { return pasta_; }

    // Fills the drive with a file of its own ("enchimento" in the drive's
    // root) until at most `deixar` bytes stay free. False when it cannot.
    bool encher(quint64 deixar = 0);
    // Bytes the drive has free now.
    quint64 livre() const;

private:
    QString pasta_;
    bool ativa_ = false;
    std::string erro_;
};

// The message that a folder lacks the room a job needs
// (platform::texto_sem_espaco), the folder given as a pattern (`pasta`,
// already escaped where it must be); it captures the megabytes needed (1)
// and free (2).
QRegularExpression padrao_sem_espaco(const QString& pasta);

} // namespace testsupport
