/*
 * Moves a settings record between memory and the registry store, repairing what it reads. A load
 * pulls texts through ler, converts numbers with numero_ou and ends in
 * gsub__limitar_configuracoes, which brings values back into their sets and ranges. A save sends
 * the fields through a gravador within one registro_lote and reports failure once, at the end. The
 * field tables declared with the record drive the per-channel part in both directions; the other
 * fields are listed by hand on each side and have to stay in step. The factory record must be
 * filled before a load, since it supplies fallbacks.
 */
#include "config/settings_store.h"

#include "config/consultas_banco.h"
#include "config/exam_validation.h"
#include "config/settings_keys.h"
#include "platform/error_box.h"
#include "platform/registry.h"
#include "platform/vb_numbers.h"

namespace {

const QString SIM = QStringLiteral("SIM");
const QString NAO = QStringLiteral("NAO");

// The serial port numbers the device search may store.
constexpr int PORTA_MINIMA = 1;
constexpr int PORTA_MAXIMA = 16;

// Fixes the application name, so callers give just section, key and fallback text. The parameters
// share their names with namespaces, yet chave::APLICACAO resolves: before :: the language looks
// up namespaces and types, not variables.
QString ler(const QString& secao, const QString& chave, const QString& padrao)
{
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao, chave, padrao);
}

// A numeric text within [minimo, maximo], converted by `converte`; the
// factory value for anything else (not a number, out of range, too large).
template <typename T, typename Converte>
T numero_ou(const QString& texto, double minimo, double maximo, T fabrica, Converte converte)
{
    if (!vb::IsNumeric(texto))
        return fabrica;
    try {
        const double valor = vb::CDbl(texto);
        if (valor < minimo || valor > maximo)
            return fabrica;
        // The conversion belongs inside the try. A converter that raises RuntimeError for a value
        // its type cannot hold, such as 300 for a byte, must end in the factory value and not stop
        // the whole load.
        return converte(valor);
    } catch (const platform::RuntimeError&) {
        return fabrica;
    }
}

// "SIM" when the trimmed, upper-cased text is "SIM", else "NAO".
QString sim_ou_nao(const QString& texto) { return texto.trimmed().toUpper() == SIM ? SIM : NAO; }

// The text when it is exactly "SIM" or "NAO", else the factory value.
QString sim_nao_ou(const QString& texto, const QString& fabrica)
{
    // Unlike sim_ou_nao, this neither trims nor changes case: "sim" gives SIM there but the
    // factory value here. With a factory value of SIM, damaged text yields SIM here and NAO there.
    return (texto == SIM || texto == NAO) ? texto : fabrica;
}

// Used for both bounds when numero_ou should apply no range of its own. The converter then decides
// what fits, and tighter ranges are left to gsub__limitar_configuracoes.
constexpr double SEM_LIMITE = 1e300;

// Fills one exam type, code 1 to EXAME_VEMP, from its analysis section and two channel sections.
// Texts are kept as read; the yes/no answers and the protocol id are checked later in
// gsub__limitar_configuracoes.
void ler_exame(typ__ini& ini, const typ__ini& fabrica, uint8_t codigo)
{
    typ__configuracao_exame& e = ini.exame[codigo];
    const typ__configuracao_exame& f = fabrica.exame[codigo];
    // The section name already in the record wins; if gsub__carrega_type_ini has not run, the same
    // name is built here. The save makes the same choice, and the two must agree or settings would
    // be written to one section and read from another.
    const QString sec_analise = ini.analise[codigo].str_secao_analise.isEmpty()
                                    ? secao::analise(codigo)
                                    : ini.analise[codigo].str_secao_analise;

    e.str_aquisicao_utilizar_roteiro = ler(sec_analise, chave::str_aquisicao_utilizar_roteiro, NAO);
    e.str_aquisicao_mostrar_raro_frequente = ler(sec_analise, chave::str_aquisicao_mostrar_raro_frequente, NAO);

    // The factory number travels as text because ler returns text: a missing key parses back to
    // that number, while a key with unusable text reaches the fallback of numero_ou.
    const QString roteiro =
        ler(sec_analise, chave::int_aquisicao_id_roteiro, QString::number(f.int_aquisicao_id_roteiro))
            .trimmed();
    e.int_aquisicao_id_roteiro = numero_ou<int16_t>(roteiro, -SEM_LIMITE, SEM_LIMITE,
                                                    f.int_aquisicao_id_roteiro, vb::CInt);

    typ__analise_automatica& a = ini.analise[codigo];
    const typ__analise_automatica& fa = fabrica.analise[codigo];
    const QString criterio =
        ler(sec_analise, chave::lng_id_criterio_analise, QString::number(fa.lng_id_criterio_analise))
            .trimmed();
    a.lng_id_criterio_analise = numero_ou<int32_t>(criterio, -SEM_LIMITE, SEM_LIMITE,
                                                   fa.lng_id_criterio_analise,
                                                   [](double v) { return int32_t(vb::CInt(v)); });
    // One stored range serves every exam type; without it each keeps its own.
    a.str_faixa_estimulo = ler(secao::ANALISE_AUTOMATICA, chave::FAIXA_ESTIMULO, fa.str_faixa_estimulo);

    // Left must come before right. With "1" in the left section and "2" in the right,
    // str_tracado_em_analise ends as "2"; if the right section lacks the key, the factory value
    // replaces what the left one gave.
    for (uint8_t canal : {CANAL_ESQUERDO, CANAL_DIREITO}) {
        const QString sec = e.str_secao_canal[canal].isEmpty() ? secao::canal(codigo, canal)
                                                                : e.str_secao_canal[canal];
        // These three have no channel index: the right section, read last, decides.
        e.str_tracado_em_analise = ler(sec, chave::str_tracado_em_analise, f.str_tracado_em_analise);
        e.str_inverter_sinal = ler(sec, chave::str_inverter_sinal, f.str_inverter_sinal);
        e.str_aquisicao_valor_escala_automatica = ler(sec, chave::str_aquisicao_valor_escala_automatica,
                                                      f.str_aquisicao_valor_escala_automatica);
        // The table holds key name and member together, so its 51 fields make 102 reads per exam
        // type, and a field added there is loaded and saved without a change here.
        for (const campo_canal_exame& campo : g_campos_canal_exame)
            (e.*campo.membro)[canal] =
                ler(sec, QString::fromLatin1(campo.nome), (f.*campo.membro)[canal]);
    }
}

void ler_eeg(typ__ini& ini, const typ__ini& fabrica)
{
    typ__configuracao_exame& e = ini.exame[EXAME_EEG];
    const typ__configuracao_exame& f = fabrica.exame[EXAME_EEG];
    for (const campo_canal_exame& campo : g_campos_amplificador_eeg) {
        // The left section keeps the left amplifier fields at channel 1,
        // the right section the right ones at channel 2.
        const bool esquerdo = QByteArray(campo.nome).contains("_esquerdo_");
        // The side comes from the key name: str_canal_esquerdo_filtro_notch goes to the left slot,
        // str_canal_direito_filtro_notch to the right. The other slot of the same field is not
        // touched and keeps what the record held.
        const uint8_t canal = esquerdo ? CANAL_ESQUERDO : CANAL_DIREITO;
        const QString sec = e.str_secao_canal[canal].isEmpty() ? secao::canal(EXAME_EEG, canal)
                                                                : e.str_secao_canal[canal];
        (e.*campo.membro)[canal] = ler(sec, QString::fromLatin1(campo.nome), (f.*campo.membro)[canal]);
    }
}

// Writes and remembers whether every write succeeded.
struct gravador {
    bool ok = true;
    void operator()(const QString& secao, const QString& chave, const QString& valor)
    {
        // The write stands before && ok so that it runs even after an earlier failure. With the
        // operands swapped, one failed write would make the later ones be skipped.
        ok = platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao, chave, valor) && ok;
    }
};

// The noise limit the store may keep: 1 to 100 (rounded as the validation
// rounds it), else "90".
void corrige_limite_ruido(QString& limite)
{
    bool valido = false;
    if (vb::IsNumeric(limite)) {
        try {
            // Rounding comes before the range test: 100.4 becomes 100 and passes, 100.6 becomes
            // 101 and fails. A limit that passes keeps its original text; the rounded number is
            // not written back.
            const int32_t n = vb::CLng(vb::CDbl(limite));
            valido = n >= 1 && n <= 100;
        } catch (const platform::RuntimeError&) {
        }
    }
    if (!valido)
        limite = QStringLiteral("90");
}

} // namespace

void gsub__carrega_type_ini() { gsub__carrega_type_ini(g_ini); }

void gsub__carrega_type_ini(typ__ini& ini)
{
    // Goes on to EXAME_EEG, where the loops over exam settings stop at EXAME_VEMP, because the EEG
    // has channel sections too. Codes start at 1, so index 0 is left alone.
    for (uint8_t codigo = 1; codigo <= EXAME_EEG; ++codigo) {
        ini.exame[codigo].str_secao_canal[CANAL_ESQUERDO] = secao::canal(codigo, CANAL_ESQUERDO);
        ini.exame[codigo].str_secao_canal[CANAL_DIREITO] = secao::canal(codigo, CANAL_DIREITO);
        ini.analise[codigo].str_secao_analise = secao::analise(codigo);
    }
}

// g_ini_fabrica has to be filled with gsub_carrega_padroes_fabrica beforehand; otherwise missing
// keys load whatever that record happens to hold.
void gsub__Ler_Registro_Dados() { gsub__Ler_Registro_Dados(g_ini, g_ini_fabrica); }

// The limits are applied last, once the fields they test have been read; run earlier, they would
// test old contents. The channel texts are not validated here: that is done by
// gsub__aplicar_regra_carga, so a caller that needs validated exams has to go on to it.
void gsub__Ler_Registro_Dados(typ__ini& ini, const typ__ini& f)
{
    platform::registro_lote lote;
    using namespace chave;

    // The fallback is asked for at load time and not taken from f, so a program folder defined
    // after the factory record was filled still counts.
    ini.str_path_banco_dados = ler(secao::PATH, PATH_BANCO_DADOS, gfun__pasta_programa_fabrica());
    ini.str_estado_ultimo_paciente_selecionado = ler(secao::ESTADO_SISTEMA,
        str_estado_ultimo_paciente_selecionado, f.str_estado_ultimo_paciente_selecionado);
    ini.str_estado_ultima_consulta_selecionada = ler(secao::ESTADO_SISTEMA,
        str_estado_ultima_consulta_selecionada, f.str_estado_ultima_consulta_selecionada);

    const QString& G = secao::CONFIGURACOES_GERAIS;
    // A port passes two checks. "300" does not fit a byte and becomes the factory port here; "20"
    // converts and is replaced later, in gsub__limitar_configuracoes.
    ini.byt_gerais_porta_serial = numero_ou<uint8_t>(
        ler(G, byt_gerais_porta_serial, QString::number(f.byt_gerais_porta_serial)).trimmed(),
        -SEM_LIMITE, SEM_LIMITE, f.byt_gerais_porta_serial, vb::CByte);
    ini.str_gerais_clinica_nome = ler(G, str_gerais_clinica_nome, f.str_gerais_clinica_nome);
    ini.str_gerais_clinica_endereco = ler(G, str_gerais_clinica_endereco, f.str_gerais_clinica_endereco);
    ini.str_gerais_clinica_fone = ler(G, str_gerais_clinica_fone, f.str_gerais_clinica_fone);
    ini.str_gerais_escala_dB = ler(G, str_gerais_escala_dB, f.str_gerais_escala_dB);
    // sng_gerais_relacao_db_NHL is computed by the windows that need it, never loaded.
    ini.boo_gerais_estou_no_systray =
        ler(G, boo_gerais_estou_no_systray, valor_chave::TASKBAR) == valor_chave::SYSTRAY;
    ini.str_gerais_tipo_de_fone = ler(G, str_gerais_tipo_de_fone, f.str_gerais_tipo_de_fone);
    // Two fallbacks meet here: a missing key gives the text "0,9", parsed like stored text, while
    // text that cannot be parsed gives the number in f.
    ini.sng_gerais_tipo_de_fone_eartone_atraso = numero_ou<float>(
        ler(G, sng_gerais_tipo_de_fone_eartone_atraso, QStringLiteral("0,9")), -SEM_LIMITE,
        SEM_LIMITE, f.sng_gerais_tipo_de_fone_eartone_atraso, [](double v) { return float(v); });

    const QString& A = secao::CONFIGURACOES_AQUISICAO;
    const QString& I = secao::CONFIGURACOES_IMPRESSAO;
    // The fallbacks of these seven answers are fixed here and do not come from f. They repeat what
    // carrega_gerais sets, so a changed factory value has to be changed in both places.
    ini.str_aquisicao_utilizar_grade = ler(A, str_aquisicao_utilizar_grade, SIM);
    ini.str_aquisicao_filtro_digital = ler(A, str_aquisicao_filtro_digital, SIM);
    ini.str_aquisicao_linha_amplitude = ler(A, str_aquisicao_linha_amplitude, NAO);
    ini.str_aquisicao_utilizar_escala_automatica = ler(A, str_aquisicao_utilizar_escala_automatica, NAO);
    ini.str_aquisicao_ondas_background_coloridas = ler(A, str_aquisicao_ondas_background_coloridas, SIM);
    ini.str_aquisicao_analise_sinal_automaticamente = ler(A, str_aquisicao_analise_sinal_automaticamente, SIM);
    ini.str_impressao_utilizar_grade = ler(I, str_impressao_utilizar_grade, SIM);

    ini.str_aquisicao_tipo_promediacao = ler(A, str_aquisicao_tipo_promediacao, f.str_aquisicao_tipo_promediacao);
    ini.int_gerais_tempo_cronometro = numero_ou<int16_t>(
        ler(A, int_gerais_tempo_cronometro, QString::number(f.int_gerais_tempo_cronometro)).trimmed(),
        -SEM_LIMITE, SEM_LIMITE, f.int_gerais_tempo_cronometro, vb::CInt);
    ini.str_aquisicao_tipo_marcacao_analise =
        ler(A, str_aquisicao_tipo_marcacao_analise, QStringLiteral("SIMBOLOGIA"));

    ini.str_impressao_primeira_linha_cabecalho = ler(I, str_impressao_primeira_linha_cabecalho, QString());
    ini.str_impressao_segunda_linha_cabecalho = ler(I, str_impressao_segunda_linha_cabecalho, QString());
    for (auto [campo, chave_campo] : std::initializer_list<std::pair<QString typ__ini::*, const QString*>>{
             {&typ__ini::str_impressao_rotulo_medico, &str_impressao_rotulo_medico},
             {&typ__ini::str_impressao_rotulo_fono, &str_impressao_rotulo_fono},
             {&typ__ini::str_impressao_rotulo_diagnostico, &str_impressao_rotulo_diagnostico},
             {&typ__ini::str_impressao_rotulo_historia_clinica, &str_impressao_rotulo_historia_clinica},
             {&typ__ini::str_impressao_rotulo_avaliacao_final, &str_impressao_rotulo_avaliacao_final},
             {&typ__ini::str_impressao_profissional_avaliacao, &str_impressao_profissional_avaliacao},
             {&typ__ini::str_impressao_profissional_realizacao, &str_impressao_profissional_realizacao},
             {&typ__ini::str_impressao_exames, &str_impressao_exames}})
        ini.*campo = ler(I, *chave_campo, f.*campo);

    // The tuple carries the section because the list spans two of them.
    // gsub__limitar_configuracoes checks these fifteen answers through a list of its own, so a new
    // entry here needs one there and one in the save.
    for (auto [secao_campo, campo, chave_campo] :
         std::initializer_list<std::tuple<const QString*, QString typ__ini::*, const QString*>>{
             {&I, &typ__ini::str_impressao_imprimir_cabecalho, &str_impressao_imprimir_cabecalho},
             {&I, &typ__ini::str_impressao_dados_paciente, &str_impressao_dados_paciente},
             {&I, &typ__ini::str_impressao_impressao_colorida, &str_impressao_impressao_colorida},
             {&I, &typ__ini::str_impressao_logotipo, &str_impressao_logotipo},
             {&I, &typ__ini::str_impressao_filtro_digital, &str_impressao_filtro_digital},
             {&I, &typ__ini::str_impressao_dados_clinica, &str_impressao_dados_clinica},
             {&I, &typ__ini::str_impressao_dados_profissionais, &str_impressao_dados_profissionais},
             {&I, &typ__ini::str_impressao_diagnostico, &str_impressao_diagnostico},
             {&I, &typ__ini::str_impressao_historia_clinica, &str_impressao_historia_clinica},
             {&I, &typ__ini::str_impressao_avaliacao_final, &str_impressao_avaliacao_final},
             {&secao::MAPA_CONSULTAS, &typ__ini::str_mapa_detalhes, &str_mapa_detalhes},
             {&secao::MAPA_CONSULTAS, &typ__ini::str_mapa_somente_nao_diagnosticadas,
              &str_mapa_somente_nao_diagnosticadas},
             {&secao::MAPA_CONSULTAS, &typ__ini::str_mapa_apenas_data, &str_mapa_apenas_data},
             {&secao::MAPA_CONSULTAS, &typ__ini::str_mapa_paciente, &str_mapa_paciente},
             {&secao::MAPA_CONSULTAS, &typ__ini::str_mapa_expandido, &str_mapa_expandido}})
        ini.*campo = ler(*secao_campo, *chave_campo, f.*campo);

    ini.int_mapa_apenas_data_dias = numero_ou<int16_t>(
        ler(secao::MAPA_CONSULTAS, int_mapa_apenas_data_dias, QString::number(f.int_mapa_apenas_data_dias)),
        -SEM_LIMITE, SEM_LIMITE, f.int_mapa_apenas_data_dias, vb::CInt);

    for (uint8_t codigo = 1; codigo <= EXAME_VEMP; ++codigo)
        ler_exame(ini, f, codigo);
    ler_eeg(ini, f);
    gsub__limitar_configuracoes(ini, f);
}

bool porta_serial_valida(int numero) { return numero >= PORTA_MINIMA && numero <= PORTA_MAXIMA; }

// Changes ini in place and trusts f: a replacement is not tested again, so the factory record must
// itself respect the limits. Protocol ids other than 0 cost a database lookup each.
void gsub__limitar_configuracoes(typ__ini& ini, const typ__ini& f)
{
    if (!porta_serial_valida(ini.byt_gerais_porta_serial))
        ini.byt_gerais_porta_serial = f.byt_gerais_porta_serial;
    const QString escala = ini.str_gerais_escala_dB.trimmed().toUpper();
    ini.str_gerais_escala_dB = valores::escala_db().contains(escala) ? escala : f.str_gerais_escala_dB;

    for (QString typ__ini::*campo :
         {&typ__ini::str_aquisicao_utilizar_grade, &typ__ini::str_aquisicao_filtro_digital,
          &typ__ini::str_aquisicao_linha_amplitude, &typ__ini::str_aquisicao_utilizar_escala_automatica,
          &typ__ini::str_aquisicao_ondas_background_coloridas,
          &typ__ini::str_aquisicao_analise_sinal_automaticamente, &typ__ini::str_impressao_utilizar_grade})
        ini.*campo = sim_ou_nao(ini.*campo);
    const QString& promediacao = ini.str_aquisicao_tipo_promediacao;
    if (promediacao != QLatin1String("validas") && promediacao != QLatin1String("programadas"))
        ini.str_aquisicao_tipo_promediacao = f.str_aquisicao_tipo_promediacao;
    // Both ends are allowed: 1 and 300 stay, while 0 and 301 take the factory value.
    if (ini.int_gerais_tempo_cronometro < TEMPO_CRONOMETRO_MINIMO ||
        ini.int_gerais_tempo_cronometro > TEMPO_CRONOMETRO_MAXIMO)
        ini.int_gerais_tempo_cronometro = f.int_gerais_tempo_cronometro;
    ini.str_aquisicao_tipo_marcacao_analise =
        ini.str_aquisicao_tipo_marcacao_analise.trimmed().toUpper() == QLatin1String("TICK")
            ? QStringLiteral("TICK")
            : QStringLiteral("SIMBOLOGIA");

    // These fields are matched exactly, so a stored "sim" for the logo falls back to the factory
    // answer, NAO.
    for (QString typ__ini::*campo :
         {&typ__ini::str_impressao_imprimir_cabecalho, &typ__ini::str_impressao_dados_paciente,
          &typ__ini::str_impressao_impressao_colorida, &typ__ini::str_impressao_logotipo,
          &typ__ini::str_impressao_filtro_digital, &typ__ini::str_impressao_dados_clinica,
          &typ__ini::str_impressao_dados_profissionais, &typ__ini::str_impressao_diagnostico,
          &typ__ini::str_impressao_historia_clinica, &typ__ini::str_impressao_avaliacao_final,
          &typ__ini::str_mapa_detalhes, &typ__ini::str_mapa_somente_nao_diagnosticadas,
          &typ__ini::str_mapa_apenas_data, &typ__ini::str_mapa_paciente, &typ__ini::str_mapa_expandido})
        ini.*campo = sim_nao_ou(ini.*campo, f.*campo);

    for (uint8_t codigo = 1; codigo <= EXAME_VEMP; ++codigo) {
        typ__configuracao_exame& e = ini.exame[codigo];
        const typ__configuracao_exame& fe = f.exame[codigo];
        e.str_aquisicao_utilizar_roteiro = e.str_aquisicao_utilizar_roteiro.trimmed() == SIM ? SIM : NAO;
        // For exams other than EXAME_P300 and EXAME_MMN the stored text is dropped unread,
        // whatever it says.
        e.str_aquisicao_mostrar_raro_frequente =
            (codigo != EXAME_P300 && codigo != EXAME_MMN) ? NAO_SE_APLICA
            : e.str_aquisicao_mostrar_raro_frequente.trimmed() == SIM ? SIM
                                                                       : NAO;
        // Id 0 skips the lookup and stays 0. Otherwise a protocol that is found keeps its id, and
        // one looked up but absent gives way to the factory id. Testing consultado first keeps an
        // unreadable database from passing for an absent protocol, which would wipe a good choice.
        if (e.int_aquisicao_id_roteiro != 0) {
            // A protocol that is gone, or belongs to another exam type, is
            // forgotten; when the database cannot be read the id is kept.
            const auto achado = config_banco::roteiro_do_exame(e.int_aquisicao_id_roteiro, codigo);
            if (achado.consultado)
                e.int_aquisicao_id_roteiro = achado.id ? int16_t(*achado.id) : fe.int_aquisicao_id_roteiro;
        }
        e.str_inverter_sinal = e.str_inverter_sinal.trimmed() == SIM ? SIM : NAO;
        if (!valores::fundo_escala_visualizacao().contains(e.str_aquisicao_valor_escala_automatica))
            e.str_aquisicao_valor_escala_automatica = fe.str_aquisicao_valor_escala_automatica;
    }
}

// The limits come first, so the validation works on values already brought into range. On a record
// just loaded they run a second time, protocol lookups included.
void gsub__aplicar_regra_carga(typ__ini& ini, const typ__ini& fabrica)
{
    gsub__limitar_configuracoes(ini, fabrica);
    gsub__validar_configuracoes_exames(ini, fabrica);
}

bool gsub__Gravar_Registro_Dados() { return gsub__Gravar_Registro_Dados(g_ini); }

// Carries on past a failed write, so one bad key does not hold back the rest. The record is not
// const because corrige_limite_ruido may change it; afterwards memory and the text sent to the
// store agree on the noise limit.
bool gsub__Gravar_Registro_Dados(typ__ini& ini)
{
    using namespace chave;
    platform::registro_lote lote;
    gravador g;

    g(secao::PATH, PATH_BANCO_DADOS, ini.str_path_banco_dados);
    g(secao::ESTADO_SISTEMA, str_estado_ultimo_paciente_selecionado, ini.str_estado_ultimo_paciente_selecionado);
    g(secao::ESTADO_SISTEMA, str_estado_ultima_consulta_selecionada, ini.str_estado_ultima_consulta_selecionada);

    const QString& G = secao::CONFIGURACOES_GERAIS;
    // The uint8_t is promoted to int in this call, so port 3 is written as the text "3" and not as
    // a character code.
    g(G, byt_gerais_porta_serial, QString::number(ini.byt_gerais_porta_serial));
    g(G, str_gerais_clinica_nome, ini.str_gerais_clinica_nome);
    g(G, str_gerais_clinica_endereco, ini.str_gerais_clinica_endereco);
    g(G, str_gerais_clinica_fone, ini.str_gerais_clinica_fone);
    g(G, str_gerais_escala_dB, ini.str_gerais_escala_dB);
    g(G, sng_gerais_relacao_db_NHL, vb::CStr(ini.sng_gerais_relacao_db_NHL));
    g(G, boo_gerais_estou_no_systray,
      ini.boo_gerais_estou_no_systray ? valor_chave::SYSTRAY : valor_chave::TASKBAR);
    g(G, str_gerais_tipo_de_fone, ini.str_gerais_tipo_de_fone);
    g(G, sng_gerais_tipo_de_fone_eartone_atraso, vb::CStr(ini.sng_gerais_tipo_de_fone_eartone_atraso));

    const QString& A = secao::CONFIGURACOES_AQUISICAO;
    g(A, str_aquisicao_utilizar_grade, ini.str_aquisicao_utilizar_grade);
    g(A, str_aquisicao_tipo_promediacao, ini.str_aquisicao_tipo_promediacao);
    g(A, str_aquisicao_filtro_digital, ini.str_aquisicao_filtro_digital);
    g(A, str_aquisicao_linha_amplitude, ini.str_aquisicao_linha_amplitude);
    g(A, int_gerais_tempo_cronometro, QString::number(ini.int_gerais_tempo_cronometro));
    g(A, str_aquisicao_utilizar_escala_automatica, ini.str_aquisicao_utilizar_escala_automatica);
    g(A, str_aquisicao_ondas_background_coloridas, ini.str_aquisicao_ondas_background_coloridas);
    g(A, str_aquisicao_analise_sinal_automaticamente, ini.str_aquisicao_analise_sinal_automaticamente);
    g(A, str_aquisicao_tipo_marcacao_analise, ini.str_aquisicao_tipo_marcacao_analise);

    const QString& I = secao::CONFIGURACOES_IMPRESSAO;
    // Covers the 21 printing fields that the load reads in separate groups: two header lines,
    // eight texts, ten yes/no answers and the grid. A field left out here would load, but changes
    // to it would be lost at the next start.
    for (auto [campo, chave_campo] : std::initializer_list<std::pair<QString typ__ini::*, const QString*>>{
             {&typ__ini::str_impressao_primeira_linha_cabecalho, &str_impressao_primeira_linha_cabecalho},
             {&typ__ini::str_impressao_segunda_linha_cabecalho, &str_impressao_segunda_linha_cabecalho},
             {&typ__ini::str_impressao_rotulo_medico, &str_impressao_rotulo_medico},
             {&typ__ini::str_impressao_rotulo_fono, &str_impressao_rotulo_fono},
             {&typ__ini::str_impressao_rotulo_diagnostico, &str_impressao_rotulo_diagnostico},
             {&typ__ini::str_impressao_rotulo_historia_clinica, &str_impressao_rotulo_historia_clinica},
             {&typ__ini::str_impressao_rotulo_avaliacao_final, &str_impressao_rotulo_avaliacao_final},
             {&typ__ini::str_impressao_imprimir_cabecalho, &str_impressao_imprimir_cabecalho},
             {&typ__ini::str_impressao_dados_paciente, &str_impressao_dados_paciente},
             {&typ__ini::str_impressao_impressao_colorida, &str_impressao_impressao_colorida},
             {&typ__ini::str_impressao_dados_clinica, &str_impressao_dados_clinica},
             {&typ__ini::str_impressao_diagnostico, &str_impressao_diagnostico},
             {&typ__ini::str_impressao_historia_clinica, &str_impressao_historia_clinica},
             {&typ__ini::str_impressao_avaliacao_final, &str_impressao_avaliacao_final},
             {&typ__ini::str_impressao_profissional_avaliacao, &str_impressao_profissional_avaliacao},
             {&typ__ini::str_impressao_profissional_realizacao, &str_impressao_profissional_realizacao},
             {&typ__ini::str_impressao_exames, &str_impressao_exames},
             {&typ__ini::str_impressao_logotipo, &str_impressao_logotipo},
             {&typ__ini::str_impressao_filtro_digital, &str_impressao_filtro_digital},
             {&typ__ini::str_impressao_dados_profissionais, &str_impressao_dados_profissionais},
             {&typ__ini::str_impressao_utilizar_grade, &str_impressao_utilizar_grade}})
        g(I, *chave_campo, ini.*campo);

    // Mirrors ler_exame, except that the shared stimulus range it reads is not written here.
    for (uint8_t codigo = 1; codigo <= EXAME_VEMP; ++codigo) {
        typ__configuracao_exame& e = ini.exame[codigo];
        const QString sec_analise = ini.analise[codigo].str_secao_analise.isEmpty()
                                        ? secao::analise(codigo)
                                        : ini.analise[codigo].str_secao_analise;
        g(sec_analise, str_aquisicao_mostrar_raro_frequente, e.str_aquisicao_mostrar_raro_frequente);
        g(sec_analise, str_aquisicao_utilizar_roteiro, e.str_aquisicao_utilizar_roteiro);
        g(sec_analise, int_aquisicao_id_roteiro, QString::number(e.int_aquisicao_id_roteiro));
        g(sec_analise, lng_id_criterio_analise, QString::number(ini.analise[codigo].lng_id_criterio_analise));
        for (uint8_t canal : {CANAL_ESQUERDO, CANAL_DIREITO}) {
            const QString sec = e.str_secao_canal[canal].isEmpty() ? secao::canal(codigo, canal)
                                                                    : e.str_secao_canal[canal];
            // These three hold one value per exam, written to both channel sections. Since the
            // load lets the right one decide, equal copies make its reading order harmless.
            g(sec, str_tracado_em_analise, e.str_tracado_em_analise);
            g(sec, str_aquisicao_valor_escala_automatica, e.str_aquisicao_valor_escala_automatica);
            g(sec, str_inverter_sinal, e.str_inverter_sinal);
            // Has to run before the loop below, whose table includes str_limite_ruido; run after
            // it, the correction would reach memory but not the store.
            corrige_limite_ruido(e.str_limite_ruido[canal]);
            for (const campo_canal_exame& campo : g_campos_canal_exame)
                g(sec, QString::fromLatin1(campo.nome), (e.*campo.membro)[canal]);
        }
    }

    typ__configuracao_exame& eeg = ini.exame[EXAME_EEG];
    for (uint8_t canal : {CANAL_DIREITO, CANAL_ESQUERDO}) {
        const QString sec = eeg.str_secao_canal[canal].isEmpty() ? secao::canal(EXAME_EEG, canal)
                                                                  : eeg.str_secao_canal[canal];
        for (const campo_canal_exame& campo : g_campos_amplificador_eeg) {
            const bool esquerdo = QByteArray(campo.nome).contains("_esquerdo_");
            // True when field and section are of the same side, so each section gets four of the
            // eight fields. ler_eeg looks for them by the same split.
            if (esquerdo == (canal == CANAL_ESQUERDO))
                g(sec, QString::fromLatin1(campo.nome), (eeg.*campo.membro)[canal]);
        }
    }

    const QString& M = secao::MAPA_CONSULTAS;
    g(M, str_mapa_detalhes, ini.str_mapa_detalhes);
    g(M, str_mapa_somente_nao_diagnosticadas, ini.str_mapa_somente_nao_diagnosticadas);
    g(M, str_mapa_apenas_data, ini.str_mapa_apenas_data);
    g(M, int_mapa_apenas_data_dias, QString::number(ini.int_mapa_apenas_data_dias));
    g(M, str_mapa_paciente, ini.str_mapa_paciente);
    g(M, str_mapa_expandido, ini.str_mapa_expandido);

    g(G, str_gerais_tipo_de_fone, ini.str_gerais_tipo_de_fone);

    platform::FalhaGravacao falha;
    // gravar stands first so that it is called even when an earlier write failed; with g.ok first,
    // && would skip it.
    const bool gravado = lote.gravar(&falha) && g.ok;
    if (!gravado)
        platform::erro_gravacao_registro(QStringLiteral("gsub__Gravar_Registro_Dados"),
                                         QStringLiteral("bas__22_funcoes_gerais"),
                                         platform::registro_arquivo(APLICACAO), falha);
    return gravado;
}
