// Factory values: every field of every exam type and channel against the
// factory table, the general part, and what stays empty.
#include "config_fixture.h"
#include "platform/prompts.h"

#include <algorithm>

namespace {

using M = str_canais typ__configuracao_exame::*;

// Index = exam-type code 1..8 (index 0 unused); "" = left empty.
struct Linha {
    // The field's own identifier as text, compared with the program's field table and printed when
    // a value differs.
    const char* nome;
    // A member pointer lets one loop read the same field from any exam record, as
    // (e.*l.membro)[canal].
    M membro;
    // Subscripted directly with the exam-type code, so the unused entry 0 must stay or every value
    // would shift by one type.
    std::array<const char*, 9> valores;
};
// Gives two initialisers from one token, the text and the member pointer, so a row's name cannot
// drift from the field it reads. F(str_estimulo) becomes "str_estimulo",
// &typ__configuracao_exame::str_estimulo. It serves both tables below, since the member itself
// decides the pointer's type.
#define F(m) #m, &typ__configuracao_exame::m
// The same value for codes 1 to 8.
#define OITO(v) {"", v, v, v, v, v, v, v, v}
// Codes 4 and 5 are left empty here; the other six share the value.
#define SIMPLES(v) {"", v, v, v, "", "", v, v, v}
// Like SIMPLES, but codes 4 and 5 expect the text "---". That is a value the fill sets, not an
// empty field, and the comparison tells them apart.
#define TOM(v) {"", v, v, v, "---", "---", v, v, v}
// The reverse of SIMPLES: only codes 4 and 5 have a value.
#define RARO(v) {"", "", "", "", v, v, "", "", ""}

// The order of rows matters: the first test compares row i with g_campos_canal_exame[i], so a new
// channel field has to take the same position in both. To read a row, take the code as index:
// str_estimulo is "105" for codes 1 to 7 and "115" for code 8.
const Linha TABELA[] = {
    {F(str_frequencia), {"", "171", "81", "9", "9", "9", "171", "171", "81"}},
    {F(str_promediacoes), {"", "2000", "1000", "100", "100", "100", "2000", "2000", "1000"}},
    {F(str_estimulo), {"", "105", "105", "105", "105", "105", "105", "105", "115"}},
    {F(str_mascaramento), OITO("85")},
    {F(str_paradigma), {"", "---", "---", "---", "80/20", "80/20", "---", "---", "---"}},
    {F(str_tipo_estimulo), {"", "Click", "Click", "Click", "Tom_Raro_Freq", "Tom_Raro_Freq", "Click", "Click", "Click"}},
    {F(str_click_duracao), SIMPLES("100")},
    {F(str_click_polaridade), SIMPLES("Alternada")},
    {F(str_trapezio_polaridade), SIMPLES("Alternada")},
    {F(str_trapezio_duracao), SIMPLES("1000")},
    {F(str_trapezio_subida), SIMPLES("30")},
    {F(str_trapezio_descida), SIMPLES("30")},
    {F(str_trapezio_plato), SIMPLES("40")},
    {F(str_tom_envoltoria), TOM("Retangular")},
    {F(str_tom_polaridade), TOM("Alternada")},
    {F(str_tom_frequencia), {"", "4000", "1000", "1000", "---", "---", "4000", "4000", "1000"}},
    {F(str_tom_ciclos), TOM("10")},
    {F(str_tom_subida), TOM("30")},
    {F(str_tom_descida), TOM("30")},
    {F(str_tom_plato), TOM("40")},
    {F(str_tom_raro_envoltoria), RARO("Hamming")},
    {F(str_tom_raro_frequencia), RARO("4000")},
    {F(str_tom_raro_ciclos), RARO("50")},
    {F(str_tom_raro_subida), RARO("30")},
    {F(str_tom_raro_descida), RARO("30")},
    {F(str_tom_raro_plato), RARO("40")},
    {F(str_tom_freq_envoltoria), RARO("Hamming")},
    {F(str_tom_freq_frequencia), RARO("1000")},
    {F(str_tom_freq_ciclos), RARO("50")},
    {F(str_tom_freq_subida), RARO("30")},
    {F(str_tom_freq_descida), RARO("30")},
    {F(str_tom_freq_plato), RARO("40")},
    {F(str_tom_raro_freq_polaridade), {"", "", "", "", "Alternada", "Alternada", "---", "", ""}},
    {F(str_canal_esquerdo_fundo_escala), {"", "50µV", "100µV", "200µV", "200µV", "200µV", "50µV", "50µV", "100µV"}},
    {F(str_canal_esquerdo_filtro_passa_altas), {"", "100Hz", "10Hz", "1Hz", "0,5Hz", "1Hz", "10Hz", "10Hz", "10Hz"}},
    {F(str_canal_esquerdo_filtro_passa_baixas), {"", "5000Hz", "1000Hz", "100Hz", "50Hz", "100Hz", "5000Hz", "5000Hz", "1000Hz"}},
    {F(str_canal_esquerdo_filtro_notch), {"", "NAO", "NAO", "SIM", "SIM", "SIM", "SIM", "SIM", "NAO"}},
    {F(str_canal_direito_fundo_escala), {"", "50µV", "100µV", "200µV", "200µV", "200µV", "50µV", "50µV", "100µV"}},
    {F(str_canal_direito_filtro_passa_altas), {"", "100Hz", "10Hz", "1Hz", "0,5Hz", "1Hz", "10Hz", "10Hz", "10Hz"}},
    {F(str_canal_direito_filtro_passa_baixas), {"", "5000Hz", "1000Hz", "100Hz", "50Hz", "100Hz", "5000Hz", "5000Hz", "1000Hz"}},
    {F(str_canal_direito_filtro_notch), {"", "NAO", "NAO", "SIM", "SIM", "SIM", "SIM", "SIM", "NAO"}},
    {F(str_canal_3_fundo_escala), OITO("---")},
    {F(str_canal_3_filtro_passa_altas), OITO("---")},
    {F(str_canal_3_filtro_passa_baixas), OITO("---")},
    {F(str_canal_3_filtro_notch), OITO("---")},
    {F(str_canal_4_fundo_escala), OITO("---")},
    {F(str_canal_4_filtro_passa_altas), OITO("---")},
    {F(str_canal_4_filtro_passa_baixas), OITO("---")},
    {F(str_canal_4_filtro_notch), OITO("---")},
    {F(str_limite_ruido), OITO("90")},
    {F(str_janela_temporal), {"", "10ms", "100ms", "500ms", "500ms", "500ms", "100ms", "5ms", "100ms"}},
};

// Fields of an exam type without a channel index.
struct LinhaExame {
    // Printed with the code when a value differs.
    const char* nome;
    // Points to a single QString rather than a channel array, which is why these rows need a table
    // of their own.
    QString typ__configuracao_exame::*membro;
    std::array<const char*, 9> valores;
};
// Unlike the channel table, the order is free here, because no test compares it with a list of the
// program.
const LinhaExame TABELA_EXAME[] = {
    {F(str_aquisicao_mostrar_raro_frequente), {"", "---", "---", "---", "NAO", "NAO", "---", "---", "---"}},
    {F(str_aquisicao_valor_escala_automatica), {"", "300nV", "1µV", "1µV", "2µV", "2µV", "750nV", "750nV", "10µV"}},
    {F(str_inverter_sinal), OITO("NAO")},
    {F(str_tracado_em_analise), OITO("1")},
    {F(str_aquisicao_utilizar_roteiro), OITO("")},
};
#undef F

// Channel arrays that no factory value names.
const M NUNCA_PREENCHIDOS[] = {
    &typ__configuracao_exame::str_secao_canal, &typ__configuracao_exame::str_ouvido,
    &typ__configuracao_exame::str_legado_01, &typ__configuracao_exame::str_legado_02,
    &typ__configuracao_exame::str_legado_03, &typ__configuracao_exame::str_legado_04,
    &typ__configuracao_exame::str_legado_05, &typ__configuracao_exame::str_legado_06,
    &typ__configuracao_exame::str_legado_07, &typ__configuracao_exame::str_legado_08,
    &typ__configuracao_exame::str_legado_09, &typ__configuracao_exame::str_legado_10,
    &typ__configuracao_exame::str_legado_11, &typ__configuracao_exame::str_legado_12,
    &typ__configuracao_exame::str_legado_13,
};

using config_factory = ConfigFixture;

// The program's field table drives other code, such as the row writer's columns, so a missing,
// doubled or misplaced entry there would lose or mix values. Equal length together with equal name
// and pointer at each index rules this out.
TEST_F(config_factory, TheChannelFieldTableNamesEveryFieldOnceInOrder)
{
    // An ASSERT, since the loop indexes both tables with the same i and would read past the end of
    // a shorter g_campos_canal_exame.
    ASSERT_EQ(std::size(TABELA), g_campos_canal_exame.size());
    for (size_t i = 0; i < std::size(TABELA); ++i) {
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare
        // addresses.
        EXPECT_STREQ(g_campos_canal_exame[i].nome, TABELA[i].nome);
        // A right name could still carry a pointer to a neighbouring field, so the pointer is
        // checked on its own.
        EXPECT_TRUE(g_campos_canal_exame[i].membro == TABELA[i].membro) << TABELA[i].nome;
        // The database column has the field's name apart from upper and lower case, hence both
        // sides are lowered first.
        EXPECT_EQ(QString::fromLatin1(g_campos_canal_exame[i].coluna).toLower(),
                  QString::fromLatin1(TABELA[i].nome).toLower());
    }
    // The amplifier list covers only the left and right channels; the EEG test below picks its
    // expected values from the rest of these names.
    for (const campo_canal_exame& c : g_campos_amplificador_eeg)
        EXPECT_TRUE(QByteArray(c.nome).startsWith("str_canal_esquerdo_")
                    || QByteArray(c.nome).startsWith("str_canal_direito_")) << c.nome;
}

// The expected texts come from the tables above and not from the program's own lists, so a changed
// factory value shows up here, with the field, code and channel in the message.
TEST_F(config_factory, EveryExamTypeAndChannelMatchesTheFactoryTable)
{
    // Code 9, EEG, is left out because it fills only its amplifier fields; it has its own test.
    for (uint8_t codigo = 1; codigo <= 8; ++codigo) {
        const typ__configuracao_exame& e = g_ini_fabrica.exame[codigo];
        for (const Linha& l : TABELA) {
            // The tables have one value per code, so both channels must hold the same text. The
            // texts are decoded as UTF-8: "50µV" read as Latin-1 would turn the µ into two
            // characters and never match.
            for (uint8_t canal : {1, 2})
                EXPECT_EQ((e.*l.membro)[canal], QString::fromUtf8(l.valores[codigo]))
                    << l.nome << " code " << int(codigo) << " channel " << int(canal);
            // Channels count from 1, so element 0 of each array is unused and the fill must leave
            // it empty.
            EXPECT_EQ((e.*l.membro)[0], QString()) << l.nome << " channel 0, code " << int(codigo);
        }
        for (const LinhaExame& l : TABELA_EXAME)
            EXPECT_EQ(e.*l.membro, QString::fromUtf8(l.valores[codigo])) << l.nome << " code " << int(codigo);
        // Compares the whole array with an empty one, which covers element 0 and both channels at
        // once.
        for (M m : NUNCA_PREENCHIDOS)
            EXPECT_EQ(e.*m, str_canais{}) << "code " << int(codigo);
        EXPECT_EQ(e.int_aquisicao_id_roteiro, 0);
        EXPECT_EQ(g_ini_fabrica.analise[codigo].lng_id_criterio_analise, 1);
        // Code 1 is the exception with a range of a single level, 110 to 110; codes 2 to 8 share
        // 010 to 130.
        EXPECT_EQ(g_ini_fabrica.analise[codigo].str_faixa_estimulo,
                  codigo == 1 ? QStringLiteral("110-110") : QStringLiteral("010-130"));
        EXPECT_EQ(g_ini_fabrica.analise[codigo].str_secao_analise, QString());
        EXPECT_FALSE(g_ini_fabrica.analise[codigo].boo_faixa_padrao);
    }
}

// Two records are checked together: EEG, where just the amplifier fields may hold text, and
// element 0, where none of the checked fields may.
TEST_F(config_factory, EegHoldsOnlyItsAmplifierFieldsAndElementZeroNothing)
{
    const typ__configuracao_exame& eeg = g_ini_fabrica.exame[EXAME_EEG];
    // Collects the members seen in the amplifier list, so that the second loop knows which rows of
    // TABELA may be filled.
    std::vector<M> amplificador;
    for (const campo_canal_exame& c : g_campos_amplificador_eeg) {
        amplificador.push_back(c.membro);
        const QByteArray nome(c.nome);
        // The expected value follows from the end of the name:
        // str_canal_direito_filtro_passa_altas ends in "passa_altas" and gives "100Hz". Whatever
        // matches none of the three endings is taken as the notch filter, so an amplifier field of
        // another kind would need its own branch here.
        const QString esperado = nome.endsWith("fundo_escala") ? QStringLiteral("50µV")
                                 : nome.endsWith("passa_altas") ? QStringLiteral("100Hz")
                                 : nome.endsWith("passa_baixas") ? QStringLiteral("5000Hz")
                                                                 : QStringLiteral("SIM");
        // Element 0 empty, channels 1 and 2 alike. The extra parentheses keep the preprocessor
        // from splitting the braced list at its commas into further macro arguments.
        EXPECT_EQ(eeg.*c.membro, (str_canais{QString(), esperado, esperado})) << c.nome;
    }
    // Two channels with four fields each: full scale, high pass, low pass and notch. Without this
    // count, a shortened list would pass the loop above unnoticed.
    EXPECT_EQ(amplificador.size(), 8u);
    for (const Linha& l : TABELA) {
        // A field outside the amplifier list has to be empty for EEG. Element 0 is checked below
        // for each row, amplifier fields included.
        if (std::find(amplificador.begin(), amplificador.end(), l.membro) == amplificador.end()) {
            EXPECT_EQ(eeg.*l.membro, str_canais{}) << "EEG " << l.nome;
        }
        EXPECT_EQ(g_ini_fabrica.exame[0].*l.membro, str_canais{}) << "element 0 " << l.nome;
    }
    // The fields without a channel and the analysis part are empty for both as well; the criterion
    // is 0 here, against 1 for codes 1 to 8.
    for (uint8_t codigo : {0, 9}) {
        for (const LinhaExame& l : TABELA_EXAME)
            EXPECT_EQ(g_ini_fabrica.exame[codigo].*l.membro, QString()) << l.nome << int(codigo);
        EXPECT_EQ(g_ini_fabrica.analise[codigo].lng_id_criterio_analise, 0);
        EXPECT_EQ(g_ini_fabrica.analise[codigo].str_faixa_estimulo, QString());
    }
}

TEST_F(config_factory, GeneralAndMapPartsHoldTheirFactoryValues)
{
    const typ__ini& f = g_ini_fabrica;
    // A null esperado marks the one value known only at run time, the temporary folder; "" means
    // that the field is expected to be empty.
    struct Caso { const char* nome; QString valor; const char* esperado; };
    // Several fields expect a single blank, " ", which differs from an empty text: the two must
    // not be swapped when a row is changed.
    const Caso casos[] = {
        {"str_path_banco_dados", f.str_path_banco_dados, nullptr},
        {"str_estado_ultimo_paciente_selecionado", f.str_estado_ultimo_paciente_selecionado, ""},
        {"str_estado_ultima_consulta_selecionada", f.str_estado_ultima_consulta_selecionada, ""},
        {"str_gerais_clinica_nome", f.str_gerais_clinica_nome, " "},
        {"str_gerais_clinica_endereco", f.str_gerais_clinica_endereco, " "},
        {"str_gerais_clinica_fone", f.str_gerais_clinica_fone, " "},
        {"str_gerais_escala_dB", f.str_gerais_escala_dB, "SPL"},
        {"str_gerais_tipo_de_fone", f.str_gerais_tipo_de_fone, "E-A-RTONE 3A"},
        {"str_aquisicao_tipo_promediacao", f.str_aquisicao_tipo_promediacao, "validas"},
        {"str_aquisicao_filtro_digital", f.str_aquisicao_filtro_digital, "SIM"},
        {"str_aquisicao_ondas_background_coloridas", f.str_aquisicao_ondas_background_coloridas, "SIM"},
        {"str_aquisicao_analise_sinal_automaticamente", f.str_aquisicao_analise_sinal_automaticamente, "SIM"},
        {"str_aquisicao_tipo_marcacao_analise", f.str_aquisicao_tipo_marcacao_analise, "SIMBOLOGIA"},
        {"str_aquisicao_utilizar_escala_automatica", f.str_aquisicao_utilizar_escala_automatica, "NAO"},
        {"str_aquisicao_utilizar_grade", f.str_aquisicao_utilizar_grade, "SIM"},
        {"str_aquisicao_linha_amplitude", f.str_aquisicao_linha_amplitude, "NAO"},
        {"str_impressao_primeira_linha_cabecalho", f.str_impressao_primeira_linha_cabecalho, " "},
        {"str_impressao_segunda_linha_cabecalho", f.str_impressao_segunda_linha_cabecalho, " "},
        {"str_impressao_rotulo_medico", f.str_impressao_rotulo_medico, "NOME DO MÉDICO:"},
        {"str_impressao_rotulo_fono", f.str_impressao_rotulo_fono, "NOME DO FONOAUDIÓLOGO:"},
        {"str_impressao_rotulo_diagnostico", f.str_impressao_rotulo_diagnostico, "DIAGNÓSTICO:"},
        {"str_impressao_rotulo_historia_clinica", f.str_impressao_rotulo_historia_clinica, "HISTÓRIA CLÍNICA:"},
        {"str_impressao_rotulo_avaliacao_final", f.str_impressao_rotulo_avaliacao_final, "AVALIAÇÃO FINAL:"},
        {"str_impressao_imprimir_cabecalho", f.str_impressao_imprimir_cabecalho, "SIM"},
        {"str_impressao_dados_paciente", f.str_impressao_dados_paciente, "SIM"},
        {"str_impressao_impressao_colorida", f.str_impressao_impressao_colorida, "SIM"},
        {"str_impressao_dados_clinica", f.str_impressao_dados_clinica, "SIM"},
        {"str_impressao_diagnostico", f.str_impressao_diagnostico, "SIM"},
        {"str_impressao_historia_clinica", f.str_impressao_historia_clinica, "SIM"},
        {"str_impressao_avaliacao_final", f.str_impressao_avaliacao_final, "SIM"},
        {"str_impressao_profissional_avaliacao", f.str_impressao_profissional_avaliacao, "NOME DO MÉDICO:"},
        {"str_impressao_profissional_realizacao", f.str_impressao_profissional_realizacao, "NOME DO FONOAUDIÓLOGO:"},
        {"str_impressao_exames", f.str_impressao_exames, "SIM"},
        {"str_impressao_logotipo", f.str_impressao_logotipo, "NAO"},
        {"str_impressao_filtro_digital", f.str_impressao_filtro_digital, "SIM"},
        {"str_impressao_dados_profissionais", f.str_impressao_dados_profissionais, "SIM"},
        {"str_impressao_utilizar_grade", f.str_impressao_utilizar_grade, "SIM"},
        {"str_mapa_detalhes", f.str_mapa_detalhes, "SIM"},
        {"str_mapa_somente_nao_diagnosticadas", f.str_mapa_somente_nao_diagnosticadas, "NAO"},
        {"str_mapa_apenas_data", f.str_mapa_apenas_data, "NAO"},
        {"str_mapa_paciente", f.str_mapa_paciente, "SIM"},
        {"str_mapa_expandido", f.str_mapa_expandido, "SIM"},
        {"str_fundo_escala_sinal_aquisitado", f.str_fundo_escala_sinal_aquisitado, ""},
    };
    for (const Caso& c : casos) {
        // The test is on the pointer and not on the text, so "" stays an expected value of its
        // own. Qt treats a null and an empty QString as equal, so a field that was never set
        // matches "" too.
        const QString esperado = c.esperado ? QString::fromUtf8(c.esperado) : dir.path();
        EXPECT_EQ(c.valor, esperado) << c.nome;
    }
    EXPECT_EQ(f.byt_gerais_porta_serial, 1);
    EXPECT_EQ(f.sng_gerais_relacao_db_NHL, 0.0f);
    EXPECT_EQ(f.sng_gerais_relacao_db_NHL_mascaramento, 0.0f);
    EXPECT_FALSE(f.boo_gerais_estou_no_systray);
    // The f suffix matters: the field is a float, and 0.9f widened to double is not equal to the
    // double 0.9.
    EXPECT_EQ(f.sng_gerais_tipo_de_fone_eartone_atraso, 0.9f);
    EXPECT_EQ(f.int_gerais_tempo_cronometro, 5);
    EXPECT_EQ(f.int_mapa_apenas_data_dias, 0);
}

// One call fills one part: code 0 the general settings, codes 1 to 9 the exam type of that number.
// Loading everything therefore takes a call for each code.
TEST_F(config_factory, EachCodeFillsOnlyItsOwnPart)
{
    // Starts from a cleared record, so any text found later was put there by the call under test.
    typ__ini r;
    gsub_carrega_padroes_fabrica(r, EXAME_MLR);
    EXPECT_EQ(r.exame[EXAME_MLR].str_frequencia[1], QStringLiteral("81"));
    // The general part would say "SPL" if the call had touched it.
    EXPECT_EQ(r.str_gerais_escala_dB, QString());
    // BERA would hold "171" had its part been filled as well.
    EXPECT_EQ(r.exame[EXAME_BERA].str_frequencia[1], QString());
    // A field the fill does not name keeps what it held.
    r.exame[EXAME_MLR].str_ouvido[1] = QStringLiteral("Ambos");
    // The second fill runs over a record already in use: it sets the fields it names and does not
    // clear the record first, so the caller has to do that where old values must go.
    gsub_carrega_padroes_fabrica(r, EXAME_MLR);
    EXPECT_EQ(r.exame[EXAME_MLR].str_ouvido[1], QStringLiteral("Ambos"));
}

// The default transducer is kept outside the record, and the fill copies it when it runs. A later
// change of the default does not reach records filled before, so it has to be set first.
TEST_F(config_factory, TheTransducerIsTheDeviceDefaultAtTheTimeOfTheFill)
{
    typ__ini r;
    // Replaces the "E-A-RTONE 3A" that the fixture passed in SetUp; an empty default is copied as
    // it is.
    gsub__define_fone_padrao_fabrica(QString());
    gsub_carrega_padroes_fabrica(r, 0);
    EXPECT_EQ(r.str_gerais_tipo_de_fone, QString());
    gsub__define_fone_padrao_fabrica(QStringLiteral("B-71"));
    // Filling the same record again replaces the transducer text, here empty, with "B-71".
    gsub_carrega_padroes_fabrica(r, 0);
    EXPECT_EQ(r.str_gerais_tipo_de_fone, QStringLiteral("B-71"));
}

TEST_F(config_factory, ACodeAboveNineSetsNothingAndReportsTheError)
{
    platform::PromptScript script;
    typ__ini r;
    // 10 is the first code past the last one that has a factory part, although the exam-type names
    // go up to 10.
    gsub_carrega_padroes_fabrica(r, 10);
    // An ASSERT, because the next line reads element 0 of the list.
    ASSERT_EQ(script.message_texts().size(), 1);
    // Only the procedure's name in brackets is checked, so the rest of the message may change
    // freely.
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub_carrega_padroes_fabrica]")));
    // Neither the general part nor, in the loop below, any exam type may have been written before
    // the error was noticed.
    EXPECT_EQ(r.str_gerais_escala_dB, QString());
    for (const auto& e : r.exame)
        EXPECT_EQ(e.str_frequencia, str_canais{});
}

} // namespace
