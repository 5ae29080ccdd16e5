#pragma once
// The normative criterion in memory: the stimulus ranges of one criterion
// (or of every criterion) with the six kinds of value of each of their
// eight peaks, as the peak search, the interval judgement and the trace
// display read them. Element 0 of the array exists and stays empty; the
// ranges occupy elements 1..n in ascending `FaixaEstimulo` text order.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Kinds of value (`Tipo_dado`) of a range's peak rows.
enum tipo_dado_pico : int {
    DADO_LATENCIA = 1,
    DADO_AMPLITUDE = 2,
    DADO_TOLERANCIA_LATENCIA = 3,
    DADO_TOLERANCIA_AMPLITUDE = 4,
    DADO_JANELA_INICIO = 5,
    DADO_JANELA_FIM = 6,
};

struct typ__limites_analise {
    int32_t id_criterio_analise = 0;
    int32_t id_faixa = 0;
    QString Nome;
    QString FaixaEstimulo;  // "010-130"
    uint8_t id_tipo_exame = 0;
    // (Tipo_dado 1..6, peak 1..8); index 0 of both unused. 0 when no row supplies it.
    std::array<std::array<float, 9>, 7> sng_dados_picos{};

    float dado(int tipo_dado, int pico) const { return sng_dados_picos.at(size_t(tipo_dado)).at(size_t(pico)); }
};

// Empty until the first load that found a range; then elements 0..n.
extern std::vector<typ__limites_analise> g_limites_analise;

// Loads criterion `id_criterio_analise` (0: every criterion) into
// `limites`. A key with no range leaves the array with element 0 only. A failure is
// reported in the standard error box (procedure gsub__carrega_limites_analise,
// module bas__22_analise); the elements filled before it keep their values.
// True when the load ran to its end (also when nothing was found).
bool gsub__carrega_limites_analise(std::vector<typ__limites_analise>& limites, int32_t id_criterio_analise);

// The element whose `id_faixa` equals `id_faixa` (the first from 1 on), or
// element 0 when none. Throws platform::RuntimeError 9 when `limites` was
// never loaded.
const typ__limites_analise& gfun__limites_da_faixa(const std::vector<typ__limites_analise>& limites,
                                                   int32_t id_faixa);
