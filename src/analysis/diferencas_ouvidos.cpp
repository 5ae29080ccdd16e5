/*
 * Turns the checked traces of an exam into rows of text per ear, averages the rows of equal
 * intensity within each stimulus, and subtracts the left means from the right ones. Rows go from
 * linha_lado into an ordered map keyed by stimulus, then through condensa and secao, which make
 * one section per key. A missing value travels as "---" or as a false flag beside a mean, so that
 * it is not taken for a zero. Further functions print the differences as fixed-width lines and
 * decide which dB scale suits the same traces.
 */
#include "analysis/diferencas_ouvidos.h"

#include "acquisition/nivel_nhl.h"
#include "analysis/interlatencies.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QMap>
#include <algorithm>
#include <map>

namespace diferencas {

namespace {

// Index of the last cell filled. Values start at cell 2, after label and intensity, so 1 means
// that the type has no value columns.
int ultima_coluna(uint8_t tipo)
{
    switch (tipo) {
    case 1: return 15;
    case 2:
    case 8: return 20;
    case 3: return 10;
    default: return 1;
    }
}

const QString SEM_VALOR = QStringLiteral("---");

// Cell c shows stored slot c - 1: for type 1, cells 2 to 11 come from latency slots 1 to 10 and
// cells 12 to 15 from amplitude slots 11 to 14. Cells past the last column stay empty, which
// condensa treats as missing.
LinhaResultados linha_lado(const typ__ondas& o, QChar lado, uint8_t codigo, int canal, uint8_t tipo)
{
    LinhaResultados l;
    l[0] = QString(lado) + vb::Format(codigo, QStringLiteral("00"));
    l[1] = o.Str_Estimulo;
    // condensa parses this text again, so the means are made of values already rounded to these
    // decimals.
    const QString formato = tipo == 1 ? QStringLiteral("#0.00") : QStringLiteral("#0.0");
    const typ__resultados_analise& r = o.resultados_analise;
    for (int c = 2; c <= ultima_coluna(tipo); ++c) {
        const int slot = c - 1;
        // The analysis keeps latencies and interlatencies in `Latencia` and
        // the BERA interamplitudes and the V/I ratio (slots 11 to 14) in
        // `Amplitude_resultante`.
        const bool amplitude = tipo == 1 && slot >= 11 && slot <= 14;
        const float guardado = amplitude ? r.Amplitude_resultante(canal, slot) : r.Latencia(canal, slot);
        // Stored latencies are already less the earphone's delay: taken off
        // again, an insert-earphone wave would stand its delay early on the
        // chart against the results table. "---" marks a peak or interval
        // not found (the analysis stores 0 for an interval lacking a wave)
        // and an interamplitude lacking a wave or an amplitude, so that no
        // mean or difference is made of it.
        const bool sem_valor = tipo == 1 ? (amplitude ? !gfun__relacao_amplitude_com_valor(tipo, r, uint8_t(canal), uint8_t(slot)) : guardado <= 0)
                                         : (c <= 9 && guardado <= 0);
        // For types other than 1 only cells 2 to 9 can become "---"; from cell 10 on, a zero is
        // printed as a number.
        l[static_cast<size_t>(c)] = sem_valor ? SEM_VALOR : vb::Format(guardado, formato);
    }
    return l;
}

// Which cells of a mean row were made of at least one value.
using CelulasComValor = std::array<bool, COLUNAS_RESULTADOS>;

// Returns one mean row per intensity. com_valor gains one entry for each returned row in the same
// order, so one index serves both.
std::vector<LinhaResultados> condensa(std::vector<LinhaResultados> linhas, std::vector<CelulasComValor>& com_valor)
{
    // The loop below finds equal intensities only when they are neighbours. The order is numeric,
    // so 90 comes before 100, and stable, so rows of one intensity keep their list order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaResultados& a, const LinhaResultados& b) {
        return vb::Val(a[1]) < vb::Val(b[1]);
    });
    std::vector<LinhaResultados> saida;
    for (size_t i = 0; i < linhas.size();) {
        size_t j = i;
        // Rows i to j - 1 share one intensity; row i equals itself, so a run holds at least one
        // row and the outer loop moves on.
        while (j < linhas.size() && vb::Val(linhas[j][1]) == vb::Val(linhas[i][1]))
            ++j;
        LinhaResultados l;
        CelulasComValor valores{};
        // A mean of several traces has no single trace code, so it takes a fixed label.
        l[0] = j - i == 1 ? linhas[i][0] : QStringLiteral("D©");
        l[1] = linhas[i][1];
        for (int c = 2; c < COLUNAS_RESULTADOS; ++c) {
            float soma = 0;
            int n = 0;
            for (size_t k = i; k < j; ++k) {
                const QString& t = linhas[k][static_cast<size_t>(c)];
                // Missing cells count neither in the sum nor in the divisor: 5.60, "---" and 5.80
                // give 5.70, not 3.80.
                if (t.isEmpty() || t == SEM_VALOR)
                    continue;
                soma += vb::CSng(t);
                ++n;
            }
            // With nothing to average the text is "0", which looks like a real mean; the flag set
            // next tells the two apart.
            l[static_cast<size_t>(c)] = n == 0 ? QStringLiteral("0") : vb::CStr(soma / static_cast<float>(n));
            valores[static_cast<size_t>(c)] = n > 0;
        }
        saida.push_back(l);
        com_valor.push_back(valores);
        i = j;
    }
    return saida;
}

float numero(const QString& t)
{
    return t.isEmpty() || t == SEM_VALOR ? 0.0f : vb::CSng(t);
}

const QString FONE_VIA_OSSEA = QStringLiteral("B-71");

} // namespace

bool fone_via_ossea(const QString& fone)
{
    return fone.trimmed() == FONE_VIA_OSSEA;
}

// Frequencies are filled for the tone kinds and stay 0 otherwise, so tone settings left in a click
// trace cannot split the clicks into two sections. An unlisted kind gets order 4 and keeps its
// text, which still separates it from other unlisted kinds.
EstimuloTracado estimulo_do_tracado(const typ__ondas& o)
{
    EstimuloTracado e;
    e.via_ossea = fone_via_ossea(o.str_tipo_de_fone);
    e.tipo = o.Str_Tipo_Estimulo.trimmed();
    if (e.tipo == QStringLiteral("Click"))
        e.ordem = 0;
    else if (e.tipo == QStringLiteral("Trapezio"))
        e.ordem = 1;
    else if (e.tipo == QStringLiteral("Tom")) {
        e.ordem = 2;
        e.tom = vb::Val(o.Str_Tom_Frequencia);
    } else if (e.tipo == QStringLiteral("Tom_Raro_Freq")) {
        e.ordem = 3;
        e.tom = vb::Val(o.Str_Tom_Raro_Frequencia);
        e.tom_frequente = vb::Val(o.Str_Tom_Freq_Frequencia);
    } else {
        e.ordem = 4;
    }
    return e;
}

QString nome_estimulo(const EstimuloTracado& e)
{
    const QString hz = QStringLiteral(" Hz");
    QString nome;
    switch (e.ordem) {
    case 0: nome = platform::LoadResString(416); break;
    case 1: nome = platform::LoadResString(8216); break;
    case 2: nome = platform::LoadResString(417) + u' ' + vb::CStr(e.tom) + hz; break;
    // The pair reads rare tone first: 2000 and 1000 end in "2000/1000 Hz".
    case 3: nome = platform::LoadResString(417) + u' ' + vb::CStr(e.tom) + u'/' + vb::CStr(e.tom_frequente) + hz; break;
    default: nome = e.tipo.isEmpty() ? SEM_VALOR : e.tipo; break;
    }
    return e.via_ossea ? nome + u' ' + FONE_VIA_OSSEA : nome;
}

namespace {

// The means of each ear and the differences of the intensities both ears
// share, of the rows of one stimulus.
SecaoDiferencas secao(std::vector<LinhaResultados> esquerda, std::vector<LinhaResultados> direita)
{
    SecaoDiferencas s;
    std::vector<CelulasComValor> valores_esquerda, valores_direita;
    s.esquerda = condensa(std::move(esquerda), valores_esquerda);
    s.direita = condensa(std::move(direita), valores_direita);
    for (size_t i = 0; i < s.esquerda.size(); ++i) {
        const LinhaResultados& e = s.esquerda[i];
        // Ears are paired by the intensity text. condensa leaves one row per intensity, so at most
        // one right row matches; an intensity found on the left only is skipped.
        const auto d = std::find_if(s.direita.begin(), s.direita.end(),
                                    [&](const LinhaResultados& r) { return r[1] == e[1]; });
        if (d == s.direita.end())
            continue;
        const CelulasComValor& com_d = valores_direita[static_cast<size_t>(d - s.direita.begin())];
        LinhaResultados l;
        l[0] = e[1];
        // Source cell of each difference cell: cell 1 comes from cell 9 and cell 7 from cell 2. In
        // type 1 rows, cells 9 to 11 are latency slots 8 to 10, cells 12 to 14 amplitude slots 11
        // to 13, and cells 2, 4 and 6 latency slots 1, 3 and 5.
        const int origem[9] = {9, 10, 11, 12, 13, 14, 2, 4, 6};
        // Right minus left: 5.9 on the right and 5.7 on the left give about 0.2, so a positive
        // value means the right ear's is larger.
        for (int c = 1; c <= 9; ++c) {
            const size_t k = static_cast<size_t>(origem[c - 1]);
            // A mean missing on either ear gives no difference: subtracting
            // its "0" would print a plainly wrong value.
            l[static_cast<size_t>(c)] = valores_esquerda[i][k] && com_d[k] ? vb::CStr(numero((*d)[k]) - numero(e[k]))
                                                                            : SEM_VALOR;
        }
        s.diferencas.push_back(l);
    }
    return s;
}

} // namespace

TabelasDiferencas fun__carrega_resultados_analise(const std::vector<ItemListaExames>& lsv__exames, int byt_ouvido,
                                                  uint8_t byt_tipo_exame, const typ__ondas_matriz& g_ondas,
                                                  const QString& janela_inicial)
{
    TabelasDiferencas t;
    t.janela_temporal = janela_inicial;
    if (ultima_coluna(byt_tipo_exame) < 2)
        platform::MsgBox(platform::LoadResString(31035));
    struct Lados {
        std::vector<LinhaResultados> esquerda, direita;
    };
    std::map<EstimuloTracado, Lados> por_estimulo;
    const bool com_esquerda = byt_ouvido == 0 || byt_ouvido == 1;
    const bool com_direita = byt_ouvido == 0 || byt_ouvido == 2;
    for (const ItemListaExames& item : lsv__exames) {
        if (!item.checked)
            continue;
        const typ__ondas& o = g_ondas(byt_tipo_exame, item.byt_cod_tracado);
        if (!o.boo_possui_sinal)
            continue;
        t.janela_temporal = o.Str_Janela_Temporal;
        const QString& ouvido = o.Str_Ouvido;
        // A trace marked "Ambos" can give a row to each ear, read from channel 1 for the left and
        // channel 2 for the right.
        const bool esquerda = (ouvido == QStringLiteral("Esquerdo") || ouvido == QStringLiteral("Ambos")) && com_esquerda;
        const bool direita = (ouvido == QStringLiteral("Direito") || ouvido == QStringLiteral("Ambos")) && com_direita;
        if (!esquerda && !direita)
            continue;
        // The lookup creates the key, so it comes after the skips: a stimulus without rows gets no
        // section.
        Lados& l = por_estimulo[estimulo_do_tracado(o)];
        if (esquerda)
            l.esquerda.push_back(linha_lado(o, u'E', item.byt_cod_tracado, 1, byt_tipo_exame));
        if (direita)
            l.direita.push_back(linha_lado(o, u'D', item.byt_cod_tracado, 2, byt_tipo_exame));
    }
    if (byt_tipo_exame != 1)
        return t;
    for (auto& [estimulo, lados] : por_estimulo) {
        SecaoDiferencas s = secao(std::move(lados.esquerda), std::move(lados.direita));
        s.estimulo = nome_estimulo(estimulo);
        t.secoes.push_back(std::move(s));
    }
    return t;
}

QStringList linhas_valores_diferencas(const std::vector<LinhaResultados>& diferencas, const QString& escala,
                                      float relacao_nhl)
{
    QStringList linhas;
    for (const LinhaResultados& d : diferencas) {
        if (d[0].isEmpty())
            continue;
        QString intensidade = d[0];
        // A stored 80 with a relation of 30 is printed as 50.
        if (escala == QStringLiteral("NHL"))
            intensidade = vb::CStr(static_cast<float>(vb::Val(d[0])) - relacao_nhl);
        // "80 dB" is padded to six characters and followed by six blanks, the 12 of
        // CARACTERES_INTENSIDADE. Padding does not cut, so a longer text would push the cells to
        // the right.
        QString linha = (intensidade + QStringLiteral(" dB")).rightJustified(6, u' ') + QString(6, u' ');
        for (int c = 1; c <= 9; ++c) {
            const QString& v = d[static_cast<size_t>(c)];
            linha += (v == SEM_VALOR ? v : vb::Format(numero(v), QStringLiteral("0.00"))).rightJustified(6, u' ') + u' ';
        }
        linhas << linha;
    }
    return linhas;
}

EscalaDiferencas escala_diferencas(const std::vector<ItemListaExames>& lsv__exames, int byt_ouvido,
                                   uint8_t byt_tipo_exame, const typ__ondas_matriz& g_ondas, const QString& escala)
{
    EscalaDiferencas e{escala, 0};
    if (!nivel_nhl::escala_nhl(escala))
        return e;
    const bool com_esquerda = byt_ouvido == 0 || byt_ouvido == 1;
    const bool com_direita = byt_ouvido == 0 || byt_ouvido == 2;
    bool primeira = true;
    for (const ItemListaExames& item : lsv__exames) {
        if (!item.checked)
            continue;
        const typ__ondas& o = g_ondas(byt_tipo_exame, item.byt_cod_tracado);
        if (!o.boo_possui_sinal)
            continue;
        const QString& ouvido = o.Str_Ouvido;
        // This filter has to stay equal to the one in fun__carrega_resultados_analise, or traces
        // that give no rows would influence the scale.
        const bool esquerda = (ouvido == QStringLiteral("Esquerdo") || ouvido == QStringLiteral("Ambos")) && com_esquerda;
        const bool direita = (ouvido == QStringLiteral("Direito") || ouvido == QStringLiteral("Ambos")) && com_direita;
        if (!esquerda && !direita)
            continue;
        const float c = float(nivel_nhl::correcao_estimulo(o));
        if (primeira) {
            e.correcao = c;
            primeira = false;
        } else if (c != e.correcao) {
            // One differing correction settles the scale for the whole chart, so the remaining
            // traces need no look.
            return {QStringLiteral("SPL"), 0};
        }
    }
    // When no trace qualifies, the scale asked for is returned with a correction of 0.
    return e;
}

int passo_latencia(const QString& janela_temporal)
{
    return janela_temporal == QStringLiteral("10ms") ? 1 : 2;
}

} // namespace diferencas
