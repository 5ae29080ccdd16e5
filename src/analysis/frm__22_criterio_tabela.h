#pragma once
// The modal range editor `frm__22_utilitarios_analise_tabela`: one stimulus
// range of one criterion (per-peak values and search windows, stimulus, age
// and sex filters). A thin window over criterio_tabelas.h: it moves its
// controls into a valores_faixa and back; the hand-over state
// (criterio_estado.h) gives it the mode, criterion and range.
#include "analysis/criterio_exemplo.h"
#include "analysis/criterio_tabelas.h"
#include "platform/picture_box.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

class frm__22_utilitarios_analise_tabela : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_utilitarios_analise_tabela(QWidget* parent = nullptr);

    // The first activation (also run by showEvent); later calls do nothing.
    void Form_Activate();

    criterio::valores_faixa valores() const;
    void aplica(const criterio::valores_faixa& v);

    // Controls, by their names, for the tests and the tab.
    QLineEdit* caixa(int linha, int tipo_dado) const { return caixas_[size_t(linha)][size_t(tipo_dado)]; }
    QLabel* rotulo_pico(int linha) const { return rotulos_[size_t(linha)]; }
    // The row's "+/-", "a" and "+/-" between its boxes (0, 1, 2).
    QLabel* separador(int linha, int i) const { return separadores_[size_t(linha)][size_t(i)]; }
    QCheckBox* chk__idade = nullptr;
    QCheckBox* chk__sexo = nullptr;
    std::array<QLineEdit*, 2> txt__idade{};
    std::array<QRadioButton*, 2> opt__sexo{};
    QComboBox* cbo__tipo_estimulo = nullptr;
    QComboBox* cbo__polaridade_click = nullptr;
    QComboBox* cbo__polaridade_trapezio = nullptr;
    QComboBox* cbo__tom_tipo = nullptr;
    QComboBox* cbo__tom_envoltoria = nullptr;
    QComboBox* cbo__polaridade_tom = nullptr;
    QComboBox* cbo__tom_raro_envoltoria = nullptr;
    QComboBox* cbo__tom_freq_envoltoria = nullptr;
    QComboBox* cbo__tom_raro_freq_polaridade = nullptr;
    QStackedWidget* sst__tipos_estimulo = nullptr;
    QStackedWidget* sst__tipos_tom = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QPushButton* cmd__padrao = nullptr;
    QFrame* fra__padroes = nullptr;
    QComboBox* cbo__padroes = nullptr;
    QPushButton* cmd__padrao_ok = nullptr;
    QPushButton* cmd__padrao_cancelar = nullptr;
    QLabel* lbl_informe = nullptr;
    QSlider* sld_deslocamento = nullptr;
    QLabel* ssp__inicio = nullptr;
    // The example picture and the label that shows it.
    platform::PictureBox& pic__sinal() { return pic__sinal_; }
    QLabel* lbl__pic_sinal = nullptr;

    int32_t flng_id_criterio_analise = 0;
    QString fstr_faixa_estimulo;

    void cmd__OK_Click();
    void cmd__padrao_Click();
    void cmd__padrao_ok_Click();
    void cmd__padrao_cancelar_Click();
    // Redraws the example for peak row `int_item` (-1: the slider, row 0).
    void sub__plota_limites(int int_item);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void sub__define_campos_picos(uint8_t tipo_exame);
    void sub__carrega_combos(uint8_t tipo_exame);
    void cbo__tipo_estimulo_Click();
    void cbo__tom_tipo_Click();
    void chk__idade_Click();
    void chk__sexo_Click();
    void habilita_picker(bool aberto);
    bool carrega(int32_t id, const QString& faixa);

    std::array<std::array<QLineEdit*, 7>, 8> caixas_{};
    std::array<QLabel*, 8> rotulos_{};
    std::array<std::array<QLabel*, 3>, 8> separadores_{};
    std::array<QLabel*, 4> lbl_idade_{};
    QWidget* fra__analise = nullptr;
    QWidget* fra__paciente = nullptr;
    QWidget* fra__estimulo = nullptr;
    int fbyt_ja_ativado = 0;
    bool fboo_idade_travada = false;
    platform::PictureBox pic__sinal_;
    void desenha(const criterio::desenho_exemplo& d);
};
