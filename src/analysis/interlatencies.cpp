/*
 * Derives the values between peaks from the peak latencies and amplitudes already in a trace's
 * record, and writes them into higher slots of that same record. The calculation step picks a rule
 * table or a dedicated function by exam type and reports its own failures without throwing. The
 * storing step runs it for each peak slot, judges the three BERA latency intervals, then writes
 * the rows in a fixed order, so calculation has to come first. The outermost function adds the
 * transaction and undoes the record when anything is thrown.
 */
#include "analysis/interlatencies.h"

#include "analysis/analysis_common.h"
#include "analysis/analysis_results.h"
#include "analysis/amplitude_scale.h"
#include "analysis/peak_search.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/vb_numbers.h"

#include <cmath>
#include <optional>

namespace {

// The later peak is written before the earlier one: {16, 4, 2} stores L(4) − L(2) in slot 16.
// Result slots lie above the peak slots of their exam type, so no rule reads what another has
// written and their order is free.
struct regra_latencia {
    int slot, pico_b, pico_a;  // value L(b) − L(a)
};

const regra_latencia kMLR[] = {{9, 2, 1},   {10, 3, 1},  {11, 4, 1},  {12, 5, 1}, {13, 6, 1}, {14, 7, 1},
                               {15, 8, 1},  {16, 4, 2},  {17, 6, 4},  {18, 5, 3}, {19, 8, 7}};
const regra_latencia kLLR[] = {{7, 2, 1},  {8, 3, 1},  {9, 4, 1},  {10, 5, 1}, {11, 4, 2},
                               {12, 6, 3}, {13, 5, 3}, {14, 6, 4}, {15, 6, 5}};
// P300 itself is peak 1 although it is the end point of the N2-P300 interval, hence {7, 1, 4}:
// L(1) − L(4).
const regra_latencia kP300[] = {{5, 3, 2}, {6, 4, 3}, {7, 1, 4}};

// The table length is deduced from the array, so a rule added to a table is computed without
// further change here; the loops in grava_interlatencias that store the rows have their own fixed
// bounds.
template <size_t N>
void aplica_latencias(typ__resultados_analise& r, uint8_t c, const regra_latencia (&regras)[N])
{
    for (const regra_latencia& g : regras) {
        const float la = r.Latencia(c, g.pico_a), lb = r.Latencia(c, g.pico_b);
        // A latency of 0 means the peak is absent, so the interval becomes 0 and replaces any
        // earlier result. With both present the difference keeps its sign: peaks marked in reverse
        // order give a negative interval.
        r.Latencia(c, g.slot) = (la > 0 && lb > 0) ? lb - la : 0.0f;
    }
}

// The BERA amplitude relations and the two waves each is made of.
struct relacao_amplitude {
    int slot, onda_a, onda_b;
};
// Lists only which waves a slot depends on; the arithmetic stands in calcula_bera. Slots 12 and 14
// share waves 1 and 5 because one is their difference and the other their ratio.
constexpr relacao_amplitude kRelacoesBera[] = {{11, 1, 3}, {12, 1, 5}, {13, 3, 5}, {14, 1, 5}};

// Ties go to the even digit: 0.125 becomes 0.12, not 0.13.
float duas_casas(float x) { return float(vb::RoundHalfEven(double(x), 2)); }

// Reads peaks 1, 3 and 5 and fills latency slots 8 to 10 and amplitude slots 11 to 14, always
// later wave minus earlier. Latencies 1.5, 3.75 and 5.5 give 2.25, 4.0 and 1.75; amplitudes A1 =
// 0.25 and A5 = 0.5 give 0.25 in slot 12 and 2.0 in slot 14. Repeating the call gives the same
// result, since no input slot is written.
void calcula_bera(typ__resultados_analise& r, uint8_t c)
{
    const float L1 = r.Latencia(c, 1), L3 = r.Latencia(c, 3), L5 = r.Latencia(c, 5);
    const float A1 = r.Amplitude_resultante(c, 1), A3 = r.Amplitude_resultante(c, 3),
                A5 = r.Amplitude_resultante(c, 5);
    const bool p1 = L1 > 0, p3 = L3 > 0, p5 = L5 > 0;
    r.Latencia(c, 8) = (p1 && p3) ? L3 - L1 : 0.0f;
    r.Latencia(c, 9) = (p1 && p5) ? L5 - L1 : 0.0f;
    r.Latencia(c, 10) = (p3 && p5) ? L5 - L3 : 0.0f;
    auto com_valor = [&](uint8_t slot) { return gfun__relacao_amplitude_com_valor(EXAME_BERA, r, c, slot); };
    r.Amplitude_resultante(c, 11) = com_valor(11) ? duas_casas(A3 - A1) : 0.0f;
    r.Amplitude_resultante(c, 12) = com_valor(12) ? duas_casas(A5 - A1) : 0.0f;
    r.Amplitude_resultante(c, 13) = com_valor(13) ? duas_casas(A5 - A3) : 0.0f;
    // com_valor rejects only an amplitude of exactly 0, so the extra test keeps a negative A1 from
    // producing a ratio.
    r.Amplitude_resultante(c, 14) = (com_valor(14) && A1 > 0) ? duas_casas(A5 / A1) : 0.0f;
}

void calcula_ecochg(typ__ondas& onda, uint8_t c)
{
    typ__resultados_analise& r = onda.resultados_analise;
    // Every value is computed before any is written: a failure leaves the
    // three results as they were.
    const int16_t n = vb::CInt(vb::CDbl(onda.str_numero_de_amostras));
    const int16_t w = gfun__janela_ms(onda.Str_Janela_Temporal);
    // The divisions by w below are in floating point and would yield infinity or NaN instead of an
    // exception, so zero is refused here.
    if (w == 0)
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
    const int16_t D = gfun__atraso_fone_pontos(onda.str_tipo_de_fone, n, w);
    const QString fs = onda.Str_Fundo_Escala_Sinal_Aquisitado.at(c);
    const float fator_unidade = fs.right(2) == QLatin1String("nV") ? 1000.0f : 1.0f;
    // The last two characters are the unit and the rest is the number. "50nV" gives F = 500, so
    // two samples 1024 units apart differ by 500 × 1024 / 4096 = 125, which fator_unidade then
    // brings to 0.125.
    const float F = 10.0f * float(vb::Val(fs.left(fs.size() - 2)));
    // Turns a stored latency into a sample index and scales that sample. With n = 512, w = 10 and
    // latency 1.5 the index is 76.8, rounded to 77; the earphone delay D is added after the clamp
    // at 0, because stored latencies exclude it.
    auto valor = [&](int slot) {
        int p = vb::CInt(double(float(n) * r.Latencia(c, slot) / float(w)));
        if (p < 0)
            p = 0;
        p += D;
        return F * onda.sng_sinal_filtrado(c, p) / 4096.0f;
    };
    // All three points are read even when a peak is absent, in which case latency 0 reads sample
    // D; the presence tests below discard those results. Taking differences from the baseline
    // cancels a constant offset of the trace, and the absolute value drops the polarity.
    const float bl = valor(1), sp = valor(2), ap = valor(3);
    const float sp_bl = std::fabs(sp - bl) / fator_unidade;
    const float ap_bl = std::fabs(ap - bl) / fator_unidade;

    const bool p1 = r.Latencia(c, 1) > 0, p2 = r.Latencia(c, 2) > 0, p3 = r.Latencia(c, 3) > 0;
    r.Amplitude_resultante(c, 5) = (p1 && p2) ? sp_bl : 0.0f;
    r.Amplitude_resultante(c, 6) = (p1 && p3) ? ap_bl : 0.0f;
    const float s5 = r.Amplitude_resultante(c, 5), s6 = r.Amplitude_resultante(c, 6);
    // A percentage with one decimal: 0.125 against 0.5 gives 25.0. Either amplitude being 0 gives
    // 0, which also avoids dividing by zero.
    r.Amplitude_resultante(c, 7) =
        (s5 != 0 && s6 != 0) ? float(vb::RoundHalfEven(double(100.0f * s5 / s6), 1)) : 0.0f;
}

} // namespace

void sub__analise_calcular_interlatenciask(uint8_t tipo, uint8_t tracado, uint8_t canal, uint8_t slot,
                                           typ__ondas_matriz& ondas)
{
    try {
        typ__ondas& onda = ondas(tipo, tracado);
        typ__resultados_analise& r = onda.resultados_analise;
        switch (tipo) {
        case EXAME_BERA:
            if (slot == 1 || slot == 3 || slot == 5)
                calcula_bera(r, canal);
            break;
        case EXAME_MLR: aplica_latencias(r, canal, kMLR); break;
        case EXAME_LLR:
            // A caller that has changed a different LLR peak must still pass slot 2 to refresh the
            // intervals; the loop in grava_interlatencias reaches it by running through all six.
            if (slot == 2)
                aplica_latencias(r, canal, kLLR);
            break;
        case EXAME_P300: aplica_latencias(r, canal, kP300); break;
        case EXAME_ECOCHG: calcula_ecochg(onda, canal); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // The exception ends here, so grava_interlatencias carries on and stores whatever the
        // record holds.
        analise::reporta(QStringLiteral("sub__analise_calcular_interlatenciask"), e);
    }
}

// A slot that is not in the table falls through to true. Writing the latency test as !(x > 0)
// makes a NaN count as absent too, while a negative amplitude still counts as measured.
bool gfun__relacao_amplitude_com_valor(uint8_t tipo, const typ__resultados_analise& r, uint8_t canal, uint8_t slot)
{
    if (tipo != EXAME_BERA)
        return true;
    for (const relacao_amplitude& a : kRelacoesBera)
        if (a.slot == slot)
            for (int onda : {a.onda_a, a.onda_b})
                if (!(r.Latencia(canal, onda) > 0) || r.Amplitude_resultante(canal, onda) == 0)
                    return false;
    return true;
}

uint8_t gfun__julga_interlatencia(float x, const typ__limites_analise& faixa, int a, int b)
{
    const float la = faixa.dado(DADO_LATENCIA, a), ta = faixa.dado(DADO_TOLERANCIA_LATENCIA, a);
    const float lb = faixa.dado(DADO_LATENCIA, b), tb = faixa.dado(DADO_TOLERANCIA_LATENCIA, b);
    // The shortest accepted interval runs from the latest a to the earliest b, the longest from
    // the earliest a to the latest b. For a = 1.5 ± 0.25 and b = 3.5 ± 0.25 the limits are 3.25 −
    // 1.75 = 1.5 and 3.75 − 1.25 = 2.5.
    const float inferior = (lb - tb) - (la + ta);
    const float superior = (lb + tb) - (la - ta);
    return (x < inferior || x > superior) ? ANALISE_AUTOMATICA_FORA : ANALISE_AUTOMATICA_DENTRO;
}

namespace analise {

void grava_interlatencias(uint8_t tipo, uint8_t tracado, uint8_t canal, typ__ondas_matriz& ondas, int32_t id_sinal,
                          const std::vector<typ__limites_analise>& limites)
{
    typ__ondas& onda = ondas(tipo, tracado);
    typ__resultados_analise& r = onda.resultados_analise;
    const typ__limites_analise& faixa = gfun__limites_da_faixa(limites, r.id_faixa);

    // Goes through every peak slot because the calculation ignores some of them for certain exam
    // types; repeated runs only rewrite equal values.
    auto calcula = [&](int ate) {
        for (int s = 1; s <= ate; ++s)
            sub__analise_calcular_interlatenciask(tipo, tracado, canal, uint8_t(s), ondas);
    };
    auto grava = [&](int slot) {
        grava_linha_resultado(id_sinal, canal, uint8_t(slot), gfun__valores_do_registro(r, canal, uint8_t(slot)));
    };
    // An interval whose peaks are not both there has nothing to judge.
    auto julga = [&](int slot, int a, int b) {
        const bool presentes = r.Latencia(canal, a) > 0 && r.Latencia(canal, b) > 0;
        // The judgement has to be in the record before grava builds the row from it.
        r.Analise(canal, slot) =
            presentes ? gfun__julga_interlatencia(r.Latencia(canal, slot), faixa, a, b) : ANALISE_NENHUMA;
        grava(slot);
    };

    switch (tipo) {
    case EXAME_BERA:
        calcula(7);
        julga(8, 1, 3);
        // Amplitude relations are stored without a judgement; only slots 8, 9 and 10 go through
        // julga.
        grava(11);
        julga(9, 1, 5);
        grava(12);
        grava(14);
        julga(10, 3, 5);
        grava(13);
        break;
    case EXAME_MLR:
        calcula(8);
        for (int s = 9; s <= 19; ++s)
            grava(s);
        break;
    case EXAME_LLR:
        calcula(6);
        for (int s = 7; s <= 15; ++s)
            grava(s);
        break;
    case EXAME_P300:
        calcula(4);
        for (int s = 5; s <= 7; ++s)
            grava(s);
        break;
    case EXAME_ECOCHG:
        // Every call recomputes all three values: one call, one message at most.
        calcula(1);
        for (int s = 5; s <= 7; ++s)
            grava(s);
        break;
    case EXAME_VEMP:
        calcula(4);
        grava(5);
        break;
    default: break;
    }
}

} // namespace analise

bool gsub__analise_grava_interlatencias_interamplitudes(uint8_t tipo, uint8_t tracado, uint8_t canal,
                                                        typ__ondas_matriz& ondas, int32_t id_sinal,
                                                        const std::vector<typ__limites_analise>& limites)
{
    // The intervals are computed into the record as they are stored; a
    // refused store puts the record back, so that memory never shows
    // intervals the database lacks.
    std::optional<typ__resultados_analise> antes;
    try {
        // Copied inside the try, so a failure to reach the trace leaves antes empty and the
        // handler has nothing to restore. The copy covers the trace's whole result record, not
        // just this channel.
        antes = ondas(tipo, tracado).resultados_analise;
        database::TransactionGuard transacao;
        analise::grava_interlatencias(tipo, tracado, canal, ondas, id_sinal, limites);
        transacao.commit();
        return true;
    } catch (const std::exception& e) {
        if (antes)
            ondas(tipo, tracado).resultados_analise = *antes;
        gsub__fecha_tabela(QStringLiteral("qry_analise_consulta"));
        analise::reporta(QStringLiteral("gsub__analise_grava_interlatencias_interamplitudes"), e);
        return false;
    }
}
