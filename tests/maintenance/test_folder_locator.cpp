// The data folder locator: Gravar follows the database file, the folder
// is stored without its trailing separator, the close box changes nothing
// and Cancelar tells the caller to end the program.
#include "maintenance_fixture.h"

#include "config/config.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QDir>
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

class maintenance_locator : public MaintenanceTest {};

TEST_F(maintenance_locator, GravarFollowsTheDatabaseFileAndStoresTheFolder)
{
    const QString vazia = dir.file(QStringLiteral("vazia"));
    QDir().mkpath(vazia);
    g_ini.str_path_banco_dados = QStringLiteral("/em/outro/lugar");
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* janela = static_cast<frm__22_procurar_bd*>(d);
        // Opens where it was asked to, with the database there.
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
    EXPECT_EQ(maintenance::procurar_pasta_dados(dados(), &pasta), frm__22_procurar_bd::Gravado);
    EXPECT_EQ(pasta, dados());
    EXPECT_EQ(g_ini.str_path_banco_dados, dados());
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS, QString()), dados());
}

TEST_F(maintenance_locator, CloseBoxChangesNothingAndCancelarEndsTheProgram)
{
    g_ini.str_path_banco_dados = QStringLiteral("/antes");
    struct Caso { int resultado; frm__22_procurar_bd::Resultado esperado; };
    const Caso casos[] = {{QDialog::Rejected, frm__22_procurar_bd::Fechado},
                          {frm__22_procurar_bd::Cancelado, frm__22_procurar_bd::Cancelado}};
    for (const auto& c : casos) {
        platform::PromptScript script;
        script.on_modal([&](QDialog* d) {
            auto* janela = static_cast<frm__22_procurar_bd*>(d);
            if (c.resultado == frm__22_procurar_bd::Cancelado)
                janela->cmd__cancelar_Click();
            return janela->result() == frm__22_procurar_bd::Cancelado ? int(frm__22_procurar_bd::Cancelado)
                                                                      : c.resultado;
        });
        QString pasta = QStringLiteral("intocada");
        EXPECT_EQ(maintenance::procurar_pasta_dados(dados(), &pasta), c.esperado);
        EXPECT_EQ(pasta, QStringLiteral("intocada"));
        EXPECT_EQ(g_ini.str_path_banco_dados, QStringLiteral("/antes"));
        EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS,
                                              QStringLiteral("<nada>")),
                  QStringLiteral("<nada>"));
    }
}

} // namespace
