/*
 * Answers requests on a local port with replies the tests set beforehand. Incoming bytes are
 * gathered per connection until a whole request header is there; the request is then recorded and
 * its path looked up. The first part of the reply goes out at once, and the rest waits in state
 * shared by the whole server, so delayed parts belong to the connection answered last.
 */
#include "servidor_http.h"

ServidorHttp::ServidorHttp()
{
    servidor_.listen(QHostAddress::LocalHost, 0);
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QByteArray ServidorHttp::resposta_200(const QByteArray& corpo)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

QList<QByteArray> ServidorHttp::caminhos() const
{
    QList<QByteArray> c;
    for (const QByteArray& p : pedidos_)
        c << p.split(' ').value(1);
    return c;
}

void ServidorHttp::ler(QTcpSocket* s)
{
    QByteArray& b = buffers_[s];
    b += s->readAll();
    const int fim = b.indexOf("\r\n\r\n");
    // A header may arrive over several reads; until its blank line is there, the bytes wait in the
    // buffer.
    if (fim < 0)
        return;
    const QByteArray pedido = b.left(fim + 4);
    b.clear();
    pedidos_ << pedido;
    const QByteArray caminho = pedido.split(' ').value(1);
    const QByteArray sem_consulta = caminho.split('?').value(0);
    Resposta r;
    // The exact path wins over the one without its query: /a?x=1 falls back to a route for /a.
    if (rotas_.contains(caminho))
        r = rotas_.value(caminho);
    else if (rotas_.contains(sem_consulta))
        r = rotas_.value(sem_consulta);
    else
        r = Resposta{{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}};
    if (r.silencio)
        return;
    ultimo_ = s;
    s->write(r.partes.value(0));
    s->flush();
    pendentes_ = r.partes.mid(1);
    fechar_pendente_ = r.fechar;
    if (pendentes_.isEmpty() && r.fechar)
        s->disconnectFromHost();
}

void ServidorHttp::enviar_restante()
{
    if (!ultimo_)
        return;
    for (const QByteArray& p : pendentes_)
        ultimo_->write(p);
    ultimo_->flush();
    pendentes_.clear();
    if (fechar_pendente_)
        ultimo_->disconnectFromHost();
}
