// Shows the requester list over a main window with its menu bar, as the
// main menu opens it, for looking at it under a virtual screen; prints the
// place of every requester window that opens and, with a file name, saves
// a picture of the whole screen.
//   quorvel_solicitante_sample lista|incluir|alterar|vazio [picture.png] [screen width]
// "lista": the list over two requesters; "incluir" and "alterar": the entry
// dialog opened from it; "vazio": an empty register, whose list opens with
// the entry dialog at once.
#include "database/database.h"
#include "platform/largura_tela.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/requester_register.h"
#include "records/entry_db.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("lista");
    const QString foto = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc > 3) {
        const int largura = QString::fromLocal8Bit(argv[3]).toInt();
        platform::definir_largura_tela([largura] { return largura; });
    }
    QTemporaryDir pasta;
    if (!database::create_installed_database(database::database_file(pasta.path())) ||
        !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 1;
    if (modo != QLatin1String("vazio")) {
        requester::requester_row r;
        r.nome = QStringLiteral("Clínica Otorrino Paulista");
        r.endereco = QStringLiteral("Av. Paulista, 900");
        r.telefone = QStringLiteral("(11) 3333-0000");
        r.bairro = QStringLiteral("Bela Vista");
        r.cidade = QStringLiteral("São Paulo");
        r.cep = QStringLiteral("01310-100");
        r.estado = QStringLiteral("SP");
        requester::requester_include(entry_db::connection(), r);
        r.nome = QStringLiteral("Dr. Antônio Lemos");
        r.endereco = QStringLiteral("Rua Voluntários da Pátria, 45");
        requester::requester_include(entry_db::connection(), r);
    }

    // The main frame as the program shows it: menu bar, the records window
    // maximised inside.
    QMainWindow frame;
    frame.menuBar()->addMenu(QStringLiteral("&Cadastro"));
    frame.menuBar()->addMenu(QStringLiteral("&Utilitários"));
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    auto* records = new QWidget;
    records->setWindowTitle(QStringLiteral("Cadastro"));
    mdi->addSubWindow(records)->showMaximized();
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        frame.setGeometry(tela->availableGeometry());
    frame.show();

    // Each requester window that opens: its place once, then the picture.
    QTimer vigia;
    QStringList vistas;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        const QString linha = QStringLiteral("%1 %2,%3 %4x%5")
                                  .arg(w->objectName())
                                  .arg(w->frameGeometry().x())
                                  .arg(w->frameGeometry().y())
                                  .arg(w->width())
                                  .arg(w->height());
        if (!vistas.contains(linha)) {
            vistas << linha;
            std::printf("%s\n", qPrintable(linha));
            std::fflush(stdout);
        }
    });
    vigia.start(50);
    QTimer::singleShot(300, [&] {
        requester::requester_handover handover;
        QTimer::singleShot(400, [&] {
            auto* lista = qobject_cast<frm__22_cadastro_solicitante*>(QApplication::activeModalWidget());
            if (lista && modo == QLatin1String("incluir"))
                lista->cmd__incluir->click();
            else if (lista && modo == QLatin1String("alterar"))
                lista->cmd__alterar->click();
        });
        QTimer::singleShot(1200, [&] {
            if (!foto.isEmpty())
                if (QScreen* tela = QGuiApplication::primaryScreen())
                    tela->grabWindow(0).save(foto);
            while (QWidget* w = QApplication::activeModalWidget())
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    break;
            QTimer::singleShot(0, &app, &QApplication::quit);
        });
        gsub__cadastro_solicitante(handover, records);
    });
    return app.exec();
}
