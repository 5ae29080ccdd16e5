#pragma once
// The trace record: one trace (exam) of the open consultation in memory,
// with its configuration as text, view state, samples, offsets and scales,
// stimulus counts, analysis results, transducer and note. The traces of a
// consultation sit in `g_ondas`, by exam-type code and trace code.
#include "platform/error_box.h"

#include <QByteArray>
#include <algorithm>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Channel numbers of a trace's per-channel arrays (0 unused, 1..6 signal rows).
constexpr int NUM_CANAIS_ONDA = 7;
// Sample positions 0..1000 (0 never filled).
constexpr int NUM_POSICOES_AMOSTRA = 1001;
// The most samples a trace channel holds.
constexpr int MAXIMO_AMOSTRAS_TRACADO = NUM_POSICOES_AMOSTRA - 1;
// Analysis-result slots 0..20.
constexpr int NUM_SLOTS_ANALISE = 21;

// A matrix by channel and position, the channel index varying fastest (the
// channels of one position lie together). Out-of-range indexes raise the
// subscript error (9).
template <typename T, int Canais, int Posicoes>
class matriz_canal_posicao {
public:
    T& operator()(int canal, int posicao) { return dados_[indice(canal, posicao)]; }
    const T& operator()(int canal, int posicao) const { return dados_[indice(canal, posicao)]; }
    static constexpr int canais() { return Canais; }
    static constexpr int posicoes() { return Posicoes; }
    void zerar() { std::fill(dados_.begin(), dados_.end(), T{}); }
    bool operator==(const matriz_canal_posicao&) const = default;

private:
    static size_t indice(int canal, int posicao)
    {
        if (canal < 0 || canal >= Canais || posicao < 0 || posicao >= Posicoes)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        return size_t(posicao) * Canais + size_t(canal);
    }
    std::vector<T> dados_ = std::vector<T>(size_t(Canais) * Posicoes);
};

using matriz_amostras = matriz_canal_posicao<float, NUM_CANAIS_ONDA, NUM_POSICOES_AMOSTRA>;
template <typename T>
using matriz_analise = matriz_canal_posicao<T, NUM_CANAIS_ONDA, NUM_SLOTS_ANALISE>;
template <typename T>
using por_canal = std::array<T, NUM_CANAIS_ONDA>;

// Analysis results of a trace, by channel 0..6 and slot 0..20.
struct typ__resultados_analise {
    matriz_analise<uint8_t> Analise;
    matriz_analise<float> Amplitude_resultante;
    matriz_analise<float> Latencia;
    matriz_analise<float> Amplitude_pico;
    matriz_analise<float> Latencia_vale;
    matriz_analise<float> Amplitude_vale;
    int32_t id_criterio_analise = 0;
    int32_t id_faixa = 0;
};

// The results of a signal that gives way to a new one: its peaks, measures
// and valleys belong to the old curve and go; the chosen criterion and
// range stay, as they do on the trace's list row.
void esquece_resultados_do_sinal(typ__resultados_analise& resultados);

struct typ__ondas {
    QString Id_exame;                 // trace code as text, "---" after a reset
    QString Str_Ouvido;               // "Esquerdo", "Direito", "Ambos"
    QString Str_Ouvido_visualizado;
    QString Str_Frequencia;
    // The averages of channels 1 and 2: the count averaged once the trace
    // has a signal (what its signal rows store), the number programmed
    // before. The number to play is Str_Promediacoes_programadas, which
    // the trace's configuration row keeps: a module ends an epoch past the
    // number asked, and a repeat must ask for that number again.
    QString Str_Promediacoes;
    QString Str_Promediacoes_programadas;
    QString Str_Estimulos_Promediados_canais_3_4;
    QString Str_Estimulos_Promediados_canais_5_6;
    // The 49 configuration fields, in the column order of Configuracao_Exame.
    QString Str_Estimulo, Str_Mascaramento, Str_Paradigma, Str_Tipo_Estimulo;
    // The masking level the trace's configuration row holds. On both ears
    // Str_Mascaramento reads "---" (masking does not apply), but the panel
    // still loads this level into its disabled slider, so that the trace
    // stores and sends what its row (a protocol's exam) gave it, never the
    // level the trace shown before left there.
    QString Str_Mascaramento_configurado;
    QString Str_Click_Polaridade, str_click_duracao;
    QString Str_Trapezio_Polaridade, Str_Trapezio_Duracao, Str_Trapezio_Subida,
        Str_Trapezio_descida, Str_Trapezio_Plato;
    QString Str_Tom_Envoltoria, Str_Tom_Polaridade, Str_Tom_Frequencia, Str_Tom_Ciclos,
        Str_Tom_Subida, Str_Tom_Descida, Str_Tom_Plato;
    QString Str_Tom_Raro_Envoltoria, Str_Tom_Raro_Frequencia, Str_Tom_Raro_Ciclos,
        Str_Tom_Raro_Subida, Str_Tom_Raro_Descida, Str_Tom_Raro_Plato;
    QString Str_Tom_Freq_Envoltoria, Str_Tom_Freq_Frequencia, Str_Tom_Freq_Ciclos,
        Str_Tom_Freq_Subida, Str_Tom_Freq_Descida, Str_Tom_Freq_Plato;
    QString Str_Tom_Raro_Freq_Polaridade;
    QString Str_Canal_Esquerdo_Fundo_Escala, Str_Canal_Esquerdo_Filtro_Passa_Altas,
        Str_Canal_Esquerdo_Filtro_Passa_Baixas, Str_Canal_Esquerdo_Filtro_Notch;
    QString Str_Canal_Direito_Fundo_Escala, Str_Canal_Direito_Filtro_Passa_Altas,
        Str_Canal_Direito_Filtro_Passa_Baixas, Str_Canal_Direito_Filtro_Notch;
    QString Str_Canal_3_Fundo_Escala, Str_Canal_3_Filtro_Passa_Altas,
        Str_Canal_3_Filtro_Passa_Baixas, Str_Canal_3_Filtro_Notch;
    QString Str_Canal_4_Fundo_Escala, Str_Canal_4_Filtro_Passa_Altas,
        Str_Canal_4_Filtro_Passa_Baixas, Str_Canal_4_Filtro_Notch;
    QString Str_Limite_Ruido, Str_Janela_Temporal;

    QString str_rotulo_tracado;       // "01-080E"
    QString Str_Estimulos_Gerados_canais_1_2;
    QString Str_Estimulos_Gerados_canais_3_4;
    QString Str_Estimulos_Gerados_canais_5_6;
    matriz_amostras sng_sinal;             // decoded samples, raw
    matriz_amostras sng_sinal_filtrado;    // the same through the digital filter
    por_canal<float> Sng_Offset_Sinal{};
    por_canal<float> sng_posicao_rotulo{};
    por_canal<float> sng_posicao_inicio_sinal{};
    por_canal<QString> Str_Fundo_Escala_Sinal_Aquisitado;
    por_canal<QString> Str_Fundo_Escala_Visualizacao_Aquisicao;
    QString str_numero_de_amostras;
    bool boo_checked_lista_exames = false;
    bool boo_possui_sinal = false;
    bool boo_filtro_digital = false;
    bool boo_linhas_comparacao = false;
    bool boo_mostrar_raro_frequente = false;
    QString str_posicao_X_linha_1, str_posicao_X_linha_2, str_posicao_X_linha_3,
        str_posicao_X_linha_4, str_posicao_X_linha_5, str_posicao_X_linha_6,
        str_posicao_X_linha_7, str_posicao_X_linha_8;
    typ__resultados_analise resultados_analise;
    uint8_t numero_de_vezes = 0;
    // Encoded signal text of each channel, one byte per character of the
    // system's 8-bit text, kept until stored.
    por_canal<QByteArray> Str_Sinal_Aquisitado;
    QString str_tipo_de_fone;
    QString str_Observacao_tracado;
};

// Trace records by exam-type code and trace code, each index with its own
// lower and upper bound. Dimensioning discards every record and starts
// them empty. Indexes outside the bounds (or an undimensioned array) raise
// the subscript error (9).
class typ__ondas_matriz {
public:
    void redimensionar(int tipo_inicial, int tipo_final, int exame_inicial, int exame_final);
    void apagar();  // no elements
    bool dimensionada() const { return !registros_.empty(); }
    int tipo_inicial() const { return tipo_inicial_; }
    int tipo_final() const { return tipo_final_; }
    int exame_inicial() const { return exame_inicial_; }
    int exame_final() const { return exame_final_; }
    typ__ondas& operator()(int tipo, int exame);
    const typ__ondas& operator()(int tipo, int exame) const;

private:
    size_t indice(int tipo, int exame) const;
    int tipo_inicial_ = 0, tipo_final_ = -1, exame_inicial_ = 0, exame_final_ = -1;
    std::vector<typ__ondas> registros_;
};

// The traces of the open consultation: exam types 1..n, traces 1..99.
extern typ__ondas_matriz g_ondas;
