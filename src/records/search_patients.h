#pragma once
// The patient search: the name pattern typed by the operator, the patients
// it finds, and the summary table of the patient under the selection (one
// row per consultation with its trace count per exam type) together with
// the layout its painter draws.
#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace search {

// LIKE pattern of a search text: nullopt when the text holds an apostrophe
// (the search is refused); otherwise the text without its leading blanks,
// every "*" turned into "%", and a closing "%".
std::optional<QString> like_pattern(const QString& text);

// Whether a name matches a LIKE pattern ("%" any run, "_" any one
// character) the way names compare: Unicode case folding, accents kept.
bool like_matches(const QString& pattern, const QString& name);

// The patients' names, read once and kept folded in name order, so that a
// search at every key costs a pass over memory instead of a sorted query
// (the search dialog is modal: the names cannot change while it is open).
class patient_index {
public:
    // Reads every patient. Throws entry_db::sql_error.
    void load(const QSqlDatabase& db);
    struct found {
        QStringList names;
        std::vector<int32_t> ids;  // the patients' keys, beside their names
    };
    // The patients matching a LIKE pattern (like_matches), in name order.
    found find(const QString& pattern) const;
    size_t size() const { return entries_.size(); }

private:
    struct entry {
        int32_t id;
        QString name;
        QList<uint> folded;
    };
    std::vector<entry> entries_;
};

// Names of the patients matching the pattern, in name order, as
// like_matches decides ("á" finds "Álvaro"). Throws entry_db::sql_error.
QStringList find_patients(const QSqlDatabase& db, const QString& pattern);

// The rows of the summary table of the patient of that name, the header
// row first ("N#10#E#Consulta   ; N#5#C#Bera ; ..."); a patient without
// consultations gets the single row "N#50#C#Paciente sem Consultas".
// A name that matches no patient gives the header alone.
QStringList summary_rows(const QSqlDatabase& db, const QString& nome);
// The same for the patient of that key.
QStringList summary_rows(const QSqlDatabase& db, int32_t id_paciente);
QString summary_header();
inline QString summary_title() { return QStringLiteral("Consultas e traçados realizadas"); }

// Blanks padding of the table cells: code 0 left, 1 right, 2 centred,
// other codes the blanks alone; the text is never cut.
QString formata_caracter(const QString& text, int width, int code);

// What the painter draws, in picture units (origin top left).
struct table_line {
    int x1, y1, x2, y2;
    int width;  // pixels
    QColor color;
};
struct table_text {
    int x, y;
    QString text;
    QColor color;
};
struct table_layout {
    int scale_width = 5870;
    int scale_height = 2500;
    std::vector<table_line> lines;
    std::vector<table_text> texts;  // the title first
};

struct table_style {
    double x1 = 10, y1 = 10;
    double char_width = 112, char_height = 225;
    double font_size = 8;
    QString title;
    bool first_row_is_header = true;
    QColor table = Qt::black, title_color = QColor(0, 0, 255), header = Qt::black, text = Qt::black;
};

// The painter's arithmetic (`rows` as `mstr_linha` from its element 1).
table_layout layout_table(const QStringList& rows, const table_style& style);
// Draws a layout scaled to the painter's window of `size` pixels.
void paint_table(QPainter& painter, const QSize& size, const table_layout& layout, double font_size);

} // namespace search
