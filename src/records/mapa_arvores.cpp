/*
 * Builds the two consultation trees as flat lists of keyed nodes, each naming its parent, from a
 * handful of queries filtered by one shared date clause. The patient tree comes from a single
 * sorted query read with change detection; the date tree gets its day roots first and its
 * consultations in a second pass that hangs them there. Both go through ArvoreMapa::adicionar,
 * which refuses nodes that do not fit, so parents must be added before children. Smaller functions
 * make the texts, choose open pictures and expansion from a node's key, and convert the day box.
 */
#include "records/mapa_arvores.h"

#include "database/database.h"
#include "platform/string_table.h"

#include <cmath>
#include <exception>

namespace mapa {

namespace {

// The digit in each prefix is the level, from 0 for a root to 3 for a leaf. Each prefix is exactly
// 16 characters long, and imagem_aberta cuts keys at that length, so a new prefix must keep it.
const QString kPacienteRaiz = QStringLiteral("key__paciente_0_");
const QString kPacienteData = QStringLiteral("key__paciente_1_");
const QString kPacienteExame = QStringLiteral("key__paciente_2_");
const QString kPacienteFolha = QStringLiteral("key__paciente_3_");
const QString kConsultaRaiz = QStringLiteral("key__consulta_0_");
const QString kConsultaConsulta = QStringLiteral("key__consulta_1_");
const QString kConsultaExame = QStringLiteral("key__consulta_2_");
const QString kConsultaFolha = QStringLiteral("key__consulta_3_");

const QString kDiagnostico = QStringLiteral("Diagnóstico.....: ");
const QString kHistoria = QStringLiteral("História Clinica: ");
const QString kAvaliacao = QStringLiteral("Avaliação Final.: ");

// Zero-filled to five digits; a longer id keeps all its digits.
QString id5(const QVariant& id)
{
    // Id 42 becomes "00042". A null id would become "00000" and look like a real key, so callers
    // test ausente first.
    return QStringLiteral("%1").arg(id.toLongLong(), 5, 10, QLatin1Char('0'));
}

QString plain(const QVariant& v)
{
    return QString::number(v.toLongLong());
}

// Dates are stored as ISO text; a time part, when an old row has one, is ignored.
QDate data_de(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // "2019-05-07 00:00:00" gives 2019-05-07. Text that is not an ISO date gives an invalid QDate,
    // which callers treat as no date.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool ausente(const QVariant& v)
{
    return v.isNull() || !v.isValid();
}

QString texto_nd()
{
    return platform::LoadResString(5080);
}

struct Folha {
    QString texto;
    QString imagem;
};

// The stored "no diagnosis" text (texto_nd) counts as empty, as in sem_diagnostico. The comparison
// uses the trimmed text, but the leaf shows the text as stored. Without a diagnosis the leaf is
// the bare label with the grey picture.
Folha folha_diagnostico(const QVariant& dg)
{
    const QString t = ausente(dg) ? QString() : dg.toString();
    const QString aparado = t.trimmed();
    if (!ausente(dg) && !aparado.isEmpty() && aparado != texto_nd())
        return {kDiagnostico + t, QStringLiteral("key__folha_preta")};
    return {kDiagnostico, QStringLiteral("key__folha_cinza")};
}

// Filled text is flattened to one line by fun__mensagem and gets the caller's picture; missing or
// blank text leaves the label alone in grey.
Folha folha_texto(const QVariant& v, const QString& rotulo, const QString& imagem)
{
    if (!ausente(v) && !v.toString().trimmed().isEmpty())
        return {rotulo + fun__mensagem(v.toString()), imagem};
    return {rotulo, QStringLiteral("key__folha_cinza")};
}

Folha folha_historia(const QVariant& hc)
{
    return folha_texto(hc, kHistoria, QStringLiteral("key__folha_vermelha"));
}

Folha folha_avaliacao(const QVariant& af)
{
    return folha_texto(af, kAvaliacao, QStringLiteral("key__folha_azul"));
}

QString linha_pessoa(const QString& nome, const QString& idade, const QVariant& codigo)
{
    return nome + QStringLiteral(" - Idade: ") + idade + QStringLiteral(" - Código: (") + plain(codigo) +
           QStringLiteral(")");
}

// A step of the build that fails is left out and the build goes on.
template <typename F>
void passo(F&& f)
{
    // Only std::exception is swallowed; anything else still leaves the build. A return inside the
    // step ends that step alone, not the row loop around it.
    try {
        f();
    } catch (const std::exception&) {
    }
}

// A value remembered between rows of the patient query: a missing value is
// never new and is never remembered.
struct Lembrado {
    QString texto;
    // Values are compared as text. Since esquecer leaves an empty text behind, a stored empty
    // string is not new right after a reset.
    bool novo(const QVariant& v) const { return !ausente(v) && v.toString() != texto; }
    void lembrar(const QVariant& v)
    {
        if (!ausente(v))
            texto = v.toString();
    }
    void esquecer() { texto.clear(); }
};

// The one exam type a consultation shows in the patient tree: among its
// traces, a type with saved texts first, then the lowest code, then the
// first trace stored. Its texts row sorts first among the consultation's
// rows, so that its leaves are the ones shown under its name.
QString sql_pacientes(const QString& clausula)
{
    // The outer query orders by the exam type chosen for the consultation,
    // which inside would be taken for the texts row's own column.
    return QStringLiteral(
               "SELECT * FROM ("
               "SELECT Paciente.Id_Paciente, Paciente.Nome, Paciente.Nascimento, Consulta.Id_indice_consulta, "
               "       Consulta.Data, Consulta_Historicos.id_consulta_historicos, Consulta_Historicos.Diagnostico, "
               "       Consulta_Historicos.Historia_Clinica, Consulta_Historicos.Avaliacao_Final, "
               "       Consulta_Historicos.id_tipo_exame AS tipo_historico, "
               "       (SELECT L.Id_Tipo_Exame FROM Consulta_Lista_de_exames L "
               "         WHERE L.Id_indice_consulta = Consulta.Id_indice_consulta "
               "         ORDER BY NOT EXISTS (SELECT 1 FROM Consulta_Historicos H "
               "                              WHERE H.id_indice_consulta = L.Id_indice_consulta "
               "                                AND H.id_tipo_exame = L.Id_Tipo_Exame), "
               "                  L.Id_Tipo_Exame, L.Id_indice_lista_exames LIMIT 1) AS ID_TIPO_EXAME "
               "FROM (Paciente "
               "LEFT JOIN Consulta ON Paciente.Id_Paciente = Consulta.Id_paciente) "
               "LEFT JOIN Consulta_Historicos ON Consulta.Id_indice_consulta = Consulta_Historicos.Id_indice_consulta ") +
           clausula +
           QStringLiteral(") ORDER BY Nome COLLATE NOME_CI, Id_Paciente, Data, Id_indice_consulta, "
                          "(tipo_historico IS NOT ID_TIPO_EXAME), id_consulta_historicos");
}

// Makes one pass over rows sorted by patient, date and consultation. Each level adds a node only
// when its value differs from the one remembered, so the method depends on the ORDER BY of
// sql_pacientes. Without a date clause, a patient with no consultations still comes through the
// LEFT JOIN and shows as a root alone.
void arvore_pacientes(const OpcoesArvore& opcoes, const ClausulaData& clausula, ArvoreMapa& arvore)
{
    const QString slot = QStringLiteral("qry_tabela");
    const int16_t aberto = gfun__Abre_Tabela(slot, sql_pacientes(clausula.sql), clausula.valores);
    // Cleared before the result is checked, so a failed query leaves this tree empty instead of
    // showing old patients.
    arvore.limpar();
    if (aberto != 0)
        return;
    database::Recordset& rs = database::recordset(slot);
    const bool detalhes = opcoes.str_mapa_detalhes == QLatin1String("SIM");

    // Patients are told apart by their key, so that two patients of the same
    // name each get their own node and consultations.
    Lembrado paciente, data, tipo, dg, hc, af;
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        QVariant id_paciente, id_consulta, id_historico;
        // If one of these reads throws, the remaining ids stay invalid and their keys below come
        // out empty, which the later steps take as "no node here".
        passo([&] {
            id_paciente = rs.value(QStringLiteral("Id_Paciente"));
            id_consulta = rs.value(QStringLiteral("Id_indice_consulta"));
            id_historico = rs.value(QStringLiteral("id_consulta_historicos"));
        });
        const QString chave_paciente = ausente(id_paciente) ? QString() : kPacienteRaiz + id5(id_paciente);
        const QString chave_data = ausente(id_consulta) ? QString() : kPacienteData + id5(id_consulta);
        const QString chave_exame = ausente(id_historico) ? QString() : kPacienteExame + id5(id_historico);
        const QString chave_folha = ausente(id_historico) ? QString() : kPacienteFolha + id5(id_historico);

        passo([&] {
            if (!paciente.novo(id_paciente))
                return;
            // Every lower level is forgotten with its parent. Otherwise, if two patients in a row
            // were seen on the same day, the second would get no date node, because the date would
            // not count as new.
            data.esquecer();
            tipo.esquecer();
            dg.esquecer();
            hc.esquecer();
            af.esquecer();
            const QString idade = texto_idade(rs.value(QStringLiteral("Nascimento")), opcoes.hoje);
            arvore.adicionar(chave_paciente, QString(),
                             linha_pessoa(rs.text(QStringLiteral("Nome")), idade, id_paciente),
                             QStringLiteral("key__pasta_fechada"));
            // Remembered last, so that if building the line throws, the next row of the same
            // patient tries again.
            paciente.lembrar(id_paciente);
        });
        passo([&] {
            const QVariant v = rs.value(QStringLiteral("Data"));
            if (!data.novo(v))
                return;
            tipo.esquecer();
            dg.esquecer();
            hc.esquecer();
            af.esquecer();
            const QDate d = data_de(v);
            // The parent key must be tested here: adicionar takes an empty parent to mean a root,
            // so the date would land at the top of the tree.
            if (d.isValid() && !chave_data.isEmpty() && !chave_paciente.isEmpty())
                arvore.adicionar(chave_data, chave_paciente, d.toString(QStringLiteral("dd/MM/yyyy")),
                                 QStringLiteral("key__pasta_fechada_vm"));
            data.lembrar(v);
        });
        // The type is the same on all rows of a consultation, so only the first row adds the exam
        // node, keyed by its texts id. With texts rows 7 and 9 the node ends in 00007; the leaves
        // of row 9 ask for a parent ending in 00009, which does not exist, and are refused.
        passo([&] {
            const QVariant v = rs.value(QStringLiteral("ID_TIPO_EXAME"));
            if (!tipo.novo(v))
                return;
            dg.esquecer();
            hc.esquecer();
            af.esquecer();
            if (!chave_exame.isEmpty() && !chave_data.isEmpty())
                arvore.adicionar(chave_exame, chave_data, fun__retorno_nome_exame(v.toInt()),
                                 QStringLiteral("key__exame_") + plain(v));
            tipo.lembrar(v);
        });
        passo([&] {
            const QVariant vdg = rs.value(QStringLiteral("Diagnostico"));
            if (!dg.novo(vdg))
                return;
            const QVariant vhc = rs.value(QStringLiteral("Historia_Clinica"));
            const QVariant vaf = rs.value(QStringLiteral("Avaliacao_Final"));
            if (detalhes) {
                const Folha f = folha_diagnostico(vdg);
                // chave_folha and chave_exame come from the same id and are empty together, so
                // this test also keeps a leaf from being added as a root.
                if (!chave_folha.isEmpty())
                    arvore.adicionar(chave_folha + QStringLiteral("DG"), chave_exame, f.texto, f.imagem);
                dg.lembrar(vdg);
            }
            if (hc.novo(vhc)) {
                const Folha f = folha_historia(vhc);
                if (!chave_folha.isEmpty())
                    arvore.adicionar(chave_folha + QStringLiteral("HC"), chave_exame, f.texto, f.imagem);
                hc.lembrar(vhc);
            }
            if (af.novo(vaf)) {
                const Folha f = folha_avaliacao(vaf);
                if (!chave_folha.isEmpty())
                    arvore.adicionar(chave_folha + QStringLiteral("AF"), chave_exame, f.texto, f.imagem);
            }
            af.lembrar(vaf);
        });
    }
    gsub__fecha_tabela(slot);
}

// Adds one root for each different day, such as key__consulta_0_20240310. Comparing with the
// previous key is enough because the rows are sorted by date. The options are not looked at here,
// so a day whose consultations are all filtered out later remains as a root without children.
void raizes_datas(const ClausulaData& clausula, ArvoreMapa& arvore)
{
    const QString slot = QStringLiteral("qry_tabela");
    if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT Consulta.Data FROM Consulta ") + clausula.sql +
                                    QStringLiteral(" ORDER BY Consulta.Data"),
                          clausula.valores) != 0)
        return;  // the tree keeps what it had
    arvore.limpar();
    database::Recordset& rs = database::recordset(slot);
    QString anterior;
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        passo([&] {
            const QDate d = data_de(rs.value(QStringLiteral("Data")));
            if (!d.isValid())
                return;
            const QString chave = d.toString(QStringLiteral("yyyyMMdd"));
            if (chave == anterior)
                return;
            arvore.adicionar(kConsultaRaiz + chave, QString(), d.toString(QStringLiteral("dd/MM/yyyy")),
                             QStringLiteral("key__pasta_fechada"));
            anterior = chave;
        });
    }
    gsub__fecha_tabela(slot);
}

// Undiagnosed: no diagnosis text at all, only blanks, or the stored "ND".
bool sem_diagnostico(const QVariant& dg)
{
    if (ausente(dg))
        return true;
    const QString t = dg.toString().trimmed();
    return t.isEmpty() || t == texto_nd();
}

// Hangs consultations, exams and leaves under the roots made by raizes_datas and does not clear
// the tree. The outer rows are still being read while the texts and trace queries run, so each
// query needs a slot of its own.
void consultas_datas(const OpcoesArvore& opcoes, const ClausulaData& clausula, ArvoreMapa& arvore)
{
    const QString slot = QStringLiteral("qry_tabela");
    const QString slot_hist = QStringLiteral("qry_tabela_aux2");
    const QString slot_exame = QStringLiteral("qry_tabela_aux3");
    if (gfun__Abre_Tabela(slot,
                          QStringLiteral("SELECT Consulta.Id_indice_consulta, Consulta.Id_paciente, Consulta.Data, "
                                         "Paciente.Nome, Paciente.Nascimento "
                                         "FROM Consulta LEFT JOIN Paciente ON Paciente.Id_Paciente = Consulta.Id_paciente ") +
                              clausula.sql +
                              QStringLiteral(" ORDER BY Consulta.Data, Paciente.Nome COLLATE NOME_CI, Consulta.Id_indice_consulta"),
                          clausula.valores) != 0)
        return;
    database::Recordset& rs = database::recordset(slot);
    const bool detalhes = opcoes.str_mapa_detalhes == QLatin1String("SIM");
    const bool somente = opcoes.str_mapa_somente_nao_diagnosticadas == QLatin1String("SIM");

    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        passo([&] {
            const QVariant id_consulta = rs.value(QStringLiteral("Id_indice_consulta"));
            if (ausente(id_consulta))
                return;
            if (gfun__Abre_Tabela(slot_hist,
                                  QStringLiteral("SELECT * FROM Consulta_Historicos WHERE id_indice_consulta = ? "
                                                 "ORDER BY id_consulta_historicos"),
                                  {id_consulta.toLongLong()}) != 0)
                return;
            database::Recordset& hist = database::recordset(slot_hist);
            // Closes the texts slot on every way out of this step, including the early returns and
            // an exception caught by passo.
            struct Fecha {
                QString s;
                ~Fecha() { gsub__fecha_tabela(s); }
            } fecha{slot_hist};
            if (hist.record_count() == 0)
                return;
            // Only the first texts row, the one with the lowest id, decides whether the
            // consultation counts as undiagnosed.
            hist.move_first();
            if (somente && !sem_diagnostico(hist.value(QStringLiteral("Diagnostico"))))
                return;

            const QDate d = data_de(rs.value(QStringLiteral("Data")));
            if (!d.isValid())
                return;
            const QString chave_consulta = kConsultaConsulta + id5(id_consulta);
            // The LEFT JOIN keeps consultations whose patient row is missing; their name is shown
            // as a blank.
            const QString nome = rs.is_null(QStringLiteral("Nome")) ? QStringLiteral(" ") : rs.text(QStringLiteral("Nome"));
            const QString idade = texto_idade(rs.value(QStringLiteral("Nascimento")), opcoes.hoje);
            arvore.adicionar(chave_consulta, kConsultaRaiz + d.toString(QStringLiteral("yyyyMMdd")),
                             linha_pessoa(nome, idade, rs.value(QStringLiteral("Id_paciente"))),
                             QStringLiteral("key__pasta_fechada_az"));

            for (hist.move_first(); !hist.eof(); hist.move_next()) {
                // An inner step, so a texts row that fails loses only its own exam and leaves, not
                // the rest of the consultation.
                passo([&] {
                    const QVariant id_hist = hist.value(QStringLiteral("id_consulta_historicos"));
                    const QVariant tipo = hist.value(QStringLiteral("id_tipo_exame"));
                    if (ausente(id_hist) || ausente(tipo) || tipo.toLongLong() <= 0)
                        return;
                    // A texts row gets an exam node only when the lookup of its type among the
                    // consultation's traces answers 1.
                    if (gfun__existe_registro(slot_exame,
                                              QStringLiteral("SELECT * FROM Consulta_Lista_de_exames "
                                                             "WHERE Id_indice_consulta = ? AND Id_Tipo_Exame = ?"),
                                              {id_consulta.toLongLong(), tipo.toLongLong()}) != 1)
                        return;
                    const QString chave_exame = kConsultaExame + id5(id_hist);
                    arvore.adicionar(chave_exame, chave_consulta, fun__retorno_nome_exame(tipo.toInt()),
                                     QStringLiteral("key__exame_") + plain(tipo));
                    if (!detalhes)
                        return;
                    const QString chave_folha = kConsultaFolha + id5(id_hist);
                    // All three leaves are added here even when their texts are missing, so a
                    // detailed exam shows its grey labels too.
                    const Folha fdg = folha_diagnostico(hist.value(QStringLiteral("Diagnostico")));
                    arvore.adicionar(chave_folha + QStringLiteral("DG"), chave_exame, fdg.texto, fdg.imagem);
                    const Folha fhc = folha_historia(hist.value(QStringLiteral("Historia_Clinica")));
                    arvore.adicionar(chave_folha + QStringLiteral("HC"), chave_exame, fhc.texto, fhc.imagem);
                    const Folha faf = folha_avaliacao(hist.value(QStringLiteral("Avaliacao_Final")));
                    arvore.adicionar(chave_folha + QStringLiteral("AF"), chave_exame, faf.texto, faf.imagem);
                });
            }
        });
    }
    gsub__fecha_tabela(slot);
}

} // namespace

// ---- ArvoreMapa ------------------------------------------------------------------

bool ArvoreMapa::adicionar(const QString& key, const QString& parent, const QString& texto,
                           const QString& imagem)
{
    // Refuses an empty or repeated key, a parent not yet added and an unknown picture, returning
    // false and changing nothing. A refusal spreads downwards: exam type 11 would ask for
    // key__exame_11, which is not listed, so its node is left out and its leaves then find no
    // parent.
    if (key.isEmpty() || indice_.contains(key))
        return false;
    if (!parent.isEmpty() && !indice_.contains(parent))
        return false;
    if (!imagem_existe(imagem))
        return false;
    // The index is the size before the push, which is the position the new node takes, so these
    // two lines must keep their order.
    indice_.insert(key, static_cast<int>(nos_.size()));
    nos_.push_back({key, parent, texto, imagem});
    return true;
}

void ArvoreMapa::limpar()
{
    nos_.clear();
    indice_.clear();
}

const NoMapa* ArvoreMapa::no(const QString& key) const
{
    const auto it = indice_.constFind(key);
    // The pointer leads into nos_, so do not hold it across a later adicionar or limpar.
    return it == indice_.constEnd() ? nullptr : &nos_[static_cast<size_t>(*it)];
}

// ---- Pictures ------------------------------------------------------------------------

const QStringList& imagens_mapa()
{
    // A picture must be listed here before a node can use it, since adicionar checks every name
    // against this list.
    static const QStringList lista = {
        QStringLiteral("key__pasta_aberta"),      QStringLiteral("key__pasta_fechada"),
        QStringLiteral("key__consulta_existe"),   QStringLiteral("key__consulta_nao_existe"),
        QStringLiteral("key__folha_vermelha"),    QStringLiteral("key__folha_cinza"),
        QStringLiteral("key__folha_azul"),        QStringLiteral("key__folha_amarela"),
        QStringLiteral("key__folha_preta"),       QStringLiteral("key__exame_1"),
        QStringLiteral("key__exame_2"),           QStringLiteral("key__exame_3"),
        QStringLiteral("key__exame_4"),           QStringLiteral("key__exame_5"),
        QStringLiteral("key__exame_6"),           QStringLiteral("key__exame_7"),
        QStringLiteral("key__pasta_aberta_az"),   QStringLiteral("key__pasta_fechada_az"),
        QStringLiteral("key__pasta_aberta_vm"),   QStringLiteral("key__pasta_fechada_vm"),
        QStringLiteral("key__exame_8"),           QStringLiteral("key__exame_9"),
        QStringLiteral("key__exame_10"),
    };
    return lista;
}

bool imagem_existe(const QString& imagem)
{
    return imagens_mapa().contains(imagem);
}

// ---- Texts ------------------------------------------------------------------------------

QString fun__mensagem(const QString& texto)
{
    if (texto.isEmpty() || QString(texto).remove(QLatin1Char(' ')).isEmpty())
        return QString();
    // Each run of line breaks becomes one semicolon followed by a space for every further break,
    // so the length stays the same: "a", CR, LF, "b" turns into "a; b".
    auto quebra = [](QChar c) { return c == QChar(13) || c == QChar(10) || c == QChar(11); };
    QString saida;
    int i = 0;
    const int n = texto.size();
    while (i < n) {
        if (!quebra(texto[i])) {
            saida += texto[i++];
            continue;
        }
        int fim = i;
        while (fim < n && quebra(texto[fim]))
            ++fim;
        const int corrida = fim - i;
        // Only a run of two or more is dropped at the end. "a" with CR LF after it gives "a",
        // while a single LF gives "a;".
        if (fim == n && corrida >= 2)
            break;  // a run of breaks at the very end goes
        saida += QLatin1Char(';');
        saida += QString(corrida - 1, QLatin1Char(' '));
        i = fim;
    }
    return saida;
}

QString texto_idade(const QVariant& nascimento, const QDate& hoje)
{
    const QString anos = platform::LoadResString(151);
    const QDate n = data_de(nascimento);
    if (!n.isValid())
        return QStringLiteral(" ") + anos;
    // The year difference is one too many until the birthday arrives: born 15/06/2000, the age is
    // 23 on 14/06/2024 and 24 the day after.
    int idade = hoje.year() - n.year();
    if (n.month() > hoje.month() || (n.month() == hoje.month() && n.day() > hoje.day()))
        --idade;
    return QString::number(idade) + QStringLiteral(" ") + anos;
}

QString fun__retorno_nome_exame(int32_t codigo)
{
    const QString slot = QStringLiteral("qry_tipo_exame");
    // An empty name means the query or the read failed, while a code without a row gives "Exame
    // indefinido". Read errors are caught here so that the slot is still closed.
    if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM Tipo_Exame WHERE Id_Tipo_Exame = ?"), {codigo}) != 0)
        return QString();
    QString nome;
    try {
        database::Recordset& rs = database::recordset(slot);
        if (rs.record_count() == 0) {
            nome = QStringLiteral("Exame indefinido");
        } else {
            rs.move_first();
            nome = rs.text(QStringLiteral("Tipo_exame"));
        }
    } catch (const std::exception&) {
        nome.clear();
    }
    gsub__fecha_tabela(slot);
    return nome;
}

// ---- Filters and the build -----------------------------------------------------------

ClausulaData clausula_data(bool apenas_data, const QString& texto_dias, const QDate& hoje)
{
    // An empty clause means no date limit. That is the result when the option is off and also when
    // the day text is blank, not a number or negative.
    if (!apenas_data)
        return {};
    const QString t = texto_dias.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const int dias = t.toInt(&ok);
    if (!ok || dias < 0)
        return {};
    const QString formato = QStringLiteral("yyyy-MM-dd");
    // Both ends are included: 7 days on 2024-03-10 gives 2024-03-03 to 2024-03-10, and 0 days
    // gives today alone. The clause names Consulta.Data, so a query that uses it must not give
    // that table an alias.
    return {QStringLiteral(" WHERE Consulta.Data BETWEEN ? AND ? "),
            {hoje.addDays(-dias).toString(formato), hoje.toString(formato)}};
}

// raizes_datas has to run before consultas_datas, because a consultation whose day root is absent
// is refused. The clause is worked out once so that both trees cover the same days.
void fun__carrega_arvore(const OpcoesArvore& opcoes, ArvoreMapa& pacientes, ArvoreMapa& consultas)
{
    const ClausulaData clausula = clausula_data(opcoes.apenas_data, opcoes.texto_dias, opcoes.hoje);
    arvore_pacientes(opcoes, clausula, pacientes);
    raizes_datas(clausula, consultas);
    consultas_datas(opcoes, clausula, consultas);
}

// ---- Expansion -----------------------------------------------------------------------------

bool no_expandido(const QString& key, const QString& str_mapa_expandido, const QString& str_mapa_detalhes)
{
    if (str_mapa_expandido != QLatin1String("SIM"))
        return false;
    // Without details, exam nodes stay closed even when the rest of the tree is expanded. Any
    // value other than exactly "SIM" counts as no.
    if (str_mapa_detalhes != QLatin1String("SIM") &&
        (key.startsWith(kPacienteExame) || key.startsWith(kConsultaExame)))
        return false;
    return true;
}

QString imagem_aberta(const QString& key)
{
    // key__paciente_1_00012 is cut to key__paciente_1_ and gets the open date folder. Exam nodes
    // and leaves match nothing and return an empty name, as they have no open picture.
    const QString inicio = key.left(16);
    if (inicio == kPacienteRaiz || inicio == kConsultaRaiz)
        return QStringLiteral("key__pasta_aberta");
    if (inicio == kPacienteData)
        return QStringLiteral("key__pasta_aberta_vm");
    if (inicio == kConsultaConsulta)
        return QStringLiteral("key__pasta_aberta_az");
    return QString();
}

// ---- Day box and place --------------------------------------------------------------------

QString texto_caixa_dias(int16_t dias)
{
    // Pads to exactly four characters, so 30 becomes "30" and two blanks; dias_da_caixa trims them
    // off again.
    return (QString::number(dias) + QStringLiteral("    ")).left(4);
}

// A blank box reads as 0 here, whereas clausula_data takes blank text as no limit. Blanks between
// digits are rejected, and four digits at most keep the value within int16_t.
std::optional<int16_t> dias_da_caixa(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return int16_t(0);
    if (t.size() > 4)
        return std::nullopt;
    // isDigit also accepts digits of other scripts, which the comparison with '9' shuts out.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    return static_cast<int16_t>(t.toInt());
}

// Both width and height are taken from the records window's width, and the map is centred across
// it. A width of 1000 and a bar of 40 give top 80, width 700, height 600 and left 500 - 350 = 150.
GeometriaMapa geometria_mapa(int largura_cadastro, int altura_barra_cadastro)
{
    GeometriaMapa g;
    g.top = 2 * altura_barra_cadastro;
    g.width = static_cast<int>(std::lround(0.7 * largura_cadastro));
    g.height = static_cast<int>(std::lround(0.6 * largura_cadastro));
    g.left = largura_cadastro / 2 - g.width / 2;
    return g;
}

} // namespace mapa
