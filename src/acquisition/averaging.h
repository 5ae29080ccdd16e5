#pragma once
// What a run does with each accepted epoch. The module rejects noisy
// responses itself (by the noise limit of the stimulation block) and sums
// the accepted ones; here the running sums become the averaged trace in
// the chosen averaging mode ("validas": divided by the averaged count;
// "programadas": grown towards the programmed number), scaled for display
// around 2047, with the counters, progress bars and rejection figures of
// the status frame, the adjust-mode channel means, the automatic display
// scale step, the P300/MMN difference traces and the end test. Then the
// display copy is refreshed (scale texts, filter, first-epoch placement).
#include "acquisition/acquisition_run_panel.h"
#include "acquisition/epoch.h"
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace aquisicao {

// Values of one run that every epoch reads afresh.
struct ContextoEpoca {
    uint8_t byt_id_tipo_exame = 1;
    QString str_aquisicao_tipo_promediacao;            // "validas"/"válidas" or "programadas"
    QString str_aquisicao_utilizar_escala_automatica;  // "SIM" steps the display scale
    bool modo_ajuste = false;
    float offset_direito = 0;                          // P300/MMN right channel only
    float multiplicador_esquerdo = 1, multiplicador_direito = 1;
    int32_t teto_gerados = 0;
};

// State kept across the epochs of a run.
struct EstadoPromediacao {
    uint8_t epocas_vazias = 0;
    bool primeira_epoca = true;
    bool valor_negativo = false;
    int32_t validos = 0;   // V, the run's valid count
    int32_t gerados = 0;   // G, the run's generated count
};

// Skip test of a decoded header: an epoch with nothing averaged yet counts
// as empty (the counter resets at the next one that has averages); in the
// two-block form one with nothing generated is skipped without counting.
// True when the epoch is to be skipped.
bool epoca_ignorada(const EpocaDecodificada& e, const GeometriaEpoca& g, EstadoPromediacao& estado);

enum class DecisaoEpoca {
    Proxima,              // read the next epoch (when the run flag is still set)
    Concluida,            // programmed averages or the generated ceiling reached
    ErroModoPromediacao,  // the averaging mode is not recognised (message shown)
};

// Steps after the skip test: counters and labels, divisors, averages,
// adjust-mode means, scaling into both sample matrices of `onda`, the
// automatic scale step and the P300/MMN differences. Does not refresh the
// display copy (see atualiza_tracado). Arithmetic faults throw
// platform::RuntimeError (11 for a division by zero).
DecisaoEpoca processa_epoca(EpocaDecodificada& e, typ__ondas& onda, PainelExecucao& painel,
                            const ContextoEpoca& ctx, EstadoPromediacao& estado, bool* redesenhar = nullptr);

// The display filter of the trace display: filters a column of the matrix in place.
using FiltroDigital = std::function<void(matriz_amostras& amostras, int16_t n, uint8_t coluna)>;

// First-epoch placement targets of columns 1..6 (picture units).
extern const std::array<float, NUM_CANAIS_ONDA> ALVOS_POSICAO_INICIAL;

// The refresh after each processed epoch: scale texts of the channels,
// signal flag, the filter on the display copy, and at the first epoch of a
// run (not in adjust mode) the vertical offsets that put each curve's
// first point on its target. `str_fundo_escala_sinal` is the display scale
// the epoch's samples were scaled with (which the channels' scale texts
// must name, whatever the list shows by now). Returns true when the
// offsets were placed (the drawing must then keep them).
bool atualiza_tracado(typ__ondas& onda, const PainelExecucao& painel, const QString& str_fundo_escala_sinal,
                      uint8_t byt_id_tipo_exame, int n, bool modo_ajuste, bool primeira_epoca,
                      const FiltroDigital& filtro);

// Puts the curve of column `c` with its first point at `altura`: the
// offset is the height less the first point of the copy the filter key
// shows (the filtered copy when pressed), and `altura` becomes the height
// the drawing keeps the first point at.
void coloca_curva(typ__ondas& onda, int c, bool key_filtro_digital, float altura);

// Caption of the averaging mode printed under the curves.
QString legenda_promediacao(const QString& str_aquisicao_tipo_promediacao);

// Final counters of a run that averaged something (V > 0), from the
// trace's generated text.
void contadores_finais(const typ__ondas& onda, int32_t validos, int32_t gerados, PainelExecucao& painel);

} // namespace aquisicao
