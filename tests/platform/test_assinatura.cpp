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
// The 64-byte signature that belongs to the empty message under kPublica.
const QByteArray kAssinaturaVazia = QByteArray::fromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");

TEST(Assinatura, VetorPublicadoEAlteracoesRecusadas)
{
    // Establishes that the verifier accepts a known good signature; without it, the refusals below
    // could pass with a verifier that refuses everything.
    EXPECT_TRUE(platform::verifica_assinatura_ed25519(QByteArray(), kAssinaturaVazia, kPublica));
    EXPECT_EQ(testsupport::chave_publica_teste(), kPublica);
    // Ed25519 signing is deterministic, so the helper must reproduce the published signature byte
    // for byte, not merely one that verifies.
    EXPECT_EQ(testsupport::assina_teste(QByteArray()), kAssinaturaVazia);

    const QByteArray dados("inst_qvr.zip: conteúdo do instalador");
    const QByteArray assinatura = testsupport::assina_teste(dados);
    EXPECT_TRUE(platform::verifica_assinatura_ed25519(dados, assinatura, kPublica));
    QByteArray outro = dados;
    // Flips a single bit, turning the "t" of "inst" into "u"; the length stays the same, so only
    // the signature check can notice.
    outro[3] = char(outro[3] ^ 1);
    QByteArray torta = assinatura;
    torta[10] = char(torta[10] ^ 0x80);
    QByteArray outra_chave = kPublica;
    outra_chave[0] = char(outra_chave[0] ^ 1);
    // Each row spoils one input and keeps the other two valid, so a refusal has a single cause.
    // The short rows are one byte under the required 64 for a signature and 32 for a key. The last
    // row has the right length but is only text the size of a hexadecimal SHA-256.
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
    // Replaces the key used by every later check in this process, so the same file and signature
    // now pass.
    platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
    EXPECT_TRUE(platform::verifica_arquivo_assinado(dir.file("remoto"), assinatura));
    EXPECT_FALSE(platform::verifica_arquivo_assinado(dir.file("sumiu"), assinatura));
    // The file has 25 bytes; with 4 as the last argument, the pair accepted two lines above is
    // refused.
    EXPECT_FALSE(platform::verifica_arquivo_assinado(dir.file("remoto"), assinatura, 4));
    // An empty key drops the tests' key again, so that it does not carry over into tests that run
    // later in the same process.
    platform::definir_chave_publica_downloads(QByteArray());
    EXPECT_NE(platform::chave_publica_downloads(), testsupport::chave_publica_teste());
}

// A manifest as scripts/manifesto_versao.sh writes it with the tests' key
// (the RFC 8032 test seed): the reader takes it, and any change refuses it.
TEST(Assinatura, ManifestoDoScriptDeAssinatura)
{
    const QByteArray manifesto =
        "arquivo=inst_qvr.zip\n"
        "versao=2.2.15\n"
        "sha256=92359bb294288000958de4f1f20d5778681b14bfe2f0868104f79230942a6984\n"
        "assinatura=LUn8Ros+sKtyTEhpd4yeTc9UF50jYX/Aqoyv4nIDv8kz9AwjvIWUxjwCemZuTb5TYqOx5VsDYH2cGJPM5mPsBw==\n";
    // The reader takes no key argument, so the tests' key has to be in place before the manifest
    // is parsed.
    platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
    const auto m = platform::le_manifesto_assinado(manifesto);
    // Guards the dereferences that follow; an empty optional ends the test here.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->arquivo, "inst_qvr.zip");
    EXPECT_EQ(m->versao, "2.2.15");
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file("inst_qvr.zip"), "conteudo"));
    ASSERT_TRUE(testsupport::write_file(dir.file("outro.zip"), "conteudo"));
    EXPECT_TRUE(platform::arquivo_confere_manifesto(dir.file("inst_qvr.zip"), *m));
    // Both files hold the same bytes, so the digest matches and only the name differs: the
    // manifest vouches for a file under its stated name.
    EXPECT_FALSE(platform::arquivo_confere_manifesto(dir.file("outro.zip"), *m));
    // The same bytes the tests' helper signs: one format on both sides.
    EXPECT_EQ(testsupport::manifesto_teste("inst_qvr.zip", "2.2.15", "conteudo"), manifesto);
    // Each change leaves the manifest well formed but out of step with its signature. Replacing L
    // with M is still valid base64 and alters the first signature byte from 0x2d to 0x31. The last
    // row inserts a line before the signature, showing that additions are refused as well as
    // edits.
    const struct { const char* de; const char* para; } mudancas[] = {
        {"versao=2.2.15", "versao=3.0.0"},
        {"arquivo=inst_qvr.zip", "arquivo=remoto"},
        {"sha256=9", "sha256=8"},
        {"assinatura=L", "assinatura=M"},
        {"\nassinatura=", "\nextra=1\nassinatura="},
    };
    for (const auto& c : mudancas) {
        // Starts from the intact manifest each time, so the changes do not pile up.
        QByteArray alterado = manifesto;
        alterado.replace(c.de, c.para);
        EXPECT_FALSE(platform::le_manifesto_assinado(alterado).has_value()) << c.para;
    }
    platform::definir_chave_publica_downloads(QByteArray());
    // The untouched manifest is refused once the tests' key is gone, so its acceptance above
    // depended on the key and not on the format alone.
    EXPECT_FALSE(platform::le_manifesto_assinado(manifesto).has_value());
}

} // namespace
