#pragma once
// The countdown that starts the next trace of an automatic acquisition,
// without its window: the remaining seconds, the gauge and label values of
// each tick, and the outcome flags the acquisition manager reads.
//
// The ticks come from a timer the window owns; tests drive a fake one.
#include <QString>
#include <functional>
#include <memory>

namespace dialogos {

// Outcome of the last countdown (-1/0 in the system): it reached zero.
extern bool g_boo_cronometro_concluido;

// The one-second timer of the countdown window.
class TemporizadorCronometro {
public:
    virtual ~TemporizadorCronometro() = default;
    virtual void inicia(int intervalo_ms, std::function<void()> tique) = 0;
    virtual void para() = 0;
};
// Over a QTimer.
std::unique_ptr<TemporizadorCronometro> temporizador_padrao();

enum class EstadoCronometro { Contando, Concluido, Cancelado, Fechado };

class ContagemRegressiva {
public:
    // Form_Load: the status line, the flag cleared, gauge full at n.
    explicit ContagemRegressiva(int segundos);

    int maximo() const { return maximo_; }
    int valor() const { return restantes_; }
    QString rotulo() const;
    EstadoCronometro estado() const { return estado_; }

    // Timer1_Timer: one second less; true when this tick reached zero
    // (the flags are set; the window closes and beeps).
    bool tique();
    // cmd_cancelar_Click. `g_boo_inicio_automatico` is the manager's flag.
    void cancelar(bool& g_boo_inicio_automatico);
    // The close box: ends the count, no flag touched.
    void fechar();

    bool fboo_cancelar_aquisicao = false;

private:
    int maximo_ = 0;
    int restantes_ = 0;
    EstadoCronometro estado_ = EstadoCronometro::Contando;
};

// "A aquisição será iniciada em 5 segundos..."
QString texto_cronometro(int segundos);
// The hint of Cancelar.
QString dica_cancelar_cronometro();
constexpr int BEEPS_FIM_CRONOMETRO = 10;

} // namespace dialogos
