/*
 * Backs the records window's toolbar with a fixed table of keys and how each is disabled and
 * re-enabled around its command, a hint lookup by pointer position, and a count of a
 * consultation's stored traces. The table is built on the first call and shared afterwards;
 * comando_tecla walks it and hands out a copy of the matching entry. Only the trace count reaches
 * the database, through the slot qry_tabela, which it closes once it has the number.
 */
#include "records/records_commands.h"

#include "database/database.h"
#include "platform/error_box.h"

uint8_t g_byt_tipo_lista_modelos = 0;
uint8_t g_tipo_relatorio = 0;

namespace records {

const std::vector<ComandoTecla>& comandos_teclas()
{
    using T = TeclaEmVolta;
    static const std::vector<ComandoTecla> tabela = {
        {QStringLiteral("key_sair"), T::DesabilitaEHabilita},
        {QStringLiteral("key_paciente_incluir"), T::DesabilitaEHabilita},
        {QStringLiteral("key_paciente_excluir"), T::RestauraExclusao},
        {QStringLiteral("key_paciente_alterar"), T::DesabilitaEHabilita},
        {QStringLiteral("key_consulta_incluir"), T::Intocada},
        {QStringLiteral("key_consulta_excluir"), T::RestauraExclusao},
        {QStringLiteral("key_move_anterior"), T::DesabilitaAntes},
        {QStringLiteral("key_move_proximo"), T::DesabilitaAntes},
        {QStringLiteral("key_paciente_procurar"), T::DesabilitaEHabilita},
        {QStringLiteral("key_paciente_mapa"), T::DesabilitaEHabilita},
        {QStringLiteral("key_salvar_dados"), T::DesabilitaEHabilita},
        // The acquisition command disables and enables its key itself.
        {QStringLiteral("key_aquisicao"), T::Intocada},
        {QStringLiteral("key_imprimir"), T::Intocada},
        {QStringLiteral("key_comprar_acessorios"), T::Intocada},
        {QStringLiteral("key_ultimas_noticias"), T::Intocada},
        {QStringLiteral("key_agendar_calibracao"), T::Intocada},
    };
    return tabela;
}

std::optional<ComandoTecla> comando_tecla(const QString& key)
{
    for (const ComandoTecla& c : comandos_teclas())
        if (c.key == key)
            return c;
    return std::nullopt;
}

std::optional<int> dica_na_posicao(const std::vector<BotaoDica>& botoes, int x)
{
    std::optional<int> resultado;
    for (const BotaoDica& b : botoes) {
        if (x < b.left || x > b.left + b.width)
            continue;
        if (b.tag != 0)
            return b.tag;
        // Kept as a fallback while the search goes on. With buttons {left 0, width 24, tag 0} and
        // {left 24, width 24, tag 5}, x = 24 touches both: the first sets 0, the second returns 5;
        // x = 10 ends with 0.
        resultado = 0;
    }
    return resultado;
}

int contar_tracos_consulta(int32_t id_indice_consulta)
{
    const QString slot = QStringLiteral("qry_tabela");
    // A nonzero result means the query did not open; throwing keeps that from passing as a
    // consultation with 0 traces.
    if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM Consulta_lista_de_exames WHERE id_indice_consulta = ?"),
                          {id_indice_consulta})
        != 0)
        throw platform::RuntimeError(3704, QStringLiteral("A operação não é permitida quando o objeto está fechado."));
    const int n = database::recordset(slot).record_count();
    gsub__fecha_tabela(slot);
    return n;
}

} // namespace records
