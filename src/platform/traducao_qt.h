#pragma once
// Qt's own texts (standard buttons, file and print dialogs, context menus)
// in Brazilian Portuguese, from Qt's translations installed with the system.
class QCoreApplication;
class QTranslator;

namespace platform {

// Loads Qt's pt_BR translation and installs it on the application; the
// translator belongs to the application. Returns it, nullptr when the
// translation is not installed (Qt's texts then stay in English).
QTranslator* instalar_traducao_qt(QCoreApplication& app);

} // namespace platform
