#pragma once
// The pictures of where the electrodes go on the patient, shown by the
// impedance test and by the information window. They are drawn as vectors
// in the coordinates of their natural size (the pixel sizes the windows
// were designed around) and scaled to whatever box shows them, so they stay
// sharp at any size. Each electrode is a contact in the colour of its lead,
// its wire and its letter (or, in the second VEMP view, its polarity sign).
// The head is seen from above with the nose at the top, as electrode maps
// are drawn, and each view says so: the patient's left ear is on the
// viewer's left, on the side of the left ear's gauge in the impedance test.
#include <QChar>
#include <QColor>
#include <QFrame>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <vector>

class QPainter;

namespace eletrodos {

// Named by the resource number the windows load them by.
enum class FiguraEletrodos {
    EcochgCorte = 191,     // the EcochG view beside the section of the left ear
    Bera = 192,            // V and R on the forehead, D and E at the ears
    Ecochg = 193,          // as 192 with V as a lead into the left ear canal
    Vemp = 194,            // R on the forehead, D, V and E on the neck under the chin
    VempPolaridade = 195,  // two views of 194: lettered, and with polarity signs
};

QSize tamanho_natural(FiguraEletrodos f);

// The colour of an electrode's lead ('V', 'D', 'E', 'R'): the vertex lead is
// green (the EcochG canal lead yellow-green), the right ear red, the left
// ear blue and the reference black.
QColor cor_eletrodo(QChar eletrodo, FiguraEletrodos f);

struct MarcaEletrodo {
    QChar eletrodo;     // 'V', 'D', 'E' or 'R'
    QString texto;      // the letter, a polarity sign, or empty for the ground sign
    QColor cor;
    QPointF contato;    // centre of the contact, natural pixels
    QRectF area_texto;  // where the text (or ground sign) is drawn, natural pixels
};
// Every marked electrode of a picture, in drawing order.
std::vector<MarcaEletrodo> marcas_eletrodos(FiguraEletrodos f);

// The mapping from natural pixels into `area`: scaled to fit, proportions
// kept, centred.
QTransform transformacao_figura(FiguraEletrodos f, const QRectF& area);
void desenha_figura_eletrodos(QPainter& p, FiguraEletrodos f, const QRectF& area);

// The bordered picture box of the windows: the picture fills the inside of
// the border. Its size hint is the natural size; it may be shown smaller
// (the 800 layout) down to half of it.
class QuadroFiguraEletrodos : public QFrame {
    Q_OBJECT
public:
    explicit QuadroFiguraEletrodos(FiguraEletrodos f, QWidget* parent = nullptr);
    FiguraEletrodos figura() const { return figura_; }
    // Where the picture lies inside the widget.
    QRectF area_figura() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    FiguraEletrodos figura_;
};

} // namespace eletrodos
