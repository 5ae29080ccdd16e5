#include "platform/traducao_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

QTranslator* instalar_traducao_qt(QCoreApplication& app)
{
    auto* tradutor = new QTranslator(&app);
    // "qt_pt_BR" gathers the modules' catalogues (qtbase and the others).
    if (!tradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tradutor;
        return nullptr;
    }
    app.installTranslator(tradutor);
    return tradutor;
}

} // namespace platform
