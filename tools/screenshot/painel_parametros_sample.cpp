// Shows the parameter panel alone, loaded with the factory values of one
// exam type, for looking at its two layouts under a virtual screen.
//   quorvel_painel_parametros_sample <exam type code> [screen width]
#include "config/typ_ini.h"
#include "device/intensity.h"
#include "parameters/carga_painel.h"
#include "parameters/controlador_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/painel_parametros_widget.h"

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>

// Fills a panel model from the factory settings, then puts a widget over it to draw the result.
// The lists and visible tabs are set first, the exam's values next, and the widget is refreshed
// last. P300 and MMN take the odd-ball tabs, other types the plain ones.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The cast keeps the low eight bits, so 257 becomes 1; text that is no number gives 0.
    const auto tipo = uint8_t(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1);
    const int largura = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : app.primaryScreen()->size().width();
    // The transducers' nHL rows, without a database.
    device::set_fonte_relacao_db([] {
        return std::vector<device::LinhaRelacaoDb>{{"TDH-39", "click", "30"}, {"TDH-39", "ruido_branco", "5"},
                                                   {"TDH-39", "1000", "7"}};
    });
    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
    g_ini = g_ini_fabrica;
    // Changes only the working copy; the panel values below are loaded from g_ini_fabrica.
    g_ini.str_gerais_escala_dB = QStringLiteral("SPL");

    parametros::PainelParametros p;
    parametros::ControladorPainel c(p);
    c.g_tipo_exame = tipo;
    gsub__carrega_conteudo_combos_configuracao_exame(p);
    gsub__carega_valores_janela_temporal_no_combobox(tipo, p.cbo__janela_temporal, true, p);
    p.cbo__tipo_de_fone.itens = {QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE 3A"), QStringLiteral("B-71")};
    const bool odd_ball = tipo == EXAME_P300 || tipo == EXAME_MMN;
    if (odd_ball) {
        p.sst__tipos_estimulo.TabVisible = {false, false, true};
        p.sst__tipos_tom.TabVisible = {false, true, true};
    } else {
        p.cbo__paradigma.itens << QStringLiteral("---");
        p.sst__tipos_tom.TabVisible = {true, false, false};
    }
    gsub_carrega_valores_padroes_configuracao_exame(tipo, g_ini_fabrica, 1, p);
    // Tone tab 0 is hidden for these exams, so the first visible one is selected.
    if (odd_ball)
        p.selecionar_pagina(p.sst__tipos_tom, 1);

    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Painel de parâmetros"));
    // A stack object with a stack parent: declared after janela, it is destroyed first and leaves
    // its parent's child list. In the reverse order janela would delete it too.
    parametros::PainelParametrosWidget w(p, &c, &janela);
    w.define_largura_tela(largura);
    if (odd_ball)
        w.quadro(QStringLiteral("fra__est_tom_raro_freq_polaridade"))->show();
    w.atualiza();
    // As tall as the acquisition window leaves it under its toolbar.
    const QSize tamanho(w.sizeHint().width(), app.primaryScreen()->size().height() - 60);
    // janela has no layout, so both are sized by hand; a screen 1080 high gives 1020.
    janela.resize(tamanho);
    w.resize(tamanho);
    janela.move(0, 0);
    janela.show();
    return app.exec();
}
