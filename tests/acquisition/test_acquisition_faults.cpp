// Faults of the module during a run: wrong checksums, wrong lengths, no
// reply, a busy module, a refused start, empty epochs; each ends the run
// the way the operator is told.
#include "test_acquisition_fixture.h"

#include "device/module_protocol.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/painel_parametros.h"

#include <QRegularExpression>

using namespace aquisicao_teste;
using aquisicao::FimExecucao;
using aquisicao::MotivoErroAquisicao;

namespace {

const QString kErroAquisicao = QStringLiteral(
    "Erro durante o processo de aquisição de sinais.\r\nPor favor, inicie novamente a aquisição deste traçado.");
const QString kErroPreparacao = QStringLiteral(
    "Erro durante a preparação da configuração do módulo de aquisição de sinais.\r\nPor favor, refaça as "
    "configurações para estímulação neste traçado e inicie novamente a aquisição.");

struct CasoFalha {
    const char* nome;
    QStringList opcoes;
    FimExecucao fim;
    MotivoErroAquisicao motivo;
    bool falha;
    QStringList mensagens;  // each a prefix of the message shown in that place
    // The epoch wait, when the module leaves it to run out: short where no
    // byte ever comes, long enough for the whole short epoch where one does.
    int resposta_R = 0;     // 0: the fixture's, for an epoch that does come
};

class FalhasModulo : public AquisicaoFixture, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhasModulo, EachFaultEndsTheRunWithItsMessages)
{
    const CasoFalha& caso = GetParam();
    testsupport::SimulatorProcess sim(caso.opcoes + QStringList{"--noise=0.5", "--seed=2"});
    aponta_porta_1(sim.path());
    if (caso.resposta_R > 0)
        device::tempos().resposta_R = caso.resposta_R;
    painel_bera(100);
    painel.estimulo.sld__numero_promediacoes = 55;  // the slider moved off its recommended number
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    const auto& r = controle->resultado();
    EXPECT_EQ(r.fim, caso.fim);
    EXPECT_EQ(r.motivo, caso.motivo);
    EXPECT_EQ(r.falha, caso.falha);
    EXPECT_FALSE(controle->fboo_fazendo_aquisicao);
    EXPECT_FALSE(ondas(1, 1).boo_possui_sinal);
    EXPECT_FALSE(r.armazenado);
    EXPECT_TRUE(linhas_sinal(10).isEmpty());
    EXPECT_EQ(painel.ponteiro, 0);
    ASSERT_FALSE(habilitacoes.isEmpty());
    EXPECT_TRUE(habilitacoes.last());  // the window is usable again
    // The step the fault stopped at is told by the message, not left on screen.
    EXPECT_EQ(painel.lbl__nome_procedimento, QString());
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), caso.mensagens.size()) << textos.join("\n---\n").toStdString();
    for (int i = 0; i < textos.size(); ++i)
        EXPECT_TRUE(textos[i].startsWith(caso.mensagens[i])) << textos[i].toStdString();
}

const CasoFalha kFalhas[] = {
    {"checksum", {"--bad-checksum=R"}, FimExecucao::Abandonada, MotivoErroAquisicao::Checksum, true,
     {"Ação: Aquisição de Potencial Evocado\r\nO checksum das amostras recebidas não está de acordo com o valor "
      "esperado.\r\nO checksum enviado pelo módulo: ",
      kErroAquisicao}},
    {"curta", {"--short=R"}, FimExecucao::Abandonada, MotivoErroAquisicao::Comprimento, false,
     {"Ação: Aquisição\r\nO número de amostras por época enviado pelo módulo KELTO está incorreto.\r\n"
      "O número de amostras esperado é: 4007\r\nO número de amostras recebido foi: 4006",
      kErroAquisicao},
     1500},
    {"muda", {"--no-reply=R"}, FimExecucao::Abandonada, MotivoErroAquisicao::Comprimento, false,
     {"Ação: Aquisição\r\nO número de amostras por época enviado pelo módulo KELTO está incorreto.\r\n"
      "O número de amostras esperado é: 4007\r\nO número de amostras recebido foi: 0",
      kErroAquisicao},
     200},
    {"ocupado", {"--busy=9"}, FimExecucao::SemPromediacoes, MotivoErroAquisicao::Nenhum, true,
     {"O módulo de aquisição não está pronto para realizar o teste de impedância nos eletrodos."}},
    {"som", {"--i-reply=X"}, FimExecucao::ErroPreparacao, MotivoErroAquisicao::Nenhum, false,
     {"Ação: Aquisição de Sinal.\r\nOcorreu timeout na comunicação com SOM.", kErroPreparacao}},
    {"eco_c", {"--bad-c-echo"}, FimExecucao::ErroPreparacao, MotivoErroAquisicao::Nenhum, false, {kErroPreparacao}},
};

INSTANTIATE_TEST_SUITE_P(Modulo, FalhasModulo, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.nome); });

// The checksum box gives both numbers: the module's and the computed one.
TEST_F(AquisicaoFixture, ChecksumBoxShowsTheModulesAndThePcsSums)
{
    testsupport::SimulatorProcess sim({"--bad-checksum=R", "--seed=2"});
    aponta_porta_1(sim.path());
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);
    ASSERT_FALSE(script.message_texts().isEmpty());
    const auto m = QRegularExpression("módulo: (\\d+)\r\nO checksum calculado no PC: (\\d+)$")
                       .match(script.message_texts().first());
    ASSERT_TRUE(m.hasMatch()) << script.message_texts().first().toStdString();
    EXPECT_EQ(m.captured(1).toInt(), (m.captured(2).toInt() + 1) % 256);
}

// The panel as the window hands it to the run: the exam type's values
// loaded into it (each slider keeps the number it loaded in its Tag), then
// the number of averages the operator chose. A Start the busy module
// refused sent nothing, and left that number, not the loaded one, for the
// next Start to play.
TEST_F(AquisicaoFixture, AFailedLinkCheckLeavesTheAveragesTheOperatorSet)
{
    testsupport::SimulatorProcess sim({"--busy=9"});
    aponta_porta_1(sim.path());
    parametros::PainelParametros carregado;
    gsub__carrega_conteudo_combos_configuracao_exame(carregado);
    gsub__define_limites_tipo_exame(1, g_ini.exame[1].str_janela_temporal[1], carregado);
    gsub_carrega_valores_padroes_configuracao_exame(1, g_ini, 1, carregado);
    const int numero_carregado = carregado.sld__numero_promediacoes.Value;
    ASSERT_EQ(carregado.sld__numero_promediacoes.Tag, QString::number(numero_carregado));
    for (const int n : {20, 55, numero_carregado, 1500}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(n >= carregado.sld__numero_promediacoes.Min && n <= carregado.sld__numero_promediacoes.Max);
        parametros::PainelParametros p = carregado;
        p.definir_valor(p.sld__numero_promediacoes, n);
        parametros::para_execucao(p, painel);
        painel.lbl__valor_promediacoes = QString::number(n);
        platform::PromptScript script;
        controle->sub__iniciar_aquisicao(1, 1);
        EXPECT_TRUE(controle->resultado().falha);
        // The link check refused it, before any configuration went out.
        ASSERT_FALSE(script.message_texts().isEmpty());
        EXPECT_TRUE(script.message_texts().front().startsWith(
            QStringLiteral("O módulo de aquisição não está pronto")))
            << script.message_texts().join('|').toStdString();
        EXPECT_EQ(painel.estimulo.sld__numero_promediacoes, n);
        EXPECT_EQ(painel.lbl__valor_promediacoes.toStdString(), std::to_string(n));
    }
    // Nothing is stored, the configuration row included: it still
    // describes the trace's earlier signal, if any.
    EXPECT_EQ(texto("SELECT Str_Tipo_Exame FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 100"), "antes");
    EXPECT_EQ(texto("SELECT Str_Estimulo FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 100"), "1");
}

// ---- faults placed on one epoch, with the simulator in this process ----

QByteArray com_checksum(QByteArray e)
{
    e.back() = static_cast<char>(device::checksum_epoca(e));
    return e;
}

struct CasoEpoca {
    const char* nome;
    int epoca_com_falha;  // k-th reply to "R" gets a wrong checksum
    FimExecucao fim;
    int32_t validos;
};

class ChecksumNoMeio : public AquisicaoFixture, public ::testing::WithParamInterface<CasoEpoca> {};

TEST_P(ChecksumNoMeio, AtMostOneAveragedStimulusIsAbandonedMoreIsStored)
{
    SimuladorLocal sim(*simulator::parse_options({"--stimuli=1", "--noise=0.5", "--seed=4"}));
    const int k = GetParam().epoca_com_falha;
    sim.altera_epoca = [k](int i, QByteArray e) {
        if (i == k)
            e.back() = static_cast<char>(e.back() + 1);
        return e;
    };
    aponta_porta_1(sim.caminho());
    painel_bera(100);
    painel.key_aquisicao_automatica = true;
    painel.cbo__tracados = QStringList{"1", "2", "3"};
    painel.cbo__tracados_indice = 0;
    bool sequencia = false;
    controle->eventos.cronometro = [&] { return sequencia = true; };
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    const auto& r = controle->resultado();
    EXPECT_EQ(r.fim, GetParam().fim);
    EXPECT_EQ(r.validos, GetParam().validos);
    EXPECT_TRUE(r.falha);
    EXPECT_FALSE(sequencia);  // a marked run never goes on to the next trace
    ASSERT_EQ(script.message_texts().size(), 2);
    EXPECT_EQ(script.message_texts().at(1), kErroAquisicao);
    const bool guardado = GetParam().fim == FimExecucao::Concluida;
    EXPECT_EQ(ondas(1, 1).boo_possui_sinal, guardado);
    EXPECT_EQ(linhas_sinal(10).size(), guardado ? 2 : 0);
    if (guardado) {
        EXPECT_EQ(linhas_sinal(10).value(1), QString::number(GetParam().validos));
    }
    // The module was finished: the last commands are "F".
    EXPECT_TRUE(sim.modulo().history().endsWith("FFFFF"));
}

INSTANTIATE_TEST_SUITE_P(Epocas, ChecksumNoMeio,
                         ::testing::Values(CasoEpoca{"primeira", 1, FimExecucao::Abandonada, 0},
                                           CasoEpoca{"apos_uma", 2, FimExecucao::Abandonada, 1},
                                           CasoEpoca{"apos_duas", 3, FimExecucao::Concluida, 2}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoVazias {
    const char* nome;
    int vazias;            // first replies to "R" with nothing averaged
    FimExecucao fim;
    int respostas_R;       // "R" sent (-1: not checked)
};

class EpocasVazias : public AquisicaoFixture, public ::testing::WithParamInterface<CasoVazias> {};

TEST_P(EpocasVazias, FourEmptyEpochsInARowEndTheRunBeforeAFifthR)
{
    SimuladorLocal sim(*simulator::parse_options({"--stimuli=10", "--noise=0.5", "--seed=4"}));
    const int vazias = GetParam().vazias;
    sim.altera_epoca = [vazias](int i, QByteArray e) {
        if (i <= vazias) {
            e[0] = 0;
            e[1] = 0;
            e = com_checksum(e);
        }
        return e;
    };
    aponta_porta_1(sim.caminho());
    painel_bera(20);
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    EXPECT_EQ(controle->resultado().fim, GetParam().fim);
    if (GetParam().fim == FimExecucao::PromediacaoZero) {
        EXPECT_EQ(script.message_texts(),
                  QStringList{"O número de promediações válidas atual é zero. \r\nPor favor, incremente o valor do "
                              "parâmetro Limite de Ruído e tente novamente."});
        EXPECT_EQ(script.messages().front().style & 0x70, platform::vbInformation);
        EXPECT_FALSE(ondas(1, 1).boo_possui_sinal);
        EXPECT_TRUE(linhas_sinal(10).isEmpty());
    } else {
        EXPECT_TRUE(script.message_texts().isEmpty());
        EXPECT_GE(controle->resultado().validos, 20);
    }
    if (GetParam().respostas_R >= 0) {
        EXPECT_EQ(sim.modulo().history().count('R'), GetParam().respostas_R);
    }
}

INSTANTIATE_TEST_SUITE_P(Vazias, EpocasVazias,
                         ::testing::Values(CasoVazias{"quatro", 4, FimExecucao::PromediacaoZero, 4},
                                           CasoVazias{"tres", 3, FimExecucao::Concluida, -1}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace

namespace {

TEST_F(AquisicaoFixture, AnUnknownGainOrWindowStopsTheRunBeforeTheModuleIsStarted)
{
    struct Caso {
        const char* nome;
        std::function<void(aquisicao::PainelExecucao&)> estraga;
    } casos[] = {
        {"ganho", [](aquisicao::PainelExecucao& p) { p.amplificadores.ganho_direito.text = "7µV"; }},
        {"janela", [](aquisicao::PainelExecucao& p) { p.estimulo.cbo__janela_temporal.text = "ms"; }},
    };
    for (const Caso& c : casos) {
        aquisicao_teste::SimuladorLocal sim;
        aponta_porta_1(sim.caminho());
        painel_bera(100);
        c.estraga(painel);
        platform::PromptScript script;
        controle->sub__iniciar_aquisicao(1, 1);
        EXPECT_EQ(controle->resultado().motivo, aquisicao::MotivoErroAquisicao::EscalaOuGanho) << c.nome;
        EXPECT_FALSE(sim.recebido().contains('I')) << c.nome << ": the module was started";
        EXPECT_FALSE(controle->fboo_fazendo_aquisicao);
        EXPECT_EQ(script.message_texts().size(), 1) << c.nome;
    }
}

} // namespace
