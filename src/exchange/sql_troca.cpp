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
    if (sessao* s = sessao_aberta().get())
        return int32_t(database::proxima_chave(db, tabela, chave, s->chaves[db.connectionName()]));
    return int32_t(database::proxima_chave(db, tabela, chave));
}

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
    executa_e_le(database::cnt_banco(), p->texto, valores, [](QSqlQuery&) {});
}

} // namespace exchange::sql
