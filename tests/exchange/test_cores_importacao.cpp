// The patient import window's colours: the common scheme by name prefix,
// given again on every activation.
#include "exchange_fixture.h"

#include "exchange/frm__22_cadastro_paciente_importar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace extest;

namespace {

// Checks the colour rule at two levels: first the function that turns a control name into colours,
// then a real window whose palettes are read back. The table gives each name an expected code, and
// the optional result is folded into the same code so that one comparison covers all three
// outcomes. The window test takes its reference colours before the window is shown, since showing
// it is what paints. It then greys the list a second time and sends an activation, which must
// bring the white back.
TEST(CoresImportacao, ThePrefixInCapitalsChoosesTheColours)
{
    struct caso {
        const char* nome;
        int cor;  // 0 none, 1 button face, 2 white
    } casos[] = {
        {"chk__selecionar", 1}, {"fra__consultas", 1}, {"opt_x", 1},      {"lbl__status", 1},
        {"LBL_X", 1},           {"lbl_estado", 1},     {"txt__nome", 2},  {"cbo__lista", 2},
        {"dtc__grade", 2},      {"lvw__importacao_paciente", 2},          {"lblx__rotulo", 0},
        {"cmd__importar", 0},   {"pgb__zip", 0},       {"lbl", 0},        {"", 0},
    };
    for (const caso& c : casos) {
        const auto r = exchange::cores_importacao_pacientes(c.nome);
        // An empty result counts as 0. The underscore belongs to the prefix: "lbl_estado" gives 1,
        // while "lbl" and "lblx__rotulo" give 0.
        EXPECT_EQ(r ? (r->fundo_face ? 1 : 2) : 0, c.cor) << c.nome;
        if (r)
            EXPECT_EQ(r->frente, QColor(Qt::black)) << c.nome;
    }
}

class CoresJanelaImportacao : public ExchangeDb {};

TEST_F(CoresJanelaImportacao, EveryActivationPaintsTheNamedControlsAndLeavesTheOthers)
{
    instala(destino);
    frm__22_cadastro_paciente_importar w;
    // Read before show(), because these two controls must keep whatever they had and no fixed
    // colour can be expected of them.
    const QColor botao_antes = w.cmd__importar->palette().color(QPalette::Button);
    const QColor barra_antes = w.pgb__zip->palette().color(QPalette::Window);
    // The list greyed by the window beforehand.
    QPalette cinza = w.lvw__importacao_paciente->palette();
    // Grey differs from the expected white, so the check below cannot pass on an untouched default
    // palette.
    cinza.setColor(QPalette::Base, Qt::gray);
    w.lvw__importacao_paciente->setPalette(cinza);
    w.show();

    const QColor face = QApplication::palette().color(QPalette::Button);
    auto fundo = [](QWidget* x, QPalette::ColorRole papel) { return x->palette().color(papel); };
    for (QWidget* x : std::initializer_list<QWidget*>{w.chk__selecionar, w.fra__consultas, w.fra__lista_pacientes,
                                                      w.fra__status_importacao, w.lbl__estado[0], w.lbl__estado[1],
                                                      w.lbl__estado_valor[0], w.lbl__estado_valor[1], w.lbl__status}) {
        EXPECT_EQ(fundo(x, QPalette::Window), face) << x->objectName().toStdString();
        EXPECT_EQ(fundo(x, QPalette::WindowText), QColor(Qt::black)) << x->objectName().toStdString();
    }
    EXPECT_EQ(fundo(w.lvw__importacao_paciente, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(fundo(w.lvw__importacao_paciente, QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(fundo(&w, QPalette::Window), face);
    EXPECT_EQ(w.cmd__importar->palette().color(QPalette::Button), botao_antes);
    EXPECT_EQ(w.pgb__zip->palette().color(QPalette::Window), barra_antes);

    // Greyed again, then the window is activated once more.
    w.lvw__importacao_paciente->setPalette(cinza);
    // sendEvent delivers synchronously, so the palette can be read on the next line without
    // running an event loop.
    QEvent ativa(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &ativa);
    EXPECT_EQ(fundo(w.lvw__importacao_paciente, QPalette::Base), QColor(Qt::white));
}

} // namespace
