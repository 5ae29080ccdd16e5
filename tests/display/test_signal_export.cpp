/*
 * Checks the text export of one signal channel: how the file is named, what its lines hold, who
 * may read it and what stays on disk when the export fails. Tests fill m by channel and point, run
 * gsub__exporta_sinal into a temporary folder, then read the file back. Message boxes land in a
 * PromptScript, so a failure shows both as a false return and as a recorded message. The last
 * tests drive cmd__exportar_Click with a callback, to check the flag it raises around the call and
 * which box follows.
 */
#include "common/limite_tamanho.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "display/signal_export.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

using platform::PictureBox;

namespace {

// Each test gets a new folder, sample matrix and message record, so file and message counts start
// from nothing.
struct Exporta : ::testing::Test {
    testsupport::TempDir dir;
    matriz_amostras m;
    PictureBox pic{100, 100};
    platform::PromptScript script;
    // Runs an export into dir with the frame fixed at Y 0 to 4096 and X 100 to 898; the expected
    // values below depend on that 4096. canal picks the row of m, counted from 1.
    bool exporta(int16_t n, float offset, const QString& inv, const QString& titulo, uint8_t canal = 1)
    {
        return gsub__exporta_sinal(m, n, pic, 0xFF, offset, 0, 4096, 100, 898, canal, 0, inv, titulo, dir.path());
    }
    // Reads the export of a title back as lines. The closing CR LF is checked and cut before the
    // split, since it would otherwise add an empty last entry and put the line counts out by one.
    QStringList linhas(const QString& titulo) const
    {
        const QByteArray bytes = testsupport::read_file(dir.file(nome_arquivo_exporta_sinal(titulo)));
        QString texto = platform::from_cp1252(bytes);
        EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
        texto.chop(2);
        return texto.split(QStringLiteral("\r\n"));
    }
};

// Two blanks, a colon and a cedilla in one title exercise the name rules and the code page
// together.
const QString TITULO = QStringLiteral("BERA  Traçado:C_1_01-080E");

} // namespace

TEST(ExportaSinal, FileNameReplacesBlanksColonsAndCedilla)
{
    // A blank or colon becomes one underscore, so two blanks give two, and ç becomes c. Slashes
    // and the other signs are dropped, not replaced: ../fora turns into ..fora, which no longer
    // names a parent folder. Letters aren't limited to ASCII, as the é that stays shows.
    struct Case { const char* titulo; const char* nome; } cases[] = {
        {"BERA  Traçado:C_1_01-080E", "EX_SINAL_BERA__Tracado_C_1_01-080E.TXT"},
        {"P300 Traçado:C_5_02-070D-Ra", "EX_SINAL_P300_Tracado_C_5_02-070D-Ra.TXT"},
        {"", "EX_SINAL_.TXT"},
        // Only letters, digits, "_", "-" and "." reach the name.
        {"../fora", "EX_SINAL_..fora.TXT"},
        {"a\\b/c*?<>|\"%$", "EX_SINAL_abc.TXT"},
        {"MLR Traçado:C_1_01-070A é", "EX_SINAL_MLR_Tracado_C_1_01-070A_é.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nome_arquivo_exporta_sinal(QString::fromUtf8(c.titulo)), QString::fromUtf8(c.nome));
}

TEST_F(Exporta, WritesBlankLineChannelLineAndOneValuePerPointButTheLast)
{
    for (int i = 1; i <= 1000; ++i)
        m(1, i) = 2047;
    ASSERT_TRUE(exporta(1000, 0, QStringLiteral("NAO"), TITULO));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("EX_SINAL_BERA__Tracado_C_1_01-080E.TXT"))));
    const QStringList l = linhas(TITULO);
    // 1000 points give 999 values; with the blank line and the channel line that makes 1001.
    ASSERT_EQ(l.size(), 1001);
    EXPECT_EQ(l[0], QStringLiteral(" "));
    EXPECT_EQ(l[1], QStringLiteral("CANAL: 1 ") + TITULO);
    EXPECT_EQ(l[2], QStringLiteral("2049"));
    EXPECT_EQ(l[1000], QStringLiteral("2049"));
    // The title is written in the system's code page.
    const QByteArray bytes = testsupport::read_file(dir.file(nome_arquivo_exporta_sinal(TITULO)));
    // ç is the single byte E7 in code page 1252. The literal is split because a and d are hex
    // digits and would be read as part of the escape.
    EXPECT_TRUE(bytes.contains(QByteArray("Tra\xE7" "ado:")));
    EXPECT_EQ(pic.ForeColor(), 0xFF);
    EXPECT_TRUE(pic.journal().empty());  // nothing drawn
}

TEST_F(Exporta, ValuesAreHeightsFromTheFrameBottom)
{
    // With NAO, sample plus offset is a Y counted down from the top and the line holds 4096 minus
    // it: 2047 + 100 = 2147 gives 1949. The limits apply before that subtraction, so 2247 + 2000 =
    // 4247 is cut to 4096 and written as 0. With SIM the sample is turned over first: 4096 - 2047
    // + 100 = 2149 gives 1947. An empty inv acts like SIM.
    struct Case { const char* inv; float offset; float amostra; const char* linha; } cases[] = {
        {"NAO", 0, 2047, "2049"},
        {"NAO", 100, 2047, "1949"},
        {"NAO", 2000, 2247, "0"},       // past the highest Y: limited to 4096
        {"NAO", -3000, 2047, "4096"},   // below the lowest Y: limited to 0
        {"SIM", 0, 2047, "2047"},
        {"SIM", 100, 2047, "1947"},
        {"", 0, 1000, "1000"},
        {"NAO", 0, 2047.5f, "2048"},    // 2048.5: half to even
        {"NAO", 0, 2046.5f, "2050"},    // 2049.5: half to even
        {"NAO", 0, 2047.3f, "2049"},
    };
    for (const Case& c : cases) {
        m(2, 1) = c.amostra;
        // Two points are the fewest that give a value line; this second sample never reaches the
        // file.
        m(2, 2) = 0;
        ASSERT_TRUE(exporta(2, c.offset, QString::fromUtf8(c.inv), QStringLiteral("T"), 2));
        const QStringList l = linhas(QStringLiteral("T"));
        ASSERT_EQ(l.size(), 3);
        EXPECT_EQ(l[1], QStringLiteral("CANAL: 2 T"));
        EXPECT_EQ(l[2], QString::fromUtf8(c.linha)) << c.inv << " " << c.offset << " " << c.amostra;
    }
}

TEST_F(Exporta, ExportingTwiceLeavesOneCopy)
{
    for (int i = 1; i <= 10; ++i)
        m(1, i) = 2047 + i;
    ASSERT_TRUE(exporta(10, 0, QStringLiteral("NAO"), TITULO));
    ASSERT_TRUE(exporta(10, 0, QStringLiteral("NAO"), TITULO));
    // Two heading lines and nine values; appending instead of replacing would give 22.
    EXPECT_EQ(linhas(TITULO).size(), 11);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(Exporta, TitleThatWouldLeaveTheFolderStaysInsideIt)
{
    ASSERT_TRUE(exporta(10, 0, QStringLiteral("NAO"), QStringLiteral("../fora")));
    ASSERT_TRUE(exporta(10, 0, QStringLiteral("NAO"), QStringLiteral("a\\b")));
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("EX_SINAL_..fora.TXT"), QStringLiteral("EX_SINAL_ab.TXT")}));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("../EX_SINAL_.._fora.TXT"))));
}

TEST_F(Exporta, DefaultFolderIsTheDataFolder)
{
    // g_ini is shared with other tests, so the path is saved here and put back at the end.
    const QString antes = g_ini.str_path_banco_dados;
    g_ini.str_path_banco_dados = dir.path();
    EXPECT_TRUE(gsub__exporta_sinal(m, 10, pic, 0, 0, 0, 4096, 100, 898, 1, 0, QStringLiteral("NAO"),
                                    QStringLiteral("T")));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("EX_SINAL_T.TXT"))));
    g_ini.str_path_banco_dados.clear();
    // With no data folder set the export must fail. The count of one box also shows that the
    // successful call before it raised none.
    EXPECT_FALSE(gsub__exporta_sinal(m, 10, pic, 0, 0, 0, 4096, 100, 898, 1, 0, QStringLiteral("NAO"),
                                     QStringLiteral("T")));
    EXPECT_EQ(script.messages().size(), 1u);
    g_ini.str_path_banco_dados = antes;
}

TEST_F(Exporta, UnwritableFolderIsReportedAndNoFileIsLeft)
{
    const QString pasta = dir.file(QStringLiteral("nao_existe"));
    const bool ok = gsub__exporta_sinal(m, 10, pic, 0, 0, 0, 4096, 100, 898, 1, 0, QStringLiteral("NAO"),
                                        QStringLiteral("T"), pasta);
    EXPECT_FALSE(ok);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("Módulo: [bas__aquisicao2]")));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath(QStringLiteral("EX_SINAL_T.TXT"))));
}

// A drive that fills while a signal is exported (a file-size limit, set only
// around the export): the error box names the drive's reason, the earlier
// export stays byte for byte and no work file is left.
TEST_F(Exporta, AFullDriveIsReportedAndTheEarlierExportKept)
{
    ASSERT_TRUE(exporta(3, 0, QStringLiteral("NAO"), TITULO));
    const QString arquivo = dir.file(nome_arquivo_exporta_sinal(TITULO));
    const QByteArray antes = testsupport::read_file(arquivo);
    for (int i = 1; i <= 800; ++i)
        m(1, i) = float(1000 + i);
    // The full file would be 799 value lines of six bytes plus 39 bytes of headings, 4833 in all,
    // so each limit is hit: at the first byte, among the early values and past the middle.
    for (const rlim_t limite : {rlim_t(0), rlim_t(100), rlim_t(3000)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite);
        script.clear();
        bool ok = true;
        {
            testsupport::LimiteTamanhoArquivo limitado(limite);
            ASSERT_TRUE(limitado.ativo());
            ok = exporta(800, 0, QStringLiteral("NAO"), TITULO);
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("gsub__exporta_sinal")));
        // A write past a file-size limit fails with EFBIG. Taking its text from strerror keeps the
        // check independent of the system's language.
        EXPECT_TRUE(script.messages()[0].prompt.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << script.messages()[0].prompt.toStdString();
        EXPECT_EQ(testsupport::read_file(arquivo), antes);
        // Hidden files are listed too, so a work file with a leading dot would be counted.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// The exported samples are the patient's: the file is the owner's alone,
// also over an earlier export others could read.
TEST_F(Exporta, TheExportIsTheOwnersAlone)
{
    // With mask 022 a file created with the usual mode would be 0644, so 0600 must come from the
    // export. The mask belongs to the whole process and is put back at the end.
    const mode_t mascara = ::umask(022);
    const QString arquivo = dir.file(nome_arquivo_exporta_sinal(TITULO));
    for (const bool havia : {false, true}) {
        SCOPED_TRACE(havia);
        if (havia) {
            ASSERT_TRUE(testsupport::write_file(arquivo, "antigo"));
            ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0644), 0);
        }
        EXPECT_TRUE(exporta(10, 0, QStringLiteral("NAO"), TITULO));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
        // 07777 keeps the permission and special bits and drops the file type that st_mode also
        // holds.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    ::umask(mascara);
}

TEST_F(Exporta, BadChannelIsReportedAndTheOldFileKept)
{
    ASSERT_TRUE(exporta(3, 0, QStringLiteral("NAO"), QStringLiteral("T")));
    const QByteArray antes = testsupport::read_file(dir.file(QStringLiteral("EX_SINAL_T.TXT")));
    EXPECT_FALSE(exporta(3, 0, QStringLiteral("NAO"), QStringLiteral("T"), 9));
    EXPECT_EQ(script.messages().size(), 1u);
    // The refusal must come before the earlier export is replaced, so its bytes are compared and
    // not just its presence.
    EXPECT_EQ(testsupport::read_file(dir.file(QStringLiteral("EX_SINAL_T.TXT"))), antes);
}

TEST(ExportaSinal, TitleOfACurve)
{
    // The number follows C_, and the optional last text is joined on without a separator, so -Ra
    // brings its own dash.
    EXPECT_EQ(titulo_exporta_sinal(QStringLiteral("BERA"), 1, QStringLiteral("01-080E")),
              QStringLiteral("BERA  Traçado:C_1_01-080E"));
    EXPECT_EQ(titulo_exporta_sinal(QStringLiteral("P300"), 2, QStringLiteral("03-070D"), QStringLiteral("-Ra")),
              QStringLiteral("P300  Traçado:C_2_03-070D-Ra"));
}

TEST(ExportaSinal, ButtonRedrawsTheChosenTraceWithTheExportFlagSet)
{
    platform::PromptScript script;
    bool flag = false;
    std::vector<std::pair<uint8_t, bool>> chamadas;
    // Notes the flag at the moment of the call, as it is down again once the click returns. Two
    // files are reported, yet one success box is expected.
    auto coloca = [&](uint8_t t) {
        chamadas.emplace_back(t, flag);
        resultado_vista r;
        r.arquivos_exportados = 2;
        return r;
    };
    cmd__exportar_Click(QStringLiteral("7"), 3, flag, coloca);
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].first, 7);
    EXPECT_TRUE(chamadas[0].second);
    EXPECT_FALSE(flag);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Traçado: [7] exportado com sucesso!"));
    EXPECT_EQ(script.messages()[0].style, platform::vbOKOnly);
    // An empty selector: nothing at all.
    script.clear();
    cmd__exportar_Click(QString(), 3, flag, coloca);
    // A zero second argument stops the click as well, so the count of calls stays at one.
    cmd__exportar_Click(QStringLiteral("7"), 0, flag, coloca);
    EXPECT_EQ(chamadas.size(), 1u);
    EXPECT_TRUE(script.messages().empty());
}

TEST(ExportaSinal, ButtonFailureIsReportedWithoutSuccessAndClearsTheFlag)
{
    platform::PromptScript script;
    bool flag = false;
    // Thrown while the flag is up: the click must catch it, lower the flag and show one box, or
    // the next redraw would still find the flag set.
    auto falha = [&](uint8_t) -> resultado_vista {
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    };
    cmd__exportar_Click(QStringLiteral("7"), 1, flag, falha);
    EXPECT_FALSE(flag);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Error 9 (Subscript out of range) in procedure cmd__exportar_Click of Formulário "
                             "frm__22_aquisicao"));
    script.clear();
    // A byte ends at 255, so 300 gives Basic's overflow error, number 6, and not the box for an
    // empty result.
    cmd__exportar_Click(QStringLiteral("300"), 1, flag, [](uint8_t) { return resultado_vista{}; });  // no trace code
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.startsWith(QStringLiteral("Error 6 (")));
}

TEST(ExportaSinal, ButtonReportsSuccessOnlyForFilesWritten)
{
    platform::PromptScript script;
    bool flag = false;
    // No curve drawn, so no file: said so, not success.
    cmd__exportar_Click(QStringLiteral("7"), 1, flag, [](uint8_t) { return resultado_vista{}; });
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Nenhuma curva do traçado foi exportada."));
    // A file that failed was reported by the export: no success after it.
    script.clear();
    cmd__exportar_Click(QStringLiteral("7"), 1, flag, [](uint8_t) {
        resultado_vista r;
        // One file written and one failed: a single failure is enough to hold back the success
        // box.
        r.arquivos_exportados = 1;
        r.falhas_exportacao = 1;
        return r;
    });
    EXPECT_TRUE(script.messages().empty());
    EXPECT_FALSE(flag);
}
