// Processor time of a start with the splash up for its 2.5 s wait, over a
// database of 1 and of 10,000 patients: the wait must sleep, not spin.
// The "CPU" column is the whole process's processor time of one start.
#include "app/mdi__22_potencial.h"
#include "app/opcoes_inicio.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

opcoes_inicio opcoes(const QTemporaryDir& dir, int espera_ms)
{
    opcoes_inicio o;
    o.pasta_programa = dir.filePath(QStringLiteral("programa"));
    o.arquivo_registro = dir.filePath(QStringLiteral("config/Quorvel 2.2.ini"));
    o.arquivo_lock = dir.filePath(QStringLiteral("run/quorvel.lock"));
    o.espera_splash_ms = espera_ms;
    o.encerrar = [](int) {};
    o.bandeja_disponivel = [] { return false; };
    return o;
}

// A first start makes the database; then `pacientes` patients are added.
void preparar(const QTemporaryDir& dir, int pacientes)
{
    QDir().mkpath(dir.filePath(QStringLiteral("programa")));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    {
        QSettings s(dir.filePath(QStringLiteral("config/Quorvel 2.2.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Atualizacao/Flag"), QStringLiteral("OK"));
    }
    // The splash shows only with a device data file in the program folder.
    QFile dat(dir.filePath(QStringLiteral("programa/Quorvel.dat")));
    dat.open(QIODevice::WriteOnly);
    dat.close();
    {
        mdi__22_potencial frame(opcoes(dir, 0));
        frame.iniciar();
        frame.MDIForm_Activate();
    }
    QSqlDatabase db = database::cnt_banco();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO paciente (nome, id_Sexo, nascimento) VALUES (?, 1, '1980-01-01')"));
    for (int i = 0; i < pacientes; ++i) {
        q.addBindValue(QStringLiteral("Paciente %1 da Silva").arg(i));
        q.exec();
    }
    db.commit();
    gsub__desconecta_bd();
    platform::registro_usar_arquivo(QString());
}

void BM_StartWithSplashWait(benchmark::State& state)
{
    QTemporaryDir dir;
    preparar(dir, int(state.range(0)));
    for (auto _ : state) {
        mdi__22_potencial frame(opcoes(dir, 2500));
        frame.iniciar();
        frame.MDIForm_Activate();
        gsub__desconecta_bd();
    }
    state.counters["patients"] = double(state.range(0));
}
BENCHMARK(BM_StartWithSplashWait)
    ->Arg(1)
    ->Arg(10000)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    platform::PromptScript quiet;  // no box may wait for an answer here
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
