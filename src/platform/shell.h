#pragma once
// Opening documents, web and e-mail addresses through the desktop (in place
// of the shell's "open" verb), starting outside programs with an argument
// list (never a command line), and the free or total space of a drive.
// A test hook records what would be opened or started instead.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// What the shell layer was asked to do.
struct PedidoShell {
    enum Tipo { ABRIR, EXECUTAR } tipo = ABRIR;
    QUrl url;               // ABRIR: what the desktop opens
    QString programa;       // EXECUTAR: the program file
    QStringList argumentos; // EXECUTAR: its arguments
    QString janela;         // objectName of the window it was done for
};
// The hook returns whether the request "succeeded"; without one the
// desktop and QProcess do the work.
using GanchoShell = std::function<bool(const PedidoShell&)>;
void definir_gancho_shell(GanchoShell gancho);

// The URL `arquivo` stands for: web ("http:", "https:") and "mailto:"
// addresses as they are, anything else as a local file.
QUrl url_do_alvo(const QString& arquivo);

// Hands `arquivo` (a document path, a web address or "mailto:" and an
// address) to the desktop on behalf of `janela`. Reports nothing itself.
// Returns whether the desktop took it: false too for a local file that no
// program of the desktop opens, for callers that say so.
bool gsub__abrir_arquivo_shell(QWidget* janela, const QString& arquivo);

// Whether the desktop names a program for the type of the local file
// `arquivo` (asked through xdg-mime; true when that cannot be asked, so
// that the desktop itself decides).
bool existe_programa_para_abrir(const QString& arquivo);

// Starts `programa` detached with the argument list (by default "1", the
// argument the system's own programs are started with), from its own
// folder. False when it could not be started.
bool gsub__executar_programa(QWidget* janela, const QString& programa,
                             const QStringList& argumentos = {QStringLiteral("1")});

// `nome` taken from stored data, resolved inside `pasta`: the absolute path
// when it stays inside the folder (no "..", no absolute name, no link that
// leads out), nullopt otherwise.
std::optional<QString> caminho_dentro_da_pasta(const QString& pasta, const QString& nome);

// Megabytes (2^20 bytes, with fraction) of the drive that holds `caminho`:
// free space for selector 1, total size otherwise; 0 when the drive cannot
// be queried (no such path, relative or empty path).
double gfun_retorna_espacao_disco(const QString& caminho, int seletor);

} // namespace platform
