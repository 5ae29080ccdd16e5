#pragma once
// The key a new row of the program's own tables takes. A patient and a
// consultation are named by rows that outlive them: a deleted consultation
// keeps its report copies (consulta_laudos.id_consulta), and a consultation
// row that lost its patient would still name that patient. A new record
// must never take such a key, or it would inherit what the key still names:
// the next key is past the table's largest key and past every key those
// rows name. Other tables take their largest key plus 1.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <cstdint>

namespace database {

// The next key of `tabela`.`coluna` on `db` (names chosen by the code;
// letter case ignored): 1 for an empty table. Throws platform::RuntimeError
// when the table cannot be read.
int64_t proxima_chave(const QSqlDatabase& db, const QString& tabela, const QString& coluna);
// The same key, the statements that read the largest keys prepared once
// and kept in `preparadas` (by their text) for the next call: for a caller
// that takes many keys while the schema cannot change (one import), and
// that clears `preparadas` before `db` closes.
int64_t proxima_chave(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                      QHash<QString, QSqlQuery>& preparadas);

} // namespace database
