#include "acquisition/signal_storage.h"

#include "acquisition/configuracao_transferencia.h"
#include "acquisition/signal_encoding.h"
#include "acquisition/trace_load.h"
#include "config/config_row_writer.h"
#include "config/display_scales.h"
#include "config/exam_validation.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <cmath>
#include <optional>

namespace {

const QString QRY_TABELA = QStringLiteral("qry_tabela");

struct contagens {
    QString gerados;
    QString promediados;
};

// Generated and averaged counts of a channel's pair.
contagens contagens_do_canal(const typ__ondas& o, int canal)
{
    if (canal <= 2)
        return {o.Str_Estimulos_Gerados_canais_1_2, o.Str_Promediacoes};
    if (canal <= 4)
        return {o.Str_Estimulos_Gerados_canais_3_4, o.Str_Estimulos_Promediados_canais_3_4};
    return {o.Str_Estimulos_Gerados_canais_5_6, o.Str_Estimulos_Promediados_canais_5_6};
}

int32_t chave_da_lista(int32_t consulta, uint8_t tipo, uint8_t tracado)
{
    database::Recordset& rs = abre_ou_falha(QRY_TABELA,
                          QStringLiteral("SELECT Consulta_Lista_de_exames.Id_indice_lista_exames "
                                         "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                                         "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                                         "WHERE Consulta.Id_indice_consulta=? "
                                         "AND Consulta_Lista_de_exames.Id_Tipo_Exame=? "
                                         "AND Consulta_Lista_de_exames.Id_Exame=?"),
                          {consulta, int(tipo), int(tracado)});
    const int32_t chave = rs.record_count() > 0 ? int32_t(rs.integer(QStringLiteral("Id_indice_lista_exames"))) : 0;
    gsub__fecha_tabela(QRY_TABELA);
    return chave;
}

} // namespace

namespace sinal {

int canais_armazenados(uint8_t tipo) { return (tipo == EXAME_P300 || tipo == EXAME_MMN) ? 6 : 2; }

void codificar_canais(typ__ondas& o, uint8_t tipo, int n)
{
    const int canais = canais_armazenados(tipo);
    if (n < 0 || n >= NUM_POSICOES_AMOSTRA)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    for (int c = 1; c <= canais; ++c)
        o.Str_Sinal_Aquisitado[c].clear();

    // The lowest rounded value of each channel as drawn (sample + offset).
    por_canal<int32_t> menor{};
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= canais; ++c) {
            const float v = o.sng_sinal(c, i) + o.Sng_Offset_Sinal[c];
            if (v < 0 && v < float(menor[c]))
                menor[c] = int32_t(vb::RoundHalfEven(v));
        }
    // Raise a channel with negative values just above zero: the encoding
    // has no sign.
    for (int c = 1; c <= canais; ++c) {
        if (menor[c] != 0)
            menor[c] = std::abs(menor[c]) + 1;
        o.Sng_Offset_Sinal[c] = o.Sng_Offset_Sinal[c] + float(menor[c]);
    }
    // The record keeps what is stored, whole numbers, and the filtered copy
    // the loader would make of them: a trace analysed right after its run
    // gives what it gives after a reload.
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= canais; ++c) {
            const int64_t v = int64_t(vb::RoundHalfEven(double(o.sng_sinal(c, i) + o.Sng_Offset_Sinal[c])));
            o.sng_sinal(c, i) = float(v);
            anexar_amostra_3_bytes(o.Str_Sinal_Aquisitado[c], v);
        }
    for (int c = 1; c <= canais; ++c) {
        o.Sng_Offset_Sinal[c] = 0;
        gsub__refaz_copia_filtrada(o, int16_t(n), uint8_t(c));
    }
}

} // namespace sinal

void sub__gravar_sinais_aquisitados(typ__ondas_matriz& ondas, uint8_t tipo, uint8_t tracado,
                                    int32_t chave_lista, int n, const QString& str_fundo_escala)
{
    typ__ondas& o = ondas(tipo, tracado);
    sinal::codificar_canais(o, tipo, n);
    const int canais = sinal::canais_armazenados(tipo);
    for (int c = 1; c <= canais; ++c) {
        database::Recordset& rs = abre_ou_falha(QRY_TABELA,
                                                QStringLiteral("SELECT * FROM Consulta_Sinais_aquisitados "
                                                               "WHERE id_indice_lista_exames=? AND id_canal=?"),
                                                {chave_lista, c});
        if (rs.record_count() == 0) {
            if (gfun__Registro_Adiciona(QRY_TABELA, QStringLiteral("Consulta_Sinais_aquisitados"),
                                        QStringLiteral("Id_Sinais_Aquisitados"))
                != -1)
                throw falha_ja_reportada();
        } else {
            rs.move_first();
        }
        const contagens k = contagens_do_canal(o, c);
        rs.set_value(QStringLiteral("Id_indice_lista_exames"), chave_lista);
        rs.set_value(QStringLiteral("Id_Canal"), c);
        rs.set_value(QStringLiteral("Str_Fundo_Escala_Sinal_Aquisitado"), str_fundo_escala);
        rs.set_value(QStringLiteral("Str_Sinal_Aquisitado"), o.Str_Sinal_Aquisitado[c]);
        rs.set_value(QStringLiteral("Str_numero_de_bytes_amostra"), QStringLiteral("3"));
        rs.set_value(QStringLiteral("Sng_Offset_Sinal"), 0.0);
        rs.set_value(QStringLiteral("Str_Fundo_Escala_Visualizacao_Aquisicao"), str_fundo_escala);
        rs.set_value(QStringLiteral("Str_Estimulos_Gerados"), k.gerados);
        rs.set_value(QStringLiteral("Str_Estimulos_Promediados"), k.promediados);
        rs.update();
        gsub__fecha_tabela(QRY_TABELA);
    }
    for (int c = 1; c <= canais; ++c)
        o.Str_Fundo_Escala_Visualizacao_Aquisicao[c] = str_fundo_escala;
}

bool gfun__armazenar_sinal_tracado(typ__ondas_matriz& ondas, const pedido_armazenamento_sinal& p)
{
    const QString procedimento = QStringLiteral("sub__gravar_sinais_aquisitados");
    std::optional<typ__ondas> antes;
    try {
        // The samples are in units of their display scale: stored without
        // one, they would later be measured at whatever scale the screen shows.
        if (indice_fundo_escala_visualizacao(p.str_fundo_escala) < 0)
            throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        antes = ondas(p.byt_id_tipo_exame, p.byt_cod_tracado);
        database::TransactionGuard transacao;

        typ__ini copia;
        if (!gsub__transferencia_de_dados_configuracao_exame_entre_types(ondas, copia, p.byt_id_tipo_exame,
                                                                         CANAL_ESQUERDO, p.byt_cod_tracado))
            throw falha_ja_reportada();
        gsub__validar_configuracao_exames_typ_ini(p.byt_id_tipo_exame, CANAL_ESQUERDO, copia, g_ini_fabrica, true);
        int32_t id_configuracao = 0;
        if (!gsub__gravar_dados_typ_configuracao_banco(id_configuracao, p.byt_id_tipo_exame, CANAL_ESQUERDO,
                                                       copia.exame[p.byt_id_tipo_exame].str_ouvido[CANAL_ESQUERDO],
                                                       QStringLiteral("Tracado"), copia, p.str_tipo_de_fone,
                                                       p.lng_id_indice_consulta, p.byt_cod_tracado))
            throw falha_ja_reportada();

        // Rows under a missing list row would belong to no trace.
        const int32_t chave = chave_da_lista(p.lng_id_indice_consulta, p.byt_id_tipo_exame, p.byt_cod_tracado);
        if (chave <= 0)
            throw platform::RuntimeError(3021, QStringLiteral("O traçado %1 não está na lista de exames da consulta.")
                                                   .arg(p.byt_cod_tracado));
        // The trace's earlier signal and its analysis give way to the new
        // signal here, in the same transaction: a run that fails before
        // this point leaves the stored trace as it was.
        // A delete that fails ends the store: the new signal must never
        // be kept under the old signal's peak marks.
        abre_ou_falha(QRY_TABELA,
                      QStringLiteral("DELETE FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados IN "
                                     "(SELECT Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados "
                                     "WHERE Id_indice_lista_exames=?)"),
                      {chave});
        gsub__fecha_tabela(QRY_TABELA);
        // Channels the new signal does not carry (a stale channel of an
        // earlier signal) go; the others are rewritten in place.
        abre_ou_falha(QRY_TABELA,
                      QStringLiteral("DELETE FROM Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames=? "
                                     "AND (Id_Canal IS NULL OR Id_Canal < 1 OR Id_Canal > ?)"),
                      {chave, sinal::canais_armazenados(p.byt_id_tipo_exame)});
        gsub__fecha_tabela(QRY_TABELA);
        sub__gravar_sinais_aquisitados(ondas, p.byt_id_tipo_exame, p.byt_cod_tracado, chave, p.numero_amostras,
                                       p.str_fundo_escala);
        transacao.commit();
        // The record follows the database: the old signal's peaks, measures
        // and valleys are gone with it, so that the new curve is never drawn,
        // listed or printed with them.
        esquece_resultados_do_sinal(ondas(p.byt_id_tipo_exame, p.byt_cod_tracado).resultados_analise);
        return true;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(procedimento, QStringLiteral("frm__22_aquisicao"), erro, false);
    }
    gsub__fecha_tabela(QRY_TABELA);
    if (antes)
        ondas(p.byt_id_tipo_exame, p.byt_cod_tracado) = std::move(*antes);
    return false;
}
