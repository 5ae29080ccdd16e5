#pragma once
// The adjustments every reader of the device adjustments is tried with: a
// typing slip of "-200" for "-20", one step past each end of each
// transducer's range (-16, 21, 51, -1, 61), the ends themselves and values
// inside. Transducers in the device data's order.
namespace testsupport {

struct CasoAjuste {
    int fone;  // 0 TDH-39, 1 E-A-RTONE, 2 B-71
    int valor;
    bool aceito;
};

inline constexpr CasoAjuste casos_ajuste[] = {
    {0, -200, false}, {0, -16, false}, {0, -15, true}, {0, 0, true},   {0, 20, true}, {0, 21, false}, {0, 61, false},
    {1, -200, false}, {1, -16, false}, {1, -15, true}, {1, 21, true},  {1, 50, true}, {1, 51, false}, {1, 61, false},
    {2, -200, false}, {2, -16, false}, {2, -1, false}, {2, 0, true},   {2, 21, true}, {2, 60, true},  {2, 61, false},
};

// How the device data and the messages name them, and their ranges as the messages say them.
inline constexpr const char* fones_ajuste[] = {"TDH-39", "E-A-RTONE", "B-71"};
inline constexpr const char* faixas_ajuste[] = {"-15 a 20", "-15 a 50", "0 a 60"};

} // namespace testsupport
