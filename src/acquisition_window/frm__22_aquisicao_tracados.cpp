// The acquisition window: the traces combo and exam list, including and deleting traces, defaults.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/frm__22_aquisicao_interno.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/configuracao_transferencia.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition/lista_exames.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/exam_validation.h"
#include "config/typ_ini.h"
#include "device/intensity.h"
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
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <QLabel>
#include <QSignalBlocker>

using namespace aquisicao_interno;

// Fills the combo and the exam list with the traces of the current exam type, and carries a chosen
// trace from g_ondas to the parameter panel, the counters and the picture. A choice ends in
// cbo__tracados_Click, which first writes the panel back into the trace being left if that one has
// no signal, then sets ranges and scale and asks for the view, which loads the new trace through
// mostra_configuracao_do_tracado. The methods share g_tipo_exame, g_ondas, painel_ and
// fbyt_tracado_selecionado. Including and deleting change the combo with silencio_tracados_ raised
// and select a trace only after lowering it, when g_ondas is already up to date.
QStringList frm__22_aquisicao::itens_tracados() const
{
    QStringList r;
    for (int i = 0; i < cbo__tracados->count(); ++i)
        r << cbo__tracados->itemText(i);
    return r;
}

void frm__22_aquisicao::carrega_combo_tracados()
{
    // Qt reports clearing, filling and resetting the combo as index changes. The flag marks them
    // as the program's own, not a choice by the operator, so it must stay raised until the last of
    // them.
    silencio_tracados_ = true;
    cbo__tracados->clear();
    if (g_ondas.dimensionada() && g_tipo_exame >= 1 && g_tipo_exame <= g_ondas.tipo_final())
        cbo__tracados->addItems(gsub__carrega_combo_tracados(g_tipo_exame, g_ondas));
    // Qt makes the first item current when items go into an empty combo. Setting -1 leaves the
    // list filled with no trace chosen; the caller selects one later.
    cbo__tracados->setCurrentIndex(-1);
    silencio_tracados_ = false;
}

void frm__22_aquisicao::seleciona_tracado_por_texto(const QString& texto)
{
    const int i = cbo__tracados->findText(texto);
    // A text that is not in the combo leaves the present selection as it is.
    if (i < 0)
        return;
    // Qt signals an index change only when the index really changes, so choosing the current item
    // again has to call the handler directly.
    if (cbo__tracados->currentIndex() == i)
        cbo__tracados_Click();  // a selection made again still runs its Click
    else
        cbo__tracados->setCurrentIndex(i);
}

void frm__22_aquisicao::sub__carrega_listagem_exames()
{
    // Type 9 has no trace list, and the remaining tests keep the type inside the range g_ondas was
    // dimensioned for. The early return leaves the rows already on screen untouched.
    if (g_tipo_exame == 9 || !g_ondas.dimensionada() || g_tipo_exame < 1 || g_tipo_exame > g_ondas.tipo_final())
        return;
    listagem_exames l;
    // The list width goes in multiplied by 15 and the column widths come back on the same scale,
    // so they are divided by 15 below: 600 pixels go in as 9000, and a width of 1500 comes back as
    // 100 pixels. Both places must keep the same factor.
    gsub__carrega_listagem_exames(l, QStringLiteral("Listagem_Tela_Aquisicao"), lsv__exames->width() * 15.0,
                                  g_ini.str_gerais_escala_dB, g_ondas, g_tipo_exame, 99, -1, QString::number(coluna_ordem_));
    // Descending order is the received order turned round, so rows with equal sort values also
    // change places.
    if (ordem_decrescente_)
        std::reverse(l.itens.begin(), l.itens.end());
    // Setting flags and ticks on rows already in the tree makes Qt report item changes. The flag
    // tells these apart from a tick made by the operator.
    carregando_lista_ = true;
    lsv__exames->clear();
    for (const item_listagem_exames& it : l.itens) {
        auto* w = new QTreeWidgetItem(lsv__exames, {it.chave, it.janela, it.propriedades});
        w->setFlags(w->flags() | Qt::ItemIsUserCheckable);
        w->setCheckState(0, it.marcado ? Qt::Checked : Qt::Unchecked);
    }
    // A width of zero or less means the column keeps the width it has now.
    for (int c = 0; c < 3; ++c)
        if (l.larguras[size_t(c)] > 0)
            lsv__exames->setColumnWidth(c, l.larguras[size_t(c)] / 15);
    carregando_lista_ = false;
}

// Always sorts by column 1. The order and the column are stored before the reload because
// sub__carrega_listagem_exames reads both from the members, and later reloads keep them.
void frm__22_aquisicao::sub__ordena_lista(bool decrescente)
{
    ordem_decrescente_ = decrescente;
    coluna_ordem_ = 1;
    sub__carrega_listagem_exames();
}

// A click on a header sorts by that column and drops any earlier descending order. Numbers outside
// 1 to 3 are ignored, so the stored column stays valid.
void frm__22_aquisicao::lsv__exames_ColumnClick(int coluna)
{
    if (coluna < 1 || coluna > 3)
        return;
    coluna_ordem_ = coluna;
    ordem_decrescente_ = false;
    sub__carrega_listagem_exames();
}

// Loads one trace of the current type into the panel, the ear keys and the counters. The trace
// must exist in g_ondas. A false result means its ears could not be read: the operator has had the
// message, and the caller then draws neither curve nor table.
bool frm__22_aquisicao::mostra_configuracao_do_tracado(uint8_t tracado)
{
    const typ__ondas& o = g_ondas(g_tipo_exame, tracado);
    const bool sinal = o.boo_possui_sinal;
    // The ear keys: stimulated, shown and analysed ears of the trace.
    teclas_ouvidos_tracado t;
    QAction* analise_e = tecla("tlb__analise_Canal", "key_esquerdo");
    QAction* analise_d = tecla("tlb__analise_Canal", "key_direito");
    // The view starts from the analysis keys as they stand now, before the trace's own ears are
    // read into the same record. The result is written back to these keys further down.
    t.ver.key_esquerdo = analise_e && analise_e->isChecked();
    t.ver.key_direito = analise_d && analise_d->isChecked();
    auto local_1 = [] {
        platform::MsgBox(platform::LoadResString(30543)
                             + QStringLiteral("[sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela] ")
                             + QStringLiteral("\r\n") + platform::LoadResString(30541) + QStringLiteral("frm__22_aquisicao]")
                             + QStringLiteral("\r\n") + platform::LoadResString(31036) + QStringLiteral("1"),
                         platform::vbCritical, platform::app_title());
    };
    if (!sinal) {
        // A trace still to be acquired: its ears first; an unknown ear ends the view there.
        tlb__ouvido_estimular->setEnabled(!fboo_fazendo_aquisicao());
        // For a trace without a signal this check comes before anything is loaded, so a failure
        // leaves the panel's values as they were.
        if (!gfun__teclas_ouvidos_tracado(t, o.Str_Ouvido, o.Str_Ouvido_visualizado, false)) {
            local_1();
            return false;
        }
    }
    // The trace's ears before its configuration, so that its stored levels
    // load against the maxima of its own ear.
    if (teclas_ouvidos_tracado antes = t; gfun__teclas_ouvidos_tracado(antes, o.Str_Ouvido, o.Str_Ouvido_visualizado, sinal))
        painel_.definir_ouvidos(antes.key_esquerdo, antes.key_direito);
    // The trace's stored configuration through a scratch settings record.
    typ__ini copia;
    // Collects the levels that had to be held down while loading. It stays empty if the transfer
    // below fails, and it is read only at the end, for the notice.
    NiveisLimitados limitados;
    // The trace is copied into page 1 of the scratch record, and page 1 is then loaded into the
    // panel, whichever ear the trace belongs to. Going through the copy keeps g_ini, the
    // operator's saved settings, unchanged.
    if (gsub__transferencia_de_dados_configuracao_exame_entre_types(g_ondas, copia, g_tipo_exame, 1, tracado)) {
        // The masking value is replaced after the transfer and before the load; set any later, it
        // would not reach the panel.
        copia.exame[g_tipo_exame].str_mascaramento[1] = mascaramento_do_painel(o);
        gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, copia, 1, painel_, nullptr, &limitados);
    }
    mostra_amplitude_tracado();
    // The stimulus and masking level labels are refreshed here only for a trace with a signal; the
    // ramp and plateau labels are refreshed in both cases.
    exibe_rotulos_valores(sinal);
    if (sinal) {
        // Panel and counters are filled before the ears are checked.
        mostra_contadores(o);
        // Here the panel already holds the trace's values, so a failure still refreshes the panel
        // before the message and the screen agrees with what was loaded.
        if (!gfun__teclas_ouvidos_tracado(t, o.Str_Ouvido, o.Str_Ouvido_visualizado, true)) {
            if (atualiza_painel)
                atualiza_painel();
            local_1();
            return false;
        }
    }
    painel_.definir_ouvidos(t.key_esquerdo, t.key_direito);
    // The stimulation keys are set from the panel, not from the record just read, so that they
    // show what the panel holds after definir_ouvidos.
    tecla("tlb__ouvido_estimular", "key_esquerdo")->setChecked(painel_.key_esquerdo);
    tecla("tlb__ouvido_estimular", "key_direito")->setChecked(painel_.key_direito);
    tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->setChecked(t.ver.key_esquerdo_ver);
    tecla("tlb__ouvido_visualizar", "key_direito_ver")->setChecked(t.ver.key_direito_ver);
    // The shown ears are kept in both execucao_ and painel_; a change to one has to be made in the
    // other too.
    execucao_.key_esquerdo_ver = painel_.key_esquerdo_ver = t.ver.key_esquerdo_ver;
    execucao_.key_direito_ver = painel_.key_direito_ver = t.ver.key_direito_ver;
    if (analise_e && analise_d) {
        analise_e->setChecked(t.ver.key_esquerdo);
        analise_d->setChecked(t.ver.key_direito);
    }
    controlador_->sub__verifica_campos_mascaramento();
    if (atualiza_painel)
        atualiza_painel();
    if (sinal)
        aplica(estados::travas_tracado_com_sinal(o.Str_Tipo_Estimulo));
    // Stored levels above today's calibration are shown held down; the
    // operator hears of it, once, with the panel already showing them.
    const QString aviso = aviso_niveis_limitados_.aviso(g_lng_id_indice_consulta, g_tipo_exame, tracado,
                                                        painel_.cbo__tipo_de_fone.Text(), limitados);
    if (!aviso.isEmpty())
        platform::MsgBox(aviso, platform::vbExclamation | platform::vbOKOnly, platform::app_title());
    return true;
}

void frm__22_aquisicao::mostra_criterio_do_tracado()
{
    if (!ganchos_.combo_qualificacao || g_tipo_exame < 1 || g_tipo_exame > 9)
        return;
    // Tells the criterion combo which criterion the chosen trace was analysed with, or 0 when no
    // trace is chosen or the type lies outside g_ondas. The test is stored first so that g_ondas
    // is indexed only when it holds.
    const uint8_t c = tracado_do_combo();
    const bool existe = c != 0 && g_ondas.dimensionada() && g_tipo_exame >= g_ondas.tipo_inicial()
                        && g_tipo_exame <= g_ondas.tipo_final();
    ganchos_.combo_qualificacao(existe ? g_ondas(g_tipo_exame, c).resultados_analise.id_criterio_analise : 0,
                                g_tipo_exame, false);
}

void frm__22_aquisicao::mostra_amplitude_tracado()
{
    // "Amplitude:" names the scale the picture is drawn at, which is the
    // list's: one value for both. A trace without a signal shows no curve,
    // and the label then names nothing.
    if (!lbl__amplitude_tracado_valor || !cbo__tracados)
        return;  // the list is being built with the window
    const uint8_t c = tracado_do_combo();
    lbl__amplitude_tracado_valor->setText(c != 0 && tracado_com_sinal(g_tipo_exame, c) ? cbo__amplitudes->currentText()
                                                                                      : QString());
}

void frm__22_aquisicao::mostra_combo_latencia()
{
    QStringList atuais;
    for (int i = 0; i < cbo__latencia->count(); ++i)
        atuais << cbo__latencia->itemText(i);
    // The combo is only following the panel here, so its signals are blocked for the rest of the
    // method; otherwise the copy would look like a new choice of latency.
    const QSignalBlocker quieto(cbo__latencia);
    // The items are rebuilt only when their texts differ from the panel's. The index is set either
    // way, since the same list may have another selection.
    if (atuais != painel_.cbo__latencia.itens) {
        cbo__latencia->clear();
        cbo__latencia->addItems(painel_.cbo__latencia.itens);
    }
    cbo__latencia->setCurrentIndex(painel_.cbo__latencia.ListIndex);
}

void frm__22_aquisicao::mostra_contadores(const typ__ondas& o)
{
    // Rejected counts, duration and both bars are all derived in one call from the texts stored
    // with the trace, so the figures on screen belong together.
    const contadores_estimulos k =
        gfun__contadores_estimulos(o.Str_Estimulos_Gerados_canais_1_2, o.Str_Promediacoes, o.Str_Frequencia,
                                   o.Str_Estimulos_Gerados_canais_5_6, o.Str_Estimulos_Promediados_canais_5_6);
    lbl__estimulos_gerados2->setText(k.gerados);
    lbl__estimulos_promediados2->setText(k.promediados);
    lbl__duracao_exame2->setText(k.duracao);
    lbl__valor_rejeitados->setText(k.rejeitados);
    lbl__estimulos_raros_gerados2->setText(k.raros_gerados);
    lbl__estimulos_raros_promediados2->setText(k.raros_promediados);
    lbl__valor_raros_rejeitados->setText(k.raros_rejeitados);
    prg__estimulos_gerados->setValue(int(k.barra_gerados));
    prg__estimulos_promediados->setValue(int(k.barra_promediados));
}

void frm__22_aquisicao::cbo__tracados_Click()
{
    try {
        const uint8_t novo = tracado_do_combo();
        if (novo == 0 || !g_ondas.dimensionada())
            return;
        // The trace being left keeps the panel's settings while it has no signal. Going from an
        // unrecorded trace 3 to trace 5 writes the panel into trace 3. This must come before the
        // selected number changes and before trace 5 is loaded, or trace 3 would receive the
        // settings of trace 5. A recorded trace is never written here.
        if (fbyt_tracado_selecionado > 0 && fbyt_tracado_selecionado != novo
            && !tracado_com_sinal(g_tipo_exame, fbyt_tracado_selecionado)) {
            fra__status_aquisicao->setVisible(true);
            gsub__carrega_type_ondas_configuracao_exame_controles(g_tipo_exame, fbyt_tracado_selecionado, g_ondas,
                                                                  painel_);
        }
        fbyt_tracado_selecionado = novo;
        const typ__ondas& o = g_ondas(g_tipo_exame, novo);
        // The limits of rate, averages and latency are set for the new trace before its stored
        // values are loaded by the view call below.
        gsub__seta_val_max_min_freq_estimulo(g_tipo_exame, painel_.sld__frequencia_estimulo, o.Str_Janela_Temporal,
                                             painel_);
        gsub__seta_val_max_min_promediacoes(g_tipo_exame, painel_.sld__numero_promediacoes, painel_);
        gsub__seta_valor_combo_latencia(painel_.cbo__latencia, janela_ms(o.Str_Janela_Temporal), painel_);
        mostra_combo_latencia();
        if (ganchos_.carrega_limites)
            ganchos_.carrega_limites(o.resultados_analise.id_criterio_analise);
        // The display scale the trace was stored with, when it has one.
        const QString escala = o.Str_Fundo_Escala_Visualizacao_Aquisicao[1].isEmpty()
                                   ? o.Str_Fundo_Escala_Sinal_Aquisitado[1]
                                   : o.Str_Fundo_Escala_Visualizacao_Aquisicao[1];
        // A scale that the combo does not list leaves the present choice alone. Only when nothing
        // is chosen does the scale remembered in execucao_ step in.
        const int ie = cbo__amplitudes->findText(escala);
        if (ie >= 0) {
            cbo__amplitudes->setCurrentIndex(ie);
            execucao_.cbo__amplitudes = escala;
        } else if (cbo__amplitudes->currentIndex() < 0) {
            cbo__amplitudes->setCurrentIndex(cbo__amplitudes->findText(execucao_.cbo__amplitudes));
        }
        DesenhoTracado d;
        d.byt_cod_tracado = novo;
        d.str_fundo_escala = cbo__amplitudes->currentText();
        d.boo_usar_filtro_digital = pressionada("key_filtro_digital");
        d.boo_mostrar_raro_frequente = pressionada("key_p300_raro_frequente");
        d.boo_linha_amplitude = pressionada("key_linha_amplitude");
        d.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
        // This call loads the configuration as well as drawing, so the stimulation keys are up to
        // date only after it. It returns no result: the ear keys, locks and note below are set
        // even when the view ended early.
        sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(d);
        QAction* ve = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver");
        QAction* vd = tecla("tlb__ouvido_visualizar", "key_direito_ver");
        if (g_tipo_exame == 7) {
            // EcochG shows the stimulated ears; only a shown one stays clickable.
            ve->setChecked(tecla("tlb__ouvido_estimular", "key_esquerdo")->isChecked());
            vd->setChecked(tecla("tlb__ouvido_estimular", "key_direito")->isChecked());
            vd->setEnabled(vd->isChecked());
            ve->setEnabled(ve->isChecked());
            execucao_.key_esquerdo_ver = painel_.key_esquerdo_ver = ve->isChecked();
            execucao_.key_direito_ver = painel_.key_direito_ver = vd->isChecked();
        }
        // The analysed channels are the shown ears.
        if (QAction* ae = tecla("tlb__analise_Canal", "key_esquerdo"))
            ae->setChecked(ve->isChecked());
        if (QAction* ad = tecla("tlb__analise_Canal", "key_direito"))
            ad->setChecked(vd->isChecked());
        if (ganchos_.posiciona_linhas)
            ganchos_.posiciona_linhas(novo);
        // The acquisition controls open only for a trace without a signal.
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(!o.boo_possui_sinal, g_tipo_exame, false);
        txt__obs_tracado->setPlainText(o.str_Observacao_tracado);
        lbl__obs_tracado->setText(QStringLiteral("Observação do Traçado ") + cbo__tracados->currentText());
        // Without the trace views the stored counts are shown as they are.
        if (o.boo_possui_sinal && !ganchos_.desenha_tracado) {
            lbl__nome_procedimento->setText(QString());
            lbl__estimulos_gerados2->setText(o.Str_Estimulos_Gerados_canais_1_2);
            lbl__estimulos_promediados2->setText(o.Str_Promediacoes);
        }
    } catch (const std::exception& e) {
        // Exceptions end here in a message, since Qt does not support them leaving a signal
        // handler.
        erro(QStringLiteral("cbo__tracados_Click"), e);
    }
}

void frm__22_aquisicao::sub__key_exame_incluir(uint8_t byt_canal)
{
    try {
        if (g_tipo_exame < 1 || g_tipo_exame > 8)
            return;
        // Noted before the new trace is added, because afterwards the count is at least 1 and the
        // first trace could not be told from later ones.
        const bool vazio = cbo__tracados->count() == 0;
        QStringList itens = itens_tracados();
        const QString r = gsub__aquisicao_exame_incluir(g_lng_id_indice_consulta, g_tipo_exame, byt_canal, itens, false,
                                                        0, g_ini, g_ini.str_gerais_tipo_de_fone, QString());
        // The number of the new trace comes back as text. An empty or non-numeric text converts to
        // 0, so it ends the method just as a zero or negative number does.
        const int codigo = r.toInt();
        if (codigo <= 0)
            return;
        // The call gets a local copy of the type, so g_tipo_exame cannot be changed by it. The
        // trace is loaded into g_ondas before it is selected because the selection reads it from
        // there.
        uint8_t tipo = g_tipo_exame;
        gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, uint8_t(codigo), tipo, g_ondas);
        silencio_tracados_ = true;
        // In an empty combo Qt makes the added item current at once, while the flag is raised. The
        // selection below then finds index 0 already current and runs the Click directly. With two
        // traces present and the first one chosen, the new one gets index 2 and the index change
        // does the work.
        cbo__tracados->addItem(QString::number(codigo));
        silencio_tracados_ = false;
        seleciona_tracado_por_texto(QString::number(codigo));
        // The trace's row keeps only the page it plays (the others are "---"
        // there); the panel shows the standard's every page, so that another
        // page chosen before Start shows and plays the standard's settings.
        carrega_configuracao_no_painel(g_ini, byt_canal);
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
        if (vazio)
            sub__habilita_desabilita_modulo_aquisicao(true, g_tipo_exame);
        // Repeated last so that the states for a trace without a signal stand over what the module
        // switch has set when this was the first trace.
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_exame_incluir"), e);
    }
}

void frm__22_aquisicao::sub__key_exame_excluir()
{
    try {
        if (g_tipo_exame < 1 || g_tipo_exame > 8 || cbo__tracados->currentIndex() < 0)
            return;
        QStringList itens = itens_tracados();
        // The leading :: calls the free function of the same name; without it the name would find
        // this method. The combo is refilled from itens afterwards, not from its own old contents.
        const exclusao_tracado r =
            ::sub__key_exame_excluir(g_lng_id_paciente, g_lng_id_indice_consulta, g_tipo_exame,
                                     fbyt_tracado_selecionado, itens, cbo__tracados->currentIndex(), g_ondas);
        // When nothing was deleted, the combo, the list and the picture stay as they are.
        if (!r.excluido)
            return;
        silencio_tracados_ = true;
        cbo__tracados->clear();
        cbo__tracados->addItems(itens);
        // Without this, Qt would leave index 0 current after the refill, and selecting index 0
        // below would be no change and run no Click. From -1, each valid index counts as a change.
        cbo__tracados->setCurrentIndex(-1);
        silencio_tracados_ = false;
        sub__carrega_listagem_exames();
        // With no trace left, no Click will run to refresh the screen, so the counters and the
        // curve of the deleted trace are cleared here and the module is closed.
        if (r.combo_vazio) {
            for (QLabel* l : {lbl__estimulos_gerados2, lbl__estimulos_promediados2, lbl__duracao_exame2,
                              lbl__valor_rejeitados, lbl__estimulos_raros_gerados2, lbl__valor_raros_rejeitados,
                              lbl__estimulos_raros_promediados2})
                l->clear();
            pic__sinal->picture().Cls();
            pic__sinal->update();
            sub__habilita_desabilita_modulo_aquisicao(false, g_tipo_exame);
        } else if (r.indice_a_selecionar >= 0) {
            cbo__tracados->setCurrentIndex(r.indice_a_selecionar);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_exame_excluir"), e);
    }
}

void frm__22_aquisicao::exibe_rotulos_valores(bool intensidades)
{
    parametros::PainelParametros& p = painel_;
    // The ramp and plateau sliders are shown whatever the caller asks. The two level sliders are
    // left out for a trace without a signal, where mostra_configuracao_do_tracado passes false.
    for (parametros::Slider* s : {&p.sld__subida_trapezio, &p.sld__plato_trapezio, &p.sld__descida_trapezio,
                                  &p.sld__subida_tom, &p.sld__plato_tom, &p.sld__descida_tom,
                                  &p.sld__subida_tom_frequente, &p.sld__plato_tom_frequente,
                                  &p.sld__descida_tom_frequente, &p.sld__subida_tom_raro, &p.sld__plato_tom_raro,
                                  &p.sld__descida_tom_raro})
        controlador_->exibe(*s);
    if (intensidades) {
        controlador_->exibe(p.sld__estimulo);
        controlador_->exibe(p.sld__mascaramento);
    }
}

void frm__22_aquisicao::carrega_configuracao_no_painel(const typ__ini& ini, uint8_t canal)
{
    // Loads page canal of the given settings into the panel. The tone cycles are adjusted after
    // this load, as they depend on the loaded frequencies and time window, and before the final
    // refresh, so that the panel shows the adjusted values.
    gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, ini, canal, painel_);
    mostra_amplitude_tracado();
    ajusta_ciclos_dos_tons();
    exibe_rotulos_valores(true);
    if (atualiza_painel)
        atualiza_painel();
}

void frm__22_aquisicao::ajusta_ciclos_dos_tons()
{
    parametros::PainelParametros& p = painel_;
    // Each cycles slider goes with the frequency of its own tone, while the stimulus rate and the
    // time window are common to all three. A change to either common value therefore calls for the
    // whole loop again.
    for (auto [ciclos, frequencia] : {std::pair{&p.sld__ciclos_tom_frequente, &p.cbo__frequencia_tom_frequente},
                                      std::pair{&p.sld__ciclos_tom_raro, &p.cbo__frequencia_tom_raro},
                                      std::pair{&p.sld__ciclos_tom, &p.cbo__frequencia_tom}}) {
        QString texto = frequencia->Text();
        gsub__tom_ajusta_configuracao(*ciclos, p.sld__frequencia_estimulo, gfun__retorna_freq_tom(texto),
                                      p.cbo__janela_temporal.Text(), g_tipo_exame, p);
    }
}

void frm__22_aquisicao::sub__key_configuracao_padrao()
{
    try {
        // Type 9 has its own defaults for the amplifiers and never reaches the trace settings
        // below.
        if (g_tipo_exame == 9) {
            cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();
            return;
        }
        // With no trace chosen there is no trace to protect: the defaults load.
        if (fbyt_tracado_selecionado > 0 && tracado_com_sinal(g_tipo_exame, fbyt_tracado_selecionado))
            return;
        // Page 1 is used whenever the left ear key is on, even together with the right one; page 2
        // is used otherwise, also when neither is on.
        const uint8_t canal = painel_.key_esquerdo ? 1 : 2;
        gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, g_ini, canal, painel_);
        mostra_amplitude_tracado();
        exibe_rotulos_valores(true);
        if (atualiza_painel)
            atualiza_painel();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_configuracao_padrao"), e);
    }
}
