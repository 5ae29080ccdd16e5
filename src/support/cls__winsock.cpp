/*
 * Fetches one file, or just its length, over HTTP/1.0 on an asynchronous socket and reports
 * through signals. A request opens the connection if needed and is sent once connected; the reply
 * goes through trata_bloco, which gathers the header, then appends the body to a ".part" file that
 * concluir renames. Errors thrown while handling data become the Error signal through falha, and
 * CloseConnection is the common end that discards an unfinished file. Listeners may cancel from
 * inside a signal, so the code tests mobjSocket again after emitting before it goes on.
 */
#include "support/cls__winsock.h"

#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QCoreApplication>

#include <limits>

namespace {

const QString k_origem = QStringLiteral("cls__winsock");
// A reply header larger than this is not an HTTP header we can use.
constexpr int k_maximo_cabecalho = 64 * 1024;

// The request line must stay one line whatever the path holds: control
// characters, blanks and bytes beyond ASCII travel percent-encoded.
QByteArray caminho_seguro(const QString& caminho)
{
    // The path is encoded byte by byte from its Windows-1252 form, so a blank becomes "%20" and
    // "é" becomes "%E9". A "%" already in the path passes unchanged. The padding keeps two hex
    // digits for small values: a tab is "%09".
    const QByteArray bytes = platform::to_cp1252(caminho);
    QByteArray saida;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F) {
            saida += '%';
            saida += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        } else {
            saida += c;
        }
    }
    return saida;
}

// The text of the "Content-Length:" line of a header, from after the
// colon to the line's end (nullopt when there is no such line).
std::optional<QByteArray> texto_tamanho(const QByteArray& cabecalho)
{
    const int p = cabecalho.toLower().indexOf("content-length:");
    if (p < 0)
        return std::nullopt;
    // 15 is the length of "content-length:". Lowering the case does not move any byte, so a
    // position found in the lowered copy also fits the original.
    const int inicio = p + 15;
    int fim = cabecalho.indexOf("\r\n", inicio);
    if (fim < 0)
        fim = cabecalho.size();
    return cabecalho.mid(inicio, fim - inicio);
}

// Lenient reading: the number at the start of the text, blanks skipped, 0
// when there is none.
int32_t tamanho_tolerante(const QByteArray& texto)
{
    const QByteArray t = texto.trimmed();
    // Reading stops at the first character that is no digit: "123abc" gives 123 and "-5" gives 0.
    // A number too large for 32 bits is held at 2147483647 rather than wrapping to a negative
    // length.
    int i = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    if (i == 0)
        return 0;
    bool ok = false;
    const qlonglong v = t.left(i).toLongLong(&ok);
    if (!ok || v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

} // namespace

QString gfun__retorna_nome_arquivo(const QString& texto)
{
    // "/a/b.zip" gives "b.zip" and a text without a slash is returned whole. A text ending in a
    // slash gives an empty name, which OpenLocalFile refuses.
    const int p = texto.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? texto : texto.mid(p + 1);
}

cls__winsock::cls__winsock(QObject* parent) : QObject(parent)
{
    QString pasta = QCoreApplication::applicationDirPath();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    mstrLocalPath = pasta;
    // One timer serves the whole exchange and is restarted at each sign of progress. Its timeout
    // takes the ordinary failure path, so listeners get Error and the partial file goes away.
    relogio_ = new QTimer(this);
    relogio_->setSingleShot(true);
    connect(relogio_, &QTimer::timeout, this, [this] {
        falha(winsock_erro::TEMPO_ESGOTADO, k_origem, platform::LoadResString(30581));
    });
}

// Destroying the object in mid-download also drops the partial file and emits Disconnected.
cls__winsock::~cls__winsock() { CloseConnection(); }

void cls__winsock::setRemoteFile(const QString& Value)
{
    // The request line needs an absolute path, so a missing leading slash is added.
    mstrRemoteFile = Value.startsWith(QLatin1Char('/')) ? Value : QLatin1Char('/') + Value;
}

void cls__winsock::setLocalPath(const QString& Value)
{
    // OpenLocalFile joins folder and name by plain concatenation and relies on this closing slash.
    mstrLocalPath = Value.endsWith(QLatin1Char('/')) ? Value : Value + QLatin1Char('/');
}

bool cls__winsock::IsConnected() const
{
    return mobjSocket && mobjSocket->state() == QAbstractSocket::ConnectedState;
}

QString cls__winsock::RemoteHostIP() const
{
    // There is a peer address only while a socket exists; before opening or after closing this
    // throws error 91.
    if (!mobjSocket)
        throw platform::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return mobjSocket->peerAddress().toString();
}

void cls__winsock::StartDownload() { iniciar_pedido(2); }
void cls__winsock::GetFileInformation() { iniciar_pedido(1); }

// Runs twice for a new connection: first it stores the request and opens the socket, then
// mobjSocket_Connected calls it again and, now connected, it sends.
void cls__winsock::iniciar_pedido(int32_t pedido)
{
    mlngRequest = pedido;
    if (IsConnected())
        SendRequest();
    else
        OpenConnection();
}

void cls__winsock::Cancel() { CloseConnection(); }

void cls__winsock::OpenConnection()
{
    // What was learned from an earlier reply is forgotten first. With cabecalho_lido_ still true,
    // the new header would not be parsed and OpenLocalFile would not run.
    mlngFileLength = 0;
    mlngBytesReceived = 0;
    cabecalho_.clear();
    cabecalho_lido_ = false;
    tamanho_conhecido_ = false;
    concluido_ = false;
    emit ContactingServer();
    CloseConnection();  // a listener may have left a half-open socket behind
    mobjSocket = new QTcpSocket(this);
    connect(mobjSocket, &QTcpSocket::connected, this, &cls__winsock::mobjSocket_Connected);
    connect(mobjSocket, &QTcpSocket::readyRead, this, &cls__winsock::mobjSocket_DataArrival);
    connect(mobjSocket, &QTcpSocket::bytesWritten, this, &cls__winsock::mobjSocket_BytesWritten);
    connect(mobjSocket, &QTcpSocket::errorOccurred, this, &cls__winsock::mobjSocket_Error);
    // Order matters here: pending bytes are handled first, then a body of unknown length is taken
    // as complete. Handling the data may itself finish or fail and clear mobjSocket, hence the
    // second test.
    connect(mobjSocket, &QTcpSocket::disconnected, this, [this] {
        // Data that came with the close is still the file's.
        if (mobjSocket && mobjSocket->bytesAvailable() > 0)
            mobjSocket_DataArrival();
        // A reply without a length ends with its connection.
        if (mobjSocket && mlngFileNumber && cabecalho_lido_ && !tamanho_conhecido_) {
            try {
                concluir();
            } catch (const platform::RuntimeError& e) {
                falha(e.number, k_origem, e.description());
            }
        }
        // A body still short of its announced length was not completed above, so closing removes
        // its partial file. If the connection is already closed, this does nothing.
        CloseConnection();
    });
    // Armed before connecting, so the limit also covers name lookup and the connection attempt.
    rearmar_tempo_limite();
    mobjSocket->connectToHost(mstrRemoteHost, static_cast<quint16>(mlngRemotePort));
}

void cls__winsock::rearmar_tempo_limite()
{
    // Starting a running timer begins its interval again, so this limits silence between events,
    // not the length of the whole download. Zero or less means no limit.
    if (tempo_limite_ms_ > 0)
        relogio_->start(tempo_limite_ms_);
}

void cls__winsock::mobjSocket_Connected()
{
    rearmar_tempo_limite();
    emit Connected();
    if (!mobjSocket)
        return;
    if (mlngRequest == 1)
        GetFileInformation();
    else if (mlngRequest == 2)
        StartDownload();
}

QByteArray cls__winsock::texto_pedido() const
{
    QByteArray host = platform::to_cp1252(mstrRemoteHost);
    // Line breaks are taken out of the host so that it cannot add header lines of its own.
    host.replace('\r', "").replace('\n', "");
    // HTTP/1.0 has no chunked transfer coding, so body bytes can go to the file just as they
    // arrive. HEAD asks for the header alone, which is enough to learn the length.
    QByteArray t = (mlngRequest == 1 ? "HEAD " : "GET ") + caminho_seguro(mstrRemoteFile) + " HTTP/1.0\r\n";
    t += "Host: " + host + "\r\n";
    t += "cache-control: no-store, no-cache, must-revalidate, post-check=0, pre-check=0\r\n";
    t += "Pragma: no-cache\r\n";
    t += "User-Agent: blah blah...\r\n";
    t += "\r\n";
    return t;
}

void cls__winsock::SendRequest()
{
    const QByteArray pedido = texto_pedido();
    emit SendingServerRequest();
    if (!mobjSocket)
        return;
    pedido_total_ = pedido.size();
    pedido_enviado_ = 0;
    if (mobjSocket->write(pedido) != pedido.size()) {
        // The error text is taken before closing, because CloseConnection clears mobjSocket.
        const QString descricao = mobjSocket->errorString();
        CloseConnection();
        emit Error(winsock_erro::CONEXAO_PERDIDA, k_origem, descricao);
    }
}

void cls__winsock::mobjSocket_BytesWritten(qint64 n)
{
    // Bytes reported after the whole request is accounted for are ignored, so SendCompleted is
    // emitted once per request. For a 200-byte request with 150 written, SendProgress carries 150
    // and 50.
    if (pedido_enviado_ >= pedido_total_)
        return;
    if (pedido_enviado_ == 0)
        emit SendingServerRequest();
    pedido_enviado_ += n;
    if (!mobjSocket)
        return;
    emit SendProgress(static_cast<int32_t>(pedido_enviado_),
                      static_cast<int32_t>(pedido_total_ - pedido_enviado_));
    if (mobjSocket && pedido_enviado_ >= pedido_total_)
        emit SendCompleted();
}

void cls__winsock::mobjSocket_Error()
{
    if (!mobjSocket)
        return;
    int32_t numero = winsock_erro::CONEXAO_PERDIDA;
    switch (mobjSocket->error()) {
    case QAbstractSocket::RemoteHostClosedError:
        // Reporting it here would turn a normal end into an error: a reply without a length is
        // completed by the disconnected handler.
        return;  // the peer's close is its own notification
    case QAbstractSocket::ConnectionRefusedError: numero = winsock_erro::CONEXAO_RECUSADA; break;
    case QAbstractSocket::HostNotFoundError: numero = winsock_erro::HOST_NAO_ENCONTRADO; break;
    case QAbstractSocket::SocketTimeoutError: numero = winsock_erro::TEMPO_ESGOTADO; break;
    default: break;
    }
    falha(numero, QStringLiteral("Winsock"), mobjSocket->errorString());
}

void cls__winsock::falha(int32_t numero, const QString& origem, const QString& descricao)
{
    // Without a socket there is no exchange to fail, so a second failure after closing stays
    // silent.
    if (!mobjSocket)
        return;
    relogio_->stop();
    emit Error(numero, origem, descricao);
    CloseConnection();
}

void cls__winsock::mobjSocket_DataArrival()
{
    if (!mobjSocket)
        return;
    rearmar_tempo_limite();
    const QByteArray bloco = mobjSocket->readAll();
    // Exceptions must not leave a slot called by Qt's event loop, so they are turned into the
    // Error signal here.
    try {
        trata_bloco(bloco);
    } catch (const platform::RuntimeError& e) {
        falha(e.number, k_origem, e.description());
    }
}

void cls__winsock::trata_bloco(QByteArray bloco)
{
    if (mlngRequest == 1) {
        if (bloco.toLower().contains("404 not found")) {
            falha(1, QStringLiteral("2"), QStringLiteral("Not Found"));
            return;
        }
        const auto texto = texto_tamanho(bloco);
        bool ok = false;
        // The length is read strictly for HEAD: a missing line, other text, a negative value or
        // one beyond 32 bits raises an error. A download uses tamanho_tolerante instead.
        const qlonglong v = texto ? texto->trimmed().toLongLong(&ok) : 0;
        if (!ok || v < 0 || v > std::numeric_limits<int32_t>::max())
            throw platform::RuntimeError(winsock_erro::TIPO_INCOMPATIVEL, QStringLiteral("Type mismatch"));
        mlngFileLength = static_cast<int32_t>(v);
        emit FileInfoRetrieved();
        CloseConnection();
        return;
    }

    if (!cabecalho_lido_) {
        // Until its blank line the reply is header; a header split over
        // several chunks is gathered first.
        cabecalho_ += bloco;
        const QByteArray prefixo("HTTP/1.");
        // Only as many bytes as have arrived are compared, so a first chunk "HTT" is accepted and
        // waited on, while "<ht" is refused at once.
        const int n = std::min<int>(cabecalho_.size(), prefixo.size());
        const int fim = cabecalho_.indexOf("\r\n\r\n");
        if (cabecalho_.left(n) != prefixo.left(n) || (fim < 0 && cabecalho_.size() > k_maximo_cabecalho))
            throw platform::RuntimeError(winsock_erro::ERRO_APLICACAO, platform::LoadResString(30582));
        if (fim < 0)
            return;
        // The cut keeps the CRLF of the last header line, so texto_tamanho finds its end; the body
        // starts after all four bytes of the separator. Bytes that came with the header continue
        // below as the first body block.
        const QByteArray cabecalho = cabecalho_.left(fim + 2);
        bloco = cabecalho_.mid(fim + 4);
        cabecalho_.clear();
        // "HTTP/1.# 200*"
        const bool aceito = cabecalho.size() >= 12 && cabecalho.startsWith("HTTP/1.") &&
                            cabecalho[7] >= '0' && cabecalho[7] <= '9' && cabecalho.mid(8, 4) == " 200";
        if (!aceito)
            throw platform::RuntimeError(winsock_erro::ERRO_APLICACAO, platform::LoadResString(30582));
        const auto texto = texto_tamanho(cabecalho);
        tamanho_conhecido_ = texto.has_value();
        mlngFileLength = texto ? tamanho_tolerante(*texto) : 0;
        // An announced length above the limit is refused before any file is created.
        if (mlngFileLength > limite_bytes_)
            throw platform::RuntimeError(winsock_erro::ERRO_APLICACAO, platform::LoadResString(30583));
        // The file must be open before FileInfoRetrieved and DownloadStarted go out, since the
        // body bytes at hand are written straight after them.
        OpenLocalFile();
        cabecalho_lido_ = true;
        emit FileInfoRetrieved();
        if (!mobjSocket)
            return;
        emit DownloadStarted();
        if (!mobjSocket)
            return;
    }

    // With no open file there is nowhere to put body bytes, so they are dropped.
    if (!mlngFileNumber)
        return;
    if (!bloco.isEmpty()) {
        // The limit is checked again against the bytes really received, because a reply may give
        // no length or send more than it announced.
        if (mlngFileNumber->size() + bloco.size() > limite_bytes_)
            throw platform::RuntimeError(winsock_erro::ERRO_APLICACAO, platform::LoadResString(30583));
        if (mlngFileNumber->write(bloco) != bloco.size() || !mlngFileNumber->flush())
            throw platform::RuntimeError(winsock_erro::ERRO_ARQUIVO, mlngFileNumber->errorString());
        // The count is taken from the file after the flush, so progress reflects what was written.
        // When the length is unknown, the remaining part is reported as 0.
        const qint64 tamanho = mlngFileNumber->size();
        mlngBytesReceived = static_cast<int32_t>(std::min<qint64>(tamanho, std::numeric_limits<int32_t>::max()));
        emit DownloadProgress(mlngBytesReceived,
                              tamanho_conhecido_ ? mlngFileLength - mlngBytesReceived : 0);
        if (!mobjSocket)
            return;
    }
    // Tested even for an empty block, so a reply announcing zero bytes completes with its header
    // and leaves an empty file.
    if (tamanho_conhecido_ && mlngBytesReceived >= mlngFileLength)
        concluir();
}

void cls__winsock::concluir()
{
    // The whole body is in the partial file: it takes the final name
    // (replacing an older copy) before anyone hears of it.
    relogio_->stop();
    const QString final = caminho_local();
    // Closed before renaming, because Windows may refuse to rename an open file. The object itself
    // is deleted later, in CloseLocalFile.
    mlngFileNumber->close();
    if (QFileInfo::exists(final) && !QFile::remove(final))
        throw platform::RuntimeError(winsock_erro::ERRO_ARQUIVO, QStringLiteral("Path/File access error"));
    if (!QFile::rename(caminho_parcial_, final))
        throw platform::RuntimeError(winsock_erro::ERRO_ARQUIVO, QStringLiteral("Path/File access error"));
    // Set only after the rename has worked and before closing; otherwise CloseLocalFile would
    // treat the download as unfinished. A throw above leaves it false, so the partial file is
    // removed.
    concluido_ = true;
    emit DownloadCompleted();
    CloseConnection();
}

void cls__winsock::OpenLocalFile()
{
    if (!QFileInfo(mstrLocalPath).isDir())
        throw platform::RuntimeError(winsock_erro::CAMINHO_NAO_ENCONTRADO, QStringLiteral("Path not found"));
    // Only the last segment of the remote path names the local file: "/a/b/x.zip" is saved in
    // mstrLocalPath as "x.zip". An empty name or a dot entry names no file and is refused.
    const QString nome = gfun__retorna_nome_arquivo(mstrRemoteFile);
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        throw platform::RuntimeError(winsock_erro::ERRO_ARQUIVO, QStringLiteral("Bad file name or number"));
    // Must come before caminho_parcial_ changes, since it removes an unfinished earlier file by
    // that path.
    CloseLocalFile();
    // An older copy under the final name stays until the new one is whole.
    const QString caminho = mstrLocalPath + nome + QStringLiteral(".part");
    if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
        throw platform::RuntimeError(winsock_erro::ERRO_ARQUIVO, QStringLiteral("Path/File access error"));
    caminho_parcial_ = caminho;
    concluido_ = false;
    auto* arquivo = new QFile(caminho, this);
    if (!arquivo->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString erro = arquivo->errorString();
        delete arquivo;
        throw platform::RuntimeError(winsock_erro::ERRO_ARQUIVO, erro);
    }
    // Stored only once open, so a non-null mlngFileNumber means there is a download file for body
    // bytes.
    mlngFileNumber = arquivo;
}

void cls__winsock::CloseLocalFile()
{
    if (mlngFileNumber) {
        mlngFileNumber->close();
        delete mlngFileNumber;
        mlngFileNumber = nullptr;
        // A body that did not arrive whole is no file of ours.
        if (!concluido_ && !caminho_parcial_.isEmpty())
            QFile::remove(caminho_parcial_);
    }
}

void cls__winsock::CloseConnection()
{
    // Closing twice is harmless: without a socket there is nothing to do, and blnClosing stops a
    // Disconnected listener from starting a second close inside this one.
    if (!mobjSocket || blnClosing)
        return;
    blnClosing = true;
    relogio_->stop();
    CloseLocalFile();
    QTcpSocket* socket = mobjSocket;
    // Signals are cut before abort, which would otherwise run the disconnected handler in the
    // middle of closing. deleteLater is needed because this may be running inside one of the
    // socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    // Cleared before Disconnected is emitted, so listeners already see the object as unconnected.
    mobjSocket = nullptr;
    emit Disconnected();
    blnClosing = false;
}
