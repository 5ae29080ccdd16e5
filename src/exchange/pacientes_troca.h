#pragma once
// The patient archive without a window. Version 2.1 (the one written):
// one database "EX_QVR_21.MDB" with the nine tables paciente, consulta,
// Consulta_Lista_de_exames, Consulta_Sinais_aquisitados,
// Consulta_Resultados_analise, Consulta_Historicos, Diagnosticos (empty),
// Configuracao_Exame and Clinica, every row with its local keys. The import
// gives every row new keys, copies each trace's configuration as a new
// "Tracado" row, finds requesters by name and, when merging into a patient
// of the same name, replaces the local consultations of the same date.
#include "exchange/roteiros_troca.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace exchange {

inline constexpr const char* kEntradaPacientes21 = "EX_QVR_21.MDB";
inline constexpr const char* kEntradaPacientes20 = "EX_QVR.MDB";
inline constexpr const char* kPrefixoExportarPacientes = "\\EXPORT_";
inline constexpr const char* kPrefixoImportarPacientes = "\\IMPORT_";

struct item_paciente {
    int32_t id_paciente = 0;
    QString nome;
};

// "ex_07032012.zip" on 7 March 2012.
QString nome_arquivo_pacientes(const QDate& data);

// Every installed patient by name (name collation).
std::vector<item_paciente> pacientes_instalados();

// The archive database at `caminho` for patients `ids` in that order; a
// requester or configuration that several rows name is stored once.
// Throws platform::RuntimeError on the first failed statement.
void monta_banco_pacientes(const QString& caminho, const std::vector<int32_t>& ids);

// The whole export into work folder `nome_pasta` and the zip `arquivo`;
// false on the first failure (an earlier file at `arquivo` untouched).
// `progresso` follows the writing of the archive.
bool exporta_pacientes(const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                       const std::vector<int32_t>& ids, QString* erro = nullptr,
                       const platform::ZipProgressHandler& progresso = {});

// Opening a patient archive into the work folder `pasta`, with the
// refusals' messages shown (path + 1134, "Este não é um arquivo de
// Exportação."). A 2.1 or 2.0 archive is listed; an archive of more than
// two entries is one of version 1.0.
struct arquivo_pacientes {
    enum situacao { listado, problema, nao_exportacao } situacao = problema;
    QDateTime data_hora;
    QString arquivo_banco;
    std::vector<item_paciente> pacientes;
};
arquivo_pacientes abre_arquivo_pacientes(const QString& arquivo, const QString& pasta);

// The patients (id, name: the first two columns of `sql_texto`, in its
// order) of archive database `arquivo_banco` in folder `pasta`, read through
// the auxiliary connection, closed again afterwards; nullopt when the
// database does not open or the statement fails. The refusals name
// `arquivo_escolhido` (the archive the operator chose) when given, not the
// work copy that goes with the work folder.
std::optional<std::vector<item_paciente>> pacientes_do_arquivo(const QString& pasta, const QString& arquivo_banco,
                                                               const QString& sql_texto,
                                                               const QString& arquivo_escolhido = QString());

// Imports `marcados` (archive ids and names, in list order) from the 2.1
// or 2.0 archive database `arquivo_banco` (its name tells the version) in
// folder `pasta`, read-only. A local patient of the same name is merged
// into only when the operator answers Yes; No ends the run keeping the
// patients before it (2; 0 for a 2.0 archive, which says nothing). One
// transaction: a failure rolls the whole run back after its error box (1).
// The archive's work copy is indexed first on the columns its rows are
// looked up by, so that the run grows with the archive, not with its
// square. `arquivo_escolhido` as for pacientes_do_arquivo.
int32_t fun__importar(const QString& pasta, const QString& arquivo_banco, const std::vector<item_paciente>& marcados,
                      const ganchos_importacao& ganchos = {}, const QString& arquivo_escolhido = QString());

} // namespace exchange
