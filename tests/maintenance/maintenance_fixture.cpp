/*
 * Gives each maintenance test a temporary data folder with an installed database, a logo and its
 * own settings file, and builds the archives that the tests restore. SetUp points the process-wide
 * settings, g_ini and the disk queries at the test's own values, and TearDown undoes this, so the
 * tests share globals and cannot run side by side in one process. The row helpers work on the main
 * connection that the code under test also uses, while make_backup fills a second database through
 * a connection of its own. write_zip makes archives entry by entry, for content that a real backup
 * would not hold.
 */
#include "maintenance_fixture.h"

#include "common/test_database.h"
#include "config/config.h"
#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "maintenance/destino_copia.h"
#include "maintenance/janela_copia.h"
#include "platform/registry.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <zip.h>

namespace mnttest {

// The order matters: the settings store is redirected before anything is loaded from it, and the
// data path is set after the load so that the load cannot replace it. The database and logo then
// go into that path.
void MaintenanceTest::SetUp()
{
    platform::registro_usar_arquivo(settings_file());
    testdb::load_factory(QStringLiteral("TDH-39"), dir.path());
    g_ini = g_ini_fabrica;
    gsub__carrega_type_ini();
    g_ini.str_path_banco_dados = dados();
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dados()));
    ASSERT_TRUE(testsupport::write_file(logo(), QByteArray("BM") + QByteArray(200, '\x11')));
    // The lambdas read the members at each call, so a test may change espaco_livre after SetUp and
    // the next query sees it. They hold this, so they must be gone before the fixture is
    // destroyed.
    maintenance::ambiente_disco().espaco_livre_mb = [this](const QString&) { return espaco_livre; };
    maintenance::ambiente_disco().tipo_unidade = [this](const QString&) { return tipo_unidade; };
    g_int_restauracao_automatica = 0;
}

// The database is disconnected first, while its folder still exists; the temporary folder goes
// later, with the dir member.
void MaintenanceTest::TearDown()
{
    gsub__desconecta_bd();
    maintenance::restaurar_ambiente_disco();
    platform::registro_usar_arquivo(QString());
    testdb::clear_factory();
    g_int_restauracao_automatica = 0;
}

QString MaintenanceTest::banco() const
{
    return database::database_file(dados());
}

QString MaintenanceTest::logo() const
{
    return QDir(dados()).filePath(QStringLiteral("LogoPag.bmp"));
}

void MaintenanceTest::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    database::bind_values(q, values);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Takes the highest id plus one; coalesce makes that 1 on an empty table, where max gives NULL.
int32_t MaintenanceTest::add_patient(const QString& nome)
{
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT coalesce(max(id_paciente),0)+1 FROM paciente"));
    q.next();
    const int32_t id = q.value(0).toInt();
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (?,?,1,?)"),
         {id, nome, QStringLiteral("1970-01-02")});
    return id;
}

void MaintenanceTest::add_consultation(int32_t id_paciente, const QString& data)
{
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT coalesce(max(id_indice_consulta),0)+1 FROM consulta"));
    q.next();
    // The same new number serves as id_indice_consulta and id_consulta.
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (?,?,?,?)"),
         {q.value(0).toInt(), q.value(0).toInt(), id_paciente, data});
}

qint64 MaintenanceTest::count(const QString& table)
{
    QSqlQuery q(database::cnt_banco());
    // A failed query gives -1, which a test can tell from an empty table's 0.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QStringList MaintenanceTest::patient_names()
{
    QStringList nomes;
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT nome FROM paciente ORDER BY id_paciente"));
    while (q.next())
        nomes << q.value(0).toString();
    return nomes;
}

// Creates a database in a folder of its own, fills it, stamps version and system type, then
// archives the folder with the program's own backup routine. An empty string means the database
// could not be created or the backup failed.
QString MaintenanceTest::make_backup(const QString& nome, int pacientes, int consultas, const QString& versao,
                                     const QVariant& tipo, const std::function<void(QSqlDatabase&)>& alterar)
{
    const QString pasta = dir.file(QStringLiteral("origem_") + nome);
    QDir().mkpath(pasta);
    const QString arquivo = database::database_file(pasta);
    if (!database::create_installed_database(arquivo))
        return QString();
    {
        // The inner block ends the lives of db and q before removeDatabase, which Qt requires: a
        // connection must not be removed while objects still use it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mnt_origem"));
        db.setDatabaseName(arquivo);
        db.open();
        // SQLite keeps collations per connection, so the main connection's registration does not
        // reach this one.
        database::register_name_collation(db);
        QSqlQuery q(db);
        for (int i = 1; i <= pacientes; ++i) {
            q.prepare(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (?,?)"));
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Copia %1 %2").arg(nome).arg(i));
            q.exec();
        }
        for (int i = 1; i <= consultas; ++i) {
            q.prepare(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_paciente, data) VALUES (?,1,?)"));
            q.addBindValue(i);
            // The day stays within 01 to 28, valid in any month: i = 1 gives 02, i = 28 gives 01
            // and i = 30 gives 03.
            q.addBindValue(QStringLiteral("2012-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            q.exec();
        }
        q.prepare(QStringLiteral("UPDATE informacoes_gerais SET Versao_MDB=?, Tipo_Sistema=?"));
        q.addBindValue(versao);
        q.addBindValue(tipo);
        q.exec();
        // Runs last, so it can drop or override anything written above, the version stamp
        // included.
        if (alterar)
            alterar(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mnt_origem"));
    // The logo carries the backup's name, so a test can tell whose logo a restore put in place.
    testsupport::write_file(QDir(pasta).filePath(QStringLiteral("LogoPag.bmp")), "BM-origem-" + nome.toUtf8());
    const QString zip = dir.file(nome + QStringLiteral(".zip"));
    if (maintenance::criar_copia_banco(pasta, zip, 0).falhou)
        return QString();
    return zip;
}

QStringList MaintenanceTest::data_folder_entries() const
{
    // Folders and hidden entries count too, so that leftovers of a restore show up in a before and
    // after comparison.
    QStringList l = QDir(dados()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    l.sort();
    return l;
}

QStringList entry_names(const QString& archive)
{
    platform::ZipExtractor z;
    z.ZIPFile = archive;
    QStringList nomes;
    if (const auto lista = z.listar())
        for (const auto& e : *lista)
            nomes << e.zi_FileName;
    return nomes;
}

bool write_zip(const QString& archive, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    // Bound by reference because zip_source_buffer copies nothing: with 0 as its last argument the
    // bytes stay the caller's and must live until zip_close reads them.
    for (const auto& [nome, dados] : entries) {
        zip_source_t* src = zip_source_buffer(za, dados.constData(), zip_uint64_t(dados.size()), 0);
        // Names go in as given, so a test can store one such as ../QUORVEL.MDB. The archive owns
        // the source once the add succeeds; after a failure it is still ours to free.
        if (zip_file_add(za, nome.constData(), src, ZIP_FL_ENC_RAW) < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // libzip writes the file at this call, so its result decides whether the archive exists.
    return zip_close(za) == 0;
}

} // namespace mnttest
