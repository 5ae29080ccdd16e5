// The range editor window driven offscreen: a new criterion is created,
// its range edited and saved again; refusals keep it open; built-in ranges
// open locked.
#include "analysis_fixture.h"

#include "analysis/criterio_estado.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "platform/status_line.h"
#include "platform/string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using anatest::count;
using anatest::scalar;

namespace {

QString res(int n) { return platform::LoadResString(n); }

// The editor window gets its task through globals and reports back through the same ones: mode
// tag, criterion key, criterion name, range text and built-in flag. After a successful save the
// tag reads "OK" and the key and range text are those stored. SetUp clears them so that no test
// inherits another's task.
class CriterioJanela : public anatest::AnalysisDb {
protected:
    void SetUp() override
    {
        AnalysisDb::SetUp();
        g_tipo_exame_analise = 1;
        g_lng_id_criterio_analise = 0;
        g_str_nome_criterio_analise.clear();
        g_str_faixa_estimulo_analise.clear();
        g_boo_faixa_padrao = false;
        g_str_tag_utilitarios.clear();
    }
    // Call it before the window is constructed. Tag "I" opens a new criterion, with key 0 as there
    // is no row yet; "A" edits a stored range found by key and range text. padrao marks the range
    // as built-in, which locks most of its boxes.
    void modo(const QString& tag, int32_t id, const QString& nome, const QString& faixa, bool padrao = false)
    {
        g_str_tag_utilitarios = tag;
        g_lng_id_criterio_analise = id;
        g_str_nome_criterio_analise = nome;
        g_str_faixa_estimulo_analise = faixa;
        g_boo_faixa_padrao = padrao;
    }
};

} // namespace

TEST_F(CriterioJanela, CreateEditAndSaveANewCriterion)
{
    modo("I", 0, "Clínica Norte", "010-130");
    {
        frm__22_utilitarios_analise_tabela f;
        f.show();
        EXPECT_TRUE(f.windowTitle().endsWith(" - Faixa de Estímulo: 010-130dB"));
        EXPECT_EQ(f.cbo__padroes->currentText(), QStringLiteral("Quorvel-Pirov-Criança 3-6 M."));
        // Exam type 1 uses seven peak rows, so only the row with index 7 is hidden.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(f.rotulo_pico(k)->isHidden(), k >= 7) << k;
        EXPECT_TRUE(f.caixa(0, 1)->isEnabled());
        // The first index is the peak row counted from 0, the second the kind of value counted
        // from 1. Box (0, 1) thus belongs to Pico_1 of Tipo_dado 1, and box (1, 6) further down to
        // Pico_2 of Tipo_dado 6.
        f.caixa(0, 1)->setText("1,5");
        f.caixa(0, 3)->setText("0,2");
        f.caixa(0, 5)->setText("1");
        f.caixa(0, 6)->setText("2");
        f.caixa(4, 1)->setText("5,6");
        f.cbo__tipo_estimulo->setCurrentText("Click");
        f.cbo__polaridade_click->setCurrentText(res(8110));
        f.cmd__ok->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(g_str_tag_utilitarios, QStringLiteral("OK"));
    // The save writes the new key into the global that held 0, and the rest of the test finds the
    // rows through it.
    const int32_t id = g_lng_id_criterio_analise;
    ASSERT_GT(id, 3);
    EXPECT_EQ(scalar("SELECT Nome FROM Criterio_Analise WHERE id_criterio_analise=?", {id}).toString(),
              QStringLiteral("Clínica Norte"));
    EXPECT_EQ(g_str_faixa_estimulo_analise, QStringLiteral("010-130"));
    EXPECT_EQ(scalar("SELECT Str_Click_Polaridade FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {id})
                  .toString(),
              QStringLiteral("Alternada"));

    // Reopen the stored range, change it, save it again.
    modo("A", id, "Clínica Norte", "010-130");
    {
        frm__22_utilitarios_analise_tabela f;
        f.show();
        // Values come back with two decimals and a comma, whatever was typed: "1,5" reads "1,50"
        // and "2" reads "2,00".
        EXPECT_EQ(f.caixa(0, 1)->text(), QStringLiteral("1,50"));
        EXPECT_EQ(f.caixa(0, 6)->text(), QStringLiteral("2,00"));
        EXPECT_EQ(f.caixa(4, 1)->text(), QStringLiteral("5,60"));
        EXPECT_EQ(f.cbo__tipo_estimulo->currentText(), QStringLiteral("Click"));
        f.caixa(1, 5)->setText("2");
        f.caixa(1, 6)->setText("3,5");
        f.chk__sexo->setChecked(true);
        f.opt__sexo[0]->setChecked(true);
        f.cmd__ok->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    const qint64 faixa = scalar("SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=?", {id}).toLongLong();
    EXPECT_FLOAT_EQ(
        scalar("SELECT Pico_2 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? AND Tipo_dado=6", {faixa}).toFloat(), 3.5f);
    // The first option button, index 0, is stored as 1.
    EXPECT_EQ(scalar("SELECT id_sexo FROM Criterio_Analise_Dados WHERE id_faixa=?", {faixa}).toInt(), 1);
    // Saving again must update the range, not add another: still one range row and six peak rows,
    // one for each kind of value.
    EXPECT_EQ(count("Criterio_Analise_Dados", "id_criterio_analise=?", {id}), 1);
    EXPECT_EQ(count("Criterio_Analise_Dados_Picos", "id_faixa=?", {faixa}), 6);
}

// The rows an exam type does not use go with every label between their
// boxes; the status line says what the window is for.
TEST_F(CriterioJanela, HiddenRowsTakeTheirLabelsAndTheStatusLineSaysWhatTheWindowIsFor)
{
    // The number of peak rows in use for each exam type. With type 4, for example, rows 0 and 1
    // stay visible and rows 2 to 7 go, along with their three labels each.
    const struct {
        uint8_t tipo;
        int linhas;
    } casos[] = {{1, 7}, {2, 8}, {3, 6}, {4, 2}, {7, 1}};
    for (const auto& c : casos) {
        g_tipo_exame_analise = c.tipo;
        // Empties the hint panel first, so the text found afterwards must come from the window
        // just opened and not from the one before.
        platform::gsub__escreve_status(platform::PAINEL_DICA, QString());
        frm__22_utilitarios_analise_tabela f;
        // Needed for the checks below: Qt reports a widget as visible only when its parent window
        // is shown too.
        f.show();
        EXPECT_EQ(platform::status_text(platform::PAINEL_DICA),
                  QStringLiteral("Critérios para execução da análise automática."));
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 3; ++i) {
                ASSERT_NE(f.separador(k, i), nullptr);
                EXPECT_EQ(f.separador(k, i)->isVisible(), k < c.linhas)
                    << "type " << int(c.tipo) << " row " << k << " label " << i;
                EXPECT_EQ(f.caixa(k, 1)->isVisible(), k < c.linhas);
            }
    }
    // This window is never shown. Row 7 is unused by the exam type left over from the loop, yet
    // its labels exist and carry their text.
    frm__22_utilitarios_analise_tabela f;
    EXPECT_EQ(f.separador(7, 0)->text(), QStringLiteral("+/-"));
    EXPECT_EQ(f.separador(7, 1)->text(), QStringLiteral("a"));
    EXPECT_EQ(f.separador(7, 2)->text(), QStringLiteral("+/-"));
}

TEST_F(CriterioJanela, RefusedCheckKeepsTheWindowOpenAndStoresNothing)
{
    modo("I", 0, "Nunca salvo", "010-130");
    frm__22_utilitarios_analise_tabela f;
    f.show();
    // The start 19,5 lies inside the allowed 0 to 20 ms and the end 20,5 lies outside, so the end
    // alone causes the refusal.
    f.caixa(0, 5)->setText("19,5");
    f.caixa(0, 6)->setText("20,5");
    f.cmd__ok->click();
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_EQ(prompts_.message_texts()[0], res(693) + "1\n" + res(685) + "\n0ms a 20ms.");
    EXPECT_NE(f.result(), QDialog::Accepted);
    // Neither the refused OK nor the later Cancel touches the tag; it still holds the "I" set by
    // modo, and no criterion row exists.
    EXPECT_EQ(g_str_tag_utilitarios, QStringLiteral("I"));
    EXPECT_EQ(count("Criterio_Analise", "Nome='Nunca salvo'"), 0);
    f.cmd__cancelar->click();
    EXPECT_EQ(g_str_tag_utilitarios, QStringLiteral("I"));
    EXPECT_EQ(count("Criterio_Analise", "Nome='Nunca salvo'"), 0);
}

TEST_F(CriterioJanela, BuiltInRangeOpensLockedButItsWindowsStayEditable)
{
    modo("A", 1, "Quorvel-Pirov-Adultos", "110-110", true);
    frm__22_utilitarios_analise_tabela f;
    f.show();
    EXPECT_FALSE(f.caixa(0, 1)->text().isEmpty());
    // Columns 1 to 4 are locked on a built-in range, while 5 and 6, the start and end of the
    // window, can be changed.
    for (int t : {1, 2, 3, 4})
        EXPECT_FALSE(f.caixa(0, t)->isEnabled()) << t;
    EXPECT_TRUE(f.caixa(0, 5)->isEnabled());
    EXPECT_TRUE(f.caixa(0, 6)->isEnabled());
    EXPECT_FALSE(f.cbo__tipo_estimulo->isEnabled());
    EXPECT_FALSE(f.cbo__polaridade_click->isEnabled());
    EXPECT_FALSE(f.chk__idade->isEnabled());

    // "Padrão" on criterion 1's highest range computes the windows from latencies.
    f.cmd__padrao->click();
    // With a stored criterion the button fills the windows at once and the picker stays hidden;
    // with key 0 the same button opens the picker instead.
    EXPECT_TRUE(f.fra__padroes->isHidden());
    EXPECT_FALSE(f.caixa(0, 5)->text().isEmpty());
}

TEST_F(CriterioJanela, MissingCriterionClosesTheWindowWithItsMessage)
{
    // Editing needs a stored criterion, and key 0 is none. The window reports this while opening
    // and rejects itself, so no button has to be pressed.
    modo("A", 0, "x", "010-130");
    frm__22_utilitarios_analise_tabela f;
    f.show();
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_EQ(prompts_.message_texts()[0], res(5536));
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(CriterioJanela, PickerFillsANewCriterionFromTheChosenBuiltIn)
{
    modo("I", 0, "Do adulto", "010-130");
    frm__22_utilitarios_analise_tabela f;
    f.show();
    f.cmd__padrao->click();  // id 0: the picker opens
    EXPECT_FALSE(f.fra__padroes->isHidden());
    // OK is blocked while the picker is open, so nothing can be saved until a choice has been
    // confirmed there.
    EXPECT_FALSE(f.cmd__ok->isEnabled());
    f.cbo__padroes->setCurrentIndex(0);
    f.cmd__padrao_ok->click();
    EXPECT_TRUE(f.fra__padroes->isHidden());
    EXPECT_TRUE(f.cmd__ok->isEnabled());
    // The picker takes over the range text of the chosen criterion along with its values: the
    // "010-130" passed in gives way to "110-110", and the save below uses the new text.
    EXPECT_EQ(f.fstr_faixa_estimulo, QStringLiteral("110-110"));
    EXPECT_FALSE(f.caixa(0, 1)->text().isEmpty());
    f.cmd__ok->click();
    EXPECT_EQ(g_str_faixa_estimulo_analise, QStringLiteral("110-110"));
    EXPECT_EQ(count("Criterio_Analise_Dados", "FaixaEstimulo='110-110' AND id_criterio_analise=?",
                    {g_lng_id_criterio_analise}),
              1);
}

#include "analysis/criterio_exemplo.h"

#include <QSlider>

TEST_F(CriterioJanela, EditingARowAndTheSliderRedrawTheExample)
{
    std::vector<criterio::desenho_exemplo> desenhos;
    // Replaces the drawing routine by one that records each request, so the test compares values
    // instead of pixels. It keeps a reference to desenhos, so it must be removed before that
    // vector goes away.
    criterio::instala_desenho_exemplo(
        [&](platform::PictureBox&, const criterio::desenho_exemplo& d) { desenhos.push_back(d); });
    modo("I", 0, "Desenho", "010-130");
    {
        frm__22_utilitarios_analise_tabela f;
        f.show();
        ASSERT_FALSE(desenhos.empty());
        // On opening there are no values yet, and the first drawing is the empty one.
        EXPECT_EQ(desenhos.front(), criterio::desenho_exemplo{});
        // Drops the drawings made while opening, so the counts below cover only the edits.
        desenhos.clear();
        f.caixa(1, 1)->setText("2,5");
        f.caixa(1, 3)->setText("0,2");
        f.caixa(1, 5)->setText("2");
        EXPECT_TRUE(desenhos.empty());  // the end box is still empty
        f.caixa(1, 6)->setText("3");
        ASSERT_EQ(desenhos.size(), size_t(1));
        // The first two values are the window, 2 to 3. The next two are the latency with its
        // tolerance taken off and added: 2.5 - 0.2 = 2.3 and 2.5 + 0.2 = 2.7. The last is the
        // slider position, still 0.
        EXPECT_EQ(desenhos.back(), (criterio::desenho_exemplo{2.0f, 3.0f, 2.3f, 2.7f, 2, 0}));
        f.sld_deslocamento->setValue(20);
        // Moving the slider draws row 0, not row 1 edited just before, so only the slider position
        // differs from zero.
        EXPECT_EQ(desenhos.back(), (criterio::desenho_exemplo{0, 0, 0, 0, 0, 20}));  // row 0 empty
        EXPECT_EQ(f.ssp__inicio->text(), QStringLiteral("1,00"));
    }
    // An empty function takes the recorder out again, after the inner block has destroyed the
    // window that could still call it.
    criterio::instala_desenho_exemplo({});
}

// The infant ranges store ages below a year (0,25 to 0,5): locked, they are
// neither checked as typed ages nor overwritten, so such a range saves.
TEST_F(CriterioJanela, BuiltInInfantRangeSavesWithItsLockedFractionalAges)
{
    const int32_t id = scalar("SELECT id_criterio_analise FROM Criterio_Analise WHERE Nome=?",
                              {QStringLiteral("Quorvel-Pirov-Criança 3-6 M.")})
                           .toInt();
    // A name that is not found would convert to 0, which the editor treats as no criterion;
    // stopping here keeps the later checks meaningful.
    ASSERT_GT(id, 0);
    modo("A", id, "Quorvel-Pirov-Criança 3-6 M.", "110-110", true);
    frm__22_utilitarios_analise_tabela f;
    f.show();
    EXPECT_TRUE(f.chk__idade->isChecked());
    EXPECT_EQ(f.txt__idade[0]->text(), QStringLiteral("0,25"));
    EXPECT_FALSE(f.txt__idade[0]->isEnabled());
    EXPECT_FALSE(f.txt__idade[1]->isEnabled());
    f.caixa(0, 6)->setText("2,6");  // a window stays editable on a built-in range
    f.cmd__ok->click();
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
    EXPECT_EQ(g_str_tag_utilitarios, QStringLiteral("OK"));
    const QString onde = QStringLiteral("id_criterio_analise=? AND FaixaEstimulo='110-110'");
    // The ages must come out of the save exactly as stored before, although the window showed them
    // as text.
    EXPECT_DOUBLE_EQ(scalar("SELECT idade_minima FROM Criterio_Analise_Dados WHERE " + onde, {id}).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(scalar("SELECT idade_maxima FROM Criterio_Analise_Dados WHERE " + onde, {id}).toDouble(), 0.5);
    const qint64 faixa = scalar("SELECT id_faixa FROM Criterio_Analise_Dados WHERE " + onde, {id}).toLongLong();
    EXPECT_FLOAT_EQ(scalar("SELECT Pico_1 FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? AND Tipo_dado=6", {faixa})
                        .toFloat(),
                    2.6f);
}

// A typed age is still checked: only the locked boxes of a built-in range pass unchecked.
TEST(CriterioIdades, TypedFractionalAgeIsRefusedLockedOnePasses)
{
    criterio::valores_faixa v;
    v.chk_idade = true;
    v.idade = {QStringLiteral("0,25"), QStringLiteral("0,5")};
    EXPECT_EQ(criterio::verifica_valores(v).codigo, 1);
    // Compares only the start of the message with the string-table text, leaving open what follows
    // it.
    EXPECT_EQ(criterio::verifica_valores(v).mensagem.left(res(705).size()), res(705));
    // The same ages pass once they are marked as locked; nothing else in v changes between the two
    // calls.
    v.idade_travada = true;
    EXPECT_EQ(criterio::verifica_valores(v).codigo, 0);
}
