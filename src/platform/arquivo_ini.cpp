#include "platform/arquivo_ini.h"

#include <QDataStream>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

bool branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool hexadecimal(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int valor_hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int valor_octal(char c) { return (c >= '0' && c <= '7') ? c - '0' : -1; }

// ---- Reading -------------------------------------------------------------

// One logical line of the file: [inicio, fim) and the first "=" outside
// quotes (-1 when there is none).
struct linha_ini {
    qsizetype inicio = 0;
    qsizetype fim = 0;
    qsizetype igual = -1;
};

// The line that starts at `pos` (blanks and comment lines before it
// skipped). Inside quotes a line break belongs to the value; a backslash
// keeps the next character (a line break too) in the line; an unquoted ";"
// ends it, what follows being a comment. False when nothing is left.
bool proxima_linha(QByteArrayView d, qsizetype& pos, linha_ini& l)
{
    const qsizetype n = d.size();
    bool entre_aspas = false;
    l.igual = -1;
    qsizetype inicio = pos;
    while (inicio < n && branco(d[inicio]))
        ++inicio;
    qsizetype i = inicio;
    bool terminou = false;
    while (i < n && !terminou) {
        const char c = d[i++];
        switch (c) {
        case '=':
            if (!entre_aspas && l.igual < 0)
                l.igual = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == inicio + 1) {
                ++inicio;
            } else if (!entre_aspas) {
                --i;
                terminou = true;
            }
            break;
        case '\\':
            if (i < n) {
                const char protegido = d[i++];
                if (i < n && ((protegido == '\n' && d[i] == '\r') || (protegido == '\r' && d[i] == '\n')))
                    ++i;
            }
            break;
        case '"':
            entre_aspas = !entre_aspas;
            break;
        case ';':
            if (i == inicio + 1) {
                while (i < n && d[i] != '\n' && d[i] != '\r')
                    ++i;
                while (i < n && branco(d[i]))
                    ++i;
                inicio = i;
            } else if (!entre_aspas) {
                --i;
                terminou = true;
            }
            break;
        default:
            break;
        }
    }
    pos = i;
    l.inicio = inicio;
    l.fim = i;
    return i > inicio;
}

// A section or key name of the file: "\" is "/", "%XX" and "%UXXXX" are
// the character of that code; a "%" that starts neither stays.
QString nome_lido(QByteArrayView escrito)
{
    const QString texto = QString::fromUtf8(escrito);
    QString nome;
    nome.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto[i];
        if (c == u'\\') {
            nome += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == texto.size() - 1) {
            nome += c;
            ++i;
            continue;
        }
        qsizetype primeiro = i + 1;
        int digitos = 2;
        if (texto[primeiro] == u'U') {
            ++primeiro;
            digitos = 4;
        }
        bool ok = false;
        const ushort codigo = primeiro + digitos <= texto.size()
                                  ? QStringView(texto).sliced(primeiro, digitos).toUShort(&ok, 16)
                                  : 0;
        if (!ok) {
            nome += u'%';
            ++i;
            continue;
        }
        nome += QChar(codigo);
        i = primeiro + digitos;
    }
    return nome;
}

void corta_brancos_finais(QString& texto, qsizetype limite)
{
    while (texto.size() > limite && (texto.back() == u' ' || texto.back() == u'\t'))
        texto.chop(1);
}

// The text of a value, or its items when unquoted commas make it a list
// (then true): quotes keep blanks and commas, backslash escapes as in C
// ("\x41", octal, "\n"...), a backslash before a line break continues the
// value on the next line, unquoted blanks around an item are dropped.
bool valor_lido(QByteArrayView d, QString& texto, QStringList& itens)
{
    bool lista = false;
    bool entre_aspas = false;
    bool item_entre_aspas = false;
    qsizetype i = 0;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const auto pula_brancos = [&] {
        while (i < d.size() && (d[i] == ' ' || d[i] == '\t'))
            ++i;
    };
    pula_brancos();
    qsizetype limite = texto.size();  // escaped blanks before it are kept
    while (i < d.size()) {
        const char c = d[i];
        if (c == '\\') {
            ++i;
            if (i >= d.size()) {
                limite = texto.size();  // a closing backslash keeps the blanks before it
                break;
            }
            const char e = d[i++];
            static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                               {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                               {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto* simples = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                               [e](const char (&par)[2]) { return par[0] == e; });
            if (simples != std::end(kEscapes)) {
                texto += QLatin1Char((*simples)[1]);
            } else if (e == 'x' || valor_octal(e) >= 0) {
                const bool hex = e == 'x';
                if (hex && (i >= d.size() || !hexadecimal(uchar(d[i])))) {
                    limite = texto.size();
                    continue;  // "\x" without a digit stands for nothing
                }
                char16_t codigo = hex ? 0 : char16_t(valor_octal(e));
                for (; i < d.size(); ++i) {
                    const int v = hex ? valor_hex(d[i]) : valor_octal(d[i]);
                    if (v < 0)
                        break;
                    codigo = char16_t((codigo << (hex ? 4 : 3)) + v);
                }
                texto += QChar(codigo);
            } else if (e == '\n' || e == '\r') {
                if (i < d.size() && (d[i] == '\n' || d[i] == '\r') && d[i] != e)
                    ++i;
            }
            // Any other escaped character is dropped.
            limite = texto.size();
            continue;
        }
        if (c == '"') {
            ++i;
            item_entre_aspas = true;
            entre_aspas = !entre_aspas;
            if (!entre_aspas) {
                pula_brancos();
                limite = texto.size();
            }
            continue;
        }
        if (c == ',' && !entre_aspas) {
            if (!item_entre_aspas)
                corta_brancos_finais(texto, limite);
            if (!lista) {
                lista = true;
                itens.clear();
            }
            itens.append(texto);
            texto.clear();
            item_entre_aspas = false;
            ++i;
            pula_brancos();
            limite = texto.size();
            continue;
        }
        qsizetype j = i + 1;
        while (j < d.size() && d[j] != '\\' && d[j] != '"' && d[j] != ',')
            ++j;
        texto += QString(utf8(d.sliced(i, j - i)));
        i = j;
    }
    if (!item_entre_aspas)
        corta_brancos_finais(texto, limite);
    if (lista)
        itens.append(texto);
    return lista;
}

// The numbers of "@Rect(1 2 3 4)" from `abre` (the index of its "(").
QStringList argumentos(const QString& s, qsizetype abre)
{
    return s.sliced(abre + 1).chopped(1).split(u' ');
}

QVariant de_fluxo(const QString& texto, QDataStream::Version versao)
{
    QByteArray bytes = texto.toLatin1();
    QDataStream fluxo(&bytes, QIODevice::ReadOnly);
    fluxo.setVersion(versao);
    QVariant v;
    fluxo >> v;
    return v;
}

// A value's text as QSettings types it: "@ByteArray(...)", "@Invalid()",
// "@Rect(...)" and the others, "@@..." for a text that starts with "@".
QVariant valor_tipado(const QString& s)
{
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(s).sliced(11).chopped(1).toLatin1();
        if (s.startsWith(QLatin1String("@String(")))
            return QStringView(s).sliced(8).chopped(1).toString();
        if (s.startsWith(QLatin1String("@Variant(")))
            return de_fluxo(s.sliced(9), QDataStream::Qt_4_0);
        if (s.startsWith(QLatin1String("@DateTime(")))
            return de_fluxo(s.sliced(10), QDataStream::Qt_5_6);
        if (s.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = argumentos(s, 5);
            if (a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (s.startsWith(QLatin1String("@Size("))) {
            const QStringList a = argumentos(s, 5);
            if (a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (s.startsWith(QLatin1String("@Point("))) {
            const QStringList a = argumentos(s, 6);
            if (a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (s == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (s.startsWith(QLatin1String("@@")))
        return s.sliced(1);
    return s;
}

// A list's items: texts, unless one of them is typed ("@..." but not
// "@@..."), and then every item is typed.
QVariant lista_tipada(const QStringList& itens)
{
    QStringList textos = itens;
    for (QString& t : textos) {
        if (!t.startsWith(u'@'))
            continue;
        if (t.size() < 2 || t[1] != u'@') {
            QVariantList tipados;
            for (const QString& item : itens)
                tipados.append(valor_tipado(item));
            return tipados;
        }
        t.remove(0, 1);
    }
    return textos;
}

// ---- Writing -------------------------------------------------------------

constexpr char kHex[] = "0123456789ABCDEF";

// A section or key name as the file holds it: letters, digits, "_-."
// themselves, "/" as "\", any other character as "%XX" or "%UXXXX".
void nome_escrito(const QString& nome, QByteArray& saida)
{
    for (const QChar qc : nome) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            saida += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.') {
            saida += char(c);
        } else if (c <= 0xFF) {
            saida += '%';
            saida += kHex[c >> 4];
            saida += kHex[c & 0xF];
        } else {
            saida += "%U";
            for (int deslocamento = 12; deslocamento >= 0; deslocamento -= 4)
                saida += kHex[(c >> deslocamento) & 0xF];
        }
    }
}

// One text of a value: C escapes for control characters, quotes, and
// backslashes; UTF-8 for the rest, except in the byte texts
// ("@ByteArray(", "@Variant(", "@DateTime("), where a character past
// ASCII is "\x..". Quoted when it holds ";", "," or "=" or begins or ends
// with a blank.
void texto_escrito(const QString& texto, QByteArray& saida)
{
    const bool bytes = texto.startsWith(QLatin1String("@ByteArray(")) ||
                       texto.startsWith(QLatin1String("@Variant(")) ||
                       texto.startsWith(QLatin1String("@DateTime("));
    QByteArray r;
    // One encoder for the whole text: a character beyond U+FFFF comes as
    // two halves.
    QStringEncoder utf8(QStringEncoder::Utf8);
    bool aspas = false;
    // After a "\0" or "\x.." escape, a following hex digit would be read as
    // part of it: it is escaped too.
    bool escapa_digito = false;
    for (const QChar qc : texto) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            aspas = true;
        if (escapa_digito && hexadecimal(c)) {
            r += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapa_digito = false;
        switch (c) {
        case '\0':
            r += "\\0";
            escapa_digito = true;
            break;
        case '\a': r += "\\a"; break;
        case '\b': r += "\\b"; break;
        case '\f': r += "\\f"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        case '\v': r += "\\v"; break;
        case '"':
        case '\\':
            r += '\\';
            r += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && bytes)) {
                r += "\\x" + QByteArray::number(c, 16);
                escapa_digito = true;
            } else if (!bytes) {
                r += QByteArray(utf8(QStringView(&qc, 1)));
            } else {
                r += char(c);
            }
        }
    }
    if (aspas || (!r.isEmpty() && (r.front() == ' ' || r.back() == ' ')))
        saida += '"' + r + '"';
    else
        saida += r;
}

QString em_fluxo(const QVariant& v, QDataStream::Version versao, const char* prefixo)
{
    QByteArray bytes;
    {
        QDataStream fluxo(&bytes, QIODevice::WriteOnly);
        fluxo.setVersion(versao);
        fluxo << v;
    }
    return QLatin1String(prefixo) + QLatin1String(bytes.constData(), bytes.size()) + u')';
}

// The text QSettings gives a value of each type (the inverse of
// valor_tipado).
QString texto_do_valor(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + u')';
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString t = v.toString();
        if (t.contains(QChar(u'\0')))
            return QLatin1String("@String(") + t + u')';
        if (t.startsWith(u'@'))
            t.prepend(u'@');
        return t;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    case QMetaType::QDateTime:
        return em_fluxo(v, QDataStream::Qt_5_6, "@DateTime(");
    default:
        return em_fluxo(v, QDataStream::Qt_4_0, "@Variant(");
    }
}

void valor_escrito(const QVariant& v, QByteArray& saida)
{
    const bool lista = v.typeId() == QMetaType::QStringList ||
                       (v.typeId() == QMetaType::QVariantList && v.toList().size() != 1);
    if (!lista) {
        texto_escrito(texto_do_valor(v), saida);
        return;
    }
    const QVariantList itens = v.toList();
    if (itens.isEmpty()) {
        saida += "@Invalid()";  // an empty list; one empty text is written as ""
        return;
    }
    for (qsizetype i = 0; i < itens.size(); ++i) {
        if (i > 0)
            saida += ", ";
        texto_escrito(texto_do_valor(itens[i]), saida);
    }
}

} // namespace

QString caminho_ini_normalizado(const QString& caminho)
{
    return caminho.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

conteudo_ini ler_ini(QByteArrayView dados)
{
    if (dados.startsWith("\xef\xbb\xbf"))
        dados = dados.sliced(3);
    conteudo_ini conteudo;
    QString secao;  // "" for the general section, else "name/"
    qsizetype pos = 0;
    linha_ini l;
    while (proxima_linha(dados, pos, l)) {
        const QByteArrayView linha = dados.sliced(l.inicio, l.fim - l.inicio);
        if (linha.startsWith('[')) {
            qsizetype fecha = linha.indexOf(']');
            if (fecha < 0)
                fecha = linha.size();
            const QByteArrayView nome = linha.first(fecha).sliced(1).trimmed();
            if (nome.compare("general", Qt::CaseInsensitive) == 0) {
                secao.clear();
            } else {
                secao = nome.compare("%general", Qt::CaseInsensitive) == 0 ? QString::fromLatin1(nome.sliced(1))
                                                                            : nome_lido(nome);
                secao += u'/';
            }
            continue;
        }
        if (l.igual < 0)
            continue;  // neither a key nor a section: QSettings skips it
        const qsizetype igual = l.igual - l.inicio;
        QString texto;
        QStringList itens;
        // A key met again takes its last value.
        conteudo[secao + nome_lido(linha.first(igual).trimmed())] =
            valor_lido(linha.sliced(igual + 1), texto, itens) ? lista_tipada(itens) : valor_tipado(texto);
    }
    return conteudo;
}

QByteArray escrever_ini(const conteudo_ini& conteudo)
{
    // By section, then by key, each in the order of its name.
    std::map<QString, std::map<QString, const QVariant*>> secoes;
    for (const auto& [caminho, valor] : conteudo) {
        const qsizetype barra = caminho.indexOf(u'/');
        if (barra < 0)
            secoes[QString()][caminho] = &valor;
        else
            secoes[caminho.left(barra)][caminho.sliced(barra + 1)] = &valor;
    }
    QByteArray saida;
    for (const auto& [secao, chaves] : secoes) {
        QByteArray cabecalho;
        nome_escrito(secao, cabecalho);
        if (cabecalho.isEmpty())
            cabecalho = "[General]";
        else if (cabecalho.compare("general", Qt::CaseInsensitive) == 0)
            cabecalho = "[%General]";
        else
            cabecalho = '[' + cabecalho + ']';
        if (!saida.isEmpty())
            saida += '\n';
        saida += cabecalho + '\n';
        for (const auto& [chave, valor] : chaves) {
            nome_escrito(chave, saida);
            saida += '=';
            valor_escrito(*valor, saida);
            saida += '\n';
        }
    }
    return saida;
}

} // namespace platform
