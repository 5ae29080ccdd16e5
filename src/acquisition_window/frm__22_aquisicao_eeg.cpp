// The acquisition window: EEG page, stored EEG paging, and the glue to EEG recording and its amplifiers.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/eeg_stored.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition_window/eeg_display.h"
#include "acquisition_window/picture_widget.h"
#include "config/exam_validation.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "parameters/carga_painel.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_logic.h"
#include "records/records_state.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

// Shows a consultation's stored EEG page by page and starts new recordings. pagina_eeg prepares
// the window for exam type 9 and loads both channels into eeg_esquerdo_ and eeg_direito_; from
// then on scroll bar changes redraw from those two buffers without another load. Amplifier choices
// go from the panel record painel_.eeg into painel_eeg_.amplificadores, the block the recording is
// built with. The recording objects eeg_ and amplificadores_eeg_ come from liga_execucao, which
// has to run before a stored signal is shown or a recording is started.
void frm__22_aquisicao::pagina_eeg()
{
    // The hooks in ganchos_ are optional, so the menu is touched only when the hook is set; the
    // rest of the page is prepared either way.
    if (ganchos_.habilitar_menu) {
        for (const char* m : {"mnu__cadastro__abrir", "mnu__cadastro__sair", "mnu__aquisicao__iniciar",
                              "mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__posicao__dos__eletrodos",
                              "mnu__aquisicao__fazer__teste__impedancia", "mnu__utilitarios__opcoes",
                              "mnu__ajuda__sobre"})
            ganchos_.habilitar_menu(QString::fromLatin1(m), true);
        // mnu__aquisicao__terminar starts disabled here; the recording's habilita_controles event
        // enables it while a recording runs.
        for (const char* m :
             {"mnu__cadastro__paciente", "mnu__cadastro__consulta", "mnu__cadastro__solicitante", "mnu__cadastro__mapa",
              "mnu__cadastro__imprimir", "mnu__cadastro__configurar_pagina", "mnu__aquisicao__abrir",
              "mnu__aquisicao__terminar", "mnu__aquisicao__exame__incluir_roteiro",
              "mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito",
              "mnu__aquisicao__exame__excluir", "mnu__analise", "mnu__utilitarios__copia", "mnu__utilitarios__registro",
              "mnu__utilitarios__pacientes", "mnu__utilitarios__compacta_banco_dados", "mnu__utilitarios__atualizacao"})
            ganchos_.habilitar_menu(QString::fromLatin1(m), false);
    }
    tecla("key_p300_raro_frequente")->setEnabled(false);
    tecla("key_linha_amplitude")->setEnabled(false);
    // The record is filled before atualiza_painel is called, so the refresh already finds the EEG
    // values in it.
    gsub__carrega_controles_EEG(g_ini, painel_.eeg);
    if (atualiza_painel)
        atualiza_painel();
    lbl__tipo_exame->setEnabled(true);
    // Has to be stored before segundos_por_tela_eeg is called below, because the seconds per page
    // are derived from it; inicia_eeg also hands it to the recording.
    classe_tela_ = platform::classe_tela(platform::largura_tela());
    sub__monta_tela_aquisicao(classe_tela_, 9);
    // Tabs 0, 1 and 3 are hidden and tab 2 is shown and made current, so the EEG settings page
    // never opens on a hidden tab.
    for (int k : {0, 1, 3})
        define_aba_configuracao_visivel(k, false);
    define_aba_configuracao_visivel(2, true);
    if (auto* abas = findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
        abas->setCurrentIndex(2);
    painel_.sst__tipos_estimulo.Tab = painel_.sst__tipos_estimulo.Tab;  // unchanged
    for (QWidget* w : std::initializer_list<QWidget*>{fra__lista_exames, lbl__exame, cbo__tracados, lbl__ouvido,
                                                     tlb__ouvido_estimular, lbl__ver, tlb__ouvido_visualizar})
        w->setVisible(false);
    fra__resultados_analises_->setVisible(false);
    tecla("key_parar")->setVisible(false);
    tecla("key_iniciar")->setVisible(true);
    for (const char* k : {"key_incluir_roteiro", "key_exame_incluir_esquerdo", "key_exame_incluir_direito",
                          "key_exame_excluir", "key_aquisicao_automatica", "key_filtro_digital",
                          "key_bera_analise_diferencas", "key_sinaliza_pico", "key_analise_todos",
                          "key_analise_selecionado", "key_analise_apagar_todas", "key_analise_apagar", "key_imprimir"})
        tecla(QString::fromLatin1(k))->setEnabled(false);
    if (ganchos_.habilitar_menu) {
        ganchos_.habilitar_menu(QStringLiteral("mnu__cadastro__imprimir"), false);
        ganchos_.habilitar_menu(QStringLiteral("mnu__cadastro__configurar_pagina"), false);
    }
    paginas_sinal_->setCurrentIndex(1);
    pic__eeg->setEnabled(false);
    // The same n sizes the picture and the scroll range; with different values the last scroll
    // position would not match the page drawn.
    const int n = segundos_por_tela_eeg();
    eeg_display::prepara_picture(pic__eeg->picture(), n);
    // When the load returns false the page ends here, with the freshly prepared picture on screen
    // and the scroll bar disabled, and the controls event is not raised.
    if (!eeg::fun__EEG_carrega_sinal_BD(g_lng_id_paciente, g_lng_id_indice_consulta, eeg_esquerdo_, eeg_direito_)) {
        hsb__sinal_eeg->setEnabled(false);
        pic__eeg->update();
        return;
    }
    // The range is computed from the left channel's length in bytes, at rate 120 and 2 bytes per
    // sample. The last argument grows with the page: for n = 10 it is 125 * 9 = 1125.
    const eeg::FaixaRolagem f = eeg::sub__EEG_inicializa_scroll_bar(int32_t(eeg_esquerdo_.size()), 120, 2, 125 * (n - 1));
    // Signals stay blocked while range and value change, so the setup cannot trigger a redraw of
    // its own; the first page is drawn once, explicitly, below.
    hsb__sinal_eeg->blockSignals(true);
    hsb__sinal_eeg->setRange(0, f.maximo);
    hsb__sinal_eeg->setValue(0);
    hsb__sinal_eeg->setSingleStep(1);
    hsb__sinal_eeg->setPageStep(4);
    hsb__sinal_eeg->blockSignals(false);
    hsb__sinal_eeg->setEnabled(true);
    desenha_eeg_armazenado(0);
    // Raises the same event the recording uses, with true for idle: the start key is shown, the
    // stop key hidden, and the scroll bar stays enabled because the left buffer is filled.
    eeg_->eventos.habilita_controles(true);
}

int frm__22_aquisicao::segundos_por_tela_eeg() const
{
    return eeg_display::segundos_por_tela(classe_tela_);
}

// Draws n seconds of the loaded buffers, starting at the given second, and shows the duration text
// the plot returns. With an empty left buffer only the prepared picture is shown and the label
// keeps its text. The drawing goes into the picture object, so update() is needed to bring it to
// the screen.
void frm__22_aquisicao::desenha_eeg_armazenado(int segundo)
{
    const int n = segundos_por_tela_eeg();
    eeg_display::prepara_picture(pic__eeg->picture(), n);
    if (!eeg_esquerdo_.isEmpty())
        lbl__valor_duracao_eeg->setText(
            eeg_display::fun__EEG_plota_sinal_BD(pic__eeg->picture(), eeg_esquerdo_, eeg_direito_, segundo, n));
    pic__eeg->update();
}

// Scrolling is ignored while a recording runs, because the recording then draws into the same
// picture. Exceptions end in a message box here, since Qt does not support letting them escape
// from a slot.
void frm__22_aquisicao::hsb__sinal_eeg_Change()
{
    try {
        if (!fboo_EEG_fazendo_aquisicao())
            desenha_eeg_armazenado(hsb__sinal_eeg->value());
    } catch (const std::exception& e) {
        platform::MsgBox(platform::simple_error_text(QStringLiteral("hsb__sinal_eeg_Change"), QStringLiteral("frm__22_aquisicao"),
                                                     0, QString::fromLocal8Bit(e.what()),
                                                     platform::SimpleErrorWords::Portugues));
    }
}

void frm__22_aquisicao::cmd__seta_configuracoes_padroes_amplificadores_eeg_Click()
{
    try {
        // Reads from g_ini_fabrica instead of g_ini, for exam type 9; only the panel record
        // receives the values, and g_ini is left as it is.
        gsub__carrega_controles_configuracao_exame_EEG(9, g_ini_fabrica, 1, painel_.eeg);
        if (atualiza_painel)
            atualiza_painel();
        // While a recording runs the module takes the new amplifier block,
        // once for the whole button however many combos changed.
        amplificadores_eeg_->cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();
        painel_eeg_.amplificadores = parametros::para_amplificadores(painel_.eeg);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_eeg_Click"), e);
    }
}

// Also answers false before liga_execucao has created eeg_, so callers need no null check.
bool frm__22_aquisicao::fboo_EEG_fazendo_aquisicao() const
{
    return eeg_ && eeg_->fboo_EEG_fazendo_aquisicao;
}

// Ties each amplifier combo of the panel to the recording. QComboBox::activated fires only on a
// choice by the user, so filling the combos from code, as pagina_eeg does, does not reach the
// amplifiers. Names without a widget in the panel are skipped.
void frm__22_aquisicao::liga_amplificadores_eeg()
{
    for (parametros::Combo* c : painel_.eeg.em_ordem()) {
        QComboBox* w = painel_widget_->combo(c->nome);
        if (!w)
            continue;
        // Connected after the panel's binder: the record already holds the
        // chosen item when the recording's block is built from it.
        connect(w, &QComboBox::activated, this, [this, nome = c->nome] {
            painel_eeg_.amplificadores = parametros::para_amplificadores(painel_.eeg);
            // The module tells the combos apart by a handler name, built as the combo's name plus
            // "_Click"; renaming a combo changes that text too.
            amplificadores_eeg_->cbo__amplificador_eeg_Click(nome + QStringLiteral("_Click"));
        });
    }
}

// Everything the recording reads, the amplifier block, screen class and patient and consultation
// ids, is copied before sub__EEG_iniciar_aquisicao is called; a value copied later would miss the
// start.
void frm__22_aquisicao::inicia_eeg()
{
    painel_eeg_.amplificadores = parametros::para_amplificadores(painel_.eeg);
    painel_eeg_.largura_tela = classe_tela_;
    eeg_->g_lng_id_paciente = g_lng_id_paciente;
    eeg_->g_lng_id_indice_consulta = g_lng_id_indice_consulta;
    eeg_display::prepara_picture(pic__eeg->picture(), segundos_por_tela_eeg());
    eeg_->sub__EEG_iniciar_aquisicao();
    // An empty duration from the recording leaves the label's present text in place instead of
    // blanking it.
    lbl__valor_duracao_eeg->setText(painel_eeg_.lbl__valor_duracao_eeg.isEmpty() ? lbl__valor_duracao_eeg->text()
                                                                                   : painel_eeg_.lbl__valor_duracao_eeg);
    pic__eeg->update();
}
