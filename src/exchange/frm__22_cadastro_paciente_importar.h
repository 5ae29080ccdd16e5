#pragma once
// The patient import window `frm__22_cadastro_paciente_importar`: opens a
// patient archive, lists its patients and imports the checked ones. The
// name of the first checked patient of the latest run is left in
// `g_str_paciente_importado` for the main window to select afterwards.
#include "exchange/janelas_troca.h"

#include <QColor>
#include <optional>

extern QString g_str_paciente_importado;

namespace exchange {

// The window's colours by the first four letters of a control's name in
// capitals: "CHK_", "FRA_", "OPT_" and "LBL_" on the button face, "TXT_",
// "CBO_", "DTC_" and "LVW_" on white, all with black text; nullopt for
// any other name (the control keeps its colours).
struct cores_controle {
    bool fundo_face = true;  // the system's button face, else white
    QColor frente;
};
std::optional<cores_controle> cores_importacao_pacientes(const QString& nome_controle);

} // namespace exchange

class frm__22_cadastro_paciente_importar : public exchange::janela_importacao {
    Q_OBJECT
public:
    explicit frm__22_cadastro_paciente_importar(QWidget* parent = nullptr);

    QTreeWidget* lvw__importacao_paciente = nullptr;
    static QString fstr_pasta_importacao;

    // Colours of the common scheme, on every activation of the window.
    void sub__cores_ambiente();

protected:
    bool event(QEvent* e) override;
};
