#pragma once
// Device data files for the tests: the reader refuses every transducer and
// signal that no valid line sets, so a test's file names them all and
// lacks only what the test means it to lack.
#include "device/device_data.h"

#include <QStringList>

namespace testsupport {

// `linhas` as given, then a line for each transducer and signal that no
// line of them names (appended, so that the given lines keep their
// numbers): the values of that row of `base`, or 0 dB without it.
inline QStringList com_todos_os_ajustes(QStringList linhas, const DadosDispositivo* base = nullptr)
{
    QStringList nomeados;
    for (const QString& l : linhas) {
        const QStringList c = l.split(QLatin1Char(';'));
        if (c.size() >= 3 && c.at(0) == QLatin1String("7"))
            nomeados << c.at(1) + QLatin1Char(';') + c.at(2);
    }
    for (const QString& fone : g_fones_calibracao)
        for (const QString& sinal : g_sinais_calibracao) {
            const QString par = fone + QLatin1Char(';') + sinal;
            if (nomeados.contains(par))
                continue;
            const bool b71 = fone == QLatin1String("B-71");
            QString esq = QStringLiteral("0"), dir = QStringLiteral("0");
            if (base) {
                for (const auto& row : base->calibracao)
                    if (row[0] == fone && row[1] == sinal) {
                        esq = row[2];
                        dir = row[3];
                    }
            }
            linhas << QStringLiteral("7;") + par + QLatin1Char(';') + esq + (b71 ? QString() : QLatin1Char(';') + dir);
        }
    return linhas;
}

} // namespace testsupport
