#include "display/digital_filter.h"

#include "acquisition/trace_load.h"
#include "display/display_globals.h"
#include "display/linha_zero.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <algorithm>

namespace {

constexpr std::array<float, 52> METADE = {
    0.0f,
    -0.0002990718f, -0.0004338591f, -0.00058120344f, -0.00074040686f, -0.00090809097f,
    -0.0010771703f, -0.0012363234f, -0.0013701237f, -0.0014599201f, -0.0014854718f,
    -0.0014272511f, -0.0012692257f, -0.0010018626f, -0.0006250235f, -0.00015039963f,
    0.00039687147f, 0.0009777166f, 0.0015400039f, 0.002020914f, 0.0023508042f,
    0.0024584148f, 0.0022771321f, 0.0017518792f, 0.0008461095f, -0.0004516931f,
    -0.0021226231f, -0.0041136565f, -0.006336144f, -0.008666871f, -0.010951861f,
    -0.01301292f, -0.014656698f, -0.015685804f, -0.015911361f, -0.015166185f,
    -0.013317722f, -0.010279778f, -0.0060221613f, -0.0005774191f, 0.005955963f,
    0.0134143215f, 0.021573693f, 0.030158684f, 0.038854927f, 0.04732444f,
    0.055223048f, 0.0622187f, 0.068009675f, 0.07234141f, 0.0750209f,
    0.075927705f,
};

constexpr std::array<float, 102> montar_tabela()
{
    std::array<float, 102> c{};
    for (int k = 1; k <= 51; ++k)
        c[size_t(k)] = METADE[size_t(k)];
    for (int k = 52; k <= 101; ++k)
        c[size_t(k)] = METADE[size_t(102 - k)];
    return c;
}

constexpr int TAMANHO_SERIE = 2001;

// Where the module's 12-bit samples rest; the gain correction below counts
// depths from 4095 and keeps a wave's size only for a channel resting here.
constexpr float LINHA_ZERO_FILTRO = 2047.0f;

} // namespace

const std::array<float, 102> coeficientes_filtro_digital = montar_tabela();

QString gfun__filtro_digital(matriz_amostras& amostras, int16_t& int_numero_pontos, uint8_t canal)
{
    gfun__filtro_digital_ganho(amostras, int_numero_pontos, canal);
    return QString();
}

void gsub__instalar_filtro_digital()
{
    definir_filtro_digital([](matriz_amostras& amostras, int16_t& pontos, uint8_t canal) {
        gfun__filtro_digital(amostras, pontos, canal);
    });
}

float gfun__filtro_digital_ganho(matriz_amostras& amostras, int16_t& int_numero_pontos, uint8_t canal)
{
    float ganho = 1.0f;
    try {
        const auto& c = coeficientes_filtro_digital;
        // Fixed working series, all zero on every call.
        static thread_local std::array<float, TAMANHO_SERIE> x, a, y;
        static thread_local std::array<int32_t, TAMANHO_SERIE> p;
        static thread_local std::array<float, 1601> r;
        x.fill(0); a.fill(0); y.fill(0); p.fill(0); r.fill(0);

        auto em = [](auto& serie, int i) -> auto& {
            if (i < 0 || i >= int(serie.size()))
                throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
            return serie[size_t(i)];
        };

        int n = int_numero_pontos;
        // The gain correction measures the lowest point of points 250..350
        // from 4095, the top of the 12-bit range, so it only keeps the waves'
        // size for a channel resting where the module's samples rest. Stored
        // channels carry the offset their curve was drawn at and rest
        // anywhere, from a few hundred units to tens of thousands: filtered
        // where they lie, the same samples came back half again as large,
        // unchanged, or inverted and unbounded when a crest stood near 4095.
        // So the channel is moved by a whole number of units until its zero
        // line (the one the peak search measures from) rests at 2047,
        // filtered there, and moved back: the same samples give the same
        // curve wherever they were stored.
        const float d = n >= 1 ? gfun__deslocamento_para_linha(
                                     gfun__linha_zero_do_canal(amostras, canal, int16_t(n)), LINHA_ZERO_FILTRO)
                               : 0.0f;
        bool dobrado = false;
        if (n < 500) {
            for (int i = 1; i <= n; ++i)
                em(x, 2 * i - 1) = em(x, 2 * i) = display::sng(double(amostras(canal, i)) - double(d));
            n = 500;
            int_numero_pontos = 500;
            dobrado = true;
        } else {
            for (int i = 1; i <= n; ++i)
                em(x, i) = display::sng(double(amostras(canal, i)) - double(d));
        }
        for (int i = 1; i <= n; ++i)
            em(x, i) = display::sng(double(em(x, i)) - 4095.0);

        float m1 = 1.0f;
        for (int i = 250; i <= 350; ++i)
            m1 = std::min(m1, em(x, i));

        // Odd reflection at both ends; the signal is rounded to whole numbers.
        for (int k = 1; k <= 300; ++k)
            em(p, k) = vb::CLng(display::sng(2.0 * em(x, 1) - em(x, 301 - k)));
        for (int i = 1; i <= n; ++i)
            em(p, 300 + i) = vb::CLng(em(x, i));
        for (int m = 0; m <= 300; ++m)
            em(p, 301 + n + m) = vb::CLng(display::sng(2.0 * em(x, n) - em(x, n - m)));

        // Forward pass: a single times a whole number is formed in double
        // precision; only the running sum is a single.
        const int fim = n + 600;
        for (int i = 100; i <= fim; ++i) {
            float soma = em(a, i);
            for (int j = 1; j <= 100; ++j)
                soma = display::sng(double(soma) + double(c[size_t(j)]) * double(em(p, i - j)));
            em(a, i) = soma;
        }
        for (int i = 1; i <= fim; ++i)
            em(r, fim - i) = em(a, i);
        // Backward pass: both factors are singles, so each product is a
        // single before it joins the sum.
        for (int i = 100; i <= fim; ++i) {
            float soma = 0;
            for (int j = 1; j <= 100; ++j) {
                const float produto = display::sng(double(c[size_t(j)]) * double(em(r, i - j)));
                soma = display::sng(double(soma) + double(produto));
            }
            em(a, i) = soma;
        }
        for (int q = 0; q <= n; ++q)
            em(y, q) = em(a, 300 + n - q);

        float m2 = 1.0f;
        for (int i = 250; i <= 350; ++i)
            m2 = std::min(m2, em(y, i));
        if (m2 == 0.0f)
            m2 = 1.0f;
        const float s = display::div_sng(m1, m2);
        ganho = s;

        if (!dobrado) {
            for (int i = 1; i <= n; ++i)
                amostras(canal, i) = display::sng(double(display::sng(double(s) * em(y, i))) + 4095.0 + double(d));
        } else {
            for (int i = 1; i <= 250; ++i)
                amostras(canal, i) =
                    display::sng(double(display::sng(double(s) * em(y, 2 * i - 1))) + 4095.0 + double(d));
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__filtro_digital"), QLatin1String(MODULO_DISPLAY), e, true);
        ganho = 1.0f;
    }
    return ganho;
}
