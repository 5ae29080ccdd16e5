// The enabled-state tables of the acquisition window, read as tables.
#include "acquisition_window/estados_controles.h"
#include "acquisition_window/tipo_exame_atual.h"

#include <gtest/gtest.h>

using namespace estados;

namespace {

// Checks the functions that turn a Situacao into an Estados, a list of control changes plus an
// optional message, with no window opened. The sit helper builds the situation, one of the table
// functions answers it, and v reads the final value a control's property ends with. An invalid
// QVariant as the expected value means the table leaves that property alone, which is a different
// result from false. The vocabulary test works on globals instead, so each of its calls starts
// from what the call before left there.
QVariant v(const Estados& e, const QString& c, Propriedade p = Propriedade::Enabled, int aba = -1)
{
    return valor_final(e.alteracoes, c, p, aba);
}

// E comes first because it tells the two sides of a run apart: the tests pass false for its start
// and true for its end. Fields not named here keep the defaults of Situacao.
Situacao sit(bool E, uint8_t tipo, bool sinal = false, int aba = 0)
{
    Situacao s;
    s.E = E;
    s.tipo = tipo;
    s.tracado_com_sinal = sinal;
    s.aba_estimulo = aba;
    return s;
}

TEST(EstadosAquisicao, StartOfAP300RunLocksEveryOtherTabAndTheAnalysisTab)
{
    // The second argument picks the table: true for a run, false for the trace mode tested further
    // down.
    const Estados e = controles_para_aquisicao(sit(false, 4), true);
    // Tab index is the exam type minus one, so type 4 sits on tab 3. The current tab gets no entry
    // at all; the other eight are locked.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(v(e, "sst__tipos_exames", Propriedade::TabEnabled, k), k == 3 ? QVariant() : QVariant(false)) << k;
    EXPECT_EQ(v(e, "sst__configuracao_exame", Propriedade::TabEnabled, 3), QVariant(false));
    EXPECT_EQ(v(e, "tlb__aquisicao:key_iniciar", Propriedade::Visible), QVariant(false));
    EXPECT_EQ(v(e, "tlb__aquisicao:key_parar", Propriedade::Visible), QVariant(true));
    EXPECT_EQ(v(e, "mnu__aquisicao__terminar"), QVariant(true));
    for (const char* m : {"mnu__aquisicao__iniciar", "mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__abrir",
                          "mnu__aquisicao__exame__excluir", "mnu__aquisicao__fazer__teste__impedancia"})
        EXPECT_EQ(v(e, m), QVariant(false)) << m;
    EXPECT_EQ(v(e, "cbo__qualificacao"), QVariant(false));
    // The colour is wrapped as qlonglong by name, so the constant's own type does not decide which
    // kind of QVariant it is compared with.
    EXPECT_EQ(v(e, "cbo__qualificacao", Propriedade::BackColor), QVariant::fromValue<qlonglong>(COR_FACE_BOTAO));
    EXPECT_TRUE(e.mensagem.isEmpty());
}

TEST(EstadosAquisicao, EndOfARunFreesEveryTabButSsp)
{
    const Estados e = controles_para_aquisicao(sit(true, 4), true);
    for (int k = 0; k < 9; ++k) {
        // Tab 3 is again the current one and stays unmentioned. Of the rest only k = 5 must be
        // false, so the end of a run does not open the SSP tab by freeing all the others.
        const QVariant esperado = k == 3 ? QVariant() : QVariant(k != 5);
        EXPECT_EQ(v(e, "sst__tipos_exames", Propriedade::TabEnabled, k), esperado) << k;
    }
    EXPECT_EQ(v(e, "tlb__aquisicao:key_iniciar", Propriedade::Visible), QVariant(true));
    EXPECT_EQ(v(e, "tlb__aquisicao:key_parar", Propriedade::Visible), QVariant(false));
}

// One row of the table below: the first three fields go into sit, the QVariants are what must come
// out. QVariant() in a result column expects no entry for that control.
struct CasoAnalise {
    uint8_t tipo;
    bool sinal;
    bool E;
    QVariant teclas;        // key_analise_todos
    QVariant diferencas;    // key_bera_analise_diferencas
    QVariant ok;            // cmd__ok_analisar
    QVariant qualificacao;  // cbo__qualificacao
};

TEST(EstadosAquisicao, AnalysisControlsByTypeAndSignal)
{
    // The second row matters most: with a signal but E false, the analysis keys close while the
    // list and its OK stay open, because those two follow the signal. Without a signal all four
    // close, even with E true. Types 2 and 8 expect no entry for the differences key or the OK.
    const CasoAnalise casos[] = {
        {1, true, true, true, true, true, true},
        {1, true, false, false, false, true, true},
        {1, false, true, false, false, false, false},
        {2, true, true, false, QVariant(), QVariant(), false},
        {8, false, false, false, QVariant(), QVariant(), false},
    };
    for (const CasoAnalise& c : casos) {
        const Estados e = controles_para_aquisicao(sit(c.E, c.tipo, c.sinal), true);
        // The type is a uint8_t, which a stream would print as a character; the cast makes a
        // failing row show its number.
        EXPECT_EQ(v(e, "tlb__aquisicao:key_analise_todos"), c.teclas) << int(c.tipo) << c.sinal << c.E;
        EXPECT_EQ(v(e, "tlb__aquisicao:key_bera_analise_diferencas"), c.diferencas) << int(c.tipo);
        EXPECT_EQ(v(e, "cmd__ok_analisar"), c.ok) << int(c.tipo);
        EXPECT_EQ(v(e, "cbo__qualificacao"), c.qualificacao) << int(c.tipo);
        // This menu entry needs type 1, a signal and E together, so only the first row expects
        // true.
        EXPECT_EQ(v(e, "mnu__analise_analisar"), QVariant(c.tipo == 1 && c.sinal && c.E)) << int(c.tipo);
    }
}

TEST(EstadosAquisicao, StimulusTabsKeepTheCurrentOneAndAnUnexpectedTabIsReported)
{
    // The last argument is the current stimulus tab. With tab 1 current and a run starting, 1
    // stays enabled while 0 and 2 are locked.
    const Estados e = controles_para_aquisicao(sit(false, 1, false, 1), true);
    EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, 1), QVariant(true));
    EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, 0), QVariant(false));
    EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, 2), QVariant(false));
    EXPECT_EQ(v(e, "fra__est_click"), QVariant(false));  // from the frames step
    // Tab 7 is outside the three stimulus tabs 0 to 2. The function must report it in the message
    // and leave the tabs without an entry, not lock them on a guess.
    const Estados x = controles_para_aquisicao(sit(false, 1, false, 7), true);
    EXPECT_EQ(x.mensagem, "(1)Erro não previsto em: sub__habilita_desabilita_controles_para_aquisicao_de_sinal");
    EXPECT_EQ(v(x, "sst__tipos_estimulo", Propriedade::TabEnabled, 0), QVariant());
    // The same mistake in trace mode carries the prefix (2), which tells the two places apart.
    // Only the start of the text is compared here.
    const Estados y = controles_para_aquisicao(sit(false, 1, true, 9), false);
    EXPECT_TRUE(y.mensagem.startsWith("(2)Erro não previsto em: "));
}

TEST(EstadosTracado, ATraceWithoutSignalClearsTheCountersAndClosesTheDisplay)
{
    const Estados e = controles_para_aquisicao(sit(true, 1, false), false);
    // QVariant(QString()) is a valid value holding no text, so the caption is cleared. A plain
    // QVariant() would mean the counter keeps its old text.
    EXPECT_EQ(v(e, "lbl__estimulos_gerados2", Propriedade::Caption), QVariant(QString()));
    EXPECT_EQ(v(e, "pic__sinal"), QVariant(false));
    EXPECT_EQ(v(e, "mnu__aquisicao__configuracao__padrao"), QVariant(true));
    EXPECT_EQ(v(e, "fra__configuracao_aquisicao"), QVariant(true));
    // No signal means the stimulus can still be chosen, so all three tabs are open and not just
    // the current one.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, k), QVariant(true));
    // Trace mode leaves Start, Stop, the exam tabs and the main toolbar's locking keys alone.
    EXPECT_EQ(v(e, "tlb__aquisicao:key_iniciar", Propriedade::Visible), QVariant());
    EXPECT_EQ(v(e, "sst__tipos_exames", Propriedade::TabEnabled, 0), QVariant());
    EXPECT_EQ(v(e, "tlb__aquisicao:key_sair"), QVariant());
}

TEST(EstadosTracado, AVempTraceWithASignalOpensTheDeletionsButNotTheAnalyses)
{
    Situacao s = sit(false, 8, true);
    const Estados e = controles_para_aquisicao(s, false);
    EXPECT_EQ(v(e, "tlb__aquisicao:key_analise_apagar"), QVariant(true));
    EXPECT_EQ(v(e, "tlb__aquisicao:key_analise_apagar_todas"), QVariant(true));
    // Here the entry opens for type 8 with E false, as the trace holds a signal. The run table
    // above expects it only for type 1 with E true, so the two modes cannot share one rule.
    EXPECT_EQ(v(e, "mnu__analise_analisar"), QVariant(true));
    EXPECT_EQ(v(e, "mnu__analise_todos"), QVariant(false));
    EXPECT_EQ(v(e, "tlb__aquisicao:key_analise_todos"), QVariant());  // unchanged
    EXPECT_EQ(v(e, "pic__sinal"), QVariant(true));
    EXPECT_EQ(v(e, "mnu__aquisicao__configuracao__padrao"), QVariant(false));
    EXPECT_EQ(v(e, "lbl__estimulos_gerados2", Propriedade::Caption), QVariant());  // counters kept
}

// The chosen trace decides the criterion list and its OK together: only a
// BERA trace with a signal can be analysed from them.
TEST(EstadosTracado, TheCriterionListAndItsOkFollowTheChosenTrace)
{
    // The usavel column equals type 1 with a signal, whatever E is: {1, true, false} and {1, true,
    // true} both give true, while {8, true, false} gives false for its type.
    struct Caso {
        uint8_t tipo;
        bool sinal;
        bool E;
        bool usavel;
    } casos[] = {
        {1, false, true, false}, {1, false, false, false}, {1, true, false, true},
        {1, true, true, true},   {8, true, false, false},  {2, false, true, false},
    };
    for (const Caso& c : casos) {
        const Estados e = controles_para_aquisicao(sit(c.E, c.tipo, c.sinal), false);
        EXPECT_EQ(v(e, "cbo__qualificacao"), QVariant(c.usavel)) << int(c.tipo) << c.sinal << c.E;
        EXPECT_EQ(v(e, "cmd__ok_analisar"), QVariant(c.usavel)) << int(c.tipo) << c.sinal << c.E;
        // The background must change together with the enabled state: white when the list can be
        // used, button face when it cannot.
        EXPECT_EQ(v(e, "cbo__qualificacao", Propriedade::BackColor),
                  QVariant::fromValue<qlonglong>(c.usavel ? COR_BRANCO : COR_FACE_BOTAO));
    }
}

TEST(EstadosModulo, DeletingTheLastBeraTraceLocksAllButLeavingAndAdding)
{
    Situacao s = sit(false, 1);
    // The caller supplies the peak buttons that are visible; each name turns up in the result as a
    // key of tlb__analise_picos, checked below with key_bera_5.
    s.botoes_picos_visiveis = {"key_bera_1", "key_bera_5"};
    const Estados e = controles_modulo_aquisicao(s);
    for (const char* k : {"key_iniciar", "key_exame_excluir", "key_imprimir", "key_filtro_digital"})
        EXPECT_EQ(v(e, QString("tlb__aquisicao:") + k), QVariant(false)) << k;
    for (const char* k : {"key_exame_incluir_esquerdo", "key_exame_incluir_direito", "key_incluir_roteiro", "key_sair",
                          "key_utilitarios", "key_modulo_cadastro"})
        EXPECT_EQ(v(e, QString("tlb__aquisicao:") + k), QVariant(true)) << k;
    EXPECT_EQ(v(e, "cbo__polaridade_click"), QVariant(false));
    // This table greys locked fields with COR_TEXTO_CINZA, whereas controles_para_aquisicao uses
    // COR_FACE_BOTAO for the criterion list.
    EXPECT_EQ(v(e, "cbo__polaridade_click", Propriedade::BackColor), QVariant::fromValue<qlonglong>(COR_TEXTO_CINZA));
    EXPECT_EQ(v(e, "pic__sinal", Propriedade::BackColor), QVariant::fromValue<qlonglong>(COR_TEXTO_CINZA));
    EXPECT_EQ(v(e, "lbl__coordenada", Propriedade::Caption), QVariant(QString()));
    EXPECT_EQ(v(e, "lsv__exames"), QVariant(false));
    EXPECT_EQ(v(e, "tlb__analise_picos:key_bera_5"), QVariant(false));
    EXPECT_EQ(v(e, "mnu__cadastro__paciente"), QVariant(false));
    EXPECT_EQ(v(e, "mnu__analise"), QVariant(true));
}

TEST(EstadosModulo, ByExamTypeWithTraces)
{
    // Each column after the type is one control's expected value, and QVariant() again expects no
    // entry. Types 4 and 5 share the same results; only type 1 has an entry for the criterion
    // label.
    struct Caso {
        uint8_t tipo;
        QVariant raro_frequente, linha, linha_valor, paradigma, raro, criterio;
    } casos[] = {
        {1, false, true, QVariant(), QVariant(), false, true},
        {5, true, true, QVariant(), true, true, QVariant()},
        {4, true, true, QVariant(), true, true, QVariant()},
        {7, false, false, false, QVariant(), false, QVariant()},
    };
    for (const Caso& c : casos) {
        Situacao s = sit(true, c.tipo);
        s.botoes_picos_visiveis = {"key_x", ""};
        // An arbitrary colour that matches no constant used here: finding it again on
        // cbo__latencia shows that the background is taken from the situation.
        s.cor_pic_sinal = 0x123456;
        const Estados e = controles_modulo_aquisicao(s);
        EXPECT_EQ(v(e, "tlb__aquisicao:key_p300_raro_frequente"), c.raro_frequente) << int(c.tipo);
        EXPECT_EQ(v(e, "tlb__aquisicao:key_linha_amplitude"), c.linha) << int(c.tipo);
        // For type 7 the key must be released as well as disabled, or it would stay pressed with
        // no way to lift it. The other types leave its pressed state alone.
        EXPECT_EQ(v(e, "tlb__aquisicao:key_linha_amplitude", Propriedade::Value), c.linha_valor) << int(c.tipo);
        EXPECT_EQ(v(e, "cbo__paradigma"), c.paradigma) << int(c.tipo);
        EXPECT_EQ(v(e, "sld__ciclos_tom_raro"), c.raro) << int(c.tipo);
        EXPECT_EQ(v(e, "lbl__criterio_analise_automatica"), c.criterio) << int(c.tipo);
        // The analysis and the display wait for a trace; a spacer never enables.
        EXPECT_EQ(v(e, "tlb__aquisicao:key_analise_todos"), QVariant(false));
        EXPECT_EQ(v(e, "pic__sinal"), QVariant(false));
        EXPECT_EQ(v(e, "cbo__latencia", Propriedade::BackColor), QVariant::fromValue<qlonglong>(0x123456));
        // The criterion's OK waits for a trace with its list.
        EXPECT_EQ(v(e, "cmd__ok_analisar"), QVariant(false));
        EXPECT_EQ(v(e, "tlb__analise_picos:"), QVariant(false));
        EXPECT_EQ(v(e, "tlb__analise_picos:key_x"), QVariant(true));
        EXPECT_EQ(v(e, "sld__plato_tom"), QVariant(false));
    }
}

TEST(Vocabulario, TypesSetTheirNamesAndSspAndEegKeepThem)
{
    // The calls are asserted, not just expected, because the checks after each one read globals
    // that a refused type would leave unset.
    ASSERT_TRUE(tipo_exame::aplica_vocabulario(5));
    EXPECT_EQ(g_nomes_picos[1], "MMN");
    // Type 6 changes the number of peaks to 7 but not the names, so "MMN" from type 5 is still at
    // index 1.
    ASSERT_TRUE(tipo_exame::aplica_vocabulario(6));
    EXPECT_EQ(g_numero_picos, 7);
    EXPECT_EQ(g_nomes_picos[1], "MMN");
    EXPECT_EQ(g_nomes_picos[2], "");
    ASSERT_TRUE(tipo_exame::aplica_vocabulario(1));
    EXPECT_EQ(g_nomes_picos[14], "V/I");
    EXPECT_EQ(g_nomes_picos[11], "I-III");
    EXPECT_FLOAT_EQ(g_divisor_latencia, 1.0f);
    // Type 3 goes first so that the divisor is no longer the 1.0 left by type 1 when type 8 is
    // applied.
    ASSERT_TRUE(tipo_exame::aplica_vocabulario(3));
    ASSERT_TRUE(tipo_exame::aplica_vocabulario(8));
    EXPECT_FLOAT_EQ(g_divisor_latencia, 50.0f);
    EXPECT_EQ(g_nomes_picos[2], "N23");
    // Type 9 sets the count to 0 and keeps the names, so index 1 still holds the one type 8 gave.
    // Code that reads the names must therefore go by the count.
    ASSERT_TRUE(tipo_exame::aplica_vocabulario(9));
    EXPECT_EQ(g_numero_picos, 0);
    EXPECT_EQ(g_nomes_picos[1], "P13");
    // A type out of range is refused with false and must leave the current type, 9, in place.
    EXPECT_FALSE(tipo_exame::aplica_vocabulario(10));
    EXPECT_EQ(g_tipo_exame, 9);
    EXPECT_EQ(tipo_exame::botoes_picos().size(), 56u);
    // The order is part of the result: key_bera_8 stands between 5 and 6, so sorting the names
    // would break it.
    EXPECT_EQ(tipo_exame::botoes_picos_visiveis("key_bera_"),
              (QStringList{"key_bera_1", "key_bera_2", "key_bera_3", "key_bera_4", "key_bera_5", "key_bera_8",
                           "key_bera_6", "key_bera_7"}));
    EXPECT_EQ(tipo_exame::botoes_picos_visiveis("key_vemp_"), (QStringList{"key_vemp_1", "key_vemp_2"}));
}

} // namespace

namespace {

// The three results stand in tab order: click is tab 0, trapezio tab 1 and tom tab 2.
struct CasoAbas {
    const char* tipo_estimulo;
    QVariant click, trapezio, tom;  // invalid: left as it was
};

class AbasDoTracado : public ::testing::TestWithParam<CasoAbas> {};

// A chosen trace with a signal: its stimulus type decides the stimulus tabs;
// a trapezoid keeps the tone tab enabled too; an unknown type leaves them.
TEST_P(AbasDoTracado, StimulusTabsFollowTheTracesStimulusType)
{
    const CasoAbas& c = GetParam();
    const Estados e = travas_tracado_com_sinal(QString::fromLatin1(c.tipo_estimulo));
    EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, 0), c.click);
    EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, 1), c.trapezio);
    EXPECT_EQ(v(e, "sst__tipos_estimulo", Propriedade::TabEnabled, 2), c.tom);
    // These locks hold for every row, including the unknown stimulus types whose tabs get no
    // entry.
    for (const char* locked : {"tlb__ouvido_estimular", "fra__configuracao_estimulo", "fra__est_tom_raro_freq_polaridade"})
        EXPECT_EQ(v(e, locked), QVariant(false)) << locked;
    // An unknown stimulus type is passed over silently, unlike an unexpected tab in
    // controles_para_aquisicao, which fills the message.
    EXPECT_TRUE(e.mensagem.isEmpty());
}

// The last row differs from the first only in its capital letter, so the comparison must be
// case-sensitive: "click" counts as unknown and leaves the three tabs alone.
INSTANTIATE_TEST_SUITE_P(Tipos, AbasDoTracado,
                         ::testing::Values(CasoAbas{"Click", true, false, false},
                                           CasoAbas{"Trapezio", false, true, true},
                                           CasoAbas{"Tom", false, false, true},
                                           CasoAbas{"Tom_Raro_Freq", false, false, true},
                                           CasoAbas{"---", QVariant(), QVariant(), QVariant()},
                                           CasoAbas{"", QVariant(), QVariant(), QVariant()},
                                           CasoAbas{"click", QVariant(), QVariant(), QVariant()}));

} // namespace
