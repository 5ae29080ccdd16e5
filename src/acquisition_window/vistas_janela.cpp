/*
 * Reads the acquisition window into one state record, hands it to the trace views and wires the
 * window's keys, combos, exam list and ear buttons to redraws. instala_vistas_tracados builds the
 * views object with callbacks into the records and the analysis, then fills the window hooks that
 * are still empty. The views receive estado_da_janela as a callback, so the state is read afresh
 * and not kept. The filter, rare/frequent and invert keys store their setting in g_ondas or g_ini
 * before they ask for the redraw. Much of the code indexes g_ondas by the current exam type and a
 * trace code.
 */
#include "acquisition_window/vistas_janela.h"

#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "analysis/analysis_results.h"
#include "analysis/criteria_limits.h"
#include "analysis/interlatencies.h"
#include "analysis/manual_analysis_controls.h"
#include "analysis/table_painter.h"
#include "config/typ_ini.h"
#include "display/curve_plot.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/signal_picture.h"
#include "display/trace_views.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "records/records_state.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QStyle>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// The views object carries this as its Qt object name, and vistas_da_janela finds it again by that
// name alone.
const QString NOME_VISTAS = QStringLiteral("vistas_tracados");

bool marcada(const frm__22_aquisicao& j, const char* barra, const char* key)
{
    // A toolbar or key that the window does not have counts as not pressed, so callers need no
    // null test of their own.
    const QAction* a = j.tecla(QString::fromLatin1(barra), QString::fromLatin1(key));
    return a && a->isChecked();
}

// The peak chosen on the peak toolbar: the digit that ends the first pressed
// button of the exam type, 1 when none is pressed.
uint8_t pico_em_analise(const frm__22_aquisicao& j, uint8_t tipo)
{
    // With an empty prefix any checked button of the toolbar is accepted; otherwise a checked
    // button of another exam type is passed over.
    const QString prefixo = gfun__prefixo_picos(tipo);
    if (j.tlb__analise_picos)
        for (const QAction* a : j.tlb__analise_picos->actions())
            if (a->isChecked() && (prefixo.isEmpty() || a->objectName().startsWith(prefixo))) {
                // For key_bera_5 the last character gives peak 5. A name that does not end in a
                // digit does not stop the search; the loop goes on to the next button.
                const QChar d = a->objectName().back();
                if (d.isDigit())
                    return uint8_t(d.digitValue());
            }
    return 1;
}

// Takes a snapshot of the window and the globals. It does not follow later changes, so handlers
// call it again each time they run, and code that needs the new state must change the widgets
// first.
estado_vistas estado_da_janela(const frm__22_aquisicao& j)
{
    estado_vistas e;
    janela_vista& v = e.vista;
    v.g_tipo_exame = g_tipo_exame;
    v.g_nome_tipo_exame = g_nome_tipo_exame;
    v.cbo_tracados = j.cbo__tracados->currentText();
    v.itens_cbo_tracados = j.cbo__tracados->count();
    for (int i = 0; i < j.lsv__exames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = j.lsv__exames->topLevelItem(i);
        v.lsv_exames.push_back({uint8_t(vb::Val(it->text(0))), it->checkState(0) == Qt::Checked});
    }
    v.flng_largura_tela = platform::largura_tela();
    v.fboo_fazendo_aquisicao = j.fboo_fazendo_aquisicao();
    // The cast is there to reach the panel from a const window; the combo's text is only read.
    v.cbo_janela_temporal = const_cast<frm__22_aquisicao&>(j).painel().cbo__janela_temporal.Text();

    contexto_marcacao& m = e.marcacao;
    m.g_tipo_exame = g_tipo_exame;
    m.g_lng_id_indice_consulta = g_lng_id_indice_consulta;
    m.cbo_tracados = v.cbo_tracados;
    m.cbo_amplitudes = j.cbo__amplitudes->currentText();
    m.cbo_latencia = j.cbo__latencia->currentText();
    m.key_esquerdo_ver = marcada(j, "tlb__ouvido_visualizar", "key_esquerdo_ver");
    m.key_direito_ver = marcada(j, "tlb__ouvido_visualizar", "key_direito_ver");
    // One key of the channel toolbar stands for the whole toolbar: if it is found, both
    // analysed-ear flags come from its buttons.
    if (j.tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_esquerdo"))) {
        m.key_esquerdo_analise = marcada(j, "tlb__analise_Canal", "key_esquerdo");
        m.key_direito_analise = marcada(j, "tlb__analise_Canal", "key_direito");
    } else {
        // Without the channel toolbar the shown ear is the analysed one.
        m.key_direito_analise = m.key_direito_ver && !m.key_esquerdo_ver;
        // Exactly one ear is analysed on this path. Only the right ear shown gives the right one;
        // both shown, or neither, gives the left one.
        m.key_esquerdo_analise = !m.key_direito_analise;
    }
    m.key_amplitude = marcada(j, "tlb__analise_medida", "key_amplitude");
    m.key_filtro_digital = j.pressionada(QStringLiteral("key_filtro_digital"));
    m.key_p300_raro_frequente = j.pressionada(QStringLiteral("key_p300_raro_frequente"));
    m.key_linha_amplitude = j.pressionada(QStringLiteral("key_linha_amplitude"));
    // Without the tab widget the visible analysis frame stands in for it, and its index is taken
    // as 3; any other situation counts as tab 0.
    if (const auto* abas = j.findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
        m.aba_configuracao = abas->currentIndex();
    else
        m.aba_configuracao = j.fra__configuracao_analise() && j.fra__configuracao_analise()->isVisible() ? 3 : 0;
    m.fboo_fazendo_aquisicao = v.fboo_fazendo_aquisicao;
    m.pico_em_analise = pico_em_analise(j, g_tipo_exame);

    e.key_sinaliza_pico = j.pressionada(QStringLiteral("key_sinaliza_pico"));
    e.ouvidos.key_esquerdo_ver = m.key_esquerdo_ver;
    e.ouvidos.key_direito_ver = m.key_direito_ver;
    e.ouvidos.key_esquerdo = marcada(j, "tlb__ouvido_estimular", "key_esquerdo");
    e.ouvidos.key_direito = marcada(j, "tlb__ouvido_estimular", "key_direito");
    e.fbyt_tracado_atual = j.fbyt_tracado_selecionado;
    e.g_numero_picos = g_numero_picos;
    return e;
}

std::vector<faixa_criterio> faixas_carregadas(bool carregar_todos)
{
    // With false nothing is loaded, and the ranges come from whatever g_limites_analise already
    // holds.
    if (carregar_todos)
        gsub__carrega_limites_analise(g_limites_analise, 0);
    std::vector<faixa_criterio> r;
    // Element 0 of the loaded array is not a range.
    for (size_t i = 1; i < g_limites_analise.size(); ++i) {
        const typ__limites_analise& l = g_limites_analise[i];
        faixa_criterio f;
        f.FaixaEstimulo = l.FaixaEstimulo;
        // Peaks are numbered from 1 in both records, so slot 0 of the four arrays is left at its
        // default. An array of limits with no element beyond 0 gives an empty list.
        for (int p = 1; p <= 8; ++p) {
            f.latencia[size_t(p)] = l.dado(DADO_LATENCIA, p);
            f.tolerancia[size_t(p)] = l.dado(DADO_TOLERANCIA_LATENCIA, p);
            f.inicio_janela[size_t(p)] = l.dado(DADO_JANELA_INICIO, p);
            f.fim_janela[size_t(p)] = l.dado(DADO_JANELA_FIM, p);
        }
        r.push_back(f);
    }
    return r;
}

// The curve of a running acquisition: grid and the shown ear channels,
// drawn as they arrive (the trace has no stored signal yet).
void desenha_durante_aquisicao(frm__22_aquisicao& j, const DesenhoTracado& d)
{
    typ__ondas& o = g_ondas(g_tipo_exame, d.byt_cod_tracado);
    platform::PictureBox& pic = j.pic__sinal->picture();
    // The grid is drawn before the channels so that the curves lie on top of it.
    gsub__configura_picture(pic, 4295, 910, 0);
    parametros_grade_sinal g;
    g.lng_cor_fundo = 0xC0FFFF;
    g.lng_cor_frente = 0x800000;
    g.str_opcao_grade = g_ini.str_aquisicao_utilizar_grade;
    g.boo_marca_horizontal = g.boo_marca_vertical = true;
    g.sng_marca_h_x_de = 95;
    g.sng_marca_h_x_ate = 105;
    g.sng_marca_v_y_de = 4096;
    g.sng_marca_v_y_ate = 4146;
    g.str_titulo_tempo = QStringLiteral("T (ms)");
    g.str_titulo_interno = QStringLiteral("por divisão");
    g.str_titulo_lateral = d.str_fundo_escala;  // the scale the curves are drawn at
    // Screens narrower than 1024 are treated as 800 wide: 1280 stays 1280, but 1000 becomes 800.
    g.lng_largura_tela = platform::largura_tela() >= 1024 ? platform::largura_tela() : 800;
    g.sng_janela_tempo = float(vb::Val(o.Str_Janela_Temporal));
    g.sng_fonte_numeros = 7;
    gsub__desenha_grade_sinal(pic, g);
    bool ok = false;
    // The sample count is stored as text. If it is not a number, or is below 2, there is no line
    // to draw and the picture shows the bare grid.
    const int n = o.str_numero_de_amostras.toInt(&ok);
    if (ok && n > 1)
        for (uint8_t c : {uint8_t(1), uint8_t(2)}) {
            // Channel 1 is the left ear and channel 2 the right; a channel whose view key is not
            // pressed is skipped before any scaling is done.
            if (!marcada(j, "tlb__ouvido_visualizar", c == 1 ? "key_esquerdo_ver" : "key_direito_ver"))
                continue;
            // The samples are rescaled from the scale they were acquired at to the shown scale in
            // a work array that is made anew for each channel, so nothing is carried from the left
            // curve into the right one.
            matriz_amostras trabalho;
            gsub__aplica_relacao_fundo_escala(trabalho, o.sng_sinal, int16_t(n), d.str_fundo_escala,
                                              o.Str_Fundo_Escala_Sinal_Aquisitado[c], c, o);
            float primeiro = 0;
            gsub__plota_sinal(trabalho, int16_t(n), pic, c == 1 ? 0xFF0000 : 0x0000FF, o.Sng_Offset_Sinal[c], 0, 4096,
                              100, 898, c, 0, d.str_inverte_sinal.isEmpty() ? QStringLiteral("NAO") : d.str_inverte_sinal,
                              primeiro);
        }
    // Schedules a repaint of the widget, which is needed because the drawing above went to its
    // picture and not to the screen.
    j.pic__sinal->update();
}

// The items' Clicks when the main window does not take them: "Normal" and
// "Alterada" free the amplitude measure, the delete item removes the chosen
// peak's result of the analysed channel, the save item writes the picture.
void item_menu_padrao(frm__22_aquisicao& j, const QString& item)
{
    QAction* amplitude = j.tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"));
    if (item == QLatin1String("mnu__analise_normal") || item == QLatin1String("mnu__analise_alterado")) {
        if (amplitude)
            amplitude->setEnabled(true);
        return;
    }
    const estado_vistas e = estado_da_janela(j);
    if (item == QLatin1String("mnu__analise_avaliacao_manual_excluir_esquerdo")) {
        // The left channel wins if both analysis keys are down; 0 means that no channel is chosen,
        // and then nothing is deleted.
        const uint8_t canal = e.marcacao.key_esquerdo_analise ? 1 : (e.marcacao.key_direito_analise ? 2 : 0);
        if (canal == 0 || e.vista.cbo_tracados.isEmpty())
            return;
        // Val reads the number at the start of the text, so a label after the trace code does not
        // disturb it.
        const uint8_t tracado = uint8_t(vb::Val(e.vista.cbo_tracados));
        gsub__analise_excluir(g_lng_id_paciente, g_lng_id_indice_consulta, g_tipo_exame, tracado, canal,
                              e.marcacao.pico_em_analise, false, g_ondas, g_nomes_picos);
        // The views may not be installed yet, in which case the result is removed without a
        // redraw. When they exist, the redraw comes after the removal so that the picture is built
        // from the changed results.
        if (vistas_tracados* v = vistas_da_janela(j))
            v->sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(
                j.cbo__amplitudes->currentText(), j.fboo_fazendo_aquisicao());
        return;
    }
    if (item == QLatin1String("mnu__analise_arquivo_salvar_figura_aquisicao")) {
        // The same save as the menu bar's: a .bmp name only (683), 192 dpi.
        gsub__salva_figura_bmp(j.pic__sinal->picture(), QStringLiteral("img_"), g_ini.str_path_banco_dados,
                               QStringLiteral("mnu__analise_arquivo_salvar_figura_aquisicao_Click"));
    }
}

} // namespace

void menu_analise_da_janela(frm__22_aquisicao& j, const QString& item)
{
    // The window's own handler replaces the default one completely; item_menu_padrao does not run
    // after it. The hook is looked up at each call, so it may be set after the views are
    // installed.
    if (j.ganchos().menu_analise) {
        j.ganchos().menu_analise(item);
        return;
    }
    item_menu_padrao(j, item);
}

vistas_tracados* vistas_da_janela(const frm__22_aquisicao& janela)
{
    // Gives nullptr until instala_vistas_tracados has named the object, so callers must test the
    // result.
    return janela.findChild<vistas_tracados*>(NOME_VISTAS);
}

// Must run when the window's widgets already exist, because it connects to them directly. Hooks
// set earlier are kept, since each one is filled only if it is empty. The lambdas hold the window
// by reference and the views object by pointer; both must live as long as the hooks can be called.
void instala_vistas_tracados(frm__22_aquisicao& j)
{
    ganchos_vistas g;
    g.estado = [&j] { return estado_da_janela(j); };
    g.vista.limites = faixas_carregadas;
    g.vista.cbo_amplitudes_habilitado = [&j](bool h) { j.cbo__amplitudes->setEnabled(h); };
    g.vista.plota_picos = [](platform::PictureBox& pic, const matriz_amostras& trabalho, uint8_t tipo, uint8_t tracado,
                             uint8_t canal, float offset, float deslocamento, bool linha_amplitude,
                             const QString& inverter) {
        parametros_marcas marcas;
        marcas.offset = offset;
        marcas.x_deslocamento = deslocamento;
        // Read at drawing time, so a factor set by the latency combo takes effect at the next
        // drawing without installing the callback again.
        marcas.fator_latencia = g_sng_fator_latencia;
        marcas.linhas_amplitude = linha_amplitude;
        marcas.inverter = inverter.isEmpty() ? QStringLiteral("NAO") : inverter;
        marcas.estilo = g_ini.str_aquisicao_tipo_marcacao_analise;
        gsub__plota_picos_analise(pic, trabalho, tipo, tracado, canal, g_ondas, g_numero_picos, g_nomes_picos, marcas,
                                  0x008000, 0x808080, 0x0080FF);
    };
    g.marcacao.grava_pico = [](uint8_t tipo, uint8_t tracado, uint8_t pico, uint8_t canal, uint8_t& codigo, bool,
                               valores_pico& v, int32_t id) {
        // The initialiser is positional: the code and the five values must stay in the order of
        // the fields of valores_resultado, or a latency would be stored as an amplitude.
        const valores_resultado r{codigo, v.latencia, v.amplitude_resultante, v.amplitude_pico, v.latencia_vale,
                                  v.amplitude_vale};
        gsub__analise_grava_pico(tipo, tracado, pico, canal, r, g_ondas, id);
    };
    g.marcacao.grava_interlatencias = [](uint8_t tipo, uint8_t tracado, uint8_t, uint8_t canal, uint8_t&, bool,
                                         valores_pico&, int32_t id) {
        // No peak number or measured value is passed on; the step works from the type, trace and
        // channel in g_ondas, so the peak itself has to be stored there beforehand.
        gsub__analise_grava_interlatencias_interamplitudes(tipo, tracado, canal, g_ondas, id);
    };
    g.marcacao.solta_key_amplitude = [&j] {
        // The key is released before the hook runs, so a handler that looks at the key already
        // finds it up.
        if (QAction* a = j.tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude")))
            a->setChecked(false);
        if (j.ganchos().situacao_amplitude)
            j.ganchos().situacao_amplitude();
    };
    g.item_menu = [&j](const QString& item) { menu_analise_da_janela(j, item); };
    g.tabela_picos = [&j](uint8_t tipo, uint8_t tracado) {
        // The hook is tested at each call and not at installation, so a peak table that is
        // connected later still gets its updates.
        if (j.ganchos().tabela_picos)
            j.ganchos().tabela_picos(tipo, tracado, 0);
    };
    // The window is passed as the owner, so the object needs no delete here. The callbacks are
    // moved into it, and g must not be used after this line.
    auto* v = new vistas_tracados(j.pic__sinal, j.pic__sinal->picture(), j.lbl__coordenada, std::move(g), &j);
    v->setObjectName(NOME_VISTAS);

    GanchosAquisicao& h = j.ganchos();
    // The common redraw for several keys. It reads the scale and the acquisition state when it is
    // called, not when it is created.
    auto redesenho_amplitude = [v, &j] {
        v->sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(j.cbo__amplitudes->currentText(),
                                                                                j.fboo_fazendo_aquisicao());
    };
    if (!h.desenha_tracado)
        h.desenha_tracado = [v, &j](const DesenhoTracado& d) {
            // The plain drawing serves only a running acquisition whose trace has no stored
            // signal. A trace that already has one takes the full view below, even while
            // acquiring.
            if (d.durante_aquisicao && !g_ondas(g_tipo_exame, d.byt_cod_tracado).boo_possui_sinal) {
                desenha_durante_aquisicao(j, d);
                return;
            }
            argumentos_vista a;
            a.byt_cod_tracado = d.byt_cod_tracado;
            a.str_fundo_escala = d.str_fundo_escala;
            a.boo_usar_filtro_digital = d.boo_usar_filtro_digital;
            a.boo_mostrar_raro_frequente = d.boo_mostrar_raro_frequente;
            a.boo_linha_amplitude = d.boo_linha_amplitude;
            a.str_inverte_sinal = d.str_inverte_sinal.isEmpty() ? QStringLiteral("NAO") : d.str_inverte_sinal;
            a.byt_colocar_faixa = d.byt_colocar_faixa;
            a.byt_pico_em_analise = d.byt_pico_em_analise;
            // The request may switch the global flag on but not off, and only for this one
            // drawing. With the flag false and the request true it is true during the call and
            // false again afterwards; leaving it set would affect later drawings.
            const bool manter = g_boo_manter_offset_sinal;
            g_boo_manter_offset_sinal = manter || d.manter_offset_sinal;
            v->sub__coloca_sinal_aquisitado_e_faixa_analise(a);
            g_boo_manter_offset_sinal = manter;
            const typ__ondas& o = g_ondas(g_tipo_exame, d.byt_cod_tracado);
            // The counters are shown only for a stored signal and outside an acquisition, so a
            // redraw does not overwrite the running ones.
            if (o.boo_possui_sinal && !d.durante_aquisicao)
                j.mostra_contadores(o);
        };
    if (!h.key_filtro_digital)
        h.key_filtro_digital = [&j, redesenho_amplitude] {
            // Trace 0 means that none is selected, so there is no record to write. Otherwise the
            // key is stored in the trace before the redraw, so that the drawing can find the new
            // setting there.
            if (j.fbyt_tracado_selecionado != 0)
                g_ondas(g_tipo_exame, j.fbyt_tracado_selecionado).boo_filtro_digital =
                    j.pressionada(QStringLiteral("key_filtro_digital"));
            redesenho_amplitude();
        };
    if (!h.key_p300_raro_frequente)
        h.key_p300_raro_frequente = [&j, redesenho_amplitude] {
            if (j.fbyt_tracado_selecionado != 0)
                g_ondas(g_tipo_exame, j.fbyt_tracado_selecionado).boo_mostrar_raro_frequente =
                    j.pressionada(QStringLiteral("key_p300_raro_frequente"));
            redesenho_amplitude();
        };
    if (!h.key_linha_amplitude)
        h.key_linha_amplitude = redesenho_amplitude;
    if (!h.key_inverte_sinal)
        h.key_inverte_sinal = [&j, redesenho_amplitude] {
            // The inversion belongs to the exam type and not to one trace, so the other traces of
            // the same type are drawn with it too.
            g_ini.exame[g_tipo_exame].str_inverter_sinal =
                j.pressionada(QStringLiteral("key_inverte_sinal")) ? QStringLiteral("SIM") : QStringLiteral("NAO");
            redesenho_amplitude();
        };
    if (!h.key_sinaliza_pico)
        h.key_sinaliza_pico = [v] { v->sub__key_sinaliza_pico(); };
    if (!h.cbo__amplitudes_Click)
        h.cbo__amplitudes_Click = [&j, redesenho_amplitude] {
            // The views can disable this combo through cbo_amplitudes_habilitado. A change that
            // arrives while it is disabled neither draws nor replaces the trace's stored scale.
            if (!j.cbo__amplitudes->isEnabled())
                return;
            redesenho_amplitude();
            // The chosen scale becomes the selected trace's own, with the
            // rest of the view state (the list's marks among it).
            j.sub__estado_aquisicao_atualizar_type_ondas();
        };
    if (!h.cbo__latencia_Click)
        h.cbo__latencia_Click = [v, &j] {
            if (j.fbyt_tracado_selecionado == 0)
                return;
            // The factor is the panel's time window divided by the range chosen to be shown: a
            // window of 10 shown at 5 gives 2, so times are spread over twice the width.
            const double painel = vb::Val(j.painel().cbo__janela_temporal.Text());
            QString faixa = j.cbo__latencia->currentText();
            // Val takes only the point as decimal separator; without the replacement "2,5" would
            // be read as 2.
            faixa.replace(u',', u'.');
            const double mostrada = vb::Val(faixa);
            // An empty or zero value on either side keeps the previous factor, which also avoids a
            // division by zero.
            if (painel > 0 && mostrada > 0)
                g_sng_fator_latencia = float(painel / mostrada);
            const typ__ondas& o = g_ondas(g_tipo_exame, j.fbyt_tracado_selecionado);
            const estado_vistas e = estado_da_janela(j);
            argumentos_vista a;
            a.byt_cod_tracado = j.fbyt_tracado_selecionado;
            // The trace's own stored scale is preferred, taken from channel 1; the combo's text
            // serves only when the trace has none yet.
            a.str_fundo_escala = o.Str_Fundo_Escala_Visualizacao_Aquisicao[1].isEmpty()
                                     ? j.cbo__amplitudes->currentText()
                                     : o.Str_Fundo_Escala_Visualizacao_Aquisicao[1];
            a.boo_usar_filtro_digital = e.marcacao.key_filtro_digital;
            a.boo_mostrar_raro_frequente = e.marcacao.key_p300_raro_frequente;
            a.boo_linha_amplitude = e.marcacao.key_linha_amplitude;
            a.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
            v->sub__coloca_sinal_aquisitado_e_faixa_analise(a);
            // Runs after the redraw because the marking lines have to follow the new latency
            // factor and the new picture.
            v->sub__key_sinaliza_pico();
        };
    if (!h.posiciona_linhas)
        h.posiciona_linhas = [v, &j](uint8_t tracado) {
            const estado_vistas e = estado_da_janela(j);
            // With the peak-marking key down, the marking routine places the lines itself, and the
            // plain positioning below must not follow it.
            if (e.key_sinaliza_pico) {
                v->sub__key_sinaliza_pico();
                return;
            }
            // The right channel is used only when the right ear alone is stimulated; both ears, or
            // neither, give channel 1.
            const uint8_t canal = e.ouvidos.key_direito && !e.ouvidos.key_esquerdo ? 2 : 1;
            v->sub__sinalizacao_linhas_habilitar(g_tipo_exame, tracado, canal, g_numero_picos, false);
        };
    // The views object is the context of this and the following connections, so Qt drops them when
    // it is destroyed and the captured pointer is not used after that.
    QObject::connect(j.cmd__exportar, &QPushButton::clicked, v, [v] { v->cmd__exportar_Click(); });

    // The rare/frequent key shows image 23 pressed and 24 released (23 as
    // the window opens), whoever changed its state.
    if (QAction* rf = j.tecla(QStringLiteral("key_p300_raro_frequente"))) {
        // The image number is kept as a property beside the icon, so other code can read which
        // image is shown.
        auto acerta = [rf, &j](bool pressionada) {
            rf->setProperty("imagem", pressionada ? 23 : 24);
            rf->setIcon(j.style()->standardIcon(pressionada ? QStyle::SP_MediaSeekForward
                                                            : QStyle::SP_MediaSeekBackward));
        };
        // The opening image is set without looking at the key. After that, toggled also fires when
        // code changes the state, which a click signal would not do.
        acerta(true);
        QObject::connect(rf, &QAction::toggled, v, acerta);
    }

    // Enlarging or restoring the signal area draws the chosen trace again
    // at the new size, with the lines as tall as the picture, once the
    // layout has settled; a trace without signal is only resized.
    QObject::connect(j.cmd__amplia_area_sinal, &QPushButton::clicked, v, [&j, redesenho_amplitude] {
        // A delay of 0 puts the work off until the event loop runs again. Qt cancels it if the
        // combo, its context object, is destroyed before then.
        QTimer::singleShot(0, j.cbo__amplitudes, [&j, redesenho_amplitude] {
            if (j.cbo__amplitudes->isEnabled() && j.cbo__amplitudes->count() > 0
                && !j.cbo__amplitudes->currentText().isEmpty()) {
                redesenho_amplitude();
                j.sub__estado_aquisicao_atualizar_type_ondas();
            }
        });
    });

    // The trace view of the selected trace (one with a signal) at a scale.
    auto redesenha_selecionado = [v, &j](const QString& escala) {
        // Does nothing without a chosen trace, during an acquisition or for a trace with no
        // signal. The test for a dimensioned g_ondas comes before the indexing in the same
        // condition and must stay first.
        const estado_vistas e = estado_da_janela(j);
        if (e.vista.cbo_tracados.isEmpty() || e.vista.itens_cbo_tracados == 0 || e.vista.fboo_fazendo_aquisicao)
            return;
        const uint8_t tracado = uint8_t(vb::Val(e.vista.cbo_tracados));
        if (!g_ondas.dimensionada() || !g_ondas(g_tipo_exame, tracado).boo_possui_sinal)
            return;
        argumentos_vista a;
        a.byt_cod_tracado = tracado;
        a.str_fundo_escala = escala;
        a.boo_usar_filtro_digital = e.marcacao.key_filtro_digital;
        a.boo_mostrar_raro_frequente = e.marcacao.key_p300_raro_frequente;
        a.boo_linha_amplitude = e.marcacao.key_linha_amplitude;
        // The inversion comes from the exam type's setting, while the filter, rare/frequent and
        // amplitude-line choices come from the keys as they stand now.
        a.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
        v->sub__coloca_sinal_aquisitado_e_faixa_analise(a);
    };
    // The check-all box over the list's top-left corner: it ticks or clears
    // every row; the rows' records and the picture follow once, after all rows.
    auto* chk = new QCheckBox(j.lsv__exames->header());
    chk->setObjectName(QStringLiteral("chk__lsv_exames"));
    chk->setFixedSize(15, 15);
    chk->move(3, 3);
    // Two lambdas need the same flag after this function has returned, so it is shared through a
    // pointer; a captured copy in each would never show the other's change.
    auto marcando_todas = std::make_shared<bool>(false);
    QObject::connect(chk, &QCheckBox::clicked, v, [&j, chk, marcando_todas, redesenha_selecionado] {
        // The row handler disables the box while it clears it, and this test keeps that change
        // from ticking or clearing the whole list.
        if (!chk->isEnabled())
            return;
        const Qt::CheckState marca = chk->isChecked() ? Qt::Checked : Qt::Unchecked;
        *marcando_todas = true;
        // Each setCheckState fires itemChanged at once. The flag makes the row handler return, so
        // a list of ten rows is recorded and drawn once and not ten times.
        for (int i = 0; i < j.lsv__exames->topLevelItemCount(); ++i)
            j.lsv__exames->topLevelItem(i)->setCheckState(0, marca);
        *marcando_todas = false;
        // The marks are recorded before the redraw and even when no trace is chosen; only the
        // drawing depends on the combo.
        j.sub__estado_aquisicao_atualizar_type_ondas();
        if (!j.cbo__tracados->currentText().isEmpty())
            redesenha_selecionado(j.cbo__amplitudes->currentText());
    });
    // The operator ticked or unticked one row. Only while the selected trace
    // holds a signal is the mark recorded and drawn; otherwise it stays on
    // the screen alone until the next redraw. Unticking a row clears the
    // check-all box without running its click.
    QObject::connect(j.lsv__exames, &QTreeWidget::itemChanged, v,
                     [&j, chk, marcando_todas, redesenha_selecionado](QTreeWidgetItem* it, int coluna) {
        // Changes to other columns, the filling of the list and the check-all loop also raise this
        // signal, and none of them is a tick by the operator.
        if (!it || coluna != 0 || j.carregando_lista() || *marcando_todas)
            return;
        const QString selecionado = j.cbo__tracados->currentText();
        // Type 9, EEG, is left out along with 0, and the bounds are settled before g_ondas is
        // indexed below.
        if (selecionado.isEmpty() || !g_ondas.dimensionada() || g_tipo_exame < 1 || g_tipo_exame > 8)
            return;
        const uint8_t tracado = uint8_t(vb::Val(selecionado));
        if (tracado == 0 || !g_ondas(g_tipo_exame, tracado).boo_possui_sinal)
            return;
        if (it->checkState(0) == Qt::Unchecked) {
            // The order matters: the box is disabled first, cleared next and enabled last, so that
            // it is usable again for the operator's next click.
            chk->setEnabled(false);
            chk->setChecked(false);
            chk->setEnabled(true);
        }
        j.sub__estado_aquisicao_atualizar_type_ondas();
        redesenha_selecionado(j.cbo__amplitudes->currentText());
    });
    // The shown ears: at least one stays shown, the analysed channel
    // follows a single shown ear, the trace keeps its choice.
    for (const bool esquerdo : {true, false}) {
        // Both ears get the same handler, which differs only in the flag telling which key was
        // pressed; a window without one of the keys is simply not connected for it.
        QAction* a = j.tecla(QStringLiteral("tlb__ouvido_visualizar"),
                             esquerdo ? QStringLiteral("key_esquerdo_ver") : QStringLiteral("key_direito_ver"));
        if (!a)
            continue;
        // triggered comes from the operator's click and not from setChecked, so the corrections
        // made to the keys inside the handler do not start it again.
        QObject::connect(a, &QAction::triggered, v, [&j, esquerdo, redesenha_selecionado] {
            QAction* ve = j.tecla(QStringLiteral("tlb__ouvido_visualizar"), QStringLiteral("key_esquerdo_ver"));
            QAction* vd = j.tecla(QStringLiteral("tlb__ouvido_visualizar"), QStringLiteral("key_direito_ver"));
            QAction* ae = j.tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_esquerdo"));
            QAction* ad = j.tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"));
            const estado_vistas e = estado_da_janela(j);
            teclas_ver t;
            // Qt has already flipped the clicked key at this point, so t starts with the new view
            // state and the old analysis channel.
            t.key_esquerdo_ver = ve->isChecked();
            t.key_direito_ver = vd->isChecked();
            t.key_esquerdo = e.marcacao.key_esquerdo_analise;
            t.key_direito = e.marcacao.key_direito_analise;
            // The rule for the last shown ear lives in this call. Its decision is read back from t
            // and put on the keys, and the text it returns is what the trace stores.
            const QString ouvido = tlb__ouvido_visualizar_ButtonClick(t, g_tipo_exame, esquerdo);
            ve->setChecked(t.key_esquerdo_ver);
            vd->setChecked(t.key_direito_ver);
            // Without the channel toolbar there is nothing to set; estado_da_janela then derives
            // the analysed ear from the view keys just written.
            if (ae && ad) {
                ae->setChecked(t.key_esquerdo);
                ad->setChecked(t.key_direito);
            }
            // The configuration and execution panels must agree on the shown ears, so both are
            // written together.
            j.painel_execucao().key_esquerdo_ver = j.painel().key_esquerdo_ver = t.key_esquerdo_ver;
            j.painel_execucao().key_direito_ver = j.painel().key_direito_ver = t.key_direito_ver;
            // With no trace chosen the keys and panels keep the new choice, but there is no record
            // to hold it and nothing to draw.
            if (e.vista.cbo_tracados.isEmpty() || e.vista.itens_cbo_tracados == 0 || !g_ondas.dimensionada())
                return;
            typ__ondas& o = g_ondas(g_tipo_exame, uint8_t(vb::Val(e.vista.cbo_tracados)));
            // Stored before the redraw so that the drawing can find the new choice of ears in the
            // trace's record.
            o.Str_Ouvido_visualizado = ouvido;
            // Drawn with the trace's own scale, not the one the combo shows.
            redesenha_selecionado(o.Str_Fundo_Escala_Visualizacao_Aquisicao[1].isEmpty()
                                      ? j.cbo__amplitudes->currentText()
                                      : o.Str_Fundo_Escala_Visualizacao_Aquisicao[1]);
        });
    }
}
