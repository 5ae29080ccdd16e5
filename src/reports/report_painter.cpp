/*
 * Lays a report model out on a paged paint device and can store the result as a PDF. A cursor runs
 * down the page while section methods measure a block, ask for a new page if it does not fit,
 * write it and move the cursor on. A full print draws in one pass; a choice of pages, order or
 * copies first runs the layout without drawing to count pages, then once more for each page sent.
 * grava_pdf runs the same drawing into memory and hands over the bytes for a checked write.
 */
#include "reports/report_painter.h"

#include "platform/gravacao_conferida.h"
#include "platform/string_table.h"

using platform::LoadResString;

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

namespace relatorio {

namespace {

constexpr double MARGEM_MM = 12;
// Pixels per inch of the exam picture: 960 pixels are 5 inches wide, or 1500 units on a 300 dpi
// device.
constexpr double DPI_GRAFICO = 192;
constexpr int TXT_CALIBRADO = 16205;
constexpr int TXT_PAGINA = 16206;

// Layout must not depend on whether a page is drawn: the cursor and page number move in every
// pass, and just the drawing calls sit behind ativo(). A cursor step placed behind it would make
// the page breaks differ between passes. Device and model are held by reference and must outlive
// the object.
class pintor {
public:
    pintor(QPagedPaintDevice& device, const modelo_relatorio& m) : d_(device), m_(m) {}

    // Returns the number of pages sent to the device; 0 means that painting could not begin or
    // that the choice holds no page.
    int desenhar(const selecao_paginas& s)
    {
        if (!p_.begin(&d_))
            return 0;
        dpi_ = d_.logicalDpiY();
        largura_pagina_ = d_.width();
        altura_pagina_ = d_.height();
        esquerda_ = mm(MARGEM_MM);
        direita_ = largura_pagina_ - mm(MARGEM_MM);
        if (s.todas()) {
            alvo_ = TODAS;
            passa();
            p_.end();
            return pagina_;
        }
        // A choice of pages, order or copies: the layout is run once to
        // count the pages, then once per page sent, drawing only that one.
        alvo_ = NENHUMA;
        // The counting pass: page numbers start at 1, so the target 0 matches none and nothing is
        // drawn. pagina_ ends as the total.
        passa();
        const std::vector<int> sequencia = sequencia_paginas(pagina_, s);
        // The device already stands on its first page, so newPage() comes only between pages. It
        // is called here and not in nova_pagina, because each pass also runs through pages that
        // are not sent.
        for (size_t i = 0; i < sequencia.size(); ++i) {
            if (i > 0)
                d_.newPage();
            alvo_ = sequencia[i];
            passa();
        }
        p_.end();
        return int(sequencia.size());
    }

private:
    static constexpr int TODAS = -1, NENHUMA = 0;

    // The closing rodape() serves the last page; nova_pagina writes the footer of the pages before
    // it.
    void passa()
    {
        pagina_ = 0;
        inicio_pagina();
        if (m_.tipo == RELATORIO_EXAME)
            exame();
        else
            listagem();
        rodape();
    }

    // Whether the page being laid out is one the device receives.
    bool ativo() const { return alvo_ == TODAS || alvo_ == pagina_; }

    double mm(double v) const { return v * dpi_ / 25.4; }
    double largura() const { return direita_ - esquerda_; }
    // Content ends 22 mm above the page's lower edge and the footer line lies at 19 mm, which
    // leaves 3 mm between them.
    double limite() const { return altura_pagina_ - mm(MARGEM_MM + 10); }

    QFont fonte(double pontos, bool negrito = false, const QString& familia = QStringLiteral("Liberation Sans")) const
    {
        QFont f(familia);
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        return f;
    }

    double altura_texto(const QString& texto, double w, const QFont& f)
    {
        p_.setFont(f);
        return p_.boundingRect(QRectF(0, 0, w, 1e7), Qt::TextWordWrap, texto.isEmpty() ? QStringLiteral(" ") : texto)
            .height();
    }

    // Writes at the cursor without moving it and returns the height, which the caller adds. The
    // height is the same when the page is not drawn, and an empty text still gives one line. It
    // never breaks the page, so room has to be secured beforehand.
    double escreve(double x, double w, const QString& texto, const QFont& f, int alinhamento = Qt::AlignLeft)
    {
        p_.setFont(f);
        const int opcoes = alinhamento | Qt::TextWordWrap | Qt::AlignTop;
        const QRectF caixa(x, y_, w, 1e7);
        const QRectF r = p_.boundingRect(caixa, opcoes, texto);
        if (ativo())
            p_.drawText(caixa, opcoes, texto);
        return texto.isEmpty() ? QFontMetricsF(f, &d_).height() : r.height();
    }

    // Breaks the page when the block does not fit, except at the top of the content: a fresh page
    // would offer no more room, and a block taller than a page would just leave an empty one
    // behind. The 1 is slack of one device unit.
    void garante(double altura)
    {
        if (y_ + altura > limite() && y_ > topo_conteudo_ + 1)
            nova_pagina();
    }

    // The lines a text takes at width `w`: its own lines (either line end)
    // wrapped at word boundaries, a word wider than the line cut.
    QStringList quebra(const QString& texto, double w, const QFont& f)
    {
        QStringList saida;
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString& parte : linhas_do_texto(texto)) {
            if (parte.isEmpty()) {
                saida.append(QString());
                continue;
            }
            QTextLayout layout(parte, f, &d_);
            layout.setTextOption(opcao);
            layout.beginLayout();
            // A line's length is known only once its width is set, so setLineWidth() comes before
            // the text is taken. createLine() turns invalid at the end of the text.
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(w);
                saida.append(parte.mid(l.textStart(), l.textLength()));
            }
            layout.endLayout();
        }
        return saida;
    }

    struct coluna_texto {
        double x, w;
        QString texto;
    };

    // Draws texts side by side, line by line; a block taller than what is
    // left of the page continues on the next ones (all columns together),
    // so nothing runs over the footer or off the page. A block that fits a
    // fresh page but not this one starts on the next page whole.
    void colunas(const std::vector<coluna_texto>& cols, const QFont& f)
    {
        const double alt = QFontMetricsF(f, &d_).lineSpacing();
        std::vector<QStringList> linhas;
        int maximo = 0;
        for (const coluna_texto& c : cols) {
            linhas.push_back(quebra(c.texto, c.w, f));
            maximo = std::max(maximo, int(linhas.back().size()));
        }
        // A block that fits a fresh page is moved there whole; a taller one starts where the
        // cursor stands and is broken in the loop below.
        if (maximo * alt <= limite() - topo_conteudo_)
            garante(maximo * alt);
        p_.setFont(f);
        for (int i = 0; i < maximo; ++i) {
            if (y_ + alt > limite() && y_ > topo_conteudo_ + 1) {
                nova_pagina();
                // The header and the footer leave the painter on their own
                // fonts: the continued text keeps its own.
                p_.setFont(f);
            }
            for (size_t c = 0; c < cols.size(); ++c)
                if (i < linhas[c].size() && ativo())
                    p_.drawText(QRectF(cols[c].x, y_, cols[c].w + alt, alt),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, linhas[c].at(i));
            y_ += alt;
        }
    }

    // The footer goes first, while the device and pagina_ still belong to the old page. The
    // cursor, font and pen are changed on return, so callers set their pen and font after any step
    // that may break the page.
    void nova_pagina()
    {
        rodape();
        if (alvo_ == TODAS)
            d_.newPage();
        inicio_pagina();
    }

    // pagina_ goes up before anything is drawn, because ativo() compares it with the target. The
    // logo is 18 mm high and keeps its proportions, so 600 x 200 pixels become 54 mm wide. The
    // header texts share its height, and the line goes below whichever reaches lower.
    void inicio_pagina()
    {
        ++pagina_;
        y_ = mm(MARGEM_MM);
        double altura_logo = 0;
        if (!m_.logotipo.isNull()) {
            altura_logo = mm(18);
            const double w = altura_logo * m_.logotipo.width() / std::max(1, m_.logotipo.height());
            if (ativo())
                p_.drawImage(QRectF(esquerda_, y_, w, altura_logo), m_.logotipo);
        }
        if (m_.mostrar_cabecalho) {
            double y0 = y_;
            y_ += escreve(esquerda_, largura(), m_.cabecalho_1, fonte(13, true), Qt::AlignHCenter);
            y_ += escreve(esquerda_, largura(), m_.cabecalho_2, fonte(11, true), Qt::AlignHCenter);
            y_ = std::max(y_, y0 + altura_logo);
        } else {
            y_ += altura_logo;
        }
        y_ += mm(2);
        p_.setPen(QPen(Qt::black, mm(0.3)));
        if (ativo())
            p_.drawLine(QPointF(esquerda_, y_), QPointF(direita_, y_));
        y_ += mm(3);
        topo_conteudo_ = y_;
    }

    void rodape()
    {
        const double y = altura_pagina_ - mm(MARGEM_MM + 7);
        p_.setPen(QPen(Qt::black, mm(0.2)));
        if (ativo())
            p_.drawLine(QPointF(esquerda_, y), QPointF(direita_, y));
        // escreve() writes at y_, so the cursor is borrowed for the footer and put back
        // afterwards.
        const double guarda = y_;
        y_ = y + mm(1);
        QString esquerda = m_.versao;
        if (!m_.data_calibracao.isEmpty())
            esquerda += QStringLiteral("  ") + LoadResString(TXT_CALIBRADO) + m_.data_calibracao;
        // The three parts take 1.2, 1.3 and 0.5 thirds, together the whole line: on A4 at 186 mm,
        // 74.4, 80.6 and 31 mm.
        const double terco = largura() / 3;
        escreve(esquerda_, terco * 1.2, esquerda, fonte(7));
        escreve(esquerda_ + terco * 1.2, terco * 1.3, m_.nome_copia, fonte(7), Qt::AlignHCenter);
        escreve(direita_ - terco * 0.5, terco * 0.5, LoadResString(TXT_PAGINA) + QString::number(pagina_), fonte(7),
                Qt::AlignRight);
        y_ = guarda;
    }

    void titulo_secao(const QString& titulo)
    {
        const QFont f = fonte(10, true);
        const double h = altura_texto(titulo, largura(), f) + mm(1.5);
        // The extra 8 mm keep a title from standing alone at the foot of a page.
        garante(h + mm(8));
        if (ativo())
            p_.fillRect(QRectF(esquerda_, y_, largura(), h), QColor(0xE8, 0xE8, 0xE8));
        y_ += mm(0.6);
        escreve(esquerda_ + mm(1), largura() - mm(2), titulo, f);
        y_ += h - mm(0.6) + mm(1);
    }

    void campos(const std::vector<campo>& lista)
    {
        const double coluna = largura() / 2;
        const QFont negrito = fonte(9, true), normal = fonte(9);
        // Two fields share a row: the first pass finds the taller value, the second writes both
        // cells with the same widths. Room is secured between the two, so a row is never split.
        // Eleven patient fields make six rows, the last with its right half empty.
        for (size_t i = 0; i < lista.size(); i += 2) {
            double h = 0;
            for (size_t k = i; k < std::min(lista.size(), i + 2); ++k) {
                const double x = esquerda_ + coluna * double(k - i);
                p_.setFont(negrito);
                const double w_rotulo = QFontMetricsF(negrito, &d_).horizontalAdvance(lista[k].rotulo + QLatin1Char(' '));
                h = std::max(h, altura_texto(lista[k].valor, coluna - w_rotulo - mm(2), normal));
                (void)x;
            }
            garante(h);
            for (size_t k = i; k < std::min(lista.size(), i + 2); ++k) {
                const double x = esquerda_ + coluna * double(k - i);
                const double w_rotulo = QFontMetricsF(negrito, &d_).horizontalAdvance(lista[k].rotulo + QLatin1Char(' '));
                escreve(x, w_rotulo, lista[k].rotulo, negrito);
                escreve(x + w_rotulo, coluna - w_rotulo - mm(2), lista[k].valor, normal);
            }
            y_ += h + mm(0.5);
        }
        y_ += mm(2);
    }

    void texto(const texto_longo& t)
    {
        titulo_secao(t.rotulo);
        // Line by line, so a long text runs on to the next pages.
        colunas({{esquerda_, largura(), t.texto}}, fonte(9));
        y_ += mm(3);
    }

    void assinaturas()
    {
        const QFont f = fonte(9), negrito = fonte(9, true);
        const double h = mm(22);
        // Reserves 22 mm for both blocks at once, so they start on the same page: 12 mm of space
        // above the lines and 10 mm for the captions and names.
        garante(h);
        y_ += mm(12);
        const double coluna = largura() / 2;
        const std::pair<QString, QString> blocos[] = {{m_.rotulo_fono, m_.nome_realizacao},
                                                      {m_.rotulo_medico, m_.nome_avaliacao}};
        const double y0 = y_;
        double fim = y_;
        for (int i = 0; i < 2; ++i) {
            const double x = esquerda_ + coluna * i + mm(8);
            const double w = coluna - mm(16);
            p_.setPen(QPen(Qt::black, mm(0.2)));
            if (ativo())
                p_.drawLine(QPointF(x, y0), QPointF(x + w, y0));
            y_ = y0 + mm(1);
            y_ += escreve(x, w, blocos[i].first, negrito, Qt::AlignHCenter);
            y_ += escreve(x, w, blocos[i].second, f, Qt::AlignHCenter);
            fim = std::max(fim, y_);
        }
        y_ = fim + mm(3);
    }

    void grafico()
    {
        const QImage& img = m_.grafico;
        // Placed at its own resolution; only a page narrower than the
        // picture makes it smaller.
        double w = img.width() / DPI_GRAFICO * dpi_;
        double h = img.height() / DPI_GRAFICO * dpi_;
        if (w > largura_pagina_) {
            // The height is scaled first because it needs the old width. The comparison is with
            // the full page width, so a wide picture may reach into the margins.
            h *= largura_pagina_ / w;
            w = largura_pagina_;
        }
        garante(h);
        if (ativo())
            p_.drawImage(QRectF((largura_pagina_ - w) / 2, y_, w, h), img);
        y_ += h + mm(2);
    }

    void exame()
    {
        if (m_.secao_visivel(QStringLiteral("detal_paciente"))) {
            titulo_secao(m_.titulo_paciente);
            campos(m_.paciente);
        }
        if (m_.secao_visivel(QStringLiteral("Detal_clinica"))) {
            titulo_secao(m_.titulo_clinica);
            campos(m_.clinica);
        }
        if (m_.secao_visivel(QStringLiteral("detal_diagnostico")))
            texto({m_.diagnostico.rotulo, m_.diagnostico.texto, 0});
        if (m_.secao_visivel(QStringLiteral("detal_historia_clinica")))
            texto(m_.historia_clinica);
        if (m_.secao_visivel(QStringLiteral("detal_avaliacao_final")))
            texto(m_.avaliacao_final);
        if (m_.secao_visivel(QStringLiteral("detal_grafico_analise")))
            grafico();
        if (m_.secao_visivel(QStringLiteral("detal_assinatura")))
            assinaturas();
    }

    void linha_lista(const QStringList& celulas, const QFont& f)
    {
        const lista& l = m_.listagem;
        std::vector<coluna_texto> cols;
        double x = esquerda_;
        // Stops at the shorter of cells and widths, so a cell without a width is not printed. Each
        // column gives up 1.5 mm as a gap to the next.
        for (int c = 0; c < celulas.size() && c < int(l.larguras.size()); ++c) {
            cols.push_back({x, largura() * l.larguras[size_t(c)] - mm(1.5), celulas[c]});
            x += largura() * l.larguras[size_t(c)];
        }
        colunas(cols, f);
        y_ += mm(0.8);
    }

    void listagem()
    {
        const lista& l = m_.listagem;
        y_ += escreve(esquerda_, largura(), l.titulo, fonte(12, true), Qt::AlignHCenter) + mm(3);
        linha_lista(l.colunas, fonte(9, true));
        p_.setPen(QPen(Qt::black, mm(0.2)));
        if (ativo())
            p_.drawLine(QPointF(esquerda_, y_), QPointF(direita_, y_));
        y_ += mm(1);
        for (const grupo_lista& g : l.grupos) {
            // The maps print a group's heading even when it is empty, while a plain listing has
            // none. The column headers above are written once and not repeated on later pages.
            if (!g.titulo.isEmpty() || m_.tipo >= RELATORIO_MAPA_NOME) {
                garante(mm(10));
                y_ += escreve(esquerda_, largura(), g.titulo, fonte(9.5, true)) + mm(0.5);
            }
            for (const QStringList& linha : g.linhas)
                linha_lista(linha, fonte(8.5));
        }
    }

    QPagedPaintDevice& d_;
    const modelo_relatorio& m_;
    QPainter p_;
    double dpi_ = 96;
    double largura_pagina_ = 0, altura_pagina_ = 0;
    double esquerda_ = 0, direita_ = 0;
    // y_ is the top of the next block in device units; topo_conteudo_ is where content starts
    // below this page's header, by which garante tells a fresh page.
    double y_ = 0, topo_conteudo_ = 0;
    int pagina_ = 0;
    int alvo_ = TODAS;
};

} // namespace

// Zero or less leaves that end of the range open. Pages 2 to 4 with two copies give 2,3,4,2,3,4
// when grouped and 2,2,3,3,4,4 when not; reversing comes before the copies, so grouped gives
// 4,3,2,4,3,2. A start beyond the total gives an empty list.
std::vector<int> sequencia_paginas(int total, const selecao_paginas& s)
{
    const int de = s.de > 0 ? std::max(1, s.de) : 1;
    const int ate = s.ate > 0 ? std::min(total, s.ate) : total;
    std::vector<int> paginas;
    for (int p = de; p <= ate; ++p)
        paginas.push_back(p);
    if (s.inversa)
        std::reverse(paginas.begin(), paginas.end());
    std::vector<int> sequencia;
    const int copias = std::max(1, s.copias);
    if (s.agrupar) {
        for (int c = 0; c < copias; ++c)
            sequencia.insert(sequencia.end(), paginas.begin(), paginas.end());
    } else {
        for (int p : paginas)
            sequencia.insert(sequencia.end(), size_t(copias), p);
    }
    return sequencia;
}

int desenha_relatorio(QPagedPaintDevice& device, const modelo_relatorio& m, const selecao_paginas& s)
{
    pintor p(device, m);
    return p.desenhar(s);
}

// The page has no margins of its own, because the painter already keeps 12 mm; others would add to
// them.
QPageLayout pagina_copia()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool grava_pdf(const modelo_relatorio& m, const QString& arquivo, const selecao_paginas& s, const QPageLayout& pagina,
               platform::FalhaGravacao* falha)
{
    // The whole document is made in memory first: the file on the drive
    // is then written, checked and renamed in one step, and never holds a
    // document the writer did not finish.
    QByteArray bytes;
    int paginas = 0;
    {
        // This block ends the writer and then its buffer before the bytes are checked below.
        QBuffer memoria(&bytes);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&memoria);
        pdf.setResolution(300);
        pdf.setPageLayout(pagina);
        pdf.setCreator(m.versao);
        paginas = desenha_relatorio(pdf, m, s);
    }
    // A document without pages or not whole stops here, before the drive is touched. falha is
    // filled only when the write itself fails, and may be null.
    if (paginas == 0 || !platform::pdf_inteiro(bytes))
        return false;
    // A report names the patient: the file is the owner's alone.
    platform::FalhaGravacao razao;
    if (platform::grava_arquivo_conferido(arquivo, bytes, razao, true))
        return true;
    if (falha)
        *falha = razao;
    return false;
}

} // namespace relatorio
