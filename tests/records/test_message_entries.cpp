// The prompts of the records, parameters, reports, protocols, options and
// device folders take their texts from the string table by entry number: a
// number without an entry would show an empty box. This test reads those
// sources and checks every number they ask for against the compiled table.
#include <gtest/gtest.h>

#include <QSet>

#include "common/source_scan.h"
#include "platform/string_table.h"

namespace {

const char* const k_pastas[] = {"records", "parameters", "reports", "protocols", "options", "device"};

TEST(MessageEntries, EveryEntryTheSourcesAskForIsInTheTable)
{
    for (const char* pasta : k_pastas) {
        const QSet<int> pedidas =
            testsupport::string_entries_asked(QStringLiteral(QUORVEL_SOURCE_DIR "/") + QString::fromLatin1(pasta));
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
