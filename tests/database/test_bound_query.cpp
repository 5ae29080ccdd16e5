// The bound query the exchange and options code steps through: values go
// in order into the "?" marks, and a refused statement or run is thrown as
// runtime error 3001 with the store's text.
#include "db_fixture.h"

#include "database/bound_query.h"
#include "platform/error_box.h"

using namespace dbtest;

namespace {

class BoundQueryTest : public DbTest {
protected:
    void SetUp() override
    {
        open_database();
        exec(QStringLiteral("CREATE TABLE t_bq (a INTEGER PRIMARY KEY, b TEXT)"));
    }
};

TEST_F(BoundQueryTest, BindsTheValuesInOrderAndHandsBackTheRows)
{
    database::bound_query(database::cnt_banco(), QStringLiteral("INSERT INTO t_bq (a, b) VALUES (?, ?), (?, ?)"),
                          {3, QStringLiteral("três"), 1, QStringLiteral("um'; DROP TABLE t_bq; --")});
    QSqlQuery q = database::bound_query(database::cnt_banco(), QStringLiteral("SELECT a, b FROM t_bq WHERE a >= ? ORDER BY a"),
                                        {1});
    EXPECT_TRUE(q.isForwardOnly());
    QStringList linhas;
    while (q.next())
        linhas << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    EXPECT_EQ(linhas, QStringList({QStringLiteral("1=um'; DROP TABLE t_bq; --"), QStringLiteral("3=três")}));
}

TEST_F(BoundQueryTest, ARefusedStatementOrRunIsError3001WithTheStoresText)
{
    const struct { const char* sql; QVariantList valores; const char* texto; } casos[] = {
        {"SELECT nada FROM tabela_que_nao_existe", {}, "no such table"},  // refused when prepared
        {"INSERT INTO t_bq (a, b) VALUES (?, ?)", {7, QStringLiteral("x")}, "UNIQUE"},  // a second run breaks the key
    };
    database::bound_query(database::cnt_banco(), QString::fromLatin1(casos[1].sql), casos[1].valores);
    for (const auto& c : casos) {
        try {
            database::bound_query(database::cnt_banco(), QString::fromLatin1(c.sql), c.valores);
            ADD_FAILURE() << c.sql << " ran";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number, 3001) << c.sql;
            EXPECT_TRUE(e.description().contains(QLatin1String(c.texto))) << e.what();
        }
    }
}

} // namespace
