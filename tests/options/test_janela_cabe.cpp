// The options window and the dialogs it opens fit the 1024 and the 800
// layouts: every tab, the Exams tab with the stimulus pages of an ordinary
// type, of an odd-ball type and the EEG page.
#include "options_fixture.h"

#include "analysis/criterio_estado.h"
#include "analysis/frm__22_criterio_faixa.h"
#include "analysis/frm__22_criterio_nome.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "common/window_fit.h"
#include "config/config.h"
#include "options/frm__22_utilitarios.h"
#include "platform/largura_tela.h"
#include "records/records_state.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <iostream>

namespace {

class JanelaCabe : public opttest::OpcoesDb {
protected:
    void TearDown() override
    {
        platform::definir_largura_tela({});
        platform::definir_area_tela({});
        OpcoesDb::TearDown();
    }
};

struct Tela {
    int largura;
    QSize tamanho;
};
const Tela kTelas[] = {{1280, testsupport::kScreen1024}, {800, testsupport::kScreen800}};

} // namespace

TEST_F(JanelaCabe, EveryTabFitsBothLayouts)
{
    g_modulo_ativo = 2;
    for (const Tela& t : kTelas) {
        platform::definir_largura_tela([l = t.largura] { return l; });
        for (uint8_t tipo : {EXAME_BERA, EXAME_P300, EXAME_EEG}) {
            frm__22_utilitarios j(nullptr, tipo);
            for (int aba = 0; aba < j.tab__configuracao->count(); ++aba) {
                if (aba != opcoes::ABA_EXAMES && tipo != EXAME_BERA)
                    continue;  // the other tabs do not change with the exam type
                j.tab__configuracao->setCurrentIndex(aba);
                testsupport::expect_window_fits(&j, t.tamanho,
                                                QStringLiteral("frm__22_utilitarios tab %1 type %2 at %3")
                                                    .arg(aba)
                                                    .arg(tipo)
                                                    .arg(t.largura));
            }
        }
    }
}

TEST_F(JanelaCabe, TheCriteriaDialogsFitBothLayouts)
{
    g_tipo_exame_analise = 1;
    g_str_tag_utilitarios = QStringLiteral("I");
    g_lng_id_criterio_analise = 0;
    g_str_faixa_estimulo_analise = QStringLiteral("010-130");
    g_boo_faixa_padrao = false;
    frm__22_utilitarios opcoes;  // the parent, and the example's drawing
    for (const Tela& t : kTelas) {
        platform::definir_largura_tela([l = t.largura] { return l; });
        frm__22_utilitarios_analise_tabela editor(&opcoes);
        testsupport::expect_window_fits(&editor, t.tamanho, QStringLiteral("frm__22_utilitarios_analise_tabela"));
    }
    {
        frm__22_utilitarios_analise_incluir nome(QStringLiteral("Quorvel-Pirov-Adultos"), &opcoes);
        testsupport::expect_window_fits_both(&nome, QStringLiteral("frm__22_utilitarios_analise_incluir"));
    }
    {
        g_lng_id_criterio_analise = 1;
        frm__22_utilitarios_analise_faixa_estimulo faixa(QStringLiteral("Quorvel-Pirov-Adultos"), &opcoes);
        testsupport::expect_window_fits_both(&faixa, QStringLiteral("frm__22_utilitarios_analise_faixa_estimulo"));
    }
    g_str_tag_utilitarios.clear();
}

// The part of the screen the window may take, as the desktop gives it
// (the last with a panel of 28 pixels at the top): the window's frame
// lies inside it, and OK and Cancelar inside it, each the widget a click
// at its middle reaches. The Exams tab is the tallest page.
TEST_F(JanelaCabe, FitsTheAvailableScreenWithOkAndCancelReachable)
{
    const QRect areas[] = {{0, 0, 800, 600}, {0, 0, 1024, 768}, {0, 0, 1280, 1024}, {0, 28, 1024, 740}};
    g_modulo_ativo = 2;
    for (const QRect& area : areas) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()).toStdString());
        platform::definir_area_tela([area] { return area; });
        for (bool ok : {false, true}) {
            frm__22_utilitarios j(nullptr, EXAME_BERA);
            j.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
            ASSERT_EQ(j.tab__configuracao->currentIndex(), int(opcoes::ABA_EXAMES));
            if (!ok)
                std::cout << "options window at " << area.width() << 'x' << area.height() << ": " << j.width() << 'x'
                          << j.height() << " frame " << j.frameGeometry().x() << ',' << j.frameGeometry().y() << ' '
                          << j.frameGeometry().width() << 'x' << j.frameGeometry().height() << '\n';
            EXPECT_TRUE(area.contains(j.frameGeometry()))
                << j.frameGeometry().x() << ',' << j.frameGeometry().y() << ' ' << j.frameGeometry().width() << 'x'
                << j.frameGeometry().height();
            QPushButton* botao = ok ? j.cmd__ok : j.cmd__cancelar;
            const QRect onde(botao->mapToGlobal(QPoint(0, 0)), botao->size());
            EXPECT_TRUE(area.contains(onde)) << botao->text().toStdString() << " at " << onde.y();
            // Nothing of the window lies over it.
            EXPECT_EQ(j.childAt(j.mapFromGlobal(onde.center())), botao) << botao->text().toStdString();
            QTest::mouseClick(botao, Qt::LeftButton);
            EXPECT_EQ(j.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        }
    }
}
