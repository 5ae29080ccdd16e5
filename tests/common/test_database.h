#pragma once
// A database like the installed one in a temporary data folder, created and
// upgraded by the database layer and connected as the main connection, and
// the factory settings built afresh. Statement helpers run on the main
// connection with bound values and fail the test when a statement fails.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace testdb {

// Prepares, binds and runs one statement; a failure is added to the test.
QSqlQuery run(const QString& sql, const QVariantList& values = {});
void exec(const QString& sql, const QVariantList& values = {});
// First column of the first row (null QVariant when no row or on failure).
QVariant scalar(const QString& sql, const QVariantList& values = {});
qint64 count(const QString& table, const QString& where = QString(), const QVariantList& values = {});

// QUORVEL.MDB in `pasta` (made when missing): installed, connected as the
// main connection and, when `upgrade`, brought to the current version —
// without any message box. Use with ASSERT_NO_FATAL_FAILURE.
void install_database(const QString& pasta, bool upgrade = true);

// Factory transducer and program folder, and g_ini_fabrica with the factory
// values of every exam type; clear_factory() puts the first two back.
void load_factory(const QString& fone, const QString& pasta_programa);
void clear_factory();

// Replaces the stored text of the schema object `objeto` of `db` with
// `sql` (a writable schema), as a crafted file holds it; SQLite parses the
// new text when the file is next opened. Use with ASSERT_NO_FATAL_FAILURE.
void reescreve_esquema(const QSqlDatabase& db, const QString& objeto, const QString& sql);
// Spellings of "CREATE VIRTUAL" that SQLite's parser takes as such and a
// pattern on the stored text did not: a comment, two spaces, a tab, a
// line break between the words.
inline const char* const kCriacoesVirtuaisDisfarcadas[] = {"CREATE/**/VIRTUAL", "CREATE  VIRTUAL", "CREATE\tVIRTUAL",
                                                           "CREATE\nVIRTUAL"};

} // namespace testdb
