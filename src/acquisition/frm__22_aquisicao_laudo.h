#pragma once
// The report-texts dialog of the acquisition window. The acquisition
// window's tlb__laudo_ButtonClick:
//   dialogos::ContextoLaudo c{g_lng_id_indice_consulta, g_tipo_exame, sst__tipos_exames caption};
//   c.escolhe_modelo = ...the standard-text list window (records window)...;
//   c.atualiza_cadastro = ...the records window reloads its three boxes...;
//   dialogos::frm__22_aquisicao_laudo d(c); platform::ShowModal(&d);
#include "acquisition/dialogos_laudo.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace dialogos {

// Kinds of standard-text list (g_byt_tipo_lista_modelos).
enum : uint8_t { LISTA_HISTORIA_CLINICA = 0, LISTA_AVALIACAO_FINAL = 1, LISTA_DIAGNOSTICO = 2 };

struct ContextoLaudo {
    int32_t lng_id_indice_consulta = 0;
    uint8_t g_tipo_exame = 1;
    QString nome_tipo_exame;  // caption of the current exam-type tab
    // The list window for a kind, with g_tipo_relatorio set to `relatorio`
    // while it shows: the chosen text, nothing when none was chosen.
    std::function<std::optional<QString>(uint8_t tipo_lista, uint8_t relatorio)> escolhe_modelo;
    // After OK: the records window reloads its copies.
    std::function<void()> atualiza_cadastro;
};

class frm__22_aquisicao_laudo : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_aquisicao_laudo(ContextoLaudo contexto, QWidget* parent = nullptr);

    TextosLaudo caixas() const;
    void cmd__ok_Click();
    void cmd__cancelar_Click();
    void escolhe(uint8_t tipo_lista);  // the three list buttons

    QLineEdit* txt__diagnostico = nullptr;
    QPlainTextEdit* txt__historia_clinica = nullptr;
    QPlainTextEdit* txt__avaliacao_final = nullptr;
    QPushButton* cmd__diagnostico = nullptr;
    QPushButton* cmd__historia_clinica = nullptr;
    QPushButton* cmd__avaliacao_final = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;

private:
    ContextoLaudo c_;
};

} // namespace dialogos
