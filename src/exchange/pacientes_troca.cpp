/*
 * Exports chosen patients to an archive holding one database, and imports patients from such
 * archives. On export, monta_banco_pacientes copies the patients' rows table by table into a new
 * database, which exporta_arquivo packs. On import, abre_arquivo_pacientes recognizes the archive
 * and lists its patients; fun__importar then merges the marked ones in one transaction, matching
 * them by name and giving the copied rows local keys. The execucao object carries the run's shared
 * state: progress, clinic mapping, consultations written and traces seen. Archive rows are read
 * through the auxiliary connection, which must be open first.
 */
#include "exchange/pacientes_troca.h"

#include "acquisition/signal_encoding.h"
#include "acquisition/trace_load.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/importacao_pacientes.h"
#include "exchange/importacao_pacientes_10.h"
#include "exchange/importacao_pacientes_20.h"
#include "exchange/sql_troca.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QTime>
#include <cmath>

namespace exchange {

namespace {

using sql::executa;

const QString kJanelaImportar = QStringLiteral("frm__22_cadastro_paciente_importar");

// The columns the 2.1 and 2.0 readers look the archive's rows up by (the
// two versions name them alike, letter case aside).
const std::pair<const char*, const char*> kBuscasNoArquivo[] = {
    {"paciente", "id_paciente"},
    {"consulta", "id_paciente"},
    {"Clinica", "Id_Clinica"},
    {"consulta_historicos", "id_indice_consulta"},
    {"consulta_lista_de_exames", "id_indice_consulta"},
    {"consulta_sinais_aquisitados", "id_indice_lista_exames"},
    {"consulta_resultados_analise", "id_sinais_aquisitados"},
    {"Configuracao_Exame", "Id_Configuracao_Exame"},
};

// Rows of the consultations of the patients being exported, as a condition
// on a table that has `coluna` naming a consultation.
const QString kConsultasDoPaciente =
    QStringLiteral("%1 IN (SELECT id_indice_consulta FROM main.consulta WHERE id_paciente=?)");
// One level below the consultations: the exam lists that belong to them. %1 takes the column to
// test and the single ? the patient's id. The main. prefix keeps the subqueries on the installed
// database, since the archive being built, arq, has tables of the same names.
const QString kExamesDoPaciente = QStringLiteral(
    "%1 IN (SELECT Id_indice_lista_exames FROM main.Consulta_Lista_de_exames WHERE Id_indice_consulta IN "
    "(SELECT id_indice_consulta FROM main.consulta WHERE id_paciente=?))");
// One level further down, from patient to consultation to exam list to signal; used for the
// analysis results, which know their signal but not their patient.
const QString kSinaisDoPaciente = QStringLiteral(
    "%1 IN (SELECT Id_Sinais_Aquisitados FROM main.Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames IN "
    "(SELECT Id_indice_lista_exames FROM main.Consulta_Lista_de_exames WHERE Id_indice_consulta IN "
    "(SELECT id_indice_consulta FROM main.consulta WHERE id_paciente=?)))");

} // namespace

namespace importacao {

// Gathers the rows in memory before returning, so callers can run nested reads and writes while
// looping over them with no statement left open on the archive.
std::vector<QSqlRecord> linhas(const QString& sql_texto, const QVariantList& valores)
{
    std::vector<QSqlRecord> r;
    sql::executa_e_le(database::cnt_importa(), sql_texto, valores, [&r](QSqlQuery& q) {
        while (q.next()) {
            QSqlRecord linha = q.record();
            for (int k = 0; k < linha.count(); ++k) {
                const QVariant v = q.value(k);
                // SQLite can hold an infinite real (the literal 9e999 gives one). Such a value is
                // refused here, before a caller can write it to the installed database.
                if (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble()))
                    throw platform::RuntimeError(6, QStringLiteral("Overflow (%1)").arg(linha.fieldName(k)));
            }
            r.push_back(std::move(linha));
        }
    });
    return r;
}

// Gives the day as yyyy-MM-dd text, or the empty value as it came where that is allowed.
// "2019-03-07 14:30:00" becomes "2019-03-07"; "2019-02-30" fits the pattern but is no day and ends
// in error 13, as does "07/03/2019". An empty value that is not allowed raises error 94 instead.
QVariant data_do_arquivo(const QVariant& valor, const QString& coluna, bool vazia_permitida)
{
    const bool vazia = valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty());
    if (vazia) {
        if (vazia_permitida)
            return valor;
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null (%1)").arg(coluna));
    }
    // A date value that is not valid falls through to the type mismatch at the end, like a text
    // that does not match.
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
        if (valor.toDate().isValid())
            return valor.toDate().toString(Qt::ISODate);
    } else {
        // The day as the program writes it, alone or followed by the time
        // of day as the Jet reader gives it.
        static const QRegularExpression kDia(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2}))?$"));
        const QRegularExpressionMatch m = kDia.match(valor.toString().trimmed());
        if (m.hasMatch()) {
            const QDate dia = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
            // The time of day is dropped from the result but still has to be a real one:
            // "2019-03-07 25:00:00" is refused.
            const bool hora =
                m.captured(2).isEmpty() || QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss")).isValid();
            if (dia.isValid() && hora)
                return dia.toString(Qt::ISODate);
        }
    }
    throw platform::RuntimeError(13, QStringLiteral("Type mismatch (%1: '%2')").arg(coluna, valor.toString()));
}

// Turns the archive's clinic key into a local one. A clinic of the same name already installed is
// reused, otherwise the archive's row is inserted under a new key. Key 0 stands for no clinic and
// stays 0; a key that the archive has no row for becomes 0 as well.
int32_t clinica_local(execucao& e, qint64 id, const QString& colunas)
{
    if (id == 0)
        return 0;
    if (auto it = e.clinicas.constFind(id); it != e.clinicas.cend())
        return *it;
    // `colunas` goes into the statement as text, so it must come from the code and has to bring in
    // `nome`, which the search below reads. An archive can hold the same clinic several times, one
    // per consultation, hence the LIMIT 1.
    const std::vector<QSqlRecord> arq =
        linhas(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM Clinica WHERE Id_Clinica=? LIMIT 1"), {id});
    int32_t local = 0;
    if (!arq.empty()) {
        const QString nome = arq.front().value(QStringLiteral("nome")).toString();
        QSqlQuery q = executa(database::cnt_banco(),
                              QStringLiteral("SELECT id_clinica FROM clinica WHERE nome=? COLLATE NOME_CI "
                                             "ORDER BY id_clinica LIMIT 1"),
                              {nome});
        if (q.next()) {
            local = int32_t(q.value(0).toLongLong());
        } else {
            // The row is inserted with the archive's columns except for its key, which could
            // already belong to another clinic here.
            local = sql::proxima_chave(QStringLiteral("clinica"), QStringLiteral("id_clinica"));
            sql::insere_de(QStringLiteral("clinica"), arq.front(), {{QStringLiteral("id_clinica"), local}});
        }
    }
    // The answer is remembered for the rest of the run, 0 included, so that later consultations
    // naming the same clinic neither search again nor insert it twice.
    e.clinicas.insert(id, local);
    return local;
}

// Makes room for the incoming consultations of a patient already installed: for each one, at most
// one installed consultation of the same day is deleted. With three installed on a day and two
// arriving, the two with the lowest keys go and the third stays. The `data` values must already
// have passed data_do_arquivo, because the days are compared for equality in SQL.
void substitui_mesma_data(execucao& e, int32_t lng_id_paciente, const std::vector<QSqlRecord>& consultas)
{
    for (const QSqlRecord& c : consultas) {
        QSqlQuery q = executa(database::cnt_banco(),
                              QStringLiteral("SELECT id_indice_consulta FROM consulta WHERE id_paciente=? "
                                             "AND data=? ORDER BY id_indice_consulta"),
                              {lng_id_paciente, c.value(QStringLiteral("data"))});
        int32_t alvo = 0;
        // Consultations written by this run are passed over. Two marked patients can share a name
        // and so merge into one local patient; without this test the second would delete what the
        // first had just brought in.
        while (q.next() && !alvo)
            if (!e.consultas_importadas.contains(q.value(0).toLongLong()))
                alvo = int32_t(q.value(0).toLongLong());
        // The read is ended before the deletion below works on the same table.
        q.finish();
        if (!alvo)
            continue;
        bool excluido = false;
        gfun__exluir_consultas(lng_id_paciente, alvo, 1, &excluido);
        // Deleting can change the highest keys in the tables, so keys remembered from before it
        // are dropped, and this must come before the next proxima_chave.
        sql::esquece_chaves();
        // A deletion that did not happen stops the whole import, not just this patient; otherwise
        // two consultations for the same day would be left side by side.
        if (!excluido)
            throw ja_informado{};
    }
}

// Returns the channel number of a signal that can be loaded. Missing samples raise error 94, which
// the caller's general handler reports; a signal that cannot be loaded is explained to the user
// here and then leaves as ja_informado, so that no second message follows.
int confere_sinal(const QVariant& id_canal, const QVariant& amostras, const QVariant& bytes_por_amostra,
                  const QVariant& id_exame)
{
    // The driver stores a null or zero-length value as NULL, which no load
    // can take.
    if (sinal::bytes_do_valor(amostras).isEmpty())
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null (Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado)"));
    int por_amostra = 2;
    int canal = 0;
    if (gfun__sinal_carregavel(id_canal, amostras, bytes_por_amostra, &por_amostra, &canal))
        return canal;
    // The message gives the size in bytes, the channel, the exam, the largest number of samples
    // and the bytes per sample, in that order, so the placeholders of string 31361 must keep it.
    platform::MsgBox(platform::LoadResString(31361)
                         .arg(sinal::bytes_do_valor(amostras).size())
                         .arg(id_canal.toString(), id_exame.toString())
                         .arg(MAXIMO_AMOSTRAS_TRACADO)
                         .arg(por_amostra),
                     platform::vbExclamation, platform::LoadResString(1101));
    throw ja_informado{};
}

// Builds a record in memory from a row's columns and values, with each field typed after its
// value. The two lists must be equally long, since both are read by the same index.
QSqlRecord linha_escrita(const QStringList& colunas, const QVariantList& valores)
{
    QSqlRecord linha;
    for (int k = 0; k < colunas.size(); ++k) {
        // The field has to be appended before its value is set, because setValue by position needs
        // the field to exist.
        linha.append(QSqlField(colunas[k], valores[k].metaType()));
        linha.setValue(k, valores[k]);
    }
    return linha;
}

// Hands back the configuration written last, provided it is the one the trace names. The
// configuration therefore has to be written right before its trace; another one written in between
// makes this fail with error 3021. A null key is tested apart because it converts to 0 and could
// pass for a configuration of that number.
linha_gravada configuracao_da_linha(const sql::ultima_gravacao& gravada, const QVariant& chave)
{
    if (!gravada.presente() ||
        gravada.valor(QStringLiteral("Id_Configuracao_Exame")).toLongLong() != chave.toLongLong() || chave.isNull())
        throw platform::RuntimeError(3021, QStringLiteral("No current record. (Id_Configuracao_Exame=%1)")
                                               .arg(chave.toLongLong()));
    return {gravada.colunas(), gravada.valores()};
}

namespace {
// A count and not a flag, so that guards can be nested: checking resumes when the last of them is
// gone. It is one plain static for the whole process, so the guards belong on a single thread.
int& medidas_sem_conferencia()
{
    static int n = 0;
    return n;
}
} // namespace

// While an object of this type lives, confere_tracado skips its checks. Tying the count to the
// object's lifetime restores it on an exception too.
medida_sem_conferencia::medida_sem_conferencia() { ++medidas_sem_conferencia(); }
medida_sem_conferencia::~medida_sem_conferencia() { --medidas_sem_conferencia(); }

// Judges a trace row against its configuration and refuses a second trace of the same type and
// code in one consultation. The type and code it returns are the judged ones, and the signal check
// that follows relies on that type.
tracado_conferido confere_tracado(execucao& e, const QStringList& colunas, const QVariantList& valores)
{
    const linha_gravada lista{colunas, valores};
    QVariant consulta, chave_configuracao, tipo;
    for (qsizetype k = 0; k < colunas.size(); ++k) {
        // Column names are compared without regard to case, as the archive versions spell them
        // differently. A column that is not there leaves its value null.
        if (colunas[k].compare(QLatin1String("Id_indice_consulta"), Qt::CaseInsensitive) == 0)
            consulta = valores.value(k);
        else if (colunas[k].compare(QLatin1String("Id_Configuracao_Exame"), Qt::CaseInsensitive) == 0)
            chave_configuracao = valores.value(k);
        else if (colunas[k].compare(QLatin1String("Id_Tipo_Exame"), Qt::CaseInsensitive) == 0)
            tipo = valores.value(k);
    }
    // With checking suspended, the type is taken from the row as it stands, the code is 0, and
    // nothing is noted in e.tracados, so such traces do not count as duplicates later.
    if (medidas_sem_conferencia() > 0)
        return {uint8_t(tipo.toInt()), 0};
    const tracado_conferido t =
        e.conferencia.confere(lista, configuracao_da_linha(e.configuracao_gravada, chave_configuracao));
    // The consultation is this run's own key; type and code as judged.
    const qint64 chave = (consulta.toLongLong() << 16) | (qint64(t.tipo) << 8) | t.codigo;
    // Three numbers are packed into one key: consultation 5, type 3 and code 12 give 327680 + 768
    // + 12 = 328460. Type and code must each fit in 8 bits, or different traces could share a key.
    // Error 3022 is raised before the row is noted, so the set holds accepted traces alone.
    if (e.tracados.contains(chave))
        throw platform::RuntimeError(
            3022, QStringLiteral("The changes you requested to the table were not successful because they would create "
                                 "duplicate values in the index, primary key, or relationship. "
                                 "(Consulta_Lista_de_exames.Id_Exame=%1)")
                      .arg(t.codigo));
    e.tracados.insert(chave);
    return t;
}

// The version-specific part comes in through `converte`. It gets the archive's key and must return
// the local one, or 0 after telling the user what went wrong; 0 is therefore not usable as a real
// key.
int32_t configuracao_importada(qint64 id_configuracao_exame, const std::function<int32_t(int32_t)>& converte)
{
    // Every export carries the configuration of each trace it writes: one
    // the archive lacks is a damaged archive, whose trace could never be
    // opened here, and never a trace of configuration 0.
    bool presente = false;
    sql::executa_e_le(database::cnt_importa(),
                      QStringLiteral("SELECT 1 FROM Configuracao_Exame WHERE Id_Configuracao_Exame=? LIMIT 1"),
                      {id_configuracao_exame}, [&presente](QSqlQuery& q) { presente = q.next(); });
    if (!presente)
        throw platform::RuntimeError(
            3021, QStringLiteral("No current record. (Id_Configuracao_Exame=%1)").arg(id_configuracao_exame));
    const int32_t chave = converte(int32_t(id_configuracao_exame));
    if (chave == 0)
        throw ja_informado{};  // the conversion has said why
    return chave;
}

// The check sees the very columns and values that are to be inserted and comes first. It returns
// nothing, so it can refuse a row only by throwing, in which case the insert is not reached.
void insere_sinal(const QStringList& colunas, const QVariantList& valores, uint8_t byt_id_tipo_exame)
{
    gsub__confere_sinal_carregavel(linha_gravada{colunas, valores}, byt_id_tipo_exame);
    sql::insere(QStringLiteral("Consulta_Sinais_aquisitados"), colunas, valores);
}

// Same order as insere_sinal: the row is checked as it will be stored, then inserted.
void insere_resultado(const QStringList& colunas, const QVariantList& valores)
{
    gsub__confere_resultado_carregavel(linha_gravada{colunas, valores});
    sql::insere(QStringLiteral("Consulta_Resultados_analise"), colunas, valores);
}

// Gaps are not filled: a patient with consultations 1, 2 and 5 gets 6, and one with none gets 1.
// The number has to be asked for again after each insert, since it is read from the stored rows.
qint64 numero_consulta(int32_t lng_id_paciente)
{
    // The next free number, so the merged patient's numbering stays unique.
    qint64 numero = 1;
    sql::executa_e_le(database::cnt_banco(),
                      QStringLiteral("SELECT COALESCE(MAX(id_consulta),0)+1 FROM consulta WHERE id_paciente=?"),
                      {lng_id_paciente}, [&numero](QSqlQuery& n) {
                          if (n.next())
                              numero = n.value(0).toLongLong();
                      });
    return numero;
}

} // namespace importacao

namespace {

using namespace importacao;

// Brings in the consultations of one patient with all that hangs from them. `lng_id_paciente` is
// the local key and `lng_id_paciente_importacao` the archive's. At each level the archive's key
// finds the child rows and the new local key is written into them; mixing the two up would attach
// rows to another patient's data.
void sub__processa_importacao_versao_2_1(execucao& e, int32_t lng_id_paciente, int32_t lng_id_paciente_importacao,
                                         bool existente)
{
    // Reading in key order lets the new keys and consultation numbers follow the order in the
    // archive.
    std::vector<QSqlRecord> consultas =
        linhas(QStringLiteral("SELECT * FROM consulta WHERE id_paciente=? ORDER BY id_indice_consulta"),
               {lng_id_paciente_importacao});
    // A consultation without its day could be neither shown nor left in
    // the records window: every one is checked before the same-day
    // replacement deletes anything, and each is stored by its day.
    for (QSqlRecord& c : consultas)
        c.setValue(QStringLiteral("data"), data_do_arquivo(c.value(QStringLiteral("data")), QStringLiteral("Data")));
    // Runs parallel to `consultas`: entry i is the local clinic of consultation i, so neither may
    // be reordered or filtered before the loop below has used them.
    QVector<int32_t> clinicas;
    for (const QSqlRecord& c : consultas)
        clinicas << clinica_local(e, c.value(QStringLiteral("id_clinica")).toLongLong());

    // A new patient has no earlier consultations to replace. For an existing one this comes before
    // the inserts, so that incoming consultations of the same day are not weighed against each
    // other.
    if (existente)
        substitui_mesma_data(e, lng_id_paciente, consultas);

    for (size_t i = 0; i < consultas.size(); ++i) {
        const QSqlRecord& c = consultas[i];
        const qint64 id_arquivo = c.value(QStringLiteral("id_indice_consulta")).toLongLong();
        const int32_t id_consulta = sql::proxima_chave(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta"));
        const qint64 numero = numero_consulta(lng_id_paciente);
        // The values in braces take the place of the archive's own; the other columns go over as
        // read.
        sql::insere_de(QStringLiteral("consulta"), c,
                       {{QStringLiteral("id_indice_consulta"), id_consulta},
                        {QStringLiteral("id_consulta"), numero},
                        {QStringLiteral("id_paciente"), lng_id_paciente},
                        {QStringLiteral("id_clinica"), clinicas[int(i)]}});
        // Noted at once, so that a later patient merged into the same local one does not replace
        // this consultation.
        e.consultas_importadas.insert(id_consulta);
        e.avanca();

        for (const QSqlRecord& h :
             linhas(QStringLiteral("SELECT * FROM consulta_historicos WHERE id_indice_consulta=?"), {id_arquivo}))
            sql::insere_de(QStringLiteral("Consulta_Historicos"), h,
                           {{QStringLiteral("id_consulta_historicos"),
                             sql::proxima_chave(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_consulta_historicos"))},
                            {QStringLiteral("id_indice_consulta"), id_consulta}});

        const std::vector<QSqlRecord> listas =
            linhas(QStringLiteral("SELECT * FROM consulta_lista_de_exames WHERE id_indice_consulta=?"), {id_arquivo});
        // The columns an older archive may lack or leave empty, found once
        // for the rows of the consultation (one layout).
        static const QString kPreenchidas[] = {
            QStringLiteral("str_posicao_X_linha_4"), QStringLiteral("str_posicao_X_linha_5"),
            QStringLiteral("str_posicao_X_linha_6"), QStringLiteral("str_posicao_X_linha_7"),
            QStringLiteral("str_posicao_X_linha_8"), QStringLiteral("str_Observacao_tracado")};
        // Positions are looked up in the first row alone, which holds because the rows come from
        // one SELECT. Without rows the array stays at zeros and is not read.
        int onde[std::size(kPreenchidas)] = {};
        if (!listas.empty())
            for (size_t k = 0; k < std::size(kPreenchidas); ++k)
                onde[k] = listas.front().indexOf(kPreenchidas[k]);
        for (const QSqlRecord& l : listas) {
            const int32_t id_lista =
                sql::proxima_chave(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_lista_exames"));
            QVariantHash fixos{{QStringLiteral("Id_indice_lista_exames"), id_lista},
                               {QStringLiteral("Id_indice_consulta"), id_consulta}};
            // A column is filled when the archive has no such column or the row holds null in it.
            // The five positions get "0" and the last entry of the array an empty text, so a new
            // position column must be added before that last entry.
            for (size_t k = 0; k < std::size(kPreenchidas); ++k)
                if (onde[k] < 0 || l.isNull(onde[k]))
                    fixos.insert(kPreenchidas[k], k + 1 < std::size(kPreenchidas) ? QStringLiteral("0") : QString(""));
            // The configuration is written before its trace, not only for its new key:
            // confere_tracado compares the trace with the configuration written last.
            fixos.insert(QStringLiteral("Id_Configuracao_Exame"),
                         configuracao_importada(l.value(QStringLiteral("Id_Configuracao_Exame")).toLongLong(),
                                                [](int32_t chave) {
                                                    return gfun__importa_configuracao_exame_versao_2_1(
                                                        chave, QStringLiteral("Tracado"));
                                                }));
            // The signal check's exam type is the trace's, as judged.
            uint8_t tipo = 0;
            // The check gets the row as merged from the archive and `fixos`, so it judges the
            // local keys and filled columns. The type it finds is kept in `tipo` for the signals
            // of this trace.
            sql::insere_de(QStringLiteral("Consulta_Lista_de_exames"), l, fixos,
                           [&e, &tipo](const QStringList& colunas, const QVariantList& valores) {
                               tipo = confere_tracado(e, colunas, valores).tipo;
                           });
            e.avanca();
            // The day can be parsed as an ISO date because data_do_arquivo rewrote it at the top
            // of this function; the user sees it as dd/MM/yyyy.
            if (e.ganchos->status)
                e.ganchos->status(platform::LoadResString(31268) +
                                  QDate::fromString(c.value(QStringLiteral("data")).toString(), Qt::ISODate)
                                      .toString(QStringLiteral("dd/MM/yyyy")) +
                                  platform::LoadResString(31270) + l.value(QStringLiteral("Id_Exame")).toString() + "]");

            // Signals are found by the archive's own list key, still held in `l`, and stored under
            // `id_lista`.
            for (const QSqlRecord& s :
                 linhas(QStringLiteral("SELECT * FROM consulta_sinais_aquisitados WHERE Id_indice_lista_exames=?"),
                        {l.value(QStringLiteral("Id_indice_lista_exames"))})) {
                const int32_t id_sinal =
                    sql::proxima_chave(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_Sinais_Aquisitados"));
                QVariantHash sinal{{QStringLiteral("Id_Sinais_Aquisitados"), id_sinal},
                                   {QStringLiteral("Id_indice_lista_exames"), id_lista}};
                // Archives of before the sample-size column hold 2-byte samples.
                const int bytes = s.indexOf(QStringLiteral("Str_numero_de_bytes_amostra"));
                if (bytes < 0 || s.isNull(bytes))
                    sinal.insert(QStringLiteral("Str_numero_de_bytes_amostra"), QStringLiteral("2"));
                // Every writer of a signal row stored its samples, offset,
                // counts and full scale: a row that lacks one, as the driver
                // is handed it, is damaged, and refuses the archive rather
                // than hide its trace.
                sql::insere_de(QStringLiteral("Consulta_Sinais_aquisitados"), s, sinal,
                               [&](const QStringList& colunas, const QVariantList& valores) {
                                   // Finds a value by column name without regard to case. A column
                                   // that is not there gives a null value, which confere_sinal
                                   // refuses when it is the samples.
                                   const auto valor = [&](const char* nome) {
                                       for (qsizetype k = 0; k < colunas.size(); ++k)
                                           if (colunas[k].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                                               return valores.value(k);
                                       return QVariant();
                                   };
                                   // confere_sinal goes first because it explains an unloadable
                                   // signal to the user in its own words; the general check after
                                   // it also takes the judged exam type into account.
                                   confere_sinal(valor("Id_Canal"), valor("Str_Sinal_Aquisitado"),
                                                 valor("Str_numero_de_bytes_amostra"), l.value(QStringLiteral("Id_Exame")));
                                   gsub__confere_sinal_carregavel(linha_gravada{colunas, valores}, tipo);
                               });
                // Results hang from the signal, so the archive's signal key selects them and
                // `id_sinal` replaces it in the stored rows.
                for (const QSqlRecord& r :
                     linhas(QStringLiteral("SELECT * FROM consulta_resultados_analise WHERE Id_Sinais_Aquisitados=?"),
                            {s.value(QStringLiteral("Id_Sinais_Aquisitados"))}))
                    sql::insere_de(QStringLiteral("Consulta_Resultados_analise"), r,
                                   {{QStringLiteral("id_indice_resultados"),
                                     sql::proxima_chave(QStringLiteral("Consulta_Resultados_analise"),
                                                        QStringLiteral("id_indice_resultados"))},
                                    {QStringLiteral("Id_Sinais_Aquisitados"), id_sinal}},
                                   [](const QStringList& colunas, const QVariantList& valores) {
                                       gsub__confere_resultado_carregavel(linha_gravada{colunas, valores});
                                   });
            }
        }
    }
}

} // namespace

// The day comes first, without separators: 7 March 2024 gives ex_07032024.zip.
QString nome_arquivo_pacientes(const QDate& data)
{
    return QStringLiteral("ex_") + data.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".zip");
}

std::vector<item_paciente> pacientes_instalados()
{
    std::vector<item_paciente> lista;
    // The key as second order keeps patients of the same name in a fixed order from one listing to
    // the next.
    QSqlQuery q = executa(database::cnt_banco(),
                          QStringLiteral("SELECT id_paciente, nome FROM paciente ORDER BY nome COLLATE NOME_CI, id_paciente"));
    while (q.next())
        lista.push_back({int32_t(q.value(0).toLongLong()), q.value(1).toString()});
    return lista;
}

// Builds the archive's database at `caminho` from the installed one. The tables are created before
// any row is copied, so one that gets no rows is still there for the reader to query. The rows
// keep their installed keys; it is the import that renumbers them.
void monta_banco_pacientes(const QString& caminho, const std::vector<int32_t>& ids)
{
    BancoArquivo banco(caminho);
    for (const char* t : {"paciente", "consulta", "Consulta_Lista_de_exames", "Consulta_Sinais_aquisitados",
                          "Consulta_Resultados_analise", "Consulta_Historicos", "Diagnosticos", "Configuracao_Exame",
                          "Clinica"})
        banco.cria_tabela(QString::fromLatin1(t));
    for (int32_t id : ids) {
        banco.copia_linhas(QStringLiteral("paciente"), QStringLiteral("id_paciente=?"), {id});
        banco.copia_linhas(QStringLiteral("consulta"), QStringLiteral("id_paciente=?"), {id});
        banco.copia_linhas(QStringLiteral("Consulta_Lista_de_exames"), kConsultasDoPaciente.arg("Id_indice_consulta"), {id});
        banco.copia_linhas(QStringLiteral("Consulta_Historicos"), kConsultasDoPaciente.arg("id_indice_consulta"), {id});
        // The format carries the requester of every consultation with it, a
        // copy per consultation even where several name the same one; the
        // readers take the first row of a key.
        QSqlQuery requerentes = executa(database::cnt_banco(),
                                        QStringLiteral("SELECT id_clinica FROM consulta WHERE id_paciente=? "
                                                       "ORDER BY id_indice_consulta"),
                                        {id});
        // The clinic keys are collected and the query finished before copying starts, so no read
        // is open during the writes. A null key matches no clinic and copies nothing.
        QVariantList ids_clinica;
        while (requerentes.next())
            ids_clinica << requerentes.value(0);
        requerentes.finish();
        for (const QVariant& clinica : ids_clinica)
            banco.copia_linhas(QStringLiteral("Clinica"), QStringLiteral("id_clinica=?"), {clinica});
        // Unlike clinics, a configuration is stored once: if two patients both use configuration
        // 7, it is copied with the first and skipped for the second, because the condition also
        // looks at what the archive already holds.
        banco.copia_linhas(QStringLiteral("Configuracao_Exame"),
                           QStringLiteral("Id_Configuracao_Exame IN (SELECT Id_Configuracao_Exame FROM "
                                          "main.Consulta_Lista_de_exames WHERE ") +
                               kConsultasDoPaciente.arg("Id_indice_consulta") +
                               QStringLiteral(") AND Id_Configuracao_Exame NOT IN (SELECT Id_Configuracao_Exame FROM "
                                              "arq.Configuracao_Exame)"),
                           {id});
        banco.copia_linhas(QStringLiteral("Consulta_Sinais_aquisitados"), kExamesDoPaciente.arg("Id_indice_lista_exames"),
                           {id});
        banco.copia_linhas(QStringLiteral("Consulta_Resultados_analise"), kSinaisDoPaciente.arg("Id_Sinais_Aquisitados"),
                           {id});
    }
    // The file is packed after this function returns, so the database has to be closed by then.
    banco.fecha();
}

bool exporta_pacientes(const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                       const std::vector<int32_t>& ids, QString* erro, const platform::ZipProgressHandler& progresso)
{
    // Only the making of the database is particular to patients. It is passed in as a callback
    // that gets the path to write to, and the rest is left to exporta_arquivo.
    return exporta_arquivo(pasta_dados, nome_pasta, arquivo, QString::fromLatin1(kEntradaPacientes21),
                           [&ids](const QString& banco) { monta_banco_pacientes(banco, ids); }, erro, progresso);
}

// Lists the patients of an extracted database. `sql_texto` must give the key in its first column
// and the name in its second. No value means that the database could not be opened, the query
// failed or the step budget ran out; an empty list is a valid answer of its own. The connection is
// closed again before returning.
std::optional<std::vector<item_paciente>> pacientes_do_arquivo(const QString& pasta, const QString& arquivo_banco,
                                                               const QString& sql_texto, const QString& arquivo_escolhido)
{
    gsub__conecta_bd_auxiliar(pasta, arquivo_banco, arquivo_escolhido);
    if (!database::auxiliary_connection_open())
        return std::nullopt;
    std::vector<item_paciente> lidos;
    bool lido = true;
    bool excedido = false;
    {
        // The listing is bounded as the Jet reader is: a file of this size
        // never needs more, and a statement that does is ended.
        const database::StepBudget limite(
            database::cnt_importa(),
            database::StepBudget::budget_for_file(QFileInfo(caminho_pasta(pasta, arquivo_banco)).size()));
        // Failures are turned into a flag here so that the disconnect below still runs; the caller
        // decides what to tell the user.
        try {
            QSqlQuery q = executa(database::cnt_importa(), sql_texto);
            while (q.next())
                lidos.push_back({int32_t(q.value(0).toLongLong()), q.value(1).toString()});
        } catch (const std::exception&) {
            lido = false;
        }
        // An interrupted statement can end the loop just as the last row does, leaving `lido`
        // true. The budget is therefore asked directly, so that a listing cut short is not taken
        // for a whole one. It must be asked before `limite` goes out of scope.
        excedido = limite.exceeded();
    }
    // The query and the budget both ended with the block above, so nothing still uses the
    // connection when it closes.
    gsub__desconecta_bd_auxiliar();
    if (excedido)
        platform::MsgBox(platform::LoadResString(9642) +
                             QDir::toNativeSeparators(arquivo_escolhido.isEmpty() ? arquivo_banco : arquivo_escolhido),
                         platform::vbCritical);
    if (!lido || excedido)
        return std::nullopt;
    return lidos;
}

// Works out what kind of archive the user chose and, when it can be read, lists its patients. The
// extracted database stays in `pasta`, where fun__importar opens it again. The caller has to look
// at `situacao` before using the list: it is `listado` only when the whole path succeeded.
arquivo_pacientes abre_arquivo_pacientes(const QString& arquivo, const QString& pasta)
{
    arquivo_pacientes r;
    QString motivo;
    // The common way out for a bad archive: it shows the message, prepares the work folder afresh
    // and returns the problem state. `motivo` is captured by reference, so a reason found later on
    // still reaches the text.
    auto recusa = [&] {
        platform::MsgBox(texto_arquivo_com_problemas(arquivo) + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo),
                         platform::vbExclamation, platform::LoadResString(1101));
        prepara_pasta_trabalho(pasta);
        r.situacao = arquivo_pacientes::problema;
        return r;
    };
    // A work folder this user cannot use is said as such: the archive is
    // not at fault.
    QString sem_pasta;
    if (!prepara_pasta_trabalho(pasta, &sem_pasta)) {
        platform::MsgBox(sem_pasta, platform::vbExclamation, platform::LoadResString(1101));
        r.situacao = arquivo_pacientes::problema;
        return r;
    }
    platform::ZipExtractor zip;
    zip.ZIPFile = arquivo;
    if (!zip.contar())
        return recusa();
    // The number of entries decides the reader before any name is looked at: more than two go to
    // the 1.0 reader, while one or two go on to entrada_unica, which has to settle on one entry.
    if (zip.ReturnCount > 2)
        return abre_arquivo_pacientes_10(arquivo, pasta);
    const std::optional<EntradaUnica> entrada = entrada_unica(arquivo);
    if (!entrada)
        return recusa();
    // The entry's name is put in capitals before comparing, so the two constants must be in
    // capitals as well. Another name is answered as not being an export, which is a different
    // state from a damaged archive.
    const QString nome = entrada->nome.toUpper();
    if (nome != QString::fromLatin1(kEntradaPacientes21) && nome != QString::fromLatin1(kEntradaPacientes20)) {
        platform::MsgBox(platform::LoadResString(31271));
        r.situacao = arquivo_pacientes::nao_exportacao;
        return r;
    }
    // A data folder without room for the archive's database is said as
    // such: the archive is not at fault.
    QString sem_espaco;
    // Extraction and the readability check run in one step, and either can leave the result empty.
    // `sem_espaco` is therefore looked at first, before an empty result is put down to the
    // archive.
    const QString extraido = banco_legivel(extrai_entrada(arquivo, pasta, 0, {}, &sem_espaco), &motivo, arquivo);
    if (!sem_espaco.isEmpty()) {
        platform::MsgBox(sem_espaco, platform::vbExclamation, platform::LoadResString(1101));
        prepara_pasta_trabalho(pasta);
        r.situacao = arquivo_pacientes::problema;
        return r;
    }
    if (extraido.isEmpty())
        return recusa();
    // Only the file name is kept, because the import takes the folder and the name separately. The
    // name also tells fun__importar which version it is dealing with.
    r.arquivo_banco = QFileInfo(extraido).fileName();
    std::optional<std::vector<item_paciente>> lidos = pacientes_do_arquivo(
        pasta, r.arquivo_banco,
        QStringLiteral("SELECT id_paciente, nome FROM paciente ORDER BY nome COLLATE NOME_CI, id_paciente"), arquivo);
    if (!lidos)
        return recusa();
    r.pacientes = std::move(*lidos);
    r.situacao = arquivo_pacientes::listado;
    r.data_hora = entrada->data_hora;
    return r;
}

// Imports the marked patients from a database that abre_arquivo_pacientes has extracted. It gives
// kImportacaoConcluida when done, kImportacaoInterrompida when the user declines a merge from a
// 2.1 archive, and kImportacaoFalhou on an error, which has been shown to the user if it came up
// while importing.
int32_t fun__importar(const QString& pasta, const QString& arquivo_banco, const std::vector<item_paciente>& marcados,
                      const ganchos_importacao& ganchos, const QString& arquivo_escolhido)
{
    // Only speed depends on the indexes: a copy that cannot take them is
    // read as it is, and refused, if it must be, by the opening below.
    std::vector<std::pair<QString, QString>> buscas;
    for (const auto& [tabela, coluna] : kBuscasNoArquivo)
        buscas.emplace_back(QString::fromLatin1(tabela), QString::fromLatin1(coluna));
    // The indexes are added before the copy is opened on the auxiliary connection, as that
    // connection is for reading.
    database::index_work_copy(caminho_pasta(pasta, arquivo_banco), buscas);
    gsub__conecta_bd_auxiliar(pasta, arquivo_banco, arquivo_escolhido);
    if (!database::auxiliary_connection_open())
        return kImportacaoFalhou;
    // Closes the auxiliary connection on each way out below. Locals are destroyed in reverse
    // order, so `leitura` commits first, then `sessao` ends, and the connection closes last;
    // moving these declarations would break that order.
    struct fecha_auxiliar {
        ~fecha_auxiliar()
        {
            if (database::auxiliary_connection_open())
                gsub__desconecta_bd_auxiliar();
        }
    } fecha;
    // Ends before the auxiliary connection closes: its statements run there.
    const sql::sessao_importacao sessao;
    // The archive is read under one read transaction: each read outside one
    // takes and drops the file's lock and looks for a journal again. The
    // work copy is never written, so this changes nothing but speed; when it
    // cannot be opened the rows are read as before.
    struct leitura_unica {
        QSqlDatabase arq = database::cnt_importa();
        // When the transaction could not be started, `aberta` is false and the destructor leaves
        // the connection alone.
        bool aberta = arq.transaction();
        ~leitura_unica()
        {
            if (aberta)
                arq.commit();
        }
    } leitura;

    QString procedimento = QStringLiteral("fun__importar");
    const bool versao_2_0 = banco_pacientes_2_0(arquivo_banco);
    execucao e;
    e.ganchos = &ganchos;
    try {
        const QSqlDatabase arq = database::cnt_importa();
        for (const item_paciente& p : marcados) {
            QSqlQuery q = executa(arq,
                                  QStringLiteral("SELECT (SELECT COUNT(*) FROM consulta WHERE id_paciente=?) + "
                                                 "(SELECT COUNT(*) FROM consulta_lista_de_exames WHERE id_indice_consulta "
                                                 "IN (SELECT id_indice_consulta FROM consulta WHERE id_paciente=?))"),
                                  {p.id_paciente, p.id_paciente});
            // The progress total counts what the 2.1 import advances on: the patient, each
            // consultation and each trace. A patient with 3 consultations and 10 traces adds 1 + 3
            // + 10 = 14. A 2.0 archive adds its results to that.
            e.maximo += 1 + (q.next() ? q.value(0).toInt() : 0);
            if (versao_2_0)
                e.maximo += contagem_resultados_2_0(p.id_paciente);
        }
        e.maximo += 2;
        if (ganchos.maximo)
            ganchos.maximo(e.maximo);
        if (ganchos.valor)
            ganchos.valor(0);

        // A 2.0 archive has no address parts: a merge keeps the installed
        // ones, a new patient gets "?" in them.
        QStringList colunas_paciente{QStringLiteral("nome"), QStringLiteral("nascimento"), QStringLiteral("Telefone"),
                                     QStringLiteral("Endereco"), QStringLiteral("id_Sexo")};
        if (!versao_2_0)
            colunas_paciente << QStringLiteral("Bairro") << QStringLiteral("Cidade") << QStringLiteral("CEP")
                             << QStringLiteral("Estado");
        // One transaction spans all marked patients, so an error in the last one leaves without
        // committing the earlier ones either.
        database::TransactionGuard transacao;
        for (const item_paciente& p : marcados) {
            // Set back for each patient, because the version-specific step below changes it and
            // the error message names the procedure it holds.
            procedimento = QStringLiteral("fun__importar");
            e.status_paciente = platform::LoadResString(31267) + p.nome + "] \r";
            e.status(e.status_paciente);
            const std::vector<QSqlRecord> origem =
                linhas(QStringLiteral("SELECT * FROM paciente WHERE id_paciente=?"), {p.id_paciente});
            if (origem.empty())
                throw platform::RuntimeError(3021, QStringLiteral("No current record."));
            QSqlRecord linha = origem.front();
            const QString nome = linha.value(QStringLiteral("nome")).toString();
            // A patient may come without a birth date, never with a text
            // that is none.
            if (linha.indexOf(QStringLiteral("nascimento")) >= 0)
                linha.setValue(QStringLiteral("nascimento"),
                               data_do_arquivo(linha.value(QStringLiteral("nascimento")), QStringLiteral("nascimento"),
                                               true));

            // The match is by name alone, under the NOME_CI collation, and the lowest key wins
            // where several patients share the name. That is why the user is asked before anything
            // is merged.
            QSqlQuery local = executa(database::cnt_banco(),
                                      QStringLiteral("SELECT id_paciente FROM paciente WHERE nome=? COLLATE NOME_CI "
                                                     "ORDER BY id_paciente LIMIT 1"),
                                      {nome});
            int32_t id_local = 0;
            const bool existente = local.next();
            if (existente)
                id_local = int32_t(local.value(0).toLongLong());
            local.finish();
            if (existente) {
                const int resposta = platform::MsgBox(
                    platform::LoadResString(31265) + nome + platform::LoadResString(31266),
                    platform::vbYesNo | platform::vbDefaultButton2, platform::app_title());
                if (resposta != platform::vbYes) {
                    // Declining ends the run but keeps what is done: with A, B and C marked and B
                    // declined, A is stored, B stays as it was and C is not read.
                    transacao.commit();
                    // The 2.0 run ends there without a message of its own.
                    return versao_2_0 ? kImportacaoConcluida : kImportacaoInterrompida;
                }
                // Only the columns the archive really has are updated, so the others keep their
                // installed values. The names come from the fixed list above and can go into the
                // text; the values are bound.
                QStringList atribuicoes;
                QVariantList valores;
                for (const QString& c : colunas_paciente) {
                    if (linha.indexOf(c) < 0)
                        continue;
                    atribuicoes << QLatin1Char('"') + c + QStringLiteral("\"=?");
                    valores << linha.value(c);
                }
                // The key is added last because its placeholder stands at the end of the
                // statement, after those of the columns.
                valores << id_local;
                executa(database::cnt_banco(),
                        QStringLiteral("UPDATE paciente SET ") + atribuicoes.join(',') + QStringLiteral(" WHERE id_paciente=?"),
                        valores);
            } else if (versao_2_0) {
                id_local = grava_paciente_2_0(linha);
            } else {
                id_local = sql::proxima_chave(QStringLiteral("paciente"), QStringLiteral("id_paciente"));
                sql::insere_de(QStringLiteral("paciente"), linha, {{QStringLiteral("id_paciente"), id_local}});
            }
            e.avanca();
            if (versao_2_0) {
                procedimento = QStringLiteral("sub__processa_importacao_versao_2_0");
                sub__processa_importacao_versao_2_0(e, id_local, p.id_paciente, existente);
            } else {
                procedimento = QStringLiteral("sub__processa_importacao_versao_2_1");
                sub__processa_importacao_versao_2_1(e, id_local, p.id_paciente, existente);
            }
        }
        // The commit comes before the progress is filled up, so a full bar means the patients are
        // stored.
        transacao.commit();
        if (ganchos.valor)
            ganchos.valor(e.maximo);
        return kImportacaoConcluida;
    } catch (const ja_informado&) {
        // Caught apart from other exceptions because the user has already had a message; reporting
        // it again would show two for one failure.
        return kImportacaoFalhou;
    } catch (const std::exception& ex) {
        // `procedimento` holds the step that was running when the exception came, so the message
        // can tell the merge of the patient from that of the consultations.
        platform::gsub__erro_padrao(procedimento, kJanelaImportar, ex);
        return kImportacaoFalhou;
    }
}

} // namespace exchange
