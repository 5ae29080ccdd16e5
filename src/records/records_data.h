#pragma once
// The records window's reads and writes of the database, through the named
// recordsets of the database layer. Failures are thrown as
// platform::RuntimeError (a statement that did not open leaves its
// recordset closed, and reading it throws), so the window's procedure that
// called shows its own error box.
#include "records/records_logic.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace records {

// Every patient in name order (the name collation), on recordset "qry_paciente".
std::vector<PacienteLinha> ler_pacientes();
// Names only, in the same order (recordset "qry_tabela_aux", closed again).
QStringList ler_nomes_pacientes();
// Whether a patient of that name (compared as names are) exists.
int32_t existe_paciente(const QString& nome);

struct ConsultaLinha {
    int32_t id_indice_consulta = 0;
    QDate data;
};
// The consultations of a patient, newest first.
std::vector<ConsultaLinha> ler_consultas(int32_t id_paciente);
// gfun__existe_registro of the patient's consultation on a day: 1, 0 or -1.
int32_t existe_consulta_na_data(int32_t id_paciente, const QDate& data);
// The key of the patient's consultation on a day, or 0 when none.
int32_t consulta_na_data(int32_t id_paciente, const QDate& data);
// Whether consultation `id_indice_consulta` of patient `id_paciente` exists.
bool existe_consulta(int32_t id_indice_consulta, int32_t id_paciente);

// A consultation as the records window shows it.
struct DadosConsulta {
    QDate data;
    Solicitante solicitante;
    TextosConsulta textos;
};
// The consultation with its requester (every requester field "?" when the
// requester is missing) and the texts of exam type `id_tipo_exame`;
// nullopt when there is no such consultation.
std::optional<DadosConsulta> ler_dados_consulta(int32_t id_indice_consulta, int32_t id_tipo_exame);
// Number of traces of that consultation and exam type.
int contar_exames(int32_t id_indice_consulta, int32_t id_tipo_exame);

// Stores the texts of a pair with the rules of textos_para_gravar: an
// existing row takes only the texts in `alterados` (the others keep what is
// stored, whoever stored it); a pair without a row gets one with the next
// key, holding all three. False when the row could not be added (already
// reported by the database layer).
bool gravar_textos(int32_t id_indice_consulta, int32_t id_tipo_exame, const TextosConsulta& caixas,
                   const TextosAlterados& alterados);

// Names of Tipo_Exame in key order.
QStringList ler_tipos_exame();

} // namespace records
