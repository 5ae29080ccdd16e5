#include "common/nomes_acessiveis.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <functional>

namespace testsupport {

QString accessible_name(QWidget* w)
{
    // What the accessibility bus carries: the name the control's interface
    // gives, nothing the test supposes a reader would work out for itself.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

QString accessible_captions(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i)
        return {};
    QStringList ditas;
    for (const auto& [legenda, tipo] : i->relations(QAccessible::Label))
        ditas << legenda->text(QAccessible::Name).trimmed();
    ditas << i->text(QAccessible::Description).trimmed();
    ditas.removeAll(QString());
    return ditas.join(QStringLiteral(" / "));
}

namespace {

// A scroll area's own scroll bars belong to the area (they move its view).
bool scroll_bar_of_an_area(const QWidget* w)
{
    if (!qobject_cast<const QScrollBar*>(w))
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

bool is_control(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QProgressBar*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !scroll_bar_of_an_area(w));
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
    QMap<QString, QStringList> by_name, by_caption;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || inside_a_control(w, window))
            continue;
        if (!is_control(w) && w->accessibleName().isEmpty())
            continue;
        const QString name = accessible_name(w).trimmed();
        if (qobject_cast<QAbstractItemView*>(w)) {
            // A table is heard by its name, or by what labels or describes it.
            const QString legendas = accessible_captions(w);
            if (name.isEmpty() && legendas.isEmpty()) {
                faults << describe(w) + QStringLiteral(": a table without a name, a caption or a description");
                continue;
            }
            by_name[name.isEmpty() ? legendas : name] << describe(w);
            continue;
        }
        if (name.isEmpty()) {
            faults << describe(w) + QStringLiteral(": a control without an accessible name");
            continue;
        }
        // A list is heard by the item it shows and told from the others by
        // its captions (what it is labelled by, its description).
        if (auto* lista = qobject_cast<QComboBox*>(w)) {
            const QString item = lista->isEditable() && lista->lineEdit() ? lista->lineEdit()->text()
                                                                            : lista->currentText();
            if (!item.isEmpty() && name != item.trimmed()) {
                faults << describe(w) + QStringLiteral(": heard as \"%1\", not by the item it shows, \"%2\"")
                                            .arg(name, item);
                continue;
            }
            const QString legendas = accessible_captions(w);
            if (legendas.isEmpty()) {
                faults << describe(w) +
                              QStringLiteral(": a list heard as \"%1\" with neither a caption nor a description")
                                  .arg(name);
                continue;
            }
            by_caption[legendas] << describe(w);
            continue;
        }
        by_name[name] << describe(w);
    }
    for (const auto* mapa : {&by_name, &by_caption})
        for (auto it = mapa->cbegin(); it != mapa->cend(); ++it)
            if (it.value().size() > 1)
                faults << QStringLiteral("\"%1\" names %2 controls: %3")
                              .arg(it.key())
                              .arg(it.value().size())
                              .arg(it.value().join(QStringLiteral(", ")));
    return faults;
}

namespace {

// The tabs shown under `path`: the first shown bar not yet walked is put on
// each of its tabs in turn, and the bars that tab shows are walked in it.
void walk_tabs(QWidget* window, QList<QTabBar*>& walked, const QStringList& path,
               const std::function<void(const QStringList&)>& visit)
{
    QTabBar* bar = nullptr;
    for (QTabBar* b : window->findChildren<QTabBar*>())
        if (b->isVisibleTo(window) && !walked.contains(b)) {
            bar = b;
            break;
        }
    if (!bar) {
        visit(path);
        return;
    }
    walked << bar;
    const int was = bar->currentIndex();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
            continue;
        bar->setCurrentIndex(i);
        QCoreApplication::processEvents();
        walk_tabs(window, walked, path + QStringList{bar->tabText(i).remove(QLatin1Char('&'))}, visit);
    }
    bar->setCurrentIndex(was);
    QCoreApplication::processEvents();
    walked.removeOne(bar);
}

} // namespace

QStringList accessible_name_faults_on_every_tab(QWidget* window)
{
    QStringList faults;
    QSet<QString> said;
    QList<QTabBar*> walked;
    walk_tabs(window, walked, {}, [&](const QStringList& path) {
        for (const QString& f : accessible_name_faults(window))
            if (!said.contains(f)) {
                said.insert(f);
                faults << (path.isEmpty() ? f : QLatin1Char('[') + path.join(QStringLiteral(" > ")) + QStringLiteral("] ") + f);
            }
    });
    return faults;
}

} // namespace testsupport
