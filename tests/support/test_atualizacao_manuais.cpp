#include "support/frm__22_atualizacao_web_manuais.h"

#include "common/test_database.h"
#include "common/test_support.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "esperar.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/zip_archive.h"
#include "servidor_http.h"
#include "support/atualizacao.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using namespace support;
using testsupport::TempDir;

namespace {
class Manuais : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dados.path()));
        g_ini.str_path_banco_dados = dados.path();
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO,
                                           "127.0.0.1");
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(servidor.porta()));
    }
    void TearDown() override { gsub__desconecta_bd(); }

    QByteArray arquivo_zip(const QStringList& nomes)
    {
        TempDir origem;
        platform::ZipCreator z;
        z.ZIPFile = origem.file("m.zip");
        for (const QString& n : nomes) {
            testsupport::write_file(origem.file(n), "%PDF " + n.toUtf8());
            z.itens << origem.file(n);
        }
        EXPECT_TRUE(z.criar());
        return testsupport::read_file(origem.file("m.zip"));
    }
    QString versao_gravada()
    {
        QSqlQuery q(database::cnt_banco());
        q.exec("SELECT versao_manuais FROM informacoes_gerais");
        q.next();
        return q.value(0).toString();
    }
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
    EXPECT_EQ(versao_gravada(), "0.0.0");
    testsupport::write_file(dados.file(MANUAL_SOFTWARE), "antigo");
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3\r\n");
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(), arquivo_zip({MANUAL_SOFTWARE, MANUAL_HARDWARE}));
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Os manuais foram atualizados com sucesso."});
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_SOFTWARE)), "%PDF kelto_software.pdf");
    EXPECT_TRUE(QFile::exists(dados.file(MANUAL_HARDWARE)));
    EXPECT_FALSE(QFile::exists(dados.file("update_manuais.zip")));
    EXPECT_FALSE(QFile::exists(dados.file("versao_manuais.txt")));
    EXPECT_EQ(versao_gravada(), "1.2.3");
}

TEST_F(Manuais, ArquivoIncompletoNaoGravaVersao)
{
    testsupport::write_file(dados.file(MANUAL_HARDWARE), "antigo");
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3");
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(), arquivo_zip({MANUAL_SOFTWARE}));
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Erro ao descompactar os manuais."});
    EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
    // The old manuals stay until a complete pair replaces them.
    EXPECT_FALSE(QFile::exists(dados.file(MANUAL_SOFTWARE)));
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_HARDWARE)), "antigo");
    EXPECT_TRUE(QFile::exists(dados.file("update_manuais.zip")));
    EXPECT_EQ(versao_gravada(), "0.0.0");
}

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
    // A hand-made archive whose entry climbs out of the folder.
    TempDir origem;
    testsupport::write_file(origem.file("a.pdf"), "x");
    platform::ZipCreator z;
    z.ZIPFile = origem.file("m.zip");
    z.itens << origem.file("a.pdf");
    ASSERT_TRUE(z.criar());
    QByteArray bytes = testsupport::read_file(origem.file("m.zip"));
    bytes.replace("a.pdf", "../xx");
    testsupport::write_file(dados.file("mau.zip"), bytes);
    QDir().mkpath(dados.file("sub"));
    EXPECT_FALSE(descompactar_manuais(dados.file("mau.zip"), dados.file("sub")));
    EXPECT_TRUE(QDir(dados.file("sub")).isEmpty());
    EXPECT_FALSE(QFile::exists(dados.file("xx")));
}

TEST_F(Manuais, SoOsManuaisSaemDoArquivo)
{
    // An archive that also carries a database, a logo and a program: only
    // the manuals are written.
    testsupport::write_file(dados.file("LogoPag.bmp"), "logo da clínica");
    servidor.definir_arquivo(ARQUIVO_VERSAO_MANUAIS.toUtf8(), "1.2.3\r\n");
    servidor.definir_arquivo(ARQUIVO_MANUAIS.toUtf8(),
                             arquivo_zip({MANUAL_SOFTWARE, "QUORVEL.MDB", "LogoPag.bmp", "quorvel", MANUAL_HARDWARE}));
    frm__22_atualizacao_web_manuais w;
    rodar(w);
    EXPECT_EQ(script.message_texts(), QStringList{"Os manuais foram atualizados com sucesso."});
    EXPECT_TRUE(testsupport::read_file(dados.file("QUORVEL.MDB")).startsWith("SQLite format 3"));
    EXPECT_EQ(versao_gravada(), "1.2.3");
    EXPECT_EQ(testsupport::read_file(dados.file("LogoPag.bmp")), "logo da clínica");
    EXPECT_FALSE(QFile::exists(dados.file("quorvel")));
    EXPECT_EQ(testsupport::read_file(dados.file(MANUAL_HARDWARE)), "%PDF kelto_hardware.pdf");
    // No staging folder is left behind.
    for (const QString& n : QDir(dados.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(n.startsWith("TEMP_")) << n.toStdString();
}
