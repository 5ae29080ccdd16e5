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

// Guard of the patient combo's change handling: 1 it runs, 0 it is quiet.
// 0 from the records window's load until its first activation, which is
// how a pending first activation is recognised.
extern uint8_t g_byt_lista_pacientes_ativa;
// Mode of the patient entry dialog (0 include, 1 alter); also 1 while the
// consultation-date tabs are rebuilt, so their click stores nothing.
extern uint8_t g_byt_modo_paciente;
// -1 while code changes the selected exam tab without wanting its click
// to store the texts on display; 0 otherwise.
extern int16_t g_boo_ignorar_click_exames;
// The name last selected in the patient combo, selected again when the
// combo's text is emptied.
extern QString g_str_paciente_lista;
