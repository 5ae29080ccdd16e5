/*
 * Reads and writes the rows of `clinica` through entry_db::run, with values bound to placeholders.
 * The read functions share one column list and one row reader, and the write functions share one
 * value list, so the order of the seven text columns has to agree in all of them. No state is kept
 * between calls. A caller has to ask requester_check_name before an include or alter and
 * requester_in_use before a delete, since the writing functions do not ask themselves.
 */
#include "records/requester_register.h"

#include "database/transaction.h"
#include "records/entry_db.h"

#include <QSqlQuery>

namespace requester {

namespace {

// read_row picks these by position, so a column added or moved here has to move there too.
const QString columns = QStringLiteral("id_clinica, nome, endereco, telefone, bairro, cidade, cep, estado");

requester_row read_row(const QSqlQuery& q)
{
    requester_row r;
    r.id_clinica = q.value(0).toInt();
    r.nome = q.value(1).toString();
    r.endereco = q.value(2).toString();
    r.telefone = q.value(3).toString();
    r.bairro = q.value(4).toString();
    r.cidade = q.value(5).toString();
    r.cep = q.value(6).toString();
    r.estado = q.value(7).toString();
    return r;
}

// A null QString would be bound as SQL NULL; binding an empty, non-null text stores "" instead.
QVariant text_value(const QString& s)
{
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

QVariantList data_values(const requester_row& d)
{
    return {text_value(d.nome),   text_value(d.endereco), text_value(d.telefone), text_value(d.bairro),
            text_value(d.cidade), text_value(d.cep),      text_value(d.estado)};
}

} // namespace

std::vector<requester_row> requester_list(const QSqlDatabase& db)
{
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM clinica ORDER BY ") +
                                        entry_db::name_order(QStringLiteral("nome")) + QStringLiteral(", id_clinica"));
    std::vector<requester_row> rows;
    while (q.next())
        rows.push_back(read_row(q));
    return rows;
}

std::optional<requester_row> requester_by_name(const QSqlDatabase& db, const QString& nome)
{
    // Should stored names differ in case alone, the exact spelling gets the first try, and the
    // lowest key wins within either query.
    QSqlQuery exact = entry_db::run(db, QStringLiteral("SELECT ") + columns +
                                            QStringLiteral(" FROM clinica WHERE nome = ? COLLATE BINARY ORDER BY id_clinica"),
                                    {nome});
    if (exact.next())
        return read_row(exact);
    QSqlQuery folded = entry_db::run(db, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM clinica WHERE ") +
                                             entry_db::name_equals(QStringLiteral("nome")) +
                                             QStringLiteral(" ORDER BY id_clinica"),
                                     {nome});
    if (folded.next())
        return read_row(folded);
    return std::nullopt;
}

std::optional<requester_row> requester_by_key(const QSqlDatabase& db, int32_t id_clinica)
{
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM clinica WHERE id_clinica = ?"),
                                {id_clinica});
    if (q.next())
        return read_row(q);
    return std::nullopt;
}

name_check requester_check_name(const QSqlDatabase& db, const QString& nome, std::optional<int32_t> self)
{
    // Only an empty box is refused: a name of blanks is still a name.
    if (nome.isEmpty())
        return name_check::empty;
    return entry_db::name_taken(db, QStringLiteral("clinica"), QStringLiteral("id_clinica"), nome, self)
               ? name_check::taken
               : name_check::ok;
}

int32_t requester_include(const QSqlDatabase& db, const requester_row& data)
{
    // The next key is read and the new row inserted inside one transaction, and the commit comes
    // after the insert has returned.
    database::TransactionGuard guard(db);
    {
        const int32_t key = entry_db::next_key(db, QStringLiteral("clinica"), QStringLiteral("id_clinica"));
        // The key fills the first placeholder, ahead of the seven texts.
        QVariantList values{key};
        values << data_values(data);
        entry_db::run(db,
                      QStringLiteral("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, cep, "
                                     "estado) VALUES (?,?,?,?,?,?,?,?)"),
                      values);
        guard.commit();
        return key;
    }
}

bool requester_alter(const QSqlDatabase& db, int32_t id_clinica, const requester_row& data)
{
    // An UPDATE on a missing key changes nothing and raises no error, so the row is looked up
    // first to tell the caller that it is gone.
    if (!requester_by_key(db, id_clinica))
        return false;
    QVariantList values = data_values(data);
    // The key goes last, for the placeholder in the WHERE clause.
    values << id_clinica;
    entry_db::run(db,
                  QStringLiteral("UPDATE clinica SET nome = ?, endereco = ?, telefone = ?, bairro = ?, cidade = ?, "
                                 "cep = ?, estado = ? WHERE id_clinica = ?"),
                  values);
    return true;
}

bool requester_in_use(const QSqlDatabase& db, int32_t id_clinica)
{
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT 1 FROM consulta WHERE id_clinica = ? LIMIT 1"), {id_clinica});
    return q.next();
}

void requester_delete(const QSqlDatabase& db, int32_t id_clinica)
{
    entry_db::run(db, QStringLiteral("DELETE FROM clinica WHERE id_clinica = ?"), {id_clinica});
}

int requester_count(const QSqlDatabase& db)
{
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT COUNT(*) FROM clinica"));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace requester
