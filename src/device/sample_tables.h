#pragma once
// Stimulus sample tables of the commands "T" and "P": the trapezoid pulse
// and the tone burst (seven envelopes), 12-bit samples around 2047 sent
// low byte first, with the point-count header and the checksum the module
// echoes.
#include "device/panel_state.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Most samples one table sends.
constexpr int MAX_AMOSTRAS_TABELA = 16000;

// Computes one table and appends it to `str_tabela_amostras` (passed empty).
// The selected stimulus tab of `painel` chooses the trapezoid pulse (which
// reads its own controls) or the tone burst (from the arguments). For
// P300 and MMN (codes 4 and 5) the table gets no count prefix and its sum is
// added to `var_checksum`; for the others the count is prefixed ("T"
// layout) and `var_checksum` becomes the sum. `str_bytes_num_pontos_gerar`,
// when given, receives the tone's point count (before the 16000 cap).
// False when no usable table was made (tab, polarity or envelope not
// recognised, or a run-time error, reported); nothing must be sent then.
bool fun__gera_amostras_tabela_estimulacao(QByteArray& str_tabela_amostras, const QString& str_envoltoria_tom,
                                           uint8_t byt_id_tipo_exame, double var_num_ciclos,
                                           double var_freq_estimulo, double var_trapezoidal_subida,
                                           double var_trapezoidal_plato, QByteArray* str_bytes_num_pontos_gerar,
                                           int32_t& var_checksum, const device::PainelAquisicao& painel);

namespace device {

// The samples themselves, for tests and tools. Empty when not recognised.
std::vector<int16_t> amostras_trapezio(int duracao_us, double subida, double plato, double descida,
                                       const QString& polaridade);
// Throws platform::RuntimeError on a frequency or cycle count of 0 or a
// point count beyond 16 bits. `polaridade_valida` is false for an unknown
// polarity (the samples are then flat at 2047).
std::vector<int16_t> amostras_tom(const QString& envoltoria, bool oddball, double ciclos, double frequencia,
                                  double subida, double plato, const QString& polaridade, int16_t* pontos,
                                  bool* envoltoria_valida, bool* polaridade_valida);

} // namespace device
