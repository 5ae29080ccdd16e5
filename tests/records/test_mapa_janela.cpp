// The consultation map window driven offscreen: opening from the stored
// options, the first build, the search with the date filter, the day box,
// the view and expand keys, the print key and the back key's save.
#include "records_fixture.h"

#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/frm__22_mapa.h"
#include "records/records_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Column 0 of the top-level items in tree order, so one comparison against a list checks the
// number of roots, their texts and their order together.
QStringList raizes(QTreeWidget* t)
{
    QStringList r;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        r << t->topLevelItem(i)->text(0);
    return r;
}

// Two patients with one consultation each: Ana's is two days old with a trace of exam type 1,
// Beto's thirty days old with a trace of type 2. The stored options live in the global g_ini, so
// SetUp writes each one again and a test's change does not reach the next.
class MapaJanela : public recfix::RecordsDb {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below work on the fixture's database.
        recfix::RecordsDb::SetUp();
        const QDate hoje = QDate::currentDate();
        // The null QVariant goes with the empty age in the expected root labels, "Idade:  anos". A
        // label carrying an age would change with the day of the run.
        const int ana = paciente(QStringLiteral("Ana"), QVariant());
        const int beto = paciente(QStringLiteral("Beto"), QVariant());
        // The ages of 2 and 30 days lie on either side of the stored limit of 10 days, so the date
        // filter keeps Ana and drops Beto.
        const int c1 = consulta(ana, hoje.addDays(-2));
        const int c2 = consulta(beto, hoje.addDays(-30));
        historico(c1, 1, {QStringLiteral("Normal"), QStringLiteral("h"), QStringLiteral("a")});
        historico(c2, 2, {QStringLiteral("ND"), QStringLiteral(" "), QStringLiteral(" ")});
        traco(c1, 1);
        traco(c2, 2);
        // The same hoje feeds the inserted rows and these texts, so the expected roots of the date
        // tree match the data whatever day the test runs.
        data_ana = hoje.addDays(-2).toString(QStringLiteral("dd/MM/yyyy"));
        data_beto = hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
        g_ini.str_mapa_detalhes = QStringLiteral("NAO");
        g_ini.str_mapa_somente_nao_diagnosticadas = QStringLiteral("NAO");
        g_ini.str_mapa_apenas_data = QStringLiteral("NAO");
        g_ini.int_mapa_apenas_data_dias = 10;
        g_ini.str_mapa_paciente = QStringLiteral("SIM");
        g_ini.str_mapa_expandido = QStringLiteral("SIM");
    }

    // Owns the window it returns, so the window goes away with the caller's scope. Without a
    // callback relatorio stays an empty function, and the print key then stays disabled.
    std::unique_ptr<frm__22_mapa> abrir(std::function<void()> relatorio = {})
    {
        auto w = std::make_unique<frm__22_mapa>(nullptr, std::move(relatorio));
        w->show();  // the first activation builds the trees
        return w;
    }

    // Root texts expected in the date tree, in the form dd/MM/yyyy.
    QString data_ana, data_beto;
};

TEST_F(MapaJanela, OpensOnTheStoredView)
{
    // guardado is the option as stored, pacientes whether the patient tree is expected on opening.
    struct Caso {
        const char* guardado;
        bool pacientes;
    };
    // Only the exact text "NAO" opens the consultation view. An empty value and the lower-case
    // "nao" both fall back to the patient view, so the comparison must stay case-sensitive.
    const Caso casos[] = {{"SIM", true}, {"NAO", false}, {"", true}, {"nao", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        g_ini.str_mapa_paciente = QString::fromUtf8(c.guardado);
        auto w = abrir();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Mapa das Consultas"));
        // isVisibleTo asks about the tree relative to its window, so the answer does not depend on
        // the window itself being on screen.
        EXPECT_EQ(w->trw__pacientes->isVisibleTo(w.get()), c.pacientes);
        EXPECT_EQ(w->trw__consultas->isVisibleTo(w.get()), !c.pacientes);
        EXPECT_EQ(w->tecla("key_paciente")->isChecked(), c.pacientes);
        EXPECT_EQ(w->tecla("key_consulta")->isChecked(), !c.pacientes);
        EXPECT_FALSE(w->tecla("key_imprimir")->isEnabled());
    }
}

TEST_F(MapaJanela, FirstActivationBuildsAndExpandsBothTrees)
{
    auto w = abrir();
    EXPECT_EQ(raizes(w->trw__pacientes),
              QStringList({"Ana - Idade:  anos - Código: (1)", "Beto - Idade:  anos - Código: (2)"}));
    // The date tree runs from the oldest to the newest: Beto's date of thirty days ago comes
    // before Ana's, although Ana comes first in the patient tree.
    EXPECT_EQ(raizes(w->trw__consultas), QStringList({data_beto, data_ana}));
    EXPECT_TRUE(w->tecla("key_expandir")->isChecked());
    // Details off: everything open but the exam-type nodes.
    EXPECT_TRUE(w->item(w->trw__pacientes, "key__paciente_0_00001")->isExpanded());
    EXPECT_TRUE(w->item(w->trw__pacientes, "key__paciente_1_00001")->isExpanded());
    // The first number in a key is the depth and the second the running number within it:
    // key__paciente_2_00001 is the first exam-type node, two levels below a patient.
    EXPECT_FALSE(w->item(w->trw__pacientes, "key__paciente_2_00001")->isExpanded());
    EXPECT_TRUE(w->item(w->trw__consultas, "key__consulta_1_00001")->isExpanded());
    EXPECT_FALSE(w->item(w->trw__consultas, "key__consulta_2_00001")->isExpanded());
    // No leaves in the date tree without details.
    EXPECT_EQ(w->item(w->trw__consultas, "key__consulta_2_00001")->childCount(), 0);
    EXPECT_EQ(w->item(w->trw__pacientes, "key__paciente_2_00001")->text(0), QStringLiteral("BERA"));
}

TEST_F(MapaJanela, SearchWithDateFilterRebuildsTheTrees)
{
    auto w = abrir();
    EXPECT_FALSE(w->meb__dias->isEnabled());
    // A real click on option 3 reaches g_ini and enables the day box at once. Option 1, ticked
    // further down, is checked in g_ini only after the search.
    QTest::mouseClick(w->chk__opcoes[3], Qt::LeftButton);
    EXPECT_EQ(g_ini.str_mapa_apenas_data, QStringLiteral("SIM"));
    EXPECT_TRUE(w->meb__dias->isEnabled());
    EXPECT_EQ(w->meb__dias->text(), QStringLiteral("10"));
    // The display pads the number with blanks to four places, while text() gives the digits alone.
    EXPECT_EQ(w->meb__dias->displayText(), QStringLiteral("10  "));
    // Option 3 and the day box take effect at the next search only.
    EXPECT_EQ(w->trw__pacientes->topLevelItemCount(), 2);

    w->chk__opcoes[1]->setChecked(true);
    QTest::mouseClick(w->cmd__pesquisar, Qt::LeftButton);
    EXPECT_TRUE(w->cmd__pesquisar->isEnabled());
    EXPECT_EQ(g_ini.str_mapa_detalhes, QStringLiteral("SIM"));
    // With the limit at 10 days, Ana's consultation of 2 days ago stays and Beto's of 30 days ago
    // falls out, and his patient root goes with it.
    EXPECT_EQ(raizes(w->trw__pacientes), QStringList({"Ana - Idade:  anos - Código: (1)"}));
    EXPECT_EQ(raizes(w->trw__consultas), QStringList({data_ana}));
    // Details on: exam nodes open, with their three leaves.
    QTreeWidgetItem* exame = w->item(w->trw__consultas, "key__consulta_2_00001");
    ASSERT_NE(exame, nullptr);
    EXPECT_TRUE(exame->isExpanded());
    ASSERT_EQ(exame->childCount(), 3);
    EXPECT_EQ(exame->child(0)->text(0), QStringLiteral("Diagnóstico.....: Normal"));

    // Unticked: the box keeps its text but no longer filters.
    QTest::mouseClick(w->chk__opcoes[3], Qt::LeftButton);
    EXPECT_FALSE(w->meb__dias->isEnabled());
    EXPECT_EQ(w->meb__dias->text(), QStringLiteral("10"));
    EXPECT_EQ(g_ini.str_mapa_apenas_data, QStringLiteral("NAO"));
    QTest::mouseClick(w->cmd__pesquisar, Qt::LeftButton);
    EXPECT_EQ(w->trw__pacientes->topLevelItemCount(), 2);
    EXPECT_EQ(w->trw__consultas->topLevelItemCount(), 2);
}

TEST_F(MapaJanela, DayBoxTakesDigitsOnly)
{
    g_ini.str_mapa_apenas_data = QStringLiteral("SIM");
    auto w = abrir();
    ASSERT_TRUE(w->meb__dias->isEnabled());
    w->meb__dias->clear();
    // Emptying the box leaves a "0" instead of an empty text, so the stored number of days becomes
    // 0 as well.
    EXPECT_EQ(w->meb__dias->text(), QStringLiteral("0"));
    EXPECT_EQ(w->meb__dias->displayText(), QStringLiteral("0   "));
    EXPECT_EQ(g_ini.int_mapa_apenas_data_dias, 0);
    // The selection makes the typed keys replace the 0. Of "4x5-" only the digits 4 and 5 get in,
    // and g_ini follows as 45.
    w->meb__dias->selectAll();
    QTest::keyClicks(w->meb__dias, "4x5-");
    EXPECT_EQ(w->meb__dias->text(), QStringLiteral("45"));
    EXPECT_EQ(g_ini.int_mapa_apenas_data_dias, 45);
    // Typing goes on after "45": 6 and 7 fill the four places and the 8 is dropped.
    QTest::keyClicks(w->meb__dias, "678");
    EXPECT_EQ(w->meb__dias->text(), QStringLiteral("4567"));
}

TEST_F(MapaJanela, ViewKeysSwitchTreesWithoutRebuilding)
{
    auto w = abrir();
    // Only compared as a pointer at the end: the same item at the first root means that switching
    // views did not replace it.
    QTreeWidgetItem* antes = w->trw__pacientes->topLevelItem(0);
    w->tecla("key_consulta")->trigger();
    EXPECT_FALSE(w->trw__pacientes->isVisibleTo(w.get()));
    EXPECT_TRUE(w->trw__consultas->isVisibleTo(w.get()));
    EXPECT_EQ(g_ini.str_mapa_paciente, QStringLiteral("NAO"));
    EXPECT_TRUE(w->tecla("key_consulta")->isChecked());
    // Pressing the pressed key leaves it pressed.
    w->tecla("key_consulta")->trigger();
    EXPECT_TRUE(w->tecla("key_consulta")->isChecked());
    EXPECT_TRUE(w->trw__consultas->isVisibleTo(w.get()));
    w->tecla("key_paciente")->trigger();
    EXPECT_TRUE(w->trw__pacientes->isVisibleTo(w.get()));
    EXPECT_FALSE(w->tecla("key_consulta")->isChecked());
    EXPECT_EQ(g_ini.str_mapa_paciente, QStringLiteral("SIM"));
    EXPECT_EQ(w->trw__pacientes->topLevelItem(0), antes);
    // Without a report viewer the print key stays disabled.
    EXPECT_FALSE(w->tecla("key_imprimir")->isEnabled());
}

// The key acts on both trees, the hidden one included, and leaves its new state in g_ini.
TEST_F(MapaJanela, ExpandKeyCollapsesAndExpandsEverything)
{
    auto w = abrir();
    // The key starts pressed because the stored option is "SIM", so the first trigger collapses.
    w->tecla("key_expandir")->trigger();
    EXPECT_EQ(g_ini.str_mapa_expandido, QStringLiteral("NAO"));
    for (QTreeWidget* t : {w->trw__pacientes, w->trw__consultas})
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            EXPECT_FALSE((*it)->isExpanded()) << (*it)->text(0).toStdString();
    // With details off the exam-type nodes would stay closed on expanding. The option is set
    // straight in g_ini and no search follows, so the trees keep the nodes they were built with.
    g_ini.str_mapa_detalhes = QStringLiteral("SIM");
    w->tecla("key_expandir")->trigger();
    EXPECT_EQ(g_ini.str_mapa_expandido, QStringLiteral("SIM"));
    // Only nodes with children are checked, since the date tree was built without details and its
    // exam nodes have no leaves.
    for (QTreeWidget* t : {w->trw__pacientes, w->trw__consultas})
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->childCount() > 0) {
                EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
            }
}

TEST_F(MapaJanela, PrintKeyHandsTheViewToTheReportViewer)
{
    // The callback notes g_tipo_relatorio at the moment it is called, so the report number must be
    // set before the viewer is asked.
    std::vector<int> pedidos;
    auto w = abrir([&] { pedidos.push_back(g_tipo_relatorio); });
    // Having a viewer is not enough: the key is still off after opening and comes on once a view
    // key is pressed, even the one already down.
    EXPECT_FALSE(w->tecla("key_imprimir")->isEnabled());
    w->tecla("key_paciente")->trigger();
    ASSERT_TRUE(w->tecla("key_imprimir")->isEnabled());
    w->tecla("key_imprimir")->trigger();
    w->tecla("key_consulta")->trigger();
    w->tecla("key_imprimir")->trigger();
    // Report 4 belongs to the patient view and report 5 to the consultation view.
    EXPECT_EQ(pedidos, std::vector<int>({4, 5}));
}

TEST_F(MapaJanela, BackKeyStoresTheOptions)
{
    auto w = abrir();
    w->chk__opcoes[1]->setChecked(true);
    w->chk__opcoes[2]->setChecked(true);
    QTest::mouseClick(w->chk__opcoes[3], Qt::LeftButton);
    w->meb__dias->setText(QStringLiteral("25"));
    w->tecla("key_consulta")->trigger();
    w->tecla("key_voltar")->trigger();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The default "?" tells a value that was never written from one stored as empty.
    auto ler = [](const QString& chave) {
        return platform::gfun_Registro_Ler(chave::APLICACAO, secao::MAPA_CONSULTAS, chave, QStringLiteral("?"));
    };
    EXPECT_EQ(ler(chave::str_mapa_detalhes), QStringLiteral("SIM"));
    EXPECT_EQ(ler(chave::str_mapa_somente_nao_diagnosticadas), QStringLiteral("SIM"));
    EXPECT_EQ(ler(chave::str_mapa_apenas_data), QStringLiteral("SIM"));
    EXPECT_EQ(ler(chave::int_mapa_apenas_data_dias), QStringLiteral("25"));
    EXPECT_EQ(ler(chave::str_mapa_paciente), QStringLiteral("NAO"));
}

TEST_F(MapaJanela, ClosingWithoutBackKeyWritesNothing)
{
    // The option is ticked but the window is left by reject(), so neither g_ini nor the registry
    // may take it. The read gives back its default "?" only when nothing is stored.
    auto w = abrir();
    w->chk__opcoes[1]->setChecked(true);
    w->reject();
    EXPECT_EQ(g_ini.str_mapa_detalhes, QStringLiteral("NAO"));
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::MAPA_CONSULTAS, chave::str_mapa_detalhes,
                                          QStringLiteral("?")),
              QStringLiteral("?"));
}

TEST_F(MapaJanela, EntryFunctionShowsTheMapModally)
{
    platform::PromptScript script;
    QString titulo;
    // Starts at -1, so a handler that never ran is not mistaken for an empty tree.
    int raizes_pacientes = -1;
    // The handler stands in for the user while the map is modal. It calls Form_Activate itself to
    // have the trees built before it counts their roots, then ends the dialog as rejected.
    script.on_modal([&](QDialog* d) {
        auto* m = qobject_cast<frm__22_mapa*>(d);
        if (!m)
            return int(QDialog::Rejected);
        titulo = m->windowTitle();
        m->Form_Activate();
        raizes_pacientes = m->trw__pacientes->topLevelItemCount();
        return int(QDialog::Rejected);
    });
    gsub__mostrar_mapa(nullptr);
    EXPECT_EQ(titulo, QStringLiteral("Mapa das Consultas"));
    EXPECT_EQ(raizes_pacientes, 2);
}

} // namespace
