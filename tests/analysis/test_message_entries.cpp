// The analysis prompts take their texts from the string table by entry
// number: a number without an entry would show an empty box, and a text
// written back into the code would escape the table.
#include <gtest/gtest.h>

#include "common/source_scan.h"
#include "platform/string_table.h"

namespace {

const QString k_pasta = QStringLiteral(QUORVEL_SOURCE_DIR "/analysis");

TEST(MessageEntries, EveryEntryTheSourcesAskForIsInTheTableAndNoTextIsInTheCode)
{
    ASSERT_FALSE(testsupport::string_entries_asked(k_pasta).isEmpty());
    EXPECT_TRUE(testsupport::string_entries_missing(k_pasta).isEmpty())
        << "analysis asks for entries the table lacks, the first "
        << testsupport::string_entries_missing(k_pasta).value(0);
    EXPECT_EQ(testsupport::literal_prompts(k_pasta), QStringList());
}

// The glued pieces: their spaces and line breaks are part of the questions.
TEST(MessageEntries, PiecesKeepTheirLineBreaksAndSpaces)
{
    struct caso { int entrada; const char* texto; };
    const caso casos[] = {
        {31250, "Você está prestes a analisar o Traçado "},
        {31251, " com a qualificação \r\n"},
        {31253, "Analisar todos os traçados desta consulta, utilizando\r\n"
                "o critério selecionado nas opções do programa:\r\nCritério:["},
        {31256, "dB , Estimulo "},
        {31258, "Tipo de Estimulo não confere.  Estimulo:"},
        {31260, "Critério selecionado não condiz com as propriedades do traçado.\r\nInconsistências:\r\n"},
        {31261, "\r\nContinuar análise automática mesmo assim ?"},
        {31042, "Bitmap (*.bmp)"},
    };
    for (const caso& c : casos)
        EXPECT_EQ(platform::LoadResString(c.entrada), QString::fromUtf8(c.texto)) << c.entrada;
}

} // namespace
