// What a screen reader hears of the options window, read on the
// accessibility bus as it reads it: the exam type's own lists on the
// "Exames" tab said with their captions, and the transducers' correction
// table by its name.
#include "options_fixture.h"

#include "common/barramento_acessivel.h"
#include "options/frm__22_utilitarios.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using opttest::exec;
using opttest::res;

namespace {

class OpcoesBarramento : public opttest::OpcoesDb {};

void clica_aba(QTabWidget* abas, int aba)
{
    QTabBar* barra = abas->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(aba).center());
    ASSERT_EQ(abas->currentIndex(), aba);
}

TEST_F(OpcoesBarramento, ExamListsAreHeardWithTheirCaptionsAndTheCorrectionTableByItsName)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (3, 'Adulto', 1)"));
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (4, 'Triagem', 1)"));
    frm__22_utilitarios w(nullptr, EXAME_BERA);
    w.show();
    QCoreApplication::processEvents();
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();

    ASSERT_NO_FATAL_FAILURE(clica_aba(w.tab__configuracao, opcoes::ABA_EXAMES));
    // BERA's factory scale, as the operator meets it: "300nV".
    EXPECT_EQ(w.cbo__valor_escala_automatica->currentText(), QStringLiteral("300nV"));
    const struct { QComboBox* lista; const char* nome; int legenda; } listas[] = {
        {w.cbo__roteiros, "cbo__roteiros", 18028},
        {w.cbo__valor_escala_automatica, "cbo__valor_escala_automatica", 18031},
        {w.cbo__tracado_em_analise, "cbo__tracado_em_analise", 18033},
    };
    for (const auto& l : listas) {
        ASSERT_FALSE(l.lista->currentText().isEmpty()) << l.nome;
        leitor.ouve_lista(l.lista, QString::fromLatin1(l.nome), {res(l.legenda)});
    }

    ASSERT_NO_FATAL_FAILURE(clica_aba(w.tab__configuracao, opcoes::ABA_TRANSDUTORES));
    ASSERT_GT(w.grd__relacao_db->rowCount(), 0);
    const auto tabela = leitor.um(QStringLiteral("table"), [](const auto&) { return true; });
    ASSERT_TRUE(tabela);
    EXPECT_EQ(tabela->nome, QStringLiteral("Correção dB nHL por estímulo"));
    testsupport::conta_o_que_leu(QStringLiteral("grd__relacao_db"), *tabela);
    w.close();
}

} // namespace
