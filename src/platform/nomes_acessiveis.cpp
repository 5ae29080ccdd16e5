#include "platform/nomes_acessiveis.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>

namespace platform {
namespace {

// Which of our interfaces a widget gets, kept on the widget itself, so that
// the interface follows the widget whenever the bus asks for it.
constexpr char kValorLegendado[] = "quorvel_valor_legendado";
constexpr char kListaNomeada[] = "quorvel_lista_nomeada";
constexpr char kOutrasLegendas[] = "quorvel_outras_legendas";
constexpr char kLegendaDoValor[] = "quorvel_legenda_do_valor";

class ValorLegendado : public QAccessibleWidget {
public:
    explicit ValorLegendado(QLabel* valor) : QAccessibleWidget(valor, QAccessible::StaticText) {}
    QString text(QAccessible::Text tipo) const override
    {
        const auto* valor = static_cast<const QLabel*>(widget());
        if (tipo == QAccessible::Name || tipo == QAccessible::Value) {
            if (!valor->text().isEmpty() || tipo == QAccessible::Value)
                return valor->text();
            if (const QLabel* legenda = valor->property(kLegendaDoValor).value<QPointer<QLabel>>())
                return nome_da_legenda(legenda->text());
        }
        return QAccessibleWidget::text(tipo);
    }
};

// A combo box as a Linux desktop presents it on the accessibility bus: its
// name is the item it shows (the one string the bus carries for a list, so
// that a screen reader says which transducer or scale is set, and hears the
// change when the selection moves), its captions are its labelled-by
// relations (the label whose buddy it is, its frame's title, the heading of
// its channel), and the name given to it stands as its name while it shows
// nothing and as its description where no caption labels it.
class ListaNomeada : public QAccessibleWidget {
public:
    explicit ListaNomeada(QComboBox* lista) : QAccessibleWidget(lista, QAccessible::ComboBox) {}

    QString text(QAccessible::Text tipo) const override
    {
        if (tipo == QAccessible::Name || tipo == QAccessible::Value) {
            const QString item = editavel() ? lista()->lineEdit()->text() : lista()->currentText();
            if (!item.isEmpty() || tipo == QAccessible::Value)
                return item;
        }
        if (tipo == QAccessible::Description && relations(QAccessible::Label).isEmpty())
            return lista()->accessibleName();
        return QAccessibleWidget::text(tipo);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation tipo) const override
    {
        auto r = QAccessibleWidget::relations(tipo);
        if (tipo & QAccessible::Label)
            for (const QVariant& v : lista()->property(kOutrasLegendas).toList())
                if (QWidget* legenda = v.value<QPointer<QWidget>>())
                    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(legenda))
                        r.append({i, QAccessible::Label});
        return r;
    }
    int childCount() const override { return editavel() ? 2 : 1; }
    QAccessibleInterface* child(int i) const override
    {
        if (i == 0)
            return QAccessible::queryAccessibleInterface(lista()->view());
        if (i == 1 && editavel())
            return QAccessible::queryAccessibleInterface(lista()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* filho) const override
    {
        if (!filho)
            return -1;
        if (filho->object() == lista()->view())
            return 0;
        if (editavel() && filho->object() == lista()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (editavel() && lista()->lineEdit()->rect().contains(lista()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    // An editable list's text box never takes the focus itself (the list is
    // its focus proxy), yet it is what the reader edits.
    QAccessibleInterface* focusChild() const override { return editavel() ? child(1) : nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& acao) override
    {
        if (acao != showMenuAction() && acao != pressAction())
            return;
        if (lista()->view()->isVisible())
            lista()->hidePopup();
        else
            lista()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* lista() const { return static_cast<QComboBox*>(widget()); }
    bool editavel() const { return lista()->isEditable() && lista()->lineEdit(); }
};

QAccessibleInterface* fabrica(const QString& classe, QObject* objeto)
{
    if (!objeto)
        return nullptr;
    if (classe == QLatin1String("QLabel") && objeto->property(kValorLegendado).toBool())
        return new ValorLegendado(static_cast<QLabel*>(objeto));
    if (auto* lista = qobject_cast<QComboBox*>(objeto); lista && objeto->property(kListaNomeada).toBool())
        return new ListaNomeada(lista);
    return nullptr;
}

// Marks `w` for one of our interfaces before it is named: naming it
// announces the change on the bus, which asks for its interface there and
// then. An interface Qt made for it earlier (its value announced while a
// screen reader listened) is dropped, so that the next request gets ours.
template <typename Nossa>
void marca(QWidget* w, const char* marcador)
{
    static const bool instalada = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    (void)instalada;
    w->setProperty(marcador, true);
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w); i && !dynamic_cast<Nossa*>(i))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

} // namespace

void nomear(QWidget* controle, const QString& nome)
{
    if (qobject_cast<QComboBox*>(controle))
        marca<ListaNomeada>(controle, kListaNomeada);
    controle->setAccessibleName(nome);
}

void legendar_tambem(QComboBox* lista, QWidget* legenda)
{
    QVariantList legendas = lista->property(kOutrasLegendas).toList();
    legendas << QVariant::fromValue(QPointer<QWidget>(legenda));
    lista->setProperty(kOutrasLegendas, legendas);
}

void nomear_pela_legenda(QWidget* controle, const QString& legenda)
{
    nomear(controle, nome_da_legenda(legenda));
}

void nomear_valor(QLabel* valor, QLabel* legenda)
{
    valor->setProperty(kLegendaDoValor, QVariant::fromValue(QPointer<QLabel>(legenda)));
    marca<ValorLegendado>(valor, kValorLegendado);
    // The caption's buddy is the value: the bus says the value is labelled
    // by it. No accessible name is set, so that each new value is announced.
    legenda->setBuddy(valor);
}

QString nome_da_legenda(const QString& legenda)
{
    QString nome = legenda;
    nome.remove(QLatin1Char('&'));
    while (nome.endsWith(QLatin1Char(':')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    while (nome.startsWith(QLatin1Char('-')) || nome.startsWith(QLatin1Char(' ')))
        nome.remove(0, 1);
    return nome;
}

void nomear_teclas_pelo_grupo(QToolBar* barra, const QString& legenda)
{
    const QString grupo = nome_da_legenda(legenda);
    for (QAction* a : barra->actions())
        if (QWidget* tecla = barra->widgetForAction(a); tecla && !a->isSeparator())
            tecla->setAccessibleName(grupo + QLatin1Char(' ') + nome_da_legenda(a->text()));
}

} // namespace platform
