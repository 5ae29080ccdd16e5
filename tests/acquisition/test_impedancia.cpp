// The electrode impedance test against a module on a pseudo-terminal: the
// simulator program for the ordinary road and its fault options, and a
// scripted module in this process for chosen readings, short readings and
// silence.
#include "test_acquisition_fixture.h"

#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/impedancia.h"
#include "config/typ_ini.h"
#include "device/module_protocol.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "platform/status_line.h"

#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <deque>

#include <unistd.h>

using namespace impedancia;

namespace {

// A module whose impedance readings are given by the test: the simulator's
// logic answers the commands; after "M" the queued readings go out one by
// one, and when the queue is empty the module falls silent.
class ModuloRoteirizado {
public:
    // Commands and readings are both served from the event loop of the test's own thread, so the
    // module answers only while the code under test lets events run during its waits.
    explicit ModuloRoteirizado(const simulator::Options& o = simulator::Options()) : modulo_(o)
    {
        // Reached by a name of the test's own, gone with the module.
        nome_ = std::make_unique<testsupport::NomePrivado>(aquisicao_teste::abre_pseudo_terminal(mestre_, escravo_));
        caminho_ = nome_->caminho();
        // Without a pseudo-terminal nothing is connected and caminho() stays empty.
        if (caminho_.isEmpty())
            return;
        leitor_ = std::make_unique<QSocketNotifier>(mestre_, QSocketNotifier::Read);
        QObject::connect(leitor_.get(), &QSocketNotifier::activated, [this] { le(); });
        // The readings leave 20 ms apart, so they come as separate arrivals and not as one block.
        fluxo_.setInterval(20);
        QObject::connect(&fluxo_, &QTimer::timeout, [this] {
            // A test may fill the queue before the measurement begins: nothing is sent until the
            // simulator's logic has been put in its impedance stream by the commands, and the
            // readings wait in the queue.
            if (modulo_.stream() != simulator::ModuleSimulator::Stream::Impedance || leituras.empty())
                return;
            escreve(leituras.front());
            leituras.pop_front();
        });
        fluxo_.start();
    }
    ~ModuloRoteirizado()
    {
        // The name and the notifier go before the descriptors are closed, so the notifier never
        // watches a closed descriptor.
        nome_.reset();
        leitor_.reset();
        if (escravo_ >= 0)
            ::close(escravo_);
        if (mestre_ >= 0)
            ::close(mestre_);
    }
    QString caminho() const { return caminho_; }
    // Every byte the program sent, in order, the link check included. Tests look at its end to see
    // how a measurement was closed.
    QByteArray recebido;
    // Sent as they are, whatever their length, so a test can queue a reading that is too short.
    std::deque<QByteArray> leituras;

private:
    // One read may bring several commands, and the simulator's logic may answer with several
    // replies, which go out in order. The bytes are recorded before they are answered.
    void le()
    {
        char buf[4096];
        const ssize_t n = ::read(mestre_, buf, sizeof buf);
        if (n <= 0)
            return;
        const QByteArray bytes(buf, static_cast<int>(n));
        recebido += bytes;
        for (const simulator::Reply& r : modulo_.feed(bytes))
            escreve(r.bytes);
    }
    void escreve(const QByteArray& b)
    {
        if (!b.isEmpty())
            [[maybe_unused]] auto n = ::write(mestre_, b.constData(), static_cast<size_t>(b.size()));
    }
    simulator::ModuleSimulator modulo_;
    // -1 marks a descriptor that was not opened, which the destructor leaves alone.
    int mestre_ = -1, escravo_ = -1;
    QString caminho_;
    std::unique_ptr<testsupport::NomePrivado> nome_;
    std::unique_ptr<QSocketNotifier> leitor_;
    QTimer fluxo_;
};

// A reading with the given codes at positions 2, 3, 6 and 7 and filler elsewhere.
QByteArray leitura(uint8_t p2, uint8_t p3, uint8_t p6, uint8_t p7, char resto = 'Z')
{
    // Positions count from 1 and the array from 0, so position 2 is r[1]. leitura(11, 22, 33, 44)
    // gives Z, 11, 22, Z, Z, 33, 44, Z, Z.
    QByteArray r(9, resto);
    r[1] = char(p2);
    r[2] = char(p3);
    r[5] = char(p6);
    r[6] = char(p7);
    return r;
}

class ImpedanciaTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings go to a file in the test's temporary directory, so the user's own are neither
        // read nor changed.
        platform::registro_usar_arquivo(dir.file(QStringLiteral("Quorvel 2.2.ini")));
        g_ini = typ__ini{};
        g_boo_modo_debug = false;
        // The protocol and impedance times are shared by the whole program. Each set is first put
        // back to its defaults and then given the test's values, so nothing an earlier test
        // changed remains.
        device::tempos() = device::TemposProtocolo{};
        device::tempos().dreno_apos_F = 10;
        tempos_impedancia() = TemposImpedancia{};
        // How long a missing reading is awaited; the tests with a silent or short module have to
        // sit through it.
        tempos_impedancia().leitura = 800;
        tempos_impedancia().dreno_apos_F = 10;
        tempos_impedancia().dreno_final = 20;
    }
    // Puts the default times back for the tests that follow in the same program.
    void TearDown() override { tempos_impedancia() = TemposImpedancia{}; device::tempos() = device::TemposProtocolo{}; }

    // Runs a measurement that stops itself after `leituras_ate_parar` readings.
    struct Corrida {
        FimMedicao fim;
        QList<LeituraImpedancia> lidas;
        QList<EstadoImpedancia> estados;
        // Taken right after the measurement returns, while the port object still exists.
        bool porta_aberta;
    };
    // Blocks until the measurement ends, by its own stop or by a failure. A test that expects a
    // failure passes a count that will not be reached, such as 99, and then looks at how many
    // readings came before it.
    Corrida mede(int leituras_ate_parar)
    {
        platform::SerialPort msc;
        platform::CommTimer tmr;
        MedicaoImpedancia m(msc, tmr);
        Corrida c;
        m.eventos.estado = [&](EstadoImpedancia e) { c.estados << e; };
        m.eventos.apos_leitura = [&](const LeituraImpedancia& l) {
            c.lidas << l;
            // Stops from inside the reading's own callback, before another reading is awaited.
            // With equality the stop is asked for once only.
            if (c.lidas.size() == leituras_ate_parar)
                m.terminar();
        };
        c.fim = m.sub__ler_impedancia_eletrodos();
        c.porta_aberta = msc.PortOpen();
        // Holds for every way of ending: a flag left set would make the program believe it is
        // still measuring.
        EXPECT_FALSE(m.fboo_medindo_impedancia);
        return c;
    }

    testsupport::TempDir dir;
};

} // namespace

TEST(ImpedanciaLeitura, ValorMostradoCapsAtSixty)
{
    // Codes up to 60 are shown as they are and higher ones stay at 60: 59 gives 59, 61 and 255
    // both give 60.
    const struct { uint8_t codigo; int valor; QString texto; } casos[] = {
        {0, 0, "0 kΩ"}, {1, 1, "1 kΩ"}, {12, 12, "12 kΩ"}, {59, 59, "59 kΩ"},
        {60, 60, "60 kΩ"}, {61, 60, "60 kΩ"}, {200, 60, "60 kΩ"}, {255, 60, "60 kΩ"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(valor_mostrado(c.codigo), c.valor) << int(c.codigo);
        EXPECT_EQ(texto_valor(valor_mostrado(c.codigo)), c.texto) << int(c.codigo);
    }
    // The leading space tells a dial that has had no reading from one that measured zero, which
    // reads "0 kΩ".
    EXPECT_EQ(texto_valor_inicial(), QStringLiteral(" 0 kΩ"));
}

TEST(ImpedanciaLeitura, PositionsMapToElectrodes)
{
    // Four different values, so that two swapped positions would show. The electrodes do not
    // follow the order of the bytes.
    const auto l = decodifica_leitura(leitura(11, 22, 33, 44));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->valor[ELETRODO_ORELHA_ESQUERDA], 33);  // position 6
    EXPECT_EQ(l->valor[ELETRODO_VERTEX], 11);           // position 2
    EXPECT_EQ(l->valor[ELETRODO_ORELHA_DIREITA], 44);   // position 7
    EXPECT_EQ(l->canal2_positivo, 22);
    // Positions 1, 4, 5, 8 and 9 are not read.
    const auto outra = decodifica_leitura(leitura(11, 22, 33, 44, char(0xFF)));
    ASSERT_TRUE(outra.has_value());
    EXPECT_EQ(outra->valor, l->valor);
    // Only exactly nine bytes make a reading: eight, ten or none give no value instead of a partly
    // filled one.
    EXPECT_FALSE(decodifica_leitura(QByteArray(8, 'a')).has_value());
    EXPECT_FALSE(decodifica_leitura(QByteArray(10, 'a')).has_value());
    EXPECT_FALSE(decodifica_leitura(QByteArray()).has_value());
}

TEST(ImpedanciaLeitura, ZonesOfTheDial)
{
    // The cases sit on both sides of each limit: 4 is still green and 5 yellow, 10 still yellow
    // and 11 red.
    const struct { int kohm; Faixa faixa; } casos[] = {
        {0, Faixa::Verde}, {4, Faixa::Verde}, {5, Faixa::Amarela}, {10, Faixa::Amarela},
        {11, Faixa::Vermelha}, {60, Faixa::Vermelha},
    };
    for (const auto& c : casos)
        EXPECT_EQ(faixa_impedancia(c.kohm), c.faixa) << c.kohm;
    EXPECT_NE(cor_faixa(Faixa::Verde), cor_faixa(Faixa::Amarela));
    EXPECT_NE(cor_faixa(Faixa::Amarela), cor_faixa(Faixa::Vermelha));
}

TEST(ImpedanciaLeitura, ArrangementByExamType)
{
    // Type 8 has the vertex dial below the ear dials, 3740 against 1990; the other types have it
    // above, 480 against 2790. In both arrangements a value stands 1020 below the top of its dial,
    // as in 4760 - 3740 and 1500 - 480.
    for (uint8_t tipo = 1; tipo <= 9; ++tipo) {
        const ArranjoEletrodos a = arranjo_eletrodos(tipo);
        if (tipo == 8) {
            EXPECT_EQ(a.figura, ArranjoEletrodos::Figura::Vemp);
            EXPECT_EQ(a.topo_rotulo_vertex, 3330);
            EXPECT_EQ(a.topo_medidor_vertex, 3740);
            EXPECT_EQ(a.topo_valor_vertex, 4760);
            EXPECT_EQ(a.topo_rotulo_orelhas, 1580);
            EXPECT_EQ(a.topo_medidor_orelhas, 1990);
            EXPECT_EQ(a.topo_valor_orelhas, 3010);
        } else {
            EXPECT_EQ(a.figura, tipo == 7 ? ArranjoEletrodos::Figura::Ecochg : ArranjoEletrodos::Figura::Bera) << int(tipo);
            EXPECT_EQ(a.topo_medidor_vertex, 480);
            EXPECT_EQ(a.topo_valor_vertex, 1500);
            EXPECT_EQ(a.topo_medidor_orelhas, 2790);
            EXPECT_EQ(a.topo_valor_orelhas, 3810);
        }
    }
}

TEST_F(ImpedanciaTeste, SimulatorReadingsUntilStopped)
{
    testsupport::SimulatorProcess sim;
    aquisicao_teste::aponta_porta_1(sim.path());
    platform::PromptScript script;
    const Corrida c = mede(3);
    EXPECT_EQ(c.fim, FimMedicao::Terminada);
    ASSERT_EQ(c.lidas.size(), 3);
    // The simulator sends 3, 4, 5 and 6 kOhm at positions 2, 3, 6 and 7.
    for (const LeituraImpedancia& l : c.lidas) {
        EXPECT_EQ(l.valor[ELETRODO_ORELHA_ESQUERDA], 5);
        EXPECT_EQ(l.valor[ELETRODO_VERTEX], 3);
        EXPECT_EQ(l.valor[ELETRODO_ORELHA_DIREITA], 6);
    }
    EXPECT_FALSE(c.porta_aberta);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("|").toStdString();
    // The whole list is compared, so a state reported twice, skipped or out of order fails too.
    const QList<EstadoImpedancia> esperados = {EstadoImpedancia::Conectando, EstadoImpedancia::Medindo,
                                               EstadoImpedancia::Terminando, EstadoImpedancia::Ocioso};
    EXPECT_EQ(c.estados, esperados);
}

TEST_F(ImpedanciaTeste, ExchangeOnTheWireAndClosingSequence)
{
    ModuloRoteirizado mod;
    aquisicao_teste::aponta_porta_1(mod.caminho());
    // The second reading takes both ends of the range: 70 and 255 must come out as 60, and 0 as 0.
    mod.leituras = {leitura(1, 2, 3, 4), leitura(70, 2, 0, 255)};
    platform::PromptScript script;
    const Corrida c = mede(2);
    EXPECT_EQ(c.fim, FimMedicao::Terminada);
    ASSERT_EQ(c.lidas.size(), 2);
    EXPECT_EQ(c.lidas[1].valor[ELETRODO_VERTEX], 60);
    EXPECT_EQ(c.lidas[1].valor[ELETRODO_ORELHA_ESQUERDA], 0);
    EXPECT_EQ(c.lidas[1].valor[ELETRODO_ORELHA_DIREITA], 60);
    // The link check ("F", "E", "S"), then "F" and "M", then three "F".
    EXPECT_TRUE(mod.recebido.endsWith("FMFFF")) << mod.recebido.toStdString();
    EXPECT_EQ(mod.recebido.count('M'), 1);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST_F(ImpedanciaTeste, ShortReadingClosesWithoutClosingSequence)
{
    ModuloRoteirizado mod;
    aquisicao_teste::aponta_porta_1(mod.caminho());
    // The second reading stops at five of its nine bytes and the queue is then empty, so the rest
    // never comes.
    mod.leituras = {leitura(1, 2, 3, 4), QByteArray(5, 'x')};
    platform::PromptScript script;
    const Corrida c = mede(99);
    EXPECT_EQ(c.fim, FimMedicao::FalhaRecepcao);
    EXPECT_EQ(c.lidas.size(), 1);
    EXPECT_FALSE(c.porta_aberta);
    // Nothing follows the "M": after a failed reception the port is closed without the three "F"
    // of an ordinary stop.
    EXPECT_TRUE(mod.recebido.endsWith("FM")) << mod.recebido.toStdString();
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(script.message_texts()[0], mensagem_falha_recepcao());
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    EXPECT_EQ(c.estados.back(), EstadoImpedancia::Ocioso);
}

TEST_F(ImpedanciaTeste, SilenceAfterStopIsAReceptionFailure)
{
    ModuloRoteirizado mod;
    aquisicao_teste::aponta_porta_1(mod.caminho());
    // A single reading, after which the module says nothing more.
    mod.leituras = {leitura(1, 2, 3, 4)};
    platform::SerialPort msc;
    platform::CommTimer tmr;
    MedicaoImpedancia m(msc, tmr);
    // Terminar while the second reading is awaited: nothing more comes.
    m.eventos.apos_leitura = [&](const LeituraImpedancia&) { QTimer::singleShot(50, [&] { m.terminar(); }); };
    platform::PromptScript script;
    EXPECT_EQ(m.sub__ler_impedancia_eletrodos(), FimMedicao::FalhaRecepcao);
    EXPECT_FALSE(msc.PortOpen());
    EXPECT_EQ(script.message_texts(), QStringList{mensagem_falha_recepcao()});
    EXPECT_FALSE(mod.recebido.endsWith("FFF"));
}

TEST_F(ImpedanciaTeste, LinkCheckFailuresLeaveIdleWithoutOwnMessage)
{
    // Each case makes the simulator fail the link check in another way. The answer is what the
    // user presses in the message box; only the warming-up case turns on it, where No gives up.
    const struct { QStringList opcoes; int resposta; FimMedicao fim; QString mensagem; } casos[] = {
        {{"--busy=2"}, platform::vbOK, FimMedicao::FalhaConexao,
         "O módulo de aquisição não está pronto para realizar o teste de impedância nos eletrodos."},
        {{"--e-reply=T"}, platform::vbNo, FimMedicao::FalhaConexao, "O módulo ainda não atingiu a temperatura ideal"},
        {{"--e-reply=X"}, platform::vbOK, FimMedicao::FalhaConexao, "TimeOut"},
    };
    for (const auto& c : casos) {
        testsupport::SimulatorProcess sim(c.opcoes);
        aquisicao_teste::aponta_porta_1(sim.path());
        platform::PromptScript script;
        script.answer_msgbox(c.resposta);
        const Corrida r = mede(1);
        EXPECT_EQ(r.fim, c.fim) << c.opcoes.join(' ').toStdString();
        EXPECT_FALSE(r.porta_aberta);
        // Exactly one message: the link check has already told the user, so the measurement must
        // not add its own about sending.
        ASSERT_EQ(script.message_texts().size(), 1) << c.opcoes.join(' ').toStdString();
        EXPECT_TRUE(script.message_texts()[0].contains(c.mensagem)) << script.message_texts()[0].toStdString();
        EXPECT_NE(script.message_texts()[0], mensagem_falha_envio());
        EXPECT_EQ(r.estados.back(), EstadoImpedancia::Ocioso);
    }
}

TEST_F(ImpedanciaTeste, WarmingUpAnsweredYesMeasures)
{
    testsupport::SimulatorProcess sim({"--e-reply=T"});
    aquisicao_teste::aponta_porta_1(sim.path());
    platform::PromptScript script;
    // The same module as in the refused case above; only the answer differs, and Yes lets the
    // measurement go on.
    script.answer_msgbox(platform::vbYes);
    const Corrida c = mede(1);
    EXPECT_EQ(c.fim, FimMedicao::Terminada);
    EXPECT_EQ(c.lidas.size(), 1);
    // The warming-up question is the only message; a measurement that then succeeds adds none.
    EXPECT_EQ(script.message_texts().size(), 1);
}

TEST_F(ImpedanciaTeste, WindowShowsReadingsAndRefusesCloseWhileMeasuring)
{
    ModuloRoteirizado mod;
    aquisicao_teste::aponta_porta_1(mod.caminho());
    // Position 2 feeds the vertex, 6 the left ear and 7 the right ear: 12 is shown as it is, 61 is
    // capped at 60, and 0 must appear as a measured "0 kΩ".
    mod.leituras = {leitura(12, 2, 61, 0)};
    platform::PromptScript script;
    frm__22_aquisicao_impedancia janela(1);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Teste de Impedância dos Eletrodos em Relação à Pele"));
    EXPECT_EQ(janela.lbl_valor_medido[1]->text(), QStringLiteral(" 0 kΩ"));
    EXPECT_FALSE(janela.cmd__terminar->isEnabled());
    bool recusou = false;
    // Runs while the measurement is in progress, the only moment at which the enabled stop button
    // and the refused close can be seen.
    janela.medicao().eventos.apos_leitura = [&](const LeituraImpedancia&) {
        EXPECT_TRUE(janela.cmd__terminar->isEnabled());
        // close() returns false when the window refuses. The stop comes after it, since a window
        // that is no longer measuring would simply close.
        recusou = !janela.close();
        janela.cmd__terminar_Click();
    };
    janela.show();
    EXPECT_EQ(janela.sub__ler_impedancia_eletrodos(), FimMedicao::Terminada);
    EXPECT_TRUE(recusou);
    EXPECT_EQ(script.message_texts(), QStringList{mensagem_fechar_medindo()});
    EXPECT_EQ(janela.lbl_valor_medido[ELETRODO_VERTEX]->text(), QStringLiteral("12 kΩ"));
    EXPECT_EQ(janela.lbl_valor_medido[ELETRODO_ORELHA_ESQUERDA]->text(), QStringLiteral("60 kΩ"));
    EXPECT_EQ(janela.lbl_valor_medido[ELETRODO_ORELHA_DIREITA]->text(), QStringLiteral("0 kΩ"));
    // The gauge gets the capped value as well, which here is also the end of its scale.
    EXPECT_EQ(janela.gag__medidor[ELETRODO_ORELHA_ESQUERDA]->Value(), 60);
    EXPECT_EQ(janela.gag__medidor[ELETRODO_ORELHA_ESQUERDA]->Max(), 60);
    EXPECT_TRUE(janela.cmd__iniciar->isEnabled());
    EXPECT_FALSE(janela.cmd__terminar->isEnabled());
    // The refusal lasts only as long as the measurement: the same call now succeeds.
    EXPECT_TRUE(janela.close());
}

TEST_F(ImpedanciaTeste, WindowPictureByExamType)
{
    // The second number picks the one picture that may appear: 0 Bera, 1 Ecochg, 2 Vemp. The other
    // two must be hidden, so two pictures at once would fail.
    const struct { uint8_t tipo; int figura; } casos[] = {{1, 0}, {6, 0}, {9, 0}, {7, 1}, {8, 2}};
    for (const auto& c : casos) {
        frm__22_aquisicao_impedancia j(c.tipo);
        EXPECT_EQ(!j.img__centro_impedancia_bera->isHidden(), c.figura == 0) << int(c.tipo);
        EXPECT_EQ(!j.img__impedancia_ecochg->isHidden(), c.figura == 1) << int(c.tipo);
        EXPECT_EQ(!j.img__centro_impedancia_vemp->isHidden(), c.figura == 2) << int(c.tipo);
        EXPECT_EQ(j.lbl_imp[1]->text(), QStringLiteral("Eletrodo Vertex"));
    }
}
