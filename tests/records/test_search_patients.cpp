// The patient search: the typed pattern, the patients found, the
// consultation summary table with its layout, and the dialog.
#include "common/test_support.h"
#include "test_entry_fixture.h"

#include "platform/prompts.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro_paciente_buscar.h"
#include "records/records_state.h"
#include "records/search_patients.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using entryfix::EntryDb;

namespace {

// Checks the step from typed text to pattern: leading blanks are dropped, a trailing one is kept,
// each * becomes % and a closing % is added. So "m*a" gives "m%a%", and "**" gives "%%%".
TEST(SearchPattern, TypedTextBecomesABoundLikePattern)
{
    struct Case {
        QString text;
        // No value means that the text must not start a search, which is the case for an
        // apostrophe; double quotes pass through unchanged.
        std::optional<QString> pattern;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("%")},
        {QStringLiteral("ma"), QStringLiteral("ma%")},
        {QStringLiteral("   ma"), QStringLiteral("ma%")},
        {QStringLiteral("ma "), QStringLiteral("ma %")},
        {QStringLiteral("m*a"), QStringLiteral("m%a%")},
        {QStringLiteral("**"), QStringLiteral("%%%")},
        {QStringLiteral("d'a"), std::nullopt},
        {QStringLiteral("\"Zé\""), QStringLiteral("\"Zé\"%")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::like_pattern(c.text), c.pattern) << c.text.toStdString();
}

// Tests the matcher alone, without a database: % stands for any run of characters, also an empty
// one, and _ for exactly one.
TEST(SearchPattern, MatchFoldsCaseAndKeepsAccents)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "Mária" against "m_ria%" shows both wild cards at their edge: _ takes the accented letter as
    // one character, although it is two bytes in UTF-8, and the closing % matches nothing.
    const Case cases[] = {
        {"%", "", true},
        {"á%", "Álvaro Dias", true},
        {"ÁL%DIAS%", "álvaro dias", true},
        {"a%", "Álvaro Dias", false},       // accents count
        {"é%", "Élida Ñandú", true},
        {"élida ñ%", "ÉLIDA ÑANDÚ", true},
        {"ma %", "Ma Teixeira", true},
        {"ma %", "Maria Silva", false},     // the blank is part of the pattern
        {"m_ria%", "Maria Silva", true},
        {"m_ria%", "Mária", true},
        {"m%z%", "Marta Souza", true},
        {"m%z%", "Maria Silva", false},
        {"maria", "Maria Silva", false},    // no closing wild card: the whole name
        {"%%%", "Zé", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search::like_matches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " / " << c.name;
}

// Code 1 puts the blanks in front and 0 behind. Code 2 puts about half of them in front and none
// behind: "ab" in 6 has 4 to spare and gets 2. Text wider than the cell is not cut, and the
// unlisted code 7 gives blanks without the text.
TEST(SearchTable, PaddingOfTheCells)
{
    struct Case {
        QString text;
        int width, code;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("3"), 5, 1, QStringLiteral("    3")},
        {QStringLiteral("Bera "), 5, 2, QStringLiteral("Bera ")},
        {QStringLiteral("MLR "), 5, 2, QStringLiteral(" MLR ")},
        {QStringLiteral("ab"), 5, 0, QStringLiteral("ab   ")},
        {QStringLiteral("ab"), 6, 2, QStringLiteral("  ab")},
        {QStringLiteral("abcdefg"), 3, 0, QStringLiteral("abcdefg")},
        {QStringLiteral("ab"), 4, 7, QStringLiteral("  ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::formata_caracter(c.text, c.width, c.code), c.out) << c.text.toStdString();
}

// Pins the coordinates of the table with its title, header and one data row. A character is 112
// units wide, the grid starts at 10 and each band is 225 high, and the expected numbers follow
// from these.
TEST(SearchTable, LayoutOfTheDialogsTable)
{
    search::table_style style;
    style.title = search::summary_title();
    // Cells are separated by ; and have four fields separated by #: a merge flag, the width in
    // characters, an alignment letter and the text. The widths here are 10, six times 5 and twice
    // 6, together 52.
    const QStringList rows{search::summary_header(),
                           QStringLiteral("N#10#C#01/02/2024;N#5#D#3;N#5#D# ;N#5#D# ;N#5#D#1;N#5#D# ;N#5#D# ;"
                                          "N#6#D# ;N#6#D# ")};
    const search::table_layout l = search::layout_table(rows, style);

    ASSERT_FALSE(l.texts.empty());
    // The title is centred: its 31 characters take 3472 of the 5824 units, half of the rest is
    // 1176, and 35 more give 1211.
    EXPECT_EQ(l.texts[0].x, 1211);
    EXPECT_EQ(l.texts[0].y, 55);
    EXPECT_EQ(l.texts[0].text, QStringLiteral("Consultas e traçados realizadas"));
    EXPECT_EQ(l.texts[0].color, QColor(0, 0, 255));

    // Cell texts of the header row and of the data row.
    const int xs[] = {35, 1155, 1715, 2275, 2835, 3395, 3955, 4515, 5187};
    // One title, nine header cells and nine data cells, stored in that order; hence the offsets 1
    // and 10 in the loop.
    ASSERT_EQ(l.texts.size(), 1u + 9u + 9u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(l.texts[1 + k].x, xs[k]) << k;
        EXPECT_EQ(l.texts[1 + k].y, 280);
        EXPECT_EQ(l.texts[10 + k].x, xs[k]) << k;
        EXPECT_EQ(l.texts[10 + k].y, 505);
    }
    EXPECT_EQ(l.texts[10].text, QStringLiteral("01/02/2024"));
    // The letter D aligns to the right, so a single digit is padded to the cell's 5 characters.
    EXPECT_EQ(l.texts[11].text, QStringLiteral("    3"));
    EXPECT_EQ(l.texts[14].text, QStringLiteral("    1"));

    // Separators, the right border and the bottom.
    std::vector<int> separators;
    int right = 0, bottom = 0;
    for (const auto& line : l.lines) {
        // Picks the upright lines that span the header row, so each separator is collected once
        // and not again for the data row.
        if (line.x1 == line.x2 && line.y1 == 245 && line.y2 == 450)
            separators.push_back(line.x1);
        right = std::max({right, line.x1, line.x2});
        bottom = std::max({bottom, line.y1, line.y2});
        // Leaves out the outer borders at 10 and 5824. Nothing is merged here, so every inner
        // upright line has to be black.
        if (line.x1 == line.x2 && line.y1 != line.y2 && line.x1 != 10 && line.x1 != 112 * 52) {
            EXPECT_EQ(line.color, QColor(Qt::black));
        }
    }
    // Running sums of the widths: 10 + 10 * 112 = 1130, then 560 more for each cell of 5
    // characters and 672 for the first one of 6.
    EXPECT_EQ(separators, (std::vector<int>{1130, 1690, 2250, 2810, 3370, 3930, 4490, 5162}));
    EXPECT_EQ(right, 112 * 52);
    // Three bands below the top edge: title, header and data row.
    EXPECT_EQ(bottom, 10 + 225 * 3);
}

// Covers the merge flag M, which the second row has on its two middle cells: "y" is written, "w"
// is not, and the line between them is drawn in white.
TEST(SearchTable, MergedCellsWriteOnceAndHideTheirSeparator)
{
    search::table_style style;
    style.title = QStringLiteral("T");
    // The first merged cell still writes (the flag is off); the ones after it
    // do not, and only a separator inside the merged run is white.
    const QStringList rows{QStringLiteral("N#4#E#a;N#4#E#b;N#4#E#c;N#4#E#d"),
                           QStringLiteral("N#4#E#x;M#4#E#y;M#4#E#w;N#4#E#z")};
    const auto l = search::layout_table(rows, style);
    QStringList texts;
    // Trimmed, because the layout pads texts to the cell's width and only the words matter here.
    for (const auto& t : l.texts)
        texts << t.text.trimmed();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("T"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("d"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    int white = 0;
    for (const auto& line : l.lines)
        white += line.color == QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(white, 1);  // between "y" and "w"
}

// Adds six patients out of name order, so a sorted result can be told from the order of insertion.
// "Ma Teixeira" separates "ma " from "mar", and one name contains double quotes.
class PatientSearch : public EntryDb {
protected:
    void SetUp() override
    {
        // Comes first because add_patient needs the database that the base class prepares.
        EntryDb::SetUp();
        for (const char* n : {"Marta Souza", "Mariana Lopes", "Maria Silva", "Ana Beatriz", "Ma Teixeira",
                              "Bruno \"Bê\" Costa"})
            add_patient(QString::fromUtf8(n));
    }
};

// Sends typed text through like_pattern and find_patients together, as one search. No case has an
// apostrophe, so the pattern always has a value to dereference.
TEST_F(PatientSearch, PatternsFindNamesInNameOrder)
{
    struct Case {
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {QString(), {QStringLiteral("Ana Beatriz"), QStringLiteral("Bruno \"Bê\" Costa"), QStringLiteral("Ma Teixeira"),
                     QStringLiteral("Maria Silva"), QStringLiteral("Mariana Lopes"), QStringLiteral("Marta Souza")}},
        {QStringLiteral("mar"), {QStringLiteral("Maria Silva"), QStringLiteral("Mariana Lopes"), QStringLiteral("Marta Souza")}},
        {QStringLiteral("  MAR"), {QStringLiteral("Maria Silva"), QStringLiteral("Mariana Lopes"), QStringLiteral("Marta Souza")}},
        {QStringLiteral("ma "), {QStringLiteral("Ma Teixeira")}},
        {QStringLiteral("m*s"), {QStringLiteral("Maria Silva"), QStringLiteral("Mariana Lopes"), QStringLiteral("Marta Souza")}},
        {QStringLiteral("m*z"), {QStringLiteral("Marta Souza")}},
        {QStringLiteral("bruno \"bê"), {QStringLiteral("Bruno \"Bê\" Costa")}},
        {QStringLiteral("x"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::find_patients(db(), *search::like_pattern(c.typed)), c.found) << c.typed.toStdString();
}

// Adds accented names to the fixture's six. Capital accented letters have to find small ones and
// the reverse, while "al" must not find "Álvaro".
TEST_F(PatientSearch, LettersOutsideAsciiMatchInAnyCase)
{
    for (const char* n : {"Álvaro Dias", "Élida Ñandú", "Alberto Reis", "Kátia Sá"})
        add_patient(QString::fromUtf8(n));
    struct Case {
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"á", {QStringLiteral("Álvaro Dias")}},
        {"ÁLV", {QStringLiteral("Álvaro Dias")}},
        {"al", {QStringLiteral("Alberto Reis")}},  // "Á" is another letter
        {"élida ñ", {QStringLiteral("Élida Ñandú")}},
        {"*ÑANDÚ", {QStringLiteral("Élida Ñandú")}},
        {"KÁTIA S", {QStringLiteral("Kátia Sá")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search::find_patients(db(), *search::like_pattern(QString::fromUtf8(c.typed))), c.found) << c.typed;
}

// Follows the traces of one patient into the summary: one row for each consultation, by date, with
// the traces of exam types 1 to 8 counted in the eight columns after the date.
TEST_F(PatientSearch, SummaryRowsCountTracesPerExamType)
{
    const int maria = scalar(QStringLiteral("SELECT id_paciente FROM paciente WHERE nome='Maria Silva'")).toInt();
    // The later date is stored first, so rows in date order cannot come from the order of
    // insertion.
    const int later = add_consultation(maria, QDate(2024, 3, 1));
    const int earlier = add_consultation(maria, QDate(2023, 11, 20));
    add_consultation(maria, QDate(2024, 5, 2));  // without traces
    // Three traces of type 1 put 3 in the first column after the date, and the one of type 4 puts
    // 1 in the fourth; columns without traces hold a blank, not 0.
    for (int i = 0; i < 3; ++i)
        add_trace(earlier, 1);
    add_trace(earlier, 4);
    add_trace(earlier, 9);  // EEG: in no column
    add_trace(later, 7);
    add_trace(later, 8);
    add_trace(later, 6);

    // The name is given in lower case, so the patient has to be found regardless of case.
    const QStringList rows = search::summary_rows(db(), QStringLiteral("maria silva"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], search::summary_header());
    EXPECT_EQ(rows[1], QStringLiteral("N#10#C#20/11/2023;N#5#D#3;N#5#D# ;N#5#D# ;N#5#D#1;N#5#D# ;N#5#D# ;N#6#D# ;N#6#D# "));
    EXPECT_EQ(rows[2], QStringLiteral("N#10#C#01/03/2024;N#5#D# ;N#5#D# ;N#5#D# ;N#5#D# ;N#5#D# ;N#5#D#1;N#6#D#1;N#6#D#1"));
    EXPECT_EQ(rows[3], QStringLiteral("N#10#C#02/05/2024;N#5#D# ;N#5#D# ;N#5#D# ;N#5#D# ;N#5#D# ;N#5#D# ;N#6#D# ;N#6#D# "));

    // A known patient without consultations gets a notice row under the header, while an unknown
    // name gets the header alone.
    const QStringList none = search::summary_rows(db(), QStringLiteral("Ana Beatriz"));
    EXPECT_EQ(none, (QStringList{search::summary_header(), QStringLiteral("N#50#C#Paciente sem Consultas")}));
    EXPECT_EQ(search::summary_rows(db(), QStringLiteral("Ninguém")), QStringList{search::summary_header()});
}

// Paints the layout into an image and counts pixels by colour, so the test does not depend on the
// exact shapes of a font.
TEST_F(PatientSearch, PaintedTableShowsItsTexts)
{
    search::table_style style;
    style.title = search::summary_title();
    const auto layout = search::layout_table(search::summary_rows(db(), QStringLiteral("Ana Beatriz")), style);
    QImage image(496, 201, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    search::paint_table(painter, image.size(), layout, style.font_size);
    // Ends the painting before the pixels are read.
    painter.end();
    int blue = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The limits are loose so that softened letter edges may still count; the white
            // background passes neither test because its red is 255.
            const QColor c = image.pixelColor(x, y);
            blue += (c.blue() > 150 && c.red() < 100) ? 1 : 0;
            black += (c.red() < 60 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
        }
    EXPECT_GT(blue, 20);   // the title
    EXPECT_GT(black, 500); // rules and texts
    // Nothing below the outline, which ends 685 units down (55 pixels).
    for (int y = 60; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

// Leads one open dialog through a search, an ignored apostrophe, an empty result and a choice, and
// then checks that the name reaches the return value, the global and the hook.
TEST_F(PatientSearch, DialogSearchesAtEveryChangeAndHandsTheNameOver)
{
    QString chosen;
    entry_hooks::patient_chosen = [&](const QString& n) { chosen = n; };
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente_buscar*>(d);
        // Opening lists everyone and shows the first one's table.
        EXPECT_EQ(w->found_names().size(), 6);
        EXPECT_EQ(w->selected_name(), QStringLiteral("Ana Beatriz"));
        // value() gives an empty string when the row is missing, so a short list fails the
        // comparison and does not stop the program.
        EXPECT_EQ(w->mstr_linha().value(1), QStringLiteral("N#50#C#Paciente sem Consultas"));
        EXPECT_TRUE(w->pic__tabela->drawn());

        w->txt__nome_do_paciente->setText(QStringLiteral("m*z"));
        // "m*z" becomes "m%z%", and of the six names only "Marta Souza" has a z after an m.
        EXPECT_EQ(w->found_names(), QStringList{QStringLiteral("Marta Souza")});
        // An apostrophe does not search: list and table stay.
        const QStringList table = w->mstr_linha();
        w->txt__nome_do_paciente->setText(QStringLiteral("m*z'"));
        EXPECT_EQ(w->found_names(), QStringList{QStringLiteral("Marta Souza")});
        EXPECT_EQ(w->mstr_linha(), table);
        // No match: empty list, the table keeps the previous patient.
        w->txt__nome_do_paciente->setText(QStringLiteral("zz"));
        EXPECT_TRUE(w->found_names().isEmpty());
        EXPECT_EQ(w->mstr_linha(), table);
        // Select with an empty list hands nothing over: the global is empty and the result is
        // still 0, not Accepted, so the same window is used further below.
        w->cmd__selecionar->click();
        EXPECT_TRUE(g_str_paciente_lista.isEmpty());
        EXPECT_EQ(w->result(), 0);

        // A click copies the whole name without a new search.
        w->txt__nome_do_paciente->setText(QStringLiteral("mar"));
        // Row 1 of the three "mar" names is "Mariana Lopes". The click handler is called directly,
        // since setting the row in code is no click.
        w->dtl__paciente_encontrados->setCurrentRow(1);
        w->dtl__paciente_encontrados_Click();
        EXPECT_EQ(w->txt__nome_do_paciente->text(), QStringLiteral("Mariana Lopes"));
        // Still three names: a new search for the copied name would have left one.
        EXPECT_EQ(w->found_names().size(), 3);
        w->cmd__selecionar->click();
        return w->result();
    });
    // Runs before the dialog opens, although it stands below the handler, so the handler starts
    // with this name in the global.
    g_str_paciente_lista = QStringLiteral("Ana Beatriz");
    EXPECT_EQ(gfun__paciente_buscar(), QStringLiteral("Mariana Lopes"));
    EXPECT_EQ(g_str_paciente_lista, QStringLiteral("Mariana Lopes"));
    EXPECT_EQ(chosen, QStringLiteral("Mariana Lopes"));
}

// Types a search and cancels: the function returns an empty name, the global keeps its earlier
// patient and the hook is not called.
TEST_F(PatientSearch, CancelChangesNothing)
{
    bool told = false;
    entry_hooks::patient_chosen = [&](const QString&) { told = true; };
    g_str_paciente_lista = QStringLiteral("Ana Beatriz");
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente_buscar*>(d);
        w->txt__nome_do_paciente->setText(QStringLiteral("mar"));
        w->cmd__cancelar->click();
        return w->result();
    });
    EXPECT_EQ(gfun__paciente_buscar(), QString());
    EXPECT_EQ(g_str_paciente_lista, QStringLiteral("Ana Beatriz"));
    EXPECT_FALSE(told);
}

} // namespace

// Uses real mouse events where the tests above call the handlers directly, so the connections from
// the list to the dialog are covered too.
TEST_F(PatientSearch, ClickAndDoubleClickOnTheListAsTheOperatorDoes)
{
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente_buscar*>(d);
        // The list needs to be shown and laid out before the place of a row can be clicked.
        w->show();
        w->txt__nome_do_paciente->setText(QStringLiteral("mar"));
        auto* lista = w->dtl__paciente_encontrados;
        const QStringList nomes = w->found_names();
        EXPECT_EQ(nomes.size(), 3);
        const QRect linha = lista->visualRect(lista->model()->index(2, 0));
        // visualRect gives viewport coordinates, and the viewport is the widget that receives the
        // mouse in an item view, so the click goes there and not to the list itself.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, linha.center());
        EXPECT_EQ(w->txt__nome_do_paciente->text(), nomes[2]);
        EXPECT_EQ(w->selected_name(), nomes[2]);
        // The double click alone has to accept the dialog with row 2, "Marta Souza"; Select is not
        // clicked in this test.
        testsupport::clique_duplo(lista->viewport(), linha.center());
        return w->result();
    });
    EXPECT_EQ(gfun__paciente_buscar(), QStringLiteral("Marta Souza"));
}
