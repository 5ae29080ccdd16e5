#include "exchange/fonte_legada.h"

#include "platform/string_table.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>

#include <mdbtools.h>

namespace exchange {

namespace {

tipo_coluna tipo_de(int tipo_jet)
{
    switch (tipo_jet) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return tipo_coluna::inteiro;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return tipo_coluna::real;
    case MDB_DATETIME:
        return tipo_coluna::data;
    case MDB_BINARY:
    case MDB_OLE:
        return tipo_coluna::bytes;
    default:
        return tipo_coluna::texto;
    }
}

class fonte_jet : public fonte_legada {
public:
    explicit fonte_jet(MdbHandle* mdb) : mdb_(mdb) {}
    ~fonte_jet() override { mdb_close(mdb_); }

    QStringList tabelas() override
    {
        QStringList nomes;
        if (!mdb_read_catalog(mdb_, MDB_TABLE))
            return nomes;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type == MDB_TABLE && !mdb_is_system_table(e))
                nomes << QString::fromUtf8(e->object_name);
        }
        return nomes;
    }

    std::vector<coluna_legada> colunas(const QString& tabela) override
    {
        std::vector<coluna_legada> r;
        MdbTableDef* t = abre(tabela);
        if (!t)
            return r;
        for (unsigned j = 0; j < t->num_cols; ++j) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
            r.push_back({QString::fromUtf8(c->name), tipo_de(c->col_type)});
        }
        mdb_free_tabledef(t);
        return r;
    }

    bool linhas(const QString& tabela, const std::function<void(const QVariantList&)>& cada) override
    {
        MdbTableDef* t = abre(tabela);
        if (!t)
            return false;
        const unsigned n = t->num_cols;
        std::vector<std::vector<char>> valores(n);
        std::vector<int> tamanhos(n, 0);
        for (unsigned j = 0; j < n; ++j) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
            // Dates are read from their stored value: the library's own
            // formatting goes wrong far from the present.
            if (c->col_type == MDB_DATETIME || c->col_type == MDB_OLE)
                continue;
            valores[j].assign(MDB_BIND_SIZE, '\0');
            mdb_bind_column(t, int(j + 1), valores[j].data(), &tamanhos[j]);
        }
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            QVariantList linha;
            for (unsigned j = 0; j < n; ++j) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
                linha << valor(c, valores[j], tamanhos[j]);
            }
            cada(linha);
        }
        mdb_free_tabledef(t);
        return true;
    }

private:
    MdbTableDef* abre(const QString& tabela)
    {
        QByteArray nome = tabela.toUtf8();
        MdbTableDef* t = mdb_read_table_by_name(mdb_, nome.data(), MDB_TABLE);
        if (t && !mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            return nullptr;
        }
        return t;
    }

    QVariant valor(MdbColumn* c, const std::vector<char>& texto, int tamanho)
    {
        if (c->col_type == MDB_DATETIME) {
            if (c->cur_value_len != 8)
                return QVariant(QMetaType(QMetaType::QString));
            return data_jet(mdb_get_double(mdb_->pg_buf, c->cur_value_start));
        }
        if (c->col_type == MDB_OLE) {
            if (c->cur_value_len == 0)
                return QVariant(QMetaType(QMetaType::QByteArray));
            size_t tam = 0;
            void* dados = mdb_ole_read_full(mdb_, c, &tam);
            QByteArray b(static_cast<const char*>(dados), qsizetype(tam));
            free(dados);
            return b;
        }
        if (c->col_type == MDB_BOOL)
            return QString::fromUtf8(texto.data()) == QLatin1String("1") ? -1 : 0;
        if (tamanho == 0)
            return QVariant(QMetaType(tipo_de(c->col_type) == tipo_coluna::texto ? QMetaType::QString
                                                                                   : QMetaType::LongLong));
        const QString t = QString::fromUtf8(texto.data(), tamanho);
        switch (tipo_de(c->col_type)) {
        case tipo_coluna::inteiro:
            return t.toLongLong();
        case tipo_coluna::real:
            return t.toDouble();
        case tipo_coluna::bytes:
            return QByteArray(texto.data(), tamanho);
        default:
            return t;
        }
    }

    MdbHandle* mdb_;
};

} // namespace

std::unique_ptr<fonte_legada> abre_jet(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray cabeca = f.read(32);
    if (cabeca.mid(4, 15) != "Standard Jet DB" && cabeca.mid(4, 15) != "Standard ACE DB")
        return nullptr;
    MdbHandle* mdb = mdb_open(QFile::encodeName(caminho).constData(), MDB_NOFLAGS);
    if (!mdb)
        return nullptr;
    return std::make_unique<fonte_jet>(mdb);
}

QString data_jet(double dias)
{
    const double inteiro = std::trunc(dias);
    const double fracao = std::fabs(dias - inteiro);
    const QDate data = QDate(1899, 12, 30).addDays(qint64(inteiro));
    const int segundos = int(std::llround(fracao * 86400.0));
    if (segundos == 0)
        return data.toString(Qt::ISODate);
    if (segundos >= 86400)
        return data.addDays(1).toString(Qt::ISODate);
    return data.toString(Qt::ISODate) + QLatin1Char(' ') + QTime(0, 0).addSecs(segundos).toString(QStringLiteral("HH:mm:ss"));
}

bool copia_para_sqlite(fonte_legada& fonte, const QString& destino, QString* erro)
{
    if (QFileInfo::exists(destino)) {
        if (erro)
            *erro = platform::LoadResString(31284) + destino;
        return false;
    }
    const QString temporario = destino + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString conexao = QStringLiteral("copia_legada_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    QString falha;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(temporario);
        if (!db.open()) {
            falha = db.lastError().text();
        } else {
            QSqlQuery q(db);
            const QStringList tabelas = fonte.tabelas();
            // A file without a readable catalogue is no database to copy.
            ok = !tabelas.isEmpty() && q.exec(QStringLiteral("BEGIN"));
            if (tabelas.isEmpty())
                falha = platform::LoadResString(31285);
            for (const QString& tabela : tabelas) {
                if (!ok)
                    break;
                const std::vector<coluna_legada> cols = fonte.colunas(tabela);
                QStringList defs;
                QStringList marcas;
                for (const coluna_legada& c : cols) {
                    static const char* tipos[] = {"INTEGER", "REAL", "TEXT", "TEXT", "BLOB"};
                    defs << QStringLiteral("\"%1\" %2").arg(QString(c.nome).replace('"', "\"\""),
                                                             QString::fromLatin1(tipos[int(c.tipo)]));
                    marcas << QStringLiteral("?");
                }
                const QString nome = QString(tabela).replace('"', "\"\"");
                if (!q.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(nome, defs.join(',')))) {
                    ok = false;
                    falha = q.lastError().text();
                    break;
                }
                QSqlQuery ins(db);
                if (!ins.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(nome, marcas.join(',')))) {
                    ok = false;
                    falha = ins.lastError().text();
                    break;
                }
                const bool lidas = fonte.linhas(tabela, [&](const QVariantList& linha) {
                    if (!ok)
                        return;
                    for (int i = 0; i < linha.size(); ++i)
                        ins.bindValue(i, linha[i]);
                    if (!ins.exec()) {
                        ok = false;
                        falha = ins.lastError().text();
                    }
                });
                if (!lidas) {
                    ok = false;
                    falha = platform::LoadResString(31286) + tabela;
                }
            }
            if (ok && !q.exec(QStringLiteral("COMMIT"))) {
                ok = false;
                falha = q.lastError().text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conexao);
    if (ok && !QFile::rename(temporario, destino)) {
        ok = false;
        falha = platform::LoadResString(31283) + destino;
    }
    if (!ok) {
        QFile::remove(temporario);
        if (erro)
            *erro = falha;
    }
    return ok;
}

} // namespace exchange
