/*
 * Answers screen size questions from a replaceable source first, then the primary screen, then a
 * fixed 1024x768. The setters write the function objects that the getters test on each call, so a
 * replacement takes effect at the next query.
 */
#include "platform/largura_tela.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
std::function<int()>& fonte_largura()
{
    static std::function<int()> f;
    return f;
}
std::function<QRect()>& fonte_area()
{
    static std::function<QRect()> f;
    return f;
}
} // namespace

int largura_tela()
{
    if (fonte_largura())
        return fonte_largura()();
    if (fonte_area())
        return fonte_area()().width();
    // A plain QCoreApplication has no screens, so the cast guards the primaryScreen() call.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* s = QGuiApplication::primaryScreen())
            return s->geometry().width();
    return 1024;
}

void definir_largura_tela(std::function<int()> fonte)
{
    fonte_largura() = std::move(fonte);
}

QRect area_tela()
{
    // A replaced width is not consulted here; only the width falls back on the area.
    if (fonte_area())
        return fonte_area()();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* s = QGuiApplication::primaryScreen())
            return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void definir_area_tela(std::function<QRect()> fonte)
{
    fonte_area() = std::move(fonte);
}

int classe_tela(int largura)
{
    return largura >= 1024 ? 1024 : 800;
}

} // namespace platform
