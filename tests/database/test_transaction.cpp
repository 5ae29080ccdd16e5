// A transaction undone: its rows are gone, and when it was the whole
// transaction the database file is byte for byte what it was (a refused
// import or restore leaves the same checksum); an inner one undone leaves
// the outer one's work to its commit.
#include "db_fixture.h"

#include "platform/prompts.h"

using namespace dbtest;

namespace {

class TransactionTest : public DbTest {
protected:
    void SetUp() override { open_database(true); }
};

TEST_F(TransactionTest, TheWholeTransactionUndoneLeavesTheFileAsItWas)
{
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Ana')"));
    const QString antes = testsupport::sha256_file(file(), "transaction undone, before");
    const QString linhas = dump();
    struct Caso {
        const char* nome;
        bool explicito;
    };
    for (const Caso c : {Caso{"rollback", true}, Caso{"destructor", false}}) {
        SCOPED_TRACE(c.nome);
        {
            database::TransactionGuard t;
            for (int i = 2; i <= 200; ++i)
                exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, Endereco) VALUES (?,?,?)"),
                     {i, QStringLiteral("P%1").arg(i), QString(300, QLatin1Char('x'))});
            exec(QStringLiteral("UPDATE paciente SET nome='Outra' WHERE id_paciente=1"));
            if (c.explicito)
                t.rollback();
        }
        EXPECT_EQ(dump(), linhas);
        EXPECT_EQ(testsupport::sha256_file(file(), "transaction undone, after"), antes);
    }
}

TEST_F(TransactionTest, AnInnerOneUndoneKeepsTheOuterWork)
{
    database::TransactionGuard fora;
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Ana')"));
    {
        database::TransactionGuard dentro;
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (2, 'Bia')"));
        dentro.rollback();
    }
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (3, 'Caio')"));
    fora.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(nome, ',') FROM (SELECT nome FROM paciente ORDER BY id_paciente)"))
                  .toString(),
              QStringLiteral("Ana,Caio"));
}

} // namespace
