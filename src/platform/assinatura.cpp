/*
 * Checks downloads against an Ed25519 public key, either by a signature over a whole file or
 * through a short signed manifest that binds a file name and version to a SHA-256. For the
 * manifest, le_manifesto_assinado verifies and parses the text, and arquivo_confere_manifesto then
 * compares a file with the result; the second checks no signature, so it relies on the first. Both
 * signature paths take their key from chave_publica_downloads, so a replacement key must be set
 * before they run.
 */
#include "platform/assinatura.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <memory>
#include <openssl/evp.h>

namespace platform {

namespace {

// The maker's download-signing key. The private half never enters this
// repository; releases are signed with it off line.
constexpr unsigned char kChaveFabricante[kTamanhoChaveEd25519] = {
    0x2e, 0x91, 0xef, 0x4d, 0x15, 0x4e, 0x95, 0x94, 0xfa, 0x98, 0x92, 0xe9, 0x35, 0x82, 0x0a, 0x25,
    0x62, 0x47, 0x6d, 0x5b, 0x64, 0x33, 0x82, 0x73, 0xba, 0x8e, 0xc0, 0x67, 0x46, 0x56, 0x7d, 0xa2};

QByteArray& chave_definida()
{
    // Empty means that no replacement was set.
    static QByteArray chave;
    return chave;
}

} // namespace

bool verifica_assinatura_ed25519(const QByteArray& dados, const QByteArray& assinatura,
                                 const QByteArray& chave_publica)
{
    if (assinatura.size() != kTamanhoAssinaturaEd25519 || chave_publica.size() != kTamanhoChaveEd25519)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(chave_publica.constData()),
                                    size_t(chave_publica.size())),
        &EVP_PKEY_free);
    if (!chave)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest stays null because Ed25519 does its own hashing; it also takes the message in one
    // call, which is why callers hold all the bytes in memory.
    if (!contexto || EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, chave.get()) != 1)
        return false;
    // Errors can come back as negative numbers, so only an exact 1 counts as a match.
    return EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char*>(assinatura.constData()),
                            size_t(assinatura.size()), reinterpret_cast<const unsigned char*>(dados.constData()),
                            size_t(dados.size())) == 1;
}

QByteArray chave_publica_downloads()
{
    if (!chave_definida().isEmpty())
        return chave_definida();
    return QByteArray(reinterpret_cast<const char*>(kChaveFabricante), kTamanhoChaveEd25519);
}

// An empty key brings the built-in one back; one of the wrong length is stored, and then every
// verification fails.
void definir_chave_publica_downloads(const QByteArray& chave) { chave_definida() = chave; }

bool verifica_arquivo_assinado(const QString& caminho, const QByteArray& assinatura, qint64 limite)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() > limite)
        return false;
    const QByteArray dados = arquivo.readAll();
    // readAll returns what it got when a read fails, so a short result is caught here.
    if (dados.size() != arquivo.size())
        return false;
    return verifica_assinatura_ed25519(dados, assinatura, chave_publica_downloads());
}

QByteArray texto_manifesto(const ManifestoAssinado& m)
{
    // The signature covers these exact bytes, final line break included.
    return "arquivo=" + m.arquivo.toUtf8() + "\nversao=" + m.versao.toUtf8() + "\nsha256=" + m.sha256.toHex() + "\n";
}

std::optional<ManifestoAssinado> le_manifesto_assinado(const QByteArray& texto)
{
    // A manifest is a few short lines; anything larger is not one.
    if (texto.size() > 4096)
        return std::nullopt;
    const qsizetype inicio = texto.startsWith("assinatura=") ? 0 : texto.indexOf("\nassinatura=");
    if (inicio < 0)
        return std::nullopt;
    // The line break before the signature line belongs to the signed part: in "a=b\nassinatura=X"
    // inicio is 3, corte is 4 and "a=b\n" is verified.
    const qsizetype corte = inicio == 0 ? 0 : inicio + 1;
    const QByteArray assinado = texto.left(corte);
    const QByteArray assinatura =
        QByteArray::fromBase64(texto.mid(corte + qsizetype(sizeof("assinatura=") - 1)).trimmed(),
                               QByteArray::AbortOnBase64DecodingErrors);
    if (!verifica_assinatura_ed25519(assinado, assinatura, chave_publica_downloads()))
        return std::nullopt;
    ManifestoAssinado m;
    bool tem_arquivo = false, tem_versao = false, tem_soma = false;
    for (const QByteArray& linha : assinado.split('\n')) {
        if (linha.isEmpty())
            continue;
        const qsizetype igual = linha.indexOf('=');
        if (igual <= 0)
            return std::nullopt;
        const QByteArray chave = linha.left(igual);
        const QByteArray valor = linha.mid(igual + 1).trimmed();
        // A field already accepted does not match again, so its repeat reaches the last branch and
        // refuses the manifest.
        if (chave == "arquivo" && !tem_arquivo) {
            m.arquivo = QString::fromUtf8(valor);
            tem_arquivo = !m.arquivo.isEmpty() && !m.arquivo.contains(QLatin1Char('/'));
        } else if (chave == "versao" && !tem_versao) {
            m.versao = QString::fromUtf8(valor);
            tem_versao = !m.versao.isEmpty();
        } else if (chave == "sha256" && !tem_soma) {
            m.sha256 = QByteArray::fromHex(valor);
            // fromHex skips characters that are not hex digits, so the decoded size counts too: 62
            // digits and two strays give 31 bytes.
            tem_soma = valor.size() == 64 && m.sha256.size() == 32;
        } else {
            return std::nullopt;
        }
    }
    if (!tem_arquivo || !tem_versao || !tem_soma)
        return std::nullopt;
    return m;
}

bool arquivo_confere_manifesto(const QString& caminho, const ManifestoAssinado& m, qint64 limite)
{
    if (QFileInfo(caminho).fileName() != m.arquivo)
        return false;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() > limite)
        return false;
    QCryptographicHash soma(QCryptographicHash::Sha256);
    // Reads the file in blocks to its end, so it is never held whole in memory.
    if (!soma.addData(&arquivo))
        return false;
    return soma.result() == m.sha256;
}

} // namespace platform
