#include "common/nomes_acessiveis.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace testsupport {

QString accessible_name(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

namespace {

bool is_control(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QSlider*>(w);
}

// A part of a control made of several widgets (a combo box's text box, a
// spin box's, a table's corner button, a tab bar's scroll buttons).
bool inside_a_control(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (is_control(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

QString describe(const QWidget* w)
{
    const QString nome = w->objectName().isEmpty() ? QStringLiteral("(no object name)") : w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + nome;
}

} // namespace

QStringList accessible_name_faults(QWidget* window)
{
    QStringList faults;
    QMap<QString, QStringList> by_name;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || inside_a_control(w, window))
            continue;
        if (!is_control(w) && w->accessibleName().isEmpty())
            continue;
        const QString name = accessible_name(w).trimmed();
        if (name.isEmpty()) {
            if (qobject_cast<QAbstractButton*>(w))
                faults << describe(w) + QStringLiteral(": a button without an accessible name");
            continue;
        }
        by_name[name] << describe(w);
    }
    for (auto it = by_name.cbegin(); it != by_name.cend(); ++it)
        if (it.value().size() > 1)
            faults << QStringLiteral("\"%1\" names %2 controls: %3")
                          .arg(it.key())
                          .arg(it.value().size())
                          .arg(it.value().join(QStringLiteral(", ")));
    return faults;
}

} // namespace testsupport
