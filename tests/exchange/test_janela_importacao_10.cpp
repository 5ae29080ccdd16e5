// The patient import window with a version 1.0 archive, as the operator
// meets it: open, tick, import, import again into what the first run left.
#include "arquivo_10_fixture.h"
#include "exchange_fixture.h"

#include "common/como_na_clinica.h"
#include "common/limite_tamanho.h"
#include "common/unidade_pequena.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "platform/string_table.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeWidget>

using namespace extest;
using arq10::codigos;
using arq10::texto_exame;
using platform::LoadResString;

namespace {

class JanelaImportacao10 : public ExchangeDb {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares what dir.file() is used for below. The zip is
        // then built from two patients with one consultation each, and every test starts from that
        // archive. The folder and the file name contain spaces, as an operator's may.
        ExchangeDb::SetUp();
        zip = dir.file("pen drive/pacientes v1.zip");
        arq10::paciente zeca{7, "Zeca Prado", 1};
        arq10::paciente ines{12, "Inês D'Ávila", 0};
        arq10::consulta c7;
        c7.arquivo = "PEC00007001.MDB";
        c7.data = "2002-01-02";
        c7.exames = {{1, 3, codigos({9, 12, 0, 1, 15, 8, 1, 0}), texto_exame(), QVariant()}};
        c7.sinais = {{1, 1, QByteArray(1500, '\x81')}, {1, 2, QByteArray(1500, '\x7f')}};
        // A copy in which only the file and the date change, so both consultations bring one exam
        // and two signals; the counts in the tests rest on this.
        arq10::consulta c12 = c7;
        c12.arquivo = "PEC00012001.MDB";
        c12.data = "2004-06-07";
        QDir().mkpath(dir.file("pen drive"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a
        // half-built archive.
        ASSERT_NO_FATAL_FAILURE(arq10::monta_arquivo(dir.file("fontes"), zip, {{7, zeca.nome}, {12, ines.nome}},
                                                     {zeca, ines}, {c7, c12}));
    }
    static void marca(QTreeWidget* lista, int linha)
    {
        // Clicks the tick box near the left edge of the row, which toggles it: a second call on
        // the same row would untick it. The row must exist, since topLevelItem returns null beyond
        // the end.
        const QRect r = lista->visualItemRect(lista->topLevelItem(linha));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    }
    static QStringList linhas(const QString& sql)
    {
        // Each row becomes one string with its fields joined by commas; a Null reads as an empty
        // field.
        QSqlQuery q = testdb::run(sql);
        QStringList r;
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString();
            r << campos.join(',');
        }
        return r;
    }
    QString zip;
};

TEST_F(JanelaImportacao10, AVersionOneArchiveIsListedAndItsCheckedPatientsImported)
{
    g_str_paciente_importado.clear();
    frm__22_cadastro_paciente_importar w;
    w.show();
    script.answer_file(zip);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    QTreeWidget* lista = w.lvw__importacao_paciente;
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    // Sorted by name and not by code: Inês was written second and has the higher code but comes
    // first. The hidden key of a row is P and the code in five digits.
    EXPECT_EQ(lista->topLevelItem(0)->text(0), "Inês D'Ávila");
    EXPECT_EQ(lista->topLevelItem(0)->data(0, Qt::UserRole).toString(), "P00012");
    EXPECT_EQ(lista->topLevelItem(1)->data(0, Qt::UserRole).toString(), "P00007");
    EXPECT_EQ(w.lbl__estado_valor[1]->text(), "2");
    EXPECT_FALSE(w.lbl__estado_valor[0]->text().isEmpty());
    EXPECT_TRUE(w.cmd__importar->isEnabled());
    const QString pasta = exchange::caminho_pasta(origem, frm__22_cadastro_paciente_importar::fstr_pasta_importacao);
    // Opening unpacks the patient list alone; the databases of the patients stay in the zip until
    // they are imported.
    EXPECT_EQ(files_below(pasta), QStringList{"PEEXLISPAC.MDB"});

    // Row 1 is Zeca. Inês stays unticked and must not show up in the queries below.
    marca(lista, 1);
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(g_str_paciente_importado, "Zeca Prado");
    EXPECT_EQ(w.pgb__zip->value(), w.pgb__zip->maximum());
    EXPECT_TRUE(w.cmd__cancelar->isEnabled());
    // The archive's sexo 1 is expected as id_Sexo 2, and a question mark stands in Bairro.
    EXPECT_EQ(linhas("SELECT nome, id_Sexo, Bairro FROM paciente"), QStringList{"Zeca Prado,2,?"});
    EXPECT_EQ(linhas("SELECT data, id_clinica FROM consulta"), QStringList{"2002-01-02,1"});
    // The signals were written with 1500 bytes and are expected with 2000: the import does not
    // store this size as it came.
    EXPECT_EQ(linhas("SELECT s.Id_Canal, length(s.Str_Sinal_Aquisitado) FROM Consulta_Sinais_aquisitados s ORDER BY 1"),
              QStringList({"1,2000", "2,2000"}));

    // Both now: Zeca exists, Yes replaces the consultation of the first run.
    script.clear();
    // Only row 0 is clicked, because row 1 is still ticked from the first run; clicking it again
    // would untick it.
    marca(lista, 0);
    script.answer_msgbox(platform::vbYes);
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    // One question, for Zeca alone: Inês is not in the database yet.
    EXPECT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(g_str_paciente_importado, "Inês D'Ávila");
    EXPECT_EQ(linhas("SELECT p.nome, c.data FROM consulta c JOIN paciente p ON p.id_paciente=c.id_paciente "
                     "ORDER BY c.id_indice_consulta"),
              QStringList({"Zeca Prado,2002-01-02", "Inês D'Ávila,2004-06-07"}));
    // Two consultations with one exam and two signals each. Had the replaced consultation left its
    // rows behind, the counts would be 3 and 6.
    EXPECT_EQ(count("Consulta_Lista_de_exames"), 2);
    EXPECT_EQ(count("Consulta_Sinais_aquisitados"), 4);

    // Cancelling also removes the work folder with the unpacked list.
    QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
    EXPECT_FALSE(QDir(pasta).exists());
}

// A clinic's station (pt_BR, Qt's texts in Portuguese) whose data folder is
// on a drive with less free than unpacking the archive's patient list
// needs: the window says the folder lacks room, never that the sound
// archive is damaged, and lists nothing.
TEST_F(JanelaImportacao10, AnArchiveTheDataFolderHasNoRoomForIsSaidAsLackOfRoom)
{
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    const auto unidade = instala_em_unidade_pequena();
    // Where the small drive cannot be set up the test is skipped and does not fail.
    if (!unidade->ativa())
        GTEST_SKIP() << unidade->erro();
    frm__22_cadastro_paciente_importar w;
    w.show();
    const QRegularExpressionMatch m = abre_sem_espaco(w.cmd__abrir_arquivo, zip, unidade->pasta(), "IMPORT_");
    ASSERT_TRUE(m.hasMatch());
    // The two figures captured from the message: what is needed must exceed what is free, or the
    // text would contradict itself.
    EXPECT_GT(m.captured(1).toULongLong(), m.captured(2).toULongLong());
    EXPECT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmd__importar->isEnabled());
    // The open database lies on the small drive, so it is disconnected before unidade goes out of
    // scope.
    gsub__desconecta_bd();
}

// The list was unpacked; the drive then fills (a file-size limit while
// Importar runs, smaller than a patient's database): the run says the data
// folder lacks room, never that the archive is damaged, and keeps nothing.
TEST_F(JanelaImportacao10, ADriveThatFillsWhileThePatientsAreUnpackedIsSaidAsLackOfRoom)
{
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    frm__22_cadastro_paciente_importar w;
    w.show();
    script.answer_file(zip);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    ASSERT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 2);
    marca(w.lvw__importacao_paciente, 1);
    // Taken after the list was opened and before the limit, so any difference later comes from the
    // import.
    const QString antes = dump_main();
    {
        // The block ends the limit of 1024 bytes right after the click, before the dump and the
        // other checks run.
        testsupport::LimiteTamanhoArquivo limite(1024);
        ASSERT_TRUE(limite.ativo());
        QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    }
    EXPECT_EQ(dump_main(), antes);
    const QStringList textos = script.message_texts();
    ASSERT_FALSE(textos.isEmpty());
    const QString pasta = exchange::caminho_pasta(origem, frm__22_cadastro_paciente_importar::fstr_pasta_importacao);
    // The path goes into a regular expression, so its special characters have to be escaped.
    EXPECT_TRUE(testsupport::padrao_sem_espaco(QRegularExpression::escape(pasta)).match(textos.first()).hasMatch())
        << textos.join('\n').toStdString();
    // Every message is checked, as a wrong explanation could also come in a later box.
    for (const QString& t : textos)
        EXPECT_FALSE(t.contains(LoadResString(1134)) || t.contains("Path/File access error")) << t.toStdString();
}

TEST_F(JanelaImportacao10, AFailedRunSaysSoAndLeavesNothing)
{
    frm__22_cadastro_paciente_importar w;
    w.show();
    script.answer_file(zip);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    ASSERT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 2);
    marca(w.lvw__importacao_paciente, 0);
    marca(w.lvw__importacao_paciente, 1);
    // The first consultation goes in completely and the failure hits the exam of the second, so an
    // unchanged dump proves that the whole run is undone and not just the patient that failed. A
    // TEMP trigger exists only for the connection that created it, so it must be made on the one
    // the import writes through.
    exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON Consulta_Lista_de_exames WHEN NEW.Id_indice_consulta=2 "
         "BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
    const QString antes = dump_main();
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    exec("DROP TRIGGER falha");
    EXPECT_EQ(dump_main(), antes);
    const QStringList textos = script.message_texts();
    // First the database's own error, then the window's statement that the import did not end.
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].contains("falha injetada")) << textos[0].toStdString();
    EXPECT_EQ(textos[1], LoadResString(1096) + "\t");
    // The operator can try again without opening the archive anew.
    EXPECT_TRUE(w.cmd__importar->isEnabled());
}

// A patient's database in the archive holds a trigger: the import refuses
// it, naming the archive the operator chose and never the work copy the
// import made of it, and keeps nothing of the run.
TEST_F(JanelaImportacao10, ARefusedPatientDatabaseIsNamedByTheFileChosen)
{
    const QString fontes = dir.file("fontes");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "remenda_10");
        // SetUp left the databases that went into the zip in this folder. One of them is altered
        // here and the zip is then made again under the same path.
        db.setDatabaseName(QDir(fontes).filePath("PEP00007.MDB"));
        ASSERT_TRUE(db.open());
        // The trigger does nothing but select a constant, so its mere presence has to cause the
        // refusal.
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TRIGGER t AFTER INSERT ON \"Dados gerais do paciente\" "
                                       "BEGIN SELECT 1; END"));
        db.close();
    }
    // The connection is gone before the file is packed, and the name is free again.
    QSqlDatabase::removeDatabase("remenda_10");
    platform::ZipCreator z;
    z.ZIPFile = zip;
    for (const QString& nome : QDir(fontes).entryList(QDir::Files, QDir::Name))
        z.itens << QDir(fontes).filePath(nome);
    ASSERT_TRUE(z.criar()) << z.erro().toStdString();

    frm__22_cadastro_paciente_importar w;
    w.show();
    script.answer_file(zip);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    ASSERT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 2);
    marca(w.lvw__importacao_paciente, 1);  // Zeca, P00007
    const QString antes = dump_main();
    script.clear();
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_EQ(dump_main(), antes);
    const QStringList textos = script.message_texts();
    // The refusal, then the window's word that the import did not end: no
    // box between them naming the database inside the archive.
    ASSERT_EQ(textos.size(), 2) << textos.join("\n|").toStdString();
    // The path of the chosen zip as the system writes it, followed by the text that names the kind
    // of object and its name, t.
    EXPECT_EQ(textos[0], QDir::toNativeSeparators(zip) + "\n" +
                             database::foreign_schema_text(database::ForeignObject::Trigger, "t"));
    EXPECT_TRUE(textos[1].startsWith(platform::LoadResString(1096))) << textos[1].toStdString();
    const QString pasta =
        exchange::caminho_pasta(database::connected_data_folder(), frm__22_cadastro_paciente_importar::fstr_pasta_importacao);
    // Compared without regard to case, so the work folder is also found in a message that spells
    // it differently.
    for (const QString& t : textos)
        EXPECT_FALSE(t.contains(QDir::toNativeSeparators(pasta), Qt::CaseInsensitive)) << t.toStdString();
    // The refusal must also close the patient's database, not leave its connection behind for the
    // next import.
    EXPECT_FALSE(database::auxiliary_connection_open());
}

} // namespace
