#pragma once
// The EEG recording of the acquisition window, free of the window: connect
// and check, amplifier block "A", start "W" with the frame rate, the first
// synchronisation on two frames, the frame loop (5-byte frames "B", left
// low/high, right low/high) with its resynchronisation, the live sweep
// (drawn through DesenhoEEG), the stop request, the finish ("F" three
// times) and the storage of the last 180 s in the consultation's row.
//
// Stored form of each channel: two bytes per sample, low byte first, 120
// samples per second, at most 21,600 samples (43,200 bytes).
#include "device/panel_state.h"
#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace eeg {

// Frame rate the module is asked for and the program assumes.
constexpr int16_t TAXA_EEG = 120;
// Longest stored recording, in frames (180 s).
constexpr int32_t MAX_QUADROS_ARMAZENADOS = 21600;
// Fill count at which a recording is ended (about 4 h 38 min).
constexpr int32_t LIMITE_PREENCHIMENTO = 9999990;

// Drawing of the live sweep on the EEG picture (user units, y downwards).
struct DesenhoEEG {
    enum Cor { Fundo, Azul, Vermelho, Marinho };
    std::function<void(double x0, double y0, double x1, double y1)> retangulo_fundo;
    std::function<void(double x0, double y0, double x1, double y1, Cor cor, bool pontilhada)> linha;
    std::function<void(double x, double y, const QString& texto)> texto;
    std::function<void(double x, bool visivel)> cursor;  // pic__cursor_EEG
};

// What the recording reads and writes of the window.
struct PainelEEG {
    device::PainelAmplificadores amplificadores;  // the eight EEG combos
    int largura_tela = 1024;                      // pixels
    int ponteiro = 0;                             // 0 default, 11 hourglass
    QString lbl__valor_duracao_eeg;
    bool hsb__sinal_eeg_habilitado = true;
    int hsb__sinal_eeg_valor = 0, hsb__sinal_eeg_maximo = 0;
};

struct EventosEEG {
    std::function<void()> atualiza_tela;
    // sub__EEG_habilita_desabilita_controles_durante_aquisicao (false locks).
    std::function<void(bool boo_opcao)> habilita_controles;
    // fun__EEG_carrega_sinal_BD: the consultation's stored recording into
    // the two texts; false when it has none (the texts are then empty).
    // Empty: the loader of eeg_stored.h. The scroll range likewise: empty
    // sets the panel's scroll-bar fields.
    std::function<bool(QByteArray& esquerdo, QByteArray& direito)> carrega_sinal_bd;
    // sub__EEG_inicializa_scroll_bar(text length, 120, 2, width) and
    // fun__EEG_plota_sinal_BD(left, right, second 0, seconds per screen).
    std::function<void(int comprimento, int taxa, int bytes, int largura)> inicializa_scroll_bar;
    std::function<void(const QByteArray& esquerdo, const QByteArray& direito, int segundo, int n)> plota_sinal_bd;
    // After each accepted frame (frames received so far, the two of the first read included).
    std::function<void(int32_t quadros)> apos_quadro;
};

enum class FimEEG {
    Nenhum,
    Armazenada,          // more than 5 frames: stored and shown
    Curta,               // 5 frames or fewer: the stored recording was shown again
    ErroTransmissao,
    ErroExecucao,
    FalhaArmazenamento,  // more than 5 frames, but no row took them (reported)
};

struct ResultadoEEG {
    FimEEG fim = FimEEG::Nenhum;
    int32_t quadros_recebidos = 0;
    int32_t quadros_armazenados = 0;
    bool gravado_no_banco = false;
};

// Slots 1..c of the receive buffer (`buffer[k - 1]` is slot k) after the
// finish took the last frame off: the stored part and the duration text.
struct SelecaoEEG {
    QByteArray esquerdo, direito;
    QString duracao;   // "180 s", "12 s"...
};
SelecaoEEG seleciona_gravacao(const QByteArray& buffer, int32_t c);

class GravacaoEEG {
public:
    GravacaoEEG(platform::SerialPort& msc, platform::CommTimer& tmr, PainelEEG& painel);

    EventosEEG eventos;
    DesenhoEEG desenho;
    int32_t g_lng_id_paciente = 0;
    int32_t g_lng_id_indice_consulta = 0;
    bool fboo_EEG_fazendo_aquisicao = false;
    // The current recording's texts (shared with the display).
    QByteArray fstr_eeg_sinal_ouvido_esquerdo, fstr_eeg_sinal_ouvido_direito;

    void sub__EEG_iniciar_aquisicao();
    void sub__EEG_gerencia_aquisicao(int16_t int_taxa_aquisicao_eeg, int32_t lng_num_segundos_por_tela);
    void sub__EEG_terminar_aquisicao();

    const ResultadoEEG& resultado() const { return resultado_; }

private:
    class Sessao;
    platform::SerialPort& msc_;
    platform::CommTimer& tmr_;
    PainelEEG& painel_;
    ResultadoEEG resultado_;
};

} // namespace eeg

namespace eeg {
// Waits of the recording, in ms (a test may shorten them).
struct TemposEEG {
    int resposta_A = 50;
    int primeira_leitura = 1500;
    int quadro = 500;
    int ressincronia = 50;
    int dreno_F = 100;
};
TemposEEG& tempos_eeg();
} // namespace eeg
