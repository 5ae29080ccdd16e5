#pragma once
// The modal options window `frm__22_utilitarios`: six tabs over the working
// copy `ftyp_ini_opcoes` of the settings (General, Acquisition, Exams,
// Print, Analysis, Transducers). OK copies the copy over g_ini, validates,
// saves and sets g_byt_estado_opcoes to 50; Cancel and closing keep g_ini.
// The analysis tab's criteria edits and the logo are stored at once; the
// transducer corrections are written at OK, in one transaction.
//
//   frm__22_utilitarios janela(pai, g_tipo_exame);  // or opcoes::gfun__mostra_opcoes
//   platform::ShowModal(&janela);
#include "config/typ_ini.h"
#include "options/opcoes.h"
#include "parameters/controlador_painel.h"
#include "parameters/painel_parametros.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTableWidget;
class frm__22_criterio_aba;
namespace parametros {
class PainelParametrosWidget;
}

class frm__22_utilitarios : public QDialog {
    Q_OBJECT
public:
    // `tipo_exame`: the exam type the Exams tab shows first (the acquisition
    // window's current type; BERA otherwise).
    explicit frm__22_utilitarios(QWidget* parent = nullptr, uint8_t tipo_exame = EXAME_BERA);
    ~frm__22_utilitarios() override;

    // The settings copy the controls edit.
    typ__ini ftyp_ini_opcoes;

    void Form_Load();
    void Form_Activate();
    void cmd__ok_Click();
    void cmd__cancelar_Click() { reject(); }
    void cmd__padrao_fabrica_Click(opcoes::aba_opcoes aba);
    void cmd__logotipo_Click();
    void cmd__roteiros_Click();
    void cmd__restaurar_relacao_Click();

    // The exam type and ear shown on the Exams tab.
    uint8_t tipo_exame_mostrado() const { return fbyt_tipo_mostrado; }
    uint8_t canal_mostrado() const { return fbyt_canal_mostrado; }
    void mostra_tipo_exame(uint8_t tipo);
    void mostra_canal(uint8_t canal);

    // ---- Controls, by their names -------------------------------------------------
    QTabWidget* tab__configuracao = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    std::array<QPushButton*, 6> cmd__padrao_fabrica{};  // by tab; none on Analysis
    // General
    QComboBox* cbo__porta_serial = nullptr;
    QComboBox* cbo__escala_db = nullptr;
    QCheckBox* chk__systray = nullptr;
    // Acquisition
    QComboBox* cbo__tipo_promediacao = nullptr;
    QSpinBox* txt__tempo_cronometro = nullptr;
    QCheckBox* chk__tipo_marcacao_analise = nullptr;
    // Fields of the two tables of opcoes.h, in table order.
    std::vector<QCheckBox*> chk__sim_nao_aquisicao, chk__sim_nao_impressao;
    std::vector<QLineEdit*> txt__geral, txt__impressao;
    // Exams
    QTabBar* sst__tipos_exames = nullptr;  // index = exam-type code - 1
    QTabBar* sst__ouvido = nullptr;        // 0 left, 1 right
    // The shared parameter panel over painel(): the stimulus and recording
    // pages, or the EEG page on the EEG tab.
    parametros::PainelParametrosWidget* fra__configuracao_exame = nullptr;
    parametros::PainelParametros& painel() { return painel_; }
    QCheckBox* chk__aquisicao_usar_roteiro = nullptr;
    QComboBox* cbo__roteiros = nullptr;
    QPushButton* cmd__roteiros = nullptr;
    QCheckBox* chk__mostrar_raro_frequente = nullptr;
    QComboBox* cbo__valor_escala_automatica = nullptr;
    QCheckBox* chk__inverter_sinal = nullptr;
    QComboBox* cbo__tracado_em_analise = nullptr;
    // Print
    QPushButton* cmd__logotipo = nullptr;
    // Analysis
    frm__22_criterio_aba* aba_analise = nullptr;
    // Transducers
    QComboBox* cbo__fone = nullptr;
    QTableWidget* grd__relacao_db = nullptr;
    QPushButton* cmd__restaurar_relacao = nullptr;
    QDoubleSpinBox* txt__atraso_eartone = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int resultado) override;

private:
    QWidget* cria_aba_geral();
    QWidget* cria_aba_aquisicao();
    QWidget* cria_aba_exames();
    QWidget* cria_aba_impressao();
    QWidget* cria_aba_transdutores();
    QPushButton* botao_fabrica(opcoes::aba_opcoes aba);

    void mostra_geral();
    void guarda_geral();
    void mostra_aquisicao();
    void guarda_aquisicao();
    void mostra_impressao();
    void guarda_impressao();
    void mostra_exame();
    void mostra_painel(uint8_t tipo, uint8_t canal);
    void guarda_exame();
    // The panel given back into a copy of the settings, for the type and
    // ear shown.
    typ__ini painel_lido() const;
    void carrega_roteiros(uint8_t tipo, const QString& nome = QString());
    void mostra_fone(const QString& fone);
    void grd__relacao_db_Change(int linha, int coluna);
    void guarda_controles();

    uint8_t fbyt_tipo_inicial = EXAME_BERA;
    uint8_t fbyt_tipo_mostrado = 0;
    uint8_t fbyt_canal_mostrado = CANAL_ESQUERDO;
    bool fboo_ja_ativado = false;
    bool fboo_carregando = false;
    parametros::PainelParametros painel_;
    // painel_lido() as the type and ear were shown, or as last stored.
    typ__ini painel_ao_mostrar_;
    parametros::ControladorPainel controlador_{painel_, ftyp_ini_opcoes};
    opcoes::edicoes_relacao_db relacoes_;
    std::set<QString> relacoes_alteradas_;
    QString fone_mostrado_;
};

namespace opcoes {

// Replaces the protocol window the protocol button opens (tests): the
// window, whether the box is ticked, the exam type, and the name shown in
// the list; it returns the name chosen there with "Selecionar" ("" none).
// Without one the button opens frm__22_roteiros.
using AberturaRoteiros =
    std::function<QString(QWidget* pai, bool usar_roteiro, uint8_t tipo_exame, const QString& nome_mostrado)>;
void define_abertura_roteiros(AberturaRoteiros abertura);

// What OK refreshes in the records window while it is the work window
// (its captions, where the report labels show).
void define_atualizacao_cadastro(std::function<void()> atualizacao);

// Shows the options window modal over `pai`: on the Exams tab at
// `tipo_exame` when the acquisition window is the work window, on General
// otherwise. Returns g_byt_estado_opcoes afterwards (50 after OK).
uint8_t gfun__mostra_opcoes(QWidget* pai, uint8_t tipo_exame = EXAME_BERA);

// The acquisition window's options hook (GanchosAquisicao::utilitarios):
// the window over the acquisition window that `pai` gives, on the Exams tab
// at the current exam type g_tipo_exame. The acquisition window then reads
// g_byt_estado_opcoes and refreshes itself at 50. The program installs it
// where it builds the acquisition window, with the main window's
// definir_opcoes_aquisicao pointing the menu at that window's
// sub__key_utilitarios.
std::function<void()> gancho_utilitarios_aquisicao(std::function<QWidget*()> pai);

} // namespace opcoes
