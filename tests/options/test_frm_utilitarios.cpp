// The options window as an operator meets it, offscreen: where it opens,
// Cancel and OK against the settings file, the protocol list, the
// transducer corrections, the port list, the logo and the factory buttons.
#include "options_fixture.h"

#include "analysis/frm__22_criterio_aba.h"
#include "common/limite_tamanho.h"
#include "config/config.h"
#include "device/intensity.h"
#include "options/estado_opcoes.h"
#include "options/frm__22_utilitarios.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/error_box.h"
#include "platform/registry.h"
#include "platform/status_line.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/roteiros_comandos.h"
#include "platform/string_table.h"
#include "records/records_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace opcoes;
using opttest::count;
using opttest::exec;
using opttest::res;
using opttest::scalar;

namespace {

// Types a text key by key, accents included (QTest's own typing knows
// ASCII only).
void digita(QWidget* w, const QString& texto)
{
    // Each character travels as the event's text with key code 0, so no key has to exist for it.
    // Press and release are sent in pairs, as a keyboard would.
    for (const QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
        QApplication::sendEvent(w, &solta);
    }
}

// Helpers for driving the options window. Tests usually open it in an inner block, so that it is
// destroyed before the stored result is read or a second window is opened.
class JanelaOpcoes : public opttest::OpcoesDb {
protected:
    void TearDown() override
    {
        // The hooks hold lambdas that refer to local variables of a test, so they must be dropped
        // before another test can call them.
        define_abertura_roteiros({});
        define_atualizacao_cadastro({});
        OpcoesDb::TearDown();
    }
    // The row of a stimulus in the corrections grid.
    static int linha(const frm__22_utilitarios& j, const QString& legenda)
    {
        // Column 0 holds the stimulus caption and column 1 its correction. An unknown caption
        // gives -1, which callers or digita_celula reject before using it as a row.
        for (int i = 0; i < j.grd__relacao_db->rowCount(); ++i)
            if (j.grd__relacao_db->item(i, 0)->text() == legenda)
                return i;
        return -1;
    }
    // Selects a transducer as a user would. Qt does not emit activated for a change made in code,
    // so the signal is sent by hand after the index is set.
    static void escolhe_fone(frm__22_utilitarios& j, const QString& fone)
    {
        j.cbo__fone->setCurrentIndex(j.cbo__fone->findText(fone));
        emit j.cbo__fone->activated(j.cbo__fone->currentIndex());
    }
    // The operator types into a correction cell: a click on it, F2, the
    // text, Enter.
    static void digita_celula(frm__22_utilitarios& j, int linha, const QString& texto)
    {
        QTableWidget* g = j.grd__relacao_db;
        // A fatal assertion in a helper returns from the helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_GE(linha, 0);
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the table. The callers bring the transducer tab to the front first.
        const QRect celula = g->visualItemRect(g->item(linha, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        ASSERT_EQ(g->currentRow(), linha);
        QTest::keyClick(g, Qt::Key_F2);
        // While a cell is being edited its line edit is a child of the viewport; finding none
        // means that F2 did not start the editor.
        auto* editor = g->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // The old value is selected so that the typed text replaces it; otherwise "28" could end
        // up joined to the 7.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits what was typed from the event loop.
        QCoreApplication::processEvents();
    }
};

} // namespace

// The calling module decides the first page. The exam type given to the constructor counts when
// the module is 2, and with module 1 the window opens on the General tab although P300 was passed.
TEST_F(JanelaOpcoes, OpensOnGeneralFromTheRecordsAndOnTheExamTypeFromTheAcquisition)
{
    g_modulo_ativo = 1;
    {
        frm__22_utilitarios j(nullptr, EXAME_P300);
        j.show();
        EXPECT_EQ(j.tab__configuracao->currentIndex(), int(ABA_GERAL));
        EXPECT_EQ(g_byt_estado_opcoes, ESTADO_OPCOES_CARREGADA);
        EXPECT_EQ(j.tab__configuracao->count(), 6);
    }
    // The first window is gone by now, closed by its block, so this one starts from the module
    // value set here.
    g_modulo_ativo = 2;
    frm__22_utilitarios j(nullptr, EXAME_P300);
    j.show();
    EXPECT_EQ(j.tab__configuracao->currentIndex(), int(ABA_EXAMES));
    EXPECT_EQ(j.sst__tipos_exames->tabText(j.sst__tipos_exames->currentIndex()), QStringLiteral("P300"));
    EXPECT_EQ(j.tipo_exame_mostrado(), EXAME_P300);
    // SSP keeps its tab position but is hidden, so the rule of tab index equal to exam type minus
    // one still holds for the others.
    EXPECT_FALSE(j.sst__tipos_exames->isTabVisible(EXAME_SSP - 1));
    EXPECT_TRUE(j.chk__mostrar_raro_frequente->isEnabled());  // odd-ball type
    // Changing the tab must update the controls too: BERA has no rare and frequent stimuli, so the
    // check box is disabled again.
    j.sst__tipos_exames->setCurrentIndex(EXAME_BERA - 1);
    EXPECT_EQ(j.tipo_exame_mostrado(), EXAME_BERA);
    EXPECT_FALSE(j.chk__mostrar_raro_frequente->isEnabled());
}

// Edits one control of each kind, a list, a text and a check box, to show that they work on the
// window's own copy until OK.
TEST_F(JanelaOpcoes, CancelLeavesTheSettingsFileAndTheState)
{
    const QByteArray antes = bytes_registro();
    frm__22_utilitarios j;
    j.show();
    j.cbo__escala_db->setCurrentIndex(1);
    j.txt__geral[0]->setText(QStringLiteral("Outra clínica"));
    j.chk__sim_nao_impressao[1]->setChecked(true);
    QTest::mouseClick(j.cmd__cancelar, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Rejected);
    EXPECT_NE(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);
    // Comparing bytes also catches a save that writes the same values in another form or order.
    EXPECT_EQ(bytes_registro(), antes);
    EXPECT_EQ(g_ini.str_gerais_escala_dB, QStringLiteral("SPL"));
}

// Follows one OK to each place it must reach: the state, the status line, the settings file, g_ini
// and the records window.
TEST_F(JanelaOpcoes, OkWithNhlStoresShowsTheScaleAndRefreshesTheRecordsWindow)
{
    g_modulo_ativo = 1;
    int atualizacoes = 0;
    define_atualizacao_cadastro([&] { ++atualizacoes; });
    frm__22_utilitarios j;
    j.show();
    // The entry is looked up by its data, because the stored value is "NHL" while the status line
    // shows "dB NHL/NA".
    j.cbo__escala_db->setCurrentIndex(j.cbo__escala_db->findData(QStringLiteral("NHL")));
    j.txt__impressao[6]->setText(QStringLiteral("CONCLUSÃO:"));  // the diagnosis label
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);
    // SetUp left this panel empty, so the text can only have come from this OK.
    EXPECT_EQ(platform::status_text(platform::PAINEL_ESCALA_DB), QStringLiteral("dB NHL/NA"));
    EXPECT_EQ(registro(secao::CONFIGURACOES_GERAIS, chave::str_gerais_escala_dB), QStringLiteral("NHL"));
    EXPECT_EQ(g_ini.str_impressao_rotulo_diagnostico, QStringLiteral("CONCLUSÃO:"));
    EXPECT_EQ(registro(secao::CONFIGURACOES_IMPRESSAO, chave::str_impressao_rotulo_diagnostico),
              QStringLiteral("CONCLUSÃO:"));
    // One OK with module 1 refreshes the records window exactly once.
    EXPECT_EQ(atualizacoes, 1);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
}

// Replaces the protocol window with a function, to check what the options window hands over, what
// g_ini holds meanwhile and how the returned name becomes a stored id.
TEST_F(JanelaOpcoes, ProtocolChosenInTheProtocolWindowIsStoredWithItsUse)
{
    // The rows with exam type 2 are the ones the list offers for MLR, which is why it counts two
    // entries further down.
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (3, 'Adulto', 2)"));
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (4, 'Triagem', 2)"));
    g_modulo_ativo = 2;
    // One call of the opener. em_g_ini records the protocol id in g_ini during the call, which
    // cannot be seen later because the value is put back.
    struct Pedido {
        bool usar;
        uint8_t tipo;
        QString mostrado;
        int16_t em_g_ini;
    };
    std::vector<Pedido> pedidos;
    define_abertura_roteiros([&](QWidget*, bool usar, uint8_t tipo, const QString& mostrado) {
        // The id is read here, inside the call: "Triagem" is selected in the window, so 4 is
        // expected although nothing has been saved yet.
        pedidos.push_back({usar, tipo, mostrado, g_ini.exame[tipo].int_aquisicao_id_roteiro});
        // The operator creates "Rotina" there and picks it with "Selecionar".
        exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (9, 'Rotina', 2)"));
        // The opener answers with a name. The window has to reload its list before it can select
        // "Rotina", as that row did not exist when the list was filled; the count going from 2 to
        // 3 shows the reload.
        return QStringLiteral("Rotina");
    });
    frm__22_utilitarios j(nullptr, EXAME_MLR);
    j.show();
    EXPECT_EQ(j.cbo__roteiros->count(), 2);
    j.chk__aquisicao_usar_roteiro->setChecked(true);
    j.cbo__roteiros->setCurrentIndex(j.cbo__roteiros->findText(QStringLiteral("Triagem")));
    QTest::mouseClick(j.cmd__roteiros, Qt::LeftButton);
    ASSERT_EQ(pedidos.size(), size_t(1));
    EXPECT_TRUE(pedidos[0].usar);
    EXPECT_EQ(pedidos[0].tipo, EXAME_MLR);
    EXPECT_EQ(pedidos[0].mostrado, QStringLiteral("Triagem"));
    EXPECT_EQ(pedidos[0].em_g_ini, 4);  // the working value while the window is open
    EXPECT_EQ(g_ini.exame[EXAME_MLR].int_aquisicao_id_roteiro, 0);  // put back afterwards
    EXPECT_EQ(j.cbo__roteiros->currentText(), QStringLiteral("Rotina"));
    EXPECT_EQ(j.cbo__roteiros->count(), 3);

    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    // The name picked is stored as the row's id, 9, and the ticked box as "SIM".
    EXPECT_EQ(g_ini.exame[EXAME_MLR].int_aquisicao_id_roteiro, 9);
    EXPECT_EQ(g_ini.exame[EXAME_MLR].str_aquisicao_utilizar_roteiro, QStringLiteral("SIM"));
    const QString sec = g_ini.analise[EXAME_MLR].str_secao_analise;
    EXPECT_EQ(registro(sec, chave::int_aquisicao_id_roteiro), QStringLiteral("9"));
    EXPECT_EQ(registro(sec, chave::str_aquisicao_utilizar_roteiro), QStringLiteral("SIM"));

    // On EEG the button does nothing.
    frm__22_utilitarios eeg(nullptr, EXAME_EEG);
    eeg.show();
    // The handler is called directly because the button is disabled for EEG and a click would not
    // reach it. The count staying at 1 shows that the opener was not called.
    eeg.cmd__roteiros_Click();
    EXPECT_EQ(pedidos.size(), size_t(1));
}

// Takes the 1000 Hz correction of TDH-39 from 7 to 8 and back by way of the restore button, with
// OK as the point where each change is stored.
TEST_F(JanelaOpcoes, TransducerCorrectionIsWrittenAtOkAndRestoredFromItsSeed)
{
    QString fone = QStringLiteral("TDH-39");
    {
        frm__22_utilitarios j;
        j.show();
        escolhe_fone(j, fone);
        const int l = linha(j, QStringLiteral("1000 Hz"));
        ASSERT_GE(l, 0);
        EXPECT_EQ(j.grd__relacao_db->item(l, 1)->text(), QStringLiteral("7"));
        j.grd__relacao_db->item(l, 1)->setText(QStringLiteral("8"));
        EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("7"));  // nothing stored before OK
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("8"));
    // The look-up must give the new value as well as the table, so a figure kept from before the
    // OK would show here.
    EXPECT_EQ(gfun__correcao_db_nhl(fone, QStringLiteral("tom"), 1000), 8);
    {
        frm__22_utilitarios j;
        j.show();
        escolhe_fone(j, fone);
        EXPECT_TRUE(j.cmd__restaurar_relacao->isEnabled());
        QTest::mouseClick(j.cmd__restaurar_relacao, Qt::LeftButton);
        // The restore fills the grid at once; the table follows with the OK below.
        EXPECT_EQ(j.grd__relacao_db->item(linha(j, QStringLiteral("1000 Hz")), 1)->text(), QStringLiteral("7"));
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    EXPECT_EQ(gfun__correcao_db_nhl(fone, QStringLiteral("tom"), 1000), 7);
    {
        // The button depends on the transducer: it is enabled for TDH-39 above and disabled for
        // B-71.
        frm__22_utilitarios j;
        j.show();
        escolhe_fone(j, QStringLiteral("B-71"));
        EXPECT_FALSE(j.cmd__restaurar_relacao->isEnabled());
    }
}

// The corrections are whole numbers of dB, as the look-up applies them:
// a word or a fraction typed into the cell is refused with its message and
// the cell goes back to its value; nothing reaches the table at OK.
TEST_F(JanelaOpcoes, NonNumberCorrectionIsRefusedWithAMessageAndNothingStored)
{
    // Both decimal marks are covered, since "27,5" and "6.5" must get the message about whole
    // numbers and not the one about an invalid number.
    const struct {
        const char* digitado;
        const char* mensagem;
    } casos[] = {
        {"oito", "O valor digitado não é um número válido."},
        {"27,5", "As correções são números inteiros de dB: digite o valor sem casas decimais."},
        {"6.5", "As correções são números inteiros de dB: digite o valor sem casas decimais."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Each case starts without messages, so the exact list below proves that the refusal was
        // announced once.
        prompts_.clear();
        frm__22_utilitarios j;
        j.show();
        // The grid must be on the visible page for the simulated click to land on the cell.
        j.tab__configuracao->setCurrentIndex(ABA_TRANSDUTORES);
        escolhe_fone(j, QStringLiteral("TDH-39"));
        const int l = linha(j, QStringLiteral("1000 Hz"));
        ASSERT_NO_FATAL_FAILURE(digita_celula(j, l, QString::fromUtf8(c.digitado)));
        EXPECT_EQ(prompts_.message_texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(j.grd__relacao_db->item(l, 1)->text(), QStringLiteral("7"));
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
        // The cell already holds 7 again, so the refused text does not block OK and nothing needs
        // correcting first.
        EXPECT_EQ(j.result(), QDialog::Accepted);
        EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("7"));
    }
    // A whole number is taken, stored and applied as typed.
    frm__22_utilitarios j;
    j.show();
    j.tab__configuracao->setCurrentIndex(ABA_TRANSDUTORES);
    escolhe_fone(j, QStringLiteral("TDH-39"));
    // Goes through the same typing helper as the refused cases, which shows that those were
    // rejected for their content and not because the typing failed.
    ASSERT_NO_FATAL_FAILURE(digita_celula(j, linha(j, QStringLiteral("1000 Hz")), QStringLiteral("28")));
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("28"));
    QString fone = QStringLiteral("TDH-39");
    EXPECT_EQ(gfun__correcao_db_nhl(fone, QStringLiteral("tom"), 1000), 28);
}

// The fixture's port source answers "-1", for which the window shows a notice in a disabled list.
// An OK in that condition must not replace the stored port with the notice or with nothing.
TEST_F(JanelaOpcoes, WithoutSerialPortsTheListSaysSoAndTheStoredPortStays)
{
    g_ini.byt_gerais_porta_serial = 3;
    {
        frm__22_utilitarios j;
        j.show();
        EXPECT_EQ(j.cbo__porta_serial->currentText(), res(18013));
        EXPECT_FALSE(j.cbo__porta_serial->isEnabled());
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    EXPECT_EQ(g_ini.byt_gerais_porta_serial, 3);
    EXPECT_EQ(registro(secao::CONFIGURACOES_GERAIS, chave::byt_gerais_porta_serial), QStringLiteral("3"));

    // The source gives port numbers separated by "|". The stored port 3 is not among them, so the
    // list has to insert it, in numeric order, between 1 and 4.
    define_fonte_portas([] { return QStringLiteral("1|4"); });
    frm__22_utilitarios j;
    j.show();
    EXPECT_EQ(j.cbo__porta_serial->currentText(), QStringLiteral("COM3"));  // kept on offer
    QStringList itens;
    for (int i = 0; i < j.cbo__porta_serial->count(); ++i)
        itens << j.cbo__porta_serial->itemText(i);
    EXPECT_EQ(itens, (QStringList{"COM1", "COM3", "COM4"}));
    // Position 2 is COM4 and the stored number is 4: the caption's number counts, not the position
    // in the list.
    j.cbo__porta_serial->setCurrentIndex(2);
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(g_ini.byt_gerais_porta_serial, 4);
}

// The list offers the ports the settings keep (COM1 to COM16), whatever
// else the system has: each port offered, chosen with the keys, is the port
// the settings file holds after OK and the port the next load reads.
TEST_F(JanelaOpcoes, EveryPortOfferedIsThePortTheSettingsFileKeeps)
{
    // 16 is the highest port kept; 17, 200 and 255 lie above it and must not be offered.
    define_fonte_portas([] { return QStringLiteral("1|4|16|17|200|255"); });
    QStringList oferecidas;
    {
        // A first window only collects the captions. Each choice below is then made in a window of
        // its own, opened on the port stored by the one before.
        frm__22_utilitarios j;
        j.show();
        for (int i = 0; i < j.cbo__porta_serial->count(); ++i)
            oferecidas << j.cbo__porta_serial->itemText(i);
    }
    EXPECT_EQ(oferecidas, (QStringList{"COM1", "COM4", "COM16"}));
    for (const QString& porta : oferecidas) {
        SCOPED_TRACE(porta.toStdString());
        {
            frm__22_utilitarios j;
            j.show();
            ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(j.cbo__porta_serial, porta));
            QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
        }
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('|').toStdString();
        // Dropping the three letters of "COM" leaves the number as stored, so "COM16" becomes
        // "16".
        const QString numero = porta.mid(3);
        EXPECT_EQ(registro(secao::CONFIGURACOES_GERAIS, chave::byt_gerais_porta_serial), numero);
        EXPECT_EQ(QString::number(g_ini.byt_gerais_porta_serial), numero);
        // A separate structure is filled from the file, as at the next start, so a value that is
        // correct in g_ini alone cannot hide a bad one in the file.
        typ__ini lido;
        gsub__carrega_type_ini(lido);
        gsub__Ler_Registro_Dados(lido, g_ini_fabrica);
        EXPECT_EQ(QString::number(lido.byt_gerais_porta_serial), numero);
    }
}

// Three clicks on the logo button meet a good picture, an unreadable one and a cancelled file
// dialog, in that order.
TEST_F(JanelaOpcoes, PickedImageBecomesTheLogoAndABadFileKeepsTheOldOne)
{
    const QString png = dir_.file(QStringLiteral("clinica.png"));
    QImage imagem(64, 32, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(png));
    const QString ruim = dir_.file(QStringLiteral("ruim.bmp"));
    ASSERT_TRUE(testsupport::write_file(ruim, "nada"));
    // The answers are used up one per click. The empty name stands for a dialog closed without
    // choosing.
    prompts_.answer_file(png).answer_file(ruim).answer_file(QString());
    frm__22_utilitarios j;
    j.show();
    QTest::mouseClick(j.cmd__logotipo, Qt::LeftButton);
    const QString logo = caminho_logotipo(pasta_dados());
    EXPECT_EQ(QImage(logo).size(), QSize(64, 32));
    const QByteArray gravado = testsupport::read_file(logo);
    // "BM" opens a Windows bitmap, so the PNG was converted and not merely copied under another
    // name.
    EXPECT_TRUE(gravado.startsWith("BM"));
    QTest::mouseClick(j.cmd__logotipo, Qt::LeftButton);
    EXPECT_EQ(prompts_.message_texts(), QStringList{res(18061)});
    EXPECT_EQ(testsupport::read_file(logo), gravado);
    QTest::mouseClick(j.cmd__logotipo, Qt::LeftButton);  // cancelled: silent
    // The count is still the 1 left by the bad file.
    EXPECT_EQ(prompts_.message_texts().size(), 1);

    // "Imprimir Logotipo" ticked reaches the settings at OK.
    const int i = 1;  // second box of the print table
    // The check boxes follow this table by index. If a field were inserted before the logo, this
    // stops the test before it ticks the wrong box.
    ASSERT_EQ(campos_sim_nao(ABA_IMPRESSAO)[i].membro, &typ__ini::str_impressao_logotipo);
    j.chk__sim_nao_impressao[i]->setChecked(true);
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(registro(secao::CONFIGURACOES_IMPRESSAO, chave::str_impressao_logotipo), QStringLiteral("SIM"));
}

// A drive that fills while the picked logo is written (a file-size limit,
// set only around the click): the window says the logo was not written,
// the current logo stays byte for byte and no work file is left.
TEST_F(JanelaOpcoes, ALogoTheDriveCannotHoldKeepsTheCurrentOne)
{
    // The small picture becomes the current logo first, so there is something to lose when the
    // larger one fails.
    const QString pequeno = dir_.file(QStringLiteral("pequeno.png"));
    QImage atual(16, 8, QImage::Format_RGB32);
    atual.fill(Qt::red);
    ASSERT_TRUE(atual.save(pequeno));
    const QString grande = dir_.file(QStringLiteral("grande.png"));
    // Even at 3 bytes a pixel, 300 by 120 takes 108000 bytes as a bitmap, which is more than the
    // largest limit of 100000 used below.
    QImage novo(300, 120, QImage::Format_RGB32);
    novo.fill(Qt::darkGreen);
    ASSERT_TRUE(novo.save(grande));
    frm__22_utilitarios j;
    j.show();
    prompts_.answer_file(pequeno);
    QTest::mouseClick(j.cmd__logotipo, Qt::LeftButton);
    const QString logo = caminho_logotipo(pasta_dados());
    const QByteArray gravado = testsupport::read_file(logo);
    ASSERT_EQ(QImage(logo).size(), QSize(16, 8));
    // The listing is taken after the first logo is in place and includes hidden files, so a
    // leftover work file would appear as an extra name.
    const QStringList arquivos = QDir(pasta_dados()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The limits make the write fail at its first byte, early on and close to its end.
    for (const rlim_t limite : {rlim_t(0), rlim_t(1000), rlim_t(100000)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite);
        prompts_.clear();
        prompts_.answer_file(grande);
        {
            // The limit ends with this block, before the results are read and reported.
            testsupport::LimiteTamanhoArquivo limitado(limite);
            ASSERT_TRUE(limitado.ativo());
            QTest::mouseClick(j.cmd__logotipo, Qt::LeftButton);
        }
        // This message differs from 18061, which an unreadable picture gives: here the picture is
        // good and the writing failed.
        EXPECT_EQ(prompts_.message_texts(), QStringList{res(18062)});
        EXPECT_EQ(testsupport::read_file(logo), gravado);
        EXPECT_EQ(QDir(pasta_dados()).entryList(QDir::Files | QDir::Hidden, QDir::Name), arquivos);
    }
}

// Checks the factory button on the Print and Exams tabs: the question, its default answer, and
// which values change after No and after Yes.
TEST_F(JanelaOpcoes, FactoryButtonsAskByTabAndNoKeepsTheValues)
{
    // Both values are set away from the factory's, so that a reset can be told from no action.
    g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral("Clínica Sul");
    g_ini.exame[EXAME_MLR].str_inverter_sinal = QStringLiteral("SIM");
    g_modulo_ativo = 2;
    frm__22_utilitarios j(nullptr, EXAME_MLR);
    j.show();
    j.tab__configuracao->setCurrentIndex(ABA_IMPRESSAO);
    QTest::mouseClick(j.cmd__padrao_fabrica[ABA_IMPRESSAO], Qt::LeftButton);  // unanswered: No, the default
    ASSERT_EQ(prompts_.messages().size(), size_t(1));
    EXPECT_EQ(prompts_.messages()[0].prompt,
              QStringLiteral("Deseja carregar as configurações de fábrica referente a Aba Impressão ?"));
    // The second button of a Yes/No box is No, so pressing Enter by accident keeps the operator's
    // values.
    EXPECT_EQ(prompts_.messages()[0].style, platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2);
    EXPECT_EQ(j.txt__impressao[0]->text(), QStringLiteral("Clínica Sul"));

    // One Yes is for the Print tab and the other for the Exams tab further down.
    prompts_.answer_msgbox(platform::vbYes).answer_msgbox(platform::vbYes);
    QTest::mouseClick(j.cmd__padrao_fabrica[ABA_IMPRESSAO], Qt::LeftButton);
    // The factory's header line is the blank of an empty text: an empty box.
    EXPECT_EQ(g_ini_fabrica.str_impressao_primeira_linha_cabecalho, QStringLiteral(" "));
    EXPECT_EQ(j.txt__impressao[0]->text(), QString());

    j.tab__configuracao->setCurrentIndex(ABA_EXAMES);
    EXPECT_TRUE(j.chk__inverter_sinal->isChecked());
    QTest::mouseClick(j.cmd__padrao_fabrica[ABA_EXAMES], Qt::LeftButton);
    // On the Exams tab the question names the exam type shown, MLR, and not the tab itself.
    EXPECT_EQ(prompts_.messages().back().prompt,
              QStringLiteral("Deseja carregar as configurações de fábrica referente a Aba MLR ?"));
    // Compared with the loaded factory settings, so the test does not depend on which value the
    // factory holds.
    EXPECT_EQ(j.chk__inverter_sinal->isChecked(), g_ini_fabrica.exame[EXAME_MLR].str_inverter_sinal == "SIM");
}

// A criterion is picked by its caption but stored by the id that the list carries as the entry's
// data.
TEST_F(JanelaOpcoes, CriterionChosenOnTheAnalysisTabReachesTheSettingsAtOk)
{
    frm__22_utilitarios j;
    j.show();
    j.tab__configuracao->setCurrentIndex(ABA_ANALISE);
    auto* lista = j.aba_analise->dtc__criterios_analise;
    const int i = lista->findText(QStringLiteral("Quorvel-Pirov-Criança 3-6 M."));
    ASSERT_GE(i, 0);
    lista->setCurrentIndex(i);
    // Selecting in code does not emit activated, so it is sent explicitly, as in escolhe_fone.
    emit lista->activated(i);
    const int32_t id = lista->currentData().toInt();
    // Makes sure that the choice is a real change; otherwise the checks after OK would pass
    // without anything being stored.
    EXPECT_NE(g_ini.analise[EXAME_BERA].lng_id_criterio_analise, id);
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(g_ini.analise[EXAME_BERA].lng_id_criterio_analise, id);
    EXPECT_EQ(registro(g_ini.analise[EXAME_BERA].str_secao_analise, chave::lng_id_criterio_analise),
              QString::number(id));
}

// EEG uses a page of its own with both channels side by side, so the ear tabs are hidden and each
// gain list has to read and write its own channel.
TEST_F(JanelaOpcoes, EegPageShowsBothRecordingChannelsAndStoresThem)
{
    // This gives the right channel a known value, so that swapped lists would be noticed.
    g_ini.exame[EXAME_EEG].str_canal_direito_fundo_escala[CANAL_DIREITO] = QStringLiteral("100µV");
    g_modulo_ativo = 2;
    frm__22_utilitarios j(nullptr, EXAME_EEG);
    j.show();
    EXPECT_FALSE(j.cmd__roteiros->isEnabled());
    EXPECT_FALSE(j.sst__ouvido->isVisible());
    QTabWidget* paginas = j.fra__configuracao_exame->abas(QStringLiteral("sst__configuracao_exame"));
    // Page 2 is the one used for EEG and page 0 is hidden; PanelEditsReachTheTypeAndChannelShown
    // finds the opposite for BERA.
    EXPECT_EQ(paginas->currentIndex(), 2);
    EXPECT_FALSE(paginas->isTabVisible(0));
    QComboBox* esquerdo = j.fra__configuracao_exame->combo(QStringLiteral("cbo__ganho_canal_esquerdo_eeg"));
    QComboBox* direito = j.fra__configuracao_exame->combo(QStringLiteral("cbo__ganho_canal_direito_eeg"));
    ASSERT_NE(esquerdo, nullptr);
    ASSERT_NE(direito, nullptr);
    EXPECT_EQ(esquerdo->currentText(), g_ini.exame[EXAME_EEG].str_canal_esquerdo_fundo_escala[CANAL_ESQUERDO]);
    EXPECT_EQ(direito->currentText(), QStringLiteral("100µV"));
    ASSERT_GT(esquerdo->count(), 1);
    // Takes an entry other than the current one, whatever the list contains: the second if the
    // first is selected, otherwise the first.
    const QString outro = esquerdo->itemText(esquerdo->currentIndex() == 0 ? 1 : 0);
    esquerdo->setCurrentIndex(esquerdo->findText(outro));
    emit esquerdo->activated(esquerdo->currentIndex());
    // Leaving the type has to keep its panel values and coming back has to show them again. An
    // edit kept in the widgets alone would be overwritten by BERA's values.
    j.sst__tipos_exames->setCurrentIndex(EXAME_BERA - 1);  // away and back
    EXPECT_TRUE(j.sst__ouvido->isVisible());
    j.sst__tipos_exames->setCurrentIndex(EXAME_EEG - 1);
    EXPECT_EQ(esquerdo->currentText(), outro);
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(g_ini.exame[EXAME_EEG].str_canal_esquerdo_fundo_escala[CANAL_ESQUERDO], outro);
    // The right gain was not touched, so the left edit must not have spilled over to it.
    EXPECT_EQ(g_ini.exame[EXAME_EEG].str_canal_direito_fundo_escala[CANAL_DIREITO], QStringLiteral("100µV"));
}

// The panel shows the exam type and ear of the tabs, and its values reach
// the settings of that type and channel only.
TEST_F(JanelaOpcoes, PanelEditsReachTheTypeAndChannelShown)
{
    // Different values for the two ears, 60 and 70, show which channel the slider is reading.
    g_ini.exame[EXAME_MLR].str_estimulo[CANAL_ESQUERDO] = QStringLiteral("60");
    g_ini.exame[EXAME_MLR].str_estimulo[CANAL_DIREITO] = QStringLiteral("70");
    g_modulo_ativo = 2;
    frm__22_utilitarios j(nullptr, EXAME_MLR);
    j.show();
    QSlider* estimulo = j.fra__configuracao_exame->slider(QStringLiteral("sld__estimulo"));
    ASSERT_NE(estimulo, nullptr);
    EXPECT_EQ(estimulo->value(), 60);
    // The second ear tab is the right channel, so the slider moves from 60 to 70 without being
    // edited.
    j.sst__ouvido->setCurrentIndex(1);
    EXPECT_EQ(estimulo->value(), 70);
    estimulo->setValue(75);  // as the operator drags it
    // Switching type right after the edit makes the panel hand over the 75 before it loads BERA.
    // The ear stays on the right, hence CANAL_DIREITO in the next check.
    j.sst__tipos_exames->setCurrentIndex(EXAME_BERA - 1);
    EXPECT_EQ(estimulo->value(), g_ini.exame[EXAME_BERA].str_estimulo[CANAL_DIREITO].toInt());
    QTabWidget* paginas = j.fra__configuracao_exame->abas(QStringLiteral("sst__configuracao_exame"));
    EXPECT_TRUE(paginas->isTabVisible(0));
    EXPECT_FALSE(paginas->isTabVisible(2));
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(g_ini.exame[EXAME_MLR].str_estimulo[CANAL_DIREITO], QStringLiteral("75"));
    // The left ear keeps its 60; a save that wrote the panel to both channels would leave 75 here.
    EXPECT_EQ(g_ini.exame[EXAME_MLR].str_estimulo[CANAL_ESQUERDO], QStringLiteral("60"));
    EXPECT_EQ(registro(g_ini.exame[EXAME_MLR].str_secao_canal[CANAL_DIREITO], QStringLiteral("str_estimulo")),
              QStringLiteral("75"));
}

// A 1000 Hz tone under the nHL scale: the panel's level label follows the
// transducer's correction, and the restore gives the seed's 7 back.
TEST_F(JanelaOpcoes, CorrectionChangesThePanelsNhlLabel)
{
    // The scale, the transducer and the tone frequency together choose the correction. With a
    // level of 80 and the seed's 7 the label is 80 - 7 = 73.
    g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
    g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
    typ__configuracao_exame& e = g_ini.exame[EXAME_LLR];
    e.str_tipo_estimulo[CANAL_ESQUERDO] = QStringLiteral("Tom");
    e.str_tom_frequencia[CANAL_ESQUERDO] = QStringLiteral("1000");
    e.str_estimulo[CANAL_ESQUERDO] = QStringLiteral("80");
    g_modulo_ativo = 2;
    const auto rotulo = [](frm__22_utilitarios& j) {
        return j.fra__configuracao_exame->rotulo(QStringLiteral("lbl__valor_intensidade_estimulo"))->text();
    };
    {
        frm__22_utilitarios j(nullptr, EXAME_LLR);
        j.show();
        EXPECT_EQ(rotulo(j), QStringLiteral("73dB nHL/NA"));
        j.tab__configuracao->setCurrentIndex(ABA_TRANSDUTORES);
        escolhe_fone(j, QStringLiteral("TDH-39"));
        // Raising the correction to 8 lowers the label shown by the next window to 80 - 8 = 72.
        j.grd__relacao_db->item(linha(j, QStringLiteral("1000 Hz")), 1)->setText(QStringLiteral("8"));
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    {
        frm__22_utilitarios j(nullptr, EXAME_LLR);
        j.show();
        EXPECT_EQ(rotulo(j), QStringLiteral("72dB nHL/NA"));
        escolhe_fone(j, QStringLiteral("TDH-39"));
        QTest::mouseClick(j.cmd__restaurar_relacao, Qt::LeftButton);
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    // A third window is needed because the label is read as built from what the second one stored.
    frm__22_utilitarios j(nullptr, EXAME_LLR);
    j.show();
    EXPECT_EQ(rotulo(j), QStringLiteral("73dB nHL/NA"));
}

// The protocols button opens the protocol window itself: "Rotina" picked
// there with "Selecionar" shows in the list and is stored with "SIM" at OK.
TEST_F(JanelaOpcoes, ProtocolPickedInTheRealProtocolWindowShowsInTheList)
{
    // Exam type 1 is BERA's here, so both names appear in the list of a window opened for
    // EXAME_BERA.
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (3, 'Adulto', 1)"));
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (7, 'Rotina', 1)"));
    // "Selecionar" takes a protocol that has exams.
    typ__ini copia = g_ini;
    roteiros::gravacao_exame exame;
    exame.id_roteiro = 7;
    exame.tipo = EXAME_BERA;
    exame.fone = QStringLiteral("TDH-39");
    ASSERT_EQ(roteiros::grava_exame(copia, exame), roteiros::resultado_gravacao::gravado);
    g_modulo_ativo = 2;
    frm__22_utilitarios j(nullptr, EXAME_BERA);
    j.show();
    EXPECT_EQ(j.cbo__roteiros->currentText(), QStringLiteral("Adulto"));
    j.chk__aquisicao_usar_roteiro->setChecked(true);
    bool selecionar_visivel = false;
    // Installed before the click, because the button opens the dialog at once and returns only
    // after this handler has answered.
    prompts_.on_modal([&](QDialog* d) {
        auto* roteiros = qobject_cast<frm__22_roteiros*>(d);
        EXPECT_NE(roteiros, nullptr);
        if (!roteiros)
            return int(QDialog::Rejected);
        d->show();
        // Noted while the dialog is shown, since the button is visible only together with its
        // window. It is checked after the click.
        selecionar_visivel = roteiros->cmd__selecionar->isVisible();
        roteiros->seleciona_nome(QStringLiteral("Rotina"));
        roteiros->cmd__selecionar->click();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(j.cmd__roteiros, Qt::LeftButton);
    EXPECT_TRUE(selecionar_visivel);
    EXPECT_EQ(j.cbo__roteiros->currentText(), QStringLiteral("Rotina"));
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(g_ini.exame[EXAME_BERA].int_aquisicao_id_roteiro, 7);
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_aquisicao_utilizar_roteiro, QStringLiteral("SIM"));
}

// A criterion deleted while the window was open (or before) leaves no
// dangling id behind, even when the operator cancels.
TEST_F(JanelaOpcoes, CancelStillReplacesACriterionWhoseRowIsGone)
{
    // No criterion has id 77. It is also saved, so both memory and file hold the dangling id when
    // the window opens.
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 77;
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    frm__22_utilitarios j;
    j.show();
    QTest::mouseClick(j.cmd__cancelar, Qt::LeftButton);
    // The factory's criterion takes its place in g_ini and in the file. This is the one case here
    // where Cancel changes the file; with valid ids CancelLeavesTheSettingsFileAndTheState finds
    // it untouched.
    EXPECT_EQ(g_ini.analise[EXAME_BERA].lng_id_criterio_analise, g_ini_fabrica.analise[EXAME_BERA].lng_id_criterio_analise);
    EXPECT_EQ(registro(g_ini.analise[EXAME_BERA].str_secao_analise, chave::lng_id_criterio_analise),
              QString::number(g_ini_fabrica.analise[EXAME_BERA].lng_id_criterio_analise));
    EXPECT_NE(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);
}

// OK stores the transducer corrections and the settings as one unit: when
// the settings file cannot be written nothing is stored, the window stays
// open with the operator's values, and a later OK stores both.
TEST_F(JanelaOpcoes, OkStoresCorrectionsAndSettingsBothOrNeither)
{
    // The same window serves both attempts, so the second OK works with the values typed before
    // the first.
    frm__22_utilitarios j;
    j.show();
    escolhe_fone(j, QStringLiteral("TDH-39"));
    const int l = linha(j, QStringLiteral("1000 Hz"));
    ASSERT_GE(l, 0);
    j.grd__relacao_db->item(l, 1)->setText(QStringLiteral("8"));
    j.txt__geral[0]->setText(QStringLiteral("Clínica Sul"));
    // The settings file's folder is a plain file: the save is refused.
    ASSERT_TRUE(testsupport::write_file(dir_.file(QStringLiteral("arquivo")), "x"));
    // A path below a plain file cannot be created, so the save fails without depending on folder
    // permissions.
    platform::registro_usar_arquivo(dir_.file(QStringLiteral("arquivo/Quorvel 2.2.ini")));
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    // One failure gives one message, and it names the procedure that saves the settings.
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[gsub__Gravar_Registro_Dados]")));
    EXPECT_NE(j.result(), QDialog::Accepted);
    EXPECT_TRUE(j.isVisible());
    // The correction must be undone in the table, and the look-up below must still answer 7, or
    // the two stores would disagree after the refusal.
    EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("7"));
    QString fone = QStringLiteral("TDH-39");
    EXPECT_EQ(gfun__correcao_db_nhl(fone, QStringLiteral("tom"), 1000), 7);
    // g_ini takes the new values only when the save succeeds; until then they exist in the window
    // alone.
    EXPECT_NE(g_ini.str_gerais_clinica_nome, QStringLiteral("Clínica Sul"));
    EXPECT_NE(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);

    // The file writable again: the same OK stores both.
    platform::registro_usar_arquivo(arquivo_registro());
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("8"));
    EXPECT_EQ(registro(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome), QStringLiteral("Clínica Sul"));
}

// The settings file on a drive that takes only 20 KiB of it (a file-size
// limit around the click; the file is larger): OK names the full drive and
// the file, the file stays byte for byte, the window stays open with the
// operator's values, and the next start reads its data folder from it.
TEST_F(JanelaOpcoes, OkOnADriveTooFullForTheSettingsFileKeepsTheEarlierFile)
{
    const QByteArray antes = bytes_registro();
    const rlim_t limite = 20 * 1024;
    // The file must exceed 20480 bytes by more than 4096, so the limit is certain to cut the write
    // short even if the file shrinks a little.
    ASSERT_GT(antes.size(), qsizetype(limite) + 4096);
    // Taken before the window opens, to be compared with the folder after the failed save: a
    // partly written work file would be an extra entry.
    const QStringList arquivos = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    frm__22_utilitarios j;
    j.show();
    j.txt__geral[0]->setText(QStringLiteral("Clínica Sul"));
    {
        // Limits the click alone. The checks that follow run with the limit lifted.
        testsupport::LimiteTamanhoArquivo limitado(limite);
        ASSERT_TRUE(limitado.ativo());
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    // The whole text is compared: procedure, module, error 61 and the path of the file that did
    // not fit.
    EXPECT_EQ(prompts_.message_texts(),
              QStringList{platform::standard_error_text(QStringLiteral("gsub__Gravar_Registro_Dados"),
                                                        QStringLiteral("bas__22_funcoes_gerais"), 61,
                                                        QStringLiteral("Disk full: ") + arquivo_registro(), true)});
    EXPECT_EQ(bytes_registro(), antes);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), arquivos);
    EXPECT_TRUE(j.isVisible());
    EXPECT_NE(j.result(), QDialog::Accepted);
    // The typed name is still in the box, ready for another OK, while g_ini keeps the earlier one.
    EXPECT_EQ(j.txt__geral[0]->text(), QStringLiteral("Clínica Sul"));
    EXPECT_NE(g_ini.str_gerais_clinica_nome, QStringLiteral("Clínica Sul"));

    // An empty structure is filled from the file, so the data folder found below was read from
    // disk and not left over in g_ini.
    typ__ini proxima_partida{};
    gsub__carrega_type_ini(proxima_partida);
    gsub__Ler_Registro_Dados(proxima_partida, g_ini_fabrica);
    EXPECT_EQ(proxima_partida.str_path_banco_dados, pasta_dados());
}

// The other way round: a correction the database refuses leaves the
// settings file and the settings in memory as they were.
TEST_F(JanelaOpcoes, ARefusedCorrectionLeavesTheSettingsUnsaved)
{
    const QByteArray antes = bytes_registro();
    // The earlier name is kept for an exact comparison, which is stronger than checking that the
    // new one is absent.
    const QString nome_antes = g_ini.str_gerais_clinica_nome;
    // The trigger aborts each update of the corrections table, so the database half of the OK
    // fails while the settings file could still be written.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON Relacao_dB BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    frm__22_utilitarios j;
    j.show();
    escolhe_fone(j, QStringLiteral("TDH-39"));
    j.grd__relacao_db->item(linha(j, QStringLiteral("1000 Hz")), 1)->setText(QStringLiteral("8"));
    j.txt__geral[0]->setText(QStringLiteral("Clínica Sul"));
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    // The message names the OK handler, whereas a failed settings save names
    // gsub__Gravar_Registro_Dados.
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[cmd__ok_Click]")));
    EXPECT_NE(j.result(), QDialog::Accepted);
    EXPECT_EQ(bytes_registro(), antes);
    EXPECT_EQ(g_ini.str_gerais_clinica_nome, nome_antes);
    EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("7"));
}

// The window speaks Portuguese with its accents, and numbers with the
// decimal comma.
TEST_F(JanelaOpcoes, LabelsCarryTheirAccentsAndTheDelayItsDecimalComma)
{
    // Pairs of string number and exact caption, each checked twice below: in the string table and
    // among the texts that the window really shows.
    const struct {
        int numero;
        const char* texto;
    } rotulos[] = {
        {18010, "Telefone da Clínica:"},         {18016, "Filtro digital na aquisição"},
        {18017, "Interv. tempo aquisição automática:"}, {18019, "Ondas coloridas no fundo"},
        {18046, "Imprimir dados da clínica"},    {18048, "Rótulo diagnóstico:"},
        {18049, "Imprimir história clínica"},    {18050, "Rótulo história clínica:"},
    };
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
    frm__22_utilitarios j;
    j.show();
    // Labels and buttons, check boxes included, are gathered in one list, because a caption may
    // sit on either kind of widget.
    QStringList mostrados;
    for (const QLabel* l : j.findChildren<QLabel*>())
        mostrados << l->text();
    for (const QAbstractButton* b : j.findChildren<QAbstractButton*>())
        mostrados << b->text();
    for (const auto& r : rotulos) {
        EXPECT_EQ(res(r.numero), QString::fromUtf8(r.texto)) << r.numero;
        EXPECT_TRUE(mostrados.contains(QString::fromUtf8(r.texto))) << r.texto;
    }
    // Fragments of the unaccented spellings. The search is case-sensitive, so "Clinica" and
    // "clinica" are both listed.
    for (const char* sem_acento : {"aquisicao", "Clinica", "clinica", "historia", "Rotulo", "diagnostico", "background"})
        for (const QString& t : mostrados)
            EXPECT_FALSE(t.contains(QString::fromLatin1(sem_acento))) << t.toStdString();

    // The setting 0.9 is shown with two decimals and a comma.
    EXPECT_EQ(j.txt__atraso_eartone->text(), QStringLiteral("0,90"));
    j.txt__atraso_eartone->selectAll();
    // Typed with the comma, the text must come back as 0.75 and not stop at the 0 before it.
    QTest::keyClicks(j.txt__atraso_eartone, QStringLiteral("0,75"));
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 0.75f);
}

// A text field whose setting holds the blank of an empty text shows empty;
// what is typed there is saved as typed, a field emptied saves empty, and
// a field left as shown keeps its stored text, blank included.
TEST_F(JanelaOpcoes, AFieldThatShowsEmptySavesWhatItShows)
{
    // A single blank is how an empty text is held in the settings, so two address fields and the
    // header line start that way and the telephone gets real text.
    g_ini.str_gerais_clinica_nome = QStringLiteral(" ");
    g_ini.str_gerais_clinica_endereco = QStringLiteral(" ");
    g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral(" ");
    g_ini.str_gerais_clinica_fone = QStringLiteral("(11) 5555-0101");
    frm__22_utilitarios j;
    j.show();
    EXPECT_EQ(j.txt__geral[0]->text(), QString());
    EXPECT_EQ(j.txt__geral[1]->text(), QString());
    EXPECT_EQ(j.txt__geral[2]->text(), QStringLiteral("(11) 5555-0101"));
    EXPECT_EQ(j.txt__impressao[0]->text(), QString());
    j.txt__geral[0]->setFocus();
    // The End key puts the cursor after anything the box contains. A blank left in it would then
    // come before the typed name and be stored with it.
    QTest::keyClick(j.txt__geral[0], Qt::Key_End);
    // Uses digita because the name has an accent.
    digita(j.txt__geral[0], QStringLiteral("Clínica Sul"));
    j.txt__geral[2]->setFocus();
    j.txt__geral[2]->selectAll();
    QTest::keyClick(j.txt__geral[2], Qt::Key_Delete);
    QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(g_ini.str_gerais_clinica_nome, QStringLiteral("Clínica Sul"));
    EXPECT_EQ(registro(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome), QStringLiteral("Clínica Sul"));
    // Untouched fields keep their blank, so an OK does not rewrite settings that the operator did
    // not edit.
    EXPECT_EQ(g_ini.str_gerais_clinica_endereco, QStringLiteral(" "));
    EXPECT_EQ(g_ini.str_impressao_primeira_linha_cabecalho, QStringLiteral(" "));
    // The emptied field is stored as an empty text and does not get the blank back.
    EXPECT_EQ(g_ini.str_gerais_clinica_fone, QString());
}

// The countdown between the traces of an automatic sequence: the window
// offers what the settings load keeps (1 to 300 s), so a stored 120 s
// survives an OK, and 300 s can be typed.
TEST_F(JanelaOpcoes, CountdownKeepsTheRangeTheSettingsLoadTakes)
{
    g_ini.int_gerais_tempo_cronometro = 120;
    // Saving first makes file and memory agree on 120, so the OK below should reproduce the file
    // exactly.
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    const QByteArray antes = bytes_registro();
    {
        frm__22_utilitarios j;
        j.show();
        EXPECT_EQ(j.txt__tempo_cronometro->value(), 120);
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
    }
    EXPECT_EQ(g_ini.int_gerais_tempo_cronometro, 120);
    // Compared inside EXPECT_TRUE, which keeps a failure from printing the whole file twice.
    EXPECT_TRUE(bytes_registro() == antes);

    // Each key is judged as it is typed: for "301" the box accepts 3 and 30, refuses the last
    // digit because 301 is above 300, and so stores 30.
    const struct {
        const char* digitado;
        int guardado;
    } casos[] = {{"300", 300}, {"301", 30}, {"45", 45}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        frm__22_utilitarios j;
        j.show();
        j.tab__configuracao->setCurrentIndex(ABA_AQUISICAO);
        j.txt__tempo_cronometro->setFocus();
        j.txt__tempo_cronometro->selectAll();
        QTest::keyClicks(j.txt__tempo_cronometro, QString::fromLatin1(c.digitado));
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
        EXPECT_EQ(g_ini.int_gerais_tempo_cronometro, c.guardado);
        EXPECT_EQ(registro(secao::CONFIGURACOES_AQUISICAO, chave::int_gerais_tempo_cronometro),
                  QString::number(c.guardado));
    }
    // The settings load takes the same range.
    for (const auto& [gravado, lido] : {std::pair{"300", 300}, std::pair{"301", 5}, std::pair{"0", 5}}) {
        // Written straight to the settings file, because the window would not let 301 or 0
        // through.
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::CONFIGURACOES_AQUISICAO,
                                           chave::int_gerais_tempo_cronometro, QString::fromLatin1(gravado));
        gsub__Ler_Registro_Dados();
        EXPECT_EQ(g_ini.int_gerais_tempo_cronometro, lido) << gravado;
    }
}
