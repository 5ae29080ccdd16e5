#pragma once
// Names that a screen reader (or any accessibility tool) gives controls
// whose own caption Qt cannot find by itself.
#include <QString>

class QComboBox;
class QLabel;
class QToolBar;
class QWidget;

namespace platform {

// A control named by the caption it stands under or beside (a progress bar
// under "Estímulos Gerados:", a list under its frame's title), as the
// accessibility bus carries it. A list (combo box) is heard the way this
// desktop hears one: by the item it shows, with its captions (the label
// whose buddy it is, its frame's title) as the labels it is labelled by; the
// name given here stands while it shows nothing, and is its description
// where no caption labels it (a list with no caption on screen).
void nomear(QWidget* controle, const QString& nome);

// A caption that labels a list besides its own (the heading of the channel
// whose lists share their captions), so that two lists showing "50µV" under
// the same caption are told apart by what they are labelled by.
void legendar_tambem(QComboBox* lista, QWidget* legenda);

// The same, named by a caption as written on screen ("Estímulos Gerados:").
void nomear_pela_legenda(QWidget* controle, const QString& legenda);

// A label that shows a value beside its caption (a date, a count): heard by
// the value it shows, as any label is, and labelled by its caption, so
// that a screen reader says the value and tells it from the other values
// of its frame; while it shows nothing, the caption stands as its name.
void nomear_valor(QLabel* valor, QLabel* legenda);

// The keys of a toolbar that stands under a caption ("Orelha", "Ver:"),
// each named by the caption and its own text ("Orelha E", "Ver D"): a
// window with several pairs of ear keys lets a screen reader tell them
// apart, as the captions beside them tell a sighted user.
void nomear_teclas_pelo_grupo(QToolBar* barra, const QString& legenda);

// A caption as a name: "- Data da Cópia:" is read as "Data da Cópia".
QString nome_da_legenda(const QString& legenda);

} // namespace platform
