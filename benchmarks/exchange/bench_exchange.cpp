// Patient archive: export of N patients (one consultation with four traces
// of two 1000-sample channels each) and their import into a new database;
// the import of N patients of a version 2.0 archive of the same size; and
// the imports alone of 2.1 and 2.0 archives of N patients of T traces
// each, whose time grows with the archive, not with its square. Each of
// the last two also runs without the trace check (the ...SemConferencia
// families, on the same archives), so that the check's share of an import
// reads off one run; the program itself never skips it.
//
// The installation exported is written by the program's own writers, so
// that the import judges the rows a clinic's archive holds; the 2.0
// archive is made as that version stored it, which nothing here writes.
// Any failure ends the benchmark with its error and the program's message.
#include "acquisition/signal_storage.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "acquisition/trace_record.h"
#include "analysis/analysis_results.h"
#include "config/display_scales.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "database/transaction.h"
#include "exchange/arquivo_troca.h"
#include "exchange/importacao_pacientes.h"
#include "exchange/pacientes_troca.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/entry_consultation.h"
#include "records/entry_patient.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <optional>

namespace {

bool instala(const QString& pasta)
{
    QDir().mkpath(pasta);
    QFile::remove(database::database_file(pasta));
    return database::create_installed_database(database::database_file(pasta)) && gsub__conecta_bd(pasta).ok() &&
           gsub__verifica_tabelas_se_necessitam_alteracao();
}

// The factory settings the writers validate a trace's configuration
// against, and a settings file of the benchmark's own: what a start of the
// program loads before any trace is written.
class ajustes_de_fabrica {
public:
    explicit ajustes_de_fabrica(const QString& pasta)
    {
        platform::registro_usar_arquivo(QDir(pasta).filePath(QStringLiteral("Quorvel 2.2.ini")));
        gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
        gsub__define_pasta_programa_fabrica(pasta);
        g_ini_fabrica = typ__ini{};
        for (uint8_t codigo = 0; codigo <= 9; ++codigo)
            gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
        g_ini = g_ini_fabrica;
    }
    ~ajustes_de_fabrica()
    {
        g_ondas.apagar();
        gsub__define_pasta_programa_fabrica(QString());
        gsub__define_fone_padrao_fabrica(QString());
        platform::registro_usar_arquivo(QString());
    }
    ajustes_de_fabrica(const ajustes_de_fabrica&) = delete;
    ajustes_de_fabrica& operator=(const ajustes_de_fabrica&) = delete;
};

// Whether the benchmark's data could be written; a benchmark whose data
// is missing measures nothing and says so.
struct povoado {
    bool ok = false;
    QString falha;
};

// N patients of one consultation, each of `tracados` BERA traces of two
// 1000-sample channels with `resultados` results each, written as the
// program writes them: the patient and consultation entries, the trace
// added to the exam list, the finished run's store, and the analysis'
// result rows. One transaction, as a large write should be.
povoado povoa(int pacientes, int tracados = 4, int resultados = 0)
{
    const QSqlDatabase db = database::cnt_banco();
    const QString fone = QStringLiteral("TDH-39");
    const QString escala = QString::fromUtf16(fundo_escala_visualizacao[10].texto);
    try {
        database::TransactionGuard tudo;
        analise::lote_linhas_resultado lote;
        for (int p = 1; p <= pacientes; ++p) {
            entry::patient_data dados;
            dados.nome = QStringLiteral("Paciente %1").arg(p);
            dados.nascimento = QStringLiteral("02/01/1980");
            dados.endereco = QStringLiteral("Rua das Flores, %1").arg(p);
            dados.telefone = QStringLiteral("555-%1").arg(p, 4, 10, QLatin1Char('0'));
            const std::optional<int32_t> paciente = entry::patient_save(db, dados, std::nullopt);
            if (!paciente)
                return {false, QStringLiteral("patient %1 not stored").arg(p)};
            const int32_t consulta = entry::consultation_include(db, *paciente, QDate(2012, 3, 7), 0);
            QStringList codigos;
            for (int t = 1; t <= tracados; ++t)
                if (gsub__aquisicao_exame_incluir(consulta, EXAME_BERA, CANAL_ESQUERDO, codigos, false, 0, g_ini, fone,
                                                  QString())
                    != QString::number(t))
                    return {false, QStringLiteral("trace %1 of patient %2 not added").arg(t).arg(p)};
            // The consultation opened as the acquisition window opens it.
            uint8_t tipo = 0;
            if (!gfun__carrega_exames(*paciente, consulta, 0, tipo, g_ondas))
                return {false, QStringLiteral("the traces of patient %1 did not load").arg(p)};
            for (int t = 1; t <= tracados; ++t) {
                typ__ondas& o = g_ondas(EXAME_BERA, t);
                // A run's averages: a damped wave about the module's centre.
                for (int i = 1; i <= 1000; ++i) {
                    const double x = i / 1000.0;
                    o.sng_sinal(1, i) = float(2047 + 400 * std::exp(-4 * x) * std::sin(60 * x + t));
                    o.sng_sinal(2, i) = float(2047 - 300 * std::exp(-3 * x) * std::sin(50 * x + p));
                    o.sng_sinal_filtrado(1, i) = o.sng_sinal(1, i);
                    o.sng_sinal_filtrado(2, i) = o.sng_sinal(2, i);
                }
                o.Str_Promediacoes = QStringLiteral("2000");
                o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("2050");
                pedido_armazenamento_sinal pedido;
                pedido.byt_id_tipo_exame = EXAME_BERA;
                pedido.byt_cod_tracado = uint8_t(t);
                pedido.lng_id_indice_consulta = consulta;
                pedido.numero_amostras = 1000;
                pedido.str_fundo_escala = escala;
                pedido.str_tipo_de_fone = fone;
                if (!gfun__armazenar_sinal_tracado(g_ondas, pedido))
                    return {false, QStringLiteral("the signal of trace %1 of patient %2 not stored").arg(t).arg(p)};
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT s.Id_Sinais_Aquisitados, s.Id_Canal FROM Consulta_Sinais_aquisitados s "
                                         "JOIN Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = "
                                         "s.Id_indice_lista_exames WHERE l.Id_indice_consulta=? AND l.Id_Exame=? "
                                         "AND l.Id_Tipo_Exame=?"));
                q.addBindValue(consulta);
                q.addBindValue(t);
                q.addBindValue(int(EXAME_BERA));
                if (!q.exec())
                    return {false, q.lastError().text()};
                while (q.next())
                    for (int r = 1; r <= resultados; ++r) {
                        const valores_resultado v{ANALISE_AUTOMATICA_DENTRO, 1.5f * float(r), 0.25f, 0.3f,
                                                  1.5f * float(r) + 0.4f, -0.05f};
                        analise::grava_linha_resultado(q.value(0).toInt(), uint8_t(q.value(1).toInt()), uint8_t(r), v);
                    }
            }
        }
        tudo.commit();
        return {true, {}};
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what())};
    }
}

// The keys 1..n of the patients povoa writes.
std::vector<int32_t> chaves_ate(int n)
{
    std::vector<int32_t> ids;
    for (int p = 1; p <= n; ++p)
        ids.push_back(p);
    return ids;
}

// Ends the benchmark with an error naming what failed and the first
// message the program said about it: a benchmark that cannot do its work
// reports no figure.
void falha(benchmark::State& state, const QString& o_que, const platform::PromptScript& mensagens)
{
    const QStringList ditas = mensagens.message_texts();
    const QString texto = ditas.isEmpty() ? o_que : o_que + QStringLiteral(": ") + ditas.first().simplified();
    const std::string mensagem = texto.toStdString();
    state.SkipWithError(mensagem.c_str());  // copied by the library
}

int linhas(const QString& tabela)
{
    QSqlQuery q(database::cnt_banco());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + tabela) && q.next() ? q.value(0).toInt() : -1;
}

// The opening and import of archive `arquivo` into the new installation
// `destino`, timed; false (the benchmark ended with its error) when the
// import does not bring all `n` patients with their `sinais` signal rows.
bool importa(benchmark::State& state, const QString& arquivo, const QString& destino, int n, int sinais,
             const platform::PromptScript& mensagens)
{
    state.PauseTiming();
    if (!instala(destino)) {
        falha(state, QStringLiteral("install failed"), mensagens);
        return false;
    }
    const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000000");
    state.ResumeTiming();
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(arquivo, pasta);
    if (exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes) != exchange::kImportacaoConcluida) {
        falha(state, QStringLiteral("import failed"), mensagens);
        return false;
    }
    state.PauseTiming();
    const int importados = linhas(QStringLiteral("paciente"));
    const int sinais_importados = linhas(QStringLiteral("Consulta_Sinais_aquisitados"));
    state.ResumeTiming();
    if (importados != n || sinais_importados != sinais) {
        falha(state,
              QStringLiteral("%1 of %2 patients, %3 of %4 signals imported")
                  .arg(importados)
                  .arg(n)
                  .arg(sinais_importados)
                  .arg(sinais),
              mensagens);
        return false;
    }
    return true;
}

// The installation `origem` with the data of povoa; false (the benchmark
// ended with its error) when any of it could not be written.
bool origem_povoada(benchmark::State& state, const QString& origem, int n, int tracados, int resultados,
                    const platform::PromptScript& mensagens)
{
    if (!instala(origem)) {
        falha(state, QStringLiteral("install failed"), mensagens);
        return false;
    }
    const povoado r = povoa(n, tracados, resultados);
    if (!r.ok)
        falha(state, QStringLiteral("data not written (%1)").arg(r.falha), mensagens);
    return r.ok;
}

void BM_ExportaImportaPacientes(benchmark::State& state)
{
    platform::PromptScript silencio;
    QTemporaryDir dir;
    const ajustes_de_fabrica ajustes(dir.path());
    const QString origem = dir.filePath("origem"), destino = dir.filePath("destino");
    const QString arquivo = dir.filePath("ex.zip");
    const int n = int(state.range(0));
    const std::vector<int32_t> ids = chaves_ate(n);
    for (auto _ : state) {
        state.PauseTiming();
        if (!origem_povoada(state, origem, n, 4, 0, silencio))
            break;
        QFile::remove(arquivo);
        state.ResumeTiming();
        if (!exchange::exporta_pacientes(origem, "\\EXPORT_000000", arquivo, ids)) {
            falha(state, QStringLiteral("export failed"), silencio);
            break;
        }
        if (!importa(state, arquivo, destino, n, n * 4 * 2, silencio))
            break;
    }
    state.counters["pacientes"] = n;
}
BENCHMARK(BM_ExportaImportaPacientes)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A 2.1 archive of N patients of T traces (two results per channel),
// written once per size by the export and kept for the whole run, so that
// the imports with and without the check read the same file.
struct arquivo_pronto {
    QString caminho;  // empty when it could not be written
    QString falha;
};
const arquivo_pronto& arquivo_21(int n, int tracados)
{
    static QTemporaryDir pasta;
    static std::map<std::pair<int, int>, arquivo_pronto> feitos;
    const auto chave = std::make_pair(n, tracados);
    if (const auto it = feitos.find(chave); it != feitos.end())
        return it->second;
    arquivo_pronto& r = feitos[chave];
    const QString aqui = pasta.filePath(QStringLiteral("%1x%2").arg(n).arg(tracados));
    QDir().mkpath(aqui);
    const ajustes_de_fabrica ajustes(aqui);
    const QString origem = QDir(aqui).filePath("origem");
    const QString arquivo = QDir(aqui).filePath("ex.zip");
    if (!instala(origem)) {
        r.falha = QStringLiteral("install failed");
        return r;
    }
    const povoado p = povoa(n, tracados, 2);
    if (!p.ok) {
        r.falha = QStringLiteral("data not written (%1)").arg(p.falha);
        return r;
    }
    if (!exchange::exporta_pacientes(origem, "\\EXPORT_000000", arquivo, chaves_ate(n))) {
        r.falha = QStringLiteral("export failed");
        return r;
    }
    r.caminho = arquivo;
    return r;
}

// The import alone of a 2.1 archive of N patients of T traces, with the
// trace check or (`com_conferencia` false) without it.
void importa_21(benchmark::State& state, bool com_conferencia)
{
    platform::PromptScript silencio;
    const int n = int(state.range(0));
    const int tracados = int(state.range(1));
    const arquivo_pronto& a = arquivo_21(n, tracados);
    if (a.caminho.isEmpty()) {
        falha(state, a.falha, silencio);
        return;
    }
    QTemporaryDir dir;
    const ajustes_de_fabrica ajustes(dir.path());
    const QString destino = dir.filePath("destino");
    std::optional<exchange::importacao::medida_sem_conferencia> sem;
    if (!com_conferencia)
        sem.emplace();
    for (auto _ : state)
        if (!importa(state, a.caminho, destino, n, n * tracados * 2, silencio))
            break;
    state.counters["pacientes"] = n;
    state.counters["tracados"] = tracados;
}
void BM_ImportaPacientes21(benchmark::State& state) { importa_21(state, true); }
void BM_ImportaPacientes21SemConferencia(benchmark::State& state) { importa_21(state, false); }
BENCHMARK(BM_ImportaPacientes21)
    ->Args({50, 20})
    ->Args({200, 20})
    ->Args({500, 20})
    ->Args({2000, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPacientes21SemConferencia)
    ->Args({50, 20})
    ->Args({200, 20})
    ->Args({500, 20})
    ->Args({2000, 20})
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

// The import alone of a 2.0 archive of N patients of T traces (4 when the
// second size is not given), with the trace check or without it.
void importa_20(benchmark::State& state, bool com_conferencia)
{
    platform::PromptScript silencio;
    QTemporaryDir dir;
    const ajustes_de_fabrica ajustes(dir.path());
    const QString destino = dir.filePath("destino");
    const QString arquivo = dir.filePath("ex20.zip");
    const int n = int(state.range(0));
    const int tracados = state.range(1) > 0 ? int(state.range(1)) : 4;
    QDir().mkpath(dir.filePath("montagem"));
    arquivo_20(dir.filePath("montagem"), arquivo, n, tracados);
    std::optional<exchange::importacao::medida_sem_conferencia> sem;
    if (!com_conferencia)
        sem.emplace();
    for (auto _ : state)
        if (!importa(state, arquivo, destino, n, n * tracados * 2, silencio))
            break;
    state.counters["pacientes"] = n;
    state.counters["tracados"] = tracados;
}
void BM_ImportaPacientes20(benchmark::State& state) { importa_20(state, true); }
void BM_ImportaPacientes20SemConferencia(benchmark::State& state) { importa_20(state, false); }
BENCHMARK(BM_ImportaPacientes20)->Args({10, 4})->Args({100, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPacientes20)
    ->Args({50, 20})
    ->Args({200, 20})
    ->Args({500, 20})
    ->Args({2000, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPacientes20SemConferencia)
    ->Args({50, 20})
    ->Args({200, 20})
    ->Args({500, 20})
    ->Args({2000, 20})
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
