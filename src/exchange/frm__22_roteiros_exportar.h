#pragma once
// The protocol export window `frm__22_roteiros_exportar`: every protocol
// of every exam type with a check box (key "M" + id); "&Exportar" asks for
// the archive file and writes the checked protocols into it; "&Fechar"
// removes the work folder of the last export and closes. Shown modal by
// the protocol window's export command.
#include "exchange/janelas_troca.h"

class frm__22_roteiros_exportar : public exchange::janela_exportacao {
    Q_OBJECT
public:
    explicit frm__22_roteiros_exportar(QWidget* parent = nullptr);

    QTreeWidget* lvw__roteiro = nullptr;

    // Work folder of the last export, relative to the data folder; it
    // outlives the window for the program's run, as the clean-up needs.
    static QString fstr_pasta_exportacao;
};
