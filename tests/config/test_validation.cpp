// Validation of one exam type and channel: value sets, ranges, fields
// that do not apply, the clean-up flag, and the amplifier list check.
#include "config_fixture.h"
#include "platform/prompts.h"

namespace {

using M = str_canais typ__configuracao_exame::*;
using typ = typ__configuracao_exame;

// Shared starting point for the validation tests. Each case takes a record from base(), spoils one
// or more fields, runs the check against g_ini_fabrica and compares what is left.
class config_validation : public ConfigFixture {
protected:
    // A valid record (the factory values) to change one field of.
    typ__ini base() const
    {
        // Works on a copy, because g_ini_fabrica is also the reference that the validation takes
        // its replacement texts from. Editing it directly would change the expected results of
        // later cases.
        typ__ini r = g_ini_fabrica;
        gsub__carrega_type_ini(r);
        return r;
    }
};

// One row of the channel table: the field is reached through a member pointer, so a single loop
// can serve fields of all stimulus kinds. An input equal to the expected text means that the value
// must be accepted unchanged.
struct Caso {
    const char* nome;
    uint8_t codigo;
    uint8_t canal;
    M campo;
    const char* entrada;
    const char* esperado;
    // Another field set first (e.g. the window a rate depends on).
    M outro = nullptr;
    // Read only when outro is set, so rows that leave both at their null defaults are fine. A row
    // that names a field in outro has to supply a text here too.
    const char* outro_valor = nullptr;
};

// Checks one field at a time, mostly with pairs on either side of a limit: an intensity of 130 is
// kept and 131 is replaced, a click of 50 is kept and 49 is replaced.
TEST_F(config_validation, ChannelFieldsAtAndBeyondTheirLimits)
{
    // The replacement depends on the exam element, not on the field alone: a bad intensity becomes
    // 105 under exam 1 and 115 under exam 8, and a bad noise limit becomes 90 under exam 1 but
    // empty under element 0. When a factory value changes, the expected column of the matching
    // rows changes with it.
    const Caso casos[] = {
        // Noise limit.
        {"noise empty", 1, 1, &typ::str_limite_ruido, "", "90"},
        {"noise 0", 1, 1, &typ::str_limite_ruido, "0", "90"},
        {"noise 101", 1, 2, &typ::str_limite_ruido, "101", "90"},
        {"noise 1", 1, 1, &typ::str_limite_ruido, "1", "1"},
        {"noise 100", 2, 2, &typ::str_limite_ruido, "100", "100"},
        {"noise text", 3, 1, &typ::str_limite_ruido, "muito", "90"},
        {"noise of element 0 is its empty factory value", 0, 1, &typ::str_limite_ruido, "150", ""},
        // Windows.
        {"BERA 50ms", 1, 1, &typ::str_janela_temporal, "50ms", "10ms"},
        {"BERA 20ms", 1, 1, &typ::str_janela_temporal, "20ms", "20ms"},
        {"MLR 50ms", 2, 1, &typ::str_janela_temporal, "50ms", "50ms"},
        {"MLR 20ms", 2, 1, &typ::str_janela_temporal, "20ms", "100ms"},
        {"LLR 1000ms", 3, 2, &typ::str_janela_temporal, "1000ms", "1000ms"},
        {"P300 100ms", 4, 1, &typ::str_janela_temporal, "100ms", "500ms"},
        {"SSP 10ms", 6, 1, &typ::str_janela_temporal, "10ms", "100ms"},
        {"EcochG 10ms", 7, 1, &typ::str_janela_temporal, "10ms", "10ms"},
        {"EcochG 20ms", 7, 1, &typ::str_janela_temporal, "20ms", "5ms"},
        {"VEMP 50ms", 8, 2, &typ::str_janela_temporal, "50ms", "50ms"},
        {"element 0 keeps any window", 0, 1, &typ::str_janela_temporal, "xyz", "xyz"},
        // Rates by exam type and window.
        {"BERA 20ms rate 500", 1, 1, &typ::str_frequencia, "500", "171", &typ::str_janela_temporal, "20ms"},
        {"BERA 20ms rate 400", 1, 1, &typ::str_frequencia, "400", "400", &typ::str_janela_temporal, "20ms"},
        {"BERA 10ms rate 750", 1, 1, &typ::str_frequencia, "750", "750"},
        {"BERA 10ms rate 751", 1, 1, &typ::str_frequencia, "751", "171"},
        {"BERA rate 0", 1, 1, &typ::str_frequencia, "0", "171"},
        {"BERA rate empty", 1, 2, &typ::str_frequencia, "", "171"},
        {"BERA rate not a number", 1, 2, &typ::str_frequencia, "rápido", "171"},
        {"MLR 50ms rate 140", 2, 1, &typ::str_frequencia, "140", "140", &typ::str_janela_temporal, "50ms"},
        {"MLR 100ms rate 91", 2, 1, &typ::str_frequencia, "91", "81"},
        {"LLR 500ms rate 2", 3, 1, &typ::str_frequencia, "2", "2"},
        {"LLR 1000ms rate 10", 3, 1, &typ::str_frequencia, "10", "9", &typ::str_janela_temporal, "1000ms"},
        {"P300 500ms rate 2", 4, 1, &typ::str_frequencia, "2", "9"},
        {"MMN 500ms rate 2", 5, 1, &typ::str_frequencia, "2", "9"},
        {"P300 500ms rate 19", 4, 1, &typ::str_frequencia, "19", "19"},
        {"MMN 1000ms rate 10", 5, 2, &typ::str_frequencia, "10", "9", &typ::str_janela_temporal, "1000ms"},
        {"SSP rate never checked", 6, 1, &typ::str_frequencia, "5000", "5000"},
        {"EcochG 5ms rate 750", 7, 1, &typ::str_frequencia, "750", "750"},
        {"VEMP 100ms rate 90", 8, 1, &typ::str_frequencia, "90", "90"},
        {"element 0 rate unchecked", 0, 1, &typ::str_frequencia, "99999", "99999"},
        // Averages.
        {"BERA averages 20000", 1, 1, &typ::str_promediacoes, "20000", "20000"},
        {"BERA averages 20001", 1, 1, &typ::str_promediacoes, "20001", "2000"},
        {"BERA averages 2", 1, 1, &typ::str_promediacoes, "2", "2"},
        {"BERA averages 1", 1, 1, &typ::str_promediacoes, "1", "2000"},
        {"MLR averages 10001", 2, 1, &typ::str_promediacoes, "10001", "1000"},
        {"VEMP averages 10000", 8, 1, &typ::str_promediacoes, "10000", "10000"},
        {"LLR averages 5001", 3, 1, &typ::str_promediacoes, "5001", "100"},
        {"MMN averages 5000", 5, 1, &typ::str_promediacoes, "5000", "5000"},
        {"averages empty", 7, 1, &typ::str_promediacoes, "", "2000"},
        {"element 0 averages unchecked", 0, 1, &typ::str_promediacoes, "1", "1"},
        // Intensity and masking.
        {"intensity 10", 1, 1, &typ::str_estimulo, "10", "10"},
        {"intensity 130", 1, 1, &typ::str_estimulo, "130", "130"},
        {"intensity 9", 1, 1, &typ::str_estimulo, "9", "105"},
        {"intensity 131", 1, 1, &typ::str_estimulo, "131", "105"},
        {"intensity text", 8, 1, &typ::str_estimulo, "alto", "115"},
        {"intensity empty", 8, 2, &typ::str_estimulo, "", "115"},
        {"masking trimmed", 1, 1, &typ::str_mascaramento, " 40 ", "40"},
        {"masking 0", 1, 1, &typ::str_mascaramento, "0", "85"},
        {"masking empty", 1, 1, &typ::str_mascaramento, "", "85"},
        {"masking not applying", 1, 1, &typ::str_mascaramento, "---", "85"},
        // Odd-ball ratio.
        {"P300 ratio trimmed", 4, 1, &typ::str_paradigma, " 90/10 ", "90/10"},
        {"P300 ratio unknown", 4, 1, &typ::str_paradigma, "60/40", "80/20"},
        {"MMN ratio not applying kept", 5, 1, &typ::str_paradigma, "---", "---"},
        {"BERA ratio", 1, 1, &typ::str_paradigma, "80/20", "---"},
        {"element 0 ratio upper", 0, 1, &typ::str_paradigma, " ab ", "AB"},
        // Stimulus type.
        {"P300 always odd-ball", 4, 1, &typ::str_tipo_estimulo, "Click", "Tom_Raro_Freq"},
        {"MMN not applying", 5, 2, &typ::str_tipo_estimulo, "---", "Tom_Raro_Freq"},
        {"BERA odd-ball type", 1, 1, &typ::str_tipo_estimulo, "Tom_Raro_Freq", "Click"},
        {"BERA trapezoid", 1, 1, &typ::str_tipo_estimulo, "Trapezio", "Trapezio"},
        {"LLR tone", 3, 1, &typ::str_tipo_estimulo, "Tom", "Tom"},
        {"BERA not applying", 1, 1, &typ::str_tipo_estimulo, "---", "Click"},
        {"BERA lower case", 1, 1, &typ::str_tipo_estimulo, "click", "Click"},
        // Click duration.
        {"click 50", 1, 1, &typ::str_click_duracao, "50", "50"},
        {"click 1000", 1, 1, &typ::str_click_duracao, "1000", "1000"},
        {"click 49", 1, 1, &typ::str_click_duracao, "49", "100"},
        {"click 1001", 1, 1, &typ::str_click_duracao, "1001", "100"},
        {"click trimmed", 2, 1, &typ::str_click_duracao, " 200 ", "200"},
        {"click empty", 2, 1, &typ::str_click_duracao, "", "100"},
        {"click too large for 16 bits", 2, 1, &typ::str_click_duracao, "40000", "100"},
        {"SSP click", 6, 1, &typ::str_click_duracao, "100", "---"},
        {"P300 click", 4, 1, &typ::str_click_duracao, "100", "---"},
        {"P300 click not applying kept", 4, 1, &typ::str_click_duracao, "---", "---"},
        // Polarities.
        {"BERA click polarity accented", 1, 1, &typ::str_click_polaridade, "Compressão", "Compressao"},
        {"BERA click polarity lower case", 1, 1, &typ::str_click_polaridade, "compressão", "Alternada"},
        {"BERA trapezoid polarity", 1, 2, &typ::str_trapezio_polaridade, "Rarefação", "Rarefacao"},
        {"SSP click polarity", 6, 1, &typ::str_click_polaridade, "Alternada", "---"},
        {"MMN trapezoid polarity", 5, 1, &typ::str_trapezio_polaridade, "Alternada", "---"},
        {"BERA tone polarity", 1, 1, &typ::str_tom_polaridade, "Compressão", "Compressao"},
        // Trapezoid and tone fields.
        {"trapezoid 50", 1, 1, &typ::str_trapezio_duracao, "50", "50"},
        {"trapezoid 10000", 1, 1, &typ::str_trapezio_duracao, "10000", "10000"},
        {"trapezoid 49", 1, 1, &typ::str_trapezio_duracao, "49", "1000"},
        {"trapezoid 10001", 3, 1, &typ::str_trapezio_duracao, "10001", "1000"},
        {"trapezoid empty", 3, 1, &typ::str_trapezio_duracao, "", "---"},
        {"trapezoid rise 0", 1, 1, &typ::str_trapezio_subida, "0", "0"},
        {"trapezoid rise 101", 1, 1, &typ::str_trapezio_subida, "101", "30"},
        {"trapezoid plateau -1", 1, 1, &typ::str_trapezio_plato, "-1", "40"},
        {"SSP trapezoid", 6, 1, &typ::str_trapezio_duracao, "1000", "---"},
        {"tone envelope", 1, 1, &typ::str_tom_envoltoria, "Hanning", "Hanning"},
        {"tone envelope lower case", 1, 1, &typ::str_tom_envoltoria, "hanning", "Retangular"},
        {"tone 250", 1, 1, &typ::str_tom_frequencia, "250", "250"},
        {"tone 8000", 1, 1, &typ::str_tom_frequencia, "8000", "8000"},
        {"tone 3000", 2, 1, &typ::str_tom_frequencia, "3000", "3000"},
        {"tone 249", 1, 1, &typ::str_tom_frequencia, "249", "4000"},
        {"tone 8001", 2, 1, &typ::str_tom_frequencia, "8001", "1000"},
        {"tone cycles 400", 1, 1, &typ::str_tom_ciclos, "400", "400"},
        {"tone cycles text", 1, 1, &typ::str_tom_ciclos, "dez", "10"},
        {"tone rise 100", 1, 1, &typ::str_tom_subida, "100", "100"},
        {"tone fall 101", 1, 1, &typ::str_tom_descida, "101", "30"},
        {"SSP tone", 6, 1, &typ::str_tom_frequencia, "4000", "---"},
        {"P300 simple tone", 4, 1, &typ::str_tom_envoltoria, "Hanning", "---"},
        {"BERA rare tone", 1, 1, &typ::str_tom_raro_envoltoria, "Hamming", "---"},
        {"BERA rare tone empty", 1, 1, &typ::str_tom_raro_frequencia, "", "---"},
        {"P300 rare 8001", 4, 1, &typ::str_tom_raro_frequencia, "8001", "4000"},
        {"P300 frequent 250", 4, 1, &typ::str_tom_freq_frequencia, "250", "250"},
        {"MMN frequent cycles 400", 5, 1, &typ::str_tom_freq_ciclos, "400", "400"},
        {"MMN rare envelope", 5, 2, &typ::str_tom_raro_envoltoria, "Blackman", "Blackman"},
        {"MMN rare envelope unknown", 5, 2, &typ::str_tom_raro_envoltoria, "Gauss", "Hamming"},
        {"P300 frequent plateau 101", 4, 1, &typ::str_tom_freq_plato, "101", "40"},
        {"P300 odd-ball polarity accented", 4, 1, &typ::str_tom_raro_freq_polaridade, "Compressão", "Compressao"},
        {"SSP odd-ball polarity untouched", 6, 1, &typ::str_tom_raro_freq_polaridade, "Compressão", "Compressão"},
        {"BERA odd-ball polarity", 1, 1, &typ::str_tom_raro_freq_polaridade, "Alternada", "---"},
        {"element 0 tone empty", 0, 1, &typ::str_tom_frequencia, "", "---"},
        {"element 0 tone kept", 0, 1, &typ::str_tom_frequencia, "1", "1"},
        // Amplifier.
        {"full scale 1µV", 1, 1, &typ::str_canal_esquerdo_fundo_escala, "1µV", "50µV"},
        {"full scale 1mV", 1, 1, &typ::str_canal_esquerdo_fundo_escala, "1mV", "1mV"},
        {"right full scale", 2, 2, &typ::str_canal_direito_fundo_escala, "20µV", "20µV"},
        {"high-pass 0,1Hz", 1, 1, &typ::str_canal_esquerdo_filtro_passa_altas, "0,1Hz", "0,1Hz"},
        {"high-pass 0.1Hz", 1, 1, &typ::str_canal_esquerdo_filtro_passa_altas, "0.1Hz", "100Hz"},
        {"low-pass 0,1Hz", 1, 1, &typ::str_canal_direito_filtro_passa_baixas, "0,1Hz", "5000Hz"},
        {"low-pass 3000Hz", 1, 1, &typ::str_canal_direito_filtro_passa_baixas, "3000Hz", "3000Hz"},
        {"notch lower case", 3, 1, &typ::str_canal_esquerdo_filtro_notch, "nao", "SIM"},
        {"notch NAO", 3, 1, &typ::str_canal_direito_filtro_notch, "NAO", "NAO"},
        {"channel 3", 1, 1, &typ::str_canal_3_fundo_escala, "50µV", "---"},
        {"channel 4", 4, 2, &typ::str_canal_4_filtro_notch, "", "---"},
        // EEG: only the amplifier is looked at.
        {"EEG full scale 1µV", 9, 1, &typ::str_canal_esquerdo_fundo_escala, "1µV", "50µV"},
        {"EEG noise untouched", 9, 1, &typ::str_limite_ruido, "150", "150"},
        {"EEG window untouched", 9, 2, &typ::str_janela_temporal, "3ms", "3ms"},
        {"EEG rate untouched", 9, 1, &typ::str_frequencia, "x", "x"},
        {"EEG channel 4", 9, 1, &typ::str_canal_4_fundo_escala, "", "---"},
        {"element 0 amplifier falls back to empty", 0, 1, &typ::str_canal_esquerdo_fundo_escala, "1µV", ""},
    };
    for (const Caso& c : casos) {
        // A new record for each row keeps a change, such as the 20ms window, from leaking into the
        // rows that follow.
        typ__ini r = base();
        // The accepted rate depends on the window, so the window has to be in place before the
        // check runs. With the 10ms window of exam 1 a rate of 750 is kept, but at 20ms a rate of
        // 500 falls back to 171 while 400 is still accepted.
        if (c.outro)
            (r.exame[c.codigo].*c.outro)[c.canal] = QString::fromUtf8(c.outro_valor);
        (r.exame[c.codigo].*c.campo)[c.canal] = QString::fromUtf8(c.entrada);
        // A copy taken after the input is written and before the check runs, so it holds the other
        // channel's text as the check will find it.
        const str_canais outro_canal = r.exame[c.codigo].*c.campo;
        // The clean-up flag is left out on purpose for these rows. Exam 1 has "Click" as its
        // factory stimulus, so a clean-up would turn the tone and trapezoid inputs into "---" and
        // hide the range check being tested.
        gsub__validar_configuracao_exames_typ_ini(c.codigo, c.canal, r, g_ini_fabrica);
        // Inputs and expectations go through fromUtf8 because some contain characters outside
        // ASCII, as in "50µV" and "Compressão". Reading them as Latin-1 would garble both sides
        // and miss the accepted lists.
        EXPECT_EQ((r.exame[c.codigo].*c.campo)[c.canal], QString::fromUtf8(c.esperado)) << c.nome;
        // The other channel is left alone.
        const uint8_t outro = c.canal == 1 ? 2 : 1;
        // Catches a check that writes to a fixed channel or to both channels instead of the one it
        // was given.
        EXPECT_EQ((r.exame[c.codigo].*c.campo)[outro], outro_canal[outro]) << c.nome;
    }
}

// Covers fields that hold one text for the whole exam or record. The member pointers of the first
// table cannot reach them, since those address a per-channel group inside an exam, so each field
// gets an accessor function instead.
TEST_F(config_validation, ExamWideAndGeneralFields)
{
    using Acesso = std::function<QString&(typ__ini&)>;
    // The same accessor writes the input and reads the result, so it has to return a reference.
    // The return type is spelled out because a deduced one would be a copy of the text.
    const Acesso tracado_1 = [](typ__ini& r) -> QString& { return r.exame[1].str_tracado_em_analise; };
    const Acesso tracado_4 = [](typ__ini& r) -> QString& { return r.exame[4].str_tracado_em_analise; };
    const Acesso fone = [](typ__ini& r) -> QString& { return r.str_gerais_tipo_de_fone; };
    // The analysis settings are a separate array in the record, indexed by exam code like the exam
    // array.
    const Acesso faixa = [](typ__ini& r) -> QString& { return r.analise[1].str_faixa_estimulo; };
    const Acesso escala = [](typ__ini& r) -> QString& { return r.exame[1].str_aquisicao_valor_escala_automatica; };
    struct CasoTexto { const char* nome; uint8_t codigo; Acesso campo; const char* entrada; const char* esperado; };
    // The trace kind is compared as a decimal with a comma: "2,5" lies between 1 and 3 and is kept
    // as typed, without rounding, while "3,2" is above 3 and becomes "1". The stimulus range is
    // replaced when empty, but a text such as "abc" passes.
    const CasoTexto casos[] = {
        {"trace kind empty", 1, tracado_1, "", "1"},
        {"trace kind 4", 1, tracado_1, "4", "1"},
        {"trace kind 3", 1, tracado_1, "3", "3"},
        {"trace kind 2,5 compared unrounded", 1, tracado_1, "2,5", "2,5"},
        {"trace kind 3,2", 4, tracado_4, "3,2", "1"},
        {"trace kind text", 4, tracado_4, "raro", "1"},
        {"transducer without 3A", 2, fone, "E-A-RTONE", "TDH-39"},
        {"transducer B-71", 2, fone, "B-71", "B-71"},
        {"transducer empty", 9, fone, "", "TDH-39"},
        {"range empty", 1, faixa, "", "110-110"},
        {"range kept", 1, faixa, "abc", "abc"},
        {"display scale not looked at", 1, escala, "x", "x"},
    };
    for (const CasoTexto& c : casos) {
        typ__ini r = base();
        c.campo(r) = QString::fromUtf8(c.entrada);
        // The channel is fixed at 1 because none of these fields is stored per channel. The exam
        // code does matter, as it selects which element's trace kind and range are examined.
        gsub__validar_configuracao_exames_typ_ini(c.codigo, 1, r, g_ini_fabrica);
        EXPECT_EQ(c.campo(r), QString::fromUtf8(c.esperado)) << c.nome;
    }

    // The delay is accepted from 0 to 2 with both ends included. 2.5 and -0.1 fall outside and are
    // replaced by the factory value 0.9, whereas 0 counts as a real value and not as a missing
    // one.
    struct CasoAtraso { float entrada, esperado; };
    for (CasoAtraso c : {CasoAtraso{2.5f, 0.9f}, {0.0f, 0.0f}, {2.0f, 2.0f}, {-0.1f, 0.9f}, {1.3f, 1.3f}}) {
        typ__ini r = base();
        r.sng_gerais_tipo_de_fone_eartone_atraso = c.entrada;
        // Exam code 9 has most of its channel fields left unchecked, so using it here shows that
        // the general fields are validated for that exam as well.
        gsub__validar_configuracao_exames_typ_ini(9, 2, r, g_ini_fabrica);
        EXPECT_FLOAT_EQ(r.sng_gerais_tipo_de_fone_eartone_atraso, c.esperado) << c.entrada;
    }
}

// An identifier of 0 stands for no choice and is replaced from the factory record, which gives 1.
// The 99 shows that another number is left as it is.
TEST_F(config_validation, CriterionIdZeroTakesTheFactoryIdWithoutACriterionZero)
{
    typ__ini r = base();
    r.analise[2].lng_id_criterio_analise = 0;
    r.analise[3].lng_id_criterio_analise = 99;
    // Each call looks at the analysis settings of its own exam code, so two calls are needed to
    // cover elements 2 and 3.
    gsub__validar_configuracao_exames_typ_ini(2, 1, r, g_ini_fabrica);
    gsub__validar_configuracao_exames_typ_ini(3, 1, r, g_ini_fabrica);
    EXPECT_EQ(r.analise[2].lng_id_criterio_analise, 1);
    EXPECT_EQ(r.analise[3].lng_id_criterio_analise, 99);
}

// Puts an unreadable number in the rate and spoils further fields with it, then expects each of
// them to be corrected in the same call. A conversion failure that left the routine early would
// leave the other bad texts in place.
TEST_F(config_validation, AValueThatIsNotANumberDoesNotStopTheRestOfTheCheck)
{
    // Has to exist before the call so that a message box would be recorded. The last line then
    // requires that none was shown: bad texts are replaced quietly.
    platform::PromptScript script;
    typ__ini r = base();
    r.exame[1].str_frequencia[1] = QStringLiteral("abc");
    r.exame[1].str_promediacoes[1] = QStringLiteral("1");
    // This value tells two outcomes apart: range checking alone would turn it into the factory
    // "4000", while the clean-up for a click stimulus leaves "---". Finding the dashes therefore
    // shows that the clean-up step was reached.
    r.exame[1].str_tom_frequencia[1] = QStringLiteral("9000");
    r.exame[1].str_canal_esquerdo_fundo_escala[1] = QStringLiteral("1µV");
    // Stated explicitly because the stimulus type decides which groups the clean-up overwrites.
    // Another type, such as "Tom", would keep the tone frequency.
    r.exame[1].str_tipo_estimulo[1] = QStringLiteral("Click");
    gsub__validar_configuracao_exames_typ_ini(1, 1, r, g_ini_fabrica, true);
    EXPECT_EQ(r.exame[1].str_frequencia[1], QStringLiteral("171"));
    EXPECT_EQ(r.exame[1].str_promediacoes[1], QStringLiteral("2000"));
    EXPECT_EQ(r.exame[1].str_canal_esquerdo_fundo_escala[1], QStringLiteral("50µV"));
    // The clean-up still ran.
    EXPECT_EQ(r.exame[1].str_tom_frequencia[1], QStringLiteral("---"));
    EXPECT_TRUE(script.message_texts().isEmpty());
}

// Picks the click, trapezoid and plain tone fields by prefix. As the underscore in "str_tom_freq_"
// is part of the test, str_tom_frequencia counts as a plain tone field and the frequent-tone
// fields do not.
bool ssp_sem_uso(const char* nome)
{
    const QByteArray n(nome);
    return n.startsWith("str_click") || n.startsWith("str_trapezio")
        || (n.startsWith("str_tom_") && !n.startsWith("str_tom_raro") && !n.startsWith("str_tom_freq_"));
}

// Guards the factory record against the rules: a default that its own check rejected could not
// serve as a replacement. A new default outside its limits or spelled unlike the accepted list may
// be caught here.
TEST_F(config_validation, TheFactoryRecordItselfIsValid)
{
    typ__ini r = base();
    // All calls work on the same record, so this also shows that checking one exam and channel
    // does not disturb another. Element 0 is run through the check too, but the comparison below
    // starts at 1.
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        for (uint8_t canal : {1, 2})
            gsub__validar_configuracao_exames_typ_ini(codigo, canal, r, g_ini_fabrica);
    for (uint8_t codigo = 1; codigo <= 9; ++codigo)
        for (const campo_canal_exame& c : g_campos_canal_exame)
            for (uint8_t canal : {1, 2}) {
                // The factory text for the same exam, field and channel is the yardstick, and
                // which of the three branches applies depends on whether it is empty and on the
                // exam code.
                const QString fab = (g_ini_fabrica.exame[codigo].*c.membro)[canal];
                const QString val = (r.exame[codigo].*c.membro)[canal];
                // Only empty texts of fields that do not apply may change, to "---";
                // EEG's unchecked empty fields stay empty.
                if (fab.isEmpty() && codigo != 9) {
                    // An empty factory text may turn into "---" or "0" or stay empty, depending on
                    // the field. What must not appear is some other value, which would mean that
                    // the check had made up a setting.
                    EXPECT_TRUE(val == QStringLiteral("---") || val == QStringLiteral("0") || val.isEmpty())
                        << c.nome << " " << int(codigo) << " " << val.toStdString();
                } else if (codigo == EXAME_SSP && ssp_sem_uso(c.nome)) {
                    // SSP's factory click, trapezoid and tone values do not apply to it.
                    EXPECT_EQ(val, QStringLiteral("---")) << c.nome;
                } else if (!QByteArray(c.nome).startsWith("str_canal_3") && !QByteArray(c.nome).startsWith("str_canal_4")) {
                    // Channels 3 and 4 of the amplifier are left out because the check writes
                    // "---" into them. Empty texts of exam 9 do arrive here, and they have to stay
                    // empty to match the factory text.
                    EXPECT_EQ(val, fab) << c.nome << " " << int(codigo);
                }
            }
}

// Fields of each stimulus kind, for the clean-up checks.
const std::vector<M> CLICK = {&typ::str_click_polaridade, &typ::str_click_duracao};
// The four groups together name the stimulus fields that the clean-up can overwrite. A new
// stimulus field has to be added to its group by hand, or the clean-up test will not notice it.
const std::vector<M> TRAPEZIO = {&typ::str_trapezio_polaridade, &typ::str_trapezio_duracao,
                                 &typ::str_trapezio_subida, &typ::str_trapezio_descida, &typ::str_trapezio_plato};
// Tone fields of a simple stimulus only. The rare and frequent tones have fields of their own and
// belong to the next group.
const std::vector<M> TOM = {&typ::str_tom_envoltoria, &typ::str_tom_polaridade, &typ::str_tom_frequencia,
                            &typ::str_tom_ciclos, &typ::str_tom_subida, &typ::str_tom_descida, &typ::str_tom_plato};
// Rare and frequent tones have six fields each and share one polarity, which makes thirteen. They
// form a single group because the clean-up keeps or clears them together.
const std::vector<M> RARO_FREQ = {
    &typ::str_tom_raro_envoltoria, &typ::str_tom_raro_frequencia, &typ::str_tom_raro_ciclos,
    &typ::str_tom_raro_subida, &typ::str_tom_raro_descida, &typ::str_tom_raro_plato,
    &typ::str_tom_freq_envoltoria, &typ::str_tom_freq_frequencia, &typ::str_tom_freq_ciclos,
    &typ::str_tom_freq_subida, &typ::str_tom_freq_descida, &typ::str_tom_freq_plato,
    &typ::str_tom_raro_freq_polaridade};

// Runs each stimulus choice with the flag off and on. The flag may only affect groups that the
// exam does not use, so the kept groups are held to the same expectation both times.
TEST_F(config_validation, TheCleanupFlagWritesDashesIntoTheStimulusKindsNotInUse)
{
    struct CasoLimpeza {
        uint8_t codigo;
        const char* tipo;
        std::vector<std::vector<M>> mantidos;
        std::vector<std::vector<M>> tracos;
    };
    // Each row sorts all four groups into kept and dashed. In the last row exam 5 is given "Click"
    // and still keeps the odd-ball group, because validation forces the odd-ball type on that
    // exam, so the clean-up follows the corrected type and not the text entered.
    const CasoLimpeza casos[] = {
        {1, "Click", {CLICK}, {TRAPEZIO, TOM, RARO_FREQ}},
        {2, "Trapezio", {TRAPEZIO}, {CLICK, TOM, RARO_FREQ}},
        {3, "Tom", {TOM}, {CLICK, TRAPEZIO, RARO_FREQ}},
        {4, "Tom_Raro_Freq", {RARO_FREQ}, {CLICK, TRAPEZIO, TOM}},
        {5, "Click", {RARO_FREQ}, {CLICK, TRAPEZIO, TOM}},
    };
    for (const CasoLimpeza& c : casos) {
        for (bool limpar : {false, true}) {
            typ__ini r = base();
            // Set on channel 2 alone, the channel that is validated below, so channel 1 keeps its
            // factory type and can serve as the untouched side.
            r.exame[c.codigo].str_tipo_estimulo[2] = QString::fromLatin1(c.tipo);
            // Taken after the type is set but before validation, so the comparisons measure what
            // the call itself changed.
            const typ__configuracao_exame antes = r.exame[c.codigo];
            gsub__validar_configuracao_exames_typ_ini(c.codigo, 2, r, g_ini_fabrica, limpar);
            for (const auto& grupo : c.mantidos)
                for (M m : grupo)
                    EXPECT_EQ((r.exame[c.codigo].*m)[2], (antes.*m)[2]) << int(c.codigo) << c.tipo;
            for (const auto& grupo : c.tracos)
                for (M m : grupo) {
                    // With the flag on, the result must be "---" whatever the field held before,
                    // including when it was empty.
                    if (limpar) {
                        EXPECT_EQ((r.exame[c.codigo].*m)[2], QStringLiteral("---")) << int(c.codigo) << c.tipo;
                    } else if ((antes.*m)[2] != QStringLiteral("---") && !(antes.*m)[2].isEmpty()) {
                        // With the flag off, a filled-in text must survive even though its
                        // stimulus kind is not in use. Empty texts are skipped because ordinary
                        // validation may turn them into "---" by itself, which says nothing about
                        // the flag.
                        EXPECT_EQ((r.exame[c.codigo].*m)[2], (antes.*m)[2]) << int(c.codigo) << c.tipo;
                    }
                }
            // Channel 1 is never touched by a channel-2 call.
            for (const campo_canal_exame& campo : g_campos_canal_exame)
                if (!QByteArray(campo.nome).startsWith("str_canal_")) {
                    // The per-channel stimulus, rate and limit fields are compared here, while
                    // names starting with "str_canal_" are left out of this loop.
                    EXPECT_EQ((r.exame[c.codigo].*campo.membro)[1], (antes.*campo.membro)[1]) << campo.nome;
                }
        }
    }
}

// Tests the list lookup directly, without a settings record. The list is chosen by name, and a
// value missing from it is exchanged for the fallback passed in.
TEST_F(config_validation, AmplifierListCheck)
{
    // The result and the value afterwards are separate columns because the function both returns
    // the text and changes its first argument. Callers may depend on either one.
    struct CasoFiltro { const char* valor; const char* lista; const char* resultado; const char* valor_depois; };
    // The same text can pass one list and fail another: "0,1Hz" is a valid high-pass setting but
    // not a low-pass one. An unknown list name lets the value through, and names are
    // case-sensitive, so "fundo_escala" does not reject "1µV".
    const CasoFiltro casos[] = {
        {"1µV", "FUNDO_ESCALA", "F", "F"},
        {"500µV", "FUNDO_ESCALA", "500µV", "500µV"},
        {"0,1Hz", "PASSA_BAIXAS", "F", "F"},
        {"0,1Hz", "PASSA_ALTAS", "0,1Hz", "0,1Hz"},
        {"200Hz", "PASSA_ALTAS", "200Hz", "200Hz"},
        {"5000Hz", "PASSA_ALTAS", "F", "F"},
        {"qualquer", "OUTRA", "qualquer", "qualquer"},
        {"1µV", "fundo_escala", "1µV", "1µV"},
    };
    for (const CasoFiltro& c : casos) {
        // A named variable is needed because the function writes through this argument, and making
        // it inside the loop gives each case its original text again.
        QString valor = QString::fromUtf8(c.valor);
        // "F" is no real amplifier setting, so finding it in the result can only mean that the
        // fallback was used.
        EXPECT_EQ(gfun__confere_dados_filtros(valor, QStringLiteral("F"), QString::fromLatin1(c.lista)),
                  QString::fromUtf8(c.resultado)) << c.valor << " " << c.lista;
        EXPECT_EQ(valor, QString::fromUtf8(c.valor_depois));
    }
}

// Two calls, each with one index outside its range, must stop before any field is corrected and
// must each report the error.
TEST_F(config_validation, OutOfRangeIndexesReportAndChangeNothing)
{
    platform::PromptScript script;
    typ__ini r = base();
    // A transducer text that is not accepted is replaced in a normal call, as the general-field
    // table shows. If "x" is still there afterwards, the routine left before reaching that check.
    r.str_gerais_tipo_de_fone = QStringLiteral("x");
    // Code 10 is just past the last exam, 9, with a valid channel. The next call reverses this
    // with a valid exam and channel 3, so neither index can hide behind the other.
    gsub__validar_configuracao_exames_typ_ini(10, 1, r, g_ini_fabrica);
    gsub__validar_configuracao_exames_typ_ini(1, 3, r, g_ini_fabrica);
    EXPECT_EQ(r.str_gerais_tipo_de_fone, QStringLiteral("x"));
    // One message per call: the script spans both calls, so a count of 1 would mean that one of
    // the bad indexes went unreported.
    EXPECT_EQ(script.message_texts().size(), 2);
}

} // namespace
