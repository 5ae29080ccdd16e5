// The entries the automatic sequence starts after the trace on screen:
// the list's order (a protocol's traces sit at the end with the codes
// deleted traces left free), never a trace with a signal or one made by
// trace arithmetic, nothing after the last entry.
#include "acquisition/sequencia_automatica.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using aquisicao::EntradaSequencia;
using aquisicao::tracados_da_sequencia;

struct CasoSequencia {
    const char* nome;
    QStringList itens;
    int indice;                      // the entry on screen
    std::vector<int> com_sinal;      // codes with a stored signal
    std::vector<int> de_operacao;    // codes made by trace arithmetic
    std::vector<int> indices;        // expected: entry indices, in order
    std::vector<int> codigos;        // expected: their codes
};

const CasoSequencia k_casos[] = {
    {"a protocol after deleted traces, from an entry out of code order",
     {"1", "2", "3", "4", "7", "5", "6", "8", "9"}, 4, {}, {}, {5, 6, 7, 8}, {5, 6, 8, 9}},
    {"traces with a signal are skipped", {"1", "4", "2", "3", "5"}, 1, {2, 1}, {}, {3, 4}, {3, 5}},
    {"a trace made by trace arithmetic is skipped", {"1", "4", "2", "3", "5"}, 0, {}, {3}, {1, 2, 4}, {4, 2, 5}},
    {"from the first entry, the codes' order never counts", {"9", "3", "6", "1"}, 0, {}, {}, {1, 2, 3}, {3, 6, 1}},
    {"nothing selected: the whole list", {"2", "1"}, -1, {}, {}, {0, 1}, {2, 1}},
    {"the last entry on screen: nothing follows", {"1", "4", "2"}, 2, {}, {}, {}, {}},
    {"every later trace has a signal", {"1", "4", "2"}, 0, {4, 2}, {}, {}, {}},
    {"an empty list", {}, -1, {}, {}, {}, {}},
};

TEST(SequenciaAutomatica, TheEntriesTheSequenceStartsInListOrder)
{
    for (const CasoSequencia& c : k_casos) {
        SCOPED_TRACE(c.nome);
        typ__ondas_matriz ondas;
        ondas.redimensionar(1, 10, 1, 99);
        for (uint8_t tipo : {uint8_t(1), uint8_t(4)}) {
            for (int s : c.com_sinal)
                ondas(tipo, s).boo_possui_sinal = true;
            for (int s : c.de_operacao)
                ondas(tipo, s).Str_Canal_Esquerdo_Fundo_Escala = QStringLiteral("---");
        }
        // Another exam type's signals say nothing about this one's.
        ondas(2, 5).boo_possui_sinal = true;
        for (uint8_t tipo : {uint8_t(1), uint8_t(4)}) {
            std::vector<int> indices, codigos;
            for (const EntradaSequencia& e : tracados_da_sequencia(tipo, ondas, c.itens, c.indice)) {
                indices.push_back(e.indice);
                codigos.push_back(e.codigo);
            }
            EXPECT_EQ(indices, c.indices) << int(tipo);
            EXPECT_EQ(codigos, c.codigos) << int(tipo);
        }
    }
}

} // namespace
