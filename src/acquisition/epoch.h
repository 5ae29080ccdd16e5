#pragma once
// The epochs of an evoked-potential run: the geometry a run works out once
// (sampling rate, sample blocks, header length, bytes per epoch, samples
// per block, the ceiling of generated stimuli), the display multipliers of
// the chosen display scale and gain, and the reply to "R" with its length
// and checksum checks and the decoding of its counts and running sums.
//
// Reply layout: averaged and generated counts (two-block form) or the
// frequent and rare averaged and generated counts (four-block form of
// P300 and MMN), two reserved bytes, then the blocks of 32-bit sums, all
// low byte first, and a last byte that is the sum of the others mod 256.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace aquisicao {

// Most sample values one epoch may carry (blocks x samples per block).
constexpr int MAX_VALORES_EPOCA = 4000;

struct GeometriaEpoca {
    int32_t taxa_amostragem = 0;      // samples per second per channel
    int16_t blocos = 2;               // 2, or 4 for P300 and MMN
    int16_t cabecalho = 7;            // header plus the checksum byte
    double janela_ms = 0;
    int32_t bytes_por_epoca = 0;
    double amostras_por_bloco = 0;
    int32_t teto_gerados = 0;         // 1.5 x the programmed averages
};

// Sampling rate of an exam type (1..8), nothing outside.
std::optional<int32_t> taxa_amostragem_exame(uint8_t byt_id_tipo_exame);
// True for P300 and MMN (four sample blocks, six stored channels).
bool exame_oddball(uint8_t byt_id_tipo_exame);
// Milliseconds of a time-window text such as "10ms".
double janela_temporal_ms(const QString& texto);
// The geometry of a run; nothing for an exam type outside 1..8.
std::optional<GeometriaEpoca> calcula_geometria(uint8_t byt_id_tipo_exame, const QString& janela_temporal,
                                                int32_t promediacoes_programadas);

// The 19 display scales: µV per division and factor; nothing for another text.
struct EscalaVisualizacao {
    float microvolts_por_divisao;
    float fator;
};
std::optional<EscalaVisualizacao> escala_visualizacao(const QString& texto);
// Full scale in µV of a gain text ("10µV" .. "1mV"); nothing for another text.
std::optional<float> fundo_escala_ganho(const QString& texto);
// Display multiplier of a channel: factor x full scale / 50, the full
// scale capped at 1000 (written back) and an unknown scale taken as "1µV".
float fun__retorna_multiplicador(float& volts_por_divisao, float& fundo_escala);

// Outcome of the checks of one reply.
enum class VerificacaoEpoca { Ok, ComprimentoErrado, ChecksumErrado };
VerificacaoEpoca verifica_epoca(const QByteArray& resposta, int32_t bytes_por_epoca);
// Checksum the PC computes: characters 1 to L-1 modulo 256.
int checksum_calculado(const QByteArray& resposta);

struct EpocaDecodificada {
    int32_t promediados = 0;          // A (frequent + rare for P300 and MMN)
    int32_t gerados = 0;              // G
    int32_t freq_promediados = 0, freq_gerados = 0;
    int32_t raros_promediados = 0, raros_gerados = 0;
    int n = 0;                        // samples per block
    std::vector<float> valores;       // 1..blocks x n (index 0 unused)
};
// Counts of the header only (the values are decoded by decodifica_valores).
// A count of 32768 or more overflows the module's 16-bit field (error 6).
EpocaDecodificada decodifica_cabecalho(const QByteArray& resposta, const GeometriaEpoca& g);
// Fills `epoca.valores` from the reply: each 32-bit sum built byte by
// byte in single precision, as the module's totals have always been read.
// More than 4000 values or more than 1000 per block is error 9.
void decodifica_valores(const QByteArray& resposta, const GeometriaEpoca& g, EpocaDecodificada& epoca);

} // namespace aquisicao
