#pragma once
// The PDF copies of exam reports made while the acquisition window is the
// active work window: one file named by a new GUID in the "laudos" folder
// of the data folder, and its row in consulta_laudos.
#include "reports/report_model.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace relatorio {

// "<data folder>/laudos", created when missing ("" when it cannot be).
QString gfun__pasta_laudos(const QString& pasta_dados);

// Whether opening the viewer for this context files a copy: the exam
// report with the acquisition window active.
bool faz_copia(const contexto_relatorio& ctx);

// A new copy's file name: 36-character GUID and ".PDF".
QString nome_arquivo_copia();

// Writes the copy and then its row (consultation key, file name, the
// moment's date and time, "TESTE"). A failure is told once by the standard
// error box and leaves no row (and no file). True when both are stored.
bool gsub__arquiva_copia(const modelo_relatorio& m, const QString& pasta_dados, int32_t id_indice_consulta,
                         const QString& nome_arquivo, const QDateTime& momento = QDateTime::currentDateTime());

} // namespace relatorio
