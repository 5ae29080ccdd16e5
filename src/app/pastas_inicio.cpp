/*
 * Picks the start-up folders through Qt, testing the program folder for writing first.
 */
#include "app/pastas_inicio.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

// Needs the QCoreApplication object to exist already.
QString gfun__pasta_programa() { return QCoreApplication::applicationDirPath(); }

QString gfun__pasta_dados_padrao(const QString& pasta_programa)
{
    if (gfun__pasta_gravavel(pasta_programa))
        return QDir::cleanPath(pasta_programa);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

