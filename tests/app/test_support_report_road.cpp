// Support staff's road to the support report, as they take it: Ajuda ›
// Sobre on the main window, the keys that show "Inf. Suporte", then the
// button by the mouse and by the keyboard; each press writes Quorvel.log in
// the program folder, with the module's firmware read from the simulator,
// and hands it to the desktop to open.
#include "app_fixture.h"

#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "support/frm__22_sobre.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace platform;

namespace {

class SupportReportRoad : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        definir_gancho_shell([this](const PedidoShell& p) {
            abertos_.push_back(p);
            return true;
        });
    }
    void TearDown() override
    {
        definir_gancho_shell({});
        FrameFixture::TearDown();
    }
    QString relatorio() const { return programa() + QStringLiteral("/Quorvel.log"); }

    std::vector<PedidoShell> abertos_;
};

// A key pressed where the focus is, which must be the report button.
void tecla_no_foco(frm__22_sobre& w, Qt::Key tecla)
{
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(foco, w.cmd__gera_info) << (foco ? foco->objectName().toStdString() : "no focus");
    if (foco)
        QTest::keyClick(foco, tecla);
}

TEST_F(SupportReportRoad, TheKeysInSobreShowTheButtonThatWritesTheReportByMouseAndByKeyboard)
{
    PromptScript script;
    testsupport::SimulatorProcess simulador({"--firmware=7.31"});
    ASSERT_TRUE(simulador.running());
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente([&] { liga_ao_simulador(simulador.path()); }));
    testsupport::tempos_rapidos();
    // The report needs the device data file beside the program.
    testsupport::write_file(programa() + QStringLiteral("/Quorvel.dat"), "dados do dispositivo");
    script.clear();

    struct Visto {
        bool escondido_ao_abrir = false, alt_s_sem_botao_pressionou = true;
        bool mostrado = false, com_foco = false;
        QString nome_acessivel;
    } visto;
    // The three presses support staff may use, each replacing the report.
    const struct { const char* como; std::function<void(frm__22_sobre&)> aperta; } modos[] = {
        {"a click", [](frm__22_sobre& w) { QTest::mouseClick(w.cmd__gera_info, Qt::LeftButton); }},
        {"Alt+S", [](frm__22_sobre& w) { QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier); }},
        // Where the focus is after the earlier reports: still on the button.
        {"the space bar", [](frm__22_sobre& w) { tecla_no_foco(w, Qt::Key_Space); }},
        {"Enter", [](frm__22_sobre& w) { tecla_no_foco(w, Qt::Key_Return); }},
    };
    std::vector<QStringList> relatorios;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_sobre*>(d);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return int(QDialog::Rejected);
        visto.escondido_ao_abrir = w->cmd__gera_info->isHidden();
        // Before the road the button's access key does nothing: the button
        // is not even pressed.
        QSignalSpy pressionado(w->cmd__gera_info, &QAbstractButton::pressed);
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        visto.alt_s_sem_botao_pressionou = pressionado.count() > 0 || w->cmd__gera_info->isDown();

        QTest::keySequence(w, TECLAS_SUPORTE);
        visto.mostrado = w->cmd__gera_info->isVisible();
        visto.com_foco = w->cmd__gera_info->hasFocus();
        if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w->cmd__gera_info))
            visto.nome_acessivel = i->text(QAccessible::Name);
        for (const auto& m : modos) {
            QFile::remove(relatorio());
            const size_t antes = abertos_.size();
            m.aperta(*w);
            // An access key clicks the button once its press has been shown:
            // the report is done when it is handed to the desktop.
            QTest::qWaitFor([&] { return abertos_.size() > antes; });
            relatorios.push_back(QFile::exists(relatorio())
                                     ? from_cp1252(testsupport::read_file(relatorio())).split(QStringLiteral("\r\n"))
                                     : QStringList());
        }
        return int(QDialog::Accepted);
    });
    frame_->mnu(QStringLiteral("mnu__ajuda__sobre"))->trigger();

    EXPECT_TRUE(visto.escondido_ao_abrir);
    EXPECT_FALSE(visto.alt_s_sem_botao_pressionou);
    EXPECT_TRUE(visto.mostrado);
    EXPECT_TRUE(visto.com_foco);
    EXPECT_EQ(visto.nome_acessivel, QStringLiteral("Inf. Suporte"));
    ASSERT_EQ(relatorios.size(), std::size(modos));
    for (size_t i = 0; i < relatorios.size(); ++i) {
        SCOPED_TRACE(modos[i].como);
        const QStringList& l = relatorios[i];
        ASSERT_GT(l.size(), 48);
        EXPECT_EQ(l[0], QStringLiteral("Software de Audiometria de Tronco Cerebral"));
        EXPECT_TRUE(l[1].startsWith(QStringLiteral("Data e hora: "))) << l[1].toStdString();
        EXPECT_EQ(l[3], QString(20, QLatin1Char(' ')) + QStringLiteral("RELATÓRIO DO SISTEMA"));
        EXPECT_EQ(l[8], QString(15, QLatin1Char(' ')) + QStringLiteral("Versão do banco de dados: 2.1.1"));
        // The module's answer to "V" cut where the report cuts it: the sound
        // generator's firmware version and date, then the module's.
        EXPECT_EQ(l[13], QString(20, QLatin1Char(' ')) +
                             QStringLiteral("Versões de Firmware: DADOVO: v1.20 - 14/03/11  KELTO:  v7.31 - 27/03/12"));
        EXPECT_TRUE(l.contains(QStringLiteral("[Configuracao do Exame - BERA - Canal Esquerdo]")));
        EXPECT_EQ(l.last(), QString());
    }
    // Each report is handed to the desktop's editor, and nothing was asked.
    ASSERT_EQ(abertos_.size(), std::size(modos));
    for (const PedidoShell& p : abertos_)
        EXPECT_EQ(p.url, QUrl::fromLocalFile(relatorio()));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    // The road stays with that opening: the next "Sobre" hides the button again.
    bool escondido_de_novo = false;
    script.on_modal([&](QDialog* d) {
        if (auto* w = qobject_cast<frm__22_sobre*>(d)) {
            w->show();
            escondido_de_novo = w->cmd__gera_info->isHidden();
        }
        return int(QDialog::Accepted);
    });
    frame_->mnu(QStringLiteral("mnu__ajuda__sobre"))->trigger();
    EXPECT_TRUE(escondido_de_novo);
}

} // namespace
