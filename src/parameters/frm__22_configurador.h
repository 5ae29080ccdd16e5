#pragma once
// The value-entry dialog: the operator types one stimulus or recording
// value instead of dragging its slider, or the rise, fall and plateau
// percentages of an envelope at once. Callers fill the shared variables
// below, show the dialog through platform::ShowModal and read them back.
// With the nHL scale the dialog shows and checks stimulus and masking
// levels in dB nHL and hands dB SPL back, by the offset its caller gives
// for the level being set.
#include <QChar>
#include <QDialog>
#include <QString>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

extern QString g_str_configurador_campo;
extern QString g_str_configurador_valor;
extern QString g_str_configurador_unidade;
extern int16_t g_boo_configurador_confirmado;  // -1 confirmed, 0 not
extern QString g_str_configurador_faixa;
extern float g_sng_configurador_maximo;
extern float g_sng_configurador_minimo;
extern float g_sng_configurador_subida;
extern float g_sng_configurador_descida;
extern float g_sng_configurador_plato;

// Whether the value field of `campo` takes the key `tecla` ('\b' for
// Backspace) typed with the caret after `cursor` characters of `texto`.
bool configurador_aceita_tecla(const QString& campo, const QString& texto, int cursor, QChar tecla);
// The same for the three percentage fields.
bool configurador_aceita_tecla_porcentagem(QChar tecla);

// How the dialog reads a stimulus or masking level: on the nHL scale (any
// scale text but "SPL") less `correcao`, dB SPL minus dB nHL of the level
// being set, which the caller computes for the exam it shows; on the SPL
// scale as stored. Other fields ignore it.
struct escala_configurador {
    bool nhl = false;
    float correcao = 0;
};

class frm__22_configurador : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_configurador(const escala_configurador& escala, QWidget* parent = nullptr);

    QFrame* fra__fundo;
    QLabel* lbl__campo;
    QLineEdit* txt__campo;
    QLabel* lbl__unidade;
    QLabel* lbl__faixa;
    QFrame* fra__fundo2;
    QLineEdit* txt__subida;
    QLineEdit* txt__descida;
    QLineEdit* txt__plato;
    QLabel* Label1;
    QPushButton* cmd__ok;

    void cmd__ok_Click();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;

private:
    escala_configurador escala_;
    float correcao_nhl(const QString& campo) const;
    void Form_Load();
    void Form_Activate();
    bool modo_porcentagem() const;
    void recusa(QLineEdit* campo, const QString& mensagem);
    void ok_valor_unico();
    void ok_porcentagens();
};
