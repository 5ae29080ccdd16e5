// Time windows, rate and averages ranges, latency ranges, ramp coupling,
// the cycles fit and the intensity warning.
#include "parameters_fixture.h"
#include "platform/string_table.h"

#include <functional>

using parametros::Combo;
using parametros::PainelParametros;
using parametros::Slider;
using teste_parametros::ParametrosTeste;

namespace {

// Drives the free functions that fit the parameter panel to an exam type and checks what they
// leave in its combos and sliders, then the intensity question asked before acquisition. Most
// tests are tables: a row gives the inputs, the function under test changes a panel or reads a
// trace matrix, and the row's expected values are compared. The inherited script stands between
// the code and its message boxes, recording each one and supplying queued answers, so a silent
// path is proved by an empty record. Since that record accumulates, checks for silence must run
// before the calls meant to raise a message.
class Limites : public ParametrosTeste {};

TEST_F(Limites, JanelasPorTipoDeExame)
{
    const std::pair<uint8_t, QStringList> casos[] = {
        {1, {"10ms", "20ms"}},    {2, {"50ms", "100ms"}},   {3, {"500ms", "1000ms"}}, {4, {"500ms", "1000ms"}},
        {5, {"500ms", "1000ms"}}, {6, {"100ms"}},           {7, {"5ms", "10ms"}},     {8, {"50ms", "100ms"}}};
    // One panel serves the whole loop, so each call has to replace the previous type's entries. If
    // it appended, the second row would already find four items instead of two.
    PainelParametros p;
    for (const auto& [tipo, janelas] : casos) {
        gsub__carega_valores_janela_temporal_no_combobox(tipo, p.cbo__janela_temporal, true, p);
        EXPECT_EQ(p.cbo__janela_temporal.itens, janelas) << int(tipo);
        // Filling the list selects nothing; a caller that needs a window chosen has to set the
        // index afterwards.
        EXPECT_EQ(p.cbo__janela_temporal.ListIndex, -1);
    }
    // With the flag false the list is not narrowed to the exam type: type 1 gets four entries here
    // against two in the table above.
    gsub__carega_valores_janela_temporal_no_combobox(1, p.cbo__janela_temporal, false, p);
    EXPECT_EQ(p.cbo__janela_temporal.ListCount(), 4);
    EXPECT_TRUE(script.asked().empty());
    // An exam type outside 1 to 8 empties the combo, which still held four entries from the call
    // before, and reports itself once.
    gsub__carega_valores_janela_temporal_no_combobox(9, p.cbo__janela_temporal, true, p);
    EXPECT_EQ(p.cbo__janela_temporal.ListCount(), 0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Situação não prevista em: [gsub__carega_valores_janela_temporal_no_combobox] \r\n"
                             " Módulo: [bas__22_aquisicao]"));
    EXPECT_EQ(script.messages()[0].style, platform::vbOKOnly);
}

TEST_F(Limites, FaixaDaFrequenciaDeEstimulo)
{
    struct Caso {
        uint8_t tipo;
        const char* janela;
        int min, max;
        // Any other value is the number the message ends with. It follows the branch that rejected
        // the input and not always the type: types 2 and 8 share 2, and the unknown types 0 and 9
        // both give 8.
        int condicao;  // 0: no message
    };
    // The first fifteen rows are accepted pairs of type and window. For the types whose limits
    // vary, the longer window has the lower maximum, as in type 1 with 750 at 10ms and 400 at
    // 20ms. The last eight rows are refused pairs, which all end with the range 1 to 700.
    const Caso casos[] = {
        {1, "10ms", 5, 750, 0},   {1, "20ms", 5, 400, 0},  {2, "50ms", 5, 140, 0},   {2, "100ms", 5, 90, 0},
        {3, "500ms", 3, 19, 0},   {3, "1000ms", 3, 9, 0},  {4, "500ms", 3, 19, 0},   {4, "1000ms", 3, 9, 0},
        {5, "500ms", 3, 19, 0},   {5, "1000ms", 3, 9, 0},  {6, "100ms", 5, 800, 0},  {7, "5ms", 5, 750, 0},
        {7, "10ms", 5, 750, 0},   {8, "50ms", 5, 140, 0},  {8, "100ms", 5, 90, 0},
        {1, "50ms", 1, 700, 1},   {8, "10ms", 1, 700, 2},  {2, "10ms", 1, 700, 2},   {3, "10ms", 1, 700, 3},
        {6, "10ms", 1, 700, 6},   {7, "20ms", 1, 700, 7},  {9, "10ms", 1, 700, 8},   {0, "10ms", 1, 700, 8},
    };
    for (const Caso& c : casos) {
        script.clear();
        // A new panel for each row keeps a range set by the previous row from passing as this
        // row's result.
        PainelParametros p;
        gsub__seta_val_max_min_freq_estimulo(c.tipo, p.sld__frequencia_estimulo, QString::fromLatin1(c.janela), p);
        EXPECT_EQ(p.sld__frequencia_estimulo.Min, c.min) << int(c.tipo) << c.janela;
        EXPECT_EQ(p.sld__frequencia_estimulo.Max, c.max) << int(c.tipo) << c.janela;
        if (c.condicao == 0) {
            EXPECT_TRUE(script.asked().empty());
        } else {
            ASSERT_EQ(script.messages().size(), 1u);
            EXPECT_EQ(script.messages()[0].prompt,
                      QStringLiteral("Situação não prevista em: [gsub__seta_val_max_min_freq_estimulo] \r\n"
                                     " Módulo: [bas__22_aquisicao]\r\nCondição %1")
                          .arg(c.condicao));
            EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
        }
    }
}

// Changing the limits moves the position only when it falls outside them, and later writes through
// definir_valor are held to the new limits.
TEST_F(Limites, PosicaoAcompanhaAFaixa)
{
    PainelParametros p;
    p.definir_valor(p.sld__frequencia_estimulo, 600);
    gsub__seta_val_max_min_freq_estimulo(1, p.sld__frequencia_estimulo, "20ms", p);
    // 600 lies above the new maximum for type 1 at 20ms, so the position is pulled down to 400.
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 400);
    p.definir_valor(p.sld__frequencia_estimulo, 5);
    gsub__seta_val_max_min_freq_estimulo(3, p.sld__frequencia_estimulo, "1000ms", p);
    // The new range is 3 to 9 and 5 already lies inside it, so the position stays and is not
    // dragged to the new minimum.
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 5);
    EXPECT_EQ(p.sld__frequencia_estimulo.Min, 3);
    p.definir_valor(p.sld__frequencia_estimulo, 1);
    // The write of 1 is below the minimum of 3 and lands on 3.
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 3);
}

TEST_F(Limites, FaixaDePromediacoes)
{
    const std::pair<uint8_t, int> casos[] = {{1, 20000}, {2, 10000}, {3, 5000}, {4, 5000},
                                             {5, 5000},  {6, 20000}, {7, 20000}, {8, 10000}};
    for (auto [tipo, maximo] : casos) {
        PainelParametros p;
        // 15000 lies between the limits in the table, so both outcomes occur: types 1, 6 and 7
        // allow 20000 and keep it, while the others cut it to 10000 or 5000.
        p.definir_valor(p.sld__numero_promediacoes, 15000);
        gsub__seta_val_max_min_promediacoes(tipo, p.sld__numero_promediacoes, p);
        EXPECT_EQ(p.sld__numero_promediacoes.Max, maximo);
        EXPECT_EQ(p.sld__numero_promediacoes.Min, 2);
        EXPECT_EQ(p.sld__numero_promediacoes.Value, std::min(15000, maximo));
    }
    EXPECT_TRUE(script.asked().empty());
    PainelParametros p;
    gsub__seta_val_max_min_promediacoes(9, p.sld__numero_promediacoes, p);
    ASSERT_EQ(script.messages().size(), 1u);
    // An unknown type ends in condition 8, the same number the stimulus rate function reports for
    // it.
    EXPECT_TRUE(script.messages()[0].prompt.endsWith("\r\nCondição 8"));
}

TEST_F(Limites, FaixasDeLatencia)
{
    // Each list is the window times 1, 0.75, 0.5, 0.25, 0.2 and 0.1, in that order. For 50 this
    // gives 50, 37.5, 25, 12.5, 10 and 5. The texts use a decimal comma and drop trailing zeros,
    // so a change in number formatting breaks these rows.
    const std::pair<float, QStringList> casos[] = {
        {5, {"5ms", "3,75ms", "2,5ms", "1,25ms", "1ms", "0,5ms"}},
        {10, {"10ms", "7,5ms", "5ms", "2,5ms", "2ms", "1ms"}},
        {20, {"20ms", "15ms", "10ms", "5ms", "4ms", "2ms"}},
        {50, {"50ms", "37,5ms", "25ms", "12,5ms", "10ms", "5ms"}},
        {100, {"100ms", "75ms", "50ms", "25ms", "20ms", "10ms"}},
        {500, {"500ms", "375ms", "250ms", "125ms", "100ms", "50ms"}},
        {1000, {"1000ms", "750ms", "500ms", "250ms", "200ms", "100ms"}},
    };
    for (const auto& [janela, itens] : casos) {
        PainelParametros p;
        // The leftover entry shows that the list is rebuilt; it would remain in the comparison if
        // the function only appended.
        p.cbo__latencia.itens = {"velho"};
        gsub__seta_valor_combo_latencia(p.cbo__latencia, janela, p);
        EXPECT_EQ(p.cbo__latencia.itens, itens) << janela;
        // The first entry, the full window, is selected at once, unlike the time window combo,
        // which is left without a selection.
        EXPECT_EQ(p.cbo__latencia.ListIndex, 0);
    }
}

TEST_F(Limites, AcoplamentoDasRampas)
{
    struct Caso {
        int subida, descida;  // on entry (the slider just moved already holds its new value)
        int e_subida, e_descida, e_plato;
    };
    // Rise and fall may add up to at most 99, so the plateau keeps at least 1. When they exceed
    // that, both drop by the whole excess: 70 and 40 make 110, 11 too many, giving 59 and 29 and a
    // plateau of 12. Neither goes below 1: with 1 and 100 the excess is 2, the fall becomes 98 and
    // the rise stays at 1.
    const Caso casos[] = {
        {50, 30, 50, 30, 20}, {60, 40, 59, 39, 2}, {70, 40, 59, 29, 12}, {80, 30, 69, 19, 12},
        {40, 70, 29, 59, 12}, {30, 30, 30, 30, 40}, {99, 1, 98, 1, 1},   {1, 100, 1, 98, 1},
    };
    for (const Caso& c : casos) {
        PainelParametros p;
        p.definir_valor(p.sld__subida_tom, c.subida);
        p.definir_valor(p.sld__descida_tom, c.descida);
        gsub__ajusta_sliders_tom_trapezio(p.sld__plato_tom, p.sld__subida_tom, p.sld__descida_tom, p);
        EXPECT_EQ(p.sld__subida_tom.Value, c.e_subida) << c.subida << "/" << c.descida;
        EXPECT_EQ(p.sld__descida_tom.Value, c.e_descida) << c.subida << "/" << c.descida;
        EXPECT_EQ(p.sld__plato_tom.Value, c.e_plato) << c.subida << "/" << c.descida;
        // The three parts are percentages of one tone, so their sum must be 100 whichever slider
        // was corrected.
        EXPECT_EQ(p.sld__subida_tom.Value + p.sld__descida_tom.Value + p.sld__plato_tom.Value, 100);
    }
}

TEST_F(Limites, CiclosQueCabemNaJanela)
{
    struct Caso {
        uint8_t tipo;
        int frequencia;
        const char* janela;
        int posicao;
        int e_posicao, e_max, e_tick;
        // 40 differs from the values the function sets in these rows (1, 10 and 15), so finding 40
        // afterwards means the tick was left alone.
        int tick_antes = 40;
    };
    // X in the row notes is 40 percent of the cycles that fill the window: 1000 Hz over 10 ms is
    // 10 cycles, so X is 4, and 250 Hz over 5 ms is 1.25 cycles, which cuts down to 0. A position
    // survives only while it is below X; otherwise it returns to 1.
    const Caso casos[] = {
        {1, 1000, "10ms", 10, 1, 4, 1},       // X = 4: position falls back to the minimum
        {1, 4000, "10ms", 10, 10, 16, 1},     // X = 16
        {4, 250, "1000ms", 10, 10, 92, 10},   // 100 cycles exceed 16000 points: 92
        {1, 1000, "10ms", 4, 1, 4, 1},        // a position equal to X is reset too
        {1, 250, "5ms", 3, 1, 2, 1},          // X = 0: maximum 2
        {3, 1000, "500ms", 30, 30, 200, 40},  // X = 200: the tick stays
        {3, 2000, "500ms", 30, 30, 400, 15},  // 400 x 48.7 points fit
        {3, 8000, "1000ms", 30, 30, 2626, 15}, // 3200 cycles, cut to 16000 points
        {2, 1000, "50ms", 10, 10, 20, 1},
    };
    for (const Caso& c : casos) {
        PainelParametros p;
        p.sld__ciclos_tom.TickFrequency = c.tick_antes;
        p.definir_valor(p.sld__ciclos_tom, c.posicao);
        gsub__tom_ajusta_configuracao(p.sld__ciclos_tom, p.sld__frequencia_estimulo, c.frequencia,
                                      QString::fromLatin1(c.janela), c.tipo, p);
        EXPECT_EQ(p.sld__ciclos_tom.Value, c.e_posicao) << c.frequencia << " " << c.janela;
        EXPECT_EQ(p.sld__ciclos_tom.Max, c.e_max) << c.frequencia << " " << c.janela;
        EXPECT_EQ(p.sld__ciclos_tom.TickFrequency, c.e_tick) << c.frequencia << " " << c.janela;
    }
    EXPECT_TRUE(script.asked().empty());
    PainelParametros p;
    // A tone of 0 Hz is refused with a message naming the function, while the table rows before it
    // raise none.
    gsub__tom_ajusta_configuracao(p.sld__ciclos_tom, p.sld__frequencia_estimulo, 0, "10ms", 1, p);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains("[gsub__tom_ajusta_configuracao]"));
}

// Gives the intensity tests five traces of exam type 1 at level 100, below the level that triggers
// the question, so each test raises only the traces it is about.
class Intensidade : public Limites {
protected:
    void SetUp() override
    {
        Limites::SetUp();
        // The bounds are inclusive and start at 1: exam type first, then trace code. Indexing
        // elsewhere follows the same order, as in ondas(1, t).
        ondas.redimensionar(1, 10, 1, 99);
        for (int t = 1; t <= 5; ++t)
            ondas(1, t).Str_Estimulo = "100";
        tracados = {"1", "2", "3", "4", "5"};
    }
    typ__ondas_matriz ondas;
    // Trace codes as text, in list order. They are keys into the second index of the matrix and
    // need not be sorted or consecutive, and an automatic run follows this order.
    QStringList tracados;
};

// The limit is inclusive: 119 passes in silence and 120 already asks, although the text speaks of
// levels above 120.
TEST_F(Intensidade, AvisoAcimaDe120)
{
    ondas(1, 2).Str_Estimulo = "119";
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "2", false));
    EXPECT_TRUE(script.asked().empty());

    ondas(1, 2).Str_Estimulo = "120";
    // Answers are queued before the call that asks, because the question is answered while the
    // function runs.
    script.answer_msgbox(platform::vbNo);
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "2", false));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("CUIDADO: \rIntensidade de estímulo superior a 120 dB SPL pode ser excessiva \r"
                             "para pacientes com audição normal.\r\rContinuar a aquisição de sinal ?\r"));
    // The second button, No, is the default, so pressing Enter without reading does not start a
    // loud acquisition.
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2);

    script.answer_msgbox(platform::vbYes);
    // The queued Yes is used up by this call, which leaves the next one without an answer.
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "2", false));
    // Unanswered: the default button, No.
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "2", false));
}

// The text of the question an automatic run asks, naming its loudest trace.
QString pergunta_da_sequencia(int tracado, const char* fone, int ouvido_res, int nivel, const QString& linha_tom = {})
{
    using platform::LoadResString;
    // The four-argument form of arg fills all places in one pass, so a percent sign inside a
    // transducer name would not be taken for another place. The comparison is exact, including the
    // bare \r breaks.
    QString t = QStringLiteral("CUIDADO: \rIntensidade de estímulo superior a 120 dB SPL pode ser excessiva \r"
                               "para pacientes com audição normal.\r") +
                LoadResString(9660).arg(QString::number(tracado), QString::fromUtf8(fone), LoadResString(ouvido_res),
                                        QString::number(nivel)) +
                QStringLiteral("\r");
    // The tone line appears only for stimuli with a rare and a frequent tone; a click leaves it
    // out together with its line break.
    if (!linha_tom.isEmpty())
        t += linha_tom + QStringLiteral("\r");
    return t + QStringLiteral("\rContinuar a aquisição de sinal ?\r");
}

TEST_F(Intensidade, ModoAutomaticoExaminaOsSeguintes)
{
    ondas(1, 4).Str_Estimulo = "125";
    ondas(1, 5).Str_Estimulo = "130";
    // Outside automatic mode only the shown trace counts: trace 2 is at 100, so the 125 and 130
    // further down the list ask nothing.
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "2", false, nullptr, "TDH-39"));
    EXPECT_TRUE(script.asked().empty());
    script.answer_msgbox(platform::vbYes);
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "2", true, nullptr, "TDH-39"));
    // One question, naming the loudest trace, not the first one at 120 or more.
    ASSERT_EQ(script.messages().size(), 1u);
    // The traces here store no transducer, and the question names the one passed as the last
    // argument.
    EXPECT_EQ(script.messages()[0].prompt, pergunta_da_sequencia(5, "TDH-39", 9662, 130));
}

// An automatic run hears exactly the entries the sequence will start: the
// list's order from the shown entry (a protocol's traces sit at the end
// with the codes deleted traces left free), without the traces that
// already have a signal or were made by trace arithmetic, each through its
// own transducer and ear, held to its own maximum.
TEST_F(Intensidade, ModoAutomaticoOuveAsEntradasQueASequenciaInicia)
{
    // A correction of 40 for each ear holds the click on this transducer at 90, so its stored 125
    // must not count as loud.
    teste_parametros::calibra_fones({{"B-71", "click", "40", "40"}});
    // Traces 2 and 3 deleted, a protocol of three exams included.
    tracados = {"1", "4", "2", "3", "5"};
    struct Tracado {
        int codigo;
        const char* fone;
        const char* ouvido;
        const char* nivel;
    } const tracados_gravados[] = {
        {1, "TDH-39", "Direito", "80"},        {4, "TDH-39", "Esquerdo", "100"},
        {2, "E-A-RTONE 3A", "Esquerdo", "125"}, {3, "B-71", "Ambos", "125"},  // held at 90
        {5, "E-A-RTONE 3A", "Direito", "121"},
    };
    for (const Tracado& t : tracados_gravados) {
        typ__ondas& o = ondas(1, t.codigo);
        o.Str_Estimulo = t.nivel;
        o.str_tipo_de_fone = t.fone;
        o.Str_Ouvido = t.ouvido;
        o.Str_Tipo_Estimulo = "Click";
    }
    struct Caso {
        const char* nome;
        const char* mostrado;
        // Changes made here stay for the rows that follow, so the order of the rows matters. Trace
        // 2 keeps its signal once marked, and the fourth row has to clear the mark on trace 5
        // before that trace can be named again.
        std::function<void()> antes;
        int tracado;  // the trace named, 0 when nothing asks
        const char* fone;
        int ouvido_res;
        int nivel;
    } const casos[] = {
        {"from 4: trace 2 out of code order is the loudest", "4", [] {}, 2, "E-A-RTONE 3A", 9661, 125},
        {"trace 2 with a signal: trace 5", "4", [&] { ondas(1, 2).boo_possui_sinal = true; }, 5, "E-A-RTONE 3A",
         9662, 121},
        {"trace 5 made by trace arithmetic: nothing at 120", "4",
         [&] { ondas(1, 5).Str_Canal_Esquerdo_Fundo_Escala = "---"; }, 0, "", 0, 0},
        {"trace 5 back and on screen, the last entry: itself alone", "5",
         [&] { ondas(1, 5).Str_Canal_Esquerdo_Fundo_Escala.clear(); }, 5, "E-A-RTONE 3A", 9662, 121},
        {"the bone vibrator both ears, louder stored than heard", "3", [] {}, 5, "E-A-RTONE 3A", 9662, 121},
        {"the vibrator alone", "3", [&] { ondas(1, 5).boo_possui_sinal = true; }, 0, "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.antes();
        script.clear();
        // No is queued even for rows that expect silence, so an unwanted question would also turn
        // the result false.
        script.answer_msgbox(platform::vbNo);
        EXPECT_EQ(gfun__verifica_intensidade_estimulo(1, ondas, tracados, c.mostrado, true, nullptr, "TDH-39"),
                  c.tracado == 0);
        if (c.tracado == 0) {
            EXPECT_TRUE(script.asked().empty());
            continue;
        }
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].prompt, pergunta_da_sequencia(c.tracado, c.fone, c.ouvido_res, c.nivel));
    }
    // The bone vibrator's 125 is heard at its 90 both ways.
    script.clear();
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "3", false, nullptr, "TDH-39"));
    EXPECT_TRUE(script.asked().empty());
}

TEST_F(Intensidade, ModoAutomaticoSegueOsCodigosDaLista)
{
    // Traces 2 and 4 were deleted: the list holds 1, 3, 5, 7 and 9.
    tracados = {"1", "3", "5", "7", "9"};
    // The deleted codes are left as blank entries. A walk that counted 3, 4, 5 instead of
    // following the list would run into them.
    ondas(1, 2) = typ__ondas{};
    ondas(1, 4) = typ__ondas{};
    ondas(1, 7).Str_Estimulo = "100";
    // Code 9 is larger than the number of entries, five, so a loop that took the list length as
    // its last code would never reach this trace.
    ondas(1, 9).Str_Estimulo = "125";
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "3", false));
    EXPECT_TRUE(script.asked().empty());
    script.answer_msgbox(platform::vbNo);
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "3", true));
    EXPECT_EQ(script.messages().size(), 1u);
}

// The question hears what a run plays. TDH-39 left: one intensity byte,
// corrected for the frequent 1000 Hz tone (+30), plays the rare 4000 Hz
// tone (-3) 33 dB above the slider, whose cap is 97; the click caps at 118.
// A stored level above its trace's cap plays held down at the cap.
TEST_F(Intensidade, TheQuestionHearsTheLouderToneAtTheHeldLevel)
{
    // The last two columns are the left and right ear corrections. The rare tone's offset is the
    // frequent correction minus its own: 30 + 3 = 33 on the left and 20 + 3 = 23 on the right. A
    // slider at 97 therefore sounds at 130 on the left but at 120 on the right.
    teste_parametros::calibra_fones({{"TDH-39", "click", "12", "15"},
                                     {"TDH-39", "1000", "30", "20"},
                                     {"TDH-39", "4000", "-3", "-3"}});
    struct Caso {
        const char* nome;
        uint8_t tipo;
        const char* estimulo;  // stored level
        const char* raro;      // stored rare tone, Hz
        const char* frequente; // stored frequent tone, Hz
        const char* ouvido;
        const char* linha;     // the tone line of the question, "" when none is asked
        int nivel;             // the level the question names
    } casos[] = {
        {"p300 at its cap: the rare tone at 130", 4, "97", "4000", "1000", "Esquerdo",
         "O tom raro de 4000 Hz soa a 130 dB SPL.", 130},
        {"p300 stored above its cap, held at 97", 4, "105", "4000", "1000", "Esquerdo",
         "O tom raro de 4000 Hz soa a 130 dB SPL.", 130},
        {"mmn rare at 119", 5, "86", "4000", "1000", "Esquerdo", "", 0},
        {"mmn rare at 120", 5, "87", "4000", "1000", "Esquerdo", "O tom raro de 4000 Hz soa a 120 dB SPL.", 120},
        // Frequent 4000 Hz: the byte is corrected by -3, the rare 1000 Hz tone
        // sounds 33 dB below the slider; the frequent tone is the louder.
        {"p300 frequent louder", 4, "125", "1000", "4000", "Esquerdo",
         "O tom frequente de 4000 Hz soa a 125 dB SPL.", 125},
        {"p300 right ear: rare at 120 from 97", 4, "97", "4000", "1000", "Direito",
         "O tom raro de 4000 Hz soa a 120 dB SPL.", 120},
        {"p300 right ear: rare at 119 from 96", 4, "96", "4000", "1000", "Direito", "", 0},
        // A click stored at 121 against a cap of 118 plays at 118: no question.
        {"bera click held below 120", 1, "121", "---", "---", "Esquerdo", "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script.clear();
        typ__ondas_matriz o;
        o.redimensionar(1, 10, 1, 99);
        // Trace 1 stays quiet, so a question in the automatic run that starts from it can only
        // come from trace 2.
        o(c.tipo, 1).Str_Estimulo = "60";
        o(c.tipo, 2).Str_Estimulo = c.estimulo;
        o(c.tipo, 2).Str_Tipo_Estimulo = c.tipo == 1 ? "Click" : "Tom_Raro_Freq";
        o(c.tipo, 2).Str_Tom_Raro_Frequencia = c.raro;
        o(c.tipo, 2).Str_Tom_Freq_Frequencia = c.frequente;
        o(c.tipo, 2).Str_Ouvido = c.ouvido;
        o(c.tipo, 2).str_tipo_de_fone = "TDH-39";
        // An empty tone line also marks the rows where no question is expected.
        const bool pergunta = *c.linha != 0;
        // Only one answer is queued for two calls. The second question goes unanswered and takes
        // the default, No, so both calls return false.
        script.answer_msgbox(platform::vbNo);
        // Trace 2 shown, or later in an automatic sequence from trace 1.
        EXPECT_EQ(gfun__verifica_intensidade_estimulo(c.tipo, o, {"1", "2"}, "2", false), !pergunta);
        EXPECT_EQ(gfun__verifica_intensidade_estimulo(c.tipo, o, {"1", "2"}, "1", true), !pergunta);
        ASSERT_EQ(script.messages().size(), pergunta ? 2u : 0u);
        if (!pergunta)
            continue;
        // The question for a single shown trace carries the tone line but no trace, transducer or
        // ear, since it can only mean the trace on screen.
        EXPECT_EQ(script.messages()[0].prompt,
                  QStringLiteral("CUIDADO: \rIntensidade de estímulo superior a 120 dB SPL pode ser excessiva \r"
                                 "para pacientes com audição normal.\r")
                      + QString::fromUtf8(c.linha) + QStringLiteral("\r\rContinuar a aquisição de sinal ?\r"));
        // The sequence's question names the trace, then its louder tone.
        EXPECT_EQ(script.messages()[1].prompt,
                  pergunta_da_sequencia(2, "TDH-39", *c.ouvido == 'E' ? 9661 : 9662, c.nivel,
                                        QString::fromUtf8(c.linha)));
    }
    // The shown trace is heard as the panel holds it, not as stored.
    typ__ondas_matriz o;
    o.redimensionar(1, 10, 1, 99);
    // The stored level of 60 would ask nothing, so a question below can only come from the panel's
    // values.
    o(4, 1).Str_Estimulo = "60";
    SomTracado painel;
    painel.fone = "TDH-39";
    painel.esquerdo = true;
    // The rare tone's frequency comes before the frequent one: 4000 Hz rare, 1000 Hz frequent.
    painel.estimulo = device::estimulo_gravado(4, "Tom_Raro_Freq", "---", "4000", "1000");
    painel.nivel = 97;
    script.clear();
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(4, o, {"1"}, "1", false, &painel));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains("O tom raro de 4000 Hz soa a 130 dB SPL."));
    // 86 + 33 = 119 for the rare tone, one below the limit, so the same panel now passes and the
    // message count stays at 1.
    painel.nivel = 86;
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(4, o, {"1"}, "1", false, &painel));
    EXPECT_EQ(script.messages().size(), 1u);
}

TEST_F(Intensidade, TracosEEGEErros)
{
    for (int t = 1; t <= 5; ++t)
        ondas(1, t).Str_Estimulo = "---";
    // Traces whose level is the placeholder text stop the run without a message: the result is
    // false although nothing was asked, so false does not always mean the user refused.
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "1", true));
    // Type 9 passes this check in silence whatever the traces hold, whereas the range functions
    // report it as an unknown type.
    EXPECT_TRUE(gfun__verifica_intensidade_estimulo(9, ondas, tracados, "1", true));
    EXPECT_TRUE(script.asked().empty());
    // No trace shown is an error: the function reports it and returns false, so acquisition does
    // not go ahead.
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "", false));
    // A level that is not a number is reported as well, unlike the placeholder, which is why the
    // count reaches two.
    ondas(1, 1).Str_Estimulo = "x";
    EXPECT_FALSE(gfun__verifica_intensidade_estimulo(1, ondas, tracados, "1", false));
    EXPECT_EQ(script.messages().size(), 2u);
    EXPECT_TRUE(script.messages()[0].prompt.contains("[gfun__verifica_intensidade_estimulo]"));
}

} // namespace
