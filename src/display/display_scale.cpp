/*
 * Rescales a channel between display scales and then fits the record's vertical offset to the new
 * samples. The order matters, because the offset is worked out from the first point after
 * rescaling. The overload taking exam type and trace code looks up the record and hands it to the
 * main one, which changes it in place.
 */
#include "display/display_scale.h"

#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/startup_globals.h"

#include <QStringList>

namespace {
constexpr const char* MODULO_ESCALA = "bas__22_analise";
}

void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                       QString escolhido, QString armazenado, uint8_t canal, typ__ondas& r)
{
    try {
        const float fc = fator_fundo_escala_visualizacao(escolhido);
        const float fs = fator_fundo_escala_visualizacao(armazenado);
        if (fs > 0 && fc > 0) {
            // Going from a factor of 1 to 2 halves the distance from 2047: a sample of 2247
            // becomes 200 / 2 + 2047 = 2147.
            const float relacao = display::div_sng(fc, fs);
            for (int i = 1; i <= n; ++i)
                destino(canal, i) = display::sng(double(display::div_sng(origem(canal, i) - 2047.0f, relacao)) + 2047.0);
        } else {
            for (int i = 1; i <= n; ++i)
                destino(canal, i) = origem(canal, i);
        }
        if (g_boo_modo_ajuste)
            return;
        const float d1 = destino(canal, 1);
        if (canal >= NUM_CANAIS_ONDA)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        float& off = r.Sng_Offset_Sinal[canal];
        float& nivel = r.sng_posicao_inicio_sinal[canal];
        // With the flag set the offset rules and the stored height follows it. Otherwise the
        // height rules: for a height of 2300 and a first point of 2147 the offset becomes 153.
        if (g_boo_manter_offset_sinal) {
            nivel = display::sng(double(off) + d1);
        } else if (display::sng(double(off) + d1) != nivel) {
            off = display::sng(double(nivel) - d1);
        }
        // Both cases pass through this limit. It moves only the offset; the stored height keeps
        // its value.
        const float w = display::sng(double(off) + d1);
        if (w < 187.0f)
            off = display::sng(187.0 - d1);
        else if (w > 4096.0f)
            off = display::sng(4096.0 - d1);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__aplica_relacao_fundo_escala"),
                                    QLatin1String(MODULO_ESCALA), e, true);
    }
}

void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                       QString escolhido, QString armazenado, uint8_t canal, uint8_t tipo,
                                       uint8_t tracado)
{
    try {
        typ__ondas& r = g_ondas(tipo, tracado);
        // The inner call reports its own errors, so the handler here serves the lookup.
        gsub__aplica_relacao_fundo_escala(destino, origem, n, std::move(escolhido), std::move(armazenado), canal, r);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__aplica_relacao_fundo_escala"),
                                    QLatin1String(MODULO_ESCALA), e, true);
    }
}
