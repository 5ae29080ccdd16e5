/*
 * Reads and writes the usage warning's rows of table Alerta, each row a campo/valor pair. The
 * check and the declaration work on the row "boo_exibiu_alerta"; the declaration adds "data" and
 * "hora". Reading and writing use separate recordset slots, and each slot is closed again before
 * its function returns.
 */
#include "app/alerta_uso.h"

#include "database/database.h"

namespace {
const QString SLOT_LEITURA = QStringLiteral("qry_tabela");
const QString SLOT_ESCRITA = QStringLiteral("qry_tabela_aux");

// Updates the row when the lookup finds one and inserts it when the lookup returns 0; true when
// that statement's open returned 0.
bool grava_campo(const QString& campo, const QString& valor)
{
    const int existe = gfun__existe_registro(SLOT_ESCRITA, QStringLiteral("SELECT * FROM Alerta WHERE campo=?"), {campo});
    gsub__fecha_tabela(SLOT_ESCRITA);
    const int16_t r =
        existe == 0
            ? gfun__Abre_Tabela(SLOT_ESCRITA, QStringLiteral("INSERT INTO Alerta (campo, valor) VALUES (?, ?)"), {campo, valor})
            : gfun__Abre_Tabela(SLOT_ESCRITA, QStringLiteral("UPDATE Alerta SET valor=? WHERE campo=?"), {valor, campo});
    gsub__fecha_tabela(SLOT_ESCRITA);
    return r == 0;
}
} // namespace

bool gfun__alerta_de_uso_pendente()
{
    bool pendente = false;
    if (gfun__Abre_Tabela(SLOT_LEITURA, QStringLiteral("SELECT * FROM Alerta WHERE campo='boo_exibiu_alerta' "), {},
                          QStringLiteral("valor")) == 0) {
        auto& rs = database::recordset(SLOT_LEITURA);
        // A missing row counts as not yet read, as does "0" or an empty text.
        pendente = rs.record_count() < 1 || rs.text(QStringLiteral("valor")) != QLatin1String("1");
    }
    gsub__fecha_tabela(SLOT_LEITURA);
    return pendente;
}

bool gsub__registra_alerta_lido(const QDateTime& quando)
{
    // Each statement runs even when one before it failed, so that as much
    // of the declaration as possible is kept.
    bool ok = grava_campo(QStringLiteral("boo_exibiu_alerta"), QStringLiteral("1"));
    // The call stands left of && so that it runs even when ok is already false.
    ok = grava_campo(QStringLiteral("data"), quando.date().toString(QStringLiteral("yyyy-MM-dd"))) && ok;
    ok = grava_campo(QStringLiteral("hora"), quando.time().toString(QStringLiteral("H:m:s"))) && ok;
    return ok;
}
