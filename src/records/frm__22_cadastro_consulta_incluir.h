#pragma once
// The consultation entry dialog `frm__22_consulta_incluir`: adds a
// consultation (date and requester) to the current patient or changes the
// current consultation. The records window calls gfun__consulta_incluir
// with its `fboo_consulta_incluir`; after the include command it first runs
// entry::gfun__consulta_incluir_permitida (the 12-consultation limit).
#include "records/requester_register.h"

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frm__22_consulta_incluir : public QDialog {
    Q_OBJECT
public:
    // `fboo_consulta_incluir`: true include, false alter. `handover` is the
    // records window's requester slot (its `Tag` and `fboo_incluir_clinica`).
    frm__22_consulta_incluir(bool fboo_consulta_incluir, requester::requester_handover& handover,
                             QWidget* parent = nullptr);

    QGroupBox* fra__dados_do_paciente = nullptr;
    std::array<QLabel*, 3> lbl__consulta_incluir{};
    QLabel* lbl__nome_do_paciente = nullptr;
    QComboBox* cbo__clinica = nullptr;
    QPushButton* cmd__incluir_solicitante = nullptr;
    QLineEdit* meb__data_consulta = nullptr;
    QPushButton* cmd__incluir = nullptr;
    QPushButton* cmd__alterar = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    // Activation: with an empty requester register, include and the date
    // are disabled and the operator is asked for a first requester (OK runs
    // the "+" button, Cancel closes). False when the dialog was closed.
    bool Form_Activate();
    void cmd__incluir_Click();
    void cmd__alterar_Click();
    void cmd__cancelar_Click();
    void cmd__incluir_solicitante_Click();

private:
    void Form_Load();
    void sub_carrega_captions_consulta_incluir();
    void fill_requesters(const QString& wanted);
    void set_empty_register_state();
    // Date test, duplicate test and requester key of both OK buttons;
    // false after the operator was told why.
    bool checks(QDate& date, int32_t& id_clinica);
    void finish(const QDate& date);

    bool incluir_;
    bool asking_ = false;
    requester::requester_handover& handover_;
};

// Shows the dialog modally; true when a consultation was added or changed.
// `handover` defaults to a slot of the entry module when not given.
bool gfun__consulta_incluir(bool fboo_consulta_incluir, QWidget* parent = nullptr);
bool gfun__consulta_incluir(bool fboo_consulta_incluir, requester::requester_handover& handover,
                            QWidget* parent = nullptr);

// The slot used when the caller passes none (the records window's `Tag`
// and `fboo_incluir_clinica` for the requester windows).
requester::requester_handover& g_requester_handover();
