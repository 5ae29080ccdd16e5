// Connections and the named recordsets of the data environment.
#include "database/chaves.h"
#include "database/database.h"
#include "database/database_internal.h"

#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <optional>

#include <sqlite3.h>

QString g_str_conexao_bd;
QString g_str_conexao_bd_auxiliar;

namespace database {

namespace {

const QString kMain = QStringLiteral("cnt_banco");
const QString kAux = QStringLiteral("cnt_importa");
const QString kModulo = QStringLiteral("bas__22_banco_dados");
const QString kModuloFuncoes = QStringLiteral("bas__22_funcoes_gerais");

QString g_data_folder;

const char* const kSlotNames[] = {
    "qry_tabela", "qry_tabela_aux", "qry_tabela_aux2", "qry_tabela_aux3", "qry_paciente",
    "qry_consulta", "qry_clinica", "qry_consulta_historicos", "qry_consulta_lista_de_exames",
    "qry_consulta_sinais_aquisitados", "qry_consulta_resultados_analise", "qry_configuracao_exame",
    "qry_configuracao_amplificador", "qry_criterio_analise", "qry_criterio_analise_dados",
    "qry_criterio_analise_dados_picos", "qry_analise_consulta", "qry_analise_inclusao",
    "qry_diagnosticos", "qry_historia_clinica", "qry_avaliacao_final", "qry_roteiros",
    "qry_roteiros_dados", "qry_roteiros_carga", "qry_tipo_exame", "qry_relacao_db", "qry_sexo",
    "qry_logotipo", "qry_importa1", "qry_importa2", "qry_importa3", "qry_importa4", "qry_importa5",
};

struct Slots {
    std::map<QString, Recordset> by_key;  // key: lower-case name
    Slots()
    {
        for (const char* n : kSlotNames) {
            const QString name = QString::fromLatin1(n);
            by_key.emplace(name.toLower(), Recordset(name));
        }
    }
};

Slots& slot_table()
{
    static Slots s;
    return s;
}

// NAME of the warning boxes: the slot's name without "qry_", upper case.
QString box_name(const QString& slot)
{
    return slot.mid(4).toUpper();
}

// Warning for a name that is no slot: "A Tabela: [NAME" and the rest of
// the sentence (entry `ending`), exclamation icon.
void aviso_slot_invalido(const QString& slot, int ending)
{
    platform::MsgBox(platform::LoadResString(30500) + box_name(slot) + platform::LoadResString(ending),
                     platform::vbExclamation);
}

// The slot of `slot` closed and ready to open again, or nullptr after the
// warning that it is no slot.
Recordset* slot_fechado_para_abrir(const QString& slot)
{
    Recordset* rs = find_recordset(slot);
    if (!rs) {
        aviso_slot_invalido(slot, 30501);
        return nullptr;
    }
    rs->close();
    return rs;
}

void close_connection(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool is_missing_object_error(const QString& text)
{
    return text.contains(QLatin1String("no such table"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("no such column"), Qt::CaseInsensitive);
}

QString strip_trailing_separator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

QString database_file(const QString& data_folder)
{
    return strip_trailing_separator(data_folder) + QLatin1Char('/') + QLatin1String(kArquivoBanco);
}

Recordset* find_recordset(const QString& name)
{
    auto& m = slot_table().by_key;
    const auto it = m.find(name.toLower());
    return it == m.end() ? nullptr : &it->second;
}

Recordset& recordset(const QString& name)
{
    if (Recordset* rs = find_recordset(name))
        return *rs;
    throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
}

QStringList recordset_names()
{
    QStringList names;
    for (const char* n : kSlotNames)
        names << QString::fromLatin1(n);
    return names;
}

QSqlDatabase cnt_banco()
{
    return QSqlDatabase::contains(kMain) ? QSqlDatabase::database(kMain, false) : QSqlDatabase();
}

QSqlDatabase cnt_importa()
{
    return QSqlDatabase::contains(kAux) ? QSqlDatabase::database(kAux, false) : QSqlDatabase();
}

bool main_connection_open()
{
    return cnt_banco().isOpen();
}

bool auxiliary_connection_open()
{
    return cnt_importa().isOpen();
}

QString connected_data_folder()
{
    return g_data_folder;
}

namespace {
OldDatabaseConverter& old_database_converter()
{
    static OldDatabaseConverter converter;
    return converter;
}
} // namespace

void set_old_database_converter(OldDatabaseConverter converter)
{
    old_database_converter() = std::move(converter);
}

OldDatabaseOutcome offer_old_database_conversion(const QString& file)
{
    return old_database_converter() ? old_database_converter()(file) : OldDatabaseOutcome::Declined;
}

FileKind inspect_file(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return FileKind::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = f.read(100);
    if (head.isEmpty() && f.error() != QFileDevice::NoError)
        return FileKind::Unreadable;
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::Sqlite;
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return FileKind::Jet;
    return FileKind::Other;
}

bool arquivo_jet(const QString& path) { return inspect_file(path) == FileKind::Jet; }

bool tempo_mdb_e_so_copia(const QString& pasta_dados)
{
    const QDir pasta(pasta_dados);
    if (!QFileInfo(pasta.filePath(QLatin1String(kArquivoBanco))).isFile())
        return false;
    // Only a file whose first bytes were read is known not to be the
    // earlier program's: one this user cannot read may well be its Jet file.
    const FileKind tempo = inspect_file(pasta.filePath(QLatin1String(kArquivoCompactacao)));
    return tempo != FileKind::Jet && tempo != FileKind::Unreadable;
}

QString not_a_database_text(const QString& path, FileKind kind)
{
    if (kind == FileKind::Jet)
        return platform::LoadResString(30508) + QDir::toNativeSeparators(path) +
               platform::LoadResString(30509);
    if (kind == FileKind::Unreadable)
        return platform::LoadResString(30508) + QDir::toNativeSeparators(path) +
               platform::LoadResString(30510);
    return platform::LoadResString(30511) + QDir::toNativeSeparators(path) +
           platform::LoadResString(30512);
}

namespace {

// An archive's database comes from outside: its schema may hold views or
// triggers written to run functions on whoever opens it. Schema-borne code
// runs only innocuous functions, and the file cannot be turned against the
// engine itself (writable schema, journal tricks), before anything of it is read.
bool distrust_schema(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    if (!h)
        return false;
    int trusted = 1;
    int defensive = 0;
    return sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK &&
           sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) == SQLITE_OK && trusted == 0 &&
           defensive == 1;
}

// Quotes a name taken from the file for use as an identifier.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// SQLite's code for a failed CHECK constraint, the first operand of the
// Halt that ends an insert refused by one.
constexpr int kHaltCheckConstraint = 275;  // SQLITE_CONSTRAINT_CHECK

struct ObjetoEsquema {
    QString type, name, table;
};

} // namespace

// The program's own schema holds plain tables and indexes on their columns
// only. A file from outside may bring anything SQLite accepts, and what it
// holds is asked of SQLite itself, never read from the stored text (which
// SQLite's parser reads more loosely than any pattern: comments, tabs,
// line breaks): the kind each table was built as (pragma_table_list), the
// columns computed from others (pragma_table_xinfo), the indexes on
// expressions or on part of the rows, and the code an insert into each
// table would run (its compiled program: a function call is a computed
// default, a generated column or an indexed expression; a CHECK ends in its
// own halt code; SQLite keeps the CHECKs of a writable file only, and a
// read-only one never runs them). Nothing here reads a row, and a statement
// is only compiled, never run. A table that cannot be inspected is refused
// as well.
std::optional<QString> foreign_schema_object(const QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    std::vector<ObjetoEsquema> objetos;
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name FROM main.sqlite_schema ORDER BY rowid"))) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    while (q.next())
        objetos.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    QHash<QString, QString> tipo_tabela;
    if (!q.exec(QStringLiteral("SELECT name, type FROM pragma_table_list WHERE schema='main'"))) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    while (q.next())
        tipo_tabela.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();

    // The kinds that are code of their own, in the order the file lists them.
    std::vector<QString> tabelas;
    QString sombra;
    for (const ObjetoEsquema& o : objetos) {
        if (o.type == QLatin1String("view"))
            return foreign_schema_text(ForeignObject::View, o.name);
        if (o.type == QLatin1String("trigger"))
            return foreign_schema_text(ForeignObject::Trigger, o.name);
        if (o.type == QLatin1String("index"))
            continue;
        if (o.type != QLatin1String("table"))
            return foreign_schema_text(ForeignObject::Uninspectable, o.name);
        const QString tipo = tipo_tabela.value(o.name);
        if (tipo == QLatin1String("virtual"))
            return foreign_schema_text(ForeignObject::VirtualTable, o.name);
        // A shadow table belongs to a virtual one, whose module writes it:
        // the refusal names that one, wherever the file lists it.
        if (tipo == QLatin1String("shadow")) {
            if (sombra.isEmpty())
                sombra = o.name;
            continue;
        }
        if (tipo != QLatin1String("table"))
            return foreign_schema_text(ForeignObject::Uninspectable, o.name);
        tabelas.push_back(o.name);
    }
    if (!sombra.isEmpty())
        return foreign_schema_text(ForeignObject::VirtualTable, sombra);
    // Columns computed from others: a virtual one is computed at every read.
    for (const QString& tabela : tabelas) {
        QSqlQuery c(db);
        c.setForwardOnly(true);
        c.prepare(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?, 'main')"));
        c.addBindValue(tabela);
        if (!c.exec())
            return foreign_schema_text(ForeignObject::Uninspectable, tabela);
        while (c.next()) {
            const int oculta = c.value(1).toInt();
            if (oculta == 2 || oculta == 3)
                return foreign_schema_text(ForeignObject::GeneratedColumn,
                                           tabela + QLatin1Char('.') + c.value(0).toString());
        }
    }
    // Indexes on an expression (cid -2) or on part of the rows (partial).
    // Each table's list is read once: asking it again for every index of a
    // table grows with the square of its indexes (ten thousand in a file of
    // a few hundred kilobytes), where one pass is enough.
    QHash<QString, QHash<QString, bool>> parciais;  // by table, by index
    const auto indices_de = [&](const QString& tabela) -> const QHash<QString, bool>* {
        auto lida = parciais.find(tabela);
        if (lida != parciais.end())
            return &*lida;
        QSqlQuery c(db);
        c.setForwardOnly(true);
        c.prepare(QStringLiteral("SELECT name, partial FROM pragma_index_list(?, 'main')"));
        c.addBindValue(tabela);
        if (!c.exec())
            return nullptr;
        QHash<QString, bool> lista;
        while (c.next())
            lista.insert(c.value(0).toString(), c.value(1).toInt() != 0);
        return &*parciais.insert(tabela, lista);
    };
    QSqlQuery expressoes(db);
    expressoes.setForwardOnly(true);
    if (!expressoes.prepare(QStringLiteral("SELECT count(*) FROM pragma_index_xinfo(?, 'main') WHERE cid=-2"))) {
        *error = expressoes.lastError().databaseText();
        return std::nullopt;
    }
    for (const ObjetoEsquema& o : objetos) {
        if (o.type != QLatin1String("index"))
            continue;
        const QHash<QString, bool>* lista = indices_de(o.table);
        if (!lista || !lista->contains(o.name))
            return foreign_schema_text(ForeignObject::Uninspectable, o.name);
        if (lista->value(o.name))
            return foreign_schema_text(ForeignObject::ComputedIndex, o.name);
        expressoes.bindValue(0, o.name);
        if (!expressoes.exec() || !expressoes.next())
            return foreign_schema_text(ForeignObject::Uninspectable, o.name);
        const bool calculado = expressoes.value(0).toInt() != 0;
        expressoes.finish();
        if (calculado)
            return foreign_schema_text(ForeignObject::ComputedIndex, o.name);
    }
    // What an insert into each table would run: only compiled here.
    for (const QString& tabela : tabelas) {
        QSqlQuery c(db);
        c.setForwardOnly(true);
        if (!c.exec(QStringLiteral("EXPLAIN INSERT INTO main.") + quoted(tabela) + QStringLiteral(" DEFAULT VALUES")))
            return foreign_schema_text(ForeignObject::Uninspectable, tabela);
        while (c.next()) {
            const QString op = c.value(1).toString();
            if (op.startsWith(QLatin1String("Function")) || op.startsWith(QLatin1String("PureFunc")) ||
                (op == QLatin1String("Halt") && c.value(2).toInt() == kHaltCheckConstraint))
                return foreign_schema_text(ForeignObject::TableRule, tabela);
        }
    }
    return QString();
}

QString foreign_schema_text(ForeignObject kind, const QString& name)
{
    // The kinds in the operator's words.
    int entrada = 0;
    switch (kind) {
    case ForeignObject::View: entrada = 9643; break;
    case ForeignObject::Trigger: entrada = 9644; break;
    case ForeignObject::VirtualTable: entrada = 9645; break;
    case ForeignObject::GeneratedColumn: entrada = 9690; break;
    case ForeignObject::ComputedIndex: entrada = 9691; break;
    case ForeignObject::TableRule: entrada = 9692; break;
    case ForeignObject::Uninspectable: entrada = 9693; break;
    }
    return platform::LoadResString(9641).arg(platform::LoadResString(entrada) + QStringLiteral(" \"") + name +
                                             QLatin1Char('"'));
}

bool open_sqlite_connection(const QString& connection, const QString& path, QString* error, bool* not_a_db,
                            bool read_only, bool* schema_refused, bool to_become_main)
{
    const bool de_fora = read_only || to_become_main;
    *not_a_db = false;
    if (schema_refused)
        *schema_refused = false;
    close_connection(connection);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(read_only ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                       : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else if (de_fora && !distrust_schema(db)) {
            *error = QStringLiteral("SQLite: trusted_schema/defensive");
        } else if (to_become_main && !QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only=ON"))) {
            *error = QStringLiteral("SQLite: query_only");
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                *error = q.lastError().databaseText();
                *not_a_db = true;  // "file is not a database", "malformed"
            } else {
                q.finish();
                // Earlier builds declared the name collation on their columns:
                // compiling an insert into such a table needs it known.
                register_name_collation(db);
                std::optional<QString> estranho = de_fora ? foreign_schema_object(db, error) : QString();
                if (!estranho) {
                    *not_a_db = true;
                } else if (!estranho->isEmpty()) {
                    *error = *estranho;
                    if (schema_refused)
                        *schema_refused = true;
                } else {
                    return true;
                }
            }
        }
    }
    close_connection(connection);
    return false;
}

bool open_outside_database(const QString& connection, const QString& path, QString* error, bool* schema_refused,
                           bool to_become_main)
{
    QString reason;
    bool not_a_db = false;
    const bool opened =
        open_sqlite_connection(connection, path, &reason, &not_a_db, !to_become_main, schema_refused, to_become_main);
    if (!opened && error)
        *error = reason;
    return opened;
}

void close_outside_database(const QString& connection) { close_connection(connection); }

bool index_work_copy(const QString& path, const std::vector<std::pair<QString, QString>>& columns, QString* error)
{
    const QString connection = QStringLiteral("indexa_copia_trabalho");
    QString reason;
    bool ok = QFileInfo(path).isFile() && open_outside_database(connection, path, &reason);
    close_connection(connection);
    if (ok) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            ok = db.open() && distrust_schema(db);
            QSqlQuery q(db);
            ok = ok && q.exec(QStringLiteral("BEGIN"));
            const auto quoted = [](QString name) {
                return QLatin1Char('"') + name.replace('"', "\"\"") + QLatin1Char('"');
            };
            for (const auto& [table, column] : columns) {
                if (!ok)
                    break;
                // A statement that fails names a table or column the copy
                // lacks: its reader reports that when it gets there.
                q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                           .arg(quoted(QStringLiteral("quorvel_copia_") + table.toLower() + QLatin1Char('_') +
                                       column.toLower()),
                                quoted(table), quoted(column)));
            }
            ok = ok && q.exec(QStringLiteral("COMMIT"));
            if (!ok)
                reason = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        }
        close_connection(connection);
    }
    if (!ok && error)
        *error = reason;
    return ok;
}

namespace {
// The handler runs every kStepsPerTick instructions.
constexpr int kStepsPerTick = 1000;
} // namespace

StepBudget::StepBudget(const QSqlDatabase& db, quint64 steps) : left_(steps / kStepsPerTick + 1)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    if (!h)
        return;
    handle_ = h;
    sqlite3_progress_handler(h, kStepsPerTick, &StepBudget::tick, this);
}

StepBudget::~StepBudget()
{
    if (handle_)
        sqlite3_progress_handler(static_cast<sqlite3*>(handle_), 0, nullptr, nullptr);
}

int StepBudget::tick(void* self)
{
    auto* b = static_cast<StepBudget*>(self);
    if (b->left_ == 0) {
        b->exceeded_ = true;
        return 1;
    }
    --b->left_;
    return 0;
}

quint64 StepBudget::budget_for_file(qint64 bytes)
{
    // A listing reads each row once and sorts what it read: a hundred
    // instructions per byte is far beyond what a table of that size asks.
    return quint64(50'000'000) + 100 * quint64(qMax<qint64>(bytes, 0));
}

namespace {
FolderLocator& folder_locator()
{
    static FolderLocator locator;
    return locator;
}
} // namespace

void set_folder_locator(FolderLocator locator) { folder_locator() = std::move(locator); }

} // namespace database

using namespace database;

void gsub__seta_string_BD(QString& texto, const QString& arquivo)
{
    texto = arquivo;
}

database::ConnectResult gsub__conecta_bd(const QString& data_folder)
{
    ConnectResult result;
    QString folder = strip_trailing_separator(data_folder);
    try {
        QString file = database_file(folder);
        for (;;) {
            // No folder at all counts as a folder without the database.
            if (folder.isEmpty() || !QFileInfo::exists(file)) {
                platform::MsgBox(platform::LoadResString(6850), platform::vbInformation);
                for (;;) {
                    const QString chosen = folder_locator() ? folder_locator()(folder)
                                                            : platform::GetExistingDirectory(
                                                                  platform::LoadResString(30504), folder);
                    if (chosen.isEmpty()) {
                        result.status = ConnectResult::FolderDialogCancelled;
                        return result;
                    }
                    if (QFileInfo::exists(database_file(chosen))) {
                        folder = strip_trailing_separator(chosen);
                        result.folder_changed = true;
                        break;
                    }
                    platform::MsgBox(platform::LoadResString(6850), platform::vbInformation);
                }
                file = database_file(folder);
            }
            // Held before the file is read: a copy that waited here while
            // another put a new database in place opens that one. One gone
            // meanwhile is asked for as a missing one.
            if (segura_pasta())
                segura_pasta()(folder, {});
            if (QFileInfo::exists(file))
                break;
        }
        result.data_folder = folder;
        FileKind kind = inspect_file(file);
        if (kind == FileKind::Jet && old_database_converter()) {
            // The conversion puts its new database in the old file's place:
            // a copy beside this one would go on with the file it replaced.
            // Nothing is offered while another copy holds the folder, and
            // none starts until the new file is in place.
            std::optional<PastaSoDestaCopia> sozinha;
            sozinha.emplace(folder);
            if (!sozinha->sozinha()) {
                platform::MsgBox(QDir::toNativeSeparators(file) + QLatin1Char('\n') + platform::LoadResString(17106) +
                                     QLatin1Char('\n') + sozinha->recusa(),
                                 platform::vbExclamation);
                sozinha.reset();
                gsub__desconecta_bd();
                result.status = ConnectResult::NotADatabase;
                return result;
            }
            const OldDatabaseOutcome outcome = old_database_converter()(file);
            sozinha.reset();
            switch (outcome) {
            case OldDatabaseOutcome::Converted:
                kind = inspect_file(file);
                break;
            case OldDatabaseOutcome::Refused:
                gsub__desconecta_bd();
                result.status = ConnectResult::NotADatabase;
                return result;
            case OldDatabaseOutcome::Declined:
                break;
            }
        }
        if (kind != FileKind::Sqlite) {
            gsub__desconecta_bd();
            platform::MsgBox(not_a_database_text(file, kind), platform::vbCritical);
            result.status = ConnectResult::NotADatabase;
            return result;
        }
        gsub__seta_string_BD(g_str_conexao_bd, file);
        gsub__desconecta_bd();
        QString error;
        bool not_a_db = false;
        if (!open_sqlite_connection(QStringLiteral("cnt_banco"), file, &error, &not_a_db)) {
            if (not_a_db) {
                platform::MsgBox(not_a_database_text(file, FileKind::Other), platform::vbCritical);
                result.status = ConnectResult::NotADatabase;
                return result;
            }
            throw platform::RuntimeError(-2147467259, error);
        }
        g_data_folder = folder;
        gsub__remove_campos_antigos_consulta();
        result.status = ConnectResult::Connected;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__conecta_bd"), kModulo, e, true);
        result.status = ConnectResult::Failed;
    }
    return result;
}

void gsub__desconecta_bd()
{
    for (auto& [key, rs] : slot_table().by_key)
        if (!key.startsWith(QLatin1String("qry_importa")))
            rs.close();
    close_connection(QStringLiteral("cnt_banco"));
}

void gsub__conecta_bd_auxiliar(const QString& data_folder, const QString& nome, const QString& shown_name)
{
    try {
        QString name = nome;
        if (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name.contains(QLatin1Char(':')) || name.contains(QLatin1String("..")) ||
            name.contains(QChar(0)))
            throw platform::RuntimeError(
                52, platform::LoadResString(30513) + nome);
        const QString file = strip_trailing_separator(data_folder) + QLatin1Char('/') + name;
        if (!QFileInfo::exists(file)) {
            platform::MsgBox(platform::LoadResString(6850), platform::vbInformation,
                             platform::main_window_caption());
            return;
        }
        const FileKind kind = inspect_file(file);
        if (kind != FileKind::Sqlite) {
            platform::MsgBox(not_a_database_text(shown_name.isEmpty() ? file : shown_name, kind), platform::vbCritical);
            return;
        }
        gsub__seta_string_BD(g_str_conexao_bd_auxiliar, file);
        if (auxiliary_connection_open())
            gsub__desconecta_bd_auxiliar();
        QString error;
        bool not_a_db = false;
        // An archive's database is only read: the import maps its keys in memory.
        bool schema_refused = false;
        if (!open_sqlite_connection(QStringLiteral("cnt_importa"), file, &error, &not_a_db, true, &schema_refused)) {
            const QString named = shown_name.isEmpty() ? file : shown_name;
            if (schema_refused) {
                platform::MsgBox(QDir::toNativeSeparators(named) + QLatin1Char('\n') + error, platform::vbCritical);
                return;
            }
            if (not_a_db) {
                platform::MsgBox(not_a_database_text(named, FileKind::Other), platform::vbCritical);
                return;
            }
            throw platform::RuntimeError(-2147467259, error);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__conecta_bd_auxiliar"), kModulo, e, true);
    }
}

void gsub__desconecta_bd_auxiliar()
{
    if (!auxiliary_connection_open()) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__desconecta_bd_auxiliar"), kModulo, 3704,
                                    QStringLiteral("Operation is not allowed when the object is closed."),
                                    true);
        return;
    }
    for (auto& [key, rs] : slot_table().by_key)
        if (key.startsWith(QLatin1String("qry_importa")))
            rs.close();
    close_connection(QStringLiteral("cnt_importa"));
}

int16_t gfun__Abre_Tabela(const QString& slot, const QString& sql, const QVariantList& values,
                          const QString& coluna)
{
    Recordset* rs = slot_fechado_para_abrir(slot);
    if (!rs)
        return 1;
    if (!rs->open(cnt_banco(), sql, values)) {
        if (is_missing_object_error(rs->last_error()))
            return 2;
        platform::gsub__erro_padrao(QStringLiteral("gfun__Abre_Tabela"), kModulo, rs->last_error_code(),
                                    rs->last_error(), true);
        return 1;
    }
    if (!coluna.isEmpty()) {
        if (!rs->is_open()) {
            platform::gsub__erro_padrao(QStringLiteral("gfun__Abre_Tabela"), kModulo, 3704,
                                        QStringLiteral("Operation is not allowed when the object is closed."),
                                        true);
            return 1;
        }
        return rs->has_field(coluna) ? 0 : 2;
    }
    return 0;
}

int16_t gfun__Abre_Tabela_auxiliar(const QString& slot, const QString& sql, const QVariantList& values)
{
    Recordset* rs = slot_fechado_para_abrir(slot);
    if (!rs)
        return 1;
    if (!rs->open(cnt_importa(), sql, values)) {
        // Archives of version 1.0 are probed for this table; its absence is expected.
        if (sql != QLatin1String("select * from [Sinais aquisitados EEG]"))
            platform::gsub__erro_padrao(QStringLiteral("gfun__Abre_Tabela_auxiliar"), kModulo,
                                        rs->last_error_code(), rs->last_error(), true);
        return 1;
    }
    return 0;
}

void gsub__fecha_tabela(const QString& slot)
{
    Recordset* rs = find_recordset(slot);
    if (!rs) {
        aviso_slot_invalido(slot, 30502);
        return;
    }
    rs->close();
}

void gsub__fecha_tabela_auxiliar(const QString& slot)
{
    gsub__fecha_tabela(slot);
}

int16_t gfun__Registro_Adiciona(const QString& slot, const QString& tabela, const QString& chave)
{
    Recordset* rs = find_recordset(slot);
    if (!rs) {
        aviso_slot_invalido(slot, 30503);
        return 0;
    }
    try {
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!identifier.match(tabela).hasMatch() || !identifier.match(chave).hasMatch())
            throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        rs->close();
        if (!rs->open(cnt_banco(),
                      QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" ORDER BY ") + chave +
                          QStringLiteral(" DESC LIMIT 1")))
            throw platform::RuntimeError(rs->last_error_code(), rs->last_error());
        qint64 last = 0;
        if (rs->record_count() > 0)
            last = rs->integer(chave);
        // A patient or consultation key that other rows still name is never taken again.
        last = std::max<qint64>(last, database::proxima_chave(cnt_banco(), tabela, chave) - 1);
        if (last >= 2147483647LL)
            throw platform::RuntimeError(6, QStringLiteral("Overflow"));
        rs->set_base_table(tabela);
        rs->add_new();
        rs->set_value(chave, static_cast<int>(last + 1));
        return -1;
    } catch (const std::exception& e) {
        rs->close();  // nothing is left for a caller to write into
        platform::gsub__erro_padrao(QStringLiteral("gfun__Registro_Adiciona"), kModulo, e, true);
        return 0;
    }
}

int32_t gfun__existe_registro(const QString& slot, const QString& sql, const QVariantList& values)
{
    try {
        gfun__Abre_Tabela(slot, sql, values);
        Recordset& rs = recordset(slot);
        const int count = rs.record_count();
        gsub__fecha_tabela(slot);
        return count > 0 ? 1 : 0;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__existe_registro"), kModuloFuncoes, e, true);
        if (find_recordset(slot))
            gsub__fecha_tabela(slot);
        return -1;
    }
}

int16_t gfun__retorna_id_combo(const QComboBox* combo, const QString& texto)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == texto)
            return static_cast<int16_t>(i);
    return -1;
}
