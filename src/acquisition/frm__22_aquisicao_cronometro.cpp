#include "acquisition/frm__22_aquisicao_cronometro.h"

#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/window_size.h"
#include "platform/nomes_acessiveis.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QVBoxLayout>

namespace dialogos {
namespace {

// The caption lying over the gauge. One colour cannot be read on both
// parts of the bar (white text vanishes on the drained, white part): the
// part over the filled chunk is written in the bar's highlighted-text
// colour, the part over the drained groove in its text colour.
class LegendaSobreBarra : public QLabel {
public:
    explicit LegendaSobreBarra(QProgressBar* barra) : QLabel(barra), barra_(barra) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect cheia = parte_cheia();
        QPainter p(this);
        p.setFont(font());
        p.setClipRegion(QRegion(rect()).subtracted(cheia));
        p.setPen(barra_->palette().color(QPalette::Text));
        p.drawText(contentsRect(), int(alignment()), text());
        p.setClipRect(cheia);
        p.setPen(barra_->palette().color(QPalette::HighlightedText));
        p.drawText(contentsRect(), int(alignment()), text());
    }

private:
    // The filled chunk, in this label's coordinates, as the style draws it:
    // from the contents' left edge, the value's share of their width.
    QRect parte_cheia() const
    {
        QStyleOptionProgressBar opcao;
        opcao.initFrom(barra_);
        opcao.minimum = barra_->minimum();
        opcao.maximum = barra_->maximum();
        opcao.progress = barra_->value();
        opcao.state |= QStyle::State_Horizontal;
        const QRect conteudo = barra_->style()->subElementRect(QStyle::SE_ProgressBarContents, &opcao, barra_);
        const qint64 passos = std::max<qint64>(1, qint64(opcao.maximum) - opcao.minimum);
        const qint64 feitos = qint64(std::max(opcao.progress, opcao.minimum)) - opcao.minimum;
        const int largura = int(feitos * conteudo.width() / passos);
        QRect r(conteudo.left(), conteudo.top(), largura, conteudo.height());
        if (barra_->layoutDirection() == Qt::RightToLeft)
            r.moveRight(conteudo.right());
        return r.translated(-pos());
    }

    QProgressBar* barra_;
};

} // namespace

frm__22_aquisicao_cronometro::frm__22_aquisicao_cronometro(int segundos, bool& g_boo_inicio_automatico,
                                                           std::unique_ptr<TemporizadorCronometro> temporizador,
                                                           std::function<void()> beep, QWidget* parent)
    : QDialog(parent), contagem_(segundos), g_boo_inicio_automatico_(g_boo_inicio_automatico),
      timer_(temporizador ? std::move(temporizador) : temporizador_padrao()),
      beep_(beep ? std::move(beep) : [] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("frm__22_aquisicao_cronometro"));
    setWindowTitle(QStringLiteral("Iniciar Aquisição por Cronômetro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    auto* fra = new QGroupBox(this);
    fra->setObjectName(QStringLiteral("fra__aquisicao"));
    gag_cronometro = new QProgressBar(fra);
    gag_cronometro->setTextVisible(false);
    platform::nomear(gag_cronometro, windowTitle());  // the window's one bar: the time left
    gag_cronometro->setMinimum(0);
    lbl_cronometro = new LegendaSobreBarra(gag_cronometro);
    lbl_cronometro->setAlignment(Qt::AlignCenter);
    // The caption lies over the bar and follows its size.
    auto* sobre_barra = new QVBoxLayout(gag_cronometro);
    sobre_barra->setContentsMargins(0, 0, 0, 0);
    sobre_barra->addWidget(lbl_cronometro);
    auto* fl = new QVBoxLayout(fra);
    fl->addWidget(gag_cronometro);
    cmd_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmd_cancelar->setDefault(true);
    cmd_cancelar->setAutoDefault(true);
    platform::instala_dica(cmd_cancelar, dica_cancelar_cronometro());
    connect(cmd_cancelar, &QPushButton::clicked, this, &frm__22_aquisicao_cronometro::cmd_cancelar_Click);
    auto* l = new QVBoxLayout(this);
    l->addWidget(fra);
    l->addWidget(cmd_cancelar, 0, Qt::AlignHCenter);

    gag_cronometro->setMaximum(contagem_.maximo());
    mostra();
    platform::set_starting_size(this, 4170, 1200 + 300);
    setFixedSize(size());
    timer_->inicia(1000, [this] { Timer1_Timer(); });
}

frm__22_aquisicao_cronometro::~frm__22_aquisicao_cronometro()
{
    timer_->para();
}

void frm__22_aquisicao_cronometro::mostra()
{
    gag_cronometro->setValue(contagem_.valor());
    lbl_cronometro->setText(contagem_.rotulo());
    lbl_cronometro->update();  // its colours follow the bar's new value
    // The bar sizes itself, not by the caption it carries.
    gag_cronometro->setMinimumSize(gag_cronometro->minimumSize().expandedTo(lbl_cronometro->minimumSizeHint()));
}

void frm__22_aquisicao_cronometro::Timer1_Timer()
{
    try {
        setCursor(Qt::WaitCursor);
        const bool fim = contagem_.tique();
        mostra();
        if (!fim)
            return;
        // The timer dies with the window: no tick after the close.
        timer_->para();
        unsetCursor();
        done(QDialog::Accepted);
        for (int k = 0; k < BEEPS_FIM_CRONOMETRO; ++k)
            beep_();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Timer1_Timer"), objectName(), e);
    }
}

void frm__22_aquisicao_cronometro::cmd_cancelar_Click()
{
    contagem_.cancelar(g_boo_inicio_automatico_);
    timer_->para();
    unsetCursor();
    QDialog::reject();
}

void frm__22_aquisicao_cronometro::reject()
{
    cmd_cancelar_Click();
}

void frm__22_aquisicao_cronometro::closeEvent(QCloseEvent* e)
{
    // The close box ends the count and leaves the flags as they are.
    contagem_.fechar();
    timer_->para();
    e->accept();
    QDialog::done(QDialog::Rejected);
}

bool gfun__mostra_cronometro(bool* g_boo_inicio_automatico, std::unique_ptr<TemporizadorCronometro> temporizador,
                             std::function<void()> beep)
{
    bool descartado = false;
    bool& flag = g_boo_inicio_automatico ? *g_boo_inicio_automatico : descartado;
    frm__22_aquisicao_cronometro janela(g_ini.int_gerais_tempo_cronometro, flag, std::move(temporizador),
                                        std::move(beep));
    platform::ShowModal(&janela);
    return g_boo_cronometro_concluido;
}

} // namespace dialogos
