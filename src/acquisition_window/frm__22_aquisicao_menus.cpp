// The acquisition window: toolbar and menu dispatch, and the commands of the keys that open other windows.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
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
#include <QLabel>
#include <QToolBar>

namespace {

// Keys whose command runs between disabling and enabling the key.
bool em_parenteses(const QString& k)
{
    // key_exame_excluir is left out on purpose of this list: its branch in
    // tlb__aquisicao_ButtonClick disables the key itself and afterwards enables it only if a trace
    // remains. Start and stop are absent too, as the runs set their state. The list is static, so
    // it is built once.
    static const QStringList chaves = {
        "key_exame_incluir_esquerdo", "key_exame_incluir_direito", "key_incluir_roteiro", "key_utilitarios",
        "key_impedancia", "key_legenda", "key_inverte_sinal", "key_bera_analise_diferencas", "key_analise_todos",
        "key_analise_selecionado", "key_analise_apagar_todas", "key_analise_apagar", "key_imprimir"};
    return chaves.contains(k);
}

} // namespace

// Finds the toolbar widget under x by comparing it with each visible widget's horizontal span, in
// the toolbar's own coordinates, and sends its status tip to the escrever_dica hook. When x lies
// over no widget nothing is written, so the last tip stays.
void frm__22_aquisicao::tlb__aquisicao_MouseMove(int x, QToolBar* barra)
{
    // A null bar stands for the main toolbar.
    if (!barra)
        barra = tlb__aquisicao;
    try {
        for (QAction* a : barra->actions()) {
            QWidget* w = barra->widgetForAction(a);
            // Both edges count as inside, so two touching widgets can match the same x: with spans
            // 0 to 30 and 30 to 60, x = 30 fits both.
            if (!w || !w->isVisible() || x < w->x() || x > w->x() + w->width())
                continue;
            if (!a->statusTip().isEmpty()) {
                if (ganchos_.escrever_dica)
                    ganchos_.escrever_dica(a->statusTip());
                return;
            }
            // A widget without a tip shows the window title, but the search goes on, so a second
            // widget matching at a shared edge can still replace the title with its own tip.
            if (ganchos_.escrever_dica)
                ganchos_.escrever_dica(windowTitle());
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("tlb__aquisicao_MouseMove"), e);
    }
}

// Runs the command of a toolbar key, chosen by its name; an unknown name does nothing. Many
// commands are passed to a hook in ganchos_. Where the hook is not set, the filter, rare/frequent,
// amplitude line and invert keys fall back to a redraw by the window itself, while the analysis
// and peak keys do nothing.
void frm__22_aquisicao::tlb__aquisicao_ButtonClick(const QString& key)
{
    QAction* a = tecla(key);
    const bool parenteses = em_parenteses(key);
    // A command that opens a modal window keeps processing events, so the key is disabled first;
    // otherwise a second click could start the same command inside the first.
    if (parenteses && a)
        a->setEnabled(false);
    try {
        if (key == QLatin1String("key_sair"))
            sub__key_sair();
        else if (key == QLatin1String("key_iniciar"))
            g_tipo_exame == 9 ? inicia_eeg() : inicia_aquisicao();
        else if (key == QLatin1String("key_parar"))
            sub__key_parar();
        else if (key == QLatin1String("key_exame_incluir_esquerdo"))
            sub__key_exame_incluir(1);
        else if (key == QLatin1String("key_exame_incluir_direito"))
            sub__key_exame_incluir(2);
        else if (key == QLatin1String("key_incluir_roteiro")) {
            if (ganchos_.incluir_roteiro)
                ganchos_.incluir_roteiro();
        } else if (key == QLatin1String("key_exame_excluir")) {
            // The key stays off during the deletion and comes back only if the combo still shows a
            // trace, so there is nothing left to click once the last one is gone.
            if (a)
                a->setEnabled(false);
            sub__key_exame_excluir();
            if (a)
                a->setEnabled(!cbo__tracados->currentText().isEmpty());
        } else if (key == QLatin1String("key_utilitarios"))
            sub__key_utilitarios();
        else if (key == QLatin1String("key_filtro_digital")) {
            // The run's panel copy follows the key at once; painel_para_execucao would otherwise
            // refresh it only at the next start or trace change.
            execucao_.key_filtro_digital = pressionada(key);
            if (ganchos_.key_filtro_digital)
                ganchos_.key_filtro_digital();
            else {
                // A selected code of 0 means no trace is selected, so there is no trace to store
                // the filter flag in.
                if (fbyt_tracado_selecionado > 0)
                    g_ondas(g_tipo_exame, fbyt_tracado_selecionado).boo_filtro_digital = pressionada(key);
                redesenha_tracado_selecionado();
            }
        } else if (key == QLatin1String("key_sinaliza_pico")) {
            if (ganchos_.key_sinaliza_pico)
                ganchos_.key_sinaliza_pico();
        } else if (key == QLatin1String("key_p300_raro_frequente")) {
            execucao_.key_p300_raro_frequente = pressionada(key);
            if (ganchos_.key_p300_raro_frequente)
                ganchos_.key_p300_raro_frequente();
            else
                redesenha_tracado_selecionado();
        } else if (key == QLatin1String("key_impedancia"))
            sub__key_impedancia();
        else if (key == QLatin1String("key_legenda"))
            sub__key_legenda();
        else if (key == QLatin1String("key_linha_amplitude")) {
            execucao_.key_linha_amplitude = pressionada(key);
            if (ganchos_.key_linha_amplitude)
                ganchos_.key_linha_amplitude();
            else
                redesenha_tracado_selecionado();
        } else if (key == QLatin1String("key_inverte_sinal")) {
            if (ganchos_.key_inverte_sinal)
                ganchos_.key_inverte_sinal();
            else if (g_tipo_exame >= 1 && g_tipo_exame <= 9) {
                // The setting belongs to the exam type, not to one trace, and is kept as the text
                // SIM or NAO; redraws pass this same field on as str_inverte_sinal. The range
                // check above keeps the index within exam types 1 to 9.
                g_ini.exame[g_tipo_exame].str_inverter_sinal =
                    pressionada(key) ? QStringLiteral("SIM") : QStringLiteral("NAO");
                redesenha_tracado_selecionado();
            }
        } else if (key == QLatin1String("key_bera_analise_diferencas")) {
            if (ganchos_.key_bera_analise_diferencas)
                ganchos_.key_bera_analise_diferencas();
        } else if (key == QLatin1String("key_analise_todos")) {
            if (ganchos_.key_analise_todos)
                ganchos_.key_analise_todos();
        } else if (key == QLatin1String("key_analise_selecionado")) {
            if (ganchos_.key_analise_selecionado)
                ganchos_.key_analise_selecionado(true);
        } else if (key == QLatin1String("key_analise_apagar_todas")) {
            if (ganchos_.key_analise_apagar_todas)
                ganchos_.key_analise_apagar_todas();
        } else if (key == QLatin1String("key_analise_apagar")) {
            if (ganchos_.key_analise_apagar)
                ganchos_.key_analise_apagar(true);
        } else if (key == QLatin1String("key_modulo_cadastro"))
            sub__key_modulo_cadastro();
        else if (key == QLatin1String("key_imprimir"))
            sub__key_imprimir();
        else if (key == QLatin1String("key_comprar_acessorios"))
            sub_key_comprar_acessorios();
        else if (key == QLatin1String("key_ultimas_noticias"))
            sub_key_ultimas_noticias();
        else if (key == QLatin1String("key_agendar_calibracao"))
            sub_key_agendar_calibracao();
    } catch (const std::exception& e) {
        // Caught inside the method so that a failed command still reaches the code below that
        // enables its key again.
        erro(QStringLiteral("tlb__aquisicao_ButtonClick"), e);
    }
    // The window may be gone (back to the records window).
    if (parenteses && a)
        a->setEnabled(true);
}

namespace {
// Shared by the three commands that open a page of the manufacturer: shows frase and a common note
// in a message box, then opens the page in the shell once the box is closed. The id picks the
// page, 1 for news, 2 for accessories and 3 for calibration. As a free function it receives the
// caller's name in procedimento, so an error is reported under the command that failed.
void pagina_fabricante(QWidget* janela, const QString& procedimento, const QString& frase, int id, bool branco_final)
{
    try {
        QString nota = platform::LoadResString(31040);
        // Only the accessories command asks for the trailing blank after the note; the other two
        // pass false.
        if (branco_final)
            nota += QLatin1Char(' ');
        platform::MsgBox(frase + QStringLiteral("\r\n\r\n") + nota, platform::vbOKOnly | platform::vbInformation,
                         platform::app_title());
        platform::gsub__abrir_arquivo_shell(janela, records::endereco_pagina_fabricante(records::host_fabricante(), id));
    } catch (const std::exception& e) {
        platform::MsgBox(platform::simple_error_text(procedimento, QStringLiteral("frm__22_aquisicao"), 0,
                                                     QString::fromLocal8Bit(e.what())));
    }
}
} // namespace

void frm__22_aquisicao::sub_key_comprar_acessorios()
{
    pagina_fabricante(this, QStringLiteral("sub_key_comprar_acessorios"),
                      platform::LoadResString(30799), 2,
                      true);
}

void frm__22_aquisicao::sub_key_ultimas_noticias()
{
    pagina_fabricante(this, QStringLiteral("sub_key_ultimas_noticias"),
                      platform::LoadResString(30800), 1,
                      false);
}

void frm__22_aquisicao::sub_key_agendar_calibracao()
{
    pagina_fabricante(
        this, QStringLiteral("sub_key_agendar_calibracao"),
        platform::LoadResString(30801), 3,
        false);
}

// The impedance window is given the current exam type and lives on the stack, so it is destroyed
// as soon as the modal call returns; nothing may keep a pointer to it. The same holds for the
// legend window in sub__key_legenda.
void frm__22_aquisicao::sub__key_impedancia()
{
    try {
        impedancia::frm__22_aquisicao_impedancia janela(g_tipo_exame, this);
        platform::ShowModal(&janela);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_impedancia"), e);
    }
}

void frm__22_aquisicao::sub__key_legenda()
{
    try {
        dialogos::frm__22_aquisicao_legendas janela(g_tipo_exame, this);
        platform::ShowModal(&janela);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_legenda"), e);
    }
}

// Opens the options through the hook and then brings the window in line with them. Without the
// hook it returns at once and nothing is refreshed. The order matters: the options are applied
// first, and the criterion of the selected trace is shown last, after the list it is chosen from
// has been refilled.
void frm__22_aquisicao::sub__key_utilitarios()
{
    try {
        if (!ganchos_.utilitarios)
            return;
        ganchos_.utilitarios();
        sub__atualiza_opcoes_na_aquisicao();
        // The protocol is reloaded for the evoked-potential types only; type 9, the EEG, is
        // skipped.
        if (g_tipo_exame != 9 && ganchos_.carrega_roteiro)
            ganchos_.carrega_roteiro(g_tipo_exame);
        // The options may have changed the criteria: the list reads them
        // again, Ok or not, and shows the criterion the selected trace
        // uses, the one its analysis goes on with.
        if (ganchos_.combo_qualificacao) {
            ganchos_.combo_qualificacao(0, 1, true);
            mostra_criterio_do_tracado();
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_utilitarios"), e);
    }
}

void frm__22_aquisicao::sub__atualiza_opcoes_na_aquisicao()
{
    try {
        // Only state 50 lets the options through; with any other value the keys, limits, trace and
        // list stay as they are.
        if (g_byt_estado_opcoes != 50)
            return;
        if (ganchos_.combo_qualificacao)
            ganchos_.combo_qualificacao(0, 1, true);
        tecla("key_linha_amplitude")->setChecked(g_ini.str_aquisicao_linha_amplitude == QLatin1String("SIM"));
        // Setting the key from code does not pass through its branch in
        // tlb__aquisicao_ButtonClick, so the run's copy has to be brought up to date here.
        execucao_.key_linha_amplitude = pressionada("key_linha_amplitude");
        if (fbyt_tracado_selecionado != 0) {
            // The analysis settings are indexed by exam type, so the type is checked for 1 to 9
            // before the criterion is read.
            if (ganchos_.carrega_limites && g_tipo_exame >= 1 && g_tipo_exame <= 9)
                ganchos_.carrega_limites(g_ini.analise[g_tipo_exame].lng_id_criterio_analise);
            // The trace with its configuration again, at its own display scale.
            if (g_tipo_exame >= 1 && g_tipo_exame <= 8) {
                // Unlike the limits above, the redraw covers types 1 to 8 only, because the EEG is
                // drawn from its own buffers and not from g_ondas. The drawing flags are taken
                // from the keys as they stand now, after the amplitude line key was set from the
                // options.
                DesenhoTracado d;
                d.byt_cod_tracado = fbyt_tracado_selecionado;
                d.str_fundo_escala = g_ondas(g_tipo_exame, fbyt_tracado_selecionado).Str_Fundo_Escala_Visualizacao_Aquisicao[1];
                d.boo_usar_filtro_digital = pressionada("key_filtro_digital");
                d.boo_mostrar_raro_frequente = pressionada("key_p300_raro_frequente");
                d.boo_linha_amplitude = pressionada("key_linha_amplitude");
                d.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
                sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(d);
            }
        }
        // The ticks follow the traces (by trace code), not the row positions.
        sub__carrega_listagem_exames();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__atualiza_opcoes_na_aquisicao"), e);
    }
}

void frm__22_aquisicao::sub__key_imprimir()
{
    try {
        // Set before the hook is called, so printing code that reads it finds this module's
        // number; it is set even when no hook is present.
        g_modulo_ativo = 2;
        if (ganchos_.imprimir)
            ganchos_.imprimir();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_imprimir"), e);
    }
}

// Stops whichever acquisition belongs to the exam type: the EEG recording for type 9, otherwise
// the evoked-potential run through controle_.
void frm__22_aquisicao::sub__key_parar()
{
    try {
        if (g_tipo_exame == 9) {
            // Disabled before the stop is requested, so a second click cannot request it again
            // while the recording is closing; the recording's habilita_controles event sets the
            // key's state afterwards.
            tecla("key_parar")->setEnabled(false);
            eeg_->sub__EEG_terminar_aquisicao();
            return;
        }
        controle_->sub__key_parar();
        // The controller leaves its decisions in execucao_, so both keys are copied from there
        // after the call. The automatic key has to follow too, as the controller may change it
        // when the operator stops.
        tecla("key_aquisicao_automatica")->setChecked(execucao_.key_aquisicao_automatica);
        tecla("key_parar")->setEnabled(execucao_.key_parar_habilitado);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_parar"), e);
    }
}

// Repeats a trace: reads the panel into a draft configuration, stores it as a new trace, loads
// that trace into g_ondas without signal or results, and then selects it in the combo. Other menu
// keys are ignored.
void frm__22_aquisicao::tlb__aquisicao_ButtonMenuClick(const QString& key)
{
    if (key != QLatin1String("key_repete_tracado"))
        return;
    try {
        // There must be a trace in the combo to repeat; otherwise the operator gets a message and
        // nothing is stored.
        if (cbo__tracados->currentText().isEmpty()) {
            platform::MsgBox(platform::LoadResString(31039),
                             platform::vbOKOnly | platform::vbExclamation, platform::app_title());
            return;
        }
        // Channel 2 is used only when the right ear alone is pressed. Both ears, the left alone or
        // neither give 1.
        const uint8_t canal = painel_.key_direito && !painel_.key_esquerdo ? 2 : 1;
        if (g_tipo_exame == 9)
            return;
        // A local draft takes the panel's values, so repeating a trace does not alter the settings
        // in g_ini.
        typ__ini rascunho;
        gsub__carrega_type_ini_configuracao_exame_controles(g_tipo_exame, rascunho, canal, painel_);
        QStringList itens = itens_tracados();
        // The new trace is what the panel shows, its transducer too: stored
        // with the general one, it would load (and play, once the window is
        // opened again) through another transducer and against its maxima.
        const int codigo = gsub__aquisicao_exame_incluir(g_lng_id_indice_consulta, g_tipo_exame, canal, itens, false, 0,
                                                         rascunho, rascunho.str_gerais_tipo_de_fone, QString())
                               .toInt();
        // toInt gives 0 for text that is not a number, so an empty or unreadable answer ends here
        // as well, before g_ondas or the combo is touched.
        if (codigo <= 0)
            return;
        uint8_t tipo = g_tipo_exame;
        // The new trace is read back from the database before its fields are adjusted; doing it
        // the other way round would let the load overwrite the changes below.
        gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, uint8_t(codigo), tipo, g_ondas);
        typ__ondas& o = g_ondas(g_tipo_exame, codigo);
        // The channel number can tell only left from right, so the case of both ears is written
        // from the two keys. With neither pressed, the ear that was loaded stays.
        if (painel_.key_esquerdo && painel_.key_direito)
            o.Str_Ouvido = QStringLiteral("Ambos");
        else if (painel_.key_esquerdo)
            o.Str_Ouvido = QStringLiteral("Esquerdo");
        else if (painel_.key_direito)
            o.Str_Ouvido = QStringLiteral("Direito");
        // The entry must count as a trace without signal, so the flag, the six sample buffers, the
        // note and the peak results are all emptied; otherwise data already held there could
        // appear under the new code.
        o.boo_possui_sinal = false;
        for (int c = 1; c <= 6; ++c)
            o.Str_Sinal_Aquisitado[size_t(c)].clear();
        o.str_Observacao_tracado.clear();
        // Peak slots run from 1 to 20 and those without a name are skipped; each named peak is
        // zeroed for both channels.
        for (int k = 1; k <= 20; ++k) {
            if (g_nomes_picos[size_t(k)].isEmpty())
                continue;
            for (int c = 1; c <= 2; ++c) {
                o.resultados_analise.Analise(c, k) = 0;
                o.resultados_analise.Latencia(c, k) = 0;
                o.resultados_analise.Amplitude_resultante(c, k) = 0;
            }
        }
        // The flag covers only the insertion and is lowered before seleciona_tracado_por_texto, so
        // the selection that follows runs with it off.
        silencio_tracados_ = true;
        cbo__tracados->addItem(QString::number(codigo));
        silencio_tracados_ = false;
        // Selected by the code's text and not by row, since a trace code need not equal its
        // position in the combo.
        seleciona_tracado_por_texto(QString::number(codigo));
        // The panel shows again what was read, the tone limits refitted.
        carrega_configuracao_no_painel(rascunho, canal);
        // Passes true because the new trace has no signal yet; inicia_aquisicao passes false for a
        // trace that already holds one.
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("tlb__aquisicao_ButtonMenuClick"), e);
    }
}
