/*
 * Keeps the state of a countdown apart from its window, and supplies a QTimer-based source of
 * ticks. The owner calls tique() once per tick until it returns true, or ends the count with
 * cancelar() or fechar(). The first of these to take effect fixes the state, and later calls
 * change nothing. The outcome is left in flags, one of them global and cleared by each new
 * countdown.
 */
#include "acquisition/dialogos_cronometro.h"

#include "platform/status_line.h"
#include "platform/string_table.h"

#include <QTimer>

namespace dialogos {

bool g_boo_cronometro_concluido = false;

namespace {
class TemporizadorQt : public TemporizadorCronometro {
public:
    void inicia(int intervalo_ms, std::function<void()> tique) override
    {
        // Without this, a second start would keep the earlier callback connected and each timeout
        // would run both.
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tique));
        timer_.start(intervalo_ms);
    }
    void para() override { timer_.stop(); }

private:
    QTimer timer_;
};
} // namespace

std::unique_ptr<TemporizadorCronometro> temporizador_padrao()
{
    return std::make_unique<TemporizadorQt>();
}

QString texto_cronometro(int segundos)
{
    return platform::LoadResString(5059) + QStringLiteral(" ") + QString::number(segundos)
           + platform::LoadResString(5060);
}

QString dica_cancelar_cronometro()
{
    return QStringLiteral("Cancela contagem regressiva para início da aquisição de sinais.");
}

ContagemRegressiva::ContagemRegressiva(int segundos)
{
    platform::gsub__escreve_dica(platform::LoadResString(5058));
    g_boo_cronometro_concluido = false;
    // The settings keep the length within 1..300; a zero would never end.
    maximo_ = segundos < 1 ? 1 : segundos;
    restantes_ = maximo_;
}

QString ContagemRegressiva::rotulo() const
{
    return texto_cronometro(restantes_);
}

bool ContagemRegressiva::tique()
{
    // A tick arriving after the end must not report completion again.
    if (estado_ != EstadoCronometro::Contando)
        return false;
    --restantes_;
    // Starting from 3, the ticks leave 2, 1 and 0 and return false, false and true.
    if (restantes_ > 0)
        return false;
    restantes_ = 0;
    fboo_cancelar_aquisicao = false;
    g_boo_cronometro_concluido = true;
    estado_ = EstadoCronometro::Concluido;
    return true;
}

void ContagemRegressiva::cancelar(bool& g_boo_inicio_automatico)
{
    if (estado_ != EstadoCronometro::Contando)
        return;
    fboo_cancelar_aquisicao = true;
    g_boo_cronometro_concluido = false;
    // Clears the caller's own flag through the reference, so the automatic start is turned off
    // along with this count.
    g_boo_inicio_automatico = false;
    estado_ = EstadoCronometro::Cancelado;
}

void ContagemRegressiva::fechar()
{
    // Closing after completion or cancellation keeps that outcome.
    if (estado_ == EstadoCronometro::Contando)
        estado_ = EstadoCronometro::Fechado;
}

} // namespace dialogos
