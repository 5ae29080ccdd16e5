// The criteria tables without a window: load, check and save of a range,
// filling from another criterion, criterion and range commands with the
// built-in protections, the tree of a range and the example plot's numbers.
#include "analysis_fixture.h"

#include "analysis/criterio_tabelas.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

using namespace criterio;
using anatest::count;
using anatest::exec;
using anatest::scalar;

namespace {

// Expected captions are looked up by number, so rewording an entry in the string table leaves
// these comparisons valid as long as the number stays the same.
QString res(int n) { return platform::LoadResString(n); }

// Fixture for the tests that store criteria. The plain TEST suites work on a valores_faixa, on
// texts or on bare numbers and do without the database.
class CriterioDb : public anatest::AnalysisDb {
protected:
    // A criterion of the operator with one range and its six value rows.
    int32_t novo_criterio(const QString& nome, uint8_t tipo, const QString& faixa, const valores_faixa& v = {})
    {
        QString erro;
        const int32_t id = cria_criterio_com_faixa(nome, tipo, faixa, v, &erro);
        // Ids 1 to 3 belong to the built-in criteria and 0 is what a refused creation returns, so
        // a usable id is above 3. The check is an EXPECT because GoogleTest's ASSERT macros cannot
        // be used in a function that returns a value; a failing test therefore runs on with the
        // bad id.
        EXPECT_GT(id, 3) << erro.toStdString();
        return id;
    }
};

// A fully specified click range shared by several tests. Numbers are typed as the operator would,
// with a decimal comma. The tests below rely on single values: latency 1,43 and window end 2 are
// looked up again in the database, so changing them here breaks those checks.
valores_faixa exemplo_click()
{
    valores_faixa v;
    v.chk_sexo = true;
    // The option index is one less than the stored sex: option 1 goes to the database as id_sexo
    // 2.
    v.opt_sexo = 1;
    v.chk_idade = true;
    v.idade = {QStringLiteral("3"), QStringLiteral("12")};
    v.tipo_estimulo = QStringLiteral("Click");
    // The box holds a caption from the string table, while the database column gets the fixed word
    // "Rarefacao". The round trip test checks both forms.
    v.polaridade_click = res(8108);
    v.latencia(0) = QStringLiteral("1,43");
    v.tolerancia(0) = QStringLiteral("0,2");
    v.limite_inicio(0) = QStringLiteral("1");
    v.limite_final(0) = QStringLiteral("2");
    // The first index is the peak's row, the second the kind of value; column 2 is the amplitude,
    // so this is the amplitude of peak 1.
    v.caixa[0][2] = QStringLiteral("0,35");
    v.caixa[4][1] = QStringLiteral("12,2");
    return v;
}

} // namespace

// ---- Check ---------------------------------------------------------------

TEST(CriterioVerifica, CasesGiveExactMessagesAndFocus)
{
    // One input with its expected verdict. campo and linha say where the focus goes: linha counts
    // rows from 0 and is -1 when the fault belongs to no row, whereas the message counts from 1,
    // so row 2 is announced as "3".
    struct Caso {
        const char* nome;
        bool idade;
        const char* min;
        const char* max;
        std::vector<std::array<const char*, 3>> janelas;  // row, start, end
        uint8_t codigo;
        QString mensagem;
        foco campo;
        int linha;
    };
    const QString lf = QStringLiteral("\n");
    // Boundaries worth knowing: ages must be whole and at least 3, equal ages pass, and age texts
    // are not read while the box is unticked. For windows, 1 to 3 followed by 2 to 4 overlaps and
    // is blamed on the end of the earlier row. The same overlap after a window starting at 0
    // passes, because a start of 0 takes the row out of that test. An empty following row is no
    // overlap either, although its start would read as 0.
    const std::vector<Caso> casos = {
        {"age fraction", true, "0,25", "0,5", {}, 1, res(705) + lf + res(672), foco::idade_minima, -1},
        {"age below 3", true, "2", "5", {}, 1, res(707) + lf + res(672), foco::idade_minima, -1},
        {"age max empty", true, "3", "", {}, 1, res(707) + lf + res(672), foco::idade_maxima, -1},
        {"ages 3 and 3", true, "3", "3", {}, 0, QString(), foco::nenhum, -1},
        {"ages 4 and 3", true, "4", "3", {}, 1, res(706) + lf + res(672), foco::idade_maxima, -1},
        {"ages ignored unticked", false, "x", "", {}, 0, QString(), foco::nenhum, -1},
        {"window beyond 20", false, "", "", {{"0", "19,5", "20,5"}}, 1,
         res(693) + "1" + lf + res(685) + lf + "0ms a 20ms.", foco::limite_final, 0},
        {"end before start", false, "", "", {{"2", "5", "4"}}, 1, res(694) + "3" + lf + res(695), foco::limite_final, 2},
        {"overlap", false, "", "", {{"0", "1", "3"}, {"1", "2", "4"}}, 1, res(696) + "1" + lf + res(697),
         foco::limite_final, 0},
        {"start 0 never tested", false, "", "", {{"0", "0", "3"}, {"1", "2", "4"}}, 0, QString(), foco::nenhum, -1},
        {"next row empty", false, "", "", {{"0", "1", "3"}}, 0, QString(), foco::nenhum, -1},
    };
    for (const Caso& c : casos) {
        // Puts the case name into the output of a failed comparison; without it the four checks
        // below would not tell which case failed.
        SCOPED_TRACE(c.nome);
        valores_faixa v;
        v.chk_idade = c.idade;
        v.idade = {QString::fromUtf8(c.min), QString::fromUtf8(c.max)};
        for (const auto& j : c.janelas) {
            // The row number travels as text only because the array holds three strings; the
            // limits go into the boxes untouched.
            const int k = QString::fromLatin1(j[0]).toInt();
            v.limite_inicio(k) = QString::fromUtf8(j[1]);
            v.limite_final(k) = QString::fromUtf8(j[2]);
        }
        const verificacao r = verifica_valores(v);
        EXPECT_EQ(r.codigo, c.codigo);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.campo, c.campo);
        EXPECT_EQ(r.linha, c.linha);
    }
}

// verifica_valores works in the boxes it is given: an empty limit is filled with "0" for the test
// and emptied again once its row has passed. The check stops at the first faulty row, so after a
// refusal the boxes may differ from what was typed.
TEST(CriterioVerifica, EmptyWindowBoxesAreZeroAfterAFailingRowAndEmptyAfterPassingOnes)
{
    // Rows 0 and 1 are empty and pass, row 2 ends at 4 before it starts at 5 and stops the check,
    // and row 3 is not looked at.
    valores_faixa v;
    v.limite_inicio(2) = QStringLiteral("5");
    v.limite_final(2) = QStringLiteral("4");
    ASSERT_EQ(verifica_valores(v).codigo, 1);
    EXPECT_EQ(v.limite_inicio(0), QString());  // passed: emptied again
    EXPECT_EQ(v.limite_final(1), QString());
    EXPECT_EQ(v.limite_inicio(3), QString());  // never reached
    // A lone blank counts as an empty box. Its start is set to "0", then the end of 25 exceeds the
    // 20 ms limit, and the row is left as it stood at that moment.
    valores_faixa w;
    w.limite_inicio(0) = QStringLiteral(" ");
    w.limite_final(0) = QStringLiteral("25");
    ASSERT_EQ(verifica_valores(w).codigo, 1);
    EXPECT_EQ(w.limite_inicio(0), QStringLiteral("0"));  // the failing row keeps its "0"
}

// numero_caixa reads as far as the text makes a number with a decimal comma and drops the rest, so
// "1,4m" gives 1.4. Text without digits gives 0 instead of an error, which is why a lone comma
// passes here; sub__plota_limites is stricter and throws on it.
TEST(CriterioCaixa, NumberAtTheStartOfTheBox)
{
    const std::vector<std::pair<QString, float>> casos = {
        {"", 0.0f}, {"1,43", 1.43f}, {"12,2", 12.2f}, {"1,4m", 1.4f}, {"0,35µV", 0.35f}, {",", 0.0f}, {"-0,4", -0.4f}};
    for (const auto& [t, x] : casos)
        EXPECT_FLOAT_EQ(numero_caixa(t), x) << t.toStdString();
    // The text is cut, not rounded: of "12,25ms" the first four characters remain.
    EXPECT_EQ(corta_caixa(QStringLiteral("12,25ms")), QStringLiteral("12,2"));
}

// ---- Save and load ---------------------------------------------------------

TEST_F(CriterioDb, SaveLoadRoundTripOfAClickRange)
{
    const int32_t id = novo_criterio(QStringLiteral("Meu critério"), 1, QStringLiteral("020-040"), exemplo_click());
    EXPECT_EQ(scalar("SELECT id_tipo_exame FROM Criterio_Analise WHERE id_criterio_analise=?", {id}).toInt(), 1);
    const qint64 faixa = scalar("SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {id}).toLongLong();
    EXPECT_EQ(count("Criterio_Analise_Dados_Picos", "id_faixa=?", {faixa}), 6);
    // Ticked sex with option 1 is stored as 2. Unticked is stored as 3, as the stimulus test below
    // shows.
    EXPECT_EQ(scalar("SELECT id_sexo FROM Criterio_Analise_Dados WHERE id_faixa=?", {faixa}).toInt(), 2);
    EXPECT_EQ(scalar("SELECT Str_Click_Polaridade FROM Criterio_Analise_Dados WHERE id_faixa=?", {faixa}).toString(),
              QStringLiteral("Rarefacao"));
    // padrao stays NULL for an operator's criterion, and carrega_arvore has to read that as "not
    // built in".
    EXPECT_TRUE(scalar("SELECT padrao FROM Criterio_Analise_Dados WHERE id_faixa=?", {faixa}).isNull());
    // The table is turned against the boxes: each Tipo_dado row holds one kind of value, with the
    // peaks side by side in Pico_1, Pico_2 and so on. Tipo_dado 1 is the latency, so latencia(0)
    // lands in Pico_1 of that row.
    EXPECT_FLOAT_EQ(scalar("SELECT Pico_1 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? AND Tipo_dado=1", {faixa})
                        .toFloat(),
                    1.43f);
    // An empty box is saved as 0 rather than NULL. After a load, a typed 0 and an empty latency
    // box therefore look alike.
    EXPECT_EQ(scalar("SELECT Pico_2 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? AND Tipo_dado=1", {faixa}).toDouble(),
              0.0);

    valores_faixa v;
    ASSERT_EQ(carrega_faixa(id, QStringLiteral("020-040"), 1, v).codigo, 0);
    EXPECT_TRUE(v.chk_sexo);
    EXPECT_EQ(v.opt_sexo, 1);
    EXPECT_TRUE(v.chk_idade);
    EXPECT_EQ(v.idade[0], QStringLiteral("3"));
    EXPECT_EQ(v.idade[1], QStringLiteral("12"));
    EXPECT_EQ(v.tipo_estimulo, QStringLiteral("Click"));
    EXPECT_EQ(v.polaridade_click, res(8108));
    EXPECT_EQ(v.latencia(0), QStringLiteral("1,43"));
    // The text is rebuilt from the stored number and filled up to four characters, so "0,2"
    // returns as "0,20" and, further down, "45" as "45,0". Comparing loaded boxes with typed ones
    // as text would report changes that are none.
    EXPECT_EQ(v.tolerancia(0), QStringLiteral("0,20"));
    EXPECT_EQ(v.caixa[0][2], QStringLiteral("0,35"));
    EXPECT_EQ(v.caixa[4][1], QStringLiteral("12,2"));
    EXPECT_EQ(v.latencia(1), QString());  // 0 loads as an empty box
}

// Which stimulus columns count depends on the stimulus and the exam type. The test saves a tone
// with separate rare and frequent envelopes, then a range without stimulus, and finally rewrites
// the columns by hand to reach forms the saved ranges do not have.
TEST_F(CriterioDb, StimulusVariantsSurviveSaveAndLoad)
{
    struct Caso {
        uint8_t tipo_exame;
        QString tipo;
        QString esperado_tipo;
    };
    // Exam type 4 keeps one envelope for the rare and one for the frequent tone but a single
    // polarity for both; different captions are used for the envelopes so that swapped columns
    // would show.
    valores_faixa p300;
    p300.tipo_estimulo = QStringLiteral("Tom");
    p300.tom_raro_envoltoria = res(499);
    p300.tom_freq_envoltoria = res(497);
    p300.tom_raro_freq_polaridade = res(8109);
    const int32_t id = novo_criterio(QStringLiteral("P300 teste"), 4, QStringLiteral("010-130"), p300);
    valores_faixa v;
    ASSERT_EQ(carrega_faixa(id, QStringLiteral("010-130"), 4, v).codigo, 0);
    EXPECT_EQ(v.tipo_estimulo, QStringLiteral("Tom"));
    EXPECT_EQ(v.tom_raro_envoltoria, res(499));
    EXPECT_EQ(v.tom_freq_envoltoria, res(497));
    EXPECT_EQ(v.tom_raro_freq_polaridade, res(8109));

    // The caption for "no stimulus" must put '---' into each of the eight stimulus columns. With
    // the filters unticked, sex becomes 3 and both ages 0. One query tests them together, so a
    // count of 0 means that at least one column is off.
    valores_faixa nada;
    nada.tipo_estimulo = res(2456);
    nada.caixa[7][1] = QStringLiteral("45");  // MLR's eighth peak "Nx"
    const int32_t mlr = novo_criterio(QStringLiteral("MLR teste"), 2, QStringLiteral("010-130"), nada);
    EXPECT_EQ(count("Criterio_Analise_Dados",
                    "id_criterio_analise=? AND Str_Tipo_Estimulo='---' AND Str_Click_Polaridade='---' AND "
                    "Str_Trapezio_Polaridade='---' AND Str_Tom_Envoltoria='---' AND Str_Tom_Polaridade='---' AND "
                    "Str_Tom_Raro_Envoltoria='---' AND Str_Tom_Raro_Freq_Polaridade='---' AND "
                    "Str_Tom_Freq_Envoltoria='---' AND id_sexo=3 AND idade_minima=0 AND idade_maxima=0",
                    {mlr}),
              1);
    // The criterion was created for type 2, yet the load takes the type from its caller and
    // succeeds with 4 and 9 too. '---' must give the same caption whichever columns the type
    // reads.
    for (uint8_t tipo : {uint8_t(2), uint8_t(4), uint8_t(9)}) {
        valores_faixa w;
        ASSERT_EQ(carrega_faixa(mlr, QStringLiteral("010-130"), tipo, w).codigo, 0);
        EXPECT_EQ(w.tipo_estimulo, res(2456)) << int(tipo);
        EXPECT_EQ(w.caixa[7][1], QStringLiteral("45,0"));
    }

    // Trapezium with its polarity; a click range whose polarity is "---" takes the first caption.
    exec("UPDATE Criterio_Analise_Dados SET Str_Tipo_Estimulo='Trapezio', Str_Trapezio_Polaridade='Alternada' "
         "WHERE id_criterio_analise=?", {mlr});
    valores_faixa t;
    ASSERT_EQ(carrega_faixa(mlr, QStringLiteral("010-130"), 2, t).codigo, 0);
    EXPECT_EQ(t.tipo_estimulo, QStringLiteral("Trapezio"));
    EXPECT_EQ(t.polaridade_trapezio, res(8110));
    exec("UPDATE Criterio_Analise_Dados SET Str_Tipo_Estimulo='Click', Str_Click_Polaridade='---' "
         "WHERE id_criterio_analise=?", {mlr});
    valores_faixa c;
    ASSERT_EQ(carrega_faixa(mlr, QStringLiteral("010-130"), 2, c).codigo, 0);
    EXPECT_EQ(c.polaridade_click, res(8108));
}

// Sex and age have no flag of their own in the table; the ticks are worked out from the stored
// values, and this test fixes those rules.
TEST_F(CriterioDb, LoadFiltersOfSexAndAge)
{
    const int32_t id = novo_criterio(QStringLiteral("Filtros"), 1, QStringLiteral("010-130"));
    struct Caso {
        int sexo;
        double min, max;
        bool chk_sexo;
        int opt;
        bool habilitado;
        bool chk_idade;
    };
    // Sex 1 and 2 tick the box and select option 0 and 1. Sex 3 and an unknown 7 both untick it
    // and disable the options. The age box follows the minimum: 0 to 10 counts as no age filter,
    // 0.25 to 0.5 as one.
    const std::vector<Caso> casos = {
        {1, 0, 10, true, 0, true, false}, {2, 3, 5, true, 1, true, true}, {3, 0.25, 0.5, false, 0, false, true},
        {7, 0, 0, false, 0, false, false}};
    for (const Caso& c : casos) {
        exec("UPDATE Criterio_Analise_Dados SET id_sexo=?, idade_minima=?, idade_maxima=? WHERE id_criterio_analise=?",
             {c.sexo, c.min, c.max, id});
        valores_faixa v;
        // The opposite of the expected tick is set first, so a load that left the box alone would
        // fail.
        v.chk_sexo = !c.chk_sexo;
        ASSERT_EQ(carrega_faixa(id, QStringLiteral("010-130"), 1, v).codigo, 0);
        EXPECT_EQ(v.chk_sexo, c.chk_sexo) << c.sexo;
        EXPECT_EQ(v.opt_sexo, c.opt);
        EXPECT_EQ(v.opt_sexo_habilitado, c.habilitado);
        EXPECT_EQ(v.chk_idade, c.chk_idade);
    }
    // Fractions of a year written straight into the table load and tick the age box, and because
    // it is ticked the check then refuses them. Loading successfully thus does not mean that the
    // same values would pass verifica_valores.
    exec("UPDATE Criterio_Analise_Dados SET idade_minima=0.25, idade_maxima=0.5 WHERE id_criterio_analise=?", {id});
    valores_faixa v;
    carrega_faixa(id, QStringLiteral("010-130"), 1, v);
    EXPECT_EQ(v.idade[0], QStringLiteral("0,25"));
    EXPECT_EQ(verifica_valores(v).mensagem, res(705) + "\n" + res(672));
}

// A range is only readable with its six value rows. Loading reports the gap and leaves it; saving
// is what closes it.
TEST_F(CriterioDb, LoadRefusesARangeWithoutSixValueRowsAndSaveRecreatesThem)
{
    const int32_t id = novo_criterio(QStringLiteral("Cinco linhas"), 1, QStringLiteral("010-130"), exemplo_click());
    const qint64 faixa = scalar("SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {id}).toLongLong();
    exec("DELETE FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? AND Tipo_dado=6", {faixa});
    valores_faixa v;
    const resultado r = carrega_faixa(id, QStringLiteral("010-130"), 1, v);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.mensagem, res(436) + "\n" + res(437));

    // The rows are counted under the id_faixa read before the save, so this also proves that
    // saving keeps the range's record instead of making a new one.
    ASSERT_EQ(salva_faixa(id, QStringLiteral("010-130"), 1, exemplo_click()).codigo, 0);
    EXPECT_EQ(count("Criterio_Analise_Dados_Picos", "id_faixa=?", {faixa}), 6);
    // Six rows could still hold a duplicate and a gap; the sorted list of kinds rules that out.
    EXPECT_EQ(scalar("SELECT group_concat(Tipo_dado) FROM (SELECT Tipo_dado FROM Criterio_Analise_Dados_Picos "
                     "WHERE id_faixa=? ORDER BY Tipo_dado)", {faixa}).toString(),
              QStringLiteral("1,2,3,4,5,6"));
    // Tipo_dado 6 is the end of the window, so the recreated row must carry the "2" of
    // exemplo_click in Pico_1.
    EXPECT_FLOAT_EQ(scalar("SELECT Pico_1 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? AND Tipo_dado=6", {faixa})
                        .toFloat(),
                    2.0f);

    // A range that does not exist is no error: code 0 comes back and the boxes are reset. The tick
    // is set beforehand to make the reset visible.
    valores_faixa nenhuma;
    nenhuma.chk_sexo = true;
    EXPECT_EQ(carrega_faixa(id, QStringLiteral("050-060"), 1, nenhuma).codigo, 0);
    EXPECT_FALSE(nenhuma.chk_sexo);
}

// Saving touches the range's record and its value rows, and a failure in the second must not leave
// a change in the first.
TEST_F(CriterioDb, FailedSaveChangesNothingAndIsReported)
{
    const int32_t id = novo_criterio(QStringLiteral("Falha"), 1, QStringLiteral("010-130"), exemplo_click());
    // The trigger fires on UPDATE only. The test therefore relies on salva_faixa updating value
    // rows that exist; with delete and insert the save would succeed and the test would need
    // another trigger.
    exec("CREATE TRIGGER recusa BEFORE UPDATE ON Criterio_Analise_Dados_Picos BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    valores_faixa v = exemplo_click();
    // Unticking sex would store 3. Finding 2 after the failed save shows that the range's record
    // kept its old content.
    v.chk_sexo = false;
    const resultado r = salva_faixa(id, QStringLiteral("010-130"), 1, v);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("recusado")));
    EXPECT_EQ(scalar("SELECT id_sexo FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {id}).toInt(), 2);

    QString erro;
    // An empty range name makes the creation fail after the criterion's own data was valid. It
    // must return 0, fill the error text and leave no criterion without a range behind.
    EXPECT_EQ(cria_criterio_com_faixa(QStringLiteral("Nunca"), 1, QString(), v, &erro), 0);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(count("Criterio_Analise", "Nome='Nunca'"), 0);
}

// ---- Built-in protections and deletes -------------------------------------

TEST_F(CriterioDb, BuiltInCriteriaAreRefusedForDeleteAndRangeChanges)
{
    // Both deletes must refuse with the same text and leave the tables as they were. The range
    // name "110-110" exists for criterion 1, so there the refusal is not merely a range that was
    // not found.
    for (int32_t id : {1, 2, 3}) {
        const qint64 antes = count("Criterio_Analise_Dados");
        QString erro;
        EXPECT_FALSE(exclui_criterio(id, &erro));
        EXPECT_EQ(erro, res(5544));
        EXPECT_FALSE(exclui_faixa(id, QStringLiteral("110-110"), nullptr, &erro));
        EXPECT_EQ(erro, res(5544));
        EXPECT_EQ(count("Criterio_Analise_Dados"), antes);
        EXPECT_EQ(count("Criterio_Analise", "id_criterio_analise=?", {id}), 1);
    }
    // Id 0 counts as built in as well, so a caller with no criterion selected gets the protected
    // answer. 4 is the first id open to changes.
    EXPECT_TRUE(criterio_padrao(0));
    EXPECT_FALSE(criterio_padrao(4));
}

// salva_faixa creates a range that is not there yet, which is how the criterion gets its second
// and third.
TEST_F(CriterioDb, DeletingACriterionTakesItsRangesAndValueRows)
{
    const int32_t id = novo_criterio(QStringLiteral("Três faixas"), 1, QStringLiteral("020-030"));
    salva_faixa(id, QStringLiteral("040-050"), 1, {});
    salva_faixa(id, QStringLiteral("060-070"), 1, {});
    const qint64 picos = count("Criterio_Analise_Dados_Picos");
    ASSERT_TRUE(exclui_criterio(id));
    EXPECT_EQ(count("Criterio_Analise", "id_criterio_analise=?", {id}), 0);
    EXPECT_EQ(count("Criterio_Analise_Dados", "id_criterio_analise=?", {id}), 0);
    // Three ranges with six value rows each make 18.
    EXPECT_EQ(count("Criterio_Analise_Dados_Picos"), picos - 18);
    // Looks for value rows whose range is gone, over the whole table and not just this criterion.
    EXPECT_EQ(count("Criterio_Analise_Dados_Picos", "id_faixa NOT IN (SELECT id_faixa FROM Criterio_Analise_Dados)"), 0);
}

// A criterion may not remain without ranges, so exclui_faixa removes it together with its last one
// and tells the caller through ultima.
TEST_F(CriterioDb, DeletingTheLastRangeDeletesTheCriterion)
{
    const int32_t id = novo_criterio(QStringLiteral("Duas faixas"), 1, QStringLiteral("020-030"));
    salva_faixa(id, QStringLiteral("040-050"), 1, {});
    // Starts as true so that the first delete has to write false.
    bool ultima = true;
    ASSERT_TRUE(exclui_faixa(id, QStringLiteral("020-030"), &ultima));
    EXPECT_FALSE(ultima);
    EXPECT_EQ(conta_faixas(id), 1);
    ASSERT_TRUE(exclui_faixa(id, QStringLiteral("040-050"), &ultima));
    EXPECT_TRUE(ultima);
    EXPECT_EQ(count("Criterio_Analise", "id_criterio_analise=?", {id}), 0);
    EXPECT_EQ(count("Criterio_Analise_Dados_Picos", "id_faixa NOT IN (SELECT id_faixa FROM Criterio_Analise_Dados)"), 0);
}

// ---- Names and new ranges ------------------------------------------------

TEST_F(CriterioDb, NameChecks)
{
    // The checks below pass this criterion's id and present name as the one being edited.
    const int32_t id = novo_criterio(QStringLiteral("Clínica Sul"), 2, QStringLiteral("010-130"));
    struct Caso {
        QString nome;
        QString modo;
        nome_verificado esperado;
    };
    // Names are compared without regard to case but with regard to accents, across exam types. In
    // mode "A" the exact present name is reported as unchanged, while "CLÍNICA SUL" differs from
    // it as text and then meets its own record, so a rename that alters only the case is refused.
    const std::vector<Caso> casos = {
        {"   ", "I", nome_verificado::vazio},
        {"Dra. D'Ávila", "I", nome_verificado::apostrofo},
        {"clínica sul", "I", nome_verificado::existe},          // case does not make a new name
        {"Quorvel-Pirov-Adultos", "A", nome_verificado::existe}, // other exam type's criterion too
        {"Clínica Sul", "A", nome_verificado::sem_alteracao},
        {"CLÍNICA SUL", "A", nome_verificado::existe},           // only the case changed
        {"Clinica Sul", "I", nome_verificado::aceito},           // accents count
        {"Clínica Norte", "A", nome_verificado::aceito},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(verifica_nome(c.nome, c.modo, id, QStringLiteral("Clínica Sul")), c.esperado) << c.nome.toStdString();
    EXPECT_EQ(mensagem_nome(nome_verificado::apostrofo), res(2065));
    EXPECT_EQ(mensagem_nome(nome_verificado::existe), res(2066));
    ASSERT_TRUE(renomeia_criterio(id, QStringLiteral("Clínica Norte")));
    // The lookup must match Í with í. SQLite's own NOCASE folds only ASCII letters and would not
    // find this name.
    EXPECT_EQ(id_do_criterio(QStringLiteral("CLÍNICA NORTE")), id);
}

// Four criteria stand for the situations that matter: no range, only the whole range 010-130, two
// separate ranges, and the whole range beside a partial one.
TEST_F(CriterioDb, NewRangeChecks)
{
    const int32_t vazio = novo_criterio(QStringLiteral("Sem faixas"), 1, QStringLiteral("010-130"));
    // Deleted by SQL on purpose, because exclui_faixa would take the criterion along with its last
    // range.
    exec("DELETE FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {vazio});
    const int32_t inteira = novo_criterio(QStringLiteral("Inteira"), 1, QStringLiteral("010-130"));
    const int32_t duas = novo_criterio(QStringLiteral("Duas"), 1, QStringLiteral("010-030"));
    salva_faixa(duas, QStringLiteral("040-060"), 1, {});
    const int32_t mista = novo_criterio(QStringLiteral("Mista"), 1, QStringLiteral("010-130"));
    salva_faixa(mista, QStringLiteral("040-060"), 1, {});
    struct Caso {
        int32_t id;
        QString ini, fim;
        bool aceita;
        QString mensagem;
        QString faixa;
    };
    const QString existe = QStringLiteral("Esta faixa de estímulo já existe.");
    // Limits run from 10 to 130 and both ends belong to a range: against 010-030 and 040-060, a
    // new 30 to 35 collides at 30 while 31 to 39 just fits. The whole range 010-130 does not count
    // as an overlap, so a partial range can be added beside it. An exact repeat gets its own
    // message instead of the one for overlaps.
    const std::vector<Caso> casos = {
        {duas, "5", "40", false, res(6002), ""},     {duas, "120", "131", false, res(6002), ""},
        {duas, "", "40", false, res(5526), ""},      {duas, "60", "40", false, res(5528), ""},
        {vazio, "40", "60", true, "", "040-060"},    {inteira, "40", "60", true, "", "040-060"},
        {duas, "30", "35", false, res(5527), ""},    {duas, "31", "39", true, "", "031-039"},
        {duas, "35", "45", false, res(5527), ""},    {duas, "20", "70", false, res(5527), ""},
        {duas, "40", "60", false, existe, ""},       {mista, "70", "80", true, "", "070-080"},
        {vazio, "10", "130", true, "", "010-130"},
    };
    for (const Caso& c : casos) {
        const faixa_nova r = verifica_faixa_nova(c.id, c.ini, c.fim);
        EXPECT_EQ(r.aceita, c.aceita) << c.ini.toStdString() << "-" << c.fim.toStdString();
        EXPECT_EQ(r.mensagem, c.mensagem);
        // The name is compared only for accepted ranges; it is padded to three digits, so "40" and
        // "60" give "040-060".
        if (c.aceita)
            EXPECT_EQ(r.faixa, c.faixa);
    }
}

// ---- Filling from another criterion -----------------------------------

TEST_F(CriterioDb, HighestRangeAndPickerNames)
{
    // A criterion that does not exist gives an empty name, not an error.
    EXPECT_EQ(faixa_mais_alta(1), QStringLiteral("110-110"));
    EXPECT_EQ(faixa_mais_alta(999), QString());
    const QStringList nomes = nomes_padroes();
    ASSERT_EQ(nomes.size(), 3);
    EXPECT_EQ(nomes[0], QStringLiteral("Quorvel-Pirov-Adultos"));
    EXPECT_EQ(nomes[1], QStringLiteral("Quorvel-Pirov-Criança 3-6 M."));
    EXPECT_EQ(id_do_criterio(nomes[1]), 2);
    EXPECT_TRUE(preenche_da_propria(12));
    EXPECT_FALSE(preenche_da_propria(0));
    EXPECT_FALSE(preenche_da_propria(17));
    // The lines of this question are parted by "\r", whereas the messages of the check use "\n".
    EXPECT_EQ(pergunta_preenchimento(QStringLiteral("Adultos"), QStringLiteral("110-110")),
              res(718) + "\r[Adultos]  " + res(719) + "[110-110]." + "\r" + res(5545));
}

// Neighbouring windows meet halfway between their latencies: 1,5 and 2,5 give 2. The outer limits,
// 1 and 4, lie 0,5 beyond the first and last latency, so the tolerance of 0,2 is not what sets
// them. The last filled row must not be averaged with the empty one after it.
TEST(CriterioJanelas, WindowsComputedFromLatenciesAndTolerances)
{
    valores_faixa v;
    const char* lat[] = {"1,5", "2,5", "3,5"};
    for (int k = 0; k < 3; ++k) {
        v.latencia(k) = QString::fromLatin1(lat[k]);
        v.tolerancia(k) = QStringLiteral("0,2");
    }
    // A latency in the eighth row shows that the calculation ends after seven: this row gets no
    // window.
    v.latencia(7) = QStringLiteral("9");
    calcula_janelas(v);
    const char* esperado[][2] = {{"1", "2"}, {"2", "3"}, {"3", "4"}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(v.limite_inicio(k), QString::fromLatin1(esperado[k][0])) << k;
        EXPECT_EQ(v.limite_final(k), QString::fromLatin1(esperado[k][1])) << k;
    }
    // Rows without latency are filled with "0" in these four boxes, not left empty.
    for (int k = 3; k < 7; ++k) {
        EXPECT_EQ(v.latencia(k), QStringLiteral("0"));
        EXPECT_EQ(v.tolerancia(k), QStringLiteral("0"));
        EXPECT_EQ(v.limite_inicio(k), QStringLiteral("0"));
        EXPECT_EQ(v.limite_final(k), QStringLiteral("0"));
    }
    EXPECT_EQ(v.limite_inicio(7), QString());  // the eighth row is not touched

    // Halfway between 10 and 14,2 is 12,1. Both boxes must hold the same text, or the two windows
    // would overlap or leave a gap.
    valores_faixa c;  // a cut end is copied as cut into the next start
    c.latencia(0) = QStringLiteral("10");
    c.tolerancia(0) = QStringLiteral("0,5");
    c.latencia(1) = QStringLiteral("14,2");
    c.tolerancia(1) = QStringLiteral("0,5");
    calcula_janelas(c);
    EXPECT_EQ(c.limite_final(0), QStringLiteral("12,1"));
    EXPECT_EQ(c.limite_inicio(1), QStringLiteral("12,1"));
}

// ---- Tree ----------------------------------------------------------------

TEST_F(CriterioDb, TreeOfABuiltInRange)
{
    const arvore a = carrega_arvore(1, QStringLiteral("110-110"));
    ASSERT_EQ(a.codigo, 0);
    EXPECT_TRUE(a.padrao);
    EXPECT_EQ(a.rotulo, QStringLiteral("1"));
    // Nine heading nodes for a click range, then a latency and an amplitude node for each of seven
    // peaks.
    ASSERT_EQ(a.nos.size(), size_t(9 + 14));
    // Key and text in display order. An empty text means that only the key is compared. The
    // doubled "a" in key__latenciaa1 belongs to the key, and the amplitude keys do not have it.
    const std::vector<std::pair<QString, QString>> topo = {
        {"key__qualificacao", res(2450)},
        {"key__qualificacao_sexo", "Sexo: " + res(432)},
        {"key__qualificacao_idade_minima", "Idade Mínima: " + res(432)},
        {"key__qualificacao_idade_maxima", "Idade Máxima: " + res(432)},
        {"key__propriedades", "Propriedades do Estímulo:"},
        {"key__propriedades_tipo", "Tipo: Click"},
        {"key__propriedades_forma", "Polaridade: Alternada"},
        {"key__latencia", res(434)},
        {"key__amplitude", res(433)},
        {"key__latenciaa1", ""},
    };
    for (size_t i = 0; i < topo.size(); ++i) {
        EXPECT_EQ(a.nos[i].chave, topo[i].first) << i;
        if (!topo[i].second.isEmpty())
            EXPECT_EQ(a.nos[i].texto, topo[i].second) << i;
    }
    // Peaks alternate latency and amplitude, so index 10 is the amplitude of peak 1 and the last
    // node that of peak 7.
    EXPECT_EQ(a.nos[10].chave, QStringLiteral("key__amplitude1"));
    EXPECT_EQ(a.nos.back().chave, QStringLiteral("key__amplitude7"));
    // Only the shape of the text is tested, which keeps the test independent of the built-in
    // latency values.
    EXPECT_TRUE(a.nos[9].texto.startsWith(QStringLiteral("Pico 1: ")));
    EXPECT_TRUE(a.nos[9].texto.contains(QStringLiteral("ms [de ")));
}

// A tone has both an envelope and a polarity node, one more than a click, so the peaks begin at
// index 10 here and not at 9.
TEST_F(CriterioDb, TreeTextsOfValuesAgesAndStimulus)
{
    valores_faixa v;
    v.tipo_estimulo = QStringLiteral("Tom");
    v.tom_envoltoria = res(496);
    v.polaridade_tom = res(8109);
    v.latencia(0) = QStringLiteral("1,43");
    v.caixa[0][2] = QStringLiteral("0,5");  // amplitude with zero tolerance
    const int32_t id = novo_criterio(QStringLiteral("Árvore"), 1, QStringLiteral("010-130"), v);
    // Ages 1 and 2 are chosen to cover the singular "ano" and the plural "anos".
    exec("UPDATE Criterio_Analise_Dados SET id_sexo=1, idade_minima=1, idade_maxima=2 WHERE id_criterio_analise=?", {id});
    const arvore a = carrega_arvore(id, QStringLiteral("010-130"));
    ASSERT_EQ(a.codigo, 0);
    EXPECT_FALSE(a.padrao);  // empty padrao counts as 0
    QStringList textos;
    for (const no_arvore& n : a.nos)
        textos << n.texto;
    const QString nd = res(5080);
    EXPECT_EQ(textos[1], QStringLiteral("Sexo: Masculino."));
    EXPECT_EQ(textos[2], QStringLiteral("Idade Mínima: 1 ano."));
    EXPECT_EQ(textos[3], QStringLiteral("Idade Máxima: 2 anos."));
    EXPECT_EQ(textos[5], QStringLiteral("Tipo: Tom"));
    EXPECT_EQ(textos[6], "Envoltória: " + res(496));
    EXPECT_EQ(textos[7], QStringLiteral("Polaridade: Compressao"));
    // Missing values print the text of entry 5080. The rule differs by kind: a latency without
    // tolerance shows that text after "+/-", but an amplitude of 0,5 without tolerance shows
    // 0,00µV. Only when the amplitude itself is missing, as for peak 2, are both replaced.
    EXPECT_EQ(textos[10], "Pico 1: 1,43ms +/- " + nd + " [de " + nd + " a " + nd + "]");
    EXPECT_EQ(textos[11], QStringLiteral("Pico 1: 0,50µV +/- 0,00µV"));
    EXPECT_EQ(textos[13], "Pico 2: " + nd + " +/- " + nd);

    // This stimulus type shows its name as stored and adds no envelope or polarity node, so the
    // latency heading moves up to index 6.
    exec("UPDATE Criterio_Analise_Dados SET Str_Tipo_Estimulo='Tom_Raro_Freq' WHERE id_criterio_analise=?", {id});
    const arvore b = carrega_arvore(id, QStringLiteral("010-130"));
    EXPECT_EQ(b.nos[5].texto, QStringLiteral("Tipo: Tom_Raro_Freq"));
    EXPECT_EQ(b.nos[6].chave, QStringLiteral("key__latencia"));
}

// Three outcomes to keep apart: an empty range name gives an unfilled tree without message, an
// unknown range gives code 0 with a message and the label "?", and a damaged range gives code 1.
TEST_F(CriterioDb, TreeOfMissingOrInvalidRanges)
{
    const arvore vazia = carrega_arvore(1, QString());
    EXPECT_FALSE(vazia.preenchida);
    EXPECT_TRUE(vazia.mensagem.isEmpty());
    const arvore sem = carrega_arvore(1, QStringLiteral("010-130"));
    EXPECT_EQ(sem.codigo, 0);
    EXPECT_EQ(sem.mensagem, res(435));
    EXPECT_EQ(sem.rotulo, QStringLiteral("?"));
    EXPECT_TRUE(sem.nos.empty());
    const int32_t id = novo_criterio(QStringLiteral("Sete linhas"), 1, QStringLiteral("010-130"));
    const qint64 faixa = scalar("SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {id}).toLongLong();
    // A seventh row that repeats Tipo_dado 6. Too many rows are refused like too few, with the
    // message carrega_faixa gives for five.
    exec("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado) VALUES (99999, ?, 6)", {faixa});
    const arvore inv = carrega_arvore(id, QStringLiteral("010-130"));
    EXPECT_EQ(inv.codigo, 1);
    EXPECT_EQ(inv.mensagem, res(436) + "\n" + res(437));
    EXPECT_TRUE(inv.nos.empty());
}

// ---- Example plot numbers ------------------------------------------------

TEST(CriterioExemplo, PlotPositions)
{
    // The axis starts at x 50 and runs 40 units per millisecond, so 20 ms lies at 50 + 20·40 =
    // 850.
    EXPECT_DOUBLE_EQ(x_do_tempo(0), 50);
    EXPECT_DOUBLE_EQ(x_do_tempo(20), 850);
    EXPECT_DOUBLE_EQ(tag_x1(0), -55);
    EXPECT_DOUBLE_EQ(tag_x2(0), 45);
    // The slider makes 20 steps per millisecond: 300 / 20 = 15 ms.
    EXPECT_EQ(texto_deslocamento(0), QStringLiteral("0,00"));
    EXPECT_EQ(texto_deslocamento(300), QStringLiteral("15,00"));
    EXPECT_EQ(texto_tag(1), QStringLiteral("Pico I"));
    EXPECT_EQ(texto_tag(7), QStringLiteral("Pico VII"));
    EXPECT_EQ(texto_tag(8), QString());
    // Slider 0: the trace starts at about 1.25 ms; slider 300: points 1 to 249 are drawn up to x 898.
    const pontos p0 = segmentos_desenhados(0);
    // Turns the x position back into milliseconds by undoing the offset of 50 and the scale of 40.
    EXPECT_NEAR((x_do_ponto(p0.primeiro, 0) - 50) / 40, 1.25, 0.03);
    const pontos p300 = segmentos_desenhados(300);
    EXPECT_EQ(p300.primeiro, 1);
    // primeiro and ultimo number segments, each running from a point to the next, hence the + 1
    // for the last point reached.
    EXPECT_EQ(p300.ultimo + 1, 248);  // 650 + 0.996·249 lies just beyond 898
    EXPECT_LE(x_do_ponto(p300.ultimo + 1, 300), 898);
    EXPECT_NEAR(x_do_ponto(1, 300), 651, 1);
    // A window from 2 to 4 ms covers the points whose time V/20 + 0.0249·k lies in it.
    const pontos j = pontos_na_janela(2, 4, 0);
    // 2 / 0.0249 = 80.3 and 4 / 0.0249 = 160.6, so the whole points inside are 81 to 160. With the
    // slider at 20 the trace starts 1 ms later, and 1 / 0.0249 = 40.2 and 3 / 0.0249 = 120.5 give
    // 41 to 120.
    EXPECT_EQ(j.primeiro, 81);
    EXPECT_EQ(j.ultimo, 160);
    const pontos j2 = pontos_na_janela(2, 4, 20);  // moved 1 ms to the right
    EXPECT_EQ(j2.primeiro, 41);
    EXPECT_EQ(j2.ultimo, 120);
}

TEST(CriterioCaixa, LeavingLatencyAndToleranceBoxes)
{
    // The cap sets in above 20,5 and not above 20: "20,5" stays, "20,6" falls back to "20". An
    // empty box becomes "0".
    const std::vector<std::pair<QString, QString>> lat = {{"", "0"}, {"25", "20"}, {"20,5", "20,5"}, {"20,6", "20"}};
    for (auto [antes, depois] : lat) {
        regra_latencia(antes);
        EXPECT_EQ(antes, depois);
    }
    valores_faixa v;
    v.latencia(0) = QStringLiteral("1");
    v.tolerancia(0) = QStringLiteral("1,4");
    // The empty limits are filled with latency plus and minus tolerance: 1 + 1,4 = 2,4 and 1 - 1,4
    // = -0,4. The start is not raised to 0.
    regra_tolerancia(v, 0);
    EXPECT_EQ(v.limite_final(0), QStringLiteral("2,4"));
    EXPECT_EQ(v.limite_inicio(0), QStringLiteral("-0,4"));
    v.latencia(1) = QStringLiteral("19");
    v.tolerancia(1) = QStringLiteral("3");
    // The end is capped, since 19 + 3 = 22 becomes 20, while the start is still the plain 19 - 3 =
    // 16.
    regra_tolerancia(v, 1);
    EXPECT_EQ(v.limite_final(1), QStringLiteral("20"));
    EXPECT_EQ(v.limite_inicio(1), QStringLiteral("16"));
    v.latencia(2) = QStringLiteral("5");
    v.limite_final(2) = QStringLiteral("9");
    // The empty tolerance is set to "0" even so; only the limits are left alone, and the start
    // stays empty.
    regra_tolerancia(v, 2);  // end already set: limits untouched
    EXPECT_EQ(v.tolerancia(2), QStringLiteral("0"));
    EXPECT_EQ(v.limite_inicio(2), QString());
}

#include "analysis/criterio_exemplo.h"

TEST(CriterioExemplo, ExampleTraceDecodesAsTheEditorShowsIt)
{
    const QString texto = texto_sinal_exemplo();
    ASSERT_EQ(texto.size(), 3000);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("88279D7A279B")));
    const std::vector<float> p = decodifica_exemplo(texto);
    // Index 0 is no sample: the trace has 500 values at 1 to 500, and the checks below start at
    // begin() + 1 for that reason.
    ASSERT_EQ(p.size(), size_t(501));  // only the first trace
    EXPECT_EQ(std::vector<float>(p.begin() + 1, p.begin() + 5), (std::vector<float>{2178, 1949, 1954, 1947}));
    const auto [mn, mx] = std::minmax_element(p.begin() + 1, p.end());
    EXPECT_EQ(*mn, 1332.0f);
    EXPECT_EQ(mn - p.begin(), 269);
    EXPECT_EQ(*mx, 2421.0f);
    // Each of these points must be lower than the points three places before and after it, which
    // pins the dips without fixing their values.
    for (int c : {77, 133, 177})
        EXPECT_LT(p[size_t(c)], std::min(p[size_t(c - 3)], p[size_t(c + 3)])) << c;

    // The callback stands in for the filter and changes nothing, so the returned trace shows the
    // amplification alone. It must run exactly once and before the scaling.
    int chamadas = 0;
    const std::vector<float> a = sub__carrega_sinal([&](std::vector<float>& v) {
        ++chamadas;
        EXPECT_EQ(v.size(), size_t(501));
        EXPECT_EQ(v[1], 2178.0f);  // filtered before the amplification
    });
    EXPECT_EQ(chamadas, 1);
    // Each value becomes 2·v - 2047, so 2178 gives 2309 and the minimum 1332 gives 617. Scaling
    // before the filter would fail the check inside the callback.
    EXPECT_EQ(a[1], 2.0f * 2178 - 2047);
    EXPECT_EQ(a[269], 2.0f * 1332 - 2047);
}

// sub__plota_limites turns the boxes of one row into the numbers to draw, or into nothing while
// the row is half filled.
TEST(CriterioExemplo, RowBoxesDecideWhatIsDrawn)
{
    valores_faixa v;
    // The row is passed by reference: -1 stands for no row yet and is set to 0 by the call.
    int item = -1;
    auto d = sub__plota_limites(item, v, 40);
    EXPECT_EQ(item, 0);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, (desenho_exemplo{0, 0, 0, 0, 0, 40}));  // bare example
    v.latencia(2) = QStringLiteral("3,5");
    v.tolerancia(2) = QStringLiteral("0,5");
    v.limite_inicio(2) = QStringLiteral("3");
    item = 2;
    EXPECT_FALSE(sub__plota_limites(item, v, 0).has_value());  // end box empty: no redraw
    v.limite_final(2) = QStringLiteral("4,5");
    d = sub__plota_limites(item, v, 0);
    ASSERT_TRUE(d.has_value());
    // Window start and end, then latency minus and plus tolerance (3,5 ∓ 0,5 gives 3 and 4), the
    // peak number counted from 1 (row 2 gives 3), and the slider position.
    EXPECT_EQ(*d, (desenho_exemplo{3.0f, 4.5f, 3.0f, 4.0f, 3, 0}));
    // The slider always draws row 0, whatever row was visited last.
    v.latencia(0) = QStringLiteral("1");
    v.tolerancia(0) = QStringLiteral("0");
    v.limite_inicio(0) = QStringLiteral("0");
    v.limite_final(0) = QStringLiteral("2");
    // Row 2 is still filled with other values, so the expected result can only come from row 0.
    // Its start of "0" counts as filled, unlike an empty box.
    item = -1;
    d = sub__plota_limites(item, v, 300);
    EXPECT_EQ(*d, (desenho_exemplo{0.0f, 2.0f, 1.0f, 1.0f, 1, 300}));
    // A lone comma is neither empty nor a number. Here it raises an error, whereas numero_caixa
    // would quietly read it as 0.
    v.tolerancia(0) = QStringLiteral(",");
    item = 0;
    EXPECT_THROW(sub__plota_limites(item, v, 0), platform::RuntimeError);
}
