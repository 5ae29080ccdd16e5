#include "database/transaction.h"

#include "database/database.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace database {

namespace {
int g_savepoint_counter = 0;

// Whether no transaction is open on `db`: its savepoint then begins one.
bool sem_transacao(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    return h && sqlite3_get_autocommit(h) != 0;
}
} // namespace

TransactionGuard::TransactionGuard() : TransactionGuard(cnt_banco()) {}

TransactionGuard::TransactionGuard(const QSqlDatabase& db)
    : connection_(db.connectionName()),
      savepoint_(QStringLiteral("quorvel_sp_%1").arg(++g_savepoint_counter))
{
    if (!db.isValid() || !db.isOpen())
        throw platform::RuntimeError(3704, platform::LoadResString(30519));
    externa_ = sem_transacao(db);
    exec(QStringLiteral("SAVEPOINT ") + savepoint_);
}

TransactionGuard::~TransactionGuard()
{
    if (!done_) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; the store has already undone what
            // it could not keep.
        }
    }
}

void TransactionGuard::exec(const QString& sql)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().text());
}

void TransactionGuard::commit()
{
    if (done_)
        return;
    exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    done_ = true;
}

void TransactionGuard::rollback()
{
    if (done_)
        return;
    done_ = true;
    // The whole transaction undone leaves the file byte for byte as it was:
    // rolled back to a savepoint and released, it would be committed again
    // with its change counter moved on.
    if (externa_) {
        exec(QStringLiteral("ROLLBACK"));
        return;
    }
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
    exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
}

} // namespace database
