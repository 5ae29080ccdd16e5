#pragma once
// The three lists of standard texts (clinical histories, final evaluations,
// diagnoses): their tables, their numbering (largest key plus one, gaps
// never filled), the display code "000", and the text a choice writes into
// its target box.
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <vector>

namespace standard_text {

// List kind `g_byt_tipo_lista_modelos`: 0 clinical history, 1 final
// evaluation, 2 diagnosis.
struct kind_info {
    QString table;
    QString key_column;
    QString text_column;
    QString recordset;       // the named recordset of the kind
    uint8_t report_kind;     // `g_tipo_relatorio` of its printed list
    int caption_id;          // window caption
    int title_id;            // title label
    int limit;               // characters of a text
    int delete_question_id;
    int print_empty_id;
    int fechar_hint_id;
    int selecionar_hint_id;
};

// The kind's row of the table; throws std::out_of_range for another kind.
const kind_info& kind_of(uint8_t kind);

// Display code: the key with at least three digits ("007", "1234").
QString display_code(int32_t key);

// 50 for "qry_diagnosticos" (any letter case), 600 otherwise.
int text_limit(const QString& recordset);

struct row {
    int32_t key = 0;
    QString text;
};

// The stored rows of a kind ordered by their text (without the diagnosis
// pseudo-row). Throws entry_db::sql_error.
std::vector<row> rows(const QSqlDatabase& db, uint8_t kind);
// The code an include proposes: largest key plus 1, 1 when empty.
int32_t proposed_code(const QSqlDatabase& db, uint8_t kind);
// Stores a new text; returns its key (worked out again at insertion).
int32_t include(const QSqlDatabase& db, uint8_t kind, const QString& text);
// Changes the text of a key; false when there is no such row.
bool alter(const QSqlDatabase& db, uint8_t kind, int32_t key, const QString& text);
void remove(const QSqlDatabase& db, uint8_t kind, int32_t key);

// The diagnosis list's first row, never stored.
inline QString pseudo_code() { return QStringLiteral("000"); }
inline QString pseudo_text() { return QStringLiteral("Não avaliado"); }

// What a choice writes as the whole text of its target box: a diagnosis is
// cut to the box's 50 characters, and an empty diagnosis becomes "ND".
QString chosen_text(uint8_t kind, const QString& text);

// The delete question: the kind's string, a line feed, "[" code "]".
QString delete_question(uint8_t kind, const QString& code);

} // namespace standard_text
