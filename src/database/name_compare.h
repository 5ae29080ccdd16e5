#pragma once
// Names of patients, requesters, protocols and criteria compare without
// regard to case (Unicode case folding; accents count), for uniqueness,
// look-up and ordering. The same rule is the SQLite collation NOME_CI,
// registered on every connection of the database layer and declared on the
// name columns, so "WHERE nome=?" and "ORDER BY nome" follow it.
#include <QSqlDatabase>
#include <QString>

namespace database {

inline constexpr const char* kNameCollation = "NOME_CI";

// <0, 0, >0. Zero exactly when the case-folded texts are equal; otherwise
// the order of the Brazilian Portuguese collation, ties broken by code point.
int compare_names(const QString& a, const QString& b);
inline bool same_name(const QString& a, const QString& b) { return compare_names(a, b) == 0; }
// Registers NOME_CI on an open SQLite connection; false when it cannot.
bool register_name_collation(const QSqlDatabase& db);

} // namespace database
