/*
 * Defines the shared criteria state, starting at exam type 1 and criterion key 0.
 */
#include "analysis/criterio_estado.h"

uint8_t g_tipo_exame_analise = 1;
int32_t g_lng_id_criterio_analise = 0;
QString g_str_nome_criterio_analise;
QString g_str_faixa_estimulo_analise;
bool g_boo_faixa_padrao = false;
QString g_str_tag_utilitarios;
