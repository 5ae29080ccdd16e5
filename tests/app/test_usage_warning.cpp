/*
 * Checks when the usage warning is due, what its two buttons do and what an acknowledgement leaves
 * in the Alerta table. The fixture installs a test database, mostra() runs the real dialog modally
 * while a script presses one button, and valor() reads the stored values back from the database
 * file. Scripted answers must be queued before mostra(), because the dialog asks its question
 * during the click. Tests of the exact stored format skip the dialog and pass a fixed date and
 * time to gsub__registra_alerta_lido().
 */
#include "app/alerta_uso.h"
#include "app/frm__22_alerta_de_uso.h"
#include "app_fixture.h"
#include "common/test_database.h"
#include "database/database.h"
#include "platform/prompts.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {
class UsageWarning : public StartFixture {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        pasta_ = tmp(QStringLiteral("dados"));
        // A fatal assertion inside a helper leaves only that helper; this wrapper ends SetUp as
        // well, so no test body runs without its database.
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(pasta_));
    }
    // Does not tell NULL from empty text: toString() gives an empty string for both, and QString()
    // compares equal to either.
    QString valor(const char* campo) const
    {
        return consulta(database::database_file(pasta_), QStringLiteral("SELECT valor FROM Alerta WHERE campo=?"),
                        {QString::fromLatin1(campo)})
            .toString();
    }
    // Shows the warning with the script pressing one of its buttons.
    int mostra(PromptScript& script, const char* botao)
    {
        const QString nome = QString::fromLatin1(botao);
        // Registered before ShowModal(), which blocks until the dialog is done. The handler
        // returns the dialog's own result, so the tests see what the button decided and not a
        // value chosen here.
        script.on_modal([nome](QDialog* d) {
            d->findChild<QPushButton*>(nome)->click();
            return d->result();
        });
        frm__22_alerta_de_uso alerta;
        return ShowModal(&alerta);
    }
    QString pasta_;
};
} // namespace

TEST_F(UsageWarning, DueUntilItsRowHoldsOne)
{
    struct Case { const char* valor; bool pendente; };
    // Nothing but the exact text "1" ends the warning: "1 " with a trailing space is still due, so
    // the value is neither trimmed nor read as a number.
    const Case cases[] = {{"", true}, {"0", true}, {"sim", true}, {"1 ", true}, {"1", false}};
    for (const auto& c : cases) {
        // Fatal on failure, since the check below would otherwise judge the value left by the
        // previous case.
        ASSERT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux"),
                                    QStringLiteral("UPDATE Alerta SET valor=? WHERE campo='boo_exibiu_alerta'"),
                                    {QString::fromLatin1(c.valor)}),
                  0);
        EXPECT_EQ(gfun__alerta_de_uso_pendente(), c.pendente) << '"' << c.valor << '"';
    }
}

TEST_F(UsageWarning, NotReadYetStoresNothing)
{
    PromptScript script;
    EXPECT_EQ(mostra(script, "cmd__ainda_nao_li"), int(QDialog::Rejected));
    // Rejected is also the result a dialog starts with, so the message is what proves that the
    // button's code ran.
    EXPECT_EQ(script.message_texts(),
              QStringList{QStringLiteral("Este alerta será exibido na próxima vez que você iniciar o software Quorvel.")});
    EXPECT_EQ(script.messages()[0].style, vbInformation);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Quorvel"));
    EXPECT_TRUE(gfun__alerta_de_uso_pendente());
    EXPECT_EQ(valor("data"), QString());
}

TEST_F(UsageWarning, DeclaredButNotConfirmedStoresNothing)
{
    PromptScript script;
    script.answer_msgbox(vbNo);
    EXPECT_EQ(mostra(script, "cmd_li_entendi"), int(QDialog::Rejected));
    EXPECT_EQ(script.message_texts(),
              (QStringList{QStringLiteral("Você confirma o entendimento dos itens descritos na tela anterior ?"),
                           QStringLiteral("Este aviso será exibido novamente ao iniciar o software Quorvel")}));
    EXPECT_EQ(script.messages()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(valor("boo_exibiu_alerta"), QString());
    EXPECT_TRUE(gfun__alerta_de_uso_pendente());
}

TEST_F(UsageWarning, ConfirmedStoresOneWithDateAndTime)
{
    PromptScript script;
    script.answer_msgbox(vbYes);
    EXPECT_EQ(mostra(script, "cmd_li_entendi"), int(QDialog::Accepted));
    EXPECT_EQ(valor("boo_exibiu_alerta"), QStringLiteral("1"));
    // The dialog stamps the current moment, so only the shape of the texts can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(valor("data")).hasMatch()) << valor("data").toStdString();
    // Each part is one or two digits with no leading zero: "9" and "45" match, "05" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([1-9]?\\d):([1-9]?\\d):([1-9]?\\d)$")).match(valor("hora")).hasMatch())
        << valor("hora").toStdString();
    EXPECT_FALSE(gfun__alerta_de_uso_pendente());
}

TEST_F(UsageWarning, DateWithFourDigitYearAndTimeWithoutLeadingZeros)
{
    ASSERT_TRUE(gsub__registra_alerta_lido(QDateTime(QDate(2012, 3, 27), QTime(9, 5, 7))));
    EXPECT_EQ(valor("data"), QStringLiteral("2012-03-27"));
    EXPECT_EQ(valor("hora"), QStringLiteral("9:5:7"));
    ASSERT_TRUE(gsub__registra_alerta_lido(QDateTime(QDate(2026, 12, 1), QTime(23, 45, 10))));
    EXPECT_EQ(valor("hora"), QStringLiteral("23:45:10"));
}

TEST_F(UsageWarning, MissingRowsAreAddedByTheAcknowledgement)
{
    // With the rows gone an UPDATE alone would change nothing, so the acknowledgement has to
    // insert them.
    ASSERT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux"), QStringLiteral("DELETE FROM Alerta")), 0);
    EXPECT_TRUE(gfun__alerta_de_uso_pendente());
    ASSERT_TRUE(gsub__registra_alerta_lido(QDateTime(QDate(2012, 3, 27), QTime(9, 5, 7))));
    EXPECT_EQ(valor("boo_exibiu_alerta"), QStringLiteral("1"));
    EXPECT_EQ(valor("hora"), QStringLiteral("9:5:7"));
    EXPECT_FALSE(gfun__alerta_de_uso_pendente());
}

TEST_F(UsageWarning, WindowTextsAndNoWayOutButItsButtons)
{
    frm__22_alerta_de_uso alerta;
    EXPECT_EQ(alerta.windowTitle(), QStringLiteral("ADVERTÊNCIA"));
    EXPECT_FALSE(alerta.windowFlags() & Qt::WindowCloseButtonHint);
    QStringList textos;
    for (int i = 1; i <= 9; ++i)
        textos << alerta.findChild<QLabel*>(QStringLiteral("Label%1").arg(i))->text();
    EXPECT_EQ(textos, (QStringList{"IMPORTANTE", "Leia o Manual do Usuário", "antes de usar o equipamento:",
                                   "* Requisitos do computador", "* Requisitos da instalação elétrica",
                                   "* Advertências", "* Riscos para o paciente e operador",
                                   "* Manutenção e calibração", "* Uso correto do software"}));
    EXPECT_TRUE(alerta.findChild<QLabel*>(QStringLiteral("Label3"))->font().underline());
    EXPECT_EQ(alerta.findChild<QLabel*>(QStringLiteral("Label1"))->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(alerta.cmd_li_entendi->text(), QStringLiteral("Declaro que li e entendi o Manual do Usuário"));
    EXPECT_EQ(alerta.cmd__ainda_nao_li->text(), QStringLiteral("Ainda não li, lembre-me novamente"));
    // Shown first, or isVisible() would prove nothing. Escape reaches a QDialog through reject(),
    // and close() returns false when the window refuses to close.
    alerta.show();
    alerta.reject();
    EXPECT_FALSE(alerta.close());
    EXPECT_TRUE(alerta.isVisible());
}
