/*
 * Turns the settings of an evoked-potential run into the expected size of a reply, then checks and
 * decodes replies against it. calcula_geometria comes first, and its result sets the length for
 * verifica_epoca and the offsets for both decoding steps. decodifica_cabecalho must run before
 * decodifica_valores, which takes the samples per block from the epoch it filled. The remaining
 * functions translate display scale and gain texts into numbers.
 */
#include "acquisition/epoch.h"

#include "config/display_scales.h"

#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <array>
#include <cmath>
#include <utility>

namespace aquisicao {

namespace {

const std::array<std::pair<const char*, float>, 7> kGanhos{{
    {"10µV", 10.0f}, {"20µV", 20.0f}, {"50µV", 50.0f}, {"100µV", 100.0f},
    {"200µV", 200.0f}, {"500µV", 500.0f}, {"1mV", 1000.0f},
}};

int byte_em(const QByteArray& b, int posicao0) { return static_cast<uint8_t>(b.at(posicao0)); }

// A 16-bit count of the header; the module's field is signed.
int32_t contagem(const QByteArray& b, int posicao0)
{
    // Low byte first: 0x2C and 0x01 give 44 + 256 = 300.
    const int32_t v = byte_em(b, posicao0) + 256 * byte_em(b, posicao0 + 1);
    if (v >= 32768)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return v;
}

} // namespace

std::optional<int32_t> taxa_amostragem_exame(uint8_t tipo)
{
    switch (tipo) {
    case 1: return 50000;
    case 2: return 10000;
    case 3: return 1000;
    case 4: return 1000;
    case 5: return 1000;
    case 6: return 10000;
    case 7: return 50000;
    case 8: return 10000;
    default: return std::nullopt;
    }
}

bool exame_oddball(uint8_t tipo) { return tipo == 4 || tipo == 5; }

double janela_temporal_ms(const QString& texto)
{
    QString t = texto;
    t.remove(QStringLiteral("ms"));
    // "10ms" becomes 10. A window of 0 would leave no samples, which decodifica_valores rejects
    // with error 9.
    return vb::Val(t.trimmed());
}

std::optional<GeometriaEpoca> calcula_geometria(uint8_t tipo, const QString& janela_temporal,
                                                int32_t promediacoes)
{
    const auto taxa = taxa_amostragem_exame(tipo);
    if (!taxa)
        return std::nullopt;
    GeometriaEpoca g;
    g.taxa_amostragem = *taxa;
    g.blocos = exame_oddball(tipo) ? 4 : 2;
    g.cabecalho = exame_oddball(tipo) ? 11 : 7;
    g.janela_ms = janela_temporal_ms(janela_temporal);
    // Four bytes per sample and block, plus the header: type 1 with "10ms" has 50000 * 10 / 1000 =
    // 500 samples, so 500 * 2 * 4 + 7 = 4007 bytes.
    g.bytes_por_epoca = vb::CLng(double(g.taxa_amostragem) * g.janela_ms / 1000.0 * g.blocos * 4 + g.cabecalho);
    g.amostras_por_bloco = double(g.bytes_por_epoca - g.cabecalho) / (g.blocos * 4);
    // 1000 programmed averages allow 1500 generated stimuli.
    g.teto_gerados = vb::CLng(promediacoes / 2.0 + promediacoes);
    return g;
}

std::optional<EscalaVisualizacao> escala_visualizacao(const QString& texto)
{
    const int i = indice_fundo_escala_visualizacao(texto);
    if (i < 0)
        return std::nullopt;
    return EscalaVisualizacao{fundo_escala_visualizacao[size_t(i)].fator, fundo_escala_visualizacao[size_t(i)].multiplicador};
}

std::optional<float> fundo_escala_ganho(const QString& texto)
{
    for (const auto& [nome, valor] : kGanhos)
        if (texto == QString::fromUtf8(nome))
            return valor;
    return std::nullopt;
}

float fun__retorna_multiplicador(float& volts_por_divisao, float& fundo_escala)
{
    // The parameter is a reference, so the caller's full scale is lowered too.
    if (fundo_escala > 1000.0f)
        fundo_escala = 1000.0f;
    float fator = 10.0f;  // an unknown scale reads as "1µV"
    for (size_t i = 0; i < fundo_escala_visualizacao.size(); ++i)
        if (fundo_escala_visualizacao[i].fator == volts_por_divisao) {
            fator = fundo_escala_visualizacao[i].multiplicador;
            break;
        }
    const long double v = volts_por_divisao;
    // The scale value cancels out, leaving factor * full scale / 50: factor 10 with 100 µV gives
    // 20.
    const long double r = fator * static_cast<long double>(fundo_escala) * v / (v * 50.0L);
    return static_cast<float>(r);
}

int checksum_calculado(const QByteArray& resposta)
{
    uint32_t soma = 0;
    for (int i = 0; i + 1 < resposta.size(); ++i)
        soma += static_cast<uint8_t>(resposta.at(i));
    return static_cast<int>(soma % 256);
}

// The length is tested first, which also guarantees a last byte to compare with the checksum.
VerificacaoEpoca verifica_epoca(const QByteArray& resposta, int32_t bytes_por_epoca)
{
    if (resposta.size() != bytes_por_epoca || resposta.isEmpty())
        return VerificacaoEpoca::ComprimentoErrado;
    if (checksum_calculado(resposta) != static_cast<uint8_t>(resposta.back()))
        return VerificacaoEpoca::ChecksumErrado;
    return VerificacaoEpoca::Ok;
}

EpocaDecodificada decodifica_cabecalho(const QByteArray& resposta, const GeometriaEpoca& g)
{
    EpocaDecodificada e;
    // Cuts off a fraction of a sample, which can remain when the byte count was rounded.
    e.n = static_cast<int>(g.amostras_por_bloco);
    if (resposta.size() < g.cabecalho)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    // The four counts fill bytes 0 to 7, against bytes 0 to 3 in the two-block form. The totals
    // are sums of two counts, so they may exceed the 32767 limit of a single one.
    if (g.blocos == 4) {
        e.freq_promediados = contagem(resposta, 0);
        e.freq_gerados = contagem(resposta, 2);
        e.raros_promediados = contagem(resposta, 4);
        e.raros_gerados = contagem(resposta, 6);
        e.promediados = e.freq_promediados + e.raros_promediados;
        e.gerados = e.freq_gerados + e.raros_gerados;
    } else {
        e.promediados = contagem(resposta, 0);
        e.gerados = contagem(resposta, 2);
    }
    return e;
}

void decodifica_valores(const QByteArray& resposta, const GeometriaEpoca& g, EpocaDecodificada& e)
{
    const int total = g.blocos * e.n;
    // Four blocks of 1000 samples reach both limits exactly.
    if (e.n < 1 || e.n > 1000 || total > MAX_VALORES_EPOCA)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    // Two blocks of 500 need 6 + 4000 = 4006 bytes; the checksum is the 4007th and is not read
    // here.
    if (resposta.size() < g.cabecalho - 1 + 4 * total)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    e.valores.assign(static_cast<size_t>(total) + 1, 0.0f);
    // The header length includes the final checksum byte, hence the 1 taken off: the sums start at
    // offset 6, or 10 with four blocks.
    int pos = g.cabecalho - 1;  // the sums start after the header's reserved bytes
    for (int i = 1; i <= total; ++i, pos += 4) {
        // Bytes are taken as unsigned, so a sum is never negative. Rounding to float after each
        // step loses low bits above 2^24: bytes 1, 0, 0, 1 give 16777216 instead of 16777217.
        float v = static_cast<float>(byte_em(resposta, pos));
        v = static_cast<float>(v + 256.0 * byte_em(resposta, pos + 1));
        v = static_cast<float>(v + 65536.0 * byte_em(resposta, pos + 2));
        v = static_cast<float>(v + 16777216.0 * byte_em(resposta, pos + 3));
        e.valores[static_cast<size_t>(i)] = v;
    }
}

} // namespace aquisicao
