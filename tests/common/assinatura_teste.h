#pragma once
// Signing with a key of the tests' own, so that downloads can be checked
// against it (the program's built-in key has no private half here).
#include <QByteArray>
#include <QString>

namespace testsupport {

// A fixed Ed25519 key pair made for the tests.
QByteArray chave_privada_teste();   // 32-byte seed
QByteArray chave_publica_teste();   // 32 bytes
// The detached Ed25519 signature (64 bytes) of `dados` under the tests' key.
QByteArray assina_teste(const QByteArray& dados);
// A signed manifest under the tests' key vouching for `dados` published as
// `arquivo` in release `versao`.
QByteArray manifesto_teste(const QString& arquivo, const QString& versao, const QByteArray& dados);

} // namespace testsupport
