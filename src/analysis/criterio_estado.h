#pragma once
// The criteria hand-over state shared by the analysis tab and the criteria
// dialogs for the whole run, and the mode/outcome text that the options
// window's Tag carries between them ("I" new criterion, "A" existing
// criterion or rename, "E" name dialog cancelled, "OK" range stored, "").
#include <QString>
#include <cstdint>

extern uint8_t g_tipo_exame_analise;
extern int32_t g_lng_id_criterio_analise;
extern QString g_str_nome_criterio_analise;
extern QString g_str_faixa_estimulo_analise;
extern bool g_boo_faixa_padrao;
// Stands for the options window's Tag while that window is not built here.
extern QString g_str_tag_utilitarios;
