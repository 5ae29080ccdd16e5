#pragma once
// The trace views on screen: the mouse on the trace picture (readout,
// label hover with the properties panel, curve drag, marking and amplitude
// measure, the analysis band while the cursor is in the plot), the eight
// marker lines as widgets over the picture (hover, press, drag, drop,
// height kept equal to the picture's), and the redraws the view keys, the
// scales and the list ask for. The window hands its state in through one
// hook that reads its controls at the moment of the event, and the
// analysis services through hooks; every hook may stay empty.
#include "display/manual_marking.h"
#include "display/marker_lines.h"
#include "display/trace_view.h"
#include "platform/picture_box.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QGroupBox;

// What the window shows and has pressed when an event arrives.
struct estado_vistas {
    janela_vista vista;                // exam type, selector, list, width, panel window
    contexto_marcacao marcacao;        // analysis keys, tab, scale, latency range
    bool key_sinaliza_pico = false;
    teclas_ouvido ouvidos;             // shown and stimulated ears
    uint8_t fbyt_tracado_atual = 0;
    uint8_t g_numero_picos = 0;
};

struct ganchos_vistas {
    std::function<estado_vistas()> estado;
    ganchos_vista vista;
    ganchos_marcacao marcacao;
    // gsub__tabela_atualiza_picos for the trace (type, trace).
    std::function<void(uint8_t tipo, uint8_t tracado)> tabela_picos;
    // The picture was drawn again (the window repaints it).
    std::function<void()> pintou;
    // An item of the pop-up menu was chosen (its Click), by its name
    // ("mnu__analise_normal", "mnu__analise_avaliacao_manual_excluir_esquerdo",
    // "mnu__analise_arquivo_salvar_figura_aquisicao"...).
    std::function<void(const QString& item)> item_menu;
};

// One marker line: a one-pixel column over the picture.
class linha_marcadora : public QWidget {
    Q_OBJECT
public:
    linha_marcadora(int numero, QWidget* picture);
    int numero() const { return numero_; }
    bool destacada() const { return destacada_; }
    void destaca(bool sim);

signals:
    void sobre(int numero);
    void pressionada(int numero);
    void arrastada(int numero, double x_px);
    void solta(int numero, double x_px);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int numero_;
    bool destacada_ = false;
    bool arrastando_ = false;
};

class vistas_tracados : public QObject {
    Q_OBJECT
public:
    vistas_tracados(QWidget* picture_widget, platform::PictureBox& picture, QLabel* lbl_coordenada,
                    ganchos_vistas ganchos, QObject* parent = nullptr);

    // The trace view (with the export when the window's flag is set).
    resultado_vista sub__coloca_sinal_aquisitado_e_faixa_analise(const argumentos_vista& a);
    // The amplitude redraw: view flags into the selected trace, the view,
    // line heights, lines, table of peaks. A scale outside the 19 is
    // refused with a message and nothing is drawn.
    void sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(const QString& str_amplitude,
                                                                              bool boo_fazendo_aquisicao);
    // The line key's procedure and the placement, applied to the widgets.
    void sub__key_sinaliza_pico();
    void sub__sinalizacao_linhas_habilitar(uint8_t tipo, uint8_t tracado, uint8_t canal, uint8_t numero_picos,
                                           bool habilitado);
    // The lines as tall as the picture, at their user X.
    void sincroniza_linhas();
    // The export button: redraws the selected trace writing its curves.
    void cmd__exportar_Click();

    // Mouse of the picture, in its user units.
    void sub__picture_MouseDown(Qt::MouseButton botao, float x, float y);
    void sub__picture_MouseMove(float x, float y);
    void sub__picture_MouseUp(Qt::MouseButton botao, float x, float y);

    marcacao_manual& marcacao() { return *marcacao_; }
    const linhas_marcadoras& linhas() const { return linhas_; }
    linha_marcadora* linha(int k) const { return linha_widgets_.at(size_t(k - 1)); }
    QGroupBox* pnl__tooltip() const { return pnl_tooltip_; }
    QString pnl__tooltip_texto() const;
    uint8_t fbyt_linha_selecionada() const { return linha_selecionada_; }
    bool fboo_exportar_sinal() const { return exportar_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    estado_vistas estado() const;
    argumentos_vista argumentos(const estado_vistas& e, uint8_t tracado, const QString& escala) const;
    void solta_linha(int numero, float x, float y);
    void mostra_propriedades(float y, const QString& texto);

    QPointer<QWidget> widget_;
    platform::PictureBox& pic_;
    QPointer<QLabel> lbl_;
    ganchos_vistas g_;
    std::unique_ptr<marcacao_manual> marcacao_;
    linhas_marcadoras linhas_;
    std::array<linha_marcadora*, 8> linha_widgets_{};
    QGroupBox* pnl_tooltip_ = nullptr;
    QLabel* txt_tooltip_ = nullptr;
    uint8_t linha_selecionada_ = 0;
    bool exportar_ = false;
    // The press opened the trace menu: its release went to the menu.
    bool no_press_ = false, menu_do_press_ = false;
};
