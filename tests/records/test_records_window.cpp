// The records window over real database files: first activation, header,
// date and exam tabs, storing of the texts, the requester panel, exit,
// automatic restore, "/debug" and the layout.
#include "records_fixture.h"

#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/serial_log.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "records/entry_hooks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <memory>

using recfix::RecordsDb;
using recfix::Textos;

namespace {

// Opens the window over database files that each test fills with its own rows, then checks
// widgets, globals and stored rows against each other. Rows, saved settings and hooks are prepared
// first, because opening the window already loads and selects; the test then acts through a tab,
// the patient combo, a toolbar key or an entry hook. The rule met most often is that leaving a
// consultation or exam type stores its typed texts before anything else is shown, and that a store
// that cannot go on stops the move. A PromptScript has to exist before the action whose boxes it
// answers or records.
class records_window : public recfix::RecordsWindow {
protected:
    // A second call within a test loads the window again, which is how the tests imitate another
    // start over the same data.
    frm__22_cadastro& abrir(bool debug = false) { return abrir_janela(debug); }
    QString texto(const char* nome) const { return c<QLabel>(nome)->text(); }
    // Changes the boxes and stores nothing. A later store writes only if a box differs from what
    // the window last showed there, so putting back the same text leaves nothing to save.
    void digitar(const QString& diag, const QString& hist, const QString& aval)
    {
        c<QLineEdit>("txt__diagnostico")->setText(diag);
        c<QPlainTextEdit>("txt__historia_clinica")->setPlainText(hist);
        c<QPlainTextEdit>("txt__avaliacao_final")->setPlainText(aval);
    }
    records::TextosConsulta caixas() const
    {
        return {c<QLineEdit>("txt__diagnostico")->text(), c<QPlainTextEdit>("txt__historia_clinica")->toPlainText(),
                c<QPlainTextEdit>("txt__avaliacao_final")->toPlainText()};
    }
    // The operator clicks a tab.
    void clicar(const char* tabbar, int indice) { c<QTabBar>(tabbar)->setCurrentIndex(indice); }
    // The operator chooses a name in the patient combo.
    void escolher(const QString& nome)
    {
        QComboBox* cb = c<QComboBox>("dtc__lista_pacientes");
        // findText matches the whole name with its letter case, so the name must be given as the
        // list shows it.
        const int i = cb->findText(nome);
        ASSERT_GE(i, 0) << nome.toStdString();
        cb->setCurrentIndex(i);
        // Qt emits activated only for a choice made by the user and not for setCurrentIndex, so
        // the signal is sent by hand.
        emit cb->activated(i);
    }
};

// ---- First activation ---------------------------------------------------------

TEST_F(records_window, FirstActivationReselectsLastPatientAndConsultation)
{
    struct Caso {
        const char* paciente_salvo;
        const char* consulta_salva;
        const char* paciente;
        const char* data;
    };
    const Caso casos[] = {
        {"Bruno Souza", "20/02/2012", "Bruno Souza", "20/02/2012"},
        {"bruno souza", "10/01/2012", "Bruno Souza", "10/01/2012"},  // names compare without case
        {"Bruno Souza", "", "Bruno Souza", "05/03/2012"},            // no saved date: the newest
        {"Bruno Souza", "01/01/2011", "Bruno Souza", "05/03/2012"},  // no consultation that day
        {"Bruno Souza", "banana", "Bruno Souza", "05/03/2012"},      // not a date
        {"Zé Ninguém", "20/02/2012", "Ana Lima", ""},                // renamed: first by name, its newest
        {"-1", "-1", "Ana Lima", ""},                                // after a restore
        {"", "20/02/2012", "Ana Lima", ""},
    };
    // Ana has no consultations on purpose. When the selection falls back to the first name, the
    // date must come out empty, although the saved 20/02/2012 is a day on which Bruno has one.
    const int ana = paciente(QStringLiteral("Ana Lima"));
    const int bruno = paciente(QStringLiteral("Bruno Souza"));
    (void)ana;
    consulta(bruno, QDate(2012, 1, 10));
    // Neither the first nor the last row inserted, so the newest is found by date and not by the
    // order of insertion.
    consulta(bruno, QDate(2012, 3, 5));
    consulta(bruno, QDate(2012, 2, 20));
    for (const Caso& k : casos) {
        // Has to come before the two settings are filled, and both before the window opens, since
        // the first activation reads them.
        recfix::limpar_estado_global();
        g_ini.str_estado_ultimo_paciente_selecionado = QString::fromUtf8(k.paciente_salvo);
        g_ini.str_estado_ultima_consulta_selecionada = QString::fromUtf8(k.consulta_salva);
        abrir();
        EXPECT_EQ(g_modulo_ativo, 1);
        EXPECT_EQ(w->dtc__lista_pacientes_texto(), QString::fromUtf8(k.paciente)) << k.paciente_salvo;
        EXPECT_EQ(g_str_nome_paciente, QString::fromUtf8(k.paciente)) << k.paciente_salvo;
        EXPECT_EQ(g_str_data_consulta, QString::fromUtf8(k.data)) << k.paciente_salvo << " " << k.consulta_salva;
        // Without an expected date the bar holds no consultation to compare with.
        if (*k.data) {
            QTabBar* t = c<QTabBar>("tab__data_consultas");
            EXPECT_EQ(t->tabText(t->currentIndex()), QString::fromUtf8(k.data));
        }
    }
}

TEST_F(records_window, HeaderShowsSexBirthAgeAndQuestionMarks)
{
    paciente(QStringLiteral("Ana Lima"), QStringLiteral("2000-03-15"), 2, QVariant(), QVariant());
    abrir();
    EXPECT_EQ(texto("lbd__paciente__sexo"), QStringLiteral("Feminino"));
    EXPECT_EQ(texto("lbd__paciente__nascimento"), QStringLiteral("15/03/2000"));
    // True only while today lies between 15/03/2012 and 14/03/2013, so the test needs the fixed
    // date of the fixture and not the real one.
    EXPECT_EQ(texto("lbd__paciente__idade"), QStringLiteral("12 anos"));
    EXPECT_EQ(texto("lbd__paciente__endereco"), QStringLiteral("?"));
    EXPECT_EQ(texto("lbd__paciente__bairro"), QStringLiteral("?"));
    EXPECT_EQ(texto("lbd__paciente__cep"), QStringLiteral("?"));
    EXPECT_EQ(texto("lbd__paciente__cidade"), QStringLiteral("São Paulo"));
    EXPECT_EQ(texto("lbd__paciente__fone"), QStringLiteral("(11) 5555-0101"));
}

TEST_F(records_window, PatientWithoutBirthDateStillShowsItsHeader)
{
    paciente(QStringLiteral("Ana Lima"), QVariant(), 1);
    // Created before the window, so that a box shown while it loads is recorded.
    platform::PromptScript script;
    abrir();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(texto("lbd__paciente__sexo"), QStringLiteral("Masculino"));
    EXPECT_EQ(texto("lbd__paciente__nascimento"), QStringLiteral("?"));
    EXPECT_EQ(texto("lbd__paciente__idade"), QStringLiteral("?"));
    EXPECT_EQ(texto("lbd__paciente__endereco"), QStringLiteral("Rua A, 1"));
    EXPECT_EQ(texto("lbd__paciente__estado"), QStringLiteral("SP"));
}

TEST_F(records_window, EmptyDatabaseShowsNoPatientState)
{
    abrir();
    EXPECT_EQ(g_lng_id_paciente, 0);
    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QString());
    EXPECT_FALSE(c<QComboBox>("dtc__lista_pacientes")->isEnabled());
    EXPECT_EQ(texto("lbd__paciente__sexo"), QString());
    for (const char* k : {"key_paciente_excluir", "key_paciente_alterar", "key_consulta_incluir", "key_move_anterior",
                          "key_move_proximo", "key_salvar_dados", "key_imprimir", "key_aquisicao"})
        EXPECT_FALSE(w->tecla(QString::fromLatin1(k))->isEnabled()) << k;
    // Two keys must work on an empty database: the one that leaves and the one that adds the first
    // patient.
    EXPECT_TRUE(w->tecla(QStringLiteral("key_sair"))->isEnabled());
    EXPECT_TRUE(w->tecla(QStringLiteral("key_paciente_incluir"))->isEnabled());
    // The default is the opposite of what is expected, so a menu whose state was never reported
    // fails the check.
    EXPECT_FALSE(menus.value(QStringLiteral("mnu__cadastro__paciente_alterar"), true));
}

// ---- Date tabs and consultation state ----------------------------------------

TEST_F(records_window, DateTabsNewestFirstAndSelectionByDate)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    consulta(p, QDate(2012, 1, 10));
    consulta(p, QDate(2012, 3, 5));
    consulta(p, QDate(2012, 2, 20));
    abrir();
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"05/03/2012", "20/02/2012", "10/01/2012"}));
    // An empty text asks for the newest, index 0. The ISO form finds the same tab as 20/02/2012,
    // because dates are compared and not texts.
    const std::pair<const char*, int> casos[] = {{"", 0}, {"20/02/2012", 1}, {"10/01/2012", 2}, {"2012-02-20", 1}};
    for (const auto& [data, aba] : casos) {
        w->sub__consulta(QString::fromLatin1(data));
        EXPECT_EQ(c<QTabBar>("tab__data_consultas")->currentIndex(), aba) << data;
        // The global takes the caption of the tab and not the text passed in: asked for
        // 2012-02-20, it holds 20/02/2012.
        EXPECT_EQ(g_str_data_consulta, c<QTabBar>("tab__data_consultas")->tabText(aba)) << data;
        EXPECT_EQ(texto("lbe__detalhe_data"), c<QTabBar>("tab__data_consultas")->tabText(aba)) << data;
    }
    // A date that is none of the consultations: tabs rebuilt, none current.
    w->sub__consulta(QStringLiteral("01/01/2011"));
    // An id of 0 and an empty date mean that no consultation is current. The first activation
    // treats the same unknown date differently and falls back to the newest.
    EXPECT_EQ(g_lng_id_indice_consulta, 0);
    EXPECT_EQ(g_str_data_consulta, QString());
    EXPECT_FALSE(c<QTabBar>("tab__data_consultas")->isEnabled());
    EXPECT_EQ(abas("tab__data_consultas").size(), 3);
}

TEST_F(records_window, PatientWithoutConsultationsShowsEmptyState)
{
    const int a = paciente(QStringLiteral("Ana Lima"));
    paciente(QStringLiteral("Bruno Souza"));
    const int k = consulta(a, QDate(2012, 3, 5));
    // Gives the boxes something to lose, so that finding them empty for Bruno shows they were
    // cleared.
    historico(k, 1, {QStringLiteral("Normal"), QStringLiteral("H"), QStringLiteral("A")});
    abrir();
    EXPECT_EQ(caixas().diagnostico, QStringLiteral("Normal"));
    escolher(QStringLiteral("Bruno Souza"));
    EXPECT_EQ(g_str_nome_paciente, QStringLiteral("Bruno Souza"));
    // One tab with the empty mask stands in for the missing dates, so a count of 1 does not prove
    // that a consultation exists.
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"__/__/____"}));
    EXPECT_EQ(g_lng_id_indice_consulta, 0);
    EXPECT_EQ(g_str_data_consulta, QString());
    EXPECT_FALSE(c<QTabBar>("tab__data_consultas")->isEnabled());
    EXPECT_FALSE(c<QTabBar>("tab__exames")->isEnabled());
    EXPECT_EQ(c<QTabBar>("tab__exames")->currentIndex(), 0);
    for (const char* t : {"txt__diagnostico", "txt__historia_clinica", "txt__avaliacao_final", "cmd__diagnostico",
                          "cmd__historia_clinica", "cmd__avaliacao_final"})
        EXPECT_FALSE(c<QWidget>(t)->isEnabled()) << t;
    // Empty and not "ND": that mark is for a consultation without texts, and here there is no
    // consultation at all.
    EXPECT_EQ(caixas(), (records::TextosConsulta{"", "", ""}));
    EXPECT_EQ(texto("lbl__informar(0)"), QStringLiteral("Data Consulta: "));
    EXPECT_EQ(texto("lbe__detalhe_data"), QStringLiteral("__/__/____"));
    EXPECT_EQ(texto("lbl__informar(1)"), QStringLiteral("Tipo Exame: "));
    EXPECT_EQ(texto("lbe__detalhe_tipo_exame"), QStringLiteral("     "));
    EXPECT_EQ(texto("lbl__informar(2)"), QStringLiteral("Nº de Exames: "));
    EXPECT_EQ(texto("lbe__detalhe_qtd_tracados"), QStringLiteral("00"));
    for (const char* k : {"key_consulta_excluir", "key_aquisicao", "key_imprimir", "key_salvar_dados"})
        EXPECT_FALSE(w->tecla(QString::fromLatin1(k))->isEnabled()) << k;
    EXPECT_TRUE(w->tecla(QStringLiteral("key_consulta_incluir"))->isEnabled());
    EXPECT_TRUE(w->tecla(QStringLiteral("key_paciente_alterar"))->isEnabled());
    EXPECT_FALSE(menus.value(QStringLiteral("mnu__cadastro__consulta_excluir"), true));
    EXPECT_TRUE(menus.value(QStringLiteral("mnu__cadastro__consulta"), false));
    // Back to the patient with a consultation: everything on again.
    escolher(QStringLiteral("Ana Lima"));
    EXPECT_TRUE(c<QWidget>("txt__diagnostico")->isEnabled());
    // ("key_aquisicao" stays off while no acquisition window is available.)
    EXPECT_TRUE(w->tecla(QStringLiteral("key_consulta_excluir"))->isEnabled());
    // Bruno's empty boxes were not stored over Ana's texts on the way back.
    EXPECT_EQ(caixas().diagnostico, QStringLiteral("Normal"));
}

// ---- Texts of a consultation and exam type ------------------------------------

TEST_F(records_window, ExamTabsFromTipoExame)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    consulta(p, QDate(2012, 3, 5));
    abrir();
    QTabBar* t = c<QTabBar>("tab__exames");
    // Hidden types are counted as well, which keeps each tab's index one below its exam code.
    ASSERT_EQ(t->count(), 10);
    QStringList visiveis, ocultas;
    for (int i = 0; i < t->count(); ++i)
        (t->isTabVisible(i) ? visiveis : ocultas) << t->tabText(i);
    EXPECT_EQ(visiveis, QStringList({"BERA", "MLR", "LLR", "P300", "MMN", "EcochG", "VEMP"}));
    EXPECT_EQ(ocultas, QStringList({"SSP", "EEG", "EOA"}));
    EXPECT_EQ(texto("lbe__detalhe_tipo_exame"), QStringLiteral("BERA"));
}

TEST_F(records_window, ExamTabChangeStoresTheTabLeftAndShowsTheOther)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(p, QDate(2012, 3, 5));
    historico(k, 2, {QStringLiteral("Normal MLR"), QVariant(), QStringLiteral("Aval MLR")});
    // Seven tracings under code 2 and none under code 1, so the count must read "00" on BERA and
    // "07" on MLR.
    for (int i = 0; i < 7; ++i)
        traco(k, 2);
    abrir();
    EXPECT_EQ(caixas(), (records::TextosConsulta{"ND", "", ""}));  // BERA never saved
    EXPECT_EQ(texto("lbe__detalhe_qtd_tracados"), QStringLiteral("00"));
    digitar(QStringLiteral("Normal BERA"), QStringLiteral("Hist BERA"), QString());
    clicar("tab__exames", 1);
    // BERA stored; MLR shown, its Null history empty.
    auto bera = ler_historico(k, 1);
    // Stops the test if no row was written, since the lines below read through the result.
    ASSERT_TRUE(bera);
    EXPECT_EQ(bera->diagnostico.toString(), QStringLiteral("Normal BERA"));
    EXPECT_EQ(bera->historia.toString(), QStringLiteral("Hist BERA"));
    EXPECT_EQ(bera->avaliacao.toString(), QStringLiteral(" "));
    EXPECT_EQ(caixas(), (records::TextosConsulta{"Normal MLR", "", "Aval MLR"}));
    EXPECT_EQ(texto("lbe__detalhe_tipo_exame"), QStringLiteral("MLR"));
    EXPECT_EQ(texto("lbe__detalhe_qtd_tracados"), QStringLiteral("07"));
    // Back: BERA's stored texts, with the blank of the empty evaluation.
    clicar("tab__exames", 0);
    EXPECT_EQ(caixas(), (records::TextosConsulta{"Normal BERA", "Hist BERA", " "}));
    // Nothing was typed under MLR: its row keeps what was stored, the Null history too.
    EXPECT_TRUE(ler_historico(k, 2)->historia.isNull());
    EXPECT_EQ(ler_historico(k, 2)->avaliacao.toString(), QStringLiteral("Aval MLR"));
    // The new BERA row and the MLR row from the start; going back and forth added no third.
    EXPECT_EQ(contar_historicos(), 2);
}

TEST_F(records_window, EmptyBoxesStoreNDAndBlanksWithNextKey)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(p, QDate(2012, 3, 5));
    const int outra = consulta(p, QDate(2011, 3, 5));
    historico(outra, 1, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    // The only row at this point belongs to the other consultation. With its key at 41 the next
    // one must be 42, whatever number the row had before.
    exec(QStringLiteral("UPDATE Consulta_Historicos SET id_consulta_historicos=41"));
    abrir();
    // The boxes showed "ND" and two empty texts, so only the diagnosis now differs. That one
    // change is enough for a new row to be written with all three values.
    digitar(QString(), QString(), QString());
    w->sub__key_salvar_dados();
    auto h = ler_historico(k, 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->diagnostico.toString(), QStringLiteral("ND"));
    EXPECT_EQ(h->historia.toString(), QStringLiteral(" "));
    EXPECT_EQ(h->avaliacao.toString(), QStringLiteral(" "));
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT id_consulta_historicos FROM Consulta_Historicos WHERE id_indice_consulta=")
           + QString::number(k));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 42);
    // Shown again and stored again: the same values, still one row.
    w->sub__consulta(QString());
    EXPECT_EQ(caixas(), (records::TextosConsulta{"ND", " ", " "}));
    w->sub__key_salvar_dados();
    // One row for each of the two consultations: the second save found the boxes as they were
    // shown and added nothing.
    EXPECT_EQ(contar_historicos(), 2);
    EXPECT_EQ(ler_historico(k, 1)->historia.toString(), QStringLiteral(" "));
}

TEST_F(records_window, DateTabChangeStoresUnderTheConsultationLeft)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int nova = consulta(p, QDate(2012, 3, 5));
    const int velha = consulta(p, QDate(2012, 1, 10));
    historico(velha, 1, {QStringLiteral("Velha BERA"), QStringLiteral("h"), QStringLiteral("a")});
    // The older consultation also has an LLR row, so storing under the wrong id would overwrite it
    // and be noticed at the end.
    historico(velha, 3, {QStringLiteral("Velha LLR"), QStringLiteral("h"), QStringLiteral("a")});
    abrir();
    clicar("tab__exames", 2);  // LLR of the newest
    digitar(QStringLiteral("Nova LLR"), QStringLiteral("hist"), QStringLiteral("aval"));
    clicar("tab__data_consultas", 1);
    // The store must use the ids of the consultation left, before the globals move to the one
    // clicked.
    EXPECT_EQ(ler_historico(nova, 3)->diagnostico.toString(), QStringLiteral("Nova LLR"));
    EXPECT_EQ(g_lng_id_indice_consulta, velha);
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("10/01/2012"));
    // Going back to the first exam type is itself a tab change, and it must not store the LLR
    // texts a second time under the older consultation.
    EXPECT_EQ(c<QTabBar>("tab__exames")->currentIndex(), 0);
    EXPECT_EQ(caixas().diagnostico, QStringLiteral("Velha BERA"));
    EXPECT_EQ(ler_historico(velha, 3)->diagnostico.toString(), QStringLiteral("Velha LLR"));  // untouched
}

TEST_F(records_window, PatientChangeStoresThePairOnDisplay)
{
    const int a = paciente(QStringLiteral("Ana Lima"));
    const int b = paciente(QStringLiteral("Bruno Souza"));
    const int ka = consulta(a, QDate(2012, 3, 5));
    const int kb = consulta(b, QDate(2012, 2, 1));
    // Bruno has his own BERA row, so Ana's texts would be seen if they were stored under him or
    // stayed in the boxes.
    historico(kb, 1, {QStringLiteral("Bruno"), QStringLiteral("hb"), QStringLiteral("ab")});
    abrir();
    digitar(QStringLiteral("Ana"), QStringLiteral("ha"), QStringLiteral("aa"));
    escolher(QStringLiteral("Bruno Souza"));
    // Stored under Ana's consultation although the combo already names Bruno when the change is
    // handled.
    EXPECT_EQ(ler_historico(ka, 1)->diagnostico.toString(), QStringLiteral("Ana"));
    EXPECT_EQ(g_lng_id_paciente, b);
    EXPECT_EQ(g_lng_id_indice_consulta, kb);
    EXPECT_EQ(caixas(), (records::TextosConsulta{"Bruno", "hb", "ab"}));
    EXPECT_EQ(g_str_paciente_lista, QStringLiteral("Bruno Souza"));
}

TEST_F(records_window, StoreThatCannotGoOnStopsTheChangeAndShowsCurrentPatient)
{
    struct Caso {
        const char* nome;
        // Spoils the store after the text is typed and before the patient is changed, so the
        // window itself has opened normally.
        std::function<void(records_window&)> estragar;
        int caixas_de_erro;
    };
    const Caso casos[] = {
        // Result 1: the current date is not usable; the operator is told why.
        {"data inutilizável", [](records_window&) { g_str_data_consulta = QStringLiteral("31/02/2012"); }, 1},
        // Result -1: the store fails, and its own box says why; the change
        // of patient adds none.
        {"falha ao gravar",
         [](records_window& t) { t.exec(QStringLiteral("DROP TABLE Consulta_Historicos")); }, 1},
    };
    const int a = paciente(QStringLiteral("Ana Lima"));
    const int b = paciente(QStringLiteral("Bruno Souza"));
    const int ka = consulta(a, QDate(2012, 3, 5));
    consulta(b, QDate(2012, 2, 1));
    for (const Caso& caso : casos) {
        // With no saved patient the activation takes the first name, Ana, so both cases start from
        // her. The case that drops the table must stay last, because the database is shared by the
        // cases and the table is not made again.
        recfix::limpar_estado_global();
        abrir();
        ASSERT_EQ(g_lng_id_paciente, a);
        digitar(QStringLiteral("Ana"), QString(), QString());
        caso.estragar(*this);
        // Created after the window is open, so it counts only the boxes of the refused change.
        platform::PromptScript script;
        escolher(QStringLiteral("Bruno Souza"));
        EXPECT_EQ(script.messages().size(), static_cast<size_t>(caso.caixas_de_erro)) << caso.nome;
        // A box that starts with error number 0 would report an error that never happened.
        for (const QString& t : script.message_texts())
            EXPECT_FALSE(t.startsWith(QStringLiteral("Erro:0 "))) << caso.nome << ": " << t.toStdString();
        EXPECT_EQ(g_lng_id_paciente, a) << caso.nome;
        EXPECT_EQ(g_lng_id_indice_consulta, ka) << caso.nome;
        EXPECT_EQ(g_str_nome_paciente, QStringLiteral("Ana Lima")) << caso.nome;
        EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Ana Lima")) << caso.nome;
        // The combo already showed Bruno when the store was refused, so the window has to put Ana
        // back in the list as well as keep her in the globals.
        EXPECT_EQ(c<QComboBox>("dtc__lista_pacientes")->currentText(), QStringLiteral("Ana Lima")) << caso.nome;
        EXPECT_EQ(caixas().diagnostico, QStringLiteral("Ana")) << caso.nome;  // typed text kept
    }
}

TEST_F(records_window, ExamTabChangeStopsWhenTheStoreFails)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    consulta(p, QDate(2012, 3, 5));
    abrir();
    digitar(QStringLiteral("digitado"), QString(), QString());
    // Dropped only after the window is open and the text typed, so that the first thing to fail is
    // the store made by the tab change.
    exec(QStringLiteral("DROP TABLE Consulta_Historicos"));
    platform::PromptScript script;
    clicar("tab__exames", 1);
    // Putting the tab back is another index change; exactly one box shows that it did not try to
    // store again.
    EXPECT_EQ(script.messages().size(), 1u);
    // The bar has already moved to index 1 when the change is signalled, so 0 here means that the
    // window moved it back.
    EXPECT_EQ(c<QTabBar>("tab__exames")->currentIndex(), 0);
    EXPECT_EQ(caixas().diagnostico, QStringLiteral("digitado"));
}

TEST_F(records_window, DeletedConsultationOnDateClickRebuildsAndKeepsDisplay)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int nova = consulta(p, QDate(2012, 3, 5));
    const int velha = consulta(p, QDate(2012, 1, 10));
    abrir();
    clicar("tab__exames", 1);
    digitar(QStringLiteral("Nova MLR"), QString(), QString());
    // Removed behind the window's back: its tab is still there and can still be clicked.
    exec(QStringLiteral("DELETE FROM consulta WHERE id_indice_consulta=?"), {velha});
    clicar("tab__data_consultas", 1);
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"05/03/2012"}));
    // With the clicked consultation gone, the one on display stays current instead of leaving none
    // selected.
    EXPECT_EQ(g_lng_id_indice_consulta, nova);
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("05/03/2012"));
    // Checked for both the type on display, code 2, and the first one, code 1, since either could
    // have been used for a row under the deleted id.
    EXPECT_FALSE(ler_historico(velha, 2).has_value());
    EXPECT_FALSE(ler_historico(velha, 1).has_value());
    // The typed texts of the consultation on display are not lost.
    EXPECT_EQ(ler_historico(nova, 2)->diagnostico.toString(), QStringLiteral("Nova MLR"));
}

TEST_F(records_window, ConsultationDeletedAfterShownStoresNothing)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(p, QDate(2012, 3, 5));
    abrir();
    digitar(QStringLiteral("digitado"), QString(), QString());
    exec(QStringLiteral("DELETE FROM consulta WHERE id_indice_consulta=?"), {k});
    platform::PromptScript script;
    // 0 lets the caller go on. With the consultation's row gone there is nothing to store under,
    // so the typed text is dropped without a row and without a question.
    EXPECT_EQ(w->fun__salva_dados_consulta(p, k, 1), 0);
    EXPECT_EQ(contar_historicos(), 0);
    EXPECT_TRUE(script.asked().empty());
    // Nothing shown for a missing consultation but "ND".
    EXPECT_EQ(w->fun__apresenta_dados_consulta(k, 1), 0);
    EXPECT_EQ(texto("lbd__solicitante_nome"), QStringLiteral("ND"));
    EXPECT_EQ(texto("lbd__solicitante_estado"), QStringLiteral("ND"));
    EXPECT_EQ(caixas().diagnostico, QStringLiteral("ND"));
    // Showing a missing consultation fills the panel but leaves the current date as it was.
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("05/03/2012"));
}

TEST_F(records_window, StoreResultsTable)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(p, QDate(2012, 3, 5));
    abrir();
    struct Caso {
        const char* data;
        int32_t esperado;
        bool grava;
    };
    // Result 1 refuses a text that is no date, the empty text included. The empty mask is let
    // through and the texts are stored, so an empty date and an empty mask are two different cases
    // here.
    const Caso casos[] = {
        {"05/03/2012", 0, true}, {"", 1, false}, {"banana", 1, false}, {"__/__/____", 0, true}};
    for (const Caso& caso : casos) {
        // Each case starts with no row, so the count tells what that case alone has written.
        exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
        // Something typed each time, or there would be nothing to store.
        digitar(QStringLiteral("digitado %1").arg(QString::fromLatin1(caso.data)), QString(), QString());
        g_str_data_consulta = QString::fromLatin1(caso.data);
        platform::PromptScript script;
        EXPECT_EQ(w->fun__salva_dados_consulta(p, k, 1), caso.esperado) << caso.data;
        EXPECT_EQ(contar_historicos(), caso.grava ? 1 : 0) << caso.data;
        // A date that cannot be read stops the store with its reason.
        EXPECT_EQ(script.message_texts(),
                  caso.grava ? QStringList() : QStringList{platform::LoadResString(9640)})
            << caso.data;
    }
    // Date tabs disabled: 0 and nothing stored.
    exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
    digitar(QStringLiteral("sem datas"), QString(), QString());
    // Set back to a readable date, so that the disabled tabs are the only thing left to stop the
    // store.
    g_str_data_consulta = QStringLiteral("05/03/2012");
    c<QTabBar>("tab__data_consultas")->setEnabled(false);
    EXPECT_EQ(w->fun__salva_dados_consulta(p, k, 1), 0);
    EXPECT_EQ(contar_historicos(), 0);
}

TEST_F(records_window, AConsultationWithoutItsDateSaysWhyWhatWasTypedWasNotStored)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(p, QDate(2012, 3, 5));
    // A Null date does not keep the consultation from being selected, as the assertion after the
    // opening confirms; it matters only when something is to be stored.
    exec(QStringLiteral("UPDATE consulta SET data=NULL WHERE id_indice_consulta=?"), {k});
    abrir();
    ASSERT_EQ(g_lng_id_indice_consulta, k);
    const QString banco = QDir(dir.path()).filePath(QStringLiteral("QUORVEL.MDB"));
    // Taken with the window already open, so that what the loading may write does not count as a
    // change.
    const QString antes = testsupport::sha256_file(banco, "consultation without its date, before");

    platform::PromptScript script;
    auto* historia = c<QPlainTextEdit>("txt__historia_clinica");
    historia->setFocus();
    // Real key events into the focused box, followed by a real click below: the operator's whole
    // path is tried, and not just the method behind the key.
    QTest::keyClicks(historia, QStringLiteral("Zumbido bilateral"));
    QToolBar* barra = w->findChild<QToolBar*>(QStringLiteral("tlb__cadastro"));
    ASSERT_NE(barra, nullptr);
    QWidget* salvar = barra->widgetForAction(w->tecla(QStringLiteral("key_salvar_dados")));
    ASSERT_NE(salvar, nullptr);
    // A disabled button ignores the click, and the test would then fail for another reason than
    // the one it is about.
    ASSERT_TRUE(salvar->isEnabled());
    QTest::mouseClick(salvar, Qt::LeftButton);

    EXPECT_EQ(script.message_texts(), QStringList{platform::LoadResString(9640)});
    EXPECT_EQ(contar_historicos(), 0);
    // What was typed stays in the box for the operator.
    EXPECT_EQ(historia->toPlainText(), QStringLiteral("Zumbido bilateral"));
    // The file is the same byte for byte, which also rules out writes to tables that the row count
    // does not look at.
    EXPECT_EQ(testsupport::sha256_file(banco, "consultation without its date, after"), antes);
}

// ---- Requester ------------------------------------------------------------------

TEST_F(records_window, MissingRequesterKeepsTextsAndShowsQuestionMarks)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int cl = clinica(QStringLiteral("Clínica Auditiva"), QVariant());
    // Requester 0 means none was given and 99 is an id that no row has; both must look the same in
    // the panel.
    const int sem = consulta(p, QDate(2012, 3, 5), 0);
    const int apagado = consulta(p, QDate(2012, 2, 5), 99);
    const int com = consulta(p, QDate(2012, 1, 5), cl);
    for (int k : {sem, apagado, com})
        historico(k, 1, {QStringLiteral("Diag %1").arg(k), QStringLiteral("Hist %1").arg(k), QStringLiteral("Aval")});
    abrir();
    // The tabs run from the newest: index 0 is 05/03/2012 without a requester, index 1 is
    // 05/02/2012 with the missing one and index 2 is 05/01/2012 with the clinic.
    for (int i : {0, 1}) {
        clicar("tab__data_consultas", i);
        const int k = i == 0 ? sem : apagado;
        EXPECT_EQ(caixas(), (records::TextosConsulta{QStringLiteral("Diag %1").arg(k), QStringLiteral("Hist %1").arg(k),
                                                     "Aval"}));
        // "?" is for a consultation whose requester cannot be found; a consultation that is itself
        // missing shows "ND" in the same labels.
        for (const char* l : {"lbd__solicitante_nome", "lbd__solicitante_endereco", "lbd__solicitante_fone",
                              "lbd__solicitante_bairro", "lbd__solicitante_cidade", "lbd__solicitante_cep",
                              "lbd__solicitante_estado"})
            EXPECT_EQ(texto(l), QStringLiteral("?")) << l;
    }
    clicar("tab__data_consultas", 2);
    EXPECT_EQ(texto("lbd__solicitante_nome"), QStringLiteral("Clínica Auditiva"));
    EXPECT_EQ(texto("lbd__solicitante_bairro"), QStringLiteral("?"));  // Null district
    EXPECT_EQ(texto("lbd__solicitante_cidade"), QStringLiteral("São Paulo"));
    // Leaving stored the texts back unchanged.
    for (int k : {sem, apagado})
        EXPECT_EQ(ler_historico(k, 1)->diagnostico.toString(), QStringLiteral("Diag %1").arg(k));
}

// ---- Move keys ------------------------------------------------------------------

TEST_F(records_window, MoveKeysFollowThePlaceInTheList)
{
    // Added out of order and with one name in small letters. A plain comparison of characters
    // would put "ana" after "Caio", while the list must start with it.
    paciente(QStringLiteral("Caio"));
    paciente(QStringLiteral("ana"));
    paciente(QStringLiteral("Bia"));
    abrir();
    QAction* ant = w->tecla(QStringLiteral("key_move_anterior"));
    QAction* prox = w->tecla(QStringLiteral("key_move_proximo"));
    struct Passo {
        const char* tecla;
        const char* paciente;
        bool anterior, proximo;
    };
    // The first row is the state on opening. Next on the last patient and previous on the first
    // are repeated on purpose: the command is called directly, even with the key disabled, and
    // must stay where it is and not wrap around.
    const Passo passos[] = {
        {nullptr, "ana", false, true},        {"key_move_proximo", "Bia", true, true},
        {"key_move_proximo", "Caio", true, false}, {"key_move_proximo", "Caio", true, false},
        {"key_move_anterior", "Bia", true, true},  {"key_move_anterior", "ana", false, true},
        {"key_move_anterior", "ana", false, true},
    };
    for (const Passo& p : passos) {
        if (p.tecla)
            w->tlb__cadastro_ButtonClick(QString::fromLatin1(p.tecla));
        EXPECT_EQ(g_str_nome_paciente, QString::fromLatin1(p.paciente)) << (p.tecla ? p.tecla : "start");
        EXPECT_EQ(ant->isEnabled(), p.anterior) << p.paciente;
        EXPECT_EQ(prox->isEnabled(), p.proximo) << p.paciente;
    }
}

// ---- Exit -------------------------------------------------------------------------

TEST_F(records_window, ExitAnsweredNoChangesNothing)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    consulta(p, QDate(2012, 3, 5));
    abrir();
    digitar(QStringLiteral("não gravar"), QString(), QString());
    platform::PromptScript script;
    script.answer_msgbox(platform::vbNo);
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_sair"));
    ASSERT_EQ(script.message_texts(), QStringList({"Tem certeza que deseja sair deste software?"}));
    EXPECT_EQ(script.messages()[0].style, platform::vbYesNo | platform::vbQuestion);
    EXPECT_EQ(encerrado, 0);
    // Answering No stores nothing either, so the typed text remains only in the box.
    EXPECT_EQ(contar_historicos(), 0);
    // The reader gives back the default when the setting is absent, so "nada" shows that the exit
    // never wrote it.
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::ESTADO_SISTEMA,
                                          chave::str_estado_ultimo_paciente_selecionado, QStringLiteral("nada")),
              QStringLiteral("nada"));
}

TEST_F(records_window, ExitAnsweredYesStoresWritesAndEnds)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int k = consulta(p, QDate(2012, 3, 5));
    consulta(p, QDate(2012, 1, 10));
    for (bool bandeja : {false, true}) {
        recfix::limpar_estado_global();
        encerrado = 0;
        icone_removido = 0;
        // Otherwise the second pass would open with "Saída" already stored, typing it would change
        // nothing, and the row of the first pass would satisfy the check.
        exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
        abrir();
        // Decides only whether the tray icon has to be removed; the storing and the settings are
        // expected to be the same in both passes.
        g_ini.boo_gerais_estou_no_systray = bandeja;
        clicar("tab__exames", 2);
        digitar(QStringLiteral("Saída"), QStringLiteral("h"), QStringLiteral("a"));
        platform::PromptScript script;
        script.answer_msgbox(platform::vbYes);
        // The argument decides whether the question is asked: the next test passes false and
        // expects no box.
        w->sub__key_sair(true);
        EXPECT_EQ(encerrado, 1);
        EXPECT_EQ(icone_removido, bandeja ? 1 : 0);
        // Code 3 is the tab at index 2. The text was never followed by a tab change, so only the
        // exit can have stored it.
        ASSERT_TRUE(ler_historico(k, 3));
        EXPECT_EQ(ler_historico(k, 3)->diagnostico.toString(), QStringLiteral("Saída"));
        // These two settings are what the first activation reads to select the same patient and
        // consultation again.
        EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::ESTADO_SISTEMA,
                                              chave::str_estado_ultimo_paciente_selecionado, QString()),
                  QStringLiteral("Ana Lima"));
        EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::ESTADO_SISTEMA,
                                              chave::str_estado_ultima_consulta_selecionada, QString()),
                  QStringLiteral("05/03/2012"));
    }
}

TEST_F(records_window, ExitWithoutQuestionAndFromAcquisition)
{
    paciente(QStringLiteral("Ana Lima"));
    int aquisicao = 0;
    hooks.sair_aquisicao = [&] { ++aquisicao; };
    abrir();
    platform::PromptScript script;
    // With module 2 active, leaving goes back from the acquisition and does not end the program,
    // so no question is asked even though the argument is true.
    g_modulo_ativo = 2;
    w->sub__key_sair(true);
    EXPECT_EQ(aquisicao, 1);
    EXPECT_EQ(encerrado, 0);
    EXPECT_TRUE(script.asked().empty());
    // Back to the records module, where the same command ends the program.
    g_modulo_ativo = 1;
    w->sub__key_sair(false);
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(encerrado, 1);
}

// ---- Automatic restore, debug --------------------------------------------------------

TEST_F(records_window, RestoreArchiveWithoutRestoreSaysNotAvailableOnce)
{
    paciente(QStringLiteral("Ana Lima"));
    const QString zip = dir.file(QStringLiteral("cs_demo_v2.zip"));
    // Two bytes make no real archive; the test needs only a file with that name to be present.
    ASSERT_TRUE(testsupport::write_file(zip, "PK"));
    // The search for an archive is made once in a run of the program, and all tests share one
    // process. Without this call an earlier test could already have used it up.
    records::permitir_nova_restauracao_automatica();
    platform::PromptScript script;
    abrir();
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("não está disponível"))) ;
    EXPECT_TRUE(script.message_texts()[0].contains(zip));
    // With no restore available, the archive must be neither renamed nor removed.
    EXPECT_TRUE(QFile::exists(zip));
    // Loaded again in the same run: not said again.
    abrir();
    // The same script covers both loads, so a total of 1 means that the second said nothing.
    EXPECT_EQ(script.message_texts().size(), 1);
}

TEST_F(records_window, RestoreArchiveAsksRunsOnceAndIsRenamed)
{
    const int a = paciente(QStringLiteral("Ana Lima"));
    paciente(QStringLiteral("Bruno Souza"));
    consulta(a, QDate(2012, 3, 5));
    const QString zip = dir.file(QStringLiteral("cs_demo_v2.zip"));
    ASSERT_TRUE(testsupport::write_file(zip, "PK"));
    int restauracoes = 0;
    // Imitates a restore: it resets both saved selections to "-1" and returns true for success.
    hooks.restaurar_banco = [&](const QString& arquivo) {
        ++restauracoes;
        EXPECT_EQ(arquivo, zip);
        g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("-1");
        g_ini.str_estado_ultima_consulta_selecionada = QStringLiteral("-1");
        return true;
    };
    // Names Bruno before the restore, so ending on Ana shows that the selection was made from the
    // settings as the restore left them.
    g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("Bruno Souza");
    records::permitir_nova_restauracao_automatica();
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes);
    abrir();
    EXPECT_EQ(restauracoes, 1);
    ASSERT_EQ(script.messages().size(), 1u);
    // Only the bits of the Yes/No buttons are compared, which leaves the icon free.
    EXPECT_EQ(script.messages()[0].style & platform::vbYesNo, platform::vbYesNo);
    EXPECT_FALSE(QFile::exists(zip));
    // The new ending keeps the same archive from being taken up again at a later start.
    EXPECT_TRUE(QFile::exists(zip + QStringLiteral(".restaurado")));
    EXPECT_EQ(g_str_nome_paciente, QStringLiteral("Ana Lima"));  // reselected after the restore
    abrir();
    EXPECT_EQ(restauracoes, 1);
}

TEST_F(records_window, RestoreArchiveAnsweredNoIsLeftAlone)
{
    paciente(QStringLiteral("Ana Lima"));
    const QString zip = dir.file(QStringLiteral("cs_demo_v2.zip"));
    ASSERT_TRUE(testsupport::write_file(zip, "PK"));
    int restauracoes = 0;
    // The comma counts the call and still returns true, so a restore run by mistake would look
    // successful and be caught only by the counter.
    hooks.restaurar_banco = [&](const QString&) { return ++restauracoes, true; };
    records::permitir_nova_restauracao_automatica();
    platform::PromptScript script;
    script.answer_msgbox(platform::vbNo);
    abrir();
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(restauracoes, 0);
    EXPECT_TRUE(QFile::exists(zip));
}

TEST_F(records_window, DebugSwitchNamesTheDaysLog)
{
    QString log;
    hooks.definir_arquivo_log = [&](const QString& f) { log = f; };
    // Fixes the day that goes into the log's name: 27 March 2012 gives log_20120327.log, placed
    // next to the database.
    records::definir_hoje(QDate(2012, 3, 27));
    platform::PromptScript script;
    abrir(true);
    const QString esperado = QDir(dir.path()).filePath(QStringLiteral("log_20120327.log"));
    EXPECT_EQ(log, esperado);
    EXPECT_EQ(w->arquivo_log_debug(), esperado);
    EXPECT_EQ(g_str_arquivo_log_debug, esperado);  // what the serial link appends to
    // The global outlives the window; left set, it would have later tests append to a log in the
    // folder of this one.
    g_str_arquivo_log_debug.clear();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Quorvel em modo de Debug, os logs serão armazenados no arquivo [") + esperado
                  + QStringLiteral("]"));
    EXPECT_EQ(script.messages()[0].style, platform::vbExclamation);
}

// ---- Texts, toolbar and hints ------------------------------------------------------------

TEST_F(records_window, CaptionsToolTipsAndHints)
{
    paciente(QStringLiteral("Ana Lima"));
    // Set before the opening because the window takes this caption from the settings and not from
    // its own texts.
    g_ini.str_impressao_rotulo_diagnostico = QStringLiteral("CONCLUSÃO:");
    abrir();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro"));
    EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("fra__cadastro_solicitante_exame"))->title(),
              QStringLiteral("Solicitante da Consulta"));
    EXPECT_EQ(texto("lbl__cadastro(2)"), QStringLiteral("Nascimento:"));
    EXPECT_EQ(texto("lbl__cadastro(16)"), QStringLiteral("Bairro:"));
    EXPECT_EQ(texto("lbl__cadastro_diagnostico"), QStringLiteral("CONCLUSÃO:"));
    struct Tecla {
        const char* key;
        const char* tip;
        const char* dica;
    };
    // The tooltip and the hint are two separate texts; the last row has a tooltip and an empty
    // hint.
    const Tecla teclas[] = {
        {"key_sair", "Finaliza o aplicativo.", "Sair"},
        {"key_move_proximo", "Seleciona o próximo paciente.", "Seleciona o Próximo Paciente"},
        {"key_imprimir", "Imprime a consulta selecionada.", "Imprimir"},
        {"key_agendar_calibracao", "Agendar Calibração", ""},
    };
    QToolBar* barra = c<QToolBar>("tlb__cadastro");
    for (const Tecla& t : teclas) {
        QAction* a = w->tecla(QString::fromLatin1(t.key));
        ASSERT_NE(a, nullptr) << t.key;
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(t.tip));
        // A value that no key gives, so that an empty hint can be told from no hint being sent.
        dica = QStringLiteral("antes");
        QEvent enter(QEvent::Enter);
        // Sent straight to the button, since no pointer really moves over it during the test.
        QApplication::sendEvent(barra->widgetForAction(a), &enter);
        EXPECT_EQ(dica, QString::fromUtf8(t.dica)) << t.key;
    }
    int teclas_com_nome = 0;
    // The prefix leaves out actions on the bar that have no key name.
    for (QAction* a : barra->actions())
        teclas_com_nome += a->objectName().startsWith(QLatin1String("key_"));
    EXPECT_EQ(teclas_com_nome, 16);
}

TEST_F(records_window, MakerPageKeysNoticeThenOpen)
{
    QStringList abertos;
    hooks.abrir_endereco = [&](const QString& u) { abertos << u; };
    abrir();
    // Set with the window already open: the address is put together when a key is pressed, not
    // when the window loads.
    records::definir_host_fabricante(QStringLiteral("http://127.0.0.1:8080"));
    platform::PromptScript script;
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_ultimas_noticias"));
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_comprar_acessorios"));
    w->tlb__cadastro_ButtonClick(QStringLiteral("key_agendar_calibracao"));
    // The ids follow the keys in the order pressed: 1 for the news, 2 for the accessories and 3
    // for the calibration.
    EXPECT_EQ(abertos, QStringList({"http://127.0.0.1:8080/atualizacoes/quorvel2p1.php?id=1",
                                    "http://127.0.0.1:8080/atualizacoes/quorvel2p1.php?id=2",
                                    "http://127.0.0.1:8080/atualizacoes/quorvel2p1.php?id=3"}));
    // One notice for each key; it only informs, so there is no answer to queue.
    ASSERT_EQ(script.messages().size(), 3u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Você será direcionado ao site da QUENDRALI para ler as últimas notícias.\n\n"
                             "O site só será acessado se a conexão com a internet estiver estabelecida."));
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
}

// ---- Layout ------------------------------------------------------------------------------

TEST_F(records_window, LayoutKeepsArrangementAndNeverGoesNegative)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    // Eight weekly consultations, from 01/01/2012 to 19/02/2012, give the date bar more tabs than
    // the narrow sizes below have room for.
    for (int i = 0; i < 8; ++i)
        consulta(p, QDate(2012, 1, 1).addDays(i * 7));
    abrir();
    // The last sizes are smaller than the panels need, which is where a height worked out by
    // subtraction could fall below zero.
    for (QSize tamanho : {QSize(1280, 900), QSize(800, 600), QSize(300, 200), QSize(60, 40)}) {
        w->resize(tamanho);
        // Called directly so that the checks do not depend on when the resize event is handled.
        w->sub__posicionar_paineis();
        for (QWidget* filho : w->findChildren<QWidget*>())
            EXPECT_TRUE(filho->width() >= 0 && filho->height() >= 0)
                << filho->objectName().toStdString() << " at " << tamanho.width() << "x" << tamanho.height();
    }
    w->resize(1280, 900);
    w->sub__posicionar_paineis();
    auto* hist = c<QWidget>("txt__historia_clinica");
    auto* aval = c<QWidget>("txt__avaliacao_final");
    // The two large boxes share the height that is left in equal parts.
    EXPECT_EQ(hist->height(), aval->height());
    EXPECT_GT(hist->height(), 60);
    // Report copies to the right of the date tabs; requester above the exam tabs.
    auto topo = [this](const char* n) { return c<QWidget>(n)->mapTo(w.get(), QPoint(0, 0)); };
    // The last pixel of the bar is x + width - 1, so touching is allowed: a bar of width 100 at x
    // 0 ends at 99, and copies starting at 100 pass.
    EXPECT_GT(topo("tab__laudos").x(), topo("tab__data_consultas").x() + c<QWidget>("tab__data_consultas")->width() - 1);
    EXPECT_LT(topo("fra__cadastro_solicitante_exame").y(), topo("tab__exames").y());
    EXPECT_LT(topo("tab__exames").y(), topo("txt__diagnostico").y());
    EXPECT_LT(topo("fra__cadastro_dados_paciente").y(), topo("tab__data_consultas").y());
}

TEST_F(records_window, FirstActivationOnPatientWithoutConsultationsLeavesTextsOff)
{
    paciente(QStringLiteral("Ana Lima"));
    abrir();
    // The same state as after choosing such a patient in the combo, but reached on opening, with
    // no earlier consultation to clear.
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"__/__/____"}));
    for (const char* t : {"txt__diagnostico", "txt__historia_clinica", "txt__avaliacao_final"})
        EXPECT_FALSE(c<QWidget>(t)->isEnabled()) << t;
    EXPECT_FALSE(w->tecla(QStringLiteral("key_salvar_dados"))->isEnabled());
    EXPECT_TRUE(w->tecla(QStringLiteral("key_consulta_incluir"))->isEnabled());
    EXPECT_EQ(texto("lbe__detalhe_data"), QStringLiteral("__/__/____"));
}

TEST_F(records_window, EntryDialogsReachTheWindowThroughTheirHooks)
{
    const int a = paciente(QStringLiteral("Ana Lima"));
    const int b = paciente(QStringLiteral("Bruno Souza"));
    consulta(a, QDate(2012, 3, 5));
    abrir();
    // Opening the window fills these hooks. The test stops if one is empty, because they are
    // called below.
    ASSERT_TRUE(entry_hooks::patient_chosen && entry_hooks::patient_saved && entry_hooks::consultation_saved
                && entry_hooks::standard_text_records && entry_hooks::colours);
    // The search chose a patient.
    entry_hooks::patient_chosen(QStringLiteral("bruno souza"));
    // The name was given in small letters, so the choice compares names without case.
    EXPECT_EQ(g_lng_id_paciente, b);
    // A patient altered in place (same name, new address): the header follows.
    exec(QStringLiteral("UPDATE paciente SET Endereco='Rua Nova, 5' WHERE id_paciente=?"), {b});
    // The id and the name are the ones already current, yet the row has to be read again for the
    // new address to appear.
    entry_hooks::patient_saved(b, QStringLiteral("Bruno Souza"));
    EXPECT_EQ(texto("lbd__paciente__endereco"), QStringLiteral("Rua Nova, 5"));
    // A consultation added for him: current, with the texts on.
    const int k = consulta(b, QDate(2012, 3, 10));
    // The hook receives only the date, so the id of the new consultation is set first, before the
    // call.
    g_lng_id_indice_consulta = k;
    entry_hooks::consultation_saved(QStringLiteral("10/03/2012"));
    EXPECT_EQ(g_lng_id_indice_consulta, k);
    EXPECT_EQ(abas("tab__data_consultas"), QStringList({"10/03/2012"}));
    EXPECT_TRUE(c<QWidget>("txt__diagnostico")->isEnabled());
    // A standard text goes into the box of its kind.
    entry_hooks::standard_text_records(2, QStringLiteral("Perda coclear"));
    entry_hooks::standard_text_records(0, QStringLiteral("História padrão"));
    EXPECT_EQ(caixas().diagnostico, QStringLiteral("Perda coclear"));
    EXPECT_EQ(caixas().historia_clinica, QStringLiteral("História padrão"));
    // Colours of a window with a current patient.
    const auto cores = entry_hooks::colours();
    EXPECT_EQ(cores.combo_back, QStringLiteral("#ffffff"));
    EXPECT_EQ(cores.address_back, QStringLiteral("#c0c0c0"));
    // Loaded again (the new window is built before the old one goes): the
    // hooks stay with the new window.
    auto velha = std::move(w);
    abrir();
    // The older window goes last, and its destructor must leave alone the hooks that now belong to
    // the newer one.
    velha.reset();
    ASSERT_TRUE(entry_hooks::patient_chosen && entry_hooks::patient_saved && entry_hooks::consultation_saved
                && entry_hooks::standard_text_records && entry_hooks::colours);
    entry_hooks::patient_chosen(QStringLiteral("Ana Lima"));
    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Ana Lima"));
    w.reset();
    // With the last window gone its hook must be empty, or a dialog could call into a destroyed
    // window.
    EXPECT_FALSE(entry_hooks::patient_chosen);
}

} // namespace
