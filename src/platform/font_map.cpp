#include "platform/font_map.h"

namespace platform {

QString font_family(const QString& windows_family)
{
    const QString f = windows_family.trimmed();
    if (f.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(QStringLiteral("Verdana"), Qt::CaseInsensitive) == 0 ||
        f.compare(QStringLiteral("Small Fonts"), Qt::CaseInsensitive) == 0 ||
        f.compare(QStringLiteral("Smallfonts"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    // An unlisted family comes back trimmed: " Tahoma " gives "Tahoma".
    return f;
}

QFont make_font(const QString& windows_family, double points, bool bold, bool underline)
{
    QFont font(font_family(windows_family));
    // The size must be greater than zero; setPointSize would take only whole points.
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace platform
