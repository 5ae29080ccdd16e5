/*
 * Checks, numbers, reads and writes the consultation rows of a patient on the connection the
 * caller passes in. Statements go through entry_db::run, whose exceptions pass on to the caller;
 * only the limit check of the include command catches them and shows a box itself. Adding a
 * consultation tests neither the date nor the limit, so a caller runs
 * gfun__consulta_incluir_permitida, consultation_date and consultation_date_taken beforehand.
 */
#include "records/entry_consultation.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "database/transaction.h"
#include "records/entry_db.h"
#include "records/entry_patient.h"
#include "records/requester_register.h"

#include <QSqlQuery>

namespace entry {

std::optional<QDate> consultation_date(const QString& masked_text)
{
    // Text that is no date and a date whose year is out of range give the same nullopt, so the
    // caller needs one refusal message for both.
    const auto d = parse_masked_date(masked_text);
    if (!d || !year_in_range(*d))
        return std::nullopt;
    return d;
}

QString consultation_date_refusal_text()
{
    return platform::LoadResString(2123) + QChar(10) + platform::LoadResString(2124);
}

QString consultation_date_taken_text()
{
    return platform::LoadResString(2130) + QChar(10) + platform::LoadResString(2124);
}

bool consultation_date_taken(const QSqlDatabase& db, int32_t id_paciente, const QDate& date,
                             std::optional<int32_t> self)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_paciente = ? AND data = ?");
    QVariantList values{id_paciente, entry_db::to_iso(date)};
    // Without this condition a consultation altered with its date unchanged would count itself and
    // be refused. The value is appended last because the placeholders are filled in order.
    if (self) {
        sql += QStringLiteral(" AND id_indice_consulta <> ?");
        values << *self;
    }
    QSqlQuery q = entry_db::run(db, sql, values);
    return q.next() && q.value(0).toInt() > 0;
}

int32_t next_id_consulta(const QSqlDatabase& db, int32_t id_paciente)
{
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT MAX(id_consulta) FROM consulta WHERE id_paciente = ?"),
                                {id_paciente});
    // MAX over no rows still returns one row, holding null, so the null test is what gives the
    // first consultation its 1. Gaps are not refilled: numbers 1, 2 and 5 give 6.
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toInt() + 1;
    return 1;
}

int consultation_count(const QSqlDatabase& db, int32_t id_paciente)
{
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_paciente = ?"),
                                {id_paciente});
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList requester_names(const QSqlDatabase& db)
{
    // The key as second term keeps names that compare equal in a fixed order.
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT nome FROM clinica ORDER BY ") +
                                        entry_db::name_order(QStringLiteral("nome")) +
                                        QStringLiteral(", id_clinica"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<int32_t> requester_key(const QSqlDatabase& db, const QString& nome)
{
    if (const auto row = requester::requester_by_name(db, nome))
        return row->id_clinica;
    return std::nullopt;
}

QString consultation_requester_name(const QSqlDatabase& db, int32_t id_indice_consulta)
{
    // The inner join gives no row both for an unknown consultation and for one whose requester
    // does not exist, so the caller cannot tell these apart.
    QSqlQuery q = entry_db::run(db,
        QStringLiteral("SELECT clinica.nome FROM consulta JOIN clinica ON clinica.id_clinica = consulta.id_clinica "
                       "WHERE consulta.id_indice_consulta = ?"),
        {id_indice_consulta});
    return q.next() ? q.value(0).toString() : QString();
}

int32_t consultation_include(const QSqlDatabase& db, int32_t id_paciente, const QDate& date, int32_t id_clinica)
{
    // The guard opens before the two numbers are read, so reading them and inserting the row
    // belong to one transaction. A failing statement throws past commit().
    database::TransactionGuard guard(db);
    {
        // Two numbers are needed: `id_consulta` counts within the patient, while `key` identifies
        // the row in the whole table and is what the other functions here take as
        // `id_indice_consulta`.
        const int32_t id_consulta = next_id_consulta(db, id_paciente);
        const int32_t key = entry_db::next_key(db, QStringLiteral("consulta"), QStringLiteral("id_indice_consulta"));
        entry_db::run(db,
                      QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, data, id_paciente, "
                                     "id_clinica, str_eeg_sinal_ouvido_esquerdo, str_eeg_sinal_ouvido_direito) "
                                     "VALUES (?,?,?,?,?,?,?)"),
                      {key, id_consulta, entry_db::to_iso(date), id_paciente, id_clinica,
                       QString(QLatin1String("")), QString(QLatin1String(""))});
        guard.commit();
        return key;
    }
}

void consultation_alter(const QSqlDatabase& db, int32_t id_indice_consulta, const QDate& date, int32_t id_clinica)
{
    // The patient and both numbers of the row stay as they are. A key that matches no row changes
    // nothing and raises no error.
    entry_db::run(db, QStringLiteral("UPDATE consulta SET data = ?, id_clinica = ? WHERE id_indice_consulta = ?"),
                  {entry_db::to_iso(date), id_clinica, id_indice_consulta});
}

bool consultation_limit_reached(int count)
{
    // The count is taken before the new row exists: 11 still allows the twelfth consultation, 12
    // refuses another.
    return count >= max_consultas_por_paciente;
}

bool gfun__consulta_incluir_permitida(const QSqlDatabase& db, int32_t id_paciente)
{
    try {
        // False covers a reached limit and a failed count alike. In both cases a box has been
        // shown here, so the caller just stops.
        if (consultation_limit_reached(consultation_count(db, id_paciente))) {
            platform::MsgBox(platform::LoadResString(30795),
                             platform::vbInformation);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_consulta_incluir"), QStringLiteral("frm__22_cadastro"), e);
        return false;
    }
}

} // namespace entry
