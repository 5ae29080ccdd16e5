/*
 * Reads and changes protocols and their exams in the database on behalf of the protocol windows.
 * Queries go through abre, which opens a named recordset slot that the calling function closes
 * again. The commands that write run inside em_transacao, so their statements take effect together
 * or not at all. A database failure travels as ja_informado up to em_transacao, which turns it
 * into a false result. grava_exame is the longest path: it checks or numbers the exam row, writes
 * the configuration, then the row that points to it.
 */
#include "protocols/roteiros_comandos.h"

#include "config/config_row_writer.h"
#include "config/exam_validation.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace roteiros {

namespace {

const QString kModulo = QStringLiteral("frm__22_roteiros");
// Names of the slots recordsets are opened in. executa uses and closes qry_tabela_aux, so a
// statement run through it leaves a recordset open in another slot alone.
const QString QRY_TABELA = QStringLiteral("qry_tabela");
const QString QRY_TABELA_AUX = QStringLiteral("qry_tabela_aux");
const QString QRY_ROTEIROS = QStringLiteral("qry_roteiros");
const QString QRY_TIPO_EXAME = QStringLiteral("qry_tipo_exame");

// A failure the database layer has already shown: the command stops (and
// its transaction rolls back) without a second message.
struct ja_informado {};

// The reference belongs to the slot, so callers copy out what they need before closing the slot
// with gsub__fecha_tabela. An opening result other than 0 is a failure and throws.
database::Recordset& abre(const QString& slot, const QString& sql, const QVariantList& valores = {})
{
    if (gfun__Abre_Tabela(slot, sql, valores) != 0)
        throw ja_informado{};
    return database::recordset(slot);
}

// Runs a statement whose rows nobody reads, through the same opening call as a query, and frees
// the slot at once.
void executa(const QString& sql, const QVariantList& valores)
{
    if (gfun__Abre_Tabela(QRY_TABELA_AUX, sql, valores) != 0)
        throw ja_informado{};
    gsub__fecha_tabela(QRY_TABELA_AUX);
}

// Stored configurations of a protocol's exam rows, except any row a
// consultation's trace also points to: those belong to the consultation.
const QString kApagaConfiguracoes = QStringLiteral(
    "DELETE FROM Configuracao_Exame WHERE Id_Configuracao_Exame IN "
    "(SELECT Id_Configuracao_Exame FROM roteiros_dados WHERE id_roteiro=? %1 AND Id_Configuracao_Exame<>0) "
    "AND Id_Configuracao_Exame NOT IN (SELECT Id_Configuracao_Exame FROM Consulta_Lista_de_exames "
    "WHERE Id_Configuracao_Exame IS NOT NULL)");

// Returns true once the commit has gone through. An exception leaves the inner block first, so the
// guard is gone before a handler runs and the error box does not wait inside an open transaction.
// Types other than the two caught here pass on to the caller, which grava_exame relies on.
template <typename F>
bool em_transacao(const QString& procedimento, F&& corpo)
{
    try {
        database::TransactionGuard transacao;
        corpo();
        transacao.commit();
        return true;
    } catch (const ja_informado&) {
        return false;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedimento, kModulo, e);
        return false;
    }
}

} // namespace

// The text stored with a configuration for the ear code that roteiros_dados keeps in id_canal. A
// code outside 1 to 3 gives a null string.
QString texto_ouvido(uint8_t canal)
{
    switch (canal) {
    case 1: return QStringLiteral("Esquerdo");
    case 2: return QStringLiteral("Direito");
    case 3: return QStringLiteral("Ambos");
    default: return QString();
    }
}

// Ordered by id, so the first entry, the one indice_inicial falls back to, is the protocol with
// the lowest number.
std::vector<roteiro> roteiros_do_tipo(uint8_t tipo)
{
    std::vector<roteiro> lista;
    database::Recordset& rs =
        abre(QRY_ROTEIROS, QStringLiteral("SELECT * FROM roteiros WHERE id_tipo_exame=? ORDER BY id_roteiro"),
             {int(tipo)});
    for (rs.move_first(); !rs.eof(); rs.move_next())
        lista.push_back({int32_t(rs.integer(QStringLiteral("id_roteiro"))), rs.text(QStringLiteral("Nome")),
                         uint8_t(rs.integer(QStringLiteral("id_tipo_exame")))});
    gsub__fecha_tabela(QRY_ROTEIROS);
    return lista;
}

// Gives a position in the list, not an id. With ids 4, 7, 9 a preferred 7 gives 1, while 5 (not
// there) and 0 (no preference) both give 0. An empty list gives -1.
int indice_inicial(const std::vector<roteiro>& lista, int32_t id_preferido)
{
    if (lista.empty())
        return -1;
    if (id_preferido != 0)
        for (size_t i = 0; i < lista.size(); ++i)
            if (lista[i].id_roteiro == id_preferido)
                return int(i);
    return 0;
}

// Compares with the same NOME_CI collation as existe_nome, so both agree on which names are equal.
// Should several rows match, the lowest id is taken; without a match the result is empty.
std::optional<roteiro> roteiro_por_nome(const QString& nome)
{
    database::Recordset& rs =
        abre(QRY_TABELA, QStringLiteral("SELECT * FROM roteiros WHERE Nome = ? COLLATE NOME_CI ORDER BY id_roteiro"),
             {nome});
    std::optional<roteiro> r;
    if (rs.record_count() > 0) {
        rs.move_first();
        r = roteiro{int32_t(rs.integer(QStringLiteral("id_roteiro"))), rs.text(QStringLiteral("Nome")),
                    uint8_t(rs.integer(QStringLiteral("id_tipo_exame")))};
    }
    gsub__fecha_tabela(QRY_TABELA);
    return r;
}

std::optional<QString> nome_tipo_exame(uint8_t tipo)
{
    database::Recordset& rs =
        abre(QRY_TIPO_EXAME, QStringLiteral("SELECT * FROM Tipo_Exame WHERE id_tipo_exame=?"), {int(tipo)});
    std::optional<QString> nome;
    if (rs.record_count() > 0) {
        rs.move_first();
        nome = rs.text(QStringLiteral("Tipo_Exame"));
    }
    gsub__fecha_tabela(QRY_TIPO_EXAME);
    return nome;
}

// The lookup answers 1 when a row exists and a negative number on failure. The failure is thrown,
// so it cannot be mistaken for a free name.
bool existe_nome(const QString& nome)
{
    const int32_t r = gfun__existe_registro(
        QRY_TABELA, QStringLiteral("SELECT id_roteiro FROM roteiros WHERE Nome = ? COLLATE NOME_CI"), {nome});
    if (r < 0)
        throw ja_informado{};
    return r == 1;
}

// The checks on the text come first, so the database is asked just about a name that passes them.
// Trimming serves the blank test alone: three spaces count as `vazio`, but spaces around other
// text count towards the length, and a name of exactly kTamanhoNome characters is accepted.
nome_verificado verifica_nome(const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return nome_verificado::vazio;
    if (nome.size() > kTamanhoNome)
        return nome_verificado::longo;
    if (nome.contains(QLatin1Char('\'')))
        return nome_verificado::apostrofo;
    try {
        if (existe_nome(nome))
            return nome_verificado::existe;
    } catch (const ja_informado&) {
        // Unknown whether it exists: refuse rather than risk a second one.
        return nome_verificado::existe;
    }
    return nome_verificado::aceito;
}

int32_t inclui_roteiro(const QString& nome, uint8_t tipo)
{
    int32_t id = 0;
    const bool ok = em_transacao(QStringLiteral("mnu__roteiro_incluir_Click"), [&] {
        // Success is -1 for this call, unlike gfun__Abre_Tabela, where it is 0.
        if (gfun__Registro_Adiciona(QRY_ROTEIROS, QStringLiteral("roteiros"), QStringLiteral("id_roteiro")) != -1)
            throw ja_informado{};
        database::Recordset& rs = database::recordset(QRY_ROTEIROS);
        rs.set_value(QStringLiteral("Nome"), nome);
        rs.set_value(QStringLiteral("id_tipo_exame"), int(tipo));
        // Read while the new record is still open in the slot, which is closed below.
        id = int32_t(rs.integer(QStringLiteral("id_roteiro")));
        rs.update();
        gsub__fecha_tabela(QRY_ROTEIROS);
    });
    // The id may already be set when a later step fails. The caller then gets 0, not the number of
    // a row that was rolled back.
    return ok ? id : 0;
}

// Does not test the name; a caller has to put it through verifica_nome first.
bool renomeia_roteiro(int32_t id_roteiro, const QString& nome)
{
    return em_transacao(QStringLiteral("mnu__roteiro_renomear_Click"), [&] {
        executa(QStringLiteral("UPDATE roteiros SET Nome=? WHERE id_roteiro=?"), {nome, id_roteiro});
    });
}

// The order matters: the configurations are found through the protocol's roteiros_dados rows, so
// deleting those rows first would leave the configurations behind with nothing pointing to them.
bool fun__excluir_roteiro(int32_t id_roteiro)
{
    return em_transacao(QStringLiteral("fun__excluir_roteiro"), [&] {
        executa(kApagaConfiguracoes.arg(QString()), {id_roteiro});
        executa(QStringLiteral("DELETE FROM roteiros_dados WHERE id_roteiro=?"), {id_roteiro});
        executa(QStringLiteral("DELETE FROM roteiros WHERE id_roteiro=?"), {id_roteiro});
    });
}

// The same order as for a whole protocol, with the condition on id_exame narrowing both statements
// to one exam. The remaining exams keep their numbers, and numero_novo_exame can hand out the gap
// later.
bool exclui_exame(int32_t id_roteiro, int id_exame)
{
    return em_transacao(QStringLiteral("mnu__exame_excluir_Click"), [&] {
        executa(kApagaConfiguracoes.arg(QStringLiteral("AND id_exame=?")), {id_roteiro, id_exame});
        executa(QStringLiteral("DELETE FROM roteiros_dados WHERE id_roteiro=? AND id_exame=?"),
                {id_roteiro, id_exame});
    });
}

// Walks the exam numbers in ascending order beside a counter that starts at 1. Numbers 1, 2, 3
// give 4, and a protocol without exams gives 1.
int numero_novo_exame(int32_t id_roteiro)
{
    database::Recordset& rs =
        abre(QRY_TABELA, QStringLiteral("SELECT id_exame FROM roteiros_dados WHERE id_roteiro=? ORDER BY id_exame"),
             {id_roteiro});
    int numero = 1;
    if (rs.record_count() > 0) {
        int posicao = 1;
        bool achou = false;
        for (rs.move_first(); !rs.eof(); rs.move_next(), ++posicao) {
            const int exame = int(rs.integer(QStringLiteral("id_exame")));
            // The first number that differs from its position marks a gap, and the number just
            // below it is taken. With 1, 2, 4 the third position holds 4, so the result is 3; with
            // 1, 5 it is 4, the top of the gap.
            if (exame != posicao) {
                numero = exame - 1;
                achou = true;
                break;
            }
        }
        if (!achou) {
            rs.move_last();
            numero = int(rs.integer(QStringLiteral("id_exame"))) + 1;
        }
    }
    gsub__fecha_tabela(QRY_TABELA);
    return numero;
}

// An addition writes one exam row, or two when it is repeated for the other ear; a change rewrites
// one existing row and its configuration. All passes share one transaction, so a refusal or
// failure in the second also takes back the first.
resultado_gravacao grava_exame(typ__ini& copia, const gravacao_exame& g)
{
    resultado_gravacao recusa = resultado_gravacao::gravado;
    // Not derived from std::exception, so em_transacao lets it pass without an error box. The
    // reason travels in recusa, whose starting value `gravado` stands for no refusal.
    struct recusado {};
    bool ok = false;
    try {
        ok = em_transacao(QStringLiteral("cmd__ok_Click"), [&] {
            // Repeating adds a second pass just for an addition. Ear 1 with repeat gives a row for
            // ear 1 and then one for ear 2.
            const int passes = (g.inclusao && g.repetir) ? 2 : 1;
            uint8_t canal = g.canal;
            int32_t id_configuracao = g.inclusao ? 0 : g.id_configuracao_exame;
            const int32_t id_roteiro_dados = g.inclusao ? 0 : g.id_roteiro_dados;
            for (int passe = 0; passe < passes; ++passe) {
                if (!g.inclusao) {
                    // A change whose exam row has gone writes nothing.
                    const int32_t existe = gfun__existe_registro(
                        QRY_TABELA, QStringLiteral("SELECT id_roteiro_dados FROM roteiros_dados "
                                                   "WHERE id_roteiro_dados=? AND id_roteiro=?"),
                        {id_roteiro_dados, g.id_roteiro});
                    if (existe < 0)
                        throw ja_informado{};
                    // Either the row is no longer in this protocol or the caller had no row number
                    // to give.
                    if (existe != 1 || id_roteiro_dados == 0) {
                        recusa = resultado_gravacao::exame_ausente;
                        throw recusado{};
                    }
                }
                int numero = 0;
                if (g.inclusao) {
                    // Asked anew in each pass, inside the transaction, so the second pass counts
                    // the row just added. With exams 1 to 3 stored, the two ears become exams 4
                    // and 5.
                    numero = numero_novo_exame(g.id_roteiro);
                    if (numero > kMaximoExames) {
                        recusa = resultado_gravacao::limite;
                        throw recusado{};
                    }
                    // Back to 0 in each pass, or the second ear would reuse the configuration
                    // written for the first.
                    id_configuracao = 0;
                }
                // Validation comes before the write. Both calls use CANAL_ESQUERDO of copia
                // whichever ear is meant; the ear itself is recorded through texto_ouvido and in
                // id_canal.
                gsub__validar_configuracao_exames_typ_ini(g.tipo, CANAL_ESQUERDO, copia, g_ini_fabrica, false);
                if (!gsub__gravar_dados_typ_configuracao_banco(id_configuracao, g.tipo, CANAL_ESQUERDO,
                                                               texto_ouvido(canal), QStringLiteral("Roteiro"), copia,
                                                               g.fone, 0, 0))
                    throw ja_informado{};
                // Must follow the write above, which supplies the configuration id and would
                // otherwise overwrite these texts. A column name cannot be a bound value, so it
                // goes into the statement's text while the content is bound.
                for (const auto& [campo, texto] : g.mantidos)
                    executa(QStringLiteral("UPDATE Configuracao_Exame SET %1=? WHERE Id_Configuracao_Exame=?")
                                .arg(QLatin1String(campo->coluna)),
                            {texto, id_configuracao});
                // The exam row comes last because it stores the id of the configuration.
                if (g.inclusao) {
                    if (gfun__Registro_Adiciona(QRY_TABELA, QStringLiteral("roteiros_dados"),
                                                QStringLiteral("id_roteiro_dados")) != -1)
                        throw ja_informado{};
                    database::Recordset& rs = database::recordset(QRY_TABELA);
                    rs.set_value(QStringLiteral("id_roteiro"), g.id_roteiro);
                    rs.set_value(QStringLiteral("id_exame"), numero);
                    rs.set_value(QStringLiteral("Id_Configuracao_Exame"), id_configuracao);
                    rs.set_value(QStringLiteral("id_canal"), int(canal));
                    rs.set_value(QStringLiteral("Numero_de_vezes"), g.numero_de_vezes);
                    rs.update();
                    gsub__fecha_tabela(QRY_TABELA);
                } else {
                    // The configuration id is written too, so that a row whose
                    // configuration had gone points at the one just written.
                    executa(QStringLiteral("UPDATE roteiros_dados SET id_canal=?, Numero_de_vezes=?, "
                                           "Id_Configuracao_Exame=? WHERE id_roteiro_dados=?"),
                            {int(canal), g.numero_de_vezes, id_configuracao, id_roteiro_dados});
                }
                // Ear 3 already covers both sides, so a repeat stops after one row. Otherwise 1
                // becomes 2 and 2 becomes 1 for the next pass.
                if (g.repetir) {
                    if (canal == 3)
                        break;
                    canal = canal == 1 ? 2 : 1;
                }
            }
        });
    } catch (const recusado&) {
        // em_transacao lets it through: the guard has already rolled back.
    }
    // The refusal messages wait until here, after the rollback, so that no transaction stays open
    // while the operator reads them.
    if (recusa == resultado_gravacao::exame_ausente) {
        platform::MsgBox(platform::LoadResString(17003), platform::vbExclamation);
        return recusa;
    }
    if (recusa == resultado_gravacao::limite) {
        platform::MsgBox(platform::LoadResString(17002), platform::vbExclamation);
        return recusa;
    }
    // Without a refusal, false from em_transacao means a failure that has already been reported,
    // so no further message is shown.
    return ok ? resultado_gravacao::gravado : resultado_gravacao::falha;
}

} // namespace roteiros
