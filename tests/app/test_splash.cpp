#include "common/limite_tamanho.h"
#include "common/test_support.h"
#include "platform/string_table.h"
#include "support/frm__22_iniciar.h"
#include "support/logotipo_reservado.h"
#include "support/program_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ProgramVersion, FirstDigitsOfEachNumber)
{
    struct Case { int maior, menor, revisao; const char* texto; };
    const Case cases[] = {{2, 2, 0, "2.2.0"}, {12, 34, 5678, "1.3.567"}, {2, 10, 45, "2.1.45"}, {3, 0, 100, "3.0.100"}};
    for (const auto& c : cases)
        EXPECT_EQ(gfun__texto_versao(c.maior, c.menor, c.revisao), QString::fromLatin1(c.texto));
    EXPECT_EQ(gfun__texto_versao(), QStringLiteral("2.2.0"));
}

TEST(PageLogo, PlaceholderWrittenOnlyWhereNoneIs)
{
    testsupport::TempDir dir;
    const QString logo = dir.file(QStringLiteral("LogoPag.bmp"));
    EXPECT_TRUE(gfun__garante_logotipo(dir.path()));
    QImage img(logo);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(755, 95));
    // The dotted frame runs along the edge; the middle carries dark text pixels.
    int escuros = 0;
    for (int x = 190; x < 560; ++x)
        for (int y = 35; y < 70; ++y)
            escuros += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(escuros, 100);
    // The top edge of the frame is dotted: dark and light pixels alternate.
    int escuros_borda = 0;
    for (int x = 10; x < 740; ++x)
        escuros_borda += qGray(img.pixel(x, 0)) < 128;
    EXPECT_GT(escuros_borda, 100);
    EXPECT_LT(escuros_borda, 730);
    // A second time, and over a file of any content, nothing is written.
    EXPECT_FALSE(gfun__garante_logotipo(dir.path()));
    ASSERT_TRUE(testsupport::write_file(logo, "not a bitmap"));
    EXPECT_FALSE(gfun__garante_logotipo(dir.path()));
    EXPECT_EQ(testsupport::read_file(logo), QByteArray("not a bitmap"));
}

// The placeholder the first start writes is a file of the data folder:
// the owner's alone under the usual umask.
TEST(PageLogo, PlaceholderIsOwnerOnly)
{
    const mode_t anterior = ::umask(022);
    testsupport::TempDir dir;
    EXPECT_TRUE(gfun__garante_logotipo(dir.path()));
    ::umask(anterior);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file(QStringLiteral("LogoPag.bmp"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The first start's placeholder on a drive that fills (a file-size limit
// around the write): no logo cut short is left to be printed, nor any work
// file; the next start tries again.
TEST(PageLogo, APlaceholderTheDriveCannotHoldLeavesNoFile)
{
    testsupport::TempDir inteiro;
    ASSERT_TRUE(gfun__garante_logotipo(inteiro.path()));
    const auto tamanho = rlim_t(QFileInfo(inteiro.file(QStringLiteral("LogoPag.bmp"))).size());
    ASSERT_GT(tamanho, rlim_t(100000));
    // Also when the drive stops it within its last bytes.
    for (const rlim_t limite : {rlim_t(0), rlim_t(2000), rlim_t(100000), tamanho - 10}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite);
        testsupport::TempDir dir;
        bool escrito = true;
        {
            testsupport::LimiteTamanhoArquivo limitado(limite);
            ASSERT_TRUE(limitado.ativo());
            escrito = gfun__garante_logotipo(dir.path());
        }
        EXPECT_FALSE(escrito);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(gfun__garante_logotipo(dir.path()));
    }
}

TEST(PageLogo, MissingFolderIsLeftAlone)
{
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("nao/existe"));
    EXPECT_FALSE(gfun__garante_logotipo(pasta));
    EXPECT_FALSE(QFileInfo::exists(pasta));
}

TEST(Splash, TextsAndLogoAtActivation)
{
    testsupport::TempDir dir;
    frm__22_iniciar splash(dir.path(), QStringLiteral("27/03/2012"));
    EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("Versão 2.2.0"));
    EXPECT_EQ(splash.lblWarning->text(), platform::LoadResString(1003));
    EXPECT_FALSE(splash.lblCopyright->text().isEmpty());
    EXPECT_NE(splash.lblCopyright->text(), QStringLiteral("Copyright"));
    // Loading does not yet touch the data folder; the activation does.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("LogoPag.bmp"))));
    splash.show();
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("LogoPag.bmp"))));
    EXPECT_EQ(splash.lbl__build->text(), QStringLiteral("Build 2.2.0 - 27/03/2012"));
    EXPECT_EQ(splash.size(), QSize(560, 301));
}

TEST(PageLogo, DatabaseLogoIsTheBackgroundOfThePlaceholder)
{
    QImage fundo(40, 20, QImage::Format_RGB32);
    fundo.fill(Qt::red);
    const QImage img = gfun__desenha_logotipo_reservado(fundo);
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(400, 10), QColor(Qt::white));
    EXPECT_EQ(gfun__desenha_logotipo_reservado().pixelColor(20, 10), QColor(Qt::white));
}

TEST(Splash, WhiteBuildTextOverTheDrawnTitle)
{
    testsupport::TempDir dir;
    frm__22_iniciar splash(dir.path(), QStringLiteral("27/03/2012"));
    splash.show();
    const QImage tela = splash.grab().toImage();
    // The build line is white over the picture's dark top right, and the
    // black version and copyright over the light band under the picture.
    const QRect build = splash.lbl__build->geometry();
    EXPECT_LT(qGray(tela.pixel(build.right() + 2, build.top())), 90);
    EXPECT_EQ(splash.lbl__build->palette().color(QPalette::WindowText), QColor(Qt::white));
    const QRect versao = splash.lblVersion->geometry();
    EXPECT_GT(qGray(tela.pixel(versao.left() + 1, versao.top() + 1)), 150);
    // A drawn picture, not a plain fill.
    EXPECT_NE(tela.pixel(10, 10), tela.pixel(splash.width() / 2, 120));
}
