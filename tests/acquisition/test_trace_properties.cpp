// The readable description of a trace, list and hint forms, SPL and NHL.
#include "acquisition/trace_properties.h"
#include "device/intensity.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

namespace {

// Checks, character by character, the text that gfun__monta_string_propriedades builds from a
// trace record. The records form a chain: this click record is the base, tom() overrides it for a
// tone, and raro_frequente() overrides that again, so a value changed here reaches expected texts
// of the later kinds too. casos() pairs such records with a scale, a separator and the exact
// result, and one test walks that table. The fixture supplies the dB correction rows behind the
// NHL figures and records the messages shown, so failures are tested through the message as well
// as the text.
typ__ondas clique()
{
    typ__ondas o;
    o.Id_exame = QStringLiteral("1");
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    o.Str_Ouvido = QStringLiteral("Direito");
    o.Str_Tipo_Estimulo = QStringLiteral("Click");
    o.Str_Estimulo = QStringLiteral("80");
    o.Str_Promediacoes = QStringLiteral("2000");
    // The rate is held in tenths: "211" is shown as 21,1 estim/s with a decimal comma, while "200"
    // in the table is shown as 20, without a decimal.
    o.Str_Frequencia = QStringLiteral("211");
    o.str_click_duracao = QStringLiteral("100");
    o.Str_Click_Polaridade = QStringLiteral("Rarefacao");
    o.str_tipo_de_fone = QStringLiteral("TDH-39");
    // "---" marks a field that does not apply. With it the hint form leaves out the masking line;
    // a number here brings that line in.
    o.Str_Mascaramento = QStringLiteral("---");
    o.Str_Tom_Frequencia = QStringLiteral("---");
    return o;
}

// Starts from the click record, so the stimulus of 80, the rate and the transducer carry over. The
// click duration of 100 also stays in the record, yet the expected tone texts have no Duração
// part: the stimulus type selects the parts, not whether a field is filled.
typ__ondas tom()
{
    typ__ondas o = clique();
    o.Str_Tipo_Estimulo = QStringLiteral("Tom");
    o.Str_Click_Polaridade = QStringLiteral("---");
    o.Str_Tom_Polaridade = QStringLiteral("Alternada");
    o.Str_Tom_Envoltoria = QStringLiteral("Blackman");
    o.Str_Tom_Frequencia = QStringLiteral("1500");
    // With "---" the Ciclos part is dropped and the text goes from Tom:1500Hz straight to S:30.
    o.Str_Tom_Ciclos = QStringLiteral("---");
    o.Str_Tom_Subida = QStringLiteral("30");
    o.Str_Tom_Descida = QStringLiteral("30");
    o.Str_Tom_Plato = QStringLiteral("40");
    return o;
}

// Describes two tones in one record, with different values for the rare and the frequent one so
// that swapped fields show up in the text. The type Tom_Raro_Freq is displayed simply as Tom.
typ__ondas raro_frequente()
{
    typ__ondas o = tom();
    o.Str_Tipo_Estimulo = QStringLiteral("Tom_Raro_Freq");
    o.Str_Tom_Frequencia = QStringLiteral("---");
    o.Str_Paradigma = QStringLiteral("80/20");
    o.Str_Tom_Raro_Envoltoria = QStringLiteral("Hanning");
    o.Str_Tom_Raro_Frequencia = QStringLiteral("2000");
    o.Str_Tom_Raro_Ciclos = QStringLiteral("4");
    o.Str_Tom_Raro_Subida = QStringLiteral("25");
    // The rare tone lacks its D part and the frequent tone, below, its S part, so each side proves
    // that it skips its own "---" fields.
    o.Str_Tom_Raro_Descida = QStringLiteral("---");
    o.Str_Tom_Raro_Plato = QStringLiteral("50");
    o.Str_Tom_Freq_Envoltoria = QStringLiteral("Hamming");
    // This frequency selects the NHL correction. The 1000 Hz row gives 7, hence 70 - 7 = 63; using
    // the rare tone's 2000 Hz row, which gives 9, would show 61.
    o.Str_Tom_Freq_Frequencia = QStringLiteral("1000");
    o.Str_Tom_Freq_Ciclos = QStringLiteral("2");
    o.Str_Tom_Freq_Subida = QStringLiteral("---");
    o.Str_Tom_Freq_Descida = QStringLiteral("10");
    o.Str_Tom_Freq_Plato = QStringLiteral("80");
    o.Str_Tom_Raro_Freq_Polaridade = QStringLiteral("Compressao");
    o.Str_Estimulo = QStringLiteral("70");
    return o;
}

// One row of the table: the inputs of a call, the text it must return, and a name that is printed
// when the comparison fails.
struct Caso {
    const char* nome;
    typ__ondas onda;
    QString escala;
    // L asks for the list form on one line. std::nullopt asks for the hint form, which breaks
    // lines with CR LF and adds the trace code and the window.
    std::optional<QString> separador;
    QString esperado;
};

// Returns a variant with a single field replaced. The record is taken by value, so the caller's
// own copy stays as it was, and the pointer to member lets one helper serve whichever QString
// field a case varies.
typ__ondas com(typ__ondas o, QString typ__ondas::*campo, const QString& valor)
{
    o.*campo = valor;
    return o;
}

const QString L = QStringLiteral(" | ");
const QString CRLF = QStringLiteral("\r\n");

// Builds the table afresh on each call. Expected texts are compared exactly, so their uneven
// spacing matters: a trapezoid has "P: 60" but a tone "P:40", and some parts of the rare and
// frequent text begin with an extra space.
std::vector<Caso> casos()
{
    typ__ondas soma = clique();
    // The surrounding spaces check that the type is trimmed before it is matched and shown. For a
    // sum, the polarity field holds the summed traces, and it is expected last, without a
    // Polaridade label and with no duration part.
    soma.Str_Tipo_Estimulo = QStringLiteral(" Soma ");
    soma.Str_Click_Polaridade = QStringLiteral("01C+02C");
    typ__ondas trapezio = clique();
    trapezio.Str_Tipo_Estimulo = QStringLiteral("Trapezio");
    trapezio.Str_Click_Polaridade = QStringLiteral("---");
    trapezio.Str_Trapezio_Polaridade = QStringLiteral("Compressao");
    trapezio.Str_Trapezio_Duracao = QStringLiteral("500");
    trapezio.Str_Trapezio_Subida = QStringLiteral("20");
    trapezio.Str_Trapezio_descida = QStringLiteral("20");
    trapezio.Str_Trapezio_Plato = QStringLiteral("60");
    trapezio.Str_Tom_Frequencia = QStringLiteral("1000");
    // A trapezoid keeps the click's nHL figure (7), as the panel shows it,
    // whatever tone its record still names (500 Hz: 13).
    typ__ondas trapezio_500 = trapezio;
    trapezio_500.Str_Tom_Frequencia = QStringLiteral("500");
    // NHL figures are the stored level minus a correction. A click gives 80 - 7 = 73, and masking
    // uses the white noise row, 40 - 5 = 35. A 1500 Hz tone lies midway between the 1000 Hz row
    // (7) and the 2000 Hz row (9), so 8 is taken off and 72 shown. A tone on a transducer without
    // rows keeps its 80, and an unknown scale keeps the level but prints "---" as its unit. In the
    // hint form, masking adds a blank line first and shares its own line with the rate.
    return {
        {"trapezio_nhl_como_clique", trapezio_500, "NHL", L,
         "Orelha-Direita | Trapezio | Estímulo:73dB NHL/NA | Promediações:2000 | Freq.:21,1 estim/s | "
         "Polaridade:Compressao | Duração:500 | S:20 | D:20 | P: 60 | Fone:TDH-39"},
        {"lista_clique_spl", clique(), "SPL", L,
         "Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | Duração:100uS | "
         "Polaridade:Rarefacao | Fone:TDH-39"},
        {"dica_com_mascaramento", com(clique(), &typ__ondas::Str_Mascaramento, "40"), "SPL", std::nullopt,
         "Traçado: 1\r\nJanela: 10ms\r\nTipo:Click\r\nEstímulo:80dB SPL/NPS\r\nPromediações:2000\r\n\r\n"
         "Masc.: 40dB SPL/NPS Freq.:21,1 estim/s\r\nDuração:100uS\r\nPolaridade:Rarefacao\r\nFone:TDH-39"},
        {"dica_sem_mascaramento", clique(), "SPL", std::nullopt,
         "Traçado: 1\r\nJanela: 10ms\r\nTipo:Click\r\nEstímulo:80dB SPL/NPS\r\nPromediações:2000\r\n"
         "Freq.:21,1 estim/s\r\nDuração:100uS\r\nPolaridade:Rarefacao\r\nFone:TDH-39"},
        {"nhl_clique_correcao_7", clique(), "NHL", L,
         "Orelha-Direita | Click | Estímulo:73dB NHL/NA | Promediações:2000 | Freq.:21,1 estim/s | Duração:100uS | "
         "Polaridade:Rarefacao | Fone:TDH-39"},
        {"nhl_dica_mascaramento_ruido_branco", com(clique(), &typ__ondas::Str_Mascaramento, "40"), "NHL", std::nullopt,
         "Traçado: 1\r\nJanela: 10ms\r\nTipo:Click\r\nEstímulo:73dB NHL/NA\r\nPromediações:2000\r\n\r\n"
         "Masc.: 35dB NHL/NA Freq.:21,1 estim/s\r\nDuração:100uS\r\nPolaridade:Rarefacao\r\nFone:TDH-39"},
        {"nhl_tom_sem_linhas_do_fone", com(tom(), &typ__ondas::str_tipo_de_fone, "B-71"), "NHL", L,
         "Orelha-Direita | Tom | Estímulo:80dB NHL/NA | Promediações:2000 | Freq.:21,1 estim/s | "
         "Polaridade:Alternada | Envoltória:Blackman | Tom:1500Hz | S:30 | D:30 | P:40 | Fone:B-71"},
        {"escala_desconhecida", clique(), "XYZ", L,
         "Orelha-Direita | Click | Estímulo:80dB--- | Promediações:2000 | Freq.:21,1 estim/s | Duração:100uS | "
         "Polaridade:Rarefacao | Fone:TDH-39"},
        {"taxa_200", com(clique(), &typ__ondas::Str_Frequencia, "200"), "SPL", L,
         "Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:20 estim/s | Duração:100uS | "
         "Polaridade:Rarefacao | Fone:TDH-39"},
        {"orelha_esquerda", com(clique(), &typ__ondas::Str_Ouvido, "Esquerdo"), "SPL", L,
         "Orelha-Esquerda | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | Duração:100uS | "
         "Polaridade:Rarefacao | Fone:TDH-39"},
        {"orelhas_ambas", com(clique(), &typ__ondas::Str_Ouvido, "ambos"), "SPL", L,
         "Orelha-Ambas | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | Duração:100uS | "
         "Polaridade:Rarefacao | Fone:TDH-39"},
        {"soma_de_tracados", soma, "SPL", L,
         "Orelha-Direita | Soma | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | Fone:TDH-39 | 01C+02C"},
        {"trapezio", trapezio, "SPL", L,
         "Orelha-Direita | Trapezio | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | "
         "Polaridade:Compressao | Duração:500 | S:20 | D:20 | P: 60 | Fone:TDH-39"},
        {"tom_sem_ciclos", tom(), "SPL", L,
         "Orelha-Direita | Tom | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | "
         "Polaridade:Alternada | Envoltória:Blackman | Tom:1500Hz | S:30 | D:30 | P:40 | Fone:TDH-39"},
        {"tom_nhl_interpolado", tom(), "NHL", L,
         "Orelha-Direita | Tom | Estímulo:72dB NHL/NA | Promediações:2000 | Freq.:21,1 estim/s | "
         "Polaridade:Alternada | Envoltória:Blackman | Tom:1500Hz | S:30 | D:30 | P:40 | Fone:TDH-39"},
        {"tom_frequencia_nao_se_aplica", com(tom(), &typ__ondas::Str_Tom_Frequencia, "---"), "SPL", L,
         "Orelha-Direita | Tom | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | "
         "Polaridade:Alternada | Envoltória:Blackman | Tom:---Hz | S:30 | D:30 | P:40 | Fone:TDH-39"},
        {"raro_frequente", raro_frequente(), "SPL", L,
         "Orelha-Direita | Tom | Estímulo:70dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | Paradigma:80/20 | "
         "Est. Raro.:Hanning | Frequência:2000Hz | Ciclos:4 |  S:25 |  P:50 | Est. Freq.:Hamming |  Frequência:1000Hz | "
         " Ciclos:2 |  D:10 |  P:80 | Polaridade:Compressao | Fone:TDH-39"},
        {"raro_frequente_nhl_no_tom_frequente", raro_frequente(), "NHL", L,
         "Orelha-Direita | Tom | Estímulo:63dB NHL/NA | Promediações:2000 | Freq.:21,1 estim/s | Paradigma:80/20 | "
         "Est. Raro.:Hanning | Frequência:2000Hz | Ciclos:4 |  S:25 |  P:50 | Est. Freq.:Hamming |  Frequência:1000Hz | "
         " Ciclos:2 |  D:10 |  P:80 | Polaridade:Compressao | Fone:TDH-39"},
    };
}

class trace_properties : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the source of correction rows with a fixed set, so the NHL figures do not
        // depend on outside data. Changing a row means recalculating the expected texts. The row
        // for the other transducer differs widely, 30 against 7, so a lookup that ignored the
        // transducer could be noticed.
        device::set_fonte_relacao_db([] {
            return std::vector<device::LinhaRelacaoDb>{
                {"TDH-39", "click", "7"},        {"TDH-39", "ruido_branco", "5"}, {"TDH-39", "500", "13"},
                {"TDH-39", "1000", "7"},         {"TDH-39", "2000", "9"},         {"E-A-RTONE 3A", "click", "30"},
            };
        });
    }
    // The source is set through a free function and outlives the fixture object, so it is cleared
    // here to keep these rows from reaching later tests.
    void TearDown() override { device::set_fonte_relacao_db({}); }
    platform::PromptScript prompts_;
};

TEST_F(trace_properties, texts_of_the_list_and_hint_forms)
{
    for (const Caso& c : casos()) {
        EXPECT_EQ(gfun__monta_string_propriedades(c.onda, c.escala, c.separador), c.esperado) << c.nome;
    }
    // None of the table's cases may raise a message, not even the unknown scale or the tone whose
    // transducer has no rows. The check runs once after the loop, so a failure prints the message
    // texts rather than the case name.
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(trace_properties, a_correction_that_fails_counts_as_zero)
{
    // The correction reports its own failure (no click row for the
    // transducer); the text is built with no correction.
    EXPECT_EQ(gfun__monta_string_propriedades(com(clique(), &typ__ondas::str_tipo_de_fone, "B-71"), "NHL", L),
              QStringLiteral("Orelha-Direita | Click | Estímulo:80dB NHL/NA | Promediações:2000 | Freq.:21,1 estim/s | "
                             "Duração:100uS | Polaridade:Rarefacao | Fone:B-71"));
    // Stops the test here if no message was recorded, since first() below needs a non-empty list.
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("gfun__correcao_db_nhl")));
}

TEST_F(trace_properties, list_form_never_shows_code_window_or_masking)
{
    // Masking is set to 40 so that its absence from the text is due to the list form and not to an
    // empty field.
    const QString t = gfun__monta_string_propriedades(com(clique(), &typ__ondas::Str_Mascaramento, "40"), "SPL", L);
    EXPECT_FALSE(t.contains(QStringLiteral("Masc.")));
    EXPECT_FALSE(t.contains(QStringLiteral("Janela")));
    EXPECT_FALSE(t.contains(QStringLiteral("Traçado")));
    // Leaving out the separator selects the hint form, which in turn does not name the ear.
    const QString dica = gfun__monta_string_propriedades(clique(), "SPL");
    EXPECT_FALSE(dica.contains(QStringLiteral("Orelha")));
}

// Here the whole text is given up, unlike a failed correction, which still yields one. An empty
// tone frequency fails, whereas "---" in the same field is accepted and shown as Tom:---Hz; for
// the rate, both fail. 40000 is a valid number but exceeds 32767, the largest signed 16-bit value.
TEST_F(trace_properties, a_rate_or_tone_frequency_that_is_no_number_gives_an_empty_text_and_the_error_box)
{
    struct Falha {
        const char* nome;
        typ__ondas onda;
        QString escala;
    } falhas[] = {
        {"taxa_vazia", com(clique(), &typ__ondas::Str_Frequencia, ""), "SPL"},
        {"taxa_nao_se_aplica", com(clique(), &typ__ondas::Str_Frequencia, "---"), "SPL"},
        {"tom_vazio", com(tom(), &typ__ondas::Str_Tom_Frequencia, ""), "SPL"},
        {"tom_texto_nhl", com(tom(), &typ__ondas::Str_Tom_Frequencia, "mil"), "NHL"},
        {"tom_acima_de_16_bits", com(tom(), &typ__ondas::Str_Tom_Frequencia, "40000"), "SPL"},
        {"tom_frequente_vazio", com(raro_frequente(), &typ__ondas::Str_Tom_Freq_Frequencia, ""), "SPL"},
    };
    for (const Falha& f : falhas) {
        // A fresh recorder for each case starts its count at zero, so exactly one message can be
        // required per case.
        platform::PromptScript script;
        // QString compares a null and an empty string as equal, so this accepts either one.
        EXPECT_EQ(gfun__monta_string_propriedades(f.onda, f.escala, L), QString()) << f.nome;
        ASSERT_EQ(script.message_texts().size(), 1) << f.nome;
        EXPECT_TRUE(script.message_texts().first().contains(QStringLiteral("[gfun__monta_string_propriedades]")));
        EXPECT_TRUE(script.message_texts().first().contains(QStringLiteral("Módulo: [bas__22_analise]")));
    }
}

} // namespace
