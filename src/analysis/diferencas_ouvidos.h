#pragma once
// The left/right differences of the checked traces of an exam type, as
// the analysis computes them for the differences window and the printed
// page alike: the rows of each ear (label, intensity, latencies and
// interlatencies from `Latencia`, interamplitudes and the V/I ratio from
// `Amplitude_resultante`), condensed to one row per intensity for BERA,
// the right-minus-left difference row of every intensity recorded on both
// ears, and the value lines printed under the latency-intensity chart.
// A value missing on either ear (a wave not found, an interamplitude
// lacking a wave or its amplitude) gives "---", never a difference.
#include "acquisition/trace_record.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace diferencas {

constexpr int COLUNAS_RESULTADOS = 33;
using LinhaResultados = std::array<QString, COLUNAS_RESULTADOS>;

// One item of the acquisition window's trace list, in list order.
struct ItemListaExames {
    uint8_t byt_cod_tracado = 0;
    bool checked = false;
};

struct TabelasDiferencas {
    std::vector<LinhaResultados> esquerda;    // rows from 1 in the system; here from 0
    std::vector<LinhaResultados> direita;
    std::vector<LinhaResultados> diferencas;  // cell 0 intensity, cells 1..9 right - left
    QString janela_temporal;                  // of the last qualifying trace
};

// Ear selection: 0 both, 1 left only, 2 right only.
// `atraso_fone_ms`: sng_gerais_tipo_de_fone_eartone_atraso. Exam types other
// than 1, 2, 3 and 8 show "Rotina em desenvolvimento..." and give no rows;
// only BERA (1) gives rows at all (the others are not condensed).
TabelasDiferencas fun__carrega_resultados_analise(const std::vector<ItemListaExames>& lsv__exames,
                                                  int byt_ouvido, uint8_t byt_tipo_exame,
                                                  const typ__ondas_matriz& g_ondas, float atraso_fone_ms,
                                                  const QString& janela_inicial = QString());

// The lines of the value table: the intensity (in "NHL" less the relation)
// with " dB" right-aligned in 6, six blanks, then the nine differences as
// "0.00" (or "---") right-aligned in 6 and a blank.
QStringList linhas_valores_diferencas(const std::vector<LinhaResultados>& diferencas,
                                      const QString& str_gerais_escala_dB, float sng_gerais_relacao_db_NHL);

// The scale the chart's intensity axis and the value lines of these traces
// are read in. One axis serves every point, so it reads nHL only when the
// traces that give rows (ticked, with a signal, of the ears chosen) share
// one nHL correction (nivel_nhl): then that correction. Traces of stimuli
// with different corrections (a click and a tone burst) have no one nHL
// axis that reads every point right: the chart is then read in dB SPL, as
// the levels are stored. Any scale other than "NHL" stays as it is.
struct EscalaDiferencas {
    QString escala;
    float correcao = 0;
};
EscalaDiferencas escala_diferencas(const std::vector<ItemListaExames>& lsv__exames, int byt_ouvido,
                                   uint8_t byt_tipo_exame, const typ__ondas_matriz& g_ondas,
                                   const QString& str_gerais_escala_dB);

// The latency axis step of the chart: 1 ms for "10ms", else 2 ms.
int passo_latencia(const QString& janela_temporal);

// Characters of a value line: the intensity with its blanks, then each of
// the nine cells (a difference and the blank after it).
inline constexpr int CARACTERES_INTENSIDADE = 12;
inline constexpr int CARACTERES_CELULA = 7;
inline constexpr int CELULAS_VALORES = 9;

} // namespace diferencas
