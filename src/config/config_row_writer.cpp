/*
 * Saves one exam type and channel of a settings record as a configuration row, rewriting an
 * existing row where there is one. The row is picked first from the trace, then from the caller's
 * id, and is added when neither leads to a record. Both queries use the same recordset name, so
 * the first must be closed before the second opens. Failures to open and standard exceptions end
 * inside the function, as a closed table and a false result.
 */
#include "config/config_row_writer.h"

#include "config/exam_validation.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <optional>

namespace {

const QString QRY_TABELA = QStringLiteral("qry_tabela");
const QString PROCEDIMENTO = QStringLiteral("gsub__gravar_dados_typ_configuracao_banco");
const QString MODULO = QStringLiteral("bas__aquisicao2");

// A statement that did not open: 1 was reported by the recordset layer,
// 2 (table or column missing) was not.
struct falha_abertura {
    // Thrown instead of a standard exception so that its own handler can decide whether a message
    // is still due.
    int16_t resultado;
};

// The configuration row of trace (consultation, exam type, trace code), if any.
std::optional<int32_t> configuracao_do_tracado(int32_t consulta, uint8_t codigo, int32_t exame)
{
    const int16_t r = gfun__Abre_Tabela(
        QRY_TABELA,
        QStringLiteral("SELECT Consulta_Lista_de_exames.Id_Configuracao_Exame "
                       "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                       "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                       "WHERE Consulta.Id_indice_consulta=? "
                       "AND Consulta_Lista_de_exames.Id_Tipo_Exame=? "
                       "AND Consulta_Lista_de_exames.Id_Exame=?"),
        {consulta, int(codigo), exame});
    // The table is not closed here: the handlers of the calling function do that.
    if (r != 0)
        throw falha_abertura{r};
    database::Recordset& rs = database::recordset(QRY_TABELA);
    std::optional<int32_t> id;
    if (rs.record_count() > 0) {
        rs.move_first();
        if (!rs.is_null(QStringLiteral("Id_Configuracao_Exame")))
            id = int32_t(rs.integer(QStringLiteral("Id_Configuracao_Exame")));
    }
    // The id has been copied out, and the name must be free for the caller's own query.
    gsub__fecha_tabela(QRY_TABELA);
    return id;
}

} // namespace

bool gsub__gravar_dados_typ_configuracao_banco(int32_t& lng_id_configuracao_exame, uint8_t codigo,
                                               uint8_t canal, const QString& str_ouvido,
                                               const QString& str_tipo_exame, const typ__ini& ini,
                                               const QString& str_tipo_de_fone,
                                               int32_t lng_id_indice_consulta, int32_t lng_id_exame)
{
    try {
        // Tested before any table is opened, since codigo later indexes ini.exame and canal the
        // values of each field.
        if (codigo >= NUM_ELEMENTOS_EXAME || canal >= NUM_ELEMENTOS_CANAL)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        // A local copy, so that the caller's id stays as it was until the row is saved. With id 12
        // and a trace that points to row 40, row 40 is rewritten and the caller receives 40.
        int32_t id = lng_id_configuracao_exame;
        if (const auto do_tracado = configuracao_do_tracado(lng_id_indice_consulta, codigo, lng_id_exame))
            id = *do_tracado;

        const int16_t r = gfun__Abre_Tabela(
            QRY_TABELA, QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame = ?"),
            {id});
        if (r != 0)
            throw falha_abertura{r};
        database::Recordset& rs = database::recordset(QRY_TABELA);
        // A row is added only when the query found none; otherwise the record found is overwritten
        // in place. -1 is the success result of the add.
        if (rs.record_count() == 0
            && gfun__Registro_Adiciona(QRY_TABELA, QStringLiteral("Configuracao_Exame"),
                                       QStringLiteral("Id_Configuracao_Exame")) != -1) {
            // This return passes through neither handler, so the table is closed here.
            gsub__fecha_tabela(QRY_TABELA);
            return false;  // already reported
        }

        const typ__configuracao_exame& e = ini.exame[codigo];
        rs.set_value(QStringLiteral("Str_Tipo_Exame"), str_tipo_exame);
        rs.set_value(QStringLiteral("str_ouvido"), str_ouvido);
        // The table pairs a column name with a pointer to a member; e.*campo.membro selects that
        // field of the exam and [canal] its value for the channel. A further column of this kind
        // needs only a new entry in the table.
        for (const campo_canal_exame& campo : g_campos_canal_exame)
            rs.set_value(QString::fromLatin1(campo.coluna), (e.*campo.membro)[canal]);
        rs.set_value(QStringLiteral("Str_Tipo_de_Fone"), str_tipo_de_fone);
        rs.set_value(QStringLiteral("Str_promediacao_interna"), NAO_SE_APLICA);
        rs.set_value(QStringLiteral("Str_Taxa_Aquisicao"), NAO_SE_APLICA);
        // No text column of a configuration row is left empty.
        for (int i = 0; i < rs.field_count(); ++i) {
            // Covers the whole row, columns not set above included, so it must come after the
            // assignments and before the update.
            const QString nome = rs.field_name(i);
            const QVariant v = rs.value(nome);
            // A null stays null and numbers are untouched; only an empty text is replaced.
            if (!v.isNull() && v.typeId() == QMetaType::QString && v.toString().isEmpty())
                rs.set_value(nome, NAO_SE_APLICA);
        }
        rs.update();
        // Read from the record itself, so a new row's key reaches the caller too, and only once
        // the update has gone through.
        lng_id_configuracao_exame = int32_t(rs.integer(QStringLiteral("Id_Configuracao_Exame")));
        gsub__fecha_tabela(QRY_TABELA);
        return true;
    } catch (const falha_abertura& falha) {
        gsub__fecha_tabela(QRY_TABELA);
        // Other results were already reported when the table failed to open; a second box would
        // repeat them.
        if (falha.resultado == 2)
            platform::gsub__erro_padrao(PROCEDIMENTO, MODULO, -2147217865,
                                        platform::LoadResString(30679), true);
        return false;
    } catch (const std::exception& erro) {
        // Closed before the error box opens, so the recordset is not held while the message is
        // shown.
        gsub__fecha_tabela(QRY_TABELA);
        platform::gsub__erro_padrao(PROCEDIMENTO, MODULO, erro, true);
        return false;
    }
}
