// The parameter panel widget driven as the operator meets it: keys on the
// sliders, combo picks, tab clicks, ear keys, value and name labels (the
// value-entry dialog answered by script), checked against the record and
// against what the labels show.
#include "parameters/frm__22_configurador.h"
#include "parameters/painel_parametros_widget.h"
#include "common/window_fit.h"
#include "parameters_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using parametros::ControladorPainel;
using parametros::PainelParametros;
using parametros::PainelParametrosWidget;
using teste_parametros::ParametrosTeste;

namespace {

// Fixture for the panel tests. One record p is shared by the controller c and the widget w. A test
// acts on w with keys and clicks, then compares p with what w shows. When a test writes to p
// directly, it must call w->atualiza() before looking at the controls or clicking them.
class PainelWidget : public ParametrosTeste {
protected:
    // The order matters. The record is prepared and loaded with factory values before the widget
    // is built, because no atualiza() follows here to bring later changes onto the controls. The
    // script is cleared last, so each test starts with no answers or questions left over from the
    // setup.
    void SetUp() override
    {
        ParametrosTeste::SetUp();
        // Calibration rows for one headphone, with the right ear in the last column. The maxima
        // expected further down all fit 130 minus that column: click 130 - 15 = 115, masking noise
        // 130 - 20 = 110, 250 Hz tone 130 - 25 = 105. Changing a number here means changing those
        // expectations too.
        teste_parametros::calibra_fones({{"TDH-39", "click", "12", "15"}, {"TDH-39", "rbr", "5", "20"},
                                         {"TDH-39", "250", "22", "25"}});
        c = std::make_unique<ControladorPainel>(p);
        c->g_tipo_exame = EXAME_BERA;
        teste_parametros::prepara_painel(p, EXAME_BERA);
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
        w = std::make_unique<PainelParametrosWidget>(p, c.get());
        w->resize(w->sizeHint());
        w->show();
        script.clear();
    }
    void TearDown() override
    {
        // The widget was given a raw pointer to the controller, and the controller was built on p,
        // so they go in that order: widget, controller, then p with the fixture.
        w.reset();
        c.reset();
        // The calibration table is global, so rows left in it would change the maxima computed by
        // later tests.
        for (auto& l : g_mstr_calibracao_fones)
            l = {};
        ParametrosTeste::TearDown();
    }
    // Picks `texto` in a combo with the keyboard, as the operator does.
    static void escolhe(QComboBox* cb, const QString& texto)
    {
        // A failed ASSERT in a helper returns from the helper alone. The calling test carries on,
        // so a missing combo shows up as this failure followed by the caller's own.
        ASSERT_NE(cb, nullptr);
        ASSERT_GE(cb->findText(texto), 0) << texto.toStdString();
        cb->setFocus();
        // No key is sent when the text is already current, so the record must already agree with
        // the combo in that case.
        if (cb->currentText() == texto)
            return;
        // Home gives a known starting row; Down then walks the list one row at a time. Each row
        // passed on the way becomes the current choice for a moment, so the panel may react to
        // those as well as to the last one.
        QTest::keyClick(cb, Qt::Key_Home);
        // The bound on i ends the walk after count() presses, so a text the keys can't reach fails
        // the check below instead of looping forever.
        for (int i = 0; i < cb->count() && cb->currentText() != texto; ++i)
            QTest::keyClick(cb, Qt::Key_Down);
        ASSERT_EQ(cb->currentText(), texto);
    }
    // Clicks the middle of the tab on the tab bar rather than calling setCurrentIndex, so the page
    // changes by the operator's route. The closing ASSERT catches a click that did not land.
    // Clicking the page already shown is harmless.
    void clica_aba(const char* abas, int pagina)
    {
        QTabWidget* t = w->abas(QString::fromLatin1(abas));
        ASSERT_NE(t, nullptr);
        QTabBar* barra = t->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pagina).center());
        ASSERT_EQ(t->currentIndex(), pagina);
    }
    // A missing label gives a marker text instead of a null dereference, so the comparison in the
    // test fails with a readable message.
    QString texto(const char* rotulo) const
    {
        QLabel* l = w->rotulo(QString::fromLatin1(rotulo));
        return l ? l->text() : QStringLiteral("<sem rótulo>");
    }

    // Declared first, and therefore destroyed last, because c and w both work on this record.
    PainelParametros p;
    std::unique_ptr<ControladorPainel> c;
    std::unique_ptr<PainelParametrosWidget> w;
};

TEST_F(PainelWidget, MostraORegistroEmTodosOsControles)
{
    // The walk starts from the record's own list and finds each control by name, so a slider added
    // to the record without a matching control fails here.
    for (parametros::Slider* s : p.sliders()) {
        QSlider* sld = w->slider(s->nome);
        ASSERT_NE(sld, nullptr) << s->nome.toStdString();
        EXPECT_EQ(sld->value(), s->Value) << s->nome.toStdString();
        EXPECT_EQ(sld->minimum(), s->Min) << s->nome.toStdString();
        EXPECT_EQ(sld->maximum(), s->Max) << s->nome.toStdString();
        EXPECT_EQ(sld->isEnabled(), s->Enabled) << s->nome.toStdString();
    }
    // Plateaus are results, not inputs: they follow from the rise and the fall, so the operator
    // can't drag them.
    for (const char* plato : {"sld__plato_trapezio", "sld__plato_tom", "sld__plato_tom_raro", "sld__plato_tom_frequente"})
        EXPECT_FALSE(w->slider(QString::fromLatin1(plato))->isEnabled()) << plato;
    EXPECT_EQ(texto("lbl__valor_intensidade_estimulo"), p.lbl__valor_intensidade_estimulo);
    EXPECT_TRUE(texto("lbl__valor_intensidade_estimulo").endsWith("dB SPL/NPS"));
    EXPECT_EQ(texto("lbl__valor_limite_ruido"), "90%");
    EXPECT_EQ(texto("lbl__valor_plato_trapezio"), p.lbl__valor_plato_trapezio);
    EXPECT_EQ(w->combo("cbo__ganho_canal_esquerdo_aquisicao")->currentText(), "50µV");
    EXPECT_EQ(w->combo("cbo__notch_canal_direito_aquisicao")->currentText(), "NÃO");
    EXPECT_EQ(w->combo("cbo__janela_temporal")->currentText(), p.cbo__janela_temporal.Text());
    EXPECT_EQ(w->combo("cbo__frequencia_tom")->count(), 8);
    EXPECT_EQ(w->combo("cbo__ganho_canal_esquerdo_eeg")->count(), 7);
    EXPECT_EQ(w->abas("sst__tipos_estimulo")->currentIndex(), p.sst__tipos_estimulo.Tab);
    // The name labels read as links to the value entry.
    EXPECT_TRUE(w->rotulo("lbl__frequencia")->font().underline());
    EXPECT_EQ(texto("lbl__mascaramento"), "Máscaramento");
    EXPECT_EQ(w->abas("sst__configuracao_exame")->tabText(1), "Aquisição");
    EXPECT_FALSE(w->abas("sst__configuracao_exame")->isTabVisible(2));  // EEG: for the hosts to show
}

// Each key press must arrive in three places: the slider, the record and the value label. Home
// takes a slider to its minimum and End to its maximum, so valor is that end of the range and
// legenda is the same number with its unit.
TEST_F(PainelWidget, TeclasNoSliderChegamAoRegistroEAoRotulo)
{
    struct Caso {
        const char* slider;
        Qt::Key tecla;
        int valor;
        const char* rotulo;
        const char* legenda;
    };
    const Caso casos[] = {
        {"sld__estimulo", Qt::Key_Home, 10, "lbl__valor_intensidade_estimulo", "10dB SPL/NPS"},
        {"sld__mascaramento", Qt::Key_Home, 10, "lbl__valor_mascaramento", "10dB SPL/NPS"},
        {"sld__numero_promediacoes", Qt::Key_Home, 2, "lbl__valor_promediacoes", "2"},
        {"sld__limite_ruido", Qt::Key_End, 100, "lbl__valor_limite_ruido", "100%"},
        {"sld__duracao_click", Qt::Key_Home, 50, "lbl__valor_duracao_click", "50µs"},
    };
    for (const Caso& k : casos) {
        QSlider* s = w->slider(QString::fromLatin1(k.slider));
        s->setFocus();
        QTest::keyClick(s, k.tecla);
        // The record's slider is searched by name, so the value is read from the record itself and
        // not from the control that was just moved.
        const parametros::Slider* r = nullptr;
        for (parametros::Slider* x : p.sliders())
            if (x->nome == QLatin1String(k.slider))
                r = x;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Value, k.valor) << k.slider;
        EXPECT_EQ(s->value(), k.valor) << k.slider;
        EXPECT_EQ(texto(k.rotulo), QString::fromUtf8(k.legenda)) << k.slider;
    }
    // A page step up of the rate: tenths of a stimulus per second, decimal comma.
    QSlider* taxa = w->slider("sld__frequencia_estimulo");
    taxa->setFocus();
    QTest::keyClick(taxa, Qt::Key_Home);
    QTest::keyClick(taxa, Qt::Key_PageUp);
    // Home puts the rate at Min and one page step adds LargeChange, so the sum holds whatever
    // range was loaded.
    const int esperado = p.sld__frequencia_estimulo.Min + p.sld__frequencia_estimulo.LargeChange;
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, esperado);
    // The record keeps tenths and the label shows units: 255 would read "25,5estim/s". A whole
    // number carries no decimals, so 110 would read "11estim/s".
    EXPECT_EQ(texto("lbl__valor_frequencia"),
              QString::number(esperado / 10.0).replace('.', ',') + QStringLiteral("estim/s"));
    // Moving sliders by keyboard must not raise a dialog.
    EXPECT_TRUE(script.asked().empty());
}

// Rise, plateau and fall are percentages of one envelope and must add up to 100. The drags ask for
// a rise of 70 and a fall of 40. With the plateau of 12 that makes 122, which is 22 too many, and
// rise and fall each end 11 lower: 59 + 12 + 29 = 100.
TEST_F(PainelWidget, ArrastarASubidaAcoplaAEnvoltoria)
{
    clica_aba("sst__tipos_estimulo", 1);
    QSlider* subida = w->slider("sld__subida_trapezio");
    QSlider* descida = w->slider("sld__descida_trapezio");
    // Holding the slider down makes Qt treat the position change as a drag and emit sliderMoved,
    // which a plain setValue would not do. The fall is moved first so that the later rise has
    // something to collide with.
    descida->setSliderDown(true);
    descida->setSliderPosition(40);
    descida->setSliderDown(false);
    subida->setSliderDown(true);
    subida->setSliderPosition(70);  // the thumb dragged in one jump
    subida->setSliderDown(false);
    EXPECT_EQ(p.sld__subida_trapezio.Value, 59);
    EXPECT_EQ(p.sld__descida_trapezio.Value, 29);
    EXPECT_EQ(p.sld__plato_trapezio.Value, 12);
    // The controls must show the corrected numbers too; the rise slider may not stay at the 70
    // where the thumb was dropped.
    EXPECT_EQ(subida->value(), 59);
    EXPECT_EQ(descida->value(), 29);
    EXPECT_EQ(w->slider("sld__plato_trapezio")->value(), 12);
    EXPECT_EQ(texto("lbl__valor_subida_trapezio"), "59%");
    EXPECT_EQ(texto("lbl__valor_descida_trapezio"), "29%");
    EXPECT_EQ(texto("lbl__valor_plato_trapezio"), "12%");
}

// The intensity limit depends on the headphone, the stimulus page and the tone frequency together.
// The test changes them one after another and expects the maximum to be worked out again each
// time, in the record and on the slider.
TEST_F(PainelWidget, PaginasETransdutorRefazemOsMaximos)
{
    escolhe(w->combo("cbo__tipo_de_fone"), "TDH-39");
    EXPECT_EQ(p.cbo__tipo_de_fone.Text(), "TDH-39");
    // Right ear only: the click row's right column (15) and the noise's (20).
    EXPECT_EQ(p.sld__estimulo.Max, 115);
    EXPECT_EQ(w->slider("sld__estimulo")->maximum(), 115);
    EXPECT_EQ(w->slider("sld__mascaramento")->maximum(), 110);

    clica_aba("sst__tipos_estimulo", 2);
    EXPECT_EQ(p.sst__tipos_estimulo.Tab, 2);
    escolhe(w->combo("cbo__frequencia_tom"), "Tom 250 Hz");
    EXPECT_EQ(p.sld__estimulo.Max, 105);  // "Tom 250 Hz", right column 25
    EXPECT_EQ(w->slider("sld__estimulo")->maximum(), 105);
    // Lowering the maximum must also pull the value down with it, and the label has to follow the
    // value.
    EXPECT_LE(w->slider("sld__estimulo")->value(), 105);
    EXPECT_EQ(texto("lbl__valor_intensidade_estimulo"), QString::number(p.sld__estimulo.Value) + "dB SPL/NPS");

    // Back on the click page the limit returns to 115, although the tone combo still says 250 Hz:
    // the page on show decides which calibration row counts.
    clica_aba("sst__tipos_estimulo", 0);
    EXPECT_EQ(p.sst__tipos_estimulo.Tab, 0);
    EXPECT_EQ(w->slider("sld__estimulo")->maximum(), 115);
}

TEST_F(PainelWidget, EnvoltoriaMostraOuEscondeARampaDoSeuTom)
{
    // The tone page must be the current one, since isVisible() is false for anything on a page
    // that isn't shown.
    clica_aba("sst__tipos_estimulo", 2);
    QWidget* rampa = w->quadro("fra__tom_trapezoidal");
    ASSERT_NE(rampa, nullptr);
    escolhe(w->combo("cbo__tom_envoltoria"), "Hanning");
    EXPECT_FALSE(p.fra__tom_trapezoidal_Visible);
    EXPECT_TRUE(rampa->isHidden());
    // Fails in one case: the frame is hidden while the record says it is visible. The Hanning
    // choice for this tone must not disturb the other tone's ramp.
    EXPECT_FALSE(w->quadro("fra__freq_trapezoidal")->isHidden() && p.fra__freq_trapezoidal_Visible);
    escolhe(w->combo("cbo__tom_envoltoria"), "Trapezoidal");
    EXPECT_TRUE(p.fra__tom_trapezoidal_Visible);
    EXPECT_FALSE(rampa->isHidden());
    // isHidden() looks at the frame's own flag, whereas isVisible() also needs every parent to be
    // shown. The two checks together prove that the ramp really is on screen.
    EXPECT_TRUE(rampa->isVisible());
}

// Plays the shared table of ear cases: a starting state, the key clicked and the state expected
// afterwards. The keys of the response view must end up matching the stimulation keys.
TEST_F(PainelWidget, TeclasDeOuvidoEMascaramento)
{
    QSignalSpy espiao(w.get(), &PainelParametrosWidget::ouvido_clicado);
    for (const teste_parametros::CasoOuvido& k : teste_parametros::k_casos_ouvido) {
        // The starting state is written straight into the record, so the masking fields are worked
        // out again and the widget refreshed before the click. Without that, the buttons would
        // still show the previous case.
        p.key_esquerdo = k.esq;
        p.key_direito = k.dir;
        c->sub__verifica_campos_mascaramento();
        w->atualiza();
        const std::string caso = std::string(k.clique) + (k.esq ? " E" : "") + (k.dir ? " D" : "");
        QTest::mouseClick(w->botao(QString::fromLatin1(k.clique)), Qt::LeftButton);
        EXPECT_EQ(p.key_esquerdo, k.esq_depois) << caso;
        EXPECT_EQ(p.key_direito, k.dir_depois) << caso;
        EXPECT_EQ(w->botao("key_esquerdo")->isChecked(), k.esq_depois) << caso;
        EXPECT_EQ(w->botao("key_direito")->isChecked(), k.dir_depois) << caso;
        EXPECT_EQ(w->botao("key_esquerdo_ver")->isChecked(), k.esq_depois) << caso;
        EXPECT_EQ(w->botao("key_direito_ver")->isChecked(), k.dir_depois) << caso;
        // Masking is on offer unless both ears are stimulated. The slider, its name and its value
        // label must switch together.
        const bool ambos = k.esq_depois && k.dir_depois;
        EXPECT_EQ(w->slider("sld__mascaramento")->isEnabled(), !ambos) << caso;
        EXPECT_EQ(w->rotulo("lbl__mascaramento")->isEnabled(), !ambos) << caso;
        EXPECT_EQ(w->rotulo("lbl__valor_mascaramento")->isEnabled(), !ambos) << caso;
    }
    // A fixed total over the whole loop, taken before the view key is clicked below. Rows added to
    // the table may need a new number here.
    EXPECT_EQ(espiao.count(), 6);

    // The response-view keys toggle on their own.
    p.key_esquerdo_ver = false;
    // Brings the button in line with the flag just cleared in the record; otherwise the click
    // could toggle from the wrong state.
    w->atualiza();
    QTest::mouseClick(w->botao("key_esquerdo_ver"), Qt::LeftButton);
    EXPECT_TRUE(p.key_esquerdo_ver);
    EXPECT_TRUE(w->botao("key_esquerdo_ver")->isChecked());
}

// Clicking a value label puts back the value that was loaded, which the slider keeps as text in
// its Tag. The test moves the slider away first so that the return can be seen.
TEST_F(PainelWidget, RotuloDeValorVoltaAoValorCarregado)
{
    QSlider* s = w->slider("sld__numero_promediacoes");
    const int carregado = p.sld__numero_promediacoes.Value;
    // An ASSERT, because the rest of the test has no meaning if the Tag does not hold the loaded
    // value.
    ASSERT_EQ(p.sld__numero_promediacoes.Tag, QString::number(carregado));
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Home);
    ASSERT_EQ(texto("lbl__valor_promediacoes"), "2");
    QTest::mouseClick(w->rotulo("lbl__valor_promediacoes"), Qt::LeftButton);
    EXPECT_EQ(p.sld__numero_promediacoes.Value, carregado);
    EXPECT_EQ(s->value(), carregado);
    EXPECT_EQ(texto("lbl__valor_promediacoes"), QString::number(carregado));

    // A plateau value label changes nothing; an empty tag shows the error box.
    clica_aba("sst__tipos_estimulo", 1);
    const int plato = p.sld__plato_trapezio.Value;
    QTest::mouseClick(w->rotulo("lbl__valor_plato_trapezio"), Qt::LeftButton);
    EXPECT_EQ(p.sld__plato_trapezio.Value, plato);
    EXPECT_TRUE(script.asked().empty());
    // Takes away the text the click would restore from, to force the error path.
    p.sld__duracao_trapezio.Tag.clear();
    clica_aba("sst__tipos_estimulo", 1);
    // The answer has to be queued before the click, because the message box is modal and the click
    // does not return until it is closed.
    script.answer_msgbox(platform::vbOK);
    const int duracao = p.sld__duracao_trapezio.Value;
    QTest::mouseClick(w->rotulo("lbl__valor_duracao_trapezio"), Qt::LeftButton);
    // ASSERT rather than EXPECT, since the next line reads element 0.
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains("lbl__valor_duracao_trapezio_Click"));
    // After the error the slider must stand where it was.
    EXPECT_EQ(w->slider("sld__duracao_trapezio")->value(), duracao);
}

// Clicking a name label opens the value entry. Three outcomes are played: one value accepted,
// three ramp fields accepted together, and a cancel that must leave the record alone.
TEST_F(PainelWidget, NomeAbreAEntradaDeValor)
{
    // Known numbers in tenths, so the dialog texts can be checked exactly: 301 reads "30,1" and
    // the range 1 to 700 reads "0,1 até 70".
    p.definir_valor(p.sld__frequencia_estimulo, 301);
    p.definir_maximo(p.sld__frequencia_estimulo, 700);
    p.definir_minimo(p.sld__frequencia_estimulo, 1);
    w->atualiza();
    // Registered before the click, as the handler runs while the dialog is open. It uses EXPECT
    // with an explicit return because a fatal ASSERT returns nothing, which does not compile in a
    // lambda that returns int.
    script.on_modal([](QDialog* d) {
        auto* f = qobject_cast<frm__22_configurador*>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        EXPECT_EQ(f->lbl__campo->text(), "Frequência:");
        EXPECT_EQ(f->txt__campo->text(), "30,1");
        EXPECT_EQ(f->lbl__faixa->text(), "Valores aceitáveis de: 0,1 até 70 estim/s");
        // Typed with a decimal comma and stored in tenths, so 25,5 must reach the record as 255.
        f->txt__campo->setText("25,5");
        QTest::mouseClick(f->cmd__ok, Qt::LeftButton);
        return d->result();
    });
    QSignalSpy espiao(w.get(), &PainelParametrosWidget::nome_clicado);
    QTest::mouseClick(w->rotulo("lbl__frequencia"), Qt::LeftButton);
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 255);
    EXPECT_EQ(w->slider("sld__frequencia_estimulo")->value(), 255);
    EXPECT_EQ(texto("lbl__valor_frequencia"), "25,5estim/s");
    ASSERT_EQ(espiao.count(), 1);
    EXPECT_EQ(espiao.at(0).at(0).toString(), "lbl__frequencia");

    // The three ramp fields of the tone, from its fall label.
    clica_aba("sst__tipos_estimulo", 2);
    script.on_modal([](QDialog* d) {
        auto* f = qobject_cast<frm__22_configurador*>(d);
        if (!f)
            return int(QDialog::Rejected);
        EXPECT_FALSE(f->fra__fundo2->isHidden());
        // 30 + 30 + 40 = 100, so the three fields form a complete envelope and OK can accept them
        // as typed.
        f->txt__subida->setText("30");
        f->txt__descida->setText("30");
        f->txt__plato->setText("40");
        QTest::mouseClick(f->cmd__ok, Qt::LeftButton);
        return d->result();
    });
    QTest::mouseClick(w->rotulo("lbl__descida_tom"), Qt::LeftButton);
    // One dialog, opened from the fall label, must update all three sliders, including the plateau
    // that can't be dragged.
    EXPECT_EQ(w->slider("sld__subida_tom")->value(), 30);
    EXPECT_EQ(w->slider("sld__descida_tom")->value(), 30);
    EXPECT_EQ(w->slider("sld__plato_tom")->value(), 40);
    EXPECT_EQ(texto("lbl__valor_subida_tom"), "30%");
    EXPECT_EQ(texto("lbl__valor_plato_tom"), "40%");

    // Escape: nothing changes.
    script.on_modal([](QDialog* d) {
        auto* f = qobject_cast<frm__22_configurador*>(d);
        if (f) {
            // A value is typed before Escape so that the test would notice if a cancelled entry
            // were applied.
            f->txt__campo->setText("60");
            QTest::keyClick(f->txt__campo, Qt::Key_Escape);
        }
        return d->result();
    });
    const int antes = p.sld__estimulo.Value;
    QTest::mouseClick(w->rotulo("lbl__intensidade_estimulo"), Qt::LeftButton);
    EXPECT_EQ(p.sld__estimulo.Value, antes);
    // Beyond the value itself, the globals shared with the dialog must be left as unconfirmed and
    // with an empty range text.
    EXPECT_EQ(g_boo_configurador_confirmado, 0);
    EXPECT_TRUE(g_str_configurador_faixa.isEmpty());
    EXPECT_TRUE(script.message_texts().isEmpty());
}

// Covers the P300 pages and the two test-tone buttons. The controller's hook is replaced by a
// lambda that records each call, so the test sees which tone and which exam type were asked for.
TEST_F(PainelWidget, PaginasDoP300ETomDeTeste)
{
    std::vector<std::pair<QString, int>> chamadas;
    c->g_tipo_exame = EXAME_P300;
    c->sub__gera_estimulo_teste_raro_freq = [&](const QString& tipo, uint8_t exame) {
        chamadas.push_back({tipo, exame});
        // Runs in the middle of the click: the rare-tone button must be off while its own test is
        // being generated. For the frequent tone, tipo is "0" and this check passes whatever the
        // button's state.
        EXPECT_FALSE(w->botao("cmd_teste_estimulo_raro")->isEnabled() && tipo == "1");
    };
    // What the exam-type switch does for P300, on the record.
    p.sst__tipos_estimulo.TabVisible = {false, false, true};
    p.sst__tipos_tom.TabVisible = {false, true, true};
    p.selecionar_pagina(p.sst__tipos_estimulo, 2);
    p.selecionar_pagina(p.sst__tipos_tom, 1);
    // This frame is shown on the widget directly; the polarity combo checked below needs it.
    w->quadro("fra__est_tom_raro_freq_polaridade")->show();
    // The tab visibility and the pages were set in the record, and this call carries them over to
    // the tab widgets.
    w->atualiza();
    QTabWidget* tipos = w->abas("sst__tipos_estimulo");
    EXPECT_FALSE(tipos->isTabVisible(0));
    EXPECT_FALSE(tipos->isTabVisible(1));
    EXPECT_EQ(tipos->currentIndex(), 2);
    EXPECT_EQ(w->abas("sst__tipos_tom")->currentIndex(), 1);
    EXPECT_TRUE(w->botao("cmd_teste_estimulo_raro")->isVisible());
    EXPECT_TRUE(w->combo("cbo__tom_raro_freq_polaridade")->isVisible());

    QTest::mouseClick(w->botao("cmd_teste_estimulo_raro"), Qt::LeftButton);
    // Each test button is reached from its own tone page, so the page is changed before the second
    // click.
    clica_aba("sst__tipos_tom", 2);
    QTest::mouseClick(w->botao("cmd_teste_estimulo_frequente"), Qt::LeftButton);
    ASSERT_EQ(chamadas.size(), 2u);
    // The rare button sends "1" and the frequent one "0"; calls are kept in click order.
    EXPECT_EQ(chamadas[0].first, "1");
    EXPECT_EQ(chamadas[0].second, EXAME_P300);
    EXPECT_EQ(chamadas[1].first, "0");
    // After a test that ends normally the button must be usable again.
    EXPECT_TRUE(w->botao("cmd_teste_estimulo_raro")->isEnabled());

    // A failing test leaves its button off until the window's states turn it on.
    c->sub__gera_estimulo_teste_raro_freq = [](const QString&, uint8_t) {
        // Stands for a device failure. The exception must be caught on the way out of the click
        // and shown as one message box, not escape into Qt's event handling.
        throw platform::RuntimeError(8020, QStringLiteral("Error reading comm device"));
    };
    script.answer_msgbox(platform::vbOK);
    QTest::mouseClick(w->botao("cmd_teste_estimulo_frequente"), Qt::LeftButton);
    EXPECT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(w->botao("cmd_teste_estimulo_frequente")->isEnabled(), p.cmd_teste_estimulo_frequente_Enabled);
}

// Moves several recording settings away from the factory values, then expects one click on the
// recommended-values button to bring them back in the record's controls and labels.
TEST_F(PainelWidget, ValoresRecomendadosVoltamAFabrica)
{
    // The recording page has to be open first, so that the focus and keys reach visible controls.
    clica_aba("sst__configuracao_exame", 1);
    escolhe(w->combo("cbo__ganho_canal_esquerdo_aquisicao"), "1mV");
    escolhe(w->combo("cbo__passa_baixas_canal_direito_aquisicao"), "10Hz");
    QSlider* ruido = w->slider("sld__limite_ruido");
    ruido->setFocus();
    QTest::keyClick(ruido, Qt::Key_Home);
    // Confirms that the settings really changed. Without this, a button that does nothing could
    // still pass the checks that follow.
    ASSERT_EQ(p.cbo__ganho_canal_esquerdo_aquisicao.Text(), "1mV");
    ASSERT_EQ(p.sld__limite_ruido.Value, 1);
    QSignalSpy espiao(w.get(), &PainelParametrosWidget::recomendados_clicado);
    QTest::mouseClick(w->botao("cmd__seta_configuracoes_padroes_amplificadores_aquisicao"), Qt::LeftButton);
    EXPECT_EQ(espiao.count(), 1);
    EXPECT_EQ(w->combo("cbo__ganho_canal_esquerdo_aquisicao")->currentText(), "50µV");
    EXPECT_EQ(w->combo("cbo__passa_baixas_canal_direito_aquisicao")->currentText(), "5000Hz");
    EXPECT_EQ(w->combo("cbo__notch_canal_esquerdo_aquisicao")->currentText(), "NÃO");
    EXPECT_EQ(w->combo("cbo__janela_temporal")->currentText(), "10ms");
    EXPECT_EQ(ruido->value(), 90);
    EXPECT_EQ(texto("lbl__valor_limite_ruido"), "90%");
}

// A widget built without a controller still writes slider moves and ear keys to its record, but
// clicks on labels are merely signalled, leaving the host to answer them.
TEST_F(PainelWidget, SemControladorOHospedeDecide)
{
    PainelParametros q;
    teste_parametros::prepara_painel(q, EXAME_BERA);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, q);
    PainelParametrosWidget v(q);
    v.show();
    QSignalSpy nomes(&v, &PainelParametrosWidget::nome_clicado);
    QSignalSpy valores(&v, &PainelParametrosWidget::valor_clicado);
    QTest::mouseClick(v.rotulo("lbl__promediacoes"), Qt::LeftButton);
    QTest::mouseClick(v.rotulo("lbl__valor_promediacoes"), Qt::LeftButton);
    EXPECT_EQ(nomes.count(), 1);
    ASSERT_EQ(valores.count(), 1);
    // The value signal carries the slider's name, unlike nome_clicado, which carries the name of
    // the label clicked.
    EXPECT_EQ(valores.at(0).at(0).toString(), "sld__numero_promediacoes");
    EXPECT_TRUE(script.asked().empty());  // no dialog without a controller

    QSlider* s = v.slider("sld__estimulo");
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Home);
    EXPECT_EQ(q.sld__estimulo.Value, 10);
    QTest::mouseClick(v.botao("key_esquerdo"), Qt::LeftButton);
    EXPECT_TRUE(q.key_esquerdo);

    v.mostra_parte(PainelParametrosWidget::Parte::ouvido_estimular, false);
    v.mostra_parte(PainelParametrosWidget::Parte::ouvido_visualizar, false);
    v.mostra_parte(PainelParametrosWidget::Parte::recomendados, false);
    v.mostra_parte(PainelParametrosWidget::Parte::eeg, true);
    EXPECT_FALSE(v.botao("key_esquerdo")->isVisible());
    EXPECT_FALSE(v.botao("key_direito_ver")->isVisible());
    // The button sits on the recording page, so that page is opened first; otherwise it would
    // count as invisible for the wrong reason. The time window combo on the same page, checked
    // next, proves the page is on show.
    v.abas("sst__configuracao_exame")->setCurrentIndex(1);
    EXPECT_FALSE(v.botao("cmd__seta_configuracoes_padroes_amplificadores_aquisicao")->isVisible());
    EXPECT_TRUE(v.combo("cbo__janela_temporal")->isVisible());
    EXPECT_TRUE(v.abas("sst__configuracao_exame")->isTabVisible(2));
}

// Every shown control at least as large as its layout minimum, in both
// layouts, on every page.
TEST_F(PainelWidget, NadaCortadoNosDoisLayouts)
{
    // Each layout is walked through 2 x 3 x 3 = 18 page combinations, as a control can be measured
    // properly only while its page is showing.
    for (int largura : {1024, 800}) {
        w->define_largura_tela(largura);
        EXPECT_EQ(w->layout_800(), largura < 1024);
        // The panel gets its smallest width, the hardest case for clipping, and a height of at
        // least 420.
        w->resize(w->minimumSizeHint().expandedTo(QSize(10, 420)));
        for (int pagina_config = 0; pagina_config < 2; ++pagina_config) {
            w->abas("sst__configuracao_exame")->setCurrentIndex(pagina_config);
            for (int estimulo = 0; estimulo < 3; ++estimulo) {
                w->abas("sst__tipos_estimulo")->setCurrentIndex(estimulo);
                for (int tom = 0; tom < 3; ++tom) {
                    w->abas("sst__tipos_tom")->setCurrentIndex(tom);
                    // Changing a page or layout posts layout requests; they must be handled before
                    // sizes are read, or the old geometry would be measured.
                    QApplication::processEvents();
                    for (QWidget* filho : w->findChildren<QWidget*>()) {
                        if (!filho->isVisible() || qobject_cast<QScrollBar*>(filho))
                            continue;
                        const QSize minimo = filho->minimumSizeHint();
                        // A plain widget without a layout reports an invalid minimum, which leaves
                        // nothing to compare with.
                        if (!minimo.isValid())
                            continue;
                        EXPECT_GE(filho->width(), minimo.width())
                            << largura << " " << filho->objectName().toStdString() << " "
                            << filho->metaObject()->className();
                        EXPECT_GE(filho->height(), minimo.height())
                            << largura << " " << filho->objectName().toStdString() << " "
                            << filho->metaObject()->className();
                    }
                }
            }
        }
    }
}

} // namespace

// The panel as the hosts carry it, checked by the shared window-fit check
// at both layouts, on its stimulus and recording pages.
TEST_F(PainelWidget, CabeNasDuasTelas)
{
    // tela is the screen the window must fit; largura is the width told to the panel when it picks
    // its layout. They are separate, so the first case can pass 1280.
    struct Tela {
        QSize tela;
        int largura;
    };
    for (const Tela t : {Tela{testsupport::kScreen1024, 1280}, Tela{testsupport::kScreen800, 800}}) {
        for (int pagina : {0, 1}) {
            QWidget janela;
            auto* v = new QVBoxLayout(&janela);
            PainelParametrosWidget painel(p, c.get());
            v->addWidget(&painel);
            painel.define_largura_tela(t.largura);
            painel.abas("sst__configuracao_exame")->setCurrentIndex(pagina);
            // Takes the width the panel asks for and a height 120 below the screen's, as a
            // starting size for the fit check.
            janela.resize(painel.sizeHint().width(), t.tela.height() - 120);
            testsupport::expect_window_fits(&janela, t.tela,
                                            QStringLiteral("painel %1 página %2").arg(t.largura).arg(pagina));
            // The panel is a local object, while a Qt parent deletes its children. Taking it out
            // of the layout and clearing its parent leaves its destruction to the end of the scope
            // alone.
            v->removeWidget(&painel);
            painel.setParent(nullptr);
        }
    }
}
