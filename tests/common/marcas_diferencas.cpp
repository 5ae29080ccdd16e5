#include "common/marcas_diferencas.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

using platform::picture_op;

const char* nome_forma(forma_marca f)
{
    switch (f) {
    case forma_marca::circulo: return "circle";
    case forma_marca::quadrado: return "square";
    case forma_marca::triangulo: return "triangle";
    case forma_marca::losango: return "diamond";
    case forma_marca::triangulo_invertido: return "triangle pointing down";
    case forma_marca::estrela: return "star";
    case forma_marca::cruz: return "cross";
    case forma_marca::xis: return "x";
    case forma_marca::triangulo_direita: return "triangle pointing right";
    case forma_marca::triangulo_esquerda: return "triangle pointing left";
    case forma_marca::ampulheta: return "hourglass";
    case forma_marca::gravata: return "bow tie";
    case forma_marca::seta_cima: return "arrow up";
    case forma_marca::seta_baixo: return "arrow down";
    case forma_marca::semicirculo_cima: return "dome";
    case forma_marca::semicirculo_baixo: return "bowl";
    case forma_marca::estrela_quatro: return "four-pointed star";
    case forma_marca::tripe: return "Y";
    case forma_marca::tripe_invertido: return "upturned Y";
    case forma_marca::te: return "T";
    }
    return "?";
}

namespace {

QPointF centro(const picture_op& op)
{
    if (op.kind == picture_op::circle)
        return {op.x1, op.y1};
    QPointF c;
    for (const QPointF& p : op.points)
        c += p;
    return c / double(op.points.size());
}

struct Caixa {
    double x1, y1, x2, y2;
    bool contem(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The key's white box, filled and framed, inside the chart's scale.
std::optional<Caixa> caixa_chave(const std::vector<picture_op>& diario, double scale_width)
{
    for (const picture_op& op : diario)
        if (op.kind == picture_op::filled_box && op.color == 0xFFFFFF && op.scale_width == scale_width)
            return Caixa{std::min(op.x1, op.x2), std::min(op.y1, op.y2), std::max(op.x1, op.x2), std::max(op.y1, op.y2)};
    return std::nullopt;
}

} // namespace

std::optional<forma_marca> forma_de(const picture_op& op)
{
    if (op.kind == picture_op::circle)
        return forma_marca::circulo;
    if (op.kind != picture_op::polygon)
        return std::nullopt;
    const QPointF c = centro(op);
    const auto& p = op.points;
    // Whether the figure's first edge is level (a square's, an hourglass's
    // or an upright cross's top).
    const bool topo_reto = p.size() > 1 && std::abs(p[0].y() - p[1].y()) < 1e-9;
    switch (p.size()) {
    case 3: {
        // Where the apex (the first corner) points from the centre, on the
        // picture (user units of both axes to pixels).
        const double dx = (p[0].x() - c.x()) / op.scale_width, dy = (p[0].y() - c.y()) / op.scale_height;
        if (std::abs(dy) * 1e3 > std::abs(dx))
            return dy < 0 ? forma_marca::triangulo : forma_marca::triangulo_invertido;
        return dx > 0 ? forma_marca::triangulo_direita : forma_marca::triangulo_esquerda;
    }
    case 4: return topo_reto ? forma_marca::quadrado : forma_marca::losango;
    case 6: return topo_reto ? forma_marca::ampulheta : forma_marca::gravata;
    // The T's bar is level on top; the four-pointed star starts at its top point.
    case 8: return topo_reto ? forma_marca::te : forma_marca::estrela_quatro;
    case 7: {
        // An arrow: its tip (the first corner) above its middle or below.
        return p[0].y() < c.y() ? forma_marca::seta_cima : forma_marca::seta_baixo;
    }
    case 9: {
        // A Y reaches furthest below its middle (its one arm down), the
        // upturned Y above.
        double cima = 0, baixo = 0;
        for (const QPointF& q : p)
            cima = std::max(cima, c.y() - q.y()), baixo = std::max(baixo, q.y() - c.y());
        return baixo > cima ? forma_marca::tripe : forma_marca::tripe_invertido;
    }
    case 10: return forma_marca::estrela;
    // A half disc from one end of its flat side round its arc: the arc's
    // middle corner over its ends for a dome, under them for a bowl.
    case 11: return p[5].y() < p[0].y() ? forma_marca::semicirculo_cima : forma_marca::semicirculo_baixo;
    case 12: return topo_reto ? forma_marca::cruz : forma_marca::xis;
    default: return std::nullopt;
    }
}

std::vector<marca_desenhada> marcas_pontos(const std::vector<picture_op>& diario, double scale_width, int64_t cor)
{
    const auto chave = caixa_chave(diario, scale_width);
    std::vector<marca_desenhada> r;
    for (const picture_op& op : diario) {
        const auto f = forma_de(op);
        if (!f || op.color != cor || op.scale_width != scale_width)
            continue;
        const QPointF c = centro(op);
        if (chave && chave->contem(c.x(), c.y()))
            continue;
        r.push_back({*f, c.x(), c.y(), op.color, op.fill_color, op.scale_width});
    }
    return r;
}

std::vector<entrada_chave> chave_estimulos(const std::vector<picture_op>& diario, double scale_width)
{
    std::vector<entrada_chave> r;
    const auto chave = caixa_chave(diario, scale_width);
    if (!chave)
        return r;
    std::vector<const picture_op*> nomes;
    for (const picture_op& op : diario)
        if (op.kind == picture_op::text && op.scale_width == scale_width && chave->contem(op.x1, op.y1))
            nomes.push_back(&op);
    // Column by column (names that start at one x), each top to bottom.
    std::sort(nomes.begin(), nomes.end(), [](auto* a, auto* b) {
        return std::abs(a->x1 - b->x1) > 1e-6 ? a->x1 < b->x1 : a->y1 < b->y1;
    });
    for (size_t k = 0; k < nomes.size(); ++k) {
        // The name's row: from its top to the next name's of its column (or
        // the box's bottom); from the column before's names to its own.
        const bool seguinte = k + 1 < nomes.size() && std::abs(nomes[k + 1]->x1 - nomes[k]->x1) <= 1e-6;
        const double de = nomes[k]->y1, ate = seguinte ? nomes[k + 1]->y1 : chave->y2;
        double desde = chave->x1;
        for (const picture_op* n : nomes)
            if (n->x1 < nomes[k]->x1 - 1e-6)
                desde = std::max(desde, n->x1);
        entrada_chave e{nomes[k]->str, std::nullopt, -1};
        for (const picture_op& op : diario) {
            if (op.scale_width != scale_width)
                continue;
            const auto f = forma_de(op);
            const QPointF c = f ? centro(op) : QPointF(op.x1, op.y1);
            if (!chave->contem(c.x(), c.y()) || c.x() >= nomes[k]->x1 || c.x() <= desde || c.y() <= de || c.y() >= ate)
                continue;
            if (f)
                e.forma = f;
            else if (op.kind == picture_op::line && op.y1 == op.y2)
                e.estilo = op.draw_style;
        }
        r.push_back(e);
    }
    return r;
}

std::vector<ponto_lido> pontos_pela_chave(const std::vector<picture_op>& diario, double scale_width, int64_t cor)
{
    const auto chave = chave_estimulos(diario, scale_width);
    std::vector<ponto_lido> r;
    for (const marca_desenhada& m : marcas_pontos(diario, scale_width, cor)) {
        ponto_lido p{m, QString()};
        int vezes = 0;
        for (const entrada_chave& e : chave)
            if (e.forma == m.forma) {
                p.estimulo = e.nome;
                ++vezes;
            }
        if (vezes != 1)
            p.estimulo.clear();
        r.push_back(p);
    }
    return r;
}

} // namespace testsupport
