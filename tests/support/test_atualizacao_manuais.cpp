/*
 * Checks the update of the two manuals, from the version file and archive on a local server to the
 * files in the data folder and the version stored in the database. Most tests start the form as a
 * click would and wait for its message, then compare the folder with what stood there before; two
 * call the unpacking directly with an archive altered by hand. The recurring rule is that the pair
 * is replaced as a whole or not at all, and that the stored version changes only with it.
 */
#include "support/frm__22_atualizacao_web_manuais.h"

#include "common/test_database.h"
#include "common/test_support.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "maintenance/destino_copia.h"
#include "esperar.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "platform/zip_archive.h"
#include "servidor_http.h"
#include "support/atualizacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using namespace support;
using testsupport::TempDir;

namespace {
// Gives each test its own data folder, database and server, and points the registry settings at
// that server. The server is a member, so it is already listening when SetUp asks for its port.
class Manuais : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure while installing the database stops SetUp here, and the test body is
        // then not run.
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dados.path()));
        g_ini.str_path_banco_dados = dados.path();
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO,
                                           "127.0.0.1");
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(servidor.porta()));
    }
    void TearDown() override
    {
        // The refusal test replaces the free-space query with lambdas of its own, one of which
        // refers to a local table; it must not outlive the test.
        maintenance::restaurar_ambiente_disco();
        gsub__desconecta_bd();
    }

    QByteArray arquivo_zip(const QStringList& nomes)
    {
        QList<QPair<QString, QByteArray>> entradas;
        // The content carries the entry's own name, so a test can tell from the bytes which entry
        // reached the disk and that an old file was replaced.
        for (const QString& n : nomes)
            entradas.append({n, "%PDF " + n.toUtf8()});
        return arquivo_zip(entradas);
    }
    // An archive of these entries (bare names), as the zip layer writes it.
    static QByteArray arquivo_zip(const QList<QPair<QString, QByteArray>>& entradas)
    {
        // The entries are first written as plain files in a temporary folder, which is why names
        // must be bare. Tests that need a path inside the archive write a placeholder prefix and
        // patch the finished bytes.
        TempDir origem;
        platform::ZipCreator z;
        z.ZIPFile = origem.file("m.zip");
        for (const auto& [nome, bytes] : entradas) {
            testsupport::write_file(origem.file(nome), bytes);
            z.itens << origem.file(nome);
        }
        EXPECT_TRUE(z.criar());
        return testsupport::read_file(origem.file("m.zip"));
    }
    // Names of the data folder's sub-folders left by an unpacking.
    QStringList pastas_de_preparo() const
    {
        // Hidden folders are included, so a staging folder cannot escape the check by being
        // hidden.
        return QDir(dados.path()).entryList({"TEMP_*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QString versao_gravada()
    {
        QSqlQuery q(database::cnt_banco());
        q.exec("SELECT versao_manuais FROM informacoes_gerais");
        q.next();
        return q.value(0).toString();
    }
    // Starts the update and runs the event loop until the form shows its first message. The
    // condition is a non-empty message list, so a test that runs this twice has to clear the
    // script in between.
    void rodar(frm__22_atualizacao_web_manuais& w)
    {
        w.cmd_iniciar_Click();
        ASSERT_TRUE(esperar_ate([&] { return !script.message_texts().isEmpty(); }));
    }

    platform::PromptScript script;
    TempDir dados;
    ServidorHttp servidor;
};
} // namespace

TEST_F(Manuais, AtualizaEGravaAVersao)
{
    // The freshly installed database starts at 0.0.0, which is what the failing cases later expect
    // to find unchanged.
    EXPECT_EQ(versao_gravada(), "0.0.0");
    testsupport::write_file(dados.file(MANUAL_SOFTWARE), "antigo");
    // The line ending belongs to the served file only: the version stored at the end is plain
    // 1.2.3.
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3\r\n");
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(), arquivo_zip({MANUAL_SOFTWARE, MANUAL_HARDWARE}));
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Os manuais foram atualizados com sucesso."});
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_SOFTWARE)), "%PDF kelto_software.pdf");
    EXPECT_TRUE(QFile::exists(dados.file(MANUAL_HARDWARE)));
    // After a success both downloaded files are removed; after a failed unpacking the archive
    // stays.
    EXPECT_FALSE(QFile::exists(dados.file("update_manuais.zip")));
    EXPECT_FALSE(QFile::exists(dados.file("versao_manuais.txt")));
    EXPECT_EQ(versao_gravada(), "1.2.3");
}

TEST_F(Manuais, ArquivoIncompletoNaoGravaVersao)
{
    testsupport::write_file(dados.file(MANUAL_HARDWARE), "antigo");
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3");
    // The archive is sound but holds one manual of the two, so even the manual it does have must
    // not be written.
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(), arquivo_zip({MANUAL_SOFTWARE}));
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Erro ao descompactar os manuais.\n" +
                                                  platform::LoadResString(9561)});
    EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
    // The old manuals stay until a complete pair replaces them.
    EXPECT_FALSE(QFile::exists(dados.file(MANUAL_SOFTWARE)));
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_HARDWARE)), "antigo");
    EXPECT_TRUE(QFile::exists(dados.file("update_manuais.zip")));
    EXPECT_EQ(versao_gravada(), "0.0.0");
}

// A version needs at least three parts, so 1.2 raises an error that the form reports with the
// names of the handler and of the form. It happens before the archive is asked for, hence the
// single request, and the button comes back for another try.
TEST_F(Manuais, VersaoDeDuasPartesPara)
{
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2");
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_TRUE(script.message_texts()[0].contains("[obj__Download_versao_DownloadCompleted]"));
    EXPECT_TRUE(script.message_texts()[0].contains("frm__22_atualizacao_web_manuais"));
    EXPECT_EQ(servidor.caminhos().size(), 1);
    EXPECT_TRUE(w.cmd_iniciar->isEnabled());
}

TEST_F(Manuais, EntradaInseguraNaoSaiDaPasta)
{
    // A hand-made archive whose software manual climbs two folders up: the
    // manual's name passes the manuals' filter, so the path check is what
    // keeps it in. The hardware manual beside it is sound.
    const QByteArray prefixo = "xxxxxx";
    QByteArray bytes = arquivo_zip(QList<QPair<QString, QByteArray>>{
        {QString::fromLatin1(prefixo) + MANUAL_SOFTWARE, "%PDF fugitivo"}, {MANUAL_HARDWARE, "%PDF hardware"}});
    ASSERT_EQ(bytes.count(prefixo), 2);  // the local header and the central directory
    // Both strings have six characters, so the name lengths and offsets recorded in the archive
    // still hold. The entry's checksum covers its content and not its name, so the archive stays
    // readable.
    bytes.replace(prefixo, "../../");
    testsupport::write_file(dados.file("mau.zip"), bytes);
    // Unpacking into a sub-folder leaves room to see an escape: two levels up from sub is the
    // parent of the data folder, and two levels up from a folder inside sub is the data folder
    // itself. Both places are checked below.
    ASSERT_TRUE(QDir().mkpath(dados.file("sub")));
    testsupport::write_file(dados.file("sub/" + MANUAL_HARDWARE), "antigo");
    QString motivo;
    EXPECT_FALSE(descompactar_manuais(dados.file("mau.zip"), dados.file("sub"), &motivo));
    EXPECT_EQ(motivo, platform::LoadResString(9564));
    // The sound hardware manual is not written either: one bad entry refuses the whole archive,
    // and no staging folder may remain.
    EXPECT_EQ(QDir(dados.file("sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{MANUAL_HARDWARE});
    EXPECT_EQ(testsupport::read_file(dados.file("sub/" + MANUAL_HARDWARE)), "antigo");
    EXPECT_FALSE(QFile::exists(dados.file(MANUAL_SOFTWARE)));
    EXPECT_FALSE(QFile::exists(QFileInfo(dados.path()).dir().filePath(MANUAL_SOFTWARE)));
}

// A manual found under a folder of the archive is still that manual, and
// lands directly in the data folder.
TEST_F(Manuais, ManualNumaPastaDoArquivoChegaAPastaDeDados)
{
    const QByteArray prefixo = "xxxxxx";
    QByteArray bytes = arquivo_zip(QList<QPair<QString, QByteArray>>{
        {QString::fromLatin1(prefixo) + MANUAL_SOFTWARE, "%PDF software"}, {MANUAL_HARDWARE, "%PDF hardware"}});
    // Again six characters for six, this time giving the software manual an ordinary folder inside
    // the archive.
    bytes.replace(prefixo, "docs1/");
    testsupport::write_file(dados.file("bom.zip"), bytes);
    QString motivo;
    EXPECT_TRUE(descompactar_manuais(dados.file("bom.zip"), dados.path(), &motivo)) << motivo.toStdString();
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_SOFTWARE)), "%PDF software");
    EXPECT_FALSE(QFileInfo::exists(dados.file("docs")));
    EXPECT_TRUE(pastas_de_preparo().isEmpty());
}

// What is refused is refused before anything is written, with the reason
// said: an archive that would unpack far beyond a manual (a few kilobytes
// that inflate to 65 MB), or a folder without room for the pair. The old
// manuals, the archive and the stored version stay as they were.
TEST_F(Manuais, RecusaComOMotivoEAntesDeGravar)
{
    // One megabyte over the limit for a manual, all zeros so that it compresses to very little.
    const QByteArray grande(int(kLimiteManual) + (1 << 20), '\0');
    const QByteArray bomba = arquivo_zip(QList<QPair<QString, QByteArray>>{{MANUAL_SOFTWARE, grande},
                                                                          {MANUAL_HARDWARE, "%PDF h"}});
    // Makes sure the archive itself is small, so that the refusal has to come from the unpacked
    // size.
    ASSERT_LT(bomba.size(), 1 << 20);
    // Manuals within the cap, beside other entries that take the archive past the pair's.
    const QByteArray lastro = arquivo_zip(QList<QPair<QString, QByteArray>>{
        {MANUAL_SOFTWARE, "%PDF s"}, {MANUAL_HARDWARE, "%PDF h"}, {"lastro1.bin", grande}, {"lastro2.bin", grande}});
    const QByteArray par = arquivo_zip({MANUAL_SOFTWARE, MANUAL_HARDWARE});
    const QString limite = QString::number(kLimiteManual >> 20);
    const struct {
        const char* nome;
        QByteArray zip;
        // Free space the replaced query reports, in megabytes. The value 1e6 takes space out of
        // the question, while 63 falls short of the 65 named in the expected message.
        double livre_mb;
        QString motivo;
    } casos[] = {
        {"manual beyond the cap", bomba, 1e6, platform::LoadResString(9562).arg(limite)},
        {"archive beyond the cap", lastro, 1e6, platform::LoadResString(9562).arg(limite)},
        {"no room beside the database", par, 63.0, platform::LoadResString(9563).arg(65)},
        {"not an archive", "PK isto nao e zip", 1e6, platform::LoadResString(9560)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this the message of the previous case would end the wait in rodar at once.
        script.clear();
        testsupport::write_file(dados.file(MANUAL_SOFTWARE), "antigo s");
        testsupport::write_file(dados.file(MANUAL_HARDWARE), "antigo h");
        maintenance::ambiente_disco().espaco_livre_mb = [&](const QString&) { return c.livre_mb; };
        servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3");
        servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(), c.zip);
        frm__22_atualizacao_web_manuais w;
        rodar(w);
        EXPECT_EQ(script.message_texts(), QStringList{"Erro ao descompactar os manuais.\n" + c.motivo});
        EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_SOFTWARE)), "antigo s");
        EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_HARDWARE)), "antigo h");
        EXPECT_EQ(testsupport::read_file(dados.file("update_manuais.zip")), c.zip);
        EXPECT_EQ(versao_gravada(), "0.0.0");
        EXPECT_TRUE(pastas_de_preparo().isEmpty());
        // The two manuals, the downloaded archive and the database make up the four files, so
        // anything else left behind shows in the count.
        EXPECT_EQ(QDir(dados.path()).entryList(QDir::Files | QDir::Hidden).size(), 4)
            << QDir(dados.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
    // With room, the same pair goes in.
    script.clear();
    // Just above the 65 MB asked for, where 63 was refused. The version file is still served from
    // the loop, so only the archive is set again.
    maintenance::ambiente_disco().espaco_livre_mb = [](const QString&) { return 66.0; };
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(), par);
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Os manuais foram atualizados com sucesso."});
    EXPECT_EQ(versao_gravada(), "1.2.3");
}

TEST_F(Manuais, SoOsManuaisSaemDoArquivo)
{
    // An archive that also carries a database, a logo and a program: only
    // the manuals are written.
    testsupport::write_file(dados.file("LogoPag.bmp"), "logo da clínica");
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3\r\n");
    // The extra entries use the names of the installed database and of the logo written above, so
    // unpacking them would overwrite real data.
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(),
                             arquivo_zip({MANUAL_SOFTWARE, "QUORVEL.MDB", "LogoPag.bmp", "quorvel", MANUAL_HARDWARE}));
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Os manuais foram atualizados com sucesso."});
    // The archive's entry of this name begins with %PDF, so the SQLite header shows that the
    // database was left alone.
    EXPECT_TRUE(testsupport::read_file(dados.file("QUORVEL.MDB")).startsWith("SQLite format 3"));
    EXPECT_EQ(versao_gravada(), "1.2.3");
    EXPECT_EQ(testsupport::read_file(dados.file("LogoPag.bmp")), "logo da clínica");
    EXPECT_FALSE(QFile::exists(dados.file("quorvel")));
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_HARDWARE)), "%PDF kelto_hardware.pdf");
    // No staging folder is left behind.
    for (const QString& n : QDir(dados.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(n.startsWith("TEMP_")) << n.toStdString();
}
