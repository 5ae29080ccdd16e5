/*
 * Finds the criterion BERA starts with: the name is read from the settings, looked up in
 * criterio_analise, and its id put into g_ini.
 */
#include "app/criterio_inicio.h"

#include "config/config.h"
#include "database/database.h"
#include "platform/registry.h"
#include "platform/string_table.h"

int32_t gfun__id_criterio_por_nome(QString nome)
{
    const QString padrao = platform::LoadResString(5800);
    if (!padrao.isEmpty())
        nome.remove(padrao, Qt::CaseSensitive);
    const QString slot = QStringLiteral("qry_criterio_analise");
    // Stays 1 when the query fails or returns no row.
    int32_t id = 1;
    if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM criterio_analise WHERE nome=? COLLATE NOME_CI"), {nome}) == 0) {
        auto& rs = database::recordset(slot);
        if (rs.record_count() >= 1) {
            rs.move_first();
            id = static_cast<int32_t>(rs.integer(QStringLiteral("id_criterio_analise")));
        }
    }
    gsub__fecha_tabela(slot);
    return id;
}

bool gsub__define_criterio_padrao()
{
    const QString nome = platform::gfun_Registro_Ler(chave::APLICACAO, secao::ANALISE_AUTOMATICA,
                                                     chave::NOME_CRITERIO_ANALISE, QStringLiteral("-1"));
    // "-1" is also the default passed to the read above, so an absent setting ends here too.
    if (nome == QLatin1String("-1"))
        return false;
    // Changes g_ini in memory only.
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = gfun__id_criterio_por_nome(nome);
    return true;
}
