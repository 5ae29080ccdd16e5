#pragma once
// A small HTTP server on 127.0.0.1 for the download tests: each path gets
// a canned reply (sent whole, in parts on demand, or never), and every
// request is recorded.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class ServidorHttp : public QObject {
    Q_OBJECT
public:
    struct Resposta {
        QList<QByteArray> partes;  // the first is sent at once, the others by enviar_restante()
        bool fechar = true;        // close the connection after the last part
        bool silencio = false;     // accept and never answer
    };

    ServidorHttp();
    quint16 porta() const { return servidor_.serverPort(); }

    // A 200 reply with Content-Length and the body.
    static QByteArray resposta_200(const QByteArray& corpo);
    void definir(const QByteArray& caminho, const Resposta& r) { rotas_[caminho] = r; }
    void definir_arquivo(const QByteArray& caminho, const QByteArray& corpo)
    {
        definir(caminho, Resposta{{resposta_200(corpo)}});
    }
    // Sends the parts still pending on the last connection.
    void enviar_restante();
    const QList<QByteArray>& pedidos() const { return pedidos_; }
    QList<QByteArray> caminhos() const;

private:
    void ler(QTcpSocket* s);

    QTcpServer servidor_;
    QHash<QByteArray, Resposta> rotas_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QByteArray> pedidos_;
    QPointer<QTcpSocket> ultimo_;
    QList<QByteArray> pendentes_;
    bool fechar_pendente_ = true;
};
