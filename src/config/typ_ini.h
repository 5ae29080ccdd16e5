#pragma once
// The settings record: every user setting of the program in one plain
// record, with the stimulus and amplifier configuration of every exam type
// and ear channel. `g_ini` holds the current settings, `g_ini_fabrica` the
// factory values. Windows that edit settings keep whole copies of the
// record and copy them over `g_ini` when the user confirms.
//
// Conventions: nearly every setting is a text ("SIM"/"NAO", "---" for a
// value that does not apply, numbers as their decimal text). Arrays by exam
// type run 0..9 by the exam-type code (element 0 belongs to no exam type);
// channel arrays run 0..2 (1 left ear, 2 right ear, 0 unused).
#include <QString>
#include <array>
#include <cstdint>

// Number of elements of the arrays by exam type (codes 0..9) and by channel (0..2).
constexpr int NUM_ELEMENTOS_EXAME = 10;
constexpr int NUM_ELEMENTOS_CANAL = 3;

// Exam-type codes that index the settings record.
enum codigo_exame : uint8_t {
    EXAME_NENHUM = 0, EXAME_BERA = 1, EXAME_MLR = 2, EXAME_LLR = 3, EXAME_P300 = 4,
    EXAME_MMN = 5, EXAME_SSP = 6, EXAME_ECOCHG = 7, EXAME_VEMP = 8, EXAME_EEG = 9,
    EXAME_EOA = 10,
};
// Channel indexes of the channel arrays.
enum canal_ouvido : uint8_t { CANAL_ESQUERDO = 1, CANAL_DIREITO = 2 };

using str_canais = std::array<QString, NUM_ELEMENTOS_CANAL>;

// Automatic-analysis choice of one exam type.
struct typ__analise_automatica {
    int32_t lng_id_criterio_analise = 0;   // Criterio_Analise id
    QString str_faixa_estimulo;            // "010-130": lowest and highest level, 3 digits each
    QString str_secao_analise;             // section of its keys (set in g_ini only)
    bool boo_faixa_padrao = false;         // chosen range is built in; not persisted
};

// Configuration of one exam type.
struct typ__configuracao_exame {
    int16_t int_aquisicao_id_roteiro = 0;          // roteiros id, 0 = none
    QString str_aquisicao_utilizar_roteiro;        // SIM/NAO
    QString str_aquisicao_mostrar_raro_frequente;  // SIM/NAO, "---" without odd-ball
    QString str_aquisicao_valor_escala_automatica; // one of the 19 display scales
    QString str_inverter_sinal;                    // SIM/NAO
    QString str_tracado_em_analise;                // "1" resultant, "2" rare, "3" frequent
    str_canais str_secao_canal;                    // section names (set in g_ini only)
    // Never filled by this program and not persisted; kept for the import of
    // legacy configurations, which reads them as (empty) fallbacks.
    str_canais str_legado_01, str_legado_02, str_legado_03, str_legado_04, str_legado_05,
        str_legado_06, str_legado_07, str_legado_08, str_legado_09, str_legado_10,
        str_legado_11, str_legado_12, str_legado_13;
    str_canais str_ouvido;  // ear of the trace copied in: "Esquerdo", "Direito", "Ambos"

    // The 51 channel fields: stimulus and amplifier configuration per ear channel.
    str_canais str_frequencia;      // rate in tenths of a stimulus per second
    str_canais str_promediacoes;    // sweeps to average
    str_canais str_estimulo;        // stimulus level, dB
    str_canais str_mascaramento;    // masking level, dB
    str_canais str_paradigma;       // odd-ball ratio "80/20"
    str_canais str_tipo_estimulo;   // "Click", "Trapezio", "Tom", "Tom_Raro_Freq"
    str_canais str_click_duracao;   // µs
    str_canais str_click_polaridade;
    str_canais str_trapezio_polaridade;
    str_canais str_trapezio_duracao;  // µs
    str_canais str_trapezio_subida, str_trapezio_descida, str_trapezio_plato;  // percent
    str_canais str_tom_envoltoria;
    str_canais str_tom_polaridade;
    str_canais str_tom_frequencia;  // Hz
    str_canais str_tom_ciclos;
    str_canais str_tom_subida, str_tom_descida, str_tom_plato;
    str_canais str_tom_raro_envoltoria, str_tom_raro_frequencia, str_tom_raro_ciclos,
        str_tom_raro_subida, str_tom_raro_descida, str_tom_raro_plato;
    str_canais str_tom_freq_envoltoria, str_tom_freq_frequencia, str_tom_freq_ciclos,
        str_tom_freq_subida, str_tom_freq_descida, str_tom_freq_plato;
    str_canais str_tom_raro_freq_polaridade;
    str_canais str_canal_esquerdo_fundo_escala, str_canal_esquerdo_filtro_passa_altas,
        str_canal_esquerdo_filtro_passa_baixas, str_canal_esquerdo_filtro_notch;
    str_canais str_canal_direito_fundo_escala, str_canal_direito_filtro_passa_altas,
        str_canal_direito_filtro_passa_baixas, str_canal_direito_filtro_notch;
    str_canais str_canal_3_fundo_escala, str_canal_3_filtro_passa_altas,
        str_canal_3_filtro_passa_baixas, str_canal_3_filtro_notch;
    str_canais str_canal_4_fundo_escala, str_canal_4_filtro_passa_altas,
        str_canal_4_filtro_passa_baixas, str_canal_4_filtro_notch;
    str_canais str_limite_ruido;     // artefact rejection limit, percent 1..100
    str_canais str_janela_temporal;  // "5ms" .. "1000ms"
};

// The settings record.
struct typ__ini {
    // General part.
    QString str_path_banco_dados;
    QString str_estado_ultimo_paciente_selecionado;
    QString str_estado_ultima_consulta_selecionada;
    uint8_t byt_gerais_porta_serial = 0;
    QString str_gerais_clinica_nome;
    QString str_gerais_clinica_endereco;
    QString str_gerais_clinica_fone;
    QString str_gerais_escala_dB;                       // "SPL" or "NHL"
    float sng_gerais_relacao_db_NHL = 0;                // nHL = SPL - this
    float sng_gerais_relacao_db_NHL_mascaramento = 0;   // not persisted
    bool boo_gerais_estou_no_systray = false;           // stored "systray"/"taskbar"
    QString str_gerais_tipo_de_fone;                    // "TDH-39", "E-A-RTONE 3A", "B-71"
    float sng_gerais_tipo_de_fone_eartone_atraso = 0;   // ms
    QString str_aquisicao_tipo_promediacao;             // "validas" / "programadas"
    QString str_aquisicao_filtro_digital;
    int16_t int_gerais_tempo_cronometro = 0;            // seconds
    QString str_aquisicao_ondas_background_coloridas;
    QString str_aquisicao_analise_sinal_automaticamente;
    QString str_aquisicao_tipo_marcacao_analise;        // "SIMBOLOGIA" / "TICK"
    QString str_aquisicao_utilizar_escala_automatica;
    QString str_aquisicao_utilizar_grade;
    QString str_aquisicao_linha_amplitude;
    QString str_impressao_primeira_linha_cabecalho;
    QString str_impressao_segunda_linha_cabecalho;
    QString str_impressao_rotulo_medico;
    QString str_impressao_rotulo_fono;
    QString str_impressao_rotulo_diagnostico;
    QString str_impressao_rotulo_historia_clinica;
    QString str_impressao_rotulo_avaliacao_final;
    QString str_impressao_imprimir_cabecalho;
    QString str_impressao_dados_paciente;
    QString str_impressao_impressao_colorida;
    QString str_impressao_dados_clinica;
    QString str_impressao_diagnostico;
    QString str_impressao_historia_clinica;
    QString str_impressao_avaliacao_final;
    QString str_impressao_profissional_avaliacao;
    QString str_impressao_profissional_realizacao;
    QString str_impressao_exames;
    QString str_impressao_logotipo;
    QString str_impressao_filtro_digital;
    QString str_impressao_dados_profissionais;
    QString str_impressao_utilizar_grade;

    std::array<typ__analise_automatica, NUM_ELEMENTOS_EXAME> analise;

    // Consultation-map part.
    QString str_mapa_detalhes;
    QString str_mapa_somente_nao_diagnosticadas;
    QString str_mapa_apenas_data;
    int16_t int_mapa_apenas_data_dias = 0;
    QString str_mapa_paciente;
    QString str_mapa_expandido;

    std::array<typ__configuracao_exame, NUM_ELEMENTOS_EXAME> exame;

    // Full scale of recording channel 1 of the trace last copied in; not persisted.
    QString str_fundo_escala_sinal_aquisitado;
};

// The current settings and the factory values, for the whole run.
extern typ__ini g_ini;
extern typ__ini g_ini_fabrica;

// One of the 51 channel fields: its name (also its settings key), the
// member, and its column in Configuracao_Exame.
struct campo_canal_exame {
    const char* nome;
    str_canais typ__configuracao_exame::*membro;
    const char* coluna;
};
// The 51 channel fields in their order.
extern const std::array<campo_canal_exame, 51> g_campos_canal_exame;
// The eight amplifier fields of recording channels 1 and 2 (all that EEG keeps).
extern const std::array<campo_canal_exame, 8> g_campos_amplificador_eeg;

// Fills the part of `ini` that belongs to the exam-type code with the
// factory values: code 0 the general and map parts, 1..8 the exam type's
// configuration and analysis elements, 9 only EEG's amplifier fields.
// A code above 9 sets nothing and shows the standard error box.
void gsub_carrega_padroes_fabrica(typ__ini& ini, uint8_t codigo);

// The transducer the device data file names as default; the factory fill
// of code 0 takes it. Set it when the device data file has been read
// (empty until then).
void gsub__define_fone_padrao_fabrica(const QString& fone);
QString gfun__fone_padrao_fabrica();

// The factory data folder: the data folder the start-up uses while the
// settings name none (the user's data location, or the program folder when
// that is the data folder); the executable's folder until the start-up sets
// it (tests point it at a temporary folder).
void gsub__define_pasta_programa_fabrica(const QString& pasta);
QString gfun__pasta_programa_fabrica();
