#pragma once
// A database like the installed one in a temporary data folder, created and
// upgraded by the database layer and connected as the main connection, and
// the factory settings built afresh. Statement helpers run on the main
// connection with bound values and fail the test when a statement fails.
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

} // namespace testdb
