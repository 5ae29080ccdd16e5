/*
 * Supplies the slot names and peak count for an exam type. Peak names come first and interval
 * names after them, so the order must match the slots the interval rules write.
 */
#include "analysis/peak_names.h"

#include "config/typ_ini.h"

#include <vector>

nomes_picos gfun__nomes_picos_exame(uint8_t tipo)
{
    std::vector<const char*> v;
    switch (tipo) {
    case EXAME_BERA:
        // Slots 8 to 10 and 11 to 13 repeat the same texts, first for latency intervals and then
        // for amplitude differences.
        v = {"I", "II", "III", "IV", "V", "VI", "VII", "I-III", "I-V", "III-V", "I-III", "I-V", "III-V", "V/I", "IV-V"};
        break;
    case EXAME_MLR:
        v = {"V", "N0", "P0", "Na", "Pa", "Nb", "Px", "Nx", "V-N0", "V-P0", "V-Na", "V-Pa", "V-Nb", "V-Px",
             "V-Nx", "N0-Na", "Na-Nb", "P0-Pa", "Nx-Px"};
        break;
    case EXAME_LLR:
        v = {"P1", "N1", "P2", "N2", "Px", "Nx", "P1-N1", "P1-P2", "P1-N2", "P1-Px", "N1-N2", "P2-Nx", "P2-Px",
             "N2-Nx", "Px-Nx"};
        break;
    case EXAME_P300: v = {"P300", "N1", "P2", "N2", "N1-P2", "P2-N2", "N2-P300"}; break;
    case EXAME_MMN: v = {"MMN"}; break;
    case EXAME_ECOCHG: v = {"BL", "SP", "AP", "N2", "SP-BL", "AP-BL", "SP/AP"}; break;
    case EXAME_VEMP: v = {"P13", "N23"}; break;
    default: break;
    }
    nomes_picos nomes;
    // Slots count from 1, so entry 0 stays empty.
    for (size_t i = 0; i < v.size(); ++i)
        nomes[i + 1] = QString::fromLatin1(v[i]);
    return nomes;
}

uint8_t gfun__numero_picos_exame(uint8_t tipo)
{
    // Indexed by the numeric exam type; values past the end give 0.
    static const uint8_t numero[] = {0, 7, 8, 6, 4, 1, 7, 4, 2, 0};
    return tipo < sizeof numero ? numero[tipo] : 0;
}
