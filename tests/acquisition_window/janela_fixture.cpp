/*
 * Builds the surroundings an acquisition-window test needs and drives the window through mouse
 * clicks instead of direct calls. SetUp fills the program's global state and a temporary database
 * with one patient and one consultation; abre_janela then loads that consultation's traces into
 * g_ondas and opens the window on them. Much of this state is global and outlives a test, so SetUp
 * resets it and TearDown undoes what would reach the next test. The click helpers use janela
 * without checking it, so abre_janela must have run first.
 */
#include "janela_fixture.h"

#include "acquisition/acquisition_run.h"
#include "acquisition/trace_load.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/config.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/module_protocol.h"
#include "platform/largura_tela.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "records/records_state.h"
#include "common/tempos_rapidos.h"

#include <QAction>
#include <QDir>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

namespace janela_teste {

void JanelaFixture::SetUp()
{
    platform::registro_usar_arquivo(dir.file(QStringLiteral("Quorvel 2.2.ini")));
    testdb::load_factory(QStringLiteral("TDH-39"), dir.path());
    g_ini = g_ini_fabrica;
    gsub__carrega_type_ini();
    // Assigned after the loading calls above, so these values stand whatever those calls put into
    // g_ini.
    g_ini.str_aquisicao_tipo_promediacao = QStringLiteral("validas");
    g_ini.str_aquisicao_filtro_digital = QStringLiteral("NAO");
    g_ini.str_aquisicao_utilizar_escala_automatica = QStringLiteral("NAO");
    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    g_boo_modo_ajuste = false;
    g_boo_modo_debug = false;
    g_boo_exportar_sinais = false;
    define_dados_dispositivo(DadosDispositivo{});
    testsupport::tempos_rapidos();
    // An ASSERT inside a helper ends only that helper; the wrapper makes a fatal failure end SetUp
    // too.
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.file(QStringLiteral("dados"))));
    // A consultation as the records window creates it: no remembered exam type.
    testdb::exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Paciente Um')"));
    testdb::exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                                "VALUES (1, 1, 1, '2026-12-01')"));
    // These must match the ids inserted above, since abre_janela passes both to the trace load.
    g_lng_id_paciente = 1;
    g_lng_id_indice_consulta = 1;
    g_str_nome_paciente = QStringLiteral("Paciente Um");
    g_str_data_consulta = QStringLiteral("01/12/2026");
    g_ondas.apagar();
    g_tipo_exame = 0;
}

void JanelaFixture::TearDown()
{
    // The window goes first, while the simulator, the database and g_ondas still exist.
    janela.reset();
    simulador.reset();
    platform::definir_largura_tela({});
    database::set_exam_delete_procedure({});
    gsub__desconecta_bd();
    g_ondas.apagar();
    platform::registro_usar_arquivo(QString());
}

void JanelaFixture::abre_janela(int largura_tela, bool carga_completa)
{
    // The width is captured by value because the function stays installed after this call returns,
    // until TearDown replaces it.
    platform::definir_largura_tela([largura_tela] { return largura_tela; });
    uint8_t tipo = 0;
    const bool carregado = gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, 0, tipo, g_ondas);
    if (carga_completa)
        ASSERT_TRUE(carregado);
    GanchosAquisicao g;
    // Keeps the last state of each menu: enabling one adds it to menus_habilitados and removes it
    // from menus_desabilitados, and the reverse. Repeated calls with the same state leave
    // duplicates.
    g.habilitar_menu = [this](const QString& m, bool e) {
        (e ? menus_habilitados : menus_desabilitados) << m;
        (e ? menus_desabilitados : menus_habilitados).removeAll(m);
    };
    g.volta_cadastro = [this] { voltou_cadastro = true; };
    g.encerrar_programa = [this] { encerrou = true; };
    // Assigning over an open window would build the new one before destroying the old, so tests
    // that reopen it reset janela first.
    janela = std::make_unique<frm__22_aquisicao>(g);
    if (antes_de_carregar)
        antes_de_carregar(*janela);
    // A width of 800 gives a 790 by 520 window, 1280 gives 1260 by 900.
    janela->resize(largura_tela >= 1024 ? 1260 : 790, largura_tela >= 1024 ? 900 : 520);
    janela->show();
    janela->Form_Load();
    QCoreApplication::processEvents();
}

void JanelaFixture::clica(const QString& key, const QString& barra)
{
    // The toolbar lays out shown and hidden buttons in the event loop.
    QCoreApplication::processEvents();
    QAction* a = janela->tecla(barra, key);
    ASSERT_NE(a, nullptr) << key.toStdString();
    auto* tb = janela->findChild<QToolBar*>(barra);
    // A key of the analysis page: the operator first opens the "Análise" tab.
    if (!tb->isVisible() && janela->fra__configuracao_analise()->isAncestorOf(tb))
        if (auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"))) {
            const int i = abas->indexOf(janela->fra__configuracao_analise());
            if (i >= 0) {
                QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
                QCoreApplication::processEvents();
            }
        }
    QWidget* w = tb->widgetForAction(a);
    ASSERT_NE(w, nullptr) << key.toStdString();
    // A key folded into the toolbar's overflow is not visible, so the test fails here instead of
    // clicking what the operator could not reach.
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << key.toStdString() << " not clickable";
    QTest::mouseClick(w, Qt::LeftButton);
}

void JanelaFixture::clica_aba(int indice)
{
    QTabBar* t = janela->sst__tipos_exames;
    // Tabs count from 0: a test wanting exam type c.tipo passes c.tipo - 1.
    QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(indice).center());
}

void JanelaFixture::liga_simulador(const QStringList& opcoes)
{
    simulador = std::make_unique<testsupport::SimulatorProcess>(opcoes);
    ASSERT_TRUE(simulador->running());
    testsupport::configure_no_ports();
    testsupport::configure_port(1, simulador->path());
    // Must name the port configured just above; SetUp restores g_ini for the next test.
    g_ini.byt_gerais_porta_serial = 1;
}

void JanelaFixture::mostra_pagina_analise()
{
    auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"));
    if (!abas)
        return;
    const int i = abas->indexOf(janela->fra__configuracao_analise());
    // No click when the page is already current, so calling this repeatedly is harmless.
    if (i >= 0 && abas->currentIndex() != i)
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
    QCoreApplication::processEvents();
}

void JanelaFixture::captura(const QString& nome)
{
    const QString pasta = qEnvironmentVariable("QUORVEL_CAPTURAS");
    // The result of save is ignored, so a picture that cannot be written does not fail the test.
    if (!pasta.isEmpty())
        janela->grab().save(QDir(pasta).filePath(nome));
}

QStringList JanelaFixture::itens_combo() const
{
    QStringList r;
    for (int i = 0; i < janela->cbo__tracados->count(); ++i)
        r << janela->cbo__tracados->itemText(i);
    return r;
}

} // namespace janela_teste
