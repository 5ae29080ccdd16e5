#include "platform/traducao_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {
namespace {

// Texts of Qt's file dialogs that Qt's pt_BR catalogue does not carry (the
// file type column names folders through a context the catalogue lacks).
class TraducaoQtComplementar : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char* /*desambiguacao*/,
                      int /*n*/) const override
    {
        struct Texto { const char* contexto; const char* original; const char* traducao; };
        static const Texto textos[] = {
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
            {"QAbstractFileIconProvider", "File", "Arquivo"},
            {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
        };
        for (const Texto& t : textos)
            if (qstrcmp(contexto, t.contexto) == 0 && qstrcmp(texto, t.original) == 0)
                return QString::fromUtf8(t.traducao);
        return QString();
    }
};

} // namespace

QTranslator* instalar_traducao_qt(QCoreApplication& app)
{
    const QLocale pt_br(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(pt_br);
    auto* tradutor = new QTranslator(&app);
    // "qt_pt_BR" gathers the modules' catalogues (qtbase and the others).
    if (!tradutor->load(pt_br, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tradutor;
        tradutor = nullptr;
    } else {
        app.installTranslator(tradutor);
    }
    // Installed last, asked first: it answers only the texts the catalogue lacks.
    app.installTranslator(new TraducaoQtComplementar(&app));
    return tradutor;
}

} // namespace platform
