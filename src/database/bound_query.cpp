/*
 * Prepares, binds and runs one statement, then hands back the live query; a refusal at prepare or
 * exec throws, so a returned query has run.
 */
#include "database/bound_query.h"

#include "platform/error_box.h"

#include <QSqlError>

namespace database {

QSqlQuery bound_query(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw platform::RuntimeError(3001, q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw platform::RuntimeError(3001, q.lastError().text());
    return q;
}

} // namespace database
