#pragma once
// The protocol window `frm__22_roteiros`: the test protocols of one exam
// type, the exams of the protocol shown, and the commands that add,
// rename and delete protocols and add, change and delete their exams.
//
// Opening it (the options window's protocols button is its only opener):
//   g_byt_tipo_exame_roteiro      = exam type of the current tab (1..8);
//   g_byt_usar_roteiro_aquisicao  = 1 when "use a protocol" is ticked, else 0;
//   g_ini.exame[type].int_aquisicao_id_roteiro = the protocol to show first
//                                   (0: the first one), the opener's working value;
//   frm__22_roteiros w(parent, trabalho); platform::ShowModal(&w);
//   `trabalho` is the settings the opener shows (the options window's working
//   copy, not yet saved): the exam editor starts from its exam values,
//   transducer and dB scale.
//   then g_str_nome_roteiro_selecionado holds the name the select button
//   handed back (it is written only by that button).
// `sub__mostra_roteiros` does these steps and puts the settings value back.
#include "acquisition/lista_exames.h"
#include "protocols/roteiros_comandos.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QTreeWidget;

class frm__22_roteiros : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_roteiros(QWidget* parent = nullptr, const typ__ini& trabalho = g_ini);

    // The settings the window and its exam editor work on, as the opener
    // shows them.
    const typ__ini ftyp_ini_trabalho;

    // Window variables, read and written by the new-protocol dialog and the
    // exam editor.
    int32_t flng_codigo_roteiro = 0;
    QString fstr_nome_roteiro;
    uint8_t fbyt_tipo_exame = 0;
    QString tag;  // "I" while the editor adds an exam, "A" while it changes one

    QToolBar* tlb__roteiro = nullptr;
    std::map<QString, QAction*> keys;  // "key_voltar" .. "key_exame_alterar"
    QComboBox* dtc__lista_roteiros = nullptr;
    QLabel* lbd__tipo_exame = nullptr;
    QPushButton* cmd__selecionar = nullptr;
    QTreeWidget* lsv__exames_roteiro = nullptr;
    QLabel* lbl__roteiro[3] = {};
    QStatusBar* stb__roteiro = nullptr;
    QMenuBar* barra_menus = nullptr;
    QMenu* mnu__roteiro = nullptr;
    QMenu* mnu__exame = nullptr;
    QAction *mnu__roteiro_incluir = nullptr, *mnu__roteiro_excluir = nullptr, *mnu__roteiro_renomear = nullptr,
            *mnu__roteiro_exportar = nullptr, *mnu__roteiro_importar = nullptr, *mnu__exame_incluir = nullptr,
            *mnu__exame_excluir = nullptr, *mnu__exame_alterar = nullptr, *mnu__sair = nullptr;

    // Public operation: deletes a protocol with its exams (one transaction).
    void fun__excluir_roteiro(int32_t lng_codigo_roteiro);

    // Routines.
    void dtc__lista_roteiros_Change();
    void sub__roteiro(int32_t id_roteiro);
    void sub_apresenta_exames();
    void sub_menus_existe_roteiro(uint8_t flag);
    void sub_menus_existe_exame(uint8_t flag);
    void cmd__selecionar_Click();
    void tlb__roteiro_ButtonClick(const QString& key);

    // Commands.
    void mnu__roteiro_incluir_Click();
    void mnu__roteiro_excluir_Click();
    void mnu__roteiro_renomear_Click();
    void mnu__roteiro_exportar_Click();
    void mnu__roteiro_importar_Click();
    void mnu__exame_incluir_Click();
    void mnu__exame_excluir_Click();
    void mnu__exame_alterar_Click();
    void mnu__sair_Click();

    // The protocol list's text (the name shown), and the text of the exam
    // list's selected row ("" without one).
    QString texto_lista() const;
    QString linha_selecionada() const;
    // Shows `nome` in the protocol list (when it is there) and runs the
    // protocol-change routine, as setting the list's text does.
    void seleciona_nome(const QString& nome);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    void Form_Load();
    void carrega_lista();
    void mostra_roteiro_lembrado();
    void carga_exames();
    void sub__cores_ambiente();
    void dica(int entrada);
    void erro(const QString& procedimento, const std::exception& e);
    std::vector<roteiros::roteiro> lista_;  // the protocols the list shows
    QStringList avisados_;  // exams the operator was told cannot be used
};

// Shows the protocol window for `tipo` as the options window does and
// returns g_str_nome_roteiro_selecionado afterwards: `usar_roteiro` sets
// g_byt_usar_roteiro_aquisicao; the working settings `trabalho` are what
// the window and its editor work on, and their exam type's
// int_aquisicao_id_roteiro stands in that of g_ini while the window is open.
QString sub__mostra_roteiros(uint8_t tipo, bool usar_roteiro, const typ__ini& trabalho, QWidget* parent = nullptr);
// The same over g_ini, with `id_roteiro_trabalho` as the protocol to show first.
QString sub__mostra_roteiros(uint8_t tipo, bool usar_roteiro, int16_t id_roteiro_trabalho, QWidget* parent = nullptr);
