/*
 * Moves exam settings, held as text, between the settings record, the parameter panel's controls
 * and the per-trace records. Loading turns stored text into slider positions, list selections and
 * captions; saving reads the controls back and turns captions into stored constants. The lists
 * have to be filled before a load, because tones and EEG texts are looked up among their rows.
 * Within a full panel load the stimulus and masking levels come last, and a level held down by its
 * slider is noted in a small record from which a warning text is built. The load and save routines
 * catch exceptions and hand them to the common error reporter, so a failure part way leaves the
 * earlier fields already changed.
 */
#include "parameters/carga_painel.h"

#include "device/intensity.h"
#include "parameters/rotulos_valores.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

using parametros::Combo;
using parametros::ListasEEG;
using parametros::PainelParametros;
using parametros::Slider;

namespace {

// Passed to the error reporter beside the routine's name, to say where a failure came from.
const QString MODULO = QStringLiteral("bas__22_aquisicao");
// Marks a value that does not apply. The mostra_ helpers leave the control as it was when they
// meet it, and the trace records get it in the fields of stimulus groups that are not in use.
const QString TRACOS = QStringLiteral("---");

// Builds the error without throwing it, so the two campo overloads and the stimulus page check
// raise the same error 9.
platform::RuntimeError fora_dos_limites()
{
    return platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// The channel entry of one field. An exam type or channel past the
// settings record's arrays throws error 9 ("Subscript out of range").
const QString& campo(const typ__ini& ini, uint8_t tipo, uint8_t canal,
                     str_canais typ__configuracao_exame::*membro)
{
    // Both indexes are unsigned, so only the upper bound needs testing. It has to come before the
    // access below, which indexes the arrays directly.
    if (tipo >= NUM_ELEMENTOS_EXAME || canal >= NUM_ELEMENTOS_CANAL)
        throw fora_dos_limites();
    // The member pointer picks the per-channel array inside the exam type's settings, so one
    // bounds check serves every field reached this way.
    return (ini.exame[tipo].*membro)[canal];
}

// Writable twin of the lookup above. It returns a reference into the record itself, so assigning
// to the result changes ini at once.
QString& campo(typ__ini& ini, uint8_t tipo, uint8_t canal, str_canais typ__configuracao_exame::*membro)
{
    if (tipo >= NUM_ELEMENTOS_EXAME || canal >= NUM_ELEMENTOS_CANAL)
        throw fora_dos_limites();
    return (ini.exame[tipo].*membro)[canal];
}

// These two exam types use the rare and frequent tone fields; other types use the click, trapezoid
// and single tone fields. Loading, saving and the trace copy branch on this same test, so a new
// odd-ball type has to be added here.
bool odd_ball(uint8_t tipo) { return tipo == EXAME_P300 || tipo == EXAME_MMN; }

// Ways of showing a value.
void mostra_slider(PainelParametros& p, Slider& s, const QString& t)
{
    if (t == TRACOS)
        return;
    // The text goes through a floating-point number first and is then rounded to a long, so a
    // stored decimal still gives a whole slider position.
    p.definir_valor(s, vb::CLng(vb::CDbl(t)));
    // The selection runs from the minimum to the value the slider really took, so it must be set
    // after the value. With a minimum of 10 and a value of 30 it starts at 10 and is 20 long.
    s.SelStart = s.Min;
    s.SelLength = s.Value - s.Min;
    // The Tag keeps the stored text, which can differ from the slider's value when the slider
    // limits it.
    s.Tag = t;
}

// A level: shown as a slider, and when its slider's maximum holds it below
// the stored value, both figures are reported.
void mostra_nivel(PainelParametros& p, Slider& s, const QString& t, int* gravado, int* mostrado)
{
    if (t == TRACOS)
        return;
    // Converted separately because after the slider is set, s.Value may already be the limited
    // figure.
    const int valor = vb::CLng(vb::CDbl(t));
    mostra_slider(p, s, t);
    // Both pointers are needed for a report. A stored 90 on a slider that stops at 80 gives
    // gravado 90 and mostrado 80; a level that fits leaves both untouched, so the caller has to
    // reset them beforehand.
    if (valor > s.Value && gravado && mostrado) {
        *gravado = valor;
        *mostrado = s.Value;
    }
}

// Shows text as stored, with no translation. With com_tag false the list's Tag keeps its previous
// content.
void mostra_texto(PainelParametros& p, Combo& c, const QString& t, bool com_tag = true)
{
    if (t == TRACOS)
        return;
    p.definir_texto(c, t);
    if (com_tag)
        c.Tag = t;
}

// For fields stored as a constant but shown as a caption, such as polarity and notch. The Tag
// receives the caption, not the stored constant, so compare it with the list text.
void mostra_legenda(PainelParametros& p, Combo& c, const QString& t)
{
    if (t == TRACOS)
        return;
    const QString legenda = gfun__converte_constante_res(t);
    p.definir_texto(c, legenda);
    c.Tag = legenda;
}

// Selects the row whose tone has the stored frequency. The stored text is a bare number such as
// "1000", while the row reads "Tom 1000 Hz". The selection stays as it was when the text is not a
// whole number or no row matches, and the Tag is not touched.
void procura_frequencia(PainelParametros& p, Combo& c, const QString& t)
{
    if (t == TRACOS)
        return;
    // By value: "100" is not the "Tom 1000 Hz" it is part of.
    bool ok = false;
    // toInt reports failure through ok, which keeps unreadable text from being searched for as 0.
    const int hz = t.trimmed().toInt(&ok);
    if (!ok)
        return;
    for (int i = 0; i < c.ListCount(); ++i)
        if (retorna_freq_tom(c.itens[i]) == hz) {
            p.selecionar(c, i);
            return;
        }
}

// Saves the slider's current position, not its Tag, so a level that was limited on loading is
// saved at the limited figure: stored 90, shown 80, saved 80.
QString valor(const Slider& s) { return QString::number(s.Value); }
// A list without a chosen tone stores "not applicable", never "0" Hz.
QString frequencia(const Combo& c)
{
    // An empty list text counts as 0 without being parsed, and the next line turns 0 into "---".
    // "Tom 500 Hz" is stored as "500".
    const int hz = c.Text().isEmpty() ? 0 : retorna_freq_tom(c.Text());
    return hz > 0 ? QString::number(hz) : TRACOS;
}
// Reverse of the translation in mostra_legenda: the caption on screen goes back to the constant
// kept in the records.
QString constante(const Combo& c) { return gfun__converte_res_constante(c.Text()); }

// The wording of these rows matters, because retorna_freq_tom reads the frequency back out of it
// both when a stored tone is looked up and when the choice is saved.
QStringList frequencias_tom()
{
    QStringList l;
    for (int f : {250, 500, 1000, 2000, 3000, 4000, 6000, 8000})
        l << QStringLiteral("Tom %1 Hz").arg(f);
    return l;
}

} // namespace

// Fills the fixed choices of the panel's lists and must run before values are loaded, since
// procura_frequencia searches these rows. The tone lists end with their first row chosen; the
// others are left with no selection.
void gsub__carrega_conteudo_combos_configuracao_exame(PainelParametros& p)
{
    using platform::LoadResString;
    // A failure while the frequency lists are filled reaches the caller.
    for (Combo* c : {&p.cbo__frequencia_tom, &p.cbo__frequencia_tom_raro, &p.cbo__frequencia_tom_frequente}) {
        c->itens = frequencias_tom();
        // The old index is cleared before row 0 is chosen, so the selection starts from an empty
        // state even if row 0 was already selected.
        c->ListIndex = -1;
        p.selecionar(*c, 0);
    }
    try {
        p.cbo__paradigma.itens = {QStringLiteral("90/10"), QStringLiteral("85/15"), QStringLiteral("80/20"),
                                  QStringLiteral("75/25"), QStringLiteral("70/30")};
        p.cbo__paradigma.ListIndex = -1;
        for (Combo* c : {&p.cbo__polaridade_click, &p.cbo__polaridade_trapezio, &p.cbo__polaridade_tom,
                         &p.cbo__tom_raro_freq_polaridade}) {
            // Rows are built from the constants through the same conversion that mostra_legenda
            // uses, so a stored polarity is shown with the same caption as its row.
            c->itens = {gfun__converte_constante_res(QStringLiteral("Rarefacao")),
                        gfun__converte_constante_res(QStringLiteral("Compressao")),
                        gfun__converte_constante_res(QStringLiteral("Alternada"))};
            c->ListIndex = -1;
        }
        // The order of the resource numbers is the order of the rows. The last one, 523, is the
        // text the trace copy compares with to decide whether rise, fall and plateau apply.
        for (Combo* c : {&p.cbo__tom_envoltoria, &p.cbo__tom_raro_envoltoria, &p.cbo__tom_freq_envoltoria}) {
            c->itens.clear();
            // Kaiser (500) belongs to the same group but is not offered.
            for (int n : {498, 499, 496, 497, 502, 501, 523})
                c->itens << LoadResString(n);
            c->ListIndex = -1;
        }
        for (Combo* c : {&p.cbo__notch_canal_esquerdo_aquisicao, &p.cbo__notch_canal_direito_aquisicao,
                         &p.eeg.cbo__notch_canal_esquerdo_eeg, &p.eeg.cbo__notch_canal_direito_eeg}) {
            // Covers the acquisition panel and the EEG lists together. mostra_eeg finds the notch
            // row by its exact caption, so these captions have to come from the same conversion.
            c->itens = {gfun__converte_constante_res(QStringLiteral("NAO")),
                        gfun__converte_constante_res(QStringLiteral("SIM"))};
            c->ListIndex = -1;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_conteudo_combos_configuracao_exame"), MODULO, e,
                                    true);
    }
}

// Builds the warning for levels the sliders held down, or returns an empty string when there is
// nothing to tell or the same case was already told. Calling it has a side effect: the case is
// remembered in avisados_ for the life of that set.
QString AvisoNiveisLimitados::aviso(int32_t consulta, uint8_t tipo, uint8_t tracado, const QString& fone,
                                    const NiveisLimitados& n)
{
    if (!n.algum())
        return {};
    // The key holds the consultation, exam type, trace and all four figures. A stimulus stored as
    // 90 and shown as 80 warns once; if the same level is later shown as 70, the key differs and
    // it warns again. The transducer text goes into the message but is not part of the key.
    const std::array<int, 7> chave{int(consulta), tipo, tracado, n.estimulo_gravado, n.estimulo_mostrado,
                                   n.mascaramento_gravado, n.mascaramento_mostrado};
    // insert reports in second whether the key was new, so the test and the remembering are one
    // step.
    if (!avisados_.insert(chave).second)
        return {};
    using platform::LoadResString;
    const QString cr = QStringLiteral("\r");
    QString texto = LoadResString(9206).arg(tracado).arg(fone);
    // A negative stored figure means that this level was not limited, so its line is left out.
    // Stimulus and masking are judged separately and either can appear alone.
    if (n.estimulo_gravado >= 0)
        texto += cr + LoadResString(9207).arg(n.estimulo_gravado).arg(n.estimulo_mostrado);
    if (n.mascaramento_gravado >= 0)
        texto += cr + LoadResString(9208).arg(n.mascaramento_gravado).arg(n.mascaramento_mostrado);
    return texto + cr + LoadResString(9209);
}

// Shows one channel's stored settings on the panel and returns false if an exception stopped it,
// in which case controls set up to that point keep their new values. Both
// lbl__amplitude_tracado_valor and limitados may be null.
bool gsub_carrega_valores_padroes_configuracao_exame(uint8_t tipo, const typ__ini& ini, uint8_t canal,
                                                     PainelParametros& p, QString* lbl__amplitude_tracado_valor,
                                                     NiveisLimitados* limitados)
{
    // Cleared before anything can fail, so figures from an earlier load cannot be taken for this
    // one; mostra_nivel writes only when a level is limited.
    if (limitados)
        *limitados = {};
    try {
        using E = typ__configuracao_exame;
        // Binds record, type and channel so that each field below is named once. Each call repeats
        // the bounds check, so a bad type or channel fails at the first field, before any control
        // changes.
        const auto f = [&](str_canais E::*m) -> const QString& { return campo(ini, tipo, canal, m); };

        mostra_slider(p, p.sld__frequencia_estimulo, f(&E::str_frequencia));
        mostra_slider(p, p.sld__numero_promediacoes, f(&E::str_promediacoes));

        const QString tipo_estimulo = f(&E::str_tipo_estimulo);
        // "Click" opens page 0, "Trapezio" page 1, and "Tom" or "Tom_Raro_Freq" page 2. Types
        // starting with "Soma" or "Subt" also open page 0. An unknown type brings up a message,
        // but the page stays as it was and the load goes on.
        if (tipo_estimulo != TRACOS) {
            if (tipo_estimulo == QLatin1String("Click"))
                p.selecionar_pagina(p.sst__tipos_estimulo, 0);
            else if (tipo_estimulo == QLatin1String("Trapezio"))
                p.selecionar_pagina(p.sst__tipos_estimulo, 1);
            else if (tipo_estimulo == QLatin1String("Tom") || tipo_estimulo == QLatin1String("Tom_Raro_Freq"))
                p.selecionar_pagina(p.sst__tipos_estimulo, 2);
            else if (tipo_estimulo.left(4) == QLatin1String("Soma") || tipo_estimulo.left(4) == QLatin1String("Subt"))
                p.selecionar_pagina(p.sst__tipos_estimulo, 0);
            else
                platform::MsgBox(platform::LoadResString(30825) +
                                     QStringLiteral(" [gsub_carrega_valores_padroes_configuracao_exame] ") +
                                     QStringLiteral("\r\n") + platform::LoadResString(30826) +
                                     QStringLiteral("\r\n") + platform::LoadResString(30830),
                                 platform::vbCritical);
        }

        // Only the controls of the group that fits the exam type are loaded; those of the other
        // group keep what they showed.
        if (!odd_ball(tipo)) {
            // Exam types without odd-ball show "---" in the paradigm list.
            const QString paradigma = f(&E::str_paradigma);
            // Calls definir_texto directly because mostra_texto would skip "---", which has to be
            // shown here.
            p.definir_texto(p.cbo__paradigma, paradigma);
            p.cbo__paradigma.Tag = paradigma;

            const QString pol_click = f(&E::str_click_polaridade);
            // Polarity text with a minus or plus sign is not a constant to translate, so the list
            // is left alone. This test also catches "---".
            if (!pol_click.contains(u'-') && !pol_click.contains(u'+'))
                mostra_legenda(p, p.cbo__polaridade_click, pol_click);
            mostra_slider(p, p.sld__duracao_click, f(&E::str_click_duracao));
            mostra_legenda(p, p.cbo__polaridade_trapezio, f(&E::str_trapezio_polaridade));
            mostra_slider(p, p.sld__duracao_trapezio, f(&E::str_trapezio_duracao));
            mostra_slider(p, p.sld__subida_trapezio, f(&E::str_trapezio_subida));
            mostra_slider(p, p.sld__descida_trapezio, f(&E::str_trapezio_descida));
            mostra_slider(p, p.sld__plato_trapezio, f(&E::str_trapezio_plato));

            // An empty envelope is passed over, so the list keeps its present choice rather than
            // being set to empty text.
            if (!f(&E::str_tom_envoltoria).isEmpty())
                mostra_texto(p, p.cbo__tom_envoltoria, f(&E::str_tom_envoltoria));
            mostra_legenda(p, p.cbo__polaridade_tom, f(&E::str_tom_polaridade));
            procura_frequencia(p, p.cbo__frequencia_tom, f(&E::str_tom_frequencia));
            mostra_slider(p, p.sld__ciclos_tom, f(&E::str_tom_ciclos));
            mostra_slider(p, p.sld__subida_tom, f(&E::str_tom_subida));
            mostra_slider(p, p.sld__descida_tom, f(&E::str_tom_descida));
            mostra_slider(p, p.sld__plato_tom, f(&E::str_tom_plato));
        } else {
            mostra_texto(p, p.cbo__paradigma, f(&E::str_paradigma));
            mostra_texto(p, p.cbo__tom_raro_envoltoria, f(&E::str_tom_raro_envoltoria));
            procura_frequencia(p, p.cbo__frequencia_tom_raro, f(&E::str_tom_raro_frequencia));
            mostra_slider(p, p.sld__ciclos_tom_raro, f(&E::str_tom_raro_ciclos));
            mostra_slider(p, p.sld__subida_tom_raro, f(&E::str_tom_raro_subida));
            mostra_slider(p, p.sld__descida_tom_raro, f(&E::str_tom_raro_descida));
            mostra_slider(p, p.sld__plato_tom_raro, f(&E::str_tom_raro_plato));
            mostra_texto(p, p.cbo__tom_freq_envoltoria, f(&E::str_tom_freq_envoltoria));
            procura_frequencia(p, p.cbo__frequencia_tom_frequente, f(&E::str_tom_freq_frequencia));
            mostra_slider(p, p.sld__ciclos_tom_frequente, f(&E::str_tom_freq_ciclos));
            mostra_slider(p, p.sld__subida_tom_frequente, f(&E::str_tom_freq_subida));
            mostra_slider(p, p.sld__descida_tom_frequente, f(&E::str_tom_freq_descida));
            mostra_slider(p, p.sld__plato_tom_frequente, f(&E::str_tom_freq_plato));
            mostra_legenda(p, p.cbo__tom_raro_freq_polaridade, f(&E::str_tom_raro_freq_polaridade));
        }

        mostra_texto(p, p.cbo__ganho_canal_esquerdo_aquisicao, f(&E::str_canal_esquerdo_fundo_escala));
        mostra_texto(p, p.cbo__passa_altas_canal_esquerdo_aquisicao, f(&E::str_canal_esquerdo_filtro_passa_altas));
        mostra_texto(p, p.cbo__passa_baixas_canal_esquerdo_aquisicao, f(&E::str_canal_esquerdo_filtro_passa_baixas));
        mostra_legenda(p, p.cbo__notch_canal_esquerdo_aquisicao, f(&E::str_canal_esquerdo_filtro_notch));
        mostra_texto(p, p.cbo__ganho_canal_direito_aquisicao, f(&E::str_canal_direito_fundo_escala));
        mostra_texto(p, p.cbo__passa_altas_canal_direito_aquisicao, f(&E::str_canal_direito_filtro_passa_altas));
        mostra_texto(p, p.cbo__passa_baixas_canal_direito_aquisicao, f(&E::str_canal_direito_filtro_passa_baixas));
        mostra_legenda(p, p.cbo__notch_canal_direito_aquisicao, f(&E::str_canal_direito_filtro_notch));
        mostra_slider(p, p.sld__limite_ruido, f(&E::str_limite_ruido));
        mostra_texto(p, p.cbo__janela_temporal, f(&E::str_janela_temporal), false);
        // The transducer belongs to the general settings, not to a channel, so it is the same for
        // every exam type. Empty text leaves the list unchanged.
        if (!ini.str_gerais_tipo_de_fone.isEmpty())
            mostra_texto(p, p.cbo__tipo_de_fone, ini.str_gerais_tipo_de_fone, false);
        // The channel's full-scale field only decides whether the label changes; the text shown
        // comes from the record-wide amplitude setting.
        if (lbl__amplitude_tracado_valor && f(&E::str_canal_esquerdo_fundo_escala) != TRACOS)
            *lbl__amplitude_tracado_valor = ini.str_fundo_escala_sinal_aquisitado;
        // The maxima of the whole loaded configuration (page, both tones,
        // transducer, the ear the caller set) are settled once it is in, and
        // only then do the levels load: set earlier, they would be held at
        // the maxima of whatever the panel showed before.
        if (p.eventos.ptr)
            p.eventos.ptr->carga_Fim();
        // Without a limitados record the pointers are null: the level is still shown and limited,
        // but nothing is reported.
        mostra_nivel(p, p.sld__estimulo, f(&E::str_estimulo),
                     limitados ? &limitados->estimulo_gravado : nullptr,
                     limitados ? &limitados->estimulo_mostrado : nullptr);
        mostra_nivel(p, p.sld__mascaramento, f(&E::str_mascaramento),
                     limitados ? &limitados->mascaramento_gravado : nullptr,
                     limitados ? &limitados->mascaramento_mostrado : nullptr);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub_carrega_valores_padroes_configuracao_exame"), MODULO, e,
                                    true);
        // The error has already been reported here, so the caller needs only to stop using the
        // half-loaded panel.
        return false;
    }
    return true;
}

// Writes the panel back into one channel of the settings record, the reverse of the load above.
// Fields of the stimulus group that does not fit the exam type are not written and keep their
// stored content.
void gsub__carrega_type_ini_configuracao_exame_controles(uint8_t tipo, typ__ini& ini, uint8_t canal,
                                                         const PainelParametros& p)
{
    try {
        using E = typ__configuracao_exame;
        // Returns a writable reference, so each assignment below goes straight into ini and is not
        // undone if a later one throws.
        const auto f = [&](str_canais E::*m) -> QString& { return campo(ini, tipo, canal, m); };

        f(&E::str_frequencia) = valor(p.sld__frequencia_estimulo);
        f(&E::str_promediacoes) = valor(p.sld__numero_promediacoes);
        f(&E::str_estimulo) = valor(p.sld__estimulo);
        f(&E::str_mascaramento) = valor(p.sld__mascaramento);
        f(&E::str_paradigma) = p.cbo__paradigma.Text();
        if (!odd_ball(tipo)) {
            f(&E::str_click_polaridade) = constante(p.cbo__polaridade_click);
            f(&E::str_click_duracao) = valor(p.sld__duracao_click);
            f(&E::str_trapezio_polaridade) = constante(p.cbo__polaridade_trapezio);
            f(&E::str_trapezio_duracao) = valor(p.sld__duracao_trapezio);
            f(&E::str_trapezio_subida) = valor(p.sld__subida_trapezio);
            f(&E::str_trapezio_descida) = valor(p.sld__descida_trapezio);
            f(&E::str_trapezio_plato) = valor(p.sld__plato_trapezio);
            f(&E::str_tom_envoltoria) = p.cbo__tom_envoltoria.Text();
            f(&E::str_tom_polaridade) = constante(p.cbo__polaridade_tom);
            f(&E::str_tom_frequencia) = frequencia(p.cbo__frequencia_tom);
            f(&E::str_tom_ciclos) = valor(p.sld__ciclos_tom);
            f(&E::str_tom_subida) = valor(p.sld__subida_tom);
            f(&E::str_tom_descida) = valor(p.sld__descida_tom);
            f(&E::str_tom_plato) = valor(p.sld__plato_tom);
        } else {
            f(&E::str_tom_raro_envoltoria) = p.cbo__tom_raro_envoltoria.Text();
            f(&E::str_tom_raro_frequencia) = frequencia(p.cbo__frequencia_tom_raro);
            f(&E::str_tom_raro_ciclos) = valor(p.sld__ciclos_tom_raro);
            f(&E::str_tom_raro_subida) = valor(p.sld__subida_tom_raro);
            f(&E::str_tom_raro_descida) = valor(p.sld__descida_tom_raro);
            f(&E::str_tom_raro_plato) = valor(p.sld__plato_tom_raro);
            f(&E::str_tom_freq_envoltoria) = p.cbo__tom_freq_envoltoria.Text();
            f(&E::str_tom_freq_frequencia) = frequencia(p.cbo__frequencia_tom_frequente);
            f(&E::str_tom_freq_ciclos) = valor(p.sld__ciclos_tom_frequente);
            f(&E::str_tom_freq_subida) = valor(p.sld__subida_tom_frequente);
            f(&E::str_tom_freq_descida) = valor(p.sld__descida_tom_frequente);
            f(&E::str_tom_freq_plato) = valor(p.sld__plato_tom_frequente);
            f(&E::str_tom_raro_freq_polaridade) = constante(p.cbo__tom_raro_freq_polaridade);
        }
        // For odd-ball types the stimulus type is fixed and the selected page is ignored. For the
        // others it comes from the page's caption, translated back to its constant.
        if (odd_ball(tipo)) {
            f(&E::str_tipo_estimulo) = QStringLiteral("Tom_Raro_Freq");
        } else {
            const int aba = p.sst__tipos_estimulo.Tab;
            // TabCaption is indexed directly below, so only pages 0 to 2 may pass. Failing here
            // leaves the type, filters, noise limit, window and transducer unsaved, though the
            // fields above are already written.
            if (aba < 0 || aba > 2)
                throw fora_dos_limites();
            f(&E::str_tipo_estimulo) = gfun__converte_res_constante(p.sst__tipos_estimulo.TabCaption[size_t(aba)]);
        }
        f(&E::str_canal_esquerdo_fundo_escala) = p.cbo__ganho_canal_esquerdo_aquisicao.Text();
        f(&E::str_canal_esquerdo_filtro_passa_altas) = p.cbo__passa_altas_canal_esquerdo_aquisicao.Text();
        f(&E::str_canal_esquerdo_filtro_passa_baixas) = p.cbo__passa_baixas_canal_esquerdo_aquisicao.Text();
        f(&E::str_canal_esquerdo_filtro_notch) = constante(p.cbo__notch_canal_esquerdo_aquisicao);
        f(&E::str_canal_direito_fundo_escala) = p.cbo__ganho_canal_direito_aquisicao.Text();
        f(&E::str_canal_direito_filtro_passa_altas) = p.cbo__passa_altas_canal_direito_aquisicao.Text();
        f(&E::str_canal_direito_filtro_passa_baixas) = p.cbo__passa_baixas_canal_direito_aquisicao.Text();
        f(&E::str_canal_direito_filtro_notch) = constante(p.cbo__notch_canal_direito_aquisicao);
        f(&E::str_limite_ruido) = valor(p.sld__limite_ruido);
        f(&E::str_janela_temporal) = p.cbo__janela_temporal.Text();
        // Shared by the whole record, so saving any channel replaces the transducer for all of
        // them.
        ini.str_gerais_tipo_de_fone = p.cbo__tipo_de_fone.Text();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_type_ini_configuracao_exame_controles"), MODULO, e,
                                    true);
    }
}

namespace {

using MembroEEG = str_canais typ__configuracao_exame::*;
// Left channel's four fields, then the right's, each as full scale, high-pass, low-pass and notch.
// The order has to match ListasEEG::em_ordem(), because the EEG routines pair lists and fields by
// index alone.
const std::array<MembroEEG, 8> CAMPOS_EEG{
    &typ__configuracao_exame::str_canal_esquerdo_fundo_escala,
    &typ__configuracao_exame::str_canal_esquerdo_filtro_passa_altas,
    &typ__configuracao_exame::str_canal_esquerdo_filtro_passa_baixas,
    &typ__configuracao_exame::str_canal_esquerdo_filtro_notch,
    &typ__configuracao_exame::str_canal_direito_fundo_escala,
    &typ__configuracao_exame::str_canal_direito_filtro_passa_altas,
    &typ__configuracao_exame::str_canal_direito_filtro_passa_baixas,
    &typ__configuracao_exame::str_canal_direito_filtro_notch};

// Positions of the two notch fields in CAMPOS_EEG. They are the ones stored as a constant and
// shown as a caption, so reordering that array means changing these numbers too.
bool e_notch(size_t i) { return i == 3 || i == 7; }

// Shows one EEG list: the text (the notch as its caption) in the list and its Tag.
void mostra_eeg(Combo& c, size_t i, const QString& t)
{
    const QString mostrado = e_notch(i) ? gfun__converte_constante_res(t) : t;
    // A text the list does not carry keeps its selection, as in the panel.
    const int indice = int(c.itens.indexOf(mostrado));
    if (indice >= 0)
        c.ListIndex = indice;
    // The Tag is set even when no row matched, so it can hold a text that the list does not show
    // as selected.
    c.Tag = mostrado;
}

} // namespace

// Takes all eight values, left and right fields alike, from the single channel entry given. "---"
// is not filtered here and goes through mostra_eeg like other text.
void gsub__carrega_controles_configuracao_exame_EEG(uint8_t tipo, const typ__ini& ini, uint8_t canal, ListasEEG& l)
{
    try {
        const auto listas = l.em_ordem();
        for (size_t i = 0; i < 8; ++i)
            mostra_eeg(*listas[i], i, campo(ini, tipo, canal, CAMPOS_EEG[i]));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_controles_configuracao_exame_EEG"), MODULO, e,
                                    true);
    }
}

// Reverse of the load above: the eight list texts go into one channel entry, with the two notch
// captions turned back into constants.
void gsub__carrega_type_configuracao_exame_controles_EEG(uint8_t tipo, typ__ini& ini, uint8_t canal,
                                                         const ListasEEG& l)
{
    try {
        const auto listas = l.em_ordem();
        for (size_t i = 0; i < 8; ++i) {
            const QString t = listas[i]->Text();
            campo(ini, tipo, canal, CAMPOS_EEG[i]) = e_notch(i) ? gfun__converte_res_constante(t) : t;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_type_configuracao_exame_controles_EEG"), MODULO, e,
                                    true);
    }
}

// Loads the lists for the EEG exam type itself. Unlike the per-exam load, it takes each side from
// its own channel entry and leaves a list untouched when its value is "---".
void gsub__carrega_controles_EEG(const typ__ini& ini, ListasEEG& l)
{
    try {
        const auto listas = l.em_ordem();
        for (size_t i = 0; i < 8; ++i) {
            // Indexes 0 to 3 are the left-side fields and 4 to 7 the right-side ones, following
            // CAMPOS_EEG. Index 5, for example, reads the right high-pass filter from the right
            // channel entry.
            const uint8_t canal = i < 4 ? CANAL_ESQUERDO : CANAL_DIREITO;
            const QString& t = campo(ini, EXAME_EEG, canal, CAMPOS_EEG[i]);
            if (t != TRACOS)
                mostra_eeg(*listas[i], i, t);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_controles_EEG"), MODULO, e, true);
    }
}

// Records in one trace the parameters now on the panel. Unlike the settings save, it fills the
// stimulus groups that are not in use with "---", so the trace does not carry values left from
// another stimulus.
void gsub__carrega_type_ondas_configuracao_exame_controles(uint8_t tipo, uint8_t tracado, typ__ondas_matriz& ondas,
                                                           const PainelParametros& p, bool esquerdo, bool direito)
{
    try {
        typ__ondas& o = ondas(tipo, tracado);
        // One ear gives its own name and both give "Ambos". With neither chosen, the trace keeps
        // the ear it already had.
        if (esquerdo && !direito)
            o.Str_Ouvido = QStringLiteral("Esquerdo");
        else if (direito && !esquerdo)
            o.Str_Ouvido = QStringLiteral("Direito");
        else if (esquerdo && direito)
            o.Str_Ouvido = QStringLiteral("Ambos");
        o.Str_Frequencia = valor(p.sld__frequencia_estimulo);
        o.Str_Promediacoes = valor(p.sld__numero_promediacoes);
        // The same count is kept twice, as the current and the programmed number of averages; the
        // masking level below is likewise kept as current and configured.
        o.Str_Promediacoes_programadas = o.Str_Promediacoes;
        o.Str_Estimulo = valor(p.sld__estimulo);
        o.Str_Mascaramento = valor(p.sld__mascaramento);
        o.Str_Mascaramento_configurado = o.Str_Mascaramento;
        o.Str_Paradigma = p.cbo__paradigma.Text();

        // Envelope lists are filled from this same resource text, so a plain comparison with the
        // list's text tells whether the trapezoidal envelope is chosen.
        const QString trapezoidal = platform::LoadResString(523);
        const auto tracos = [](std::initializer_list<QString*> campos) {
            for (QString* c : campos)
                *c = TRACOS;
        };
        // The groups hold pointers to the trace's own fields, so a whole group can be dashed in
        // one call. A field added to the trace for a stimulus has to join its group here, or it
        // would keep an old value when that stimulus is not in use.
        const std::initializer_list<QString*> click{&o.Str_Click_Polaridade, &o.str_click_duracao};
        const std::initializer_list<QString*> trapezio{&o.Str_Trapezio_Polaridade, &o.Str_Trapezio_Duracao,
                                                       &o.Str_Trapezio_Subida, &o.Str_Trapezio_descida,
                                                       &o.Str_Trapezio_Plato};
        const std::initializer_list<QString*> tom{&o.Str_Tom_Envoltoria, &o.Str_Tom_Polaridade,
                                                  &o.Str_Tom_Frequencia, &o.Str_Tom_Ciclos,
                                                  &o.Str_Tom_Subida, &o.Str_Tom_Descida, &o.Str_Tom_Plato};
        const std::initializer_list<QString*> raro_freq{
            &o.Str_Tom_Raro_Envoltoria, &o.Str_Tom_Raro_Frequencia, &o.Str_Tom_Raro_Ciclos,
            &o.Str_Tom_Raro_Subida,     &o.Str_Tom_Raro_Descida,    &o.Str_Tom_Raro_Plato,
            &o.Str_Tom_Freq_Envoltoria, &o.Str_Tom_Freq_Frequencia, &o.Str_Tom_Freq_Ciclos,
            &o.Str_Tom_Freq_Subida,     &o.Str_Tom_Freq_Descida,    &o.Str_Tom_Freq_Plato,
            &o.Str_Tom_Raro_Freq_Polaridade};

        if (!odd_ball(tipo)) {
            // The selected page decides the stimulus type, and each case fills its own group and
            // dashes the other two. Any other page number leaves the type and these three groups
            // as they were.
            switch (p.sst__tipos_estimulo.Tab) {
            case 0:
                o.Str_Tipo_Estimulo = QStringLiteral("Click");
                o.Str_Click_Polaridade = constante(p.cbo__polaridade_click);
                o.str_click_duracao = valor(p.sld__duracao_click);
                tracos(trapezio);
                tracos(tom);
                break;
            case 1:
                o.Str_Tipo_Estimulo = QStringLiteral("Trapezio");
                o.Str_Trapezio_Polaridade = constante(p.cbo__polaridade_trapezio);
                o.Str_Trapezio_Duracao = valor(p.sld__duracao_trapezio);
                o.Str_Trapezio_Subida = valor(p.sld__subida_trapezio);
                o.Str_Trapezio_descida = valor(p.sld__descida_trapezio);
                o.Str_Trapezio_Plato = valor(p.sld__plato_trapezio);
                tracos(click);
                tracos(tom);
                break;
            case 2:
                o.Str_Tipo_Estimulo = QStringLiteral("Tom");
                o.Str_Tom_Envoltoria = p.cbo__tom_envoltoria.Text();
                o.Str_Tom_Polaridade = constante(p.cbo__polaridade_tom);
                o.Str_Tom_Frequencia = frequencia(p.cbo__frequencia_tom);
                o.Str_Tom_Ciclos = valor(p.sld__ciclos_tom);
                // Rise, fall and plateau are kept only for the trapezoidal envelope. For any other
                // one the sliders still hold numbers, but the trace gets "---".
                if (o.Str_Tom_Envoltoria == trapezoidal) {
                    o.Str_Tom_Subida = valor(p.sld__subida_tom);
                    o.Str_Tom_Descida = valor(p.sld__descida_tom);
                    o.Str_Tom_Plato = valor(p.sld__plato_tom);
                } else {
                    tracos({&o.Str_Tom_Subida, &o.Str_Tom_Descida, &o.Str_Tom_Plato});
                }
                tracos(click);
                tracos(trapezio);
                break;
            default:
                break;
            }
            // Placed after the switch because the rare and frequent tone fields do not apply on
            // any page of a type without odd-ball.
            tracos(raro_freq);
        } else {
            o.Str_Tipo_Estimulo = QStringLiteral("Tom_Raro_Freq");
            o.Str_Tom_Raro_Envoltoria = p.cbo__tom_raro_envoltoria.Text();
            o.Str_Tom_Raro_Frequencia = frequencia(p.cbo__frequencia_tom_raro);
            o.Str_Tom_Raro_Ciclos = valor(p.sld__ciclos_tom_raro);
            // The rare and frequent tones are tested separately, since each has its own envelope:
            // one may store rise, fall and plateau while the other gets "---".
            if (o.Str_Tom_Raro_Envoltoria == trapezoidal) {
                o.Str_Tom_Raro_Subida = valor(p.sld__subida_tom_raro);
                o.Str_Tom_Raro_Descida = valor(p.sld__descida_tom_raro);
                o.Str_Tom_Raro_Plato = valor(p.sld__plato_tom_raro);
            } else {
                tracos({&o.Str_Tom_Raro_Subida, &o.Str_Tom_Raro_Descida, &o.Str_Tom_Raro_Plato});
            }
            o.Str_Tom_Freq_Envoltoria = p.cbo__tom_freq_envoltoria.Text();
            o.Str_Tom_Freq_Frequencia = frequencia(p.cbo__frequencia_tom_frequente);
            o.Str_Tom_Freq_Ciclos = valor(p.sld__ciclos_tom_frequente);
            if (o.Str_Tom_Freq_Envoltoria == trapezoidal) {
                o.Str_Tom_Freq_Subida = valor(p.sld__subida_tom_frequente);
                o.Str_Tom_Freq_Descida = valor(p.sld__descida_tom_frequente);
                o.Str_Tom_Freq_Plato = valor(p.sld__plato_tom_frequente);
            } else {
                tracos({&o.Str_Tom_Freq_Subida, &o.Str_Tom_Freq_Descida, &o.Str_Tom_Freq_Plato});
            }
            o.Str_Tom_Raro_Freq_Polaridade = constante(p.cbo__tom_raro_freq_polaridade);
            tracos(click);
            tracos(trapezio);
            tracos(tom);
        }
        // Amplifier, filter, noise limit, window and transducer values apply to every stimulus
        // type, so they are copied outside the branches.
        o.Str_Canal_Esquerdo_Fundo_Escala = p.cbo__ganho_canal_esquerdo_aquisicao.Text();
        o.Str_Canal_Esquerdo_Filtro_Passa_Altas = p.cbo__passa_altas_canal_esquerdo_aquisicao.Text();
        o.Str_Canal_Esquerdo_Filtro_Passa_Baixas = p.cbo__passa_baixas_canal_esquerdo_aquisicao.Text();
        o.Str_Canal_Esquerdo_Filtro_Notch = constante(p.cbo__notch_canal_esquerdo_aquisicao);
        o.Str_Canal_Direito_Fundo_Escala = p.cbo__ganho_canal_direito_aquisicao.Text();
        o.Str_Canal_Direito_Filtro_Passa_Altas = p.cbo__passa_altas_canal_direito_aquisicao.Text();
        o.Str_Canal_Direito_Filtro_Passa_Baixas = p.cbo__passa_baixas_canal_direito_aquisicao.Text();
        o.Str_Canal_Direito_Filtro_Notch = constante(p.cbo__notch_canal_direito_aquisicao);
        o.Str_Limite_Ruido = valor(p.sld__limite_ruido);
        o.Str_Janela_Temporal = p.cbo__janela_temporal.Text();
        o.str_tipo_de_fone = p.cbo__tipo_de_fone.Text();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__carrega_type_ondas_configuracao_exame_controles"), MODULO,
                                    e, true);
    }
}

// Shorthand that takes the ears from the panel's own keys; use the longer form when the ear is
// decided elsewhere.
void gsub__carrega_type_ondas_configuracao_exame_controles(uint8_t tipo, uint8_t tracado, typ__ondas_matriz& ondas,
                                                           const PainelParametros& p)
{
    gsub__carrega_type_ondas_configuracao_exame_controles(tipo, tracado, ondas, p, p.key_esquerdo, p.key_direito);
}
