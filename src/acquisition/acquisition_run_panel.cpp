#include "acquisition/acquisition_run_panel.h"

namespace aquisicao {

QStringList itens_cbo_amplitudes()
{
    return {QStringLiteral("25nV"), QStringLiteral("50nV"), QStringLiteral("75nV"), QStringLiteral("100nV"),
            QStringLiteral("150nV"), QStringLiteral("300nV"), QStringLiteral("500nV"), QStringLiteral("750nV"),
            QStringLiteral("1µV"), QStringLiteral("1.5µV"), QStringLiteral("2µV"), QStringLiteral("5µV")};
}

QString PainelExecucao::cbo__amplitudes_texto() const
{
    if (cbo__amplitudes_indice < 0 || cbo__amplitudes_indice >= cbo__amplitudes.size())
        return QString();
    return cbo__amplitudes.at(cbo__amplitudes_indice);
}

} // namespace aquisicao
