/*
 * Moves patients, consultations, their texts and the exam types between the database and plain
 * structures, through named recordset slots. A read opens a slot with bound values, walks or
 * counts its rows and copies out what it needs, so a result does not depend on the slot
 * afterwards. Several functions reuse qry_tabela and qry_tabela_aux, so a recordset reference must
 * not be held across calls to them. ler_dados_consulta and gravar_textos work as a pair: both pick
 * the Consulta_Historicos row with the lowest id for a consultation and exam type, so a saved text
 * is the one shown next.
 */
#include "records/records_data.h"

#include "database/database.h"
#include "platform/error_box.h"

namespace records {

namespace {

// A database null becomes an invalid QVariant, which keeps it distinct from an empty text for the
// code that later shows the value.
QVariant coluna(database::Recordset& rs, const QString& nome)
{
    return rs.is_null(nome) ? QVariant() : rs.value(nome);
}

// Converts the row the recordset currently stands on and does not move it; the caller does the
// positioning.
PacienteLinha linha_paciente(database::Recordset& rs)
{
    PacienteLinha p;
    p.id_paciente = static_cast<int32_t>(rs.integer(QStringLiteral("id_paciente")));
    p.nome = rs.text(QStringLiteral("nome"));
    p.id_sexo = coluna(rs, QStringLiteral("id_sexo"));
    // A null birth date is not read at all, so p.nascimento keeps its initial state instead of a
    // converted value.
    if (!rs.is_null(QStringLiteral("nascimento")))
        p.nascimento = rs.date(QStringLiteral("nascimento"));
    p.endereco = coluna(rs, QStringLiteral("Endereco"));
    p.telefone = coluna(rs, QStringLiteral("Telefone"));
    p.bairro = coluna(rs, QStringLiteral("Bairro"));
    p.cidade = coluna(rs, QStringLiteral("cidade"));
    p.cep = coluna(rs, QStringLiteral("cep"));
    p.estado = coluna(rs, QStringLiteral("estado"));
    return p;
}

} // namespace

// Leaves qry_paciente open on return; the vector holds its own copies of the rows.
std::vector<PacienteLinha> ler_pacientes()
{
    gfun__Abre_Tabela(QStringLiteral("qry_paciente"),
                                QStringLiteral("SELECT * FROM paciente ORDER BY nome COLLATE NOME_CI"));
    auto& rs = database::recordset(QStringLiteral("qry_paciente"));
    std::vector<PacienteLinha> linhas;
    linhas.reserve(rs.record_count());
    for (rs.move_first(); !rs.eof(); rs.move_next())
        linhas.push_back(linha_paciente(rs));
    return linhas;
}

// Fetches the names alone, in the same collation order as ler_pacientes, and works in
// qry_tabela_aux so that the patient recordset in qry_paciente is left as it was.
QStringList ler_nomes_pacientes()
{
    gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux"),
                                QStringLiteral("SELECT nome FROM paciente ORDER BY nome COLLATE NOME_CI"));
    auto& rs = database::recordset(QStringLiteral("qry_tabela_aux"));
    QStringList nomes;
    for (rs.move_first(); !rs.eof(); rs.move_next())
        nomes << rs.text(QStringLiteral("nome"));
    gsub__fecha_tabela(QStringLiteral("qry_tabela_aux"));
    return nomes;
}

// The comparison uses the collation of the patient lists, so two spellings that NOME_CI treats as
// equal count as the same patient name. The result of gfun__existe_registro is passed on
// unchanged.
int32_t existe_paciente(const QString& nome)
{
    return gfun__existe_registro(QStringLiteral("qry_tabela"),
                                           QStringLiteral("SELECT * FROM paciente WHERE nome = ? COLLATE NOME_CI"), {nome});
}

// Newest consultation first, so element 0 is the latest one; a patient without consultations gives
// an empty vector. The slot qry_consulta stays open.
std::vector<ConsultaLinha> ler_consultas(int32_t id_paciente)
{
    gfun__Abre_Tabela(QStringLiteral("qry_consulta"),
                                QStringLiteral("SELECT * FROM consulta WHERE id_paciente=? ORDER BY data DESC"),
                                {id_paciente});
    auto& rs = database::recordset(QStringLiteral("qry_consulta"));
    std::vector<ConsultaLinha> linhas;
    for (rs.move_first(); !rs.eof(); rs.move_next())
        linhas.push_back(ConsultaLinha{static_cast<int32_t>(rs.integer(QStringLiteral("id_indice_consulta"))),
                                       rs.date(QStringLiteral("data"))});
    return linhas;
}

int32_t existe_consulta_na_data(int32_t id_paciente, const QDate& data)
{
    return gfun__existe_registro(QStringLiteral("qry_consulta"),
                                           QStringLiteral("SELECT * FROM consulta WHERE id_paciente=? AND data=?"),
                                           {id_paciente, data});
}

// Returns the consultation's key, or 0 both when the query cannot open and when the patient has no
// consultation on that date. A caller cannot tell these two cases apart.
int32_t consulta_na_data(int32_t id_paciente, const QDate& data)
{
    if (gfun__Abre_Tabela(QStringLiteral("qry_tabela"),
                                    QStringLiteral("SELECT * FROM consulta WHERE id_paciente=? AND data=?"),
                                    {id_paciente, data})
        != 0)
        return 0;
    auto& rs = database::recordset(QStringLiteral("qry_tabela"));
    // The count is checked before the column is read, because an empty result has no current row.
    // The key is copied here, ahead of closing the slot.
    const int32_t k = rs.record_count() > 0
                          ? static_cast<int32_t>(rs.integer(QStringLiteral("id_indice_consulta")))
                          : 0;
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    return k;
}

// Both keys must match: a consultation that exists but belongs to another patient gives false.
bool existe_consulta(int32_t id_indice_consulta, int32_t id_paciente)
{
    gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux"),
                                QStringLiteral("SELECT * FROM consulta WHERE id_indice_consulta=? AND id_paciente=?"),
                                {id_indice_consulta, id_paciente});
    auto& rs = database::recordset(QStringLiteral("qry_tabela_aux"));
    const bool existe = rs.record_count() > 0;
    gsub__fecha_tabela(QStringLiteral("qry_tabela_aux"));
    return existe;
}

// Runs two queries: the first gives the date and requester, the second the three texts for the
// exam type. nullopt means the consultation itself was not found; a consultation without a text
// row still returns its data, with textos_para_mostrar deciding what stands in for the texts.
std::optional<DadosConsulta> ler_dados_consulta(int32_t id_indice_consulta, int32_t id_tipo_exame)
{
    // The consultation leads the join: one whose requester is missing (key 0,
    // or a requester deleted since) still shows, and keeps, its texts.
    gfun__Abre_Tabela(
        QStringLiteral("qry_tabela"),
        QStringLiteral("SELECT consulta.data AS data, clinica.id_clinica AS id_clinica_solicitante, "
                       "clinica.nome AS nome, clinica.endereco AS endereco, clinica.telefone AS telefone, "
                       "clinica.bairro AS bairro, clinica.cidade AS cidade, clinica.cep AS cep, "
                       "clinica.estado AS estado "
                       "FROM consulta LEFT JOIN clinica ON clinica.id_clinica = consulta.id_clinica "
                       "WHERE consulta.id_indice_consulta=?"),
        {id_indice_consulta});
    auto& rs = database::recordset(QStringLiteral("qry_tabela"));
    if (rs.record_count() == 0) {
        gsub__fecha_tabela(QStringLiteral("qry_tabela"));
        return std::nullopt;
    }
    DadosConsulta d;
    d.data = rs.date(QStringLiteral("data"));
    // Columns of an unmatched join arrive as null, pass through coluna as invalid values and are
    // turned into display text here. The lambda reads from the open recordset, so its calls must
    // come before the slot is closed.
    auto campo = [&rs](const char* nome) { return texto_ou_interrogacao(coluna(rs, QString::fromLatin1(nome))); };
    d.solicitante = Solicitante{campo("nome"),   campo("endereco"), campo("telefone"), campo("bairro"),
                                campo("cidade"), campo("cep"),      campo("estado")};
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));

    gfun__Abre_Tabela(
        QStringLiteral("qry_tabela_aux"),
        QStringLiteral("SELECT Diagnostico, Historia_Clinica, Avaliacao_Final FROM Consulta_Historicos "
                       "WHERE id_indice_consulta=? AND id_tipo_exame=? ORDER BY id_consulta_historicos"),
        {id_indice_consulta, id_tipo_exame});
    auto& h = database::recordset(QStringLiteral("qry_tabela_aux"));
    // Stays empty when there is no row, which differs from a row whose three columns are null. The
    // values are told apart by position alone, so the order diagnosis, history, evaluation must
    // agree with what textos_para_mostrar reads.
    std::optional<std::array<QVariant, 3>> linha;
    if (h.record_count() > 0)
        linha = std::array<QVariant, 3>{coluna(h, QStringLiteral("Diagnostico")),
                                        coluna(h, QStringLiteral("Historia_Clinica")),
                                        coluna(h, QStringLiteral("Avaliacao_Final"))};
    d.textos = textos_para_mostrar(linha);
    gsub__fecha_tabela(QStringLiteral("qry_tabela_aux"));
    return d;
}

// Counts the rows of one exam type only, whereas contar_tracos_consulta counts those of every
// type. The slot stays open after the count.
int contar_exames(int32_t id_indice_consulta, int32_t id_tipo_exame)
{
    gfun__Abre_Tabela(QStringLiteral("qry_consulta_lista_de_exames"),
                                QStringLiteral("SELECT * FROM Consulta_Lista_de_exames "
                                               "WHERE Id_indice_consulta=? AND id_tipo_exame=?"),
                                {id_indice_consulta, id_tipo_exame});
    return database::recordset(QStringLiteral("qry_consulta_lista_de_exames")).record_count();
}

// Updates the text row of the consultation and exam type, or adds one when there is none. Returns
// false only when the new row cannot be added; in that case no text has been written.
bool gravar_textos(int32_t id_indice_consulta, int32_t id_tipo_exame, const TextosConsulta& caixas,
                   const TextosAlterados& alterados)
{
    const TextosConsulta t = textos_para_gravar(caixas);
    gfun__Abre_Tabela(QStringLiteral("qry_tabela"),
                                QStringLiteral("SELECT * FROM Consulta_Historicos "
                                               "WHERE id_indice_consulta=? AND id_tipo_exame=? "
                                               "ORDER BY id_consulta_historicos"),
                                {id_indice_consulta, id_tipo_exame});
    auto& rs = database::recordset(QStringLiteral("qry_tabela"));
    // A new row has nothing to keep: it takes every text as the boxes hold it.
    const bool nova = rs.record_count() == 0;
    if (nova) {
        // Here -1 is the success value; anything else ends the save with the slot closed. The two
        // keys set afterwards tie the new row to its consultation and exam type, which is how
        // later reads find it.
        if (gfun__Registro_Adiciona(QStringLiteral("qry_tabela"), QStringLiteral("Consulta_Historicos"),
                                              QStringLiteral("id_consulta_historicos"))
            != -1) {
            gsub__fecha_tabela(QStringLiteral("qry_tabela"));
            return false;
        }
        rs.set_value(QStringLiteral("id_indice_consulta"), id_indice_consulta);
        rs.set_value(QStringLiteral("id_tipo_exame"), id_tipo_exame);
    } else {
        // With the query's ordering this is the row with the lowest id, the same one
        // ler_dados_consulta shows.
        rs.move_first();
    }
    // In an existing row only the texts flagged as altered are replaced. If just the diagnosis
    // changed, Historia_Clinica and Avaliacao_Final are not set and keep their stored content,
    // even if the boxes hold something else.
    if (nova || alterados.historia_clinica)
        rs.set_value(QStringLiteral("Historia_Clinica"), t.historia_clinica);
    if (nova || alterados.avaliacao_final)
        rs.set_value(QStringLiteral("Avaliacao_Final"), t.avaliacao_final);
    if (nova || alterados.diagnostico)
        rs.set_value(QStringLiteral("Diagnostico"), t.diagnostico);
    rs.update();
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    return true;
}

// The list follows the id order but carries no ids, so a position is not a code: with ids 1, 2 and
// 4, the name of 4 sits at index 2.
QStringList ler_tipos_exame()
{
    gfun__Abre_Tabela(QStringLiteral("qry_tipo_exame"),
                                QStringLiteral("SELECT * FROM Tipo_Exame ORDER BY id_Tipo_Exame ASC"));
    auto& rs = database::recordset(QStringLiteral("qry_tipo_exame"));
    QStringList nomes;
    for (rs.move_first(); !rs.eof(); rs.move_next())
        nomes << rs.text(QStringLiteral("Tipo_Exame"));
    gsub__fecha_tabela(QStringLiteral("qry_tipo_exame"));
    return nomes;
}

} // namespace records
