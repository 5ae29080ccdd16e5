// Names compare without regard to case (accents count), in C++ and in SQL.
#include "db_fixture.h"

using namespace dbtest;

namespace {

// Pins one ordering of names in three places: the C++ comparison, the NOME_CI collation used in
// queries, and the function that returns a sorted order as indexes. The comparison is tried on
// pairs in both directions. The collation is tried on a small patient table, and the index order
// is checked against a stable sort built on the comparison itself.
TEST(NameCompare, FoldsCaseButKeepsAccents)
{
    struct Case {
        const char* a;
        const char* b;
        // Expected sign of comparing a with b. The last pair shows that a trailing space counts:
        // "Ana" sorts before "Ana ".
        int sign;
    } cases[] = {
        {"maria", "MARIA", 0},
        {"José da Silva", "JOSÉ DA SILVA", 0},
        {"José", "Jose", 1},
        {"Ana", "Bruno", -1},
        {"ana", "Bruno", -1},
        {"Álvaro", "Bruno", -1},   // accented names sort with their letter
        {"Zélia", "álvaro", 1},
        {"Ana", "Ana ", -1},
    };
    for (const auto& c : cases) {
        const int r = database::compare_names(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign is checked, since the size of the result carries no meaning here: 5
        // becomes 1 - 0 = 1 and -5 becomes 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        // Swapping the names must flip the sign; a sort needs that to give a consistent order.
        const int back = database::compare_names(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
    }
}

class NameCollationTest : public DbTest {
protected:
    void SetUp() override { open_database(false); }
};

TEST_F(NameCollationTest, NameColumnsCompareAndSortWithTheCollationTheQueryNames)
{
    const char* names[] = {"bruno", "Álvaro", "ANA", "Zélia", "carla"};
    int id = 0;
    for (const char* n : names)
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (?,?)"), {++id, QString::fromUtf8(n)});
    EXPECT_EQ(count(QStringLiteral("paciente"), QStringLiteral("nome=? COLLATE NOME_CI"), {QStringLiteral("ana")}), 1);
    EXPECT_EQ(count(QStringLiteral("paciente"), QStringLiteral("nome=? COLLATE NOME_CI"), {QStringLiteral("ÁLVARO")}), 1);
    EXPECT_EQ(count(QStringLiteral("paciente"), QStringLiteral("nome=? COLLATE NOME_CI"), {QStringLiteral("alvaro")}), 0);
    // The columns themselves are plain: the file needs nothing of ours to be read.
    EXPECT_EQ(count(QStringLiteral("paciente"), QStringLiteral("nome=?"), {QStringLiteral("ana")}), 0);
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT nome FROM paciente ORDER BY nome COLLATE NOME_CI")));
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    // SQLite's plain byte order would give ANA, Zélia, bruno, carla, Álvaro, with capitals first
    // and the accented letter last.
    EXPECT_EQ(order, (QStringList{"Álvaro", "ANA", "bruno", "carla", "Zélia"}));
}

} // namespace

TEST(NameCompare, OrderOfManyNamesIsTheOrderOfCompareNames)
{
    const QStringList names = {QStringLiteral("Márcia"), QStringLiteral("marcia"), QStringLiteral("Marcos"),
                               QStringLiteral("MARIA"),  QStringLiteral("Maria"),  QStringLiteral("Álvaro"),
                               QStringLiteral("alvaro"), QStringLiteral("Zé"),     QStringLiteral("ze"),
                               QStringLiteral("Straße"), QStringLiteral("strasse"), QStringLiteral(""),
                               QStringLiteral("Ana"),    QStringLiteral("ana"),    QStringLiteral("Ângela")};
    std::vector<qsizetype> esperado(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        esperado[size_t(i)] = i;
    // The sort must be stable because names differing only in case compare equal: MARIA (index 3)
    // stays ahead of Maria (index 4). The permutation must keep such ties in input order too.
    std::stable_sort(esperado.begin(), esperado.end(), [&](qsizetype a, qsizetype b) {
        return database::compare_names(names[a], names[b]) < 0;
    });
    EXPECT_EQ(database::name_order_permutation(names), esperado);
}
