/*
 * Gives the callbacks declared in the header their one storage; each starts out empty, so a caller
 * tests it before calling, as an empty std::function throws.
 */
#include "records/entry_hooks.h"

namespace entry_hooks {

std::function<void(int32_t, const QString&)> patient_saved;
std::function<void(const QString&)> consultation_saved;
std::function<void(const QString&)> patient_chosen;
std::function<void(uint8_t, const QString&)> standard_text_records;
std::function<void(uint8_t, const QString&)> standard_text_acquisition;
std::function<void(const QString&)> status_hint;
std::function<void(QWidget*)> mostrar_relatorio;
std::function<records_colours()> colours;

} // namespace entry_hooks
