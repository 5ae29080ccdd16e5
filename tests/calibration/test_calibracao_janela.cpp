// The calibration window driven as a technician meets it, against the
// module simulator on a pseudo-terminal; what reaches the module is read
// from the simulator's journal.
#include "../support/esperar.h"
#include "calibration/calibracao.h"
#include "calibration/frm__22_calibracao.h"
#include "calibration/frm__22_gera_dat_quorvel.h"
#include "common/simulator_process.h"
#include "common/window_fit.h"
#include "calibration/frm__22_calibracao_login.h"
#include "common/limite_tamanho.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/module_protocol.h"
#include "device/serial_log.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::SimulatorProcess;

namespace {

// Drives the calibration window through mouse, keys and direct handler calls, then checks both
// what the window shows and which lines the simulated module wrote to its journal. A test first
// calls modulo(), which starts the simulator and binds port 1, and only then builds the window. It
// notes the journal's length, acts, and compares the lines that follow with the expected bytes.
// Dialogs are answered from `script`, whose answers are queued before the click that needs them.
// Settings, timings and access flags are globals, so SetUp and TearDown bracket each test with
// known values.
class JanelaCalibracao : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::registro_usar_arquivo(dir.file("Quorvel 2.2.ini"));
        testsupport::configure_no_ports();
        g_ini.byt_gerais_porta_serial = 1;
        // The whole structure goes back to its defaults before two of its fields are changed, so a
        // timing left by another test cannot survive into this one.
        device::tempos() = device::TemposProtocolo{};
        device::tempos().dreno_apos_F = 30;
        device::tempos().resposta_S_varredura = 300;
        g_boo_calibracao_acesso_total = 0;
    }
    void TearDown() override
    {
        // A test that switches the serial log on can end early at an ASSERT, before its own line
        // that switches it off. Resetting here covers that path too.
        g_boo_modo_debug = false;
        g_str_arquivo_log_debug.clear();
        device::tempos() = device::TemposProtocolo{};
        g_ini.byt_gerais_porta_serial = 0;
        platform::registro_usar_arquivo(QString());
    }
    // Starts the simulator with its journal and points COM1 at it.
    std::unique_ptr<SimulatorProcess> modulo(QStringList opcoes = {})
    {
        // The caller owns the process and must keep the pointer while the window talks to it. The
        // tests declare it before the window, so at the end of the test the window is destroyed
        // first and the simulator after it.
        opcoes << QStringLiteral("--journal=") + diario_;
        auto s = std::make_unique<SimulatorProcess>(opcoes);
        testsupport::configure_port(1, s->path());
        porta_ = s->path();
        return s;
    }
    QStringList diario() const { return testsupport::linhas_diario(diario_); }
    // The journal once everything the window sent has reached the module.
    QStringList diario_completo() const { return testsupport::diario_apos_barreira(porta_, diario_); }
    // Waits until the journal ends with `fim` (after `desde` lines).
    QStringList espera_diario(int desde, const QStringList& fim)
    {
        // Only the tail is waited for, but all lines after `desde` are returned, so a caller that
        // compares the whole list also catches extra or missing lines before the tail. A timeout
        // is not reported here: the shorter list comes back and the caller's comparison fails. The
        // size test comes first so that the start position of the tail is not negative.
        esperar_ate(
            [&] {
                const QStringList d = diario().mid(desde);
                return d.size() >= fim.size() && d.mid(d.size() - fim.size()) == fim;
            },
            30000);
        return diario().mid(desde);
    }
    static void clica(QAbstractButton* b)
    {
        // Qt drops a click on a disabled button without a word, so the state is asserted first. A
        // failed ASSERT leaves only this helper, not the calling test, which goes on with its next
        // line.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // An option button answers on its mark and caption, at its left.
        const QPoint ponto = qobject_cast<QRadioButton*>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, ponto);
    }
    // A negative value as typed in the field: the digits, then the sign in front.
    static void digita_negativo(QLineEdit* e, const QString& digitos)
    {
        // The field holds the positive number before it holds the negative one: for "12" it passes
        // through 1, 12 and then -12. Whatever reacts to text changes sees each of these.
        digita(e, digitos);
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, QStringLiteral("-"));
    }
    static void digita(QLineEdit* e, const QString& texto)
    {
        // Clearing and typing go key by key, so the window reacts to each intermediate text: "25"
        // is seen as empty, then "2", then "25". Tests on the scroll bars depend on this.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
    }

    testsupport::TempDir dir;
    QString porta_;
    // Initialised from `dir`, so it has to stay declared after it; members are built in
    // declaration order.
    QString diario_ = dir.file("diario.txt");
    platform::PromptScript script;
};

QString bytes_decimais(const QByteArray& b)
{
    QStringList l;
    // The cast matters where char is signed: a byte of 255 would otherwise be printed as -1 and
    // would not match the journal's decimal form.
    for (char c : b)
        l << QString::number(static_cast<uint8_t>(c));
    return l.join(' ');
}

} // namespace

// Restricted access, the value SetUp leaves, shows tab 1 alone. The test follows a whole session
// there: enter calibration mode, play and stop the default tone, play another choice, and leave.
TEST_F(JanelaCalibracao, TomFixoDaCalibracaoTerceirizada)
{
    auto sim = modulo();
    frm__22_calibracao w;
    w.show();
    EXPECT_FALSE(w.sst__calibracao->isTabVisible(0));
    EXPECT_TRUE(w.sst__calibracao->isTabVisible(1));
    EXPECT_FALSE(w.sst__calibracao->isTabVisible(2));
    EXPECT_EQ(w.sst__calibracao->currentIndex(), 1);
    EXPECT_FALSE(w.opt__frequencia[0]->isEnabled());
    EXPECT_FALSE(w.cmd__inicia_seno_novo->isEnabled());
    EXPECT_TRUE(w.painel[2]->text().startsWith("Quorvel: 2.2.0"));

    clica(w.cmd__iniciar_novo);
    const QStringList entrada = diario();
    ASSERT_GE(entrada.size(), 4);
    // Only the last four lines are compared, so whatever opening the port sends before them is
    // left open. Lines up to and including the "L" carry the [fora] prefix; those sent after it in
    // this test come without it.
    EXPECT_EQ(entrada.mid(entrada.size() - 4), (QStringList{"[fora] S", "[fora] N", "[fora] V", "[fora] L"}));
    EXPECT_EQ(w.painel[0]->text(), "Número de série: KELTOC01234");
    EXPECT_EQ(w.painel[1]->text(), "Firmware: 2.10");
    EXPECT_TRUE(w.boo_modo_calibracao);
    EXPECT_FALSE(w.cmd__iniciar_novo->isEnabled());
    EXPECT_TRUE(w.opt__frequencia[0]->isEnabled());

    int n = diario().size();
    clica(w.cmd__inicia_seno_novo);
    // The two pairs of attenuator and level lines must precede the "234" that starts the tone.
    // Comparing the whole list, not just its last line, fixes that order.
    EXPECT_EQ(espera_diario(n, {"226 20", "230 20", "209 16", "213 16", "234 237 2 69"}),
              (QStringList{"226 20", "230 20", "209 16", "213 16", "234 237 2 69"}));
    EXPECT_FALSE(w.cmd__sair_novo->isEnabled());
    EXPECT_TRUE(w.cmd__termina_seno_novo->isEnabled());
    n = diario().size();
    clica(w.cmd__termina_seno_novo);
    EXPECT_EQ(espera_diario(n, {"F"}), QStringList{"F"});

    clica(w.opt__intensidade_sonora[2]);
    clica(w.opt__lateralidade[1]);
    clica(w.opt__tipo_fone[1]);
    clica(w.opt__frequencia[4]);
    // With opt__lateralidade[1] chosen, the level of 114 stands in the right label and the left
    // one shows "RB".
    EXPECT_EQ(w.lbl__valor_fone_direito->text(), "114");
    EXPECT_EQ(w.lbl__valor_fone_esquerdo->text(), "RB");
    EXPECT_EQ(w.Label6->text(), "dB SPL");
    EXPECT_TRUE(w.Label3->text().isEmpty());
    EXPECT_EQ(w.lbl__valor_frequencia->text(), "4000");
    n = diario().size();
    clica(w.cmd__inicia_seno_novo);
    // The wait ends on the tone command alone, but the comparison covers all five lines since `n`,
    // so a setting that was skipped or sent twice fails here.
    EXPECT_EQ(espera_diario(n, {"234 180 11 68"}),
              (QStringList{"226 0", "230 0", "209 15", "213 15", "234 180 11 68"}));
    n = diario().size();
    clica(w.cmd__termina_seno_novo);
    EXPECT_EQ(espera_diario(n, {"F"}), QStringList{"F"});
    n = diario().size();
    // The answer has to be queued before the click, because the message box opens and is answered
    // while the click is still being handled.
    script.answer_msgbox(platform::vbOK);
    clica(w.cmd__sair_novo);
    EXPECT_EQ(script.message_texts().value(0),
              "Desligue o módulo KELTO e torne a ligá-lo novamente para utilizá-lo novamente.");
    EXPECT_EQ(espera_diario(n, {"B"}), QStringList{"B"});
    EXPECT_TRUE(w.isHidden());
}

// The simulator reports status "C" from the start. The window must then refuse to enter the mode,
// keep its start button usable, and leave without the "B" that ends a session it never began.
TEST_F(JanelaCalibracao, ModuloJaEmCalibracao)
{
    auto sim = modulo({"--status=C"});
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__iniciar_novo);
    EXPECT_EQ(script.message_texts(), QStringList{"O módulo KELTO já encontra-se em modo de CALIBRAÇÃO."});
    EXPECT_FALSE(w.boo_modo_calibracao);
    EXPECT_TRUE(w.cmd__iniciar_novo->isEnabled());
    EXPECT_FALSE(w.opt__frequencia[0]->isEnabled());
    clica(w.cmd__sair_novo);
    const QStringList d = diario_completo();
    // Both spellings are looked for, since the journal may write the command with or without its
    // prefix depending on the module's mode.
    EXPECT_FALSE(d.contains("B"));
    EXPECT_FALSE(d.contains("[fora] B"));
    EXPECT_TRUE(w.isHidden());
}

// The port is closed while the tone plays, so the stop command cannot be sent. Both the stop and
// the exit stay enabled: the technician may try again or leave, although the exit is locked during
// a normal tone.
TEST_F(JanelaCalibracao, TerminaQueFalhaDeixaTentarDeNovo)
{
    auto sim = modulo();
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__iniciar_novo);
    clica(w.cmd__inicia_seno_novo);
    gfun__porta_comunicacao_serial_fechar(w.msc__fones);  // the module goes away
    clica(w.cmd__termina_seno_novo);
    EXPECT_EQ(script.message_texts().value(0), "Erro ao finalizar o SENO.");
    EXPECT_TRUE(w.cmd__termina_seno_novo->isEnabled());
    EXPECT_TRUE(w.cmd__sair_novo->isEnabled());
}

TEST_F(JanelaCalibracao, EstimulosDaPaginaDeAjustes)
{
    // Set before the window is built. With -1 the adjustments page, tab 2, is shown and selected
    // at the start.
    g_boo_calibracao_acesso_total = -1;
    auto sim = modulo();
    frm__22_calibracao w;
    w.show();
    EXPECT_TRUE(w.sst__calibracao->isTabVisible(1));
    EXPECT_TRUE(w.sst__calibracao->isTabVisible(2));
    EXPECT_EQ(w.sst__calibracao->currentIndex(), 2);
    EXPECT_FALSE(w.fra__botoes->isVisible());
    clica(w.cmd__ler_num_serie);
    EXPECT_EQ(w.txt__num_serie->text(), "KELTOC01234");
    EXPECT_EQ(w.painel[1]->text(), "Firmware: 2.10");
    EXPECT_TRUE(w.fra__botoes->isVisible());
    EXPECT_TRUE(w.fgrid__tabela->isVisible());
    EXPECT_FALSE(diario().contains("L") || diario().contains("[fora] L"));  // page 2 leaves the mode alone
    EXPECT_EQ(w.cbo__sinal->currentText(), "1000 Hz");
    EXPECT_TRUE(w.cmd__gerar_tone_burst->isEnabled());
    EXPECT_FALSE(w.cmd__gerar_click->isEnabled());

    int n = diario().size();
    clica(w.cmd__tom_continuo);
    // The expected "C" block is computed by planeja_estimulo from the values the page starts with,
    // 1000 Hz, 114 and 0. This checks that the window sends what the plan holds, not whether the
    // plan itself is right.
    const calibracao::PlanoEstimulo plano =
        calibracao::planeja_estimulo(calibracao::TipoEstimulo::tom_continuo, "1000 Hz", true, "114", "0");
    const QStringList tom = espera_diario(n, {"I", "R"});
    ASSERT_EQ(tom.size(), 5) << tom.join('|').toStdString();
    EXPECT_EQ(tom[0], "[fora] C " + bytes_decimais(plano.bloco_c));
    EXPECT_EQ(tom[1], "[fora] A 12 12 4 4 13 13 0 0 48 48 48 48 48 48 48 48");
    EXPECT_TRUE(tom[2].startsWith("[fora] T 8 19 "));
    EXPECT_EQ(tom[3], "[fora] I");
    EXPECT_EQ(tom[4], "[fora] R");
    // While a stimulus plays, "Parar" is the way on: the exit, the other generators, the parameter
    // frame and tab 1 are locked until the stop has been sent.
    EXPECT_TRUE(w.cmd__parar->isEnabled());
    EXPECT_FALSE(w.cmd__sair2->isEnabled());
    EXPECT_FALSE(w.cmd__gerar_tone_burst->isEnabled());
    EXPECT_FALSE(w.sst__calibracao->isTabEnabled(1));
    EXPECT_FALSE(w.fra__parametros_ajuste->isEnabled());

    n = diario().size();
    clica(w.cmd__parar);
    // One press of "Parar" sends "F" five times, so the wait asks for all five and not just the
    // first.
    EXPECT_EQ(espera_diario(n, {"[fora] F", "[fora] F", "[fora] F", "[fora] F", "[fora] F"}).size(), 5);
    EXPECT_FALSE(w.cmd__parar->isEnabled());
    EXPECT_TRUE(w.cmd__sair2->isEnabled());
    EXPECT_TRUE(w.sst__calibracao->isTabEnabled(1));

    // 124 + 7 is refused before anything goes out.
    clica(w.cmd__intensidade_db[3]);
    EXPECT_EQ(w.txt__intensidade_dB->text(), "124");
    EXPECT_EQ(w.vsc__db->value(), 124);
    digita(w.txt__ajuste_db[0], "7");
    n = diario().size();
    clica(w.cmd__tom_continuo);
    EXPECT_EQ(script.message_texts().value(0), "A soma dos valores de intensidade não pode ser superior a 130 dB.");
    // The length is read through the barrier, so an unchanged count means the refused press sent
    // nothing at all, not merely that nothing had been written yet.
    EXPECT_EQ(diario_completo().size(), n);
    EXPECT_TRUE(w.cmd__tom_continuo->isEnabled());
    EXPECT_FALSE(w.cmd__parar->isEnabled());

    // Click: no sample table.
    w.cbo__sinal->setFocus();
    w.cbo__sinal->setCurrentIndex(8);
    EXPECT_TRUE(w.cmd__gerar_click->isEnabled());
    EXPECT_FALSE(w.cmd__tom_continuo->isEnabled());
    // Brings the sum back to 124, inside the limit of 130; the 7 typed earlier made it 131 and
    // would have the click refused as well.
    digita(w.txt__ajuste_db[0], "0");
    n = diario().size();
    clica(w.cmd__gerar_click);
    const QStringList click = espera_diario(n, {"[fora] I", "[fora] R"});
    ASSERT_EQ(click.size(), 4) << click.join('|').toStdString();
    EXPECT_TRUE(click[0].startsWith("[fora] C "));
    EXPECT_TRUE(click[1].startsWith("[fora] A "));
    clica(w.cmd__parar);
}

// The simulator spoils the checksum of its answer to "T", so the start breaks off midway. One
// message names the step, "I" is never sent, the module is stopped, and the page returns to its
// idle state.
TEST_F(JanelaCalibracao, EtapaQueFalhaENomeadaEOModuloParado)
{
    g_boo_calibracao_acesso_total = -1;
    auto sim = modulo({"--bad-checksum=T"});
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__ler_num_serie);
    const int n = diario().size();
    clica(w.cmd__tom_continuo);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(script.message_texts()[0], platform::LoadResString(19101) + "\r\n" + platform::LoadResString(19104));
    // The stop is sent five times, each on its own: the journal ends with
    // an "F" at the first of them already.
    esperar_ate([&] { return diario().mid(n).count("[fora] F") >= 5; }, 30000);
    const QStringList depois = diario().mid(n);
    EXPECT_FALSE(depois.contains("[fora] I"));
    EXPECT_EQ(depois.count("[fora] F"), 5);
    EXPECT_TRUE(w.cmd__tom_continuo->isEnabled());
    EXPECT_FALSE(w.cmd__parar->isEnabled());
}

// The epoch request "R" needs no answer and its send decides nothing: a
// send that fails leaves the stimulus playing as after any start, the page
// locked with "Parar" enabled, and no message; "Parar" then stops it.
TEST_F(JanelaCalibracao, FalhaNoEnvioDoRNaoEEtapaFalhada)
{
    g_boo_calibracao_acesso_total = -1;
    auto sim = modulo();
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__ler_num_serie);
    // With the serial log on, a send whose log line cannot be written is a
    // failed send. The log's folder goes away when the reply to "I" arrives,
    // so that "R" is the one send that fails.
    const QString log = dir.file("serial.log");
    g_str_arquivo_log_debug = log;
    g_boo_modo_debug = true;
    // The handler runs inside the click and captures local variables by reference, so it is
    // connected just before the click and disconnected right after it.
    const QMetaObject::Connection c = QObject::connect(&w.msc__fones, &platform::SerialPort::dataArrived, [&] {
        // 73 is the ASCII code of "I". The folder "ausente" is never created, so from this moment
        // no log line can be written.
        if (testsupport::read_file(log).endsWith("ASC:[73]\"\r\n"))
            g_str_arquivo_log_debug = dir.file("ausente/serial.log");
    });
    const int n = diario().size();
    clica(w.cmd__tom_continuo);
    QObject::disconnect(c);
    // A path still equal to `log` means the redirection never took place, and the expectations
    // below would then be describing an ordinary start.
    const bool falhou_o_r = g_str_arquivo_log_debug != log;
    // The log must be writable again before "Parar" is pressed, otherwise the stop commands would
    // fail for the same reason as the "R".
    g_str_arquivo_log_debug = log;
    ASSERT_TRUE(falhou_o_r);
    // The "I" reaches the module's journal when the simulator gets to it.
    esperar_ate([&] { return diario().mid(n).contains("[fora] I"); });
    const QStringList enviado = diario().mid(n);
    EXPECT_TRUE(enviado.contains("[fora] I")) << enviado.join('|').toStdString();
    EXPECT_FALSE(enviado.contains("[fora] R"));
    EXPECT_FALSE(enviado.contains("[fora] F"));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    EXPECT_TRUE(w.cmd__parar->isEnabled());
    EXPECT_FALSE(w.cmd__sair2->isEnabled());
    EXPECT_FALSE(w.cmd__tom_continuo->isEnabled());
    EXPECT_FALSE(w.fra__parametros_ajuste->isEnabled());

    g_boo_modo_debug = false;
    clica(w.cmd__parar);
    // `n` still dates from before the start, so the returned list also holds the lines of the
    // start itself. That is why the "F" entries are counted and the size is not compared.
    EXPECT_EQ(espera_diario(n, {"[fora] F", "[fora] F", "[fora] F", "[fora] F", "[fora] F"}).count("[fora] F"), 5);
    EXPECT_TRUE(w.cmd__tom_continuo->isEnabled());
    EXPECT_FALSE(w.cmd__parar->isEnabled());
}

TEST_F(JanelaCalibracao, TabelaDeAjustesEArquivoAjust)
{
    g_boo_calibracao_acesso_total = -1;
    auto sim = modulo();
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__ler_num_serie);
    // Row 0 and column 0 of the grid hold headings, so the cells run from 1, while tabela.marcada
    // counts from 0: grid cell (3, 1) is marcada[2][0], and (10, 4) is marcada[9][3].
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 5; ++c)
            ASSERT_EQ(w.fgrid__tabela->item(r, c)->text(), "0");
    EXPECT_EQ(w.fgrid__tabela->item(0, 1)->text(), " TDH E");
    EXPECT_EQ(w.fgrid__tabela->item(10, 0)->text(), " Ruído");

    digita(w.txt__ajuste_db[0], "5");
    EXPECT_EQ(w.vsc__ajuste[0]->value(), 5);
    clica(w.cmd__tabelar[0]);
    // Row 3 is the 1000 Hz signal the page starts with, and column 1 is the left side of the TDH.
    EXPECT_EQ(w.fgrid__tabela->item(3, 1)->text(), "5");
    EXPECT_EQ(w.fgrid__tabela->item(3, 1)->foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(w.tabela.marcada[2][0]);
    // The first value goes into an unmarked cell without a question. The second attempt finds the
    // cell marked and asks, and the answer "No" keeps the 5.
    EXPECT_TRUE(script.asked().empty());
    digita(w.txt__ajuste_db[0], "6");
    script.answer_msgbox(platform::vbNo);
    clica(w.cmd__tabelar[0]);
    EXPECT_EQ(script.message_texts().value(0), "Você deseja sobrescrever o valor de ajuste?");
    EXPECT_EQ(w.fgrid__tabela->item(3, 1)->text(), "5");
    EXPECT_TRUE(w.cmd__tabelar[0]->isEnabled());

    // Out of range: the message, the text as typed, the bar at the last valid value.
    script.clear();
    digita(w.txt__ajuste_db[0], "25");
    EXPECT_EQ(script.message_texts().value(0),
              "O valor informado é inválido.\r\nA faixa de valores válida é de -15 a 20 dB.");
    EXPECT_EQ(w.txt__ajuste_db[0]->text(), "25");
    // Typed key by key, "2" is valid and moves the bar to 2; "25" then exceeds 20, and the bar
    // stays where it was.
    EXPECT_EQ(w.vsc__ajuste[0]->value(), 2);
    digita_negativo(w.txt__ajuste_db[0], "3");
    EXPECT_EQ(w.vsc__ajuste[0]->value(), -3);
    QTest::keyClicks(w.txt__ajuste_db[0], "-");  // a second minus never enters
    EXPECT_EQ(w.txt__ajuste_db[0]->text(), "-3");

    // B-71 writes the green column whatever the side; the right side of 3A column 4.
    clica(w.opt__fone[2]);
    EXPECT_TRUE(w.txt__ajuste_db[2]->isVisible());
    EXPECT_FALSE(w.txt__ajuste_db[0]->isVisible());
    // This field has its own range: 40 is accepted here, while the field of the first transducer
    // refuses 25.
    digita(w.txt__ajuste_db[2], "40");
    clica(w.cmd__tabelar[2]);
    EXPECT_EQ(w.fgrid__tabela->item(3, 5)->text(), "40");
    EXPECT_EQ(w.fgrid__tabela->item(3, 5)->foreground().color(), QColor(0, 192, 0));
    clica(w.opt__fone_ajustar[1]);
    clica(w.opt__fone[1]);
    // Signal index 9 lands in row 10, because the grid's row 0 is the heading.
    w.cbo__sinal->setCurrentIndex(9);
    digita_negativo(w.txt__ajuste_db[1], "12");
    clica(w.cmd__tabelar[1]);
    EXPECT_EQ(w.fgrid__tabela->item(10, 4)->text(), "-12");
    EXPECT_EQ(w.fgrid__tabela->item(10, 4)->foreground().color(), QColor(255, 0, 0));

    // A cell click chooses side, transducer and signal and loads the text.
    clica(w.opt__fone_ajustar[0]);
    clica(w.opt__fone[0]);
    // visualItemRect answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the table.
    const QRect celula = w.fgrid__tabela->visualItemRect(w.fgrid__tabela->item(10, 4));
    QTest::mouseClick(w.fgrid__tabela->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_TRUE(w.opt__fone_ajustar[1]->isChecked());
    EXPECT_TRUE(w.opt__fone[1]->isChecked());
    EXPECT_EQ(w.txt__ajuste_db[1]->text(), "-12");
    EXPECT_EQ(w.cbo__sinal->currentText(), "Ruído Branco");
    script.clear();
    script.answer_msgbox(platform::vbYes);
    // Called directly with the cell's row and column. A confirmed double click sets the value to 0
    // and also clears its mark, so the cell no longer counts as filled in.
    w.fgrid__tabela_DblClick(10, 4);
    EXPECT_EQ(w.fgrid__tabela->item(10, 4)->text(), "0");
    EXPECT_FALSE(w.tabela.marcada[9][3]);

    // The file: validation, then 37 lines, then read back.
    script.clear();
    clica(w.cmd__gerar_arquivo_calib);
    EXPECT_EQ(script.message_texts().value(0), "Informe a data de calibração.");
    clica(w.cmd__data_hoje);
    for (QLineEdit* e : {w.txt__tdh_esq, w.txt__tdh_dir, w.txt__3a_esq, w.txt__3a_dir, w.txt__b71})
        digita(e, e->objectName().right(3).toUpper() + "1234");
    const QString arquivo = dir.file("KELTOC01234.AJUST");
    script.clear();
    // Two names are queued because the first, ending in .txt, is refused with a message and the
    // window asks again.
    script.answer_file(dir.file("tabela.txt")).answer_file(arquivo);
    clica(w.cmd__gerar_arquivo_calib);
    EXPECT_TRUE(script.message_texts().value(0).endsWith("É obrigatório o uso de extensão .AJUST"));
    const QByteArray conteudo = testsupport::read_file(arquivo);
    // Ten signals for three transducers give 30 adjustment lines; the other seven include the
    // serial numbers of the module and the transducers. A TDH-39 or E-A-RTONE line ends in two
    // values, left and right, a B-71 line in one.
    EXPECT_EQ(conteudo.count("\r\n"), 37);
    EXPECT_TRUE(conteudo.startsWith("0;NUM_SERIE_MODULO;KELTOC01234\r\n1;TDH-39_ESQ_NUM_SERIE;ESQ1234\r\n"));
    EXPECT_TRUE(conteudo.contains("\r\n2;TDH-39;1000;5;0\r\n2;E-A-RTONE;1000;0;0\r\n2;B-71;1000;40\r\n"));

    script.clear();
    script.answer_msgbox(platform::vbYes);
    clica(w.cmd__limpar_tabela);
    EXPECT_EQ(w.fgrid__tabela->item(3, 1)->text(), "0");
    // Emptied so that the texts found after reading can only have come from the file.
    for (QLineEdit* e : {w.txt__tdh_esq, w.txt__b71})
        e->clear();
    w.meb__data_calib->clear();
    script.clear();
    script.answer_msgbox(platform::vbYes).answer_file(arquivo);
    clica(w.cmd__ler_arq_calib);
    EXPECT_EQ(script.message_texts().value(0), "Esta ação vai sobrescrever todos os campos. Você deseja continuar?");
    EXPECT_EQ(w.txt__tdh_esq->text(), "ESQ1234");
    EXPECT_EQ(w.txt__b71->text(), "B711234");
    EXPECT_EQ(w.meb__data_calib->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(w.fgrid__tabela->item(3, 1)->text(), "5");
    EXPECT_EQ(w.fgrid__tabela->item(3, 5)->text(), "40");
    int marcadas = 0;
    for (const auto& linha : w.tabela.marcada)
        for (bool m : linha)
            marcadas += m;
    // Reading marks all 10 x 5 cells, those holding 0 included, so a zero from the file counts as
    // a tabulated value. Cell (1, 2), never filled by hand, is coloured for the same reason.
    EXPECT_EQ(marcadas, 50);
    EXPECT_EQ(w.fgrid__tabela->item(1, 2)->foreground().color(), QColor(255, 0, 0));
}

TEST_F(JanelaCalibracao, PaginaDeHardware)
{
    // Each side's temperature is a pair of bytes, low byte first: 253,0 for the left and 0,200 for
    // the right.
    auto sim = modulo({"--temperature=253,0:0,200", "--patient-return=0"});
    frm__22_calibracao w;
    w.show();
    EXPECT_FALSE(w.cmd__escreve_dac_esquerdo->isEnabled());
    // Handlers are called directly on this page: without full access only tab 1 is shown, and a
    // mouse click needs a visible button.
    w.cmd__iniciar_Click();
    const QStringList inicio = espera_diario(0, {"230 20"});
    const int l = int(inicio.indexOf("[fora] L"));
    ASSERT_GE(l, 0);
    // What precedes the "L" is not compared. After it, this page sets each side's level and
    // attenuator in turn, an order different from that of the fixed-tone page.
    EXPECT_EQ(inicio.mid(l + 1), (QStringList{"209 16", "226 20", "213 16", "230 20"}));
    EXPECT_EQ(w.lbl_valor_esq_db_spl->text(), "94");
    EXPECT_EQ(w.lbl_valor_dir_db_spl->text(), "94");
    EXPECT_TRUE(w.cmd__escreve_dac_esquerdo->isEnabled());
    EXPECT_FALSE(w.cmd__iniciar->isEnabled());

    int n = diario().size();
    w.txt__escreve_dac_esquerdo->setText("4095");
    w.cmd__escreve_dac_Click(0);
    // 4095 is 15 x 256 + 255, and the low byte goes out first, hence "255 15" after the command
    // byte.
    EXPECT_EQ(espera_diario(n, {"217 255 15"}), QStringList{"217 255 15"});
    n = diario().size();
    w.txt__escreve_dac_esquerdo->setText("4096");
    w.cmd__escreve_dac_Click(0);
    EXPECT_EQ(script.message_texts().value(0), "Escreve DAC Esquerdo: Digite um valor entre 0 e 4095.");
    EXPECT_EQ(diario_completo().size(), n);
    EXPECT_FALSE(w.cmd__escreve_dac_esquerdo->isEnabled());  // the page's controls go off

    // The refused 4096 switched the page's controls off; they are switched on again so the rest of
    // the test can go on.
    w.sub__status_controles(true);
    w.cmd__le_temperatura_Click(0);
    // 253 is in tenths of a degree, shown with a decimal comma. On the right, 200 x 256 = 51200
    // tenths gives 5120.
    EXPECT_EQ(w.txt__le_temperatura_esquerdo->text(), "25,3");
    w.cmd__le_temperatura_Click(1);
    EXPECT_EQ(w.txt__le_temperatura_direito->text(), "5120");  // a second byte of 200 reads unsigned
    w.cmd__le_retorno_paciente_Click();
    EXPECT_EQ(w.txt__retorno_paciente->text(), "ABERTO");

    // Refused before its command byte: a right attenuation that is no byte.
    script.clear();
    n = diario().size();
    w.txt__direito_ajusta_atenuador->setText("300");
    w.cmd__ajusta_atenuador_Click(1);
    EXPECT_EQ(script.message_texts().value(0), platform::LoadResString(19107));
    w.txt__esquerdo_ajusta_atenuador->setText("81");
    w.cmd__ajusta_atenuador_Click(0);
    // Entry 1, not 0: the script keeps adding messages until clear() is called, and the refusal of
    // 300 is the first.
    EXPECT_EQ(script.message_texts().value(1), "Utilize apenas valores entre 1 e  80dB");
    w.cbo__esquerdo_ajusta_atenuador->setCurrentText("MUDO");
    w.cmd__ajusta_atenuador_10db_Click(0);
    // `n` was taken before the refused 300 and 81, so finding this single line also shows that
    // neither of them sent anything. "MUDO" goes out as 255 and the label reads "Off".
    EXPECT_EQ(espera_diario(n, {"226 255"}), QStringList{"226 255"});
    EXPECT_EQ(w.lbl_valor_esq_db_spl->text(), "Off");

    n = diario().size();
    w.cmd__desliga_rele_saida_Click();
    // The caption names what the next press will do, so it flips after each one: the first press
    // sends 251 0, the second 251 255.
    EXPECT_EQ(w.cmd__desliga_rele_saida->text(), "Liga rele saída");
    w.cmd__desliga_rele_saida_Click();
    EXPECT_EQ(w.cmd__desliga_rele_saida->text(), "Desliga rele saída");
    EXPECT_EQ(espera_diario(n, {"251 0", "251 255"}), (QStringList{"251 0", "251 255"}));

    n = diario().size();
    w.opt__gera_seno_continuo[14]->setChecked(true);
    // setChecked does not emit clicked in Qt, so the handler is called with the index as well.
    w.opt__gera_seno_continuo_Click(14);
    EXPECT_EQ(w.lbl__valor_hz->text(), "8000");
    w.cbo__canal->setCurrentIndex(1);
    w.cmd__inicia_seno_Click();
    EXPECT_EQ(espera_diario(n, {"234 105 23 68"}), QStringList{"234 105 23 68"});
    EXPECT_FALSE(w.cmd__sair->isEnabled());
    EXPECT_TRUE(w.cmd__termina_seno->isEnabled());
    n = diario().size();
    w.cmd__termina_seno_Click();
    EXPECT_TRUE(w.cmd__sair->isEnabled());
    EXPECT_FALSE(w.cmd__iniciar->isEnabled());
    EXPECT_EQ(espera_diario(n, {"F"}), QStringList{"F"});

    n = diario().size();
    script.clear();
    w.cmd__sair_Click();
    EXPECT_EQ(espera_diario(n, {"B"}), QStringList{"B"});
    EXPECT_TRUE(w.isHidden());
}

// Here the port is gone before the tone starts. The first command, an attenuator setting, already
// fails, and unlike after a failed stop only the exit is left enabled.
TEST_F(JanelaCalibracao, GeraComAPortaFechadaDeixaSoASaida)
{
    auto sim = modulo();
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__iniciar_novo);
    gfun__porta_comunicacao_serial_fechar(w.msc__fones);
    const int n = diario().size();
    clica(w.cmd__inicia_seno_novo);
    EXPECT_EQ(script.message_texts().value(0), "Ajusta atenuador 10dB: Erro ao programar primeiro parâmetro.");
    EXPECT_FALSE(w.cmd__inicia_seno_novo->isEnabled());
    EXPECT_FALSE(w.cmd__termina_seno_novo->isEnabled());
    EXPECT_TRUE(w.cmd__sair_novo->isEnabled());
    EXPECT_EQ(diario_completo().size(), n);
}

// The road of a service technician: read the module, tabulate, write the
// AJUST file, import it in the device file tool, write the device data
// file, and load it as the next start does.
TEST_F(JanelaCalibracao, DoAjusteAoArquivoDoDispositivo)
{
    g_boo_calibracao_acesso_total = -1;
    auto sim = modulo();
    const QString ajust = dir.file("KELTOC01234.AJUST");
    {
        frm__22_calibracao w;
        w.show();
        clica(w.cmd__ler_num_serie);
        clica(w.cmd__tom_continuo);  // the technician listens and measures
        clica(w.cmd__parar);
        digita(w.txt__ajuste_db[0], "5");
        clica(w.cmd__tabelar[0]);
        clica(w.opt__fone_ajustar[1]);
        // The same field serves both sides; the option chosen just before decides the column, so 5
        // goes to the left and -2 to the right.
        digita_negativo(w.txt__ajuste_db[0], "2");
        clica(w.cmd__tabelar[0]);
        clica(w.opt__fone[2]);
        w.cbo__sinal->setCurrentIndex(8);
        digita(w.txt__ajuste_db[2], "33");
        clica(w.cmd__tabelar[2]);
        for (QLineEdit* e : {w.txt__tdh_esq, w.txt__tdh_dir, w.txt__3a_esq, w.txt__3a_dir, w.txt__b71})
            digita(e, "0000000");
        digita(w.meb__data_calib, "05032026");
        script.answer_file(ajust);
        clica(w.cmd__gerar_arquivo_calib);
        ASSERT_TRUE(QFile::exists(ajust)) << script.message_texts().join('|').toStdString();
        clica(w.cmd__sair2);
    }
    script.clear();
    frm__22_gera_dat_quorvel tool;
    tool.meb__num_serie->setText("KELTOC01234");
    script.answer_file(ajust);
    tool.cmd_ler_arq_calib_Click();
    ASSERT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    // The tool counts signals from 0, so index 2 is the 1000 Hz row that the calibration grid
    // shows as row 3.
    EXPECT_EQ(tool.txt__tdh39[2][0]->text(), "5");
    EXPECT_EQ(tool.txt__tdh39[2][1]->text(), "-2");
    for (auto& faixa : tool.txt__offset)
        for (QLineEdit* e : faixa)
            e->setText("0");
    tool.opt__fone_tdh39->setChecked(true);
    const QString dat = dir.file("Quorvel.dat");
    script.answer_file(dat);
    tool.cmd__gerar_arquivo_dat_Click();
    ASSERT_TRUE(QFile::exists(dat)) << script.message_texts().join('|').toStdString();

    // The global device data is emptied before loading, so the values checked below must come from
    // the file. It is emptied again at the end so that later tests do not inherit them.
    define_dados_dispositivo(DadosDispositivo{});
    ASSERT_TRUE(gsub__carrega_informacoes_do_dat(dat));
    const DadosDispositivo d = dados_dispositivo_atuais();
    EXPECT_EQ(d.num_serie_modulo, "KELTOC01234");
    EXPECT_EQ(d.fone_padrao, "TDH-39");
    // Both flags start false, so a row missing from the file fails just as a wrong value does.
    // TDH-39 carries left and right in fields 2 and 3; for B-71 only field 2 is checked.
    bool tdh_1000 = false, b71_click = false;
    for (const auto& linha : d.calibracao) {
        if (linha[0] == "TDH-39" && linha[1] == "1000")
            tdh_1000 = linha[2] == "5" && linha[3] == "-2";
        if (linha[0] == "B-71" && linha[1] == "click")
            b71_click = linha[2] == "33";
    }
    EXPECT_TRUE(tdh_1000);
    EXPECT_TRUE(b71_click);
    define_dados_dispositivo(DadosDispositivo{});
}

// "Gerar arquivo de ajustes" over the module's AJUST file on a drive that
// takes only part of the new one: the window's error box names the full
// drive and the command, and the earlier file stays byte for byte.
TEST_F(JanelaCalibracao, ArquivoAjustQueODiscoNaoComportaEDitoEOAnteriorFica)
{
    g_boo_calibracao_acesso_total = -1;
    auto sim = modulo();
    const QString ajust = dir.file("KELTOC01234.AJUST");
    frm__22_calibracao w;
    w.show();
    clica(w.cmd__ler_num_serie);
    for (QLineEdit* e : {w.txt__tdh_esq, w.txt__tdh_dir, w.txt__3a_esq, w.txt__3a_dir, w.txt__b71})
        digita(e, "0000000");
    digita(w.meb__data_calib, "05032026");
    script.clear();
    script.answer_file(ajust);
    clica(w.cmd__gerar_arquivo_calib);
    ASSERT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    const QByteArray anterior = testsupport::read_file(ajust);
    // The earlier file must be longer than the 256 bytes allowed below. Replacing a single "0" by
    // "5" keeps the length, so the new file is sure to hit the limit.
    ASSERT_GT(anterior.size(), 256);
    // A new adjustment, written again on a drive that takes 256 bytes.
    digita(w.txt__ajuste_db[0], "5");
    clica(w.cmd__tabelar[0]);
    script.clear();
    script.answer_file(ajust);
    bool limitado = false;
    {
        // The limit is held for the click alone. Whether it took effect is copied out and asserted
        // after the block, when files can be written normally again.
        testsupport::LimiteTamanhoArquivo limite(256);
        limitado = limite.ativo();
        clica(w.cmd__gerar_arquivo_calib);
    }
    ASSERT_TRUE(limitado);
    EXPECT_EQ(script.message_texts(),
              QStringList{"Error 61 (Disk full) in procedure cmd__gerar_arquivo_calib_Click of Formulário "
                          "frm__22_calibracao"});
    EXPECT_EQ(testsupport::read_file(ajust), anterior);
    // The finished file's name ends in "AJUST" and is followed by the separator or the end of the
    // text, so "AJUST." can only match a leftover with a further suffix. Hidden files are listed
    // too.
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join('|').contains("AJUST."));
    clica(w.cmd__sair2);
}

// The login and both pages of the window, as they are met, at both layouts.
TEST_F(JanelaCalibracao, CabemNasDuasTelas)
{
    {
        frm__22_calibracao_login login;
        testsupport::expect_window_fits_both(&login, QStringLiteral("login"));
    }
    auto sim = modulo();
    for (const int16_t total : {int16_t(0), int16_t(-1)}) {
        g_boo_calibracao_acesso_total = total;
        for (const QSize tela : {testsupport::kScreen1024, testsupport::kScreen800}) {
            // The screen is set before the window is built, so the window meets that size from its
            // construction on.
            testsupport::ScreenAs como(tela);
            frm__22_calibracao w;
            w.show();
            // Reading the serial number reveals the buttons and the table, which stay hidden until
            // then, so the page is measured with them in place.
            if (total)
                clica(w.cmd__ler_num_serie);
            testsupport::expect_window_fits(&w, tela, total ? QStringLiteral("ajustes") : QStringLiteral("tom fixo"));
            // Four windows in turn use the same simulator, so each gives the port back before the
            // next one is built.
            gfun__porta_comunicacao_serial_fechar(w.msc__fones);
        }
    }
}
