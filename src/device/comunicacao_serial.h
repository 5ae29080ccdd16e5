#pragma once
// The shared procedures every window uses to talk to the module over its
// serial-port control and its time-out timer: open, close, send, wait for
// a reply of a given length, test a port, validate a port by a command and
// its expected reply, and list the ports that exist.
//
// The receive-wait is driven by events: the port's arrival signal and the
// window's timer, in a local event loop that keeps the windows alive.
// A time-out is never reported here: the caller sees a shorter reply.
#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>

// Link settings of the module.
constexpr int TAMANHO_BUFFER_ENTRADA = 32500;
constexpr int TAMANHO_BUFFER_SAIDA = 512;
inline const QString CONFIGURACAO_PORTA_SERIAL = QStringLiteral("115200,N,8,1");
constexpr int MODO_ENTRADA_TEXTO = 0;

// "1|3|7": the numbers of the existing ports, or "-1" when there is none.
QString gfun__retorna_portas_seriais();

bool gfun__porta_comunicacao_serial_abrir(platform::SerialPort& msc, int porta,
                                          int tamanho_entrada = TAMANHO_BUFFER_ENTRADA,
                                          int tamanho_saida = TAMANHO_BUFFER_SAIDA,
                                          const QString& configuracao = CONFIGURACAO_PORTA_SERIAL,
                                          int modo_entrada = MODO_ENTRADA_TEXTO);
bool gfun__porta_comunicacao_serial_fechar(platform::SerialPort& msc);
// False when the port is not open (nothing sent, nothing logged).
bool gfun__porta_comunicacao_serial_enviar(platform::SerialPort& msc, const QByteArray& texto);
// Waits for n characters or the interval; n = 0 waits the whole interval
// and returns everything that arrived. Characters beyond n stay buffered.
QByteArray gfun__porta_comunicacao_serial_receber(platform::SerialPort& msc, platform::CommTimer& tmr,
                                                  int intervalo_ms, int n);
bool gfun__porta_comunicacao_serial_testar(platform::SerialPort& msc, int porta);
bool gfun__porta_comunicacao_serial_validar(platform::SerialPort& msc, int porta, int tamanho_entrada,
                                            int tamanho_saida, const QString& configuracao,
                                            int modo_entrada, const QByteArray& comando,
                                            const QByteArray& resposta_esperada,
                                            platform::CommTimer& tmr, int intervalo_ms, int n);

namespace device {
// Port numbers resolve first through the settings (section of the serial
// ports, key of the port's number = device path). Called by the procedures
// above; exposed for windows that open ports otherwise.
void instala_portas_configuradas();
}
