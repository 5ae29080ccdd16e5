#pragma once
// Statements of the exchange code: bound values always, names chosen by
// the code only. Every call throws platform::RuntimeError on failure.
#include "database/bound_query.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>

namespace exchange::sql {

// The statement run with its bound values (forward only); the exchange
// code's short name for the database layer's bound query.
inline QSqlQuery executa(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {})
{
    return database::bound_query(db, sql, valores);
}
// While one is alive (one import: the schema cannot change), the installed
// tables' columns and the statements below are read and prepared once and
// reused; without one every call reads and prepares afresh. Created after
// the connections it uses are open and ended before they close; one inside
// another is the outer one's.
class sessao_importacao {
public:
    sessao_importacao();
    ~sessao_importacao();
    sessao_importacao(const sessao_importacao&) = delete;
    sessao_importacao& operator=(const sessao_importacao&) = delete;

private:
    bool propria_ = false;
    qint64 cache_anterior_ = -2000;
};

// Runs `sql` with its bound values on `db` and hands the query to `le`,
// which reads what it needs before returning (the statement is then reset,
// and kept prepared while a session is open). Errors as executa.
void executa_e_le(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                  const std::function<void(QSqlQuery&)>& le);
// Lower-case names of the columns of `tabela` on `db` whose declared type
// is `tipo` (upper case; the declaration's letter case ignored); read once
// per session.
QSet<QString> colunas_declaradas(const QSqlDatabase& db, const QString& tabela, const QString& tipo);
// Column names of an installed table, in order.
QStringList colunas(const QString& tabela);
// The next key of an installed table (database::proxima_chave: past the
// largest key, and for patients and consultations past every key that rows
// kept elsewhere still name; 1 when empty).
int32_t proxima_chave(const QString& tabela, const QString& chave);
// Rows were deleted from installed tables: while a session lasts, the next
// keys are read from the tables again.
void esquece_chaves();
// One installed row with these columns and values.
void insere(const QString& tabela, const QStringList& colunas, const QVariantList& valores);
// The same row with the next key of `tabela` in column `chave` before the
// others; returns that key.
int32_t insere_com_chave(const QString& tabela, const QString& chave, QStringList colunas, QVariantList valores);
// One installed row of `tabela`: each installed column takes the value
// that `fixos` names for it, else the source column of the same name
// (letter case ignored) when the source has one; other columns keep their
// default (an older archive may lack a column). `confere`, when given, is
// handed the row as it is about to be bound (the installed columns' names,
// the values given to the driver) and may throw to keep it out.
void insere_de(const QString& tabela, const QSqlRecord& origem, const QVariantHash& fixos,
               const std::function<void(const QStringList& colunas, const QVariantList& valores)>& confere = {});

// While one is alive, the last row that insere, insere_com_chave or
// insere_de wrote into `tabela` (letter case ignored) is kept as it was
// bound: its columns' names and values. A check of what was written reads
// it here instead of reading the row back.
class ultima_gravacao {
public:
    explicit ultima_gravacao(QString tabela);
    ~ultima_gravacao();
    ultima_gravacao(const ultima_gravacao&) = delete;
    ultima_gravacao& operator=(const ultima_gravacao&) = delete;

    bool presente() const { return presente_; }
    const QStringList& colunas() const { return colunas_; }
    const QVariantList& valores() const { return valores_; }
    // The value of column `coluna` (letter case ignored); null when absent.
    QVariant valor(const QString& coluna) const;

private:
    friend void guarda_gravacao(const QString&, const QStringList&, const QVariantList&);
    QString tabela_;
    bool presente_ = false;
    QStringList colunas_;
    QVariantList valores_;
};

} // namespace exchange::sql
