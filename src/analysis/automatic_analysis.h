#pragma once
// The automatic analysis of one channel of a BERA trace: the peak search on
// the channel's filtered samples as stored, against the loaded criterion,
// and the storage of the trace's criterion and range on its exam row, of the
// seven peak rows and of the intervals.
#include "acquisition/trace_record.h"
#include "analysis/criteria_limits.h"

#include <QString>
#include <cstdint>
#include <vector>

enum class resultado_analise_automatica {
    NaoAplicavel,   // not a BERA trace: nothing read or written
    SemSinal,       // no single signal row for the channel: results in memory only
    Armazenada,     // results in memory and stored
    Falhou,         // reported; the database and the trace's results are as they were before the call
};

// Analyses channel `byt_canal` of trace (`byt_tipo_exame`, `byt_cod_tracado`)
// of consultation `id_indice_consulta` against `limites`. The results depend
// on the stored signal and the criterion only: the channel is measured at
// its own stored full scale, shown or not, wherever its curve stands;
// `str_fundo_escala` (the shown scale, a `fundo_escala_visualizacao` text)
// counts only for a channel stored at a scale outside the list. The display
// state of the trace (offsets, first-point heights) is left alone. The range
// the search chose becomes the trace's `id_faixa`. The stores of one channel (exam row, peak
// rows, interval rows) are one transaction; a failure is reported
// (sub__analisa_automaticamente_sinal), undoes them and puts the trace's
// results back as they were. A search that stopped (reported by the search
// itself) is such a failure: nothing of it is stored.
resultado_analise_automatica sub__analisa_automaticamente_sinal(
    int32_t id_indice_consulta, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, uint8_t byt_canal,
    const QString& str_fundo_escala, typ__ondas_matriz& ondas,
    const std::vector<typ__limites_analise>& limites = g_limites_analise);
