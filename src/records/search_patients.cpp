/*
 * Turns a typed name into a LIKE pattern, matches it in memory against case-folded patient names,
 * and builds and draws a patient's consultation summary. Summary rows are plain strings: cells
 * parted by ";" and, inside a cell, kind, width, alignment and text parted by "#". The SQL summary
 * writes that form and layout_table reads it back, turning it into lines and texts in picture
 * units, which paint_table then scales to the real size. The table's width comes from the first
 * row alone, so the header has to lead.
 */
#include "records/search_patients.h"

#include "platform/vb_numbers.h"
#include "database/name_compare.h"
#include "records/entry_db.h"

#include <QFont>
#include <QPainter>
#include <QSqlQuery>

namespace search {

std::optional<QString> like_pattern(const QString& text)
{
    if (text.contains(QLatin1Char('\'')))
        return std::nullopt;
    // Only spaces are skipped, and a typed "%" or "_" keeps its wildcard meaning. "  Jo*a" becomes
    // "Jo%a%", and an empty text becomes "%", which matches any name.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    QString pattern = text.mid(start);
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    return pattern + QLatin1Char('%');
}

namespace {

// The LIKE match over texts already case-folded to code points.
bool matches_folded(const QList<uint>& p, const QList<uint>& t)
{
    // Walks along both texts and, on a mismatch, goes back to the latest "%" and lets it swallow
    // one more character. For "a%b" on "acab" the "%" takes "c", then "ca", and the last "b"
    // matches. An earlier "%" need not be tried again, since the latest one can take up any slack.
    qsizetype i = 0, j = 0, star = -1, resume = 0;
    while (j < t.size()) {
        // Tested before the literal comparison, or a "%" in the name would use up the wildcard as
        // an ordinary character.
        if (i < p.size() && p[i] == '%') {
            star = i++;
            resume = j;
        } else if (i < p.size() && (p[i] == '_' || p[i] == t[j])) {
            ++i;
            ++j;
        } else if (star >= 0) {
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may be nothing but "%", standing for
    // empty runs.
    while (i < p.size() && p[i] == '%')
        ++i;
    return i == p.size();
}

} // namespace

bool like_matches(const QString& pattern, const QString& name)
{
    // Code points rather than UTF-16 units let "_" stand for a character outside the basic plane
    // as one.
    return matches_folded(pattern.toCaseFolded().toUcs4(), name.toCaseFolded().toUcs4());
}

void patient_index::load(const QSqlDatabase& db)
{
    entries_.clear();
    QSqlQuery q = entry_db::run(db, QStringLiteral("SELECT id_paciente, nome FROM paciente ORDER BY id_paciente"), {});
    QStringList names;
    std::vector<int32_t> ids;
    while (q.next()) {
        ids.push_back(q.value(0).toInt());
        names << q.value(1).toString();
    }
    // The names' order, computed once; equal names keep the key order.
    const std::vector<qsizetype> order = database::name_order_permutation(names);
    entries_.reserve(order.size());
    for (const qsizetype k : order)
        entries_.push_back({ids[size_t(k)], names[k], names[k].toCaseFolded().toUcs4()});
}

patient_index::found patient_index::find(const QString& pattern) const
{
    const QList<uint> p = pattern.toCaseFolded().toUcs4();
    found f;
    for (const entry& e : entries_) {
        if (matches_folded(p, e.folded)) {
            f.names << e.name;
            f.ids.push_back(e.id);
        }
    }
    return f;
}

QStringList find_patients(const QSqlDatabase& db, const QString& pattern)
{
    patient_index index;
    index.load(db);
    return index.find(pattern).names;
}

namespace {

struct exam_column {
    const char* name;  // as the exam-type names compare, without regard to case
    const char* prefix;
};
// Same order as the cells of summary_header, because the counts are read back by position. The
// names are in capitals because the SQL compares them with UPPER(...).
const exam_column exam_columns[] = {
    {"BERA", "N#5#D#"}, {"MLR", "N#5#D#"},  {"LLR", "N#5#D#"},    {"P300", "N#5#D#"},
    {"MMN", "N#5#D#"},  {"SSP", "N#5#D#"}, {"ECOCHG", "N#6#D#"}, {"VEMP", "N#6#D#"},
};

} // namespace

QString summary_header()
{
    // The widths add up to 10 + 6 x 5 + 2 x 6 = 52 characters, which layout_table takes as the
    // table's width.
    return QStringLiteral("N#10#E#Consulta   ; N#5#C#Bera ; N#5#C#MLR ; N#5#C#LLR ; N#5#C#P300 ; N#5#C#MMN ; "
                          "N#5#C#SSP ; N#6#C#EcochG ; N#6#C#VEMP ");
}

namespace {

// The summary of the patients `where` selects (bound to `value`).
QStringList summary_rows_where(const QSqlDatabase& db, const QString& where, const QVariant& value)
{
    // One count per exam type by conditional aggregation (the per-type
    // columns a crosstab would give); exam types are matched by name.
    QString counts;
    for (const exam_column& c : exam_columns)
        counts += QStringLiteral(", COUNT(CASE WHEN UPPER(Tipo_Exame.Tipo_Exame) = '%1' "
                                 "THEN Consulta_Lista_de_exames.Id_Exame END)")
                      .arg(QLatin1String(c.name));
    // The left joins keep a patient with no consultation and a consultation with no exam; COUNT
    // skips the nulls they bring, giving 0.
    const QString sql =
        QStringLiteral("SELECT Consulta.Id_indice_consulta, Consulta.Data") + counts +
        QStringLiteral(" FROM ((Paciente LEFT JOIN Consulta ON Paciente.Id_Paciente = Consulta.Id_paciente) "
                       "LEFT JOIN Consulta_Lista_de_exames ON Consulta.Id_indice_consulta = "
                       "Consulta_Lista_de_exames.Id_indice_consulta) "
                       "LEFT JOIN Tipo_Exame ON Consulta_Lista_de_exames.Id_Tipo_Exame = Tipo_Exame.Id_Tipo_Exame "
                       "WHERE ") +
        where +
        QStringLiteral(" GROUP BY Paciente.Id_Paciente, Consulta.Id_indice_consulta, Consulta.Data "
                       "ORDER BY Paciente.Nome COLLATE NOME_CI, Consulta.Data, Consulta.Id_indice_consulta");
    QSqlQuery q = entry_db::run(db, sql, {value});

    QStringList rows{summary_header()};
    bool first = true;
    while (q.next()) {
        // A patient without consultations comes back as one row of nulls, and the message then
        // follows the header.
        if (first && q.value(1).isNull()) {
            rows << QStringLiteral("N#50#C#Paciente sem Consultas");
            break;
        }
        first = false;
        QStringList cells{QStringLiteral("N#10#C#") + entry_db::to_display(entry_db::from_stored(q.value(1)))};
        for (int i = 0; i < 8; ++i) {
            const QVariant v = q.value(2 + i);
            const int count = v.isNull() ? 0 : v.toInt();
            cells << QLatin1String(exam_columns[i].prefix) + (count > 0 ? QString::number(count) : QStringLiteral(" "));
        }
        rows << cells.join(QLatin1Char(';'));
    }
    return rows;
}

} // namespace

QStringList summary_rows(const QSqlDatabase& db, const QString& nome)
{
    return summary_rows_where(db, entry_db::name_equals(QStringLiteral("Paciente.Nome")), nome);
}

QStringList summary_rows(const QSqlDatabase& db, int32_t id_paciente)
{
    return summary_rows_where(db, QStringLiteral("Paciente.Id_Paciente = ?"), id_paciente);
}

QString formata_caracter(const QString& text, int width, int code)
{
    // With width 5, "12" leaves d = 3: code 0 gives "12   ", code 1 "   12", and code 2 puts 3 / 2
    // = 1 blank in front and none behind. For these codes a text as wide as the cell or wider
    // comes back unchanged.
    const int d = width - int(text.trimmed().size());
    const QString blanks = d > 0 ? QString(d, QLatin1Char(' ')) : QString();
    switch (code) {
    case 0: return text + blanks;
    case 1: return blanks + text;
    case 2: return (d > 0 ? QString(d / 2, QLatin1Char(' ')) : QString()) + text;
    default: return blanks;
    }
}

namespace {

int round_even(double x)
{
    return int(vb::RoundHalfEven(x));
}

void add_box(table_layout& out, int x1, int y1, int x2, int y2, int width, const QColor& color)
{
    out.lines.push_back({x1, y1, x2, y1, width, color});
    out.lines.push_back({x2, y1, x2, y2, width, color});
    out.lines.push_back({x2, y2, x1, y2, width, color});
    out.lines.push_back({x1, y2, x1, y1, width, color});
}

} // namespace

table_layout layout_table(const QStringList& rows, const table_style& s)
{
    table_layout out;
    const int n = int(rows.size());
    int total = 0;
    if (n > 0) {
        for (const QString& cell : rows.first().split(QLatin1Char(';'))) {
            const QStringList f = cell.split(QLatin1Char('#'));
            if (f.size() > 1)
                total += f.at(1).trimmed().toInt();
        }
    }
    const int char_w = round_even(s.char_width);
    // W serves as the right edge's x, not as a distance from x1. With the default 112 units and 52
    // characters it is 5824, inside the 5870 of the picture.
    const int W = int(int16_t(char_w * total));
    const double bottom = s.y1 + s.char_height * (n + 1);
    const int x1 = round_even(s.x1), y1 = round_even(s.y1);

    add_box(out, x1, y1, W, round_even(bottom), 2, s.table);
    out.texts.push_back({round_even(s.x1 + 25 + (W / 2) - (double(s.title.size()) / 2.0) * char_w),
                         round_even(s.y1 + 0.2 * s.char_height), s.title, s.title_color});
    const int title_bottom = round_even(s.y1 + s.char_height);
    out.lines.push_back({x1, title_bottom, W, title_bottom, 2, s.table});

    for (int j = 1; j <= n; ++j) {
        // Row 1 ends two heights down, below the title: with the defaults it runs from 235 to 460.
        const double rb = s.y1 + (j + 1) * s.char_height;
        const double top = rb - s.char_height;
        out.lines.push_back({x1, round_even(rb), W, round_even(rb), 1, s.table});
        const QStringList cells = rows.at(j - 1).split(QLatin1Char(';'));
        const QColor color = (j == 1 && s.first_row_is_header) ? s.header : s.text;
        double x0 = 0;
        bool merged = false;
        for (int k = 0; k < cells.size(); ++k) {
            const QStringList f = cells.at(k).split(QLatin1Char('#'));
            const QString kind = f.value(0);
            const int width = f.value(1).trimmed().toInt();
            const QString align = f.value(2);
            const QString text = f.value(3);
            const int code = align == QLatin1String("E") ? 0 : align == QLatin1String("D") ? 1 : 2;
            const QString padded = formata_caracter(text, width, code);
            bool write = true;
            // Of a run of "M" cells the first alone is written, and the separators inside the run
            // are drawn white; an "N" cell ends the run.
            if (kind == QLatin1String("M")) {
                write = !merged;
                merged = true;
            } else {
                merged = false;
            }
            if (write)
                out.texts.push_back({round_even(s.x1 + 25 + x0), round_even(top + 0.2 * s.char_height), padded, color});
            x0 = round_even(x0 + s.char_width * width);
            if (k + 1 < cells.size()) {
                if (cells.at(k + 1).split(QLatin1Char('#')).value(0) == QLatin1String("N"))
                    merged = false;
                const int sx = round_even(s.x1 + x0);
                out.lines.push_back({sx, round_even(top + 10), sx, round_even(rb - 10), 1,
                                     merged ? QColor(Qt::white) : s.table});
            }
        }
    }
    // Drawn again so that the thick frame lies over the thin row lines ending on it.
    add_box(out, x1, y1, W, round_even(bottom), 2, s.table);
    return out;
}

void paint_table(QPainter& painter, const QSize& size, const table_layout& layout, double font_size)
{
    painter.save();
    painter.setWindow(0, 0, layout.scale_width, layout.scale_height);
    painter.setViewport(0, 0, size.width(), size.height());
    // The font is given in points on screen; in picture units it grows by
    // the scale of the picture.
    const double px = font_size * 96.0 / 72.0;
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    // At 250 pixels high, 8 points are 10.67 pixels and grow tenfold to 106 units; the lower
    // bounds of 1 guard against a zero height or font size.
    font.setPixelSize(qMax(1, int(px * layout.scale_height / qMax(1, size.height()))));
    painter.setFont(font);
    for (const table_line& l : layout.lines) {
        QPen pen(l.color);
        // Widths are in pixels while the painter works in picture units: at 587 pixels across, a
        // 2-pixel line becomes 20 units.
        pen.setWidthF(l.width * double(layout.scale_width) / qMax(1, size.width()));
        painter.setPen(pen);
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    for (const table_text& t : layout.texts) {
        painter.setPen(t.color);
        painter.drawText(QRect(t.x, t.y, layout.scale_width, layout.scale_height), Qt::AlignLeft | Qt::AlignTop,
                         t.text);
    }
    painter.restore();
}

} // namespace search
