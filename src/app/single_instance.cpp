/*
 * Pairs a QLockFile, which decides who is the first copy, with a local socket through which a
 * later copy reaches the holder. Both sides derive the socket name from the lock path, so they
 * meet only when given the same path. A copy calls adquirir first, and pedir_frente once that has
 * returned false.
 */
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

InstanciaUnica::InstanciaUnica(const QString& lock_path, QObject* parent)
    : QObject(parent), lock_path_(lock_path.isEmpty() ? caminho_padrao() : lock_path)
{
}

InstanciaUnica::~InstanciaUnica()
{
    if (server_)
        server_->close();
}

QString InstanciaUnica::caminho_padrao()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("quorvel-2.2.lock"));
}

QString InstanciaUnica::nome_servidor() const
{
    // One server name per lock file, short enough for a socket path.
    const QByteArray h = QCryptographicHash::hash(QDir::cleanPath(lock_path_).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("quorvel-") + QString::fromLatin1(h.toHex().left(16));
}

bool InstanciaUnica::adquirir()
{
    if (adquirida_)
        return true;
    QDir().mkpath(QFileInfo(lock_path_).absolutePath());
    lock_ = std::make_unique<QLockFile>(lock_path_);
    lock_->setStaleLockTime(0);  // only a dead owner makes the lock stale
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    adquirida_ = true;
    server_ = new QLocalServer(this);
    // A killed copy can leave its socket file behind on Unix, and listen would then fail. The
    // removal must come after the lock is taken, or it could cut off a running holder.
    QLocalServer::removeServer(nome_servidor());
    if (server_->listen(nome_servidor())) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            // Connecting is the whole message: no bytes are read, and each connection gives one
            // frente_pedida.
            while (QLocalSocket* s = server_->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                s->disconnectFromServer();
                emit frente_pedida();
            }
        });
    }
    // The lock alone decides, so a failed listen still counts as acquired.
    return true;
}

bool InstanciaUnica::pedir_frente() const
{
    QLocalSocket socket;
    socket.connectToServer(nome_servidor());
    if (!socket.waitForConnected(1000))
        return false;
    socket.disconnectFromServer();
    return true;
}
