#pragma once
// The patient row as the patient entry dialog writes it, and the checks a
// save runs first, in the order the operator meets them: blank name, a name
// another patient already bears (in any letter case), the apostrophe, a
// birth date that is no date, a year outside 1890 to 2199, a date after
// today.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>

namespace entry {

// Text of the masked date box read day/month/year; nullopt when it is no
// complete, real date ("__/__/____", 31/02/1980).
std::optional<QDate> parse_masked_date(const QString& text);
// The system accepts years 1890 to 2199.
bool year_in_range(const QDate& date);

struct patient_data {
    QString nome;        // as typed
    QString nascimento;  // the date box's text, dd/MM/yyyy
    QString endereco;
    QString telefone;
    QString bairro;
    QString cidade;
    QString cep;
    QString estado;
    int id_sexo = 1;     // 1 male, 2 female
};

// Which box takes the focus after a refusal.
enum class patient_box { nome, nascimento };

struct patient_refusal {
    QString message;
    int style = 0;  // message box icon
    patient_box focus = patient_box::nome;
};

// The name check of a save: true when another patient bears the name
// (compared trimmed, without regard to letter case). `self` is the patient
// being altered, which may keep its own name. Throws entry_db::sql_error.
bool patient_name_taken(const QSqlDatabase& db, const QString& nome, std::optional<int32_t> self);

// Runs the checks of a save in order and gives the first refusal, or
// nullopt when the data may be stored. A failing name query is reported
// with the standard error box of `procedure` and that check is skipped.
std::optional<patient_refusal> patient_check(const QSqlDatabase& db, const patient_data& data,
                                             std::optional<int32_t> self, const QDate& today,
                                             const QString& procedure = QStringLiteral("cmd__incluir_Click"));

// Stores the row: a new patient (key = largest + 1) when `self` is empty,
// else the row of `self`. Returns the patient's key; nullopt when the row
// to alter no longer exists. Throws entry_db::sql_error.
std::optional<int32_t> patient_save(const QSqlDatabase& db, const patient_data& data,
                                    std::optional<int32_t> self);

// The stored patient for the alter mode; nullopt when there is no row.
std::optional<patient_data> patient_load(const QSqlDatabase& db, int32_t id_paciente);

} // namespace entry
