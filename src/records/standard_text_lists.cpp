/*
 * Serves three kinds of standard text with the same SQL, filling in table and column names from
 * the kind's entry in one fixed table. Those names cannot be bound as values, so they are put into
 * the statement text, while keys and texts go through placeholders. Functions that look up a
 * kind's entry pass on the exception for a kind above 2. The key is worked out at insertion, so
 * the code proposed beforehand may differ from the one include returns.
 */
#include "records/standard_text_lists.h"

#include "platform/string_table.h"
#include "database/transaction.h"
#include "records/entry_db.h"

#include <QSqlQuery>
#include <stdexcept>

namespace standard_text {

const kind_info& kind_of(uint8_t kind)
{
    // Indexed by kind, so the order of the entries matters.
    static const kind_info kinds[3] = {
        {QStringLiteral("historia_clinica"), QStringLiteral("id_historia_clinica"), QStringLiteral("historia_clinica"),
         QStringLiteral("qry_historia_clinica"), 1, 5020, 1400, 600, 1403, 1405, 1452, 1457},
        {QStringLiteral("Avaliacao_final"), QStringLiteral("id_Avaliacao_final"), QStringLiteral("Avaliacao_final"),
         QStringLiteral("qry_avaliacao_final"), 2, 5021, 1409, 600, 1404, 1406, 1460, 1461},
        {QStringLiteral("diagnosticos"), QStringLiteral("id_diagnostico"), QStringLiteral("diagnostico"),
         QStringLiteral("qry_diagnosticos"), 3, 5011, 1410, 50, 1411, 1412, 1463, 1462},
    };
    if (kind > 2)
        throw std::out_of_range("standard text kind");
    return kinds[kind];
}

QString display_code(int32_t key)
{
    return QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0'));
}

int text_limit(const QString& recordset)
{
    return recordset.compare(QStringLiteral("qry_diagnosticos"), Qt::CaseInsensitive) == 0 ? 50 : 600;
}

std::vector<row> rows(const QSqlDatabase& db, uint8_t kind)
{
    const kind_info& k = kind_of(kind);
    // For kind 2 this reads "SELECT id_diagnostico, diagnostico FROM diagnosticos ORDER BY
    // diagnostico, id_diagnostico"; the key settles the order of equal texts.
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2, %1")
                                        .arg(k.key_column, k.text_column, k.table));
    std::vector<row> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

int32_t proposed_code(const QSqlDatabase& db, uint8_t kind)
{
    const kind_info& k = kind_of(kind);
    return entry_db::next_key(db, k.table, k.key_column);
}

int32_t include(const QSqlDatabase& db, uint8_t kind, const QString& text)
{
    const kind_info& k = kind_of(kind);
    // Reading the key and inserting under it form one transaction.
    database::TransactionGuard guard(db);
    {
        const int32_t key = entry_db::next_key(db, k.table, k.key_column);
        entry_db::run(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(k.table, k.key_column, k.text_column),
                      {key, text});
        guard.commit();
        return key;
    }
}

bool alter(const QSqlDatabase& db, uint8_t kind, int32_t key, const QString& text)
{
    const kind_info& k = kind_of(kind);
    // The lookup tells a missing row from a changed one, as the UPDATE succeeds either way.
    QSqlQuery found = entry_db::run(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(k.table, k.key_column), {key});
    if (!found.next())
        return false;
    entry_db::run(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(k.table, k.text_column, k.key_column),
                  {text, key});
    return true;
}

void remove(const QSqlDatabase& db, uint8_t kind, int32_t key)
{
    const kind_info& k = kind_of(kind);
    entry_db::run(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.table, k.key_column), {key});
}

QString chosen_text(uint8_t kind, const QString& text)
{
    if (kind != 2)
        return text;
    // Cutting comes first, and the replacement is for a text that is empty, not for one of blanks.
    const QString cut = text.left(50);
    return cut.isEmpty() ? platform::LoadResString(5080) : cut;
}

QString delete_question(uint8_t kind, const QString& code)
{
    return platform::LoadResString(kind_of(kind).delete_question_id) + QChar(10) + QStringLiteral("[") + code +
           QStringLiteral("]");
}

} // namespace standard_text
