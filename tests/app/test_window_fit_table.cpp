// Every dialog and child window of the program, opened offscreen at the 1024
// and the 800 layouts: no visible input, button, label or radio button is
// cut or outside its window. A new window joins the table.
//
// With QUORVEL_SHOTS set to a folder, each window is also saved there as a
// picture at both sizes (for looking at them, never compared).
#include "common/test_database.h"
#include "common/test_support.h"
#include "common/nomes_acessiveis.h"
#include "common/window_fit.h"

#include "acquisition/dialogos_aviso_carga.h"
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
#include "config/typ_ini.h"
#include "database/database.h"
#include "maintenance/frm__22_backup_criar.h"
#include "maintenance/frm__22_backup_restaurar.h"
#include "maintenance/frm__22_configuracoes_registro_criar.h"
#include "maintenance/frm__22_configuracoes_registro_restaurar.h"
#include "maintenance/frm__22_procurar_bd.h"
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
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QPixmap>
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
        {"frm__22_mapa", [] { return std::make_unique<frm__22_mapa>(); }},
        // Support
        {"frm__22_sobre", [] { return std::make_unique<frm__22_sobre>(); }},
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
        {"frm__22_aquisicao_impedancia", [] { return std::make_unique<impedancia::frm__22_aquisicao_impedancia>(1); }},
        {"frm__22_aquisicao_laudo",
         [] { return std::make_unique<dialogos::frm__22_aquisicao_laudo>(dialogos::ContextoLaudo{}); }},
        {"frm__22_aquisicao_legendas", [] { return std::make_unique<dialogos::frm__22_aquisicao_legendas>(1); }},
        {"frm__22_aviso_carga", [] { return std::make_unique<dialogos::frm__22_aviso_carga>(); }},
    };
}

void save_shot(QWidget* w, const char* name, QSize screen)
{
    const QString folder = qEnvironmentVariable("QUORVEL_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w->grab().save(QDir(folder).filePath(
        QStringLiteral("%1_%2.png").arg(QString::fromLatin1(name)).arg(screen.width())));
}

TEST_F(WindowTable, EveryWindowFitsBothLayouts)
{
    for (const Window& entry : windows()) {
        SCOPED_TRACE(entry.name);
        for (const QSize screen : {testsupport::kScreen1024, testsupport::kScreen800}) {
            // A fresh window per layout: its starting size is the one a user meets.
            std::unique_ptr<QWidget> w = entry.open();
            ASSERT_NE(w, nullptr);
            if (entry.maximized)   // the main window's menu, tool and status bars take about 100 px
                w->resize(screen - QSize(0, 100));
            testsupport::expect_window_fits(w.get(), screen, QString::fromLatin1(entry.name));
            save_shot(w.get(), entry.name, screen);
            w->close();
        }
    }
}

// What a screen reader meets in every window: each control has a name, and
// no two controls share one (it could not tell them apart). The
// acquisition window is walked page by page with its own tests.
TEST_F(WindowTable, EveryControlHasANameOfItsOwn)
{
    for (const Window& entry : windows()) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<QWidget> w = entry.open();
        ASSERT_NE(w, nullptr);
        w->resize(testsupport::kScreen1024 - QSize(0, 100));
        w->show();
        const QStringList faults = testsupport::accessible_name_faults(w.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        w->close();
    }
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

// The restore window's values: each named by the caption of its row, and
// the value it shows read as its value, before and after it is filled.
TEST_F(WindowTable, RestoreWindowValuesNamedByTheirCaptions)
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
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Data da Cópia"));
    EXPECT_EQ(i->text(QAccessible::Value), QStringLiteral("17/12/2026"));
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
