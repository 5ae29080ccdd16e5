/*
 * Lists, opens, closes and tests serial ports and exchanges bytes over them, reporting port
 * failures through return values. The usual path is open, send, receive, close;
 * gfun__porta_comunicacao_serial_validar runs all of it in one call and compares the reply.
 * Functions that list or open ports first install a lookup that reads the configured ports from
 * the registry. Receiving waits in a nested event loop, so other window code can run, and even
 * close the port, before the call returns.
 */
#include "device/comunicacao_serial.h"

#include "config/settings_keys.h"
#include "device/serial_log.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"

#include <QDateTime>
#include <QEventLoop>

namespace {

const QString kModulo = QStringLiteral("bas__22_comunicacao_serial");

// Both ends count: 8001 and 8020 are errors of the control, which the callers leave out of the
// standard error report.
bool erro_do_controle(int numero)
{
    return numero >= 8001 && numero <= 8020;
}

// Sets the port's number, buffers, settings and input mode, then opens it.
void abre_com(platform::SerialPort& msc, int porta, int tamanho_entrada, int tamanho_saida,
              const QString& configuracao, int modo_entrada)
{
    msc.setCommPort(porta);
    msc.setInBufferSize(tamanho_entrada);
    msc.setOutBufferSize(tamanho_saida);
    msc.setSettings(configuracao);
    msc.setInputMode(modo_entrada);
    msc.setPortOpen(true);
}

} // namespace

namespace device {

// Only the first call installs the lookup, so each entry point can call this freely. The registry
// is read at each lookup, not here.
void instala_portas_configuradas()
{
    static bool instalada = false;
    if (instalada)
        return;
    instalada = true;
    platform::set_configured_port_lookup([](int numero) {
        return platform::gfun_Registro_Ler(chave::APLICACAO, secao::PORTAS_SERIAIS,
                                           chave::porta_serial(numero), QString());
    });
}

} // namespace device

// Ports 1, 3 and 4 give "1|3|4". The text "-1" stands both for no ports and for a failed search,
// so a caller can't tell them apart.
QString gfun__retorna_portas_seriais()
{
    try {
        device::instala_portas_configuradas();
        const QList<int> portas = platform::existing_serial_ports(256);
        if (portas.isEmpty())
            return QStringLiteral("-1");
        QStringList numeros;
        for (int p : portas)
            numeros << QString::number(p);
        return numeros.join(QLatin1Char('|'));
    } catch (...) {
        return QStringLiteral("-1");
    }
}

// True means this call closed an open port. False also covers a port that was already closed,
// which is not reported as an error.
bool gfun__porta_comunicacao_serial_fechar(platform::SerialPort& msc)
{
    try {
        if (msc.PortOpen()) {
            msc.setPortOpen(false);
            return true;
        }
        return false;
    } catch (const platform::RuntimeError& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__porta_comunicacao_serial_fechar"), kModulo, e.number,
                                    e.description(), true);
        return false;
    }
}

bool gfun__porta_comunicacao_serial_abrir(platform::SerialPort& msc, int porta, int tamanho_entrada,
                                          int tamanho_saida, const QString& configuracao, int modo_entrada)
{
    try {
        device::instala_portas_configuradas();
        if (msc.PortOpen())
            msc.setPortOpen(false);
        if (g_boo_modo_debug) {
            // The log entry is written before the port opens, so a failed attempt leaves its trace
            // too.
            const QByteArray linhas = device::linha_separador_log()
                                      + device::linha_abertura_log(porta, QDateTime::currentDateTime());
            // The throw lands in the handler below: without a log entry the port stays closed and
            // the result is false.
            if (!device::anexa_log_debug(linhas))
                throw platform::RuntimeError(76, QStringLiteral("Path not found"));
        }
        abre_com(msc, porta, tamanho_entrada, tamanho_saida, configuracao, modo_entrada);
        return true;
    } catch (const platform::RuntimeError& e) {
        // The port number is tested before the error number: above 16 every runtime error shows
        // the message naming the port, even the 76 of the log. Up to 16, control errors give only
        // false and others go to the standard report.
        if (porta > 16) {
            platform::MsgBox(platform::LoadResString(30772) + QString::number(porta)
                                 + platform::LoadResString(30773),
                             platform::vbExclamation | platform::vbOKOnly, platform::app_title());
        } else if (!erro_do_controle(e.number)) {
            platform::gsub__erro_padrao(QStringLiteral("gfun__porta_comunicacao_serial_abrir"), kModulo, e.number,
                                        e.description(), true);
        }
        return false;
    }
}

// True means the bytes were handed to the port, not that the module answered. Each failure gives
// false without a message.
bool gfun__porta_comunicacao_serial_enviar(platform::SerialPort& msc, const QByteArray& texto)
{
    try {
        if (!msc.PortOpen())
            return false;
        // Logging comes first, so in debug mode bytes that can't be logged are not sent.
        if (g_boo_modo_debug && !device::anexa_log_debug(device::linha_dado_log(texto)))
            return false;
        msc.Output(texto);
        return true;
    } catch (...) {
        return false;
    }
}

// With n above 0 the wait ends when n bytes are there or the timer ends it; with n of 0 only the
// timer does. After a timeout the input is still read, so the result can be shorter than n and the
// caller must check it.
QByteArray gfun__porta_comunicacao_serial_receber(platform::SerialPort& msc, platform::CommTimer& tmr,
                                                  int intervalo_ms, int n)
{
    try {
        msc.setInputLen(n);
        tmr.setInterval(intervalo_ms);
        // A mark left from an earlier wait would end this one at once, so it is cleared before the
        // timer starts.
        tmr.setTag(QString());
        tmr.setEnabled(true);
        // Counting the characters of a closed port is an error of the
        // control: the wait ends at once with nothing. A drain does not
        // count them and keeps its whole interval.
        if (n > 0 && !msc.PortOpen()) {
            tmr.setEnabled(false);
            return QByteArray();
        }

        // PortOpen is tested before the count because counting on a closed port is an error. If
        // the port closes during the wait, the timer still ends it.
        auto pronto = [&] {
            if (!tmr.Tag().isEmpty() || !tmr.Enabled())
                return true;
            return n > 0 && msc.PortOpen() && msc.InBufferCount() >= n;
        };
        // The bytes may already be there, and then no further signal need come to end the loop.
        if (!pronto()) {
            // Window events go on while we wait: the arrival of characters,
            // the timer's mark, and whatever the operator does meanwhile.
            QEventLoop espera;
            auto verifica = [&] {
                if (pronto())
                    espera.quit();
            };
            // Both lambdas refer to locals of this block; espera as context ties the connections
            // to its lifetime, even if exec throws.
            const auto c1 = QObject::connect(&msc, &platform::SerialPort::dataArrived, &espera, verifica);
            const auto c2 = QObject::connect(&tmr, &platform::CommTimer::changed, &espera, verifica);
            espera.exec();
            QObject::disconnect(c1);
            QObject::disconnect(c2);
        }
        tmr.setEnabled(false);
        // An event handled during the wait may have closed the port.
        if (!msc.PortOpen())
            return QByteArray();
        return msc.Input();
    } catch (...) {
        tmr.setEnabled(false);
        return QByteArray();
    }
}

// The answer is only whether the port opens; nothing is sent and no error is shown.
bool gfun__porta_comunicacao_serial_testar(platform::SerialPort& msc, int porta)
{
    try {
        device::instala_portas_configuradas();
        msc.setCommPort(porta);
        msc.setPortOpen(true);
    } catch (...) {
        return false;
    }
    // The port has already proved it opens, so a failed close doesn't change the answer.
    try {
        msc.setPortOpen(false);
    } catch (...) {
    }
    return true;
}

// The reply must equal the expected bytes exactly, so a short or empty one after a timeout gives
// false.
bool gfun__porta_comunicacao_serial_validar(platform::SerialPort& msc, int porta, int tamanho_entrada,
                                            int tamanho_saida, const QString& configuracao, int modo_entrada,
                                            const QByteArray& comando, const QByteArray& resposta_esperada,
                                            platform::CommTimer& tmr, int intervalo_ms, int n)
{
    try {
        device::instala_portas_configuradas();
        abre_com(msc, porta, tamanho_entrada, tamanho_saida, configuracao, modo_entrada);
        if (!gfun__porta_comunicacao_serial_enviar(msc, comando)) {
            msc.setPortOpen(false);
            return false;
        }
        const QByteArray resposta = gfun__porta_comunicacao_serial_receber(msc, tmr, intervalo_ms, n);
        // Closed before the comparison; if closing raises a runtime error, the result is false
        // even for a right reply.
        msc.setPortOpen(false);
        return resposta == resposta_esperada;
    } catch (const platform::RuntimeError& e) {
        // The port may never have opened. An error from this close is swallowed so that the first
        // one still decides what is reported.
        try {
            msc.setPortOpen(false);
        } catch (...) {
        }
        if (!erro_do_controle(e.number))
            platform::gsub__erro_padrao(QStringLiteral("gfun__porta_comunicacao_serial_validar"), kModulo, e.number,
                                        e.description(), true);
        return false;
    }
}
