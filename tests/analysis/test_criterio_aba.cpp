// The analysis tab offscreen: choice of criterion and range, the commands on
// criteria and ranges with their dialogs answered by the prompt script.
#include "analysis_fixture.h"

#include "analysis/criterio_estado.h"
#include "analysis/criterio_tabelas.h"
#include "analysis/frm__22_criterio_aba.h"
#include "analysis/frm__22_criterio_faixa.h"
#include "analysis/frm__22_criterio_nome.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "platform/string_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using anatest::count;
using anatest::scalar;

namespace {

QString res(int n) { return platform::LoadResString(n); }

// The tab works on opcoes_ directly: a choice made in its controls shows up in opcoes_.analise[1],
// which the tests read back. fabrica_ holds the values that the factory button restores. Dialogs
// and message boxes are answered by prompts_, so answers must be queued before the click that
// needs them.
class CriterioAba : public anatest::AnalysisDb {
protected:
    void SetUp() override
    {
        AnalysisDb::SetUp();
        opcoes_ = typ__ini{};
        fabrica_ = typ__ini{};
        fabrica_.analise[1] = {1, QStringLiteral("110-110"), {}, false};
        // These globals outlive a single test, so they are reset to keep one test's mode or
        // built-in flag from reaching the next.
        g_str_tag_utilitarios.clear();
        g_boo_faixa_padrao = false;
    }
    // Creates a criterion with one range straight through the criterio functions, without any
    // dialog, and returns its key. Tests use it where they need a criterion that may be renamed,
    // extended or deleted, which the built-in ones refuse.
    int32_t criterio_proprio(const QString& nome, const QString& faixa = QStringLiteral("010-130"))
    {
        return criterio::cria_criterio_com_faixa(nome, 1, faixa, {});
    }
    // Runs the two form events in order, load before activate. opcoes_ must be set beforehand,
    // since the tab takes its starting criterion and range from it.
    void abre(frm__22_criterio_aba& aba)
    {
        aba.Form_Load();
        aba.Form_Activate();
    }
    typ__ini opcoes_;
    typ__ini fabrica_;
};

} // namespace

TEST_F(CriterioAba, VanishedCriterionFallsBackToTheFirstByNameAndItsFirstRange)
{
    // No criterion has key 999, but the range text exists in the criterion that replaces it. The
    // two halves of the stored choice are thus resolved separately: the key changes to 1 and the
    // text stays.
    opcoes_.analise[1] = {999, QStringLiteral("075-075"), {}, false};
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    abre(aba);
    EXPECT_EQ(aba.dtc__criterios_analise->currentText(), QStringLiteral("Quorvel-Pirov-Adultos"));
    EXPECT_EQ(opcoes_.analise[1].lng_id_criterio_analise, 1);
    EXPECT_EQ(opcoes_.analise[1].str_faixa_estimulo, QStringLiteral("075-075"));  // criterion 1 has it
    EXPECT_EQ(aba.lbv__codigo_qualificacao->text(), QStringLiteral("1"));
    EXPECT_EQ(aba.trw__dados_analise->topLevelItemCount(), 4);
    EXPECT_TRUE(g_boo_faixa_padrao);

    // Another criterion without that range text: its first range in text order.
    aba.dtc__criterios_analise->setCurrentIndex(aba.dtc__criterios_analise->findText("Quorvel-Pirov-Criança 3-6 M."));
    // The handler is called explicitly once the new entry is current. Criterion 2 has no
    // "075-075", so the text kept from before cannot be reused.
    aba.dtc__criterios_analise_Change();
    EXPECT_EQ(opcoes_.analise[1].lng_id_criterio_analise, 2);
    EXPECT_EQ(opcoes_.analise[1].str_faixa_estimulo, QStringLiteral("050-050"));
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(CriterioAba, BuiltInCriteriaRefuseRenameDeleteAndRangeChanges)
{
    opcoes_.analise[1] = {2, QStringLiteral("110-110"), {}, false};
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    abre(aba);
    aba.cmd__analise_alterar->click();
    aba.cmd__analise_excluir->click();
    aba.cmd__analise_faixa_incluir->click();
    aba.cmd__analise_faixa_excluir->click();
    // One message per click, in click order: renaming has its own text, while deleting the
    // criterion and adding or deleting a range share another. No dialog answer is queued, as the
    // refusal comes before any dialog.
    EXPECT_EQ(prompts_.message_texts(), (QStringList{res(5543), res(5544), res(5544), res(5544)}));
    EXPECT_EQ(count("Criterio_Analise_Dados", "id_criterio_analise=2"), 4);
}

TEST_F(CriterioAba, NewCriterionThroughTheNameDialogAndTheRangeEditor)
{
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    abre(aba);
    // The answers are used in the order the dialogs open, first the name, then the range editor.
    // Each one drives the dialog it receives and returns its result, which the tab sees as the
    // outcome of the modal call.
    prompts_
        .on_modal([](QDialog* d) {
            auto* n = qobject_cast<frm__22_utilitarios_analise_incluir*>(d);
            EXPECT_NE(n, nullptr);
            n->txt__analise->setText("Clínica Leste");
            n->cmd__ok->click();
            return d->result();
        })
        .on_modal([](QDialog* d) {
            auto* e = qobject_cast<frm__22_utilitarios_analise_tabela*>(d);
            EXPECT_NE(e, nullptr);
            e->show();
            // Numbers are typed with a decimal comma.
            e->caixa(0, 1)->setText("1,6");
            e->cmd__ok->click();
            return d->result();
        });
    aba.cmd__analise_incluir->click();
    const int32_t id = criterio::id_do_criterio("Clínica Leste");
    // A key above 3 shows that a new row was made rather than one of the first three criteria
    // reused.
    ASSERT_GT(id, 3);
    EXPECT_EQ(opcoes_.analise[1].lng_id_criterio_analise, id);
    EXPECT_EQ(opcoes_.analise[1].str_faixa_estimulo, QStringLiteral("010-130"));
    EXPECT_EQ(aba.dtc__criterios_analise->currentText(), QStringLiteral("Clínica Leste"));
    EXPECT_EQ(aba.lbv__codigo_qualificacao->text(), QString::number(id));

    // Cancelling the name dialog of another new criterion opens no editor and changes nothing.
    prompts_.on_modal([](QDialog* d) {
        qobject_cast<frm__22_utilitarios_analise_incluir*>(d)->cmd__cancelar->click();
        return d->result();
    });
    aba.cmd__analise_incluir->click();
    EXPECT_EQ(g_str_tag_utilitarios, QStringLiteral("E"));
    EXPECT_EQ(opcoes_.analise[1].lng_id_criterio_analise, id);
}

TEST_F(CriterioAba, NameDialogRefusesApostropheAndTakenNamesAndRenames)
{
    const int32_t id = criterio_proprio("Norte");
    opcoes_.analise[1] = {id, QStringLiteral("010-130"), {}, false};
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    abre(aba);
    // All three attempts happen inside one dialog: a refused OK leaves it open with its text box
    // usable. The second name differs from an existing one only in letter case and is still taken,
    // so the comparison ignores case. Only the third attempt reaches the database.
    prompts_.on_modal([](QDialog* d) {
        auto* n = qobject_cast<frm__22_utilitarios_analise_incluir*>(d);
        EXPECT_EQ(n->txt__analise->text(), QStringLiteral("Norte"));
        n->txt__analise->setText("D'Norte");
        n->cmd__ok->click();
        n->txt__analise->setText("quorvel-pirov-adultos");
        n->cmd__ok->click();
        n->txt__analise->setText("Norte Novo");
        n->cmd__ok->click();
        return d->result();
    });
    aba.cmd__analise_alterar->click();
    EXPECT_EQ(prompts_.message_texts(), (QStringList{res(2065), res(2066)}));
    EXPECT_EQ(scalar("SELECT Nome FROM Criterio_Analise WHERE id_criterio_analise=?", {id}).toString(),
              QStringLiteral("Norte Novo"));
    EXPECT_EQ(aba.dtc__criterios_analise->currentText(), QStringLiteral("Norte Novo"));
}

TEST_F(CriterioAba, AddARangeThroughTheRangeDialog)
{
    const int32_t id = criterio_proprio("Sul");
    opcoes_.analise[1] = {id, QStringLiteral("010-130"), {}, false};
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    abre(aba);
    prompts_
        .on_modal([](QDialog* d) {
            auto* f = qobject_cast<frm__22_utilitarios_analise_faixa_estimulo*>(d);
            EXPECT_NE(f, nullptr);
            // The lower bound 60 exceeds the upper bound 40, so OK is refused. After the swap the
            // bounds are padded to three digits, and 40 and 60 become "040-060", the form that
            // keeps text order equal to numeric order.
            f->msk__faixa_estimulo[0]->setText("60");
            f->msk__faixa_estimulo[1]->setText("40");
            f->cmd__ok->click();  // refused: 5528
            f->msk__faixa_estimulo[0]->setText("40");
            f->msk__faixa_estimulo[1]->setText("60");
            f->cmd__ok->click();
            return d->result();
        })
        .on_modal([](QDialog* d) {
            auto* e = qobject_cast<frm__22_utilitarios_analise_tabela*>(d);
            e->show();
            EXPECT_TRUE(e->windowTitle().endsWith("Sul - Faixa de Estímulo: 040-060dB"));
            e->cmd__ok->click();
            return d->result();
        });
    aba.cmd__analise_faixa_incluir->click();
    EXPECT_EQ(prompts_.message_texts(), QStringList{res(5528)});
    // The original "010-130" and the new range; adding one does not replace the other.
    EXPECT_EQ(count("Criterio_Analise_Dados", "id_criterio_analise=?", {id}), 2);
    EXPECT_EQ(opcoes_.analise[1].str_faixa_estimulo, QStringLiteral("040-060"));
    EXPECT_EQ(aba.dtc__criterios_analise_dados->currentText(), QStringLiteral("040-060"));
}

TEST_F(CriterioAba, DeletingTheOnlyRangeDeletesTheCriterionAndFallsBackToCriterionOne)
{
    const int32_t id = criterio_proprio("Único");
    opcoes_.analise[1] = {id, QStringLiteral("010-130"), {}, false};
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    abre(aba);
    // Deleting a criterion's only range asks twice: first whether to delete, then whether to go on
    // although it is the last range. A No to the second question must leave both criterion and
    // range in place.
    prompts_.answer_msgbox(platform::vbYes).answer_msgbox(platform::vbNo);
    aba.cmd__analise_faixa_excluir->click();  // No to the last-range question: nothing deleted
    EXPECT_EQ(count("Criterio_Analise", "id_criterio_analise=?", {id}), 1);
    prompts_.answer_msgbox(platform::vbYes).answer_msgbox(platform::vbYes);
    aba.cmd__analise_faixa_excluir->click();
    EXPECT_EQ(count("Criterio_Analise", "id_criterio_analise=?", {id}), 0);
    EXPECT_EQ(count("Criterio_Analise_Dados", "id_criterio_analise=?", {id}), 0);
    EXPECT_EQ(opcoes_.analise[1].lng_id_criterio_analise, 1);
    const QStringList m = prompts_.message_texts();
    // Only the first round's two texts are checked by position. The second round adds further
    // messages to the same list, hence the lower bound instead of an exact size.
    ASSERT_GE(m.size(), 2);
    EXPECT_EQ(m[0], res(2068) + "Único?");
    EXPECT_EQ(m[1], res(2067));
}

TEST_F(CriterioAba, DeleteCriterionAndFactoryChoice)
{
    const int32_t id = criterio_proprio("Apagar");
    opcoes_.analise[1] = {id, QStringLiteral("010-130"), {}, false};
    frm__22_criterio_aba aba(opcoes_, fabrica_);
    // The tab asks this callback for the caption it puts into the factory question, which is where
    // "Aba Análise" in the expected text comes from.
    aba.legenda_aba_atual = [] { return QStringLiteral("Análise"); };
    abre(aba);
    prompts_.answer_msgbox(platform::vbYes);
    aba.cmd__analise_excluir->click();
    EXPECT_EQ(count("Criterio_Analise", "id_criterio_analise=?", {id}), 0);
    EXPECT_EQ(prompts_.message_texts().first(), res(2063) + "Apagar?");
    EXPECT_EQ(opcoes_.analise[1].lng_id_criterio_analise, 1);

    // Sets a range that differs from the factory one, so that No visibly keeps "045-045" and Yes
    // visibly brings back "110-110" from fabrica_.
    opcoes_.analise[1].str_faixa_estimulo = QStringLiteral("045-045");
    prompts_.answer_msgbox(platform::vbNo);
    aba.cmd__padrao_fabrica_analise->click();
    EXPECT_EQ(opcoes_.analise[1].str_faixa_estimulo, QStringLiteral("045-045"));
    prompts_.answer_msgbox(platform::vbYes);
    aba.cmd__padrao_fabrica_analise->click();
    EXPECT_EQ(prompts_.message_texts().last(),
              QStringLiteral("Deseja carregar as configurações de fábrica referente a Aba Análise ?"));
    EXPECT_EQ(opcoes_.analise[1].str_faixa_estimulo, QStringLiteral("110-110"));
    // The list must follow the restored option, not just the stored value.
    EXPECT_EQ(aba.dtc__criterios_analise_dados->currentText(), QStringLiteral("110-110"));
}
