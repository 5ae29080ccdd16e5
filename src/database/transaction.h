#pragma once
// All-or-nothing changes: a guard opens a savepoint on a connection and
// rolls it back unless commit() is called, so a change of several rows or
// tables either happens whole or not at all. Guards nest (an inner guard
// is a savepoint inside the outer transaction).
#include <QSqlDatabase>
#include <QString>

namespace database {

class TransactionGuard {
public:
    // On the main connection, or on `db`. Throws platform::RuntimeError when
    // the savepoint cannot be opened.
    TransactionGuard();
    explicit TransactionGuard(const QSqlDatabase& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Makes the changes permanent (or part of the outer transaction).
    // Throws platform::RuntimeError when the store refuses.
    void commit();
    // Undoes the changes now (the destructor does it when not committed).
    void rollback();

private:
    void exec(const QString& sql);
    QString connection_;
    QString savepoint_;
    bool externa_ = false;  // this savepoint began the transaction
    bool done_ = false;
};

} // namespace database
