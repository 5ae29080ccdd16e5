/*
 * Copies the settings strings of one stored trace into one channel slot of a settings record, so
 * code that reads settings records can work on that trace. The transfer checks the exam type and
 * channel, then writes field by field straight into the caller's record. P300 and MMN take a
 * different branch for the stimulus fields than the other exams. Errors end in the standard error
 * box and a false result. A second function chooses the masking text that a panel loads from a
 * trace.
 */
#include "acquisition/configuracao_transferencia.h"

#include "config/exam_validation.h"
#include "platform/error_box.h"

bool gsub__transferencia_de_dados_configuracao_exame_entre_types(const typ__ondas_matriz& ondas,
                                                                 typ__ini& typ_ini,
                                                                 uint8_t byt_id_tipo_exame,
                                                                 uint8_t byt_canal,
                                                                 uint8_t byt_cod_tracado)
{
    try {
        // Both values index arrays below, so they are tested before anything is written; a failure
        // here leaves typ_ini untouched. The limits are counts, so the highest accepted index is
        // one less. The throw is caught by the handler at the end of this function and does not
        // reach the caller.
        if (byt_id_tipo_exame >= NUM_ELEMENTOS_EXAME || byt_canal >= NUM_ELEMENTOS_CANAL)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        const typ__ondas& o = ondas(byt_id_tipo_exame, byt_cod_tracado);
        // A reference into the caller's record: each assignment below takes effect at once, and
        // nothing is undone if a later one throws.
        typ__configuracao_exame& e = typ_ini.exame[byt_id_tipo_exame];
        const uint8_t c = byt_canal;

        e.str_ouvido[c] = o.Str_Ouvido;
        e.str_frequencia[c] = o.Str_Frequencia;
        e.str_promediacoes[c] = o.Str_Promediacoes_programadas;
        e.str_estimulo[c] = o.Str_Estimulo;
        e.str_mascaramento[c] = o.Str_Mascaramento;
        e.str_paradigma[c] = o.Str_Paradigma;
        e.str_tipo_estimulo[c] = o.Str_Tipo_Estimulo;

        // For EXAME_P300 a stored click duration of "100" arrives in the record as NAO_SE_APLICA;
        // for an exam outside these two it arrives as "100".
        const bool raro_freq = byt_id_tipo_exame == EXAME_P300 || byt_id_tipo_exame == EXAME_MMN;
        // P300 and MMN stimulate only with the odd-ball tone pair.
        const auto simples = [&](const QString& valor) { return raro_freq ? NAO_SE_APLICA : valor; };
        e.str_click_polaridade[c] = simples(o.Str_Click_Polaridade);
        e.str_click_duracao[c] = simples(o.str_click_duracao);
        e.str_trapezio_polaridade[c] = simples(o.Str_Trapezio_Polaridade);
        e.str_trapezio_duracao[c] = simples(o.Str_Trapezio_Duracao);
        e.str_trapezio_subida[c] = simples(o.Str_Trapezio_Subida);
        e.str_trapezio_descida[c] = simples(o.Str_Trapezio_descida);
        e.str_trapezio_plato[c] = simples(o.Str_Trapezio_Plato);
        e.str_tom_envoltoria[c] = simples(o.Str_Tom_Envoltoria);
        e.str_tom_polaridade[c] = simples(o.Str_Tom_Polaridade);
        e.str_tom_frequencia[c] = simples(o.Str_Tom_Frequencia);
        e.str_tom_ciclos[c] = simples(o.Str_Tom_Ciclos);
        e.str_tom_subida[c] = simples(o.Str_Tom_Subida);
        e.str_tom_descida[c] = simples(o.Str_Tom_Descida);
        e.str_tom_plato[c] = simples(o.Str_Tom_Plato);

        // For other exams these fields are skipped, not cleared, so a reused record can still hold
        // the tone pair of an earlier copy.
        if (raro_freq) {
            e.str_tom_raro_envoltoria[c] = o.Str_Tom_Raro_Envoltoria;
            e.str_tom_raro_frequencia[c] = o.Str_Tom_Raro_Frequencia;
            e.str_tom_raro_ciclos[c] = o.Str_Tom_Raro_Ciclos;
            e.str_tom_raro_subida[c] = o.Str_Tom_Raro_Subida;
            e.str_tom_raro_descida[c] = o.Str_Tom_Raro_Descida;
            e.str_tom_raro_plato[c] = o.Str_Tom_Raro_Plato;
            e.str_tom_freq_envoltoria[c] = o.Str_Tom_Freq_Envoltoria;
            e.str_tom_freq_frequencia[c] = o.Str_Tom_Freq_Frequencia;
            e.str_tom_freq_ciclos[c] = o.Str_Tom_Freq_Ciclos;
            e.str_tom_freq_subida[c] = o.Str_Tom_Freq_Subida;
            e.str_tom_freq_descida[c] = o.Str_Tom_Freq_Descida;
            e.str_tom_freq_plato[c] = o.Str_Tom_Freq_Plato;
            e.str_tom_raro_freq_polaridade[c] = o.Str_Tom_Raro_Freq_Polaridade;
        }

        e.str_canal_esquerdo_fundo_escala[c] = o.Str_Canal_Esquerdo_Fundo_Escala;
        e.str_canal_esquerdo_filtro_passa_altas[c] = o.Str_Canal_Esquerdo_Filtro_Passa_Altas;
        e.str_canal_esquerdo_filtro_passa_baixas[c] = o.Str_Canal_Esquerdo_Filtro_Passa_Baixas;
        e.str_canal_esquerdo_filtro_notch[c] = o.Str_Canal_Esquerdo_Filtro_Notch;
        e.str_canal_direito_fundo_escala[c] = o.Str_Canal_Direito_Fundo_Escala;
        e.str_canal_direito_filtro_passa_altas[c] = o.Str_Canal_Direito_Filtro_Passa_Altas;
        e.str_canal_direito_filtro_passa_baixas[c] = o.Str_Canal_Direito_Filtro_Passa_Baixas;
        e.str_canal_direito_filtro_notch[c] = o.Str_Canal_Direito_Filtro_Notch;
        e.str_limite_ruido[c] = o.Str_Limite_Ruido;
        e.str_janela_temporal[c] = o.Str_Janela_Temporal;

        // These two fields have no channel index: when several traces are copied into one record,
        // the last copy decides them. The full scale comes from element 1 whatever byt_canal is.
        typ_ini.str_gerais_tipo_de_fone = o.str_tipo_de_fone;
        typ_ini.str_fundo_escala_sinal_aquisitado = o.Str_Fundo_Escala_Sinal_Aquisitado[1];
        return true;
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(
            QStringLiteral("gsub__transferencia_de_dados_configuracao_exame_entre_types"),
            QStringLiteral("bas__aquisicao2"), erro, false);
        return false;
    }
}

QString mascaramento_do_painel(const typ__ondas& o)
{
    // With masking "---" and a configured level of "40" the result is "40"; with "---" and no
    // configured level it stays "---"; a masking of "30" is returned as it is, whatever the
    // configured level.
    if (o.Str_Mascaramento == NAO_SE_APLICA && !o.Str_Mascaramento_configurado.isEmpty())
        return o.Str_Mascaramento_configurado;
    return o.Str_Mascaramento;
}
