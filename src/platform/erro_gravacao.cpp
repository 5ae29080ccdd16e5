/*
 * Fills the shortage message in a single arg() pass, so a folder name containing "%2" is not
 * itself replaced.
 */
#include "platform/erro_gravacao.h"

#include "platform/string_table.h"

#include <QDir>

namespace platform {

QString texto_sem_espaco(const QString& pasta, quint64 necessario, quint64 livre)
{
    constexpr quint64 mb = quint64(1) << 20;
    return LoadResString(9567)
        .arg(QDir::toNativeSeparators(pasta), QString::number((necessario + mb - 1) / mb), QString::number(livre / mb));
}

} // namespace platform
