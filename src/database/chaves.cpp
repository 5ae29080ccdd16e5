#include "database/chaves.h"

#include "platform/error_box.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace database {

namespace {

// Rows that keep naming a key of another table after that table's row is
// gone: (table, key column) -> (table, column that names it).
struct Referencia {
    const char* tabela;
    const char* chave;
    const char* tabela_que_nomeia;
    const char* coluna_que_nomeia;
};
constexpr Referencia kReferencias[] = {
    // Report copies stay when their consultation is deleted.
    {"consulta", "id_indice_consulta", "consulta_laudos", "id_consulta"},
    // A consultation whose patient row is gone (an older database's
    // interrupted delete) still names that patient.
    {"paciente", "id_paciente", "consulta", "id_paciente"},
};

bool numerico(const QVariant& v)
{
    const int tipo = v.typeId();
    return tipo == QMetaType::LongLong || tipo == QMetaType::Int || tipo == QMetaType::Double;
}

std::optional<int64_t> maior_entre_textos(const QSqlDatabase& db, const QString& tabela, const QString& coluna);

// The largest key the column holds (0 when none; nullopt when the table or
// column cannot be read). A value an older writer kept as text names the
// same row as its number does (the listings join on numeric affinity), so
// it counts by its number. Text sorts above numbers: only when the largest
// value is text are the values walked from the top, down to the first number.
std::optional<int64_t> maior(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                             QHash<QString, QSqlQuery>* preparadas)
{
    const QString texto = QStringLiteral("SELECT MAX(\"%1\") FROM main.\"%2\"").arg(coluna, tabela);
    std::optional<QSqlQuery> avulsa;
    QSqlQuery* q = nullptr;
    if (preparadas) {
        auto it = preparadas->find(texto);
        if (it == preparadas->end()) {
            QSqlQuery nova(db);
            nova.setForwardOnly(true);
            // A table that is not there (a database from before the report
            // copies) cannot be prepared; it is tried again next time, as
            // the plain road does.
            if (!nova.prepare(texto))
                return std::nullopt;
            it = preparadas->emplace(texto, std::move(nova));
        }
        q = &*it;
        if (!q->exec()) {
            q->finish();
            return std::nullopt;
        }
    } else {
        q = &avulsa.emplace(db);
        q->setForwardOnly(true);
        if (!q->exec(texto))
            return std::nullopt;
    }
    std::optional<int64_t> r;
    if (!q->next() || q->value(0).isNull())
        r = 0;
    else if (numerico(q->value(0)))
        r = q->value(0).toLongLong();
    // Reset: a kept statement must not hold the table open.
    q->finish();
    if (r)
        return r;
    return maior_entre_textos(db, tabela, coluna);
}

// The largest value is text: the values walked from the top.
std::optional<int64_t> maior_entre_textos(const QSqlDatabase& db, const QString& tabela, const QString& coluna)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT \"%1\" FROM main.\"%2\" WHERE \"%1\" IS NOT NULL ORDER BY \"%1\" DESC")
                    .arg(coluna, tabela)))
        return std::nullopt;
    int64_t r = 0;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (numerico(v))
            return std::max<int64_t>(r, v.toLongLong());
        bool numero = false;
        const int64_t n = v.toString().trimmed().toLongLong(&numero);
        if (numero)
            r = std::max(r, n);
    }
    return r;
}

} // namespace

namespace {

int64_t proxima(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                QHash<QString, QSqlQuery>* preparadas)
{
    const std::optional<int64_t> propria = maior(db, tabela, coluna, preparadas);
    if (!propria)
        throw platform::RuntimeError(3021, QStringLiteral("%1.%2").arg(tabela, coluna));
    int64_t ultima = *propria;
    for (const Referencia& r : kReferencias) {
        if (tabela.compare(QLatin1String(r.tabela), Qt::CaseInsensitive) == 0 &&
            coluna.compare(QLatin1String(r.chave), Qt::CaseInsensitive) == 0)
            // A database from before the report copies has no such table: nothing names the key there.
            ultima = std::max(ultima, maior(db, QString::fromLatin1(r.tabela_que_nomeia),
                                            QString::fromLatin1(r.coluna_que_nomeia), preparadas)
                                          .value_or(0));
    }
    return ultima + 1;
}

} // namespace

int64_t proxima_chave(const QSqlDatabase& db, const QString& tabela, const QString& coluna)
{
    return proxima(db, tabela, coluna, nullptr);
}

int64_t proxima_chave(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                      QHash<QString, QSqlQuery>& preparadas)
{
    return proxima(db, tabela, coluna, &preparadas);
}

} // namespace database
