/*
 * Stores and deletes analysis results, keeping the database rows and the trace record in memory in
 * step. Values travel as a valores_resultado between the record and grava_linha_resultado, which
 * updates a row or inserts it. A store commits first and touches the record afterwards. A deletion
 * works in one transaction and puts a saved copy of the record back when anything throws. The
 * recordset queries here share the name QRY, so each is closed before the next opens, and a live
 * lote_linhas_resultado lends its prepared statements to the row writes.
 */
#include "analysis/analysis_results.h"

#include "acquisition/trace_sql.h"
#include "analysis/analysis_common.h"
#include "analysis/interlatencies.h"
#include "database/database.h"
#include "platform/error_box.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {
const QString QRY = QStringLiteral("qry_analise_consulta");

// Joins a result to its consultation through its signal row and exam row;
// a result whose signal or exam row is gone is not found.
const char* const kResultadosDoTracado =
    "SELECT Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados AS Id_Sinais_Aquisitados, "
    "Consulta_Resultados_analise.id_indice_resultados AS id_indice_resultados "
    "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
    "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
    "INNER JOIN Consulta_Sinais_aquisitados "
    "ON Consulta_Lista_de_exames.Id_indice_lista_exames = Consulta_Sinais_aquisitados.Id_indice_lista_exames "
    "INNER JOIN Consulta_Resultados_analise "
    "ON Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados = Consulta_Resultados_analise.Id_Sinais_Aquisitados "
    "WHERE Consulta.id_paciente=? AND Consulta.id_indice_consulta=? AND Consulta_Lista_de_exames.Id_Exame=? "
    "AND Consulta_Lista_de_exames.Id_tipo_exame=? AND Consulta_Resultados_analise.id_canal=? ";
} // namespace

// The braces fill valores_resultado by position, so this order must follow its members. The
// valley's latency comes before its amplitude here, the reverse of the SQL statements below.
valores_resultado gfun__valores_do_registro(const typ__resultados_analise& r, uint8_t c, uint8_t s)
{
    return {r.Analise(c, s),        r.Latencia(c, s),      r.Amplitude_resultante(c, s),
            r.Amplitude_pico(c, s), r.Latencia_vale(c, s), r.Amplitude_vale(c, s)};
}

void gsub__valores_no_registro(typ__resultados_analise& r, uint8_t c, uint8_t s, const valores_resultado& v)
{
    r.Analise(c, s) = v.Analise;
    r.Latencia(c, s) = v.Latencia;
    r.Amplitude_resultante(c, s) = v.Amplitude_resultante;
    r.Amplitude_pico(c, s) = v.Amplitude_pico;
    r.Latencia_vale(c, s) = v.Latencia_vale;
    r.Amplitude_vale(c, s) = v.Amplitude_vale;
}

namespace analise {

namespace {
// Binds the six values first, then signal, slot and channel. The subselect picks one key, so a
// duplicate row is left alone; with no match it yields null, no row changes, and the count of 0
// tells the caller to insert.
const QString SQL_ALTERA_LINHA = QStringLiteral(
    "UPDATE Consulta_Resultados_analise SET Analise=?, Latencia=?, Amplitude_resultante=?, "
    "Amplitude_pico=?, Amplitude_vale=?, latencia_vale=? WHERE id_indice_resultados = "
    "(SELECT id_indice_resultados FROM Consulta_Resultados_analise "
    "WHERE Id_Sinais_Aquisitados=? AND Pico_analise=? AND id_canal=? LIMIT 1)");
// Here the key comes first, and as signal, channel, slot: the last two are swapped against the
// UPDATE.
const QString SQL_INCLUI_LINHA = QStringLiteral(
    "INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, id_canal, pico_analise, "
    "Analise, Latencia, Amplitude_resultante, Amplitude_pico, Amplitude_vale, latencia_vale) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
} // namespace

// The statement pair of one batch. While preparados is false the row writer ignores the pair and
// prepares its own statements.
struct lote_linhas_resultado::comandos {
    QSqlQuery altera{database::cnt_banco()};
    QSqlQuery inclui{database::cnt_banco()};
    bool preparados = false;
};

namespace {
// The innermost live batch, or null. It is a plain global without a lock, so batches and row
// writes belong on one thread.
lote_linhas_resultado::comandos* g_lote = nullptr;

// Binds by position, so the list must follow the statement's placeholders. The returned row count
// is what tells an update that found its row from one that did not.
int executa_linha(QSqlQuery& q, const QVariantList& vs)
{
    for (int i = 0; i < vs.size(); ++i)
        q.bindValue(i, vs[i]);
    if (!q.exec())
        throw platform::RuntimeError(-2147467259, q.lastError().text());
    return q.numRowsAffected();
}
} // namespace

// Remembers the batch that was current, so batches can nest; the new one takes over until it is
// destroyed.
lote_linhas_resultado::lote_linhas_resultado() : anterior_(g_lote), proprios_(new comandos)
{
    proprios_->preparados = proprios_->altera.prepare(SQL_ALTERA_LINHA) && proprios_->inclui.prepare(SQL_INCLUI_LINHA);
    g_lote = proprios_;
}

// Batches must end in the reverse order of their creation, as scoped objects do; otherwise g_lote
// would be set back to a batch already deleted.
lote_linhas_resultado::~lote_linhas_resultado()
{
    g_lote = anterior_;
    delete proprios_;
}

// Tries the update and inserts only when it changed no row, so storing a slot again replaces its
// values. It opens no transaction itself; sub__analise_gravar wraps it in one.
void grava_linha_resultado(int32_t id_sinal, uint8_t canal, uint8_t slot, const valores_resultado& v)
{
    // Two bound statements at most: the analysis of one trace writes 28
    // rows, and the general recordset (which reads the table's layout at
    // every open) would make that the slowest part of the analysis. Inside
    // a batch they are prepared once for all its rows.
    const QVariantList valores{int(v.Analise), double(v.Latencia), double(v.Amplitude_resultante),
                               double(v.Amplitude_pico), double(v.Amplitude_vale), double(v.Latencia_vale)};
    // For channel 2 and slot 5 the update key is {signal, 5, 2}, while the inserted row starts
    // {signal, 2, 5}, each matching its own statement.
    const QVariantList chave{id_sinal, int(slot), int(canal)};
    const QVariantList linha = QVariantList{id_sinal, int(canal), int(slot)} + valores;
    if (g_lote && g_lote->preparados) {
        if (executa_linha(g_lote->altera, valores + chave) == 0)
            executa_linha(g_lote->inclui, linha);
        return;
    }
    QSqlQuery altera(database::cnt_banco());
    QSqlQuery inclui(database::cnt_banco());
    altera.prepare(SQL_ALTERA_LINHA);
    if (executa_linha(altera, valores + chave) == 0) {
        inclui.prepare(SQL_INCLUI_LINHA);
        executa_linha(inclui, linha);
    }
}

} // namespace analise

// The flag chooses the source: the record's current values, or those the caller passes. On success
// valores returns what was stored; on failure both it and the record stay unchanged.
bool sub__analise_gravar(uint8_t tipo, uint8_t tracado, uint8_t canal, uint8_t slot, bool boo_valores_do_registro,
                         valores_resultado& valores, typ__ondas_matriz& ondas, int32_t id_sinal)
{
    try {
        typ__resultados_analise& r = ondas(tipo, tracado).resultados_analise;
        const valores_resultado v = boo_valores_do_registro ? gfun__valores_do_registro(r, canal, slot) : valores;
        // The database first: a refused store leaves the record as it was.
        database::TransactionGuard transacao;
        analise::grava_linha_resultado(id_sinal, canal, slot, v);
        transacao.commit();
        gsub__valores_no_registro(r, canal, slot, v);
        valores = v;
        return true;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QRY);
        analise::reporta(QStringLiteral("sub__analise_gravar"), e);
        return false;
    }
}

bool gsub__analise_grava_pico(uint8_t tipo, uint8_t tracado, uint8_t slot, uint8_t canal,
                              const valores_resultado& valores, typ__ondas_matriz& ondas, int32_t id_sinal)
{
    // sub__analise_gravar writes back through its reference, so it gets a copy and the caller's
    // const values stay untouched.
    valores_resultado v = valores;
    return sub__analise_gravar(tipo, tracado, canal, slot, false, v, ondas, id_sinal);
}

namespace {
// The signal row of a channel of a trace of the consultation, 0 when none.
qint64 sinal_do_canal(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t tracado, uint8_t canal)
{
    // Id_Exame holds the trace number and Id_tipo_exame the exam type, so tracado is bound before
    // tipo. Swapped, they would look up a different trace.
    database::Recordset& rs = abre_ou_falha(
        QRY,
        QStringLiteral("SELECT Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados AS Id_Sinais_Aquisitados "
                       "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                       "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                       "INNER JOIN Consulta_Sinais_aquisitados ON Consulta_Lista_de_exames.Id_indice_lista_exames = "
                       "Consulta_Sinais_aquisitados.Id_indice_lista_exames "
                       "WHERE Consulta.id_paciente=? AND Consulta.id_indice_consulta=? "
                       "AND Consulta_Lista_de_exames.Id_Exame=? AND Consulta_Lista_de_exames.Id_tipo_exame=? "
                       "AND Consulta_Sinais_aquisitados.id_canal=?"),
        {paciente, consulta, int(tracado), int(tipo), int(canal)});
    qint64 sinal = 0;
    if (rs.record_count() > 0) {
        rs.move_first();
        sinal = rs.integer(QStringLiteral("Id_Sinais_Aquisitados"));
    }
    gsub__fecha_tabela(QRY);
    return sinal;
}
} // namespace

// Deletes one slot, or the whole channel when the flag is set, in which case slot is ignored.
// Finding nothing to delete counts as success.
bool gsub__analise_excluir(int32_t id_paciente, int32_t id_indice_consulta, uint8_t tipo, uint8_t tracado,
                           uint8_t canal, uint8_t slot, bool boo_canal_inteiro, typ__ondas_matriz& ondas,
                           const nomes_picos& nomes, const std::vector<typ__limites_analise>& limites)
{
    // Stays empty until the record has been reached and copied, which tells the handler below
    // whether there is anything to restore.
    std::optional<typ__resultados_analise> antes;
    try {
        typ__ondas& onda = ondas(tipo, tracado);  // a bad index fails before anything changes
        typ__resultados_analise& r = onda.resultados_analise;
        antes = r;
        auto limpa = [&](int s) {
            r.Analise(canal, s) = 0;
            r.Latencia(canal, s) = 0;
            r.Amplitude_resultante(canal, s) = 0;
        };
        bool linha_exame = false;
        {
            database::TransactionGuard transacao;
            if (boo_canal_inteiro) {
                // The criterion and range belong to the trace's exam row, not to a channel, so
                // deleting either channel resets them for both. This query binds tipo before
                // tracado, unlike the joins.
                database::Recordset& rs = abre_ou_falha(
                    QRY,
                    QStringLiteral("SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames "
                                   "WHERE Id_indice_consulta=? AND Id_Tipo_Exame=? AND Id_Exame=?"),
                    {id_indice_consulta, int(tipo), int(tracado)});
                if (rs.record_count() > 0) {
                    rs.move_first();
                    // The key is copied out before the close, because the UPDATE reuses the same
                    // query name.
                    const qint64 chave = rs.integer(QStringLiteral("Id_indice_lista_exames"));
                    gsub__fecha_tabela(QRY);
                    abre_ou_falha(QRY,
                                  QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_Criterio_Analise=0, "
                                                 "Id_faixa=0 WHERE Id_indice_lista_exames=?"),
                                  {chave});
                    linha_exame = true;
                }
                gsub__fecha_tabela(QRY);
                database::Recordset& res = abre_ou_falha(
                    QRY, QString::fromLatin1(kResultadosDoTracado),
                    {id_paciente, id_indice_consulta, int(tracado), int(tipo), int(canal)});
                // One result row is enough to learn the signal key; the DELETE then removes every
                // result of that signal, named slot or not.
                if (res.record_count() > 0) {
                    res.move_first();
                    const qint64 sinal = res.integer(QStringLiteral("Id_Sinais_Aquisitados"));
                    gsub__fecha_tabela(QRY);
                    abre_ou_falha(QRY,
                                  QStringLiteral("DELETE FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=?"),
                                  {sinal});
                }
                gsub__fecha_tabela(QRY);
            } else {
                // The added condition narrows the join to one slot, and the row is then deleted by
                // its own key.
                database::Recordset& res = abre_ou_falha(
                    QRY, QString::fromLatin1(kResultadosDoTracado) + QStringLiteral("AND Consulta_Resultados_analise.Pico_analise=?"),
                    {id_paciente, id_indice_consulta, int(tracado), int(tipo), int(canal), int(slot)});
                if (res.record_count() > 0) {
                    res.move_first();
                    const qint64 chave = res.integer(QStringLiteral("id_indice_resultados"));
                    gsub__fecha_tabela(QRY);
                    abre_ou_falha(QRY,
                                  QStringLiteral("DELETE FROM Consulta_Resultados_analise WHERE id_indice_resultados=?"),
                                  {chave});
                }
                gsub__fecha_tabela(QRY);
                // The intervals made of the deleted wave go with it, in the
                // same transaction: the record is cleared first, so that
                // they are computed from what remains.
                limpa(slot);
                // Without a signal row there is nothing to attach intervals to, so the step is
                // skipped and the deletion still commits.
                if (const qint64 sinal = sinal_do_canal(id_paciente, id_indice_consulta, tipo, tracado, canal)) {
                    // Limits never loaded judge by the all-zero range, as
                    // the interval step does for a trace without one.
                    const std::vector<typ__limites_analise> sem_faixa(1);
                    analise::grava_interlatencias(tipo, tracado, canal, ondas, int32_t(sinal),
                                                  limites.empty() ? sem_faixa : limites);
                }
            }
            transacao.commit();
        }

        // The whole-channel case changes the record only after the commit. Without an exam row the
        // record keeps its criterion and range, as nothing was reset in the database.
        if (boo_canal_inteiro) {
            if (linha_exame)
                r.id_criterio_analise = r.id_faixa = 0;
            // Only slots that carry a name for this exam type are cleared; the others keep their
            // values.
            for (int s = 1; s <= 20; ++s)
                if (!nomes[size_t(s)].isEmpty())
                    limpa(s);
        }
        return true;
    } catch (const std::exception& e) {
        // Undoes the slot cleared before the commit and whatever the interval step wrote to the
        // record. If the index itself was bad, antes is empty and ondas is not called again, where
        // it could throw out of the handler.
        if (antes)
            ondas(tipo, tracado).resultados_analise = *antes;
        gsub__fecha_tabela(QRY);
        analise::reporta(QStringLiteral("gsub__analise_excluir"), e);
        return false;
    }
}
