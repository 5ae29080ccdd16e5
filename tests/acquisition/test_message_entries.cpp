// The prompts of the acquisition window, its dialogs and the trace display
// take their texts from the string table by entry number: a number without
// an entry would show an empty box. This test reads those sources and checks
// every number they ask for against the compiled table, and that no prompt
// is handed a text written in the code.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "common/source_scan.h"
#include "platform/string_table.h"

namespace {

const char* const k_pastas[] = {"acquisition", "acquisition_window", "display"};

QString caminho(const char* pasta) { return QStringLiteral(QUORVEL_SOURCE_DIR "/") + QString::fromLatin1(pasta); }

TEST(MessageEntries, EveryEntryTheSourcesAskForIsInTheTable)
{
    for (const char* pasta : k_pastas) {
        const QSet<int> pedidas = testsupport::string_entries_asked(caminho(pasta));
        EXPECT_FALSE(pedidas.isEmpty()) << pasta;
        for (int n : pedidas)
            EXPECT_TRUE(platform::has_string(n)) << pasta << " asks for entry " << n;
    }
}

// Toolbar hints and status-bar texts, Tags and peak buttons are numbers in
// tables that the captions procedure looks up when the window opens: a
// number the table lacks leaves a key with no hint and no status-bar text.
TEST(MessageEntries, EveryEntryKeptInATableOfNumbersIsInTheTable)
{
    for (const char* pasta : {"acquisition", "acquisition_window", "display", "parameters"}) {
        const QSet<int> pedidas = testsupport::string_entries_in_tables(caminho(pasta));
        for (int n : pedidas)
            EXPECT_TRUE(platform::has_string(n)) << pasta << " keeps entry " << n << " in a table";
    }
    // The scan does reach the tables: the main toolbar's, the peak buttons',
    // the ear keys' and the Tags.
    const QSet<int> janela = testsupport::string_entries_in_tables(caminho("acquisition_window"));
    for (int n : {421, 451, 110, 190, 9026, 534, 88, 8613, 428, 460, 427, 461, 8113, 8501, 8503})
        EXPECT_TRUE(janela.contains(n)) << "the scan misses entry " << n;
}

TEST(MessageEntries, NoPromptStartsWithATextWrittenInTheCode)
{
    static const QRegularExpression literal(
        QStringLiteral("\\b(MsgBox|InputBox|GetOpenFileName|GetSaveFileName|GetExistingDirectory)\\(\\s*QStringLiteral\\("));
    for (const char* pasta : k_pastas)
        for (const QString& texto : testsupport::source_texts(caminho(pasta))) {
            const auto m = literal.match(texto);
            EXPECT_FALSE(m.hasMatch()) << pasta << ": " << m.captured(0).toStdString();
        }
}

// Texts whose bytes matter beyond what the prompt tests see: the blanks and
// breaks that other pieces are glued to.
TEST(MessageEntries, TextsKeepTheirSpacesAndBreaks)
{
    struct caso { int entrada; const char* texto; };
    const caso casos[] = {
        {31003, "O número de amostras esperado é: "},
        {31012, "Inicie o processo de aquisição novamente. "},
        {31016, " já possui sinal aquisitado."},
        {31018, "O número de promediações válidas atual é zero. "},
        {31030, "O limite de %1 exames será atingido!"},
        {31036, "Local: "},
        {31041, "Analisando todos os traçados.  Aguarde..."},
        {31043, "Traçado: ["},
        {31045, "Erro não previsto em: "},
        {30630, "Por favor, inicie a aquisição de sinais novamente. "},
        {8113, "CONFIGURAÇÕES DE "},
    };
    for (const caso& c : casos)
        EXPECT_EQ(platform::LoadResString(c.entrada), QString::fromUtf8(c.texto)) << c.entrada;
}

} // namespace
