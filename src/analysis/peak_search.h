#pragma once
// The automatic peak search of one channel of a trace: the criterion's
// stimulus range for the trace's intensity, the search of peaks 1..8 each
// in its own latency window, the judgement of each latency against the
// criterion's latency and tolerance, and the peak-to-valley amplitude.
//
// It works on sample values at a display scale (4096 units over ten
// divisions of that scale), never on where the curve stands on the screen:
// a smaller value is a larger amplitude, a peak is a local minimum, a valley
// a local maximum. Amplitudes are measured in full, with no picture edge,
// from the channel's own zero line (the median of its samples 1..n): the
// stored values carry the offset the curve was drawn at, which moves that
// line and changes no amplitude. `int_y_minimo`/`int_y_maximo`
// bound the values in the comparisons; a caller that wants every crest found
// where it is passes bounds the values never reach. Latencies in ms, amplitudes in µV. An insert earphone (any
// transducer but "TDH-39") delays the response by the setting
// `sng_gerais_tipo_de_fone_eartone_atraso` of g_ini; stored latencies are
// without that delay.
#include "acquisition/trace_record.h"
#include "analysis/criteria_limits.h"

#include <QString>
#include <cstdint>
#include <vector>

// Index (1..n) of the range of `limites` chosen for intensity text
// `str_estimulo`: the first whose lower bound equals it, else the first
// whose lower bound is above it, else the last. Throws
// platform::RuntimeError (13 for a text that is no number, 9 for an array
// without ranges).
size_t gfun__faixa_para_estimulo(const std::vector<typ__limites_analise>& limites, const QString& str_estimulo);

// Delay of the insert earphone in samples for a trace: n × d ÷ W rounded
// half to even (0 for "TDH-39").
int16_t gfun__atraso_fone_pontos(const QString& str_tipo_de_fone, int16_t n, int16_t janela_ms);

// The time window in ms of a `Str_Janela_Temporal` text ("10ms" → 10).
// Throws error 13 when it is no number.
int16_t gfun__janela_ms(const QString& str_janela_temporal);

// Searches, judges and measures slots 1..8 of channel `byt_canal` of trace
// (`byt_id_tipo_exame`, `byt_id_exame`) of `ondas`, writing their results
// into its result block and the chosen range into its `id_faixa`. Each peak
// is searched in its own window, independently of the others (two may take
// the same crest): its candidates are the crests of the window (the lowest
// sample of each dip of the displayed curve), any number of them; the
// highest wins, the later among equals, or one above the largest trough.
// Its latency is the crest's, judged 1 within the norm (latency ±
// tolerance, bounds included) and 2 outside it. Stops at a failure
// (reported in the standard error box, procedure sub__analisar_sinal): the
// slots searched before keep their new results, the others what they held,
// and no amplitude is measured. False after such a stop.
bool sub__analisar_sinal(const matriz_amostras& valores, uint8_t byt_id_tipo_exame, uint8_t byt_id_exame,
                         const std::vector<typ__limites_analise>& limites, int16_t int_numero_pontos,
                         typ__ondas_matriz& ondas, uint8_t byt_canal, int16_t int_y_minimo, int16_t int_y_maximo,
                         float sng_x_inicial, float sng_x_final, const QString& str_fundo_escala);

// Peak-to-valley measure of slot `byt_pico` of the channel (nothing when its
// latency is not above 0): the valley is the highest value after the peak,
// the walk ending at the second sample in a row that does not rise, counted
// from the last sample of a flat (saturated) crest. False after a reported failure (gfun__analise_calcula_amplitude_pico).
bool gfun__analise_calcula_amplitude_pico(const matriz_amostras& valores, uint8_t byt_id_tipo_exame,
                                          uint8_t byt_id_exame, uint8_t byt_pico, int16_t int_numero_pontos,
                                          typ__ondas_matriz& ondas, uint8_t byt_canal,
                                          const QString& str_fundo_escala);
