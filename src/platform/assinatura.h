#pragma once
// Ed25519 signatures of what the program downloads and then runs or
// unpacks (the software update, the remote-support program), checked
// against a public key built into the program with OpenSSL's libcrypto. A
// checksum fetched from the same host proves nothing; a signature made
// with the maker's private key does.
#include <QByteArray>
#include <QString>

namespace platform {

inline constexpr int kTamanhoAssinaturaEd25519 = 64;
inline constexpr int kTamanhoChaveEd25519 = 32;

// True when `assinatura` (64 raw bytes) is the Ed25519 signature of `dados`
// under `chave_publica` (32 raw bytes).
bool verifica_assinatura_ed25519(const QByteArray& dados, const QByteArray& assinatura,
                                 const QByteArray& chave_publica);

// The maker's public key the downloads are checked against.
QByteArray chave_publica_downloads();
// Tests check downloads signed with a key of their own; empty restores the built-in key.
void definir_chave_publica_downloads(const QByteArray& chave);

// The file at `caminho` (read whole, at most `limite` bytes) against its
// detached signature under the maker's key.
bool verifica_arquivo_assinado(const QString& caminho, const QByteArray& assinatura,
                               qint64 limite = qint64(512) * 1024 * 1024);

} // namespace platform
