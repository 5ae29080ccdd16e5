// The recordset the data code reads and writes through: rows held in
// memory, fields by name without regard to case, changes written back.
#include "db_fixture.h"

#include "platform/error_box.h"

using database::Recordset;
using namespace dbtest;

namespace {

// Runs the recordset against a real patient table and checks each write with separate SQL, so a
// change that stayed in memory would not pass. Three rows are the common start, with a gap in the
// keys and one missing birth date. From there the tests cover moving and searching, the error
// numbers raised, and the cycle of setting fields and calling update. The rest deals with rows
// that cannot be traced back to one table row and with statements that return none.
class RecordsetTest : public DbTest {
protected:
    void SetUp() override
    {
        open_database(false);
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, nascimento) VALUES (1,'Ana','2001-02-03'),"
                            "(2,'Bruno',NULL),(5,'Carla','1990-12-31')"));
    }
};

TEST_F(RecordsetTest, ReadsRowsInOrderWithExactCountAndCaseInsensitiveColumns)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("SELECT * FROM paciente ORDER BY id_paciente")));
    EXPECT_EQ(rs.record_count(), 3);
    QStringList names;
    QList<qint64> ids;
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        names << rs.text(QStringLiteral("NOME"));
        ids << rs.integer(QStringLiteral("ID_Paciente"));
    }
    EXPECT_EQ(names, (QStringList{"Ana", "Bruno", "Carla"}));
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 5}));
    // Positions count from 1, so 2 is Bruno, whose birth date is Null; it reads as empty text
    // rather than raising an error.
    rs.move_to(2);
    EXPECT_EQ(rs.position(), 2);
    EXPECT_TRUE(rs.is_null(QStringLiteral("nascimento")));
    EXPECT_EQ(rs.text(QStringLiteral("nascimento")), QString(""));
    rs.move_to(1);
    EXPECT_EQ(rs.date(QStringLiteral("nascimento")), QDate(2001, 2, 3));
    rs.move_last();
    rs.move_previous();
    EXPECT_EQ(rs.text(QStringLiteral("nome")), QStringLiteral("Bruno"));
    rs.move_first();
    EXPECT_TRUE(rs.find(QStringLiteral("id_paciente"), 5));
    EXPECT_EQ(rs.text(QStringLiteral("nome")), QStringLiteral("Carla"));
    // The search starts from Carla, the last row, so Ana's key is not found although it exists. A
    // failed search leaves the recordset at the end, with no current row.
    EXPECT_FALSE(rs.find(QStringLiteral("id_paciente"), 1));  // searches forward only
    EXPECT_TRUE(rs.eof());
}

TEST_F(RecordsetTest, ErrorsCarryTheNumbersTheOldCodeHandled)
{
    Recordset rs;
    // No patient has key 99, so the recordset is open but empty, and it stands at its beginning
    // and its end at once.
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("SELECT * FROM paciente WHERE id_paciente=?"), {99}));
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    struct Case {
        std::function<void()> action;
        int number;
    } cases[] = {
        {[&] { rs.value(QStringLiteral("nome")); }, 3021},
        {[&] { rs.value(QStringLiteral("nao_existe")); }, 3265},
        {[&] { rs.move_next(); }, 3021},
    };
    for (const auto& c : cases) {
        try {
            c.action();
            // Reached only if the action did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for case " << c.number;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number, c.number);
        }
    }
    // A closed recordset raises its own number, unlike an open one without rows, which can still
    // be asked for its count.
    rs.close();
    try {
        rs.record_count();
        ADD_FAILURE() << "closed recordset counted";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 3704);
    }
}

TEST_F(RecordsetTest, UpdateWritesOnlyTheCurrentRowWithBoundValues)
{
    Recordset rs;
    // Opens on patients 2 and 5, so there is a second row in memory that the update must leave
    // alone.
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("select * from Paciente where id_paciente>=?"), {2}));
    ASSERT_TRUE(rs.find(QStringLiteral("nome"), QStringLiteral("Bruno")));
    // Quotes and SQL text that would break a statement built by joining strings. Read back
    // unchanged, they show that the value was bound.
    const QString hostile = QStringLiteral("O'Brien\"; DROP TABLE paciente; --");
    rs.set_value(QStringLiteral("NOME"), hostile);
    rs.set_value(QStringLiteral("nascimento"), QDate(1980, 7, 9));
    rs.set_value(QStringLiteral("Cidade"), QString());  // an empty text is stored as '' (never Null)
    rs.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM paciente WHERE id_paciente=2")).toString(), hostile);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nascimento FROM paciente WHERE id_paciente=2")).toString(),
              QStringLiteral("1980-07-09"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(Cidade) FROM paciente WHERE id_paciente=2")).toString(),
              QStringLiteral("text"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM paciente WHERE id_paciente=5")).toString(), QStringLiteral("Carla"));
    EXPECT_EQ(count(QStringLiteral("paciente")), 3);
}

TEST_F(RecordsetTest, AddNewInsertsAndReadsBackAStoreAssignedKey)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("SELECT * FROM Consulta_Lista_de_exames")));
    rs.add_new();
    rs.set_value(QStringLiteral("Id_indice_consulta"), 7);
    rs.set_value(QStringLiteral("boo_checked_lista_exames"), true);
    rs.set_value(QStringLiteral("boo_filtro_digital"), false);
    rs.update();
    // The key was never set by the test. The store assigned 1, the first in an empty table, and
    // update put it into the current row.
    EXPECT_EQ(rs.integer(QStringLiteral("Id_indice_lista_exames")), 1);
    // True is stored as -1 and false as 0, so SQL that compares with 1 would miss the checked
    // rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT boo_checked_lista_exames FROM Consulta_Lista_de_exames")).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT boo_filtro_digital FROM Consulta_Lista_de_exames")).toInt(), 0);
    // The same row can be changed again after it was added.
    rs.set_value(QStringLiteral("Id_Exame"), 3);
    // This second update must change the added row, not insert another; it depends on the key read
    // back above.
    rs.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_Exame FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=1")).toInt(), 3);
    rs.delete_current();
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 0);
}

TEST_F(RecordsetTest, RowsOfAJoinCannotBeWrittenBack)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(database::cnt_banco(),
                        QStringLiteral("SELECT paciente.nome FROM paciente LEFT JOIN consulta ON "
                                       "consulta.id_paciente = paciente.id_paciente")));
    // Setting the field succeeds because it only touches memory; the refusal comes at update, with
    // 3219, and no patient is renamed.
    rs.set_value(QStringLiteral("nome"), QStringLiteral("X"));
    try {
        rs.update();
        ADD_FAILURE() << "join updated";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 3219);
    }
    EXPECT_EQ(count(QStringLiteral("paciente"), QStringLiteral("nome='X'")), 0);
}

TEST_F(RecordsetTest, RowsReadWithoutTheirKeyAreNotWrittenToAnyRow)
{
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (9,'Ana')"));  // same name twice
    Recordset rs;
    // Only the name is read, so the row's key is unknown. Matching by name would hit patients 1
    // and 9 alike, so update has to throw and both must keep their name.
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("SELECT nome FROM paciente WHERE id_paciente=9")));
    rs.set_value(QStringLiteral("nome"), QStringLiteral("Outra"));
    EXPECT_THROW(rs.update(), platform::RuntimeError);
    EXPECT_EQ(count(QStringLiteral("paciente"), QStringLiteral("nome='Ana'")), 2);
    // A table without a key is written back by the values read.
    exec(QStringLiteral("INSERT INTO logotipo (imagem_Logotipo) VALUES (x'0102')"));
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("SELECT * FROM logotipo")));
    // The length is given so that the value is exactly these two bytes, which hex() shows as 0304.
    rs.set_value(QStringLiteral("imagem_Logotipo"), QByteArray("\x03\x04", 2));
    rs.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT hex(imagem_Logotipo) FROM logotipo")).toString(), QStringLiteral("0304"));
}

TEST_F(RecordsetTest, StatementsWithoutRowsLeaveTheRecordsetClosed)
{
    Recordset rs;
    // Success and being open are separate: the delete runs and open returns true, but there are no
    // rows to hold.
    ASSERT_TRUE(rs.open(database::cnt_banco(), QStringLiteral("DELETE FROM paciente WHERE id_paciente=?"), {1}));
    EXPECT_FALSE(rs.is_open());
    EXPECT_EQ(count(QStringLiteral("paciente")), 2);
    // Bad SQL is reported by a false result and last_error, not by a thrown error as with the row
    // and field mistakes above.
    EXPECT_FALSE(rs.open(database::cnt_banco(), QStringLiteral("SELECT * FROM nada")));
    EXPECT_TRUE(rs.last_error().contains(QStringLiteral("no such table")));
}

} // namespace
