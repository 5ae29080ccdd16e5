#pragma once
// The picture of the left/right differences window: frames, titles and
// legend, the latency-intensity chart of both ears against the normal band
// of wave V, and the value lines of the differences. Drawn into a
// platform::PictureBox, so that tests read the journal.
#include "analysis/diferencas_ouvidos.h"
#include "platform/picture_box.h"

#include <vector>

namespace dialogos {

// The window draws the tables the analysis computes.
using diferencas::LinhaResultados;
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
};

// gfun__plora_resultado_diferenca: the chart and the value lines, in the
// picture's current scale.
void gfun__plora_resultado_diferenca(platform::PictureBox& pic, const TabelasDiferencas& t,
                                     const ParametrosGraficoDiferencas& p);

// The legend of the chart's markers in the picture's current scale and
// font: a filled disc before "Esq" and a ring before "Pico Médio" in the
// left ear's colour, then the same before "Dir" and "Pico Médio" in the
// right ear's. Each word starts beside its symbol, whatever the font size;
// `y` is the middle of the row.
void legenda_diferencas(platform::PictureBox& pic, double x, double y, double tamanho, int64_t cor_esquerda,
                        int64_t cor_direita);

// sub__plota_dados of the window: the whole picture (scales included).
void sub__plota_dados(platform::PictureBox& pic, const TabelasDiferencas& t, const ParametrosGraficoDiferencas& p);

} // namespace dialogos
