#pragma once
// Values the main window's start-up sets once and every part of the
// program reads for the whole run: the version date, the folder names, the
// data-folder files a database backup covers and the command-line switches.
#include <QString>
#include <array>

// Version date of this release, "dd/MM/yyyy"; shown by the about box, the
// splash and the support window.
extern QString g_str_data_versao;
// The system's folders as the start-up noted them (no trailing separator).
extern QString g_str_pasta_windows;
extern QString g_str_pasta_sistema;
// The program folder the start-up used (device data file, manuals, support
// report); until it is set, the executable's folder.
extern QString g_str_pasta_programa;
QString gfun__pasta_programa_atual();
// True when files can be created in `pasta` (tried, not guessed). The one
// rule by which the program folder gives way to the data folder, for the
// default data folder and for the support report alike.
bool gfun__pasta_gravavel(const QString& pasta);
// A file of `pasta` whose name equals `nome` without regard to case (the
// device data files come from Windows installations); "" when none.
QString gfun__arquivo_sem_caixa(const QString& pasta, const QString& nome);
// Data-folder files of a database backup, each with its leading separator,
// appended to the data folder's name when used.
extern std::array<QString, 3> g_arquivos_copia_seguranca;
// Command-line switches: "/ajustar" adjust mode, "/debug" serial log,
// "/export" text export of traces as they are drawn.
extern bool g_boo_modo_ajuste;
extern bool g_boo_modo_debug;
extern bool g_boo_exportar_sinais;
