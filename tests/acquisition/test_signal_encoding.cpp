// The stored form of the samples: three bytes per sample, most significant
// first; two bytes, least significant first, in rows of older versions.
#include "acquisition/signal_encoding.h"
#include "platform/error_box.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One value and the three characters it must become, most significant byte first. 4100 is
// 0x001004, so c0, c1 and c2 are 0x00, 0x10 and 0x04. 128 ends in byte 0x80, which the text holds
// as U+20AC.
struct Exemplo {
    int64_t x;
    char16_t c0, c1, c2;  // the characters of the stored text
};

// Values whose stored characters are given with the signal format, among
// them the Windows-1252 characters that are not Latin-1.
const Exemplo EXEMPLOS[] = {
    {1, 0x0000, 0x0000, 0x0001},     {4100, 0x0000, 0x0010, 0x0004},   {2100, 0x0000, 0x0008, 0x0034},
    {70000, 0x0001, 0x0011, 0x0070}, {128, 0x0000, 0x0000, 0x20AC},    {129, 0x0000, 0x0000, 0x0081},
    {141, 0x0000, 0x0000, 0x008D},   {143, 0x0000, 0x0000, 0x008F},    {144, 0x0000, 0x0000, 0x0090},
    {157, 0x0000, 0x0000, 0x009D},   {0, 0x0000, 0x0000, 0x0000},      {16777215, 0x00FF, 0x00FF, 0x00FF},
    {0x808080, 0x20AC, 0x20AC, 0x20AC},
};

TEST(signal_encoding, worked_examples_give_the_stored_characters)
{
    for (const Exemplo& e : EXEMPLOS) {
        QByteArray b;
        sinal::anexar_amostra_3_bytes(b, e.x);
        ASSERT_EQ(b.size(), 3);
        const QString t = sinal::como_texto(b);
        // The size is asserted because the at() calls below need three characters.
        ASSERT_EQ(t.size(), 3) << e.x;
        EXPECT_EQ(t.at(0).unicode(), e.c0) << e.x;
        EXPECT_EQ(t.at(1).unicode(), e.c1) << e.x;
        EXPECT_EQ(t.at(2).unicode(), e.c2) << e.x;
        // And back: the characters read as the same value.
        EXPECT_EQ(sinal::decodificar(sinal::bytes_do_valor(t), 3), std::vector<int32_t>{int32_t(e.x)});
    }
}

TEST(signal_encoding, values_without_a_three_byte_form_are_overflow)
{
    // Each value would pass for a valid sample if it were cut to three bytes: -1 would read as
    // 16777215, and 16777216 and 2^40 as 0.
    for (int64_t x : {int64_t(-1), int64_t(16777216), int64_t(1) << 40}) {
        // The buffer starts with content so that a partial append before the throw would show in
        // the final comparison.
        QByteArray b = "ab";
        try {
            sinal::anexar_amostra_3_bytes(b, x);
            ADD_FAILURE() << x;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number, 6);
        }
        EXPECT_EQ(b, QByteArray("ab")) << "nothing appended for " << x;
    }
}

TEST(signal_encoding, round_trip_of_a_full_channel_keeps_every_value_and_nul)
{
    // A fixed seed repeats the same run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int64_t> d(0, sinal::MAXIMO_AMOSTRA_3_BYTES);
    std::vector<int64_t> valores(1000);
    for (auto& v : valores)
        v = d(rng);
    // Zero and 128 are planted because random values may miss them: zero gives NUL bytes, and 128
    // gives a byte whose character lies outside Latin-1.
    valores[3] = 0;
    valores[4] = 128;
    const QByteArray texto = sinal::codificar_3_bytes(valores);
    ASSERT_EQ(texto.size(), 3000);
    EXPECT_TRUE(texto.contains('\0'));
    const std::vector<int32_t> lidos = sinal::decodificar(texto, 3);
    ASSERT_EQ(lidos.size(), valores.size());
    for (size_t i = 0; i < valores.size(); ++i)
        ASSERT_EQ(lidos[i], valores[i]) << i;
    // Through the 8-bit text and back, as a text column would hold it.
    EXPECT_EQ(sinal::bytes_do_valor(QVariant(sinal::como_texto(texto))), texto);
}

TEST(signal_encoding, two_and_three_byte_layouts_decode_as_the_readers_do)
{
    // Both layouts spell 4660, which is 0x1234: 34 12 in two bytes, 00 12 34 in three. FF FF must
    // read as 65535, so two-byte samples are unsigned.
    struct Caso {
        QByteArray texto;
        int bytes;
        std::vector<int32_t> esperado;
    } casos[] = {
        {QByteArray("\x34\x12", 2), 2, {4660}},
        {QByteArray("\x00\x12\x34", 3), 3, {4660}},
        {QByteArray("\xFF\xFF\x01\x00", 4), 2, {65535, 1}},
        {QByteArray("\x01\x00\x00\x00\x00\x80", 6), 3, {65536, 128}},
        {QByteArray(), 3, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(sinal::decodificar(c.texto, c.bytes), c.esperado) << c.texto.toHex().toStdString();
}

TEST(signal_encoding, a_text_missing_bytes_of_its_last_sample_is_error_5)
{
    // Lengths are passed explicitly because the literals hold NUL bytes. Four bytes at three per
    // sample leave one over, and one byte is half a two-byte sample.
    for (auto [texto, bytes] : {std::pair{QByteArray("\x00\x12\x34\x00", 4), 3}, std::pair{QByteArray("\x01", 1), 2}}) {
        try {
            sinal::decodificar(texto, bytes);
            ADD_FAILURE();
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number, 5);
        }
    }
}

TEST(signal_encoding, bytes_per_sample_from_the_stored_column)
{
    // Only 3 selects the three-byte layout, as text or as a number. Another number such as 4, or a
    // null column, falls back to two, while text that is no number raises error 13.
    EXPECT_EQ(sinal::bytes_por_amostra(QStringLiteral("3")), 3);
    EXPECT_EQ(sinal::bytes_por_amostra(QStringLiteral("2")), 2);
    EXPECT_EQ(sinal::bytes_por_amostra(QStringLiteral("4")), 2);
    EXPECT_EQ(sinal::bytes_por_amostra(QVariant()), 2);
    EXPECT_EQ(sinal::bytes_por_amostra(3), 3);
    try {
        sinal::bytes_por_amostra(QStringLiteral("tres"));
        ADD_FAILURE();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 13);
    }
}

} // namespace
