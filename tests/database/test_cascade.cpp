// Cascade delete of consultations and patients, and the free-number search.
#include "db_fixture.h"

#include "platform/prompts.h"

using namespace dbtest;

namespace {

// One call of the exam deletion procedure. The default equality compares the four fields, so
// comparing two vectors of calls checks their content, number and order together.
struct Call {
    int32_t paciente;
    int32_t consulta;
    int tipo;
    int exame;
    bool operator==(const Call&) const = default;
};

// Builds small patient trees with known row counts, so a test can tell from plain counts what a
// deletion took and what it left.
class CascadeTest : public DbTest {
protected:
    void SetUp() override { open_database(true); }

    // Gives the largest key plus one, or 1 for an empty table. Nothing is reserved: the row must
    // be inserted before the next key of the same table is asked for, or both get the same number.
    int next_key(const char* table, const char* key)
    {
        return scalar(QStringLiteral("SELECT IFNULL(MAX(%1),0)+1 FROM %2").arg(QString::fromLatin1(key), QString::fromLatin1(table))).toInt();
    }
    void add_patient(int id, const QString& nome)
    {
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (?,?)"), {id, nome});
    }
    // A consultation with `traces` traces (exam type 1, codes 1..n), each with
    // a configuration row, two signals and a result per signal, and its texts.
    int add_consultation(int paciente, int traces)
    {
        const int k = next_key("consulta", "id_indice_consulta");
        exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_paciente, data) VALUES (?,?,'2012-03-27')"), {k, paciente});
        exec(QStringLiteral("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, id_tipo_exame, Diagnostico) "
                            "VALUES (?,?,1,'d')"),
             {next_key("Consulta_Historicos", "id_consulta_historicos"), k});
        // The exam code is t itself, while the type alternates as 1 + (t % 2): trace 1 has type 2,
        // trace 2 has type 1, trace 3 has type 2 again.
        for (int t = 1; t <= traces; ++t) {
            // The configuration comes before its trace, whose row stores the configuration's key.
            const int cfg = next_key("Configuracao_Exame", "Id_Configuracao_Exame");
            exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) VALUES (?, 'Tracado')"), {cfg});
            const int lista = next_key("Consulta_Lista_de_exames", "Id_indice_lista_exames");
            exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, "
                                "Id_Exame, Id_Configuracao_Exame) VALUES (?,?,?,?,?)"),
                 {lista, k, 1 + (t % 2), t, cfg});
            for (int canal = 1; canal <= 2; ++canal) {
                const int sinal = next_key("Consulta_Sinais_aquisitados", "Id_Sinais_Aquisitados");
                exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal) "
                                    "VALUES (?,?,?)"),
                     {sinal, lista, canal});
                // A result is tied to its signal and carries no patient or consultation key.
                exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal) VALUES (?,?)"), {sinal, canal});
            }
        }
        return k;
    }
    // Rows of every dependent table that belong to patient `p`.
    qint64 rows_of_patient(int p)
    {
        // One value is enough for each count, because the nested subqueries still contain a single
        // "?" between them.
        const QVariantList v{p};
        const QString consultas = QStringLiteral("(SELECT id_indice_consulta FROM consulta WHERE id_paciente=?)");
        const QString listas = QStringLiteral("(SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames WHERE Id_indice_consulta IN ") +
                               consultas + QLatin1Char(')');
        return count(QStringLiteral("paciente"), QStringLiteral("id_paciente=?"), v) +
               count(QStringLiteral("consulta"), QStringLiteral("id_paciente=?"), v) +
               count(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_indice_consulta IN ") + consultas, v) +
               count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_consulta IN ") + consultas, v) +
               count(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_indice_lista_exames IN ") + listas, v);
    }
};

// The next patient is picked by name order, not by number. Ignoring case the order is ana, Bruno,
// Carla: deleting Bruno or Carla gives the one before, and deleting ana, who has none before her,
// gives Bruno.
TEST_F(CascadeTest, PatientModeDeletesEverythingAndNamesThePatientToShowNext)
{
    struct Case {
        QStringList names;   // patients 1..n
        int deleted;         // id
        const char* next;
    } cases[] = {
        {{"Bruno", "ana", "Carla"}, 1, "ana"},     // the one before by name (case ignored)
        {{"Bruno", "ana", "Carla"}, 2, "Bruno"},   // the first: the second
        {{"Bruno", "ana", "Carla"}, 3, "Bruno"},
        {{"Única"}, 1, ""},                        // none left
    };
    for (const auto& c : cases) {
        {
            // Emptying and refilling are committed as one transaction, and the block ends it
            // before the deletion under test begins.
            database::TransactionGuard t;
            for (const char* table : {"paciente", "consulta", "Consulta_Historicos", "Consulta_Lista_de_exames",
                                      "Consulta_Sinais_aquisitados", "Consulta_Resultados_analise", "Configuracao_Exame"})
                exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
            for (int i = 0; i < c.names.size(); ++i) {
                add_patient(i + 1, c.names[i]);
                add_consultation(i + 1, 2);
            }
            t.commit();
        }
        // Each patient has two traces with two signals each, so a deletion must take 4 results and
        // 2 configurations. With three patients the totals go from 12 to 8 and from 6 to 4.
        const qint64 results_before = count(QStringLiteral("Consulta_Resultados_analise"));
        const qint64 configs_before = count(QStringLiteral("Configuracao_Exame"));
        // A patient who must survive is the control: 2 when 1 is deleted, otherwise 1. With a
        // single patient nobody is left to compare, so the check below is skipped.
        const qint64 others_before = rows_of_patient(c.deleted == 1 ? 2 : 1);
        platform::PromptScript script;
        bool excluido = false;
        // A third argument of 0 deletes the whole patient, and the consultation number is then
        // passed as 0.
        EXPECT_EQ(gfun__exluir_consultas(c.deleted, 0, 0, &excluido), QString::fromUtf8(c.next)) << c.deleted;
        EXPECT_TRUE(excluido);
        EXPECT_TRUE(script.message_texts().isEmpty());
        EXPECT_EQ(rows_of_patient(c.deleted), 0);
        EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), results_before - 4);
        EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), configs_before - 2);
        if (c.names.size() > 1) {
            EXPECT_EQ(rows_of_patient(c.deleted == 1 ? 2 : 1), others_before);
        }
    }
}

// The result is empty although Ana is still there. An empty name therefore does not prove that no
// patient is left, and success has to be read from excluido.
TEST_F(CascadeTest, APatientWithoutConsultationsIsDeletedWithoutChoosingTheNext)
{
    add_patient(1, QStringLiteral("Ana"));
    add_patient(2, QStringLiteral("Bruno"));
    bool excluido = false;
    EXPECT_EQ(gfun__exluir_consultas(2, 0, 0, &excluido), QString());
    EXPECT_TRUE(excluido);
    EXPECT_EQ(count(QStringLiteral("paciente")), 1);
}

TEST_F(CascadeTest, EveryTraceGoesThroughTheExamDeletionInOrder)
{
    add_patient(1, QStringLiteral("Ana"));
    std::vector<int> consultas;
    {
        database::TransactionGuard t;
        for (int i = 0; i < 3; ++i)
            consultas.push_back(add_consultation(1, 4));
        t.commit();
    }
    std::vector<Call> calls;
    // The procedure stands in for the deletion of a trace: it notes the call, removes the rows
    // through delete_trace_rows and returns true to let the cascade go on.
    database::set_exam_delete_procedure([&](int32_t p, int32_t k, uint8_t tipo, uint8_t exame) {
        calls.push_back({p, k, tipo, exame});
        database::delete_trace_rows(p, k, tipo, exame);
        return true;
    });
    gfun__exluir_consultas(1, 0, 0);
    // Consultations come in the order they were created, and their traces by exam code, with types
    // 2, 1, 2, 1. Sorting by type first would put codes 2 and 4 ahead and fail. Three
    // consultations of four traces make 12 calls.
    std::vector<Call> expected;
    for (int k : consultas)
        for (int t = 1; t <= 4; ++t)
            expected.push_back({1, k, 1 + (t % 2), t});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 0);
}

// Patient 1 has k1 with two traces and k2 with none; k3 belongs to patient 2 and serves as the
// control.
TEST_F(CascadeTest, ConsultationModeDeletesOnlyThatConsultationOfThatPatient)
{
    add_patient(1, QStringLiteral("Ana"));
    add_patient(2, QStringLiteral("Bruno"));
    const int k1 = add_consultation(1, 2);
    const int k2 = add_consultation(1, 0);
    const int k3 = add_consultation(2, 1);
    // Not this patient's consultation: nothing happens.
    const QString before = dump();
    // Starting from true shows that the procedure itself writes false when it deletes nothing.
    bool excluido = true;
    // The third argument 1 selects consultation mode. The patient and the consultation must belong
    // together, so k3 under patient 1 is left alone, without an error.
    EXPECT_EQ(gfun__exluir_consultas(1, k3, 1, &excluido), QString());
    EXPECT_FALSE(excluido);
    EXPECT_EQ(dump(), before);
    // A consultation without traces.
    EXPECT_EQ(gfun__exluir_consultas(1, k2, 1, &excluido), QString());
    EXPECT_TRUE(excluido);
    EXPECT_EQ(count(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta=?"), {k2}), 0);
    EXPECT_EQ(count(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_indice_consulta=?"), {k2}), 0);
    EXPECT_EQ(gfun__exluir_consultas(1, k1, 1), QString());
    // Ana has lost her last consultation but stays as a patient: this mode does not remove
    // patients.
    EXPECT_EQ(count(QStringLiteral("consulta"), QStringLiteral("id_paciente=1")), 0);
    EXPECT_EQ(count(QStringLiteral("paciente")), 2);
    // What remains belongs to k3: one trace with its two signals and two results.
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 1);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 2);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 2);
}

// Two consultations of three traces give six calls. The fifth is the second trace of the second
// consultation, so by then a whole consultation has been processed and the undo must reach back
// over all of it.
TEST_F(CascadeTest, AFailureInTheMiddleLeavesTheDatabaseUnchanged)
{
    add_patient(1, QStringLiteral("Ana"));
    add_patient(2, QStringLiteral("Bruno"));
    for (int i = 0; i < 2; ++i)
        add_consultation(1, 3);
    const QString before = dump();
    int n = 0;
    database::set_exam_delete_procedure([&](int32_t p, int32_t k, uint8_t tipo, uint8_t exame) {
        database::delete_trace_rows(p, k, tipo, exame);
        // Calls 1 to 4 return true and call 5 returns false. Its rows are already deleted at that
        // point, so the rollback has to restore them too.
        return ++n < 5;  // the fifth trace fails after its rows went
    });
    platform::PromptScript script;
    // Set to true beforehand, so the false below must come from the failed call.
    bool excluido = true;
    EXPECT_EQ(gfun__exluir_consultas(1, 0, 0, &excluido), QString());
    EXPECT_FALSE(excluido);  // told apart from "no patient left"
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gfun__exluir_consultas]")));
    EXPECT_TRUE(script.message_texts()[0].endsWith(QStringLiteral("Módulo: [bas__22_funcoes_gerais]")));
    EXPECT_EQ(dump(), before);
}

TEST_F(CascadeTest, AFailureAtTheLastStatementLeavesTheDatabaseUnchanged)
{
    add_patient(1, QStringLiteral("Ana"));
    add_consultation(1, 2);
    // The trigger refuses the deletion of the patient row itself, after the rows of the
    // consultation have gone. The abort must bring those back as well.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON paciente BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    // Taken after the trigger is created, because the dump includes the schema and would otherwise
    // differ by the trigger.
    const QString before = dump();
    platform::PromptScript script;
    EXPECT_EQ(gfun__exluir_consultas(1, 0, 0), QString());
    EXPECT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(dump(), before);
}

// A failed read of the consultations must not pass for a patient without any. That patient would
// be deleted at once, leaving the traces without an owner.
TEST_F(CascadeTest, APatientWhoseConsultationsCannotBeReadIsKept)
{
    add_patient(1, QStringLiteral("Ana"));
    add_consultation(1, 1);
    exec(QStringLiteral("ALTER TABLE consulta RENAME TO consulta_fora"));
    platform::PromptScript script;
    EXPECT_EQ(gfun__exluir_consultas(1, 0, 0), QString());
    EXPECT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("paciente")), 1);
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 1);
}

// The search gives the smallest unused number from 1 up to the maximum: 1, 3, 4 gives 2, and 2, 3
// gives 1. When 1 and 2 are taken and the maximum is 2, the result is 0.
TEST_F(CascadeTest, FirstFreeNumber)
{
    struct Case {
        QList<int> codes;
        int maximo;
        int expected;
    } cases[] = {
        {{}, 99, 1}, {{1, 2, 3}, 99, 4}, {{1, 3, 4}, 99, 2}, {{2, 3}, 99, 1}, {{1, 2}, 2, 0},
    };
    // The full range 1 to 99 is built in a loop and added as a last case, where no number is free
    // and 0 is expected.
    QList<int> all;
    for (int i = 1; i <= 99; ++i)
        all << i;
    std::vector<Case> table(std::begin(cases), std::end(cases));
    table.push_back({all, 99, 0});
    for (const auto& c : table) {
        exec(QStringLiteral("DELETE FROM Consulta_Lista_de_exames"));
        // Keys run from 1 to 99 at most, so they cannot collide with key 1000 of the other
        // consultation's row.
        int key = 0;
        for (int code : c.codes)
            exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, Id_Exame) "
                                "VALUES (?, 7, 1, ?)"),
                 {++key, code});
        // Another consultation's traces do not count.
        exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, Id_Exame) "
                            "VALUES (1000, 8, 1, 1)"));
        platform::PromptScript script;
        // The bound 7 and 1 keep out the row of consultation 8. If it counted, its code 1 would
        // turn the answer for the empty list from 1 into 2.
        EXPECT_EQ(gfun_descobre_codigo_vago(QStringLiteral("SELECT * FROM Consulta_lista_de_Exames WHERE id_indice_consulta=? "
                                                           "AND Id_Tipo_Exame=? ORDER BY id_exame"),
                                            QStringLiteral("id_exame"), c.maximo, {7, 1}),
                  c.expected)
            << c.codes.size();
        EXPECT_TRUE(script.message_texts().isEmpty());
    }
    platform::PromptScript script;
    // An unknown column gives -1 and a box, kept apart from 0, which means that every number is
    // taken.
    EXPECT_EQ(gfun_descobre_codigo_vago(QStringLiteral("SELECT * FROM Consulta_lista_de_Exames ORDER BY id_exame"),
                                        QStringLiteral("coluna_que_nao_ha"), 99),
              -1);
    EXPECT_EQ(script.message_texts().size(), 1);
}

} // namespace
