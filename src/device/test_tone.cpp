/*
 * Runs one odd-ball test tone from start to finish as a chain of steps, each of which must succeed
 * before the next. The levels are checked first, then the port is connected, the configuration
 * block exchanged, both tone tables built and exchanged, and finally the single-character play
 * command sent and its reply judged. Two local lambdas handle the failures after connection, so
 * that cleanup, message and result stay together. The two table builds share one checksum, which
 * is what the module's reply to the tables is judged against.
 */
#include "device/test_tone.h"

#include "device/comunicacao_serial.h"
#include "device/intensity.h"
#include "device/link_check.h"
#include "device/module_config_block.h"
#include "device/module_protocol.h"
#include "device/sample_tables.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

using device::ResultadoTesteTom;

namespace {

void caixa_erro(const QString& texto)
{
    platform::MsgBox(texto, platform::vbCritical | platform::vbOKOnly, platform::app_title());
}

} // namespace

ResultadoTesteTom sub__gera_estimulo_teste_raro_freq(platform::SerialPort& msc, platform::CommTimer& tmr,
                                                     const QString& str_tipo_estimulo, uint8_t byt_id_tipo_exame,
                                                     const device::PainelAquisicao& painel,
                                                     const std::function<void(const QString&)>& status)
{
    const device::TemposProtocolo& t = device::tempos();
    // Cleanup comes before the message, so the module and port aren't left waiting while the box
    // is open. The module is finished first because that call still works through the port, which
    // is closed next.
    auto falha_preparacao = [&] {
        device::gsub__ponteiro_padrao();
        device::gsub__finaliza_modulo(msc, tmr);
        gfun__porta_comunicacao_serial_fechar(msc);
        caixa_erro(platform::LoadResString(30765));
        return ResultadoTesteTom::FalhaPreparacao;
    };
    auto falha_transmissao = [&] {
        device::gsub__finaliza_modulo(msc, tmr);
        gfun__porta_comunicacao_serial_fechar(msc);
        device::gsub__ponteiro_padrao();
        caixa_erro(platform::LoadResString(30766));
        return ResultadoTesteTom::FalhaTransmissao;
    };
    // The tone plays at the panel's levels: over a calibrated maximum, the
    // port is not even opened (the guard has said why).
    if (!fun__verifica_maximos_calibrados(byt_id_tipo_exame, painel))
        return ResultadoTesteTom::Recusado;
    try {
        int32_t checksum = 0;
        QByteArray tabela_freq, tabela_raro, cabecalho_freq, cabecalho_raro;

        if (!gfun__rotinas_comunicao_serial_basicas(msc, tmr, false)) {
            device::gsub__ponteiro_padrao();
            gfun__porta_comunicacao_serial_fechar(msc);
            caixa_erro(platform::LoadResString(30767));
            return ResultadoTesteTom::FalhaConexao;
        }
        // Asks for 0 bytes and drops the result: this clears input left over from the connection,
        // which could otherwise be taken for a later reply.
        gfun__porta_comunicacao_serial_receber(msc, tmr, t.dreno_curto, 0);
        // The default argument is an empty function, and calling that would throw.
        if (status)
            status(platform::LoadResString(30768));

        QByteArray bloco;
        // The block is exchanged only at exactly 32 bytes; any other size counts as a failed
        // preparation.
        if (!fun__monta_configuracao_modulo(byt_id_tipo_exame, painel, bloco) || bloco.size() != 32)
            return falha_preparacao();
        switch (device::troca_configuracao_modulo(msc, tmr, bloco)) {
        case device::ResultadoTroca::FalhaTransmissao: return falha_transmissao();
        case device::ResultadoTroca::FalhaPreparacao: return falha_preparacao();
        case device::ResultadoTroca::Ok: break;
        }

        // Both tables must be good before anything of them goes out.
        const bool freq_ok = fun__gera_amostras_tabela_estimulacao(
            tabela_freq, painel.cbo__tom_freq_envoltoria.text, byt_id_tipo_exame, painel.sld__ciclos_tom_frequente,
            retorna_freq_tom(painel.cbo__frequencia_tom_frequente.text), painel.sld__subida_tom_frequente,
            painel.sld__plato_tom_frequente, &cabecalho_freq, checksum, painel);
        // Skipped when the frequent table failed. The order and the shared checksum belong
        // together: for exam codes 4 and 5 this call adds its sum to that of the first, while for
        // another code it would replace it.
        const bool raro_ok = freq_ok
                             && fun__gera_amostras_tabela_estimulacao(
                                 tabela_raro, painel.cbo__tom_raro_envoltoria.text, byt_id_tipo_exame,
                                 painel.sld__ciclos_tom_raro, retorna_freq_tom(painel.cbo__frequencia_tom_raro.text),
                                 painel.sld__subida_tom_raro, painel.sld__plato_tom_raro, &cabecalho_raro, checksum,
                                 painel);
        // Run-time errors inside the table builder also arrive here as false, already reported
        // there. So does a panel standing on the click page.
        if (!freq_ok || !raro_ok)
            return falha_preparacao();

        switch (device::troca_tabelas_P(msc, tmr, cabecalho_freq, cabecalho_raro, tabela_freq, tabela_raro, checksum,
                                        t.resposta_P_teste)) {
        case device::ResultadoTroca::FalhaTransmissao: return falha_transmissao();
        case device::ResultadoTroca::FalhaPreparacao:
            // A short or wrong checksum reply alike.
            platform::MsgBox(platform::LoadResString(30769), platform::vbOKOnly, platform::app_title());
            return falha_preparacao();
        case device::ResultadoTroca::Ok: break;
        }

        if (!gfun__porta_comunicacao_serial_enviar(msc, str_tipo_estimulo.toLatin1()))
            return falha_transmissao();
        const QByteArray resposta = gfun__porta_comunicacao_serial_receber(msc, tmr, t.resposta_teste_tom, 2);
        // Stands for whatever the tests below don't recognise, an empty reply included; the caller
        // learns of it only from the result, as no box is shown.
        ResultadoTesteTom resultado = ResultadoTesteTom::RespostaIgnorada;
        // The two characters stand for the start and the end of the tone, with X marking the one
        // that timed out: "XX" never started, "0X" started but gave no end.
        if (resposta == "00" || resposta == "11") {
            resultado = ResultadoTesteTom::Tocado;
        } else if (resposta == "XX") {
            caixa_erro(platform::LoadResString(30770));
            resultado = ResultadoTesteTom::TimeoutInicio;
        } else if (resposta == "0X" || resposta == "1X") {
            caixa_erro(platform::LoadResString(30771));
            resultado = ResultadoTesteTom::TimeoutFim;
        }
        device::gsub__finaliza_modulo(msc, tmr);
        return resultado;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__gera_estimulo_teste_raro_freq"),
                                    QStringLiteral("frm__22_aquisicao"), e);
        return ResultadoTesteTom::FalhaPreparacao;
    }
}
