// Patient archive: export of N patients (one consultation with four traces
// of two 1000-sample channels each) and their import into a new database;
// the import of N patients of a version 2.0 archive of the same size; and
// the imports alone of 2.1 and 2.0 archives of N patients of T traces
// each, whose time grows with the archive, not with its square.
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/pacientes_troca.h"
#include "platform/codec_1252.h"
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

// N patients of one consultation, each of `tracados` traces of two
// 1000-sample channels with `resultados` results each.
void povoa(int pacientes, int tracados = 4, int resultados = 0)
{
    QSqlQuery q(database::cnt_banco());
    q.exec("BEGIN");
    const QByteArray amostras(2000, '\x41');  // 1000 samples, the most a trace loads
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
        for (int t = 1; t <= tracados; ++t) {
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
                for (int r = 1; r <= resultados; ++r) {
                    q.prepare("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, Pico_analise, "
                              "Analise, Latencia, Amplitude_resultante) VALUES (?, ?, ?, 1, 1.5, 0.25)");
                    q.addBindValue(sinal);
                    q.addBindValue(c);
                    q.addBindValue(r);
                    q.exec();
                }
            }
        }
    }
    q.exec("COMMIT");
}

// The keys 1..n of the patients povoa writes.
std::vector<int32_t> chaves_ate(int n)
{
    std::vector<int32_t> ids;
    for (int p = 1; p <= n; ++p)
        ids.push_back(p);
    return ids;
}

void BM_ExportaImportaPacientes(benchmark::State& state)
{
    platform::PromptScript silencio;
    QTemporaryDir dir;
    const QString origem = dir.filePath("origem"), destino = dir.filePath("destino");
    const QString arquivo = dir.filePath("ex.zip");
    const int n = int(state.range(0));
    const std::vector<int32_t> ids = chaves_ate(n);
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
        if (exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes) != exchange::kImportacaoConcluida)
            state.SkipWithError("import failed");
    }
    state.counters["pacientes"] = n;
}
BENCHMARK(BM_ExportaImportaPacientes)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The import alone of a 2.1 archive of N patients of T traces (two results
// per channel), written once by the export.
void BM_ImportaPacientes21(benchmark::State& state)
{
    platform::PromptScript silencio;
    QTemporaryDir dir;
    const QString origem = dir.filePath("origem"), destino = dir.filePath("destino");
    const QString arquivo = dir.filePath("ex.zip");
    const int n = int(state.range(0));
    const std::vector<int32_t> ids = chaves_ate(n);
    instala(origem);
    povoa(n, int(state.range(1)), 2);
    if (!exchange::exporta_pacientes(origem, "\\EXPORT_000000", arquivo, ids))
        state.SkipWithError("export failed");
    for (auto _ : state) {
        state.PauseTiming();
        instala(destino);
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000000");
        state.ResumeTiming();
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(arquivo, pasta);
        if (exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes) != exchange::kImportacaoConcluida)
            state.SkipWithError("import failed");
    }
    state.counters["pacientes"] = n;
    state.counters["tracados"] = double(state.range(1));
}
BENCHMARK(BM_ImportaPacientes21)
    ->Args({50, 20})
    ->Args({200, 20})
    ->Args({500, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A 2.0 archive database of N patients, each with one consultation of four
// traces (a click configuration each) of two 1000-sample channels with two
// results, zipped as "EX_QVR.MDB".
void arquivo_20(const QString& pasta, const QString& arquivo, int pacientes, int tracados = 4)
{
    const QString banco = pasta + "/EX_QVR.MDB";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench20");
        db.setDatabaseName(banco);
        db.open();
        QSqlQuery q(db);
        for (const char* t :
             {"CREATE TABLE paciente (id_paciente INTEGER, Nome TEXT, nascimento TEXT, telefone TEXT, Endereco TEXT, "
              "id_Sexo INTEGER)",
              "CREATE TABLE Clinica (Id_Clinica INTEGER, Nome TEXT, Endereco TEXT, Telefone TEXT)",
              "CREATE TABLE Consulta (id_indice_consulta INTEGER, id_paciente INTEGER, Id_Clinica INTEGER, "
              "id_consulta INTEGER, Data TEXT, id_ultimo_tipo_exame INTEGER, EEG_Sinal_aquisitado_C1 TEXT, "
              "EEG_Sinal_aquisitado_C2 TEXT)",
              "CREATE TABLE consulta_historicos (id_indice_consulta INTEGER, Id_Tipo_Exame INTEGER, diagnostico TEXT, "
              "Historia_clinica TEXT, Avaliacao_final TEXT)",
              "CREATE TABLE consulta_lista_de_exames (id_indice_lista_exames INTEGER, id_indice_consulta INTEGER, "
              "id_exame INTEGER, id_criterio_analise INTEGER, Id_Tipo_Exame INTEGER, Id_canal_visualizado INTEGER, "
              "id_configuracao_exame INTEGER)",
              "CREATE TABLE consulta_sinais_aquisitados (id_sinais_aquisitados INTEGER, id_indice_lista_exames INTEGER, "
              "Id_Canal INTEGER, Fundo_Escala REAL, Sinal_Aquisitado TEXT, Aquisicao_Offset REAL, "
              "Aquisicao_Fundo_Escala REAL, Estimulos_Gerados INTEGER, Estimulos_Promediados INTEGER)",
              "CREATE TABLE consulta_resultados_analise (id_sinais_aquisitados INTEGER, id_canal INTEGER, "
              "id_resultado INTEGER, Tipo_Resultado INTEGER, Forma_Resultado INTEGER, latencia REAL, amplitude REAL)",
              "CREATE TABLE configuracao_exame (id_Configuracao_exame INTEGER, Estimulo_Ouvido TEXT, "
              "Estimulo_Frequencia REAL, Estimulo_Numero REAL, Estimulo_Intensidade REAL, Ruido_Intensidade REAL, "
              "Estimulo_Tipo TEXT, Polaridade_click TEXT, Estimulo_Duracao TEXT, Tom_Tipo TEXT, Tom_Frequencia REAL, "
              "Tom_Duracao REAL, Tom_Subida REAL, Tom_Descida REAL, Tom_Plato REAL, Canal_1_Ganho REAL, "
              "Canal_1_Passa_Altas REAL, Canal_1_Passa_Baixas REAL, Canal_1_Notch REAL, Canal_2_Ganho REAL, "
              "Canal_2_Passa_Altas REAL, Canal_2_Passa_Baixas REAL, Canal_2_Notch REAL, Ruido_Limite REAL, "
              "Janela_analise TEXT, Promediacao_Interna REAL, Taxa_Aquisicao REAL)"})
            q.exec(t);
        q.exec("BEGIN");
        q.exec("INSERT INTO Clinica VALUES (1, 'Clínica', 'Rua', '555')");
        const QString amostras = platform::from_cp1252(QByteArray(2000, '\x81'));
        int lista = 0, sinal = 0;
        for (int p = 1; p <= pacientes; ++p) {
            q.prepare("INSERT INTO paciente VALUES (?, ?, '1980-01-02', '555', 'Rua', 1)");
            q.addBindValue(p);
            q.addBindValue(QString("Paciente %1").arg(p));
            q.exec();
            q.prepare("INSERT INTO Consulta VALUES (?, ?, 1, 1, '2012-03-07', 1, NULL, NULL)");
            q.addBindValue(p);
            q.addBindValue(p);
            q.exec();
            for (int t = 1; t <= tracados; ++t) {
                ++lista;
                q.prepare("INSERT INTO configuracao_exame VALUES (?, 'Direito', 21.1, 2000, 80, 40, 'Click', "
                          "'Rarefação', '100', 'Blackman', 1000, 4, 2, 2, 0, 50, 100, 3000, 1, 25, 30, 1500, 0, 90, "
                          "'10', 4, 20000)");
                q.addBindValue(lista);
                q.exec();
                q.prepare("INSERT INTO consulta_lista_de_exames VALUES (?, ?, ?, 1, 1, 3, ?)");
                q.addBindValue(lista);
                q.addBindValue(p);
                q.addBindValue(t);
                q.addBindValue(lista);
                q.exec();
                for (int c = 1; c <= 2; ++c) {
                    q.prepare("INSERT INTO consulta_sinais_aquisitados VALUES (?, ?, ?, 0.5, ?, 0, 2, 2000, 1990)");
                    q.addBindValue(++sinal);
                    q.addBindValue(lista);
                    q.addBindValue(c);
                    q.addBindValue(amostras);
                    q.exec();
                    q.prepare("INSERT INTO consulta_resultados_analise VALUES (?, ?, 1, 0, 0, 1.5, 0.25), "
                              "(?, ?, 5, 0, 1, 5.5, 0.5)");
                    q.addBindValue(sinal);
                    q.addBindValue(c);
                    q.addBindValue(sinal);
                    q.addBindValue(c);
                    q.exec();
                }
            }
        }
        q.exec("COMMIT");
        db.close();
    }
    QSqlDatabase::removeDatabase("bench20");
    exchange::grava_arquivo(arquivo, banco);
}

void BM_ImportaPacientes20(benchmark::State& state)
{
    platform::PromptScript silencio;
    QTemporaryDir dir;
    const QString destino = dir.filePath("destino");
    const QString arquivo = dir.filePath("ex20.zip");
    const int n = int(state.range(0));
    const int tracados = state.range(1) > 0 ? int(state.range(1)) : 4;
    QDir().mkpath(dir.filePath("montagem"));
    arquivo_20(dir.filePath("montagem"), arquivo, n, tracados);
    for (auto _ : state) {
        state.PauseTiming();
        instala(destino);
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000000");
        state.ResumeTiming();
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(arquivo, pasta);
        if (exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes) != exchange::kImportacaoConcluida)
            state.SkipWithError("import failed");
    }
    state.counters["pacientes"] = n;
    state.counters["tracados"] = tracados;
}
BENCHMARK(BM_ImportaPacientes20)->Args({10, 4})->Args({100, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPacientes20)
    ->Args({50, 20})
    ->Args({200, 20})
    ->Args({500, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
