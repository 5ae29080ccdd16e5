// The serial link against the module simulator on a pseudo-terminal: the
// receive-wait, the serial log, port validation, the link check, the test
// tone and the loading exchanges of an acquisition.
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "device/amplifier_block.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/link_check.h"
#include "device/module_config_block.h"
#include "device/module_protocol.h"
#include "device/oddball.h"
#include "device/sample_tables.h"
#include "device/serial_log.h"
#include "device/test_tone.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "common/simulator_process.h"

#include "../common/test_support.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace device;
using testsupport::SimulatorProcess;

namespace {

// Shared ground for the tests below. The code under test keeps its state in process-wide globals,
// which a new fixture object does not reset, so SetUp and TearDown both put them back. A test
// starts with no port configured, stored port 0, logging off and the settings in a file of its own
// temporary directory.
class SerialLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A port number that the link check stores goes to this file, so porta_gravada() sees what
        // this test wrote and nothing left over from an earlier one.
        platform::registro_usar_arquivo(dir.file("Quorvel 2.2.ini"));
        testsupport::configure_no_ports();
        g_ini.byt_gerais_porta_serial = 0;
        g_boo_modo_debug = false;
        g_str_arquivo_log_debug.clear();
        // tempos() hands out the one shared set of waits, so the whole set is replaced by its
        // defaults before single values are shortened below.
        tempos() = TemposProtocolo{};
        // The finishing drains and the scan's wait are the slow parts of a
        // failing exchange; shorter ones keep the program quick.
        tempos().dreno_apos_F = 30;
        // A scan spends this wait on a port that opens but stays silent, as the rescan tests make
        // it do.
        tempos().resposta_S_varredura = 300;
        define_dados_dispositivo(DadosDispositivo{});
        // Deliberately not the number the simulator answers to "N", which ends in 01234. The link
        // check still succeeds below, so it does not compare the two; this one shows up in the
        // text of the "no module" message.
        g_str_num_serie_modulo = "KELTOC55555";
    }
    // Runs before the members are destroyed, so the port is closed and the settings path dropped
    // while the temporary directory still exists.
    void TearDown() override
    {
        // The result is ignored because a test may already have closed the port, and closing a
        // closed port returns false.
        gfun__porta_comunicacao_serial_fechar(msc);
        g_boo_modo_debug = false;
        g_str_arquivo_log_debug.clear();
        tempos() = TemposProtocolo{};
        define_dados_dispositivo(DadosDispositivo{});
        g_ini.byt_gerais_porta_serial = 0;
        platform::registro_usar_arquivo(QString());
    }
    // Reads the port back from the settings file rather than from g_ini. The default "nenhuma" is
    // no possible port number, so a port that was never written can be told from a stored "0".
    QString porta_gravada()
    {
        return platform::gfun_Registro_Ler(chave::APLICACAO, secao::CONFIGURACOES_GERAIS,
                                           chave::byt_gerais_porta_serial, "nenhuma");
    }
    // The fixed date gives a fixed file name, log_20261217.log. Call this before opening the port
    // when the test expects the opening lines in the log.
    void liga_log()
    {
        g_boo_modo_debug = true;
        g_str_arquivo_log_debug = caminho_log_debug(dir.path(), QDate(2026, 12, 17));
    }
    // The file is split at the line feed alone, so a line keeps its carriage return; that is why
    // the expected lines end in "\r".
    QList<QByteArray> linhas_log() { return testsupport::read_file(g_str_arquivo_log_debug).split('\n'); }
    // Counts sends whose whole text is texto: the pattern includes the opening quote and the
    // closing bracket, so "F" does not count a send of "FM". The log accumulates over a test
    // unless the file is removed.
    int envios_no_log(const QByteArray& texto)
    {
        return static_cast<int>(testsupport::read_file(g_str_arquivo_log_debug).count("\"Dado:[" + texto + "] "));
    }

    // Declared before the port and the timer, so it is destroyed after them.
    testsupport::TempDir dir;
    platform::SerialPort msc;
    platform::CommTimer tmr;
};

// With n above 0 the wait ends as soon as n bytes are there, or after ms with whatever came,
// marking the timer's Tag "TimeOut!". With n = 0 it is a drain: it lasts the full ms, returns
// everything received and leaves the same mark.
QByteArray receber(platform::SerialPort& msc, platform::CommTimer& tmr, int ms, int n)
{
    return gfun__porta_comunicacao_serial_receber(msc, tmr, ms, n);
}

} // namespace

// ---- receive-wait ----

TEST_F(SerialLink, ReceiveWaitTakesWhatItAskedAndLeavesTheRest)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.running());
    testsupport::configure_port(1, sim.path());
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, "N"));
    // The reply to "N" has 11 characters. Five end this wait by count, so the Tag stays empty and
    // the timer is off again.
    EXPECT_EQ(receber(msc, tmr, 2000, 5), "KELTO");
    EXPECT_TRUE(tmr.Tag().isEmpty());
    EXPECT_FALSE(tmr.Enabled());
    // The rest is already buffered: the next wait takes it at once.
    EXPECT_EQ(receber(msc, tmr, 2000, 1), "C");
    // 5 + 1 + 5 uses up the 11 characters, so the drain below starts from an empty buffer.
    EXPECT_EQ(receber(msc, tmr, 2000, 5), "01234");
    // A drain waits its interval and takes everything.
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, "ES"));
    // Two commands in one write get their two answers in order, "R" for "E" and "L" for "S". The
    // drain reports a time-out although it succeeded, so the Tag is no sign of failure after a
    // drain.
    EXPECT_EQ(receber(msc, tmr, 150, 0), "RL");
    EXPECT_EQ(tmr.Tag(), "TimeOut!");
    EXPECT_EQ(receber(msc, tmr, 100, 0), "");
    // Bytes 0 and 128..159 come through unchanged.
    QByteArray bloco(32, '\0');
    // Values 128 to 159 are the ones a text conversion between code pages is most likely to
    // change.
    for (int i = 0; i < 32; ++i)
        bloco[i] = static_cast<char>(128 + i);
    // A zero inside the block would cut it short if some step treated it as a C string.
    bloco[3] = '\0';
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, "C" + bloco));
    // The module answers "C" with the 32-byte block twice over, hence 64 bytes. A wait of 64
    // therefore ends by count.
    EXPECT_EQ(receber(msc, tmr, 2000, 64), bloco + bloco);
}

// A short reply and a late one look the same to the wait: it runs out and returns what it has.
// Checking the length is left to the caller, and a late reply is still there for the next wait.
TEST_F(SerialLink, ShortAndLateReplies)
{
    SimulatorProcess curto({"--short=N,C"});
    SimulatorProcess tarde({"--late=300:N"});
    testsupport::configure_port(1, curto.path());
    testsupport::configure_port(2, tarde.path());

    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    gfun__porta_comunicacao_serial_enviar(msc, "N");
    EXPECT_EQ(receber(msc, tmr, 300, 11), "KELTOC0123");  // the caller sees 10 of 11
    EXPECT_EQ(tmr.Tag(), "TimeOut!");
    const QByteArray bloco(32, 'b');
    gfun__porta_comunicacao_serial_enviar(msc, "C" + bloco);
    const QByteArray quase = receber(msc, tmr, 300, 64);
    // One byte less than the 64 of the doubled echo. The 63 bytes that did come are right, and the
    // block must still be refused.
    EXPECT_EQ(quase.size(), 63);
    EXPECT_FALSE(resposta_C_aceita(bloco, quase));

    // Port 1 is still open here; opening another number on the same object has to switch over
    // without a separate close.
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 2));
    gfun__porta_comunicacao_serial_enviar(msc, "N");
    // The reply comes 300 ms after the command and this wait gives up after 50. The command is not
    // sent again, so the 11 characters read next are the answer to this same "N".
    EXPECT_EQ(receber(msc, tmr, 50, 11), "");  // too late for this wait
    // The next wait starts with a clear Tag and waits again.
    EXPECT_EQ(receber(msc, tmr, 3000, 11), "KELTOC01234");
}

// The wait must run the event loop rather than block the thread. Both halves depend on a timer
// firing while receber() has not yet returned.
TEST_F(SerialLink, ReceiveWaitKeepsWindowEventsGoing)
{
    SimulatorProcess sim;
    testsupport::configure_port(1, sim.path());
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    // An event handler that runs during the wait (as a key would) sends the
    // command whose reply the wait is for.
    bool tratado = false;
    // Fires 20 ms into the wait below. If the wait blocked, "N" would not be sent in time and the
    // result would be empty after 5 seconds.
    QTimer::singleShot(20, [&] {
        tratado = true;
        gfun__porta_comunicacao_serial_enviar(msc, "N");
    });
    EXPECT_EQ(receber(msc, tmr, 5000, 11), "KELTOC01234");
    EXPECT_TRUE(tratado);
    EXPECT_TRUE(tmr.Tag().isEmpty());  // ended by the reply, not the time-out

    // Something else disabling the timer ends the wait without its mark.
    QTimer::singleShot(30, [&] { tmr.setEnabled(false); });
    // Ended by the disabled timer after about 30 ms, not by the 5000 ms. An empty result with an
    // empty Tag therefore means interrupted, not timed out.
    EXPECT_EQ(receber(msc, tmr, 5000, 1), "");
    EXPECT_TRUE(tmr.Tag().isEmpty());
    EXPECT_FALSE(tmr.Enabled());
}

// With the port closed a counted wait returns at once while a drain still lasts its interval, so a
// caller that uses a drain as a pause keeps its timing.
TEST_F(SerialLink, ClosedPortSendsAndReadsNothing)
{
    EXPECT_FALSE(gfun__porta_comunicacao_serial_enviar(msc, "E"));
    EXPECT_EQ(receber(msc, tmr, 5000, 1), "");
    EXPECT_TRUE(tmr.Tag().isEmpty());  // no wait for a port that cannot answer
    EXPECT_FALSE(tmr.Enabled());
    EXPECT_EQ(receber(msc, tmr, 50, 0), "");
    EXPECT_EQ(tmr.Tag(), "TimeOut!");  // a drain keeps its interval
    EXPECT_FALSE(gfun__porta_comunicacao_serial_fechar(msc));
}

// ---- the serial log ----

TEST_F(SerialLink, DebugLogLines)
{
    SimulatorProcess sim;
    testsupport::configure_port(1, sim.path());
    liga_log();
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    for (const char* c : {"F", "E", "S"})
        ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, c));
    // The command is built by appending, since a literal would end at the zero. The log has to
    // write that zero as it is and list byte 200 as 200, not as the negative value a signed char
    // would give.
    QByteArray comando("A");
    comando.append('\0').append(static_cast<char>(200));
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, comando));
    const QList<QByteArray> l = linhas_log();
    // Stops the test here if lines are missing, since the checks below index up to l[5]:
    // separator, opening line and four sends.
    ASSERT_GE(l.size(), 6);
    EXPECT_EQ(l[0], "\"" + QByteArray(67, '=') + "\"\r");
    EXPECT_TRUE(l[1].startsWith("\"****** Abre Porta Com:1\",#"));
    // The text up to and including "#" is 27 characters long for a one-digit port, so the time
    // stamp starts at index 27 and its format takes 19. A two-digit port would move it by one.
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(l[1].mid(27, 19)), "yyyy-MM-dd HH:mm:ss").isValid())
        << l[1].toStdString();
    EXPECT_EQ(l[2], "\"Dado:[F] ASC:[70]\"\r");
    EXPECT_EQ(l[3], "\"Dado:[E] ASC:[69]\"\r");
    EXPECT_EQ(l[4], "\"Dado:[S] ASC:[83]\"\r");
    EXPECT_EQ(l[5], "\"Dado:[" + comando + "] ASC:[65 0 200]\"\r");
    EXPECT_EQ(g_str_arquivo_log_debug, dir.path() + "/log_20261217.log");
    EXPECT_EQ(caminho_log_debug("/dados", QDate(2012, 3, 7)), "/dados/log_20120307.log");
}

// In debug mode the log line is part of the send: if it cannot be written, the command does not go
// out and the send reports failure.
TEST_F(SerialLink, DebugLogThatCannotBeWrittenStopsTheSend)
{
    SimulatorProcess sim;
    testsupport::configure_port(1, sim.path());
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    // Switched on after the port was opened, so the opening succeeds and the send is the first
    // operation to meet the unwritable file.
    g_boo_modo_debug = true;
    g_str_arquivo_log_debug = dir.file("missing/folder/log.log");
    EXPECT_FALSE(gfun__porta_comunicacao_serial_enviar(msc, "N"));
    EXPECT_EQ(receber(msc, tmr, 150, 0), "");  // nothing reached the module
    // Created after the failed send, so the one message counted below belongs to the failed
    // opening.
    platform::PromptScript script;
    EXPECT_FALSE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    // The port was open from the first call. A failed opening leaves it closed rather than on the
    // earlier connection.
    EXPECT_FALSE(msc.PortOpen());
    ASSERT_EQ(script.messages().size(), 1u);  // not an error of the port: the general box
    EXPECT_TRUE(script.message_texts().at(0).contains("gfun__porta_comunicacao_serial_abrir"));
}

// ---- ports ----

TEST_F(SerialLink, OpenFailures)
{
    platform::PromptScript script;
    // Port 5 is not configured at all, which fails quietly; port 20 is configured but cannot be
    // opened, which shows the message.
    EXPECT_FALSE(gfun__porta_comunicacao_serial_abrir(msc, 5));
    EXPECT_TRUE(script.asked().empty());
    testsupport::configure_port(20, "/nonexistent/quorvel-port-20");
    EXPECT_FALSE(gfun__porta_comunicacao_serial_abrir(msc, 20));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.message_texts().at(0),
              "Porta Serial COM20 não é valida. É possível redefinir o número da porta serial no painel de controle "
              "do Windows, o número máximo possível é COM16. Para auxílio contacte o suporte da Quendrali.");
    EXPECT_EQ(script.messages().at(0).style, platform::vbExclamation);
}

// The list holds the ports that open, in ascending order and joined by "|", or "-1" when there are
// none. Testing a single port opens it and closes it again.
TEST_F(SerialLink, PortListAndTest)
{
    SimulatorProcess a, b;
    // These ports are configured but lead nowhere, so "-1" shows that being configured is not
    // enough to be listed.
    for (int n = 16; n <= 256; ++n)
        testsupport::configure_port(n, QStringLiteral("/nonexistent/quorvel-port-%1").arg(n));
    EXPECT_EQ(gfun__retorna_portas_seriais(), "-1");
    testsupport::configure_port(1, a.path());
    testsupport::configure_port(2, b.path());
    // Leads to the same simulator as port 1. The list is about ports that open, not about distinct
    // modules, so both numbers appear.
    testsupport::configure_port(7, a.path());
    EXPECT_EQ(gfun__retorna_portas_seriais(), "1|2|7");
    EXPECT_TRUE(gfun__porta_comunicacao_serial_testar(msc, 2));
    EXPECT_FALSE(msc.PortOpen());
    EXPECT_FALSE(gfun__porta_comunicacao_serial_testar(msc, 3));
}

// Validation sends "S" and wants exactly "L" within 300 ms. Whatever the outcome, the port ends
// closed and no box is shown, so the caller has to open the port again and report a failure
// itself.
TEST_F(SerialLink, ValidationLeavesThePortClosed)
{
    // The third module answers "S" with another status. Validation refuses it, whereas the link
    // check accepts the same module on a stored port, as the "calibration mode" case further down
    // shows.
    SimulatorProcess modulo, calado({"--no-reply=S"}), calibrando({"--status=C"});
    testsupport::configure_port(1, modulo.path());
    testsupport::configure_port(2, calado.path());
    testsupport::configure_port(3, calibrando.path());
    struct Caso {
        int porta;
        bool esperado;
    };
    // Port 9 is not configured and stands for a port that does not open.
    for (const Caso& c : {Caso{1, true}, Caso{2, false}, Caso{3, false}, Caso{9, false}}) {
        platform::PromptScript script;
        EXPECT_EQ(gfun__porta_comunicacao_serial_validar(msc, c.porta, TAMANHO_BUFFER_ENTRADA, TAMANHO_BUFFER_SAIDA,
                                                         CONFIGURACAO_PORTA_SERIAL, 0, "S", "L", tmr, 300, 1),
                  c.esperado)
            << c.porta;
        EXPECT_FALSE(msc.PortOpen());
        EXPECT_TRUE(script.asked().empty());
    }
}

// ---- link check ----

TEST_F(SerialLink, LinkCheckUsesTheStoredPort)
{
    SimulatorProcess sim;
    testsupport::configure_port(3, sim.path());
    g_ini.byt_gerais_porta_serial = 3;
    liga_log();
    platform::PromptScript script;
    EXPECT_TRUE(gfun__rotinas_comunicao_serial_basicas(msc, tmr));
    EXPECT_TRUE(msc.PortOpen());
    // The port is left open on success, ready for the commands of the caller.
    EXPECT_EQ(msc.CommPort(), 3);
    EXPECT_TRUE(script.asked().empty());
    // The stored port answered, so there was no scan and nothing was written to the settings file.
    EXPECT_EQ(porta_gravada(), "nenhuma");
    const QList<QByteArray> l = linhas_log();
    EXPECT_TRUE(l[1].startsWith("\"****** Abre Porta Com:3\""));
    // Index 0 is the separator and 1 the opening line. The check sends "F" before asking anything
    // with "E" and then "S".
    EXPECT_EQ(l[2], "\"Dado:[F] ASC:[70]\"\r");
    EXPECT_EQ(l[3], "\"Dado:[E] ASC:[69]\"\r");
    EXPECT_EQ(l[4], "\"Dado:[S] ASC:[83]\"\r");
}

// With stored port 0 the check has to scan. The port found goes both to the settings file and to
// g_ini, so the next check in the same run can use it directly, and it is left open.
TEST_F(SerialLink, LinkCheckScansAndStoresThePort)
{
    SimulatorProcess sim;
    testsupport::configure_port(7, sim.path());
    platform::PromptScript script;
    EXPECT_TRUE(gfun__rotinas_comunicao_serial_basicas(msc, tmr));
    EXPECT_EQ(porta_gravada(), "7");
    EXPECT_EQ(g_ini.byt_gerais_porta_serial, 7);
    EXPECT_TRUE(msc.PortOpen());
    EXPECT_EQ(msc.CommPort(), 7);
    EXPECT_TRUE(script.asked().empty());
}

// A stored port that opens but answers neither "E" nor "S" is given up for a scan, and the port
// found there replaces the stored one.
TEST_F(SerialLink, LinkCheckRescansWhenTheStoredPortIsSilent)
{
    SimulatorProcess calado({"--no-reply=E,S"}), modulo;
    testsupport::configure_port(4, calado.path());
    testsupport::configure_port(5, modulo.path());
    g_ini.byt_gerais_porta_serial = 4;
    platform::PromptScript script;
    EXPECT_TRUE(gfun__rotinas_comunicao_serial_basicas(msc, tmr));
    EXPECT_EQ(porta_gravada(), "5");
    EXPECT_EQ(msc.CommPort(), 5);
    EXPECT_TRUE(script.asked().empty());
}

// Runs the check once for each row against a fresh simulator and compares the result, the messages
// and the style of the last box.
TEST_F(SerialLink, LinkCheckFailures)
{
    const QString sem_modulo =
        "Por favor, verifique se o módulo está ligado e se os cabos estão bem conectados.\r\n"
        "Adicionalmente certifique-se que o número serial constante na parte traseira de seu módulo seja: "
        "KELTOC55555.\r\nSe o problema persistir, por favor, entre em contato o nosso suporte técnico.";
    const QString falha_envio =
        "Erro ao enviar dados pela porta serial.\r\nPor favor, verifique se o Módulo KELTO está ligado.\r\n"
        "Adicionalmente verifique se o cabo de conexão serial está conectado entre o computador e o Módulo";
    const QString placa_som =
        "Ocorreu um 'TimeOut' na comunicação com a placa de som do módulo de aquisição.\r\n"
        "Desligue o módulo de aquisição de sinais e ligue-o novamente.\r\n"
        "Se o problema persistir entre em contato com o nosso suporte técnico.";
    const QString nao_pronto =
        "O módulo de aquisição não está pronto para realizar o teste de impedância nos eletrodos.\r\n"
        "Desligue o módulo de aquisição de sinais e ligue-o novamente.\r\n"
        "Se o problema persistir entre em contato com o nosso suporte técnico.";
    const QString erro_recepcao =
        "Erro ao receber dados pela porta serial.\r\nPor favor, verifique se o módulo KELTO está ligado.\r\n"
        "Adicionalmente verifique se o cabo de conexão serial está conectado entre o computador e o Módulo";
    struct Caso {
        const char* nome;
        QStringList opcoes;  // empty: no module at all
        int porta_gravada;
        // Left empty, the option counts as not given, which differs from false: a silent module
        // shows its box when mensagens is empty and the quiet rows set it to false.
        std::optional<bool> aquecimento, mensagens;
        bool esperado;
        QStringList textos;
        // Compared just for the rows that expect a message, so rows without one carry 0.
        int estilo;
    };
    // The quiet option suppresses the boxes for a missing module and for the sound board, but the
    // module that is busy twice is still reported. One busy answer is ridden out. Once "E" is
    // answered, silence or another status from "S" does not fail the check on a stored port; an
    // unknown answer to "E" does.
    const Caso casos[] = {
        {"no module", {}, 0, {}, {}, false, {sem_modulo}, platform::vbInformation},
        {"no module, quiet", {}, 0, {}, false, false, {}, 0},
        {"silent module", {"--no-reply=E,S"}, 1, {}, {}, false, {falha_envio}, platform::vbInformation},
        {"sound board", {"--e-reply=X"}, 1, {}, {}, false, {placa_som}, platform::vbCritical},
        {"sound board, quiet", {"--e-reply=X"}, 1, {}, false, false, {}, 0},
        {"busy twice", {"--busy=2"}, 1, {}, false, false, {nao_pronto}, platform::vbCritical},
        {"busy once", {"--busy=1"}, 1, {}, {}, true, {}, 0},
        {"calibration mode", {"--status=C"}, 1, {}, {}, true, {}, 0},
        {"no answer to S", {"--no-reply=S"}, 1, {}, {}, true, {}, 0},
        {"warm-up, quiet", {"--e-reply=T"}, 1, {}, false, true, {}, 0},
        {"warm-up, not asked", {"--e-reply=T"}, 1, false, {}, true, {}, 0},
        {"strange answer to E", {"--e-reply=Q"}, 1, {}, {}, false, {erro_recepcao}, platform::vbInformation},
        // "E" is waited for 400 ms: an answer after 150 ms is taken, one
        // after 2.5 s is silence (on the stored port and again after the rescan).
        {"E answered in time", {"--late=150:E"}, 1, {}, {}, true, {}, 0},
        {"E answered too late", {"--late=2500:E"}, 1, {}, {}, false, {erro_recepcao}, platform::vbInformation},
    };
    for (const Caso& c : casos) {
        // Owned by the round, so the simulator ends with it. Its behaviour is set by start-up
        // options, which is why the rows cannot share one.
        std::unique_ptr<SimulatorProcess> sim;
        if (!c.opcoes.isEmpty()) {
            sim = std::make_unique<SimulatorProcess>(c.opcoes);
            testsupport::configure_port(1, sim->path());
        } else {
            // Clears the configured ports so that a row without a module does not depend on where
            // it stands in the table.
            testsupport::configure_no_ports();
        }
        // Set again in each round because a successful scan writes the port it found to this
        // variable.
        g_ini.byt_gerais_porta_serial = static_cast<uint8_t>(c.porta_gravada);
        platform::PromptScript script;
        EXPECT_EQ(gfun__rotinas_comunicao_serial_basicas(msc, tmr, c.aquecimento, c.mensagens), c.esperado) << c.nome;
        EXPECT_EQ(script.message_texts(), c.textos) << c.nome;
        if (!c.textos.isEmpty()) {
            EXPECT_EQ(script.messages().back().style, c.estilo | platform::vbOKOnly) << c.nome;
        }
        if (c.esperado) {
            EXPECT_TRUE(msc.PortOpen()) << c.nome;
        }
        // Closed while the simulator still exists, so the next round starts with a closed port.
        gfun__porta_comunicacao_serial_fechar(msc);
    }
}

// An answer "T" to "E" means the module is still warming up. The user may go on or not: Yes makes
// the check succeed and No makes it fail.
TEST_F(SerialLink, LinkCheckWarmUpQuestion)
{
    SimulatorProcess sim({"--e-reply=T"});
    testsupport::configure_port(1, sim.path());
    g_ini.byt_gerais_porta_serial = 1;
    const QString pergunta =
        "O módulo ainda não atingiu a temperatura ideal de operação.\r\nDesejas continuar ?";
    // An empty option means the argument was left out. Two rows of the table above cover the other
    // side: with the warm-up option false, or left out in a quiet check, nothing is asked and the
    // result is true.
    struct Caso {
        std::optional<bool> aquecimento, mensagens;
        int resposta;
        bool esperado;
    };
    // Asked when the option says so (the about box: true, quiet), or when
    // left out and messages are shown.
    for (const Caso& c : {Caso{{}, {}, platform::vbYes, true}, Caso{{}, {}, platform::vbNo, false},
                          Caso{true, false, platform::vbYes, true}}) {
        platform::PromptScript script;
        // The answer must be queued before the check runs, since the question is asked and
        // answered inside the call.
        script.answer_msgbox(c.resposta);
        EXPECT_EQ(gfun__rotinas_comunicao_serial_basicas(msc, tmr, c.aquecimento, c.mensagens), c.esperado);
        ASSERT_EQ(script.message_texts(), QStringList{pergunta});
        EXPECT_EQ(script.messages().at(0).style, platform::vbInformation | platform::vbYesNo);
        gfun__porta_comunicacao_serial_fechar(msc);
    }
}

// ---- the test tone ----

namespace {

// An odd-ball pair with a frequent tone of 1000 Hz and 8 cycles and a rare one of 2000 Hz and 10
// cycles. The calibration tests below rely on these two frequencies, so changing one here changes
// the adjustments they look up.
PainelAquisicao painel_teste_tom()
{
    PainelAquisicao p = painel_padrao(ABA_TOM);
    p.cbo__tom_raro_freq_polaridade = combo(platform::LoadResString(8110), 2, 3);
    p.cbo__frequencia_tom_frequente = combo("Tom 1000 Hz", 2, 8);
    p.cbo__frequencia_tom_raro = combo("Tom 2000 Hz", 3, 8);
    p.cbo__tom_freq_envoltoria = combo("Hanning", 3, 7);
    p.cbo__tom_raro_envoltoria = combo("Blackman", 1, 7);
    p.sld__ciclos_tom_frequente = 8;
    p.sld__ciclos_tom_raro = 10;
    return p;
}

} // namespace

// Follows the test tone through link check, configuration block, tables and the tone command, and
// checks for each way it can end the result, the messages in order and whether the port stays
// open.
TEST_F(SerialLink, TestToneOutcomes)
{
    const QString preparacao = "Erro durante a preparação da configuração do módulo de aquisição de sinais.";
    struct Caso {
        const char* nome;
        QStringList opcoes;
        QString tom;
        ResultadoTesteTom esperado;
        QStringList textos;
        // The port stays open once the tone command has been sent, even after a time-out or an
        // ignored reply. A failed connection or preparation closes it.
        bool porta_aberta;
    };
    // The reply to the tone has two characters: "X" as the first reports a time-out at the start,
    // as in "XX", and "X" as the second one at the end, as in "0X". Other replies and silence end
    // without a message. A failure on "P" shows its checksum message first and the general
    // preparation message after it.
    const Caso casos[] = {
        {"rare played", {}, "1", ResultadoTesteTom::Tocado, {}, true},
        {"frequent played", {}, "0", ResultadoTesteTom::Tocado, {}, true},
        {"start time-out", {"--tone-reply=XX"}, "1", ResultadoTesteTom::TimeoutInicio,
         {"Ocorreu um timeout no início do teste."}, true},
        {"end time-out", {"--tone-reply=0X"}, "0", ResultadoTesteTom::TimeoutFim,
         {"Ocorreu um timeout no final do teste."}, true},
        {"no reply to the tone", {"--no-reply=0"}, "0", ResultadoTesteTom::RespostaIgnorada, {}, true},
        {"other reply", {"--tone-reply=AB"}, "1", ResultadoTesteTom::RespostaIgnorada, {}, true},
        {"C echo of 40", {"--bad-c-echo"}, "1", ResultadoTesteTom::FalhaPreparacao, {preparacao}, false},
        {"wrong P checksum", {"--bad-checksum=P"}, "1", ResultadoTesteTom::FalhaPreparacao,
         {"erro checksum comando P", preparacao}, false},
        {"short P reply", {"--short=P"}, "1", ResultadoTesteTom::FalhaPreparacao,
         {"erro checksum comando P", preparacao}, false},
        {"no module", {"--no-reply=E,S"}, "1", ResultadoTesteTom::FalhaConexao,
         {"Erro ao enviar dados pela porta serial.\r\nPor favor, verifique se o Módulo KELTO está ligado.\r\n"
          "Adicionalmente verifique se o cabo de conexão serial está conectado entre o computador e o Módulo",
          "Erro ao tentar estabelecer comunicação com o módulo de aquisição de sinais.\r\n"
          "Por favor, desligue o módulo e ligue-o novamente."},
         false},
    };
    // The protocol's own waits: a reply that never comes in full costs its
    // whole wait, but one that does come is never missed on a loaded machine.
    for (const Caso& c : casos) {
        SimulatorProcess sim(c.opcoes);
        testsupport::configure_port(1, sim.path());
        g_ini.byt_gerais_porta_serial = 1;
        liga_log();
        // The rows share one log name, so the old file is removed to keep the counts below to this
        // row.
        QFile::remove(g_str_arquivo_log_debug);
        platform::PromptScript script;
        QStringList passos;
        EXPECT_EQ(sub__gera_estimulo_teste_raro_freq(msc, tmr, c.tom, 4, painel_teste_tom(),
                                                     [&](const QString& s) { passos << s; }),
                  c.esperado)
            << c.nome;
        EXPECT_EQ(script.message_texts(), c.textos) << c.nome;
        EXPECT_EQ(msc.PortOpen(), c.porta_aberta) << c.nome;
        // Without a link the call returns before the configuration step is announced, so neither
        // the step nor the count of "F" below applies.
        if (c.esperado != ResultadoTesteTom::FalhaConexao) {
            EXPECT_EQ(passos, QStringList{"Configuração da estimulação."}) << c.nome;
            EXPECT_EQ(envios_no_log("F"), 1 + 5) << c.nome;  // the link check's and the finish's
            EXPECT_EQ(envios_no_log("A" + QByteArray()), 0) << c.nome;
        }
        gfun__porta_comunicacao_serial_fechar(msc);
    }
}

// The order of the exchange shows in the log: the configuration block goes out first, then the
// missing table stops everything after it, including the tone command.
TEST_F(SerialLink, TestToneSendsNoTableThatFailedToBuild)
{
    SimulatorProcess sim;
    testsupport::configure_port(1, sim.path());
    g_ini.byt_gerais_porta_serial = 1;
    liga_log();
    PainelAquisicao p = painel_teste_tom();
    // "Kaiser" is a window the table builder does not accept. The tone asked for is the rare one,
    // whose table uses this setting.
    p.cbo__tom_raro_envoltoria = combo("Kaiser", 0, 7);
    platform::PromptScript script;
    EXPECT_EQ(sub__gera_estimulo_teste_raro_freq(msc, tmr, "1", 4, p), ResultadoTesteTom::FalhaPreparacao);
    EXPECT_EQ(script.message_texts(),
              QStringList{"Erro durante a preparação da configuração do módulo de aquisição de sinais."});
    const QByteArray log = testsupport::read_file(g_str_arquivo_log_debug);
    EXPECT_TRUE(log.contains("\"Dado:[C"));
    // Searched without a closing bracket, so a "P" send with data of whatever length would be
    // found.
    EXPECT_FALSE(log.contains("\"Dado:[P"));
    EXPECT_FALSE(log.contains("\"Dado:[1]"));
    EXPECT_FALSE(msc.PortOpen());
}

// The rare tone of the odd-ball pair over its calibrated maximum: the one
// intensity byte is corrected for the frequent 1000 Hz tone (+30), so the
// rare 2000 Hz tone (-5) sounds 35 dB above the slider, at 131 for a
// slider of 96. The port is not even opened, the journal stays empty, one
// message says why and names the tone.
TEST_F(SerialLink, TestToneOverTheCalibratedMaximumSendsNothing)
{
    const QString diario = dir.file(QStringLiteral("diario.txt"));
    // The simulator keeps a journal of what it receives, which proves that nothing arrived
    // independently of the log on the sending side.
    SimulatorProcess sim({QStringLiteral("--journal=") + diario});
    testsupport::configure_port(1, sim.path());
    g_ini.byt_gerais_porta_serial = 1;
    // The table is global. Emptying it leaves the two rows below as its whole content.
    for (auto& l : g_mstr_calibracao_fones)
        l = {};
    // Both adjustments in a row are equal, so the ear chosen on the panel does not affect the
    // result.
    g_mstr_calibracao_fones[0] = {"TDH-39", "1000", "30", "30"};
    g_mstr_calibracao_fones[1] = {"TDH-39", "2000", "-5", "-5"};
    PainelAquisicao p = painel_teste_tom();
    p.cbo__tipo_de_fone = combo("TDH-39", 0, 3);
    p.sld__estimulo = 96;  // within the frequent tone's 100, the rare tone at 131
    platform::PromptScript script;
    EXPECT_EQ(sub__gera_estimulo_teste_raro_freq(msc, tmr, "1", 4, p), ResultadoTesteTom::Recusado);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts().at(0).startsWith(platform::LoadResString(9200)));
    // The message gives the frequency, the level that would sound and the limit. The byte would be
    // 96 + 30 = 126, and the rare tone, needing 5 less than the slider, would sound at 126 + 5 =
    // 131 against 130.
    EXPECT_TRUE(script.message_texts().at(0).contains(platform::LoadResString(9204).arg(2000).arg(131).arg(130)));
    EXPECT_FALSE(msc.PortOpen());
    EXPECT_EQ(testsupport::diario_apos_barreira(sim.path(), diario), QStringList{}) << "bytes reached the module";

    // At the cap, 95, the tone plays: the rare tone at its 130.
    p.sld__estimulo = 95;
    // Drops the refusal message, so the check after the second run sees only what that run shows.
    script.clear();
    EXPECT_EQ(sub__gera_estimulo_teste_raro_freq(msc, tmr, "1", 4, p), ResultadoTesteTom::Tocado);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    gfun__porta_comunicacao_serial_fechar(msc);
    for (auto& l : g_mstr_calibracao_fones)
        l = {};
}

// A device data file whose adjustments the calibration could not have
// produced (-200 for -20, and -16, 21, 61 past the ends): the start-up
// names each one, and a tone that needs one of them is refused before the
// port is opened, so no configuration block reaches the module; a
// transducer and side whose values are in range plays, its block carrying
// its own correction.
TEST_F(SerialLink, AToneOnARefusedAdjustmentNeverReachesTheModule)
{
    const QString dat = dir.file(QStringLiteral("Quorvel.dat"));
    QByteArray bytes;
    // The lines are encrypted one by one, as the loader expects. A "7" line gives transducer,
    // frequency and the left and right adjustments; the last transducer has a single value. The
    // messages count from 1 with the "0" line included, so the first "7" line is "linha 2".
    for (const char* l : {"0;KELTOC55555;01/01/2026", "7;TDH-39;1000;-200;3", "7;TDH-39;2000;2;21",
                          "7;E-A-RTONE;1000;-16;5", "7;E-A-RTONE;2000;6;7", "7;B-71;1000;61", "7;B-71;2000;8"})
        bytes += gfun_Encrypta(QString::fromLatin1(l)).toLatin1() + "\r\n";
    ASSERT_TRUE(testsupport::write_file(dat, bytes));
    {
        // The inner block ends this script before the loop below creates its own.
        platform::PromptScript script;
        ASSERT_TRUE(gsub__carrega_informacoes_do_dat(dat));
        // Refused values do not make the load fail: it returns true and reports the four of them
        // in one box. 21, -16 and 61 lie one step outside their ranges, so a limit moved by one
        // would show here.
        ASSERT_EQ(script.message_texts().size(), 1);
        const QString aviso = script.message_texts().at(0);
        for (const char* valor : {"linha 2: TDH-39, 1000 Hz, ouvido esquerdo: -200 dB, fora da faixa de -15 a 20 dB",
                                  "linha 3: TDH-39, 2000 Hz, ouvido direito: 21 dB, fora da faixa de -15 a 20 dB",
                                  "linha 4: E-A-RTONE, 1000 Hz, ouvido esquerdo: -16 dB, fora da faixa de -15 a 50 dB",
                                  "linha 6: B-71, 1000 Hz: 61 dB, fora da faixa de 0 a 60 dB"})
            EXPECT_TRUE(aviso.contains(QString::fromUtf8(valor))) << valor << "\n" << aviso.toStdString();
    }
    const QString diario = dir.file(QStringLiteral("diario.txt"));
    SimulatorProcess sim({QStringLiteral("--journal=") + diario});
    testsupport::configure_port(1, sim.path());
    g_ini.byt_gerais_porta_serial = 1;
    struct Caso {
        const char* fone;
        bool esquerdo;
        const char* recusa;  // null: the tone plays
        int byte_intensidade;
    };
    // The second row asks for the 1000 Hz tone on the right, whose own adjustment of 3 is fine,
    // and is refused for the 2000 Hz one, 21: both tones of the pair need a usable value. The last
    // row uses the right side of the transducer whose left side is refused, and its byte is 70 + 5
    // = 75.
    const Caso casos[] = {
        {"TDH-39", true, "TDH-39, 1000 Hz, ouvido esquerdo: -200 dB", 0},
        {"TDH-39", false, "TDH-39, 2000 Hz, ouvido direito: 21 dB", 0},
        {"E-A-RTONE 3A", true, "E-A-RTONE, 1000 Hz, ouvido esquerdo: -16 dB", 0},
        {"B-71", true, "B-71, 1000 Hz: 61 dB", 0},
        {"E-A-RTONE 3A", false, nullptr, 70 + 5},
    };
    for (const Caso& c : casos) {
        PainelAquisicao p = painel_teste_tom();
        p.cbo__tipo_de_fone = combo(QString::fromLatin1(c.fone), 0, 3);
        // Exactly one ear is selected, which decides whether the left or the right adjustment is
        // looked up.
        p.key_esquerdo = c.esquerdo;
        p.key_direito = !c.esquerdo;
        p.sld__estimulo = 70;
        platform::PromptScript script;
        // One simulator and one journal serve the whole loop, so a row is judged by how many "C"
        // messages it adds.
        const auto antes = testsupport::mensagens_recebidas(diario, 'C').size();
        const ResultadoTesteTom r = sub__gera_estimulo_teste_raro_freq(msc, tmr, "0", 4, p);
        if (c.recusa) {
            EXPECT_EQ(r, ResultadoTesteTom::Recusado) << c.fone;
            ASSERT_EQ(script.message_texts().size(), 1) << c.fone;
            EXPECT_TRUE(script.message_texts().at(0).startsWith(platform::LoadResString(9744))) << c.fone;
            EXPECT_TRUE(script.message_texts().at(0).contains(QString::fromUtf8(c.recusa)))
                << c.fone << script.message_texts().at(0).toStdString();
            EXPECT_FALSE(msc.PortOpen()) << c.fone;
            testsupport::diario_apos_barreira(sim.path(), diario);
            EXPECT_EQ(testsupport::mensagens_recebidas(diario, 'C').size(), antes) << c.fone;
        } else {
            EXPECT_EQ(r, ResultadoTesteTom::Tocado) << script.message_texts().join('|').toStdString();
            const auto blocos = testsupport::mensagens_recebidas(diario, 'C');
            ASSERT_EQ(blocos.size(), antes + 1);
            // Position 10 holds the corrected intensity and position 12 the ear, "d" for the right
            // side used by the row that plays.
            EXPECT_EQ(blocos.last().value(10), c.byte_intensidade);
            EXPECT_EQ(blocos.last().value(12), int('d'));
        }
        gfun__porta_comunicacao_serial_fechar(msc);
    }
    // No block of the refused tones ever reached the module.
    EXPECT_EQ(testsupport::mensagens_recebidas(diario, 'C').size(), 1);
}

// ---- loading exchanges of an acquisition ----

TEST_F(SerialLink, SetUpExchangesAgainstTheModule)
{
    SimulatorProcess sim({"--seed=5"});
    testsupport::configure_port(1, sim.path());
    g_ini.byt_gerais_porta_serial = 1;
    // The check leaves the port open, and the exchanges below go on over that connection.
    ASSERT_TRUE(gfun__rotinas_comunicao_serial_basicas(msc, tmr));

    const QString n = platform::LoadResString(8111);
    QByteArray amp;
    ASSERT_TRUE(fun__monta_configuracao_amplificadores(amplificadores("10µV", "100Hz", "3000Hz", n, "10µV", "100Hz", "3000Hz", n), amp));
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, "A" + amp));
    EXPECT_EQ(receber(msc, tmr, tempos().dreno_A, 1), "A");

    PainelAquisicao p = painel_padrao(ABA_TOM);
    p.cbo__frequencia_tom = combo("Tom 4000 Hz", 5, 8);
    QByteArray bloco;
    ASSERT_TRUE(fun__monta_configuracao_modulo(1, p, bloco));
    // This exchange sends the block and checks the doubled echo itself, so its result covers both
    // directions.
    EXPECT_EQ(troca_configuracao_modulo(msc, tmr, bloco), ResultadoTroca::Ok);

    QByteArray tabela;
    int32_t checksum = 0;
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, "Hamming", 1, 20, 4000, 0, 0, nullptr, checksum, p));
    EXPECT_EQ(troca_tabela_T(msc, tmr, tabela, checksum), ResultadoTroca::Ok);
    // The same table with an expected sum that is off by one. The reply is complete and well
    // formed, so the refusal comes from comparing the sums.
    EXPECT_EQ(troca_tabela_T(msc, tmr, tabela, checksum + 1), ResultadoTroca::FalhaPreparacao);

    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, "I"));
    EXPECT_EQ(receber(msc, tmr, tempos().resposta_I, 1), "I");
    // BERA, 10 ms: 500 samples per block, 4007 characters per epoch.
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, "R"));
    // The count ends the wait at the boundary of the first epoch; the module goes on sending until
    // it is told to stop.
    const QByteArray epoca = receber(msc, tmr, tempos().resposta_R, 4007);
    ASSERT_EQ(epoca.size(), 4007);
    EXPECT_TRUE(epoca_checksum_aceito(epoca));
    EXPECT_GT(le_word(epoca, 2), 0);  // generated stimuli
    gsub__finaliza_modulo(msc, tmr);
    // Nothing arrives after the finish, so no part of a later epoch is left to be mistaken for the
    // answer to the next command.
    EXPECT_EQ(receber(msc, tmr, 100, 0), "");
}

// The senders are handed the outputs of failed builds on purpose, as if the caller had ignored the
// false result. They must refuse on their own and write nothing to the port.
TEST_F(SerialLink, SendersSendNothingOfWhatFailedToBuild)
{
    SimulatorProcess sim;
    testsupport::configure_port(1, sim.path());
    liga_log();
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    PainelAquisicao p = painel_padrao(ABA_TOM);
    p.cbo__tom_envoltoria = combo("Kaiser", 0, 7);
    QByteArray tabela, cabecalho;
    int32_t checksum = 0;
    ASSERT_FALSE(fun__gera_amostras_tabela_estimulacao(tabela, "Kaiser", 1, 2, 8000, 0, 0, nullptr, checksum, p));
    EXPECT_EQ(troca_tabela_T(msc, tmr, tabela, checksum), ResultadoTroca::FalhaPreparacao);

    QByteArray freq, cab_freq;
    // The frequent table is good and the rare one fails next. The pair goes out in one write, so
    // one bad half has to stop both.
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(freq, "Hanning", 4, 2, 8000, 0, 0, &cab_freq, checksum, p));
    ASSERT_FALSE(fun__gera_amostras_tabela_estimulacao(tabela, "Kaiser", 4, 2, 8000, 0, 0, &cabecalho, checksum, p));
    EXPECT_EQ(troca_tabelas_P(msc, tmr, cab_freq, cabecalho, freq, tabela, checksum, 300),
              ResultadoTroca::FalhaPreparacao);

    QByteArray bloco;
    p.key_direito = p.key_esquerdo = false;  // no ear: the build stops half-way
    {
        // Takes the message of the failed build, which would otherwise come up as a real box.
        platform::PromptScript script;
        ASSERT_FALSE(fun__monta_configuracao_modulo(1, p, bloco));
    }
    // The half-built block is not empty, so a sender that tested just for an empty block would let
    // it through.
    EXPECT_FALSE(bloco.isEmpty());
    EXPECT_EQ(troca_configuracao_modulo(msc, tmr, bloco), ResultadoTroca::FalhaPreparacao);

    // Only the opening reached the log; nothing reached the module.
    const QByteArray log = testsupport::read_file(g_str_arquivo_log_debug);
    EXPECT_TRUE(log.contains("Abre Porta Com:1"));
    EXPECT_FALSE(log.contains("\"Dado:["));
    EXPECT_EQ(receber(msc, tmr, 100, 0), "");
}

// Loads an odd-ball run in the order block, pair of tables, sequence, and then repeats the
// sequence against a module that reports wrong counts.
TEST_F(SerialLink, OddBallExchangeAndItsRepeats)
{
    SimulatorProcess bom, errado({"--odd-ball-wrong"});
    testsupport::configure_port(1, bom.path());
    testsupport::configure_port(2, errado.path());
    liga_log();
    uint8_t raros = 0, freq = 0;
    // The generator fills the rare count first and the frequent one second, while
    // troca_sequencia_oddball takes the frequent one first. Both are uint8_t, so swapping them
    // would compile.
    const QByteArray seq = fun__oddbal_gera_amostras("70/30", raros, freq);

    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    PainelAquisicao p = painel_padrao(ABA_TOM);
    QByteArray bloco;
    ASSERT_TRUE(fun__monta_configuracao_modulo(4, p, bloco));
    EXPECT_EQ(troca_configuracao_modulo(msc, tmr, bloco), ResultadoTroca::Ok);
    QByteArray tf, tr, hf, hr;
    int32_t checksum = 0;
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tf, "Hanning", 4, 4, 1000, 0, 0, &hf, checksum, p));
    // Both builds write to the same checksum variable, and its value after the second is the one
    // the reply to "P" is checked against. Keep the frequent build before the rare one.
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tr, "Hanning", 4, 4, 2000, 0, 0, &hr, checksum, p));
    EXPECT_EQ(troca_tabelas_P(msc, tmr, hf, hr, tf, tr, checksum, tempos().resposta_P), ResultadoTroca::Ok);
    // One write: "P", the frequent header, the rare header, the frequent table, the rare table.
    EXPECT_EQ(hf, QByteArray("\xAC\x00", 2));  // 172 points of 1000 Hz, 4 cycles
    EXPECT_EQ(hr, QByteArray("\x56\x00", 2));  // 86 points of 2000 Hz
    // The codes confirm the order of the write: 80 is "P", then 172 0 for the frequent header and
    // 86 0 for the rare one.
    EXPECT_TRUE(testsupport::read_file(g_str_arquivo_log_debug).contains("\"Dado:[P" + hf + hr + tf + tr + "] ASC:[80 172 0 86 0 "));
    EXPECT_EQ(troca_sequencia_oddball(msc, tmr, seq, freq, raros), ResultadoTroca::Ok);
    EXPECT_EQ(envios_no_log("O"), 1);
    // An empty sequence (an unlisted paradigm) is never sent.
    EXPECT_EQ(troca_sequencia_oddball(msc, tmr, QByteArray(), 0, 0), ResultadoTroca::FalhaPreparacao);
    EXPECT_EQ(envios_no_log("O"), 1);

    // A module whose counts never match gets the sequence 12 times.
    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 2));
    EXPECT_EQ(troca_sequencia_oddball(msc, tmr, seq, freq, raros), ResultadoTroca::FalhaPreparacao);
    // The log still holds the one "O" sent to the first module, hence 1 + 12. The repeats are
    // bounded, so a module that keeps disagreeing ends in a failure instead of an endless loop.
    EXPECT_EQ(envios_no_log("O"), 1 + 12);
}

TEST_F(SerialLink, EegStreamAndImpedanceReadings)
{
    SimulatorProcess bom({"--eeg-rate=600"}), marcas({"--bad-eeg-marks"});
    testsupport::configure_port(1, bom.path());
    testsupport::configure_port(2, marcas.path());
    const QString n = platform::LoadResString(8111);
    const PainelAmplificadores eeg = amplificadores("50µV", "100Hz", "5000Hz", n, "50µV", "100Hz", "5000Hz", n);

    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 1));
    {
        // An incomplete block is not sent.
        platform::PromptScript script;
        // A copy, so that eeg stays valid for the send that has to succeed below.
        PainelAmplificadores ruim = eeg;
        ruim.notch_direito.text = "NAO";  // the stored value, not the caption "NÃO"
        fun__envia_configuracao_filtros(msc, ruim);
        EXPECT_EQ(script.messages().size(), 2u);
        EXPECT_EQ(receber(msc, tmr, 100, 0), "");
    }
    fun__envia_configuracao_filtros(msc, eeg);
    EXPECT_EQ(receber(msc, tmr, 50, 1), "A");
    // The length of 3 is needed because the command ends in a zero byte, which a plain literal
    // would drop.
    ASSERT_TRUE(gfun__porta_comunicacao_serial_enviar(msc, QByteArray("W\x78\x00", 3)));
    const QByteArray dois = receber(msc, tmr, 1500, 10);
    ASSERT_EQ(dois.size(), 10);
    // The stream comes in frames of five bytes that start with "B", so ten bytes hold marks at 0
    // and 5.
    EXPECT_EQ(dois.at(0), 'B');
    EXPECT_EQ(dois.at(5), 'B');
    // Twenty more frames read five at a time. A byte lost or added on the way would shift the
    // reads, and the mark would no longer come first.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(receber(msc, tmr, 500, 5).at(0), 'B');
    // The stream may still have bytes on the way when "F" is sent, so each stop is followed by a
    // drain that discards them.
    for (int i = 0; i < 3; ++i) {
        gfun__porta_comunicacao_serial_enviar(msc, "F");
        receber(msc, tmr, 100, 0);
    }
    EXPECT_EQ(receber(msc, tmr, 100, 0), "");  // the stream has stopped

    ASSERT_TRUE(gfun__porta_comunicacao_serial_abrir(msc, 2));
    gfun__porta_comunicacao_serial_enviar(msc, QByteArray("W\x78\x00", 3));
    const QByteArray ruim = receber(msc, tmr, 1500, 10);
    ASSERT_EQ(ruim.size(), 10);
    // Ten bytes arrived as asked, yet the mark is wrong: a reader has to check the mark as well as
    // the length.
    EXPECT_NE(ruim.at(0), 'B');
    gfun__porta_comunicacao_serial_enviar(msc, "F");
    receber(msc, tmr, 100, 0);
    // Sent after a stop and a drain, so the nine bytes read next belong to the impedance reading
    // and not to the stream.
    gfun__porta_comunicacao_serial_enviar(msc, "FM");
    const QByteArray leitura = receber(msc, tmr, 5000, 9);
    ASSERT_EQ(leitura.size(), 9);
    EXPECT_EQ(static_cast<uint8_t>(leitura.at(1)), 3);  // channel 1 positive, kOhm
    gfun__porta_comunicacao_serial_enviar(msc, "F");
}
