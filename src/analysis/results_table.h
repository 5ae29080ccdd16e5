#pragma once
// The content of the results table beside the shown trace: the row texts in
// the cell format `celula_tabela_picture` (cells joined by ";", seven fields
// per cell joined by "#": kind, width, alignment, weight, flag, colour,
// text), the title, the row height and font, and the result symbols of the
// peaks with their places. The table painter draws it into the picture.
#include "acquisition/trace_record.h"
#include "analysis/peak_names.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// One result symbol in an "An" cell: centre, slot and result code (0..4).
struct simbolo_tabela {
    float x = 0, y = 0;
    uint8_t slot = 0;
    uint8_t analise = 0;
    bool operator==(const simbolo_tabela&) const = default;
};

struct tabela_resultados {
    std::array<QString, 41> linhas;  // index 0 unused; rows 1.. without gaps
    int ultima_linha = 0;
    QString titulo;                  // "Resultados BERA", "Resultados P300 (Raro)"
    float altura_linha = 0;
    QString fonte;                   // "Courier New" on a wide picture, else "Smallfonts"
    float tamanho_fonte = 0;
    std::vector<simbolo_tabela> simbolos;
};

// Text of a peak latency ("---" when 0 or when it does not show above 0
// with two decimals, else "1,41ms") and of any other value ("---" when 0,
// else the value with two decimals and its unit).
QString gfun__texto_latencia_pico(float latencia);
QString gfun__texto_valor(float valor, const QString& unidade);

// The table of trace (`byt_tipo_exame`, `byt_cod_tracado`) of `ondas` for
// the exam type's names and peak count as the acquisition window holds
// them; `largura_maior_5000` tells a wide results picture. Throws
// platform::RuntimeError for a trace outside `ondas`.
tabela_resultados gfun__monta_tabela_resultados(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                                const nomes_picos& nomes, uint8_t byt_numero_picos,
                                                const QString& str_nome_tipo_exame, const typ__ondas_matriz& ondas,
                                                bool largura_maior_5000);
