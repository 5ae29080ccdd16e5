#include "analysis/automatic_analysis.h"

#include "acquisition/trace_sql.h"
#include "display/display_scale.h"
#include "analysis/analysis_common.h"
#include "analysis/analysis_results.h"
#include "analysis/amplitude_scale.h"
#include "analysis/interlatencies.h"
#include "analysis/peak_search.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/vb_numbers.h"

namespace {
const QString QRY = QStringLiteral("qry_tabela_aux3");
}

resultado_analise_automatica sub__analisa_automaticamente_sinal(int32_t id_indice_consulta, uint8_t tipo,
                                                                uint8_t tracado, uint8_t canal,
                                                                const QString& escala, typ__ondas_matriz& ondas,
                                                                const std::vector<typ__limites_analise>& limites)
{
    if (tipo != EXAME_BERA)
        return resultado_analise_automatica::NaoAplicavel;
    try {
        typ__ondas& onda = ondas(tipo, tracado);
        const int16_t n = vb::CInt(vb::CDbl(onda.str_numero_de_amostras));
        matriz_amostras trabalho;
        // Every channel is rescaled with the full scale channel 1 was stored with.
        gsub__aplica_relacao_fundo_escala(trabalho, onda.sng_sinal_filtrado, n, escala,
                                    onda.Str_Fundo_Escala_Sinal_Aquisitado.at(1), canal, onda);
        sub__analisar_sinal(trabalho, tipo, tracado, limites, n, ondas, canal, 0, 4096, 100.0f, 898.0f, escala);

        database::TransactionGuard transacao;
        database::Recordset& rs = abre_ou_falha(
            QRY,
            QStringLiteral("SELECT Consulta_Lista_de_exames.Id_indice_lista_exames AS Id_indice_lista_exames, "
                           "Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados AS Id_Sinais_Aquisitados "
                           "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                           "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                           "INNER JOIN Consulta_Sinais_aquisitados "
                           "ON Consulta_Lista_de_exames.Id_indice_lista_exames = "
                           "Consulta_Sinais_aquisitados.Id_indice_lista_exames "
                           "WHERE Consulta.Id_indice_consulta=? AND Consulta_Lista_de_exames.Id_Exame=? "
                           "AND Consulta_Lista_de_exames.Id_tipo_Exame=? AND Consulta_Sinais_aquisitados.id_canal=?"),
            {id_indice_consulta, int(tracado), int(tipo), int(canal)});
        if (rs.record_count() != 1) {
            gsub__fecha_tabela(QRY);
            return resultado_analise_automatica::SemSinal;
        }
        rs.move_first();
        const int32_t id_sinal = analise::longo(rs, QStringLiteral("Id_Sinais_Aquisitados"));
        const qint64 id_lista = rs.integer(QStringLiteral("Id_indice_lista_exames"));
        gsub__fecha_tabela(QRY);
        typ__resultados_analise& r = onda.resultados_analise;
        abre_ou_falha(QRY,
                      QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_Criterio_Analise=?, Id_faixa=? "
                                     "WHERE Id_indice_lista_exames=?"),
                      {r.id_criterio_analise, r.id_faixa, id_lista});
        gsub__fecha_tabela(QRY);

        // Every peak slot gets its row, also one where nothing was found.
        for (uint8_t slot = 1; slot <= 7; ++slot)
            analise::grava_linha_resultado(id_sinal, canal, slot, gfun__valores_do_registro(r, canal, slot));
        analise::grava_interlatencias(tipo, tracado, canal, ondas, id_sinal, limites);
        transacao.commit();
        return resultado_analise_automatica::Armazenada;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QRY);
        gsub__fecha_tabela(QStringLiteral("qry_analise_consulta"));
        analise::reporta(QStringLiteral("sub__analisa_automaticamente_sinal"), e);
        return resultado_analise_automatica::Falhou;
    }
}
