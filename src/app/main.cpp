#include "platform/app_info.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    QMainWindow frame;
    frame.setWindowTitle(platform::main_window_caption());
    platform::set_prompt_parent(&frame);
    frame.resize(1024, 740);
    frame.show();
    return app.exec();
}
