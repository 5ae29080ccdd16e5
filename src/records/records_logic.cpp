/*
 * Turns stored rows, box texts and state flags into plain values: header texts, dates, tabs and
 * lists of control states that the caller has still to apply. Nothing here keeps state between
 * calls; the only shared data are constants. Consultation texts pass through textos_para_mostrar
 * to the boxes, textos_alterados then finds the edited ones, and textos_para_gravar fills the
 * blanks for storing. The two state tables name some of the same controls, so the consultation
 * table must be applied after the patient table to have the last word on saving, printing and the
 * text boxes.
 */
#include "records/records_logic.h"

#include "platform/string_table.h"
#include "records/entry_db.h"

#include <QRegularExpression>

namespace records {

// The two patterns differ in field order, so the captures are swapped for the screen form:
// "5/3/2020" gives QDate(2020, 3, 5), the same day as "2020-03-05". Blanks around the text are
// ignored.
QDate data_de_texto(const QString& texto)
{
    static const QRegularExpression tela(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QString t = texto.trimmed();
    QDate d;
    if (auto m = tela.match(t); m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (auto m2 = iso.match(t); m2.hasMatch())
        d = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    // Text that matched neither pattern leaves d invalid, and so does an impossible day such as
    // "31/02/2020", which matches the pattern but not the calendar. Both year limits are
    // themselves accepted.
    if (!d.isValid() || d.year() < 1890 || d.year() > 2199)
        return {};
    return d;
}

bool mesma_data(const QString& a, const QString& b)
{
    // The validity tests matter because two invalid QDates compare equal: without them "" and
    // "__/__/____" would count as the same day.
    const QDate da = data_de_texto(a), db = data_de_texto(b);
    return da.isValid() && db.isValid() && da == db;
}

int idade_em_anos(const QDate& nascimento, const QDate& hoje)
{
    // The difference in years is one too many until the birthday is reached. Born 20/08/1980, on
    // 19/08/2020 the result is 40 - 1 = 39, and a day later it is 40. Both dates must be valid;
    // cabecalho_paciente checks the birth date before calling.
    int anos = hoje.year() - nascimento.year();
    if (hoje.month() < nascimento.month()
        || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    return anos;
}

QString texto_ou_interrogacao(const QVariant& valor)
{
    // Only a missing value becomes "?"; a text stored empty is shown empty.
    if (!valor.isValid() || valor.isNull())
        return QStringLiteral("?");
    return valor.toString();
}

CabecalhoPaciente cabecalho_paciente(const PacienteLinha& linha, const QDate& hoje)
{
    CabecalhoPaciente c;
    // A Null sex does not become "?" as the other columns do: it takes string 153, like every
    // value other than 1.
    const bool masculino = linha.id_sexo.isValid() && !linha.id_sexo.isNull() && linha.id_sexo.toInt() == 1;
    c.sexo = platform::LoadResString(masculino ? 152 : 153);
    QDate nascimento;
    // The column may arrive as a date or as text. Text goes through data_de_texto, so one that
    // cannot be read, or whose year is out of range, ends as "?" just like Null.
    if (linha.nascimento.isValid() && !linha.nascimento.isNull())
        nascimento = linha.nascimento.typeId() == QMetaType::QDate ? linha.nascimento.toDate()
                                                                   : data_de_texto(linha.nascimento.toString());
    if (nascimento.isValid()) {
        c.nascimento = entry_db::to_display(nascimento);
        c.idade = QString::number(idade_em_anos(nascimento, hoje)) + QLatin1Char(' ')
                  + platform::LoadResString(151);
    } else {
        // A patient stored without a birth date still shows the rest of its header.
        c.nascimento = QStringLiteral("?");
        c.idade = QStringLiteral("?");
    }
    c.endereco = texto_ou_interrogacao(linha.endereco);
    c.fone = texto_ou_interrogacao(linha.telefone);
    c.bairro = texto_ou_interrogacao(linha.bairro);
    c.cidade = texto_ou_interrogacao(linha.cidade);
    c.cep = texto_ou_interrogacao(linha.cep);
    c.estado = texto_ou_interrogacao(linha.estado);
    return c;
}

Solicitante solicitante_todos(const QString& t)
{
    // One initialiser per member of Solicitante: a field added to the struct needs one more here,
    // or it stays empty.
    return Solicitante{t, t, t, t, t, t, t};
}

Solicitante solicitante_desconhecido()
{
    return solicitante_todos(QStringLiteral("?"));
}

TextosConsulta textos_para_gravar(const TextosConsulta& caixas)
{
    // Works on a copy, so the caller's box texts stay as typed. Run textos_alterados on the raw
    // boxes, not on this result: a history shown as "" and left alone becomes " " here and would
    // then count as changed.
    TextosConsulta t = caixas;
    if (t.diagnostico.isEmpty())
        t.diagnostico = platform::LoadResString(5080);
    if (t.historia_clinica.isEmpty())
        t.historia_clinica = QStringLiteral(" ");
    if (t.avaliacao_final.isEmpty())
        t.avaliacao_final = QStringLiteral(" ");
    return t;
}

TextosConsulta textos_para_mostrar(const std::optional<std::array<QVariant, 3>>& linha)
{
    const QString nd = platform::LoadResString(5080);
    if (!linha)
        return TextosConsulta{nd, QString(), QString()};
    // The array order is fixed: diagnosis, clinical history, final evaluation. The query that
    // fills it must select the columns in that order.
    auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    TextosConsulta t{texto((*linha)[0]), texto((*linha)[1]), texto((*linha)[2])};
    // Tests for Null rather than for empty, so a diagnosis stored as an empty text is shown empty
    // and not as string 5080.
    if ((*linha)[0].isNull())
        t.diagnostico = nd;
    return t;
}

TextosAlterados textos_alterados(const TextosConsulta& mostrados, const TextosConsulta& caixas)
{
    return TextosAlterados{caixas.diagnostico != mostrados.diagnostico,
                           caixas.historia_clinica != mostrados.historia_clinica,
                           caixas.avaliacao_final != mostrados.avaliacao_final};
}

QString contagem_exames(int n)
{
    // The width is a minimum: 7 gives "07", while 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::vector<AbaExame> abas_exames(const QStringList& nomes)
{
    std::vector<AbaExame> abas;
    abas.reserve(nomes.size());
    for (const QString& nome : nomes) {
        // The capitals serve the comparison only; the caption keeps the name as stored.
        const QString maiusculo = nome.toUpper();
        // SSP has no acquisition, EEG has its own window and EOA is not sold:
        // their tabs keep their places (tab index = code - 1) but stay hidden.
        const bool oculta = maiusculo == QLatin1String("SSP") || maiusculo == QLatin1String("EEG")
                            || maiusculo == QLatin1String("EOA");
        abas.push_back(AbaExame{nome, !oculta});
    }
    return abas;
}

std::optional<EstadoMover> estado_botoes_mover(const QStringList& nomes, const QString& atual,
                                               const std::function<bool(const QString&, const QString&)>& iguais)
{
    // Decided before any comparison, so a list of one name disables both keys even when that name
    // is not `atual`.
    if (nomes.size() <= 1)
        return EstadoMover{false, false};
    const qsizetype n = nomes.size();
    // The first equal name decides. With Ana, Bia, Rui, Bia enables both keys and Rui only the
    // previous one; if a name occurs twice, the position of its first occurrence counts.
    for (qsizetype i = 0; i < n; ++i) {
        if (!iguais(nomes[i], atual))
            continue;
        if (i == 0)
            return EstadoMover{false, true};
        if (i == n - 1)
            return EstadoMover{true, false};
        return EstadoMover{true, true};
    }
    return std::nullopt;
}

QColor cor_qt(Cor cor)
{
    // Inalterada has no colour of its own and comes out as the button face, so a caller that must
    // leave a control's colour alone has to test for it before converting.
    switch (cor) {
    case Cor::Branco: return QColor(0xFF, 0xFF, 0xFF);
    case Cor::CinzaClaro: return QColor(0xC0, 0xC0, 0xC0);
    case Cor::Preto: return QColor(0, 0, 0);
    case Cor::FaceBotao:
    case Cor::Inalterada: break;
    }
    return QColor(0xF0, 0xF0, 0xF0);  // the button face of the standard scheme
}

namespace {
// The labels that hold a patient's or requester's data. estado_paciente walks this list in both
// states, so a new data label added here is enabled, coloured and cleared with the others.
const QStringList k_rotulos_dados = {
    QStringLiteral("lbd__paciente__sexo"),     QStringLiteral("lbd__paciente__nascimento"),
    QStringLiteral("lbd__paciente__endereco"), QStringLiteral("lbd__paciente__idade"),
    QStringLiteral("lbd__paciente__fone"),     QStringLiteral("lbd__paciente__bairro"),
    QStringLiteral("lbd__paciente__cidade"),   QStringLiteral("lbd__paciente__cep"),
    QStringLiteral("lbd__paciente__estado"),   QStringLiteral("lbd__solicitante_nome"),
    QStringLiteral("lbd__solicitante_endereco"), QStringLiteral("lbd__solicitante_fone"),
    QStringLiteral("lbd__solicitante_bairro"), QStringLiteral("lbd__solicitante_cidade"),
    QStringLiteral("lbd__solicitante_cep"),    QStringLiteral("lbd__solicitante_estado"),
};
}

std::vector<EstadoControle> estado_paciente(uint8_t byt_existe)
{
    std::vector<EstadoControle> t;
    auto add = [&t](const char* nome, bool on, Cor fundo = Cor::Inalterada, bool limpar = false) {
        t.push_back(EstadoControle{QString::fromLatin1(nome), on, fundo, limpar});
    };
    const bool on = byt_existe == 1;
    for (const char* m : {"mnu__cadastro__paciente_alterar", "mnu__cadastro__paciente_excluir",
                          "mnu__utilitarios__pacientes__exportar", "mnu__utilitarios__copia__criar",
                          "mnu__cadastro__mapa", "mnu__cadastro__consulta"})
        add(m, on);
    for (const char* f : {"fra__cadastro_dados_paciente", "fra__cadastro_solicitante_exame",
                          "fra__cadastro_consultas"})
        add(f, on);
    add("dtc__lista_pacientes", on, on ? Cor::Branco : Cor::FaceBotao);
    // The labels are emptied only when no patient is current, so that the last patient's data does
    // not stay on screen. With a patient the text is left for the header to fill.
    for (const QString& l : k_rotulos_dados)
        t.push_back(EstadoControle{l, on, on ? Cor::CinzaClaro : Cor::FaceBotao, !on});
    if (on) {
        // The move keys are absent here although the other branch disables them: with a patient
        // current their state depends on the position in the list, which estado_botoes_mover works
        // out.
        for (const char* k : {"key_paciente_excluir", "key_paciente_alterar", "key_consulta_incluir",
                              "key_consulta_excluir", "key_paciente_procurar", "key_paciente_mapa",
                              "key_salvar_dados", "mnu__cadastro__consulta_salvar", "key_imprimir",
                              "mnu__cadastro__imprimir", "mnu__cadastro__paciente_buscar"})
            add(k, true);
        for (const char* x : {"txt__avaliacao_final", "txt__diagnostico", "txt__historia_clinica"})
            add(x, true, Cor::Branco);
    } else {
        // The texts stay: the consultation state clears them.
        for (const char* x : {"txt__avaliacao_final", "txt__diagnostico", "txt__historia_clinica"})
            add(x, false, Cor::FaceBotao);
        for (const char* k : {"key_paciente_excluir", "key_paciente_alterar", "key_consulta_incluir",
                              "key_consulta_excluir", "key_move_anterior", "key_move_proximo",
                              "key_paciente_procurar", "mnu__cadastro__paciente_buscar",
                              "key_paciente_mapa", "key_salvar_dados", "mnu__cadastro__consulta_salvar",
                              "key_imprimir", "mnu__cadastro__imprimir"})
            add(k, false);
    }
    return t;
}

std::vector<EstadoControle> estado_consulta(uint8_t byt_existe, uint8_t byt_gerais_porta_serial)
{
    std::vector<EstadoControle> t;
    auto add = [&t](const char* nome, bool on, Cor fundo = Cor::Inalterada, bool limpar = false) {
        t.push_back(EstadoControle{QString::fromLatin1(nome), on, fundo, limpar});
    };
    // The export menu has a line only in this branch. Without a consultation it keeps what the
    // patient state gave it, so a patient with no consultations can still be exported.
    if (byt_existe == 1) {
        for (const char* m : {"mnu__cadastro__consulta_excluir", "mnu__cadastro__consulta_alterar",
                              "mnu__cadastro__consulta_salvar", "key_salvar_dados",
                              "mnu__utilitarios__pacientes__exportar"})
            add(m, true);
        if (byt_gerais_porta_serial != 0)
            add("mnu__aquisicao", true);
        add("tab__data_consultas", true);
        add("tab__exames", true);
        add("txt__historia_clinica", true, Cor::Branco);
        add("txt__avaliacao_final", true, Cor::Branco);
        add("txt__diagnostico", true, Cor::Branco);
        for (const char* k : {"key_consulta_excluir", "key_aquisicao", "key_imprimir", "mnu__cadastro__imprimir",
                              "cmd__diagnostico", "cmd__historia_clinica", "cmd__avaliacao_final"})
            add(k, true);
    } else {
        // The acquisition menu is disabled here whatever the serial port value, unlike the branch
        // above, where port 0 leaves it out.
        for (const char* m : {"mnu__cadastro__consulta_excluir", "mnu__cadastro__consulta_alterar",
                              "mnu__cadastro__consulta_salvar", "key_salvar_dados", "mnu__aquisicao"})
            add(m, false);
        add("tab__data_consultas", false);
        add("tab__exames", false);
        // These three lines carry the clearing flag that estado_paciente leaves off, so the old
        // texts vanish only once this table is applied.
        add("txt__historia_clinica", false, Cor::FaceBotao, true);
        add("txt__avaliacao_final", false, Cor::FaceBotao, true);
        add("txt__diagnostico", false, Cor::FaceBotao, true);
        for (const char* k : {"key_consulta_excluir", "key_aquisicao", "key_imprimir", "mnu__cadastro__imprimir",
                              "cmd__diagnostico", "cmd__historia_clinica", "cmd__avaliacao_final"})
            add(k, false);
    }
    return t;
}

std::optional<CoresPrefixo> cores_por_prefixo(const QString& nome_controle)
{
    if (nome_controle.size() < 4)
        return std::nullopt;
    // The fourth character is the underscore, so "txt__diagnostico" matches as "TXT_" but a name
    // like "table" does not. The backgrounds for text boxes and data labels agree with those
    // estado_paciente gives when a patient is current.
    const QString p = nome_controle.left(4).toUpper();
    if (p == QLatin1String("TAB_") || p == QLatin1String("CHK_") || p == QLatin1String("FRA_")
        || p == QLatin1String("LBL_") || p == QLatin1String("LBE_"))
        return CoresPrefixo{Cor::FaceBotao, Cor::Preto};
    if (p == QLatin1String("TXT_") || p == QLatin1String("DTC_") || p == QLatin1String("MEB_"))
        return CoresPrefixo{Cor::Branco, Cor::Preto};
    if (p == QLatin1String("LBD_"))
        return CoresPrefixo{Cor::CinzaClaro, Cor::Preto};
    return std::nullopt;
}

QString aviso_modo_debug(const QString& arquivo)
{
    return platform::LoadResString(30807) + arquivo
           + QStringLiteral("]");
}

QString endereco_pagina_fabricante(const QString& host, int id_pagina)
{
    // Every trailing slash is dropped, so a host given with or without them yields exactly one
    // before the path.
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/atualizacoes/quorvel2p1.php?id=") + QString::number(id_pagina);
}

} // namespace records
