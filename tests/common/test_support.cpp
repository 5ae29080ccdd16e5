#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString tools_dir()
{
    const QString dir = qEnvironmentVariable("QUORVEL_TOOLS_DIR");
    return dir.isEmpty() ? QStringLiteral(QUORVEL_TOOLS_BUILD_DIR) : dir;
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

bool write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
