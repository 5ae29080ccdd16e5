#include "acquisition/acquisition_run_panel.h"

#include "config/display_scales.h"

namespace aquisicao {

QStringList itens_cbo_amplitudes()
{
    // The run's list stops at "5µV", the first twelve display scales.
    return textos_fundo_escala_visualizacao().mid(0, 12);
}

QString PainelExecucao::cbo__amplitudes_texto() const
{
    if (cbo__amplitudes_indice < 0 || cbo__amplitudes_indice >= cbo__amplitudes.size())
        return QString();
    return cbo__amplitudes.at(cbo__amplitudes_indice);
}

} // namespace aquisicao
