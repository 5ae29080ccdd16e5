#pragma once
// The print dialog's choices as plain values: the eleven yes/no print
// options and the four texts of the settings record, the rule that enables
// Imprimir, and what Cancelar leaves in the settings.
#include "config/typ_ini.h"

#include <QString>
#include <array>

namespace impressao {

struct escolhas {
    bool cabecalho = false, logotipo = false;
    bool dados_paciente = false, clinica = false, profissionais = false;
    bool diagnostico = false, historia = false, avaliacao = false;
    bool colorido = false, filtro = false, grade = false;
    bool exames = false;  // never loaded from nor written to the settings
    std::array<QString, 4> textos;  // header lines, physician, audiologist
};

// Maximum lengths of the four texts.
inline constexpr std::array<int, 4> MAXIMO_TEXTOS = {65, 75, 40, 40};

// A box is ticked exactly when its field is "SIM".
escolhas carregar(const typ__ini& ini);
// Writes the eleven boxes ("SIM"/"NAO") and the four texts into `ini`.
void passa_dados(const escolhas& e, typ__ini& ini);
// Imprimir is enabled when one of the starred boxes is ticked (exams,
// patient, clinic, evaluation, diagnosis, history).
bool imprimir_habilitado(const escolhas& e);

// The page-default button copies these print fields of `ini` into the
// dialog's saved copy; the personalisation button the others.
void copia_campos_pagina(const typ__ini& de, typ__ini& para);
void copia_campos_rotulos(const typ__ini& de, typ__ini& para);

} // namespace impressao
