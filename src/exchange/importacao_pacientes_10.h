#pragma once
// Patient archives of version 1.0: a zip of several databases (Jet files,
// read through SQLite copies): the patient list "PEEXLISPAC.MDB", one
// "PEP" database per patient and one "PEC" database per consultation,
// both with the patient's five-digit code in characters 4 to 8 of their
// names ("PEEXLISCON.MDB" and "PEPACIENTE.MDB" are not read). The import
// extracts the databases of the checked patients, patient database before
// its consultations, and converts the 1.0 tables into the installed ones:
// every exam of type BERA with criterion 1, every consultation of
// requester 1, each exam's coded configuration decoded into a new row.
#include "exchange/pacientes_troca.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace exchange {

inline constexpr const char* kListaPacientes10 = "PEEXLISPAC.MDB";

// Opening of an archive of more than two entries into the work folder
// `pasta`: the patient list extracted and read, checked against the
// archive's patient databases. Refusals show their message: the path +
// 1134 for an archive that cannot be read, an unsafe or foldered entry
// name or another program's list; the path + the text of no list (the
// folder removed); the list-against-archive messages (a list of more
// patients than databases, or the operator's No to an archive of more
// databases than the list names).
arquivo_pacientes abre_arquivo_pacientes_10(const QString& arquivo, const QString& pasta);

// Whether an opened archive's database (its file name in the work folder)
// is the patient list of a version 1.0 archive.
bool banco_versao_1_0(const QString& arquivo_banco);

// Whether the entry (its name in upper case) belongs to the patient of
// five-digit `codigo`: "PEP" or any name beginning "P" with the code in
// characters 4 to 8.
bool banco_do_paciente_10(const QString& nome, int32_t codigo);

// The order of import: by characters 4 to 9 of the name, a "." there
// counting as a blank, so each patient's "PEP" database comes before the
// same code's consultation databases, codes ascending; a tie keeps "PEP"
// first and then the names in order.
QStringList ordena_bancos_10(QStringList nomes);

// Imports the checked patients (`marcados`: codes and names, in list
// order) of the 1.0 archive `arquivo` whose list was opened into `pasta`.
// Each patient's databases are extracted there and imported in order, the
// archive databases read-only. A patient of the same name (name collation)
// is merged into only when the operator answers Yes, its row unchanged and
// a local consultation of an imported consultation's date replaced (never
// one this run brought in); No leaves that patient out and the run goes
// on. One transaction: any failure rolls the whole run back after one
// error box (1); else 0.
int32_t fun__importar_10(const QString& arquivo, const QString& pasta, const std::vector<item_paciente>& marcados,
                         const ganchos_importacao& ganchos = {});

} // namespace exchange
