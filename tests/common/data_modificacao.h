#pragma once
// A file's modification time set as if it had been copied in at that
// moment: two copies of one file, delivered at different times.
#include <QDateTime>
#include <QFile>
#include <QString>

namespace testsupport {

// False when the file cannot be opened or its time not set.
inline bool define_data_modificacao(const QString& caminho, const QDateTime& quando)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(quando, QFileDevice::FileModificationTime);
}

} // namespace testsupport
