#pragma once
// What the imports of the 2.1 and 2.0 patient archives share inside one
// run: the archive's rows (auxiliary connection, read-only), the run's
// progress, the archive requesters already mapped to installed ones (kept
// in memory: the archive is never written), the consultations the run
// added, and the replacement of a merged patient's same-day consultations.
#include "acquisition/trace_load.h"
#include "exchange/roteiros_troca.h"
#include "exchange/sql_troca.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <vector>

namespace exchange::importacao {

// Thrown after a failure whose message was already shown.
struct ja_informado {};

// The archive's rows of a statement with bound values. A number that is
// not finite (SQLite keeps infinities) is the system's overflow (error 6):
// no stored number of the program can be one, and the Jet reader refuses
// them in the older files.
std::vector<QSqlRecord> linhas(const QString& sql_texto, const QVariantList& valores);

// A date of an archive (a patient's birth, a consultation's day) as the
// installed tables keep it: "yyyy-MM-dd", the day of a date stored with
// its time. Empty (null, absent or blank) is the system's error 94 unless
// `vazia_permitida`, when the value is kept as it is; anything that is not
// a date ("31/12/2013", "ontem") is its error 13. `coluna` names the
// column in the error's description. Every archive reader stores its dates
// through here, so that no consultation arrives without the day the
// records window keys it by.
QVariant data_do_arquivo(const QVariant& valor, const QString& coluna, bool vazia_permitida = false);

struct execucao {
    QHash<qint64, int32_t> clinicas;           // archive requester -> installed one
    QSet<qint64> consultas_importadas;         // never replaced by a later patient
    QSet<qint64> tracados;                     // (consultation, exam type, trace code) written
    // The trace check's own state for the run, and the configuration row
    // written last, as it was bound, which the check judges each trace with.
    conferencia_tracados conferencia;
    sql::ultima_gravacao configuracao_gravada{QStringLiteral("Configuracao_Exame")};
    const ganchos_importacao* ganchos = nullptr;
    QString status_paciente;                   // the patient line of the status text
    int contador = 0;
    int maximo = 0;
    void avanca()
    {
        ++contador;
        if (contador <= maximo && ganchos && ganchos->valor)
            ganchos->valor(contador);
    }
    void status(const QString& texto) const
    {
        if (ganchos && ganchos->status)
            ganchos->status(texto);
    }
};

// The installed requester of the archive's requester `id`, found by name
// (name collation) or added with the archive columns `colunas` (a fixed
// list chosen by the code, "*" for all); 0 for no requester or a key the
// archive holds no row for.
int32_t clinica_local(execucao& e, qint64 id, const QString& colunas = QStringLiteral("*"));

// Merging into an installed patient: per archive consultation (in order),
// the first older installed consultation of the same date is deleted with
// everything that hangs on it; those this run added stay.
void substitui_mesma_data(execucao& e, int32_t lng_id_paciente, const std::vector<QSqlRecord>& consultas);

// A signal row the trace loader could not take (see
// gfun__sinal_carregavel) refuses the whole import: the reason is shown,
// then ja_informado is thrown, so that nothing of the archive is kept.
// Samples that would be stored empty (null, or of no bytes) are the
// loader's error 94, the table and column named. Returns the channel as the loader
// converts it.
int confere_sinal(const QVariant& id_canal, const QVariant& amostras, const QVariant& bytes_por_amostra,
                  const QVariant& id_exame);

// The row `colunas` and `valores` make, as the loader's rules read rows.
QSqlRecord linha_escrita(const QStringList& colunas, const QVariantList& valores);

// The configuration row `gravada` kept as this run wrote it last, when it is
// the one of key `chave`; a trace naming another one was handed no row of
// this run (error 3021, the key named).
linha_gravada configuracao_da_linha(const sql::ultima_gravacao& gravada, const QVariant& chave);

// A trace's list row (its columns `colunas` and values `valores` as they are
// about to be bound) judged by the loader's rule for a trace's rows
// (conferencia_tracados) together with the configuration row it names, as
// this run wrote it (never read back); and a second trace of the same exam
// type and code in one consultation, which no load could list beside the
// first, refused. Either refuses the whole import with the table and
// column named in the error. The type and code as the loads match them.
tracado_conferido confere_tracado(execucao& e, const QStringList& colunas, const QVariantList& valores);

// For the benchmarks alone, which time an import with and without the trace
// check: while one is alive, confere_tracado judges nothing (the type and
// code are taken as Qt converts them). The program never makes one.
class medida_sem_conferencia {
public:
    medida_sem_conferencia();
    ~medida_sem_conferencia();
    medida_sem_conferencia(const medida_sem_conferencia&) = delete;
    medida_sem_conferencia& operator=(const medida_sem_conferencia&) = delete;
};

// The installed configuration of an imported trace: the archive's row
// `id_configuracao_exame` converted by `converte` (which gives the new key,
// or 0 after a failure it reported). An archive without that row is refused
// whole, the key named in the error; a failed conversion refuses it too.
int32_t configuracao_importada(qint64 id_configuracao_exame, const std::function<int32_t(int32_t)>& converte);

// Writes a signal row of the installed columns `colunas` with `valores`,
// of a trace of exam type `byt_id_tipo_exame`, after the loader's rule for
// the columns beside its samples (gsub__confere_sinal_carregavel): a value
// the loader could not take refuses the whole import, with the table and
// column named in the error.
void insere_sinal(const QStringList& colunas, const QVariantList& valores, uint8_t byt_id_tipo_exame);

// Writes an analysis result row of the installed columns `colunas` with
// `valores`, after the loader's rule for such rows
// (gsub__confere_resultado_carregavel): a value the loader could not take
// refuses the whole import, with the table and column named in the error.
void insere_resultado(const QStringList& colunas, const QVariantList& valores);

// The next consultation number of an installed patient.
qint64 numero_consulta(int32_t lng_id_paciente);

} // namespace exchange::importacao
