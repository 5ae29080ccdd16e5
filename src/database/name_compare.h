#pragma once
// Names of patients, requesters, protocols and criteria compare without
// regard to case (Unicode case folding; accents count), for uniqueness,
// look-up and ordering. The same rule is the SQLite collation NOME_CI,
// registered on every connection of the database layer and named in our
// queries ("nome = ? COLLATE NOME_CI", "ORDER BY nome COLLATE NOME_CI");
// the columns themselves are plain, so any SQLite tool can read the file.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace database {

inline constexpr const char* kNameCollation = "NOME_CI";

// <0, 0, >0. Zero exactly when the case-folded texts are equal; otherwise
// the order of the Brazilian Portuguese collation, ties broken by code point.
int compare_names(const QString& a, const QString& b);
inline bool same_name(const QString& a, const QString& b) { return compare_names(a, b) == 0; }
// The order of many names under compare_names (indexes into `names`),
// with a sort key computed once per name; equal names keep their order.
std::vector<qsizetype> name_order_permutation(const QStringList& names);
// Registers NOME_CI on an open SQLite connection; false when it cannot.
bool register_name_collation(const QSqlDatabase& db);

} // namespace database
