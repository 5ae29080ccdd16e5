#pragma once
// The file and folder dialog the prompts show (GetOpenFileName,
// GetSaveFileName, GetExistingDirectory): Qt's own, never the desktop's, so
// that its texts come from the program's Portuguese catalogue, with dates
// and sizes in the program's formats whatever the system's locale.
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace platform {

enum class TipoDialogoArquivo { Abrir, Salvar, Pasta };

// A `dir` naming a file opens its folder with that file proposed.
std::unique_ptr<QFileDialog> criar_dialogo_arquivo(TipoDialogoArquivo tipo, const QString& title, const QString& dir,
                                                   const QString& filter = QString(), QWidget* parent = nullptr);

} // namespace platform
