// Shows the patient import window with a patient archive of version 1.0
// listed (its databases written in the 1.0 layout into a temporary folder),
// for looking at it under a virtual screen.
//   quorvel_troca_10_sample
#include "database/database.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "platform/prompts.h"
#include "platform/zip_archive.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Writes a database file by running the commands in the order given, so a table must be created
// before its inserts. The connection name is reused for every file, which works because each call
// removes it at the end.
void banco(const QString& caminho, const QStringList& comandos)
{
    {
        // The connection and the query live in this inner block so that both are gone before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("amostra10"));
        db.setDatabaseName(caminho);
        db.open();
        QSqlQuery q(db);
        for (const QString& c : comandos)
            q.exec(c);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("amostra10"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    if (!database::create_installed_database(database::database_file(pasta.path())) ||
        !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 1;
    const QString fontes = pasta.filePath(QStringLiteral("fontes"));
    QDir().mkpath(fontes);
    // The names are pasted into SQL text, so an apostrophe is doubled here: D''Ávila is stored as
    // D'Ávila.
    const struct {
        int codigo;
        const char* nome;
    } pacientes[] = {{3, "Antônio Carlos Figueiredo"}, {7, "Zeca Prado"}, {12, "Inês D''Ávila"},
                     {15, "Maria das Graças Nogueira de Albuquerque"}};
    QStringList lista{QStringLiteral("CREATE TABLE \"Lista de pacientes\" (\"Código do Paciente\" INTEGER, "
                                     "\"Nome do Paciente\" TEXT)")};
    // The list database goes first, because it is later fetched as the front item.
    QStringList itens{QDir(fontes).filePath(QStringLiteral("PEEXLISPAC.MDB"))};
    for (const auto& p : pacientes) {
        const QString nome = QString::fromUtf8(p.nome);
        lista << QStringLiteral("INSERT INTO \"Lista de pacientes\" VALUES (%1, '%2')").arg(p.codigo).arg(nome);
        // The code is padded to five digits: patient 3 gives PEP00003.MDB.
        const QString pep = QDir(fontes).filePath(QStringLiteral("PEP%1.MDB").arg(p.codigo, 5, 10, QLatin1Char('0')));
        banco(pep, {QStringLiteral("CREATE TABLE \"Dados gerais do paciente\" (Nome TEXT, sexo INTEGER, nascimento TEXT, "
                                   "\"Paciente Endereço\" TEXT, \"Paciente Telefone\" TEXT)"),
                    QStringLiteral("INSERT INTO \"Dados gerais do paciente\" VALUES ('%1', 0, '1970-01-01', '', '')")
                        .arg(nome)});
        itens << pep;
    }
    // Written after the loop, when the insert for each patient has been added.
    banco(itens.front(), lista);
    const QString arquivo = pasta.filePath(QStringLiteral("pacientes_v1.zip"));
    platform::ZipCreator zip;
    zip.ZIPFile = arquivo;
    zip.itens = itens;
    // Needs every database above to be on disk already.
    if (!zip.criar())
        return 1;
    platform::PromptScript script;
    frm__22_cadastro_paciente_importar w;
    // The answer is set before the click, which asks for the archive, so the window appears with
    // it opened.
    script.answer_file(arquivo);
    w.cmd__abrir_arquivo_Click();
    w.show();
    return app.exec();
}
