// The prompts of the records, parameters, reports, protocols, options and
// device folders take their texts from the string table by entry number: a
// number without an entry would show an empty box. This test reads those
// sources and checks every number they ask for against the compiled table.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "platform/string_table.h"

namespace {

const char* const k_pastas[] = {"records", "parameters", "reports", "protocols", "options", "device"};

// Entry numbers written as LoadResString(<number>) in the sources of a folder.
QSet<int> entradas_pedidas(const QString& pasta)
{
    static const QRegularExpression chamada(QStringLiteral("LoadResString\\((\\d+)\\)"));
    QSet<int> out;
    QDirIterator it(QStringLiteral(QUORVEL_SOURCE_DIR "/") + pasta, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = chamada.globalMatch(texto); m.hasNext();)
            out.insert(m.next().captured(1).toInt());
    }
    return out;
}

TEST(MessageEntries, EveryEntryTheSourcesAskForIsInTheTable)
{
    for (const char* pasta : k_pastas) {
        const QSet<int> pedidas = entradas_pedidas(QString::fromLatin1(pasta));
        EXPECT_FALSE(pedidas.isEmpty()) << pasta;
        for (int n : pedidas)
            EXPECT_TRUE(platform::has_string(n)) << pasta << " asks for entry " << n;
    }
}

// A few texts whose bytes matter beyond what the prompt tests see: line
// breaks and the pieces that other texts are glued to.
TEST(MessageEntries, TextsKeepTheirLineBreaksAndSpaces)
{
    struct caso { int entrada; const char* texto; };
    const caso casos[] = {
        {30766, "Ocorreu erro durante a transmissão de dados para o Módulo de Aquisição de Sinais.\r\nTente novamente. \r\n"},
        {30774, "Erro: Configuração dos parâmetros de estimulação e aquisição.\r\n"
                "Procedimento fun__monta_configuracao_modulo de Formulário frm__22_aquisicao."},
        {30535, "Error "},
        {30536, ") in procedure "},
        {30796, "\n\nO site só será acessado se a conexão com a internet estiver estabelecida."},
        {30815, " Por favor, faça a correção dos valores informados."},
        {30842, "Generic Error."},
        {30861, "Property Not Supported."},
    };
    for (const caso& c : casos)
        EXPECT_EQ(platform::LoadResString(c.entrada), QString::fromUtf8(c.texto)) << c.entrada;
}

} // namespace
