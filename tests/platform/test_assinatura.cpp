// Ed25519 signatures of downloads: a published test vector, and every
// change to the data, the signature or the key refused.
#include "common/assinatura_teste.h"
#include "common/test_support.h"
#include "platform/assinatura.h"

#include <gtest/gtest.h>

namespace {

// RFC 8032, section 7.1, test 1 (the empty message).
const QByteArray kPublica =
    QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const QByteArray kAssinaturaVazia = QByteArray::fromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");

TEST(Assinatura, VetorPublicadoEAlteracoesRecusadas)
{
    EXPECT_TRUE(platform::verifica_assinatura_ed25519(QByteArray(), kAssinaturaVazia, kPublica));
    EXPECT_EQ(testsupport::chave_publica_teste(), kPublica);
    EXPECT_EQ(testsupport::assina_teste(QByteArray()), kAssinaturaVazia);

    const QByteArray dados("inst_qvr.zip: conteúdo do instalador");
    const QByteArray assinatura = testsupport::assina_teste(dados);
    EXPECT_TRUE(platform::verifica_assinatura_ed25519(dados, assinatura, kPublica));
    QByteArray outro = dados;
    outro[3] = char(outro[3] ^ 1);
    QByteArray torta = assinatura;
    torta[10] = char(torta[10] ^ 0x80);
    QByteArray outra_chave = kPublica;
    outra_chave[0] = char(outra_chave[0] ^ 1);
    const struct { const char* nome; QByteArray d, a, k; } recusas[] = {
        {"dados mudados", outro, assinatura, kPublica},
        {"assinatura mudada", dados, torta, kPublica},
        {"outra chave", dados, assinatura, outra_chave},
        {"assinatura curta", dados, assinatura.left(63), kPublica},
        {"sem assinatura", dados, QByteArray(), kPublica},
        {"chave curta", dados, assinatura, kPublica.left(31)},
        {"soma sha256 no lugar", dados, QByteArray(64, 'a'), kPublica},
    };
    for (const auto& r : recusas)
        EXPECT_FALSE(platform::verifica_assinatura_ed25519(r.d, r.a, r.k)) << r.nome;
}

TEST(Assinatura, ArquivoConferidoComAChaveDoPrograma)
{
    testsupport::TempDir dir;
    const QByteArray dados("programa de acesso remoto");
    ASSERT_TRUE(testsupport::write_file(dir.file("remoto"), dados));
    const QByteArray assinatura = testsupport::assina_teste(dados);
    // The built-in key is the maker's: the tests' signature does not pass it.
    EXPECT_FALSE(platform::verifica_arquivo_assinado(dir.file("remoto"), assinatura));
    platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
    EXPECT_TRUE(platform::verifica_arquivo_assinado(dir.file("remoto"), assinatura));
    EXPECT_FALSE(platform::verifica_arquivo_assinado(dir.file("sumiu"), assinatura));
    EXPECT_FALSE(platform::verifica_arquivo_assinado(dir.file("remoto"), assinatura, 4));
    platform::definir_chave_publica_downloads(QByteArray());
    EXPECT_NE(platform::chave_publica_downloads(), testsupport::chave_publica_teste());
}

} // namespace
