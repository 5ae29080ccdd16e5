// Every window of the program, opened as the program opens it on the screen
// it runs on: each starts inside the screen's available geometry and no
// visible input, button, label or radio button is cut, outside its window
// or outside the screen. A new window joins the table.
//
// ctest runs the table on offscreen screens of 800x600, 1024x768 and
// 1280x1024 (QUORVEL_SCREEN names the size the screen must have); the frame
// with the records and the acquisition windows, which the frame shows
// maximized, is opened through the frame itself.
//
// With QUORVEL_SHOTS set to a folder, each window is also saved there as a
// picture named by the screen's size (for looking at them, never compared).
#include "app_fixture.h"
#include "common/test_database.h"
#include "common/test_support.h"
#include "common/nomes_acessiveis.h"
#include "common/window_fit.h"

#include "acquisition/dialogos_aviso_carga.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "calibration/frm__22_calibracao.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/frm__22_roteiros_exportar.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "options/frm__22_utilitarios.h"
#include "parameters/frm__22_configurador.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"
#include "protocols/roteiros_comandos.h"
#include "protocols/roteiros_dados.h"
#include "reports/frm__22_imprimir.h"
#include "reports/frm__22_relatorio.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "analysis/frm__22_aquisicao_diferencas.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_laudo.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "analysis/frm__22_criterio_aba.h"
#include "analysis/frm__22_criterio_faixa.h"
#include "analysis/frm__22_criterio_nome.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "app/frm__22_alerta_de_uso.h"
#include "calibration/frm__22_calibracao_login.h"
#include "calibration/frm__22_gera_dat_quorvel.h"
#include "config/config.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "maintenance/frm__22_backup_criar.h"
#include "maintenance/frm__22_backup_restaurar.h"
#include "maintenance/frm__22_configuracoes_registro_criar.h"
#include "maintenance/frm__22_configuracoes_registro_restaurar.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro.h"
#include "records/frm__22_cadastro_consulta_incluir.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/frm__22_cadastro_paciente_buscar.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/frm__22_mapa.h"
#include "records/records_state.h"
#include "support/frm__22_atualizacao_web.h"
#include "support/frm__22_atualizacao_web_manuais.h"
#include "support/frm__22_iniciar.h"
#include "support/frm__22_sobre.h"
#include "support/frm__22_suporte.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What a window needs around it: a database with one patient and one
// consultation, settings of its own, and every prompt answered.
class WindowTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::registro_usar_arquivo(dir.file(QStringLiteral("registro.ini")));
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.path()));
        g_ini = typ__ini();
        g_ini.str_path_banco_dados = dir.path();
        testdb::exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, "
                                    "cep, estado) VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("Clínica Otorrino Paulista"), QStringLiteral("Av. Paulista, 900"),
                      QStringLiteral("(11) 3333-0000"), QStringLiteral("Bela Vista"), QStringLiteral("São Paulo"),
                      QStringLiteral("01310-100"), QStringLiteral("SP")});
        testdb::exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, "
                                    "Telefone, Bairro, Cidade, CEP, Estado) VALUES (1, ?, 2, ?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("Maria da Conceição Ágata"), QStringLiteral("1980-05-10"),
                      QStringLiteral("Rua das Acácias, 1234"), QStringLiteral("(11) 5555-0101"),
                      QStringLiteral("Jardim Paulista"), QStringLiteral("São Paulo"), QStringLiteral("01415-000"),
                      QStringLiteral("SP")});
        testdb::exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, "
                                    "id_clinica) VALUES (1, 1, 1, '2012-03-05', 1)"));
        g_lng_id_paciente = 1;
        g_str_nome_paciente = QStringLiteral("Maria da Conceição Ágata");
        g_lng_id_indice_consulta = 1;
        g_str_data_consulta = QStringLiteral("05/03/2012");
    }
    void TearDown() override
    {
        g_lng_id_paciente = 0;
        g_str_nome_paciente.clear();
        g_lng_id_indice_consulta = 0;
        g_str_data_consulta.clear();
        gsub__desconecta_bd();
        platform::registro_usar_arquivo(QString());
    }

    testsupport::TempDir dir;
    platform::PromptScript script;
};

struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    bool maximized = false;   // shown filling the main window, as the records window is
};

bool inicio_automatico = false;

// Differences of seven stimuli, five levels each: a picture taller than the
// differences window's standard one, which the window grows or scrolls.
dialogos::TabelasDiferencas diferencas_de_muitas_linhas()
{
    dialogos::TabelasDiferencas t;
    t.janela_temporal = QStringLiteral("10ms");
    for (const char* nome : {"Click", "Click B-71", "Tom 500 Hz", "Tom 500 Hz B-71", "Tom 1000 Hz", "Tom 2000 Hz",
                             "Tom 4000 Hz"}) {
        dialogos::SecaoDiferencas s;
        s.estimulo = QString::fromLatin1(nome);
        for (int nivel : {20, 30, 40, 60, 80}) {
            dialogos::LinhaResultados d;
            d[0] = QString::number(nivel);
            for (size_t c = 1; c <= 9; ++c)
                d[c] = QStringLiteral("0");
            s.diferencas.push_back(d);
        }
        t.secoes.push_back(s);
    }
    return t;
}
records::RecordsFrameHooks records_hooks;

// The requester entry dialog in one mode, as its list opens it: the list
// lives with the dialog (hidden inside it).
std::unique_ptr<QWidget> entrada_solicitante(const QString& modo)
{
    auto* lista = new frm__22_cadastro_solicitante(g_requester_handover());
    lista->Form_Activate();
    lista->Tag = modo;
    auto dialogo = std::make_unique<frm__22_cadastro_solicitante_dados>(*lista);
    lista->setParent(dialogo.get(), Qt::Dialog);
    dialogo->Form_Activate();
    return dialogo;
}

// A window that lives with its owner, as the owner opens it: the owner is
// kept hidden inside it.
template <typename Dialog, typename Owner>
std::unique_ptr<QWidget> opened_by(std::unique_ptr<Owner> owner, const std::function<void(Owner&)>& prepare = {})
{
    if (prepare)
        prepare(*owner);
    auto dialog = std::make_unique<Dialog>(*owner);
    owner.release()->setParent(dialog.get(), Qt::Dialog);
    return dialog;
}

// The options window on one of its tabs, for an exam type.
std::unique_ptr<QWidget> janela_opcoes(int aba, uint8_t tipo = EXAME_BERA)
{
    auto w = std::make_unique<frm__22_utilitarios>(nullptr, tipo);
    // Its first activation puts it on its first tab: the tab is chosen after
    // it, as the operator chooses it, or every entry would show "Geral".
    w->Form_Activate();
    w->tab__configuracao->setCurrentIndex(aba);
    return w;
}

// The protocol's exam editor for an exam type: its choice of a standard
// exam, or (`padrao` 1 or 2) the parameters of the standard exam chosen.
std::unique_ptr<QWidget> editor_exame(uint8_t tipo, int padrao = 0)
{
    auto w = opened_by<frm__22_roteiros_incluir_exame>(std::make_unique<frm__22_roteiros>(),
                                                       std::function<void(frm__22_roteiros&)>([tipo](frm__22_roteiros& r) {
                                                           r.tag = QStringLiteral("I");
                                                           r.fbyt_tipo_exame = tipo;
                                                           g_byt_tipo_exame_roteiro = tipo;
                                                       }));
    if (padrao)
        static_cast<frm__22_roteiros_incluir_exame*>(w.get())->cmd__padrao_Click(padrao);
    return w;
}

relatorio::modelo_relatorio relatorio_exame()
{
    relatorio::modelo_relatorio exame;
    exame.tipo = relatorio::RELATORIO_EXAME;
    exame.visivel[QStringLiteral("detal_paciente")] = true;
    exame.paciente = {{QStringLiteral("Nome:"), QStringLiteral("Maria da Conceição Ágata")}};
    return exame;
}

std::vector<Window> windows()
{
    return {
        // Records
        {"frm__22_cadastro", [] { return std::make_unique<frm__22_cadastro>(records_hooks); }, true},
        {"frm__22_cadastro_paciente_incluir", [] { return std::make_unique<frm__22_cadastro_paciente>(1); }},
        {"frm__22_cadastro_paciente_alterar", [] { return std::make_unique<frm__22_cadastro_paciente>(2); }},
        {"frm__22_consulta_incluir",
         [] { return std::make_unique<frm__22_consulta_incluir>(true, g_requester_handover()); }},
        {"frm__22_cadastro_paciente_buscar", [] { return std::make_unique<frm__22_cadastro_paciente_buscar>(); }},
        {"frm__22_cadastro_solicitante",
         [] { return std::make_unique<frm__22_cadastro_solicitante>(g_requester_handover()); }},
        {"frm__22_cadastro_solicitante_dados_incluir", [] { return entrada_solicitante(QStringLiteral("I")); }},
        {"frm__22_cadastro_solicitante_dados_alterar", [] { return entrada_solicitante(QStringLiteral("A")); }},
        {"frm__22_listas_modelos", [] { return std::make_unique<frm__22_listas_modelos>(0, false); }},
        {"frm__22_listas_modelos_dados",
         [] {
             return opened_by<frm__22_listas_modelos_dados>(std::make_unique<frm__22_listas_modelos>(0, false));
         }},
        {"frm__22_mapa", [] { return std::make_unique<frm__22_mapa>(); }},
        // Support
        {"frm__22_sobre", [] { return std::make_unique<frm__22_sobre>(); }},
        // As support staff meet it, with the report button the keys show.
        {"frm__22_sobre_suporte",
         [] {
             auto w = std::make_unique<frm__22_sobre>();
             w->sub__mostra_suporte();
             return w;
         }},
        {"frm__22_suporte", [] { return std::make_unique<frm__22_suporte>(); }},
        {"frm__22_iniciar",
         // The splash writes the page logo into its data folder: the test's own.
         [] { return std::make_unique<frm__22_iniciar>(g_ini.str_path_banco_dados, QStringLiteral("27/03/2012")); }},
        {"frm__22_atualizacao_web", [] { return std::make_unique<frm__22_atualizacao_web>(); }},
        {"frm__22_atualizacao_web_manuais", [] { return std::make_unique<frm__22_atualizacao_web_manuais>(); }},
        // Maintenance
        {"frm__22_backup_criar", [] { return std::make_unique<maintenance::frm__22_backup_criar>(); }},
        {"frm__22_backup_restaurar", [] { return std::make_unique<maintenance::frm__22_backup_restaurar>(); }},
        {"frm__22_configuracoes_registro_criar",
         [] { return std::make_unique<maintenance::frm__22_configuracoes_registro_criar>(); }},
        {"frm__22_configuracoes_registro_restaurar",
         [] { return std::make_unique<maintenance::frm__22_configuracoes_registro_restaurar>(); }},
        {"frm__22_procurar_bd", [] { return std::make_unique<maintenance::frm__22_procurar_bd>(); }},
        // Calibration and the device file tool
        {"frm__22_calibracao_login", [] { return std::make_unique<frm__22_calibracao_login>(); }},
        {"frm__22_gera_dat_quorvel", [] { return std::make_unique<frm__22_gera_dat_quorvel>(); }},
        // Start-up
        {"frm__22_alerta_de_uso", [] { return std::make_unique<frm__22_alerta_de_uso>(); }},
        // Analysis criteria
        {"frm__22_criterio_aba", [] { return std::make_unique<frm__22_criterio_aba>(g_ini, g_ini); }},
        {"frm__22_utilitarios_analise_tabela",
         [] { return std::make_unique<frm__22_utilitarios_analise_tabela>(); }},
        {"frm__22_utilitarios_analise_incluir",
         [] { return std::make_unique<frm__22_utilitarios_analise_incluir>(QStringLiteral("BERA")); }},
        {"frm__22_utilitarios_analise_faixa_estimulo",
         [] { return std::make_unique<frm__22_utilitarios_analise_faixa_estimulo>(QStringLiteral("BERA")); }},
        // Acquisition dialogs
        {"frm__22_aquisicao_cronometro",
         [] { return std::make_unique<dialogos::frm__22_aquisicao_cronometro>(10, inicio_automatico); }},
        {"frm__22_aquisicao_diferencas",
         [] {
             return std::make_unique<dialogos::frm__22_aquisicao_diferencas>(dialogos::TabelasDiferencas{},
                                                                               dialogos::ParametrosGraficoDiferencas{});
         }},
        {"frm__22_aquisicao_diferencas_muitas_linhas",
         [] {
             return std::make_unique<dialogos::frm__22_aquisicao_diferencas>(diferencas_de_muitas_linhas(),
                                                                               dialogos::ParametrosGraficoDiferencas{});
         }},
        {"frm__22_aquisicao_impedancia", [] { return std::make_unique<impedancia::frm__22_aquisicao_impedancia>(1); }},
        {"frm__22_aquisicao_impedancia_ecochg",
         [] { return std::make_unique<impedancia::frm__22_aquisicao_impedancia>(7); }},
        {"frm__22_aquisicao_impedancia_vemp",
         [] { return std::make_unique<impedancia::frm__22_aquisicao_impedancia>(8); }},
        {"frm__22_aquisicao_laudo",
         [] { return std::make_unique<dialogos::frm__22_aquisicao_laudo>(dialogos::ContextoLaudo{}); }},
        {"frm__22_aquisicao_legendas", [] { return std::make_unique<dialogos::frm__22_aquisicao_legendas>(1); }},
        {"frm__22_aquisicao_legendas_ecochg", [] { return std::make_unique<dialogos::frm__22_aquisicao_legendas>(7); }},
        {"frm__22_aquisicao_legendas_vemp", [] { return std::make_unique<dialogos::frm__22_aquisicao_legendas>(8); }},
        {"frm__22_aviso_carga", [] { return std::make_unique<dialogos::frm__22_aviso_carga>(); }},
        {"frm__22_configurador", [] { return std::make_unique<frm__22_configurador>(escala_configurador{}); }},
        // Options, every tab; the exams tab for an ordinary, an odd-ball and the EEG type
        {"frm__22_utilitarios_aba_0", [] { return janela_opcoes(0); }},
        {"frm__22_utilitarios_aba_1", [] { return janela_opcoes(1); }},
        {"frm__22_utilitarios_aba_2", [] { return janela_opcoes(2); }},
        {"frm__22_utilitarios_aba_3", [] { return janela_opcoes(3); }},
        {"frm__22_utilitarios_aba_4", [] { return janela_opcoes(4); }},
        {"frm__22_utilitarios_aba_5", [] { return janela_opcoes(5); }},
        {"frm__22_utilitarios_exames_p300", [] { return janela_opcoes(opcoes::ABA_EXAMES, EXAME_P300); }},
        {"frm__22_utilitarios_exames_eeg", [] { return janela_opcoes(opcoes::ABA_EXAMES, EXAME_EEG); }},
        // Protocols
        {"frm__22_roteiros", [] { return std::make_unique<frm__22_roteiros>(); }},
        {"frm__22_roteiros_incluir",
         [] { return opened_by<frm__22_roteiros_incluir>(std::make_unique<frm__22_roteiros>()); }},
        {"frm__22_roteiros_incluir_exame_bera", [] { return editor_exame(EXAME_BERA); }},
        {"frm__22_roteiros_incluir_exame_p300", [] { return editor_exame(EXAME_P300); }},
        {"frm__22_roteiros_incluir_exame_bera_parametros", [] { return editor_exame(EXAME_BERA, 1); }},
        {"frm__22_roteiros_incluir_exame_p300_parametros", [] { return editor_exame(EXAME_P300, 2); }},
        // Exchange
        {"frm__22_cadastro_paciente_exportar", [] { return std::make_unique<frm__22_cadastro_paciente_exportar>(); }},
        {"frm__22_cadastro_paciente_importar", [] { return std::make_unique<frm__22_cadastro_paciente_importar>(); }},
        {"frm__22_roteiros_exportar", [] { return std::make_unique<frm__22_roteiros_exportar>(); }},
        {"frm__22_roteiros_importar",
         [] { return std::make_unique<frm__22_roteiros_importar>(roteiros::fun__excluir_roteiro); }},
        // Reports
        {"frm__22_imprimir", [] { return std::make_unique<frm__22_imprimir>(nullptr, 1); }},
        {"frm__22_relatorio", [] { return std::make_unique<frm__22_relatorio>(relatorio_exame()); }},
        // Calibration
        {"frm__22_calibracao", [] { return std::make_unique<frm__22_calibracao>(); }},
    };
}

QString screen_name()
{
    const QSize s = QGuiApplication::primaryScreen()->availableGeometry().size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The window where it stands on the screen: what lies beyond the screen's
// edge is not in the picture, as the user would not see it.
void save_shot(QWidget* w, const char* name)
{
    const QString folder = qEnvironmentVariable("QUORVEL_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPixmap picture(screen.size());
    picture.fill(Qt::darkCyan);
    QPainter painter(&picture);
    painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - screen.topLeft(), w->grab());
    painter.end();
    picture.save(QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(name), screen_name())));
}

void expect_on_screen(QWidget* w, const char* name)
{
    const QStringList faults = testsupport::screen_fit_faults(w);
    EXPECT_TRUE(faults.isEmpty()) << name << " at " << qPrintable(screen_name()) << ":\n  "
                                  << qPrintable(faults.join(QStringLiteral("\n  ")));
    save_shot(w, name);
}

// The offscreen screen is the one ctest configured: a table run on a screen
// of another size would pass for the wrong reason.
TEST(Screen, IsTheConfiguredOne)
{
    const QString wanted = qEnvironmentVariable("QUORVEL_SCREEN");
    if (!wanted.isEmpty()) {
        EXPECT_EQ(screen_name(), wanted);
    }
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().width(), platform::largura_tela());
}

TEST_F(WindowTable, EveryWindowFitsTheScreen)
{
    for (const Window& entry : windows()) {
        if (entry.maximized)   // opened through the frame, below
            continue;
        SCOPED_TRACE(entry.name);
        std::unique_ptr<QWidget> w = entry.open();
        ASSERT_NE(w, nullptr);
        expect_on_screen(w.get(), entry.name);
        w->close();
    }
}

// The frame fills the screen, and the records and the acquisition windows
// fill the frame, as the operator meets them.
class FrameOnScreen : public FrameFixture {};

TEST_F(FrameOnScreen, TheFrameWithTheRecordsAndTheAcquisitionWindowsFitsTheScreen)
{
    platform::PromptScript script;
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    ASSERT_TRUE(frame_->iniciar());
    sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                       "VALUES (1, 'Ana Souza', 2, '1980-05-10')"));
    sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                       "VALUES (1, 1, 1, '2024-03-01')"));
    QCoreApplication::processEvents();
    ASSERT_NE(frame_->cadastro(), nullptr);
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
    expect_on_screen(frame_.get(), "mdi__22_potencial_frm__22_cadastro");
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    ASSERT_NE(frame_->aquisicao(), nullptr);
    expect_on_screen(frame_.get(), "mdi__22_potencial_frm__22_aquisicao");
    // Its pages beside the first: the trace list, the EEG and an odd-ball type.
    for (const int aba : {8, 3}) {
        QTabBar* tipos = frame_->aquisicao()->sst__tipos_exames;
        QTest::mouseClick(tipos, Qt::LeftButton, {}, tipos->tabRect(aba).center());
        expect_on_screen(frame_.get(), aba == 8 ? "mdi__22_potencial_frm__22_aquisicao_eeg"
                                                : "mdi__22_potencial_frm__22_aquisicao_p300");
    }
}

// What a screen reader meets in every window, on every tab a user can put
// it on: each control has a name, each list and table says what it holds,
// and no two controls share one (it could not tell them apart). The
// acquisition window is walked page by page with its own tests.
TEST_F(WindowTable, EveryControlHasANameOfItsOwn)
{
    for (const Window& entry : windows()) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<QWidget> w = entry.open();
        ASSERT_NE(w, nullptr);
        w->resize(testsupport::kScreen1024 - QSize(0, 100));
        w->show();
        const QStringList faults = testsupport::accessible_name_faults_on_every_tab(w.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        w->close();
    }
}

// The check itself, on a window made for it: a list with a bare caption on
// a second tab and an unnamed table on a tab inside it are found, each once
// and where they are; what labels or names them clears them; the tabs are
// left as they were.
TEST(ScreenReaderCheck, WalksEveryTabAndFaultsListsAndTablesThatSayNothing)
{
    QWidget janela;
    auto* abas = new QTabWidget(&janela);
    new QVBoxLayout(&janela);
    janela.layout()->addWidget(abas);
    auto* primeira = new QWidget;
    auto* ok = new QComboBox(primeira);
    ok->addItem(QStringLiteral("SIM"));
    auto* legenda_ok = new QLabel(QStringLiteral("Usar:"), primeira);
    legenda_ok->setBuddy(ok);
    abas->addTab(primeira, QStringLiteral("Geral"));
    auto* segunda = new QWidget;
    auto* v = new QVBoxLayout(segunda);
    auto* legenda = new QLabel(QStringLiteral("Valor:"));
    auto* lista = new QComboBox;
    lista->setObjectName(QStringLiteral("lista"));
    lista->addItem(QStringLiteral("300nV"));
    v->addWidget(legenda);
    v->addWidget(lista);
    auto* internas = new QTabWidget;
    internas->addTab(new QWidget, QStringLiteral("Um"));
    auto* tabela = new QTableWidget(1, 1);
    tabela->setObjectName(QStringLiteral("tabela"));
    internas->addTab(tabela, QStringLiteral("Dois"));
    v->addWidget(internas);
    abas->addTab(segunda, QStringLiteral("Exames"));
    janela.show();

    EXPECT_TRUE(testsupport::accessible_name_faults(&janela).isEmpty());  // the first tab alone says nothing
    EXPECT_EQ(testsupport::accessible_name_faults_on_every_tab(&janela),
              (QStringList{QStringLiteral("[Exames > Um] QComboBox lista: a list heard as \"300nV\" with neither a "
                                          "caption nor a description"),
                           QStringLiteral("[Exames > Dois] QTableWidget tabela: a table without a name, a caption or "
                                          "a description")}));
    EXPECT_EQ(abas->currentIndex(), 0);
    EXPECT_EQ(internas->currentIndex(), 0);

    legenda->setBuddy(lista);
    tabela->setAccessibleName(QStringLiteral("Correção"));
    EXPECT_TRUE(testsupport::accessible_name_faults_on_every_tab(&janela).isEmpty());
}

std::unique_ptr<QWidget> open_window(const char* name)
{
    for (const Window& entry : windows())
        if (qstrcmp(entry.name, name) == 0)
            return entry.open();
    ADD_FAILURE() << "no window " << name << " in the table";
    return nullptr;
}

// The names a screen reader says are the controls' own captions, not the
// frame they sit in, and picture buttons are named by their hint.
TEST_F(WindowTable, ControlsAreNamedByTheirOwnCaption)
{
    const struct { const char* window; const char* control; const char* name; } cases[] = {
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_0", "Nome do Paciente:"},
        {"frm__22_cadastro_paciente_incluir", "meb__data_nascimento", "Nascimento:"},
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_1", "Endereço:"},
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_2", "Telefone:"},
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_3", "Bairro:"},
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_4", "Cidade:"},
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_5", "CEP:"},
        {"frm__22_cadastro_paciente_incluir", "txt__dados_cadastro_6", "Estado:"},
        {"frm__22_cadastro", "cmd__diagnostico", "Modelos de Diagnósticos"},
        {"frm__22_cadastro", "cmd__historia_clinica", "Modelos de Histórias Clínicas"},
        {"frm__22_cadastro", "cmd__avaliacao_final", "Modelos de Avaliações Finais"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.control);
        std::unique_ptr<QWidget> w = open_window(c.window);
        ASSERT_NE(w, nullptr);
        w->show();
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(testsupport::accessible_name(control), QString::fromUtf8(c.name));
    }
}

// The restore window's values: each named by the caption of its row while
// it shows nothing; once filled, heard by the value it shows, labelled by
// that caption.
TEST_F(WindowTable, RestoreWindowValuesHeardByWhatTheyShowLabelledByTheirCaptions)
{
    std::unique_ptr<QWidget> w = open_window("frm__22_backup_restaurar");
    ASSERT_NE(w, nullptr);
    w->show();
    QMap<QString, QLabel*> values;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text().isEmpty())
            values[testsupport::accessible_name(l)] = l;
    ASSERT_EQ(values.keys(), (QStringList{QStringLiteral("Data da Cópia"), QStringLiteral("Número de Pacientes"),
                                          QStringLiteral("Número de Roteiros")}));
    values[QStringLiteral("Data da Cópia")]->setText(QStringLiteral("17/12/2026"));
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(values[QStringLiteral("Data da Cópia")]);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("17/12/2026"));
    EXPECT_EQ(i->text(QAccessible::Value), QStringLiteral("17/12/2026"));
    QStringList legendas;
    for (const auto& [legenda, relacao] : i->relations(QAccessible::Label))
        legendas << legenda->text(QAccessible::Name);
    EXPECT_TRUE(legendas.contains(QStringLiteral("- Data da Cópia:"))) << legendas.join(u'|').toStdString();
}

} // namespace

namespace {

// Windows whose lists would otherwise open too small to read: the designed
// size is where they start.
TEST_F(WindowTable, DesignedSizesAreStartingSizes)
{
    frm__22_suporte suporte;
    EXPECT_GE(suporte.width(), 10305 / 15);
    EXPECT_GE(suporte.height(), 6690 / 15);
    frm__22_cadastro_paciente paciente(1);
    EXPECT_GE(paciente.width(), 7920 / 15);
    EXPECT_GE(paciente.height(), 3690 / 15);
}

} // namespace
