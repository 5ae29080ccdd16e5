#pragma once
// The choice of an export's archive file (module bas__22_funcoes_gerais)
// and the check lists the exchange windows share.
#include <QString>

class QCheckBox;
class QTreeWidget;

// Shows the save dialog (title, proposed path, filter in the system's
// "text|pattern|..." form) until the name ends in .zip (a name without an
// extension gets ".ZIP"). "-1": cancelled, empty or "*.zip"; "-2": a
// network path, refused with its message; otherwise the chosen path. A
// drive with less than 10 MB free is warned about.
QString gfun__teste_arquivo_exportacao(const QString& titulo, const QString& caminho_proposto,
                                       const QString& filtro);

namespace exchange {

// "Exportados (ex*.zip)|ex*.zip|..." as a Qt dialog filter.
QString filtro_dialogo(const QString& filtro_sistema);
// Whether `caminho` ends in .zip, letter case ignored.
bool extensao_zip(const QString& caminho);

// Check list rules: the select-all box checks or unchecks every row; a
// row unchecked by hand clears the box without unchecking the others.
void liga_selecao_total(QCheckBox* chk__selecionar, QTreeWidget* lista);

} // namespace exchange
