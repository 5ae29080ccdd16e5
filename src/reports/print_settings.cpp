/*
 * Converts the print choices between the booleans and texts a dialog can use and the strings of
 * the settings record, where a flag is "SIM" or "NAO". Loading and storing mirror each other field
 * by field. Two further functions copy one group of fields, page options or labels, from one
 * record to another, so that either group can be taken over without touching the other. Nothing
 * here reads or writes a file.
 */
#include "reports/print_settings.h"

namespace impressao {

namespace {
// The match is exact: an empty value, "sim" or any other text counts as off.
bool sim(const QString& v) { return v == QLatin1String("SIM"); }
QString sim_nao(bool v) { return v ? QStringLiteral("SIM") : QStringLiteral("NAO"); }
}

escolhas carregar(const typ__ini& ini)
{
    // The exams choice is not loaded from the record, so e.exames keeps the value a new escolhas
    // starts with.
    escolhas e;
    e.cabecalho = sim(ini.str_impressao_imprimir_cabecalho);
    e.logotipo = sim(ini.str_impressao_logotipo);
    e.dados_paciente = sim(ini.str_impressao_dados_paciente);
    e.clinica = sim(ini.str_impressao_dados_clinica);
    e.profissionais = sim(ini.str_impressao_dados_profissionais);
    e.diagnostico = sim(ini.str_impressao_diagnostico);
    e.historia = sim(ini.str_impressao_historia_clinica);
    e.avaliacao = sim(ini.str_impressao_avaliacao_final);
    e.colorido = sim(ini.str_impressao_impressao_colorida);
    e.filtro = sim(ini.str_impressao_filtro_digital);
    e.grade = sim(ini.str_impressao_utilizar_grade);
    // The positions are fixed: 0 and 1 are the header lines, 2 the evaluating professional, 3 the
    // performing one. passa_dados reads them back by the same indexes.
    e.textos = {ini.str_impressao_primeira_linha_cabecalho, ini.str_impressao_segunda_linha_cabecalho,
                ini.str_impressao_profissional_avaliacao, ini.str_impressao_profissional_realizacao};
    return e;
}

void passa_dados(const escolhas& e, typ__ini& ini)
{
    // Overwrites only the fields named here; str_impressao_exames and the two rotulo fields keep
    // what the record already held.
    ini.str_impressao_imprimir_cabecalho = sim_nao(e.cabecalho);
    ini.str_impressao_logotipo = sim_nao(e.logotipo);
    ini.str_impressao_dados_paciente = sim_nao(e.dados_paciente);
    ini.str_impressao_dados_clinica = sim_nao(e.clinica);
    ini.str_impressao_dados_profissionais = sim_nao(e.profissionais);
    ini.str_impressao_diagnostico = sim_nao(e.diagnostico);
    ini.str_impressao_historia_clinica = sim_nao(e.historia);
    ini.str_impressao_avaliacao_final = sim_nao(e.avaliacao);
    ini.str_impressao_impressao_colorida = sim_nao(e.colorido);
    ini.str_impressao_filtro_digital = sim_nao(e.filtro);
    ini.str_impressao_utilizar_grade = sim_nao(e.grade);
    ini.str_impressao_primeira_linha_cabecalho = e.textos[0];
    ini.str_impressao_segunda_linha_cabecalho = e.textos[1];
    ini.str_impressao_profissional_avaliacao = e.textos[2];
    ini.str_impressao_profissional_realizacao = e.textos[3];
}

bool imprimir_habilitado(const escolhas& e)
{
    // Needs at least one section with content of its own. Header, logo, professionals and the
    // exam-page options do not count: with only logotipo and profissionais ticked the result is
    // false.
    return e.exames || e.dados_paciente || e.clinica || e.avaliacao || e.diagnostico || e.historia;
}

void copia_campos_pagina(const typ__ini& de, typ__ini& para)
{
    // Pointers to members let one loop copy every listed field; a new page option must be added
    // here, or it is left out of the copy.
    static QString typ__ini::* const campos[] = {
        &typ__ini::str_impressao_imprimir_cabecalho,
        &typ__ini::str_impressao_logotipo,
        &typ__ini::str_impressao_dados_paciente,
        &typ__ini::str_impressao_dados_clinica,
        &typ__ini::str_impressao_dados_profissionais,
        &typ__ini::str_impressao_historia_clinica,
        &typ__ini::str_impressao_diagnostico,
        &typ__ini::str_impressao_avaliacao_final,
        &typ__ini::str_impressao_exames,
        &typ__ini::str_impressao_filtro_digital,
        &typ__ini::str_impressao_impressao_colorida,
        &typ__ini::str_impressao_utilizar_grade,
    };
    for (QString typ__ini::*campo : campos)
        para.*campo = de.*campo;
}

void copia_campos_rotulos(const typ__ini& de, typ__ini& para)
{
    // Includes the medico and fono labels, which escolhas does not carry, so they pass only from
    // record to record.
    static QString typ__ini::* const campos[] = {
        &typ__ini::str_impressao_primeira_linha_cabecalho,
        &typ__ini::str_impressao_segunda_linha_cabecalho,
        &typ__ini::str_impressao_rotulo_medico,
        &typ__ini::str_impressao_rotulo_fono,
        &typ__ini::str_impressao_profissional_avaliacao,
        &typ__ini::str_impressao_profissional_realizacao,
    };
    for (QString typ__ini::*campo : campos)
        para.*campo = de.*campo;
}

} // namespace impressao
