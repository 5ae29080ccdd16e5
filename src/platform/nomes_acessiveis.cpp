#include "platform/nomes_acessiveis.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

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
    // "- Data da Cópia:" is read as "Data da Cópia".
    QString nome = legenda;
    nome.remove(QLatin1Char('&'));
    while (nome.endsWith(QLatin1Char(':')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    while (nome.startsWith(QLatin1Char('-')) || nome.startsWith(QLatin1Char(' ')))
        nome.remove(0, 1);
    valor->setAccessibleName(nome);
}

} // namespace platform
