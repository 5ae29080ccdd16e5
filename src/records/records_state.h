#pragma once
// The current selection of the records window and the active work window:
// module-level state that lives for the whole run and that every window
// reads and writes directly.
#include <QString>
#include <cstdint>

// Current patient id and consultation key (0 when none).
extern int32_t g_lng_id_paciente;
extern int32_t g_lng_id_indice_consulta;
// Current patient's name and the current consultation's date as shown on its tab.
extern QString g_str_nome_paciente;
extern QString g_str_data_consulta;
// Active work window: 0 none, 1 records window, 2 acquisition window.
extern uint8_t g_modulo_ativo;
