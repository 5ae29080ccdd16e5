// The acquisition window as the frame opens it: its keys write their
// sentences into the frame's status bar, and the records window stays
// behind it after a trace is included and after the export window closes.
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

using namespace platform;

namespace {

class AcquisitionInFrame : public FrameFixture {
protected:
    // The frame with a patient and consultation chosen, the acquisition window open.
    void abre_aquisicao()
    {
        FrameFixture::abre_aquisicao({}, [this] {
            // The frame is the active window, as on the operator's desktop.
            frame_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get(), 2000));
        });
    }
    QWidget* da_frente() const
    {
        QMdiSubWindow* s = frame_->area()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
};

TEST_F(AcquisitionInFrame, PointingAtStartWritesItsSentenceIntoTheStatusBar)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    frm__22_aquisicao* janela = frame_->aquisicao();
    QAction* iniciar = janela->tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_iniciar"));
    ASSERT_NE(iniciar, nullptr);
    EXPECT_EQ(iniciar->toolTip(), QStringLiteral("Iniciar"));
    QWidget* w = janela->tlb__aquisicao->widgetForAction(iniciar);
    ASSERT_NE(w, nullptr);
    QTest::mouseMove(w, w->rect().topLeft() + QPoint(2, 2));
    QTest::mouseMove(w, w->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->painel(1),
              QStringLiteral("Inicia a aquisição de sinais do módulo conforme as propriedades do estímulo."));
}

TEST_F(AcquisitionInFrame, TheRecordsWindowStaysBehindAfterAnIncludeAndTheExportWindow)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    frm__22_aquisicao* janela = frame_->aquisicao();
    EXPECT_EQ(da_frente(), static_cast<QWidget*>(janela));

    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(janela->cbo__tracados->count(), 1);
    EXPECT_EQ(da_frente(), static_cast<QWidget*>(janela)) << "after an include";

    QAction* exportar = frame_->mnu(QStringLiteral("mnu__utilitarios__pacientes__exportar"));
    ASSERT_NE(exportar, nullptr);
    bool abriu = false;
    script.on_modal([&abriu](QDialog*) {
        abriu = true;
        return int(QDialog::Rejected);
    });
    exportar->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(abriu);
    ASSERT_EQ(frame_->aquisicao(), janela);
    EXPECT_EQ(da_frente(), static_cast<QWidget*>(janela)) << "after the export window";
    EXPECT_FALSE(frame_->cadastro()->isEnabled());
}

} // namespace
