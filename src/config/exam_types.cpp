/*
 * Translates exam names to codes and back through one table whose subscript is the code. Slot 0
 * holds an empty name and both directions skip it, so an empty name is reported as unexpected
 * instead of matching code 0.
 */
#include "config/exam_types.h"

#include "platform/error_box.h"

#include <array>

namespace {

// The names Tipo_Exame keeps for codes 1..10; the tabs carry exactly these.
const std::array<QString, 11>& nomes()
{
    // Built on the first call, so the names are ready even for a caller that runs during static
    // initialisation.
    static const std::array<QString, 11> n{
        QString(), QStringLiteral("BERA"), QStringLiteral("MLR"), QStringLiteral("LLR"),
        QStringLiteral("P300"), QStringLiteral("MMN"), QStringLiteral("SSP"),
        QStringLiteral("EcochG"), QStringLiteral("VEMP"), QStringLiteral("EEG"),
        QStringLiteral("EOA")};
    return n;
}

} // namespace

uint8_t gfun__retorna_codigo_exame(const QString& nome)
{
    for (uint8_t codigo = 1; codigo < nomes().size(); ++codigo)
        if (nome == nomes()[codigo])
            return codigo;
    platform::gsub__situacao_nao_prevista(QStringLiteral("gfun__retorna_codigo_exame"),
                                          QStringLiteral("bas__22_funcoes_gerais"));
    return 0;
}

QString gfun__retorna_descricao_exame(uint8_t codigo)
{
    if (codigo >= 1 && codigo < nomes().size())
        return nomes()[codigo];
    return QString();
}
