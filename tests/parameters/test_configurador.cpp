// The value-entry dialog driven offscreen, and the parameter-name labels
// that open it.
#include "parameters/controlador_painel.h"
#include "parameters/frm__22_configurador.h"
#include "parameters/rotulos_valores.h"
#include "parameters_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using parametros::ControladorPainel;
using parametros::PainelParametros;
using teste_parametros::ParametrosTeste;

namespace {

// Expected texts of the two refusal boxes. They are compared with the whole prompt, so a change of
// wording or accent in the dialog fails the tests that use them.
const QString INVALIDO = QStringLiteral("O valor informado é inválido.");
const QString FORA = QStringLiteral("O valor informado está fora da faixa de valores aceitáveis.");

// The dialog and its caller talk through the g_*_configurador_* globals: `prepara` fills them,
// `mostra` runs the dialog, and the test then reads the value and the confirmation flag back.
// Globals outlive a test, so each scenario has to set its own before showing the dialog.
class Configurador : public ParametrosTeste {
protected:
    void prepara(const QString& campo, const QString& valor, float minimo, float maximo,
                 const QString& unidade = QString(), const QString& faixa = QStringLiteral("faixa"))
    {
        g_str_configurador_campo = campo;
        g_str_configurador_valor = valor;
        g_str_configurador_unidade = unidade;
        g_str_configurador_faixa = faixa;
        // Limits are in the stored unit, not the displayed one. For the rate this means tenths: 1
        // and 700 stand for 0,1 and 70 per second.
        g_sng_configurador_minimo = minimo;
        g_sng_configurador_maximo = maximo;
        // Cleared on every call, so that a -1 found afterwards can only come from the dialog shown
        // next.
        g_boo_configurador_confirmado = 0;
    }
    // Shows the dialog, on `escala`; `acao` types into it and presses OK.
    int mostra(const std::function<void(frm__22_configurador*)>& acao, const escala_configurador& escala = {})
    {
        // The handler must be registered before ShowModal, because it stands in for the user while
        // the dialog is modal. The lambda captures by reference, which holds because the dialog
        // opens and closes inside this same call.
        script.on_modal([&](QDialog* d) {
            auto* f = qobject_cast<frm__22_configurador*>(d);
            EXPECT_NE(f, nullptr);
            acao(f);
            // Reports whatever the clicks left in the dialog. An OK that was refused leaves
            // QDialog's initial result, 0, which equals Rejected; that is how the tests tell a
            // refusal from an acceptance.
            return d->result();
        });
        // Built only now, after the caller has run `prepara`, so the globals are already in place
        // whenever the dialog reads them.
        frm__22_configurador dlg(escala);
        return platform::ShowModal(&dlg);
    }
    // sendEvent delivers the press synchronously to the given widget, so it works offscreen
    // without an active window. `texto` is the character a line edit would insert; keys such as
    // Escape and Return go without one.
    static void tecla(QWidget* w, int key, const QString& texto = QString())
    {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(w, &ev);
    }
};

// The stored rate is a whole number of tenths while the field shows units with a decimal comma:
// 301 appears as 30,1, and 25,5 typed comes back as 255.
TEST_F(Configurador, FrequenciaEmDecimosIdaEVolta)
{
    prepara("Frequência", "301", 1, 700, "estim/s", "Valores aceitáveis de: 0,1 até 70 estim/s");
    const int r = mostra([](frm__22_configurador* f) {
        EXPECT_EQ(f->windowTitle(), "Digite o valor desejado");
        EXPECT_EQ(f->lbl__campo->text(), "Frequência:");
        EXPECT_EQ(f->txt__campo->text(), "30,1");
        // The whole text starts selected, so the first key typed replaces the old value instead of
        // adding to it.
        EXPECT_EQ(f->txt__campo->selectedText(), "30,1");
        EXPECT_EQ(f->lbl__faixa->text(), "Valores aceitáveis de: 0,1 até 70 estim/s");
        EXPECT_EQ(f->lbl__unidade->text(), "estim/s");
        // isHidden reports an explicit hide, whether or not the dialog itself is on screen, so the
        // check doesn't depend on the offscreen display.
        EXPECT_TRUE(f->fra__fundo2->isHidden());
        f->txt__campo->setText("25,5");
        f->cmd__ok->click();
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(g_str_configurador_valor, "255");
    // The flag follows the -1/0 convention for true and false; comparing it with 1 would fail.
    EXPECT_EQ(g_boo_configurador_confirmado, -1);
    EXPECT_TRUE(script.messages().empty());
}

// Runs one entry per row through OK and checks the outcome in full: the result, the flag, the
// stored value and the message. Limits apply after conversion to the stored unit: for the rate,
// 0,4 becomes 4 and falls below 5, while 0.5 becomes 5 and is accepted.
TEST_F(Configurador, ValoresDigitadosEAFaixa)
{
    struct Caso {
        const char* campo;
        const char* digitado;
        float minimo, maximo;
        const char* mensagem;  // "" accepted
        const char* valor;
    };
    // Rules the rows pin down: comma and point both serve as decimal mark; halves round to even
    // (2,5 gives 2 and 3,5 gives 4); underscores are dropped for the averages, so 2_0_0 is 200 and
    // ___ is empty and invalid, but they spoil a rate. 40000 is refused even with a maximum of
    // 40000, as it exceeds the 16-bit limit of 32767.
    const Caso casos[] = {
        {"Frequência", "21,25", 1, 700, "", "212"},       // halves to the even neighbour
        {"Frequência", "5", 5, 2000, "", "50"},
        {"Frequência", "0,4", 5, 2000, "fora", ""},
        {"Frequência", "0.5", 5, 2000, "", "5"},
        {"Frequência", "3300", 5, 2000, "fora", ""},       // beyond a 16-bit number
        {"Frequência", "2_1", 5, 2000, "invalido", ""},
        {"Frequência", "", 5, 2000, "invalido", ""},
        {"Promediações", "500", 2, 20000, "", "500"},
        {"Promediações", "1", 2, 20000, "fora", ""},
        {"Promediações", "40000", 2, 40000, "fora", ""},
        {"Promediações", "2_0_0", 2, 20000, "", "200"},
        {"Promediações", "___", 2, 20000, "invalido", ""},
        {"Estímulo", "-", 10, 130, "invalido", ""},
        {"Estímulo", "abc", 10, 130, "invalido", ""},
        {"Estímulo", "130", 10, 130, "", "130"},
        {"Estímulo", "131", 10, 130, "fora", ""},
        {"Mascaramento", "10", 10, 100, "", "10"},
        {"Duração (µs)", "2,5", 1, 1000, "", "2"},
        {"Ciclos", "3,5", 1, 250, "", "4"},
    };
    for (const Caso& c : casos) {
        // Messages pile up in the script across rows; without this the empty and the one-message
        // checks would see those of earlier rows.
        script.clear();
        prepara(QString::fromUtf8(c.campo), "10", c.minimo, c.maximo);
        const int r = mostra([&](frm__22_configurador* f) {
            // setText sends no key events, so the key filter is bypassed and texts such as abc
            // reach the check behind OK.
            f->txt__campo->setText(QString::fromUtf8(c.digitado));
            f->cmd__ok->click();
        });
        const std::string caso = std::string(c.campo) + " " + c.digitado;
        if (QByteArray(c.mensagem).isEmpty()) {
            EXPECT_EQ(r, QDialog::Accepted) << caso;
            EXPECT_EQ(g_boo_configurador_confirmado, -1) << caso;
            EXPECT_EQ(g_str_configurador_valor, QString::fromLatin1(c.valor)) << caso;
            EXPECT_TRUE(script.messages().empty()) << caso;
        } else {
            // A refusal shows one box and leaves the dialog unaccepted, with the flag still at the
            // 0 that `prepara` wrote.
            EXPECT_EQ(r, QDialog::Rejected) << caso;
            EXPECT_EQ(g_boo_configurador_confirmado, 0) << caso;
            // Fatal on purpose: the next lines index the first message and may not run on an empty
            // list.
            ASSERT_EQ(script.messages().size(), 1u) << caso;
            EXPECT_EQ(script.messages()[0].prompt, QByteArray(c.mensagem) == "fora" ? FORA : INVALIDO) << caso;
            EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
        }
    }
}

// A refused value must not end the dialog: the same instance takes a second attempt, and the
// outcome is that of the last one alone.
TEST_F(Configurador, RecusaDepoisAceitaNoMesmoDialogo)
{
    prepara("Frequência", "211", 5, 2000);
    const int r = mostra([](frm__22_configurador* f) {
        EXPECT_EQ(f->txt__campo->text(), "21,1");
        f->txt__campo->setText("0,4");
        f->cmd__ok->click();
        // After the refusal the faulty text is selected again, ready to be typed over.
        EXPECT_EQ(f->txt__campo->selectedText(), "0,4");
        f->txt__campo->setText("0.5");
        f->cmd__ok->click();
        // Acceptance rewrites the field in the display format, so the point typed in 0.5 has
        // become a comma.
        EXPECT_EQ(f->txt__campo->text(), "0,5");
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(g_str_configurador_valor, "5");
    // Comparing the full list proves that the second OK added no message of its own.
    EXPECT_EQ(script.message_texts(), QStringList{FORA});
}

TEST_F(Configurador, EscalaNHLConverteNosDoisSentidos)
{
    // The offset is the caller's: figures left in the settings play no part.
    g_ini.str_gerais_escala_dB = "SPL";
    // Values chosen to be noticed: if the dialog took its offset from the settings, 100 would be
    // shown as 1 instead of 70.
    g_ini.sng_gerais_relacao_db_NHL = 99;
    g_ini.sng_gerais_relacao_db_NHL_mascaramento = 99;
    prepara("Estímulo", "100", 10, 130, "dB nHL/NA");
    int r = mostra(
        [](frm__22_configurador* f) {
            // Shown value is stored value less the offset: 100 - 30 = 70. The limits move alike,
            // 10 to -20 and 130 to 100, and the range text is rebuilt from them.
            EXPECT_EQ(f->txt__campo->text(), "70");
            EXPECT_EQ(f->lbl__faixa->text(), "Valores aceitáveis de: -20 até 100 dB nHL/NA");
            // One step beyond the shifted maximum: 101 + 30 = 131 exceeds 130. The next try, 75,
            // is stored as 75 + 30 = 105.
            f->txt__campo->setText("101");
            f->cmd__ok->click();
            f->txt__campo->setText("75");
            f->cmd__ok->click();
        },
        {true, 30});
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(g_str_configurador_valor, "105");
    // The dialog leaves the converted minimum in the global. A caller therefore has to write both
    // limits again before each opening, or the offset would be subtracted twice.
    EXPECT_EQ(g_sng_configurador_minimo, -20.0f);
    EXPECT_EQ(script.message_texts(), QStringList{FORA});

    // Masking takes an offset of its own, here 5: 50 shows as 45, and 5 typed becomes 10, exactly
    // the minimum, which is still accepted.
    prepara("Mascaramento", "50", 10, 100, "dB nHL/NA");
    r = mostra(
        [](frm__22_configurador* f) {
            EXPECT_EQ(f->txt__campo->text(), "45");
            f->txt__campo->setText("5");
            f->cmd__ok->click();
        },
        {true, 5});
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(g_str_configurador_valor, "10");

    // The SPL scale leaves value and range as the caller set them.
    g_ini.str_gerais_escala_dB = "NHL";
    // The settings now say NHL while the argument says otherwise. The argument wins: the offset of
    // 30 is ignored and the caller's range text is shown word for word.
    prepara("Estímulo", "100", 10, 130, "dB SPL/NPS", "linha");
    mostra(
        [](frm__22_configurador* f) {
            EXPECT_EQ(f->txt__campo->text(), "100");
            EXPECT_EQ(f->lbl__faixa->text(), "linha");
        },
        {false, 30});
    EXPECT_EQ(g_str_configurador_faixa, "linha");
}

// The field name subida_descida_plato switches the dialog to its second frame, where rise, fall
// and plateau are entered together and must add up to 100 percent. They travel in three globals of
// their own, not in the single value.
TEST_F(Configurador, TresPorcentagens)
{
    struct Caso {
        const char *subida, *descida, *plato;
        const char* mensagem;  // start of the message; "" accepted
    };
    // The zero rows still add up to 100, so it is the zero check that refuses them and not the
    // sum. A blank counts as missing, a letter as invalid, and 40000 is refused by its range
    // before any total is reported.
    const Caso casos[] = {
        {"40", "40", "20", ""},
        {"40", "40", "40", "A soma dos três valores não coincide com 100%.\r\n Por favor, faça a correção dos "
                           "valores informados.\r\nO valor totalizado é de: 120%"},
        {"0", "50", "50", "Valor de subida inválido.\r\n Por favor, faça a correção dos valor informado."},
        {"50", "0", "50", "Valor de descida inválido.\r\n Por favor, faça a correção dos valor informado."},
        {"50", "50", "0", "Valor de platô inválido.\r\n Por favor, faça a correção do valore informado."},
        {"50", " ", "50", "Preencha com algum valor em todos os campos.\r\n Por favor, faça a correção dos valores "
                          "informados."},
        {"x", "50", "50", "O valor informado é inválido."},
        {"40000", "50", "50", "O valor informado está fora da faixa de valores aceitáveis."},
    };
    for (const Caso& c : casos) {
        script.clear();
        g_str_configurador_campo = "subida_descida_plato";
        g_boo_configurador_confirmado = 0;
        // A valid starting set (30 + 30 + 40) that differs from the accepted entry, so the later
        // checks can tell a write-back from untouched values.
        g_sng_configurador_subida = 30;
        g_sng_configurador_descida = 30;
        g_sng_configurador_plato = 40;
        const int r = mostra([&](frm__22_configurador* f) {
            EXPECT_EQ(f->windowTitle(), "Digite os valores desejados");
            // The two frames exclude each other: this mode shows the three-field frame and hides
            // the single-value one.
            EXPECT_FALSE(f->fra__fundo2->isHidden());
            EXPECT_TRUE(f->fra__fundo->isHidden());
            EXPECT_EQ(f->txt__subida->text(), "30");
            EXPECT_EQ(f->txt__plato->text(), "40");
            f->txt__subida->setText(QString::fromUtf8(c.subida));
            f->txt__descida->setText(QString::fromUtf8(c.descida));
            f->txt__plato->setText(QString::fromUtf8(c.plato));
            f->cmd__ok->click();
        });
        if (QByteArray(c.mensagem).isEmpty()) {
            EXPECT_EQ(r, QDialog::Accepted);
            EXPECT_EQ(g_boo_configurador_confirmado, -1);
            EXPECT_EQ(g_sng_configurador_subida, 40.0f);
            EXPECT_EQ(g_sng_configurador_plato, 20.0f);
        } else {
            EXPECT_EQ(r, QDialog::Rejected) << c.mensagem;
            EXPECT_EQ(g_boo_configurador_confirmado, 0);
            // Equality of the lists asks for the complete text and for exactly one box, so only
            // the first failed check may speak.
            EXPECT_EQ(script.message_texts(), QStringList{QString::fromUtf8(c.mensagem)});
            // The globals are written on acceptance only; a refused 40/40/40 leaves the rise at
            // 30.
            EXPECT_EQ(g_sng_configurador_subida, 30.0f);
        }
    }
}

// Two ways of leaving without a value: Escape after an edit, and OK on a field name the dialog
// doesn't know. Both end unconfirmed.
TEST_F(Configurador, EscapeECampoDesconhecido)
{
    prepara("Promediações", "2000", 2, 20000);
    int r = mostra([](frm__22_configurador* f) {
        f->txt__campo->setText("500");
        // The edit to 500 is already in the field when Escape arrives, so the unchanged 2000 below
        // shows that typed text reaches the global only through OK.
        tecla(f->txt__campo, Qt::Key_Escape);
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(g_boo_configurador_confirmado, 0);
    EXPECT_EQ(g_str_configurador_valor, "2000");

    // An unknown name leaves the field empty although a value was given, and OK then neither
    // accepts nor complains.
    prepara("Outro", "7", 0, 10);
    r = mostra([](frm__22_configurador* f) {
        EXPECT_TRUE(f->txt__campo->text().isEmpty());
        f->cmd__ok->click();
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(g_boo_configurador_confirmado, 0);
    EXPECT_TRUE(script.messages().empty());
}

// Confirming by keyboard takes two steps: Return in the field only moves the focus, and a second
// Return on the OK button accepts.
TEST_F(Configurador, EnterNoOkConfirma)
{
    prepara("Promediações", "2000", 2, 20000);
    const int r = mostra([](frm__22_configurador* f) {
        f->txt__campo->setText("500");
        tecla(f->txt__campo, Qt::Key_Return);  // the field hands the focus to OK
        // Focus is set explicitly so the second half doesn't rest on how the offscreen platform
        // passes focus on.
        f->cmd__ok->setFocus();
        // focusWidget gives the dialog's own remembered focus child, which needs no active window.
        // A failed ASSERT leaves only this lambda, after which the result checks below fail too.
        ASSERT_EQ(f->focusWidget(), f->cmd__ok);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(f->cmd__ok, &enter);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(g_str_configurador_valor, "500");
    EXPECT_EQ(g_boo_configurador_confirmado, -1);
}

// Keys are judged before they enter the field, by field name, current text and cursor position.
// This filter is stricter than the check behind OK: a comma is refused for a duration, although
// 2,5 set as text is accepted and rounded.
TEST_F(Configurador, FiltroDeTeclas)
{
    struct Caso {
        const char* campo;
        const char* texto;
        // Position at which the key would be inserted. It matters for the rate: after 21,1 a
        // further digit at position 4 would be a second decimal.
        int cursor;
        char16_t tecla;
        bool aceita;
    };
    // The rate allows one decimal mark and one decimal place. Backspace must pass even when the
    // text is full, or it could not be corrected. A minus is taken for the stimulus level, since
    // nHL values can be negative, but not for rates or averages. An unknown field filters nothing.
    const Caso casos[] = {
        {"Frequência", "21", 2, u',', true},   {"Frequência", "21", 2, u'.', true},
        {"Frequência", "21,", 3, u'1', true},  {"Frequência", "21,1", 4, u'5', false},
        {"Frequência", "21,1", 4, u'\b', true}, {"Frequência", "21,1", 2, u',', false},
        {"Frequência", "2", 1, u'a', false},   {"Frequência", "", 0, u'7', true},
        {"Frequência", "21", 2, u'-', false},  {"Estímulo", "", 0, u'-', true},
        {"Mascaramento", "1", 1, u'x', false}, {"Promediações", "1", 1, u'-', false},
        {"Ciclos", "1", 1, u'2', true},        {"Duração (µs)", "", 0, u',', false},
        {"Outro", "", 0, u'x', true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(configurador_aceita_tecla(QString::fromUtf8(c.campo), QString::fromUtf8(c.texto), c.cursor,
                                            QChar(c.tecla)),
                  c.aceita)
            << c.campo << " [" << c.texto << "] " << char(c.tecla);
    // The percentage filter needs no context: it sees the key alone, and decimals are not allowed
    // there.
    EXPECT_TRUE(configurador_aceita_tecla_porcentagem(QChar(u'5')));
    EXPECT_FALSE(configurador_aceita_tecla_porcentagem(QChar(u',')));

    // Through the dialog's own field.
    prepara("Promediações", "", 2, 20000);
    mostra([](frm__22_configurador* f) {
        // Starts from an empty text, whatever the dialog makes of an empty stored value.
        f->txt__campo->clear();
        // Real key events prove that the filter is wired to the field: of the four keys, the minus
        // and the letter are swallowed and 12 remains.
        tecla(f->txt__campo, Qt::Key_1, "1");
        tecla(f->txt__campo, Qt::Key_Minus, "-");
        tecla(f->txt__campo, Qt::Key_A, "a");
        tecla(f->txt__campo, Qt::Key_2, "2");
        EXPECT_EQ(f->txt__campo->text(), "12");
    });
}

// ---- The name labels that open the dialog ----

class RotulosNome : public Configurador {
protected:
    void SetUp() override
    {
        // The base set-up has to come first; the panel is then filled on top of the state it
        // prepares.
        Configurador::SetUp();
        teste_parametros::prepara_painel(p, EXAME_BERA);
        // The controller keeps its own exam type beside the panel's contents, so both have to be
        // told the same exam.
        c.g_tipo_exame = EXAME_BERA;
    }
    // Declared before the controller, which is built on it: members are constructed in this order
    // and destroyed in reverse.
    PainelParametros p;
    ControladorPainel c{p};
};

// Follows one click on a name label through the whole chain: the controller fills the globals from
// the slider, the dialog returns a value, and the slider and its label take it over.
TEST_F(RotulosNome, FrequenciaConfirmada)
{
    p.definir_valor(p.sld__frequencia_estimulo, 301);
    script.on_modal([](QDialog* d) {
        // Checked inside the handler because the controller clears its traces once the dialog
        // closes, so these values can't be relied on after the click.
        EXPECT_EQ(g_str_configurador_campo, "Frequência");
        EXPECT_EQ(g_str_configurador_valor, "301");
        EXPECT_EQ(g_str_configurador_unidade, "estim/s");
        EXPECT_EQ(g_str_configurador_faixa, "Valores aceitáveis de: 0,1 até 70 estim/s");
        EXPECT_EQ(g_sng_configurador_minimo, 1.0f);
        EXPECT_EQ(g_sng_configurador_maximo, 700.0f);
        auto* f = qobject_cast<frm__22_configurador*>(d);
        f->txt__campo->setText("25,5");
        f->cmd__ok->click();
        return d->result();
    });
    c.lbl__nome_Click("lbl__frequencia");
    // The slider holds tenths, so 25,5 is stored as 255; the label joins number and unit without a
    // space.
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 255);
    EXPECT_EQ(p.lbl__valor_frequencia, "25,5estim/s");
    // Range text and flag are reset after use, so a later click can't mistake this confirmation
    // for its own.
    EXPECT_TRUE(g_str_configurador_faixa.isEmpty());
    EXPECT_EQ(g_boo_configurador_confirmado, 0);
}

TEST_F(RotulosNome, UnidadesEFaixasPorRotulo)
{
    struct Caso {
        const char* rotulo;
        const char* campo;
        const char* unidade;
        const char* faixa;
    };
    // Moving the sliders also writes their value labels, from which the two level rows take their
    // unit.
    p.definir_valor(p.sld__estimulo, 60);
    p.definir_valor(p.sld__mascaramento, 50);
    // The layout's cycle limits (the fit of the tone lists narrowed them).
    for (parametros::Slider* s : {&p.sld__ciclos_tom, &p.sld__ciclos_tom_raro, &p.sld__ciclos_tom_frequente})
        s->Max = 250;
    // Several labels share one field name but read the limits of their own slider: the click
    // duration ends at 1000 µs, the trapezoid's at 10000 µs. Label names, the odd spelling
    // included, are the keys of the lookup and must match exactly.
    const Caso casos[] = {
        {"lbl__promediacoes", "Promediações", "", "Valores aceitáveis de: 2 até 20000 promediações"},
        {"lbl__intensidade_estimulo", "Estímulo", "dB SPL/NPS", "Valores aceitáveis de: 10 até 130 dB SPL/NPS"},
        {"lbl__mascaramento", "Mascaramento", "dB SPL/NPS", "Valores aceitáveis de: 10 até 130 dB SPL/NPS"},
        {"lbl__duracao_click", "Duração (µs)", "µs", "Valores aceitáveis de: 50 até 1000 µs"},
        {"lbl__duracao_trapezio", "Duração (µs)", "µs", "Valores aceitáveis de: 50 até 10000 µs"},
        {"lbl__ciclos_tom", "Ciclos", "ciclos", "Valores aceitáveis de: 1 até 250 ciclos"},
        {"lbl__ciclos_tom_raro", "Ciclos", "ciclos", "Valores aceitáveis de: 1 até 250 ciclos"},
        {"lbl__cilcos_tom_frequente", "Ciclos", "ciclos", "Valores aceitáveis de: 1 até 250 ciclos"},
    };
    for (const Caso& k : casos) {
        QString campo, unidade, faixa;
        // Copies the globals while the dialog is open and then rejects, so no row alters the panel
        // for the next.
        script.on_modal([&](QDialog* d) {
            campo = g_str_configurador_campo;
            unidade = g_str_configurador_unidade;
            faixa = g_str_configurador_faixa;
            return QDialog::Rejected;
        });
        c.lbl__nome_Click(QString::fromLatin1(k.rotulo));
        EXPECT_EQ(campo, QString::fromUtf8(k.campo)) << k.rotulo;
        EXPECT_EQ(unidade, QString::fromUtf8(k.unidade)) << k.rotulo;
        EXPECT_EQ(faixa, QString::fromUtf8(k.faixa)) << k.rotulo;
    }
    // The nHL scale: the unit comes from the value label; label and entry
    // convert by the click row of the panel's transducer (30), whatever
    // another window left in the settings.
    g_ini.str_gerais_escala_dB = "NHL";
    p.selecionar_pagina(p.sst__tipos_estimulo, 0);
    p.definir_texto(p.cbo__tipo_de_fone, "TDH-39");
    // Planted after the transducer was chosen, because that choice writes the correction itself.
    // With 12 in use, the field would show 48 instead of 30.
    g_ini.sng_gerais_relacao_db_NHL = 12;
    // Rewrites the label in the new scale; the unit handed to the dialog is read from that text.
    c.exibe(p.sld__estimulo);
    script.on_modal([](QDialog* d) {
        EXPECT_EQ(g_str_configurador_unidade, "dB nHL/NA");
        auto* f = qobject_cast<frm__22_configurador*>(d);
        // The slider stands at 60 in SPL, and 60 - 30 = 30. The way back is 45 + 30 = 75 on the
        // slider, while the label keeps showing 45.
        EXPECT_EQ(f->txt__campo->text(), "30");
        f->txt__campo->setText("45");
        f->cmd__ok->click();
        return d->result();
    });
    c.lbl__nome_Click("lbl__intensidade_estimulo");
    EXPECT_EQ(p.sld__estimulo.Value, 75);
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "45dB nHL/NA");
}

TEST_F(RotulosNome, EscapeNaoMudaNadaERotuloSemDbEErro)
{
    p.definir_valor(p.sld__numero_promediacoes, 2000);
    script.on_modal([](QDialog* d) { return QDialog::Rejected; });
    c.lbl__nome_Click("lbl__promediacoes");
    EXPECT_EQ(p.sld__numero_promediacoes.Value, 2000);
    EXPECT_TRUE(g_str_configurador_faixa.isEmpty());

    // The unit is looked for in the label's text, so a label without dB raises error 5, which the
    // click handler turns into a message naming the procedure.
    p.lbl__valor_mascaramento = "0";
    c.lbl__nome_Click("lbl__mascaramento");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              "Error 5 (Invalid procedure call or argument) in procedure lbl__mascaramento_Click of Formulário "
              "frm__22_aquisicao");
    // This error box has the plain style, unlike the critical one of the dialog's refusals.
    EXPECT_EQ(script.messages()[0].style, platform::vbOKOnly);
}

// Whichever of the three labels is clicked, the dialog receives all three percentages, and all
// three sliders and labels are refreshed afterwards.
TEST_F(RotulosNome, TresCamposAcoplamERefrescam)
{
    for (const char* rotulo : {"lbl__subida_tom", "lbl__descida_tom", "lbl__plato_tom"}) {
        // Set again on every pass, because the previous one left 30/30/40 behind.
        p.definir_valor(p.sld__subida_tom, 50);
        p.definir_valor(p.sld__descida_tom, 20);
        p.definir_valor(p.sld__plato_tom, 30);
        script.on_modal([](QDialog* d) {
            EXPECT_EQ(g_str_configurador_campo, "subida_descida_plato");
            EXPECT_EQ(g_sng_configurador_subida, 50.0f);
            EXPECT_EQ(g_sng_configurador_descida, 20.0f);
            EXPECT_EQ(g_sng_configurador_plato, 30.0f);
            auto* f = qobject_cast<frm__22_configurador*>(d);
            f->txt__subida->setText("30");
            f->txt__descida->setText("30");
            f->txt__plato->setText("40");
            f->cmd__ok->click();
            return d->result();
        });
        c.lbl__nome_Click(QString::fromLatin1(rotulo));
        EXPECT_EQ(p.sld__subida_tom.Value, 30) << rotulo;
        EXPECT_EQ(p.sld__descida_tom.Value, 30);
        EXPECT_EQ(p.sld__plato_tom.Value, 40);
        EXPECT_EQ(p.lbl__valor_subida_tom, "30%");
        EXPECT_EQ(p.lbl__valor_descida_tom, "30%");
        EXPECT_EQ(p.lbl__valor_plato_tom, "40%");
        EXPECT_EQ(g_boo_configurador_confirmado, 0);
    }
    // The trapezoid's plateau label has its own (odd) name.
    script.on_modal([](QDialog* d) {
        auto* f = qobject_cast<frm__22_configurador*>(d);
        // 10 + 20 + 70 = 100, so the entry passes the sum check and the trapezoid sliders receive
        // it.
        f->txt__subida->setText("10");
        f->txt__descida->setText("20");
        f->txt__plato->setText("70");
        f->cmd__ok->click();
        return d->result();
    });
    c.lbl__nome_Click("lbl_plato_trapezio");
    EXPECT_EQ(p.sld__plato_trapezio.Value, 70);
    EXPECT_EQ(p.lbl__valor_plato_trapezio, "70%");
}

} // namespace
