/*
 * Turns the entries of a picture's drawing journal back into what shows of a value table, and
 * tells its faults as sentences. Positions go through px_x and px_y, and text widths through a
 * ruler in the entry's font, so entries drawn in different scales can be compared in pixels.
 * linhas_valores_desenhadas finds the cells and regras_na_altura the rules at one height;
 * valores_fora_das_celulas sets the two against each other. linhas_fora_da_tabela works apart from
 * these, on the inked pixels of each text.
 */
#include "common/celulas_tabela.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace testsupport {

namespace {

// Takes a position from the entry's units to pixels: with scale_left -10, scale_width 100 and a
// picture 500 pixels wide, x = 40 gives (40 + 10) * 500 / 100 = 250.
double px_x(const platform::PictureBox& pic, const platform::picture_op& op, double x)
{
    return (x - op.scale_left) * pic.width_px() / op.scale_width;
}

double px_y(const platform::PictureBox& pic, const platform::picture_op& op, double y)
{
    return (y - op.scale_top) * pic.height_px() / op.scale_height;
}

// A ruler in the picture's pixels with the entry's font.
platform::PictureBox regua_pixels(const platform::PictureBox& pic, const platform::picture_op& op)
{
    platform::PictureBox r(pic.width_px(), pic.height_px());
    // One unit of this scale is one pixel, so TextWidth and TextHeight answer in the same pixels
    // that px_x and px_y give.
    r.setScaleMode(platform::vbUser);
    r.setScaleWidth(pic.width_px());
    r.setScaleHeight(pic.height_px());
    r.setFontName(op.font_name);
    r.setFontSize(op.font_size);
    r.setFontBold(op.font_bold);
    return r;
}

} // namespace

std::vector<linha_valores_desenhada> linhas_valores_desenhadas(const platform::PictureBox& pic)
{
    static const QRegularExpression forma(QStringLiteral("^-?\\d+ dB( \\S+){9}$"));
    std::vector<linha_valores_desenhada> linhas;
    for (const auto& op : pic.journal()) {
        // The pattern is tried on the text with its blanks folded, but the cells below are cut
        // from the text as drawn, because its runs of blanks decide where each value stands.
        if (op.kind != platform::picture_op::text || !forma.match(op.str.simplified()).hasMatch())
            continue;
        const platform::PictureBox r = regua_pixels(pic, op);
        const double x0 = px_x(pic, op, op.x1);
        // The width of all that precedes character i, blanks included, gives that character's left
        // edge.
        auto x_de = [&](qsizetype i) { return x0 + r.TextWidth(op.str.left(i)); };
        linha_valores_desenhada l;
        l.y = px_y(pic, op, op.y1) + r.TextHeight(op.str) / 2;
        qsizetype i = 0;
        while (i < op.str.size()) {
            if (op.str[i] == u' ') {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < op.str.size() && op.str[j] != u' ')
                ++j;
            l.celulas.push_back({op.str.mid(i, j - i), x_de(i), x_de(j)});
            i = j;
        }
        // "80" and "dB" are one cell.
        if (l.celulas.size() >= 2) {
            // The pattern gives eleven words, so joining the first two leaves ten cells. The end
            // of "dB" has to be taken over before its cell is erased.
            l.celulas[0].texto += QStringLiteral(" dB");
            l.celulas[0].fim = l.celulas[1].fim;
            l.celulas.erase(l.celulas.begin() + 1);
        }
        linhas.push_back(l);
    }
    return linhas;
}

std::vector<double> regras_na_altura(const platform::PictureBox& pic, int64_t cor, double y)
{
    std::vector<double> xs;
    for (const auto& op : pic.journal()) {
        if (op.color != cor)
            continue;
        // An entry may be drawn upwards or downwards, so its ends are put in order before y is
        // tested; a rule that just reaches y counts as crossing it.
        const double y1 = px_y(pic, op, std::min(op.y1, op.y2)), y2 = px_y(pic, op, std::max(op.y1, op.y2));
        if (y < y1 || y > y2)
            continue;
        if (op.kind == platform::picture_op::line && op.x1 == op.x2) {
            xs.push_back(px_x(pic, op, op.x1));
        } else if (op.kind == platform::picture_op::box) {
            xs.push_back(px_x(pic, op, op.x1));
            xs.push_back(px_x(pic, op, op.x2));
        }
    }
    // std::unique compares neighbours, so the sort must come first: 120, 45.2 and 45 become 45,
    // 45.2 and 120, and then 45 and 120.
    std::sort(xs.begin(), xs.end());
    // The same edge drawn twice (a box beside a rule) is one rule.
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return std::fabs(a - b) < 0.5; }), xs.end());
    return xs;
}

QStringList valores_fora_das_celulas(const platform::PictureBox& pic, int64_t cor)
{
    QStringList falhas;
    const auto linhas = linhas_valores_desenhadas(pic);
    if (linhas.empty())
        falhas << QStringLiteral("no value line");
    for (const linha_valores_desenhada& l : linhas) {
        // Rules are taken at the middle of this line, so one that stops above or below that height
        // is not counted.
        const std::vector<double> regras = regras_na_altura(pic, cor, l.y);
        const QString nome = l.celulas.empty() ? QString() : l.celulas.front().texto;
        for (size_t k = 0; k < l.celulas.size(); ++k) {
            const celula_desenhada& c = l.celulas[k];
            for (double x : regras)
                if (x >= c.inicio && x <= c.fim)
                    falhas << QStringLiteral("%1: a rule at %2 runs through \"%3\" (%4 to %5)")
                                  .arg(nome)
                                  .arg(x)
                                  .arg(c.texto)
                                  .arg(c.inicio)
                                  .arg(c.fim);
            // One rule between each cell and the next, and the frame's
            // edges before the first and after the last (further tables
            // of the picture may stand beyond them).
            const double de = k == 0 ? -1e9 : l.celulas[k - 1].fim;
            // Both bounds are strict: a rule touching a cell's edge counts as running through the
            // cell, not as standing between two. With one cell ending at 40 and the next starting
            // at 50, a rule at 45 passes, while rules at 43 and 47 count 2 and are reported, as is
            // no rule at all.
            const auto entre = std::count_if(regras.begin(), regras.end(),
                                             [&](double x) { return x > de && x < c.inicio; });
            if (k == 0 ? entre == 0 : entre != 1)
                falhas << QStringLiteral("%1: %2 rules before \"%3\"").arg(nome).arg(entre).arg(c.texto);
        }
        if (!l.celulas.empty()
            && std::none_of(regras.begin(), regras.end(), [&](double x) { return x > l.celulas.back().fim; }))
            falhas << QStringLiteral("%1: \"%2\" runs past the frame").arg(nome, l.celulas.back().texto);
    }
    return falhas;
}

std::vector<std::pair<double, double>> titulos_desenhados(const platform::PictureBox& pic, const QString& texto,
                                                          double y_de, double y_ate)
{
    std::vector<std::pair<double, double>> titulos;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::text || op.str != texto || !op.font_bold)
            continue;
        // The band is tested against the top of the title, not its middle.
        const double y = px_y(pic, op, op.y1);
        if (y < y_de || y > y_ate)
            continue;
        const double x = px_x(pic, op, op.x1);
        titulos.push_back({x, x + regua_pixels(pic, op).TextWidth(texto)});
    }
    std::sort(titulos.begin(), titulos.end());
    return titulos;
}

QStringList linhas_fora_da_tabela(const platform::PictureBox& pic, int64_t cor, double scale_width, double abaixo_de,
                                  const QStringList& linhas)
{
    QStringList falhas;
    std::vector<const platform::picture_op*> textos;
    std::optional<QRectF> moldura;
    for (const auto& op : pic.journal()) {
        // Compared exactly, so the caller must give the very width the table was drawn with; a
        // nearly equal one leaves the entry out.
        if (op.scale_width != scale_width)
            continue;
        if (op.kind == platform::picture_op::text && op.y1 > abaixo_de && !op.str.trimmed().isEmpty())
            textos.push_back(&op);
        if (op.kind == platform::picture_op::box && op.color == cor) {
            const QRectF r(QPointF(px_x(pic, op, std::min(op.x1, op.x2)), px_y(pic, op, std::min(op.y1, op.y2))),
                           QPointF(px_x(pic, op, std::max(op.x1, op.x2)), px_y(pic, op, std::max(op.y1, op.y2))));
            // Other boxes of this colour may share the scale; the one reaching lowest is taken as
            // the frame.
            if (!moldura || r.bottom() > moldura->bottom())
                moldura = r;
        }
    }
    if (!moldura)
        return {QStringLiteral("no frame of the value table")};
    std::stable_sort(textos.begin(), textos.end(), [](auto* a, auto* b) { return a->y1 < b->y1; });
    if (qsizetype(textos.size()) != linhas.size())
        falhas << QStringLiteral("%1 lines drawn, %2 expected").arg(textos.size()).arg(linhas.size());
    // A wrong count does not stop the check: the lines both lists have are still paired by
    // position, so one line missing near the top can make those after it mismatch too.
    for (qsizetype k = 0; k < linhas.size() && k < qsizetype(textos.size()); ++k) {
        const platform::picture_op& op = *textos[size_t(k)];
        if (!op.str.simplified().startsWith(linhas[k])) {
            falhas << QStringLiteral("line %1 reads \"%2\" where \"%3\" was expected").arg(k + 1).arg(op.str.simplified(), linhas[k]);
            continue;
        }
        const platform::PictureBox r = regua_pixels(pic, op);
        const QRect tinta = r.TextInk(op.str, px_x(pic, op, op.x1), px_y(pic, op, op.y1));
        if (tinta.isEmpty()) {
            falhas << QStringLiteral("\"%1\": nothing inked, drawn at %2 of a picture %3 pixels tall")
                          .arg(linhas[k]).arg(px_y(pic, op, op.y1)).arg(pic.height_px());
            continue;
        }
        // QRect::bottom() is the last row inside the rectangle, so in a picture 300 pixels tall
        // ink ending at 299 fits and at 300 does not.
        if (tinta.top() < 0 || tinta.bottom() >= pic.height_px())
            falhas << QStringLiteral("\"%1\": ink from %2 to %3 outside the picture's %4 pixels")
                          .arg(linhas[k]).arg(tinta.top()).arg(tinta.bottom()).arg(pic.height_px());
        if (tinta.top() <= moldura->top() || tinta.bottom() >= moldura->bottom() || tinta.left() <= moldura->left()
            || tinta.right() >= moldura->right())
            falhas << QStringLiteral("\"%1\": ink from %2 to %3 outside the frame from %4 to %5")
                          .arg(linhas[k]).arg(tinta.top()).arg(tinta.bottom()).arg(moldura->top()).arg(moldura->bottom());
    }
    return falhas;
}

} // namespace testsupport
