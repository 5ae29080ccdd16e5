// The properties box of a trace, shown while the pointer rests on the
// trace's label in the acquisition window's picture, goes when the pointer
// leaves that label: sideways off the picture, onto another widget, out of
// the window, or whatever else takes the pointer off the picture.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "app_fixture.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

class PropertiesBoxLeaves : public AcquisitionFixture {};

TEST_F(PropertiesBoxLeaves, TheBoxGoesWhenThePointerLeavesItsLabel)
{
    platform::PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_janela([] { ASSERT_NO_FATAL_FAILURE(grava_tres_tracados_bera()); }));
    script.clear();  // what the start said (no module data file here) is not the box's
    ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(janela_->cbo__tracados, QStringLiteral("1")));
    QCoreApplication::processEvents();
    auto* caixa = janela_->findChild<QGroupBox*>(QStringLiteral("pnl__tooltip"));
    ASSERT_NE(caixa, nullptr);
    QWidget* vista = janela_->pic__sinal;
    QPoint sobre;  // where the pointer rests on the label

    struct Saida {
        const char* nome;
        std::function<void()> sai;
    };
    const Saida saidas[] = {
        // Left of the label column, off the picture.
        {"sideways off the picture", [&] { QTest::mouseMove(vista, QPoint(-6, sobre.y())); }},
        // One jump across the plot to the picture's right margin, past the curves.
        {"past the end of the plot", [&] { QTest::mouseMove(vista, QPoint(vista->width() - 2, sobre.y())); }},
        {"onto the trace list",
         [&] { QTest::mouseMove(janela_->lsv__exames, janela_->lsv__exames->rect().center()); }},
        {"out of the main window",
         [&] { QTest::mouseMove(frame_.get(), QPoint(frame_->width() + 40, frame_->height() / 2)); }},
        // Whatever took the pointer away, only the picture's leave says so.
        {"the picture's leave event",
         [&] {
             QEvent saiu(QEvent::Leave);
             QCoreApplication::sendEvent(vista, &saiu);
         }},
    };
    ASSERT_GT(janela_->pic__sinal->picture().from_px_x(vista->width() - 2), 898.0);
    for (const Saida& s : saidas) {
        SCOPED_TRACE(s.nome);
        const QString texto = propriedades_na_tela(*janela_, 1, &sobre);
        ASSERT_TRUE(texto.startsWith(QStringLiteral("Traçado: 1\r\n"))) << texto.toStdString();
        ASSERT_TRUE(caixa->isVisible());
        s.sai();
        QCoreApplication::processEvents();
        EXPECT_FALSE(caixa->isVisible());
    }
    // Back on the label, the box comes back; along the label it stays.
    const QString texto = propriedades_na_tela(*janela_, 1);
    ASSERT_TRUE(caixa->isVisible()) << texto.toStdString();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

} // namespace
