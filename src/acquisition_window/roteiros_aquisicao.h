#pragma once
// The acquisition window's protocol list and include-protocol command:
// `instala_roteiros_aquisicao` puts both into the window's hooks (call it
// once, after constructing the window). The main window's menu item
// mnu__aquisicao__exame__incluir_roteiro runs sub__key_incluir_roteiro on
// the open acquisition window.
#include <cstdint>

class frm__22_aquisicao;

namespace roteiros {

void instala_roteiros_aquisicao(frm__22_aquisicao& janela);

// Fills dtc__lista_roteiros with the protocols of exam type `tipo` and
// shows the one the settings name for it (else the first); grey and
// disabled when the type has none.
void sub__carrega_roteiro(frm__22_aquisicao& janela, uint8_t tipo);

// Adds the chosen protocol's traces to the open consultation, appends
// their codes to cbo__tracados, chooses the first one added and enables
// the controls as adding one trace does.
void sub__key_incluir_roteiro(frm__22_aquisicao& janela);

} // namespace roteiros
