/*
 * Turns an old Access database into this program's SQLite database under the same path, once the
 * operator agrees. The old file is read through a legacy source into a raw SQLite copy, whose rows
 * are then moved into a freshly created installed database. Only when that database is filled does
 * the old file move aside under a free name and the new one take its place. Until those renames, a
 * failure costs only the two work copies, and the old file is left as it was.
 */
#include "exchange/banco_antigo.h"

#include "exchange/leitor_jet.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace exchange {

namespace {

// Tables every database of this program has had.
const QStringList kTabelasProprias{QStringLiteral("paciente"), QStringLiteral("consulta"),
                                   QStringLiteral("Configuracao_Exame")};

// Tries the plain name first, then numbered ones from 2: with the plain name and _2 taken, the
// result ends in _3. An old file kept by an earlier conversion is therefore not overwritten.
QString nome_guardado(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    for (int n = 1;; ++n) {
        const QString nome = info.dir().filePath(n == 1 ? QStringLiteral("QUORVEL_ACCESS.MDB")
                                                         : QStringLiteral("QUORVEL_ACCESS_%1.MDB").arg(n));
        if (!QFileInfo::exists(nome))
            return nome;
    }
}

// Rows of the raw copy into the new database: each table of the same name
// takes the old rows (columns it lacks are added for the upgrade to deal
// with); other tables come over as they are.
bool transfere(const QString& novo, const QString& bruto, QString* erro)
{
    const QString conexao = QStringLiteral("conversao_") + QUuid::createUuid().toString(QUuid::Id128);
    // Once false, it stays false and turns every later exec into a no-op, so the steps below need
    // no checks of their own and erro keeps the first failure.
    bool ok = true;
    {
        // The connection and its query live in this inner block because Qt requires both to be
        // gone before removeDatabase is called on the name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(novo);
        ok = db.open();
        QSqlQuery q(db);
        auto exec = [&](const QString& sql, const QVariantList& valores = {}) {
            if (!ok)
                return;
            q.prepare(sql);
            for (const QVariant& v : valores)
                q.addBindValue(v);
            if (!q.exec()) {
                ok = false;
                if (erro)
                    *erro = q.lastError().text() + QStringLiteral(" [") + sql + QStringLiteral("]");
            }
        };
        // Reads the whole result into a list before returning, since the loops over it run further
        // statements on the same q.
        auto lista = [&](const QString& sql) {
            QStringList r;
            exec(sql);
            while (ok && q.next())
                r << q.value(0).toString();
            return r;
        };
        exec(QStringLiteral("ATTACH DATABASE ? AS velho"), {bruto});
        exec(QStringLiteral("BEGIN"));
        // Table and column names are compared in lower case, as SQLite ignores case in them:
        // "Paciente" and "paciente" are one table.
        QSet<QString> existentes;
        for (const QString& t : lista(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table'")))
            existentes.insert(t.toLower());
        for (const QString& t : lista(QStringLiteral("SELECT name FROM velho.sqlite_master WHERE type='table'"))) {
            const QString nome = QString(t).replace('"', "\"\"");
            if (!existentes.contains(t.toLower())) {
                // Takes columns and rows only; CREATE TABLE AS carries over no keys or indexes.
                exec(QStringLiteral("CREATE TABLE main.\"%1\" AS SELECT * FROM velho.\"%1\"").arg(nome));
                continue;
            }
            QSet<QString> colunas_novas;
            exec(QStringLiteral("PRAGMA main.table_info(\"%1\")").arg(nome));
            while (ok && q.next())
                colunas_novas.insert(q.value(1).toString().toLower());
            // The missing columns are collected first and added after the loop, because ALTER
            // would reuse the q that is still walking the table_info rows.
            QStringList colunas;
            QStringList faltam;
            exec(QStringLiteral("PRAGMA velho.table_info(\"%1\")").arg(nome));
            while (ok && q.next()) {
                const QString c = q.value(1).toString();
                colunas << QLatin1Char('"') + QString(c).replace('"', "\"\"") + QLatin1Char('"');
                if (!colunas_novas.contains(c.toLower()))
                    faltam << colunas.last() + QLatin1Char(' ') + q.value(2).toString();
            }
            for (const QString& f : faltam)
                exec(QStringLiteral("ALTER TABLE main.\"%1\" ADD COLUMN %2").arg(nome, f));
            // Rows the new database was created with give way to the old ones, which could
            // otherwise clash with them on a key.
            exec(QStringLiteral("DELETE FROM main.\"%1\"").arg(nome));
            // Columns are named on both sides, so the old and new tables may order them
            // differently; a column only the new table has gets its default.
            exec(QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %2 FROM velho.\"%1\"").arg(nome, colunas.join(',')));
        }
        if (ok)
            exec(QStringLiteral("COMMIT"));
        q.finish();
        q.exec(QStringLiteral("DETACH DATABASE velho"));
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    return ok;
}

} // namespace

// Refuses a foreign database before writing anything to disk. After that, each failing step goes
// through desfaz, which removes both work copies.
conversao converte_banco_antigo(fonte_legada& fonte, const QString& arquivo, QString* guardado, QString* erro)
{
    QSet<QString> tabelas;
    for (const QString& t : fonte.tabelas())
        tabelas.insert(t.toLower());
    for (const QString& t : kTabelasProprias)
        if (!tabelas.contains(t.toLower()))
            return conversao::nao_e_nosso;

    const QString bruto = arquivo + QLatin1String(kSufixoCopiaBruta);
    const QString novo = arquivo + QLatin1String(kSufixoCopiaNova);
    QFile::remove(bruto);
    QFile::remove(novo);
    auto desfaz = [&](const QString& motivo) {
        QFile::remove(bruto);
        QFile::remove(novo);
        // A step's own, more exact error is kept; the general text fills in only when there is
        // none.
        if (erro && erro->isEmpty())
            *erro = motivo;
        return conversao::falhou;
    };
    if (!copia_para_sqlite(fonte, bruto, erro))
        return desfaz(platform::LoadResString(31279));
    if (!database::create_installed_database(novo))
        return desfaz(platform::LoadResString(31281) + novo);
    if (!transfere(novo, bruto, erro))
        return desfaz(platform::LoadResString(31280));
    const QString antigo = nome_guardado(arquivo);
    // The old file must leave first, since QFile::rename does not replace an existing file. If the
    // second rename fails, the old file is put back under its name.
    if (!QFile::rename(arquivo, antigo))
        return desfaz(platform::LoadResString(31282) + arquivo);
    if (!QFile::rename(novo, arquivo)) {
        QFile::rename(antigo, arquivo);
        return desfaz(platform::LoadResString(31283) + arquivo);
    }
    QFile::remove(bruto);
    if (guardado)
        *guardado = antigo;
    return conversao::convertido;
}

// "No" is the default button, so a stray Enter converts nothing. A source that cannot be opened
// counts as a failed conversion, with the reader's reason in erro shown at the end.
database::OldDatabaseOutcome gfun__oferece_conversao_banco_antigo(const QString& arquivo)
{
    using platform::LoadResString;
    const QString caminho = QDir::toNativeSeparators(arquivo);
    if (platform::MsgBox(caminho + QStringLiteral("\n") + LoadResString(17102), platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2) !=
        platform::vbYes)
        return database::OldDatabaseOutcome::Declined;
    // The old file is read by the Jet reader program, within its limits: a
    // damaged file is a refusal, never a hang at start-up.
    QString erro;
    std::unique_ptr<fonte_legada> fonte = abre_jet_isolado(arquivo, &erro);
    QString guardado;
    const conversao c = fonte ? converte_banco_antigo(*fonte, arquivo, &guardado, &erro) : conversao::falhou;
    fonte.reset();
    switch (c) {
    case conversao::convertido:
        platform::MsgBox(LoadResString(17105) + QDir::toNativeSeparators(guardado), platform::vbInformation);
        return database::OldDatabaseOutcome::Converted;
    case conversao::nao_e_nosso:
        platform::MsgBox(caminho + LoadResString(17103), platform::vbCritical);
        return database::OldDatabaseOutcome::Refused;
    case conversao::falhou:
        break;
    }
    platform::MsgBox(caminho + LoadResString(17104) + QStringLiteral("\n") + erro, platform::vbCritical);
    return database::OldDatabaseOutcome::Refused;
}

} // namespace exchange
