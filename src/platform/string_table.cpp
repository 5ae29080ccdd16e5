/*
 * Loads the compiled-in text table once and serves its entries by number. The first lookup
 * triggers the parse through table(), and later lookups read the same constant map.
 */
#include "platform/string_table.h"

#include <QFile>
#include <QRegularExpression>

// Q_INIT_RESOURCE must be used outside any namespace, hence its own function up here.
static void init_platform_resources() { Q_INIT_RESOURCE(platform); }

namespace platform {
namespace {

QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            if (n == u'n') out += u'\n';
            else if (n == u'r') out += u'\r';
            else if (n == u't') out += u'\t';
            else if (n == u'\\') out += u'\\';
            else { out += u'\\'; out += n; }
        } else {
            out += s[i];
        }
    }
    return out;
}

const QMap<int, QString>& table()
{
    // The initialiser runs once: if the resource cannot be opened, the table stays empty for the
    // whole run.
    static const QMap<int, QString> t = [] {
        init_platform_resources();
        QFile f(QStringLiteral(":/platform/string_table.tsv"));
        if (!f.open(QIODevice::ReadOnly))
            return QMap<int, QString>{};
        return parse_string_table(QString::fromUtf8(f.readAll()));
    }();
    return t;
}

} // namespace

QMap<int, QString> parse_string_table(const QString& text, QList<int>* duplicates, QStringList* bad_lines)
{
    QMap<int, QString> out;
    const auto lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // A line with no tab, or with nothing before it, leaves ok false and counts as bad.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok) {
            if (bad_lines) bad_lines->append(line);
            continue;
        }
        if (out.contains(id)) {
            if (duplicates) duplicates->append(id);
            continue;
        }
        // Only the first tab separates, so further tabs belong to the text.
        out.insert(id, unescape(QStringView(line).mid(tab + 1)));
    }
    return out;
}

QString LoadResString(int entry) { return table().value(entry); }

bool has_string(int entry) { return table().contains(entry); }

QString caption_from_entry(const QString& stored)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(stored);
    if (!m.hasMatch())
        return stored;
    // "0012-Abrir" looks up entry 12 and gives "Abrir" if the table lacks it. Exactly four digits
    // are required; "12-Abrir" comes back whole.
    const int id = m.captured(1).toInt();
    return has_string(id) ? LoadResString(id) : m.captured(2);
}

} // namespace platform
