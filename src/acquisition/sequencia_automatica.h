#pragma once
// The traces the automatic sequence starts after the one on screen. The
// run's end walks them to start the next trace, and the question before a
// loud acquisition judges them: one walk, so the question never judges a
// trace the sequence skips nor misses one it plays.
#include "acquisition/trace_record.h"

#include <QStringList>
#include <cstdint>
#include <vector>

namespace aquisicao {

// One entry of cbo__tracados the sequence will start: its index in the
// list and its trace code.
struct EntradaSequencia {
    int indice = -1;
    uint8_t codigo = 0;
};

// The entries after index `indice` of `itens` (the texts of cbo__tracados,
// in list order), in list order, whose traces of exam type `tipo` have no
// signal and were not made by trace arithmetic. The list's order is not
// the codes' order: a protocol's traces take the codes deleted traces left
// free and join at the end.
std::vector<EntradaSequencia> tracados_da_sequencia(uint8_t tipo, const typ__ondas_matriz& ondas,
                                                    const QStringList& itens, int indice);

// A trace made by trace arithmetic (sum, mean, subtraction): it has no
// stimulus of its own and is never acquired.
bool tracado_de_operacao(const typ__ondas& o);

} // namespace aquisicao
