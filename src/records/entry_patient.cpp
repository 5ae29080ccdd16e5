/*
 * Checks, stores and reloads one patient row, with the birth date kept as display text in memory
 * and converted on its way to and from the database. patient_check judges the data and gives back
 * the refusal to show; patient_save writes without repeating those checks, so a caller runs the
 * check first. Both read the date through parse_masked_date, so the date that was accepted is the
 * date that is stored. A failing query leaves patient_save and patient_load as an exception, while
 * patient_check reports one from its name query and goes on.
 */
#include "records/entry_patient.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "database/transaction.h"
#include "records/entry_db.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace entry {

std::optional<QDate> parse_masked_date(const QString& text)
{
    // Static, so the pattern is compiled once. Day and month may have a single digit and blanks
    // may stand around the text, but the year needs four digits: 5/3/1980 matches, 05/03/80 does
    // not.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate takes year, month, day, so the captures are used in reverse. The pattern lets
    // 31/04/2001 through; it is isValid that turns it away.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool year_in_range(const QDate& date)
{
    return date.isValid() && date.year() >= 1890 && date.year() <= 2199;
}

namespace {

QString two_lines(int first, int second)
{
    return platform::LoadResString(first) + QChar(10) + platform::LoadResString(second);
}

QVariant text_value(const QString& s)
{
    // An empty box is written as an empty text, never as Null.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

} // namespace

bool patient_name_taken(const QSqlDatabase& db, const QString& nome, std::optional<int32_t> self)
{
    return entry_db::name_taken(db, QStringLiteral("paciente"), QStringLiteral("id_paciente"), nome.trimmed(), self);
}

std::optional<patient_refusal> patient_check(const QSqlDatabase& db, const patient_data& data,
                                             std::optional<int32_t> self, const QDate& today,
                                             const QString& procedure)
{
    using namespace platform;
    if (data.nome.trimmed().isEmpty())
        return patient_refusal{two_lines(2121, 2122), vbExclamation, patient_box::nome};

    try {
        if (patient_name_taken(db, data.nome, self))
            return patient_refusal{platform::LoadResString(30811), vbExclamation,
                                   patient_box::nome};
    } catch (const entry_db::sql_error& e) {
        // A check whose query cannot run is reported and skipped: the name
        // is not refused for a failure of the database.
        gsub__erro_padrao(procedure, QStringLiteral("frm__22_cadastro_paciente"), e);
    }

    if (data.nome.contains(QLatin1Char('\'')))
        return patient_refusal{two_lines(2147, 2148), vbExclamation, patient_box::nome};

    const auto date = parse_masked_date(data.nascimento);
    if (!date)
        return patient_refusal{two_lines(2123, 2124), vbExclamation, patient_box::nascimento};
    if (!year_in_range(*date))
        return patient_refusal{two_lines(2123, 2124), vbExclamation, patient_box::nascimento};
    // daysTo counts from the birth date to today: tomorrow's date gives -1 and is refused, today's
    // gives 0 and passes.
    if (date->daysTo(today) < 0)
        return patient_refusal{two_lines(2154, 2124), vbCritical, patient_box::nascimento};
    return std::nullopt;
}

std::optional<int32_t> patient_save(const QSqlDatabase& db, const patient_data& data,
                                    std::optional<int32_t> self)
{
    const auto date = parse_masked_date(data.nascimento);
    // A text that is no date would be stored as Null here without complaint; patient_check is what
    // stops it earlier.
    const QVariant nascimento = date ? QVariant(entry_db::to_iso(*date)) : QVariant();
    // The order has to match both statements below: the UPDATE appends the key after these nine
    // values, the INSERT puts it before them.
    const QVariantList columns{text_value(data.nome), nascimento, text_value(data.telefone),
                               text_value(data.endereco), text_value(data.bairro), text_value(data.cidade),
                               text_value(data.cep), text_value(data.estado), data.id_sexo};
    if (self) {
        // Looked up first so that a patient deleted meanwhile gives nullopt; the UPDATE alone
        // would match no row and still succeed.
        QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT id_paciente FROM paciente WHERE id_paciente = ?"),
                                    {*self});
        if (!q.next())
            return std::nullopt;
        QVariantList values = columns;
        values << *self;
        entry_db::run(db,
                      QStringLiteral("UPDATE paciente SET nome = ?, nascimento = ?, Telefone = ?, Endereco = ?, "
                                     "Bairro = ?, Cidade = ?, CEP = ?, Estado = ?, id_sexo = ? "
                                     "WHERE id_paciente = ?"),
                      values);
        return *self;
    }
    // The largest key is read and the row inserted within one transaction; if either throws, the
    // guard goes out of scope without its commit.
    database::TransactionGuard guard(db);
    {
        const int32_t key = entry_db::next_key(db, QStringLiteral("paciente"), QStringLiteral("id_paciente"));
        QVariantList values{key};
        values << columns;
        entry_db::run(db,
                      QStringLiteral("INSERT INTO paciente (id_paciente, nome, nascimento, Telefone, Endereco, "
                                     "Bairro, Cidade, CEP, Estado, id_sexo) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                      values);
        guard.commit();
        return key;
    }
}

std::optional<patient_data> patient_load(const QSqlDatabase& db, int32_t id_paciente)
{
    QSqlQuery q = entry_db::run(db,
        QStringLiteral("SELECT nome, nascimento, Telefone, Endereco, Bairro, Cidade, CEP, Estado, id_sexo "
                       "FROM paciente WHERE id_paciente = ?"),
        {id_paciente});
    if (!q.next())
        return std::nullopt;
    patient_data d;
    d.nome = q.value(0).toString();
    // A missing or unreadable date loads as an empty text, which patient_check refuses when the
    // row is saved again.
    const QDate born = entry_db::from_stored(q.value(1));
    d.nascimento = born.isValid() ? entry_db::to_display(born) : QString();
    d.telefone = q.value(2).toString();
    d.endereco = q.value(3).toString();
    d.bairro = q.value(4).toString();
    d.cidade = q.value(5).toString();
    d.cep = q.value(6).toString();
    d.estado = q.value(7).toString();
    // Whatever is stored besides 1, Null included, loads as 2, so the field holds one of its two
    // codes.
    d.id_sexo = q.value(8).toInt() == 1 ? 1 : 2;
    return d;
}

} // namespace entry
