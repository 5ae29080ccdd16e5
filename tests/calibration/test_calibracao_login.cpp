// The calibration login against an HTTP server on 127.0.0.1: the version
// check, the users file, the watchdog, and that neither file stays on disk.
#include "../support/esperar.h"
#include "../support/servidor_http.h"
#include "calibration/calibracao.h"
#include "calibration/frm__22_calibracao_login.h"
#include "common/test_support.h"
#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "support/atualizacao.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QByteArray kVersao = "/dowloads/software/quorvel22/versao.txt";
const QByteArray kUsuarios = "/dowloads/software/quorvel22/usuarios.auth";

class LoginCalibracao : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ini.str_path_banco_dados = dados.path();
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, support::CHAVE_SERVIDOR_ATUALIZACAO,
                                           "127.0.0.1");
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, support::CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(servidor.porta()));
        g_boo_calibracao_autorizada = 0;
        g_boo_calibracao_acesso_total = 0;
    }

    // Types the user and password as the operator does and presses Enter
    // in the password field; waits until the check has ended one way or
    // another. Returns the private folder the check used.
    QString entra(frm__22_calibracao_login& w, const QString& usuario, const QString& senha)
    {
        QTest::keyClicks(w.txt__usuario, usuario);
        QTest::keyClick(w.txt__usuario, Qt::Key_Return);
        EXPECT_TRUE(w.txt__senha->hasFocus() || !w.isActiveWindow());
        QTest::keyClicks(w.txt__senha, senha);
        QTest::keyClick(w.txt__senha, Qt::Key_Return);
        const QString pasta = w.pasta_download();
        esperar_ate([&] { return w.isHidden() || w.cmd__ok->isEnabled(); });
        return pasta;
    }
    void nada_no_disco(const QString& pasta)
    {
        for (const char* f : {"versao.txt", "usuarios.auth"})
            EXPECT_FALSE(QFile::exists(dados.file(QString::fromLatin1(f)))) << f;
        if (!pasta.isEmpty())
            EXPECT_FALSE(QDir(pasta).exists()) << pasta.toStdString();
    }

    testsupport::TempDir dados;
    ServidorHttp servidor;
    platform::PromptScript script;
};

} // namespace

TEST_F(LoginCalibracao, UsuarioComAcessoTotal)
{
    servidor.definir_arquivo(kVersao, "2.2.0\r\n");
    servidor.definir_arquivo(kUsuarios, "Outro|x\r\nTecnico|Senha1|tremolevo\r\n");
    frm__22_calibracao_login w;
    w.show();
    EXPECT_EQ(w.lblStatus->text(), "Esperando Ação.");
    EXPECT_EQ(w.txt__senha->echoMode(), QLineEdit::Password);
    const QString pasta = entra(w, "tecnico", "senha1");
    EXPECT_FALSE(pasta.isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.lblStatus->text(), "Usuário e senha validados");
    EXPECT_EQ(g_boo_calibracao_autorizada, -1);
    EXPECT_EQ(g_boo_calibracao_acesso_total, -1);
    EXPECT_EQ(servidor.caminhos(), (QList<QByteArray>{kVersao, kUsuarios}));
    EXPECT_TRUE(script.messages().empty());
    nada_no_disco(pasta);
}

TEST_F(LoginCalibracao, TabelaDeCasos)
{
    struct Caso {
        const char* versao;
        const char* usuarios;
        const char* usuario;
        const char* senha;
        int16_t autorizada, total;
        const char* status;         // the status line afterwards ("" not checked)
        const char* mensagem;       // the start of the one box shown ("" none)
        bool pede_usuarios;
    };
    const Caso casos[] = {
        {"2.2.1\r\n", "Tecnico|Senha1|tremolevo", "tecnico", "senha1", 0, 0, "",
         "Para ter acesso ao módulo de calibração é necessário atualizar a sua versão do Quorvel.\r", false},
        {"2.1.9", "Tecnico|Senha1", "TECNICO", "SENHA1", -1, 0, "Usuário e senha validados", "", true},
        {"2.2.0.7", "Tecnico|Senha1|TREMOLEVO", "tecnico", "senha1", -1, 0, "Usuário e senha validados", "", true},
        {"2.2.0", "Tecnico|Senha1|tremolevo", "tecnico", "errada", 0, 0, "Usuário ou senha inválido.", "", true},
        {"2.2.0", "Tecnico|Senha1 |tremolevo", "tecnico", "senha1", 0, 0, "Usuário ou senha inválido.", "", true},
        {"2.2.0", "Tecnico|Senha1|tremolevo", "tecnico", "senha1 ", 0, 0, "Usuário ou senha inválido.", "", true},
        {"\r\n", "Tecnico|Senha1", "tecnico", "senha1", 0, 0, "",
         "Não foi possível verificar se a sua versão do Quorvel está atualizada.\r", false},
        {"2.2", "Tecnico|Senha1", "tecnico", "senha1", 0, 0, "", "Erro:9", false},
    };
    for (const Caso& c : casos) {
        const std::string nome = std::string(c.versao) + " " + c.usuarios + " " + c.usuario + "/" + c.senha;
        ServidorHttp s;
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, support::CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(s.porta()));
        s.definir_arquivo(kVersao, c.versao);
        s.definir_arquivo(kUsuarios, c.usuarios);
        script.clear();
        g_boo_calibracao_acesso_total = 0;
        frm__22_calibracao_login w;
        w.show();
        const QString pasta = entra(w, QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha));
        EXPECT_EQ(g_boo_calibracao_autorizada, c.autorizada) << nome;
        EXPECT_EQ(g_boo_calibracao_acesso_total, c.total) << nome;
        if (*c.status)
            EXPECT_EQ(w.lblStatus->text(), QString::fromUtf8(c.status)) << nome;
        const QStringList m = script.message_texts();
        if (*c.mensagem) {
            ASSERT_EQ(m.size(), 1) << nome;
            EXPECT_TRUE(m[0].startsWith(QString::fromUtf8(c.mensagem))) << nome << " " << m[0].toStdString();
        } else {
            EXPECT_TRUE(m.isEmpty()) << nome << " " << m.join('|').toStdString();
        }
        EXPECT_EQ(s.caminhos().contains(kUsuarios), c.pede_usuarios) << nome;
        if (c.autorizada == 0)
            EXPECT_TRUE(w.isVisible() && w.cmd__ok->isEnabled()) << nome;  // another try stays possible
        nada_no_disco(pasta);
    }
}

// An empty name or password is refused on the spot. The same window then
// checks what the operator completes: a check starts only once the one
// before it has ended, and a request is recorded before its reply leaves,
// so when that check has ended the server holds every request the window
// made, the refused press's included, if it had made any.
TEST_F(LoginCalibracao, UsuarioOuSenhaVaziosNaoVaoAoServidor)
{
    struct Caso {
        const char* usuario;
        const char* senha;
        const char* completa_usuario;
        const char* completa_senha;
    };
    const Caso casos[] = {{"tecnico", "", "", "senha1"}, {"", "senha1", "tecnico", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.senha);
        ServidorHttp s;
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, support::CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(s.porta()));
        s.definir_arquivo(kVersao, "2.2.0");
        s.definir_arquivo(kUsuarios, "Tecnico|Senha1");
        script.clear();
        g_boo_calibracao_autorizada = 0;
        frm__22_calibracao_login w;
        w.show();
        QTest::keyClicks(w.txt__usuario, QString::fromLatin1(c.usuario));
        QTest::keyClicks(w.txt__senha, QString::fromLatin1(c.senha));
        QTest::mouseClick(w.cmd__ok, Qt::LeftButton);
        // Whatever the press left for the event loop to do has been done
        // once an event posted after it has arrived: the window still shows
        // the refusal, with no check under way.
        bool depois_do_clique = false;
        QTimer::singleShot(0, &w, [&] { depois_do_clique = true; });
        ASSERT_TRUE(esperar_ate([&] { return depois_do_clique; }));
        EXPECT_EQ(w.lblStatus->text(), "Usuário ou senha inválido.");
        EXPECT_TRUE(w.pasta_download().isEmpty());
        EXPECT_TRUE(w.cmd__ok->isEnabled());
        EXPECT_TRUE(script.asked().empty());

        const QString pasta = entra(w, QString::fromLatin1(c.completa_usuario), QString::fromLatin1(c.completa_senha));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(g_boo_calibracao_autorizada, -1);
        EXPECT_EQ(QByteArrayList(s.caminhos()).join(' ').toStdString(), (kVersao + ' ' + kUsuarios).toStdString());
        EXPECT_TRUE(script.asked().empty());
        nada_no_disco(pasta);
    }
}

TEST_F(LoginCalibracao, ServidorCaladoEOVigia)
{
    ServidorHttp::Resposta mudo;
    mudo.silencio = true;
    servidor.definir(kVersao, mudo);
    frm__22_calibracao_login w;
    w.tmr_conexao->setInterval(300);
    w.show();
    const QString pasta = entra(w, "tecnico", "senha1");
    EXPECT_EQ(script.message_texts(),
              QStringList{"Não foi possivel autenticar seu nome de usuário e senha no servidor da Quendrali."});
    EXPECT_EQ(w.lblStatus->text(), "Esperando ação.");
    EXPECT_FALSE(w.cmd__cancelar->isEnabled());
    EXPECT_TRUE(w.cmd__ok->isEnabled());
    EXPECT_EQ(g_boo_calibracao_autorizada, 0);
    nada_no_disco(pasta);
}

TEST_F(LoginCalibracao, CancelarFechaEApagaOQueChegou)
{
    // The version arrives; the users file never does.
    servidor.definir_arquivo(kVersao, "2.2.0");
    ServidorHttp::Resposta metade;
    metade.partes = {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nTecnico|Senha1|", "tremolevo"};
    metade.fechar = false;
    servidor.definir(kUsuarios, metade);
    frm__22_calibracao_login w;
    w.show();
    QTest::keyClicks(w.txt__usuario, "tecnico");
    QTest::keyClicks(w.txt__senha, "senha1");
    QTest::mouseClick(w.cmd__ok, Qt::LeftButton);
    const QString pasta = w.pasta_download();
    // What arrived lies under the download's temporary name until it is whole.
    ASSERT_TRUE(esperar_ate([&] { return QFile::exists(pasta + "/usuarios.auth.part"); }));
    EXPECT_FALSE(QFile::exists(pasta + "/usuarios.auth"));
    QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(g_boo_calibracao_autorizada, 0);
    nada_no_disco(pasta);
}

TEST_F(LoginCalibracao, EscNaoFechaAJanela)
{
    frm__22_calibracao_login w;
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_TRUE(w.isVisible());
}

// A download that began and broke off mid-file leaves the window waiting for
// "OK" or "Cancelar": "OK" is usable again, and a second try with the whole
// file served goes through.
TEST_F(LoginCalibracao, DownloadInterrompidoDeixaTentarDeNovo)
{
    struct Caso {
        const char* nome;
        QByteArray caminho_interrompido;
    };
    const Caso casos[] = {{"versao", kVersao}, {"usuarios", kUsuarios}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorHttp s;
        platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, support::CHAVE_PORTA_ATUALIZACAO,
                                           QString::number(s.porta()));
        s.definir_arquivo(kVersao, "2.2.0\r\n");
        s.definir_arquivo(kUsuarios, "Tecnico|Senha1|tremolevo\r\n");
        // Forty bytes announced, eight sent, then the server closes.
        ServidorHttp::Resposta metade;
        metade.partes = {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nTecnico|"};
        metade.fechar = true;
        s.definir(c.caminho_interrompido, metade);
        script.clear();
        g_boo_calibracao_autorizada = 0;
        frm__22_calibracao_login w;
        w.show();
        QTest::keyClicks(w.txt__usuario, "tecnico");
        QTest::keyClicks(w.txt__senha, "senha1");
        QTest::mouseClick(w.cmd__ok, Qt::LeftButton);
        EXPECT_FALSE(w.cmd__ok->isEnabled());  // no second press while the check runs
        const QString pasta = w.pasta_download();
        ASSERT_TRUE(esperar_ate([&] { return s.caminhos().contains(c.caminho_interrompido); }));
        // The check has ended when the window takes "OK" again: the status
        // says "Desconectado" before that.
        ASSERT_TRUE(esperar_ate([&] { return w.lblStatus->text() == "Desconectado" && w.cmd__ok->isEnabled(); }));
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.cmd__ok->isEnabled());
        EXPECT_TRUE(w.cmd__cancelar->isEnabled());
        EXPECT_EQ(g_boo_calibracao_autorizada, 0);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        EXPECT_FALSE(QFile::exists(pasta + "/usuarios.auth.part"));
        EXPECT_FALSE(QFile::exists(pasta + "/versao.txt.part"));

        // The server now sends the whole file; "OK" starts the check again.
        s.definir_arquivo(kVersao, "2.2.0\r\n");
        s.definir_arquivo(kUsuarios, "Tecnico|Senha1|tremolevo\r\n");
        QTest::mouseClick(w.cmd__ok, Qt::LeftButton);
        ASSERT_TRUE(esperar_ate([&] { return w.isHidden(); }));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(g_boo_calibracao_autorizada, -1);
        nada_no_disco(pasta);
    }
}
