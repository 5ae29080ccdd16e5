#pragma once
// What a screen reader (or any accessibility tool) calls a window's
// controls: the names Qt's accessibility layer gives them.
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// The accessible name of `w`, as the accessibility bus carries it to
// assistive tools: the name its accessibility interface gives.
QString accessible_name(QWidget* w);

// What tells a control from the others besides its name, as the bus
// carries it: the captions it is labelled by, then its description, joined
// by " / ". A list is heard by the item it shows: this is what says what it
// sets ("Fundo de Escala: / Orelha Esquerda").
QString accessible_captions(QWidget* w);

// The faults of a shown window's controls (buttons, check and radio boxes,
// text boxes, lists and tables, combo and spin boxes, sliders and scroll
// bars of their own, progress bars, value labels named for a caption), one
// line each: a control without a name; a list not heard by the item it
// shows, or with neither a caption it is labelled by nor a description
// (heard as "300nV, combo box" with nothing to say what is set); a table
// or list of items with neither a name, a caption nor a description (heard
// as "table"); and two controls with the same name (two lists with the same
// captions): a screen reader could not tell them apart. Parts of a
// composite control (a spin box's text box, a table's corner button, a
// scroll area's scroll bars) are the composite's. Empty when every control
// has a name of its own.
QStringList accessible_name_faults(QWidget* window);

// The same in every state of a shown window's tabs that a user can reach:
// each shown tab bar (a tab widget's among them) is walked tab by tab, and
// the bars each tab shows are walked inside it. Each fault is said once,
// with the first tabs it was met on ("[Exames > MLR] ..."); each bar is put
// back on the tab it was on.
QStringList accessible_name_faults_on_every_tab(QWidget* window);

} // namespace testsupport
