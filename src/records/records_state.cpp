/*
 * Gives the shared selection globals their storage and starting values: zero ids, empty texts and
 * cleared flags.
 */
#include "records/records_state.h"

int32_t g_lng_id_paciente = 0;
int32_t g_lng_id_indice_consulta = 0;
QString g_str_nome_paciente;
QString g_str_data_consulta;
uint8_t g_modulo_ativo = 0;

uint8_t g_byt_lista_pacientes_ativa = 0;
uint8_t g_byt_modo_paciente = 0;
int16_t g_boo_ignorar_click_exames = 0;
QString g_str_paciente_lista;
