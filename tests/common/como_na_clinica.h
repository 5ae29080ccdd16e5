#pragma once
// The language a clinic runs the program in: the C library under
// pt_BR.UTF-8 (so its error texts are Portuguese) and Qt's own texts in
// Portuguese, loaded as the program loads them at start
// (platform::instalar_traducao_qt); the error texts Qt gives for a file
// (a full drive's among them) are then Portuguese too. Everything comes
// back as it was at the end.
#include "common/locale_brasileiro.h"

#include <QLocale>
#include <string>

class QTranslator;

namespace testsupport {

class ComoNaClinica {
public:
    ComoNaClinica();
    ~ComoNaClinica();
    ComoNaClinica(const ComoNaClinica&) = delete;
    ComoNaClinica& operator=(const ComoNaClinica&) = delete;

    // False (and why in erro()) when the locale or Qt's translation could
    // not be had.
    bool ativo() const { return locale_.ativo() && traducao_ != nullptr; }
    std::string erro() const;

private:
    LocaleBrasileiro locale_;
    const QLocale locale_qt_antes_;
    QTranslator* traducao_ = nullptr;
};

// Takes away every translator installed on the application (they are its
// children), so that the next test finds Qt's own texts.
void remove_traducoes_qt();

} // namespace testsupport
