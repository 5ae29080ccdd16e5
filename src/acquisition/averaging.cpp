/*
 * Turns the running sums of a decoded epoch into the averaged curves of the trace record and the
 * figures of the status frame. For each epoch epoca_ignorada goes first, because processa_epoca
 * divides by counts it expects to be nonzero; atualiza_tracado then filters the display copy and
 * places the curves. Counts and the empty-epoch streak persist in the caller's EstadoPromediacao.
 * The samples are rewritten in place inside the epoch, so the same epoch must not be processed
 * twice.
 */
#include "acquisition/averaging.h"

#include "config/display_scales.h"

#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace aquisicao {

// Indexed by column, so entry 0 is a filler; atualiza_tracado reads entries 1 to 6.
const std::array<float, NUM_CANAIS_ONDA> ALVOS_POSICAO_INICIAL{0.0f, 1638.4f, 3280.0f, 1228.8f, 2870.6f, 819.2f, 2457.6f};

namespace {

// A plain floating-point division by zero would carry infinity or NaN into the labels; here it
// becomes error 11 and leaves the calling function midway.
double divide(double a, double b)
{
    if (b == 0)
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
    return a / b;
}

QString percentual(double valor) { return vb::Format(valor, QStringLiteral("0.00")) + QStringLiteral("%"); }

bool modo_validas(const QString& modo)
{
    return modo == QLatin1String("validas") || modo == QStringLiteral("válidas");
}

void mensagem_modo_promediacao()
{
    const QString crlf = QStringLiteral("\r\n");
    platform::MsgBox(platform::LoadResString(31001) + crlf
                         + platform::LoadResString(31025) + crlf
                         + platform::LoadResString(31026)
                         + crlf + platform::LoadResString(31027)
                         + crlf
                         + platform::LoadResString(31028),
                     platform::vbCritical | platform::vbOKOnly, platform::app_title());
}

} // namespace

bool epoca_ignorada(const EpocaDecodificada& e, const GeometriaEpoca& g, EstadoPromediacao& estado)
{
    if (e.promediados == 0) {
        // Stops at 255 because one more step would wrap the 8-bit counter to 0 and make a long
        // empty streak look new.
        if (estado.epocas_vazias < 255)
            ++estado.epocas_vazias;
        return true;
    }
    estado.epocas_vazias = 0;
    // The streak is already cleared here, so a two-block epoch skipped for having nothing
    // generated still breaks it.
    return g.blocos == 2 && e.gerados == 0;
}

DecisaoEpoca processa_epoca(EpocaDecodificada& e, typ__ondas& onda, PainelExecucao& painel, const ContextoEpoca& ctx,
                            EstadoPromediacao& estado, bool* redesenhar)
{
    const bool oddball = exame_oddball(ctx.byt_id_tipo_exame);
    const int n = e.n;
    // Read on every call, so a change of the programmed number during a run moves the percentages,
    // the "programadas" divisor and the end test.
    const int32_t P = painel.estimulo.sld__numero_promediacoes;

    // Odd-ball counts: an empty side is divided by 1.
    int32_t c_freq = e.freq_promediados, c_raro = e.raros_promediados;
    if (oddball) {
        painel.lbl__estimulos_raros_promediados2 = QString::number(e.raros_promediados);
        painel.lbl__estimulos_raros_gerados2 = QString::number(e.raros_gerados);
        if (c_freq == 0)
            c_freq = 1;
        if (c_raro == 0)
            c_raro = 1;
        // The true counts are stored; 1 stands in only as a divisor.
        onda.Str_Estimulos_Gerados_canais_3_4 = QString::number(e.freq_gerados);
        onda.Str_Estimulos_Gerados_canais_5_6 = QString::number(e.raros_gerados);
        onda.Str_Estimulos_Promediados_canais_3_4 = QString::number(e.freq_promediados);
        onda.Str_Estimulos_Promediados_canais_5_6 = QString::number(e.raros_promediados);
    }

    // Counters.
    const int32_t G = e.gerados, V = e.promediados;
    estado.gerados = G;
    estado.validos = V;
    onda.Str_Estimulos_Gerados_canais_1_2 = QString::number(G);
    onda.Str_Promediacoes = QString::number(V);
    // Percentages relate to the programmed number and may pass 100, while the bar is capped: 250
    // generated with P = 200 prints 125.00% and sets the bar to 100.
    const double g = divide(G * 100.0, P);
    painel.prg__estimulos_gerados = g > 100 ? 100 : g;
    painel.lbl__estimulos_gerados2 = QString::number(G) + QStringLiteral(" - ") + percentual(g);
    const double v = divide(V * 100.0, P);
    painel.prg__estimulos_promediados = v > 100 ? 100 : v;
    painel.lbl__estimulos_promediados2 = QString::number(V) + QStringLiteral(" - ") + percentual(v);
    // The rate control holds tenths: 211 means 21.1 stimuli per second, so 422 generated stimuli
    // last 20.00s.
    painel.lbl__duracao_exame2 =
        vb::Format(divide(G, painel.estimulo.sld__frequencia_estimulo / 10.0), QStringLiteral("0.00"))
        + QStringLiteral("s");
    // Rejection is measured against the generated count, not P: 200 averaged of 250 gives 50 -
    // 20.00%.
    const double rej = 100.0 - divide(V * 100.0, G);
    painel.lbl__valor_rejeitados = QString::number(G - V) + QStringLiteral(" - ") + percentual(rej);
    painel.lbl__valor_raros_rejeitados = painel.lbl__valor_rejeitados;

    // Divisors of the averaging mode.
    double d = 0, d_freq = 0, d_raro = 0;
    if (modo_validas(ctx.str_aquisicao_tipo_promediacao)) {
        d = e.promediados;
        d_freq = e.freq_promediados;
        d_raro = e.raros_promediados;
    } else if (ctx.str_aquisicao_tipo_promediacao == QLatin1String("programadas")) {
        d = d_freq = d_raro = P;
    } else {
        // The counters and labels are already updated at this point, but no sample has been
        // touched.
        mensagem_modo_promediacao();
        return DecisaoEpoca::ErroModoPromediacao;
    }
    if (!oddball && d == 0)
        return DecisaoEpoca::Proxima;
    if (oddball) {
        if (d_freq == 0 && d_raro == 0)
            return DecisaoEpoca::Proxima;
        if (d_freq == 0)
            d_freq = 1;
        if (d_raro == 0)
            d_raro = 1;
    }

    // Averages, centred on 0, in ADC counts.
    std::vector<float>& w = e.valores;
    // Subtracting the centre c times before dividing equals s / c - 2047 - b: a sum of 20570 over
    // 10 responses gives 10, or 7 with an offset b of 3.
    auto media = [](float s, double c, double b) { return static_cast<float>((s - (2047.0 + b) * c) / c); };
    for (int i = 1; i <= 2 * n; ++i) {
        if (oddball) {
            // Samples count from 1: left in 1..n, right in n+1..2n, and the rare responses repeat
            // that layout in 2n+1..4n. Testing i > n therefore picks the right channel for both
            // sums.
            const double b = i > n ? ctx.offset_direito : 0.0;
            w[size_t(i)] = media(w[size_t(i)], c_freq, b);
            w[size_t(2 * n + i)] = media(w[size_t(2 * n + i)], c_raro, b);
        } else {
            w[size_t(i)] = media(w[size_t(i)], V, 0.0);
        }
    }

    // Adjust mode: the channel means, shown only.
    if (ctx.modo_ajuste) {
        // Taken before the scaling below overwrites w, so the means are free of the multipliers
        // and of the 2047 centre.
        float soma_e = 0, soma_d = 0;
        for (int i = 1; i <= n; ++i) {
            soma_e += w[size_t(i)];
            soma_d += w[size_t(n + i)];
        }
        painel.txt__ajustar_ouvido_esquerdo = vb::CStr(static_cast<float>(soma_e / n));
        painel.txt__ajustar_ouvido_direito = vb::CStr(static_cast<float>(soma_d / n));
        painel.fra__Calibrador_visivel = true;
    }

    for (int c = 1; c < NUM_CANAIS_ONDA; ++c)
        onda.Str_Sinal_Aquisitado[size_t(c)].clear();

    // Scaling around 2047 and storing in both matrices.
    auto escala = [&](int indice, double c, double div, float m, int coluna, int linha) {
        // The factor c / div sets the growth. An average of 10 with multiplier 2 and 50 averaged
        // responses gives 2067 in "validas" (50 / 50), but 2052 in "programadas" with P = 200 (50
        // / 200), reaching 2067 at 200 responses.
        const float valor = static_cast<float>(w[size_t(indice)] * double(m) * (c / div) + 2047.0);
        w[size_t(indice)] = valor;
        onda.sng_sinal(coluna, linha) = valor;
        onda.sng_sinal_filtrado(coluna, linha) = valor;
        // Only the epoch's own copy is limited to 0..4096; both matrices keep the value as
        // calculated.
        if (valor > 4096.0f)
            w[size_t(indice)] = 4096.0f;
        else if (valor < 0.0f) {
            w[size_t(indice)] = 0.0f;
            estado.valor_negativo = true;
        }
    };
    for (int i = 1; i <= 2 * n; ++i) {
        const bool esquerdo = i <= n;
        const float m = esquerdo ? ctx.multiplicador_esquerdo : ctx.multiplicador_direito;
        const int linha = esquerdo ? i : i - n;
        if (oddball) {
            escala(i, c_freq, d_freq, m, esquerdo ? 3 : 4, linha);
            escala(2 * n + i, c_raro, d_raro, m, esquerdo ? 5 : 6, linha);
        } else {
            escala(i, V, d, m, esquerdo ? 1 : 2, linha);
        }
    }

    // Automatic display scale: a curve below the picture takes the next,
    // coarser entry from the next epoch on.
    const int indice_escala = indice_fundo_escala_visualizacao(painel.cbo__amplitudes);
    // At most one step per epoch, and the table's last entry is never selected: with 19 entries,
    // index 16 moves to 17 and 17 stays.
    if (estado.valor_negativo && ctx.str_aquisicao_utilizar_escala_automatica == QLatin1String("SIM")
        && indice_escala >= 0 && indice_escala < int(fundo_escala_visualizacao.size()) - 2) {
        painel.cbo__amplitudes_habilitado = false;
        painel.cbo__amplitudes = QString::fromUtf16(fundo_escala_visualizacao[size_t(indice_escala) + 1].texto);
        painel.cbo__amplitudes_habilitado = true;
    }
    // Cleared even when no step was taken, so each epoch is judged by its own samples.
    estado.valor_negativo = false;

    // P300 and MMN: rare minus frequent, without the 2047 centre.
    if (oddball)
        for (int linha = 1; linha <= n; ++linha) {
            // The centre cancels out: 2060 - 2050 leaves 10. The difference uses unfiltered
            // samples, and atualiza_tracado later filters it as a curve of its own.
            const float esq = onda.sng_sinal(5, linha) - onda.sng_sinal(3, linha);
            const float dir = onda.sng_sinal(6, linha) - onda.sng_sinal(4, linha);
            onda.sng_sinal(1, linha) = esq;
            onda.sng_sinal_filtrado(1, linha) = esq;
            onda.sng_sinal(2, linha) = dir;
            onda.sng_sinal_filtrado(2, linha) = dir;
        }

    // The early returns leave the caller's flag as it was; the epoch that completes the run still
    // sets it.
    if (redesenhar)
        *redesenhar = true;
    if (V >= P || G >= ctx.teto_gerados)
        return DecisaoEpoca::Concluida;
    return DecisaoEpoca::Proxima;
}

bool atualiza_tracado(typ__ondas& onda, const PainelExecucao& painel, const QString& escala, uint8_t tipo, int n,
                      bool modo_ajuste, bool primeira_epoca, const FiltroDigital& filtro)
{
    auto filtra = [&](int coluna) {
        // Filtering in place does not build up over the epochs, because processa_epoca rewrites
        // these columns first.
        if (filtro)
            filtro(onda.sng_sinal_filtrado, static_cast<int16_t>(n), static_cast<uint8_t>(coluna));
    };
    if (exame_oddball(tipo)) {
        for (int c = 3; c <= 6; ++c)
            filtra(c);
        for (int c = 3; c <= 6; ++c)
            onda.Str_Fundo_Escala_Sinal_Aquisitado[size_t(c)] = escala;
    }
    onda.boo_possui_sinal = true;
    onda.Str_Fundo_Escala_Sinal_Aquisitado[1] = escala;
    onda.Str_Fundo_Escala_Sinal_Aquisitado[2] = escala;
    filtra(1);
    filtra(2);
    // Placement must follow the filtering, since coloca_curva may read the filtered copy. Later
    // epochs keep the offsets, so the curves are not moved back to their targets.
    if (!primeira_epoca || modo_ajuste)
        return false;
    // Every column, drawn now or not: the drawing keeps a curve's first
    // point where it last stood, and a channel shown only after the run
    // would otherwise start from the height 0 of the reset trace, the
    // picture's top.
    for (int c : {3, 4, 5, 6, 1, 2})
        coloca_curva(onda, c, painel.key_filtro_digital, ALVOS_POSICAO_INICIAL[size_t(c)]);
    return true;
}

void coloca_curva(typ__ondas& onda, int c, bool key_filtro_digital, float altura)
{
    const float primeiro = key_filtro_digital ? onda.sng_sinal_filtrado(c, 1) : onda.sng_sinal(c, 1);
    // For a height of 1638.4 and a first sample of 2050 the offset is -411.6.
    onda.Sng_Offset_Sinal[size_t(c)] = altura - primeiro;
    onda.sng_posicao_inicio_sinal[size_t(c)] = onda.Sng_Offset_Sinal[size_t(c)] + primeiro;
}

QString legenda_promediacao(const QString& modo)
{
    QString texto = platform::LoadResString(modo_validas(modo) ? 670 : 669);
    return texto.remove(QLatin1Char('&'));
}

void contadores_finais(const typ__ondas& onda, int32_t validos, int32_t gerados, PainelExecucao& painel)
{
    // The base is now the stored generated count instead of the programmed number: 200 averaged of
    // 250 reads 80.00%, where the run showed 100.00% for P = 200. A text that evaluates to 0 ends
    // in error 11.
    const double T = vb::Val(onda.Str_Estimulos_Gerados_canais_1_2);
    painel.lbl__estimulos_gerados2 =
        onda.Str_Estimulos_Gerados_canais_1_2 + QStringLiteral(" - ") + percentual(divide(T * 100.0, T));
    const double v = divide(validos * 100.0, T);
    painel.lbl__estimulos_promediados2 = QString::number(validos) + QStringLiteral(" - ") + percentual(v);
    painel.lbl__valor_rejeitados = QString::number(gerados - validos) + QStringLiteral(" - ") + percentual(100.0 - v);
    const double g = divide(gerados * 100.0, T);
    // With nothing generated the bar keeps its previous value.
    if (g > 100)
        painel.prg__estimulos_gerados = 100;
    else if (gerados > 0)
        painel.prg__estimulos_gerados = g;
    painel.prg__estimulos_promediados = v > 100 ? 100 : v;
}

} // namespace aquisicao
