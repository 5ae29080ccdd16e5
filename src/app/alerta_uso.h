#pragma once
// The usage warning's state in table Alerta: due until the operator has
// declared having read the manual; the declaration is stored with its date
// and time.
#include <QDateTime>

// True when the warning is still due: the row "boo_exibiu_alerta" does not
// hold "1". False when it does or when the table cannot be read (its
// failure is reported by the query).
bool gfun__alerta_de_uso_pendente();

// Stores the acknowledgement: "1", the date "yyyy-mm-dd" and the time
// "h:m:s" (no leading zeros) of `quando`. A row that is missing is added.
// True when all three were stored.
bool gsub__registra_alerta_lido(const QDateTime& quando);
