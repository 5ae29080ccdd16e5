// Opening the acquisition window on a consultation, as the operator meets it.
#include "janela_fixture.h"

#include "common/window_fit.h"

#include "acquisition_window/tipo_exame_atual.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace janela_teste;

namespace {

// Opens the real acquisition window on a test consultation and checks what the operator finds: the
// exam tab, the keys, the texts, the trace list and the fit on screen. Each test calls abre_janela
// first, then acts through toolbar clicks and tab changes, and reads the result from the widgets,
// the globals and the database. Rows that should influence the opening have to be written before
// that call. Message boxes are collected in prompts, so a test can require that none appeared.
class Abertura : public JanelaFixture {};

TEST_F(Abertura, AConsultationWithoutARememberedTypeOpensOnBeraWithoutAMessage)
{
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test too, so
    // that the lines below do not use a window that failed to open.
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
    EXPECT_EQ(janela->sst__tipos_exames->currentIndex(), 0);
    EXPECT_EQ(g_tipo_exame, 1);
    EXPECT_EQ(g_nome_tipo_exame, "BERA");
    EXPECT_EQ(g_modulo_ativo, 2);
    EXPECT_TRUE(janela->fboo_janela_ativada);
    // Tab 5 is hidden and disabled but not removed: the count stays 9, which keeps each tab's
    // index at the exam type minus one.
    EXPECT_FALSE(janela->sst__tipos_exames->isTabVisible(5));
    EXPECT_FALSE(janela->sst__tipos_exames->isTabEnabled(5));
    EXPECT_EQ(janela->sst__tipos_exames->count(), 9);
    // No trace yet: only leaving, adding and the options stay usable.
    EXPECT_EQ(janela->cbo__tracados->count(), 0);
    EXPECT_FALSE(janela->tecla("key_iniciar")->isEnabled());
    EXPECT_FALSE(janela->tecla("key_exame_excluir")->isEnabled());
    EXPECT_TRUE(janela->tecla("key_exame_incluir_direito")->isEnabled());
    EXPECT_TRUE(janela->tecla("key_modulo_cadastro")->isEnabled());
    EXPECT_EQ(janela->windowTitle(), "Software de Audiometria de Tronco Cerebral");
    EXPECT_EQ(janela->tecla("key_sair")->toolTip(), "Sair");
    EXPECT_EQ(janela->tecla("key_sair")->statusTip(), "Finaliza o aplicativo.");
    EXPECT_EQ(janela->cbo__amplitudes->count(), 19);
    EXPECT_EQ(janela->cbo__amplitudes->itemText(0), "25nV");
    EXPECT_EQ(janela->cbo__amplitudes->itemText(18), "100µV");
}

// The exam-type title and the hints of the trace combos come from string
// entries; an entry missing from the table would leave them empty.
TEST_F(Abertura, TitleAndComboHintsComeFromTheStringTable)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    EXPECT_EQ(janela->lbl__tipo_exame->text(), "CONFIGURAÇÕES DE BERA");
    EXPECT_EQ(janela->cbo__latencia->toolTip(), "Milisegundos por janela");
    EXPECT_EQ(janela->cbo__tracados->toolTip(), "Seleção de traçado");
    EXPECT_EQ(janela->cbo__amplitudes->toolTip(), "Amplitude traçado");
}

// The type number stored in the consultation, then the tab and the type name expected once the
// window is open.
struct CasoUltimoTipo {
    int ultimo;
    int aba;
    const char* nome;
};

// WithParamInterface adds only the parameter, because the fixture already brings the test base
// class; TestWithParam would bring in a second one.
class UltimoTipo : public JanelaFixture, public ::testing::WithParamInterface<CasoUltimoTipo> {};

TEST_P(UltimoTipo, OpensOnTheRememberedExamType)
{
    const CasoUltimoTipo c = GetParam();
    // The update has to come before abre_janela, since the remembered type decides which tab the
    // window opens on.
    testdb::exec(QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame = ? WHERE id_indice_consulta = 1"),
                 {c.ultimo});
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
    EXPECT_EQ(janela->sst__tipos_exames->currentIndex(), c.aba);
    EXPECT_EQ(g_nome_tipo_exame, c.nome);
}

// Types 3, 9 and 7 open on their own tab, one below their number. Type 0 has no tab, and type 6
// would land on tab 5, which is hidden, so both fall back to BERA on tab 0.
INSTANTIATE_TEST_SUITE_P(Tipos, UltimoTipo,
                         ::testing::Values(CasoUltimoTipo{3, 2, "LLR"}, CasoUltimoTipo{9, 8, "EEG"},
                                           CasoUltimoTipo{0, 0, "BERA"}, CasoUltimoTipo{7, 6, "ECOCHG"},
                                           CasoUltimoTipo{6, 0, "BERA"}));

TEST_F(Abertura, IncludingARightEarTraceFromTheToolbarMakesItSelectedAndStartable)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    EXPECT_EQ(itens_combo(), QStringList{"1"});
    EXPECT_EQ(janela->cbo__tracados->currentText(), "1");
    EXPECT_EQ(janela->fbyt_tracado_selecionado, 1);
    EXPECT_TRUE(janela->tecla("key_iniciar")->isEnabled());
    EXPECT_TRUE(janela->tecla("key_exame_excluir")->isEnabled());
    // The row exists as soon as the key is clicked, before any acquisition, so a trace without a
    // signal is a normal state of this table.
    EXPECT_EQ(testdb::count("Consulta_Lista_de_exames", "id_indice_consulta=1 AND id_exame=1 AND id_tipo_exame=1"), 1);
    EXPECT_EQ(testdb::scalar("SELECT str_ouvido_visualizado FROM Consulta_Lista_de_exames WHERE id_exame=1").toString(),
              "Direito");
    // A second one takes the next code.
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
    EXPECT_EQ(itens_combo(), (QStringList{"1", "2"}));
    EXPECT_EQ(janela->cbo__tracados->currentText(), "2");
}

TEST_F(Abertura, SwitchingTabsSetsTheVocabularyAndThePeakButtons)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    clica_aba(1);  // MLR
    EXPECT_EQ(g_tipo_exame, 2);
    EXPECT_EQ(g_numero_picos, 8);
    // The shared divisor depends on the tabs visited before, so the order of the clicks in this
    // test is part of what it checks.
    EXPECT_FLOAT_EQ(g_divisor_latencia, 1.0f);  // kept from BERA
    EXPECT_TRUE(janela->tecla("tlb__analise_picos", "key_mlr_1")->isVisible());
    EXPECT_FALSE(janela->tecla("tlb__analise_picos", "key_bera_1")->isVisible());
    clica_aba(2);  // LLR
    EXPECT_FLOAT_EQ(g_divisor_latencia, 50.0f);
    clica_aba(7);  // VEMP
    EXPECT_FLOAT_EQ(g_divisor_latencia, 50.0f);
    EXPECT_TRUE(janela->tecla("tlb__analise_picos", "key_vemp_2")->isVisible());
    // The button exists on the toolbar but must stay hidden: VEMP shows only its first two peak
    // keys.
    EXPECT_FALSE(janela->tecla("tlb__analise_picos", "key_vemp_4")->isVisible());
    clica_aba(6);  // EcochG
    EXPECT_EQ(g_nome_tipo_exame, "ECOCHG");
    // isVisibleTo asks whether the toolbar would show if the window did, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_FALSE(janela->tlb__analise_medida->isVisibleTo(janela.get()));
    clica_aba(0);
    EXPECT_EQ(g_tipo_exame, 1);
    // Going back to BERA must undo the hiding done for EcochG, not just leave the toolbar as the
    // last tab had it.
    EXPECT_FALSE(janela->tlb__analise_medida->isHidden());
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
}

} // namespace

namespace {

class Ajuste : public JanelaFixture {};

TEST_F(Ajuste, TheWindowFitsBothLayoutsWithAndWithoutTraces)
{
    // Each window width is paired with the screen it has to fit, and both go through the same four
    // states: empty, with a trace, on the EEG tab and on the P300 tab.
    for (auto [largura, tela] : {std::pair{1280, testsupport::kScreen1024}, std::pair{800, testsupport::kScreen800}}) {
        ASSERT_NO_FATAL_FAILURE(abre_janela(largura));
        testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("frm__22_aquisicao %1").arg(largura));
        ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
        testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("with a trace %1").arg(largura));
        clica_aba(8);
        testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("EEG %1").arg(largura));
        clica_aba(3);
        testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("P300 %1").arg(largura));
        // The window is closed before its rows are deleted, and the next round then starts without
        // traces again. The list goes first because its rows refer to the configurations by
        // Id_Configuracao_Exame.
        janela.reset();
        testdb::exec("DELETE FROM Consulta_Lista_de_exames");
        testdb::exec("DELETE FROM Configuracao_Exame");
    }
}

} // namespace

namespace {

class Ordem : public JanelaFixture {};

TEST_F(Ordem, DescendingOrderListsTheHighestTraceFirst)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    for (int k = 0; k < 3; ++k)
        ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    // The list shows acquired traces: mark all three as acquired in memory.
    for (int k = 1; k <= 3; ++k)
        g_ondas(1, k).boo_possui_sinal = true;
    // True asks for descending order. With traces 1, 2 and 3 the first line must start with "03"
    // and the last with "01"; false below turns this round.
    janela->sub__ordena_lista(true);
    // Asserted because topLevelItem returns null for an index that is not there, and the next
    // lines use the items directly.
    ASSERT_EQ(janela->lsv__exames->topLevelItemCount(), 3);
    EXPECT_TRUE(janela->lsv__exames->topLevelItem(0)->text(0).startsWith("03"));
    EXPECT_TRUE(janela->lsv__exames->topLevelItem(2)->text(0).startsWith("01"));
    janela->sub__ordena_lista(false);
    EXPECT_TRUE(janela->lsv__exames->topLevelItem(0)->text(0).startsWith("01"));
}

} // namespace
