// A 2.0 patient archive through the patient import window, as the operator
// meets it, and the imported patient in the records window afterwards.
#include "arquivo_20.h"
#include "exchange_fixture.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_frame.h"
#include "records/records_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace extest;
using platform::LoadResString;

namespace {

// Feeds a 2.0 archive to the import window through simulated clicks, with dialog answers queued in
// script before the click that needs them, then checks the database and opens the records window
// on the result. The two windows share no object: the import leaves the first imported name in
// g_str_paciente_importado, and the test passes that name on. The fixture starts with no patient
// or consultation selected and owns the records window, so that it can be destroyed before the
// base fixture is torn down.
class JanelaImportacao20 : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        ajustes_da_janela();
        // These are globals that outlive a single test, so a selection left by an earlier one
        // would otherwise still be set when the records window opens.
        g_ini.str_estado_ultimo_paciente_selecionado.clear();
        g_ini.str_estado_ultima_consulta_selecionada.clear();
        g_lng_id_paciente = 0;
        g_lng_id_indice_consulta = 0;
        g_str_nome_paciente.clear();
        g_str_data_consulta.clear();
    }
    void TearDown() override
    {
        // The window must go before the base teardown; left to the unique_ptr alone, it would be
        // destroyed only after TearDown had finished.
        cadastro.reset();
        ExchangeDb::TearDown();
    }
    static void marca(QTreeWidget* lista, int linha)
    {
        // visualItemRect answers in viewport coordinates, which is why the click goes to the
        // viewport; 8 pixels in from the left edge lands on the check box.
        const QRect r = lista->visualItemRect(lista->topLevelItem(linha));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    }
    template <class T> T* filho(const char* nome) const
    {
        // The lookup needs both the object name and the type to match; the name is added to the
        // failure so that a renamed child can be told at once.
        T* x = cadastro->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    QString rotulo(const char* nome) const { return filho<QLabel>(nome)->text(); }

    // Declared before cadastro, so it is destroyed after the window that was built with it.
    records::RecordsFrameHooks hooks;
    std::unique_ptr<frm__22_cadastro> cadastro;
};

TEST_F(JanelaImportacao20, ImportingTwoPatientsShowsTheFirstInTheRecordsWindow)
{
    const QString zip = extest20::monta_arquivo_20(dir);
    // Emptied first, so the name checked after the import can only come from this run.
    g_str_paciente_importado.clear();
    {
        frm__22_cadastro_paciente_importar w;
        w.show();
        script.answer_file(zip);
        QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        ASSERT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 3);
        EXPECT_EQ(w.lvw__importacao_paciente->topLevelItem(0)->text(0), "Ana Souza");
        EXPECT_EQ(w.lvw__importacao_paciente->topLevelItem(2)->data(0, Qt::UserRole).toString(), "P00030");
        EXPECT_EQ(w.lbl__estado_valor[1]->text(), "3");
        EXPECT_TRUE(w.cmd__importar->isEnabled());
        // Row 2 is checked before row 0, yet Ana, in row 0, must be the first imported: the run
        // follows the list and not the order of the clicks.
        marca(w.lvw__importacao_paciente, 2);
        marca(w.lvw__importacao_paciente, 0);
        script.clear();
        QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        EXPECT_EQ(w.pgb__zip->value(), w.pgb__zip->maximum());
        EXPECT_TRUE(w.cmd__cancelar->isEnabled());
        EXPECT_EQ(g_str_paciente_importado, "Ana Souza");

        // The same archive again: Ana exists now; No ends the 2.0 run
        // without a message and without writing anything more.
        const QString antes = dump_main();
        script.clear();
        script.answer_msgbox(platform::vbNo);
        QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
        // The one message is the question about Ana itself; a closing message after the No would
        // make it two.
        EXPECT_EQ(script.message_texts().size(), 1);
        EXPECT_EQ(dump_main(), antes);
    }
    // The inner SELECT fixes the order that group_concat joins in. Only the two checked patients
    // may appear, Ana with the lower id.
    EXPECT_EQ(scalar("SELECT group_concat(nome||'/'||Bairro, ';') FROM (SELECT * FROM paciente ORDER BY id_paciente)")
                  .toString(),
              "Ana Souza/?;Carla/?");
    // Ana accounts for two of the three, as her date tabs show below, which leaves one for Carla.
    EXPECT_EQ(count("consulta"), 3);
    EXPECT_EQ(count("Consulta_Sinais_aquisitados"), 2);
    EXPECT_EQ(count("Consulta_Resultados_analise"), 5);
    EXPECT_EQ(scalar("SELECT group_concat(Str_Fundo_Escala_Sinal_Aquisitado, ';') FROM "
                     "(SELECT * FROM Consulta_Sinais_aquisitados ORDER BY 1)")
                  .toString(),
              "500nV;500nV");

    // The main window hands the first imported patient to the records window.
    cadastro = std::make_unique<frm__22_cadastro>(hooks);
    cadastro->resize(1000, 700);
    cadastro->show();
    cadastro->dtc__lista_pacientes_definir(g_str_paciente_importado);
    EXPECT_EQ(cadastro->dtc__lista_pacientes_texto(), "Ana Souza");
    EXPECT_EQ(g_str_nome_paciente, "Ana Souza");
    EXPECT_EQ(rotulo("lbd__paciente__endereco"), "Rua A, 1");
    EXPECT_EQ(rotulo("lbd__paciente__bairro"), "?");
    EXPECT_EQ(rotulo("lbd__paciente__fone"), "9999");
    EXPECT_EQ(rotulo("lbd__paciente__nascimento"), "02/01/1980");
    QTabBar* datas = filho<QTabBar>("tab__data_consultas");
    ASSERT_EQ(datas->count(), 2);
    // The newest date comes first, so the older consultation is the second tab.
    EXPECT_EQ(datas->tabText(0), "05/03/2012");
    EXPECT_EQ(datas->tabText(1), "01/03/2012");
    // The older consultation holds the archive's history.
    cadastro->sub__consulta("01/03/2012");
    EXPECT_EQ(g_str_data_consulta, "01/03/2012");
    EXPECT_EQ(filho<QLineEdit>("txt__diagnostico")->text(), "diag");
}

} // namespace
