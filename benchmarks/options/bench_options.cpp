// Speed of the options window where the operator waits: opening the window
// (every tab filled, the panel loaded), its OK (validation of every exam
// type, settings written, limits of every criterion reloaded), the
// transducer corrections written in one transaction, and one redraw of the
// range editor's example, which runs at every keystroke in a complete row.
#include "../common/bench_main.h"
#include "config/config.h"
#include "database/database.h"
#include "options/desenho_exemplo.h"
#include "options/frm__22_utilitarios.h"
#include "options/opcoes.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Ambiente {
    QTemporaryDir pasta;
    Ambiente()
    {
        platform::registro_usar_arquivo(pasta.filePath(QStringLiteral("Quorvel 2.2.ini")));
        if (!database::create_installed_database(database::database_file(pasta.path())) ||
            !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
            qFatal("cannot create the database in %s", qPrintable(pasta.path()));
        gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
        gsub__define_pasta_programa_fabrica(pasta.path());
        for (uint8_t codigo = 0; codigo <= 9; ++codigo)
            gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
        gsub__carrega_type_ini();
        gsub__Ler_Registro_Dados();
        g_ini.str_path_banco_dados = pasta.path();
        opcoes::define_fonte_portas([] { return QStringLiteral("1|2"); });
    }
    ~Ambiente()
    {
        gsub__desconecta_bd();
        platform::registro_usar_arquivo(QString());
    }
};

void BM_AbreJanelaOpcoes(benchmark::State& state)
{
    Ambiente a;
    platform::PromptScript prompts;
    for (auto _ : state) {
        frm__22_utilitarios janela(nullptr, EXAME_BERA);
        benchmark::DoNotOptimize(janela.ftyp_ini_opcoes.str_gerais_escala_dB);
    }
}
BENCHMARK(BM_AbreJanelaOpcoes)->Unit(benchmark::kMillisecond);

void BM_OkDasOpcoes(benchmark::State& state)
{
    Ambiente a;
    platform::PromptScript prompts;
    const typ__ini copia = g_ini;
    for (auto _ : state)
        benchmark::DoNotOptimize(opcoes::aplica_opcoes(copia));
}
BENCHMARK(BM_OkDasOpcoes)->Unit(benchmark::kMillisecond);

void BM_GravaCorrecoesDosTresTransdutores(benchmark::State& state)
{
    Ambiente a;
    opcoes::edicoes_relacao_db e;
    for (const char* fone : {"TDH-39", "E-A-RTONE 3A", "B-71"})
        e[QString::fromLatin1(fone)].linhas = opcoes::carrega_relacao_db(QString::fromLatin1(fone));
    e["TDH-39"].restaurar = true;
    for (auto _ : state)
        opcoes::grava_relacao_db(e);
}
BENCHMARK(BM_GravaCorrecoesDosTresTransdutores)->Unit(benchmark::kMillisecond);

void BM_RedesenhaExemplo(benchmark::State& state)
{
    platform::PictureBox pic(420, 190);
    opcoes::pontos_exemplo_criterio();
    for (auto _ : state)
        opcoes::gsub__plota_sinal_exemplo(pic, {1.0f, 2.5f, 1.27f, 1.59f, 1, 0});
}
BENCHMARK(BM_RedesenhaExemplo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::executa<QApplication>(argc, argv, {.offscreen = true});
}
