#pragma once
// Names that a screen reader (or any accessibility tool) gives controls
// whose own caption Qt cannot find by itself.
#include <QString>

class QLabel;

namespace platform {

// A label that shows a value beside its caption (a date, a count): named by
// the caption, with the value it shows as its value, so that a screen
// reader says both and tells it from the other values of its frame.
void nomear_valor(QLabel* valor, const QString& legenda);

} // namespace platform
