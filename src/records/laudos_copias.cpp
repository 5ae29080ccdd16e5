/*
 * Reads the report copies of one patient into plain records, turns a stored file name into a path,
 * words the delete questions and deletes a copy. Paths come in two forms: caminho_mostrado only
 * joins text for display, while caminho_copia gives the checked path meant for exclui_copia. That
 * last call touches the disk and the table, and reports which of the two stopped it.
 */
#include "records/laudos_copias.h"

#include "database/database.h"
#include "platform/error_box.h"
#include "platform/shell.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>

namespace laudos {

namespace {
QString data_mostrada(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
}

std::vector<copia> fun__carrega_copias(int32_t id_paciente)
{
    std::vector<copia> copias;
    const QString slot = QStringLiteral("qry_tabela");
    const int16_t r = gfun__Abre_Tabela(
        slot,
        QStringLiteral("SELECT consulta_laudos.*, Consulta.Data AS data_consulta FROM Consulta "
                       "INNER JOIN consulta_laudos ON Consulta.Id_indice_consulta = consulta_laudos.id_consulta "
                       "WHERE Consulta.id_paciente = ? ORDER BY consulta_laudos.data, consulta_laudos.hora DESC"),
        {id_paciente});
    // A failed read throws instead of returning an empty list, which would look like a patient
    // without copies.
    if (r != 0)
        throw platform::RuntimeError(3021, QStringLiteral("consulta_laudos"));
    auto& rs = database::recordset(slot);
    for (rs.move_first(); !rs.eof(); rs.move_next())
        copias.push_back({data_mostrada(rs.date(QStringLiteral("data"))), rs.text(QStringLiteral("hora")),
                          data_mostrada(rs.date(QStringLiteral("data_consulta"))),
                          rs.text(QStringLiteral("nome_arquivo")), rs.integer(QStringLiteral("id_consulta_laudos"))});
    return copias;
}

QString caminho_mostrado(const QString& pasta_dados, const QString& nome_arquivo)
{
    return QDir(pasta_dados).filePath(QStringLiteral("laudos/") + nome_arquivo);
}

std::optional<QString> caminho_copia(const QString& pasta_dados, const QString& nome_arquivo)
{
    // An empty name would otherwise resolve to the folder itself, which is not a copy.
    if (nome_arquivo.isEmpty())
        return std::nullopt;
    return platform::caminho_dentro_da_pasta(QDir(pasta_dados).filePath(QStringLiteral("laudos")), nome_arquivo);
}

QString pergunta_excluir(const QString& caminho)
{
    return platform::LoadResString(30808) + caminho + QStringLiteral("] ?");
}

QString pergunta_sem_arquivo(const QString& caminho)
{
    return platform::LoadResString(30809) + caminho
           + platform::LoadResString(30810);
}

exclusao exclui_copia(qint64 id, const std::optional<QString>& caminho)
{
    // No path, or a file already gone, skips straight to the row, so a row without its file can
    // still be removed. A failed removal returns before the database is touched, because the row
    // holds the name needed to try again.
    if (caminho && QFile::exists(*caminho) && !QFile::remove(*caminho))
        return exclusao::arquivo_preso;
    const int16_t r = gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux2"),
                                        QStringLiteral("DELETE FROM consulta_laudos WHERE id_consulta_laudos = ?"), {id});
    gsub__fecha_tabela(QStringLiteral("qry_tabela_aux2"));
    return r == 0 ? exclusao::removida : exclusao::falhou;
}

} // namespace laudos
