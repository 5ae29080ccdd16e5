#include "analysis/grafico_diferencas.h"

#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>

namespace dialogos {

namespace {
constexpr int64_t kPreto = 0x000000;
constexpr int64_t kBranco = 0xFFFFFF;
constexpr int64_t kAzul = 0xFF0000;        // &HFF0000: blue
constexpr int64_t kVermelho = 0x0000FF;
constexpr int64_t kAzulEscuro = 0x800000;  // RGB(0, 0, 128)
constexpr int64_t kCinza = 0x808080;
constexpr int64_t kCinzaTexto = 0x80000011;  // the system's grey-text colour
const char* const kNomesPicosBera[8] = {"", "I", "II", "III", "IV", "V", "VI", "VII"};

void escreve(platform::PictureBox& pic, double x, double y, double tamanho, bool negrito, const QString& texto,
             int64_t cor = kPreto)
{
    pic.setFontSize(tamanho);
    pic.setFontBold(negrito);
    pic.setForeColor(cor);
    pic.setCurrentX(x);
    pic.setCurrentY(y);
    pic.Print(texto);
}

// Texts placed by their own size in the picture's font, so that they sit
// where they belong at any font size: centred on x (`meio` 0.5) or ending
// at x (`meio` 1), their middle at height y.
void escreve_junto(platform::PictureBox& pic, double x, double y, double tamanho, const QString& texto, double meio)
{
    pic.setFontSize(tamanho);
    pic.setFontBold(false);
    escreve(pic, x - meio * pic.TextWidth(texto), y - pic.TextHeight(texto) / 2, tamanho, false, texto);
}

float numero(const QString& t)
{
    return t.isEmpty() || t == QStringLiteral("---") ? 0.0f : vb::CSng(t);
}

constexpr double kRaioPonto = 6;

// Vertical units of the picture's current scale per horizontal unit: a
// length taken in horizontal units keeps its size upright.
double vertical_por_horizontal(const platform::PictureBox& pic)
{
    return (pic.from_px_y(1) - pic.from_px_y(0)) / (pic.from_px_x(1) - pic.from_px_x(0));
}

// A rectangle of the chart, in the picture's current scale.
struct Retangulo {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool cruza(const Retangulo& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

// Whether the segment (ax, ay)-(bx, by) runs through the rectangle.
bool segmento_cruza(const Retangulo& r, double ax, double ay, double bx, double by)
{
    // Clipped to the rectangle's band of x, then tested against its band of y.
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    auto corta = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    return corta(-dx, ax - r.x1) && corta(dx, r.x2 - ax) && corta(-dy, ay - r.y1) && corta(dy, r.y2 - ay) && t0 <= t1;
}

// What the chart shows and its key must leave uncovered: the marks of the
// points, the lines between them and the names of the waves beside them.
struct ObstaculosGrafico {
    std::vector<Retangulo> caixas;
    std::vector<std::array<double, 4>> segmentos;
    bool livre(const Retangulo& r) const
    {
        for (const Retangulo& c : caixas)
            if (r.cruza(c))
                return false;
        for (const auto& s : segmentos)
            if (segmento_cruza(r, s[0], s[1], s[2], s[3]))
                return false;
        return true;
    }
};

// The key of the stimuli: for each, a stretch of its pen with its mark in
// the middle, and its name, on white, framed; in as few columns as leave
// every point, line and wave name of the chart, and its frame and axes,
// uncovered, nearest the upper right corner (high intensities and long
// latencies, which responses seldom reach). Where the chart has no such
// room anywhere, the key stands where it covers the fewest.
// Where a key of `n` rows of `linha` in columns `coluna` wide stands in
// `dentro` clear of `obstaculos`, nearest its upper right corner: with the
// fewest columns that find such room; else where it covers the fewest.
struct LugarChave {
    Retangulo caixa;
    size_t colunas = 1, linhas = 1;
    size_t cobertos = SIZE_MAX;
};
LugarChave lugar_chave(size_t n, double coluna, double linha, double margem_vertical, const Retangulo& dentro,
                       const ObstaculosGrafico& obstaculos)
{
    LugarChave escolhido;
    for (size_t colunas = 1; colunas <= n && escolhido.cobertos != 0; ++colunas) {
        const size_t linhas = (n + colunas - 1) / colunas;
        if (colunas > 1 && (n + colunas - 2) / (colunas - 1) == linhas)
            continue;  // no row fewer than with one column less
        const double w = coluna * double(colunas), h = 2 * margem_vertical + linha * double(linhas);
        if (w > dentro.x2 - dentro.x1 || h > dentro.y2 - dentro.y1)
            continue;
        // From the upper right corner leftwards and downwards, in steps of
        // a fortieth of the room.
        const double passo_x = (dentro.x2 - dentro.x1 - w) / 40, passo_y = (dentro.y2 - dentro.y1 - h) / 40;
        for (int j = 0; j <= 40 && escolhido.cobertos != 0; ++j)
            for (int i = 0; i <= 40; ++i) {
                const double x2 = dentro.x2 - passo_x * i, y1 = dentro.y1 + passo_y * j;
                const Retangulo r{x2 - w, y1, x2, y1 + h};
                size_t cobertos = 0;
                if (!obstaculos.livre(r)) {
                    for (const Retangulo& c : obstaculos.caixas)
                        cobertos += r.cruza(c);
                    for (const auto& s : obstaculos.segmentos)
                        cobertos += segmento_cruza(r, s[0], s[1], s[2], s[3]);
                }
                if (cobertos < escolhido.cobertos) {
                    escolhido = LugarChave{r, colunas, linhas, cobertos};
                    if (cobertos == 0)
                        break;
                }
            }
    }
    return escolhido;
}

// The key of the stimuli: for each, a stretch of its pen with its mark in
// the middle, and its name, on white, framed; in as few columns as leave
// every point, line and wave name of the chart, its frame and axes and
// what the caller writes inside it uncovered, nearest the upper right
// corner (high intensities and long latencies, which responses seldom
// reach). A chart too full for the key at its letters' size takes it in
// letters down to six sevenths of that size; one too full even then has it
// where it covers the fewest.
void legenda_estimulos(platform::PictureBox& pic, const TabelasDiferencas& t, const ParametrosGraficoDiferencas& p,
                       const ObstaculosGrafico& obstaculos)
{
    const double esquerda = p.a + 45, direita = p.a + 773, topo = p.b, base = p.b + 3700;
    const size_t n = t.secoes.size();
    const double k = vertical_por_horizontal(pic);
    const double amostra = 56;  // the width of 10 dB
    pic.setFontSize(p.tamanho_rotulos);
    pic.setFontBold(true);
    const double titulo = pic.TextHeight(QStringLiteral("T(ms)"));
    pic.setFontBold(false);
    struct Medidas {
        double tamanho, altura, margem, margem_vertical, linha, coluna;
    };
    auto medidas = [&](double tamanho) {
        pic.setFontSize(tamanho);
        pic.setFontBold(false);
        double largura = 0, altura = 0;
        for (const SecaoDiferencas& s : t.secoes) {
            largura = std::max(largura, pic.TextWidth(s.estimulo));
            altura = std::max(altura, pic.TextHeight(s.estimulo));
        }
        const double margem = pic.TextWidth(QStringLiteral("0"));
        // A row holds its name and its mark with a little room between marks.
        return Medidas{tamanho, altura, margem, margem * k, std::max(altura, 2.8 * kRaioPonto * k),
                       margem + amostra + margem + largura + margem};
    };
    // Inside the frame, clear of its edges, of the "T(ms)" title and of
    // the ticks along the axes.
    auto dentro_de = [&](const Medidas& m) {
        return Retangulo{esquerda + 12, topo + titulo + m.margem_vertical, direita - 1, base - 60};
    };
    Medidas m = medidas(p.tamanho_rotulos);
    LugarChave lugar = lugar_chave(n, m.coluna, m.linha, m.margem_vertical, dentro_de(m), obstaculos);
    for (double tamanho = p.tamanho_rotulos - 0.5; lugar.cobertos != 0 && tamanho >= p.tamanho_rotulos * 6 / 7 - 1e-9;
         tamanho -= 0.5) {
        const Medidas menor = medidas(tamanho);
        const LugarChave l = lugar_chave(n, menor.coluna, menor.linha, menor.margem_vertical, dentro_de(menor), obstaculos);
        if (l.cobertos == 0)
            m = menor, lugar = l;
    }
    if (lugar.cobertos == SIZE_MAX)  // a chart too small for any key: the corner, as ever
        lugar = LugarChave{{direita - m.coluna, topo, direita, topo + 2 * m.margem_vertical + m.linha * double(n)}, 1, n, 0};
    const Retangulo& caixa = lugar.caixa;
    pic.setDrawStyle(platform::vbSolid);
    pic.LineBoxFilled(caixa.x1, caixa.y1, caixa.x2, caixa.y2, kBranco);
    pic.LineBox(caixa.x1, caixa.y1, caixa.x2, caixa.y2, kPreto);
    // Down each column, then on to the next.
    for (size_t s = 0; s < n; ++s) {
        const size_t c = s / lugar.linhas, l = s % lugar.linhas;
        const double x_amostra = caixa.x1 + m.coluna * double(c) + m.margem;
        const double x_texto = x_amostra + amostra + m.margem;
        const double meio = caixa.y1 + m.margem_vertical + m.linha * (double(l) + 0.5);
        pic.setDrawStyle(estilo_estimulo(s));
        pic.Line(x_amostra, meio, x_amostra + amostra, meio, kPreto);
        pic.setDrawStyle(platform::vbSolid);
        desenha_marca(pic, marca_estimulo(s), x_amostra + amostra / 2, meio, kRaioPonto, kPreto, kPreto);
        escreve(pic, x_texto, meio - m.altura / 2, m.tamanho, false, t.secoes[s].estimulo);
    }
}

// A line of a stimulus's name over its value rows, bold, at the rows' x.
// The lines of linhas_nome_estimulo fit the "Estimulo" column in a face
// whose letters are all as wide as its digits; in any other face a line
// wider than the column is narrowed so that it stays inside the column's
// rules.
void nome_sobre_valores(platform::PictureBox& pic, double x, double y, double tamanho, const QString& nome)
{
    const auto regras = regras_valores_diferencas(pic, x, tamanho);
    const double letra = (regras[1] - regras[0]) / diferencas::CARACTERES_CELULA;
    // The rule stands in the middle of the column's last blank.
    const double cabe = regras[0] - x - letra / 2;
    pic.setFontSize(tamanho);
    pic.setFontBold(true);
    const int antes = pic.FontStretch();
    const double largura = pic.TextWidth(nome);
    if (largura > cabe + letra / 100) {
        int estreito = int(100 * cabe / largura);
        pic.setFontStretch(estreito);
        while (estreito > 50 && pic.TextWidth(nome) > cabe)
            pic.setFontStretch(--estreito);
    }
    escreve(pic, x, y, tamanho, true, nome);
    pic.setFontStretch(antes);
}
} // namespace

namespace {
// The corners of the marks whose corners' mean is not their middle by
// construction (the arrows, the half discs, the four-pointed star, the Ys
// and the T),
// from the top left, clockwise, moved so that their mean is the point.
std::vector<QPointF> figura_centrada(MarcaPonto marca, double raio,
                                     const std::function<QPointF(double, double)>& ponto)
{
    std::vector<QPointF> d;
    auto polar = [&](double comprimento, double graus) {
        // Clockwise from the top, on the picture (y grows downwards).
        const double r = graus * std::numbers::pi / 180;
        d.push_back({comprimento * std::sin(r), -comprimento * std::cos(r)});
    };
    switch (marca) {
    case MarcaPonto::semicirculo_cima:
    case MarcaPonto::semicirculo_baixo: {
        // The arc in ten steps from the left end of the flat side: over the
        // top for the dome, under the bottom for the bowl.
        const double r = raio * 1.35;
        const bool cima = marca == MarcaPonto::semicirculo_cima;
        for (int i = 0; i <= 10; ++i)
            polar(r, cima ? -90 + 18.0 * i : 270 - 18.0 * i);
        break;
    }
    case MarcaPonto::estrela_quatro:
        for (int i = 0; i < 8; ++i)
            polar(i % 2 ? raio * 0.55 : raio * 1.5, 45.0 * i);
        break;
    case MarcaPonto::tripe:
    case MarcaPonto::tripe_invertido: {
        // Three arms of one thickness, 120 degrees apart: a Y has one arm
        // down, the upturned Y one arm up.
        const double braco = raio * 1.45, meia = raio * 0.38;
        const double inicio = marca == MarcaPonto::tripe ? -60 : 0;
        for (int i = 0; i < 3; ++i) {
            const double g = inicio + 120.0 * i, r = g * std::numbers::pi / 180;
            // The arm's axis (along) and its side (across), on the picture.
            const double ax = std::sin(r), ay = -std::cos(r), cx = std::cos(r), cy = std::sin(r);
            d.push_back({braco * ax - meia * cx, braco * ay - meia * cy});
            d.push_back({braco * ax + meia * cx, braco * ay + meia * cy});
            // The corner between this arm and the next.
            polar(meia / std::sin(std::numbers::pi / 3), g + 60);
        }
        break;
    }
    case MarcaPonto::seta_cima:
    case MarcaPonto::seta_baixo: {
        // The tip first, then round the head and the shaft.
        const double cabeca = raio * 1.3, h = raio * 1.4, ombro = raio * 0.1, haste = raio * 0.4;
        d = {{0, -h}, {cabeca, ombro}, {haste, ombro}, {haste, h}, {-haste, h}, {-haste, ombro}, {-cabeca, ombro}};
        if (marca == MarcaPonto::seta_baixo)
            for (QPointF& q : d)
                q.setY(-q.y());
        break;
    }
    case MarcaPonto::te: {
        const double w = raio * 1.35, h = raio * 1.35, barra = raio * 0.8, haste = raio * 0.42;
        d = {{-w, -h}, {w, -h}, {w, -h + barra}, {haste, -h + barra},
             {haste, h}, {-haste, h}, {-haste, -h + barra}, {-w, -h + barra}};
        break;
    }
    default: break;
    }
    QPointF media;
    for (const QPointF& q : d)
        media += q;
    if (!d.empty())
        media /= double(d.size());
    std::vector<QPointF> p;
    for (const QPointF& q : d)
        p.push_back(ponto(q.x() - media.x(), q.y() - media.y()));
    return p;
}
} // namespace

MarcaPonto marca_estimulo(size_t s)
{
    static const MarcaPonto marcas[] = {
        MarcaPonto::circulo,           MarcaPonto::quadrado,           MarcaPonto::triangulo, MarcaPonto::losango,
        MarcaPonto::triangulo_invertido, MarcaPonto::estrela,          MarcaPonto::cruz,      MarcaPonto::xis,
        MarcaPonto::triangulo_direita, MarcaPonto::triangulo_esquerda, MarcaPonto::ampulheta, MarcaPonto::gravata,
        MarcaPonto::seta_cima,  MarcaPonto::seta_baixo,     MarcaPonto::semicirculo_cima,
        MarcaPonto::semicirculo_baixo, MarcaPonto::estrela_quatro,     MarcaPonto::tripe,
        MarcaPonto::tripe_invertido,   MarcaPonto::te};
    static_assert(std::size(marcas) == MARCAS_ESTIMULOS);
    return marcas[s % std::size(marcas)];
}

int estilo_estimulo(size_t s)
{
    static const int estilos[] = {platform::vbSolid, platform::vbDash, platform::vbDot, platform::vbDashDot,
                                  platform::vbDashDotDot};
    static_assert(std::size(estilos) == ESTILOS_ESTIMULOS);
    // Each round of the marks moves the pens on by one: the pair comes
    // round again only after MARCAS_ESTIMULOS * ESTILOS_ESTIMULOS stimuli.
    return estilos[(s + s / MARCAS_ESTIMULOS) % std::size(estilos)];
}

void desenha_marca(platform::PictureBox& pic, MarcaPonto marca, double x, double y, double raio, int64_t cor,
                   int64_t preenchimento)
{
    const int estilo = pic.FillStyle();
    pic.setFillStyle(platform::vbFSSolid);
    pic.setFillColor(preenchimento);
    // Vertical units per horizontal unit on the picture, so that a figure
    // keeps its shape under a user scale whose axes differ (as a circle's
    // radius is taken in horizontal units on both axes).
    const double k = vertical_por_horizontal(pic);
    auto ponto = [&](double dx, double dy) { return QPointF(x + dx, y + dy * k); };
    // Figures of about the circle's area, each centred on the point (the
    // mean of its corners).
    const double l = raio * 0.85, d = raio * 1.15, t = raio * 1.3, c = t * 0.8660254;
    // The cross's arms and the hourglass's halves.
    const double braco = raio * 1.2, meia = raio * 0.4, a = raio * 1.05, cintura = a * 0.2;
    // (dx, dy) turned clockwise on the picture by `graus` about the centre.
    auto gira = [&](double dx, double dy, double graus) {
        const double r = graus * std::numbers::pi / 180;
        return ponto(dx * std::cos(r) - dy * std::sin(r), dx * std::sin(r) + dy * std::cos(r));
    };
    switch (marca) {
    case MarcaPonto::circulo: pic.Circle(x, y, raio, cor); break;
    case MarcaPonto::quadrado: pic.Polygon({ponto(-l, -l), ponto(l, -l), ponto(l, l), ponto(-l, l)}, cor); break;
    case MarcaPonto::triangulo: pic.Polygon({ponto(0, -t), ponto(c, t / 2), ponto(-c, t / 2)}, cor); break;
    case MarcaPonto::losango: pic.Polygon({ponto(0, -d), ponto(d, 0), ponto(0, d), ponto(-d, 0)}, cor); break;
    case MarcaPonto::triangulo_invertido: pic.Polygon({ponto(0, t), ponto(-c, -t / 2), ponto(c, -t / 2)}, cor); break;
    case MarcaPonto::triangulo_direita: pic.Polygon({ponto(t, 0), ponto(-t / 2, c), ponto(-t / 2, -c)}, cor); break;
    case MarcaPonto::triangulo_esquerda: pic.Polygon({ponto(-t, 0), ponto(t / 2, -c), ponto(t / 2, c)}, cor); break;
    case MarcaPonto::estrela: {
        // Five points from the top, the inner corners between them.
        std::vector<QPointF> p;
        const double fora = raio * 1.45, dentro = fora * 0.45;
        for (int i = 0; i < 10; ++i)
            p.push_back(gira(0, -(i % 2 ? dentro : fora), 36.0 * i));
        pic.Polygon(p, cor);
        break;
    }
    case MarcaPonto::cruz:
    case MarcaPonto::xis: {
        // The upright cross from the top arm's left corner, clockwise; the
        // x is the same cross turned by an eighth.
        const double giro = marca == MarcaPonto::xis ? 45 : 0;
        const double canto[12][2] = {{-meia, -braco}, {meia, -braco}, {meia, -meia},  {braco, -meia},
                                     {braco, meia},   {meia, meia},   {meia, braco},  {-meia, braco},
                                     {-meia, meia},   {-braco, meia}, {-braco, -meia}, {-meia, -meia}};
        std::vector<QPointF> cruz;
        for (const auto& q : canto)
            cruz.push_back(gira(q[0], q[1], giro));
        pic.Polygon(cruz, cor);
        break;
    }
    case MarcaPonto::ampulheta:
        pic.Polygon({ponto(-a, -a), ponto(a, -a), ponto(cintura, 0), ponto(a, a), ponto(-a, a), ponto(-cintura, 0)},
                    cor);
        break;
    case MarcaPonto::gravata:
        pic.Polygon({ponto(-a, -a), ponto(0, -cintura), ponto(a, -a), ponto(a, a), ponto(0, cintura), ponto(-a, a)},
                    cor);
        break;
    default:
        pic.Polygon(figura_centrada(marca, raio, ponto), cor);
        break;
    }
    pic.setFillStyle(estilo);
}

double x_linhas_valores(const ParametrosGraficoDiferencas& p)
{
    return p.a + 17;
}

void gfun__plora_resultado_diferenca(platform::PictureBox& pic, const TabelasDiferencas& t,
                                     const ParametrosGraficoDiferencas& p)
{
    const double a = p.a, b = p.b;
    const double x0 = a + 45, base = b + 3700;
    const int passo = diferencas::passo_latencia(t.janela_temporal);
    auto x_de = [&](double db) { return x0 + db * 5.6; };
    auto y_de = [&](double ms) { return base - ms * 370.0 / passo; };
    const int64_t cor_esq = p.cores ? kAzul : kPreto;
    const int64_t cor_dir = p.cores ? kVermelho : kCinzaTexto;

    pic.setDrawStyle(platform::vbSolid);
    pic.setFillStyle(platform::vbFSTransparent);
    pic.LineBox(x0, b, a + 773, base, kPreto);

    // The normal band of wave V.
    std::vector<PontoFaixaNormal> faixa = p.faixa_normal;
    std::stable_sort(faixa.begin(), faixa.end(), [](auto& l, auto& r) { return l.intensidade < r.intensidade; });
    for (size_t k = 1; k < faixa.size(); ++k) {
        const auto& f0 = faixa[k - 1];
        const auto& f1 = faixa[k];
        pic.Line(x_de(f0.intensidade), y_de(f0.latencia + f0.tolerancia), x_de(f1.intensidade),
                 y_de(f1.latencia + f1.tolerancia), kCinza);
        pic.Line(x_de(f0.intensidade), y_de(f0.latencia - f0.tolerancia), x_de(f1.intensidade),
                 y_de(f1.latencia - f1.tolerancia), kCinza);
    }

    pic.setDrawStyle(platform::vbDot);
    for (int db = 10; db <= 120; db += 10)
        pic.Line(x_de(db), b, x_de(db), base, kCinzaTexto);
    for (int k = 1; k <= 9; ++k)
        pic.Line(x0, base - k * 370.0, x_de(130), base - k * 370.0, kCinzaTexto);
    pic.setDrawStyle(platform::vbSolid);

    const bool nhl = p.str_gerais_escala_dB == QStringLiteral("NHL");
    // Each intensity label centred under its tick, each latency label
    // ending just left of its tick at the tick's height.
    for (int db = 10; db <= 130; db += 10) {
        pic.Line(x_de(db), base - 55, x_de(db), base + 75, kPreto);
        const QString rotulo = nhl ? vb::CStr(static_cast<float>(db) - p.sng_gerais_relacao_db_NHL) : QString::number(db);
        pic.setFontSize(p.tamanho_rotulos);
        pic.setFontBold(false);
        escreve_junto(pic, x_de(db), base + 75 + pic.TextHeight(rotulo) / 2, p.tamanho_rotulos, rotulo, 0.5);
    }
    for (int k = 1; k <= 10; ++k) {
        const double y = base - k * 370.0;
        pic.Line(x0 - 5, y, x0 + 2, y, kPreto);
        escreve_junto(pic, x0 - 12, y, p.tamanho_rotulos, QString::number(k * passo).rightJustified(2, u' '), 1);
    }
    escreve(pic, a + 50, b, p.tamanho_rotulos, true, QStringLiteral("T(ms)"));

    // With several stimuli the chart names them: each stimulus's lines in a
    // pen of its own, said by a key in the corner the responses leave free
    // (high intensities, long latencies).
    // The points of every stimulus and ear, wave by wave, by intensity.
    auto pontos_de = [&](const std::vector<LinhaResultados>& linhas, int c) {
        std::vector<std::pair<double, const LinhaResultados*>> pontos;
        for (const LinhaResultados& l : linhas)
            if (numero(l[static_cast<size_t>(c)]) > 0)
                pontos.push_back({vb::Val(l[1]), &l});
        std::stable_sort(pontos.begin(), pontos.end(), [](auto& l, auto& r) { return l.first < r.first; });
        return pontos;
    };
    auto latencia = [&](const LinhaResultados& l, int c) { return y_de(numero(l[static_cast<size_t>(c)])); };
    const bool varios = t.secoes.size() > 1;
    if (varios) {
        ObstaculosGrafico obstaculos;
        const double k = vertical_por_horizontal(pic);
        // The widest mark reaches a half again its radius from its middle.
        const double r = 1.5 * kRaioPonto;
        pic.setFontSize(p.tamanho_rotulos);
        pic.setFontBold(true);
        for (const SecaoDiferencas& secao : t.secoes)
            for (const auto* linhas : {&secao.direita, &secao.esquerda})
                for (int c = 2; c <= 8; ++c) {
                    const auto pontos = pontos_de(*linhas, c);
                    for (size_t i = 0; i < pontos.size(); ++i) {
                        const double x = x_de(pontos[i].first), y = latencia(*pontos[i].second, c);
                        obstaculos.caixas.push_back({x - r, y - r * k, x + r, y + r * k});
                        if (i > 0)
                            obstaculos.segmentos.push_back(
                                {x_de(pontos[i - 1].first), latencia(*pontos[i - 1].second, c), x, y});
                    }
                    if (!pontos.empty()) {
                        const QString nome = QString::fromLatin1(kNomesPicosBera[c - 1]);
                        const double x = x_de(pontos.back().first) + 15, y = latencia(*pontos.back().second, c);
                        obstaculos.caixas.push_back({x, y, x + pic.TextWidth(nome), y + pic.TextHeight(nome)});
                    }
                }
        pic.setFontBold(false);
        for (const auto& r : p.reservados)
            obstaculos.caixas.push_back({r[0], r[1], r[2], r[3]});
        legenda_estimulos(pic, t, p, obstaculos);
    }

    // The points of each ear, the right first, stimulus by stimulus: a line
    // joins the points of one stimulus only.
    for (size_t s = 0; s < t.secoes.size(); ++s) {
        const SecaoDiferencas& secao = t.secoes[s];
        const int traco = estilo_estimulo(s);
        const MarcaPonto marca = marca_estimulo(s);
        const std::pair<const std::vector<LinhaResultados>*, int64_t> lados[2] = {{&secao.direita, cor_dir},
                                                                                  {&secao.esquerda, cor_esq}};
        for (const auto& [linhas, cor] : lados) {
            for (int c = 2; c <= 8; ++c) {
                const auto pontos = pontos_de(*linhas, c);
                pic.setDrawStyle(traco);
                for (size_t k = 1; k < pontos.size(); ++k)
                    pic.Line(x_de(pontos[k - 1].first), y_de(numero((*pontos[k - 1].second)[static_cast<size_t>(c)])),
                             x_de(pontos[k].first), y_de(numero((*pontos[k].second)[static_cast<size_t>(c)])), cor);
                pic.setDrawStyle(platform::vbSolid);
                pic.setFillStyle(platform::vbFSTransparent);
                for (const auto& [intensidade, l] : pontos) {
                    const bool media = (*l)[0].endsWith(QStringLiteral("©"));
                    desenha_marca(pic, marca, x_de(intensidade), y_de(numero((*l)[static_cast<size_t>(c)])), kRaioPonto,
                                  cor, media ? kBranco : cor);
                }
                if (!pontos.empty()) {
                    const auto& ultimo = pontos.back();
                    escreve(pic, x_de(ultimo.first) + 15, y_de(numero((*ultimo.second)[static_cast<size_t>(c)])),
                            p.tamanho_rotulos, true, QString::fromLatin1(kNomesPicosBera[c - 1]), cor);
                }
            }
        }
    }

    // The value lines, under the name of their stimulus when there are
    // several: a row belongs to the stimulus named above it.
    const std::vector<LinhaValores> linhas = linhas_tabela_valores(t, p);
    for (size_t k = 0; k < linhas.size(); ++k) {
        if (linhas[k].nome)
            nome_sobre_valores(pic, x_linhas_valores(p), y_linha_valores(p, k), p.tamanho_linhas, linhas[k].texto);
        else
            escreve(pic, x_linhas_valores(p), y_linha_valores(p, k), p.tamanho_linhas, false, linhas[k].texto);
    }
}

QStringList linhas_nome_estimulo(const QString& nome)
{
    QStringList linhas;
    for (const QString& palavra : nome.split(u' ', Qt::SkipEmptyParts)) {
        if (!linhas.isEmpty() && linhas.back().size() + 1 + palavra.size() <= CARACTERES_NOME)
            linhas.back() += u' ' + palavra;
        else
            linhas << palavra;
    }
    return linhas;
}

std::vector<LinhaValores> linhas_tabela_valores(const TabelasDiferencas& t, const ParametrosGraficoDiferencas& p)
{
    std::vector<LinhaValores> linhas;
    const bool varios = t.secoes.size() > 1;
    for (const SecaoDiferencas& secao : t.secoes) {
        const QStringList valores =
            diferencas::linhas_valores_diferencas(secao.diferencas, p.str_gerais_escala_dB, p.sng_gerais_relacao_db_NHL);
        if (varios && !valores.isEmpty())
            for (const QString& parte : linhas_nome_estimulo(secao.estimulo))
                linhas.push_back({parte, true});
        for (const QString& l : valores)
            linhas.push_back({l, false});
    }
    return linhas;
}

double y_linha_valores(const ParametrosGraficoDiferencas& p, size_t k)
{
    return p.b + 4750 + p.espaco_linhas + double(k) * PASSO_LINHAS_VALORES;
}

double fundo_linhas_valores(const ParametrosGraficoDiferencas& p, size_t linhas)
{
    // A line's letters and the blank under them take a pitch and a little.
    return y_linha_valores(p, linhas) + 0.3 * PASSO_LINHAS_VALORES;
}

void legenda_diferencas(platform::PictureBox& pic, double x, double y, double tamanho, int64_t cor_esquerda,
                        int64_t cor_direita)
{
    const double raio = 10, anel = 7;
    pic.setFontSize(tamanho);
    pic.setFontBold(false);
    const double branco = pic.TextWidth(QStringLiteral(" "));
    const struct {
        const char* palavra;
        int64_t cor;
        bool media;
    } itens[] = {{"Esq", cor_esquerda, false}, {"Pico Médio", cor_esquerda, true},
                 {"Dir", cor_direita, false}, {"Pico Médio", cor_direita, true}};
    const int estilo = pic.FillStyle();
    double xs = x;
    for (size_t i = 0; i < std::size(itens); ++i) {
        if (i == 2)
            xs += 3 * branco;  // the right ear's pair stands apart
        pic.setFillStyle(platform::vbFSSolid);
        pic.setFillColor(itens[i].cor);
        pic.Circle(xs + raio, y, raio, itens[i].cor);
        if (itens[i].media) {
            pic.setFillColor(kBranco);
            pic.Circle(xs + raio, y, anel, itens[i].cor);
        }
        pic.setFillStyle(estilo);
        const QString palavra = QString::fromUtf8(itens[i].palavra);
        const double xt = xs + 2 * raio + branco / 2;
        escreve_junto(pic, xt, y, tamanho, palavra, 0);
        xs = xt + pic.TextWidth(palavra) + 2 * branco;
    }
}

std::array<double, diferencas::CELULAS_VALORES + 1> regras_valores_diferencas(platform::PictureBox& pic,
                                                                             double x_linhas, double tamanho_linhas)
{
    using namespace diferencas;
    constexpr int caracteres = CARACTERES_INTENSIDADE + CELULAS_VALORES * CARACTERES_CELULA;
    pic.setFontSize(tamanho_linhas);
    pic.setFontBold(false);
    const double letra = pic.TextWidth(QString(caracteres, u'0')) / caracteres;
    // In the middle of the blank that closes the cell before: a value of
    // the full width, sign included, keeps half a letter clear on either
    // side.
    std::array<double, CELULAS_VALORES + 1> regras{};
    for (size_t k = 0; k < regras.size(); ++k)
        regras[k] = x_linhas + (CARACTERES_INTENSIDADE + double(k) * CARACTERES_CELULA - 0.5) * letra;
    return regras;
}

void tabela_valores_diferencas(platform::PictureBox& pic, const TabelaValoresDiferencas& t)
{
    const auto regras = regras_valores_diferencas(pic, t.x_linhas, t.tamanho_linhas);
    pic.setDrawStyle(platform::vbSolid);
    pic.setFillStyle(platform::vbFSTransparent);
    pic.LineBox(t.x_esquerda, t.y_topo, t.x_direita, t.y_fundo, t.cor);
    pic.LineBox(t.x_esquerda, t.y_topo, t.x_direita, t.y_colunas, t.cor);
    pic.LineBox(t.x_esquerda, t.y_colunas, t.x_direita, t.y_valores, t.cor);
    for (size_t k = 0; k + 1 < regras.size(); ++k)
        pic.Line(regras[k], k % 3 == 0 ? t.y_topo : t.y_colunas, regras[k], t.y_fundo, t.cor);

    // Titles centred over their cells, in the middle of their bands.
    auto titulo = [&](double x1, double x2, double y1, double y2, double tamanho, const QString& texto) {
        pic.setFontSize(tamanho);
        pic.setFontBold(true);
        escreve(pic, (x1 + x2 - pic.TextWidth(texto)) / 2, (y1 + y2 - pic.TextHeight(texto)) / 2, tamanho, true,
                texto);
    };
    const double g = t.tamanho_grupos;
    titulo(regras[0], regras[3], t.y_topo, t.y_colunas, g, QStringLiteral("Inter-Latências"));
    titulo(regras[3], regras[6], t.y_topo, t.y_colunas, g, QStringLiteral("Inter-Amplitudes"));
    titulo(regras[6], regras[9], t.y_topo, t.y_colunas, g, QStringLiteral("Latências"));
    titulo(t.x_esquerda, regras[0], t.y_colunas, t.y_valores, t.tamanho_titulos, QStringLiteral("Estimulo"));
    static const char* const colunas[diferencas::CELULAS_VALORES] = {"I-III", "I-V", "III-V", "I-III", "I-V",
                                                                      "III-V", "I",   "III",   "V"};
    for (size_t k = 0; k < std::size(colunas); ++k)
        titulo(regras[k], regras[k + 1], t.y_colunas, t.y_valores, t.tamanho_titulos, QString::fromLatin1(colunas[k]));
    pic.setFontBold(false);
}

void sub__plota_dados(platform::PictureBox& pic, const TabelasDiferencas& t, const ParametrosGraficoDiferencas& p)
{
    // The picture's two scales, 7350 and 8300 units over its 533 pixels:
    // lines the table has no room for make it taller, each scale growing
    // with it so that everything drawn keeps its size and place.
    constexpr int largura = 8250 / 15, altura = 8000 / 15;
    constexpr double altura_grafico = 7350, altura_tabela = 8300;
    auto y_de = [](double y) { return y * altura_tabela / altura_grafico; };
    const double fundo_tabela = y_de(7250);
    const double falta = fundo_linhas_valores(p, linhas_tabela_valores(t, p).size()) - fundo_tabela;
    const int pixels = falta > 0 ? altura + int(std::ceil(falta * altura / altura_tabela)) + 2 : altura;
    const double crescimento = double(pixels) / altura;

    pic.resize(largura, pixels);
    pic.setBackColor(kBranco);
    pic.Cls();
    pic.setForeColor(kPreto);
    pic.setFontName(QStringLiteral("Courier New"));
    pic.setScaleMode(platform::vbUser);
    pic.setScaleHeight(altura_grafico * crescimento);
    pic.setScaleWidth(960);
    pic.setAutoRedraw(true);

    pic.LineBox(15, 600, 945, 4400, kAzulEscuro);
    pic.LineBox(15, 600, 945, 5100, kAzulEscuro);
    escreve(pic, 165, 100, 10, true, QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA"));
    legenda_diferencas(pic, 90, 490, 8, kAzul, kVermelho);
    pic.setFillStyle(platform::vbFSTransparent);

    escreve(pic, 135, 4420, 9, true, QStringLiteral("VALORES DAS DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA"));

    // The value table in the scale of its value lines, so that its rules
    // fall between the values: the frame where the upper scale puts it,
    // its foot below the last line.
    pic.setScaleHeight(altura_tabela * crescimento);
    pic.setScaleWidth(800);
    auto x_de = [](double x) { return x * 800.0 / 960.0; };
    TabelaValoresDiferencas tabela;
    tabela.x_esquerda = x_de(15);
    tabela.x_direita = x_de(945);
    tabela.y_topo = y_de(4660);
    tabela.y_colunas = y_de(4900);
    tabela.y_valores = y_de(5100);
    tabela.y_fundo = std::max(fundo_tabela, fundo_tabela + falta);
    tabela.x_linhas = x_linhas_valores(p);
    tabela.tamanho_linhas = p.tamanho_linhas;
    tabela.tamanho_titulos = 8;
    tabela.cor = kAzulEscuro;
    tabela_valores_diferencas(pic, tabela);
    // The scale's note inside the chart's lower left corner stays clear of the key.
    const QString escala = QStringLiteral("Escala: ")
                           + platform::LoadResString(p.str_gerais_escala_dB == QStringLiteral("SPL") ? 5114 : 5115);
    pic.setFontSize(7);
    pic.setFontBold(true);
    ParametrosGraficoDiferencas com_nota = p;
    com_nota.reservados.push_back({60, 4240, 60 + pic.TextWidth(escala), 4240 + pic.TextHeight(escala)});
    gfun__plora_resultado_diferenca(pic, t, com_nota);
    escreve(pic, 60, 4240, 7, true, escala);
}

} // namespace dialogos
