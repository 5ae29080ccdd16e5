/*
 * Gives the entry dialogs one way to reach the database: a connection, a statement runner, keys,
 * name comparison and date conversion. Failures of statements and of key assignment leave as
 * sql_error, so callers handle one type. The name functions share one collation, which keeps the
 * uniqueness test and the sorted lists in agreement.
 */
#include "records/entry_db.h"

#include "database/chaves.h"
#include "database/database.h"

#include <QSqlError>

namespace entry_db {

namespace {
// Shared by connection() and use_connection(); while it is empty the database layer's own
// connection is used.
QString& chosen_connection()
{
    static QString name;
    return name;
}
} // namespace

QSqlDatabase connection()
{
    if (chosen_connection().isEmpty())
        return database::cnt_banco();
    return QSqlDatabase::database(chosen_connection());
}

void use_connection(const QString& connection_name)
{
    chosen_connection() = connection_name;
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    // Values are bound by position, so their order must follow the question marks. The returned
    // query stands before its first row, and callers call next() before reading.
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw sql_error(q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw sql_error(q.lastError().text());
    return q;
}

int32_t next_key(const QSqlDatabase& db, const QString& table, const QString& key_column)
{
    try {
        return int32_t(database::proxima_chave(db, table, key_column));
    } catch (const platform::RuntimeError& e) {
        // Keeps the description but replaces the error number with the one sql_error carries.
        throw sql_error(e.description());
    }
}

QString name_equals(const QString& column)
{
    return column + QStringLiteral(" = ? COLLATE ") + QLatin1String(database::kNameCollation);
}

QString name_order(const QString& column)
{
    return column + QStringLiteral(" COLLATE ") + QLatin1String(database::kNameCollation);
}

bool name_taken(const QSqlDatabase& db, const QString& table, const QString& key_column, const QString& nome,
                std::optional<int32_t> self)
{
    // Table and column names go into the SQL text itself, so they must come from the program,
    // never from typed input; only the name is bound.
    QSqlQuery q = run(db, QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(key_column, table) + name_equals(QStringLiteral("nome")) +
                              QStringLiteral(" ORDER BY %1").arg(key_column),
                      {nome});
    // The first match may be the row being edited, so the search goes on: with `self` 4, rows 4
    // and 9 give true, row 4 alone gives false.
    while (q.next()) {
        if (!self || q.value(0).toInt() != *self)
            return true;
    }
    return false;
}

QString to_iso(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString to_display(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate from_stored(const QVariant& value)
{
    // Null and unreadable text both give an invalid QDate, which callers test with isValid().
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Ten characters hold either date form, so a time stored after the date is dropped.
    const QString text = value.toString().trimmed();
    QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace entry_db
