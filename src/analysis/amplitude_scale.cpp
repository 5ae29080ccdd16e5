#include "analysis/amplitude_scale.h"

#include "analysis/analysis_common.h"
#include "config/typ_ini.h"
#include "platform/vb_numbers.h"

#include <utility>

float gfun__fator_fundo_escala(const QString& s)
{
    static const std::pair<const char*, float> tabela[] = {
        {"25nV", 0.025f}, {"50nV", 0.05f}, {"75nV", 0.075f}, {"100nV", 0.1f}, {"150nV", 0.15f},
        {"300nV", 0.3f},  {"500nV", 0.5f}, {"750nV", 0.75f}, {"1µV", 1.0f},   {"1.5µV", 1.5f},
        {"2µV", 2.0f},    {"5µV", 5.0f},   {"7.5µV", 7.5f},  {"10µV", 10.0f}, {"15µV", 15.0f},
        {"20µV", 20.0f},  {"50µV", 50.0f}, {"75µV", 75.0f},  {"100µV", 100.0f},
    };
    for (const auto& [texto, fator] : tabela)
        if (s == QString::fromUtf8(texto))
            return fator;
    return 0.0f;
}

float fun__retorna_amplitude_posicao_Y(const QString& str_fundo_escala, float sng_y)
{
    const float f = gfun__fator_fundo_escala(str_fundo_escala);
    // Single-precision steps, as the system computed them.
    float v = 2048.0f - sng_y;
    v = v * f;
    v = v * 10.0f;
    v = v / 4097.0f;
    const float limite = 5.0f * f;
    if (v > limite)
        return limite;
    if (v < -limite)
        return -limite;
    return float(vb::RoundHalfEven(double(v), 2));
}

namespace {
aplica_relacao_fundo_escala_procedimento& procedimento_instalado()
{
    static aplica_relacao_fundo_escala_procedimento p;
    return p;
}
} // namespace

void definir_aplica_relacao_fundo_escala(aplica_relacao_fundo_escala_procedimento procedimento)
{
    procedimento_instalado() = std::move(procedimento);
}

void aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                 const QString& escolhida, const QString& armazenada, uint8_t canal, typ__ondas& onda)
{
    if (procedimento_instalado())
        procedimento_instalado()(destino, origem, n, escolhida, armazenada, canal, onda);
    else
        gsub__aplica_relacao_fundo_escala_padrao(destino, origem, n, escolhida, armazenada, canal, onda);
}

void gsub__aplica_relacao_fundo_escala_padrao(matriz_amostras& destino, const matriz_amostras& origem, int16_t n,
                                              const QString& escolhida, const QString& armazenada, uint8_t canal,
                                              typ__ondas& onda)
{
    try {
        const float fc = gfun__fator_fundo_escala(escolhida);
        const float fs = gfun__fator_fundo_escala(armazenada);
        if (fs > 0) {
            if (fc == 0)
                throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
            const float relacao = fc / fs;
            for (int i = 1; i <= n; ++i)
                destino(canal, i) = (origem(canal, i) - 2047.0f) / relacao + 2047.0f;
        }
        const float d1 = destino(canal, 1);
        float& off = onda.Sng_Offset_Sinal.at(canal);
        const float nivel = onda.sng_posicao_inicio_sinal.at(canal);
        if (float(off + d1) != nivel)
            off = nivel - d1;
        const float w = off + d1;
        if (w < 187.0f)
            off = 187.0f - d1;
        else if (w > 4096.0f)
            off = 4096.0f - d1;
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("gsub__aplica_relacao_fundo_escala"), e);
    }
}

nomes_picos gfun__nomes_picos_exame(uint8_t tipo)
{
    std::vector<const char*> v;
    switch (tipo) {
    case EXAME_BERA:
        v = {"I", "II", "III", "IV", "V", "VI", "VII", "I-III", "I-V", "III-V", "I-III", "I-V", "III-V", "V/I", "IV-V"};
        break;
    case EXAME_MLR:
        v = {"V", "N0", "P0", "Na", "Pa", "Nb", "Px", "Nx", "V-N0", "V-P0", "V-Na", "V-Pa", "V-Nb", "V-Px",
             "V-Nx", "N0-Na", "Na-Nb", "P0-Pa", "Nx-Px"};
        break;
    case EXAME_LLR:
        v = {"P1", "N1", "P2", "N2", "Px", "Nx", "P1-N1", "P1-P2", "P1-N2", "P1-Px", "N1-N2", "P2-Nx", "P2-Px",
             "N2-Nx", "Px-Nx"};
        break;
    case EXAME_P300: v = {"P300", "N1", "P2", "N2", "N1-P2", "P2-N2", "N2-P300"}; break;
    case EXAME_MMN: v = {"MMN"}; break;
    case EXAME_ECOCHG: v = {"BL", "SP", "AP", "N2", "SP-BL", "AP-BL", "SP/AP"}; break;
    case EXAME_VEMP: v = {"P13", "N23"}; break;
    default: break;
    }
    nomes_picos nomes;
    for (size_t i = 0; i < v.size(); ++i)
        nomes[i + 1] = QString::fromLatin1(v[i]);
    return nomes;
}

uint8_t gfun__numero_picos_exame(uint8_t tipo)
{
    static const uint8_t numero[] = {0, 7, 8, 6, 4, 1, 7, 4, 2, 0};
    return tipo < sizeof numero ? numero[tipo] : 0;
}
