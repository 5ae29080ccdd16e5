// The countdown window in the acquisition run's automatic sequence: the
// run shows it through its hook; zero starts the next trace, Cancelar
// starts nothing and clears the automatic-start flag.
#include "test_acquisition_fixture.h"

#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "config/typ_ini.h"

#include <QPushButton>

using namespace aquisicao_teste;

namespace {

struct RelogioManual : dialogos::TemporizadorCronometro {
    explicit RelogioManual(std::function<void()>& tique, bool& ativo) : tique_(tique), ativo_(ativo) {}
    void inicia(int, std::function<void()> t) override
    {
        tique_ = std::move(t);
        ativo_ = true;
    }
    void para() override { ativo_ = false; }
    std::function<void()>& tique_;
    bool& ativo_;
};

struct CasoCronometro {
    const char* nome;
    bool cancela;
};

class CronometroNaSequencia : public AquisicaoFixture, public ::testing::WithParamInterface<CasoCronometro> {};

} // namespace

TEST_P(CronometroNaSequencia, WiredToTheRunHook)
{
    const CasoCronometro& caso = GetParam();
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=8"});
    aponta_porta_1(sim.path());
    painel_bera(20);
    painel.cbo__tracados = QStringList{"1", "2"};
    painel.cbo__tracados_indice = 0;
    painel.key_aquisicao_automatica = true;
    g_ini.int_gerais_tempo_cronometro = 2;

    std::function<void()> tique;
    bool ativo = false;
    int beeps = 0, mostrados = 0;
    controle->eventos.cronometro = [&] {
        ++mostrados;
        return dialogos::gfun__mostra_cronometro(&controle->contexto.g_boo_inicio_automatico,
                                                 std::make_unique<RelogioManual>(tique, ativo), [&] { ++beeps; });
    };
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        if (caso.cancela) {
            static_cast<dialogos::frm__22_aquisicao_cronometro*>(d)->cmd_cancelar->click();
        } else {
            while (ativo)
                tique();
        }
        return d->result();
    });
    controle->sub__iniciar_aquisicao(1, 1);

    EXPECT_EQ(mostrados, 1) << caso.nome;
    EXPECT_EQ(beeps, caso.cancela ? 0 : 10) << caso.nome;
    EXPECT_TRUE(ondas(1, 1).boo_possui_sinal);
    EXPECT_EQ(ondas(1, 2).boo_possui_sinal, !caso.cancela) << caso.nome;
    EXPECT_EQ(controle->contexto.g_boo_inicio_automatico, !caso.cancela) << caso.nome;
    EXPECT_EQ(dialogos::g_boo_cronometro_concluido, !caso.cancela) << caso.nome;
}

INSTANTIATE_TEST_SUITE_P(Fins, CronometroNaSequencia,
                         ::testing::Values(CasoCronometro{"zero", false}, CasoCronometro{"cancel", true}));
