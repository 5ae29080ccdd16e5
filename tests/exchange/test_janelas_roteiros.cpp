// The protocol export and import windows as the operator meets them.
#include "exchange_fixture.h"

#include "common/como_na_clinica.h"
#include "common/unidade_pequena.h"
#include "common/window_fit.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/escolha_arquivo.h"
#include "exchange/roteiros_troca.h"
#include "exchange/frm__22_roteiros_exportar.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "platform/string_table.h"
#include "protocols/roteiros_comandos.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>

using namespace extest;
using platform::LoadResString;

namespace {

// Works the protocol export and import windows with simulated clicks and checks what they say,
// list, write and leave on disk. Dialog answers are queued in script before the click that
// consumes them, and the messages shown are read back from it afterwards, so script is cleared
// between steps whose messages are compared. The fixture registers three protocols in the source
// database; the round trip exports from there, then installs a second database and imports into
// it. The refusal tests check that the list stays empty and that files or data already there are
// unchanged.
class JanelasRoteiros : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        configuracao(5, "Roteiro", "cinco");
        // The ids 1, 12 and 3 do not follow the alphabet, so a list sorted by name can be told
        // from one sorted by id: Auditivo is row 0, Curto row 1 and Potencial D'Ouro row 2. The
        // apostrophe would break any SQL text that took the name in unescaped.
        roteiro(1, "Potencial D'Ouro", 1);
        exame(1, 1, 1, 5, 1, "1");
        roteiro(12, "Auditivo", 2);
        exame(2, 12, 1, 5, 2, "2");
        // Curto gets no exame call, so a protocol without exams is also in the list.
        roteiro(3, "Curto", 1);
        arquivo = dir.file("saída/ex_roteiro.zip");
        QDir().mkpath(dir.file("saída"));
    }
    // Checks or unchecks a row with a real click, so the window's own handlers run as they do for
    // the operator. Show the window first: the click position comes from the row's place on
    // screen.
    static void marca(QTreeWidget* lista, int linha)
    {
        QTreeWidgetItem* item = lista->topLevelItem(linha);
        const QRect r = lista->visualItemRect(item);
        // The check box sits at the left of the first column.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    }
    QString arquivo;
};

TEST_F(JanelasRoteiros, ExportWindowListsEveryProtocolAndTheSelectAllBoxFollowsTheRows)
{
    frm__22_roteiros_exportar w;
    w.show();
    ASSERT_EQ(w.lvw__roteiro->topLevelItemCount(), 3);
    EXPECT_EQ(w.lvw__roteiro->topLevelItem(0)->text(0), "Auditivo");
    // The key kept in the row is a letter and the id padded to five digits: 12 becomes M00012.
    EXPECT_EQ(w.lvw__roteiro->topLevelItem(0)->data(0, Qt::UserRole).toString(), "M00012");
    EXPECT_EQ(w.lvw__roteiro->headerItem()->text(0), "    Nome do Roteiro");
    QTest::mouseClick(w.chk__selecionar, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.lvw__roteiro->topLevelItem(i)->checkState(0), Qt::Checked);
    // Unchecking one row must clear the select-all box without that change running back over the
    // list: row 2 has to stay checked.
    marca(w.lvw__roteiro, 1);
    EXPECT_FALSE(w.chk__selecionar->isChecked());
    EXPECT_EQ(w.lvw__roteiro->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(w.lvw__roteiro->topLevelItem(2)->checkState(0), Qt::Checked);
    marca(w.lvw__roteiro, 1);
    EXPECT_FALSE(w.chk__selecionar->isChecked());  // checking by hand never checks the box
}

TEST_F(JanelasRoteiros, ExportWithNothingCheckedOrNoProtocolsTouchesNoFile)
{
    {
        frm__22_roteiros_exportar w;
        w.show();
        // No file answer is queued, because the click should end at the message before a file is
        // asked for.
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        EXPECT_EQ(script.message_texts(), QStringList{"Nenhum roteiro selecionado!\nSelecione."});
        EXPECT_TRUE(w.cmd__cancelar->isEnabled());
    }
    exec("DELETE FROM roteiros");
    script.clear();
    // A new window is opened after the DELETE, so it starts from the empty table and not from rows
    // listed earlier.
    frm__22_roteiros_exportar w;
    w.show();
    QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
    EXPECT_EQ(script.message_texts(), QStringList{"Não há nenhum roteiro cadastrado!\nInclua algum roteiro."});
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    // The work folder is looked for as well as the archive: a refused export must not leave even
    // that behind.
    EXPECT_TRUE(QDir(origem).entryList({"EXPORT_ROT_*"}, QDir::Dirs).isEmpty());
}

TEST_F(JanelasRoteiros, ExportThenImportElsewhereThroughTheWindows)
{
    {
        frm__22_roteiros_exportar w;
        w.show();
        marca(w.lvw__roteiro, 0);
        marca(w.lvw__roteiro, 2);
        script.answer_file(arquivo);
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        EXPECT_EQ(script.message_texts(), QStringList{LoadResString(1094)});
        EXPECT_EQ(w.lbl__status->text(), LoadResString(1094));
        ASSERT_TRUE(QFileInfo::exists(arquivo));
        EXPECT_EQ(zip_names(arquivo), QStringList{"EX_ROTEIRO_QVR_21.MDB"});
        // The work folder outlives a finished export; it is the Cancel click below that removes
        // it.
        EXPECT_EQ(QDir(origem).entryList({"EXPORT_ROT_*"}, QDir::Dirs).size(), 1);
        QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
        EXPECT_TRUE(QDir(origem).entryList({"EXPORT_ROT_*"}, QDir::Dirs).isEmpty());
    }
    // From here on the database in use is the one in destino, which holds no protocols yet.
    instala(destino);
    script.clear();
    // The window is given its delete routine by the caller; here it is the real one from the
    // protocols module, not a stub.
    frm__22_roteiros_importar w(roteiros::fun__excluir_roteiro);
    w.show();
    EXPECT_FALSE(w.cmd__importar->isEnabled());
    script.answer_file(arquivo);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    ASSERT_EQ(w.lvw__importacao_roteiro->topLevelItemCount(), 2);
    // The import list shows the archive's own id, 12, under the letter P where the export list
    // used M.
    EXPECT_EQ(w.lvw__importacao_roteiro->topLevelItem(0)->data(0, Qt::UserRole).toString(), "P00012");
    EXPECT_EQ(w.lvw__importacao_roteiro->topLevelItem(1)->text(0), "Potencial D'Ouro");
    EXPECT_EQ(w.lbl__estado_valor[1]->text(), "2");
    EXPECT_FALSE(w.lbl__estado_valor[0]->text().isEmpty());
    EXPECT_TRUE(w.cmd__importar->isEnabled());

    // Nothing is checked yet: the click must only give a message and leave the table empty.
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_EQ(script.message_texts(), QStringList{"Nenhum paciente selecionado!\nSelecione."});
    EXPECT_EQ(count("roteiros"), 0);

    script.clear();
    QTest::mouseClick(w.chk__selecionar, Qt::LeftButton);
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_EQ(script.message_texts(), QStringList{LoadResString(8105)});
    // Ids are given anew in list order. Had the source ids been kept, Potencial D'Ouro (1) would
    // come before Auditivo (12).
    EXPECT_EQ(scalar("SELECT group_concat(Nome, ';') FROM (SELECT Nome FROM roteiros ORDER BY id_roteiro)").toString(),
              "Auditivo;Potencial D'Ouro");
    // The two exported protocols have one exam each, hence two rows.
    EXPECT_EQ(count("roteiros_dados"), 2);
    // The fixture creates a single configuration, 5, and passes it to both exams; two rows here
    // mean that the imported protocols do not share one.
    EXPECT_EQ(count("Configuracao_Exame", "Str_Tipo_Exame='Roteiro'"), 2);
    EXPECT_EQ(w.pgb__zip->maximum(), 4);
    EXPECT_EQ(w.pgb__zip->value(), 4);
    EXPECT_TRUE(w.cmd__cancelar->isEnabled());

    // Importing again: the namesakes are asked about; No ends the run.
    script.clear();
    script.answer_msgbox(platform::vbNo);
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_EQ(script.message_texts().size(), 2);
    // The first message is the question and the second the notice that ends the run. value(1)
    // gives an empty string if the second is absent, so the check fails without an index out of
    // range.
    EXPECT_EQ(script.message_texts().value(1), LoadResString(1096) + "\t");
    EXPECT_EQ(count("roteiros"), 2);

    // The path is taken before Cancel, so the same folder is checked on both sides of the click.
    const QString pasta = exchange::caminho_pasta(destino, frm__22_roteiros_importar::fstr_pasta_importacao);
    EXPECT_TRUE(QDir(pasta).exists());
    QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
    EXPECT_FALSE(QDir(pasta).exists());
}

// A clinic's station (pt_BR, Qt's texts in Portuguese) whose data folder is
// on a drive with less free than unpacking a protocol archive needs: the
// window says the folder lacks room, never that the sound archive is
// damaged, and lists nothing.
TEST_F(JanelasRoteiros, AnArchiveTheDataFolderHasNoRoomForIsSaidAsLackOfRoom)
{
    {
        // The archive is made before the small drive comes into play, so it is known to be sound
        // and lack of room is the only reason left for a refusal.
        frm__22_roteiros_exportar w;
        w.show();
        marca(w.lvw__roteiro, 0);
        script.answer_file(arquivo);
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        ASSERT_EQ(script.message_texts(), QStringList{LoadResString(1094)});
    }
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    const auto unidade = instala_em_unidade_pequena();
    // A machine that cannot provide such a drive skips the test and does not fail it.
    if (!unidade->ativa())
        GTEST_SKIP() << unidade->erro();
    // Taken before the window opens, to be compared once the archive has been refused.
    const QByteArray soma = soma_do_banco(unidade->pasta());
    frm__22_roteiros_importar w(roteiros::fun__excluir_roteiro);
    w.show();
    const QRegularExpressionMatch m = abre_sem_espaco(w.cmd__abrir_arquivo, arquivo, unidade->pasta(), "IMPORT_ROT_");
    ASSERT_TRUE(m.hasMatch());
    // The first capture is the space the message says is needed and the second the space free. The
    // exact need is not worked out here, only that it exceeds what the drive has.
    EXPECT_LE(m.captured(2).toULongLong(), 40u);
    EXPECT_GT(m.captured(1).toULongLong(), m.captured(2).toULongLong());
    EXPECT_EQ(w.lvw__importacao_roteiro->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmd__importar->isEnabled());
    EXPECT_EQ(soma_do_banco(unidade->pasta()), soma);
    // Disconnects while unidade still exists, so no connection is open on its files when it is
    // destroyed at the end of the test.
    gsub__desconecta_bd();
}

TEST_F(JanelasRoteiros, OpeningABadArchiveEmptiesTheListAndACancelledDialogRemovesTheOldFolder)
{
    // The export function is called directly, since only its archive matters here; the list {1} is
    // why one row is expected after opening it.
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_000000", arquivo, {1}));
    frm__22_roteiros_importar w(roteiros::fun__excluir_roteiro);
    w.show();
    script.answer_file(arquivo);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    ASSERT_EQ(w.lvw__importacao_roteiro->topLevelItemCount(), 1);
    const QString primeira = exchange::caminho_pasta(origem, frm__22_roteiros_importar::fstr_pasta_importacao);
    EXPECT_TRUE(QDir(primeira).exists());

    const QString ruim = dir.file("saída/ruim.zip");
    ASSERT_TRUE(testsupport::write_file(ruim, "não é zip"));
    script.answer_file(dir.file("saída/dados.txt"));  // wrong extension: asked again
    // Answers are used in the order queued: one click first gets the .txt, is refused and asks
    // again, and then gets this file, which has the right extension but is no zip. That gives the
    // two messages expected below.
    script.answer_file(ruim);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    EXPECT_EQ(script.message_texts(),
              QStringList({QDir::toNativeSeparators(dir.file("saída/dados.txt")).toUpper() + LoadResString(1064),
                           QDir::toNativeSeparators(ruim).toUpper() + LoadResString(1134)}));
    // The rows and the count of the archive opened earlier must go too, or the operator could
    // import from a list that no longer matches the file chosen.
    EXPECT_EQ(w.lvw__importacao_roteiro->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmd__importar->isEnabled());
    EXPECT_TRUE(w.lbl__estado_valor[1]->text().isEmpty());

    script.answer_file("");
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    // The search is by prefix and not by one name, so a folder left by either of the earlier
    // openings would show up.
    EXPECT_TRUE(QDir(origem).entryList({"IMPORT_ROT_*"}, QDir::Dirs).isEmpty());
}

// A file under the name of the job's work folder (the time of the job, to
// the second) is no work folder: the export and the import say so, naming
// it and why, under the windows' own captions, and the file stays as it was.
TEST_F(JanelasRoteiros, AFileUnderTheWorkFolderNameRefusesTheJobNamingItAndStays)
{
    // The archive for the import half has to exist before the names are taken, because the export
    // itself needs a work folder. That folder is then cleared away so that only the files written
    // below remain.
    ASSERT_TRUE(exchange::exporta_roteiros(origem, "\\EXPORT_ROT_000000", arquivo, {1}));
    ASSERT_TRUE(exchange::limpa_pasta_trabalho(origem, "\\EXPORT_ROT_000000", true));
    // Every name the two jobs may take in the next two minutes.
    const QTime agora = QTime::currentTime();
    // The job picks its name from the clock when it runs, so the exact one cannot be known here.
    // Seconds -2 to 120 give 123 names per prefix, 246 files in all, and addSecs wraps at
    // midnight: 23:59:30 plus 60 gives 000030.
    QStringList nomes;
    QStringList recusas;
    for (const char* prefixo : {"EXPORT_ROT_", "IMPORT_ROT_"})
        for (int s = -2; s <= 120; ++s) {
            nomes << QDir(origem).filePath(QString::fromLatin1(prefixo) + agora.addSecs(s).toString("HHmmss"));
            ASSERT_TRUE(testsupport::write_file(nomes.back(), "arquivo do operador"));
            // One possible refusal is kept for each name, with the system's own text for ENOTDIR
            // as the reason; the tests below accept any one of them.
            recusas << LoadResString(31461).arg(QDir::toNativeSeparators(nomes.back()),
                                                QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        }
    // A name not used before, so that its absence afterwards shows the export wrote nothing;
    // arquivo already exists and could not show that.
    const QString novo = dir.file("saída/ex_roteiro_novo.zip");
    {
        frm__22_roteiros_exportar w;
        w.show();
        marca(w.lvw__roteiro, 0);
        script.answer_file(novo);
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        const QStringList ditas = script.message_texts();
        // The export gives the reason and then its general failure text. The size is asserted
        // first because both entries are indexed below.
        ASSERT_EQ(ditas.size(), 2) << ditas.join('\n').toStdString();
        EXPECT_TRUE(recusas.contains(ditas[0])) << ditas[0].toStdString();
        EXPECT_EQ(ditas[1], LoadResString(1095));
        EXPECT_FALSE(QFileInfo::exists(novo));
        script.clear();
        // Cancel is also what removes the work folder, so it must cope with a file under that name
        // without a word to the operator.
        QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    }
    {
        frm__22_roteiros_importar w(roteiros::fun__excluir_roteiro);
        w.show();
        script.answer_file(arquivo);
        QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
        // Unlike the export, the import gives the reason alone, under its own title.
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(recusas.contains(script.messages()[0].prompt)) << script.messages()[0].prompt.toStdString();
        EXPECT_EQ(script.messages()[0].title, LoadResString(7019));
        EXPECT_EQ(w.lvw__importacao_roteiro->topLevelItemCount(), 0);
        EXPECT_FALSE(w.cmd__importar->isEnabled());
        script.clear();
        QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    }
    // Goes through the files of both prefixes, so one overwritten or deleted by either job, or by
    // its Cancel, is found.
    for (const QString& n : nomes)
        EXPECT_EQ(testsupport::read_file(n), "arquivo do operador") << n.toStdString();
}

// The operator opens a protocol archive whose table would run code of its
// own: the window names the file he chose, never its work copy, and lists
// nothing.
TEST_F(JanelasRoteiros, ARefusedArchiveIsNamedByTheFileChosen)
{
    // The database carries the name that the export gives its archive entry, so the import gets as
    // far as looking inside it.
    const QString montagem = dir.file("montagem/EX_ROTEIRO_QVR_21.MDB");
    QDir().mkpath(QFileInfo(montagem).path());
    {
        // The handle lives in its own block because removeDatabase, called after it, needs no
        // QSqlDatabase object still using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "monta_roteiros");
        db.setDatabaseName(montagem);
        ASSERT_TRUE(db.open());
        // The table and its row are ordinary, so the trigger alone is what earns the refusal, and
        // the empty list cannot be put down to an empty table.
        for (const char* sql : {"CREATE TABLE roteiros (id_roteiro INTEGER, Nome TEXT, id_tipo_exame INTEGER)",
                                "INSERT INTO roteiros VALUES (3, 'Curto', 1)",
                                "CREATE TRIGGER t AFTER INSERT ON roteiros BEGIN SELECT 1; END"})
            ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql;
        db.close();
    }
    QSqlDatabase::removeDatabase("monta_roteiros");
    const QString escolhido = dir.file("saída/roteiros de fora.zip");
    ASSERT_TRUE(write_zip(escolhido, {{"EX_ROTEIRO_QVR_21.MDB", testsupport::read_file(montagem)}}));

    frm__22_roteiros_importar w(roteiros::fun__excluir_roteiro);
    w.show();
    script.answer_file(escolhido);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    // A single message is expected, made of the chosen path and the trigger's name, t; the path
    // inside the work folder must not appear.
    EXPECT_EQ(script.message_texts(),
              QStringList{QDir::toNativeSeparators(escolhido) + "\n" +
                          database::foreign_schema_text(database::ForeignObject::Trigger, "t")});
    EXPECT_EQ(w.lvw__importacao_roteiro->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmd__importar->isEnabled());
    // The refusal must also close the connection opened on the archive's database, or its file
    // would stay in use.
    EXPECT_FALSE(database::auxiliary_connection_open());
}

TEST_F(JanelasRoteiros, ExportFileChoice)
{
    const QString titulo = LoadResString(7021);
    // One row per outcome of the file choice: the answers given in turn, the value returned and
    // the messages shown. The result is either a path or a code, -1 for a cancelled dialog and -2
    // for a network path. A name with no extension gets .ZIP, a wrong one is asked for again, and
    // the .Zip of certo.Zip is accepted and returned as typed.
    struct caso {
        const char* nome;
        QStringList respostas;
        QString resultado;
        QStringList mensagens;
    } casos[] = {
        {"cancelado", {""}, "-1", {}},
        {"sem extensão", {dir.file("dados")}, dir.file("dados") + ".ZIP", {}},
        {"extensão errada", {dir.file("dados.txt"), dir.file("certo.Zip")}, dir.file("certo.Zip"),
         {QDir::toNativeSeparators(dir.file("dados.txt")).toUpper() + LoadResString(1064)}},
        {"rede", {"\\\\servidor\\pasta\\ex_roteiro_010112.zip"}, "-2",
         {LoadResString(2103) + "\n" + LoadResString(2104) + "\n" + LoadResString(2105)}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The messages are compared as a whole list, so those of the previous case must not carry
        // over.
        script.clear();
        for (const QString& r : c.respostas)
            script.answer_file(r);
        EXPECT_EQ(gfun__teste_arquivo_exportacao(titulo, dir.file("ex_roteiro_010112.zip"), LoadResString(1063)),
                  c.resultado);
        EXPECT_EQ(script.message_texts(), c.mensagens);
    }
    // The resource text is turned into the form Qt's file dialogs take, with the filters separated
    // by two semicolons.
    EXPECT_EQ(exchange::filtro_dialogo(LoadResString(1063)),
              "Exportados (ex*.zip);;Compactados (*.zip);;Todos os Arquivos (*.*)");
}

TEST_F(JanelasRoteiros, BothWindowsFitAtBothLayouts)
{
    frm__22_roteiros_exportar e;
    testsupport::expect_window_fits_both(&e, "frm__22_roteiros_exportar");
    // The delete routine is a constructor argument, so it is supplied even though this test only
    // checks the layout.
    frm__22_roteiros_importar i(roteiros::fun__excluir_roteiro);
    testsupport::expect_window_fits_both(&i, "frm__22_roteiros_importar");
}

} // namespace
