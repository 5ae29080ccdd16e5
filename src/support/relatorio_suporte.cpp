/*
 * Gathers facts about the database and the computer into one record, lays them out with the stored
 * settings as fixed-width text, and writes the text to a file. The two collecting functions fill
 * different fields of dados_relatorio_suporte; title, time, offsets and firmware reply are left
 * for the caller to set. The line builders only read the record and the settings, so collecting
 * has to come first. gravar_relatorio takes a finished list of lines and knows nothing of their
 * content.
 */
#include "support/relatorio_suporte.h"

#include "database/database.h"
#include "database/recordset.h"
#include "platform/codec_1252.h"
#include "platform/gravacao_conferida.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "platform/system_info.h"
#include "platform/vb_numbers.h"
#include "support/program_version.h"

#include <QDir>
#include <QLocale>
#include <QPrinterInfo>
#include <QStorageInfo>
#include <QSysInfo>

namespace support {
namespace {

using platform::LoadResString;

// Text longer than its column arrives here as a negative count and gets no blanks, so it is
// printed whole and pushes what follows to the right.
QString blancos(int n) { return QString(std::max(0, n), QLatin1Char(' ')); }

// Label padded to end in column `largura`, then the value.
QString fato(const QString& rotulo, int largura, const QString& valor)
{
    return formata_caracter(rotulo, largura, 1) + valor;
}

QString ajuste(const QString& rotulo, const QString& valor)
{
    // The angle brackets show where a value begins and ends: an empty setting reads " <>", and
    // blanks at its edges stay visible.
    return formata_caracter(rotulo, 40, 1) + QStringLiteral(" <") + valor + QLatin1Char('>');
}

// Value line of the exam listing: "label: <value>".
QString valor(const QString& rotulo, const QString& v)
{
    return formata_caracter(rotulo, 40, 1) + QStringLiteral(": <") + v + QLatin1Char('>');
}

// Headings are padded after the text, so they carry trailing blanks up to column 40, unlike the
// labels, which are padded in front.
QString cabecalho(const QString& t) { return formata_caracter(t, 40, 0); }

// Ties a printed name to a pointer to member, so one loop can read the same field from whichever
// exam record it is given. Only members of type str_canais fit; settings held once per exam go
// through valor directly.
struct campo {
    const char* nome;
    str_canais typ__configuracao_exame::*membro;
};
// The label is the member's own name turned into text, so the two cannot drift apart. Renaming a
// member therefore also changes the wording of the report.
#define CAMPO(n) campo{#n, &typ__configuracao_exame::n}

// Writes one value line per field, in the order of the list. `c` is the element taken from each
// str_canais; the callers pass 1 or 2.
void escreve(QStringList& l, const typ__configuracao_exame& ex, int c, std::initializer_list<campo> campos)
{
    for (const campo& k : campos)
        l << valor(QString::fromLatin1(k.nome), (ex.*k.membro)[c]);
}

} // namespace

QString formata_caracter(const QString& texto, int largura, int modo)
{
    // The length is taken from the trimmed text but the untrimmed text is printed, so blanks at
    // its edges come on top of the width. "Nº Série Fones: " has 16 characters, 15 when trimmed:
    // at width 40 it gets 25 blanks and fills 41 columns.
    const int n = largura - texto.trimmed().size();
    switch (modo) {
    case 0: return texto + blancos(n);
    case 1: return blancos(n) + texto;
    // Integer half, and nothing is added after the text: width 10 with a 5-letter word gives 2
    // blanks and a result of 7 characters.
    case 2: return blancos(n / 2) + texto;
    // Another mode drops the text and returns just the blanks that would have padded it.
    default: return blancos(n);
    }
}

QString texto_firmware(bool respondeu, const QString& r)
{
    if (!respondeu)
        return QStringLiteral(" Não foi possível estabelecer comunicação com o Módulo de Aquisição de Sinais.");
    // The reply is cut at fixed positions counted from 0: 7 to 11, 13 to 20, 30 to 34 and 36 to
    // 43. The last piece is why 44 characters are needed. With a shorter reply mid() returns what
    // is there or an empty string, so pieces come out short or blank instead of failing.
    return QStringLiteral(" DADOVO: ") + r.mid(7, 5) + QStringLiteral(" - ") + r.mid(13, 8) +
           QStringLiteral("  KELTO:  ") + r.mid(30, 5) + QStringLiteral(" - ") + r.mid(36, 8);
}

QString texto_versao_relatorio(const QString& data_calibracao)
{
    return LoadResString(5112) + QLatin1Char(' ') + gfun__texto_versao() + QStringLiteral("  Calibrado em: ") +
           data_calibracao;
}

QString formata_mb(double bytes, bool agrupado)
{
    // Divides by 1024 twice: 1572864 bytes give 1.5. With an English locale 2147483648 bytes
    // become "2,048.0 Mb" when grouped and "2048.0 Mb" when not; 524288 bytes become ".5 Mb" and 0
    // bytes ".0 Mb".
    const double mb = bytes / 1024.0 / 1024.0;
    const QLocale l;
    QString t = agrupado ? l.toString(mb, 'f', 1) : l.toString(mb, 'f', 1).remove(l.groupSeparator());
    // "#": no zero before the decimal separator below 1.
    if (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t + QStringLiteral(" Mb");
}

// The order of the appended lines is the layout of the report. A fact that was not collected still
// gets its line, with the label and nothing or the field's default after it.
QStringList linhas_relatorio_suporte(const dados_relatorio_suporte& d, const typ__ini& ini)
{
    QStringList l;
    l << d.titulo;
    l << LoadResString(970) + d.data_hora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    l << QString();
    l << blancos(20) + LoadResString(971);
    l << blancos(20) + QString(20, QLatin1Char('='));
    l << QString();
    l << QStringLiteral("Informações Dispositivos e Software");
    l << QString(35, QLatin1Char('-'));
    l << fato(LoadResString(973), 40, d.versao_banco);
    l << fato(LoadResString(974), 40, d.versao_programa);
    l << fato(LoadResString(975), 40, d.tipo_sistema);
    l << fato(QStringLiteral("Nº Série Fones: "), 40, d.fones);
    l << fato(LoadResString(976), 40, d.num_pacientes);
    l << fato(QStringLiteral("Versões de Firmware:"), 40, texto_firmware(d.modulo_respondeu, d.resposta_firmware));
    l << blancos(5) + LoadResString(977) + d.num_consultas;
    l << QString();
    l << formata_caracter(QStringLiteral("Off Set:"), 18, 1);
    l << blancos(15) + QStringLiteral("  Esq.        Dir.");
    l << blancos(15) + QStringLiteral(" -----       -----");
    // Only elements 1 and 2 of each row are printed, the left and right values; the range in
    // element 0 is not shown. Each value is right-aligned in 5 columns, so the left one ends in
    // column 20 and the right one in column 31.
    for (const auto& linha : d.offsets)
        l << blancos(15) + formata_caracter(linha[1], 5, 1) + blancos(6) + formata_caracter(linha[2], 5, 1);
    l << QString();
    l << LoadResString(982);
    l << QString(21, QLatin1Char('-'));
    // An id of 0 or less leaves out both the name line and the column headings. With a positive id
    // and no name found, the fallback text stands in for the name.
    if (d.id_criterio > 0) {
        l << QStringLiteral("Nome do critério selecionado no Quorvel.ini: ") +
                 d.nome_criterio.value_or(QStringLiteral("Não está difinido nenhum critério"));
        l << blancos(5) + LoadResString(983) + blancos(4) + LoadResString(984) + blancos(10) + LoadResString(985);
    }
    l << QString() << QString();
    l << LoadResString(986);
    l << QString(21, QLatin1Char('-'));
    l << fato(LoadResString(987), 50, d.versao_sistema_operacional);
    l << fato(LoadResString(988), 50, d.impressora);
    l << fato(LoadResString(989), 50, d.processador);
    l << fato(LoadResString(990), 50, d.memoria);
    l << fato(LoadResString(991), 50, d.disco_total);
    l << fato(LoadResString(992), 50, d.disco_livre);
    l << QString() << QString();
    l << QString(77, QLatin1Char('*'));
    l << QStringLiteral("Configurações Gravadas no Sistema:");
    l << QString(34, QLatin1Char('-'));
    l << QString();

    const QString igual(77, QLatin1Char('='));
    l << igual << QStringLiteral("[PATH]");
    l << ajuste(QStringLiteral("Caminho do Banco de Dados:"), ini.str_path_banco_dados);
    l << QString();
    l << igual << QStringLiteral("[Configuracoes Gerais]");
    l << ajuste(QStringLiteral("Porta Serial:"), QString::number(ini.byt_gerais_porta_serial));
    l << ajuste(QStringLiteral("Nome da Clínica:"), ini.str_gerais_clinica_nome);
    l << ajuste(QStringLiteral("Endereço da Clínica:"), ini.str_gerais_clinica_endereco);
    l << ajuste(QStringLiteral("Telefone da Clinica:"), ini.str_gerais_clinica_fone);
    l << ajuste(QStringLiteral("Escala selecionada:"), ini.str_gerais_escala_dB);
    l << ajuste(QStringLiteral("Relação da escala selecionada:"), vb::CStr(ini.sng_gerais_relacao_db_NHL));
    l << QString();
    l << igual << QStringLiteral("[Mapa de Consultas]");
    l << ajuste(QStringLiteral("Exibir detalhes:"), ini.str_mapa_detalhes);
    l << ajuste(QStringLiteral("Somente não diagnosticadas:"), ini.str_mapa_somente_nao_diagnosticadas);
    l << ajuste(QStringLiteral("Somente a partir da data:"), ini.str_mapa_apenas_data);
    l << ajuste(QStringLiteral("Dias da data selecionada:"), QString::number(ini.int_mapa_apenas_data_dias));
    l << ajuste(QStringLiteral("Mapa do Paciene:"), ini.str_mapa_paciente);
    l << ajuste(QStringLiteral("Expandir árvore:"), ini.str_mapa_expandido);
    l << QString();
    l << igual << QStringLiteral("[Configuracoes da Aquisicao]");
    l << ajuste(QStringLiteral("Usar grade na aquisição:"), ini.str_aquisicao_utilizar_grade);
    l << ajuste(QStringLiteral("Tipo de promediação:"), ini.str_aquisicao_tipo_promediacao);
    l << ajuste(QStringLiteral("Filtro digital na aquisicao:"), ini.str_aquisicao_filtro_digital);
    l << ajuste(QStringLiteral("Interv. tempo aquisicao automática:"), QString::number(ini.int_gerais_tempo_cronometro));
    l << ajuste(QStringLiteral("Escala automática:"), ini.str_aquisicao_utilizar_escala_automatica);
    l << ajuste(QStringLiteral("Ondas coloridas no background:"), ini.str_aquisicao_ondas_background_coloridas);
    l << ajuste(QStringLiteral("Analisar automat. após aquisitar:"), ini.str_aquisicao_analise_sinal_automaticamente);
    l << ajuste(QStringLiteral("Marcar análises usando a simbologia :"), ini.str_aquisicao_tipo_marcacao_analise);
    l << ajuste(QStringLiteral("Visualizar Medida Amplitude:"), ini.str_aquisicao_linha_amplitude);
    l << QString();
    l << igual << QStringLiteral("[Configurações de Impressão]");
    // Holds pointers into `ini` rather than copies, so the table is good only while this call
    // runs. The order of the rows is the order in the report.
    const std::pair<const char*, const QString*> impressao[] = {
        {"Imprimir Cabeçalho:", &ini.str_impressao_imprimir_cabecalho},
        {"Primeira Linha:", &ini.str_impressao_primeira_linha_cabecalho},
        {"Segunda Linha:", &ini.str_impressao_segunda_linha_cabecalho},
        {"Imprimir Logotipo:", &ini.str_impressao_logotipo},
        {"Imprimir dados dos profissionais", &ini.str_impressao_dados_profissionais},
        {"Rótulo profissional avaliador:", &ini.str_impressao_rotulo_medico},
        {"Rótulo profissional realizador:", &ini.str_impressao_rotulo_fono},
        {"Nome do avaliador:", &ini.str_impressao_profissional_avaliacao},
        {"Nome do realizador:", &ini.str_impressao_profissional_realizacao},
        {"Imprimir dados da clinica:", &ini.str_impressao_dados_clinica},
        {"Imprimir diagnóstico:", &ini.str_impressao_diagnostico},
        {"Rotulo diagnostico:", &ini.str_impressao_rotulo_diagnostico},
        {"Imprimir historia clínica:", &ini.str_impressao_historia_clinica},
        {"Rótulo historia clínica:", &ini.str_impressao_rotulo_historia_clinica},
        {"Imprimir avaliação final:", &ini.str_impressao_avaliacao_final},
        {"Rótulo avaliação final", &ini.str_impressao_rotulo_avaliacao_final},
        {"Imprimir dados do paciente", &ini.str_impressao_dados_paciente},
        {"Imprimir colorido", &ini.str_impressao_impressao_colorida},
        {"Usar filtro digital", &ini.str_impressao_filtro_digital},
        {"Usar grade", &ini.str_impressao_utilizar_grade},
    };
    // The labels contain accented letters and are decoded as UTF-8. Read as Latin-1, each accented
    // letter would turn into two characters and spoil the padding to 40 columns.
    for (const auto& [rotulo, v] : impressao)
        l << ajuste(QString::fromUtf8(rotulo), *v);
    l << QString();
    return l;
}

QStringList linhas_configuracao_exames(const typ__ini& ini)
{
    QStringList l;
    const QString igual(77, QLatin1Char('='));
    const QString traco(77, QLatin1Char('-'));
    // These numbers index ini.exame directly. 6 is in neither this list nor the second one below,
    // and 9 is here only, with a shorter layout of its own.
    const int tipos_canais[] = {1, 2, 3, 4, 5, 7, 8, 9};
    for (int e : tipos_canais) {
        const typ__configuracao_exame& ex = ini.exame[e];
        l << igual;
        // Each exam is printed in two passes, one per channel section, and each pass ends with a
        // blank line.
        for (int c = 1; c <= 2; ++c) {
            if (e != 9) {
                // The dashed line stands only between the two sections; the line of equal signs
                // has already opened the first.
                if (c == 2)
                    l << traco;
                l << QLatin1Char('[') + ex.str_secao_canal[c] + QLatin1Char(']');
                // This value is kept once per exam, not per channel, so the same text appears
                // under both sections. The line has the form that ajuste gives, without the colon
                // used by valor.
                l << formata_caracter(QStringLiteral("Escala automática inicial:"), 40, 1) + QStringLiteral(" <") +
                         ex.str_aquisicao_valor_escala_automatica + QLatin1Char('>');
                l << cabecalho(QStringLiteral("  > Propriedades Genéricas:"));
                // Passing `c` on makes one field list serve both sections: in the second pass the
                // same names are printed with element 2 of each field.
                escreve(l, ex, c, {CAMPO(str_frequencia), CAMPO(str_promediacoes), CAMPO(str_estimulo),
                                   CAMPO(str_mascaramento), CAMPO(str_paradigma), CAMPO(str_tipo_estimulo)});
                l << QString() << cabecalho(QStringLiteral("  > Estímulo Click:"));
                escreve(l, ex, c, {CAMPO(str_click_duracao), CAMPO(str_click_polaridade)});
                l << QString() << cabecalho(QStringLiteral("  > Estímulo Trapezio:"));
                escreve(l, ex, c, {CAMPO(str_trapezio_polaridade), CAMPO(str_trapezio_duracao),
                                   CAMPO(str_trapezio_subida), CAMPO(str_trapezio_descida), CAMPO(str_trapezio_plato)});
                l << QString() << cabecalho(QStringLiteral("  > Estímulo Tom:"));
                escreve(l, ex, c, {CAMPO(str_tom_envoltoria), CAMPO(str_tom_polaridade), CAMPO(str_tom_frequencia),
                                   CAMPO(str_tom_ciclos), CAMPO(str_tom_subida), CAMPO(str_tom_descida),
                                   CAMPO(str_tom_plato)});
                l << QString() << cabecalho(QStringLiteral("  > Estímulo Tom Raro:"));
                escreve(l, ex, c, {CAMPO(str_tom_raro_envoltoria), CAMPO(str_tom_raro_frequencia),
                                   CAMPO(str_tom_raro_ciclos), CAMPO(str_tom_raro_subida),
                                   CAMPO(str_tom_raro_descida), CAMPO(str_tom_raro_plato)});
                l << QString() << cabecalho(QStringLiteral("  > Estímulo Tom Frequente:"));
                escreve(l, ex, c, {CAMPO(str_tom_freq_envoltoria), CAMPO(str_tom_freq_frequencia),
                                   CAMPO(str_tom_freq_ciclos), CAMPO(str_tom_freq_subida),
                                   CAMPO(str_tom_freq_descida), CAMPO(str_tom_freq_plato)});
                l << QString();
                escreve(l, ex, c, {CAMPO(str_tom_raro_freq_polaridade)});
                l << QString() << QString();
                l << cabecalho(QStringLiteral("  > Configuração de Filtros e Ganho:"));
                l << cabecalho(QStringLiteral("    - Canal Esquerdo:"));
                // Left, right, 3 and 4 are separate fields here, while `c` still chooses the
                // section. All four groups are therefore listed in both sections.
                escreve(l, ex, c, {CAMPO(str_canal_esquerdo_fundo_escala), CAMPO(str_canal_esquerdo_filtro_passa_altas),
                                   CAMPO(str_canal_esquerdo_filtro_passa_baixas), CAMPO(str_canal_esquerdo_filtro_notch)});
                l << QString() << cabecalho(QStringLiteral("    - Canal Direito:"));
                escreve(l, ex, c, {CAMPO(str_canal_direito_fundo_escala), CAMPO(str_canal_direito_filtro_passa_altas),
                                   CAMPO(str_canal_direito_filtro_passa_baixas), CAMPO(str_canal_direito_filtro_notch)});
                l << QString() << cabecalho(QStringLiteral("    - Canal 3:"));
                escreve(l, ex, c, {CAMPO(str_canal_3_fundo_escala), CAMPO(str_canal_3_filtro_passa_altas),
                                   CAMPO(str_canal_3_filtro_passa_baixas), CAMPO(str_canal_3_filtro_notch)});
                l << QString() << cabecalho(QStringLiteral("    - Canal 4:"));
                escreve(l, ex, c, {CAMPO(str_canal_4_fundo_escala), CAMPO(str_canal_4_filtro_passa_altas),
                                   CAMPO(str_canal_4_filtro_passa_baixas), CAMPO(str_canal_4_filtro_notch)});
                l << QString() << cabecalho(QStringLiteral("    - Propriedades genéricas:"));
                escreve(l, ex, c, {CAMPO(str_limite_ruido), CAMPO(str_janela_temporal)});
            } else if (c == 1) {
                // Exam 9 writes both of its sections in this single pass, the left channel's
                // filters under the first and the right channel's under the second. Its second
                // pass adds nothing but the blank line at the end of the loop.
                l << QLatin1Char('[') + ex.str_secao_canal[1] + QLatin1Char(']');
                l << cabecalho(QStringLiteral("  > Configuração de Filtros e Ganho:"));
                l << cabecalho(QStringLiteral("    - Canal Esquerdo:"));
                escreve(l, ex, 1, {CAMPO(str_canal_esquerdo_fundo_escala), CAMPO(str_canal_esquerdo_filtro_passa_altas),
                                   CAMPO(str_canal_esquerdo_filtro_passa_baixas), CAMPO(str_canal_esquerdo_filtro_notch)});
                l << QString() << traco;
                l << QLatin1Char('[') + ex.str_secao_canal[2] + QLatin1Char(']');
                l << cabecalho(QStringLiteral("  > Configuração de Filtros e Ganho:"));
                l << cabecalho(QStringLiteral("    - Canal Direito:"));
                // The index is a fixed 2 because `c` is still 1 here; using `c` would print the
                // first section's values under the second heading.
                escreve(l, ex, 2, {CAMPO(str_canal_direito_fundo_escala), CAMPO(str_canal_direito_filtro_passa_altas),
                                   CAMPO(str_canal_direito_filtro_passa_baixas), CAMPO(str_canal_direito_filtro_notch)});
            }
            l << QString();
        }
    }
    l << QString();
    // The second part of the listing has one section per exam instead of one per channel. The
    // section title comes from ini.analise and most values from ini.exame, so both arrays must use
    // the same exam numbers.
    const int tipos_roteiro[] = {1, 2, 3, 4, 5, 7, 8};
    for (int e : tipos_roteiro) {
        const typ__configuracao_exame& ex = ini.exame[e];
        l << QString() << igual;
        l << QLatin1Char('[') + ini.analise[e].str_secao_analise + QLatin1Char(']');
        l << valor(QStringLiteral("str_aquisicao_mostrar_raro_frequente"), ex.str_aquisicao_mostrar_raro_frequente);
        l << cabecalho(QStringLiteral("    - Roteiro:"));
        l << valor(QStringLiteral("str_aquisicao_utilizar_roteiro"), ex.str_aquisicao_utilizar_roteiro);
        l << valor(QStringLiteral("int_aquisicao_id_roteiro"), QString::number(ex.int_aquisicao_id_roteiro));
        // The analysis criterion and the stimulus range are listed for exam 1 only. It is the same
        // criterion id that dados_relatorio_suporte carries for the first part of the report.
        if (e == 1) {
            l << QString() << cabecalho(QStringLiteral("    - Análise Automática:"));
            l << valor(QStringLiteral("lng_id_criterio_analise"), QString::number(ini.analise[1].lng_id_criterio_analise));
            l << valor(QStringLiteral("str_faixa_estimulo"), ini.analise[1].str_faixa_estimulo);
        }
    }
    return l;
}

QString caminho_relatorio_suporte(const QString& pasta_programa, const QString& pasta_dados)
{
    // The test reads as (program folder writable or no data folder). With an empty `pasta_dados`
    // the program folder is returned even if it cannot be written, so the path is no promise that
    // the file can be created; the result of gravar_relatorio tells.
    const QString pasta = gfun__pasta_gravavel(pasta_programa) || pasta_dados.isEmpty() ? pasta_programa : pasta_dados;
    return QDir(pasta).filePath(ARQUIVO_RELATORIO_SUPORTE);
}

bool gravar_relatorio(const QString& caminho, const QStringList& linhas, QString* erro)
{
    // The whole report is put together in memory and handed over in one call, so the file is never
    // built up line by line. The last line also ends with CR LF, and an empty list gives empty
    // content.
    QByteArray bytes;
    for (const QString& l : linhas)
        bytes += platform::to_cp1252(l) + "\r\n";
    return platform::grava_arquivo_conferido(caminho, bytes, erro);
}

// All queries share one slot, so each result has to be read out before the next query is opened.
// On a false return the counts and the criterion fields of `d` have not been touched.
bool coletar_dados_banco(dados_relatorio_suporte& d, int32_t id_criterio)
{
    const QString slot = QStringLiteral("qry_tabela");
    // Mind the opposite return values: zero means success for gfun__Abre_Tabela, while
    // gfun__Registro_Adiciona below is taken as successful when it is not zero.
    if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM informacoes_gerais")) != 0) {
        // The known statement for the table is preferred; the literal below serves only when there
        // is none, and has to keep the columns that are read and set in this function.
        QString criar = database::current_create_statement(QStringLiteral("informacoes_gerais"));
        if (criar.isEmpty())
            criar = QStringLiteral("CREATE TABLE informacoes_gerais (id_informacoes_gerais INTEGER, "
                                   "Versao_MDB TEXT, Tipo_Sistema TEXT, versao_manuais TEXT, "
                                   "CONSTRAINT id_informacoes_gerais PRIMARY KEY (id_informacoes_gerais))");
        // The results of creating and reopening are not tested one by one. Whatever fails on the
        // way shows up below as a closed or empty recordset and ends in a false return.
        gfun__Abre_Tabela(slot, criar);
        if (gfun__Registro_Adiciona(slot, QStringLiteral("informacoes_gerais"),
                                    QStringLiteral("id_informacoes_gerais")) != 0) {
            database::Recordset& rs = database::recordset(slot);
            // These starting values are what the report then shows as database version and system
            // type for a table created here.
            rs.set_value(QStringLiteral("Versao_MDB"), QStringLiteral("2.1.1"));
            rs.set_value(QStringLiteral("Tipo_Sistema"), QStringLiteral("QVR21"));
            rs.update();
        }
        gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM informacoes_gerais"));
    }
    database::Recordset* rs = database::find_recordset(slot);
    if (!rs || !rs->is_open() || rs->record_count() <= 0) {
        gsub__fecha_tabela(slot);
        return false;
    }
    // Both texts are copied into `d` before contar opens its own query in the same slot and
    // replaces this result.
    rs->move_first();
    d.versao_banco = rs->text(QStringLiteral("Versao_MDB"));
    d.tipo_sistema = rs->text(QStringLiteral("Tipo_Sistema"));

    // Runs a counting query and returns the number as text. The query must name its result "n". A
    // query that fails and a count of zero both give "0", and the slot is closed in either case.
    auto contar = [&](const QString& sql) {
        QString n = QStringLiteral("0");
        if (gfun__Abre_Tabela(slot, sql) == 0) {
            database::Recordset& r = database::recordset(slot);
            r.move_first();
            const qint64 v = r.integer(QStringLiteral("n"));
            n = v > 0 ? QString::number(v) : QStringLiteral("0");
        }
        gsub__fecha_tabela(slot);
        return n;
    };
    d.num_pacientes = contar(QStringLiteral("SELECT COUNT(*) AS n FROM Paciente"));
    d.num_consultas = contar(QStringLiteral("SELECT COUNT(*) AS n FROM Consulta"));

    d.id_criterio = id_criterio;
    // Cleared first, so a record that is filled a second time does not keep the name of an earlier
    // criterion.
    d.nome_criterio.reset();
    if (id_criterio > 0) {
        // The id is bound to the placeholder instead of being written into the SQL. If no row
        // matches, nome_criterio stays empty as an optional, which the report tells apart from a
        // row whose name is an empty text.
        if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM Criterio_Analise WHERE Id_criterio_analise=?"),
                              {id_criterio}) == 0) {
            database::Recordset& r = database::recordset(slot);
            if (r.record_count() > 0) {
                r.move_first();
                d.nome_criterio = r.text(QStringLiteral("Nome"));
            }
        }
        gsub__fecha_tabela(slot);
    }
    return true;
}

void coletar_dados_computador(dados_relatorio_suporte& d, const QString& pasta_programa)
{
    d.versao_sistema_operacional = platform::versao_nucleo();
    // The choice falls in three steps: the default printer, else the first one listed, else this
    // text. It is set again here so that an older value in `d` does not survive.
    d.impressora = QStringLiteral("Não disponível.");
    const QString padrao = QPrinterInfo::defaultPrinterName();
    if (!padrao.isEmpty())
        d.impressora = padrao;
    else if (const QStringList nomes = QPrinterInfo::availablePrinterNames(); !nomes.isEmpty())
        d.impressora = nomes.first();
    d.processador = QSysInfo::currentCpuArchitecture();
    d.memoria = formata_mb(platform::memoria_total_bytes(), false);
    // A folder is enough: QStorageInfo finds the volume that contains it.
    QStorageInfo unidade(pasta_programa);
    // For a volume that is missing or not ready both sizes are taken as 0 and print as ".0 Mb", so
    // the report is still complete.
    const bool ok = unidade.isValid() && unidade.isReady();
    d.disco_total = formata_mb(ok ? double(unidade.bytesTotal()) : 0.0, true);
    // Counts all free space of the volume, which can be more than the current user may fill.
    d.disco_livre = formata_mb(ok ? double(unidade.bytesFree()) : 0.0, true);
}

} // namespace support
