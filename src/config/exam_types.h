#pragma once
// Exam-type names and codes: 1 "BERA", 2 "MLR", 3 "LLR", 4 "P300", 5 "MMN",
// 6 "SSP", 7 "EcochG", 8 "VEMP", 9 "EEG", 10 "EOA"; 0 is no exam type.
#include <QString>
#include <cstdint>

// Exact (case-sensitive, untrimmed) name to code; any other text shows
// "Situação não prevista em:" and gives 0.
uint8_t gfun__retorna_codigo_exame(const QString& nome);
// Code to name; a code outside 1..10 gives "" silently.
QString gfun__retorna_descricao_exame(uint8_t codigo);
