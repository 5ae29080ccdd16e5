/*
 * Builds error texts from string-table pieces and shows two kinds of them through MsgBox. Building
 * is separate from showing, so the wording can be had without opening a box. The overloads that
 * take an exception pull out a number and a description, then hand over to the overload that
 * formats them.
 */
#include "platform/error_box.h"

#include "platform/prompts.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"

namespace platform {

QString standard_error_text(const QString& procedure, const QString& owner, int number,
                            const QString& description, bool in_module)
{
    // The bracket before the owner is opened by string 30541 or 30542 and closed here.
    return LoadResString(4000) + QString::number(number) + QStringLiteral(" (") + description +
           QStringLiteral(") ") + LoadResString(4001) + QStringLiteral(" [") + procedure +
           QStringLiteral("] ") + LoadResString(4002) +
           (in_module ? LoadResString(30541) : LoadResString(30542)) + owner +
           QStringLiteral("]");
}

void gsub__erro_padrao(const QString& procedure, const QString& owner, int number,
                       const QString& description, bool in_module)
{
    MsgBox(standard_error_text(procedure, owner, number, description, in_module), vbCritical);
}

void gsub__erro_padrao(const QString& procedure, const QString& owner, const std::exception& e,
                       bool in_module)
{
    // A RuntimeError carries its own number and UTF-8 text; other exceptions have no number, so -1
    // is shown and what() is read in the local 8-bit encoding.
    if (const auto* re = dynamic_cast<const RuntimeError*>(&e))
        gsub__erro_padrao(procedure, owner, re->number, re->description(), in_module);
    else
        gsub__erro_padrao(procedure, owner, -1, QString::fromLocal8Bit(e.what()), in_module);
}

QString simple_error_text(const QString& procedure, const QString& owner, int number,
                          const QString& description, SimpleErrorWords words)
{
    const bool portugues = words == SimpleErrorWords::Portugues;
    // Words other than Portugues share string 30536 and differ only before the owner: 30538 for
    // Modulo, 30537 otherwise.
    return LoadResString(30535) + QString::number(number) + QStringLiteral(" (") + description +
           LoadResString(portugues ? 30539 : 30536) + procedure +
           LoadResString(portugues ? 30540 : words == SimpleErrorWords::Modulo ? 30538 : 30537) + owner;
}

QString simple_error_text(const QString& procedure, const QString& owner, const std::exception& e,
                          int other_number, SimpleErrorWords words)
{
    if (const auto* re = dynamic_cast<const RuntimeError*>(&e))
        return simple_error_text(procedure, owner, re->number, re->description(), words);
    // Unlike the standard box, the caller chooses the number shown for an exception that has none.
    return simple_error_text(procedure, owner, other_number, QString::fromLocal8Bit(e.what()), words);
}

QString situacao_nao_prevista_text(const QString& procedure, const QString& module,
                                   const QString& position)
{
    QString t = LoadResString(30543) + QStringLiteral("[") + procedure + QStringLiteral("] \r\n") +
                LoadResString(30541) + module + QStringLiteral("]");
    // An empty position adds nothing, not even the separating space.
    if (!position.isEmpty())
        t += QStringLiteral(" ") + position;
    return t;
}

void gsub__situacao_nao_prevista(const QString& procedure, const QString& module, const QString& position)
{
    MsgBox(situacao_nao_prevista_text(procedure, module, position), vbOKOnly);
}

} // namespace platform
