// Exam-type names and codes, both ways.
#include "config/exam_types.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

namespace {

// One exam type as its stored code and its exact display name.
struct Par { uint8_t codigo; const char* nome; };
// Spelling counts to the letter: "EcochG" is found here, while "Ecochg" is among the unknown names
// further down.
const Par PARES[] = {{1, "BERA"}, {2, "MLR"}, {3, "LLR"}, {4, "P300"}, {5, "MMN"},
                     {6, "SSP"}, {7, "EcochG"}, {8, "VEMP"}, {9, "EEG"}, {10, "EOA"}};

TEST(config_exam_types, EveryNameGivesItsCodeAndBackWithoutAMessage)
{
    platform::PromptScript script;
    for (const Par& p : PARES) {
        EXPECT_EQ(gfun__retorna_codigo_exame(QString::fromLatin1(p.nome)), p.codigo) << p.nome;
        EXPECT_EQ(gfun__retorna_descricao_exame(p.codigo), QString::fromLatin1(p.nome));
        // Feeding the name just returned back in catches two tables that disagree with each other.
        EXPECT_EQ(gfun__retorna_codigo_exame(gfun__retorna_descricao_exame(p.codigo)), p.codigo);
    }
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST(config_exam_types, UnknownNamesGiveZeroAfterTheUnforeseenSituationBox)
{
    const QString esperado = QStringLiteral("Situação não prevista em: [gfun__retorna_codigo_exame] \r\n"
                                            " Módulo: [bas__22_funcoes_gerais]");
    // Near misses of real names: wrong case, a leading or trailing blank, nothing, an extra
    // character. The look-up neither trims nor folds case.
    for (const char* nome : {"bera", " BERA", "BERA ", "", "Ecochg", "EOA2"}) {
        // A new script for each name, so the count of one belongs to that name alone.
        platform::PromptScript script;
        EXPECT_EQ(gfun__retorna_codigo_exame(QString::fromLatin1(nome)), 0) << nome;
        ASSERT_EQ(script.message_texts().size(), 1) << nome;
        EXPECT_EQ(script.message_texts()[0], esperado);
        EXPECT_EQ(script.messages()[0].style, platform::vbOKOnly);
    }
}

TEST(config_exam_types, CodesOutsideTheTableGiveAnEmptyNameSilently)
{
    platform::PromptScript script;
    // 0 and 11 lie just outside the codes 1 to 10, and 255 is the largest value the parameter
    // holds.
    for (int codigo : {0, 11, 255})
        EXPECT_EQ(gfun__retorna_descricao_exame(uint8_t(codigo)), QString()) << codigo;
    EXPECT_TRUE(script.message_texts().isEmpty());
}

} // namespace
