// Copying a trace's configuration into a settings record.
#include "acquisition/configuracao_transferencia.h"
#include "config_fixture.h"
#include "platform/prompts.h"

namespace {

// A trace whose every configuration text names its field.
typ__ondas tracado_marcado()
{
    // The marker texts differ from field to field, so a copy that crosses two fields shows up as
    // the wrong text, such as "tsub" where the table expects "tdes".
    typ__ondas o;
    o.Str_Ouvido = QStringLiteral("Ambos");
    o.Str_Frequencia = QStringLiteral("f");
    // The count averaged is the signal's, not the configuration's.
    o.Str_Promediacoes = QStringLiteral("contagem");
    // This is the source of the settings field str_promediacoes: the table expects "p" there, so a
    // copy taken from the measured count would give "contagem" and fail.
    o.Str_Promediacoes_programadas = QStringLiteral("p");
    o.Str_Estimulo = QStringLiteral("e");
    o.Str_Mascaramento = QStringLiteral("m");
    o.Str_Paradigma = QStringLiteral("par");
    o.Str_Tipo_Estimulo = QStringLiteral("tipo");
    o.Str_Click_Polaridade = QStringLiteral("cpol");
    o.str_click_duracao = QStringLiteral("cdur");
    o.Str_Trapezio_Polaridade = QStringLiteral("tpol");
    o.Str_Trapezio_Duracao = QStringLiteral("tdur");
    o.Str_Trapezio_Subida = QStringLiteral("tsub");
    o.Str_Trapezio_descida = QStringLiteral("tdes");
    o.Str_Trapezio_Plato = QStringLiteral("tpla");
    o.Str_Tom_Envoltoria = QStringLiteral("oenv");
    o.Str_Tom_Polaridade = QStringLiteral("opol");
    o.Str_Tom_Frequencia = QStringLiteral("ofre");
    o.Str_Tom_Ciclos = QStringLiteral("ocic");
    o.Str_Tom_Subida = QStringLiteral("osub");
    o.Str_Tom_Descida = QStringLiteral("odes");
    o.Str_Tom_Plato = QStringLiteral("opla");
    o.Str_Tom_Raro_Envoltoria = QStringLiteral("renv");
    o.Str_Tom_Raro_Frequencia = QStringLiteral("rfre");
    o.Str_Tom_Raro_Ciclos = QStringLiteral("rcic");
    o.Str_Tom_Raro_Subida = QStringLiteral("rsub");
    o.Str_Tom_Raro_Descida = QStringLiteral("rdes");
    o.Str_Tom_Raro_Plato = QStringLiteral("rpla");
    o.Str_Tom_Freq_Envoltoria = QStringLiteral("fenv");
    o.Str_Tom_Freq_Frequencia = QStringLiteral("ffre");
    o.Str_Tom_Freq_Ciclos = QStringLiteral("fcic");
    o.Str_Tom_Freq_Subida = QStringLiteral("fsub");
    o.Str_Tom_Freq_Descida = QStringLiteral("fdes");
    o.Str_Tom_Freq_Plato = QStringLiteral("fpla");
    o.Str_Tom_Raro_Freq_Polaridade = QStringLiteral("rfpol");
    o.Str_Canal_Esquerdo_Fundo_Escala = QStringLiteral("ce1");
    o.Str_Canal_Esquerdo_Filtro_Passa_Altas = QStringLiteral("ce2");
    o.Str_Canal_Esquerdo_Filtro_Passa_Baixas = QStringLiteral("ce3");
    o.Str_Canal_Esquerdo_Filtro_Notch = QStringLiteral("ce4");
    o.Str_Canal_Direito_Fundo_Escala = QStringLiteral("cd1");
    o.Str_Canal_Direito_Filtro_Passa_Altas = QStringLiteral("cd2");
    o.Str_Canal_Direito_Filtro_Passa_Baixas = QStringLiteral("cd3");
    o.Str_Canal_Direito_Filtro_Notch = QStringLiteral("cd4");
    // One marker for channel 3 and one for channel 4 are enough: the transfer test expects both
    // settings fields to stay empty, which would prove nothing if the trace held no text there.
    o.Str_Canal_3_Fundo_Escala = QStringLiteral("c31");
    o.Str_Canal_4_Filtro_Notch = QStringLiteral("c44");
    o.Str_Limite_Ruido = QStringLiteral("lim");
    o.Str_Janela_Temporal = QStringLiteral("jan");
    o.str_tipo_de_fone = QStringLiteral("B-71");
    // The outer two entries are decoys. The record takes a single text, and the test expects the
    // middle one, "50µV", so an index that is off by one yields "x0" or "x2".
    o.Str_Fundo_Escala_Sinal_Aquisitado = {QStringLiteral("x0"), QStringLiteral("50µV"), QStringLiteral("x2")};
    return o;
}

// Expected text at channel 1 of each settings field for a non-odd-ball trace.
const std::pair<const char*, const char*> ESPERADOS[] = {
    {"str_frequencia", "f"}, {"str_promediacoes", "p"}, {"str_estimulo", "e"}, {"str_mascaramento", "m"},
    {"str_paradigma", "par"}, {"str_tipo_estimulo", "tipo"}, {"str_click_duracao", "cdur"},
    {"str_click_polaridade", "cpol"}, {"str_trapezio_polaridade", "tpol"}, {"str_trapezio_duracao", "tdur"},
    {"str_trapezio_subida", "tsub"}, {"str_trapezio_descida", "tdes"}, {"str_trapezio_plato", "tpla"},
    {"str_tom_envoltoria", "oenv"}, {"str_tom_polaridade", "opol"}, {"str_tom_frequencia", "ofre"},
    {"str_tom_ciclos", "ocic"}, {"str_tom_subida", "osub"}, {"str_tom_descida", "odes"}, {"str_tom_plato", "opla"},
    {"str_tom_raro_envoltoria", "renv"}, {"str_tom_raro_frequencia", "rfre"}, {"str_tom_raro_ciclos", "rcic"},
    {"str_tom_raro_subida", "rsub"}, {"str_tom_raro_descida", "rdes"}, {"str_tom_raro_plato", "rpla"},
    {"str_tom_freq_envoltoria", "fenv"}, {"str_tom_freq_frequencia", "ffre"}, {"str_tom_freq_ciclos", "fcic"},
    {"str_tom_freq_subida", "fsub"}, {"str_tom_freq_descida", "fdes"}, {"str_tom_freq_plato", "fpla"},
    {"str_tom_raro_freq_polaridade", "rfpol"},
    {"str_canal_esquerdo_fundo_escala", "ce1"}, {"str_canal_esquerdo_filtro_passa_altas", "ce2"},
    {"str_canal_esquerdo_filtro_passa_baixas", "ce3"}, {"str_canal_esquerdo_filtro_notch", "ce4"},
    {"str_canal_direito_fundo_escala", "cd1"}, {"str_canal_direito_filtro_passa_altas", "cd2"},
    {"str_canal_direito_filtro_passa_baixas", "cd3"}, {"str_canal_direito_filtro_notch", "cd4"},
    {"str_limite_ruido", "lim"}, {"str_janela_temporal", "jan"},
};

// True for click, trapezoid and plain tone fields. The trailing underscore in "str_tom_freq_"
// matters: str_tom_frequencia is a plain tone field, and the shorter prefix "str_tom_freq" would
// wrongly shut it out.
bool simples(const QByteArray& nome)
{
    return nome.startsWith("str_click") || nome.startsWith("str_trapezio")
        || (nome.startsWith("str_tom_") && !nome.startsWith("str_tom_raro") && !nome.startsWith("str_tom_freq_"));
}
// True for the odd-ball fields. The prefix "str_tom_raro" also takes in the shared polarity,
// str_tom_raro_freq_polaridade, while the underscore in "str_tom_freq_" keeps str_tom_frequencia
// out.
bool raro_freq(const QByteArray& nome) { return nome.startsWith("str_tom_raro") || nome.startsWith("str_tom_freq_"); }

// Linear search by exact name. It returns a reference into the field table, whose member pointer
// lets the caller reach the same field in any exam record.
const campo_canal_exame& campo(const char* nome)
{
    for (const campo_canal_exame& c : g_campos_canal_exame)
        if (qstrcmp(c.nome, nome) == 0)
            return c;
    // A misspelt name in the expectation table ends the test with that name as the message, rather
    // than silently skipping the field.
    throw std::runtime_error(nome);
}

// Runs the transfer for exam codes 1 to 9 and compares the whole expectation table each time. The
// table holds the plain copy result, and the loop adjusts it for the stimulus kinds that the exam
// type does not copy.
TEST(config_transfer, EveryExamTypeCopiesItsStimulusKindsAndTheAmplifier)
{
    for (uint8_t codigo = 1; codigo <= 9; ++codigo) {
        typ__ondas_matriz ondas;
        // The bounds come in pairs, lowest and highest: exam codes 1 to 9, then traces 1 to 99.
        // Nothing can be stored before this call, because an undimensioned array throws on access.
        ondas.redimensionar(1, 9, 1, 99);
        ondas(codigo, 7) = tracado_marcado();
        typ__ini r;
        // Set before the call, so the later check shows that the transfer writes into the existing
        // record without resetting the general fields it does not own.
        r.str_gerais_clinica_nome = QStringLiteral("mantido");
        ASSERT_TRUE(gsub__transferencia_de_dados_configuracao_exame_entre_types(ondas, r, codigo, 1, 7));
        // Codes 4 and 5 are the odd-ball exams, where the two stimulus families swap roles.
        const bool par = codigo == 4 || codigo == 5;
        const typ__configuracao_exame& e = r.exame[codigo];
        for (auto [nome, valor] : ESPERADOS) {
            const QByteArray n(nome);
            QString esperado = QString::fromLatin1(valor);
            // Under code 4, str_click_duracao must read "---" instead of "cdur". Under code 1,
            // str_tom_raro_ciclos must stay empty instead of becoming "rcic". Fields outside both
            // groups keep the table's text for all nine codes.
            if (par && simples(n))
                esperado = QStringLiteral("---");
            else if (!par && raro_freq(n))
                esperado = QString();  // left as the cleared record held it
            EXPECT_EQ((e.*campo(nome).membro)[1], esperado) << nome << " code " << int(codigo);
            // The call named channel 1, so channel 2 has to stay as the new record held it. A null
            // QString compares equal to an empty one, so this accepts either.
            EXPECT_EQ((e.*campo(nome).membro)[2], QString()) << nome;
        }
        EXPECT_EQ(e.str_ouvido[1], QStringLiteral("Ambos"));
        // Channels 3 and 4 of the amplifier are not copied.
        EXPECT_EQ(e.str_canal_3_fundo_escala[1], QString());
        EXPECT_EQ(e.str_canal_4_filtro_notch[1], QString());
        EXPECT_EQ(r.str_gerais_tipo_de_fone, QStringLiteral("B-71"));
        EXPECT_EQ(r.str_fundo_escala_sinal_aquisitado, QStringLiteral("50µV"));
        EXPECT_EQ(r.str_gerais_clinica_nome, QStringLiteral("mantido"));
        // Other exam types are untouched.
        EXPECT_EQ(r.exame[codigo == 1 ? 2 : 1].str_frequencia, str_canais{});
    }
}

TEST(config_transfer, TheCopyIsIndependentOfTheTrace)
{
    typ__ondas_matriz ondas;
    ondas.redimensionar(1, 9, 1, 99);
    ondas(1, 1) = tracado_marcado();
    typ__ini r;
    // Channel 2 is the target here, unlike the test above, so the text must land in element 2 and
    // leave element 1 empty.
    ASSERT_TRUE(gsub__transferencia_de_dados_configuracao_exame_entre_types(ondas, r, 1, 2, 1));
    // Changing the source after the copy must not reach the settings record, which still has to
    // hold "f".
    ondas(1, 1).Str_Frequencia = QStringLiteral("mudou");
    EXPECT_EQ(r.exame[1].str_frequencia[2], QStringLiteral("f"));
    EXPECT_EQ(r.exame[1].str_frequencia[1], QString());
}

TEST(config_transfer, IndexesOutOfBoundsShowTheErrorBox)
{
    typ__ondas_matriz ondas;
    ondas.redimensionar(1, 9, 1, 99);
    struct Caso { uint8_t tipo, canal, tracado; };
    // Each case breaks a single index and keeps the other two valid, covering both ends for exam
    // type (0 and 10) and trace (0 and 100). Naming Caso in the first element fixes the list's
    // type for the bare braces after it.
    for (Caso c : {Caso{10, 1, 1}, {1, 3, 1}, {1, 1, 100}, {1, 1, 0}, {0, 1, 1}}) {
        // Created inside the loop and before the call, so the expected count of one message
        // belongs to this case alone.
        platform::PromptScript script;
        typ__ini r;
        EXPECT_FALSE(gsub__transferencia_de_dados_configuracao_exame_entre_types(ondas, r, c.tipo, c.canal, c.tracado));
        // Must be an ASSERT: the lines below read element 0, which does not exist if no message
        // was recorded.
        ASSERT_EQ(script.message_texts().size(), 1);
        EXPECT_TRUE(script.message_texts()[0].contains(
            QStringLiteral("[gsub__transferencia_de_dados_configuracao_exame_entre_types]")));
        EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("Formulário: [bas__aquisicao2]")));
    }
}

TEST(config_trace_array, BoundsAndEmptyRecords)
{
    typ__ondas_matriz ondas;
    EXPECT_FALSE(ondas.dimensionada());
    EXPECT_THROW(ondas(1, 1), platform::RuntimeError);
    ondas.redimensionar(1, 9, 1, 99);
    // The highest corner of both dimensions is used, so an array sized one short would throw here.
    ondas(9, 99).Id_exame = QStringLiteral("99");
    ondas(9, 99).sng_sinal(6, 1000) = 1.5f;
    EXPECT_EQ(ondas(9, 99).sng_sinal(6, 1000), 1.5f);
    EXPECT_EQ(ondas(1, 1).Id_exame, QString());
    EXPECT_EQ(ondas(1, 1).sng_sinal(0, 0), 0.0f);
    EXPECT_THROW(ondas(10, 1), platform::RuntimeError);
    EXPECT_THROW(ondas(1, 100), platform::RuntimeError);
    // The signal accepts first indexes 0 and 6 above, so 7 is the first one past the end. The
    // nested analysis table checks its own bounds as well.
    EXPECT_THROW(ondas(1, 1).sng_sinal(7, 1), platform::RuntimeError);
    EXPECT_THROW(ondas(1, 1).resultados_analise.Latencia(0, 21), platform::RuntimeError);
    // Dimensioning again starts every record empty.
    ondas.redimensionar(1, 10, 0, 99);
    // Element (9, 99) lies inside the old and the new bounds, so an empty text here means its
    // former "99" was dropped. Element (10, 0) exists only under the new bounds.
    EXPECT_EQ(ondas(9, 99).Id_exame, QString());
    EXPECT_EQ(ondas(10, 0).sng_sinal(6, 1000), 0.0f);
}

} // namespace
