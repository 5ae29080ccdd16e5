/*
 * Reads the exams of a protocol from the database, either all of them into trace records or one
 * into a settings record. Both loaders start from the same joined SELECT, add their own WHERE
 * clause and open it in a named recordset slot. Each closes its slot on the way out, after a
 * failure too, and turns an exception that reaches it into an error box and a result of 0. A
 * caller that hands the first loader a list gets refused rows described there while the rest of
 * the protocol still loads.
 */
#include "protocols/roteiros_dados.h"

#include "acquisition/trace_load.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

uint8_t g_byt_tipo_exame_roteiro = 0;
uint8_t g_byt_usar_roteiro_aquisicao = 0;
QString g_str_nome_roteiro_selecionado;
typ__ondas_matriz g_ondas_roteiro;

namespace {

const QString kModulo = QStringLiteral("bas__22_roteiros");
const QString QRY_TABELA = QStringLiteral("qry_tabela");
const QString QRY_ROTEIROS_DADOS = QStringLiteral("qry_roteiros_dados");

// The joined rows of a protocol's exams, in exam order. The protocol's own
// row comes back once with empty exam columns when it has no exams.
const QString kSelectExames = QStringLiteral(
    "SELECT Roteiros.id_roteiro AS id_roteiro, Roteiros.id_tipo_exame AS id_tipo_exame, "
    "Roteiros_Dados.id_roteiro_dados AS id_roteiro_dados, Roteiros_Dados.id_exame AS id_exame, "
    "Roteiros_Dados.id_canal AS id_canal, Roteiros_Dados.Numero_de_vezes AS Numero_de_vezes, "
    "Configuracao_Exame.* "
    "FROM (Roteiros LEFT JOIN Roteiros_Dados ON Roteiros.Id_Roteiro = Roteiros_Dados.Id_Roteiro) "
    "LEFT JOIN Configuracao_Exame "
    "ON Roteiros_Dados.Id_Configuracao_Exame = Configuracao_Exame.Id_Configuracao_Exame ");

// The operator's account of an exam row the loader could not take: its
// number as stored, the column its error names and that column's text.
QString exame_nao_usado(const database::Recordset& rs, const std::exception& e)
{
    QString descricao = QString::fromLocal8Bit(e.what());
    // A RuntimeError carries its description as a QString, so that text is preferred to the narrow
    // one from what().
    if (const auto* re = dynamic_cast<const platform::RuntimeError*>(&e))
        descricao = re->description();
    QString coluna;
    // The column is taken from the last pair of parentheses: a description ending in
    // "(roteiros_dados.Numero_de_vezes)" gives that name in `coluna` and "Numero_de_vezes" in
    // `campo`. Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name.
    const qsizetype abre_par = descricao.lastIndexOf(QLatin1Char('('));
    const qsizetype fecha_par = descricao.lastIndexOf(QLatin1Char(')'));
    if (abre_par >= 0 && fecha_par > abre_par)
        coluna = descricao.mid(abre_par + 1, fecha_par - abre_par - 1);
    const QString campo = coluna.mid(coluna.lastIndexOf(QLatin1Char('.')) + 1);
    const QString valor = !campo.isEmpty() && rs.has_field(campo) ? rs.value(campo).toString() : QString();
    QString exame = rs.value(QStringLiteral("id_exame")).toString();
    // A numeric exam number gets two digits, 7 becoming "07"; other text is shown as stored.
    if (vb::IsNumeric(exame))
        exame = vb::Format(vb::CDbl(exame), QStringLiteral("00"));
    return platform::LoadResString(17015).arg(exame, coluna.isEmpty() ? descricao : coluna, valor);
}

database::Recordset& abre(const QString& slot, const QString& sql, const QVariantList& valores)
{
    // Throwing here takes a failed open to the catch block of the calling loader, so neither
    // loader tests for it.
    if (gfun__Abre_Tabela(slot, sql, valores) != 0)
        throw platform::RuntimeError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return database::recordset(slot);
}

} // namespace

int16_t gfun__carrega_exames_roteiros(int32_t id_roteiro, uint8_t tipo, typ__ondas_matriz& ondas,
                                      QStringList* nao_usados)
{
    try {
        // Redimensioning leaves room for this type alone, so it is done only when the matrix
        // cannot hold exams 1 to 99 of `tipo`. Otherwise just this type's slots are reset and the
        // other types keep their exams.
        if (!ondas.dimensionada() || tipo < ondas.tipo_inicial() || tipo > ondas.tipo_final() ||
            ondas.exame_inicial() > 1 || ondas.exame_final() < 99)
            ondas.redimensionar(tipo, tipo, 1, 99);
        else
            for (int e = 1; e <= 99; ++e)
                ondas(tipo, e) = typ__ondas{};

        database::Recordset& rs = abre(QRY_ROTEIROS_DADOS,
                                       kSelectExames + QStringLiteral("WHERE Roteiros.id_roteiro=? "
                                                                      "ORDER BY Roteiros_Dados.id_exame"),
                                       {id_roteiro});
        int16_t resultado = -1;
        bool algum = false;
        for (rs.move_first(); !rs.eof(); rs.move_next()) {
            // The LEFT JOIN gives a protocol without exams one row whose exam columns are null; it
            // must not reach the row loader.
            if (rs.is_null(QStringLiteral("id_exame"))) {
                resultado = 0;  // a protocol without exams
                break;
            }
            // Without a list, one refused row throws to the outer catch: the load stops there with
            // the error box and 0, and slots filled before it stay filled.
            if (!nao_usados) {
                // The reading of an exam row the protocol import judges its
                // archive's rows by.
                gsub__carrega_exame_roteiro(ondas, tipo, rs);
                continue;
            }
            try {
                gsub__carrega_exame_roteiro(ondas, tipo, rs);
                algum = true;
            } catch (const std::exception& e) {
                *nao_usados << exame_nao_usado(rs, e);
            }
        }
        gsub__fecha_tabela(QRY_ROTEIROS_DADOS);
        // When every row was refused the result is 0 but no box is shown; the caller tells this
        // from a protocol without exams by the entries in `nao_usados`.
        if (nao_usados && !nao_usados->isEmpty() && !algum)
            return 0;
        return resultado;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QRY_ROTEIROS_DADOS);
        platform::gsub__erro_padrao(QStringLiteral("gfun__carrega_exames_roteiros"), kModulo, e, true);
        return 0;
    }
}

uint8_t gfun__carrega_configuracao_exame(int32_t id_roteiro, uint8_t tipo, int id_exame, typ__ini& ini,
                                         int32_t& id_configuracao_exame, int32_t& id_roteiro_dados,
                                         uint8_t* numero_de_vezes)
{
    // Cleared before anything can fail, so the return for a missing exam already leaves both ids
    // 0.
    id_configuracao_exame = 0;
    id_roteiro_dados = 0;
    try {
        // `tipo` indexes ini.exame below, so it is checked before the query; the throw is reported
        // by this function's own catch.
        if (tipo >= NUM_ELEMENTOS_EXAME)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        database::Recordset& rs = abre(QRY_TABELA,
                                       kSelectExames + QStringLiteral("WHERE Roteiros.id_roteiro=? AND "
                                                                      "Roteiros.id_tipo_exame=? AND "
                                                                      "Roteiros_Dados.id_exame=?"),
                                       {id_roteiro, int(tipo), id_exame});
        if (rs.record_count() == 0) {
            gsub__fecha_tabela(QRY_TABELA);
            return 0;
        }
        rs.move_first();
        if (numero_de_vezes)
            *numero_de_vezes = gfun__numero_de_vezes_roteiro(rs.value(QStringLiteral("Numero_de_vezes")),
                                                             QStringLiteral("roteiros_dados.Numero_de_vezes"));
        id_roteiro_dados = int32_t(rs.integer(QStringLiteral("id_roteiro_dados")));
        id_configuracao_exame = int32_t(rs.integer(QStringLiteral("Id_Configuracao_Exame")));
        typ__configuracao_exame& e = ini.exame[tipo];
        // The field table pairs each column with a member of the exam record. A column absent from
        // the recordset leaves the value already in `ini`. The left channel is filled whatever ear
        // the exam is for, since the ear travels in the return value.
        for (const campo_canal_exame& c : g_campos_canal_exame) {
            const QString coluna = QString::fromLatin1(c.coluna);
            if (rs.has_field(coluna))
                (e.*c.membro)[CANAL_ESQUERDO] = rs.text(coluna);
        }
        ini.str_gerais_tipo_de_fone = rs.text(QStringLiteral("Str_Tipo_de_Fone"));
        // Read before the slot is closed, because `rs` refers to the recordset in that slot.
        const uint8_t canal = uint8_t(rs.integer(QStringLiteral("id_canal")));
        gsub__fecha_tabela(QRY_TABELA);
        return canal;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QRY_TABELA);
        // The ids may have been set before a later read failed. They are cleared again so that 0
        // never comes with a usable id, though `ini` may hold some of the exam's fields by then.
        id_configuracao_exame = 0;
        id_roteiro_dados = 0;
        platform::gsub__erro_padrao(QStringLiteral("gfun__carrega_configuracao_exame"), kModulo, e, true);
        return 0;
    }
}
