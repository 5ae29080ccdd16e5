#include "platform/nomes_acessiveis.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace platform {
namespace {

constexpr char kValorLegendado[] = "quorvel_valor_legendado";

class ValorLegendado : public QAccessibleWidget {
public:
    explicit ValorLegendado(QLabel* valor) : QAccessibleWidget(valor, QAccessible::StaticText) {}
    QString text(QAccessible::Text tipo) const override
    {
        if (tipo == QAccessible::Value || tipo == QAccessible::Description)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(tipo);
    }
};

QAccessibleInterface* fabrica(const QString& classe, QObject* objeto)
{
    if (classe == QLatin1String("QLabel") && objeto && objeto->property(kValorLegendado).toBool())
        return new ValorLegendado(static_cast<QLabel*>(objeto));
    return nullptr;
}

} // namespace

void nomear_valor(QLabel* valor, const QString& legenda)
{
    static const bool instalada = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    (void)instalada;
    valor->setProperty(kValorLegendado, true);
    valor->setAccessibleName(nome_da_legenda(legenda));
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
