#pragma once
// The consultation row as the consultation entry dialog writes it: one
// consultation per patient and date, `id_consulta` numbering the patient's
// consultations, `id_indice_consulta` over the whole table, the requester
// stored by its key.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace entry {

// The most consultations a patient may have.
constexpr int max_consultas_por_paciente = 12;

// Date test of both OK buttons: the date, or nullopt after which the
// operator sees strings 2123 and 2124. Future dates are accepted.
std::optional<QDate> consultation_date(const QString& masked_text);
QString consultation_date_refusal_text();  // 2123 + line feed + 2124
QString consultation_date_taken_text();    // 2130 + line feed + 2124

// True when the patient already has a consultation on that date; the
// consultation being altered (`self`) does not count. Throws sql_error.
bool consultation_date_taken(const QSqlDatabase& db, int32_t id_paciente, const QDate& date,
                             std::optional<int32_t> self);

// Largest `id_consulta` of the patient's consultations plus 1, 1 for the first.
int32_t next_id_consulta(const QSqlDatabase& db, int32_t id_paciente);

// Number of consultations of the patient.
int consultation_count(const QSqlDatabase& db, int32_t id_paciente);

// Names of the requesters in name order (the dialog's requester list).
QStringList requester_names(const QSqlDatabase& db);
// Key of the requester of that exact name; nullopt when no row bears it.
std::optional<int32_t> requester_key(const QSqlDatabase& db, const QString& nome);
// Name of the requester of a consultation ("" when it has none).
QString consultation_requester_name(const QSqlDatabase& db, int32_t id_indice_consulta);

// Adds the consultation and gives its `id_indice_consulta`. One transaction.
int32_t consultation_include(const QSqlDatabase& db, int32_t id_paciente, const QDate& date, int32_t id_clinica);
// Changes the date and the requester of a consultation.
void consultation_alter(const QSqlDatabase& db, int32_t id_indice_consulta, const QDate& date, int32_t id_clinica);

// The limit check of the include command: false, after the information box
// "O número máximo de consultas por paciente é 12.", when the patient
// already has 12 consultations or more.
bool gfun__consulta_incluir_permitida(const QSqlDatabase& db, int32_t id_paciente);
bool consultation_limit_reached(int count);

} // namespace entry
