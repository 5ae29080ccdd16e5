// The print dialog and the report viewer as the operator meets them: the
// factory state, the Imprimir rule, Cancelar and the close box, the text
// limits, and both windows fitting the 1024 and the 800 layouts.
#include "reports/frm__22_imprimir.h"
#include "reports/frm__22_relatorio.h"

#include "common/test_database.h"
#include "common/test_support.h"
#include "common/window_fit.h"
#include "config/settings_store.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/records_commands.h"
#include "records/records_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture with its own temporary folder, registry file and factory database.
// The dialog also reads and writes globals, g_ini and g_modulo_ativo among them, so SetUp gives
// these a known value before a window is built; a test that needs another value must set it before
// constructing the dialog.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::registro_usar_arquivo(dir_.file(QStringLiteral("Quorvel 2.2.ini")));
        testdb::load_factory(QStringLiteral("TDH-39"), dir_.path());
        // Copies the factory settings by value. The tests change g_ini through the save buttons,
        // so without this reset a stored header such as "Clínica Nova" would carry over into the
        // next test.
        g_ini = g_ini_fabrica;
        g_modulo_ativo = 1;
    }
    // Runs before the members are destroyed, so the registry file and the database are let go
    // while dir_ still exists.
    void TearDown() override
    {
        g_modulo_ativo = 0;
        platform::registro_usar_arquivo(QString());
        testdb::clear_factory();
    }
    testsupport::TempDir dir_;
    platform::PromptScript prompts_;
};

// The order is part of the contract: ImprimirNeedsOneStarredBox picks a box by index, and index 3
// is the diagnosis box. The pointers belong to the dialog and are valid only while it lives.
std::vector<QCheckBox*> estrelados(frm__22_imprimir& d)
{
    return {d.chk__impressao_rosto_dados_paciente, d.chk__impressao_rosto_clinica, d.chk__impressao_rosto_avaliacao,
            d.chk__impressao_rosto_diagnostico, d.chk__impressao_rosto_historia};
}

} // namespace

TEST_F(ReportWindows, OpensInTheFactoryState)
{
    // A null view together with module 1 stands for opening from the records window.
    frm__22_imprimir d(nullptr, 1);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir"));
    EXPECT_EQ(d.tab__opcoes->currentIndex(), 0);
    EXPECT_EQ(d.tab__opcoes->tabText(0), QStringLiteral("Opções da página"));
    EXPECT_EQ(d.tab__opcoes->tabText(1), QStringLiteral("Personalização do Laudo"));
    EXPECT_TRUE(d.chk__impressao_cabecalho->isChecked());
    EXPECT_FALSE(d.chk__impressao_logotipo->isChecked());
    for (QCheckBox* c : estrelados(d))
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_TRUE(d.chk__impressao_rosto_profissionais->isChecked());
    EXPECT_TRUE(d.chk__impressao_exames_colorido->isChecked());
    // text() returns the raw caption, so the & that marks the shortcut key belongs in the expected
    // string.
    EXPECT_EQ(d.chk__impressao_rosto_dados_paciente->text(), QStringLiteral("&Dados do Paciente (*)"));
    EXPECT_EQ(d.txt__impressao[2]->text(), QStringLiteral("NOME DO MÉDICO:"));
    EXPECT_EQ(d.txt__impressao[3]->text(), QStringLiteral("NOME DO FONOAUDIÓLOGO:"));
    EXPECT_EQ(d.cmd__impressora->text(), QStringLiteral("Configurar Im&pressora"));
    EXPECT_EQ(d.lbl_explicacao->text(),
              QStringLiteral("(*) Pelo menos uma destas opções devem estar marcadas para habilitar o botão imprimir."));
    // From the records window the exam frame is hidden and the box unticked.
    EXPECT_TRUE(d.fra__exames->isHidden());
    EXPECT_FALSE(d.chk__impressao_exames->isChecked());
    EXPECT_EQ(g_tipo_relatorio, 0);
}

TEST_F(ReportWindows, ImprimirNeedsOneStarredBox)
{
    frm__22_imprimir d(nullptr, 1);
    d.show();
    EXPECT_TRUE(d.cmd__ok->isEnabled());
    auto estrelas = estrelados(d);
    // All five start ticked, so one click each unticks them. The click goes 5 pixels from the left
    // edge because a check box reacts only over its indicator and label, and the centre of a wide
    // box can miss both.
    for (QCheckBox* c : estrelas)
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2));
    // Header, logo and professionals do not count.
    EXPECT_TRUE(d.chk__impressao_cabecalho->isChecked());
    EXPECT_TRUE(d.chk__impressao_rosto_profissionais->isChecked());
    EXPECT_FALSE(d.cmd__ok->isEnabled());
    // Ticking a single box again, here the diagnosis one, is enough to bring the button back.
    QTest::mouseClick(estrelas[3], Qt::LeftButton, {}, QPoint(5, estrelas[3]->height() / 2));
    EXPECT_TRUE(d.cmd__ok->isEnabled());
}

TEST_F(ReportWindows, ExamBoxFromTheAcquisitionWindow)
{
    g_modulo_ativo = 2;
    // With an empty exam list the frame shows, but its box stays unticked and disabled. The dialog
    // receives the view's address, so the view is declared first and outlives it.
    pagina_exame::vista_aquisicao vazia;
    frm__22_imprimir d(&vazia, 1);
    d.show();
    EXPECT_FALSE(d.fra__exames->isHidden());
    EXPECT_FALSE(d.chk__impressao_exames->isChecked());
    EXPECT_FALSE(d.chk__impressao_exames->isEnabled());
    EXPECT_FALSE(d.chk__impressao_exames_filtro->isEnabled());
    pagina_exame::vista_aquisicao com;
    com.lsv__exames.push_back({1, false});
    // The stored setting says no, yet the box below must open ticked: one exam in the list decides
    // the starting state, not the saved value.
    g_ini.str_impressao_exames = QStringLiteral("NAO");
    frm__22_imprimir e(&com, 1);
    e.show();
    EXPECT_TRUE(e.chk__impressao_exames->isChecked());
    // This click unticks the box, which must disable the colour and grid options that depend on
    // it.
    QTest::mouseClick(e.chk__impressao_exames, Qt::LeftButton, {}, QPoint(5, e.chk__impressao_exames->height() / 2));
    EXPECT_FALSE(e.chk__impressao_exames_colorido->isEnabled());
    EXPECT_FALSE(e.chk__impressao_exames_usar_grade->isEnabled());
}

TEST_F(ReportWindows, TextsStopAtTheirLimits)
{
    frm__22_imprimir d(nullptr, 1);
    d.show();
    // Indexed like txt__impressao, so entry i is the limit of field i.
    const int limites[] = {65, 75, 40, 40};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* t = d.txt__impressao[size_t(i)];
        t->clear();
        // Types one character too many, for example 66 into the 65 field, so the last one must be
        // dropped. The field is cleared first so that factory text does not use up part of the
        // limit.
        QTest::keyClicks(t, QString(limites[i] + 1, QLatin1Char('x')));
        EXPECT_EQ(t->text().size(), limites[i]) << i;
    }
}

// The three blocks run in order on the same g_ini: the second expects the header line that the
// first one saved. Each dialog is destroyed at the end of its block, before the settings are
// checked.
TEST_F(ReportWindows, CancelKeepsOnlyWhatASaveButtonStored)
{
    // Tab 1's save, then Cancelar: the header lines and names reach the store.
    {
        frm__22_imprimir d(nullptr, 1);
        d.show();
        d.txt__impressao[0]->setText(QStringLiteral("Clínica Nova"));
        QTest::mouseClick(d.cmd__salvar_configuracoes_rotulos, Qt::LeftButton);
        // Changed after the save click, so this text must not be in g_ini once the dialog is
        // cancelled.
        d.txt__impressao[1]->setText(QStringLiteral("não gravada"));
        QTest::mouseClick(d.cmd__cancelar, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(g_ini.str_impressao_primeira_linha_cabecalho, QStringLiteral("Clínica Nova"));
    EXPECT_NE(g_ini.str_impressao_segunda_linha_cabecalho, QStringLiteral("não gravada"));
    // Tab 0's save, then a changed header line, then Cancelar: the line stays.
    {
        frm__22_imprimir d(nullptr, 1);
        d.show();
        // The logo box starts unticked, so one click and the save must store "SIM".
        QTest::mouseClick(d.chk__impressao_logotipo, Qt::LeftButton, {}, QPoint(5, d.chk__impressao_logotipo->height() / 2));
        QTest::mouseClick(d.cmd__salvar_configuracoes_pagina, Qt::LeftButton);
        d.txt__impressao[0]->setText(QStringLiteral("Outra"));
        QTest::mouseClick(d.cmd__cancelar, Qt::LeftButton);
    }
    EXPECT_EQ(g_ini.str_impressao_logotipo, QStringLiteral("SIM"));
    EXPECT_EQ(g_ini.str_impressao_primeira_linha_cabecalho, QStringLiteral("Clínica Nova"));
    // The header box writes at once, but Cancelar without a save reloads.
    {
        frm__22_imprimir d(nullptr, 1);
        d.show();
        QTest::mouseClick(d.chk__impressao_cabecalho, Qt::LeftButton, {}, QPoint(5, d.chk__impressao_cabecalho->height() / 2));
        EXPECT_EQ(g_ini.str_impressao_imprimir_cabecalho, QStringLiteral("NAO"));
        QTest::mouseClick(d.cmd__cancelar, Qt::LeftButton);
    }
    EXPECT_EQ(g_ini.str_impressao_imprimir_cabecalho, QStringLiteral("SIM"));
}

TEST_F(ReportWindows, TheCloseBoxActsAsCancelar)
{
    {
        frm__22_imprimir d(nullptr, 1);
        d.show();
        d.txt__impressao[2]->setText(QStringLiteral("Dra. Helena Prado"));
        QTest::mouseClick(d.cmd__salvar_configuracoes_rotulos, Qt::LeftButton);
        d.close();
        EXPECT_FALSE(d.isVisible());
    }
    // Reads the settings back into a separate copy. Checking g_ini alone would not show that the
    // name reached the store.
    typ__ini lido = g_ini_fabrica;
    gsub__Ler_Registro_Dados(lido, g_ini_fabrica);
    EXPECT_EQ(lido.str_impressao_profissional_avaliacao, QStringLiteral("Dra. Helena Prado"));
    EXPECT_EQ(g_ini.str_impressao_profissional_avaliacao, QStringLiteral("Dra. Helena Prado"));
}

TEST_F(ReportWindows, PrinterSetUpGoesThroughThePromptLayer)
{
    frm__22_imprimir d(nullptr, 1);
    d.show();
    QString pedido;
    // The handler answers in place of the operator and notes the class of the dialog it was given.
    // It holds a reference to pedido, so it must not be called after this test body ends.
    prompts_.on_modal([&pedido](QDialog* dlg) {
        pedido = QString::fromLatin1(dlg->metaObject()->className());
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(d.cmd__impressora, Qt::LeftButton);
    EXPECT_EQ(pedido, QStringLiteral("QPrintDialog"));
    // Turning down the printer dialog must leave Imprimir enabled.
    EXPECT_TRUE(d.cmd__ok->isEnabled());
}

TEST_F(ReportWindows, EveryReportWindowFitsBothLayouts)
{
    relatorio::modelo_relatorio exame;
    exame.tipo = relatorio::RELATORIO_EXAME;
    exame.visivel[QStringLiteral("detal_paciente")] = true;
    exame.paciente = {{QStringLiteral("Nome:"), QStringLiteral("Ana")}};
    relatorio::modelo_relatorio lista;
    lista.tipo = relatorio::RELATORIO_DIAGNOSTICO;
    lista.listagem.titulo = QStringLiteral("LISTA DE DIAGNÓSTICOS");
    lista.listagem.colunas = {QStringLiteral("Código"), QStringLiteral("Texto")};
    // One fraction of the width per column, adding up to 1.
    lista.listagem.larguras = {0.2, 0.8};
    pagina_exame::vista_aquisicao vista;
    vista.lsv__exames.push_back({1, true});
    // Holds factories rather than windows, because each window must be built after the screen size
    // is set. The lambdas capture the models above by reference, so those must outlive the loop.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> janelas = {
        {QStringLiteral("frm__22_imprimir (cadastro)"), [] { return std::make_unique<frm__22_imprimir>(nullptr, 1); }},
        {QStringLiteral("frm__22_imprimir (aquisicao)"),
         [&vista] {
             // Module 2 is needed only while the dialog is constructed; going back to 1 keeps the
             // following windows from opening as if from the acquisition window.
             g_modulo_ativo = 2;
             auto d = std::make_unique<frm__22_imprimir>(&vista, 1);
             g_modulo_ativo = 1;
             return d;
         }},
        {QStringLiteral("frm__22_relatorio (exame)"), [&exame] { return std::make_unique<frm__22_relatorio>(exame); }},
        {QStringLiteral("frm__22_relatorio (lista)"), [&lista] { return std::make_unique<frm__22_relatorio>(lista); }},
    };
    for (const auto& [nome, criar] : janelas) {
        // Four windows on two screens give eight fit checks, and the second tab of the two print
        // dialogs adds four more.
        for (const QSize tela : {testsupport::kScreen1024, testsupport::kScreen800}) {
            // Opened on that screen: its starting size is the screen's to bound.
            testsupport::ScreenAs como(tela);
            // Declared after the screen override, so the window is destroyed before the override
            // ends.
            std::unique_ptr<QWidget> w = criar();
            testsupport::expect_window_fits(w.get(), tela, nome);
            // The second tab of the print dialog too.
            if (auto* d = qobject_cast<frm__22_imprimir*>(w.get())) {
                d->tab__opcoes->setCurrentIndex(1);
                testsupport::expect_window_fits(w.get(), tela, nome + QStringLiteral(" tab 1"));
            }
        }
    }
}
