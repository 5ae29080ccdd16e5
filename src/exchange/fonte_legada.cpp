#include "exchange/fonte_legada.h"

#include "platform/codec_1252.h"
#include "platform/arquivo_privado.h"
#include "platform/string_table.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>
#include <cstring>
#include <optional>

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

quint32 le16(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 le32(const unsigned char* p)
{
    return le16(p) | le16(p + 2) << 16;
}

// The largest memo or OLE value read whole: far above anything the program
// ever stored (an EEG recording is 43,200 characters), far below what would
// let a damaged length exhaust memory.
constexpr quint32 kMaximoValorLongo = 64u << 20;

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
            r.push_back({QString::fromUtf8(c->name), tipo_de(c->col_type), c->col_type == MDB_FLOAT});
        }
        mdb_free_tabledef(t);
        return r;
    }

    QString motivo_falha() const override { return motivo_; }

    bool linhas(const QString& tabela, const std::function<void(const QVariantList&)>& cada) override
    {
        motivo_.clear();
        MdbTableDef* t = abre(tabela);
        if (!t)
            return false;
        const unsigned n = t->num_cols;
        std::vector<std::vector<char>> valores(n);
        std::vector<int> tamanhos(n, 0);
        for (unsigned j = 0; j < n; ++j) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
            // Texts, memos and bytes are read from the row itself, with their
            // stored length: the library's bound copy is a C string of at
            // most MDB_BIND_SIZE bytes, cut at the first U+0000. Dates and
            // numbers are read from their stored value: the library's own
            // formatting goes wrong far from the present, and it writes
            // numbers through the C library's locale ("0,5" under a
            // Brazilian one) with fewer digits than a Double holds.
            if (cru(c->col_type))
                continue;
            valores[j].assign(MDB_BIND_SIZE, '\0');
            mdb_bind_column(t, int(j + 1), valores[j].data(), &tamanhos[j]);
        }
        mdb_rewind_table(t);
        bool ok = true;
        quint32 pagina_vista = 0;
        std::vector<MdbField> campos(n);
        std::vector<bool> nulos(n, true);
        while (ok && mdb_fetch_row(t)) {
            if (t->cur_phys_pg != pagina_vista) {
                pagina_vista = t->cur_phys_pg;
                if (!pagina_coerente()) {
                    ok = false;
                    break;
                }
            }
            if (!le_nulos(t, campos, nulos)) {
                ok = false;
                break;
            }
            QVariantList linha;
            for (unsigned j = 0; ok && j < n; ++j) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
                std::optional<QVariant> v = valor(c, valores[j], tamanhos[j], nulos[j]);
                if (v)
                    linha << *v;
                else
                    ok = false;
            }
            if (ok)
                cada(linha);
        }
        mdb_free_tabledef(t);
        return ok;
    }

private:
    static bool cru(int tipo)
    {
        return tipo == MDB_DATETIME || tipo == MDB_OLE || tipo == MDB_MEMO || tipo == MDB_TEXT ||
               tipo == MDB_BINARY || tipo == MDB_BYTE || tipo == MDB_INT || tipo == MDB_LONGINT ||
               tipo == MDB_MONEY || tipo == MDB_FLOAT || tipo == MDB_DOUBLE || tipo == MDB_NUMERIC;
    }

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

    // The data page in the library's buffer holds no more rows than its
    // offsets table can: a count that runs the table past the page is
    // damage, whose "rows" the library would read from anywhere in it.
    bool pagina_coerente() const
    {
        const auto* buf = reinterpret_cast<const unsigned char*>(mdb_->pg_buf);
        const int rco = mdb_->fmt->row_count_offset;
        return buf[0] == 0x01 && rco + 2 + 2 * qint64(le16(buf + rco)) <= qint64(mdb_->fmt->pg_size);
    }

    // Which columns of the row just fetched are Null. The library hands a
    // Null and a zero-length text over alike, without bytes; only the row's
    // null mask tells them apart, and an archive's empty text is a value
    // (the same that a SQLite archive holds), not a Null.
    bool le_nulos(MdbTableDef* t, std::vector<MdbField>& campos, std::vector<bool>& nulos) const
    {
        constexpr int kMascaraDeslocamento = 0x1FFF;
        int inicio = 0;
        size_t tamanho = 0;
        if (t->cur_row == 0 || mdb_find_row(mdb_, int(t->cur_row - 1), &inicio, &tamanho) != 0)
            return false;
        if (mdb_crack_row(t, inicio & kMascaraDeslocamento, tamanho, campos.data()) < 0)
            return false;
        for (size_t j = 0; j < campos.size(); ++j) {
            const int coluna = campos[j].colnum;
            if (coluna < 0 || size_t(coluna) >= nulos.size())
                return false;
            nulos[size_t(coluna)] = campos[j].is_null != 0;
        }
        return true;
    }

    // The bytes of the current row's value of `c`, within the page.
    std::optional<QByteArray> campo(MdbColumn* c) const
    {
        const qint64 inicio = c->cur_value_start;
        const qint64 tamanho = c->cur_value_len;
        if (inicio < 0 || tamanho < 0 || inicio + tamanho > qint64(mdb_->fmt->pg_size))
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(mdb_->pg_buf) + inicio, qsizetype(tamanho));
    }

    // Row `ponteiro & 0xFF` of data page `ponteiro >> 8`, read into the
    // library's second page buffer so that the current row stays in place.
    std::optional<QByteArray> linha_da_pagina(quint32 ponteiro) const
    {
        const quint32 pagina = ponteiro >> 8;
        const int indice = int(ponteiro & 0xFF);
        const qint64 tam = mdb_->fmt->pg_size;
        if (pagina == 0 || mdb_read_alt_pg(mdb_, pagina) != tam)
            return std::nullopt;
        const auto* buf = reinterpret_cast<const unsigned char*>(mdb_->alt_pg_buf);
        const int rco = mdb_->fmt->row_count_offset;
        if (buf[0] != 0x01)
            return std::nullopt;
        const int linhas = int(le16(buf + rco));
        const qint64 fim_tabela = rco + 2 + 2 * qint64(linhas);
        if (indice >= linhas || fim_tabela > tam)
            return std::nullopt;
        const qint64 inicio = le16(buf + rco + 2 + 2 * indice) & 0x1FFF;
        const qint64 fim = indice == 0 ? tam : qint64(le16(buf + rco + 2 * indice) & 0x1FFF);
        if (inicio < fim_tabela || fim > tam || inicio > fim)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(buf) + inicio, qsizetype(fim - inicio));
    }

    // A memo or OLE value whole: kept in the row after its 12-byte header,
    // in one row of a long-value page, or in a chain of such rows, each
    // starting with the pointer to the next. nullopt for a damaged value.
    std::optional<QByteArray> valor_longo(const QByteArray& cabecalho) const
    {
        if (cabecalho.size() < 12)
            return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(cabecalho.constData());
        const quint32 marca = le32(p);
        const quint32 total = marca & 0x3FFFFFFF;
        if (marca & 0x80000000u)
            return cabecalho.mid(12);
        if (total > kMaximoValorLongo)
            return std::nullopt;
        quint32 ponteiro = le32(p + 4);
        if (marca & 0x40000000u) {
            std::optional<QByteArray> linha = linha_da_pagina(ponteiro);
            if (!linha || quint32(linha->size()) < total)
                return std::nullopt;
            linha->truncate(qsizetype(total));
            return linha;
        }
        QByteArray r;
        QSet<quint32> vistos;
        while (ponteiro != 0) {
            // A chain that loops or runs past its declared length is damaged.
            if (vistos.contains(ponteiro) || quint32(r.size()) > total)
                return std::nullopt;
            vistos.insert(ponteiro);
            std::optional<QByteArray> linha = linha_da_pagina(ponteiro);
            if (!linha || linha->size() < 4)
                return std::nullopt;
            ponteiro = le32(reinterpret_cast<const unsigned char*>(linha->constData()));
            r += linha->mid(4);
        }
        if (quint32(r.size()) < total)
            return std::nullopt;
        r.truncate(qsizetype(total));
        return r;
    }

    std::optional<QVariant> valor(MdbColumn* c, const std::vector<char>& texto, int tamanho, bool nulo)
    {
        const QVariant texto_nulo{QMetaType(QMetaType::QString)};
        const QVariant texto_vazio{QString(QLatin1String(""))};
        const bool jet3 = mdb_->f->jet_version == MDB_VER_JET3;
        switch (c->col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC: {
            if (c->cur_value_len == 0)
                return QVariant(QMetaType(tipo_de(c->col_type) == tipo_coluna::inteiro ? QMetaType::LongLong
                                                                                       : QMetaType::Double));
            std::optional<QByteArray> b = campo(c);
            if (!b)
                return std::nullopt;
            // The library swaps the two names: the column entry's byte it
            // calls the precision is a Numeric's scale.
            return numero_jet(*b, c->col_type, c->col_prec);
        }
        case MDB_DATETIME: {
            if (c->cur_value_len == 0)
                return QVariant(QMetaType(QMetaType::QString));
            // A date that cannot be read refuses the file as a number does:
            // stored empty, it would import as a consultation without a day
            // or wipe a birth date that a merge writes over.
            std::optional<QByteArray> b = campo(c);
            const std::optional<QVariant> dias = b ? numero_jet(*b, MDB_DOUBLE) : std::nullopt;
            const std::optional<QString> data = dias ? data_jet(dias->toDouble()) : std::nullopt;
            if (!data) {
                motivo_ = platform::LoadResString(31360) + QString::fromUtf8(c->name) + QLatin1String(" (") +
                          (b ? QString::fromLatin1(b->toHex(' ')) : QString()) + QLatin1Char(')');
                return std::nullopt;
            }
            return QVariant(*data);
        }
        case MDB_TEXT:
        case MDB_BINARY: {
            std::optional<QByteArray> b = campo(c);
            if (!b)
                return std::nullopt;
            if (b->isEmpty() && c->col_type == MDB_TEXT)
                return nulo ? texto_nulo : texto_vazio;
            if (b->isEmpty())
                return QVariant(QMetaType(QMetaType::QByteArray));
            if (c->col_type == MDB_TEXT)
                return QVariant(texto_jet(*b, jet3));
            return QVariant(*b);
        }
        case MDB_MEMO:
        case MDB_OLE: {
            const bool memo = c->col_type == MDB_MEMO;
            if (c->cur_value_len == 0 && memo)
                return nulo ? texto_nulo : texto_vazio;
            if (c->cur_value_len == 0)
                return QVariant(QMetaType(QMetaType::QByteArray));
            std::optional<QByteArray> cabecalho = campo(c);
            if (!cabecalho)
                return std::nullopt;
            std::optional<QByteArray> b = valor_longo(*cabecalho);
            if (!b)
                return std::nullopt;
            if (!memo)
                return QVariant(*b);
            if (b->isEmpty())
                return texto_vazio;
            return QVariant(texto_jet(*b, jet3));
        }
        default:
            break;
        }
        if (c->col_type == MDB_BOOL)
            return QVariant(QString::fromUtf8(texto.data()) == QLatin1String("1") ? -1 : 0);
        if (tamanho == 0)
            return QVariant(QMetaType(QMetaType::QString));
        return QVariant(QString::fromUtf8(texto.data(), tamanho));
    }

    MdbHandle* mdb_;
    QString motivo_;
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

QString texto_jet(const QByteArray& bruto, bool jet3)
{
    if (jet3)
        return platform::from_cp1252(bruto);
    const auto* b = reinterpret_cast<const unsigned char*>(bruto.constData());
    const qsizetype n = bruto.size();
    QString r;
    r.reserve(n);
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        bool comprimido = true;
        for (qsizetype i = 2; i < n;) {
            if (b[i] == 0) {
                comprimido = !comprimido;
                ++i;
            } else if (comprimido) {
                r += QChar(char16_t(b[i]));
                ++i;
            } else if (i + 1 < n) {
                r += QChar(char16_t(b[i] | b[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return r;
    }
    for (qsizetype i = 0; i + 1 < n; i += 2)
        r += QChar(char16_t(b[i] | b[i + 1] << 8));
    return r;
}

std::optional<QVariant> numero_jet(const QByteArray& bruto, int tipo_jet, int escala)
{
    using u128 = unsigned __int128;
    const auto* b = reinterpret_cast<const unsigned char*>(bruto.constData());
    const qsizetype n = bruto.size();
    auto inteiro = [&](qsizetype tamanho) -> std::optional<quint64> {
        if (n != tamanho)
            return std::nullopt;
        quint64 v = 0;
        for (qsizetype i = tamanho - 1; i >= 0; --i)
            v = v << 8 | b[i];
        return v;
    };
    // A decimal value (digits, then `casas` of them after the point) as the
    // nearest double, read in the C locale whatever the user's.
    auto decimal = [](bool negativo, u128 magnitude, int casas) -> std::optional<QVariant> {
        QByteArray digitos;
        do {
            digitos.prepend(char('0' + int(magnitude % 10)));
            magnitude /= 10;
        } while (magnitude != 0);
        if (casas > 0) {
            if (digitos.size() <= casas)
                digitos.prepend(QByteArray(casas - digitos.size() + 1, '0'));
            digitos.insert(digitos.size() - casas, '.');
        }
        if (negativo)
            digitos.prepend('-');
        bool ok = false;
        const double v = digitos.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return QVariant(v);
    };
    switch (tipo_jet) {
    case MDB_BYTE:
        if (const auto v = inteiro(1))
            return QVariant(qlonglong(*v));
        return std::nullopt;
    case MDB_INT:
        if (const auto v = inteiro(2))
            return QVariant(qlonglong(qint16(quint16(*v))));
        return std::nullopt;
    case MDB_LONGINT:
        if (const auto v = inteiro(4))
            return QVariant(qlonglong(qint32(quint32(*v))));
        return std::nullopt;
    case MDB_FLOAT: {
        const auto v = inteiro(4);
        if (!v)
            return std::nullopt;
        float f;
        const quint32 bits = quint32(*v);
        std::memcpy(&f, &bits, 4);
        if (!std::isfinite(f))
            return std::nullopt;
        return QVariant(double(f));
    }
    case MDB_DOUBLE: {
        const auto v = inteiro(8);
        if (!v)
            return std::nullopt;
        double d;
        const quint64 bits = *v;
        std::memcpy(&d, &bits, 8);
        if (!std::isfinite(d))
            return std::nullopt;
        return QVariant(d);
    }
    case MDB_MONEY: {
        // A 64-bit integer count of ten-thousandths.
        const auto v = inteiro(8);
        if (!v)
            return std::nullopt;
        const qint64 s = qint64(*v);
        const u128 m = s < 0 ? u128(0) - u128(s) : u128(s);
        return decimal(s < 0, m, 4);
    }
    case MDB_NUMERIC: {
        // A sign byte, then a 128-bit magnitude as four little-endian
        // 32-bit words, the most significant first.
        if (n != 17 || escala < 0 || escala > 38)
            return std::nullopt;
        u128 m = 0;
        for (int palavra = 0; palavra < 4; ++palavra) {
            const unsigned char* p = b + 1 + 4 * palavra;
            m = m << 32 | (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        }
        return decimal((b[0] & 0x80) != 0, m, escala);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> data_jet(double dias)
{
    // 1 January 100 and the day after 31 December 9999, as day counts: the
    // dates a Jet file and the program can hold. Checked before any
    // conversion, which for a NaN or a huge count would be undefined.
    constexpr double kAntesDoPrimeiro = -657435.0;
    constexpr double kDepoisDoUltimo = 2958466.0;
    if (!std::isfinite(dias) || dias <= kAntesDoPrimeiro || dias >= kDepoisDoUltimo)
        return std::nullopt;
    const double inteiro = std::trunc(dias);
    const double fracao = std::fabs(dias - inteiro);
    QDate data = QDate(1899, 12, 30).addDays(qint64(inteiro));
    const int segundos = int(std::llround(fracao * 86400.0));
    QString hora;
    if (segundos >= 86400)
        data = data.addDays(1);
    else if (segundos > 0)
        hora = QLatin1Char(' ') + QTime(0, 0).addSecs(segundos).toString(QStringLiteral("HH:mm:ss"));
    // The last second of 31 December 9999 rounds into a year no date holds.
    if (!data.isValid() || data.year() < 100 || data.year() > 9999)
        return std::nullopt;
    return data.toString(Qt::ISODate) + hora;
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
        // The copy holds the whole patient database: the owner's alone from
        // its first byte, and so is its journal, which SQLite creates with
        // the mode of the file it belongs to.
        if (!platform::criar_vazio_privado(temporario)) {
            falha = platform::LoadResString(31283) + destino;
        } else if (!db.open()) {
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
                                                             c.simples ? kTipoColunaSimples
                                                                       : QString::fromLatin1(tipos[int(c.tipo)]));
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
                    if (const QString motivo = fonte.motivo_falha(); !motivo.isEmpty())
                        falha += QLatin1Char('\n') + motivo;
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
