#pragma once
// The marks of the analysed peaks of one drawn trace channel: where each
// mark goes, its shape by result code and mark style, its name label, and
// the peak-to-valley line. The trace display and the printout draw them
// with their own colours (first colour for codes 1 and 2, second colour
// for codes 3 and 4 and the EcochG baseline, label colour for the names).
#include "acquisition/trace_record.h"
#include "analysis/peak_names.h"

#include <QString>
#include <cstdint>
#include <vector>

enum class forma_marca : uint8_t {
    Nenhuma,     // code 0: no mark, no label
    Circulo,     // code 1, "SIMBOLOGIA": circle of radius 10
    Retangulo,   // code 2: outline (X − 8, Y − 45)..(X + 8, Y + 45) and a dot
    Triangulo,   // code 3: base (X ± 10, Y + 40), apex (X, Y − 80)
    Cruz,        // code 4: two diagonals over (X ± 8, Y ± 45)
    Traco,       // any code 1..4 in the "TICK" style: (X, Y − 70)..(X, Y + 70)
    LinhaBase,   // EcochG baseline: circle of radius 4 and a line across X 100..898
};

struct marca_pico {
    uint8_t slot = 0;
    float x = 0, y = 0;
    forma_marca forma = forma_marca::Nenhuma;
    bool segunda_cor = false;   // codes 3 and 4, and the EcochG baseline
    QString rotulo;             // drawn bold at (X + 10, Y − 180); "" none
    bool linha_amplitude = false;
    float x_vale = 0, y_vale = 0;  // black line from the peak, red tick ±60 at the valley
    bool operator==(const marca_pico&) const = default;
};

// What the drawing needs besides the trace record.
struct parametros_marcas {
    float offset = 0;               // the vertical offset the channel was drawn with
    int16_t y_minimo = 0, y_maximo = 4096;
    float x_inicial = 100, x_final = 898;
    float x_deslocamento = 0;       // the insert-earphone shift the trace was drawn with
    float fator_latencia = 1;       // g_sng_fator_latencia
    bool linhas_amplitude = false;  // key_linha_amplitude pressed
    QString inverter = QStringLiteral("NAO");
    QString estilo = QStringLiteral("SIMBOLOGIA");  // str_aquisicao_tipo_marcacao_analise
};

// Marks of peak slots 1..`byt_numero_picos` of channel `byt_canal` of trace
// (`byt_tipo_exame`, `byt_cod_tracado`), drawn from samples `amostras`.
// Stored peak and valley latencies are without the insert-earphone delay,
// which is added to both here. Stops at a failure (reported,
// gsub__plota_picos_analise): the marks found before it stay in `marcas`.
bool gfun__marcas_picos_analise(const matriz_amostras& amostras, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                uint8_t byt_canal, const typ__ondas_matriz& ondas, uint8_t byt_numero_picos,
                                const nomes_picos& nomes, const parametros_marcas& p, std::vector<marca_pico>& marcas);
