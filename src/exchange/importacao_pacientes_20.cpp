/*
 * Converts one patient of a 2.0 archive into the installed tables, walking down from consultation
 * to histories and traces, from trace to signals, and from signal to results. At each level the
 * archive's own key selects the child rows, while a newly drawn local key is handed down to link
 * the rows written. The patient row comes first: its local key, new or existing, is what the
 * consultation walk writes under. The execucao object travels through the whole walk and carries
 * the progress steps, the status text and the set of consultations brought in. A missing column or
 * a Null where a number is required throws a RuntimeError that nothing here catches, so it stops
 * the walk and reaches the caller.
 */
#include "exchange/importacao_pacientes_20.h"

#include "database/database.h"
#include "exchange/configuracao_20.h"
#include "exchange/configuracao_sem_valor.h"
#include "exchange/pacientes_troca.h"
#include "exchange/sql_troca.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace exchange {

namespace {

using importacao::execucao;
using importacao::linhas;

// A 2.0 column by name, letter case ignored. Unlike the 2.1 import, which
// steps over a column an older archive lacks, a missing 2.0 column ends
// the patient.
QVariant coluna(const QSqlRecord& linha, const char* nome)
{
    // The rows of a table share one layout: where a name was found last
    // is looked at first. A table's column names are unique, letter case
    // ignored, so the name found there is the column the search finds.
    static QHash<const char*, int> ultima;
    // The hash is keyed by the pointer, not by the text, so it works on string literals; the same
    // name written at two places may simply hold two entries. It is shared by all tables, which is
    // why a remembered position is only a guess: "id_canal" may stand elsewhere in the next table,
    // and the field name there has to match before its value is used.
    const auto it = ultima.constFind(nome);
    if (it != ultima.cend() && *it < linha.count() &&
        linha.fieldName(*it).compare(QLatin1StringView(nome), Qt::CaseInsensitive) == 0)
        return linha.value(*it);
    const int k = linha.indexOf(QString::fromLatin1(nome));
    if (k < 0)
        throw platform::RuntimeError(3265, QStringLiteral("Item not found in this collection. (%1)").arg(nome));
    // Overwrites the position remembered from another table, so the following rows of this one hit
    // at once.
    ultima.insert(nome, k);
    return linha.value(k);
}

// A value that has to be a number (a full scale, a key).
double numero(const QSqlRecord& linha, const char* nome)
{
    const QVariant v = coluna(linha, nome);
    // QVariant would turn a Null into 0, which would then pass as a full scale of zero or as
    // configuration key 0.
    if (v.isNull())
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null (%1)").arg(nome));
    // Text goes through CDbl because QVariant's own conversion yields 0 for text it cannot read,
    // without any error.
    if (v.typeId() == QMetaType::QString)
        return vb::CDbl(v.toString());
    return v.toDouble();
}

// Numbers kept in the installed text columns are written as the system
// writes them.
QVariant como_texto(const QVariant& v)
{
    // A Null stays Null instead of becoming an empty text.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return vb::CStr(v.toDouble());
    return v.toString();
}

// The 8-bit texts (samples, EEG signals) are stored as their bytes.
QVariant bytes_8bit(const QVariant& v)
{
    // The Null keeps the byte array type, so the column is still bound as bytes.
    if (v.isNull())
        return QVariant(QMetaType(QMetaType::QByteArray));
    // One character must become exactly one byte. QVariant's own conversion of a text gives UTF-8,
    // where a character above 127 takes two or more bytes and would shift every sample after it.
    if (v.typeId() == QMetaType::QString)
        return platform::to_cp1252(v.toString());
    return v.toByteArray();
}

// The consultation's day as the status line shows it (its stored form
// checked before, by the rule every archive reader applies).
QString data_curta(const QSqlRecord& consulta)
{
    // For example "2003-05-09" becomes "09/05/2003"; a text that is no ISO date would give an
    // empty string.
    return QDate::fromString(coluna(consulta, "Data").toString(), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
}

const char* const kUltimosExames[] = {
    "str_ultimo_exame_BERA_selecionado", "str_ultimo_exame_MLR_selecionado",  "str_ultimo_exame_LLR_selecionado",
    "str_ultimo_exame_P300_selecionado", "str_ultimo_exame_MMN_selecionado",  "str_ultimo_exame_SSP_selecionado",
    "str_ultimo_exame_ECOCHG_selecionado", "str_ultimo_exame_VEMP_selecionado"};

// Copies the results of archive signal `s` under the local signal `id_sinal`. The rows are found
// by the archive's key, which is not carried over.
void importa_resultados(execucao& e, const QSqlRecord& s, int32_t id_sinal)
{
    for (const QSqlRecord& r :
         linhas(QStringLiteral("SELECT * FROM consulta_resultados_analise WHERE id_sinais_aquisitados=?"),
                {coluna(s, "id_sinais_aquisitados")})) {
        // The one amplitude read fills both the resulting and the peak column, and the valley's
        // latency and amplitude are written as 0, so the peak measured from the valley still
        // equals the result.
        const QVariant amplitude = coluna(r, "amplitude");
        // The key is the installed table's own counter.
        importacao::insere_resultado(
                    {QStringLiteral("Id_Sinais_Aquisitados"), QStringLiteral("Id_canal"), QStringLiteral("Pico_analise"),
                     QStringLiteral("Analise"), QStringLiteral("Latencia"), QStringLiteral("Amplitude_resultante"),
                     QStringLiteral("Amplitude_pico"), QStringLiteral("Latencia_vale"), QStringLiteral("Amplitude_vale")},
                    {id_sinal, coluna(r, "id_canal"), coluna(r, "id_resultado"),
                     codigo_analise_2_0(coluna(r, "Tipo_Resultado"), coluna(r, "Forma_Resultado")), coluna(r, "latencia"),
                     amplitude, amplitude, 0, 0});
        // Results advance the progress one step each, as traces and consultations do.
        e.avanca();
    }
}

// Read ahead of the trace's own row, because the ear of its configuration may depend on the
// signals. The order by archive key makes the local signals follow the archive's sequence.
std::vector<QSqlRecord> sinais_da_lista(const QSqlRecord& l)
{
    return linhas(QStringLiteral("SELECT * FROM consulta_sinais_aquisitados WHERE id_indice_lista_exames=? "
                                 "ORDER BY id_sinais_aquisitados"),
                  {coluna(l, "id_indice_lista_exames")});
}

// The channels (1 left, 2 right, as bits) the signals are stored on.
int canais_dos_sinais(const std::vector<QSqlRecord>& sinais)
{
    int canais = 0;
    for (const QSqlRecord& s : sinais) {
        const double canal = coluna(s, "Id_Canal").toDouble();
        // Signals on channels 1, 1 and 2 give 3, signals on 2 alone give 2. A Null reads as 0 and,
        // like any other number, sets no bit.
        if (canal == 1 || canal == 2)
            canais |= int(canal);
    }
    return canais;
}

// Writes a trace's signals and, below each, its results. The trace row `id_lista` must already be
// stored, and `tipo` is the exam type its check returned, not the raw archive value.
void importa_sinais(execucao& e, const QSqlRecord& l, const std::vector<QSqlRecord>& sinais, int32_t id_lista,
                    uint8_t tipo)
{
    for (const QSqlRecord& s : sinais) {
        // Version 2.0 stored two bytes per sample.
        const QVariant amostras = bytes_8bit(coluna(s, "Sinal_Aquisitado"));
        // The check runs before a key is drawn or a row written for the signal. The "2" given here
        // and the one stored in Str_numero_de_bytes_amostra state the same sample width and have
        // to change together.
        importacao::confere_sinal(coluna(s, "Id_Canal"), amostras, QStringLiteral("2"), coluna(l, "id_exame"));
        const int32_t id_sinal =
            sql::proxima_chave(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_Sinais_Aquisitados"));
        importacao::insere_sinal(
                    {QStringLiteral("Id_Sinais_Aquisitados"), QStringLiteral("Id_indice_lista_exames"),
                     QStringLiteral("Id_Canal"), QStringLiteral("Str_Fundo_Escala_Sinal_Aquisitado"),
                     QStringLiteral("Str_Sinal_Aquisitado"), QStringLiteral("Sng_Offset_Sinal"),
                     QStringLiteral("Str_Fundo_Escala_Visualizacao_Aquisicao"), QStringLiteral("Str_Estimulos_Gerados"),
                     QStringLiteral("Str_Estimulos_Promediados"), QStringLiteral("Str_numero_de_bytes_amostra")},
                    {id_sinal, id_lista, coluna(s, "Id_Canal"), texto_fundo_escala_2_0(numero(s, "Fundo_Escala")),
                     amostras, coluna(s, "Aquisicao_Offset"),
                     texto_fundo_escala_2_0(numero(s, "Aquisicao_Fundo_Escala")),
                     como_texto(coluna(s, "Estimulos_Gerados")), como_texto(coluna(s, "Estimulos_Promediados")),
                     QStringLiteral("2")},
                    tipo);
        // Comes after the signal's insert, since the results refer to its key.
        importa_resultados(e, s, id_sinal);
    }
}

// `id_arquivo` is the consultation's key in the archive and only selects rows; `id_consulta` is
// the local key and only goes into new rows. Swapping them would read or link another
// consultation's traces.
void importa_listas(execucao& e, qint64 id_arquivo, int32_t id_consulta, const QString& status_consulta)
{
    for (const QSqlRecord& l :
         linhas(QStringLiteral("SELECT * FROM consulta_lista_de_exames WHERE id_indice_consulta=? "
                               "ORDER BY id_indice_lista_exames"),
                {id_arquivo})) {
        const int32_t id_lista =
            sql::proxima_chave(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_lista_exames"));
        const QVariant id_exame = coluna(l, "id_exame");
        const QVariant criterio = coluna(l, "id_criterio_analise");
        const QVariant tipo = coluna(l, "Id_Tipo_Exame");
        const QString ouvido = ouvido_visualizado_2_0(coluna(l, "Id_canal_visualizado"));
        const std::vector<QSqlRecord> sinais = sinais_da_lista(l);
        // A configuration without its ear takes the ear of the trace's
        // signals (the ear shown, for a trace without any).
        const int canais = canais_dos_sinais(sinais);
        // A trace with signals on channel 2 only gets the ear of channel 2 here, even when the ear
        // shown is "Ambos".
        const QString ouvido_sinais = canais == 0 ? ouvido : ouvido_dos_canais(canais);
        // Passes the archive's configuration key and receives the local one, which the trace row
        // stores. The lambda converts the configuration for the key it is given; it holds the ear
        // and exam type by reference, so it must not outlive this pass of the loop.
        const int32_t configuracao = importacao::configuracao_importada(
            vb::CLng(numero(l, "id_configuracao_exame")), [&ouvido_sinais, &tipo](int32_t chave) {
                return gfun__importa_configuracao_exame_versao_2_0(chave, QStringLiteral("Tracado"), ouvido_sinais,
                                                                   tipo.toInt());
            });
        // Names and values are paired by position, so an addition to one list needs its partner at
        // the same place in the other.
        QStringList nomes{QStringLiteral("Id_indice_lista_exames"), QStringLiteral("Id_indice_consulta"),
                          QStringLiteral("Id_Exame"),               QStringLiteral("Id_Criterio_Analise"),
                          QStringLiteral("Id_faixa"),               QStringLiteral("Id_Tipo_Exame"),
                          QStringLiteral("str_ouvido_visualizado"), QStringLiteral("str_Observacao_tracado"),
                          QStringLiteral("boo_checked_lista_exames"), QStringLiteral("boo_filtro_digital"),
                          QStringLiteral("boo_mostrar_raro_frequente"), QStringLiteral("boo_linhas_comparacao"),
                          QStringLiteral("Id_Configuracao_Exame")};
        // The fixed values have no 2.0 column read for them: band 1, an empty remark, and -1 (the
        // Visual Basic True) for the checked and digital filter flags, 0 for the other two.
        QVariantList valores{id_lista, id_consulta, id_exame, criterio, 1, tipo, ouvido, QString(""), -1, -1, 0, 0,
                             configuracao};
        // The eight line positions start as the text "0". They are appended before the check
        // below, so that it sees the complete row.
        for (int k = 1; k <= 8; ++k) {
            nomes << QStringLiteral("str_posicao_X_linha_%1").arg(k);
            valores << QStringLiteral("0");
        }
        // The signal check's exam type is the trace's, as judged.
        const uint8_t tipo_conferido = importacao::confere_tracado(e, nomes, valores).tipo;
        // The trace is stored before its signals, which refer to `id_lista`.
        sql::insere(QStringLiteral("Consulta_Lista_de_exames"), nomes, valores);
        e.avanca();
        e.status(status_consulta + platform::LoadResString(31269) + id_exame.toString() + QStringLiteral("]"));
        importa_sinais(e, l, sinais, id_lista, tipo_conferido);
    }
}

} // namespace

// Only the beginning of the name is compared, after raising it to upper case, so the constant
// itself has to be in upper case to match.
bool banco_pacientes_2_0(const QString& arquivo_banco)
{
    return arquivo_banco.toUpper().startsWith(QString::fromLatin1(kEntradaPacientes20));
}

// Turns a numeric 2.0 full scale into the installed text with its unit. Values up to 5 are
// microvolts and larger ones are already nanovolts: 2 gives "2µV", 0.5 gives "500nV", 50 gives
// "50nV". Both limits of the microvolt range, 1 and 5, keep "µV".
QString texto_fundo_escala_2_0(double v)
{
    // A 2.0 archive holds these as singles: each is named from its single
    // (seven significant digits), so 0.3 reads "300nV", never a widened
    // double's digits.
    if (v <= 5) {
        if (v >= 1)
            return vb::CStr(float(v)) + QStringLiteral("µV");
        return vb::CStr(float(v) * 1000.0f) + QStringLiteral("nV");
    }
    return vb::CStr(float(v)) + QStringLiteral("nV");
}

// Only a value equal to 1 or 2 names a single ear; Null, 0, 3 or a text that is no number all give
// "Ambos".
QString ouvido_visualizado_2_0(const QVariant& id_canal_visualizado)
{
    if (!id_canal_visualizado.isNull()) {
        bool ok = false;
        const double canal = id_canal_visualizado.toDouble(&ok);
        if (ok && canal == 1)
            return QStringLiteral("Esquerdo");
        if (ok && canal == 2)
            return QStringLiteral("Direito");
    }
    return QStringLiteral("Ambos");
}

// Folds the two 2.0 fields into one code by whether each is zero. Type and form 0 and 0 give 1, 1
// and 0 give 2, 0 and 1 give 3, 1 and 1 give 4.
uint8_t codigo_analise_2_0(const QVariant& tipo_resultado, const QVariant& forma_resultado)
{
    // Only a readable zero counts as zero. Null and unreadable text count as non-zero, so a Null
    // type with form 0 gives 2.
    const auto zero = [](const QVariant& v) {
        bool ok = false;
        const double x = v.toDouble(&ok);
        return !v.isNull() && ok && x == 0;
    };
    const bool tipo = !zero(tipo_resultado);
    const bool forma = !zero(forma_resultado);
    if (!forma)
        return tipo ? 2 : 1;
    return tipo ? 4 : 3;
}

// Takes the patient's key in the archive, not the local one, and needs the import connection open.
// The nested selections follow the same links as the import, so the count equals the progress
// steps its results will take.
int contagem_resultados_2_0(int32_t lng_id_paciente_importacao)
{
    QSqlQuery q = sql::executa(
        database::cnt_importa(),
        QStringLiteral("SELECT COUNT(*) FROM consulta_resultados_analise WHERE id_sinais_aquisitados IN "
                       "(SELECT id_sinais_aquisitados FROM consulta_sinais_aquisitados WHERE id_indice_lista_exames IN "
                       "(SELECT id_indice_lista_exames FROM consulta_lista_de_exames WHERE id_indice_consulta IN "
                       "(SELECT id_indice_consulta FROM consulta WHERE id_paciente=?)))"),
        {lng_id_paciente_importacao});
    return q.next() ? q.value(0).toInt() : 0;
}

// Creates the local patient from the archive row and returns the new key, under which the
// consultations are then written.
int32_t grava_paciente_2_0(const QSqlRecord& linha)
{
    const int32_t id = sql::proxima_chave(QStringLiteral("paciente"), QStringLiteral("id_paciente"));
    QStringList nomes{QStringLiteral("id_paciente")};
    QVariantList valores{id};
    for (const char* c : {"nome", "nascimento", "Telefone", "Endereco", "id_Sexo"}) {
        const int k = linha.indexOf(QString::fromLatin1(c));
        // The record is searched directly rather than through coluna, so a column missing from the
        // patient row is left out of the insert instead of ending the patient.
        if (k < 0)
            continue;
        nomes << QString::fromLatin1(c);
        valores << linha.value(k);
    }
    // These four are written as "?" without looking at the archive row.
    for (const char* c : {"Bairro", "Cidade", "CEP", "Estado"}) {
        nomes << QString::fromLatin1(c);
        valores << QStringLiteral("?");
    }
    sql::insere(QStringLiteral("paciente"), nomes, valores);
    return id;
}

// Imports all consultations of the archive patient under local patient `lng_id_paciente`, whose
// row must already exist. Dates and clinics are settled for the whole list first, so a failure
// there comes before any local consultation is replaced or written.
void sub__processa_importacao_versao_2_0(execucao& e, int32_t lng_id_paciente, int32_t lng_id_paciente_importacao,
                                         bool existente)
{
    std::vector<QSqlRecord> consultas =
        linhas(QStringLiteral("SELECT * FROM Consulta WHERE id_paciente=? ORDER BY id_indice_consulta"),
               {lng_id_paciente_importacao});
    // Changes the date in the records in memory, not in the archive. The same-date replacement,
    // the status text and the insert all use this converted form.
    for (QSqlRecord& c : consultas)
        c.setValue(QStringLiteral("Data"), importacao::data_do_arquivo(coluna(c, "Data"), QStringLiteral("Data")));
    // The 2.0 requester rows carry only these columns over.
    QVector<int32_t> clinicas;
    // clinicas[i] belongs to consultas[i], so the list must keep its order from here on.
    for (const QSqlRecord& c : consultas)
        clinicas << importacao::clinica_local(e, coluna(c, "Id_Clinica").toLongLong(),
                                              QStringLiteral("Nome, Endereco, Telefone"));

    // Needed only when merging into an existing patient. It runs once, before the loop, so that
    // none of the rows written below can be taken for an older local consultation of the same
    // date.
    if (existente)
        importacao::substitui_mesma_data(e, lng_id_paciente, consultas);

    for (size_t i = 0; i < consultas.size(); ++i) {
        const QSqlRecord& c = consultas[i];
        // Puts back the patient's text, since the previous consultation left its last trace in the
        // status line.
        e.status(e.status_paciente);
        const qint64 id_arquivo = coluna(c, "id_indice_consulta").toLongLong();
        const QString data = data_curta(c);
        const int32_t id_consulta = sql::proxima_chave(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta"));
        QStringList nomes{QStringLiteral("id_indice_consulta"), QStringLiteral("id_consulta"),
                          QStringLiteral("id_clinica"),         QStringLiteral("id_paciente"),
                          QStringLiteral("data"),               QStringLiteral("Id_Ultimo_Tipo_Exame")};
        QVariantList valores{id_consulta,
                             importacao::numero_consulta(lng_id_paciente),
                             clinicas[int(i)],
                             lng_id_paciente,
                             coluna(c, "Data"),
                             coluna(c, "id_ultimo_tipo_exame")};
        // The last-selected exam columns get the text "0"; nothing is read from the archive for
        // them.
        for (const char* u : kUltimosExames) {
            nomes << QString::fromLatin1(u);
            valores << QStringLiteral("0");
        }
        nomes << QStringLiteral("str_eeg_sinal_ouvido_esquerdo") << QStringLiteral("str_eeg_sinal_ouvido_direito");
        // Channel 1 goes to the left ear and channel 2 to the right, the same numbering the
        // signals use.
        valores << bytes_8bit(coluna(c, "EEG_Sinal_aquisitado_C1")) << bytes_8bit(coluna(c, "EEG_Sinal_aquisitado_C2"));
        sql::insere(QStringLiteral("consulta"), nomes, valores);
        e.consultas_importadas.insert(id_consulta);
        e.avanca();

        // A key is drawn for every history inside its own insert, so each one is requested after
        // the previous row has been stored.
        for (const QSqlRecord& h :
             linhas(QStringLiteral("SELECT * FROM consulta_historicos WHERE id_indice_consulta=?"), {id_arquivo}))
            sql::insere(QStringLiteral("Consulta_Historicos"),
                        {QStringLiteral("id_consulta_historicos"), QStringLiteral("id_indice_consulta"),
                         QStringLiteral("id_tipo_exame"), QStringLiteral("Diagnostico"), QStringLiteral("Historia_Clinica"),
                         QStringLiteral("Avaliacao_Final")},
                        {sql::proxima_chave(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_consulta_historicos")),
                         id_consulta, coluna(h, "Id_Tipo_Exame"), coluna(h, "diagnostico"), coluna(h, "Historia_clinica"),
                         coluna(h, "Avaliacao_final")});

        // The traces come last because they refer to `id_consulta`. The text passed is a prefix,
        // to which each trace adds its exam.
        importa_listas(e, id_arquivo, id_consulta,
                       e.status_paciente + platform::LoadResString(31268) + data + QStringLiteral("] "));
    }
}

} // namespace exchange
