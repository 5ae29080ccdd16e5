// The import and export prompts and status lines take their texts from the
// string table by entry number: a number without an entry would show an
// empty box, and a text written back into the code would escape the table.
#include <gtest/gtest.h>

#include "common/source_scan.h"
#include "platform/string_table.h"

namespace {

const QString k_pasta = QStringLiteral(QUORVEL_SOURCE_DIR "/exchange");

TEST(MessageEntries, EveryEntryTheSourcesAskForIsInTheTableAndNoTextIsInTheCode)
{
    ASSERT_FALSE(testsupport::string_entries_asked(k_pasta).isEmpty());
    EXPECT_TRUE(testsupport::string_entries_missing(k_pasta).isEmpty())
        << "exchange asks for entries the table lacks, the first "
        << testsupport::string_entries_missing(k_pasta).value(0);
    EXPECT_EQ(testsupport::literal_prompts(k_pasta), QStringList());
}

// The glued pieces: carriage returns and blanks belong to the status line and
// to the questions.
TEST(MessageEntries, PiecesKeepTheirLineBreaksAndSpaces)
{
    struct caso { int entrada; const char* texto; };
    const caso casos[] = {
        {31266, "] já existe.\rIncluir as novas consultas e substituir as consultas que já existem pelas que "
                "serão importadas ?"},
        {31267, "Realizando Importação:\rPaciente: ["},
        {31269, " Exame: ["},
        {31270, "]  Exame: ["},
        {31272, "Arquivo de Exportação de roteiros da versão 2.0.  Não compatível com a versão 2.1."},
        {31273, "Realizando Importação:\rRoteiro: ["},
        {31283, "Não foi possível gravar "},
    };
    for (const caso& c : casos)
        EXPECT_EQ(platform::LoadResString(c.entrada), QString::fromUtf8(c.texto)) << c.entrada;
}

} // namespace
