// The patient list of an archive database, read through the auxiliary
// connection for the 2.x and the 1.0 archives alike.
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/pacientes_troca.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace extest;

namespace {

// Builds a small SQLite archive database in a work folder, under the file name the tests hand to
// pacientes_do_arquivo.
class PacientesDoArquivo : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        pasta = dir.file("trabalho");
        // SQLite creates a missing database file but not its folder.
        QDir().mkpath(pasta);
        {
            // The inner block destroys the query and the connection object before removeDatabase,
            // which Qt requires: a connection still in use draws a warning and its queries stop
            // working.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("monta_arquivo"));
            db.setDatabaseName(pasta + "/EX_QVR_21.MDB");
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec("CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)"));
            // Inserted as 7, 3, 9, so the expected 3, 7, 9 cannot come from insertion order.
            ASSERT_TRUE(q.exec("INSERT INTO paciente VALUES (7, 'Bruno'), (3, 'Ana'), (9, 'Carla')"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("monta_arquivo"));
    }
    QString pasta;
};

// SQLite rejects a statement naming an unknown collation, so this also proves that the auxiliary
// connection knows NOME_CI.
TEST_F(PacientesDoArquivo, ListsIdAndNameInTheStatementsOrderAndClosesTheConnection)
{
    const auto lidos = exchange::pacientes_do_arquivo(
        pasta, "EX_QVR_21.MDB", "SELECT id_paciente, nome FROM paciente ORDER BY nome COLLATE NOME_CI");
    ASSERT_TRUE(lidos.has_value());
    QStringList vistos;
    for (const exchange::item_paciente& p : *lidos)
        vistos << QString::number(p.id_paciente) + ":" + p.nome;
    EXPECT_EQ(vistos, QStringList({"3:Ana", "7:Bruno", "9:Carla"}));
    EXPECT_FALSE(database::auxiliary_connection_open());
}

TEST_F(PacientesDoArquivo, AFailedStatementOrAMissingDatabaseGivesNothing)
{
    // The first file exists but lacks the table asked for; the second statement is valid but its
    // file is missing.
    const struct { const char* arquivo; const char* sql; } casos[] = {
        {"EX_QVR_21.MDB", "SELECT \"Código do Paciente\", \"Nome do Paciente\" FROM \"Lista de pacientes\""},
        {"NAO_EXISTE.MDB", "SELECT id_paciente, nome FROM paciente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Failure is an empty optional, distinct from an archive with no patients.
        EXPECT_FALSE(exchange::pacientes_do_arquivo(pasta, c.arquivo, c.sql).has_value());
        EXPECT_FALSE(database::auxiliary_connection_open());
    }
}

} // namespace
