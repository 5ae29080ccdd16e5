/*
 * Keeps lists of widget and record pairs and copies the record into them in one pass. An
 * operator's action goes to the record first, through the controller for sliders when there is
 * one, and then a full pass redraws every bound widget, so side effects on other fields show too.
 * The pairs hold raw pointers into the panel and to the widgets, so both must outlive the use of
 * this object.
 */
#include "parameters/vinculo_painel.h"

#include "platform/error_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

namespace parametros {

VinculoPainel::VinculoPainel(PainelParametros& painel, ControladorPainel* controlador, QObject* parent)
    : QObject(parent), p_(painel), c_(controlador)
{
}

// The pair is stored before the closing update, so the widget shows the record's value as soon as
// it is bound. The handler keeps a reference to `s`, not a copy.
void VinculoPainel::liga(QSlider* w, Slider& s, QLabel* rotulo, const QString* texto_rotulo)
{
    sliders_.push_back({w, &s, rotulo, texto_rotulo});
    connect(w, &QSlider::valueChanged, this, [this, &s](int valor) {
        if (atualizando_)
            return;
        if (c_)
            c_->operador_move(s, valor);
        else
            p_.definir_valor(s, valor);
        // Redraws even the slider just moved: if the record ended with another value, the handle
        // goes to that value.
        atualiza();
    });
    atualiza();
}

void VinculoPainel::liga(QComboBox* w, Combo& c)
{
    combos_.push_back({w, &c});
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so filling the list
    // never selects in the record.
    connect(w, &QComboBox::activated, this, [this, &c](int indice) {
        if (atualizando_)
            return;
        try {
            p_.selecionar(c, indice);
        } catch (const platform::RuntimeError&) {
            // an index the list no longer holds: the record wins
        }
        atualiza();
    });
    atualiza();
}

void VinculoPainel::liga(QTabWidget* w, Abas& a)
{
    abas_.push_back({w, &a});
    connect(w, &QTabWidget::currentChanged, this, [this, &a](int pagina) {
        // Qt reports -1 when no page is current. The record holds pages 0 to 2, so higher indexes
        // are not written to it.
        if (atualizando_ || pagina < 0 || pagina > 2)
            return;
        p_.selecionar_pagina(a, pagina);
        atualiza();
    });
    atualiza();
}

// The address of `texto` is kept and read again at each update, so it must be a lasting field,
// never a temporary.
void VinculoPainel::mostra_texto(QLabel* w, const QString& texto)
{
    espelhos_.push_back({Espelho::texto, w, &texto});
    atualiza();
}

void VinculoPainel::mostra_habilitado(QWidget* w, const bool& estado)
{
    espelhos_.push_back({Espelho::habilitado, w, &estado});
    atualiza();
}

void VinculoPainel::mostra_visivel(QWidget* w, const bool& estado)
{
    espelhos_.push_back({Espelho::visivel, w, &estado});
    atualiza();
}

void VinculoPainel::mostra_pressionado(QAbstractButton* w, const bool& estado)
{
    espelhos_.push_back({Espelho::pressionado, w, &estado});
    atualiza();
}

// Tab widgets are not searched because the update never sets their enabled state.
bool VinculoPainel::mostra_habilitado_de(const QWidget* w) const
{
    if (!w)
        return false;
    for (const LigaSlider& l : sliders_)
        if (l.w == w)
            return true;
    for (const LigaCombo& l : combos_)
        if (l.w == w)
            return true;
    for (const Espelho& e : espelhos_)
        if (e.w == w && e.tipo == Espelho::habilitado)
            return true;
    return false;
}

void VinculoPainel::atualiza()
{
    // A call made while a pass is running returns at once; the outer pass finishes the work.
    if (atualizando_)
        return;
    atualizando_ = true;
    for (const LigaSlider& l : sliders_) {
        const QSignalBlocker b(l.w);
        // Qt needs the lower bound first, so a record with Min 100 and Max 0 becomes the range 0
        // to 100. The range precedes the value, which would otherwise be clamped to the old
        // limits.
        l.w->setRange(std::min(l.s->Min, l.s->Max), std::max(l.s->Min, l.s->Max));
        l.w->setValue(l.s->Value);
        l.w->setPageStep(l.s->LargeChange);
        l.w->setTickInterval(l.s->TickFrequency);
        l.w->setEnabled(l.s->Enabled);
        if (l.rotulo && l.texto)
            l.rotulo->setText(*l.texto);
    }
    for (const LigaCombo& l : combos_) {
        const QSignalBlocker b(l.w);
        QStringList atuais;
        for (int i = 0; i < l.w->count(); ++i)
            atuais << l.w->itemText(i);
        // The list is rebuilt only when its texts differ. Clearing and refilling moves the current
        // index, so ListIndex is applied afterwards.
        if (atuais != l.c->itens) {
            l.w->clear();
            l.w->addItems(l.c->itens);
        }
        l.w->setCurrentIndex(l.c->ListIndex);
        l.w->setEnabled(l.c->Enabled);
    }
    for (const LigaAbas& l : abas_) {
        const QSignalBlocker b(l.w);
        // Visibility is set before the page, since hiding the current tab makes Qt move to
        // another. Pages from index 3 on keep their own visibility.
        for (int i = 0; i < l.w->count() && i < 3; ++i)
            l.w->setTabVisible(i, l.a->TabVisible[size_t(i)]);
        l.w->setCurrentIndex(l.a->Tab);
    }
    for (const Espelho& e : espelhos_) {
        const QSignalBlocker b(e.w);
        // `valor` is untyped, so `tipo` decides the cast: QString for texto, bool for the rest. A
        // new kind needs a matching pair here and in its mostra_ method.
        switch (e.tipo) {
        case Espelho::texto:
            static_cast<QLabel*>(e.w)->setText(*static_cast<const QString*>(e.valor));
            break;
        case Espelho::habilitado:
            e.w->setEnabled(*static_cast<const bool*>(e.valor));
            break;
        case Espelho::visivel:
            e.w->setHidden(!*static_cast<const bool*>(e.valor));
            break;
        case Espelho::pressionado:
            static_cast<QAbstractButton*>(e.w)->setChecked(*static_cast<const bool*>(e.valor));
            break;
        }
    }
    atualizando_ = false;
}

} // namespace parametros
