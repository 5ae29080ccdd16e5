/*
 * Sets the Brazilian locale first and Qt's translation second; on the way out the translators go
 * before the member locale_ restores the C library.
 */
#include "common/como_na_clinica.h"

#include "platform/traducao_qt.h"

#include <QCoreApplication>
#include <QTranslator>

namespace testsupport {

ComoNaClinica::ComoNaClinica()
{
    if (locale_.ativo())
        traducao_ = platform::instalar_traducao_qt(*QCoreApplication::instance());
}

ComoNaClinica::~ComoNaClinica()
{
    remove_traducoes_qt();
    QLocale::setDefault(locale_qt_antes_);
}

std::string ComoNaClinica::erro() const
{
    if (!locale_.ativo())
        return locale_.erro();
    return traducao_ ? std::string() : "Qt's pt_BR translation is missing (qt6-translations-l10n)";
}

void remove_traducoes_qt()
{
    // findChildren returns a list of its own, so children can be deleted inside the loop.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace testsupport
