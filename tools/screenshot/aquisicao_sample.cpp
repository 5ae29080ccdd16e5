// Shows the acquisition window on a demonstration consultation, for
// looking at it and taking screenshots:
//   quorvel_aquisicao_sample <work folder> <screen width> [exam type] [module port]
// With a module port (the simulator's pseudo-terminal) a right-ear and a
// left-ear trace of the exam type are added and acquired with the window's
// own keys first, and the analysis page is shown; with QUORVEL_FOTO set
// as well, the screen is then saved to that file and the sample ends. With QUORVEL_DICA_INICIAR
// set (and no port) a right-ear trace is added and the pointer rests on
// "Iniciar", showing its hint.
#include "acquisition/trace_load.h"
#include "acquisition_window/analise_janela.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/records_state.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QCursor>
#include <QScreen>
#include <QToolTip>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        qWarning("usage: quorvel_aquisicao_sample <work folder> <screen width> [exam type] [module port]");
        return 2;
    }
    const QString pasta = a.at(1);
    const int largura = a.at(2).toInt();
    const int tipo = a.size() > 3 ? a.at(3).toInt() : 1;
    const QString porta = a.size() > 4 ? a.at(4) : QString();
    QDir().mkpath(pasta);
    platform::registro_usar_arquivo(pasta + QStringLiteral("/Quorvel 2.2.ini"));
    platform::definir_largura_tela([largura] { return largura; });

    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    gsub__define_pasta_programa_fabrica(pasta);
    g_ini_fabrica = typ__ini{};
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
    g_ini = g_ini_fabrica;
    gsub__carrega_type_ini();
    if (!porta.isEmpty()) {
        QSettings s(pasta + QStringLiteral("/Quorvel 2.2.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("Portas Seriais/COM1"), porta);
        g_ini.byt_gerais_porta_serial = 1;
    }
    const QString dados = pasta + QStringLiteral("/dados");
    QDir().mkpath(dados);
    if (!QFile::exists(database::database_file(dados)))
        database::create_installed_database(database::database_file(dados));
    if (gsub__conecta_bd(dados).status != database::ConnectResult::Connected)
        return 1;
    gsub__verifica_tabelas_se_necessitam_alteracao();
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("INSERT OR IGNORE INTO paciente (id_paciente, nome) VALUES (1, 'Paciente Demonstração')"));
    q.exec(QStringLiteral("INSERT OR IGNORE INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                          "VALUES (1, 1, 1, '2026-12-01')"));
    q.prepare(QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame = ? WHERE id_indice_consulta = 1"));
    q.addBindValue(tipo);
    q.exec();
    g_lng_id_paciente = 1;
    g_lng_id_indice_consulta = 1;
    g_str_nome_paciente = QStringLiteral("Paciente Demonstração");
    g_str_data_consulta = QStringLiteral("01/12/2026");
    uint8_t t = 0;
    gfun__carrega_exames(1, 1, 0, t, g_ondas);

    // Questions take their default answer, so that the screen is not held by one.
    platform::PromptScript respostas;
    frm__22_aquisicao janela;
    // The analysis controls the main window installs (owned by the window).
    new AnaliseJanela(janela);
    janela.resize(largura >= 1024 ? 1280 : 800, largura >= 1024 ? 1000 : 580);
    janela.move(0, 0);
    janela.show();
    janela.Form_Load();
    if (porta.isEmpty() && qEnvironmentVariableIsSet("QUORVEL_DICA_INICIAR")) {
        QTimer::singleShot(300, &janela, [&janela] {
            janela.tlb__aquisicao_ButtonClick(QStringLiteral("key_exame_incluir_direito"));
            QAction* iniciar = janela.tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_iniciar"));
            QWidget* w = iniciar ? janela.tlb__aquisicao->widgetForAction(iniciar) : nullptr;
            if (!w)
                return;
            const QPoint centro = w->mapToGlobal(w->rect().center());
            QCursor::setPos(centro);
            QTimer::singleShot(400, w, [w, iniciar, centro] {
                QToolTip::showText(centro + QPoint(4, 12), iniciar->toolTip(), w);
            });
        });
    }
    if (!porta.isEmpty() && tipo != 9) {
        QTimer::singleShot(300, &janela, [&janela] {
            // A right-ear and a left-ear trace, each run to its end, then the
            // analysis page of the settings tabs.
            for (const char* key : {"key_exame_incluir_direito", "key_exame_incluir_esquerdo"}) {
                janela.tlb__aquisicao_ButtonClick(QString::fromLatin1(key));
                auto& p = janela.painel();
                p.definir_valor(p.sld__numero_promediacoes, 400);
                if (janela.atualiza_painel)
                    janela.atualiza_painel();
                janela.tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
            }
            if (auto* abas = janela.findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
                abas->setCurrentWidget(janela.fra__configuracao_analise());
            // With QUORVEL_FOTO set, a picture of the screen goes to that file and the sample ends.
            const QString foto = qEnvironmentVariable("QUORVEL_FOTO");
            if (!foto.isEmpty())
                QTimer::singleShot(1000, &janela, [foto] {
                    if (QScreen* tela = QGuiApplication::primaryScreen())
                        tela->grabWindow(0).save(foto);
                    QCoreApplication::quit();
                });
        });
    } else if (!porta.isEmpty()) {
        QTimer::singleShot(300, &janela, [&janela] { janela.tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar")); });
        QTimer::singleShot(12000, &janela, [&janela] { janela.tlb__aquisicao_ButtonClick(QStringLiteral("key_parar")); });
    }
    return app.exec();
}
