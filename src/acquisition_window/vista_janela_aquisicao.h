#pragma once
// The acquisition window's print key: its state read into the exam page's
// view record, the print dialog over it, and the tick the print gives the
// trace on screen written back into the window's list.
#include "reports/exam_page.h"

class frm__22_aquisicao;

// The view record of the window as it stands.
pagina_exame::vista_aquisicao vista_da_janela(const frm__22_aquisicao& janela);

// Sets the window's print hook: the print dialog over the window's state.
void liga_impressao_aquisicao(frm__22_aquisicao& janela);
