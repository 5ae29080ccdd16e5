// The data folder locator: Gravar follows the database file, the folder
// is stored without its trailing separator, the close box changes nothing
// and Cancelar tells the caller to end the program.
#include "maintenance_fixture.h"

#include "config/config.h"
#include "config/typ_ini.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTreeView>
#include <QLabel>
#include <QPushButton>

using namespace mnttest;
using maintenance::frm__22_procurar_bd;

namespace {

TEST(maintenance_locator_names, FolderKeepsNoTrailingSeparatorButTheRoot)
{
    struct Caso { QString dado, guardado; };
    const Caso casos[] = {
        {"D:\\DADOS\\", "D:\\DADOS"}, {"D:\\", "D:\\"}, {"/", "/"}, {"/srv/dados/", "/srv/dados"},
        {"/srv/dados", "/srv/dados"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(maintenance::normalizar_pasta_dados(c.dado), c.guardado) << c.dado.toStdString();
}

// The fixture's data folder is the default data folder the start-up chose
// (the user's data location); the program folder is another one, build
// output that holds a database of its own (left there by an older start).
class maintenance_locator : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        programa_antes_ = g_str_pasta_programa;
        QDir().mkpath(programa());
        g_str_pasta_programa = programa();
        ASSERT_TRUE(QFile::copy(banco(), QDir(programa()).filePath(QStringLiteral("QUORVEL.MDB"))));
        gsub__define_pasta_programa_fabrica(dados());
    }
    void TearDown() override
    {
        gsub__define_pasta_programa_fabrica(QString());
        g_str_pasta_programa = programa_antes_;
        MaintenanceTest::TearDown();
    }
    QString programa() const { return dir.file(QStringLiteral("build/bin")); }
    QString programa_antes_;
};

TEST_F(maintenance_locator, GravarFollowsTheDatabaseFileAndStoresTheFolder)
{
    const QString vazia = dir.file(QStringLiteral("vazia"));
    QDir().mkpath(vazia);
    g_ini.str_path_banco_dados = QStringLiteral("/em/outro/lugar");
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* janela = static_cast<frm__22_procurar_bd*>(d);
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        EXPECT_EQ(janela->lbl__arquivo_encontrado->text(), QStringLiteral("QUORVEL.MDB"));
        janela->mostrar_pasta(vazia);
        EXPECT_FALSE(janela->cmd__gravar->isEnabled());
        EXPECT_TRUE(janela->lbl__arquivo_encontrado->text().isEmpty());
        janela->mostrar_pasta(dados() + QLatin1Char('/'));
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        janela->cmd__gravar_Click();
        return janela->result();
    });
    QString pasta;
    EXPECT_EQ(maintenance::procurar_pasta_dados(&pasta), frm__22_procurar_bd::Gravado);
    EXPECT_EQ(pasta, dados());
    EXPECT_EQ(g_ini.str_path_banco_dados, dados());
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS, QString()), dados());
}

// Accepting what the window shows keeps the data in the data location,
// never in the program folder (build output a clean rebuild deletes).
TEST_F(maintenance_locator, OpensOnTheDataLocationNotTheMissingOneAndKeepsItWhenTheListGetsTheFocus)
{
    const QString sumiu = dir.file(QStringLiteral("sumiu"));
    g_ini.str_path_banco_dados = sumiu;
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* janela = static_cast<frm__22_procurar_bd*>(d);
        EXPECT_EQ(janela->pasta_mostrada(), dados());
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        EXPECT_EQ(janela->lbl__arquivo_encontrado->text(), QStringLiteral("QUORVEL.MDB"));
        // A folder list without a current folder moves to its first entry
        // (the root) when it gets the keyboard focus, as a real desktop gives it.
        QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(janela->dir__caminho, &foco);
        EXPECT_EQ(janela->pasta_mostrada(), dados());
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        janela->cmd__gravar->click();
        return janela->result();
    });
    int encerrar = 0;
    EXPECT_EQ(maintenance::localizar_pasta_dados(sumiu, [&] { ++encerrar; }), dados());
    EXPECT_EQ(encerrar, 0);
    EXPECT_EQ(g_ini.str_path_banco_dados, dados());
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS, QString()), dados());
}

TEST_F(maintenance_locator, AFolderThatIsGoneIsKeptShownWhenTheListGetsTheFocus)
{
    frm__22_procurar_bd janela;
    const QString sumiu = dir.file(QStringLiteral("sumiu/fundo"));
    janela.mostrar_pasta(sumiu);
    QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(janela.dir__caminho, &foco);
    EXPECT_EQ(janela.pasta_mostrada(), sumiu);
    EXPECT_FALSE(janela.cmd__gravar->isEnabled());
}

TEST_F(maintenance_locator, CloseBoxChangesNothingAndCancelarEndsTheProgram)
{
    g_ini.str_path_banco_dados = QStringLiteral("/antes");
    struct Caso {
        bool cancelar;
        QString devolvida;  // what the connection goes on with
        int encerramentos;
    };
    const Caso casos[] = {{false, QStringLiteral("/antes"), 0}, {true, QString(), 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cancelar ? "Cancelar" : "close box");
        platform::PromptScript script;
        script.on_modal([&](QDialog* d) {
            auto* janela = static_cast<frm__22_procurar_bd*>(d);
            if (c.cancelar) {
                janela->cmd__cancelar->click();
                return janela->result();
            }
            janela->reject();  // the close box
            return int(QDialog::Rejected);
        });
        int encerrar = 0;
        EXPECT_EQ(maintenance::localizar_pasta_dados(g_ini.str_path_banco_dados, [&] { ++encerrar; }), c.devolvida);
        EXPECT_EQ(encerrar, c.encerramentos);
        EXPECT_EQ(g_ini.str_path_banco_dados, QStringLiteral("/antes"));
        EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS,
                                              QStringLiteral("<nada>")),
                  QStringLiteral("<nada>"));
    }
}

} // namespace
