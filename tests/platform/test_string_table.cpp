#include "platform/string_table.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

TEST(StringTable, ErrorBoxEntriesAreCompiledIn)
{
    EXPECT_EQ(LoadResString(4000), QStringLiteral("Erro:"));
    EXPECT_EQ(LoadResString(4001), QStringLiteral("no procedimento"));
    EXPECT_EQ(LoadResString(4002), QStringLiteral("do Formulário"));
    EXPECT_EQ(LoadResString(999999), QString());
    EXPECT_FALSE(has_string(999999));
}

TEST(StringTable, ParsesEscapesCommentsAndReportsDuplicatesAndBadLines)
{
    QList<int> dups;
    QStringList bad;
    const auto t = parse_string_table(
        QStringLiteral("# comment\n10\tUm\\nDois\r\n11\tTab\\there\n10\tOutro\nxx\tbad\n12\t\n13\tback\\\\slash"),
        &dups, &bad);
    EXPECT_EQ(t.value(10), QStringLiteral("Um\nDois"));
    EXPECT_EQ(t.value(11), QStringLiteral("Tab\there"));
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
    EXPECT_EQ(caption_from_entry(QStringLiteral("4000-Fallback")), QStringLiteral("Erro:"));
    EXPECT_EQ(caption_from_entry(QStringLiteral("9998-Aquisicao")), QStringLiteral("Aquisicao"));
    EXPECT_EQ(caption_from_entry(QStringLiteral("Sem prefixo")), QStringLiteral("Sem prefixo"));
}
