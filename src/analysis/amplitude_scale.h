#pragma once
// What the analysis needs of the display's amplitude scale: the µV per
// division of the 19 display full scales, the amplitude of a displayed
// value, and the rescaling of a trace channel to a chosen display scale
// (with the channel's vertical offset kept where the display keeps it).
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>
#include <functional>

// µV per vertical division of a `fundo_escala_visualizacao` text; 0 for any other text.
float gfun__fator_fundo_escala(const QString& str_fundo_escala);

// Amplitude in µV of displayed value `sng_y` (0..4096 units, 2048 the zero
// line, 10 divisions over 4097 units), limited to ±5 divisions and rounded
// to two decimals (half to even). 0 for a scale outside the list.
float fun__retorna_amplitude_posicao_Y(const QString& str_fundo_escala, float sng_y);

// The rescaling of channel `canal` of `origem` (points 1..n) into `destino`
// for display scale `escolhida`, the samples being held at `armazenada`,
// followed by the update of `onda`'s vertical offset of that channel.
using aplica_relacao_fundo_escala_procedimento =
    std::function<void(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                       const QString& escolhida, const QString& armazenada, uint8_t canal, typ__ondas& onda)>;

// The trace display installs its own procedure (it knows the adjust mode
// and the keep-offset flag); until then the default below serves.
void definir_aplica_relacao_fundo_escala(aplica_relacao_fundo_escala_procedimento procedimento);
void aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                 const QString& escolhida, const QString& armazenada, uint8_t canal,
                                 typ__ondas& onda);

// Default: destination = (source − 2047) ÷ (chosen ÷ stored) + 2047 for a
// stored scale in the list (nothing written otherwise); then the offset
// moves so that the first point keeps its remembered height
// (`sng_posicao_inicio_sinal`), held within 187..4096. A chosen scale outside
// the list with a stored one inside is the division-by-zero failure: it is
// reported (procedure gsub__aplica_relacao_fundo_escala) and nothing changes.
void gsub__aplica_relacao_fundo_escala_padrao(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                              const QString& escolhida, const QString& armazenada, uint8_t canal,
                                              typ__ondas& onda);

// Peak and interval names of an exam type (slots 1..20, "" unused) and its
// number of peaks, as the acquisition window sets them on an exam-type switch.
using nomes_picos = std::array<QString, 21>;
nomes_picos gfun__nomes_picos_exame(uint8_t byt_tipo_exame);
uint8_t gfun__numero_picos_exame(uint8_t byt_tipo_exame);
