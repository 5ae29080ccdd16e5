/*
 * Converts between heights on the trace picture and signal values. One path turns a Y into an
 * amplitude by the scale's factor; the other rescales a channel into a local copy, finds the
 * sample at a latency and adds the channel's offset. The public latency functions share
 * y_na_latencia and differ in how they find the record and in what they do with its exceptions.
 * The record is passed by reference because the rescaling may change its offset.
 */
#include "display/curve_positions.h"

#include "config/typ_ini.h"
#include "display/display_scale.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

namespace {
const QString JANELA = QStringLiteral("frm__22_aquisicao");
}

float amplitude_na_altura(const QString& escala, float y, float linha_zero, teto_amplitude teto_leitura)
{
    // For a factor of 1 and a zero line of 4096, Y 2048 gives 10 / 4097 × 2048 = 4.9988, returned
    // as 5.0. A factor of 0 makes the result zero.
    const float s = fator_fundo_escala_visualizacao(escala);
    const float por_unidade = display::div_sng(display::sng(double(s) * 10.0), 4097.0f);
    const float a = display::sng(double(por_unidade) * double(display::sng(double(linha_zero) - double(y))));
    const float piso = display::sng(-5.0 * double(s));
    // `nenhum` lifts only the ceiling; this floor still applies to it.
    if (teto_leitura != teto_amplitude::sem_limites && piso > a)
        return piso;
    if (teto_leitura == teto_amplitude::divisoes_acima_do_zero) {
        // The ceiling follows the zero line: a factor of 1 with the line at 2048 allows 10 × 2048
        // / 4096 = 5.
        const float teto = display::sng(double(s) * 10.0 * double(linha_zero) / 4096.0);
        if (a > teto)
            return teto;
    }
    return float(vb::RoundHalfEven(double(a), 2));
}

float fun__retorna_amplitude_na_posicao_Y(const QString& escala, float y)
{
    try {
        // A peak marked above the picture's top keeps its true height.
        return amplitude_na_altura(escala, y, 4096.0f, teto_amplitude::nenhum);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__retorna_amplitude_na_posicao_Y"), JANELA, e);
        return 0.0f;
    }
}

namespace {

// Throws a run-time error when the height cannot be found (a latency past
// the samples, a channel or trace that is not there): each caller chooses
// between the standard error box and no height at all.
float y_na_latencia(const QString& escala, float latencia, uint8_t canal, typ__ondas& r, bool key_filtro_digital)
{
    const int16_t n = vb::CInt(vb::CDbl(r.str_numero_de_amostras));
    const float d = r.str_tipo_de_fone == QLatin1String("TDH-39") ? 0.0f
                                                                   : g_ini.sng_gerais_tipo_de_fone_eartone_atraso;
    matriz_amostras copia;
    gsub__aplica_relacao_fundo_escala(copia, key_filtro_digital ? r.sng_sinal_filtrado : r.sng_sinal, n, escala,
                                      r.Str_Fundo_Escala_Sinal_Aquisitado[1], canal, r);
    // The unit is removed from a copy, so the record's text stays as it was and the rest can be
    // read as a number.
    QString janela = r.Str_Janela_Temporal;
    janela.remove(QStringLiteral("ms"));
    const int16_t w = vb::CInt(vb::CDbl(janela));
    // With a delay of 0.9, a latency of 5.1, 500 samples and a window of 10, the index is 6 × 500
    // / 10 = 300.
    const float t = display::sng(double(display::sng(double(d) + double(latencia))) * double(n));
    int32_t i = vb::CLng(display::div_sng(t, float(w)));
    if (i < 0)
        i = 0;
    // The rescaling fills the copy only up to n, so a later index has no sample of this trace
    // behind it.
    if (i > n)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    if (canal >= NUM_CANAIS_ONDA)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    // The offset must be read after the rescaling, which may have just moved it to suit the
    // rescaled first point.
    return display::sng(double(r.Sng_Offset_Sinal[canal]) + copia(canal, i));
}

} // namespace

float fun__retorna_Y_na_latencia(const QString& escala, float latencia, uint8_t canal, typ__ondas& r,
                                 bool key_filtro_digital)
{
    try {
        return y_na_latencia(escala, latencia, canal, r, key_filtro_digital);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__retorna_Y_na_latencia"), JANELA, e);
        return 0.0f;
    }
}

// The empty result lets a caller tell a failure from a real height of 0.
std::optional<float> gfun__y_na_latencia(const QString& escala, float latencia, uint8_t canal, uint8_t tipo,
                                         const QString& str_cbo_tracados, bool key_filtro_digital)
{
    try {
        const uint8_t tracado = vb::CByte(vb::CDbl(str_cbo_tracados));
        return y_na_latencia(escala, latencia, canal, g_ondas(tipo, tracado), key_filtro_digital);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

float fun__retorna_Y_na_latencia(const QString& escala, float latencia, uint8_t canal, uint8_t tipo,
                                 const QString& str_cbo_tracados, bool key_filtro_digital)
{
    try {
        const uint8_t tracado = vb::CByte(vb::CDbl(str_cbo_tracados));
        // The called overload reports its own errors and returns 0, so the handler below serves
        // the selector text and the record lookup.
        return fun__retorna_Y_na_latencia(escala, latencia, canal, g_ondas(tipo, tracado), key_filtro_digital);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__retorna_Y_na_latencia"), JANELA, e);
        return 0.0f;
    }
}
