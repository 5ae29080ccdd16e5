// Shows the data-folder window as the connection does when the database is
// missing, with the program's folder given as argument, gives its folder
// list the keyboard focus as a desktop does, and prints what it then shows.
//   quorvel_procurar_bd_sample <program folder> [picture.png]
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/startup_globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s <pasta do programa> [imagem.png]\n", argv[0]);
        return 2;
    }
    g_str_pasta_programa = QString::fromLocal8Bit(argv[1]);
    maintenance::frm__22_procurar_bd janela;
    janela.mostrar_pasta(gfun__pasta_programa_atual());
    janela.show();
    janela.activateWindow();
    janela.dir__caminho->setFocus(Qt::TabFocusReason);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500)
        app.processEvents(QEventLoop::AllEvents, 50);
    std::printf("pasta: %s\ngravar: %s\nencontrado: %s\n", qPrintable(janela.pasta_mostrada()),
                janela.cmd__gravar->isEnabled() ? "habilitado" : "desabilitado",
                qPrintable(janela.lbl__arquivo_encontrado->text()));
    if (argc > 2)
        janela.grab().save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
