// Version 1.0 patient archives: decoding of one coded configuration, and
// the opening and import of an archive of N patients (one consultation of
// four exams, two 750-sample channels each with 14 results) into a new
// database.
#include "../common/bench_main.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/configuracao_10.h"
#include "exchange/importacao_pacientes_10.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both texts hold zero bytes, so their lengths are given: read as a C string, kExame would end
// after 3 bytes and kTom would be empty. The literal is split before "a" and "d" because a hex
// escape takes in all hex digits that follow it, and these letters would become part of the
// number.
const QByteArray kExame("\xd0\x07\xab\x00x\x64\x00\xe8\x03" "a\x50\x28" "d\x20\x4e\x04\x00\x5a\x0a\x00", 20);
const QByteArray kTom("\x00\x00\x00\x00\x00\x04\x00\xe8\x03", 9);

// An old database file is deleted first, so the patients counted later come from the import alone.
// The chain stops at the first step that fails; success leaves the shared connection open for the
// caller to close.
bool instala(const QString& pasta)
{
    QDir().mkpath(pasta);
    QFile::remove(database::database_file(pasta));
    return database::create_installed_database(database::database_file(pasta)) && gsub__conecta_bd(pasta).ok() &&
           gsub__verifica_tabelas_se_necessitam_alteracao();
}

void banco(const QString& caminho, const QStringList& ddl, const std::vector<std::pair<QString, QVariantList>>& linhas)
{
    {
        // The inner block ends the lives of q and db before removeDatabase, since Qt warns and
        // breaks open queries when a connection still in use is removed. The fixed name can then
        // be registered again for the next file.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench10");
        db.setDatabaseName(caminho);
        db.open();
        QSqlQuery q(db);
        // One transaction around all the rows spares SQLite a commit to disk for each insert; a
        // consultation file alone takes 125 of them.
        q.exec("BEGIN");
        for (const QString& s : ddl)
            q.exec(s);
        for (const auto& [sql, valores] : linhas) {
            q.prepare(sql);
            for (const QVariant& v : valores)
                q.addBindValue(v);
            q.exec();
        }
        q.exec("COMMIT");
        db.close();
    }
    QSqlDatabase::removeDatabase("bench10");
}

// Builds the source files and returns the path of the zip that packs them. The archive holds 1 +
// 2N files, the patient list and then a PEP and a PEC file per patient, so 10 patients give 21
// files.
QString monta_arquivo(const QString& pasta, int pacientes)
{
    QDir().mkpath(pasta);
    QStringList itens{QDir(pasta).filePath("PEEXLISPAC.MDB")};
    std::vector<std::pair<QString, QVariantList>> lista;
    QByteArray bytes;
    // Two bytes per sample make 750 samples. The values run from 0 to 250 and start over, so the
    // byte at index 251 is 0 again; the same text serves all channels.
    for (int i = 0; i < 1500; ++i)
        bytes.append(char(i % 251));
    const QString amostras = platform::from_cp1252(bytes);
    for (int p = 1; p <= pacientes; ++p) {
        const QString nome = QString("Paciente %1").arg(p);
        lista.push_back({"INSERT INTO \"Lista de pacientes\" VALUES (?,?)", {p, nome}});
        // The number is padded to five digits: patient 7 becomes 00007, with the files
        // PEP00007.MDB and PEC00007001.MDB.
        const QString codigo = QString("%1").arg(p, 5, 10, QChar('0'));
        itens << QDir(pasta).filePath("PEP" + codigo + ".MDB");
        banco(itens.back(),
              {"CREATE TABLE \"Dados gerais do paciente\" (Nome TEXT, sexo INTEGER, nascimento TEXT, "
               "\"Paciente Endereço\" TEXT, \"Paciente Telefone\" TEXT)"},
              {{"INSERT INTO \"Dados gerais do paciente\" VALUES (?,0,'1970-01-01','','')", {nome}}});
        std::vector<std::pair<QString, QVariantList>> linhas{
            {"INSERT INTO \"Dados gerais da consulta\" VALUES ('2003-04-05','1','h','a')", {}}};
        // An exam adds 1 row of its own and 15 for each of its two channels (1 signal and 14
        // results), 31 in all. Four exams and the consultation row make 125.
        for (int e = 1; e <= 4; ++e) {
            linhas.push_back({"INSERT INTO \"Lista de exames\" VALUES (?,3,?,?,?)",
                              {e, platform::from_cp1252(QByteArray("\x09\x0c\x00\x01\x0f\x08\x01\x00", 8)),
                               platform::from_cp1252(kExame), platform::from_cp1252(kTom)}});
            for (int c = 1; c <= 2; ++c) {
                linhas.push_back(
                    {"INSERT INTO \"Sinais aquisitados\" VALUES (?,?,?,2.5,0.5,0,2000,2000)", {e, c, amostras}});
                for (int k = 1; k <= 14; ++k)
                    linhas.push_back({"INSERT INTO \"Resultados da análise\" VALUES (?,?,?,0,0,1.5,0.25)", {e, c, k}});
            }
        }
        itens << QDir(pasta).filePath("PEC" + codigo + "001.MDB");
        banco(itens.back(),
              {"CREATE TABLE \"Dados gerais da consulta\" (DATA TEXT, \"Último Exame Selecionado\" TEXT, "
               "\"História Clínica\" TEXT, \"Avaliação Final\" TEXT)",
               "CREATE TABLE \"Lista de exames\" (\"Código do Exame\" INTEGER, \"Número de Canais\" INTEGER, "
               "\"Configuração do Amplificador\" TEXT, \"Configuração do Exame\" TEXT, \"Configuração do Tom\" TEXT)",
               "CREATE TABLE \"Sinais aquisitados\" (\"Código do Exame\" INTEGER, \"Código do Canal\" INTEGER, "
               "\"Sinal Aquisitado\" TEXT, \"Fundo de Escala\" REAL, \"Fundo de Escala Selecionado\" REAL, offset REAL, "
               "\"Número de Estímulos Gerados\" INTEGER, \"Número de Estímulos Promediados\" INTEGER)",
               "CREATE TABLE \"Resultados da análise\" (\"Código do Exame\" INTEGER, \"Código do Canal\" INTEGER, "
               "\"Código do Resultado\" INTEGER, \"Tipo do Resultado\" INTEGER, \"Forma do Resultado\" INTEGER, "
               "\"Latência\" REAL, Amplitude REAL)"},
              linhas);
    }
    banco(itens.front(),
          {"CREATE TABLE \"Lista de pacientes\" (\"Código do Paciente\" INTEGER, \"Nome do Paciente\" TEXT)"}, lista);
    const QString zip = QDir(pasta).filePath("v10.zip");
    platform::ZipCreator z;
    z.ZIPFile = zip;
    z.itens = itens;
    z.criar();
    return zip;
}

void BM_DecodificaConfiguracao10(benchmark::State& state)
{
    exchange::configuracao_exame_10 campos{};
    for (auto _ : state) {
        try {
            exchange::decodifica_configuracao_10(campos, kExame, kTom, 90);
        } catch (const std::exception& e) {
            bench::falha(state, QStringLiteral("the configuration was refused: ") + QString::fromUtf8(e.what()));
            break;
        }
        benchmark::DoNotOptimize(campos);
    }
    // The exam text begins with its 2,000 averages (low byte first).
    if (!state.error_occurred() && campos[1] != QVariant(2000))
        bench::falha(state, QStringLiteral("the configuration decoded %1 averages, not 2000").arg(campos[1].toString()));
}

void BM_ImportaArquivo10(benchmark::State& state)
{
    const int pacientes = int(state.range(0));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        bench::falha(state, QStringLiteral("no temporary folder: ") + dir.errorString());
        return;
    }
    const QString zip = monta_arquivo(dir.filePath("fontes"), pacientes);
    platform::PromptScript script;
    int rodada = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round gets a folder of its own (dados1, dados2 and so on) with a new database,
        // while the archive built above is reused. A shared database would carry patients over
        // from the round before and spoil the count below.
        const QString dados = dir.filePath(QString("dados%1").arg(++rodada));
        if (!instala(dados)) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("cannot create the database in ") + dados, script));
            break;
        }
        const QString pasta = exchange::caminho_pasta(dados, "\\IMPORT_000000");
        state.ResumeTiming();
        // The timed part is these two calls, in this order: the opening supplies the patient list
        // that the import takes, and both are given the same folder.
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta);
        const bool importado = exchange::fun__importar_10(zip, pasta, a.pacientes) == exchange::kImportacaoConcluida;
        state.PauseTiming();
        // Every patient of the archive is in the database.
        QSqlQuery q(database::cnt_banco());
        // A failed query gives -1, which no number of patients can equal, so it is reported as a
        // failed import.
        const int no_banco = q.exec("SELECT COUNT(*) FROM paciente") && q.next() ? q.value(0).toInt() : -1;
        // Closed before the result is judged, so the failing path leaves no connection open either
        // and the next round can connect to its own folder.
        gsub__desconecta_bd();
        if (!importado || no_banco != pacientes) {
            // The timer stays paused: after an error it may not be resumed.
            bench::falha(state, bench::com_mensagem(QStringLiteral("import failed (%1 of %2 patients in the database)")
                                                        .arg(no_banco)
                                                        .arg(pacientes),
                                                    script));
            break;
        }
        state.ResumeTiming();
    }
    // Counting patients instead of rounds makes the reported rate comparable between archive
    // sizes: 3 rounds of 100 patients count as 300 items.
    state.SetItemsProcessed(state.iterations() * pacientes);
}

} // namespace

BENCHMARK(BM_DecodificaConfiguracao10);
BENCHMARK(BM_ImportaArquivo10)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
