// Databases of earlier versions brought to the current schema: each step
// runs only when its part is missing, in one transaction, and a failure
// leaves the database as the step found it.
#include "db_fixture.h"

#include "platform/prompts.h"

#include <QSqlError>

using namespace dbtest;

namespace {

// Starts from a database on which the upgrade has not run, puts it into the state of some older or
// damaged file with plain SQL, runs the upgrade and reads the result back. Most tests go through
// upgrade_quietly(), which fails on any message box; those that expect an error call the upgrade
// themselves and inspect the collected texts. Several tests upgrade twice, first to obtain the
// current tables and then to see how one altered part is treated. OldConsultationColumnsTest
// covers the separate move of old consultation texts, which happens while connecting.
class UpgradeTest : public DbTest {
protected:
    void SetUp() override { open_database(false); }
    // Upgrade without any message box.
    void upgrade_quietly()
    {
        // A new script for each call, so messages of an earlier upgrade in the same test are not
        // counted again.
        platform::PromptScript script;
        EXPECT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(QLatin1Char('\n')).toStdString();
    }
    // Returns the CREATE text that SQLite stores for the table. AUTOINCREMENT and COLLATE appear
    // there but not in a list of column names. The name is compared with its exact case, unlike a
    // table name in a FROM clause.
    QString table_sql(const QString& table)
    {
        return scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {table}).toString();
    }
};

// The cases show that versions are compared part by part as numbers. As text, 10.0 would sort
// before 2.1.1 and be lowered to it; as numbers it is higher and stays. 2.2 stays as well although
// it has fewer parts, while 2.1 counts as lower than 2.1.1 and is raised.
TEST_F(UpgradeTest, VersionsBefore211AreRaisedToIt)
{
    // Brings the rest of the database up to date first, so the upgrades in the loop have just the
    // version to change.
    upgrade_quietly();
    struct Case {
        const char* stored;
        const char* after;
    } cases[] = {{"2.1", "2.1.1"}, {"2.0", "2.1.1"}, {"1.5.3", "2.1.1"}, {"2.1.0", "2.1.1"},
                 {"2.1.1", "2.1.1"}, {"2.1.2", "2.1.2"}, {"2.2", "2.2"}, {"10.0", "10.0"}};
    for (const auto& c : cases) {
        exec(QStringLiteral("UPDATE informacoes_gerais SET Versao_MDB=?"), {QString::fromLatin1(c.stored)});
        upgrade_quietly();
        EXPECT_EQ(scalar(QStringLiteral("SELECT Versao_MDB FROM informacoes_gerais")).toString(), QString::fromLatin1(c.after))
            << c.stored;
    }
}

// Unlike a failed rebuild of the results table, an unreadable version stops the upgrade: it
// returns false and shows exactly one message.
TEST_F(UpgradeTest, AVersionWithoutADotEndsTheUpgradeWithTheErrorBox)
{
    exec(QStringLiteral("UPDATE informacoes_gerais SET Versao_MDB='2'"));
    platform::PromptScript script;
    EXPECT_FALSE(gsub__verifica_tabelas_se_necessitam_alteracao());
    ASSERT_EQ(script.message_texts().size(), 1);
    // The text has to end with the name of the upgrade procedure itself, which shows that the
    // error was reported there and not by one of the steps with a handler of its own.
    EXPECT_TRUE(script.message_texts()[0].endsWith(
        QStringLiteral("[gsub__verifica_tabelas_se_necessitam_alteracao] do Formulário Módulo: [bas__22_banco_dados]")))
        << script.message_texts()[0].toStdString();
    // Steps before the version kept their work; the ones after did not run.
    EXPECT_TRUE(columns_of(QStringLiteral("Consulta_Lista_de_exames")).contains(QStringLiteral("str_posicao_X_linha_8")));
    EXPECT_FALSE(table_names().contains(QStringLiteral("Alerta")));
}

// The rows go in before the upgrade, with their columns named, so they have no value for the
// columns it adds. Afterwards they must hold usable values rather than NULL.
TEST_F(UpgradeTest, ExistingRowsGetTheNewColumnsWithTheirValues)
{
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta) VALUES (1, 1)"));
    // The signal is bound as a byte array with its length. The upgrade adds a column to this table
    // and must leave these bytes untouched.
    exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Str_Sinal_Aquisitado) "
                        "VALUES (1, 1, ?)"),
         {QByteArray("\x01\x02\x03\x04", 4)});
    exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) VALUES (1, 'Tracado')"));
    upgrade_quietly();
    // A signal stored before the column existed is marked as having 2 bytes per sample.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Str_numero_de_bytes_amostra FROM Consulta_Sinais_aquisitados")).toString(), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Str_Sinal_Aquisitado FROM Consulta_Sinais_aquisitados")).toByteArray(),
              QByteArray("\x01\x02\x03\x04", 4));
    for (int line = 4; line <= 8; ++line)
        EXPECT_EQ(scalar(QStringLiteral("SELECT str_posicao_X_linha_%1 FROM Consulta_Lista_de_exames").arg(line)).toString(),
                  QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT str_ultimo_exame_VEMP_selecionado FROM consulta")).toString(), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Str_Tipo_de_Fone FROM Configuracao_Exame")).toString(), QStringLiteral("TDH-39"));
}

TEST_F(UpgradeTest, OnlyLine4IsProbed)
{
    exec(QStringLiteral("ALTER TABLE Consulta_Lista_de_exames ADD COLUMN str_posicao_X_linha_4 TEXT"));
    upgrade_quietly();
    const QStringList cols = columns_of(QStringLiteral("Consulta_Lista_de_exames"));
    EXPECT_TRUE(cols.contains(QStringLiteral("str_posicao_X_linha_4")));
    EXPECT_FALSE(cols.contains(QStringLiteral("str_posicao_X_linha_5")));
}

// Pins the starting point on which the other tests of this fixture rely: one criterion without
// ranges, eight exam types, and three tables that are not there yet.
TEST_F(UpgradeTest, ANewDatabaseStartsWithItsInstalledRowsAndTheUpgradeAddsTheRest)
{
    // Installed: exam types 1 to 8, the two sexes, the database row and criterion 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id_Tipo_Exame || '=' || Tipo_Exame, ',') FROM "
                                    "(SELECT * FROM Tipo_Exame ORDER BY Id_Tipo_Exame)")).toString(),
              QStringLiteral("1=BERA,2=MLR,3=LLR,4=P300,5=MMN,6=SSP,7=EcochG,8=VEMP"));
    EXPECT_EQ(count(QStringLiteral("Sexo")), 2);
    EXPECT_EQ(count(QStringLiteral("informacoes_gerais"), QStringLiteral("id_informacoes_gerais=1")), 1);
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise")), 1);
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados")), 0);
    for (const char* t : {"Relacao_dB", "Alerta", "consulta_laudos"})
        EXPECT_FALSE(table_names().contains(QString::fromLatin1(t))) << t;
    upgrade_quietly();
    // Starts at row 8 because that one existed before and has its key set by the upgrade, while 9
    // and 10 are new.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id_Tipo_Exame || '=' || Tipo_Exame || '=' || [key], ',') FROM "
                                    "(SELECT * FROM Tipo_Exame WHERE Id_Tipo_Exame >= 8 ORDER BY Id_Tipo_Exame)")).toString(),
              QStringLiteral("8=VEMP=key_vemp,9=EEG=key_eeg,10=EOA=key_eoa"));
}

// The two rows are treated differently: an existing row 9 keeps its own name, whereas row 8 is set
// back to VEMP and key_vemp whatever it held.
TEST_F(UpgradeTest, ExamTypeRowsNineAndEight)
{
    exec(QStringLiteral("INSERT INTO Tipo_Exame (Id_Tipo_Exame, Tipo_Exame, [key]) VALUES (9, 'EEG próprio', 'k')"));
    exec(QStringLiteral("UPDATE Tipo_Exame SET Tipo_Exame='Vemp', [key]='x' WHERE Id_Tipo_Exame=8"));
    upgrade_quietly();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tipo_Exame FROM Tipo_Exame WHERE Id_Tipo_Exame=9")).toString(), QStringLiteral("EEG próprio"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tipo_Exame || [key] FROM Tipo_Exame WHERE Id_Tipo_Exame=8")).toString(),
              QStringLiteral("VEMPkey_vemp"));
    // A database without row 9 gets it.
    exec(QStringLiteral("DELETE FROM Tipo_Exame WHERE Id_Tipo_Exame IN (9, 10)"));
    upgrade_quietly();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tipo_Exame || [key] FROM Tipo_Exame WHERE Id_Tipo_Exame=9")).toString(),
              QStringLiteral("EEGkey_eeg"));
    // Rows 9 and 10 were both deleted, so a total of 10 shows that row 10 came back too, and that
    // none was doubled.
    EXPECT_EQ(count(QStringLiteral("Tipo_Exame")), 10);
}

// The first upgrade is needed because Relacao_dB does not exist before it. The second has to
// repair values in tables whose structure is already current.
TEST_F(UpgradeTest, UnknownTransducersBecomeTdh39AndBoneVibratorRowsComeBack)
{
    upgrade_quietly();
    // Covers an unknown name, the two other known ones, and a known one in lower case, which must
    // end up in the canonical spelling.
    exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_de_Fone) VALUES "
                        "(1,'XYZ'),(2,'B-71'),(3,'E-A-RTONE 3A'),(4,'tdh-39')"));
    exec(QStringLiteral("DELETE FROM Relacao_dB WHERE str_fone_tipo='B-71'"));
    upgrade_quietly();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Str_Tipo_de_Fone, ',') FROM (SELECT * FROM Configuracao_Exame "
                                    "ORDER BY Id_Configuracao_Exame)")).toString(),
              QStringLiteral("TDH-39,B-71,E-A-RTONE 3A,TDH-39"));
    // The 14 deleted rows return while the 26 of the other two transducers stay single: 26 + 14 =
    // 40.
    EXPECT_EQ(count(QStringLiteral("Relacao_dB"), QStringLiteral("str_fone_tipo='B-71'")), 14);
    EXPECT_EQ(count(QStringLiteral("Relacao_dB")), 40);
}

// The rows survive with their values but not with their keys: 10, 20 and 30 become 1, 2 and 3, in
// the old key order. Nothing may therefore rely on a result key from before the rebuild.
TEST_F(UpgradeTest, ResultsTableIsRebuiltWithAStoreAssignedKeyKeepingItsRows)
{
    // The fractions have exact binary forms, so they come back as the same short text. Whole
    // numbers are written as 2.0 on purpose: they print that way only while the column keeps real
    // values, and as 2 if the rebuild gave it an integer type.
    exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise VALUES (10, 5, 1, 1, 2, 1.5, 0.25, 2.0, -0.5, 0.75),"
                        "(20, 5, 2, 3, 1, 3.75, 0.5, 4.0, -1.0, 1.0),(30, 6, 1, 5, 0, 5.5, 0.125, 6.0, 0.0, 0.5)"));
    upgrade_quietly();
    EXPECT_TRUE(table_sql(QStringLiteral("Consulta_Resultados_analise")).contains(QStringLiteral("AUTOINCREMENT")));
    // The rebuild works through a table of this name and has to remove it, since a leftover would
    // make a later rebuild fail, as the next test shows.
    EXPECT_FALSE(table_names().contains(QStringLiteral("Temporario")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT id_indice_resultados || ',' || Id_Sinais_Aquisitados "
                                    "|| ',' || Id_canal || ',' || Pico_analise || ',' || Analise || ',' || Latencia || ',' || "
                                    "Amplitude_resultante || ',' || Latencia_vale || ',' || Amplitude_vale || ',' || Amplitude_pico "
                                    "AS r FROM Consulta_Resultados_analise ORDER BY id_indice_resultados)")).toString(),
              QStringLiteral("1,5,1,1,2,1.5,0.25,2.0,-0.5,0.75;2,5,2,3,1,3.75,0.5,4.0,-1.0,1.0;3,6,1,5,0,5.5,0.125,6.0,0.0,0.5"));
}

// This failure is contained: the step undoes its work and reports it, the later steps still run,
// and the upgrade as a whole returns false.
TEST_F(UpgradeTest, AFailedRebuildLeavesTheTableAsItWasAndIsReported)
{
    // A table left by an interrupted rebuild makes the copy fail.
    exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise VALUES (10, 5, 1, 1, 2, 1.5, 0.25, 2.0, -0.5, 0.75)"));
    exec(QStringLiteral("CREATE TABLE Temporario (x INTEGER)"));
    // Taken before the upgrade, so the comparison shows that the table still has its old
    // declaration, without AUTOINCREMENT.
    const QString sql_before = table_sql(QStringLiteral("Consulta_Resultados_analise"));
    platform::PromptScript script;
    EXPECT_FALSE(gsub__verifica_tabelas_se_necessitam_alteracao());
    // A single message, naming the rebuild procedure: the caller does not report the same error a
    // second time.
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__Troca_resultado_analise_para_campo_auto_incremento]")));
    EXPECT_EQ(table_sql(QStringLiteral("Consulta_Resultados_analise")), sql_before);
    // The row still has key 10. After a successful rebuild it would have been 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_indice_resultados || '|' || Latencia FROM Consulta_Resultados_analise")).toString(),
              QStringLiteral("10|1.5"));
    // The upgrade went on after it.
    EXPECT_TRUE(table_names().contains(QStringLiteral("consulta_laudos")));
    // The installed criterion plus the two for infants, so the seeding, which comes late in the
    // upgrade, did run.
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise")), 3);
}

// The seeding adds the column padrao and then writes criteria, ranges and peaks. Interrupted
// halfway, it must leave none of these behind, or the next upgrade could not start it afresh.
TEST_F(UpgradeTest, AFailedSeedingUndoesTheWholeStepAndRunsAgainNextTime)
{
    // Lets 40 peak rows in and refuses the 41st. With 6 rows to a range that is the fifth row of
    // range 7, so complete and partial ranges exist at that moment. RAISE(ABORT) takes back just
    // the failing statement; the earlier rows disappear only if the step rolls back its
    // transaction.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Criterio_Analise_Dados_Picos "
                        "WHEN (SELECT count(*) FROM Criterio_Analise_Dados_Picos) >= 40 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    platform::PromptScript script;
    EXPECT_FALSE(gsub__verifica_tabelas_se_necessitam_alteracao());
    EXPECT_FALSE(script.message_texts().isEmpty());
    EXPECT_TRUE(script.message_texts().last().contains(QStringLiteral("[gsub__verifica_tabelas_se_necessitam_alteracao]")));
    // The most important check here: the presence of padrao is what marks the seeding as done.
    // SQLite undoes ALTER TABLE with the transaction; had the column stayed, the next upgrade
    // would skip the seeding for good.
    EXPECT_FALSE(columns_of(QStringLiteral("Criterio_Analise")).contains(QStringLiteral("padrao")));
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados")), 0);
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados_Picos")), 0);
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise")), 1);
    // The steps before it are kept.
    EXPECT_TRUE(table_names().contains(QStringLiteral("consulta_laudos")));
    exec(QStringLiteral("DROP TRIGGER recusa"));
    // With the obstacle gone the same database is seeded in full, without keys left over from the
    // failed attempt getting in the way.
    upgrade_quietly();
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados")), 22);
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados_Picos")), 132);
}

// The first adult range is written to id_faixa 1 even if a user's range holds that id, which then
// passes to criterion 1. Other ranges keep their criterion and peaks but lose their default mark.
TEST_F(UpgradeTest, RangeOneIsRewrittenForCriterionOneAndOtherRangesStay)
{
    // With 5 as the highest criterion, the two new ones get 6 and 7 instead of the 2 and 3 of a
    // fresh database.
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (5, 'Meu critério', 1)"));
    exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo, id_sexo, padrao) VALUES "
                        "(1, 5, '080-080', 1, 1), (2, 5, '070-070', 2, 1)"));
    // Three peak rows with a value that no built-in range has, so leftovers would be noticed. They
    // must give way to the six of the built-in range.
    for (int k = 1; k <= 3; ++k)
        exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado, Pico_1) VALUES (?, 1, ?, 9.9)"),
             {k, k});
    exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado, Pico_1) VALUES (4, 2, 1, 8.8)"));
    upgrade_quietly();
    // Four values run together: criterion 1, range 110-110, id_sexo 3 and padrao 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_criterio_analise || FaixaEstimulo || id_sexo || padrao FROM Criterio_Analise_Dados WHERE id_faixa=1")).toString(),
              QStringLiteral("1110-11031"));
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados_Picos"), QStringLiteral("id_faixa=1")), 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Pico_1 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=1 AND Tipo_dado=1")).toDouble(), 1.43);
    // Criterion 5, range 070-070 and padrao 0: the mark was inserted as 1 and has been cleared.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_criterio_analise || FaixaEstimulo || padrao FROM Criterio_Analise_Dados WHERE id_faixa=2")).toString(),
              QStringLiteral("5070-0700"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Pico_1 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=2")).toDouble(), 8.8);
    // The 13 other adult ranges follow with ascending keys, then the infants' criteria 6 and 7.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(FaixaEstimulo, ',') FROM (SELECT * FROM Criterio_Analise_Dados "
                                    "WHERE id_criterio_analise=1 AND id_faixa>2 ORDER BY id_faixa)")).toString(),
              QStringLiteral("105-105,100-100,095-095,090-090,085-085,080-080,075-075,070-070,065-065,060-060,055-055,050-050,045-045"));
    // The user's criterion gets padrao 0 and the built-in ones 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id_criterio_analise || ':' || padrao, ',') FROM (SELECT * FROM Criterio_Analise ORDER BY id_criterio_analise)")).toString(),
              QStringLiteral("1:1,5:0,6:1,7:1"));
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados"), QStringLiteral("id_criterio_analise=6")), 4);
}

// If criterion 1 was deleted, its row has to be created along with the ranges; otherwise the 14
// adult ranges would point to a criterion that does not exist.
TEST_F(UpgradeTest, WithoutCriterionOneTheAdultRangesGetTheirCriterionRow)
{
    exec(QStringLiteral("DELETE FROM Criterio_Analise"));
    upgrade_quietly();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id_criterio_analise || ':' || Nome, ',') FROM (SELECT * FROM Criterio_Analise ORDER BY id_criterio_analise)")).toString(),
              QString::fromUtf8("1:Quorvel-Pirov-Adultos,2:Quorvel-Pirov-Criança 3-6 M.,3:Quorvel-Pirov-Criança 6-9 M."));
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados"), QStringLiteral("id_criterio_analise=1")), 14);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FaixaEstimulo FROM Criterio_Analise_Dados WHERE id_faixa=1")).toString(), QStringLiteral("110-110"));
}

// The column alone decides: where it exists the seeding is skipped, even though the ranges are
// empty. This keeps built-in rows that a user deleted from returning at the next start.
TEST_F(UpgradeTest, ADatabaseThatHasPadraoGetsNoSeedRows)
{
    exec(QStringLiteral("ALTER TABLE Criterio_Analise ADD COLUMN padrao INTEGER"));
    upgrade_quietly();
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise")), 1);
    EXPECT_EQ(count(QStringLiteral("Criterio_Analise_Dados")), 0);
}

// A current database to which the three old text columns are added back. Its consultations cover
// the three situations: 1 has texts but no history row, 2 has texts and a history row that partly
// differs, and 3 has nothing worth moving.
class OldConsultationColumnsTest : public DbTest {
protected:
    void SetUp() override
    {
        open_database(true);
        // A column name cannot be bound as a parameter, so it is put into the statement text.
        for (const char* c : {"diagnostico", "Historia_Clinica", "Avaliacao_Final"})
            exec(QStringLiteral("ALTER TABLE consulta ADD COLUMN %1 TEXT").arg(QString::fromLatin1(c)));
        exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_paciente, diagnostico, Historia_Clinica, Avaliacao_Final) VALUES "
                            "(1, 1, 'Diag antigo', 'Hist antiga', ''), (2, 1, 'Outro diag', 'Hist 2', 'Aval 2'), (3, 1, '', NULL, '  ')"));
        // Key 7 leaves a gap below it, so the row created for consultation 1 is expected to get 8,
        // one above the highest key.
        exec(QStringLiteral("INSERT INTO Consulta_Historicos VALUES (7, 2, 1, 'Diag novo', '', 'Aval 2')"));
    }
};

// Connecting is enough to trigger the move; the upgrade procedure is not called here.
TEST_F(OldConsultationColumnsTest, TextsMoveToTheHistoriesBeforeTheColumnsGo)
{
    platform::PromptScript script;
    ASSERT_TRUE(gsub__conecta_bd(folder()).ok());
    EXPECT_TRUE(script.message_texts().isEmpty());
    const QStringList cols = columns_of(QStringLiteral("consulta"));
    for (const char* c : {"diagnostico", "Historia_Clinica", "Avaliacao_Final"})
        EXPECT_FALSE(cols.contains(QString::fromLatin1(c), Qt::CaseInsensitive)) << c;
    // The new row goes to exam type 1. Its last text must be empty rather than NULL, because a
    // NULL would turn the whole joined result into NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_consulta_historicos || '|' || id_tipo_exame || '|' || Diagnostico || '|' || "
                                    "Historia_Clinica || '|' || Avaliacao_Final FROM Consulta_Historicos WHERE id_indice_consulta=1")).toString(),
              QStringLiteral("8|1|Diag antigo|Hist antiga|"));
    // Shows the three merging rules in one row: a differing old text is appended after a line
    // break, an empty field takes over the old text, and an equal text is not repeated.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Diagnostico || '|' || Historia_Clinica || '|' || Avaliacao_Final FROM Consulta_Historicos "
                                    "WHERE id_indice_consulta=2")).toString(),
              QStringLiteral("Diag novo\r\nOutro diag|Hist 2|Aval 2"));
    // An empty text, NULL and plain spaces all count as no text, so no history row is created for
    // consultation 3.
    EXPECT_EQ(count(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_indice_consulta=3")), 0);
    EXPECT_EQ(count(QStringLiteral("consulta")), 3);
}

// The trigger refuses updates but not inserts, so the new row for consultation 1 could be written
// while the merge into the row of consultation 2 fails. The equal dumps show that both are undone
// and the old columns, still holding the texts, remain.
TEST_F(OldConsultationColumnsTest, WhenTheTextsCannotMoveNothingIsDropped)
{
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON Consulta_Historicos BEGIN SELECT RAISE(ABORT, 'falha'); END"));
    // Taken after the trigger is created, so that the trigger itself makes no difference between
    // the two dumps.
    const QString before = dump();
    platform::PromptScript script;
    // The connection still succeeds. The failed move is reported in one message and does not keep
    // the user from opening the database.
    ASSERT_TRUE(gsub__conecta_bd(folder()).ok());
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__remove_campos_antigos_consulta]")));
    EXPECT_EQ(dump(), before);
}

} // namespace

namespace {

// A file of an earlier build declared NOME_CI on its name columns; the
// upgrade rebuilds those tables plain, keeping rows, keys and indexes, and
// any SQLite tool can then query the names.
TEST_F(UpgradeTest, NameColumnsOfEarlierFilesAreRebuiltWithoutTheCollation)
{
    upgrade_quietly();
    for (const char* t : {"paciente", "clinica", "roteiros", "Criterio_Analise"})
        EXPECT_FALSE(table_sql(QString::fromLatin1(t)).contains(QStringLiteral("NOME_CI"))) << t;

    // The old declaration, with rows and an index on the table.
    exec(QStringLiteral("DROP TABLE paciente"));
    exec(QStringLiteral("CREATE TABLE paciente (id_paciente INTEGER PRIMARY KEY, nome TEXT COLLATE NOME_CI, "
                        "id_Sexo INTEGER, nascimento TEXT, Endereco TEXT, Telefone TEXT, Bairro TEXT, Cidade TEXT, "
                        "CEP TEXT, Estado TEXT)"));
    // SQLite drops the indexes of a table together with the table, so a rebuild has to create this
    // one again; its survival is checked below.
    exec(QStringLiteral("CREATE INDEX ix_paciente_nome ON paciente (nome)"));
    // The keys are neither in ascending nor in name order, so a rebuild that numbered the rows
    // anew would be noticed when key 3 is looked up.
    for (const auto& [id, nome] : std::vector<std::pair<int, QString>>{{7, QStringLiteral("Ana")},
                                                                       {3, QStringLiteral("álvaro")},
                                                                       {5, QStringLiteral("Bruno")}})
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo) VALUES (?, ?, 1)"), {id, nome});
    // Confirms that the old declaration is really in place. Without it the check after the upgrade
    // would prove nothing.
    ASSERT_TRUE(table_sql(QStringLiteral("paciente")).contains(QStringLiteral("NOME_CI")));

    upgrade_quietly();
    EXPECT_FALSE(table_sql(QStringLiteral("paciente")).contains(QStringLiteral("NOME_CI")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='ix_paciente_nome'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM paciente WHERE id_paciente=3")).toString(), QStringLiteral("álvaro"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM paciente")).toInt(), 3);
    // Our queries name the collation: the order still folds case and keeps accents apart.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(nome, '|') FROM (SELECT nome FROM paciente ORDER BY nome COLLATE NOME_CI)")).toString(),
              QStringLiteral("álvaro|Ana|Bruno"));

    // A connection that knows nothing of NOME_CI, as any other tool.
    const QString arquivo = file();
    // Closes the program's own connection first, so that the file is then read through the second
    // one alone.
    gsub__desconecta_bd();
    {
        // The inner block ends the lifetime of the connection object and its query before
        // removeDatabase is called; Qt warns that a connection is still in use when copies of it
        // are alive.
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outra_ferramenta"));
        outro.setDatabaseName(arquivo);
        ASSERT_TRUE(outro.open());
        QSqlQuery q(outro);
        // Sorting by a column uses the collation it was declared with, and SQLite refuses the
        // statement if the connection does not know it. LIKE folds case for ASCII letters only, so
        // A% finds Ana but not álvaro.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT nome FROM paciente WHERE nome LIKE 'A%' ORDER BY nome")))
            << q.lastError().text().toStdString();
        QStringList nomes;
        while (q.next())
            nomes << q.value(0).toString();
        EXPECT_EQ(nomes, QStringList{QStringLiteral("Ana")});
        // It does not matter whether these tables hold rows: an unknown collation already fails
        // when the statement is prepared.
        for (const char* sql : {"SELECT * FROM clinica ORDER BY nome", "SELECT * FROM roteiros ORDER BY Nome",
                                "SELECT * FROM Criterio_Analise ORDER BY Nome"})
            EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << sql << q.lastError().text().toStdString();
        outro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_ferramenta"));
}

} // namespace
