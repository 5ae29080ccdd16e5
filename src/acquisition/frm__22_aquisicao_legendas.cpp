#include "acquisition/frm__22_aquisicao_legendas.h"

#include "platform/status_line.h"

#include "platform/largura_tela.h"
#include "platform/picture_box.h"

#include <QGroupBox>
#include <QPainter>
#include <QLabel>
#include <QBoxLayout>

namespace dialogos {

namespace {
int px(int twips) { return twips / 15; }

// The mark symbols and connector paths drawn over the results frame.
class SimbolosLegenda : public QWidget {
public:
    explicit SimbolosLegenda(QWidget* pai) : QWidget(pai)
    {
        setObjectName(QStringLiteral("simbolos_legenda"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(pai->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (const TracoLegenda& t : tracos_legenda()) {
            p.setPen(QPen(platform::vb_color(t.cor), t.largura));
            const QRect r(QPoint(px(t.x1), px(t.y1)), QPoint(px(t.x2), px(t.y2)));
            switch (t.tipo) {
            case TracoLegenda::Tipo::Linha: p.drawLine(px(t.x1), px(t.y1), px(t.x2), px(t.y2)); break;
            case TracoLegenda::Tipo::Circulo:
                p.setBrush(palette().button());
                p.drawEllipse(r);
                break;
            case TracoLegenda::Tipo::Quadrado:
                p.setBrush(palette().button());
                p.drawRect(r);
                break;
            }
            p.setBrush(Qt::NoBrush);
        }
    }
};
} // namespace

frm__22_aquisicao_legendas::frm__22_aquisicao_legendas(uint8_t g_tipo_exame, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm__22_aquisicao_legendas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    const TextosLegenda t = textos_legenda();
    const ArranjoLegenda a = arranjo_legenda(g_tipo_exame);
    setWindowTitle(t.titulo);
    platform::instala_dica(this, t.dica);

    const QString estilo_quadro = QStringLiteral("QGroupBox { font-weight: bold; color: #C04000; }");
    // Each frame starts at its design size, its contents placed in it as
    // designed; the layout below puts the frames side by side, so that a
    // frame grown to hold its captions pushes its neighbour aside instead of
    // running over it.
    auto quadro = [&](const QString& titulo, int w, int h) {
        auto* q = new QGroupBox(titulo, this);
        q->setStyleSheet(estilo_quadro);
        q->resize(px(w), px(h));
        fra__legendas << q;
        return q;
    };
    QGroupBox* amp = quadro(t.quadros[0], 3840, 1185);
    QGroupBox* res = quadro(t.quadros[1], 3840, a.altura_quadro_resultados);
    QGroupBox* ele = quadro(t.quadros[2], a.largura_quadro_eletrodos, a.altura_quadro_eletrodos);

    auto rotulo = [&](QWidget* pai, const QString& texto, int x, int y) {
        auto* l = new QLabel(texto, pai);
        l->move(px(x), px(y));
        l->adjustSize();
        return l;
    };
    for (int k = 0; k < 11; ++k)
        lbl__geral__linha << nullptr;
    const int topos_amp[3] = {270, 525, 795};
    for (int k = 0; k < 3; ++k)
        lbl__geral__linha[k] = rotulo(amp, t.amplificador[k], 135, topos_amp[k]);
    const int topos_cod[4] = {1680, 1935, 2190, 2430};
    for (int k = 0; k < 4; ++k)
        lbl__geral__linha[3 + k] = rotulo(res, t.codigos_resultado[k], 1155, topos_cod[k]);
    const int topos_marca[4] = {570, 810, 1050, 1290};
    for (int k = 0; k < 4; ++k)
        lbl__geral__linha[7 + k] = rotulo(res, t.marcas[k], 1665, topos_marca[k]);
    (new SimbolosLegenda(res))->lower();
    QLabel* notacao = rotulo(res, t.notacao, 180, 315);
    QFont f = notacao->font();
    f.setBold(true);
    f.setUnderline(true);
    notacao->setFont(f);
    notacao->adjustSize();

    auto figura = [&](const char* nome, eletrodos::FiguraEletrodos f, int x) {
        auto* l = new eletrodos::QuadroFiguraEletrodos(f, ele);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(QRect(QPoint(px(x), px(240)), l->sizeHint()));
        l->hide();
        return l;
    };
    img__ecochg = figura("img__ecochg", eletrodos::FiguraEletrodos::EcochgCorte, 540);
    img__centro_impedancia_bera = figura("img__centro_impedancia_bera", eletrodos::FiguraEletrodos::Bera, 555);
    img__centro_impedancia_vemp = figura("img__centro_impedancia_vemp", eletrodos::FiguraEletrodos::VempPolaridade, 540);
    eletrodos::QuadroFiguraEletrodos* mostrada = img__centro_impedancia_bera;
    switch (a.figura) {
    case ArranjoLegenda::Figura::Ecochg: mostrada = img__ecochg; break;
    case ArranjoLegenda::Figura::Vemp: mostrada = img__centro_impedancia_vemp; break;
    case ArranjoLegenda::Figura::Bera: break;
    }
    mostrada->show();
    // The design's frames were drawn for Windows fonts: each grows to hold
    // its captions, never below its design size.
    auto ajusta = [&](QGroupBox* q) {
        const QRect dentro = q->childrenRect();
        q->setMinimumSize(q->size().expandedTo(QSize(dentro.right() + px(135), dentro.bottom() + px(90))));
    };
    for (int k = 0; k < 4; ++k)
        lbl_pic << rotulo(ele, t.eletrodos[k], 270, a.topos_rotulos_eletrodos[k]);
    for (QGroupBox* q : fra__legendas)
        ajusta(q);

    auto* coluna = new QVBoxLayout;
    coluna->setSpacing(1);
    coluna->addWidget(amp);
    coluna->addWidget(res, 1);
    auto* janela = new QHBoxLayout(this);
    janela->setContentsMargins(0, 0, px(60), px(60));
    janela->setSpacing(2);
    janela->addLayout(coluna);
    janela->addWidget(ele, 0, Qt::AlignTop);

    // The picture at its natural size; on a screen too narrow for the window
    // (the EcochG picture on the 800 layout) the picture is drawn smaller,
    // and its frame and the labels below it take in what it gave up.
    // The window's own border lies outside its width: room is kept for it.
    constexpr int kBordasJanela = 16;
    const int excesso = janela->sizeHint().width() + kBordasJanela - platform::area_tela().width();
    if (excesso > 0) {
        const QSize natural = mostrada->size();
        const QSize menor = natural.scaled(std::max(natural.width() - excesso, mostrada->minimumSizeHint().width()),
                                           natural.height(), Qt::KeepAspectRatio);
        mostrada->resize(menor);
        const QSize reducao = natural - menor;
        for (QLabel* l : lbl_pic)
            l->move(l->x(), l->y() - reducao.height());
        ele->setMinimumSize(0, 0);
        ele->resize(QSize(px(a.largura_quadro_eletrodos), px(a.altura_quadro_eletrodos)) - reducao);
        ajusta(ele);
    }
    janela->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace dialogos
