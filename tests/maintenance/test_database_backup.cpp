// Database backup and restore: the archive written, the round trip on a
// real database, and every refusal leaving the current database as it was.
#include "maintenance_fixture.h"

#include "common/barramento_acessivel.h"
#include "common/como_na_clinica.h"
#include "common/limite_tamanho.h"
#include "common/unidade_pequena.h"
#include "common/test_database.h"
#include "common/trabalho_morto.h"

#include "config/config.h"
#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "maintenance/destino_copia.h"
#include "maintenance/frm__22_backup_criar.h"
#include "maintenance/frm__22_backup_restaurar.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <QTimer>

using namespace mnttest;
using maintenance::frm__22_backup_criar;
using maintenance::frm__22_backup_restaurar;
using platform::LoadResString;

namespace {

QByteArray hash_of(const QString& path)
{
    return QCryptographicHash::hash(testsupport::read_file(path), QCryptographicHash::Sha256);
}

// What a backup stages in the data folder before it is restored: its
// database and logo entries, in bytes.
quint64 tamanho_a_preparar(const QString& arquivo_zip)
{
    platform::ZipExtractor z;
    z.ZIPFile = arquivo_zip;
    quint64 total = 0;
    if (const auto lista = z.listar())
        for (const auto& e : *lista)
            if (e.zi_FileName.toUpper() == QLatin1String("QUORVEL.MDB") || e.zi_FileName.toUpper() == QLatin1String("LOGOPAG.BMP"))
                total += e.tamanho;
    return total;
}

// The lack-of-room message of a restore into the data folder `pasta`.
QRegularExpression texto_sem_espaco_em(const QString& pasta)
{
    return testsupport::padrao_sem_espaco(QRegularExpression::escape(pasta));
}

class maintenance_database : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        const int32_t ana = add_patient(QStringLiteral("Ana Sá"));
        const int32_t bruno = add_patient(QStringLiteral("Bruno"));
        add_patient(QStringLiteral("Célia"));
        add_consultation(ana, QStringLiteral("2012-03-05"));
        add_consultation(bruno, QStringLiteral("2012-03-06"));
    }
};

TEST_F(maintenance_database, BackupWritesTheTwoFilesUnderBareNames)
{
    const QString destino = dir.file(QStringLiteral("copias/cs050326.zip"));
    QDir().mkpath(dir.file(QStringLiteral("copias")));
    platform::PromptScript script;
    script.answer_file(destino);
    frm__22_backup_criar janela;
    janela.tmr__status_Timer();
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1205));
    EXPECT_FALSE(janela.cmd__ok->isHidden());
    EXPECT_EQ(janela.pgb__zip->value(), 100);
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(entry_names(destino), (QStringList{"QUORVEL.MDB", "LogoPag.bmp"}));
    // The dialog proposes today's name in the data folder.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].title, LoadResString(1203));
}

TEST_F(maintenance_database, BackupWithoutTheLogoIsReportedAsNotDone)
{
    ASSERT_TRUE(QFile::remove(logo()));
    const QString destino = dir.file(QStringLiteral("cs.zip"));
    platform::PromptScript script;
    script.answer_file(destino);
    frm__22_backup_criar janela;
    janela.tmr__status_Timer();
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1206));
    EXPECT_EQ(janela.Tag, QStringLiteral("ERRO"));
    EXPECT_FALSE(QFileInfo::exists(destino));
}

// A backup killed in the middle (the operator pulls the power, the system
// ends the program) leaves no archive under the backup's name at the
// destination, a pen drive where yesterday's copy of that name may stand:
// that one stays whole, and the next backup there is written complete.
// The kill comes when the archiver reports its first item (nothing written
// yet) or halfway through the write.
TEST_F(maintenance_database, ABackupKilledMidwayLeavesNoArchiveOfItsName)
{
    // A logo the archiver cannot shrink, so that its write takes many steps.
    ASSERT_TRUE(testsupport::write_file(logo(), testsupport::bytes_incompressiveis(4 << 20, 12345)));
    struct Caso {
        const char* nome;
        bool na_mensagem;  // killed at the first item's message, else halfway through the write
        bool havia_copia;  // an earlier archive of that name at the destination
    };
    const Caso casos[] = {
        {"at the first item", true, false},
        {"halfway through the write", false, false},
        {"halfway, over yesterday's copy", false, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = dir.file(QStringLiteral("pen drive %1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString destino = QDir(pasta).filePath(QStringLiteral("cs050326.zip"));
        if (c.havia_copia)
            ASSERT_TRUE(testsupport::write_file(destino, "a cópia de ontem"));
        ASSERT_TRUE(testsupport::morto_no_meio([&] {
            maintenance::criar_copia_banco(
                dados(), destino, 0,
                [&](const platform::ZipMessage&, uint8_t) {
                    if (c.na_mensagem)
                        testsupport::morre_agora();
                },
                [&](double feito) {
                    if (!c.na_mensagem && feito > 0.3 && feito < 1.0)
                        testsupport::morre_agora();
                });
        })) << "the backup ended before the kill";
        if (c.havia_copia)
            EXPECT_EQ(testsupport::read_file(destino), QByteArray("a cópia de ontem"));
        else
            EXPECT_FALSE(QFileInfo::exists(destino));
        // Only the archiver's own names of work are left, none the backup's.
        testsupport::restos_alem_do_arquivo(pasta, QStringLiteral("cs050326.zip"), c.nome);

        // The next backup there is whole, and the patients' alone, and takes
        // the killed one's work files away.
        ASSERT_FALSE(maintenance::criar_copia_banco(dados(), destino, 0).falhou);
        EXPECT_EQ(entry_names(destino), (QStringList{"QUORVEL.MDB", "LogoPag.bmp"}));
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cs050326.zip")});
        EXPECT_EQ(QFileInfo(destino).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
    }
}

TEST_F(maintenance_database, RestoreRoundTripPutsTheBackedUpRowsBack)
{
    const QString destino = dir.file(QStringLiteral("cs050326.zip"));
    ASSERT_EQ(run_backup<frm__22_backup_criar>(destino), LoadResString(1205));
    const QStringList antes = patient_names();
    const QByteArray arquivo_antes = hash_of(destino);
    const QByteArray logo_antes = testsupport::read_file(logo());

    // The database changes after the backup.
    exec(QStringLiteral("DELETE FROM consulta"));
    exec(QStringLiteral("DELETE FROM paciente WHERE nome=?"), {QStringLiteral("Bruno")});
    add_patient(QStringLiteral("Depois"));
    testsupport::write_file(logo(), "outro logo");
    g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("Célia");

    RestoreRun<frm__22_backup_restaurar> run(destino);
    auto& [script, janela] = run;

    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1262));
    EXPECT_FALSE(janela.fechada());
    EXPECT_FALSE(janela.cmd__ok->isHidden());
    EXPECT_EQ(janela.lbl__estado_valor[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(janela.lbl__estado_valor[2]->text(), QStringLiteral("2"));
    EXPECT_TRUE(janela.lbl__estado_valor[0]->text().contains(QStringLiteral(" - ")));
    ASSERT_TRUE(database::main_connection_open());
    EXPECT_EQ(patient_names(), antes);
    EXPECT_EQ(count(QStringLiteral("consulta")), 2);
    EXPECT_EQ(testsupport::read_file(logo()), logo_antes);
    EXPECT_EQ(hash_of(destino), arquivo_antes);
    EXPECT_EQ(data_folder_entries(), (QStringList{"LogoPag.bmp", "QUORVEL.MDB"}));
    EXPECT_EQ(g_ini.str_estado_ultimo_paciente_selecionado, QStringLiteral("-1"));
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::ESTADO_SISTEMA,
                                          chave::str_estado_ultima_consulta_selecionada, QString()),
              QStringLiteral("-1"));
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], LoadResString(1269) + "\n" + LoadResString(1270));
    EXPECT_EQ(textos[1], destino.toUpper() + LoadResString(1267));
}

TEST_F(maintenance_database, RestoredOlderDatabaseIsUpgradedAndCounted)
{
    const QString zip = make_backup(QStringLiteral("antiga"), 12, 30);
    ASSERT_FALSE(zip.isEmpty());
    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1262));
    EXPECT_EQ(janela.lbl__estado_valor[1]->text(), QStringLiteral("12"));
    EXPECT_EQ(janela.lbl__estado_valor[2]->text(), QStringLiteral("30"));
    EXPECT_EQ(count(QStringLiteral("paciente")), 12);
    EXPECT_EQ(patient_names().value(0), QStringLiteral("Copia antiga 1"));
    EXPECT_EQ(testsupport::read_file(logo()), QByteArray("BM-origem-antiga"));
    // The upgrade ran on the restored file (a column it adds is there).
    QSqlQuery q(database::cnt_banco());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT versao_manuais FROM informacoes_gerais")));
}

TEST_F(maintenance_database, NoAtTheConfirmationLeavesEverythingAsItWas)
{
    const QString zip = make_backup(QStringLiteral("outra"), 5, 1);
    const QByteArray banco_antes = hash_of(banco());
    const QStringList pastas = data_folder_entries();
    RestoreRun<frm__22_backup_restaurar> run(zip, platform::vbNo);
    auto& [script, janela] = run;
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1268));
    EXPECT_FALSE(janela.cmd__ok->isHidden());
    EXPECT_EQ(janela.lbl__estado_valor[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_EQ(data_folder_entries(), pastas);
    EXPECT_EQ(count(QStringLiteral("paciente")), 3);
}

TEST_F(maintenance_database, NoAtTheFirstQuestionTouchesNothing)
{
    const QStringList pastas = data_folder_entries();
    platform::PromptScript script;  // unanswered: the default button, No
    frm__22_backup_restaurar janela;
    janela.tmr__status_Timer();
    EXPECT_TRUE(janela.fechada());
    EXPECT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(data_folder_entries(), pastas);
    EXPECT_TRUE(database::main_connection_open());
}

class maintenance_refusal : public maintenance_database {};

TEST_F(maintenance_refusal, ForeignOrDamagedArchivesLeaveTheDatabaseUntouched)
{
    const QByteArray sqlite_vazio = [&] {
        const QString p = dir.file(QStringLiteral("alheio.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alheio"));
            db.setDatabaseName(p);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE outra (x INTEGER)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("alheio"));
        return testsupport::read_file(p);
    }();
    QByteArray truncado = testsupport::read_file(banco()).left(3000);

    struct Caso {
        const char* nome;
        QList<QPair<QByteArray, QByteArray>> entradas;  // empty: not a zip at all
        int aviso;                                       // 1266, -1 compatibility, 0 none
    };
    const Caso casos[] = {
        {"not a zip", {}, 0},
        {"only the logo", {{"LogoPag.bmp", "BM"}}, 1266},
        {"empty archive name list", {{"outro.txt", "x"}}, 1266},
        {"database entry is text", {{"QUORVEL.MDB", "isto nao e banco"}, {"LogoPag.bmp", "BM"}}, 0},
        {"database of another program", {{"QUORVEL.MDB", sqlite_vazio}}, 0},
        {"truncated database", {{"QUORVEL.MDB", truncado}}, 0},
        {"entry escaping the folder", {{"../QUORVEL.MDB", sqlite_vazio}}, 1266},
        {"database in a sub-folder", {{"x/QUORVEL.MDB", sqlite_vazio}}, 1266},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString zip = dir.file(QStringLiteral("ruim.zip"));
        if (c.entradas.isEmpty()) {
            ASSERT_TRUE(testsupport::write_file(zip, "PK nada disso"));
        } else {
            ASSERT_TRUE(write_zip(zip, c.entradas));
        }
        const QByteArray banco_antes = hash_of(banco());
        const QByteArray logo_antes = hash_of(logo());
        const QStringList pastas = data_folder_entries();

        RestoreRun<frm__22_backup_restaurar> run(zip);
        auto& [script, janela] = run;

        EXPECT_TRUE(janela.fechada());
        EXPECT_EQ(janela.lbl__status->text(), LoadResString(1263));
        QStringList esperadas{LoadResString(1269) + "\n" + LoadResString(1270)};
        if (c.aviso == 1266)
            esperadas << zip.toUpper() + LoadResString(1266);
        esperadas << zip.toUpper() + LoadResString(1264);
        EXPECT_EQ(script.message_texts(), esperadas);
        EXPECT_EQ(hash_of(banco()), banco_antes);
        EXPECT_EQ(hash_of(logo()), logo_antes);
        EXPECT_EQ(data_folder_entries(), pastas);
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("QUORVEL.MDB"))));
        ASSERT_TRUE(database::main_connection_open());
        EXPECT_EQ(count(QStringLiteral("paciente")), 3);
    }
}

TEST_F(maintenance_refusal, CopyThatFailsItsUpgradeIsTakenBackOut)
{
    // Passes every check of the copy, but the schema upgrade cannot alter it:
    // a table the upgrade rebuilds is missing. (A view in its place is
    // refused before, as every schema object but tables and indexes is.)
    const QString zip = make_backup(QStringLiteral("vista"), 7, 1, QStringLiteral("2.1.1"), QStringLiteral("QVR21"),
                                    [](QSqlDatabase& db) {
                                        QSqlQuery q(db);
                                        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE Consulta_Resultados_analise")));
                                    });
    const QStringList antes = patient_names();
    const QByteArray logo_antes = hash_of(logo());
    const QStringList pastas = data_folder_entries();
    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1263));
    EXPECT_TRUE(janela.fechada());
    ASSERT_FALSE(script.message_texts().isEmpty());
    EXPECT_EQ(script.message_texts().last(), zip.toUpper() + LoadResString(1264));
    // The upgrade's own error box comes before it.
    EXPECT_EQ(script.message_texts().size(), 4);
    ASSERT_TRUE(database::main_connection_open());
    EXPECT_EQ(patient_names(), antes);
    EXPECT_EQ(hash_of(logo()), logo_antes);
    EXPECT_EQ(data_folder_entries(), pastas);
    EXPECT_NE(g_ini.str_estado_ultimo_paciente_selecionado, QStringLiteral("-1"));
}

// A sound backup larger than the data folder's free space: the window says
// the folder lacks room, naming it, what the copy needs and what is free;
// the backup is never called damaged, and nothing changed.
TEST_F(maintenance_refusal, CopyLargerThanTheFreeSpaceIsSaidAsLackOfRoom)
{
    const QString zip = make_backup(QStringLiteral("grande"), 3, 0);
    espaco_livre = 0.001;  // about one kilobyte
    const quint64 mb = quint64(1) << 20;
    const quint64 necessario = (tamanho_a_preparar(zip) + mb - 1) / mb;
    const QByteArray banco_antes = hash_of(banco());
    const QStringList pastas = data_folder_entries();
    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    const QString ultima = script.message_texts().last();
    const QRegularExpressionMatch m = texto_sem_espaco_em(dados()).match(ultima);
    ASSERT_TRUE(m.hasMatch()) << ultima.toStdString();
    EXPECT_EQ(m.captured(1).toULongLong(), necessario);
    EXPECT_EQ(m.captured(2).toULongLong(), 0u);
    for (const QString& t : script.message_texts())
        EXPECT_FALSE(t.contains(LoadResString(1264))) << t.toStdString();
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1263));
    EXPECT_TRUE(janela.fechada());
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_EQ(data_folder_entries(), pastas);
}

// The same at a clinic's station (pt_BR, Qt's texts in Portuguese) whose
// data folder is on a drive that really holds less than the copy: the
// drive's own free space decides, and is named.
TEST_F(maintenance_refusal, ABackupTheDataFoldersDriveCannotHoldIsSaidAsLackOfRoomInPortuguese)
{
    const QString zip = make_backup(QStringLiteral("grande"), 3, 0);
    const quint64 preparo = tamanho_a_preparar(zip);
    ASSERT_GT(preparo, 8192u);
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    testsupport::UnidadePequena unidade(dir.file(QStringLiteral("unidade")), 8 << 20);
    if (!unidade.ativa())
        GTEST_SKIP() << unidade.erro();
    maintenance::restaurar_ambiente_disco();
    const QString pasta = unidade.pasta() + QStringLiteral("/dados");
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(pasta));
    g_ini.str_path_banco_dados = pasta;
    ASSERT_TRUE(testsupport::write_file(QDir(pasta).filePath(QStringLiteral("LogoPag.bmp")), "BM-logo"));
    ASSERT_TRUE(unidade.encher(preparo / 2));
    const QByteArray banco_antes = hash_of(database::database_file(pasta));
    const QStringList antes = QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    const QString ultima = script.message_texts().last();
    const QRegularExpressionMatch m = texto_sem_espaco_em(pasta).match(ultima);
    ASSERT_TRUE(m.hasMatch()) << ultima.toStdString();
    const quint64 mb = quint64(1) << 20;
    EXPECT_EQ(m.captured(1).toULongLong(), (preparo + mb - 1) / mb);
    EXPECT_EQ(m.captured(2).toULongLong(), 0u);
    for (const QString& t : script.message_texts())
        EXPECT_FALSE(t.contains(LoadResString(1264))) << t.toStdString();
    EXPECT_EQ(hash_of(database::database_file(pasta)), banco_antes);
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), antes);
    gsub__desconecta_bd();
}

// A drive that fills while the copy is staged (a file-size limit set for
// the run, the free space plenty): the staging is given up, said as the
// folder's lack of room, never as a damaged backup; nothing changed.
TEST_F(maintenance_refusal, ADriveThatFillsWhileTheCopyIsStagedIsSaidAsLackOfRoom)
{
    const QString zip = make_backup(QStringLiteral("grande"), 3, 0);
    const quint64 preparo = tamanho_a_preparar(zip);
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    const QByteArray banco_antes = hash_of(banco());
    const QStringList pastas = data_folder_entries();
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes).answer_file(zip).answer_msgbox(platform::vbYes);
    frm__22_backup_restaurar janela;
    {
        testsupport::LimiteTamanhoArquivo limite(preparo / 2);
        ASSERT_TRUE(limite.ativo());
        janela.tmr__status_Timer();
    }
    const QString ultima = script.message_texts().last();
    EXPECT_TRUE(texto_sem_espaco_em(dados()).match(ultima).hasMatch()) << ultima.toStdString();
    for (const QString& t : script.message_texts())
        EXPECT_FALSE(t.contains(LoadResString(1264))) << t.toStdString();
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_EQ(data_folder_entries(), pastas);
}

TEST_F(maintenance_refusal, IncompatibleVersionIsRefusedWithItsMessage)
{
    const QString zip = make_backup(QStringLiteral("velha"), 2, 0, QStringLiteral("1.0"), QStringLiteral("XYZ"));
    const QByteArray banco_antes = hash_of(banco());
    RestoreRun<frm__22_backup_restaurar> run(zip, std::nullopt);
    auto& [script, janela] = run;
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 3);
    EXPECT_EQ(textos[1], QStringLiteral("Cópia de Segurança não é compatível com a verão do sistema.\r"
                                        "Versão do Sistema: 2.1\rVersão do Banco de Dados: 1.0"));
    EXPECT_EQ(script.messages()[1].style, platform::vbCritical);
    EXPECT_EQ(textos[2], zip.toUpper() + LoadResString(1264));
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_EQ(count(QStringLiteral("paciente")), 3);
}

TEST_F(maintenance_refusal, MissingDataFileStopsBeforeAnythingIsRead)
{
    const QString zip = make_backup(QStringLiteral("boa"), 1, 0);
    ASSERT_TRUE(QFile::remove(logo()));
    RestoreRun<frm__22_backup_restaurar> run(zip, std::nullopt);
    auto& [script, janela] = run;
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[1], QDir::cleanPath(dados() + "/LogoPag.bmp").toUpper() + LoadResString(1260) + "\n" +
                             LoadResString(1261));
    EXPECT_TRUE(janela.fechada());
    EXPECT_EQ(count(QStringLiteral("paciente")), 3);
}

TEST(maintenance_compatibility, VersionAndSystemTypeTable)
{
    struct Caso { QVariant versao; QVariant tipo; bool aceita; };
    const Caso casos[] = {
        {"2.1.1", "XYZ", true},
        {"2.1", QVariant(), true},
        {"2.1.1", "", true},
        {"2.2", "QVR21", true},
        {"2.2", "XYZ", false},
        {"2.2", QVariant(), true},
        {"2.2", "", false},
        {"1.0", "qvr21", false},
        {"02.01", "XYZ", true},
        {"2", "XYZ", false},
        {QVariant(), "XYZ", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(maintenance::copia_compativel(c.versao, c.tipo), c.aceita)
            << c.versao.toString().toStdString() << " / " << c.tipo.toString().toStdString();
}

TEST(maintenance_names, HoldingFolderAndDefaultNames)
{
    EXPECT_EQ(maintenance::nome_pasta_temporaria(QTime(9, 5, 7)), QStringLiteral("TEMP_090507"));
    EXPECT_EQ(maintenance::nome_pasta_temporaria(QTime(23, 59, 59)), QStringLiteral("TEMP_235959"));
    EXPECT_EQ(maintenance::texto_data_copia(QDateTime(QDate(2012, 3, 27), QTime(10, 15))),
              QStringLiteral("27/03/2012 - 10:15"));
}

TEST_F(maintenance_database, DemoRestoreNeedsNoQuestions)
{
    const QString zip = make_backup(QStringLiteral("demo"), 4, 2);
    QFile::copy(zip, QDir(dados()).filePath(QStringLiteral("cs_demo_v2.zip")));
    platform::PromptScript script;
    EXPECT_TRUE(gfun__restaurar_demo(QDir(dados()).filePath(QStringLiteral("cs_demo_v2.zip"))));
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(count(QStringLiteral("paciente")), 4);
    EXPECT_EQ(g_ini.str_estado_ultimo_paciente_selecionado, QStringLiteral("-1"));
    EXPECT_EQ(data_folder_entries(), (QStringList{"LogoPag.bmp", "QUORVEL.MDB", "cs_demo_v2.zip"}));
}

TEST_F(maintenance_database, DemoRestoreOfADamagedArchiveIsReportedAndChangesNothing)
{
    const QString zip = dir.file(QStringLiteral("cs_demo_v2.zip"));
    ASSERT_TRUE(write_zip(zip, {{"QUORVEL.MDB", "nao e banco"}}));
    const QByteArray banco_antes = hash_of(banco());
    platform::PromptScript script;
    EXPECT_FALSE(gfun__restaurar_demo(zip));
    EXPECT_EQ(script.message_texts(), QStringList{zip.toUpper() + LoadResString(1264)});
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_TRUE(database::main_connection_open());
}

// The demonstration's restore into a data folder without room for its copy:
// said as the folder's lack of room, never as a damaged copy; nothing changed.
TEST_F(maintenance_database, DemoRestoreIntoAFolderWithoutRoomSaysSoAndChangesNothing)
{
    const QString zip = make_backup(QStringLiteral("demo"), 3, 1);
    ASSERT_FALSE(zip.isEmpty());
    espaco_livre = 0.001;
    const QByteArray banco_antes = hash_of(banco());
    const QStringList pastas = data_folder_entries();
    platform::PromptScript script;
    EXPECT_FALSE(gfun__restaurar_demo(zip));
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(texto_sem_espaco_em(dados()).match(script.message_texts().first()).hasMatch())
        << script.message_texts().first().toStdString();
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_EQ(data_folder_entries(), pastas);
    EXPECT_TRUE(database::main_connection_open());
}

TEST_F(maintenance_database, RestoreInAutomaticModeKeepsOkHidden)
{
    const QString zip = make_backup(QStringLiteral("auto"), 1, 0);
    g_int_restauracao_automatica = -1;
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes).answer_file(zip).answer_msgbox(platform::vbYes);
    {
        frm__22_backup_restaurar janela;
        janela.tmr__status_Timer();
        EXPECT_EQ(janela.lbl__status->text(), LoadResString(1262));
        EXPECT_TRUE(janela.cmd__ok->isHidden());
    }
    EXPECT_EQ(g_int_restauracao_automatica, 0);
}

} // namespace

namespace {

TEST_F(maintenance_database, BackupTakesRowsStillBesideTheFileAndTheRestoredFileKeepsTheDatabasesMode)
{
    // Rows committed in write-ahead mode stay in the side file until a
    // checkpoint: a copy of the live file alone would lose them.
    QSqlQuery modo(database::cnt_banco());
    ASSERT_TRUE(modo.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    modo.finish();
    exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    add_patient(QStringLiteral("Recente"));
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("QUORVEL.MDB-wal"))) ||
                QFileInfo::exists(g_ini.str_path_banco_dados + QStringLiteral("/QUORVEL.MDB-wal")));
    const QStringList antes = patient_names();
    ASSERT_TRUE(antes.contains(QStringLiteral("Recente")));

    const QString destino = dir.file(QStringLiteral("cs_wal.zip"));
    ASSERT_EQ(run_backup<frm__22_backup_criar>(destino), LoadResString(1205));
    EXPECT_EQ(entry_names(destino), (QStringList{"QUORVEL.MDB", "LogoPag.bmp"}));
    // No temporary copy is left in the data folder.
    for (const QString& nome : QDir(g_ini.str_path_banco_dados).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(nome.startsWith(QStringLiteral("TEMP_"))) << nome.toStdString();

    exec(QStringLiteral("DELETE FROM paciente WHERE nome=?"), {QStringLiteral("Recente")});
    // A mode someone set on the database is never narrowed by the file that
    // takes its place; nothing more is given in a folder only its owner writes.
    QFile::setPermissions(g_ini.str_path_banco_dados + QStringLiteral("/QUORVEL.MDB"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    RestoreRun<frm__22_backup_restaurar> run(destino);
    auto& [script, janela] = run;
    ASSERT_EQ(janela.lbl__status->text(), LoadResString(1262));
    EXPECT_EQ(patient_names(), antes);
    EXPECT_EQ(QFile::permissions(g_ini.str_path_banco_dados + QStringLiteral("/QUORVEL.MDB")) &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                   QFileDevice::ExeOwner),
              QFileDevice::ReadOther);
}

} // namespace

namespace {

// The report copies the database lists travel with it: the backup holds
// them under "laudos/", the restore brings them back beside the rows.
TEST_F(maintenance_database, BackupHoldsTheListedReportCopiesAndRestoreBringsThemBack)
{
    const QString laudos = QDir(dados()).filePath(QStringLiteral("laudos"));
    ASSERT_TRUE(QDir().mkpath(laudos));
    const QByteArray pdf_a = "%PDF-1.4 laudo A";
    const QByteArray pdf_b = "%PDF-1.4 laudo B";
    ASSERT_TRUE(testsupport::write_file(QDir(laudos).filePath(QStringLiteral("A1.PDF")), pdf_a));
    ASSERT_TRUE(testsupport::write_file(QDir(laudos).filePath(QStringLiteral("B2.PDF")), pdf_b));
    // Not listed by any row: not part of the database's data.
    ASSERT_TRUE(testsupport::write_file(QDir(laudos).filePath(QStringLiteral("solto.PDF")), "%PDF solto"));
    const char* listados[] = {"A1.PDF", "B2.PDF", "sumiu.PDF", "A1.PDF"};
    for (const char* nome : listados)
        exec(QStringLiteral("INSERT INTO consulta_laudos (id_consulta, nome_arquivo, data, hora, titulo) "
                            "VALUES (1, ?, '2012-03-05', '10:00:00', 'TESTE')"),
             {QString::fromLatin1(nome)});

    const QString destino = dir.file(QStringLiteral("cs_laudos.zip"));
    ASSERT_EQ(run_backup<frm__22_backup_criar>(destino), LoadResString(1205));
    EXPECT_EQ(entry_names(destino), (QStringList{"QUORVEL.MDB", "LogoPag.bmp", "laudos/A1.PDF", "laudos/B2.PDF"}));

    // The copies are lost (another machine, a new disk); the restore returns them.
    ASSERT_TRUE(QDir(laudos).removeRecursively());
    RestoreRun<frm__22_backup_restaurar> run(destino);
    auto& [script, janela] = run;
    ASSERT_EQ(janela.lbl__status->text(), LoadResString(1262)) << script.message_texts().join("|").toStdString();
    EXPECT_EQ(testsupport::read_file(QDir(laudos).filePath(QStringLiteral("A1.PDF"))), pdf_a);
    EXPECT_EQ(testsupport::read_file(QDir(laudos).filePath(QStringLiteral("B2.PDF"))), pdf_b);
    EXPECT_FALSE(QFileInfo::exists(QDir(laudos).filePath(QStringLiteral("solto.PDF"))));
    EXPECT_EQ(QFile::permissions(QDir(laudos).filePath(QStringLiteral("A1.PDF"))) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Nothing of the staging is left in the data folder.
    for (const QString& nome : QDir(dados()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(nome.startsWith(QStringLiteral("TEMP_"))) << nome.toStdString();
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 4);
}

// A backup of a version that held no report copies (two entries) restores
// as before, and the report folder keeps what it had.
TEST_F(maintenance_database, OlderBackupWithoutReportCopiesStillRestores)
{
    const QString laudos = QDir(dados()).filePath(QStringLiteral("laudos"));
    ASSERT_TRUE(testsupport::write_file(QDir(laudos).filePath(QStringLiteral("atual.PDF")), "%PDF atual"));
    const QString zip = make_backup(QStringLiteral("antiga"), 4, 2);
    ASSERT_EQ(entry_names(zip).size(), 2);
    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    ASSERT_EQ(janela.lbl__status->text(), LoadResString(1262)) << script.message_texts().join("|").toStdString();
    EXPECT_EQ(count(QStringLiteral("paciente")), 4);
    EXPECT_EQ(testsupport::read_file(QDir(laudos).filePath(QStringLiteral("atual.PDF"))), QByteArray("%PDF atual"));
}

// Entries that would lead out of the report folder are never extracted.
TEST_F(maintenance_database, ReportCopyEntriesOutsideTheReportFolderAreIgnored)
{
    // The copy's database lists the report copies the hostile entries name.
    const QString zip = make_backup(QStringLiteral("origem"), 2, 1, QStringLiteral("2.1.1"), QStringLiteral("QVR21"),
                                    [](QSqlDatabase& db) {
                                        QSqlQuery q(db);
                                        ASSERT_TRUE(q.exec(QStringLiteral(
                                            "CREATE TABLE IF NOT EXISTS consulta_laudos (id_consulta INTEGER, "
                                            "nome_arquivo TEXT, data TEXT, hora TEXT, titulo TEXT)")));
                                        for (const char* nome : {"bom.PDF", "fundo.PDF", ".."})
                                            ASSERT_TRUE(q.exec(QStringLiteral(
                                                "INSERT INTO consulta_laudos (id_consulta, nome_arquivo) "
                                                "VALUES (1, '%1')").arg(QLatin1String(nome))));
                                    });
    const QString tmp = dir.file(QStringLiteral("extra"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    platform::ZipExtractor x;
    x.ZIPFile = zip;
    x.Destination = tmp;
    ASSERT_TRUE(x.contar());
    QList<QPair<QByteArray, QByteArray>> entradas;
    for (int i = 0; i < x.ReturnCount; ++i) {
        x.UnZIPIndex = i;
        ASSERT_TRUE(x.extrair());
        entradas.append({QFileInfo(x.extraido()).fileName().toUtf8(), testsupport::read_file(x.extraido())});
    }
    entradas.append(qMakePair(QByteArray("laudos/sub/fundo.PDF"), QByteArray("%PDF fundo")));
    entradas.append(qMakePair(QByteArray("laudos/.."), QByteArray("%PDF ponto")));
    entradas.append(qMakePair(QByteArray("laudos/bom.PDF"), QByteArray("%PDF bom")));
    const QString hostil = dir.file(QStringLiteral("cs_hostil.zip"));
    ASSERT_TRUE(write_zip(hostil, entradas));
    maintenance::AnaliseCopia a = maintenance::analisar_copia_banco(hostil, dados(), QTime(9, 8, 7));
    ASSERT_EQ(a.situacao, maintenance::AnaliseCopia::Valida) << a.erro.toStdString();
    EXPECT_EQ(a.laudos, QStringList{"bom.PDF"});
    maintenance::descartar_preparo(a);
}

} // namespace

namespace {

// A backup of the earlier program: its QUORVEL.MDB is a Jet file. The
// restore offers the conversion the start-up offers for such a file; here
// the conversion stands in for the Jet reader (the start-up's own wiring is
// tried in the program's tests) and leaves a database of ours in its place.
QByteArray cabecalho_jet()
{
    QByteArray b("\x00\x01\x00\x00", 4);
    b += "Standard Jet DB";
    b += QByteArray(2048 - b.size(), '\x5a');
    return b;
}

TEST_F(maintenance_database, BackupOfTheEarlierProgramIsOfferedTheConversion)
{
    const QString convertida = make_backup(QStringLiteral("convertida"), 5, 3);
    ASSERT_FALSE(convertida.isEmpty());
    const QString banco_convertido = dir.file(QStringLiteral("origem_convertida/QUORVEL.MDB"));
    const QString zip = dir.file(QStringLiteral("cs010112.zip"));
    ASSERT_TRUE(write_zip(zip, {{"QUORVEL.MDB", cabecalho_jet()}, {"LogoPag.bmp", "BM-antigo"}}));
    const QStringList antes = patient_names();

    struct Caso {
        database::OldDatabaseOutcome resposta;
        bool restaurada;
    };
    for (const Caso c : {Caso{database::OldDatabaseOutcome::Declined, false},
                         Caso{database::OldDatabaseOutcome::Refused, false},
                         Caso{database::OldDatabaseOutcome::Converted, true}}) {
        SCOPED_TRACE(int(c.resposta));
        QStringList oferecidos;
        database::set_old_database_converter([&](const QString& arquivo) {
            oferecidos << arquivo;
            // The Jet file is the staged copy, never the data folder's database.
            EXPECT_NE(QFileInfo(arquivo).absoluteFilePath(), QFileInfo(banco()).absoluteFilePath());
            if (c.resposta == database::OldDatabaseOutcome::Converted) {
                QFile::remove(arquivo);
                EXPECT_TRUE(QFile::copy(banco_convertido, arquivo));
            }
            return c.resposta;
        });
        RestoreRun<frm__22_backup_restaurar> run(zip);
        auto& [script, janela] = run;
        database::set_old_database_converter({});
        EXPECT_EQ(oferecidos.size(), 1);
        if (c.restaurada) {
            EXPECT_EQ(janela.lbl__status->text(), LoadResString(1262)) << script.message_texts().join("|").toStdString();
            EXPECT_EQ(count(QStringLiteral("paciente")), 5);
            EXPECT_EQ(testsupport::read_file(logo()), QByteArray("BM-antigo"));
        } else {
            EXPECT_EQ(janela.lbl__status->text(), LoadResString(1263));
            EXPECT_TRUE(script.message_texts().contains(zip.toUpper() + LoadResString(1264)));
            EXPECT_EQ(patient_names(), antes);
        }
        for (const QString& nome : QDir(dados()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_FALSE(nome.startsWith(QStringLiteral("TEMP_"))) << nome.toStdString();
    }
}

} // namespace

namespace {

// The restore's own failure texts are Portuguese, as every text the operator reads.
TEST_F(maintenance_database, RestoreFailureTextsArePortuguese)
{
    const struct {
        int numero;
        const char* texto;
    } textos[] = {
        {30528, "Nenhuma cópia verificada para restaurar"},
        {30529, "Não foi possível criar "},
        {30530, "Não foi possível guardar "},
        {30531, "Não foi possível mover "},
        {30532, "Não foi possível substituir "},
        {30533, "Não foi possível conectar ou atualizar o banco de dados restaurado"},
        {30534, "; os arquivos anteriores estão guardados em "},
    };
    for (const auto& t : textos)
        EXPECT_EQ(LoadResString(t.numero), QString::fromUtf8(t.texto)) << t.numero;
    // As the operator meets one: a restore with no checked copy.
    maintenance::AnaliseCopia nada;
    QString erro;
    EXPECT_FALSE(maintenance::concluir_restauracao(nada, dados(), &erro));
    EXPECT_EQ(erro, QString::fromUtf8("Nenhuma cópia verificada para restaurar"));
    EXPECT_TRUE(database::main_connection_open());
}

} // namespace

namespace {

// A restore brings back the report copies its database lists, and only
// those: an entry the database does not list stays in the archive, and a
// listed copy beyond a report copy's cap or the free space is left there
// too, and named.
TEST_F(maintenance_database, RestoreTakesOnlyTheListedReportCopiesWithinTheCapAndTheRoom)
{
    const QString laudos = QDir(dados()).filePath(QStringLiteral("laudos"));
    ASSERT_TRUE(QDir().mkpath(laudos));
    ASSERT_TRUE(testsupport::write_file(QDir(laudos).filePath(QStringLiteral("A1.PDF")), "%PDF-1.4 laudo A"));
    for (const char* nome : {"A1.PDF", "grande.PDF", "longe.PDF"})
        exec(QStringLiteral("INSERT INTO consulta_laudos (id_consulta, nome_arquivo, data, hora, titulo) "
                            "VALUES (1, ?, '2012-03-05', '10:00:00', 'TESTE')"),
             {QString::fromLatin1(nome)});
    const QString copia = dir.file(QStringLiteral("cs_base.zip"));
    ASSERT_EQ(run_backup<frm__22_backup_criar>(copia), LoadResString(1205));

    // The same archive with three more entries: one no row lists, one
    // inflating past a report copy's cap, one that does not fit the room.
    QList<QPair<QByteArray, QByteArray>> entradas;
    {
        platform::ZipExtractor x;
        x.ZIPFile = copia;
        x.Destination = dir.file(QStringLiteral("base"));
        ASSERT_TRUE(x.contar());
        for (int i = 0; i < x.ReturnCount; ++i) {
            x.UnZIPIndex = i;
            platform::ZipEntryInfo info;
            ASSERT_TRUE(x.informar(info));
            ASSERT_TRUE(x.extrair());
            entradas.append({info.zi_FileName.toUtf8(), testsupport::read_file(x.extraido())});
        }
    }
    ASSERT_EQ(entradas.size(), 3);
    entradas.append({"laudos/intruso.PDF", QByteArray(2 << 20, 'i')});
    entradas.append({"laudos/grande.PDF", QByteArray(int(maintenance::kLimiteLaudo) + (1 << 20), '\0')});
    entradas.append({"laudos/longe.PDF", QByteArray(2 << 20, 'l')});
    const QString zip = dir.file(QStringLiteral("cs_hostil.zip"));
    ASSERT_TRUE(write_zip(zip, entradas));
    ASSERT_LT(QFileInfo(zip).size(), 2 << 20);

    ASSERT_TRUE(QDir(laudos).removeRecursively());
    // Room for the database and the small copy beside the reserve, not for 2 MB more.
    espaco_livre = double(maintenance::kReservaLaudos >> 20) + 1.0;
    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    ASSERT_EQ(janela.lbl__status->text(), LoadResString(1262)) << script.message_texts().join("|").toStdString();
    EXPECT_EQ(QDir(laudos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"A1.PDF"});
    EXPECT_EQ(testsupport::read_file(QDir(laudos).filePath(QStringLiteral("A1.PDF"))), QByteArray("%PDF-1.4 laudo A"));
    EXPECT_EQ(data_folder_entries(), (QStringList{"LogoPag.bmp", "QUORVEL.MDB", "laudos"}));
    ASSERT_FALSE(script.message_texts().isEmpty());
    EXPECT_EQ(script.message_texts().last(), LoadResString(9566) + QStringLiteral("grande.PDF, longe.PDF"));

    // What the analysis staged, on its own: the listed copy that fits.
    espaco_livre = 1000.0;
    maintenance::AnaliseCopia a = maintenance::analisar_copia_banco(zip, dados(), QTime(8, 9, 10));
    ASSERT_EQ(a.situacao, maintenance::AnaliseCopia::Valida) << a.erro.toStdString();
    EXPECT_EQ(a.laudos, (QStringList{"A1.PDF", "longe.PDF"}));
    EXPECT_EQ(a.laudos_recusados, QStringList{"grande.PDF"});
    QStringList preparados;
    QDirIterator it(a.pasta_preparo, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        preparados << QDir(a.pasta_preparo).relativeFilePath(it.next());
    preparados.sort();
    // The staging's mark, written first, tells the start-up sweep the folder is this program's.
    EXPECT_EQ(preparados, (QStringList{QString::fromLatin1(maintenance::kMarcaPreparo), "LogoPag.bmp", "QUORVEL.MDB",
                                       "laudos/A1.PDF", "laudos/longe.PDF"}));
    maintenance::descartar_preparo(a);
}

// "Data da Cópia" is when the copy was made: the time of the archive's
// database entry, not of whatever entry comes last (an older report copy).
TEST_F(maintenance_database, CopyDateIsTheTimeOfTheDatabaseEntry)
{
    const QString laudos = QDir(dados()).filePath(QStringLiteral("laudos"));
    ASSERT_TRUE(QDir().mkpath(laudos));
    const QString pdf = QDir(laudos).filePath(QStringLiteral("antigo.PDF"));
    ASSERT_TRUE(testsupport::write_file(pdf, "%PDF-1.4 antigo"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2011, 5, 6), QTime(10, 20)), QFileDevice::FileModificationTime));
    }
    exec(QStringLiteral("INSERT INTO consulta_laudos (id_consulta, nome_arquivo, data, hora, titulo) "
                        "VALUES (1, 'antigo.PDF', '2011-05-06', '10:20:00', 'TESTE')"));
    const QString zip = dir.file(QStringLiteral("cs_data.zip"));
    ASSERT_EQ(run_backup<frm__22_backup_criar>(zip), LoadResString(1205));
    platform::ZipExtractor x;
    x.ZIPFile = zip;
    const auto lista = x.listar();
    ASSERT_TRUE(lista.has_value());
    ASSERT_EQ(lista->size(), 3);
    ASSERT_EQ(lista->last().zi_FileName, QStringLiteral("laudos/antigo.PDF"));
    ASSERT_EQ(lista->first().zi_FileName, QStringLiteral("QUORVEL.MDB"));
    const QString esperado = maintenance::texto_data_copia(lista->first().data_hora);
    EXPECT_EQ(lista->first().data_hora.date(), QDate::currentDate());

    RestoreRun<frm__22_backup_restaurar> run(zip, platform::vbNo);
    auto& [script, janela] = run;
    EXPECT_EQ(janela.lbl__estado_valor[0]->text(), esperado);
    EXPECT_NE(janela.lbl__estado_valor[0]->text(), QStringLiteral("06/05/2011 - 10:20"));
}

// The staged copy comes from outside: its schema is distrusted as an
// archive's is. A copy whose table is a view over a virtual table (code
// that runs when the copy is read) is refused, and nothing changes.
TEST_F(maintenance_refusal, CopyWhoseSchemaRunsCodeIsRefused)
{
    const QString zip = make_backup(QStringLiteral("vtab"), 3, 1, QStringLiteral("2.1.1"), QStringLiteral("QVR21"),
                                    [](QSqlDatabase& db) {
                                        QSqlQuery q(db);
                                        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE consulta")));
                                        ASSERT_TRUE(q.exec(QStringLiteral(
                                            "CREATE VIEW consulta AS SELECT cid AS id_indice_consulta "
                                            "FROM pragma_table_info('paciente')")));
                                    });
    ASSERT_FALSE(zip.isEmpty());
    maintenance::AnaliseCopia a = maintenance::analisar_copia_banco(zip, dados(), QTime(7, 8, 9));
    EXPECT_EQ(a.situacao, maintenance::AnaliseCopia::Defeituosa);
    // Refused at the opening, before the view is ever read, with its name.
    const QString motivo = database::foreign_schema_text(database::ForeignObject::View, QStringLiteral("consulta"));
    EXPECT_EQ(motivo, QStringLiteral("O banco de dados contém um objeto que o Quorvel não cria e que executaria comandos "
                                     "próprios (visão \"consulta\"): o arquivo foi recusado e nada foi gravado."));
    EXPECT_EQ(a.motivo, motivo);
    EXPECT_TRUE(a.pasta_preparo.isEmpty());

    const QByteArray banco_antes = hash_of(banco());
    const QStringList pastas = data_folder_entries();
    RestoreRun<frm__22_backup_restaurar> run(zip);
    auto& [script, janela] = run;
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1263));
    EXPECT_EQ(script.message_texts().last(), zip.toUpper() + LoadResString(1264) + "\n" + motivo);
    EXPECT_EQ(hash_of(banco()), banco_antes);
    EXPECT_EQ(data_folder_entries(), pastas);
    EXPECT_EQ(count(QStringLiteral("paciente")), 3);
}

// The program's own schema holds plain tables and indexes on their columns
// only. A backup that brings a trigger (here one that empties every new
// acquisition, as soon as it is stored), a view even one the staging never
// reads, a generated column (a few megabytes a patient, computed at every
// read of the restored database), a virtual table however its creation is
// spelt, an index or a default computed by a function, or a CHECK, is
// refused with its reason: the database file stays byte for byte as it was,
// and a later acquisition is not touched by anything of the backup.
TEST_F(maintenance_refusal, CopyWithATriggerOrAViewIsRefusedAndTheDatabaseKeepsItsSum)
{
    struct Caso {
        QString nome;
        QString sql;
        QString reescrita;  // the stored text `objeto` is given afterwards ("" none)
        database::ForeignObject tipo;
        QString objeto;
    };
    const QString gerada = QStringLiteral("printf('%.*c', 4000000, nome)");
    std::vector<Caso> casos = {
        {"trigger on the signals",
         "CREATE TRIGGER some_sinal AFTER INSERT ON Consulta_Sinais_aquisitados "
         "BEGIN DELETE FROM Consulta_Sinais_aquisitados WHERE Id_Sinais_Aquisitados=NEW.Id_Sinais_Aquisitados; END",
         "", database::ForeignObject::Trigger, "some_sinal"},
        {"view nobody reads", "CREATE VIEW resumo AS SELECT nome FROM paciente", "", database::ForeignObject::View,
         "resumo"},
        {"generated column",
         "ALTER TABLE paciente ADD COLUMN apelido TEXT GENERATED ALWAYS AS (" + gerada + ") VIRTUAL", "",
         database::ForeignObject::GeneratedColumn, "paciente.apelido"},
        {"index on an expression", "CREATE INDEX ix_apelido ON paciente (" + gerada + ")", "",
         database::ForeignObject::ComputedIndex, "ix_apelido"},
        {"check", "CREATE TABLE anotacoes (texto TEXT CHECK (length(texto) < 10))", "",
         database::ForeignObject::TableRule, "anotacoes"},
        {"computed default", "CREATE TABLE anotacoes (texto TEXT DEFAULT (printf('%.*c', 4000000, 'x')))", "",
         database::ForeignObject::TableRule, "anotacoes"},
    };
    for (const char* criacao : testdb::kCriacoesVirtuaisDisfarcadas)
        casos.push_back({QStringLiteral("virtual table spelt ") +
                             QString::fromLatin1(criacao).replace('\t', "\\t").replace('\n', "\\n"),
                         "CREATE VIRTUAL TABLE notas USING fts5(texto)",
                         QString::fromLatin1(criacao) + " TABLE notas USING fts5(texto)",
                         database::ForeignObject::VirtualTable, "notas"});
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        const QString zip = make_backup(QStringLiteral("esquema_%1").arg(++n), 5, 2, QStringLiteral("2.1.1"),
                                        QStringLiteral("QVR21"), [&](QSqlDatabase& db) {
                                            QSqlQuery q(db);
                                            ASSERT_TRUE(q.exec(c.sql)) << c.sql.toStdString();
                                            if (!c.reescrita.isEmpty()) {
                                                ASSERT_NO_FATAL_FAILURE(testdb::reescreve_esquema(db, c.objeto, c.reescrita));
                                            }
                                        });
        ASSERT_FALSE(zip.isEmpty());
        const QString motivo = database::foreign_schema_text(c.tipo, c.objeto);
        const QString soma_antes = testsupport::sha256_file(banco(), "restore refused, before");
        const QByteArray logo_antes = hash_of(logo());
        const QStringList pastas = data_folder_entries();

        RestoreRun<frm__22_backup_restaurar> run(zip);
        auto& [script, janela] = run;
        EXPECT_TRUE(janela.fechada());
        EXPECT_EQ(janela.lbl__status->text(), LoadResString(1263));
        EXPECT_EQ(script.message_texts().last(), zip.toUpper() + LoadResString(1264) + "\n" + motivo);
        EXPECT_EQ(testsupport::sha256_file(banco(), "restore refused, after"), soma_antes);
        EXPECT_EQ(hash_of(logo()), logo_antes);
        EXPECT_EQ(data_folder_entries(), pastas);
        ASSERT_TRUE(database::main_connection_open());
        EXPECT_EQ(count(QStringLiteral("paciente")), 3);

        QSqlQuery esquema(QSqlDatabase::database(QStringLiteral("cnt_banco"), false));
        ASSERT_TRUE(esquema.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger','view') "
                                                "OR name IN ('notas','anotacoes','ix_apelido')")));
        ASSERT_TRUE(esquema.next());
        EXPECT_EQ(esquema.value(0).toInt(), 0);
    }
    // The demo restore meets the same refusal.
    const QString zip = make_backup(QStringLiteral("demo_esquema"), 2, 1, QStringLiteral("2.1.1"), QStringLiteral("QVR21"),
                                    [](QSqlDatabase& db) {
                                        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral(
                                            "CREATE TRIGGER t AFTER INSERT ON paciente BEGIN SELECT 1; END")));
                                    });
    const QString soma_antes = testsupport::sha256_file(banco(), "demo restore refused, before");
    platform::PromptScript script;
    EXPECT_FALSE(maintenance::gfun__restaurar_demo(zip));
    EXPECT_EQ(script.message_texts(), QStringList{zip.toUpper() + LoadResString(1264) + "\n" +
                                                  database::foreign_schema_text(database::ForeignObject::Trigger, QStringLiteral("t"))});
    EXPECT_EQ(testsupport::sha256_file(banco(), "demo restore refused, after"), soma_antes);
}

// The opener of files from outside: schema distrusted, defensive mode on.
TEST(maintenance_outside_database, OpenedWithTheSchemaDistrusted)
{
    testsupport::TempDir d;
    const QString arquivo = d.file(QStringLiteral("x.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cria_x"));
        db.setDatabaseName(arquivo);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cria_x"));
    QString erro;
    ASSERT_TRUE(database::open_outside_database(QStringLiteral("de_fora"), arquivo, &erro)) << erro.toStdString();
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("de_fora"), false));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA trusted_schema")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=OFF")));
        ASSERT_TRUE(q.next());
        EXPECT_NE(q.value(0).toString().toLower(), QStringLiteral("off"));
        EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    }
    database::close_outside_database(QStringLiteral("de_fora"));
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("de_fora")));
    EXPECT_FALSE(database::open_outside_database(QStringLiteral("de_fora"), d.file(QStringLiteral("nao.db")), &erro));
    database::close_outside_database(QStringLiteral("de_fora"));
}

} // namespace

// What a screen reader hears of the database restore window's file
// information, read on the accessibility bus: the copy's date and its counts
// of patients and protocols each by what it shows, labelled by the caption
// of its row and the frame.
TEST_F(maintenance_database, TheBusReadsTheRestoreWindowsValuesAsShown)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    const QString destino = dir.file(QStringLiteral("cs050326.zip"));
    ASSERT_EQ(run_backup<frm__22_backup_criar>(destino), LoadResString(1205));
    RestoreRun<frm__22_backup_restaurar> run(destino);
    auto& janela = run.janela;
    janela.show();
    QCoreApplication::processEvents();
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();
    // The value of each row and the caption beside it: the date stands first.
    const std::pair<size_t, size_t> linhas[] = {{0, 2}, {1, 0}, {2, 1}};
    for (const auto& [v, c] : linhas) {
        const QString legenda = janela.lbl__estado[c]->text();
        const QString valor = janela.lbl__estado_valor[v]->text();
        SCOPED_TRACE(legenda.toStdString());
        ASSERT_FALSE(valor.isEmpty());
        const auto lido = leitor.um(QStringLiteral("label"), [&](const testsupport::objeto_no_barramento& o) {
            return o.rotulado_por.contains(legenda) || o.nome == platform::nome_da_legenda(legenda);
        });
        ASSERT_TRUE(lido.has_value());
        testsupport::conta_o_que_leu(legenda, *lido);
        EXPECT_EQ(lido->nome.toStdString(), valor.toStdString());
        EXPECT_EQ(lido->rotulado_por, (QStringList{legenda, janela.fra__consultas->title()}));
    }
}
