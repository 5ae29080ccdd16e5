/*
 * Turns slider positions into the figure and unit their labels show, and stored constants into
 * display captions and back. One lookup, keyed by the slider's control name, decides both number
 * and unit; the text and number functions each read its result, so the two cannot disagree. Level
 * sliders also depend on the dB scale setting and on the corrections the caller passes. The two
 * constant converters take their captions from the string table at each call and answer "---" for
 * what they do not recognise.
 */
#include "parameters/rotulos_valores.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {

// Passed to the error box with the function name, so a report says where the failure arose.
const QString MODULO = QStringLiteral("bas__22_aquisicao");

// The match is exact: an empty setting, "spl" or any other text selects the nHL scale.
bool escala_spl(const typ__ini& ini) { return ini.str_gerais_escala_dB == QLatin1String("SPL"); }

// The figure a value label shows and the unit written after it.
struct PartesRotulo {
    // Held as float because the rate and the nHL levels can have a fractional part.
    float numero = 0;
    QString unidade;
};

// Slider levels are in dB SPL, so only the nHL branch subtracts. With a value of 80 and a
// correction of 30.5, the SPL scale gives 80 and the nHL scale 49.5. A correction larger than the
// level gives a negative figure, which is kept.
PartesRotulo partes_db(int valor, float correcao, const typ__ini& ini)
{
    if (escala_spl(ini))
        return {float(valor), QStringLiteral("dB SPL/NPS")};
    return {float(float(valor) - correcao), QStringLiteral("dB nHL/NA")};
}

// Chooses the form by exact control name; a slider missing from the tests and lists below yields
// nullopt, which callers must handle. A new slider therefore needs an entry here before its label
// can be written.
std::optional<PartesRotulo> partes_rotulo(const QString& nome, int valor, const typ__ini& ini,
                                          const correcoes_nhl& correcoes)
{
    static const QStringList porcento{
        QStringLiteral("sld__subida_trapezio"),      QStringLiteral("sld__descida_trapezio"),
        QStringLiteral("sld__plato_trapezio"),       QStringLiteral("sld__subida_tom"),
        QStringLiteral("sld__descida_tom"),          QStringLiteral("sld__plato_tom"),
        QStringLiteral("sld__subida_tom_raro"),      QStringLiteral("sld__descida_tom_raro"),
        QStringLiteral("sld__plato_tom_raro"),       QStringLiteral("sld__subida_tom_frequente"),
        QStringLiteral("sld__descida_tom_frequente"), QStringLiteral("sld__plato_tom_frequente"),
        QStringLiteral("sld__limite_ruido")};
    static const QStringList ciclos{QStringLiteral("sld__ciclos_tom"), QStringLiteral("sld__ciclos_tom_raro"),
                                    QStringLiteral("sld__ciclos_tom_frequente")};
    static const QStringList hertz{QStringLiteral("sld__frequencia_tom"), QStringLiteral("sld__frequencia_tom_raro"),
                                   QStringLiteral("sld__frequencia_tom_frequente")};
    // This slider counts tenths. Dividing by 10.0f keeps the fraction: 85 gives 8.5, where an
    // integer division would give 8.
    if (nome == QLatin1String("sld__frequencia_estimulo"))
        return PartesRotulo{float(valor) / 10.0f, QStringLiteral("estim/s")};
    // A plain count: the empty unit leaves the number alone in the label.
    if (nome == QLatin1String("sld__numero_promediacoes") || nome == QLatin1String("sld__promediacoes_ajustar"))
        return PartesRotulo{float(valor), QString()};
    if (nome == QLatin1String("sld__estimulo"))
        return partes_db(valor, correcoes.estimulo, ini);
    if (nome == QLatin1String("sld__mascaramento"))
        return partes_db(valor, correcoes.mascaramento, ini);
    if (nome == QLatin1String("sld__duracao_click") || nome == QLatin1String("sld__duracao_trapezio"))
        return PartesRotulo{float(valor), QStringLiteral("µs")};
    if (porcento.contains(nome))
        return PartesRotulo{float(valor), QStringLiteral("%")};
    if (hertz.contains(nome))
        return PartesRotulo{float(valor), QStringLiteral("Hz")};
    if (ciclos.contains(nome))
        return PartesRotulo{float(valor), QStringLiteral("ciclos")};
    return std::nullopt;
}

} // namespace

// The unit is joined without a space, so a plateau slider at 40 reads "40%". Empty text is the
// mark of an unknown name that the label writer below tests for.
QString texto_rotulo_slider(const QString& nome, int valor, const typ__ini& ini, const correcoes_nhl& correcoes)
{
    const std::optional<PartesRotulo> r = partes_rotulo(nome, valor, ini, correcoes);
    // A whole figure is written as a whole number (7 significant digits).
    return r ? vb::CStr(r->numero) + r->unidade : QString();
}

// An unknown name gives an empty optional instead of 0, because 0 is a legitimate reading.
std::optional<float> numero_rotulo_slider(const QString& nome, int valor, const typ__ini& ini,
                                          const correcoes_nhl& correcoes)
{
    const std::optional<PartesRotulo> r = partes_rotulo(nome, valor, ini, correcoes);
    return r ? std::optional<float>(r->numero) : std::nullopt;
}

void gsub__slider_exibe_valor_no_label(const parametros::Slider& sld, QString& rotulo, const typ__ini& ini,
                                       const correcoes_nhl& correcoes)
{
    try {
        const QString t = texto_rotulo_slider(sld.nome, sld.Value, ini, correcoes);
        // The message is shown and the function leaves before the assignment, so the previous
        // caption stays in place.
        if (t.isEmpty()) {
            platform::MsgBox(platform::LoadResString(30827),
                             platform::vbOKOnly);
            return;
        }
        rotulo = t;
    } catch (const platform::RuntimeError& e) {
        // Error number 28 is dropped silently; other runtime errors are reported. This handler
        // stands before the general one because only RuntimeError carries a number to test.
        if (e.number != 28)
            platform::gsub__erro_padrao(QStringLiteral("gsub__slider_exibe_valor_no_label"), MODULO, e, true);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__slider_exibe_valor_no_label"), MODULO, e, true);
    }
}

// Comparisons are case-sensitive, so "sim" or an empty string falls through to "---".
QString gfun__converte_constante_res(const QString& valor)
{
    try {
        using platform::LoadResString;
        if (valor == QLatin1String("Alternada"))
            return LoadResString(8110);
        if (valor == QLatin1String("Compressao"))
            return LoadResString(8109);
        if (valor == QLatin1String("Rarefacao"))
            return LoadResString(8108);
        if (valor == QLatin1String("SIM"))
            return LoadResString(8112);
        if (valor == QLatin1String("NAO"))
            return LoadResString(8111);
        if (valor == QLatin1String("Trapezio"))
            return LoadResString(8216);
        // These stimulus types serve as their own caption and need no string table entry; the
        // reverse function passes them through too.
        if (valor == QLatin1String("Click") || valor == QLatin1String("Tom") || valor == QLatin1String("Tom_Raro_Freq"))
            return valor;
        if (valor == QLatin1String("NHL"))
            return LoadResString(5115);
        if (valor == QLatin1String("SPL"))
            return LoadResString(5114);
        // Only the first four letters count, so whatever follows "Soma" or "Subt" is ignored. The
        // result is an empty caption, distinct from the "---" of an unknown value.
        if (valor.left(4) == QLatin1String("Soma") || valor.left(4) == QLatin1String("Subt"))
            return QString();
        return QStringLiteral("---");
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__converte_constante_res"), MODULO, e, true);
        return QStringLiteral("---");
    }
}

// A caption is recognised only if it equals what the string table returns now, so it must come
// from the same table contents as the forward conversion. The round trip does not hold for "Soma"
// and "Subt" values: their empty caption comes back as "---".
QString gfun__converte_res_constante(const QString& legenda)
{
    try {
        using platform::LoadResString;
        if (legenda == LoadResString(8110))
            return QStringLiteral("Alternada");
        if (legenda == LoadResString(8109))
            return QStringLiteral("Compressao");
        if (legenda == LoadResString(8108))
            return QStringLiteral("Rarefacao");
        // The digits are accepted beside the captions, so a flag written as 1 or 0 converts as
        // well.
        if (legenda == LoadResString(8112) || legenda == QLatin1String("1"))
            return QStringLiteral("SIM");
        if (legenda == LoadResString(8111) || legenda == QLatin1String("0"))
            return QStringLiteral("NAO");
        if (legenda == LoadResString(8216))
            return QStringLiteral("Trapezio");
        if (legenda == QLatin1String("Click") || legenda == QLatin1String("Tom") || legenda == QLatin1String("Tom_Raro_Freq"))
            return legenda;
        if (legenda == LoadResString(5115))
            return QStringLiteral("NHL");
        if (legenda == LoadResString(5114))
            return QStringLiteral("SPL");
        return QStringLiteral("---");
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__converte_res_constante"), MODULO, e, true);
        return QStringLiteral("---");
    }
}
