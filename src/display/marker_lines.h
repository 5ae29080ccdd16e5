#pragma once
// The eight marker lines over the trace picture: which are shown for an
// exam type and where each stands (its peak's stored latency on the zoomed,
// delay-corrected trace, or the exam type's default position), the ear
// channel the line key follows, and the number of a picked line. The
// window owns the line controls and copies this state into them.
#include "acquisition/trace_record.h"

#include <QString>
#include <array>
#include <cstdint>

struct linhas_marcadoras {
    std::array<bool, 8> visivel{};  // line k at index k - 1
    std::array<float, 8> left{};    // X in the picture's user scale
};

// Shows the lines of the exam type for `byt_numero_picos` peaks and places
// all eight for the trace (`registro`) on ear channel `byt_canal`, or hides
// them when `boo_habilitado` is false. Trace code 0, or a record whose
// sample count is "" or "---", hides every line. Lines above the peak
// count are hidden (BERA shows lines 1, 3 and 5). Errors
// show the standard message naming the procedure; what was set stays.
void sub__sinalizacao_linhas_habilitar(linhas_marcadoras& linhas, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                       uint8_t byt_canal, uint8_t byt_numero_picos, bool boo_habilitado,
                                       const typ__ondas& registro);

// The same for the record (exam type, trace code) of `g_ondas`; trace code
// 0 lies outside it and changes nothing.
void sub__sinalizacao_linhas_habilitar(linhas_marcadoras& linhas, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                       uint8_t byt_canal, uint8_t byt_numero_picos, bool boo_habilitado);

// Pressed states of the ear keys the line key reads.
struct teclas_ouvido {
    bool key_esquerdo_ver = false, key_direito_ver = false;  // shown ears
    bool key_esquerdo = false, key_direito = false;          // stimulated ears
};

// Ear channel of the lines: the only shown ear, else the only stimulated
// ear, else 1.
uint8_t canal_linhas_marcadoras(const teclas_ouvido& teclas);

// The line key's procedure: with a trace in the selector
// (`str_cbo_tracados` not empty) writes the key's state into that trace's
// `boo_linhas_comparacao` and places or hides the lines for the current
// trace `byt_tracado_atual`.
void sub__key_sinaliza_pico(linhas_marcadoras& linhas, bool key_sinaliza_pico, const teclas_ouvido& teclas,
                            uint8_t byt_tipo_exame, const QString& str_cbo_tracados, uint8_t byt_tracado_atual,
                            uint8_t byt_numero_picos);

// The line a press picks: the number in the last character of the
// control's name ("pic__linha_5" → 5).
uint8_t numero_linha_selecionada(const QString& str_nome_linha);

// Background of a line: idle, and after the mouse moved over it.
inline constexpr int32_t COR_LINHA_MARCADORA = 0x000080;
inline constexpr int32_t COR_LINHA_MARCADORA_SOB_CURSOR = 0x00FF00;
