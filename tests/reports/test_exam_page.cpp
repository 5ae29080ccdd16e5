// The exam page: stimulus and result rows, the selection limits and their
// messages, and what the picture's journal holds.
#include "reports/exam_page.h"

#include "exam_page_traces.h"

#include "analysis/amplitude_scale.h"
#include "analysis/interlatencies.h"
#include "platform/vb_numbers.h"
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <gtest/gtest.h>

using namespace pagina_exame;

namespace {

class ExamPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::load_factory(QStringLiteral("TDH-39"), dir_.path());
        g_ini = g_ini_fabrica;
        g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
        g_ondas.redimensionar(1, 9, 1, 99);
    }
    void TearDown() override
    {
        g_ondas.apagar();
        testdb::clear_factory();
    }

    // A trace with a flat signal of 500 samples shown on `ouvido`.
    typ__ondas& tracado(uint8_t tipo, uint8_t codigo, const QString& ouvido = QStringLiteral("Esquerdo"))
    {
        typ__ondas& t = g_ondas(tipo, codigo);
        preenche_tracado_click(t, codigo, ouvido, QStringLiteral("80"));
        for (int k = 1; k <= 500; ++k)
            for (int c = 1; c <= 6; ++c)
                t.sng_sinal(c, k) = t.sng_sinal_filtrado(c, k) = 2047 + float((k % 40) - 20);
        return t;
    }

    vista_aquisicao vista(uint8_t tipo, std::initializer_list<std::pair<int, bool>> itens, int selecionado)
    {
        vista_aquisicao v;
        v.g_tipo_exame = tipo;
        v.g_nome_tipo_exame = tipo == 1 ? QStringLiteral("BERA") : QStringLiteral("EEG");
        for (auto [codigo, marcado] : itens)
            v.lsv__exames.push_back({uint8_t(codigo), marcado});
        v.cbo__tracados = QString::number(selecionado);
        v.cbo__tracados_itens = int(v.lsv__exames.size());
        v.cbo__janela_temporal = QStringLiteral("10ms");
        return v;
    }

    testsupport::TempDir dir_;
};

const platform::picture_op* texto(const platform::PictureBox& pic, const QString& inicio)
{
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str.startsWith(inicio))
            return &op;
    return nullptr;
}

} // namespace

TEST_F(ExamPage, StimulusRowOfTheWorkedExample)
{
    const typ__ondas& t = tracado(1, 1);
    EXPECT_EQ(linha_estimulo(t, 1, 1, QStringLiteral("SPL"), 0),
              QStringLiteral("01 17,10 est/S    2210   9,50%  ---     Click Alternada") + QString(15, QLatin1Char(' ')));
}

TEST_F(ExamPage, StimulusRowCases)
{
    typ__ondas& t = tracado(1, 1);
    t.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("0");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("SPL"), 0).contains(QStringLiteral("  1,00%")));
    // Counts above the 16-bit range print.
    t.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("40000");
    t.Str_Promediacoes = QStringLiteral("30000");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("SPL"), 0).contains(QStringLiteral(" 40000  25,00%")));
    t.Str_Mascaramento = QStringLiteral("85");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("NHL"), 30).contains(QStringLiteral("   55dB   Click")));
    t.Str_Tipo_Estimulo = QStringLiteral("Tom");
    t.Str_Click_Polaridade = QStringLiteral("---");
    t.Str_Tom_Envoltoria = QStringLiteral("Blackman");
    t.Str_Tom_Frequencia = QStringLiteral("4000");
    t.Str_Tom_Polaridade = QStringLiteral("Alternada");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("SPL"), 0).endsWith(QStringLiteral("Tom Blackman 4000Hz Alter.    ")));
    EXPECT_TRUE(linha_estimulo(t, 1, 2, QStringLiteral("SPL"), 0).contains(QStringLiteral("Tom Blackman Alternada")));
}

TEST_F(ExamPage, ResultRowOfTheWorkedExampleHas155Characters)
{
    typ__ondas& t = tracado(1, 1);
    auto& r = t.resultados_analise;
    r.Latencia(1, 1) = 1.52f; r.Analise(1, 1) = 1;
    r.Latencia(1, 3) = 3.61f; r.Analise(1, 3) = 3;
    r.Latencia(1, 5) = 5.58f; r.Analise(1, 5) = 4;
    r.Latencia(1, 8) = 2.09f; r.Latencia(1, 9) = 4.06f; r.Latencia(1, 10) = 1.97f;
    r.Amplitude_resultante(1, 11) = 0.12f; r.Amplitude_resultante(1, 12) = 0.05f; r.Amplitude_resultante(1, 14) = 1.5f;
    const QStringList linhas = linhas_resultado(t, 1, 1, canais_resultado(1, QStringLiteral("1")),
                                                gfun__nomes_picos_exame(1), QStringLiteral("SPL"), 0);
    ASSERT_EQ(linhas.size(), 1);
    const QString esperado = QStringLiteral("01  80dB Esq") + QStringLiteral("    1,52N") + QString(9, QLatin1Char(' '))
                             + QStringLiteral("    3,61N") + QString(9, QLatin1Char(' ')) + QStringLiteral("    5,58A")
                             + QString(18, QLatin1Char(' ')) + QStringLiteral("    2,09     4,06     1,97 ")
                             + QStringLiteral("   0,12uV   0,05uV    ---     1,50uV    ---  ") + QStringLiteral("  TDH-39");
    EXPECT_EQ(linhas[0], esperado);
    EXPECT_EQ(linhas[0].size(), 155);
}

TEST_F(ExamPage, ResultRowsFollowTheEars)
{
    typ__ondas& t = tracado(1, 1, QStringLiteral("Ambos"));
    const auto nomes = gfun__nomes_picos_exame(1);
    QStringList l = linhas_resultado(t, 1, 1, {}, nomes, QStringLiteral("SPL"), 0);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("01  80dB Esq")));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("01  80dB Dir")));
    t.Str_Ouvido = QStringLiteral("Direito");
    t.Str_Ouvido_visualizado = QStringLiteral("Nenhum");
    EXPECT_TRUE(linhas_resultado(t, 1, 1, {}, nomes, QStringLiteral("SPL"), 0).isEmpty());
    // P300 rare trace: channels 5 and 6 under its own title.
    const par_canais raro = canais_resultado(4, QStringLiteral("2"));
    EXPECT_EQ(raro.esquerdo, 5);
    EXPECT_EQ(raro.direito, 6);
    EXPECT_EQ(raro.titulo, QStringLiteral("   LATÊNCIAS TRAÇADO RARO   "));
    EXPECT_TRUE(canais_resultado(4, QStringLiteral("9")).titulo.isEmpty());
}

TEST_F(ExamPage, ColumnHeadingsByExamType)
{
    EXPECT_EQ(*colunas_resultado(4, gfun__nomes_picos_exame(4)),
              QStringLiteral("EX Estim Ouv P300      N1        P2        N2        N1-P2     P2-N2     N2-P300   Fone     "));
    EXPECT_TRUE(colunas_resultado(1, gfun__nomes_picos_exame(1))->startsWith(QStringLiteral("EX Estim Ouv  I        II")));
    EXPECT_FALSE(colunas_resultado(6, gfun__nomes_picos_exame(6)).has_value());
    EXPECT_FALSE(colunas_resultado(9, gfun__nomes_picos_exame(9)).has_value());
}

TEST_F(ExamPage, SelectionTicksTheTraceOnScreenAndCountsSignals)
{
    tracado(1, 1);
    tracado(1, 2, QStringLiteral("Ambos"));
    tracado(1, 3);
    vista_aquisicao v = vista(1, {{3, false}, {1, true}, {2, false}}, 2);
    const selecao s = selecao_tracados(v);
    EXPECT_EQ(s.tracados, 2);
    EXPECT_EQ(s.sinais, 3);
    EXPECT_TRUE(v.lsv__exames[2].checked);
    EXPECT_FALSE(v.lsv__exames[0].checked);
}

TEST_F(ExamPage, LimitsAndMessages)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    // No trace on screen and none ticked.
    vista_aquisicao vazia = vista(1, {{1, false}}, 0);
    tracado(1, 1);
    EXPECT_EQ(desenha_pagina_exame(pic, vazia, {}), resultado::sem_tracado);
    // Twelve traces.
    vista_aquisicao doze;
    doze.g_tipo_exame = 1;
    for (int i = 1; i <= 12; ++i) {
        tracado(1, uint8_t(i));
        doze.lsv__exames.push_back({uint8_t(i), true});
    }
    EXPECT_EQ(desenha_pagina_exame(pic, doze, {}), resultado::tracados_demais);
    // Ten traces on both ears: 20 signals.
    vista_aquisicao vinte;
    vinte.g_tipo_exame = 1;
    for (int i = 1; i <= 10; ++i) {
        tracado(1, uint8_t(i), QStringLiteral("Ambos"));
        vinte.lsv__exames.push_back({uint8_t(i), true});
    }
    EXPECT_EQ(desenha_pagina_exame(pic, vinte, {}), resultado::sinais_demais);
    // Nine on both ears and one single: 19, built.
    tracado(1, 10);
    EXPECT_EQ(desenha_pagina_exame(pic, vinte, {}), resultado::construida);
    const QStringList m = script.message_texts();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0], QStringLiteral("Selecione pelo menos um traçado da lista de traçados com sinais aquisitados para que "
                                   "seja possível gerar o laudo do paciente."));
    EXPECT_EQ(m[1], platform::LoadResString(5530));
    EXPECT_EQ(m[2], platform::LoadResString(5860));
    EXPECT_TRUE(m[2].contains(QStringLiteral("19.  Não será")));
}

TEST_F(ExamPage, EegEndsWithTheMessageAndNoTable)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    tracado(9, 1);
    vista_aquisicao v = vista(9, {{1, true}}, 1);
    EXPECT_EQ(desenha_pagina_exame(pic, v, {}), resultado::sem_tabela);
    EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Rotina em desenvolvimento em [cmd__ok_click] do [frm__22_imprimir]")});
    EXPECT_EQ(texto(pic, QStringLiteral("EX Estim Ouv")), nullptr);
}

TEST_F(ExamPage, JournalHoldsTheScaleHeadingAndRows)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    tracado(1, 1);
    tracado(1, 2, QStringLiteral("Direito"));
    g_ondas(1, 2).Str_Estimulo = QStringLiteral("60");
    vista_aquisicao v = vista(1, {{1, true}, {2, true}}, 1);
    ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
    const auto* escala = texto(pic, QStringLiteral("Escala: dB SPL/NPS"));
    ASSERT_NE(escala, nullptr);
    bool no_painel = false;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str == QStringLiteral("Escala: dB SPL/NPS") && op.x1 == 110
            && op.y1 == 4446)
            no_painel = true;
    EXPECT_TRUE(no_painel);
    const auto* titulo = texto(pic, QStringLiteral("Exame realizado BERA"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->x1, 650);
    EXPECT_NE(texto(pic, QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA")), nullptr);
    const auto* linha1 = texto(pic, QStringLiteral("01 17,10"));
    const auto* linha2 = texto(pic, QStringLiteral("02 17,10"));
    ASSERT_NE(linha1, nullptr);
    ASSERT_NE(linha2, nullptr);
    EXPECT_EQ(linha1->y1, 5370);
    EXPECT_EQ(linha2->y1, 5515);
    const auto* r2 = texto(pic, QStringLiteral("02  60dB Dir"));
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->y1, 7480 + 135);
    EXPECT_EQ(r2->font_name, QStringLiteral("Courier New"));
    // The labels of both traces are drawn, in the ear colours.
    const auto* rotulo = texto(pic, QStringLiteral("02-080E"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->color, 0x0000FF);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ExamPage, RowsBeyondTheTwentiethAreKept)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    vista_aquisicao v;
    v.g_tipo_exame = 1;
    v.g_nome_tipo_exame = QStringLiteral("BERA");
    // Eleven traces stimulated on both ears but shown on one: 11 signals, 22 rows.
    for (int i = 1; i <= 11; ++i) {
        typ__ondas& t = tracado(1, uint8_t(i));
        t.Str_Ouvido = QStringLiteral("Ambos");
        v.lsv__exames.push_back({uint8_t(i), true});
    }
    v.cbo__tracados = QStringLiteral("1");
    v.cbo__tracados_itens = 11;
    ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
    const auto* ultima = texto(pic, QStringLiteral("11  80dB Dir"));
    ASSERT_NE(ultima, nullptr);
    EXPECT_EQ(ultima->y1, 7480 + 21 * 135);
    // The row lies inside the picture, which grew to hold it.
    EXPECT_GT(pic.ScaleHeight(), ultima->y1 + 100);
    EXPECT_LT(pic.to_px_y(ultima->y1), pic.height_px());
    EXPECT_GT(pic.height_px(), ALTURA_PIXELS);
}

TEST_F(ExamPage, BlackAndWhiteUsesGreyFrames)
{
    const cores_pagina c = cores_da_pagina(false);
    EXPECT_EQ(c.moldura, 0x80000011);
    EXPECT_EQ(c.esquerda, 0);
    EXPECT_EQ(c.direita, 0x80000011);
    const cores_pagina k = cores_da_pagina(true);
    EXPECT_EQ(k.moldura, 0x800000);
    EXPECT_EQ(k.esquerda, 0xFF0000);
    EXPECT_EQ(k.direita, 0x0000FF);
}

TEST_F(ExamPage, DifferencesRowPrintsTheAnalysisInteramplitudes)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    typ__ondas& t = tracado(1, 1, QStringLiteral("Ambos"));
    // Peaks I, III and V marked on both ears; the analysis computes the
    // intervals from them as it does after a marking.
    const float latencias[2][3] = {{1.52f, 3.61f, 5.58f}, {1.60f, 3.70f, 5.70f}};
    const float amplitudes[2][3] = {{0.20f, 0.35f, 0.60f}, {0.22f, 0.31f, 0.54f}};
    for (uint8_t canal = 1; canal <= 2; ++canal) {
        for (int k = 0; k < 3; ++k) {
            const int pico = 1 + 2 * k;
            t.resultados_analise.Latencia(canal, pico) = latencias[canal - 1][k];
            t.resultados_analise.Amplitude_resultante(canal, pico) = amplitudes[canal - 1][k];
            t.resultados_analise.Analise(canal, pico) = 1;
        }
        sub__analise_calcular_interlatenciask(1, 1, canal, 5, g_ondas);
    }
    const auto& r = t.resultados_analise;
    ASSERT_NE(r.Amplitude_resultante(1, 11), 0.0f);
    vista_aquisicao v = vista(1, {{1, true}}, 1);
    ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
    const platform::picture_op* linha = nullptr;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str.simplified().startsWith(QStringLiteral("80 dB ")))
            linha = &op;
    ASSERT_NE(linha, nullptr);
    const QStringList celulas = linha->str.simplified().split(QLatin1Char(' '));
    ASSERT_EQ(celulas.size(), 11) << linha->str.toStdString();
    for (int k = 0; k < 3; ++k) {
        const float esperado = r.Amplitude_resultante(2, 11 + k) - r.Amplitude_resultante(1, 11 + k);
        EXPECT_EQ(celulas[5 + k], vb::Format(esperado, QStringLiteral("0.00"))) << "interamplitude " << k;
        EXPECT_NE(esperado, 0.0f);
    }
    EXPECT_EQ(celulas[2], vb::Format(r.Latencia(2, 8) - r.Latencia(1, 8), QStringLiteral("0.00")));
}
