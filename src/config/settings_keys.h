#pragma once
// Sections and keys of the settings store, written once. No other file
// spells a section or a key: use these names.
#include <QString>
#include <cstdint>

namespace secao {
inline const QString PATH = QStringLiteral("PATH");
inline const QString ESTADO_SISTEMA = QStringLiteral("Estado do Sistema");
inline const QString CONFIGURACOES_GERAIS = QStringLiteral("Configuracoes Gerais");
inline const QString CONFIGURACOES_AQUISICAO = QStringLiteral("Configuracoes da Aquisicao");
inline const QString CONFIGURACOES_IMPRESSAO = QStringLiteral("Configuracoes de Impressao");
inline const QString MAPA_CONSULTAS = QStringLiteral("Mapa de Consultas");
inline const QString ANALISE_AUTOMATICA = QStringLiteral("Análise Automática");
inline const QString ATUALIZACAO = QStringLiteral("Atualizacao");
// Serial ports by number: key "COM<n>" = device path.
inline const QString PORTAS_SERIAIS = QStringLiteral("Portas Seriais");

// Per exam type (codes 1..9; "" for any other code): the left-channel,
// right-channel and automatic-analysis sections.
QString canal(uint8_t codigo_exame, uint8_t canal);
QString analise(uint8_t codigo_exame);
} // namespace secao

namespace chave {
// Application name under which every setting lives.
inline const QString APLICACAO = QStringLiteral("Quorvel 2.2");

// "PATH"
inline const QString PATH_BANCO_DADOS = QStringLiteral("Path Banco de Dados");
// "Análise Automática"
inline const QString NOME_CRITERIO_ANALISE = QStringLiteral("Nome_Criterio_Analise");
inline const QString FAIXA_ESTIMULO = QStringLiteral("str_faixa_estimulo");
// "Atualizacao"
inline const QString FLAG_ATUALIZACAO = QStringLiteral("Flag");
// "Portas Seriais": "COM" followed by the port number.
QString porta_serial(int numero);

// Keys named after the fields of the settings record.
#define QUORVEL_CHAVE(nome) inline const QString nome = QStringLiteral(#nome)
QUORVEL_CHAVE(str_estado_ultimo_paciente_selecionado);
QUORVEL_CHAVE(str_estado_ultima_consulta_selecionada);
QUORVEL_CHAVE(byt_gerais_porta_serial);
QUORVEL_CHAVE(str_gerais_clinica_nome);
QUORVEL_CHAVE(str_gerais_clinica_endereco);
QUORVEL_CHAVE(str_gerais_clinica_fone);
QUORVEL_CHAVE(str_gerais_escala_dB);
QUORVEL_CHAVE(sng_gerais_relacao_db_NHL);
QUORVEL_CHAVE(boo_gerais_estou_no_systray);
QUORVEL_CHAVE(str_gerais_tipo_de_fone);
QUORVEL_CHAVE(sng_gerais_tipo_de_fone_eartone_atraso);
QUORVEL_CHAVE(str_aquisicao_utilizar_grade);
QUORVEL_CHAVE(str_aquisicao_tipo_promediacao);
QUORVEL_CHAVE(str_aquisicao_filtro_digital);
QUORVEL_CHAVE(str_aquisicao_linha_amplitude);
QUORVEL_CHAVE(int_gerais_tempo_cronometro);
QUORVEL_CHAVE(str_aquisicao_utilizar_escala_automatica);
QUORVEL_CHAVE(str_aquisicao_ondas_background_coloridas);
QUORVEL_CHAVE(str_aquisicao_analise_sinal_automaticamente);
QUORVEL_CHAVE(str_aquisicao_tipo_marcacao_analise);
QUORVEL_CHAVE(str_impressao_primeira_linha_cabecalho);
QUORVEL_CHAVE(str_impressao_segunda_linha_cabecalho);
QUORVEL_CHAVE(str_impressao_rotulo_medico);
QUORVEL_CHAVE(str_impressao_rotulo_fono);
QUORVEL_CHAVE(str_impressao_rotulo_diagnostico);
QUORVEL_CHAVE(str_impressao_rotulo_historia_clinica);
QUORVEL_CHAVE(str_impressao_rotulo_avaliacao_final);
QUORVEL_CHAVE(str_impressao_imprimir_cabecalho);
QUORVEL_CHAVE(str_impressao_dados_paciente);
QUORVEL_CHAVE(str_impressao_impressao_colorida);
QUORVEL_CHAVE(str_impressao_dados_clinica);
QUORVEL_CHAVE(str_impressao_diagnostico);
QUORVEL_CHAVE(str_impressao_historia_clinica);
QUORVEL_CHAVE(str_impressao_avaliacao_final);
QUORVEL_CHAVE(str_impressao_profissional_avaliacao);
QUORVEL_CHAVE(str_impressao_profissional_realizacao);
QUORVEL_CHAVE(str_impressao_exames);
QUORVEL_CHAVE(str_impressao_logotipo);
QUORVEL_CHAVE(str_impressao_filtro_digital);
QUORVEL_CHAVE(str_impressao_dados_profissionais);
QUORVEL_CHAVE(str_impressao_utilizar_grade);
QUORVEL_CHAVE(str_mapa_detalhes);
QUORVEL_CHAVE(str_mapa_somente_nao_diagnosticadas);
QUORVEL_CHAVE(str_mapa_apenas_data);
QUORVEL_CHAVE(int_mapa_apenas_data_dias);
QUORVEL_CHAVE(str_mapa_paciente);
QUORVEL_CHAVE(str_mapa_expandido);
// Analysis section of each exam type.
QUORVEL_CHAVE(str_aquisicao_mostrar_raro_frequente);
QUORVEL_CHAVE(str_aquisicao_utilizar_roteiro);
QUORVEL_CHAVE(int_aquisicao_id_roteiro);
QUORVEL_CHAVE(lng_id_criterio_analise);
// Channel sections of each exam type (besides the 51 channel fields,
// whose keys are their names in g_campos_canal_exame).
QUORVEL_CHAVE(str_tracado_em_analise);
QUORVEL_CHAVE(str_aquisicao_valor_escala_automatica);
QUORVEL_CHAVE(str_inverter_sinal);
#undef QUORVEL_CHAVE
} // namespace chave

// Text values of some keys.
namespace valor_chave {
inline const QString SYSTRAY = QStringLiteral("systray");
inline const QString TASKBAR = QStringLiteral("taskbar");
} // namespace valor_chave
