#pragma once
// Single-file HTTP/1.0 download over a plain TCP connection: one object per
// file, fed the server, port, server path and local folder, followed through
// its eleven events. Everything runs on the user-interface thread: the
// socket's notifications arrive between window events and the object raises
// its own events synchronously from inside them. A listener may call
// Cancel() from any event handler.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class QFile;
class QTcpSocket;
class QTimer;

// The local file name of a download: what follows the last "/" of the text
// (the whole text without "/", empty when it ends in "/").
QString gfun__retorna_nome_arquivo(const QString& texto);

// Error numbers the object reports besides the socket's own.
namespace winsock_erro {
inline constexpr int32_t ERRO_APLICACAO = -2147221504;  // 0x80040000: refused reply
inline constexpr int32_t CAMINHO_NAO_ENCONTRADO = 76;   // local folder missing
inline constexpr int32_t ERRO_ARQUIVO = 75;             // local file cannot be written
inline constexpr int32_t TIPO_INCOMPATIVEL = 13;        // length that is no number (HEAD)
inline constexpr int32_t TEMPO_ESGOTADO = 10060;        // no sign of the server in time
inline constexpr int32_t CONEXAO_RECUSADA = 10061;
inline constexpr int32_t HOST_NAO_ENCONTRADO = 11001;
inline constexpr int32_t CONEXAO_PERDIDA = 10054;
} // namespace winsock_erro

class cls__winsock : public QObject {
    Q_OBJECT
public:
    explicit cls__winsock(QObject* parent = nullptr);
    ~cls__winsock() override;

    QString RemoteHost() const { return mstrRemoteHost; }
    void setRemoteHost(const QString& Value) { mstrRemoteHost = Value; }
    int32_t RemotePort() const { return mlngRemotePort; }
    void setRemotePort(int32_t Value) { mlngRemotePort = Value; }
    // Stored with a leading "/".
    QString RemoteFile() const { return mstrRemoteFile; }
    void setRemoteFile(const QString& Value);
    // Stored with a trailing "/" (an empty value becomes "/").
    QString LocalPath() const { return mstrLocalPath; }
    void setLocalPath(const QString& Value);
    bool IsConnected() const;
    // The connected peer's address; throws platform::RuntimeError 91 when
    // there is no connection object.
    QString RemoteHostIP() const;
    int32_t FileLength() const { return mlngFileLength; }
    int32_t BytesReceived() const { return mlngBytesReceived; }
    int32_t BytesRemaining() const { return mlngFileLength - mlngBytesReceived; }
    // Full name of the local file a download writes.
    QString caminho_local() const { return mstrLocalPath + gfun__retorna_nome_arquivo(mstrRemoteFile); }

    // Silence after which a connection attempt or a reply that stopped
    // coming ends with Error(TEMPO_ESGOTADO); 0 waits for ever.
    void setTempoLimite(int ms) { tempo_limite_ms_ = ms; }
    int tempoLimite() const { return tempo_limite_ms_; }
    // Largest body accepted; a larger one (announced or received) ends with
    // Error(ERRO_APLICACAO) and leaves no file.
    void setLimiteBytes(qint64 bytes) { limite_bytes_ = bytes; }
    qint64 limiteBytes() const { return limite_bytes_; }

    void StartDownload();
    void GetFileInformation();
    void Cancel();

signals:
    void ContactingServer();
    void Connected();
    void Disconnected();
    void SendingServerRequest();
    void SendProgress(int32_t BytesSent, int32_t BytesRemaining);
    void SendCompleted();
    void DownloadStarted();
    void DownloadProgress(int32_t BytesReceived, int32_t BytesRemaining);
    void DownloadCompleted();
    void FileInfoRetrieved();
    void Error(int32_t ErrNumber, const QString& Source, const QString& Description);

private:
    void iniciar_pedido(int32_t pedido);
    void OpenConnection();
    void SendRequest();
    QByteArray texto_pedido() const;
    void CloseConnection();
    void OpenLocalFile();
    void CloseLocalFile();
    void mobjSocket_Connected();
    void mobjSocket_DataArrival();
    void mobjSocket_Error();
    void mobjSocket_BytesWritten(qint64 n);
    void trata_bloco(QByteArray bloco);
    void falha(int32_t numero, const QString& origem, const QString& descricao);
    void rearmar_tempo_limite();
    void concluir();

    QString mstrRemoteHost;
    int32_t mlngRemotePort = 0;
    QString mstrRemoteFile;
    QString mstrLocalPath;
    int32_t mlngFileLength = 0;
    int32_t mlngBytesReceived = 0;
    QFile* mlngFileNumber = nullptr;  // the open local file, none when null
    int32_t mlngRequest = 0;          // 1 HEAD, 2 GET
    QTcpSocket* mobjSocket = nullptr;
    bool blnClosing = false;
    QByteArray cabecalho_;            // reply header gathered until its blank line
    qint64 pedido_total_ = 0;
    qint64 pedido_enviado_ = 0;
    int tempo_limite_ms_ = 30000;
    // The body lands under "<name>.part" and takes its name only when complete.
    QString caminho_parcial_;
    bool concluido_ = false;
    bool cabecalho_lido_ = false;
    bool tamanho_conhecido_ = false;  // the reply gave a Content-Length
    qint64 limite_bytes_ = qint64(512) * 1024 * 1024;
    QTimer* relogio_ = nullptr;
};
