/*
 * Checks the numbered table of texts compiled into the program and the messages put together from
 * it. Some tests feed the parser a small table or the raw resource, to see the duplicates and bad
 * lines a lookup cannot show. Others look entries up by number, and the last compares whole error
 * messages, in which blanks at the ends of the entries keep the words apart.
 */
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

TEST(StringTable, ErrorBoxEntriesAreCompiledIn)
{
    EXPECT_EQ(LoadResString(4000), QStringLiteral("Erro:"));
    EXPECT_EQ(LoadResString(4001), QStringLiteral("no procedimento"));
    EXPECT_EQ(LoadResString(4002), QStringLiteral("do Formulário"));
    // A missing number reads as an empty text, just like an entry left blank, so presence is asked
    // separately.
    EXPECT_EQ(LoadResString(999999), QString());
    EXPECT_FALSE(has_string(999999));
}

TEST(StringTable, ParsesEscapesCommentsAndReportsDuplicatesAndBadLines)
{
    QList<int> dups;
    QStringList bad;
    // The doubled backslashes reach the parser as a backslash and a letter, for it to turn into a
    // line break or tab. The single \n ends a line, and the \r before one is dropped. Number 10
    // comes twice: the first text stays and the second is just reported. The comment line appears
    // in neither list.
    const auto t = parse_string_table(
        QStringLiteral("# comment\n10\tUm\\nDois\r\n11\tTab\\there\n10\tOutro\nxx\tbad\n12\t\n13\tback\\\\slash"),
        &dups, &bad);
    EXPECT_EQ(t.value(10), QStringLiteral("Um\nDois"));
    EXPECT_EQ(t.value(11), QStringLiteral("Tab\there"));
    // value() gives an empty string for a missing key too, so the contains() check is what proves
    // entry 12 was stored.
    EXPECT_EQ(t.value(12), QString());
    EXPECT_TRUE(t.contains(12));
    EXPECT_EQ(t.value(13), QStringLiteral("back\\slash"));
    EXPECT_EQ(dups, QList<int>{10});
    EXPECT_EQ(bad, QStringList{QStringLiteral("xx\tbad")});
}

TEST(StringTable, CompiledTableHasNoDuplicateOrMalformedEntries)
{
    QFile f(QStringLiteral(":/platform/string_table.tsv"));
    (void)LoadResString(4000);  // makes sure the resource is registered
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<int> dups;
    QStringList bad;
    parse_string_table(QString::fromUtf8(f.readAll()), &dups, &bad);
    EXPECT_TRUE(dups.isEmpty()) << "duplicate entry " << (dups.isEmpty() ? 0 : dups.first());
    EXPECT_TRUE(bad.isEmpty()) << (bad.isEmpty() ? "" : bad.first().toStdString());
}

TEST(StringTable, MenuCaptionsTakeTheEntryOrTheFallback)
{
    // A caption has the form number-text. Entry 4000 exists, so its text replaces "Fallback"; 9998
    // has none, so the part after the dash is used; a caption without a number comes back whole.
    EXPECT_EQ(caption_from_entry(QStringLiteral("4000-Fallback")), QStringLiteral("Erro:"));
    EXPECT_EQ(caption_from_entry(QStringLiteral("9998-Aquisicao")), QStringLiteral("Aquisicao"));
    EXPECT_EQ(caption_from_entry(QStringLiteral("Sem prefixo")), QStringLiteral("Sem prefixo"));
}

// The prompts of the database, maintenance, support, calibration, settings
// and main-window code take their texts from one block of entries; a lost
// line or an editor that trims blanks would change what the operator reads.
TEST(StringTable, PromptEntriesAreCompiledInWithTheirExactTexts)
{
    // A missing entry loads as empty, so this walk over 188 numbers finds a lost line even where
    // the exact text is not compared below.
    for (int entry = 30500; entry <= 30687; ++entry)
        EXPECT_FALSE(LoadResString(entry).isEmpty()) << "entry " << entry;

    // The samples include what is easily lost in editing: blanks at either end, the double blank
    // in "1 e  80dB", quotes, and both \n and \r\n as line breaks.
    const struct { int entry; const char* text; } casos[] = {
        {30500, "A Tabela: ["},
        {30505, "Compactação do Banco de Dados "},
        {30506, " executada com sucesso."},
        {30535, "Error "},
        {30536, ") in procedure "},
        {30537, " of Formulário "},
        {30541, " Módulo: ["},
        {30543, "Situação não prevista em: "},
        {30544, "O manual não foi encontrado.\nDesejas verificar se há uma versão disponível para download agora?\n"
                "(requer conexão com a internet)"},
        {30555, "Não há comunicação com a internet. \r\nA atualização foi cancelada."},
        {30598, "O caractere \";\" não é permitido neste campo."},
        {30630, "Por favor, inicie a aquisição de sinais novamente. "},
        {30644, "Utilize apenas valores entre 1 e  80dB"},
        {30675, "Clique no menu 'Utilitários' ítem 'Atualização de Software' e escolha a opção 'Internet'. "},
        {30679, "Tabela ou coluna não encontrada"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LoadResString(c.entry), QString::fromUtf8(c.text)) << "entry " << c.entry;
    EXPECT_EQ(main_window_caption(), QStringLiteral("Software de Audiometria de Tronco Cerebral"));
}

TEST(StringTable, ShortErrorBoxTextsAreAssembledFromTheirEntries)
{
    // The expected text is entry 30535, the number and description, entry 30536, the procedure,
    // entry 30537 and the form. Without the blank that ends "Error " it would read "Error53".
    EXPECT_EQ(simple_error_text(QStringLiteral("Form_Load"), QStringLiteral("frm__22_suporte"), 53,
                                QStringLiteral("File not found")),
              QStringLiteral("Error 53 (File not found) in procedure Form_Load of Formulário frm__22_suporte"));
    EXPECT_EQ(simple_error_text(QStringLiteral("gsub_x"), QStringLiteral("bas__22_DAT"), 5, QStringLiteral("d"),
                                SimpleErrorWords::Modulo),
              QStringLiteral("Error 5 (d) in procedure gsub_x of Módulo bas__22_DAT"));
    // The Portuguese wording changes the words around the procedure and the form but keeps "Error"
    // at the front. The number 0 is printed like any other.
    EXPECT_EQ(simple_error_text(QStringLiteral("mnu__utilitarios__opcoes_Click"), QStringLiteral("mdi__22_potencial"),
                                0, QStringLiteral("d"), SimpleErrorWords::Portugues),
              QStringLiteral("Error 0 (d) no procedimento mnu__utilitarios__opcoes_Click de Formulário "
                             "mdi__22_potencial"));
    // A RuntimeError carries its own number, so 13 is shown and the -1 passed last is ignored. The
    // std::runtime_error below has no number, and there the -1 is shown.
    EXPECT_EQ(simple_error_text(QStringLiteral("p"), QStringLiteral("Form1"),
                                RuntimeError(13, QStringLiteral("Type mismatch")), -1),
              QStringLiteral("Error 13 (Type mismatch) in procedure p of Formulário Form1"));
    EXPECT_EQ(simple_error_text(QStringLiteral("p"), QStringLiteral("Form1"), std::runtime_error("boom"), -1),
              QStringLiteral("Error -1 (boom) in procedure p of Formulário Form1"));
    EXPECT_EQ(situacao_nao_prevista_text(QStringLiteral("gfun__retorna_codigo_exame"),
                                         QStringLiteral("bas__22_funcoes_gerais"), QStringLiteral("Local: 1")),
              QStringLiteral("Situação não prevista em: [gfun__retorna_codigo_exame] \r\n Módulo: "
                             "[bas__22_funcoes_gerais] Local: 1"));
    // Entry 4000 ends in a colon without a blank, so the number follows it directly, unlike after
    // "Error ".
    EXPECT_EQ(standard_error_text(QStringLiteral("p"), QStringLiteral("w"), 5, QStringLiteral("d")),
              QStringLiteral("Erro:5 (d) no procedimento [p] do Formulário Formulário: [w]"));
}
