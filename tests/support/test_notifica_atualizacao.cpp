/*
 * Checks the notice sent to the update server and the registry flag that tells whether it is still
 * due. The server's address and port come from the registry, so they are stored there before the
 * call. A good reply turns the flag to OK; a failed one leaves it as it was.
 */
#include "support/notifica_atualizacao.h"

#include "config/settings_keys.h"
#include "device/device_data.h"
#include "platform/registry.h"
#include "servidor_http.h"
#include "support/atualizacao.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using namespace support;

TEST(NotificaAtualizacao, Endereco)
{
    EXPECT_EQ(endereco_notificacao("Q123", "2.2.0", 1024, 768),
              "/atualizacoes/index.php?serial=Q123&produto=Quorvel_2.2&versao=2.2.0&resolucao=1024x768");
    // An empty serial keeps its parameter, so the query has the same shape with or without one.
    EXPECT_TRUE(endereco_notificacao("", "1.2.123", 800, 600).contains("serial=&produto="));
    // A serial with query characters stays one value.
    EXPECT_EQ(endereco_notificacao("Q 1&versao=9#x", "2.2.0", 800, 600),
              "/atualizacoes/index.php?serial=Q%201%26versao%3D9%23x&produto=Quorvel_2.2&versao=2.2.0&resolucao=800x600");
}

namespace {
void gravar_flag(const QString& v)
{
    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO, v);
}
QString flag()
{
    // The last argument is the default, so a missing flag shows up as ausente and not as an empty
    // text.
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO, "ausente");
}
} // namespace

TEST(NotificaAtualizacao, MarcaOkQuandoOServidorResponde)
{
    ServidorHttp s;
    s.definir_arquivo("/atualizacoes/index.php", "");
    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO, "127.0.0.1");
    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                       QString::number(s.porta()));
    g_str_num_serie_modulo = "KT0042";
    gravar_flag("EXECUTA");
    EXPECT_TRUE(notificacao_pendente());
    EXPECT_TRUE(gsub__notifica_atualizacao(5000));
    EXPECT_EQ(flag(), "OK");
    EXPECT_FALSE(notificacao_pendente());
    // The resolution depends on the machine running the test, so the expected one is read from the
    // screen.
    const QSize tela = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(s.caminhos().size(), 1);
    EXPECT_EQ(QString::fromLatin1(s.caminhos()[0]),
              QStringLiteral("/atualizacoes/index.php?serial=KT0042&produto=Quorvel_2.2&versao=2.2.0&resolucao=%1x%2")
                  .arg(tela.width())
                  .arg(tela.height()));

    // A page that does not answer leaves the mark for the next activation.
    s.definir("/atualizacoes/index.php", {{"HTTP/1.1 500 Internal Server Error\r\n\r\n"}});
    gravar_flag("EXECUTA");
    EXPECT_FALSE(gsub__notifica_atualizacao(5000));
    EXPECT_EQ(flag(), "EXECUTA");
    // An unknown text also counts as pending, not just EXECUTA.
    gravar_flag("qualquer");
    EXPECT_TRUE(notificacao_pendente());
}
