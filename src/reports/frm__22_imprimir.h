#pragma once
// The print dialog: what the printed report of the current consultation
// holds (sections, exam-page options, header lines and names), the
// defaults it stores, the printer set-up, and Imprimir, which builds the
// exam page from the acquisition window's view record (when that window
// is active) and opens the report viewer.
#include "reports/exam_page.h"
#include "reports/print_settings.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// -1 when the last press built the exam picture, 0 when the acquisition
// window was active but the exams were not printed.
extern int16_t g_boo_grafico_exames;

class frm__22_imprimir : public QDialog {
    Q_OBJECT
public:
    // `vista`: the acquisition window's state when it is the active work
    // window (g_modulo_ativo 2), else null. `tipo_exame_textos`: the exam
    // type whose texts the report prints from the records window.
    explicit frm__22_imprimir(pagina_exame::vista_aquisicao* vista, uint8_t tipo_exame_textos,
                              QWidget* parent = nullptr);
    ~frm__22_imprimir() override;

    void sub__controles_passa_dados_type();
    void sub__controles_carregar_do_type();
    void sub__verifica_status_do_botao_imprimir();
    impressao::escolhas escolhas_atuais() const;

    void cmd__ok_Click();
    void cmd__cancelar_Click();
    void cmd__impressora_Click();
    void cmd__salvar_configuracoes_pagina_Click();
    void cmd__salvar_configuracoes_rotulos_Click();

    // The exam picture of the last press (kept for the tests and for the
    // picture file).
    const platform::PictureBox& pic__sinal_analise() const { return m_picture; }
    // The copy file name the last viewer filed ("" none).
    QString ultima_copia() const { return m_ultima_copia; }

    QTabWidget* tab__opcoes = nullptr;
    QCheckBox* chk__impressao_cabecalho = nullptr;
    QCheckBox* chk__impressao_logotipo = nullptr;
    QCheckBox* chk__impressao_rosto_dados_paciente = nullptr;
    QCheckBox* chk__impressao_rosto_historia = nullptr;
    QCheckBox* chk__impressao_rosto_clinica = nullptr;
    QCheckBox* chk__impressao_rosto_avaliacao = nullptr;
    QCheckBox* chk__impressao_rosto_diagnostico = nullptr;
    QCheckBox* chk__impressao_rosto_profissionais = nullptr;
    QWidget* fra__exames = nullptr;
    QCheckBox* chk__impressao_exames = nullptr;
    QCheckBox* chk__impressao_exames_colorido = nullptr;
    QCheckBox* chk__impressao_exames_filtro = nullptr;
    QCheckBox* chk__impressao_exames_usar_grade = nullptr;
    std::array<QLabel*, 4> lbl__impressao_rotulos{};
    std::array<QLineEdit*, 4> txt__impressao{};
    QPushButton* cmd__salvar_configuracoes_pagina = nullptr;
    QPushButton* cmd__salvar_configuracoes_rotulos = nullptr;
    QLabel* lbl_explicacao = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__impressora = nullptr;
    QPushButton* cmd__cancelar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criar_controles();
    void chk__impressao_exames_Click();
    void habilita_botoes(bool on);

    pagina_exame::vista_aquisicao* m_vista = nullptr;
    uint8_t m_tipo_exame_textos = 1;
    typ__ini ftyp_ini_impressao;
    bool fboo_padrao_gravado = false;
    bool m_fechando = false;
    platform::PictureBox m_picture;
    QString m_ultima_copia;
};

// The records window's and the main menu's print command: the dialog with
// the records window as the active work window.
void gsub__mostra_imprimir(QWidget* parent, uint8_t tipo_exame_textos);

// The acquisition window's print command: marks it as the active work
// window and opens the dialog over its view record.
void sub__key_imprimir(pagina_exame::vista_aquisicao& vista, QWidget* parent);
