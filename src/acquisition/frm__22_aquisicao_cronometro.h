#pragma once
// The countdown window of the automatic acquisition, and the function that
// fits the acquisition run's `cronometro` hook:
//   controle.eventos.cronometro = [] { return gfun__mostra_cronometro(); };
#include "acquisition/dialogos_cronometro.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dialogos {

class frm__22_aquisicao_cronometro : public QDialog {
    Q_OBJECT
public:
    // `segundos`: int_gerais_tempo_cronometro; the timer and the beep may be replaced.
    frm__22_aquisicao_cronometro(int segundos, bool& g_boo_inicio_automatico,
                                 std::unique_ptr<TemporizadorCronometro> temporizador = nullptr,
                                 std::function<void()> beep = {}, QWidget* parent = nullptr);
    ~frm__22_aquisicao_cronometro() override;

    ContagemRegressiva& contagem() { return contagem_; }
    QProgressBar* gag_cronometro = nullptr;
    QLabel* lbl_cronometro = nullptr;
    QPushButton* cmd_cancelar = nullptr;

    void Timer1_Timer();
    void cmd_cancelar_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Esc presses Cancelar

private:
    void mostra();
    ContagemRegressiva contagem_;
    bool& g_boo_inicio_automatico_;
    std::unique_ptr<TemporizadorCronometro> timer_;
    std::function<void()> beep_;
};

// Shows the countdown modal for g_ini.int_gerais_tempo_cronometro seconds;
// returns g_boo_cronometro_concluido. `g_boo_inicio_automatico` is cleared
// on Cancelar (pass the run's context flag, or leave it out).
bool gfun__mostra_cronometro(bool* g_boo_inicio_automatico = nullptr,
                             std::unique_ptr<TemporizadorCronometro> temporizador = nullptr,
                             std::function<void()> beep = {});

} // namespace dialogos
