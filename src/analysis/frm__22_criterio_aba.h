#pragma once
// The analysis tab of the options window: the criteria of the exam type,
// the ranges of the chosen criterion, the tree of the chosen range, and the
// commands on criteria and ranges. The options window owns the working copy
// of the settings (`ftyp_ini_opcoes`) and hands it in; the tab keeps its
// choice in ftyp_ini_opcoes.analise[g_tipo_exame_analise].
#include "config/typ_ini.h"
#include "options/estado_opcoes.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frm__22_criterio_aba : public QWidget {
    Q_OBJECT
public:
    frm__22_criterio_aba(typ__ini& ftyp_ini_opcoes, const typ__ini& fabrica, QWidget* parent = nullptr);

    // Loading of the options window: g_tipo_exame_analise = 1, the list
    // filled with the loading flag down, then the flag up.
    void Form_Load();
    // Every activation of the options window.
    void Form_Activate() { dtc__criterios_analise_Change(); }
    // Caption of the options window's current tab, for the factory question.
    std::function<QString()> legenda_aba_atual;

    void sub__carregar_controles_tabelas_analise(int32_t lng_id_criterio_analise, uint8_t byt_id_tipo_exame);
    void dtc__criterios_analise_Change();
    void dtc__criterios_analise_dados_Click();
    uint8_t fun__carrega_tree_analise(int32_t lng_codigo_qualificacao, const QString& str_faixa_estimulo);

    void cmd__analise_incluir_Click();
    void cmd__analise_alterar_Click();
    void cmd__analise_excluir_Click();
    void cmd__padrao_fabrica_analise_Click();
    void cmd__analise_faixa_incluir_Click();
    void cmd__analise_faixa_alterar_Click();
    void cmd__analise_faixa_excluir_Click();

    typ__analise_automatica& escolha();

    QComboBox* dtc__criterios_analise = nullptr;
    QComboBox* dtc__criterios_analise_dados = nullptr;
    QLabel* lbv__codigo_qualificacao = nullptr;
    QTreeWidget* trw__dados_analise = nullptr;
    QPushButton* cmd__analise_incluir = nullptr;
    QPushButton* cmd__analise_alterar = nullptr;
    QPushButton* cmd__analise_excluir = nullptr;
    QPushButton* cmd__analise_faixa_incluir = nullptr;
    QPushButton* cmd__analise_faixa_alterar = nullptr;
    QPushButton* cmd__analise_faixa_excluir = nullptr;
    QPushButton* cmd__padrao_fabrica_analise = nullptr;
    // The options window's state, which the tab's loading lowers and raises.
    uint8_t& g_byt_estado_opcoes = ::g_byt_estado_opcoes;

private:
    void define_texto_criterio(const QString& nome);
    typ__ini& ftyp_ini_opcoes_;
    const typ__ini& fabrica_;
};
