#pragma once
// One running copy of the program per user. The first copy holds a lock
// file and listens on a local socket; a second copy finds the lock taken,
// asks the first one to come to the front and ends before it touches the
// database or the device data file.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    // `lock_path`: the lock file; empty means the user's runtime folder.
    explicit InstanciaUnica(const QString& lock_path = QString(), QObject* parent = nullptr);
    ~InstanciaUnica() override;

    // Takes the lock. False when another running copy holds it (a lock
    // left by a copy that died is taken over).
    bool adquirir();
    bool adquirida() const { return adquirida_; }
    // Asks the copy that holds the lock to bring its window to the front.
    bool pedir_frente() const;

    QString caminho_lock() const { return lock_path_; }
    static QString caminho_padrao();

signals:
    // Another copy asked this one to come to the front.
    void frente_pedida();

private:
    QString nome_servidor() const;
    QString lock_path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool adquirida_ = false;
};
