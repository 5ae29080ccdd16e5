#pragma once
// Qt's own texts (standard buttons, file and print dialogs, context menus)
// and the formats Qt's widgets show in Brazilian Portuguese, whatever the
// system's locale.
class QCoreApplication;
class QTranslator;

namespace platform {

// Makes Brazilian Portuguese the default locale of Qt's widgets (dates and
// sizes they show, names of file types), loads Qt's pt_BR translation and,
// over it, the few texts of Qt's dialogs that translation lacks, and
// installs both on the application; the translators belong to it. Returns
// Qt's translation, nullptr when it is not installed (most of Qt's texts
// then stay in English). Numbers the program reads or writes never go
// through a locale, so this changes none of them.
QTranslator* instalar_traducao_qt(QCoreApplication& app);

} // namespace platform
