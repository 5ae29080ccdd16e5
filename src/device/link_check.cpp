/*
 * Brings the serial link to the point where the caller can talk to the module, in two stages. The
 * first opens the stored port or scans for one, then sends "F" and "E" and acts on the state
 * letter that comes back; an unrecognised reply leads to one new scan. The second sends "S" and
 * gives a busy module one round of stops before giving up. Both stages take their waits from the
 * shared device::tempos(), and the texts shown are built from string resources by small helpers.
 */
#include "device/link_check.h"

#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/module_protocol.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/string_table.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Adds the OK button and the program title itself, so callers pass just the icon style.
void mensagem(const QString& texto, int estilo)
{
    platform::MsgBox(texto, estilo | platform::vbOKOnly, platform::app_title());
}

// Reads the module's serial number from the global at the time of the call. It serves both when a
// scan finds nothing and when the port just found can't be opened.
QString texto_sem_modulo()
{
    return platform::LoadResString(30750) + kCrLf
           + platform::LoadResString(30751)
           + g_str_num_serie_modulo + QStringLiteral(".") + kCrLf
           + platform::LoadResString(30752);
}

QString texto_falha_envio()
{
    return platform::LoadResString(30753) + kCrLf
           + platform::LoadResString(30754) + kCrLf
           + platform::LoadResString(30755);
}

} // namespace

bool gfun__rotinas_comunicao_serial_basicas(platform::SerialPort& msc, platform::CommTimer& tmr,
                                            std::optional<bool> perguntar_aquecimento,
                                            std::optional<bool> exibir_mensagens)
{
    const bool mensagens = exibir_mensagens.value_or(true);
    const device::TemposProtocolo& t = device::tempos();
    // Failing exits inside the try block go through here, so the mouse pointer is restored before
    // false is returned. It doesn't close the port; this function closes it in one place, before a
    // rescan.
    auto falha = [&] {
        device::gsub__ponteiro_padrao();
        return false;
    };
    auto falha_envio = [&] {
        if (mensagens)
            mensagem(texto_falha_envio(), platform::vbInformation);
        return falha();
    };
    try {
        // These two flags bound the loops: the first loop runs at most twice, with one rescan, and
        // the second sends "S" at most twice.
        bool varredura_refeita = false;
        bool ocupado_repetido = false;
        bool precisa_varrer = true;
        // A stored port of 0 means none is known and goes straight to the scan, as does a stored
        // port that fails to open.
        if (g_ini.byt_gerais_porta_serial > 0)
            precisa_varrer = !gfun__porta_comunicacao_serial_abrir(msc, g_ini.byt_gerais_porta_serial);

        for (;;) {
            if (precisa_varrer) {
                int encontrada = 0;
                // The loop stops at the first port that validates. The result is kept in
                // encontrada because porta is incremented once more before the condition is
                // tested.
                for (int porta = 1; porta <= ULTIMA_PORTA_VARREDURA && encontrada == 0; ++porta) {
                    // Ports that fail this test are skipped, so the longer "S" time-out (2000 ms
                    // by default) isn't spent on them.
                    if (!gfun__porta_comunicacao_serial_testar(msc, porta))
                        continue;
                    if (gfun__porta_comunicacao_serial_validar(msc, porta, TAMANHO_BUFFER_ENTRADA,
                                                               TAMANHO_BUFFER_SAIDA, CONFIGURACAO_PORTA_SERIAL,
                                                               MODO_ENTRADA_TEXTO, "S", "L", tmr,
                                                               t.resposta_S_varredura, 1))
                        encontrada = porta;
                }
                if (encontrada > 0) {
                    // The registry and g_ini are updated together so that they agree, and before
                    // the open is tried: the port stays stored even when that open fails.
                    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::CONFIGURACOES_GERAIS,
                                                       chave::byt_gerais_porta_serial, QString::number(encontrada));
                    g_ini.byt_gerais_porta_serial = static_cast<uint8_t>(encontrada);
                    if (!gfun__porta_comunicacao_serial_abrir(msc, encontrada)) {
                        if (mensagens)
                            mensagem(platform::LoadResString(30756)
                                         + QStringLiteral("COM") + QString::number(encontrada) + QStringLiteral(".")
                                         + kCrLf + texto_sem_modulo(),
                                     platform::vbCritical);
                        return falha();
                    }
                } else if (!varredura_refeita) {
                    if (mensagens)
                        mensagem(texto_sem_modulo(), platform::vbInformation);
                    return falha();
                }
                // After a rescan that found nothing the port stays closed
                // and the first send below fails.
                precisa_varrer = false;
            }

            // Stop whatever the module may still be doing.
            if (!gfun__porta_comunicacao_serial_enviar(msc, "F"))
                return falha_envio();
            // What arrives here is discarded, so that bytes left from earlier work aren't taken
            // for the one-byte answer to "E".
            gfun__porta_comunicacao_serial_receber(msc, tmr, t.dreno_apos_F, 0);

            if (!gfun__porta_comunicacao_serial_enviar(msc, "E"))
                return falha_envio();
            const QByteArray estado = gfun__porta_comunicacao_serial_receber(msc, tmr, t.resposta_E, 1);
            if (estado == "R")
                break;
            if (estado == "T") {
                // An explicit choice wins over the message setting. With the question left out and
                // messages off, perguntar is false and the check goes on silently to the "S"
                // stage; with an explicit true, the question appears even when messages are off.
                const bool perguntar = perguntar_aquecimento.has_value() ? *perguntar_aquecimento : mensagens;
                if (!perguntar) {
                    device::gsub__ponteiro_padrao();
                    break;
                }
                const int resposta = platform::MsgBox(
                    platform::LoadResString(30757) + kCrLf
                        + platform::LoadResString(30758),
                    platform::vbInformation | platform::vbYesNo, platform::app_title());
                if (resposta == platform::vbYes)
                    break;
                return falha();
            }
            // "X" ends the check at once: the module did answer, so another scan would not help.
            if (estado == "X") {
                if (mensagens)
                    mensagem(platform::LoadResString(30759)
                                 + kCrLf
                                 + platform::LoadResString(30760)
                                 + kCrLf
                                 + platform::LoadResString(30761),
                             platform::vbCritical);
                return falha();
            }
            // Any other reply, an empty one included, suggests the wrong port. For example, if
            // stored port 3 opens but nothing answers, it is closed, the scan may find the module
            // on port 5, and "F" and "E" are sent again there. The port must be closed first
            // because the scan uses the same msc object.
            if (!varredura_refeita) {
                varredura_refeita = true;
                gfun__porta_comunicacao_serial_fechar(msc);
                precisa_varrer = true;
                continue;
            }
            if (mensagens)
                mensagem(platform::LoadResString(30762) + kCrLf
                             + platform::LoadResString(30763) + kCrLf
                             + platform::LoadResString(30755),
                         platform::vbInformation);
            return falha();
        }

        // Just the reply "O" counts as busy; any other ends the check with true. The pointer is
        // then left as it is for the caller's own work.
        for (;;) {
            if (!gfun__porta_comunicacao_serial_enviar(msc, "S"))
                return falha_envio();
            const QByteArray atividade = gfun__porta_comunicacao_serial_receber(msc, tmr, t.resposta_S, 1);
            if (atividade != "O")
                return true;
            if (ocupado_repetido) {
                // Shown whatever the options say: the module must be restarted.
                mensagem(platform::LoadResString(30764)
                             + kCrLf + platform::LoadResString(30760)
                             + kCrLf
                             + platform::LoadResString(30761),
                         platform::vbCritical);
                return falha();
            }
            // Three stops are sent before "S" is asked again, each followed by a read so that an
            // answer to "F" isn't mistaken for the answer to "S".
            for (int i = 0; i < 3; ++i) {
                if (!gfun__porta_comunicacao_serial_enviar(msc, "F"))
                    return falha_envio();
                gfun__porta_comunicacao_serial_receber(msc, tmr, t.resposta_F_ocupado, 1);
            }
            ocupado_repetido = true;
        }
    } catch (const std::exception& e) {
        // This exit doesn't pass through falha, so it restores the pointer itself, before the
        // error box appears.
        device::gsub__ponteiro_padrao();
        platform::gsub__erro_padrao(QStringLiteral("gfun__rotinas_comunicao_serial_basicas"),
                                    QStringLiteral("bas__22_comunicacao_serial"), e, true);
        return false;
    }
}
