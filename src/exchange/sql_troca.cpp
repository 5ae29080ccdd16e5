#include "exchange/sql_troca.h"

#include "database/chaves.h"
#include "database/database.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"

#include <QSqlError>

#include <memory>
#include <vector>

namespace exchange::sql {

namespace {

struct coluna_instalada {
    QString nome;
    bool bytes = false;  // declared BLOB
};

// What one import keeps: preparing a statement and reading a table's
// columns cost more than running the statement, and an import runs the
// same few statements for every row.
struct sessao {
    struct preparada {
        QSqlQuery q;
        bool em_uso = false;  // being read: a run of the same text meanwhile takes its own
    };
    // By connection name and statement text; held by pointer, so that one
    // stays put while a reader runs other statements.
    QHash<QString, QHash<QString, std::shared_ptr<preparada>>> preparadas;
    // By connection name: the key look-ups' own statements.
    QHash<QString, QHash<QString, QSqlQuery>> chaves;
    QHash<QString, std::vector<coluna_instalada>> colunas;
    // INSERT statement text by table and column list.
    QHash<QString, QHash<QStringList, QString>> insercoes;
};

std::unique_ptr<sessao>& sessao_aberta()
{
    static std::unique_ptr<sessao> s;
    return s;
}

std::vector<coluna_instalada> le_colunas(const QString& tabela)
{
    QSqlQuery q = executa(database::cnt_banco(), QStringLiteral("PRAGMA main.table_info(") + tabela + ")");
    std::vector<coluna_instalada> r;
    while (q.next())
        r.push_back({q.value(1).toString(),
                     q.value(2).toString().compare(QStringLiteral("BLOB"), Qt::CaseInsensitive) == 0});
    return r;
}

const std::vector<coluna_instalada>& colunas_de(const QString& tabela, std::vector<coluna_instalada>& sem_sessao)
{
    sessao* s = sessao_aberta().get();
    if (!s) {
        sem_sessao = le_colunas(tabela);
        return sem_sessao;
    }
    auto it = s->colunas.find(tabela);
    if (it == s->colunas.end())
        it = s->colunas.insert(tabela, le_colunas(tabela));
    return *it;
}

QString texto_insercao(const QString& tabela, const QStringList& colunas)
{
    QString nomes;
    QString marcas;
    for (const QString& c : colunas) {
        if (!nomes.isEmpty()) {
            nomes += QLatin1Char(',');
            marcas += QLatin1Char(',');
        }
        nomes += QLatin1Char('"') + c + QLatin1Char('"');
        marcas += QLatin1Char('?');
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes, marcas);
}

} // namespace

sessao_importacao::sessao_importacao()
{
    if (!sessao_aberta()) {
        sessao_aberta() = std::make_unique<sessao>();
        propria_ = true;
    }
}

sessao_importacao::~sessao_importacao()
{
    if (propria_)
        sessao_aberta().reset();
}

void executa_e_le(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                  const std::function<void(QSqlQuery&)>& le)
{
    sessao* s = sessao_aberta().get();
    if (!s) {
        QSqlQuery q = executa(db, sql, valores);
        le(q);
        return;
    }
    std::shared_ptr<sessao::preparada>& guardada = s->preparadas[db.connectionName()][sql];
    if (!guardada) {
        auto nova = std::make_shared<sessao::preparada>(sessao::preparada{QSqlQuery(db)});
        nova->q.setForwardOnly(true);
        if (!nova->q.prepare(sql))
            throw platform::RuntimeError(3001, nova->q.lastError().text());
        guardada = std::move(nova);
    }
    if (guardada->em_uso) {
        QSqlQuery q = executa(db, sql, valores);
        le(q);
        return;
    }
    const std::shared_ptr<sessao::preparada> p = guardada;
    QSqlQuery& q = p->q;
    for (int k = 0; k < valores.size(); ++k)
        q.bindValue(k, valores[k]);
    if (!q.exec()) {
        const QString erro = q.lastError().text();
        q.finish();
        throw platform::RuntimeError(3001, erro);
    }
    // Reset whatever `le` does: a kept statement must not hold a table open
    // (a rollback, the next run of the same text).
    p->em_uso = true;
    struct reinicia {
        sessao::preparada& p;
        ~reinicia()
        {
            p.q.finish();
            p.em_uso = false;
        }
    } fim{*p};
    le(q);
}

QStringList colunas(const QString& tabela)
{
    std::vector<coluna_instalada> sem_sessao;
    QStringList nomes;
    for (const coluna_instalada& c : colunas_de(tabela, sem_sessao))
        nomes << c.nome;
    return nomes;
}

int32_t proxima_chave(const QString& tabela, const QString& chave)
{
    const QSqlDatabase db = database::cnt_banco();
    if (sessao* s = sessao_aberta().get())
        return int32_t(database::proxima_chave(db, tabela, chave, s->chaves[db.connectionName()]));
    return int32_t(database::proxima_chave(db, tabela, chave));
}

void insere(const QString& tabela, const QStringList& colunas, const QVariantList& valores)
{
    sessao* s = sessao_aberta().get();
    if (!s) {
        executa(database::cnt_banco(), texto_insercao(tabela, colunas), valores);
        return;
    }
    QHash<QStringList, QString>& da_tabela = s->insercoes[tabela];
    auto it = da_tabela.find(colunas);
    if (it == da_tabela.end())
        it = da_tabela.insert(colunas, texto_insercao(tabela, colunas));
    executa_e_le(database::cnt_banco(), *it, valores, [](QSqlQuery&) {});
}

int32_t insere_com_chave(const QString& tabela, const QString& chave, QStringList colunas, QVariantList valores)
{
    const int32_t id = proxima_chave(tabela, chave);
    colunas.prepend(chave);
    valores.prepend(id);
    insere(tabela, colunas, valores);
    return id;
}

void insere_de(const QString& tabela, const QSqlRecord& origem, const QVariantHash& fixos)
{
    QStringList nomes;
    QVariantList valores;
    std::vector<coluna_instalada> sem_sessao;
    for (const coluna_instalada& coluna : colunas_de(tabela, sem_sessao)) {
        const QString& c = coluna.nome;
        bool achou = false;
        for (auto it = fixos.cbegin(); it != fixos.cend(); ++it) {
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) {
                nomes << c;
                valores << it.value();
                achou = true;
                break;
            }
        }
        if (achou)
            continue;
        const int i = origem.indexOf(c);  // letter case ignored
        if (i >= 0) {
            nomes << c;
            // Samples that an old archive kept as 8-bit text become bytes.
            const QVariant v = origem.value(i);
            valores << (coluna.bytes && v.typeId() == QMetaType::QString ? QVariant(platform::to_cp1252(v.toString()))
                                                                         : v);
        }
    }
    insere(tabela, nomes, valores);
}

} // namespace exchange::sql
