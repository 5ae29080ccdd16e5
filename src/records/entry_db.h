#pragma once
// The few database services the entry dialogs, the patient search, the
// requester register and the standard-text lists share: the connection they
// work on, the next program-assigned key, the name comparison, and dates as
// the database keeps them. Every value goes in bound.
#include "platform/error_box.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace entry_db {

// A statement that failed: the store's text, reported with the number the
// provider gave for a failed command (E_FAIL), as the error box showed it.
struct sql_error : platform::RuntimeError {
    explicit sql_error(const QString& text) : platform::RuntimeError(-2147467259, text) {}
    QString text() const { return description(); }
};

// The main connection of the program (the database layer's, unless another
// was chosen with use_connection).
QSqlDatabase connection();
void use_connection(const QString& connection_name);

// Prepares and runs a statement with its bound values; throws sql_error.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The next key of the table, 1 for an empty one: the database layer's one
// rule (database::proxima_chave), which keeps a new patient or consultation
// off every key that rows kept elsewhere still name.
int32_t next_key(const QSqlDatabase& db, const QString& table, const QString& key_column);

// "<column> = ?" comparing names without regard to letter case (Unicode
// case folding, accents kept: the database layer's name collation).
QString name_equals(const QString& column);
// "ORDER BY" term that sorts names the same way.
QString name_order(const QString& column);
// Whether a row of `table` other than `self` (by `key_column`) bears the
// name, compared as names compare. The patient and requester registers
// keep their names unique through it. Throws sql_error.
bool name_taken(const QSqlDatabase& db, const QString& table, const QString& key_column, const QString& nome,
                std::optional<int32_t> self);

// Dates: ISO text in the database, dd/MM/yyyy on screen.
QString to_iso(const QDate& date);
QString to_display(const QDate& date);
// A stored date (ISO text; a dd/MM/yyyy text of older rows is read too).
QDate from_stored(const QVariant& value);

} // namespace entry_db
