#pragma once
// The report viewer: the report of g_tipo_relatorio built from the database
// and the print settings, shown page by page at 100 % and printed from here
// on the printer chosen in the print dialog, or into a PDF file the user
// names (Qt's print to file); opening it for the exam report while the
// acquisition window is active also files the report's PDF copy.
#include "reports/report_model.h"

#include <QDialog>
#include <memory>

class QPrintDialog;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// The printer the print dialog's "Configurar Impressora" sets up; every
// viewer prints on it. Created on first use: A4 portrait, one copy.
QPrinter& g_relatorio_impressora();

// Qt's print dialog as a printer set-up: the printer and its paper, without
// the pages and copies that each print chooses for itself.
void dialogo_configurar_impressora(QPrintDialog& dialogo);

class frm__22_relatorio : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_relatorio(relatorio::modelo_relatorio modelo, QWidget* parent = nullptr);
    ~frm__22_relatorio() override;

    const relatorio::modelo_relatorio& modelo() const { return m_modelo; }
    QPrinter& impressora() { return *m_impressora; }
    // Printer set-up of the print dialog's printer; the viewer then prints
    // on the printer chosen there.
    void cmd__impressora_Click();
    // Prints the report: the print dialog over the chosen printer, then
    // every page on the printer or into the file chosen there. False when
    // cancelled or when nothing could be printed (the user is told).
    bool cmd__imprimir_Click();
    // Number of pages of the preview.
    int paginas() const;

    QPrintPreviewWidget* CRV_Visualizar = nullptr;
    QPushButton* cmd__impressora = nullptr;
    QPushButton* cmd__imprimir = nullptr;

private:
    void copia_impressora();
    relatorio::modelo_relatorio m_modelo;
    std::unique_ptr<QPrinter> m_impressora;
};

namespace relatorio {

// Builds the report for the context (filing the copy when due) and shows
// the viewer modally. Returns the copy's file name ("" none made).
QString gsub__mostra_relatorio(const contexto_relatorio& ctx, QWidget* parent);

// The report viewer as the records window, the map and the standard-text
// lists open it: with the current selection and state.
void gsub__mostra_relatorio_tipo(uint8_t tipo, QWidget* parent);

} // namespace relatorio
