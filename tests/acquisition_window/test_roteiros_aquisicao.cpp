// The acquisition window's protocol list and include-protocol key, wired
// by the protocols library: what the operator sees in the list and in the
// trace combo after pressing the key.
#include "acquisition/trace_load.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "platform/largura_tela.h"
#include "platform/registry.h"
#include "acquisition_window/roteiros_aquisicao.h"
#include "protocols_fixture.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QToolBar>

using namespace teste_roteiros;

namespace {

// Opens the acquisition window over a small test database and checks how stored protocols reach
// its list and become traces. Each test first writes protocols and traces as rows, then calls
// abre, which loads the consultation into the global g_ondas, builds the window and installs the
// protocol wiring on it. Results are read back from the combos, from g_ondas and from the table
// rows. Because the window works through process-wide globals, SetUp and TearDown both reset them.
class RoteiroNaAquisicao : public RoteirosDb {
protected:
    void SetUp() override
    {
        platform::registro_usar_arquivo(dir.file("Quorvel 2.2.ini"));
        RoteirosDb::SetUp();
        g_ini.str_aquisicao_filtro_digital = "NAO";
        g_ini.str_aquisicao_utilizar_escala_automatica = "NAO";
        g_ini.str_aquisicao_analise_sinal_automaticamente = "NAO";
        testdb::exec("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Paciente Um')");
        testdb::exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                     "VALUES (10, 10, 1, '2026-12-01')");
        g_lng_id_paciente = 1;
        g_lng_id_indice_consulta = 10;
        g_ondas.apagar();
        g_tipo_exame = 0;
    }
    void TearDown() override
    {
        // The window goes first, while the records and the database set up for it still exist.
        janela.reset();
        platform::definir_largura_tela({});
        g_ondas.apagar();
        platform::registro_usar_arquivo(QString());
        RoteirosDb::TearDown();
    }
    void abre()
    {
        platform::definir_largura_tela([] { return 1280; });
        uint8_t tipo = 0;
        ASSERT_TRUE(gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, 0, tipo, g_ondas));
        janela = std::make_unique<frm__22_aquisicao>();
        // The wiring is installed before Form_Load, so the load already runs with it in place.
        roteiros::instala_roteiros_aquisicao(*janela);
        janela->resize(1260, 900);
        janela->show();
        janela->Form_Load();
        QCoreApplication::processEvents();
    }
    // Clicks the toolbar button itself instead of triggering the action, so a hidden or disabled
    // key fails the test.
    void clica(const QString& key)
    {
        QAction* a = janela->tecla(key);
        ASSERT_NE(a, nullptr);
        QWidget* w = janela->findChild<QToolBar*>("tlb__aquisicao")->widgetForAction(a);
        ASSERT_TRUE(w && w->isVisible() && w->isEnabled()) << key.toStdString() << " not clickable";
        QTest::mouseClick(w, Qt::LeftButton);
    }
    QStringList itens() const
    {
        QStringList l;
        for (int i = 0; i < janela->cbo__tracados->count(); ++i)
            l << janela->cbo__tracados->itemText(i);
        return l;
    }
    // Null until abre runs; TearDown must release it, since the fixture's members are destroyed
    // only after the base TearDown has run.
    std::unique_ptr<frm__22_aquisicao> janela;
};

TEST_F(RoteiroNaAquisicao, ListaEIncluirRoteiro)
{
    // Codes 3 and 4 are left free on purpose, to show where the new traces go.
    for (int t : {1, 2, 5})
        tracado_da_consulta(t);
    roteiro(3, "Triagem", 1);
    roteiro(7, "Limiar", 1);
    roteiro(8, "De MLR", 2);
    exame(7, 1, 1, 2);
    exame(7, 2, 2, 1);
    exame(7, 3, 1, 3);
    // Gives only the protocol's second exam the level 60, so its copy can be recognised among the
    // new traces.
    testdb::exec("UPDATE Configuracao_Exame SET Str_Estimulo='60' WHERE Id_Configuracao_Exame="
                 "(SELECT Id_Configuracao_Exame FROM roteiros_dados WHERE id_roteiro=7 AND id_exame=2)");
    // Must be set before the window opens, which then shows protocol 7, "Limiar", as the current
    // one.
    g_ini.exame[1].int_aquisicao_id_roteiro = 7;
    ASSERT_NO_FATAL_FAILURE(abre());
    ASSERT_EQ(g_tipo_exame, 1);
    QComboBox* lista = janela->dtc__lista_roteiros;
    EXPECT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentText(), "Limiar");
    EXPECT_TRUE(lista->isEnabled());

    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText("5"));
    ASSERT_EQ(janela->cbo__tracados->currentText(), "5");
    clica("key_incluir_roteiro");
    // The last arguments of the three exams, 2, 1 and 3, give six new traces. They take the lowest
    // free codes in order: 3 and 4, then 6, then 7 to 9. Trace 6 is therefore the second exam, and
    // trace 9 the last of the third.
    EXPECT_EQ(itens(), QStringList({"1", "2", "5", "3", "4", "6", "7", "8", "9"}));
    EXPECT_EQ(janela->cbo__tracados->currentText(), "3");
    EXPECT_EQ(count("Consulta_Lista_de_exames", "Id_indice_consulta=10"), 9);
    EXPECT_EQ(g_ondas(1, 6).Str_Ouvido, "Direito");
    EXPECT_EQ(g_ondas(1, 6).Str_Estimulo, "60");
    EXPECT_EQ(g_ondas(1, 9).Str_Ouvido, "Esquerdo");
    EXPECT_TRUE(janela->tecla("key_incluir_roteiro")->isEnabled());
}

TEST_F(RoteiroNaAquisicao, TipoSemRoteirosDeixaAListaCinza)
{
    // A protocol of another exam type exists, so an empty list shows filtering by type, not an
    // empty table.
    roteiro(8, "De MLR", 2);
    ASSERT_NO_FATAL_FAILURE(abre());
    QComboBox* lista = janela->dtc__lista_roteiros;
    EXPECT_EQ(lista->count(), 0);
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_EQ(lista->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    // The command itself refuses with its message and adds nothing.
    roteiros::sub__key_incluir_roteiro(*janela);
    EXPECT_EQ(script.message_texts(), QStringList({"Roteiro sem traçados a serem adicionados. Operação cancelada"}));
    EXPECT_TRUE(itens().isEmpty());
}

} // namespace
