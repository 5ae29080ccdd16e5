/*
 * Signs test data with a fixed Ed25519 key through OpenSSL, so that a test can build a manifest
 * and check it against the matching public key. The key object is rebuilt from the seed at each
 * use, so nothing is shared and the calls may come in any order. For a manifest, the data is
 * hashed, the hash is laid out as text with the file name and release, and that text is signed.
 */
#include "common/assinatura_teste.h"

#include "platform/assinatura.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/evp.h>

namespace testsupport {

namespace {
using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Chave chave_teste()
{
    const QByteArray seed = chave_privada_teste();
    return Chave(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(seed.constData()),
                                              size_t(seed.size())),
                 &EVP_PKEY_free);
}
} // namespace

QByteArray chave_privada_teste()
{
    return QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
}

QByteArray chave_publica_teste()
{
    Chave chave = chave_teste();
    QByteArray publica(32, '\0');
    size_t n = size_t(publica.size());
    EVP_PKEY_get_raw_public_key(chave.get(), reinterpret_cast<unsigned char*>(publica.data()), &n);
    return publica;
}

QByteArray assina_teste(const QByteArray& dados)
{
    Chave chave = chave_teste();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray assinatura(64, '\0');
    size_t n = size_t(assinatura.size());
    // Ed25519 does its own hashing, so OpenSSL requires a null digest here and takes the whole
    // message in one call.
    if (EVP_DigestSignInit(contexto.get(), nullptr, nullptr, nullptr, chave.get()) != 1 ||
        EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &n,
                       reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size())) != 1)
        return {};
    return assinatura;
}

QByteArray manifesto_teste(const QString& arquivo, const QString& versao, const QByteArray& dados)
{
    const QByteArray texto = platform::texto_manifesto(
        {arquivo, versao, QCryptographicHash::hash(dados, QCryptographicHash::Sha256)});
    // The signature covers only the text before this line, so a check must leave this line out.
    return texto + "assinatura=" + assina_teste(texto).toBase64() + "\n";
}

} // namespace testsupport
