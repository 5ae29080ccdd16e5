#pragma once
// The acquisition of one evoked-potential trace, free of any window: the
// Start (ask before a stored signal is replaced, reset the trace, lock the
// window, run), the Stop key and the stop request (the running flag the
// epoch loop polls), the finish of the module ("F" five times), and the
// run itself: preparation, module set-up, the epoch loop with its checks,
// rejection counts and averaging, the completion path (the configuration
// row and the signal rows stored together, or nothing stored at all), the
// adjust-mode cycles, the end of the run and every exit with its message.
//
// Everything runs on the user-interface thread: the waits for the module
// process events, so the Stop key (or anything else the window allows)
// runs in the middle of a run and only clears the flag.
//
// The window binds its controls to PainelExecucao and installs the hooks
// of EventosAquisicao for what belongs to other parts of the window (the
// trace drawing, the grid, the trace list, the digital filter, the panel
// copy into the trace record, signal storage, the analysis, the automatic
// sequence). Every hook may be left empty.
#include "acquisition/acquisition_run_panel.h"
#include "acquisition/averaging.h"
#include "acquisition/epoch.h"
#include "acquisition/module_setup.h"
#include "acquisition/trace_record.h"
#include "platform/serial_port.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace aquisicao {

// Arguments of the window's trace drawing after each epoch.
struct ParametrosRedesenho {
    uint8_t byt_cod_tracado = 0;
    QString str_fundo_escala;          // entry of cbo__amplitudes
    bool boo_usar_filtro_digital = false;
    bool boo_mostrar_raro_frequente = false;
    bool boo_linha_amplitude = false;
    QString str_inverte_sinal;         // the exam type's invert setting
    bool manter_offset_sinal = false;  // the first epoch placed the curves
};

struct EventosAquisicao {
    // The panel changed (counters, captions, progress); the window repaints.
    std::function<void()> atualiza_tela;
    // sub__habilita_desabilita_controles_para_aquisicao_de_sinal.
    std::function<void(bool boo_enable, uint8_t byt_id_tipo_exame, bool boo_processo_aquisicao_sinal)>
        habilita_controles;
    // gsub__carrega_type_ondas_configuracao_exame_controles: the panel into the trace record.
    std::function<void(uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado)> carrega_painel_no_tracado;
    // gsub__desenha_grade_sinal of the empty signal picture.
    std::function<void(double janela_ms, bool filtro_visivel)> desenha_grade;
    // gsub__carrega_listagem_exames (first -1 rebuilds the whole list).
    std::function<void(uint8_t byt_id_tipo_exame, int primeiro, int ultimo)> carrega_listagem;
    // gfun__filtro_digital on the display copy.
    FiltroDigital filtro_digital;
    // sub__coloca_sinal_aquisitado_e_faixa_analise.
    std::function<void(const ParametrosRedesenho&)> redesenha;
    // Replaces the store of a finished run (by default the trace's
    // configuration row and its signal rows in one transaction): list key,
    // samples per channel, the display-scale text. False when not stored.
    std::function<bool(uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado, int32_t lng_id_lista, int n,
                       const QString& str_fundo_escala)>
        grava_sinais;
    // The results table of the trace, painted again when the run starts
    // (the reset left the trace without the old signal's results).
    std::function<void(uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado)> tabela_resultados;
    // sub__key_analise_selecionado(false) on the just stored BERA trace.
    std::function<void(uint8_t byt_cod_tracado)> analisa_tracado;
    // The automatic sequence: the window's own handling of a trace chosen in
    // cbo__tracados (after the panel's selection moved to it), which leaves
    // that trace's settings in the panel record (the next run plays what
    // the record holds, read when that run starts), and the
    // countdown dialog frm__22_aquisicao_cronometro shown modally, true
    // when it reached zero (g_boo_cronometro_concluido). Without a
    // countdown nothing is started.
    std::function<void(uint8_t byt_cod_tracado)> seleciona_tracado;
    std::function<bool()> cronometro;
    // sub__EEG_terminar_aquisicao (Stop with the exam type EEG).
    std::function<void()> termina_eeg;
    // After each processed epoch (the trace record and the panel are up to date).
    std::function<void(const EpocaDecodificada&, const EstadoPromediacao&)> apos_epoca;
    std::function<void()> beep;
};

// Values the window takes from the rest of the program.
struct ContextoAquisicao {
    int32_t lng_id_indice_consulta = 0;   // g_lng_id_indice_consulta
    bool g_boo_modo_ajuste = false;       // the "/ajustar" switch
    bool g_boo_inicio_automatico = false; // started by the automatic sequence
};

// How a run ended.
enum class FimExecucao {
    Nenhum,            // no run yet
    Recusada,          // Start answered No
    Concluida,         // completion path with averages (stored)
    SemPromediacoes,   // completion path with nothing averaged
    Abandonada,        // acquisition-error exit with at most one averaged stimulus
    ErroTransmissao,
    ErroPreparacao,
    PromediacaoZero,   // more than three empty epochs in a row
    ErroExecucao,      // run-time error report
    FalhaArmazenamento, // averages obtained, but their store failed (reported)
};

// Why the acquisition-error exit was taken (Abandonada, or Concluida after it).
enum class MotivoErroAquisicao { Nenhum, ModoAjuste, EscalaOuGanho, Comprimento, Checksum, ModoPromediacao };

struct ResultadoExecucao {
    FimExecucao fim = FimExecucao::Nenhum;
    MotivoErroAquisicao motivo = MotivoErroAquisicao::Nenhum;
    int32_t validos = 0;
    int32_t gerados = 0;
    bool falha = false;           // the failure mark
    bool armazenado = false;      // signal storage ran
    int32_t lng_id_lista = 0;     // the trace's Id_indice_lista_exames at completion
    int epocas = 0;               // epochs processed
    int ciclos = 0;               // set-ups run (adjust mode repeats them)
    int n = 0;                    // samples per channel
    int sequencia_iniciada = 0;   // trace the automatic sequence started after this run (0: none)
    uint8_t tracado = 0;          // the trace this run acquired
};

class ControleAquisicao {
public:
    ControleAquisicao(platform::SerialPort& msc, platform::CommTimer& tmr, PainelExecucao& painel,
                      typ__ondas_matriz& ondas = g_ondas);

    EventosAquisicao eventos;
    ContextoAquisicao contexto;
    // The window's current exam type (chooses the EEG stop).
    uint8_t g_tipo_exame = 1;
    // True from Start until the stop request or the end of the run.
    bool fboo_fazendo_aquisicao = false;

    void sub__iniciar_aquisicao(uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado);
    void sub__key_parar();
    void sub__terminar_aquisicao();
    void sub__terminar_aquisicao_sinal_modulo_kelto();
    // The run; called by the Start with the flag already set.
    void sub__gerencia_aquisicao(uint8_t byt_id_tipo_exame, bool boo_em_modo_calibracao, uint8_t byt_cod_tracado);

    const ResultadoExecucao& resultado() const { return resultado_; }

private:
    class Execucao;
    platform::SerialPort& msc_;
    platform::CommTimer& tmr_;
    PainelExecucao& painel_;
    typ__ondas_matriz& ondas_;
    ResultadoExecucao resultado_;
};

// The start's reset of a trace's acquisition fields.
void reinicia_tracado(typ__ondas& onda);
// The trace's label: trace code "00", "-", intensity "000", A/E/D by the
// stimulated ears; unchanged with neither ear.
void define_rotulo_tracado(typ__ondas& onda, uint8_t byt_cod_tracado, bool esquerdo, bool direito);
// The ear shown: "Esquerdo", "Direito" or "Ambos".
QString ouvido_visualizado(bool esquerdo_ver, bool direito_ver);
// Id_indice_lista_exames of a trace of the consultation, 0 when it has none.
int32_t chave_lista_exames(int32_t lng_id_indice_consulta, uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado);

} // namespace aquisicao
