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
//
// Latencies are read as stored: the analysis and the manual marking keep
// them less the earphone's delay already, as the results table shows them.
//
// A mean and a difference combine traces of one stimulus only (its kind, its
// tone frequency and its route): a click and a tone burst at one level are
// different responses, and so are a bone-conduction click (B-71) and an air
// click (TDH-39 or the insert earphone, both air) at one dial level. The rows
// therefore come in one section per stimulus.
#include "acquisition/trace_record.h"

#include <QString>
#include <QStringList>
#include <array>
#include <tuple>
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

// The stimulus of a trace as the differences tell stimuli apart: its kind
// (`Str_Tipo_Estimulo`), for a tone its frequency (both tones of the odd-ball
// pair), and its route: bone conduction for the bone vibrator (B-71), air
// for the earphones (TDH-39 and E-A-RTONE 3A alike). Ordered clicks,
// trapezoids, tones by frequency, the pair, then any other kind; each by
// air before bone.
struct EstimuloTracado {
    int ordem = 0;
    QString tipo;
    double tom = 0, tom_frequente = 0;
    bool via_ossea = false;
    bool operator==(const EstimuloTracado& o) const
    {
        return ordem == o.ordem && tipo == o.tipo && tom == o.tom && tom_frequente == o.tom_frequente
               && via_ossea == o.via_ossea;
    }
    bool operator<(const EstimuloTracado& o) const
    {
        return std::tie(ordem, tom, tom_frequente, tipo, via_ossea)
               < std::tie(o.ordem, o.tom, o.tom_frequente, o.tipo, o.via_ossea);
    }
};
EstimuloTracado estimulo_do_tracado(const typ__ondas& o);
// Whether a transducer (`str_tipo_de_fone`) stimulates by bone conduction.
bool fone_via_ossea(const QString& fone);
// Its name as the window and the page print it: "Click", "Trapézio",
// "Tom 4000 Hz"; a bone-conduction stimulus with the vibrator's name after
// it ("Click B-71").
QString nome_estimulo(const EstimuloTracado& e);

// The rows of one stimulus.
struct SecaoDiferencas {
    QString estimulo;                         // nome_estimulo
    std::vector<LinhaResultados> esquerda;    // rows from 1 in the system; here from 0
    std::vector<LinhaResultados> direita;
    std::vector<LinhaResultados> diferencas;  // cell 0 intensity, cells 1..9 right - left
};

struct TabelasDiferencas {
    std::vector<SecaoDiferencas> secoes;  // one per stimulus that gives rows, in EstimuloTracado order
    QString janela_temporal;              // of the last qualifying trace
};

// Ear selection: 0 both, 1 left only, 2 right only. Exam types other
// than 1, 2, 3 and 8 show "Rotina em desenvolvimento..." and give no rows;
// only BERA (1) gives rows at all (the others are not condensed).
TabelasDiferencas fun__carrega_resultados_analise(const std::vector<ItemListaExames>& lsv__exames,
                                                  int byt_ouvido, uint8_t byt_tipo_exame,
                                                  const typ__ondas_matriz& g_ondas,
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
