/*
 * Exercises the prompt functions with nobody at the screen. While a PromptScript is alive it
 * answers message boxes, input boxes, file dialogs and modal dialogs, taking queued answers in
 * order, and records what was asked. When scripts nest, the innermost takes the calls until its
 * scope ends. The error box tests check fixed message texts and use a script to catch the box that
 * gsub__erro_padrao shows.
 */
#include "platform/error_box.h"
#include "platform/prompts.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace platform;

TEST(Prompts, ScriptAnswersInOrderAndRecordsWhatWasAsked)
{
    PromptScript script;
    script.answer_msgbox(vbNo).answer_input(QStringLiteral("abc")).answer_input(std::nullopt).answer_file(QStringLiteral("/tmp/x.zip"));
    EXPECT_EQ(MsgBox(QStringLiteral("Sair?"), vbYesNo | vbQuestion, QStringLiteral("T")), vbNo);
    EXPECT_EQ(InputBox(QStringLiteral("Nome")), std::optional<QString>(QStringLiteral("abc")));
    // A queued nullopt comes back as nullopt, which a caller can tell from an empty text.
    EXPECT_EQ(InputBox(QStringLiteral("Nome")), std::nullopt);
    EXPECT_EQ(GetOpenFileName(QStringLiteral("Abrir"), QString()), QStringLiteral("/tmp/x.zip"));
    EXPECT_EQ(GetSaveFileName(QStringLiteral("Salvar"), QString()), QString());  // unanswered: cancelled
    EXPECT_TRUE(script.all_answers_used());
    // Five, not four: the save dialog that had no answer is recorded too.
    ASSERT_EQ(script.asked().size(), 5u);
    EXPECT_EQ(script.asked()[0].prompt, QStringLiteral("Sair?"));
    EXPECT_EQ(script.asked()[0].title, QStringLiteral("T"));
    EXPECT_EQ(script.asked()[0].style, vbYesNo | vbQuestion);
    // InputBox was called without a title, so this is the default one.
    EXPECT_EQ(script.asked()[1].title, QStringLiteral("Quorvel"));
}

TEST(Prompts, UnansweredMessageBoxesTakeTheirDefaultButton)
{
    struct Case { int style; int expected; };
    // A style combines a button set with a default-button flag: vbYesNo with vbDefaultButton2
    // picks the second button, vbNo. Without a flag the first button is taken.
    const Case cases[] = {
        {vbOKOnly, vbOK}, {vbOKCancel, vbOK}, {vbYesNo, vbYes}, {vbYesNo | vbDefaultButton2, vbNo},
        {vbYesNoCancel | vbDefaultButton3, vbCancel}, {vbRetryCancel, vbRetry},
        {vbAbortRetryIgnore | vbDefaultButton2, vbRetry}};
    PromptScript script;
    for (const auto& c : cases)
        EXPECT_EQ(MsgBox(QStringLiteral("?"), c.style), c.expected) << c.style;
}

TEST(Prompts, InnermostScriptWinsAndModalDialogsAreHandled)
{
    PromptScript outer;
    {
        PromptScript inner;
        inner.on_modal([](QDialog* d) { d->setWindowTitle(QStringLiteral("visto")); return int(QDialog::Accepted); });
        QDialog dlg;
        EXPECT_EQ(ShowModal(&dlg), int(QDialog::Accepted));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("visto"));
        MsgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.message_texts(), QStringList{QStringLiteral("inner")});
    }
    QDialog dlg;
    // With inner gone, outer takes the calls again; it has no modal handler, so the dialog counts
    // as rejected.
    EXPECT_EQ(ShowModal(&dlg), int(QDialog::Rejected));
    MsgBox(QStringLiteral("outer"));
    EXPECT_EQ(outer.message_texts(), QStringList{QStringLiteral("outer")});
}

TEST(ErrorBox, StandardTextNamesProcedureAndOwner)
{
    EXPECT_EQ(standard_error_text(QStringLiteral("sub__gerencia_aquisicao"), QStringLiteral("frm__22_aquisicao"), 5,
                                  QStringLiteral("Invalid procedure call")),
              QStringLiteral("Erro:5 (Invalid procedure call) no procedimento [sub__gerencia_aquisicao] do Formulário "
                             "Formulário: [frm__22_aquisicao]"));
    // The last argument changes only the second label, from Formulário to Módulo; "do Formulário"
    // before it stays.
    EXPECT_EQ(standard_error_text(QStringLiteral("gfun__x"), QStringLiteral("bas__22_banco"), 3, QStringLiteral("d"), true),
              QStringLiteral("Erro:3 (d) no procedimento [gfun__x] do Formulário Módulo: [bas__22_banco]"));
    PromptScript script;
    gsub__erro_padrao(QStringLiteral("p"), QStringLiteral("f"), RuntimeError(13, QStringLiteral("Type mismatch")));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].style, vbCritical);
    EXPECT_TRUE(script.messages()[0].prompt.startsWith(QStringLiteral("Erro:13 (Type mismatch)")));
}

TEST(ErrorBox, UnforeseenSituationText)
{
    EXPECT_EQ(situacao_nao_prevista_text(QStringLiteral("gfun__retorna_codigo_exame"), QStringLiteral("bas__22_funcoes_gerais")),
              QStringLiteral("Situação não prevista em: [gfun__retorna_codigo_exame] \r\n Módulo: [bas__22_funcoes_gerais]"));
}
