#include "reports/print_settings.h"

namespace impressao {

namespace {
bool sim(const QString& v) { return v == QLatin1String("SIM"); }
QString sim_nao(bool v) { return v ? QStringLiteral("SIM") : QStringLiteral("NAO"); }
}

escolhas carregar(const typ__ini& ini)
{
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
    e.textos = {ini.str_impressao_primeira_linha_cabecalho, ini.str_impressao_segunda_linha_cabecalho,
                ini.str_impressao_profissional_avaliacao, ini.str_impressao_profissional_realizacao};
    return e;
}

void passa_dados(const escolhas& e, typ__ini& ini)
{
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
    return e.exames || e.dados_paciente || e.clinica || e.avaliacao || e.diagnostico || e.historia;
}

void copia_campos_pagina(const typ__ini& de, typ__ini& para)
{
    para.str_impressao_imprimir_cabecalho = de.str_impressao_imprimir_cabecalho;
    para.str_impressao_logotipo = de.str_impressao_logotipo;
    para.str_impressao_dados_paciente = de.str_impressao_dados_paciente;
    para.str_impressao_dados_clinica = de.str_impressao_dados_clinica;
    para.str_impressao_dados_profissionais = de.str_impressao_dados_profissionais;
    para.str_impressao_historia_clinica = de.str_impressao_historia_clinica;
    para.str_impressao_diagnostico = de.str_impressao_diagnostico;
    para.str_impressao_avaliacao_final = de.str_impressao_avaliacao_final;
    para.str_impressao_exames = de.str_impressao_exames;
    para.str_impressao_filtro_digital = de.str_impressao_filtro_digital;
    para.str_impressao_impressao_colorida = de.str_impressao_impressao_colorida;
    para.str_impressao_utilizar_grade = de.str_impressao_utilizar_grade;
}

void copia_campos_rotulos(const typ__ini& de, typ__ini& para)
{
    para.str_impressao_primeira_linha_cabecalho = de.str_impressao_primeira_linha_cabecalho;
    para.str_impressao_segunda_linha_cabecalho = de.str_impressao_segunda_linha_cabecalho;
    para.str_impressao_rotulo_medico = de.str_impressao_rotulo_medico;
    para.str_impressao_rotulo_fono = de.str_impressao_rotulo_fono;
    para.str_impressao_profissional_avaliacao = de.str_impressao_profissional_avaliacao;
    para.str_impressao_profissional_realizacao = de.str_impressao_profissional_realizacao;
}

} // namespace impressao
