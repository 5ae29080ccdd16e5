#include "app/command_line.h"
#include "app/mdi__22_potencial.h"
#include "app/opcoes_inicio.h"
#include "platform/traducao_qt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    platform::instalar_traducao_qt(app);

    opcoes_inicio opcoes;
    opcoes.linha_comando = linha_de_comando(QCoreApplication::arguments());
    mdi__22_potencial frame(opcoes);
    if (!frame.iniciar())
        return frame.codigo_encerramento();
    return app.exec();
}
