/*
 * Brings stored exam settings back to accepted values, in place, for one exam code and channel at
 * a time. The single-element entry point runs valida_estimulo for codes other than EEG, then
 * checks the amplifier and headphone fields and, on request, blanks the stimulus kinds not in use.
 * Order matters: the time window is settled before the rate, and the stimulus type before the
 * blanking, because the later step reads the earlier result. Fields are reached through member
 * pointers, so one rule can serve many of them. Most rejected values are replaced by the one at
 * the same position in the factory record.
 */
#include "config/exam_validation.h"

#include "config/display_scales.h"

#include "config/consultas_banco.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <optional>

namespace valores {

// Each list in this namespace is a function-local static, built on the first call and returned by
// reference, so a caller may keep a pointer to it, as gfun__confere_dados_filtros does.
const QStringList& tipo_estimulo()
{
    static const QStringList l{QStringLiteral("Click"), QStringLiteral("Trapezio"),
                               QStringLiteral("Tom"), QStringLiteral("Tom_Raro_Freq")};
    return l;
}
const QStringList& polaridade()
{
    static const QStringList l{QStringLiteral("Rarefacao"), QStringLiteral("Compressao"),
                               QStringLiteral("Alternada")};
    return l;
}
const QStringList& envoltoria_tom()
{
    static const QStringList l{QStringLiteral("Blackman"), QStringLiteral("Bartlett"),
                               QStringLiteral("Hamming"), QStringLiteral("Hanning"),
                               QStringLiteral("Retangular"), QStringLiteral("Triangular"),
                               QStringLiteral("Trapezoidal")};
    return l;
}
const QStringList& relacao_raro_frequente()
{
    static const QStringList l{QStringLiteral("90/10"), QStringLiteral("85/15"),
                               QStringLiteral("80/20"), QStringLiteral("75/25"),
                               QStringLiteral("70/30")};
    return l;
}
// The spellings must agree letter for letter with those in segunda_janela and limites_frequencia;
// a window spelled differently there would find no rate bounds.
const QStringList& janela_temporal()
{
    static const QStringList l{QStringLiteral("5ms"), QStringLiteral("10ms"), QStringLiteral("20ms"),
                               QStringLiteral("50ms"), QStringLiteral("100ms"),
                               QStringLiteral("500ms"), QStringLiteral("1000ms")};
    return l;
}
// aplica_regra tests the range 250 to 8000, not membership in this list, so a stored "1500" passes
// validation.
const QList<int>& frequencia_tom()
{
    static const QList<int> l{250, 500, 1000, 2000, 3000, 4000, 6000, 8000};
    return l;
}
const QStringList& sim_nao()
{
    static const QStringList l{QStringLiteral("SIM"), QStringLiteral("NAO")};
    return l;
}
const QStringList& fundo_escala()
{
    static const QStringList l{QStringLiteral("10µV"), QStringLiteral("20µV"), QStringLiteral("50µV"),
                               QStringLiteral("100µV"), QStringLiteral("200µV"),
                               QStringLiteral("500µV"), QStringLiteral("1mV")};
    return l;
}
// Fractions are spelled with a comma and compared as text, so "0.1Hz" is not a member and gets
// replaced by the fallback.
const QStringList& passa_altas()
{
    static const QStringList l{QStringLiteral("0,1Hz"), QStringLiteral("0,5Hz"), QStringLiteral("1Hz"),
                               QStringLiteral("5Hz"), QStringLiteral("10Hz"), QStringLiteral("50Hz"),
                               QStringLiteral("100Hz"), QStringLiteral("200Hz")};
    return l;
}
const QStringList& passa_baixas()
{
    static const QStringList l{QStringLiteral("10Hz"), QStringLiteral("20Hz"), QStringLiteral("50Hz"),
                               QStringLiteral("100Hz"), QStringLiteral("200Hz"),
                               QStringLiteral("500Hz"), QStringLiteral("1000Hz"),
                               QStringLiteral("3000Hz"), QStringLiteral("5000Hz")};
    return l;
}
const QStringList& tipo_de_fone()
{
    static const QStringList l{QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE 3A"),
                               QStringLiteral("B-71")};
    return l;
}
const QStringList& escala_db()
{
    static const QStringList l{QStringLiteral("SPL"), QStringLiteral("NHL")};
    return l;
}
const QStringList& ouvido()
{
    static const QStringList l{QStringLiteral("Esquerdo"), QStringLiteral("Direito"),
                               QStringLiteral("Ambos")};
    return l;
}
// Copied once from the table in display_scales, so the texts and their order follow that table.
const QStringList& fundo_escala_visualizacao()
{
    static const QStringList l = textos_fundo_escala_visualizacao();
    return l;
}

} // namespace valores

namespace {

const QString SIM = QStringLiteral("SIM");
const QString NAO = QStringLiteral("NAO");

bool e_raro_freq(uint8_t e) { return e == EXAME_P300 || e == EXAME_MMN; }
// Relies on the codes from BERA to VEMP being consecutive. Element 0 and EEG fall outside, which
// is why many checks below leave element 0 as stored.
bool e_de_1_a_8(uint8_t e) { return e >= EXAME_BERA && e <= EXAME_VEMP; }

// The text read as a whole number (the locale's decimal comma, half to
// even): 32-bit or 16-bit. Not a number, or too large for the size,
// gives nullopt: the field then takes its replacement, as an out-of-range
// value does, and the other fields are still checked.
std::optional<int32_t> inteiro_32(const QString& texto)
{
    try {
        // Parsing comes first and rounding second: with a decimal comma, "2,5" reads as 2 and
        // "3,5" as 4. Only platform::RuntimeError becomes nullopt; another exception would leave
        // the validation.
        return vb::CLng(vb::CDbl(texto));
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
}
std::optional<int32_t> inteiro_16(const QString& texto)
{
    try {
        // The 16-bit limit is 32767, so "40000" gives nullopt here while inteiro_32 accepts it.
        return vb::CInt(vb::CDbl(texto));
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
}

bool entre(const std::optional<int32_t>& n, int32_t minimo, int32_t maximo)
{
    // The empty optional is tested first, so *n is read only when there is a number. Both ends
    // count as inside.
    return n && *n >= minimo && *n <= maximo;
}

// Keeps the text when its number lies in [minimo, maximo], else the factory value.
void faixa_ou_fabrica(QString& campo, const QString& fabrica, int32_t minimo, int32_t maximo,
                      bool de_16_bits)
{
    // The rounded number only decides; the text itself is kept as written. With bounds 1 to 100,
    // "100,5" rounds to 100 and stays "100,5", while "0,5" rounds to 0 and is replaced. The
    // factory text goes in without a check, so it has to be valid already.
    const auto n = de_16_bits ? inteiro_16(campo) : inteiro_32(campo);
    if (!entre(n, minimo, maximo))
        campo = fabrica;
}

// Polarity: "ç" and "ã" lose their marks, then one of the three is kept.
void polaridade_ou_fabrica(QString& campo, const QString& fabrica)
{
    // "Rarefação" becomes "Rarefacao" and is kept in that spelling, so the field may change even
    // when its value is accepted.
    campo.replace(QChar(u'ç'), QChar(u'c')).replace(QChar(u'ã'), QChar(u'a'));
    if (!valores::polaridade().contains(campo))
        campo = fabrica;
}

// Second time window of each exam type (the one kept besides the factory one).
QString segunda_janela(uint8_t e)
{
    // The caller keeps a window equal to this one and overwrites any other with the factory
    // window, so at most two windows survive per exam type.
    switch (e) {
    case EXAME_BERA: return QStringLiteral("20ms");
    case EXAME_MLR: case EXAME_VEMP: return QStringLiteral("50ms");
    case EXAME_LLR: case EXAME_P300: case EXAME_MMN: return QStringLiteral("1000ms");
    case EXAME_SSP: return QStringLiteral("100ms");
    case EXAME_ECOCHG: return QStringLiteral("10ms");
    default: return QString();
    }
}

// Rate bounds (tenths of a stimulus per second) by exam type and window;
// false for a combination that is not checked.
bool limites_frequencia(uint8_t e, const QString& janela, int32_t& minimo, int32_t& maximo)
{
    struct faixa { uint8_t exame; const char* janela; int32_t minimo, maximo; };
    // Every upper bound leaves the interval between stimuli longer than the window. For LLR at
    // "1000ms" the bound 9 means 0.9 per second, about 1111 ms apart; for BERA at "20ms" the bound
    // 400 means 40 per second, 25 ms apart. Keep this relation when adding a row.
    static const faixa FAIXAS[] = {
        {EXAME_BERA, "10ms", 1, 750}, {EXAME_SSP, "10ms", 1, 750},
        {EXAME_BERA, "20ms", 1, 400}, {EXAME_SSP, "20ms", 1, 400},
        {EXAME_MLR, "50ms", 1, 140}, {EXAME_VEMP, "50ms", 1, 140},
        {EXAME_MLR, "100ms", 1, 90}, {EXAME_VEMP, "100ms", 1, 90},
        {EXAME_LLR, "500ms", 1, 19}, {EXAME_LLR, "1000ms", 1, 9},
        {EXAME_P300, "500ms", 3, 19}, {EXAME_MMN, "500ms", 3, 19},
        {EXAME_P300, "1000ms", 3, 9}, {EXAME_MMN, "1000ms", 3, 9},
        {EXAME_ECOCHG, "5ms", 1, 750}, {EXAME_ECOCHG, "10ms", 1, 750},
    };
    for (const faixa& f : FAIXAS) {
        if (f.exame == e && janela == QLatin1String(f.janela)) {
            minimo = f.minimo;
            maximo = f.maximo;
            return true;
        }
    }
    return false;
}

// Averages bounds by exam type; false for element 0 and EEG.
bool limites_promediacoes(uint8_t e, int32_t& maximo)
{
    // Gives only the upper bound; the lower bound of 2 is supplied by the caller.
    switch (e) {
    case EXAME_BERA: case EXAME_SSP: case EXAME_ECOCHG: maximo = 20000; return true;
    case EXAME_MLR: case EXAME_VEMP: maximo = 10000; return true;
    case EXAME_LLR: case EXAME_P300: case EXAME_MMN: maximo = 5000; return true;
    default: return false;
    }
}

// How a trapezoid or tone field is checked for the exam types that use it.
enum class regra { duracao_trapezio, percentual, envoltoria, polaridade, frequencia, ciclos };

// One row of the table that drives the trapezoid and tone checks: the member pointer picks the
// field, r picks its rule, and raro_freq tells which group of exam types may hold a value in it.
struct campo_tom {
    str_canais typ__configuracao_exame::*membro;
    regra r;
    // Which exam types use it: the simple stimuli (BERA, MLR, LLR, EcochG,
    // VEMP) or the odd-ball pair (P300, MMN).
    bool raro_freq;
};

// A field missing from this table is not checked by the loop that reads it.
// str_trapezio_polaridade is left out because valida_estimulo handles it together with the click
// polarity, where an empty text takes the factory value instead of "---".
const campo_tom CAMPOS_TOM[] = {
    {&typ__configuracao_exame::str_trapezio_duracao, regra::duracao_trapezio, false},
    {&typ__configuracao_exame::str_trapezio_subida, regra::percentual, false},
    {&typ__configuracao_exame::str_trapezio_descida, regra::percentual, false},
    {&typ__configuracao_exame::str_trapezio_plato, regra::percentual, false},
    {&typ__configuracao_exame::str_tom_envoltoria, regra::envoltoria, false},
    {&typ__configuracao_exame::str_tom_polaridade, regra::polaridade, false},
    {&typ__configuracao_exame::str_tom_frequencia, regra::frequencia, false},
    {&typ__configuracao_exame::str_tom_ciclos, regra::ciclos, false},
    {&typ__configuracao_exame::str_tom_subida, regra::percentual, false},
    {&typ__configuracao_exame::str_tom_descida, regra::percentual, false},
    {&typ__configuracao_exame::str_tom_plato, regra::percentual, false},
    {&typ__configuracao_exame::str_tom_raro_envoltoria, regra::envoltoria, true},
    {&typ__configuracao_exame::str_tom_raro_frequencia, regra::frequencia, true},
    {&typ__configuracao_exame::str_tom_raro_ciclos, regra::ciclos, true},
    {&typ__configuracao_exame::str_tom_raro_subida, regra::percentual, true},
    {&typ__configuracao_exame::str_tom_raro_descida, regra::percentual, true},
    {&typ__configuracao_exame::str_tom_raro_plato, regra::percentual, true},
    {&typ__configuracao_exame::str_tom_freq_envoltoria, regra::envoltoria, true},
    {&typ__configuracao_exame::str_tom_freq_frequencia, regra::frequencia, true},
    {&typ__configuracao_exame::str_tom_freq_ciclos, regra::ciclos, true},
    {&typ__configuracao_exame::str_tom_freq_subida, regra::percentual, true},
    {&typ__configuracao_exame::str_tom_freq_descida, regra::percentual, true},
    {&typ__configuracao_exame::str_tom_freq_plato, regra::percentual, true},
    {&typ__configuracao_exame::str_tom_raro_freq_polaridade, regra::polaridade, true},
};

void aplica_regra(QString& campo, const QString& fabrica, regra r)
{
    // Each field is judged alone: the percentages for rise, fall and plateau must each lie in 0 to
    // 100, and nothing here compares their sum.
    switch (r) {
    case regra::duracao_trapezio: faixa_ou_fabrica(campo, fabrica, 50, 10000, true); break;
    case regra::percentual: faixa_ou_fabrica(campo, fabrica, 0, 100, true); break;
    case regra::frequencia: faixa_ou_fabrica(campo, fabrica, 250, 8000, true); break;
    // Negative numbers and zero stay too, but a number beyond 16 bits, such as "40000", also gives
    // nullopt and is replaced.
    case regra::ciclos:
        // Any whole number stays; only a text that is no number is replaced.
        if (!inteiro_16(campo))
            campo = fabrica;
        break;
    case regra::envoltoria:
        if (!valores::envoltoria_tom().contains(campo))
            campo = fabrica;
        break;
    case regra::polaridade: polaridade_ou_fabrica(campo, fabrica); break;
    }
}

using membros = std::initializer_list<str_canais typ__configuracao_exame::*>;
// These four lists name the fields that belong to each stimulus kind, for the blanking step. As
// namespace-scope objects they keep their backing arrays alive for the whole run; passing one by
// value copies only the handle, not the elements.
const membros CAMPOS_CLICK = {&typ__configuracao_exame::str_click_polaridade,
                              &typ__configuracao_exame::str_click_duracao};
const membros CAMPOS_TRAPEZIO = {
    &typ__configuracao_exame::str_trapezio_polaridade, &typ__configuracao_exame::str_trapezio_duracao,
    &typ__configuracao_exame::str_trapezio_subida, &typ__configuracao_exame::str_trapezio_descida,
    &typ__configuracao_exame::str_trapezio_plato};
const membros CAMPOS_TOM_SIMPLES = {
    &typ__configuracao_exame::str_tom_envoltoria, &typ__configuracao_exame::str_tom_polaridade,
    &typ__configuracao_exame::str_tom_frequencia, &typ__configuracao_exame::str_tom_ciclos,
    &typ__configuracao_exame::str_tom_subida, &typ__configuracao_exame::str_tom_descida,
    &typ__configuracao_exame::str_tom_plato};
const membros CAMPOS_RARO_FREQ = {
    &typ__configuracao_exame::str_tom_raro_envoltoria, &typ__configuracao_exame::str_tom_raro_frequencia,
    &typ__configuracao_exame::str_tom_raro_ciclos, &typ__configuracao_exame::str_tom_raro_subida,
    &typ__configuracao_exame::str_tom_raro_descida, &typ__configuracao_exame::str_tom_raro_plato,
    &typ__configuracao_exame::str_tom_freq_envoltoria, &typ__configuracao_exame::str_tom_freq_frequencia,
    &typ__configuracao_exame::str_tom_freq_ciclos, &typ__configuracao_exame::str_tom_freq_subida,
    &typ__configuracao_exame::str_tom_freq_descida, &typ__configuracao_exame::str_tom_freq_plato,
    &typ__configuracao_exame::str_tom_raro_freq_polaridade};

// Overwrites the fields at channel c whatever they hold, so callers must first make sure that the
// kind does not apply.
void tracos(typ__configuracao_exame& ex, uint8_t c, membros campos)
{
    for (auto m : campos)
        (ex.*m)[c] = NAO_SE_APLICA;
}

void valida_estimulo(uint8_t e, uint8_t c, typ__ini& ini, const typ__ini& fabrica)
{
    typ__configuracao_exame& ex = ini.exame[e];
    const typ__configuracao_exame& fx = fabrica.exame[e];

    // Criterion id: only 0 is looked up; an id that exists stays.
    typ__analise_automatica& a = ini.analise[e];
    // When a row with id 0 exists, achado.id holds 0 and the id stays 0. A missing row and an
    // unreadable database both leave achado.id empty and lead to the factory id; consultado is not
    // looked at. The analysis record is per exam type, so validating the second channel passes
    // through here again.
    if (a.lng_id_criterio_analise == 0) {
        const auto achado = config_banco::criterio_existente(0);
        a.lng_id_criterio_analise =
            achado.id ? *achado.id : g_ini_fabrica.analise[e].lng_id_criterio_analise;
    }
    if (a.str_faixa_estimulo.isEmpty())
        a.str_faixa_estimulo = g_ini_fabrica.analise[e].str_faixa_estimulo;

    QString& limite = ex.str_limite_ruido[c];
    // Zero lies below the minimum of 1, so an empty limit ends up as the factory value.
    if (limite.isEmpty())
        limite = QStringLiteral("0");
    faixa_ou_fabrica(limite, fx.str_limite_ruido[c], 1, 100, false);

    QString& janela = ex.str_janela_temporal[c];
    // Element 0 keeps whatever window it has. For the other types this must come before the rate
    // check, which picks its bounds by the window left here.
    if (e != EXAME_NENHUM && janela != segunda_janela(e))
        janela = fx.str_janela_temporal[c];

    QString& frequencia = ex.str_frequencia[c];
    if (frequencia.isEmpty())
        frequencia = QStringLiteral("0");
    // The bounds follow the window just settled: a BERA rate of "500" stays at "10ms", where the
    // maximum is 750, but is replaced at "20ms", where it is 400. Without a matching row the rate
    // is not checked, and an empty one remains "0".
    int32_t minimo = 0, maximo = 0;
    // SSP's window is always "100ms", a combination with no bounds.
    if (limites_frequencia(e, janela, minimo, maximo))
        faixa_ou_fabrica(frequencia, fx.str_frequencia[c], minimo, maximo, false);

    QString& promediacoes = ex.str_promediacoes[c];
    if (promediacoes.isEmpty())
        promediacoes = QStringLiteral("0");
    // An empty count has become "0", which is below 2 and so takes the factory value. Element 0
    // has no bounds and keeps the "0".
    if (limites_promediacoes(e, maximo))
        faixa_ou_fabrica(promediacoes, fx.str_promediacoes[c], 2, maximo, false);

    // One per exam type; compared as read, without rounding.
    QString& tracado = ex.str_tracado_em_analise;
    if (tracado.isEmpty())
        tracado = QStringLiteral("1");
    // IsNumeric has to come first, because CDbl is called here without a catch. A value of 3.4 is
    // rejected although it would round to 3, and the replacement is a fixed "1", not the factory
    // value.
    if (!vb::IsNumeric(tracado) || vb::CDbl(tracado) < 1 || vb::CDbl(tracado) > 3)
        tracado = QStringLiteral("1");

    QString& estimulo = ex.str_estimulo[c];
    if (!vb::IsNumeric(estimulo))
        estimulo = fx.str_estimulo[c];
    else
        faixa_ou_fabrica(estimulo, fx.str_estimulo[c], 10, 130, false);

    QString& mascaramento = ex.str_mascaramento[c];
    mascaramento = mascaramento.trimmed().toUpper();
    // Here "---" gets no exemption, unlike in the paradigm and click duration below. An empty text
    // becomes "0", which lies below 10 and leads to the factory value.
    if (mascaramento.isEmpty())
        mascaramento = QStringLiteral("0");
    if (!vb::IsNumeric(mascaramento))
        mascaramento = fx.str_mascaramento[c];
    else
        faixa_ou_fabrica(mascaramento, fx.str_mascaramento[c], 10, 130, false);

    QString& paradigma = ex.str_paradigma[c];
    paradigma = paradigma.trimmed().toUpper();
    // An existing "---" stays even for P300 and MMN; only another text is compared with the list.
    // The other stimulus types have no use for a ratio and are set to "---".
    if (paradigma != NAO_SE_APLICA) {
        if (e_raro_freq(e)) {
            if (!valores::relacao_raro_frequente().contains(paradigma))
                paradigma = fx.str_paradigma[c];
        } else if (e_de_1_a_8(e)) {
            paradigma = NAO_SE_APLICA;
        }
    }

    QString& tipo = ex.str_tipo_estimulo[c];
    // P300 and MMN have a single possible type, so it is forced. For the other types
    // "Tom_Raro_Freq" is not accepted and gives way to the factory type.
    if (e_raro_freq(e)) {
        tipo = QStringLiteral("Tom_Raro_Freq");
    } else if (e_de_1_a_8(e)) {
        if (tipo != QLatin1String("Click") && tipo != QLatin1String("Trapezio")
            && tipo != QLatin1String("Tom"))
            tipo = fx.str_tipo_estimulo[c];
    }

    // P300, MMN and SSP hold no click values, and the loop below treats the trapezoid polarity in
    // the same way.
    const bool sem_click = e_raro_freq(e) || e == EXAME_SSP;
    QString& duracao = ex.str_click_duracao[c];
    duracao = duracao.trimmed().toUpper();
    if (duracao.isEmpty())
        duracao = QStringLiteral("0");
    // A duration of "---" is left alone. An empty one, now "0", becomes "---" for the types
    // without a click and the factory value for the others, since 0 is below 50; on element 0 it
    // stays "0".
    if (duracao != NAO_SE_APLICA && e_de_1_a_8(e)) {
        if (sem_click)
            duracao = NAO_SE_APLICA;
        else
            faixa_ou_fabrica(duracao, fx.str_click_duracao[c], 50, 1000, true);
    }

    for (auto m : {&typ__configuracao_exame::str_click_polaridade,
                   &typ__configuracao_exame::str_trapezio_polaridade}) {
        QString& campo = (ex.*m)[c];
        // The exemption for "---" comes before the test of the exam type, so a polarity marked as
        // not applying is not brought back to a factory value.
        if (campo == NAO_SE_APLICA || !e_de_1_a_8(e))
            continue;
        if (sem_click)
            campo = NAO_SE_APLICA;
        else
            polaridade_ou_fabrica(campo, (fx.*m)[c]);
    }

    for (const campo_tom& t : CAMPOS_TOM) {
        QString& campo = (ex.*t.membro)[c];
        // Empty means not applicable here, even for a field the exam type does use. This runs
        // before the exam type is tested, so element 0 gets its empty fields marked as well.
        if (campo.isEmpty())
            campo = NAO_SE_APLICA;
        if (campo == NAO_SE_APLICA || !e_de_1_a_8(e))
            continue;
        if (e == EXAME_SSP) {
            // SSP's odd-ball polarity is left as it is.
            if (t.membro != &typ__configuracao_exame::str_tom_raro_freq_polaridade)
                campo = NAO_SE_APLICA;
        } else if (e_raro_freq(e) != t.raro_freq) {
            // The field belongs to the other group: P300 loses str_tom_ciclos and BERA loses
            // str_tom_raro_ciclos, whatever value was stored.
            campo = NAO_SE_APLICA;
        } else {
            aplica_regra(campo, (fx.*t.membro)[c], t.r);
        }
    }
}

} // namespace

void gsub__validar_configuracoes_exames(typ__ini& ini, const typ__ini& fabrica)
{
    // Called without limpar, so the values of stimulus kinds not in use survive as long as they
    // pass their own checks. The general headphone fields are checked again on each call, which
    // changes nothing once they are valid.
    for (uint8_t codigo = 0; codigo < NUM_ELEMENTOS_EXAME; ++codigo)
        for (uint8_t canal = CANAL_ESQUERDO; canal <= CANAL_DIREITO; ++canal)
            gsub__validar_configuracao_exames_typ_ini(codigo, canal, ini, fabrica);
}

QString gfun__confere_dados_filtros(QString& valor, const QString& fallback, const QString& lista)
{
    // An unknown list name leaves the pointer null, and the value then passes through unchanged.
    const QStringList* valores_lista = nullptr;
    if (lista == QLatin1String("FUNDO_ESCALA"))
        valores_lista = &valores::fundo_escala();
    else if (lista == QLatin1String("PASSA_ALTAS"))
        valores_lista = &valores::passa_altas();
    else if (lista == QLatin1String("PASSA_BAIXAS"))
        valores_lista = &valores::passa_baixas();
    if (valores_lista && !valores_lista->contains(valor))
        valor = fallback;
    return valor;
}

void gsub__validar_configuracao_exames_typ_ini(uint8_t codigo, uint8_t canal, typ__ini& ini,
                                               const typ__ini& fabrica, bool limpar)
{
    // Both numbers are used as array subscripts further down, so this must come before any access.
    // After the error report the function returns with ini untouched.
    if (codigo >= NUM_ELEMENTOS_EXAME || canal >= NUM_ELEMENTOS_CANAL) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__validar_configuracao_exames_typ_ini"),
                                    QStringLiteral("bas__aquisicao2"), 9,
                                    QStringLiteral("Subscript out of range"), true);
        return;
    }
    const uint8_t e = codigo;
    const uint8_t c = canal;
    // EEG skips the stimulus checks, so its stimulus fields keep their stored texts, but it still
    // goes through the amplifier checks below.
    if (e != EXAME_EEG)
        valida_estimulo(e, c, ini, fabrica);

    typ__configuracao_exame& ex = ini.exame[e];
    const typ__configuracao_exame& fx = fabrica.exame[e];
    const QString fundo = QStringLiteral("FUNDO_ESCALA");
    const QString altas = QStringLiteral("PASSA_ALTAS");
    const QString baixas = QStringLiteral("PASSA_BAIXAS");
    // The right and left amplifier fields are separate members, and both are checked at the same
    // index c. The helper already changes the field through its reference; the assignment stores
    // the same result again.
    for (auto [m, lista] : std::initializer_list<std::pair<str_canais typ__configuracao_exame::*, const QString*>>{
             {&typ__configuracao_exame::str_canal_direito_fundo_escala, &fundo},
             {&typ__configuracao_exame::str_canal_esquerdo_fundo_escala, &fundo},
             {&typ__configuracao_exame::str_canal_direito_filtro_passa_altas, &altas},
             {&typ__configuracao_exame::str_canal_esquerdo_filtro_passa_altas, &altas},
             {&typ__configuracao_exame::str_canal_direito_filtro_passa_baixas, &baixas},
             {&typ__configuracao_exame::str_canal_esquerdo_filtro_passa_baixas, &baixas}})
        (ex.*m)[c] = gfun__confere_dados_filtros((ex.*m)[c], (fx.*m)[c], *lista);
    for (auto m : {&typ__configuracao_exame::str_canal_direito_filtro_notch,
                   &typ__configuracao_exame::str_canal_esquerdo_filtro_notch})
        if (!valores::sim_nao().contains((ex.*m)[c]))
            (ex.*m)[c] = (fx.*m)[c];
    // Channels 3 and 4 are marked as not applying on each call, whatever was stored and whether or
    // not limpar is set.
    tracos(ex, c,
           {&typ__configuracao_exame::str_canal_3_fundo_escala,
            &typ__configuracao_exame::str_canal_3_filtro_passa_altas,
            &typ__configuracao_exame::str_canal_3_filtro_passa_baixas,
            &typ__configuracao_exame::str_canal_3_filtro_notch,
            &typ__configuracao_exame::str_canal_4_fundo_escala,
            &typ__configuracao_exame::str_canal_4_filtro_passa_altas,
            &typ__configuracao_exame::str_canal_4_filtro_passa_baixas,
            &typ__configuracao_exame::str_canal_4_filtro_notch});

    // The headphone fields belong to the whole settings record, not to an exam type, and fall back
    // to constants written here instead of to fabrica.
    if (!valores::tipo_de_fone().contains(ini.str_gerais_tipo_de_fone))
        ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
    const float atraso = ini.sng_gerais_tipo_de_fone_eartone_atraso;
    // Written as a negated range so that a NaN, which fails both comparisons, is also replaced by
    // 0.9.
    if (!(atraso >= 0 && atraso <= 2))
        ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;

    if (!limpar)
        return;
    // Returns before the last line of the function, which would otherwise blank the very fields
    // that P300 and MMN use.
    if (e_raro_freq(e)) {
        tracos(ex, c, CAMPOS_CLICK);
        tracos(ex, c, CAMPOS_TRAPEZIO);
        tracos(ex, c, CAMPOS_TOM_SIMPLES);
        return;
    }
    // Read after valida_estimulo has settled the type. A BERA exam with "Click" keeps its click
    // fields and gets "---" in the trapezoid, tone and odd-ball ones. A text that matches none of
    // the three, possible for element 0 and EEG, loses only the odd-ball fields.
    const QString& tipo = ex.str_tipo_estimulo[c];
    if (tipo == QLatin1String("Click")) {
        tracos(ex, c, CAMPOS_TRAPEZIO);
        tracos(ex, c, CAMPOS_TOM_SIMPLES);
    } else if (tipo == QLatin1String("Trapezio")) {
        tracos(ex, c, CAMPOS_CLICK);
        tracos(ex, c, CAMPOS_TOM_SIMPLES);
    } else if (tipo == QLatin1String("Tom")) {
        tracos(ex, c, CAMPOS_CLICK);
        tracos(ex, c, CAMPOS_TRAPEZIO);
    }
    tracos(ex, c, CAMPOS_RARO_FREQ);
}
