#pragma once
// The window-free part of the analysis commands of the acquisition window:
// their questions, the analysis of the selected trace with a chosen
// criterion, the analysis of every trace with the settings' criterion, and
// the deletion of the results of every trace or of the selected one. The
// window asks the questions, disables itself, shows the loading notice and
// redraws; these procedures do the work over the trace records.
#include "acquisition/trace_record.h"
#include "analysis/criteria_limits.h"
#include "analysis/criterion_choice.h"
#include "analysis/amplitude_scale.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// "Você está prestes a analisar o Traçado 3 com a qualificação \r\nX - [0002].\r\nContinuar?"
QString gfun__pergunta_analisar_tracado(const QString& texto_tracado, const QString& item_qualificacao);
// The four lines asked before every trace is analysed.
QString gfun__pergunta_analisar_todos(const QString& nome_criterio);
// String 2054.
QString gfun__pergunta_apagar_todas();
// String 2055, the trace text and "?".
QString gfun__pergunta_apagar_tracado(const QString& texto_tracado);

// A channel of a trace whose analysis failed.
struct canal_analise_falha {
    uint8_t byt_tipo_exame = 0;
    uint8_t byt_cod_tracado = 0;
    uint8_t byt_canal = 0;
};
// What the operator is told after analyses that failed, one line per
// channel as the list names its traces ("BERA - traçado 01 - Orelha
// Esquerda"), between strings 9655 and 9657; "" when none failed.
QString gfun__mensagem_analises_falhas(const std::vector<canal_analise_falha>& falhas);

// Range key against which the selected trace is checked before it is
// analysed with criterion `id_criterio`: the range of that criterion the
// peak search takes for the trace's intensity (whatever range the trace
// row holds); 0 when the criterion has none. Throws on a database failure
// or an intensity that is no number.
int32_t gfun__faixa_para_validacao(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, int32_t id_criterio,
                                   const typ__ondas_matriz& ondas);

// The list selects the item of the settings' BERA criterion when it has one
// (else keeps its selection). The trace's criterion changes only when the
// operator has confirmed the analysis (gsub__analisa_tracado_com_criterio).
void gsub__prepara_analise_selecionado(estado_qualificacao& qualificacao);

// Loads criterion `id_criterio` into `limites`, gives it to the trace and
// analyses channel 1 and then channel 2. False when an analysis failed:
// each failure is reported where it happened, that channel keeps what it
// had, and the operator is then told which channels of the trace stored
// nothing new; when neither channel was stored the trace keeps its
// criterion and range too. A criterion without ranges analyses nothing,
// leaves the trace's criterion as it was and says so (string 9902).
bool gsub__analisa_tracado_com_criterio(int32_t id_indice_consulta, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                        int32_t id_criterio, const QString& str_fundo_escala,
                                        typ__ondas_matriz& ondas,
                                        std::vector<typ__limites_analise>& limites = g_limites_analise);

// Before every trace is analysed: loads the settings' criterion of the exam
// type and gives its name for the question. `possui_faixas` is false when
// the criterion has no range: the array then still holds an earlier load,
// which must not judge these traces.
struct preparo_analise_todos {
    int32_t id_criterio = 0;
    QString nome;
    bool possui_faixas = false;
};
preparo_analise_todos gfun__prepara_analise_todos(uint8_t byt_tipo_exame,
                                                  std::vector<typ__limites_analise>& limites = g_limites_analise);

// Every trace 1..99 of the exam type with a signal gets the criterion and
// range 0 and channels 1 and 2 analysed (the search then records the range
// it chose). A BERA criterion without ranges touches no trace and says so
// (string 9902).
// `progresso(valor, maximo)` runs before each trace (valor = traces done)
// and once at the end (valor = maximo). Returns the traces handled. Failed
// channels are handled as by gsub__analisa_tracado_com_criterio, and told
// in one message after the last trace.
int gsub__analisa_todos_tracados(int32_t id_indice_consulta, uint8_t byt_tipo_exame,
                                 const preparo_analise_todos& preparo, const QString& str_fundo_escala,
                                 typ__ondas_matriz& ondas,
                                 const std::function<void(int valor, int maximo)>& progresso = {},
                                 const std::vector<typ__limites_analise>& limites = g_limites_analise);

// Deletes the results of channel 2 and then channel 1 (whole channels) of
// the trace, or of every trace of the exam type with a signal. False when a
// deletion failed (reported).
bool gsub__apaga_analise_tracado(int32_t id_paciente, int32_t id_indice_consulta, uint8_t byt_tipo_exame,
                                 uint8_t byt_cod_tracado, typ__ondas_matriz& ondas);
bool gsub__apaga_analises_todos(int32_t id_paciente, int32_t id_indice_consulta, uint8_t byt_tipo_exame,
                                typ__ondas_matriz& ondas);
