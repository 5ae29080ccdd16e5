#pragma once
// The peak analysis in the acquisition window: the results table in
// pic__resultados, the criteria list cbo__qualificacao with its OK button,
// the analysis commands of the toolbar (analyse the selected trace or all,
// delete the results of the selected trace or all) with their questions,
// the loading notice and the pointer, the analysis the running acquisition
// asks for, the results picture's pop-up ("Salvar Imagem"), the report-texts
// key and the left/right differences.
//
// Installed on a window before its Form_Load:
//   frm__22_aquisicao janela(ganchos);
//   AnaliseJanela analise(janela);
//   janela.Form_Load();
#include "analysis/criterion_choice.h"
#include "analysis/manual_analysis_controls.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class frm__22_aquisicao;
class QToolBar;
class QLabel;
class QMenu;

class AnaliseJanela : public QObject {
    Q_OBJECT
public:
    explicit AnaliseJanela(frm__22_aquisicao& janela);

    // The list of criteria (Part of the window: filled, selected, mirrored).
    void sub__carrega_e_seleciona_combo_qualificacao(int32_t lng_id_qualificacao, uint8_t byt_tipo_exame,
                                                     bool boo_recarregar_combo);
    const estado_qualificacao& qualificacao() const { return qualificacao_; }

    // The commands.
    void cmd__ok_analisar_Click();
    void sub__key_analise_selecionado(bool boo_perguntar_antes);
    void sub__key_analise_todos();
    void sub__key_analise_apagar_todas();
    void sub__key_analise_apagar(bool boo_exibir_pergunta);
    void sub__key_bera_analise_diferencas();
    void tlb__laudo_ButtonClick();
    // The results table of a trace into pic__resultados.
    void tabela(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado);
    // Saves the results picture as a bitmap, proposing img_tab_ddmmyy.bmp
    // in the data folder; a cancelled dialog writes nothing.
    void salva_figura_tabela();
    // The manual-analysis controls: channel, peak and amplitude-measure keys
    // with the prompt under them, mirrored from their state.
    const controles_analise_manual& controles() const { return controles_; }
    uint8_t fun__retorna_pico_em_analise() const;
    void sub__situacao_amplitude();
    QToolBar* tlb__analise_Canal = nullptr;
    QLabel* lbl__analise_medida_informacao = nullptr;

    // Trace arithmetic from tlb__operacao ("key_soma", "key_subtracao").
    void tlb__operacao_ButtonClick(const QString& key);

    QToolBar* tlb__laudo = nullptr;
    QToolBar* tlb__operacao = nullptr;
    // After the report-texts dialog stored its texts: the records window
    // reloads its copies (set by the main window that holds both).
    std::function<void()> atualiza_cadastro;
    // The main window's pop-up menu mnu__analise_analisar, shown over the
    // results picture; empty (the window alone): a menu of its own.
    std::function<QMenu*()> menu_analisar;

private:
    // The standard-text list of a kind for the report-texts dialog: the
    // chosen text, nothing when the list closed without a choice.
    std::optional<QString> escolhe_texto_modelo(uint8_t tipo_lista, uint8_t relatorio);
    // The OK button's analysis of the selected trace with the criterion
    // chosen in the list; its questions (the confirmation and the criterion
    // check's) only when asked for.
    void analisa_com_criterio_escolhido(bool boo_perguntar_antes);
    uint8_t tracado_selecionado() const;
    void redesenha(uint8_t tracado);
    void espelha_combo();
    void popup_resultados(Qt::MouseButton botao);
    void espelha_controles();
    void le_teclas();
    void sincroniza_ouvido(int aba);
    void liga_dicas(QToolBar* barra);

    frm__22_aquisicao& j_;
    estado_qualificacao qualificacao_;
    controles_analise_manual controles_ = gfun__controles_analise_manual_iniciais();
};
