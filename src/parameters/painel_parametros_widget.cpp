/*
 * Builds the exam configuration panel, a bar of ear keys above tab pages that scroll, and ties its
 * lists and sliders to fields of the record p_ through the binding vinculo_. The monta_ methods
 * run once from the constructor, after the binding exists, and hand it each control as they make
 * it. Clicks with a controller handler run it when c_ is set, then atualiza() refreshes the
 * controls and a signal tells the host. Hovering reaches the controller through eventFilter.
 * Object names tie the parts together: hover handling, mostra_parte and the accessors at the end
 * find widgets by them.
 */
#include "parameters/painel_parametros_widget.h"

#include "parameters/rotulos_valores.h"
#include "platform/largura_tela.h"
#include "platform/nomes_acessiveis.h"
#include "platform/string_table.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace parametros {

namespace {

using platform::LoadResString;

// A label that answers a click: a slider's name and value labels run their
// Click handler (lbl__nome_Click, lbl__valor_Click). A disabled label takes
// no clicks (Qt sends it no mouse events).
class RotuloClicavel : public QLabel {
public:
    RotuloClicavel(const QString& texto, std::function<void()> acao, QWidget* parent)
        : QLabel(texto, parent), acao_(std::move(acao))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* ev) override
    {
        // The action runs on release, and just when the left button comes up inside the label, so
        // dragging off before letting go cancels the click. An empty acao_ makes the label inert
        // instead of throwing on the call.
        if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()) && acao_)
            acao_();
        QLabel::mouseReleaseEvent(ev);
    }

private:
    std::function<void()> acao_;
};

// A slider of the panel as the accessibility bus carries it: its value,
// bounds and step in the figures of its value label (the nHL figure of a
// level on the nHL scale, the rate in stimuli per second), and the label's
// text (figure and unit) as its value text and description, so that a
// screen reader says what the label shows. A figure a reader sets is taken
// to the nearest slider position.
constexpr char kRotuloDoSlider[] = "quorvel_rotulo_do_slider";

// Made by fabrica_sliders for sliders that carry the label property. The queries not answered
// here, the accessible name among them, go to QAccessibleWidget, so setAccessibleName on the
// slider still counts.
class SliderNoRotulo : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderNoRotulo(QSlider* s) : QAccessibleWidget(s, QAccessible::Slider) {}

    // The cast to the value interface matters: it is the second base and sits at another address
    // than the object, so a bare this returned as void* would be read as the wrong type.
    void* interface_cast(QAccessible::InterfaceType tipo) override
    {
        if (tipo == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }
    // The label's text is read at each request, so it can't go stale. If the label is gone, the
    // base class answers as for a plain slider.
    QString text(QAccessible::Text tipo) const override
    {
        if (tipo == QAccessible::Value || tipo == QAccessible::Description)
            if (const QLabel* l = rotulo())
                return l->text();
        return QAccessibleWidget::text(tipo);
    }

    QVariant currentValue() const override { return numero(slider()->value()); }
    // Tries each slider position and keeps the one whose figure lies nearest, which needs no
    // inverse of numero() and no rising order of figures. The strict comparison keeps the lower
    // position on a tie: if 10 and 11 read as 10 and 11, a request for 10.5 lands on 10. A variant
    // that is no number converts to 0 and goes to the position nearest 0.
    void setCurrentValue(const QVariant& valor) override
    {
        const double alvo = valor.toDouble();
        int melhor = slider()->value();
        // A negative distance means that nothing has been measured yet, so the first position is
        // taken whatever its figure.
        double distancia = -1;
        for (int v = slider()->minimum(); v <= slider()->maximum(); ++v) {
            const double d = std::abs(numero(v) - alvo);
            if (distancia < 0 || d < distancia) {
                melhor = v;
                distancia = d;
            }
        }
        // The move goes through QSlider::setValue, so a changed position emits valueChanged and
        // whatever is connected to the slider hears of it.
        slider()->setValue(melhor);
    }
    QVariant maximumValue() const override { return numero(slider()->maximum()); }
    QVariant minimumValue() const override { return numero(slider()->minimum()); }
    // The step is the gap between the figures of the minimum and of the position after it, made
    // positive in case the figures fall as the slider rises.
    QVariant minimumStepSize() const override
    {
        const int v = slider()->minimum();
        return std::abs(numero(v + 1) - numero(v));
    }

private:
    // The cast holds because the constructor takes nothing but a QSlider.
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    // The property holds a QPointer, which turns null when the label is destroyed, so callers must
    // be ready for a null result.
    const QLabel* rotulo() const { return slider()->property(kRotuloDoSlider).value<QPointer<QLabel>>(); }
    // The rule of the value labels, with the settings the panel writes them by.
    double numero(int valor) const
    {
        // The global settings serve a slider that has no panel among its parents; inside a panel,
        // the panel's own settings replace them below.
        const typ__ini* ini = &g_ini;
        correcoes_nhl correcoes;
        // The slider sits several levels down, under page, scroll area and tab widget, so the
        // parents are climbed until the nearest panel is met. The climb is repeated on each call,
        // so nothing is cached that a change of parent could spoil.
        for (QWidget* w = slider()->parentWidget(); w; w = w->parentWidget())
            if (auto* painel = qobject_cast<PainelParametrosWidget*>(w)) {
                ini = &painel->ini_rotulos();
                // Only the level sliders convert, on the nHL scale; a lookup
                // that fails reads the plain figure: the bus never sees an
                // error box.
                const QString nome = slider()->objectName();
                const bool nivel = nome == QLatin1String("sld__estimulo") || nome == QLatin1String("sld__mascaramento");
                // With the scale set to "SPL", or for a slider that is not one of the two levels,
                // correcoes keeps its default value and no lookup is made.
                if (nivel && ini->str_gerais_escala_dB != QLatin1String("SPL")) {
                    // If the lookup throws, the assignment never happens and correcoes is still
                    // the default one.
                    try {
                        correcoes = painel->correcoes_rotulos();
                    } catch (const std::exception&) {
                    }
                }
                break;
            }
        // When the rule has no figure for this slider, the bare slider position is reported
        // instead.
        const float f = numero_rotulo_slider(slider()->objectName(), valor, *ini, correcoes).value_or(float(valor));
        // The single as the label writes it (7 significant digits): 17.1, not 17.1000004.
        return QString::number(double(f), 'g', 7).toDouble();
    }
};

// Qt calls an installed factory with a class name and the object. Returning null passes the
// request on, so sliders elsewhere in the program, which lack the property, keep the interface Qt
// gives them.
QAccessibleInterface* fabrica_sliders(const QString& classe, QObject* objeto)
{
    if (classe == QLatin1String("QSlider") && objeto && objeto->property(kRotuloDoSlider).isValid())
        return new SliderNoRotulo(static_cast<QSlider*>(objeto));
    return nullptr;
}

// The slider is heard by the figures of `valor`, its value label.
void ouvido_pelo_rotulo(QSlider* sld, QLabel* valor)
{
    // The initializer of a function static runs once, so the factory goes in with the first slider
    // and is not installed again for the ones that follow.
    static const bool instalada = [] {
        QAccessible::installFactory(fabrica_sliders);
        return true;
    }();
    (void)instalada;
    // Must be set before the query below: the factory looks for this property, and without it the
    // query would cache Qt's plain interface for the slider.
    sld->setProperty(kRotuloDoSlider, QVariant::fromValue(QPointer<QLabel>(valor)));
    // An interface Qt made for it before is dropped: the next request gets ours.
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(sld); i && !dynamic_cast<SliderNoRotulo*>(i))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

// The name is what findChild looks for later, so it has to match the strings used in eventFilter
// and mostra_parte. Without a parent, the widget belongs to nobody until the caller puts it in a
// layout, tab or scroll area.
QWidget* quadro_vazio(const QString& nome, QWidget* parent = nullptr)
{
    auto* w = new QWidget(parent);
    w->setObjectName(nome);
    return w;
}

// The grid of an amplifier page: a caption and its box a row.
QGridLayout* grade_amplificadores(QWidget* pagina)
{
    auto* g = new QGridLayout(pagina);
    g->setContentsMargins(3, 3, 3, 3);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    return g;
}

// The two ear keys' pictures: blue for the left ear, red for the right,
// the colours the adjust panel gives the two ears.
QIcon icone_ouvido(bool esquerdo, bool ver)
{
    QPixmap px(20, 20);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn; the
    // transparent ground lets the key's own background show through.
    px.fill(Qt::transparent);
    QPainter g(&px);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor cor = esquerdo ? QColor(0, 0, 200) : QColor(200, 0, 0);
    g.setPen(QPen(cor, 2));
    if (ver) {
        g.drawEllipse(QRectF(3, 6, 14, 8));
        // The brush is set after the outer ellipse so that this one stays an outline and just the
        // small disc inside it is filled. Both are centred on (10, 10), the middle of the picture.
        g.setBrush(cor);
        g.drawEllipse(QRectF(8, 8, 4, 4));
    } else {
        // the audiogram's ear marks: X left, O right
        if (esquerdo) {
            g.drawLine(4, 4, 16, 16);
            g.drawLine(16, 4, 4, 16);
        } else {
            g.drawEllipse(QRectF(4, 4, 12, 12));
        }
    }
    return QIcon(px);
}

} // namespace

// The binding is made in the initializer list because the monta_ calls in the body all use
// vinculo_. The controller may be null: each use of c_ tests it first, and the panel then works on
// the record and its signals alone.
PainelParametrosWidget::PainelParametrosWidget(PainelParametros& painel, ControladorPainel* controlador,
                                               QWidget* parent)
    : QWidget(parent), p_(painel), c_(controlador), vinculo_(new VinculoPainel(painel, controlador, this))
{
    setObjectName(QStringLiteral("fra__configuracao_exame"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    raiz->setSpacing(3);
    raiz->addWidget(monta_ouvidos());

    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("sst__configuracao_exame"));
    const auto pagina = [abas](QWidget* conteudo, const QString& legenda) {
        // Each page scrolls, so a short screen never clips a control.
        auto* area = new QScrollArea;
        // The scroll area gets a name of its own, derived from the page's, so that a search for
        // the page's name finds the page and not its frame.
        area->setObjectName(conteudo->objectName() + QStringLiteral("_rolagem"));
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // With no horizontal bar, a page wider than its area would be cut off; define_largura_tela
        // gives each area the minimum width that prevents this.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidget(conteudo);
        abas->addTab(area, legenda);
    };
    // The order of these calls fixes the tab indexes: 0 stimulus, 1 acquisition, 2 EEG.
    // mostra_parte addresses tabs 1 and 2 by number, so a page inserted before them must be
    // followed by a change there.
    pagina(monta_estimulo(), QStringLiteral("Estímulo"));
    pagina(monta_aquisicao(), LoadResString(401));
    pagina(monta_eeg(), QStringLiteral("EEG"));
    // The EEG page is built and bound like the others but starts hidden; mostra_parte with
    // Parte::eeg brings its tab up.
    abas->setTabVisible(2, false);
    raiz->addWidget(abas, 1);
    // Comes last because it searches the panel for labels and scroll areas to set fonts and
    // widths; controls added after it would miss both.
    define_largura_tela(platform::largura_tela());
}

// ---- Building ----

void PainelParametrosWidget::liga_nome(QLabel* rotulo)
{
    // The underline is more than decoration: define_largura_tela recognises these labels by it
    // when it replaces their fonts.
    QFont f = rotulo->font();
    f.setUnderline(true);
    rotulo->setFont(f);
}

// Makes two groups of two keys, the ears to stimulate and the ears to show. Just the first group
// is watched for hovering.
QWidget* PainelParametrosWidget::monta_ouvidos()
{
    auto* barra = quadro_vazio(QStringLiteral("fra__ouvidos"));
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // One key of the bar. The key string serves both as object name and as the argument of the
    // click handlers, and valor points at the record's flag that the binding shows as pressed or
    // not.
    struct Tecla {
        const char* key;
        bool esquerdo;
        bool ver;
        int dica;
        bool* valor;
    };
    // Adds a caption and a row of keys to the bar, and returns the row so that the caller can set
    // up hovering on it.
    const auto grupo = [&](const char* nome_rotulo, const QString& legenda, const char* nome_barra,
                           std::initializer_list<Tecla> teclas) {
        auto* l = new QLabel(legenda, barra);
        l->setObjectName(QString::fromLatin1(nome_rotulo));
        h->addWidget(l);
        auto* tlb = quadro_vazio(QString::fromLatin1(nome_barra), barra);
        auto* th = new QHBoxLayout(tlb);
        th->setContentsMargins(0, 0, 0, 0);
        th->setSpacing(0);
        for (const Tecla& t : teclas) {
            auto* b = new QToolButton(tlb);
            const QString key = QString::fromLatin1(t.key);
            b->setObjectName(key);
            b->setCheckable(true);
            b->setAutoRaise(true);
            b->setIcon(icone_ouvido(t.esquerdo, t.ver));
            b->setToolTip(LoadResString(t.dica));
            th->addWidget(b);
            // key and ver are captured by value because t belongs to a temporary list that is gone
            // long before the first click.
            connect(b, &QToolButton::clicked, this, [this, key, ver = t.ver] {
                if (ver)
                    clica_visualizar(key);
                else
                    clica_ouvido(key);
            });
            vinculo_->mostra_pressionado(b, *t.valor);
        }
        h->addWidget(tlb);
        return tlb;
    };
    QWidget* estimular =
        grupo("lbl__ouvido", QStringLiteral("Estímulo:"), "tlb__ouvido_estimular",
              {{"key_esquerdo", true, false, 428, &p_.key_esquerdo}, {"key_direito", false, false, 427, &p_.key_direito}});
    // Without mouse tracking Qt reports moves just while a button is held, and the hover handler
    // would not see a pointer passing over.
    estimular->setMouseTracking(true);
    estimular->installEventFilter(this);
    // Qt delivers a move to the key under the pointer, not to the toolbar behind it, so each key
    // needs tracking and the filter too. eventFilter turns positions on a key back into toolbar
    // positions.
    for (QWidget* b : estimular->findChildren<QToolButton*>()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    h->addSpacing(8);
    grupo("lbl__ver", LoadResString(8217), "tlb__ouvido_visualizar",
          {{"key_esquerdo_ver", true, true, 430, &p_.key_esquerdo_ver},
           {"key_direito_ver", false, true, 431, &p_.key_direito_ver}});
    h->addStretch(1);
    return barra;
}

// Puts a caption and its list in one grid row and binds the list to c. The caller advances its own
// row counter, unlike with linha_slider. A dica of 0 means no tooltip; another value is the string
// table number of the hint.
void PainelParametrosWidget::linha_combo(QGridLayout* g, int linha, const char* nome_rotulo,
                                         const QString& legenda, Combo& c, int dica)
{
    auto* l = new QLabel(legenda);
    l->setObjectName(QString::fromLatin1(nome_rotulo));
    auto* cb = new QComboBox;
    cb->setObjectName(c.nome);
    if (dica)
        cb->setToolTip(LoadResString(dica));
    // The list's width follows a minimum of eight characters and not its longest entry, so a long
    // entry can't widen a page that has no sideways scrolling.
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(8);
    l->setBuddy(cb);
    platform::nomear_pela_legenda(cb, legenda);  // the caption names the list for a screen reader
    g->addWidget(l, linha, 0);
    g->addWidget(cb, linha, 1);
    vinculo_->liga(cb, c);
}

// Fills two grid rows, name and value above and the slider across both columns below, and moves
// linha on by two: in monta_estimulo four sliders starting at row 0 leave it at 8. The value label
// is returned and the name label handed out through rotulo_nome, for callers that bind or name
// them. A null nome_rotulo gives a plain name label with no click and no object name.
QLabel* PainelParametrosWidget::linha_slider(QGridLayout* g, int& linha, const char* nome_rotulo,
                                             const QString& legenda, Slider& s, const char* nome_valor,
                                             QString& texto_valor, QLabel** rotulo_nome)
{
    QLabel* nome = nullptr;
    if (nome_rotulo) {
        // The name is copied into a QString for the handler, which runs long after this call has
        // returned.
        nome = new RotuloClicavel(legenda, [this, n = QString::fromLatin1(nome_rotulo)] { clica_nome(n); }, nullptr);
        nome->setObjectName(QString::fromLatin1(nome_rotulo));
        liga_nome(nome);
    } else {
        // the noise limit's name opens no entry
        nome = new QLabel(legenda);
    }
    if (rotulo_nome)
        *rotulo_nome = nome;
    // The handler keeps a reference to s, so s must be a field that outlives the label, not a
    // temporary. The text starts empty; the binding gets this label together with texto_valor
    // below.
    auto* valor = new RotuloClicavel(QString(), [this, &s] { clica_valor(s); }, nullptr);
    valor->setObjectName(QString::fromLatin1(nome_valor));
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valor->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* sld = new QSlider(Qt::Horizontal);
    sld->setObjectName(s.nome);
    // The caption stands above the slider, not as its buddy: a screen
    // reader gets it as the slider's name.
    ouvido_pelo_rotulo(sld, valor);
    sld->setAccessibleName(platform::nome_da_legenda(legenda));
    sld->setTickPosition(QSlider::TicksBelow);
    sld->setMinimumWidth(120);
    g->addWidget(nome, linha, 0);
    g->addWidget(valor, linha, 1);
    g->addWidget(sld, linha + 1, 0, 1, 2);
    linha += 2;
    vinculo_->liga(sld, s, valor, &texto_valor);
    return valor;
}

// Stacks three parts: the lists for paradigm and earphone, four sliders common to all stimulus
// types, and a tab widget with one page for each type. The lists and the sliders have separate
// grids, so the column widths of one don't push the other.
QWidget* PainelParametrosWidget::monta_estimulo()
{
    auto* pag = quadro_vazio(QStringLiteral("fra__configuracao_estimulo"));
    auto* v = new QVBoxLayout(pag);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);

    auto* topo = new QGridLayout;
    topo->setHorizontalSpacing(4);
    topo->setVerticalSpacing(2);
    linha_combo(topo, 0, "lbl__paradigma", QStringLiteral("Paradigma"), p_.cbo__paradigma, 9000);
    linha_combo(topo, 1, "lbl__tipo_de_fone", QStringLiteral("Fone"), p_.cbo__tipo_de_fone, 0);
    topo->setColumnStretch(1, 1);
    v->addLayout(topo);

    auto* comuns = new QGridLayout;
    comuns->setVerticalSpacing(0);
    int l = 0;
    linha_slider(comuns, l, "lbl__frequencia", QStringLiteral("Frequência"), p_.sld__frequencia_estimulo,
                 "lbl__valor_frequencia", p_.lbl__valor_frequencia);
    linha_slider(comuns, l, "lbl__promediacoes", QStringLiteral("Promediações"), p_.sld__numero_promediacoes,
                 "lbl__valor_promediacoes", p_.lbl__valor_promediacoes);
    linha_slider(comuns, l, "lbl__intensidade_estimulo", QStringLiteral("Estímulo"), p_.sld__estimulo,
                 "lbl__valor_intensidade_estimulo", p_.lbl__valor_intensidade_estimulo);
    // The masking row hands out both its labels because their enabled states are bound to two
    // flags of the record. This also governs input: a disabled label gets no mouse events, so its
    // entry can't be opened by a click.
    QLabel* nome_masc = nullptr;
    QLabel* valor_masc = linha_slider(comuns, l, "lbl__mascaramento", QStringLiteral("Máscaramento"),
                                      p_.sld__mascaramento, "lbl__valor_mascaramento", p_.lbl__valor_mascaramento,
                                      &nome_masc);
    vinculo_->mostra_habilitado(nome_masc, p_.lbl__mascaramento.Enabled);
    vinculo_->mostra_habilitado(valor_masc, p_.lbl__valor_mascaramento_Enabled);
    v->addLayout(comuns);

    // Stimulus pages.
    auto* tipos = new QTabWidget;
    tipos->setObjectName(QStringLiteral("sst__tipos_estimulo"));
    {
        auto* click = quadro_vazio(QStringLiteral("fra__est_click"));
        auto* g = new QGridLayout(click);
        g->setContentsMargins(3, 3, 3, 3);
        g->setVerticalSpacing(0);
        int r = 0;
        linha_combo(g, r++, "lbl__polaridade_click", QStringLiteral("Polaridade"), p_.cbo__polaridade_click, 9001);
        linha_slider(g, r, "lbl__duracao_click", QStringLiteral("Duração (µs)"), p_.sld__duracao_click,
                     "lbl__valor_duracao_click", p_.lbl__valor_duracao_click);
        // The stretch goes on the first free row, so spare height collects at the bottom instead
        // of spreading the controls. Here the list took row 0 and the slider rows 1 and 2, which
        // leaves r at 3.
        g->setRowStretch(r, 1);
        tipos->addTab(click, LoadResString(416));
    }
    {
        auto* trap = quadro_vazio(QStringLiteral("fra__est_trapezio"));
        auto* g = new QGridLayout(trap);
        g->setContentsMargins(3, 3, 3, 3);
        g->setVerticalSpacing(0);
        int r = 0;
        linha_combo(g, r++, "lbl__polaridade_trapezio", QStringLiteral("Polaridade"), p_.cbo__polaridade_trapezio,
                    9002);
        linha_slider(g, r, "lbl__duracao_trapezio", QStringLiteral("Duração (µs)"), p_.sld__duracao_trapezio,
                     "lbl__valor_duracao_trapezio", p_.lbl__valor_duracao_trapezio);
        linha_slider(g, r, "lbl__subida_trapezio", QStringLiteral("Subida"), p_.sld__subida_trapezio,
                     "lbl__valor_subida_trapezio", p_.lbl__valor_subida_trapezio);
        linha_slider(g, r, "lbl__descida_trapezio", QStringLiteral("Descida"), p_.sld__descida_trapezio,
                     "lbl__valor_descida_trapezio", p_.lbl__valor_descida_trapezio);
        linha_slider(g, r, "lbl_plato_trapezio", QStringLiteral("Platô"), p_.sld__plato_trapezio,
                     "lbl__valor_plato_trapezio", p_.lbl__valor_plato_trapezio);
        g->setRowStretch(r, 1);
        tipos->addTab(trap, LoadResString(8216));
    }
    {
        auto* tom = quadro_vazio(QStringLiteral("fra__est_tom"));
        auto* tv = new QVBoxLayout(tom);
        tv->setContentsMargins(2, 2, 2, 2);
        auto* tons = new QTabWidget;
        tons->setObjectName(QStringLiteral("sst__tipos_tom"));
        // The tab order matches the page numbers monta_tom expects, 0 to 2, and the tab widget is
        // bound to sst__tipos_tom below, so changing the order changes what a stored index means.
        tons->addTab(monta_tom(0), LoadResString(417));
        tons->addTab(monta_tom(1), LoadResString(8801));
        tons->addTab(monta_tom(2), QStringLiteral("Freq."));
        tv->addWidget(tons);
        auto* pol = new QGroupBox(QStringLiteral("Polaridade"));
        pol->setObjectName(QStringLiteral("fra__est_tom_raro_freq_polaridade"));
        auto* pg = new QGridLayout(pol);
        pg->setContentsMargins(3, 3, 3, 3);
        // Built by hand and not by linha_combo because it has no caption label; the title of the
        // group box takes that role and also gives the accessible name.
        auto* cb = new QComboBox;
        cb->setObjectName(p_.cbo__tom_raro_freq_polaridade.nome);
        cb->setToolTip(LoadResString(9004));
        platform::nomear_pela_legenda(cb, pol->title());  // the frame's one list
        pg->addWidget(cb, 0, 0);
        vinculo_->liga(cb, p_.cbo__tom_raro_freq_polaridade);
        pol->hide();  // shown by the hosts for the odd-ball exam types
        tv->addWidget(pol);
        tv->addStretch(1);
        // Bound after the pages are in: a tab widget makes its first page current, with a signal,
        // while pages are being added, and an index selects nothing before its page exists. The
        // same holds for the outer tabs below.
        vinculo_->liga(tons, p_.sst__tipos_tom);
        tipos->addTab(tom, LoadResString(417));
    }
    vinculo_->liga(tipos, p_.sst__tipos_estimulo);
    v->addWidget(tipos);
    v->addStretch(1);
    return pag;
}

// One builder serves the three tone pages, which differ in names, record fields and hints; the
// table below holds those differences. pagina must be 0, 1 or 2, as it indexes the table
// unchecked.
QWidget* PainelParametrosWidget::monta_tom(int pagina)
{
    // What one tone page needs. The pointers lead to fields of the record, and the three-element
    // arrays run in the order rise, fall, plateau, like legendas further down. A null teste means
    // that the page has no test key.
    struct Tom {
        const char* quadro;
        const char* rotulo_envoltoria;
        Combo* envoltoria;
        int dica_envoltoria;
        const char* rotulo_frequencia;
        Combo* frequencia;
        const char* rotulo_ciclos;
        Slider* ciclos;
        const char* valor_ciclos;
        QString* texto_ciclos;
        const char* quadro_rampa;
        bool* rampa_visivel;
        const char* rotulos[3];
        Slider* rampa[3];
        const char* valores[3];
        QString* textos[3];
        const char* teste;
    };
    PainelParametros& q = p_;
    const Tom tons[3] = {
        {"fra__est_tom_tom", "lbl__janela_tom", &q.cbo__tom_envoltoria, 9003, "lbl__frequencia_tom",
         &q.cbo__frequencia_tom, "lbl__ciclos_tom", &q.sld__ciclos_tom, "lbl__valor_ciclos_tom",
         &q.lbl__valor_ciclos_tom, "fra__tom_trapezoidal", &q.fra__tom_trapezoidal_Visible,
         {"lbl__subida_tom", "lbl__descida_tom", "lbl__plato_tom"},
         {&q.sld__subida_tom, &q.sld__descida_tom, &q.sld__plato_tom},
         {"lbl__valor_subida_tom", "lbl__valor_descida_tom", "lbl__valor_plato_tom"},
         {&q.lbl__valor_subida_tom, &q.lbl__valor_descida_tom, &q.lbl__valor_plato_tom}, nullptr},
        {"fra__est_tom_raro", "lbl__janela_tom_raro", &q.cbo__tom_raro_envoltoria, 9005, "lbl__frequencia_tom_raro",
         &q.cbo__frequencia_tom_raro, "lbl__ciclos_tom_raro", &q.sld__ciclos_tom_raro, "lbl__valor_ciclos_tom_raro",
         &q.lbl__valor_ciclos_tom_raro, "fra__raro_trapezoidal", &q.fra__raro_trapezoidal_Visible,
         {"lbl__subida_tom_raro", "lbl__descida_tom_raro", "lbl__plato_tom_raro"},
         {&q.sld__subida_tom_raro, &q.sld__descida_tom_raro, &q.sld__plato_tom_raro},
         {"lbl__valor_subida_tom_raro", "lbl__valor_descida_tom_raro", "lbl__valor_plato_tom_raro"},
         {&q.lbl__valor_subida_tom_raro, &q.lbl__valor_descida_tom_raro, &q.lbl__valor_plato_tom_raro},
         "cmd_teste_estimulo_raro"},
        {"fra__est_tom_freq", "lbl__janela_tom_frequente", &q.cbo__tom_freq_envoltoria, 9006,
         "lbl__frequencia_tom_frequente", &q.cbo__frequencia_tom_frequente, "lbl__cilcos_tom_frequente",
         &q.sld__ciclos_tom_frequente, "lbl__valor_cilcos_tom_frequente", &q.lbl__valor_cilcos_tom_frequente,
         "fra__freq_trapezoidal", &q.fra__freq_trapezoidal_Visible,
         {"lbl__subida_tom_frequente", "lbl__descida_tom_frequente", "lbl__plato_tom_frequente"},
         {&q.sld__subida_tom_frequente, &q.sld__descida_tom_frequente, &q.sld__plato_tom_frequente},
         {"lbl__valor_subida_tom_frequente", "lbl__valor_descida_tom_frequente", "lbl__valor_plato_tom_frequente"},
         {&q.lbl__valor_subida_tom_frequente, &q.lbl__valor_descida_tom_frequente,
          &q.lbl__valor_plato_tom_frequente},
         "cmd_teste_estimulo_frequente"},
    };
    // The table dies when this method returns. That is harmless to the controls, since names are
    // copied into QStrings and the sliders, lists and flags handed on are the record's own fields,
    // not table entries.
    const Tom& t = tons[pagina];
    auto* quadro = quadro_vazio(QString::fromLatin1(t.quadro));
    auto* g = new QGridLayout(quadro);
    g->setContentsMargins(3, 3, 3, 3);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(0);
    int r = 0;
    linha_combo(g, r++, t.rotulo_envoltoria, QStringLiteral("Envoltória"), *t.envoltoria, t.dica_envoltoria);
    // Page 0 has a polarity list of its own; pages 1 and 2 have none and use the one in the group
    // box that monta_estimulo puts below the tabs.
    if (pagina == 0)
        linha_combo(g, r++, "lbl__polaridade_tom", QStringLiteral("Polaridade"), q.cbo__polaridade_tom, 9004);
    linha_combo(g, r++, t.rotulo_frequencia, QStringLiteral("Frequência"), *t.frequencia, 0);
    // Not the stimulus rate above the pages: the tone's frequency, named
    // with its page.
    const QString paginas[3] = {LoadResString(417), LoadResString(8801), QStringLiteral("Freq.")};
    // linha_combo returns nothing, so the list is looked up by name. This works at once because
    // the grid is installed on quadro, which makes the added widgets its children. The name set
    // here replaces the one taken from the caption.
    if (auto* cb = quadro->findChild<QComboBox*>(t.frequencia->nome))
        platform::nomear(cb, QStringLiteral("Frequência, ") + paginas[pagina]);

    linha_slider(g, r, t.rotulo_ciclos, QStringLiteral("Ciclos"), *t.ciclos, t.valor_ciclos, *t.texto_ciclos);

    // The three ramp sliders get a frame and a grid of their own so that a single flag of the
    // record shows or hides them together, captions and values included.
    auto* rampa = quadro_vazio(QString::fromLatin1(t.quadro_rampa));
    auto* rg = new QGridLayout(rampa);
    rg->setContentsMargins(0, 0, 0, 0);
    rg->setVerticalSpacing(0);
    int rr = 0;
    const QString legendas[3] = {QStringLiteral("Subida"), QStringLiteral("Descida"), QStringLiteral("Platô")};
    for (int i = 0; i < 3; ++i)
        linha_slider(rg, rr, t.rotulos[i], legendas[i], *t.rampa[i], t.valores[i], *t.textos[i]);
    g->addWidget(rampa, r++, 0, 1, 2);
    vinculo_->mostra_visivel(rampa, *t.rampa_visivel);

    if (t.teste) {
        const bool frequente = pagina == 2;
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(t.teste));
        b->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
        b->setToolTip(LoadResString(frequente ? 8242 : 8241));
        b->setAccessibleName(b->toolTip());  // a picture key: named by its hint
        // The order counts: the key goes off first, then the controller runs, then atualiza() lets
        // the binding, which has the key's enabled flag from the record, refresh it. The signal
        // comes last, so a receiver finds the click already handled.
        connect(b, &QPushButton::clicked, this, [this, b, frequente] {
            // off while the module plays the tone, as the record says
            b->setEnabled(false);
            if (c_) {
                if (frequente)
                    c_->cmd_teste_estimulo_frequente_Click();
                else
                    c_->cmd_teste_estimulo_raro_Click();
            }
            atualiza();
            emit teste_clicado(frequente);
        });
        // eventFilter accepts Enter as well as MouseMove for this key, so pointing at it is
        // noticed even without mouse tracking.
        b->installEventFilter(this);
        vinculo_->mostra_habilitado(b, frequente ? q.cmd_teste_estimulo_frequente_Enabled
                                                 : q.cmd_teste_estimulo_raro_Enabled);
        g->addWidget(b, r++, 1, Qt::AlignRight);
        // The frame around the key is watched as well, with tracking on, so the controller also
        // hears of the pointer moving over the page beside the key.
        quadro->setMouseTracking(true);
        quadro->installEventFilter(this);
    }
    // r is 6 on each page, by different ways: page 0 has three lists (0 to 2), the cycles slider
    // (3 and 4) and the ramp (5); the others have two lists, the slider (2 and 3), the ramp (4)
    // and the test key (5).
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return quadro;
}

QWidget* PainelParametrosWidget::monta_aquisicao()
{
    auto* pag = quadro_vazio(QStringLiteral("fra__configuracao_aquisicao"));
    auto* g = grade_amplificadores(pag);
    int r = 0;
    auto* titulo = new QLabel(QStringLiteral("Configuração dos Amplificadores"));
    titulo->setObjectName(QStringLiteral("lbl__configuracao_amplificadores"));
    titulo->setWordWrap(true);
    // define_largura_tela replaces this font when the screen width is set and finds the label by
    // its object name to make it bold again.
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    g->addWidget(titulo, r++, 0, 1, 2);
    PainelParametros& q = p_;
    // The four label names and the four lists must both run in the order of the captions in
    // canal_amplificador: full scale, high-pass, low-pass, notch. A swap would compile and bind a
    // list under the wrong caption.
    canal_amplificador(g, r, 428, QStringLiteral("lbl__canal_esquerdo"), true,
                       {QStringLiteral("lbl__fundo_escala_canal_esquerdo"), QStringLiteral("lbl__passa_altas_canal_esquerdo"),
                        QStringLiteral("lbl__passa_baixas_canal"), QStringLiteral("lbl__filtro_notch_canal_esquerdo")},
                       {&q.cbo__ganho_canal_esquerdo_aquisicao, &q.cbo__passa_altas_canal_esquerdo_aquisicao,
                        &q.cbo__passa_baixas_canal_esquerdo_aquisicao, &q.cbo__notch_canal_esquerdo_aquisicao});
    canal_amplificador(g, r, 427, QStringLiteral("lbl__canal_direito"), false,
                       {QStringLiteral("lbl__fundo_escala_canal_direito"), QStringLiteral("lbl__passa_altas_canal_direito"),
                        QStringLiteral("lbl__passa_baixas_canal_direito"), QStringLiteral("lbl__filtro_notch_canal_direito")},
                       {&q.cbo__ganho_canal_direito_aquisicao, &q.cbo__passa_altas_canal_direito_aquisicao,
                        &q.cbo__passa_baixas_canal_direito_aquisicao, &q.cbo__notch_canal_direito_aquisicao});
    // The button has a container so that mostra_parte can hide the button and its margins as one
    // piece.
    auto* caixa = quadro_vazio(QStringLiteral("fra__container_botao_valores_padroes_amplificadores_aquisicao"));
    auto* ch = new QHBoxLayout(caixa);
    ch->setContentsMargins(0, 4, 0, 4);
    auto* rec = new QPushButton(QStringLiteral("CARREGA VALORES RECOMENDADOS"));
    rec->setObjectName(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_aquisicao"));
    // The controller writes the values first, the refresh then brings them to the lists, and the
    // signal goes out even when there is no controller.
    connect(rec, &QPushButton::clicked, this, [this] {
        if (c_)
            c_->cmd__seta_configuracoes_padroes_amplificadores_aquisicao_Click();
        atualiza();
        emit recomendados_clicado();
    });
    ch->addWidget(rec);
    g->addWidget(caixa, r++, 0, 1, 2);

    auto* lj = new QLabel(QStringLiteral("Janela Temporal:"));
    lj->setObjectName(QStringLiteral("lbl__janela_temporal"));
    auto* cj = new QComboBox;
    cj->setObjectName(p_.cbo__janela_temporal.nome);
    lj->setBuddy(cj);
    platform::nomear_pela_legenda(cj, lj->text());
    g->addWidget(lj, r, 0);
    // Caption and list share a row, so r moves on with the second of the two.
    g->addWidget(cj, r++, 1);
    vinculo_->liga(cj, p_.cbo__janela_temporal);

    // This slider passes no name for its caption, which gives a plain label without a click; the
    // label comes back through nome_ruido and is named here. Its value label still answers clicks.
    QLabel* nome_ruido = nullptr;
    linha_slider(g, r, nullptr, QStringLiteral("Limite de Ruído"), p_.sld__limite_ruido, "lbl__valor_limite_ruido",
                 p_.lbl__valor_limite_ruido, &nome_ruido);
    nome_ruido->setObjectName(QStringLiteral("lbl__limite_ruido"));
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return pag;
}

// Builds the EEG page from the flat list that em_ordem() returns, with the left channel's four
// lists first and the right channel's after them.
QWidget* PainelParametrosWidget::monta_eeg()
{
    auto* pag = quadro_vazio(QStringLiteral("fra__configuracao__eeg"));
    auto* g = grade_amplificadores(pag);
    int r = 0;
    const auto l = p_.eeg.em_ordem();
    const char* cabecalhos[2] = {"lbl__canal_esquerdo_eeg", "lbl__canal_direito_eeg"};
    for (int canal = 0; canal < 2; ++canal) {
        std::array<QString, 4> rotulos;
        std::array<Combo*, 4> combos{};
        for (int i = 0; i < 4; ++i) {
            // The index is channel times four plus position: for the right channel (1) and its
            // third list (2) it is 6. Within each channel the order has to be that of the captions
            // in canal_amplificador.
            combos[size_t(i)] = l[size_t(canal * 4 + i)];
            // The label's name is derived from the list's by replacing its first five characters,
            // the length of a "cbo__" prefix, with "lbl__". List names must keep a prefix of that
            // length.
            rotulos[size_t(i)] = QStringLiteral("lbl__") + combos[size_t(i)]->nome.mid(5);
        }
        canal_amplificador(g, r, canal == 0 ? 8213 : 8214, QString::fromLatin1(cabecalhos[canal]), canal == 0,
                           rotulos, combos);
    }
    auto* rec = new QPushButton(QStringLiteral("CARREGA VALORES RECOMENDADOS"));
    rec->setObjectName(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_eeg"));
    // No controller call here: the host supplies the values in its slot. So the signal comes
    // before the refresh, the reverse of the acquisition button, and values written by a directly
    // connected slot are shown at once.
    connect(rec, &QPushButton::clicked, this, [this] {
        emit recomendados_eeg_clicado();
        atualiza();
    });
    g->addWidget(rec, r++, 0, 1, 2);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return pag;
}

// Adds one amplifier channel to the grid: a coloured heading across both columns, then four rows
// of caption and list. linha moves on by five, so a second call continues right below. The
// acquisition and EEG pages both use it, and item i of nomes_rotulos and combos goes with caption
// i.
void PainelParametrosWidget::canal_amplificador(QGridLayout* g, int& linha, int legenda, const QString& nome_cabecalho,
                                                bool esquerdo, const std::array<QString, 4>& nomes_rotulos,
                                                const std::array<Combo*, 4>& combos)
{
    static const QString legendas[4] = {QStringLiteral("Fundo de Escala:"), QStringLiteral("Filtro Passa-Altas:"),
                                        QStringLiteral("Filtro Passa-Baixas:"), QStringLiteral("Filtro Notch (60Hz):")};
    auto* cab = new QLabel(LoadResString(legenda));
    cab->setObjectName(nome_cabecalho);
    // Blue for left and red for right, the same sides as in the ear keys' pictures.
    cab->setStyleSheet(esquerdo ? QStringLiteral("color: #0000C0;") : QStringLiteral("color: #C00000;"));
    g->addWidget(cab, linha++, 0, 1, 2);
    for (size_t i = 0; i < 4; ++i) {
        auto* nome = new QLabel(legendas[i]);
        nome->setObjectName(nomes_rotulos[i]);
        auto* cb = new QComboBox;
        cb->setObjectName(combos[i]->nome);
        // Both channels' lists share the captions: each is named by its
        // caption and its channel's heading, and labelled by both.
        nome->setBuddy(cb);
        platform::nomear(cb, platform::nome_da_legenda(legendas[i]) + QStringLiteral(", ")
                                 + platform::nome_da_legenda(cab->text()));
        platform::legendar_tambem(cb, cab);
        g->addWidget(nome, linha, 0);
        g->addWidget(cb, linha++, 1);
        vinculo_->liga(cb, *combos[i]);
    }
}

// ---- Handling ----

void PainelParametrosWidget::atualiza() { vinculo_->atualiza(); }

// Controller first, then refresh, then signal: a receiver that reads the panel in its slot sees
// the state after the click. Without a controller the signal is the sole effect, and the host can
// act on it.
void PainelParametrosWidget::clica_nome(const QString& rotulo)
{
    if (c_)
        c_->lbl__nome_Click(rotulo);
    atualiza();
    emit nome_clicado(rotulo);
}

// The signal carries the slider's name and not its label's, so the host can pass it straight to
// slider().
void PainelParametrosWidget::clica_valor(Slider& s)
{
    if (c_)
        c_->lbl__valor_Click(s);
    atualiza();
    emit valor_clicado(s.nome);
}

// With a controller, the decision is its own. Without one, the clicked ear is flipped and the
// other passed on as it stands: with both ears on, a click on the left asks for (false, true). An
// unknown key changes nothing but is still refreshed and signalled.
void PainelParametrosWidget::clica_ouvido(const QString& key)
{
    if (c_) {
        c_->clica_ouvido(key);
    } else if (key == QLatin1String("key_esquerdo")) {
        p_.definir_ouvidos(!p_.key_esquerdo, p_.key_direito);
    } else if (key == QLatin1String("key_direito")) {
        p_.definir_ouvidos(p_.key_esquerdo, !p_.key_direito);
    }
    atualiza();
    emit ouvido_clicado(key);
}

// Flips the flag directly in the record, through the reference k, whether or not there is a
// controller. A key other than "key_esquerdo_ver" counts as the right ear.
void PainelParametrosWidget::clica_visualizar(const QString& key)
{
    bool& k = key == QLatin1String("key_esquerdo_ver") ? p_.key_esquerdo_ver : p_.key_direito_ver;
    k = !k;
    atualiza();
    emit visualizar_clicado(key);
}

// Watches the stimulation toolbar and its keys, the two test keys and their tone pages, and tells
// the controller where the pointer is. It just observes: the event goes on to the widget in each
// case, and without a controller nothing is done.
bool PainelParametrosWidget::eventFilter(QObject* obj, QEvent* ev)
{
    if (c_ && (ev->type() == QEvent::MouseMove || ev->type() == QEvent::Enter)) {
        const QString nome = obj->objectName();
        if (nome == QLatin1String("cmd_teste_estimulo_frequente")) {
            c_->cmd_teste_estimulo_frequente_MouseMove();
        } else if (nome == QLatin1String("cmd_teste_estimulo_raro")) {
            c_->cmd_teste_estimulo_raro_MouseMove();
        } else if (nome == QLatin1String("fra__est_tom_freq") && ev->type() == QEvent::MouseMove) {
            c_->fra__est_tom_freq_MouseMove();
        } else if (nome == QLatin1String("fra__est_tom_raro") && ev->type() == QEvent::MouseMove) {
            c_->fra__est_tom_raro_MouseMove();
        } else if (ev->type() == QEvent::MouseMove) {
            // The ear toolbar or one of its keys: the hover handler reads the
            // pointer's x in the toolbar, in twips, against the keys as laid out.
            QWidget* tlb = findChild<QWidget*>(QStringLiteral("tlb__ouvido_estimular"));
            // Other watched objects could reach this branch, so the widget must be the toolbar or
            // a direct child of it before its position is used.
            auto* w = qobject_cast<QWidget*>(obj);
            if (tlb && w && (w == tlb || w->parentWidget() == tlb)) {
                const auto* me = static_cast<QMouseEvent*>(ev);
                // The event's position is relative to the widget that received it, so it is mapped
                // to the toolbar first. With a key at x = 20 and the pointer 5 pixels into it, the
                // toolbar position is 25, passed on as 25 * 15 = 375 twips.
                const QPoint em_barra = w->mapTo(tlb, me->position().toPoint());
                // The list is fetched anew for each move and its positions overwritten from the
                // real widgets, so a changed font or layout needs no update here. A button whose
                // key has no widget keeps the position it came with.
                std::vector<BotaoBarra> botoes = ControladorPainel::botoes_ouvido_estimular();
                for (BotaoBarra& b : botoes)
                    if (QWidget* k = tlb->findChild<QWidget*>(b.key)) {
                        // A pixel counts as 15 twips, which is 1440 twips to the inch at 96
                        // pixels. The pointer below uses the same factor, so the two can be
                        // compared.
                        b.left = k->x() * 15.0;
                        b.width = k->width() * 15.0;
                    }
                c_->tlb__ouvido_estimular_MouseMove(botoes, em_barra.x() * 15.0);
            }
        }
    }
    return QWidget::eventFilter(obj, ev);
}

// ---- Host services ----

void PainelParametrosWidget::mostra_parte(Parte parte, bool visivel)
{
    // Shows or hides widgets by object name, and a name that isn't found is skipped without
    // notice, so a renamed control would simply stop reacting.
    const auto mostra = [&](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
                w->setVisible(visivel);
    };
    switch (parte) {
    case Parte::ouvido_estimular:
        mostra({"lbl__ouvido", "tlb__ouvido_estimular"});
        break;
    case Parte::ouvido_visualizar:
        mostra({"lbl__ver", "tlb__ouvido_visualizar"});
        break;
    case Parte::paradigma:
        mostra({"lbl__paradigma", "cbo__paradigma"});
        break;
    case Parte::fone:
        mostra({"lbl__tipo_de_fone", "cbo__tipo_de_fone"});
        break;
    case Parte::aquisicao:
        // A whole page is hidden through its tab. Hidden tabs keep their place in the count, so
        // indexes 1 and 2 stay right whatever is shown. The tab widget comes from the constructor
        // and is not tested for null.
        abas(QStringLiteral("sst__configuracao_exame"))->setTabVisible(1, visivel);
        break;
    case Parte::eeg:
        abas(QStringLiteral("sst__configuracao_exame"))->setTabVisible(2, visivel);
        break;
    case Parte::recomendados:
        mostra({"fra__container_botao_valores_padroes_amplificadores_aquisicao"});
        break;
    }
}

// Can be called again whenever the width changes. The limit is exclusive: 1023 gives the small
// layout and 1024 the normal one. Fonts are set before widths because the size hints depend on
// them.
void PainelParametrosWidget::define_largura_tela(int largura)
{
    layout_800_ = largura < 1024;
    // The panel's design font, "Verdana", maps to DejaVu Sans; the 800 layout
    // takes the smaller of its two sizes.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(layout_800_ ? 6.75 : 8.0);
    setFont(f);
    // The panel's font passes down to labels that have set none of their own. The underlined ones
    // get a full font here, whose family and size then override the panel's, so each call has to
    // write them again.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->font().underline()) {
            QFont u = f;
            u.setUnderline(true);
            l->setFont(u);
        }
    }
    if (auto* t = findChild<QLabel*>(QStringLiteral("lbl__configuracao_amplificadores"))) {
        QFont b = f;
        b.setBold(true);
        t->setFont(b);
    }
    // A page never scrolls sideways: each scroll area is as wide as its page.
    for (QScrollArea* a : findChildren<QScrollArea*>()) {
        // The vertical bar's width is added to the page's own minimum, so the page still fits when
        // the bar appears: a page needing 200 pixels with a bar of 14 gets 214.
        if (QWidget* w = a->widget())
            a->setMinimumWidth(w->minimumSizeHint().width() + a->verticalScrollBar()->sizeHint().width());
    }
    // Tells the layout around the panel that its size hints may have changed.
    updateGeometry();
}

// The accessors search all levels below the panel and match type as well as name. They return null
// when nothing fits, so callers must test the result.
QSlider* PainelParametrosWidget::slider(const QString& nome) const { return findChild<QSlider*>(nome); }
QLabel* PainelParametrosWidget::rotulo(const QString& nome) const { return findChild<QLabel*>(nome); }
QComboBox* PainelParametrosWidget::combo(const QString& nome) const { return findChild<QComboBox*>(nome); }
QTabWidget* PainelParametrosWidget::abas(const QString& nome) const { return findChild<QTabWidget*>(nome); }
QAbstractButton* PainelParametrosWidget::botao(const QString& nome) const
{
    // QAbstractButton covers both kinds in use, the ear bar's tool buttons and the push buttons of
    // the pages.
    return findChild<QAbstractButton*>(nome);
}
// Matches by name alone, since each control is a QWidget; it finds frames and also lists, labels
// or sliders.
QWidget* PainelParametrosWidget::quadro(const QString& nome) const { return findChild<QWidget*>(nome); }

} // namespace parametros
