#pragma once
// The trace views installed in the acquisition window: the window's trace
// drawing, display keys, scale and latency choices, marker lines, picture
// mouse, readout and export button go to vistas_tracados, which reads the
// window's controls at each event. The window keeps its own drawing for
// the curve of a running acquisition. Hooks the caller already set are
// kept.
#include <QString>

class frm__22_aquisicao;
class vistas_tracados;

void instala_vistas_tracados(frm__22_aquisicao& janela);

// The views of a window (nullptr before they are installed).
vistas_tracados* vistas_da_janela(const frm__22_aquisicao& janela);
// An item of the analysis pop-up chosen for the window (by its name): the
// window's hook when set, otherwise the views' own handling (the deletion
// of the peak in analysis on the channel in analysis, the codes, the save).
void menu_analise_da_janela(frm__22_aquisicao& janela, const QString& item);
