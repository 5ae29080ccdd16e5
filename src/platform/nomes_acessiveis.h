#pragma once
// Names that a screen reader (or any accessibility tool) gives controls
// whose own caption Qt cannot find by itself.
#include <QString>

class QLabel;
class QToolBar;
class QWidget;

namespace platform {

// A control named by the caption it stands under or beside (a progress bar
// under "Estímulos Gerados:", a list under its frame's title), as the
// accessibility bus carries it. A list (combo box) keeps the item it shows
// as its value: left to Qt on this desktop, that item would be the list's
// name, and two lists showing "50µV" would sound alike.
void nomear(QWidget* controle, const QString& nome);

// The same, named by a caption as written on screen ("Estímulos Gerados:").
void nomear_pela_legenda(QWidget* controle, const QString& legenda);

// A label that shows a value beside its caption (a date, a count): named by
// the caption, with the value it shows as its value, so that a screen
// reader says both and tells it from the other values of its frame.
void nomear_valor(QLabel* valor, const QString& legenda);

// The keys of a toolbar that stands under a caption ("Orelha", "Ver:"),
// each named by the caption and its own text ("Orelha E", "Ver D"): a
// window with several pairs of ear keys lets a screen reader tell them
// apart, as the captions beside them tell a sighted user.
void nomear_teclas_pelo_grupo(QToolBar* barra, const QString& legenda);

// A caption as a name: "- Data da Cópia:" is read as "Data da Cópia".
QString nome_da_legenda(const QString& legenda);

} // namespace platform
