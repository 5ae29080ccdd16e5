#pragma once
// The patient export window `frm__22_cadastro_paciente_exportar`: every
// patient with a check box; "&Exportar" writes the checked ones, with all
// their consultations, into a patient archive. Shown modal by the main
// window's Utilitários > Pacientes > Exportar.
#include "exchange/janelas_troca.h"

class frm__22_cadastro_paciente_exportar : public exchange::janela_exportacao {
    Q_OBJECT
public:
    explicit frm__22_cadastro_paciente_exportar(QWidget* parent = nullptr);

    QTreeWidget* lvw__pacientes = nullptr;
    static QString fstr_pasta_exportacao;
};
