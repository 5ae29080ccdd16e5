#pragma once
// Small helpers shared by the analysis procedures: the module name of
// their error boxes and strict field conversions (a null cell or a text
// that is no number stops the procedure with its error box: a damaged row
// must not be analysed as if its value were zero).
#include "database/recordset.h"
#include "platform/error_box.h"

#include <QString>
#include <cstdint>

namespace analise {

inline const QString MODULO = QStringLiteral("bas__22_analise");

// Reports `e` in the standard error box for `procedimento` of the analysis
// module, unless the database layer has already shown it.
void reporta(const QString& procedimento, const std::exception& e);

// Field conversions; a null cell raises error 94 (invalid use of Null), a
// text that is no number error 13.
QString texto(const database::Recordset& rs, const QString& coluna);
double numero(const database::Recordset& rs, const QString& coluna);
int32_t longo(const database::Recordset& rs, const QString& coluna);

} // namespace analise
