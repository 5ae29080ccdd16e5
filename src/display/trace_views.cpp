/*
 * Turns mouse events on the picture widget into marking actions, readouts and repaints, and lays
 * eight draggable marker lines over the picture. The event filter converts pixels to picture units
 * and hands them to the press, move and release handlers, which take a new state snapshot from
 * estado() and work through marcacao_. Repaints go through the member
 * sub__coloca_sinal_aquisitado_e_faixa_analise, which paints pic_ from the shared g_ondas records.
 * Line positions and visibility live in linhas_, in picture units; the widgets are a copy, so a
 * change of linhas_ shows only after sincroniza_linhas().
 */
#include "display/trace_views.h"

#include "acquisition/trace_properties.h"
#include "config/display_scales.h"
#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/signal_export.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString JANELA = QStringLiteral("frm__22_aquisicao");
const QColor COR_IDLE(128, 0, 0);
const QColor COR_SOBRE(0, 255, 0);
// Picture units, not pixels: compare them only with coordinates that went through from_px_x.
// Labels take X 0..95 and the plot X 96..898; an X of 95.5 belongs to neither.
constexpr float MARGEM_ROTULOS = 95, INICIO_COLUNAS = 96, FIM_PLOT = 898;

// The pop-up menu `mnu__analise_analisar` as the marking and the trace menu
// set it: the chosen code, or nothing when dismissed.
std::optional<uint8_t> menu_padrao(const menu_marcacao& m, QWidget* dono,
                                   const std::function<void(const QString&)>& item_menu)
{
    QMenu menu(dono);
    menu.setObjectName(QStringLiteral("mnu__analise_analisar"));
    // Hidden entries are created too, so every action pointer exists for the comparisons after the
    // menu closes. The object name is what item_menu receives to tell the entries apart.
    auto item = [&](const char* nome, const QString& texto, bool visivel) {
        QAction* a = menu.addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setVisible(visivel);
        return a;
    };
    item("mnu__analise_avaliacao_manual_excluir_esquerdo",
         m.excluir_caption.isEmpty() ? platform::LoadResString(2405) : m.excluir_caption, m.excluir_visivel);
    QAction* normal = item("mnu__analise_normal", m.normal_caption, m.normal_visivel);
    QAction* alterado = item("mnu__analise_alterado", platform::LoadResString(1868), m.alterado_visivel);
    menu.addSeparator()->setObjectName(QStringLiteral("mnu__analise_sep100"));
    QAction* cancela = item("mnu__analise_cancela_marcacao", platform::LoadResString(2001), m.cancela_visivel);
    // Both figure entries carry the same caption, so only their object names distinguish them.
    item("mnu__analise_arquivo_salvar_figura_aquisicao", platform::LoadResString(95), m.salvar_figura_aquisicao_visivel);
    item("mnu__analise_arquivo_salvar_figura_tabela", platform::LoadResString(95), m.salvar_figura_tabela_visivel);
    // Blocks in the menu's own event loop until an entry is chosen or the menu is dismissed, and
    // opens at the global pointer position, so no coordinates are passed in.
    QAction* escolhida = menu.exec(QCursor::pos());
    if (!escolhida)
        return std::nullopt;
    // The item's own Click runs before the marking reads the code.
    if (item_menu)
        item_menu(escolhida->objectName());
    // The result distinguishes 0, the cancel entry chosen, from no value, which means dismissed or
    // handled elsewhere; a caller must not merge the two.
    if (escolhida == normal)
        return uint8_t(3);
    if (escolhida == alterado)
        return uint8_t(4);
    if (escolhida == cancela)
        return uint8_t(0);
    return std::nullopt;  // the other items act through their own handlers
}

} // namespace

// ---- One marker line ----------------------------------------------------------

linha_marcadora::linha_marcadora(int numero, QWidget* picture) : QWidget(picture), numero_(numero)
{
    setObjectName(QStringLiteral("pic__linha_%1").arg(numero));
    // Without tracking, moves would arrive only with a button held and the line would not light up
    // under a passing pointer.
    setMouseTracking(true);
    setCursor(Qt::UpArrowCursor);
    setFixedWidth(1);
    // Stays hidden until sincroniza_linhas() shows it according to linhas_.
    hide();
}

void linha_marcadora::destaca(bool sim)
{
    // Every mouse move over the line calls this, so an unchanged state returns before it costs a
    // repaint.
    if (destacada_ == sim)
        return;
    destacada_ = sim;
    update();
}

void linha_marcadora::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), destacada_ ? COR_SOBRE : COR_IDLE);
}

void linha_marcadora::mouseMoveEvent(QMouseEvent* e)
{
    destaca(true);
    emit sobre(numero_);
    if (e->buttons() != Qt::NoButton) {
        arrastando_ = true;
        // The event position is relative to the line, so adding x() gives pixels of the picture
        // widget: a line at 300 with the pointer 5 to its right reports 305. Qt keeps sending
        // moves to the pressed widget, so the drag survives leaving the one-pixel width.
        emit arrastada(numero_, x() + e->position().x());
    }
}

void linha_marcadora::mousePressEvent(QMouseEvent*)
{
    // Any button picks the line.
    arrastando_ = false;
    emit pressionada(numero_);
}

void linha_marcadora::mouseReleaseEvent(QMouseEvent* e)
{
    // Only a drag ends in a drop here. A plain click leaves the line picked, and the next move
    // over the picture drops it through sub__picture_MouseMove.
    if (arrastando_)
        emit solta(numero_, x() + e->position().x());
    arrastando_ = false;
}

// ---- The views ---------------------------------------------------------------

vistas_tracados::vistas_tracados(QWidget* w, platform::PictureBox& pic, QLabel* lbl, ganchos_vistas g, QObject* parent)
    : QObject(parent), widget_(w), pic_(pic), lbl_(lbl), g_(std::move(g))
{
    // The readout and the label hover need moves without a button held, which Qt delivers only
    // with tracking on.
    w->setMouseTracking(true);
    w->installEventFilter(this);
    // The readout's 20 characters never clip.
    if (lbl) {
        lbl->setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
        lbl->setMinimumWidth(lbl->fontMetrics().horizontalAdvance(QStringLiteral("000,00ms     0,000µV")) + 8);
    }
    // Lines are numbered 1 to 8 everywhere outside the arrays, which are indexed from 0. The
    // picture widget is the parent and therefore owns the line widgets.
    for (int k = 1; k <= 8; ++k) {
        auto* l = new linha_marcadora(k, w);
        linha_widgets_[size_t(k - 1)] = l;
        connect(l, &linha_marcadora::sobre, this, [this] {
            if (widget_)
                widget_->window()->setCursor(Qt::UpArrowCursor);
        });
        connect(l, &linha_marcadora::pressionada, this, [this](int n) { linha_selecionada_ = uint8_t(n); });
        // Dragging moves just the widget; linhas_ keeps the old position until the drop. A
        // sincroniza_linhas() in between would put the line back where it started.
        connect(l, &linha_marcadora::arrastada, this, [this](int n, double x_px) {
            linha_widgets_[size_t(n - 1)]->move(int(std::lround(x_px)), 0);
        });
        connect(l, &linha_marcadora::solta, this, [this](int n, double x_px) {
            solta_linha(n, float(pic_.from_px_x(x_px)), -1);
        });
    }
    QWidget* dono = w->window() ? w->window() : w;
    pnl_tooltip_ = new QGroupBox(QStringLiteral("Propriedades:"), dono);
    pnl_tooltip_->setObjectName(QStringLiteral("pnl__tooltip"));
    // The box opens close to the pointer. If it took mouse events, the picture would get a Leave,
    // which hides the box, and the two would alternate.
    pnl_tooltip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pnl_tooltip_->setStyleSheet(QStringLiteral("QGroupBox { background: #FFFFC0; }"));
    auto* lay = new QVBoxLayout(pnl_tooltip_);
    txt_tooltip_ = new QLabel(pnl_tooltip_);
    txt_tooltip_->setObjectName(QStringLiteral("txt__tooltip"));
    txt_tooltip_->setFont(QFont(QStringLiteral("Liberation Mono"), 8));
    lay->addWidget(txt_tooltip_);
    pnl_tooltip_->hide();

    // Hooks the window supplied are kept and only the missing ones get a default that works on
    // this object, so the lambdas must not outlive it.
    ganchos_marcacao m = g_.marcacao;
    if (!m.mostra_menu)
        m.mostra_menu = [this](const menu_marcacao& menu) { return menu_padrao(menu, widget_, g_.item_menu); };
    // Note when the press itself pops a menu up.
    m.mostra_menu = [this, mostra = std::move(m.mostra_menu)](const menu_marcacao& menu) {
        if (no_press_)
            menu_do_press_ = true;
        return mostra(menu);
    };
    // The scale comes from the marking's context, while the other display settings are read from
    // the state at the moment of the redraw.
    if (!m.redesenha_tracado)
        m.redesenha_tracado = [this](uint8_t tracado, const contexto_marcacao& ctx) {
            const estado_vistas e = estado();
            sub__coloca_sinal_aquisitado_e_faixa_analise(argumentos(e, tracado, ctx.cbo_amplitudes));
        };
    if (!m.redesenha_amplitude)
        m.redesenha_amplitude = [this](const contexto_marcacao& ctx) {
            sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(ctx.cbo_amplitudes,
                                                                                ctx.fboo_fazendo_aquisicao);
        };
    if (!m.cursor_sinal)
        m.cursor_sinal = [this](bool sobre_rotulo) {
            if (widget_)
                widget_->setCursor(sobre_rotulo ? Qt::CrossCursor : Qt::ArrowCursor);
        };
    if (!m.ampulheta)
        m.ampulheta = [](bool on) {
            // Qt stacks override cursors, so each call with true needs one with false; the check
            // keeps an extra false from restoring an empty stack.
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        };
    marcacao_ = std::make_unique<marcacao_manual>(std::move(m));
}

estado_vistas vistas_tracados::estado() const
{
    estado_vistas e = g_.estado ? g_.estado() : estado_vistas{};
    // The export flag is always this object's own, whatever the hook reported. The folder is
    // replaced only when the hook left it empty.
    e.vista.fboo_exportar_sinal = exportar_;
    if (e.vista.pasta_exportacao.isEmpty())
        e.vista.pasta_exportacao = g_ini.str_path_banco_dados;
    return e;
}

argumentos_vista vistas_tracados::argumentos(const estado_vistas& e, uint8_t tracado, const QString& escala) const
{
    // The band fields keep their default 0, so a repaint with these arguments draws no band.
    // sub__picture_MouseMove fills them in afterwards when it wants one.
    argumentos_vista a;
    a.byt_cod_tracado = tracado;
    a.str_fundo_escala = escala;
    a.boo_usar_filtro_digital = e.marcacao.key_filtro_digital;
    a.boo_mostrar_raro_frequente = e.marcacao.key_p300_raro_frequente;
    a.boo_linha_amplitude = e.marcacao.key_linha_amplitude;
    a.str_inverte_sinal = g_ini.exame[e.vista.g_tipo_exame].str_inverter_sinal;
    return a;
}

resultado_vista vistas_tracados::sub__coloca_sinal_aquisitado_e_faixa_analise(const argumentos_vista& a)
{
    const estado_vistas e = estado();
    // The leading :: is required: inside the class the member of the same name hides the free
    // function.
    const resultado_vista r = ::sub__coloca_sinal_aquisitado_e_faixa_analise(pic_, a, e.vista, g_ondas, g_.vista);
    // The hook runs once the picture is finished and before the widget is told to update, so what
    // it adds to the picture appears in the same refresh.
    if (g_.pintou)
        g_.pintou();
    if (widget_)
        widget_->update();
    return r;
}

void vistas_tracados::sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(const QString& escala,
                                                                                           bool fazendo)
{
    try {
        if (fazendo)
            return;
        const estado_vistas e = estado();
        // Leaves before the selector's text is converted to a number, since an empty text names no
        // trace.
        if (e.vista.cbo_tracados.isEmpty() || e.vista.itens_cbo_tracados == 0)
            return;
        const uint8_t tracado = vb::CByte(vb::CDbl(e.vista.cbo_tracados));
        // A negative index means the scale is not known. The test comes before the writes to the
        // record, so a rejected scale leaves the trace's settings as they were.
        if (indice_fundo_escala_visualizacao(escala) < 0) {
            platform::MsgBox(platform::LoadResString(9102) + escala, platform::vbExclamation);
            return;
        }
        // The reference points into g_ondas, so the key states are stored with the trace itself.
        // They are written before the repaint, which is handed the same records.
        typ__ondas& r = g_ondas(e.vista.g_tipo_exame, tracado);
        r.boo_filtro_digital = e.marcacao.key_filtro_digital;
        r.boo_mostrar_raro_frequente = e.marcacao.key_p300_raro_frequente;
        r.boo_linhas_comparacao = e.key_sinaliza_pico;
        sub__coloca_sinal_aquisitado_e_faixa_analise(argumentos(e, tracado, escala));
        sincroniza_linhas();
        sub__key_sinaliza_pico();
        if (g_.tabela_picos)
            g_.tabela_picos(e.vista.g_tipo_exame, tracado);
    } catch (const std::exception& ex) {
        platform::gsub__erro_padrao(QStringLiteral("sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario"),
                                    JANELA, ex);
    }
}

void vistas_tracados::sub__key_sinaliza_pico()
{
    const estado_vistas e = estado();
    ::sub__key_sinaliza_pico(linhas_, e.key_sinaliza_pico, e.ouvidos, e.vista.g_tipo_exame, e.vista.cbo_tracados,
                             e.fbyt_tracado_atual, e.g_numero_picos);
    sincroniza_linhas();
}

void vistas_tracados::sub__sinalizacao_linhas_habilitar(uint8_t tipo, uint8_t tracado, uint8_t canal,
                                                        uint8_t numero_picos, bool habilitado)
{
    ::sub__sinalizacao_linhas_habilitar(linhas_, tipo, tracado, canal, numero_picos, habilitado);
    sincroniza_linhas();
}

void vistas_tracados::sincroniza_linhas()
{
    if (!widget_)
        return;
    // Picture units are converted anew at each call, which is why a resize has to come through
    // here: linhas_ stays the same but the pixel columns move. Raising in number order puts the
    // higher number on top where two lines share a column, and that one gets the mouse.
    for (int k = 1; k <= 8; ++k) {
        linha_marcadora* l = linha_widgets_[size_t(k - 1)];
        const int x = int(std::lround(pic_.to_px_x(linhas_.left[size_t(k - 1)])));
        l->setGeometry(x, 0, 1, widget_->height());
        l->setVisible(linhas_.visivel[size_t(k - 1)]);
        if (l->isVisible())
            l->raise();
    }
}

void vistas_tracados::cmd__exportar_Click()
{
    const estado_vistas e = estado();
    ::cmd__exportar_Click(e.vista.cbo_tracados, e.vista.itens_cbo_tracados, exportar_, [this, &e](uint8_t tracado) {
        // Export uses the scale stored with each trace, not the one selected on the panel. The
        // snapshot taken above supplies the exam type and key states; the repaint takes another,
        // so it sees exportar_ as it stands at that moment.
        const QString escala = g_ondas(e.vista.g_tipo_exame, tracado).Str_Fundo_Escala_Visualizacao_Aquisicao[1];
        return sub__coloca_sinal_aquisitado_e_faixa_analise(argumentos(e, tracado, escala));
    });
}

QString vistas_tracados::pnl__tooltip_texto() const { return txt_tooltip_->text(); }

void vistas_tracados::mostra_propriedades(float y, const QString& texto)
{
    if (texto.isEmpty()) {
        pnl_tooltip_->hide();
        return;
    }
    txt_tooltip_->setText(texto);
    QWidget* dono = pnl_tooltip_->parentWidget();
    // The box keeps a fixed column 10 pixels right of the label margin and follows the pointer
    // only vertically, 20 pixels below it. mapTo needs the box's parent to be an ancestor of the
    // picture widget.
    const QPoint onde = widget_->mapTo(dono, QPoint(int(std::lround(pic_.to_px_x(MARGEM_ROTULOS))) + 10,
                                                     int(std::lround(pic_.to_px_y(y))) + 20));
    pnl_tooltip_->adjustSize();
    pnl_tooltip_->move(onde);
    pnl_tooltip_->show();
    pnl_tooltip_->raise();
}

void vistas_tracados::solta_linha(int numero, float x, float)
{
    const estado_vistas e = estado();
    // The number must be 1 to 8, as it indexes both this array and the field table below.
    linhas_.left[size_t(numero - 1)] = x;
    for (linha_marcadora* l : linha_widgets_)
        l->destaca(false);
    // With no current trace or no dimensioned records the line still moves, but its position is
    // not remembered in a trace.
    if (e.fbyt_tracado_atual != 0 && g_ondas.dimensionada()) {
        typ__ondas& r = g_ondas(e.vista.g_tipo_exame, e.fbyt_tracado_atual);
        // Lines other than 5 store the picture X as text, not a latency.
        QString texto = vb::CStr(x);
        if (numero == 5) {
            // Line 5 keeps the readout's latency, as the readout shows it.
            const QString leitura = lbl_ ? lbl_->text() : QString();
            const qsizetype ms = leitura.indexOf(QStringLiteral("ms"));
            texto = (ms < 0 ? leitura : leitura.left(ms));
            // A readout of "  5,23ms      1,25µV" is cut before "ms" to "  5,23" and stored as
            // "5,23". A text without "ms" is kept whole apart from its leading spaces.
            while (texto.startsWith(u' '))
                texto.remove(0, 1);
        }
        // The position in this table is the line number less one, so the order of the fields must
        // not change.
        QString* campos[8] = {&r.str_posicao_X_linha_1, &r.str_posicao_X_linha_2, &r.str_posicao_X_linha_3,
                              &r.str_posicao_X_linha_4, &r.str_posicao_X_linha_5, &r.str_posicao_X_linha_6,
                              &r.str_posicao_X_linha_7, &r.str_posicao_X_linha_8};
        *campos[numero - 1] = texto;
    }
    // Ends the pick; otherwise each further move over the picture would drop the line again at the
    // pointer.
    linha_selecionada_ = 0;
    if (widget_)
        widget_->window()->unsetCursor();
    sincroniza_linhas();
}

void vistas_tracados::sub__picture_MouseDown(Qt::MouseButton botao, float x, float y)
{
    const estado_vistas e = estado();
    menu_do_press_ = false;
    // Brackets the marking's handler so that a menu opened inside it is recognised. The earlier
    // flag is cleared first, or a press without a menu could lose its release.
    no_press_ = true;
    // Left is passed as 1 and every other button, the middle one included, as 2.
    marcacao_->sub__picture_MouseDown(botao == Qt::LeftButton ? 1 : 2, x, y, e.marcacao);
    no_press_ = false;
}

void vistas_tracados::sub__picture_MouseUp(Qt::MouseButton, float x, float y)
{
    // The release of a press that opened the trace menu belongs to the menu.
    if (menu_do_press_) {
        menu_do_press_ = false;
        return;
    }
    const estado_vistas e = estado();
    marcacao_->sub__picture_MouseUp(x, y, e.marcacao);
}

void vistas_tracados::sub__picture_MouseMove(float x, float y)
{
    try {
        const estado_vistas e = estado();
        marcacao_manual& m = *marcacao_;
        // A line under the pointer a moment ago is no longer: its highlight goes.
        bool alguma = false;
        for (linha_marcadora* l : linha_widgets_)
            alguma = alguma || l->destacada();
        if (alguma) {
            for (linha_marcadora* l : linha_widgets_)
                l->destaca(false);
            if (widget_)
                widget_->window()->unsetCursor();
        }
        // A line picked without dragging drops at the first move over the picture.
        const QString& cbo = e.vista.cbo_tracados;
        QString janela;
        // Stays empty without a chosen trace or dimensioned records; the readout below gets it
        // either way.
        if (!cbo.isEmpty() && g_ondas.dimensionada())
            janela = g_ondas(e.vista.g_tipo_exame, vb::CByte(vb::CDbl(cbo))).Str_Janela_Temporal;
        if (linha_selecionada_ >= 1 && linha_selecionada_ <= 8)
            solta_linha(linha_selecionada_, x, y);
        // Over the trace labels the pointer offers a trace to move and its properties.
        if (!cbo.isEmpty() && !m.fboo_botao_esquerdo_pressionado) {
            if (x < 0 || x > MARGEM_ROTULOS) {
                // Off the label column, whichever way: the box of its label goes.
                pnl_tooltip_->hide();
                // Between the margin and the plot, and right of X 898, only the box is hidden; the
                // cursor shape and the marking's fields stay as they were.
                if (x >= INICIO_COLUNAS && x <= FIM_PLOT) {
                    widget_->setCursor(Qt::ArrowCursor);
                    m.fboo_sinal_sob_cursor = false;
                    m.fbyt_canal_sob_cursor = 0;
                }
            } else {
                const rotulo_sob_cursor r = gfun__rotulo_sob_cursor(y, float(pic_.ScaleHeight()), cbo, e.vista.lsv_exames,
                                                                    e.vista.g_tipo_exame, g_ondas);
                // Stays empty unless an accepted label is hit, and an empty text hides the box. A
                // band of an ear that is not shown takes neither branch: the box goes, but the
                // cursor and the marking's fields are left alone.
                QString texto;
                if (r.encontrado && r.aceito) {
                    widget_->setCursor(Qt::SizeVerCursor);
                    m.fboo_sinal_sob_cursor = true;
                    m.fbyt_tracado_sob_cursor = r.tracado;
                    m.fbyt_canal_sob_cursor = r.canal;
                    texto = gfun__monta_string_propriedades(g_ondas(e.vista.g_tipo_exame, r.tracado),
                                                            g_ini.str_gerais_escala_dB);
                } else if (!r.encontrado) {
                    widget_->setCursor(Qt::ArrowCursor);
                    m.fboo_sinal_sob_cursor = false;
                    m.fbyt_canal_sob_cursor = 0;
                }
                mostra_propriedades(y, texto);
            }
        }
        // 4 and 5. Readout, and the band while the cursor is in the plot.
        const QString& escala = e.marcacao.cbo_amplitudes;
        // During an acquisition a move changes only the readout here; the band repaint belongs to
        // the other branch.
        if (e.vista.fboo_fazendo_aquisicao) {
            if (lbl_)
                lbl_->setText(gfun__leitura_cursor(x, y, janela, escala, g_sng_fator_latencia, true));
        } else if (!cbo.isEmpty()) {
            if (lbl_)
                lbl_->setText(gfun__leitura_cursor(x, y, janela, escala, g_sng_fator_latencia, false));
            const bool dentro = dentro_area_leitura(x, y);
            // Repaints only when the pointer crosses the edge of the readout area. Going from X 50
            // to 150 within its height repaints once with the band, 150 to 400 does nothing, and
            // 400 to 950 repaints once without it.
            if (dentro != m.fboo_faixa_analise_exibida) {
                argumentos_vista a = argumentos(e, vb::CByte(vb::CDbl(cbo)), escala);
                a.byt_colocar_faixa = dentro ? 1 : 0;
                a.byt_pico_em_analise = e.marcacao.pico_em_analise;
                sub__coloca_sinal_aquisitado_e_faixa_analise(a);
                // Set after the repaint, so if an exception cuts it short the next move tries the
                // same change again.
                m.fboo_faixa_analise_exibida = dentro;
            }
        }
    } catch (const std::exception& ex) {
        platform::gsub__erro_padrao(QStringLiteral("sub__picture_MouseMove"), JANELA, ex);
    }
}

bool vistas_tracados::eventFilter(QObject* o, QEvent* ev)
{
    if (o != widget_)
        return false;
    switch (ev->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(ev);
        // The handlers work in picture units, so the conversion happens here and nowhere deeper.
        sub__picture_MouseDown(me->button(), float(pic_.from_px_x(me->position().x())),
                               float(pic_.from_px_y(me->position().y())));
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(ev);
        sub__picture_MouseMove(float(pic_.from_px_x(me->position().x())), float(pic_.from_px_y(me->position().y())));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(ev);
        sub__picture_MouseUp(me->button(), float(pic_.from_px_x(me->position().x())),
                             float(pic_.from_px_y(me->position().y())));
        break;
    }
    case QEvent::Resize:
        sincroniza_linhas();
        break;
    case QEvent::Leave:
        // The pointer went off the picture (onto another widget or out of
        // the window): no move inside tells the box its label was left.
        pnl_tooltip_->hide();
        break;
    default:
        break;
    }
    // The events are observed, not consumed: the picture widget still gets its own handling of
    // each.
    return false;
}
