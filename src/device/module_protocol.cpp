/*
 * Encodes values for the module, checks its replies and carries out the exchanges that load it.
 * Each loading exchange checks the size of its data before sending, sends the command with that
 * data, reads a reply of known length and passes it to the matching check. A failed send gives
 * FalhaTransmissao; badly sized data or a rejected reply gives FalhaPreparacao. The waits come
 * from one shared set of times, and a replaceable hook lets code here restore the mouse pointer
 * without knowing the main window.
 */
#include "device/module_protocol.h"

#include "device/comunicacao_serial.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

namespace device {

// One object for the whole program, created on first use. It is returned by reference, so a
// changed time applies to later exchanges without passing it around.
TemposProtocolo& tempos()
{
    static TemposProtocolo t;
    return t;
}

void anexa_word(QByteArray& texto, int valor)
{
    // The range is tested before anything is appended, so a throw leaves texto unchanged. For
    // example, 50000 is written as 80 and then 195, since 195 * 256 + 80 = 50000.
    if (valor < 0 || valor > 65535)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    texto.append(static_cast<char>(valor % 256));
    texto.append(static_cast<char>(valor / 256));
}

void anexa_byte(QByteArray& texto, int valor)
{
    if (valor < 0 || valor > 255)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    texto.append(static_cast<char>(valor));
}

int le_word(const QByteArray& texto, int posicao0)
{
    // The casts keep bytes above 127 from being read as negative where char is signed: 80 and 195
    // give 50000 again. The caller must make sure that posicao0 + 1 is inside the text.
    return static_cast<uint8_t>(texto.at(posicao0)) + 256 * static_cast<uint8_t>(texto.at(posicao0 + 1));
}

bool resposta_C_aceita(const QByteArray& bloco, const QByteArray& resposta)
{
    return resposta == bloco + bloco || resposta.size() == 64;
}

bool resposta_checksum_aceita(int32_t checksum, const QByteArray& resposta)
{
    // The length is tested first because le_word reads two bytes.
    if (resposta.size() != 2)
        return false;
    // Keeps the low 16 bits: a checksum of 70000 becomes 4464, which the module must send as 112
    // and then 17.
    const uint32_t esperado = static_cast<uint32_t>(checksum) & 0xFFFFu;
    return static_cast<uint32_t>(le_word(resposta, 0)) == esperado;
}

bool resposta_O_aceita(uint8_t num_freq, uint8_t num_raros, const QByteArray& resposta)
{
    // The size test comes first, so the three positions exist when they are read.
    return resposta.size() == 3 && resposta.at(0) == 'O' && static_cast<uint8_t>(resposta.at(1)) == num_freq
           && static_cast<uint8_t>(resposta.at(2)) == num_raros;
}

uint8_t checksum_epoca(const QByteArray& epoca)
{
    uint32_t soma = 0;
    // Stops before the last byte, which holds the checksum itself. For the bytes 200, 100, 44 the
    // sum is 300, and 300 modulo 256 is 44, so the epoch is accepted.
    for (int i = 0; i + 1 < epoca.size(); ++i)
        soma += static_cast<uint8_t>(epoca.at(i));
    return static_cast<uint8_t>(soma % 256);
}

bool epoca_checksum_aceito(const QByteArray& epoca)
{
    // An empty epoch is refused before back() is called, which needs at least one byte.
    return !epoca.isEmpty() && checksum_epoca(epoca) == static_cast<uint8_t>(epoca.back());
}

double temperatura_celsius(const QByteArray& resposta)
{
    // A short reply gives 0, which the caller can't tell from a measured 0. The bytes 109 and 1
    // make 365, that is 36.5 degrees.
    if (resposta.size() < 2)
        return 0;
    return le_word(resposta, 0) / 10.0;
}

QByteArray parametros_seno(double frequencia_hz, char lado)
{
    QByteArray p;
    // For 1000 Hz the quotient is about 749.06, sent as 749 in the bytes 237 and 2; the side
    // letter follows as the third byte.
    anexa_word(p, static_cast<int>(vb::RoundHalfEven(frequencia_hz / 1.335)));
    p.append(lado);
    return p;
}

ResultadoTroca troca_configuracao_modulo(platform::SerialPort& msc, platform::CommTimer& tmr, const QByteArray& bloco)
{
    if (bloco.size() != 32)
        return ResultadoTroca::FalhaPreparacao;
    if (!gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_C_configura_modulo) + bloco))
        return ResultadoTroca::FalhaTransmissao;
    const QByteArray resposta = gfun__porta_comunicacao_serial_receber(msc, tmr, tempos().resposta_C, 64);
    return resposta_C_aceita(bloco, resposta) ? ResultadoTroca::Ok : ResultadoTroca::FalhaPreparacao;
}

ResultadoTroca troca_tabela_T(platform::SerialPort& msc, platform::CommTimer& tmr,
                              const QByteArray& tabela_com_contagem, int32_t checksum)
{
    if (tabela_com_contagem.size() < 2)
        return ResultadoTroca::FalhaPreparacao;
    // Clears leftover bytes, which would otherwise be counted among the two of the checksum reply.
    gfun__porta_comunicacao_serial_receber(msc, tmr, tempos().dreno_curto, 0);
    if (!gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_T_tabela_amostras) + tabela_com_contagem))
        return ResultadoTroca::FalhaTransmissao;
    const QByteArray resposta = gfun__porta_comunicacao_serial_receber(msc, tmr, tempos().resposta_T, 2);
    return resposta_checksum_aceita(checksum, resposta) ? ResultadoTroca::Ok : ResultadoTroca::FalhaPreparacao;
}

ResultadoTroca troca_tabelas_P(platform::SerialPort& msc, platform::CommTimer& tmr, const QByteArray& cabecalho_freq,
                               const QByteArray& cabecalho_raro, const QByteArray& tabela_freq,
                               const QByteArray& tabela_raro, int32_t checksum, int tempo_resposta_ms)
{
    if (cabecalho_freq.size() != 2 || cabecalho_raro.size() != 2 || tabela_freq.isEmpty() || tabela_raro.isEmpty())
        return ResultadoTroca::FalhaPreparacao;
    // Command, headers and tables go out as one message, frequent before rare in both pairs.
    const QByteArray mensagem =
        QByteArray(1, comando_P_tabelas_raro_frequente) + cabecalho_freq + cabecalho_raro + tabela_freq + tabela_raro;
    if (!gfun__porta_comunicacao_serial_enviar(msc, mensagem))
        return ResultadoTroca::FalhaTransmissao;
    const QByteArray resposta = gfun__porta_comunicacao_serial_receber(msc, tmr, tempo_resposta_ms, 2);
    return resposta_checksum_aceita(checksum, resposta) ? ResultadoTroca::Ok : ResultadoTroca::FalhaPreparacao;
}

ResultadoTroca troca_sequencia_oddball(platform::SerialPort& msc, platform::CommTimer& tmr,
                                       const QByteArray& sequencia, uint8_t num_freq, uint8_t num_raros,
                                       int max_repeticoes)
{
    if (sequencia.size() != 256)
        return ResultadoTroca::FalhaPreparacao;
    for (int repeticoes = 0;; ++repeticoes) {
        // Drains before each attempt, so that a late answer to the previous one isn't read as the
        // answer to this one.
        gfun__porta_comunicacao_serial_receber(msc, tmr, tempos().dreno_O, 50);
        gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_O_sequencia_oddball));
        if (!gfun__porta_comunicacao_serial_enviar(msc, sequencia))
            return ResultadoTroca::FalhaTransmissao;
        const QByteArray resposta = gfun__porta_comunicacao_serial_receber(msc, tmr, tempos().resposta_O, 3);
        if (resposta_O_aceita(num_freq, num_raros, resposta))
            return ResultadoTroca::Ok;
        // Tested after a rejected reply, so max_repeticoes of 0 still allows one sending and the
        // default of 11 allows twelve. A failed send of the sequence isn't retried.
        if (repeticoes >= max_repeticoes)
            return ResultadoTroca::FalhaPreparacao;
    }
}

void gsub__finaliza_modulo(platform::SerialPort& msc, platform::CommTimer& tmr, int vezes)
{
    // The result of each send is ignored, so one failure doesn't stop the remaining attempts. With
    // the defaults the drains are given 5 * 100 = 500 ms in all.
    for (int i = 0; i < vezes; ++i) {
        gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_F_finaliza));
        gfun__porta_comunicacao_serial_receber(msc, tmr, tempos().dreno_apos_F, 0);
    }
}

namespace {
std::function<void()>& ponteiro_hook()
{
    // Created on first use, so the hook can be installed or called at any point of start-up.
    static std::function<void()> hook;
    return hook;
}
} // namespace

void gsub__ponteiro_padrao()
{
    // Calling an empty std::function throws, hence the test.
    if (ponteiro_hook())
        ponteiro_hook()();
}

void set_ponteiro_padrao(std::function<void()> hook)
{
    // Replaces the earlier hook; passing an empty function removes it. Whatever the hook refers to
    // must outlive its installation here.
    ponteiro_hook() = std::move(hook);
}

} // namespace device
