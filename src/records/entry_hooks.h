#pragma once
// What the entry dialogs, the patient search and the standard-text lists
// tell the windows that opened them. The records window (and, for the
// standard texts, the acquisition's report-text dialog) sets these once;
// a hook left empty is simply not called.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace entry_hooks {

// A patient was stored and is now the current one (`g_lng_id_paciente`,
// `g_str_nome_paciente` already set): the records window selects and shows
// it, as setting its patient combo's bound text to the name does.
extern std::function<void(int32_t id_paciente, const QString& nome)> patient_saved;

// A consultation was added or changed (`g_lng_id_indice_consulta`,
// `g_str_data_consulta` already set): the records window rebuilds its date
// tabs with that date (dd/MM/yyyy) current, shows its exams and sets its
// controls for an existing consultation.
extern std::function<void(const QString& data_consulta)> consultation_saved;

// The patient search chose a patient by name: the records window makes it
// the current patient (its combo's bound text).
extern std::function<void(const QString& nome)> patient_chosen;

// A standard text was chosen. The records window (`g_modulo_ativo` 1) and
// the acquisition's report-text dialog (2) each set their own: the text is
// the whole new text of the box of that kind (0 clinical history, 1 final
// evaluation, 2 diagnosis).
extern std::function<void(uint8_t kind, const QString& text)> standard_text_records;
extern std::function<void(uint8_t kind, const QString& text)> standard_text_acquisition;

// The report viewer for the report kind in g_tipo_relatorio, modal over
// `parent` (the standard-text lists print through it).
extern std::function<void(QWidget* parent)> mostrar_relatorio;

// Panel 1 of the main window's status bar: the hint of the control under
// the mouse.
extern std::function<void(const QString& hint)> status_hint;

// Colours the dialogs copy from the records window: the patient combo's
// back and fore colours, the first caption label's back colour and the
// address label's colours. Empty: the dialogs keep the toolkit's palette.
struct records_colours {
    QString combo_back, combo_fore, label_back, address_back, address_fore;  // colour names, "#rrggbb"
};
extern std::function<records_colours()> colours;

} // namespace entry_hooks
