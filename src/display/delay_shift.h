#pragma once
// Horizontal shift of a trace recorded with a transducer other than the
// "TDH-39" headphone: its sound delay as picture units, to the left.
#include <QString>

// -(delay × plot width / shown range) as a single; 0 for
// "TDH-39" and 0 (without a message) when the arithmetic fails.
float gfun__retorna_deslocamento_fone(float sng_atraso, float sng_largura, float sng_janela_exibida,
                                      const QString& str_tipo_de_fone);

// The shift one trace's curves and peak marks are drawn with on the 798
// units of a time axis showing `sng_faixa_exibida` ms: the delay of that
// trace's own transducer (the insert-earphone setting, none for "TDH-39").
// The analysis stores latencies less that delay, so a curve moved by its
// own shift puts each wave where its results row reads it, whichever
// trace the axis was drawn for.
float gfun__deslocamento_fone_tracado(const QString& str_tipo_de_fone, float sng_faixa_exibida);

// The latency range the time axis shows of a time window of `sng_janela_ms`:
// the window divided by the latency factor the latency list chose. Every
// drawing of a trace takes its shift over this range, since the plotting
// spreads the samples over the 798 units at the same factor: so the curve
// and its marks stand at their stored latency whatever the list shows.
float gfun__faixa_exibida_ms(float sng_janela_ms);
