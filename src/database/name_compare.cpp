/*
 * Compares names by folding their case first and then ordering the folded texts with a Brazilian
 * Portuguese collator. One comparison function serves both the direct calls from C++ and the
 * callback SQLite runs for its collation, so queries and program code agree on which names are
 * equal. The bulk ordering repeats the same three-step decision over precomputed sort keys, so a
 * change to one has to be made in the other.
 */
#include "database/name_compare.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <QSqlDriver>
#include <sqlite3.h>

namespace database {

namespace {

const QCollator& collator()
{
    // Built once per thread on first use, so threads never share a collator.
    thread_local QCollator c = [] {
        QCollator col(QLocale(QLocale::Portuguese, QLocale::Brazil));
        col.setCaseSensitivity(Qt::CaseSensitive);  // the texts are folded first
        col.setNumericMode(false);
        return col;
    }();
    return c;
}

int compare_folded(QStringView a, QStringView b)
{
    const QString fa = a.toString().toCaseFolded();
    const QString fb = b.toString().toCaseFolded();
    if (fa == fb)
        return 0;
    const int c = collator().compare(fa, fb);
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Equal for the collation but different texts: the code points decide,
    // so only folded-equal names are ever the same name.
    return fa < fb ? -1 : 1;
}

int sqlite_compare(void*, int len_a, const void* a, int len_b, const void* b)
{
    // SQLite passes lengths in bytes, and a UTF-16 unit takes two: 6 bytes make a view of 3 units.
    return compare_folded(QStringView(static_cast<const char16_t*>(a), len_a / 2),
                          QStringView(static_cast<const char16_t*>(b), len_b / 2));
}

} // namespace

int compare_names(const QString& a, const QString& b)
{
    return compare_folded(a, b);
}

std::vector<qsizetype> name_order_permutation(const QStringList& names)
{
    std::vector<QString> folded;
    std::vector<QCollatorSortKey> keys;
    folded.reserve(size_t(names.size()));
    keys.reserve(size_t(names.size()));
    for (const QString& n : names) {
        folded.push_back(n.toCaseFolded());
        keys.push_back(collator().sortKey(folded.back()));
    }
    // Holds positions, not names: "bia", "Ana", "ANA" give 1, 2, 0, the two equal names staying in
    // input order.
    std::vector<qsizetype> order(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        order[size_t(i)] = i;
    // The same decision as compare_folded: equal folded texts tie, the
    // collation orders, the code points break the collation's ties.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QString& fa = folded[size_t(a)];
        const QString& fb = folded[size_t(b)];
        if (fa == fb)
            return false;
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return c < 0;
        return fa < fb;
    });
    return order;
}

bool register_name_collation(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    // The handle is cast only once its type name proves it is SQLite's.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    if (!h)
        return false;
    return sqlite3_create_collation_v2(h, kNameCollation, SQLITE_UTF16, nullptr, &sqlite_compare,
                                       nullptr) == SQLITE_OK;
}

} // namespace database
