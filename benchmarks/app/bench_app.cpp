// Processor time of a start with the splash up for its 2.5 s wait, over a
// database of 1 and of 10,000 patients: the wait must sleep, not spin.
// The "CPU" column is the whole process's processor time of one start.
#include "../common/bench_main.h"
#include "app/mdi__22_potencial.h"
#include "records/frm__22_cadastro.h"
#include "app/opcoes_inicio.h"
#include "database/database.h"
#include "device/device_data.h"
#include "device_demonstration.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// The demonstration module's device data written to `arquivo`; the
// writer's error code, 0 when written.
int grava_dados_dispositivo(const QString& arquivo)
{
    define_dados_dispositivo(dados_demonstracao());
    return gfun__grava_informacoes_do_dat(arquivo);
}

// What the starts asked. A start that cannot open its database (a first
// start on a full drive could not make it) asks for the data folder, and
// the folder window closed unanswered gives back the folder it had, so that
// the start would ask again for ever: every ask for the folder is answered
// with Cancelar, which ends the start, and the benchmark fails naming it.
// Any other window is closed.
struct Caixas {
    platform::PromptScript script;
    int pedidos_de_pasta = 0;

    Caixas() { responde_janelas(); }
    void responde_janelas()
    {
        script.on_modal([this](QDialog* janela) {
            responde_janelas();  // and the windows after this one
            if (qobject_cast<maintenance::frm__22_procurar_bd*>(janela)) {
                ++pedidos_de_pasta;
                return int(maintenance::frm__22_procurar_bd::Cancelado);
            }
            janela->reject();
            return int(QDialog::Rejected);
        });
    }
};

// Why a start did not reach its window (the records window in front,
// the program not ended), or "".
QString inicio_incompleto(bool iniciado, const mdi__22_potencial& frame, const Caixas& caixas)
{
    const auto com_caixas = [&](const QString& o_que) {
        QStringList ditas = caixas.script.message_texts();
        return ditas.isEmpty() ? o_que : o_que + QStringLiteral(": ") + ditas.join(QStringLiteral(" | ")).simplified();
    };
    if (caixas.pedidos_de_pasta > 0)
        return com_caixas(QStringLiteral("the start could not open its database and asked for the data folder"));
    if (!iniciado || frame.encerrado())
        return com_caixas(QStringLiteral("the start ended the program (code %1)").arg(frame.codigo_encerramento()));
    // A start over sound data says nothing.
    if (!caixas.script.message_texts().isEmpty())
        return com_caixas(QStringLiteral("the start showed a box"));
    const QMdiSubWindow* frente = frame.area()->activeSubWindow();
    if (!frame.cadastro() || !frente || frente->widget() != static_cast<QWidget*>(frame.cadastro()))
        return com_caixas(QStringLiteral("the start did not open the records window"));
    return {};
}

// Patients in the database; -1 when they cannot be counted.
int pacientes_no_banco()
{
    QSqlQuery q(database::cnt_banco());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM paciente")) && q.next() ? q.value(0).toInt() : -1;
}

// A first start makes the database; then `pacientes` patients are added.
// Why that failed, or "".
QString preparar(const QTemporaryDir& dir, int pacientes, const Caixas& caixas)
{
    if (!dir.isValid())
        return QStringLiteral("no temporary folder: ") + dir.errorString();
    QDir().mkpath(dir.filePath(QStringLiteral("programa")));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    {
        QSettings s(dir.filePath(QStringLiteral("config/Quorvel 2.2.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Atualizacao/Flag"), QStringLiteral("OK"));
    }
    // The splash shows only with a device data file in the program folder:
    // a demonstration module's, written as the program writes it, so that
    // the start reads a file it can use and shows no box about it.
    if (const int erro = grava_dados_dispositivo(dir.filePath(QStringLiteral("programa/Quorvel.dat"))); erro != 0)
        return QStringLiteral("cannot write the device data file (error %1)").arg(erro);
    {
        mdi__22_potencial frame(opcoes(dir, 0));
        const bool iniciado = frame.iniciar();
        frame.MDIForm_Activate();
        if (const QString erro = inicio_incompleto(iniciado, frame, caixas); !erro.isEmpty()) {
            gsub__desconecta_bd();
            platform::registro_usar_arquivo(QString());
            return QStringLiteral("first start: ") + erro;
        }
    }
    QSqlDatabase db = database::cnt_banco();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO paciente (nome, id_Sexo, nascimento) VALUES (?, 1, '1980-01-01')"));
    bool escritos = true;
    for (int i = 0; i < pacientes && escritos; ++i) {
        q.addBindValue(QStringLiteral("Paciente %1 da Silva").arg(i));
        escritos = q.exec();
    }
    escritos = db.commit() && escritos;
    const int no_banco = pacientes_no_banco();
    gsub__desconecta_bd();
    platform::registro_usar_arquivo(QString());
    if (!escritos || no_banco < pacientes)
        return QStringLiteral("the database holds %1 patients, not %2").arg(no_banco).arg(pacientes);
    return {};
}

void BM_StartWithSplashWait(benchmark::State& state)
{
    QTemporaryDir dir;
    Caixas caixas;  // what the starts asked, for the error
    if (const QString erro = preparar(dir, int(state.range(0)), caixas); !erro.isEmpty()) {
        bench::falha(state, erro);
        return;
    }
    for (auto _ : state) {
        mdi__22_potencial frame(opcoes(dir, 2500));
        const bool iniciado = frame.iniciar();
        frame.MDIForm_Activate();
        // The start ran over the database of its patients (not timed).
        state.PauseTiming();
        QString erro = inicio_incompleto(iniciado, frame, caixas);
        if (erro.isEmpty() && pacientes_no_banco() < state.range(0))
            erro = QStringLiteral("the start opened a database without its %1 patients").arg(state.range(0));
        state.ResumeTiming();
        gsub__desconecta_bd();
        if (!erro.isEmpty()) {
            bench::falha(state, erro);
            break;
        }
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
