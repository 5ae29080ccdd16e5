/*
 * Turns trace records into the rows, ticks, tab states and codes that the windows display. Loading
 * a list goes through a temporary table: records with a signal become rows of three texts, the
 * table is sorted as text, and rows with a key are appended to the list, whose ticks are then set
 * from the records. The two digits at the front of a key are what leads from a list item back to
 * its record. Exceptions in loading, sorting or filling the combo end in the error box, and the
 * caller keeps what was built so far.
 */
#include "acquisition/lista_exames.h"

#include "acquisition/trace_properties.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {

const QString NAO_APLICA = QStringLiteral("---");

bool lista_de_roteiro(const QString& nome) { return nome.toUpper() == QLatin1String("LSV__EXAMES_ROTEIRO"); }

QString chave_do_tracado(const typ__ondas& o, bool roteiro)
{
    // A numeric code is padded, "7" to "07", so that text order matches number order and the tick
    // pass can read the code from the first two characters. In a protocol's list, code 3 with two
    // repetitions becomes "03[2x]".
    QString chave = vb::IsNumeric(o.Id_exame) ? vb::Format(vb::CDbl(o.Id_exame), QStringLiteral("00")) : o.Id_exame;
    if (roteiro)
        chave += QLatin1Char('[') + QString::number(o.numero_de_vezes) + QStringLiteral("x]");
    return chave;
}

void prepara_colunas(listagem_exames& lista, bool roteiro, double largura_lista)
{
    lista.titulos = {};
    lista.larguras = {};
    lista.itens.clear();
    const double primeira = roteiro ? 905.213 : 1035.213;
    const int32_t segunda = int32_t(vb::Val(platform::LoadResString(479)));
    // A list 8000 wide leaves 7740, and outside a protocol's list 6704.787, rounded to 6705. With
    // a second column of 700 the third becomes 2 * 6005 = 12010.
    int32_t w = vb::CLng(largura_lista - 260);
    if (!roteiro)
        w = vb::CLng(w - 1035.213);
    lista.titulos[0] = roteiro ? QStringLiteral("Traçado:") : QStringLiteral("    Traçado:");
    lista.larguras[0] = int32_t(vb::RoundHalfEven(primeira));
    lista.titulos[1] = QStringLiteral("J.T");
    lista.larguras[1] = segunda;
    // Twice the rest: the list scrolls over a column wider than itself. A
    // 32-bit width: a list wider than about 16,000 twips (the 1024 layout
    // spans 15,255) no longer overflows into an error box.
    lista.larguras[2] = vb::CLng(2.0 * vb::CLng(double(w) - segunda));
    lista.titulos[2] = QStringLiteral("Propriedades");
}

} // namespace

void fun__bubble_sort(std::vector<linha_tabela_exames>& tabela, int n, int coluna)
{
    try {
        if (coluna < 0 || coluna > 3)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        if (coluna == 0)
            return;  // a column no row fills: nothing to order
        const auto valor = [&](int i) {
            const QString& t = tabela[size_t(i)][size_t(coluna - 1)];
            return t.isEmpty() ? QStringLiteral("0") : t;
        };
        // Capping n at the table's size keeps both indexes inside it.
        n = std::min(n, int(tabela.size()));
        // Pass i leaves the smallest remaining text in row i: "03", "01", "02" becomes "01", "03",
        // "02", then "01", "02", "03". Numbers compare as text, so "10" comes before "9".
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (QString::compare(valor(i), valor(j), Qt::CaseSensitive) > 0)
                    std::swap(tabela[size_t(i)], tabela[size_t(j)]);
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("fun__bubble_sort"), QStringLiteral("bas__22_analise"), erro, true);
    }
}

void gsub__carrega_listagem_exames(listagem_exames& lista, const QString& nome_lista, double largura_lista,
                                   const QString& escala, const typ__ondas_matriz& ondas, uint8_t tipo,
                                   uint8_t ultimo, int16_t modo, const QString& coluna_texto)
{
    try {
        if (tipo == 9)
            return;
        const QString coluna = coluna_texto.isEmpty() ? QStringLiteral("1") : coluna_texto;
        const bool roteiro = lista_de_roteiro(nome_lista);
        int inicio = 1;
        int fim = ultimo;
        if (modo == -1) {
            prepara_colunas(lista, roteiro, largura_lista);
        } else {
            inicio = modo;
            fim = modo;
        }
        // Reached with mode 0, and also by a rebuild with no traces, which has by then emptied the
        // list and set its headers.
        if (fim == 0)
            return;

        std::vector<linha_tabela_exames> tabela;
        for (int codigo = inicio; codigo <= fim; ++codigo) {
            const typ__ondas& o = ondas(tipo, codigo);
            if (!o.boo_possui_sinal)
                continue;
            tabela.push_back({chave_do_tracado(o, roteiro), o.Str_Janela_Temporal,
                              gfun__monta_string_propriedades(o, escala, QStringLiteral(" | "))});
        }
        tabela.push_back({});  // the spare row takes part in the sort
        // Checked before any row reaches the list, so a bad column text on a rebuild leaves
        // headers without rows.
        if (!vb::IsNumeric(coluna))
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        fun__bubble_sort(tabela, int(tabela.size()), vb::CInt(vb::CDbl(coluna)));
        // Drops the spare row wherever the sort put it, along with any trace whose key is empty.
        for (const linha_tabela_exames& linha : tabela)
            if (!linha[0].isEmpty())
                lista.itens.push_back({linha[0], linha[1], linha[2], false});
        // Runs over the whole list, including rows from earlier calls. It only sets ticks, so an
        // item already ticked stays ticked even if its record is now unchecked.
        for (item_listagem_exames& item : lista.itens) {
            const uint8_t codigo = uint8_t(item.chave.left(2).toInt());
            if (ondas(tipo, codigo).boo_checked_lista_exames)
                item.marcado = true;
        }
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_listagem_exames"), QStringLiteral("bas__aquisicao2"),
                                    erro, true);
    }
}

std::optional<std::array<bool, 8>> gsub__carrega_abas_exames(const QString& propriedade)
{
    if (propriedade != QLatin1String("TabEnabled") && propriedade != QLatin1String("TabVisible"))
        return std::nullopt;
    std::array<bool, 8> abas;
    for (int posicao = 1; posicao <= 8; ++posicao)
        abas[size_t(posicao - 1)] = posicao != 6;  // SSP has no acquisition
    return abas;
}

QStringList gsub__carrega_combo_tracados(uint8_t tipo, const typ__ondas_matriz& ondas)
{
    QStringList itens;
    try {
        for (int codigo = 1; codigo <= 99; ++codigo) {
            const typ__ondas& o = ondas(tipo, codigo);
            const bool definido = !o.Str_Janela_Temporal.isEmpty() && o.Str_Janela_Temporal != NAO_APLICA &&
                                  !o.Id_exame.isEmpty() && o.Id_exame != NAO_APLICA;
            // A signal alone is enough, so the text added can then be empty or "---".
            if (definido || o.boo_possui_sinal)
                itens << o.Id_exame;
        }
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_combo_tracados"), QStringLiteral("bas__aquisicao2"), erro,
                                    false);
    }
    return itens;
}
