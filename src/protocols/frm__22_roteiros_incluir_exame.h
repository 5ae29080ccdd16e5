#pragma once
// The protocol exam editor window `frm__22_roteiros_incluir_exame`: the
// standard-values frame, the exam frame with the ear toolbar, the
// parameter panel, the repeat box and count, OK and Cancel, thin over
// roteiros::EditorExameRoteiro.
#include "protocols/editor_exame_roteiro.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class frm__22_roteiros;
namespace parametros {
class PainelParametrosWidget;
}

class frm__22_roteiros_incluir_exame : public QDialog {
    Q_OBJECT
public:
    // Reads the protocol window's tag, protocol, exam type, type name and
    // selected exam row, and opens (Form_Load).
    explicit frm__22_roteiros_incluir_exame(frm__22_roteiros& janela, QWidget* parent = nullptr);
    // False when the opening found nothing to edit (a message was shown):
    // the window is then not shown.
    bool carregado() const { return carregado_; }

    roteiros::EditorExameRoteiro editor;

    QGroupBox* fra__padrao = nullptr;
    QPushButton* cmd__padrao[3] = {};  // indexes 1 and 2
    QGroupBox* fra__exame = nullptr;
    QToolButton* key_esquerdo = nullptr;
    QToolButton* key_direito = nullptr;
    parametros::PainelParametrosWidget* painel = nullptr;
    QCheckBox* chk__repetir_exame = nullptr;
    QLabel* lbl__numero_vezes = nullptr;
    QComboBox* cbo__numero_vezes = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    void cmd__padrao_Click(int indice);
    void cmd__ok_Click();
    void cmd__cancelar_Click();
    void tlb__ouvido_Click(const QString& key);

    // Shows the editor's state in the widgets.
    void atualiza();

private:
    bool carregado_ = false;
};
