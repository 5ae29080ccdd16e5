#include "acquisition/figuras_eletrodos.h"

#include "platform/string_table.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace eletrodos {

namespace {

// Texts of the pictures, from the string table.
enum : int {
    TEXTO_TITULO_CORTE = 9760,
    TEXTO_PAVILHAO = 9761,
    TEXTO_MEATO = 9762,
    TEXTO_MEMBRANA = 9763,
    TEXTO_ORELHA_MEDIA = 9764,
    TEXTO_COCLEA = 9765,
    TEXTO_ELETRODO_EXTRATIMPANICO = 9766,
    TEXTO_VISTA_DE_CIMA = 9767,
};

const QColor kFundo(255, 255, 255);
const QColor kPele(250, 222, 196);
const QColor kContorno(128, 88, 62);
const QColor kCabelo(122, 84, 52);
const QColor kOlhos(92, 60, 40);
const QColor kOsso(238, 228, 205);
const QColor kOssoContorno(170, 150, 118);
const QColor kOrgaoInterno(200, 112, 112);
const QColor kTextoLegenda(40, 40, 40);
const QColor kGuia(96, 96, 96);

QFont fonte_pixels(int pixels, bool negrito)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// The head of the views, seen from above with the nose at the top, so that
// the patient's left ear is on the viewer's left, on the side of the left
// ear's gauge in the impedance test; in the 200 x 200 frame of one view.
struct Cabeca {
    QPointF centro;
    double rx, ry;
    double orelha_rx, orelha_ry, orelha_dy;  // ears, on the head's sides, behind its centre by dy
    double nariz;                            // how far the nose stands out in front
    double linha_cabelo;                     // the hairline's distance behind the front of the head
    QRectF ombros;                           // the shoulders behind and under the head
    bool pescoco;                            // the neck under the head shown (VEMP)
};

const Cabeca kCabecaGrande{{100, 112}, 60, 70, 7, 17, 4, 14, 30, {4, 122, 192, 96}, false};
const Cabeca kCabecaPescoco{{100, 92}, 50, 58, 6, 14, 4, 12, 24, {6, 96, 188, 58}, true};

QPointF orelha(const Cabeca& c, bool direita_do_paciente)
{
    // Seen from above with the nose up, the patient's right ear is on the viewer's right.
    const double x = direita_do_paciente ? c.centro.x() + c.rx + c.orelha_rx * 0.45
                                         : c.centro.x() - c.rx - c.orelha_rx * 0.45;
    return {x, c.centro.y() + c.orelha_dy};
}

// The neck under the head of the VEMP view, where its electrodes go: drawn
// as seen through the head.
QRectF pescoco(const Cabeca& c)
{
    return {c.centro.x() - 26, c.centro.y() - 6, 52, 40};
}

void desenha_cabeca(QPainter& p, const Cabeca& c)
{
    const double cx = c.centro.x();
    // The shoulders, seen from above behind the head.
    QPainterPath ombros;
    ombros.addRoundedRect(c.ombros, 28, 28);
    p.setPen(QPen(kContorno, 1.4));
    p.setBrush(kPele.darker(106));
    p.drawPath(ombros);
    p.setPen(QPen(kContorno, 1.4));
    p.setBrush(kPele);
    // Ears, then the head over their inner edge.
    for (bool direita : {true, false}) {
        const QPointF o = orelha(c, direita);
        p.drawEllipse(o, c.orelha_rx, c.orelha_ry);
        const double lado = direita ? 1 : -1;
        QPainterPath dobra;
        dobra.moveTo(o + QPointF(lado * c.orelha_rx * 0.1, -c.orelha_ry * 0.6));
        dobra.quadTo(o + QPointF(lado * c.orelha_rx * 0.7, 0), o + QPointF(lado * c.orelha_rx * 0.1, c.orelha_ry * 0.45));
        p.setBrush(Qt::NoBrush);
        p.drawPath(dobra);
        p.setBrush(kPele);
    }
    // The nose in front, then the head.
    const double frente = c.centro.y() - c.ry;
    QPainterPath nariz;
    nariz.moveTo(cx - 9, frente + 4);
    nariz.quadTo(cx - 3, frente - c.nariz * 0.6, cx, frente - c.nariz);
    nariz.quadTo(cx + 3, frente - c.nariz * 0.6, cx + 9, frente + 4);
    nariz.closeSubpath();
    p.drawPath(nariz);
    QColor pele = kPele;
    if (c.pescoco)
        pele.setAlpha(150);  // the neck shows through
    p.setBrush(pele);
    p.drawEllipse(c.centro, c.rx, c.ry);
    // Hair over the crown and the back, behind a hairline across the front.
    QPainterPath cabeca;
    cabeca.addEllipse(c.centro, c.rx, c.ry);
    QPainterPath atras;
    const double linha = frente + c.linha_cabelo;
    atras.moveTo(cx - c.rx - 2, linha + c.ry * 0.35);
    atras.cubicTo(cx - c.rx * 0.6, linha - 4, cx + c.rx * 0.6, linha - 4, cx + c.rx + 2, linha + c.ry * 0.35);
    atras.lineTo(cx + c.rx + 2, c.centro.y() + c.ry + 2);
    atras.lineTo(cx - c.rx - 2, c.centro.y() + c.ry + 2);
    atras.closeSubpath();
    QColor cabelo = kCabelo;
    cabelo.setAlpha(c.pescoco ? 110 : 170);
    p.setPen(Qt::NoPen);
    p.setBrush(cabelo);
    p.drawPath(cabeca.intersected(atras));
    p.setPen(QPen(kContorno, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c.centro, c.rx, c.ry);
    if (c.pescoco) {
        QPen tracejado(kContorno, 1.1, Qt::DashLine);
        p.setPen(tracejado);
        p.drawEllipse(pescoco(c));
    }
}

// A lead: its wire from the contact along the given path, then the contact.
void desenha_fio(QPainter& p, const QColor& cor, const QPainterPath& fio)
{
    QPen caneta(cor, 2.2);
    caneta.setCapStyle(Qt::RoundCap);
    p.setPen(caneta);
    p.setBrush(Qt::NoBrush);
    p.drawPath(fio);
}

void desenha_contato(QPainter& p, const QColor& cor, QPointF c, double raio)
{
    p.setPen(QPen(cor.darker(160), 1));
    p.setBrush(cor);
    p.drawEllipse(c, raio, raio);
}

void desenha_texto_marca(QPainter& p, const MarcaEletrodo& m, int pixels)
{
    if (m.texto.isEmpty()) {
        // The ground sign: a stem and three shortening bars.
        const QRectF a = m.area_texto;
        p.setPen(QPen(m.cor, 2));
        const double x = a.center().x();
        p.drawLine(QPointF(x, a.top() + 1), QPointF(x, a.top() + a.height() * 0.45));
        for (int k = 0; k < 3; ++k) {
            const double y = a.top() + a.height() * (0.45 + 0.18 * k);
            const double meia = a.width() * (0.45 - 0.14 * k);
            p.drawLine(QPointF(x - meia, y), QPointF(x + meia, y));
        }
        return;
    }
    // A white halo keeps the letter readable over the skin and the hair.
    QPainterPath caminho;
    const QFont f = fonte_pixels(pixels, true);
    const QFontMetricsF fm(f);
    const QRectF limites = fm.tightBoundingRect(m.texto);
    const QPointF base(m.area_texto.center().x() - limites.center().x(), m.area_texto.center().y() - limites.center().y());
    caminho.addText(base, f, m.texto);
    p.setPen(QPen(kFundo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(caminho);
    p.setPen(Qt::NoPen);
    p.setBrush(m.cor);
    p.drawPath(caminho);
}

// The electrodes of one view, in the 200 x 200 frame of the view.
struct Eletrodo {
    QChar letra;
    QString texto;
    QPointF contato;
    QRectF area_texto;
    QPainterPath fio;  // from the contact to the edge of the view
};

QPainterPath fio(QPointF de, QPointF c1, QPointF c2, QPointF ate)
{
    QPainterPath f;
    f.moveTo(de);
    f.cubicTo(c1, c2, ate);
    return f;
}

std::vector<Eletrodo> eletrodos_vista(FiguraEletrodos f, bool polaridade)
{
    const QRectF letra(-7, -9, 14, 18);
    auto em = [&](QPointF centro) { return letra.translated(centro); };
    switch (f) {
    case FiguraEletrodos::Bera: {
        const QPointF v(88, 60), r(113, 60), d = orelha(kCabecaGrande, true) + QPointF(0, 10),
                      e = orelha(kCabecaGrande, false) + QPointF(0, 10);
        return {
            {'V', "V", v, em({72, 60}), fio(v, {88, 40}, {88, 16}, {88, 0})},
            {'R', "R", r, em({129, 60}), fio(r, {117, 40}, {128, 16}, {134, 0})},
            {'D', "D", d, em({d.x() + 19, d.y() - 4}), fio(d, {d.x(), d.y() + 30}, {172, 170}, {176, 200})},
            {'E', "E", e, em({e.x() - 19, e.y() - 4}), fio(e, {e.x(), e.y() + 30}, {28, 170}, {24, 200})},
        };
    }
    case FiguraEletrodos::Ecochg:
    case FiguraEletrodos::EcochgCorte: {
        const QPointF o_esq = orelha(kCabecaGrande, false);
        const QPointF r(100, 56), d = orelha(kCabecaGrande, true) + QPointF(0, 10), e = o_esq + QPointF(0, 10),
                      v = o_esq + QPointF(3, -3);  // in the ear canal
        return {
            {'R', "R", r, em({115, 56}), fio(r, {118, 40}, {130, 16}, {136, 0})},
            {'D', "D", d, em({d.x() + 19, d.y() - 4}), fio(d, {d.x(), d.y() + 30}, {172, 170}, {176, 200})},
            {'E', "E", e, em({e.x() - 17, e.y() + 10}), fio(e, {e.x(), e.y() + 30}, {44, 170}, {50, 200})},
            {'V', "V", v, em({o_esq.x() - 4, o_esq.y() - 34}), fio(v, {22, v.y() - 4}, {6, 70}, {0, 44})},
        };
    }
    case FiguraEletrodos::Vemp:
    case FiguraEletrodos::VempPolaridade: {
        // The neck's front, under the chin: right and left sides, middle.
        const QPointF r(100, 46), d(121, 96), v(100, 88), e(79, 96);
        auto t = [&](const char* letra_txt, const char* sinal) {
            return QString::fromUtf8(polaridade ? sinal : letra_txt);
        };
        return {
            {'R', polaridade ? QString() : QStringLiteral("R"), r, em({116, 44}), fio(r, {112, 34}, {124, 14}, {130, 0})},
            {'D', t("D", "\u2212"), d, em({139, 92}), fio(d, {128, 130}, {150, 170}, {160, 200})},
            {'V', t("V", "+"), v, em({100, 69}), fio(v, {100, 130}, {100, 170}, {100, 200})},
            {'E', t("E", "\u2212"), e, em({61, 92}), fio(e, {72, 130}, {50, 170}, {40, 200})},
        };
    }
    }
    return {};
}

// One view in `area` (its 200 x 200 frame scaled to the area), with the
// caption that says from where the head is seen.
void desenha_vista(QPainter& p, FiguraEletrodos f, bool polaridade, const QRectF& area, int pixels_texto)
{
    p.save();
    p.translate(area.topLeft());
    p.scale(area.width() / 200.0, area.height() / 200.0);
    p.setClipRect(QRectF(0, 0, 200, 200));
    const bool pescoco = f == FiguraEletrodos::Vemp || f == FiguraEletrodos::VempPolaridade;
    desenha_cabeca(p, pescoco ? kCabecaPescoco : kCabecaGrande);
    const auto lista = eletrodos_vista(f, polaridade);
    for (const Eletrodo& e : lista)
        desenha_fio(p, cor_eletrodo(e.letra, f), e.fio);
    for (const Eletrodo& e : lista)
        desenha_contato(p, cor_eletrodo(e.letra, f), e.contato, e.letra == 'V' && !pescoco && f != FiguraEletrodos::Bera ? 4 : 5);
    for (const Eletrodo& e : lista)
        desenha_texto_marca(p, {e.letra, e.texto, cor_eletrodo(e.letra, f), e.contato, e.area_texto},
                            e.texto.size() == 1 && !e.texto[0].isLetter() ? pixels_texto + 7 : pixels_texto);
    p.setFont(fonte_pixels(10, false));
    p.setPen(kTextoLegenda);
    p.drawText(QRectF(3, 2, 96, 13), Qt::AlignLeft | Qt::AlignVCenter, platform::LoadResString(TEXTO_VISTA_DE_CIMA));
    p.restore();
}

// Where the views of each picture lie, in its natural pixels.
struct Vista {
    QRectF area;
    bool polaridade;
};

std::vector<Vista> vistas(FiguraEletrodos f)
{
    switch (f) {
    case FiguraEletrodos::VempPolaridade:
        return {{QRectF(0, 0, 206.5, 206), false}, {QRectF(206.5, 0, 206.5, 206), true}};
    case FiguraEletrodos::EcochgCorte:
        return {{QRectF(380, 34, 260, 260), false}};
    default:
        return {{QRectF(0, 0, 200, 200), false}};
    }
}

void texto_legenda(QPainter& p, const QRectF& area, int entrada, int alinhamento = Qt::AlignCenter,
                   const QColor& cor = kTextoLegenda)
{
    p.setFont(fonte_pixels(11, false));
    p.setPen(cor);
    p.drawText(area, alinhamento, platform::LoadResString(entrada));
}

void guia(QPainter& p, QPointF de, QPointF ate, const QColor& cor = kGuia)
{
    p.setPen(QPen(cor, 1));
    p.drawLine(de, ate);
    p.setBrush(cor);
    p.setPen(Qt::NoPen);
    p.drawEllipse(ate, 1.8, 1.8);
}

// The section of the left ear, cut across and seen from above as the head
// beside it: the outer ear on the left, the canal running inwards (to the
// right) to the ear drum, where the extratympanic electrode rests. Its
// shapes are laid out in the 640-pixel frame from the right edge leftwards
// and drawn mirrored; `espelho` gives where a point or a text lands.
QPointF espelho(QPointF q) { return {640 - q.x(), q.y()}; }
QRectF espelho(const QRectF& r) { return {640 - r.right(), r.top(), r.width(), r.height()}; }
int espelho_alinhamento(int a)
{
    if (a & Qt::AlignLeft)
        return (a & ~Qt::AlignLeft) | Qt::AlignRight;
    if (a & Qt::AlignRight)
        return (a & ~Qt::AlignRight) | Qt::AlignLeft;
    return a;
}

void desenha_corte(QPainter& p)
{
    const QColor cor_v = cor_eletrodo('V', FiguraEletrodos::EcochgCorte);
    p.setFont(fonte_pixels(12, true));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(espelho(QRectF(262, 4, 376, 22)), Qt::AlignCenter, platform::LoadResString(TEXTO_TITULO_CORTE));

    p.save();
    p.setTransform(QTransform(-1, 0, 0, 1, 640, 0), true);
    // The temporal bone.
    QPainterPath osso;
    osso.addRoundedRect(QRectF(276, 40, 290, 250), 18, 18);
    p.setPen(QPen(kOssoContorno, 1.2));
    p.setBrush(kOsso);
    p.drawPath(osso);
    // The outer ear: pinna and concha.
    QPainterPath pavilhao;
    pavilhao.moveTo(566, 78);
    pavilhao.cubicTo(596, 40, 642, 70, 630, 130);
    pavilhao.cubicTo(624, 172, 612, 206, 606, 232);
    pavilhao.cubicTo(600, 264, 576, 272, 566, 252);
    pavilhao.closeSubpath();
    p.setPen(QPen(kContorno, 1.4));
    p.setBrush(kPele);
    p.drawPath(pavilhao);
    QPainterPath anti_helice;
    anti_helice.moveTo(578, 86);
    anti_helice.cubicTo(606, 78, 622, 110, 608, 150);
    p.setBrush(Qt::NoBrush);
    p.drawPath(anti_helice);
    p.setBrush(kPele.darker(108));
    p.drawEllipse(QPointF(580, 171), 13, 24);
    // The ear canal, from the concha to the ear drum.
    QPainterPath meato;
    meato.moveTo(446, 154);
    meato.cubicTo(490, 150, 540, 158, 584, 156);
    meato.lineTo(584, 186);
    meato.cubicTo(540, 186, 490, 192, 434, 188);
    meato.closeSubpath();
    p.setPen(QPen(kContorno, 1.4));
    p.setBrush(QColor(255, 244, 238));
    p.drawPath(meato);
    // The middle ear with its ossicles.
    p.setPen(QPen(kOssoContorno, 1.2));
    p.setBrush(QColor(255, 252, 246));
    p.drawEllipse(QPointF(414, 170), 24, 38);
    p.setPen(QPen(kOssoContorno.darker(130), 1));
    p.setBrush(QColor(214, 192, 150));
    QPainterPath ossiculos;
    ossiculos.moveTo(440, 172);
    ossiculos.lineTo(423, 152);
    ossiculos.addEllipse(QPointF(421, 147), 5, 5);
    ossiculos.moveTo(418, 150);
    ossiculos.lineTo(407, 166);
    ossiculos.lineTo(396, 171);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(176, 150, 104), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(ossiculos);
    // The ear drum, oblique across the end of the canal.
    p.setPen(QPen(QColor(200, 120, 120), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(447, 151), QPointF(434, 191));
    // The inner ear: cochlea, semicircular canals and nerve.
    p.setPen(QPen(QColor(214, 196, 96), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(330, 190), QPointF(282, 206));
    p.setPen(QPen(kOssoContorno, 1));
    p.setBrush(QColor(246, 220, 214));
    p.drawEllipse(QPointF(352, 178), 32, 30);
    QPainterPath espiral;
    for (int k = 0; k <= 120; ++k) {
        const double t = k / 120.0;
        const double a = t * 2.6 * 2 * M_PI;
        const double raio = 27 * (1 - 0.82 * t);
        const QPointF q(352 + raio * std::cos(a), 178 + raio * std::sin(a) * 0.92);
        if (k == 0)
            espiral.moveTo(q);
        else
            espiral.lineTo(q);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOrgaoInterno, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(espiral);
    // The three semicircular canals over the vestibule.
    p.drawArc(QRectF(350, 96, 30, 28), -30 * 16, 240 * 16);
    p.drawArc(QRectF(334, 116, 24, 26), 70 * 16, 220 * 16);
    p.drawArc(QRectF(372, 118, 26, 22), -110 * 16, 220 * 16);

    // The electrode: its lead comes in from outside along the canal and its
    // tip rests against the ear drum.
    QPainterPath fio_v;
    fio_v.moveTo(450, 171);
    fio_v.cubicTo(500, 168, 560, 172, 584, 171);
    fio_v.cubicTo(612, 170, 626, 210, 634, 299);
    QPen caneta(cor_v, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(caneta);
    p.setBrush(Qt::NoBrush);
    p.drawPath(fio_v);
    desenha_contato(p, cor_v, QPointF(451, 171), 6.5);
    p.restore();

    // The labels and their guide lines.
    texto_legenda(p, espelho(QRectF(496, 28, 140, 14)), TEXTO_PAVILHAO, espelho_alinhamento(Qt::AlignRight | Qt::AlignVCenter));
    guia(p, espelho(QPointF(600, 43)), espelho(QPointF(612, 78)));
    texto_legenda(p, espelho(QRectF(420, 212, 144, 14)), TEXTO_MEATO, espelho_alinhamento(Qt::AlignRight | Qt::AlignVCenter));
    guia(p, espelho(QPointF(500, 212)), espelho(QPointF(500, 188)));
    texto_legenda(p, espelho(QRectF(360, 246, 140, 14)), TEXTO_MEMBRANA, espelho_alinhamento(Qt::AlignLeft | Qt::AlignVCenter));
    guia(p, espelho(QPointF(420, 246)), espelho(QPointF(437, 189)));
    texto_legenda(p, espelho(QRectF(380, 52, 100, 14)), TEXTO_ORELHA_MEDIA, espelho_alinhamento(Qt::AlignLeft | Qt::AlignVCenter));
    guia(p, espelho(QPointF(412, 66)), espelho(QPointF(412, 134)));
    texto_legenda(p, espelho(QRectF(288, 256, 80, 14)), TEXTO_COCLEA, espelho_alinhamento(Qt::AlignLeft | Qt::AlignVCenter));
    guia(p, espelho(QPointF(318, 256)), espelho(QPointF(342, 204)));
    texto_legenda(p, espelho(QRectF(444, 100, 120, 30)), TEXTO_ELETRODO_EXTRATIMPANICO, Qt::AlignCenter, cor_v.darker(125));
    guia(p, espelho(QPointF(478, 130)), espelho(QPointF(458, 165)), cor_v.darker(125));
}

} // namespace

QSize tamanho_natural(FiguraEletrodos f)
{
    switch (f) {
    case FiguraEletrodos::EcochgCorte: return {640, 299};
    case FiguraEletrodos::VempPolaridade: return {413, 206};
    default: return {200, 200};
    }
}

QColor cor_eletrodo(QChar eletrodo, FiguraEletrodos f)
{
    switch (eletrodo.unicode()) {
    case 'V':
        return f == FiguraEletrodos::Ecochg || f == FiguraEletrodos::EcochgCorte ? QColor(118, 168, 0) : QColor(0, 150, 0);
    case 'D': return {220, 0, 0};
    case 'E': return {0, 0, 220};
    default: return {0, 0, 0};
    }
}

std::vector<MarcaEletrodo> marcas_eletrodos(FiguraEletrodos f)
{
    std::vector<MarcaEletrodo> r;
    for (const Vista& v : vistas(f)) {
        QTransform t;
        t.translate(v.area.left(), v.area.top());
        t.scale(v.area.width() / 200.0, v.area.height() / 200.0);
        for (const Eletrodo& e : eletrodos_vista(f, v.polaridade))
            r.push_back({e.letra, e.texto, cor_eletrodo(e.letra, f), t.map(e.contato), t.mapRect(e.area_texto)});
    }
    return r;
}

QTransform transformacao_figura(FiguraEletrodos f, const QRectF& area)
{
    const QSizeF natural = tamanho_natural(f);
    const double escala = std::min(area.width() / natural.width(), area.height() / natural.height());
    QTransform t;
    t.translate(area.center().x() - natural.width() * escala / 2, area.center().y() - natural.height() * escala / 2);
    t.scale(escala, escala);
    return t;
}

void desenha_figura_eletrodos(QPainter& p, FiguraEletrodos f, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(area, kFundo);
    p.setTransform(transformacao_figura(f, area), true);
    const QSize natural = tamanho_natural(f);
    p.setClipRect(QRectF(QPointF(0, 0), QSizeF(natural)));
    if (f == FiguraEletrodos::VempPolaridade) {
        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.drawLine(QPointF(206.5, 8), QPointF(206.5, 198));
    }
    for (const Vista& v : vistas(f))
        desenha_vista(p, f, v.polaridade, v.area, 15);
    if (f == FiguraEletrodos::EcochgCorte)
        desenha_corte(p);
    p.restore();
}

QuadroFiguraEletrodos::QuadroFiguraEletrodos(FiguraEletrodos f, QWidget* parent) : QFrame(parent), figura_(f)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(false);
}

QRectF QuadroFiguraEletrodos::area_figura() const
{
    return QRectF(contentsRect());
}

QSize QuadroFiguraEletrodos::sizeHint() const
{
    const int borda = 2 * frameWidth();
    return tamanho_natural(figura_) + QSize(borda, borda);
}

QSize QuadroFiguraEletrodos::minimumSizeHint() const
{
    const int borda = 2 * frameWidth();
    return tamanho_natural(figura_) / 2 + QSize(borda, borda);
}

void QuadroFiguraEletrodos::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        desenha_figura_eletrodos(p, figura_, area_figura());
    }
    QFrame::paintEvent(e);
}

} // namespace eletrodos
