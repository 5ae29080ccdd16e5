#pragma once
// The commands of the main window's Cadastro menu. Nearly all of them hand
// over at once to the public procedure of the records window that its
// toolbar key of the same name runs, so that the menu, the records
// window's pop-up menus (its Paciente and Consulta submenus) and the tray
// icon's pop-up (the whole menu) do exactly what the key does: they are
// the same actions.
#include <QString>
#include <functional>
#include <vector>

class mdi__22_potencial;

// One item of the menu and its Click procedure.
struct comando_menu_cadastro {
    const char* item;                      // "mnu__cadastro__paciente_incluir"
    void (mdi__22_potencial::*click)();    // &mdi__22_potencial::mnu__cadastro__paciente_incluir_Click
};

// Every item of the Cadastro menu that has a command, in menu order.
const std::vector<comando_menu_cadastro>& gfun__comandos_menu_cadastro();

// The name of an item's Click procedure ("mnu__cadastro__sair_Click"),
// which the error box names.
QString gfun__procedimento_click(const char* item);

// Runs one command; a run-time error it raises is shown in the standard
// error box naming `procedimento` and the main window, and the command ends
// there with every window left usable.
void gsub__executa_comando_menu(const QString& procedimento, const std::function<void()>& comando);
