/*
 * Builds the in-memory limits in two passes and looks ranges up in them. The first query makes one
 * element per range, in FaixaEstimulo order; the second reads the peak rows of just those ranges
 * and puts each into the element with the same id_faixa. Both go through one recordset name, so
 * the first is closed before the second is opened. Element 0 stays zeroed and is what a lookup
 * without a match returns.
 */
#include "analysis/criteria_limits.h"

#include "analysis/analysis_common.h"
#include "acquisition/trace_sql.h"
#include "database/database.h"
#include "platform/vb_numbers.h"

std::vector<typ__limites_analise> g_limites_analise;

namespace {
const QString QRY = QStringLiteral("qry_criterio_analise");

database::Recordset& abre(const QString& sql, const QVariantList& valores)
{
    return abre_ou_falha(QRY, sql, valores);
}
} // namespace

bool gsub__carrega_limites_analise(std::vector<typ__limites_analise>& limites, int32_t id_criterio_analise)
{
    try {
        // Every criterion: its ranges of all criteria interleaved in one
        // FaixaEstimulo order; the key breaks ties the way the rows were written.
        QString sql = QStringLiteral(
            "SELECT Criterio_Analise.id_criterio_analise AS id_criterio_analise, "
            "Criterio_Analise_Dados.id_faixa AS id_faixa, Criterio_Analise.id_tipo_exame AS id_tipo_exame, "
            "Criterio_Analise.Nome AS Nome, Criterio_Analise_Dados.FaixaEstimulo AS FaixaEstimulo "
            "FROM Criterio_Analise INNER JOIN Criterio_Analise_Dados "
            "ON Criterio_Analise.id_criterio_analise = Criterio_Analise_Dados.id_criterio_analise ");
        QVariantList valores;
        if (id_criterio_analise == 0) {
            // Key 0 selects every criterion except the one keyed -99; other keys are bound as a
            // value.
            sql += QStringLiteral("WHERE Criterio_Analise.id_criterio_analise<>-99 ");
        } else {
            sql += QStringLiteral("WHERE Criterio_Analise.id_criterio_analise=? ");
            valores << id_criterio_analise;
        }
        sql += QStringLiteral("ORDER BY FaixaEstimulo ASC, Criterio_Analise_Dados.id_faixa ASC");

        database::Recordset& rs = abre(sql, valores);
        const int n = rs.record_count();
        QVariantList faixas;
        if (n > 0) {
            // One element more than there are rows, because j is raised before it is used: 3
            // ranges fill elements 1..3 and leave 0 empty.
            limites.assign(size_t(n) + 1, typ__limites_analise{});
            int j = 0;
            for (rs.move_first(); !rs.eof(); rs.move_next()) {
                typ__limites_analise& l = limites[size_t(++j)];
                l.id_criterio_analise = analise::longo(rs, QStringLiteral("id_criterio_analise"));
                l.id_faixa = analise::longo(rs, QStringLiteral("id_faixa"));
                l.id_tipo_exame = vb::CByte(analise::numero(rs, QStringLiteral("id_tipo_exame")));
                l.Nome = analise::texto(rs, QStringLiteral("Nome"));
                l.FaixaEstimulo = analise::texto(rs, QStringLiteral("FaixaEstimulo"));
                faixas << l.id_faixa;
            }
        }
        // The peak query opens the same recordset name, so this one is closed first; `rs` must not
        // be used from here on.
        gsub__fecha_tabela(QRY);
        if (faixas.isEmpty()) {
            // A criterion without ranges: nothing to judge by, rather than
            // the ranges of whatever was loaded before.
            limites.assign(1, typ__limites_analise{});
            return true;
        }

        QStringList marcas;
        // One placeholder per range, so the keys stay bound values: three ranges give IN (?,?,?).
        // The list cannot be empty here, since that case has returned.
        for (qsizetype i = 0; i < faixas.size(); ++i)
            marcas << QStringLiteral("?");
        database::Recordset& picos =
            abre(QStringLiteral("SELECT * FROM Criterio_Analise_Dados_Picos WHERE id_faixa IN (") +
                     marcas.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY id_faixa, tipo_dado, Id_Dados_Picos"),
                 faixas);
        for (picos.move_first(); !picos.eof(); picos.move_next()) {
            const int32_t faixa = analise::longo(picos, QStringLiteral("id_faixa"));
            for (size_t i = 1; i < limites.size(); ++i) {
                typ__limites_analise& l = limites[i];
                if (l.id_faixa != faixa)
                    continue;
                const int32_t tipo = analise::longo(picos, QStringLiteral("Tipo_dado"));
                // The kind indexes an array of seven, so a row with a kind outside 1..6 is
                // skipped; its values stay 0.
                if (l.id_criterio_analise != 0 && tipo >= 1 && tipo <= 6) {
                    for (int k = 1; k <= 8; ++k)
                        l.sng_dados_picos[size_t(tipo)][size_t(k)] =
                            float(analise::numero(picos, QStringLiteral("Pico_%1").arg(k)));
                }
                // The first element with the key takes the row, the same one
                // gfun__limites_da_faixa finds.
                break;
            }
        }
        gsub__fecha_tabela(QRY);
        return true;
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("gsub__carrega_limites_analise"), e);
        gsub__fecha_tabela(QRY);
        return false;
    }
}

const typ__limites_analise& gfun__limites_da_faixa(const std::vector<typ__limites_analise>& limites, int32_t id_faixa)
{
    if (limites.empty())
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    for (size_t i = 1; i < limites.size(); ++i)
        if (limites[i].id_faixa == id_faixa)
            return limites[i];
    // No match is not an error: the caller gets the empty element, whose values are all 0.
    return limites[0];
}
