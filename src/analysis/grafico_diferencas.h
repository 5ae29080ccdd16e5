#pragma once
// The picture of the left/right differences window: frames, titles and
// legend, the latency-intensity chart of both ears against the normal band
// of wave V, and the value lines of the differences. Drawn into a
// platform::PictureBox, so that tests read the journal.
#include "analysis/diferencas_ouvidos.h"
#include "analysis/marcas_estimulos.h"
#include "platform/picture_box.h"

#include <array>
#include <vector>

namespace dialogos {

// The window draws the tables the analysis computes.
using diferencas::LinhaResultados;
using diferencas::SecaoDiferencas;
using diferencas::TabelasDiferencas;

// One stimulus range of the BERA criterion: its start intensity and the
// latency and latency tolerance of wave V (the caller loads the limits).
struct PontoFaixaNormal {
    int intensidade = 0;
    float latencia = 0;
    float tolerancia = 0;
};

struct ParametrosGraficoDiferencas {
    double a = 3, b = 800;            // left margin and top
    bool cores = true;
    double tamanho_rotulos = 7, tamanho_linhas = 8;
    double espaco_linhas = 220;
    QString str_gerais_escala_dB = QStringLiteral("SPL");
    float sng_gerais_relacao_db_NHL = 0;
    std::vector<PontoFaixaNormal> faixa_normal;
    // What the caller writes inside the chart (x1, y1, x2, y2 in the
    // chart's scale), which the key of the stimuli leaves uncovered.
    std::vector<std::array<double, 4>> reservados;
};

// Where the value lines of the chart start, in the picture's scale.
double x_linhas_valores(const ParametrosGraficoDiferencas& p);

// The pen and the mark of the points of the s-th stimulus of a chart, in
// turn (the marks in marcas_estimulos.h).
MarcaPonto marca_estimulo(size_t s);
int estilo_estimulo(size_t s);

// A mark centred at (x, y) in the picture's current scale, `raio`
// horizontal units from its centre to its side (a circle's radius), as
// tall as wide on the picture whatever its scale: outlined in `cor`,
// filled with `preenchimento`. The picture's fill style is kept.
void desenha_marca(platform::PictureBox& pic, MarcaPonto marca, double x, double y, double raio, int64_t cor,
                   int64_t preenchimento);

// The lines of the value table under the chart, top to bottom: with rows
// of more than one stimulus, each stimulus's name (bold) before its value
// rows, broken between words into as many lines as the "Estimulo" column
// holds at full width.
struct LinhaValores {
    QString texto;
    bool nome = false;
};
std::vector<LinhaValores> linhas_tabela_valores(const TabelasDiferencas& t, const ParametrosGraficoDiferencas& p);

// A stimulus's name in lines of at most CARACTERES_NOME characters, broken
// between words ("Tom 500 Hz B-71": "Tom 500 Hz", "B-71"); a word longer
// than a line stays whole on its own.
inline constexpr int CARACTERES_NOME = diferencas::CARACTERES_INTENSIDADE - 1;
QStringList linhas_nome_estimulo(const QString& nome);

// The top of the k-th line of the value table, and how far down the
// table's frame must reach to hold `linhas` lines (the foot of the last).
inline constexpr double PASSO_LINHAS_VALORES = 145;
double y_linha_valores(const ParametrosGraficoDiferencas& p, size_t k);
double fundo_linhas_valores(const ParametrosGraficoDiferencas& p, size_t linhas);

// gfun__plora_resultado_diferenca: the chart and the value lines, in the
// picture's current scale. With rows of more than one stimulus each
// stimulus has its own lines and points, drawn in its pen and mark and
// named in a key (a stretch of the pen with the mark on it, then the name)
// that covers none of the chart's points, lines, wave names, frame, axes
// or reserved texts: in as few columns as find such room, nearest the
// upper right corner; and its value lines under its name.
// Every line of linhas_tabela_valores is drawn: the caller gives the table
// the room fundo_linhas_valores asks for. The window and the printed page
// both draw with it.
void gfun__plora_resultado_diferenca(platform::PictureBox& pic, const TabelasDiferencas& t,
                                     const ParametrosGraficoDiferencas& p);

// The legend of the chart's markers in the picture's current scale and
// font: a filled disc before "Esq" and a ring before "Pico Médio" in the
// left ear's colour, then the same before "Dir" and "Pico Médio" in the
// right ear's. Each word starts beside its symbol, whatever the font size;
// `y` is the middle of the row.
void legenda_diferencas(platform::PictureBox& pic, double x, double y, double tamanho, int64_t cor_esquerda,
                        int64_t cor_direita);

// The value table under the chart, drawn in the scale and at the x of its
// value lines (`x_linhas`, font size `tamanho_linhas`): the frame from
// `x_esquerda` to `x_direita` and `y_topo` to `y_fundo`, the group titles
// (`tamanho_grupos`) in the band down to `y_colunas`, the column titles
// (`tamanho_titulos`) in the band down to
// `y_valores`, and a rule between each two cells, placed by the width of
// the lines' letters so that every value, sign included, sits inside its
// cell; the rules between the groups run through the group band too.
struct TabelaValoresDiferencas {
    double x_esquerda = 0, x_direita = 0;
    double y_topo = 0, y_colunas = 0, y_valores = 0, y_fundo = 0;
    double x_linhas = 0;
    double tamanho_linhas = 8, tamanho_grupos = 8, tamanho_titulos = 8;
    int64_t cor = 0x800000;
};
void tabela_valores_diferencas(platform::PictureBox& pic, const TabelaValoresDiferencas& t);

// Where the rules of the value table stand for value lines written at
// `x_linhas` in the picture's current scale at `tamanho_linhas` points: the
// left edge of each of the nine cells and the right edge of the last.
std::array<double, diferencas::CELULAS_VALORES + 1> regras_valores_diferencas(platform::PictureBox& pic,
                                                                             double x_linhas, double tamanho_linhas);

// sub__plota_dados of the window: the whole picture (scales included),
// 550 x 533 pixels, taller by what the value lines need beyond the table's
// room, at the same units per pixel.
void sub__plota_dados(platform::PictureBox& pic, const TabelasDiferencas& t, const ParametrosGraficoDiferencas& p);

} // namespace dialogos
