#pragma once
// The value table of the left/right differences as drawn: its value lines
// and the rules and frame edges crossing them, placed in the picture's
// pixels from each journal entry's own scale, so that a table drawn in two
// scales is read as it shows.
#include "platform/picture_box.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct celula_desenhada {
    QString texto;
    double inicio = 0, fim = 0;  // pixels: the first and the last character's edges
};

struct linha_valores_desenhada {
    double y = 0;                         // pixels: the middle of the line
    std::vector<celula_desenhada> celulas;  // the intensity ("80 dB"), then the nine values
};

// The value lines of the picture (texts reading "<dB> dB" and nine values).
std::vector<linha_valores_desenhada> linhas_valores_desenhadas(const platform::PictureBox& pic);

// The x (pixels) of every vertical rule and box edge of colour `cor` that
// crosses the height `y` (pixels), left to right.
std::vector<double> regras_na_altura(const platform::PictureBox& pic, int64_t cor, double y);

// What is wrong with the value table: a rule or an edge through a value,
// two cells with no rule between them, a value outside the frame. Empty
// when every value, sign included, sits inside its own cell.
QStringList valores_fora_das_celulas(const platform::PictureBox& pic, int64_t cor);

// The x (pixels) where a bold title of the picture reading `texto` starts
// and ends, for each one drawn in the band between `y_de` and `y_ate`
// (pixels).
std::vector<std::pair<double, double>> titulos_desenhados(const platform::PictureBox& pic, const QString& texto,
                                                          double y_de, double y_ate);

// What keeps the lines under a differences chart from being read: the
// texts drawn in the scale `scale_width` below `abaixo_de` (its units), top
// to bottom, must begin (blanks folded) with `linhas` in turn, one each,
// the ink of each inside the picture and inside the outer frame of colour
// `cor` drawn in that scale. Empty when every line reads whole.
QStringList linhas_fora_da_tabela(const platform::PictureBox& pic, int64_t cor, double scale_width, double abaixo_de,
                                  const QStringList& linhas);

} // namespace testsupport
