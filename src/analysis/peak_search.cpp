#include "analysis/peak_search.h"

#include "analysis/analysis_common.h"
#include "analysis/amplitude_scale.h"
#include "config/typ_ini.h"
#include "platform/vb_numbers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// How far a window reaches past the norm of its peak, so that a crest at
// the norm's edge still has the slopes that make it a candidate.
constexpr float kMargemJanelaMs = 0.1f;

// How far on either side of a crest the troughs that frame it are looked
// for: beyond the slow trough that follows wave V, short of the wave before.
constexpr float kAlcanceValeMs = 1.0f;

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

topo_crista topo_da_crista(const std::function<float(int)>& Y, int f, int n, int alcance)
{
    const int primeiro = std::max(1, f - alcance);
    const int ultimo = std::min(n, f + alcance);
    float esquerda = Y(f), direita = Y(f);
    for (int i = primeiro; i < f; ++i)
        esquerda = std::max(esquerda, Y(i));
    for (int i = f + 1; i <= ultimo; ++i)
        direita = std::max(direita, Y(i));
    const float altura = std::min(esquerda, direita) - Y(f);
    if (!(altura > 0))
        return {float(f), float(f), float(f)};
    const float meia = Y(f) + altura / 2;
    // Each walk ends at the first sample above half the height, which the
    // highest trough on that side puts within the reach (the bound only
    // guards against rounding).
    int i = f;
    while (i > primeiro && Y(i - 1) <= meia)
        --i;
    const float inicio = i > primeiro ? float(i - 1) + (Y(i - 1) - meia) / (Y(i - 1) - Y(i)) : float(i);
    int j = f;
    while (j < ultimo && Y(j + 1) <= meia)
        ++j;
    const float fim = j < ultimo ? float(j + 1) - (Y(j + 1) - meia) / (Y(j + 1) - Y(j)) : float(j);
    return {(inicio + fim) / 2, inicio, fim};
}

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
    // What each slot's window yielded; the choice comes after every window
    // was read, from the last slot down, so that a later wave's crest is
    // known when an earlier one chooses.
    struct janela_pico {
        int16_t lo = 0, hi = 0;
        int margem = 0;
        std::vector<int16_t> vales;
        std::vector<candidato> candidatos;
    };
    std::array<janela_pico, 9> janelas;
    int lidas = 0;  // slots 1..lidas had their window read
    std::optional<platform::RuntimeError> falha;
    int16_t janela = 0;
    int16_t atraso = 0;
    try {
        typ__ondas& onda = ondas(tipo, exame);
        typ__resultados_analise& r = onda.resultados_analise;
        janela = gfun__janela_ms(onda.Str_Janela_Temporal);
        if (janela == 0)
            throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
        const typ__limites_analise& faixa = limites[gfun__faixa_para_estimulo(limites, onda.Str_Estimulo)];
        // The intervals are judged against the range the peaks were searched in.
        r.id_faixa = faixa.id_faixa;
        atraso = gfun__atraso_fone_pontos(onda.str_tipo_de_fone, n, janela);
        const float offset = onda.Sng_Offset_Sinal.at(canal);
        auto Y = [&](int i) { return offset + valor(valores, canal, i, n); };

        for (int k = 1; k <= 8; ++k) {
            janela_pico& jp = janelas[size_t(k)];
            const float latencia = faixa.dado(DADO_LATENCIA, k);
            const float tolerancia = faixa.dado(DADO_TOLERANCIA_LATENCIA, k);
            jp.lo = pontos(latencia - tolerancia, n, janela);
            jp.hi = pontos(latencia + tolerancia, n, janela);
            jp.margem = pontos(kMargemJanelaMs, n, janela);
            int ws = pontos(faixa.dado(DADO_JANELA_INICIO, k), n, janela);
            int we = pontos(faixa.dado(DADO_JANELA_FIM, k), n, janela);
            // A wave within its norm must be findable: the window reaches at
            // least over the norm (shifted by the earphone's delay), also where a
            // criterion's window is narrower than its latency and tolerance.
            if (ws < we && latencia > 0) {
                ws = std::max(0, std::min(ws, jp.lo + atraso - jp.margem));
                we = std::max(we, std::min(int(n), jp.hi + atraso + jp.margem));
            }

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
                    jp.vales.push_back(vb::CInt(double(V)));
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
                    jp.candidatos.push_back({vb::CInt(double(crista)), vb::CInt(double(x)), indice_V});
                }
            }
            lidas = k;
        }
    } catch (const platform::RuntimeError& e) {
        falha = e;
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("sub__analisar_sinal"), e);
        return false;
    }

    try {
        typ__ondas& onda = ondas(tipo, exame);
        typ__resultados_analise& r = onda.resultados_analise;
        const float offset = onda.Sng_Offset_Sinal.at(canal);
        auto Yc = [&](int i) { return std::clamp(offset + valor(valores, canal, i, n), float(y_min), float(y_max)); };
        // A crest chosen by a later wave, and the top around it, is no
        // longer free for an earlier one: two waves never share a crest and
        // keep their order.
        float limite = std::numeric_limits<float>::max();
        // (No window read: the failure that stopped the reading is reported below.)
        const int alcance = lidas > 0 ? pontos(kAlcanceValeMs, n, janela) : 0;
        for (int k = lidas; k >= 1; --k) {
            const janela_pico& jp = janelas[size_t(k)];
            std::vector<candidato> livres;
            for (const candidato& c : jp.candidatos)
                if (float(c.indice) < limite)
                    livres.push_back(c);

            bool achado = false;
            candidato escolhido{0, 0, 0};
            if (!livres.empty()) {
                const int16_t T = *std::max_element(jp.vales.begin(), jp.vales.end());
                // A crest within the norm is this peak; a larger one beside it
                // is a neighbouring wave reaching into the window (V into the
                // window of III at low intensities). A crest stands where
                // the centre of its top is, and the norm reaches as far as
                // the window does beyond it, so that a wave at its norm's
                // edge, moved a little by the noise, is not passed over for a
                // smaller crest inside. Only when the norm holds no crest is
                // the whole window considered.
                std::vector<candidato> na_norma;
                for (const candidato& c : livres) {
                    const float e = topo_da_crista(Yc, c.indice, n, alcance).centro - float(atraso);
                    if (float(jp.lo - jp.margem) <= e && e <= float(jp.hi + jp.margem))
                        na_norma.push_back(c);
                }
                const std::vector<candidato>& escolha = na_norma.empty() ? livres : na_norma;
                escolhido = escolha.front();
                for (const candidato& c : escolha)
                    if (c.y <= escolhido.y || c.y > T)
                        escolhido = c;
                achado = escolhido.x > 0;
            }
            if (achado) {
                const topo_crista topo = topo_da_crista(Yc, escolhido.indice, n, alcance);
                limite = std::min(limite, topo.inicio);
                const float e = topo.centro - float(atraso);
                r.Analise(canal, k) = (float(jp.lo) <= e && e <= float(jp.hi)) ? 1 : 2;
                r.Latencia(canal, k) = float(janela) * e / float(n);
                const float amplitude = fun__retorna_amplitude_posicao_Y(escala, float(escolhido.y));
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
    if (falha) {
        analise::reporta(QStringLiteral("sub__analisar_sinal"), *falha);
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
        float M = A;
        int indice_vale = p;
        int contador = 0;
        for (int i = p; i <= n - 1; ++i) {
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
        const float amplitude_pico = fun__retorna_amplitude_posicao_Y(escala, A);
        const float amplitude_vale = fun__retorna_amplitude_posicao_Y(escala, M);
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
