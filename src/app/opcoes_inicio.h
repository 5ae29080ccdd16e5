#pragma once
// What the start-up takes from outside: the program's folders and files,
// the command line and the splash wait. The program fills it from its
// environment; tests point it at temporary folders.
#include <QString>
#include <functional>

struct opcoes_inicio {
    // The executable's folder when empty.
    QString pasta_programa;
    // The data folder used while the settings name none; when empty, the
    // program folder when it is writable, else the user's data location.
    QString pasta_dados_padrao;
    // The settings file (INI); the user's settings store when empty.
    QString arquivo_registro;
    // Lock file of the single running copy; the user's runtime folder when empty.
    QString arquivo_lock;
    // The command line after the program's name.
    QString linha_comando;
    // How long the start-up waits with the splash up, in milliseconds.
    int espera_splash_ms = 2500;
    // Whether the desktop offers a notification area; the desktop is asked
    // when empty.
    std::function<bool()> bandeja_disponivel;
    // Ends the program with an exit code; by default leaves the event loop.
    std::function<void(int)> encerrar;
};
