/*
 * Runs the impedance measurement over the serial port and decodes its replies into kΩ values for
 * display. sub__ler_impedancia_eletrodos connects, sends the start command, reads until told to
 * stop, then ends the exchange and closes the port. It blocks its caller but processes events
 * between readings, which is how terminar() and pode_fechar() get called meanwhile. Two flags
 * carry the state: em_andamento_ covers the whole sequence, fboo_medindo_impedancia only the
 * reading loop. The window is reached solely through the eventos callbacks.
 */
#include "acquisition/impedancia.h"

#include "device/comunicacao_serial.h"
#include "device/link_check.h"
#include "device/module_protocol.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <algorithm>

namespace impedancia {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kJanela = QStringLiteral("frm__22_aquisicao_impedancia");

void processa_eventos()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

// One shared, changeable set of waiting times. It is looked up again at each receive, so a change
// takes effect even during a measurement.
TemposImpedancia& tempos_impedancia()
{
    static TemposImpedancia t;
    return t;
}

int valor_mostrado(uint8_t codigo)
{
    return std::min<int>(codigo, VALOR_MAXIMO);
}

// Only a reply of exactly the expected length is decoded, which also keeps the fixed positions
// within the array.
std::optional<LeituraImpedancia> decodifica_leitura(const QByteArray& resposta)
{
    if (resposta.size() != COMPRIMENTO_LEITURA)
        return std::nullopt;
    // Positions count from 1, hence the - 1. The cast matters where char is signed: byte 0xC8 must
    // read as 200, not -56.
    auto codigo = [&](int posicao) { return static_cast<uint8_t>(resposta.at(posicao - 1)); };
    LeituraImpedancia l;
    for (int e = 0; e < 3; ++e)
        l.valor[static_cast<size_t>(e)] = valor_mostrado(codigo(POSICAO_ELETRODO[static_cast<size_t>(e)]));
    l.canal2_positivo = valor_mostrado(codigo(POSICAO_CANAL2_POSITIVO));
    return l;
}

QString texto_valor(int valor)
{
    return QString::number(valor) + QStringLiteral(" kΩ");
}

// Has a leading space, so it is not equal to texto_valor(0).
QString texto_valor_inicial()
{
    return QStringLiteral(" 0 kΩ");
}

// Both limits belong to yellow: 4 is green, 5 and 10 are yellow, 11 is red.
Faixa faixa_impedancia(int kohm)
{
    if (kohm < 5)
        return Faixa::Verde;
    if (kohm <= 10)
        return Faixa::Amarela;
    return Faixa::Vermelha;
}

QColor cor_faixa(Faixa faixa)
{
    switch (faixa) {
    case Faixa::Verde: return QColor(0, 160, 0);
    case Faixa::Amarela: return QColor(230, 200, 0);
    case Faixa::Vermelha: return QColor(210, 0, 0);
    }
    // Reached only by a value outside the enumeration.
    return QColor(Qt::black);
}

// Tops are in twips. Type 7 differs from the remaining types only in its picture; a type not named
// here gets the Bera layout.
ArranjoEletrodos arranjo_eletrodos(uint8_t g_tipo_exame)
{
    if (g_tipo_exame == 8)  // VEMP: the vertex below the picture, which stays on top
        return {3330, 3330 + 410, 3330 + 1430, 1580, 1580 + 410, 1580 + 1430,
                ArranjoEletrodos::Figura::Vemp, 270};
    return {270, 270 + 210, 270 + 1230, 2380, 2380 + 410, 2380 + 1430,
            g_tipo_exame == 7 ? ArranjoEletrodos::Figura::Ecochg : ArranjoEletrodos::Figura::Bera, 2030};
}

QString mensagem_falha_envio()
{
    return platform::LoadResString(30753) + kCrLf
           + platform::LoadResString(30750);
}

QString mensagem_falha_recepcao()
{
    return platform::LoadResString(30762) + kCrLf
           + platform::LoadResString(30750);
}

QString mensagem_fechar_medindo()
{
    return platform::LoadResString(31034);
}

// The connection routine gets a default because the sequence calls it without testing it, unlike
// the other callbacks. Setting eventos.rotinas_basicas afterwards replaces it.
MedicaoImpedancia::MedicaoImpedancia(platform::SerialPort& msc, platform::CommTimer& tmr) : msc_(msc), tmr_(tmr)
{
    eventos.rotinas_basicas = [](platform::SerialPort& p, platform::CommTimer& t) {
        return gfun__rotinas_comunicao_serial_basicas(p, t);
    };
}

void MedicaoImpedancia::entra(EstadoImpedancia e)
{
    if (eventos.estado)
        eventos.estado(e);
}

// The flags are cleared before the state is announced, so a handler reacting to Ocioso already
// finds that pode_fechar() allows closing.
void MedicaoImpedancia::volta_ocioso()
{
    fboo_medindo_impedancia = false;
    em_andamento_ = false;
    entra(EstadoImpedancia::Ocioso);
}

// The port is closed and the window idle again before the message appears.
FimMedicao MedicaoImpedancia::falha_envio()
{
    gfun__porta_comunicacao_serial_fechar(msc_);
    volta_ocioso();
    platform::MsgBox(mensagem_falha_envio(), platform::vbInformation);
    return FimMedicao::FalhaEnvio;
}

// Once the sequence has begun, each way out closes the port and goes through volta_ocioso; leaving
// that out would block later starts and closing.
FimMedicao MedicaoImpedancia::sub__ler_impedancia_eletrodos()
{
    // Iniciar stays enabled while connecting; a click then re-enters here
    // from the receive routine's event loop and must not start a second loop.
    if (em_andamento_)
        return FimMedicao::JaEmAndamento;
    em_andamento_ = true;
    try {
        entra(EstadoImpedancia::Conectando);
        if (!eventos.rotinas_basicas(msc_, tmr_)) {
            gfun__porta_comunicacao_serial_fechar(msc_);
            volta_ocioso();
            return FimMedicao::FalhaConexao;
        }
        // The finish command goes first, then the measuring command; if the first cannot be sent,
        // the second is not tried.
        if (!gfun__porta_comunicacao_serial_enviar(msc_, QByteArray(1, comando_F_finaliza))
            || !gfun__porta_comunicacao_serial_enviar(msc_, QByteArray(1, comando_M_mede_impedancia)))
            return falha_envio();

        // Set before Medindo is announced, because that state enables the stop button and
        // terminar() ignores a call while the flag is false.
        fboo_medindo_impedancia = true;
        entra(EstadoImpedancia::Medindo);
        while (fboo_medindo_impedancia) {
            const QByteArray resposta =
                gfun__porta_comunicacao_serial_receber(msc_, tmr_, tempos_impedancia().leitura, COMPRIMENTO_LEITURA);
            // A stop click handled here clears the flag, but the reading just received is still
            // decoded and shown before the loop ends. If it is incomplete, the result is
            // FalhaRecepcao despite the stop.
            processa_eventos();
            const std::optional<LeituraImpedancia> leitura = decodifica_leitura(resposta);
            if (!leitura) {
                // Cut short or silent: no closing "F", the link is in doubt.
                gfun__porta_comunicacao_serial_fechar(msc_);
                volta_ocioso();
                platform::MsgBox(mensagem_falha_recepcao(), platform::vbInformation);
                return FimMedicao::FalhaRecepcao;
            }
            if (eventos.mostra)
                for (int e = 0; e < 3; ++e)
                    eventos.mostra(e, leitura->valor[static_cast<size_t>(e)]);
            // The handler may call terminar() to end the loop after this reading.
            if (eventos.apos_leitura)
                eventos.apos_leitura(*leitura);
        }

        // After a normal stop the finish command is sent three times, each followed by a receive
        // whose result is dropped, with one more after the loop. em_andamento_ is still set, so
        // the window cannot close meanwhile.
        for (int k = 0; k < 3; ++k) {
            if (!gfun__porta_comunicacao_serial_enviar(msc_, QByteArray(1, comando_F_finaliza)))
                return falha_envio();
            gfun__porta_comunicacao_serial_receber(msc_, tmr_, tempos_impedancia().dreno_apos_F, 0);
        }
        gfun__porta_comunicacao_serial_receber(msc_, tmr_, tempos_impedancia().dreno_final, 0);
        gfun__porta_comunicacao_serial_fechar(msc_);
        volta_ocioso();
        return FimMedicao::Terminada;
    } catch (const std::exception& e) {
        gfun__porta_comunicacao_serial_fechar(msc_);
        volta_ocioso();
        platform::gsub__erro_padrao(QStringLiteral("sub__ler_impedancia_eletrodos"), kJanela, e);
        return FimMedicao::ErroExecucao;
    }
}

// Only asks for the end and returns at once; the reading loop notices the cleared flag and does
// the closing work itself.
void MedicaoImpedancia::terminar()
{
    if (!fboo_medindo_impedancia)
        return;
    fboo_medindo_impedancia = false;
    entra(EstadoImpedancia::Terminando);
}

// While measuring it refuses with a message, while connecting or ending it refuses silently, and
// when idle it agrees.
bool MedicaoImpedancia::pode_fechar()
{
    if (fboo_medindo_impedancia) {
        platform::MsgBox(mensagem_fechar_medindo(), platform::vbInformation);
        return false;
    }
    return !em_andamento_;
}

} // namespace impedancia
