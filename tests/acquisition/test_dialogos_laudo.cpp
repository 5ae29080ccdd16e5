// The report texts of a consultation and exam type: stored with bound
// values and read back, the first store adding one row with the next key,
// and the dialog's standard-text buttons, OK and Cancel.
#include "test_trace_fixture.h"

#include "acquisition/dialogos_laudo.h"
#include "acquisition/frm__22_aquisicao_laudo.h"

#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace dialogos;

// Checks that report texts survive a trip through the database, first with the store and read
// functions alone and then through the dialog that uses them. A test that expects a store to
// succeed first adds a consultation, since the store refuses a missing one. Results are read back
// through a new read or a new dialog, or by counting rows, so what is checked is the table's
// content and not what a widget still holds.
class LaudoDb : public tracetest::TraceDb {
protected:
    // Starts from empty texts, so a field the reader leaves alone comes back as an empty string.
    // The test on NULL columns needs to see that difference and calls the reader itself with
    // filled texts.
    TextosLaudo le(int consulta, uint8_t tipo)
    {
        TextosLaudo t;
        gsub__le_textos_laudo(consulta, tipo, t);
        return t;
    }
};

TEST_F(LaudoDb, WithoutRowOpensWithND)
{
    add_consultation(1, 5);
    // Nothing is stored for this consultation: only the diagnosis gets a placeholder, and the
    // other two stay truly empty, not the single space that a stored empty text gives.
    const TextosLaudo t = le(5, 1);
    EXPECT_EQ(t.diagnostico, QStringLiteral("ND"));
    EXPECT_EQ(t.historia_clinica, QString());
    EXPECT_EQ(t.avaliacao_final, QString());
}

TEST_F(LaudoDb, StoredTextsReadBackUnchanged)
{
    add_consultation(1, 5);
    // Stored texts on the left, expected texts on the right. An empty diagnosis reads back as "ND"
    // and an empty history or evaluation as one space, while three spaces stay three, so nothing
    // is trimmed. Quotes, line breaks and SQL words must come back as plain text.
    const struct { TextosLaudo gravar, lido; } casos[] = {
        {{"", "", ""}, {"ND", " ", " "}},
        {{"O'Brien \"x\"", "linha 1\nlinha 2; DROP TABLE consulta; --", "   "},
         {"O'Brien \"x\"", "linha 1\nlinha 2; DROP TABLE consulta; --", "   "}},
        {{"Normal", "a'b", ""}, {"Normal", "a'b", " "}},
    };
    // All cases use consultation 5 and exam type 2, so the first store adds the row and the next
    // two must overwrite it.
    for (const auto& c : casos) {
        ASSERT_EQ(gfun__grava_textos_laudo(5, 2, c.gravar), GravacaoLaudo::Gravado);
        const TextosLaudo t = le(5, 2);
        EXPECT_EQ(t.diagnostico, c.lido.diagnostico);
        EXPECT_EQ(t.historia_clinica, c.lido.historia_clinica);
        EXPECT_EQ(t.avaliacao_final, c.lido.avaliacao_final);
    }
    // One row for the consultation and exam type, whatever the number of stores.
    EXPECT_EQ(tracetest::count("Consulta_Historicos", "id_indice_consulta=5 AND id_tipo_exame=2"), 1);
    // The stored text that contains DROP TABLE was not run: the table still has its one
    // consultation.
    EXPECT_EQ(tracetest::count("consulta"), 1);
}

TEST_F(LaudoDb, NewRowTakesNextKeyOfWholeTable)
{
    add_consultation(1, 5);
    add_consultation(2, 6);
    // An empty table makes the first key predictable: the next store must take 1.
    tracetest::exec("DELETE FROM Consulta_Historicos");
    ASSERT_EQ(gfun__grava_textos_laudo(5, 1, {"a", "b", "c"}), GravacaoLaudo::Gravado);
    EXPECT_EQ(tracetest::scalar("SELECT id_consulta_historicos FROM Consulta_Historicos WHERE id_indice_consulta=5").toInt(), 1);
    // Key 40 belongs to another consultation. The next store for consultation 5 must take 41; a
    // key counted per consultation would give 2.
    tracetest::exec("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, id_tipo_exame) VALUES (40, 6, 3)");
    ASSERT_EQ(gfun__grava_textos_laudo(5, 4, {"d", "", ""}), GravacaoLaudo::Gravado);
    EXPECT_EQ(tracetest::scalar("SELECT id_consulta_historicos FROM Consulta_Historicos WHERE id_indice_consulta=5 AND id_tipo_exame=4").toInt(), 41);
    // Another exam type's row is untouched.
    EXPECT_EQ(le(5, 1).diagnostico, QStringLiteral("a"));
}

TEST_F(LaudoDb, MissingConsultationStoresNothing)
{
    // The whole table is compared as text, so a changed row would show as well as an added one.
    // The refusal comes as a return value, not as an exception.
    const QString antes = tracetest::dump_table("Consulta_Historicos");
    EXPECT_EQ(gfun__grava_textos_laudo(99, 1, {"a", "b", "c"}), GravacaoLaudo::ConsultaInexistente);
    EXPECT_EQ(tracetest::dump_table("Consulta_Historicos"), antes);
}

TEST_F(LaudoDb, OkOnAConsultationDeletedMeanwhileSaysSoAndStaysOpen)
{
    add_consultation(1, 5);
    ContextoLaudo c;
    c.lng_id_indice_consulta = 5;
    int atualizacoes = 0;
    c.atualiza_cadastro = [&] { ++atualizacoes; };
    frm__22_aquisicao_laudo d(c);
    d.txt__diagnostico->setText(QStringLiteral("Perda"));
    // Deleted only after the dialog has opened, so the consultation is missing just when OK
    // stores.
    tracetest::exec("DELETE FROM consulta WHERE id_indice_consulta=5");
    platform::PromptScript script;
    d.cmd__ok->click();
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(script.message_texts()[0], QStringLiteral("A consulta deste laudo não existe mais: os textos não foram gravados."));
    // After the refusal the typed diagnosis is still in its box and the update callback has not
    // run, so the user can still copy the text.
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.txt__diagnostico->text(), QStringLiteral("Perda"));
    EXPECT_EQ(atualizacoes, 0);
    EXPECT_EQ(tracetest::count("Consulta_Historicos", "id_indice_consulta=5"), 0);
}

TEST_F(LaudoDb, AFailedNewRowStoresNothing)
{
    add_consultation(1, 5);
    // Makes the database itself reject the insert although the consultation exists. Such a failure
    // leaves the store as an exception, unlike the missing consultation.
    tracetest::exec("CREATE TRIGGER recusa BEFORE INSERT ON Consulta_Historicos BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    const QString antes = tracetest::dump_table("Consulta_Historicos");
    platform::PromptScript script;
    EXPECT_THROW(gfun__grava_textos_laudo(5, 1, {"a", "b", "c"}), std::exception);
    EXPECT_EQ(tracetest::dump_table("Consulta_Historicos"), antes);
}

TEST_F(LaudoDb, NullColumnsOfAnExistingRow)
{
    add_consultation(1, 5);
    tracetest::exec("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, id_tipo_exame) VALUES (70, 5, 3)");
    // Filled beforehand to show what a NULL column does: the diagnosis is replaced by "ND", the
    // other two keep what the caller had.
    TextosLaudo caixas{"x", "kept history", "kept evaluation"};
    gsub__le_textos_laudo(5, 3, caixas);
    EXPECT_EQ(caixas.diagnostico, QStringLiteral("ND"));
    EXPECT_EQ(caixas.historia_clinica, QStringLiteral("kept history"));
    EXPECT_EQ(caixas.avaliacao_final, QStringLiteral("kept evaluation"));
}

TEST_F(LaudoDb, DialogStandardTextsOkAndCancel)
{
    add_consultation(1, 5);
    QList<QPair<int, int>> pedidos;
    int atualizacoes = 0;
    ContextoLaudo c;
    c.lng_id_indice_consulta = 5;
    c.g_tipo_exame = 1;
    c.nome_tipo_exame = QStringLiteral("BERA");
    // Gives the three buttons different answers: a text, an empty text and no choice at all. Only
    // the real text may change its box; the other two answers leave "ND" and "eval" as they were.
    c.escolhe_modelo = [&](uint8_t lista, uint8_t relatorio) -> std::optional<QString> {
        pedidos << qMakePair(int(lista), int(relatorio));
        if (lista == LISTA_DIAGNOSTICO)
            return QString();
        if (lista == LISTA_HISTORIA_CLINICA)
            return QStringLiteral("Modelo H");
        return std::nullopt;
    };
    c.atualiza_cadastro = [&] { ++atualizacoes; };
    {
        frm__22_aquisicao_laudo d(c);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Aquisição - Laudo Exame: BERA"));
        EXPECT_EQ(d.txt__diagnostico->text(), QStringLiteral("ND"));
        d.txt__historia_clinica->setPlainText(QStringLiteral("typed"));
        d.txt__avaliacao_final->setPlainText(QStringLiteral("eval"));
        d.cmd__historia_clinica->click();
        d.cmd__diagnostico->click();
        d.cmd__avaliacao_final->click();
        EXPECT_EQ(d.txt__historia_clinica->toPlainText(), QStringLiteral("Modelo H"));  // replaced, not appended
        EXPECT_EQ(d.txt__diagnostico->text(), QStringLiteral("ND"));
        EXPECT_EQ(d.txt__avaliacao_final->toPlainText(), QStringLiteral("eval"));
        d.cmd__cancelar->click();
    }
    // In click order: history asks for list 0 and report 1, diagnosis for 2 and 3, evaluation for
    // 1 and 2.
    EXPECT_EQ(pedidos, (QList<QPair<int, int>>{{0, 1}, {2, 3}, {1, 2}}));
    EXPECT_EQ(tracetest::count("Consulta_Historicos", "id_indice_consulta=5"), 0);
    EXPECT_EQ(atualizacoes, 0);
    {
        frm__22_aquisicao_laudo d(c);
        d.txt__diagnostico->setText(QStringLiteral("Perda"));
        d.cmd__ok->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(atualizacoes, 1);
    // A third dialog reads the row that OK stored. The history was left empty there, so it now
    // shows the single space.
    frm__22_aquisicao_laudo d(c);
    EXPECT_EQ(d.txt__diagnostico->text(), QStringLiteral("Perda"));
    EXPECT_EQ(d.txt__historia_clinica->toPlainText(), QStringLiteral(" "));
}

TEST_F(LaudoDb, TypingStopsAtFiftyButLongerStoredDiagnosisSurvives)
{
    add_consultation(1, 5);
    // Ten characters over the typing limit, stored directly because the box would not let them be
    // typed.
    const QString longo(60, u'x');
    ASSERT_EQ(gfun__grava_textos_laudo(5, 1, {longo, "h", "a"}), GravacaoLaudo::Gravado);
    ContextoLaudo c;
    c.lng_id_indice_consulta = 5;
    c.g_tipo_exame = 1;
    {
        frm__22_aquisicao_laudo d(c);
        // The limit must not cut a loaded text: OK without an edit writes back what the box holds,
        // so a shortened text here would be lost from the table.
        EXPECT_EQ(d.txt__diagnostico->text(), longo);
        d.cmd__ok->click();
    }
    TextosLaudo t;
    gsub__le_textos_laudo(5, 1, t);
    EXPECT_EQ(t.diagnostico, longo);

    frm__22_aquisicao_laudo d(c);
    d.txt__diagnostico->clear();
    d.txt__diagnostico->setFocus();
    // Real key events are needed, since the limit applies to typing: of 55 keys, 50 reach the box.
    QTest::keyClicks(d.txt__diagnostico, QString(55, u'y'));
    EXPECT_EQ(d.txt__diagnostico->text(), QString(50, u'y'));
}
