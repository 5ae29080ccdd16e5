// Speed of the database layer where it matters: a new database (created
// and upgraded), the upgrade of an up-to-date database (run at every
// start), and opening one patient's consultations in a large database.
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

void create_and_connect(const QString& folder)
{
    if (!database::create_installed_database(database::database_file(folder)) || !gsub__conecta_bd(folder).ok())
        qFatal("cannot create the database in %s", qPrintable(folder));
}

void BM_CreateAndUpgradeNewDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        create_and_connect(dir.path());
        benchmark::DoNotOptimize(gsub__verifica_tabelas_se_necessitam_alteracao());
        gsub__desconecta_bd();
    }
}
BENCHMARK(BM_CreateAndUpgradeNewDatabase)->Unit(benchmark::kMillisecond);

void BM_UpgradeUpToDateDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    create_and_connect(dir.path());
    gsub__verifica_tabelas_se_necessitam_alteracao();
    for (auto _ : state)
        benchmark::DoNotOptimize(gsub__verifica_tabelas_se_necessitam_alteracao());
    gsub__desconecta_bd();
}
BENCHMARK(BM_UpgradeUpToDateDatabase)->Unit(benchmark::kMillisecond);

void BM_ConnectAndUpgradeAtStart(benchmark::State& state)
{
    QTemporaryDir dir;
    create_and_connect(dir.path());
    gsub__verifica_tabelas_se_necessitam_alteracao();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gsub__conecta_bd(dir.path()).ok());
        benchmark::DoNotOptimize(gsub__verifica_tabelas_se_necessitam_alteracao());
    }
    gsub__desconecta_bd();
}
BENCHMARK(BM_ConnectAndUpgradeAtStart)->Unit(benchmark::kMillisecond);

constexpr int kPatients = 10000;
constexpr int kConsultationsEach = 10;

void fill_large_database()
{
    database::TransactionGuard t;
    QSqlQuery p(database::cnt_banco());
    p.prepare(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (?,?,?,?)"));
    QSqlQuery c(database::cnt_banco());
    c.prepare(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, "
                             "Id_Ultimo_Tipo_Exame, str_ultimo_exame_BERA_selecionado) VALUES (?,?,?,?,0,1,'0')"));
    int key = 0;
    // Consultations are added day by day across patients, as a clinic does,
    // so one patient's rows are spread through the table.
    for (int visit = 1; visit <= kConsultationsEach; ++visit) {
        for (int id = 1; id <= kPatients; ++id) {
            if (visit == 1) {
                p.addBindValue(id);
                p.addBindValue(QStringLiteral("Paciente %1").arg(id));
                p.addBindValue(1 + id % 2);
                p.addBindValue(QStringLiteral("1970-01-01"));
                p.exec();
            }
            c.addBindValue(++key);
            c.addBindValue(visit);
            c.addBindValue(id);
            c.addBindValue(QDate(2010, 1, 1).addDays(visit * 30).toString(Qt::ISODate));
            c.exec();
        }
    }
    t.commit();
}

void BM_OpenConsultationsOfOnePatient(benchmark::State& state)
{
    QTemporaryDir dir;
    create_and_connect(dir.path());
    gsub__verifica_tabelas_se_necessitam_alteracao();
    fill_large_database();
    auto& rs = database::recordset(QStringLiteral("qry_consulta"));
    int rows = 0;
    for (auto _ : state) {
        const int id = 1 + static_cast<int>(QRandomGenerator::global()->bounded(kPatients));
        if (gfun__Abre_Tabela(QStringLiteral("qry_consulta"),
                              QStringLiteral("SELECT * FROM consulta WHERE id_paciente=? ORDER BY data"), {id}) != 0)
            state.SkipWithError("opening failed");
        rows = rs.record_count();
        benchmark::DoNotOptimize(rows);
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
    const QString file = dir.filePath(QStringLiteral("EX_QVR_21.MDB"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_indexes"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        q.exec(QStringLiteral("CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)"));
        for (int i = 0; i < 10000; ++i)
            q.exec(QStringLiteral("CREATE INDEX ix_%1 ON paciente (id_paciente)").arg(i));
        q.exec(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_indexes"));
    for (auto _ : state) {
        QString error;
        if (!database::open_outside_database(QStringLiteral("bench_outside"), file, &error))
            state.SkipWithError(qPrintable(error));
        database::close_outside_database(QStringLiteral("bench_outside"));
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_JudgeTenThousandIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::PromptScript quiet;  // no box may wait for an answer here
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
