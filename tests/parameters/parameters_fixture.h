#pragma once
// Shared set-up of the parameter-panel tests: factory settings, the
// device calibration rows, the Relacao_dB rows, and a panel whose lists
// hold what the windows put in them.
#include "common/test_database.h"
#include "config/typ_ini.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/painel_parametros.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

namespace teste_parametros {

inline std::vector<device::LinhaRelacaoDb> linhas_relacao_db()
{
    return {{"TDH-39", "250", "27"},        {"TDH-39", "500", "13"},  {"TDH-39", "1000", "7"},
            {"TDH-39", "2000", "9"},        {"TDH-39", "4000", "11"}, {"TDH-39", "8000", "13"},
            {"TDH-39", "click", "30"},      {"TDH-39", "ruido_branco", "5"},
            {"E-A-RTONE 3A", "1000", "2"},  {"E-A-RTONE 3A", "click", "34"},
            {"E-A-RTONE 3A", "ruido_branco", "6"}, {"B-71", "click", "51"}, {"B-71", "ruido_branco", "9"}};
}

inline void prepara_fabrica()
{
    testdb::load_factory(QStringLiteral("TDH-39"), QString());
}

// A panel as a window holds it for exam type `tipo`: fixed lists filled,
// the exam type's time windows, "---" in the paradigm list for the types
// without odd-ball, and the transducers of Relacao_dB.
inline void prepara_painel(parametros::PainelParametros& p, uint8_t tipo)
{
    gsub__carrega_conteudo_combos_configuracao_exame(p);
    gsub__carega_valores_janela_temporal_no_combobox(tipo, p.cbo__janela_temporal, true, p);
    if (tipo != EXAME_P300 && tipo != EXAME_MMN)
        p.cbo__paradigma.itens << QStringLiteral("---");
    p.cbo__tipo_de_fone.itens = {QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE 3A"), QStringLiteral("B-71")};
}

// The device's calibration rows, from the first: transducer, stimulus,
// left and right corrections in dB.
inline void calibra_fones(std::initializer_list<std::array<QString, 4>> linhas)
{
    size_t i = 0;
    for (const auto& l : linhas)
        g_mstr_calibracao_fones[i++] = l;
}

// The ear keys, as the controller and the window both must handle them:
// the ears stimulated, the key clicked, the ears stimulated after.
struct CasoOuvido {
    bool esq, dir;
    const char* clique;
    bool esq_depois, dir_depois;
};
inline constexpr CasoOuvido k_casos_ouvido[] = {
    {true, false, "key_esquerdo", false, true}, {true, false, "key_direito", true, true},
    {false, true, "key_direito", true, false},  {false, true, "key_esquerdo", true, true},
    {true, true, "key_esquerdo", false, true},  {true, true, "key_direito", true, false},
};

class ParametrosTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        define_dados_dispositivo(DadosDispositivo{});
        device::set_fonte_relacao_db([] { return linhas_relacao_db(); });
        prepara_fabrica();
        g_ini = g_ini_fabrica;
        g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
    }
    void TearDown() override
    {
        define_dados_dispositivo(DadosDispositivo{});
        device::set_fonte_relacao_db(nullptr);
    }
    platform::PromptScript script;
};

} // namespace teste_parametros
