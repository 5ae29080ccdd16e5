#pragma once
// The settings' INI files read and written here as QSettings (INI format)
// reads and writes them, so that the registry can hand the whole file to
// the checked write: the same sections, key and value escaping and order,
// byte for byte, and a file QSettings wrote, or a person edited, reads as
// QSettings reads it (comments dropped, a repeated section or key merged,
// unquoted commas making a list).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <map>

namespace platform {

// Every key of a file by its path "section/key" ("key" alone in the file's
// general section), compared case-sensitively as QSettings does here, with
// its value as QSettings types it (a text, a list where unquoted commas
// made one, the "@..." forms). QSettings writes the sections, and the keys
// in each, in the order of their names, whatever order the file had.
using conteudo_ini = std::map<QString, QVariant>;

conteudo_ini ler_ini(QByteArrayView dados);
QByteArray escrever_ini(const conteudo_ini& conteudo);

// A key path as QSettings takes it: no leading, trailing or doubled "/".
QString caminho_ini_normalizado(const QString& caminho);

} // namespace platform
