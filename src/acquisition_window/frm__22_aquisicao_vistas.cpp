// The acquisition window: the exam-type switch, the layout of the signal area and the drawing of traces.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/frm__22_aquisicao_interno.h"
#include "analysis/table_painter.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/eeg_stored.h"
#include "acquisition/trace_exames.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/exam_validation.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/intensity.h"
#include "display/curve_plot.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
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

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <algorithm>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace aquisicao_interno;

void frm__22_aquisicao::define_aba_configuracao_visivel(int aba, bool visivel)
{
    if (auto* abas = findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
        abas->setTabVisible(aba, visivel);
}

void frm__22_aquisicao::sst__tipos_exames_Click(int PreviousTab)
{
    try {
        if (!sst__tipos_exames->isEnabled())
            return;
        // An amplitude measure still pending belongs to the trace of the
        // type being left: it is dropped before anything else changes.
        if (QAction* a = tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude")))
            a->setChecked(false);
        if (ganchos_.situacao_amplitude)
            ganchos_.situacao_amplitude();

        // The new type is the one whose name the chosen tab shows.
        const QString legenda = sst__tipos_exames->tabText(sst__tipos_exames->currentIndex());
        const int indice = tipo_exame::abas_tipos_exames().indexOf(legenda);
        const uint8_t novo = indice >= 0 ? uint8_t(indice + 1) : 0;

        // The type being left keeps its view state, and its trace still
        // without a signal keeps what the panel holds: coming back shows both.
        const uint8_t anterior = uint8_t(PreviousTab + 1);
        if (anterior != 9 && anterior >= 1 && fbyt_tracado_selecionado != 0 && g_ondas.dimensionada()) {
            if (fboo_janela_ativada)
                grava_estado(anterior);
            if (!tracado_com_sinal(anterior, fbyt_tracado_selecionado))
                gsub__carrega_type_ondas_configuracao_exame_controles(anterior, fbyt_tracado_selecionado, g_ondas,
                                                                      painel_);
        }
        // The selected trace belongs to the type just left, which has its panel.
        // Kept, its number would name the new type's trace of that number,
        // and the first choice in the refilled combo would write the panel
        // just left into that trace, which the operator never opened.
        fbyt_tracado_selecionado = 0;

        // What every exam type starts from; the type's own vocabulary and
        // settings then hide or set what does not apply to it.
        tecla("key_inverte_sinal")->setEnabled(true);
        tecla("key_inverte_sinal")->setChecked(false);
        cbo__latencia->setVisible(true);
        tecla("key_iniciar")->setVisible(true);
        tlb__analise_medida->setVisible(true);

        // The type's name and peak keys. EcochG measures no amplitude; EEG
        // records without traces: Start stays at hand, no trace is selected,
        // and it has no latency range and no protocol.
        if (novo == 7)
            tlb__analise_medida->setVisible(false);
        if (!tipo_exame::aplica_vocabulario(novo)) {
            platform::MsgBox(platform::LoadResString(31037) + QStringLiteral("\r\nsst__tipos_exames_Click\r\n")
                                 + platform::LoadResString(30542) + QStringLiteral("frm__22_aquisicao]"),
                             platform::vbOKOnly, platform::app_title());
        } else {
            lbl__tipo_exame->setText(platform::LoadResString(8113) + g_nome_tipo_exame);
            const tipo_exame::Vocabulario* v = tipo_exame::vocabulario(novo);
            if (v->nomes_definidos) {
                const QString prefixo = QString::fromLatin1(v->prefixo_botoes);
                for (QAction* a : tlb__analise_picos->actions()) {
                    const bool meu = a->objectName().startsWith(prefixo);
                    a->setVisible(meu);
                    if (meu && a->statusTip().isEmpty())
                        a->setEnabled(false);
                }
            }
            if (novo == 8)
                tecla("key_inverte_sinal")->setEnabled(true);
            if (novo == 9) {
                tecla("key_iniciar")->setVisible(true);
                tecla("key_iniciar")->setEnabled(true);
                fbyt_tracado_selecionado = 0;
                cbo__latencia->setVisible(false);
                dtc__lista_roteiros->setEnabled(false);
            }
        }
        controlador_->g_tipo_exame = g_tipo_exame;
        controle_->g_tipo_exame = g_tipo_exame;

        // The inversion key shows the type's own display setting.
        tecla("key_inverte_sinal")->setChecked(g_ini.exame[g_tipo_exame].str_inverter_sinal == QLatin1String("SIM"));
        // A peak key without a status-bar text names no peak of this type: hidden.
        for (QAction* a : tlb__analise_picos->actions())
            if (a->statusTip().isEmpty() && a->property("descricao").toInt() == 0)
                a->setVisible(false);
        ajusta_largura_teclas_picos();

        if (g_tipo_exame == 9)
            pagina_eeg();
        else
            pagina_potencial_evocado();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sst__tipos_exames_Click"), e);
    }
}

void frm__22_aquisicao::pagina_potencial_evocado()
{
    paginas_sinal_->setCurrentIndex(0);
    fra__resultados_analises_->setVisible(cmd__amplia_area_sinal->text() == QLatin1String("+"));
    if (ganchos_.carrega_roteiro)
        ganchos_.carrega_roteiro(g_tipo_exame);
    dtc__lista_roteiros->setEnabled(ganchos_.incluir_roteiro && dtc__lista_roteiros->count() > 0);
    for (QWidget* w : std::initializer_list<QWidget*>{pic__sinal, cbo__amplitudes, lbl__coordenada,
                                                     fra__status_aquisicao})
        w->setVisible(true);
    // The results table is the new type's at once, for the number the combo
    // still shows (trace 1 when none), never the table of the type just
    // left; choosing the type's trace below draws it again.
    if (ganchos_.tabela_picos) {
        const uint8_t t = tracado_do_combo();
        ganchos_.tabela_picos(g_tipo_exame, t ? t : 1, 0);
    }
    classe_tela_ = platform::classe_tela(platform::largura_tela());
    sub__monta_tela_aquisicao(classe_tela_, g_tipo_exame);
    for (int k : {0, 1, 3})
        define_aba_configuracao_visivel(k, true);
    define_aba_configuracao_visivel(2, false);

    // Stimulus pages by exam type.
    parametros::PainelParametros& p = painel_;
    const bool raro = g_tipo_exame == 4 || g_tipo_exame == 5;
    p.mostrar_paginas_do_tipo(raro);
    for (const char* n : {"lbl__rejeitados", "lbl__valor_rejeitados"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
            w->setVisible(!raro);

    for (QWidget* w : std::initializer_list<QWidget*>{fra__lista_exames, lbl__exame, cbo__tracados, lbl__ouvido,
                                                     tlb__ouvido_estimular, lbl__ver, tlb__ouvido_visualizar})
        w->setVisible(true);
    tecla("key_parar")->setEnabled(false);
    for (const char* k : {"key_incluir_roteiro", "key_exame_incluir_esquerdo", "key_exame_incluir_direito",
                          "key_exame_excluir", "key_aquisicao_automatica", "key_filtro_digital", "key_sinaliza_pico",
                          "key_analise_todos", "key_analise_selecionado", "key_analise_apagar_todas",
                          "key_analise_apagar", "key_imprimir"})
        tecla(QString::fromLatin1(k))->setEnabled(true);

    // The type's traces in the list and the combo, and its time windows on
    // the panel; without traces no trace stays selected.
    sub__carrega_listagem_exames();
    gsub__carega_valores_janela_temporal_no_combobox(g_tipo_exame, p.cbo__janela_temporal, true, p);
    carrega_combo_tracados();
    if (cbo__tracados->count() == 0)
        fbyt_tracado_selecionado = 0;

    // The analysis controls stay closed until a trace is chosen.
    cmd__ok_analisar->setEnabled(false);
    cbo__qualificacao->setEnabled(false);
    define_cor(cbo__qualificacao, estados::COR_FACE_BOTAO);

    // The rate and the averages are bounded by the first time window and the
    // tones' cycles, before the type's view state picks a trace.
    if (!p.cbo__janela_temporal.itens.isEmpty())
        p.selecionar(p.cbo__janela_temporal, 0);
    ajusta_ciclos_dos_tons();
    gsub__seta_val_max_min_freq_estimulo(g_tipo_exame, p.sld__frequencia_estimulo, p.cbo__janela_temporal.Text(), p);
    gsub__seta_val_max_min_promediacoes(g_tipo_exame, p.sld__numero_promediacoes, p);
    controlador_->slider_Change(p.sld__frequencia_estimulo);
    controlador_->slider_Change(p.sld__numero_promediacoes);

    // Last, the type's saved view state: its last trace, the list's ticks
    // and the control states, over the defaults set above.
    restaura_estado(g_tipo_exame);
    if (atualiza_painel)
        atualiza_painel();
}

void frm__22_aquisicao::sub__monta_tela_aquisicao(int lng_resolucao_video, uint8_t byt_id_tipo_exame)
{
    try {
        lbl__coordenada->clear();
        cmd__amplia_area_sinal->setText(QStringLiteral("+"));
        dimensiona_area_sinal();
        fra__lista_exames->setVisible(true);
        const bool eeg = byt_id_tipo_exame == 9;
        cmd__amplia_area_sinal->setVisible(!eeg);
        fra__resultados_analises_->setVisible(!eeg);
        // The 800 layout puts the trace list under the signal and results
        // panels, beside the parameter panel; the 1024 layout spans it
        // under all three.
        // The EEG page takes the room of the results column and the list.
        corpo_->setColumnStretch(2, eeg ? 0 : 2);
        corpo_->setRowStretch(1, eeg ? 0 : 1);
        corpo_->removeWidget(fra__configuracao_exame_);
        corpo_->removeWidget(fra__lista_exames);
        if (lng_resolucao_video >= 1024) {
            corpo_->addWidget(fra__configuracao_exame_, 0, 0);
            corpo_->addWidget(fra__lista_exames, 1, 0, 1, 3);
        } else {
            corpo_->addWidget(fra__configuracao_exame_, 0, 0, 2, 1);
            corpo_->addWidget(fra__lista_exames, 1, 1, 1, 2);
        }
        // The rare-stimulus counters show for P300 and MMN only.
        linhas_raras_->setVisible(g_tipo_exame == 4 || g_tipo_exame == 5);
        if (QWidget* f = findChild<QWidget*>(QStringLiteral("fra__est_tom_raro_freq_polaridade")))
            f->setVisible(byt_id_tipo_exame == 4 || byt_id_tipo_exame == 5);
        if (painel_widget_)
            painel_widget_->define_largura_tela(lng_resolucao_video);
        dispoe_layout_teclas(lng_resolucao_video >= 1024);
        fint_largura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->width() * 15);
        fint_altura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->height() * 15);
        gsub__configura_picture(pic__sinal->picture(), 4295, 910, 0);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub_monta_tela_aquisicao"), e);
    }
}

void frm__22_aquisicao::cmd__amplia_area_sinal_Click()
{
    const bool ampliar = cmd__amplia_area_sinal->text() == QLatin1String("+");
    if (ampliar) {
        // The normal size is the one the layout gives the area now.
        fint_largura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->width() * 15);
        fint_altura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->height() * 15);
    }
    cmd__amplia_area_sinal->setText(ampliar ? QStringLiteral("-") : QStringLiteral("+"));
    // The enlarged area lies over the results column and the trace list.
    fra__resultados_analises_->setVisible(!ampliar && g_tipo_exame != 9);
    fra__lista_exames->setVisible(!ampliar);
    dimensiona_area_sinal();
}

void frm__22_aquisicao::txt__obs_tracado_LostFocus()
{
    if (cbo__tracados->count() == 0 || cbo__tracados->currentText().isEmpty())
        return;
    gsub__grava_observacao_tracado(g_lng_id_indice_consulta, g_tipo_exame, cbo__tracados->currentText(),
                                   txt__obs_tracado->toPlainText(), g_ondas);
}

void frm__22_aquisicao::dimensiona_area_sinal()
{
    QWidget* f = fra__sinal_tipos_exames_;
    corpo_->removeWidget(f);
    f->setMinimumSize(0, 0);
    f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (cmd__amplia_area_sinal->text() != QLatin1String("-")) {
        corpo_->addWidget(f, 0, 1);
        cbo__amplitudes->setMinimumWidth(800 / 15);
        return;
    }
    // Within the window as it stands: no status bar of its own below it.
    const area_ampliada a = gfun__area_sinal_ampliada(fint_largura_padrao_sinal / 15.0, fint_altura_padrao_sinal / 15.0,
                                                      width(), height(), f->x(), f->y(), 0, 15);
    f->setFixedSize(std::max(1, int(a.largura)), std::max(1, int(a.altura)));
    cbo__amplitudes->setMinimumWidth(int(a.largura_amplitudes));
    corpo_->addWidget(f, 0, 1, 2, 2, Qt::AlignLeft | Qt::AlignTop);
}

void frm__22_aquisicao::dispoe_layout_teclas(bool larga)
{
    // Every key of every toolbar stays on screen, never folded behind an
    // overflow arrow. At the 800 layout the main toolbar's images shrink
    // and the protocol list narrows; the ear keys move up to the title row,
    // so that the parameter column keeps the width of its peak keys.
    tlb__aquisicao->setIconSize(larga ? QSize(20, 20) : QSize(16, 16));
    tlb__aquisicao->setStyleSheet(larga ? QString() : QStringLiteral("QToolButton { padding: 0px; }"));
    dtc__lista_roteiros->setMinimumContentsLength(larga ? 12 : 6);
    // The exam-type tabs too: at the 800 layout their padding shrinks so
    // that all of them sit in the signal column without scroll arrows.
    sst__tipos_exames->setStyleSheet(larga ? QString() : QStringLiteral("QTabBar::tab { padding: 3px 2px; }"));
    sst__tipos_exames->setUsesScrollButtons(larga);
    QWidget* ouvidos[] = {lbl__ouvido, tlb__ouvido_estimular, lbl__ver, tlb__ouvido_visualizar};
    for (QWidget* w : ouvidos) {
        cabecalho_->removeWidget(w);
        escolha_->removeWidget(w);
    }
    // There the title ("CONFIGURAÇÕES DE " and the type's name) takes a row
    // of its own above them, as beside them it would widen the window.
    auto* coluna = static_cast<QVBoxLayout*>(fra__sinal_tipos_exames_->layout());
    cabecalho_->removeWidget(lbl__tipo_exame);
    coluna->removeWidget(lbl__tipo_exame);
    for (int k = cabecalho_->count() - 1; k >= 0; --k)
        if (cabecalho_->itemAt(k)->spacerItem())
            delete cabecalho_->takeAt(k);
    if (larga)
        cabecalho_->insertWidget(0, lbl__tipo_exame, 1);
    else
        coluna->insertWidget(coluna->indexOf(cabecalho_), lbl__tipo_exame);
    QHBoxLayout* destino = larga ? escolha_ : cabecalho_;
    int i = larga ? destino->indexOf(cbo__tracados) + 1 : 0;
    for (QWidget* w : ouvidos)
        destino->insertWidget(i++, w);
    if (!larga)
        cabecalho_->insertStretch(i, 1);
    ajusta_largura_teclas_picos();
}

void frm__22_aquisicao::ajusta_largura_teclas_picos()
{
    // The column of the analysis page is as wide as the exam type's peak keys.
    tlb__analise_picos->setMinimumWidth(0);
    tlb__analise_picos->updateGeometry();
    tlb__analise_picos->setMinimumWidth(tlb__analise_picos->sizeHint().width());
}

void frm__22_aquisicao::desenha_grade(float janela)
{
    parametros_grade_sinal g;
    g.lng_largura_tela = classe_tela_;
    g.sng_janela_tempo = janela;
    g.str_opcao_grade = g_ini.str_aquisicao_utilizar_grade.isEmpty() ? QStringLiteral("SIM")
                                                                     : g_ini.str_aquisicao_utilizar_grade;
    g.str_titulo_tempo = platform::LoadResString(8114);
    g.str_titulo_lateral = cbo__amplitudes->currentText();
    g.str_titulo_interno = platform::LoadResString(5067);
    g.boo_filtro_digital = pressionada("key_filtro_digital");
    g.str_inverter_sinal = g_tipo_exame >= 1 && g_tipo_exame <= 9 ? g_ini.exame[g_tipo_exame].str_inverter_sinal
                                                                  : QStringLiteral("NAO");
    gsub__configura_picture(pic__sinal->picture(), 4295, 910, 0);
    gsub__desenha_grade_sinal(pic__sinal->picture(), g);
    pic__sinal->update();
}

void frm__22_aquisicao::desenho_proprio(const DesenhoTracado& d)
{
    if (!g_ondas.dimensionada() || d.byt_cod_tracado == 0)
        return;
    typ__ondas& o = g_ondas(g_tipo_exame, d.byt_cod_tracado);
    desenha_grade(janela_ms(o.Str_Janela_Temporal));
    if (!o.boo_possui_sinal && !d.durante_aquisicao)
        return;
    bool ok = false;
    const int n = o.str_numero_de_amostras.toInt(&ok);
    if (!ok || n <= 0)
        return;
    const matriz_amostras& origem = d.boo_usar_filtro_digital ? o.sng_sinal_filtrado : o.sng_sinal;
    const bool esquerdo = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
    const bool direito = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
    matriz_amostras escalado;
    for (int canal = 1; canal <= 2; ++canal) {
        if ((canal == 1 && !esquerdo) || (canal == 2 && !direito))
            continue;
        const QString armazenado = o.Str_Fundo_Escala_Sinal_Aquisitado[size_t(canal)];
        const matriz_amostras* fonte = &origem;
        if (!d.str_fundo_escala.isEmpty() && fator_fundo_escala_visualizacao(armazenado) > 0
            && armazenado != d.str_fundo_escala) {
            escalado = origem;
            gsub__aplica_relacao_fundo_escala(escalado, origem, int16_t(n), d.str_fundo_escala, armazenado,
                                              uint8_t(canal), o);
            fonte = &escalado;
        }
        float primeiro = 0;
        gsub__plota_sinal(*fonte, int16_t(n), pic__sinal->picture(), canal == 1 ? 0xFF0000 : 0x0000FF,
                          o.Sng_Offset_Sinal[size_t(canal)], 0, 4096, 100, 898, uint8_t(canal), 0,
                          d.str_inverte_sinal.isEmpty() ? QStringLiteral("NAO") : d.str_inverte_sinal, primeiro);
        // The analysed peaks of the channel over its curve.
        parametros_marcas marcas;
        marcas.offset = o.Sng_Offset_Sinal[size_t(canal)];
        marcas.fator_latencia = g_sng_fator_latencia;
        marcas.linhas_amplitude = d.boo_linha_amplitude;
        marcas.inverter = d.str_inverte_sinal.isEmpty() ? QStringLiteral("NAO") : d.str_inverte_sinal;
        marcas.estilo = g_ini.str_aquisicao_tipo_marcacao_analise;
        gsub__plota_picos_analise(pic__sinal->picture(), *fonte, g_tipo_exame, d.byt_cod_tracado, uint8_t(canal),
                                  g_ondas, g_numero_picos, g_nomes_picos, marcas, 0x008000, 0x808080, 0x0080FF);
    }
    pic__sinal->update();
}

void frm__22_aquisicao::sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(const DesenhoTracado& d)
{
    try {
        // An unknown stimulated ear ends the view after its message: no
        // grid, no curves, no table of peaks.
        pic__possui_exame_aquisitado->setVisible(false);
        // A trace still to be acquired while the panel names no time window
        // has nothing to show: straight to the table of peaks.
        if (g_ondas.dimensionada() && !g_ondas(g_tipo_exame, d.byt_cod_tracado).boo_possui_sinal
            && painel_.cbo__janela_temporal.Text().isEmpty()) {
            if (ganchos_.tabela_picos)
                ganchos_.tabela_picos(g_tipo_exame, tracado_do_combo(), 0);
            return;
        }
        if (!mostra_configuracao_do_tracado(d.byt_cod_tracado))
            return;
        if (ganchos_.desenha_tracado)
            ganchos_.desenha_tracado(d);
        else
            desenho_proprio(d);
        pic__possui_exame_aquisitado->setVisible(tracado_com_sinal(g_tipo_exame, tracado_do_combo()));
        mostra_criterio_do_tracado();
        if (ganchos_.tabela_picos)
            ganchos_.tabela_picos(g_tipo_exame, d.byt_cod_tracado, 0);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela"), e);
    }
}

void frm__22_aquisicao::redesenha_tracado_selecionado()
{
    if (fbyt_tracado_selecionado == 0 || g_tipo_exame < 1 || g_tipo_exame > 8)
        return;
    DesenhoTracado d;
    d.byt_cod_tracado = fbyt_tracado_selecionado;
    d.str_fundo_escala = cbo__amplitudes->currentText();
    d.boo_usar_filtro_digital = pressionada("key_filtro_digital");
    d.boo_mostrar_raro_frequente = pressionada("key_p300_raro_frequente");
    d.boo_linha_amplitude = pressionada("key_linha_amplitude");
    d.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
    d.durante_aquisicao = fboo_fazendo_aquisicao();
    if (ganchos_.desenha_tracado)
        ganchos_.desenha_tracado(d);
    else
        desenho_proprio(d);
}
