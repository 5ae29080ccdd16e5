// The protocol window and the new-protocol dialog as an operator meets
// them: clicks on the toolbar and buttons, typed names, answered prompts,
// checked against the rows stored and what the window shows.
#include "common/window_fit.h"
#include "exchange/frm__22_roteiros_exportar.h"
#include "platform/largura_tela.h"
#include "platform/string_table.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"
#include "protocols_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace teste_roteiros;

namespace {

// Drives the protocol window and its new-protocol dialog against a test database and checks both
// the rows left behind and what the window shows. Each test seeds rows through the fixture and
// sets the globals that steer the window before building it, because the constructor already
// chooses which protocol to show. Answers to dialogs, prompts and questions are queued on `script`
// before the click that needs them, since they are consumed while that click is still running.
// Messages pile up in `script`, so a test with several steps clears it between them to compare one
// step's messages exactly.
class JanelaRoteiros : public RoteirosDb {
protected:
    // Keeps the order of the combo box, so comparing the result with a list checks the order of
    // the names as well as their presence.
    static QStringList nomes(const frm__22_roteiros& w)
    {
        QStringList l;
        for (int i = 0; i < w.dtc__lista_roteiros->count(); ++i)
            l << w.dtc__lista_roteiros->itemText(i);
        return l;
    }
    // Goes through at(), which throws for a key the window does not have, so a misspelt key fails
    // the test instead of passing as a click that did nothing.
    static void clica(frm__22_roteiros& w, const char* key) { w.keys.at(key)->trigger(); }
    // Answers the next new-protocol dialog by typing `nome` and pressing OK
    // (and Cancel afterwards when the dialog stays open).
    void responde_dialogo(const QString& nome, bool cancelar_depois = false)
    {
        // The name is captured by value because the handler runs later, inside the click that
        // opens the dialog. By then the caller's temporary string is gone, and a reference to it
        // would dangle.
        script.on_modal([nome, cancelar_depois](QDialog* d) {
            auto* dlg = dynamic_cast<frm__22_roteiros_incluir*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            QTest::keyClicks(dlg->txt__nome, nome);
            QTest::mouseClick(dlg->cmd__ok, Qt::LeftButton);
            // A refused name leaves the result short of Accepted and the dialog open, so Cancel is
            // needed to end it. After an accepted name the click is skipped and the Accepted
            // result stands.
            if (cancelar_depois && dlg->result() != QDialog::Accepted)
                QTest::mouseClick(dlg->cmd__cancelar, Qt::LeftButton);
            return dlg->result();
        });
    }
};

TEST_F(JanelaRoteiros, TipoSemRoteirosSoPermiteIncluirImportarEFechar)
{
    // The table is not empty: it holds a protocol of type 2, while the window works on type 1. An
    // empty list therefore shows that names are filtered by exam type.
    roteiro(1, "De outro tipo", 2);
    frm__22_roteiros w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Roteiro de Exames");
    EXPECT_EQ(w.dtc__lista_roteiros->count(), 0);
    EXPECT_FALSE(w.dtc__lista_roteiros->isEnabled());
    EXPECT_FALSE(w.lsv__exames_roteiro->isEnabled());
    // A disabled exam list is also painted with a grey base, so the colour is checked together
    // with the enabled state.
    EXPECT_EQ(w.lsv__exames_roteiro->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(w.lbd__tipo_exame->text(), "???");
    EXPECT_TRUE(w.keys.at("key_voltar")->isEnabled());
    EXPECT_TRUE(w.keys.at("key_roteiro_incluir")->isEnabled());
    // The commands checked here need a protocol or an exam to act on. The key is streamed into the
    // assertion so that a failure inside the loop tells which one it was.
    for (const char* k : {"key_roteiro_excluir", "key_roteiro_alterar", "key_exame_incluir", "key_exame_excluir",
                          "key_exame_alterar"})
        EXPECT_FALSE(w.keys.at(k)->isEnabled()) << k;
    EXPECT_TRUE(w.mnu__roteiro_importar->isEnabled());
    EXPECT_FALSE(w.mnu__roteiro_exportar->isEnabled());
    EXPECT_FALSE(w.mnu__exame->isEnabled());
    EXPECT_TRUE(w.mnu__sair->isEnabled());
    EXPECT_TRUE(w.cmd__selecionar->isHidden());
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST_F(JanelaRoteiros, AbreNoRoteiroDaAquisicaoEDevolveOEscolhido)
{
    roteiro(3, "Primeiro", 1);
    roteiro(5, "Segundo", 1);
    roteiro(6, "Sem exames", 1);
    exame(3, 1, 1, 1);
    exame(5, 1, 1, 2);
    exame(5, 2, 2, 1);
    struct Caso {
        int16_t preferido;
        QString mostrado;
    } casos[] = {{5, "Segundo"}, {0, "Primeiro"}, {77, "Primeiro"}};
    // An id found in the list is shown (5 gives "Segundo"). Both 0 and 77 match no protocol of
    // this type, and the window falls back to the first entry instead of showing nothing.
    for (const Caso& c : casos) {
        g_ini.exame[1].int_aquisicao_id_roteiro = c.preferido;
        frm__22_roteiros w;
        EXPECT_EQ(w.texto_lista(), c.mostrado) << c.preferido;
    }

    // With this flag at 1 the window offers the select button, which the test for an empty type
    // expects to be hidden.
    g_byt_usar_roteiro_aquisicao = 1;
    g_ini.exame[1].int_aquisicao_id_roteiro = 5;
    frm__22_roteiros w;
    w.show();
    EXPECT_EQ(w.lbd__tipo_exame->text(), "BERA");
    EXPECT_EQ(w.flng_codigo_roteiro, 5);
    // Each line is the exam's two-digit number followed by its repeat count: exam 1 of protocol 5
    // was stored with 2 repeats and exam 2 with 1, giving "01[2x]" and "02[1x]".
    EXPECT_EQ(linhas(w), QStringList({"01[2x]", "02[1x]"}));
    EXPECT_TRUE(w.cmd__selecionar->isVisible());
    EXPECT_TRUE(w.cmd__selecionar->isEnabled());
    // A protocol without exams: nothing to hand back, exams can be added.
    w.dtc__lista_roteiros->setCurrentIndex(2);
    // QComboBox sends activated() only for a choice made by the user, not for setCurrentIndex().
    // The test has to emit it by hand, or the window would go on holding the exams of protocol 5.
    emit w.dtc__lista_roteiros->activated(2);
    EXPECT_EQ(w.flng_codigo_roteiro, 6);
    EXPECT_FALSE(w.cmd__selecionar->isEnabled());
    EXPECT_TRUE(w.keys.at("key_exame_incluir")->isEnabled());
    EXPECT_FALSE(w.keys.at("key_exame_alterar")->isEnabled());
    EXPECT_EQ(w.lsv__exames_roteiro->topLevelItemCount(), 0);
    w.dtc__lista_roteiros->setCurrentIndex(0);
    emit w.dtc__lista_roteiros->activated(0);
    // Selecting hands back the name of the protocol shown at that moment, through the global, and
    // closes with Accepted. It is "Primeiro" here, not the protocol the window opened on.
    QTest::mouseClick(w.cmd__selecionar, Qt::LeftButton);
    EXPECT_EQ(g_str_nome_roteiro_selecionado, "Primeiro");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(JanelaRoteiros, FecharNaoDevolveNome)
{
    roteiro(1, "Rotina", 1);
    exame(1, 1, 1, 1);
    g_byt_usar_roteiro_aquisicao = 1;
    // Filled beforehand so that a write on closing would be noticed: had the global started out
    // empty, a window that cleared it would pass too.
    g_str_nome_roteiro_selecionado = "Anterior";
    frm__22_roteiros w;
    w.show();
    clica(w, "key_voltar");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(g_str_nome_roteiro_selecionado, "Anterior");
}

TEST_F(JanelaRoteiros, EntradaDaJanelaDeOpcoesDevolveOValorGuardado)
{
    roteiro(1, "Um", 1);
    roteiro(2, "Dois", 1);
    exame(2, 1, 1, 1);
    // The stored setting points to protocol 1 while the call below passes 2. With different values
    // the test can tell which of the two the window opened on.
    g_ini.exame[1].int_aquisicao_id_roteiro = 1;
    script.on_modal([](QDialog* d) {
        auto* w = dynamic_cast<frm__22_roteiros*>(d);
        EXPECT_EQ(w->texto_lista(), "Dois");  // the working value, not the settings'
        w->cmd__selecionar_Click();
        return int(QDialog::Accepted);
    });
    // The chosen name comes back as the return value and the stored setting stays at 1, so keeping
    // the new choice is left to the caller.
    EXPECT_EQ(sub__mostra_roteiros(1, true, 2), "Dois");
    EXPECT_EQ(g_ini.exame[1].int_aquisicao_id_roteiro, 1);
    EXPECT_EQ(g_byt_usar_roteiro_aquisicao, 1);
}

TEST_F(JanelaRoteiros, NovoRoteiroPeloDialogo)
{
    // Besides taking the name for a later step, this row with id 4 fixes the number the accepted
    // protocol gets at the end: 5.
    roteiro(4, "Rotina", 2);  // another exam type
    frm__22_roteiros w;
    w.show();

    // An apostrophe, then Cancel: refused, nothing added.
    responde_dialogo("D'Ávila", true);
    clica(w, "key_roteiro_incluir");
    EXPECT_EQ(script.message_texts(), QStringList({"Existe um caracter inválido no nome do arquivo.'"}));
    EXPECT_EQ(count("roteiros"), 1);

    // Another type's name in other letter case: refused.
    script.clear();
    // The names are compared across all exam types and without regard to case, so a type 1
    // protocol cannot take "ROTINA" while type 2 holds "Rotina".
    responde_dialogo("ROTINA", true);
    clica(w, "key_roteiro_incluir");
    EXPECT_EQ(script.message_texts(), QStringList({"Já existe um roteiro cadastrado com este nome!"}));
    EXPECT_EQ(count("roteiros"), 1);

    // Blanks only: silent, the dialog stays open until Cancel.
    script.clear();
    responde_dialogo("   ", true);
    clica(w, "key_roteiro_incluir");
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(count("roteiros"), 1);

    // Accepted with its blanks: added for the window's exam type and shown.
    script.clear();
    responde_dialogo(" Rotina adulto ");
    clica(w, "key_roteiro_incluir");
    // The blanks at both ends are stored as typed. A name made of blanks alone is refused, but the
    // others are not trimmed.
    EXPECT_EQ(scalar("SELECT Nome FROM roteiros WHERE id_roteiro=5").toString(), " Rotina adulto ");
    EXPECT_EQ(scalar("SELECT id_tipo_exame FROM roteiros WHERE id_roteiro=5").toInt(), 1);
    EXPECT_EQ(w.texto_lista(), " Rotina adulto ");
    EXPECT_EQ(w.flng_codigo_roteiro, 5);
    EXPECT_TRUE(w.dtc__lista_roteiros->isEnabled());
    EXPECT_TRUE(w.keys.at("key_exame_incluir")->isEnabled());
    // The new protocol has no exams yet, so the exam list stays off although the command to
    // include one is already on.
    EXPECT_FALSE(w.lsv__exames_roteiro->isEnabled());
    EXPECT_EQ(w.lbd__tipo_exame->text(), "BERA");
}

TEST_F(JanelaRoteiros, DialogoOfereceSoOTipoDaJanela)
{
    // Set before the window is built. The dialog takes its single exam type from there, and type 4
    // is listed as "P300".
    g_byt_tipo_exame_roteiro = 4;
    frm__22_roteiros w;
    frm__22_roteiros_incluir d(w);
    EXPECT_EQ(d.windowTitle(), "Incluir Roteiro");
    ASSERT_EQ(d.cbo_tipo_exame->count(), 1);
    EXPECT_EQ(d.cbo_tipo_exame->currentText(), "P300");
    EXPECT_EQ(d.txt__nome->maxLength(), 40);
    // Types five characters more than the box takes. The box drops the excess while typing, so OK
    // receives 40 characters and never meets a name that is too long.
    QTest::keyClicks(d.txt__nome, QString(45, 'a'));
    EXPECT_EQ(d.txt__nome->text().size(), 40);
    QTest::mouseClick(d.cmd__ok, Qt::LeftButton);
    // OK hands its answer over by writing the name and the type into fields of the window the
    // dialog was built on.
    EXPECT_EQ(w.fstr_nome_roteiro, QString(40, 'a'));
    EXPECT_EQ(w.fbyt_tipo_exame, 4);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(JanelaRoteiros, RenomearConfereNomes)
{
    roteiro(1, "Rotina", 1);
    roteiro(2, "Ação", 3);
    frm__22_roteiros w;
    w.show();
    // Only the case changed: refused like any existing name.
    script.answer_input(QString("ROTINA"));
    clica(w, "key_roteiro_alterar");
    EXPECT_EQ(script.message_texts(), QStringList({"Já existe um roteiro cadastrado com este nome!"}));
    // Another type's name with other accents' case.
    script.clear();
    script.answer_input(QString("AÇÃO"));
    clica(w, "key_roteiro_alterar");
    EXPECT_EQ(script.message_texts(), QStringList({"Já existe um roteiro cadastrado com este nome!"}));
    // Too long, then an apostrophe: asked again with the old name; then a good one.
    script.clear();
    // One click consumes three answers: 41 characters is one over the limit of 40, the apostrophe
    // is refused, and the third name is stored.
    script.answer_input(QString(41, 'x')).answer_input(QString("O'Neil")).answer_input(QString("Rotina nova"));
    clica(w, "key_roteiro_alterar");
    // Exactly three prompts show that a refusal leads back to the question within the same
    // command. It is an ASSERT because the loop below would pass on an empty list.
    ASSERT_EQ(script.asked().size(), 3u);
    for (const auto& a : script.asked()) {
        EXPECT_EQ(a.prompt, "Digite o nome do roteiro:");
    }
    EXPECT_EQ(scalar("SELECT Nome FROM roteiros WHERE id_roteiro=1").toString(), "Rotina nova");
    EXPECT_EQ(w.texto_lista(), "Rotina nova");
    // Cancel changes nothing.
    script.clear();
    script.answer_input(std::nullopt);
    clica(w, "key_roteiro_alterar");
    EXPECT_EQ(scalar("SELECT Nome FROM roteiros WHERE id_roteiro=1").toString(), "Rotina nova");
}

TEST_F(JanelaRoteiros, ExcluirRoteiroEExame)
{
    roteiro(1, "A", 1);
    roteiro(2, "B", 1);
    exame(1, 1, 1, 1);
    exame(1, 2, 2, 1);
    exame(1, 3, 1, 1);
    exame(2, 1, 1, 1);
    // The remembered protocol is the one deleted further down, so the window must cope with a
    // setting that no longer matches any entry.
    g_ini.exame[1].int_aquisicao_id_roteiro = 1;
    frm__22_roteiros w;
    w.show();
    ASSERT_EQ(linhas(w), QStringList({"01[1x]", "02[1x]", "03[1x]"}));

    // No to the question: nothing happens.
    w.lsv__exames_roteiro->setCurrentItem(w.lsv__exames_roteiro->topLevelItem(1));
    script.answer_msgbox(platform::vbNo);
    clica(w, "key_exame_excluir");
    EXPECT_EQ(count("roteiros_dados", "id_roteiro=1"), 3);
    script.answer_msgbox(platform::vbYes);
    clica(w, "key_exame_excluir");
    // The remaining exams keep their numbers: 03 does not move up to 02 when 02 goes.
    EXPECT_EQ(linhas(w), QStringList({"01[1x]", "03[1x]"}));
    // Four exams were stored, each with its own configuration. Deleting one must take its
    // configuration along, leaving 3.
    EXPECT_EQ(count("Configuracao_Exame"), 3);

    script.answer_msgbox(platform::vbYes);
    clica(w, "key_roteiro_excluir");
    EXPECT_EQ(count("roteiros_dados", "id_roteiro=1"), 0);
    // Protocol A's two remaining configurations go with it, 3 - 2 = 1, and the one left belongs to
    // protocol B.
    EXPECT_EQ(count("Configuracao_Exame"), 1);
    EXPECT_EQ(nomes(w), QStringList({"B"}));
    EXPECT_EQ(w.texto_lista(), "B");
    EXPECT_EQ(w.flng_codigo_roteiro, 2);
    EXPECT_EQ(linhas(w), QStringList({"01[1x]"}));

    script.answer_msgbox(platform::vbYes);
    // Deleting the last protocol has to bring the window back to the state it has when opened on
    // an empty type, with including still possible.
    clica(w, "key_roteiro_excluir");
    EXPECT_EQ(count("roteiros"), 0);
    EXPECT_FALSE(w.dtc__lista_roteiros->isEnabled());
    EXPECT_FALSE(w.lsv__exames_roteiro->isEnabled());
    EXPECT_FALSE(w.keys.at("key_roteiro_excluir")->isEnabled());
    EXPECT_TRUE(w.keys.at("key_roteiro_incluir")->isEnabled());
}

TEST_F(JanelaRoteiros, IdentificadorInvalidoDesligaExamesSemCaixaDeErro)
{
    roteiro(1, "A", 1);
    exame(1, 1, 1, 1);
    frm__22_roteiros w;
    w.show();
    // Id 0 names no protocol. The exam commands go off, but the protocol itself can still be
    // deleted because the list continues to hold an entry.
    w.sub__roteiro(0);
    EXPECT_FALSE(w.keys.at("key_exame_alterar")->isEnabled());
    EXPECT_FALSE(w.lsv__exames_roteiro->isEnabled());
    EXPECT_TRUE(w.keys.at("key_roteiro_excluir")->isEnabled());
    EXPECT_TRUE(script.message_texts().isEmpty());
}

// An exam whose rate or tone frequency is no number (an empty text
// written before the imports refused it, or a damaged row) is listed with
// what it holds and that value named as unreadable, without an error box;
// the other exams and the exam commands stay as they are.
TEST_F(JanelaRoteiros, ExameComValorIlegivelEListadoComOQueGuardaSemCaixaDeErro)
{
    struct Caso {
        const char* coluna;
        const char* valor;
        const char* estimulo;  // Str_Tipo_Estimulo
        const char* peca;      // the piece that names it
    } casos[] = {{"Str_Frequencia", "", "Click", "Freq.:"},
                 {"Str_Frequencia", "abc", "Tom", "Freq.:"},
                 {"Str_Tom_Frequencia", "1000,5", "Tom", "Tom:"},
                 // Not shown by a click exam, named all the same.
                 {"Str_Tom_Frequencia", "", "Click", "Tom:"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " = '" + c.valor + "' " + c.estimulo);
        // Empties the tables on each pass so that numbering starts again at 1. The UPDATE below
        // relies on it: configuration 2 has to be the second exam of this pass.
        sem_roteiros();
        roteiro(1, "Rotina", 1);
        exame(1, 1, 1, 1);
        exame(1, 2, 2, 3);
        // A column name cannot be bound as a parameter, so it is put into the text from the fixed
        // table above, while both values are bound. The level of 77 is set to recognise this
        // exam's other pieces in the listing.
        testdb::exec(QStringLiteral("UPDATE Configuracao_Exame SET %1=?, Str_Estimulo='77', Str_Tipo_Estimulo=? "
                                    "WHERE Id_Configuracao_Exame=2")
                         .arg(QLatin1String(c.coluna)),
                     {QString::fromLatin1(c.valor), QString::fromLatin1(c.estimulo)});
        script.clear();
        frm__22_roteiros w;
        w.show();
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        ASSERT_EQ(linhas(w), QStringList({"01[1x]", "02[3x]"}));
        const QString primeiro = w.lsv__exames_roteiro->topLevelItem(0)->text(2);
        const QString segundo = w.lsv__exames_roteiro->topLevelItem(1)->text(2);
        // The rate is stored in tenths and shown with a decimal comma: a stored "111" would read
        // "11,1 estim/s". The first exam is checked to show that its neighbour's bad value does
        // not spread to it.
        const QString taxa_gravada = g_ini_fabrica.exame[1].str_frequencia[1];
        EXPECT_TRUE(primeiro.contains(
            QStringLiteral("Freq.:%1 estim/s").arg(QString::number(taxa_gravada.toDouble() / 10).replace('.', ','))))
            << primeiro.toStdString();
        EXPECT_TRUE(segundo.startsWith(QStringLiteral("Orelha-Direita | %1 | ").arg(c.estimulo)))
            << segundo.toStdString();
        EXPECT_TRUE(segundo.contains(" | Estímulo:77dB") && segundo.contains(" | Fone:TDH-39")) << segundo.toStdString();
        // The raw text is put into the message as stored, including an empty one, so the operator
        // sees what the row really holds.
        const QString nomeado = res(17014).arg(QString::fromLatin1(c.peca), QString::fromLatin1(c.valor));
        // The piece may stand in the middle of the line or at its end. Asking for the separator in
        // front of it keeps a match from starting inside another piece.
        EXPECT_TRUE(segundo.contains(" | " + nomeado + " | ") || segundo.endsWith(" | " + nomeado))
            << segundo.toStdString();
        EXPECT_TRUE(w.keys.at("key_exame_alterar")->isEnabled());
        EXPECT_TRUE(w.lsv__exames_roteiro->isEnabled());
        // The loaded exam keeps its stored value for whatever reads it next.
        EXPECT_EQ(QLatin1String(c.coluna) == QLatin1String("Str_Frequencia") ? g_ondas_roteiro(1, 2).Str_Frequencia
                                                                             : g_ondas_roteiro(1, 2).Str_Tom_Frequencia,
                  QString::fromLatin1(c.valor));
    }
}

// An exam row the window cannot use at all (a repeat count that is no
// whole number of traces, a column left empty) is told by its number, the
// column and the stored text, without an error box; the protocol's other
// exams are listed and can be changed.
TEST_F(JanelaRoteiros, ExameQueNaoPodeSerUsadoEDitoEOsOutrosSaoListados)
{
    // Covers a fraction, a count one above 255, and a NULL, which the message reports as an empty
    // text.
    struct Caso {
        const char* sql;
        const char* coluna;
        const char* valor;
    } casos[] = {{"UPDATE roteiros_dados SET Numero_de_vezes='1,5' WHERE id_exame=2", "Numero_de_vezes", "1,5"},
                 {"UPDATE roteiros_dados SET Numero_de_vezes='256' WHERE id_exame=2", "Numero_de_vezes", "256"},
                 {"UPDATE Configuracao_Exame SET Str_Promediacoes=NULL WHERE Id_Configuracao_Exame=2",
                  "Str_Promediacoes", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        sem_roteiros();
        roteiro(1, "Rotina", 1);
        exame(1, 1, 1, 1);
        exame(1, 2, 1, 1);
        exame(1, 3, 2, 1);
        testdb::exec(QString::fromLatin1(c.sql));
        script.clear();
        frm__22_roteiros w;
        w.show();
        EXPECT_EQ(script.message_texts(),
                  QStringList({res(17015).arg("02", QString::fromLatin1(c.coluna), QString::fromLatin1(c.valor))}));
        // Exam 02 is left out and 03 keeps its number, so the gap stays visible and agrees with
        // the number given in the message.
        EXPECT_EQ(linhas(w), QStringList({"01[1x]", "03[1x]"}));
        EXPECT_TRUE(w.keys.at("key_exame_alterar")->isEnabled());
    }
    // None of them usable: told, and nothing to change.
    testdb::exec("UPDATE roteiros_dados SET Numero_de_vezes='x'");
    script.clear();
    frm__22_roteiros w;
    w.show();
    EXPECT_EQ(script.message_texts(),
              QStringList({QStringList({res(17015).arg("01", "Numero_de_vezes", "x"),
                                        res(17015).arg("02", "Str_Promediacoes", ""),
                                        res(17015).arg("03", "Numero_de_vezes", "x")})
                               .join("\r\n")}));
    EXPECT_TRUE(linhas(w).isEmpty());
    EXPECT_FALSE(w.keys.at("key_exame_alterar")->isEnabled());
}

TEST_F(JanelaRoteiros, ExportarEImportarAbremSuasJanelasEAListaVoltaDepoisDaImportacao)
{
    roteiro(1, "A", 1);
    frm__22_roteiros w;
    w.show();
    QStringList abertas;
    // Starts at -1 so that an export window that never opened is not mistaken for one that opened
    // with an empty list.
    int itens_exportar = -1;
    // The two handlers are used up in the order they were queued, so this one meets the export
    // window and the next one the import window.
    script.on_modal([&](QDialog* d) {
        abertas << d->objectName();
        if (auto* e = qobject_cast<frm__22_roteiros_exportar*>(d))
            itens_exportar = e->lvw__roteiro->topLevelItemCount();
        return int(QDialog::Rejected);
    });
    script.on_modal([&](QDialog* d) {
        abertas << d->objectName();
        // What an import would have added meanwhile.
        roteiro(2, "B importado", 1);
        return int(QDialog::Rejected);
    });
    w.mnu__roteiro_exportar->trigger();
    w.mnu__roteiro_importar->trigger();
    EXPECT_EQ(abertas, QStringList({"frm__22_roteiros_exportar", "frm__22_roteiros_importar"}));
    EXPECT_EQ(itens_exportar, 1);
    EXPECT_TRUE(script.message_texts().isEmpty());
    // The import dialog returned Rejected, and the row added meanwhile is listed all the same: the
    // list is read again however that dialog ends.
    EXPECT_EQ(w.dtc__lista_roteiros->count(), 2);
    EXPECT_EQ(w.flng_codigo_roteiro, 1);
}

TEST_F(JanelaRoteiros, DepoisDaImportacaoMostraORoteiroLembrado)
{
    roteiro(3, "Primeiro", 1);
    roteiro(5, "Segundo", 1);
    exame(3, 1, 1, 1);
    exame(5, 1, 1, 2);
    exame(5, 2, 2, 1);
    g_ini.exame[1].int_aquisicao_id_roteiro = 5;
    frm__22_roteiros w;
    w.show();
    // The operator looks at the first protocol, then imports.
    w.dtc__lista_roteiros->setCurrentIndex(0);
    emit w.dtc__lista_roteiros->activated(0);
    // Makes sure the window really left protocol 5. Otherwise finding it shown after the import
    // would prove nothing.
    ASSERT_EQ(w.flng_codigo_roteiro, 3);
    script.on_modal([&](QDialog*) {
        roteiro(2, "Importado", 1);
        return int(QDialog::Rejected);
    });
    w.mnu__roteiro_importar->trigger();
    EXPECT_EQ(nomes(w), QStringList({"Importado", "Primeiro", "Segundo"}));
    // The imported row pushed "Segundo" from index 1 to index 2, so the remembered protocol has to
    // be found by its id and not by its old position. It also wins over protocol 3, which was on
    // show before the import.
    EXPECT_EQ(w.texto_lista(), QStringLiteral("Segundo"));
    EXPECT_EQ(w.flng_codigo_roteiro, 5);
    EXPECT_EQ(linhas(w), QStringList({"01[2x]", "02[1x]"}));
    EXPECT_TRUE(w.keys.at("key_exame_incluir")->isEnabled());
}

TEST_F(JanelaRoteiros, DicasNaBarraDeEstado)
{
    roteiro(1, "A", 1);
    frm__22_roteiros w;
    w.show();
    emit w.keys.at("key_roteiro_incluir")->hovered();
    EXPECT_EQ(w.stb__roteiro->currentMessage(), "Incluir Roteiro");
    QTest::mouseMove(w.dtc__lista_roteiros);
    QEvent entra(QEvent::Enter);
    // sendEvent() delivers the event before it returns, so the status bar can be read on the next
    // line without running the event loop.
    QCoreApplication::sendEvent(w.dtc__lista_roteiros, &entra);
    EXPECT_EQ(w.stb__roteiro->currentMessage(), "Lista de Exames do Roteiro");
}

TEST_F(JanelaRoteiros, CabemNasDuasTelas)
{
    roteiro(1, "Rotina", 1);
    exame(1, 1, 1, 2);
    // Brings the select button into the window, so it is measured with that button in place.
    g_byt_usar_roteiro_aquisicao = 1;
    {
        frm__22_roteiros w;
        testsupport::expect_window_fits_both(&w, "frm__22_roteiros");
        frm__22_roteiros_incluir d(w);
        testsupport::expect_window_fits_both(&d, "frm__22_roteiros_incluir");
        w.tag = "I";
        // The editor's panel lays itself out for the screen width.
        const std::pair<int, QSize> telas[] = {{1280, testsupport::kScreen1024}, {800, testsupport::kScreen800}};
        for (const auto& [largura, tela] : telas) {
            // The width is copied into a capture of its own because C++17 does not let a lambda
            // capture a structured binding by name. The function has to be installed before the
            // editor is built, since its layout depends on it.
            platform::definir_largura_tela([l = largura] { return l; });
            frm__22_roteiros_incluir_exame e(w);
            testsupport::expect_window_fits(&e, tela, QString("editor (padrão) %1").arg(largura));
            // Switches the editor to another view, which is measured separately because fitting in
            // one says nothing about the other.
            e.cmd__padrao_Click(1);
            testsupport::expect_window_fits(&e, tela, QString("editor (exame) %1").arg(largura));
            // The exam type is held both in the global and in the window, and both must agree
            // before the P300 editor is built. They are set back to 1 below so that the next width
            // starts from the same state.
            g_byt_tipo_exame_roteiro = 4;
            w.fbyt_tipo_exame = 4;
            frm__22_roteiros_incluir_exame p300(w);
            p300.cmd__padrao_Click(2);
            testsupport::expect_window_fits(&p300, tela, QString("editor P300 %1").arg(largura));
            g_byt_tipo_exame_roteiro = 1;
            w.fbyt_tipo_exame = 1;
        }
        // An empty function removes the override, so later tests do not inherit the 800 pixel
        // width.
        platform::definir_largura_tela({});
    }
}

} // namespace
