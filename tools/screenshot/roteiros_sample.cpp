// Shows the protocol window or the protocol exam editor over a new
// database in a temporary folder with two sample protocols, for looking
// at them under a virtual screen.
//   quorvel_roteiros_sample janela|editor|editor_bera [screen width] [dB scale]
// "janela": the BERA protocol window; "editor": the exam editor changing
// exam 2 of the P300 protocol (its tone pages); "editor_bera": changing
// exam 1 of the BERA protocol (its click page, repeated 12 times). The dB scale is "SPL"
// unless given ("NHL"). With QUORVEL_FOTO set, a picture of the screen
// goes to that file a second after the window shows, and the sample ends.
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/intensity.h"
#include "platform/largura_tela.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"
#include "protocols/roteiros_comandos.h"
#include "protocols/roteiros_dados.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

void exame(int32_t roteiro, uint8_t tipo, uint8_t canal, int vezes, const QString& estimulo)
{
    typ__ini copia = g_ini_fabrica;
    copia.exame[tipo].str_estimulo[1] = estimulo;
    roteiros::gravacao_exame g;
    g.id_roteiro = roteiro;
    g.tipo = tipo;
    g.canal = canal;
    g.numero_de_vezes = vezes;
    g.fone = QStringLiteral("TDH-39");
    roteiros::grava_exame(copia, g);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("janela");
    if (argc > 2) {
        const int largura = QString::fromLocal8Bit(argv[2]).toInt();
        platform::definir_largura_tela([largura] { return largura; });
    }
    QTemporaryDir pasta;
    if (!database::create_installed_database(database::database_file(pasta.path())) ||
        !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 1;
    device::set_fonte_relacao_db([] {
        return std::vector<device::LinhaRelacaoDb>{{"TDH-39", "click", "30"}, {"TDH-39", "ruido_branco", "5"},
                                                   {"TDH-39", "1000", "7"}, {"TDH-39", "2000", "9"}};
    });
    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
    g_ini = g_ini_fabrica;
    g_ini.str_gerais_escala_dB = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("SPL");

    const int32_t bera = roteiros::inclui_roteiro(QStringLiteral("Limiar eletrofisiológico"), 1);
    roteiros::inclui_roteiro(QStringLiteral("Triagem neonatal"), 1);
    exame(bera, 1, 1, 12, QStringLiteral("80"));  // a count the editor's list of 1 to 9 does not offer
    exame(bera, 1, 2, 1, QStringLiteral("60"));
    exame(bera, 1, 3, 3, QStringLiteral("40"));
    const int32_t p300 = roteiros::inclui_roteiro(QStringLiteral("P300 tonal"), 4);
    exame(p300, 4, 1, 1, QStringLiteral("70"));
    exame(p300, 4, 2, 2, QStringLiteral("75"));

    g_byt_usar_roteiro_aquisicao = 1;
    if (modo == QLatin1String("editor") || modo == QLatin1String("editor_bera")) {
        const bool bera_mostrado = modo == QLatin1String("editor_bera");
        g_byt_tipo_exame_roteiro = bera_mostrado ? 1 : 4;
        if (bera_mostrado)
            g_ini.exame[1].int_aquisicao_id_roteiro = int16_t(bera);
        auto* janela = new frm__22_roteiros;
        janela->lsv__exames_roteiro->setCurrentItem(janela->lsv__exames_roteiro->topLevelItem(bera_mostrado ? 0 : 1));
        janela->tag = QStringLiteral("A");
        auto* editor = new frm__22_roteiros_incluir_exame(*janela);
        editor->move(0, 0);
        editor->show();
        const QString foto = qEnvironmentVariable("QUORVEL_FOTO");
        if (!foto.isEmpty())
            QTimer::singleShot(1000, editor, [foto] {
                if (QScreen* tela = QGuiApplication::primaryScreen())
                    tela->grabWindow(0).save(foto);
                QCoreApplication::quit();
            });
        return app.exec();
    }
    g_byt_tipo_exame_roteiro = 1;
    g_ini.exame[1].int_aquisicao_id_roteiro = int16_t(bera);
    frm__22_roteiros janela;
    janela.move(0, 0);
    janela.show();
    return app.exec();
}
