#pragma once
// Draws the report model on a paged device (the printer of the viewer, the
// PDF writer of a copy), on the device's pages: the page header with its two lines
// and the logo, the visible sections in order, breaking pages where a
// block does not fit, and the footer with the version, the calibration
// date, the copy name and the page number.
#include "platform/gravacao_conferida.h"
#include "reports/report_model.h"

#include <QPageLayout>

#include <vector>

class QPagedPaintDevice;

namespace relatorio {

// The pages a print sends: a range (0 = from the first, to the last), in
// reverse order or not, and copies, collated (the whole run again) or each
// page repeated in place.
struct selecao_paginas {
    int de = 0, ate = 0;
    bool inversa = false;
    int copias = 1;
    bool agrupar = true;
    bool todas() const { return de <= 1 && ate == 0 && !inversa && copias <= 1; }
};

// The page numbers sent, in order, for a report of `total` pages.
std::vector<int> sequencia_paginas(int total, const selecao_paginas& s);

// Draws the chosen pages; returns the number of pages sent to the device.
int desenha_relatorio(QPagedPaintDevice& device, const modelo_relatorio& m, const selecao_paginas& s = {});

// The page of a filed copy: A4 portrait, the report keeping its own
// margins.
QPageLayout pagina_copia();

// Writes the report as a PDF file, owner-only, made whole in memory and
// then written through a temporary file renamed when the drive holds all
// of it, on pages of `pagina` (size, orientation and margins, as a printer
// would receive them). False when no whole document was made or the file
// could not be written; the earlier file of that name is then left byte
// for byte. `falha` says why the writing failed (it is left as it was when
// the report made no document).
bool grava_pdf(const modelo_relatorio& m, const QString& arquivo, const selecao_paginas& s = {},
               const QPageLayout& pagina = pagina_copia(), platform::FalhaGravacao* falha = nullptr);

} // namespace relatorio
