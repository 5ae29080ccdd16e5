#pragma once
// Trace arithmetic: the checked traces of the current exam type combined
// into one new trace of the consultation, either their sum (whose samples
// are the mean of the operands) or the subtraction of the second from the
// first (lifted so that its lowest sample is 0). The new trace is stored
// like an acquired one; its click-polarity field names the operands
// ("01R+12C", "01R-12C") and its amplifier fields hold "---".
//
// The window adds the new trace (the trace include), then calls, in order:
// gfun__operacao_verifica_operandos, gsub__operacao_calcula_tracado,
// gfun__operacao_grava_tracado; and rebuilds its trace list. When the
// computation or the store fails, the window deletes the added trace again,
// so that no list row stays without its samples.
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

enum class operacao_tracados : uint8_t { Soma = 0, Subtracao = 1 };

// One row of the trace list `lsv__exames`: its text (the code as "00"),
// its "Propriedades" column and its check box.
struct linha_lista_exames {
    QString texto;
    QString propriedades;
    bool marcada = false;
};

// What the checks of the operands give.
struct operandos_tracados {
    QString mensagem;               // the refusal to show (exclamation, title string 401); "" when they pass
    std::vector<uint8_t> codigos;   // trace codes of the checked rows, in list order
    QString ouvido;                 // Str_Ouvido of the first operand
    QString tipo_estimulo;          // second part of its "Propriedades"
    QString intensidade;            // what follows ":" in the third part
};

// The confirmation asked before anything is done (strings 8511 and 8513).
QString gfun__operacao_confirmacao(operacao_tracados operacao);

// Checks the rows: the selected trace's row (code `byt_cod_selecionado`)
// is checked first when it is not (also its record's flag); then at least
// two rows, at most two for a subtraction, one ear and one intensity.
operandos_tracados gfun__operacao_verifica_operandos(std::vector<linha_lista_exames>& linhas,
                                                    uint8_t byt_cod_selecionado, operacao_tracados operacao,
                                                    uint8_t byt_tipo_exame, typ__ondas_matriz& ondas);

// The digital filter applied to the new trace's filtered copy, channel by
// channel (sample matrix, sample count, channel); none leaves the copy as
// the computed samples.
using filtro_operacao = std::function<void(matriz_amostras&, int16_t&, uint8_t)>;

// Computes the new trace (`byt_tipo_exame`, `byt_novo_codigo`) of `ondas`
// from the operands, each rescaled from its stored full scale (that of its
// channel 1) to the display scale `str_fundo_escala`, and fills its record:
// samples and their three-byte texts, configuration, label, view state.
// Throws platform::RuntimeError when an operand's texts are no numbers.
void gsub__operacao_calcula_tracado(operacao_tracados operacao, uint8_t byt_tipo_exame,
                                    const operandos_tracados& operandos, uint8_t byt_novo_codigo,
                                    const QString& str_fundo_escala, typ__ondas_matriz& ondas,
                                    const filtro_operacao& filtro = {});

// Stores the new trace of consultation `id_indice_consulta` in one
// transaction: its Configuracao_Exame row and one signal row per stored
// channel (1..6 for P300 and MMN, else 1..2). A trace without a list row
// is refused. False after a failure (reported, tlb__operacao_ButtonClick of
// frm__22_aquisicao), nothing stored.
bool gfun__operacao_grava_tracado(uint8_t byt_tipo_exame, uint8_t byt_novo_codigo, int32_t id_indice_consulta,
                                  const QString& str_fundo_escala, typ__ondas_matriz& ondas);
