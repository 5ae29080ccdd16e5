#pragma once
// The electrode impedance test without its window: the exchange with the
// module ("F", then "M", then one 9-character reading after another until
// the operator stops), the decoding of a reading into the three shown
// electrodes, the value texts and the colour zones of the gauge dial.
//
// The window gives the measurement its serial-port control and time-out
// timer and is told, through the events, what to show; it calls
// `terminar` from its Terminar button while `sub__ler_impedancia_eletrodos`
// waits inside the receive routine.
#include "platform/serial_port.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace impedancia {

constexpr int COMPRIMENTO_LEITURA = 9;
// Every gauge's maximum; larger readings are shown at the maximum.
constexpr int VALOR_MAXIMO = 60;

// Waits of the exchange, in ms. A test may shorten them.
struct TemposImpedancia {
    int leitura = 5000;      // one whole reading
    int dreno_apos_F = 100;  // after each "F" of the closing sequence
    int dreno_final = 400;
};
TemposImpedancia& tempos_impedancia();

// The shown electrodes, numbered as their gauges and value boxes.
enum Eletrodo : int { ELETRODO_ORELHA_ESQUERDA = 0, ELETRODO_VERTEX = 1, ELETRODO_ORELHA_DIREITA = 2 };

// Position (1-based) in the reading of each shown electrode.
constexpr std::array<int, 3> POSICAO_ELETRODO = {6, 2, 7};
// Channel 2 positive input: read, never shown.
constexpr int POSICAO_CANAL2_POSITIVO = 3;

struct LeituraImpedancia {
    std::array<int, 3> valor{};  // shown value (0..60) by Eletrodo
    int canal2_positivo = 0;     // shown value of position 3
};

// The value shown for a received character code: the code in kOhm, capped.
int valor_mostrado(uint8_t codigo);
// Nothing when the reply is not exactly one reading long.
std::optional<LeituraImpedancia> decodifica_leitura(const QByteArray& resposta);
// The value box's text: the number and the unit, as "12 kΩ".
QString texto_valor(int valor);
// The box's text before the first reading.
QString texto_valor_inicial();

// The dial's zones, as its explanatory text states them: green below
// 5 kOhm, yellow from 5 to 10 kOhm, red above 10 kOhm.
enum class Faixa { Verde, Amarela, Vermelha };
Faixa faixa_impedancia(int kohm);
QColor cor_faixa(Faixa faixa);

// Where the electrode controls go for an exam type (tops in twips).
struct ArranjoEletrodos {
    int topo_rotulo_vertex, topo_medidor_vertex, topo_valor_vertex;
    int topo_rotulo_orelhas, topo_medidor_orelhas, topo_valor_orelhas;
    enum class Figura { Bera, Ecochg, Vemp } figura;
    int topo_figura;
};
ArranjoEletrodos arranjo_eletrodos(uint8_t g_tipo_exame);

enum class EstadoImpedancia { Ocioso, Conectando, Medindo, Terminando };

enum class FimMedicao {
    Terminada,        // stopped by the operator, closing sequence sent
    FalhaConexao,     // the link check failed (it told the operator)
    FalhaEnvio,
    FalhaRecepcao,    // a reading shorter than 9 characters
    ErroExecucao,
    JaEmAndamento,    // a second start while one runs: ignored
};

struct EventosImpedancia {
    // Buttons, flag and mouse pointer of the state.
    std::function<void(EstadoImpedancia)> estado;
    // A gauge and its value box take a value.
    std::function<void(int eletrodo, int valor)> mostra;
    // After each shown reading and its pass of pending events.
    std::function<void(const LeituraImpedancia&)> apos_leitura;
    // The link check (connect, "F", "E", "S"); by default the device link's.
    std::function<bool(platform::SerialPort&, platform::CommTimer&)> rotinas_basicas;
};

class MedicaoImpedancia {
public:
    MedicaoImpedancia(platform::SerialPort& msc, platform::CommTimer& tmr);

    // One whole measurement: connect, "F", "M", readings until `terminar`,
    // closing sequence. Every end leaves the port closed and the state idle.
    FimMedicao sub__ler_impedancia_eletrodos();
    // cmd__terminar_Click: the loop ends after the reading it waits for.
    void terminar();
    // Form_QueryUnload: false (with its message) while measuring; false
    // without a message while connecting, so no sequence outlives the window.
    bool pode_fechar();

    bool fboo_medindo_impedancia = false;
    bool em_andamento() const { return em_andamento_; }
    EventosImpedancia eventos;

private:
    void entra(EstadoImpedancia e);
    void volta_ocioso();
    FimMedicao falha_envio();
    platform::SerialPort& msc_;
    platform::CommTimer& tmr_;
    bool em_andamento_ = false;
};

// Texts of the failures.
QString mensagem_falha_envio();
QString mensagem_falha_recepcao();
QString mensagem_fechar_medindo();

} // namespace impedancia
