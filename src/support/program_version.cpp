#include "support/program_version.h"

QString gfun__texto_versao(int maior, int menor, int revisao)
{
    return QString::number(maior).left(1) + QLatin1Char('.') + QString::number(menor).left(1) +
           QLatin1Char('.') + QString::number(revisao).left(3);
}

QString texto_copyright()
{
    return QStringLiteral("Copyright © QUENDRALI. Todos os direitos reservados.");
}
