#pragma once
// The patient entry dialog: adds a patient or changes the current one.
// The records window calls gfun__cadastro_paciente after setting
// `g_byt_modo_paciente` (0 include, 1 alter); a save makes the patient the
// current one and tells the records window through entry_hooks::patient_saved.
#include "records/entry_patient.h"

#include <QDialog>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frm__22_cadastro_paciente : public QDialog {
    Q_OBJECT
public:
    // `modo` as `g_byt_modo_paciente`: 0 include, anything else alter.
    explicit frm__22_cadastro_paciente(uint8_t modo, QWidget* parent = nullptr);

    // Controls, by the system's names.
    QGroupBox* fra__paciente_incluir = nullptr;
    QGroupBox* fra__sexo = nullptr;
    std::array<QLineEdit*, 7> txt__dados_cadastro{};  // 0 name, 1 address, 2 phone, 3 district, 4 city, 5 CEP, 6 state
    QLineEdit* meb__data_nascimento = nullptr;
    std::array<QRadioButton*, 2> opt__sexo{};         // 0 male, 1 female
    std::array<QLabel*, 8> lbl__paciente_incluir{};
    QPushButton* cmd__incluir = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    // The save (OK): checks, row, current patient, records window told.
    void cmd__incluir_Click();
    void cmd__cancelar_Click();

    // The boxes as a patient record.
    entry::patient_data typed() const;

private:
    void Form_Load();
    void sub_carrega_captions_paciente_incluir();
    bool alter_mode() const { return modo_ != 0; }
    uint8_t modo_;
};

// Shows the dialog modally in the mode of `g_byt_modo_paciente`; true when
// a patient was stored.
bool gfun__cadastro_paciente(QWidget* parent = nullptr);
