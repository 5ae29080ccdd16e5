// The protocol exam editor opened from the protocol window's commands,
// driven with clicks: standard values, repeat, change of an exam, Cancel,
// refusals; and the road of a new user from an empty protocol to the
// traces it adds to a consultation.
#include "acquisition/trace_roteiro.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"
#include "protocols_fixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace teste_roteiros;

namespace {

using Editor = frm__22_roteiros_incluir_exame;

// Drives the exam editor through the window that owns it, not on its own. A test seeds rows, makes
// the protocol window, queues a handler with no_editor and then triggers a command; the dialog
// runs inside trigger(), so the handler must be queued first and the database can be checked as
// soon as trigger() returns. What the handler returns is what the window takes as the dialog's
// result. The database, the prompt script and the settings come from the base fixture, which sets
// them up anew for each test.
class EditorJanela : public RoteirosDb {
protected:
    // The next editor is handled by `f`, which returns the dialog's result.
    void no_editor(std::function<int(Editor&)> f)
    {
        // The handler is copied into the script because it runs later, inside trigger(), when the
        // argument of no_editor is gone. Handlers that capture test locals by reference work
        // because those locals outlive the trigger() call in the same test.
        script.on_modal([f](QDialog* d) {
            auto* e = dynamic_cast<Editor*>(d);
            // Any other dialog is reported as a failure and answered as cancelled, so the command
            // that opened it can still finish and the test goes on to its own checks instead of
            // using a null pointer.
            if (!e) {
                ADD_FAILURE() << "not the exam editor";
                return int(QDialog::Rejected);
            }
            return f(*e);
        });
    }
    // Returns what the dialog holds after the click, not a fixed Accepted. When OK is refused the
    // dialog has not accepted, so its result still reads as Rejected and the handler passes that
    // on to the window.
    static int ok(Editor& e)
    {
        QTest::mouseClick(e.cmd__ok, Qt::LeftButton);
        return e.result();
    }
    // Matches on the text shown, such as "07[3x]" for exam 7 done three times, so the caller must
    // give number and count as currently stored. A text that is not in the list leaves the
    // selection unchanged and raises nothing, which is why some tests assert linha_selecionada()
    // afterwards.
    static void seleciona_linha(frm__22_roteiros& w, const QString& texto)
    {
        for (int i = 0; i < w.lsv__exames_roteiro->topLevelItemCount(); ++i)
            if (w.lsv__exames_roteiro->topLevelItem(i)->text(0) == texto)
                w.lsv__exames_roteiro->setCurrentItem(w.lsv__exames_roteiro->topLevelItem(i));
    }
};

// The repeat box turns one OK into two exams: the one edited and a second with the same values for
// the other ear. With exams 1 and 2 already in the protocol, the new ones must be 3 (left) and 4
// (right).
TEST_F(EditorJanela, PadraoEsquerdoComRepeticaoGravaDoisExames)
{
    roteiro(1, "Rotina", 1);
    exame(1, 1, 1, 1);
    exame(1, 2, 2, 1);
    frm__22_roteiros w;
    w.show();
    no_editor([](Editor& e) {
        EXPECT_EQ(e.windowTitle(), "Incluir Exame no Roteiro");
        // isVisibleTo looks at the hidden state of the widgets up to the dialog, so these checks
        // hold whether or not the dialog itself is on screen. At this stage the standard choice is
        // offered alone, and the exam frame and OK wait for it.
        EXPECT_TRUE(e.fra__padrao->isVisibleTo(&e));
        EXPECT_FALSE(e.fra__exame->isVisibleTo(&e));
        EXPECT_FALSE(e.cmd__ok->isVisibleTo(&e));
        // Index 1 is the standard button for the left ear and 2 the one for the right. The click
        // loads that ear's settings into the panel and swaps the two frames.
        QTest::mouseClick(e.cmd__padrao[1], Qt::LeftButton);
        EXPECT_EQ(e.fra__exame->title(), "Exame Padrão - Mod.Canal 1 - Exame: BERA");
        EXPECT_TRUE(e.fra__exame->isVisibleTo(&e));
        EXPECT_FALSE(e.fra__padrao->isVisibleTo(&e));
        EXPECT_TRUE(e.key_esquerdo->isChecked());
        EXPECT_FALSE(e.key_direito->isChecked());
        EXPECT_EQ(e.cbo__numero_vezes->currentText(), "1");
        QTest::mouseClick(e.chk__repetir_exame, Qt::LeftButton);
        return ok(e);
    });
    w.keys.at("key_exame_incluir")->trigger();
    // An inclusion leaves the window's tag at "I"; after a change of an exam the tag is empty, as
    // AlterarExameSeteMantemSeusIdentificadores checks.
    EXPECT_EQ(w.tag, "I");
    EXPECT_EQ(linhas(w), QStringList({"01[1x]", "02[1x]", "03[1x]", "04[1x]"}));
    EXPECT_EQ(scalar("SELECT c.str_ouvido FROM roteiros_dados d JOIN Configuracao_Exame c "
                     "ON c.Id_Configuracao_Exame=d.Id_Configuracao_Exame WHERE d.id_roteiro=1 AND d.id_exame=3")
                  .toString(),
              "Esquerdo");
    EXPECT_EQ(scalar("SELECT c.str_ouvido FROM roteiros_dados d JOIN Configuracao_Exame c "
                     "ON c.Id_Configuracao_Exame=d.Id_Configuracao_Exame WHERE d.id_roteiro=1 AND d.id_exame=4")
                  .toString(),
              "Direito");
    // Two seeded rows plus two new ones. The distinct count below adds that no two exams share a
    // configuration, since with a shared row a later change of one exam would alter the other as
    // well.
    EXPECT_EQ(count("Configuracao_Exame", "Str_Tipo_Exame='Roteiro'"), 4);
    EXPECT_EQ(scalar("SELECT id_canal FROM roteiros_dados WHERE id_roteiro=1 AND id_exame=4").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Id_Configuracao_Exame) FROM roteiros_dados WHERE id_roteiro=1").toInt(),
              4);
    // Both exams carry the same values: the settings' left-ear values.
    for (int e : {3, 4})
        EXPECT_EQ(scalar("SELECT c.Str_Estimulo FROM roteiros_dados d JOIN Configuracao_Exame c "
                         "ON c.Id_Configuracao_Exame=d.Id_Configuracao_Exame WHERE d.id_roteiro=1 AND d.id_exame=?",
                         {e})
                      .toString(),
                  g_ini.exame[1].str_estimulo[1])
            << e;
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// The right-ear button must read index 2 of the settings. The protocol starts with no exam, so the
// single configuration row can be queried without a WHERE and the new exam gets number 1.
TEST_F(EditorJanela, PadraoDireitoUsaOsValoresDoOuvidoDireito)
{
    roteiro(1, "Rotina", 1);
    // The two ears get different intensities so that a mix-up shows: a stored 70 would mean that
    // the left ear's value was taken for the right.
    g_ini.exame[1].str_estimulo[1] = "70";
    g_ini.exame[1].str_estimulo[2] = "95";
    g_ini.exame[1].str_janela_temporal[2] = "20ms";
    // A copy of the settings from before the editor opens. The editor works on values loaded from
    // g_ini, and the last checks show that storing an exam does not write them back there.
    const typ__ini antes = g_ini;
    frm__22_roteiros w;
    no_editor([](Editor& e) {
        QTest::mouseClick(e.cmd__padrao[2], Qt::LeftButton);
        EXPECT_EQ(e.painel->slider("sld__estimulo")->value(), 95);
        EXPECT_EQ(e.painel->combo("cbo__janela_temporal")->currentText(), "20ms");
        EXPECT_EQ(e.editor.p.sld__frequencia_estimulo.Max, 400);
        return ok(e);
    });
    w.keys.at("key_exame_incluir")->trigger();
    EXPECT_EQ(scalar("SELECT c.Str_Estimulo FROM Configuracao_Exame c").toString(), "95");
    EXPECT_EQ(scalar("SELECT c.str_ouvido FROM Configuracao_Exame c").toString(), "Direito");
    EXPECT_EQ(scalar("SELECT id_exame FROM roteiros_dados").toInt(), 1);
    EXPECT_EQ(g_ini.exame[1].str_estimulo[2], antes.exame[1].str_estimulo[2]);
    EXPECT_EQ(g_ini.exame[1].str_estimulo[1], "70");
}

// On the nHL scale the editor's level labels, and the figures a screen
// reader hears from their sliders, are those of the exam's transducer
// (TDH-39: click 30, masking noise 20), whatever another window left in the
// settings.
TEST_F(EditorJanela, NiveisEmNhlNosRotulosENoLeitorDeTela)
{
    roteiro(1, "Rotina", 1);
    g_ini.str_gerais_escala_dB = "NHL";
    // Stale corrections are planted on purpose. A level of 80 must read 50 with the transducer's
    // own 30; using the 3 left here would give 77, and the 0 below would leave the masking level
    // uncorrected.
    g_ini.sng_gerais_relacao_db_NHL = 3;
    g_ini.sng_gerais_relacao_db_NHL_mascaramento = 0;
    frm__22_roteiros w;
    // The figures are carried out of the handler and compared after the command returns, because
    // the expected ones are worked out from the settings there.
    QString estimulo, mascaramento;
    QVariant ouvido_estimulo, ouvido_mascaramento;
    no_editor([&](Editor& e) {
        e.show();
        QTest::mouseClick(e.cmd__padrao[1], Qt::LeftButton);
        estimulo = e.painel->findChild<QLabel*>("lbl__valor_intensidade_estimulo")->text();
        mascaramento = e.painel->findChild<QLabel*>("lbl__valor_mascaramento")->text();
        // If a slider offers no accessible interface or no value interface, its QVariant stays
        // invalid and reads as 0 below, so the comparison fails for any level other than the
        // correction itself.
        for (auto [nome, valor] : {std::pair{"sld__estimulo", &ouvido_estimulo},
                                   std::pair{"sld__mascaramento", &ouvido_mascaramento}})
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e.painel->slider(nome)))
                if (QAccessibleValueInterface* v = a->valueInterface())
                    *valor = v->currentValue();
        // Rejecting ends the dialog without storing an exam; this test looks at what is displayed
        // and nothing else.
        return int(QDialog::Rejected);
    });
    w.keys.at("key_exame_incluir")->trigger();
    const int nivel = g_ini.exame[1].str_estimulo[1].toInt();
    const int nivel_mascaramento = g_ini.exame[1].str_mascaramento[1].toInt();
    EXPECT_EQ(estimulo, QString("%1dB nHL/NA").arg(nivel - 30));
    EXPECT_EQ(mascaramento, QString("%1dB nHL/NA").arg(nivel_mascaramento - 20));
    EXPECT_EQ(ouvido_estimulo.toDouble(), double(nivel - 30));
    EXPECT_EQ(ouvido_mascaramento.toDouble(), double(nivel_mascaramento - 20));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// Repeating means storing the exam for the other ear, and with both ears chosen there is no other
// ear. The box must then add nothing, and one row with channel 3 is stored.
TEST_F(EditorJanela, AmbosOsOuvidosComRepeticaoGravaUmExame)
{
    roteiro(1, "Rotina", 1);
    frm__22_roteiros w;
    no_editor([](Editor& e) {
        QTest::mouseClick(e.cmd__padrao[1], Qt::LeftButton);
        // The left standard starts with the left key down, so pressing the right key adds an ear
        // instead of switching: 1 for left and 2 for right make channel 3. The masking slider is
        // disabled in that state.
        QTest::mouseClick(e.key_direito, Qt::LeftButton);
        EXPECT_EQ(e.editor.fbyt_canal_editor, 3);
        EXPECT_FALSE(e.painel->slider("sld__mascaramento")->isEnabled());
        QTest::mouseClick(e.chk__repetir_exame, Qt::LeftButton);
        return ok(e);
    });
    w.keys.at("key_exame_incluir")->trigger();
    EXPECT_EQ(count("roteiros_dados"), 1);
    EXPECT_EQ(scalar("SELECT str_ouvido FROM Configuracao_Exame").toString(), "Ambos");
    EXPECT_EQ(scalar("SELECT id_canal FROM roteiros_dados").toInt(), 3);
}

// Changing an exam must update its two rows in place. The protocol holds number 7 alone, so an
// exam renumbered from the start of the protocol would show up as 1.
TEST_F(EditorJanela, AlterarExameSeteMantemSeusIdentificadores)
{
    roteiro(1, "Rotina", 1);
    // Right ear, three times, 20ms. Channel, count and window are all given so that the editor can
    // be seen opening on the stored exam and not on the settings.
    exame(1, 7, 2, 3, 1, "20ms");
    const int id_config = scalar("SELECT Id_Configuracao_Exame FROM roteiros_dados").toInt();
    const int id_dados = scalar("SELECT id_roteiro_dados FROM roteiros_dados").toInt();
    frm__22_roteiros w;
    w.show();
    seleciona_linha(w, "07[3x]");
    no_editor([](Editor& e) {
        // In change mode the standard choice and the repeat box are hidden and OK is there from
        // the start, so the handler can edit at once without pressing a standard button.
        EXPECT_EQ(e.windowTitle(), "Alterar Exame no Roteiro Nº 07");
        EXPECT_EQ(e.fra__exame->title(), "Exame Padrão - Exame: BERA");
        EXPECT_FALSE(e.fra__padrao->isVisibleTo(&e));
        EXPECT_FALSE(e.chk__repetir_exame->isVisibleTo(&e));
        EXPECT_TRUE(e.cmd__ok->isVisibleTo(&e));
        EXPECT_EQ(e.cbo__numero_vezes->currentText(), "3");
        EXPECT_TRUE(e.key_direito->isChecked());
        EXPECT_FALSE(e.key_esquerdo->isChecked());
        EXPECT_EQ(e.painel->combo("cbo__janela_temporal")->currentText(), "20ms");
        // Left ear, five times, a new intensity.
        QTest::mouseClick(e.key_esquerdo, Qt::LeftButton);  // both
        QTest::mouseClick(e.key_direito, Qt::LeftButton);   // left only
        // The list starts at 1, so index 4 is the count 5. Qt sends activated for a choice made by
        // the user and not for setCurrentIndex, so the signal is emitted by hand to let the editor
        // take the new count.
        e.cbo__numero_vezes->setCurrentIndex(4);
        emit e.cbo__numero_vezes->activated(4);
        e.painel->slider("sld__estimulo")->setValue(66);
        return ok(e);
    });
    w.keys.at("key_exame_alterar")->trigger();
    EXPECT_EQ(w.tag, "");
    EXPECT_EQ(count("roteiros_dados"), 1);
    EXPECT_EQ(count("Configuracao_Exame"), 1);
    // Row counts alone would not tell an update from a row deleted and written again; the
    // identifiers read before the change do.
    EXPECT_EQ(scalar("SELECT Id_Configuracao_Exame FROM roteiros_dados").toInt(), id_config);
    EXPECT_EQ(scalar("SELECT id_roteiro_dados FROM roteiros_dados").toInt(), id_dados);
    EXPECT_EQ(scalar("SELECT id_exame FROM roteiros_dados").toInt(), 7);
    EXPECT_EQ(scalar("SELECT id_canal FROM roteiros_dados").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Numero_de_vezes FROM roteiros_dados").toString(), "5");
    EXPECT_EQ(scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString(), "66");
    EXPECT_EQ(scalar("SELECT str_ouvido FROM Configuracao_Exame").toString(), "Esquerdo");
    EXPECT_EQ(scalar("SELECT Str_Tipo_Exame FROM Configuracao_Exame").toString(), "Roteiro");
    EXPECT_EQ(linhas(w), QStringList({"07[5x]"}));
}

// Both roads into the editor are left by Cancel after a value was moved: first an inclusion, which
// must add no row, then a change, which must leave the stored intensity at the factory value the
// fixture gave it.
TEST_F(EditorJanela, CancelarNaoGravaNada)
{
    roteiro(1, "Rotina", 1);
    exame(1, 1, 1, 1);
    frm__22_roteiros w;
    no_editor([](Editor& e) {
        QTest::mouseClick(e.cmd__padrao[2], Qt::LeftButton);
        e.painel->slider("sld__estimulo")->setValue(40);
        QTest::mouseClick(e.cmd__cancelar, Qt::LeftButton);
        return e.result();
    });
    w.keys.at("key_exame_incluir")->trigger();
    seleciona_linha(w, "01[1x]");
    no_editor([](Editor& e) {
        e.painel->slider("sld__estimulo")->setValue(40);
        QTest::mouseClick(e.cmd__cancelar, Qt::LeftButton);
        return e.result();
    });
    w.keys.at("key_exame_alterar")->trigger();
    EXPECT_EQ(count("roteiros_dados"), 1);
    EXPECT_EQ(count("Configuracao_Exame"), 1);
    EXPECT_EQ(scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString(), g_ini_fabrica.exame[1].str_estimulo[1]);
}

// The exam is deleted after the window listed it, so the selected line refers to a row that no
// longer exists when the command runs. The command must answer with a message and open no editor,
// which is why no handler is queued here.
TEST_F(EditorJanela, ExameQueSumiuFechaOEditorComMensagem)
{
    roteiro(1, "Rotina", 1);
    exame(1, 2, 1, 1);
    frm__22_roteiros w;
    w.show();
    seleciona_linha(w, "02[1x]");
    testdb::exec("DELETE FROM roteiros_dados");
    w.keys.at("key_exame_alterar")->trigger();
    EXPECT_EQ(script.message_texts(), QStringList({res(17005)}));
    for (const auto& a : script.asked())
        EXPECT_NE(a.kind, platform::PromptRecord::Modal);  // never shown
    // Deleting the exam left its configuration row behind. The refused command neither removes
    // that row nor adds another.
    EXPECT_EQ(count("Configuracao_Exame"), 1);
}

// Here the exam still exists when the editor opens and disappears before OK, so it is the write
// that has to notice. The message differs from the one given when the exam is already missing at
// opening.
TEST_F(EditorJanela, AlteracaoCujaLinhaSumiuNaoGravaNada)
{
    roteiro(1, "Rotina", 1);
    exame(1, 2, 1, 1);
    frm__22_roteiros w;
    w.show();
    seleciona_linha(w, "02[1x]");
    no_editor([](Editor& e) {
        e.painel->slider("sld__estimulo")->setValue(44);
        // Deleting inside the handler places the loss between loading and storing. The
        // configuration row is left in place, so an update of that row without checking the exam
        // first would succeed and leave 44 in it.
        testdb::exec("DELETE FROM roteiros_dados");
        return ok(e);
    });
    w.keys.at("key_exame_alterar")->trigger();
    EXPECT_EQ(script.message_texts(), QStringList({res(17003)}));
    EXPECT_EQ(count("Configuracao_Exame"), 1);
    EXPECT_NE(scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString(), "44");
}

// A stored count the list of 1 to 9 does not offer opens shown and stays
// what OK writes; one chosen from the list replaces it.
TEST_F(EditorJanela, AlterarExameMantemAContagemGravadaForaDaLista)
{
    // Counts on both sides of the list's range: 10 and above, and 0. The last case starts from 12
    // and chooses index 2, which is the count 3, to show that a choice from the list replaces the
    // stored one.
    struct Caso {
        const char* gravado;
        const char* linha;
        int escolhido;       // index chosen in the list before OK, -1 none
        const char* depois;  // stored after OK
    } casos[] = {{"12", "01[12x]", -1, "12"}, {"10", "01[10x]", -1, "10"}, {"0", "01[0x]", -1, "0"},
                 {"255", "01[255x]", -1, "255"}, {"12", "01[12x]", 2, "3"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.gravado) + " chosen " + std::to_string(c.escolhido));
        // All cases share one database, and each inserts protocol 1 and exam 1 again. Without
        // emptying the tables first the rows of two cases would mix, and the queries without a
        // WHERE could read the wrong one.
        sem_roteiros();
        roteiro(1, "Rotina", 1);
        exame(1, 1, 1, 1);
        testdb::exec("UPDATE roteiros_dados SET Numero_de_vezes=?", {QString::fromLatin1(c.gravado)});
        // Kept to show that OK on an exam opened for its count leaves the other values alone.
        const QString estimulo = scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString();
        frm__22_roteiros w;
        w.show();
        ASSERT_EQ(linhas(w), QStringList({c.linha}));
        seleciona_linha(w, c.linha);
        QString aberto;
        no_editor([&](Editor& e) {
            // Read before anything is chosen, so it is the text the editor opened with. It must be
            // the stored count even though no item of the list carries it.
            aberto = e.cbo__numero_vezes->currentText();
            if (c.escolhido >= 0) {
                e.cbo__numero_vezes->setFocus();
                e.cbo__numero_vezes->setCurrentIndex(c.escolhido);
                emit e.cbo__numero_vezes->activated(c.escolhido);
            }
            return ok(e);
        });
        w.keys.at("key_exame_alterar")->trigger();
        EXPECT_EQ(aberto, QString::fromLatin1(c.gravado));
        EXPECT_EQ(scalar("SELECT Numero_de_vezes FROM roteiros_dados").toString(), c.depois);
        EXPECT_EQ(scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString(), estimulo);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }
}

// Every column of the exam's configuration row, by name.
QMap<QString, QString> linha_configuracao()
{
    // No WHERE and no order: the first row returned is taken, so callers must keep a single
    // configuration row. Without a row the map is empty, and a NULL column reads the same as an
    // empty text.
    QSqlQuery q = testdb::run("SELECT * FROM Configuracao_Exame");
    QMap<QString, QString> linha;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            linha[q.record().fieldName(i)] = q.value(i).toString();
    return linha;
}

// An exam whose stored value no slider can take (an empty rate, as rows
// written before the imports refused it hold, or a damaged row): "Alterar
// Exame" opens on the rest of what is stored, names the value and shows it
// unread; OK without touching it stores every column as it was, and a
// value the operator sets replaces it.
TEST_F(EditorJanela, AlterarExameComValorIlegivelAbreNoGravadoENaoGravaMarcadores)
{
    // One case for each slider with a value that is no number, empty or "abc". The last repeats
    // the empty rate but sets 211, so that the column must go from empty to "211" while the others
    // stay.
    struct Caso {
        const char* coluna;
        const char* valor;
        const char* slider;
        const char* rotulo;
        int novo;  // set on the slider before OK, -1 none
    } casos[] = {{"Str_Frequencia", "", "sld__frequencia_estimulo", "lbl__valor_frequencia", -1},
                 {"Str_Promediacoes", "", "sld__numero_promediacoes", "lbl__valor_promediacoes", -1},
                 {"Str_Estimulo", "abc", "sld__estimulo", "lbl__valor_intensidade_estimulo", -1},
                 {"Str_Mascaramento", "", "sld__mascaramento", "lbl__valor_mascaramento", -1},
                 {"Str_Frequencia", "", "sld__frequencia_estimulo", "lbl__valor_frequencia", 211}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " = '" + c.valor + "' new " + std::to_string(c.novo));
        sem_roteiros();
        roteiro(1, "Rotina", 1);
        exame(1, 1, 1, 1);
        // The two columns an exam does not use, as every writer of the
        // program stores them.
        testdb::exec("UPDATE Configuracao_Exame SET Str_Janela_Temporal='20ms', Str_Estimulo='77', "
                     "Str_Taxa_Aquisicao='---', Str_promediacao_interna='---'");
        // A column name cannot be bound as an SQL parameter, so it is put into the text of the
        // statement; the value is bound as usual.
        testdb::exec(QStringLiteral("UPDATE Configuracao_Exame SET %1=?").arg(QLatin1String(c.coluna)),
                     {QString::fromLatin1(c.valor)});
        // Taken after the damage, so the unreadable value is part of what must come back unchanged
        // when OK is pressed without touching its slider.
        const QMap<QString, QString> antes = linha_configuracao();
        frm__22_roteiros w;
        w.show();
        seleciona_linha(w, "01[1x]");
        ASSERT_EQ(w.linha_selecionada(), "01[1x]");
        // Drops what was recorded so far, so that the messages compared later come from opening
        // the editor and storing the exam.
        script.clear();
        // Tells an editor that opened from a command that ended early. Without this flag the
        // checks below would run on the starting values and report misleading differences.
        bool aberto = false;
        QString rotulo, janela;
        int estimulo = -1;
        no_editor([&](Editor& e) {
            aberto = true;
            rotulo = e.painel->findChild<QLabel*>(c.rotulo)->text();
            janela = e.painel->combo("cbo__janela_temporal")->currentText();
            estimulo = e.painel->slider("sld__estimulo")->value();
            if (c.novo >= 0)
                e.painel->slider(c.slider)->setValue(c.novo);
            return ok(e);
        });
        w.keys.at("key_exame_alterar")->trigger();
        ASSERT_TRUE(aberto);
        // Told once, in words, before the editor shows: never an error box.
        EXPECT_EQ(script.message_texts(),
                  QStringList({res(17011) + "\r\n" + res(17012).arg(c.coluna, c.valor) + "\r\n" + res(17013)}));
        // The label shows a fixed text in place of a figure, because a figure there would be the
        // slider's position and not something stored in the exam.
        EXPECT_EQ(rotulo, res(30783));
        // The rest of the exam opened as stored.
        EXPECT_EQ(janela, "20ms");
        // In the "abc" case the intensity itself is the unreadable value, so the slider has no
        // stored 77 to show.
        if (QLatin1String(c.coluna) != QLatin1String("Str_Estimulo"))
            EXPECT_EQ(estimulo, 77);
        // Comparing all columns, and not just the damaged one, catches a placeholder or a slider
        // position written into any other field.
        QMap<QString, QString> esperado = antes;
        if (c.novo >= 0)
            esperado[c.coluna] = QString::number(c.novo);
        const QMap<QString, QString> depois = linha_configuracao();
        ASSERT_EQ(depois.keys(), esperado.keys());
        for (const QString& k : esperado.keys())
            EXPECT_EQ(depois[k], esperado[k]) << k.toStdString();
        EXPECT_EQ(linhas(w), QStringList({"01[1x]"}));
        script.clear();
    }
}

// A stored item a list of the editor does not hold (a transducer, filter,
// envelope, polarity or tone the list does not offer): the list shows no
// item, never the one another exam left selected, and the opening names it;
// OK without choosing stores it as it was, an item chosen replaces it.
TEST_F(EditorJanela, AlterarExameComItemForaDaListaNaoGravaOValorDeOutroExame)
{
    // Each pair gives exam 2 an item its list lacks and exam 1 one that it offers. With 7Hz
    // against 100Hz, a list that kept its old selection would show and store 100Hz for exam 2. The
    // last case chooses item 2 to show that a choice does replace the stored text.
    struct Caso {
        const char* coluna;
        const char* valor;   // stored in exam 2
        const char* outro;   // the same column in exam 1, opened first
        const char* lista;
        int escolhido;       // item chosen before OK, -1 none
    } casos[] = {{"Str_Canal_Esquerdo_Filtro_Passa_Altas", "7Hz", "100Hz", "cbo__passa_altas_canal_esquerdo_aquisicao", -1},
                 {"Str_Canal_Direito_Fundo_Escala", "2mV", "50µV", "cbo__ganho_canal_direito_aquisicao", -1},
                 {"Str_Canal_Esquerdo_Filtro_Notch", "TALVEZ", "SIM", "cbo__notch_canal_esquerdo_aquisicao", -1},
                 {"Str_Click_Polaridade", "Dupla", "Compressao", "cbo__polaridade_click", -1},
                 {"Str_Tom_Envoltoria", "Kaiser", "Trapezoidal", "cbo__tom_envoltoria", -1},
                 {"Str_Tom_Frequencia", "1500", "4000", "cbo__frequencia_tom", -1},
                 {"Str_Janela_Temporal", "15ms", "20ms", "cbo__janela_temporal", -1},
                 {"Str_Canal_Esquerdo_Filtro_Passa_Altas", "7Hz", "100Hz", "cbo__passa_altas_canal_esquerdo_aquisicao", 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " = '" + c.valor + "' chosen " + std::to_string(c.escolhido));
        sem_roteiros();
        roteiro(1, "Rotina", 1);
        exame(1, 1, 1, 1);
        // The fixture numbers configurations from the highest one plus one, so in the emptied
        // table these two exams get configurations 1 and 2. The updates below rely on those
        // numbers.
        exame(1, 2, 1, 1);
        const QString coluna = QString::fromLatin1(c.coluna);
        testdb::exec(QStringLiteral("UPDATE Configuracao_Exame SET %1=? WHERE Id_Configuracao_Exame=1").arg(coluna),
                     {QString::fromUtf8(c.outro)});
        // These texts go through fromUtf8 because one of them holds a "µ", which takes two bytes
        // in UTF-8 and would be read as two characters by fromLatin1.
        testdb::exec(QStringLiteral("UPDATE Configuracao_Exame SET %1=? WHERE Id_Configuracao_Exame=2").arg(coluna),
                     {QString::fromUtf8(c.valor)});
        frm__22_roteiros w;
        w.show();
        // The first exam opened and left.
        seleciona_linha(w, "01[1x]");
        no_editor([](Editor& e) {
            QTest::mouseClick(e.cmd__cancelar, Qt::LeftButton);
            return e.result();
        });
        w.keys.at("key_exame_alterar")->trigger();
        // Exam 1 must open without a word, which shows that its item is one the list offers. It
        // also means that the messages checked further down belong to exam 2.
        ASSERT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        seleciona_linha(w, "02[1x]");
        ASSERT_EQ(w.linha_selecionada(), "02[1x]");
        QString mostrado;
        QString escolhido;
        no_editor([&](Editor& e) {
            QComboBox* lista = e.painel->combo(c.lista);
            mostrado = lista->currentText();
            if (c.escolhido >= 0) {
                lista->setCurrentIndex(c.escolhido);
                emit lista->activated(c.escolhido);
                // The expected text is read from the list after the choice, so the test does not
                // depend on which item stands at that index.
                escolhido = lista->currentText();
            }
            return ok(e);
        });
        w.keys.at("key_exame_alterar")->trigger();
        EXPECT_EQ(mostrado, "");
        // Named in words (after the panel's own word on a time window it
        // does not know); never an error box.
        EXPECT_EQ(script.message_texts().value(script.message_texts().size() - 1),
                  res(17011) + "\r\n" + res(17012).arg(coluna, QString::fromUtf8(c.valor)) + "\r\n" + res(17013));
        for (const QString& m : script.message_texts())
            EXPECT_FALSE(m.startsWith("Erro:")) << m.toStdString();
        const QString depois =
            scalar(QStringLiteral("SELECT %1 FROM Configuracao_Exame WHERE Id_Configuracao_Exame=2").arg(coluna))
                .toString();
        if (c.escolhido < 0)
            EXPECT_EQ(depois, QString::fromUtf8(c.valor));
        else
            EXPECT_EQ(depois, escolhido);
        script.clear();
    }
}

// While a list stands empty on a stored item it does not hold, the other
// controls work as ever (pages, time window, levels): no error box, and OK
// keeps that item and stores the values changed.
TEST_F(EditorJanela, ListaVaziaNaoAtrapalhaOsOutrosControles)
{
    // Types 1 and 4 use different pages of the panel, so each has its own lists to leave empty.
    // The empty rare-tone frequency counts as an item the list does not hold, just like 1500 or
    // 60/40.
    struct Caso {
        int tipo;
        const char* coluna;
        const char* valor;
        const char* lista;
    } casos[] = {{1, "Str_Tom_Frequencia", "1500", "cbo__frequencia_tom"},
                 {1, "Str_Tom_Envoltoria", "Kaiser", "cbo__tom_envoltoria"},
                 {4, "Str_Tom_Freq_Frequencia", "1500", "cbo__frequencia_tom_frequente"},
                 {4, "Str_Tom_Raro_Frequencia", "", "cbo__frequencia_tom_raro"},
                 {4, "Str_Paradigma", "60/40", "cbo__paradigma"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " = '" + c.valor + "'");
        sem_roteiros();
        // The exam type is a global that the protocol window works from, so it is set to the type
        // of the protocol before the window is made.
        g_byt_tipo_exame_roteiro = uint8_t(c.tipo);
        roteiro(1, "Rotina", c.tipo);
        exame(1, 1, 1, 1, c.tipo);
        const QString coluna = QString::fromLatin1(c.coluna);
        testdb::exec(QStringLiteral("UPDATE Configuracao_Exame SET %1=?").arg(coluna), {QString::fromLatin1(c.valor)});
        // Makes the stored exam a tone exam, so that the page with the empty list belongs to the
        // stimulus in use.
        if (c.tipo == 1)
            testdb::exec("UPDATE Configuracao_Exame SET Str_Tipo_Estimulo='Tom'");
        frm__22_roteiros w;
        w.show();
        seleciona_linha(w, "01[1x]");
        script.clear();
        QString mostrado;
        no_editor([&](Editor& e) {
            mostrado = e.painel->combo(c.lista)->currentText();
            QTabWidget* estimulo = e.painel->abas("sst__tipos_estimulo");
            // Leaves the tone page and comes back, so that the page-change code runs while a list
            // has no item. For type 4 the outer click pages are hidden, so the inner tone pages
            // are switched instead.
            if (c.tipo == 1) {
                estimulo->setCurrentIndex(0);
                estimulo->setCurrentIndex(2);
            } else {
                QTabWidget* tons = e.painel->abas("sst__tipos_tom");
                tons->setCurrentIndex(2);
                tons->setCurrentIndex(1);
            }
            QComboBox* janela = e.painel->combo("cbo__janela_temporal");
            // Picks an item other than the current one whatever the exam holds: from index 0 it
            // goes to 1, from any other position, or from none, to 0.
            const int outra = janela->currentIndex() == 0 ? 1 : 0;
            janela->setCurrentIndex(outra);
            emit janela->activated(outra);
            e.painel->slider("sld__estimulo")->setValue(61);
            return ok(e);
        });
        w.keys.at("key_exame_alterar")->trigger();
        EXPECT_EQ(mostrado, "");
        // Exactly one message, the one given at opening. A second would mean that a page change,
        // the time window, the slider or OK stumbled over the empty list.
        ASSERT_EQ(script.message_texts().size(), 1) << script.message_texts().join('|').toStdString();
        EXPECT_TRUE(script.message_texts()[0].startsWith(res(17011))) << script.message_texts()[0].toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM Configuracao_Exame").arg(coluna)).toString(),
                  QString::fromLatin1(c.valor));
        EXPECT_EQ(scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString(), "61");
        script.clear();
    }
}

// The exam's transducer is one the editor's list does not hold: it stays
// the exam's after OK, never the transducer of the settings or of another
// exam.
TEST_F(EditorJanela, AlterarExameComFoneForaDaListaMantemOFoneGravado)
{
    roteiro(1, "Rotina", 1);
    exame(1, 1, 1, 1);
    exame(1, 2, 1, 1);
    // Three different transducers are in play: TDH-39 in the settings, B-71 in exam 1 and ER-3C in
    // exam 2. A wrong value stored in exam 2 would therefore show where it came from.
    testdb::exec("UPDATE Configuracao_Exame SET Str_Tipo_de_Fone='B-71' WHERE Id_Configuracao_Exame=1");
    testdb::exec("UPDATE Configuracao_Exame SET Str_Tipo_de_Fone='ER-3C' WHERE Id_Configuracao_Exame=2");
    frm__22_roteiros w;
    w.show();
    seleciona_linha(w, "01[1x]");
    // OK without a change on exam 1 leaves its transducer selected in the editor's list, which is
    // the state that must not carry over to exam 2. B-71 is in the list, so this opening adds no
    // message to the single one expected below.
    no_editor([](Editor& e) { return ok(e); });
    w.keys.at("key_exame_alterar")->trigger();
    seleciona_linha(w, "02[1x]");
    QString mostrado;
    no_editor([&](Editor& e) {
        mostrado = e.painel->combo("cbo__tipo_de_fone")->currentText();
        return ok(e);
    });
    w.keys.at("key_exame_alterar")->trigger();
    EXPECT_EQ(mostrado, "");
    EXPECT_EQ(script.message_texts(),
              QStringList({res(17011) + "\r\n" + res(17012).arg("Str_Tipo_de_Fone", "ER-3C") + "\r\n" + res(17013)}));
    EXPECT_EQ(scalar("SELECT Str_Tipo_de_Fone FROM Configuracao_Exame WHERE Id_Configuracao_Exame=1").toString(), "B-71");
    EXPECT_EQ(scalar("SELECT Str_Tipo_de_Fone FROM Configuracao_Exame WHERE Id_Configuracao_Exame=2").toString(), "ER-3C");
}

// A protocol holds at most 99 exams. The next one is refused at OK with a message, and neither the
// exam nor its configuration may be left behind.
TEST_F(EditorJanela, CentesimoExameRecusado)
{
    roteiro(1, "Cheio", 1);
    exame(1, 1, 1, 1);
    // Exams 2 to 99 all point to configuration 1, which fills the protocol quickly and keeps the
    // configuration count at 1. A configuration written before the refusal would make it 2.
    for (int e = 2; e <= 99; ++e)
        testdb::exec("INSERT INTO roteiros_dados (id_roteiro, id_exame, Id_Configuracao_Exame, id_canal, "
                     "Numero_de_vezes) VALUES (1, ?, 1, 1, '1')",
                     {e});
    frm__22_roteiros w;
    no_editor([](Editor& e) {
        QTest::mouseClick(e.cmd__padrao[1], Qt::LeftButton);
        const int r = ok(e);
        // After the refusal the dialog may stay open or end unaccepted; what is ruled out is a
        // dialog that has closed as accepted.
        EXPECT_TRUE(e.isVisible() || r != QDialog::Accepted);
        return r;
    });
    w.keys.at("key_exame_incluir")->trigger();
    EXPECT_EQ(script.message_texts(), QStringList({res(17002)}));
    EXPECT_EQ(count("roteiros_dados"), 99);
    EXPECT_EQ(count("Configuracao_Exame"), 1);
    EXPECT_EQ(count("roteiros_dados", "id_exame>99"), 0);
}

// For exam type 4 the outer stimulus pages 0 and 1 are hidden and page 2 is current. The inner
// tone pages depend on how the editor was opened: page 0 is greyed out after a standard button and
// hidden when an exam is changed.
TEST_F(EditorJanela, PaginasDoP300)
{
    g_byt_tipo_exame_roteiro = 4;
    roteiro(1, "Oddball", 4);
    exame(1, 1, 1, 1, 4);
    frm__22_roteiros w;
    w.show();
    no_editor([](Editor& e) {
        QTest::mouseClick(e.cmd__padrao[1], Qt::LeftButton);
        QTabWidget* estimulo = e.painel->abas("sst__tipos_estimulo");
        QTabWidget* tons = e.painel->abas("sst__tipos_tom");
        EXPECT_FALSE(estimulo->isTabVisible(0));
        EXPECT_FALSE(estimulo->isTabVisible(1));
        EXPECT_EQ(estimulo->currentIndex(), 2);
        EXPECT_TRUE(tons->isTabVisible(0));   // shown but disabled by a standard button
        EXPECT_FALSE(tons->isTabEnabled(0));
        EXPECT_EQ(tons->currentIndex(), 1);
        EXPECT_TRUE(e.painel->combo("cbo__paradigma")->isEnabled());
        EXPECT_NE(e.painel->combo("cbo__paradigma")->itemText(e.painel->combo("cbo__paradigma")->count() - 1), "---");
        EXPECT_TRUE(e.painel->quadro("fra__est_tom_raro_freq_polaridade")->isVisibleTo(&e));
        QTest::mouseClick(e.cmd__cancelar, Qt::LeftButton);
        return e.result();
    });
    w.keys.at("key_exame_incluir")->trigger();
    // The inclusion was cancelled, so the seeded exam is still the single line of the list and can
    // be taken by position.
    w.lsv__exames_roteiro->setCurrentItem(w.lsv__exames_roteiro->topLevelItem(0));
    no_editor([](Editor& e) {
        EXPECT_FALSE(e.painel->abas("sst__tipos_tom")->isTabVisible(0));  // change mode hides it
        QTest::mouseClick(e.cmd__cancelar, Qt::LeftButton);
        return e.result();
    });
    w.keys.at("key_exame_alterar")->trigger();
}

// A new user: a BERA protocol of three exams (counts 2, 1, 3) made in the
// windows, then chosen in the acquisition's list and added to a
// consultation with traces 1, 2 and 5 (5 chosen).
TEST_F(EditorJanela, DoRoteiroNovoAosTracadosDaConsulta)
{
    frm__22_roteiros w;
    w.show();
    // The name dialog is a different class from the exam editor, so the handler is queued on the
    // script directly; no_editor would report it as the wrong dialog.
    script.on_modal([](QDialog* d) {
        auto* dlg = dynamic_cast<frm__22_roteiros_incluir*>(d);
        QTest::keyClicks(dlg->txt__nome, "Limiar adulto");
        QTest::mouseClick(dlg->cmd__ok, Qt::LeftButton);
        return dlg->result();
    });
    w.keys.at("key_roteiro_incluir")->trigger();
    // The new protocol must be the current one before going on, because the three exams below are
    // added to whatever protocol is selected.
    ASSERT_EQ(w.texto_lista(), "Limiar adulto");

    // Standard button (1 left, 2 right), repetitions and intensity of each exam. The intensities
    // differ, so each trace made later can be traced back to its exam.
    struct Exame {
        int padrao, vezes, estimulo;
    } exames[] = {{1, 2, 80}, {2, 1, 60}, {1, 3, 40}};
    for (const Exame& x : exames) {
        no_editor([x](Editor& e) {
            QTest::mouseClick(e.cmd__padrao[x.padrao], Qt::LeftButton);
            e.cbo__numero_vezes->setCurrentIndex(x.vezes - 1);
            emit e.cbo__numero_vezes->activated(x.vezes - 1);
            // Set after the standard button, because that click loads the settings into the panel
            // and would overwrite an intensity chosen earlier.
            e.painel->slider("sld__estimulo")->setValue(x.estimulo);
            return ok(e);
        });
        w.keys.at("key_exame_incluir")->trigger();
    }
    EXPECT_EQ(linhas(w), QStringList({"01[2x]", "02[1x]", "03[3x]"}));

    // The consultation: patient 1, consultation 10, BERA traces 1, 2 and 5.
    testdb::exec("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Paciente')");
    testdb::exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, Id_Ultimo_Tipo_Exame) "
                 "VALUES (10, 10, 1, '2026-12-01', 0)");
    // The gap between 2 and 5 is deliberate: new traces have to fill 3 and 4 and then step over 5.
    for (int t : {1, 2, 5})
        tracado_da_consulta(t);

    // Reads the protocols as the acquisition's list offers them. The name it selects is passed on
    // to the inclusion, so the test follows the operator's road instead of naming the protocol
    // again.
    const lista_roteiros oferecidos = sub__carrega_roteiro(1, 0);
    ASSERT_EQ(oferecidos.nome_escolhido, "Limiar adulto");
    g_ondas.redimensionar(1, 9, 1, 99);
    // The list of traces as the operator sees it must agree with the rows just stored for the
    // consultation, because both are meant to describe the codes in use.
    QStringList combo{"1", "2", "5"};
    const inclusao_roteiro r =
        sub__key_incluir_roteiro(1, 10, 1, oferecidos.nome_escolhido, combo, "5", g_ondas);
    EXPECT_FALSE(r.recusada);
    // The counts 2, 1 and 3 give six traces, and they take the lowest free codes in order: 3, 4,
    // then 6 to 9, with 5 in use. The first new code, 3, is the one to be selected.
    EXPECT_EQ(r.codigos, (std::vector<QString>{"3", "4", "6", "7", "8", "9"}));
    EXPECT_EQ(r.tracado_a_escolher, "3");
    // Exam 1 (left, 80) fills 3 and 4, exam 2 (right, 60) fills 6, and exam 3 (left, 40) fills 7,
    // 8 and 9. Repetitions of one exam thus stand next to each other, in protocol order.
    const std::map<int, std::pair<QString, QString>> esperado = {
        {3, {"Esquerdo", "80"}}, {4, {"Esquerdo", "80"}}, {6, {"Direito", "60"}},
        {7, {"Esquerdo", "40"}}, {8, {"Esquerdo", "40"}}, {9, {"Esquerdo", "40"}},
    };
    for (const auto& [codigo, valores] : esperado) {
        // Each trace is checked in both places the inclusion fills: the ear in the consultation's
        // stored configuration, and the ear and intensity in g_ondas, the copy in memory. The two
        // must agree.
        EXPECT_EQ(scalar("SELECT c.str_ouvido FROM Consulta_Lista_de_exames l JOIN Configuracao_Exame c "
                         "ON c.Id_Configuracao_Exame=l.Id_Configuracao_Exame WHERE l.Id_indice_consulta=10 "
                         "AND l.Id_Exame=?",
                         {codigo})
                      .toString(),
                  valores.first)
            << codigo;
        EXPECT_EQ(g_ondas(1, codigo).Str_Estimulo, valores.second) << codigo;
        EXPECT_EQ(g_ondas(1, codigo).Str_Ouvido, valores.first) << codigo;
    }
}

} // namespace
