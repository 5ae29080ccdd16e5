// Speed of the options window where the operator waits: opening the window
// (every tab filled, the panel loaded), its OK (validation of every exam
// type, settings written, limits of every criterion reloaded), the
// transducer corrections written in one transaction, and one redraw of the
// range editor's example, which runs at every keystroke in a complete row.
#include "../common/bench_main.h"
#include "config/config.h"
#include "database/database.h"
#include "options/desenho_exemplo.h"
#include "options/estado_opcoes.h"
#include "options/frm__22_utilitarios.h"
#include "options/opcoes.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The transducers the installed database holds corrections for.
const char* const FONES[] = {"TDH-39", "E-A-RTONE 3A", "B-71"};

// Holds the settings and the database of one benchmark and takes them down when it goes out of
// scope. A constructor that fails returns early with erro set, so the caller must test erro before
// anything else. As a member, pasta removes its folder after the destructor's body has closed the
// database inside it.
struct Ambiente {
    QTemporaryDir pasta;
    QString erro;  // why the settings and the database could not be prepared
    Ambiente()
    {
        if (!pasta.isValid()) {
            erro = QStringLiteral("no temporary folder: ") + pasta.errorString();
            return;
        }
        // Set before the settings are loaded further down; the file lies in the temporary folder
        // and goes away with it.
        platform::registro_usar_arquivo(pasta.filePath(QStringLiteral("Quorvel 2.2.ini")));
        if (!database::create_installed_database(database::database_file(pasta.path())) ||
            !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao()) {
            erro = QStringLiteral("cannot create the database in ") + pasta.path();
            return;
        }
        gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
        gsub__define_pasta_programa_fabrica(pasta.path());
        for (uint8_t codigo = 0; codigo <= 9; ++codigo)
            gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
        gsub__carrega_type_ini();
        gsub__Ler_Registro_Dados();
        // Assigned after the two loads, so the path stands whatever they put into g_ini.
        g_ini.str_path_banco_dados = pasta.path();
        // A fixed list of two ports makes the count of 2 in janela_incompleta independent of the
        // computer the benchmark runs on.
        opcoes::define_fonte_portas([] { return QStringLiteral("1|2"); });
    }
    ~Ambiente()
    {
        gsub__desconecta_bd();
        platform::registro_usar_arquivo(QString());
    }
};

// Why the window is not open with every tab filled, or "".
QString janela_incompleta(const frm__22_utilitarios& j, const platform::PromptScript& prompts)
{
    // The first test that fails gives the reason. A message counts as a failure even when the
    // state is right, because the window should open without asking anything.
    if (!prompts.message_texts().isEmpty() || g_byt_estado_opcoes != ESTADO_OPCOES_CARREGADA)
        return bench::com_mensagem(QStringLiteral("the window did not load (state %1)").arg(int(g_byt_estado_opcoes)),
                                   prompts);
    if (j.tab__configuracao->count() != 6)
        return QStringLiteral("the window has %1 tabs, not 6").arg(j.tab__configuracao->count());
    if (j.cbo__porta_serial->count() != 2)
        return QStringLiteral("the port list holds %1 ports, not 2").arg(j.cbo__porta_serial->count());
    if (j.cbo__fone->count() != int(std::size(FONES)))
        return QStringLiteral("the transducer list holds %1 transducers").arg(j.cbo__fone->count());
    if (j.grd__relacao_db->rowCount() == 0)
        return QStringLiteral("the transducer's correction table is empty");
    if (j.tipo_exame_mostrado() != EXAME_BERA)
        return QStringLiteral("the Exams tab shows exam type %1, not BERA").arg(int(j.tipo_exame_mostrado()));
    return {};
}

void BM_AbreJanelaOpcoes(benchmark::State& state)
{
    Ambiente a;
    if (!a.erro.isEmpty()) {
        bench::falha(state, a.erro);
        return;
    }
    platform::PromptScript prompts;
    for (auto _ : state) {
        // The window is a local of the loop body, so its destruction is timed along with its
        // opening, as is the check of its contents.
        frm__22_utilitarios janela(nullptr, EXAME_BERA);
        benchmark::DoNotOptimize(janela.ftyp_ini_opcoes.str_gerais_escala_dB);
        if (const QString erro = janela_incompleta(janela, prompts); !erro.isEmpty()) {
            bench::falha(state, erro);
            break;
        }
    }
}
BENCHMARK(BM_AbreJanelaOpcoes)->Unit(benchmark::kMillisecond);

void BM_OkDasOpcoes(benchmark::State& state)
{
    Ambiente a;
    if (!a.erro.isEmpty()) {
        bench::falha(state, a.erro);
        return;
    }
    platform::PromptScript prompts;
    // Every round applies this same copy, so the input does not change even if aplica_opcoes
    // writes to g_ini.
    const typ__ini copia = g_ini;
    for (auto _ : state) {
        if (!opcoes::aplica_opcoes(copia) || g_byt_estado_opcoes != ESTADO_OPCOES_CONFIRMADA ||
            !prompts.message_texts().isEmpty()) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("the settings were not applied"), prompts));
            break;
        }
    }
}
BENCHMARK(BM_OkDasOpcoes)->Unit(benchmark::kMillisecond);

// The stored corrections of a transducer; none when they cannot be read.
std::vector<opcoes::linha_relacao_db> correcoes(const QString& fone)
{
    // A read error becomes an empty list, and both uses below catch it: before the loop, no rows
    // stop the benchmark; after it, they differ from the rows that were to be written.
    try {
        return opcoes::carrega_relacao_db(fone);
    } catch (const std::exception&) {
        return {};
    }
}

void BM_GravaCorrecoesDosTresTransdutores(benchmark::State& state)
{
    Ambiente a;
    if (!a.erro.isEmpty()) {
        bench::falha(state, a.erro);
        return;
    }
    platform::PromptScript prompts;
    opcoes::edicoes_relacao_db e;
    for (const char* fone : FONES) {
        const QString nome = QString::fromLatin1(fone);
        // The rows to write are those already stored, and they also serve as the expected values
        // of the final comparison.
        e[nome].linhas = correcoes(nome);
        if (e[nome].linhas.empty()) {
            bench::falha(state, QStringLiteral("no corrections read for ") + nome);
            return;
        }
    }
    // The key finds the entry that the loop above filled. A spelling that is not in FONES would
    // add a fourth entry, without rows.
    e["TDH-39"].restaurar = true;
    for (auto _ : state) {
        try {
            opcoes::grava_relacao_db(e);
        } catch (const std::exception& x) {
            bench::falha(state, QStringLiteral("the corrections were not written: ") + QString::fromUtf8(x.what()));
            break;
        }
    }
    // What was written reads back, row for row.
    for (const auto& [fone, edicao] : e)
        if (!state.error_occurred() && correcoes(fone) != edicao.linhas)
            bench::falha(state, QStringLiteral("the corrections of %1 do not read back as written").arg(fone));
}
BENCHMARK(BM_GravaCorrecoesDosTresTransdutores)->Unit(benchmark::kMillisecond);

void BM_RedesenhaExemplo(benchmark::State& state)
{
    platform::PictureBox pic(420, 190);
    // Tested before the timing, because an example without points could pass for a very fast
    // redraw.
    if (opcoes::pontos_exemplo_criterio().empty()) {
        bench::falha(state, QStringLiteral("the example has no points"));
        return;
    }
    for (auto _ : state)
        opcoes::gsub__plota_sinal_exemplo(pic, {1.0f, 2.5f, 1.27f, 1.59f, 1, 0});
    // The example's curve stands in the picture.
    const auto& j = pic.journal();
    // A polyline of more than 100 points is taken as the curve. One of 100 points or fewer does
    // not count, so short lines drawn around the curve cannot satisfy the check.
    if (std::none_of(j.begin(), j.end(), [](const platform::picture_op& o) {
            return o.kind == platform::picture_op::polyline && o.points.size() > 100;
        }))
        bench::falha(state, QStringLiteral("the example's curve was not drawn (%1 drawing calls)").arg(j.size()));
}
BENCHMARK(BM_RedesenhaExemplo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The options window is made of widgets, which need a QApplication; a QCoreApplication cannot
    // carry them.
    return bench::executa<QApplication>(argc, argv, {.offscreen = true});
}
