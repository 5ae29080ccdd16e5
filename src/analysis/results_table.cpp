/*
 * Turns the stored analysis of one trace into the texts of a table for the left and right ears,
 * without drawing anything. Each row is built as a string of cells: first two heading rows, then
 * one row per peak, then the derived values that the exam type calls for. The row reached so far
 * is kept in `ultima_linha`, which the final step uses to lower the rows if they would overrun the
 * picture. Result symbols are gathered while the peak rows are built, so they must be moved again
 * whenever the row height changes.
 */
#include "analysis/results_table.h"

#include "analysis/interlatencies.h"
#include "config/typ_ini.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {

// Also serves as a marker: the electrocochleography step looks for this exact text to know that an
// amplitude cell is empty.
const QString NADA = QStringLiteral("---");

// Blue for the left channel, red for the right, default otherwise.
enum cor : int { COR_PADRAO = 0, COR_ESQ = 1, COR_DIR = 2 };

// Builds one cell, for example "N#18#D#N#1#1#0,25uV". The text is the seventh field and is not
// escaped, so a "#" inside it would cut it short and a ";" would shift the cells after it.
QString celula(const char* largura, char alinhamento, bool negrito, int cor, const QString& texto)
{
    return QStringLiteral("N#") + QString::fromLatin1(largura) + QLatin1Char('#') + QLatin1Char(alinhamento) +
           QLatin1Char('#') + QLatin1Char(negrito ? 'B' : 'N') + QStringLiteral("#1#") + QString::number(cor) +
           QLatin1Char('#') + texto;
}

QString linha(std::initializer_list<QString> celulas) { return QStringList(celulas).join(QLatin1Char(';')); }

QString linha_dois_valores(const QString& nome, const QString& esq, const QString& dir)
{
    return linha({celula("07", 'E', true, COR_PADRAO, nome), celula("18", 'D', false, COR_ESQ, esq),
                  celula("18", 'D', false, COR_DIR, dir)});
}

// One cell across the whole table: 43 = 7 + 18 + 18 characters. The painter takes the table's
// width from row 1 alone, so the cell widths of every other row must add up to 43 as well.
QString cabecalho_largo(const QString& texto) { return celula("43", 'C', true, COR_PADRAO, texto); }

QString subcabecalho_orelhas()
{
    return linha({celula("07", 'E', true, COR_PADRAO, QString()), celula("18", 'C', false, COR_ESQ, QStringLiteral("Esq")),
                  celula("18", 'C', false, COR_DIR, QStringLiteral("Dir"))});
}

// The text field of cell `indice` of a row.
QString texto_celula(const QString& linha_texto, int indice)
{
    // `value` gives an empty string for an index out of range, so a missing cell reads as empty
    // text instead of failing.
    return linha_texto.split(QLatin1Char(';')).value(indice).split(QLatin1Char('#')).value(6);
}

} // namespace

QString gfun__texto_latencia_pico(float latencia)
{
    if (latencia == 0)
        return NADA;
    // The test is made on the rounded text, not on the stored number: 0.004 becomes zero with two
    // decimals and shows as dashes, and so does a negative latency.
    const QString t = vb::Format(double(latencia), QStringLiteral("0.00"));
    return vb::CDbl(t) > 0 ? t + QStringLiteral("ms") : NADA;
}

QString gfun__texto_valor(float valor, const QString& unidade)
{
    // Only an exact 0 gives dashes. A value of 0.001 still shows as zero with its unit, and
    // negative values keep their sign.
    if (valor == 0)
        return NADA;
    return vb::Format(double(valor), QStringLiteral("0.00")) + unidade;
}

tabela_resultados gfun__monta_tabela_resultados(uint8_t tipo, uint8_t tracado, const nomes_picos& nomes,
                                                uint8_t numero_picos, const QString& nome_tipo_exame,
                                                const typ__ondas_matriz& ondas, bool largo)
{
    const typ__resultados_analise& r = ondas(tipo, tracado).resultados_analise;
    tabela_resultados t;
    auto& L = t.linhas;
    L[1] = linha({celula("07", 'E', true, COR_PADRAO, QStringLiteral(" ")),
                  celula("18", 'C', true, COR_ESQ, QStringLiteral("Esq")),
                  celula("18", 'C', true, COR_DIR, QStringLiteral("Dir"))});
    L[2] = linha({celula("07", 'E', true, COR_PADRAO, QStringLiteral("Análise")),
                  celula("8", 'C', true, COR_PADRAO, QStringLiteral("Lat.")),
                  celula("8", 'C', true, COR_PADRAO, QStringLiteral("Amp.")),
                  celula("2", 'C', true, COR_PADRAO, QStringLiteral("An")),
                  celula("8", 'C', true, COR_PADRAO, QStringLiteral("Lat.")),
                  celula("8", 'C', true, COR_PADRAO, QStringLiteral("Amp.")),
                  celula("2", 'C', true, COR_PADRAO, QStringLiteral("An"))});
    t.ultima_linha = 2;

    // Shown channels: P300 and MMN choose their pair of curves.
    int k = 0;
    // `k` is the channel before the pair shown, and `sufixo` names the pair in the title. Setting
    // "1" shows channels 1 and 2, "2" shows 5 and 6, "3" shows 3 and 4. Any other text leaves
    // channels 1 and 2 with no suffix.
    QString sufixo;
    if (tipo == EXAME_P300 || tipo == EXAME_MMN) {
        const QString tracado_em_analise = g_ini.exame[tipo].str_tracado_em_analise;
        int entrada = 0;
        if (tracado_em_analise == QLatin1String("1")) {
            entrada = 8803;
        } else if (tracado_em_analise == QLatin1String("2")) {
            k = 4;
            entrada = 8801;
        } else if (tracado_em_analise == QLatin1String("3")) {
            k = 2;
            entrada = 8802;
        }
        if (entrada)
            sufixo = QStringLiteral(" (") + platform::LoadResString(entrada) + QLatin1Char(')');
    }
    const uint8_t esq = uint8_t(k + 1), dir = uint8_t(k + 2);

    if (tipo == EXAME_MLR)
        t.altura_linha = 205;
    else if (tipo == EXAME_P300 || tipo == EXAME_MMN)
        t.altura_linha = largo ? 230 : 302;
    else
        t.altura_linha = largo ? 205 : 260;

    // Slot s goes to row s + 2, below the two heading rows. Rows are indexed without a bounds
    // check, so `numero_picos` may not exceed 38, which fills row 40, the last one.
    for (int s = 1; s <= numero_picos; ++s) {
        // Makes the latency, amplitude and symbol cells of one ear. The symbol cell stays blank in
        // the text, since the symbol itself is drawn from `simbolos`.
        auto grupo = [&](uint8_t c, int cor_canal, float x) {
            const float lat = r.Latencia(c, s);
            const QString g = celula("8", 'D', false, cor_canal, gfun__texto_latencia_pico(lat)) + QLatin1Char(';') +
                              celula("8", 'D', false, cor_canal, gfun__texto_valor(r.Amplitude_resultante(c, s),
                                                                                    QStringLiteral("uV"))) +
                              QLatin1Char(';') + celula("2", 'E', false, COR_PADRAO, QString());
            if (lat > 0)
                t.simbolos.push_back({x, float(s + 2) * t.altura_linha + 150.0f, uint8_t(s), r.Analise(c, s)});
            return g;
        };
        const QString nome = celula("07", 'E', true, COR_PADRAO, nomes[size_t(s)]);
        // These x positions are tied to the painter's 114 units per character and left edge of 50:
        // the left symbol cell starts after 23 characters, at 2672, and ends at 2900, so 2780 lies
        // near its middle.
        const QString g_esq = grupo(esq, COR_ESQ, 2780.0f);
        const QString g_dir = grupo(dir, COR_DIR, 4850.0f);
        L[size_t(s + 2)] = nome + QLatin1Char(';') + g_esq + QLatin1Char(';') + g_dir;
        t.ultima_linha = s + 2;
    }

    // First row after the peaks. With the two heading rows at `cab` and `cab + 1`, the derived
    // values start at `cab + 2`.
    const int cab = numero_picos + 3;
    // Writes derived slot s to row s + 4, two further down than a peak because of the second pair
    // of heading rows. The rows follow on without a gap only when `primeiro` is `numero_picos` +
    // 1: with 8 peaks, slot 9 lands on row 13, right after headings 11 and 12.
    auto dois_valores = [&](int primeiro, int ultimo, bool latencia, const QString& unidade_padrao) {
        for (int s = primeiro; s <= ultimo; ++s) {
            const QString unidade = (tipo == EXAME_ECOCHG && s == 7) ? QStringLiteral("%") : unidade_padrao;
            auto v = [&](uint8_t c) {
                return gfun__texto_valor(latencia ? r.Latencia(c, s) : r.Amplitude_resultante(c, s), unidade);
            };
            L[size_t(s + 4)] = linha_dois_valores(nomes[size_t(s)], v(esq), v(dir));
            t.ultima_linha = s + 4;
        }
    };
    switch (tipo) {
    case EXAME_BERA: {
        L[size_t(cab)] = linha({celula("07", 'E', true, COR_PADRAO, QString()),
                                celula("18", 'C', true, COR_PADRAO, QStringLiteral("Inter-Latências")),
                                celula("18", 'C', true, COR_PADRAO, QStringLiteral("Inter-Amplitudes"))});
        L[size_t(cab + 1)] = linha({celula("07", 'E', true, COR_PADRAO, QString()),
                                    celula("9", 'C', true, COR_ESQ, QStringLiteral("Esq")),
                                    celula("9", 'C', true, COR_DIR, QStringLiteral("Dir")),
                                    celula("9", 'C', true, COR_ESQ, QStringLiteral("Esq")),
                                    celula("9", 'C', true, COR_DIR, QStringLiteral("Dir"))});
        // An amplitude relation built on a wave without a measured amplitude
        // has no value, whatever the record holds.
        auto relacao = [&](uint8_t c, int s, const QString& unidade) {
            return gfun__relacao_amplitude_com_valor(tipo, r, c, uint8_t(s))
                       ? gfun__texto_valor(r.Amplitude_resultante(c, s), unidade)
                       : NADA;
        };
        // Latency slots 8 to 10 share a row with amplitude slots 11 to 13, hence s + 3. They fill
        // rows 12 to 14, which meets the headings when there are 7 peaks.
        for (int s = 8; s <= 10; ++s) {
            L[size_t(s + 4)] = linha({celula("07", 'E', true, COR_PADRAO, nomes[size_t(s)]),
                                      celula("9", 'D', false, COR_ESQ, gfun__texto_valor(r.Latencia(esq, s), QStringLiteral("ms"))),
                                      celula("9", 'D', false, COR_DIR, gfun__texto_valor(r.Latencia(dir, s), QStringLiteral("ms"))),
                                      celula("9", 'D', false, COR_ESQ, relacao(esq, s + 3, QStringLiteral("uV"))),
                                      celula("9", 'D', false, COR_DIR, relacao(dir, s + 3, QStringLiteral("uV")))});
        }
        // Fixed rows that continue from row 14, the last one written by the loop above; a change
        // in the number of slots there must move them too.
        L[15] = cabecalho_largo(QStringLiteral("Relação"));
        L[16] = linha_dois_valores(QStringLiteral("V/I"), relacao(esq, 14, QString()), relacao(dir, 14, QString()));
        t.ultima_linha = 16;
        break;
    }
    case EXAME_MLR:
    case EXAME_LLR:
    case EXAME_P300:
        L[size_t(cab)] = cabecalho_largo(QStringLiteral("Inter-Latências"));
        L[size_t(cab + 1)] = subcabecalho_orelhas();
        t.ultima_linha = cab + 1;
        if (tipo == EXAME_MLR)
            dois_valores(9, 19, true, QStringLiteral("ms"));
        else if (tipo == EXAME_LLR)
            dois_valores(7, 15, true, QStringLiteral("ms"));
        else
            dois_valores(5, 7, true, QStringLiteral("ms"));
        break;
    case EXAME_ECOCHG: {
        L[size_t(cab)] = cabecalho_largo(QStringLiteral("Resultados"));
        L[size_t(cab + 1)] = subcabecalho_orelhas();
        t.ultima_linha = cab + 1;
        dois_valores(5, 7, false, QStringLiteral("uV"));
        // BL, SP and AP show their amplitude against the baseline when
        // their own amplitude cell is empty.
        auto corrige = [&](int indice, int origem) {
            // Cells 1 and 4 hold the latencies of the two ears, cells 2 and 5 their amplitudes. An
            // ear whose latency shows dashes is skipped, and `replace` changes nothing in a cell
            // that already holds a measured amplitude.
            QStringList celulas = L[size_t(indice)].split(QLatin1Char(';'));
            for (int ouvido = 0; ouvido < 2; ++ouvido) {
                const int lat = ouvido == 0 ? 1 : 4, amp = ouvido == 0 ? 2 : 5;
                if (!celulas.value(lat).contains(QStringLiteral("ms")))
                    continue;
                const QString novo = origem == 0 ? QStringLiteral("0uV") : texto_celula(L[size_t(origem)], ouvido + 1);
                celulas[amp].replace(NADA, novo);
            }
            L[size_t(indice)] = celulas.join(QLatin1Char(';'));
        };
        // Row 3 (slot 1) is the baseline itself and gets a plain zero. Rows 4 and 5 copy from rows
        // 9 and 10, which hold slots 5 and 6, so `dois_valores` must have run before.
        corrige(3, 0);
        corrige(4, 9);
        corrige(5, 10);
        break;
    }
    default: break;
    }

    // The picture is 5000 units high: a table with more rows than its row
    // height allows (LLR's twenty at the narrow layout) takes lower rows, so
    // that its last row and the frame's bottom stay inside the picture; the
    // symbols follow their rows.
    const float cabe = (5000.0f - 50.0f - 25.0f) / float(t.ultima_linha + 1);
    // The title takes one row height as well, hence the + 1. With `ultima_linha` 19, 4925 / 20
    // gives 246.25, so a height of 260 is lowered and 205 is kept. This must come after the last
    // row is written.
    if (t.altura_linha > cabe) {
        t.altura_linha = cabe;
        for (simbolo_tabela& s : t.simbolos)
            s.y = float(s.slot + 2) * t.altura_linha + 150.0f;
    }

    t.titulo = QStringLiteral("Resultados ") + nome_tipo_exame + sufixo;
    t.fonte = largo ? QStringLiteral("Courier New") : QStringLiteral("Smallfonts");
    t.tamanho_fonte = largo ? 8.0f : 7.0f;
    return t;
}
