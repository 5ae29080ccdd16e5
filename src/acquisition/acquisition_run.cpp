/*
 * Runs the acquisition of one trace, from the Start request to a stored and redrawn average.
 * sub__iniciar_aquisicao confirms and resets the trace, then sub__gerencia_aquisicao builds an
 * Execucao, whose executa prepares the panel, lets ciclo program the module, and lets laco_epocas
 * fetch and average epochs over the serial port. The stages share the controller's result, the
 * averaging state and the trace in memory. fboo_fazendo_aquisicao must be true before the run
 * begins; clearing it is how Stop ends the epoch loop. After a good run the automatic sequence may
 * start the next trace as a nested call.
 */
#include "acquisition/acquisition_run.h"

#include "acquisition/configuracao_transferencia.h"
#include "acquisition/sequencia_automatica.h"
#include "acquisition/signal_storage.h"
#include "config/display_scales.h"
#include "config/exam_validation.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/comunicacao_serial.h"
#include "device/module_protocol.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <memory>

namespace aquisicao {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kJanela = QStringLiteral("frm__22_aquisicao");

void caixa_erro(const QString& texto)
{
    platform::MsgBox(texto, platform::vbCritical | platform::vbOKOnly, platform::app_title());
}

} // namespace

// ---- helpers ---------------------------------------------------------------

void reinicia_tracado(typ__ondas& o)
{
    o.str_rotulo_tracado = NAO_SE_APLICA;
    // ciclo sets this again once the module is prepared, and the endings that keep no signal clear
    // it.
    o.boo_possui_sinal = false;
    o.Str_Estimulos_Gerados_canais_1_2 = NAO_SE_APLICA;
    o.str_numero_de_amostras = NAO_SE_APLICA;
    o.boo_checked_lista_exames = false;
    for (int c = 1; c <= 2; ++c) {
        o.Str_Fundo_Escala_Sinal_Aquisitado[size_t(c)] = NAO_SE_APLICA;
        o.Str_Fundo_Escala_Visualizacao_Aquisicao[size_t(c)] = NAO_SE_APLICA;
    }
    o.Str_Ouvido_visualizado = NAO_SE_APLICA;
    o.boo_filtro_digital = o.boo_linhas_comparacao = o.boo_mostrar_raro_frequente = false;
    for (QString* linha : {&o.str_posicao_X_linha_1, &o.str_posicao_X_linha_2, &o.str_posicao_X_linha_3,
                           &o.str_posicao_X_linha_4, &o.str_posicao_X_linha_5, &o.str_posicao_X_linha_6,
                           &o.str_posicao_X_linha_7, &o.str_posicao_X_linha_8})
        *linha = QStringLiteral("0");
    for (int c = 1; c <= 6; ++c) {
        o.Sng_Offset_Sinal[size_t(c)] = 0;
        o.sng_posicao_rotulo[size_t(c)] = 0;
        o.sng_posicao_inicio_sinal[size_t(c)] = 0;
    }
    // The curve drawn from here on is the new one: the old signal's peaks
    // must not be marked on it, listed beside it or stored with it. Its
    // stored rows stay until the new signal replaces them.
    esquece_resultados_do_sinal(o.resultados_analise);
}

// Builds a label such as "03-080E" for trace 3 with stimulus "80" on the left ear; the right ear
// ends it with D and both ears with A. With neither ear chosen the label is left as it was.
void define_rotulo_tracado(typ__ondas& o, uint8_t tracado, bool esquerdo, bool direito)
{
    if (!esquerdo && !direito)
        return;
    const QString lado = esquerdo && direito ? QStringLiteral("A") : esquerdo ? QStringLiteral("E") : QStringLiteral("D");
    o.str_rotulo_tracado = vb::Format(tracado, QStringLiteral("00")) + QStringLiteral("-")
                           + vb::Format(vb::Val(o.Str_Estimulo), QStringLiteral("000")) + lado;
}

// Both ears and neither ear give the same answer, "Ambos"; a single ear is named only when the
// other is off.
QString ouvido_visualizado(bool esquerdo_ver, bool direito_ver)
{
    if (esquerdo_ver && !direito_ver)
        return QStringLiteral("Esquerdo");
    if (direito_ver && !esquerdo_ver)
        return QStringLiteral("Direito");
    return QStringLiteral("Ambos");
}

// Finds the exam-list row of this consultation, exam type and trace, and returns its key. The
// result is 0 when the table does not open or no row matches, so callers must be ready for 0. If
// several rows match, the first is taken.
int32_t chave_lista_exames(int32_t consulta, uint8_t tipo, uint8_t tracado)
{
    int32_t chave = 0;
    const QString sql = QStringLiteral(
        "SELECT Consulta_Lista_de_exames.Id_indice_lista_exames "
        "FROM Consulta INNER JOIN Consulta_Lista_de_exames "
        "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta "
        "WHERE Consulta.Id_indice_consulta=? AND Consulta_Lista_de_exames.Id_Tipo_Exame=? "
        "AND Consulta_Lista_de_exames.Id_Exame=?");
    if (gfun__Abre_Tabela(QStringLiteral("qry_tabela"), sql, {consulta, int(tipo), int(tracado)}) == 0) {
        database::Recordset& rs = database::recordset(QStringLiteral("qry_tabela"));
        if (rs.is_open() && rs.record_count() > 0) {
            rs.move_first();
            chave = static_cast<int32_t>(rs.integer(QStringLiteral("Id_indice_lista_exames")));
        }
    }
    // Closed on each path, also after a failed opening, because the name qry_tabela is shared.
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    return chave;
}

// ---- the run -----------------------------------------------------------------

// One call of the run: its state and stages.
class ControleAquisicao::Execucao {
public:
    // r_ refers to the controller's own result, so building a run erases the previous one. A
    // nested run of the automatic sequence does this too: the outer run must not write to r_ after
    // it.
    Execucao(ControleAquisicao& c, uint8_t tipo, bool calibracao, uint8_t tracado)
        : c_(c), p_(c.painel_), ev_(c.eventos), r_(c.resultado_), tipo_(tipo), calibracao_(calibracao),
          tracado_(tracado)
    {
        r_ = ResultadoExecucao{};
        r_.tracado = tracado;
    }

    void executa();

private:
    // How a cycle ended, which executa turns into an exit path. Conclusao also covers a Stop and a
    // refused start, and ErroAquisicao can still join the completion path when enough was
    // averaged.
    enum class Saida { Conclusao, ErroAquisicao, ErroTransmissao, ErroPreparacao, PromediacaoZero };

    typ__ondas& onda() { return c_.ondas_(tipo_, tracado_); }
    // The hooks in ev_ are optional, so each is tested before it is called.
    void atualiza()
    {
        if (ev_.atualiza_tela)
            ev_.atualiza_tela();
    }
    void habilita(bool enable, uint8_t tipo, bool processo)
    {
        // Every end of a run gives the controls back here: no set-up step
        // is in progress any more, whichever was shown last.
        if (enable && processo)
            p_.lbl__nome_procedimento.clear();
        if (ev_.habilita_controles)
            ev_.habilita_controles(enable, tipo, processo);
    }
    void ponteiro(int valor)
    {
        p_.ponteiro = valor;
        atualiza();
    }
    // Exceptions derived from std::exception are caught and reported inside the called procedure,
    // so an exit path goes on with its clean-up when the module cannot be stopped.
    void finaliza() { c_.sub__terminar_aquisicao_sinal_modulo_kelto(); }
    void fecha_porta() { gfun__porta_comunicacao_serial_fechar(c_.msc_); }
    // Called by exits that may have opened neither table, as well as by those that were
    // interrupted while using one.
    void fecha_tabelas()
    {
        gsub__fecha_tabela(QStringLiteral("qry_tabela_aux3"));
        gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    }

    void preparacao();
    Saida ciclo();
    Saida laco_epocas();
    void caminho_conclusao();
    void armazena();
    void fim_sem_promediacoes();
    void analise_e_redesenho();
    void fim_execucao();
    void sequencia_automatica();

    bool saida_erro_aquisicao();  // true: go on with the completion path
    void saida_transmissao();
    void saida_preparacao();
    void saida_promediacao_zero();
    void armazena_parcial();

    ControleAquisicao& c_;
    PainelExecucao& p_;
    EventosAquisicao& ev_;
    ResultadoExecucao& r_;
    const uint8_t tipo_;
    const bool calibracao_;
    const uint8_t tracado_;
    // Filled by ciclo and read by laco_epocas, which must therefore not run before a successful
    // preparation.
    PreparoModulo preparo_;
    // Carried from epoch to epoch; its counts are copied to r_ after each processed epoch, and the
    // exits decide from r_.
    EstadoPromediacao estado_;
    // Wrong-length replies in a row; a reply of the right length sets it back to 0.
    uint8_t tentativas_comprimento_ = 0;
    // The display scale the trace's samples were last scaled with: what the
    // record and the store name, even when the list moved on (the user's
    // pick or the automatic step) after the epoch's multipliers were taken.
    QString escala_sinal_;
};

// Drives the whole run inside one try block. The loop repeats only in adjust mode; otherwise one
// cycle is followed by the completion path, the store and the end of the run.
void ControleAquisicao::Execucao::executa()
{
    try {
        ponteiro(11);
        // Adjust mode is accepted for type 1 alone. Nothing is averaged yet here, so
        // saida_erro_aquisicao returns false and the run ends as abandoned.
        if (calibracao_ && tipo_ != 1) {
            platform::MsgBox(platform::LoadResString(31000),
                             platform::vbInformation | platform::vbOKOnly, platform::app_title());
            r_.motivo = MotivoErroAquisicao::ModoAjuste;
            if (!saida_erro_aquisicao())
                return;
        } else {
            preparacao();
        }
        for (;;) {
            const Saida s = ciclo();
            switch (s) {
            case Saida::Conclusao: break;
            case Saida::ErroAquisicao:
                // With two or more averages the error exit returns true; the break then leaves the
                // switch, not the loop, and the average goes through the normal completion and
                // store.
                if (!saida_erro_aquisicao())
                    return;
                break;
            // This exit and the two below do their own clean-up and return, so they skip the beeps
            // and the automatic sequence in fim_execucao.
            case Saida::ErroTransmissao: saida_transmissao(); return;
            case Saida::ErroPreparacao: saida_preparacao(); return;
            case Saida::PromediacaoZero: saida_promediacao_zero(); return;
            }
            caminho_conclusao();
            // Adjust mode: a cycle that reached its limits starts again, with
            // the number of averages the first cycle played and the slider shows.
            if (calibracao_ && c_.fboo_fazendo_aquisicao) {
                // Both copies must be reset: estado_ feeds the next cycle, while r_ decides
                // whether an error exit may store.
                estado_.validos = 0;
                r_.validos = 0;
                p_.prg__estimulos_gerados = p_.prg__estimulos_promediados = 0.001;
                atualiza();
                continue;
            }
            break;
        }
        // Reached by a Stop before the first averaged epoch and by a start that was refused.
        if (r_.validos == 0) {
            r_.fim = FimExecucao::SemPromediacoes;
            fim_sem_promediacoes();
        } else {
            armazena();
            // Analysis runs only on a signal that was stored; armazena has set the result just
            // before.
            if (r_.armazenado) {
                r_.fim = FimExecucao::Concluida;
                analise_e_redesenho();
            } else {
                // A store that failed (reported) is no completed run.
                r_.fim = FimExecucao::FalhaArmazenamento;
                onda().boo_possui_sinal = false;
                habilita(true, tipo_, true);
            }
        }
        fim_execucao();
    } catch (const std::exception& e) {
        // The error report; what was averaged (two stimuli or more) is stored.
        r_.fim = FimExecucao::ErroExecucao;
        p_.ponteiro = 0;
        platform::gsub__erro_padrao(QStringLiteral("sub__gerencia_aquisicao"), kJanela, e);
        // The clean-up calls hooks and the database and may itself throw. The inner handler then
        // does the minimum: it clears the running flag and closes the port, so that a later Start
        // is not blocked by this run.
        try {
            finaliza();
            armazena_parcial();
            habilita(true, tipo_, true);
            c_.fboo_fazendo_aquisicao = false;
            finaliza();
            fecha_porta();
            fecha_tabelas();
        } catch (...) {
            c_.fboo_fazendo_aquisicao = false;
            fecha_porta();
        }
        atualiza();
    }
}

// Clears the previous run's readings from the panel and sets the new label. It runs once per run,
// not once per adjust cycle.
void ControleAquisicao::Execucao::preparacao()
{
    // The trace's stored signal and analysis stay until the new signal is
    // stored (the store replaces both in one transaction).
    p_.lbl__amplitude_tracado_valor.clear();
    if (ev_.tabela_resultados)
        ev_.tabela_resultados(tipo_, tracado_);
    bool filtro_visivel = false;
    // Any other setting leaves the filter key in its present state and only tells the grid that
    // the filter is not shown.
    if (g_ini.str_aquisicao_filtro_digital == QLatin1String("SIM")) {
        p_.key_filtro_digital = true;
        filtro_visivel = true;
    }
    for (QString* l : {&p_.lbl__estimulos_gerados2, &p_.lbl__estimulos_promediados2, &p_.lbl__duracao_exame2,
                       &p_.lbl__valor_rejeitados, &p_.lbl__valor_raros_rejeitados, &p_.lbl__estimulos_raros_gerados2,
                       &p_.lbl__estimulos_raros_promediados2, &p_.lbl__nome_procedimento})
        l->clear();
    p_.prg__estimulos_gerados = p_.prg__estimulos_promediados = 0;
    if (ev_.desenha_grade)
        ev_.desenha_grade(janela_temporal_ms(onda().Str_Janela_Temporal), filtro_visivel);
    if (ev_.carrega_painel_no_tracado)
        ev_.carrega_painel_no_tracado(tipo_, tracado_);
    // The label takes its stimulus from the trace's own Str_Estimulo and its ear letter from the
    // stimulation keys. The ear recorded on the next line comes from the view keys, so the two can
    // differ.
    define_rotulo_tracado(onda(), tracado_, p_.estimulo.key_esquerdo, p_.estimulo.key_direito);
    onda().Str_Ouvido_visualizado = ouvido_visualizado(p_.key_esquerdo_ver, p_.key_direito_ver);
    atualiza();
}

// One programming of the module and the epochs that follow it. Settings are checked first, then
// the module is prepared, and only then is the trace's signal cleared. In adjust mode executa
// calls this repeatedly.
ControleAquisicao::Execucao::Saida ControleAquisicao::Execucao::ciclo()
{
    ++r_.ciclos;
    // The display scale, the gains and the time window are checked before
    // the module is programmed and started, not at the first epoch.
    if (!escala_visualizacao(p_.cbo__amplitudes) || !fundo_escala_ganho(p_.amplificadores.ganho_esquerdo.text)
        || !fundo_escala_ganho(p_.amplificadores.ganho_direito.text)
        || !calcula_geometria(tipo_, p_.estimulo.cbo__janela_temporal.text, p_.estimulo.sld__numero_promediacoes)
        || janela_temporal_ms(p_.estimulo.cbo__janela_temporal.text) <= 0) {
        // The failure mark also keeps fim_execucao from starting the automatic sequence.
        r_.falha = true;
        r_.motivo = MotivoErroAquisicao::EscalaOuGanho;
        return Saida::ErroAquisicao;
    }
    // True only outside adjust mode and for a run that the automatic sequence did not start; the
    // sequence sets g_boo_inicio_automatico before it nests the next run.
    const bool perguntar = calibracao_ ? false : !c_.contexto.g_boo_inicio_automatico;
    preparo_ = prepara_modulo(c_.msc_, c_.tmr_, tipo_, p_, perguntar, [this] { atualiza(); });
    // Taken whatever the outcome is, so a preparation that reports Ok with this mark still holds
    // back the automatic sequence.
    if (preparo_.falha)
        r_.falha = true;
    switch (preparo_.resultado) {
    case ResultadoPreparo::Ok: break;
    // A start the module or the guard refused sent nothing: every value the
    // operator set on the panel stays as it is, for the next Start to play.
    case ResultadoPreparo::FalhaConexao:
        r_.falha = true;
        // Clearing the flag keeps adjust mode from starting another cycle. With no averages
        // counted, the completion path then ends the run as one without averages.
        c_.fboo_fazendo_aquisicao = false;
        return Saida::Conclusao;
    case ResultadoPreparo::Recusado:
        // Refused before anything was sent: the guard's message is the only one.
        r_.falha = true;
        c_.fboo_fazendo_aquisicao = false;
        return Saida::Conclusao;
    case ResultadoPreparo::ErroTransmissao: return Saida::ErroTransmissao;
    case ResultadoPreparo::ErroPreparacao: return Saida::ErroPreparacao;
    }

    const GeometriaEpoca& g = preparo_.geometria;
    // Kept in the result because the store needs the sample count; armazena_parcial takes 0 to
    // mean that no cycle got this far.
    r_.n = static_cast<int>(g.amostras_por_bloco);
    tentativas_comprimento_ = 0;
    p_.fra__status_aquisicao_visivel = true;
    // The reply is dropped: this read clears bytes left on the line, which would otherwise spoil
    // the length or checksum of the first epoch.
    gfun__porta_comunicacao_serial_receber(c_.msc_, c_.tmr_, device::tempos().dreno_curto, 0);

    typ__ondas& o = onda();
    o.str_numero_de_amostras = vb::CStr(g.amostras_por_bloco);
    // The number the stimulation block asked for: the configuration row
    // keeps it, whatever count the module ends on.
    o.Str_Promediacoes_programadas = QString::number(p_.estimulo.sld__numero_promediacoes);
    o.boo_possui_sinal = true;
    // Placed after the preparation outcomes, so a refused start does not wipe the samples held in
    // memory. Each adjust cycle also begins with empty curves.
    for (int c = 1; c <= 6; ++c) {
        o.Sng_Offset_Sinal[size_t(c)] = 0;
        o.Str_Sinal_Aquisitado[size_t(c)].clear();
    }
    // Tells the refresh that no curve has been placed yet; laco_epocas clears it after the first
    // redraw.
    estado_.primeira_epoca = true;
    if (ev_.carrega_listagem)
        ev_.carrega_listagem(tipo_, -1, 99);

    // The exam type's starting scale, when it is one of the display scales.
    p_.cbo__amplitudes_habilitado = false;
    const QString& inicial = g_ini.exame[tipo_].str_aquisicao_valor_escala_automatica;
    // A negative index means that the configured text is not a display scale; the scale already
    // selected, which was checked above, then stays.
    if (indice_fundo_escala_visualizacao(inicial) >= 0)
        p_.cbo__amplitudes = inicial;
    p_.cbo__amplitudes_habilitado = true;
    // Stays empty until an epoch has been drawn, so it never names a scale from the previous
    // cycle.
    escala_sinal_.clear();
    p_.pic__sinal_habilitado = true;
    atualiza();

    gfun__porta_comunicacao_serial_receber(c_.msc_, c_.tmr_, tempos_aquisicao().espera_apos_inicio, 2);
    return laco_epocas();
}

// Each pass requests one epoch, checks its length and checksum, decodes it, adds it to the average
// and redraws the trace. A wrong-length reply, an ignored epoch or one that needs no redraw goes
// back to the top for another request.
ControleAquisicao::Execucao::Saida ControleAquisicao::Execucao::laco_epocas()
{
    const GeometriaEpoca& g = preparo_.geometria;
    float offset_direito = preparo_.offset_direito;
    for (;;) {
        // Stop is noticed here, between epochs, and counts as a normal conclusion, so what was
        // averaged so far is stored.
        if (!c_.fboo_fazendo_aquisicao)
            return Saida::Conclusao;
        // Three empty epochs are tolerated; the run ends when the counter reaches 4.
        if (estado_.epocas_vazias > 3)
            return Saida::PromediacaoZero;

        // Display multipliers of the scale and gains selected now.
        const QString escala_da_epoca = p_.cbo__amplitudes;
        const auto escala = escala_visualizacao(escala_da_epoca);
        auto fe_e = fundo_escala_ganho(p_.amplificadores.ganho_esquerdo.text);
        auto fe_d = fundo_escala_ganho(p_.amplificadores.ganho_direito.text);
        // Checked again for each epoch because the scale and gains are read live from the panel
        // and may have changed since ciclo checked them.
        if (!escala || !fe_e || !fe_d) {
            r_.falha = true;
            r_.motivo = MotivoErroAquisicao::EscalaOuGanho;
            return Saida::ErroAquisicao;
        }
        float uv = escala->microvolts_por_divisao;
        ContextoEpoca ctx;
        ctx.byt_id_tipo_exame = tipo_;
        ctx.multiplicador_esquerdo = fun__retorna_multiplicador(uv, *fe_e);
        // Set again so that the right channel starts from the scale's own value, whatever the
        // first call did with its argument.
        uv = escala->microvolts_por_divisao;
        ctx.multiplicador_direito = fun__retorna_multiplicador(uv, *fe_d);
        // In adjust mode the offset found during preparation is not applied to the right channel.
        if (calibracao_)
            offset_direito = 0;
        ctx.offset_direito = offset_direito;
        ctx.modo_ajuste = calibracao_;
        ctx.teto_gerados = g.teto_gerados;
        ctx.str_aquisicao_tipo_promediacao = g_ini.str_aquisicao_tipo_promediacao;
        ctx.str_aquisicao_utilizar_escala_automatica = g_ini.str_aquisicao_utilizar_escala_automatica;

        if (!gfun__porta_comunicacao_serial_enviar(c_.msc_, QByteArray(1, comando_R_le_epoca)))
            return Saida::ErroTransmissao;
        const QByteArray resposta =
            gfun__porta_comunicacao_serial_receber(c_.msc_, c_.tmr_, device::tempos().resposta_R, g.bytes_por_epoca);

        // The first three wrong-length replies in a row lead to a new request; the fourth shows
        // the expected and received sizes and ends the loop.
        if (resposta.size() != g.bytes_por_epoca) {
            if (tentativas_comprimento_ == 3) {
                caixa_erro(platform::LoadResString(31001) + kCrLf
                           + platform::LoadResString(31002)
                           + kCrLf + platform::LoadResString(31003)
                           + QString::number(g.bytes_por_epoca) + kCrLf
                           + platform::LoadResString(31004)
                           + QString::number(resposta.size()));
                r_.motivo = MotivoErroAquisicao::Comprimento;
                return Saida::ErroAquisicao;
            }
            ++tentativas_comprimento_;
            continue;
        }
        tentativas_comprimento_ = 0;
        // Unlike a wrong length, a failed check is not retried.
        if (verifica_epoca(resposta, g.bytes_por_epoca) != VerificacaoEpoca::Ok) {
            r_.falha = true;
            // The cast makes the received byte print as unsigned: 0xC8 shows as 200, where a
            // signed char would give -56 and could not be compared with the calculated sum.
            caixa_erro(platform::LoadResString(31005) + kCrLf
                       + platform::LoadResString(31006)
                       + kCrLf + platform::LoadResString(31007)
                       + QString::number(static_cast<uint8_t>(resposta.back())) + kCrLf
                       + platform::LoadResString(31008) + QString::number(checksum_calculado(resposta)));
            r_.motivo = MotivoErroAquisicao::Checksum;
            return Saida::ErroAquisicao;
        }

        EpocaDecodificada epoca = decodifica_cabecalho(resposta, g);
        // Decided from the header alone, before the sample values are decoded; an ignored epoch
        // changes neither the average nor the counts in r_.
        if (epoca_ignorada(epoca, g, estado_))
            continue;
        decodifica_valores(resposta, g, epoca);
        bool redesenhar = false;
        const DecisaoEpoca decisao = processa_epoca(epoca, onda(), p_, ctx, estado_, &redesenhar);
        // Copied before anything is drawn, so that if a redraw hook throws, the error path already
        // knows how many averages it may store.
        r_.validos = estado_.validos;
        r_.gerados = estado_.gerados;
        if (decisao == DecisaoEpoca::ErroModoPromediacao) {
            r_.falha = true;
            r_.motivo = MotivoErroAquisicao::ModoPromediacao;
            return Saida::ErroAquisicao;
        }
        if (!redesenhar) {
            atualiza();
            continue;
        }
        // Counts redrawn epochs only, so it can be lower than the number of epochs processed.
        ++r_.epocas;
        escala_sinal_ = escala_da_epoca;

        // Trace refresh.
        const bool colocados = atualiza_tracado(onda(), p_, escala_sinal_, tipo_, epoca.n, calibracao_,
                                                estado_.primeira_epoca, ev_.filtro_digital);
        if (ev_.redesenha) {
            ParametrosRedesenho d;
            d.byt_cod_tracado = tracado_;
            d.str_fundo_escala = p_.cbo__amplitudes;
            d.boo_usar_filtro_digital = p_.key_filtro_digital;
            d.boo_mostrar_raro_frequente = p_.key_p300_raro_frequente;
            d.boo_linha_amplitude = p_.key_linha_amplitude;
            d.str_inverte_sinal = g_ini.exame[tipo_].str_inverter_sinal;
            d.manter_offset_sinal = colocados;
            ev_.redesenha(d);
        }
        // The pointer that executa set at the start goes back to normal once the first curve is on
        // the screen.
        if (estado_.primeira_epoca) {
            p_.ponteiro = 0;
            estado_.primeira_epoca = false;
        }
        p_.legenda_promediacao = legenda_promediacao(g_ini.str_aquisicao_tipo_promediacao);
        atualiza();
        if (ev_.apos_epoca)
            ev_.apos_epoca(epoca, estado_);

        // The flag is tested again here so that a Stop made during the redraw or in the hooks ends
        // the loop without requesting another epoch.
        if (decisao == DecisaoEpoca::Concluida || !c_.fboo_fazendo_aquisicao)
            return Saida::Conclusao;
    }
}

// Shared by finished cycles, a Stop, refused starts and errors with enough averages. It leaves the
// port closed, so a further adjust cycle has to begin again with prepara_modulo.
void ControleAquisicao::Execucao::caminho_conclusao()
{
    // The order matters: the module is told to stop while the port is open, the bytes still
    // arriving are drained, and only then is the port closed.
    finaliza();
    gfun__porta_comunicacao_serial_receber(c_.msc_, c_.tmr_, tempos_aquisicao().dreno_conclusao, 0);
    fecha_porta();

    onda().boo_filtro_digital = p_.key_filtro_digital;
    // The key alone is not enough: for an exam type that is not oddball the trace is recorded
    // without this view even if the key is on.
    onda().boo_mostrar_raro_frequente = exame_oddball(tipo_) && p_.key_p300_raro_frequente;

    // The slider keeps the number programmed: the module ends on an epoch
    // past it, and the count averaged (in the counters and the signal rows)
    // would make every repeat of the trace ask for more.
    p_.lbl__valor_promediacoes = QString::number(p_.estimulo.sld__numero_promediacoes);

    // The configuration row is written only with the signal it describes,
    // in the store's one transaction: a run that stores nothing (a failed
    // link check, a Stop before any averaged epoch) leaves the row as it
    // was, so that a kept earlier signal is never shown, analysed or
    // printed with settings it was not recorded with.
    r_.lng_id_lista = chave_lista_exames(c_.contexto.lng_id_indice_consulta, tipo_, tracado_);
    atualiza();
}

// Stores the averaged signal and leaves the verdict in r_.armazenado, which each caller tests
// afterwards.
void ControleAquisicao::Execucao::armazena()
{
    // When the hook is set it replaces the built-in store completely, and its return value is the
    // verdict.
    if (ev_.grava_sinais) {
        r_.armazenado = ev_.grava_sinais(tipo_, tracado_, r_.lng_id_lista, r_.n, escala_sinal_);
    } else {
        pedido_armazenamento_sinal pedido;
        pedido.byt_id_tipo_exame = tipo_;
        pedido.byt_cod_tracado = tracado_;
        pedido.lng_id_indice_consulta = c_.contexto.lng_id_indice_consulta;
        pedido.numero_amostras = r_.n;
        // The scale the samples were last scaled with, not the one now selected in the list.
        pedido.str_fundo_escala = escala_sinal_;
        pedido.str_tipo_de_fone = p_.estimulo.cbo__tipo_de_fone.text;
        r_.armazenado = gfun__armazenar_sinal_tracado(c_.ondas_, pedido);
    }
    // A trace whose store failed (reported) must not lead the automatic
    // sequence on as if it had been kept.
    if (!r_.armazenado) {
        r_.falha = true;
        return;
    }
    // The storage folded each curve's offset into the samples. Every stored
    // curve goes back where the run left it, shown or not: a channel hidden
    // during the run has an offset nobody drew with, and the view saved on
    // leaving would otherwise bring it back elsewhere (at the 300nV start
    // scale, pinned to the picture's edge).
    if (!calibracao_)
        for (int c = 1; c <= sinal::canais_armazenados(tipo_); ++c)
            coloca_curva(onda(), c, p_.key_filtro_digital, onda().sng_posicao_inicio_sinal[size_t(c)]);
}

// Used by the exits that bypass the completion path, which is why it looks up the list key itself.
void ControleAquisicao::Execucao::armazena_parcial()
{
    // No phantom signal: the average of an interrupted run is kept only
    // when it was stored; otherwise the trace has no new signal.
    r_.armazenado = false;
    // Stricter than a normal end: with exactly one average, a Stop still stores the signal but an
    // interrupted run does not. The test of r_.n covers a failure before the sample count was
    // known.
    if (r_.validos > 1 && r_.n > 0) {
        r_.lng_id_lista = chave_lista_exames(c_.contexto.lng_id_indice_consulta, tipo_, tracado_);
        armazena();
    }
    onda().boo_possui_sinal = r_.armazenado;
    if (r_.armazenado && ev_.carrega_listagem)
        ev_.carrega_listagem(tipo_, -1, 99);
}

void ControleAquisicao::Execucao::fim_sem_promediacoes()
{
    // ciclo marked the trace as having a signal before the first epoch; the mark is removed before
    // the listing is loaded again.
    onda().boo_possui_sinal = false;
    if (ev_.carrega_listagem)
        ev_.carrega_listagem(tipo_, -1, 99);
    habilita(true, tipo_, true);
}

// Gives the controls back and, for type 1 with the setting on, analyses the stored trace and draws
// it again. The amplitude label is filled in either case.
void ControleAquisicao::Execucao::analise_e_redesenho()
{
    habilita(true, tipo_, true);
    habilita(false, c_.g_tipo_exame, false);
    if (g_ini.str_aquisicao_analise_sinal_automaticamente == QLatin1String("SIM") && tipo_ == 1) {
        const typ__analise_automatica& a = g_ini.analise[1];
        typ__ondas& o = onda();
        // The criterion and its range must be in the trace before the analysis hook runs, since
        // the hook is given only the trace number.
        o.resultados_analise.id_criterio_analise = a.lng_id_criterio_analise;
        if (gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux3"),
                              QStringLiteral("SELECT * FROM Criterio_Analise_Dados WHERE id_criterio_analise=? "
                                             "AND faixaestimulo=?"),
                              {a.lng_id_criterio_analise, a.str_faixa_estimulo}) == 0) {
            database::Recordset& rs = database::recordset(QStringLiteral("qry_tabela_aux3"));
            // Without a matching row id_faixa keeps the value it had, and the analysis hook is
            // still called.
            if (rs.is_open() && rs.record_count() > 0) {
                rs.move_first();
                o.resultados_analise.id_faixa = static_cast<int32_t>(rs.integer(QStringLiteral("id_faixa")));
            }
        }
        gsub__fecha_tabela(QStringLiteral("qry_tabela_aux3"));
        if (ev_.analisa_tracado)
            ev_.analisa_tracado(tracado_);
        // Drawn after the analysis so that the picture can include its results.
        if (ev_.redesenha) {
            ParametrosRedesenho d;
            d.byt_cod_tracado = tracado_;
            d.str_fundo_escala = p_.cbo__amplitudes;
            d.boo_usar_filtro_digital = p_.key_filtro_digital;
            d.boo_mostrar_raro_frequente = p_.key_p300_raro_frequente;
            d.boo_linha_amplitude = p_.key_linha_amplitude;
            d.str_inverte_sinal = g_ini.exame[c_.g_tipo_exame].str_inverter_sinal;
            ev_.redesenha(d);
        }
    }
    p_.lbl__amplitude_tracado_valor = p_.cbo__amplitudes;
}

// Common end of runs that stored, failed to store or averaged nothing. The running flag is cleared
// first, so the hooks called below find no acquisition in progress.
void ControleAquisicao::Execucao::fim_execucao()
{
    c_.fboo_fazendo_aquisicao = false;
    // A run without averages leaves the counters on the panel as they are.
    if (r_.validos > 0)
        contadores_finais(onda(), r_.validos, r_.gerados, p_);
    p_.ponteiro = 0;
    atualiza();
    if (ev_.beep) {
        ev_.beep();
        ev_.beep();
    }
    // Stop switches the automatic key off, so it ends the sequence as well as the current trace.
    if (r_.falha || !p_.key_aquisicao_automatica)
        return;
    sequencia_automatica();
}

// Selects the next trace of the walk, lets the countdown run, and starts that trace when the
// countdown completes.
void ControleAquisicao::Execucao::sequencia_automatica()
{
    bool cancelado = false;
    // The same walk the question before a loud acquisition judged at Start.
    for (const EntradaSequencia& e :
         tracados_da_sequencia(tipo_, c_.ondas_, p_.cbo__tracados, p_.cbo__tracados_indice)) {
        if (!p_.key_aquisicao_automatica)
            continue;
        p_.cbo__tracados_indice = e.indice;
        if (ev_.seleciona_tracado)
            ev_.seleciona_tracado(e.codigo);
        atualiza();
        // Without a countdown hook nothing is started. After one countdown that did not complete,
        // cancelado keeps the later ones from being run in this walk.
        const bool concluido = !cancelado && ev_.cronometro && ev_.cronometro();
        if (concluido) {
            // Must be set before the nested start, because ciclo reads it to decide whether to ask
            // the operator.
            c_.contexto.g_boo_inicio_automatico = true;
            r_.sequencia_iniciada = e.codigo;
            // The next run nests inside this one and reports its own result.
            c_.sub__iniciar_aquisicao(c_.g_tipo_exame, e.codigo);
            c_.fboo_fazendo_aquisicao = false;
            // The nested run continues the sequence from its own trace, so this walk must stop
            // here. With three traces left, three runs are nested inside each other and return
            // together at the end.
            return;
        }
        cancelado = true;
        c_.contexto.g_boo_inicio_automatico = false;
    }
}

// Follows any more specific message with a general one, then decides whether the average is worth
// keeping.
bool ControleAquisicao::Execucao::saida_erro_aquisicao()
{
    ponteiro(0);
    caixa_erro(platform::LoadResString(31009) + kCrLf
               + platform::LoadResString(31010));
    // Nothing is closed on this path: the completion path that follows stops the module and closes
    // the port itself.
    if (r_.validos > 1)
        return true;
    r_.fim = FimExecucao::Abandonada;
    onda().boo_possui_sinal = false;
    // The module is stopped before the port is closed, because the stop command travels over that
    // port.
    finaliza();
    habilita(true, tipo_, true);
    finaliza();
    fecha_porta();
    c_.fboo_fazendo_aquisicao = false;
    fecha_tabelas();
    atualiza();
    return false;
}

// Unlike the other exits this one does not tell the module to stop, since transmission is what
// failed. It closes the port and then tries to keep the average, which needs only the data in
// memory.
void ControleAquisicao::Execucao::saida_transmissao()
{
    r_.fim = FimExecucao::ErroTransmissao;
    ponteiro(0);
    caixa_erro(platform::LoadResString(31011)
               + kCrLf + platform::LoadResString(31012) + kCrLf);
    fecha_porta();
    armazena_parcial();
    habilita(true, tipo_, true);
    c_.fboo_fazendo_aquisicao = false;
    fecha_tabelas();
    atualiza();
}

// There is nothing to store here: the count of averages is 0 in the first cycle, and executa
// resets it before each further adjust cycle.
void ControleAquisicao::Execucao::saida_preparacao()
{
    r_.fim = FimExecucao::ErroPreparacao;
    ponteiro(0);
    caixa_erro(platform::LoadResString(30765) + kCrLf
               + platform::LoadResString(31013));
    finaliza();
    fecha_porta();
    onda().boo_possui_sinal = false;
    habilita(true, tipo_, true);
    c_.fboo_fazendo_aquisicao = false;
    fecha_tabelas();
    atualiza();
}

// Ends a run that kept receiving empty epochs. Averages made before them are not lost:
// armazena_parcial stores them when there are at least two.
void ControleAquisicao::Execucao::saida_promediacao_zero()
{
    r_.fim = FimExecucao::PromediacaoZero;
    ponteiro(0);
    platform::MsgBox(platform::LoadResString(31018) + kCrLf
                         + platform::LoadResString(31014),
                     platform::vbInformation | platform::vbOKOnly, platform::app_title());
    finaliza();
    finaliza();
    fecha_porta();
    armazena_parcial();
    habilita(true, tipo_, true);
    c_.fboo_fazendo_aquisicao = false;
    fecha_tabelas();
    atualiza();
}

// ---- the window's procedures ----------------------------------------------------

ControleAquisicao::ControleAquisicao(platform::SerialPort& msc, platform::CommTimer& tmr, PainelExecucao& painel,
                                     typ__ondas_matriz& ondas)
    : msc_(msc), tmr_(tmr), painel_(painel), ondas_(ondas)
{
}

// Entry point for the operator's Start and for the automatic sequence. It returns only when the
// run is over, including any runs nested in it.
void ControleAquisicao::sub__iniciar_aquisicao(uint8_t tipo, uint8_t tracado)
{
    try {
        typ__ondas& o = ondas_(tipo, tracado);
        // Asked before anything is changed, so a refusal leaves the trace and its signal as they
        // were; only the keys and the result are updated.
        if (o.boo_possui_sinal) {
            const int resposta = platform::MsgBox(
                platform::LoadResString(31015) + QString::number(tracado) + platform::LoadResString(31016)
                    + kCrLf + platform::LoadResString(31017),
                platform::vbQuestion | platform::vbYesNo, platform::app_title());
            if (resposta != platform::vbYes) {
                painel_.key_parar_visivel = false;
                painel_.key_iniciar_visivel = true;
                resultado_ = ResultadoExecucao{};
                resultado_.fim = FimExecucao::Recusada;
                return;
            }
        }
        // Must be true before the run starts, or laco_epocas would return at its first test
        // without requesting an epoch.
        fboo_fazendo_aquisicao = true;
        reinicia_tracado(o);
        if (eventos.habilita_controles)
            eventos.habilita_controles(false, tipo, true);
        if (painel_.sst__configuracao_exame == 3)
            painel_.sst__configuracao_exame = 0;
        sub__gerencia_aquisicao(tipo, contexto.g_boo_modo_ajuste, tracado);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__iniciar_aquisicao"), kJanela, e);
    }
}

// Only asks the run to end: the module is stopped and the port closed later, on the run's own
// completion path. Type 9 is ended through its own hook and does not use the flag.
void ControleAquisicao::sub__key_parar()
{
    try {
        painel_.key_parar_habilitado = false;
        if (g_tipo_exame == 9) {
            if (eventos.termina_eeg)
                eventos.termina_eeg();
            return;
        }
        // Switched off before the flag is cleared, so that the ending run does not go on to the
        // next trace.
        painel_.key_aquisicao_automatica = false;
        sub__terminar_aquisicao();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_parar"), kJanela, e);
    }
}

void ControleAquisicao::sub__terminar_aquisicao() { fboo_fazendo_aquisicao = false; }

// Reports an exception instead of passing it on, because the exits call this in the middle of
// their clean-up.
void ControleAquisicao::sub__terminar_aquisicao_sinal_modulo_kelto()
{
    try {
        device::gsub__finaliza_modulo(msc_, tmr_, 5);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__terminar_aquisicao_sinal_modulo_kelto"), kJanela, e);
    }
}

// The run object lives only for this call, so what must outlast it is kept in the controller's
// result, panel and traces.
void ControleAquisicao::sub__gerencia_aquisicao(uint8_t tipo, bool calibracao, uint8_t tracado)
{
    Execucao(*this, tipo, calibracao, tracado).executa();
}

} // namespace aquisicao
