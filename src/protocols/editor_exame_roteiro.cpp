/*
 * Drives the panel on which one exam of a protocol is added or altered. Form_Load() fills it
 * either from the stored exam (tag "A") or leaves it waiting for cmd__padrao_Click(), which loads
 * the standard values of the chosen ear and only then shows OK. Clicks on lists, tabs and ear keys
 * refit limits and labels as they come. cmd__ok_Click() reads the controls back into
 * ftyp_ini_editor and hands it to grava_exame(). Stored values the controls cannot show are
 * remembered in nao_mostrados_ at opening, so that OK can keep them.
 */
#include "protocols/editor_exame_roteiro.h"

#include "config/exam_validation.h"
#include "device/intensity.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/rotulos_valores.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "protocols/roteiros_dados.h"

#include <cmath>

namespace roteiros {

namespace {

const QString kJanela = QStringLiteral("frm__22_roteiros_incluir_exame");
// Stored text of a field that does not apply. It is compared literally, so the list item, the
// stored value and this constant must stay identical.
const QString kTracos = QStringLiteral("---");

QString res(int n) { return platform::LoadResString(n); }

// These two types work with a rare and a frequent tone; the page layout in configura_paginas()
// turns on this test.
bool odd_ball(uint8_t tipo) { return tipo == EXAME_P300 || tipo == EXAME_MMN; }

using E = typ__configuracao_exame;

// The configuration fields the panel shows in a list.
std::vector<std::pair<str_canais E::*, parametros::Combo*>> listas(parametros::PainelParametros& p)
{
    // Each field must stand beside the list that shows it: confere_valores_mostrados() clears the
    // paired list when the field does not read back as stored. The order here is also the order of
    // the lines in its warning.
    return {{&E::str_paradigma, &p.cbo__paradigma},
            {&E::str_click_polaridade, &p.cbo__polaridade_click},
            {&E::str_trapezio_polaridade, &p.cbo__polaridade_trapezio},
            {&E::str_tom_envoltoria, &p.cbo__tom_envoltoria},
            {&E::str_tom_polaridade, &p.cbo__polaridade_tom},
            {&E::str_tom_frequencia, &p.cbo__frequencia_tom},
            {&E::str_tom_raro_envoltoria, &p.cbo__tom_raro_envoltoria},
            {&E::str_tom_raro_frequencia, &p.cbo__frequencia_tom_raro},
            {&E::str_tom_freq_envoltoria, &p.cbo__tom_freq_envoltoria},
            {&E::str_tom_freq_frequencia, &p.cbo__frequencia_tom_frequente},
            {&E::str_tom_raro_freq_polaridade, &p.cbo__tom_raro_freq_polaridade},
            {&E::str_canal_esquerdo_fundo_escala, &p.cbo__ganho_canal_esquerdo_aquisicao},
            {&E::str_canal_esquerdo_filtro_passa_altas, &p.cbo__passa_altas_canal_esquerdo_aquisicao},
            {&E::str_canal_esquerdo_filtro_passa_baixas, &p.cbo__passa_baixas_canal_esquerdo_aquisicao},
            {&E::str_canal_esquerdo_filtro_notch, &p.cbo__notch_canal_esquerdo_aquisicao},
            {&E::str_canal_direito_fundo_escala, &p.cbo__ganho_canal_direito_aquisicao},
            {&E::str_canal_direito_filtro_passa_altas, &p.cbo__passa_altas_canal_direito_aquisicao},
            {&E::str_canal_direito_filtro_passa_baixas, &p.cbo__passa_baixas_canal_direito_aquisicao},
            {&E::str_canal_direito_filtro_notch, &p.cbo__notch_canal_direito_aquisicao},
            {&E::str_janela_temporal, &p.cbo__janela_temporal}};
}

// The configuration fields the panel shows on a slider, with its value label.
struct barra {
    // A pointer to member, so the same table serves any typ__ini: the working copy, the stored one
    // or the one read back.
    str_canais E::*campo;
    // Points into the panel given to barras(), so an entry is valid only while that panel lives.
    QString* rotulo;
};
std::vector<barra> barras(parametros::PainelParametros& p)
{
    // Sliders that carry a stored text, used twice at opening: carrega_exame_gravado() screens the
    // texts through it, and confere_valores_mostrados() overwrites the label of a text that was
    // screened out. A slider field left out of this table gets neither treatment.
    return {{&E::str_frequencia, &p.lbl__valor_frequencia},
            {&E::str_promediacoes, &p.lbl__valor_promediacoes},
            {&E::str_estimulo, &p.lbl__valor_intensidade_estimulo},
            {&E::str_mascaramento, &p.lbl__valor_mascaramento},
            {&E::str_click_duracao, &p.lbl__valor_duracao_click},
            {&E::str_trapezio_duracao, &p.lbl__valor_duracao_trapezio},
            {&E::str_trapezio_subida, &p.lbl__valor_subida_trapezio},
            {&E::str_trapezio_descida, &p.lbl__valor_descida_trapezio},
            {&E::str_trapezio_plato, &p.lbl__valor_plato_trapezio},
            {&E::str_tom_ciclos, &p.lbl__valor_ciclos_tom},
            {&E::str_tom_subida, &p.lbl__valor_subida_tom},
            {&E::str_tom_descida, &p.lbl__valor_descida_tom},
            {&E::str_tom_plato, &p.lbl__valor_plato_tom},
            {&E::str_tom_raro_ciclos, &p.lbl__valor_ciclos_tom_raro},
            {&E::str_tom_raro_subida, &p.lbl__valor_subida_tom_raro},
            {&E::str_tom_raro_descida, &p.lbl__valor_descida_tom_raro},
            {&E::str_tom_raro_plato, &p.lbl__valor_plato_tom_raro},
            {&E::str_tom_freq_ciclos, &p.lbl__valor_cilcos_tom_frequente},
            {&E::str_tom_freq_subida, &p.lbl__valor_subida_tom_frequente},
            {&E::str_tom_freq_descida, &p.lbl__valor_descida_tom_frequente},
            {&E::str_tom_freq_plato, &p.lbl__valor_plato_tom_frequente},
            {&E::str_limite_ruido, &p.lbl__valor_limite_ruido}};
}

// A text a slider can take: a number within a whole-number position.
bool numero_de_barra(const QString& t)
{
    // IsNumeric() comes first, so only text it accepts is converted. The bound is the largest
    // 32-bit signed integer: "3000000000" is a number yet is refused, as is "---".
    return vb::IsNumeric(t) && std::fabs(vb::CDbl(t)) <= 2147483647.0;
}

// Finds the table entry by comparing member pointers. The result points into g_campos_canal_exame
// and is not to be freed. Fields listed in listas() and barras() need an entry there, since
// confere_valores_mostrados() reads the column name from the result directly.
const campo_canal_exame* campo_de(str_canais E::*membro)
{
    for (const campo_canal_exame& c : g_campos_canal_exame)
        if (c.membro == membro)
            return &c;
    // In nao_mostrados_ a null field stands for the transducer, which is not a per-channel field.
    return nullptr;
}

} // namespace

EditorExameRoteiro::EditorExameRoteiro() : parametros::ControladorPainel(painel, ftyp_ini_editor)
{
    // The editor works on its own copy of the settings; what the panel reads back goes into the
    // copy and not into g_ini.
    ftyp_ini_editor = g_ini;
    formulario = kJanela;
    cbo__numero_vezes.nome = QStringLiteral("cbo__numero_vezes");
}

QString EditorExameRoteiro::fone_maximos() const
{
    // The transducer chosen for this exam decides; with no item selected the text is empty and the
    // one from the settings is used instead.
    const QString fone = p.cbo__tipo_de_fone.Text();
    return fone.isEmpty() ? ini.str_gerais_tipo_de_fone : fone;
}

void EditorExameRoteiro::reescreve(parametros::Slider& s)
{
    // The panel's one rule, the levels converted for this exam's transducer
    // and stimulus.
    exibe(s);
}

void EditorExameRoteiro::erro_simples_editor(const QString& procedimento, const std::exception& e)
{
    // -1 is shown when the exception is not a platform::RuntimeError and so carries no number. The
    // pointer form of dynamic_cast gives null in that case instead of throwing.
    int numero = -1;
    QString descricao = QString::fromLocal8Bit(e.what());
    if (const auto* re = dynamic_cast<const platform::RuntimeError*>(&e)) {
        numero = re->number;
        descricao = re->description();
    }
    // The string table supplies the wording between the parts, in the order number, description,
    // procedure, window; a translation has to keep to that order.
    platform::MsgBox(platform::LoadResString(30535) + QString::number(numero) + QStringLiteral(" (") + descricao +
                         platform::LoadResString(30536) + procedimento + platform::LoadResString(30537) + kJanela,
                     platform::vbOKOnly);
}

// ---- Pages by exam type ----

void EditorExameRoteiro::configura_paginas(bool esconder)
{
    // For P300 or MMN only stimulus tab 2 is visible, and tone tabs 1 and 2 are on with tab 1
    // selected. For other types the stimulus tabs are all visible with tab 0 selected, and only
    // tone tab 0 is on.
    const bool odd = odd_ball(fbyt_tipo_exame_editor);
    parametros::Abas& estimulo = p.sst__tipos_estimulo;
    parametros::Abas& tons = p.sst__tipos_tom;
    const std::array<bool, 3> tons_ligados = odd ? std::array<bool, 3>{false, true, true}
                                                 : std::array<bool, 3>{true, false, false};
    estimulo.TabVisible = odd ? std::array<bool, 3>{false, false, true} : std::array<bool, 3>{true, true, true};
    p.selecionar_pagina(estimulo, odd ? 2 : 0);
    for (size_t i = 0; i < 3; ++i) {
        // With `esconder` the unused tone tabs disappear and the enabled flags are all set;
        // without it the tabs keep their visibility and the unused ones are merely disabled.
        // Form_Load() hides them for a stored exam, cmd__padrao_Click() disables them.
        if (esconder) {
            tons.TabVisible[i] = tons_ligados[i];
            sst__tipos_tom_TabEnabled[i] = true;
        } else {
            sst__tipos_tom_TabEnabled[i] = tons_ligados[i];
        }
    }
    p.selecionar_pagina(tons, odd ? 1 : 0);

    // Only exams with rare and frequent tones have a paradigm. For the others "---" is put at the
    // end of the list, so that "does not apply" is an item that can be selected. Testing the last
    // item first keeps repeated calls from adding it twice.
    QStringList& paradigmas = p.cbo__paradigma.itens;
    if (odd) {
        if (!paradigmas.isEmpty() && paradigmas.last() == kTracos) {
            // The selection is dropped before the item goes, otherwise the index would point past
            // the end: with 4 items and index 3, removal leaves indexes 0 to 2.
            if (p.cbo__paradigma.ListIndex == paradigmas.size() - 1)
                p.cbo__paradigma.ListIndex = -1;
            paradigmas.removeLast();
        }
    } else if (paradigmas.isEmpty() || paradigmas.last() != kTracos) {
        paradigmas << kTracos;
    }
    lbl__paradigma_Enabled = odd;
    p.cbo__paradigma.Enabled = odd;
    fra__est_tom_raro_freq_polaridade_Visible = odd;
}

void EditorExameRoteiro::ajusta_tons()
{
    // Refits the cycles slider of each tone to its own frequency, the stimulus rate and the time
    // window. It reads these from the controls, so they must already hold the exam's values; the
    // labels are not rewritten here.
    const QString janela = p.cbo__janela_temporal.Text();
    gsub__tom_ajusta_configuracao(p.sld__ciclos_tom, p.sld__frequencia_estimulo, retorna_freq_tom(p.cbo__frequencia_tom.Text()),
                                  janela, fbyt_tipo_exame_editor, p);
    gsub__tom_ajusta_configuracao(p.sld__ciclos_tom_raro, p.sld__frequencia_estimulo,
                                  retorna_freq_tom(p.cbo__frequencia_tom_raro.Text()), janela, fbyt_tipo_exame_editor, p);
    gsub__tom_ajusta_configuracao(p.sld__ciclos_tom_frequente, p.sld__frequencia_estimulo,
                                  retorna_freq_tom(p.cbo__frequencia_tom_frequente.Text()), janela,
                                  fbyt_tipo_exame_editor, p);
}

// ---- Opening ----

bool EditorExameRoteiro::Form_Load(const contexto_editor& c)
{
    // The result tells the caller whether the editor may be shown. With tag "A" it is false when
    // the exam is gone, cannot be loaded whole or raises an exception; with other tags it is true
    // even after an error, as no stored exam is at stake.
    contexto_ = c;
    try {
        // The plateau sliders are for display only in this window.
        for (parametros::Slider* s : {&p.sld__plato_tom_frequente, &p.sld__plato_tom, &p.sld__plato_tom_raro,
                                      &p.sld__plato_trapezio})
            s->Enabled = false;
        cbo__numero_vezes.itens.clear();
        for (int i = 1; i <= 9; ++i)
            cbo__numero_vezes.itens << QString::number(i);
        cbo__numero_vezes.ListIndex = 0;

        // A working copy of the settings passed by the caller takes precedence; a null pointer
        // means the program's own settings.
        ftyp_ini_editor = c.ini_trabalho ? *c.ini_trabalho : g_ini;
        gsub__carrega_conteudo_combos_configuracao_exame(p);
        // The transducer box only carries the exam's transducer.
        p.cbo__tipo_de_fone.itens = valores::tipo_de_fone();
        p.cbo__tipo_de_fone.ListIndex = -1;
        fbyt_tipo_exame_editor = c.fbyt_tipo_exame;
        g_tipo_exame = fbyt_tipo_exame_editor;
        fra__exame = res(17006);

        // Without a stored exam the window opens on the choice of ear: the exam frame and OK stay
        // hidden until cmd__padrao_Click() has loaded values, so an unfilled panel cannot be
        // confirmed.
        if (c.tag != QLatin1String("A")) {
            caption = res(1950);
            chk__repetir_exame_Visible = true;
            cmd__ok_Visible = false;
            fra__padrao_Visible = true;
            fra__exame_Visible = false;
        } else {
            chk__repetir_exame_Visible = false;
            fra__exame_Visible = true;
            fra__padrao_Visible = false;
            fra__exame += QStringLiteral(" - Exame: ") + c.lbd__tipo_exame;
            cmd__ok_Visible = true;
            // The row's first two characters hold the exam's number, which Val() reads up to the
            // first character that is not part of a number: "3 " gives 3. Together with protocol
            // and type it selects the stored exam.
            const QString numero = c.linha_selecionada.left(2);
            caption = res(1951) + QStringLiteral(" Nº ") + numero;
            uint8_t vezes = 1;
            // One call returns the ear and fills the settings copy, both record ids and the repeat
            // count. The ids are kept in members because cmd__ok_Click() needs them to write to
            // the same records.
            const uint8_t canal =
                gfun__carrega_configuracao_exame(c.flng_codigo_roteiro, c.fbyt_tipo_exame, int(vb::Val(numero)),
                                                 ftyp_ini_editor, flng_id_configuracao_exame_editor,
                                                 flng_id_roteiro_dados_editor, &vezes);
            if (flng_id_roteiro_dados_editor == 0) {
                // The list showed an exam the database no longer has.
                platform::MsgBox(res(17005), platform::vbExclamation);
                return false;
            }
            fbyt_canal_editor = canal;
            // 1 is left, 2 is right and 3 is both, so 3 presses both keys. Any other value leaves
            // the ear keys as they stood.
            if (canal >= 1 && canal <= 3) {
                p.definir_ouvidos(canal == 1 || canal == 3, canal == 2 || canal == 3);
                sub__verifica_campos_mascaramento();
            }
            // Pages come before values because this step puts "---" into or takes it out of the
            // paradigm list, and a stored text can be selected only if its item is there. The
            // limits for the exam type and window are likewise set before the values are loaded.
            configura_paginas(true);
            gsub__define_limites_tipo_exame(
                fbyt_tipo_exame_editor, ftyp_ini_editor.exame[fbyt_tipo_exame_editor].str_janela_temporal[CANAL_ESQUERDO],
                p);
            if (!carrega_exame_gravado())
                return false;
            // The stored count, also one the list does not offer (an
            // imported 12, or 0), stays what OK writes unless another is chosen.
            const QString texto_vezes = QString::number(vezes);
            if (!cbo__numero_vezes.itens.contains(texto_vezes)) {
                // Keeps the list in ascending order: a stored 0 goes before "1" and is selected at
                // index 0, while a stored 12 goes after "9" and is selected at index 9.
                if (vezes < 1)
                    cbo__numero_vezes.itens.prepend(texto_vezes);
                else
                    cbo__numero_vezes.itens.append(texto_vezes);
            }
            cbo__numero_vezes.ListIndex = int(cbo__numero_vezes.itens.indexOf(texto_vezes));
        }
        for (parametros::Slider* s :
             {&p.sld__estimulo, &p.sld__mascaramento, &p.sld__subida_trapezio, &p.sld__plato_trapezio,
              &p.sld__descida_trapezio, &p.sld__subida_tom, &p.sld__plato_tom, &p.sld__descida_tom,
              &p.sld__subida_tom_frequente, &p.sld__plato_tom_frequente, &p.sld__descida_tom_frequente,
              &p.sld__subida_tom_raro, &p.sld__plato_tom_raro, &p.sld__descida_tom_raro})
            reescreve(*s);
        // Has to follow the label rewriting above: it puts a notice on the label of a slider whose
        // stored text could not be used, and a later reescreve() would write the slider's position
        // over it.
        if (c.tag == QLatin1String("A"))
            confere_valores_mostrados(gravado_);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kJanela, e);
        // An exam half read is never offered for OK to store over it.
        return c.tag != QLatin1String("A");
    }
    return true;
}

bool EditorExameRoteiro::carrega_exame_gravado()
{
    // A stored exam is kept in the left channel's slot whichever ear it is for; the ear itself
    // travels in fbyt_canal_editor. Loading, comparison and saving all use that slot.
    const uint8_t tipo = fbyt_tipo_exame_editor;
    // Taken before anything is replaced, so the later comparison sees the texts exactly as they
    // were stored.
    gravado_ = ftyp_ini_editor;
    // A stored text no slider can take reaches the panel as "does not
    // apply", which leaves its slider as it stands: the rest of the exam
    // still loads, and the opening names that value.
    typ__ini para_painel = ftyp_ini_editor;
    // The replacement is made in para_painel alone. A text such as "abc" becomes "---" for the
    // panel, while ftyp_ini_editor and gravado_ still hold "abc".
    for (const barra& b : barras(p)) {
        QString& t = (para_painel.exame[tipo].*b.campo)[CANAL_ESQUERDO];
        if (t != kTracos && !numero_de_barra(t))
            t = kTracos;
    }
    if (!gsub_carrega_valores_padroes_configuracao_exame(tipo, para_painel, CANAL_ESQUERDO, p)) {
        // The panel holds part of the exam and placeholders for the rest:
        // OK would store them over it. The error box has named the fault;
        // the exam stays as stored.
        platform::MsgBox(res(17010), platform::vbExclamation);
        // Form_Load() passes this on as its own result, so the editor does not open on the exam.
        return false;
    }
    return true;
}

void EditorExameRoteiro::confere_valores_mostrados(const typ__ini& gravado)
{
    // Compares the stored exam with what OK would read from the controls now. Fields that differ
    // are blanked or marked, recorded in nao_mostrados_ and named in one warning; if there are
    // none, no message appears.
    nao_mostrados_.clear();
    const uint8_t tipo = fbyt_tipo_exame_editor;
    const auto de = [&](const typ__ini& ini, str_canais E::*m) -> const QString& {
        return (ini.exame[tipo].*m)[CANAL_ESQUERDO];
    };
    // What the panel gives back for each field, read as OK reads it.
    typ__ini mostrado = gravado;
    // `mostrado` starts as a copy of the stored exam, so a field this reading does not touch
    // compares equal and is not reported.
    gsub__carrega_type_ini_configuracao_exame_controles(tipo, mostrado, CANAL_ESQUERDO, p);
    std::vector<str_canais E::*> campos;
    for (const auto& [campo, lista] : listas(p)) {
        const QString& t = de(gravado, campo);
        if (t == kTracos || de(mostrado, campo) == t)
            continue;
        // Never the item an earlier value left selected: no item.
        lista->ListIndex = -1;
        campos.push_back(campo);
    }
    // A numeric text is passed over even if it reads back differently, for instance because the
    // slider's limits moved it. Only text that was replaced by "---" for loading can be reported
    // here.
    for (const barra& b : barras(p)) {
        // Only the sliders of the exam type's pages: the others are neither
        // shown nor read back.
        const QString& t = de(gravado, b.campo);
        if (t == kTracos || numero_de_barra(t) || de(mostrado, b.campo) == t)
            continue;
        *b.rotulo = res(30783);
        campos.push_back(b.campo);
    }
    // The transducer is checked apart, since it belongs to the exam as a whole and not to a
    // channel. An empty stored name is not reported.
    const QString fone = gravado.str_gerais_tipo_de_fone;
    const bool fone_fora = !fone.isEmpty() && p.cbo__tipo_de_fone.Text() != fone;
    if (fone_fora)
        p.cbo__tipo_de_fone.ListIndex = -1;
    if (campos.empty() && !fone_fora)
        return;

    // The controls are read a second time because clearing lists above may have changed what they
    // give back. This later reading is what cmd__ok_Click() will find if the operator leaves those
    // controls alone.
    mostrado = gravado;
    gsub__carrega_type_ini_configuracao_exame_controles(tipo, mostrado, CANAL_ESQUERDO, p);
    QString texto = res(17011);
    for (str_canais E::*campo : campos) {
        const campo_canal_exame* c = campo_de(campo);
        // Holds the field, the stored text and the text read from the untouched control. The last
        // is the mark by which OK tells "left alone" from "changed".
        nao_mostrados_.push_back({c, de(gravado, campo), de(mostrado, campo)});
        texto += QStringLiteral("\r\n") + res(17012).arg(QString::fromLatin1(c->coluna), de(gravado, campo));
    }
    if (fone_fora) {
        // The box was cleared above, so the text noted here is the one of a box without a
        // selection.
        nao_mostrados_.push_back({nullptr, fone, p.cbo__tipo_de_fone.Text()});
        texto += QStringLiteral("\r\n") + res(17012).arg(QStringLiteral("Str_Tipo_de_Fone"), fone);
    }
    platform::MsgBox(texto + QStringLiteral("\r\n") + res(17013), platform::vbExclamation);
}

// ---- Standard values ----

void EditorExameRoteiro::cmd__padrao_Click(int16_t indice)
{
    // Index 1 takes the left ear's standard values, any other index the right ear's. If a step
    // raises an exception, the frames and OK stay as they were, since they are switched at the
    // end.
    try {
        if (indice == 1) {
            fbyt_canal_editor = 1;
            p.definir_ouvidos(true, false);
        } else {
            p.definir_ouvidos(false, true);
            fbyt_canal_editor = 2;
        }
        fra__exame = res(17006) + QStringLiteral(" - Mod.Canal ") + QString::number(fbyt_canal_editor) +
                     QStringLiteral(" - Exame: ") + contexto_.lbd__tipo_exame;
        configura_paginas(false);
        // The standard values are read from the chosen ear's own channel, whereas cmd__ok_Click()
        // reads the finished panel into the left slot and passes the ear separately.
        const typ__configuracao_exame& e = ftyp_ini_editor.exame[fbyt_tipo_exame_editor];
        gsub__define_limites_tipo_exame(fbyt_tipo_exame_editor, e.str_janela_temporal[fbyt_canal_editor], p);
        gsub_carrega_valores_padroes_configuracao_exame(fbyt_tipo_exame_editor, ftyp_ini_editor, fbyt_canal_editor, p);
        reescreve(p.sld__estimulo);
        reescreve(p.sld__mascaramento);
        // Runs after the values are loaded, because it takes tone frequencies, rate and window
        // from the controls, and before the ramp, plateau and cycles labels are written, so that
        // they show the refitted positions.
        ajusta_tons();
        for (parametros::Slider* s :
             {&p.sld__subida_trapezio, &p.sld__plato_trapezio, &p.sld__descida_trapezio, &p.sld__subida_tom,
              &p.sld__plato_tom, &p.sld__descida_tom, &p.sld__subida_tom_frequente, &p.sld__plato_tom_frequente,
              &p.sld__descida_tom_frequente, &p.sld__subida_tom_raro, &p.sld__plato_tom_raro,
              &p.sld__descida_tom_raro})
            reescreve(*s);
        // The cycles labels follow a refit that moved their sliders.
        reescreve(p.sld__ciclos_tom);
        reescreve(p.sld__ciclos_tom_raro);
        reescreve(p.sld__ciclos_tom_frequente);
        fra__exame_Visible = true;
        fra__padrao_Visible = false;
        cmd__ok_Visible = true;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__padrao_Click"), kJanela, e);
    }
}

// ---- Saving ----

bool EditorExameRoteiro::cmd__ok_Click()
{
    // True lets the caller finish with the editor; false, also after an exception, means the exam
    // was not accepted.
    try {
        const uint8_t tipo = contexto_.fbyt_tipo_exame;
        gsub__carrega_type_ini_configuracao_exame_controles(tipo, ftyp_ini_editor, CANAL_ESQUERDO, p);
        gravacao_exame g;
        // Only tag "I" adds an exam. The repeat box counts only then, so a tick left on it has no
        // effect when a stored exam is altered.
        g.inclusao = contexto_.tag == QLatin1String("I");
        g.id_roteiro = contexto_.flng_codigo_roteiro;
        g.tipo = tipo;
        g.canal = fbyt_canal_editor;
        g.repetir = g.inclusao && chk__repetir_exame;
        g.numero_de_vezes = int(vb::Val(cbo__numero_vezes.Text()));
        g.fone = p.cbo__tipo_de_fone.Text();
        // A stored value the panel could not show stays as stored while
        // its control is as the opening left it.
        for (const valor_nao_mostrado& v : nao_mostrados_) {
            if (!v.campo) {
                if (g.fone == v.aberto)
                    g.fone = v.gravado;
            } else if ((ftyp_ini_editor.exame[tipo].*v.campo->membro)[CANAL_ESQUERDO] == v.aberto) {
                // The stored text goes along beside the panel's reading rather than into
                // ftyp_ini_editor, which keeps what the control gave.
                g.mantidos.emplace_back(v.campo, v.gravado);
            }
        }
        g.id_configuracao_exame = flng_id_configuracao_exame_editor;
        g.id_roteiro_dados = flng_id_roteiro_dados_editor;
        switch (grava_exame(ftyp_ini_editor, g)) {
        case resultado_gravacao::gravado:
        // An exam that is no longer there ends the edit like a saved one; a reached limit or a
        // failed write returns false.
        case resultado_gravacao::exame_ausente:
            return true;
        case resultado_gravacao::limite:
        case resultado_gravacao::falha:
            return false;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__ok_Click"), kJanela, e);
    }
    return false;
}

// ---- Ear toolbar ----

void EditorExameRoteiro::tlb__ouvido_ButtonClick(const QString& key)
{
    try {
        // Expects the keys already toggled, and keeps at least one ear pressed. Releasing the left
        // key while the right is up presses the left again; releasing the right while the left is
        // up moves the exam to the left ear.
        if (key == QLatin1String("key_esquerdo") && !p.key_direito)
            p.definir_ouvidos(true, p.key_direito);
        else if (key == QLatin1String("key_direito") && !p.key_esquerdo)
            p.definir_ouvidos(true, p.key_direito);
        // Called once the keys are settled, so the masking fields follow the corrected pair and
        // not the raw click.
        sub__verifica_campos_mascaramento();
        if (p.key_esquerdo && p.key_direito)
            fbyt_canal_editor = 3;
        else
            fbyt_canal_editor = p.key_esquerdo ? 1 : 2;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tlb__ouvido_ButtonClick"), kJanela, e);
    }
}

void EditorExameRoteiro::clica_tlb__ouvido(const QString& key)
{
    // Toggles the clicked key first, as the toolbar handler judges the state after the click. An
    // unknown key toggles nothing.
    if (key == QLatin1String("key_esquerdo"))
        p.definir_ouvidos(!p.key_esquerdo, p.key_direito);
    else if (key == QLatin1String("key_direito"))
        p.definir_ouvidos(p.key_esquerdo, !p.key_direito);
    tlb__ouvido_ButtonClick(key);
}

// ---- Stimulus page, tone frequencies, time window ----

void EditorExameRoteiro::sst__tipos_estimulo_Click_editor()
{
    try {
        // The maxima of the page's stimulus, then the two level labels,
        // converted for this exam (the settings' offsets belong to the
        // acquisition window).
        ajusta_maximos_calibrados();
    } catch (const std::exception& e) {
        erro_simples_editor(QStringLiteral("sst__tipos_estimulo_Click"), e);
    }
}

void EditorExameRoteiro::cbo__frequencia_tom_Click_editor()
{
    try {
        // The cycles are refitted to the new frequency before the calibrated maxima are renewed;
        // the cycles label comes last because the refit may have moved its slider.
        const int16_t f = retorna_freq_tom(p.cbo__frequencia_tom.Text());
        gsub__tom_ajusta_configuracao(p.sld__ciclos_tom, p.sld__frequencia_estimulo, f, p.cbo__janela_temporal.Text(),
                                      fbyt_tipo_exame_editor, p);
        ajusta_maximos_calibrados();
        reescreve(p.sld__ciclos_tom);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cbo__frequencia_tom_Click"), kJanela, e);
    }
}

void EditorExameRoteiro::cbo__frequencia_tom_raro_Click_editor()
{
    try {
        const int16_t f = retorna_freq_tom(p.cbo__frequencia_tom_raro.Text());
        gsub__tom_ajusta_configuracao(p.sld__ciclos_tom_raro, p.sld__frequencia_estimulo, f,
                                      p.cbo__janela_temporal.Text(), fbyt_tipo_exame_editor, p);
        // The rare tone plays from the same byte, off the slider by its correction.
        if (p.sst__tipos_estimulo.Tab == 2)
            ajusta_maximos_calibrados();
        // Needed on any page, since the refit above may have moved the cycles slider; only the
        // maxima depend on the page with the rare tone being in front.
        reescreve(p.sld__ciclos_tom_raro);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cbo__frequencia_tom_raro_Click"), kJanela, e);
    }
}

void EditorExameRoteiro::cbo__frequencia_tom_frequente_Click_editor()
{
    try {
        const int16_t f = retorna_freq_tom(p.cbo__frequencia_tom_frequente.Text());
        gsub__tom_ajusta_configuracao(p.sld__ciclos_tom_frequente, p.sld__frequencia_estimulo, f,
                                      p.cbo__janela_temporal.Text(), fbyt_tipo_exame_editor, p);
        ajusta_maximos_calibrados();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cbo__frequencia_tom_frequente_Click"), kJanela, e);
    }
}

void EditorExameRoteiro::cbo__janela_temporal_Click_editor()
{
    try {
        // The permitted stimulus rates depend on the time window. Rate limits are set first, then
        // those of the averages, and both labels are rewritten afterwards because new limits can
        // move the sliders.
        gsub__seta_val_max_min_freq_estimulo(contexto_.fbyt_tipo_exame, p.sld__frequencia_estimulo,
                                             p.cbo__janela_temporal.Text(), p);
        gsub__seta_val_max_min_promediacoes(contexto_.fbyt_tipo_exame, p.sld__numero_promediacoes, p);
        reescreve(p.sld__frequencia_estimulo);
        reescreve(p.sld__numero_promediacoes);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cbo__janela_temporal_Click"), kJanela, e);
    }
}

void EditorExameRoteiro::combo_Click(parametros::Combo& c)
{
    // The list is recognised by its address, so `c` must be the panel's own object and not a copy.
    // Lists handled here do not reach the base class; the latency list is deliberately without
    // effect, and the rest go to the base.
    if (&c == &p.cbo__frequencia_tom)
        cbo__frequencia_tom_Click_editor();
    else if (&c == &p.cbo__frequencia_tom_raro)
        cbo__frequencia_tom_raro_Click_editor();
    else if (&c == &p.cbo__frequencia_tom_frequente)
        cbo__frequencia_tom_frequente_Click_editor();
    else if (&c == &p.cbo__janela_temporal)
        cbo__janela_temporal_Click_editor();
    else if (&c == &p.cbo__tipo_de_fone)
        ajusta_maximos_calibrados();  // the exam's transducer has its own calibration
    else if (&c == &p.cbo__latencia)
        return;
    else
        parametros::ControladorPainel::combo_Click(c);  // the envelopes show or hide their ramps
}

void EditorExameRoteiro::abas_Click(parametros::Abas& a)
{
    // Only a change of stimulus page alters the level maxima; a click on the tone tabs needs no
    // work here.
    if (&a == &p.sst__tipos_estimulo)
        sst__tipos_estimulo_Click_editor();
}

} // namespace roteiros
