#pragma once
// The texts and the layout by exam type of the information window on
// abbreviations, mark symbols and electrode positions.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace dialogos {

struct TextosLegenda {
    QString titulo;                 // window caption
    QStringList quadros;            // the three frame captions
    QStringList amplificador;       // the three EEG amplifier lines
    QStringList codigos_resultado;  // NO, AN, NL, ND
    QStringList marcas;             // automatic normal/altered, manual normal/altered
    QStringList eletrodos;          // V, D, E, R
    QString notacao;                // the notation sample, as it stands
    QString dica;                   // the hint of the window's surface
};
TextosLegenda textos_legenda();

struct ArranjoLegenda {
    enum class Figura { Bera, Ecochg, Vemp } figura;
    int altura_quadro_resultados;   // twips
    int largura_quadro_eletrodos, altura_quadro_eletrodos;
    int topos_rotulos_eletrodos[4];
    int largura_janela, altura_janela;
};
ArranjoLegenda arranjo_legenda(uint8_t g_tipo_exame);

// The mark symbols and the connector paths of the results frame, in twips
// of the frame: a circle and a square (green outlines), a triangle and a
// cross (grey lines), and the two dark-red paths from the notation sample
// to the marks and to the result codes.
struct TracoLegenda {
    enum class Tipo { Circulo, Quadrado, Linha } tipo;
    int x1, y1, x2, y2;   // box corners, or the line's ends
    int64_t cor;          // system colour number (red in the low byte)
    int largura;          // pen width in pixels
    const char* nome;     // the system's control name
};
const std::vector<TracoLegenda>& tracos_legenda();

} // namespace dialogos
