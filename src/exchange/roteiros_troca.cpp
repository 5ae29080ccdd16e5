/*
 * Moves exam protocols between the local database and archives holding a single database entry.
 * Export builds a database from the chosen ids and has it packed under the 2.1 entry name; opening
 * an archive checks that entry name, extracts the database into the work folder and lists its
 * protocols through the auxiliary connection. Import then reopens that extracted database by
 * folder and file name, whose prefix selects the 2.1 or 2.0 reading, and writes rows with new
 * local keys inside one transaction. Opening and importing share the one auxiliary connection, and
 * each closes it before returning.
 */
#include "exchange/roteiros_troca.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/configuracao_20.h"
#include "exchange/configuracao_sem_valor.h"
#include "exchange/importacao_pacientes.h"
#include "exchange/sql_troca.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace exchange {

namespace {

// Module and window names that the error boxes below give as the place of a failure.
const QString kModulo = QStringLiteral("bas__22_funcoes_gerais");
const QString kJanelaImportar = QStringLiteral("frm__22_roteiros_importar");

// A failure whose message has already been shown.
using importacao::ja_informado;

using sql::executa;
using sql::insere;
using sql::proxima_chave;

} // namespace

// Pads the id with zeros to at least five digits after the letter: 'R' and 42 give "R00042". A
// longer id is not cut, so 123456 gives "R123456".
QString chave_item(QChar letra, int32_t id)
{
    return QString(letra) + QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'));
}

// Reverse of chave_item: drops the first character, whatever it is, and reads the rest as a
// number, so "R00042" gives 42. Text that is not a number gives 0.
int32_t id_da_chave(const QString& chave)
{
    return int32_t(chave.mid(1).toLongLong());
}

// Equal names are put in id order, so the list comes out the same on each call.
std::vector<item_roteiro> roteiros_instalados()
{
    std::vector<item_roteiro> lista;
    QSqlQuery q = executa(database::cnt_banco(),
                          QStringLiteral("SELECT id_roteiro, Nome, id_tipo_exame FROM roteiros "
                                         "ORDER BY Nome COLLATE NOME_CI, id_roteiro"));
    while (q.next())
        lista.push_back({int32_t(q.value(0).toLongLong()), q.value(1).toString(), uint8_t(q.value(2).toInt())});
    return lista;
}

// Copies each protocol, its exams and the configurations they use from the local database (main)
// into the new archive database (arq). The three tables are created first, so an empty id list
// still gives a database with all of them. If protocols 4 and 9 both use configuration 12, the
// pass for 9 leaves it out because arq already holds it.
void monta_banco_roteiros(const QString& caminho_banco, const std::vector<int32_t>& ids)
{
    BancoArquivo banco(caminho_banco);
    for (const char* tabela : {"roteiros", "roteiros_dados", "Configuracao_Exame"})
        banco.cria_tabela(QString::fromLatin1(tabela));
    for (int32_t id : ids) {
        banco.copia_linhas(QStringLiteral("roteiros"), QStringLiteral("id_roteiro=?"), {id});
        banco.copia_linhas(QStringLiteral("roteiros_dados"), QStringLiteral("id_roteiro=?"), {id});
        // A configuration several exams or protocols use is stored once.
        banco.copia_linhas(QStringLiteral("Configuracao_Exame"),
                           QStringLiteral("Id_Configuracao_Exame IN (SELECT Id_Configuracao_Exame FROM "
                                          "main.roteiros_dados WHERE id_roteiro=?) AND Id_Configuracao_Exame "
                                          "NOT IN (SELECT Id_Configuracao_Exame FROM arq.Configuracao_Exame)"),
                           {id});
    }
    banco.fecha();
}

// The entry name passed here decides how the archive is read later: abre_arquivo_roteiros compares
// the entry with the same constant before accepting it as 2.1.
bool exporta_roteiros(const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                      const std::vector<int32_t>& ids, QString* erro, const platform::ZipProgressHandler& progresso)
{
    return exporta_arquivo(pasta_dados, nome_pasta, arquivo, QString::fromLatin1(kEntradaRoteiros21),
                           [&ids](const QString& banco) { monta_banco_roteiros(banco, ids); }, erro, progresso);
}

// Needs the auxiliary connection already open on the archive database. An archive without
// protocols gives an empty list, while a failed statement gives nullopt, which
// abre_arquivo_roteiros turns into a refusal.
std::optional<std::vector<item_roteiro>> roteiros_do_arquivo()
{
    try {
        std::vector<item_roteiro> lista;
        QSqlQuery q = executa(database::cnt_importa(),
                              QStringLiteral("SELECT id_roteiro, Nome, id_tipo_exame FROM roteiros "
                                             "ORDER BY Nome COLLATE NOME_CI, id_roteiro"));
        while (q.next())
            lista.push_back(
                {int32_t(q.value(0).toLongLong()), q.value(1).toString(), uint8_t(q.value(2).toInt())});
        return lista;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Compares the beginning of the name, ignoring case, so text after the 2.1 entry name does not
// change the answer.
bool banco_versao_2_1(const QString& arquivo_banco)
{
    return arquivo_banco.toUpper().startsWith(QString::fromLatin1(kEntradaRoteiros21));
}

// Each exit sets situacao, and a message precedes it except where the auxiliary connection does
// not open. On success the extracted database stays in the work folder and arquivo_banco holds its
// bare file name, which fun__importar_roteiro takes together with the folder.
arquivo_roteiros abre_arquivo_roteiros(const QString& arquivo, const QString& pasta)
{
    arquivo_roteiros r;
    QString motivo;
    // Captures motivo by reference, so a reason that banco_legivel fills in later appears on a
    // second line of the message; before that point the message has one line.
    auto recusa = [&] {
        platform::MsgBox(texto_arquivo_com_problemas(arquivo) + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo),
                         platform::vbExclamation, platform::LoadResString(7019));
        r.situacao = arquivo_roteiros::problema;
        return r;
    };
    // A work folder this user cannot use is said as such: the archive is
    // not at fault.
    QString sem_pasta;
    if (!prepara_pasta_trabalho(pasta, &sem_pasta)) {
        platform::MsgBox(sem_pasta, platform::vbExclamation, platform::LoadResString(7019));
        r.situacao = arquivo_roteiros::problema;
        return r;
    }
    const std::optional<EntradaUnica> entrada = entrada_unica(arquivo);
    if (!entrada)
        return recusa();
    // Upper case on this side makes the comparison ignore case. Unlike banco_versao_2_1, the whole
    // name must match here.
    const QString nome_entrada = entrada->nome.toUpper();
    r.versao_2_1 = nome_entrada == QString::fromLatin1(kEntradaRoteiros21);
    if (!r.versao_2_1 && nome_entrada != QString::fromLatin1(kEntradaRoteiros20)) {
        platform::MsgBox(platform::LoadResString(31272));
        r.situacao = arquivo_roteiros::outra_versao;
        return r;
    }
    // A refusal names the archive chosen, not its work copy.
    QString sem_espaco;
    const QString extraido = banco_legivel(extrai_entrada(arquivo, pasta, 0, {}, &sem_espaco), &motivo, arquivo);
    // Tested before the empty result below, so that lack of room gets its own message instead of
    // the one blaming the archive.
    if (!sem_espaco.isEmpty()) {
        // The data folder lacks room: the archive is not at fault.
        platform::MsgBox(sem_espaco, platform::vbExclamation, platform::LoadResString(7019));
        prepara_pasta_trabalho(pasta);
        r.situacao = arquivo_roteiros::problema;
        return r;
    }
    if (extraido.isEmpty()) {
        prepara_pasta_trabalho(pasta);
        return recusa();
    }
    r.arquivo_banco = QFileInfo(extraido).fileName();
    gsub__conecta_bd_auxiliar(pasta, r.arquivo_banco, arquivo);
    // The connecting call returns nothing, so its outcome is read from the connection state.
    if (!database::auxiliary_connection_open()) {
        prepara_pasta_trabalho(pasta);
        r.situacao = arquivo_roteiros::problema;
        return r;
    }
    std::optional<std::vector<item_roteiro>> lista = roteiros_do_arquivo();
    // Closed before the list is tested, so that both outcomes leave the connection free and the
    // database is no longer open when the work folder is prepared again.
    gsub__desconecta_bd_auxiliar();
    if (!lista) {
        prepara_pasta_trabalho(pasta);
        return recusa();
    }
    r.situacao = arquivo_roteiros::listado;
    r.data_hora = entrada->data_hora;
    r.roteiros = std::move(*lista);
    return r;
}

// Copies one configuration from the archive into the local table and returns its new key. Returns
// 0 when the archive has no such row, and also after a failure, whose error box is shown here; no
// standard exception reaches the caller. str_tipo_exame replaces the archived exam type, and a
// null str_ouvido_ausente leaves an empty ear as it is.
int32_t gfun__importa_configuracao_exame_versao_2_1(int32_t lng_id_configuracao_exame,
                                                    const QString& str_tipo_exame,
                                                    const QString& str_ouvido_ausente)
{
    try {
        // The archive's values by position, as the query gives them.
        std::optional<QVariantList> lida;
        // The values are copied out inside the callback, so nothing below depends on the archive
        // query still being open.
        sql::executa_e_le(database::cnt_importa(),
                          QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"),
                          {lng_id_configuracao_exame}, [&lida](QSqlQuery& origem) {
                              if (!origem.next())
                                  return;
                              const int n = origem.record().count();
                              QVariantList v;
                              v.reserve(n);
                              for (int k = 0; k < n; ++k)
                                  v << origem.value(k);
                              lida = std::move(v);
                          });
        if (!lida)
            return 0;
        const QVariantList& linha = *lida;
        const QStringList colunas = sql::colunas(QStringLiteral("Configuracao_Exame"));
        const int32_t chave = proxima_chave(QStringLiteral("Configuracao_Exame"), QStringLiteral("Id_Configuracao_Exame"));
        QVariantList valores{chave};
        valores.reserve(colunas.size());
        // Values are matched by position, so the local column order must follow the archive's,
        // with newer columns at the end. Column 0 is the key and already has its new value. With
        // ten local columns, an archive row of nine gets the default for the last one if that is
        // str_Tipo_de_Fone; a row of eight fails at position 8. Surplus archive values are
        // ignored.
        for (int k = 1; k < colunas.size(); ++k) {
            if (k < linha.size()) {
                valores << linha.value(k);
            } else if (k == colunas.size() - 1 &&
                       colunas[k].compare(QStringLiteral("str_Tipo_de_Fone"), Qt::CaseInsensitive) == 0) {
                // Archives written before the transducer column existed.
                valores << QStringLiteral("TDH-39");
            } else {
                throw platform::RuntimeError(3265, QStringLiteral("Item not found in this collection."));
            }
        }
        // Greater than 0 excludes both a column not found (-1) and the key in position 0.
        const int tipo = colunas.indexOf(QStringLiteral("Str_Tipo_Exame"));
        if (tipo > 0)
            valores[tipo] = str_tipo_exame;
        // Fills the ear only where the archive left it null or empty; an ear already recorded is
        // kept.
        if (!str_ouvido_ausente.isNull())
            for (int k = 1; k < colunas.size(); ++k)
                if (colunas[k].compare(QStringLiteral("str_ouvido"), Qt::CaseInsensitive) == 0 &&
                    (valores[k].isNull() || valores[k].toString().isEmpty()))
                    valores[k] = str_ouvido_ausente;
        insere(QStringLiteral("Configuracao_Exame"), colunas, valores);
        return chave;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__importa_configuracao_exame_versao_2_1"), kModulo, e, true);
        return 0;
    }
}

// Imports the marked protocols in list order, replacing a local one of the same name after a Yes.
// kImportacaoConcluida means all were written, kImportacaoInterrompida that a No ended the run
// with the earlier ones kept, and kImportacaoFalhou that the run was not committed.
int32_t fun__importar_roteiro(const QString& pasta, const QString& arquivo_banco,
                              const std::vector<item_roteiro>& marcados,
                              const std::function<bool(int32_t)>& exclui_roteiro, const ganchos_importacao& ganchos)
{
    gsub__conecta_bd_auxiliar(pasta, arquivo_banco);
    if (!database::auxiliary_connection_open())
        return kImportacaoFalhou;
    // Closes the auxiliary connection on every way out from here on. It is declared outside the
    // try block, so the archive queries inside are destroyed before the connection is closed.
    struct fecha_auxiliar {
        ~fecha_auxiliar()
        {
            if (database::auxiliary_connection_open())
                gsub__desconecta_bd_auxiliar();
        }
    } fecha;

    const bool versao_2_1 = banco_versao_2_1(arquivo_banco);
    // Names the stage for the error box at the end; it is changed as the run moves from the
    // protocol row to its exams and set back for the next protocol.
    QString procedimento = QStringLiteral("fun__importar_roteiro");
    try {
        const QSqlDatabase arq = database::cnt_importa();
        // Size of the run: one step per exam, or one for a protocol without.
        int contador = 0;
        for (const item_roteiro& item : marcados) {
            QSqlQuery q = executa(arq, QStringLiteral("SELECT COUNT(*) FROM roteiros_dados WHERE id_roteiro=?"),
                                  {item.id_roteiro});
            // A protocol with three exams counts 3 and one without exams counts 1, so these two
            // give a maximum of 4 + 2 = 6.
            contador += q.next() ? std::max(1, q.value(0).toInt()) : 1;
        }
        const int maximo = contador + 2;
        if (ganchos.maximo)
            ganchos.maximo(maximo);
        if (ganchos.valor)
            ganchos.valor(0);
        contador = 0;
        // Called once for each protocol row and once for each exam, which can exceed the maximum:
        // four protocols of three exams give a maximum of 14 but 16 calls. The test keeps the last
        // two from being reported.
        auto avanca = [&] {
            ++contador;
            if (contador <= maximo && ganchos.valor)
                ganchos.valor(contador);
        };

        const QStringList colunas_dados = sql::colunas(QStringLiteral("roteiros_dados"));
        // Every exam is judged, before the run ends, as the protocol loader
        // reads it, with its configuration as it was written: an archive
        // holding one it could not open is refused whole.
        conferencia_tracados conferencia;
        const sql::ultima_gravacao configuracao_gravada(QStringLiteral("Configuracao_Exame"));
        // One transaction covers all protocols, so a failure in a later one also discards those
        // before it. The commits are at the end of the run and at a No answer.
        database::TransactionGuard transacao;
        for (const item_roteiro& item : marcados) {
            procedimento = QStringLiteral("fun__importar_roteiro");
            if (ganchos.status)
                ganchos.status(platform::LoadResString(31273) + item.nome + "] \r");
            QSqlQuery origem = executa(arq, QStringLiteral("SELECT Nome, id_tipo_exame FROM roteiros WHERE id_roteiro=?"),
                                       {item.id_roteiro});
            // The name and type written come from the archive row, not from the list item, so a
            // marked id without a row ends the run.
            if (!origem.next())
                throw platform::RuntimeError(3021, QStringLiteral("No current record."));
            const QString nome = origem.value(0).toString();
            const QVariant tipo = origem.value(1);
            // The protocol window lists a protocol by its type, with SQL.
            conferencia.tipo(tipo, QStringLiteral("roteiros.id_tipo_exame"));

            QSqlQuery local = executa(database::cnt_banco(),
                                      QStringLiteral("SELECT id_roteiro FROM roteiros WHERE Nome=? COLLATE NOME_CI "
                                                     "ORDER BY id_roteiro LIMIT 1"),
                                      {nome});
            if (local.next()) {
                const int32_t existente = int32_t(local.value(0).toLongLong());
                // Ends the read on the local table before the question is asked and before
                // exclui_roteiro changes that table.
                local.finish();
                const int resposta = platform::MsgBox(
                    platform::LoadResString(31274) + nome + platform::LoadResString(31275),
                    platform::vbYesNo | platform::vbDefaultButton2);
                if (resposta != platform::vbYes) {
                    // Without this commit, the protocols imported before the No would be lost with
                    // the transaction.
                    transacao.commit();
                    return kImportacaoInterrompida;
                }
                // The exception leaves without a commit and is caught apart from the others below,
                // so that no second error box appears.
                if (!exclui_roteiro(existente))
                    throw ja_informado{};
            }
            // The old protocol is gone by now; the new one gets a key of its own instead of taking
            // over the old id.
            const int32_t id_novo = proxima_chave(QStringLiteral("roteiros"), QStringLiteral("id_roteiro"));
            insere(QStringLiteral("roteiros"), {QStringLiteral("id_roteiro"), QStringLiteral("Nome"),
                                                QStringLiteral("id_tipo_exame")},
                   {id_novo, nome, tipo});
            avanca();

            procedimento = versao_2_1 ? QStringLiteral("sub__processa_importacao_roteiro_2_1")
                                      : QStringLiteral("sub__processa_importacao_roteiro_2_0");
            QSqlQuery exames =
                executa(arq, QStringLiteral("SELECT * FROM roteiros_dados WHERE id_roteiro=?"), {item.id_roteiro});
            while (exames.next()) {
                const QSqlRecord linha = exames.record();
                const int32_t id_dados =
                    proxima_chave(QStringLiteral("roteiros_dados"), QStringLiteral("id_roteiro_dados"));
                if (versao_2_1) {
                    // Exam rows are matched by position too, but with no default for a short row:
                    // it fails. Extra columns in the archive are ignored.
                    if (linha.count() < colunas_dados.size())
                        throw platform::RuntimeError(3265, QStringLiteral("Item not found in this collection."));
                    // The first two columns are the row's own key and its protocol's key. Both are
                    // replaced, so the copy from the archive starts at position 2.
                    QVariantList valores{id_dados, id_novo};
                    for (int k = 2; k < colunas_dados.size(); ++k)
                        valores << linha.value(k);
                    // One position serves both the local values and the archive row, which relies
                    // on the shared column order.
                    const int posicao = colunas_dados.indexOf(QStringLiteral("Id_Configuracao_Exame"));
                    // A configuration without its ear takes the ear of the
                    // exam's channel, as a 2.0 one does.
                    const QString ouvido_canal =
                        gfun__ouvido_exame_roteiro(QVariant(), valores[colunas_dados.indexOf(QStringLiteral("id_canal"))]);
                    // An exam whose configuration the archive lacks could never
                    // fill a consultation: the archive is refused, as a patient
                    // archive is.
                    valores[posicao] = importacao::configuracao_importada(
                        linha.value(posicao).toLongLong(), [&ouvido_canal](int32_t chave) {
                            return gfun__importa_configuracao_exame_versao_2_1(chave, QStringLiteral("Roteiro"),
                                                                               ouvido_canal);
                        });
                    // The configuration is already written and valores holds its new key, so the
                    // check sees the exam as it will be stored, just before the row is inserted.
                    conferencia.confere_exame_roteiro(
                        {colunas_dados, valores}, importacao::configuracao_da_linha(configuracao_gravada, valores[posicao]));
                    insere(QStringLiteral("roteiros_dados"), colunas_dados, valores);
                } else {
                    // Reads 2.0 rows by column name, so their column order does not matter; a
                    // missing column ends the run instead of giving an empty value.
                    auto campo = [&linha](const char* nome) {
                        const int k = linha.indexOf(QString::fromLatin1(nome));
                        if (k < 0)
                            throw platform::RuntimeError(3265, QStringLiteral("Item not found in this collection."));
                        return linha.value(k);
                    };
                    const QVariant id_exame = campo("id_exame");
                    const QVariant canal = campo("id_canal");
                    const QVariant vezes = campo("Numero_de_Vezes");
                    // A configuration without its ear takes the ear of the
                    // exam's channel (1 left, 2 right, 3 both).
                    const QString ouvido_exame = gfun__ouvido_exame_roteiro(QVariant(), canal);
                    const int32_t configuracao = importacao::configuracao_importada(
                        campo("id_configuracao_exame").toLongLong(), [&ouvido_exame](int32_t chave) {
                            return gfun__importa_configuracao_exame_versao_2_0(chave, QStringLiteral("Roteiro"),
                                                                               ouvido_exame);
                        });
                    // Names the columns being written, in the same order as valores below; the two
                    // lists must be changed together.
                    const QStringList colunas{QStringLiteral("id_roteiro_dados"), QStringLiteral("id_roteiro"),
                                              QStringLiteral("id_exame"),         QStringLiteral("id_canal"),
                                              QStringLiteral("Numero_de_Vezes"),  QStringLiteral("Id_Configuracao_Exame")};
                    const QVariantList valores{id_dados, id_novo, id_exame, canal, vezes, configuracao};
                    conferencia.confere_exame_roteiro(
                        {colunas, valores}, importacao::configuracao_da_linha(configuracao_gravada, configuracao));
                    insere(QStringLiteral("roteiros_dados"), colunas, valores);
                }
                avanca();
            }
        }
        // Reached only when every marked protocol and exam has been checked and written.
        transacao.commit();
        return kImportacaoConcluida;
    } catch (const ja_informado&) {
        // The message was shown where the failure happened, so only the result is returned.
        return kImportacaoFalhou;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedimento, kJanelaImportar, e);
        return kImportacaoFalhou;
    }
}

} // namespace exchange
