/*
 * Turns the text fields of one trace record into a description of its stimulus and recording
 * setup. The public function hands the record, the scale and the separator to monta, which appends
 * the pieces in a fixed order: heading, stimulus type, level, averages, masking, rate, the details
 * of that stimulus type, transducer and, last, a formula. Small helpers choose the captions that
 * depend on ear and scale. Nothing is kept between calls, and an exception raised while the text
 * is built ends in the public function.
 */
#include "acquisition/trace_properties.h"

#include "acquisition/nivel_nhl.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <cmath>

namespace {

// Stands in a field that does not apply to the trace. The masking piece, the optional tone pieces
// and the formula are left out by comparing with exactly this text.
const QString NAO_APLICA = QStringLiteral("---");

// Any text but the two exact names, an empty one included, gets the caption of string 520.
QString legenda_ouvido(const QString& ouvido)
{
    if (ouvido == QLatin1String("Direito"))
        return platform::LoadResString(522);
    if (ouvido == QLatin1String("Esquerdo"))
        return platform::LoadResString(521);
    return platform::LoadResString(520);
}

QString legenda_escala(const QString& escala)
{
    if (escala == QLatin1String("SPL"))
        return platform::LoadResString(5114);
    if (escala == QLatin1String("NHL"))
        return platform::LoadResString(5115);
    // An unknown scale puts the marker behind the level: one shown as 80 becomes "80dB---".
    return NAO_APLICA;
}

// Only blanks at the end go; trimmed() would also take leading ones.
QString sem_brancos_a_direita(QString t)
{
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

QString numero(double x) { return vb::CStr(x); }

QString monta(const typ__ondas& o, const QString& escala, const std::optional<QString>& separador)
{
    const bool lista = separador.has_value();
    const QString S = lista ? *separador : QStringLiteral("\r\n");
    const QString legenda = legenda_escala(escala);

    // A tone frequency that is no number fails the text on either scale.
    nivel_nhl::frequencia_tom(o);
    // The list form leaves masking out. The marker is tested first, so that the correction is
    // worked out only for a level that will be shown.
    const bool com_mascaramento = !lista && o.Str_Mascaramento != NAO_APLICA;
    const int16_t correcao_estimulo = nivel_nhl::correcao_estimulo(o, escala);
    const int16_t correcao_mascaramento = com_mascaramento ? nivel_nhl::correcao_mascaramento(o, escala) : int16_t(0);

    QString t;
    if (lista)
        t += QStringLiteral("Orelha-") + sem_brancos_a_direita(legenda_ouvido(o.Str_Ouvido)) + S;
    else
        t += QStringLiteral("Traçado: ") + o.Id_exame + S + QStringLiteral("Janela: ") + o.Str_Janela_Temporal + S +
             QStringLiteral("Tipo:");
    // Only the caption is shortened; the chain of types below still tests the stored text, so the
    // odd-ball details follow.
    if (o.Str_Tipo_Estimulo == QLatin1String("Tom_Raro_Freq"))
        t += QStringLiteral("Tom") + S;
    else
        t += o.Str_Tipo_Estimulo.trimmed() + S;
    // The correction is subtracted from the stored level: "80" with a correction of 30 shows 50.
    t += QStringLiteral("Estímulo:") + numero(vb::Val(o.Str_Estimulo) - correcao_estimulo) + QStringLiteral("dB") +
         legenda + S;
    t += QStringLiteral("Promediações:") + o.Str_Promediacoes + S;
    // The piece before already ended its line, so the leading break leaves an empty line. No break
    // follows, only a blank: the rate continues on the masking line.
    if (com_mascaramento)
        t += S + QStringLiteral("Masc.: ") + numero(vb::Val(o.Str_Mascaramento) - correcao_mascaramento) + legenda +
             QStringLiteral(" ");
    // The scale legend may itself begin with "dB", right after the unit written above; the pair is
    // made one.
    t.replace(QStringLiteral("dBdB"), QStringLiteral("dB"));
    // The rate is stored in tenths: "211" gives 21.1 stimuli per second. CDbl refuses a text that
    // is no number, which fails the whole description.
    t += QStringLiteral("Freq.:") + numero(vb::CDbl(o.Str_Frequencia) / 10.0) + QStringLiteral(" estim/s") + S;

    // Appends a piece unless its value is the marker; an empty value still shows its label.
    const auto se_definido = [&](const QString& rotulo, const QString& valor) {
        if (valor != NAO_APLICA)
            t += rotulo + valor + S;
    };
    const QString& tipo = o.Str_Tipo_Estimulo;
    if (tipo == QLatin1String("Click")) {
        t += QStringLiteral("Duração:") + o.str_click_duracao + QStringLiteral("uS") + S;
        t += QStringLiteral("Polaridade:") + o.Str_Click_Polaridade + S;
    } else if (tipo == QLatin1String("Trapezio")) {
        t += QStringLiteral("Polaridade:") + o.Str_Trapezio_Polaridade + S;
        t += QStringLiteral("Duração:") + o.Str_Trapezio_Duracao + S;
        t += QStringLiteral("S:") + o.Str_Trapezio_Subida + S;
        t += QStringLiteral("D:") + o.Str_Trapezio_descida + S;
        t += QStringLiteral("P: ") + o.Str_Trapezio_Plato + S;
    } else if (tipo == QLatin1String("Tom")) {
        t += QStringLiteral("Polaridade:") + o.Str_Tom_Polaridade + S;
        t += QStringLiteral("Envoltória:") + o.Str_Tom_Envoltoria + S;
        t += QStringLiteral("Tom:") + o.Str_Tom_Frequencia + QStringLiteral("Hz") + S;
        se_definido(QStringLiteral("Ciclos:"), o.Str_Tom_Ciclos);
        se_definido(QStringLiteral("S:"), o.Str_Tom_Subida);
        se_definido(QStringLiteral("D:"), o.Str_Tom_Descida);
        se_definido(QStringLiteral("P:"), o.Str_Tom_Plato);
    } else if (tipo == QLatin1String("Tom_Raro_Freq")) {
        t += QStringLiteral("Paradigma:") + o.Str_Paradigma + S;
        t += QStringLiteral("Est. Raro.:") + o.Str_Tom_Raro_Envoltoria + S;
        t += QStringLiteral("Frequência:") + o.Str_Tom_Raro_Frequencia + QStringLiteral("Hz") + S;
        t += QStringLiteral("Ciclos:") + o.Str_Tom_Raro_Ciclos + S;
        se_definido(QStringLiteral(" S:"), o.Str_Tom_Raro_Subida);
        se_definido(QStringLiteral(" D:"), o.Str_Tom_Raro_Descida);
        se_definido(QStringLiteral(" P:"), o.Str_Tom_Raro_Plato);
        t += QStringLiteral("Est. Freq.:") + o.Str_Tom_Freq_Envoltoria + S;
        t += QStringLiteral(" Frequência:") + o.Str_Tom_Freq_Frequencia + QStringLiteral("Hz") + S;
        t += QStringLiteral(" Ciclos:") + o.Str_Tom_Freq_Ciclos + S;
        se_definido(QStringLiteral(" S:"), o.Str_Tom_Freq_Subida);
        se_definido(QStringLiteral(" D:"), o.Str_Tom_Freq_Descida);
        se_definido(QStringLiteral(" P:"), o.Str_Tom_Freq_Plato);
        t += QStringLiteral("Polaridade:") + o.Str_Tom_Raro_Freq_Polaridade + S;
    }
    // No separator closes this piece, as it is normally the last; a formula brings its own in
    // front.
    t += QStringLiteral("Fone:") + o.str_tipo_de_fone;
    // Trace arithmetic keeps its operand formula (as 01C+02C) in the click
    // polarity; the "does not apply" marker is no formula.
    const QString& formula = o.Str_Click_Polaridade;
    // The marker consists of hyphens, so without the first test it would pass as a formula.
    if (formula != NAO_APLICA && (formula.contains(QLatin1Char('-')) || formula.contains(QLatin1Char('+'))))
        t += S + formula;
    return t;
}

} // namespace

QString gfun__monta_string_propriedades(const typ__ondas& onda, const QString& str_escala_db,
                                        const std::optional<QString>& separador)
{
    try {
        return monta(onda, str_escala_db, separador);
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__monta_string_propriedades"), QStringLiteral("bas__22_analise"),
                                    erro, true);
        // Pieces built before the failure are dropped with the exception, so a caller gets the
        // full text or none.
        return QString();
    }
}
