#pragma once
// The short error box some handlers show instead of the standard one:
// "Error <n> (<description>) in procedure <proc> of Formulário <window>",
// " of Módulo " for a shared module, or in Portuguese words
// ") no procedimento " and " de Formulário " where the handler says so.
#include <QString>
#include <exception>

namespace platform {

enum class SimpleErrorWords { Formulario, Modulo, Portugues };

QString simple_error_text(const QString& procedure, const QString& owner, int number,
                          const QString& description, SimpleErrorWords words = SimpleErrorWords::Formulario);
// The same for a caught exception: a RuntimeError's number and description,
// else `other_number` and the exception's text.
QString simple_error_text(const QString& procedure, const QString& owner, const std::exception& e,
                          int other_number, SimpleErrorWords words = SimpleErrorWords::Formulario);

} // namespace platform
