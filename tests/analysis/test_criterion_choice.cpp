/*
 * Exercises the list of analysis criteria, how it is filled and how an entry is selected, and then
 * the check of a criterion's range against a recorded trace. The list tests drive one state object
 * through successive loads, so later assertions depend on the items and selection that earlier
 * calls left. The range tests write an intensity and a stimulus kind into the global g_ondas, then
 * read either the inconsistency text or the validation result. Message boxes are answered and
 * recorded by the PromptScript in scope.
 */
#include "analysis_fixture.h"

#include "analysis/criterion_choice.h"

using namespace anatest;

namespace {

class CriterionList : public AnalysisDb {};

TEST(CriterionItem, NumberInBracketsReadsBack)
{
    EXPECT_EQ(gfun__item_qualificacao(QStringLiteral("X"), 2), QStringLiteral("X - [0002]"));
    EXPECT_EQ(gfun__numero_item_qualificacao(QStringLiteral("X - [0002]")), 2);
    EXPECT_EQ(gfun__numero_item_qualificacao(QStringLiteral("Quorvel-Pirov-Adultos - [0001]")), 1);
    // Five digits do not fit: the four before "]" are read.
    EXPECT_EQ(gfun__item_qualificacao(QStringLiteral("Y"), 12345), QStringLiteral("Y - [12345]"));
    EXPECT_EQ(gfun__numero_item_qualificacao(QStringLiteral("Y - [12345]")), 2345);
    // An entry without a bracketed number reads as 0, the same id that selects the dash.
    EXPECT_EQ(gfun__numero_item_qualificacao(QStringLiteral("---")), 0);
}

TEST_F(CriterionList, ReloadListsTheExamTypesCriteriaByNameAndSelectsById)
{
    estado_qualificacao e;
    // After the state come the id to select, the exam type and whether to read the table again. Id
    // 0 stands for no criterion and lands on index 0.
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 0, 1, true));
    ASSERT_EQ(e.itens.size(), 4);
    EXPECT_EQ(e.itens[0], QStringLiteral("---"));
    EXPECT_EQ(e.itens[1], QStringLiteral("Quorvel-Pirov-Adultos - [0001]"));
    // Only the start of the name is compared, so the test does not depend on the ids these rows
    // have.
    EXPECT_TRUE(e.itens[2].startsWith(QStringLiteral("Quorvel-Pirov-Criança 3-6 M. - [")));
    EXPECT_TRUE(e.itens[3].startsWith(QStringLiteral("Quorvel-Pirov-Criança 6-9 M. - [")));
    EXPECT_EQ(e.selecionado, 0);

    // Taking the id back from the text works here only while it has at most four digits.
    const int32_t terceiro = gfun__numero_item_qualificacao(e.itens[3]);
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, terceiro, 1, true));
    EXPECT_EQ(e.selecionado, 3);
    // Without reloading: by number; an id no item carries selects "---".
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 1, 1, false));
    EXPECT_EQ(e.selecionado, 1);
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 777, 1, false));
    EXPECT_EQ(e.selecionado, 0);
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 777, 1, true));
    EXPECT_EQ(e.selecionado, 0);
}

// The two ids are picked to collide: the text "Z - [12345]" reads back as 2345, which is W's id.
// Selection has to go through the ids list to tell them apart.
TEST_F(CriterionList, FiveDigitIdsAreCarriedAsItemData)
{
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (12345, 'Z', 1)"));
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (2345, 'W', 1)"));
    estado_qualificacao e;
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 12345, 1, true));
    // ids runs parallel to itens, with an entry for the dash too, whose id is 0.
    ASSERT_EQ(e.ids.size(), e.itens.size());
    EXPECT_EQ(e.texto(), QStringLiteral("Z - [12345]"));
    EXPECT_EQ(e.id_selecionado(), 12345);
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 2345, 1, false));
    EXPECT_EQ(e.texto(), QStringLiteral("W - [2345]"));
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 12345, 1, false));
    EXPECT_EQ(e.id_selecionado(), 12345);
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 0, 1, false));
    EXPECT_EQ(e.id_selecionado(), 0);
}

TEST_F(CriterionList, OtherExamTypesGreyTheListAndKeepItsItems)
{
    estado_qualificacao e;
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 1, 1, true));
    ASSERT_EQ(e.selecionado, 1);
    // The criterion id stays 1 and a reload is requested, yet the four items loaded for type 1
    // remain and the selection drops to the dash.
    for (uint8_t tipo = 2; tipo <= 9; ++tipo) {
        ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 1, tipo, true));
        EXPECT_EQ(e.itens.size(), 4);
        EXPECT_EQ(e.selecionado, 0);
    }
}

TEST_F(CriterionList, NoCriterionOfTheTypeLeavesOnlyTheDash)
{
    // The table still exists but is empty, which counts as a successful load; a dropped table
    // makes the call return false.
    exec(QStringLiteral("DELETE FROM Criterio_Analise"));
    estado_qualificacao e;
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 0, 1, true));
    EXPECT_EQ(e.itens, QStringList{QStringLiteral("---")});
    EXPECT_EQ(e.selecionado, 0);
}

TEST_F(CriterionList, AMissingTableKeepsTheOldItemsDisabled)
{
    estado_qualificacao e;
    // This first load supplies the items and the selection that must survive the failed one.
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(e, 1, 1, true));
    exec(QStringLiteral("DROP TABLE Criterio_Analise"));
    EXPECT_FALSE(sub__carrega_e_seleciona_combo_qualificacao(e, 1, 1, true));
    EXPECT_EQ(e.itens.size(), 4);
    EXPECT_EQ(e.selecionado, 1);
}

class CriterionCheck : public AnalysisDb {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the insert below needs its database.
        AnalysisDb::SetUp();
        // Range 700 accepts 10 to 70 dB and Click only. Range 701 accepts 10 to 130 dB and,
        // through its "---", stimuli of any kind.
        exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo, "
                            "Str_Tipo_Estimulo) VALUES (700, 1, '010-070', 'Click'), (701, 1, '010-130', '---')"));
    }
    // Fills the trace at (1, 2), the same pair the tests pass to the checks; the values stay until
    // the next call.
    void tracado(const QString& estimulo, const QString& tipo)
    {
        g_ondas(1, 2).Str_Estimulo = estimulo;
        g_ondas(1, 2).Str_Tipo_Estimulo = tipo;
    }
};

TEST_F(CriterionCheck, InconsistencyLines)
{
    struct Caso {
        int32_t faixa;
        const char* estimulo;
        const char* tipo;
        const char* linhas;
    };
    // Both bounds are inclusive: 10 and 70 pass, 9 fails. The kind is compared with case, so
    // "click" differs from "Click". When both fail, the intensity line comes first.
    const Caso casos[] = {
        {700, "80", "Tom",
         "-Intensidade fora da Faixa - 010-070dB , Estimulo 80dB\r\n"
         "Tipo de Estimulo não confere.  Estimulo:Tom no critério: Click\r\n"},
        {700, "70", "Click", ""},
        {700, "10", "Click", ""},
        {700, "9", "Click", "-Intensidade fora da Faixa - 010-070dB , Estimulo 9dB\r\n"},
        {700, "40", "click", "Tipo de Estimulo não confere.  Estimulo:click no critério: Click\r\n"},
        {701, "131", "Tom", "-Intensidade fora da Faixa - 010-130dB , Estimulo 131dB\r\n"},
        {701, "130", "Tom_Raro_Freq", ""},
        // A range that does not exist: bounds 0 and 0, empty texts.
        {999, "80", "Click",
         "-Intensidade fora da Faixa - dB , Estimulo 80dB\r\nTipo de Estimulo não confere.  Estimulo:Click no critério: \r\n"},
    };
    for (const Caso& c : casos) {
        tracado(QString::fromLatin1(c.estimulo), QString::fromLatin1(c.tipo));
        EXPECT_EQ(gfun__inconsistencias_criterio(c.faixa, 1, 2, g_ondas), QString::fromUtf8(c.linhas))
            << c.faixa << " " << c.estimulo << " " << c.tipo;
    }
}

TEST_F(CriterionCheck, TheQuestionAndItsAnswers)
{
    tracado(QStringLiteral("80"), QStringLiteral("Tom"));
    {
        // Each block has its own script, so the message count starts from zero and an answer
        // cannot carry over.
        platform::PromptScript script;
        script.answer_msgbox(platform::vbNo);
        EXPECT_EQ(fun__analise_valida_criterio(700, 1, 2), VALIDACAO_RECUSADA);
        ASSERT_EQ(script.message_texts().size(), 1);
        EXPECT_EQ(script.message_texts()[0],
                  QStringLiteral("Critério selecionado não condiz com as propriedades do traçado.\r\n"
                                 "Inconsistências:\r\n"
                                 "-Intensidade fora da Faixa - 010-070dB , Estimulo 80dB\r\n"
                                 "Tipo de Estimulo não confere.  Estimulo:Tom no critério: Click\r\n"
                                 "\r\n"
                                 "Continuar análise automática mesmo assim ?"));
        EXPECT_EQ(script.messages()[0].style, platform::vbQuestion | platform::vbYesNo);
    }
    {
        platform::PromptScript script;
        script.answer_msgbox(platform::vbYes);
        // The trace is still the mismatched 80 dB Tom; only the answer differs from the block
        // above.
        EXPECT_EQ(fun__analise_valida_criterio(700, 1, 2), VALIDACAO_CONTINUAR);
    }
    {
        // No answer is queued, since 50 dB lies within 10 to 70 and the kind matches, so no
        // question may appear.
        platform::PromptScript script;
        tracado(QStringLiteral("50"), QStringLiteral("Click"));
        EXPECT_EQ(fun__analise_valida_criterio(700, 1, 2), VALIDACAO_CONTINUAR);
        EXPECT_TRUE(script.message_texts().isEmpty());
    }
}

TEST_F(CriterionCheck, AnIntensityThatIsNoNumberFails)
{
    // Neither text converts to a number. The result is a third outcome, distinct from a refusal,
    // and the one message shown names the function and the form.
    for (const char* estimulo : {"", "---"}) {
        platform::PromptScript script;
        tracado(QString::fromLatin1(estimulo), QStringLiteral("Click"));
        EXPECT_EQ(fun__analise_valida_criterio(700, 1, 2), VALIDACAO_FALHOU);
        ASSERT_EQ(script.message_texts().size(), 1);
        EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[fun__analise_valida_criterio]")));
        EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("frm__22_aquisicao")));
    }
}

} // namespace
