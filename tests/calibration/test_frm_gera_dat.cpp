// The device file tool window driven offscreen with scripted prompts: one
// road from typed values to a device data file and back, and the commands'
// refusals.
#include "calibration/frm__22_gera_dat_quorvel.h"
#include "calibration/offset_file.h"
#include "device/device_data.h"
#include "platform/prompts.h"
#include "../common/limite_tamanho.h"
#include "../common/test_support.h"
#include "../common/window_fit.h"
#include "platform/largura_tela.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Fills a window so that the write commands accept it: every adjustment lies in its transducer's
// range. Each cell's value comes from its row and column, which lets the tests work out what to
// expect: offset[6][1] is 6 * 3 + 1 - 10 = 9, eartone[9][1] is -10, b71[9] is 39. Two of the
// serial number fields stay empty.
void preenche(frm__22_gera_dat_quorvel& w)
{
    // The small "a" is deliberate: the field must show it as "A".
    w.meb__num_serie->setText(QStringLiteral("KELTOC123a4"));
    w.opt__fone_eartone->setChecked(true);
    for (size_t r = 0; r < 7; ++r)
        for (size_t l = 0; l < 2; ++l)
            w.txt__offset[r][l]->setText(QString::number(static_cast<int>(r * 3 + l) - 10));
    for (size_t s = 0; s < 10; ++s) {
        for (size_t l = 0; l < 2; ++l) {
            w.txt__tdh39[s][l]->setText(QString::number(s + l));
            // The cast comes before the minus sign because s + l is unsigned, and negating it
            // directly would wrap to a huge number.
            w.txt__eartone[s][l]->setText(QString::number(-static_cast<int>(s + l)));
        }
        w.txt__b71[s]->setText(QString::number(30 + s));
    }
    w.txt__num_serie_tdh_esq->setText(QStringLiteral("TE00001"));
    w.txt__num_serie_b71->setText(QStringLiteral("B700005"));
    w.txt__data_vencimento_calib->setText(QStringLiteral("05/03/2024"));
}

} // namespace

TEST(FrmGeraDat, OpensEmptyAndRefusesWithoutSerial)
{
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gerador de DAT para Quorvel 2.2"));
    EXPECT_EQ(w.StatusBar->text(), QStringLiteral("Quorvel: 2.2.0"));
    EXPECT_EQ(w.meb__num_serie->displayText(), QStringLiteral("KELTOC_____"));
    EXPECT_FALSE(w.opt__fone_tdh39->isChecked());
    EXPECT_FALSE(w.opt__fone_eartone->isChecked());
    // Pointers to the four commands that need a serial number, called in turn on one window.
    // Reading a DAT file is left out, as it takes the serial from the file.
    for (auto cmd : {&frm__22_gera_dat_quorvel::cmd__gerar_arquivo_dat_Click,
                     &frm__22_gera_dat_quorvel::cmd_ler_arq_calib_Click,
                     &frm__22_gera_dat_quorvel::cmd__gravar_arq_offset_Click,
                     &frm__22_gera_dat_quorvel::cmd__ler_arq_offset_Click})
        (w.*cmd)();
    ASSERT_EQ(script.asked().size(), 4u);
    // Four prompts for four commands, all message boxes, show that the serial is checked before a
    // file is asked for.
    for (const auto& p : script.asked()) {
        EXPECT_EQ(p.kind, PromptRecord::MessageBox);  // no file dialog opened
        EXPECT_EQ(p.prompt, QStringLiteral("Informe o número de série."));
        EXPECT_EQ(p.style, vbCritical);
    }
    // A complete serial, no default transducer.
    script.clear();
    // Eleven characters fill the mask. With the serial in place the next check, the default
    // transducer, comes to the front.
    w.meb__num_serie->setText(QStringLiteral("KELTOC12345"));
    w.cmd__gerar_arquivo_dat_Click();
    EXPECT_EQ(script.message_texts(),
              QStringList{QStringLiteral("Escolha o fone padrão que o software Quorvel irá utilizar.")});
}

TEST(FrmGeraDat, GenerateThenReadBackIntoAFreshWindow)
{
    testsupport::TempDir dir;
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    preenche(w);
    EXPECT_EQ(w.meb__num_serie->displayText(), QStringLiteral("KELTOC123A4"));
    // A wrong extension brings the message and the dialog back; a bare name takes ".DAT".
    script.answer_file(dir.file(QStringLiteral("saida.txt"))).answer_file(dir.file(QStringLiteral("saida")));
    w.cmd__gerar_arquivo_dat_Click();
    ASSERT_EQ(script.messages().size(), 1u);
    // The refused path is shown in capitals, hence toUpper() on the expected text.
    EXPECT_EQ(script.messages()[0].prompt, dir.file(QStringLiteral("saida.txt")).toUpper()
                                               + QStringLiteral("\r\n\r\nÉ obrigatório o uso de extensão .DAT"));
    EXPECT_EQ(script.messages()[0].style, vbExclamation);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Gerador de DAT para Quorvel 2.2"));
    const QString arquivo = dir.file(QStringLiteral("saida.DAT"));
    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_dat(arquivo, linhas));
    // The lines read from disk must equal those built from the window's own fields, so writing,
    // encoding and decoding are checked together without spelling out each line.
    EXPECT_EQ(linhas, gera_linhas_dat(w.campos()));
    EXPECT_EQ(linhas[1], QStringLiteral("0;KELTOC123A4;05/03/2024"));
    EXPECT_EQ(linhas.last(), QStringLiteral("9;FONE_PADRAO;E-A-RTONE 3A"));

    script.clear();
    // A second window, so that nothing shown below can be left over from the one that wrote the
    // file. It has no serial number, and reading works without one.
    frm__22_gera_dat_quorvel lido;
    script.answer_file(arquivo);
    lido.cmd__ler_arquivo_dat_Click();
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(lido.meb__num_serie->displayText(), QStringLiteral("KELTOC123A4"));
    EXPECT_TRUE(lido.opt__fone_eartone->isChecked());
    EXPECT_EQ(lido.txt__offset[6][1]->text(), QStringLiteral("9"));
    EXPECT_EQ(lido.txt__eartone[9][1]->text(), QStringLiteral("-10"));
    EXPECT_EQ(lido.txt__b71[9]->text(), QStringLiteral("39"));
    // Closes the loop: the fields read back generate the same lines, which also covers the values
    // not compared one by one above.
    EXPECT_EQ(gera_linhas_dat(lido.campos()), linhas);

    // "Limpar campos": No keeps everything, Yes empties.
    script.clear();
    // The style checked below makes the second button, No, the default, so a stray Enter does not
    // empty the form.
    script.answer_msgbox(vbNo);
    lido.cmd__limpar_campos_Click();
    EXPECT_EQ(lido.txt__b71[9]->text(), QStringLiteral("39"));
    EXPECT_EQ(script.messages()[0].style, vbYesNo | vbQuestion | vbDefaultButton2);
    script.answer_msgbox(vbYes);
    lido.cmd__limpar_campos_Click();
    EXPECT_EQ(lido.meb__num_serie->displayText(), QStringLiteral("KELTOC_____"));
    EXPECT_FALSE(lido.opt__fone_eartone->isChecked());
    EXPECT_FALSE(lido.opt__fone_tdh39->isChecked());
    EXPECT_TRUE(lido.txt__b71[9]->text().isEmpty());
    EXPECT_TRUE(lido.txt__offset[0][0]->text().isEmpty());
}

TEST(FrmGeraDat, DamagedDatFileIsReported)
{
    testsupport::TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("ruim.dat"));
    // Record 3 is good, then comes an empty line, then record 5. The empty line is what breaks the
    // reading.
    QByteArray bytes = gfun_Encrypta(QStringLiteral("3;TE00001;TD00002")).toLatin1() + "\r\n" + "\r\n"
                       + gfun_Encrypta(QStringLiteral("5;B700005")).toLatin1() + "\r\n";
    ASSERT_TRUE(testsupport::write_file(arquivo, bytes));
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    script.answer_file(arquivo);
    w.cmd__ler_arquivo_dat_Click();
    EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Erro na leitura do arquivo DAT selecionado.")});
    // Lines are applied as they are read: record 3 stays in its field and record 5, after the bad
    // line, is never reached. The AJUST import differs, as it applies nothing from a file it
    // refuses.
    EXPECT_EQ(w.txt__num_serie_tdh_esq->text(), QStringLiteral("TE00001"));
    EXPECT_TRUE(w.txt__num_serie_b71->text().isEmpty());
}

TEST(FrmGeraDat, AjustImportRefusesAnotherModule)
{
    testsupport::TempDir dir;
    AjustesArquivo a;
    a.num_serie_modulo = QStringLiteral("KELTOC999Z9");
    a.data = QStringLiteral("01/01/2025");
    // Every cell gets "0" so that the file is complete; the single 4 in the B-71 column then shows
    // that values land in the right row and column.
    for (auto& linha : a.valores)
        linha.fill(QStringLiteral("0"));
    a.valores[2][COL_B71] = QStringLiteral("4");
    const QString arquivo = dir.file(QStringLiteral("outro.AJUST"));
    ASSERT_TRUE(grava_arquivo_ajust(arquivo, a, nullptr));
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    w.meb__num_serie->setText(QStringLiteral("KELTOC123A4"));
    script.answer_file(arquivo);
    w.cmd_ler_arq_calib_Click();
    ASSERT_EQ(script.messages().size(), 1u);
    // The file's serial comes first and the window's second. The offset message takes them the
    // other way round, so a swap here would still compile and name the wrong module.
    EXPECT_EQ(script.messages()[0].prompt, mensagem_ajust_serie_diferente(QStringLiteral("KELTOC999Z9"),
                                                                          QStringLiteral("KELTOC123A4")));
    EXPECT_EQ(script.messages()[0].style, vbOKOnly | vbQuestion);
    // These fields were empty before the read and must stay so, since the serial is compared
    // before anything is applied.
    EXPECT_TRUE(w.txt__data_vencimento_calib->text().isEmpty());
    EXPECT_TRUE(w.txt__tdh39[0][0]->text().isEmpty());

    // The same file for its own module fills the fields silently.
    script.clear();
    w.meb__num_serie->setText(QStringLiteral("KELTOC999Z9"));
    script.answer_file(arquivo);
    w.cmd_ler_arq_calib_Click();
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(w.txt__data_vencimento_calib->text(), QStringLiteral("01/01/2025"));
    EXPECT_EQ(w.txt__b71[2]->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txt__eartone[9][1]->text(), QStringLiteral("0"));
}

TEST(FrmGeraDat, OffsetKeyFilterAndFileRoundTrip)
{
    testsupport::TempDir dir;
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    QLineEdit* campo = w.txt__offset[1][1];
    // The keys go through one by one: the letter, the second minus and the comma are dropped, and
    // after "12-345" the field is full, so 6 and 7 do nothing.
    QTest::keyClicks(campo, QStringLiteral("12-a-3,4567"));
    EXPECT_EQ(campo->text(), QStringLiteral("12-345"));  // one minus, no letter or comma, six characters

    w.meb__num_serie->setText(QStringLiteral("KELTOC00123"));
    // All the other offsets hold a valid 0, so the refusal below can come from this one field
    // alone.
    for (auto& linha : w.txt__offset)
        for (QLineEdit* e : linha)
            e->setText(QStringLiteral("0"));
    // A lone minus is something the key filter lets a user leave behind, as the start of a
    // negative number, so the write command has to catch it.
    campo->setText(QStringLiteral("-"));
    w.cmd__gravar_arq_offset_Click();
    EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Valor inválido")});
    // The one prompt is the message itself: no file dialog followed it.
    EXPECT_EQ(script.asked().size(), 1u);

    script.clear();
    // Two different cells, first row left and second row right, so that mixed-up rows or columns
    // would show in the file.
    w.txt__offset[0][0]->setText(QStringLiteral("15"));
    campo->setText(QStringLiteral("-7"));
    script.answer_file(dir.file(QStringLiteral("modulo")));
    w.cmd__gravar_arq_offset_Click();
    EXPECT_TRUE(script.message_texts().isEmpty());
    const QString arquivo = dir.file(QStringLiteral("modulo.OFFSET"));
    // The text is compared as raw bytes. \xB5 is the micro sign as a single Latin-1 byte, where
    // UTF-8 would write two. The escape ends at the V, which is not a hexadecimal digit.
    EXPECT_TRUE(testsupport::read_file(arquivo).startsWith("0;NUM_SERIE;KELTOC00123\r\n1;10\xB5V;15;0\r\n1;20\xB5V;0;-7\r\n"));

    frm__22_gera_dat_quorvel outro;
    outro.meb__num_serie->setText(QStringLiteral("KELTOC00124"));
    script.answer_file(arquivo);
    outro.cmd__ler_arq_offset_Click();
    ASSERT_EQ(script.messages().size(), 1u);
    // Here the window's serial comes first and the file's second.
    EXPECT_EQ(script.messages()[0].prompt,
              mensagem_offset_serie_diferente(QStringLiteral("KELTOC00124"), QStringLiteral("KELTOC00123")));
    EXPECT_TRUE(outro.txt__offset[0][0]->text().isEmpty());

    script.clear();
    // Same window, same file: correcting the serial is enough for the read to go through.
    outro.meb__num_serie->setText(QStringLiteral("KELTOC00123"));
    script.answer_file(arquivo);
    outro.cmd__ler_arq_offset_Click();
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(outro.txt__offset[0][0]->text(), QStringLiteral("15"));
    EXPECT_EQ(outro.txt__offset[1][1]->text(), QStringLiteral("-7"));
}

TEST(FrmGeraDat, MissingFilesReportTheReader)
{
    testsupport::TempDir dir;
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    // Without a serial both commands would stop at its check and never reach the missing files.
    w.meb__num_serie->setText(QStringLiteral("KELTOC00123"));
    script.answer_file(dir.file(QStringLiteral("nada.ajust"))).answer_file(dir.file(QStringLiteral("nada.offset")));
    w.cmd_ler_arq_calib_Click();
    w.cmd__ler_arq_offset_Click();
    // Each text names the procedure that opens the file, not the button's handler. One says
    // "Formulário" and the other "Módulo" before the same name, so they cannot be built from one
    // pattern.
    EXPECT_EQ(script.message_texts(),
              (QStringList{QStringLiteral("Error 53 (File not found) in procedure sub_carrega_arquivo_calib of "
                                          "Formulário frm__22_gera_dat_quorvel"),
                           QStringLiteral("Error 53 (File not found) in procedure gsub_carrega_arquivo_offset of "
                                          "Módulo frm__22_gera_dat_quorvel")}));
}

TEST(FrmGeraDat, UnwritableTargetShowsTheToolsErrorBox)
{
    testsupport::TempDir dir;
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    preenche(w);
    // The folders do not exist, so the file cannot be created: error 75. The form is complete,
    // which lets the command get past its own checks as far as the writing.
    script.answer_file(dir.file(QStringLiteral("nao/existe/x.DAT")));
    w.cmd__gerar_arquivo_dat_Click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Error 75 (Path/File access error) in procedure "
                                                          "cmd__gerar_arquivo_dat_Click of Formulário "
                                                          "frm__22_gera_dat_quorvel"));
    EXPECT_EQ(script.messages()[0].style, vbOKOnly);
    // Cancelling the dialog writes nothing and says nothing.
    script.clear();
    // With no answer queued the dialog counts as cancelled. It is still recorded, which is why one
    // prompt is expected below and no message.
    w.cmd__gerar_arquivo_dat_Click();
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(script.asked().size(), 1u);
}

// "Gerar arquivo DAT" and "Gerar arquivo Offset" over a module's files, on
// a drive that takes only part of the new file: the tool's error box names
// the full drive and the command, and the earlier file stays byte for byte.
TEST(FrmGeraDat, AFileTheDriveCannotTakeWholeIsToldAndTheEarlierOneStays)
{
    struct Caso {
        const char* nome;
        // A pointer to a member, not to a button: each case builds its own window later, and
        // w.*(c.botao) then picks the button out of it.
        QPushButton* frm__22_gera_dat_quorvel::*botao;
        const char* arquivo;
        const char* procedimento;
    };
    const Caso casos[] = {
        {"device data file", &frm__22_gera_dat_quorvel::cmd__gerar_arquivo_dat, "QuorvelNum.DAT",
         "cmd__gerar_arquivo_dat_Click"},
        {"offset file", &frm__22_gera_dat_quorvel::cmd__gravar_arq_offset, "KELTOC123A4.OFFSET",
         "cmd__gravar_arq_offset_Click"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir dir;
        const QString arquivo = dir.file(QString::fromLatin1(c.arquivo));
        PromptScript script;
        frm__22_gera_dat_quorvel w;
        preenche(w);
        w.show();
        QPushButton* botao = w.*(c.botao);
        // First press, without a limit: it creates the earlier file that the limited write must
        // not harm.
        script.answer_file(arquivo);
        QTest::mouseClick(botao, Qt::LeftButton);
        ASSERT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
        const QByteArray anterior = testsupport::read_file(arquivo);
        // The file has to be longer than the limit set below, or the limited write could fit and
        // nothing would fail.
        ASSERT_GT(anterior.size(), 64);
        // The module's values change and are written again on a drive
        // that takes 64 bytes.
        w.txt__offset[0][0]->setText(QStringLiteral("-99"));
        // The offset alters the offset file and the adjustment alters the device data file. -9 is
        // within the TDH-39 range of -15 to 20, so the command is not stopped by its range check
        // before it writes.
        w.txt__tdh39[0][0]->setText(QStringLiteral("-9"));
        script.clear();
        script.answer_file(arquivo);
        // Declared outside the block because the limit object ends with it, while the answer is
        // checked afterwards.
        bool limitado = false;
        {
            // The limit lasts as long as this object. The block keeps it to the one click, so that
            // the reading and the checks below run without it.
            testsupport::LimiteTamanhoArquivo limite(64);
            limitado = limite.ativo();
            QTest::mouseClick(botao, Qt::LeftButton);
        }
        // If the limit could not be set, the write would simply succeed and the checks below would
        // say nothing, so the test stops here.
        ASSERT_TRUE(limitado);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Error 61 (Disk full) in procedure ")
                                                   + QString::fromLatin1(c.procedimento)
                                                   + QStringLiteral(" of Formulário frm__22_gera_dat_quorvel"));
        EXPECT_EQ(script.messages()[0].style, vbOKOnly);
        EXPECT_EQ(testsupport::read_file(arquivo), anterior);
        // Hidden files are listed too: the directory holds the earlier file alone, with no partial
        // or temporary one beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.arquivo)});
        // Unlimited, the same press writes the new values.
        script.clear();
        // Shows that the failed attempt left the window usable: the same values go out on the next
        // press.
        script.answer_file(arquivo);
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
        EXPECT_NE(testsupport::read_file(arquivo), anterior);
    }
}

// The tool as a technician meets it on the 1024 and the 800 screens: it
// fits, every field and command is in view without scrolling, and a click
// on each of the far ones reaches it.
TEST(FrmGeraDat, FitsBothScreensWithEveryControlInView)
{
    struct Tela {
        QSize tamanho;
        QSize area_livre;  // the screen less a task bar
    };
    for (const Tela& t : {Tela{testsupport::kScreen1024, {1280, 984}}, Tela{testsupport::kScreen800, {800, 560}}}) {
        const QString nome = QStringLiteral("%1x%2").arg(t.tamanho.width()).arg(t.tamanho.height());
        SCOPED_TRACE(nome.toStdString());
        // The screen width is replaced before the window is built, so the constructor sees it too.
        // The function outlives this pass of the loop, hence its own copy of t.
        platform::definir_largura_tela([t] { return t.tamanho.width(); });
        PromptScript script;
        frm__22_gera_dat_quorvel w;
        w.ajusta_tamanho(t.area_livre);
        testsupport::expect_window_fits(&w, t.tamanho, nome);
        EXPECT_LE(w.width(), t.area_livre.width());
        EXPECT_LE(w.height(), t.area_livre.height());

        auto* rolagem = w.findChild<QScrollArea*>(QStringLiteral("rolagem"));
        ASSERT_NE(rolagem, nullptr);
        // The visible part of the scroll area in the window's coordinates. The fields are mapped
        // to the same origin below, or the rectangles could not be compared.
        const QRect vista(rolagem->viewport()->mapTo(&w, QPoint()), rolagem->viewport()->size());
        std::vector<QWidget*> campos = {w.meb__num_serie, w.opt__fone_tdh39, w.opt__fone_eartone,
                                        w.txt__num_serie_tdh_esq, w.txt__num_serie_tdh_dir,
                                        w.txt__num_serie_eartone_esq, w.txt__num_serie_eartone_dir,
                                        w.txt__num_serie_b71, w.txt__data_vencimento_calib, w.cmd_ler_arq_calib,
                                        w.cmd__ler_arq_offset, w.cmd__gravar_arq_offset};
        for (const auto& faixa : w.txt__offset)
            campos.insert(campos.end(), faixa.begin(), faixa.end());
        for (size_t s = 0; s < 10; ++s)
            campos.insert(campos.end(), {w.txt__tdh39[s][0], w.txt__tdh39[s][1], w.txt__eartone[s][0],
                                         w.txt__eartone[s][1], w.txt__b71[s]});
        for (QWidget* c : campos) {
            const QRect r(c->mapTo(&w, QPoint()), c->size());
            // Both halves are needed: isVisible() stays true for a widget that is scrolled out of
            // sight, and contains() says nothing about one that is hidden.
            EXPECT_TRUE(c->isVisible() && vista.contains(r))
                << c->objectName().toStdString() << " at " << r.x() << "," << r.y() << " outside the view "
                << vista.width() << "x" << vista.height();
        }
        // These three are measured against the whole window and not against the scrolled view.
        for (QPushButton* b : {w.cmd__ler_arquivo_dat, w.cmd__limpar_campos, w.cmd__gerar_arquivo_dat})
            EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint()), b->size()))) << b->text().toStdString();

        // The far corner: the default transducer, then the commands.
        QTest::mouseClick(w.opt__fone_eartone, Qt::LeftButton, {}, QPoint(6, w.opt__fone_eartone->height() / 2));
        EXPECT_TRUE(w.opt__fone_eartone->isChecked());
        QTest::mouseClick(w.cmd__gerar_arquivo_dat, Qt::LeftButton);
        QTest::mouseClick(w.cmd_ler_arq_calib, Qt::LeftButton);
        // The serial is still empty, so each press ends in the same message. Two messages prove
        // that both clicks reached their buttons, and the focus goes to the field that is missing.
        EXPECT_EQ(script.message_texts(), QStringList(2, QStringLiteral("Informe o número de série.")));
        EXPECT_EQ(w.focusWidget(), w.meb__num_serie);
    }
    // The replaced width is shared by the whole program; an empty function takes it away so that
    // later tests do not inherit the 800 screen.
    platform::definir_largura_tela({});
}

// An empty adjustment value is refused before any file dialog, with the
// focus on the empty field: the program would refuse such a line when it
// reads the device data file, and the module would then play that signal
// without its calibration.
TEST(FrmGeraDat, EmptyAdjustmentIsRefusedAtItsField)
{
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    w.show();
    preenche(w);
    // The last row's right cell, with everything else filled in, so the check has to run to the
    // end of the table to find it.
    w.txt__eartone[9][1]->clear();
    QTest::mouseClick(w.cmd__gerar_arquivo_dat, Qt::LeftButton);
    ASSERT_EQ(script.asked().size(), 1u);  // no file dialog
    EXPECT_EQ(script.asked()[0].kind, PromptRecord::MessageBox);
    EXPECT_EQ(script.asked()[0].prompt, QStringLiteral("Informe valor de ajuste."));
    EXPECT_EQ(w.focusWidget(), w.txt__eartone[9][1]);
}

// An adjustment the calibration could never produce ("-200" typed for
// "-20", or one step past a transducer's end): typed into its field, the
// write button refuses it before any file dialog, naming the field and the
// range, with the focus on it, and the device data file already there is
// left as it was. The same field with a value in range writes the file.
TEST(FrmGeraDat, AnAdjustmentTheCalibrationCannotProduceIsRefusedAtItsField)
{
    testsupport::TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("QuorvelNum.DAT"));
    const QByteArray anterior = "linhas anteriores\r\n";
    struct Caso {
        const char* nome;
        // Takes the window as an argument because each case builds a new one. The lambdas capture
        // nothing, which is what lets them convert to a plain function pointer.
        QLineEdit* (*campo)(frm__22_gera_dat_quorvel&);
        const char* valor;
        const char* mensagem;  // the line naming the field
    };
    // Row 8 is Click, row 2 is 1000 Hz and row 9 is the white noise; column 0 is the left ear.
    // -16, 21 and the B-71's 61 are one step past a limit. The B-71 line names no ear, as that
    // transducer has one value a signal.
    const Caso casos[] = {
        {"TDH-39 Click left -200", [](frm__22_gera_dat_quorvel& w) { return w.txt__tdh39[8][0]; }, "-200",
         "TDH-39, Click, ouvido esquerdo: -200 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"TDH-39 Click right -16", [](frm__22_gera_dat_quorvel& w) { return w.txt__tdh39[8][1]; }, "-16",
         "TDH-39, Click, ouvido direito: -16 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"TDH-39 1000 Hz left 21", [](frm__22_gera_dat_quorvel& w) { return w.txt__tdh39[2][0]; }, "21",
         "TDH-39, 1000 Hz, ouvido esquerdo: 21 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"E-A-RTONE masking right 61", [](frm__22_gera_dat_quorvel& w) { return w.txt__eartone[9][1]; }, "61",
         "E-A-RTONE, Ruído branco, ouvido direito: 61 dB, fora da faixa de -15 a 50 dB que a calibração produz"},
        {"B-71 Click 61", [](frm__22_gera_dat_quorvel& w) { return w.txt__b71[8]; }, "61",
         "B-71, Click: 61 dB, fora da faixa de 0 a 60 dB que a calibração produz"},
    };
    for (const Caso& c : casos) {
        // Written again for each case, so that one case's damage could not pass into the next.
        ASSERT_TRUE(testsupport::write_file(arquivo, anterior));
        PromptScript script;
        frm__22_gera_dat_quorvel w;
        w.show();
        preenche(w);
        QLineEdit* campo = c.campo(w);
        // The field already holds a value from preenche; without the selection the keys would be
        // added to it.
        campo->selectAll();
        QTest::keyClicks(campo, QString::fromLatin1(c.valor));
        // The key filter must let the value through, or the refusal below would not be testing the
        // button.
        ASSERT_EQ(campo->text(), QString::fromLatin1(c.valor)) << c.nome;
        // The answer is queued although no dialog is expected: if one did open, the file would be
        // overwritten and the last check would catch it.
        script.answer_file(arquivo);
        QTest::mouseClick(w.cmd__gerar_arquivo_dat, Qt::LeftButton);
        ASSERT_EQ(script.asked().size(), 1u) << c.nome;  // no file dialog
        EXPECT_EQ(script.asked()[0].kind, PromptRecord::MessageBox) << c.nome;
        // The expected line has accents and is held as UTF-8, so fromLatin1, enough for the typed
        // digits, would garble it.
        EXPECT_EQ(script.asked()[0].prompt,
                  QStringLiteral("Informe um valor de ajuste que a calibração possa produzir.\r\n")
                      + QString::fromUtf8(c.mensagem))
            << c.nome;
        EXPECT_EQ(script.asked()[0].style, vbCritical) << c.nome;
        EXPECT_EQ(w.focusWidget(), campo) << c.nome;
        EXPECT_EQ(testsupport::read_file(arquivo), anterior) << c.nome;
    }

    // In range, the same road writes the file with the value typed.
    ASSERT_TRUE(testsupport::write_file(arquivo, anterior));
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    w.show();
    preenche(w);
    // -15 is the lower limit itself, so this also shows that the limit is included.
    w.txt__tdh39[8][0]->selectAll();
    QTest::keyClicks(w.txt__tdh39[8][0], QStringLiteral("-15"));
    script.answer_file(arquivo);
    QTest::mouseClick(w.cmd__gerar_arquivo_dat, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_dat(arquivo, linhas));
    // The left value is the one typed; the right one is still preenche's, 8 + 1 = 9.
    EXPECT_TRUE(linhas.contains(QStringLiteral("7;TDH-39;click;-15;9"))) << linhas.join('|').toStdString();
}

// An AJUST file holding one adjustment past its transducer's range, read
// through the tool's button: the file is refused whole, the message names
// the line and the value, and no field takes anything from it.
TEST(FrmGeraDat, AjustImportRefusesAFileWithAnAdjustmentOutOfRange)
{
    PromptScript script;
    frm__22_gera_dat_quorvel w;
    w.show();
    preenche(w);
    testsupport::TempDir dir;
    AjustesArquivo a;
    // The same serial that preenche leaves in the window, so the file passes the module check and
    // is refused for its value alone.
    a.num_serie_modulo = QStringLiteral("KELTOC123A4");
    a.data = QStringLiteral("01/01/2025");
    for (auto& linha : a.valores)
        linha.fill(QStringLiteral("1"));
    // The writer takes the value without complaint, so the range is checked when the file is read.
    a.valores[8][COL_TDH39_ESQ] = QStringLiteral("-200");
    const QString arquivo = dir.file(QStringLiteral("ajuste.AJUST"));
    ASSERT_TRUE(grava_arquivo_ajust(arquivo, a, nullptr));
    // Both cells get 12, which differs from the file's 1 and from preenche's 8 and 7, so any
    // change would show.
    w.txt__tdh39[8][0]->setText(QStringLiteral("12"));
    w.txt__tdh39[7][0]->setText(QStringLiteral("12"));
    // The date in the window also differs from the file's, and it is kept to show that the file's
    // header was not applied either.
    const QString data = w.txt__data_vencimento_calib->text();
    script.answer_file(arquivo);
    QTest::mouseClick(w.cmd_ler_arq_calib, Qt::LeftButton);
    const QStringList mensagens = script.message_texts();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('\n').toStdString();
    // Line 31 of the file: the TDH-39 line of the Click row.
    EXPECT_TRUE(mensagens[0].contains(QString::fromUtf8(
        "linha 31: TDH-39, Click, ouvido esquerdo: -200 dB, fora da faixa de -15 a 20 dB que a calibração produz")))
        << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("sub_carrega_controles_interface_calib")));
    EXPECT_EQ(w.txt__tdh39[7][0]->text(), QStringLiteral("12"));  // the lines before it not applied either
    EXPECT_EQ(w.txt__tdh39[8][0]->text(), QStringLiteral("12"));
    EXPECT_EQ(w.txt__data_vencimento_calib->text(), data);
}
