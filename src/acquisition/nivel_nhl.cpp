/*
 * Works out how many dB separate a stored SPL level from its nHL reading and applies that figure.
 * The overloads taking a trace extract its transducer, stimulus kind and frequency, then hand them
 * to the ones taking plain values, which do the table lookup. The overloads taking a scale return
 * 0 without a lookup unless it is "NHL", and na_escala does the subtraction with a correction the
 * caller has already obtained.
 */
#include "acquisition/nivel_nhl.h"

#include "device/intensity.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <cmath>

namespace nivel_nhl {

int16_t frequencia_tom(const typ__ondas& o)
{
    const QString& f = o.Str_Tipo_Estimulo == QLatin1String("Tom_Raro_Freq") ? o.Str_Tom_Freq_Frequencia
                                                                            : o.Str_Tom_Frequencia;
    if (f == QLatin1String("---"))
        return 0;
    const double valor = vb::CDbl(f);
    // Rejects a fractional frequency such as "1000.5" instead of letting the conversion to an
    // integer change it and read another row.
    if (valor != std::floor(valor))
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return vb::CInt(valor);
}

bool escala_nhl(const QString& escala) { return escala == QLatin1String("NHL"); }

namespace {
bool do_click(const QString& tipo) { return tipo == QLatin1String("Click") || tipo == QLatin1String("Trapezio"); }
} // namespace

int16_t correcao_estimulo(const QString& fone_exame, const QString& tipo_estimulo, int16_t frequencia)
{
    QString fone = fone_exame;
    if (do_click(tipo_estimulo))
        return gfun__correcao_db_nhl(fone, QStringLiteral("click"), 0);
    return gfun__correcao_db_nhl(fone, QStringLiteral("tom"), frequencia);
}

int16_t correcao_estimulo(const typ__ondas& o)
{
    const QString& tipo = o.Str_Tipo_Estimulo;
    // The frequency text is parsed for tones only, so a click trace never fails over what that
    // field holds.
    return correcao_estimulo(o.str_tipo_de_fone, tipo, do_click(tipo) ? int16_t(0) : frequencia_tom(o));
}

int16_t correcao_ruido(const QString& fone)
{
    // An empty transducer is taken as TDH-39, as the lookup itself takes it.
    QString que_toca = device::fone_mascaramento(fone);
    return gfun__correcao_db_nhl(que_toca, QStringLiteral("ruido_branco"), 0);
}

int16_t correcao_mascaramento(const typ__ondas& o) { return correcao_ruido(o.str_tipo_de_fone); }

int16_t correcao_estimulo(const typ__ondas& o, const QString& escala)
{
    return escala_nhl(escala) ? correcao_estimulo(o) : int16_t(0);
}

int16_t correcao_mascaramento(const typ__ondas& o, const QString& escala)
{
    return escala_nhl(escala) ? correcao_mascaramento(o) : int16_t(0);
}

float na_escala(double nivel_spl, const QString& escala, int16_t correcao)
{
    if (!escala_nhl(escala))
        return float(nivel_spl);
    // A stored 80 dB with a correction of 30 shows as 50; a negative correction raises the level.
    return float(float(nivel_spl) - float(correcao));
}

} // namespace nivel_nhl
