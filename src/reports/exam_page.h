#pragma once
// The exam page of the printed report: the picture the print dialog's
// Imprimir builds from the acquisition window's state (trace panel,
// heading, left/right differences for BERA, stimulus properties, result
// tables), drawn into a picture box whose journal tests read.
//
// The acquisition window hands its state over as a plain view record, so
// the page is built (and tested) without a window.
#include "analysis/diferencas_ouvidos.h"
#include "acquisition/trace_record.h"
#include "analysis/peak_names.h"
#include "display/marker_lines.h"
#include "platform/picture_box.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace pagina_exame {

// What the page reads of the acquisition window.
struct vista_aquisicao {
    uint8_t g_tipo_exame = 1;
    QString g_nome_tipo_exame;                       // "BERA"
    std::vector<diferencas::ItemListaExames> lsv__exames;  // list order: trace code, tick
    QString cbo__tracados;                           // code of the trace on screen
    int cbo__tracados_itens = 0;                     // items of the trace combo
    QString cbo__amplitudes = QStringLiteral("1µV");  // display scale
    QString cbo__janela_temporal;                    // time-window combo text
    bool key_p300_raro_frequente = false;
    bool key_linha_amplitude = false;
    linhas_marcadoras linhas;                        // pic__linha_1 .. pic__linha_8
    typ__ondas_matriz* ondas = &g_ondas;
};

// The print dialog's exam options.
struct opcoes_pagina {
    bool colorido = true;
    bool filtro_digital = true;
    bool grade = true;
};

// Colours of the page (system numbers).
struct cores_pagina {
    int64_t direita, esquerda, moldura;
};
cores_pagina cores_da_pagina(bool colorido);

// Trace selection of one press: ticks the trace on screen when it is not
// ticked and counts the ticked traces and the signals they show (2 for a
// trace shown on both ears).
struct selecao {
    int tracados = 0;
    int sinais = 0;
};
selecao selecao_tracados(vista_aquisicao& v);

// Limits of one page.
inline constexpr int MAXIMO_TRACADOS = 11;
inline constexpr int MAXIMO_SINAIS = 19;

// The stimulus-properties row of a trace (Brazilian decimal comma); under
// "NHL" its masking less the trace's own noise correction.
QString linha_estimulo(const typ__ondas& t, uint8_t codigo, uint8_t tipo_exame, const QString& escala_db);

// Channel pair and latency-group title of the result table.
struct par_canais {
    uint8_t esquerdo = 1, direito = 2;
    QString titulo;
};
par_canais canais_resultado(uint8_t tipo_exame, const QString& tracado_em_analise);

// The column-name text of the result table ("EX Estim Ouv " and the cells);
// nullopt for an exam type without a table.
std::optional<QString> colunas_resultado(uint8_t tipo_exame, const nomes_picos& nomes);

// The result rows of a trace; under "NHL" its level less the trace's own
// stimulus correction.
QStringList linhas_resultado(const typ__ondas& t, uint8_t codigo, uint8_t tipo_exame, const par_canais& par,
                             const nomes_picos& nomes, const QString& escala_db);

// Outcome of one build.
enum class resultado {
    construida,      // the picture holds the page
    sem_tracado,     // no trace selected (message shown)
    tracados_demais, // more than 11 traces (5530)
    sinais_demais,   // more than 19 signals (5860)
    sem_tabela,      // exam type without result tables (message shown)
};

// Size of the page picture in pixels (22400 × 18400 twips).
inline constexpr int LARGURA_PIXELS = 22400 / 15;
inline constexpr int ALTURA_PIXELS = 18400 / 15;

// The whole press up to the picture: selection, limits, trace panel,
// heading, differences, stimulus table, result tables. The picture grows
// downwards when the result rows pass its foot, and the differences table
// grows down over every value line it has, the result table moving down
// under it, so no row is lost.
resultado desenha_pagina_exame(platform::PictureBox& pic, vista_aquisicao& v, const opcoes_pagina& o);

// The trace panel alone (the picture already in the panel's scale).
void sub__imprimi_sinal_aquisitado_e_faixa_analise(platform::PictureBox& pic, vista_aquisicao& v, float sng_y1,
                                                   bool boo_usar_filtro_digital, bool boo_impressao_colorida,
                                                   bool boo_mostrar_raro_frequente, bool boo_linha_amplitude,
                                                   const QString& str_usar_grade_interna,
                                                   const QString& str_inverte_sinal);

// A view record of a stored consultation: its traces of `tipo_exame`
// loaded into `ondas`, every trace with a signal ticked and the first one
// on screen, as the acquisition window shows them after loading.
bool vista_de_consulta(vista_aquisicao& v, int32_t id_paciente, int32_t id_indice_consulta, uint8_t tipo_exame);

} // namespace pagina_exame
