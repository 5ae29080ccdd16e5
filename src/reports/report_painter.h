#pragma once
// Draws the report model on a paged device (the printer of the viewer, the
// PDF writer of a copy): A4 portrait, the page header with its two lines
// and the logo, the visible sections in order, breaking pages where a
// block does not fit, and the footer with the version, the calibration
// date, the copy name and the page number.
#include "reports/report_model.h"

class QPagedPaintDevice;

namespace relatorio {

// Draws every page; returns the number of pages drawn.
int desenha_relatorio(QPagedPaintDevice& device, const modelo_relatorio& m);

// Writes the report as a PDF file through a temporary file renamed when
// complete. False when the file could not be written (nothing replaced).
bool grava_pdf(const modelo_relatorio& m, const QString& arquivo);

} // namespace relatorio
