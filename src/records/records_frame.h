#pragma once
// What the records window needs of the main window, handed in by the frame
// so that the window does not depend on it. Every member may stay empty;
// the window then does without (no hint, no menu) or uses the default
// noted beside it.
#include <QPoint>
#include <QString>
#include <functional>

namespace records {

struct RecordsFrameHooks {
    // Text of the first panel of the status bar (hints).
    std::function<void(const QString&)> escrever_dica;
    // Enables or disables a menu item of the main window, by its name
    // ("mnu__cadastro__paciente_alterar", "mnu__aquisicao", ...).
    std::function<void(const QString& menu, bool habilitado)> habilitar_menu;
    // Opens one of the main window's submenus ("mnu__cadastro__paciente",
    // "mnu__cadastro__consulta") as a pop-up menu at a global position.
    std::function<void(const QString& menu, const QPoint& posicao)> menu_popup;
    // Removes the notification-area icon before the program ends.
    std::function<void()> remover_icone_bandeja;
    // Ends the program. Default: QCoreApplication::quit().
    std::function<void()> encerrar_programa;
    // The exit of the acquisition window, run while it is the work window.
    std::function<void()> sair_aquisicao;
    // Told the serial log file chosen under "/debug" (the window has already
    // set g_str_arquivo_log_debug, which the device link appends to).
    std::function<void(const QString&)> definir_arquivo_log;
    // The automatic database restore from an archive; true on success.
    // Empty while the restore is not available.
    std::function<bool(const QString& arquivo)> restaurar_banco;
    // The calibration reminder of the device link.
    std::function<void()> verificar_calibracao;
    // Opens the device file tool (the "/ajustar" service button).
    std::function<void()> abrir_gerador_dat;
    // Opens a web address in the browser. Default: QDesktopServices.
    std::function<void(const QString&)> abrir_endereco;
};

} // namespace records
