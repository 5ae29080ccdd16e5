/*
 * Drives cls__winsock against a local HTTP server with a scripted reply per path, then checks the
 * events it emits, the file it leaves and the request the server received. A transfer test defines
 * the reply, points the object at the server with preparar and attaches a Registro before
 * starting, since events emitted earlier would go unrecorded. It then waits until Disconnected is
 * recorded, which ends a transfer whether it succeeded or not, and only afterwards compares the
 * events, properties and folder.
 */
#include "support/cls__winsock.h"

#include "common/test_support.h"
#include "esperar.h"
#include "servidor_http.h"

#include "platform/error_box.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using testsupport::TempDir;

namespace {

// Every event of one object, in order, as text.
struct Registro {
    QStringList eventos;
    // The lambdas capture this and have no context object, so nothing disconnects them when the
    // recorder goes away. It must therefore stay at one address and outlive the last emission,
    // which is one more reason to wait for Disconnected.
    explicit Registro(cls__winsock& w)
    {
        QObject::connect(&w, &cls__winsock::ContactingServer, [this] { eventos << "ContactingServer"; });
        QObject::connect(&w, &cls__winsock::Connected, [this] { eventos << "Connected"; });
        QObject::connect(&w, &cls__winsock::Disconnected, [this] { eventos << "Disconnected"; });
        QObject::connect(&w, &cls__winsock::SendingServerRequest, [this] { eventos << "SendingServerRequest"; });
        QObject::connect(&w, &cls__winsock::SendProgress, [this](int32_t a, int32_t b) {
            eventos << QStringLiteral("SendProgress(%1,%2)").arg(a).arg(b);
        });
        QObject::connect(&w, &cls__winsock::SendCompleted, [this] { eventos << "SendCompleted"; });
        QObject::connect(&w, &cls__winsock::DownloadStarted, [this] { eventos << "DownloadStarted"; });
        QObject::connect(&w, &cls__winsock::DownloadProgress, [this](int32_t a, int32_t b) {
            eventos << QStringLiteral("DownloadProgress(%1,%2)").arg(a).arg(b);
        });
        QObject::connect(&w, &cls__winsock::DownloadCompleted, [this] { eventos << "DownloadCompleted"; });
        QObject::connect(&w, &cls__winsock::FileInfoRetrieved, [this] { eventos << "FileInfoRetrieved"; });
        // Only the first and third arguments enter the text, so an expected entry reads like
        // Error(76,Path not found).
        QObject::connect(&w, &cls__winsock::Error, [this](int32_t n, const QString& s, const QString& d) {
            eventos << QStringLiteral("Error(%1,%2)").arg(n).arg(d);
        });
    }
    bool terminou() const { return eventos.contains("Disconnected"); }
    // The events from the first reply event on (the send notices depend on
    // how the socket reports its writes).
    QStringList resposta() const
    {
        QStringList r;
        bool dentro = false;
        for (const QString& e : eventos) {
            // An error opens the reply part too, so a refused reply gives Error, Disconnected.
            // Once dentro is set, later events are kept whatever their name; if none of the three
            // ever comes, the list is empty.
            if (e == "FileInfoRetrieved" || e.startsWith("Error") || e == "DownloadStarted")
                dentro = true;
            if (dentro)
                r << e;
        }
        return r;
    }
};

// Fills in the target without starting anything. The host is a literal address, so no name lookup
// takes part and the Host header can be predicted.
void preparar(cls__winsock& w, const ServidorHttp& s, const QString& arquivo, const QString& pasta)
{
    w.setRemoteHost(QStringLiteral("127.0.0.1"));
    w.setRemotePort(s.porta());
    w.setRemoteFile(arquivo);
    w.setLocalPath(pasta);
}

} // namespace

TEST(ClsWinsock, NomeArquivo)
{
    // The name is whatever follows the last slash: a text without a slash comes back whole, and
    // one ending in a slash gives an empty name.
    const struct { const char* texto; const char* nome; } casos[] = {
        {"/dowloads/software/quorvel22/versao.txt", "versao.txt"},
        {"/a/b/c.zip", "c.zip"},
        {"c.zip", "c.zip"},
        {"/a/", ""},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gfun__retorna_nome_arquivo(QString::fromUtf8(c.texto)), QString::fromUtf8(c.nome)) << c.texto;
}

TEST(ClsWinsock, PropriedadesNormalizadas)
{
    cls__winsock w;
    w.setRemoteFile("dowloads/x.txt");
    EXPECT_EQ(w.RemoteFile(), "/dowloads/x.txt");
    w.setRemoteFile("/a");
    EXPECT_EQ(w.RemoteFile(), "/a");
    w.setLocalPath("/tmp/dados");
    EXPECT_EQ(w.LocalPath(), "/tmp/dados/");
    w.setLocalPath("/tmp/");
    EXPECT_EQ(w.LocalPath(), "/tmp/");
    // The trailing slash is added to an empty folder as well, so it reads back as the root and not
    // as the current folder.
    w.setLocalPath("");
    EXPECT_EQ(w.LocalPath(), "/");
    EXPECT_FALSE(w.IsConnected());
    // With no connection there is no peer address to give, and the property throws instead of
    // returning an empty text.
    EXPECT_THROW(w.RemoteHostIP(), platform::RuntimeError);
    Registro r(w);
    w.Cancel();  // idle: nothing happens
    EXPECT_TRUE(r.eventos.isEmpty());
}

TEST(ClsWinsock, DownloadEmDoisBlocosNaOrdemDosEventos)
{
    ServidorHttp s;
    // The server sends the first block and holds the second until enviar_restante, so 4 of the 10
    // body bytes arrive with the header and 6 wait.
    s.definir("/d/x.bin", {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", "efghij"}});
    TempDir pasta;
    cls__winsock w;
    preparar(w, s, "/d/x.bin", pasta.path());
    Registro r(w);
    bool pediu = false;
    QObject::connect(&w, &cls__winsock::DownloadProgress, [&] {
        // The signal fires again for the second block, so the flag limits the release to one.
        // Releasing only after the first progress event keeps the blocks from being read together,
        // which would merge the two progress events into one.
        if (!pediu) {
            pediu = true;
            s.enviar_restante();
        }
    });
    w.StartDownload();
    ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));

    // QStringList::value gives an empty string past the end, so a list that is too short fails the
    // comparison instead of aborting the run.
    EXPECT_EQ(r.eventos.value(0), "ContactingServer");
    EXPECT_EQ(r.eventos.value(1), "Connected");
    EXPECT_EQ(r.eventos.value(2), "SendingServerRequest");
    EXPECT_TRUE(r.eventos.contains("SendCompleted"));
    // The progress arguments are bytes received and bytes remaining: after abcd they are 4 and 10
    // - 4 = 6, after efghij 10 and 0.
    EXPECT_EQ(r.resposta(), (QStringList{"FileInfoRetrieved", "DownloadStarted", "DownloadProgress(4,6)",
                                         "DownloadProgress(10,0)", "DownloadCompleted", "Disconnected"}));
    EXPECT_EQ(testsupport::read_file(pasta.file("x.bin")), QByteArray("abcdefghij"));
    EXPECT_EQ(w.FileLength(), 10);
    EXPECT_EQ(w.BytesReceived(), 10);
    EXPECT_EQ(w.BytesRemaining(), 0);

    ASSERT_EQ(s.pedidos().size(), 1);
    EXPECT_EQ(s.pedidos()[0],
              QByteArray("GET /d/x.bin HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                         "cache-control: no-store, no-cache, must-revalidate, post-check=0, pre-check=0\r\n"
                         "Pragma: no-cache\r\nUser-Agent: blah blah...\r\n\r\n"));
}

TEST(ClsWinsock, CabecalhoPartidoEmBlocosEhReunido)
{
    ServidorHttp s;
    // The cut falls inside the name Content-Length, so the first block cannot be parsed alone. It
    // has to be kept and joined with the second, which also brings the whole body.
    s.definir("/f.txt", {{"HTTP/1.0 200 OK\r\nContent-Le", "ngth: 3\r\n\r\nxyz"}});
    TempDir pasta;
    cls__winsock w;
    // The name has no leading slash here, while the reply is defined under /f.txt; the setter
    // supplies it.
    preparar(w, s, "f.txt", pasta.path());
    Registro r(w);
    // No progress event can come before the header is complete, so the release hangs on
    // SendCompleted instead. The 50 ms give the first half time to arrive on its own.
    QObject::connect(&w, &cls__winsock::SendCompleted, [&] { QTimer::singleShot(50, [&] { s.enviar_restante(); }); });
    w.StartDownload();
    ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
    EXPECT_TRUE(r.eventos.contains("DownloadCompleted")) << r.eventos.join(' ').toStdString();
    EXPECT_EQ(testsupport::read_file(pasta.file("f.txt")), QByteArray("xyz"));
}

TEST(ClsWinsock, RespostasRecusadasNaoCriamArquivo)
{
    // A 200 is not enough by itself: the lower-case and ICY lines carry it and are still refused.
    // The 302 is not followed, and a 206 would bring only part of a file.
    const char* linhas[] = {"HTTP/1.1 404 Not Found", "http/1.1 200 OK", "HTTP/1.1 206 Partial Content",
                            "HTTP/1.1 302 Found\r\nLocation: /outro", "ICY 200 OK"};
    for (const char* linha : linhas) {
        // Server, folder and object are new for each line, so a file or event left by one case
        // cannot pass for the result of the next.
        ServidorHttp s;
        s.definir("/r.bin", {{QByteArray(linha) + "\r\nContent-Length: 2\r\n\r\nok"}});
        TempDir pasta;
        cls__winsock w;
        preparar(w, s, "/r.bin", pasta.path());
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); })) << linha;
        EXPECT_EQ(r.resposta(), (QStringList{"Error(-2147221504,Erro iniciando download.)", "Disconnected"})) << linha;
        EXPECT_FALSE(QFile::exists(pasta.file("r.bin"))) << linha;
    }
}

TEST(ClsWinsock, PastaLocalInexistenteDaErro76)
{
    ServidorHttp s;
    s.definir_arquivo("/a.bin", "12345");
    TempDir pasta;
    cls__winsock w;
    // This subfolder is never created, so the local file cannot be opened. The error is the first
    // reply event: neither FileInfoRetrieved nor DownloadStarted may come before it.
    preparar(w, s, "/a.bin", pasta.file("nao_existe"));
    Registro r(w);
    w.StartDownload();
    ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
    EXPECT_EQ(r.resposta(), (QStringList{"Error(76,Path not found)", "Disconnected"}));
}

TEST(ClsWinsock, ConexaoRecusadaESilencio)
{
    {
        quint16 porta;
        {
            QTcpServer fechado;
            // Port 0 lets the system pick a free port. The number has to be read while the server
            // listens; leaving the scope then closes it, and a connection to that port is refused.
            fechado.listen(QHostAddress::LocalHost, 0);
            porta = fechado.serverPort();
        }
        cls__winsock w;
        w.setRemoteHost("127.0.0.1");
        w.setRemotePort(porta);
        w.setRemoteFile("/x");
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_TRUE(r.eventos.contains(QStringLiteral("Error(10061,") + "Connection refused)") ||
                    r.eventos.join(' ').contains("Error(10061"))
            << r.eventos.join(' ').toStdString();
        EXPECT_EQ(r.eventos.last(), "Disconnected");
    }
    {
        ServidorHttp s;
        ServidorHttp::Resposta mudo;
        // The server takes the request and never answers, so only the time limit set on the object
        // can end the wait.
        mudo.silencio = true;
        s.definir("/mudo", mudo);
        TempDir pasta;
        cls__winsock w;
        preparar(w, s, "/mudo", pasta.path());
        w.setTempoLimite(200);
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_EQ(r.resposta(), (QStringList{"Error(10060,Tempo de conexão esgotado.)", "Disconnected"}));
    }
}

TEST(ClsWinsock, ServidorFechaNoMeioSoDesconecta)
{
    ServidorHttp s;
    // The header announces 10 bytes and 5 arrive before the connection closes. No error is emitted
    // for this, so a caller recognises the failure by a Disconnected that had no DownloadCompleted
    // before it.
    s.definir("/meio.bin", {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345"}});
    TempDir pasta;
    cls__winsock w;
    preparar(w, s, "/meio.bin", pasta.path());
    Registro r(w);
    w.StartDownload();
    ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
    EXPECT_FALSE(r.eventos.contains("DownloadCompleted"));
    EXPECT_FALSE(r.eventos.join(' ').contains("Error"));
    EXPECT_EQ(w.FileLength(), 10);
    // Half a file is no file: nothing under the final name, no partial file left.
    EXPECT_FALSE(QFile::exists(pasta.file("meio.bin")));
    EXPECT_FALSE(QFile::exists(pasta.file("meio.bin.part")));
}

TEST(ClsWinsock, UmaCopiaAntigaFicaAteANovaEstarInteira)
{
    ServidorHttp s;
    // Both targets already hold antigo. The first body stops at 5 of 10 bytes and must leave that
    // text alone; the second brings all 4 of its bytes and must replace it.
    s.definir("/meio.bin", {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345"}});
    s.definir("/inteiro.bin", {{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnovo"}});
    TempDir pasta;
    for (const char* nome : {"meio.bin", "inteiro.bin"})
        testsupport::write_file(pasta.file(nome), "antigo");
    for (const char* nome : {"/meio.bin", "/inteiro.bin"}) {
        cls__winsock w;
        preparar(w, s, nome, pasta.path());
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
    }
    EXPECT_EQ(testsupport::read_file(pasta.file("meio.bin")), QByteArray("antigo"));
    EXPECT_EQ(testsupport::read_file(pasta.file("inteiro.bin")), QByteArray("novo"));
    // The two final names account for both files, so a partial file left behind would make the
    // count 3.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
}

TEST(ClsWinsock, CorpoMaiorQueOLimiteNaoFicaEmArquivo)
{
    ServidorHttp s;
    // With the limit of 15 set below, the two replies trip it in different ways. The first carries
    // just 10 bytes but announces 100, so the announced length must stop it; the second announces
    // nothing and carries 20, so the bytes received must be counted.
    s.definir("/anunciado.bin", {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"}});
    s.definir("/sem_tamanho.bin", {{"HTTP/1.1 200 OK\r\n\r\n01234567890123456789"}});
    TempDir pasta;
    for (const char* nome : {"/anunciado.bin", "/sem_tamanho.bin"}) {
        cls__winsock w;
        preparar(w, s, nome, pasta.path());
        w.setLimiteBytes(15);
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_TRUE(r.eventos.join(' ').contains("Error(-2147221504")) << nome << r.eventos.join(' ').toStdString();
        EXPECT_FALSE(r.eventos.contains("DownloadCompleted")) << nome;
    }
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST(ClsWinsock, SemContentLengthCompletaNoFimDaConexao)
{
    ServidorHttp s;
    // Without a length the closing of the connection marks the end, so an empty body is a complete
    // download of zero bytes and brings no progress event.
    s.definir("/z", {{"HTTP/1.1 200 OK\r\n\r\n"}});
    s.definir("/corpo.txt", {{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nlinha 1\r\nlinha 2\r\n"}});
    TempDir pasta;
    {
        cls__winsock w;
        preparar(w, s, "/z", pasta.path());
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_EQ(r.resposta(), (QStringList{"FileInfoRetrieved", "DownloadStarted", "DownloadCompleted", "Disconnected"}));
        // Existence is checked apart from the content, because empty bytes alone need not prove
        // that the file was created.
        EXPECT_TRUE(QFile::exists(pasta.file("z")));
        EXPECT_EQ(testsupport::read_file(pasta.file("z")), QByteArray());
    }
    {
        cls__winsock w;
        preparar(w, s, "/corpo.txt", pasta.path());
        Registro r(w);
        w.StartDownload();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_TRUE(r.eventos.contains("DownloadCompleted")) << r.eventos.join(' ').toStdString();
        EXPECT_EQ(testsupport::read_file(pasta.file("corpo.txt")), QByteArray("linha 1\r\nlinha 2\r\n"));
    }
}

TEST(ClsWinsock, CancelarDentroDeDownloadCompleted)
{
    ServidorHttp s;
    s.definir_arquivo("/v.txt", "2.2.15\r\n");
    TempDir pasta;
    cls__winsock w;
    preparar(w, s, "/v.txt", pasta.path());
    Registro r(w);
    // Cancel is called here from inside the object's own signal, with the emitting code still on
    // the stack. It must neither cause a second Disconnected nor discard the file just completed.
    QObject::connect(&w, &cls__winsock::DownloadCompleted, &w, [&] { w.Cancel(); });
    w.StartDownload();
    ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
    EXPECT_EQ(r.eventos.count("Disconnected"), 1);
    EXPECT_EQ(testsupport::read_file(pasta.file("v.txt")), QByteArray("2.2.15\r\n"));
}

TEST(ClsWinsock, InformacaoDoArquivo)
{
    ServidorHttp s;
    s.definir("/h.bin", {{"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n"}});
    TempDir pasta;
    {
        cls__winsock w;
        preparar(w, s, "/h.bin", pasta.path());
        Registro r(w);
        // The request is a HEAD, so the announced 1234 bytes never follow and their absence is no
        // failure; the download events stay out.
        w.GetFileInformation();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_EQ(r.resposta(), (QStringList{"FileInfoRetrieved", "Disconnected"}));
        EXPECT_EQ(w.FileLength(), 1234);
        EXPECT_TRUE(s.pedidos().last().startsWith("HEAD /h.bin HTTP/1.0\r\n"));
    }
    {
        cls__winsock w;
        // Nothing is defined for this path, and the server's reason text, Not Found, becomes the
        // description of error 1.
        preparar(w, s, "/nada", pasta.path());
        Registro r(w);
        w.GetFileInformation();
        ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
        EXPECT_EQ(r.resposta(), (QStringList{"Error(1,Not Found)", "Disconnected"}));
    }
}

TEST(ClsWinsock, CaminhoComControlesNaoQuebraOPedido)
{
    ServidorHttp s;
    TempDir pasta;
    cls__winsock w;
    // Sent raw, the CR LF would end the request line and turn X: y into a header of its own. The
    // space must go out as %20 and the line break as %0D%0A, while the question mark, equals sign
    // and colon stay as they are.
    preparar(w, s, "/p?serial=A B\r\nX: y", pasta.path());
    Registro r(w);
    w.StartDownload();
    ASSERT_TRUE(esperar_ate([&] { return r.terminou(); }));
    ASSERT_EQ(s.pedidos().size(), 1);
    EXPECT_TRUE(s.pedidos()[0].startsWith("GET /p?serial=A%20B%0D%0AX:%20y HTTP/1.0\r\nHost: 127.0.0.1\r\n"));
}
