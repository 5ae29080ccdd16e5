#pragma once
// A statement with its bound values run on a connection, the query handed
// back for reading its rows: the short road for code that steps through a
// result by itself instead of through a named recordset.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace database {

// Prepares `sql` on `db`, binds `values` in order ("?" marks), runs it and
// returns the query before its first row, forward only. Throws
// platform::RuntimeError(3001, the store's text) when the store refuses
// the statement or its run.
QSqlQuery bound_query(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

} // namespace database
