#include "test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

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

QString sha256_file(const QString& path, const char* etiqueta)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QString();
    const QString soma = QString::fromLatin1(h.result().toHex());
    if (etiqueta)
        std::printf("[sha256] %s: %s\n", etiqueta, soma.toLatin1().constData());
    return soma;
}

} // namespace testsupport
