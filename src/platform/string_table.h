#pragma once
// The program's string table: every caption, tool tip and message by entry
// number. The texts live in string_table.tsv (compiled in as a resource),
// one entry a line: the number, a tab, the text. "\n", "\r", "\t" and "\\"
// are escapes; lines starting with '#' are comments.
#include <QString>
#include <QMap>

namespace platform {

// Text of an entry, or "" when the table has none: a missing entry leaves
// a caption empty rather than stopping the window that asks for it.
QString LoadResString(int entry);
bool has_string(int entry);

// Parses table text; used for the compiled-in table and by tests.
// Duplicate entries: the first wins and the number goes to `duplicates`.
QMap<int, QString> parse_string_table(const QString& text, QList<int>* duplicates = nullptr,
                                      QStringList* bad_lines = nullptr);

// Caption stored as "NNNN-Fallback": the entry's text, or the fallback
// when the entry is missing or the caption has no such prefix.
QString caption_from_entry(const QString& stored);

} // namespace platform
