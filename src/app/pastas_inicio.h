#pragma once
// Folders and files the start-up finds before anything else.
#include "platform/startup_globals.h"

#include <QString>

// The program folder: the executable's folder.
QString gfun__pasta_programa();
// True when files can be created in `pasta` (tried, not guessed).
bool gfun__pasta_gravavel(const QString& pasta);
// The data folder used when the settings name none: the program folder
// when it is writable, else the user's data location.
QString gfun__pasta_dados_padrao(const QString& pasta_programa);
