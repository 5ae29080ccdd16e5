/*
 * Creates, deletes and annotates the traces of a consultation, keeping the database rows, the
 * in-memory records and the combo's list of codes in step. Every deletion ends in apagar_linhas,
 * which opens no transaction of its own: the screen's delete, the clean-up of traces without
 * signal and the installed cascade procedure each reach it from a different caller. Creation and
 * the two deletions started here hold a transaction guard, and memory or the combo changes only
 * once the database work has succeeded. Recordsets are shared through named slots, so a value is
 * read out before its slot is closed or opened again.
 */
#include "acquisition/trace_exames.h"

#include "acquisition/signal_encoding.h"
#include "acquisition/signal_storage.h"
#include "config/config_row_writer.h"
#include "config/exam_validation.h"
#include "database/database.h"
#include "device/intensity.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <set>

namespace {

const QString MODULO = QStringLiteral("bas__aquisicao2");
const QString QRY_LISTA = QStringLiteral("qry_consulta_lista_de_exames");
const QString QRY_TABELA_AUX = QStringLiteral("qry_tabela_aux");
const QString QRY_SINAIS = QStringLiteral("qry_consulta_sinais_aquisitados");
const QString QRY_RESULTADOS = QStringLiteral("qry_consulta_resultados_analise");
const QString QRY_CONFIGURACAO = QStringLiteral("qry_configuracao_exame");
const QString QRY_AMPLIFICADOR = QStringLiteral("qry_configuracao_amplificador");
constexpr int MAXIMO_TRACADOS = 99;
constexpr int TAMANHO_OBSERVACAO = 250;

database::Recordset& abre(const QString& slot, const QString& sql, const QVariantList& valores)
{
    return abre_ou_falha(slot, sql, valores);
}

// Callers of apagar_linhas run this once it is done, because that function opens slots such as
// QRY_RESULTADOS and QRY_CONFIGURACAO and leaves them for its caller to close.
void fecha_todas()
{
    for (const QString& s : {QRY_LISTA, QRY_AMPLIFICADOR, QRY_CONFIGURACAO, QRY_SINAIS, QRY_RESULTADOS})
        gsub__fecha_tabela(s);
}

// Key of the trace's list row, 0 when there is none.
int64_t chave_da_lista(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t tracado)
{
    // The join through Consulta makes the patient part of the search: a consultation number paired
    // with another patient's number finds no row and yields 0, which apagar_linhas takes as
    // nothing to delete. Should several list rows match, the ordering puts the smallest key first.
    database::Recordset& rs =
        abre(QRY_TABELA_AUX,
             QStringLiteral("SELECT Consulta_Lista_de_exames.Id_indice_lista_exames "
                            "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                            "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                            "WHERE Consulta.Id_paciente=? AND Consulta.Id_indice_consulta=? "
                            "AND Consulta_Lista_de_exames.id_exame=? AND Consulta_Lista_de_exames.id_tipo_exame=? "
                            "ORDER BY Consulta_Lista_de_exames.Id_indice_lista_exames"),
             {paciente, consulta, int(tracado), int(tipo)});
    const int64_t chave = rs.record_count() > 0 ? rs.integer(QStringLiteral("Id_indice_lista_exames")) : 0;
    gsub__fecha_tabela(QRY_TABELA_AUX);
    return chave;
}

// The rows of one trace, results first and its list row last. Runs in the
// caller's transaction; throws on failure.
void apagar_linhas(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t tracado)
{
    const int64_t chave = chave_da_lista(paciente, consulta, tipo, tracado);
    if (chave <= 0)
        return;  // no such trace: rows of other traces are never touched
    database::Recordset& sinais = abre(
        QRY_SINAIS, QStringLiteral("SELECT * FROM consulta_sinais_aquisitados WHERE id_indice_lista_exames=?"),
        {qlonglong(chave)});
    // Results refer to a signal row by its id and not to the list key, so the ids have to be
    // collected while the signal rows still exist. With the signals deleted first, the loop below
    // would have nothing left to find their results by.
    std::vector<qlonglong> ids;
    for (sinais.move_first(); !sinais.eof(); sinais.move_next())
        ids.push_back(sinais.integer(QStringLiteral("id_sinais_aquisitados")));
    for (qlonglong id : ids)
        abre(QRY_RESULTADOS, QStringLiteral("DELETE FROM consulta_resultados_analise WHERE id_sinais_aquisitados=?"),
             {id});
    // This opens the slot again, so `sinais` must not be read from here on; the ids were copied
    // out for that reason.
    abre(QRY_SINAIS, QStringLiteral("DELETE FROM consulta_sinais_aquisitados WHERE id_indice_lista_exames=?"),
         {qlonglong(chave)});
    gsub__fecha_tabela(QRY_SINAIS);

    database::Recordset& lista = abre(
        QRY_TABELA_AUX, QStringLiteral("SELECT * FROM consulta_lista_de_exames WHERE id_indice_lista_exames=?"),
        {qlonglong(chave)});
    // Only the list row knows which configuration belongs to the trace, so the key is taken before
    // that row is deleted at the end. Zero stands for no configuration, and the delete is then
    // skipped.
    const qlonglong configuracao = lista.record_count() > 0 ? lista.integer(QStringLiteral("id_configuracao_exame")) : 0;
    gsub__fecha_tabela(QRY_TABELA_AUX);
    if (configuracao != 0)
        abre(QRY_CONFIGURACAO, QStringLiteral("DELETE FROM configuracao_exame WHERE id_configuracao_exame=?"),
             {configuracao});
    abre(QRY_TABELA_AUX, QStringLiteral("DELETE FROM consulta_lista_de_exames WHERE id_indice_lista_exames=?"),
         {qlonglong(chave)});
}

// Highest code of the combo's items (0 when the first item is no number).
int maior_codigo(const QStringList& itens)
{
    // The first item alone decides whether the list is read at all; further down, an item that is
    // no number is merely passed over. "1", "7", "3" gives 7, while "---", "7" gives 0.
    if (itens.isEmpty() || !vb::IsNumeric(itens.first()))
        return 0;
    int maior = 0;
    for (const QString& item : itens)
        if (vb::IsNumeric(item))
            maior = std::max(maior, int(vb::CDbl(item)));
    return maior;
}

// A new trace stores the levels its panel will hold: a level above the
// trace's own calibrated maximum (the factory's 105 dB against an odd-ball
// pair capped at 97, say) would load held down and be reported as a trace
// recorded above its maximum the first time it is shown.
void niveis_dentro_dos_maximos(typ__ini& ini, uint8_t tipo, uint8_t canal, const QString& ouvido, const QString& fone)
{
    typ__configuracao_exame& e = ini.exame[tipo];
    bool esquerdo = false, direito = false;
    device::ouvidos_gravados(ouvido, esquerdo, direito);
    const device::EstimuloCalibrado estimulo =
        device::estimulo_gravado(tipo, e.str_tipo_estimulo[canal], e.str_tom_frequencia[canal],
                                 e.str_tom_raro_frequencia[canal], e.str_tom_freq_frequencia[canal]);
    // Lowers a level and never raises it. With a maximum of 97, "105" becomes "97" and "80" stays
    // as it is. A text that is not a number, such as the "---" placeholder, is left untouched.
    const auto limita = [](QString& nivel, int maximo) {
        if (vb::IsNumeric(nivel) && vb::CLng(vb::CDbl(nivel)) > maximo)
            nivel = QString::number(maximo);
    };
    // The stimulus limit depends on the transducer, the calibrated stimulus and the ears, whereas
    // the masking limit depends on the transducer and the ears only.
    limita(e.str_estimulo[canal], device::maximo_estimulo(fone, estimulo, esquerdo, direito));
    limita(e.str_mascaramento[canal], device::maximo_mascaramento(fone, esquerdo, direito));
}

} // namespace

// Puts a record back to its placeholder state after its trace is deleted. tracado_de_operacao
// looks for "---" in Str_Canal_Esquerdo_Fundo_Escala, one of the fields set here, so it also
// answers true for a record that has just been reset.
void gsub__reseta_registro_ondas_exame(uint8_t tipo, uint8_t tracado, typ__ondas_matriz& ondas)
{
    try {
        typ__ondas& o = ondas(tipo, tracado);
        const QString N = QStringLiteral("---");
        // A text field added to the record has to join this list, or it will keep the deleted
        // trace's text when the same code is used again.
        for (QString* campo :
             {&o.Id_exame, &o.Str_Ouvido, &o.Str_Ouvido_visualizado, &o.Str_Frequencia, &o.Str_Promediacoes,
              &o.Str_Promediacoes_programadas,
              &o.Str_Estimulo, &o.Str_Mascaramento, &o.Str_Mascaramento_configurado, &o.Str_Paradigma,
              &o.Str_Tipo_Estimulo, &o.Str_Click_Polaridade,
              &o.str_click_duracao, &o.Str_Trapezio_Polaridade, &o.Str_Trapezio_Duracao, &o.Str_Trapezio_Subida,
              &o.Str_Trapezio_descida, &o.Str_Trapezio_Plato, &o.Str_Tom_Envoltoria, &o.Str_Tom_Polaridade,
              &o.Str_Tom_Frequencia, &o.Str_Tom_Ciclos, &o.Str_Tom_Subida, &o.Str_Tom_Descida, &o.Str_Tom_Plato,
              &o.Str_Tom_Raro_Envoltoria, &o.Str_Tom_Raro_Frequencia, &o.Str_Tom_Raro_Ciclos, &o.Str_Tom_Raro_Subida,
              &o.Str_Tom_Raro_Descida, &o.Str_Tom_Raro_Plato, &o.Str_Tom_Freq_Envoltoria, &o.Str_Tom_Freq_Frequencia,
              &o.Str_Tom_Freq_Ciclos, &o.Str_Tom_Freq_Subida, &o.Str_Tom_Freq_Descida, &o.Str_Tom_Freq_Plato,
              &o.Str_Tom_Raro_Freq_Polaridade, &o.Str_Canal_Esquerdo_Fundo_Escala,
              &o.Str_Canal_Esquerdo_Filtro_Passa_Altas, &o.Str_Canal_Esquerdo_Filtro_Passa_Baixas,
              &o.Str_Canal_Esquerdo_Filtro_Notch, &o.Str_Canal_Direito_Fundo_Escala,
              &o.Str_Canal_Direito_Filtro_Passa_Altas, &o.Str_Canal_Direito_Filtro_Passa_Baixas,
              &o.Str_Canal_Direito_Filtro_Notch, &o.Str_Canal_3_Fundo_Escala, &o.Str_Canal_3_Filtro_Passa_Altas,
              &o.Str_Canal_3_Filtro_Passa_Baixas, &o.Str_Canal_3_Filtro_Notch, &o.Str_Canal_4_Fundo_Escala,
              &o.Str_Canal_4_Filtro_Passa_Altas, &o.Str_Canal_4_Filtro_Passa_Baixas, &o.Str_Canal_4_Filtro_Notch,
              &o.Str_Limite_Ruido, &o.Str_Janela_Temporal, &o.str_rotulo_tracado,
              &o.Str_Estimulos_Gerados_canais_1_2, &o.str_numero_de_amostras, &o.str_tipo_de_fone})
            *campo = N;
        for (int c = 1; c <= 2; ++c) {
            o.Str_Fundo_Escala_Sinal_Aquisitado[c] = N;
            o.Str_Fundo_Escala_Visualizacao_Aquisicao[c] = N;
        }
        // The note is the user's free text, so it goes back to empty; a placeholder here would
        // read as a note someone had written.
        o.str_Observacao_tracado.clear();
        for (QString* linha : {&o.str_posicao_X_linha_1, &o.str_posicao_X_linha_2, &o.str_posicao_X_linha_3,
                               &o.str_posicao_X_linha_4, &o.str_posicao_X_linha_5, &o.str_posicao_X_linha_6,
                               &o.str_posicao_X_linha_7, &o.str_posicao_X_linha_8})
            *linha = QStringLiteral("0");
        o.resultados_analise.id_criterio_analise = 0;
        o.resultados_analise.id_faixa = 0;
        for (int c = 1; c <= 6; ++c) {
            o.Sng_Offset_Sinal[c] = 0;
            o.sng_posicao_rotulo[c] = 0;
            o.sng_posicao_inicio_sinal[c] = 0;
        }
        // The samples themselves are not cleared here. The false boo_possui_sinal is what tells
        // readers such as tracados_da_sequencia that the record holds no signal.
        o.boo_checked_lista_exames = o.boo_possui_sinal = o.boo_filtro_digital = o.boo_linhas_comparacao =
            o.boo_mostrar_raro_frequente = false;
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__reseta_registro_ondas_exame"),
                                    QStringLiteral("bas__22_analise"), erro, true);
    }
}

// Column names and starting values for a new list row, built on the first call and then shared by
// reference. gsub__aquisicao_exame_incluir writes each pair as it stands, so a column added here
// reaches its insert without further change.
const std::vector<std::pair<QString, QVariant>>& gfun__lista_exames_estado_inicial()
{
    // The stimulus range is the analysis's choice: none yet. The yes/no
    // columns start false: a new trace is not checked in the list, not
    // filtered, and shows no comparison lines nor rare/frequent split until
    // someone asks for them.
    static const std::vector<std::pair<QString, QVariant>> colunas{
        {QStringLiteral("id_faixa"), 0},
        {QStringLiteral("boo_checked_lista_exames"), false},
        {QStringLiteral("boo_filtro_digital"), false},
        {QStringLiteral("boo_linhas_comparacao"), false},
        {QStringLiteral("boo_mostrar_raro_frequente"), false}};
    return colunas;
}

// Adds a trace and returns its code as text, "-2" when the limit on traces would be passed, or
// "-1" for the other failures. The code is chosen first, then the list row and the configuration
// row are written in one transaction, and the combo gains its entry last.
QString gsub__aquisicao_exame_incluir(int32_t consulta, uint8_t tipo, uint8_t canal, QStringList& cbo__tracados,
                                      bool primeiro_codigo_livre, int16_t adicionais, const typ__ini& ini,
                                      const QString& fone, const QString& observacao, Niveis niveis)
{
    const QString procedimento = QStringLiteral("gsub__aquisicao_exame_incluir");
    try {
        if (tipo >= NUM_ELEMENTOS_EXAME || canal >= NUM_ELEMENTOS_CANAL)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        // Validation and the level cap both change the settings they are given, so they work on a
        // copy and the caller's settings stay as they are.
        typ__ini copia = ini;

        int32_t codigo = 0;
        if (primeiro_codigo_livre) {
            codigo = gfun_descobre_codigo_vago(
                QStringLiteral("SELECT * FROM Consulta_lista_de_Exames WHERE id_indice_consulta=? AND Id_Tipo_Exame=? "
                               "ORDER BY id_exame"),
                QStringLiteral("id_exame"), MAXIMO_TRACADOS, {consulta, int(tipo)});
            if (codigo < 0)
                return QStringLiteral("-1");  // the search has reported its failure
        } else {
            // A trace the window does not list (one the load passed over)
            // still owns its code: a new trace never takes it.
            database::Recordset& maior = abre(QRY_LISTA,
                                              QStringLiteral("SELECT MAX(id_exame) AS maior FROM Consulta_lista_de_Exames "
                                                             "WHERE id_indice_consulta=? AND Id_Tipo_Exame=?"),
                                              {consulta, int(tipo)});
            maior.move_first();
            const int armazenado = maior.eof() ? 0 : int(maior.integer(QStringLiteral("maior")));
            gsub__fecha_tabela(QRY_LISTA);
            // Takes the number after the highest one known to either the combo or the database:
            // with 4 the highest listed and 6 the highest stored, the new code is 7.
            codigo = std::max(maior_codigo(cbo__tracados), armazenado) + 1;
            // `adicionais` keeps room for traces still to come after this one. With 3 of them,
            // code 96 passes because 99 is within the limit, and code 97 is refused because 100 is
            // not.
            if (adicionais + codigo > MAXIMO_TRACADOS) {
                platform::MsgBox(platform::LoadResString(31030).arg(MAXIMO_TRACADOS) +
                                     QChar(13) +
                                     platform::LoadResString(31031),
                                 platform::vbInformation, platform::LoadResString(401));
                return QStringLiteral("-2");
            }
        }
        // Only the search for a free code can arrive here with 0; the other branch adds one to a
        // maximum that is never below 0.
        if (codigo == 0) {
            platform::MsgBox(platform::LoadResString(31029), platform::vbCritical);
            return QStringLiteral("-1");
        }

        // The same ear text goes into the list row, the configuration row and the level limits, so
        // the default by channel is settled once, before any of them uses it.
        QString ouvido = ini.exame[tipo].str_ouvido[canal];
        if (ouvido.isEmpty())
            ouvido = canal == CANAL_ESQUERDO ? QStringLiteral("Esquerdo") : QStringLiteral("Direito");

        // The guard starts after the code is settled and the message boxes above are behind, so no
        // transaction stays open while the user reads one of them.
        database::TransactionGuard transacao;
        // -1 is this function's success value, so any other answer means that there is no new row
        // to fill in.
        if (gfun__Registro_Adiciona(QRY_LISTA, QStringLiteral("consulta_lista_de_exames"),
                                    QStringLiteral("id_indice_lista_exames"))
            != -1)
            throw platform::RuntimeError(3021, QStringLiteral("Não foi possível incluir o exame."));
        database::Recordset& rs = database::recordset(QRY_LISTA);
        const int32_t criterio = ini.analise[tipo].lng_id_criterio_analise;
        rs.set_value(QStringLiteral("id_indice_consulta"), consulta);
        rs.set_value(QStringLiteral("id_exame"), codigo);
        rs.set_value(QStringLiteral("id_criterio_analise"), criterio);
        for (const auto& [coluna, valor] : gfun__lista_exames_estado_inicial())
            rs.set_value(coluna, valor);
        rs.set_value(QStringLiteral("id_tipo_exame"), int(tipo));
        rs.set_value(QStringLiteral("str_ouvido_visualizado"), ouvido);
        rs.set_value(QStringLiteral("str_Observacao_tracado"), observacao.left(TAMANHO_OBSERVACAO));

        // Validation comes before the cap, so the cap also covers a level that validation itself
        // has put in from the factory settings.
        gsub__validar_configuracao_exames_typ_ini(tipo, canal, copia, g_ini_fabrica, true);
        if (niveis == Niveis::DoPainel)
            niveis_dentro_dos_maximos(copia, tipo, canal, ouvido, fone);
        // The list row is still pending at this point. It has to name its configuration, so the
        // configuration is written first, its new key comes back in `id_configuracao`, and only
        // then is the list row updated.
        int32_t id_configuracao = 0;
        if (!gsub__gravar_dados_typ_configuracao_banco(id_configuracao, tipo, canal, ouvido, QStringLiteral("Tracado"),
                                                       copia, fone, 0, 0)) {
            gsub__fecha_tabela(QRY_LISTA);
            return QStringLiteral("-1");  // reported; the transaction undoes the list row
        }
        rs.set_value(QStringLiteral("id_configuracao_exame"), id_configuracao);
        rs.update();
        gsub__fecha_tabela(QRY_LISTA);
        transacao.commit();

        // Appending after the commit means a failed insert never shows in the combo. The code goes
        // to the end even when it fills a gap: 1, 2, 4 with the free code 3 becomes 1, 2, 4, 3.
        cbo__tracados.append(QString::number(codigo));
        return QString::number(codigo);
    } catch (const std::exception& erro) {
        // Leaving the try block has already destroyed the guard, so the transaction is over before
        // the error box appears.
        gsub__fecha_tabela(QRY_LISTA);
        platform::gsub__erro_padrao(procedimento, MODULO, erro, true);
        return QStringLiteral("-1");
    }
}

// True means that the deletion has been committed. A failure the database layer has already shown
// gives false without a second box; any other exception is reported here first.
bool gfun__aquisicao_exame_apagar(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t tracado)
{
    try {
        database::TransactionGuard transacao;
        apagar_linhas(paciente, consulta, tipo, tracado);
        transacao.commit();
        fecha_todas();
        return true;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__aquisicao_exame_apagar"), MODULO, erro, true);
    }
    fecha_todas();
    return false;
}

void gsub__instalar_exclusao_de_tracados()
{
    // Failures travel up to the cascade, which undoes its whole
    // transaction and reports them in its own box.
    database::set_exam_delete_procedure([](int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t tracado) {
        try {
            // No guard is taken here because the cascade owns the transaction. Only a failure
            // already shown to the user is turned into false; other exceptions pass through to the
            // cascade.
            apagar_linhas(paciente, consulta, tipo, tracado);
        } catch (const falha_ja_reportada&) {
            fecha_todas();
            return false;
        }
        fecha_todas();
        return true;
    });
}

// A NULL, an empty text and an empty BLOB all count as no signal.
bool gfun__texto_de_sinal_presente(const QVariant& v) { return !v.isNull() && !sinal::bytes_do_valor(v).isEmpty(); }

bool gfun__tracado_possui_sinal(int32_t consulta, uint8_t tipo, uint8_t tracado)
{
    const int16_t r = gfun__Abre_Tabela(
        QRY_TABELA_AUX,
        QStringLiteral("SELECT Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado FROM Consulta_Lista_de_exames "
                       "INNER JOIN Consulta_Sinais_aquisitados "
                       "ON Consulta_Lista_de_exames.Id_indice_lista_exames = Consulta_Sinais_aquisitados.Id_indice_lista_exames "
                       "WHERE Consulta_Lista_de_exames.Id_indice_consulta=? AND Consulta_Lista_de_exames.Id_Tipo_Exame=? "
                       "AND Consulta_Lista_de_exames.Id_Exame=?"),
        {consulta, int(tipo), int(tracado)});
    if (r != 0)
        return false;
    database::Recordset& rs = database::recordset(QRY_TABELA_AUX);
    // Starting from the row count keeps a trace without signal rows from passing the loop
    // unchallenged. After that every row must hold a signal: one empty channel makes the answer
    // false, which is stricter than fun__apagar_exames_sem_sinal, where one filled channel is
    // enough to keep the trace.
    bool possui = rs.record_count() > 0;
    for (rs.move_first(); !rs.eof(); rs.move_next())
        possui = possui && gfun__texto_de_sinal_presente(rs.value(QStringLiteral("Str_Sinal_Aquisitado")));
    gsub__fecha_tabela(QRY_TABELA_AUX);
    return possui;
}

// Returns false when there was nothing to delete or the deletion was committed, and true when the
// user answered no or something failed.
bool fun__apagar_exames_sem_sinal(int32_t paciente, int32_t consulta)
{
    try {
        struct linha {
            bool tracado;  // the row belongs to a trace
            uint8_t tipo;
            uint8_t exame;
            bool sem_sinal;
        };
        std::vector<linha> linhas;
        {
            // The outer joins keep what has no match: a consultation without traces still gives
            // one row, with a null list key, and a trace without signal rows gives one row with a
            // null signal. A trace with two stored channels gives two rows.
            database::Recordset& rs = abre(
                QRY_LISTA,
                QStringLiteral("SELECT Consulta_Lista_de_exames.Id_indice_lista_exames, "
                               "Consulta_Lista_de_exames.Id_Tipo_Exame, Consulta_Lista_de_exames.Id_Exame, "
                               "Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado "
                               "FROM (Consulta LEFT JOIN Consulta_Lista_de_exames "
                               "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta) "
                               "LEFT JOIN Consulta_Sinais_aquisitados "
                               "ON Consulta_Lista_de_exames.Id_indice_lista_exames = Consulta_Sinais_aquisitados.Id_indice_lista_exames "
                               "WHERE Consulta.Id_paciente=? AND Consulta.Id_indice_consulta=? "
                               "ORDER BY Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado"),
                {paciente, consulta});
            for (rs.move_first(); !rs.eof(); rs.move_next()) {
                const bool tracado = !rs.is_null(QStringLiteral("Id_indice_lista_exames"));
                linhas.push_back({tracado, uint8_t(rs.integer(QStringLiteral("Id_Tipo_Exame"))),
                                  uint8_t(rs.integer(QStringLiteral("Id_Exame"))),
                                  !gfun__texto_de_sinal_presente(rs.value(QStringLiteral("Str_Sinal_Aquisitado")))});
            }
            gsub__fecha_tabela(QRY_LISTA);
        }
        // A trace counts as acquired when any of its signal rows holds a
        // signal: only traces without one go.
        std::set<std::pair<int, int>> com_sinal;
        for (const linha& l : linhas)
            if (l.tracado && !l.sem_sinal)
                com_sinal.insert({l.tipo, l.exame});
        for (linha& l : linhas)
            if (com_sinal.count({l.tipo, l.exame}))
                l.sem_sinal = false;
        bool perguntar = false;
        if (linhas.empty())
            return false;
        // The count is of joined rows, not of traces. A lone trace without any signal row is
        // deleted without a question, while one with two empty channel rows makes two entries and
        // the user is asked.
        if (linhas.size() == 1) {
            if (!linhas.front().sem_sinal || !linhas.front().tracado)
                return false;
        } else {
            if (std::none_of(linhas.begin(), linhas.end(), [](const linha& l) { return l.sem_sinal; }))
                return false;
            perguntar = true;
        }
        if (perguntar
            && platform::MsgBox(platform::LoadResString(560) + QChar(13) + platform::LoadResString(561),
                                platform::vbYesNo | platform::vbQuestion, platform::LoadResString(401))
                   == platform::vbNo)
            return true;

        database::TransactionGuard transacao;
        // A trace appears once per signal row, so the set lets only its first appearance through:
        // two empty channels still lead to one call of apagar_linhas.
        std::set<std::pair<int, int>> apagados;
        for (const linha& l : linhas)
            if (l.sem_sinal && l.tracado && apagados.insert({l.tipo, l.exame}).second)
                apagar_linhas(paciente, consulta, l.tipo, l.exame);
        transacao.commit();
        fecha_todas();
        return false;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("fun__apagar_exames_sem_sinal"), QStringLiteral("frm__22_aquisicao"),
                                    erro, false);
    }
    fecha_todas();
    return true;
}

bool gsub__grava_observacao_tracado(int32_t consulta, uint8_t tipo, const QString& texto_combo, const QString& nota,
                                    typ__ondas_matriz& ondas)
{
    try {
        if (texto_combo.isEmpty())
            return false;
        const uint8_t codigo = vb::CByte(vb::CDbl(texto_combo));
        // The same shortened text goes to the row and to the record, and the record is changed
        // only after the update has gone through, so the screen shows what a reload would give.
        const QString guardada = nota.left(TAMANHO_OBSERVACAO);
        abre(QRY_TABELA_AUX,
             QStringLiteral("update Consulta_Lista_de_exames set str_Observacao_tracado=? "
                            "where Id_Exame=? and Id_indice_consulta=? AND Id_Tipo_Exame=?"),
             {guardada, int(codigo), consulta, int(tipo)});
        ondas(tipo, codigo).str_Observacao_tracado = guardada;
        return true;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("txt__obs_tracado_LostFocus"), QStringLiteral("frm__22_aquisicao"),
                                    erro, false);
    }
    return false;
}

// Picks the entry before the removed one. Removing index 3 with 5 items left selects 2, removing
// index 0 selects the new first item, and an emptied list gives -1. The upper bound keeps the
// result inside the list for an index beyond its end.
int gfun__indice_apos_exclusao(int indice_removido, int itens_restantes)
{
    if (itens_restantes <= 0)
        return -1;
    return std::min(std::max(indice_removido - 1, 0), itens_restantes - 1);
}

// The rows and the record are found by `tracado_atual` but the combo entry by `indice`, so the
// caller must pass both for the same trace. The result keeps its initial values when no trace is
// chosen, the user declines or the deletion fails.
exclusao_tracado sub__key_exame_excluir(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t& tracado_atual,
                                        QStringList& combo, int indice, typ__ondas_matriz& ondas)
{
    exclusao_tracado r;
    try {
        if (indice < 0 || indice >= combo.size() || !vb::IsNumeric(combo.at(indice)))
            return r;  // no trace chosen
        if (ondas(tipo, tracado_atual).boo_possui_sinal
            && platform::MsgBox(platform::LoadResString(551), platform::vbYesNo | platform::vbQuestion,
                                platform::LoadResString(401))
                   == platform::vbNo)
            return r;
        // A trace whose rows could not be deleted stays on screen: it is
        // still stored.
        if (!gfun__aquisicao_exame_apagar(paciente, consulta, tipo, tracado_atual))
            return r;
        // The reset needs the code to find the record, so it comes before `tracado_atual` is set
        // to 0.
        gsub__reseta_registro_ondas_exame(tipo, tracado_atual, ondas);
        combo.removeAt(indice);
        tracado_atual = 0;
        r.excluido = true;
        // The size is read after the removal, which makes it the count of remaining items that the
        // function expects.
        r.indice_a_selecionar = gfun__indice_apos_exclusao(indice, int(combo.size()));
        r.combo_vazio = combo.isEmpty();
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_exame_excluir"), QStringLiteral("frm__22_aquisicao"), erro);
    }
    return r;
}
