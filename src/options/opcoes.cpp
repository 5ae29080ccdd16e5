/*
 * Holds the storage and validation work behind the options dialog, working on values passed in and
 * on g_ini rather than on controls. On OK, confirma_opcoes writes the edited transducer
 * corrections inside an open transaction, has aplica_opcoes move the working copy into g_ini and
 * save it, and commits the transaction last, so either side failing undoes the other. The field
 * tables drive carrega_fabrica, which resets one tab at a time. After the dialog closes,
 * depois_de_fechar works on g_ini directly, because criteria and protocols may have been deleted
 * even when the edits were cancelled.
 */
#include "options/opcoes.h"

#include "analysis/criteria_limits.h"
#include "config/exam_validation.h"
#include "config/settings_store.h"
#include "database/bound_query.h"
#include "database/database.h"
#include "device/comunicacao_serial.h"
#include "options/estado_opcoes.h"
#include "platform/error_box.h"
#include "platform/gravacao_conferida.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "support/logotipo_reservado.h"  // the file name only (inline)

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace opcoes {

namespace {

const QString kJanela = QStringLiteral("frm__22_utilitarios");

// Runs on the main connection, so statements issued while a TransactionGuard is open belong to its
// transaction. Values are bound to the ? marks in order, which spares transducer names such as
// "E-A-RTONE 3A" any quoting.
QSqlQuery executa(const QString& sql, const QVariantList& valores = {})
{
    return database::bound_query(database::cnt_banco(), sql, valores);
}

// True when the query returns at least one row; the column selected does not matter. The cast is
// there because QVariant takes qint64, while int64_t is a different type on some platforms.
bool existe(const QString& sql, int64_t id)
{
    QSqlQuery q = executa(sql, {qint64(id)});
    return q.next();
}

// "click", "ruido_branco", then the tones from the lowest frequency.
void ordena(std::vector<linha_relacao_db>& linhas)
{
    // Negative ranks put the two named stimuli ahead of every tone. Tones compare as numbers, so
    // "500" comes before "1000", which a text comparison would reverse. Text that is not a number
    // ranks 0, between "ruido_branco" and the tones.
    const auto posicao = [](const linha_relacao_db& l) {
        if (l.str_frequencia == QLatin1String("click"))
            return -2.0;
        if (l.str_frequencia == QLatin1String("ruido_branco"))
            return -1.0;
        return l.str_frequencia.toDouble();
    };
    std::stable_sort(linhas.begin(), linhas.end(),
                     [&](const auto& a, const auto& b) { return posicao(a) < posicao(b); });
}

} // namespace

// ---- Serial port -----------------------------------------------------------

QList<int> portas_da_lista(const QString& lista)
{
    // The whole text must match before anything is split, so "-1", "" and "1||3" all give an empty
    // list rather than a partial one.
    static const QRegularExpression forma(QStringLiteral("^[0-9]+(\\|[0-9]+)*$"));
    QList<int> portas;
    if (!forma.match(lista).hasMatch())
        return portas;
    for (const QString& parte : lista.split(QLatin1Char('|'))) {
        const int n = parte.toInt();
        // Keeps the order of the list and drops zero, numbers above 255 and repeats: "3|0|300|3|1"
        // gives 3, 1. A number too large for int converts to 0 and is dropped too.
        if (n > 0 && n <= 255 && !portas.contains(n))
            portas << n;
    }
    return portas;
}

namespace {
// The function-local static is built on first use, and the returned reference lets
// define_fonte_portas replace the same object that portas_seriais calls.
std::function<QString()>& fonte_portas()
{
    static std::function<QString()> f;
    return f;
}
} // namespace

void define_fonte_portas(std::function<QString()> fonte) { fonte_portas() = std::move(fonte); }

QString portas_seriais()
{
    // An empty std::function tests false, which is how installing an empty one brings the system's
    // list back.
    return fonte_portas() ? fonte_portas()() : gfun__retorna_portas_seriais();
}

// ---- dB nHL corrections ----------------------------------------------------

std::vector<linha_relacao_db> carrega_relacao_db(const QString& fone)
{
    QSqlQuery q = executa(QStringLiteral("SELECT str_frequencia, str_NHL FROM Relacao_dB WHERE str_fone_tipo=?"),
                          {fone});
    std::vector<linha_relacao_db> linhas;
    while (q.next())
        linhas.push_back({q.value(0).toString(), q.value(1).toString()});
    ordena(linhas);
    return linhas;
}

// Gates both the seed listing and the delete in grava_relacao_db, so a transducer without seeds
// can never have its rows removed by a restore.
bool fone_restauravel(const QString& fone)
{
    return fone == QLatin1String("TDH-39") || fone == QLatin1String("E-A-RTONE 3A");
}

// Gives an empty list for a transducer that cannot be restored. Only the frequency and the NHL
// text are taken over; grava_relacao_db goes back to the database seeds for the SPL column.
std::vector<linha_relacao_db> sementes_relacao_db(const QString& fone)
{
    std::vector<linha_relacao_db> linhas;
    if (!fone_restauravel(fone))
        return linhas;
    for (const auto& s : database::sementes_relacao_db(fone))
        linhas.push_back({s.str_frequencia, s.str_NHL});
    ordena(linhas);
    return linhas;
}

int erro_correcao(const QString& texto)
{
    // The look-up reads whole numbers: "27,5" would be stored and shown
    // but applied as 28, so a fraction is refused by its own message.
    static const QRegularExpression inteiro(QStringLiteral("^-?[0-9]{1,3}$"));
    // Digits before the separator are optional but at least one must follow it: ",5" and "27.5"
    // count as fractions, "27," does not.
    static const QRegularExpression fracao(QStringLiteral("^-?[0-9]{0,3}[,.][0-9]+$"));
    const QString t = texto.trimmed();
    if (inteiro.match(t).hasMatch())
        return 0;
    // Examples: "-5" and " 27 " give 0, "27,5" gives 9675, and "", "+5", "1000" and "abc" give
    // 18068. Surrounding spaces are accepted here because grava_relacao_db trims the text before
    // storing it.
    return fracao.match(t).hasMatch() ? 9675 : 18068;
}

bool correcao_valida(const QString& texto) { return erro_correcao(texto) == 0; }

int primeira_correcao_invalida(const std::vector<linha_relacao_db>& linhas)
{
    for (size_t i = 0; i < linhas.size(); ++i)
        if (!correcao_valida(linhas[i].str_NHL))
            return int(i);
    return -1;
}

void grava_relacao_db(const edicoes_relacao_db& edicoes)
{
    // Every transducer is checked before the transaction opens, so one bad row stops the whole set
    // before any statement runs. The error text names the transducer and the frequency.
    for (const auto& [fone, e] : edicoes) {
        const int i = primeira_correcao_invalida(e.linhas);
        if (i >= 0)
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch: ") + fone + QStringLiteral(" ") +
                                                 e.linhas[size_t(i)].str_frequencia);
    }
    database::TransactionGuard t;
    for (const auto& [fone, e] : edicoes) {
        // Without the second condition, a transducer that has no seeds would lose its rows and get
        // none back, and the updates below would match nothing.
        if (e.restaurar && fone_restauravel(fone)) {
            executa(QStringLiteral("DELETE FROM Relacao_dB WHERE str_fone_tipo=?"), {fone});
            for (const auto& s : database::sementes_relacao_db(fone))
                executa(QStringLiteral("INSERT INTO Relacao_dB (str_frequencia,str_SPL,str_NHL,str_fone_tipo) "
                                       "VALUES (?,?,?,?)"),
                        {s.str_frequencia, s.str_SPL, s.str_NHL, fone});
        }
        // Runs after the restore so that edits made on top of restored rows win over the seeds. An
        // UPDATE only changes rows that exist: a frequency absent from the table is not added, and
        // str_SPL stays as it was.
        for (const auto& l : e.linhas)
            executa(QStringLiteral("UPDATE Relacao_dB SET str_NHL=? WHERE str_fone_tipo=? AND str_frequencia=?"),
                    {l.str_NHL.trimmed(), fone, l.str_frequencia});
    }
    // Leaving by an exception before this point drops the guard uncommitted, which undoes the
    // deletes, inserts and updates of all the transducers together.
    t.commit();
}

// ---- Page logo ---------------------------------------------------------------

QString caminho_logotipo(const QString& pasta_dados)
{
    return pasta_dados + QLatin1Char('/') + nome_arquivo_logotipo();
}

resultado_logotipo importa_logotipo(const QString& origem, const QString& pasta_dados)
{
    // The picture is fully decoded before the destination is touched, so a file that is not an
    // image leaves the current logo alone. Whatever format was read, the stored file is BMP.
    QImageReader leitor(origem);
    const QImage imagem = leitor.read();
    if (imagem.isNull())
        return resultado_logotipo::nao_e_imagem;
    // Owner-only, as every file of the data folder, also over an older logo.
    // The whole picture is made first, then written with every write
    // checked: a drive that takes only part of it keeps the current logo.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    if (!buffer.open(QIODevice::WriteOnly) || !imagem.save(&buffer, "BMP"))
        return resultado_logotipo::falha_gravacao;
    if (!platform::grava_arquivo_conferido(caminho_logotipo(pasta_dados), bmp, nullptr, true))
        return resultado_logotipo::falha_gravacao;
    return resultado_logotipo::gravado;
}

// ---- Factory values ------------------------------------------------------------

const std::vector<campo_opcoes>& campos_sim_nao(aba_opcoes aba)
{
    // The tables are static because callers receive a reference. Their order is the order of the
    // check boxes, and carrega_fabrica walks the same lists, so a field added here is also reset
    // by its tab's factory button. Tabs without such fields get the empty list.
    static const std::vector<campo_opcoes> nenhum;
    static const std::vector<campo_opcoes> aquisicao = {
        {&typ__ini::str_aquisicao_utilizar_grade, 18014},
        {&typ__ini::str_aquisicao_filtro_digital, 18016},
        {&typ__ini::str_aquisicao_utilizar_escala_automatica, 18018},
        {&typ__ini::str_aquisicao_ondas_background_coloridas, 18019},
        {&typ__ini::str_aquisicao_analise_sinal_automaticamente, 18020},
        {&typ__ini::str_aquisicao_linha_amplitude, 18022},
    };
    static const std::vector<campo_opcoes> impressao = {
        {&typ__ini::str_impressao_imprimir_cabecalho, 18037},
        {&typ__ini::str_impressao_logotipo, 18040},
        {&typ__ini::str_impressao_dados_profissionais, 18041},
        {&typ__ini::str_impressao_dados_clinica, 18046},
        {&typ__ini::str_impressao_diagnostico, 18047},
        {&typ__ini::str_impressao_historia_clinica, 18049},
        {&typ__ini::str_impressao_avaliacao_final, 18051},
        {&typ__ini::str_impressao_dados_paciente, 18053},
        {&typ__ini::str_impressao_impressao_colorida, 18054},
        {&typ__ini::str_impressao_filtro_digital, 18055},
        {&typ__ini::str_impressao_utilizar_grade, 18056},
        {&typ__ini::str_impressao_exames, 18057},
    };
    switch (aba) {
    case ABA_AQUISICAO: return aquisicao;
    case ABA_IMPRESSAO: return impressao;
    default: return nenhum;
    }
}

const std::vector<campo_opcoes>& campos_texto(aba_opcoes aba)
{
    static const std::vector<campo_opcoes> nenhum;
    static const std::vector<campo_opcoes> geral = {
        {&typ__ini::str_gerais_clinica_nome, 18008},
        {&typ__ini::str_gerais_clinica_endereco, 18009},
        {&typ__ini::str_gerais_clinica_fone, 18010},
    };
    static const std::vector<campo_opcoes> impressao = {
        {&typ__ini::str_impressao_primeira_linha_cabecalho, 18038},
        {&typ__ini::str_impressao_segunda_linha_cabecalho, 18039},
        {&typ__ini::str_impressao_rotulo_medico, 18042},
        {&typ__ini::str_impressao_rotulo_fono, 18043},
        {&typ__ini::str_impressao_profissional_avaliacao, 18044},
        {&typ__ini::str_impressao_profissional_realizacao, 18045},
        {&typ__ini::str_impressao_rotulo_diagnostico, 18048},
        {&typ__ini::str_impressao_rotulo_historia_clinica, 18050},
        {&typ__ini::str_impressao_rotulo_avaliacao_final, 18052},
    };
    switch (aba) {
    case ABA_GERAL: return geral;
    case ABA_IMPRESSAO: return impressao;
    default: return nenhum;
    }
}

QString pergunta_fabrica(const QString& legenda_aba)
{
    return platform::LoadResString(18069).trimmed() + QLatin1Char(' ') + legenda_aba + QStringLiteral(" ?");
}

// The two loops cover the fields listed in the tables, and the switch covers those that are not in
// them. The print tab needs no case because all its fields are listed; the analysis tab has
// neither, so nothing changes for it.
void carrega_fabrica(typ__ini& ini, const typ__ini& fabrica, aba_opcoes aba, uint8_t tipo)
{
    for (const campo_opcoes& c : campos_sim_nao(aba))
        ini.*c.membro = fabrica.*c.membro;
    for (const campo_opcoes& c : campos_texto(aba))
        ini.*c.membro = fabrica.*c.membro;
    switch (aba) {
    case ABA_GERAL:
        ini.byt_gerais_porta_serial = fabrica.byt_gerais_porta_serial;
        ini.str_gerais_escala_dB = fabrica.str_gerais_escala_dB;
        ini.boo_gerais_estou_no_systray = fabrica.boo_gerais_estou_no_systray;
        break;
    case ABA_AQUISICAO:
        ini.str_aquisicao_tipo_promediacao = fabrica.str_aquisicao_tipo_promediacao;
        ini.int_gerais_tempo_cronometro = fabrica.int_gerais_tempo_cronometro;
        ini.str_aquisicao_tipo_marcacao_analise = fabrica.str_aquisicao_tipo_marcacao_analise;
        break;
    case ABA_EXAMES:
        // Exam types start at 1, so the default `tipo` of 0 changes nothing, and the upper bound
        // keeps the index inside the array.
        if (tipo >= 1 && tipo < NUM_ELEMENTOS_EXAME) {
            // Only g_ini knows the section names its settings are stored under.
            const str_canais secoes = ini.exame[tipo].str_secao_canal;
            // Replaces the whole structure, section names included, which is why they are copied
            // out beforehand and put back afterwards.
            ini.exame[tipo] = fabrica.exame[tipo];
            ini.exame[tipo].str_secao_canal = secoes;
        }
        break;
    case ABA_TRANSDUTORES:
        ini.sng_gerais_tipo_de_fone_eartone_atraso = fabrica.sng_gerais_tipo_de_fone_eartone_atraso;
        break;
    default:
        break;
    }
}

// ---- Confirmation and clean-up --------------------------------------------

bool aplica_opcoes(const typ__ini& copia)
{
    const typ__ini anterior = g_ini;
    g_ini = copia;
    // Must run after the copy and before the save: it works on g_ini itself, so the validated
    // values are what gets stored, while `copia` keeps what the user entered.
    gsub__aplicar_regra_carga(g_ini, g_ini_fabrica);
    if (!gsub__Gravar_Registro_Dados()) {
        // The limits, the state and the status bar are only touched after a successful save, so
        // putting g_ini back is all the undoing needed here.
        g_ini = anterior;
        return false;
    }
    gsub__carrega_limites_analise(g_limites_analise, 0);
    g_byt_estado_opcoes = ESTADO_OPCOES_CONFIRMADA;
    if (g_ini.str_gerais_escala_dB == QLatin1String("SPL"))
        platform::gsub__escreve_status(platform::PAINEL_ESCALA_DB, platform::LoadResString(5114));
    else if (g_ini.str_gerais_escala_dB == QLatin1String("NHL"))
        platform::gsub__escreve_status(platform::PAINEL_ESCALA_DB, platform::LoadResString(5115));
    return true;
}

bool confirma_opcoes(const typ__ini& copia, const edicoes_relacao_db& alteradas)
{
    // The corrections wait in an open transaction until the settings are
    // saved: a failed save rolls them back with the guard.
    std::optional<database::TransactionGuard> transacao;
    // With no edited corrections no transaction is opened and the commit below is skipped. An
    // invalid correction throws from here, before g_ini has been changed.
    if (!alteradas.empty()) {
        transacao.emplace();
        grava_relacao_db(alteradas);
    }
    // aplica_opcoes discards its own backup once the save succeeds, yet the commit can still fail
    // after that, so a second one is kept here together with the state.
    const typ__ini anterior = g_ini;
    const uint8_t estado_anterior = g_byt_estado_opcoes;
    if (!aplica_opcoes(copia))
        return false;
    try {
        if (transacao)
            transacao->commit();
    } catch (...) {
        // The corrections were refused at the last step: the settings go
        // back to what they were, in memory and in the file.
        g_ini = anterior;
        g_byt_estado_opcoes = estado_anterior;
        // The file already holds the new settings at this point, so restoring g_ini in memory is
        // not enough; it has to be saved again and the limits reloaded. The exception then goes on
        // to the caller.
        gsub__Gravar_Registro_Dados();
        gsub__carrega_limites_analise(g_limites_analise, 0);
        throw;
    }
    return true;
}

bool corrige_ids_orfaos(typ__ini& ini, const typ__ini& fabrica)
{
    bool mudou = false;
    for (uint8_t t = 1; t < NUM_ELEMENTOS_EXAME; ++t) {
        typ__analise_automatica& a = ini.analise[t];
        // An id of 0 or less is left alone without a query. The range is replaced along with the
        // criterion so that the two stay a matching pair.
        if (a.lng_id_criterio_analise > 0 &&
            !existe(QStringLiteral("SELECT 1 FROM Criterio_Analise WHERE id_criterio_analise=?"),
                    a.lng_id_criterio_analise)) {
            a.lng_id_criterio_analise = fabrica.analise[t].lng_id_criterio_analise;
            a.str_faixa_estimulo = fabrica.analise[t].str_faixa_estimulo;
            mudou = true;
        }
        typ__configuracao_exame& e = ini.exame[t];
        if (e.int_aquisicao_id_roteiro > 0 &&
            !existe(QStringLiteral("SELECT 1 FROM roteiros WHERE id_roteiro=?"), e.int_aquisicao_id_roteiro)) {
            e.int_aquisicao_id_roteiro = fabrica.exame[t].int_aquisicao_id_roteiro;
            // Without its protocol the type cannot use one (the store reads "NAO" by default).
            e.str_aquisicao_utilizar_roteiro = QStringLiteral("NAO");
            mudou = true;
        }
    }
    return mudou;
}

void depois_de_fechar()
{
    // Failures are reported in the error box instead of thrown, so closing the window completes
    // either way. With no open connection there is nothing to check the ids against, and g_ini
    // stays as it is.
    try {
        if (!database::main_connection_open())
            return;
        // The settings are saved only when an id really changed; the limits are reloaded in both
        // cases, since a criterion may have been edited without any id being lost.
        if (corrige_ids_orfaos(g_ini, g_ini_fabrica))
            gsub__Gravar_Registro_Dados();
        gsub__carrega_limites_analise(g_limites_analise, 0);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Unload"), kJanela, e);
    }
}

} // namespace opcoes
