// Cascade delete of a consultation or a patient, and the search for the
// first free number of a numbering.
#include "database/database.h"
#include "database/database_internal.h"

#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace database;

namespace {

const QString kModuloFuncoes = QStringLiteral("bas__22_funcoes_gerais");

// The one procedure shared by set_exam_delete_procedure and delete_consultation_traces. A
// function-local static is built on first use, so no other static has to exist before it. It
// starts empty, and while it is, delete_trace_rows does the work.
ExamDeleteProcedure& exam_delete_procedure()
{
    static ExamDeleteProcedure p;
    return p;
}

// Passes on the store's own error number and text; an error code that is not a number becomes 0.
[[noreturn]] void raise_from(const QSqlQuery& q)
{
    throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
}

// Every failure leaves by exception, so a caller's next statement runs only if this one worked.
// The query comes back before its first row: readers must call next().
QSqlQuery run(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(cnt_banco());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raise_from(q);
    bind_values(q, values);
    if (!q.exec())
        raise_from(q);
    return q;
}

struct Trace {
    int id_tipo_exame;
    int id_exame;
};

// The traces of a consultation in the order the store gives them.
std::vector<Trace> traces_of(qint64 consulta)
{
    std::vector<Trace> traces;
    QSqlQuery q = run(QStringLiteral("SELECT Id_Tipo_Exame, Id_Exame FROM Consulta_Lista_de_exames "
                                     "WHERE Id_indice_consulta=? ORDER BY Id_indice_lista_exames"),
                      {consulta});
    while (q.next())
        traces.push_back({q.value(0).toInt(), q.value(1).toInt()});
    return traces;
}

// The list is read to its end before the first delete, so no select is open on the table being
// changed. If the same type and exam are listed twice, the first pass of delete_trace_rows removes
// both rows and the second finds nothing.
void delete_consultation_traces(int32_t paciente, qint64 consulta)
{
    for (const Trace& t : traces_of(consulta)) {
        const auto tipo = static_cast<uint8_t>(t.id_tipo_exame);
        const auto exame = static_cast<uint8_t>(t.id_exame);
        if (exam_delete_procedure()) {
            // A false result stops the whole cascade: the throw passes the caller's commit.
            if (!exam_delete_procedure()(paciente, static_cast<int32_t>(consulta), tipo, exame))
                throw platform::RuntimeError(3021, platform::LoadResString(30520)
                                                       .arg(t.id_exame)
                                                       .arg(t.id_tipo_exame));
        } else {
            delete_trace_rows(paciente, static_cast<int32_t>(consulta), tipo, exame);
        }
    }
    // Clears by consultation whatever list rows the loop left behind.
    run(QStringLiteral("DELETE FROM Consulta_Lista_de_exames WHERE Id_indice_consulta=?"), {consulta});
}

} // namespace

namespace database {

// Passing an empty procedure brings delete_trace_rows back into use.
void set_exam_delete_procedure(ExamDeleteProcedure procedure)
{
    exam_delete_procedure() = std::move(procedure);
}

// The join ties the trace to its patient, so a consultation of another patient matches nothing. It
// also means the consulta row must still exist: call this before deleting it.
void delete_trace_rows(int32_t id_paciente, int32_t id_indice_consulta, uint8_t id_tipo_exame, uint8_t id_exame)
{
    QSqlQuery q = run(QStringLiteral(
                          "SELECT Consulta_Lista_de_exames.Id_indice_lista_exames, "
                          "Consulta_Lista_de_exames.Id_Configuracao_Exame FROM consulta "
                          "JOIN Consulta_Lista_de_exames ON consulta.id_indice_consulta = "
                          "Consulta_Lista_de_exames.Id_indice_consulta WHERE consulta.id_paciente=? AND "
                          "consulta.id_indice_consulta=? AND Consulta_Lista_de_exames.Id_Exame=? AND "
                          "Consulta_Lista_de_exames.Id_Tipo_Exame=?"),
                      {id_paciente, id_indice_consulta, int(id_exame), int(id_tipo_exame)});
    std::vector<std::pair<qint64, qint64>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());
    q.finish();
    for (const auto& [lista, configuracao] : rows) {
        // Results go first because they are found through the signal rows, which the next
        // statement removes.
        run(QStringLiteral("DELETE FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados IN "
                           "(SELECT Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames=?)"),
            {lista});
        run(QStringLiteral("DELETE FROM Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames=?"), {lista});
        // A NULL configuration reads as 0, so such a trace has no configuration row to delete.
        if (configuracao != 0)
            run(QStringLiteral("DELETE FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"), {configuracao});
        run(QStringLiteral("DELETE FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"), {lista});
    }
}

} // namespace database

// A nonzero modo deletes one consultation; 0 deletes the patient with all consultations and
// ignores id_indice_consulta. The returned name is empty in many cases, success included, so only
// excluido tells whether the delete took place.
QString gfun__exluir_consultas(int32_t id_paciente, int32_t id_indice_consulta, uint8_t modo, bool* excluido)
{
    // Cleared first and set only after commit(), so an early return or an error reads as false.
    if (excluido)
        *excluido = false;
    try {
        TransactionGuard t;
        QString next_name;
        if (modo != 0) {
            QSqlQuery q = run(QStringLiteral("SELECT id_indice_consulta FROM consulta WHERE id_paciente=? AND id_indice_consulta=?"),
                              {id_paciente, id_indice_consulta});
            const bool exists = q.next();
            q.finish();
            if (!exists)
                return QString();
            delete_consultation_traces(id_paciente, id_indice_consulta);
            run(QStringLiteral("DELETE FROM consulta WHERE id_paciente=? AND id_indice_consulta=?"),
                {id_paciente, id_indice_consulta});
            run(QStringLiteral("DELETE FROM Consulta_Historicos WHERE id_indice_consulta=?"), {id_indice_consulta});
            t.commit();
            if (excluido)
                *excluido = true;
            return QString();
        }
        std::vector<qint64> consultas;
        {
            QSqlQuery q = run(QStringLiteral("SELECT id_indice_consulta FROM consulta WHERE id_paciente=? "
                                             "ORDER BY id_indice_consulta"),
                              {id_paciente});
            while (q.next())
                consultas.push_back(q.value(0).toLongLong());
        }
        if (consultas.empty()) {
            run(QStringLiteral("DELETE FROM paciente WHERE id_paciente=?"), {id_paciente});
            t.commit();
            if (excluido)
                *excluido = true;
            return QString();
        }
        for (qint64 k : consultas)
            delete_consultation_traces(id_paciente, k);
        // The keys gathered earlier are needed here, since the histories are deleted by
        // consultation and not by patient.
        for (qint64 k : consultas)
            run(QStringLiteral("DELETE FROM Consulta_Historicos WHERE id_indice_consulta=?"), {k});
        run(QStringLiteral("DELETE FROM consulta WHERE id_paciente=?"), {id_paciente});
        // The patient to show next: the one before in the order of names,
        // the one after when the deleted patient came first.
        {
            // Must run before the patient is deleted, or its place among the names could not be
            // found. The id settles the order of equal names.
            QSqlQuery q = run(QStringLiteral("SELECT id_paciente, nome FROM paciente ORDER BY nome COLLATE NOME_CI, id_paciente"), {});
            QStringList names;
            int at = -1;
            while (q.next()) {
                // Taken before the name is appended, so the size of the list is this patient's own
                // index.
                if (at < 0 && q.value(0).toLongLong() == id_paciente)
                    at = static_cast<int>(names.size());
                names << q.value(1).toString();
            }
            // With Ana, Bia and Caio, deleting Bia gives at = 1 and returns Ana; deleting Ana
            // gives at = 0 and returns Bia. A patient alone in the table leaves the name empty.
            if (at > 0)
                next_name = names.at(at - 1);
            else if (at == 0 && names.size() > 1)
                next_name = names.at(1);
        }
        run(QStringLiteral("DELETE FROM paciente WHERE id_paciente=?"), {id_paciente});
        t.commit();
        if (excluido)
            *excluido = true;
        return next_name;
    } catch (const std::exception& e) {
        // The guard belongs to the try block, so it is already destroyed when the error is
        // reported.
        platform::gsub__erro_padrao(QStringLiteral("gfun__exluir_consultas"), kModuloFuncoes, e, true);
        return QString();
    }
}

// Compares the n-th row with n, so sql must return distinct numbers from 1 upward, sorted
// ascending by coluna. Returns 0 when the free number exceeds maximo and -1 on an error.
int32_t gfun_descobre_codigo_vago(const QString& sql, const QString& coluna, int32_t maximo, const QVariantList& values)
{
    const QString slot = QStringLiteral("qry_tabela");
    try {
        gfun__Abre_Tabela(slot, sql, values);
        Recordset& rs = recordset(slot);
        const int count = rs.record_count();
        if (count == 0)
            return 1;
        int i = 1;
        rs.move_first();
        // Rows 1, 2, 4 stop at i = 3, the gap. Rows 1, 2, 3 run out with i = 4, the number after
        // the last, which is returned if maximo is at least 4.
        for (; i <= count; ++i) {
            if (rs.integer(coluna) != i) {
                gsub__fecha_tabela(slot);
                break;
            }
            rs.move_next();
        }
        return i <= maximo ? i : 0;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun_descobre_codigo_vago"), kModuloFuncoes, e, true);
        gsub__fecha_tabela(slot);
        return -1;
    }
}
