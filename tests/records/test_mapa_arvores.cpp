// The consultation map's trees, built from a fixture database: the exact
// nodes of both trees, the filters, the texts of their lines, expansion.
#include "records_fixture.h"

#include "records/mapa_arvores.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using mapa::ArvoreMapa;

// The fixed today behind the ages and the day filter. It is Ana's birthday, so she has just turned
// 34.
const QDate kHoje(2014, 5, 10);

// Writes each node as key|parent|text|picture in the tree's own order, so one comparison covers
// structure, order, wording and icon.
QStringList linhas(const ArvoreMapa& a)
{
    QStringList r;
    for (const auto& n : a.nos())
        r << n.key + QLatin1Char('|') + n.parent + QLatin1Char('|') + n.texto + QLatin1Char('|') + n.imagem;
    return r;
}

// The keys under a prefix, in tree order. The digit in the key is the level: 0 for roots, 1 below
// them, 2 for exams and 3 for their text leaves, so a prefix such as "key__consulta_1_" selects
// one level.
QStringList chaves_com(const ArvoreMapa& a, const QString& prefixo)
{
    QStringList r;
    for (const auto& n : a.nos())
        if (n.key.startsWith(prefixo))
            r << n.key;
    return r;
}

void esperar_linhas(const QStringList& real, const QStringList& esperado)
{
    EXPECT_EQ(real.size(), esperado.size());
    // Runs to the longer of the two lists; `value(i)` gives an empty string past the end, so a
    // missing or extra node shows up as a difference and not as an access out of range.
    for (int i = 0; i < std::max(real.size(), esperado.size()); ++i)
        EXPECT_EQ(real.value(i).toStdString(), esperado.value(i).toStdString()) << "node " << i;
}

// Four patients, seven consultations (one of a patient that no longer
// exists), their texts and traces.
class MapaArvores : public recfix::RecordsDb {
protected:
    void SetUp() override
    {
        recfix::RecordsDb::SetUp();
        const int ana = paciente(QStringLiteral("Ana"), QStringLiteral("1980-05-10"));
        // The lower-case name tests the sorting: without regard to case bruno comes between Ana
        // and Carla, in plain byte order he would come after Dario.
        const int bruno = paciente(QStringLiteral("bruno"), QStringLiteral("1980-12-20"));
        // Carla has neither a birth date nor a consultation: her age stays blank, and she is a
        // root without children that disappears once a day filter is on.
        paciente(QStringLiteral("Carla"), QVariant());
        const int dario = paciente(QStringLiteral("Dario"), QStringLiteral("1990-01-01"));
        const int c1 = consulta(ana, QDate(2014, 5, 1));
        const int c2 = consulta(ana, QDate(2014, 4, 1));
        const int c3 = consulta(bruno, QDate(2014, 5, 1));
        const int c4 = consulta(bruno, QDate(2014, 3, 1));
        const int c5 = consulta(dario, QDate(2014, 5, 9));
        const int c6 = consulta(dario, QDate(2014, 1, 1));
        // No patient 99 exists. The consultation must still appear in the date tree, with blank
        // name and age, while the patient tree has no root to hang it on.
        const int c7 = consulta(99, QDate(2014, 5, 9));
        const QString branco = QStringLiteral(" ");
        // H1 to H8 are the ids of these rows, counted in order of insertion; they become the
        // numbers in the level 2 and 3 keys. The three texts are diagnosis, clinical history and
        // final evaluation. "ND" is the mark for not diagnosed and is shown as an empty text.
        historico(c1, 1, {QStringLiteral("Normal"), QStringLiteral("linha 1\r\nlinha 2"), branco});   // H1
        historico(c2, 2, {QStringLiteral("ND"), branco, branco});                                   // H2
        // Consultation 2 gets a trace of type 2 but none of type 1, so this text has no matching
        // trace and H3 appears in neither tree.
        historico(c2, 1, {QStringLiteral("Perda"), QStringLiteral("h"), QStringLiteral("a")});       // H3
        historico(c3, 3, {QStringLiteral("ND"), QStringLiteral("hist 3"), branco});                 // H4
        historico(c3, 1, {QStringLiteral(" Perda leve "), QStringLiteral("hist 1"), QStringLiteral("aval 1")});  // H5
        historico(c5, 1, {QStringLiteral(""), QStringLiteral("hist"), QStringLiteral("aval")});     // H6
        historico(c6, 9, {QStringLiteral("Alfa"), QVariant(), QVariant()});                         // H7
        historico(c7, 2, {QStringLiteral("ND"), branco, branco});                                   // H8
        traco(c1, 1);
        traco(c2, 2);
        traco(c3, 3);
        traco(c3, 1);
        // The reverse case: a trace without any text. Consultation 4 is a childless node in the
        // patient tree and is missing from the date tree, where just its date root remains.
        traco(c4, 1);
        traco(c5, 1);
        traco(c6, 9);
        traco(c7, 2);
    }

    // The defaults give the unfiltered trees with details. The two flags at the end are the stored
    // texts "SIM" and "NAO", not booleans.
    mapa::OpcoesArvore opcoes(bool apenas = false, const QString& dias = QString(),
                              const QString& detalhes = QStringLiteral("SIM"),
                              const QString& somente = QStringLiteral("NAO")) const
    {
        mapa::OpcoesArvore o;
        o.apenas_data = apenas;
        o.texto_dias = dias;
        o.str_mapa_detalhes = detalhes;
        o.str_mapa_somente_nao_diagnosticadas = somente;
        o.hoje = kHoje;
        return o;
    }
};

TEST_F(MapaArvores, PatientTreeNodesInOrder)
{
    ArvoreMapa p, c;
    // One call fills both trees, the patient tree first and the date tree second.
    mapa::fun__carrega_arvore(opcoes(), p, c);
    // Consultations go by date under their patient, so number 2 of April precedes number 1 of May.
    // The leaves stop at the first empty or NULL text: H7 has just its diagnosis, and H6, whose
    // diagnosis is empty, has none although its other texts are filled. A single blank does not
    // stop them, as H2 shows. Of consultation 3 this tree shows H5 alone.
    esperar_linhas(linhas(p), {
        "key__paciente_0_00001||Ana - Idade: 34 anos - Código: (1)|key__pasta_fechada",
        "key__paciente_1_00002|key__paciente_0_00001|01/04/2014|key__pasta_fechada_vm",
        "key__paciente_2_00002|key__paciente_1_00002|MLR|key__exame_2",
        "key__paciente_3_00002DG|key__paciente_2_00002|Diagnóstico.....: |key__folha_cinza",
        "key__paciente_3_00002HC|key__paciente_2_00002|História Clinica: |key__folha_cinza",
        "key__paciente_3_00002AF|key__paciente_2_00002|Avaliação Final.: |key__folha_cinza",
        "key__paciente_1_00001|key__paciente_0_00001|01/05/2014|key__pasta_fechada_vm",
        "key__paciente_2_00001|key__paciente_1_00001|BERA|key__exame_1",
        "key__paciente_3_00001DG|key__paciente_2_00001|Diagnóstico.....: Normal|key__folha_preta",
        "key__paciente_3_00001HC|key__paciente_2_00001|História Clinica: linha 1; linha 2|key__folha_vermelha",
        "key__paciente_3_00001AF|key__paciente_2_00001|Avaliação Final.: |key__folha_cinza",
        "key__paciente_0_00002||bruno - Idade: 33 anos - Código: (2)|key__pasta_fechada",
        "key__paciente_1_00004|key__paciente_0_00002|01/03/2014|key__pasta_fechada_vm",
        "key__paciente_1_00003|key__paciente_0_00002|01/05/2014|key__pasta_fechada_vm",
        "key__paciente_2_00005|key__paciente_1_00003|BERA|key__exame_1",
        "key__paciente_3_00005DG|key__paciente_2_00005|Diagnóstico.....:  Perda leve |key__folha_preta",
        "key__paciente_3_00005HC|key__paciente_2_00005|História Clinica: hist 1|key__folha_vermelha",
        "key__paciente_3_00005AF|key__paciente_2_00005|Avaliação Final.: aval 1|key__folha_azul",
        "key__paciente_0_00003||Carla - Idade:  anos - Código: (3)|key__pasta_fechada",
        "key__paciente_0_00004||Dario - Idade: 24 anos - Código: (4)|key__pasta_fechada",
        "key__paciente_1_00006|key__paciente_0_00004|01/01/2014|key__pasta_fechada_vm",
        "key__paciente_2_00007|key__paciente_1_00006|EEG|key__exame_9",
        "key__paciente_3_00007DG|key__paciente_2_00007|Diagnóstico.....: Alfa|key__folha_preta",
        "key__paciente_1_00005|key__paciente_0_00004|09/05/2014|key__pasta_fechada_vm",
        "key__paciente_2_00006|key__paciente_1_00005|BERA|key__exame_1",
    });
}

TEST_F(MapaArvores, DateTreeNodesInOrder)
{
    ArvoreMapa p, c;
    mapa::fun__carrega_arvore(opcoes(), p, c);
    // The date roots come first as a block, then the consultations by date and patient name, with
    // the nameless patient 99 ahead of Dario. Here an exam gets its three leaves even where texts
    // are empty or NULL, and consultation 3 shows both H4 and H5. A filled leaf is black, red or
    // blue by its kind, an empty one grey; line breaks in a text become "; ".
    esperar_linhas(linhas(c), {
        "key__consulta_0_20140101||01/01/2014|key__pasta_fechada",
        "key__consulta_0_20140301||01/03/2014|key__pasta_fechada",
        "key__consulta_0_20140401||01/04/2014|key__pasta_fechada",
        "key__consulta_0_20140501||01/05/2014|key__pasta_fechada",
        "key__consulta_0_20140509||09/05/2014|key__pasta_fechada",
        "key__consulta_1_00006|key__consulta_0_20140101|Dario - Idade: 24 anos - Código: (4)|key__pasta_fechada_az",
        "key__consulta_2_00007|key__consulta_1_00006|EEG|key__exame_9",
        "key__consulta_3_00007DG|key__consulta_2_00007|Diagnóstico.....: Alfa|key__folha_preta",
        "key__consulta_3_00007HC|key__consulta_2_00007|História Clinica: |key__folha_cinza",
        "key__consulta_3_00007AF|key__consulta_2_00007|Avaliação Final.: |key__folha_cinza",
        "key__consulta_1_00002|key__consulta_0_20140401|Ana - Idade: 34 anos - Código: (1)|key__pasta_fechada_az",
        "key__consulta_2_00002|key__consulta_1_00002|MLR|key__exame_2",
        "key__consulta_3_00002DG|key__consulta_2_00002|Diagnóstico.....: |key__folha_cinza",
        "key__consulta_3_00002HC|key__consulta_2_00002|História Clinica: |key__folha_cinza",
        "key__consulta_3_00002AF|key__consulta_2_00002|Avaliação Final.: |key__folha_cinza",
        "key__consulta_1_00001|key__consulta_0_20140501|Ana - Idade: 34 anos - Código: (1)|key__pasta_fechada_az",
        "key__consulta_2_00001|key__consulta_1_00001|BERA|key__exame_1",
        "key__consulta_3_00001DG|key__consulta_2_00001|Diagnóstico.....: Normal|key__folha_preta",
        "key__consulta_3_00001HC|key__consulta_2_00001|História Clinica: linha 1; linha 2|key__folha_vermelha",
        "key__consulta_3_00001AF|key__consulta_2_00001|Avaliação Final.: |key__folha_cinza",
        "key__consulta_1_00003|key__consulta_0_20140501|bruno - Idade: 33 anos - Código: (2)|key__pasta_fechada_az",
        "key__consulta_2_00004|key__consulta_1_00003|LLR|key__exame_3",
        "key__consulta_3_00004DG|key__consulta_2_00004|Diagnóstico.....: |key__folha_cinza",
        "key__consulta_3_00004HC|key__consulta_2_00004|História Clinica: hist 3|key__folha_vermelha",
        "key__consulta_3_00004AF|key__consulta_2_00004|Avaliação Final.: |key__folha_cinza",
        "key__consulta_2_00005|key__consulta_1_00003|BERA|key__exame_1",
        "key__consulta_3_00005DG|key__consulta_2_00005|Diagnóstico.....:  Perda leve |key__folha_preta",
        "key__consulta_3_00005HC|key__consulta_2_00005|História Clinica: hist 1|key__folha_vermelha",
        "key__consulta_3_00005AF|key__consulta_2_00005|Avaliação Final.: aval 1|key__folha_azul",
        "key__consulta_1_00007|key__consulta_0_20140509|  - Idade:  anos - Código: (99)|key__pasta_fechada_az",
        "key__consulta_2_00008|key__consulta_1_00007|MLR|key__exame_2",
        "key__consulta_3_00008DG|key__consulta_2_00008|Diagnóstico.....: |key__folha_cinza",
        "key__consulta_3_00008HC|key__consulta_2_00008|História Clinica: |key__folha_cinza",
        "key__consulta_3_00008AF|key__consulta_2_00008|Avaliação Final.: |key__folha_cinza",
        "key__consulta_1_00005|key__consulta_0_20140509|Dario - Idade: 24 anos - Código: (4)|key__pasta_fechada_az",
        "key__consulta_2_00006|key__consulta_1_00005|BERA|key__exame_1",
        "key__consulta_3_00006DG|key__consulta_2_00006|Diagnóstico.....: |key__folha_cinza",
        "key__consulta_3_00006HC|key__consulta_2_00006|História Clinica: hist|key__folha_vermelha",
        "key__consulta_3_00006AF|key__consulta_2_00006|Avaliação Final.: aval|key__folha_azul",
    });
}

// Runs the loader over one fixture with different options and compares roots, consultations and
// leaf counts of the two trees.
TEST_F(MapaArvores, FiltersChooseConsultations)
{
    struct Caso {
        const char* nome;
        bool apenas;
        const char* dias;
        const char* detalhes;
        const char* somente;
        QStringList pacientes;      // patient roots
        QStringList datas;          // date roots
        QStringList consultas;      // consultations of the date tree, in order
        // The number of level 3 nodes in each tree. Unfiltered, the patient tree has 3 each for
        // H1, H2 and H5 plus 1 for H7, which makes 10; the date tree has 7 exams with 3 leaves
        // each, 21.
        int folhas_pacientes;
        int folhas_consultas;
    };
    const QStringList todos_pacientes = {"key__paciente_0_00001", "key__paciente_0_00002", "key__paciente_0_00003",
                                         "key__paciente_0_00004"};
    const QStringList todas_datas = {"key__consulta_0_20140101", "key__consulta_0_20140301",
                                     "key__consulta_0_20140401", "key__consulta_0_20140501",
                                     "key__consulta_0_20140509"};
    const QStringList todas_consultas = {"key__consulta_1_00006", "key__consulta_1_00002", "key__consulta_1_00001",
                                         "key__consulta_1_00003", "key__consulta_1_00007", "key__consulta_1_00005"};
    // Nine days back from 10 May reaches 1 May, which is included; one day back leaves just the
    // consultations of 9 May. A day text that is empty or not a number switches the filter off
    // instead of emptying the trees. "Only undiagnosed" affects the date tree alone and selects
    // whole consultations: number 3 qualifies through H4 and keeps its diagnosed H5, giving 5
    // exams and 15 leaves, while the date roots stay. Without details the date tree loses its
    // leaves, but the patient tree keeps 6.
    const Caso casos[] = {
        {"no filter", false, "9", "SIM", "NAO", todos_pacientes, todas_datas, todas_consultas, 10, 21},
        {"last 9 days", true, "9", "SIM", "NAO",
         {"key__paciente_0_00001", "key__paciente_0_00002", "key__paciente_0_00004"},
         {"key__consulta_0_20140501", "key__consulta_0_20140509"},
         {"key__consulta_1_00001", "key__consulta_1_00003", "key__consulta_1_00007", "key__consulta_1_00005"}, 6, 15},
        {"last day, blanks around", true, " 1  ", "SIM", "NAO", {"key__paciente_0_00004"},
         {"key__consulta_0_20140509"}, {"key__consulta_1_00007", "key__consulta_1_00005"}, 0, 6},
        {"0 days: today only", true, "0", "SIM", "NAO", {}, {}, {}, 0, 0},
        {"days not a number", true, "1 2", "SIM", "NAO", todos_pacientes, todas_datas, todas_consultas, 10, 21},
        {"days empty", true, "", "SIM", "NAO", todos_pacientes, todas_datas, todas_consultas, 10, 21},
        {"only undiagnosed", false, "", "SIM", "SIM", todos_pacientes, todas_datas,
         {"key__consulta_1_00002", "key__consulta_1_00003", "key__consulta_1_00007", "key__consulta_1_00005"}, 10, 15},
        {"no details", false, "", "NAO", "NAO", todos_pacientes, todas_datas, todas_consultas, 6, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // New trees for each case, so nothing left by the case before can count.
        ArvoreMapa p, c;
        mapa::fun__carrega_arvore(opcoes(caso.apenas, QString::fromUtf8(caso.dias), QString::fromUtf8(caso.detalhes),
                                         QString::fromUtf8(caso.somente)),
                                  p, c);
        EXPECT_EQ(chaves_com(p, "key__paciente_0_"), caso.pacientes);
        EXPECT_EQ(chaves_com(c, "key__consulta_0_"), caso.datas);
        EXPECT_EQ(chaves_com(c, "key__consulta_1_"), caso.consultas);
        EXPECT_EQ(chaves_com(p, "key__paciente_3_").size(), caso.folhas_pacientes);
        EXPECT_EQ(chaves_com(c, "key__consulta_3_").size(), caso.folhas_consultas);
    }
}

TEST_F(MapaArvores, RebuildReplacesPreviousNodes)
{
    ArvoreMapa p, c;
    mapa::fun__carrega_arvore(opcoes(), p, c);
    // Zero days allows just 10 May, which has no consultation. Both trees can be empty only if the
    // second load cleared the nodes of the first.
    mapa::fun__carrega_arvore(opcoes(true, QStringLiteral("0")), p, c);
    EXPECT_TRUE(p.nos().empty());
    EXPECT_TRUE(c.nos().empty());
}

TEST_F(MapaArvores, PatientsOfTheSameNameKeepTheirOwnConsultations)
{
    // Sorting by name cannot tell these two apart, so grouping has to go by id: grouped by name,
    // the second Eva's consultation would hang under the first.
    const int eva1 = paciente(QStringLiteral("Eva"), QStringLiteral("2000-01-01"));
    const int eva2 = paciente(QStringLiteral("Eva"), QStringLiteral("2001-01-01"));
    const int c1 = consulta(eva1, QDate(2014, 2, 1));
    const int c2 = consulta(eva2, QDate(2014, 2, 2));
    historico(c1, 1, {QStringLiteral("ND"), QStringLiteral(" "), QStringLiteral(" ")});
    historico(c2, 1, {QStringLiteral("ND"), QStringLiteral(" "), QStringLiteral(" ")});
    traco(c1, 1);
    traco(c2, 1);
    ArvoreMapa p, c;
    mapa::fun__carrega_arvore(opcoes(), p, c);
    for (int id : {eva1, eva2}) {
        // Keys carry the id padded with zeros to five digits, so id 7 becomes 00007.
        const QString raiz = QStringLiteral("key__paciente_0_%1").arg(id, 5, 10, QLatin1Char('0'));
        ASSERT_TRUE(p.contem(raiz)) << id;
    }
    for (int id : {c1, c2}) {
        const mapa::NoMapa* n = p.no(QStringLiteral("key__paciente_1_%1").arg(id, 5, 10, QLatin1Char('0')));
        ASSERT_NE(n, nullptr) << id;
    }
    EXPECT_EQ(p.no(QStringLiteral("key__paciente_1_%1").arg(c2, 5, 10, QLatin1Char('0')))->parent,
              QStringLiteral("key__paciente_0_%1").arg(eva2, 5, 10, QLatin1Char('0')));
}

TEST_F(MapaArvores, MissingDiagnosisCountsAsUndiagnosed)
{
    const int c = consulta(1, QDate(2014, 2, 3));
    // In SQL a comparison with NULL is neither true nor false, so a bare test against 'ND' would
    // drop this row; a NULL diagnosis has to be accepted explicitly.
    historico(c, 1, {QVariant(), QVariant(), QVariant()});
    traco(c, 1);
    ArvoreMapa p, d;
    mapa::fun__carrega_arvore(opcoes(false, QString(), QStringLiteral("SIM"), QStringLiteral("SIM")), p, d);
    const QString chave = QStringLiteral("key__consulta_1_%1").arg(c, 5, 10, QLatin1Char('0'));
    EXPECT_TRUE(d.contem(chave));
}

TEST_F(MapaArvores, LongIdsMakeLongerKeys)
{
    // Five digits is a minimum width, not a limit: a six-digit id must go into the key whole,
    // since cutting it could make two patients share a key.
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (123456, 'Zeca')"));
    ArvoreMapa p, c;
    mapa::fun__carrega_arvore(opcoes(), p, c);
    ASSERT_TRUE(p.contem(QStringLiteral("key__paciente_0_123456")));
    EXPECT_EQ(p.no(QStringLiteral("key__paciente_0_123456"))->texto,
              QStringLiteral("Zeca - Idade:  anos - Código: (123456)"));
}

TEST_F(MapaArvores, ExamTypeNames)
{
    EXPECT_EQ(mapa::fun__retorno_nome_exame(1), QStringLiteral("BERA"));
    EXPECT_EQ(mapa::fun__retorno_nome_exame(9), QStringLiteral("EEG"));
    // A type missing from the table gets a fixed text, so its node still has a caption.
    EXPECT_EQ(mapa::fun__retorno_nome_exame(42), QStringLiteral("Exame indefinido"));
    // With the table gone the query itself fails, which gives an empty text and not the one for an
    // unknown type. The drop has to stay last, as the lines above read the table.
    exec(QStringLiteral("DROP TABLE Tipo_Exame"));
    EXPECT_EQ(mapa::fun__retorno_nome_exame(1), QString());
}

TEST_F(MapaArvores, DateClauseBindsIsoDates)
{
    struct Caso {
        bool apenas;
        const char* dias;
        QVariantList valores;
    };
    // The range runs from today minus the days up to today, both bound as ISO text: 5 days give
    // 2014-05-05 to 2014-05-10, 30 days start at 2014-04-10, and 0 binds the same day twice.
    // Blanks around the number are allowed; a text that is no number yields no clause.
    const Caso casos[] = {
        {false, "5", {}},
        {true, "5", {QStringLiteral("2014-05-05"), QStringLiteral("2014-05-10")}},
        {true, "0", {QStringLiteral("2014-05-10"), QStringLiteral("2014-05-10")}},
        {true, "  30", {QStringLiteral("2014-04-10"), QStringLiteral("2014-05-10")}},
        {true, "x", {}},
        {true, "", {}},
    };
    for (const Caso& caso : casos) {
        const mapa::ClausulaData c = mapa::clausula_data(caso.apenas, QString::fromUtf8(caso.dias), kHoje);
        EXPECT_EQ(c.valores, caso.valores) << caso.dias;
        // Clause and values must be empty together, and the clause needs one `?` per value, or
        // binding the query would go wrong.
        EXPECT_EQ(c.sql.isEmpty(), caso.valores.isEmpty()) << caso.dias;
        EXPECT_EQ(c.sql.count(QLatin1Char('?')), caso.valores.size());
    }
}

} // namespace

// ---- Plain functions ---------------------------------------------------------------

TEST(MapaTextos, MessageOnOneLine)
{
    struct Caso {
        const char* entrada;
        const char* saida;
    };
    // A line break inside the text becomes "; ", but a second one right after it adds blanks and
    // no further semicolon. Trailing CR LF pairs vanish, however many; a lone CR, LF or vertical
    // tab becomes ";" even at the end. A text of blanks alone turns empty, while blanks around
    // words stay.
    const Caso casos[] = {
        {"", ""},
        {"   ", ""},
        {"a\r\nb", "a; b"},
        {"a\r\n\r\nb", "a;   b"},
        {"a\r\n", "a"},
        {"a\r", "a;"},
        {"a\n", "a;"},
        {"\r\nb", "; b"},
        {"a\vb", "a;b"},
        {" a ", " a "},
        {"a\r\nb\r\n\r\n", "a; b"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mapa::fun__mensagem(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
}

TEST(MapaTextos, AgeText)
{
    struct Caso {
        QVariant nascimento;
        QDate hoje;
        const char* texto;
    };
    // The age goes up on the birthday itself: 33 on 9 May, 34 on 10 May. A birth date later in the
    // year still counts one less. A NULL or unreadable date leaves the number out and keeps "
    // anos", hence the two blanks in the tree texts.
    const Caso casos[] = {
        {QStringLiteral("1980-05-10"), QDate(2014, 5, 9), "33 anos"},
        {QStringLiteral("1980-05-10"), QDate(2014, 5, 10), "34 anos"},
        {QStringLiteral("1980-12-20"), QDate(2014, 5, 10), "33 anos"},
        {QStringLiteral("1980-04-30"), QDate(2014, 5, 10), "34 anos"},
        {QStringLiteral("2014-05-10"), QDate(2014, 5, 10), "0 anos"},
        {QVariant(), QDate(2014, 5, 10), " anos"},
        {QStringLiteral("not a date"), QDate(2014, 5, 10), " anos"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mapa::texto_idade(c.nascimento, c.hoje), QString::fromUtf8(c.texto)) << c.nascimento.toString().toStdString();
}

TEST(MapaArvore, NodeAddingRules)
{
    mapa::ArvoreMapa a;
    // A root is a node with an empty parent. A refused node returns false and leaves the tree as
    // it was, so parents have to be added before their children.
    EXPECT_TRUE(a.adicionar("r", "", "raiz", "key__pasta_fechada"));
    EXPECT_FALSE(a.adicionar("r", "", "de novo", "key__pasta_fechada"));       // same key
    EXPECT_FALSE(a.adicionar("f", "x", "sem pai", "key__folha_azul"));         // parent missing
    // The picture has to be one the tree knows; exam pictures exist just for certain types, and 11
    // is not among them.
    EXPECT_FALSE(a.adicionar("g", "r", "sem figura", "key__exame_11"));        // picture missing
    EXPECT_FALSE(a.adicionar("", "r", "sem chave", "key__folha_azul"));        // key missing
    EXPECT_TRUE(a.adicionar("f", "r", "folha", "key__folha_azul"));
    // ASSERT because the next lines index into the list. Two nodes means that the four refusals
    // added nothing, and the text "raiz" that a repeated key does not overwrite the first node.
    ASSERT_EQ(a.nos().size(), 2u);
    EXPECT_EQ(a.nos()[0].texto, QStringLiteral("raiz"));
    EXPECT_EQ(a.nos()[1].parent, QStringLiteral("r"));
    a.limpar();
    EXPECT_TRUE(a.nos().empty());
    EXPECT_FALSE(a.contem("r"));
}

TEST(MapaArvore, ExpansionAndOpenPictures)
{
    struct Caso {
        const char* key;
        const char* expandido;
        const char* detalhes;
        bool aberto;
    };
    // The level is read from the key. Expansion needs exactly "SIM", so "sim" counts as off. Exam
    // nodes, level 2, also need the details switched on, since their leaves are the details; roots
    // and leaves ignore that setting.
    const Caso casos[] = {
        {"key__paciente_0_00001", "SIM", "NAO", true},   {"key__paciente_2_00001", "SIM", "NAO", false},
        {"key__consulta_2_00001", "SIM", "NAO", false},  {"key__consulta_2_00001", "SIM", "SIM", true},
        {"key__paciente_3_00001DG", "SIM", "NAO", true}, {"key__paciente_0_00001", "NAO", "SIM", false},
        {"key__consulta_1_00001", "sim", "SIM", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mapa::no_expandido(c.key, c.expandido, c.detalhes), c.aberto) << c.key << c.expandido << c.detalhes;

    // Folders on levels 0 and 1 have an open picture, with level 1 differing between the trees:
    // `_vm` for patients, `_az` for consultations. Exams and leaves have none, which is given as
    // an empty text.
    const std::pair<const char*, const char*> imagens[] = {
        {"key__paciente_0_00001", "key__pasta_aberta"}, {"key__paciente_1_00001", "key__pasta_aberta_vm"},
        {"key__consulta_0_20140101", "key__pasta_aberta"}, {"key__consulta_1_00001", "key__pasta_aberta_az"},
        {"key__consulta_2_00001", ""}, {"key__paciente_3_00001DG", ""},
    };
    for (const auto& [key, imagem] : imagens)
        EXPECT_EQ(mapa::imagem_aberta(key), QString::fromUtf8(imagem)) << key;
}

TEST(MapaArvore, DayBox)
{
    // The box is four characters wide: shorter numbers are filled with blanks on the right, longer
    // ones are cut, so 12345 shows as 1234.
    EXPECT_EQ(mapa::texto_caixa_dias(30), QStringLiteral("30  "));
    EXPECT_EQ(mapa::texto_caixa_dias(0), QStringLiteral("0   "));
    EXPECT_EQ(mapa::texto_caixa_dias(12345), QStringLiteral("1234"));
    struct Caso {
        const char* texto;
        std::optional<int16_t> dias;
    };
    // The way back from box to number. Blanks around it are dropped and an empty box means 0,
    // unlike clausula_data, where an empty text means no filter. Signs, letters and inner blanks
    // are refused. 12345 would fit in 16 bits, so it is refused for having more than four digits.
    const Caso casos[] = {{"30", 30}, {" 7  ", 7}, {"", 0}, {"    ", 0}, {"9999", 9999},
                          {"3 0", std::nullopt}, {"1a", std::nullopt}, {"-1", std::nullopt}, {"12345", std::nullopt}};
    for (const Caso& c : casos)
        EXPECT_EQ(mapa::dias_da_caixa(QString::fromUtf8(c.texto)), c.dias) << c.texto;
}

TEST(MapaArvore, PlaceFromRecordsWindow)
{
    // The map is centred in the width of 1000: 700 wide leaves 300, and half of that is the left
    // edge of 150.
    const mapa::GeometriaMapa g = mapa::geometria_mapa(1000, 40);
    EXPECT_EQ(g.top, 80);
    EXPECT_EQ(g.width, 700);
    EXPECT_EQ(g.height, 600);
    EXPECT_EQ(g.left, 150);
}
