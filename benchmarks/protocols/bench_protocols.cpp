// Speed of the protocol window's database work where the operator waits:
// loading a full protocol (99 exams) into the exam list's records, saving
// one exam from the editor (configuration and exam rows in one
// transaction), and deleting a full protocol.
#include "../common/bench_main.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "protocols/roteiros_comandos.h"
#include "protocols/roteiros_dados.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void prepara(const QString& pasta)
{
    if (!database::create_installed_database(database::database_file(pasta)) || !gsub__conecta_bd(pasta).ok() ||
        !gsub__verifica_tabelas_se_necessitam_alteracao())
        qFatal("cannot create the database in %s", qPrintable(pasta));
    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
    g_ini = g_ini_fabrica;
}

roteiros::gravacao_exame exame(int32_t roteiro)
{
    roteiros::gravacao_exame g;
    g.id_roteiro = roteiro;
    g.tipo = 1;
    g.canal = 1;
    g.numero_de_vezes = 1;
    g.fone = QStringLiteral("TDH-39");
    return g;
}

int32_t roteiro_cheio(const QString& nome)
{
    const int32_t id = roteiros::inclui_roteiro(nome, 1);
    for (int i = 0; i < roteiros::kMaximoExames; ++i) {
        typ__ini copia = g_ini_fabrica;
        roteiros::grava_exame(copia, exame(id));
    }
    return id;
}

void BM_CarregaRoteiroDe99Exames(benchmark::State& state)
{
    QTemporaryDir pasta;
    prepara(pasta.path());
    const int32_t id = roteiro_cheio(QStringLiteral("Cheio"));
    for (auto _ : state)
        benchmark::DoNotOptimize(gfun__carrega_exames_roteiros(id, 1, g_ondas_roteiro));
    gsub__desconecta_bd();
}
BENCHMARK(BM_CarregaRoteiroDe99Exames)->Unit(benchmark::kMillisecond);

void BM_GravaUmExame(benchmark::State& state)
{
    QTemporaryDir pasta;
    prepara(pasta.path());
    const int32_t id = roteiros::inclui_roteiro(QStringLiteral("Gravação"), 1);
    typ__ini copia = g_ini_fabrica;
    roteiros::gravacao_exame g = exame(id);
    roteiros::grava_exame(copia, g);
    g.inclusao = false;
    g.id_configuracao_exame = 1;
    g.id_roteiro_dados = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(roteiros::grava_exame(copia, g));
    gsub__desconecta_bd();
}
BENCHMARK(BM_GravaUmExame)->Unit(benchmark::kMillisecond);

void BM_ExcluiRoteiroDe99Exames(benchmark::State& state)
{
    QTemporaryDir pasta;
    prepara(pasta.path());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t id = roteiro_cheio(QStringLiteral("R%1").arg(++n));
        state.ResumeTiming();
        benchmark::DoNotOptimize(roteiros::fun__excluir_roteiro(id));
    }
    gsub__desconecta_bd();
}
BENCHMARK(BM_ExcluiRoteiroDe99Exames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::executa<QCoreApplication>(argc, argv, {.prompts_mudos = true});
}
