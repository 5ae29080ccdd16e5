/*
 * File, menu, list and mouse helpers for tests that drive the real program. The file helpers
 * report failure through their return value, while the widget helpers raise test failures
 * themselves. somas_da_pasta() builds on sha256_file(), so two of its maps can be compared to see
 * which files a job changed.
 */
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <cstdio>

namespace testsupport {

QString tools_dir()
{
    const QString dir = qEnvironmentVariable("QUORVEL_TOOLS_DIR");
    return dir.isEmpty() ? QStringLiteral(QUORVEL_TOOLS_BUILD_DIR) : dir;
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

NomePrivado::NomePrivado(const QString& dispositivo)
{
    // caminho_ stays empty here, which is how a caller learns that there is no link.
    if (dispositivo.isEmpty() || !dir_.isValid())
        return;
    const QString link = dir_.filePath(QStringLiteral("modulo"));
    if (QFile::link(dispositivo, link))
        caminho_ = link;
}

// May be called more than once, as the destructor calls it again: removing a link already gone
// merely fails. Only the link goes, not the device it points to.
void NomePrivado::remove()
{
    if (!caminho_.isEmpty())
        QFile::remove(caminho_);
}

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
    // An unreadable file and an empty one both give an empty array.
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

std::map<QString, QString> somas_da_pasta(const QString& pasta, const char* quando)
{
    std::map<QString, QString> r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString rel = QDir(pasta).relativeFilePath(f);
        // A file that cannot be read keeps its entry, with an empty sum.
        r[rel] = sha256_file(f, (rel.toStdString() + ", " + quando).c_str());
    }
    return r;
}

void escolhe_no_teclado(QComboBox* lista, const QString& texto)
{
    ASSERT_NE(lista, nullptr) << texto.toStdString();
    ASSERT_TRUE(lista->isEnabled()) << texto.toStdString();
    const int i = lista->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setFocus();
    // Going from index 1 to 3 takes two Down keys, and so two changes of choice. The assertion on
    // `antes` ends the loop when a key moves nothing, which would otherwise repeat forever.
    while (lista->currentIndex() != i) {
        const int antes = lista->currentIndex();
        QTest::keyClick(lista, antes < i ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(lista->currentIndex(), antes) << texto.toStdString();
    }
}

void responde_menu(const QString& texto)
{
    // Call this before the action that opens the menu: the timer fires once events are processed,
    // which for a menu run with exec() is inside its own loop. `texto` is captured by value
    // because this function has returned by then.
    QTimer::singleShot(0, [texto] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        if (texto.isEmpty()) {
            menu->close();
            return;
        }
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->text() == texto) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item " << texto.toStdString();
        // Left open, a menu run with exec() would keep the test waiting.
        menu->close();
    });
}

void clique_duplo(QWidget* w, const QPoint& pos)
{
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

} // namespace testsupport
