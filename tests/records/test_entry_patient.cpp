// The patient entry: the checks of a save in their order, the stored row,
// and the dialog driven with scripted prompts over a real database.
#include "test_entry_fixture.h"

#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/entry_hooks.h"
#include "records/entry_patient.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/records_state.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using entryfix::EntryDb;

namespace {

QString display(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

struct DateCase {
    const char* text;
    bool valid;
};

TEST(EntryDates, MaskedDateReadsDayMonthYear)
{
    // One-digit days and months are accepted, a two-digit year is not. Days are checked against
    // the calendar, so 29/02 passes in the leap year 2024 and 31/02 fails. The untouched mask and
    // an empty text give no date either.
    const DateCase cases[] = {
        {"05/03/1980", true},  {"29/02/2024", true},  {"31/02/1980", false}, {"__/__/____", false},
        {"", false},           {"//", false},         {"05/03/80", false},   {"32/01/2000", false},
        {"00/01/2000", false}, {"01/13/2000", false}, {"1/3/1980", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entry::parse_masked_date(QString::fromUtf8(c.text)).has_value(), c.valid) << c.text;
    // Both 5 and 3 would be valid months, so this fails if day and month are ever swapped.
    EXPECT_EQ(*entry::parse_masked_date(QStringLiteral("05/03/1980")), QDate(1980, 3, 5));
}

TEST(EntryDates, YearsFrom1890To2199)
{
    // Both limits are inclusive; the four dates sit one day apart on either side of each limit.
    EXPECT_FALSE(entry::year_in_range(QDate(1889, 12, 31)));
    EXPECT_TRUE(entry::year_in_range(QDate(1890, 1, 1)));
    EXPECT_TRUE(entry::year_in_range(QDate(2199, 12, 31)));
    EXPECT_FALSE(entry::year_in_range(QDate(2200, 1, 1)));
}

class PatientEntry : public EntryDb {};

// One save attempt and the refusal expected from it. `style` and `focus` are compared only when
// `first_string` is not 0, so they are mere fillers in the accepted cases.
struct CheckCase {
    const char* label;
    QString nome;
    QString nascimento;
    bool alter;          // alter the first patient ("Maria Silva")
    int first_string;    // string of the refusal's first line; 0 none, -1 the duplicate text
    int style;
    entry::patient_box focus;
};

TEST_F(PatientEntry, ChecksRunInOrderWithTheirMessages)
{
    // Maria's key is kept because the alter cases pass it as the patient being edited, whose own
    // row must not count as a duplicate.
    const int maria = add_patient(QStringLiteral("Maria Silva"));
    // Written by SQL, past the checks: patient_check refuses a new name with an apostrophe, yet
    // such a name can already be stored and still has to be found as a duplicate.
    add_patient(QStringLiteral("Ana D'Arc"));
    add_patient(QStringLiteral("Élida Ñandú"));
    // Read once and used both for the typed dates and as the check's own today, so a test running
    // over midnight cannot turn "today" into yesterday halfway.
    const QDate today = QDate::currentDate();
    const QString ok_date = QStringLiteral("05/03/1980");
    using entry::patient_box;
    // The order of the checks shows where an input breaks two rules: "ANA D'ARC" is both taken and
    // has an apostrophe, and the duplicate message wins over string 2147. Names are compared
    // trimmed and without regard to case, also beyond ASCII, but accents count: "Elida Nandu" is a
    // different name from "Élida Ñandú".
    const CheckCase cases[] = {
        {"blank name", QStringLiteral("   "), ok_date, false, 2121, platform::vbExclamation, patient_box::nome},
        {"name taken, other case", QStringLiteral("MARIA SILVA"), ok_date, false, -1, platform::vbExclamation,
         patient_box::nome},
        {"name taken, trimmed", QStringLiteral("  maria silva "), ok_date, false, -1, platform::vbExclamation,
         patient_box::nome},
        {"unicode case folding", QStringLiteral("élida ñANDÚ"), ok_date, false, -1, platform::vbExclamation,
         patient_box::nome},
        {"accents count", QStringLiteral("Elida Nandu"), ok_date, false, 0, 0, patient_box::nome},
        {"taken before apostrophe", QStringLiteral("ANA D'ARC"), ok_date, false, -1, platform::vbExclamation,
         patient_box::nome},
        {"apostrophe", QStringLiteral("João D'Ávila"), ok_date, false, 2147, platform::vbExclamation, patient_box::nome},
        {"untouched mask", QStringLiteral("Novo"), QStringLiteral("__/__/____"), false, 2123, platform::vbExclamation,
         patient_box::nascimento},
        {"no such day", QStringLiteral("Novo"), QStringLiteral("31/02/1980"), false, 2123, platform::vbExclamation,
         patient_box::nascimento},
        {"1889", QStringLiteral("Novo"), QStringLiteral("31/12/1889"), false, 2123, platform::vbExclamation,
         patient_box::nascimento},
        {"1890", QStringLiteral("Novo"), QStringLiteral("01/01/1890"), false, 0, 0, patient_box::nome},
        {"tomorrow", QStringLiteral("Novo"), display(today.addDays(1)), false, 2154, platform::vbCritical,
         patient_box::nascimento},
        {"today", QStringLiteral("Novo"), display(today), false, 0, 0, patient_box::nome},
        {"alter keeps own name", QStringLiteral("maria SILVA"), ok_date, true, 0, 0, patient_box::nome},
        {"alter takes another's", QStringLiteral("Ana d'arc"), ok_date, true, -1, platform::vbExclamation,
         patient_box::nome},
        {"double quotes are names", QStringLiteral("José \"Zé\" Lima"), ok_date, false, 0, 0, patient_box::nome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        entry::patient_data d;
        d.nome = c.nome;
        d.nascimento = c.nascimento;
        // An empty optional stands for including a new patient; with Maria's key, "maria SILVA" is
        // accepted because the sole match is her own row, while "Ana d'arc" still collides with
        // another one.
        const auto self = c.alter ? std::optional<int32_t>(maria) : std::nullopt;
        const auto refusal = entry::patient_check(db(), d, self, today);
        if (c.first_string == 0) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        // ASSERT rather than EXPECT: the lines below dereference the optional, which must not
        // happen when it is empty.
        ASSERT_TRUE(refusal.has_value());
        const QString first = c.first_string == -1 ? QStringLiteral("Já existe um paciente cadastrado com este nome")
                                                   : platform::LoadResString(c.first_string);
        EXPECT_TRUE(refusal->message.startsWith(first)) << refusal->message.toStdString();
        EXPECT_EQ(refusal->style, c.style);
        EXPECT_EQ(refusal->focus, c.focus);
        if (c.first_string > 0) {
            // The second line belongs to the first: 2121 goes with 2122, 2147 with 2148, and both
            // date refusals, 2123 and 2154, share 2124. The duplicate text is left out, having no
            // string number here.
            const int second = c.first_string == 2147 ? 2148 : c.first_string == 2121 ? 2122 : 2124;
            EXPECT_TRUE(refusal->message.endsWith(QChar(10) + platform::LoadResString(second)));
        }
    }
}

// Fills the dialog's boxes and presses OK; returns the dialog's result.
struct Typed {
    QString nome, nascimento, endereco, telefone, bairro, cidade, cep, estado;
    bool feminino = false;
};

// Returns the callback that plays the operator in the modal dialog. `t` is captured by value
// because callers pass temporaries that are gone when the dialog opens; `shown_name` is a plain
// pointer, so its target has to outlive the dialog. Another kind of dialog is answered with
// Rejected.
std::function<int(QDialog*)> type_and_save(const Typed& t, QString* shown_name = nullptr)
{
    return [t, shown_name](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente*>(d);
        if (!w)
            return int(QDialog::Rejected);
        // Taken before the boxes are overwritten below, so it holds what the dialog itself loaded.
        if (shown_name)
            *shown_name = w->txt__dados_cadastro[0]->text() + QLatin1Char('|') + w->meb__data_nascimento->text();
        w->txt__dados_cadastro[0]->setText(t.nome);
        w->meb__data_nascimento->setText(t.nascimento);
        w->txt__dados_cadastro[1]->setText(t.endereco);
        w->txt__dados_cadastro[2]->setText(t.telefone);
        w->txt__dados_cadastro[3]->setText(t.bairro);
        w->txt__dados_cadastro[4]->setText(t.cidade);
        w->txt__dados_cadastro[5]->setText(t.cep);
        w->txt__dados_cadastro[6]->setText(t.estado);
        w->opt__sexo[t.feminino ? 1 : 0]->setChecked(true);
        w->cmd__incluir->click();
        // The click runs the save at once, so the result already tells whether it was accepted.
        // After a refusal the dialog has not been accepted, and gfun__cadastro_paciente returns
        // false.
        return w->result();
    };
}

TEST_F(PatientEntry, IncludeStoresTheRowAndMakesThePatientCurrent)
{
    int hook_id = 0;
    QString hook_name;
    entry_hooks::patient_saved = [&](int32_t id, const QString& nome) {
        hook_id = id;
        hook_name = nome;
    };
    // The leading blank and the double quotes have to survive the trip through the database: the
    // duplicate check trims for comparing, the stored name stays as typed.
    const QString name = QStringLiteral(" José \"Zé\" da Conceição");
    platform::PromptScript script;
    script.on_modal(type_and_save({name, QStringLiteral("05/03/1980"), QStringLiteral("Rua \"B\", 2"),
                                   QStringLiteral("5555"), QStringLiteral("Centro"), QStringLiteral("Recife"),
                                   QStringLiteral("50000-000"), QStringLiteral("PE"), true}));
    // Mode 0 includes a new patient, mode 1 alters the one in `g_lng_id_paciente`.
    g_byt_modo_paciente = 0;
    ASSERT_TRUE(gfun__cadastro_paciente());
    EXPECT_TRUE(script.message_texts().isEmpty());

    // The first patient of an empty table gets the key 1; every text comes back intact.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_paciente FROM paciente")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM paciente WHERE id_paciente=1")).toString(), name);
    // Typed as day/month/year, stored as ISO text: 05/03/1980 becomes 1980-03-05.
    EXPECT_EQ(scalar(QStringLiteral("SELECT nascimento FROM paciente WHERE id_paciente=1")).toString(),
              QStringLiteral("1980-03-05"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Endereco FROM paciente WHERE id_paciente=1")).toString(),
              QStringLiteral("Rua \"B\", 2"));
    // The stored sex is the radio button's index plus one: index 1, feminine, gives 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_sexo FROM paciente WHERE id_paciente=1")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Estado FROM paciente WHERE id_paciente=1")).toString(), QStringLiteral("PE"));

    EXPECT_EQ(g_lng_id_paciente, 1);
    EXPECT_EQ(g_str_nome_paciente, name);
    EXPECT_EQ(g_str_paciente_lista, name);  // with its leading blank
    EXPECT_EQ(hook_id, 1);
    EXPECT_EQ(hook_name, name);

    // Alter mode shows it again as typed.
    QString shown;
    g_byt_modo_paciente = 1;
    // The save repeats the patient's own name, which passes because alter mode leaves the current
    // patient out of the duplicate check. The count of 1 below shows that the row was updated, not
    // added again.
    Typed again;
    again.nome = name;
    again.nascimento = QStringLiteral("05/03/1980");
    again.feminino = true;
    script.on_modal(type_and_save(again, &shown));
    ASSERT_TRUE(gfun__cadastro_paciente());
    EXPECT_EQ(shown, name + QStringLiteral("|05/03/1980"));
    EXPECT_EQ(count(QStringLiteral("paciente")), 1);
}

TEST_F(PatientEntry, RefusedSaveWritesNothingAndKeepsTheDialogOpen)
{
    add_patient(QStringLiteral("Maria Silva"));
    platform::PromptScript script;
    Typed t;
    t.nome = QStringLiteral("maria silva");
    t.nascimento = QStringLiteral("05/03/1980");
    script.on_modal(type_and_save(t));
    g_byt_modo_paciente = 0;
    EXPECT_FALSE(gfun__cadastro_paciente());
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Já existe um paciente cadastrado com este nome"));
    EXPECT_EQ(script.messages()[0].style, int(platform::vbExclamation));
    EXPECT_EQ(count(QStringLiteral("paciente")), 1);
    // Still 0 from the reset in SetUp: a refused save must not touch the current selection, even
    // though the clashing patient exists.
    EXPECT_EQ(g_lng_id_paciente, 0);
    EXPECT_TRUE(g_str_paciente_lista.isEmpty());
}

TEST_F(PatientEntry, AlterShowsNullAddressAsEmptyAndWritesEmptyTexts)
{
    const int id = add_patient(QStringLiteral("Pedro Alves"), QStringLiteral("1975-12-01"));
    // The helper's INSERT leaves these four columns out, so their content would depend on the
    // schema's defaults; the update makes them NULL for certain.
    exec(QStringLiteral("UPDATE paciente SET Bairro=NULL, Cidade=NULL, CEP=NULL, Estado=NULL WHERE id_paciente=?"), {id});
    g_lng_id_paciente = id;
    g_byt_modo_paciente = 1;
    QStringList seen;
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente*>(d);
        // Boxes 3 to 6 are district, city, postal code and state, the columns just set to NULL.
        for (int i = 3; i < 7; ++i)
            seen << w->txt__dados_cadastro[i]->text();
        seen << w->meb__data_nascimento->text() << w->windowTitle() << w->cmd__incluir->text();
        w->txt__dados_cadastro[0]->setText(QStringLiteral("Pedro Alves Neto"));
        w->cmd__incluir->click();
        return w->result();
    });
    ASSERT_TRUE(gfun__cadastro_paciente());
    EXPECT_EQ(seen, (QStringList{QString(), QString(), QString(), QString(), QStringLiteral("01/12/1975"),
                                 QStringLiteral("Alterar Paciente"), QStringLiteral("&Alterar")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM paciente WHERE id_paciente=?"), {id}).toString(),
              QStringLiteral("Pedro Alves Neto"));
    // NULL goes in and an empty text comes out: saving writes the boxes as they stand, so isNull
    // must be false while the text is empty. A column name cannot be bound to a `?`, hence the
    // `arg` with names from this fixed list.
    for (const char* column : {"Bairro", "Cidade", "CEP", "Estado"}) {
        const QVariant v = scalar(QStringLiteral("SELECT %1 FROM paciente WHERE id_paciente=?").arg(QLatin1String(column)), {id});
        EXPECT_FALSE(v.isNull()) << column;
        EXPECT_EQ(v.toString(), QString()) << column;
    }
    EXPECT_EQ(count(QStringLiteral("paciente")), 1);
}

TEST_F(PatientEntry, AlterOfAPatientGoneMeanwhileStoresNothing)
{
    const int id = add_patient(QStringLiteral("Pedro Alves"));
    g_lng_id_paciente = id;
    g_byt_modo_paciente = 1;
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente*>(d);
        // The row disappears after the dialog has loaded it and before the save, so the update
        // finds nothing to change. The save must then report failure without a message and must
        // not insert the patient anew.
        exec(QStringLiteral("DELETE FROM paciente"));
        w->cmd__incluir->click();
        return w->result();
    });
    EXPECT_FALSE(gfun__cadastro_paciente());
    EXPECT_EQ(count(QStringLiteral("paciente")), 0);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST_F(PatientEntry, CancelChangesNothing)
{
    add_patient(QStringLiteral("Maria Silva"));
    g_lng_id_paciente = 1;
    g_str_paciente_lista = QStringLiteral("Maria Silva");
    bool told = false;
    // A flag set by the hook shows whether a save was announced; cancelling must leave it false.
    entry_hooks::patient_saved = [&](int32_t, const QString&) { told = true; };
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente*>(d);
        w->txt__dados_cadastro[0]->setText(QStringLiteral("Outro Nome"));
        w->meb__data_nascimento->setText(QStringLiteral("01/01/2000"));
        w->cmd__cancelar->click();
        return w->result();
    });
    g_byt_modo_paciente = 0;
    EXPECT_FALSE(gfun__cadastro_paciente());
    EXPECT_EQ(count(QStringLiteral("paciente")), 1);
    EXPECT_EQ(g_lng_id_paciente, 1);
    EXPECT_EQ(g_str_paciente_lista, QStringLiteral("Maria Silva"));
    EXPECT_FALSE(told);
}

TEST_F(PatientEntry, IncludeStartsMaleWithAnEmptyMask)
{
    platform::PromptScript script;
    QString date_text;
    bool male = false;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente*>(d);
        male = w->opt__sexo[0]->isChecked();
        date_text = w->meb__data_nascimento->text();
        w->txt__dados_cadastro[0]->setText(QStringLiteral("Novo"));
        w->cmd__incluir->click();  // untouched date: refused
        return w->result();
    });
    g_byt_modo_paciente = 0;
    EXPECT_FALSE(gfun__cadastro_paciente());
    EXPECT_TRUE(male);
    // The text of an untouched mask is not pinned down, only that it does not read as a date.
    EXPECT_FALSE(entry::parse_masked_date(date_text).has_value());
    // The name is valid, so the date is the first check to fail, and the two strings come joined
    // by one line feed.
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(script.message_texts()[0], platform::LoadResString(2123) + QChar(10) + platform::LoadResString(2124));
    EXPECT_EQ(count(QStringLiteral("paciente")), 0);
}

} // namespace

namespace {

TEST_F(PatientEntry, HintsGoToTheStatusBar)
{
    QStringList hints;
    entry_hooks::status_hint = [&](const QString& h) { hints << h; };
    // The constructor takes the same mode as `g_byt_modo_paciente`. Both modes are built because
    // the hint depends on it: the cancel button of the alter dialog speaks of "alteração".
    frm__22_cadastro_paciente include(0);
    frm__22_cadastro_paciente alter(1);
    QEvent enter(QEvent::Enter);
    // The enter event is sent directly, so neither a shown window nor a real pointer is needed.
    // sendEvent delivers at once and does not take ownership, so one event on the stack serves the
    // five widgets and the hints arrive in the loop's order.
    for (QWidget* w : {static_cast<QWidget*>(include.cmd__incluir), static_cast<QWidget*>(alter.cmd__cancelar),
                       static_cast<QWidget*>(include.fra__sexo), static_cast<QWidget*>(include.lbl__paciente_incluir[1]),
                       static_cast<QWidget*>(include.lbl__paciente_incluir[0])})
        QApplication::sendEvent(w, &enter);
    EXPECT_EQ(hints, (QStringList{QStringLiteral("Inclui o novo paciente."),
                                  QStringLiteral("Cancela a alteração dos dados do paciente."),
                                  QStringLiteral("Sexo do paciente."), QStringLiteral("Data de nascimento do paciente."),
                                  QStringLiteral("Incluir Paciente")}));
    EXPECT_EQ(include.cmd__incluir->toolTip(), QStringLiteral("Inclui o novo paciente."));
}

} // namespace
