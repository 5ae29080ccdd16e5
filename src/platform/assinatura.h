#pragma once
// Ed25519 signatures of what the program downloads and then runs or
// unpacks (the software update, the remote-support program), checked
// against a public key built into the program with OpenSSL's libcrypto. A
// checksum fetched from the same host proves nothing; a signature made
// with the maker's private key does.
#include <QByteArray>
#include <QString>
#include <optional>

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

// A release is signed as a small manifest, never as bare bytes, so that a
// signature names what it vouches for and an older release cannot be
// offered again as an update. The manifest is text, one "key=value" a line:
//   arquivo=inst_qvr.zip
//   versao=2.2.15
//   sha256=<64 hexadecimal digits of the file>
//   assinatura=<base64 of the Ed25519 signature of every byte before this line>
struct ManifestoAssinado {
    QString arquivo;     // the bare file name the release is published under
    QString versao;      // the release's version, as "a.b.c"
    QByteArray sha256;   // 32 raw bytes
};

// The manifest text without its signature line, as the maker signs it.
QByteArray texto_manifesto(const ManifestoAssinado& m);
// Reads `texto` and checks its signature under the maker's key: nullopt
// when a field is missing or malformed, or the signature does not verify.
std::optional<ManifestoAssinado> le_manifesto_assinado(const QByteArray& texto);
// True when the file at `caminho` (at most `limite` bytes) carries the
// manifest's bare name and its SHA-256.
bool arquivo_confere_manifesto(const QString& caminho, const ManifestoAssinado& m,
                               qint64 limite = qint64(512) * 1024 * 1024);

} // namespace platform
