#include "reports/frm__22_relatorio.h"

#include "config/typ_ini.h"
#include "device/device_data.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

using platform::LoadResString;
#include "records/records_state.h"
#include "reports/report_copies.h"
#include "reports/report_painter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int TXT_CAPTION = 16219;
constexpr int TXT_IMPRESSORA = 2006;
constexpr int TXT_IMPRIMIR = 122;
constexpr int TXT_ERRO_IMPRESSAO = 9450;
}

QPrinter& g_relatorio_impressora()
{
    static QPrinter* impressora = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setPageSize(QPageSize(QPageSize::A4));
        p->setPageOrientation(QPageLayout::Portrait);
        return p;
    }();
    return *impressora;
}

namespace {

// Qt's dialog hands the page set (odd or even pages) and its free page list
// to the print system, which would pick them out of the pages this print
// has already chosen, and offers neither for a file: they are not offered.
void oculta_escolhas_sem_efeito(QPrintDialog& dialogo)
{
    for (const char* nome : {"pageSetLabel", "pageSetCombo", "pagesRadioButton", "pagesLineEdit"})
        if (auto* w = dialogo.findChild<QWidget*>(QString::fromLatin1(nome))) {
            w->setEnabled(false);
            w->setVisible(false);
        }
}

// Qt's dialog shows its widgets anew when it opens: they are hidden then.
class sem_escolhas_sem_efeito : public QObject {
public:
    explicit sem_escolhas_sem_efeito(QPrintDialog& dialogo) : QObject(&dialogo), dialogo_(dialogo)
    {
        oculta_escolhas_sem_efeito(dialogo_);
        dialogo_.installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == &dialogo_ && evento->type() == QEvent::Show)
            oculta_escolhas_sem_efeito(dialogo_);
        return false;
    }

private:
    QPrintDialog& dialogo_;
};

// The set-up chooses the printer and its paper; the pages and the copies
// are chosen for each print: not offered there.
void oculta_escolhas_da_impressao(QPrintDialog& dialogo)
{
    oculta_escolhas_sem_efeito(dialogo);
    QWidget* grupos[] = {dialogo.findChild<QWidget*>(QStringLiteral("gbPrintRange")), nullptr};
    if (auto* copias = dialogo.findChild<QWidget*>(QStringLiteral("copies")))
        grupos[1] = copias->parentWidget();
    for (QWidget* w : grupos)
        if (w) {
            w->setEnabled(false);
            w->setVisible(false);
        }
}

class sem_escolhas_da_impressao : public QObject {
public:
    explicit sem_escolhas_da_impressao(QPrintDialog& dialogo) : QObject(&dialogo), dialogo_(dialogo)
    {
        oculta_escolhas_da_impressao(dialogo_);
        dialogo_.installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == &dialogo_ && evento->type() == QEvent::Show)
            oculta_escolhas_da_impressao(dialogo_);
        return false;
    }

private:
    QPrintDialog& dialogo_;
};

relatorio::selecao_paginas selecao_do_dialogo(const QPrinter& impressora)
{
    relatorio::selecao_paginas s;
    if (impressora.printRange() == QPrinter::PageRange && impressora.fromPage() > 0) {
        s.de = impressora.fromPage();
        s.ate = std::max(impressora.fromPage(), impressora.toPage());
    }
    s.inversa = impressora.pageOrder() == QPrinter::LastPageFirst;
    s.copias = std::max(1, impressora.copyCount());
    s.agrupar = impressora.collateCopies();
    return s;
}

} // namespace

frm__22_relatorio::frm__22_relatorio(relatorio::modelo_relatorio modelo, QWidget* parent)
    : QDialog(parent), m_modelo(std::move(modelo)), m_impressora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frm__22_relatorio"));
    setWindowTitle(LoadResString(TXT_CAPTION));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    copia_impressora();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    cmd__impressora = new QPushButton(LoadResString(TXT_IMPRESSORA), this);
    cmd__impressora->setObjectName(QStringLiteral("cmd__impressora"));
    cmd__impressora->setAutoDefault(false);
    cmd__imprimir = new QPushButton(LoadResString(TXT_IMPRIMIR), this);
    cmd__imprimir->setObjectName(QStringLiteral("cmd__imprimir"));
    cmd__imprimir->setAutoDefault(false);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(4, 4, 4, 0);
    barra->addWidget(cmd__imprimir);
    barra->addWidget(cmd__impressora);
    barra->addStretch(1);
    layout->addLayout(barra);

    CRV_Visualizar = new QPrintPreviewWidget(m_impressora.get(), this);
    CRV_Visualizar->setObjectName(QStringLiteral("CRV_Visualizar"));
    layout->addWidget(CRV_Visualizar, 1);
    connect(CRV_Visualizar, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { relatorio::desenha_relatorio(*printer, m_modelo); });
    connect(cmd__impressora, &QPushButton::clicked, this, &frm__22_relatorio::cmd__impressora_Click);
    connect(cmd__imprimir, &QPushButton::clicked, this, [this] { cmd__imprimir_Click(); });
    CRV_Visualizar->setZoomMode(QPrintPreviewWidget::CustomZoom);
    CRV_Visualizar->setZoomFactor(1.0);
    CRV_Visualizar->updatePreview();
    platform::fit_to_screen(this, QSize(900, 700));
    setWindowState(windowState() | Qt::WindowMaximized);
}

frm__22_relatorio::~frm__22_relatorio() = default;

void frm__22_relatorio::copia_impressora()
{
    QPrinter& escolhida = g_relatorio_impressora();
    m_impressora->setPrinterName(escolhida.printerName());
    m_impressora->setOutputFormat(escolhida.outputFormat());
    if (escolhida.outputFormat() == QPrinter::PdfFormat)
        m_impressora->setOutputFileName(escolhida.outputFileName());
    m_impressora->setCollateCopies(escolhida.collateCopies());
    m_impressora->setPageLayout(escolhida.pageLayout());
    // Copies are chosen for each print, never carried from an earlier one.
    m_impressora->setCopyCount(1);
}

void dialogo_configurar_impressora(QPrintDialog& dialogo)
{
    new sem_escolhas_da_impressao(dialogo);
}

void frm__22_relatorio::cmd__impressora_Click()
{
    // A failed or cancelled set-up leaves the printer as it was.
    QPrinter& escolhida = g_relatorio_impressora();
    QPrintDialog dialogo(&escolhida, this);
    dialogo_configurar_impressora(dialogo);
    if (platform::ShowModal(&dialogo) == QDialog::Accepted) {
        escolhida.setCopyCount(1);
        copia_impressora();
        CRV_Visualizar->updatePreview();
    }
}

bool frm__22_relatorio::cmd__imprimir_Click()
{
    // Every print starts at one copy, whatever the last one printed.
    m_impressora->setCopyCount(1);
    QPrintDialog dialogo(m_impressora.get(), this);
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                       | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialogo.setMinMax(1, std::max(1, paginas()));
    new sem_escolhas_sem_efeito(dialogo);
    const QPageLayout pagina_antes = m_impressora->pageLayout();
    if (platform::ShowModal(&dialogo) != QDialog::Accepted)
        return false;
    // The next print starts from this printer, file and paper; not from
    // its copies.
    QPrinter& escolhida = g_relatorio_impressora();
    escolhida.setPrinterName(m_impressora->printerName());
    escolhida.setOutputFormat(m_impressora->outputFormat());
    escolhida.setOutputFileName(m_impressora->outputFileName());
    escolhida.setCollateCopies(m_impressora->collateCopies());
    escolhida.setPageLayout(m_impressora->pageLayout());
    escolhida.setCopyCount(1);
    // The range, the order and the copies are made here, page by page, so
    // that the file and the printer get the same sheets; the printer then
    // receives one copy in the order sent.
    const relatorio::selecao_paginas selecao = selecao_do_dialogo(*m_impressora);
    const QPrinter::PageOrder ordem = m_impressora->pageOrder();
    m_impressora->setCopyCount(1);
    m_impressora->setPageOrder(QPrinter::FirstPageFirst);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Print to file goes through the report's PDF writer: a temporary file
    // renamed when complete, so a failed print leaves no half file; its
    // pages are the paper chosen in the dialog, as a printer's would be.
    platform::FalhaGravacao falha;
    const bool impresso = m_impressora->outputFormat() == QPrinter::PdfFormat
                              ? relatorio::grava_pdf(m_modelo, m_impressora->outputFileName(), selecao,
                                                     m_impressora->pageLayout(), &falha)
                              : relatorio::desenha_relatorio(*m_impressora, m_modelo, selecao) > 0;
    QApplication::restoreOverrideCursor();
    m_impressora->setPageOrder(ordem);
    // The viewer shows the pages on the paper now chosen.
    if (!m_impressora->pageLayout().isEquivalentTo(pagina_antes))
        CRV_Visualizar->updatePreview();
    if (!impresso && platform::motivo_disco_cheio(falha.numero)) {
        // The drive took only part of the file: nothing was replaced, and
        // the box says why, as for any file the drive could not take.
        const platform::ErroGravacao erro = platform::erro_gravacao(falha.numero);
        platform::gsub__erro_padrao(QStringLiteral("cmd__imprimir_Click"), QStringLiteral("frm__22_relatorio"),
                                    erro.numero, erro.descricao + QStringLiteral(": ")
                                                     + QDir::toNativeSeparators(m_impressora->outputFileName()));
        return false;
    }
    if (!impresso) {
        // A printer that cannot start (none installed, a file that cannot
        // be written) prints nothing: said, and the viewer stays usable.
        platform::MsgBox(LoadResString(TXT_ERRO_IMPRESSAO), platform::vbExclamation);
        return false;
    }
    return true;
}

int frm__22_relatorio::paginas() const
{
    return CRV_Visualizar->pageCount();
}

namespace relatorio {

QString gsub__mostra_relatorio(const contexto_relatorio& ctx, QWidget* parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString nome = faz_copia(ctx) ? nome_arquivo_copia() : QString();
    modelo_relatorio m = sub__carrega_campos_relatorio(ctx, nome);
    bool copia = false;
    if (!nome.isEmpty())
        copia = gsub__arquiva_copia(m, ctx.pasta_dados, ctx.id_indice_consulta, nome);
    // The footer names a copy that exists: a failed export names none.
    if (!copia)
        m.nome_copia.clear();
    QApplication::restoreOverrideCursor();
    frm__22_relatorio viewer(std::move(m), parent);
    platform::ShowModal(&viewer);
    return copia ? nome : QString();
}

void gsub__mostra_relatorio_tipo(uint8_t tipo, QWidget* parent)
{
    contexto_relatorio ctx;
    ctx.tipo = tipo;
    ctx.modulo_ativo = g_modulo_ativo;
    ctx.id_paciente = g_lng_id_paciente;
    ctx.id_indice_consulta = g_lng_id_indice_consulta;
    ctx.pasta_dados = g_ini.str_path_banco_dados;
    ctx.data_calibracao = g_str_data_calibracao;
    gsub__mostra_relatorio(ctx, parent);
}

} // namespace relatorio
