#include "analysis/peak_search.h"

#include "analysis/analysis_common.h"
#include "analysis/amplitude_scale.h"
#include "config/typ_ini.h"
#include "display/linha_zero.h"
#include "platform/vb_numbers.h"

#include <algorithm>
#include <cmath>

namespace {

struct candidato {
    int16_t y;
    int16_t x;
    int indice;
};

[[noreturn]] void fora_do_intervalo() { throw platform::RuntimeError(9, QStringLiteral("Subscript out of range")); }

// Display value of sample i of the channel; past sample n is outside the work array.
float valor(const matriz_amostras& valores, uint8_t canal, int i, int16_t n)
{
    if (i < 0 || i > n)
        fora_do_intervalo();
    return valores(canal, i);
}

// ms to samples, single precision, half to even.
int16_t pontos(float ms, int16_t n, int16_t janela)
{
    if (janela == 0)
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
    const float p = float(n) * ms / float(janela);
    return vb::CInt(double(p));
}

} // namespace

int16_t gfun__janela_ms(const QString& str_janela_temporal)
{
    QString t = str_janela_temporal;
    t.remove(QStringLiteral("ms"), Qt::CaseInsensitive);
    return vb::CInt(vb::CDbl(t));
}

int16_t gfun__atraso_fone_pontos(const QString& str_tipo_de_fone, int16_t n, int16_t janela_ms)
{
    if (str_tipo_de_fone == QLatin1String("TDH-39"))
        return 0;
    return pontos(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, n, janela_ms);
}

size_t gfun__faixa_para_estimulo(const std::vector<typ__limites_analise>& limites, const QString& str_estimulo)
{
    if (limites.size() < 2)
        fora_do_intervalo();
    const double intensidade = vb::CDbl(str_estimulo);
    const size_t m = limites.size() - 1;
    std::vector<double> inferior(m + 1);
    for (size_t h = 1; h <= m; ++h)
        inferior[h] = vb::CDbl(limites[h].FaixaEstimulo.left(3));
    for (size_t h = 1; h <= m; ++h)
        if (inferior[h] == intensidade)
            return h;
    if (intensidade < inferior[1])
        return 1;
    if (intensidade > inferior[m])
        return m;
    for (size_t h = 2; h <= m; ++h)
        if (inferior[h - 1] < intensidade && intensidade < inferior[h])
            return h;
    return m;  // not reached with ranges in ascending order
}

bool sub__analisar_sinal(const matriz_amostras& valores, uint8_t tipo, uint8_t exame,
                         const std::vector<typ__limites_analise>& limites, int16_t n, typ__ondas_matriz& ondas,
                         uint8_t canal, int16_t y_min, int16_t y_max, float x_ini, float x_fim,
                         const QString& escala)
{
    try {
        typ__ondas& onda = ondas(tipo, exame);
        typ__resultados_analise& r = onda.resultados_analise;
        const int16_t janela = gfun__janela_ms(onda.Str_Janela_Temporal);
        if (janela == 0)
            throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
        const typ__limites_analise& faixa = limites[gfun__faixa_para_estimulo(limites, onda.Str_Estimulo)];
        // The intervals are judged against the range the peaks were searched in.
        r.id_faixa = faixa.id_faixa;
        const int16_t atraso = gfun__atraso_fone_pontos(onda.str_tipo_de_fone, n, janela);
        // The values as given, never the channel's display offset: where the
        // curve happens to stand on the screen is no part of a result.
        // The channel is searched about the middle line, moved by a whole
        // number of units: the whole-number crests and troughs stay within
        // 16 bits however far from it the values were stored (a sum of
        // traces adds their offsets up).
        const float zero = gfun__linha_zero_do_canal(valores, canal, n);
        const float deslocamento = gfun__deslocamento_para_linha(zero, 2048.0f);
        auto Y = [&](int i) { return valor(valores, canal, i, n) - deslocamento; };

        // Each peak on its own: a crest may serve two peaks whose windows
        // overlap (the IV-V complex), and a wave past its norm is found where
        // it is and judged so.
        for (int k = 1; k <= 8; ++k) {
            const int16_t ws = pontos(faixa.dado(DADO_JANELA_INICIO, k), n, janela);
            const int16_t we = pontos(faixa.dado(DADO_JANELA_FIM, k), n, janela);
            const float latencia = faixa.dado(DADO_LATENCIA, k);
            const float tolerancia = faixa.dado(DADO_TOLERANCIA_LATENCIA, k);
            const int16_t lo = pontos(latencia - tolerancia, n, janela);
            const int16_t hi = pontos(latencia + tolerancia, n, janela);

            // A noisy window may hold more than a hundred turns; all count.
            std::vector<int16_t> vales;
            std::vector<candidato> candidatos;
            float P = Y(ws);
            float V = P;
            int indice_V = ws;
            bool subindo = true;
            for (int i = ws; i < we; ++i) {
                const float y = Y(i);
                const float c = std::clamp(y, float(y_min), float(y_max));
                if (c > P) {
                    P = y;
                } else if (c < P && subindo) {
                    subindo = false;
                    V = std::min(y, float(y_max));
                    indice_V = i;
                    vales.push_back(vb::CInt(double(V)));
                }
                if (c < V) {
                    V = y;
                    indice_V = i;
                } else if (!subindo && c != V) {
                    subindo = true;
                    P = std::min(y, float(y_max));
                    // The crest is the lowest sample itself, not the first one
                    // after it: that would make every latency one sample late.
                    const float crista = std::min(Y(indice_V), float(y_max));
                    const float x = float(indice_V) * (x_fim - x_ini) / float(n);
                    candidatos.push_back({vb::CInt(double(crista)), vb::CInt(double(x)), indice_V});
                }
            }

            bool achado = false;
            candidato escolhido{0, 0, 0};
            if (!candidatos.empty()) {
                // The highest crest, the later among equals, or one above the
                // largest trough.
                const int16_t T = *std::max_element(vales.begin(), vales.end());
                escolhido = candidatos.front();
                for (const candidato& c : candidatos)
                    if (c.y <= escolhido.y || c.y > T)
                        escolhido = c;
                achado = escolhido.x > 0;
            }
            if (achado) {
                const int e = escolhido.indice - atraso;
                r.Analise(canal, k) = (lo <= e && e <= hi) ? 1 : 2;
                r.Latencia(canal, k) = float(janela) * float(e) / float(n);
                const float amplitude = fun__retorna_amplitude_posicao_Y(escala, float(escolhido.y), zero - deslocamento);
                r.Amplitude_resultante(canal, k) = amplitude;
                r.Amplitude_pico(canal, k) = amplitude;
            } else {
                r.Analise(canal, k) = 0;
                r.Latencia(canal, k) = 0;
                r.Amplitude_resultante(canal, k) = 0;
                r.Amplitude_pico(canal, k) = 0;
            }
            r.Latencia_vale(canal, k) = 0;
            r.Amplitude_vale(canal, k) = 0;
        }
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("sub__analisar_sinal"), e);
        return false;
    }
    bool ok = true;
    for (uint8_t k = 1; k <= 8; ++k)
        ok = gfun__analise_calcula_amplitude_pico(valores, tipo, exame, k, n, ondas, canal, escala) && ok;
    return ok;
}

bool gfun__analise_calcula_amplitude_pico(const matriz_amostras& valores, uint8_t tipo, uint8_t exame, uint8_t pico,
                                          int16_t n, typ__ondas_matriz& ondas, uint8_t canal, const QString& escala)
{
    try {
        typ__ondas& onda = ondas(tipo, exame);
        typ__resultados_analise& r = onda.resultados_analise;
        if (!(r.Latencia(canal, pico) > 0))
            return true;
        const int16_t janela = gfun__janela_ms(onda.Str_Janela_Temporal);
        const int16_t atraso = gfun__atraso_fone_pontos(onda.str_tipo_de_fone, n, janela);
        const int p = atraso + pontos(r.Latencia(canal, pico), n, janela);
        const float A = valor(valores, canal, p, n);
        // A flat top (a saturated crest) is one crest: the walk starts at its
        // last sample, or its own equal samples would end the walk at once
        // and the valley would be the crest itself.
        int inicio = p;
        while (inicio + 1 <= n - 1 && valor(valores, canal, inicio + 1, n) == A)
            ++inicio;
        float M = A;
        int indice_vale = p;
        int contador = 0;
        for (int i = inicio; i <= n - 1; ++i) {
            const float v = valor(valores, canal, i, n);
            if (v > M) {
                M = v;
                indice_vale = i;
                contador = 1;
            } else {
                ++contador;
            }
            if (contador == 3)
                break;
        }
        const float zero = gfun__linha_zero_do_canal(valores, canal, n);
        const float amplitude_pico = fun__retorna_amplitude_posicao_Y(escala, A, zero);
        const float amplitude_vale = fun__retorna_amplitude_posicao_Y(escala, M, zero);
        r.Amplitude_pico(canal, pico) = float(vb::RoundHalfEven(double(amplitude_pico), 2));
        r.Amplitude_vale(canal, pico) = float(vb::RoundHalfEven(double(amplitude_vale), 2));
        r.Amplitude_resultante(canal, pico) = float(vb::RoundHalfEven(double(amplitude_pico - amplitude_vale), 2));
        r.Latencia_vale(canal, pico) = float(janela) * float(indice_vale - atraso) / float(n);
        return true;
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("gfun__analise_calcula_amplitude_pico"), e);
        return false;
    }
}
