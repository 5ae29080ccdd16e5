#pragma once
// The serial protocol of the KELTO acquisition module: the commands, how
// 16-bit values and checksums travel, the checks applied to the replies,
// the time-outs of each exchange, and the exchanges that load the module
// (stimulation block, sample tables, odd-ball sequence) and finish it.
//
// Bytes travel as bytes (QByteArray, one byte per character of the
// system's 8-bit text); 16-bit values go low byte first.
#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// Commands.
constexpr char comando_A_configura_amplificadores = 'A';
constexpr char comando_B_sai_modo_calibracao = 'B';
constexpr char comando_C_configura_modulo = 'C';
constexpr char comando_E_estado_modulo = 'E';
constexpr char comando_F_finaliza = 'F';
constexpr char comando_I_inicia_aquisicao = 'I';
constexpr char comando_L_modo_calibracao = 'L';
constexpr char comando_M_mede_impedancia = 'M';
constexpr char comando_N_numero_serie = 'N';
constexpr char comando_O_sequencia_oddball = 'O';
constexpr char comando_P_tabelas_raro_frequente = 'P';
constexpr char comando_R_le_epoca = 'R';
constexpr char comando_S_status_modulo = 'S';
constexpr char comando_T_tabela_amostras = 'T';
constexpr char comando_V_versao_firmware = 'V';
constexpr char comando_W_inicia_eeg = 'W';
// Test tones: "0" frequent, "1" rare.
constexpr char comando_teste_estimulo_frequente = '0';
constexpr char comando_teste_estimulo_raro = '1';
// Calibration hardware commands (one byte, then their parameters).
constexpr uint8_t comando_D1_atenuador_1db_esquerdo = 209;
constexpr uint8_t comando_D5_atenuador_1db_direito = 213;
constexpr uint8_t comando_D9_dac_esquerdo = 217;
constexpr uint8_t comando_DD_dac_direito = 221;
constexpr uint8_t comando_E2_atenuador_10db_esquerdo = 226;
constexpr uint8_t comando_E6_atenuador_10db_direito = 230;
constexpr uint8_t comando_EA_inicia_seno = 234;
constexpr uint8_t comando_EE_temperatura_esquerdo = 238;
constexpr uint8_t comando_F3_temperatura_direito = 243;
constexpr uint8_t comando_F7_dispara_estimulo = 247;
constexpr uint8_t comando_FB_rele_saida = 251;
constexpr uint8_t comando_FF_retorno_paciente = 255;

namespace device {

// Time-outs and drains of the exchanges, in ms. The defaults are the
// module's; a service bench or a test may shorten them.
struct TemposProtocolo {
    int dreno_apos_F = 100;          // after every "F"
    int resposta_E = 400;
    int resposta_S = 300;
    int resposta_S_varredura = 2000; // "S" while scanning the ports
    int resposta_F_ocupado = 100;    // after "F" in the busy retry
    int dreno_A = 50;
    int resposta_C = 2000;
    int resposta_T = 10000;
    int resposta_P = 10000;
    int resposta_P_teste = 1000;
    int dreno_O = 50;
    int resposta_O = 5000;
    int resposta_I = 500;
    int resposta_R = 9500;
    int resposta_teste_tom = 1000;
    int dreno_curto = 50;
};
TemposProtocolo& tempos();

// Encoding.
void anexa_word(QByteArray& texto, int valor);             // low byte first; RuntimeError 6 outside 0..65535
void anexa_byte(QByteArray& texto, int valor);             // RuntimeError 6 outside 0..255
int le_word(const QByteArray& texto, int posicao0);        // low byte first

// Checks of the replies.
// "C": the block written twice, or any reply of exactly 64 characters.
bool resposta_C_aceita(const QByteArray& bloco, const QByteArray& resposta);
// "T"/"P": two characters, low byte first, equal to the checksum mod 65536.
bool resposta_checksum_aceita(int32_t checksum, const QByteArray& resposta);
// "O": "O", the frequent count, the rare count.
bool resposta_O_aceita(uint8_t num_freq, uint8_t num_raros, const QByteArray& resposta);
// Epoch: the last byte is the sum of the others modulo 256.
uint8_t checksum_epoca(const QByteArray& epoca);
bool epoca_checksum_aceito(const QByteArray& epoca);
// Temperature reply: 16-bit tenths of a degree.
double temperatura_celsius(const QByteArray& resposta);
// Parameter bytes of the calibration sine: frequency / 1.335, halves to even.
QByteArray parametros_seno(double frequencia_hz, char lado);

// Outcome of one loading exchange.
enum class ResultadoTroca { Ok, FalhaPreparacao, FalhaTransmissao };

// "C" followed by the 32-byte block, reply 64 characters; a block that is
// not 32 bytes is a preparation failure and nothing is sent.
ResultadoTroca troca_configuracao_modulo(platform::SerialPort& msc, platform::CommTimer& tmr,
                                         const QByteArray& bloco);
// A short drain, then "T" followed by the table (count prefix included),
// checksum reply. A table of less than its count prefix is a preparation
// failure and nothing is sent.
ResultadoTroca troca_tabela_T(platform::SerialPort& msc, platform::CommTimer& tmr,
                              const QByteArray& tabela_com_contagem, int32_t checksum);
// "P", both headers, both tables; checksum of both. No drain of its own
// (the acquisition drains first, the test tone does not). A missing header
// or an empty table is a preparation failure and nothing is sent.
ResultadoTroca troca_tabelas_P(platform::SerialPort& msc, platform::CommTimer& tmr,
                               const QByteArray& cabecalho_freq, const QByteArray& cabecalho_raro,
                               const QByteArray& tabela_freq, const QByteArray& tabela_raro, int32_t checksum,
                               int tempo_resposta_ms);
// "O", then the 256-byte sequence, until the counts come back (at most
// 1 + max_repeticoes sendings). A sequence that is not 256 bytes is a
// preparation failure and nothing is sent.
ResultadoTroca troca_sequencia_oddball(platform::SerialPort& msc, platform::CommTimer& tmr,
                                       const QByteArray& sequencia, uint8_t num_freq, uint8_t num_raros,
                                       int max_repeticoes = 11);

// Stops the module: "F" `vezes` times, each followed by a drain.
void gsub__finaliza_modulo(platform::SerialPort& msc, platform::CommTimer& tmr, int vezes = 5);

// Puts the main window's mouse pointer back to the default (installed by
// the main window; does nothing without one).
void gsub__ponteiro_padrao();
void set_ponteiro_padrao(std::function<void()> hook);

} // namespace device
