#include "display/display_scale.h"

#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/startup_globals.h"

#include <QStringList>

const std::array<item_fundo_escala, 19> fundo_escala_visualizacao = {{
    {u"25nV", 0.025f}, {u"50nV", 0.05f}, {u"75nV", 0.075f}, {u"100nV", 0.1f}, {u"150nV", 0.15f},
    {u"300nV", 0.3f}, {u"500nV", 0.5f}, {u"750nV", 0.75f}, {u"1µV", 1.0f}, {u"1.5µV", 1.5f},
    {u"2µV", 2.0f}, {u"5µV", 5.0f}, {u"7.5µV", 7.5f}, {u"10µV", 10.0f}, {u"15µV", 15.0f},
    {u"20µV", 20.0f}, {u"50µV", 50.0f}, {u"75µV", 75.0f}, {u"100µV", 100.0f},
}};

QStringList textos_fundo_escala_visualizacao()
{
    QStringList t;
    for (const auto& item : fundo_escala_visualizacao)
        t << QString::fromUtf16(item.texto);
    return t;
}

float fator_fundo_escala_visualizacao(const QString& texto)
{
    for (const auto& item : fundo_escala_visualizacao)
        if (texto == QString::fromUtf16(item.texto))
            return item.fator;
    return 0.0f;
}

namespace {
constexpr const char* MODULO_ESCALA = "bas__22_analise";
}

void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                       QString escolhido, QString armazenado, uint8_t canal, typ__ondas& r)
{
    try {
        const float fc = fator_fundo_escala_visualizacao(escolhido);
        const float fs = fator_fundo_escala_visualizacao(armazenado);
        if (fs > 0) {
            const float relacao = display::div_sng(fc, fs);
            for (int i = 1; i <= n; ++i)
                destino(canal, i) = display::sng(double(display::div_sng(origem(canal, i) - 2047.0f, relacao)) + 2047.0);
        }
        if (g_boo_modo_ajuste)
            return;
        const float d1 = destino(canal, 1);
        if (canal >= NUM_CANAIS_ONDA)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        float& off = r.Sng_Offset_Sinal[canal];
        float& nivel = r.sng_posicao_inicio_sinal[canal];
        if (g_boo_manter_offset_sinal) {
            nivel = display::sng(double(off) + d1);
        } else if (display::sng(double(off) + d1) != nivel) {
            off = display::sng(double(nivel) - d1);
        }
        const float w = display::sng(double(off) + d1);
        if (w < 187.0f)
            off = display::sng(187.0 - d1);
        else if (w > 4096.0f)
            off = display::sng(4096.0 - d1);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__aplica_relacao_fundo_escala"),
                                    QLatin1String(MODULO_ESCALA), e, true);
    }
}

void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                       QString escolhido, QString armazenado, uint8_t canal, uint8_t tipo,
                                       uint8_t tracado)
{
    try {
        typ__ondas& r = g_ondas(tipo, tracado);
        gsub__aplica_relacao_fundo_escala(destino, origem, n, std::move(escolhido), std::move(armazenado), canal, r);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__aplica_relacao_fundo_escala"),
                                    QLatin1String(MODULO_ESCALA), e, true);
    }
}
