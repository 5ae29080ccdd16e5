// Shows the options window over a new database in a temporary folder, on
// one of its tabs, for looking at it under a virtual screen.
//   quorvel_opcoes_sample <tab 0..5> [exam type code] [screen width] [editor]
// "editor" opens the range editor of the built-in adult criterion over it.
// With QUORVEL_GRAB=<file.png> in the environment the whole screen is
// written there once the window shows, and the sample ends (under Xvfb,
// where no screenshot program is at hand).
#include "analysis/criterio_estado.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "config/config.h"
#include "database/database.h"
#include "options/frm__22_utilitarios.h"
#include "platform/largura_tela.h"
#include "platform/registry.h"
#include "records/records_state.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int aba = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const auto tipo = uint8_t(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1);
    if (argc > 3) {
        const int largura = QString::fromLocal8Bit(argv[3]).toInt();
        platform::definir_largura_tela([largura] { return largura; });
    }
    const bool editor = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("editor");
    QTemporaryDir pasta;
    platform::registro_usar_arquivo(pasta.filePath(QStringLiteral("Quorvel 2.2.ini")));
    if (!database::create_installed_database(database::database_file(pasta.path())) ||
        !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 1;
    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    gsub__define_pasta_programa_fabrica(pasta.path());
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
    gsub__carrega_type_ini();
    gsub__Ler_Registro_Dados();
    g_ini.str_path_banco_dados = pasta.path();
    g_ini.str_gerais_clinica_nome = QStringLiteral("Clínica de Audiologia");
    g_modulo_ativo = aba == 2 ? 2 : 1;

    frm__22_utilitarios janela(nullptr, tipo);
    janela.move(0, 0);
    janela.show();
    janela.tab__configuracao->setCurrentIndex(aba);
    if (editor) {
        QTimer::singleShot(200, &janela, [&janela] {
            g_tipo_exame_analise = 1;
            g_str_tag_utilitarios = QStringLiteral("A");
            g_lng_id_criterio_analise = 1;
            g_str_nome_criterio_analise = QStringLiteral("Quorvel-Pirov-Adultos");
            g_str_faixa_estimulo_analise = QStringLiteral("110-110");
            g_boo_faixa_padrao = true;
            auto* e = new frm__22_utilitarios_analise_tabela(&janela);
            e->move(0, 0);
            e->show();
        });
    }
    const QString grab = qEnvironmentVariable("QUORVEL_GRAB");
    if (!grab.isEmpty())
        QTimer::singleShot(1500, &janela, [&janela, grab] {
            QScreen* tela = janela.screen();
            const bool ok = tela && tela->grabWindow(0).save(grab);
            QApplication::exit(ok ? 0 : 2);
        });
    return app.exec();
}
