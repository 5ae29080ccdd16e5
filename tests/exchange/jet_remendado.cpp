#include "jet_remendado.h"

#include <QFile>
#include <iterator>

namespace jetfix {

namespace {

constexpr qint64 kPaginaDados = 20;

quint32 le16(const QByteArray& b, qint64 p)
{
    return quint32(quint8(b[p])) | quint32(quint8(b[p + 1])) << 8;
}

QByteArray le32(quint32 v)
{
    QByteArray r(4, '\0');
    for (int i = 0; i < 4; ++i)
        r[i] = char((v >> (8 * i)) & 0xFF);
    return r;
}

// A memo header: the length with its storage flags, then the pointer to
// the first long-value row (page << 8 | row), then four unused bytes.
QByteArray cabecalho_memo(quint32 tamanho, quint32 marca, quint32 ponteiro)
{
    return le32(tamanho | marca) + le32(ponteiro) + le32(0);
}

// Appends `dados` as a chain of long-value pages at the end of `jet`, one
// row of at most `porcao` bytes per page, each row first pointing to the
// next; the pointer to the first row.
quint32 acrescenta_cadeia(QByteArray& jet, const QByteArray& dados, int porcao)
{
    const quint32 primeira = quint32(jet.size() / kPagina);
    const int paginas = int((dados.size() + porcao - 1) / porcao);
    for (int i = 0; i < paginas; ++i) {
        const quint32 proxima = i + 1 < paginas ? (primeira + quint32(i) + 1) << 8 : 0;
        jet += pagina_lval({le32(proxima) + dados.mid(qsizetype(i) * porcao, porcao)});
    }
    return primeira << 8;
}

} // namespace

QByteArray original()
{
    for (const QString& p : {QStringLiteral(QUORVEL_TESTS_DIR "/exchange/fixtures/DateTestDatabase.mdb"),
                             QStringLiteral(QUORVEL_TESTS_DIR "/../../shared/fixtures/jet/DateTestDatabase.mdb")}) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return QByteArray();
}

QByteArray aplica(QByteArray jet, const std::vector<troca>& trocas)
{
    for (const troca& t : trocas) {
        if (t.posicao + t.bytes.size() > jet.size())
            jet.resize(t.posicao + t.bytes.size(), '\0');
        jet.replace(t.posicao, t.bytes.size(), t.bytes);
    }
    return jet;
}

std::pair<qint64, qint64> campo(const QByteArray& jet, int id, int indice)
{
    const qint64 base = kPaginaDados * kPagina;
    if (jet.size() < base + kPagina)
        return {-1, 0};
    const int linhas = int(le16(jet, base + 12));
    for (int i = 0; i < linhas; ++i) {
        const qint64 inicio = le16(jet, base + 14 + 2 * i) & 0x1FFF;
        const qint64 fim = i == 0 ? kPagina : qint64(le16(jet, base + 14 + 2 * (i - 1)) & 0x1FFF);
        const qint64 linha = base + inicio;
        if (qint64(le16(jet, linha + 2)) != id)
            continue;
        // From the row's end: the null mask (one byte for six columns), the
        // count of variable fields, then their offsets, first field last.
        const qint64 ultimo = base + fim - 1 - 2;
        const qint64 de = le16(jet, ultimo - 2 * (indice + 1));
        const qint64 ate = le16(jet, ultimo - 2 * (indice + 2));
        return {linha + de, ate - de};
    }
    return {-1, 0};
}

QByteArray ucs2(const QString& texto)
{
    QByteArray r;
    for (QChar c : texto) {
        r += char(c.unicode() & 0xFF);
        r += char(c.unicode() >> 8);
    }
    return r;
}

QByteArray pagina_lval(const std::vector<QByteArray>& linhas)
{
    QByteArray p(kPagina, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    p.replace(4, 4, "LVAL");
    p.replace(12, 2, le32(quint32(linhas.size())).left(2));
    qint64 fim = kPagina;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const qint64 inicio = fim - linhas[i].size();
        p.replace(inicio, linhas[i].size(), linhas[i]);
        p.replace(14 + 2 * qint64(i), 2, le32(quint32(inicio)).left(2));
        fim = inicio;
    }
    const qint64 livre = fim - (14 + 2 * qint64(linhas.size()));
    p.replace(2, 2, le32(quint32(livre)).left(2));
    return p;
}

textos_longos com_textos_longos()
{
    textos_longos r;
    r.jet = original();
    if (r.jet.isEmpty())
        return r;

    static constexpr char16_t texto_3[] = u"P\0ABCDEF";
    r.texto_3 = QString::fromUtf16(texto_3, std::size(texto_3) - 1);
    const auto [texto, tam_texto] = campo(r.jet, 3, 1);
    if (tam_texto != 16)
        return textos_longos{};
    r.jet.replace(texto, 16, ucs2(r.texto_3));

    // 20,000 characters: beyond the library's 16 KB in any storage.
    static constexpr char16_t motivo_3[] = u"Sinal EEG: ação, coração, 12€ \0 Ω—;";
    const QString motivo = QString::fromUtf16(motivo_3, std::size(motivo_3) - 1);
    while (r.memo_3.size() < 20000)
        r.memo_3 += motivo + QString::number(r.memo_3.size());
    const QByteArray bytes_3 = ucs2(r.memo_3);
    const quint32 cadeia_3 = acrescenta_cadeia(r.jet, bytes_3, 3000);
    r.jet.replace(campo(r.jet, 3, 0).first, 12, cabecalho_memo(quint32(bytes_3.size()), 0, cadeia_3));

    // Compressed: one byte per character; a 00 byte switches to a run of
    // UTF-16LE (characters whose two bytes are both non-zero) and back.
    QByteArray bytes_4("\xFF\xFE", 2);
    for (int i = 0; r.memo_4.size() < 20000; ++i) {
        const char c = char(0x20 + (i * 7) % 0xDF);
        bytes_4 += c;
        r.memo_4 += QChar(char16_t(quint8(c)));
        if (i == 10000) {
            const QString meio = QString::fromUtf16(u"€Ω—");
            bytes_4 += '\0' + ucs2(meio) + '\0';
            r.memo_4 += meio;
        }
    }
    const quint32 cadeia_4 = acrescenta_cadeia(r.jet, bytes_4, 4000);
    r.jet.replace(campo(r.jet, 4, 0).first, 12, cabecalho_memo(quint32(bytes_4.size()), 0, cadeia_4));

    for (int i = 0; i < 60; ++i)
        r.memo_5 += QStringLiteral("Memo numa página só: ação %1. ").arg(i);
    const QByteArray bytes_5 = ucs2(r.memo_5);
    const quint32 pagina_5 = quint32(r.jet.size() / kPagina);
    r.jet += pagina_lval({bytes_5});
    r.jet.replace(campo(r.jet, 5, 0).first, 12, cabecalho_memo(quint32(bytes_5.size()), 0x40000000u, pagina_5 << 8));
    return r;
}

} // namespace jetfix
