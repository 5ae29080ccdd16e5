#pragma once
// The marks of a left/right differences chart as drawn: each point's mark
// (a circle or a closed figure) with its shape and centre, and the key of
// the stimuli (each name with the mark and the pen of the sample beside
// it), read from the picture's journal, so that a test tells which
// stimulus a point belongs to as a reader of the chart does: by its mark
// in the key.
#include "analysis/marcas_estimulos.h"
#include "platform/picture_box.h"

#include <QString>
#include <optional>
#include <vector>

namespace testsupport {

// The shapes a reader tells apart, named as the drawing names them.
using forma_marca = dialogos::MarcaPonto;
const char* nome_forma(forma_marca f);

struct marca_desenhada {
    forma_marca forma = forma_marca::circulo;
    double x = 0, y = 0;     // centre (a closed figure's: the mean of its corners), user units
    int64_t cor = 0;         // outline
    int64_t preenchimento = -1;
    double scale_width = 0;  // the scale it was drawn in
};

// The shape of a mark's journal entry; none for other entries.
std::optional<forma_marca> forma_de(const platform::picture_op& op);

// Every mark drawn in `scale_width`'s scale whose outline is `cor`, outside
// the key of the stimuli.
std::vector<marca_desenhada> marcas_pontos(const std::vector<platform::picture_op>& diario, double scale_width,
                                          int64_t cor);

struct entrada_chave {
    QString nome;
    std::optional<forma_marca> forma;  // the mark on its pen sample
    int estilo = -1;                   // the sample's draw style
};
// The key of the stimuli drawn in `scale_width`'s scale (a white box inside
// the chart): its names column by column, each column top to bottom, each
// with the mark and the pen drawn on its row before it. Empty without a key.
std::vector<entrada_chave> chave_estimulos(const std::vector<platform::picture_op>& diario, double scale_width);

// The points of colour `cor`, each with the stimulus a reader finds for it:
// the key's name beside the point's mark; empty when no key entry has that
// mark, and for every point of a chart without a key. A mark two entries
// of the key share names none.
struct ponto_lido {
    marca_desenhada marca;
    QString estimulo;
};
std::vector<ponto_lido> pontos_pela_chave(const std::vector<platform::picture_op>& diario, double scale_width,
                                          int64_t cor);

} // namespace testsupport
