// The key a new patient or consultation takes: past the table's largest
// key and past every key that rows kept after a delete still name, so that
// a new record never inherits a deleted one's report copies or orphaned
// consultations. Other tables take their largest key plus 1.
#include "database/chaves.h"
#include "db_fixture.h"

#include <vector>

using namespace dbtest;

namespace {

class ProximaChave : public DbTest {
protected:
    void SetUp() override { open_database(); }
};

struct Caso {
    const char* nome;
    std::vector<const char*> linhas;  // statements run before the key is asked for
    const char* tabela;
    const char* coluna;
    int64_t esperada;
};

TEST_F(ProximaChave, PastTheTableAndEveryKeyKeptRowsStillName)
{
    const std::vector<Caso> casos{
        {"empty consultations", {}, "consulta", "id_indice_consulta", 1},
        {"consultations only", {"INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (1, 1), (3, 1)"},
         "consulta", "id_indice_consulta", 4},
        {"copy of a deleted consultation",
         {"INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (1, 1)",
          "INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES (7, 'A.PDF'), (2, 'B.PDF')"},
         "consulta", "id_indice_consulta", 8},
        {"copies below the largest consultation",
         {"INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (9, 1)",
          "INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES (4, 'A.PDF')"},
         "Consulta", "Id_Indice_Consulta", 10},
        {"consultation of a deleted patient",
         {"INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Ana'), (2, 'Bia')",
          "INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (1, 5)"},
         "paciente", "id_paciente", 6},
        {"report copies name no patient",
         {"INSERT INTO paciente (id_paciente, nome) VALUES (3, 'Ana')",
          "INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES (40, 'A.PDF')"},
         "paciente", "id_paciente", 4},
        {"other tables: their own largest key",
         {"INSERT INTO clinica (id_clinica, nome) VALUES (2, 'Aurora')",
          "INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES (40, 'A.PDF')"},
         "clinica", "id_clinica", 3},
    };
    // Kept statements, one set across every case, see the rows as they are
    // when each key is asked for.
    QHash<QString, QSqlQuery> preparadas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"consulta_laudos", "consulta", "paciente", "clinica"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (const char* s : c.linhas)
            exec(QString::fromUtf8(s));
        EXPECT_EQ(database::proxima_chave(database::cnt_banco(), QString::fromLatin1(c.tabela),
                                          QString::fromLatin1(c.coluna)),
                  c.esperada);
        EXPECT_EQ(database::proxima_chave(database::cnt_banco(), QString::fromLatin1(c.tabela),
                                          QString::fromLatin1(c.coluna), preparadas),
                  c.esperada);
    }
    preparadas.clear();
}

// A copies table whose column an older writer left as text: its keys count
// by their number, and a database without the table gives the table's own.
TEST_F(ProximaChave, KeysKeptAsTextCountAndAMissingTableIsNone)
{
    exec("INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (3, 1)");
    exec("DROP TABLE consulta_laudos");
    EXPECT_EQ(database::proxima_chave(database::cnt_banco(), "consulta", "id_indice_consulta"), 4);
    {
        QHash<QString, QSqlQuery> preparadas;
        EXPECT_EQ(database::proxima_chave(database::cnt_banco(), "consulta", "id_indice_consulta", preparadas), 4);
        EXPECT_EQ(database::proxima_chave(database::cnt_banco(), "consulta", "id_indice_consulta", preparadas), 4);
    }
    exec("CREATE TABLE consulta_laudos (id_consulta_laudos INTEGER PRIMARY KEY, id_consulta TEXT, nome_arquivo TEXT)");
    exec("INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES ('12', 'A.PDF'), ('5', 'B.PDF'), "
         "('x', 'C.PDF')");
    // As text, '5' sorts above '12': the largest is found by number.
    EXPECT_EQ(database::proxima_chave(database::cnt_banco(), "consulta", "id_indice_consulta"), 13);
    QHash<QString, QSqlQuery> preparadas;
    EXPECT_EQ(database::proxima_chave(database::cnt_banco(), "consulta", "id_indice_consulta", preparadas), 13);
    exec("INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES ('20', 'D.PDF')");
    EXPECT_EQ(database::proxima_chave(database::cnt_banco(), "consulta", "id_indice_consulta", preparadas), 21);
    preparadas.clear();
}

} // namespace
