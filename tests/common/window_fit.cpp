#include "common/window_fit.h"

#include "platform/largura_tela.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

QString size_text(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString rect_text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3").arg(r.x()).arg(r.y()).arg(size_text(r.size()));
}

QString describe(const QWidget* w)
{
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

// Parts of compound widgets (a spin box's line edit, a tab bar's scroll
// arrows, a list's headers) are sized by their owner, not by the window.
bool inside_compound_widget(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p)
            || qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QCalendarWidget*>(p)
            || qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p))
            return true;
    }
    return false;
}

QString mnemonic_free(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The smallest size at which the widget shows its text or input whole; an
// invalid size for widgets the check leaves alone.
QSize required_size(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().trimmed().isEmpty())
            return {};
        const QSize hint = label->minimumSizeHint();
        // A wrapped label's hint is its text wrapped at the longest word;
        // at the width it has, it needs only the height of that width.
        if (label->wordWrap())
            return {hint.width(), label->heightForWidth(label->width())};
        return hint;
    }
    if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w))
        return static_cast<const QAbstractButton*>(w)->text().isEmpty() ? QSize() : w->minimumSizeHint();
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        // The style's floor of 80 px for text buttons is a look, not a need:
        // a button must show its text and icon whole.
        const QSize hint = button->minimumSizeHint();
        const QFontMetrics fm = button->fontMetrics();
        int width = fm.horizontalAdvance(mnemonic_free(button->text())) + 8;
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        const int height = std::max(fm.height(), button->icon().isNull() ? 0 : button->iconSize().height()) + 4;
        return {std::min(hint.width(), width), std::min(hint.height(), height)};
    }
    if (qobject_cast<const QAbstractButton*>(w))
        return w->minimumSizeHint();
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w))
        return w->minimumSizeHint();
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
        // Lists and memo boxes scroll; they need one line of text.
        if (qobject_cast<const QScrollArea*>(w))
            return {};
        const int frame = 2 * area->frameWidth();
        return {w->fontMetrics().averageCharWidth() * 3 + frame, w->fontMetrics().height() + frame};
    }
    return {};
}

// The content widget of a scroll area: what lies in it is reached by scrolling.
bool is_scrolled_content(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    if (!viewport)
        return false;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    // A workspace's windows are not scrolled into view: they fill it.
    return area && area->viewport() == viewport && !qobject_cast<const QMdiArea*>(area);
}

// The widget itself, or the viewport of the scroll area whose content holds
// it: what a user scrolls to is on screen when that viewport is.
const QWidget* scrolling_viewport(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (is_scrolled_content(p))
            return p->parentWidget();
    return w;
}

// A workspace window behind the one in front: the user does not meet it
// until it comes to the front, where it is laid out again.
bool behind_another_workspace_window(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            if (sub->mdiArea() && sub->mdiArea()->currentSubWindow() && sub->mdiArea()->currentSubWindow() != sub)
                return true;
    return false;
}

// Where the widget is cut by an ancestor (the window or a container), if anywhere.
QString clipping_ancestor(const QWidget* w, const QWidget* window)
{
    QRect r = w->rect();
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        if (!p->rect().contains(r))
            return p == window ? QStringLiteral("its window") : describe(p);
        if (p == window || is_scrolled_content(p))
            break;
    }
    return {};
}

// A caption with an access key ("&Nome") and no buddy shows the "&" itself.
bool shows_literal_ampersand(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->buddy() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return false;
    const QString text = label->text();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (text[i + 1].isLetterOrNumber())
            return true;
    }
    return false;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The faults of a shown window's widgets: each at least its minimum, not cut
// by its window or a container and, when `screen` is valid, on the screen
// (what lies in a scroll area's content is reached through its viewport).
QStringList widget_faults(QWidget* window, const QRect& screen)
{
    QStringList faults;
    QList<const QWidget*> off_screen;   // each scroll area's viewport told once
    const auto children = window->findChildren<QWidget*>();
    for (const QWidget* w : children) {
        if (!w->isVisible() || w->window() != window->window() || inside_compound_widget(w, window)
            || behind_another_workspace_window(w, window))
            continue;
        const QSize need = required_size(w);
        if (!need.isValid())
            continue;
        if (w->width() < need.width() || w->height() < need.height())
            faults << QStringLiteral("%1: %2 below its minimum %3")
                          .arg(describe(w), size_text(w->size()), size_text(need));
        if (shows_literal_ampersand(w))
            faults << QStringLiteral("%1: shows its access key's \"&\" (no buddy)").arg(describe(w));
        const QString cut = clipping_ancestor(w, window);
        if (!cut.isEmpty())
            faults << QStringLiteral("%1: at %2 %3 lies outside %4")
                          .arg(describe(w), QStringLiteral("%1,%2").arg(w->x()).arg(w->y()),
                               size_text(w->size()), cut);
        if (screen.isValid()) {
            const QWidget* shown = scrolling_viewport(w, window);
            const QRect on_screen(shown->mapToGlobal(QPoint(0, 0)), shown->size());
            if (!screen.contains(on_screen) && !off_screen.contains(shown)) {
                off_screen << shown;
                faults << QStringLiteral("%1: at %2 lies outside the screen's available %3")
                              .arg(describe(w), rect_text(on_screen), rect_text(screen));
            }
        }
    }
    return faults;
}

} // namespace

ScreenAs::ScreenAs(QSize screen)
{
    platform::definir_largura_tela([screen] { return screen.width(); });
    platform::definir_area_tela([screen] { return QRect(QPoint(0, 0), screen); });
}

ScreenAs::~ScreenAs()
{
    platform::definir_largura_tela({});
    platform::definir_area_tela({});
}

QStringList window_fit_faults(QWidget* window, QSize screen)
{
    if (!window)
        return {QStringLiteral("no window")};
    window->show();
    settle();
    // A maximized window takes the screen it is on, whatever the size the
    // offscreen screen has.
    if (window->windowState() & Qt::WindowMaximized) {
        window->resize(screen);
        settle();
    }
    QStringList faults;
    if (window->width() > screen.width() || window->height() > screen.height())
        faults << QStringLiteral("window %1 larger than the screen %2 (its minimum is %3)")
                      .arg(size_text(window->size()), size_text(screen),
                           size_text(window->minimumSize().expandedTo(window->minimumSizeHint())));
    return faults + widget_faults(window, {});
}

QStringList screen_fit_faults(QWidget* window)
{
    if (!window)
        return {QStringLiteral("no window")};
    if (!window->isVisible())
        window->show();
    settle();
    const QRect screen = window->screen()->availableGeometry();
    QStringList faults;
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        faults << QStringLiteral("window at %1 exceeds the screen's available %2 (its minimum is %3)")
                      .arg(rect_text(frame), rect_text(screen),
                           size_text(window->minimumSize().expandedTo(window->minimumSizeHint())));
    return faults + widget_faults(window, screen);
}

void expect_window_fits(QWidget* window, QSize screen, const QString& what)
{
    const QStringList faults = window_fit_faults(window, screen);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(what.isEmpty() && window ? describe(window) : what)
                                  << " at " << qPrintable(size_text(screen)) << ":\n  "
                                  << qPrintable(faults.join(QStringLiteral("\n  ")));
}

void expect_window_fits_both(QWidget* window, const QString& what)
{
    expect_window_fits(window, kScreen1024, what);
    expect_window_fits(window, kScreen800, what);
}

QStringList scroll_reach_faults(const QScrollArea* area, QSize conteudo)
{
    if (!area || !area->widget())
        return {QStringLiteral("no scroll area with content")};
    QStringList faults;
    const QSize tamanho = area->widget()->size();
    if (tamanho != conteudo)
        faults << QStringLiteral("content %1x%2 where %3x%4 was drawn")
                      .arg(tamanho.width()).arg(tamanho.height()).arg(conteudo.width()).arg(conteudo.height());
    const QWidget* vista = area->viewport();
    if (vista->width() < conteudo.width() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        faults << QStringLiteral("view %1 wide for content %2 wide, with no scrolling sideways")
                      .arg(vista->width()).arg(conteudo.width());
    const int alcance = vista->height() + area->verticalScrollBar()->maximum();
    if (alcance < conteudo.height())
        faults << QStringLiteral("scrolling reaches %1 of %2 pixels").arg(alcance).arg(conteudo.height());
    if (vista->height() < conteudo.height() && !area->verticalScrollBar()->isVisible())
        faults << QStringLiteral("view %1 tall for content %2 tall, and no scroll bar")
                      .arg(vista->height()).arg(conteudo.height());
    return faults;
}

} // namespace testsupport
