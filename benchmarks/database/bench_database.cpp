// Speed of the database layer where it matters: a new database (created
// and upgraded), the upgrade of an up-to-date database (run at every
// start), and opening one patient's consultations in a large database.
#include "../common/bench_main.h"
#include "database/database.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A new installed database in `dir`, connected; why it is not, or "".
QString create_and_connect(const QTemporaryDir& dir)
{
    if (!dir.isValid())
        return QStringLiteral("no temporary folder: ") + dir.errorString();
    // The && stops before connecting when the file could not be created, so both failures share
    // this one text.
    if (!database::create_installed_database(database::database_file(dir.path())) || !gsub__conecta_bd(dir.path()).ok())
        return QStringLiteral("cannot create the database in ") + dir.path();
    return {};
}

// The same, brought to the current schema.
QString create_connect_and_upgrade(const QTemporaryDir& dir)
{
    // The upgrade works on the connection made here, so it runs only when that step gave no error.
    // A failed upgrade returns with the connection still open, which is why callers disconnect on
    // their error path too.
    QString error = create_and_connect(dir);
    if (error.isEmpty() && !gsub__verifica_tabelas_se_necessitam_alteracao())
        error = QStringLiteral("the new database was not brought to the current schema");
    return error;
}

void BM_CreateAndUpgradeNewDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh folder in each pass means that creation starts with no database file. The folder
        // is made and removed inside the loop, so that work counts in the measured time.
        QTemporaryDir dir;
        QString error = create_and_connect(dir);
        if (error.isEmpty() && !gsub__verifica_tabelas_se_necessitam_alteracao())
            error = QStringLiteral("the new database was not brought to the current schema");
        // Disconnects before the error is looked at, so that success and failure alike release the
        // database before `dir` goes out of scope and deletes its files.
        gsub__desconecta_bd();
        if (!error.isEmpty()) {
            bench::falha(state, error);
            break;
        }
    }
}
BENCHMARK(BM_CreateAndUpgradeNewDatabase)->Unit(benchmark::kMillisecond);

// Creation and the first upgrade happen before the loop and are not timed; each pass measures only
// the check that finds the schema already current.
void BM_UpgradeUpToDateDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    if (const QString error = create_connect_and_upgrade(dir); !error.isEmpty()) {
        bench::falha(state, error);
        gsub__desconecta_bd();
        return;
    }
    for (auto _ : state) {
        if (!gsub__verifica_tabelas_se_necessitam_alteracao()) {
            bench::falha(state, QStringLiteral("the upgrade of an up-to-date database failed"));
            break;
        }
    }
    gsub__desconecta_bd();
}
BENCHMARK(BM_UpgradeUpToDateDatabase)->Unit(benchmark::kMillisecond);

// Times connecting and checking the schema together, as one start does. The disconnect stands
// after the loop and is not part of the result.
void BM_ConnectAndUpgradeAtStart(benchmark::State& state)
{
    QTemporaryDir dir;
    if (const QString error = create_connect_and_upgrade(dir); !error.isEmpty()) {
        bench::falha(state, error);
        gsub__desconecta_bd();
        return;
    }
    for (auto _ : state) {
        if (!gsub__conecta_bd(dir.path()).ok()) {
            bench::falha(state, QStringLiteral("the start did not connect to the database"));
            break;
        }
        if (!gsub__verifica_tabelas_se_necessitam_alteracao()) {
            bench::falha(state, QStringLiteral("the upgrade at start failed"));
            break;
        }
    }
    gsub__desconecta_bd();
}
BENCHMARK(BM_ConnectAndUpgradeAtStart)->Unit(benchmark::kMillisecond);

// These two give 100,000 consultations. They also set the range of the random patient and the row
// count expected of each opening, so the filling and the check change together.
constexpr int kPatients = 10000;
constexpr int kConsultationsEach = 10;

// False when a row was not written.
bool fill_large_database()
{
    // The commit at the end is reached only when all 110,000 inserts succeeded; a failed one
    // returns before it.
    database::TransactionGuard t;
    QSqlQuery p(database::cnt_banco());
    p.prepare(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (?,?,?,?)"));
    QSqlQuery c(database::cnt_banco());
    c.prepare(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, "
                             "Id_Ultimo_Tipo_Exame, str_ultimo_exame_BERA_selecionado) VALUES (?,?,?,?,0,1,'0')"));
    // Runs on through the whole table while `visit` repeats for every patient: patient 3 gets keys
    // 3, 10003, 20003 and so on up to 90003.
    int key = 0;
    // Consultations are added day by day across patients, as a clinic does,
    // so one patient's rows are spread through the table.
    for (int visit = 1; visit <= kConsultationsEach; ++visit) {
        for (int id = 1; id <= kPatients; ++id) {
            // Patients are written during the first visit only, each just before its own first
            // consultation, so no consultation precedes its patient.
            if (visit == 1) {
                p.addBindValue(id);
                p.addBindValue(QStringLiteral("Paciente %1").arg(id));
                p.addBindValue(1 + id % 2);
                p.addBindValue(QStringLiteral("1970-01-01"));
                if (!p.exec())
                    return false;
            }
            // Values bind by position, so these calls must keep the order of the column list
            // above.
            c.addBindValue(++key);
            c.addBindValue(visit);
            c.addBindValue(id);
            // Visits lie 30 days apart, from 2010-01-31 for visit 1 to 2010-10-28 for visit 10.
            c.addBindValue(QDate(2010, 1, 1).addDays(visit * 30).toString(Qt::ISODate));
            if (!c.exec())
                return false;
        }
    }
    t.commit();
    return true;
}

void BM_OpenConsultationsOfOnePatient(benchmark::State& state)
{
    QTemporaryDir dir;
    QString error = create_connect_and_upgrade(dir);
    if (error.isEmpty() && !fill_large_database())
        error = QStringLiteral("the patients and their consultations were not written");
    if (!error.isEmpty()) {
        bench::falha(state, error);
        gsub__desconecta_bd();
        return;
    }
    // Taken once, before the loop: each opening below goes by the same name, and its result is
    // read through this reference.
    auto& rs = database::recordset(QStringLiteral("qry_consulta"));
    int rows = 0;
    for (auto _ : state) {
        // bounded() gives 0 to 9999, so adding 1 covers exactly the ids written, 1 to 10000.
        const int id = 1 + static_cast<int>(QRandomGenerator::global()->bounded(kPatients));
        if (gfun__Abre_Tabela(QStringLiteral("qry_consulta"),
                              QStringLiteral("SELECT * FROM consulta WHERE id_paciente=? ORDER BY data"), {id}) != 0) {
            bench::falha(state, QStringLiteral("opening failed"));
            break;
        }
        rows = rs.record_count();
        benchmark::DoNotOptimize(rows);
        // A wrong row count ends the run with an error, so a quick opening that found too little
        // is not reported as a good time.
        if (rows != kConsultationsEach) {
            bench::falha(state, QStringLiteral("patient %1 has %2 consultations, not %3").arg(id).arg(rows).arg(kConsultationsEach));
            break;
        }
    }
    state.counters["rows"] = rows;
    gsub__desconecta_bd();
}
BENCHMARK(BM_OpenConsultationsOfOnePatient)->Unit(benchmark::kMicrosecond);

// The judge of a file from outside on a small file whose one table has ten
// thousand indexes (about 166 KB): the time of one opening, which judges
// the schema before anything is read (an import opens its archive three times).
void BM_JudgeTenThousandIndexes(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        bench::falha(state, QStringLiteral("no temporary folder: ") + dir.errorString());
        return;
    }
    const QString file = dir.filePath(QStringLiteral("EX_QVR_21.MDB"));
    bool written = false;
    {
        // The inner block destroys `q` and `db` before removeDatabase(), which Qt requires to be
        // called with no query or handle left on the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_indexes"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        // One transaction around all the statements spares SQLite a separate commit for each of
        // the 10,000 indexes.
        q.exec(QStringLiteral("BEGIN"));
        written = db.isOpen() && q.exec(QStringLiteral("CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)"));
        for (int i = 0; i < 10000 && written; ++i)
            written = q.exec(QStringLiteral("CREATE INDEX ix_%1 ON paciente (id_paciente)").arg(i));
        // COMMIT stands first in the && so that it runs even after a failed CREATE INDEX;
        // `written` still ends false in that case.
        written = q.exec(QStringLiteral("COMMIT")) && written;
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_indexes"));
    if (!written) {
        bench::falha(state, QStringLiteral("the file with ten thousand indexes was not written"));
        return;
    }
    for (auto _ : state) {
        QString error;
        const bool opened = database::open_outside_database(QStringLiteral("bench_outside"), file, &error);
        // Closed on every pass, whether or not the opening succeeded, because the next pass uses
        // the same connection name.
        database::close_outside_database(QStringLiteral("bench_outside"));
        if (!opened) {
            bench::falha(state, error);
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_JudgeTenThousandIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object to exist before SQL drivers are loaded, so it is made before
    // any benchmark runs.
    QCoreApplication app(argc, argv);
    platform::PromptScript quiet;  // no box may wait for an answer here
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
