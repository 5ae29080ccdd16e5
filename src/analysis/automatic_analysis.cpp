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
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <optional>

namespace {
const QString QRY = QStringLiteral("qry_tabela_aux3");
// Bounds no searched value reaches (the search moves the channel to the
// middle line, wherever its stored values lie): no crest is cut off.
constexpr int16_t LIMITE_INFERIOR_BUSCA = std::numeric_limits<int16_t>::min();
constexpr int16_t LIMITE_SUPERIOR_BUSCA = std::numeric_limits<int16_t>::max();
}

resultado_analise_automatica sub__analisa_automaticamente_sinal(int32_t id_indice_consulta, uint8_t tipo,
                                                                uint8_t tracado, uint8_t canal,
                                                                const QString& escala, typ__ondas_matriz& ondas,
                                                                const std::vector<typ__limites_analise>& limites)
{
    if (tipo != EXAME_BERA)
        return resultado_analise_automatica::NaoAplicavel;
    // The results as they stand: a failed store puts them back, so that
    // memory never holds what the database lacks.
    std::optional<typ__resultados_analise> antes;
    try {
        typ__ondas& onda = ondas(tipo, tracado);
        antes = onda.resultados_analise;
        const int16_t n = vb::CInt(vb::CDbl(onda.str_numero_de_amostras));
        // A result is a function of the stored signal and the criterion: the
        // channel is searched and measured as stored, at the full scale it
        // was stored with, whatever scale the screen shows it at and wherever
        // its curve stands. Rescaling to the shown scale would put the
        // channel's crests at the mercy of the picture's edges (a channel
        // never drawn has no fitted offset, a fine scale lifts a wave out of
        // the picture) and its whole-number comparisons at the mercy of a
        // coarse one. Only a stored scale outside the list, which carries no
        // amplitude of its own, is read at the chosen one, as it is drawn.
        const QString armazenada = onda.Str_Fundo_Escala_Sinal_Aquisitado.at(canal);
        const QString medida = fator_fundo_escala_visualizacao(armazenada) > 0 ? armazenada : escala;
        // A search that stopped has said why; the slots it reached hold new
        // results and the others old ones, with no amplitudes: no analysis
        // to store. The channel keeps what it had, in memory and on its rows.
        if (!sub__analisar_sinal(onda.sng_sinal_filtrado, tipo, tracado, limites, n, ondas, canal,
                                 LIMITE_INFERIOR_BUSCA, LIMITE_SUPERIOR_BUSCA, 100.0f, 898.0f, medida))
            throw falha_ja_reportada();

        database::TransactionGuard transacao;
        // Bound statements of their own: the general recordset reads the
        // table's layout at every open, which would dominate the analysis.
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT Consulta_Lista_de_exames.Id_indice_lista_exames, "
                                 "Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados "
                                 "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                                 "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                                 "INNER JOIN Consulta_Sinais_aquisitados "
                                 "ON Consulta_Lista_de_exames.Id_indice_lista_exames = "
                                 "Consulta_Sinais_aquisitados.Id_indice_lista_exames "
                                 "WHERE Consulta.Id_indice_consulta=? AND Consulta_Lista_de_exames.Id_Exame=? "
                                 "AND Consulta_Lista_de_exames.Id_tipo_Exame=? AND Consulta_Sinais_aquisitados.id_canal=?"));
        for (const QVariant& v : QVariantList{id_indice_consulta, int(tracado), int(tipo), int(canal)})
            q.addBindValue(v);
        if (!q.exec())
            throw platform::RuntimeError(-2147467259, q.lastError().text());
        QVariant id_lista, id_sinal_v;
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            id_lista = q.value(0);
            id_sinal_v = q.value(1);
        }
        if (linhas != 1)
            return resultado_analise_automatica::SemSinal;
        if (id_sinal_v.isNull())
            throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
        const int32_t id_sinal = id_sinal_v.toInt();
        typ__resultados_analise& r = onda.resultados_analise;
        QSqlQuery u(database::cnt_banco());
        u.prepare(QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_Criterio_Analise=?, Id_faixa=? "
                                 "WHERE Id_indice_lista_exames=?"));
        u.addBindValue(r.id_criterio_analise);
        u.addBindValue(r.id_faixa);
        u.addBindValue(id_lista);
        if (!u.exec())
            throw platform::RuntimeError(-2147467259, u.lastError().text());

        // Every peak slot gets its row, also one where nothing was found.
        {
            const analise::lote_linhas_resultado lote;
            for (uint8_t slot = 1; slot <= 7; ++slot)
                analise::grava_linha_resultado(id_sinal, canal, slot, gfun__valores_do_registro(r, canal, slot));
            analise::grava_interlatencias(tipo, tracado, canal, ondas, id_sinal, limites);
        }
        transacao.commit();
        return resultado_analise_automatica::Armazenada;
    } catch (const std::exception& e) {
        if (antes)
            ondas(tipo, tracado).resultados_analise = *antes;
        gsub__fecha_tabela(QRY);
        gsub__fecha_tabela(QStringLiteral("qry_analise_consulta"));
        analise::reporta(QStringLiteral("sub__analisa_automaticamente_sinal"), e);
        return resultado_analise_automatica::Falhou;
    }
}
