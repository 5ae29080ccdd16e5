// The Cadastro menu of the main window against the records window's own
// keys: the same procedures, the same prompts, the same rows.
#include "app/mdi__22_potencial.h"
#include "app/menu_cadastro.h"
#include "app_fixture.h"
#include "config/config.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/records_commands.h"
#include "records/records_state.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include "reports/frm__22_relatorio.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QSystemTrayIcon>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>

using namespace platform;

namespace {

// What a command asked, one line per prompt: "Modal:<class>" or "MsgBox:<text>".
QStringList perguntas(const PromptScript& s)
{
    // Builds the list in the order of s.asked(), so comparing two results checks the order of the
    // prompts as well as their text.
    QStringList r;
    for (const PromptRecord& p : s.asked()) {
        switch (p.kind) {
        case PromptRecord::Modal: r << QStringLiteral("Modal:") + p.prompt; break;
        case PromptRecord::MessageBox: r << QStringLiteral("MsgBox:") + p.prompt; break;
        // Any kind other than a dialog or a message box lands here, so an unexpected input prompt
        // shows up in the comparison instead of being dropped.
        default: r << QStringLiteral("Input:") + p.prompt; break;
        }
    }
    return r;
}

// Gives the same form as perguntas() does for a dialog, so an expected list can be compared
// directly with what was asked.
QString modal(const char* classe) { return QStringLiteral("Modal:") + QLatin1String(classe); }
// The message text comes from the string table by entry number: caixa(2053) is "MsgBox:" followed
// by entry 2053, the question asked before a patient is deleted.
QString caixa(int entrada) { return QStringLiteral("MsgBox:") + LoadResString(entrada); }

// Facts a dialog handler notes while the dialog is up.
struct Observado {
    QString nome_paciente;            // patient dialog: name box
    // The numbers start at -1 because the handler writes 0 or higher. A check against 0 therefore
    // fails when the expected dialog did not open, instead of passing on a default.
    int modo_paciente = -1;           // g_byt_modo_paciente
    int consulta_incluir = -1;        // records window's fboo_consulta_incluir
    int tipo_lista = -1;              // standard-text list kind
    int relatorio = -1;               // g_tipo_relatorio while the list is up
    int selecionar_oferecido = -1;    // requester list: Select offered
};

// Common ground for the menu tests: it owns the main window and the script that answers and
// records prompts. A test calls iniciar() first, or fills frame_ itself when it wants the frame in
// an earlier state.
class RecordsMenu : public StartFixture {
protected:
    void TearDown() override
    {
        // The main window must go first, while everything the base fixture takes down is still
        // there for its destructors.
        frame_.reset();
        StartFixture::TearDown();
    }

    // The frame on a database with two patients (Ana Souza: consultations of
    // 01/03/2024 and 10/05/2024; Bruno Lima: 02/04/2024) and one requester,
    // the records window open on Ana Souza's newest consultation.
    void iniciar(bool com_dados = true)
    {
        // The order is fixed: construct, initialize, load, fill the tables, show, activate. The
        // rows go in before the records window exists, so it finds them when it opens. The
        // function returns void because the ASSERT macros need that.
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        if (com_dados) {
            sql("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, cep, estado) "
                "VALUES (1, 'Clínica Aurora', 'Rua B, 2', '(11) 3333-0000', 'Centro', 'São Paulo', '', 'SP')");
            // The key comes first, so Ana Souza is patient 1 and Bruno Lima patient 2. Tests
            // compare g_lng_id_paciente with these numbers.
            for (const char* p : {"(1, 'Ana Souza', 2, '1980-05-10')", "(2, 'Bruno Lima', 1, '1975-01-20')"})
                sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES ") +
                    QLatin1String(p));
            // The columns are the consultation's index key, its own number, the patient, the ISO
            // date and the clinic. Ana Souza owns keys 1 and 2, and key 2 has the later date;
            // Bruno Lima owns key 3.
            for (const char* c : {"(1, 1, 1, '2024-03-01', 1)", "(2, 2, 1, '2024-05-10', 1)",
                                  "(3, 3, 2, '2024-04-02', 1)"})
                sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, "
                                   "id_clinica) VALUES ") + QLatin1String(c));
            // The only text row belongs to consultation 2 and exam type 1. A text found under
            // another exam type was therefore stored by the command being tested.
            sql("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, id_tipo_exame, "
                "Diagnostico, Historia_Clinica, Avaliacao_Final) VALUES (1, 2, 1, 'D-BERA', 'H-BERA', 'A-BERA')");
        }
        // Shown, so that the records window's showing runs its activation.
        frame_->show();
        // After MDIForm_Load alone cadastro() is still null; the records window exists only once
        // the frame has been shown and activated, which the next check confirms.
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        if (com_dados) {
            // Choosing the name also chooses the consultation: patient 1 brings up consultation 2,
            // the later of the two. The case table relies on both numbers.
            cadastro().dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
            ASSERT_EQ(g_lng_id_paciente, 1);
            ASSERT_EQ(g_lng_id_indice_consulta, 2);
        }
        // Drops whatever was asked during start-up, so a test sees only the prompts of its own
        // command. Answers and handlers must therefore be set after iniciar(), not before it.
        script_.clear();
    }

    // Dereferences frame_ unchecked, so it may be used only after frame_ has been filled.
    mdi__22_potencial& frame() { return *frame_; }
    // Needs the records window too, which is null until the frame has been activated. Tests that
    // skip iniciar() must ask frame_->cadastro() instead.
    frm__22_cadastro& cadastro() { return *frame_->cadastro(); }
    template <class T>
    T* controle(const char* nome)
    {
        // Finds the control by its object name and by type; a right name with the wrong type also
        // gives null. The check only records the failure, because an ASSERT cannot be used in a
        // function that returns a value, so the caller can still receive null.
        T* w = cadastro().findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    void sql(const QString& texto)
    {
        // Runs on the same connection the program uses, so the windows see the change the next
        // time they read the tables.
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.exec(texto)) << texto.toStdString() << q.lastError().text().toStdString();
    }
    // Decodes the literal as UTF-8, which keeps accented text such as "Clínica" and "São Paulo"
    // intact on its way to the database.
    void sql(const char* texto) { sql(QString::fromUtf8(texto)); }
    QVariant valor(const QString& texto)
    {
        // Returns the first column of the first row. With no row the result is an invalid
        // QVariant, which reads as 0 through toInt() and as an empty string through toString().
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.exec(texto)) << texto.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    int contar(const char* tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt(); }
    QString historico(int consulta, int tipo, const char* coluna)
    {
        // One text of one consultation and exam type. A missing row and an empty column both come
        // back as an empty string, so a check for text also proves that the row exists.
        return valor(QStringLiteral("SELECT %1 FROM Consulta_Historicos WHERE id_indice_consulta=%2 AND id_tipo_exame=%3")
                         .arg(QLatin1String(coluna))
                         .arg(consulta)
                         .arg(tipo))
            .toString();
    }

    // The handlers that note what the records window's dialogs show.
    void observar_dialogo(Observado& o)
    {
        // The handler keeps a reference to o and fills it while the dialog is up, so o must
        // outlive the command that opens the dialog.
        script_.on_modal([this, &o](QDialog* d) {
            if (auto* p = qobject_cast<frm__22_cadastro_paciente*>(d)) {
                o.nome_paciente = p->txt__dados_cadastro[0]->text();
                // Read here and not after the command, because the mode is only known to hold
                // while the dialog is up.
                o.modo_paciente = g_byt_modo_paciente;
            } else if (auto* l = qobject_cast<frm__22_listas_modelos*>(d)) {
                // The list kind and the report type are noted together, since the list commands
                // set the global only while the list is open and put it back to 0 afterwards.
                o.tipo_lista = l->kind();
                o.relatorio = g_tipo_relatorio;
            } else if (auto* s = qobject_cast<frm__22_cadastro_solicitante*>(d)) {
                // isVisibleTo() tells whether the button would show if the dialog did, so the
                // answer does not depend on the dialog being on screen.
                o.selecionar_oferecido = s->cmd__selecionar->isVisibleTo(s) ? 1 : 0;
            } else if (QString::fromLatin1(d->metaObject()->className()) == QLatin1String("frm__22_consulta_incluir")) {
                // Include and alter open the same dialog class; only this flag of the records
                // window tells them apart.
                o.consulta_incluir = cadastro().fboo_consulta_incluir ? 1 : 0;
            }
            // Each dialog is answered as cancelled, so the command can be observed without its
            // dialog's changes being accepted. A dialog with no branch above, such as the patient
            // search, also ends here with nothing noted.
            return int(QDialog::Rejected);
        });
    }

    PromptScript script_;
    // Declared after script_, so it is destroyed before it even if TearDown() has not already
    // released it.
    std::unique_ptr<mdi__22_potencial> frame_;
};

// ---- Each item against its key ---------------------------------------------------

struct Caso {
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* nome;
    const char* item;
    // The records window's own way to the same command: its toolbar key, or
    // (where it has no key) the control or procedure that runs it.
    const char* tecla;
    // Used only when tecla is null, and called without a check then, so a row must fill one of the
    // two.
    std::function<void(RecordsMenu&, frm__22_cadastro&)> pela_janela;
    // Answers and dialog handlers before the command.
    std::function<void(RecordsMenu&, PromptScript&, Observado&)> preparar;
    // The prompts in the form and order that perguntas() gives; an empty list means that the
    // command must ask nothing.
    QStringList esperado;
    // May be left empty when the prompts alone are the whole check. The preparation step, in
    // contrast, is called without a test and must be given in each row.
    std::function<void(RecordsMenu&, const Observado&)> verificar;
};

// The parameter is a row number of casos() and a flag: true takes the menu item, false the records
// window's own way.
class RecordsMenuItem : public RecordsMenu, public ::testing::WithParamInterface<std::tuple<int, bool>> {
public:
    static const std::vector<Caso>& casos();
    // Public views for the case table.
    using RecordsMenu::cadastro;
    using RecordsMenu::contar;
    using RecordsMenu::controle;
    using RecordsMenu::historico;
    using RecordsMenu::observar_dialogo;
    using RecordsMenu::valor;
    // Stays empty while the program runs on and holds the exit code once it has ended: {0} after
    // an exit answered with yes.
    std::vector<int>& encerrados() { return encerrados_; }
    QString ini_(const QString& s, const QString& k) const { return ini(s, k); }
};

// First called while the suite is being registered, before any fixture exists. The rows can
// therefore hold only callbacks and fixed text, and LoadResString() must already work at that
// point. The static table is built once and then shared.
const std::vector<Caso>& RecordsMenuItem::casos()
{
    // The callbacks receive the base fixture, whose helpers are protected, so they cast to
    // RecordsMenuItem, which makes them public. The cast holds because only the parameterized test
    // below runs these rows, and its fixture derives from that class.
    auto observar = [](RecordsMenu& f, PromptScript&, Observado& o) {
        static_cast<RecordsMenuItem&>(f).observar_dialogo(o);
    };
    // Queues one button answer for the message box the command is about to show.
    auto responder = [](int resposta) {
        return [resposta](RecordsMenu&, PromptScript& s, Observado&) { s.answer_msgbox(resposta); };
    };
    // For commands that have a button in the records window but no toolbar key; click() runs the
    // same slot as a user's press.
    auto botao = [](const char* nome) {
        return [nome](RecordsMenu& f, frm__22_cadastro&) {
            static_cast<RecordsMenuItem&>(f).controle<QPushButton>(nome)->click();
        };
    };
    using F = RecordsMenuItem;
    static const std::vector<Caso> tabela = {
        {"PatientInclude", "mnu__cadastro__paciente_incluir", "key_paciente_incluir", {}, observar,
         {modal("frm__22_cadastro_paciente")},
         [](RecordsMenu&, const Observado& o) {
             // Mode 0 is a new patient, and the name box must be empty although Ana Souza is
             // selected. Altering uses mode 1 and shows her name.
             EXPECT_EQ(o.modo_paciente, 0);
             EXPECT_EQ(o.nome_paciente, QString());
         }},
        {"PatientAlter", "mnu__cadastro__paciente_alterar", "key_paciente_alterar", {}, observar,
         {modal("frm__22_cadastro_paciente")},
         [](RecordsMenu&, const Observado& o) {
             EXPECT_EQ(o.modo_paciente, 1);
             EXPECT_EQ(o.nome_paciente, QStringLiteral("Ana Souza"));
         }},
        {"PatientFind", "mnu__cadastro__paciente_buscar", "key_paciente_procurar", {}, observar,
         {modal("frm__22_cadastro_paciente_buscar")}, {}},
        {"PatientDeleteNo", "mnu__cadastro__paciente_excluir", "key_paciente_excluir", {}, responder(vbNo),
         {caixa(2053)},
         [](RecordsMenu& f, const Observado&) {
             auto& t = static_cast<F&>(f);
             // Answering no must leave the rows and the current patient as they were.
             EXPECT_EQ(t.contar("paciente"), 2);
             EXPECT_EQ(t.contar("consulta"), 3);
             EXPECT_EQ(g_lng_id_paciente, 1);
         }},
        {"PatientDeleteYes", "mnu__cadastro__paciente_excluir", "key_paciente_excluir", {}, responder(vbYes),
         {caixa(2053)},
         [](RecordsMenu& f, const Observado&) {
             auto& t = static_cast<F&>(f);
             // Ana Souza goes with both her consultations and the text row of consultation 2. One
             // patient is left, so Bruno Lima becomes the current one, in the list as well as in
             // the global.
             EXPECT_EQ(t.contar("paciente"), 1);
             EXPECT_EQ(t.valor(QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_paciente=1")).toInt(), 0);
             EXPECT_EQ(t.valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos")).toInt(), 0);
             EXPECT_EQ(t.cadastro().dtc__lista_pacientes_texto(), QStringLiteral("Bruno Lima"));
             EXPECT_EQ(g_lng_id_paciente, 2);
         }},
        {"ConsultationInclude", "mnu__cadastro__consulta_incluir", "key_consulta_incluir", {}, observar,
         {modal("frm__22_consulta_incluir")},
         [](RecordsMenu&, const Observado& o) { EXPECT_EQ(o.consulta_incluir, 1); }},
        {"ConsultationAlter", "mnu__cadastro__consulta_alterar", nullptr,
         [](RecordsMenu&, frm__22_cadastro& c) { c.sub__key_consulta_alterar(); }, observar,
         {modal("frm__22_consulta_incluir")},
         [](RecordsMenu&, const Observado& o) { EXPECT_EQ(o.consulta_incluir, 0); }},
        {"ConsultationDeleteNo", "mnu__cadastro__consulta_excluir", "key_consulta_excluir", {}, responder(vbNo),
         {caixa(2052)},
         [](RecordsMenu& f, const Observado&) {
             EXPECT_EQ(static_cast<F&>(f).contar("consulta"), 3);
             EXPECT_EQ(g_lng_id_indice_consulta, 2);
         }},
        {"ConsultationDeleteYes", "mnu__cadastro__consulta_excluir", "key_consulta_excluir", {}, responder(vbYes),
         {caixa(2052)},
         [](RecordsMenu& f, const Observado&) {
             auto& t = static_cast<F&>(f);
             // Three consultations become two, and the text row that hung on consultation 2 goes
             // with it.
             EXPECT_EQ(t.contar("consulta"), 2);
             EXPECT_EQ(t.valor(QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_indice_consulta=2")).toInt(), 0);
             EXPECT_EQ(t.valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos")).toInt(), 0);
             // The patient's remaining consultation is now the current one.
             EXPECT_EQ(g_lng_id_indice_consulta, 1);
             // The global holds the date as displayed: 2024-03-01 in the table is 01/03/2024 here.
             EXPECT_EQ(g_str_data_consulta, QStringLiteral("01/03/2024"));
         }},
        {"ConsultationSave", "mnu__cadastro__consulta_salvar", "key_salvar_dados", {},
         [](RecordsMenu& f, PromptScript&, Observado&) {
             // Only changes the text on screen; the database still says D-BERA until the save
             // command runs.
             static_cast<F&>(f).controle<QLineEdit>("txt__diagnostico")->setText(QStringLiteral("Diagnóstico novo"));
         },
         {},
         [](RecordsMenu& f, const Observado&) {
             auto& t = static_cast<F&>(f);
             EXPECT_EQ(t.historico(2, 1, "Diagnostico"), QStringLiteral("Diagnóstico novo"));
             // Saving the changed diagnosis must not lose the other texts of the same row.
             EXPECT_EQ(t.historico(2, 1, "Historia_Clinica"), QStringLiteral("H-BERA"));
         }},
        {"DiagnosisList", "mnu__cadastro__consulta_lista_diagnostico", nullptr, botao("cmd__diagnostico"), observar,
         {modal("frm__22_listas_modelos")},
         [](RecordsMenu&, const Observado& o) {
             EXPECT_EQ(o.tipo_lista, 2);
             // In the three list commands the report type is the list kind plus one: diagnosis 2
             // and 3, history 0 and 1, evaluation 1 and 2. The global must be back at 0 once the
             // list has closed.
             EXPECT_EQ(o.relatorio, 3);
             EXPECT_EQ(g_tipo_relatorio, 0);
         }},
        {"HistoryList", "mnu__cadastro__consulta_lista_historias", nullptr, botao("cmd__historia_clinica"), observar,
         {modal("frm__22_listas_modelos")},
         [](RecordsMenu&, const Observado& o) {
             EXPECT_EQ(o.tipo_lista, 0);
             EXPECT_EQ(o.relatorio, 1);
             EXPECT_EQ(g_tipo_relatorio, 0);
         }},
        {"EvaluationList", "mnu__cadastro__consulta_lista_avaliacao", nullptr, botao("cmd__avaliacao_final"), observar,
         {modal("frm__22_listas_modelos")},
         [](RecordsMenu&, const Observado& o) {
             EXPECT_EQ(o.tipo_lista, 1);
             EXPECT_EQ(o.relatorio, 2);
             EXPECT_EQ(g_tipo_relatorio, 0);
         }},
        {"Requester", "mnu__cadastro__solicitante", nullptr,
         [](RecordsMenu&, frm__22_cadastro& c) { c.sub__key_solicitante(); }, observar,
         {modal("frm__22_cadastro_solicitante")},
         [](RecordsMenu&, const Observado& o) { EXPECT_EQ(o.selecionar_oferecido, 0); }},
        {"ExitNo", "mnu__cadastro__sair", "key_sair", {}, responder(vbNo), {caixa(2051)},
         [](RecordsMenu& f, const Observado&) {
             auto& t = static_cast<F&>(f);
             // The question was answered with no, so no exit code may have been recorded.
             EXPECT_TRUE(t.encerrados().empty());
         }},
        {"ExitYes", "mnu__cadastro__sair", "key_sair", {}, responder(vbYes), {caixa(2051)},
         [](RecordsMenu& f, const Observado&) {
             auto& t = static_cast<F&>(f);
             EXPECT_EQ(t.encerrados(), std::vector<int>{0});
             // Leaving also writes the selected patient's name to the ini settings.
             EXPECT_EQ(t.ini_(secao::ESTADO_SISTEMA, chave::str_estado_ultimo_paciente_selecionado),
                       QStringLiteral("Ana Souza"));
         }},
    };
    return tabela;
}

TEST_P(RecordsMenuItem, DoesWhatTheRecordsWindowsKeyDoes)
{
    // The 16 rows run twice each, which makes 32 tests. Each has a fixture of its own, so a row
    // that deletes a patient does not disturb the next.
    const Caso& c = casos()[std::get<0>(GetParam())];
    const bool pelo_menu = std::get<1>(GetParam());
    iniciar();
    Observado o;
    // Comes after iniciar(), which clears the script, and before the command, which needs its
    // answers waiting.
    c.preparar(*this, script_, o);
    if (pelo_menu) {
        QAction* item = frame().mnu(QString::fromLatin1(c.item));
        // Triggering a disabled action does nothing at all. Without this check a disabled item
        // would only show up as a puzzling list of missing prompts.
        ASSERT_TRUE(item->isEnabled()) << c.item;
        item->trigger();
    } else if (c.tecla) {
        QAction* tecla = cadastro().tecla(QString::fromLatin1(c.tecla));
        ASSERT_NE(tecla, nullptr) << c.tecla;
        ASSERT_TRUE(tecla->isEnabled()) << c.tecla;
        tecla->trigger();
    } else {
        c.pela_janela(*this, cadastro());
    }
    EXPECT_EQ(perguntas(script_), c.esperado);
    // Every message box among these commands is a yes/no question. Rows that open only dialogs, or
    // ask nothing, pass through the loop without a check.
    for (const PromptRecord& m : script_.messages())
        EXPECT_EQ(m.style, vbYesNo | vbQuestion) << m.prompt.toStdString();
    if (c.verificar)
        c.verificar(*this, o);
}

INSTANTIATE_TEST_SUITE_P(
    Cadastro, RecordsMenuItem,
    ::testing::Combine(::testing::Range(0, int(RecordsMenuItem::casos().size())), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
        // Row PatientInclude, for example, gives PatientInclude_Menu and
        // PatientInclude_RecordsWindow.
        return std::string(RecordsMenuItem::casos()[std::get<0>(i.param)].nome) +
               (std::get<1>(i.param) ? "_Menu" : "_RecordsWindow");
    });

// ---- The two roads in one run ---------------------------------------------------------

TEST_F(RecordsMenu, MenuAndToolbarAskTheSameInTheSameOrder)
{
    iniciar();
    // An answer of 0 means that the command opens a dialog and no message box, so nothing is
    // queued for it.
    struct Par { const char* item; const char* tecla; int resposta; };
    // Each pair answers so that nothing changes, so both roads meet the
    // same data.
    const Par pares[] = {
        {"mnu__cadastro__paciente_excluir", "key_paciente_excluir", vbNo},
        {"mnu__cadastro__consulta_excluir", "key_consulta_excluir", vbNo},
        {"mnu__cadastro__paciente_incluir", "key_paciente_incluir", 0},
        {"mnu__cadastro__paciente_buscar", "key_paciente_procurar", 0},
        {"mnu__cadastro__consulta_incluir", "key_consulta_incluir", 0},
        {"mnu__cadastro__sair", "key_sair", vbNo},
    };
    for (const Par& p : pares) {
        QStringList vistos[2];
        for (int via = 0; via < 2; ++via) {
            // Cleared before each way, so the second list does not still contain the prompts of
            // the first.
            script_.clear();
            if (p.resposta)
                script_.answer_msgbox(p.resposta);
            if (via == 0)
                frame().mnu(QString::fromLatin1(p.item))->trigger();
            else
                cadastro().tecla(QString::fromLatin1(p.tecla))->trigger();
            vistos[via] = perguntas(script_);
        }
        // Two empty lists would be equal too, so the menu's way must have asked something before
        // the comparison means anything.
        EXPECT_FALSE(vistos[0].isEmpty()) << p.item;
        EXPECT_EQ(vistos[0], vistos[1]) << p.item;
    }
    // Confirms that no pair changed the data, without which the two ways would not have met the
    // same rows.
    EXPECT_EQ(contar("paciente"), 2);
    EXPECT_EQ(contar("consulta"), 3);
    EXPECT_TRUE(encerrados_.empty());
}

// ---- Pop-ups ------------------------------------------------------------------------------

TEST_F(RecordsMenu, RecordsPopUpsAndTrayPopUpShowTheMenusOwnItems)
{
    iniciar();
    frame().show();
    // Hides the outer Caso inside this test; here a row links a control to the submenu its right
    // click opens.
    struct Caso { const char* controle; const char* submenu; const char* item; QStringList esperado; };
    const Caso casos[] = {
        {"dtc__lista_pacientes", "mnu__cadastro__paciente", "mnu__cadastro__paciente_incluir",
         {modal("frm__22_cadastro_paciente")}},
        {"tab__data_consultas", "mnu__cadastro__consulta", "mnu__cadastro__consulta_excluir", {caixa(2052)}},
    };
    for (const Caso& c : casos) {
        QWidget* w = controle<QWidget>(c.controle);
        ASSERT_NE(w, nullptr);
        QMenu* menu = frame().submenu(QString::fromLatin1(c.submenu));
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_TRUE(menu->isVisible()) << c.controle;
        QAction* item = frame().mnu(QString::fromLatin1(c.item));
        // Compares the action object itself, so the pop-up must hold the menu's own item and not a
        // copy with the same caption.
        EXPECT_TRUE(menu->actions().contains(item)) << c.item;
        script_.clear();
        // Queued for both rows, though only the consultation's deletion asks; the patient row
        // opens a dialog instead.
        script_.answer_msgbox(vbNo);
        item->trigger();  // chosen from the pop-up
        // Triggering the action from code does not close the pop-up as a user's click would, so it
        // is closed here before the next one opens.
        menu->close();
        EXPECT_EQ(perguntas(script_), c.esperado) << c.item;
    }
    // The tray icon's pop-up is the whole Cadastro menu, with these submenus.
    frame().sub__icone_bandeja(QSystemTrayIcon::Context);
    QMenu* cadastro_menu = frame().submenu(QStringLiteral("mnu__cadastro"));
    EXPECT_TRUE(cadastro_menu->isVisible());
    // A submenu appears in its parent's actions() as its menuAction(), so that is what has to be
    // looked for.
    EXPECT_TRUE(cadastro_menu->actions().contains(frame().submenu(QStringLiteral("mnu__cadastro__paciente"))->menuAction()));
    EXPECT_TRUE(cadastro_menu->actions().contains(frame().mnu(QStringLiteral("mnu__cadastro__solicitante"))));
    cadastro_menu->close();
    EXPECT_EQ(contar("consulta"), 3);
}

// ---- Items without their window, and items the records window disables --------------

TEST_F(RecordsMenu, ItemsWhoseWindowIsMissingStayDisabledAndInert)
{
    iniciar();
    // A patient and a consultation are current.
    cadastro().sub__seta_controles_cadastro_consulta(1);
    // The return from the acquisition window has its window now; with none
    // open it does nothing.
    EXPECT_FALSE(frame().item_sem_janela(QStringLiteral("mnu__cadastro__abrir")));
    frame().mnu(QStringLiteral("mnu__cadastro__abrir"))->trigger();
    // In this global 1 stands for the records window as the work window and 2 for the acquisition
    // window, so the module must not have changed.
    EXPECT_EQ(g_modulo_ativo, 1);
    EXPECT_FALSE(frame().mnu(QStringLiteral("mnu__cadastro__mapa"))->isVisible());
    EXPECT_TRUE(script_.asked().empty()) << perguntas(script_).join(u'|').toStdString();
    // The print item has its window now: it opens the print dialog.
    const QString imprimir = QStringLiteral("mnu__cadastro__imprimir");
    frame().habilitar_menu(imprimir, true);
    EXPECT_FALSE(frame().item_sem_janela(imprimir));
    EXPECT_TRUE(frame().mnu(imprimir)->isEnabled());
    frame().mnu(imprimir)->trigger();
    // Looks for the dialog among the prompts instead of comparing the whole list, so other prompts
    // beside it do not fail the test.
    EXPECT_TRUE(perguntas(script_).contains(QStringLiteral("Modal:frm__22_imprimir")))
        << perguntas(script_).join(u'|').toStdString();
    EXPECT_EQ(frame().mnu(QStringLiteral("mnu__cadastro__abrir"))->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(RecordsMenu, ItemsTheRecordsWindowDisablesDoNothing)
{
    iniciar(false);  // no patient at all
    for (const char* nome : {"mnu__cadastro__paciente_alterar", "mnu__cadastro__paciente_excluir",
                             "mnu__cadastro__consulta_excluir", "mnu__cadastro__consulta_alterar",
                             "mnu__cadastro__consulta_salvar", "mnu__cadastro__imprimir"}) {
        QAction* a = frame().mnu(QString::fromLatin1(nome));
        EXPECT_FALSE(a->isEnabled()) << nome;
        // Triggered even though it is disabled, so the empty prompt list at the end proves that
        // the item really does nothing.
        a->trigger();
    }
    EXPECT_FALSE(frame().submenu(QStringLiteral("mnu__cadastro__consulta"))->menuAction()->isEnabled());
    EXPECT_TRUE(script_.asked().empty()) << perguntas(script_).join(u'|').toStdString();
}

TEST_F(RecordsMenu, OnceTheirWindowsExistPrintAndReturnRunThem)
{
    iniciar();
    // The hooks count into these locals by reference, while the frame lives on until TearDown(),
    // so nothing may run them after the test body ends.
    int impressoes = 0, voltas = 0;
    records::JanelasComandos janelas;
    janelas.imprimir = [&] { ++impressoes; };
    frame().definir_janelas_comandos(janelas);
    frame().definir_modulo_cadastro_aquisicao([&] { ++voltas; });
    EXPECT_TRUE(frame().mnu(QStringLiteral("mnu__cadastro__imprimir"))->isEnabled());

    // From the records window the texts on display are stored first.
    controle<QLineEdit>("txt__diagnostico")->setText(QStringLiteral("Antes de imprimir"));
    frame().mnu(QStringLiteral("mnu__cadastro__imprimir"))->trigger();
    EXPECT_EQ(impressoes, 1);
    // The print hook only counts, so the stored text can only come from the command itself.
    EXPECT_EQ(historico(2, 1, "Diagnostico"), QStringLiteral("Antes de imprimir"));

    // With the acquisition window as the work window the print window opens
    // at once, nothing of the records window stored.
    controle<QLineEdit>("txt__diagnostico")->setText(QStringLiteral("Não guardado"));
    g_modulo_ativo = 2;
    frame().mnu(QStringLiteral("mnu__cadastro__imprimir"))->trigger();
    EXPECT_EQ(impressoes, 2);
    // Still the text stored by the first print: with module 2 the edit on screen stays out of the
    // database.
    EXPECT_EQ(historico(2, 1, "Diagnostico"), QStringLiteral("Antes de imprimir"));

    // The acquisition window enables its return while it is the work window.
    frame().habilitar_menu(QStringLiteral("mnu__cadastro__abrir"), true);
    ASSERT_TRUE(frame().mnu(QStringLiteral("mnu__cadastro__abrir"))->isEnabled());
    frame().mnu(QStringLiteral("mnu__cadastro__abrir"))->trigger();
    EXPECT_EQ(voltas, 1);
    EXPECT_TRUE(script_.asked().empty()) << perguntas(script_).join(u'|').toStdString();
    // The module is a global and outlives this test body, so it is put back to the records window
    // before the frame is taken down.
    g_modulo_ativo = 1;
}

// ---- Exit while the acquisition window works ----------------------------------------------

TEST_F(RecordsMenu, ExitWhileTheAcquisitionIsTheWorkWindowGoesBackInsteadOfEnding)
{
    iniciar();
    int saidas = 0;
    // Takes the place of ending the program while module 2 is active; the question of entry 2051
    // is then not asked either.
    frame().definir_saida_aquisicao([&] { ++saidas; });
    g_modulo_ativo = 2;
    frame().mnu(QStringLiteral("mnu__cadastro__sair"))->trigger();
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(script_.asked().empty()) << perguntas(script_).join(u'|').toStdString();
    EXPECT_TRUE(encerrados_.empty());
    EXPECT_FALSE(frame().encerrado());
    g_modulo_ativo = 1;
}

// ---- Requester list -------------------------------------------------------------------------

TEST_F(RecordsMenu, ClosingTheRequesterListShowsTheConsultationAgain)
{
    iniciar();
    QLabel* nome = controle<QLabel>("lbd__solicitante_nome");
    ASSERT_NE(nome, nullptr);
    // Consultation 2 points to clinic 1, whose name this label shows.
    EXPECT_EQ(nome->text(), QStringLiteral("Clínica Aurora"));
    // Changed behind the window's back; the list itself changes nothing.
    sql("UPDATE clinica SET nome='Clínica Boreal' WHERE id_clinica=1");
    frame().mnu(QStringLiteral("mnu__cadastro__solicitante"))->trigger();
    EXPECT_EQ(perguntas(script_), QStringList{modal("frm__22_cadastro_solicitante")});
    // The update above touched only the table. The new name can appear only if the command reads
    // the consultation again after the list closes, even when it closes without a change.
    EXPECT_EQ(nome->text(), QStringLiteral("Clínica Boreal"));
}

TEST_F(RecordsMenu, RequesterListFromAnotherExamTabStoresTheTextsUnderThatTabOnly)
{
    iniciar();
    QTabBar* exames = controle<QTabBar>("tab__exames");
    ASSERT_GT(exames->count(), 1);
    exames->setCurrentIndex(1);  // MLR
    // The exam code is not the tab index: tab 1 is code 2. The codes are what the text rows are
    // stored under.
    ASSERT_EQ(cadastro().codigo_exame_selecionado(), 2);
    controle<QLineEdit>("txt__diagnostico")->setText(QStringLiteral("D-MLR"));
    frame().mnu(QStringLiteral("mnu__cadastro__solicitante"))->trigger();
    // No row for exam type 2 was inserted at the start, so this one was created by the command;
    // the two checks that follow show that type 1 was left alone.
    EXPECT_EQ(historico(2, 2, "Diagnostico"), QStringLiteral("D-MLR"));
    EXPECT_EQ(historico(2, 1, "Diagnostico"), QStringLiteral("D-BERA"));
    EXPECT_EQ(historico(2, 1, "Avaliacao_Final"), QStringLiteral("A-BERA"));
    // Showing the consultation again must keep the chosen exam tab and its text, not fall back to
    // the first tab.
    EXPECT_EQ(controle<QLineEdit>("txt__diagnostico")->text(), QStringLiteral("D-MLR"));
}

// ---- Errors ----------------------------------------------------------------------------------

TEST_F(RecordsMenu, ACommandThatFailsNamesItsClickProcedureAndTheMainWindow)
{
    // The frame without its records window: every command that hands over
    // to it fails, and says where.
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    ASSERT_TRUE(frame_->MDIForm_Initialize());
    frame_->MDIForm_Load();
    ASSERT_EQ(frame_->cadastro(), nullptr);
    // With module 1 the commands go to the records window, which does not exist here, and that is
    // what makes them fail.
    g_modulo_ativo = 1;
    int verificados = 0;
    for (const comando_menu_cadastro& c : gfun__comandos_menu_cadastro()) {
        const QString item = QString::fromLatin1(c.item);
        // These three do not depend on the records window in the same way: the return does
        // nothing, the printer set-up belongs to the frame, and leaving is checked separately
        // below.
        if (item == QLatin1String("mnu__cadastro__abrir") || item == QLatin1String("mnu__cadastro__configurar_pagina") ||
            item == QLatin1String("mnu__cadastro__sair"))
            continue;
        script_.clear();
        (frame().*c.click)();
        ASSERT_EQ(script_.messages().size(), 1u) << c.item;
        // Taken as a copy, since the next turn of the loop clears the script.
        const PromptRecord m = script_.messages()[0];
        EXPECT_EQ(m.prompt, standard_error_text(gfun__procedimento_click(c.item), QStringLiteral("mdi__22_potencial"), 91,
                                                QStringLiteral("Object variable or With block variable not set")))
            << c.item;
        EXPECT_TRUE(m.prompt.contains(QStringLiteral("[") + item + QStringLiteral("_Click]")));
        EXPECT_TRUE(m.prompt.endsWith(QStringLiteral(" Formulário: [mdi__22_potencial]")));
        // The error box carries only the critical icon, with no yes/no buttons, unlike the
        // questions of the working commands.
        EXPECT_EQ(m.style, vbCritical);
        ++verificados;
    }
    // The 17 commands of the table less the three skipped. A command added to the table must be
    // added here too.
    EXPECT_EQ(verificados, 14);
    // Leaving still works: the frame asks itself.
    script_.clear();
    script_.answer_msgbox(vbNo);
    frame().mnu__cadastro__sair_Click();
    EXPECT_EQ(perguntas(script_), QStringList{caixa(2051)});
    g_modulo_ativo = 0;
}

TEST(RecordsMenuCommand, RunTimeErrorGoesToTheStandardBoxAndEndsTheCommand)
{
    // There is no fixture in this test, so it needs its own script to receive the box.
    PromptScript script;
    bool depois = false;
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_salvar_Click"), [&] {
        throw RuntimeError(3021, QStringLiteral("Either BOF or EOF is True"));
        // Out of reach after the throw; it stands for the rest of a command, which must not run
        // once an error has been raised.
        depois = true;
    });
    EXPECT_FALSE(depois);
    ASSERT_EQ(script.messages().size(), 1u);
    // Spelled out piece by piece and not through standard_error_text(), so the layout itself is
    // tested: entry 4000, number and description, entry 4001, the procedure in brackets, entry
    // 4002 and the form.
    EXPECT_EQ(script.messages()[0].prompt,
              LoadResString(4000) + QStringLiteral("3021 (Either BOF or EOF is True) ") + LoadResString(4001) +
                  QStringLiteral(" [mnu__cadastro__consulta_salvar_Click] ") + LoadResString(4002) +
                  QStringLiteral(" Formulário: [mdi__22_potencial]"));
    EXPECT_EQ(script.messages()[0].style, vbCritical);
}

TEST(RecordsMenuCommand, EveryCommandedItemIsACadastroItem)
{
    QStringList vistos;
    for (const comando_menu_cadastro& c : gfun__comandos_menu_cadastro()) {
        vistos << QString::fromLatin1(c.item);
        bool achado = false;
        // Looks for a menu entry with the same name whose parent starts with mnu__cadastro, which
        // also accepts items inside the two submenus.
        for (const item_menu& it : gfun__itens_menu())
            achado |= qstrcmp(it.nome, c.item) == 0 && QByteArray(it.pai).startsWith("mnu__cadastro");
        EXPECT_TRUE(achado) << c.item;
        EXPECT_EQ(gfun__procedimento_click(c.item), QString::fromLatin1(c.item) + QStringLiteral("_Click"));
    }
    // Every captioned item of the menu but its two submenus has a command.
    for (const item_menu& it : gfun__itens_menu()) {
        const QByteArray pai(it.pai);
        // Leaves out other menus and the separator lines, whose caption is a dash and which have
        // nothing to run.
        if (!pai.startsWith("mnu__cadastro") || qstrcmp(it.legenda, "-") == 0)
            continue;
        const QString nome = QString::fromLatin1(it.nome);
        if (nome == QLatin1String("mnu__cadastro__paciente") || nome == QLatin1String("mnu__cadastro__consulta"))
            continue;
        EXPECT_TRUE(vistos.contains(nome)) << it.nome;
    }
    // The searches above would pass with an item listed twice; the exact count catches that.
    EXPECT_EQ(vistos.size(), 17);
}

// ---- Printer set-up ----------------------------------------------------------------------------

TEST_F(RecordsMenu, PrinterSetUpShowsThePrinterDialogAndSwallowsCancelAndErrors)
{
    // Constructed only, neither initialized nor loaded: the printer set-up must work without the
    // database or the records window.
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    QPrinter* impressora = frame().impressora();
    const QString antes = impressora->printerName();
    const auto orientacao = impressora->pageLayout().orientation();
    bool mesma_impressora = false;
    script_.on_modal([&](QDialog* d) {
        auto* p = qobject_cast<QPrintDialog*>(d);
        // Compares addresses, so the dialog must work on the frame's own printer and not on a
        // copy. A dialog of another class leaves the flag false.
        mesma_impressora = p && p->printer() == impressora;
        return int(QDialog::Rejected);
    });
    frame().mnu(QStringLiteral("mnu__cadastro__configurar_pagina"))->trigger();
    EXPECT_TRUE(mesma_impressora);
    EXPECT_EQ(perguntas(script_), QStringList{modal("QPrintDialog")});
    // The paper chosen there is the paper the report viewer prints on; the
    // copies are each print's own, never carried from the set-up.
    script_.clear();
    script_.on_modal([](QDialog* d) {
        auto* p = qobject_cast<QPrintDialog*>(d);
        if (!p)
            return int(QDialog::Rejected);
        p->printer()->setPageOrientation(QPageLayout::Landscape);
        // Three copies are asked for in the set-up, yet both the viewer and the frame's printer
        // must read 1 afterwards, while the landscape setting stays.
        p->printer()->setCopyCount(3);
        return int(QDialog::Accepted);
    });
    frame().mnu(QStringLiteral("mnu__cadastro__configurar_pagina"))->trigger();
    {
        // Created after the dialog was accepted, so it shows what a report opened from now on
        // would print with.
        frm__22_relatorio viewer(relatorio::modelo_relatorio{});
        EXPECT_EQ(viewer.impressora().pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(viewer.impressora().copyCount(), 1);
    }
    EXPECT_EQ(impressora->copyCount(), 1);
    // Undoes the landscape choice made by the accepted dialog above.
    impressora->setPageOrientation(orientacao);
    EXPECT_EQ(impressora->printerName(), antes);

    // A failure inside the dialog passes without a word.
    script_.clear();
    // The return type must be written out: the body only throws, so the lambda would otherwise
    // return void and not fit the handler.
    script_.on_modal([](QDialog*) -> int { throw RuntimeError(32755, QStringLiteral("Cancel was selected.")); });
    frame().mnu(QStringLiteral("mnu__cadastro__configurar_pagina"))->trigger();
    // Unlike the other menu commands, which report a run-time error in the standard box, this one
    // ends silently.
    EXPECT_TRUE(script_.messages().empty());
}

} // namespace
