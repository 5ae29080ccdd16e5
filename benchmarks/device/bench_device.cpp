// Speed of the device link: building the largest stimulus tables, and a
// whole link check plus the set-up exchange of an acquisition against the
// module simulator on a pseudo-terminal.
#include "../common/bench_main.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "device/amplifier_block.h"
#include "device/comunicacao_serial.h"
#include "device/link_check.h"
#include "device/module_config_block.h"
#include "device/module_protocol.h"
#include "device/sample_tables.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Starts from the standard panel of the tone tab and replaces its two polarity choices, so the
// three benchmarks here work from the same tone settings.
device::PainelAquisicao painel_tom()
{
    device::PainelAquisicao p = device::painel_padrao(device::ABA_TOM);
    p.cbo__polaridade_tom = device::combo(platform::LoadResString(8109), 1, 3);
    p.cbo__tom_raro_freq_polaridade = device::combo(platform::LoadResString(8109), 1, 3);
    return p;
}

// "T": a 250 Hz tone burst of 83 cycles, 16,000 samples (the cap).
void BM_TabelaT_16000(benchmark::State& state)
{
    // The panel is made once, outside the loop, so the time covers the table alone.
    const device::PainelAquisicao p = painel_tom();
    for (auto _ : state) {
        // A fresh array in each pass charges the table's allocation to the measurement and keeps
        // an earlier result from passing the size check.
        QByteArray tabela;
        int32_t checksum = 0;
        const bool ok = fun__gera_amostras_tabela_estimulacao(tabela, "Hanning", 1, 83, 250, 0, 0, nullptr,
                                                              checksum, p);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(tabela.data());
        // 16,000 samples of two bytes make 32,000 bytes; the "T" table is two bytes longer, unlike
        // the "P" tables below.
        if (!ok || tabela.size() != 32002) {
            bench::falha(state, QStringLiteral("the tone table was not made (%1 bytes, not 32002)").arg(tabela.size()));
            break;
        }
    }
}
BENCHMARK(BM_TabelaT_16000)->Unit(benchmark::kMicrosecond);

// "P": the frequent and the rare table of P300, 16,000 samples each.
void BM_TabelasP_2x16000(benchmark::State& state)
{
    const device::PainelAquisicao p = painel_tom();
    for (auto _ : state) {
        QByteArray freq, raro, cf, cr;
        int32_t checksum = 0;
        // The && skips the rare table when the frequent one fails; raro then stays empty.
        const bool ok = fun__gera_amostras_tabela_estimulacao(freq, "Blackman", 4, 100, 250, 0, 0, &cf, checksum, p) &&
                        fun__gera_amostras_tabela_estimulacao(raro, "Trapezoidal", 4, 100, 250, 20, 60, &cr, checksum, p);
        benchmark::DoNotOptimize(checksum);
        if (!ok || freq.size() != 32000 || raro.size() != 32000) {
            bench::falha(state, QStringLiteral("the P300 tables were not made (%1 and %2 bytes, not 32000)")
                                    .arg(freq.size())
                                    .arg(raro.size()));
            break;
        }
    }
}
BENCHMARK(BM_TabelasP_2x16000)->Unit(benchmark::kMicrosecond);

// Link check on the stored port, then "A", "C", the 16,000-sample "T",
// "I" and one BERA epoch "R" (4,007 characters), then "F". With the
// module's own drains (range 1) and with the drains cut to nothing
// (range 0), which leaves the transfer and the event handling.
void BM_EnlaceEConfiguracao(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        bench::falha(state, QStringLiteral("no temporary folder: ") + dir.errorString());
        return;
    }
    // Settings go to a file in the temporary folder before the port is stored below, so the user's
    // own settings are not written. Both ways out from here set the file name again before the
    // folder is removed.
    platform::registro_usar_arquivo(dir.filePath("bench.ini"));
    QProcess sim;
    sim.start(QStringLiteral(QUORVEL_TOOLS_BUILD_DIR "/quorvel_module_simulator"), {"--seed=1"});
    sim.waitForStarted();
    // Waits in slices of 200 ms until a whole line has come or the simulator is no longer running.
    // If it never started, the loop ends at once, the path is empty and the error branch follows.
    while (!sim.canReadLine() && sim.state() == QProcess::Running)
        sim.waitForReadyRead(200);
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    if (path.isEmpty()) {
        bench::falha(state, QStringLiteral("the module simulator did not start: ") + sim.errorString());
        sim.kill();
        sim.waitForFinished();
        platform::registro_usar_arquivo(QString());
        return;
    }
    // The simulator's terminal is stored as port 1, and the next line selects that same number;
    // the two must agree.
    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::PORTAS_SERIAIS, chave::porta_serial(1), path);
    g_ini.byt_gerais_porta_serial = 1;
    // The times are shared by the whole process, so each run first restores the defaults. Range 0
    // then clears two of the drains; dreno_A keeps its default in both runs.
    device::tempos() = device::TemposProtocolo{};
    if (state.range(0) == 0) {
        device::tempos().dreno_apos_F = 0;
        device::tempos().dreno_curto = 0;
    }

    const QString nao = platform::LoadResString(8111);
    const auto amp = device::amplificadores("10µV", "100Hz", "3000Hz", nao, "10µV", "100Hz", "3000Hz", nao);
    device::PainelAquisicao p = painel_tom();
    // The 250 Hz and 83 cycles set here match the arguments of the table made in the loop, so that
    // "C" and "T" describe the same tone.
    p.cbo__frequencia_tom = device::combo("Tom 250 Hz", 0, 8);
    p.sld__ciclos_tom = 83;
    platform::PromptScript quiet;
    platform::SerialPort msc;
    platform::CommTimer tmr;
    for (auto _ : state) {
        // From here ok gates the steps: after the first failure the later sends and exchanges are
        // skipped, but the finish and the closing of the port still run.
        bool ok = gfun__rotinas_comunicao_serial_basicas(msc, tmr);
        QByteArray a, c, t;
        ok = ok && fun__monta_configuracao_amplificadores(amp, a);
        ok = ok && gfun__porta_comunicacao_serial_enviar(msc, "A" + a);
        // The answer to "A" is read off the line but not judged. It has to be taken before "C"
        // goes out, or it could be read as part of the next answer.
        gfun__porta_comunicacao_serial_receber(msc, tmr, device::tempos().dreno_A, 1);
        ok = ok && fun__monta_configuracao_modulo(1, p, c);
        ok = ok && device::troca_configuracao_modulo(msc, tmr, c) == device::ResultadoTroca::Ok;
        // Filled while the table is made, then handed to troca_tabela_T together with the table.
        int32_t checksum = 0;
        ok = ok && fun__gera_amostras_tabela_estimulacao(t, "Hanning", 1, 83, 250, 0, 0, nullptr, checksum, p);
        ok = ok && device::troca_tabela_T(msc, tmr, t, checksum) == device::ResultadoTroca::Ok;
        ok = ok && gfun__porta_comunicacao_serial_enviar(msc, "I");
        // The module must answer with exactly the one character "I" before the epoch is asked for.
        ok = ok && gfun__porta_comunicacao_serial_receber(msc, tmr, 500, 1) == "I";
        ok = ok && gfun__porta_comunicacao_serial_enviar(msc, "R");
        ok = ok && device::epoca_checksum_aceito(gfun__porta_comunicacao_serial_receber(msc, tmr, 9500, 4007));
        // Runs after a failed exchange too, and before the port is closed, since it still needs
        // the link.
        device::gsub__finaliza_modulo(msc, tmr, 1);
        gfun__porta_comunicacao_serial_fechar(msc);
        if (!ok) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("exchange failed"), quiet));
            break;
        }
    }
    // The simulator is stopped after the loop because all the passes talk to the same process and
    // terminal.
    sim.terminate();
    sim.waitForFinished();
    platform::registro_usar_arquivo(QString());
}
// Much of an exchange is spent waiting for the link, which processor time would not show, hence
// real time. The count is fixed at ten whole exchanges per range value.
BENCHMARK(BM_EnlaceEConfiguracao)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    return bench::executa<QCoreApplication>(argc, argv);
}
