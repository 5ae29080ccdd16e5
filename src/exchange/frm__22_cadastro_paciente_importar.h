#pragma once
// The patient import window `frm__22_cadastro_paciente_importar`: opens a
// patient archive, lists its patients and imports the checked ones. The
// name of the first checked patient of the latest run is left in
// `g_str_paciente_importado` for the main window to select afterwards.
#include "exchange/janelas_troca.h"

extern QString g_str_paciente_importado;

class frm__22_cadastro_paciente_importar : public exchange::janela_importacao {
    Q_OBJECT
public:
    explicit frm__22_cadastro_paciente_importar(QWidget* parent = nullptr);

    QTreeWidget* lvw__importacao_paciente = nullptr;
    static QString fstr_pasta_importacao;
};
