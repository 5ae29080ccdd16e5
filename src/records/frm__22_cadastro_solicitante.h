#pragma once
// The requester list `frm__22_cadastro_solicitante` and the requester entry
// dialog `frm__22_cadastro_solicitante_dados`. The list keeps the register
// of the requesters of exams and, when opened for choosing (the hand-over
// slot's tag not empty), hands the chosen name back in that slot.
#include "records/requester_register.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The data frame of the list and of the entry dialog: the seven boxes of
// a requester with their captions.
struct requester_boxes {
    QGroupBox* fra__dados = nullptr;
    std::array<QLabel*, 7> lbl__solicitante{};
    QLineEdit* txt__nome = nullptr;
    QLineEdit* txt__endereco = nullptr;
    QLineEdit* txt__telefone = nullptr;
    QLineEdit* txt__bairro = nullptr;
    QLineEdit* txt__cidade = nullptr;
    QLineEdit* txt__cep = nullptr;
    QLineEdit* txt__estado = nullptr;

    // Builds the boxes and their captions in a grid on fra__dados.
    void build_boxes();
    // Shows a row's data but its name (the list selects the name).
    void show_row(const requester::requester_row& r);
    requester::requester_row typed() const;
    void copy_boxes(const requester_boxes& from);
};

class frm__22_cadastro_solicitante : public QDialog, public requester_boxes {
    Q_OBJECT
public:
    frm__22_cadastro_solicitante(requester::requester_handover& handover, QWidget* parent = nullptr);

    // Hand-over with the entry dialog: "I" or "A" in, the typed name out.
    QString Tag;
    // Key of the requester whose data the window shows (0: none).
    int32_t flng_id_clinica = 0;

    QGroupBox* fra__lista = nullptr;
    QListWidget* dtl__solicitante = nullptr;
    QPushButton* cmd__selecionar = nullptr;
    QPushButton* cmd__incluir = nullptr;
    QPushButton* cmd__alterar = nullptr;
    QPushButton* cmd__excluir = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    // Fills the list; on an empty register forces an include. False when
    // the window closed itself (the forced include was cancelled).
    bool Form_Activate();
    void dtl__solicitante_Click();
    void cmd__selecionar_Click();
    void cmd__incluir_Click();
    void cmd__alterar_Click();
    void cmd__excluir_Click();
    void cmd__cancelar_Click();

    requester::requester_handover& handover() { return handover_; }
    // The name the list shows selected ("" when none).
    QString selected_name() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sub__carrega_captions();
    void refill(const QString& target);
    void select_name(const QString& name);
    void entry(const QString& mode);

    requester::requester_handover& handover_;
};

class frm__22_cadastro_solicitante_dados : public QDialog, public requester_boxes {
    Q_OBJECT
public:
    frm__22_cadastro_solicitante_dados(frm__22_cadastro_solicitante& list, QWidget* parent = nullptr);

    QPushButton* cmd__incluir = nullptr;
    QPushButton* cmd__alterar = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    void Form_Activate();
    void cmd__incluir_Click();
    void cmd__alterar_Click();
    void cmd__cancelar_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    frm__22_cadastro_solicitante& list_;
};

// Shows the requester list modally with the caller's slot: a tag that is
// not empty offers Select; afterwards the tag holds the chosen name, the
// caller's own value, or "" after a cancelled forced include.
void gsub__cadastro_solicitante(requester::requester_handover& handover, QWidget* parent = nullptr);
// The main menu's requester item: the list without Select (the records
// window then shows its consultation data again).
void mnu__cadastro__solicitante_Click(QWidget* parent = nullptr);
