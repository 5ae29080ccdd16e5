// The trace record and the trace array: bounds, empty records, index order.
#include "acquisition/trace_record.h"

#include <gtest/gtest.h>

namespace {

// Turns the outcome of f into a number that a test can compare: the number of the
// platform::RuntimeError it throws, or 0 when it returns normally. An exception of another type is
// not caught here, so it fails the test rather than being counted as 0.
int erro_de(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number;
    }
    return 0;
}

TEST(trace_record, indexes_outside_the_bounds_are_the_subscript_error)
{
    typ__ondas_matriz m;
    EXPECT_EQ(erro_de([&] { m(1, 1); }), 9) << "no elements before the first load";
    // Both ranges include their ends: types 1 to 9 and exams 1 to 99. So (9, 99) is accepted,
    // while (10, 1) and (1, 100) are one step past and raise error 9.
    m.redimensionar(1, 9, 1, 99);
    struct Caso {
        int tipo, exame, erro;
    } casos[] = {{1, 1, 0}, {9, 99, 0}, {10, 1, 9}, {0, 1, 9}, {1, 0, 9}, {1, 100, 9}};
    for (const Caso& c : casos)
        EXPECT_EQ(erro_de([&] { m(c.tipo, c.exame); }), c.erro) << c.tipo << "," << c.exame;
    typ__ondas o;
    EXPECT_EQ(erro_de([&] { o.sng_sinal(7, 1); }), 9);
    EXPECT_EQ(erro_de([&] { o.sng_sinal(1, 1001); }), 9);
    EXPECT_EQ(erro_de([&] { o.resultados_analise.Latencia(1, 21); }), 9);
    EXPECT_EQ(erro_de([&] { o.sng_sinal(6, 1000); }), 0);
}

TEST(trace_record, dimensioning_again_starts_every_record_empty)
{
    typ__ondas_matriz m;
    m.redimensionar(1, 9, 1, 99);
    typ__ondas& o = m(4, 7);
    o.Id_exame = QStringLiteral("7");
    o.boo_possui_sinal = true;
    o.sng_sinal(2, 10) = 5;
    o.Sng_Offset_Sinal[2] = 3;
    o.resultados_analise.Analise(2, 3) = 1;
    // The explicit length keeps the two leading zero bytes. Without it the array would end at the
    // first zero and start out empty, and the isEmpty check below would prove nothing.
    o.Str_Sinal_Aquisitado[2] = QByteArray("\0\0\1", 3);
    m.redimensionar(1, 9, 1, 99);
    // The record is looked up again instead of being read through o, because dimensioning again
    // may have replaced the element that o refers to.
    const typ__ondas& n = m(4, 7);
    EXPECT_EQ(n.Id_exame, QString());
    EXPECT_FALSE(n.boo_possui_sinal);
    EXPECT_EQ(n.sng_sinal(2, 10), 0.f);
    EXPECT_EQ(n.Sng_Offset_Sinal[2], 0.f);
    EXPECT_EQ(n.resultados_analise.Analise(2, 3), 0);
    EXPECT_TRUE(n.Str_Sinal_Aquisitado[2].isEmpty());
    EXPECT_EQ(n.sng_sinal(0, 0), 0.f);
}

TEST(trace_record, elements_are_independent)
{
    typ__ondas_matriz m;
    m.redimensionar(1, 9, 1, 99);
    // The swapped pair (1, 2) and (2, 1) would land on one element if the two indexes were mixed
    // up or merely added.
    m(1, 2).Id_exame = QStringLiteral("2");
    m(2, 1).Id_exame = QStringLiteral("1");
    EXPECT_EQ(m(1, 1).Id_exame, QString());
    EXPECT_EQ(m(2, 2).Id_exame, QString());
    EXPECT_EQ(m(1, 2).Id_exame, QStringLiteral("2"));
    EXPECT_EQ(m(2, 1).Id_exame, QStringLiteral("1"));
}

} // namespace
