/*
 * Carries the view state between the window's controls, the trace records in memory and the
 * consultation's database rows. Saving takes two steps in this order:
 * sub__estado_aquisicao_atualizar_type_ondas copies the controls into the records, then
 * sub__estado_aquisicao_gravar_BD writes the records, so what was not copied first is not stored.
 * Restoring touches no control: it takes the check marks from the records and the view keys from
 * the database, and returns what the window should set. Both database functions read through the
 * slot qry_tabela_aux2 and copy what they need out of it before closing it.
 */
#include "acquisition/trace_view_state.h"

#include "acquisition/trace_sql.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

namespace {

const QString QRY_TABELA_AUX2 = QStringLiteral("qry_tabela_aux2");
const QString QRY_TABELA_AUX = QStringLiteral("qry_tabela_aux");
const QString JANELA = QStringLiteral("frm__22_aquisicao");

// The column of `Consulta` remembering a type's selected trace; EEG has none.
QString coluna_ultimo_exame(uint8_t tipo)
{
    // Indexed by exam type, so the order is fixed by the type codes; the null at index 0 only
    // fills the place and is kept out by the range test below.
    static const char* const colunas[] = {
        nullptr,
        "str_ultimo_exame_BERA_selecionado",
        "str_ultimo_exame_MLR_selecionado",
        "str_ultimo_exame_LLR_selecionado",
        "str_ultimo_exame_P300_selecionado",
        "str_ultimo_exame_MMN_selecionado",
        "str_ultimo_exame_SSP_selecionado",
        "str_ultimo_exame_ECOCHG_selecionado",
        "str_ultimo_exame_VEMP_selecionado",
    };
    return tipo >= 1 && tipo <= 8 ? QString::fromLatin1(colunas[tipo]) : QString();
}

// The restore may not know the type until the row is read, so it selects all eight columns at once
// and picks one afterwards.
QStringList colunas_ultimo_exame()
{
    QStringList c;
    for (uint8_t t = 1; t <= 8; ++t)
        c << coluna_ultimo_exame(t);
    return c;
}

// A stored number 0..255 (the remembered type or trace); anything else is
// the system's type mismatch or overflow.
uint8_t byte_armazenado(const QVariant& v)
{
    if (v.isNull())
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    const QString t = v.toString();
    if (!vb::IsNumeric(t))
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return vb::CByte(vb::CDbl(t));
}

void grava(const typ__ondas& o, qlonglong chave_lista)
{
    // The values are bound by position: four flags, eight marker positions, the viewed ear and the
    // row key, 14 in all, in the order of the question marks below. A column added to the
    // statement needs its value at the same place here.
    QVariantList v{o.boo_checked_lista_exames, o.boo_filtro_digital, o.boo_linhas_comparacao,
                   o.boo_mostrar_raro_frequente};
    v << o.str_posicao_X_linha_1 << o.str_posicao_X_linha_2 << o.str_posicao_X_linha_3 << o.str_posicao_X_linha_4
      << o.str_posicao_X_linha_5 << o.str_posicao_X_linha_6 << o.str_posicao_X_linha_7 << o.str_posicao_X_linha_8
      << o.Str_Ouvido_visualizado << chave_lista;
    abre_ou_falha(QRY_TABELA_AUX,
                  QStringLiteral("Update Consulta_Lista_de_exames set boo_checked_lista_exames=?, boo_filtro_digital=?, "
                                 "boo_linhas_comparacao=?, boo_mostrar_raro_frequente=?, str_posicao_X_linha_1=?, "
                                 "str_posicao_X_linha_2=?, str_posicao_X_linha_3=?, str_posicao_X_linha_4=?, "
                                 "str_posicao_X_linha_5=?, str_posicao_X_linha_6=?, str_posicao_X_linha_7=?, "
                                 "str_posicao_X_linha_8=?, str_ouvido_visualizado=? "
                                 "Where Id_indice_lista_exames=?"),
                  v);
}

void grava_canal(const typ__ondas& o, int canal, qlonglong id_sinal)
{
    abre_ou_falha(QRY_TABELA_AUX,
                  QStringLiteral("Update Consulta_Sinais_aquisitados set sng_offset_sinal=?, "
                                 "str_Fundo_Escala_Visualizacao_Aquisicao=? Where Id_Sinais_Aquisitados=?"),
                  {double(o.Sng_Offset_Sinal[canal]), o.Str_Fundo_Escala_Visualizacao_Aquisicao[canal], id_sinal});
}

} // namespace

uint8_t gfun__codigo_do_item(const QString& texto)
{
    // Two characters at most are read: "07 ..." gives 7, "123" gives 12, and "-5" parses as a
    // negative number and gives 0, like text that is no number.
    const QString dois = texto.left(2);
    bool ok = false;
    const int codigo = dois.toInt(&ok);
    return ok && codigo >= 0 && codigo <= 255 ? uint8_t(codigo) : 0;
}

void sub__estado_aquisicao_atualizar_type_ondas(const estado_controles_aquisicao& c, uint8_t tipo,
                                                typ__ondas_matriz& ondas)
{
    try {
        // The check marks are copied before the combo is looked at, so they reach the records even
        // when no trace is chosen.
        for (const auto& item : c.lsv__exames)
            ondas(tipo, gfun__codigo_do_item(item.texto)).boo_checked_lista_exames = item.marcado;
        if (c.cbo__tracados.isEmpty())
            return;
        typ__ondas& o = ondas(tipo, vb::CByte(vb::CDbl(c.cbo__tracados)));
        if (c.key_esquerdo_ver && !c.key_direito_ver)
            o.Str_Ouvido_visualizado = QStringLiteral("Esquerdo");
        else if (c.key_direito_ver && !c.key_esquerdo_ver)
            o.Str_Ouvido_visualizado = QStringLiteral("Direito");
        else if (c.key_esquerdo_ver && c.key_direito_ver)
            o.Str_Ouvido_visualizado = QStringLiteral("Ambos");
        o.boo_filtro_digital = c.key_filtro_digital;
        o.boo_mostrar_raro_frequente = c.key_p300_raro_frequente;
        o.boo_linhas_comparacao = c.key_sinaliza_pico;
        // One combo sets the scale of both channels; entries 3 to 6, written for P300 and MMN,
        // keep theirs.
        o.Str_Fundo_Escala_Visualizacao_Aquisicao[2] = c.cbo__amplitudes;
        o.Str_Fundo_Escala_Visualizacao_Aquisicao[1] = c.cbo__amplitudes;
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("sub__estado_aquisicao_atualizar_type_ondas"), JANELA, erro);
    }
}

bool sub__estado_aquisicao_gravar_BD(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t exame,
                                     const QStringList& itens, const typ__ondas_matriz& ondas)
{
    try {
        // Declared inside the try, so an exception destroys the guard, still uncommitted, before a
        // handler shows its message.
        database::TransactionGuard transacao;
        // The remembered type, and for codes 1..8 its remembered trace. The
        // column name comes from the fixed table, never from data.
        const QString coluna = coluna_ultimo_exame(tipo);
        // A type without a column stores just the type. Otherwise the trace number is bound as
        // text, and byte_armazenado turns it back into a number on restore.
        if (coluna.isEmpty())
            abre_ou_falha(QRY_TABELA_AUX2,
                          QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame=? WHERE id_paciente=? AND id_indice_consulta=?"),
                          {int(tipo), paciente, consulta});
        else
            abre_ou_falha(QRY_TABELA_AUX2,
                          QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame=?, ") + coluna +
                              QStringLiteral("=? WHERE id_paciente=? AND id_indice_consulta=?"),
                          {int(tipo), QString::number(exame), paciente, consulta});

        // One row per stored channel of the type's traces, each trace's
        // channels together and in order.
        database::Recordset& rs = abre_ou_falha(
            QRY_TABELA_AUX2,
            QStringLiteral("SELECT Consulta_Lista_de_exames.Id_Exame, Consulta_Sinais_aquisitados.Id_Canal, "
                           "Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados, Consulta_Lista_de_exames.Id_indice_lista_exames "
                           "FROM (Consulta INNER JOIN Consulta_Lista_de_exames "
                           "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta) "
                           "INNER JOIN Consulta_Sinais_aquisitados "
                           "ON Consulta_Lista_de_exames.Id_indice_lista_exames = Consulta_Sinais_aquisitados.Id_indice_lista_exames "
                           "WHERE Consulta.id_paciente=? AND Consulta.id_indice_consulta=? "
                           "AND Consulta_Lista_de_exames.Id_Tipo_Exame=? "
                           "ORDER BY Consulta_Lista_de_exames.Id_Exame, Consulta_Sinais_aquisitados.Id_Canal, "
                           "Consulta_Sinais_aquisitados.Id_Sinais_Aquisitados"),
            {paciente, consulta, int(tipo)});
        struct linha {
            qlonglong exame, canal, id_sinal, chave_lista;
        };
        // The rows are copied out and the slot closed before the first row update, so those
        // updates do not run while this recordset is open.
        std::vector<linha> linhas;
        for (rs.move_first(); !rs.eof(); rs.move_next())
            linhas.push_back({rs.integer(QStringLiteral("Id_Exame")), rs.integer(QStringLiteral("Id_Canal")),
                              rs.integer(QStringLiteral("Id_Sinais_Aquisitados")),
                              rs.integer(QStringLiteral("Id_indice_lista_exames"))});
        gsub__fecha_tabela(QRY_TABELA_AUX2);

        const int ultimo_canal = (tipo == EXAME_P300 || tipo == EXAME_MMN) ? 6 : 2;
        for (const QString& item : itens) {
            const uint8_t codigo = gfun__codigo_do_item(item);
            // The query sorts by trace, so the first match starts the trace's run of rows. The
            // inner loop compares the trace code again because a run can be short: with trace 3
            // holding channel 1 alone, the second step already stands on the next trace's row.
            auto it = std::find_if(linhas.begin(), linhas.end(), [&](const linha& l) { return l.exame == codigo; });
            if (it == linhas.end())
                continue;
            const typ__ondas& o = ondas(tipo, codigo);
            grava(o, it->chave_lista);
            // The trace's rows in order: channel 1, then 2 (then 3 to 6); a
            // row that is not the expected channel of this trace is skipped.
            for (int canal = 1; canal <= ultimo_canal && it != linhas.end(); ++canal, ++it)
                if (it->canal == canal && it->exame == codigo)
                    grava_canal(o, canal, it->id_sinal);
        }
        transacao.commit();
        return true;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        // falha_ja_reportada has its own empty handler before this one: it derives from
        // std::runtime_error and would otherwise be caught here and shown a second time.
        platform::gsub__erro_padrao(QStringLiteral("sub__estado_aquisicao_gravar_BD"), JANELA, erro);
    }
    gsub__fecha_tabela(QRY_TABELA_AUX2);
    return false;
}

// Settles the result in stages: type, check marks, remembered trace, then that trace's view keys.
// Each stage writes into `r` as soon as it is known, which is what lets a failure return the part
// already decided.
estado_restaurado fun__estado_aquisicao_carregar_BD(int32_t paciente, int32_t consulta, uint8_t& tipo,
                                                    const estado_controles_aquisicao& controles,
                                                    const QStringList& combo, const typ__ondas_matriz& ondas,
                                                    const std::vector<bool>& abas)
{
    estado_restaurado r;
    try {
        database::Recordset& rs = abre_ou_falha(
            QRY_TABELA_AUX2,
            QStringLiteral("SELECT Id_Ultimo_Tipo_Exame, ") + colunas_ultimo_exame().join(QStringLiteral(", ")) +
                QStringLiteral(" from consulta WHERE id_paciente=? and id_indice_consulta=?"),
            {paciente, consulta});
        // No row for the consultation: the defaults go back, with no marks, no trace and the
        // module setting left open.
        if (rs.record_count() == 0) {
            gsub__fecha_tabela(QRY_TABELA_AUX2);
            return r;
        }
        if (tipo == 0) {
            tipo = byte_armazenado(rs.value(QStringLiteral("Id_Ultimo_Tipo_Exame")));
            if (tipo == 0) {
                // Tab index i stands for exam type i + 1. With tabs {false, false, true} the type
                // becomes 3; with none enabled it stays 0.
                for (int i = 0; i <= 8; ++i) {
                    const bool habilitada = abas.empty() ? i != EXAME_SSP - 1 : (size_t(i) < abas.size() && abas[size_t(i)]);
                    if (habilitada) {
                        tipo = uint8_t(i + 1);
                        break;
                    }
                }
            }
            r.resultado = tipo;
        }
        r.tipo = tipo;
        // The controls' present marks are the starting point; for types other than EEG, items with
        // a text then take the mark held in the records, which must be loaded by now.
        r.marcas.reserve(controles.lsv__exames.size());
        for (const auto& item : controles.lsv__exames)
            r.marcas.push_back(item.marcado);
        if (tipo != EXAME_EEG)
            for (size_t i = 0; i < controles.lsv__exames.size(); ++i)
                if (!controles.lsv__exames[i].texto.isEmpty())
                    r.marcas[i] = ondas(tipo, gfun__codigo_do_item(controles.lsv__exames[i].texto)).boo_checked_lista_exames;

        uint8_t lembrado = 0;
        const QString coluna = coluna_ultimo_exame(tipo);
        if (!coluna.isEmpty()) {
            const QVariant v = rs.value(coluna);
            // Null or empty means no trace remembered and leaves 0; other text must be a number
            // that fits a byte, or the restore ends in the error box.
            if (!v.isNull() && !v.toString().isEmpty())
                lembrado = byte_armazenado(v);
        }
        // Closed after the last read of the consultation row, since the same slot is opened again
        // below for the trace.
        gsub__fecha_tabela(QRY_TABELA_AUX2);

        // Compares by value, so "05" matches a remembered 5; text that is no number gives -1,
        // which no stored byte equals.
        const auto numero = [](const QString& t) { return vb::IsNumeric(t) ? int(vb::CDbl(t)) : -1; };
        int codigo = lembrado;
        auto achado = std::find_if(combo.begin(), combo.end(),
                                   [&](const QString& t) { return !t.isEmpty() && numero(t) == lembrado; });
        if (achado != combo.end()) {
            r.habilitar_modulo = true;
        } else if (!combo.isEmpty()) {
            // The remembered trace is not in the combo, so its first item takes over: with 7
            // remembered and items 1 and 3, trace 1 is chosen.
            codigo = numero(combo.first());
            r.habilitar_modulo = true;
        } else {
            r.habilitar_modulo = false;
        }

        if (tipo == EXAME_EEG) {
            r.selecionar_aba_eeg = true;
            return r;
        }
        achado = std::find_if(combo.begin(), combo.end(),
                              [&](const QString& t) { return !t.isEmpty() && numero(t) == codigo; });
        if (achado == combo.end())
            return r;

        database::Recordset& linha = abre_ou_falha(
            QRY_TABELA_AUX2,
            QStringLiteral("SELECT Consulta_Lista_de_exames.str_ouvido_visualizado, Consulta_Lista_de_exames.boo_filtro_digital, "
                           "Consulta_Lista_de_exames.boo_linhas_comparacao, Consulta_Lista_de_exames.boo_mostrar_raro_frequente "
                           "FROM Consulta RIGHT JOIN Consulta_Lista_de_exames "
                           "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                           "WHERE Consulta.Id_paciente=? AND Consulta.Id_indice_consulta=? "
                           "AND Consulta_Lista_de_exames.Id_Tipo_Exame=? AND Consulta_Lista_de_exames.Id_Exame=?"),
            {paciente, consulta, int(tipo), codigo});
        if (linha.record_count() > 0) {
            const QString ouvido = linha.text(QStringLiteral("str_ouvido_visualizado"));
            // Starts from the window's keys, so a stored text other than the three known ones
            // changes neither view key but still feeds the analysis channel choice below.
            bool esquerdo = controles.key_esquerdo_ver, direito = controles.key_direito_ver;
            if (ouvido == QLatin1String("Esquerdo") || ouvido == QLatin1String("Direito") || ouvido == QLatin1String("Ambos")) {
                esquerdo = ouvido != QLatin1String("Direito");
                direito = ouvido != QLatin1String("Esquerdo");
                r.key_esquerdo_ver = esquerdo;
                r.key_direito_ver = direito;
            }
            // Unless both ears are on view, the analysis keys copy the view keys; with both, they
            // are left alone.
            if (!(esquerdo && direito)) {
                r.key_esquerdo_analise = esquerdo;
                r.key_direito_analise = direito;
            }
            // Only a stored -1 counts as pressed; other values read as released.
            r.key_filtro_digital = linha.integer(QStringLiteral("boo_filtro_digital")) == -1;
            r.key_p300_raro_frequente = linha.integer(QStringLiteral("boo_mostrar_raro_frequente")) == -1;
            r.key_sinaliza_pico = linha.integer(QStringLiteral("boo_linhas_comparacao")) == -1;
            // Channel 2 only when the right ear alone is stimulated; both ears or none give
            // channel 1.
            r.canal_linhas = controles.key_direito && !controles.key_esquerdo ? 2 : 1;
            r.linhas_visiveis = *r.key_sinaliza_pico;
        }
        gsub__fecha_tabela(QRY_TABELA_AUX2);
        r.tracado = *achado;
        r.mostrar_configuracao = !ondas(tipo, uint8_t(codigo)).boo_possui_sinal;
        return r;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("fun__estado_aquisicao_carregar_BD"), JANELA, erro);
    }
    gsub__fecha_tabela(QRY_TABELA_AUX2);
    return r;
}
