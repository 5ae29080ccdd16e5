/*
 * Drives the support window from its text helpers up to the remote-assistance download. The
 * fixture gives each test a temporary database folder, a local HTTP server that the registry
 * settings point to, and a shell hook that records launch requests in a vector. A test queues its
 * message-box answers first, calls the button's slot directly, waits on the event loop where a
 * transfer is running, and then judges by the messages shown, the requests recorded and the files
 * left on disk.
 */
#include "support/frm__22_suporte.h"

#include "common/assinatura_teste.h"
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "esperar.h"
#include "platform/assinatura.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/startup_globals.h"
#include "config/settings_keys.h"
#include "servidor_http.h"
#include "support/atualizacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using namespace support;
using testsupport::TempDir;

TEST(SuporteTextos, PortasParesEEstado)
{
    // Each item between bars gets its own COM prefix. Text that is not a number passes through
    // unchanged, so the error marker stays visible.
    EXPECT_EQ(texto_portas("1|3"), "COM1 COM3");
    EXPECT_EQ(texto_portas("<ERRO>"), "COM<ERRO>");
    EXPECT_EQ(texto_par_fones("", ""), "Esquerdo: Direito:");
    EXPECT_EQ(texto_par_fones("A1", "B2"), "Esquerdo:A1 Direito:B2");
    // Only the exact capitals L, C and O have a text of their own. Empty, unknown and lower-case
    // replies all read as a communication error.
    const struct { const char* r; const char* t; } estados[] = {
        {"L", "Livre"}, {"C", "Em modo calibração"}, {"O", "Realizando aquição"},
        {"", "<erro de comunicação>"}, {"X", "<erro de comunicação>"}, {"l", "<erro de comunicação>"},
    };
    for (const auto& e : estados)
        EXPECT_EQ(texto_estado_modulo(e.r), QString::fromUtf8(e.t)) << e.r;
    // A fixed date with single-digit day, month, minute and second shows the zero padding: 5
    // March, 14:07:09 becomes "05/03/2024 14:07:09".
    const auto linhas = linhas_windows(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), QSize(1280, 1024));
    ASSERT_EQ(linhas.size(), 12);
    EXPECT_EQ(linhas[3].valor, "1280x1024");
    EXPECT_EQ(linhas[7].valor, "05/03/2024 14:07:09");
    EXPECT_EQ(linhas[10].tipo, linha_suporte::BRANCO);
    EXPECT_EQ(linhas[11].rotulo, "Informações sobre o computador:");
}

namespace {
class Suporte : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper only leaves that helper, so this wrapper is what stops
        // SetUp when the database could not be installed.
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dados.path(), false));
        g_ini.str_path_banco_dados = dados.path();
        // The public half of the test key pair: the manifests the tests sign can only verify while
        // it is in place.
        platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
        g_ini.byt_gerais_porta_serial = 3;
        g_ini.str_gerais_tipo_de_fone = "TDH-39";
        g_str_data_versao = "27/03/2012";
        g_str_num_serie_modulo = "KT0042";
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO,
                                           "127.0.0.1");
        // The port is asked of the running server rather than fixed.
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(servidor.porta()));
        platform::definir_gancho_shell([this](const platform::PedidoShell& p) {
            pedidos.push_back(p);
            return true;
        });
    }
    void TearDown() override
    {
        platform::definir_chave_publica_downloads(QByteArray());
        // The hook captures this fixture, so it has to go before the fixture does. The key and the
        // hook outlive a single test unless they are reset here.
        platform::definir_gancho_shell(nullptr);
        // TearDown runs before the members are destroyed, so the connection closes while the
        // temporary folder still exists.
        gsub__desconecta_bd();
    }
    QString remoto() const { return dados.file("remoto"); }

    platform::PromptScript script;
    TempDir dados;
    ServidorHttp servidor;
    std::vector<platform::PedidoShell> pedidos;
    const QByteArray programa = "MZ programa remoto";
};
} // namespace

TEST_F(Suporte, ListaCompletaSemModulo)
{
    // The second round proves that a new window in the same process fills its list in the same
    // way, with nothing carried over from the first.
    for (int vez = 0; vez < 2; ++vez) {
        frm__22_suporte w;
        ASSERT_EQ(w.lsv__suporte->topLevelItemCount(), 12);
        EXPECT_EQ(w.lsv__suporte->headerItem()->text(0), "Data");
        EXPECT_EQ(w.lsv__suporte->headerItem()->text(1), "Hora");
        // The window is never shown, so isVisible() would be false in either case. isHidden()
        // tells whether the notice itself was hidden.
        EXPECT_FALSE(w.pic__aviso->isHidden());
        // An empty result stands for a module that did not answer. It is set before Form_Activate,
        // which completes the list from 12 lines to 40.
        w.definir_consulta_modulo([] { return resultado_modulo{}; });
        w.Form_Activate();
        const QStringList l = w.linhas_texto();
        ASSERT_EQ(l.size(), 40);
        // The system's version, with nothing before it (no service pack here).
        EXPECT_EQ(l[2], "Versão:|Version: " + QSysInfo::productVersion() + ", Build: " + QSysInfo::kernelVersion());
        // The printer's name depends on the machine, so only the label before the bar is compared.
        EXPECT_EQ(l[12].section('|', 0, 0), "Impressora padrão:");
        EXPECT_EQ(l[17], "Temperatura do processador:|Não suportado.");
        EXPECT_EQ(l[21], "Informações sobre o Quorvel:|");
        // Without an answer from the module the line shows the configured port, 3. The next test
        // shows that the port found by the query, 5, takes its place.
        EXPECT_EQ(l[22], "Porta de comunicação selecionada:|COM3");
        EXPECT_EQ(l[23], "Versão do Quorvel:|2.2.0 de 27/03/2012");
        EXPECT_EQ(l[24], "Número de série do DAT:|KT0042");
        EXPECT_EQ(l[26], "Banco de dados:|QUORVEL.MDB (MS-ACCESS)");
        EXPECT_EQ(l[28], "Número de pacientes:|0");
        EXPECT_EQ(l[29], "Número de consultas:|0");
        EXPECT_EQ(l[34], "Fone selecionado como padrão:|TDH-39");
        EXPECT_EQ(l[36], "Informações sobre o KELTO:|");
        for (int i = 37; i < 40; ++i)
            EXPECT_EQ(l[i].section('|', 1), SEM_COMUNICACAO_KELTO);
        EXPECT_TRUE(w.pic__aviso->isHidden());
        EXPECT_TRUE(script.message_texts().isEmpty());
    }
}

TEST_F(Suporte, ModuloEmOutraPorta)
{
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'A')"));
    frm__22_suporte w;
    w.definir_consulta_modulo([] { return resultado_modulo{true, 5, "FW 1.0", "SN123", "Em modo calibração"}; });
    w.Form_Activate();
    const QStringList l = w.linhas_texto();
    EXPECT_EQ(l[22], "Porta de comunicação selecionada:|COM5");
    EXPECT_EQ(l[28], "Número de pacientes:|1");
    EXPECT_EQ(l.mid(37), (QStringList{"Versão do firmware:|FW 1.0", "Número de série:|SN123",
                                      "Estado:|Em modo calibração"}));
}

TEST_F(Suporte, AssistenciaRemotaBaixaConfereEExecuta)
{
    servidor.definir_arquivo(ARQUIVO_REMOTO.toUtf8(), programa);
    servidor.definir_arquivo((ARQUIVO_REMOTO + SUFIXO_ASSINATURA).toUtf8(), testsupport::manifesto_teste("remoto", "1.0.0", programa));
    script.answer_msgbox(platform::vbYes).answer_msgbox(platform::vbYes);
    frm__22_suporte w;
    w.cmd__assistencia_remota_Click();
    // The flag uses -1 for true. The click returns while the transfer is still waiting for the
    // event loop, so the busy state can be checked here.
    EXPECT_EQ(w.boo_download_em_andamento, -1);
    EXPECT_FALSE(w.cmd__assistencia_remota->isEnabled());
    // Closing is refused while the download runs.
    w.reject();
    EXPECT_EQ(script.message_texts().last(), "Aguarde o término do download para fechar esta janela.");
    // Runs the event loop until the launch is recorded. The assertion also keeps pedidos[0] from
    // being read in an empty vector.
    ASSERT_TRUE(esperar_ate([&] { return !pedidos.empty(); }));
    EXPECT_EQ(script.message_texts()[0],
              "Não foi encontrado em seu computador o software de acesso remoto.\n Desejas fazer o download agora?");
    EXPECT_EQ(script.messages()[0].style, platform::vbQuestion | platform::vbYesNo);
    EXPECT_EQ(pedidos[0].tipo, platform::PedidoShell::EXECUTAR);
    EXPECT_EQ(pedidos[0].programa, remoto());
    EXPECT_EQ(pedidos[0].argumentos, QStringList{"1"});
    EXPECT_EQ(testsupport::read_file(remoto()), programa);
    // Made runnable once its signature verified.
    EXPECT_TRUE(QFile::permissions(remoto()) & QFileDevice::ExeOwner);
    EXPECT_EQ(w.boo_download_em_andamento, 0);
    EXPECT_TRUE(w.cmd__assistencia_remota->isEnabled());
    EXPECT_EQ(w.lblStatus->text(), "Esperando ação");

    // The copy at hand: No to the update question runs it after its check.
    pedidos.clear();
    // Clearing the script and the requests makes index 0 mean the first message of this pass.
    script.clear();
    script.answer_msgbox(platform::vbNo).answer_msgbox(platform::vbYes);
    w.cmd__assistencia_remota_Click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(script.message_texts()[0], "Já existe uma versão do remoto neste computador.\nUma nova versão pode "
                                         "estar disponível.\nDesejas realizar atualização?");
    // Still the two requests of the first pass, program and signature: answering No runs the local
    // copy without asking the server for anything.
    EXPECT_EQ(servidor.caminhos().size(), 2);

    // A copy changed on disk no longer matches: refused.
    pedidos.clear();
    script.clear();
    testsupport::write_file(remoto(), "outro programa");
    script.answer_msgbox(platform::vbNo).answer_msgbox(platform::vbYes);
    w.cmd__assistencia_remota_Click();
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(script.message_texts().last(), texto_assinatura_recusada());
    // And it does not stay to be run later.
    EXPECT_FALSE(QFile::exists(remoto()));
}

TEST_F(Suporte, AssistenciaRemotaComManifestoDeOutroArquivoOuBytesSoltosNaoExecuta)
{
    // The update installer's manifest vouches for the same bytes under another
    // name; a bare signature of the bytes names nothing at all.
    const QByteArray casos[] = {testsupport::manifesto_teste("inst_qvr.zip", "9.9.9", programa),
                                testsupport::assina_teste(programa)};
    for (const QByteArray& manifesto : casos) {
        servidor.definir_arquivo(ARQUIVO_REMOTO.toUtf8(), programa);
        servidor.definir_arquivo((ARQUIVO_REMOTO + SUFIXO_ASSINATURA).toUtf8(), manifesto);
        script.clear();
        pedidos.clear();
        script.answer_msgbox(platform::vbYes).answer_msgbox(platform::vbYes);
        frm__22_suporte w;
        w.cmd__assistencia_remota_Click();
        // No launch is expected, so the wait is on the end of the download instead of on a
        // request.
        ASSERT_TRUE(esperar_ate([&] { return w.boo_download_em_andamento == 0; }));
        // One more turn of the event loop lets anything still queued run, so a late launch would
        // be caught below.
        QCoreApplication::processEvents();
        EXPECT_TRUE(pedidos.empty());
        EXPECT_EQ(script.message_texts().last(), texto_assinatura_recusada());
        EXPECT_FALSE(QFile::exists(remoto()));
        EXPECT_FALSE(QFile::exists(remoto() + SUFIXO_ASSINATURA));
    }
}

TEST_F(Suporte, AssistenciaRemotaSemAssinaturaNaoExecuta)
{
    // Only the program is served. Its signature file is missing on the server, and that alone
    // makes the whole download fail.
    servidor.definir_arquivo(ARQUIVO_REMOTO.toUtf8(), programa);
    script.answer_msgbox(platform::vbYes);
    frm__22_suporte w;
    w.cmd__assistencia_remota_Click();
    ASSERT_TRUE(esperar_ate([&] { return w.boo_download_em_andamento == 0; }));
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(script.message_texts().last(), "ERRO: -2147221504 - Erro iniciando download.");
    EXPECT_EQ(script.messages().back().style, platform::vbCritical);
    EXPECT_TRUE(w.cmd__assistencia_remota->isEnabled());
}

TEST_F(Suporte, NaoAoDownloadEInatividade)
{
    script.answer_msgbox(platform::vbNo);
    frm__22_suporte w;
    w.cmd__assistencia_remota_Click();
    EXPECT_TRUE(w.cmd__assistencia_remota->isEnabled());
    EXPECT_EQ(w.boo_download_em_andamento, 0);
    EXPECT_TRUE(servidor.caminhos().isEmpty());

    // The busy state is set by hand, so the time-out is reached by calling the timer's slot, with
    // no transfer and no real waiting.
    w.boo_download_em_andamento = -1;
    w.int_contador_inatividade = -1;
    // Starting from -1, 45 ticks pass in silence and the 46th gives up, so both sides of the limit
    // are checked.
    for (int i = 0; i < 45; ++i)
        w.tmr_time_out_Timer();
    EXPECT_EQ(script.message_texts().size(), 1);
    w.tmr_time_out_Timer();
    ASSERT_EQ(script.message_texts().size(), 2);
    EXPECT_EQ(script.message_texts()[1], "Download inativo por muito tempo, não foi possível continuar");
    EXPECT_EQ(script.messages()[1].style, platform::vbExclamation);
    EXPECT_EQ(w.boo_download_em_andamento, 0);
    EXPECT_EQ(w.int_contador_inatividade, 0);
}
