#pragma once
// The state of the manual-analysis controls of the acquisition window and
// their handlers, free of the window: the channel in analysis (exactly one
// of "key_esquerdo" and "key_direito" pressed), the 56 peak buttons of
// `tlb__analise_picos` in collection order (eight per exam type), the
// amplitude-measure key and its prompt, and the lower-point values of the
// manual measure. The window mirrors this state in its toolbars.
#include <QString>
#include <cstdint>
#include <vector>

struct botao_pico {
    QString key;            // "key_bera_1" .. "key_ecochg_8"
    QString descricao;      // the button's text; "" for a button not in use
    bool pressionado = false;
    bool habilitado = false;
};

struct controles_analise_manual {
    std::vector<botao_pico> picos;
    bool key_esquerdo = true;
    bool key_direito = false;
    bool key_amplitude = false;
    bool key_amplitude_habilitado = false;
    QString amplitude_texto;          // tool tip and description of key_amplitude
    QString medida_informacao;        // lbl__analise_medida_informacao
    bool medida_vermelha = false;     // red while the lower point is awaited
    float fsng_latencia_vale = 0, fsng_amplitude_vale = 0, fsng_amplitude_resultante = 0;
};

// The state as the window loads: the left channel, key_amplitude released
// and disabled, the buttons in use enabled and the first of every exam
// type but VEMP pressed; the prompt already shown.
controles_analise_manual gfun__controles_analise_manual_iniciais();

// Prefix of the peak keys of an exam type ("" for SSP and EEG: every key).
QString gfun__prefixo_picos(uint8_t byt_tipo_exame);

// The peak in analysis: the digit of the first pressed key of the exam
// type's group, 1 when none is pressed.
uint8_t fun__retorna_pico_em_analise(const controles_analise_manual& c, uint8_t byt_tipo_exame);

// Tool tip, description and prompt of the amplitude measure.
void sub__situacao_amplitude(controles_analise_manual& c);

// A click on a channel key, a peak key or key_amplitude (each toggles
// first, as a check button does, then runs its handler).
void tlb__analise_Canal_ButtonClick(controles_analise_manual& c, const QString& key);
void tlb__analise_picos_ButtonClick(controles_analise_manual& c, uint8_t byt_tipo_exame, const QString& key);
void tlb__analise_medida_ButtonClick(controles_analise_manual& c);

// Opening the analysis tab: the channel follows the stimulated ear; both
// or none choose the left channel.
void gsub__sincroniza_canal_com_ouvido(controles_analise_manual& c, bool ouvido_esquerdo, bool ouvido_direito);
