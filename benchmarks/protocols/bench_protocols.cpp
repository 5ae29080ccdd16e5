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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The installed database in `pasta` and the factory settings; why they
// could not be prepared, or "".
QString prepara(const QTemporaryDir& pasta)
{
    // The steps stop at the first failure and its reason is returned. The connection may already
    // be open by then, so the benchmarks call gsub__desconecta_bd even when this fails.
    if (!pasta.isValid())
        return QStringLiteral("no temporary folder: ") + pasta.errorString();
    if (!database::create_installed_database(database::database_file(pasta.path())) ||
        !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return QStringLiteral("cannot create the database in ") + pasta.path();
    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
    // The working settings start as a plain copy of the factory ones, so codes 0 to 9 must be
    // loaded before this line.
    g_ini = g_ini_fabrica;
    return {};
}

// Rows of a table that belong to protocol `id`; -1 when the count fails.
int linhas_do_roteiro(const char* tabela, int32_t id)
{
    QSqlQuery q(database::cnt_banco());
    // The table name is put into the text because SQL placeholders stand for values, not for
    // names; the id is bound as a value.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id_roteiro=?").arg(QLatin1String(tabela)));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

roteiros::gravacao_exame exame(int32_t roteiro)
{
    // Fields not set here keep their defaults. One of them is inclusao, which BM_GravaUmExame sets
    // to false to change an exam instead of adding one.
    roteiros::gravacao_exame g;
    g.id_roteiro = roteiro;
    g.tipo = 1;
    g.canal = 1;
    g.numero_de_vezes = 1;
    g.fone = QStringLiteral("TDH-39");
    return g;
}

// A protocol of 99 exams; its id, or 0 (with `erro` saying why) when it
// could not be written whole.
int32_t roteiro_cheio(const QString& nome, QString& erro)
{
    const int32_t id = roteiros::inclui_roteiro(nome, 1);
    if (id == 0) {
        erro = QStringLiteral("the protocol was not added");
        return 0;
    }
    for (int i = 0; i < roteiros::kMaximoExames; ++i) {
        // A fresh copy for each exam, so nothing that grava_exame may write into it carries over
        // to the next.
        typ__ini copia = g_ini_fabrica;
        if (roteiros::grava_exame(copia, exame(id)) != roteiros::resultado_gravacao::gravado) {
            erro = QStringLiteral("exam %1 of the protocol was not saved").arg(i + 1);
            return 0;
        }
    }
    return id;
}

void BM_CarregaRoteiroDe99Exames(benchmark::State& state)
{
    QTemporaryDir pasta;
    platform::PromptScript caixas;
    QString erro = prepara(pasta);
    // The protocol is built only if prepara succeeded, and a failure in either step leaves its
    // reason in erro, so the one test below covers both.
    const int32_t id = erro.isEmpty() ? roteiro_cheio(QStringLiteral("Cheio"), erro) : 0;
    if (!erro.isEmpty()) {
        bench::falha(state, bench::com_mensagem(erro, caixas));
        gsub__desconecta_bd();
        return;
    }
    for (auto _ : state) {
        // Here -1 is the result of a successful read; any other value stops the benchmark.
        if (gfun__carrega_exames_roteiros(id, 1, g_ondas_roteiro) != -1) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("the protocol's exams were not read"), caixas));
            break;
        }
    }
    // Every exam has its slot in the exam list.
    int carregados = 0;
    // Slots count from 1, so the loop visits 1 to 99. The error test in its condition skips the
    // count after a failed read, and the comparison below is skipped as well.
    for (int i = 1; i <= roteiros::kMaximoExames && !state.error_occurred(); ++i)
        carregados += g_ondas_roteiro(1, i).boo_possui_sinal ? 1 : 0;
    if (!state.error_occurred() && carregados != roteiros::kMaximoExames)
        bench::falha(state, QStringLiteral("%1 of the 99 exams were loaded").arg(carregados));
    gsub__desconecta_bd();
}
BENCHMARK(BM_CarregaRoteiroDe99Exames)->Unit(benchmark::kMillisecond);

void BM_GravaUmExame(benchmark::State& state)
{
    QTemporaryDir pasta;
    platform::PromptScript caixas;
    if (const QString erro = prepara(pasta); !erro.isEmpty()) {
        bench::falha(state, bench::com_mensagem(erro, caixas));
        gsub__desconecta_bd();
        return;
    }
    const int32_t id = roteiros::inclui_roteiro(QStringLiteral("Gravação"), 1);
    typ__ini copia = g_ini_fabrica;
    roteiros::gravacao_exame g = exame(id);
    if (id == 0 || roteiros::grava_exame(copia, g) != roteiros::resultado_gravacao::gravado) {
        bench::falha(state, bench::com_mensagem(QStringLiteral("the exam to change was not saved"), caixas));
        gsub__desconecta_bd();
        return;
    }
    // Up to here the exam was added, untimed; from here the same record describes a change to it.
    // The ids are written as 1 and not read back, so this relies on the exam being the first one
    // stored in a new database.
    g.inclusao = false;
    g.id_configuracao_exame = 1;
    g.id_roteiro_dados = 1;
    for (auto _ : state) {
        const roteiros::resultado_gravacao r = roteiros::grava_exame(copia, g);
        if (r != roteiros::resultado_gravacao::gravado) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("the exam was not saved (outcome %1)").arg(int(r)),
                                                    caixas));
            break;
        }
    }
    // A change keeps the protocol at its one exam.
    if (const int n = linhas_do_roteiro("roteiros_dados", id); !state.error_occurred() && n != 1)
        bench::falha(state, QStringLiteral("the protocol holds %1 exam rows after the changes, not 1").arg(n));
    gsub__desconecta_bd();
}
BENCHMARK(BM_GravaUmExame)->Unit(benchmark::kMillisecond);

void BM_ExcluiRoteiroDe99Exames(benchmark::State& state)
{
    QTemporaryDir pasta;
    platform::PromptScript caixas;
    if (const QString erro = prepara(pasta); !erro.isEmpty()) {
        bench::falha(state, bench::com_mensagem(erro, caixas));
        gsub__desconecta_bd();
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // The 99 exams are built with the clock stopped, under a new name in each round (R1, R2
        // and so on), which leaves the call of fun__excluir_roteiro as the timed part.
        state.PauseTiming();
        QString erro;
        const int32_t id = roteiro_cheio(QStringLiteral("R%1").arg(++n), erro);
        if (id == 0) {
            bench::falha(state, bench::com_mensagem(erro, caixas));
            break;
        }
        state.ResumeTiming();
        const bool excluido = roteiros::fun__excluir_roteiro(id);
        state.PauseTiming();
        // Both tables are counted because the exam rows must go with the protocol's own row. Had
        // the exams stayed behind, the sum would be 0 + 99.
        const int restantes = linhas_do_roteiro("roteiros", id) + linhas_do_roteiro("roteiros_dados", id);
        if (!excluido || restantes != 0) {
            bench::falha(state, bench::com_mensagem(
                                    QStringLiteral("the protocol was not deleted (%1 rows left)").arg(restantes), caixas));
            break;
        }
        state.ResumeTiming();
    }
    gsub__desconecta_bd();
}
// The number of rounds is fixed because the library would otherwise choose it from the timed part
// alone, and a quick deletion could then call for a great many rounds of untimed building.
BENCHMARK(BM_ExcluiRoteiroDe99Exames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::executa<QCoreApplication>(argc, argv, {.prompts_mudos = true});
}
