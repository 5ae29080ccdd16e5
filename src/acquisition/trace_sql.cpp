/*
 * Turns the status code of opening a table into exceptions, so a caller either gets an open
 * recordset or leaves its procedure at once.
 */
#include "acquisition/trace_sql.h"

#include "database/database.h"
#include "platform/error_box.h"

database::Recordset& abre_ou_falha(const QString& slot, const QString& sql, const QVariantList& valores)
{
    const int16_t r = gfun__Abre_Tabela(slot, sql, valores);
    if (r == 1)
        throw falha_ja_reportada();
    if (r != 0)
        throw platform::RuntimeError(-2147217865, QStringLiteral("Tabela ou coluna não encontrada"));
    return database::recordset(slot);
}
