/*
 * Fills the plain model behind the exam report and the five listings.
 * sub__carrega_campos_relatorio takes header texts and logo from g_ini and the data folder, then
 * branches on the report kind: the exam path sets the visible sections and reads one consultation,
 * the other paths show a single listing section and read its rows. Tables are read through named
 * slots that are opened, walked and closed again. The line counter and the cut split texts with
 * the same function as report_painter, so line ends mean the same in all three.
 */
#include "reports/report_model.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

using platform::LoadResString;
#include "support/program_version.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace relatorio {

namespace {

const QString FORM = QStringLiteral("frm__22_relatorio");
const QString SEM_TEXTO = QStringLiteral("---");

// Tries the ISO form first, then the day-first form. A text that fits neither gives an invalid
// QDate, which both callers test before using it.
QDate data_texto(const QString& texto)
{
    QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d;
}

QString data_mostrada(const QString& iso)
{
    const QDate d = data_texto(iso);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso;
}

// Exam-report captions and the listing titles (string-table entries).
enum : int {
    TXT_NOME = 140, TXT_SEXO = 141, TXT_NASCIMENTO = 142, TXT_IDADE = 143, TXT_ENDERECO = 144,
    TXT_BAIRRO = 230, TXT_CIDADE = 231, TXT_CEP = 232, TXT_ESTADO = 233, TXT_SOLICITANTE = 7060,
    TXT_DADOS_PACIENTE = 16201, TXT_TELEFONE = 16203, TXT_DATA_CONSULTA = 16204,
    TXT_LISTA_HISTORIAS = 16207, TXT_LISTA_AVALIACOES = 16208, TXT_LISTA_DIAGNOSTICOS = 16209,
    TXT_MAPA_NOME = 16210, TXT_MAPA_DATA = 16211, TXT_CODIGO = 16212, TXT_TEXTO = 16213, TXT_PACIENTE = 16214,
    TXT_DATA = 16215, TXT_DIAGNOSTICO = 16216, TXT_HISTORIA = 16217, TXT_AVALIACAO = 16218,
};

QString s(int entrada) { return LoadResString(entrada); }

// Hides all sections first, so the listing ones stay off, then lets the dialog's boxes switch on
// their own. The map keys are case-sensitive: Detal_clinica has its capital D here, in
// nomes_secoes and in the painter.
void secoes_exame(modelo_relatorio& m, const contexto_relatorio& ctx)
{
    for (const QString& nome : nomes_secoes())
        m.visivel[nome] = false;
    m.visivel[QStringLiteral("detal_paciente")] = ctx.caixas.dados_paciente;
    m.visivel[QStringLiteral("Detal_clinica")] = ctx.caixas.clinica;
    m.visivel[QStringLiteral("detal_assinatura")] = ctx.caixas.profissionais;
    m.visivel[QStringLiteral("detal_avaliacao_final")] = ctx.caixas.avaliacao;
    m.visivel[QStringLiteral("detal_diagnostico")] = ctx.caixas.diagnostico;
    m.visivel[QStringLiteral("detal_historia_clinica")] = ctx.caixas.historia;
    // The picture needs its box ticked, the exam-graph flag, a file name and an existing file.
    // le_exame clears the entry again if the file gives no image.
    m.visivel[QStringLiteral("detal_grafico_analise")] =
        ctx.caixas.exames && ctx.grafico_exames && !ctx.arquivo_grafico.isEmpty() && QFile::exists(ctx.arquivo_grafico);
}

// The kind is the index into proprias, whose entry 0 just fills the place of the exam report, so
// tipo must be 1 to 5. The caller checks that range first.
void secao_lista(modelo_relatorio& m, uint8_t tipo)
{
    for (const QString& nome : nomes_secoes())
        m.visivel[nome] = false;
    static const char* const proprias[] = {"", "detal_listas_Historia_clinica", "detal_listas_avaliacao_final",
                                           "detal_listas_diagnostico", "detal_mapa_consulta_nome",
                                           "detal_mapa_consulta_data"};
    m.visivel[QString::fromLatin1(proprias[tipo])] = true;
}

void le_lista_modelos(modelo_relatorio& m, uint8_t tipo)
{
    struct fonte { const char* slot; const char* sql; const char* chave; const char* texto; int titulo; };
    // The entries stand in the order of kinds 1 to 3, because fontes[tipo - 1] picks one: kind 2
    // takes the avaliacao_final entry. Reordering them would print the wrong table.
    static const fonte fontes[] = {
        {"qry_historia_clinica", "SELECT * FROM historia_clinica ORDER BY id_historia_clinica", "id_historia_clinica",
         "historia_clinica", TXT_LISTA_HISTORIAS},
        {"qry_avaliacao_final", "SELECT * FROM avaliacao_final ORDER BY id_Avaliacao_Final", "Id_Avaliacao_Final",
         "Avaliacao_Final", TXT_LISTA_AVALIACOES},
        {"qry_diagnosticos", "SELECT * FROM diagnosticos ORDER BY id_diagnostico", "Id_Diagnostico", "Diagnostico",
         TXT_LISTA_DIAGNOSTICOS},
    };
    const fonte& f = fontes[tipo - 1];
    m.listagem.titulo = s(f.titulo);
    m.listagem.colunas = {s(TXT_CODIGO), s(TXT_TEXTO)};
    m.listagem.larguras = {0.12, 0.88};
    grupo_lista grupo;
    const QString slot = QString::fromLatin1(f.slot);
    if (gfun__Abre_Tabela(slot, QString::fromLatin1(f.sql)) == 0) {
        auto& rs = database::recordset(slot);
        for (rs.move_first(); !rs.eof(); rs.move_next())
            grupo.linhas.push_back({rs.text(QString::fromLatin1(f.chave)), rs.text(QString::fromLatin1(f.texto))});
    }
    // Closing and adding the group happen whether or not the open succeeded, so a failed read
    // leaves a listing with title and headers but no rows.
    gsub__fecha_tabela(slot);
    m.listagem.grupos.push_back(std::move(grupo));
}

// Turns the flat rows of sql_mapa_consultas into groups. A row is compared with the last group
// alone, so this relies on the query's order; rows sorted otherwise would repeat headings.
void le_mapa(modelo_relatorio& m, uint8_t tipo)
{
    const bool por_nome = tipo == RELATORIO_MAPA_NOME;
    m.listagem.titulo = s(por_nome ? TXT_MAPA_NOME : TXT_MAPA_DATA);
    if (por_nome)
        m.listagem.colunas = {s(TXT_DATA), s(TXT_DIAGNOSTICO), s(TXT_HISTORIA), s(TXT_AVALIACAO)};
    else
        m.listagem.colunas = {s(TXT_PACIENTE), s(TXT_DIAGNOSTICO), s(TXT_HISTORIA), s(TXT_AVALIACAO)};
    m.listagem.larguras = {0.2, 0.2, 0.3, 0.3};
    const QString slot = QStringLiteral("qry_tabela");
    if (gfun__Abre_Tabela(slot, sql_mapa_consultas(tipo)) == 0) {
        auto& rs = database::recordset(slot);
        for (rs.move_first(); !rs.eof(); rs.move_next()) {
            const QString nome = rs.text(QStringLiteral("Nome"));
            const QString data = data_mostrada(rs.text(QStringLiteral("Data")));
            const QString grupo = por_nome ? nome : data;
            // A group starts at the first row, at a change of heading and, in the map by name,
            // after a group that is still empty. So two patients called Ana in a row, neither with
            // a consultation, get two headings.
            if (m.listagem.grupos.empty() || m.listagem.grupos.back().titulo != grupo
                || (por_nome && m.listagem.grupos.back().linhas.empty()))
                m.listagem.grupos.push_back({grupo, {}});
            QStringList linha = {por_nome ? data : nome, rs.text(QStringLiteral("Diagnostico")),
                                 rs.text(QStringLiteral("Historia_Clinica")),
                                 rs.text(QStringLiteral("Avaliacao_Final"))};
            // A patient without consultations is listed once, by name alone.
            if (por_nome && rs.is_null(QStringLiteral("Data")) && rs.is_null(QStringLiteral("Id_indice_consulta")))
                continue;
            m.listagem.grupos.back().linhas.push_back(linha);
        }
    }
    gsub__fecha_tabela(slot);
}

// The line end added for the count makes it one higher: 250 characters without a break give 1 +
// 250 / 110 = 3, plus 1, so 4. The cut works on the text without that addition. linhas keeps the
// count from before the cut, which le_exame needs for its warning.
texto_longo texto_limitado(const QString& rotulo, const QString& texto)
{
    texto_longo t;
    t.rotulo = rotulo;
    t.linhas = fun__retorna_numero_linhas_campo(texto + QStringLiteral("\r\n"), CARACTERES_POR_LINHA);
    t.texto = t.linhas > LIMITE_LINHAS ? corta_linhas(texto, CARACTERES_POR_LINHA, LIMITE_LINHAS) : texto;
    return t;
}

// Reads patient and requester through one slot, then the three texts through another. It must run
// after secoes_exame, whose picture entry decides whether the image file is loaded.
void le_exame(modelo_relatorio& m, const contexto_relatorio& ctx)
{
    // Patient and requester of the consultation: every consultation has
    // them, whether or not it holds a trace of the exam type printed.
    const QString sql = QStringLiteral(
        "SELECT Paciente.Nome AS p_nome, Consulta.Data AS c_data, Paciente.Endereco AS p_endereco, "
        "Paciente.Telefone AS p_telefone, Paciente.Nascimento AS p_nascimento, Paciente.bairro AS p_bairro, "
        "Paciente.cidade AS p_cidade, Paciente.cep AS p_cep, Paciente.estado AS p_estado, Sexo.Sexo AS p_sexo, "
        "Clinica.Nome AS c_nome, Clinica.Endereco AS c_endereco, Clinica.Telefone AS c_telefone, "
        "Clinica.bairro AS c_bairro, Clinica.cidade AS c_cidade, Clinica.cep AS c_cep, Clinica.estado AS c_estado "
        "FROM Paciente LEFT JOIN Consulta ON Paciente.Id_Paciente = Consulta.Id_paciente "
        "LEFT JOIN Sexo ON Paciente.Id_Sexo = Sexo.Id_Sexo "
        "LEFT JOIN Clinica ON Clinica.Id_Clinica = Consulta.Id_Clinica "
        "WHERE Paciente.Id_Paciente = ? AND Consulta.Id_indice_consulta = ?");
    m.titulo_paciente = s(TXT_DADOS_PACIENTE);
    m.titulo_clinica = s(TXT_SOLICITANTE);
    const QString slot = QStringLiteral("qry_tabela");
    if (gfun__Abre_Tabela(slot, sql, {ctx.id_paciente, ctx.id_indice_consulta}) == 0) {
        auto& rs = database::recordset(slot);
        if (!rs.eof()) {
            // A column without a value prints as an empty text.
            auto t = [&rs](const char* c) { return rs.text(QString::fromLatin1(c)); };
            const QString nascimento = t("p_nascimento");
            // The painter sets these two to a row in this order. The age is reckoned to today, not
            // to the consultation's date.
            m.paciente = {
                {s(TXT_NOME), t("p_nome")},
                {s(TXT_DATA_CONSULTA), data_mostrada(t("c_data"))},
                {s(TXT_ENDERECO), t("p_endereco")},
                {s(TXT_TELEFONE), t("p_telefone")},
                {s(TXT_SEXO), t("p_sexo")},
                {s(TXT_NASCIMENTO), data_mostrada(nascimento)},
                {s(TXT_IDADE), gfun_calcula_idade(nascimento, QDate::currentDate())},
                {s(TXT_BAIRRO), t("p_bairro")},
                {s(TXT_CIDADE), t("p_cidade")},
                {s(TXT_CEP), t("p_cep")},
                {s(TXT_ESTADO), t("p_estado")},
            };
            auto branco = [&t](const char* c) { const QString v = t(c); return v.isEmpty() ? QStringLiteral(" ") : v; };
            m.clinica = {
                {s(TXT_NOME), t("c_nome")},
                {s(TXT_ENDERECO), t("c_endereco")},
                {s(TXT_TELEFONE), t("c_telefone")},
                {s(TXT_BAIRRO), branco("c_bairro")},
                {s(TXT_CIDADE), branco("c_cidade")},
                {s(TXT_CEP), branco("c_cep")},
                {s(TXT_ESTADO), branco("c_estado")},
            };
        }
    }
    gsub__fecha_tabela(slot);

    const QString aux = QStringLiteral("qry_tabela_aux");
    m.diagnostico.rotulo = g_ini.str_impressao_rotulo_diagnostico;
    // Stays false when the query fails as well as when it finds no row; both cases print the
    // placeholders.
    bool com_linha = false;
    if (gfun__Abre_Tabela(aux, QStringLiteral("SELECT * FROM consulta_historicos WHERE id_indice_consulta = ? "
                                              "AND id_tipo_exame = ? ORDER BY id_consulta_historicos"),
                          {ctx.id_indice_consulta, ctx.tipo_exame_textos}) == 0) {
        auto& rs = database::recordset(aux);
        if (!rs.eof()) {
            com_linha = true;
            m.diagnostico.texto = rs.text(QStringLiteral("Diagnostico"));
            m.historia_clinica = texto_limitado(g_ini.str_impressao_rotulo_historia_clinica,
                                                rs.text(QStringLiteral("Historia_clinica")));
            m.avaliacao_final = texto_limitado(g_ini.str_impressao_rotulo_avaliacao_final,
                                               rs.text(QStringLiteral("Avaliacao_final")));
            // One box serves both texts, even when both pass the limit. A text over it has already
            // been cut by now; linhas still has the full count for the message.
            if (m.historia_clinica.linhas > LIMITE_LINHAS || m.avaliacao_final.linhas > LIMITE_LINHAS)
                platform::MsgBox(aviso_limite_linhas(m.avaliacao_final.linhas, m.historia_clinica.linhas),
                                 platform::vbExclamation);
        }
    }
    gsub__fecha_tabela(aux);
    if (!com_linha) {
        m.diagnostico.texto = SEM_TEXTO;
        m.historia_clinica = {g_ini.str_impressao_rotulo_historia_clinica, SEM_TEXTO, 0};
        m.avaliacao_final = {g_ini.str_impressao_rotulo_avaliacao_final, SEM_TEXTO, 0};
    }
    m.rotulo_fono = g_ini.str_impressao_rotulo_fono;
    m.rotulo_medico = g_ini.str_impressao_rotulo_medico;
    m.nome_realizacao = g_ini.str_impressao_profissional_realizacao;
    m.nome_avaliacao = g_ini.str_impressao_profissional_avaliacao;
    if (m.secao_visivel(QStringLiteral("detal_grafico_analise")))
        m.grafico = QImage(ctx.arquivo_grafico);
    // Also catches a file that exists but does not load as an image, so the painter is never asked
    // to draw a null picture.
    if (m.grafico.isNull())
        m.visivel[QStringLiteral("detal_grafico_analise")] = false;
}

} // namespace

// CR LF has to stand before the lone CR in the pattern, or one CR LF would split twice and add an
// empty line. An empty text gives one empty entry, not an empty list.
QStringList linhas_do_texto(const QString& texto)
{
    static const QRegularExpression fim_de_linha(QStringLiteral("\r\n|\n|\r"));
    return texto.split(fim_de_linha);
}

// Counts characters without font metrics. With n = 110, a line of 109 characters counts 1, one of
// 110 counts 2 and one of 250 counts 3. The cap keeps a very long text from wrapping to a negative
// int16_t and passing for a short one.
int16_t fun__retorna_numero_linhas_campo(const QString& texto, int16_t n)
{
    if (texto.isEmpty() || n <= 0)
        return 0;
    int total = 0;
    for (const QString& parte : linhas_do_texto(texto))
        total += 1 + int(parte.size()) / n;
    return int16_t(std::min(total, 32767));
}

// Keeps whole lines while they fit and shortens the one that crosses the limit. With maximo 220
// and 219 lines kept, a line of 250 characters counts 3 but one is left, so its first 110
// characters stay. n must be above 0, as it divides the length.
QString corta_linhas(const QString& texto, int16_t n, int16_t maximo)
{
    QStringList guardadas;
    int linhas = 0;
    for (const QString& parte : linhas_do_texto(texto)) {
        const int conta = 1 + int(parte.size()) / n;
        if (linhas + conta > maximo) {
            const int restam = maximo - linhas;
            if (restam > 0)
                guardadas.append(parte.left(restam * n));
            break;
        }
        guardadas.append(parte);
        linhas += conta;
        if (linhas == maximo)
            break;
    }
    return guardadas.join(QStringLiteral("\r\n"));
}

QString gfun_calcula_idade(const QString& nascimento, const QDate& hoje)
{
    const QDate d = data_texto(nascimento);
    if (!d.isValid())
        return QStringLiteral("??");
    int anos = 0;
    if (d.year() <= hoje.year()) {
        // The difference of calendar years is one too many until this year's birthday: 24 gives 23
        // on the day before it and 24 on the day itself.
        anos = hoje.year() - d.year();
        if (hoje.month() < d.month() || (hoje.month() == d.month() && hoje.day() < d.day()))
            --anos;
    }
    if (anos > 1)
        return QString::number(anos) + QStringLiteral(" anos");
    if (anos == 1)
        return QStringLiteral("1 ano");
    // Below one year the age is days divided by 30, rounded down: 70 days give "2 meses".
    return QString::number(d.daysTo(hoje) / 30) + QStringLiteral(" meses");
}

QString gfun__gera_guid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString texto_versao_relatorio()
{
    return QStringLiteral("Quorvel-Versão ") + gfun__texto_versao();
}

// Both counts are int16_t, so swapped arguments would compile and print each number with the other
// text's caption. The evaluation comes first.
QString aviso_limite_linhas(int16_t linhas_avaliacao, int16_t linhas_historia)
{
    const QString crlf = QStringLiteral("\r\n");
    return platform::LoadResString(30833) + crlf
           + platform::LoadResString(30834)
           + crlf + platform::LoadResString(30835) + QString::number(linhas_avaliacao) + platform::LoadResString(30836)
           + crlf + platform::LoadResString(30837) + QString::number(linhas_historia) + platform::LoadResString(30836)
           + crlf + platform::LoadResString(30838);
}

// The LEFT JOINs keep patients without consultations and consultations without texts. A
// consultation with texts for two exam types gives two rows. Id_Paciente follows the name in the
// order by patient, so the rows of two people with the same name do not mix. The database has to
// know the NOME_CI collation.
QString sql_mapa_consultas(uint8_t tipo)
{
    return QStringLiteral(
               "SELECT Paciente.Id_Paciente, Paciente.Nome, Consulta.Id_indice_consulta, Consulta.Data, "
               "Consulta_Historicos.Historia_Clinica, Consulta_Historicos.Avaliacao_Final, "
               "Consulta_Historicos.Diagnostico "
               "FROM Paciente LEFT JOIN Consulta ON Paciente.Id_Paciente = Consulta.Id_paciente "
               "LEFT JOIN Consulta_Historicos ON Consulta.Id_indice_consulta = Consulta_Historicos.Id_indice_consulta ")
           + (tipo == RELATORIO_MAPA_NOME
                  ? QStringLiteral("ORDER BY Paciente.Nome COLLATE NOME_CI, Paciente.Id_Paciente, Consulta.Data, "
                                   "Consulta_Historicos.id_tipo_exame")
                  : QStringLiteral("ORDER BY Consulta.Data, Paciente.Nome COLLATE NOME_CI, "
                                   "Consulta_Historicos.id_tipo_exame"));
}

// Header and footer values are set before the database is read, so an exception in a later read
// still returns a model with its page frame. The branches rely on the enum's numbers: 0 exam, up
// to 3 standard texts, up to 5 maps; a higher number reads nothing.
modelo_relatorio sub__carrega_campos_relatorio(const contexto_relatorio& ctx, const QString& nome_copia)
{
    modelo_relatorio m;
    m.tipo = ctx.tipo;
    try {
        m.cabecalho_1 = g_ini.str_impressao_primeira_linha_cabecalho;
        m.cabecalho_2 = g_ini.str_impressao_segunda_linha_cabecalho;
        m.mostrar_cabecalho = g_ini.str_impressao_imprimir_cabecalho == QLatin1String("SIM");
        m.versao = texto_versao_relatorio();
        m.nome_copia = nome_copia.isEmpty() ? QString() : QStringLiteral("Laudo:[") + nome_copia + QLatin1Char(']');
        m.data_calibracao = ctx.data_calibracao;
        // A missing or unreadable logo file leaves the image null, and the painter then reserves
        // no room for it.
        if (g_ini.str_impressao_logotipo == QLatin1String("SIM")) {
            const QString logo = ctx.pasta_dados + QStringLiteral("/LogoPag.bmp");
            if (QFile::exists(logo))
                m.logotipo = QImage(logo);
        }
        if (ctx.tipo == RELATORIO_EXAME) {
            secoes_exame(m, ctx);
            le_exame(m, ctx);
        } else if (ctx.tipo <= RELATORIO_DIAGNOSTICO) {
            secao_lista(m, ctx.tipo);
            le_lista_modelos(m, ctx.tipo);
        } else if (ctx.tipo <= RELATORIO_MAPA_DATA) {
            secao_lista(m, ctx.tipo);
            le_mapa(m, ctx.tipo);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carrega_campos_relatorio"), FORM, e);
    }
    return m;
}

} // namespace relatorio
