// The acquisition window: controls by name and key, error reports, enabling controls by acquisition state.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/frm__22_aquisicao_interno.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/exam_validation.h"
#include "database/database.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_logic.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

using namespace aquisicao_interno;

// Looks on the main toolbar only; keys of the ear and analysis toolbars need the two-argument
// form.
QAction* frm__22_aquisicao::tecla(const QString& key) const
{
    return tecla(QStringLiteral("tlb__aquisicao"), key);
}

// Finds a key by its object name among the toolbar's actions; null when the toolbar or the key
// does not exist, so callers that take names from a table must check.
QAction* frm__22_aquisicao::tecla(const QString& barra, const QString& key) const
{
    const auto* b = findChild<QToolBar*>(barra);
    if (!b)
        return nullptr;
    for (QAction* a : b->actions())
        if (a->objectName() == key)
            return a;
    // This key is no toolbar button but the first entry of the menu under key_incluir_roteiro, so
    // the loop above does not find it. The menu is looked for on the main toolbar whatever `barra`
    // was, and the nested call ends because it asks for another key.
    if (key == QLatin1String("key_repete_tracado"))
        if (QAction* r = tecla(QStringLiteral("key_incluir_roteiro")))
            if (r->menu())
                return r->menu()->actions().value(0);
    return nullptr;
}

// A key that does not exist counts as not pressed.
bool frm__22_aquisicao::pressionada(const QString& key) const
{
    const QAction* a = tecla(key);
    return a && a->isChecked();
}

void frm__22_aquisicao::erro(const QString& procedimento, const std::exception& e)
{
    platform::gsub__erro_padrao(procedimento, FORM, e);
}

// The window is tested first because findChild searches only descendants and would not return the
// window itself. Null when no widget has the name.
QWidget* frm__22_aquisicao::controle_por_nome(const QString& nome) const
{
    if (objectName() == nome)
        return const_cast<frm__22_aquisicao*>(this);
    // The window's own toolbars win over the panel's hidden twins of the same name.
    if (nome.startsWith(QLatin1String("tlb__")))
        if (QToolBar* t = findChild<QToolBar*>(nome))
            return t;
    return findChild<QWidget*>(nome);
}

// Carries out one table change. The form of the name decides the target: "mnu__..." is a menu
// entry reached through the hooks, "toolbar:key" is a toolbar action, and anything else is a
// widget found by name. A target that is not found is skipped, so a table may name controls that
// this window does not have.
void frm__22_aquisicao::aplica_um(const estados::Alteracao& a)
{
    using estados::Propriedade;
    // Menu entries are reached only through the hooks; without a hook the change is dropped, and
    // properties other than Enabled and Visible have no effect here.
    if (a.controle.startsWith(QLatin1String("mnu__"))) {
        if (a.propriedade == Propriedade::Enabled && ganchos_.habilitar_menu)
            ganchos_.habilitar_menu(a.controle, a.valor.toBool());
        else if (a.propriedade == Propriedade::Visible && ganchos_.mostrar_menu)
            ganchos_.mostrar_menu(a.controle, a.valor.toBool());
        return;
    }
    // "tlb__aquisicao:key_parar" has its colon at index 14, giving the toolbar "tlb__aquisicao"
    // and the key "key_parar".
    const int dois_pontos = a.controle.indexOf(QLatin1Char(':'));
    if (dois_pontos > 0) {
        QAction* t = tecla(a.controle.left(dois_pontos), a.controle.mid(dois_pontos + 1));
        if (!t)
            return;
        switch (a.propriedade) {
        case Propriedade::Enabled: t->setEnabled(a.valor.toBool()); break;
        case Propriedade::Visible: t->setVisible(a.valor.toBool()); break;
        case Propriedade::Value: t->setChecked(a.valor.toBool()); break;
        // Reads the enabled state as it stands now, so in the table this entry has to come after
        // the Enabled change it depends on.
        case Propriedade::OcultaSeDesabilitado:
            if (!t->isEnabled())
                t->setVisible(false);
            break;
        default: break;
        }
        // The run reads the stop key's visibility from execucao_, so that copy follows each change
        // here; checking a key cannot alter it.
        if (a.controle == QLatin1String("tlb__aquisicao:key_parar") && a.propriedade != Propriedade::Value)
            execucao_.key_parar_visivel = t->isVisible();
        return;
    }
    QWidget* w = controle_por_nome(a.controle);
    switch (a.propriedade) {
    case Propriedade::Enabled:
        // A panel control whose enabled state the binder shows takes it from
        // the record alone: writing the widget too would be undone by the
        // binder's next update (a type without traces reopened its lists).
        if (bool* f = painel_.habilitado(a.controle);
            f && painel_widget_ && painel_widget_->vinculo().mostra_habilitado_de(w)) {
            *f = a.valor.toBool();
            // Only noted here; aplica() refreshes the panel once after the whole batch.
            painel_alterado_ = true;
        } else if (w) {
            w->setEnabled(a.valor.toBool());
        }
        break;
    case Propriedade::Visible:
        if (w)
            w->setVisible(a.valor.toBool());
        break;
    case Propriedade::BackColor:
        // The signal area's background belongs to its picture, so the colour is set there and a
        // repaint requested.
        if (w == pic__sinal) {
            pic__sinal->picture().setBackColor(a.valor.toLongLong());
            pic__sinal->update();
        } else {
            define_cor(w, a.valor.toLongLong());
        }
        break;
    case Propriedade::Caption:
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(a.valor.toString());
        break;
    // For a widget, Value means a progress bar put back to its minimum; the number in the change
    // is not used.
    case Propriedade::Value:
        if (auto* p = qobject_cast<QProgressBar*>(w))
            p->setValue(p->minimum());
        break;
    case Propriedade::TabEnabled:
        if (auto* tb = qobject_cast<QTabBar*>(w))
            tb->setTabEnabled(a.aba, a.valor.toBool());
        else if (auto* tw = qobject_cast<QTabWidget*>(w))
            tw->setTabEnabled(a.aba, a.valor.toBool());
        break;
    // isEnabled() is also false while a parent widget is disabled, so a control can be hidden here
    // through its container's state.
    case Propriedade::OcultaSeDesabilitado:
        if (w && !w->isEnabled())
            w->setVisible(false);
        break;
    }
}

// Changes run in table order, since later ones may read the state left by earlier ones. The
// message comes last, so the controls already show their new state while the box is open.
void frm__22_aquisicao::aplica(const estados::Estados& e)
{
    painel_alterado_ = false;
    for (const estados::Alteracao& a : e.alteracoes)
        aplica_um(a);
    if (painel_alterado_ && atualiza_painel)
        atualiza_painel();
    if (!e.mensagem.isEmpty())
        platform::MsgBox(e.mensagem, platform::vbOKOnly | platform::vbCritical, platform::app_title());
}

int frm__22_aquisicao::aba_estimulo() const
{
    return painel_.sst__tipos_estimulo.Tab;
}

// Gives 0 for no trace: empty or non-numeric text, or a number outside 1 to 99. The range is
// checked before the cast, as 300 would otherwise wrap to 44.
uint8_t frm__22_aquisicao::tracado_do_combo() const
{
    bool ok = false;
    const int c = cbo__tracados->currentText().toInt(&ok);
    return ok && c >= 1 && c <= 99 ? uint8_t(c) : 0;
}

// The checks must precede the access to g_ondas: the records may not be dimensioned yet, the type
// must lie within their bounds, and trace 0 means none chosen.
bool frm__22_aquisicao::tracado_com_sinal(uint8_t tipo, uint8_t tracado) const
{
    if (!g_ondas.dimensionada() || tracado == 0 || tipo < g_ondas.tipo_inicial() || tipo > g_ondas.tipo_final())
        return false;
    return g_ondas(tipo, tracado).boo_possui_sinal;
}

// Collects the window's present state for the table functions, which then need no access to
// widgets. tracado_com_sinal keeps its default; a caller that needs it fills it in.
estados::Situacao frm__22_aquisicao::situacao(bool E, uint8_t tipo) const
{
    estados::Situacao s;
    s.E = E;
    s.tipo = tipo;
    s.aba_estimulo = aba_estimulo();
    s.cor_pic_sinal = pic__sinal->picture().BackColor();
    for (QAction* a : tlb__analise_picos->actions())
        if (a->isVisible())
            s.botoes_picos_visiveis << a->objectName();
    return s;
}

void frm__22_aquisicao::sub__habilita_desabilita_controles_para_aquisicao_de_sinal(bool boo_enable,
                                                                                   uint8_t byt_id_tipo_exame,
                                                                                   bool boo_processo_aquisicao_sinal)
{
    try {
        estados::Situacao s = situacao(boo_enable, byt_id_tipo_exame);
        const uint8_t t = tracado_do_combo();
        // Around a run only exam type 1 can report a trace with a signal; for type 2, say, the
        // flag is false even if the chosen trace holds one.
        if (boo_processo_aquisicao_sinal)
            s.tracado_com_sinal = byt_id_tipo_exame == 1 && tracado_com_sinal(1, t);
        else
            s.tracado_com_sinal = tracado_com_sinal(byt_id_tipo_exame, t);
        aplica(estados::controles_para_aquisicao(s, boo_processo_aquisicao_sinal));
        // Stop must be usable while the run it stops goes on (the switch of
        // exam type leaves it disabled).
        if (boo_processo_aquisicao_sinal && !boo_enable) {
            tecla("key_parar")->setEnabled(true);
            execucao_.key_parar_habilitado = true;
        }
        // Copied after the table has been applied, so the run sees the final visibility of both
        // keys.
        execucao_.key_iniciar_visivel = tecla("key_iniciar")->isVisible();
        execucao_.key_parar_visivel = tecla("key_parar")->isVisible();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__habilita_desabilita_controles_para_aquisicao_de_sinal"), e);
    }
}

// Unlike the function above, it does not look at the chosen trace or update the run's copies
// itself, apart from the stop key's visibility, which aplica_um keeps.
void frm__22_aquisicao::sub__habilita_desabilita_modulo_aquisicao(bool boo_enable, uint8_t byt_id_tipo_exame)
{
    try {
        aplica(estados::controles_modulo_aquisicao(situacao(boo_enable, byt_id_tipo_exame)));
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__habilita_desabilita_modulo_aquisicao"), e);
    }
}
