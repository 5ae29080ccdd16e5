#pragma once
// The standard error box every procedure shows when it fails, and the box
// for a branch that meets a value outside its fixed list.
#include <QString>
#include <stdexcept>

namespace platform {

// A run-time error with the number the system reports in its error box.
struct RuntimeError : std::runtime_error {
    int number;
    RuntimeError(int n, const QString& description)
        : std::runtime_error(description.toStdString()), number(n) {}
    QString description() const { return QString::fromStdString(what()); }
};

// "Erro:<n> (<description>) no procedimento [<proc>] do Formulário Formulário: [<window>]"
// (with " Módulo: [" for a procedure of a shared module), error icon,
// the application's title.
QString standard_error_text(const QString& procedure, const QString& owner, int number,
                            const QString& description, bool in_module = false);
void gsub__erro_padrao(const QString& procedure, const QString& owner, int number,
                       const QString& description, bool in_module = false);
// Convenience for a caught exception.
void gsub__erro_padrao(const QString& procedure, const QString& owner, const std::exception& e,
                       bool in_module = false);

// "Situação não prevista em: [<proc>] \r\n Módulo: [<module>]" and, when
// given, the position text after it; OK button, no icon.
QString situacao_nao_prevista_text(const QString& procedure, const QString& module,
                                   const QString& position = QString());
void gsub__situacao_nao_prevista(const QString& procedure, const QString& module,
                                 const QString& position = QString());

} // namespace platform
