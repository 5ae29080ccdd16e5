/*
 * Turns mouse presses and releases on the trace picture into a moved curve, a marked peak or a
 * measured peak-to-trough amplitude. A left press arms the action and the release decides which
 * one applies from the context values and the under-cursor fields. Mark and measure both end in
 * grava, which looks up the signal row and passes each peak slot to the store hooks. Peak latency
 * and marking code stay in the object between events, so a measure builds on what an earlier mark
 * or the trace menu left there.
 */
#include "display/manual_marking.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "display/curve_positions.h"
#include "display/delay_shift.h"
#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {

const QString JANELA = QStringLiteral("frm__22_aquisicao");

double numero_janela(const QString& janela) { return vb::Val(janela); }

} // namespace

float latencia_na_posicao_X(float x, const QString& janela, float fator)
{
    const double w = numero_janela(janela);
    const double v = (double(x) - 100.0) * (w / 798.0) / double(fator);
    // Dividing by a zero factor does not throw in floating point; it gives infinity, or NaN at X
    // 100. The test turns both into error 11 before they can pass as a latency.
    if (std::isinf(v) || std::isnan(v))
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
    return float(vb::RoundHalfEven(v, 2));
}

uint8_t canal_em_analise(bool esquerdo, bool direito) { return esquerdo ? 1 : (direito ? 2 : 0); }

uint8_t ouvido_visualizado_codigo(bool esquerdo_ver, bool direito_ver)
{
    if (esquerdo_ver && direito_ver)
        return 3;
    return esquerdo_ver ? 1 : (direito_ver ? 2 : 0);
}

uint8_t canal_gravado(uint8_t tipo, uint8_t canal, const QString& em_analise)
{
    // Other exam types ignore the curve setting. For these two, channel 1 becomes 5 with "2" and 3
    // with "3"; a different text leaves it at 1.
    if (tipo != EXAME_P300 && tipo != EXAME_MMN)
        return canal;
    if (em_analise == QLatin1String("2"))
        return uint8_t(canal + 4);
    if (em_analise == QLatin1String("3"))
        return uint8_t(canal + 2);
    return canal;
}

// Peak and trough are tested separately and strictly: with a window of 10, latency 10.2 and trough
// 9.8, the peak pair becomes 0 and the trough pair stays, while a latency of exactly 10 is kept.
// amplitude_resultante passes through unchanged.
valores_pico valores_para_gravar(const valores_pico& v, float janela, uint8_t tipo, uint8_t pico)
{
    valores_pico r = v;
    if (janela < v.latencia) {
        r.latencia = 0;
        r.amplitude_pico = 0;
    }
    if (janela < v.latencia_vale) {
        r.latencia_vale = 0;
        r.amplitude_vale = 0;
    }
    if (tipo == EXAME_ECOCHG && pico == 1)
        r.amplitude_pico = 0;
    return r;
}

std::vector<uint8_t> picos_a_gravar(uint8_t tipo, uint8_t pico)
{
    if (tipo == EXAME_BERA && pico == 8)
        return {5, 4};
    return {pico};
}

// No row and several rows both give an empty result, so an ambiguous channel never yields an
// arbitrary id. A failed open looks the same to the caller.
std::optional<int32_t> gfun__id_sinal_aquisitado(int32_t consulta, uint8_t tracado, uint8_t tipo, uint8_t canal)
{
    const QString slot = QStringLiteral("qry_tabela_aux3");
    const QString sql = QStringLiteral(
        "SELECT Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados, Consulta_Sinais_aquisitados.Id_Canal "
        "FROM (Consulta INNER JOIN Consulta_Lista_de_exames "
        "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta) "
        "INNER JOIN Consulta_Sinais_aquisitados "
        "ON Consulta_Lista_de_exames.Id_indice_lista_exames = Consulta_Sinais_aquisitados.Id_indice_lista_exames "
        "WHERE Consulta.Id_indice_consulta = ? And Consulta_Lista_de_exames.Id_Exame = ? "
        "And Consulta_Lista_de_exames.Id_tipo_Exame = ? And Consulta_Sinais_aquisitados.Id_Canal = ?");
    if (gfun__Abre_Tabela(slot, sql, {consulta, int(tracado), int(tipo), int(canal)}) != 0)
        return std::nullopt;  // the failure was already reported
    database::Recordset& rs = database::recordset(slot);
    std::optional<int32_t> id;
    if (rs.record_count() == 1) {
        rs.move_first();
        id = rs.value(QStringLiteral("Id_Sinais_Aquisitados")).toInt();
    }
    gsub__fecha_tabela(slot);
    return id;
}

// Fills in the two lookups that are later called without a test. The other hooks may stay empty,
// because each of their calls checks first.
marcacao_manual::marcacao_manual(ganchos_marcacao ganchos) : g_(std::move(ganchos))
{
    if (!g_.procura_sinal)
        g_.procura_sinal = [](const contexto_marcacao& ctx, uint8_t canal) {
            return gfun__id_sinal_aquisitado(ctx.g_lng_id_indice_consulta,
                                             vb::CByte(vb::CDbl(ctx.cbo_tracados)), ctx.g_tipo_exame, canal);
        };
    if (!g_.y_na_latencia)
        g_.y_na_latencia = [](const contexto_marcacao& ctx, float latencia, uint8_t canal) {
            return gfun__y_na_latencia(ctx.cbo_amplitudes, latencia, canal, ctx.g_tipo_exame, ctx.cbo_tracados,
                                       ctx.key_filtro_digital);
        };
}

typ__ondas& marcacao_manual::tracado_atual(const contexto_marcacao& ctx)
{
    return g_ondas(ctx.g_tipo_exame, vb::CByte(vb::CDbl(ctx.cbo_tracados)));
}

void marcacao_manual::sub__picture_MouseDown(int16_t botao, float x, float y, const contexto_marcacao& ctx)
{
    try {
        // No position is kept from the press; a move is worked out from the Y of the release.
        // Nothing in this class sets fboo_sinal_sob_cursor to true, so its owner must.
        if (botao == 1) {
            fboo_botao_esquerdo_pressionado = true;
            if (g_.cursor_sinal)
                g_.cursor_sinal(fboo_sinal_sob_cursor);
            return;
        }
        const typ__ondas& r = tracado_atual(ctx);
        if (!r.boo_possui_sinal || ctx.fboo_fazendo_aquisicao)
            return;
        // The trace menu notes the latency as the mark reads it, zoom
        // included, so a measure after its "Alterada" works on the same time.
        fsng_latencia_pico = latencia_na_posicao_X(x, r.Str_Janela_Temporal, g_sng_fator_latencia);
        fsng_amplitude_pico = fun__retorna_amplitude_na_posicao_Y(ctx.cbo_amplitudes, y);
        menu_marcacao menu;
        menu.excluir_visivel = true;
        menu.salvar_figura_aquisicao_visivel = true;
        menu.salvar_figura_tabela_visivel = false;
        menu.cancela_visivel = false;
        menu.normal_visivel = false;
        menu.alterado_visivel = ctx.g_tipo_exame != EXAME_ECOCHG;
        if (ctx.key_esquerdo_analise)
            excluir_caption = platform::LoadResString(2405);
        else if (ctx.key_direito_analise)
            excluir_caption = platform::LoadResString(2406);
        menu.excluir_caption = excluir_caption;
        menu.normal_caption = ctx.g_tipo_exame == EXAME_ECOCHG ? QStringLiteral("Marcar") : QStringLiteral("Normal");
        if (g_.mostra_menu)
            if (const std::optional<uint8_t> codigo = g_.mostra_menu(menu))
                g_codigo_marcacao_manual = *codigo;
        fboo_faixa_analise_exibida = false;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__picture_MouseDown"), JANELA, e);
    }
}

// Tests run in a fixed order: curve move, picture area and tab, shown ear, then mark or measure by
// key_amplitude. Once the processing flag is up, each way out must lower it, whether directly,
// through grava or in the catch; left up, it would make later releases return at once.
void marcacao_manual::sub__picture_MouseUp(float x, float y, const contexto_marcacao& ctx)
{
    if (fboo_processando_mouse_up)
        return;
    try {
        // Comes before the area test, so a curve can also be dropped outside the marking area.
        // Channel 0 stands for no curve under the pointer.
        if (!ctx.cbo_amplitudes.isEmpty() && fbyt_canal_sob_cursor != 0 && fboo_sinal_sob_cursor &&
            fboo_botao_esquerdo_pressionado) {
            g_boo_manter_offset_sinal = true;
            fboo_botao_esquerdo_pressionado = false;
            typ__ondas& r = g_ondas(ctx.g_tipo_exame, fbyt_tracado_sob_cursor);
            const uint8_t c = fbyt_canal_sob_cursor;
            if (c >= NUM_CANAIS_ONDA)
                throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
            // The offset is the distance from the label position to the release point: Y 1500 with
            // the label at 1200 stores 300.
            r.Sng_Offset_Sinal[c] = display::sng(double(y) - r.sng_posicao_rotulo[c]);
            if (g_.redesenha_tracado)
                g_.redesenha_tracado(fbyt_tracado_sob_cursor, ctx);
            g_boo_manter_offset_sinal = false;
            fboo_botao_esquerdo_pressionado = false;
            fboo_sinal_sob_cursor = false;
            return;
        }
        // The area is the same 798 units that the latency formula uses, borders included. Outside
        // it the armed press is dropped, so it cannot act on a later release.
        if (!(x >= 100 && x <= 898 && y >= 0 && y <= 4096) || ctx.aba_configuracao != 3) {
            fboo_botao_esquerdo_pressionado = false;
            fboo_sinal_sob_cursor = false;
            return;
        }
        fboo_processando_mouse_up = true;
        const uint8_t c = canal_em_analise(ctx.key_esquerdo_analise, ctx.key_direito_analise);
        const uint8_t v = ouvido_visualizado_codigo(ctx.key_esquerdo_ver, ctx.key_direito_ver);
        // A mark needs its ear on screen: analysing left (1) while just right is shown (2) does
        // nothing, and both shown (3) accepts either.
        if (v != 3 && v != c) {
            fboo_processando_mouse_up = false;
            return;
        }
        const typ__ondas& r = tracado_atual(ctx);

        if (!ctx.key_amplitude) {
            menu_marcacao menu;
            menu.cancela_visivel = menu.normal_visivel = menu.alterado_visivel = true;
            menu.salvar_figura_aquisicao_visivel = menu.salvar_figura_tabela_visivel = menu.excluir_visivel = false;
            menu.excluir_caption = excluir_caption;
            if (ctx.g_tipo_exame == EXAME_ECOCHG) {
                menu.alterado_visivel = false;
                menu.normal_caption = QStringLiteral("Marcar");
            } else {
                menu.normal_caption = platform::LoadResString(1867);
            }
            g_codigo_marcacao_manual = 0;
            const std::optional<uint8_t> escolha = g_.mostra_menu ? g_.mostra_menu(menu) : std::nullopt;
            if (!escolha) {
                // Dismissing the menu is no choice: the slot keeps its mark.
                fboo_processando_mouse_up = false;
                fboo_botao_esquerdo_pressionado = false;
                fboo_sinal_sob_cursor = false;
                return;
            }
            g_codigo_marcacao_manual = *escolha;
            if (g_codigo_marcacao_manual != 0) {
                fsng_latencia_pico = latencia_na_posicao_X(x, r.Str_Janela_Temporal, g_sng_fator_latencia);
                fsng_amplitude_pico = fun__retorna_amplitude_na_posicao_Y(ctx.cbo_amplitudes, y);
            } else {
                fsng_latencia_pico = fsng_amplitude_pico = 0;
            }
            // A new mark clears the trough and the measured amplitude, which belonged to the
            // previous peak.
            fsng_latencia_vale = fsng_amplitude_vale = fsng_amplitude_resultante = 0;
        } else {
            // Val takes just the point as decimal mark, so "7,5ms" would read as 7. After the swap
            // it reads 7.5, and X 499 gives 399 × 7.5 / 798 = 3.75 ms.
            QString faixa = ctx.cbo_latencia;
            faixa.replace(u',', u'.');
            const double faixa_ms = vb::Val(faixa);
            // Stored without the insert-earphone delay, like every peak and
            // automatic valley latency: the curve on screen is already shifted.
            fsng_latencia_vale = float(vb::RoundHalfEven((double(x) - 100.0) * (faixa_ms / 798.0), 2));
            fsng_amplitude_vale =
                float(vb::RoundHalfEven(fun__retorna_amplitude_na_posicao_Y(ctx.cbo_amplitudes, y), 2));
            if (g_.solta_key_amplitude)
                g_.solta_key_amplitude();
            // The peak height is read from the curve at the remembered latency, not from the Y
            // clicked when marking, so fsng_amplitude_pico is replaced below.
            const std::optional<float> y_pico = g_.y_na_latencia(ctx, fsng_latencia_pico, c);
            if (!y_pico) {
                // Without the peak's height there is no amplitude to store:
                // never one read at Y 0.
                fboo_processando_mouse_up = false;
                fboo_botao_esquerdo_pressionado = false;
                fboo_sinal_sob_cursor = false;
                platform::MsgBox(platform::LoadResString(9103), platform::vbExclamation);
                return;
            }
            fsng_amplitude_pico =
                float(vb::RoundHalfEven(fun__retorna_amplitude_na_posicao_Y(ctx.cbo_amplitudes, *y_pico), 2));
            // Signed difference: peak 0.30 and trough −0.20 give 0.50, while a trough above the
            // peak gives a negative value.
            fsng_amplitude_resultante = display::sng(double(fsng_amplitude_pico) - fsng_amplitude_vale);
        }
        grava(x, y, c, ctx, g_codigo_marcacao_manual);
    } catch (const std::exception& e) {
        // A failed mouse-up must not leave later ones ignored.
        fboo_processando_mouse_up = false;
        g_boo_manter_offset_sinal = false;
        if (g_.ampulheta)
            g_.ampulheta(false);
        platform::gsub__erro_padrao(QStringLiteral("sub__picture_MouseUp"), JANELA, e);
    }
}

// The row lookup comes before the first store call, so a missing row leaves nothing half stored.
// Exceptions are not caught here: the catch in sub__picture_MouseUp lowers the processing flag and
// the hourglass for them.
void marcacao_manual::grava(float, float, uint8_t c, const contexto_marcacao& ctx, uint8_t codigo)
{
    const uint8_t tipo = ctx.g_tipo_exame;
    const uint8_t canal = canal_gravado(tipo, c, g_ini.exame[tipo].str_tracado_em_analise);
    if (g_.ampulheta)
        g_.ampulheta(true);
    const std::optional<int32_t> id = g_.procura_sinal(ctx, canal);
    if (!id) {
        fboo_processando_mouse_up = false;
        if (g_.ampulheta)
            g_.ampulheta(false);
        platform::MsgBox(platform::LoadResString(9104), platform::vbExclamation);
        return;
    }
    const typ__ondas& r = tracado_atual(ctx);
    const uint8_t tracado = vb::CByte(vb::CDbl(ctx.cbo_tracados));
    const float janela = float(numero_janela(r.Str_Janela_Temporal));
    // The order must follow the fields of valores_pico, with amplitude_resultante second; swapped
    // floats would still compile.
    const valores_pico base{fsng_latencia_pico, fsng_amplitude_resultante, fsng_amplitude_pico, fsng_latencia_vale,
                            fsng_amplitude_vale};
    for (uint8_t pico : picos_a_gravar(tipo, ctx.pico_em_analise)) {
        // Values and code are copied afresh for each slot because the hooks take them by reference
        // and may change them. For BERA button 8, slot 4 must start from the same values as slot
        // 5.
        valores_pico v = valores_para_gravar(base, janela, tipo, pico);
        uint8_t k = codigo;
        if (g_.grava_pico)
            g_.grava_pico(tipo, tracado, pico, canal, k, ctx.key_filtro_digital, v, *id);
        if (g_.grava_interlatencias)
            g_.grava_interlatencias(tipo, tracado, pico, canal, k, ctx.key_filtro_digital, v, *id);
    }
    if (g_.redesenha_amplitude)
        g_.redesenha_amplitude(ctx);
    fboo_processando_mouse_up = false;
    if (g_.ampulheta)
        g_.ampulheta(false);
    fboo_botao_esquerdo_pressionado = false;
    fboo_sinal_sob_cursor = false;
}
