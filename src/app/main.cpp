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
    // Started from the source tree (run.sh), the program folder is build
    // output that a clean rebuild deletes: the clinic's data goes where the
    // installed program keeps it for this user instead.
    opcoes.pasta_dados_padrao = qEnvironmentVariable("QUORVEL_PASTA_DADOS");
    mdi__22_potencial frame(opcoes);
    if (!frame.iniciar())
        return frame.codigo_encerramento();
    return app.exec();
}
