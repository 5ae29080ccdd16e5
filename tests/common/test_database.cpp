/*
 * Gives tests a ready database and short ways to query it. The query helpers all go through run(),
 * which takes its connection from database::cnt_banco(), so install_database() has to connect it
 * first. A failing statement is recorded as a non-fatal failure, and the helper still returns.
 */
#include "common/test_database.h"

#include "config/config.h"
#include "database/database.h"
#include "platform/prompts.h"

#include <QDir>
#include <QSqlError>
#include <QStringList>
#include <gtest/gtest.h>

namespace testdb {

QSqlQuery run(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(database::cnt_banco());
    if (!q.prepare(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }
    database::bind_values(q, values);
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

void exec(const QString& sql, const QVariantList& values) { run(sql, values); }

QVariant scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = run(sql, values);
    // The query is inactive after a failed prepare or exec, so no row is read; count() turns the
    // resulting null into 0.
    return q.isActive() && q.next() ? q.value(0) : QVariant();
}

qint64 count(const QString& table, const QString& where, const QVariantList& values)
{
    // `table` and `where` become part of the SQL text and only `values` are bound: "t" with "a=?"
    // runs SELECT count(*) FROM t WHERE a=?.
    return scalar(QStringLiteral("SELECT count(*) FROM ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                  values)
        .toLongLong();
}

void install_database(const QString& pasta, bool upgrade)
{
    ASSERT_TRUE(QDir().mkpath(pasta)) << pasta.toStdString();
    ASSERT_TRUE(database::create_installed_database(database::database_file(pasta)));
    // Has to exist before the connection is made, so that the check at the end sees what
    // connecting and upgrading said.
    platform::PromptScript quiet;
    ASSERT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::Connected);
    if (upgrade) {
        ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    }
    ASSERT_TRUE(quiet.message_texts().isEmpty()) << quiet.message_texts().join(QLatin1Char('\n')).toStdString();
}

void reescreve_esquema(const QSqlDatabase& db, const QString& objeto, const QString& sql)
{
    QSqlQuery q(db);
    // SQLite refuses an UPDATE of sqlite_schema unless this is on.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA writable_schema=ON"))) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE sqlite_schema SET sql=? WHERE name=?")));
    q.addBindValue(sql);
    q.addBindValue(objeto);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // An UPDATE that matches no row still succeeds, so only the row count reveals a wrong object
    // name.
    ASSERT_EQ(q.numRowsAffected(), 1) << objeto.toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA writable_schema=OFF")));
}

void load_factory(const QString& fone, const QString& pasta_programa)
{
    gsub__define_fone_padrao_fabrica(fone);
    gsub__define_pasta_programa_fabrica(pasta_programa);
    g_ini_fabrica = typ__ini{};
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
}

void clear_factory()
{
    gsub__define_pasta_programa_fabrica(QString());
    gsub__define_fone_padrao_fabrica(QString());
}

} // namespace testdb
