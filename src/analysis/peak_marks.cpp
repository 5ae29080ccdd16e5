/*
 * Turns stored peak latencies into drawing positions for one channel. Each latency becomes a
 * sample index, the index gives the horizontal position and the sample there gives the height;
 * result code and style then choose shape, colour and label. Marks are appended to the caller's
 * list, which is not emptied first.
 */
#include "analysis/peak_marks.h"

#include "analysis/analysis_common.h"
#include "analysis/peak_search.h"
#include "config/typ_ini.h"
#include "platform/vb_numbers.h"

#include <algorithm>

bool gfun__marcas_picos_analise(const matriz_amostras& s, uint8_t tipo, uint8_t tracado, uint8_t canal,
                                const typ__ondas_matriz& ondas, uint8_t numero_picos, const nomes_picos& nomes,
                                const parametros_marcas& p, std::vector<marca_pico>& marcas)
{
    try {
        const typ__ondas& o = ondas(tipo, tracado);
        const typ__resultados_analise& r = o.resultados_analise;
        const int16_t n = vb::CInt(vb::CDbl(o.str_numero_de_amostras));
        const int16_t W = gfun__janela_ms(o.Str_Janela_Temporal);
        if (W == 0)
            throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
        const float D = o.str_tipo_de_fone == QLatin1String("TDH-39") ? 0.0f : g_ini.sng_gerais_tipo_de_fone_eartone_atraso;

        // Peaks IV and V at one latency are one wave, marked once as "IV-V".
        const bool iv_v = tipo == EXAME_BERA && r.Latencia(canal, 4) == r.Latencia(canal, 5) && r.Latencia(canal, 4) > 0;
        float offset = p.offset;
        // Together with altura this mirrors the curve about its first sample, which keeps its
        // height. With offset 0, s(1) = 2048 and s(i) = 2148, the offset stays 0 and the point
        // lands at 4096 − 2148 = 1948.
        if (p.inverter == QLatin1String("SIM"))
            offset = offset + 2.0f * s(canal, 1) - 4096.0f;
        // Horizontal units per sample: from 100 to 898 with 512 samples and factor 1 it is about
        // 1.56, so sample 256 lies 399 units from the start.
        const float U = (p.x_final - p.x_inicial) / float(n) * p.fator_latencia;
        auto altura = [&](int i) {
            const float y = p.inverter == QLatin1String("NAO") ? offset + s(canal, i) : offset + 4096.0f - s(canal, i);
            return std::clamp(y, float(p.y_minimo), float(p.y_maximo));
        };
        // The delay D is in milliseconds here and is added before the conversion. Without delay,
        // latency 5 in a 10 ms window of 512 samples gives sample 256.
        auto amostra = [&](float latencia) { return vb::CInt(double((D + latencia) * float(n) / float(W))); };

        for (int J = 1; J <= numero_picos; ++J) {
            if (iv_v && J == 4)
                continue;
            int i = amostra(r.Latencia(canal, J));
            if (i < 0)
                i = 0;
            if (i >= n)
                continue;
            marca_pico m;
            m.slot = uint8_t(J);
            m.x = p.x_inicial + p.x_deslocamento + float(i) * U;
            m.y = altura(i);
            // Sample 0 is where an unset peak lands when there is no earphone delay, so it is
            // never marked. With a delay such a peak gets past this test, and its code 0 leaves it
            // without shape or label, except for the EcochG baseline shape.
            if (!(m.x > 100.0f && m.x < 898.0f) || i == 0)
                continue;
            const uint8_t codigo = r.Analise(canal, J);
            if (tipo == EXAME_ECOCHG && J == 1) {
                m.forma = forma_marca::LinhaBase;
                m.segunda_cor = true;
            } else if (codigo >= 1 && codigo <= 4) {
                m.segunda_cor = codigo >= 3;
                if (p.estilo != QLatin1String("SIMBOLOGIA"))
                    m.forma = forma_marca::Traco;
                else
                    m.forma = codigo == 1   ? forma_marca::Circulo
                              : codigo == 2 ? forma_marca::Retangulo
                              : codigo == 3 ? forma_marca::Triangulo
                                            : forma_marca::Cruz;
            }
            // Slot 15 of the BERA names is the joint "IV-V" label, used for peak 5 once peak 4 has
            // been skipped.
            if (codigo != 0)
                m.rotulo = nomes[size_t(iv_v && J == 5 ? 15 : J)];
            // A valley latency of 0 is no measure: no line to draw.
            if (p.linhas_amplitude && r.Latencia_vale(canal, J) != 0) {
                const int v = amostra(r.Latencia_vale(canal, J));
                const float yv = altura(v);
                const float xv = p.x_inicial + p.x_deslocamento + float(v) * U;
                // A valley at or left of the chart's start gets no line, though the peak's own
                // mark is still added.
                if (xv > p.x_inicial) {
                    m.linha_amplitude = true;
                    m.x_vale = xv;
                    m.y_vale = yv;
                }
            }
            marcas.push_back(m);
        }
        return true;
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("gsub__plota_picos_analise"), e);
        return false;
    }
}
