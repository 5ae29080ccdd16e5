/*
 * Turns an AjustesArquivo into the lines of an AJUST file and applies such lines back to one, with
 * the file reading and writing left to the service file helpers. Loading runs in two steps: the
 * lines are read whole into a list, then aplica_linhas_ajust checks them and copies their fields
 * to the destination. The tables of keys, transducer names and row labels serve both directions,
 * and positions in them are used directly as array indexes, so their order matters as much as
 * their text.
 */
#include "calibration/ajust_file.h"

#include "device/device_data.h"
#include "platform/string_table.h"

#include <QDate>
#include <algorithm>
#include <optional>

QStringList mstr__arquivo_calib;

const std::array<QString, 5> g_chaves_num_serie_fones = {
    QStringLiteral("TDH-39_ESQ_NUM_SERIE"), QStringLiteral("TDH-39_DIR_NUM_SERIE"),
    QStringLiteral("E-A-RTONE_ESQ_NUM_SERIE"), QStringLiteral("E-A-RTONE_DIR_NUM_SERIE"),
    QStringLiteral("B-71_NUM_SERIE")};
const std::array<QString, 3> g_fones_ajust = {QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE"),
                                              QStringLiteral("B-71")};
const std::array<QString, 10> g_rotulos_linhas_ajuste = {
    QStringLiteral(" 250 Hz"),  QStringLiteral(" 500 Hz"),  QStringLiteral(" 1000 Hz"), QStringLiteral(" 2000 Hz"),
    QStringLiteral(" 3000 Hz"), QStringLiteral(" 4000 Hz"), QStringLiteral(" 6000 Hz"), QStringLiteral(" 8000 Hz"),
    QStringLiteral(" Click"),   QStringLiteral(" Ruído")};

QString sinal_da_linha_grade(const QString& rotulo)
{
    // The trim comes last because taking out "Hz" leaves a space behind: " 250 Hz" becomes " 250 "
    // and then "250". "Ruído" is replaced before lower-casing, since the match is case-sensitive.
    QString s = rotulo;
    s.replace(QStringLiteral("Hz"), QString());
    s.replace(QStringLiteral("Ruído"), QStringLiteral("rbr"));
    return s.toLower().trimmed();
}

QStringList gera_linhas_ajust(const AjustesArquivo& a)
{
    const QChar sep = QLatin1Char(';');
    QStringList linhas;
    linhas << QStringLiteral("0;NUM_SERIE_MODULO;") + a.num_serie_modulo;
    for (size_t k = 0; k < g_chaves_num_serie_fones.size(); ++k)
        linhas << QStringLiteral("1;") + g_chaves_num_serie_fones[k] + sep + a.num_serie_fones[k];
    // Three lines per row, so 1 + 5 + 10 * 3 + 1 gives 37 in all. Values are joined as they stand;
    // nothing here checks them or escapes a ";" inside them.
    for (size_t r = 0; r < 10; ++r) {
        const QString sinal = sinal_da_linha_grade(g_rotulos_linhas_ajuste[r]);
        const auto& v = a.valores[r];
        linhas << QStringLiteral("2;TDH-39;") + sinal + sep + v[COL_TDH39_ESQ] + sep + v[COL_TDH39_DIR];
        linhas << QStringLiteral("2;E-A-RTONE;") + sinal + sep + v[COL_EARTONE_ESQ] + sep + v[COL_EARTONE_DIR];
        linhas << QStringLiteral("2;B-71;") + sinal + sep + v[COL_B71];
    }
    linhas << QStringLiteral("3;DATA_CALIB;") + a.data;
    return linhas;
}

bool grava_arquivo_ajust(const QString& caminho, const AjustesArquivo& ajustes, FalhaArquivo* falha)
{
    return grava_linhas_texto(caminho, gera_linhas_ajust(ajustes), falha);
}

bool sub_carrega_arquivo_calib(const QString& caminho, QStringList& linhas, FalhaArquivo* falha)
{
    QStringList lidas;
    if (!le_linhas_texto(caminho, lidas, falha))
        return false;
    // With this one empty line, an empty file is reported by aplica_linhas_ajust as lacking fields
    // at index 0, instead of passing as a load that changed nothing.
    if (lidas.isEmpty())
        lidas << QString();
    linhas = lidas;
    return true;
}

bool carrega_arquivo_calib_janela(const QString& caminho, const QString& janela)
{
    FalhaArquivo falha;
    QStringList linhas;
    // The shared list is assigned only after a successful read, so a failure leaves the earlier
    // file's lines in it; callers must go by the return value.
    if (!sub_carrega_arquivo_calib(caminho, linhas, &falha)) {
        erro_servico(QStringLiteral("sub_carrega_arquivo_calib"), janela, falha.numero, falha.descricao);
        return false;
    }
    mstr__arquivo_calib = linhas;
    return true;
}

namespace {

// An adjustment line with its values: the transducer (index of
// g_fones_ajust, the device data's order) and the signal row.
struct LinhaValores {
    // Also gives the value column: 2 * fone is 0 for TDH-39, 2 for E-A-RTONE and 4 for B-71, the
    // only one with a single value.
    size_t fone = 0;
    size_t sinal = 0;
    bool b71() const { return fone == 2; }
};
// Gives nothing for another line type, fewer than three fields, or an unknown transducer or
// signal. It does not look at the values, so callers must still check the field count before
// reading them. The signal's position in g_sinais_calibracao becomes the row in `valores`, so that
// list must keep the order of g_rotulos_linhas_ajuste, or a written file would load into other
// rows.
std::optional<LinhaValores> linha_valores(const QStringList& c)
{
    if (c.size() < 3 || c.at(0) != QLatin1String("2"))
        return std::nullopt;
    const auto f = std::find(g_fones_ajust.begin(), g_fones_ajust.end(), c.at(1));
    const auto s = std::find(g_sinais_calibracao.begin(), g_sinais_calibracao.end(), c.at(2));
    if (f == g_fones_ajust.end() || s == g_sinais_calibracao.end())
        return std::nullopt;
    return LinhaValores{static_cast<size_t>(f - g_fones_ajust.begin()), static_cast<size_t>(s - g_sinais_calibracao.begin())};
}

// An adjustment sets the stimulus intensity: a value that is not a whole
// number of dB, or that the calibration page could not have produced for
// its transducer, must not reach the page, the tool or the module.
FalhaArquivo valores_recusados(int i, const QStringList& c, const LinhaValores& l)
{
    // Reads fields 3 and, except for B-71, 4, so the caller must have made sure they exist. The
    // first bad value ends the check. The side passed on is 0 for left and 1 for right, or -1 for
    // B-71, which has no side.
    for (int v = 0; v < (l.b71() ? 1 : 2); ++v) {
        const QString& texto = c.at(3 + v);
        if (!numero_inteiro_servico(texto))
            return falha_valor_invalido(i, platform::LoadResString(30682));
        if (!ajuste_na_faixa(l.fone, texto))
            return falha_valor_invalido(i, motivo_ajuste_recusado(l.fone, l.sinal, l.b71() ? -1 : v, texto));
    }
    return {};
}

} // namespace

CargaAjust aplica_linhas_ajust(const QStringList& linhas, AjustesArquivo& destino,
                               std::array<std::array<bool, 5>, 10>* preenchidas, const QString* serie_esperada)
{
    CargaAjust carga;
    // Fills the result for a stopped load and returns it, so that each refusal is a single return
    // statement.
    auto para = [&](int i, const FalhaArquivo& f) {
        carga.situacao = CargaAjust::linha_invalida;
        carga.indice_linha = i;
        carga.falha = f;
        return carga;
    };
    // Another module's file changes nothing: its serial line is looked for
    // before any line is applied, wherever it stands.
    if (serie_esperada) {
        for (int i = 0; i < linhas.size(); ++i) {
            const QStringList c = linhas.at(i).split(QLatin1Char(';'));
            // A type 0 line too short to hold a serial is passed over here and stops the load in
            // the last loop instead.
            if (c.size() >= 3 && c.at(0) == QLatin1String("0") && c.at(2) != *serie_esperada) {
                carga.situacao = CargaAjust::serie_diferente;
                carga.indice_linha = i;
                carga.num_serie_arquivo = c.at(2);
                return carga;
            }
        }
    }
    // Nor does a file holding a value that cannot be used: it is refused
    // whole, naming that line.
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(QLatin1Char(';'));
        const auto l = linha_valores(c);
        // Lines too short for their values are left to the last loop, which reports them as
        // lacking fields. A bad value therefore wins over an earlier short line: with a short line
        // at index 5 and a value out of range at index 20, index 20 is named and nothing is
        // applied.
        if (!l || c.size() < (l->b71() ? 4 : 5))
            continue;
        if (const FalhaArquivo f = valores_recusados(i, c, *l); f.houve())
            return para(i, f);
    }
    // From here on `destino` changes line by line, and a stop does not undo the lines already
    // applied. A caller that needs all or nothing should pass a copy and keep it only when the
    // result is `completa`.
    for (int i = 0; i < linhas.size(); ++i) {
        // A blank line has no field at all, not even a type.
        if (linhas.at(i).isEmpty())
            return para(i, falha_campos_faltando(i));
        const QStringList c = linhas.at(i).split(QLatin1Char(';'));
        const QString& tipo = c.at(0);
        // The module serial is only compared, never copied to `destino`.
        if (tipo == QLatin1String("0")) {
            if (c.size() < 3)
                return para(i, falha_campos_faltando(i));
            if (serie_esperada && c.at(2) != *serie_esperada) {
                carga.situacao = CargaAjust::serie_diferente;
                carga.indice_linha = i;
                carga.num_serie_arquivo = c.at(2);
                return carga;
            }
        } else if (tipo == QLatin1String("1")) {
            if (c.size() < 2)
                return para(i, falha_campos_faltando(i));
            const auto k = std::find(g_chaves_num_serie_fones.begin(), g_chaves_num_serie_fones.end(), c.at(1));
            // An unknown key is skipped before the serial field is required: "1;X" passes, while
            // "1;B-71_NUM_SERIE" stops the load.
            if (k == g_chaves_num_serie_fones.end())
                continue;
            if (c.size() < 3)
                return para(i, falha_campos_faltando(i));
            destino.num_serie_fones[static_cast<size_t>(k - g_chaves_num_serie_fones.begin())] = c.at(2);
        } else if (tipo == QLatin1String("2")) {
            if (c.size() < 3)
                return para(i, falha_campos_faltando(i));
            const auto l = linha_valores(c);
            if (!l)
                continue;
            if (c.size() < (l->b71() ? 4 : 5))
                return para(i, falha_campos_faltando(i));
            // The values were judged before any line was applied.
            const int n = l->b71() ? 1 : 2;
            // Left and right lie side by side, so an E-A-RTONE line (fone 1) fills columns 2 and
            // 3, and a B-71 line only column 4. Fields after the last value are ignored.
            const size_t col = l->b71() ? static_cast<size_t>(COL_B71) : 2 * l->fone;
            for (int v = 0; v < n; ++v) {
                destino.valores[l->sinal][col + static_cast<size_t>(v)] = c.at(3 + v);
                if (preenchidas)
                    (*preenchidas)[l->sinal][col + static_cast<size_t>(v)] = true;
            }
        } else if (tipo == QLatin1String("3")) {
            if (c.size() < 3)
                return para(i, falha_campos_faltando(i));
            // The date is taken as text, without checking that it is a real one.
            destino.data = c.at(2);
        }
        // Other types are passed over.
    }
    return carga;
}

QString mensagem_ajust_serie_diferente(const QString& num_serie_arquivo, const QString& num_serie_campo)
{
    const QString quebra = QStringLiteral("\r\n\r\n");
    return platform::LoadResString(30671)
           + quebra + platform::LoadResString(30592) + num_serie_arquivo
           + quebra + platform::LoadResString(30593) + num_serie_campo + quebra
           + platform::LoadResString(30594);
}

ValidacaoAjust fun_valida_campos_para_gerar_arq_calib(const QString& data_mascara,
                                                      const std::array<QString, 5>& num_serie_fones)
{
    if (data_mascara == QLatin1String("__/__/____") || data_mascara.isEmpty())
        return {false, platform::LoadResString(30595), -1};
    // The calendar is checked too, not just the shape: "31/02/2024" is refused.
    if (!QDate::fromString(data_mascara, QStringLiteral("dd/MM/yyyy")).isValid())
        return {false, platform::LoadResString(30596), -1};
    for (int k = 0; k < 5; ++k) {
        const QString& s = num_serie_fones[static_cast<size_t>(k)];
        // Length is tested first, so a serial such as "123;567", which has seven characters, gets
        // through to the ";" test below.
        if (s.trimmed().size() != 7)
            return {false, platform::LoadResString(30597), k};
        // The file has no escape: a ";" would shift the line's fields.
        if (s.contains(QLatin1Char(';')))
            return {false, platform::LoadResString(30598), k};
    }
    // The defaults mean success: ok is true and campo is -2, which is neither the date's -1 nor a
    // serial's index.
    return {};
}

// Uses the same format as the date check above, so the result passes it.
QString data_de_hoje_ajust() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }
