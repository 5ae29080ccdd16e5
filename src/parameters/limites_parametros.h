#pragma once
// Keeping the parameter panel within the limits of the exam type and time
// window: the time windows offered, the stimulus-rate and averages
// ranges, the displayed latency ranges, the coupling of the rise, fall
// and plateau sliders, the tone cycles that fit, and the warning before
// an acquisition at 120 dB or more.
#include "acquisition/trace_record.h"
#include "device/intensity.h"
#include "parameters/painel_parametros.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Appends the exam type's time windows (emptying the list first when asked).
void gsub__carega_valores_janela_temporal_no_combobox(uint8_t tipo, parametros::Combo& cbo, bool limpar,
                                                      parametros::PainelParametros& p);
// Rate range in tenths of a stimulus per second, by exam type and window.
void gsub__seta_val_max_min_freq_estimulo(uint8_t tipo, parametros::Slider& sld, const QString& janela,
                                          parametros::PainelParametros& p);
// Averages range by exam type.
void gsub__seta_val_max_min_promediacoes(uint8_t tipo, parametros::Slider& sld, parametros::PainelParametros& p);
// The limits a configuration of exam type `tipo` is shown within, set
// before its values load: the type's time windows with `janela` chosen
// among them, then the rate and averages ranges of the type and that
// window. Loaded earlier, a value would be held by the limits of whatever
// type the panel showed before.
void gsub__define_limites_tipo_exame(uint8_t tipo, const QString& janela, parametros::PainelParametros& p);
// Refills the latency list with the six displayed ranges of a window of
// `janela_ms` milliseconds and selects the first (the whole window).
void gsub__seta_valor_combo_latencia(parametros::Combo& cbo, float janela_ms, parametros::PainelParametros& p);
// The six texts of the latency list ("10ms", "7,5ms", ...).
QStringList itens_combo_latencia(float janela_ms);
// Couples one envelope: rise + fall at most 99, plateau = 100 - rise - fall.
void gsub__ajusta_sliders_tom_trapezio(parametros::Slider& plato, parametros::Slider& subida,
                                       parametros::Slider& descida, parametros::PainelParametros& p);
// Fits a tone's cycles slider to its frequency, the window and the exam
// type (the rate slider is handed on but not read).
void gsub__tom_ajusta_configuracao(parametros::Slider& ciclos, const parametros::Slider& frequencia_estimulo,
                                   int32_t frequencia, const QString& janela, uint8_t tipo,
                                   parametros::PainelParametros& p);
// What a trace plays when its run starts: transducer, stimulated ears,
// stimulus and slider level.
struct SomTracado {
    QString fone;
    bool esquerdo = false, direito = false;
    device::EstimuloCalibrado estimulo;
    int nivel = 0;
};
// A stored trace as a run plays it: its own transducer (`fone_geral` when
// it stores none), ears and stimulus, its stored level held to its own
// calibrated maximum as the panel holds it when the trace loads.
SomTracado som_do_tracado(uint8_t tipo, const typ__ondas& o, const QString& fone_geral);
// The stimulus whose calibration bounds the panel's intensity, by the page
// on view: the click page and the trapezoid's (the click's calibration),
// the simple tone's sub-page, or the odd-ball pair (the rare and frequent
// sub-pages, and every tone sub-page of P300 and MMN, which play only the
// pair); none on any other page.
std::optional<device::EstimuloCalibrado> estimulo_do_painel(uint8_t tipo, const parametros::PainelParametros& p);
// The panel as it stands (the shown trace): exam type `tipo`.
SomTracado som_do_painel(uint8_t tipo, const parametros::PainelParametros& p);

// The warning before an acquisition: true to go on. `tracados` are the
// items of cbo__tracados and `texto` its shown text; with
// `todos_seguintes` (automatic run) the entries the sequence will start
// after the shown one are heard too, in list order, and the loudest of
// all, when it sounds at 120 dB or more, asks and is named. What sounds is
// judged, not the stored figure: each trace at its held level (`mostrado`,
// when given, is the shown trace as the panel holds it), and for the
// odd-ball pair the louder tone's delivered level, which the question
// names.
bool gfun__verifica_intensidade_estimulo(uint8_t tipo, const typ__ondas_matriz& ondas, const QStringList& tracados,
                                         const QString& texto, bool todos_seguintes,
                                         const SomTracado* mostrado = nullptr, const QString& fone_geral = {});
