#pragma once
// The one road to the records of QUORVEL.MDB (a SQLite file that keeps the
// system's name): the main and auxiliary connections, the 33 named
// recordsets of the data environment `dte_banco`, the row append with the
// next key, the cascade delete of consultations and patients, the search
// for a free number, creation and compaction of database files, and the
// schema upgrade run after every connection.
//
// Calling order the whole program follows:
//   * read:   if (gfun__Abre_Tabela("qry_x", "SELECT ... WHERE a=?", {a}) == 0) {
//                 auto& rs = database::recordset("qry_x");
//                 for (rs.move_first(); !rs.eof(); rs.move_next()) rs.text("nome"); }
//   * change: open the rows, rs.set_value(...), rs.update();
//   * add:    if (gfun__Registro_Adiciona("qry_x", "tabela", "id_tabela") == -1) {
//                 rs.set_value(...); rs.update(); }
//   * DELETE/UPDATE/INSERT/DDL also go through gfun__Abre_Tabela (result 0 = ran).
//   * several rows or tables changed together: database::TransactionGuard.
// Every value that comes from outside the code is a bound value ("?").
// Statements are SQLite; dates are bound as QDate (stored "yyyy-MM-dd").
// Names of patients, requesters, protocols and criteria compare through the
// collation NOME_CI (see name_compare.h), already declared on their columns.
#include "database/name_compare.h"
#include "database/recordset.h"
#include "database/transaction.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;

namespace database {

// The file name inside the data folder.
inline constexpr const char* kArquivoBanco = "QUORVEL.MDB";
// The name an earlier build of this program, and the earlier program,
// compacted into beside the database. The compaction no longer writes it.
inline constexpr const char* kArquivoCompactacao = "TEMPO.mdb";
// The compaction's checked copy, a name of its own (a QTemporaryFile
// template) beside the database until it replaces it.
inline constexpr const char* kModeloCompactacao = ".QUORVEL-compactacao-XXXXXX";
// Whether the TEMPO.mdb of `pasta_dados` (with SQLite's files beside it) is
// only a copy of the database: the database stands beside it and it is no
// Jet file (an earlier build's compaction killed midway); a TEMPO.mdb this
// user cannot read is never taken for a copy. The earlier
// program deleted the database before it copied its compacted TEMPO.mdb
// back, so a Jet one, or one without the database, may hold the clinic's
// only data: the start-up's sweep removes the copy alone, and the
// compaction names the other to the operator. True also when there is no
// TEMPO.mdb (its side files are then leftovers too).
bool tempo_mdb_e_so_copia(const QString& pasta_dados);
// Path of QUORVEL.MDB in a data folder.
QString database_file(const QString& data_folder);
// Whether `path` is an old Jet (or ACE) database file, by its header.
bool arquivo_jet(const QString& path);

// The named recordset `name` (case-insensitive, e.g. "qry_tabela").
// Throws platform::RuntimeError(5) when no slot has that name.
Recordset& recordset(const QString& name);
Recordset* find_recordset(const QString& name);  // nullptr when none
QStringList recordset_names();                   // the 33 names

// The connections (invalid QSqlDatabase while closed).
QSqlDatabase cnt_banco();
QSqlDatabase cnt_importa();
bool main_connection_open();
bool auxiliary_connection_open();
// Folder of the open (or last opened) main connection.
QString connected_data_folder();

// Outcome of gsub__conecta_bd. The caller ends the program on
// FolderDialogCancelled; on Connected with folder_changed it stores
// data_folder in the settings (str_path_banco_dados, registry "PATH").
struct ConnectResult {
    enum Status {
        Connected,              // main connection open on data_folder
        FolderDialogCancelled,  // the operator cancelled the folder choice
        NotADatabase,           // the file is no SQLite database (old Jet file, damaged); untouched
        Failed,                 // error shown; connection closed
    } status = Failed;
    QString data_folder;        // folder finally used (may differ from the one given)
    bool folder_changed = false;
    bool ok() const { return status == Connected; }
};

// First start: when `data_folder` (the default data folder, settings hold
// none yet) has no QUORVEL.MDB, creates the folder and a new database with
// the installed tables and rows there, without asking. The upgrade runs at
// the connection that follows. The folder is held first (set_segura_pasta),
// and the database is made only while this copy holds it alone: a copy
// started beside another's first start, conversion, compaction or restore
// waits for it and then finds the file that copy left. HeldByAnother: no
// database there, and another copy holds the folder; nothing is made, and
// the connection asks for the database as for any missing one.
enum class FirstStartResult { AlreadyThere, Created, Failed, HeldByAnother };
FirstStartResult prepare_first_start_database(const QString& data_folder);

// Writes a new database with the installed tables and rows to `path`
// (through a temporary file; an existing file is never replaced). True
// when created. Used by the first start, the tests and the benchmarks.
bool create_installed_database(const QString& path);

// Trace deletion used by the cascade delete, once per trace, inside its
// transaction: (patient, consultation key, exam-type code, trace code),
// true on success. The acquisition's `gfun__aquisicao_exame_apagar` is
// installed here at start-up; by default delete_trace_rows runs.
using ExamDeleteProcedure = std::function<bool(int32_t, int32_t, uint8_t, uint8_t)>;
void set_exam_delete_procedure(ExamDeleteProcedure procedure);
// Deletes one trace's rows: its results by signal, its signals, its
// configuration row (when its id is not 0) and its exam-list row. Throws
// platform::RuntimeError on a failed statement.
void delete_trace_rows(int32_t id_paciente, int32_t id_indice_consulta, uint8_t id_tipo_exame,
                       uint8_t id_exame);

// An old Jet QUORVEL.MDB met by gsub__conecta_bd: the program installs the
// procedure that offers its conversion (`file` its path). Converted: a new
// SQLite QUORVEL.MDB now stands there and the connection goes on. Declined:
// today's refusal follows. Refused: the procedure has said why; the file
// is left alone and the connection ends as for a file that is no database.
// The conversion puts its new file in the old one's place: the connection
// offers it only while this copy holds the data folder alone
// (PastaSoDestaCopia) and holds it so until the procedure returns; while
// another copy holds the folder, or this one cannot hold it, nothing is
// asked or changed, the operator is told why, and the connection ends so.
enum class OldDatabaseOutcome { Converted, Declined, Refused };
using OldDatabaseConverter = std::function<OldDatabaseOutcome(const QString& file)>;
void set_old_database_converter(OldDatabaseConverter converter);
// Offers the conversion of the old Jet database `file` through the installed
// procedure (a restored backup of the earlier program meets the same offer
// as the data folder's file); Declined when none is installed.
OldDatabaseOutcome offer_old_database_conversion(const QString& file);

// Opens `connection` read-only on a SQLite file that came from outside (a
// backup's or an archive's database), as the auxiliary connection opens
// archives: its schema distrusted (trusted_schema off, defensive mode)
// before anything of it is read, and the name collation registered. False
// with the reason in `error`; close_outside_database ends it either way.
// A schema that holds anything the program's own never does (a view, a
// trigger, a virtual table, a generated column, an index on an expression
// or on part of the rows, a CHECK or computed default) is refused before
// any row of it is read: `schema_refused`, and `error` the operator's text.
// A file `to_become_main` (a backup's staged copy) is opened writable with
// writes refused (query_only): SQLite leaves the CHECK constraints of a
// read-only file aside, and the inspection must see what the main
// connection will run.
bool open_outside_database(const QString& connection, const QString& path, QString* error,
                           bool* schema_refused = nullptr, bool to_become_main = false);
void close_outside_database(const QString& connection);
// What a refusal of the schema names.
enum class ForeignObject {
    View,
    Trigger,
    VirtualTable,     // also the shadow tables a virtual table keeps
    GeneratedColumn,  // named "table.column"
    ComputedIndex,    // an index on an expression or a partial one
    TableRule,        // a table whose insert runs code: CHECK, computed default
    Uninspectable,    // an object SQLite could not describe
};
// The operator's text of that refusal, naming the object.
QString foreign_schema_text(ForeignObject kind, const QString& name);
// Indexes, in a database from outside that the program holds as its own
// work copy (an archive's database extracted into a work folder, never the
// file the operator chose), the columns (table, column) its readers look
// rows up by, so that each look-up reads its rows and not the whole table.
// The copy is opened and refused as open_outside_database does, then
// written with its schema still distrusted; plain indexes only, which the
// outside check accepts. A table or column the copy lacks is passed over.
// False, with the reason in `error`, when the copy could not be indexed.
bool index_work_copy(const QString& path, const std::vector<std::pair<QString, QString>>& columns,
                     QString* error = nullptr);

// A budget of SQLite steps on an open connection, for the statements run
// while it lives: one that goes beyond it is interrupted and fails, as the
// Jet reader is ended at its limits. `steps` counts virtual-machine
// instructions. A file's own size bounds what a plain table scan costs, so
// budget_for_file gives a budget in proportion to it.
class StepBudget {
public:
    StepBudget(const QSqlDatabase& db, quint64 steps);
    ~StepBudget();
    StepBudget(const StepBudget&) = delete;
    StepBudget& operator=(const StepBudget&) = delete;
    bool exceeded() const { return exceeded_; }
    static quint64 budget_for_file(qint64 bytes);

private:
    static int tick(void* self);
    void* handle_ = nullptr;
    quint64 left_ = 0;
    bool exceeded_ = false;
};

// The statement that creates `table` as it stands in the connected main
// database ("" when there is no such table); the exports create the same
// structures in their archive databases with it.
QString current_create_statement(const QString& table);

} // namespace database

// ---- Connections (module bas__22_banco_dados) -------------------------

// Connection texts of the main and auxiliary connections (their files);
// module-level, set by the connect procedures.
extern QString g_str_conexao_bd;
extern QString g_str_conexao_bd_auxiliar;

// Sets `texto` to the connection text for `arquivo` (its path).
void gsub__seta_string_BD(QString& texto, const QString& arquivo);

namespace database {
// Who asks for the data folder when the database is missing: given the
// folder to start from, returns the folder chosen ("" when cancelled). The
// program installs its data-folder window; without one the folder prompt asks.
using FolderLocator = std::function<QString(const QString& start)>;
void set_folder_locator(FolderLocator locator);
} // namespace database

namespace database {
// Copies of the program in other sessions or on other workstations may work
// on one data folder, each with its own connection to the database. A job
// that puts another file in the database's place (the compaction, the
// restore) runs only while this copy holds the folder alone: a copy beside
// it would go on with the file that was replaced, its saves refused and
// lost. The program's start says how its hold on the folder is taken alone
// for such a job (at once, never waiting; false while another copy holds
// it, or when this copy cannot tell) and shared again afterwards; and, for
// a refusal, why this copy cannot hold the folder at all (the system's
// reason its lock file would not open; empty when another copy is why).
struct TravaExclusiva {
    std::function<bool(const QString& pasta_dados)> tomar;
    std::function<void(const QString& pasta_dados)> devolver;
    std::function<QString(const QString& pasta_dados)> motivo;
};
void set_trava_exclusiva(TravaExclusiva trava);

// The hold a running copy keeps on the folder of the database it works on.
// The connection, and the first start before it looks for the database,
// give the folder to the program's start before they open (or even read)
// the database there: the hold is taken, or waited for while another copy
// holds the folder alone to put another file in the database's place, so
// that a copy started meanwhile opens the file that job left and not the
// one it replaced. A connection to another folder (the data-folder
// window's choice) moves the hold there. `enquanto_sozinha`, when given,
// runs while this copy holds the folder alone, before any copy started
// meanwhile may look into it (the first start's new database); it does not
// run while another copy holds the folder. With none registered (no start
// of the program ran) nothing is held, and the caller runs its work itself.
using SeguraPasta =
    std::function<void(const QString& pasta_dados, const std::function<void()>& enquanto_sozinha)>;
void set_segura_pasta(SeguraPasta segura);

// `pasta_dados` held alone by this copy for as long as it lives (shared
// again when it goes). With no hold registered (no start of the program
// ran: the layers' own tools and tests) there is no other copy to ask of,
// and the folder counts as this copy's alone. One made while another of
// this copy already holds that folder alone (a connection inside a
// restore) counts as alone, and leaves the hold to the outer one.
class PastaSoDestaCopia {
public:
    explicit PastaSoDestaCopia(const QString& pasta_dados);
    ~PastaSoDestaCopia();
    PastaSoDestaCopia(const PastaSoDestaCopia&) = delete;
    PastaSoDestaCopia& operator=(const PastaSoDestaCopia&) = delete;
    bool sozinha() const { return sozinha_; }
    // Why the folder is not this copy's alone, as the operator reads it:
    // another copy holds it (texto_outra_copia), or this copy cannot hold
    // it, with the system's reason; empty while it is.
    QString recusa() const;

private:
    QString pasta_;
    QString motivo_;
    bool sozinha_ = false;
    bool tomada_ = false;
    bool dentro_de_outra_ = false;
    QString nome_;  // the folder as the system named it when taken
};

// Why such a job was refused: another copy of the program is using
// `pasta_dados` and must be closed first; nothing was changed.
QString texto_outra_copia(const QString& pasta_dados);
// Why such a job was refused: this copy cannot hold `pasta_dados` (its lock
// file, for the system's reason `motivo`); nothing was changed.
QString texto_sem_trava(const QString& pasta_dados, const QString& motivo);
} // namespace database

// Opens the main connection on data_folder/QUORVEL.MDB. A missing file:
// string 6850 and a folder choice (again while the folder holds no
// QUORVEL.MDB); cancelling returns FolderDialogCancelled. Then drops the
// old text columns of `consulta` (their texts kept in Consulta_Historicos).
// The schema upgrade is the caller's next call.
database::ConnectResult gsub__conecta_bd(const QString& data_folder);
void gsub__desconecta_bd();

// Opens the auxiliary connection on `nome` inside data_folder. `nome` is a
// plain file name (one leading "\" or "/" allowed, as the callers write
// "\arquivo.mdb"); separators, ":" and ".." are refused. A missing file
// shows string 6850 and leaves the connection closed: callers test
// database::auxiliary_connection_open() afterwards.
// `shown_name`, when given, is the file the operator knows this database
// by (the archive it was extracted from): the refusals name it, not the
// work copy that is removed right after.
void gsub__conecta_bd_auxiliar(const QString& data_folder, const QString& nome,
                               const QString& shown_name = QString());
void gsub__desconecta_bd_auxiliar();

// ---- Named recordsets ---------------------------------------------------

// Runs `sql` (with `values` bound to its "?" markers) on the main
// connection into `slot`. 0 opened (or the statement ran), 1 failed
// (reported), 2 table or column missing (no message). With `coluna` (the
// schema probe), 2 also when the result has no column of that name (case
// ignored); the slot then stays open. Probe: gfun__Abre_Tabela(slot,
// "SELECT * FROM t", {}, "coluna").
int16_t gfun__Abre_Tabela(const QString& slot, const QString& sql, const QVariantList& values = {},
                          const QString& coluna = QString());
// The same on the auxiliary connection (no column check): 0 or 1.
int16_t gfun__Abre_Tabela_auxiliar(const QString& slot, const QString& sql,
                                   const QVariantList& values = {});
void gsub__fecha_tabela(const QString& slot);
void gsub__fecha_tabela_auxiliar(const QString& slot);

// Leaves `slot` on a new row of `tabela` whose `chave` is the largest key
// plus one (1 for an empty table): -1 added, 0 failed (nothing to save).
int16_t gfun__Registro_Adiciona(const QString& slot, const QString& tabela, const QString& chave);

// 1 rows found, 0 none, -1 failed (module bas__22_funcoes_gerais).
int32_t gfun__existe_registro(const QString& slot, const QString& sql, const QVariantList& values = {});

// Index of the first entry of `combo` equal to `texto` (exactly), or -1
// when none (so "not found" never selects the first entry by mistake).
int16_t gfun__retorna_id_combo(const QComboBox* combo, const QString& texto);

// ---- Creation and compaction ---------------------------------------------

// Creates an empty database file at `caminho`: built in a temporary file
// beside it, then moved into place. An existing file there is replaced
// only when `confirmar_substituicao(caminho)` agrees (no callback: replaced).
// 0 created, 1 failed or not replaced.
uint8_t gfun__cria_BD(const QString& caminho,
                      const std::function<bool(const QString&)>& confirmar_substituicao = {});

// Compacts the database file at `caminho` through a checked temporary copy
// of its own name (kModeloCompactacao) that atomically replaces it; the
// original is never deleted first, and no other file is touched: a failure
// leaves the folder as it was. Shows "Compactação do Banco de Dados
// <caminho> executada com sucesso." on success, followed by a notice that
// names a TEMPO.mdb beside it which may hold the earlier program's data
// (kept as it is); true on success. While another copy of the program holds
// the data folder it refuses, saying why, and changes nothing; it holds the
// folder alone until the copy has replaced the file. The caller closes the
// main connection before and reconnects and upgrades after.
bool gsub_compacta_banco_dados(const QString& caminho);

namespace database {
// Writes a consistent copy of the database `banco` to `destino` (VACUUM
// INTO through a connection of its own: committed rows only, including
// those SQLite still keeps beside the file), readable only by its owner.
// False, with the reason in `erro`, when it could not.
bool copia_consistente(const QString& banco, const QString& destino, QString* erro = nullptr);
} // namespace database

// ---- Cascade delete and free number (module bas__22_funcoes_gerais) ---

// Mode 0: deletes patient `id_paciente` with all consultations; returns the
// name of the patient to show next (the previous by name, the second when
// it was the first, "" when none). Other modes: deletes the one
// consultation `id_indice_consulta`; returns "". One transaction: on any
// failure nothing is deleted, the error box is shown and "" returned.
// `excluido`, when given, tells a deletion that happened (true) from a
// failure or a consultation that was not the patient's (false), which the
// result text alone cannot.
QString gfun__exluir_consultas(int32_t id_paciente, int32_t id_indice_consulta, uint8_t modo,
                               bool* excluido = nullptr);

// First number from 1 not present in `coluna` of the rows of `sql` (sorted
// ascending by it); 0 when above `maximo`; -1 after an error.
int32_t gfun_descobre_codigo_vago(const QString& sql, const QString& coluna, int32_t maximo,
                                  const QVariantList& values = {});

// ---- Schema upgrade ----------------------------------------------------

// Drops the old text columns of `consulta` after moving their non-empty
// texts into Consulta_Historicos (run by gsub__conecta_bd).
void gsub__remove_campos_antigos_consulta();
// Brings the connected database to the current schema and seeds its
// reference rows; each step is one transaction. False when a step failed
// (reported; the database keeps what the steps before it did).
bool gsub__verifica_tabelas_se_necessitam_alteracao();
// Rebuilds Consulta_Resultados_analise with a store-assigned key (step of
// the upgrade); false on failure (reported, table unchanged).
bool gsub__Troca_resultado_analise_para_campo_auto_incremento();

// The seed rows of Relacao_dB of one transducer ("TDH-39", "E-A-RTONE 3A",
// "B-71"), in the order the upgrade inserts them; none for another name.
namespace database {
struct SementeRelacaoDb {
    QString str_frequencia, str_SPL, str_NHL;
};
std::vector<SementeRelacaoDb> sementes_relacao_db(const QString& fone);
} // namespace database

