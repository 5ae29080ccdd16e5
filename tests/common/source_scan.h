#pragma once
// Reads the sources of a folder as text, for the tests that check what the
// code asks of the string table.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/string_table.h"

namespace testsupport {

// Text of every .cpp and .h file under `folder`, one element a file.
inline QStringList source_texts(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(f.readAll());
    }
    return out;
}

// Entry numbers the sources under `folder` ask for, through LoadResString(<n>)
// or a local shorthand res(<n>).
inline QSet<int> string_entries_asked(const QString& folder)
{
    static const QRegularExpression chamada(QStringLiteral("\\b(?:LoadResString|res)\\((\\d+)\\)"));
    QSet<int> out;
    for (const QString& texto : source_texts(folder))
        for (auto m = chamada.globalMatch(texto); m.hasNext();)
            out.insert(m.next().captured(1).toInt());
    return out;
}

// Entry numbers the sources under `folder` keep in tables and hand to the
// string table later: the numbers of a row that starts with a control's key
// or name (`{"key_iniciar", 421, 451, ...}`, `std::tuple{"key_soma", "+", 8501}`),
// the two numbers of a toolbar button built by `botao(bar, key, hint,
// description, ...)`, a control's `setProperty("Tag", <n>)`, and both
// numbers of `LoadResString(cond ? <a> : <b>)`.
inline QSet<int> string_entries_in_tables(const QString& folder)
{
    static const QRegularExpression linha(
        QStringLiteral("\\{\\s*\"(?:key|lbl|fra|cbo|cmd|tlb|sld|txt|mnu)_\\w*\"([^{}]*)\\}"));
    static const QRegularExpression numero(QStringLiteral("(?<![\\w.])(\\d+)(?![\\w.])"));
    static const QRegularExpression botao(QStringLiteral("\\bbotao\\([^;]*?,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    static const QRegularExpression tag(QStringLiteral("setProperty\\(\\s*\"Tag\"\\s*,\\s*(\\d+)\\s*\\)"));
    static const QRegularExpression escolha(
        QStringLiteral("\\bLoadResString\\([^;]*?\\?\\s*(\\d+)\\s*:\\s*(\\d+)\\s*\\)"));
    QSet<int> out;
    auto junta = [&out](int n) {
        if (n > 0)
            out.insert(n);
    };
    for (const QString& texto : source_texts(folder)) {
        for (auto m = linha.globalMatch(texto); m.hasNext();) {
            const QString corpo = m.next().captured(1);
            for (auto n = numero.globalMatch(corpo); n.hasNext();)
                junta(n.next().captured(1).toInt());
        }
        for (const QRegularExpression* r : {&botao, &escolha})
            for (auto m = r->globalMatch(texto); m.hasNext();) {
                const auto c = m.next();
                junta(c.captured(1).toInt());
                junta(c.captured(2).toInt());
            }
        for (auto m = tag.globalMatch(texto); m.hasNext();)
            junta(m.next().captured(1).toInt());
    }
    return out;
}

// Entry numbers the sources under `folder` ask for that the compiled-in
// table lacks (each would show an empty text).
inline QList<int> string_entries_missing(const QString& folder)
{
    QList<int> out;
    for (int n : string_entries_asked(folder))
        if (!platform::has_string(n))
            out << n;
    return out;
}

// Prompt calls whose first argument is a text written in the code
// (MsgBox(QStringLiteral("...")) and the like).
inline QStringList literal_prompts(const QString& folder)
{
    static const QRegularExpression chamada(
        QStringLiteral("\\b(?:MsgBox|InputBox|GetOpenFileName|GetSaveFileName|GetExistingDirectory)\\(\\s*"
                       "(?:QStringLiteral\\(|QString::fromUtf8\\(|QLatin1String\\(|u?\")[^;]*"));
    QStringList out;
    for (const QString& texto : source_texts(folder))
        for (auto m = chamada.globalMatch(texto); m.hasNext();)
            out << m.next().captured(0);
    return out;
}

} // namespace testsupport
