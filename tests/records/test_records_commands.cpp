// The records window's commands through its toolbar and public procedures,
// over real database files with the dialogs answered by script: patient
// include, alter, delete and search, consultation include, alter and
// delete with the 12-consultation limit, the standard-text lists, the
// requester menu, the windows of other parts, the toolbar hint, and the
// keys' states after each command.
#include "records_fixture.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/frm__22_cadastro_consulta_incluir.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/frm__22_cadastro_paciente_buscar.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/records_commands.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QToolBar>
#include <memory>

using recfix::RecordsDb;
using recfix::Textos;

namespace {

// The question and limit texts are compared whole with what the prompt script recorded, so a
// change of wording in the program has to be made here too.
const QString k_pergunta_paciente = QStringLiteral("Tem certeza que deseja excluir o paciente selecionado?");
const QString k_pergunta_consulta = QStringLiteral("Tem certeza que deseja excluir a consulta selecionada?");
const QString k_limite = QStringLiteral("O número máximo de consultas por paciente é 12.");

// Adds to the window fixture a way to reopen the window on fresh data, and short readers for key
// states, tabs and row counts. The tests mix three sources: the widgets, the g_ globals and the
// database rows.
class records_commands : public recfix::RecordsWindow {
protected:
    // The window goes first, while the database and the rest of the base fixture still exist. The
    // two globals written by the list commands are zeroed so that the next test does not inherit
    // them.
    void TearDown() override
    {
        w.reset();
        g_tipo_relatorio = 0;
        g_byt_tipo_lista_modelos = 0;
        RecordsWindow::TearDown();
    }
    // Can be called again inside a loop over cases: the old window is destroyed, the globals are
    // cleared, and a new window reads the rows as they are now. Rows must therefore be inserted
    // before the call. The last selected patient in g_ini is also set before it and survives the
    // clearing.
    frm__22_cadastro& abrir()
    {
        w.reset();
        recfix::limpar_estado_global();
        return abrir_janela();
    }
    // The enabled state is read from the toolbar action itself, so it is the state the operator
    // sees.
    bool ligada(const char* key) const { return w->tecla(QString::fromLatin1(key))->isEnabled(); }
    // Text of the selected tab. With no tab selected the index is -1 and Qt gives an empty text.
    QString aba_atual(const char* nome) const
    {
        QTabBar* t = c<QTabBar>(nome);
        return t->tabText(t->currentIndex());
    }
    // setText does not raise textEdited, only textChanged, so the window has to notice the new
    // text without relying on keyboard input.
    void digitar_diagnostico(const QString& texto) { c<QLineEdit>("txt__diagnostico")->setText(texto); }
    // First column of the first row, used for counts and also to look up an id. A failed statement
    // or an empty result gives -1, so a broken query cannot pass for a count of 0.
    int contar(const QString& sql, const QVariantList& valores = {}) const
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(sql);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return -1;
        return q.value(0).toInt();
    }
};

// Fills the patient dialog and presses its OK button.
std::function<int(QDialog*)> gravar_paciente(const QString& nome, const QString& nascimento = QStringLiteral("05/03/1980"),
                                             QString* titulo = nullptr)
{
    // Captured by value because the handler runs after this function has returned, when its
    // reference parameters may be gone. Only the pointer titulo is shared, so the caller's string
    // must live until the dialog has run.
    return [=](QDialog* d) {
        auto* p = qobject_cast<frm__22_cadastro_paciente*>(d);
        if (!p)
            return int(QDialog::Rejected);
        if (titulo)
            *titulo = p->windowTitle();
        p->txt__dados_cadastro[0]->setText(nome);
        p->txt__dados_cadastro[1]->setText(QStringLiteral("Rua das Flores, 10"));
        p->meb__data_nascimento->setText(nascimento);
        // Option 1 is the one the window later shows as "Feminino".
        p->opt__sexo[1]->setChecked(true);
        // The click runs the dialog's own checks and its save. Returning result() instead of a
        // fixed Accepted lets a refused save reach the window as it would with an operator.
        p->cmd__incluir->click();
        return p->result();
    };
}

// Types a date into the consultation dialog and presses its OK button.
std::function<int(QDialog*)> gravar_consulta(const QString& data)
{
    // One handler serves both include and alter: it presses the include button when the dialog
    // shows it and the alter button otherwise. The date is copied, since the handler outlives this
    // call.
    return [=](QDialog* d) {
        auto* k = qobject_cast<frm__22_consulta_incluir*>(d);
        if (!k)
            return int(QDialog::Rejected);
        k->meb__data_consulta->setText(data);
        (k->cmd__incluir->isVisibleTo(k) ? k->cmd__incluir : k->cmd__alterar)->click();
        return k->result();
    };
}

// ---- Toolbar hint ----------------------------------------------------------------

TEST(records_hint, PointerPlaceGivesTheButtonsHint)
{
    // A key, a separator, two keys sharing an edge, a key without a hint.
    const std::vector<records::BotaoDica> barra = {
        {0, 30, 110}, {30, 8, 0}, {38, 30, 111}, {68, 30, 112}, {98, 30, 0},
    };
    // dica has three outcomes: a number is the hint to show, 0 clears the hint, and nullopt leaves
    // the present one alone.
    struct Caso {
        int x;
        std::optional<int> dica;
    };
    // Each button covers its place and width with both edges counted. The button at 38 with width
    // 30 reaches 68, where the next one starts, so 68 still gives 111 and 69 is the first place to
    // give 112. The last button ends at 98 + 30 = 128, which makes 129 lie outside.
    const Caso casos[] = {
        {0, 110},  {15, 110}, {30, 110},            // the right edge still belongs to the key
        {31, 0},   {37, 0},                         // over the separator: cleared
        {38, 111}, {68, 111},                       // a shared edge: the earlier key wins
        {69, 112}, {100, 0}, {128, 0},              // the key without a hint clears
        {129, std::nullopt}, {-1, std::nullopt},    // beyond the buttons: kept
    };
    for (const Caso& k : casos)
        EXPECT_EQ(records::dica_na_posicao(barra, k.x), k.dica) << k.x;
}

TEST_F(records_commands, ToolbarHintFollowsThePointer)
{
    paciente(QStringLiteral("Ana Lima"));
    abrir();
    QToolBar* barra = w->findChild<QToolBar*>(QStringLiteral("tlb__cadastro"));
    ASSERT_NE(barra, nullptr);
    // The button is found through its action, so the test does not depend on fixed widths. Its x()
    // is relative to the toolbar, the same measure the mouse-move procedure takes.
    QWidget* incluir = barra->widgetForAction(w->tecla(QStringLiteral("key_paciente_incluir")));
    w->tlb__cadastro_MouseMove(incluir->x() + incluir->width() / 2);
    EXPECT_EQ(dica, QStringLiteral("Incluir Paciente"));
    QWidget* compras = barra->widgetForAction(w->tecla(QStringLiteral("key_comprar_acessorios")));
    // The purchase key has no hint, so passing over it clears the text left by the key before.
    w->tlb__cadastro_MouseMove(compras->x() + 1);
    EXPECT_EQ(dica, QString());
    // A mark that no key would set: finding it unchanged shows that a pointer beyond the buttons
    // neither clears nor replaces the hint.
    dica = QStringLiteral("antes");
    w->tlb__cadastro_MouseMove(barra->width() + 50);
    EXPECT_EQ(dica, QStringLiteral("antes"));
}

// ---- Patient include and alter -----------------------------------------------------

TEST_F(records_commands, IncludedPatientIsShownAndCurrent)
{
    // existentes are the patients present before the include. anterior and proximo say whether the
    // keys to the previous and next patient are on once novo is shown.
    struct Caso {
        QStringList existentes;
        QString novo;
        bool anterior, proximo;  // move keys afterwards
    };
    // The four cases put the new name alone, in the middle, at the end and at the start of the
    // list sorted by name. Bruno between Ana and Carla has both move keys on; Zeca after Ana has
    // only the previous one.
    const Caso casos[] = {
        {{}, QStringLiteral("Bruno Souza"), false, false},
        {{QStringLiteral("Ana Lima"), QStringLiteral("Carla Dias")}, QStringLiteral("Bruno Souza"), true, true},
        {{QStringLiteral("Ana Lima")}, QStringLiteral("Zeca Pires"), true, false},
        {{QStringLiteral("Carla Dias")}, QStringLiteral("Ana Lima"), false, true},
    };
    for (const Caso& k : casos) {
        // Consultations are deleted before the patients they point to, so no row is left referring
        // to a missing patient.
        exec(QStringLiteral("DELETE FROM consulta"));
        exec(QStringLiteral("DELETE FROM paciente"));
        for (const QString& n : k.existentes)
            consulta(paciente(n), QDate(2012, 2, 1));
        abrir();
        platform::PromptScript script;
        QString titulo;
        script.on_modal(gravar_paciente(k.novo, QStringLiteral("05/03/1980"), &titulo));
        w->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_incluir"));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        EXPECT_EQ(titulo, QStringLiteral("Incluir Paciente"));
        // The id is read back by name. A patient that was not stored gives -1 and stops the test
        // before the comparisons with the window.
        const int id = contar(QStringLiteral("SELECT id_paciente FROM paciente WHERE nome=?"), {k.novo});
        ASSERT_GT(id, 0) << k.novo.toStdString();
        // The new patient must show in each place that names the current one: the list text, the
        // combo box and the globals for id, name and list entry.
        EXPECT_EQ(w->dtc__lista_pacientes_texto(), k.novo);
        EXPECT_EQ(c<QComboBox>("dtc__lista_pacientes")->currentText(), k.novo);
        EXPECT_EQ(g_lng_id_paciente, id);
        EXPECT_EQ(g_str_nome_paciente, k.novo);
        EXPECT_EQ(g_str_paciente_lista, k.novo);
        EXPECT_EQ(c<QLabel>("lbd__paciente__endereco")->text(), QStringLiteral("Rua das Flores, 10"));
        EXPECT_EQ(c<QLabel>("lbd__paciente__sexo")->text(), QStringLiteral("Feminino"));
        // A new patient has no consultation yet.
        EXPECT_EQ(g_lng_id_indice_consulta, 0);
        // A patient without consultations keeps a single placeholder tab, so the tab bar is not
        // empty even though there is nothing to delete.
        EXPECT_EQ(abas("tab__data_consultas"), QStringList{QStringLiteral("__/__/____")});
        EXPECT_TRUE(ligada("key_paciente_incluir"));
        EXPECT_TRUE(ligada("key_paciente_excluir"));
        EXPECT_TRUE(ligada("key_consulta_incluir"));
        EXPECT_FALSE(ligada("key_consulta_excluir"));
        EXPECT_EQ(ligada("key_move_anterior"), k.anterior) << k.novo.toStdString();
        EXPECT_EQ(ligada("key_move_proximo"), k.proximo) << k.novo.toStdString();
        // The patient mode is back at 0 once the command has ended; the cancelled dialogs of the
        // next test check the same.
        EXPECT_EQ(g_byt_modo_paciente, 0);
    }
}

TEST_F(records_commands, PatientCommandsStoreTheTextsFirstAndOpenInTheirMode)
{
    const int ana = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(ana, QDate(2012, 3, 5));
    struct Caso {
        const char* key;
        const char* titulo;
    };
    const Caso casos[] = {{"key_paciente_incluir", "Incluir Paciente"}, {"key_paciente_alterar", "Alterar Paciente"}};
    for (const Caso& caso : casos) {
        // The stored texts are removed before each case, so the row found in the handler was
        // written by this command and not by the one before.
        exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
        abrir();
        digitar_diagnostico(QStringLiteral("Antes do diálogo"));
        platform::PromptScript script;
        QString titulo, nome;
        std::optional<Textos> gravado;
        // The history is read while the dialog is open. Finding the typed diagnosis there shows
        // that the store runs before the dialog, and not after it closes.
        script.on_modal([&](QDialog* d) {
            auto* p = qobject_cast<frm__22_cadastro_paciente*>(d);
            titulo = p->windowTitle();
            nome = p->txt__dados_cadastro[0]->text();
            gravado = ler_historico(k, 1);
            return int(QDialog::Rejected);
        });
        w->tlb__cadastro_ButtonClick(QString::fromLatin1(caso.key));
        EXPECT_EQ(titulo, QString::fromUtf8(caso.titulo));
        // Include opens with an empty name, alter with that of the current patient.
        EXPECT_EQ(nome, QString::fromLatin1(caso.key).endsWith(QLatin1String("alterar")) ? QStringLiteral("Ana Lima")
                                                                                          : QString());
        ASSERT_TRUE(gravado) << caso.key;
        EXPECT_EQ(gravado->diagnostico.toString(), QStringLiteral("Antes do diálogo"));
        // Cancelled: the patient stays, and the date tabs store again.
        EXPECT_EQ(g_lng_id_paciente, ana);
        EXPECT_EQ(g_byt_modo_paciente, 0);
        EXPECT_TRUE(ligada(caso.key));
    }
}

// A rename must update the row and not add one: the count stays at 3 and the id stays Bruno's. The
// new name still sorts between Ana and Carla, so both move keys stay on.
TEST_F(records_commands, AlteredPatientKeepsItsPlaceWithTheNewName)
{
    paciente(QStringLiteral("Ana Lima"));
    const int bruno = paciente(QStringLiteral("Bruno Souza"));
    paciente(QStringLiteral("Carla Dias"));
    // The window opens on the patient named here, which puts Bruno on display without any move.
    g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("Bruno Souza");
    abrir();
    ASSERT_EQ(g_lng_id_paciente, bruno);
    platform::PromptScript script;
    script.on_modal(gravar_paciente(QStringLiteral("Bruno Souza Filho")));
    w->sub__key_paciente_alterar();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM paciente")), 3);
    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Bruno Souza Filho"));
    EXPECT_EQ(g_lng_id_paciente, bruno);
    EXPECT_TRUE(ligada("key_move_anterior"));
    EXPECT_TRUE(ligada("key_move_proximo"));
}

// ---- Delete -------------------------------------------------------------------------

TEST_F(records_commands, DeletePatientAsksDeletesInOneGoAndShowsTheNextOne)
{
    // consultas runs parallel to pacientes: entry i is the number of consultations for name i.
    // mostrado is the patient expected on display after the command.
    struct Caso {
        const char* nome;
        QStringList pacientes;
        QList<int> consultas;  // per patient
        QString apagar;
        int resposta;
        QString mostrado;      // "" no patient left
        bool tecla_exclusao;   // "key_paciente_excluir" afterwards
    };
    const QStringList quatro = {QStringLiteral("Ana Lima"), QStringLiteral("Bruno Souza"), QStringLiteral("Carla Dias"),
                                QStringLiteral("Davi Rocha")};
    // Deleting Carla from the four first gives Bruno, the one before her, and the move then goes
    // back to Ana. Deleting Ana, who has none before her, gives Bruno and moves forward to Carla.
    // With two patients only one is left, so the remaining name is the result whatever the move
    // does.
    const Caso casos[] = {
        {"answered No", quatro, {1, 1, 1, 1}, QStringLiteral("Carla Dias"), platform::vbNo, QStringLiteral("Carla Dias"), true},
        // The one before by name is given first, then the move runs as the keys allow.
        {"middle", quatro, {1, 1, 1, 1}, QStringLiteral("Carla Dias"), platform::vbYes, QStringLiteral("Ana Lima"), true},
        {"first", quatro, {2, 1, 1, 1}, QStringLiteral("Ana Lima"), platform::vbYes, QStringLiteral("Carla Dias"), true},
        {"last of two", {QStringLiteral("Ana Lima"), QStringLiteral("Bruno Souza")}, {1, 1}, QStringLiteral("Bruno Souza"),
         platform::vbYes, QStringLiteral("Ana Lima"), true},
        // No consultation: no name comes back; the first patient, then the move.
        {"without consultations", {QStringLiteral("Ana Lima"), QStringLiteral("Bruno Souza"), QStringLiteral("Carla Dias")},
         {1, 0, 1}, QStringLiteral("Bruno Souza"), platform::vbYes, QStringLiteral("Carla Dias"), true},
        // The next patient shown has no consultation: the key keeps what the refresh gave it.
        {"next has none", {QStringLiteral("Ana Lima"), QStringLiteral("Bruno Souza")}, {0, 2}, QStringLiteral("Bruno Souza"),
         platform::vbYes, QStringLiteral("Ana Lima"), true},
        {"the only one", {QStringLiteral("Ana Lima")}, {3}, QStringLiteral("Ana Lima"), platform::vbYes, QString(), false},
    };
    for (const Caso& k : casos) {
        // Dependent tables come first and the patients last.
        for (const char* t : {"Consulta_Historicos", "Consulta_Lista_de_exames", "consulta", "paciente"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        int alvo = 0;
        for (int i = 0; i < k.pacientes.size(); ++i) {
            const int p = paciente(k.pacientes[i]);
            if (k.pacientes[i] == k.apagar)
                alvo = p;
            for (int n = 0; n < k.consultas[i]; ++n) {
                // Month and day come from the two counters, so a patient's consultations never
                // share a date: the second one of the first patient falls on 10/02/2012.
                const int q = consulta(p, QDate(2012, 1 + n, 10 + i));
                // One history row and one trace for each consultation, so a single expected number
                // serves both tables further down.
                historico(q, 1, {QStringLiteral("d"), QStringLiteral("h"), QStringLiteral("a")});
                traco(q, 1);
            }
        }
        // Opens the window on the patient to be deleted, because the command works on the one on
        // display.
        g_ini.str_estado_ultimo_paciente_selecionado = k.apagar;
        abrir();
        ASSERT_EQ(g_lng_id_paciente, alvo) << k.nome;
        platform::PromptScript script;
        // The answer has to be waiting before the key is pressed, since the question comes up
        // inside the click.
        script.answer_msgbox(k.resposta);
        w->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_excluir"));
        ASSERT_EQ(script.message_texts(), QStringList{k_pergunta_paciente}) << k.nome;
        EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbQuestion);
        EXPECT_EQ(script.messages()[0].title, QStringLiteral("Quorvel"));
        const bool apagado = k.resposta == platform::vbYes;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM paciente WHERE id_paciente=?"), {alvo}), apagado ? 0 : 1)
            << k.nome;
        const int consultas_dele = k.consultas[k.pacientes.indexOf(k.apagar)];
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_paciente=?"), {alvo}),
                  apagado ? 0 : consultas_dele);
        int total = 0;
        for (int n : k.consultas)
            total += n;
        // In the case "first" the patients have 2 + 1 + 1 + 1 = 5 consultations and Ana takes 2
        // with her, so 3 history rows and 3 traces must be left. After a No the total stays as it
        // was.
        const int restantes = apagado ? total - consultas_dele : total;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos")), restantes) << k.nome;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames")), restantes) << k.nome;

        EXPECT_EQ(w->dtc__lista_pacientes_texto(), k.mostrado) << k.nome;
        EXPECT_EQ(g_str_paciente_lista, k.mostrado) << k.nome;
        EXPECT_EQ(g_str_nome_paciente, k.mostrado) << k.nome;
        EXPECT_EQ(ligada("key_paciente_excluir"), k.tecla_exclusao) << k.nome;
        // With the last patient gone the ids fall to 0, the list is empty, and the keys that need
        // a patient go off.
        if (k.mostrado.isEmpty()) {
            EXPECT_EQ(g_lng_id_paciente, 0);
            EXPECT_EQ(g_lng_id_indice_consulta, 0);
            for (const char* t : {"key_paciente_alterar", "key_consulta_incluir", "key_move_anterior", "key_move_proximo"})
                EXPECT_FALSE(ligada(t)) << t;
            EXPECT_EQ(c<QComboBox>("dtc__lista_pacientes")->count(), 0);
        } else {
            const int id = contar(QStringLiteral("SELECT id_paciente FROM paciente WHERE nome=?"), {k.mostrado});
            EXPECT_EQ(g_lng_id_paciente, id) << k.nome;
            // The newest consultation of the patient shown.
            QSqlQuery q(database::cnt_banco());
            // The newest date comes first, so the first row is the consultation the window should
            // have selected. A patient without any gives no row, and 0 is expected, as in the case
            // "next has none".
            q.prepare(QStringLiteral("SELECT id_indice_consulta FROM consulta WHERE id_paciente=? ORDER BY data DESC"));
            q.addBindValue(id);
            q.exec();
            EXPECT_EQ(g_lng_id_indice_consulta, q.next() ? q.value(0).toInt() : 0) << k.nome;
        }
    }
}

TEST_F(records_commands, DeleteConsultationShowsTheNewestLeft)
{
    // atual and mostrada are dates in the form of the tabs. An empty mostrada means that no
    // consultation is left.
    struct Caso {
        const char* nome;
        QList<QDate> datas;
        QString atual;      // the consultation selected before the delete
        int resposta;
        QStringList abas;   // date tabs afterwards
        QString mostrada;   // g_str_data_consulta afterwards
        bool tecla;         // "key_consulta_excluir" afterwards
    };
    // Given out of order on purpose for the check: the expected tabs run from the newest to the
    // oldest, so the order has to come from the window and not from the inserts.
    const QList<QDate> tres = {QDate(2012, 1, 10), QDate(2012, 3, 5), QDate(2012, 2, 20)};
    const Caso casos[] = {
        {"No", tres, QStringLiteral("20/02/2012"), platform::vbNo, {"05/03/2012", "20/02/2012", "10/01/2012"},
         QStringLiteral("20/02/2012"), true},
        {"middle", tres, QStringLiteral("20/02/2012"), platform::vbYes, {"05/03/2012", "10/01/2012"},
         QStringLiteral("05/03/2012"), true},
        {"newest", tres, QStringLiteral("05/03/2012"), platform::vbYes, {"20/02/2012", "10/01/2012"},
         QStringLiteral("20/02/2012"), true},
        {"the last one", {QDate(2012, 3, 5)}, QStringLiteral("05/03/2012"), platform::vbYes, {"__/__/____"}, QString(),
         false},
    };
    for (const Caso& k : casos) {
        for (const char* t : {"Consulta_Historicos", "Consulta_Lista_de_exames", "consulta", "paciente"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        const int p = paciente(QStringLiteral("Ana Lima"));
        int alvo = 0;
        for (const QDate& d : k.datas) {
            const int q = consulta(p, d);
            // A trace and a history row for each consultation let the checks below see both
            // dependent tables lose their row with it.
            traco(q, 2);
            historico(q, 1, {QStringLiteral("guardado"), QStringLiteral("h"), QStringLiteral("a")});
            if (d.toString(QStringLiteral("dd/MM/yyyy")) == k.atual)
                alvo = q;
        }
        abrir();
        // Selects the consultation by the text of its date. Without this the window would stay on
        // the newest one, and the case "middle" would delete the wrong row.
        w->sub__consulta(k.atual);
        ASSERT_EQ(g_lng_id_indice_consulta, alvo) << k.nome;
        // Texts typed into the consultation being deleted go with it.
        digitar_diagnostico(QStringLiteral("digitado"));
        platform::PromptScript script;
        script.answer_msgbox(k.resposta);
        w->tlb__cadastro_ButtonClick(QStringLiteral("key_consulta_excluir"));
        ASSERT_EQ(script.message_texts(), QStringList{k_pergunta_consulta}) << k.nome;
        EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbQuestion);
        const bool apagada = k.resposta == platform::vbYes;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_indice_consulta=?"), {alvo}),
                  apagada ? 0 : 1);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos WHERE id_indice_consulta=?"), {alvo}),
                  apagada ? 0 : 1);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames WHERE id_indice_consulta=?"),
                         {alvo}),
                  apagada ? 0 : 1);
        // One row fewer after a Yes and the same number after a No, so neighbouring consultations
        // are not taken along.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM consulta")), k.datas.size() - (apagada ? 1 : 0));
        EXPECT_EQ(abas("tab__data_consultas"), k.abas) << k.nome;
        EXPECT_EQ(g_str_data_consulta, k.mostrada) << k.nome;
        if (!k.mostrada.isEmpty())
            EXPECT_EQ(aba_atual("tab__data_consultas"), k.mostrada) << k.nome;
        EXPECT_EQ(ligada("key_consulta_excluir"), k.tecla) << k.nome;
        // The window's own answer and the state of its key must agree, both following whether a
        // consultation is left.
        EXPECT_EQ(w->habilitar_exclusao(), k.tecla) << k.nome;
        EXPECT_EQ(g_lng_id_paciente, p);
        EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Ana Lima"));
        // The remaining consultations keep their stored texts.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos WHERE Diagnostico='digitado'")), 0)
            << k.nome;
        // The box must show the stored text of the consultation now on display. The typed
        // "digitado" may neither stay in the box nor be saved under the remaining one.
        if (apagada && !k.mostrada.isEmpty())
            EXPECT_EQ(c<QLineEdit>("txt__diagnostico")->text(), QStringLiteral("guardado"));
    }
}

TEST_F(records_commands, DeleteFromTheMenuWithoutSelectionDeletesNothing)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    consulta(p, QDate(2012, 3, 5));
    abrir();
    // Takes the selection away while the row still exists, as if the menu were used with nothing
    // selected.
    g_lng_id_indice_consulta = 0;
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes);
    // The argument 1 asks for a consultation to be deleted, as the question shows. The question
    // still comes up and is answered Yes, yet no row goes, and the date global still names the
    // existing consultation.
    w->sub__key_exclui_dados(1);
    EXPECT_EQ(script.message_texts(), QStringList{k_pergunta_consulta});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM consulta")), 1);
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("05/03/2012"));
}

TEST_F(records_commands, AFailedPatientDeleteKeepsThePatientOnDisplay)
{
    // Deleting the first patient by name is followed by a move to the next
    // one; a delete that failed must not move on as if the patient were gone.
    const int ana = paciente(QStringLiteral("Ana Lima"));
    const int q = consulta(ana, QDate(2012, 3, 5));
    paciente(QStringLiteral("Bruno Souza"));
    paciente(QStringLiteral("Carla Dias"));
    // Ana is first by name, so a successful delete would end on another patient. Finding her still
    // on display is therefore a real check.
    g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("Ana Lima");
    abrir();
    ASSERT_EQ(g_lng_id_paciente, ana);
    // The last statement of the cascade fails: nothing is deleted.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON paciente BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes);
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_excluir"));
    const QStringList textos = script.message_texts();
    // Two messages are expected: the question, then the error raised by the refused delete.
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], k_pergunta_paciente);
    // The mask 0x70 keeps only the icon bits of a message box style, so the check holds whatever
    // buttons go with it. vbCritical is 16, the lowest of those icons.
    EXPECT_EQ(script.messages()[1].style & 0x70, platform::vbCritical);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM paciente WHERE id_paciente=?"), {ana}), 1);
    // The consultation is still there although the refused statement was the last of the cascade,
    // so the deletes before it were undone as well.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM consulta WHERE id_paciente=?"), {ana}), 1);
    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(g_lng_id_paciente, ana);
    EXPECT_EQ(g_lng_id_indice_consulta, q);
    EXPECT_TRUE(ligada("key_paciente_excluir"));
}

// ---- Consultation include and alter ------------------------------------------------------

TEST_F(records_commands, ConsultationIncludeRefusesTheThirteenth)
{
    // dialogo is whether the consultation dialog is expected to open; when it is not, the notice
    // of the limit must come instead.
    struct Caso {
        int existentes;
        bool incluir;   // include (true) or alter
        bool dialogo;
    };
    // With 11 consultations the twelfth may still be added, with 12 the next is refused, and 13
    // already stored are refused too. Altering is not bound by the limit: it opens with 12 because
    // it adds no row.
    const Caso casos[] = {{0, true, true}, {1, true, true}, {11, true, true}, {12, true, false},
                          {13, true, false}, {12, false, true}};
    clinica(QStringLiteral("Clínica Aurora"));
    for (const Caso& k : casos) {
        exec(QStringLiteral("DELETE FROM consulta"));
        exec(QStringLiteral("DELETE FROM paciente"));
        const int p = paciente(QStringLiteral("Ana Lima"));
        // Steps of seven days give each consultation a date of its own, up to 84 days after the
        // first when there are 13.
        for (int i = 0; i < k.existentes; ++i)
            consulta(p, QDate(2011, 1, 1).addDays(i * 7), 1);
        abrir();
        platform::PromptScript script;
        bool aberto = false;
        // Notes whether the right dialog opened and then cancels it, so the number of
        // consultations must be unchanged in each case.
        script.on_modal([&](QDialog* d) {
            aberto = qobject_cast<frm__22_consulta_incluir*>(d) != nullptr;
            return int(QDialog::Rejected);
        });
        if (k.incluir)
            w->tlb__cadastro_ButtonClick(QStringLiteral("key_consulta_incluir"));
        else
            w->sub__key_consulta_alterar();
        EXPECT_EQ(aberto, k.dialogo) << k.existentes;
        // The flag tells include from alter. It is set to include even when the limit keeps the
        // dialog from opening.
        EXPECT_EQ(w->fboo_consulta_incluir, k.incluir);
        if (k.dialogo) {
            EXPECT_TRUE(script.message_texts().isEmpty()) << k.existentes;
        } else {
            ASSERT_EQ(script.message_texts(), QStringList{k_limite}) << k.existentes;
            EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
            EXPECT_EQ(script.messages()[0].title, QStringLiteral("Quorvel"));
        }
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM consulta")), k.existentes);
        EXPECT_EQ(ligada("key_consulta_incluir"), true);
    }
}

TEST_F(records_commands, IncludedAndAlteredConsultationsAreShown)
{
    clinica(QStringLiteral("Clínica Aurora"));
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int velha = consulta(p, QDate(2012, 1, 10), 1);
    abrir();
    digitar_diagnostico(QStringLiteral("da consulta velha"));
    platform::PromptScript script;
    // The date is typed as the operator sees it, 14/03/2012, and looked up further down in its
    // stored form, 2012-03-14.
    script.on_modal(gravar_consulta(QStringLiteral("14/03/2012")));
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_consulta_incluir"));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    // The texts on display were stored before the dialog.
    ASSERT_TRUE(ler_historico(velha, 1));
    EXPECT_EQ(ler_historico(velha, 1)->diagnostico.toString(), QStringLiteral("da consulta velha"));
    // The newest date stands first among the tabs, so the added consultation takes the place
    // before the old one and is selected.
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"14/03/2012", "10/01/2012"}));
    EXPECT_EQ(aba_atual("tab__data_consultas"), QStringLiteral("14/03/2012"));
    const int nova = contar(QStringLiteral("SELECT id_indice_consulta FROM consulta WHERE data='2012-03-14'"));
    EXPECT_EQ(g_lng_id_indice_consulta, nova);
    EXPECT_TRUE(ligada("key_consulta_excluir"));
    EXPECT_TRUE(c<QLineEdit>("txt__diagnostico")->isEnabled());
    EXPECT_EQ(c<QLabel>("lbd__solicitante_nome")->text(), QStringLiteral("Clínica Aurora"));

    // Alter: no store first, the new date shown in its place.
    script.clear();
    // The script was cleared before this, so the handler that typed the first date cannot answer
    // again.
    script.on_modal(gravar_consulta(QStringLiteral("01/02/2012")));
    w->sub__key_consulta_alterar();
    // The altered date, 1 February, is still later than 10 January and keeps the first tab. The id
    // stays the same, so the row was changed and not replaced.
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"01/02/2012", "10/01/2012"}));
    EXPECT_EQ(g_lng_id_indice_consulta, nova);
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("01/02/2012"));
}

// ---- Search -------------------------------------------------------------------------------

TEST_F(records_commands, SearchMakesTheChosenPatientCurrent)
{
    const int ana = paciente(QStringLiteral("Ana Lima"));
    const int marta = paciente(QStringLiteral("Marta Souza"));
    consulta(marta, QDate(2012, 2, 2));
    const int k = consulta(ana, QDate(2012, 3, 5));
    abrir();
    digitar_diagnostico(QStringLiteral("antes da busca"));
    platform::PromptScript script;
    // The lower-case "mar" finds Marta, so the search ignores case. Her row has to be made current
    // before the button is pressed, because the dialog hands back the selected one.
    script.on_modal([](QDialog* d) {
        auto* b = qobject_cast<frm__22_cadastro_paciente_buscar*>(d);
        b->txt__nome_do_paciente->setText(QStringLiteral("mar"));
        b->dtl__paciente_encontrados->setCurrentRow(0);
        b->cmd__selecionar->click();
        return b->result();
    });
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_procurar"));
    // The typed text is found under Ana's consultation, so it was stored before the window moved
    // on to Marta.
    EXPECT_EQ(ler_historico(k, 1)->diagnostico.toString(), QStringLiteral("antes da busca"));
    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Marta Souza"));
    EXPECT_EQ(g_lng_id_paciente, marta);
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("02/02/2012"));
    EXPECT_TRUE(ligada("key_paciente_procurar"));

    // Cancelled: nothing changes.
    script.clear();
    script.on_modal([](QDialog* d) {
        d->reject();
        return d->result();
    });
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_procurar"));
    EXPECT_EQ(g_lng_id_paciente, marta);
    EXPECT_TRUE(ligada("key_paciente_procurar"));
}

// ---- Standard-text lists and requesters ------------------------------------------------------

TEST_F(records_commands, ListCommandsOpenTheirKindAndResetTheReport)
{
    // comando runs a menu procedure or a button handler. tipo is the kind of list it should open
    // and relatorio the report number it should have set meanwhile.
    struct Caso {
        const char* nome;
        std::function<void(frm__22_cadastro&)> comando;
        uint8_t tipo;
        uint8_t relatorio;
    };
    // The three kinds are numbered from 0 and their reports from 1, so the report is the kind plus
    // one. Each menu procedure and the button for the same box must give the same pair.
    const Caso casos[] = {
        {"history", [](frm__22_cadastro& j) { j.sub__key_lista_historia_clinica(); }, 0, 1},
        {"evaluation", [](frm__22_cadastro& j) { j.sub__key_lista_avaliacao_final(); }, 1, 2},
        {"diagnosis", [](frm__22_cadastro& j) { j.sub__key_lista_diagnostico(); }, 2, 3},
        {"history button", [](frm__22_cadastro& j) { j.cmd__historia_clinica_Click(); }, 0, 1},
        {"evaluation button", [](frm__22_cadastro& j) { j.cmd__avaliacao_final_Click(); }, 1, 2},
        {"diagnosis button", [](frm__22_cadastro& j) { j.cmd__diagnostico_Click(); }, 2, 3},
    };
    // Run from the menu with no patient at all: the lists still open.
    for (bool com_paciente : {true, false}) {
        exec(QStringLiteral("DELETE FROM consulta"));
        exec(QStringLiteral("DELETE FROM paciente"));
        if (com_paciente)
            consulta(paciente(QStringLiteral("Ana Lima")), QDate(2012, 3, 5));
        abrir();
        for (const Caso& k : casos) {
            platform::PromptScript script;
            int tipo = -1, relatorio = -1;
            bool escolha = false;
            // The report number is copied while the list is open, because the command sets it back
            // to 0 when the list closes.
            script.on_modal([&](QDialog* d) {
                auto* l = qobject_cast<frm__22_listas_modelos*>(d);
                if (!l)
                    return int(QDialog::Rejected);
                tipo = l->kind();
                escolha = !l->maintenance_mode();
                relatorio = g_tipo_relatorio;
                return int(QDialog::Rejected);
            });
            // A value none of the commands uses. Seeing the right number in the dialog and 0
            // afterwards shows that the command both sets and clears it.
            g_tipo_relatorio = 9;
            k.comando(*w);
            EXPECT_EQ(tipo, k.tipo) << k.nome;
            EXPECT_EQ(relatorio, k.relatorio) << k.nome;
            // With a patient the list opens for choosing a text. Without one there is no box to
            // fill, and it opens for maintenance only.
            EXPECT_EQ(escolha, com_paciente) << k.nome;
            EXPECT_EQ(g_byt_tipo_lista_modelos, k.tipo) << k.nome;
            EXPECT_EQ(g_tipo_relatorio, 0) << k.nome;
        }
    }
}

TEST_F(records_commands, ChosenStandardTextFillsItsBox)
{
    const int k = consulta(paciente(QStringLiteral("Ana Lima")), QDate(2012, 3, 5));
    // Inserted before the window opens, so the list finds the text when it loads its rows.
    exec(QStringLiteral("INSERT INTO diagnosticos (Id_Diagnostico, Diagnostico) VALUES (1, 'Perda coclear')"));
    abrir();
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* l = qobject_cast<frm__22_listas_modelos*>(d);
        const auto linhas = l->shown_rows();
        // The row is found by its text, so the test does not rely on the order of the list.
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas[i].second == QStringLiteral("Perda coclear"))
                l->select_row(i);
        l->cmd__selecionar->click();
        return l->result();
    });
    c<QPushButton>("cmd__diagnostico")->click();
    EXPECT_EQ(c<QLineEdit>("txt__diagnostico")->text(), QStringLiteral("Perda coclear"));
    // A text chosen from the list is the operator's change as much as one typed: the save stores it.
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_salvar_dados"));
    ASSERT_TRUE(ler_historico(k, 1));
    EXPECT_EQ(ler_historico(k, 1)->diagnostico.toString(), QStringLiteral("Perda coclear"));
}

TEST_F(records_commands, RequesterMenuStoresTheTextsUnderTheirOwnExamType)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int cl = clinica(QStringLiteral("Clínica Aurora"));
    const int k = consulta(p, QDate(2012, 3, 5), cl);
    abrir();
    // The tab at index 2 is LLR, whose texts are stored under exam type 3. The current tab is thus
    // not the first one, and a store that took the first type would be noticed.
    c<QTabBar>("tab__exames")->setCurrentIndex(2);
    digitar_diagnostico(QStringLiteral("do LLR"));
    // Changed in the database behind the window's back. The new number can only reach the label if
    // the requester is read again after the dialog, and this happens even though the dialog is
    // cancelled.
    exec(QStringLiteral("UPDATE clinica SET telefone='(11) 4000-1234' WHERE id_clinica=?"), {cl});
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        d->reject();
        return d->result();
    });
    w->sub__key_solicitante();
    ASSERT_TRUE(ler_historico(k, 3));
    EXPECT_EQ(ler_historico(k, 3)->diagnostico.toString(), QStringLiteral("do LLR"));
    // Nothing was typed under BERA: leaving it for LLR stored nothing there.
    EXPECT_FALSE(ler_historico(k, 1).has_value());
    // The refresh after the dialog must leave the operator on the same exam tab with the same
    // text, and not go back to the first one.
    EXPECT_EQ(aba_atual("tab__exames"), QStringLiteral("LLR"));
    EXPECT_EQ(c<QLineEdit>("txt__diagnostico")->text(), QStringLiteral("do LLR"));
    EXPECT_EQ(c<QLabel>("lbd__solicitante_fone")->text(), QStringLiteral("(11) 4000-1234"));
}

// ---- Keys after each command -------------------------------------------------------------------

TEST_F(records_commands, PressedKeyStateAfterItsCommand)
{
    struct Caso {
        const char* key;
        int resposta;     // message box answer, 0 none
        bool depois;      // the pressed key's state afterwards
    };
    // The cases share one window and run in this order. The two moves depend on it: from Ana to
    // Bruno, with Carla still ahead, and then back to Ana, where nobody comes before.
    const Caso casos[] = {
        {"key_sair", platform::vbNo, true},
        {"key_paciente_incluir", 0, true},
        {"key_paciente_alterar", 0, true},
        {"key_paciente_excluir", platform::vbNo, true},
        {"key_consulta_excluir", platform::vbNo, true},
        {"key_consulta_incluir", 0, true},
        {"key_paciente_procurar", 0, true},
        {"key_salvar_dados", 0, true},
        {"key_move_proximo", 0, true},      // Ana -> Bruno: one more after him
        {"key_move_anterior", 0, false},    // back at the first one
        // Windows that do not exist yet: never enabled.
        {"key_paciente_mapa", 0, false},
        {"key_aquisicao", 0, false},
        {"key_imprimir", 0, false},
    };
    const int ana = paciente(QStringLiteral("Ana Lima"));
    const int bruno = paciente(QStringLiteral("Bruno Souza"));
    const int carla = paciente(QStringLiteral("Carla Dias"));
    // Each patient gets a consultation, so the moves do not switch off the consultation keys that
    // are checked at the end.
    for (int id : {ana, bruno, carla})
        consulta(id, QDate(2012, 3, 5));
    abrir();
    for (const Caso& k : casos) {
        // A new script for each key. The keys that ask a question get a No, so nothing is deleted
        // and the window is not closed.
        platform::PromptScript script;
        if (k.resposta)
            script.answer_msgbox(k.resposta);
        w->tlb__cadastro_ButtonClick(QString::fromLatin1(k.key));
        EXPECT_EQ(ligada(k.key), k.depois) << k.key;
        // Counts the requests to end the program; the exit key answered with No must not make one.
        EXPECT_EQ(encerrado, 0);
    }
    // The two moves cancel each other, so the window ends on the patient it began with.
    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM paciente")), 3);
    // The unavailable windows' menu items stay off too.
    for (const char* m : {"mnu__aquisicao", "mnu__cadastro__imprimir", "mnu__cadastro__mapa"})
        EXPECT_FALSE(menus.value(QString::fromLatin1(m), true)) << m;
    // Every other command key is on with a patient and a consultation.
    for (const char* t : {"key_paciente_incluir", "key_paciente_excluir", "key_paciente_alterar", "key_consulta_incluir",
                          "key_consulta_excluir", "key_paciente_procurar", "key_salvar_dados", "key_sair"})
        EXPECT_TRUE(ligada(t)) << t;
}

TEST_F(records_commands, OtherWindowsRunWhenTheyExist)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int com_tracos = consulta(p, QDate(2012, 3, 5));
    const int sem_tracos = consulta(p, QDate(2012, 1, 10));
    // One trace of type 1 and two of type 2 make the total of 3 that the load is told about. The
    // older consultation has none and gives 0.
    traco(com_tracos, 1);
    traco(com_tracos, 2);
    traco(com_tracos, 2);
    abrir();
    EXPECT_FALSE(ligada("key_aquisicao"));

    // Each callback adds its name here, so one comparison checks which windows were called, in
    // what order and with what values.
    QStringList feito;
    // Starts as true, so the false expected after the first load can only come from the callback
    // having seen the window disabled.
    bool janela_habilitada_na_carga = true;
    records::JanelasComandos janelas;
    janelas.carregar_exames = [&](int32_t pac, int32_t cons, int total) {
        janela_habilitada_na_carga = w->isEnabled();
        feito << QStringLiteral("carregar %1 %2 %3").arg(pac).arg(cons).arg(total);
    };
    janelas.mostrar_aquisicao = [&] { feito << QStringLiteral("aquisicao"); };
    janelas.habilitar_janela_principal = [&](bool on) { feito << (on ? QStringLiteral("principal on") : QStringLiteral("principal off")); };
    janelas.imprimir = [&] { feito << QStringLiteral("imprimir"); };
    janelas.imprimir_aquisicao = [&] { feito << QStringLiteral("imprimir aquisicao"); };
    janelas.mapa = [&] { feito << QStringLiteral("mapa"); };
    // Handing over the callbacks is what switches on the three keys, which were off until now.
    w->definir_janelas_comandos(janelas);
    for (const char* t : {"key_aquisicao", "key_imprimir", "key_paciente_mapa"})
        EXPECT_TRUE(ligada(t)) << t;

    // Acquisition with traces: the texts stored, both windows off during the load.
    digitar_diagnostico(QStringLiteral("antes da aquisição"));
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    // The main window must be off before the load begins and on again before the acquisition
    // window is shown.
    EXPECT_EQ(feito, QStringList({QStringLiteral("principal off"), QStringLiteral("carregar %1 %2 3").arg(p).arg(com_tracos),
                                  QStringLiteral("principal on"), QStringLiteral("aquisicao")}));
    EXPECT_FALSE(janela_habilitada_na_carga);
    EXPECT_EQ(ler_historico(com_tracos, 1)->diagnostico.toString(), QStringLiteral("antes da aquisição"));
    EXPECT_FALSE(w->isEnabled());  // until the acquisition window hands back
    EXPECT_TRUE(ligada("key_aquisicao"));
    // No real acquisition window exists here to hand control back, so the test enables the window
    // itself before going on.
    w->setEnabled(true);

    // Without traces: no notice, the window stays enabled while loading.
    feito.clear();
    // The consultation without traces is selected, so the same command now takes the path with
    // neither a main-window notice nor a disabled window.
    w->sub__consulta(QStringLiteral("10/01/2012"));
    w->sub__key_aquisicao();
    EXPECT_EQ(feito, QStringList({QStringLiteral("carregar %1 %2 0").arg(p).arg(sem_tracos), QStringLiteral("aquisicao")}));
    EXPECT_TRUE(janela_habilitada_na_carga);
    w->setEnabled(true);

    // Print and map by the work window.
    struct Caso {
        uint8_t modulo;
        const char* key;
        const char* esperado;  // "" nothing
    };
    // g_modulo_ativo chooses the print target: 1 prints the records, 2 the acquisition, and 0 does
    // nothing. The map opens under both 1 and 2.
    const Caso casos[] = {
        {1, "key_imprimir", "imprimir"}, {2, "key_imprimir", "imprimir aquisicao"}, {0, "key_imprimir", ""},
        {1, "key_paciente_mapa", "mapa"}, {2, "key_paciente_mapa", "mapa"},
    };
    for (const Caso& k : casos) {
        feito.clear();
        // Emptied each time, so that a row found afterwards comes from this case.
        exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
        g_modulo_ativo = k.modulo;
        // A text of its own each time: one already stored is no change to store.
        const QString texto = QStringLiteral("texto %1 %2").arg(int(k.modulo)).arg(QString::fromLatin1(k.key));
        digitar_diagnostico(texto);
        w->tlb__cadastro_ButtonClick(QString::fromLatin1(k.key));
        EXPECT_EQ(feito.join(QString()), QString::fromLatin1(k.esperado)) << int(k.modulo) << k.key;
        // Only the records window stores its texts first.
        const auto gravado = ler_historico(sem_tracos, 1);
        // With the active window at 2 or 0 the typed text must stay out of the database, whether
        // or not the command itself runs.
        EXPECT_EQ(gravado.has_value(), k.modulo == 1) << int(k.modulo) << k.key;
        if (gravado)
            EXPECT_EQ(gravado->diagnostico.toString(), texto) << int(k.modulo) << k.key;
        EXPECT_TRUE(ligada(k.key));
    }
    // The value is global, so it is put back to that of the records window for the tests that
    // follow.
    g_modulo_ativo = 1;
}

} // namespace

namespace {

// Texts typed under another exam type than the first stay with their own
// consultation when one is added; the new consultation starts without them.
TEST_F(records_commands, IncludingAConsultationKeepsTheTextsOfEveryExamTabWithTheirOwn)
{
    clinica(QStringLiteral("Clínica Aurora"));
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int velha = consulta(p, QDate(2012, 3, 5), 1);
    abrir();
    auto* exames = c<QTabBar>("tab__exames");
    // indexOf gives -1 for a missing tab and 0 for the first, and the assertion after it rules out
    // both: the texts have to be typed under a tab that is not the one shown at the start.
    const int mlr = int(recfix::abas(exames).indexOf(QStringLiteral("MLR")));
    ASSERT_GT(mlr, 0);
    exames->setCurrentIndex(mlr);
    digitar_diagnostico(QStringLiteral("texto do MLR"));
    // A second box is filled as well, so that the store is seen to take more than the diagnosis.
    c<QPlainTextEdit>("txt__historia_clinica")->setPlainText(QStringLiteral("história do MLR"));
    platform::PromptScript script;
    script.on_modal(gravar_consulta(QStringLiteral("14/03/2012")));
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_consulta_incluir"));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    const int nova = contar(QStringLiteral("SELECT id_indice_consulta FROM consulta WHERE data='2012-03-14'"));
    ASSERT_NE(nova, velha);
    // The exam code is looked up by name in the table, so it does not depend on where the tab
    // stands in the bar.
    const int codigo_mlr = contar(QStringLiteral("SELECT id_tipo_exame FROM tipo_exame WHERE UPPER(tipo_exame)='MLR'"));
    ASSERT_TRUE(ler_historico(velha, codigo_mlr));
    EXPECT_EQ(ler_historico(velha, codigo_mlr)->diagnostico.toString(), QStringLiteral("texto do MLR"));
    EXPECT_EQ(ler_historico(velha, codigo_mlr)->historia.toString(), QStringLiteral("história do MLR"));
    const auto da_nova = ler_historico(nova, codigo_mlr);
    // Either no row or a row with empty texts will do for the new consultation. The message may
    // read da_nova because it is built only when the check fails, and that can happen only with a
    // row present.
    EXPECT_TRUE(!da_nova || (da_nova->diagnostico.toString().isEmpty() && da_nova->historia.toString().isEmpty()))
        << da_nova->diagnostico.toString().toStdString();
    // The new consultation is shown on the first exam tab with its own (empty) texts.
    EXPECT_EQ(g_lng_id_indice_consulta, nova);
    // The add moves the bar back to the first exam tab, which is also why choosing MLR again below
    // is a real change of tab that loads the texts.
    EXPECT_EQ(exames->currentIndex(), 0);
    EXPECT_NE(c<QLineEdit>("txt__diagnostico")->text(), QStringLiteral("texto do MLR"));
    // Going back to the old consultation's MLR tab shows its texts.
    w->sub__consulta(QStringLiteral("05/03/2012"));
    exames->setCurrentIndex(mlr);
    EXPECT_EQ(c<QLineEdit>("txt__diagnostico")->text(), QStringLiteral("texto do MLR"));
}

} // namespace
