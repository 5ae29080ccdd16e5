#pragma once
// The 19 display scales (amplitude per vertical division of a trace
// picture), "25nV" .. "100µV" ascending, with the microvolts each stands
// for and the multiplier the run scales its averages with: the one table
// that the display, the analysis, the acquisition and the settings check
// read.
#include <QString>
#include <QStringList>
#include <array>

struct item_fundo_escala {
    const char16_t* texto;  // carries a point ("1.5µV") whatever the locale
    float fator;            // microvolts per division
    float multiplicador;    // the run's multiplier of the averaged counts
};

extern const std::array<item_fundo_escala, 19> fundo_escala_visualizacao;

// Texts of the scales in order (the display amplitude list).
QStringList textos_fundo_escala_visualizacao();

// Position of a scale text in the table, compared exactly; -1 for any
// other text.
int indice_fundo_escala_visualizacao(const QString& str_fundo_escala);

// Microvolts per division of a scale text; 0 for any other text.
float fator_fundo_escala_visualizacao(const QString& str_fundo_escala);
