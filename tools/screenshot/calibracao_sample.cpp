// Shows the calibration login or the calibration window for looking at
// them under a virtual screen.
//   quorvel_calibracao_sample login
//   quorvel_calibracao_sample tom
//   quorvel_calibracao_sample ajustes <module port path>   (reads the serial number)
#include "calibration/calibracao.h"
#include "calibration/frm__22_calibracao.h"
#include "calibration/frm__22_calibracao_login.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "platform/registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("login");
    QTemporaryDir dir;
    platform::registro_usar_arquivo(dir.filePath(QStringLiteral("Quorvel 2.2.ini")));
    if (modo == QLatin1String("login")) {
        frm__22_calibracao_login w;
        w.txt__usuario->setText(QStringLiteral("tecnico"));
        w.show();
        return app.exec();
    }
    g_boo_calibracao_acesso_total = modo == QLatin1String("ajustes") ? -1 : 0;
    if (argc > 2) {
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::PORTAS_SERIAIS, chave::porta_serial(1),
                                           QString::fromLocal8Bit(argv[2]));
        g_ini.byt_gerais_porta_serial = 1;
    }
    frm__22_calibracao w;
    w.show();
    QTimer::singleShot(300, &w, [&w, &modo] {
        if (modo == QLatin1String("ajustes")) {
            w.cmd__ler_num_serie_Click();
            w.txt__ajuste_db[0]->setText(QStringLiteral("5"));
            w.cmd__tabelar_Click(0);
        } else if (modo == QLatin1String("tom") && w.cmd__iniciar_novo->isEnabled()) {
            w.cmd__iniciar_novo_Click();
        }
    });
    return app.exec();
}
