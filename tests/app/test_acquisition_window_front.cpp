// The acquisition window as the frame opens it: its keys write their
// sentences into the frame's status bar, and the records window stays
// behind it after a trace is included and after the export window closes.
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace platform;

namespace {

class AcquisitionInFrame : public StartFixture {
protected:
    void TearDown() override
    {
        frame_.reset();
        StartFixture::TearDown();
    }
    void sql(const char* texto)
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.exec(QString::fromUtf8(texto))) << texto << q.lastError().text().toStdString();
    }
    // The frame with a patient and consultation chosen, the acquisition window open.
    void abre_aquisicao()
    {
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        sql("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (1, 'Ana Souza', 2, '1980-05-10')");
        sql("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (1, 1, 1, '2024-03-01')");
        frame_->show();
        // The frame is the active window, as on the operator's desktop.
        frame_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get(), 2000));
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
        frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
        ASSERT_NE(frame_->aquisicao(), nullptr);
        QCoreApplication::processEvents();
    }
    QWidget* da_frente() const
    {
        QMdiSubWindow* s = frame_->area()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
    std::unique_ptr<mdi__22_potencial> frame_;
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
