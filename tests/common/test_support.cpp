#include "test_support.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>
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

void escolhe_no_teclado(QComboBox* lista, const QString& texto)
{
    ASSERT_NE(lista, nullptr) << texto.toStdString();
    ASSERT_TRUE(lista->isEnabled()) << texto.toStdString();
    const int i = lista->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setFocus();
    while (lista->currentIndex() != i) {
        const int antes = lista->currentIndex();
        QTest::keyClick(lista, antes < i ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(lista->currentIndex(), antes) << texto.toStdString();
    }
}

} // namespace testsupport
