// The step budget of a connection: a statement that goes beyond it is
// interrupted and fails; one within it runs to its end, and the budget
// is gone with its scope.
#include "database/database.h"
#include "database/database_internal.h"
#include "common/test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>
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

// The judge of a file from outside reads each table's indexes once: a
// small file with ten thousand indexes on one table is judged within a
// budget a few times what one pass needs (asking the table's whole list
// again for each index takes a hundred times more), and the index that
// breaks the rule is still found, last of them all.
TEST_F(StepBudgetTest, TenThousandIndexesAreJudgedInOnePass)
{
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)")));
    for (int i = 0; i < 9999; ++i)
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE INDEX ix_%1 ON paciente (id_paciente)").arg(i)));
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    struct Caso {
        const char* ultimo;  // the ten-thousandth index
        QString juizo;       // "" taken
    };
    const Caso casos[] = {
        {"CREATE INDEX ix_9999 ON paciente (nome)", QString()},
        {"CREATE INDEX ix_9999 ON paciente (nome) WHERE id_paciente > 0",
         database::foreign_schema_text(database::ForeignObject::ComputedIndex, QStringLiteral("ix_9999"))},
        {"CREATE INDEX ix_9999 ON paciente (lower(nome))",
         database::foreign_schema_text(database::ForeignObject::ComputedIndex, QStringLiteral("ix_9999"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ultimo);
        ASSERT_TRUE(q.exec(QStringLiteral("DROP INDEX IF EXISTS ix_9999")));
        ASSERT_TRUE(q.exec(QString::fromLatin1(c.ultimo)));
        q.finish();
        QString erro;
        std::optional<QString> juizo;
        bool excedido = false;
        {
            const database::StepBudget orcamento(db(), 2'000'000);
            juizo = database::foreign_schema_object(db(), &erro);
            excedido = orcamento.exceeded();
        }
        EXPECT_FALSE(excedido);
        ASSERT_TRUE(juizo.has_value()) << erro.toStdString();
        EXPECT_EQ(juizo->toStdString(), c.juizo.toStdString());
    }
}

TEST(StepBudgetFile, GrowsWithTheFile)
{
    EXPECT_LT(database::StepBudget::budget_for_file(0), database::StepBudget::budget_for_file(1 << 20));
    EXPECT_EQ(database::StepBudget::budget_for_file(-5), database::StepBudget::budget_for_file(0));
}

} // namespace
