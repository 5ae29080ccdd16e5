/*
 * Exercises the arithmetic that turns stored traces into a new one: their mean for Soma, their
 * difference for Subtracao. Operand records are filled in the shared g_ondas array, list rows say
 * which are checked, gfun__operacao_verifica_operandos turns the rows into operand codes or a
 * message, and gsub__operacao_calcula_tracado writes the result into record 9. The store tests
 * then save that record with gfun__operacao_grava_tracado and read the rows back from the
 * database. Each stage needs the one before it: the calculation takes the operands the check
 * returned, and the save takes the record the calculation filled.
 */
#include "analysis_fixture.h"

#include "acquisition/signal_encoding.h"
#include "analysis/trace_arithmetic.h"
#include "config/typ_ini.h"
#include "database/database.h"

using namespace anatest;

namespace {

// The operand check takes the intensity from this row text, while it takes the ear from the trace
// record. That is why the cases below change the intensity through the text and the ear through
// Str_Ouvido.
const QString kProps = QStringLiteral("Orelha-Esquerda | Click | Estímulo:80dBSPL | Promediações:2000");

class TraceArithmetic : public AnalysisDb {
protected:
    // Trace `codigo` of BERA: every sample of channels 1 and 2 at `nivel`,
    // stored at "1µV", 10 ms, left ear, 80 dB click of polarity `polaridade`.
    typ__ondas& operando(uint8_t codigo, float nivel, const QString& polaridade = QStringLiteral("Rarefacao"),
                         int n = 1000)
    {
        // Samples are numbered from 1, so the vector gets one element more than there are samples;
        // element 0 only fills the unused place.
        typ__ondas& o = prepara_tracado(1, codigo, std::vector<float>(size_t(n) + 1, nivel), 1, QStringLiteral("80"));
        // Channel 2 is filled by hand, raw and filtered alike, so that tests can tell a
        // per-channel result from one that only handles channel 1.
        for (int i = 1; i <= n; ++i)
            o.sng_sinal(2, i) = o.sng_sinal_filtrado(2, i) = nivel;
        o.sng_posicao_inicio_sinal[2] = nivel;
        o.Str_Ouvido = QStringLiteral("Esquerdo");
        o.Str_Tipo_Estimulo = QStringLiteral("Click");
        o.Str_Click_Polaridade = polaridade;
        // Numbers are kept as text with a decimal comma, so "27,7" has to be read as 27.7 when the
        // new trace averages this field.
        o.Str_Frequencia = QStringLiteral("27,7");
        o.Str_Promediacoes = QStringLiteral("2000");
        o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("2100");
        // "---" stands for a field without a value. Masking accepts it and counts it as 0, but the
        // count of averages does not, as the last test of the first fixture shows.
        o.Str_Mascaramento = QStringLiteral("---");
        o.Str_Paradigma = QStringLiteral("---");
        return o;
    }
    std::vector<linha_lista_exames> linhas(std::initializer_list<std::pair<int, bool>> codigos)
    {
        // The code is written with two digits, so 1 becomes "01" and 12 stays "12"; the first test
        // reads it back with toInt().
        std::vector<linha_lista_exames> v;
        for (auto [codigo, marcada] : codigos)
            v.push_back({QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')), kProps, marcada});
        return v;
    }
    // Checks and computes trace 9 from the checked rows.
    typ__ondas& calcula(operacao_tracados op, std::initializer_list<std::pair<int, bool>> codigos,
                        const QString& escala = QStringLiteral("1µV"))
    {
        // Code 99 has no row in the list, so no unchecked trace is pulled in as the selected one
        // and the operands are exactly the checked rows.
        auto l = linhas(codigos);
        const operandos_tracados ops = gfun__operacao_verifica_operandos(l, 99, op, 1, g_ondas);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this
        // function returns a reference.
        EXPECT_TRUE(ops.mensagem.isEmpty()) << ops.mensagem.toStdString();
        gsub__operacao_calcula_tracado(op, 1, ops, 9, escala, g_ondas);
        // The reference is to the live record, so a second calcula in the same test overwrites
        // what the first one returned.
        return g_ondas(1, 9);
    }
};

// Runs the operand check over cases where more than one rule is broken, to fix which message wins:
// the limit of two for a subtraction comes before the ear, and the ear before the intensity. The
// operand codes are returned even when there is a message.
TEST_F(TraceArithmetic, ChecksOfTheOperands)
{
    for (uint8_t c : {1, 2, 3})
        operando(c, 2047);
    struct Caso {
        const char* nome;
        operacao_tracados op;
        std::vector<std::pair<int, bool>> linhas;
        uint8_t selecionado;
        // Ear and row text vary for trace 3 only; traces 1 and 2 stay alike, so a case that leaves
        // out trace 3 cannot fail on these two.
        const char* ouvido3;
        QString props3;
        const char* mensagem;
        std::vector<uint8_t> codigos;
    };
    const QString outra_intensidade = QStringLiteral("Orelha-Esquerda | Click | Estímulo:70dBSPL | Promediações:2000");
    const Caso casos[] = {
        {"only the selected", operacao_tracados::Soma, {{1, false}, {2, false}}, 1, "Esquerdo", kProps,
         "Para realizar a operação é necessário ter mais de um traçado selecionado.", {1}},
        {"one checked plus the selected", operacao_tracados::Soma, {{1, false}, {2, true}}, 1, "Esquerdo", kProps, "",
         {1, 2}},
        {"subtraction of three, ears differ", operacao_tracados::Subtracao, {{1, true}, {2, true}, {3, true}}, 1,
         "Direito", kProps, "Para realizar a subtração apenas no máximo 2 traçados podem estar selecionados.", {1, 2, 3}},
        {"ear and intensity differ", operacao_tracados::Soma, {{1, true}, {3, true}}, 1, "Direito", outra_intensidade,
         "Para realizar a operação é necessário que os traçados tenham a mesma Orelha estimulada.", {1, 3}},
        {"intensity differs", operacao_tracados::Soma, {{1, true}, {3, true}}, 1, "Esquerdo", outra_intensidade,
         "Para realizar a operação é necessário que os traçados tenham a mesma intensidade de estítulo.", {1, 3}},
        {"subtraction of two", operacao_tracados::Subtracao, {{1, true}, {3, true}}, 3, "Esquerdo", kProps, "", {1, 3}},
    };
    // The check marks records as checked, so the marks of the previous case have to be cleared or
    // they would hide a missing one here.
    for (const Caso& c : casos) {
        for (uint8_t k : {1, 2, 3})
            g_ondas(1, k).boo_checked_lista_exames = false;
        g_ondas(1, 3).Str_Ouvido = QString::fromLatin1(c.ouvido3);
        std::vector<linha_lista_exames> l;
        for (auto [codigo, marcada] : c.linhas)
            l.push_back({QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')), codigo == 3 ? c.props3 : kProps,
                         marcada});
        // The rows are passed as a list the check may change: in the second case row 1 starts
        // unchecked, is the selected one, and comes back checked with codes 1 and 2.
        const operandos_tracados r = gfun__operacao_verifica_operandos(l, c.selecionado, c.op, 1, g_ondas);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(r.codigos, c.codigos) << c.nome;
        // The selected trace always takes part: its row and its record end up checked.
        for (const linha_lista_exames& x : l) {
            if (x.texto.toInt() == c.selecionado) {
                EXPECT_TRUE(x.marcada) << c.nome;
            }
        }
        for (auto [codigo, marcada] : c.linhas) {
            // The record's mark is only tested where the row began unchecked, which is the case in
            // which the check has to add the selected trace itself.
            if (codigo == c.selecionado && !marcada) {
                EXPECT_TRUE(g_ondas(1, c.selecionado).boo_checked_lista_exames) << c.nome;
            }
        }
    }
    // With matching operands the result also carries their common ear, stimulus type and
    // intensity. The intensity is the bare "80dBSPL", cut out of the "Estímulo:" part of the row
    // text.
    auto l = linhas({{1, true}, {2, true}});
    const operandos_tracados r = gfun__operacao_verifica_operandos(l, 1, operacao_tracados::Soma, 1, g_ondas);
    EXPECT_EQ(r.ouvido, QStringLiteral("Esquerdo"));
    EXPECT_EQ(r.tipo_estimulo, QStringLiteral("Click"));
    EXPECT_EQ(r.intensidade, QStringLiteral("80dBSPL"));
    EXPECT_EQ(gfun__operacao_confirmacao(operacao_tracados::Soma),
              QStringLiteral("Esta operação criará um novo traçado com a SOMA dos traçados selecionados.  Continuar ?"));
    EXPECT_EQ(gfun__operacao_confirmacao(operacao_tracados::Subtracao),
              QStringLiteral("Esta operação criará um novo traçado com a SUBTRAÇÃO dos traçados selecionados.  Continuar ?"));
}

// A sum is stored as the mean, so two equal traces must give the same trace again: (1800 + 1800) ÷
// 2 = 1800 at sample 500 and 2047 elsewhere.
TEST_F(TraceArithmetic, SumOfIdenticalTracesReproducesThem)
{
    // Only the raw sample is changed. The new trace's filtered sample must still come out as 1800,
    // so the filtered array has to follow the raw operands.
    operando(1, 2047).sng_sinal(1, 500) = 1800;
    operando(2, 2047).sng_sinal(1, 500) = 1800;
    const typ__ondas& n = calcula(operacao_tracados::Soma, {{1, true}, {2, true}});
    EXPECT_EQ(n.sng_sinal(1, 1), 2047.0f);
    EXPECT_EQ(n.sng_sinal(1, 500), 1800.0f);
    EXPECT_EQ(n.sng_sinal_filtrado(1, 500), 1800.0f);
    // Each sample is stored in 3 bytes. The decoded vector counts from 0, so sample 1 is d[0] and
    // sample 500 is d[499].
    const std::vector<int32_t> d = sinal::decodificar(n.Str_Sinal_Aquisitado[1], 3);
    ASSERT_EQ(d.size(), 1000u);
    EXPECT_EQ(d[0], 2047);
    EXPECT_EQ(d[499], 1800);
    // Pins the byte order of the stored form, highest byte first: 2047 is 0x0007FF, hence 00 07
    // FF. Decoding alone would not notice if encoder and decoder changed their order together.
    EXPECT_EQ(n.Str_Sinal_Aquisitado[1].left(3), QByteArray("\x00\x07\xff", 3));
}

TEST_F(TraceArithmetic, SumOfThreeIsTheirMean)
{
    operando(1, 2000);
    operando(2, 2100);
    operando(3, 2301);
    const typ__ondas& n = calcula(operacao_tracados::Soma, {{1, true}, {2, true}, {3, true}});
    // 6401 ÷ 3 = 2133.67: kept as a single, stored rounded.
    EXPECT_FLOAT_EQ(n.sng_sinal(1, 10), 6401.0f / 3.0f);
    EXPECT_FLOAT_EQ(n.sng_sinal(2, 10), 6401.0f / 3.0f);
    // The record keeps the fraction and only the encoded bytes are rounded, here to the nearest
    // whole number. Index 9 is sample 10.
    EXPECT_EQ(sinal::decodificar(n.Str_Sinal_Aquisitado[1], 3)[9], 2134);
    // The polarity field of the new trace holds a label instead of a polarity: each operand's
    // two-digit code and polarity letter, joined by the sign of the operation.
    EXPECT_EQ(n.Str_Click_Polaridade, QStringLiteral("01R+02R+03R"));
    // Channels without samples give zeros.
    EXPECT_EQ(sinal::decodificar(n.Str_Sinal_Aquisitado[3], 3)[0], 0);
}

// The stored difference cannot go below zero, so when its lowest sample is negative the whole
// channel is raised by that amount. The shape is kept; only the level moves.
TEST_F(TraceArithmetic, SubtractionLiftsItsLowestSampleToZero)
{
    struct Caso {
        float a, b;       // levels of the two traces
        float pico_a;     // sample 300 of the first
        float esperado_nivel, esperado_pico;
    };
    // Second case traced: sample 300 gives 1747 − 2047 = −300 and the others give 0, so adding 300
    // makes them 0 and 300. Third case: 2200 − 2047 = 153 and 2300 − 2047 = 253, lowest 153,
    // nothing added.
    const Caso casos[] = {
        {2047, 2047, 2047, 0, 0},      // identical traces: all 0
        {2047, 2047, 1747, 300, 0},    // lowest −300: lifted by 300
        {2200, 2047, 2300, 153, 253},  // above 0 everywhere: not lifted
    };
    for (const Caso& c : casos) {
        // operando rewrites every sample of the trace, so the peak of the previous case does not
        // linger.
        operando(1, c.a).sng_sinal(1, 300) = c.pico_a;
        operando(2, c.b);
        const typ__ondas& n = calcula(operacao_tracados::Subtracao, {{1, true}, {2, true}});
        EXPECT_EQ(n.sng_sinal(1, 1), c.esperado_nivel) << c.pico_a;
        EXPECT_EQ(n.sng_sinal(1, 300), c.esperado_pico) << c.pico_a;
        const std::vector<int32_t> d = sinal::decodificar(n.Str_Sinal_Aquisitado[1], 3);
        EXPECT_EQ(d[0], int32_t(c.esperado_nivel));
        EXPECT_EQ(d[299], int32_t(c.esperado_pico));
        EXPECT_EQ(n.Str_Click_Polaridade, QStringLiteral("01R-02R"));
    }
    operando(1, 2047);
    operando(2, 2047);
    const typ__ondas& n = calcula(operacao_tracados::Subtracao, {{1, true}, {2, true}});
    // Channel 2 goes through the same subtraction: 1000 samples of zero at 3 bytes each make 3000
    // zero bytes.
    EXPECT_EQ(n.Str_Sinal_Aquisitado[2], QByteArray(3000, '\0'));
}

// The letter in the label comes from the polarity field that belongs to the operand's stimulus
// type: C, A or R for the three known polarities, and S for other text such as "---".
TEST_F(TraceArithmetic, LabelPolarityLetters)
{
    struct Caso {
        const char* tipo;
        const char* campo_a;  // polarity of the first operand's field
        const char* esperado;
    };
    const Caso casos[] = {
        {"Click", "Compressao", "01C+12R"}, {"Click", "Alternada", "01A+12R"}, {"Click", "---", "01S+12R"},
        {"Tom", "Rarefacao", "01R+12R"},    {"Trapezio", "Compressao", "01C+12R"},
        {"Tom_Raro_Freq", "Alternada", "01A+12R"},
    };
    for (const Caso& c : casos) {
        typ__ondas& a = operando(1, 2047, QStringLiteral("Rarefacao"));
        a.Str_Tipo_Estimulo = QString::fromLatin1(c.tipo);
        const QString pol = QString::fromLatin1(c.campo_a);
        // The fields are first set to a polarity other than most cases expect, so reading the
        // wrong one shows: for Trapezio with "Compressao", taking the Click field would give 01R
        // instead of 01C.
        a.Str_Click_Polaridade = a.Str_Tom_Polaridade = a.Str_Trapezio_Polaridade = QStringLiteral("Rarefacao");
        if (a.Str_Tipo_Estimulo == QLatin1String("Click"))
            a.Str_Click_Polaridade = pol;
        else if (a.Str_Tipo_Estimulo == QLatin1String("Tom"))
            a.Str_Tom_Polaridade = pol;
        else if (a.Str_Tipo_Estimulo == QLatin1String("Trapezio"))
            a.Str_Trapezio_Polaridade = pol;
        // Set in every case, but only the Tom_Raro_Freq row depends on it; there the other three
        // fields still say "Rarefacao", so 01A can only come from here.
        a.Str_Tom_Raro_Freq_Polaridade = pol;
        // A two-digit code as second operand checks that the label pads 1 to "01" and leaves 12 as
        // it is. Its own letter stays R whatever the first operand has.
        operando(12, 2047, QStringLiteral("Rarefacao"));
        EXPECT_EQ(calcula(operacao_tracados::Soma, {{1, true}, {12, true}}).Str_Click_Polaridade,
                  QString::fromLatin1(c.esperado))
            << c.tipo << " " << c.campo_a;
    }
}

// Fixes how each field of the new trace is derived: some are summed with a ceiling, some averaged,
// some copied from an operand, some reset, and the note already in the record is left alone.
TEST_F(TraceArithmetic, FieldsOfTheNewTrace)
{
    typ__ondas& a = operando(1, 2047);
    typ__ondas& b = operando(2, 2047, QStringLiteral("Compressao"));
    a.Str_Promediacoes = QStringLiteral("15000");
    b.Str_Promediacoes = QStringLiteral("6000");
    a.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("30000");
    b.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("10001");
    a.Str_Mascaramento = QStringLiteral("40");
    a.Str_Estimulo = QStringLiteral("81");
    b.Str_Frequencia = QStringLiteral("30,3");
    b.str_tipo_de_fone = QStringLiteral("E-A-RTONE 3A");
    b.Str_Tom_Frequencia = QStringLiteral("1000");
    g_ondas(1, 9).str_Observacao_tracado = QStringLiteral("nota da inclusão");
    const typ__ondas& n = calcula(operacao_tracados::Soma, {{1, true}, {2, true}}, QStringLiteral("2µV"));
    // The sums have ceilings: 15000 + 6000 = 21000 is held at 20000, and 30000 + 10001 = 40001 is
    // held at 40000.
    EXPECT_EQ(n.Str_Promediacoes, QStringLiteral("20000"));
    EXPECT_EQ(n.Str_Estimulos_Gerados_canais_1_2, QStringLiteral("40000"));
    // The second operand's "---" counts as 0 and still takes part in the mean: (40 + 0) ÷ 2 = 20.
    EXPECT_EQ(n.Str_Mascaramento, QStringLiteral("20"));
    EXPECT_EQ(n.Str_Estimulo, QStringLiteral("80"));  // 161 \ 2
    // (27.7 + 30.3) ÷ 2 = 29, written without decimals when the mean is whole.
    EXPECT_EQ(n.Str_Frequencia, QStringLiteral("29"));
    EXPECT_EQ(n.str_tipo_de_fone, QStringLiteral("E-A-RTONE 3A"));
    EXPECT_EQ(n.Str_Tom_Frequencia, QStringLiteral("1000"));  // the last operand's
    EXPECT_EQ(n.Str_Tipo_Estimulo, QStringLiteral("Click"));
    EXPECT_EQ(n.Str_Ouvido, QStringLiteral("Esquerdo"));
    EXPECT_EQ(n.Str_Ouvido_visualizado, QStringLiteral("Esquerdo"));
    EXPECT_EQ(n.Id_exame, QStringLiteral("9"));
    // The label is built from the new trace's own code, the averaged level and the first letter of
    // the ear: 09, 80, E.
    EXPECT_EQ(n.str_rotulo_tracado, QStringLiteral("09-80E"));
    EXPECT_EQ(n.Str_Janela_Temporal, QStringLiteral("10ms"));
    EXPECT_EQ(n.Str_Canal_Esquerdo_Fundo_Escala, QStringLiteral("---"));
    EXPECT_EQ(n.Str_Canal_4_Filtro_Notch, QStringLiteral("---"));
    EXPECT_EQ(n.Str_Limite_Ruido, QStringLiteral("---"));
    EXPECT_TRUE(n.boo_checked_lista_exames);
    EXPECT_TRUE(n.boo_possui_sinal);
    EXPECT_EQ(n.str_posicao_X_linha_1, QStringLiteral("0"));
    EXPECT_EQ(n.str_posicao_X_linha_8, QStringLiteral("0"));
    // The note was put into record 9 before the calculation, so the calculation must not clear the
    // whole record.
    EXPECT_EQ(n.str_Observacao_tracado, QStringLiteral("nota da inclusão"));
    // The reset covers all six channels, although the operands only have samples in two, and every
    // channel takes the scale passed in rather than the operands' "1µV".
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(n.Sng_Offset_Sinal[size_t(c)], 0.0f);
        EXPECT_EQ(n.sng_posicao_inicio_sinal[size_t(c)], 2048.0f);
        EXPECT_EQ(n.Str_Fundo_Escala_Sinal_Aquisitado[size_t(c)], QStringLiteral("2µV"));
        EXPECT_EQ(n.Str_Fundo_Escala_Visualizacao_Aquisicao[size_t(c)], QStringLiteral("2µV"));
    }
}

TEST_F(TraceArithmetic, RescalingAndUnknownScalesAndSampleCounts)
{
    // Shown at "2µV", a trace stored at "1µV" is halved about 2047; an
    // operand at a scale outside the list adds its samples unscaled (it no
    // longer adds zeros).
    operando(1, 2247);
    operando(2, 2247).Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("200µV");
    const typ__ondas& n = calcula(operacao_tracados::Soma, {{1, true}, {2, true}}, QStringLiteral("2µV"));
    // First operand: 2047 + 200 ÷ 2 = 2147. Second operand, scale not in the list: 2247 unchanged.
    // The mean is 2197.
    EXPECT_EQ(n.sng_sinal(1, 1), (2147.0f + 2247.0f) / 2.0f);

    // Different sample counts, in either order: the new trace holds the 800
    // samples both operands have, and says so.
    for (auto [a, b] : {std::pair{800, 1000}, std::pair{1000, 800}}) {
        operando(3, 2047, QStringLiteral("Rarefacao"), a);
        operando(4, 2047, QStringLiteral("Rarefacao"), b);
        const typ__ondas& m = calcula(operacao_tracados::Soma, {{3, true}, {4, true}});
        // 800 samples at 3 bytes each. Record 9 held 1000 samples after the sum above, so its
        // stored bytes have to be replaced, not written over in part.
        EXPECT_EQ(m.Str_Sinal_Aquisitado[1].size(), 2400) << a;
        EXPECT_EQ(m.str_numero_de_amostras, QStringLiteral("800")) << a;
        EXPECT_EQ(m.sng_sinal(1, 800), 2047.0f) << a;
    }
}

TEST_F(TraceArithmetic, EachChannelFromItsOwnStoredScale)
{
    // Channel 1 stored at "2µV", channel 2 at "1µV", shown at "1µV": only
    // channel 1 is doubled about 2047.
    for (uint8_t c : {1, 2})
        operando(c, 2147).Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("2µV");
    const typ__ondas& n = calcula(operacao_tracados::Soma, {{1, true}, {2, true}});
    // 2147 lies 100 above 2047; doubled, it lies 200 above, at 2247. Both operands are equal, so
    // the mean changes nothing and only the scaling shows.
    EXPECT_EQ(n.sng_sinal(1, 1), 2247.0f);
    EXPECT_EQ(n.sng_sinal(2, 1), 2147.0f);
}

// A count of averages that is no number raises platform::RuntimeError, and this has to happen
// before the first write to the new trace, or a half-filled record would remain.
TEST_F(TraceArithmetic, NoNumberStopsWithoutTouchingTheNewTrace)
{
    operando(1, 2047);
    operando(2, 2047).Str_Promediacoes = QStringLiteral("---");
    // A value the calculation would not produce, since both operands are at 80; if it is still
    // "70" after the exception, the field was not written.
    g_ondas(1, 9).Str_Estimulo = QStringLiteral("70");
    auto l = linhas({{1, true}, {2, true}});
    const operandos_tracados ops = gfun__operacao_verifica_operandos(l, 1, operacao_tracados::Soma, 1, g_ondas);
    EXPECT_THROW(gsub__operacao_calcula_tracado(operacao_tracados::Soma, 1, ops, 9, QStringLiteral("1µV"), g_ondas),
                 platform::RuntimeError);
    EXPECT_EQ(g_ondas(1, 9).Str_Estimulo, QStringLiteral("70"));
    EXPECT_TRUE(g_ondas(1, 9).Str_Sinal_Aquisitado[1].isEmpty());
}

// Adds what saving needs: a consultation numbered 4 and, through inclui, the list row and
// configuration row the new trace is stored under. The save finds its target by consultation, exam
// type and trace code, so all three have to agree with the call.
class TraceArithmeticStore : public TraceArithmetic {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the consultation is inserted into the database it
        // prepares.
        TraceArithmetic::SetUp();
        add_consultation(4);
    }
    // List row of the new trace with its configuration row, as the include leaves them.
    qint64 inclui(uint8_t tipo, uint8_t codigo)
    {
        // The configuration id is the list id plus 100, so a test that keeps the returned list id
        // can reach both rows.
        const qint64 lista = add_trace(4, tipo, codigo);
        exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) VALUES (?, 'Tracado')"),
             {lista + 100});
        // Without this link the configuration saved with the trace could not be reached from its
        // list row.
        exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_Configuracao_Exame=? WHERE Id_indice_lista_exames=?"),
             {lista + 100, lista});
        return lista;
    }
};

// One call must write both the signal rows and the configuration. Exam type 1 stores two channels,
// so two signal rows are expected.
TEST_F(TraceArithmeticStore, SignalRowsAndConfigurationInOneGo)
{
    const qint64 lista = inclui(1, 9);
    operando(1, 2047).sng_sinal(1, 5) = 2000;
    operando(2, 2047, QStringLiteral("Compressao"));
    calcula(operacao_tracados::Soma, {{1, true}, {2, true}});
    ASSERT_TRUE(gfun__operacao_grava_tracado(1, 9, 4, QStringLiteral("1µV"), g_ondas));
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_indice_lista_exames=?"), {lista}), 2);
    QSqlQuery q(database::cnt_banco());
    q.prepare(QStringLiteral("SELECT Id_Canal, Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, "
                             "Str_Fundo_Escala_Sinal_Aquisitado, Str_Fundo_Escala_Visualizacao_Aquisicao, "
                             "Str_Estimulos_Gerados, Str_Estimulos_Promediados, Sng_Offset_Sinal "
                             "FROM Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames=? ORDER BY Id_Canal"));
    q.addBindValue(lista);
    ASSERT_TRUE(q.exec());
    for (int c = 1; c <= 2; ++c) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c);
        // The column comes back as a QVariant; bytes_do_valor turns it into the bytes the decoder
        // expects.
        const std::vector<int32_t> d = sinal::decodificar(sinal::bytes_do_valor(q.value(1)), 3);
        ASSERT_EQ(d.size(), 1000u);
        EXPECT_EQ(d[4], c == 1 ? 2024 : 2047);  // (2000 + 2047) ÷ 2 = 2023.5 → 2024
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("3"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("1µV"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("1µV"));
        // Here the sums stay under their ceilings: 2100 + 2100 = 4200 stimuli and 2000 + 2000 =
        // 4000 averages, the same on each channel's row.
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("4200"));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("4000"));
        EXPECT_EQ(q.value(7).toDouble(), 0.0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT Str_Click_Polaridade FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"),
                     {lista + 100}).toString(),
              QStringLiteral("01R+02C"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Str_Canal_Esquerdo_Fundo_Escala FROM Configuracao_Exame WHERE "
                                    "Id_Configuracao_Exame=?"),
                     {lista + 100}).toString(),
              QStringLiteral("---"));
}

// What is stored must match the record in memory when the operands differ in length: both stop at
// the 800 samples the operands share.
TEST_F(TraceArithmeticStore, OperandsOfDifferentLengthsStoreWhatTheRecordHolds)
{
    const qint64 lista = inclui(1, 9);
    operando(1, 2047, QStringLiteral("Rarefacao"), 800).sng_sinal(1, 700) = 1847;
    operando(2, 2047, QStringLiteral("Rarefacao"), 1000);
    const typ__ondas& n = calcula(operacao_tracados::Soma, {{1, true}, {2, true}});
    ASSERT_TRUE(gfun__operacao_grava_tracado(1, 9, 4, QStringLiteral("1µV"), g_ondas));
    const QVariant texto = scalar(QStringLiteral("SELECT Str_Sinal_Aquisitado FROM Consulta_Sinais_aquisitados "
                                                 "WHERE Id_indice_lista_exames=? AND Id_Canal=1"), {lista});
    const std::vector<int32_t> d = sinal::decodificar(sinal::bytes_do_valor(texto), 3);
    ASSERT_EQ(d.size(), 800u);
    EXPECT_EQ(n.str_numero_de_amostras, QStringLiteral("800"));
    // An exact comparison is possible because all results are whole numbers, so rounding on
    // storage changes nothing. Sample 700 is (1847 + 2047) ÷ 2 = 1947, found at index 699.
    for (int i = 1; i <= 800; ++i)
        ASSERT_EQ(float(d[size_t(i - 1)]), n.sng_sinal(1, i)) << i;
    EXPECT_EQ(d[699], 1947);
}

TEST_F(TraceArithmeticStore, P300StoresSixChannels)
{
    const qint64 lista = inclui(4, 9);
    for (uint8_t c : {1, 2}) {
        typ__ondas& o = g_ondas(4, c);
        // operando always fills a record of exam type 1, so the whole record is copied to the same
        // code under type 4. calcula is bound to type 1 as well, which is why check and
        // calculation are called directly below.
        o = operando(c, 2047);
    }
    auto l = linhas({{1, true}, {2, true}});
    const operandos_tracados ops = gfun__operacao_verifica_operandos(l, 1, operacao_tracados::Soma, 4, g_ondas);
    ASSERT_TRUE(ops.mensagem.isEmpty());
    gsub__operacao_calcula_tracado(operacao_tracados::Soma, 4, ops, 9, QStringLiteral("1µV"), g_ondas);
    ASSERT_TRUE(gfun__operacao_grava_tracado(4, 9, 4, QStringLiteral("1µV"), g_ondas));
    // All six channels get a row, including those for which the operands have no samples.
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_indice_lista_exames=?"), {lista}), 6);
}

TEST_F(TraceArithmeticStore, WithoutAListRowNothingIsStored)
{
    operando(1, 2047);
    operando(2, 2047);
    calcula(operacao_tracados::Soma, {{1, true}, {2, true}});
    // Counted beforehand because the table may already hold rows; what matters is that the failed
    // save adds none.
    const qint64 configuracoes = count(QStringLiteral("Configuracao_Exame"));
    // inclui was not called, so trace 9 has no list row. The save must return false, write nothing
    // and show exactly one message, which carries the name of the procedure in brackets.
    EXPECT_FALSE(gfun__operacao_grava_tracado(1, 9, 4, QStringLiteral("1µV"), g_ondas));
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 0);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), configuracoes);
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[tlb__operacao_ButtonClick]")));
}

} // namespace
