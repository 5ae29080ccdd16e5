// Patient archive: export of N patients (one consultation with four traces
// of two 1024-sample channels each) and their import into a new database.
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/pacientes_troca.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

bool instala(const QString& pasta)
{
    QDir().mkpath(pasta);
    QFile::remove(database::database_file(pasta));
    return database::create_installed_database(database::database_file(pasta)) && gsub__conecta_bd(pasta).ok() &&
           gsub__verifica_tabelas_se_necessitam_alteracao();
}

void povoa(int pacientes)
{
    QSqlQuery q(database::cnt_banco());
    q.exec("BEGIN");
    const QByteArray amostras(2048, '\x41');
    int lista = 0, sinal = 0;
    for (int p = 1; p <= pacientes; ++p) {
        q.prepare("INSERT INTO paciente (id_paciente, nome) VALUES (?, ?)");
        q.addBindValue(p);
        q.addBindValue(QString("Paciente %1").arg(p));
        q.exec();
        q.prepare("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (?, 1, ?, '2012-03-07')");
        q.addBindValue(p);
        q.addBindValue(p);
        q.exec();
        for (int t = 1; t <= 4; ++t) {
            ++lista;
            q.prepare("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) VALUES (?, 'Tracado')");
            q.addBindValue(lista);
            q.exec();
            q.prepare("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Exame, "
                      "Id_Configuracao_Exame) VALUES (?, ?, ?, ?)");
            q.addBindValue(lista);
            q.addBindValue(p);
            q.addBindValue(t);
            q.addBindValue(lista);
            q.exec();
            for (int c = 1; c <= 2; ++c) {
                q.prepare("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, "
                          "Str_Sinal_Aquisitado) VALUES (?, ?, ?, ?)");
                q.addBindValue(++sinal);
                q.addBindValue(lista);
                q.addBindValue(c);
                q.addBindValue(amostras);
                q.exec();
            }
        }
    }
    q.exec("COMMIT");
}

void BM_ExportaImportaPacientes(benchmark::State& state)
{
    platform::PromptScript silencio;
    QTemporaryDir dir;
    const QString origem = dir.filePath("origem"), destino = dir.filePath("destino");
    const QString arquivo = dir.filePath("ex.zip");
    const int n = int(state.range(0));
    std::vector<int32_t> ids;
    for (int p = 1; p <= n; ++p)
        ids.push_back(p);
    for (auto _ : state) {
        state.PauseTiming();
        instala(origem);
        povoa(n);
        QFile::remove(arquivo);
        state.ResumeTiming();
        exchange::exporta_pacientes(origem, "\\EXPORT_000000", arquivo, ids);
        state.PauseTiming();
        instala(destino);
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000000");
        state.ResumeTiming();
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(arquivo, pasta);
        benchmark::DoNotOptimize(exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes));
    }
    state.counters["pacientes"] = n;
}
BENCHMARK(BM_ExportaImportaPacientes)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
