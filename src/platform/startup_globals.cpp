#include "platform/startup_globals.h"

QString g_str_data_versao;
QString g_str_pasta_windows;
QString g_str_pasta_sistema;
std::array<QString, 3> g_arquivos_copia_seguranca;
bool g_boo_modo_ajuste = false;
bool g_boo_modo_debug = false;
bool g_boo_exportar_sinais = false;
