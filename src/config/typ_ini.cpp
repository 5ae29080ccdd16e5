/*
 * Holds the working and the factory settings records, the tables that tie stored key names to
 * record members, and the factory values themselves. gsub_carrega_padroes_fabrica fills one part
 * of a record per call, chosen by code: the general settings, one exam type or the EEG. The
 * general part copies the default phone and program folder at that moment, so both have to be
 * defined before it is loaded. The tables let the load and save loops reach the per-channel fields
 * without naming them.
 */
#include "config/typ_ini.h"

#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QCoreApplication>

// g_ini is the record that the calls without arguments load and save; g_ini_fabrica supplies the
// fallbacks of such a load and has to be filled first.
typ__ini g_ini;
typ__ini g_ini_fabrica;

// #nome turns the member's name into the key under which its value is stored. Renaming a member
// therefore renames its key, and values saved under the old name would no longer be found.
#define CAMPO(nome, coluna) campo_canal_exame{#nome, &typ__configuracao_exame::nome, coluna}
// The amplifier fields of the two ear channels, in the exam table and again
// as all that the EEG amplifier keeps.
#define CAMPOS_AMPLIFICADOR_ORELHAS                                                              \
    CAMPO(str_canal_esquerdo_fundo_escala, "Str_Canal_Esquerdo_Fundo_Escala"),                   \
    CAMPO(str_canal_esquerdo_filtro_passa_altas, "Str_Canal_Esquerdo_Filtro_Passa_Altas"),       \
    CAMPO(str_canal_esquerdo_filtro_passa_baixas, "Str_Canal_Esquerdo_Filtro_Passa_Baixas"),     \
    CAMPO(str_canal_esquerdo_filtro_notch, "Str_Canal_Esquerdo_Filtro_Notch"),                   \
    CAMPO(str_canal_direito_fundo_escala, "Str_Canal_Direito_Fundo_Escala"),                     \
    CAMPO(str_canal_direito_filtro_passa_altas, "Str_Canal_Direito_Filtro_Passa_Altas"),         \
    CAMPO(str_canal_direito_filtro_passa_baixas, "Str_Canal_Direito_Filtro_Passa_Baixas"),       \
    CAMPO(str_canal_direito_filtro_notch, "Str_Canal_Direito_Filtro_Notch"),

// The size has to match the entries: 33 stimulus and averaging fields, 8 from the ear macro, 8 for
// channels 3 and 4, and 2 at the end make 51. One entry too many does not compile; one too few
// leaves an empty last element that the load and save loops would still use.
const std::array<campo_canal_exame, 51> g_campos_canal_exame = {{
    CAMPO(str_frequencia, "Str_Frequencia"),
    CAMPO(str_promediacoes, "Str_Promediacoes"),
    CAMPO(str_estimulo, "Str_Estimulo"),
    CAMPO(str_mascaramento, "Str_Mascaramento"),
    CAMPO(str_paradigma, "Str_Paradigma"),
    CAMPO(str_tipo_estimulo, "Str_Tipo_Estimulo"),
    CAMPO(str_click_duracao, "str_click_duracao"),
    CAMPO(str_click_polaridade, "Str_Click_Polaridade"),
    CAMPO(str_trapezio_polaridade, "Str_Trapezio_Polaridade"),
    CAMPO(str_trapezio_duracao, "Str_Trapezio_Duracao"),
    CAMPO(str_trapezio_subida, "Str_Trapezio_Subida"),
    CAMPO(str_trapezio_descida, "Str_Trapezio_descida"),
    CAMPO(str_trapezio_plato, "Str_Trapezio_Plato"),
    CAMPO(str_tom_envoltoria, "Str_Tom_Envoltoria"),
    CAMPO(str_tom_polaridade, "Str_Tom_Polaridade"),
    CAMPO(str_tom_frequencia, "Str_Tom_Frequencia"),
    CAMPO(str_tom_ciclos, "Str_Tom_Ciclos"),
    CAMPO(str_tom_subida, "Str_Tom_Subida"),
    CAMPO(str_tom_descida, "Str_Tom_Descida"),
    CAMPO(str_tom_plato, "Str_Tom_Plato"),
    CAMPO(str_tom_raro_envoltoria, "Str_Tom_Raro_Envoltoria"),
    CAMPO(str_tom_raro_frequencia, "Str_Tom_Raro_Frequencia"),
    CAMPO(str_tom_raro_ciclos, "Str_Tom_Raro_Ciclos"),
    CAMPO(str_tom_raro_subida, "Str_Tom_Raro_Subida"),
    CAMPO(str_tom_raro_descida, "Str_Tom_Raro_Descida"),
    CAMPO(str_tom_raro_plato, "Str_Tom_Raro_Plato"),
    CAMPO(str_tom_freq_envoltoria, "Str_Tom_Freq_Envoltoria"),
    CAMPO(str_tom_freq_frequencia, "Str_Tom_Freq_Frequencia"),
    CAMPO(str_tom_freq_ciclos, "Str_Tom_Freq_Ciclos"),
    CAMPO(str_tom_freq_subida, "Str_Tom_Freq_Subida"),
    CAMPO(str_tom_freq_descida, "Str_Tom_Freq_Descida"),
    CAMPO(str_tom_freq_plato, "Str_Tom_Freq_Plato"),
    CAMPO(str_tom_raro_freq_polaridade, "Str_Tom_Raro_Freq_Polaridade"),
    CAMPOS_AMPLIFICADOR_ORELHAS
    CAMPO(str_canal_3_fundo_escala, "Str_Canal_3_Fundo_Escala"),
    CAMPO(str_canal_3_filtro_passa_altas, "Str_Canal_3_Filtro_Passa_Altas"),
    CAMPO(str_canal_3_filtro_passa_baixas, "Str_Canal_3_Filtro_Passa_Baixas"),
    CAMPO(str_canal_3_filtro_notch, "Str_Canal_3_Filtro_Notch"),
    CAMPO(str_canal_4_fundo_escala, "Str_Canal_4_Fundo_Escala"),
    CAMPO(str_canal_4_filtro_passa_altas, "Str_Canal_4_Filtro_Passa_Altas"),
    CAMPO(str_canal_4_filtro_passa_baixas, "Str_Canal_4_Filtro_Passa_Baixas"),
    CAMPO(str_canal_4_filtro_notch, "Str_Canal_4_Filtro_Notch"),
    CAMPO(str_limite_ruido, "Str_Limite_Ruido"),
    CAMPO(str_janela_temporal, "Str_Janela_Temporal"),
}};

// Built from the same macro as the exam table, so the amplifier names cannot drift apart. The
// macro ends in its own comma, hence none after it here or above.
const std::array<campo_canal_exame, 8> g_campos_amplificador_eeg = {{
    CAMPOS_AMPLIFICADOR_ORELHAS
}};

#undef CAMPOS_AMPLIFICADOR_ORELHAS
#undef CAMPO

namespace {

// A static inside a function is created on first use, so the text can be set or read without
// depending on the order in which files initialise their globals. The reference lets the setter
// below assign to it.
QString& fone_padrao()
{
    static QString fone;
    return fone;
}

// Empty means that no folder was defined, which gfun__pasta_programa_fabrica takes as its cue to
// use the application's own folder.
QString& pasta_programa()
{
    static QString pasta;
    return pasta;
}

// Both ear channels take the same factory value.
void ambos(str_canais& campo, const QString& valor)
{
    campo[CANAL_ESQUERDO] = valor;
    campo[CANAL_DIREITO] = valor;
}

// Sets the settings that belong to no exam type. gsub__limitar_configuracoes uses several of them
// as replacements without testing them again, so they must lie within its limits: port 1 in 1..16,
// countdown 5 in 1..300, "validas" in exactly this lower-case spelling.
void carrega_gerais(typ__ini& ini)
{
    const QString branco = QStringLiteral(" ");
    const QString sim = QStringLiteral("SIM");
    const QString nao = QStringLiteral("NAO");
    ini.str_path_banco_dados = gfun__pasta_programa_fabrica();
    ini.str_estado_ultimo_paciente_selecionado = QString();
    ini.str_estado_ultima_consulta_selecionada = QString();
    ini.byt_gerais_porta_serial = 1;
    ini.str_gerais_clinica_nome = branco;
    ini.str_gerais_clinica_endereco = branco;
    ini.str_gerais_clinica_fone = branco;
    ini.str_gerais_escala_dB = QStringLiteral("SPL");
    ini.sng_gerais_relacao_db_NHL = 0;
    ini.sng_gerais_relacao_db_NHL_mascaramento = 0;
    ini.boo_gerais_estou_no_systray = false;
    // Copied now: a phone defined later does not change a record already filled.
    ini.str_gerais_tipo_de_fone = gfun__fone_padrao_fabrica();
    ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
    ini.str_aquisicao_tipo_promediacao = QStringLiteral("validas");
    ini.str_aquisicao_filtro_digital = sim;
    ini.int_gerais_tempo_cronometro = 5;
    ini.str_aquisicao_ondas_background_coloridas = sim;
    ini.str_aquisicao_analise_sinal_automaticamente = sim;
    ini.str_aquisicao_tipo_marcacao_analise = QStringLiteral("SIMBOLOGIA");
    ini.str_aquisicao_utilizar_escala_automatica = nao;
    ini.str_aquisicao_utilizar_grade = sim;
    ini.str_aquisicao_linha_amplitude = nao;
    ini.str_impressao_primeira_linha_cabecalho = branco;
    ini.str_impressao_segunda_linha_cabecalho = branco;
    // Labels come from the string table and not from literals. Resources 5022 and 5023 serve
    // twice, here and for the two professional fields further down, so changing either text
    // changes both uses.
    ini.str_impressao_rotulo_medico = platform::LoadResString(5022);
    ini.str_impressao_rotulo_fono = platform::LoadResString(5023);
    ini.str_impressao_rotulo_diagnostico = platform::LoadResString(5011);
    ini.str_impressao_rotulo_historia_clinica = platform::LoadResString(5020);
    ini.str_impressao_rotulo_avaliacao_final = platform::LoadResString(5021);
    ini.str_impressao_imprimir_cabecalho = sim;
    ini.str_impressao_dados_paciente = sim;
    ini.str_impressao_impressao_colorida = sim;
    ini.str_impressao_dados_clinica = sim;
    ini.str_impressao_diagnostico = sim;
    ini.str_impressao_historia_clinica = sim;
    ini.str_impressao_avaliacao_final = sim;
    ini.str_impressao_profissional_avaliacao = platform::LoadResString(5022);
    ini.str_impressao_profissional_realizacao = platform::LoadResString(5023);
    ini.str_impressao_exames = sim;
    ini.str_impressao_logotipo = nao;
    ini.str_impressao_filtro_digital = sim;
    ini.str_impressao_dados_profissionais = sim;
    ini.str_impressao_utilizar_grade = sim;

    ini.str_mapa_detalhes = sim;
    ini.str_mapa_somente_nao_diagnosticadas = nao;
    ini.str_mapa_apenas_data = nao;
    ini.int_mapa_apenas_data_dias = 0;
    ini.str_mapa_paciente = sim;
    ini.str_mapa_expandido = sim;
}

// Factory values of exam types 1..8, one column per exam type (index = code).
struct padrao_exame {
    // The rows of PADROES are filled by position and the members are all const char*, so
    // reordering or inserting one here shifts values into the wrong fields without a compiler
    // error.
    const char* mostrar_raro_frequente;
    const char* escala_automatica;
    const char* frequencia;
    const char* promediacoes;
    const char* estimulo;
    const char* fundo_escala;
    const char* passa_altas;
    const char* passa_baixas;
    const char* notch;
    const char* janela;
    const char* faixa;
    // Null in rows 4 and 5. carrega_exame reads it just in the branch for exams without rare and
    // frequent tones, which fill their tone frequencies with fixed values instead.
    const char* tom_frequencia;
};

// Row 0 is an empty placeholder so that an exam code indexes its row directly; code 1, for
// example, gets a 300nV display scale, 2000 averages and a 10ms window. Decimals are written with
// a comma, as in "0,5Hz".
const padrao_exame PADROES[9] = {
    {},
    {"---", "300nV", "171", "2000", "105", "50µV", "100Hz", "5000Hz", "NAO", "10ms", "110-110", "4000"},
    {"---", "1µV", "81", "1000", "105", "100µV", "10Hz", "1000Hz", "NAO", "100ms", "010-130", "1000"},
    {"---", "1µV", "9", "100", "105", "200µV", "1Hz", "100Hz", "SIM", "500ms", "010-130", "1000"},
    {"NAO", "2µV", "9", "100", "105", "200µV", "0,5Hz", "50Hz", "SIM", "500ms", "010-130", nullptr},
    {"NAO", "2µV", "9", "100", "105", "200µV", "1Hz", "100Hz", "SIM", "500ms", "010-130", nullptr},
    {"---", "750nV", "171", "2000", "105", "50µV", "10Hz", "5000Hz", "SIM", "100ms", "010-130", "4000"},
    {"---", "750nV", "171", "2000", "105", "50µV", "10Hz", "5000Hz", "SIM", "5ms", "010-130", "4000"},
    {"---", "10µV", "81", "1000", "115", "100µV", "10Hz", "1000Hz", "NAO", "100ms", "010-130", "1000"},
};

// Indexes PADROES without a check, so the code must be from 1 to 8; gsub_carrega_padroes_fabrica
// sorts out the others before calling.
void carrega_exame(typ__ini& ini, uint8_t codigo)
{
    const padrao_exame& p = PADROES[codigo];
    typ__configuracao_exame& e = ini.exame[codigo];
    // The table texts need UTF-8 decoding because of the µ in values such as "50µV"; read as
    // Latin-1, its two bytes would turn into two characters.
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    const QString tracos = QStringLiteral("---");
    const QString alternada = QStringLiteral("Alternada");
    const bool raro_freq = codigo == EXAME_P300 || codigo == EXAME_MMN;

    e.str_aquisicao_mostrar_raro_frequente = s(p.mostrar_raro_frequente);
    e.str_aquisicao_valor_escala_automatica = s(p.escala_automatica);
    e.str_inverter_sinal = QStringLiteral("NAO");
    e.str_tracado_em_analise = QStringLiteral("1");
    ambos(e.str_frequencia, s(p.frequencia));
    ambos(e.str_promediacoes, s(p.promediacoes));
    ambos(e.str_estimulo, s(p.estimulo));
    ambos(e.str_mascaramento, QStringLiteral("85"));
    ambos(e.str_paradigma, raro_freq ? QStringLiteral("80/20") : tracos);
    ambos(e.str_tipo_estimulo, raro_freq ? QStringLiteral("Tom_Raro_Freq") : QStringLiteral("Click"));
    // Each branch sets the stimulus fields of its own kind and leaves the rest alone. Click and
    // trapezoid fields of a rare/frequent exam, for instance, keep whatever the record held, so
    // refilling a used record does not clear them.
    if (raro_freq) {
        // The list holds pointers because an initializer list cannot hold references; ambos then
        // writes to the record itself and not to copies.
        for (str_canais* campo : {&e.str_tom_envoltoria, &e.str_tom_polaridade, &e.str_tom_frequencia,
                                  &e.str_tom_ciclos, &e.str_tom_subida, &e.str_tom_descida,
                                  &e.str_tom_plato})
            ambos(*campo, tracos);
        const QString hamming = platform::LoadResString(496);
        ambos(e.str_tom_raro_envoltoria, hamming);
        ambos(e.str_tom_raro_frequencia, QStringLiteral("4000"));
        ambos(e.str_tom_freq_envoltoria, hamming);
        ambos(e.str_tom_freq_frequencia, QStringLiteral("1000"));
        for (str_canais* campo : {&e.str_tom_raro_ciclos, &e.str_tom_freq_ciclos})
            ambos(*campo, QStringLiteral("50"));
        for (str_canais* campo : {&e.str_tom_raro_subida, &e.str_tom_raro_descida,
                                  &e.str_tom_freq_subida, &e.str_tom_freq_descida})
            ambos(*campo, QStringLiteral("30"));
        ambos(e.str_tom_raro_plato, QStringLiteral("40"));
        ambos(e.str_tom_freq_plato, QStringLiteral("40"));
        ambos(e.str_tom_raro_freq_polaridade, alternada);
    } else {
        ambos(e.str_click_duracao, QStringLiteral("100"));
        ambos(e.str_click_polaridade, alternada);
        ambos(e.str_trapezio_polaridade, alternada);
        ambos(e.str_trapezio_duracao, QStringLiteral("1000"));
        ambos(e.str_trapezio_subida, QStringLiteral("30"));
        ambos(e.str_trapezio_descida, QStringLiteral("30"));
        ambos(e.str_trapezio_plato, QStringLiteral("40"));
        ambos(e.str_tom_envoltoria, platform::LoadResString(502));
        ambos(e.str_tom_polaridade, alternada);
        ambos(e.str_tom_frequencia, s(p.tom_frequencia));
        ambos(e.str_tom_ciclos, QStringLiteral("10"));
        ambos(e.str_tom_subida, QStringLiteral("30"));
        ambos(e.str_tom_descida, QStringLiteral("30"));
        ambos(e.str_tom_plato, QStringLiteral("40"));
        // EXAME_SSP is the one type in this branch that gets a text for this field; for the others
        // it stays as it was.
        if (codigo == EXAME_SSP)
            ambos(e.str_tom_raro_freq_polaridade, tracos);
    }
    // A left or right amplifier field is itself a two-channel array, and both slots take the
    // value, since an exam's load and save handle every table field in both channel sections.
    ambos(e.str_canal_esquerdo_fundo_escala, s(p.fundo_escala));
    ambos(e.str_canal_direito_fundo_escala, s(p.fundo_escala));
    ambos(e.str_canal_esquerdo_filtro_passa_altas, s(p.passa_altas));
    ambos(e.str_canal_direito_filtro_passa_altas, s(p.passa_altas));
    ambos(e.str_canal_esquerdo_filtro_passa_baixas, s(p.passa_baixas));
    ambos(e.str_canal_direito_filtro_passa_baixas, s(p.passa_baixas));
    ambos(e.str_canal_esquerdo_filtro_notch, s(p.notch));
    ambos(e.str_canal_direito_filtro_notch, s(p.notch));
    for (str_canais* campo :
         {&e.str_canal_3_fundo_escala, &e.str_canal_3_filtro_passa_altas,
          &e.str_canal_3_filtro_passa_baixas, &e.str_canal_3_filtro_notch,
          &e.str_canal_4_fundo_escala, &e.str_canal_4_filtro_passa_altas,
          &e.str_canal_4_filtro_passa_baixas, &e.str_canal_4_filtro_notch})
        ambos(*campo, tracos);
    // The same 90 that corrige_limite_ruido puts in place of an invalid limit when saving; keep
    // the two alike.
    ambos(e.str_limite_ruido, QStringLiteral("90"));
    ambos(e.str_janela_temporal, s(p.janela));

    ini.analise[codigo].lng_id_criterio_analise = 1;
    ini.analise[codigo].str_faixa_estimulo = s(p.faixa);
}

// Sets the eight fields listed in g_campos_amplificador_eeg and nothing else. Both slots are
// filled, although ler_eeg later uses just the slot of the field's own side.
void carrega_eeg(typ__ini& ini)
{
    typ__configuracao_exame& e = ini.exame[EXAME_EEG];
    ambos(e.str_canal_esquerdo_fundo_escala, QStringLiteral("50µV"));
    ambos(e.str_canal_direito_fundo_escala, QStringLiteral("50µV"));
    ambos(e.str_canal_esquerdo_filtro_passa_altas, QStringLiteral("100Hz"));
    ambos(e.str_canal_direito_filtro_passa_altas, QStringLiteral("100Hz"));
    ambos(e.str_canal_esquerdo_filtro_passa_baixas, QStringLiteral("5000Hz"));
    ambos(e.str_canal_direito_filtro_passa_baixas, QStringLiteral("5000Hz"));
    ambos(e.str_canal_esquerdo_filtro_notch, QStringLiteral("SIM"));
    ambos(e.str_canal_direito_filtro_notch, QStringLiteral("SIM"));
}

} // namespace

// Fills a single part per call, so a complete record takes code 0, each code from 1 to EXAME_VEMP,
// and EXAME_EEG. Any other code changes nothing in the record and goes to the standard error
// routine as error 9.
void gsub_carrega_padroes_fabrica(typ__ini& ini, uint8_t codigo)
{
    if (codigo == 0)
        carrega_gerais(ini);
    else if (codigo <= EXAME_VEMP)
        carrega_exame(ini, codigo);
    else if (codigo == EXAME_EEG)
        carrega_eeg(ini);
    else
        platform::gsub__erro_padrao(QStringLiteral("gsub_carrega_padroes_fabrica"),
                                    QStringLiteral("bas__22_funcoes_gerais"), 9,
                                    QStringLiteral("Subscript out of range"), true);
}

// Has to be called before code 0 is loaded, as carrega_gerais takes its copy of the phone then.
void gsub__define_fone_padrao_fabrica(const QString& fone) { fone_padrao() = fone; }
QString gfun__fone_padrao_fabrica() { return fone_padrao(); }

void gsub__define_pasta_programa_fabrica(const QString& pasta) { pasta_programa() = pasta; }

QString gfun__pasta_programa_fabrica()
{
    // Asked afresh on each call, so a folder defined later is used from then on. Without one, the
    // result is the directory of the executable, which Qt can give once the application object
    // exists.
    if (!pasta_programa().isEmpty())
        return pasta_programa();
    return QCoreApplication::applicationDirPath();
}
