/*
 * Checks the helpers that turn downloader events, error numbers and byte counts into window texts
 * and progress-bar values, emitting the signals by hand so that no server is needed.
 */
#include "support/janela_download.h"

#include <QProgressBar>
#include <gtest/gtest.h>

TEST(JanelaDownload, StatusTextsOfTheStepsAroundATransfer)
{
    cls__winsock obj;
    QObject contexto;
    QStringList textos;
    liga_mensagens_download(&obj, &contexto, [&](const QString& t) { textos << t; });

    emit obj.ContactingServer();
    emit obj.SendingServerRequest();
    // The arguments are sent and remaining bytes: 1536 / 1024 gives 1,50Kb, and the total (1536 +
    // 512) / 1024 gives 2,00Kb.
    emit obj.SendProgress(1536, 512);
    emit obj.SendCompleted();
    emit obj.Disconnected();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Conectando Servidor..."), QStringLiteral("Verificando Atualização..."),
                                   QStringLiteral("Enviando Dados...1,50Kb / 2,00Kb"), QStringLiteral("Envio Completo"),
                                   QStringLiteral("Desconectado")}));
}

TEST(JanelaDownload, FailedDownloadTextNamesAMissingFileInWords)
{
    // Number 53 replaces the description it is given; 12002 passes its own through.
    EXPECT_EQ(texto_erro_download(53, QStringLiteral("File not found")),
              QStringLiteral("ERRO: 53 - Arquivo não foi encontrado"));
    EXPECT_EQ(texto_erro_download(12002, QStringLiteral("Tempo de conexão esgotado.")),
              QStringLiteral("ERRO: 12002 - Tempo de conexão esgotado."));
}

TEST(JanelaDownload, ProgressBarTakesReceivedOfTheWholeEvenWhenNothingIsKnown)
{
    QProgressBar barra;
    mostra_progresso_download(&barra, 300, 700);
    EXPECT_EQ(barra.maximum(), 1000);
    EXPECT_EQ(barra.value(), 300);
    // A maximum of 0 would switch QProgressBar to its busy display, so the sum 0 + 0 is raised to
    // 1.
    mostra_progresso_download(&barra, 0, 0);
    EXPECT_EQ(barra.maximum(), 1);
    EXPECT_EQ(barra.value(), 0);
}
