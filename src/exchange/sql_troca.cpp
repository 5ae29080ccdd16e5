#include "exchange/sql_troca.h"

#include "database/chaves.h"
#include "database/database.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"

#include <QSqlError>

#include <algorithm>
#include <memory>
#include <vector>

namespace exchange::sql {

namespace {

struct coluna_instalada {
    QString nome;
    bool bytes = false;  // declared BLOB
};

// Where each installed column of one insere_de takes its value from, for
// source rows with exactly these field names and fixed values with exactly
// these names: the same choice the column-by-column search makes, found
// once.
struct plano_insercao {
    struct coluna {
        int origem = -1;  // field of the source row, or
        QString fixo;     // name of the fixed value
        bool bytes = false;
        QString nome;     // the installed column
    };
    QStringList campos_origem;
    QStringList nomes_fixos;
    std::vector<coluna> colunas;
    QStringList nomes;  // of the installed columns written, in order
    QString texto;  // the INSERT

    bool serve(const QSqlRecord& origem, const QVariantHash& fixos) const
    {
        if (origem.count() != campos_origem.size() || fixos.size() != nomes_fixos.size())
            return false;
        for (int k = 0; k < campos_origem.size(); ++k)
            if (origem.fieldName(k) != campos_origem[k])
                return false;
        for (const QString& f : nomes_fixos)
            if (!fixos.contains(f))
                return false;
        return true;
    }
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
    // By connection name, table and type.
    QHash<QString, QSet<QString>> declaradas;
    // INSERT statement text by table and column list.
    QHash<QString, QHash<QStringList, QString>> insercoes;
    // insere_de's choice of value per installed column, by table: one per
    // shape of source row and fixed values met (an import meets a few).
    QHash<QString, std::vector<plano_insercao>> planos;
    // The key proxima_chave gave last, by table (lower case) and key
    // column, and whether a row of that key has been written since: only
    // then is the next one that key + 1 without reading the table, as no
    // one else writes the tables while a session lasts.
    struct chave_dada {
        QString coluna;
        int64_t chave = 0;
        bool gravada = false;
    };
    QHash<QString, std::vector<chave_dada>> chaves_dadas;
};

std::unique_ptr<sessao>& sessao_aberta()
{
    static std::unique_ptr<sessao> s;
    return s;
}

std::vector<ultima_gravacao*>& gravacoes_guardadas()
{
    static std::vector<ultima_gravacao*> g;
    return g;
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

// The name of the k-th value of an INSERT the session writes. Bound by its
// name, a value costs the driver a look-up; bound by its place, Qt makes a
// name of the place anew for every value, which in an import of many rows
// of many columns costs more than the statement itself.
const QString& marca(qsizetype k)
{
    static std::vector<QString> marcas;
    while (qsizetype(marcas.size()) <= k)
        marcas.push_back(QStringLiteral(":v%1").arg(marcas.size()));
    return marcas[size_t(k)];
}

QString texto_insercao(const QString& tabela, const QStringList& colunas)
{
    QString nomes;
    QString marcas;
    for (qsizetype k = 0; k < colunas.size(); ++k) {
        if (k > 0) {
            nomes += QLatin1Char(',');
            marcas += QLatin1Char(',');
        }
        nomes += QLatin1Char('"') + colunas[k] + QLatin1Char('"');
        marcas += marca(k);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes, marcas);
}

} // namespace

sessao_importacao::sessao_importacao()
{
    if (!sessao_aberta()) {
        sessao_aberta() = std::make_unique<sessao>();
        propria_ = true;
        QSqlQuery q(database::cnt_banco());
        if (q.exec(QStringLiteral("PRAGMA cache_size")) && q.next())
            cache_anterior_ = q.value(0).toLongLong();
        q.finish();
        q.exec(QStringLiteral("PRAGMA cache_size=-131072"));
    }
}

sessao_importacao::~sessao_importacao()
{
    if (propria_) {
        sessao_aberta().reset();
        QSqlQuery(database::cnt_banco()).exec(QStringLiteral("PRAGMA cache_size=%1").arg(cache_anterior_));
    }
}

namespace {

// executa_e_le; `por_nome`: the values are those of the placeholders
// marca(0), marca(1)... of `sql`, in that order.
void executa_e_le(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, bool por_nome,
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
    for (int k = 0; k < valores.size(); ++k) {
        if (por_nome)
            q.bindValue(marca(k), valores[k]);
        else
            q.bindValue(k, valores[k]);
    }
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

} // namespace

void executa_e_le(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                  const std::function<void(QSqlQuery&)>& le)
{
    executa_e_le(db, sql, valores, false, le);
}

QSet<QString> colunas_declaradas(const QSqlDatabase& db, const QString& tabela, const QString& tipo)
{
    const auto le = [&] {
        QSet<QString> r;
        QSqlQuery q = executa(db, QStringLiteral("PRAGMA table_info(") + tabela + QLatin1Char(')'));
        while (q.next())
            if (q.value(2).toString().toUpper() == tipo)
                r.insert(q.value(1).toString().toLower());
        return r;
    };
    sessao* s = sessao_aberta().get();
    if (!s)
        return le();
    const QString chave = db.connectionName() + QLatin1Char('\n') + tabela + QLatin1Char('\n') + tipo;
    auto it = s->declaradas.find(chave);
    if (it == s->declaradas.end())
        it = s->declaradas.insert(chave, le());
    return *it;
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
    sessao* s = sessao_aberta().get();
    if (!s)
        return int32_t(database::proxima_chave(db, tabela, chave));
    std::vector<sessao::chave_dada>& dadas = s->chaves_dadas[tabela.toLower()];
    sessao::chave_dada* dada = nullptr;
    for (sessao::chave_dada& d : dadas)
        if (d.coluna.compare(chave, Qt::CaseInsensitive) == 0)
            dada = &d;
    if (!dada)
        dada = &dadas.emplace_back(sessao::chave_dada{chave});
    dada->chave = dada->gravada ? dada->chave + 1
                                : database::proxima_chave(db, tabela, chave, s->chaves[db.connectionName()]);
    dada->gravada = false;
    return int32_t(dada->chave);
}

void esquece_chaves()
{
    if (sessao* s = sessao_aberta().get())
        s->chaves_dadas.clear();
}

namespace {

// A row written to `tabela`: the key proxima_chave gave for it, when it
// holds that key, is taken.
void chave_gravada(const QString& tabela, const QStringList& colunas, const QVariantList& valores)
{
    sessao* s = sessao_aberta().get();
    if (!s || s->chaves_dadas.isEmpty())
        return;
    const auto it = s->chaves_dadas.find(tabela.toLower());
    if (it == s->chaves_dadas.end())
        return;
    for (sessao::chave_dada& d : *it) {
        if (d.gravada)
            continue;
        // The key stands first in the rows the imports write.
        for (qsizetype k = 0; k < colunas.size(); ++k)
            if (colunas[k].compare(d.coluna, Qt::CaseInsensitive) == 0) {
                d.gravada = valores.value(k).toLongLong() == d.chave;
                break;
            }
    }
}

} // namespace

void guarda_gravacao(const QString& tabela, const QStringList& colunas, const QVariantList& valores)
{
    for (ultima_gravacao* g : gravacoes_guardadas())
        if (g->tabela_.compare(tabela, Qt::CaseInsensitive) == 0) {
            g->colunas_ = colunas;
            g->valores_ = valores;
            g->presente_ = true;
        }
}

ultima_gravacao::ultima_gravacao(QString tabela) : tabela_(std::move(tabela))
{
    gravacoes_guardadas().push_back(this);
}

ultima_gravacao::~ultima_gravacao()
{
    auto& g = gravacoes_guardadas();
    g.erase(std::remove(g.begin(), g.end(), this), g.end());
}

QVariant ultima_gravacao::valor(const QString& coluna) const
{
    for (qsizetype k = 0; k < colunas_.size(); ++k)
        if (colunas_[k].compare(coluna, Qt::CaseInsensitive) == 0)
            return valores_.value(k);
    return {};
}

void insere(const QString& tabela, const QStringList& colunas, const QVariantList& valores)
{
    if (!gravacoes_guardadas().empty())
        guarda_gravacao(tabela, colunas, valores);
    chave_gravada(tabela, colunas, valores);
    sessao* s = sessao_aberta().get();
    if (!s) {
        executa(database::cnt_banco(), texto_insercao(tabela, colunas), valores);
        return;
    }
    QHash<QStringList, QString>& da_tabela = s->insercoes[tabela];
    auto it = da_tabela.find(colunas);
    if (it == da_tabela.end())
        it = da_tabela.insert(colunas, texto_insercao(tabela, colunas));
    executa_e_le(database::cnt_banco(), *it, valores, true, [](QSqlQuery&) {});
}

int32_t insere_com_chave(const QString& tabela, const QString& chave, QStringList colunas, QVariantList valores)
{
    const int32_t id = proxima_chave(tabela, chave);
    colunas.prepend(chave);
    valores.prepend(id);
    insere(tabela, colunas, valores);
    return id;
}

namespace {

plano_insercao planeja(const QString& tabela, const QSqlRecord& origem, const QVariantHash& fixos)
{
    plano_insercao p;
    for (int k = 0; k < origem.count(); ++k)
        p.campos_origem << origem.fieldName(k);
    p.nomes_fixos = fixos.keys();
    QStringList nomes;
    std::vector<coluna_instalada> sem_sessao;
    for (const coluna_instalada& coluna : colunas_de(tabela, sem_sessao)) {
        const QString& c = coluna.nome;
        bool achou = false;
        for (auto it = fixos.cbegin(); it != fixos.cend(); ++it) {
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) {
                nomes << c;
                p.colunas.push_back({-1, it.key(), false, c});
                achou = true;
                break;
            }
        }
        if (achou)
            continue;
        const int i = origem.indexOf(c);  // letter case ignored
        if (i >= 0) {
            nomes << c;
            p.colunas.push_back({i, QString(), coluna.bytes, c});
        }
    }
    p.nomes = nomes;
    p.texto = texto_insercao(tabela, nomes);
    return p;
}

} // namespace

void insere_de(const QString& tabela, const QSqlRecord& origem, const QVariantHash& fixos,
               const std::function<void(const QStringList& colunas, const QVariantList& valores)>& confere)
{
    plano_insercao sem_sessao;
    const plano_insercao* p = nullptr;
    if (sessao* s = sessao_aberta().get()) {
        std::vector<plano_insercao>& planos = s->planos[tabela];
        for (const plano_insercao& candidato : planos)
            if (candidato.serve(origem, fixos)) {
                p = &candidato;
                break;
            }
        if (!p) {
            planos.push_back(planeja(tabela, origem, fixos));
            p = &planos.back();
        }
    } else {
        sem_sessao = planeja(tabela, origem, fixos);
        p = &sem_sessao;
    }
    QVariantList valores;
    valores.reserve(qsizetype(p->colunas.size()));
    for (const plano_insercao::coluna& c : p->colunas) {
        if (c.origem < 0) {
            valores << fixos.value(c.fixo);
            continue;
        }
        // Samples that an old archive kept as 8-bit text become bytes.
        const QVariant v = origem.value(c.origem);
        valores << (c.bytes && v.typeId() == QMetaType::QString ? QVariant(platform::to_cp1252(v.toString())) : v);
    }
    if (confere)
        confere(p->nomes, valores);
    if (!gravacoes_guardadas().empty())
        guarda_gravacao(tabela, p->nomes, valores);
    chave_gravada(tabela, p->nomes, valores);
    executa_e_le(database::cnt_banco(), p->texto, valores, true, [](QSqlQuery&) {});
}

} // namespace exchange::sql
