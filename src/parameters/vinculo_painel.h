#pragma once
// Binds real widgets to the panel record, for the windows that carry the
// parameter panel. The record stays the one source of the values: the
// widgets show it after every change, and the operator's moves reach the
// record (and its handlers) through the panel's helpers. A guard flag
// keeps the widgets' own signals quiet while the record is shown.
#include "parameters/controlador_painel.h"
#include "parameters/painel_parametros.h"

#include <QObject>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;
class QSlider;
class QTabWidget;

namespace parametros {

class VinculoPainel : public QObject {
public:
    // `controlador` may be null (a window without the acquisition window's handlers).
    VinculoPainel(PainelParametros& painel, ControladorPainel* controlador, QObject* parent = nullptr);

    void liga(QSlider* w, Slider& s, QLabel* rotulo = nullptr, const QString* texto_rotulo = nullptr);
    void liga(QComboBox* w, Combo& c);
    void liga(QTabWidget* w, Abas& a);
    // Record -> widget only: a caption, an enabled, visible or pressed
    // state that the panel's handlers change.
    void mostra_texto(QLabel* w, const QString& texto);
    void mostra_habilitado(QWidget* w, const bool& estado);
    void mostra_visivel(QWidget* w, const bool& estado);
    void mostra_pressionado(QAbstractButton* w, const bool& estado);

    // Whether this binder owns the widget's enabled state (a bound slider
    // or list, or a mirrored enabled flag): its owner then changes the
    // record's flag, never the widget, or the next update undoes it.
    bool mostra_habilitado_de(const QWidget* w) const;

    // Shows the record in every bound widget.
    void atualiza();
    bool atualizando() const { return atualizando_; }

private:
    struct LigaSlider {
        QSlider* w;
        Slider* s;
        QLabel* rotulo;
        const QString* texto;
    };
    struct LigaCombo {
        QComboBox* w;
        Combo* c;
    };
    struct LigaAbas {
        QTabWidget* w;
        Abas* a;
    };
    struct Espelho {
        enum Tipo { texto, habilitado, visivel, pressionado } tipo;
        QWidget* w;
        const void* valor;
    };
    PainelParametros& p_;
    ControladorPainel* c_;
    bool atualizando_ = false;
    std::vector<LigaSlider> sliders_;
    std::vector<LigaCombo> combos_;
    std::vector<LigaAbas> abas_;
    std::vector<Espelho> espelhos_;
};

} // namespace parametros
