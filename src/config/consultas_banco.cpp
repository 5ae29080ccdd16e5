/*
 * Runs the two look-ups through one helper, which opens a recordset under a fixed name, reads the
 * id column of the first row and closes the recordset again. A closed connection or a failed query
 * returns early with consultado false; a query that finds no row sets it and leaves id empty.
 */
#include "config/consultas_banco.h"

#include "database/database.h"

namespace config_banco {

namespace {

const QString QRY_TABELA = QStringLiteral("qry_tabela");

busca primeiro_id(const QString& sql, const QVariantList& valores, const QString& coluna)
{
    busca b;
    if (!database::main_connection_open())
        return b;
    if (gfun__Abre_Tabela(QRY_TABELA, sql, valores) != 0)
        return b;
    b.consultado = true;
    database::Recordset& rs = database::recordset(QRY_TABELA);
    if (rs.record_count() > 0) {
        rs.move_first();
        b.id = int32_t(rs.integer(coluna));
    }
    // Both look-ups share the one name QRY_TABELA, so the id is copied out before the recordset is
    // closed.
    gsub__fecha_tabela(QRY_TABELA);
    return b;
}

} // namespace

busca roteiro_do_exame(int32_t id_roteiro, uint8_t codigo)
{
    return primeiro_id(QStringLiteral("SELECT * FROM roteiros WHERE id_roteiro=? AND id_tipo_exame=?"),
                       {id_roteiro, int(codigo)}, QStringLiteral("id_roteiro"));
}

busca criterio_existente(int32_t id)
{
    return primeiro_id(QStringLiteral("SELECT * FROM Criterio_Analise WHERE id_Criterio_Analise=?"),
                       {id}, QStringLiteral("id_Criterio_Analise"));
}

} // namespace config_banco
