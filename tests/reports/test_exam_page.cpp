// The exam page: stimulus and result rows, the selection limits and their
// messages, and what the picture's journal holds.
#include "reports/exam_page.h"

#include "exam_page_traces.h"

#include "common/celulas_tabela.h"
#include "common/marcas_diferencas.h"

#include "analysis/amplitude_scale.h"
#include "analysis/interlatencies.h"
#include "platform/vb_numbers.h"
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "device/intensity.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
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
    EXPECT_EQ(linha_estimulo(t, 1, 1, QStringLiteral("SPL")),
              QStringLiteral("01 17,10 est/S    2210   9,50%  ---     Click Alternada") + QString(15, QLatin1Char(' ')));
}

TEST_F(ExamPage, StimulusRowCases)
{
    typ__ondas& t = tracado(1, 1);
    t.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("0");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("SPL")).contains(QStringLiteral("  1,00%")));
    // Counts above the 16-bit range print.
    t.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("40000");
    t.Str_Promediacoes = QStringLiteral("30000");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("SPL")).contains(QStringLiteral(" 40000  25,00%")));
    t.Str_Mascaramento = QStringLiteral("85");
    // On nHL the masking loses the noise's own correction (here 30), not
    // the stimulus's (7) nor whatever the panel holds (the settings' 12).
    device::set_fonte_relacao_db([] {
        return std::vector<device::LinhaRelacaoDb>{{"TDH-39", "click", "7"}, {"TDH-39", "ruido_branco", "30"}};
    });
    g_ini.sng_gerais_relacao_db_NHL = 12;
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("NHL")).contains(QStringLiteral("   55dB   Click")));
    device::set_fonte_relacao_db(nullptr);
    t.Str_Tipo_Estimulo = QStringLiteral("Tom");
    t.Str_Click_Polaridade = QStringLiteral("---");
    t.Str_Tom_Envoltoria = QStringLiteral("Blackman");
    t.Str_Tom_Frequencia = QStringLiteral("4000");
    t.Str_Tom_Polaridade = QStringLiteral("Alternada");
    EXPECT_TRUE(linha_estimulo(t, 1, 1, QStringLiteral("SPL")).endsWith(QStringLiteral("Tom Blackman 4000Hz Alter.    ")));
    EXPECT_TRUE(linha_estimulo(t, 1, 2, QStringLiteral("SPL")).contains(QStringLiteral("Tom Blackman Alternada")));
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
    // The waves' own amplitudes, which the relations are made of.
    r.Amplitude_resultante(1, 1) = 0.1f; r.Amplitude_resultante(1, 3) = 0.22f; r.Amplitude_resultante(1, 5) = 0.15f;
    const QStringList linhas = linhas_resultado(t, 1, 1, canais_resultado(1, QStringLiteral("1")),
                                                gfun__nomes_picos_exame(1), QStringLiteral("SPL"));
    ASSERT_EQ(linhas.size(), 1);
    const QString esperado = QStringLiteral("01  80dB Esq") + QStringLiteral("    1,52N") + QString(9, QLatin1Char(' '))
                             + QStringLiteral("    3,61N") + QString(9, QLatin1Char(' ')) + QStringLiteral("    5,58A")
                             + QString(18, QLatin1Char(' ')) + QStringLiteral("    2,09     4,06     1,97 ")
                             + QStringLiteral("   0,12uV   0,05uV    ---     1,50uV    ---  ") + QStringLiteral("  TDH-39");
    EXPECT_EQ(linhas[0], esperado);
    EXPECT_EQ(linhas[0].size(), 155);
}

// A wave marked without its amplitude: the printed relations made of it
// read "---", whatever the record holds for them.
TEST_F(ExamPage, ResultRowPrintsNoRelationOnAnUnmeasuredWave)
{
    typ__ondas& t = tracado(1, 1);
    auto& r = t.resultados_analise;
    r.Latencia(1, 1) = 1.52f; r.Analise(1, 1) = 3;
    r.Latencia(1, 3) = 3.61f; r.Analise(1, 3) = 1; r.Amplitude_resultante(1, 3) = 0.44f;
    r.Latencia(1, 5) = 5.58f; r.Analise(1, 5) = 1; r.Amplitude_resultante(1, 5) = 0.86f;
    r.Latencia(1, 8) = 2.09f; r.Latencia(1, 9) = 4.06f; r.Latencia(1, 10) = 1.97f;
    r.Amplitude_resultante(1, 11) = 0.44f; r.Amplitude_resultante(1, 12) = 0.86f;
    r.Amplitude_resultante(1, 13) = 0.42f;
    const QStringList linhas = linhas_resultado(t, 1, 1, canais_resultado(1, QStringLiteral("1")),
                                                gfun__nomes_picos_exame(1), QStringLiteral("SPL"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("    ---      ---     0,42uV    ---      ---  "))) << linhas[0].toStdString();
    EXPECT_FALSE(linhas[0].contains(QStringLiteral("0,44uV")));
    EXPECT_FALSE(linhas[0].contains(QStringLiteral("0,86uV")));
    EXPECT_EQ(linhas[0].size(), 155);
}

TEST_F(ExamPage, ResultRowsFollowTheEars)
{
    typ__ondas& t = tracado(1, 1, QStringLiteral("Ambos"));
    const auto nomes = gfun__nomes_picos_exame(1);
    QStringList l = linhas_resultado(t, 1, 1, {}, nomes, QStringLiteral("SPL"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("01  80dB Esq")));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("01  80dB Dir")));
    t.Str_Ouvido = QStringLiteral("Direito");
    t.Str_Ouvido_visualizado = QStringLiteral("Nenhum");
    EXPECT_TRUE(linhas_resultado(t, 1, 1, {}, nomes, QStringLiteral("SPL")).isEmpty());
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

namespace {

// Four BERA traces ticked together, two per ear, each ear's curves starting
// where the acquisition puts that ear (so both of an ear at one height),
// with a deep trough; waves I, III and V on the left, no wave I on the
// right.
void quatro_tracados_bilaterais(typ__ondas_matriz& ondas)
{
    const struct {
        int codigo;
        const char* ouvido;
        const char* estimulo;
        const char* rotulo;
    } tracados[] = {{1, "Esquerdo", "80", "01-080E"}, {2, "Esquerdo", "60", "02-060E"},
                    {3, "Direito", "80", "03-080D"}, {4, "Direito", "60", "04-060D"}};
    // Where the acquisition starts the left and the right curves.
    const float inicio[3] = {0, 1638.4f, 3280.0f};
    for (const auto& d : tracados) {
        typ__ondas& t = ondas(1, d.codigo);
        preenche_tracado_click(t, d.codigo, QString::fromLatin1(d.ouvido), QString::fromLatin1(d.estimulo));
        t.str_rotulo_tracado = QString::fromLatin1(d.rotulo);
        const uint8_t canal = d.ouvido[0] == 'E' ? 1 : 2;
        for (int k = 1; k <= 500; ++k) {
            const float trough = (k > 250 && k < 290) ? 600.0f * float(std::sin((k - 250) * M_PI / 40)) : 0.0f;
            for (int c = 1; c <= 6; ++c)
                t.sng_sinal(c, k) = t.sng_sinal_filtrado(c, k) = 2047 + float((k % 40) - 20) + trough;
        }
        for (int c = 1; c <= 2; ++c) {
            t.Sng_Offset_Sinal[c] = inicio[c] - t.sng_sinal(c, 1);
            t.sng_posicao_inicio_sinal[c] = inicio[c];
        }
        auto& r = t.resultados_analise;
        const float desvio = d.codigo % 2 == 0 ? 0.3f : 0.0f;
        const float latencias[3] = {1.52f + desvio, 3.61f + desvio, 5.58f + desvio};
        const float amplitudes[3] = {0.20f, 0.35f, 0.60f};
        for (int k = 0; k < 3; ++k) {
            const int pico = 1 + 2 * k;
            if (canal == 2 && pico == 1)
                continue;  // no wave I on the right
            r.Latencia(canal, pico) = latencias[k] + (canal == 2 ? 0.1f : 0.0f);
            r.Amplitude_resultante(canal, pico) = amplitudes[k];
            r.Analise(canal, pico) = 1;
        }
        sub__analise_calcular_interlatenciask(1, uint8_t(d.codigo), canal, 5, ondas);
    }
}

// A picture of the page's size in a given scale and font, to measure text
// as the page's picture measures it.
platform::PictureBox regua(double largura, double altura, double tamanho, bool negrito = false)
{
    platform::PictureBox r(LARGURA_PIXELS, ALTURA_PIXELS);
    r.setScaleMode(platform::vbUser);
    r.setScaleWidth(largura);
    r.setScaleHeight(altura);
    r.setFontName(QStringLiteral("Courier New"));
    r.setFontSize(tamanho);
    r.setFontBold(negrito);
    return r;
}

} // namespace

TEST_F(ExamPage, TheLeftRightChartReadsAtAGlance)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    quatro_tracados_bilaterais(g_ondas);
    vista_aquisicao v = vista(1, {{1, true}, {2, true}, {3, true}, {4, true}}, 1);
    ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
    // The chart of the page: x0 715, y0 1150, in a scale 1510 wide and
    // 11100 high, labels in 12 points.
    const double x0 = 715 + 45, base = 1150 + 3700;
    platform::PictureBox rotulos = regua(1510, 11100, 12);
    int intensidades = 0, latencias = 0;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::text || op.font_size != 12 || op.font_bold)
            continue;
        bool numero = false;
        const int valor = op.str.trimmed().toInt(&numero);
        if (!numero)
            continue;
        const double w = rotulos.TextWidth(op.str), h = rotulos.TextHeight(op.str);
        if (op.y1 > base) {
            // Under its tick, centred.
            ++intensidades;
            EXPECT_NEAR(op.x1 + w / 2, x0 + 5.6 * valor, 1.0) << op.str.toStdString();
            EXPECT_GE(op.y1, base);
        } else if (op.x1 < x0) {
            // Left of its tick (x0 - 5 to x0 + 2), at its height.
            ++latencias;
            const double tick = base - 370.0 * valor;
            EXPECT_LE(op.x1 + w, x0 - 5) << op.str.toStdString();
            EXPECT_GE(op.x1 + w, x0 - 5 - 15) << op.str.toStdString();
            EXPECT_NEAR(op.y1 + h / 2, tick, 5.0) << op.str.toStdString();
        }
    }
    EXPECT_EQ(intensidades, 13);
    EXPECT_EQ(latencias, 10);

    // The legend: each symbol just before its word, covering none.
    platform::PictureBox legenda = regua(1830, 10100, 16);
    std::vector<const platform::picture_op*> palavras, simbolos;
    for (const auto& op : pic.journal()) {
        if (op.kind == platform::picture_op::text && op.font_size == 16
            && (op.str == QStringLiteral("Esq") || op.str == QStringLiteral("Dir") || op.str == QStringLiteral("Pico Médio")))
            palavras.push_back(&op);
        if (op.kind == platform::picture_op::circle && op.x2 == 10 && std::fabs(op.y1 - 790) < 1 && op.x1 > 900)
            simbolos.push_back(&op);
    }
    ASSERT_EQ(palavras.size(), 4u);
    ASSERT_EQ(simbolos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const double inicio = palavras[i]->x1, fim = inicio + legenda.TextWidth(palavras[i]->str);
        const double direita_simbolo = simbolos[i]->x1 + 10;
        EXPECT_LE(direita_simbolo, inicio) << palavras[i]->str.toStdString();
        EXPECT_LT(inicio - direita_simbolo, legenda.TextWidth(QStringLiteral("  "))) << palavras[i]->str.toStdString();
        for (const auto* s : simbolos)
            EXPECT_TRUE(s->x1 + 10 <= inicio || s->x1 - 10 >= fim) << palavras[i]->str.toStdString();
        // The word's middle at the symbol's height.
        EXPECT_NEAR(palavras[i]->y1 + legenda.TextHeight(palavras[i]->str) / 2, 790, 5);
    }

    // The differences: no wave I on the right, so no I, I-III, I-V
    // interlatency or interamplitude difference at either intensity.
    int linhas = 0;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::text)
            continue;
        const QStringList celulas = op.str.simplified().split(QLatin1Char(' '));
        if (celulas.size() != 11 || celulas[1] != QStringLiteral("dB"))
            continue;
        ++linhas;
        const QString forma = QStringLiteral("--n--n-nn");
        for (int k = 0; k < 9; ++k) {
            if (forma[k] == u'-') {
                EXPECT_EQ(celulas[2 + k], QStringLiteral("---")) << k << " " << op.str.toStdString();
            } else {
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+,\\d\\d$")).match(celulas[2 + k]).hasMatch())
                    << k << " " << op.str.toStdString();
            }
        }
    }
    EXPECT_EQ(linhas, 2);
}

// A click series beside one 500 Hz and one 4000 Hz tone burst on both ears
// (one point per ear each, no line): on the printed chart every point is
// told by its mark in the key, and the bone-conduction click is a stimulus
// of its own.
TEST_F(ExamPage, EveryPointOfThePrintedChartIsToldByItsMarkInTheKey)
{
    struct Tracado {
        int codigo;
        const char* estimulo;
        const char* tipo;
        const char* tom;
        const char* fone;
        float v;  // wave V of the left ear; the right's 0,2 later
        const char* nome;  // its stimulus in the key
    } tracados[] = {
        {1, "50", "Click", "---", "TDH-39", 7.6f, "Click"},
        {2, "70", "Click", "---", "E-A-RTONE 3A", 6.6f, "Click"},
        {3, "90", "Click", "---", "TDH-39", 5.6f, "Click"},
        {4, "60", "Tom", "500", "TDH-39", 8.4f, "Tom 500 Hz"},
        {5, "60", "Tom", "4000", "TDH-39", 7.0f, "Tom 4000 Hz"},
        {6, "70", "Click", "---", "B-71", 6.9f, "Click B-71"},
    };
    for (const Tracado& t : tracados) {
        typ__ondas& o = tracado(1, uint8_t(t.codigo), QStringLiteral("Ambos"));
        o.Str_Estimulo = QString::fromLatin1(t.estimulo);
        o.Str_Tipo_Estimulo = QString::fromLatin1(t.tipo);
        o.Str_Tom_Frequencia = QString::fromLatin1(t.tom);
        o.str_tipo_de_fone = QString::fromLatin1(t.fone);
        for (uint8_t c = 1; c <= 2; ++c) {
            o.resultados_analise.Latencia(c, 5) = t.v + (c == 2 ? 0.2f : 0.0f);
            o.resultados_analise.Analise(c, 5) = 1;
        }
    }
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    vista_aquisicao v = vista(1, {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}}, 1);
    ASSERT_EQ(desenha_pagina_exame(pic, v, {true, true, true}), resultado::construida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
    if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
        pic.save_png(qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/marcas_pagina.png"));
    // The chart of the page: x0 715, y0 1150, in a scale 1510 wide.
    const double x0 = 715 + 45, base = 1150 + 3700, escala = 1510;
    const auto chave = testsupport::chave_estimulos(pic.journal(), escala);
    QStringList nomes;
    for (const auto& e : chave) {
        nomes << e.nome;
        EXPECT_TRUE(e.forma.has_value()) << e.nome.toStdString() << ": no mark in the key";
    }
    EXPECT_EQ(nomes.join(u'|').toStdString(), "Click|Click B-71|Tom 500 Hz|Tom 4000 Hz");
    size_t lidos = 0;
    for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)})  // the page's colours: left blue, right red
        for (const auto& p : testsupport::pontos_pela_chave(pic.journal(), escala, cor)) {
            const double db = (p.marca.x - x0) / 5.6, ms = (base - p.marca.y) / 370.0;
            const double d = cor == 0x0000FF ? 0.2 : 0;
            const Tracado* de = nullptr;
            for (const Tracado& t : tracados)
                if (std::abs(QString::fromLatin1(t.estimulo).toDouble() - db) < 1e-6 && std::abs(t.v + d - ms) < 1e-3)
                    de = &t;
            ASSERT_NE(de, nullptr) << "a mark at " << db << " dB, " << ms << " ms is no trace's wave";
            ++lidos;
            EXPECT_EQ(p.estimulo.toStdString(), de->nome)
                << "the " << testsupport::nome_forma(p.marca.forma) << " at " << db << " dB, " << ms << " ms";
        }
    EXPECT_EQ(lidos, 2 * std::size(tracados));
}

TEST_F(ExamPage, EveryDifferencesLineOfElevenTracesIsPrintedInsideItsTable)
{
    // Eleven traces on both ears, nine stimuli between them: 23 lines under
    // the chart (the bone tone bursts' names take two each), where the
    // table has room for 12. The table grows down over every line, the
    // stimulus properties beside it, and the result table moves down
    // under it with all its rows.
    const struct {
        const char* nivel;
        const char* tipo;
        const char* tom;
        const char* fone;
    } tracados[] = {{"80", "Click", "---", "TDH-39"}, {"60", "Click", "---", "TDH-39"}, {"60", "Click", "---", "B-71"},
                    {"80", "Tom", "500", "TDH-39"},   {"60", "Tom", "500", "B-71"},     {"80", "Tom", "1000", "TDH-39"},
                    {"60", "Tom", "1000", "B-71"},    {"80", "Tom", "2000", "TDH-39"},  {"60", "Tom", "2000", "B-71"},
                    {"80", "Tom", "4000", "TDH-39"},  {"60", "Tom", "4000", "TDH-39"}};
    vista_aquisicao v = vista(1, {}, 1);
    uint8_t codigo = 0;
    for (const auto& t : tracados) {
        // Stimulated on both ears, shown on one: 11 signals, 22 result rows.
        typ__ondas& o = tracado(1, ++codigo, QStringLiteral("Ambos"));
        o.Str_Ouvido_visualizado = QStringLiteral("Esquerdo");
        o.Str_Estimulo = QString::fromLatin1(t.nivel);
        o.Str_Tipo_Estimulo = QString::fromLatin1(t.tipo);
        o.Str_Tom_Frequencia = QString::fromLatin1(t.tom);
        o.str_tipo_de_fone = QString::fromLatin1(t.fone);
        for (uint8_t c = 1; c <= 2; ++c)
            o.resultados_analise.Latencia(c, 5) = 6.0f + 0.1f * float(codigo) + (c == 2 ? 0.2f : 0.0f);
        v.lsv__exames.push_back({codigo, true});
    }
    v.cbo__tracados_itens = int(v.lsv__exames.size());
    const QStringList esperadas = {
        QStringLiteral("Click"),       QStringLiteral("60 dB"),       QStringLiteral("80 dB"), QStringLiteral("Click B-71"),
        QStringLiteral("60 dB"),       QStringLiteral("Tom 500 Hz"),  QStringLiteral("80 dB"), QStringLiteral("Tom 500 Hz"),
        QStringLiteral("B-71"),        QStringLiteral("60 dB"),       QStringLiteral("Tom 1000 Hz"), QStringLiteral("80 dB"),
        QStringLiteral("Tom 1000 Hz"), QStringLiteral("B-71"),        QStringLiteral("60 dB"), QStringLiteral("Tom 2000 Hz"),
        QStringLiteral("80 dB"),       QStringLiteral("Tom 2000 Hz"), QStringLiteral("B-71"),  QStringLiteral("60 dB"),
        QStringLiteral("Tom 4000 Hz"), QStringLiteral("60 dB"),       QStringLiteral("80 dB")};
    for (bool colorido : {true, false}) {
        SCOPED_TRACE(colorido ? "colour" : "black and white");
        const int64_t moldura = cores_da_pagina(colorido).moldura;
        platform::PromptScript script;
        platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
        ASSERT_EQ(desenha_pagina_exame(pic, v, {colorido, true, true}), resultado::construida);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
        if (colorido && qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
            pic.save_png(qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/onze_tracados_pagina.png"));
        // Every line under the chart (the texts of the table's scale, 1510
        // wide, below its column titles) whole and inside the table.
        const QStringList falhas = testsupport::linhas_fora_da_tabela(pic, moldura, 1510, 5850, esperadas);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        EXPECT_TRUE(testsupport::valores_fora_das_celulas(pic, moldura).isEmpty());

        // The differences table's foot and the stimulus properties' beside
        // it, in pixels; the result table's heading and rows under both.
        auto px = [&](const platform::picture_op& op, double y) { return (y - op.scale_top) * pic.height_px() / op.scale_height; };
        double pe_diferencas = 0, pe_propriedades = 0;
        for (const auto& op : pic.journal()) {
            if (op.kind != platform::picture_op::box || op.color != moldura)
                continue;
            if (op.scale_width == 1510)
                pe_diferencas = std::max(pe_diferencas, px(op, std::max(op.y1, op.y2)));
            else if (op.x1 == 5 && op.x2 == 855 && op.y1 == 4960)
                pe_propriedades = std::max(pe_propriedades, px(op, std::max(op.y1, op.y2)));
        }
        EXPECT_NEAR(pe_propriedades, pe_diferencas, 1.5) << "the two frames side by side end together";
        // The result table's outer frame: the lowest wide frame of the page's own scale.
        double pe_resultados = 0;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::box && op.color == moldura && op.scale_width != 1510 && op.x1 == 5
                && op.x2 > 1000)
                pe_resultados = std::max(pe_resultados, px(op, std::max(op.y1, op.y2)));
        const auto* cabecalho = texto(pic, QStringLiteral("EX Estim"));
        ASSERT_NE(cabecalho, nullptr);
        EXPECT_GT(px(*cabecalho, cabecalho->y1), pe_diferencas) << "the result table's heading under the differences";
        int linhas_resultado = 0;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text && QRegularExpression(QStringLiteral("^\\d\\d  \\d\\ddB (Esq|Dir)")).match(op.str).hasMatch()) {
                ++linhas_resultado;
                EXPECT_GT(px(op, op.y1), pe_diferencas) << op.str.toStdString();
                EXPECT_LT(px(op, op.y1) + 12, pic.height_px()) << op.str.toStdString();
                EXPECT_LT(px(op, op.y1) + 12, pe_resultados) << op.str.toStdString() << ": under the result table's foot";
            }
        EXPECT_EQ(linhas_resultado, 22);
        // The nine stimuli of the key, each with a pen and a mark of its
        // own, and each point named by its mark as its own trace's.
        const auto chave = testsupport::chave_estimulos(pic.journal(), 1510);
        QStringList nomes;
        std::set<std::pair<int, testsupport::forma_marca>> pares;
        std::set<testsupport::forma_marca> marcas;
        for (const auto& e : chave) {
            nomes << e.nome;
            ASSERT_TRUE(e.forma.has_value()) << e.nome.toStdString();
            EXPECT_TRUE(pares.insert({e.estilo, *e.forma}).second) << e.nome.toStdString() << ": pen and mark again";
            EXPECT_TRUE(marcas.insert(*e.forma).second) << e.nome.toStdString() << ": "
                                                        << testsupport::nome_forma(*e.forma) << " again";
        }
        EXPECT_EQ(nomes.join(u'|').toStdString(), "Click|Click B-71|Tom 500 Hz|Tom 500 Hz B-71|Tom 1000 Hz|"
                                                  "Tom 1000 Hz B-71|Tom 2000 Hz|Tom 2000 Hz B-71|Tom 4000 Hz");
        size_t pontos = 0;
        for (int64_t cor : {cores_da_pagina(colorido).esquerda, cores_da_pagina(colorido).direita})
            for (const auto& p : testsupport::pontos_pela_chave(pic.journal(), 1510, cor)) {
                const double db = (p.marca.x - 715 - 45) / 5.6, ms = (1150 + 3700 - p.marca.y) / 370.0;
                const double d = cor == cores_da_pagina(colorido).direita ? 0.2 : 0;
                int de = 0;
                for (int k = 1; k <= 11; ++k)
                    if (std::abs(QString::fromLatin1(tracados[k - 1].nivel).toDouble() - db) < 1e-6
                        && std::abs(6.0 + 0.1 * k + d - ms) < 1e-3)
                        de = k;
                ASSERT_NE(de, 0) << "a mark at " << db << " dB, " << ms << " ms is no trace's wave";
                const auto& t = tracados[de - 1];
                QString nome = QString::fromLatin1(t.tipo) == QStringLiteral("Click")
                                   ? QStringLiteral("Click")
                                   : QStringLiteral("Tom %1 Hz").arg(QString::fromLatin1(t.tom));
                if (QString::fromLatin1(t.fone) == QStringLiteral("B-71"))
                    nome += QStringLiteral(" B-71");
                EXPECT_EQ(p.estimulo.toStdString(), nome.toStdString())
                    << "the " << testsupport::nome_forma(p.marca.forma) << " of trace " << de;
                ++pontos;
            }
        EXPECT_EQ(pontos, 22u);
        // The stimulus-properties rows all stand in their frame.
        for (int k = 1; k <= 11; ++k) {
            const auto* linha = texto(pic, QStringLiteral("%1 ").arg(k, 2, 10, QLatin1Char('0')));
            ASSERT_NE(linha, nullptr) << k;
            EXPECT_LT(px(*linha, linha->y1), pe_propriedades) << linha->str.toStdString();
        }
    }
}

TEST_F(ExamPage, TracesOfOneEarTickedTogetherKeepTheirLabelsAndCurvesApart)
{
    platform::PromptScript script;
    platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
    quatro_tracados_bilaterais(g_ondas);
    vista_aquisicao v = vista(1, {{1, true}, {2, true}, {3, true}, {4, true}}, 1);
    ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
    const double altura = regua(1911, 9878.5, 9).TextHeight(QStringLiteral("01-080E"));
    std::vector<double> y_rotulos;
    double nota = 0;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::text)
            continue;
        if (QRegularExpression(QStringLiteral("^0[1-4]-0[68]0[ED]$")).match(op.str).hasMatch())
            y_rotulos.push_back(op.y1);
        if (op.str.startsWith(QStringLiteral("Obs traçado")))
            nota = op.y1;
    }
    ASSERT_EQ(y_rotulos.size(), 4u);
    ASSERT_GT(nota, 0);
    for (size_t a = 0; a < 4; ++a) {
        for (size_t b = a + 1; b < 4; ++b)
            EXPECT_GE(std::fabs(y_rotulos[a] - y_rotulos[b]), altura) << a << " " << b;
        EXPECT_LT(y_rotulos[a] + altura, nota) << a;
    }
    // Each curve keeps a band of its own, trough included, above the notes.
    std::vector<std::pair<double, double>> faixas;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::polyline || op.points.size() < 100)
            continue;
        double menor = 1e9, maior = -1e9;
        for (const QPointF& p : op.points) {
            menor = std::min(menor, p.y());
            maior = std::max(maior, p.y());
        }
        faixas.push_back({menor, maior});
    }
    ASSERT_EQ(faixas.size(), 4u);
    std::sort(faixas.begin(), faixas.end());
    for (size_t k = 0; k < faixas.size(); ++k) {
        EXPECT_LT(faixas[k].second, nota) << "curve " << k << " runs into the note";
        if (k > 0) {
            EXPECT_LT(faixas[k - 1].second, faixas[k].first) << "curves " << k - 1 << " and " << k << " overlap";
        }
    }
}

namespace {

// A BERA click trace of one ear with waves I, III and V as crests (lower
// counts are drawn higher) of `ganho` times 150, 250 and 400 counts, and a
// trough of 300 after V, at the window's 1µV; its curve starts at `inicio`
// in the acquisition picture, and waves I, III and V are marked.
void tracado_com_ondas(typ__ondas_matriz& ondas, int codigo, const QString& ouvido, const QString& estimulo,
                       float inicio, float ganho = 1.0f)
{
    typ__ondas& t = ondas(1, codigo);
    preenche_tracado_click(t, codigo, ouvido, estimulo);
    t.str_rotulo_tracado = QStringLiteral("%1-%2%3")
                               .arg(codigo, 2, 10, QLatin1Char('0'))
                               .arg(estimulo.toInt(), 3, 10, QLatin1Char('0'))
                               .arg(ouvido == QLatin1String("Esquerdo") ? QStringLiteral("E") : QStringLiteral("D"));
    const uint8_t canal = ouvido == QLatin1String("Esquerdo") ? 1 : 2;
    const struct {
        float ms, contagens;
    } ondas_bera[] = {{1.6f, -150}, {3.7f, -250}, {5.6f, -400}, {7.0f, 300}};
    for (int k = 1; k <= 500; ++k) {
        double s = 2047 + 8 * std::sin(k * 0.9);
        for (const auto& o : ondas_bera) {
            const double d = (k / 50.0 - o.ms) / 0.35;
            s += ganho * o.contagens * std::exp(-d * d);
        }
        for (int c = 1; c <= 6; ++c)
            t.sng_sinal(c, k) = t.sng_sinal_filtrado(c, k) = float(s);
    }
    t.Sng_Offset_Sinal[canal] = inicio - t.sng_sinal(canal, 1);
    t.sng_posicao_inicio_sinal[canal] = inicio;
    auto& r = t.resultados_analise;
    const float latencias[3] = {1.6f, 3.7f, 5.6f};
    for (int k = 0; k < 3; ++k) {
        r.Latencia(canal, 1 + 2 * k) = latencias[k];
        r.Amplitude_resultante(canal, 1 + 2 * k) = 0.3f;
        r.Analise(canal, 1 + 2 * k) = 1;
    }
}

struct faixa_curva {
    double menor, maior;
};

// The curves of the panel (polylines of the trace's points), top first.
std::vector<faixa_curva> curvas_do_painel(const platform::PictureBox& pic)
{
    std::vector<faixa_curva> faixas;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::polyline || op.points.size() < 100)
            continue;
        faixa_curva f{1e9, -1e9};
        for (const QPointF& p : op.points) {
            f.menor = std::min(f.menor, p.y());
            f.maior = std::max(f.maior, p.y());
        }
        faixas.push_back(f);
    }
    std::sort(faixas.begin(), faixas.end(), [](auto& a, auto& b) { return a.menor < b.menor; });
    return faixas;
}

double nota_do_painel(const platform::PictureBox& pic)
{
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str.startsWith(QStringLiteral("Obs traçado")))
            return op.y1;
    return 0;
}

} // namespace

TEST_F(ExamPage, EveryPrintedCurveIsWholeAndApartWhereThePlotHoldsThem)
{
    // The window's scale is 1µV throughout; the curves start where the
    // acquisition puts each ear.
    const struct caso {
        const char* nome;
        std::vector<std::tuple<int, const char*, const char*, float>> tracados;  // code, ear, dB, start
        QString escala;        // the scale the panel prints at
        float proporcao;       // each curve's height against the window's
        bool alturas_janela;   // every curve starts where the window shows it
        bool apartadas;        // every curve, names included, clear of the others
    } casos[] = {
        // Three per ear: together taller than the plot at the window's
        // scale, which still holds; neighbours overlap, each curve whole.
        {"six traces, three per ear",
         {{1, "Esquerdo", "80", 1638.4f}, {2, "Esquerdo", "60", 1638.4f}, {3, "Esquerdo", "40", 1638.4f},
          {4, "Direito", "80", 3280.0f}, {5, "Direito", "60", 3280.0f}, {6, "Direito", "40", 3280.0f}},
         QStringLiteral("1µV"), 1.0f, false, false},
        // Two per ear, starting apart but reaching into each other.
        {"four traces starting apart",
         {{1, "Esquerdo", "80", 1000.0f}, {2, "Esquerdo", "60", 1300.0f}, {3, "Direito", "80", 2600.0f},
          {4, "Direito", "60", 2900.0f}},
         QStringLiteral("1µV"), 1.0f, false, true},
        // Two that already stand apart inside the plot keep their heights.
        {"two traces apart", {{1, "Esquerdo", "80", 1000.0f}, {2, "Direito", "80", 2600.0f}},
         QStringLiteral("1µV"), 1.0f, true, true},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        g_ondas.apagar();
        g_ondas.redimensionar(1, 9, 1, 99);
        platform::PromptScript script;
        platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
        std::vector<std::pair<int, bool>> itens;
        for (const auto& [codigo, ouvido, db, inicio] : c.tracados) {
            tracado_com_ondas(g_ondas, codigo, QString::fromLatin1(ouvido), QString::fromLatin1(db), inicio);
            itens.push_back({codigo, true});
        }
        vista_aquisicao v = vista(1, {}, 1);
        for (auto [codigo, marcado] : itens)
            v.lsv__exames.push_back({uint8_t(codigo), marcado});
        v.cbo__tracados_itens = int(itens.size());
        // What the window shows, to compare after the print.
        std::vector<std::array<float, 2>> janela;
        for (const auto& [codigo, ouvido, db, inicio] : c.tracados) {
            const typ__ondas& t = g_ondas(1, codigo);
            const uint8_t canal = ouvido[0] == 'E' ? 1 : 2;
            janela.push_back({t.Sng_Offset_Sinal[canal], t.sng_posicao_inicio_sinal[canal]});
        }
        ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();

        // The scale title names the scale the curves are drawn at.
        EXPECT_EQ(escala_do_painel(pic.journal()), c.escala);
        const double topo = 500, nota = nota_do_painel(pic);
        ASSERT_GT(nota, topo);
        const std::vector<faixa_curva> faixas = curvas_do_painel(pic);
        ASSERT_EQ(faixas.size(), c.tracados.size());
        for (size_t k = 0; k < faixas.size(); ++k) {
            // No crest cut by the plot's top, no trough running into the notes.
            EXPECT_GT(faixas[k].menor, topo) << "curve " << k;
            EXPECT_LT(faixas[k].maior, nota) << "curve " << k;
            // Waves at full height: 700 counts from the V crest to the
            // trough at the window's scale.
            EXPECT_NEAR(faixas[k].maior - faixas[k].menor, 700 * c.proporcao, 60 * c.proporcao) << "curve " << k;
            if (k > 0 && c.apartadas)
                EXPECT_LT(faixas[k - 1].maior, faixas[k].menor) << "curves " << k - 1 << " and " << k << " cross";
        }
        if (c.alturas_janela) {
            std::vector<double> inicios;
            for (const auto& op : pic.journal())
                if (op.kind == platform::picture_op::polyline && op.points.size() >= 100)
                    inicios.push_back(op.points.front().y());
            ASSERT_EQ(inicios.size(), c.tracados.size());
            for (size_t k = 0; k < inicios.size(); ++k)
                EXPECT_NEAR(inicios[k], std::get<3>(c.tracados[k]) + 500, 1.0) << "curve " << k;
        }
        // The peak names stand inside the plot, clear of every other curve.
        const double altura_nome = regua(1911, 9878.5, 9, true).TextHeight(QStringLiteral("III"));
        int nomes = 0;
        for (const auto& op : pic.journal()) {
            if (op.kind != platform::picture_op::text || op.font_size != 9 || !op.font_bold)
                continue;
            if (op.str != QStringLiteral("I") && op.str != QStringLiteral("III") && op.str != QStringLiteral("V"))
                continue;
            ++nomes;
            EXPECT_GT(op.y1, topo) << op.str.toStdString();
            const double marca = op.y1 + 180;
            for (const faixa_curva& f : faixas) {
                if (!c.apartadas)
                    break;
                if (marca >= f.menor && marca <= f.maior)
                    continue;  // its own curve
                EXPECT_TRUE(op.y1 + altura_nome < f.menor || op.y1 > f.maior)
                    << op.str.toStdString() << " at " << op.y1 << " in a curve from " << f.menor << " to " << f.maior;
            }
        }
        EXPECT_EQ(nomes, int(3 * c.tracados.size()));
        // The window's own traces keep their heights.
        size_t i = 0;
        for (const auto& [codigo, ouvido, db, inicio] : c.tracados) {
            const typ__ondas& t = g_ondas(1, codigo);
            const uint8_t canal = ouvido[0] == 'E' ? 1 : 2;
            EXPECT_EQ(t.Sng_Offset_Sinal[canal], janela[i][0]) << codigo;
            EXPECT_EQ(t.sng_posicao_inicio_sinal[canal], janela[i][1]) << codigo;
            ++i;
        }
    }
}

// The printed trace panel of two ticked traces, the chosen one and another,
// each on any transducer: each curve moves by its own trace's delay, so
// each wave mark stands on the time axis at its stored latency (stored
// less that delay), whichever trace is chosen.
TEST_F(ExamPage, EachPrintedWaveMarkStandsAtItsStoredLatencyWhicheverTraceIsChosen)
{
    const QString fones[] = {QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE 3A"), QStringLiteral("B-71")};
    ASSERT_FLOAT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 0.9f);
    for (int escolhido : {1, 2})
        for (const QString& fone_esquerdo : fones)
            for (const QString& fone_direito : fones) {
                SCOPED_TRACE(("trace " + QString::number(escolhido) + " chosen, left on " + fone_esquerdo
                              + ", right on " + fone_direito)
                                 .toStdString());
                g_ondas.apagar();
                g_ondas.redimensionar(1, 9, 1, 99);
                tracado_com_ondas(g_ondas, 1, QStringLiteral("Esquerdo"), QStringLiteral("80"), 1000.0f);
                tracado_com_ondas(g_ondas, 2, QStringLiteral("Direito"), QStringLiteral("80"), 2600.0f);
                g_ondas(1, 1).str_tipo_de_fone = fone_esquerdo;
                g_ondas(1, 2).str_tipo_de_fone = fone_direito;
                ASSERT_EQ(g_ondas(1, 1).Str_Janela_Temporal, QStringLiteral("10ms"));
                platform::PromptScript script;
                platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
                vista_aquisicao v = vista(1, {{1, true}, {2, true}}, escolhido);
                ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
                EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
                // A mark's name stands 10 right of it, at whole units, and
                // 180 above; the mark is a vertex of its own curve, left blue
                // and right red; X 100 to 898 reads 0 to 10 ms.
                std::map<int64_t, std::map<QString, double>> lidas;
                const auto& diario = pic.journal();
                for (const auto& op : diario) {
                    if (op.kind != platform::picture_op::text || !op.font_bold || op.color != 0x0080FF
                        || !QStringList{QStringLiteral("I"), QStringLiteral("III"), QStringLiteral("V")}.contains(op.str))
                        continue;
                    const double x = op.x1 - 10, y = op.y1 + 180;
                    int64_t cor = 0;
                    for (const auto& c : diario)
                        if (c.kind == platform::picture_op::polyline && (c.color == 0xFF0000 || c.color == 0x0000FF)
                            && std::any_of(c.points.begin(), c.points.end(), [&](const QPointF& p) {
                                   return std::abs(p.x() - x) <= 1.01 && std::abs(p.y() - y) <= 1.01;
                               }))
                            cor = c.color;
                    EXPECT_NE(cor, 0) << op.str.toStdString() << " stands on no curve";
                    EXPECT_EQ(lidas[cor].count(op.str), 0u) << op.str.toStdString() << " twice on one curve";
                    lidas[cor][op.str] = (x - 100) * 10.0 / 798.0;
                }
                for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)})
                    for (const auto& [onda, ms] : {std::pair{QStringLiteral("I"), 1.6}, std::pair{QStringLiteral("III"), 3.7},
                                                   std::pair{QStringLiteral("V"), 5.6}}) {
                        ASSERT_EQ(lidas[cor].count(onda), 1u) << onda.toStdString() << (cor == 0xFF0000 ? " left" : " right");
                        // Within a sample (0,02 ms) and a whole unit of the page.
                        EXPECT_NEAR(lidas[cor][onda], ms, 0.02 + 10.0 / 798.0)
                            << "wave " << onda.toStdString() << " of the " << (cor == 0xFF0000 ? "left" : "right")
                            << " curve";
                    }
            }
}

TEST_F(ExamPage, EveryDifferenceSitsInsideItsCellOfThePrintedTable)
{
    // Both ears at 80, 60 and 40 dB; the right ear's waves come earlier or
    // later, so that the differences carry both signs.
    const struct {
        int codigo;
        const char* ouvido;
        const char* db;
        float desvio;  // ms added to the right ear's latencies
    } tracados[] = {{1, "Esquerdo", "80", 0}, {2, "Esquerdo", "60", 0},    {3, "Esquerdo", "40", 0},
                    {4, "Direito", "80", -0.25f}, {5, "Direito", "60", 0.35f}, {6, "Direito", "40", -1.2f}};
    vista_aquisicao v = vista(1, {}, 1);
    for (const auto& d : tracados) {
        tracado_com_ondas(g_ondas, d.codigo, QString::fromLatin1(d.ouvido), QString::fromLatin1(d.db),
                          d.ouvido[0] == 'E' ? 1638.4f : 3280.0f);
        const uint8_t canal = d.ouvido[0] == 'E' ? 1 : 2;
        auto& r = g_ondas(1, d.codigo).resultados_analise;
        for (int pico = 1; pico <= 5; pico += 2)
            r.Latencia(canal, pico) += d.desvio * float(pico) / 5;
        sub__analise_calcular_interlatenciask(1, uint8_t(d.codigo), canal, 5, g_ondas);
        v.lsv__exames.push_back({uint8_t(d.codigo), true});
    }
    v.cbo__tracados_itens = int(v.lsv__exames.size());
    for (bool colorido : {true, false}) {
        SCOPED_TRACE(colorido ? "colour" : "black and white");
        platform::PromptScript script;
        platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
        ASSERT_EQ(desenha_pagina_exame(pic, v, {colorido, true, true}), resultado::construida);
        const auto linhas = testsupport::linhas_valores_desenhadas(pic);
        ASSERT_EQ(linhas.size(), 3u);
        bool negativo = false;
        for (const auto& l : linhas) {
            ASSERT_EQ(l.celulas.size(), 10u);
            for (const auto& c : l.celulas)
                negativo = negativo || c.texto.startsWith(u'-');
        }
        EXPECT_TRUE(negativo);
        const QStringList falhas = testsupport::valores_fora_das_celulas(pic, cores_da_pagina(colorido).moldura);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    }
}

namespace {

// The dB nHL corrections of the factory table, TDH-39: click 30, 500 Hz
// 12, 1000 Hz 7, 4000 Hz 10, white noise 20 (2000 Hz 9 and 3150 Hz 10
// give 3000 Hz by the line between them).
std::vector<device::LinhaRelacaoDb> relacao_tdh39()
{
    return {{"TDH-39", "125", "45"},  {"TDH-39", "250", "26"},   {"TDH-39", "500", "12"},
            {"TDH-39", "1000", "7"},  {"TDH-39", "2000", "9"},   {"TDH-39", "3150", "10"},
            {"TDH-39", "4000", "10"}, {"TDH-39", "5000", "13"},  {"TDH-39", "8000", "13"},
            {"TDH-39", "click", "30"}, {"TDH-39", "ruido_branco", "20"}};
}

// One trace of the consultation: what is stored and what the nHL page
// must read for it.
struct TracadoNivel {
    int codigo;
    const char* tipo;       // Str_Tipo_Estimulo
    const char* tom;        // Str_Tom_Frequencia ("---" for none)
    const char* ouvido;
    const char* estimulo;   // stored dB SPL
    const char* mascara;    // stored dB SPL or "---"
    int correcao;           // the panel's nHL figure of this stimulus
    const char* nhl;        // level printed on nHL
    const char* mascara_nhl;
};

// Click and tone bursts of 500, 1000 and 4000 Hz on both ears with
// masking, and a trapezoid (the click's figure): no two neighbours share
// a correction.
const TracadoNivel consulta_niveis[] = {
    {1, "Click", "---", "Ambos", "110", "---", 30, "80", nullptr},
    {2, "Click", "---", "Esquerdo", "50", "70", 30, "20", "50"},
    {3, "Tom", "500", "Direito", "72", "80", 12, "60", "60"},
    {4, "Tom", "1000", "Esquerdo", "67", "60", 7, "60", "40"},
    {5, "Tom", "4000", "Ambos", "70", "90", 10, "60", "70"},
    {6, "Trapezio", "---", "Direito", "90", "75", 30, "60", "55"},
};

class ExamPageLevels : public ExamPage {
protected:
    void SetUp() override
    {
        ExamPage::SetUp();
        device::set_fonte_relacao_db([] { return relacao_tdh39(); });
        for (const TracadoNivel& n : consulta_niveis) {
            typ__ondas& t = tracado(1, uint8_t(n.codigo), QString::fromLatin1(n.ouvido));
            t.Str_Tipo_Estimulo = QString::fromLatin1(n.tipo);
            t.Str_Tom_Frequencia = QString::fromLatin1(n.tom);
            if (t.Str_Tipo_Estimulo != QLatin1String("Click"))
                t.Str_Click_Polaridade = QStringLiteral("---");
            t.Str_Tom_Envoltoria = QStringLiteral("Blackman");
            t.Str_Tom_Polaridade = QStringLiteral("Alternada");
            t.Str_Trapezio_Polaridade = QStringLiteral("Alternada");
            t.Str_Estimulo = QString::fromLatin1(n.estimulo);
            t.Str_Mascaramento = QString::fromLatin1(n.mascara);
            t.str_rotulo_tracado = QStringLiteral("%1-%2%3")
                                       .arg(n.codigo, 2, 10, QLatin1Char('0'))
                                       .arg(QString::fromLatin1(n.estimulo).toInt(), 3, 10, QLatin1Char('0'))
                                       .arg(QString::fromLatin1(n.ouvido).left(1));
            // Wave V on both ears, so that the differences chart has points.
            for (uint8_t c = 1; c <= 2; ++c) {
                t.resultados_analise.Latencia(c, 5) = 5.6f + 0.1f * float(n.codigo);
                t.resultados_analise.Analise(c, 5) = 1;
            }
        }
    }
    void TearDown() override
    {
        device::set_fonte_relacao_db(nullptr);
        g_ini = g_ini_fabrica;
        ExamPage::TearDown();
    }

    vista_aquisicao todos(int na_tela)
    {
        return vista(1, {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}}, na_tela);
    }

    // The page's texts in drawing order, with where each stands.
    static QStringList textos(const platform::PictureBox& pic)
    {
        QStringList l;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text)
                l << QStringLiteral("%1,%2 %3").arg(op.x1).arg(op.y1).arg(op.str);
        return l;
    }
};

const platform::picture_op* texto_igual(const platform::PictureBox& pic, const QString& t)
{
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str == t)
            return &op;
    return nullptr;
}

} // namespace

// Each trace's figures follow its own stimulus: the level of its result
// rows, the masking of its stimulus row (the noise's own correction) and
// the label of its curve, whatever stimulus the panel was last set to.
TEST_F(ExamPageLevels, EveryLevelIsPrintedByItsOwnTracesCorrection)
{
    for (const char* escala : {"NHL", "SPL"}) {
        g_ini.str_gerais_escala_dB = QString::fromLatin1(escala);
        const bool nhl = g_ini.str_gerais_escala_dB == QLatin1String("NHL");
        for (const TracadoNivel& na_tela : consulta_niveis) {
            SCOPED_TRACE(std::string(escala) + " trace on screen " + std::to_string(na_tela.codigo));
            // As the panel leaves it for the trace on screen.
            g_ini.sng_gerais_relacao_db_NHL = float(na_tela.correcao);
            g_ini.sng_gerais_relacao_db_NHL_mascaramento = 20;
            for (const TracadoNivel& n : consulta_niveis) {
                SCOPED_TRACE("trace " + std::to_string(n.codigo));
                const typ__ondas& t = g_ondas(1, n.codigo);
                const QString nivel = QString::fromLatin1(nhl ? n.nhl : n.estimulo);
                const QStringList linhas = linhas_resultado(t, uint8_t(n.codigo), 1, canais_resultado(1, QStringLiteral("1")),
                                                            gfun__nomes_picos_exame(1), g_ini.str_gerais_escala_dB);
                ASSERT_FALSE(linhas.isEmpty());
                for (const QString& l : linhas)
                    EXPECT_TRUE(l.mid(3).startsWith(nivel.rightJustified(3) + QStringLiteral("dB")))
                        << l.toStdString();
                const QString estimulo = linha_estimulo(t, uint8_t(n.codigo), 1, g_ini.str_gerais_escala_dB);
                const QString mascara = n.mascara_nhl == nullptr ? QStringLiteral("  ---")
                                                                 : QString::fromLatin1(nhl ? n.mascara_nhl : n.mascara)
                                                                       .rightJustified(5) + QStringLiteral("dB");
                EXPECT_EQ(estimulo.mid(30, mascara.size()), mascara) << estimulo.toStdString();
            }
        }
    }
}

// The same consultation printed with each kind of trace on screen in turn
// gives the same page, text for text; every label reads its own level.
TEST_F(ExamPageLevels, ThePageIsTheSameWhicheverTraceIsOnScreen)
{
    for (const char* escala : {"NHL", "SPL"}) {
        g_ini.str_gerais_escala_dB = QString::fromLatin1(escala);
        const bool nhl = g_ini.str_gerais_escala_dB == QLatin1String("NHL");
        QStringList primeira;
        for (const TracadoNivel& na_tela : consulta_niveis) {
            SCOPED_TRACE(std::string(escala) + " trace on screen " + std::to_string(na_tela.codigo));
            platform::PromptScript script;
            g_ini.sng_gerais_relacao_db_NHL = float(na_tela.correcao);
            platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
            vista_aquisicao v = todos(na_tela.codigo);
            ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
            EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
            for (const TracadoNivel& n : consulta_niveis) {
                const QString lado = QString::fromLatin1(n.ouvido).left(1);
                const QString rotulo = QStringLiteral("%1-%2%3")
                                           .arg(n.codigo, 2, 10, QLatin1Char('0'))
                                           .arg(QString::fromLatin1(nhl ? n.nhl : n.estimulo))
                                           .arg(lado);
                EXPECT_NE(texto_igual(pic, nhl ? rotulo : g_ondas(1, n.codigo).str_rotulo_tracado), nullptr)
                    << rotulo.toStdString();
            }
            const QStringList agora = textos(pic);
            if (primeira.isEmpty())
                primeira = agora;
            EXPECT_EQ(agora, primeira);
        }
    }
}

// The chart's intensity axis serves every point: nHL with the traces'
// one correction when they share it, dB SPL (and its scale note) when
// they do not; the value lines follow the axis.
TEST_F(ExamPageLevels, TheChartsAxisReadsInAScaleEveryPointHolds)
{
    g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
    struct Caso {
        const char* nome;
        std::vector<int> marcados;
        int na_tela;           // ticked too, as the press ticks it
        const char* escala;    // note under the chart
        const char* rotulo_10; // the axis label of the 10 dB SPL tick
        const char* linha;     // start of the first value line
    } casos[] = {
        {"two clicks on both ears", {1, 2}, 2, "dB NHL/NA", "-20", "80 dB "},
        {"one 4000 Hz tone", {5}, 5, "dB NHL/NA", "0", "60 dB "},
        {"click and tone", {1, 5}, 5, "dB SPL/NPS", "10", "70 dB "},
        {"tones of 500 and 1000 Hz", {3, 4}, 4, "dB SPL/NPS", "10", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        g_ini.sng_gerais_relacao_db_NHL = 7;
        platform::PromptScript script;
        platform::PictureBox pic(LARGURA_PIXELS, ALTURA_PIXELS);
        vista_aquisicao v = vista(1, {}, c.na_tela);
        for (int codigo = 1; codigo <= 6; ++codigo)
            v.lsv__exames.push_back({uint8_t(codigo), std::find(c.marcados.begin(), c.marcados.end(), codigo)
                                                          != c.marcados.end()});
        v.cbo__tracados_itens = 6;
        ASSERT_EQ(desenha_pagina_exame(pic, v, {}), resultado::construida);
        const platform::picture_op* nota = nullptr;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text && op.x1 == 765 && op.y1 == 4560)
                nota = &op;
        ASSERT_NE(nota, nullptr);
        EXPECT_EQ(nota->str, QStringLiteral("Escala: ") + QString::fromUtf8(c.escala));
        // The labels under the ticks, left to right, in 12 points.
        QStringList eixo;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text && op.font_size == 12 && !op.font_bold && op.y1 > 1150 + 3700
                && op.y1 < 1150 + 4000)
                eixo << op.str.trimmed();
        ASSERT_EQ(eixo.size(), 13) << eixo.join(u' ').toStdString();
        EXPECT_EQ(eixo.first(), QString::fromLatin1(c.rotulo_10)) << eixo.join(u' ').toStdString();
        if (c.linha) {
            const platform::picture_op* linha = nullptr;
            for (const auto& op : pic.journal())
                if (op.kind == platform::picture_op::text && op.str.simplified().startsWith(QLatin1String(c.linha)))
                    linha = &op;
            EXPECT_NE(linha, nullptr) << c.linha;
        }
    }
}
