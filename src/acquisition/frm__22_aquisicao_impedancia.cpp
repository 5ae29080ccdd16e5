/*
 * Draws the impedance gauges and turns clicks into calls on the measuring sequence held by
 * medicao_. A click on cmd__iniciar runs that whole sequence inside its slot; clicks on the other
 * buttons arrive while the sequence processes events. Results come back through two handlers set
 * in the constructor: estado switches buttons and cursor, and mostra moves one gauge and its value
 * box. The close button, the title bar and Escape all end in closeEvent, which lets the window go
 * only when medicao_ agrees.
 */
#include "acquisition/frm__22_aquisicao_impedancia.h"

#include "platform/error_box.h"
#include "platform/status_line.h"
#include "platform/string_table.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtMath>

namespace impedancia {

namespace {
// Positions and sizes are written in twips, 15 to a pixel, and px cuts the fraction off: px(400)
// gives 26, not 27.
constexpr double kTwip = 15.0;
int px(int twips) { return static_cast<int>(twips / kTwip); }
const QString kJanela = QStringLiteral("frm__22_aquisicao_impedancia");
} // namespace

MedidorImpedancia::MedidorImpedancia(QWidget* parent) : QWidget(parent)
{
    setFixedSize(px(1545), px(1005));
}

// The maximum is kept at 1 or more because paintEvent divides by it and setValue uses it as the
// upper bound of a clamp, which needs a bound not below 0.
void MedidorImpedancia::setMax(int m)
{
    max_ = m > 0 ? m : 1;
    update();
}

// An out-of-range value is pulled to the nearer end of the scale, so the needle stays on the dial.
// The bound is the maximum at the time of the call, so setMax has to come first.
void MedidorImpedancia::setValue(int v)
{
    value_ = std::clamp(v, 0, max_);
    update();
}

// Zones and needle share one mapping from kΩ to angle, so they agree for whatever maximum is set.
void MedidorImpedancia::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pivot sits 8 px above the lower edge, leaving room for the hub. At 103 x 67 px the
    // radius is min(51.5, 59) - 4 = 47.5, so the width is what limits the dial.
    const QPointF centro(width() / 2.0, height() - 8.0);
    const double raio = std::min(width() / 2.0, height() - 8.0) - 4;
    const QRectF arco(centro.x() - raio, centro.y() - raio, 2 * raio, 2 * raio);
    // The zones of the dial, from the left (0) to the right (maximum).
    auto angulo = [&](double kohm) { return 180.0 - 180.0 * std::clamp(kohm, 0.0, double(max_)) / max_; };
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so each
    // zone starts at its upper limit and sweeps back to its lower one. With a maximum of 100, the
    // zone 0 to 5 runs from 171° to 180°: start 2736, span 144.
    auto zona = [&](double de, double ate, Faixa f) {
        QPen caneta(cor_faixa(f), 6);
        // A flat cap ends the stroke exactly at the zone limit; Qt's default square cap would run
        // over into the neighbouring colour.
        caneta.setCapStyle(Qt::FlatCap);
        p.setPen(caneta);
        p.drawArc(arco, int(angulo(ate) * 16), int((angulo(de) - angulo(ate)) * 16));
    };
    // The limits 5 and 10 repeat those in faixa_impedancia; change both together. With a maximum
    // below 10 the last zone shrinks to nothing, since both its ends are clamped to the maximum.
    zona(0, 5, Faixa::Verde);
    zona(5, 10, Faixa::Amarela);
    zona(10, max_, Faixa::Vermelha);
    const double a = qDegreesToRadians(angulo(value_));
    p.setPen(QPen(Qt::black, 2));
    // The sine is negated because y grows downwards on the screen. The needle stops 6 px short of
    // the arc's centre line, which leaves 3 px to the inner edge of the 6 px stroke.
    p.drawLine(centro, centro + QPointF(std::cos(a) * (raio - 6), -std::sin(a) * (raio - 6)));
    p.setBrush(Qt::black);
    p.drawEllipse(centro, 4, 4);
}

// medicao_ works on this window's own port and timer, which are declared before it in the class
// and so exist when it is built. Keep that order.
frm__22_aquisicao_impedancia::frm__22_aquisicao_impedancia(uint8_t g_tipo_exame, QWidget* parent)
    : QDialog(parent), tipo_exame_(g_tipo_exame), medicao_(msc_, tmr_)
{
    setObjectName(kJanela);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(px(8445), px(6435));
    QFont fonte(QStringLiteral("DejaVu Sans"), 8);
    fonte.setBold(true);
    setFont(fonte);

    auto* fra__fundo = new QFrame(this);
    fra__fundo->setObjectName(QStringLiteral("fra__fundo"));
    fra__fundo->setGeometry(px(45), 0, px(8400), px(5745));
    fra__fundo->setFrameShape(QFrame::Box);

    using eletrodos::FiguraEletrodos;
    auto figura = [&](const char* nome, FiguraEletrodos f, int left, int top, int w, int h) {
        auto* l = new eletrodos::QuadroFiguraEletrodos(f, fra__fundo);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(px(left), px(top), px(w), px(h));
        return l;
    };
    // All three pictures are created, two of them at the same place; sub__carrega_controles then
    // shows the one that fits the exam type.
    img__centro_impedancia_bera = figura("img__centro_impedancia_bera", FiguraEletrodos::Bera, 2700, 1860, 3075, 3075);
    img__impedancia_ecochg = figura("img__impedancia_ecochg", FiguraEletrodos::Ecochg, 2700, 1860, 3060, 3060);
    img__centro_impedancia_vemp = figura("img__centro_impedancia_vemp", FiguraEletrodos::Vemp, 2700, 270, 3060, 3060);

    const int lefts_rotulo[3] = {555, 3420, 6195};
    const int lefts_medidor[3] = {600, 3450, 6150};
    const int lefts_valor[3] = {1020, 3900, 6690};
    // The vertical positions depend on the exam type, the horizontal ones do not. Index 0 is the
    // left ear, 1 the vertex and 2 the right ear in all three widget arrays.
    const ArranjoEletrodos arr = arranjo_eletrodos(g_tipo_exame);
    for (int e = 0; e < 3; ++e) {
        const bool vertex = e == ELETRODO_VERTEX;
        lbl_imp[e] = new QLabel(fra__fundo);
        lbl_imp[e]->setAlignment(Qt::AlignCenter);
        lbl_imp[e]->setWordWrap(true);
        lbl_imp[e]->setGeometry(px(lefts_rotulo[e]), px(vertex ? arr.topo_rotulo_vertex : arr.topo_rotulo_orelhas),
                                px(1650), px(400));
        gag__medidor[e] = new MedidorImpedancia(fra__fundo);
        gag__medidor[e]->move(px(lefts_medidor[e]), px(vertex ? arr.topo_medidor_vertex : arr.topo_medidor_orelhas));
        lbl_valor_medido[e] = new QLabel(texto_valor_inicial(), fra__fundo);
        lbl_valor_medido[e]->setFrameShape(QFrame::Box);
        lbl_valor_medido[e]->setAlignment(Qt::AlignCenter);
        lbl_valor_medido[e]->setAutoFillBackground(true);
        lbl_valor_medido[e]->setStyleSheet(QStringLiteral("background: white; color: black;"));
        lbl_valor_medido[e]->setGeometry(px(lefts_valor[e]), px(vertex ? arr.topo_valor_vertex : arr.topo_valor_orelhas),
                                         px(675), px(270));
    }
    lbl_imp[3] = new QLabel(fra__fundo);
    lbl_imp[3]->setGeometry(px(180), px(5220), px(8100), px(210));
    lbl_imp[4] = new QLabel(fra__fundo);
    lbl_imp[4]->setGeometry(px(180), px(5430), px(8100), px(210));
    if (arr.figura != ArranjoEletrodos::Figura::Vemp)
        img__centro_impedancia_bera->move(px(2700), px(arr.topo_figura));

    auto botao = [&](int left) {
        auto* b = new QPushButton(this);
        b->setGeometry(px(left), px(5895), px(1275), px(375));
        return b;
    };
    cmd__iniciar = botao(1935);
    cmd__terminar = botao(3420);
    cmd__fechar = botao(4905);
    // The slot returns only when the measurement has ended, failed or been refused, so code placed
    // after this call would run late.
    connect(cmd__iniciar, &QPushButton::clicked, this, [this] { sub__ler_impedancia_eletrodos(); });
    connect(cmd__terminar, &QPushButton::clicked, this, &frm__22_aquisicao_impedancia::cmd__terminar_Click);
    connect(cmd__fechar, &QPushButton::clicked, this, &frm__22_aquisicao_impedancia::cmd__fechar_Click);

    platform::instala_dica(this, platform::LoadResString(2215));
    platform::instala_dica(fra__fundo, platform::LoadResString(2216));
    platform::instala_dica(cmd__iniciar, platform::LoadResString(2208));
    platform::instala_dica(cmd__terminar, QStringLiteral("Interrompe o teste de impedância."));
    platform::instala_dica(cmd__fechar, QStringLiteral("Fecha esta janela."));
    platform::instala_dica(gag__medidor[0], QStringLiteral("Teste de impedância no eletrodo da orelha esquerda."));
    platform::instala_dica(gag__medidor[1], QStringLiteral("Teste de impedância no eletrodo vértex."));
    platform::instala_dica(gag__medidor[2], QStringLiteral("Teste de impedância no eletrodo do orelha direita."));

    tmr_.setInterval(1000);
    // Both handlers capture this; medicao_ is a member, so it does not outlive the window they
    // point to.
    medicao_.eventos.estado = [this](EstadoImpedancia e) { estado(e); };
    medicao_.eventos.mostra = [this](int e, int valor) {
        gag__medidor[e]->setValue(valor);
        // The text is taken from the gauge after its clamp, not from the raw value, so needle and
        // box cannot disagree.
        lbl_valor_medido[e]->setText(texto_valor(gag__medidor[e]->Value()));
    };
    // Comes last because it fills and switches widgets that must already exist.
    sub__carrega_controles();
}

frm__22_aquisicao_impedancia::~frm__22_aquisicao_impedancia() = default;

void frm__22_aquisicao_impedancia::sub__carrega_controles()
{
    try {
        setWindowTitle(platform::LoadResString(2200));
        lbl_imp[3]->setText(platform::LoadResString(2217));
        lbl_imp[4]->setText(platform::LoadResString(2221));
        lbl_imp[0]->setText(platform::LoadResString(2205));
        lbl_imp[1]->setText(platform::LoadResString(2204));
        lbl_imp[2]->setText(platform::LoadResString(2207));
        cmd__iniciar->setText(platform::LoadResString(2201));
        cmd__terminar->setText(platform::LoadResString(2202));
        cmd__fechar->setText(platform::LoadResString(2005));
        // Sets the starting buttons: only start and close can be pressed.
        estado(EstadoImpedancia::Ocioso);
        img__centro_impedancia_bera->hide();
        img__impedancia_ecochg->hide();
        img__centro_impedancia_vemp->hide();
        switch (arranjo_eletrodos(tipo_exame_).figura) {
        case ArranjoEletrodos::Figura::Ecochg: img__impedancia_ecochg->show(); break;
        case ArranjoEletrodos::Figura::Vemp: img__centro_impedancia_vemp->show(); break;
        case ArranjoEletrodos::Figura::Bera: img__centro_impedancia_bera->show(); break;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carrega_controles"), kJanela, e);
    }
}

// Each state changes only what differs from the one before it, so the result relies on the order
// Ocioso, Conectando, Medindo, Terminando. cmd__terminar, for example, is still disabled while
// connecting because Ocioso disabled it.
void frm__22_aquisicao_impedancia::estado(EstadoImpedancia e)
{
    switch (e) {
    case EstadoImpedancia::Ocioso:
        cmd__iniciar->setEnabled(true);
        cmd__terminar->setEnabled(false);
        cmd__fechar->setEnabled(true);
        unsetCursor();
        break;
    case EstadoImpedancia::Conectando:
        // A second start or a close while connecting would leave a sequence
        // running against a closed window: both wait for the end.
        cmd__iniciar->setEnabled(false);
        cmd__fechar->setEnabled(false);
        setCursor(Qt::WaitCursor);
        break;
    // The gauges get their full scale here, before the first reading is shown. cmd__iniciar stays
    // disabled from the connecting state.
    case EstadoImpedancia::Medindo:
        cmd__terminar->setEnabled(true);
        cmd__fechar->setEnabled(true);
        for (auto* g : gag__medidor)
            g->setMax(VALOR_MAXIMO);
        unsetCursor();
        break;
    // The buttons stay as they were: another click on cmd__terminar returns at once in terminar(),
    // and closeEvent refuses to close until the sequence is over.
    case EstadoImpedancia::Terminando:
        setCursor(Qt::WaitCursor);
        break;
    }
}

FimMedicao frm__22_aquisicao_impedancia::sub__ler_impedancia_eletrodos()
{
    return medicao_.sub__ler_impedancia_eletrodos();
}

void frm__22_aquisicao_impedancia::cmd__terminar_Click()
{
    medicao_.terminar();
}

void frm__22_aquisicao_impedancia::cmd__fechar_Click()
{
    close();
}

// Calls QDialog::done directly, since the base closeEvent would go through reject(), which here
// calls close() again. On a refusal the window stays open; pode_fechar has shown its message if a
// measurement was running.
void frm__22_aquisicao_impedancia::closeEvent(QCloseEvent* e)
{
    if (medicao_.pode_fechar()) {
        e->accept();
        QDialog::done(QDialog::Rejected);
    } else {
        e->ignore();
    }
}

// Escape reaches a dialog as reject(), which would hide it without a close event. Sending it
// through close() applies the same check as the title bar.
void frm__22_aquisicao_impedancia::reject()
{
    close();
}

} // namespace impedancia
