// Checked writes: a write cut short by a full drive (a file-size limit, or a
// small tmpfs filled up) is refused with its reason and the system's error
// number, and leaves the earlier file byte for byte; a whole write replaces
// it, owner-only when asked.
#include "platform/erro_gravacao.h"
#include "platform/gravacao_conferida.h"
#include "../common/como_na_clinica.h"
#include "../common/limite_tamanho.h"
#include "../common/test_support.h"
#include "../common/unidade_pequena.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::LimiteTamanhoArquivo;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

mode_t modo(const QString& caminho)
{
    struct stat st {};
    ::stat(QFile::encodeName(caminho).constData(), &st);
    return st.st_mode & 07777;
}

QStringList nomes_na_pasta(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(GravacaoConferida, AWholeWriteReplacesTheEarlierFile)
{
    TempDir dir;
    const QString caminho = dir.file(QStringLiteral("Quorvel.dat"));
    ASSERT_TRUE(write_file(caminho, QByteArray(3000, 'a')));
    const QByteArray novo(1046, 'b');
    QString motivo = QStringLiteral("unchanged");
    ASSERT_TRUE(platform::grava_arquivo_conferido(caminho, novo, &motivo));
    EXPECT_EQ(read_file(caminho), novo);
    EXPECT_EQ(motivo, QStringLiteral("unchanged"));
    EXPECT_EQ(nomes_na_pasta(dir.path()), QStringList {QStringLiteral("Quorvel.dat")});
}

TEST(GravacaoConferida, AnEmptyContentMakesAnEmptyFile)
{
    TempDir dir;
    const QString caminho = dir.file(QStringLiteral("vazio.txt"));
    ASSERT_TRUE(platform::grava_arquivo_conferido(caminho, QByteArray()));
    EXPECT_TRUE(QFileInfo::exists(caminho));
    EXPECT_EQ(QFileInfo(caminho).size(), 0);
}

TEST(GravacaoConferida, PatientDataIsTheOwnersAloneWhateverTheUmaskAndTheEarlierFile)
{
    TempDir dir;
    const QString caminho = dir.file(QStringLiteral("laudo.pdf"));
    ASSERT_TRUE(write_file(caminho, "antigo"));
    ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), 0644), 0);
    const mode_t mascara = ::umask(0);
    const bool ok = platform::grava_arquivo_conferido(caminho, "novo", nullptr, true);
    ::umask(mascara);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modo(caminho), mode_t(0600));
}

// The earlier file stays as it was whatever the size the drive lets through:
// nothing of it, part of the first block, all but the last byte.
TEST(GravacaoConferida, AWriteTheDriveCutsShortLeavesTheEarlierFileAndSaysWhy)
{
    struct Caso {
        rlim_t limite;
        qsizetype tamanho;
    };
    const Caso casos[] = {{0, 10}, {1024, 1046}, {4095, 4096}, {65536, 200000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limite << ", size " << c.tamanho);
        TempDir dir;
        const QString caminho = dir.file(QStringLiteral("Quorvel.dat"));
        const QByteArray antigo("the module's calibration, as delivered");
        ASSERT_TRUE(write_file(caminho, antigo));
        QString motivo;
        bool ok = true;
        {
            LimiteTamanhoArquivo limite(c.limite);
            ASSERT_TRUE(limite.ativo());
            ok = platform::grava_arquivo_conferido(caminho, QByteArray(c.tamanho, 'x'), &motivo);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(read_file(caminho).toStdString(), antigo.toStdString());
        EXPECT_EQ(motivo.toStdString(), std::strerror(EFBIG));
        EXPECT_EQ(nomes_na_pasta(dir.path()), QStringList {QStringLiteral("Quorvel.dat")});
    }
}

// At a clinic's station (pt_BR, Qt's texts in Portuguese) the failure keeps
// the system's error number of the write, whatever words Qt or the C
// library give it: a full drive and a file-size limit are "Disk full" (61),
// a missing folder is not; the earlier file stays.
TEST(GravacaoConferida, AFullDriveIsToldByItsErrorNumberInPortuguese)
{
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    TempDir dir;
    testsupport::UnidadePequena unidade(dir.file(QStringLiteral("unidade")), 1 << 20);
    if (!unidade.ativa())
        GTEST_SKIP() << unidade.erro();
    const QByteArray antigo("the module's calibration, as delivered");
    const QString no_pen = unidade.pasta() + QStringLiteral("/Quorvel.dat");
    ASSERT_TRUE(write_file(no_pen, antigo));
    const QString na_pasta = dir.file(QStringLiteral("Quorvel.dat"));
    ASSERT_TRUE(write_file(na_pasta, antigo));
    struct Caso {
        const char* nome;
        QString caminho;
        std::function<bool(const QString&, platform::FalhaGravacao&)> grava;
        int numero;
        int erro;
    };
    const QByteArray novo(200000, 'x');
    const Caso casos[] = {
        {"a full drive", no_pen,
         [&](const QString& c, platform::FalhaGravacao& f) {
             return unidade.encher(64 * 1024) && !platform::grava_arquivo_conferido(c, novo, f);
         },
         ENOSPC, 61},
        {"a file-size limit", na_pasta,
         [&](const QString& c, platform::FalhaGravacao& f) {
             LimiteTamanhoArquivo limite(4096);
             return limite.ativo() && !platform::grava_arquivo_conferido(c, novo, f);
         },
         EFBIG, 61},
        {"a missing folder", dir.file(QStringLiteral("falta/Quorvel.dat")),
         [&](const QString& c, platform::FalhaGravacao& f) { return !platform::grava_arquivo_conferido(c, novo, f); },
         ENOENT, 75},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::FalhaGravacao falha;
        ASSERT_TRUE(c.grava(c.caminho, falha));
        EXPECT_EQ(falha.numero, c.numero);
        EXPECT_EQ(platform::erro_gravacao(falha.numero).numero, c.erro);
        EXPECT_FALSE(falha.motivo.isEmpty());
        if (QFileInfo::exists(c.caminho))
            EXPECT_EQ(read_file(c.caminho).toStdString(), antigo.toStdString());
    }
}

TEST(GravacaoConferida, AFolderThatCannotBeWrittenIsRefusedWithItsReason)
{
    TempDir dir;
    const QString caminho = dir.file(QStringLiteral("falta/arquivo.txt"));
    QString motivo;
    EXPECT_FALSE(platform::grava_arquivo_conferido(caminho, "dados", &motivo));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(caminho));
}

TEST(GravacaoConferida, AWholePdfIsToldFromACutOne)
{
    const QByteArray inteiro = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer\n<< >>\n%%EOF\n";
    struct Caso {
        QByteArray dados;
        bool inteiro;
    };
    const Caso casos[] = {
        {inteiro, true},
        {inteiro.trimmed(), true},
        {inteiro + "\r\n\r\n", true},
        {inteiro.left(inteiro.size() - 3), false},
        {inteiro.left(1024), true},  // shorter than 1 KiB: all of it
        {inteiro.left(20), false},
        {QByteArray(), false},
        {"%%EOF\n", false},
        {"%PDF-1.4\nstream...x%%EOF\n", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dados.toStdString());
        EXPECT_EQ(platform::pdf_inteiro(c.dados), c.inteiro);
    }
}
