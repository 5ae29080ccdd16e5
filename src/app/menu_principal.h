#pragma once
// The menu bar of the main window: every item with its name, design
// caption ("NNNN-Fallback": the four digits name the string-table entry of
// the caption shown), shortcut and state at design.
#include <QHash>
#include <QString>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

enum estado_item_menu : unsigned {
    ITEM_NORMAL = 0, ITEM_DESABILITADO = 1, ITEM_OCULTO = 2, ITEM_MARCADO = 4,
};

struct item_menu {
    const char* nome;
    const char* pai;      // "" for a menu of the bar
    const char* legenda;  // design caption; "-" is a separator
    const char* atalho;   // key sequence, "" for none
    unsigned estado;
};

// Every item in the order of the bar and of each menu.
const std::vector<item_menu>& gfun__itens_menu();

// The built menu: each item's action by name (a submenu's is its menu
// action) and each submenu by name.
struct menu_principal {
    QHash<QString, QAction*> itens;
    QHash<QString, QMenu*> menus;
    QAction* item(const QString& nome) const { return itens.value(nome); }
    QMenu* menu(const QString& nome) const { return menus.value(nome); }
};

// Builds the items on the window's menu bar with their design captions
// and states.
menu_principal gfun__monta_menu(QMainWindow* janela);

// The caption of a design caption: the string-table entry numbered by its
// first four characters. Throws platform::RuntimeError when those are not
// a number (13) or the table has no such entry (326).
QString gfun__legenda_menu(const QString& legenda_projeto);

// Loads the captions of every captioned item from the string table
// (all but mnu__analise_arquivo_salvar, which is never shown) and hides
// the Mapa item with the separator above it. Stops at the first caption
// that cannot be loaded, reporting it; the rest keep their design captions.
void sub__carrega_menus(const menu_principal& menu);
