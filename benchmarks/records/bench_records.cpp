// The patient search as the operator meets it: "maria" typed key by key
// into the search box of a database of 100,000 patients, the list and the
// summary table refreshed at every key. The "CPU" column is the process's
// processor time of one whole word; "ms_per_key" divides it by its keys.
#include "../common/bench_main.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/frm__22_cadastro_paciente_buscar.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// 100,000 patients with common Brazilian names (about one in eight a Maria),
// a tenth of them with a consultation. Returns how many names begin with
// "Maria" (Maria and Mariana), what the search for "maria" must find; -1
// when the rows were not written.
int fill(int patients)
{
    static const char* const first[] = {"Maria", "José", "Ana", "João", "Antônio", "Francisco", "Carlos", "Paulo",
                                        "Pedro", "Lucas", "Luiz", "Marcos", "Luís", "Gabriel", "Rafael", "Márcia",
                                        "Mariana", "Marina", "Juliana", "Fernanda", "Patrícia", "Aline", "Sandra",
                                        "Camila", "Amanda", "Bruna", "Jéssica", "Letícia", "Júlia", "Luciana"};
    static const char* const last[] = {"da Silva", "dos Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira",
                                       "Alves", "Pereira", "Lima", "Gomes", "Costa", "Ribeiro", "Martins",
                                       "Carvalho", "Almeida", "Lopes", "Soares", "Fernandes", "Vieira", "Barbosa"};
    QSqlDatabase db = database::cnt_banco();
    db.transaction();
    QSqlQuery p(db), c(db);
    p.prepare(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (?, ?, 1, '1980-01-01')"));
    c.prepare(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (?, ?, ?, '2012-03-05')"));
    QRandomGenerator rng(42);
    int marias = 0;
    for (int i = 1; i <= patients; ++i) {
        const QString name = QString::fromUtf8(first[rng.bounded(int(std::size(first)))]) + QLatin1Char(' ') +
                             QString::fromUtf8(last[rng.bounded(int(std::size(last)))]) + QLatin1Char(' ') +
                             QString::fromUtf8(last[rng.bounded(int(std::size(last)))]) + QLatin1Char(' ') +
                             QString::number(i);
        marias += name.startsWith(QLatin1String("Maria")) ? 1 : 0;
        p.addBindValue(i);
        p.addBindValue(name);
        if (!p.exec())
            return -1;
        if (i % 10 == 0) {
            c.addBindValue(i);
            c.addBindValue(i);
            c.addBindValue(i);
            if (!c.exec())
                return -1;
        }
    }
    return db.commit() ? marias : -1;
}

void BM_TypeMariaIntoTheSearch(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        bench::falha(state, QStringLiteral("no temporary folder: ") + dir.errorString());
        return;
    }
    platform::PromptScript caixas;
    platform::registro_usar_arquivo(dir.filePath(QStringLiteral("registro.ini")));
    const bool banco = database::create_installed_database(database::database_file(dir.path())) &&
                       gsub__conecta_bd(dir.path()).ok() && gsub__verifica_tabelas_se_necessitam_alteracao();
    g_ini.str_path_banco_dados = dir.path();
    const int marias = banco ? fill(int(state.range(0))) : -1;
    if (marias <= 0) {
        bench::falha(state, !banco       ? QStringLiteral("cannot create the database in ") + dir.path()
                            : marias < 0 ? QStringLiteral("the patients were not written")
                                         : QStringLiteral("no patient's name begins with \"Maria\""));
        gsub__desconecta_bd();
        platform::registro_usar_arquivo(QString());
        return;
    }

    const double antes_abrir = cpu_seconds();
    frm__22_cadastro_paciente_buscar dialog;
    dialog.show();
    QCoreApplication::processEvents();
    state.counters["ms_open"] = (cpu_seconds() - antes_abrir) * 1000.0;
    QLineEdit* box = dialog.txt__nome_do_paciente;
    const lista_pacientes_encontrados* list = dialog.dtl__paciente_encontrados;
    const QString word = QStringLiteral("maria");
    double total = 0;
    int keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double t0 = cpu_seconds();
        for (const QChar ch : word) {
            QTest::keyClick(box, ch.toLatin1());
            QCoreApplication::processEvents();
        }
        total += cpu_seconds() - t0;
        keys += int(word.size());
        // Every Maria found, and the first one's table drawn: its header
        // row, then its consultations or the row that says it has none.
        if (list->count() != marias || box->text() != word || !list->names().first().startsWith(QLatin1String("Maria")) ||
            dialog.mstr_linha().size() < 2 || !caixas.message_texts().isEmpty()) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("the search for \"%1\" found %2 patients, not %3, "
                                                                   "with a table of %4 rows")
                                                        .arg(box->text())
                                                        .arg(list->count())
                                                        .arg(marias)
                                                        .arg(dialog.mstr_linha().size()),
                                                    caixas));
            break;
        }
    }
    state.counters["ms_per_key"] = keys ? total * 1000.0 / keys : 0.0;
    state.counters["matches"] = list->count();
    gsub__desconecta_bd();
    platform::registro_usar_arquivo(QString());
}
BENCHMARK(BM_TypeMariaIntoTheSearch)->Arg(100000)->Iterations(10)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::executa<QApplication>(argc, argv, {.prompts_mudos = true});
}
