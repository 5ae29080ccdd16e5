#pragma once
// The results of a trace's peak analysis, kept twice and in step: in the
// trace record (`typ__resultados_analise`, by slot and channel) and as one
// row of Consulta_Resultados_analise per (signal row, channel, slot).
//
// Result codes `Analise`: 0 none, 1 automatic within the criterion, 2
// automatic outside it, 3 manual normal, 4 manual altered.
#include "acquisition/trace_record.h"
#include "analysis/criteria_limits.h"
#include "analysis/peak_names.h"

#include <cstdint>
#include <vector>

enum codigo_analise : uint8_t {
    ANALISE_NENHUMA = 0,
    ANALISE_AUTOMATICA_DENTRO = 1,
    ANALISE_AUTOMATICA_FORA = 2,
    ANALISE_MANUAL_NORMAL = 3,
    ANALISE_MANUAL_ALTERADA = 4,
};

// The six values of one result slot.
struct valores_resultado {
    uint8_t Analise = 0;
    float Latencia = 0;
    float Amplitude_resultante = 0;
    float Amplitude_pico = 0;
    float Latencia_vale = 0;
    float Amplitude_vale = 0;
    bool operator==(const valores_resultado&) const = default;
};

valores_resultado gfun__valores_do_registro(const typ__resultados_analise& r, uint8_t canal, uint8_t slot);
void gsub__valores_no_registro(typ__resultados_analise& r, uint8_t canal, uint8_t slot, const valores_resultado& v);

// Stores one result in memory and in the database (one transaction). With
// `boo_valores_do_registro` the values are read from the trace record into
// `valores`; otherwise `valores` is written into the record. The row of
// (`Id_Sinais_Aquisitados`, channel, slot) is rewritten in place, or added.
// The database is written first: after a failure, which is reported
// (sub__analise_gravar) and returns false, neither it nor the record changed.
bool sub__analise_gravar(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, uint8_t byt_canal, uint8_t byt_slot,
                         bool boo_valores_do_registro, valores_resultado& valores, typ__ondas_matriz& ondas,
                         int32_t Id_Sinais_Aquisitados);

// A peak result given by the caller (the automatic analysis, manual marking).
bool gsub__analise_grava_pico(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, uint8_t byt_slot, uint8_t byt_canal,
                              const valores_resultado& valores, typ__ondas_matriz& ondas,
                              int32_t Id_Sinais_Aquisitados);

// Deletes the result of one slot of a channel, or (`boo_canal_inteiro`)
// every result of the channel together with the trace's criterion and
// range (0 in its record and on its exam row). The slots cleared in memory
// in the whole-channel mode are those named in `nomes`. The database work is
// one transaction and runs first: after a failure (reported,
// gsub__analise_excluir) neither the rows nor the record have changed.
// Finding no row is no failure. Deleting one slot of a channel with a
// signal row then computes and stores the channel's intervals again, as
// marking a peak does (judged by the trace's range in `limites`), so that
// no interval or amplitude relation outlives a wave it was made of.
bool gsub__analise_excluir(int32_t id_paciente, int32_t id_indice_consulta, uint8_t byt_tipo_exame,
                           uint8_t byt_cod_tracado, uint8_t byt_canal, uint8_t byt_slot, bool boo_canal_inteiro,
                           typ__ondas_matriz& ondas, const nomes_picos& nomes,
                           const std::vector<typ__limites_analise>& limites = g_limites_analise);

namespace analise {
// The row write of sub__analise_gravar without its own report, for
// callers that store several results in one transaction. Throws on failure.
void grava_linha_resultado(int32_t Id_Sinais_Aquisitados, uint8_t byt_canal, uint8_t byt_slot,
                           const valores_resultado& valores);
// While one lives (inside the caller's transaction, on the connection of
// that moment), grava_linha_resultado runs its two statements prepared once
// instead of preparing them at every row. What is stored is the same.
class lote_linhas_resultado {
public:
    lote_linhas_resultado();
    ~lote_linhas_resultado();
    lote_linhas_resultado(const lote_linhas_resultado&) = delete;
    lote_linhas_resultado& operator=(const lote_linhas_resultado&) = delete;
    struct comandos;

private:
    comandos* anterior_;
    comandos* proprios_;
};
} // namespace analise
