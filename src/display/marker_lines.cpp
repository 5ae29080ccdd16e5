/*
 * Works out which of eight vertical lines are shown over the trace and the X of each, writing both
 * into a linhas_marcadoras that the caller owns. The line key's procedure picks the ear channel,
 * records the key state in the selected trace and calls the placing function, which reads the
 * trace record from g_ondas. Visibility is settled first; each position then comes from the stored
 * latency, or from an exam-type default when that latency is 0. Hiding the lines leaves their old
 * positions untouched.
 */
#include "display/marker_lines.h"

#include "config/typ_ini.h"
#include "display/delay_shift.h"
#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

namespace {

const QString JANELA = QStringLiteral("frm__22_aquisicao");

// Default position of a line: a latency in ms, a sample number, the fixed
// X 50 in the left margin, or 0.
struct padrao_linha {
    // valor is read for ms and amostra alone. For margem and nenhum the placing switch writes 50
    // and 0 itself, so changing the number in MARGEM moves no line.
    enum tipo_t { nenhum, ms, amostra, margem } tipo;
    double valor;
};

constexpr padrao_linha MS(double v) { return {padrao_linha::ms, v}; }
constexpr padrao_linha AM(double v) { return {padrao_linha::amostra, v}; }
constexpr padrao_linha MARGEM{padrao_linha::margem, 50};
constexpr padrao_linha ZERO{padrao_linha::nenhum, 0};

std::array<padrao_linha, 8> padroes_do_exame(uint8_t tipo)
{
    switch (tipo) {
    case EXAME_BERA:
        return {MS(1.38), MS(2.88), MS(3.55), MS(5.06), MS(5.33), MS(7.37), MS(9.05), MARGEM};
    case EXAME_MLR:
        return {MS(8), MS(14), MS(16), MS(22), MS(30), MS(42), MS(55), MS(62)};
    case EXAME_LLR:
        return {MS(95), MS(190), MS(275), MARGEM, MARGEM, MARGEM, MARGEM, MARGEM};
    case EXAME_P300:
    case EXAME_ECOCHG:
        return {AM(300), AM(95), AM(190), AM(275), MARGEM, MARGEM, MARGEM, MARGEM};
    case EXAME_MMN:
        return {MARGEM, MARGEM, MARGEM, MARGEM, MARGEM, MARGEM, MARGEM, MARGEM};
    default:
        return {ZERO, ZERO, ZERO, ZERO, ZERO, ZERO, ZERO, ZERO};
    }
}

} // namespace

void sub__sinalizacao_linhas_habilitar(linhas_marcadoras& linhas, uint8_t tipo, uint8_t tracado, uint8_t canal,
                                       uint8_t numero_picos, bool habilitado, const typ__ondas& r)
{
    try {
        // No trace, or a trace without samples, shows no line.
        if (tracado == 0) {
            linhas.visivel.fill(false);
            return;
        }
        const float atraso = g_ini.sng_gerais_tipo_de_fone_eartone_atraso;
        // Two separate corrections: d is added to a latency before it becomes a sample index, and
        // s moves the whole curve origin on the screen. Phones marked "TDH-39" get no d.
        const float d = r.str_tipo_de_fone != QLatin1String("TDH-39") ? atraso : 0.0f;
        QString w_texto = r.Str_Janela_Temporal;
        w_texto.remove(QStringLiteral("ms"));
        const double w_real = vb::CDbl(w_texto);  // read before the sample count is tested
        const float s = gfun__deslocamento_fone_tracado(r.str_tipo_de_fone, gfun__faixa_exibida_ms(float(w_real)));
        if (r.str_numero_de_amostras.isEmpty() || r.str_numero_de_amostras == QLatin1String("---")) {
            linhas.visivel.fill(false);
            return;
        }
        if (!habilitado) {
            linhas.visivel.fill(false);
            return;
        }
        // Lines above the exam type's peak count have no peak: hidden.
        linhas.visivel[0] = tipo != EXAME_ECOCHG && numero_picos != 0;
        for (int k = 2; k <= 8; ++k)
            linhas.visivel[size_t(k - 1)] = numero_picos >= k;

        const int16_t n = vb::CInt(vb::CDbl(r.str_numero_de_amostras));
        const int16_t wi = vb::CInt(w_real);
        const float p = display::div_sng(798.0f, float(n));
        std::array<float, 8> x{};
        const auto padroes = padroes_do_exame(tipo);
        for (size_t k = 0; k < 8; ++k) {
            const padrao_linha& pd = padroes[k];
            switch (pd.tipo) {
            case padrao_linha::ms:
                if (wi == 0)
                    throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
                // The sample count cancels out apart from rounding: 1.38 ms in a window of 10
                // lands at 798 × 1.38 / 10 + 100, about 210.1. The zoom factor is not applied to
                // defaults.
                x[k] = display::sng(double(n) * pd.valor / double(wi) * double(p) + 100.0);
                break;
            case padrao_linha::amostra: x[k] = display::sng(pd.valor * double(p) + 100.0); break;
            case padrao_linha::margem: x[k] = 50.0f; break;
            case padrao_linha::nenhum: x[k] = 0.0f; break;
            }
        }
        if (tipo == EXAME_BERA)
            for (int k : {2, 4, 6, 7, 8})
                linhas.visivel[size_t(k - 1)] = false;

        // Same shift as canal_gravado, so the latency is read from the channel a mark is stored
        // on. IsNumeric keeps an empty or non-numeric setting from reaching CDbl; −1 then matches
        // neither case.
        if (tipo == EXAME_P300 || tipo == EXAME_MMN) {
            const QString em_analise = g_ini.exame[tipo].str_tracado_em_analise;
            const double v = vb::IsNumeric(em_analise) ? vb::CDbl(em_analise) : -1;
            if (v == 2)
                canal = uint8_t(canal + 4);
            else if (v == 3)
                canal = uint8_t(canal + 2);
        }

        for (int k = 1; k <= 8; ++k) {
            const float l = r.resultados_analise.Latencia(canal, k);
            if (l != 0.0f) {
                if (wi == 0)
                    throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
                // The latency is rounded to a whole sample before scaling. With 512 samples, a
                // window of 10, latency 5, no delay or shift and factor 1, i is 256 and the line
                // stands at 256 × 798 / 512 + 100 = 499.
                const int32_t i = vb::CLng(double(n) * double(display::sng(double(d) + l)) / double(wi));
                linhas.left[size_t(k - 1)] =
                    display::sng(double(i) * p * g_sng_fator_latencia + double(display::sng(double(s) + 100.0)));
            } else {
                linhas.left[size_t(k - 1)] = x[size_t(k - 1)];
            }
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__sinalizacao_linhas_habilitar"), JANELA, e);
    }
}

void sub__sinalizacao_linhas_habilitar(linhas_marcadoras& linhas, uint8_t tipo, uint8_t tracado, uint8_t canal,
                                       uint8_t numero_picos, bool habilitado)
{
    // Code 0 is settled before g_ondas is indexed and hides every line.
    if (tracado == 0) {
        linhas.visivel.fill(false);
        return;
    }
    try {
        const typ__ondas& r = g_ondas(tipo, tracado);
        sub__sinalizacao_linhas_habilitar(linhas, tipo, tracado, canal, numero_picos, habilitado, r);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__sinalizacao_linhas_habilitar"), JANELA, e);
    }
}

uint8_t canal_linhas_marcadoras(const teclas_ouvido& t)
{
    if (t.key_esquerdo_ver && !t.key_direito_ver)
        return 1;
    if (t.key_direito_ver && !t.key_esquerdo_ver)
        return 2;
    if (t.key_esquerdo && !t.key_direito)
        return 1;
    if (t.key_direito && !t.key_esquerdo)
        return 2;
    return 1;
}

void sub__key_sinaliza_pico(linhas_marcadoras& linhas, bool key_sinaliza_pico, const teclas_ouvido& teclas,
                            uint8_t tipo, const QString& str_cbo_tracados, uint8_t tracado_atual,
                            uint8_t numero_picos)
{
    try {
        const uint8_t canal = canal_linhas_marcadoras(teclas);
        if (str_cbo_tracados.isEmpty())
            return;
        // Two trace codes are in play: the key state goes to the trace named in the selector,
        // while the lines are placed for tracado_atual.
        const uint8_t tracado = vb::CByte(vb::CDbl(str_cbo_tracados));
        g_ondas(tipo, tracado).boo_linhas_comparacao = key_sinaliza_pico;
        sub__sinalizacao_linhas_habilitar(linhas, tipo, tracado_atual, canal, numero_picos, key_sinaliza_pico);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_sinaliza_pico"), JANELA, e);
    }
}

// Reads a single digit, so a name ending in "12" gives 2; an empty name or one without a final
// digit gives 0.
uint8_t numero_linha_selecionada(const QString& nome)
{
    if (nome.isEmpty() || !nome.back().isDigit())
        return 0;
    return uint8_t(nome.back().digitValue());
}
