#pragma once
// Helpers shared by the files of the database layer only.
#include "database/database.h"

#include <QString>
#include <QVariantList>
#include <optional>

class QSqlDatabase;

namespace database {

enum class FileKind { Missing, Unreadable, Sqlite, Jet, Other };
// What a file is, from its first bytes.
FileKind inspect_file(const QString& path);
// The message for a file that is no database of ours.
QString not_a_database_text(const QString& path, FileKind kind);
// Opens `connection` on an existing SQLite file and registers NOME_CI;
// `read_only` opens it so that nothing can be written to the file.
// A read-only opening is of a file from outside, and so is one
// `to_become_main` (opened as the main database will open it, writes
// refused): a schema that holds anything the program's own never does is
// refused (`schema_refused`, the reason in `error`).
bool open_sqlite_connection(const QString& connection, const QString& path, QString* error,
                            bool* not_a_db, bool read_only = false, bool* schema_refused = nullptr,
                            bool to_become_main = false);
// The one judge of a database the program did not write itself: the
// refusal text naming the first object of `db` that the program's own
// schema never holds, "" when there is none, nothing (with `error`) when
// the schema cannot be read at all. Only compiles and reads the schema.
std::optional<QString> foreign_schema_object(const QSqlDatabase& db, QString* error);

// Runs one statement on `db`; throws platform::RuntimeError with the
// store's message when it fails.
void exec_on(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Runs one statement on the main connection; throws platform::RuntimeError
// with the store's message when it fails.
void exec_sql(const QString& sql, const QVariantList& values = {});
// The installed tables and rows, written on an open connection.
void write_installed_schema(const QString& connection);
// The hold the program's start registered (set_segura_pasta); empty without one.
SeguraPasta& segura_pasta();

} // namespace database
