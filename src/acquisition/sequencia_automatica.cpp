/*
 * Walks the trace list forward from the entry after `indice` and gathers those whose record holds
 * no signal and whose left channel scale is not the "---" placeholder that marks a computed trace.
 */
#include "acquisition/sequencia_automatica.h"

namespace aquisicao {

bool tracado_de_operacao(const typ__ondas& o)
{
    return o.Str_Canal_Esquerdo_Fundo_Escala == QLatin1String("---");
}

std::vector<EntradaSequencia> tracados_da_sequencia(uint8_t tipo, const typ__ondas_matriz& ondas,
                                                    const QStringList& itens, int indice)
{
    std::vector<EntradaSequencia> r;
    const int c = static_cast<int>(itens.size());
    // The current trace the last of the list: nothing follows it.
    if (indice < -1 || indice + 1 >= c || itens.at(indice + 1).isEmpty())
        return r;
    for (int k = indice + 1; k < c; ++k) {
        const QString& texto = itens.at(k);
        if (texto.isEmpty())
            continue;
        // A text that is not a number converts to 0, so code 0's record is the one judged for it.
        const uint8_t codigo = static_cast<uint8_t>(texto.toInt());
        const typ__ondas& o = ondas(tipo, codigo);
        if (o.boo_possui_sinal || tracado_de_operacao(o))
            continue;
        r.push_back({k, codigo});
    }
    return r;
}

} // namespace aquisicao
