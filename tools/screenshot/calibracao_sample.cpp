// Shows the calibration login or the calibration window for looking at
// them under a virtual screen.
//   quorvel_calibracao_sample login
//   quorvel_calibracao_sample tom
//   quorvel_calibracao_sample ajustes <module port path>   (reads the serial number)
//   quorvel_calibracao_sample gera_dat [picture.png] [screen width]
//       the device file tool, filled; with a file name the whole screen is
//       saved there and the tool's place printed, then the program ends.
#include "calibration/calibracao.h"
#include "calibration/frm__22_calibracao.h"
#include "calibration/frm__22_calibracao_login.h"
#include "calibration/frm__22_gera_dat_quorvel.h"
#include "platform/largura_tela.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "platform/registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

// Runs one of three windows, picked by the first argument, over settings kept in a temporary
// folder. The device file tool and the login each have their own event loop and return from it;
// any other word, even an unknown one, falls through to the calibration window. Actions on a shown
// window are queued as single-shot timers, so they run only once that branch enters its event
// loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("login");
    // Declared before every window so that it outlives them: its destructor removes the folder,
    // and the settings file in it, when main returns.
    QTemporaryDir dir;
    platform::registro_usar_arquivo(dir.filePath(QStringLiteral("Quorvel 2.2.ini")));
    if (modo == QLatin1String("gera_dat")) {
        const QString foto = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        // Arguments go by position, so a width needs a picture argument before it; an empty one
        // gives the width without a picture.
        if (argc > 3) {
            const int largura = QString::fromLocal8Bit(argv[3]).toInt();
            platform::definir_largura_tela([largura] { return largura; });
        }
        frm__22_gera_dat_quorvel w;
        CamposGeraDat c;
        c.num_serie = QStringLiteral("KELTOC01234");
        c.data_vencimento_calib = QStringLiteral("05/03/2027");
        c.num_serie_tdh_esq = QStringLiteral("TDH0001234");
        c.num_serie_tdh_dir = QStringLiteral("TDH0001235");
        c.num_serie_eartone_esq = QStringLiteral("EAR0000042");
        c.num_serie_eartone_dir = QStringLiteral("EAR0000043");
        c.num_serie_b71 = QStringLiteral("B710009876");
        for (auto& faixa : c.offsets)
            faixa = {QStringLiteral("-12"), QStringLiteral("8")};
        // Neighbouring rows differ so that a swapped one shows: s = 0 gives 100/101, 90/91 and -5,
        // s = 9 gives 109/110, 99/100 and 4.
        for (size_t s = 0; s < 10; ++s) {
            c.tdh39[s] = {QString::number(100 + int(s)), QString::number(101 + int(s))};
            c.eartone[s] = {QString::number(90 + int(s)), QString::number(91 + int(s))};
            c.b71[s] = QString::number(-5 + int(s));
        }
        c.fone_padrao = FonePadrao::tdh39;
        w.define_campos(c);
        w.show();
        if (!foto.isEmpty())
            QTimer::singleShot(1000, &w, [&w, &app, foto] {
                // The position includes the window manager's frame, while the width and height
                // leave it out.
                std::printf("%s %d,%d %dx%d\n", qPrintable(w.objectName()), w.frameGeometry().x(),
                            w.frameGeometry().y(), w.width(), w.height());
                if (QScreen* tela = QGuiApplication::primaryScreen())
                    tela->grabWindow(0).save(foto);
                app.quit();
            });
        return app.exec();
    }
    if (modo == QLatin1String("login")) {
        frm__22_calibracao_login w;
        w.txt__usuario->setText(QStringLiteral("tecnico"));
        w.show();
        return app.exec();
    }
    // Full access is -1, not 1; every mode but "ajustes" gets 0.
    g_boo_calibracao_acesso_total = modo == QLatin1String("ajustes") ? -1 : 0;
    if (argc > 2) {
        // The path is stored under port 1 and the same number is then selected in g_ini; the two
        // must agree.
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
