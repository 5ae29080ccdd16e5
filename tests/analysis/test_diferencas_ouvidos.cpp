// Left/right differences of checked BERA traces: rows per ear, means per
// intensity, differences only where both ears were recorded, latencies as
// stored whatever the earphone, one section per stimulus, and the value
// lines under the chart.
#include "analysis/diferencas_ouvidos.h"
#include "platform/prompts.h"
#include "platform/vb_numbers.h"

#include <gtest/gtest.h>
#include <map>

using namespace diferencas;

namespace {

struct Tracado {
    uint8_t codigo;
    QString ouvido;
    QString estimulo;
    float lat_I, lat_III, lat_V;  // both channels; right = left + deslocamento_direita
    float deslocamento_direita = 0;
    bool checked = true;
    bool sinal = true;
    QString fone = QStringLiteral("TDH-39");
    QString janela = QStringLiteral("10ms");
    QString tipo_estimulo = QStringLiteral("Click");
    QString tom = QStringLiteral("---");
};

struct Montagem {
    typ__ondas_matriz ondas;
    std::vector<ItemListaExames> lista;
};

Montagem monta(const std::vector<Tracado>& tracados)
{
    Montagem m;
    m.ondas.redimensionar(1, 9, 1, 99);
    for (const Tracado& t : tracados) {
        typ__ondas& o = m.ondas(1, t.codigo);
        o.Str_Ouvido = t.ouvido;
        o.Str_Estimulo = t.estimulo;
        o.boo_possui_sinal = t.sinal;
        o.str_tipo_de_fone = t.fone;
        o.Str_Janela_Temporal = t.janela;
        o.Str_Tipo_Estimulo = t.tipo_estimulo;
        o.Str_Tom_Frequencia = t.tom;
        for (int canal = 1; canal <= 2; ++canal) {
            const float d = canal == 2 ? t.deslocamento_direita : 0;
            auto& lat = o.resultados_analise.Latencia;
            lat(canal, 1) = t.lat_I + d;
            lat(canal, 3) = t.lat_III + d;
            lat(canal, 5) = t.lat_V + d;
            lat(canal, 8) = t.lat_III - t.lat_I;  // I-III
            lat(canal, 9) = t.lat_V - t.lat_I + d;  // I-V
            lat(canal, 10) = t.lat_V - t.lat_III;
            o.resultados_analise.Amplitude_resultante(canal, 11) = canal == 2 ? 0.5f : 0.25f;  // I-III interamplitude
        }
        m.lista.push_back({t.codigo, t.checked});
    }
    return m;
}

// The one section of traces of one stimulus (none without rows).
SecaoDiferencas unica(const TabelasDiferencas& t)
{
    EXPECT_LE(t.secoes.size(), 1u);
    return t.secoes.empty() ? SecaoDiferencas{} : t.secoes.front();
}

} // namespace

TEST(DiferencasTabela, CasesOfEarsAndIntensities)
{
    const struct Caso {
        const char* nome;
        std::vector<Tracado> tracados;
        std::vector<QStringList> esquerda;  // cells 0, 1, 2, 4, 6 of each row
        std::vector<QStringList> direita;
        std::vector<QStringList> diferencas;  // cells 0, 2, 7, 8, 9
        QString janela;
    } casos[] = {
        {"nothing checked", {{1, "Ambos", "80", 1.5f, 3.5f, 5.5f, 0, false}}, {}, {}, {}, ""},
        {"no signal", {{1, "Ambos", "80", 1.5f, 3.5f, 5.5f, 0, true, false}}, {}, {}, {}, ""},
        {"both ears in one trace",
         {{1, "Ambos", "80", 1.5f, 3.5f, 5.5f, 0.25f}},
         {{"E01", "80", "1,5", "3,5", "5,5"}},
         {{"D01", "80", "1,75", "3,75", "5,75"}},
         {{"80", "0,25", "0,25", "0,25", "0,25"}},
         "10ms"},
        {"one ear only",
         {{2, "Esquerdo", "60", 1.6f, 3.6f, 5.8f}},
         {{"E02", "60", "1,6", "3,6", "5,8"}}, {}, {}, "10ms"},
        {"mean of two at one intensity, the other ear alone at another",
         {{1, "Esquerdo", "80", 1.5f, 3.5f, 5.5f}, {2, "Esquerdo", "80", 1.7f, 3.7f, 5.7f},
          {3, "Direito", "80", 1.6f, 3.6f, 5.9f}, {4, "Direito", "40", 2.5f, 4.5f, 7.5f, 0, true, true, "TDH-39", "20ms"}},
         {{"D©", "80", "1,6", "3,6", "5,6"}},
         {{"D04", "40", "2,5", "4,5", "7,5"}, {"D03", "80", "1,6", "3,6", "5,9"}},
         {{"80", "0,3", "0", "0", "0,3"}},
         "20ms"},
        // The analysis stores an insert earphone's latencies less its
        // delay already: they read as the results table reads them.
        {"insert earphone read as stored",
         {{1, "Ambos", "70", 1.9f, 3.9f, 6.9f, 0, true, true, "E-A-RTONE 3A"}},
         {{"E01", "70", "1,9", "3,9", "6,9"}}, {{"D01", "70", "1,9", "3,9", "6,9"}},
         {{"70", "0", "0", "0", "0"}}, "10ms"},
        {"one ear on TDH-39, the other on inserts",
         {{1, "Esquerdo", "110", 1.56f, 3.84f, 5.62f}, {2, "Direito", "110", 1.46f, 3.94f, 5.82f, 0, true, true, "E-A-RTONE 3A"}},
         {{"E01", "110", "1,56", "3,84", "5,62"}}, {{"D02", "110", "1,46", "3,94", "5,82"}},
         {{"110", "0,3", "-0,1", "0,1", "0,2"}}, "10ms"},
    };
    for (const Caso& c : casos) {
        Montagem m = monta(c.tracados);
        const SecaoDiferencas t = unica(fun__carrega_resultados_analise(m.lista, 0, 1, m.ondas));
        auto confere = [&](const std::vector<LinhaResultados>& obtidas, const std::vector<QStringList>& esperadas,
                           std::array<int, 5> celulas, const char* lado) {
            ASSERT_EQ(obtidas.size(), esperadas.size()) << c.nome << " " << lado;
            for (size_t i = 0; i < esperadas.size(); ++i)
                for (int k = 0; k < 5; ++k) {
                    QString v = obtidas[i][static_cast<size_t>(celulas[static_cast<size_t>(k)])];
                    // Means are single-precision texts; compare them as numbers.
                    if (k > 0 && v != "---")
                        EXPECT_NEAR(v.replace(',', '.').toDouble(), QString(esperadas[i][k]).replace(',', '.').toDouble(), 1e-4)
                            << c.nome << " " << lado << " row " << i << " cell " << celulas[static_cast<size_t>(k)];
                    else
                        EXPECT_EQ(v.toStdString(), esperadas[i][k].toStdString()) << c.nome << " " << lado << " row " << i;
                }
        };
        confere(t.esquerda, c.esquerda, {0, 1, 2, 4, 6}, "left");
        confere(t.direita, c.direita, {0, 1, 2, 4, 6}, "right");
        confere(t.diferencas, c.diferencas, {0, 2, 7, 8, 9}, "differences");
        EXPECT_EQ(fun__carrega_resultados_analise(m.lista, 0, 1, m.ondas).janela_temporal, c.janela) << c.nome;
    }
}

TEST(DiferencasTabela, InteramplitudesComeFromTheResultantAmplitudes)
{
    // What the analysis stores for a BERA trace: interlatencies in
    // `Latencia`, interamplitudes and V/I in `Amplitude_resultante`; the
    // `Latencia` slots 11 to 14 hold nothing of them.
    typ__ondas_matriz ondas;
    ondas.redimensionar(1, 9, 1, 99);
    typ__ondas& o = ondas(1, 1);
    o.Str_Ouvido = QStringLiteral("Ambos");
    o.Str_Estimulo = QStringLiteral("80");
    o.boo_possui_sinal = true;
    o.str_tipo_de_fone = QStringLiteral("TDH-39");
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    const float esquerda[4] = {0.10f, 0.30f, 0.20f, 1.50f};
    const float direita[4] = {0.12f, 0.24f, 0.12f, 1.25f};
    for (int canal = 1; canal <= 2; ++canal) {
        // Waves I, III and V found with their amplitudes: the stored
        // interamplitudes are values.
        for (int onda : {1, 3, 5}) {
            o.resultados_analise.Latencia(canal, onda) = 1.5f + float(onda);
            o.resultados_analise.Amplitude_resultante(canal, onda) = 0.1f * float(onda);
        }
        for (int k = 0; k < 4; ++k) {
            o.resultados_analise.Latencia(canal, 11 + k) = 9.99f;
            o.resultados_analise.Amplitude_resultante(canal, 11 + k) = canal == 1 ? esquerda[k] : direita[k];
        }
    }
    const SecaoDiferencas t = unica(fun__carrega_resultados_analise({{1, true}}, 0, 1, ondas));
    ASSERT_EQ(t.esquerda.size(), 1u);
    ASSERT_EQ(t.direita.size(), 1u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(vb::CSng(t.esquerda[0][size_t(12 + k)]), esquerda[k], 1e-4) << "left column " << 12 + k;
        EXPECT_NEAR(vb::CSng(t.direita[0][size_t(12 + k)]), direita[k], 1e-4) << "right column " << 12 + k;
    }
    // Differences 4 to 6: right minus left of the three interamplitudes,
    // printed as 0,02 / -0,06 / -0,08.
    ASSERT_EQ(t.diferencas.size(), 1u);
    const QStringList linhas = linhas_valores_diferencas(t.diferencas, QStringLiteral("SPL"), 0);
    ASSERT_EQ(linhas.size(), 1);
    const QStringList celulas = linhas[0].simplified().split(QLatin1Char(' '));
    ASSERT_GE(celulas.size(), 8);
    EXPECT_EQ(celulas.mid(5, 3), (QStringList{QStringLiteral("0,02"), QStringLiteral("-0,06"), QStringLiteral("-0,08")}))
        << linhas[0].toStdString();
}

TEST(DiferencasTabela, CellsFormatAndNotLocatedPeaks)
{
    Montagem m = monta({{5, "Esquerdo", "90", 1.234f, 0, 5.5f}});
    const SecaoDiferencas t = unica(fun__carrega_resultados_analise(m.lista, 1, 1, m.ondas));
    ASSERT_EQ(t.esquerda.size(), 1u);
    // A single trace keeps its label; a peak not found (0) has no mean: "0".
    EXPECT_EQ(t.esquerda[0][0], QStringLiteral("E05"));
    EXPECT_EQ(t.esquerda[0][4], QStringLiteral("0"));
    EXPECT_EQ(t.esquerda[0][2], QStringLiteral("1,23"));
    // The right-only selection leaves the left out.
    EXPECT_TRUE(fun__carrega_resultados_analise(m.lista, 2, 1, m.ondas).secoes.empty());
}

TEST(DiferencasTabela, OtherExamTypesGiveNoRows)
{
    const struct { uint8_t tipo; bool mensagem; } casos[] = {{2, false}, {3, false}, {8, false}, {4, true}, {9, true}};
    for (const auto& c : casos) {
        typ__ondas_matriz ondas;
        ondas.redimensionar(1, 9, 1, 99);
        ondas(c.tipo, 1).boo_possui_sinal = true;
        ondas(c.tipo, 1).Str_Ouvido = QStringLiteral("Ambos");
        ondas(c.tipo, 1).Str_Estimulo = QStringLiteral("80");
        ondas(c.tipo, 1).Str_Janela_Temporal = QStringLiteral("50ms");
        platform::PromptScript script;
        const TabelasDiferencas t = fun__carrega_resultados_analise({{1, true}}, 0, c.tipo, ondas);
        EXPECT_TRUE(t.secoes.empty()) << int(c.tipo);
        EXPECT_EQ(t.janela_temporal, QStringLiteral("50ms"));
        EXPECT_EQ(script.message_texts().size(), c.mensagem ? 1 : 0) << int(c.tipo);
    }
}

TEST(DiferencasTabela, ValueLinesAndScale)
{
    LinhaResultados d;
    d[0] = QStringLiteral("80");
    for (int c = 1; c <= 9; ++c)
        d[static_cast<size_t>(c)] = QStringLiteral("0");
    d[7] = QStringLiteral("0,25");
    d[9] = QStringLiteral("-1,5");
    const QStringList spl = linhas_valores_diferencas({d}, QStringLiteral("SPL"), 30);
    ASSERT_EQ(spl.size(), 1);
    EXPECT_EQ(spl[0], QStringLiteral(" 80 dB      ") + "  0,00 " "  0,00 " "  0,00 " "  0,00 " "  0,00 " "  0,00 "
                                                         "  0,25 " "  0,00 " " -1,50 ");
    const QStringList nhl = linhas_valores_diferencas({d}, QStringLiteral("NHL"), 30);
    EXPECT_TRUE(nhl[0].startsWith(QStringLiteral(" 50 dB      "))) << nhl[0].toStdString();
    EXPECT_EQ(passo_latencia(QStringLiteral("10ms")), 1);
    EXPECT_EQ(passo_latencia(QString()), 2);
    EXPECT_EQ(passo_latencia(QStringLiteral("20ms")), 2);
}

TEST(DiferencasTabela, AValueMissingOnEitherEarGivesNoDifference)
{
    // Waves I, III and V of one trace on both ears, as the analysis stores
    // them (intervals and interamplitudes made only of found waves), with
    // one wave or one amplitude taken away per case.
    struct Onda {
        float latencia, amplitude;
    };
    struct Caso {
        const char* nome;
        int canal;       // the ear that lacks: 1 left, 2 right
        int onda;        // 1, 3 or 5
        bool so_amplitude;  // the wave is found, its amplitude is not
        QString celulas;
    } casos[] = {
        // Cells: interlatencies I-III, I-V, III-V; interamplitudes I-III,
        // I-V, III-V; latencies I, III, V ("n" a number, "-" "---").
        {"no wave I on the right", 2, 1, false, QStringLiteral("--n--n-nn")},
        {"no wave I on the left", 1, 1, false, QStringLiteral("--n--n-nn")},
        {"no wave V on the left", 1, 5, false, QStringLiteral("n--n--nn-")},
        {"wave V without amplitude on the right", 2, 5, true, QStringLiteral("nnnn--nnn")},
        {"wave III without amplitude on the left", 1, 3, true, QStringLiteral("nnn-n-nnn")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        typ__ondas_matriz ondas;
        ondas.redimensionar(1, 9, 1, 99);
        typ__ondas& o = ondas(1, 1);
        o.Str_Ouvido = QStringLiteral("Ambos");
        o.Str_Estimulo = QStringLiteral("80");
        o.boo_possui_sinal = true;
        o.str_tipo_de_fone = QStringLiteral("TDH-39");
        o.Str_Janela_Temporal = QStringLiteral("10ms");
        auto& r = o.resultados_analise;
        for (int canal = 1; canal <= 2; ++canal) {
            const std::map<int, Onda> picos = {{1, {1.50f + 0.10f * canal, 0.20f}},
                                                {3, {3.60f + 0.15f * canal, 0.35f + 0.05f * canal}},
                                                {5, {5.60f + 0.20f * canal, 0.60f - 0.10f * canal}}};
            for (const auto& [onda, p] : picos) {
                const bool falta = canal == c.canal && onda == c.onda;
                r.Latencia(canal, onda) = falta && !c.so_amplitude ? 0 : p.latencia;
                r.Amplitude_resultante(canal, onda) = falta ? 0 : p.amplitude;
            }
            const float L1 = r.Latencia(canal, 1), L3 = r.Latencia(canal, 3), L5 = r.Latencia(canal, 5);
            const float A1 = r.Amplitude_resultante(canal, 1), A3 = r.Amplitude_resultante(canal, 3),
                        A5 = r.Amplitude_resultante(canal, 5);
            r.Latencia(canal, 8) = L1 > 0 && L3 > 0 ? L3 - L1 : 0;
            r.Latencia(canal, 9) = L1 > 0 && L5 > 0 ? L5 - L1 : 0;
            r.Latencia(canal, 10) = L3 > 0 && L5 > 0 ? L5 - L3 : 0;
            // A found wave without amplitude still gives a stored
            // interamplitude (0 less the other): no value for all that.
            r.Amplitude_resultante(canal, 11) = L1 > 0 && L3 > 0 ? A3 - A1 : 0;
            r.Amplitude_resultante(canal, 12) = L1 > 0 && L5 > 0 ? A5 - A1 : 0;
            r.Amplitude_resultante(canal, 13) = L3 > 0 && L5 > 0 ? A5 - A3 : 0;
        }
        const SecaoDiferencas t = unica(fun__carrega_resultados_analise({{1, true}}, 0, 1, ondas));
        ASSERT_EQ(t.diferencas.size(), 1u);
        const QStringList linhas = linhas_valores_diferencas(t.diferencas, QStringLiteral("SPL"), 0);
        ASSERT_EQ(linhas.size(), 1);
        const QStringList celulas = linhas[0].simplified().split(QLatin1Char(' '));
        ASSERT_EQ(celulas.size(), 11) << linhas[0].toStdString();
        QString forma;
        for (int k = 2; k < 11; ++k)
            forma += celulas[k] == QStringLiteral("---") ? u'-' : u'n';
        EXPECT_EQ(forma, c.celulas) << linhas[0].toStdString();
        for (int k = 2; k < 11; ++k) {
            if (celulas[k] != QStringLiteral("---")) {
                EXPECT_NE(celulas[k], QStringLiteral("0,00")) << k << " " << linhas[0].toStdString();
            }
        }
    }
}

TEST(DiferencasTabela, MeansAndDifferencesCombineOneStimulusOnly)
{
    // Clicks and tone bursts at shared levels: each stimulus makes its own
    // means and its own right-minus-left rows, never one of the other's.
    const QString T = QStringLiteral("Tom");
    auto tom = [&](Tracado t, const char* hz) {
        t.tipo_estimulo = T;
        t.tom = QString::fromLatin1(hz);
        return t;
    };
    const std::vector<Tracado> tracados = {
        {1, "Direito", "90", 1.6f, 3.8f, 5.6f},
        tom({2, "Esquerdo", "90", 2.4f, 4.6f, 6.4f}, "4000"),
        {3, "Esquerdo", "90", 1.5f, 3.7f, 5.5f},
        {4, "Esquerdo", "70", 1.8f, 4.0f, 6.0f},
        tom({5, "Direito", "70", 2.7f, 4.9f, 7.1f}, "4000"),
        tom({6, "Esquerdo", "70", 2.6f, 4.8f, 6.8f}, "4000"),
        tom({7, "Esquerdo", "90", 2.2f, 4.4f, 6.6f}, "1000"),
        {8, "Esquerdo", "90", 1.7f, 3.9f, 5.7f},
        [] { Tracado t{9, "Direito", "90", 1.9f, 4.1f, 6.1f}; t.tipo_estimulo = QStringLiteral("Trapezio"); return t; }(),
    };
    Montagem m = monta(tracados);
    const TabelasDiferencas t = fun__carrega_resultados_analise(m.lista, 0, 1, m.ondas);
    const struct {
        const char* estimulo;
        std::vector<QStringList> esquerda, direita;  // cells 0, 1, 6 (label, intensity, V)
        std::vector<QStringList> diferencas;         // cells 0, 9 (intensity, V)
    } esperadas[] = {
        // The two left clicks at 90 make a mean of their own (5,6), not of
        // the tone bursts recorded at 90 too.
        {"Click", {{"E04", "70", "6"}, {"D©", "90", "5,6"}}, {{"D01", "90", "5,6"}}, {{"90", "0"}}},
        {"Trapézio", {}, {{"D09", "90", "6,1"}}, {}},
        {"Tom 1000 Hz", {{"E07", "90", "6,6"}}, {}, {}},
        // The right 70 dB tone burst pairs with the left one only; the left
        // 4000 Hz tone at 90 has no right partner of its stimulus.
        {"Tom 4000 Hz", {{"E06", "70", "6,8"}, {"E02", "90", "6,4"}}, {{"D05", "70", "7,1"}}, {{"70", "0,3"}}},
    };
    ASSERT_EQ(t.secoes.size(), std::size(esperadas));
    auto confere = [](const std::vector<LinhaResultados>& obtidas, const std::vector<QStringList>& e,
                      std::vector<int> celulas, const std::string& onde) {
        ASSERT_EQ(obtidas.size(), e.size()) << onde;
        for (size_t i = 0; i < e.size(); ++i)
            for (size_t k = 0; k < celulas.size(); ++k) {
                const QString v = obtidas[i][size_t(celulas[k])];
                if (celulas[k] <= 1)  // label and intensity
                    EXPECT_EQ(v, e[i][qsizetype(k)]) << onde << " row " << i;
                else
                    EXPECT_NEAR(vb::CSng(v), vb::CSng(e[i][qsizetype(k)]), 1e-4) << onde << " row " << i;
            }
    };
    for (size_t s = 0; s < std::size(esperadas); ++s) {
        const auto& e = esperadas[s];
        const SecaoDiferencas& obtida = t.secoes[s];
        EXPECT_EQ(obtida.estimulo, QString::fromUtf8(e.estimulo));
        const std::string onde = e.estimulo;
        confere(obtida.esquerda, e.esquerda, {0, 1, 6}, onde + " left");
        confere(obtida.direita, e.direita, {0, 1, 6}, onde + " right");
        confere(obtida.diferencas, e.diferencas, {0, 9}, onde + " differences");
    }

    // The stimulus of a trace: its kind and tone frequency, and its name.
    typ__ondas o;
    o.Str_Tipo_Estimulo = QStringLiteral("Tom");
    o.Str_Tom_Frequencia = QStringLiteral("500");
    EXPECT_EQ(nome_estimulo(estimulo_do_tracado(o)), QStringLiteral("Tom 500 Hz"));
    EXPECT_LT(estimulo_do_tracado(o), estimulo_do_tracado(m.ondas(1, 7)));
    o.Str_Tipo_Estimulo = QStringLiteral("Click");
    EXPECT_EQ(estimulo_do_tracado(o), estimulo_do_tracado(m.ondas(1, 1))) << "a click's tone text plays no part";
}

TEST(DiferencasTabela, BoneAndAirTracesOfOneStimulusAreKeptApart)
{
    // A conductive-loss work-up: air clicks on both ears (TDH-39 and the
    // insert earphone on the right, both air), a bone click on the right at
    // the same dial level, and a 4000 Hz tone burst by air and by bone.
    auto via = [](Tracado t, const char* fone, const char* hz = nullptr) {
        t.fone = QString::fromLatin1(fone);
        if (hz) {
            t.tipo_estimulo = QStringLiteral("Tom");
            t.tom = QString::fromLatin1(hz);
        }
        return t;
    };
    const std::vector<Tracado> tracados = {
        via({1, "Direito", "50", 1.5f, 3.7f, 6.70f}, "B-71"),
        via({2, "Direito", "50", 1.6f, 3.9f, 6.96f}, "TDH-39"),
        via({3, "Esquerdo", "50", 1.7f, 4.0f, 7.24f}, "TDH-39"),
        via({4, "Direito", "50", 1.6f, 3.9f, 7.00f}, "E-A-RTONE 3A"),
        via({5, "Esquerdo", "60", 2.2f, 4.4f, 7.50f}, "B-71", "4000"),
        via({6, "Direito", "60", 2.0f, 4.2f, 7.10f}, "B-71", "4000"),
        via({7, "Esquerdo", "60", 2.1f, 4.3f, 7.30f}, "TDH-39", "4000"),
    };
    Montagem m = monta(tracados);
    const TabelasDiferencas t = fun__carrega_resultados_analise(m.lista, 0, 1, m.ondas);
    const struct {
        const char* estimulo;
        std::vector<QStringList> esquerda, direita;  // cells 0, 1, 6 (label, intensity, V)
        std::vector<QStringList> diferencas;         // cells 0, 9 (intensity, V)
    } esperadas[] = {
        // The right air mean is of the two earphones only (6,98), and the
        // interaural V is the air traces' own: 6,98 - 7,24.
        {"Click", {{"E03", "50", "7,24"}}, {{"D©", "50", "6,98"}}, {{"50", "-0,26"}}},
        {"Click B-71", {}, {{"D01", "50", "6,7"}}, {}},
        {"Tom 4000 Hz", {{"E07", "60", "7,3"}}, {}, {}},
        {"Tom 4000 Hz B-71", {{"E05", "60", "7,5"}}, {{"D06", "60", "7,1"}}, {{"60", "-0,4"}}},
    };
    ASSERT_EQ(t.secoes.size(), std::size(esperadas));
    // The first `textos` cells compare as text, the others as numbers.
    auto confere = [](const std::vector<LinhaResultados>& obtidas, const std::vector<QStringList>& e,
                      std::vector<int> celulas, size_t textos, const std::string& onde) {
        ASSERT_EQ(obtidas.size(), e.size()) << onde;
        for (size_t i = 0; i < e.size(); ++i)
            for (size_t k = 0; k < celulas.size(); ++k) {
                const QString v = obtidas[i][size_t(celulas[k])];
                if (k < textos)
                    EXPECT_EQ(v, e[i][qsizetype(k)]) << onde << " row " << i;
                else
                    EXPECT_NEAR(vb::CSng(v), vb::CSng(e[i][qsizetype(k)]), 1e-4) << onde << " row " << i;
            }
    };
    for (size_t s = 0; s < std::size(esperadas); ++s) {
        const auto& e = esperadas[s];
        const SecaoDiferencas& obtida = t.secoes[s];
        EXPECT_EQ(obtida.estimulo, QString::fromUtf8(e.estimulo));
        const std::string onde = e.estimulo;
        confere(obtida.esquerda, e.esquerda, {0, 1, 6}, 2, onde + " left");
        confere(obtida.direita, e.direita, {0, 1, 6}, 2, onde + " right");
        confere(obtida.diferencas, e.diferencas, {0, 9}, 1, onde + " differences");
    }

    // The route of a transducer: only the bone vibrator is bone; both
    // earphones are one air stimulus.
    EXPECT_TRUE(fone_via_ossea(QStringLiteral("B-71")));
    EXPECT_FALSE(fone_via_ossea(QStringLiteral("TDH-39")));
    EXPECT_FALSE(fone_via_ossea(QStringLiteral("E-A-RTONE 3A")));
    EXPECT_EQ(estimulo_do_tracado(m.ondas(1, 2)), estimulo_do_tracado(m.ondas(1, 4)));
    EXPECT_FALSE(estimulo_do_tracado(m.ondas(1, 1)) == estimulo_do_tracado(m.ondas(1, 2)));
}
