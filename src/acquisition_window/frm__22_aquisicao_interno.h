#pragma once
// Helpers shared by the source files of the acquisition window's class.
#include <QString>
#include <cstdint>

class QWidget;

namespace aquisicao_interno {

inline const QString FORM = QStringLiteral("frm__22_aquisicao");

// A time window's text ("10 ms", "2,5ms") in milliseconds; 10 when it does not read.
float janela_ms(const QString& janela);

// Paints a control's background and base in one of the system's colour
// numbers (the control-state tables give them).
void define_cor(QWidget* w, int64_t cor);

} // namespace aquisicao_interno
