#pragma once
// Patients of a version 2.0 archive: one database "EX_QVR.MDB" (a Jet file,
// read through its SQLite copy) in the older layout. Its consultations,
// histories, exam lists, signals and results go over with new keys as the
// 2.1 import's do; the older columns become the installed texts on the
// way (full scales with their unit, the channel shown, the analysis code),
// the columns 2.0 did not have get fixed values, and each trace's
// configuration is converted from the 2.0 layout. Any failure ends the
// patient (the caller rolls the run back).
#include "exchange/importacao_pacientes.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace exchange {

// Whether the extracted patient database (its file name in the work
// folder) is the one of a version 2.0 archive.
bool banco_pacientes_2_0(const QString& arquivo_banco);

// "2µV", "500nV": the text a 2.0 full scale `v` is stored as (1 to 5 in
// microvolts, below 1 in nanovolts times 1000, above 5 as nanovolts).
QString texto_fundo_escala_2_0(double v);
// "Esquerdo" (1), "Direito" (2), "Ambos" (anything else, empty included).
QString ouvido_visualizado_2_0(const QVariant& id_canal_visualizado);
// The installed analysis code of a 2.0 result: 1 automatic, 2 automatic
// of the other kind, 3 and 4 the manual marks; an empty value counts as
// not 0.
uint8_t codigo_analise_2_0(const QVariant& tipo_resultado, const QVariant& forma_resultado);

// Work the run's progress counts for an archive patient's results.
int contagem_resultados_2_0(int32_t lng_id_paciente_importacao);

// A new installed patient from the archive's row (address parts "?"); its key.
int32_t grava_paciente_2_0(const QSqlRecord& linha);

// One patient's consultations with everything below them, for installed
// patient `lng_id_paciente` (merged into when `existente`). Throws on the
// first failure.
void sub__processa_importacao_versao_2_0(importacao::execucao& e, int32_t lng_id_paciente,
                                         int32_t lng_id_paciente_importacao, bool existente);

} // namespace exchange
