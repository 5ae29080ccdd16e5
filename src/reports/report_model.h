#pragma once
// The one report definition of the program: the exam report of a
// consultation and the five listings (standard clinical histories, final
// evaluations, diagnoses, the consultation map by patient and by date), as
// a plain model of sections with their visibility, filled from the
// database and the print settings, and drawn by report_painter.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace relatorio {

// Report kinds (g_tipo_relatorio).
enum tipo_relatorio : uint8_t {
    RELATORIO_EXAME = 0, RELATORIO_HISTORIA_CLINICA = 1, RELATORIO_AVALIACAO_FINAL = 2,
    RELATORIO_DIAGNOSTICO = 3, RELATORIO_MAPA_NOME = 4, RELATORIO_MAPA_DATA = 5,
};

// Detail sections, in page order.
inline const QStringList& nomes_secoes()
{
    static const QStringList nomes = {
        QStringLiteral("detal_paciente"), QStringLiteral("Detal_clinica"), QStringLiteral("detal_diagnostico"),
        QStringLiteral("detal_historia_clinica"), QStringLiteral("detal_avaliacao_final"),
        QStringLiteral("detal_assinatura"), QStringLiteral("detal_grafico_analise"),
        QStringLiteral("detal_listas_Historia_clinica"), QStringLiteral("detal_listas_avaliacao_final"),
        QStringLiteral("detal_listas_diagnostico"), QStringLiteral("detal_mapa_consulta_nome"),
        QStringLiteral("detal_mapa_consulta_data")};
    return nomes;
}

// A caption and its value, as one line of a data block.
struct campo {
    QString rotulo;
    QString valor;
};

// A listing: its title, column headers and rows; for the maps, rows come
// in groups (a patient or a date) whose heading is printed once.
struct grupo_lista {
    QString titulo;               // "" for a listing without groups
    std::vector<QStringList> linhas;
};
struct lista {
    QString titulo;
    QStringList colunas;
    std::vector<double> larguras;  // share of the line width per column
    std::vector<grupo_lista> grupos;
};

// A long text of the exam report with the lines the page holds of it.
struct texto_longo {
    QString rotulo;
    QString texto;
    int16_t linhas = 0;  // counted lines (0: the "---" placeholder)
};

struct modelo_relatorio {
    uint8_t tipo = RELATORIO_EXAME;
    std::map<QString, bool> visivel;  // detail section -> shown

    // Page header and footer.
    bool mostrar_cabecalho = true;
    QString cabecalho_1, cabecalho_2;
    QImage logotipo;                  // null: no logo
    QString versao;                   // "Quorvel-Versão 2.2.0"
    QString data_calibracao;
    QString nome_copia;               // "Laudo:[<file>]" or ""

    // Exam report.
    QString titulo_paciente, titulo_clinica;
    std::vector<campo> paciente;
    std::vector<campo> clinica;
    texto_longo diagnostico, historia_clinica, avaliacao_final;
    QString rotulo_fono, rotulo_medico, nome_realizacao, nome_avaliacao;
    QImage grafico;                   // the exam picture, 192 dpi

    // Listings (kinds 1 to 5).
    lista listagem;

    bool secao_visivel(const QString& nome) const
    {
        auto it = visivel.find(nome);
        return it != visivel.end() && it->second;
    }
};

// The state of the print dialog's section boxes the viewer reads.
struct caixas_secoes {
    bool dados_paciente = true, clinica = true, profissionais = true;
    bool avaliacao = true, diagnostico = true, historia = true, exames = false;
};

// Everything the report is built from besides the database and g_ini.
struct contexto_relatorio {
    uint8_t tipo = RELATORIO_EXAME;
    uint8_t modulo_ativo = 1;          // g_modulo_ativo
    int32_t id_paciente = 0;
    int32_t id_indice_consulta = 0;
    uint8_t tipo_exame_textos = 1;     // exam type whose texts are printed
    caixas_secoes caixas;
    QString arquivo_grafico;           // the exam picture file, "" none
    bool grafico_exames = false;       // g_boo_grafico_exames
    QString pasta_dados;               // str_path_banco_dados
    QString data_calibracao;           // g_str_data_calibracao
};

// The lines of a stored text. The records window stores its texts with LF
// alone and older data with CR LF: either ends a line (a lone CR too), so
// the counter, the cut and the painter all split a text here.
QStringList linhas_do_texto(const QString& texto);
// Printed lines of a text at `n` characters per line: each of its lines
// counts 1 + length / n (an empty text counts 0).
int16_t fun__retorna_numero_linhas_campo(const QString& texto, int16_t n);
// The text cut after its `maximo`th printed line as the counter counts them
// (its lines joined again with CR LF).
QString corta_linhas(const QString& texto, int16_t n, int16_t maximo);
// Age text of a birth date given as dd/MM/yyyy or yyyy-MM-dd: "<n> anos",
// "1 ano", "<n> meses"; "??" when the text is no date.
QString gfun_calcula_idade(const QString& nascimento, const QDate& hoje);
// A new GUID: 36 upper-case characters without braces.
QString gfun__gera_guid();
// "Quorvel-Versão " and the program's version text.
QString texto_versao_relatorio();

// The line limit of the two long texts and the characters per line.
inline constexpr int16_t LIMITE_LINHAS = 220;
inline constexpr int16_t CARACTERES_POR_LINHA = 110;

// The warning shown when either long text passes the line limit.
QString aviso_limite_linhas(int16_t linhas_avaliacao, int16_t linhas_historia);

// Fills the report for `ctx` (sections, texts, data of the current patient,
// consultation and exam type, the chosen listing), showing the line-limit
// warning when due. A failed read shows the standard error box (procedure
// sub__carrega_campos_relatorio) and leaves what was filled.
modelo_relatorio sub__carrega_campos_relatorio(const contexto_relatorio& ctx, const QString& nome_copia);

// The consultation-map query over Consulta_Historicos, ordered by patient
// (kind 4) or by date (kind 5).
QString sql_mapa_consultas(uint8_t tipo);

} // namespace relatorio
