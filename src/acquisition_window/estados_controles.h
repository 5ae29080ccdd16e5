#pragma once
// The enabled states of the acquisition window as tables: the controls
// around one acquisition and for the chosen trace, and the controls for an
// exam type with or without traces. Each operation turns the situation into
// a list of property changes, named by control; the window applies them by
// name (its widgets, its toolbar buttons, the main window's menu items).
// Nothing here touches a widget, so the tables are tested as tables.
// They are the only writer of the enabled states they name: the criterion
// list cbo__qualificacao and its OK included, which the list's filling
// leaves alone.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace estados {

// Colours the tables set (system numbers as the picture layer reads them).
inline constexpr int64_t COR_BRANCO = 0xFFFFFF;
inline constexpr int64_t COR_TEXTO_CINZA = 0x80000011;
inline constexpr int64_t COR_FACE_BOTAO = 0x8000000F;
inline constexpr int64_t COR_AMARELO_CLARO = 0xC0FFFF;

enum class Propriedade {
    Enabled,
    Visible,
    BackColor,
    Caption,
    Value,                  // a toolbar button's pressed state, a progress bar's value
    TabEnabled,             // tab `aba` of a tab control
    OcultaSeDesabilitado,   // a button is hidden when it ends disabled
};

// One change. Toolbar buttons are named "<toolbar>:<key>"; menu items by
// their "mnu__" names; the other controls by their own names.
struct Alteracao {
    QString controle;
    Propriedade propriedade;
    QVariant valor;
    int aba = -1;
    bool operator==(const Alteracao&) const = default;
};

struct Situacao {
    bool E = false;                 // boo_enable
    uint8_t tipo = 1;               // byt_id_tipo_exame
    bool tracado_com_sinal = false; // the shown trace's has-signal flag
    int aba_estimulo = 0;           // current tab of sst__tipos_estimulo
    int64_t cor_pic_sinal = COR_AMARELO_CLARO;  // pic__sinal's current BackColor
    QStringList botoes_picos_visiveis;          // keys of the visible peak buttons ("" for a spacer)
};

struct Estados {
    std::vector<Alteracao> alteracoes;
    // "(1)Erro não previsto em: ..." / "(2)...": an unexpected stimulus tab;
    // shown with the critical icon while the other changes still apply.
    QString mensagem;
};

// sub__habilita_desabilita_controles_para_aquisicao_de_sinal: acquisition
// mode (`aquisicao` true) or trace mode.
Estados controles_para_aquisicao(const Situacao& s, bool aquisicao);

// sub__habilita_desabilita_modulo_aquisicao.
Estados controles_modulo_aquisicao(const Situacao& s);

// The locks of a chosen trace that holds a signal: the stimulated-ear keys
// and the stimulus frames disabled, and the stimulus-type tabs (0 click,
// 1 trapezoid, 2 tone) enabled by the trace's `Str_Tipo_Estimulo`: "Click"
// only the click tab; "Trapezio" the trapezoid and the tone tabs; "Tom"
// and "Tom_Raro_Freq" only the tone tab; any other value leaves the tabs.
Estados travas_tracado_com_sinal(const QString& str_tipo_estimulo);

// The last value a list gives a control's property (tab: -1 any), or an
// invalid QVariant when the list leaves it alone.
QVariant valor_final(const std::vector<Alteracao>& lista, const QString& controle, Propriedade p, int aba = -1);

} // namespace estados
