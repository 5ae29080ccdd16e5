/*
 * Combines averaged traces of one exam type into a new trace, as the mean of several or the
 * difference of two, and stores it in the database. The steps run in order: the operand check
 * collects the ticked codes with their common ear and intensity, the calculation fills the new
 * code's record in the shared `ondas` matrix, and the save writes that record's configuration and
 * channel signals. The save takes the samples and counts from the record, so it needs the
 * calculation done first, and the consultation's exam list must already hold the new code.
 */
#include "analysis/trace_arithmetic.h"

#include "acquisition/configuracao_transferencia.h"
#include "display/display_scale.h"
#include "acquisition/signal_encoding.h"
#include "acquisition/trace_sql.h"
#include "analysis/amplitude_scale.h"
#include "config/config_row_writer.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// One recordset name serves the list query and the channel queries in turn, so each use closes it
// before the next opens, and the catch block closes it after a failure.
const QString QRY = QStringLiteral("qry_tabela");
const QString NENHUM = QStringLiteral("---");

// Val reads only the number at the start of the text, so "03-80E" gives code 3; a text without a
// leading number gives 0.
uint8_t codigo_da_linha(const linha_lista_exames& l) { return vb::CByte(vb::Val(l.texto)); }

// The 27 stimulus fields and the paradigm, copied from each operand in turn.
QString typ__ondas::* const kCamposEstimulo[] = {
    &typ__ondas::Str_Click_Polaridade,    &typ__ondas::str_click_duracao,      &typ__ondas::Str_Trapezio_Polaridade,
    &typ__ondas::Str_Trapezio_Duracao,    &typ__ondas::Str_Trapezio_Subida,    &typ__ondas::Str_Trapezio_descida,
    &typ__ondas::Str_Trapezio_Plato,      &typ__ondas::Str_Tom_Envoltoria,     &typ__ondas::Str_Tom_Polaridade,
    &typ__ondas::Str_Tom_Frequencia,      &typ__ondas::Str_Tom_Ciclos,         &typ__ondas::Str_Tom_Subida,
    &typ__ondas::Str_Tom_Descida,         &typ__ondas::Str_Tom_Plato,          &typ__ondas::Str_Tom_Raro_Envoltoria,
    &typ__ondas::Str_Tom_Raro_Frequencia, &typ__ondas::Str_Tom_Raro_Ciclos,    &typ__ondas::Str_Tom_Raro_Subida,
    &typ__ondas::Str_Tom_Raro_Descida,    &typ__ondas::Str_Tom_Raro_Plato,     &typ__ondas::Str_Tom_Freq_Envoltoria,
    &typ__ondas::Str_Tom_Freq_Frequencia, &typ__ondas::Str_Tom_Freq_Ciclos,    &typ__ondas::Str_Tom_Freq_Subida,
    &typ__ondas::Str_Tom_Freq_Descida,    &typ__ondas::Str_Tom_Freq_Plato,     &typ__ondas::Str_Tom_Raro_Freq_Polaridade,
    &typ__ondas::Str_Paradigma,
};

// Amplifier settings and the noise limit. The new trace gets NENHUM in each of them, so no
// operand's setting is carried over.
QString typ__ondas::* const kCamposAmplificador[] = {
    &typ__ondas::Str_Canal_Esquerdo_Fundo_Escala,     &typ__ondas::Str_Canal_Esquerdo_Filtro_Passa_Altas,
    &typ__ondas::Str_Canal_Esquerdo_Filtro_Passa_Baixas, &typ__ondas::Str_Canal_Esquerdo_Filtro_Notch,
    &typ__ondas::Str_Canal_Direito_Fundo_Escala,      &typ__ondas::Str_Canal_Direito_Filtro_Passa_Altas,
    &typ__ondas::Str_Canal_Direito_Filtro_Passa_Baixas, &typ__ondas::Str_Canal_Direito_Filtro_Notch,
    &typ__ondas::Str_Canal_3_Fundo_Escala,            &typ__ondas::Str_Canal_3_Filtro_Passa_Altas,
    &typ__ondas::Str_Canal_3_Filtro_Passa_Baixas,     &typ__ondas::Str_Canal_3_Filtro_Notch,
    &typ__ondas::Str_Canal_4_Fundo_Escala,            &typ__ondas::Str_Canal_4_Filtro_Passa_Altas,
    &typ__ondas::Str_Canal_4_Filtro_Passa_Baixas,     &typ__ondas::Str_Canal_4_Filtro_Notch,
    &typ__ondas::Str_Limite_Ruido,
};

// The polarity field is chosen by stimulus type, any type but the three named using the
// rare/frequent tone's. An empty field or another first letter, lower case included, gives S. A
// combined click trace used again as operand also gives S, since its polarity field holds a label
// such as "01C+02A", which starts with a digit.
QChar letra_polaridade(const typ__ondas& o)
{
    const QString& t = o.Str_Tipo_Estimulo;
    const QString& campo = t == QLatin1String("Click")      ? o.Str_Click_Polaridade
                           : t == QLatin1String("Tom")      ? o.Str_Tom_Polaridade
                           : t == QLatin1String("Trapezio") ? o.Str_Trapezio_Polaridade
                                                            : o.Str_Tom_Raro_Freq_Polaridade;
    const QChar c = campo.isEmpty() ? QChar() : campo.at(0);
    return (c == u'C' || c == u'A' || c == u'R') ? c : QChar(u'S');
}

// Whole number of a sum, half to even, divided by N without remainder.
QString media_inteira(float soma, int n) { return QString::number(vb::CLng(double(soma)) / n); }

} // namespace

QString gfun__operacao_confirmacao(operacao_tracados operacao)
{
    return platform::LoadResString(operacao == operacao_tracados::Soma ? 8511 : 8513);
}

// Collects the codes in list order, which for a subtraction decides the roles: the upper ticked
// row is the one subtracted from, whichever row is selected. The first failed check sets the
// message, which stays unset when the operands are accepted.
operandos_tracados gfun__operacao_verifica_operandos(std::vector<linha_lista_exames>& linhas, uint8_t selecionado,
                                                    operacao_tracados operacao, uint8_t tipo, typ__ondas_matriz& ondas)
{
    operandos_tracados r;
    bool ouvido_difere = false, intensidade_difere = false;
    for (linha_lista_exames& l : linhas) {
        const uint8_t codigo = codigo_da_linha(l);
        // The selected row takes part even when it was not ticked. The tick goes to both the row
        // and the trace record so that the two agree, and it remains when a check below refuses
        // the operation.
        if (codigo == selecionado && !l.marcada) {
            l.marcada = true;
            ondas(tipo, codigo).boo_checked_lista_exames = true;
        }
        if (!l.marcada)
            continue;
        // The fields are separated by "|" and the intensity follows a colon in the third:
        // "x|Click|Int:80" gives type "Click" and intensity "80". value() returns an empty string
        // for a missing field, so a short line does not index out of range. Intensities are
        // compared as text, so "80" and "80 dB" differ.
        const QStringList partes = l.propriedades.split(u'|');
        const QString intensidade = partes.value(2).trimmed().split(u':').value(1);
        const typ__ondas& o = ondas(tipo, codigo);
        // The first ticked row sets the reference ear, stimulus type and intensity. A different
        // stimulus type in a later row raises no message; the new trace takes the first one's.
        if (r.codigos.empty()) {
            r.ouvido = o.Str_Ouvido;
            r.tipo_estimulo = partes.value(1).trimmed();
            r.intensidade = intensidade;
        }
        ouvido_difere = ouvido_difere || o.Str_Ouvido != r.ouvido;
        intensidade_difere = intensidade_difere || intensidade != r.intensidade;
        r.codigos.push_back(codigo);
    }
    if (r.codigos.size() < 2)
        r.mensagem = QStringLiteral("Para realizar a operação é necessário ter mais de um traçado selecionado.");
    else if (operacao == operacao_tracados::Subtracao && r.codigos.size() > 2)
        r.mensagem = QStringLiteral("Para realizar a subtração apenas no máximo 2 traçados podem estar selecionados.");
    else if (ouvido_difere)
        r.mensagem = QStringLiteral("Para realizar a operação é necessário que os traçados tenham a mesma Orelha estimulada.");
    else if (intensidade_difere)
        r.mensagem = QStringLiteral(
            "Para realizar a operação é necessário que os traçados tenham a mesma intensidade de estítulo.");
    return r;
}

// Accumulates the operands channel by channel, then builds samples, labels and counts from the
// totals. It needs at least one operand, since the means divide by N, and the new code's record
// must exist as the starting copy. Counts and levels are converted from text on the way, so a
// field that is no number can stop it before the record is replaced.
void gsub__operacao_calcula_tracado(operacao_tracados operacao, uint8_t tipo, const operandos_tracados& operandos,
                                    uint8_t novo_codigo, const QString& escala, typ__ondas_matriz& ondas,
                                    const filtro_operacao& filtro)
{
    const bool subtracao = operacao == operacao_tracados::Subtracao;
    // Built on a copy: a failure leaves the new trace's record as the include made it.
    typ__ondas novo = ondas(tipo, novo_codigo);
    // The sum adds from the first operand on, so it relies on this matrix starting at zero; the
    // subtraction assigns its first operand instead.
    matriz_amostras acumulador;
    QString rotulo = subtracao ? QStringLiteral("Subt:") : QStringLiteral("Soma:");
    QString janela, fone;
    float soma_frequencia = 0, soma_promediacoes = 0, soma_gerados = 0, soma_estimulo = 0, soma_mascaramento = 0;
    int N = 0;
    // The new trace covers the samples every operand has: past the shortest
    // one a mean would divide a partial sum by every operand.
    int16_t n_primeiro = 0;
    for (uint8_t codigo : operandos.codigos) {
        const int16_t n = vb::CInt(vb::CDbl(ondas(tipo, codigo).str_numero_de_amostras));
        // N serves here only to recognise the first operand; counts of 512 and 500 give 500.
        n_primeiro = N++ == 0 ? n : std::min(n_primeiro, n);
    }
    // Back to zero, because the next loop takes N == 0 as the mark of the trace subtracted from
    // and then counts the operands for the means.
    N = 0;

    for (uint8_t codigo : operandos.codigos) {
        typ__ondas& o = ondas(tipo, codigo);
        const int16_t n = vb::CInt(vb::CDbl(o.str_numero_de_amostras));
        matriz_amostras x;
        for (uint8_t c = 1; c <= 6; ++c) {
            // Each channel from the full scale it was stored with.
            gsub__aplica_relacao_fundo_escala(x, o.sng_sinal, n, escala, o.Str_Fundo_Escala_Sinal_Aquisitado.at(c), c, o);
            for (int i = 1; i <= n; ++i) {
                if (!subtracao)
                    acumulador(c, i) += x(c, i);
                else if (N == 0)
                    acumulador(c, i) = x(c, i);
                else
                    acumulador(c, i) -= std::fabs(x(c, i));
            }
        }
        ++N;

        soma_frequencia += vb::CSng(o.Str_Frequencia);
        soma_promediacoes += vb::CSng(o.Str_Promediacoes);
        soma_gerados += vb::CSng(o.Str_Estimulos_Gerados_canais_1_2);
        soma_estimulo += vb::CSng(o.Str_Estimulo);
        fone = o.str_tipo_de_fone;
        // Each operand overwrites the previous one's values, so the last operand's stimulus fields
        // remain, as does its earphone type.
        for (QString typ__ondas::*campo : kCamposEstimulo)
            novo.*campo = o.*campo;
        // The "---" placeholder is no number and would fail in CSng.
        if (o.Str_Mascaramento != NENHUM)
            soma_mascaramento += vb::CSng(o.Str_Mascaramento);
        if (janela.isEmpty())
            janela = o.Str_Janela_Temporal;
        // The prefix doubles as the mark of the first operand. Operands 1 (C) and 2 (A) build
        // "Subt:01C-02A+" or "Soma:01C+02A+"; dropping the last joiner and the prefix leaves
        // "01C-02A" or "01C+02A".
        rotulo += vb::Format(vb::Val(o.Id_exame), QStringLiteral("00")) + letra_polaridade(o) +
                  (rotulo.right(5) == QLatin1String("Subt:") ? QLatin1Char('-') : QLatin1Char('+'));
    }
    rotulo.chop(1);
    rotulo.remove(QStringLiteral("Soma:"));
    rotulo.remove(QStringLiteral("Subt:"));

    // Samples: the sum's are the mean; a subtraction, lying about 0, is
    // lifted until its lowest sample is 0.
    for (uint8_t c = 1; c <= 6; ++c) {
        QByteArray& texto = novo.Str_Sinal_Aquisitado.at(c);
        // The record is a copy that may already hold signal text, and the samples below are
        // appended.
        texto.clear();
        // Samples count from 1, so index 0 is spare. The lower limit of 0 keeps a negative count
        // from becoming a huge unsigned size.
        std::vector<float> v(size_t(std::max<int>(n_primeiro, 0)) + 1);
        float minimo = 1000000.0f;
        for (int i = 1; i <= n_primeiro; ++i) {
            v[size_t(i)] = subtracao ? acumulador(c, i) : acumulador(c, i) / float(N);
            if (v[size_t(i)] < minimo)
                minimo = v[size_t(i)];
        }
        // Applies to a mean as well when its lowest sample is not above 0. Samples -30 and 10 are
        // lifted by 30 to 0 and 40; with a lowest sample of 12 nothing moves.
        const float deslocamento = minimo > 0 ? 0.0f : std::fabs(minimo);
        for (int i = 1; i <= n_primeiro; ++i) {
            const float y = deslocamento + v[size_t(i)];
            novo.sng_sinal(c, i) = y;
            // The stored text holds whole numbers, 2.5 becoming 2, while the matrices in memory
            // keep the fraction.
            sinal::anexar_amostra_3_bytes(texto, int64_t(vb::RoundHalfEven(double(y))));
            novo.sng_sinal_filtrado(c, i) = y;
        }
    }

    for (QString typ__ondas::*campo : kCamposAmplificador)
        novo.*campo = NENHUM;
    novo.boo_checked_lista_exames = true;
    novo.boo_possui_sinal = true;
    novo.Id_exame = QString::number(novo_codigo);
    novo.Str_Frequencia = vb::CStr(soma_frequencia / float(N));
    novo.Str_Tipo_Estimulo = operandos.tipo_estimulo;
    // Must follow the copying of the stimulus fields, which include this one; otherwise an
    // operand's polarity would replace the label.
    novo.Str_Click_Polaridade = rotulo;
    novo.str_tipo_de_fone = fone;
    // The total is capped: 15000 and 12000 averages are recorded as 20000, not 27000.
    novo.Str_Promediacoes = vb::CStr(soma_promediacoes > 20000.0f ? 20000.0f : soma_promediacoes);
    // A trace made of others is never played: its row keeps the counts' sum.
    novo.Str_Promediacoes_programadas = novo.Str_Promediacoes;
    novo.Str_Estimulos_Gerados_canais_1_2 = vb::CStr(soma_gerados > 40000.0f ? 40000.0f : soma_gerados);
    novo.Str_Estimulo = media_inteira(soma_estimulo, N);
    novo.Str_Mascaramento = media_inteira(soma_mascaramento, N);
    novo.Str_Janela_Temporal = janela;
    novo.Str_Ouvido = operandos.ouvido;
    novo.Str_Ouvido_visualizado = operandos.ouvido;
    // Uses the level and ear set just above: code 7, level 80 and an ear starting with E give
    // "07-80E".
    novo.str_rotulo_tracado = vb::Format(novo_codigo, QStringLiteral("00")) + QLatin1Char('-') + novo.Str_Estimulo +
                              novo.Str_Ouvido.left(1);
    // The count of the samples stored, so that the trace reloads as it is.
    novo.str_numero_de_amostras = QString::number(n_primeiro);
    int16_t n_novo = n_primeiro;
    for (uint8_t c = 1; c <= 6; ++c) {
        // Only the filtered matrix is passed, so the samples to be stored stay unfiltered; without
        // a filter both matrices are equal. Each channel gets its own copy of the count, so a
        // change to it cannot reach the next channel.
        if (filtro) {
            int16_t n_filtro = n_novo;
            filtro(novo.sng_sinal_filtrado, n_filtro, c);
        }
        novo.sng_posicao_rotulo.at(c) = 2048;
        novo.sng_posicao_inicio_sinal.at(c) = 2048;
        novo.Sng_Offset_Sinal.at(c) = 0;
        // The samples were converted to `escala` before being combined, so the record has to name
        // that scale and not the operands' own.
        novo.Str_Fundo_Escala_Sinal_Aquisitado.at(c) = escala;
        novo.Str_Fundo_Escala_Visualizacao_Aquisicao.at(c) = escala;
    }
    for (QString* linha : {&novo.str_posicao_X_linha_1, &novo.str_posicao_X_linha_2, &novo.str_posicao_X_linha_3,
                           &novo.str_posicao_X_linha_4, &novo.str_posicao_X_linha_5, &novo.str_posicao_X_linha_6,
                           &novo.str_posicao_X_linha_7, &novo.str_posicao_X_linha_8})
        *linha = QStringLiteral("0");
    ondas(tipo, novo_codigo) = std::move(novo);
}

// Writes the configuration first, then one signal row per channel, inside one transaction
// committed as the last step. Returns false after any exception, with the error already shown to
// the user.
bool gfun__operacao_grava_tracado(uint8_t tipo, uint8_t novo_codigo, int32_t consulta, const QString& escala,
                                  typ__ondas_matriz& ondas)
{
    try {
        const typ__ondas& novo = ondas(tipo, novo_codigo);
        database::TransactionGuard transacao;

        typ__ini copia;
        if (!gsub__transferencia_de_dados_configuracao_exame_entre_types(ondas, copia, tipo, CANAL_ESQUERDO,
                                                                         novo_codigo))
            throw falha_ja_reportada();
        int32_t id_configuracao = 0;
        if (!gsub__gravar_dados_typ_configuracao_banco(id_configuracao, tipo, CANAL_ESQUERDO, novo.Str_Ouvido,
                                                       QStringLiteral("Tracado"), copia, novo.str_tipo_de_fone,
                                                       consulta, novo_codigo))
            throw falha_ja_reportada();

        database::Recordset& lista = abre_ou_falha(
            QRY,
            QStringLiteral("SELECT Consulta_Lista_de_exames.Id_indice_lista_exames AS Id_indice_lista_exames "
                           "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
                           "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
                           "WHERE Consulta.id_indice_consulta=? AND Consulta_Lista_de_exames.id_tipo_exame=? "
                           "AND Consulta_Lista_de_exames.id_exame=?"),
            {consulta, int(tipo), int(novo_codigo)});
        // The key has to be read before the recordset is closed; 0 stands for no list row and is
        // refused below.
        const qint64 chave = lista.record_count() > 0 ? lista.integer(QStringLiteral("Id_indice_lista_exames")) : 0;
        gsub__fecha_tabela(QRY);
        // Signal rows under no list row would belong to no trace.
        if (chave <= 0)
            throw platform::RuntimeError(3021, QStringLiteral("O traçado %1 não está na lista de exames da consulta.")
                                                   .arg(novo_codigo));

        // The calculation fills six channels for every exam type, but only P300 and MMN store them
        // all; the others store channels 1 and 2.
        const int canais = (tipo == EXAME_P300 || tipo == EXAME_MMN) ? 6 : 2;
        for (int c = 1; c <= canais; ++c) {
            database::Recordset& rs =
                abre_ou_falha(QRY,
                              QStringLiteral("SELECT * FROM Consulta_Sinais_aquisitados WHERE id_indice_lista_exames=? "
                                             "AND id_canal=?"),
                              {chave, c});
            // An existing row for this trace and channel is overwritten, so saving again does not
            // add a second one. The add function reports success as -1.
            if (rs.record_count() == 0) {
                if (gfun__Registro_Adiciona(QRY, QStringLiteral("Consulta_Sinais_aquisitados"),
                                            QStringLiteral("id_Sinais_Aquisitados")) != -1)
                    throw falha_ja_reportada();
            } else {
                rs.move_first();
            }
            // Fetched again by name because a new row is added through the name and not through
            // `rs`.
            database::Recordset& linha = database::recordset(QRY);
            linha.set_value(QStringLiteral("Id_indice_lista_exames"), chave);
            linha.set_value(QStringLiteral("id_Canal"), c);
            linha.set_value(QStringLiteral("Str_Fundo_Escala_Sinal_Aquisitado"), escala);
            linha.set_value(QStringLiteral("Str_Sinal_Aquisitado"), novo.Str_Sinal_Aquisitado.at(size_t(c)));
            linha.set_value(QStringLiteral("Sng_Offset_Sinal"), double(novo.Sng_Offset_Sinal.at(size_t(c))));
            linha.set_value(QStringLiteral("Str_Fundo_Escala_Visualizacao_Aquisicao"), escala);
            linha.set_value(QStringLiteral("Str_Estimulos_Gerados"), novo.Str_Estimulos_Gerados_canais_1_2);
            linha.set_value(QStringLiteral("Str_Estimulos_Promediados"), novo.Str_Promediacoes);
            // Must match the three bytes per sample appended when the signal text was built.
            linha.set_value(QStringLiteral("Str_numero_de_bytes_amostra"), QStringLiteral("3"));
            linha.update();
            gsub__fecha_tabela(QRY);
        }
        transacao.commit();
        return true;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QRY);
        // falha_ja_reportada marks a step that has shown its own message, so a second box is left
        // out; any other exception is shown here.
        if (!dynamic_cast<const falha_ja_reportada*>(&e))
            platform::gsub__erro_padrao(QStringLiteral("tlb__operacao_ButtonClick"), QStringLiteral("frm__22_aquisicao"),
                                        e, false);
        return false;
    }
}
