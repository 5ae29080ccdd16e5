// Line counting and cutting of the long texts, the age text, the copy
// names, the picture files and their status box.
#include "platform/picture_files.h"
#include "reports/report_copies.h"
#include "reports/report_model.h"

#include "common/limite_tamanho.h"
#include "common/test_support.h"
#include "platform/prompts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace relatorio;

// Checks the report text helpers and the picture savers by calling them directly and comparing the
// results with fixed values. The text, age and copy-rule tests are mostly tables of inputs walked
// by a loop, so a new edge case is one more row. The picture tests save into a temporary folder
// and read the result back from disk. Status boxes are observed through a PromptScript, which has
// to exist before the first call that may show one and then holds the messages for the assertions.
TEST(ReportLines, CountsPiecesAtTheLineWidth)
{
    const QString crlf = QStringLiteral("\r\n");
    struct caso { QString texto; int16_t esperado; };
    // The rows agree with length / 110 + 1 for each piece between line ends, added up: 109
    // characters give 1, 110 give 2, and 220 give 3, so 220 plus a line end and "b" makes 4. An
    // empty piece still counts 1, which is why a closing line end adds a line, while a wholly
    // empty text counts 0. CR LF is one break, and a lone CR or LF breaks too.
    const caso casos[] = {
        {QString(), 0},
        {QStringLiteral("a") + crlf, 2},                 // a one-line history counts 2 once CR LF is appended
        {QString(110, QLatin1Char('x')), 2},             // exactly the width: two lines
        {QString(109, QLatin1Char('x')), 1},
        {QString(220, QLatin1Char('x')) + crlf + QStringLiteral("b"), 4},
        // The records window stores LF alone: the same lines.
        {QString(220, QLatin1Char('x')) + QStringLiteral("\nb"), 4},
        {QStringLiteral("a\nb\nc") + crlf, 4},
        {QStringLiteral("a\n\nb"), 3},
        {QStringLiteral("a\rb"), 2},
    };
    for (const caso& c : casos)
        EXPECT_EQ(fun__retorna_numero_linhas_campo(c.texto, 110), c.esperado) << c.texto.size();
}

TEST(ReportLines, CutKeepsTheFirst220LinesWhateverTheLineEnd)
{
    // Both line ends must give the same cut, because a text may arrive with either.
    for (const QString fim : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        QStringList linhas;
        for (int i = 1; i <= 300; ++i)
            linhas << QStringLiteral("Linha %1").arg(i);
        const QString texto = linhas.join(fim);
        // The 300 lines count as 301 because the appended CR LF opens one more, empty piece.
        EXPECT_EQ(fun__retorna_numero_linhas_campo(texto + QStringLiteral("\r\n"), 110), 301);
        const QString cortado = corta_linhas(texto, 110, 220);
        EXPECT_TRUE(cortado.endsWith(QStringLiteral("Linha 220"))) << cortado.right(30).toStdString();
        // The cut text must not end in a line end, or splitting it again would give a 221st, empty
        // piece.
        EXPECT_EQ(linhas_do_texto(cortado).size(), 220);
        // A long piece is cut inside itself at the last whole line that fits.
        const QString longo = QString(50, QLatin1Char('a')) + fim + QString(500, QLatin1Char('b'));
        // With a limit of 3, the 50 letters "a" use one line and leave two for the second piece,
        // so its 500 letters are cut to 2 * 110 = 220.
        EXPECT_EQ(linhas_do_texto(corta_linhas(longo, 110, 3)).at(1).size(), 220);
    }
}

TEST(ReportLines, WarningNamesBothCounts)
{
    // The argument order is easy to swap: the first count belongs to Avaliação Final and the
    // second to História Clínica. Different numbers make a swap show.
    const QString t = aviso_limite_linhas(5, 301);
    EXPECT_TRUE(t.contains(QStringLiteral("História Clínica: 301 Linha(s)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Avaliação Final: 5 Linha(s)")));
    EXPECT_TRUE(t.startsWith(QStringLiteral("Atenção: \r\n")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("Somente as primeiras 220 linhas de cada campo serão impressas.")));
}

TEST(ReportAge, YearsMonthsAndBadDates)
{
    // A fixed reference day keeps the expected ages independent of the clock.
    const QDate hoje(2026, 12, 17);
    struct caso { QString nascimento; QString esperado; };
    const caso casos[] = {
        {QStringLiteral("2025-12-17"), QStringLiteral("1 ano")},
        {QStringLiteral("2025-12-18"), QStringLiteral("12 meses")},
        {QStringLiteral("2024-12-18"), QStringLiteral("1 ano")},
        {QStringLiteral("17/12/1980"), QStringLiteral("46 anos")},
        {QStringLiteral("2026-11-27"), QStringLiteral("0 meses")},
        {QStringLiteral("2026-11-02"), QStringLiteral("1 meses")},
        {QStringLiteral("2027-03-01"), QStringLiteral("-2 meses")},
        {QStringLiteral("não é data"), QStringLiteral("??")},
    };
    for (const caso& c : casos)
        EXPECT_EQ(gfun_calcula_idade(c.nascimento, hoje), c.esperado) << c.nascimento.toStdString();
}

TEST(ReportCopies, NamesAreUpperCaseGuidsAndDiffer)
{
    const QString a = nome_arquivo_copia(), b = nome_arquivo_copia();
    static const QRegularExpression forma(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.PDF$"));
    EXPECT_TRUE(forma.match(a).hasMatch()) << a.toStdString();
    // 32 hex digits, 4 hyphens and the 4 characters of ".PDF" make 40.
    EXPECT_EQ(a.size(), 40);
    EXPECT_NE(a, b);
    EXPECT_EQ(texto_versao_relatorio(), QStringLiteral("Quorvel-Versão 2.2.0"));
}

TEST(ReportCopies, OnlyTheExamReportFromTheAcquisitionWindowIsCopied)
{
    contexto_relatorio ctx;
    struct caso { uint8_t tipo, modulo; bool copia; };
    // Both conditions must hold. Starting from the accepted pair 0/2, the second row changes only
    // the module and the third and fourth only the type.
    const caso casos[] = {{0, 2, true}, {0, 1, false}, {1, 2, false}, {4, 2, false}, {5, 1, false}};
    for (const caso& c : casos) {
        ctx.tipo = c.tipo;
        ctx.modulo_ativo = c.modulo;
        // The casts to int make a failure print numbers, since a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(faz_copia(ctx), c.copia) << int(c.tipo) << "/" << int(c.modulo);
    }
}

TEST(PictureFiles, StatusTextsAndTheBox)
{
    EXPECT_EQ(fun__texto_erro_gdiplus(2), QStringLiteral("Invalid Parameter."));
    EXPECT_EQ(fun__texto_erro_gdiplus(20), QStringLiteral("Property Not Supported."));
    // 20 still has its own text; codes past it and negative ones share the fallback.
    EXPECT_EQ(fun__texto_erro_gdiplus(21), QStringLiteral("Unknown GDI+ Error."));
    EXPECT_EQ(fun__texto_erro_gdiplus(-1), QStringLiteral("Unknown GDI+ Error."));
    platform::PromptScript script;
    // Status 0 passes through silently. Any other status tested here is also returned unchanged,
    // but after one box that joins the text and the number.
    EXPECT_EQ(gfun__gdiplus_verifica_status(0), 0);
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(gfun__gdiplus_verifica_status(2), 2);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Invalid Parameter. GDI+ Error:2"));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("GDI Error"));
    // Quality is clamped to 0..100, so out-of-range values move to the nearest end instead of
    // being refused.
    EXPECT_EQ(qualidade_imagem(150), 100);
    EXPECT_EQ(qualidade_imagem(-5), 0);
    EXPECT_EQ(qualidade_imagem(80), 80);
}

TEST(PictureFiles, BmpAndPngCarry192Dpi)
{
    testsupport::TempDir dir;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    // 3780 dots per metre / 39.3701 is about 96 dpi, deliberately different from the 192 expected
    // below, so a saver that merely passed on the image's own resolution would fail.
    img.setDotsPerMeterX(3780);  // 96 dpi on screen
    platform::PromptScript script;
    for (const char* nome : {"figura.bmp", "figura.png"}) {
        const QString arquivo = dir.file(QString::fromLatin1(nome));
        const bool ok = QString::fromLatin1(nome).endsWith(QLatin1String("bmp"))
                            ? gfun__salva_picture_bmp(img, arquivo, 80)
                            : gfun__salva_picture_png(img, arquivo);
        ASSERT_TRUE(ok) << nome;
        const QImage lida(arquivo);
        ASSERT_FALSE(lida.isNull()) << nome;
        // Only the density changes; the pixels are not resampled to reach 192 dpi.
        EXPECT_EQ(lida.size(), img.size());
        // Resolution is kept as whole dots per metre, so converting back gives slightly less or
        // more than 192, hence the tolerance.
        EXPECT_NEAR(lida.dotsPerMeterX() / 39.3701, 192.0, 0.5) << nome;
        EXPECT_NEAR(lida.dotsPerMeterY() / 39.3701, 192.0, 0.5) << nome;
    }
    EXPECT_TRUE(script.asked().empty());
}

// A picture the drive takes only part of (here a file-size limit below
// its size): the status box says the save failed and the earlier picture
// of that name stays byte for byte; a whole save is the owner's alone.
TEST(PictureFiles, APictureTheDriveCannotTakeWholeIsToldAndKeepsTheEarlierOne)
{
    QImage img(120, 90, QImage::Format_RGB32);
    // Varied pixels, so that neither format packs the picture small.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 5 + y * 91) % 256));
    struct Caso {
        const char* nome;
        bool bmp;
    };
    for (const Caso& c : {Caso{"figura.bmp", true}, Caso{"figura.png", false}}) {
        SCOPED_TRACE(c.nome);
        // A fresh folder for each format lets the directory listing at the end expect exactly one
        // file.
        testsupport::TempDir dir;
        const QString arquivo = dir.file(QString::fromLatin1(c.nome));
        platform::PromptScript script;
        auto salva = [&] { return c.bmp ? gfun__salva_picture_bmp(img, arquivo, 80) : gfun__salva_picture_png(img, arquivo); };
        ASSERT_TRUE(salva());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
        // Read and write for the owner, nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
        const QByteArray anterior = testsupport::read_file(arquivo);
        // The picture must be well above the 1024-byte limit set below, otherwise the second save
        // could fit and would not fail.
        ASSERT_GT(anterior.size(), 2048);
        img.setPixel(0, 0, qRgb(1, 2, 3));
        bool ok = true;
        bool limitado = false;
        {
            // The limit lives only inside this block, so the checks that follow run after its
            // object is gone. Its state is copied out first because the object cannot be asked
            // later.
            testsupport::LimiteTamanhoArquivo limite(1024);
            limitado = limite.ativo();
            ok = salva();
        }
        // Without a limit in force the save would simply succeed, and the checks below would prove
        // nothing.
        ASSERT_TRUE(limitado);
        EXPECT_FALSE(ok);
        // Comparing the whole list also shows that the first, successful save added no message.
        EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Win32 Error. GDI+ Error:7")});
        EXPECT_EQ(testsupport::read_file(arquivo), anterior);
        // Hidden files are listed too, so a partial or temporary file left behind by the failed
        // save would be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.nome)});
    }
}

TEST(PictureFiles, FailedWriteIsToldOnceAndKeepsTheOldFile)
{
    testsupport::TempDir dir;
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    platform::PromptScript script;
    // A folder that does not exist.
    EXPECT_FALSE(gfun__salva_picture_bmp(img, dir.file(QStringLiteral("nao/existe/x.bmp")), 80));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Win32 Error. GDI+ Error:7"));
    // An image without pixels: told once, nothing written over the old file.
    const QString antigo = dir.file(QStringLiteral("antigo.png"));
    ASSERT_TRUE(testsupport::write_file(antigo, "old"));
    // Drops the message from the missing folder, so the count below belongs to the empty image
    // alone.
    script.clear();
    EXPECT_FALSE(gfun__salva_picture_png(QImage(), antigo));
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(testsupport::read_file(antigo), QByteArray("old"));
}
