/*
 * Reads and stores the three report texts of a consultation for one exam type. Both directions go
 * through one helper that binds the values and turns SQL failures into exceptions. Reading and
 * storing order the rows by key and use the first, so they meet on the same row even if there are
 * duplicates. Storing runs in a transaction and either updates that row or adds one.
 */
#include "acquisition/dialogos_laudo.h"

#include "database/database.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace dialogos {

namespace {
// Values are bound by position, so their order must match the question marks in the SQL. A failed
// prepare or exec throws with the driver's text. The returned query stands before its first row,
// so callers must call next() before reading a value.
QSqlQuery executa(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(database::cnt_banco());
    if (!q.prepare(sql))
        throw platform::RuntimeError{3001, q.lastError().text()};
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw platform::RuntimeError{3001, q.lastError().text()};
    return q;
}
} // namespace

void gsub__le_textos_laudo(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame, TextosLaudo& caixas)
{
    // Only a consultation with a text row of this exam type gets through.
    QSqlQuery q = executa(QStringLiteral("SELECT Consulta_Historicos.Diagnostico, Consulta_Historicos.Historia_Clinica, "
                                         "Consulta_Historicos.Avaliacao_Final "
                                         "FROM Consulta LEFT JOIN Consulta_Historicos ON "
                                         "Consulta.Id_indice_consulta = Consulta_Historicos.Id_indice_consulta "
                                         "WHERE Consulta.Id_indice_consulta=? and Consulta_Historicos.id_tipo_exame = ? "
                                         "ORDER BY Consulta_Historicos.id_consulta_historicos"),
                          {lng_id_indice_consulta, int(byt_tipo_exame)});
    if (!q.next()) {
        // Replaces all three texts, so nothing from a previously shown consultation remains in the
        // boxes.
        caixas = {platform::LoadResString(5080), QString(), QString()};
        return;
    }
    // The diagnosis is assigned in either case, while the two texts below are assigned only when
    // their column is not Null; pass in cleared boxes if old text must not show through.
    caixas.diagnostico = q.value(0).isNull() ? platform::LoadResString(5080) : q.value(0).toString();
    if (!q.value(1).isNull())
        caixas.historia_clinica = q.value(1).toString();
    if (!q.value(2).isNull())
        caixas.avaliacao_final = q.value(2).toString();
}

GravacaoLaudo gfun__grava_textos_laudo(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame,
                                       const TextosLaudo& caixas)
{
    // Covers the check, the lookup and the write. Only the path that reaches commit() at the end
    // commits; the early return and the exceptions leave without it.
    database::TransactionGuard transacao;
    QSqlQuery existe = executa(QStringLiteral("select count(*) from consulta where id_indice_consulta=?"),
                               {lng_id_indice_consulta});
    if (!existe.next() || existe.value(0).toInt() <= 0)
        return GravacaoLaudo::ConsultaInexistente;

    // An empty box is stored as one space, and the reading function does not trim, so it comes
    // back as " " and not as an empty text.
    const QString historia = caixas.historia_clinica.isEmpty() ? QStringLiteral(" ") : caixas.historia_clinica;
    const QString avaliacao = caixas.avaliacao_final.isEmpty() ? QStringLiteral(" ") : caixas.avaliacao_final;
    const QString diagnostico = caixas.diagnostico.isEmpty() ? platform::LoadResString(5080) : caixas.diagnostico;

    QSqlQuery linha = executa(QStringLiteral("SELECT id_consulta_historicos FROM consulta_historicos "
                                             "WHERE id_indice_consulta=? and id_tipo_exame=? "
                                             "ORDER BY id_consulta_historicos LIMIT 1"),
                              {lng_id_indice_consulta, int(byt_tipo_exame)});
    // The update goes by the row's own key, so a duplicate row for the same consultation and exam
    // type is not touched.
    if (linha.next()) {
        executa(QStringLiteral("UPDATE consulta_historicos SET historia_clinica=?, avaliacao_final=?, diagnostico=? "
                               "WHERE id_consulta_historicos=?"),
                {historia, avaliacao, diagnostico, linha.value(0)});
    } else {
        // The next key from the database layer's service, inside the same
        // transaction as the check above: no other writer slips in between.
        const QString slot = QStringLiteral("qry_tabela_aux3");
        // Success is the value -1, so a test for nonzero or for true would not do. The new record
        // is then reached through the same slot name, and its key column is not set below.
        if (gfun__Registro_Adiciona(slot, QStringLiteral("Consulta_Historicos"),
                                    QStringLiteral("id_consulta_historicos")) != -1)
            throw platform::RuntimeError(3251, QStringLiteral("Não foi possível adicionar o registro."));
        database::Recordset& rs = database::recordset(slot);
        rs.set_value(QStringLiteral("id_indice_consulta"), lng_id_indice_consulta);
        rs.set_value(QStringLiteral("id_tipo_exame"), int(byt_tipo_exame));
        rs.set_value(QStringLiteral("historia_clinica"), historia);
        rs.set_value(QStringLiteral("avaliacao_final"), avaliacao);
        rs.set_value(QStringLiteral("diagnostico"), diagnostico);
        // The assigned values are written here, so this has to come before the slot is closed and
        // the transaction committed.
        rs.update();
        gsub__fecha_tabela(slot);
    }
    transacao.commit();
    return GravacaoLaudo::Gravado;
}

QString titulo_laudo(const QString& nome_tipo_exame)
{
    return QStringLiteral("Aquisição - Laudo Exame: ") + nome_tipo_exame;
}

} // namespace dialogos
