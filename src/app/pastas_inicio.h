#pragma once
// Folders and files the start-up finds before anything else.
#include "platform/startup_globals.h"

#include <QString>

// The program folder: the executable's folder.
QString gfun__pasta_programa();
// The data folder used when the settings name none: the program folder
// when it is writable, else the user's data location.
QString gfun__pasta_dados_padrao(const QString& pasta_programa);
