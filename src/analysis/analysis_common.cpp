/*
 * Reads recordset cells strictly and reports the analysis procedures' errors. texto and numero
 * fetch through nao_nulo and longo goes through numero, so a null throws before any conversion is
 * tried.
 */
#include "analysis/analysis_common.h"

#include "acquisition/trace_sql.h"
#include "platform/vb_numbers.h"

#include <cmath>

namespace analise {

void reporta(const QString& procedimento, const std::exception& e)
{
    if (dynamic_cast<const falha_ja_reportada*>(&e))
        return;
    platform::gsub__erro_padrao(procedimento, MODULO, e, true);
}

namespace {
QVariant nao_nulo(const database::Recordset& rs, const QString& coluna)
{
    const QVariant v = rs.value(coluna);
    if (v.isNull())
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    return v;
}
} // namespace

QString texto(const database::Recordset& rs, const QString& coluna) { return nao_nulo(rs, coluna).toString(); }

double numero(const database::Recordset& rs, const QString& coluna)
{
    const QVariant v = nao_nulo(rs, coluna);
    // The ok flag below covers only cells that are not text; text is converted, or refused, by
    // vb::CDbl.
    if (v.typeId() == QMetaType::QString)
        return vb::CDbl(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return d;
}

int32_t longo(const database::Recordset& rs, const QString& coluna) { return vb::CLng(numero(rs, coluna)); }

} // namespace analise
