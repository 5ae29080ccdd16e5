// The step budget of a connection: a statement that goes beyond it is
// interrupted and fails; one within it runs to its end, and the budget
// is gone with its scope.
#include "database/database.h"
#include "common/test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class StepBudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexao);
        db.setDatabaseName(dir.file(QStringLiteral("x.db")));
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        QSqlDatabase::database(kConexao, false).close();
        QSqlDatabase::removeDatabase(kConexao);
    }
    static QSqlDatabase db() { return QSqlDatabase::database(kConexao, false); }
    // Counts to `n` with a recursive query: the result, or -1 when it failed.
    static qint64 conta(qint64 n)
    {
        QSqlQuery q(db());
        if (!q.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                   "SELECT max(i) FROM c")
                        .arg(n)) ||
            !q.next())
            return -1;
        return q.value(0).toLongLong();
    }

    static inline const QString kConexao = QStringLiteral("orcamento");
    testsupport::TempDir dir;
};

TEST_F(StepBudgetTest, AStatementBeyondTheBudgetIsInterruptedAndOneWithinItEnds)
{
    struct Caso {
        qint64 contagem;
        quint64 passos;
        bool termina;
    };
    const Caso casos[] = {
        {1000, 10'000'000, true},
        {10'000'000, 1'000'000, false},
        {100, 100'000, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contagem);
        const database::StepBudget orcamento(db(), c.passos);
        EXPECT_EQ(conta(c.contagem), c.termina ? c.contagem : -1);
        EXPECT_EQ(orcamento.exceeded(), !c.termina);
    }
    // Without a budget the same long statement ends.
    EXPECT_EQ(conta(2'000'000), 2'000'000);
}

TEST(StepBudgetFile, GrowsWithTheFile)
{
    EXPECT_LT(database::StepBudget::budget_for_file(0), database::StepBudget::budget_for_file(1 << 20));
    EXPECT_EQ(database::StepBudget::budget_for_file(-5), database::StepBudget::budget_for_file(0));
}

} // namespace
