/*
 * Moves the fields of one module's device file between their typed form and the ";"-separated
 * lines of the file. On the way out, fun_valida_campos_gera_dat has to pass first, because
 * gera_linhas_dat joins the texts without looking at them; grava_arquivo_dat then transforms and
 * writes the lines. On the way in, sub_carrega_controles_interface_gera_dat takes lines already
 * restored to plain text and checks each one before storing it. An AJUST file goes through
 * importa_ajust instead. No result is kept between calls: the state is the CamposGeraDat the
 * caller passes.
 */
#include "calibration/gera_dat.h"

#include "device/device_data.h"
#include "platform/string_table.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

// Position s here is row s of tdh39, eartone and b71. These are field names only; the signal
// labels written to the file come from g_sinais_calibracao.
const std::array<QString, 10> g_sinais_campos = {
    QStringLiteral("250hz"),  QStringLiteral("500hz"),  QStringLiteral("1000hz"), QStringLiteral("2000hz"),
    QStringLiteral("3000hz"), QStringLiteral("4000hz"), QStringLiteral("6000hz"), QStringLiteral("8000hz"),
    QStringLiteral("click"),  QStringLiteral("rbr")};
const std::array<QString, 7> g_faixas_campos = {
    QStringLiteral("10uv"),  QStringLiteral("20uv"),  QStringLiteral("50uv"), QStringLiteral("100uv"),
    QStringLiteral("200uv"), QStringLiteral("500uv"), QStringLiteral("1mv")};

namespace {

// The serial field's pattern: "KELTOC", three digits, a letter or digit, a digit.
const QRegularExpression& padrao_num_serie()
{
    // Static, so the expression is compiled once. "KELTOC123a4" fits; "KELTOC12___" does not,
    // since "_" is in none of the classes, which keeps an unfilled serial from being loaded.
    static const QRegularExpression p(QStringLiteral("^KELTOC[0-9]{3}[A-Za-z0-9][0-9]$"));
    return p;
}

// Lets an empty value through as well, so that a file with a blank offset or adjustment still
// loads and leaves that field blank.
bool valor_lido_aceito(const QString& v) { return v.isEmpty() || numero_inteiro_servico(v); }

// Transducer indexes of the adjustment fields, in the device data's order.
constexpr size_t FONE_TDH39 = 0, FONE_EARTONE = 1, FONE_B71 = 2;

// Counted in characters, sign included: "-12345" fits, "-123456" is refused on reading.
constexpr int TAMANHO_CAMPO_OFFSET = 6;

} // namespace

// One "_" is enough. The caller must ask this separately before writing, as
// fun_valida_campos_gera_dat tests only for an empty serial and "KELTOC12___" is not empty.
bool num_serie_incompleto(const QString& num_serie) { return num_serie.contains(QLatin1Char('_')); }

ValidacaoGeraDat fun_valida_campos_gera_dat(const CamposGeraDat& c)
{
    // Each failure leaves the function at once through this helper, so the user gets one message
    // and one field to correct at a time.
    auto falha = [](const QString& m, CampoGeraDat foco) { return ValidacaoGeraDat{false, m, foco}; };
    if (c.num_serie.isEmpty())
        return falha(platform::LoadResString(30667), {CampoGeraDat::num_serie});
    if (c.fone_padrao == FonePadrao::nenhum)
        return falha(platform::LoadResString(30668),
                     {CampoGeraDat::opt_fone_tdh39});
    // Goes row by row, left before right, so the focus lands on the first bad offset in that
    // order; r and l travel in the result to identify the field.
    for (int r = 0; r < 7; ++r)
        for (int l = 0; l < 2; ++l)
            if (!numero_inteiro_servico(c.offsets[r][l]) || !offset_convertivel(c.offsets[r][l]))
                return falha(platform::LoadResString(30669), {CampoGeraDat::offset, r, l});
    // A date made only of spaces counts as missing. The focus goes to the command that reads the
    // calibration file, since importa_ajust can bring the date in.
    if (c.data_vencimento_calib.trimmed().isEmpty())
        return falha(platform::LoadResString(30677),
                     {CampoGeraDat::cmd_ler_arq_calib});
    // The program refuses, at start-up, a calibration value that is not a
    // whole number of dB or that the calibration could not have produced:
    // a file it would refuse is not written.
    auto ajuste = [&](size_t fone, int s, int lado, const QString& v, CampoGeraDat campo) -> std::optional<ValidacaoGeraDat> {
        if (!numero_inteiro_servico(v))
            return falha(platform::LoadResString(30670), campo);
        // Reached only with a whole number, so the range test never sees other text. The message
        // joins a fixed heading to the reason for this transducer, signal and side.
        if (!ajuste_na_faixa(fone, v))
            return falha(platform::LoadResString(9745) + QStringLiteral("\r\n")
                             + motivo_ajuste_recusado(fone, static_cast<size_t>(s), lado, v),
                         campo);
        return std::nullopt;
    };
    for (int s = 0; s < 10; ++s)
        for (int l = 0; l < 2; ++l)
            if (auto f = ajuste(FONE_TDH39, s, l, c.tdh39[s][l], {CampoGeraDat::tdh39, s, l}))
                return *f;
    for (int s = 0; s < 10; ++s)
        for (int l = 0; l < 2; ++l)
            if (auto f = ajuste(FONE_EARTONE, s, l, c.eartone[s][l], {CampoGeraDat::eartone, s, l}))
                return *f;
    // The B-71 has one value per signal and no side: -1 says so to the message builder, while the
    // focus keeps the default side 0.
    for (int s = 0; s < 10; ++s)
        if (auto f = ajuste(FONE_B71, s, -1, c.b71[s], {CampoGeraDat::b71, s}))
            return *f;
    // The file has no escape: a ";" inside a value would shift the fields.
    const QString separador = platform::LoadResString(30598);
    // With the date "a;b" the type 0 line would have four fields, and the reader, which takes the
    // third, would bring back only "a".
    if (c.data_vencimento_calib.contains(QLatin1Char(';')))
        return falha(separador, {CampoGeraDat::data_vencimento_calib});
    // The position k is handed out as the field's row, so this order must stay the one
    // CampoGeraDat documents; otherwise the focus goes to another serial.
    const std::array<const QString*, 5> series = {&c.num_serie_tdh_esq, &c.num_serie_tdh_dir, &c.num_serie_eartone_esq,
                                                  &c.num_serie_eartone_dir, &c.num_serie_b71};
    for (int k = 0; k < 5; ++k)
        if (series[static_cast<size_t>(k)]->contains(QLatin1Char(';')))
            return falha(separador, {CampoGeraDat::num_serie_fone, k});
    return {};
}

// Five single lines, seven offsets, thirty adjustments and the default transducer make 5 + 7 + 30
// + 1 = 43.
QStringList gera_linhas_dat(const CamposGeraDat& c)
{
    const QChar sep = QLatin1Char(';');
    QStringList l;
    l << QStringLiteral("-1;2.2");
    l << QStringLiteral("0;") + c.num_serie + sep + c.data_vencimento_calib;
    l << QStringLiteral("3;") + c.num_serie_tdh_esq + sep + c.num_serie_tdh_dir;
    l << QStringLiteral("4;") + c.num_serie_eartone_esq + sep + c.num_serie_eartone_dir;
    l << QStringLiteral("5;") + c.num_serie_b71;
    // The label and the values share the index r, and the reader recovers r by searching the same
    // table. Offsets -3 and 4 in row 2 give "6;", the third label, then ";-3;4".
    for (size_t r = 0; r < 7; ++r)
        l << QStringLiteral("6;") + g_faixas_ganho_arquivo[r] + sep + c.offsets[r][0] + sep + c.offsets[r][1];
    // The transducer name must also be found in g_fones_calibracao, or the reader passes over the
    // line.
    for (size_t s = 0; s < 10; ++s)
        l << QStringLiteral("7;TDH-39;") + g_sinais_calibracao[s] + sep + c.tdh39[s][0] + sep + c.tdh39[s][1];
    for (size_t s = 0; s < 10; ++s)
        l << QStringLiteral("7;E-A-RTONE;") + g_sinais_calibracao[s] + sep + c.eartone[s][0] + sep + c.eartone[s][1];
    // One value instead of two: four fields in all, which is why the reader asks for four here and
    // five for the other transducers.
    for (size_t s = 0; s < 10; ++s)
        l << QStringLiteral("7;B-71;") + g_sinais_calibracao[s] + sep + c.b71[s];
    // Anything but tdh39 is written as the E-A-RTONE 3A, nenhum included, so the choice must have
    // been checked before.
    l << QStringLiteral("9;") + FONE_PADRAO + sep
             + (c.fone_padrao == FonePadrao::tdh39 ? QStringLiteral("TDH-39") : QStringLiteral("E-A-RTONE 3A"));
    return l;
}

bool grava_arquivo_dat(const QString& caminho, const QStringList& linhas, FalhaArquivo* falha)
{
    // The stored form of a line is printable ASCII, so writing it as 8-bit
    // text keeps it byte for byte.
    QStringList armazenadas;
    armazenadas.reserve(linhas.size());
    // Each line is transformed on its own and the caller's list stays in plain text; the line ends
    // are added afterwards and are not transformed.
    for (const QString& linha : linhas)
        armazenadas << gfun_Encrypta(linha);
    return grava_linhas_texto(caminho, armazenadas, falha);
}

// The fields are not cleared first: one that has no line in the file keeps the value it had.
// Within a branch the checks come before the assignments, so a refused line leaves no half-filled
// row.
FalhaArquivo sub_carrega_controles_interface_gera_dat(const QStringList& linhas, CamposGeraDat& campos)
{
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        // Splitting an empty text still gives one empty field, which would pass as an unknown
        // type; only this test makes a blank line a failure.
        if (linha.isEmpty())
            return falha_campos_faltando(i);
        const QStringList c = linha.split(QLatin1Char(';'));
        const QString& tipo = c.at(0);
        // Guards the c.at() calls: a branch that reads index 2 asks for 3 fields. Empty parts
        // count, so "5;" has two fields and clears the B-71 serial; surplus fields are ignored.
        auto faltam = [&](int n) { return c.size() < n; };
        if (tipo == QLatin1String("0")) {
            if (faltam(3))
                return falha_campos_faltando(i);
            if (!padrao_num_serie().match(c.at(1)).hasMatch())
                return falha_valor_invalido(i, platform::LoadResString(30683));
            // The serial field turns the letter position to a capital.
            campos.num_serie = c.at(1).toUpper();
            campos.data_vencimento_calib = c.at(2);
        } else if (tipo == QLatin1String("3")) {
            if (faltam(3))
                return falha_campos_faltando(i);
            campos.num_serie_tdh_esq = c.at(1);
            campos.num_serie_tdh_dir = c.at(2);
        } else if (tipo == QLatin1String("4")) {
            if (faltam(3))
                return falha_campos_faltando(i);
            campos.num_serie_eartone_esq = c.at(1);
            campos.num_serie_eartone_dir = c.at(2);
        } else if (tipo == QLatin1String("5")) {
            if (faltam(2))
                return falha_campos_faltando(i);
            campos.num_serie_b71 = c.at(1);
        } else if (tipo == QLatin1String("6")) {
            if (faltam(2))
                return falha_campos_faltando(i);
            const auto f = std::find(g_faixas_ganho_arquivo.begin(), g_faixas_ganho_arquivo.end(), c.at(1));
            // The label is judged before the field count, so a line of an unknown range is passed
            // over even when it is short.
            if (f == g_faixas_ganho_arquivo.end())
                continue;
            if (faltam(4))
                return falha_campos_faltando(i);
            for (int v = 2; v <= 3; ++v)
                if (!valor_lido_aceito(c.at(v)) || c.at(v).size() > TAMANHO_CAMPO_OFFSET)
                    return falha_valor_invalido(i, platform::LoadResString(30681));
            // The position in the label table is the row in offsets; the two must keep the same
            // order.
            const auto r = static_cast<size_t>(f - g_faixas_ganho_arquivo.begin());
            campos.offsets[r] = {c.at(2), c.at(3)};
        } else if (tipo == QLatin1String("7")) {
            if (faltam(3))
                return falha_campos_faltando(i);
            const auto f = std::find(g_fones_calibracao.begin(), g_fones_calibracao.end(), c.at(1));
            const auto s = std::find(g_sinais_calibracao.begin(), g_sinais_calibracao.end(), c.at(2));
            if (f == g_fones_calibracao.end() || s == g_sinais_calibracao.end())
                continue;
            const bool b71 = *f == QLatin1String("B-71");
            if (faltam(b71 ? 4 : 5))
                return falha_campos_faltando(i);
            const int n = b71 ? 1 : 2;
            // Used as the transducer index of the range check, so g_fones_calibracao must keep the
            // order of the FONE_ constants above.
            const auto fone = static_cast<size_t>(f - g_fones_calibracao.begin());
            for (int v = 0; v < n; ++v) {
                const QString& valor = c.at(3 + v);
                if (!valor_lido_aceito(valor))
                    return falha_valor_invalido(i, platform::LoadResString(30682));
                // An empty value has no number to compare with a range; it skips this test and is
                // stored as empty.
                if (!valor.isEmpty() && !ajuste_na_faixa(fone, valor))
                    return falha_valor_invalido(
                        i, motivo_ajuste_recusado(fone, static_cast<size_t>(s - g_sinais_calibracao.begin()),
                                                  b71 ? -1 : v, valor));
            }
            const auto r = static_cast<size_t>(s - g_sinais_calibracao.begin());
            // The first name of the table is the TDH-39 and whatever is left goes to eartone, so a
            // further transducer would need its own branch here.
            if (b71)
                campos.b71[r] = c.at(3);
            else if (f == g_fones_calibracao.begin())
                campos.tdh39[r] = {c.at(3), c.at(4)};
            else
                campos.eartone[r] = {c.at(3), c.at(4)};
        } else if (tipo == QLatin1String("9")) {
            if (faltam(3))
                return falha_campos_faltando(i);
            // Only the exact text "TDH-39" selects that transducer; any other text selects the
            // E-A-RTONE.
            campos.fone_padrao = c.at(2) == QLatin1String("TDH-39") ? FonePadrao::tdh39 : FonePadrao::eartone;
        }
        // Other types, the version line among them, carry nothing to fill.
    }
    return {};
}

// Assigning a fresh value resets every member to its default, so a field added to the struct is
// covered too. The serial returns to "KELTOC_____", not to an empty text.
void limpa_campos_gera_dat(CamposGeraDat& campos) { campos = CamposGeraDat{}; }

CargaAjust importa_ajust(const QStringList& linhas, CamposGeraDat& c)
{
    // Works on a copy in the AJUST layout, which starts from the present fields so that values the
    // file does not touch come back as they were.
    AjustesArquivo a;
    a.num_serie_fones = {c.num_serie_tdh_esq, c.num_serie_tdh_dir, c.num_serie_eartone_esq, c.num_serie_eartone_dir,
                         c.num_serie_b71};
    for (size_t s = 0; s < 10; ++s)
        a.valores[s] = {c.tdh39[s][0], c.tdh39[s][1], c.eartone[s][0], c.eartone[s][1], c.b71[s]};
    a.data = c.data_vencimento_calib;
    const CargaAjust carga = aplica_linhas_ajust(linhas, a, nullptr, &c.num_serie);
    // Copied back whatever the outcome; the caller learns from the returned carga how the import
    // ended.
    c.num_serie_tdh_esq = a.num_serie_fones[0];
    c.num_serie_tdh_dir = a.num_serie_fones[1];
    c.num_serie_eartone_esq = a.num_serie_fones[2];
    c.num_serie_eartone_dir = a.num_serie_fones[3];
    c.num_serie_b71 = a.num_serie_fones[4];
    for (size_t s = 0; s < 10; ++s) {
        const auto& v = a.valores[s];
        c.tdh39[s] = {v[COL_TDH39_ESQ], v[COL_TDH39_DIR]};
        c.eartone[s] = {v[COL_EARTONE_ESQ], v[COL_EARTONE_DIR]};
        c.b71[s] = v[COL_B71];
    }
    c.data_vencimento_calib = a.data;
    return carga;
}
