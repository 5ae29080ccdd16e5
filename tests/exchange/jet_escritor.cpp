/*
 * Builds a Jet 4 file in memory, page by page. Values become row bytes, rows become a table's
 * single data page, and a definition page in front of it describes how to read them. Long values
 * leave the row: their pages are collected aside while rows are encoded and appended at the very
 * end. Pointers to them are fixed before those pages have a place in the file, so the count of two
 * pages per table and the order of appending must hold. A table that does not fit yields an empty
 * array, which ends in an empty result.
 */
#include "jet_escritor.h"

#include "jet_remendado.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstring>

namespace jetesc {

namespace {

constexpr int kPagina = jetfix::kPagina;
// The longest long-value row written: a chain's rows keep their 4-byte
// pointer to the next one besides.
constexpr int kLinhaLonga = 4000;
// Memos up to this many stored bytes stay in the row after their header.
constexpr int kMemoNaLinha = 64;

// Low byte first; bits above the 16th are dropped. The array must already reach past p + 1, as
// nothing here makes room.
void poe16(QByteArray& b, qsizetype p, quint32 v)
{
    b[p] = char(v & 0xFF);
    b[p + 1] = char((v >> 8) & 0xFF);
}

void poe32(QByteArray& b, qsizetype p, quint32 v)
{
    poe16(b, p, v & 0xFFFF);
    poe16(b, p + 2, v >> 16);
}

QByteArray le32(quint32 v)
{
    QByteArray r(4, '\0');
    poe32(r, 0, v);
    return r;
}

quint8 codigo(tipo t)
{
    switch (t) {
    case tipo::byte:
        return 2;
    case tipo::inteiro:
        return 3;
    case tipo::inteiro_longo:
        return 4;
    case tipo::moeda:
        return 5;
    case tipo::simples:
        return 6;
    case tipo::duplo:
        return 7;
    case tipo::numerico:
        return 16;
    case tipo::data:
        return 8;
    case tipo::texto:
        return 10;
    case tipo::ole:
        return 11;
    case tipo::memo:
        return 12;
    }
    return 10;
}

// Decides how the definition page describes a column. It must agree with the switch in
// montagem::linha, which puts the value into the fixed or the variable part.
bool fixa(tipo t) { return t != tipo::texto && t != tipo::memo && t != tipo::ole; }

// Must equal the bytes montagem::linha appends for the type, or the later fixed columns are read
// from the wrong offset: numerico is 1 + 4 * 4 = 17. Double, date and currency share the default
// of 8.
int tamanho_fixo(tipo t)
{
    switch (t) {
    case tipo::byte:
        return 1;
    case tipo::inteiro:
        return 2;
    case tipo::inteiro_longo:
    case tipo::simples:
        return 4;
    case tipo::numerico:
        return 17;
    default:
        return 8;
    }
}

QByteArray le64(quint64 v)
{
    return le32(quint32(v)) + le32(quint32(v >> 32));
}

// Numeric: a sign byte, then the magnitude as four little-endian 32-bit
// words, the most significant first.
QByteArray numerico(qint64 v)
{
    // Negated as unsigned, because the lowest qint64 has no positive counterpart. For -1234 the
    // sign byte is 0x80 and the last word 1234.
    const quint64 m = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    return QByteArray(1, v < 0 ? '\x80' : '\0') + le32(0) + le32(0) + le32(quint32(m >> 32)) + le32(quint32(m));
}

QByteArray duplo(double v)
{
    QByteArray r(8, '\0');
    std::memcpy(r.data(), &v, 8);   // little-endian, as Jet stores it
    return r;
}

double dias_jet(const QVariant& v)
{
    // A number is the stored day count itself, whatever it holds.
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
    // Day zero is 30 December 1899 and the time is a fraction of a day: noon on 1 January 1900
    // gives 2 + 0.5 = 2.5.
    const double dias = double(QDate(1899, 12, 30).daysTo(dt.date()));
    return dias + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

// A data page of table `dono` with `linhas`, stored from the page's end
// downwards; empty when they do not fit.
QByteArray pagina_dados(quint32 dono, const std::vector<QByteArray>& linhas)
{
    QByteArray p(kPagina, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    poe32(p, 4, dono);
    poe16(p, 12, quint32(linhas.size()));
    qsizetype fim = kPagina;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const qsizetype inicio = fim - linhas[i].size();
        // Rows grow down towards the 14-byte header and its 2-byte offset per row, so with two
        // rows nothing may start below 18. A table without rows still gives a full page, which
        // keeps an empty array as the sign of failure.
        if (inicio < 14 + 2 * qsizetype(linhas.size()))
            return QByteArray();
        p.replace(inicio, linhas[i].size(), linhas[i]);
        // Only the start is stored; a row ends where the previous one starts, or at the page's end
        // for row 0. Hence rows must lie back to back in this order.
        poe16(p, 14 + 2 * qsizetype(i), quint32(inicio));
        fim = inicio;
    }
    poe16(p, 2, quint32(fim - (14 + 2 * qsizetype(linhas.size()))));
    return p;
}

// Table definition page: the header, the 25-byte column entries, the
// column names (length, then UTF-16LE); no indexes.
QByteArray pagina_definicao(const tabela& t, bool sistema, quint32 mapa, qint64 linhas)
{
    QByteArray p(kPagina, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    p[2] = 'V';
    p[3] = 'C';
    int variaveis = 0;
    for (const coluna& c : t.colunas)
        variaveis += fixa(c.t) ? 0 : 1;
    poe32(p, 16, quint32(linhas));
    p[40] = char(sistema ? 0x53 : 0x4E);
    poe16(p, 41, quint32(t.colunas.size()));
    poe16(p, 43, quint32(variaveis));
    poe16(p, 45, quint32(t.colunas.size()));
    poe32(p, 47, 0);
    poe32(p, 51, 0);
    // Both map pointers name the same row of page 1, since one data page is all the table has.
    poe32(p, 55, mapa);
    poe32(p, 59, mapa);
    // With no index entries in between, the column entries follow the 63-byte header directly.
    qsizetype pos = 63;
    // Fixed columns are located by byte offset, variable ones by ordinal. In the catalogue Id,
    // ParentId, Type and Flags get offsets 0, 4, 8 and 12, while Name and LvProp get ordinals 0
    // and 1.
    int fixo = 0;
    int variavel = 0;
    for (size_t i = 0; i < t.colunas.size(); ++i) {
        const coluna& c = t.colunas[i];
        QByteArray e(25, '\0');
        e[0] = char(codigo(c.t));
        poe16(e, 5, quint32(i));
        poe16(e, 9, quint32(i));
        // Precision and scale take the same two bytes that hold the sort order of texts and memos
        // below.
        if (c.t == tipo::numerico) {
            e[11] = char(c.precisao);
            e[12] = char(c.escala);
        }
        if (fixa(c.t)) {
            e[15] = 0x03;   // fixed length, may be null
            poe16(e, 21, quint32(fixo));
            poe16(e, 23, quint32(tamanho_fixo(c.t)));
            fixo += tamanho_fixo(c.t);
        } else {
            e[15] = 0x02;
            poe16(e, 7, quint32(variavel++));
            if (c.t == tipo::texto || c.t == tipo::memo)
                poe16(e, 11, 0x0409);   // general sort order
            // 510 bytes are 255 characters in UTF-16; memo and OLE columns declare no limit here.
            poe16(e, 23, c.t == tipo::texto ? 510 : 0);
        }
        p.replace(pos, 25, e);
        pos += 25;
    }
    for (const coluna& c : t.colunas) {
        const QByteArray nome = jetfix::ucs2(c.nome);
        poe16(p, pos, quint32(nome.size()));
        p.replace(pos + 2, nome.size(), nome);
        pos += 2 + nome.size();
    }
    // The definition's length leaves out the page's first 8 bytes.
    poe32(p, 8, quint32(pos - 8));
    return p;
}

// Encodes rows and numbers the long-value pages they need. The numbers are right only if
// paginas_longas is later appended in order, with its first page landing at primeira_longa.
class montagem {
public:
    explicit montagem(quint32 primeira_longa) : proxima_(primeira_longa) {}

    // The 12-byte memo header with what it points to (or holds).
    QByteArray memo(const QString& texto) { return longo(texto_jet4(texto)); }

    // Stored bytes of a memo or OLE value: in the row, on one long-value
    // row, or in a chain of them.
    QByteArray longo(const QByteArray& b)
    {
        // The top bit of the length marks a value held in the row, so the pointer stays zero.
        if (b.size() <= kMemoNaLinha)
            return le32(quint32(b.size()) | 0x80000000u) + le32(0) + le32(0) + b;
        if (b.size() <= kLinhaLonga) {
            const quint32 ponteiro = nova_pagina({b});
            return le32(quint32(b.size()) | 0x40000000u) + le32(ponteiro) + le32(0);
        }
        // A chain, one row per page, each row first pointing to the next.
        const int n = int((b.size() + kLinhaLonga - 1) / kLinhaLonga);
        // Kept before the loop, as each nova_pagina call advances proxima_.
        const quint32 primeira = proxima_;
        for (int i = 0; i < n; ++i) {
            // proxima_ is the page this row is about to get, so the next row goes one further; 0
            // ends the chain. 9000 bytes starting at page 10 make rows of 4000, 4000 and 1000
            // bytes pointing to pages 11, 12 and nothing.
            const quint32 seguinte = i + 1 < n ? (proxima_ + 1) << 8 : 0;
            nova_pagina({le32(seguinte) + b.mid(qsizetype(i) * kLinhaLonga, kLinhaLonga)});
        }
        // No flag bit means a chain. The length counts the value's own bytes, without the 4-byte
        // pointers in its rows.
        return le32(quint32(b.size())) + le32(primeira << 8) + le32(0);
    }

    // A row: column count, fixed part, variable part, the variable fields'
    // offsets (last first, then the end of data), their count, the null mask.
    QByteArray linha(const tabela& t, const QVariantList& valores)
    {
        const int n = int(t.colunas.size());
        QByteArray fixos;
        std::vector<QByteArray> variaveis;
        QByteArray nulos((n + 7) / 8, '\0');
        for (int i = 0; i < n; ++i) {
            const tipo tp = t.colunas[size_t(i)].t;
            const QVariant v = i < valores.size() ? valores[i] : QVariant();
            // A set bit means a value is present. Null and empty texts both add no bytes, so this
            // bit alone tells them apart; values missing at the end of the list count as null.
            if (!v.isNull())
                nulos[i / 8] = char(quint8(nulos[i / 8]) | (1 << (i % 8)));
            // A null in a fixed column still writes its full width in zeros, because later columns
            // are found by the constant offsets of the definition page.
            switch (tp) {
            case tipo::inteiro_longo:
                fixos += le32(v.isNull() ? 0 : quint32(qint32(v.toLongLong())));
                break;
            case tipo::duplo:
                fixos += duplo(v.isNull() ? 0 : v.toDouble());
                break;
            case tipo::byte:
                fixos += char(v.isNull() ? 0 : quint8(v.toInt()));
                break;
            case tipo::inteiro:
                fixos += le32(v.isNull() ? 0 : quint32(quint16(qint16(v.toInt())))).left(2);
                break;
            case tipo::simples: {
                const float f = v.isNull() ? 0.0f : v.toFloat();
                quint32 bits;
                std::memcpy(&bits, &f, 4);
                fixos += le32(bits);
                break;
            }
            case tipo::moeda:
                // Currency is a 64-bit integer of ten-thousandths: 12.34 is stored as 123400.
                fixos += le64(v.isNull() ? 0 : quint64(std::llround(v.toDouble() * 10000.0)));
                break;
            case tipo::numerico:
                fixos += numerico(v.isNull() ? 0 : v.toLongLong());
                break;
            case tipo::data:
                fixos += duplo(v.isNull() ? 0 : dias_jet(v));
                break;
            case tipo::texto:
                variaveis.push_back(v.isNull() ? QByteArray() : texto_jet4(v.toString()));
                break;
            case tipo::memo:
                variaveis.push_back(v.isNull() ? QByteArray() : memo(v.toString()));
                break;
            case tipo::ole:
                variaveis.push_back(v.isNull() ? QByteArray() : longo(v.toByteArray()));
                break;
            }
        }
        QByteArray r(2, '\0');
        poe16(r, 0, quint32(n));
        r += fixos;
        std::vector<quint32> deslocamentos;
        for (const QByteArray& v : variaveis) {
            // Offsets count from the row's start, including the 2-byte column count. A catalogue
            // row named "AB" without properties has Name at 2 + 16 = 18 and LvProp at 22, where
            // the data also ends; it stores 22, 22, 18, then the count 2 and the mask 0x1F.
            deslocamentos.push_back(quint32(r.size()));
            r += v;
        }
        // The extra entry for the end of data gives the last field its length.
        deslocamentos.push_back(quint32(r.size()));
        for (auto it = deslocamentos.rbegin(); it != deslocamentos.rend(); ++it) {
            QByteArray d(2, '\0');
            poe16(d, 0, *it);
            r += d;
        }
        QByteArray contagem(2, '\0');
        poe16(contagem, 0, quint32(variaveis.size()));
        return r + contagem + nulos;
    }

    std::vector<QByteArray> paginas_longas;

private:
    quint32 nova_pagina(const std::vector<QByteArray>& linhas)
    {
        paginas_longas.push_back(jetfix::pagina_lval(linhas));
        // A pointer is page << 8 | row. The row is 0, as both callers put a single row on the
        // page.
        return proxima_++ << 8;
    }
    quint32 proxima_;
};

} // namespace

QByteArray texto_jet4(const QString& texto)
{
    bool comprimivel = true;
    for (QChar c : texto)
        comprimivel = comprimivel && (c.unicode() & 0xFF) != 0;
    // An empty text stays without bytes, not even the FF FE mark.
    if (!comprimivel || texto.isEmpty())
        return jetfix::ucs2(texto);
    QByteArray r("\xFF\xFE", 2);
    bool comprimido = true;
    for (QChar c : texto) {
        const bool um_byte = c.unicode() < 0x100;
        // A 00 is written only where the width changes, so a text ending in a wide run has none
        // after it. "A€B" becomes FF FE 41 00 AC 20 00 42.
        if (um_byte != comprimido) {
            r += '\0';
            comprimido = um_byte;
        }
        if (um_byte)
            r += char(c.unicode());
        else
            r += jetfix::ucs2(QString(c));
    }
    return r;
}

QByteArray escreve(const std::vector<tabela>& tabelas, const std::vector<QByteArray>& propriedades)
{
    const QByteArray fixture = jetfix::original();
    if (fixture.size() < kPagina)
        return QByteArray();

    // Pages: 0 header, 1 usage maps, 2-3 the catalogue, then two per table,
    // then the long values.
    const quint32 primeira_tabela = 4;
    // Two tables take definition pages 4 and 6 and data pages 5 and 7, so long values start at
    // page 8.
    const quint32 primeira_longa = primeira_tabela + 2 * quint32(tabelas.size());
    montagem m(primeira_longa);

    tabela catalogo{QStringLiteral("MSysObjects"),
                    {{QStringLiteral("Id"), tipo::inteiro_longo},
                     {QStringLiteral("ParentId"), tipo::inteiro_longo},
                     {QStringLiteral("Name"), tipo::texto},
                     {QStringLiteral("Type"), tipo::inteiro_longo},
                     {QStringLiteral("Flags"), tipo::inteiro_longo},
                     {QStringLiteral("LvProp"), tipo::ole}},
                    {}};
    // A table's Id is the number of its definition page, which must match the one passed to
    // acrescenta below.
    for (size_t i = 0; i < tabelas.size(); ++i)
        catalogo.linhas.push_back({qint64(primeira_tabela + 2 * i), 0x0F000001, tabelas[i].nome, 1, 0,
                                   i < propriedades.size() && !propriedades[i].isEmpty() ? QVariant(propriedades[i])
                                                                                         : QVariant()});

    // Each table's usage map: type 0, the first page, then one bit per page.
    std::vector<QByteArray> mapas;
    // Returns the pointer to the new map, page 1 and its row there; the catalogue's map is row 0.
    const auto mapa = [&mapas](quint32 pagina_dados) {
        mapas.push_back(QByteArray(1, '\0') + le32(pagina_dados) + QByteArray(1, '\x01'));
        return quint32(1u << 8 | quint32(mapas.size() - 1));
    };

    QByteArray jet = fixture.left(kPagina);
    // Holds the place so later pages keep their numbers; the maps are known only once every table
    // has been added.
    jet += QByteArray(kPagina, '\0');   // page 1, filled below
    // Appends at the end of the file, so calls must come in page order: the definition lands on
    // page `definicao` and the data on the next. Encoding the rows may also add long-value pages
    // to m.
    const auto acrescenta = [&](const tabela& t, quint32 definicao, bool sistema) {
        std::vector<QByteArray> linhas;
        for (const QVariantList& l : t.linhas)
            linhas.push_back(m.linha(t, l));
        const QByteArray dados = pagina_dados(definicao, linhas);
        jet += pagina_definicao(t, sistema, mapa(definicao + 1), qint64(t.linhas.size()));
        jet += dados;
        return !dados.isEmpty();
    };
    bool ok = acrescenta(catalogo, 2, true);
    // The call stands before && so that it runs even after an earlier table failed.
    for (size_t i = 0; i < tabelas.size(); ++i)
        ok = acrescenta(tabelas[i], primeira_tabela + 2 * quint32(i), false) && ok;
    const QByteArray pagina_mapas = pagina_dados(0, mapas);
    // The maps can outgrow their page too. After a failed table the pages no longer match their
    // numbers, so the whole file is dropped.
    if (!ok || pagina_mapas.isEmpty())
        return QByteArray();
    jet.replace(kPagina, kPagina, pagina_mapas);
    // These come last because their numbering began right after the final table's data page.
    for (const QByteArray& p : m.paginas_longas)
        jet += p;
    return jet;
}

} // namespace jetesc
