/*
 * Builds control records without a window: one combo, the eight amplifier combos, or a whole
 * stimulus panel. The larger builders go through combo() for each list, and what painel_padrao
 * doesn't set keeps the field defaults of PainelAquisicao. The texts matter beyond display, since
 * the sample-table code compares captions, polarities and envelopes with the string table.
 */
#include "device/panel_state.h"

#include "platform/string_table.h"

namespace device {

EstadoCombo combo(const QString& texto, int indice, int itens)
{
    return EstadoCombo{texto, indice, itens};
}

// All eight parameters are strings, so a swapped pair compiles silently. The selected index is 0
// whatever the text.
PainelAmplificadores amplificadores(const QString& ganho_e, const QString& pa_e, const QString& pb_e,
                                    const QString& notch_e, const QString& ganho_d, const QString& pa_d,
                                    const QString& pb_d, const QString& notch_d)
{
    return PainelAmplificadores{combo(ganho_e, 0, 7), combo(pa_e, 0, 8), combo(pb_e, 0, 9), combo(notch_e, 0, 2),
                                combo(ganho_d, 0, 7), combo(pa_d, 0, 8), combo(pb_d, 0, 9), combo(notch_d, 0, 2)};
}

PainelAquisicao painel_padrao(int aba)
{
    PainelAquisicao p;
    p.sst__tipos_estimulo = aba;
    // The sample-table code accepts a page only when index and caption agree: string 8216 with the
    // trapezoid page, 417 with the tone page.
    p.sst__tipos_estimulo_caption = platform::LoadResString(aba == ABA_CLICK ? 416 : aba == ABA_TRAPEZIO ? 8216 : 417);
    const EstadoCombo rarefacao = combo(platform::LoadResString(8108), 0, 3);
    p.cbo__polaridade_click = rarefacao;
    p.cbo__polaridade_trapezio = rarefacao;
    p.cbo__polaridade_tom = rarefacao;
    p.cbo__tom_raro_freq_polaridade = rarefacao;
    p.cbo__frequencia_tom = combo(QStringLiteral("Tom 1000 Hz"), 2, 8);
    p.cbo__frequencia_tom_frequente = combo(QStringLiteral("Tom 1000 Hz"), 2, 8);
    p.cbo__frequencia_tom_raro = combo(QStringLiteral("Tom 2000 Hz"), 3, 8);
    p.cbo__tom_envoltoria = combo(QStringLiteral("Retangular"), 4, 7);
    p.cbo__tom_freq_envoltoria = combo(QStringLiteral("Retangular"), 4, 7);
    p.cbo__tom_raro_envoltoria = combo(QStringLiteral("Retangular"), 4, 7);
    p.cbo__paradigma = combo(QStringLiteral("80/20"), 2, 5);
    p.cbo__janela_temporal = combo(QStringLiteral("10ms"), 0, 1);
    p.cbo__tipo_de_fone = combo(QStringLiteral("TDH-39"), 0, 3);
    return p;
}

} // namespace device
