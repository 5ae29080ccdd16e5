#pragma once
// The protocol import window `frm__22_roteiros_importar`: "&Abrir Arquivo"
// opens a protocol archive into its work folder and lists its protocols
// (key "P" + archive id); "&Importar" imports the checked ones; "&Fechar"
// closes, removing the work folder. `exclui_roteiro` deletes a local
// protocol the operator agrees to replace (the protocol window hands its
// own procedure over).
#include "exchange/janelas_troca.h"

class frm__22_roteiros_importar : public exchange::janela_importacao {
    Q_OBJECT
public:
    explicit frm__22_roteiros_importar(std::function<bool(int32_t)> exclui_roteiro, QWidget* parent = nullptr);

    QTreeWidget* lvw__importacao_roteiro = nullptr;

    // Work folder of the opened archive, relative to the data folder; it
    // outlives the window so a folder left behind is removed next time.
    static QString fstr_pasta_importacao;
};
