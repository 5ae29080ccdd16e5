/*
 * Reads the open database back through the main connection, so tests can check what really sits in
 * the file. The helpers list table names, list a table's columns and turn schema and rows into one
 * comparable text. The fixture installs and connects a database in its temporary folder, and its
 * teardown closes both connections and clears the exam deletion procedure.
 */
#include "db_fixture.h"

#include <QSqlRecord>

namespace dbtest {

QStringList table_names()
{
    QStringList names;
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList columns_of(const QString& table)
{
    QStringList names;
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    while (q.next())
        names << q.value(1).toString();
    return names;
}

QString dump()
{
    QString out;
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList tables;
    while (q.next()) {
        out += q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(':') +
               q.value(2).toString() + QLatin1Char('\n');
        if (q.value(0).toString() == QLatin1String("table")) {
            tables << q.value(1).toString();
        }
    }
    for (const QString& t : tables) {
        QSqlQuery r(database::cnt_banco());
        // Sorting by rowid gives the rows a fixed order, so two dumps of equal data compare equal.
        r.exec(QStringLiteral("SELECT * FROM \"") + t + QStringLiteral("\" ORDER BY rowid"));
        while (r.next()) {
            out += t + QLatin1Char('|');
            // The type name goes in front of the value, so a number 1 and a text '1' give
            // different dumps, and NULL differs from an empty text.
            for (int i = 0; i < r.record().count(); ++i)
                out += (r.isNull(i) ? QStringLiteral("NULL") : QString::fromLatin1(r.value(i).typeName()) +
                                                                   QLatin1Char('=') + r.value(i).toString()) +
                       QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void DbTest::open_database(bool upgrade)
{
    testdb::install_database(folder(), upgrade);
}

void DbTest::TearDown()
{
    // The auxiliary close shows an error box when nothing is open, so it is guarded; the main
    // close needs no guard.
    if (database::auxiliary_connection_open())
        gsub__desconecta_bd_auxiliar();
    gsub__desconecta_bd();
    // The procedure outlives the test that set it, and a test's lambda may hold references to its
    // locals.
    database::set_exam_delete_procedure({});
}

} // namespace dbtest
