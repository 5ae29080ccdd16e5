#pragma once
// The Windows font families the system's windows were designed with, and
// the free families that stand in for them here: "Courier New" → Liberation
// Mono, "Arial" → Liberation Sans, "Verdana" and "Small Fonts" (also
// spelt "Smallfonts", as Windows accepts it) → DejaVu Sans.
#include <QFont>
#include <QString>

namespace platform {

// The family that stands in for a Windows family (others are kept).
QString font_family(const QString& windows_family);
// A font of that family at a point size (fractions kept, as 6.75 pt).
QFont make_font(const QString& windows_family, double points, bool bold = false,
                bool underline = false);

} // namespace platform
