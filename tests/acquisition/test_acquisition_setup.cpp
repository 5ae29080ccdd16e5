// What the module receives while a run sets it up, byte for byte, with the
// simulator served in this process; and the P300 run that follows.
#include "test_acquisition_fixture.h"

#include "device/amplifier_block.h"
#include "device/module_config_block.h"
#include "device/oddball.h"

using namespace aquisicao_teste;
using aquisicao::FimExecucao;

namespace {

QByteArray sem_epocas(QByteArray historico)
{
    historico.replace("R", "");
    return historico;
}

struct CasoSequencia {
    const char* nome;
    uint8_t tipo;
    int aba;
    QString janela;
    QByteArray comandos;  // commands the module received, the epoch requests left out
    FimExecucao fim;
};

class SequenciaPreparo : public AquisicaoFixture, public ::testing::WithParamInterface<CasoSequencia> {};

TEST_P(SequenciaPreparo, TheModuleReceivesTheBlocksTablesAndStartInOrder)
{
    const CasoSequencia& caso = GetParam();
    SimuladorLocal sim(*simulator::parse_options({"--stimuli=20", "--noise=0.5", "--seed=9"}));
    aponta_porta_1(sim.caminho());
    painel_bera(20);
    painel.estimulo = device::painel_padrao(caso.aba);
    painel.estimulo.key_direito = true;
    painel.estimulo.sld__limite_ruido = 100;
    painel.estimulo.sld__numero_promediacoes = 20;
    painel.estimulo.cbo__janela_temporal = device::combo(caso.janela);
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(caso.tipo, 1);

    EXPECT_EQ(controle->resultado().fim, caso.fim) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(sem_epocas(sim.modulo().history()), caso.comandos);

    // The blocks are the builders' own, sent after their command letters.
    QByteArray amplificadores, modulo;
    ASSERT_TRUE(fun__monta_configuracao_amplificadores(painel.amplificadores, amplificadores));
    ASSERT_TRUE(fun__monta_configuracao_modulo(caso.tipo, painel.estimulo, modulo));
    const QByteArray recebido = sim.recebido();
    if (!caso.comandos.contains('C')) {
        EXPECT_TRUE(recebido.isEmpty()) << recebido.toHex().toStdString();
        return;
    }
    EXPECT_TRUE(recebido.startsWith("FES"));
    EXPECT_EQ(recebido.mid(3, 17), "A" + amplificadores);
    EXPECT_EQ(recebido.mid(20, 33), "C" + modulo);
    EXPECT_EQ(sim.modulo().configuracao().limite_ruido, 100);
    if (caso.tipo == 4) {
        uint8_t raros = 0, freq = 0;
        EXPECT_EQ(sim.modulo().sequencia_oddball(), fun__oddbal_gera_amostras("80/20", raros, freq));
    }
}

const CasoSequencia kSequencias[] = {
    {"bera_click", 1, device::ABA_CLICK, "10ms", "FESACIFFFFF", FimExecucao::Concluida},
    {"bera_tom", 1, device::ABA_TOM, "10ms", "FESACTIFFFFF", FimExecucao::Concluida},
    {"bera_trapezio", 1, device::ABA_TRAPEZIO, "20ms", "FESACTIFFFFF", FimExecucao::Concluida},
    {"p300", 4, device::ABA_TOM, "500ms", "FESACPOIFFFFF", FimExecucao::Concluida},
    // A BERA window other than 10 or 20 ms is refused before the module is
    // configured or started: the port is not even opened.
    {"bera_5ms", 1, device::ABA_CLICK, "5ms", "", FimExecucao::ErroPreparacao},
};

INSTANTIATE_TEST_SUITE_P(Comandos, SequenciaPreparo, ::testing::ValuesIn(kSequencias),
                         [](const auto& info) { return std::string(info.param.nome); });

// A module (or a machine too busy to let it answer) whose answers to "A"
// and "C" come 1.5 s late: the answer to "A" ends its wait and is taken
// there, so it never leads the answer to "C". Had it led, "A" and 63
// characters of the echo would pass as the stimulation block's answer, the
// last one would be read as the answer to the start, and the run would end
// in the preparation error.
TEST_F(AquisicaoFixture, ALateAnswerToTheAmplifierBlockIsTakenBeforeTheStimulationBlock)
{
    int codigo = 0;
    for (const int aba : {device::ABA_CLICK, device::ABA_TOM}) {
        SCOPED_TRACE(aba);
        ++codigo;
        SimuladorLocal sim(*simulator::parse_options({"--stimuli=20", "--noise=0.5", "--seed=9", "--late=1500:A,C"}));
        aponta_porta_1(sim.caminho());
        painel_bera(20);
        painel.estimulo = device::painel_padrao(aba);
        painel.estimulo.key_direito = true;
        painel.estimulo.sld__numero_promediacoes = 20;
        platform::PromptScript script;
        controle->sub__iniciar_aquisicao(1, codigo);
        EXPECT_EQ(controle->resultado().fim, FimExecucao::Concluida) << script.message_texts().join("\n").toStdString();
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
        EXPECT_EQ(sem_epocas(sim.modulo().history()), aba == device::ABA_CLICK ? "FESACIFFFFF" : "FESACTIFFFFF");
    }
}

TEST_F(AquisicaoFixture, P300StoresSixChannelsWithTheirFrequentAndRareCounts)
{
    SimuladorLocal sim(*simulator::parse_options({"--stimuli=20", "--noise=0.5", "--seed=9"}));
    aponta_porta_1(sim.caminho());
    painel_bera(40);
    painel.estimulo = device::painel_padrao(device::ABA_TOM);
    painel.estimulo.cbo__janela_temporal = device::combo("500ms");
    painel.estimulo.sld__numero_promediacoes = 40;
    painel.estimulo.sld__limite_ruido = 100;
    painel.estimulo.key_direito = true;
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(4, 1);

    const auto& r = controle->resultado();
    ASSERT_EQ(r.fim, FimExecucao::Concluida) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(r.n, 500);
    EXPECT_GE(r.validos, 40);
    EXPECT_LT(r.validos, 60);
    const typ__ondas& o = ondas(4, 1);
    const int freq = sim.modulo().averaged();
    EXPECT_EQ(o.Str_Promediacoes, QString::number(r.validos));
    EXPECT_EQ(o.Str_Estimulos_Promediados_canais_3_4, QString::number(freq));
    EXPECT_EQ(o.Str_Estimulos_Promediados_canais_5_6, QString::number(r.validos - freq));
    EXPECT_EQ(painel.lbl__estimulos_raros_promediados2, QString::number(r.validos - freq));
    const QMap<int, QString> linhas = linhas_sinal(12);
    EXPECT_EQ(linhas.keys(), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(linhas.value(1), QString::number(r.validos));
    EXPECT_EQ(linhas.value(3), QString::number(freq));
    EXPECT_EQ(linhas.value(5), QString::number(r.validos - freq));
    // The resultant is the rare minus the frequent average: the P300 of the
    // rare tone stands out around 310 ms on the stimulated side.
    const double latencia = latencia_pico(4, 1, 2, 1000, 250, 400);
    EXPECT_GT(latencia, 260);
    EXPECT_LT(latencia, 360);
}

} // namespace
