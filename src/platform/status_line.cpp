/*
 * Keeps the last text of each status panel and passes every write on to the sink, if one is set.
 * Hint filters attached to controls feed the same path through gsub__escreve_dica.
 */
#include "platform/status_line.h"

#include <QEvent>
#include <QMap>
#include <QObject>
#include <QWidget>

namespace platform {

namespace {
// Built on first use, so a write during static initialisation still finds it.
StatusSink& sink()
{
    static StatusSink s;
    return s;
}
QMap<int, QString>& texts()
{
    static QMap<int, QString> t;
    return t;
}

class HintFilter : public QObject {
public:
    HintFilter(QObject* parent, QString hint) : QObject(parent), hint_(std::move(hint)) {}
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter ||
            event->type() == QEvent::HoverMove)
            gsub__escreve_dica(hint_);
        // The base class returns false, so the control still receives the event.
        return QObject::eventFilter(watched, event);
    }
private:
    QString hint_;
};
} // namespace

void gsub__escreve_status(int panel, const QString& text)
{
    texts()[panel] = text;
    if (sink())
        sink()(panel, text);
}

QString status_text(int panel) { return texts().value(panel); }

void instala_dica(QWidget* control, const QString& hint)
{
    if (!control)
        return;
    // Without tracking, a widget gets mouse moves only while a button is held down.
    control->setMouseTracking(true);
    control->installEventFilter(new HintFilter(control, hint));
}

void set_status_sink(StatusSink s) { sink() = std::move(s); }

} // namespace platform
