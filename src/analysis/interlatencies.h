#pragma once
// The intervals of one channel of a trace, brought up to date whenever its
// peaks have been stored: inter-peak latencies, for BERA the amplitude
// differences and the V/I ratio and the judgement of the three
// inter-latencies against the trace's criterion range, for EcochG the SP
// and AP amplitudes against the baseline and their ratio.
#include "acquisition/trace_record.h"
#include "analysis/criteria_limits.h"

#include <cstdint>
#include <vector>

// Computes the interval slots of the exam type into the record from its
// current peaks. Acts only for a slot argument among: BERA 1, 3, 5; LLR 2;
// MLR, P300 and EcochG any slot. Each acting call recomputes every rule.
// An EcochG failure (a point outside the samples, a count or window that
// is no number) is reported (sub__analise_calcular_interlatenciask) and
// leaves the EcochG intervals as they were.
void sub__analise_calcular_interlatenciask(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, uint8_t byt_canal,
                                           uint8_t byt_slot, typ__ondas_matriz& ondas);

// Whether BERA slot `byt_slot` of the channel holds a value worth showing:
// an amplitude relation (the inter-amplitudes I-III, I-V and III-V in slots
// 11 to 13, the V/I ratio in 14) has one only when both its waves were found
// and have a measured amplitude (a wave marked without its amplitude holds
// 0, which would pass the other wave's amplitude off as a difference). The
// interval step stores nothing for a relation without one, and the window's
// table, the printed results and the differences show it as "---". Every
// other slot and exam type: true.
bool gfun__relacao_amplitude_com_valor(uint8_t byt_tipo_exame, const typ__resultados_analise& r, uint8_t byt_canal,
                                       uint8_t byt_slot);

// Judgement of a BERA inter-latency from peak a to peak b (1, 3 or 5) with
// the latencies and tolerances of range `faixa`: 1 within the limits (both
// included), 2 outside.
uint8_t gfun__julga_interlatencia(float intervalo, const typ__limites_analise& faixa, int pico_a, int pico_b);

// Computes, judges and stores (one transaction) the intervals of the
// channel under signal row `Id_Sinais_Aquisitados`; the range is the element
// of `limites` with the trace's `id_faixa` (element 0, all zero, when none).
// False after a reported failure (gsub__analise_grava_interlatencias_interamplitudes).
bool gsub__analise_grava_interlatencias_interamplitudes(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                                        uint8_t byt_canal, typ__ondas_matriz& ondas,
                                                        int32_t Id_Sinais_Aquisitados,
                                                        const std::vector<typ__limites_analise>& limites = g_limites_analise);

namespace analise {
// The same without its own report, inside the caller's transaction. Throws.
void grava_interlatencias(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, uint8_t byt_canal,
                          typ__ondas_matriz& ondas, int32_t Id_Sinais_Aquisitados,
                          const std::vector<typ__limites_analise>& limites);
} // namespace analise
