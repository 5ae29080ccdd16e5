#pragma once
// What the simulator tests share: the replies' bytes laid end to end, and
// options from a command line that must parse (seeded).
#include "module_simulator.h"

#include <gtest/gtest.h>

namespace simulador_teste {

inline QByteArray junta(const QList<simulator::Reply>& r)
{
    QByteArray b;
    for (const auto& x : r)
        b += x.bytes;
    return b;
}

// Without a seed of their own, seed 1: a test never depends on chance.
inline simulator::Options opcoes(const QStringList& args)
{
    QString erro;
    auto o = simulator::parse_options(args, &erro);
    EXPECT_TRUE(o.has_value()) << erro.toStdString();
    simulator::Options r = o.value_or(simulator::Options{});
    if (r.seed == 0)
        r.seed = 1;
    return r;
}

} // namespace simulador_teste
