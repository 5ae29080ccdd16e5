// The database and settings backup windows on a drive that takes no more
// bytes: the process's file size limit makes a write fail as a full drive
// does. The window says the backup failed, and the files a previous backup
// left (the settings text of the data folder, yesterday's archive of the
// same name at the destination) stay byte for byte.
#include "maintenance_fixture.h"

#include "common/limites_processo.h"

#include "config/typ_ini.h"
#include "maintenance/copia_registro.h"
#include "maintenance/frm__22_backup_criar.h"
#include "maintenance/frm__22_configuracoes_registro_criar.h"
#include "platform/gravacao_conferida.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cstring>

#include <map>
#include <memory>

using namespace mnttest;
using platform::LoadResString;

namespace {

class maintenance_full_drive : public MaintenanceTest {
protected:
    QString texto() const { return QDir(dados()).filePath(QLatin1String(maintenance::kArquivoRegistro)); }
};

// Which window, and how much of the settings text the drive takes (the
// database's copy is far larger than any of these).
struct Caso {
    const char* nome;
    bool configuracoes;  // the settings backup window, else the database's
    double fracao;       // of the settings text's size; 0 no limit
};

TEST_F(maintenance_full_drive, ABackupThatCannotWriteSaysSoAndLeavesTheEarlierFiles)
{
    const Caso casos[] = {
        {"settings backup, drive full halfway", true, 0.5},
        {"settings backup, one byte short", true, 1.0},
        {"database backup, drive full", false, 1.0},
        {"settings backup, room enough", true, 0},
        {"database backup, room enough", false, 0},
    };
    // The text that will be written is larger than the earlier one: the
    // limit lies between them.
    const QByteArray anterior = "[PATH]\r\nPath Banco de Dados=C:\\QUORVEL\r\n";
    const qint64 novo = maintenance::texto_registro(g_ini).size();
    ASSERT_GT(novo, 2 * anterior.size());
    const QString destinos = dir.file(QStringLiteral("pendrive"));
    ASSERT_TRUE(QDir().mkpath(destinos));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool caber = c.fracao == 0;
        ASSERT_TRUE(testsupport::write_file(texto(), anterior));
        const QString destino = QDir(destinos).filePath(c.configuracoes ? QStringLiteral("cs_reg_010124.zip")
                                                                         : QStringLiteral("cs010124.zip"));
        ASSERT_TRUE(testsupport::write_file(destino, QByteArray("PK yesterday's backup ") + c.nome));
        const auto dados_antes = testsupport::somas_da_pasta(dados(), "data folder, before");
        const auto destino_antes = testsupport::somas_da_pasta(destinos, "destination, before");

        platform::PromptScript script;
        script.answer_file(destino);
        QString status;
        bool ok_visivel = false;
        {
            testsupport::LimiteTamanhoArquivo limite(caber ? rlim_t(64) << 20 : rlim_t(novo * c.fracao) - 1);
            ASSERT_TRUE(limite.ativo());
            std::unique_ptr<maintenance::janela_copia> janela;
            if (c.configuracoes)
                janela = std::make_unique<maintenance::frm__22_configuracoes_registro_criar>();
            else
                janela = std::make_unique<maintenance::frm__22_backup_criar>();
            janela->tmr__status_Timer();
            status = janela->lbl__status->text();
            ok_visivel = !janela->cmd__ok->isHidden();
        }
        const QStringList textos = script.message_texts();
        EXPECT_TRUE(ok_visivel);
        if (caber) {
            EXPECT_EQ(status, LoadResString(1205));
            EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
            EXPECT_NE(testsupport::somas_da_pasta(destinos, "destination, after"), destino_antes);
            if (c.configuracoes) {
                EXPECT_EQ(testsupport::read_file(texto()), maintenance::texto_registro(g_ini));
            }
            continue;
        }
        EXPECT_EQ(status, LoadResString(1206));
        EXPECT_EQ(testsupport::somas_da_pasta(dados(), "data folder, after"), dados_antes);
        EXPECT_EQ(testsupport::somas_da_pasta(destinos, "destination, after"), destino_antes);
        if (c.configuracoes) {
            // The text could not be written: the standard error box says so.
            ASSERT_EQ(textos.size(), 1) << textos.join('|').toStdString();
            EXPECT_TRUE(textos[0].startsWith(LoadResString(4000))) << textos[0].toStdString();
            EXPECT_TRUE(textos[0].contains(QStringLiteral("sub__gera_arquivo_texto_registro")))
                << textos[0].toStdString();
        }
    }
}

// The checked write itself, on a file small enough to be held whole in the
// write buffer (the drive refuses it only at the flush) and on one written
// straight through: the earlier file stays byte for byte, nothing is left
// beside it, and the reason is given.
TEST_F(maintenance_full_drive, ACheckedWriteReplacesTheFileOnlyWhenEveryByteReachedTheDisk)
{
    const QByteArray anterior = "o arquivo anterior";
    for (const qsizetype tamanho : {qsizetype(3000), qsizetype(40000)}) {
        for (const bool caber : {false, true}) {
            SCOPED_TRACE(std::to_string(tamanho) + (caber ? " bytes, room enough" : " bytes, drive full halfway"));
            testsupport::TempDir pasta;
            const QString arquivo = pasta.file(QStringLiteral("REG_QVR_22.RCO"));
            ASSERT_TRUE(testsupport::write_file(arquivo, anterior));
            const QByteArray novo(tamanho, 'n');
            QString erro;
            bool gravado = false;
            {
                testsupport::LimiteTamanhoArquivo limite(caber ? rlim_t(64) << 20 : rlim_t(tamanho / 2));
                ASSERT_TRUE(limite.ativo());
                gravado = platform::grava_arquivo_conferido(arquivo, novo, &erro);
            }
            EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"REG_QVR_22.RCO"});
            if (caber) {
                EXPECT_TRUE(gravado) << erro.toStdString();
                EXPECT_EQ(testsupport::read_file(arquivo), novo);
            } else {
                EXPECT_FALSE(gravado);
                EXPECT_EQ(testsupport::read_file(arquivo), anterior);
                EXPECT_EQ(erro.toStdString(), std::strerror(EFBIG));
            }
        }
    }
}

} // namespace
