#include "acquisition/module_setup.h"

#include "device/amplifier_block.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "device/link_check.h"
#include "device/module_config_block.h"
#include "device/module_protocol.h"
#include "device/oddball.h"
#include "device/sample_tables.h"
#include "platform/app_info.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

namespace aquisicao {

TemposAquisicao& tempos_aquisicao()
{
    static TemposAquisicao t;
    return t;
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

ResultadoPreparo de_troca(device::ResultadoTroca r)
{
    switch (r) {
    case device::ResultadoTroca::Ok: return ResultadoPreparo::Ok;
    case device::ResultadoTroca::FalhaTransmissao: return ResultadoPreparo::ErroTransmissao;
    default: return ResultadoPreparo::ErroPreparacao;
    }
}

int16_t frequencia(const device::EstadoCombo& c)
{
    QString legenda = c.text;
    return gfun__retorna_freq_tom(legenda);
}

} // namespace

PreparoModulo prepara_modulo(platform::SerialPort& msc, platform::CommTimer& tmr, uint8_t tipo,
                             PainelExecucao& painel, bool perguntar_aquecimento,
                             const std::function<void()>& atualiza)
{
    PreparoModulo r;
    const device::TemposProtocolo& t = device::tempos();
    auto passo = [&](const QString& nome) {
        painel.lbl__nome_procedimento = nome;
        if (atualiza)
            atualiza();
    };
    auto sai = [&](ResultadoPreparo resultado) {
        r.resultado = resultado;
        return r;
    };
    const device::PainelAquisicao& p = painel.estimulo;

    // The stimulus guard, before any byte reaches the module.
    if (!fun__verifica_maximos_calibrados(tipo, p))
        return sai(ResultadoPreparo::Recusado);

    // The recording settings are checked before the module is touched: a
    // run that is going to be refused never starts stimulating the patient.
    // BERA records 10 or 20 ms only; an epoch the sample matrices cannot
    // hold is refused here rather than in the middle of the run.
    const QString ganho_e = painel.amplificadores.ganho_esquerdo.text;
    const QString ganho_d = painel.amplificadores.ganho_direito.text;
    if (!fundo_escala_ganho(ganho_e) || !fundo_escala_ganho(ganho_d))
        return sai(ResultadoPreparo::ErroPreparacao);
    const QString janela = p.cbo__janela_temporal.text;
    if (tipo == 1 && janela != QLatin1String("10ms") && janela != QLatin1String("20ms"))
        return sai(ResultadoPreparo::ErroPreparacao);
    const auto g = calcula_geometria(tipo, janela, painel.estimulo.sld__numero_promediacoes);
    if (!g)
        return sai(ResultadoPreparo::ErroPreparacao);
    const int n = static_cast<int>(g->amostras_por_bloco);
    if (n < 1 || n > 1000 || n * g->blocos > MAX_VALORES_EPOCA)
        return sai(ResultadoPreparo::ErroPreparacao);

    // The link first: a module that does not answer, or is not ready, is
    // told before anything is configured.
    painel.fra__status_aquisicao_visivel = false;
    passo(QStringLiteral("Iniciando comunicação serial."));
    if (!gfun__rotinas_comunicao_serial_basicas(msc, tmr, perguntar_aquecimento))
        return sai(ResultadoPreparo::FalhaConexao);

    // The amplifiers before the stimulation. The module answers "A" with one
    // character, which is not examined; the wait ends when it comes (or after
    // the drain's time), so that the answer never leads the reply to the
    // stimulation block, however late a busy machine lets it arrive.
    passo(QStringLiteral("Configuração dos amplificadores."));
    QByteArray amplificadores;
    if (!fun__monta_configuracao_amplificadores(painel.amplificadores, amplificadores) || amplificadores.size() != 16)
        return sai(ResultadoPreparo::ErroTransmissao);
    if (!gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_A_configura_amplificadores) + amplificadores))
        return sai(ResultadoPreparo::ErroTransmissao);
    gfun__porta_comunicacao_serial_receber(msc, tmr, t.dreno_A, 1);

    // The stimulation block, whose echo the exchange checks: a module that
    // took another configuration never stimulates.
    passo(QStringLiteral("Configuração da estimulação."));
    QByteArray conf_modulo;
    if (!fun__monta_configuracao_modulo(tipo, p, conf_modulo) || conf_modulo.size() != 32)
        return sai(ResultadoPreparo::ErroPreparacao);
    if (const auto c = de_troca(device::troca_configuracao_modulo(msc, tmr, conf_modulo)); c != ResultadoPreparo::Ok)
        return sai(c);

    // The sample tables a tone or trapezoid is played from (the odd-ball
    // types send one per tone); a click needs none.
    passo(QStringLiteral("Tabela de amostras."));
    if (exame_oddball(tipo)) {
        int32_t checksum = 0;
        QByteArray tabela_freq, tabela_raro, cabecalho_freq, cabecalho_raro;
        gfun__porta_comunicacao_serial_receber(msc, tmr, t.dreno_curto, 0);
        const bool ok_freq = fun__gera_amostras_tabela_estimulacao(
            tabela_freq, p.cbo__tom_freq_envoltoria.text, tipo, p.sld__ciclos_tom_frequente,
            frequencia(p.cbo__frequencia_tom_frequente), p.sld__subida_tom_frequente, p.sld__plato_tom_frequente,
            &cabecalho_freq, checksum, p);
        const bool ok_raro = fun__gera_amostras_tabela_estimulacao(
            tabela_raro, p.cbo__tom_raro_envoltoria.text, tipo, p.sld__ciclos_tom_raro,
            frequencia(p.cbo__frequencia_tom_raro), p.sld__subida_tom_raro, p.sld__plato_tom_raro, &cabecalho_raro,
            checksum, p);
        if (!ok_freq || !ok_raro)
            r.falha = true;
        const auto c = de_troca(device::troca_tabelas_P(msc, tmr, cabecalho_freq, cabecalho_raro, tabela_freq,
                                                        tabela_raro, checksum, t.resposta_P));
        if (c != ResultadoPreparo::Ok)
            return sai(c);
    } else if (p.sst__tipos_estimulo == device::ABA_TRAPEZIO || p.sst__tipos_estimulo == device::ABA_TOM) {
        int32_t checksum = 0;
        QByteArray tabela;
        if (!fun__gera_amostras_tabela_estimulacao(tabela, p.cbo__tom_envoltoria.text, tipo, p.sld__ciclos_tom,
                                                   frequencia(p.cbo__frequencia_tom), p.sld__subida_tom,
                                                   p.sld__plato_tom, nullptr, checksum, p))
            return sai(ResultadoPreparo::ErroPreparacao);
        if (const auto c = de_troca(device::troca_tabela_T(msc, tmr, tabela, checksum)); c != ResultadoPreparo::Ok)
            return sai(c);
    }

    // The order of rare and frequent stimuli, on the odd-ball types.
    passo(QStringLiteral("Tabela de Oddball."));
    if (exame_oddball(tipo)) {
        uint8_t raros = 0, freq = 0;
        const QByteArray sequencia = fun__oddbal_gera_amostras(p.cbo__paradigma.text, raros, freq);
        if (const auto c = de_troca(device::troca_sequencia_oddball(msc, tmr, sequencia, freq, raros, 11));
            c != ResultadoPreparo::Ok)
            return sai(c);
    }

    // Only now does the module start stimulating, with everything it
    // plays already sent.
    passo(QStringLiteral("Iniciando aquisição."));
    if (!gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_I_inicia_aquisicao)))
        return sai(ResultadoPreparo::ErroTransmissao);
    r.modulo_iniciado = true;
    const QByteArray inicio = gfun__porta_comunicacao_serial_receber(msc, tmr, t.resposta_I, 1);
    if (inicio != "I") {
        if (inicio == "X")
            platform::MsgBox(platform::LoadResString(30628) + kCrLf
                                 + platform::LoadResString(30629) + kCrLf
                                 + platform::LoadResString(30630),
                             platform::vbCritical, platform::app_title());
        else
            platform::MsgBox(platform::LoadResString(30631) + kCrLf
                                 + platform::LoadResString(30632) + kCrLf
                                 + platform::LoadResString(30633),
                             platform::vbCritical, platform::app_title());
        return sai(ResultadoPreparo::ErroPreparacao);
    }

    // The amplifier offsets of the two gain ranges (checked above), which
    // the averaging of the P300/MMN right channel takes off.
    r.offset_esquerdo = gfun__retorna_offset(ganho_e, 1);
    r.offset_direito = gfun__retorna_offset(ganho_d, 2);
    r.geometria = *g;
    return sai(ResultadoPreparo::Ok);
}

} // namespace aquisicao
