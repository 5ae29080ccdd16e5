#pragma once
// Reading an electrode placement picture off the screen: the picture is not
// blank, and each electrode's contact and letter (or polarity sign) are
// drawn in its lead's colour where the placement puts it. The places are
// this file's own, from where the electrodes go on the patient; the
// picture's mark list only says where inside them to look.
#include "acquisition/figuras_eletrodos.h"

#include <QImage>
#include <QLineF>
#include <algorithm>
#include <QTransform>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace leitura_figuras {

using eletrodos::FiguraEletrodos;
using eletrodos::QuadroFiguraEletrodos;

inline const QColor kVerde(0, 150, 0), kVerdeAmarelo(118, 168, 0), kVermelho(220, 0, 0), kAzul(0, 0, 220), kPreto(0, 0, 0);

inline bool cor_proxima(QColor a, QColor b, int tolerancia = 40)
{
    return std::abs(a.red() - b.red()) < tolerancia && std::abs(a.green() - b.green()) < tolerancia
           && std::abs(a.blue() - b.blue()) < tolerancia;
}

inline int conta_cor(const QImage& img, QRect area, QColor cor, int tolerancia = 40)
{
    int n = 0;
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += cor_proxima(img.pixelColor(x, y), cor, tolerancia);
    return n;
}

// The centres of the contacts drawn in a lead's colour inside `area` of a
// grab, read from the pixels alone: a contact is a filled disc, so its
// pixels are those whose 5 x 5 neighbourhood is all of the colour (a wire
// or a letter's stroke is thinner); they are grouped into discs by
// nearness, left to right.
inline std::vector<QPointF> contatos_lidos(const QImage& img, QRect area, QColor cor)
{
    area = area.intersected(img.rect().adjusted(2, 2, -2, -2));
    std::vector<QPointF> somas;
    std::vector<int> contagens;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            bool cheio = true;
            for (int dy = -2; dy <= 2 && cheio; ++dy)
                for (int dx = -2; dx <= 2 && cheio; ++dx)
                    cheio = cor_proxima(img.pixelColor(x + dx, y + dy), cor);
            if (!cheio)
                continue;
            size_t k = 0;
            for (; k < somas.size(); ++k)
                if (QLineF(somas[k] / contagens[k], QPointF(x, y)).length() < 12)
                    break;
            if (k == somas.size()) {
                somas.emplace_back(0, 0);
                contagens.push_back(0);
            }
            somas[k] += QPointF(x, y);
            ++contagens[k];
        }
    std::vector<QPointF> centros;
    for (size_t k = 0; k < somas.size(); ++k)
        centros.push_back(somas[k] / contagens[k]);
    std::sort(centros.begin(), centros.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    return centros;
}

// Where the placement puts an electrode, as a fraction of the picture:
// the head seen from above with the nose up, so the patient's left ear (E)
// is on the viewer's left and the right ear (D) on the viewer's right.
struct Esperado {
    char eletrodo;
    const char* texto;  // "" for the ground sign
    QColor cor;
    QRectF regiao;      // x, y, width, height in fractions of the picture
};

struct CasoFigura {
    FiguraEletrodos figura;
    std::vector<Esperado> eletrodos;
};

inline const std::vector<CasoFigura>& casos_figuras()
{
    static const std::vector<CasoFigura> casos = {
        {FiguraEletrodos::Bera,
         {{'V', "V", kVerde, {0.3, 0.2, 0.2, 0.2}},        // on the forehead, behind the nose
          {'R', "R", kPreto, {0.5, 0.2, 0.25, 0.2}},       // beside it
          {'D', "D", kVermelho, {0.75, 0.5, 0.25, 0.2}},   // right ear lobe, on the viewer's right
          {'E', "E", kAzul, {0.0, 0.5, 0.25, 0.2}}}},      // left ear lobe, on the viewer's left
        {FiguraEletrodos::Ecochg,
         {{'R', "R", kPreto, {0.4, 0.2, 0.25, 0.15}},      // top of the forehead
          {'D', "D", kVermelho, {0.75, 0.5, 0.25, 0.2}},
          {'E', "E", kAzul, {0.0, 0.55, 0.25, 0.2}},
          {'V', "V", kVerdeAmarelo, {0.05, 0.35, 0.2, 0.25}}}},  // into the left ear canal
        {FiguraEletrodos::Vemp,
         {{'R', "R", kPreto, {0.4, 0.15, 0.25, 0.15}},
          {'D', "D", kVermelho, {0.58, 0.4, 0.2, 0.15}},   // neck, right side
          {'V', "V", kVerde, {0.42, 0.28, 0.16, 0.18}},    // neck, middle
          {'E', "E", kAzul, {0.22, 0.4, 0.2, 0.15}}}},     // neck, left side
        {FiguraEletrodos::VempPolaridade,
         {{'R', "R", kPreto, {0.2, 0.15, 0.125, 0.15}},
          {'D', "D", kVermelho, {0.29, 0.4, 0.1, 0.15}},
          {'V', "V", kVerde, {0.21, 0.28, 0.08, 0.18}},
          {'E', "E", kAzul, {0.11, 0.4, 0.1, 0.15}},
          {'R', "", kPreto, {0.7, 0.15, 0.125, 0.15}},     // the second view: polarity signs
          {'D', "\u2212", kVermelho, {0.79, 0.4, 0.1, 0.15}},
          {'V', "+", kVerde, {0.71, 0.28, 0.08, 0.18}},
          {'E', "\u2212", kAzul, {0.61, 0.4, 0.1, 0.15}}}},
        {FiguraEletrodos::EcochgCorte,
         {{'R', "R", kPreto, {0.78, 0.28, 0.08, 0.14}},    // the view of the head in the right part
          {'D', "D", kVermelho, {0.9, 0.58, 0.1, 0.14}},
          {'E', "E", kAzul, {0.6, 0.6, 0.1, 0.18}},
          {'V', "V", kVerdeAmarelo, {0.62, 0.4, 0.08, 0.22}}}},
    };
    return casos;
}

inline const CasoFigura& caso_de(FiguraEletrodos f)
{
    for (const CasoFigura& c : casos_figuras())
        if (c.figura == f)
            return c;
    ADD_FAILURE() << "no case for picture " << int(f);
    return casos_figuras().front();
}

// Reads the picture off a grab of the widget showing it.
inline void verifica_figura(const QuadroFiguraEletrodos* quadro, const QImage& img)
{
    const FiguraEletrodos f = quadro->figura();
    SCOPED_TRACE(int(f));
    const QRectF area = quadro->area_figura();
    const QTransform t = eletrodos::transformacao_figura(f, area);
    const QSizeF natural = eletrodos::tamanho_natural(f);
    // Not blank: most of an empty box is its background.
    int desenhados = 0, total = 0;
    for (int y = int(area.top()); y < int(area.bottom()); y += 2)
        for (int x = int(area.left()); x < int(area.right()); x += 2) {
            ++total;
            desenhados += !cor_proxima(img.pixelColor(x, y), Qt::white, 12);
        }
    EXPECT_GT(desenhados, total / 5) << "the picture is (nearly) blank";

    // A region of the picture, from fractions of it, on the screen.
    auto na_tela = [&](double x, double y, double w, double h) {
        return t.mapRect(QRectF(x * natural.width(), y * natural.height(), w * natural.width(), h * natural.height()))
            .toRect();
    };
    if (f == FiguraEletrodos::EcochgCorte) {
        // The section of the left ear on the left of the picture, its outer
        // ear outermost: its title above it, and the extratympanic
        // electrode's tip on the ear drum at the inner end of the canal.
        int titulo = 0;
        const QRect faixa = na_tela(0.0, 0.0, 0.58, 0.09).intersected(img.rect());
        for (int y = faixa.top(); y <= faixa.bottom(); ++y)
            for (int x = faixa.left(); x <= faixa.right(); ++x)
                titulo += qGray(img.pixel(x, y)) < 110;
        EXPECT_GE(titulo, 60) << "no title over the section";
        const QRect timpano = na_tela(0.28, 0.48, 0.06, 0.18);
        EXPECT_GE(conta_cor(img, timpano, kVerdeAmarelo), 25) << "no electrode at the ear drum";
        EXPECT_GE(conta_cor(img, timpano, QColor(200, 120, 120), 30), 8) << "no ear drum beside the electrode";
    }

    const std::vector<eletrodos::MarcaEletrodo> marcas = eletrodos::marcas_eletrodos(f);
    const CasoFigura& caso = caso_de(f);
    ASSERT_EQ(marcas.size(), caso.eletrodos.size());
    for (size_t k = 0; k < marcas.size(); ++k) {
        const Esperado& e = caso.eletrodos[k];
        const eletrodos::MarcaEletrodo& m = marcas[k];
        SCOPED_TRACE(std::string(1, e.eletrodo) + " " + e.texto);
        EXPECT_EQ(m.eletrodo, QLatin1Char(e.eletrodo));
        EXPECT_EQ(m.texto, QString::fromUtf8(e.texto));
        const QRectF regiao(e.regiao.x() * natural.width(), e.regiao.y() * natural.height(),
                            e.regiao.width() * natural.width(), e.regiao.height() * natural.height());
        EXPECT_TRUE(regiao.contains(m.contato)) << "contact outside its place";
        EXPECT_TRUE(regiao.contains(m.area_texto)) << "letter outside its place";
        // The contact shows its lead's colour on the screen.
        const QPoint contato = t.map(m.contato).toPoint();
        EXPECT_GE(conta_cor(img, QRect(contato - QPoint(1, 1), QSize(3, 3)), e.cor), 5) << "no contact at its place";
        // The letter (or sign) is drawn in that colour: strokes, not a block.
        const QRect letra = t.mapRect(m.area_texto).toRect();
        const int tinta = conta_cor(img, letra, e.cor);
        EXPECT_GE(tinta, 10) << "no letter at its place";
        EXPECT_LE(tinta, letra.width() * letra.height() * 3 / 4) << "a filled block, not a letter";
    }
}

} // namespace leitura_figuras
