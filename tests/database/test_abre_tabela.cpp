// The recordset procedures: opening into named slots, the row append with
// the next key, the existence test and the combo look-up.
#include "db_fixture.h"

#include "platform/error_box.h"
#include "platform/prompts.h"

#include <QComboBox>

using namespace dbtest;

namespace {

// These tests start from an installed and upgraded database; the combo test at the end needs none
// and uses a plain TEST.
class AbreTabelaTest : public DbTest {
protected:
    void SetUp() override { open_database(true); }
};

TEST_F(AbreTabelaTest, ResultsForOpeningsAndProbes)
{
    struct Case {
        const char* sql;
        const char* column;
        int result;
        bool slot_open;
    } cases[] = {
        {"SELECT * FROM paciente", "", 0, true},
        {"SELECT * FROM paciente", "NOME", 0, true},          // column case ignored
        {"SELECT * FROM paciente", "nao_existe", 2, true},    // column missing: slot stays open
        {"SELECT * FROM tabela_inexistente", "", 2, false},   // table missing
        {"SELECT coluna_inexistente FROM paciente", "", 2, false},
        {"DELETE FROM paciente WHERE id_paciente=12345", "", 0, false},  // matches no row
        {"UPDATE paciente SET nome='x' WHERE 1=0", "", 0, false},
    };
    // The cases share one slot and run in order without closing it. The third leaves it open and
    // the fourth expects it closed, so a failed opening must also drop what the slot held before.
    for (const auto& c : cases) {
        platform::PromptScript script;
        const int r = gfun__Abre_Tabela(QStringLiteral("qry_tabela"), QString::fromLatin1(c.sql), {},
                                        QString::fromLatin1(c.column));
        EXPECT_EQ(r, c.result) << c.sql << " / " << c.column;
        // The slot was opened as "qry_tabela" and is fetched here in capitals: slot names ignore
        // case.
        EXPECT_EQ(database::recordset(QStringLiteral("QRY_TABELA")).is_open(), c.slot_open) << c.sql;
        EXPECT_TRUE(script.message_texts().isEmpty()) << c.sql;
    }
}

// Unreadable SQL gives 1 and a box, unlike a missing table or column, which gives 2 in silence. A
// caller can therefore probe for a table without disturbing the operator.
TEST_F(AbreTabelaTest, ASyntaxErrorShowsTheErrorBoxAndGivesOne)
{
    platform::PromptScript script;
    EXPECT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_tabela"), QStringLiteral("SELEC * FRM paciente")), 1);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gfun__Abre_Tabela]")));
    EXPECT_TRUE(script.message_texts()[0].endsWith(QStringLiteral(" Módulo: [bas__22_banco_dados]")));
    EXPECT_FALSE(database::recordset(QStringLiteral("qry_tabela")).is_open());
}

// The four procedures report an unknown slot by its name in capitals without the "qry_" prefix, so
// "qry_pacientes_x" appears as PACIENTES_X. The openings then return 1, while the append returns
// 0.
TEST_F(AbreTabelaTest, SlotNamesThatDoNotExistShowTheWarningBoxes)
{
    platform::PromptScript script;
    EXPECT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_pacientes_x"), QStringLiteral("SELECT * FROM paciente")), 1);
    EXPECT_EQ(gfun__Abre_Tabela_auxiliar(QStringLiteral("qry_nada"), QStringLiteral("SELECT 1")), 1);
    EXPECT_EQ(gfun__Registro_Adiciona(QStringLiteral("qry_outra"), QStringLiteral("paciente"), QStringLiteral("id_paciente")), 0);
    gsub__fecha_tabela(QStringLiteral("qry_fim"));
    EXPECT_EQ(script.message_texts(),
              (QStringList{"A Tabela: [PACIENTES_X] não foi encontrada para ser aberta, ou está inválida.",
                           "A Tabela: [NADA] não foi encontrada para ser aberta, ou está inválida.",
                           "A Tabela: [OUTRA] não foi encontrada para adicionar um novo registro, ou está inválida.",
                           "A Tabela: [FIM] não foi fechada pois não foi encontrada ou é inválida."}));
    // Unknown names are warnings with the exclamation style, and the order of the texts above
    // follows the order of the calls.
    for (const auto& m : script.messages())
        EXPECT_EQ(m.style, platform::vbExclamation);
}

TEST_F(AbreTabelaTest, BoundValuesAreNeverReadAsSql)
{
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1,'Ana')"));
    // Pasted between quotes, this text would turn the condition into nome='x' OR '1'='1' and match
    // Ana. Bound, it is just a name that nobody has, so the count below is 0.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    // An opening that finds no rows still returns 0; the record count tells whether there is
    // anything to read.
    ASSERT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_paciente"), QStringLiteral("SELECT * FROM paciente WHERE nome=? COLLATE NOME_CI"),
                                {hostile}),
              0);
    EXPECT_EQ(database::recordset(QStringLiteral("qry_paciente")).record_count(), 0);
    // The same statement with a real name finds one row, which shows that the earlier 0 came from
    // the value and not from a broken query. NOME_CI lets "ANA" match "Ana".
    ASSERT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_paciente"), QStringLiteral("SELECT * FROM paciente WHERE nome=? COLLATE NOME_CI"),
                                {QStringLiteral("ANA")}),
              0);
    EXPECT_EQ(database::recordset(QStringLiteral("qry_paciente")).record_count(), 1);
}

// The key comes from the largest one present, not from the row count or the first gap: 1, 2, 7
// gives 8, although 3 is free and there are three rows. An empty table gives 1.
TEST_F(AbreTabelaTest, RegistroAdicionaGivesTheLargestKeyPlusOne)
{
    struct Case {
        QList<int> keys;
        int expected;
    } cases[] = {{{}, 1}, {{1, 2, 7}, 8}, {{3}, 4}};
    for (const auto& c : cases) {
        // Rows left by the previous case would raise the largest key, so the table is emptied
        // first.
        exec(QStringLiteral("DELETE FROM clinica"));
        for (int k : c.keys)
            exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome) VALUES (?, 'c')"), {k});
        // Success is -1 here and failure is 0, the reverse of gfun__Abre_Tabela, where 0 means
        // success.
        ASSERT_EQ(gfun__Registro_Adiciona(QStringLiteral("qry_clinica"), QStringLiteral("clinica"),
                                          QStringLiteral("id_clinica")),
                  -1);
        auto& rs = database::recordset(QStringLiteral("qry_clinica"));
        // The new key can be read from the open row before update() is called, so a caller can use
        // it while filling in the other fields.
        EXPECT_EQ(rs.integer(QStringLiteral("id_clinica")), c.expected);
        rs.set_value(QStringLiteral("nome"), QStringLiteral("Nova"));
        rs.update();
        EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM clinica WHERE id_clinica=?"), {c.expected}).toString(),
                  QStringLiteral("Nova"));
        // One append adds one row: three keys beforehand leave four rows.
        EXPECT_EQ(count(QStringLiteral("clinica")), c.keys.size() + 1);
    }
}

TEST_F(AbreTabelaTest, AFailedAppendLeavesNothingToWriteInto)
{
    // This is the largest signed 32-bit number, so the next key, 2147483648, does not fit and the
    // append has to fail.
    exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome) VALUES (2147483647, 'ultima')"));
    platform::PromptScript script;
    EXPECT_EQ(gfun__Registro_Adiciona(QStringLiteral("qry_clinica"), QStringLiteral("clinica"), QStringLiteral("id_clinica")), 0);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gfun__Registro_Adiciona]")));
    auto& rs = database::recordset(QStringLiteral("qry_clinica"));
    // The slot must not stay open on an existing row. A caller that overlooks the 0 would
    // otherwise write its new values over 'ultima'; with the slot closed, set_value throws
    // instead.
    EXPECT_FALSE(rs.is_open());
    EXPECT_THROW(rs.set_value(QStringLiteral("nome"), QStringLiteral("x")), platform::RuntimeError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM clinica WHERE id_clinica=2147483647")).toString(), QStringLiteral("ultima"));
}

// The three results are 1 for found, 0 for none and -1 for a failed query. A caller that tests the
// result as a plain boolean would take -1 for found.
TEST_F(AbreTabelaTest, ExisteRegistroTellsFoundNoneAndFailed)
{
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1,'Ana')"));
    platform::PromptScript script;
    EXPECT_EQ(gfun__existe_registro(QStringLiteral("qry_tabela"), QStringLiteral("SELECT * FROM paciente WHERE id_paciente=?"), {1}), 1);
    EXPECT_EQ(gfun__existe_registro(QStringLiteral("qry_tabela"), QStringLiteral("SELECT * FROM paciente WHERE id_paciente=?"), {2}), 0);
    EXPECT_TRUE(script.message_texts().isEmpty());
    // A missing table shows a box here, whereas gfun__Abre_Tabela answers the same error with a
    // silent 2.
    EXPECT_EQ(gfun__existe_registro(QStringLiteral("qry_tabela"), QStringLiteral("SELECT * FROM nao_ha")), -1);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].endsWith(QStringLiteral("[gfun__existe_registro] do Formulário Módulo: [bas__22_funcoes_gerais]")))
        << script.message_texts()[0].toStdString();
    // After the failure the slot is closed, so no row of the earlier searches can be read by
    // mistake.
    EXPECT_FALSE(database::recordset(QStringLiteral("qry_tabela")).is_open());
}

// Closing twice is harmless for a slot and for the main connection, so cleanup code can call both
// without checking. The auxiliary connection differs and must be checked first, as the fixture's
// TearDown does.
TEST_F(AbreTabelaTest, ClosingWhatIsClosed)
{
    platform::PromptScript script;
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    gsub__desconecta_bd();
    gsub__desconecta_bd();  // the closed main connection: nothing
    EXPECT_TRUE(script.message_texts().isEmpty());
    gsub__desconecta_bd_auxiliar();  // the closed auxiliary connection: the error box
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__desconecta_bd_auxiliar]")));
}

// The comparison is exact in case and trailing blanks, so "Bera" and "BERA " are not found. With
// duplicates the first one wins: "MLR" stands at 1 and 3 and gives 1. Not found must be -1, since
// 0 is the valid index of "BERA".
TEST(RetornaIdCombo, NotFoundIsNotTheFirstEntry)
{
    QComboBox combo;
    combo.addItems({"BERA", "MLR", "bera", "MLR"});
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"BERA", 0}, {"MLR", 1}, {"bera", 2}, {"Bera", -1}, {"LLR", -1}, {"BERA ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(gfun__retorna_id_combo(&combo, QString::fromLatin1(c.text)), c.index) << c.text;
    // A null combo is answered like a text that is not found.
    EXPECT_EQ(gfun__retorna_id_combo(nullptr, QStringLiteral("BERA")), -1);
}

} // namespace
