/*
 * Turns channel samples into stored bytes and back. Writing always uses three bytes; reading first
 * settles the row's sample width with bytes_por_amostra and its raw bytes with bytes_do_valor,
 * then hands both to decodificar.
 */
#include "acquisition/signal_encoding.h"

#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

namespace sinal {

void anexar_amostra_3_bytes(QByteArray& texto, int64_t x)
{
    if (x < 0 || x > MAXIMO_AMOSTRA_3_BYTES)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    // 70000 becomes the bytes 1, 17 and 112: 1 * 65536 + 17 * 256 + 112.
    texto.append(char(uint8_t(x / 65536)));
    texto.append(char(uint8_t((x % 65536) / 256)));
    texto.append(char(uint8_t(x % 256)));
}

QByteArray codificar_3_bytes(const std::vector<int64_t>& valores)
{
    QByteArray texto;
    texto.reserve(qsizetype(valores.size() * 3));
    for (int64_t x : valores)
        anexar_amostra_3_bytes(texto, x);
    return texto;
}

int bytes_por_amostra(const QVariant& valor)
{
    if (valor.isNull())
        return 2;
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty())
        return 2;
    if (!vb::IsNumeric(texto))
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    // The comparison is numeric, so "3.0" selects three bytes as "3" does.
    return vb::CDbl(texto) == 3.0 ? 3 : 2;
}

std::vector<int32_t> decodificar(const QByteArray& texto, int bytes)
{
    // Passing through uint8_t keeps bytes above 127 positive where char is signed; 255 would
    // otherwise read as -1.
    const auto b = [&](qsizetype i) { return int32_t(uint8_t(texto.at(i))); };
    std::vector<int32_t> amostras;
    const qsizetype n = texto.size();
    if (n % bytes != 0)
        throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    amostras.reserve(size_t(n / bytes));
    for (qsizetype i = 0; i < n; i += bytes) {
        // The byte orders are opposite: 1, 2 in a two-byte row gives 513.
        if (bytes == 3)
            amostras.push_back(65536 * b(i) + 256 * b(i + 1) + b(i + 2));
        else
            amostras.push_back(256 * b(i + 1) + b(i));
    }
    return amostras;
}

QByteArray bytes_do_valor(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QString)
        return platform::to_cp1252(valor.toString());
    return valor.toByteArray();
}

QString como_texto(const QByteArray& bytes) { return platform::from_cp1252(bytes); }

} // namespace sinal
