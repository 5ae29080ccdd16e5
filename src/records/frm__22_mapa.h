#pragma once
// The consultation map `frm__22_mapa` ("Mapa das Consultas"): the trees of
// consultations and exams by patient (`trw__pacientes`) and by date
// (`trw__consultas`), one shown at a time, the map options kept in g_ini
// (section "Mapa de Consultas"), the search that rebuilds both trees, and
// expanding and collapsing them. The trees come from mapa_arvores; this
// window only shows them and carries the options.
#include "records/mapa_arvores.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frm__22_mapa : public QDialog {
    Q_OBJECT
public:
    // `cadastro`: the records window, whose size, toolbar and colours place
    // and colour the map (may be null). `mostrar_relatorio`: shows the report
    // viewer modally for g_tipo_relatorio; while it is empty the print key
    // stays disabled.
    explicit frm__22_mapa(QWidget* cadastro = nullptr, std::function<void()> mostrar_relatorio = {},
                          QWidget* parent = nullptr);
    ~frm__22_mapa() override;

    // Expands or collapses every node of both trees after the options.
    void sub__expande_arvore();
    // Exam-type name of a code (Tipo_Exame); see mapa::fun__retorno_nome_exame.
    QString fun__retorno_nome_exame(int32_t codigo);
    // Rebuilds both trees from the database after option 3, the day box and g_ini.
    void fun__carrega_arvore();

    // Handlers (also driven by the tests).
    void Form_Activate();
    void chk__opcoes_Click(int index);
    void meb__dias_Change();
    void cmd__pesquisar_Click();
    void tbl__mapa_ButtonClick(const QString& key);

    // A toolbar key by name ("key_voltar", "key_paciente", ...).
    QAction* tecla(const QString& key) const;
    // The trees as last built.
    const mapa::ArvoreMapa& arvore_pacientes() const { return m_pacientes; }
    const mapa::ArvoreMapa& arvore_consultas() const { return m_consultas; }
    // The tree item of a node key (nullptr when none).
    QTreeWidgetItem* item(QTreeWidget* arvore, const QString& key) const;
    // Which tree the window shows.
    bool mostra_pacientes() const { return m_mostra_pacientes; }

    QToolBar* tbl__mapa = nullptr;
    QFrame* fra__comandos = nullptr;
    QGroupBox* fra__opcoes = nullptr;
    QCheckBox* chk__opcoes[4] = {};  // 1 to 3 used
    QLineEdit* meb__dias = nullptr;
    QLabel* lbl_dias = nullptr;
    QPushButton* cmd__pesquisar = nullptr;
    QFrame* fra__twr = nullptr;
    QTreeWidget* trw__pacientes = nullptr;
    QTreeWidget* trw__consultas = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void criar_controles();
    void sub__carrega_captions_mapa();
    void sub__cores_ambiente();
    void mostrar_arvore(bool pacientes);
    void encher(QTreeWidget* arvore, const mapa::ArvoreMapa& modelo);
    void no_expandido(QTreeWidgetItem* item);
    void no_recolhido(QTreeWidgetItem* item);
    void guardar_opcoes_1_2();
    void restaurar_cursor();

    QWidget* m_cadastro = nullptr;
    std::function<void()> m_mostrar_relatorio;
    bool m_primeira_ativacao = true;
    bool m_cursor_espera = false;
    bool m_mostra_pacientes = true;
    mapa::ArvoreMapa m_pacientes;
    mapa::ArvoreMapa m_consultas;
};

// Shows the consultation map modally. `parent` is the records window (or a
// window that holds it, as the main window); `mostrar_relatorio` the report
// viewer, when there is one.
void gsub__mostrar_mapa(QWidget* parent, std::function<void()> mostrar_relatorio = {});
