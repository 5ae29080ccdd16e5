/*
 * Turns operator events on the parameter panel into slider limits, value labels and the dB
 * corrections kept in the configuration record. The constructor registers the controller with the
 * panel and builds linhas_, the table that joins a slider to its value label and, for rise and
 * fall, to the three sliders of its envelope; the slider and label handlers look their slider up
 * there. Changes of stimulus page, transducer, ear or tone frequency end in
 * ajusta_maximos_calibrados, which refits the two level sliders and redraws their labels, so the
 * new selection must already be in the panel when it runs. The value-entry dialog exchanges its
 * data through the g_*_configurador_* globals, and the current exam type comes from g_tipo_exame.
 */
#include "parameters/controlador_painel.h"

#include "acquisition/nivel_nhl.h"
#include "device/intensity.h"
#include "parameters/carga_painel.h"
#include "parameters/frm__22_configurador.h"
#include "parameters/limites_parametros.h"
#include "parameters/rotulos_valores.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <algorithm>
#include <optional>

namespace parametros {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Returns the error text and writes the error number through `numero`, which must not be null.
// Exceptions that carry no number of their own report -1.
QString descricao(const std::exception& e, int* numero)
{
    // The pointer form of dynamic_cast yields null instead of throwing, so other exception kinds
    // fall through to what() below.
    if (const auto* re = dynamic_cast<const platform::RuntimeError*>(&e)) {
        *numero = re->number;
        return re->description();
    }
    *numero = -1;
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString lado_estimulo(bool esquerdo, bool direito) { return device::lado_estimulo(esquerdo, direito); }

// Takes the stimulated ear's flags, the same pair as lado_estimulo, and not the flags of the ear
// that gets the noise.
QString lado_mascaramento(bool esquerdo, bool direito) { return device::lado_oposto(esquerdo, direito); }

int maximo_calibrado(int correcao) { return device::maximo_calibrado(correcao); }

GradeJanelaTemporal grade_janela_temporal()
{
    GradeJanelaTemporal g;
    g.titulo_tempo = platform::LoadResString(8114);
    g.titulo_amplitude = platform::LoadResString(5067);
    return g;
}

// linhas_ stores the addresses of the panel's sliders and labels, so the panel must stay in place
// for as long as this controller handles events.
ControladorPainel::ControladorPainel(PainelParametros& painel, typ__ini& ini_) : p(painel), ini(ini_)
{
    p.eventos = this;
    auto& q = p;
    // Row order: slider, value label, label name for error messages, then plateau, rise and fall.
    // Only rise and fall rows fill the last three, so a non-null `plato` is the test for "this
    // slider belongs to a coupled envelope". Plateau rows leave them null and have to be
    // recognised by address in the handlers.
    linhas_ = {
        {&q.sld__frequencia_estimulo, &q.lbl__valor_frequencia, QStringLiteral("lbl__valor_frequencia")},
        {&q.sld__numero_promediacoes, &q.lbl__valor_promediacoes, QStringLiteral("lbl__valor_promediacoes")},
        {&q.sld__estimulo, &q.lbl__valor_intensidade_estimulo, QStringLiteral("lbl__valor_intensidade_estimulo")},
        {&q.sld__mascaramento, &q.lbl__valor_mascaramento, QStringLiteral("lbl__valor_mascaramento")},
        {&q.sld__duracao_click, &q.lbl__valor_duracao_click, QStringLiteral("lbl__valor_duracao_click")},
        {&q.sld__duracao_trapezio, &q.lbl__valor_duracao_trapezio, QStringLiteral("lbl__valor_duracao_trapezio")},
        {&q.sld__subida_trapezio, &q.lbl__valor_subida_trapezio, QStringLiteral("lbl__valor_subida_trapezio"),
         &q.sld__plato_trapezio, &q.sld__subida_trapezio, &q.sld__descida_trapezio},
        {&q.sld__descida_trapezio, &q.lbl__valor_descida_trapezio, QStringLiteral("lbl__valor_descida_trapezio"),
         &q.sld__plato_trapezio, &q.sld__subida_trapezio, &q.sld__descida_trapezio},
        {&q.sld__plato_trapezio, &q.lbl__valor_plato_trapezio, QStringLiteral("lbl__valor_plato_trapezio")},
        {&q.sld__ciclos_tom, &q.lbl__valor_ciclos_tom, QStringLiteral("lbl__valor_ciclos_tom")},
        {&q.sld__subida_tom, &q.lbl__valor_subida_tom, QStringLiteral("lbl__valor_subida_tom"), &q.sld__plato_tom,
         &q.sld__subida_tom, &q.sld__descida_tom},
        {&q.sld__descida_tom, &q.lbl__valor_descida_tom, QStringLiteral("lbl__valor_descida_tom"),
         &q.sld__plato_tom, &q.sld__subida_tom, &q.sld__descida_tom},
        {&q.sld__plato_tom, &q.lbl__valor_plato_tom, QStringLiteral("lbl__valor_plato_tom")},
        {&q.sld__ciclos_tom_raro, &q.lbl__valor_ciclos_tom_raro, QStringLiteral("lbl__valor_ciclos_tom_raro")},
        {&q.sld__subida_tom_raro, &q.lbl__valor_subida_tom_raro, QStringLiteral("lbl__valor_subida_tom_raro"),
         &q.sld__plato_tom_raro, &q.sld__subida_tom_raro, &q.sld__descida_tom_raro},
        {&q.sld__descida_tom_raro, &q.lbl__valor_descida_tom_raro, QStringLiteral("lbl__valor_descida_tom_raro"),
         &q.sld__plato_tom_raro, &q.sld__subida_tom_raro, &q.sld__descida_tom_raro},
        {&q.sld__plato_tom_raro, &q.lbl__valor_plato_tom_raro, QStringLiteral("lbl__valor_plato_tom_raro")},
        {&q.sld__ciclos_tom_frequente, &q.lbl__valor_cilcos_tom_frequente,
         QStringLiteral("lbl__valor_cilcos_tom_frequente")},
        {&q.sld__subida_tom_frequente, &q.lbl__valor_subida_tom_frequente,
         QStringLiteral("lbl__valor_subida_tom_frequente"), &q.sld__plato_tom_frequente, &q.sld__subida_tom_frequente,
         &q.sld__descida_tom_frequente},
        {&q.sld__descida_tom_frequente, &q.lbl__valor_descida_tom_frequente,
         QStringLiteral("lbl__valor_descida_tom_frequente"), &q.sld__plato_tom_frequente,
         &q.sld__subida_tom_frequente, &q.sld__descida_tom_frequente},
        {&q.sld__plato_tom_frequente, &q.lbl__valor_plato_tom_frequente,
         QStringLiteral("lbl__valor_plato_tom_frequente")},
        {&q.sld__limite_ruido, &q.lbl__valor_limite_ruido, QStringLiteral("lbl__valor_limite_ruido")},
    };
}

// Unregisters only while the panel still points here. If another controller has taken over the
// panel, clearing the pointer would cut that one off.
ControladorPainel::~ControladorPainel()
{
    if (p.eventos.ptr == this)
        p.eventos.ptr = nullptr;
}

// Finds a slider's row by address, not by name. Null means the slider has no row, and the event
// handlers take that as nothing to do.
const ControladorPainel::Linha* ControladorPainel::linha(const Slider& s) const
{
    for (const Linha& l : linhas_)
        if (l.sld == &s)
            return &l;
    return nullptr;
}

void ControladorPainel::erro_padrao(const QString& procedimento, const std::exception& e)
{
    platform::gsub__erro_padrao(procedimento, formulario, e);
}

// Builds the whole message here from string table fragments: number, description, procedure and
// form name. erro_padrao leaves that work to the platform's standard box.
void ControladorPainel::erro_simples(const QString& procedimento, const std::exception& e)
{
    int n = 0;
    const QString d = descricao(e, &n);
    platform::MsgBox(platform::LoadResString(30535) + QString::number(n) + QStringLiteral(" (") + d +
                         platform::LoadResString(30536) + procedimento + platform::LoadResString(30537) +
                         formulario,
                     platform::vbOKOnly);
}

// Works out both corrections from the panel's current transducer, page and tone instead of the
// values stored in `ini`, so labels follow the selection even before the record is updated. On a
// page with no stimulus case below, `estimulo` keeps its default and only the noise correction is
// looked up.
correcoes_nhl ControladorPainel::correcoes_nhl_painel() const
{
    correcoes_nhl c;
    const QString fone = fone_maximos();
    const int pagina = p.sst__tipos_estimulo.Tab;
    const int t = p.sst__tipos_tom.Tab;
    if (pagina == 0 || pagina == 1) {
        // Pages 0 and 1 share the click correction, which is looked up with frequency 0.
        c.estimulo = nivel_nhl::correcao_estimulo(fone, QStringLiteral("Click"), 0);
    } else if (pagina == 2 && t >= 0 && t <= 2) {
        // Tab 0 uses its own tone list; tabs 1 and 2 both use the frequent tone. With t = 1, for
        // example, the rare tone's list is not read at all.
        const Combo& cbo = t == 0 ? p.cbo__frequencia_tom : p.cbo__frequencia_tom_frequente;
        c.estimulo = nivel_nhl::correcao_estimulo(fone, QStringLiteral("Tom"), retorna_freq_tom(cbo.Text()));
    }
    c.mascaramento = nivel_nhl::correcao_ruido(fone);
    return c;
}

void ControladorPainel::exibe(Slider& s)
{
    const Linha* l = linha(s);
    if (!l)
        return;
    // Only the two level labels convert, and only on the nHL scale: the
    // other labels look nothing up.
    const bool nivel = &s == &p.sld__estimulo || &s == &p.sld__mascaramento;
    // Any scale text other than exactly "SPL" is treated as nHL here.
    const bool nhl = ini.str_gerais_escala_dB != QLatin1String("SPL");
    gsub__slider_exibe_valor_no_label(s, *l->rotulo, ini, nivel && nhl ? correcoes_nhl_painel() : correcoes_nhl{});
}

// Needs a rise or fall row: the three pointers are null in the other rows and are not checked.
void ControladorPainel::exibe_envoltoria(const Linha& l)
{
    exibe(*l.subida);
    exibe(*l.descida);
    exibe(*l.plato);
}

// Adjusts the envelope first and redraws afterwards, so that all three labels show the values left
// by the adjustment and not only the one for the slider that was moved.
void ControladorPainel::acopla(const Linha& l)
{
    gsub__ajusta_sliders_tom_trapezio(*l.plato, *l.subida, *l.descida, p);
    exibe_envoltoria(l);
}

// Reapplies the stimulus rate and time window to all three tones, whichever tone tab is showing,
// so that a tab opened later is already consistent.
void ControladorPainel::ajuste_frequencia()
{
    const QString janela = p.cbo__janela_temporal.Text();
    const std::pair<Combo*, Slider*> tons[] = {{&p.cbo__frequencia_tom, &p.sld__ciclos_tom},
                                              {&p.cbo__frequencia_tom_raro, &p.sld__ciclos_tom_raro},
                                              {&p.cbo__frequencia_tom_frequente, &p.sld__ciclos_tom_frequente}};
    for (const auto& [cbo, ciclos] : tons) {
        const int f = retorna_freq_tom(cbo->Text());
        gsub__tom_ajusta_configuracao(*ciclos, p.sld__frequencia_estimulo, f, janela, g_tipo_exame, p);
    }
}

// ---- Sliders and value labels ----

void ControladorPainel::slider_Change(Slider& s)
{
    const Linha* l = linha(s);
    // Rise and fall are caught by `plato`; the four plateau sliders have a null `plato` in their
    // rows and are therefore named one by one.
    if (!l || l->plato || l->sld == &p.sld__plato_trapezio || l->sld == &p.sld__plato_tom ||
        l->sld == &p.sld__plato_tom_raro || l->sld == &p.sld__plato_tom_frequente)
        return;  // rise, fall and plateau have no Change handling
    const QString procedimento = s.nome + QStringLiteral("_Change");
    try {
        if (&s == &p.sld__frequencia_estimulo) {
            // The adjustment is handed the rate slider and the three cycle sliders, so all four
            // labels are redrawn after it.
            ajuste_frequencia();
            exibe(p.sld__frequencia_estimulo);
            exibe(p.sld__ciclos_tom);
            exibe(p.sld__ciclos_tom_raro);
            exibe(p.sld__ciclos_tom_frequente);
        } else {
            exibe(s);
        }
    } catch (const std::exception& e) {
        erro_padrao(procedimento, e);
    }
}

void ControladorPainel::slider_Scroll(Slider& s)
{
    const Linha* l = linha(s);
    if (!l)
        return;
    try {
        if (l->plato) {
            // slider_Change ignores rise and fall, so this is where a move of one refits its
            // envelope. Code that sets these sliders itself has to call slider_Scroll or acopla
            // afterwards, as the label handlers do.
            acopla(*l);
        } else if (&s == &p.sld__frequencia_estimulo) {
            ajuste_frequencia();
            exibe(s);
        } else if (&s == &p.sld__ciclos_tom_raro || &s == &p.sld__plato_trapezio || &s == &p.sld__plato_tom ||
                   &s == &p.sld__plato_tom_raro || &s == &p.sld__plato_tom_frequente) {
            // no Scroll handling
        } else {
            exibe(s);
        }
    } catch (const std::exception& e) {
        erro_padrao(s.nome + QStringLiteral("_Scroll"), e);
    }
}

// Applies a move made by the operator. The value is set before slider_Scroll because the coupling
// and the labels read it from the slider. A disabled slider, such as masking with both ears
// stimulated, ignores the move.
void ControladorPainel::operador_move(Slider& s, int valor)
{
    if (!s.Enabled)
        return;
    p.definir_valor(s, valor);
    slider_Scroll(s);
}

// A click on a value label puts back the value kept in the slider's Tag. Plateau labels do not
// respond.
void ControladorPainel::lbl__valor_Click(Slider& s)
{
    const Linha* l = linha(s);
    if (!l || &s == &p.sld__plato_trapezio || &s == &p.sld__plato_tom || &s == &p.sld__plato_tom_raro ||
        &s == &p.sld__plato_tom_frequente)
        return;
    try {
        // Only the clicked slider returns to its Tag. For rise or fall the other two keep their
        // present values, and acopla then fits the three together.
        p.definir_valor(s, vb::CLng(vb::CDbl(s.Tag)));
        if (l->plato)
            acopla(*l);
    } catch (const std::exception& e) {
        erro_padrao(l->nome_rotulo + QStringLiteral("_Click"), e);
    }
}

// ---- Parameter-name labels and the value-entry dialog ----

void ControladorPainel::lbl__nome_Click(const QString& rotulo)
{
    struct Unico {
        const char* rotulo;
        Slider* sld;
        QString campo;
        QString unidade;  // empty: cut from the value label
        QString* rotulo_valor;
    };
    // Names are compared as text with the one passed in, so each must keep the caller's exact
    // spelling, "lbl__cilcos_tom_frequente" included. Only the two level rows give a value label,
    // and the code below uses that to tell levels from the other fields.
    const Unico unicos[] = {
        {"lbl__frequencia", &p.sld__frequencia_estimulo, QStringLiteral("Frequência"), QStringLiteral("estim/s"), nullptr},
        {"lbl__promediacoes", &p.sld__numero_promediacoes, QStringLiteral("Promediações"), QString(), nullptr},
        {"lbl__intensidade_estimulo", &p.sld__estimulo, QStringLiteral("Estímulo"), QString(),
         &p.lbl__valor_intensidade_estimulo},
        {"lbl__mascaramento", &p.sld__mascaramento, QStringLiteral("Mascaramento"), QString(),
         &p.lbl__valor_mascaramento},
        {"lbl__duracao_click", &p.sld__duracao_click, QStringLiteral("Duração (µs)"), QStringLiteral("µs"), nullptr},
        {"lbl__duracao_trapezio", &p.sld__duracao_trapezio, QStringLiteral("Duração (µs)"), QStringLiteral("µs"),
         nullptr},
        {"lbl__ciclos_tom", &p.sld__ciclos_tom, QStringLiteral("Ciclos"), QStringLiteral("ciclos"), nullptr},
        {"lbl__ciclos_tom_raro", &p.sld__ciclos_tom_raro, QStringLiteral("Ciclos"), QStringLiteral("ciclos"), nullptr},
        {"lbl__cilcos_tom_frequente", &p.sld__ciclos_tom_frequente, QStringLiteral("Ciclos"), QStringLiteral("ciclos"),
         nullptr},
    };
    struct Triplo {
        const char* rotulos[3];
        Slider* subida;
    };
    // Any of a row's three names opens the same three-value dialog. The rise slider is enough to
    // reach the other two through its row in linhas_. The last plateau name has a single
    // underscore after "lbl".
    const Triplo triplos[] = {
        {{"lbl__subida_tom", "lbl__descida_tom", "lbl__plato_tom"}, &p.sld__subida_tom},
        {{"lbl__subida_tom_raro", "lbl__descida_tom_raro", "lbl__plato_tom_raro"}, &p.sld__subida_tom_raro},
        {{"lbl__subida_tom_frequente", "lbl__descida_tom_frequente", "lbl__plato_tom_frequente"},
         &p.sld__subida_tom_frequente},
        {{"lbl__subida_trapezio", "lbl__descida_trapezio", "lbl_plato_trapezio"}, &p.sld__subida_trapezio},
    };
    const QString procedimento = rotulo + QStringLiteral("_Click");
    try {
        for (const Unico& u : unicos) {
            if (rotulo != QLatin1String(u.rotulo))
                continue;
            Slider& s = *u.sld;
            if (!s.Enabled)
                return;
            QString unidade = u.unidade;
            // A level's unit is the tail of its label from "dB" onward: a label reading "70 dB
            // nHL" would give "dB nHL". A label without "dB" raises error 5, which ends in the
            // message box below. The averages row has neither a unit nor a label, so its unit
            // stays empty and the range text adds its own word.
            if (u.rotulo_valor) {
                const qsizetype i = u.rotulo_valor->indexOf(QStringLiteral("dB"));
                if (i < 0)
                    throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
                unidade = u.rotulo_valor->mid(i);
            }
            // Input for the dialog goes out through globals, so they must all be set before it is
            // constructed and shown.
            g_str_configurador_campo = u.campo;
            g_str_configurador_valor = QString::number(s.Value);
            g_str_configurador_unidade = unidade;
            // Cleared beforehand so that a confirmation left from an earlier dialog cannot be
            // taken for this one's.
            g_boo_configurador_confirmado = 0;
            const QString de = QStringLiteral("Valores aceitáveis de: ");
            const QString ate = QStringLiteral(" até ");
            // The rate slider counts tenths of a stimulus per second: a Max of 805 is written as
            // 80.5 in this text. The value and the numeric limits handed to the dialog stay in
            // slider units, 805 in this example.
            if (&s == &p.sld__frequencia_estimulo)
                g_str_configurador_faixa = de + vb::CStr(float(s.Min) / 10.0f) + ate +
                                           vb::CStr(float(s.Max) / 10.0f) + QStringLiteral(" estim/s");
            else if (&s == &p.sld__numero_promediacoes)
                g_str_configurador_faixa = de + QString::number(s.Min) + ate + QString::number(s.Max) +
                                           QStringLiteral(" promediações");
            else
                g_str_configurador_faixa = de + QString::number(s.Min) + ate + QString::number(s.Max) +
                                           QStringLiteral(" ") + unidade;
            g_sng_configurador_maximo = float(s.Max);
            g_sng_configurador_minimo = float(s.Min);
            // The level converts by the offset of the exam on view, as its label does.
            escala_configurador escala;
            escala.nhl = ini.str_gerais_escala_dB != QLatin1String("SPL");
            // For fields that are not levels `nhl` may be true as well, but the correction keeps
            // its default.
            if (escala.nhl && u.rotulo_valor) {
                const correcoes_nhl c = correcoes_nhl_painel();
                escala.correcao = &s == &p.sld__mascaramento ? c.mascaramento : c.estimulo;
            }
            {
                // The inner block ends the dialog's life before its answer is read from the
                // globals.
                frm__22_configurador dlg(escala);
                platform::ShowModal(&dlg);
            }
            // Confirmation is exactly -1, the Visual Basic True; any other value leaves the slider
            // alone. The returned text is taken as slider units, the same units in which the value
            // was sent.
            if (g_boo_configurador_confirmado == -1)
                p.definir_valor(s, vb::CInt(vb::CDbl(g_str_configurador_valor)));
            g_str_configurador_faixa.clear();
            g_boo_configurador_confirmado = 0;
            return;
        }
        for (const Triplo& t : triplos) {
            if (rotulo != QLatin1String(t.rotulos[0]) && rotulo != QLatin1String(t.rotulos[1]) &&
                rotulo != QLatin1String(t.rotulos[2]))
                continue;
            // The result is not checked for null. This relies on the constructor listing all four
            // rise sliders with their envelope, so those rows must not be removed.
            const Linha& l = *linha(*t.subida);
            // This field name goes with the three float globals below; the single value, unit and
            // range texts are not filled for it.
            g_str_configurador_campo = QStringLiteral("subida_descida_plato");
            g_boo_configurador_confirmado = 0;
            g_sng_configurador_subida = float(l.subida->Value);
            g_sng_configurador_descida = float(l.descida->Value);
            g_sng_configurador_plato = float(l.plato->Value);
            {
                frm__22_configurador dlg{escala_configurador{}};
                platform::ShowModal(&dlg);
            }
            if (g_boo_configurador_confirmado == -1) {
                // All three values are set before the one slider_Scroll call. Coupling after the
                // first would fit the new rise against the old fall and plateau.
                p.definir_valor(*l.subida, vb::CLng(g_sng_configurador_subida));
                p.definir_valor(*l.descida, vb::CLng(g_sng_configurador_descida));
                p.definir_valor(*l.plato, vb::CLng(g_sng_configurador_plato));
                slider_Scroll(*l.subida);
            }
            g_str_configurador_faixa.clear();
            g_boo_configurador_confirmado = 0;
            return;
        }
    } catch (const std::exception& e) {
        erro_simples(procedimento, e);
    }
}

// ---- Stimulus pages, tone frequencies, transducer ----

QString ControladorPainel::fone_maximos() const { return p.cbo__tipo_de_fone.Text(); }

// Reads transducer, stimulus and ear keys afresh at each call. When the panel yields no stimulus,
// the intensity slider keeps its previous maximum while masking is still refitted.
void ControladorPainel::ajusta_maximos_calibrados()
{
    const QString fone = fone_maximos();
    const bool e = p.key_esquerdo, d = p.key_direito;
    // On the odd-ball pages one intensity byte, corrected for the frequent
    // tone, plays both tones: the cap keeps each tone's own level within
    // its maximum. A calibration that leaves no room above the slider's
    // minimum keeps the minimum as the top; the device layer's guard
    // refuses that level.
    if (const auto estimulo = estimulo_do_painel(g_tipo_exame, p))
        p.definir_maximo(p.sld__estimulo,
                         std::max(device::maximo_estimulo(fone, *estimulo, e, d), p.sld__estimulo.Min));
    // The larger of the two numbers is used so that Max cannot end below Min: a calibrated maximum
    // of -10 with a Min of 0 gives a top of 0.
    p.definir_maximo(p.sld__mascaramento, std::max(device::maximo_mascaramento(fone, e, d), p.sld__mascaramento.Min));
    // Redrawn after both refits, since a lower maximum can hold a level down.
    exibe(p.sld__estimulo);
    exibe(p.sld__mascaramento);
}

// Handles only the masking fields and the maxima. The ear view keys and the correction in `ini`
// are updated in tlb__ouvido_estimular_ButtonClick, whose name is also used in this handler's
// error box.
void ControladorPainel::ouvidos_Change()
{
    try {
        sub__verifica_campos_mascaramento();
        ajusta_maximos_calibrados();
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("tlb__ouvido_estimular_ButtonClick"), e);
    }
}

// Refits the maxima without touching the corrections in `ini`. An error is reported under the name
// of the loading procedure.
void ControladorPainel::carga_Fim()
{
    try {
        ajusta_maximos_calibrados();
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("gsub_carrega_valores_padroes_configuracao_exame"), e);
    }
}

// Stores the correction of the page on view in `ini`, then refits the maxima. Pages other than 0,
// 1 and 2 keep the stored correction but are refitted all the same.
void ControladorPainel::sst__tipos_estimulo_Click()
{
    try {
        const int pagina = p.sst__tipos_estimulo.Tab;
        if (pagina == 0 || pagina == 1) {
            QString fone = p.cbo__tipo_de_fone.Text();
            ini.sng_gerais_relacao_db_NHL = gfun__correcao_db_nhl(fone, QStringLiteral("click"), 0);
        } else if (pagina == 2) {
            const int t = p.sst__tipos_tom.Tab;
            // Tabs 1 and 2 share the frequent tone's list; a tab outside 0 to 2 gives null and
            // leaves the correction as it was.
            const Combo* cbo = t == 0 ? &p.cbo__frequencia_tom
                                      : (t == 1 || t == 2 ? &p.cbo__frequencia_tom_frequente : nullptr);
            if (cbo) {
                const int16_t f = retorna_freq_tom(cbo->Text());
                QString fone = p.cbo__tipo_de_fone.Text();
                ini.sng_gerais_relacao_db_NHL = gfun__correcao_db_nhl(fone, QStringLiteral("tom"), f);
            }
        }
        ajusta_maximos_calibrados();
    } catch (const std::exception& e) {
        erro_simples(QStringLiteral("sst__tipos_estimulo_Click"), e);
    }
}

void ControladorPainel::tom_escolhido(Combo& cbo, Slider& ciclos, QString& rotulo_ciclos, bool limites,
                                      bool primeiro_fone)
{
    // Common path for the three tone lists. `limites` also refits the maxima and stores this
    // tone's correction; `primeiro_fone` allows a transducer to be chosen when none is. The cycle
    // slider is adjusted first because its label, drawn at the end, must show the result.
    const int16_t f = retorna_freq_tom(cbo.Text());
    gsub__tom_ajusta_configuracao(ciclos, p.sld__frequencia_estimulo, f, p.cbo__janela_temporal.Text(), g_tipo_exame,
                                  p);
    if (limites) {
        ajusta_maximos_calibrados();
        if (ini.str_gerais_escala_dB == QLatin1String("NHL")) {
            // Without a transducer name the correction lookup below would have nothing to go by,
            // so the first entry is selected, provided the list has one.
            if (primeiro_fone && p.cbo__tipo_de_fone.Text().isEmpty() && p.cbo__tipo_de_fone.ListCount() > 0)
                p.selecionar(p.cbo__tipo_de_fone, 0);
            QString fone = p.cbo__tipo_de_fone.Text();
            ini.sng_gerais_relacao_db_NHL = gfun__correcao_db_nhl(fone, QStringLiteral("tom"), f);
            // A second redraw is needed: the one inside ajusta_maximos_calibrados came before the
            // transducer choice and the new correction.
            exibe(p.sld__estimulo);
            exibe(p.sld__mascaramento);
        }
    }
    // A number of cycles is not a level, so the label gets an empty set of corrections.
    gsub__slider_exibe_valor_no_label(ciclos, rotulo_ciclos, ini, correcoes_nhl{});
}

void ControladorPainel::cbo__frequencia_tom_Click()
{
    try {
        tom_escolhido(p.cbo__frequencia_tom, p.sld__ciclos_tom, p.lbl__valor_ciclos_tom, true, true);
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("cbo__frequencia_tom_Click"), e);
    }
}

void ControladorPainel::cbo__frequencia_tom_raro_Click()
{
    try {
        // `limites` is false so that the rare tone does not overwrite the stored correction, which
        // follows the frequent tone on both odd-ball tabs.
        tom_escolhido(p.cbo__frequencia_tom_raro, p.sld__ciclos_tom_raro, p.lbl__valor_ciclos_tom_raro, false, false);
        // The rare tone sounds off the slider by its correction: the cap follows it.
        if (p.sst__tipos_estimulo.Tab == 2)
            ajusta_maximos_calibrados();
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("cbo__frequencia_tom_raro_Click"), e);
    }
}

void ControladorPainel::cbo__frequencia_tom_frequente_Click()
{
    try {
        tom_escolhido(p.cbo__frequencia_tom_frequente, p.sld__ciclos_tom_frequente, p.lbl__valor_cilcos_tom_frequente,
                      true, false);
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("cbo__frequencia_tom_frequente_Click"), e);
    }
}

void ControladorPainel::cbo__tipo_de_fone_Click()
{
    try {
        const int pagina = p.sst__tipos_estimulo.Tab;
        const int t = p.sst__tipos_tom.Tab;
        // The stimulus correction is chosen by the same page and tab rules as in
        // sst__tipos_estimulo_Click. A transducer change also affects the noise, so the masking
        // correction is renewed further down.
        QString fone = p.cbo__tipo_de_fone.Text();
        if (pagina == 0 || pagina == 1) {
            ini.sng_gerais_relacao_db_NHL = gfun__correcao_db_nhl(fone, QStringLiteral("click"), 0);
        } else if (pagina == 2 && t >= 0 && t <= 2) {
            const Combo& cbo = t == 0 ? p.cbo__frequencia_tom : p.cbo__frequencia_tom_frequente;
            const int16_t f = retorna_freq_tom(cbo.Text());
            ini.sng_gerais_relacao_db_NHL = gfun__correcao_db_nhl(fone, QStringLiteral("tom"), f);
        }
        // On the odd-ball pages both tones stay within their maxima.
        ajusta_maximos_calibrados();
        // The noise correction depends on the transducer alone, so it is stored on every page. The
        // masking label is drawn again because this value changes after the refit has already
        // drawn it.
        ini.sng_gerais_relacao_db_NHL_mascaramento = nivel_nhl::correcao_ruido(p.cbo__tipo_de_fone.Text());
        exibe(p.sld__mascaramento);
    } catch (const std::exception& e) {
        erro_simples(QStringLiteral("cbo__tipo_de_fone_Click"), e);
    }
}

// The trapezoid fields show only for the exact list text "Trapezoidal", case included; an empty
// list hides them. The rare and frequent handlers below follow the same rule for their own frames.
void ControladorPainel::cbo__tom_envoltoria_Click()
{
    p.fra__tom_trapezoidal_Visible = p.cbo__tom_envoltoria.Text() == QLatin1String("Trapezoidal");
}

void ControladorPainel::cbo__tom_raro_envoltoria_Click()
{
    p.fra__raro_trapezoidal_Visible = p.cbo__tom_raro_envoltoria.Text() == QLatin1String("Trapezoidal");
}

void ControladorPainel::cbo__tom_freq_envoltoria_Click()
{
    p.fra__freq_trapezoidal_Visible = p.cbo__tom_freq_envoltoria.Text() == QLatin1String("Trapezoidal");
}

// ---- Time window ----

void ControladorPainel::cbo__janela_temporal_Click()
{
    try {
        // Turns the list text into a number: "12 ms" loses "ms", is trimmed to "12" and becomes
        // 12.0. The list is read again at each call.
        const auto janela_ms = [this] {
            QString t = p.cbo__janela_temporal.Text();
            t.remove(QStringLiteral("ms"));
            return vb::CSng(t.trimmed());
        };
        // Only exam types 1 to 8 have a grid to draw. Other types get a message, yet the limits
        // and the latency list below are still updated for them.
        if (g_tipo_exame >= 1 && g_tipo_exame <= 8) {
            // Both drawing hooks are optional. The picture is configured before the grid is drawn
            // on it.
            if (configura_picture)
                configura_picture();
            const float ms = janela_ms();
            if (desenha_grade)
                desenha_grade(ms);
        } else {
            platform::MsgBox(platform::LoadResString(30543) + QStringLiteral("[cbo__janela_temporal_Click]") +
                                 CRLF + platform::LoadResString(30829),
                             platform::vbOKOnly);
        }
        // The rate limits take the window as an input, so they are set again whenever it changes.
        // The labels follow once both sliders have their new ranges.
        gsub__seta_val_max_min_freq_estimulo(g_tipo_exame, p.sld__frequencia_estimulo, p.cbo__janela_temporal.Text(),
                                             p);
        gsub__seta_val_max_min_promediacoes(g_tipo_exame, p.sld__numero_promediacoes, p);
        exibe(p.sld__frequencia_estimulo);
        exibe(p.sld__numero_promediacoes);
        gsub__seta_valor_combo_latencia(p.cbo__latencia, janela_ms(), p);
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("cbo__janela_temporal_Click"), e);
    }
}

// ---- Events dispatch ----

void ControladorPainel::combo_Click(Combo& c)
{
    // Lists are told apart by address. One that is not named here has no click handling, and the
    // latency list acts only when its hook is set.
    if (&c == &p.cbo__tipo_de_fone)
        cbo__tipo_de_fone_Click();
    else if (&c == &p.cbo__frequencia_tom)
        cbo__frequencia_tom_Click();
    else if (&c == &p.cbo__frequencia_tom_raro)
        cbo__frequencia_tom_raro_Click();
    else if (&c == &p.cbo__frequencia_tom_frequente)
        cbo__frequencia_tom_frequente_Click();
    else if (&c == &p.cbo__tom_envoltoria)
        cbo__tom_envoltoria_Click();
    else if (&c == &p.cbo__tom_raro_envoltoria)
        cbo__tom_raro_envoltoria_Click();
    else if (&c == &p.cbo__tom_freq_envoltoria)
        cbo__tom_freq_envoltoria_Click();
    else if (&c == &p.cbo__janela_temporal)
        cbo__janela_temporal_Click();
    else if (&c == &p.cbo__latencia && cbo__latencia_Click)
        cbo__latencia_Click();
}

void ControladorPainel::abas_Click(Abas& a)
{
    // Only the stimulus pages react; a click on the tone tabs does nothing here.
    if (&a == &p.sst__tipos_estimulo)
        sst__tipos_estimulo_Click();
}

// ---- Ear keys ----

void ControladorPainel::tlb__ouvido_estimular_ButtonClick(const QString& key)
{
    try {
        // Expects the clicked key to be already toggled. If that released the last pressed key,
        // the other ear is pressed instead: with only the left key down, clicking it leaves both
        // up, and definir_ouvidos(false, true) selects the right. One ear therefore stays
        // selected.
        if (key == QLatin1String("key_esquerdo") && !p.key_esquerdo && !p.key_direito)
            p.definir_ouvidos(false, true);
        else if (key == QLatin1String("key_direito") && !p.key_direito && !p.key_esquerdo)
            p.definir_ouvidos(true, false);
        // The view keys copy the final state, so this has to come after the correction above.
        p.key_esquerdo_ver = p.key_esquerdo;
        p.key_direito_ver = p.key_direito;
        sub__verifica_campos_mascaramento();
        // The calibrated maxima of intensity and masking belong to the ear.
        sst__tipos_estimulo_Click();
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("tlb__ouvido_estimular_ButtonClick"), e);
    }
}

// Flips the clicked key first and then runs the click handler, which judges the state after the
// toggle. An unknown key flips nothing but still runs the handler.
void ControladorPainel::clica_ouvido(const QString& key)
{
    if (key == QLatin1String("key_esquerdo"))
        p.definir_ouvidos(!p.key_esquerdo, p.key_direito);
    else if (key == QLatin1String("key_direito"))
        p.definir_ouvidos(p.key_esquerdo, !p.key_direito);
    tlb__ouvido_estimular_ButtonClick(key);
}

void ControladorPainel::sub__verifica_campos_mascaramento()
{
    // With both ears stimulated there is no opposite ear left for the noise, so masking is
    // disabled. Its value is kept and is available again when one ear is released.
    const bool ambos = p.key_esquerdo && p.key_direito;
    p.sld__mascaramento.Enabled = !ambos;
    p.lbl__valor_mascaramento_Enabled = !ambos;
    p.lbl__mascaramento.Enabled = !ambos;
}

std::vector<BotaoBarra> ControladorPainel::botoes_ouvido_estimular()
{
    using platform::LoadResString;
    // The second key starts at 360, where the first ends. The mouse handler compares x with these
    // spans, so a new width for one key means moving the next.
    return {{QStringLiteral("key_esquerdo"), 0, 360, LoadResString(460), LoadResString(428)},
            {QStringLiteral("key_direito"), 360, 360, LoadResString(461), LoadResString(427)}};
}

std::vector<BotaoBarra> ControladorPainel::botoes_ouvido_visualizar()
{
    using platform::LoadResString;
    return {{QStringLiteral("key_esquerdo_ver"), 0, 360, LoadResString(472), LoadResString(430)},
            {QStringLiteral("key_direito_ver"), 360, 360, LoadResString(450), LoadResString(431)}};
}

void ControladorPainel::tlb__ouvido_estimular_MouseMove(const std::vector<BotaoBarra>& botoes, double x)
{
    try {
        for (const BotaoBarra& b : botoes) {
            // Both edges count as inside, so x = 360 falls on both keys; the first one with a
            // description wins because the loop returns there. Outside the keys the hint stays as
            // it was.
            if (x < b.left || x > b.left + b.width)
                continue;
            if (!b.description.isEmpty()) {
                platform::gsub__escreve_dica(b.description);
                return;
            }
            // A key without a description shows the window caption, and the search goes on in case
            // another key also covers x.
            platform::gsub__escreve_dica(caption_janela);
        }
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("tlb__ouvido_estimular_MouseMove"), e);
    }
}

void ControladorPainel::fra__est_tom_freq_MouseMove() { platform::gsub__escreve_dica(QString()); }
void ControladorPainel::fra__est_tom_raro_MouseMove() { platform::gsub__escreve_dica(QString()); }

// ---- Recommended values and test tones ----

void ControladorPainel::cmd__seta_configuracoes_padroes_amplificadores_aquisicao_Click()
{
    try {
        // Loads the current exam type from the factory record, channel 1, into the panel; the
        // operator's own record is not the source here.
        gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, g_ini_fabrica, 1, p);
        // The loaded envelope sliders get no label update from slider_Change, which skips rise,
        // fall and plateau, so their labels are redrawn by hand. The two levels are redrawn with
        // them.
        for (Slider* s : {&p.sld__subida_trapezio, &p.sld__plato_trapezio, &p.sld__descida_trapezio,
                          &p.sld__subida_tom, &p.sld__plato_tom, &p.sld__descida_tom, &p.sld__subida_tom_frequente,
                          &p.sld__plato_tom_frequente, &p.sld__descida_tom_frequente, &p.sld__subida_tom_raro,
                          &p.sld__plato_tom_raro, &p.sld__descida_tom_raro, &p.sld__estimulo, &p.sld__mascaramento})
            exibe(*s);
    } catch (const std::exception& e) {
        erro_padrao(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_aquisicao_Click"), e);
    }
}

void ControladorPainel::teste(bool frequente)
{
    // A reference, so the writes below reach the panel's own button flag.
    bool& habilitado = frequente ? p.cmd_teste_estimulo_frequente_Enabled : p.cmd_teste_estimulo_raro_Enabled;
    if (!habilitado)
        return;
    try {
        // The button stays disabled while the test runs, and the check above turns a second click
        // away until it ends.
        habilitado = false;
        // The hook receives "0" for the frequent tone and "1" for the rare one. With no hook set,
        // the button is simply enabled again.
        if (sub__gera_estimulo_teste_raro_freq)
            sub__gera_estimulo_teste_raro_freq(frequente ? QStringLiteral("0") : QStringLiteral("1"), g_tipo_exame);
        habilitado = true;
    } catch (const std::exception& e) {
        // The button comes back after a failed test too, so the tone can be tried again.
        habilitado = true;
        erro_padrao(frequente ? QStringLiteral("cmd_teste_estimulo_frequente_Click")
                              : QStringLiteral("cmd_teste_estimulo_raro_Click"),
                    e);
    }
}

void ControladorPainel::cmd_teste_estimulo_frequente_Click() { teste(true); }
void ControladorPainel::cmd_teste_estimulo_raro_Click() { teste(false); }

void ControladorPainel::cmd_teste_estimulo_frequente_MouseMove()
{
    platform::gsub__escreve_dica(platform::LoadResString(8242));
}

void ControladorPainel::cmd_teste_estimulo_raro_MouseMove()
{
    platform::gsub__escreve_dica(platform::LoadResString(8241));
}

} // namespace parametros
