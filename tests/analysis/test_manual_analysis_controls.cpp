/*
 * Drives the state behind the manual analysis buttons through click functions and checks the
 * fields they leave, with no window involved. The state is a plain value passed by reference to
 * the click handlers, so a test sees one click's effect on the next. The click and ear tests start
 * from com_medida(), a state where an amplitude is being measured and the lower point holds
 * values. Results are read from the fields, from a button looked up by key, or from the peak
 * number derived from the pressed button.
 */
#include "analysis/manual_analysis_controls.h"
#include "config/typ_ini.h"

#include <gtest/gtest.h>

namespace {

// Returns a reference into the caller's list, valid only while that list lives unchanged. An
// unknown key records a failure and yields a static empty button, so the calling test can go on.
const botao_pico& botao(const controles_analise_manual& c, const char* key)
{
    for (const botao_pico& b : c.picos)
        if (b.key == QLatin1String(key))
            return b;
    static botao_pico nenhum;
    ADD_FAILURE() << "no button " << key;
    return nenhum;
}

controles_analise_manual com_medida()
{
    controles_analise_manual c = gfun__controles_analise_manual_iniciais();
    // The initial state has this key disabled, so it is enabled by hand before the click.
    c.key_amplitude_habilitado = true;
    tlb__analise_medida_ButtonClick(c);
    // Nonzero on purpose: a cleared lower point reads 0 and a kept one still reads 5.5.
    c.fsng_latencia_vale = 5.5f;
    c.fsng_amplitude_vale = -0.5f;
    c.fsng_amplitude_resultante = 1.25f;
    return c;
}

TEST(ManualAnalysisControls, InitialState)
{
    const controles_analise_manual c = gfun__controles_analise_manual_iniciais();
    // An assertion that stops the test, because the next lines index the list.
    ASSERT_EQ(c.picos.size(), 56u);
    // Position and number differ: index 5 holds the button numbered 8.
    EXPECT_EQ(c.picos[5].key, QStringLiteral("key_bera_8"));
    EXPECT_EQ(c.picos[5].descricao, QStringLiteral("Pico IV-V (Complexo)"));
    EXPECT_TRUE(c.key_esquerdo);
    EXPECT_FALSE(c.key_direito);
    EXPECT_FALSE(c.key_amplitude);
    EXPECT_FALSE(c.key_amplitude_habilitado);
    EXPECT_EQ(c.medida_informacao, QStringLiteral("Marque no traçado com o botão esquerdo do mouse a análise."));
    EXPECT_FALSE(c.medida_vermelha);
    EXPECT_FALSE(botao(c, "key_llr_7").habilitado);
    EXPECT_TRUE(botao(c, "key_llr_6").habilitado);
    struct Caso {
        uint8_t tipo;
        uint8_t pico;
    };
    // The first button of every type is pressed, none of VEMP (which still reads 1).
    for (const Caso& k : {Caso{EXAME_BERA, 1}, Caso{EXAME_MLR, 1}, Caso{EXAME_VEMP, 1}, Caso{EXAME_ECOCHG, 1}})
        EXPECT_EQ(fun__retorna_pico_em_analise(c, k.tipo), k.pico) << int(k.tipo);
    EXPECT_FALSE(botao(c, "key_vemp_1").pressionado);
}

TEST(ManualAnalysisControls, ChannelClickMovesTheChannelAndClearsTheLowerPoint)
{
    controles_analise_manual c = com_medida();
    tlb__analise_Canal_ButtonClick(c, QStringLiteral("key_esquerdo"));  // the pressed one
    EXPECT_FALSE(c.key_esquerdo);
    EXPECT_TRUE(c.key_direito);
    EXPECT_FALSE(c.key_amplitude);
    EXPECT_EQ(c.fsng_latencia_vale, 0.0f);
    EXPECT_EQ(c.fsng_amplitude_vale, 0.0f);
    EXPECT_EQ(c.fsng_amplitude_resultante, 0.0f);
    EXPECT_EQ(c.amplitude_texto, QStringLiteral("Marcar o Pico selecionado no traçado"));
    // The same key is now the released one, and clicking it brings the channel back to the left.
    tlb__analise_Canal_ButtonClick(c, QStringLiteral("key_esquerdo"));
    EXPECT_TRUE(c.key_esquerdo);
    EXPECT_FALSE(c.key_direito);
}

TEST(ManualAnalysisControls, PeakClicks)
{
    // The pressed peak again: kept, lower point kept, key_amplitude disabled.
    controles_analise_manual c = com_medida();
    EXPECT_TRUE(c.medida_vermelha);
    EXPECT_EQ(c.amplitude_texto, QStringLiteral("Medir a Amplitude do Pico selecionado no traçado"));
    tlb__analise_picos_ButtonClick(c, EXAME_BERA, QStringLiteral("key_bera_1"));
    EXPECT_TRUE(botao(c, "key_bera_1").pressionado);
    EXPECT_EQ(c.fsng_latencia_vale, 5.5f);
    EXPECT_TRUE(c.key_amplitude);
    EXPECT_FALSE(c.key_amplitude_habilitado);

    // Another peak: the previous released, the lower point cleared.
    tlb__analise_picos_ButtonClick(c, EXAME_BERA, QStringLiteral("key_bera_8"));
    EXPECT_FALSE(botao(c, "key_bera_1").pressionado);
    EXPECT_TRUE(botao(c, "key_bera_8").pressionado);
    EXPECT_EQ(fun__retorna_pico_em_analise(c, EXAME_BERA), 8);
    EXPECT_EQ(c.fsng_latencia_vale, 0.0f);
    EXPECT_FALSE(c.key_amplitude);
    EXPECT_FALSE(c.medida_vermelha);

    // Other groups keep their choice.
    tlb__analise_picos_ButtonClick(c, EXAME_MLR, QStringLiteral("key_mlr_4"));
    EXPECT_EQ(fun__retorna_pico_em_analise(c, EXAME_MLR), 4);
    EXPECT_EQ(fun__retorna_pico_em_analise(c, EXAME_BERA), 8);
    EXPECT_EQ(fun__retorna_pico_em_analise(c, EXAME_LLR), 1);
}

TEST(ManualAnalysisControls, ChannelFollowsTheStimulatedEar)
{
    struct Caso {
        bool esq, dir, canal_esq;
    };
    // The right channel is chosen only when the right ear alone is stimulated; both ears or
    // neither give the left.
    for (const Caso& k : {Caso{true, true, true}, Caso{false, false, true}, Caso{false, true, false}, Caso{true, false, true}}) {
        controles_analise_manual c = com_medida();
        gsub__sincroniza_canal_com_ouvido(c, k.esq, k.dir);
        EXPECT_EQ(c.key_esquerdo, k.canal_esq);
        EXPECT_EQ(c.key_direito, !k.canal_esq);
        EXPECT_EQ(c.fsng_latencia_vale, 5.5f);  // no channel click: the lower point stays
    }
}

} // namespace
