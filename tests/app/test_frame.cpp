/*
 * Checks what the main frame shows and how it reacts to the status bar writers, the tray icon and
 * a request to close. Most steps call the frame's own handlers directly, so they run on an
 * offscreen platform with no user. The tests share the globals g_modulo_ativo and g_ini with the
 * frame: g_modulo_ativo decides whether a tray click does something, and whether closing asks the
 * operator or hands over to the acquisition. Tests that set it to another value put it back to 0
 * at their end.
 */
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "config/config.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "records/records_state.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QMenu>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace platform;

TEST(FrameStatusBar, FourPanelsAndTheirWriters)
{
    mdi__22_potencial frame;
    EXPECT_EQ(frame.painel(2), QStringLiteral("db SPL"));
    EXPECT_EQ(frame.painel(3), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Just the shape of the clock text is matched, since the time itself depends on when the test
    // runs.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}$")).match(frame.painel(4)).hasMatch());

    struct Case { const char* escala; const char* painel; };
    // The scale name is matched with its case: "SPL" gives the SPL label, while "spl" and an empty
    // name get the NHL label just as "NHL" does.
    const Case cases[] = {{"SPL", "dB SPL/NPS"}, {"NHL", "dB NHL/NA"}, {"spl", "dB NHL/NA"}, {"", "dB NHL/NA"}};
    for (const auto& c : cases) {
        frame.sub__mostra_escala_db(QString::fromLatin1(c.escala));
        EXPECT_EQ(frame.painel(2), QString::fromUtf8(c.painel)) << c.escala;
    }
    // Any window writes the hint line through the platform layer.
    gsub__escreve_dica(QStringLiteral("Incluir um novo paciente"));
    EXPECT_EQ(frame.painel(1), QStringLiteral("Incluir um novo paciente"));
    // The panel still holds "dB NHL/NA" from the last case above, so this write has to replace it.
    gsub__escreve_status(PAINEL_ESCALA_DB, LoadResString(5114));
    EXPECT_EQ(frame.painel(2), QStringLiteral("dB SPL/NPS"));
}

TEST(FrameTray, WithoutANotificationAreaTheProgramGoesOn)
{
    mdi__22_potencial frame;
    // The expectations below hold where there is no tray, so the test stops here on a platform
    // that offers one.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // offscreen
    g_ini.boo_gerais_estou_no_systray = false;
    frame.gsub__coloca_no_systray(true);
    // The flag records that the tray was asked for, even though no icon could be shown.
    EXPECT_TRUE(g_ini.boo_gerais_estou_no_systray);
    EXPECT_FALSE(frame.icone_bandeja_visivel());
    // Minimising does not hide a frame that no icon could bring back.
    frame.show();
    frame.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.isVisible());
    frame.gsub__coloca_no_systray(false);
    EXPECT_FALSE(g_ini.boo_gerais_estou_no_systray);
}

TEST(FrameTray, IconActionsOnlyWhileAWorkWindowIsOpen)
{
    mdi__22_potencial frame;
    frame.showNormal();
    g_modulo_ativo = 0;
    frame.sub__icone_bandeja(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(frame.isMaximized());
    frame.sub__icone_bandeja(QSystemTrayIcon::Context);
    EXPECT_FALSE(frame.submenu(QStringLiteral("mnu__cadastro"))->isVisible());

    g_modulo_ativo = 1;
    struct Case { QSystemTrayIcon::ActivationReason motivo; bool maximizada; };
    const Case cases[] = {{QSystemTrayIcon::Trigger, true}, {QSystemTrayIcon::DoubleClick, true},
                          {QSystemTrayIcon::MiddleClick, false}};
    for (const auto& c : cases) {
        // Restored before each case, otherwise the state left by DoubleClick would spoil the
        // MiddleClick case, which expects no maximising.
        frame.showNormal();
        frame.sub__icone_bandeja(c.motivo);
        EXPECT_EQ(frame.isMaximized(), c.maximizada) << int(c.motivo);
    }
    frame.sub__icone_bandeja(QSystemTrayIcon::Context);
    EXPECT_TRUE(frame.submenu(QStringLiteral("mnu__cadastro"))->isVisible());
    frame.submenu(QStringLiteral("mnu__cadastro"))->close();
    g_modulo_ativo = 0;
}

TEST_F(StartFixture, ClosingWithoutAWorkWindowAsksAndNoKeepsRunning)
{
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.MDIForm_Initialize());
    frame.MDIForm_Load();
    g_modulo_ativo = 0;
    g_ini.str_gerais_clinica_nome = QStringLiteral("Clínica Nova");
    // Drops whatever the start-up recorded, so that index 0 below is the closing question.
    script.clear();
    script.answer_msgbox(vbNo);
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(script.message_texts(), QStringList{QStringLiteral("Tem certeza que deseja sair deste software?")});
    EXPECT_EQ(script.messages()[0].style, vbYesNo | vbQuestion);
    EXPECT_FALSE(frame.encerrado());
    EXPECT_TRUE(encerrados_.empty());
    // The clinic name was changed in memory only; answering No must leave the settings file as it
    // was.
    EXPECT_NE(ini(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome), QStringLiteral("Clínica Nova"));

    script.answer_msgbox(vbYes);
    EXPECT_FALSE(frame.close());  // the close itself is always withdrawn
    EXPECT_TRUE(frame.encerrado());
    // The end of the program arrives here as a recorded exit code, so the test process itself
    // keeps running.
    EXPECT_EQ(encerrados_, std::vector<int>{0});
    EXPECT_EQ(ini(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome), QStringLiteral("Clínica Nova"));
}

TEST_F(StartFixture, ClosingWhileTheAcquisitionIsTheWorkWindowHandsOverToIt)
{
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    int saidas = 0;
    frame.definir_saida_aquisicao([&] { ++saidas; });
    g_modulo_ativo = 2;
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_FALSE(frame.encerrado());
    // The Sair item of the menu goes the same way.
    frame.mnu(QStringLiteral("mnu__cadastro__sair"))->trigger();
    EXPECT_EQ(saidas, 2);
    g_modulo_ativo = 0;
}
