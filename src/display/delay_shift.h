#pragma once
// Horizontal shift of a trace recorded with a transducer other than the
// "TDH-39" headphone: its sound delay as picture units, to the left.
#include <QString>

// -(delay × plot width / shown range) as a single; 0 for
// "TDH-39" and 0 (without a message) when the arithmetic fails.
float gfun__retorna_deslocamento_fone(float sng_atraso, float sng_largura, float sng_janela_exibida,
                                      const QString& str_tipo_de_fone);
