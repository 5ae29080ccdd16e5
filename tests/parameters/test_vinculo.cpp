// Real widgets bound to the panel record.
#include "parameters/vinculo_painel.h"
#include "parameters_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

using parametros::ControladorPainel;
using parametros::PainelParametros;
using parametros::VinculoPainel;
using teste_parametros::ParametrosTeste;

namespace {

// Binds real Qt widgets to the panel record and checks that changes travel both ways. A widget
// signal updates the record and runs the controller's rules, and the results show up in the other
// bound widgets. Changes made by program reach the widgets through atualiza.
class Vinculo : public ParametrosTeste {};

TEST_F(Vinculo, OperadorMoveSliderEAcoplaAEnvoltoria)
{
    PainelParametros p;
    ControladorPainel c(p);
    teste_parametros::prepara_painel(p, EXAME_BERA);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
    // Owns the widgets created below. The binding is declared later, so it is destroyed before
    // they are.
    QWidget janela;
    auto* subida = new QSlider(&janela);
    auto* descida = new QSlider(&janela);
    auto* plato = new QSlider(&janela);
    auto* rotulo_plato = new QLabel(&janela);
    VinculoPainel v(p, &c);
    v.liga(subida, p.sld__subida_trapezio);
    v.liga(descida, p.sld__descida_trapezio);
    v.liga(plato, p.sld__plato_trapezio, rotulo_plato, &p.lbl__valor_plato_trapezio);
    // Binding alone has already copied the record's value and range into the widget; no atualiza
    // call was needed.
    EXPECT_EQ(subida->value(), 30);
    EXPECT_EQ(subida->maximum(), 100);
    EXPECT_FALSE(plato->isEnabled());

    descida->setValue(40);
    subida->setValue(70);  // as the operator's drag: the coupling acts
    // 70 and 40 leave no room for a plateau, so both ramps drop by 11, to 59 and 29, and the
    // plateau takes the remaining 12: 59 + 29 + 12 = 100.
    EXPECT_EQ(p.sld__subida_trapezio.Value, 59);
    EXPECT_EQ(subida->value(), 59);
    EXPECT_EQ(descida->value(), 29);
    EXPECT_EQ(plato->value(), 12);
    EXPECT_EQ(rotulo_plato->text(), "12%");
}

TEST_F(Vinculo, ListasEPaginas)
{
    PainelParametros p;
    ControladorPainel c(p);
    teste_parametros::prepara_painel(p, EXAME_BERA);
    p.key_esquerdo = true;
    p.key_direito = false;
    QWidget janela;
    auto* fone = new QComboBox(&janela);
    auto* abas = new QTabWidget(&janela);
    for (const char* t : {"Click", "Trapézio", "Tom"})
        abas->addTab(new QWidget, QString::fromUtf8(t));
    VinculoPainel v(p, &c);
    v.liga(fone, p.cbo__tipo_de_fone);
    v.liga(abas, p.sst__tipos_estimulo);
    EXPECT_EQ(fone->count(), 3);
    EXPECT_EQ(fone->currentIndex(), -1);

    g_mstr_calibracao_fones[0] = {"B-71", "click", "40", "40"};
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand to stand for the operator's pick.
    emit fone->activated(2);
    EXPECT_EQ(p.cbo__tipo_de_fone.Text(), "B-71");
    EXPECT_EQ(p.sld__estimulo.Max, 90);  // the transducer's handler ran

    abas->setCurrentIndex(2);
    EXPECT_EQ(p.sst__tipos_estimulo.Tab, 2);
    // Record -> widgets: a page chosen by program.
    p.selecionar_pagina(p.sst__tipos_estimulo, 1);
    v.atualiza();
    EXPECT_EQ(abas->currentIndex(), 1);
}

} // namespace
