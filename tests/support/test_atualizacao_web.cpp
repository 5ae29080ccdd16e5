/*
 * Checks the update of the program itself: how versions are read and compared, how a signed
 * manifest is judged, and how the form goes from the version file to the installer. The plain
 * functions are tested first with tables of cases. The form then runs against a local server, with
 * message boxes scripted and with program launches and the program's end replaced by recorders. An
 * installer is accepted only with a manifest that fits its name and bytes and names a newer
 * version; otherwise the flag stays as it was and nothing is launched.
 */
#include "support/atualizacao.h"
#include "support/frm__22_atualizacao_web.h"

#include "common/assinatura_teste.h"
#include "common/test_support.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "esperar.h"
#include "platform/error_box.h"
#include "platform/assinatura.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "servidor_http.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using namespace support;
using testsupport::TempDir;

TEST(VersaoAtualizacao, DigitosDaVersao)
{
    const struct { const char* versao; const char* digitos; } casos[] = {
        {"2.2.0", "02020000"}, {"2.2.15", "02020015"}, {"2.2.15.3", "0202001503"},
        {"1.0.0.0", "0100000000"}, {"10.12.12345", "101212345"}, {"2.2.0.1.9", "0202000001"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(digitos_versao(c.versao), QString(c.digitos)) << c.versao;
    // Fewer than three parts gives error 9; a part that is not a number gives 13, and the empty
    // middle of 2..0 counts as such.
    const struct { const char* versao; int erro; } erros[] = {{"2.3", 9}, {"", 9}, {"2.a.0", 13}, {"2..0", 13}};
    for (const auto& c : erros) {
        try {
            digitos_versao(c.versao);
            // Reached only when the bad version was accepted without an error.
            ADD_FAILURE() << c.versao;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number, c.erro) << c.versao;
        }
    }
}

TEST(VersaoAtualizacao, ComparacaoEVersaoDeVolta)
{
    // Part by part, as whole numbers; a missing part counts 0, so a fourth
    // part makes a release newer only when it is not 0.
    const struct {
        // Some pairs would go wrong if compared as text: 100000 sorts before 99999, and 10 before
        // 9. Unlike in digitos_versao, a fifth part counts here, so 2.2.0.0.1 is newer than 2.2.0.
        const char* servidor;
        const char* programa;
        bool mais_nova;
    } casos[] = {
        {"2.2.0", "2.2.0", false},     {"2.2.15", "2.2.0", true},      {"2.1.99", "2.2.0", false},
        {"1.0.0.0", "2.2.0", false},   {"2.1.5.3", "2.2.0", false},    {"2.2.0.0", "2.2.0", false},
        {"2.2.0.1", "2.2.0", true},    {"2.2.1", "2.2.0.9", true},     {"2.2.0", "2.2.0.1", false},
        {"10.0.0", "9.99.9999", true}, {"2.2.00015", "2.2.15", false}, {"2.2.100000", "2.2.99999", true},
        {"3.0.0", "2.99.99999", true}, {"2.2.0.0.1", "2.2.0", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(versao_mais_nova(c.servidor, c.programa), c.mais_nova) << c.servidor << " / " << c.programa;
    // The last value shows that a bad fourth part is an error too, although that part may be left
    // out.
    for (const char* ruim : {"2.2", "2.a.0", "2.2.0.x"}) {
        try {
            versao_mais_nova(ruim, "2.2.0");
            ADD_FAILURE() << ruim;
        } catch (const platform::RuntimeError&) {
        }
    }
    // Going back drops the padding: 02020015 gives 2.2.15, and a part made of zeros gives a single
    // 0.
    EXPECT_EQ(versao_dos_digitos(digitos_versao("2.2.15")), "2.2.15");
    EXPECT_EQ(versao_dos_digitos(digitos_versao("3.0.0")), "3.0.0");
}

TEST(VersaoAtualizacao, ArquivoDeVersaoPerdeControles)
{
    TempDir d;
    // The length is given because a constructor reading up to the first NUL would leave that byte
    // out of the file. The tab in the middle must vanish as well as the line ending.
    testsupport::write_file(d.file("v.txt"), QByteArray("2.2\t.15\r\n\0", 11));
    EXPECT_EQ(ler_arquivo_versao(d.file("v.txt")).value_or("x"), "2.2.15");
    // A missing file yields no value, which callers can tell apart from a file with an empty text.
    EXPECT_FALSE(ler_arquivo_versao(d.file("nao.txt")).has_value());
}

// Runs one file against many manifests. DIVERGE covers a manifest that does not verify or that
// speaks of another file or other bytes, VERSAO_NAO_NOVA a valid one whose version is not above
// the one in use, and SEM_ASSINATURA an empty one.
TEST(VersaoAtualizacao, ManifestoAssinado)
{
    TempDir d;
    testsupport::write_file(d.file("inst_qvr.zip"), "conteudo");
    // The manifests below are signed with the tests' key, so its public half has to be set before
    // any of them can pass.
    platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
    const QByteArray bom = testsupport::manifesto_teste("inst_qvr.zip", "2.2.15", "conteudo");
    QByteArray adulterado = bom;
    // Changes the signed text and keeps the old signature, which therefore no longer fits.
    adulterado.replace("versao=2.2.15", "versao=2.2.16");
    const struct {
        const char* nome;
        QByteArray manifesto;
        // The version now running, which the manifest must exceed; with an empty one the
        // comparison is left out.
        QString em_uso;
        ResultadoAssinatura esperado;
    } casos[] = {
        {"newer release", bom, "2.2.0", ResultadoAssinatura::CONFERE},
        {"no version asked", bom, "", ResultadoAssinatura::CONFERE},
        {"same version", testsupport::manifesto_teste("inst_qvr.zip", "2.2.0", "conteudo"), "2.2.0",
         ResultadoAssinatura::VERSAO_NAO_NOVA},
        {"older version", testsupport::manifesto_teste("inst_qvr.zip", "2.1.99", "conteudo"), "2.2.0",
         ResultadoAssinatura::VERSAO_NAO_NOVA},
        // Older releases signed with four parts, replayed: never newer.
        {"replayed 1.0.0.0", testsupport::manifesto_teste("inst_qvr.zip", "1.0.0.0", "conteudo"), "2.2.0",
         ResultadoAssinatura::VERSAO_NAO_NOVA},
        {"replayed 2.1.5.3", testsupport::manifesto_teste("inst_qvr.zip", "2.1.5.3", "conteudo"), "2.2.0",
         ResultadoAssinatura::VERSAO_NAO_NOVA},
        {"replayed 2.2.0.0", testsupport::manifesto_teste("inst_qvr.zip", "2.2.0.0", "conteudo"), "2.2.0",
         ResultadoAssinatura::VERSAO_NAO_NOVA},
        {"fourth part newer", testsupport::manifesto_teste("inst_qvr.zip", "2.2.0.1", "conteudo"), "2.2.0",
         ResultadoAssinatura::CONFERE},
        {"other file name", testsupport::manifesto_teste("remoto", "2.2.15", "conteudo"), "2.2.0",
         ResultadoAssinatura::DIVERGE},
        {"other bytes", testsupport::manifesto_teste("inst_qvr.zip", "2.2.15", "outro"), "2.2.0",
         ResultadoAssinatura::DIVERGE},
        {"version changed after signing", adulterado, "2.2.0", ResultadoAssinatura::DIVERGE},
        // The bare signature of the bytes, as releases were once signed, names no release.
        {"bare signature", testsupport::assina_teste("conteudo"), "2.2.0", ResultadoAssinatura::DIVERGE},
        {"a checksum from the same host",
         QCryptographicHash::hash("conteudo", QCryptographicHash::Sha256).toHex(), "2.2.0",
         ResultadoAssinatura::DIVERGE},
        {"html page", "<html>not found</html>", "2.2.0", ResultadoAssinatura::DIVERGE},
        {"nothing", QByteArray(), "2.2.0", ResultadoAssinatura::SEM_ASSINATURA},
    };
    for (const auto& c : casos) {
        QString versao;
        EXPECT_EQ(confere_manifesto(d.file("inst_qvr.zip"), c.manifesto, c.em_uso, &versao), c.esperado) << c.nome;
    }
    // A good manifest is no use without the file it describes: a missing file is reported as a
    // mismatch and not as an error.
    EXPECT_EQ(confere_manifesto(d.file("sumiu.zip"), bom), ResultadoAssinatura::DIVERGE);
    platform::definir_chave_publica_downloads(QByteArray());
    // Under the program's own key the tests' manifest does not pass.
    EXPECT_EQ(confere_manifesto(d.file("inst_qvr.zip"), bom), ResultadoAssinatura::DIVERGE);
}

namespace {

// Prepares a form that can run to its end without leaving the test process. The hooks, the key and
// the automatic flag are global, so TearDown has to undo what SetUp and the tests change.
class AtualizacaoWeb : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ini.str_path_banco_dados = dados.path();
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO,
                                           "127.0.0.1");
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(servidor.porta()));
        // A known starting value: a refused update must leave OK, and an accepted one turns it
        // into EXECUTA.
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO, "OK");
        // Records each launch request, so tests can inspect the updater's path and arguments
        // without starting it.
        platform::definir_gancho_shell([this](const platform::PedidoShell& p) {
            pedidos_shell.push_back(p);
            return true;
        });
        // Counts the requests to end the program, which would otherwise end the test run.
        definir_encerrar_programa([this] { ++encerramentos; });
        g_boo_atualizacao_automatica = false;
        platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
    }
    void TearDown() override
    {
        platform::definir_chave_publica_downloads(QByteArray());
        // Both hooks capture this fixture, so they must be gone before it is destroyed.
        platform::definir_gancho_shell(nullptr);
        definir_encerrar_programa(nullptr);
        g_boo_atualizacao_automatica = false;
    }
    QString flag() const
    {
        return platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO, "");
    }
    // Offers version 2.2.15 with the installer and, if one is given, its manifest. Routes stay
    // until replaced, so an empty manifest does not remove one set by an earlier call on the same
    // server.
    void servir_instalador(const QByteArray& assinatura)
    {
        servidor.definir_arquivo(ARQUIVO_VERSAO.toUtf8(), "2.2.15\r\n");
        servidor.definir_arquivo(ARQUIVO_SISTEMA.toUtf8(), instalador);
        if (!assinatura.isEmpty())
            servidor.definir_arquivo((ARQUIVO_SISTEMA + SUFIXO_ASSINATURA).toUtf8(), assinatura);
    }

    ServidorHttp servidor;
    TempDir dados;
    std::vector<platform::PedidoShell> pedidos_shell;
    int encerramentos = 0;
    const QByteArray instalador = QByteArray("PK\x03\x04 instalador", 15);
};

} // namespace

TEST_F(AtualizacaoWeb, MesmaVersaoNoModoManualAvisa)
{
    // The running 2.2.0 itself, and older releases written with four parts.
    for (const char* versao : {"2.2.0\r\n", "2.2.0.0", "2.1.5.3\r\n", "1.0.0.0"}) {
        SCOPED_TRACE(versao);
        servidor.definir_arquivo(ARQUIVO_VERSAO.toUtf8(), versao);
        // The file is meant to survive the check, so the copy from the previous round has to go or
        // the test for it below would prove nothing.
        QFile::remove(dados.file("versao.txt"));
        platform::PromptScript script;
        frm__22_atualizacao_web w;
        // The server records requests across all rounds; this mark lets the check below look at
        // the current round alone.
        const qsizetype pedidos = servidor.caminhos().size();
        w.cmd_iniciar_Click();
        // The button is disabled within the click itself, before the event loop has delivered any
        // reply.
        EXPECT_FALSE(w.cmd_iniciar->isEnabled());
        ASSERT_TRUE(esperar_ate([&] { return !script.message_texts().isEmpty(); }));
        EXPECT_EQ(script.message_texts(), QStringList{"Você já está com o Quorvel atualizado."});
        EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
        EXPECT_TRUE(w.cmd_iniciar->isEnabled());
        EXPECT_TRUE(w.cmd_Cancelar->isEnabled());
        // With nothing newer on offer, neither the installer nor its manifest is requested.
        EXPECT_EQ(servidor.caminhos().mid(pedidos), QList<QByteArray>{ARQUIVO_VERSAO.toUtf8()});
        EXPECT_TRUE(QFile::exists(dados.file("versao.txt")));  // kept after reading
        EXPECT_EQ(flag(), "OK");
    }
}

TEST_F(AtualizacaoWeb, MesmaVersaoNoModoAutomaticoFechaCalado)
{
    servidor.definir_arquivo(ARQUIVO_VERSAO.toUtf8(), "2.2.0");
    platform::PromptScript script;
    // Must be set before the form is built: in this mode no click follows, the start button is
    // hidden and the check begins by itself. The form turns the flag off again when it closes.
    g_boo_atualizacao_automatica = true;
    frm__22_atualizacao_web w;
    EXPECT_TRUE(w.cmd_iniciar->isHidden());
    ASSERT_TRUE(esperar_ate([&] { return w.fechou_sem_novidade(); }));
    EXPECT_FALSE(g_boo_atualizacao_automatica);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST_F(AtualizacaoWeb, NovaVersaoAssinadaInstala)
{
    servir_instalador(testsupport::manifesto_teste("inst_qvr.zip", "2.2.15", instalador));
    platform::PromptScript script;
    // The answer is queued before the click, because the question comes up while the event loop is
    // running.
    script.answer_msgbox(platform::vbYes);
    frm__22_atualizacao_web w;
    w.cmd_iniciar_Click();
    // Waits for the end request and not for a message, since the messages alone do not show that
    // the updater was started.
    ASSERT_TRUE(esperar_ate([&] { return encerramentos > 0; }));
    ASSERT_EQ(script.message_texts().size(), 2);
    EXPECT_EQ(script.message_texts()[0], "Foi identificada uma nova versão do software Quorvel.  Deseja continuar ?");
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation | platform::vbYesNo);
    EXPECT_EQ(script.message_texts()[1],
              "Foi detectada uma nova Versão: 2.2.15.  Será ativado o modo de atualização.");
    EXPECT_EQ(flag(), "EXECUTA");
    EXPECT_EQ(testsupport::read_file(dados.file("inst_qvr.zip")), instalador);
    // A fatal check, as the lines below read the first element.
    ASSERT_EQ(pedidos_shell.size(), 1u);
    EXPECT_EQ(pedidos_shell[0].tipo, platform::PedidoShell::EXECUTAR);
    EXPECT_EQ(pedidos_shell[0].programa, dados.file("atualizador"));
    EXPECT_EQ(pedidos_shell[0].argumentos, QStringList{"1"});
}

TEST_F(AtualizacaoWeb, ManifestoAusenteInvalidoOuDeVersaoNaoMaisNovaRecusa)
{
    // The first group fails on the signature or on what it covers and gets the general refusal.
    // The second has valid manifests of versions that are not newer, and its message names the
    // manifest's version and the running one.
    const struct {
        const char* nome;
        QByteArray manifesto;
        QString mensagem;
    } casos[] = {
        {"missing", QByteArray(), texto_assinatura_recusada()},
        {"garbage", QByteArray(64, 'a'), texto_assinatura_recusada()},
        {"checksum", QCryptographicHash::hash(instalador, QCryptographicHash::Sha256).toHex(),
         texto_assinatura_recusada()},
        {"bare signature", testsupport::assina_teste(instalador), texto_assinatura_recusada()},
        {"other file", testsupport::manifesto_teste("remoto", "2.2.15", instalador), texto_assinatura_recusada()},
        // An older signed release offered again, though the version file says 2.2.15.
        {"replayed older release", testsupport::manifesto_teste("inst_qvr.zip", "2.1.9", instalador),
         texto_versao_nao_nova("2.1.9", "2.2.0")},
        {"same release", testsupport::manifesto_teste("inst_qvr.zip", "2.2.0", instalador),
         texto_versao_nao_nova("2.2.0", "2.2.0")},
        {"replayed four-part release", testsupport::manifesto_teste("inst_qvr.zip", "1.0.0.0", instalador),
         texto_versao_nao_nova("1.0.0.0", "2.2.0")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The version file says 2.2.15 in each case, so the form gets as far as the manifest and
        // the refusal must come from there.
        servir_instalador(c.manifesto);
        if (c.manifesto.isEmpty())
            servidor.definir((ARQUIVO_SISTEMA + SUFIXO_ASSINATURA).toUtf8(),
                             {{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
        platform::PromptScript script;
        script.answer_msgbox(platform::vbYes);
        frm__22_atualizacao_web w;
        w.cmd_iniciar_Click();
        // The first message is the question, answered yes; the second is the refusal.
        ASSERT_TRUE(esperar_ate([&] { return script.message_texts().size() >= 2; }));
        // One more pass lets events already queued behind the message run, so a launch that came
        // late would still be caught.
        QCoreApplication::processEvents();
        EXPECT_EQ(script.message_texts()[1], c.mensagem);
        EXPECT_EQ(script.messages()[1].style, platform::vbCritical);
        EXPECT_EQ(flag(), "OK");
        EXPECT_TRUE(pedidos_shell.empty());
        EXPECT_EQ(encerramentos, 0);
        // Nothing of the refused release stays in the data folder.
        EXPECT_FALSE(QFile::exists(dados.file("inst_qvr.zip")));
        EXPECT_FALSE(QFile::exists(dados.file("inst_qvr.zip.sig")));
        EXPECT_TRUE(w.cmd_iniciar->isEnabled());
    }
}

TEST_F(AtualizacaoWeb, NaoAoPerguntarNaoBaixa)
{
    // The manifest is not a real one, which does not matter: after a no, only the version file has
    // been requested.
    servir_instalador("x");
    platform::PromptScript script;
    script.answer_msgbox(platform::vbNo);
    frm__22_atualizacao_web w;
    w.cmd_iniciar_Click();
    ASSERT_TRUE(esperar_ate([&] { return !script.message_texts().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(servidor.caminhos().size(), 1);
    EXPECT_TRUE(w.cmd_iniciar->isEnabled());
}

TEST_F(AtualizacaoWeb, VersaoDeDuasPartesDaErroPadrao)
{
    // Two parts are too few for a version, so the error surfaces in the handler of the finished
    // download, and the form stays usable.
    servidor.definir_arquivo(ARQUIVO_VERSAO.toUtf8(), "2.3");
    platform::PromptScript script;
    frm__22_atualizacao_web w;
    w.cmd_iniciar_Click();
    ASSERT_TRUE(esperar_ate([&] { return !script.message_texts().isEmpty(); }));
    EXPECT_TRUE(script.message_texts()[0].contains("[obj__Download_versao_DownloadCompleted]"));
    EXPECT_TRUE(script.message_texts()[0].contains("frm__22_atualizacao_web"));
    EXPECT_TRUE(w.cmd_iniciar->isEnabled());
}

TEST_F(AtualizacaoWeb, ErroDeTransferenciaEVigia)
{
    {
        // versao.txt missing on the server: the refused reply.
        platform::PromptScript script;
        // No route is set, so the server answers 404. The form treats that as a failed connection
        // and stops its watchdog timer.
        frm__22_atualizacao_web w;
        w.cmd_iniciar_Click();
        ASSERT_TRUE(esperar_ate([&] { return !script.message_texts().isEmpty(); }));
        EXPECT_EQ(script.message_texts()[0], "Não há comunicação com a internet. \r\nA atualização foi cancelada.");
        EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
        EXPECT_FALSE(w.tmr_conexao->isActive());
        EXPECT_TRUE(w.cmd_iniciar->isEnabled());
    }
    {
        ServidorHttp::Resposta mudo;
        // The connection is accepted but no byte comes back, so only the timer can end the wait.
        mudo.silencio = true;
        servidor.definir(ARQUIVO_VERSAO.toUtf8(), mudo);
        platform::PromptScript script;
        frm__22_atualizacao_web w;
        // Shortened so that the timer fires well within the ten seconds esperar_ate allows.
        w.tmr_conexao->setInterval(150);
        w.cmd_iniciar_Click();
        ASSERT_TRUE(esperar_ate([&] { return !script.message_texts().isEmpty(); }));
        EXPECT_EQ(script.message_texts(), QStringList{"Não foi possivel estabelecer conexão.  Cancelando atualização"});
        EXPECT_EQ(w.lblStatus->text(), "Esperando ação.");
        EXPECT_FALSE(w.cmd_Cancelar->isEnabled());
        EXPECT_TRUE(w.cmd_iniciar->isEnabled());
        // Giving up also drops the connection, which the silent server would leave open.
        EXPECT_FALSE(w.obj__Download_versao->IsConnected());
    }
}

TEST(JanelaDownload, BytesParaKbytes)
{
    // Divides by 1024 and writes two decimals after a comma: 1536 gives 1,50, and 100 gives
    // 0.0977, rounded to 0,10.
    const struct { int32_t b; const char* t; } casos[] = {{1536, "1,50Kb"}, {0, "0,00Kb"}, {1024, "1,00Kb"}, {100, "0,10Kb"}};
    for (const auto& c : casos)
        EXPECT_EQ(fun__bytes_to_kbytes(c.b), QString::fromUtf8(c.t));
}

TEST_F(AtualizacaoWeb, VigiaSeCalaDepoisDoCabecalho)
{
    // Header accepted, then the server stops sending: no message ever.
    servidor.definir(ARQUIVO_VERSAO.toUtf8(), {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n2.", "2.0"}, false});
    // The reply promises ten bytes and delivers two. The second part waits for enviar_restante,
    // which is not called here, and the connection is kept open, so the download stays unfinished.
    platform::PromptScript script;
    frm__22_atualizacao_web w;
    w.tmr_conexao->setInterval(50);
    w.cmd_iniciar_Click();
    // Once data has begun to arrive the timer stops without a message, unlike with a server that
    // never answers; both conditions together mark that state.
    ASSERT_TRUE(esperar_ate([&] { return g_boo_download_iniciado && !w.tmr_conexao->isActive(); }));
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(w.lblStatus->text(), "Recebendo informações...");
    EXPECT_TRUE(w.obj__Download_versao->IsConnected());
    // Cancelling is the way out of the stalled download: it drops the connection and closes the
    // dialog as rejected.
    w.cmd_cancelar_Click();
    EXPECT_FALSE(w.obj__Download_versao->IsConnected());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}
