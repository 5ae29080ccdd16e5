// The module simulator as a calibration bench: the journal of every whole
// message, the hardware state the calibration commands leave, and the
// bench options (temperatures, patient return, "L" answer, firmware).
#include "common/test_support.h"
#include "device/module_protocol.h"
#include "module_simulator.h"
#include "simulador_teste.h"

#include <gtest/gtest.h>

using simulator::ModuleSimulator;

namespace {

using simulador_teste::junta;

ModuleSimulator simulador(const QStringList& args)
{
    return ModuleSimulator(simulador_teste::opcoes(args));
}

// The command codes lie above 127, so each int is cast to the char QByteArray stores; the eight
// bits stay the same.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r.append(static_cast<char>(x));
    return r;
}

// One text line per journal entry, written by linha_diario, so that the journal in memory can be
// compared with the file of --journal line by line.
QStringList linhas(const ModuleSimulator& sim)
{
    QStringList l;
    for (const auto& e : sim.diario())
        l << simulator::linha_diario(e);
    return l;
}

} // namespace

TEST(SimuladorCalibracao, DiarioMarcaOQueChegaForaDoModoDeCalibracao)
{
    testsupport::TempDir dir;
    const QString arquivo = dir.file("diario.txt");
    ModuleSimulator sim = simulador({"--journal=" + arquivo});
    // Sent in odd pieces: the journal holds whole messages only.
    sim.feed("SN");
    sim.feed("VL");
    // The piece ends on 230 without its value. The 20 that opens the next piece completes it,
    // giving the single entry "230 20".
    sim.feed(bytes({226, 20, 230}));
    sim.feed(bytes({20, 209, 70, 213, 16}));  // 70 is "F" as a value: a parameter, never a command
    sim.feed(bytes({234, 237, 2, 'E'}));
    sim.feed("FB");
    const QStringList esperado = {"[fora] S", "[fora] N", "[fora] V", "[fora] L", "226 20", "230 20",
                                  "209 70",   "213 16",   "234 237 2 69",       "F",        "B"};
    EXPECT_EQ(linhas(sim), esperado);
    const QStringList no_arquivo =
        QString::fromLatin1(testsupport::read_file(arquivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(no_arquivo, esperado);
    // "L" is still marked because the mode was off when it arrived. "F" and "B" are unmarked, so
    // the mode lasted past "F" and it is "B" that ended it.
    EXPECT_FALSE(sim.calibration_mode());
}

TEST(SimuladorCalibracao, EstadoDoHardware)
{
    ModuleSimulator sim = simulador({});
    sim.feed("L");
    // Two-byte values travel low byte first: 217 255 15 is 15 × 256 + 255 = 4095 and 221 0 1 is
    // 256. The closing 247 247 is two one-byte commands, hence disparos == 2.
    sim.feed(bytes({209, 16, 213, 81, 226, 255, 230, 0, 217, 255, 15, 221, 0, 1, 251, 0, 247, 247}));
    // The sine word is low byte first too: 23 × 256 + 105 = 5993, followed by the channel letter.
    sim.feed(bytes({234, 105, 23, 'D'}));
    const auto& h = sim.estado_hardware();
    EXPECT_EQ(h.atenuador_1db[0], 16);
    EXPECT_EQ(h.atenuador_1db[1], 81);
    EXPECT_EQ(h.atenuador_10db[0], 255);
    EXPECT_EQ(h.atenuador_10db[1], 0);
    EXPECT_EQ(h.dac[0], 4095);
    EXPECT_EQ(h.dac[1], 256);
    EXPECT_EQ(h.rele, 0);
    EXPECT_EQ(h.disparos, 2);
    EXPECT_TRUE(h.seno);
    EXPECT_EQ(h.seno_palavra, 5993);
    EXPECT_EQ(h.seno_canal, 'D');
    sim.feed("F");
    EXPECT_FALSE(sim.estado_hardware().seno);

    // The acquisition exchange of the calibration stimuli: stimulating from
    // "I" until "F".
    EXPECT_FALSE(sim.estado_hardware().estimulo);
    EXPECT_EQ(junta(sim.feed("I")), "I");
    sim.feed("R");
    EXPECT_TRUE(sim.estado_hardware().estimulo);
    sim.feed("F");
    EXPECT_FALSE(sim.estado_hardware().estimulo);
}

TEST(SimuladorCalibracao, OpcoesDaBancada)
{
    // The colon separates two byte pairs: 238 answers with the first and 243 with the second, in
    // the order written.
    ModuleSimulator sim = simulador({"--temperature=253,0:0,1", "--patient-return=0", "--firmware=3.01"});
    EXPECT_EQ(junta(sim.feed(bytes({238}))), bytes({253, 0}));
    EXPECT_EQ(junta(sim.feed(bytes({243}))), bytes({0, 1}));
    EXPECT_EQ(junta(sim.feed(bytes({255}))), bytes({0}));
    EXPECT_EQ(junta(sim.feed("V")).mid(31, 4), "3.01");

    ModuleSimulator alto = simulador({"--temperature=10,200"});
    EXPECT_EQ(junta(alto.feed(bytes({238}))), bytes({10, 200}));
    // The second byte is the high one and the unit is a tenth of a degree: 51210 / 10 = 5121.
    EXPECT_DOUBLE_EQ(device::temperatura_celsius(bytes({10, 200})), (200 * 256 + 10) / 10.0);

    ModuleSimulator recusa = simulador({"--l-reply=X"});
    EXPECT_EQ(junta(recusa.feed("L")), "X");
    EXPECT_FALSE(recusa.calibration_mode());

    // Refused in turn: a lone byte, a second pair cut short, two numbers over 255, and an answer
    // longer than one character.
    for (const char* ruim : {"--temperature=1", "--temperature=1,2:3", "--temperature=300,1", "--patient-return=256",
                             "--l-reply=XY"})
        EXPECT_FALSE(simulator::parse_options({QString::fromLatin1(ruim)}).has_value()) << ruim;
}
