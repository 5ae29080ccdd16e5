// A port setting that outlives its module simulator. The system hands a
// freed pseudo-terminal's number to the next terminal opened, by this
// process or any other; a setting still naming the ended simulator's
// terminal would lead the program into the next simulator, which in a
// parallel run is another test's: that test then finds its port locked by
// a stranger and its answers read away. A setting left behind must name
// nothing, and each simulator be reached by its own name only.
#include "common/simulador_local.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "device/comunicacao_serial.h"
#include "device/link_check.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/serial_port.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// One simulator, whichever way it runs, and the commands it received.
class Modulo {
public:
    virtual ~Modulo() = default;
    virtual QString caminho() const = 0;
    virtual QByteArray comandos() const = 0;  // the first byte of every message received, in order
};

class ModuloLocal : public Modulo {
public:
    QString caminho() const override { return sim_.caminho(); }
    // One byte per message: the link check's commands have no parameters.
    QByteArray comandos() const override { return sim_.recebido(); }

private:
    testsupport::SimuladorLocal sim_;
};

class ModuloPrograma : public Modulo {
public:
    explicit ModuloPrograma(const QString& diario)
        : diario_(diario), sim_(QStringList{QStringLiteral("--journal=") + diario})
    {
    }
    QString caminho() const override { return sim_.path(); }
    QByteArray comandos() const override
    {
        QByteArray r;
        for (QByteArray linha : testsupport::read_file(diario_).split('\n')) {
            linha.replace("[fora] ", "");
            if (!linha.isEmpty())
                r += linha.left(1);
        }
        return r;
    }

private:
    QString diario_;
    testsupport::SimulatorProcess sim_;
};

enum class Tipo { Local, Programa };

struct Caso {
    const char* nome;
    Tipo ido;      // the simulator the setting was left naming
    Tipo seguinte; // the simulator started after it ended
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class PortLeftBehind : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        platform::registro_usar_arquivo(dir_.file(QStringLiteral("Quorvel 2.2.ini")));
        testsupport::configure_no_ports();
        tempos_antes_ = device::tempos();
        porta_antes_ = g_ini.byt_gerais_porta_serial;
        testsupport::tempos_rapidos();
        // A failed check scans the ports; nothing is on them.
        device::tempos().resposta_S_varredura = 300;
        g_ini.byt_gerais_porta_serial = 1;
    }
    void TearDown() override
    {
        gfun__porta_comunicacao_serial_fechar(msc_);
        device::tempos() = tempos_antes_;
        g_ini.byt_gerais_porta_serial = porta_antes_;
        platform::registro_usar_arquivo(QString());
    }

    std::unique_ptr<Modulo> inicia(Tipo t, const char* nome)
    {
        if (t == Tipo::Local)
            return std::make_unique<ModuloLocal>();
        return std::make_unique<ModuloPrograma>(dir_.file(QString::fromLatin1(nome) + QStringLiteral(".diario")));
    }

    // The link check on COM1, without messages; the port closed after it.
    bool verifica_ligacao()
    {
        const bool ok = gfun__rotinas_comunicao_serial_basicas(msc_, tmr_, false, false);
        gfun__porta_comunicacao_serial_fechar(msc_);
        return ok;
    }

    testsupport::TempDir dir_;
    platform::SerialPort msc_;
    platform::CommTimer tmr_;
    device::TemposProtocolo tempos_antes_;
    uint8_t porta_antes_ = 0;
};

TEST_P(PortLeftBehind, NamesNothingOnceItsSimulatorEnded)
{
    const Caso c = GetParam();
    platform::PromptScript script;

    std::unique_ptr<Modulo> ido = inicia(c.ido, "ido");
    const QString deixado = ido->caminho();
    ASSERT_FALSE(deixado.isEmpty());
    testsupport::configure_port(1, deixado);
    ASSERT_TRUE(verifica_ligacao());
    ido.reset();

    std::unique_ptr<Modulo> seguinte = inicia(c.seguinte, "seguinte");
    ASSERT_FALSE(seguinte->caminho().isEmpty());
    EXPECT_NE(seguinte->caminho(), deixado);

    // The setting left behind reaches no module, and the next simulator
    // hears nothing of it.
    EXPECT_FALSE(verifica_ligacao());
    EXPECT_EQ(seguinte->comandos(), QByteArray());

    // The next simulator answers by its own name.
    testsupport::configure_port(1, seguinte->caminho());
    EXPECT_TRUE(verifica_ligacao());
    EXPECT_EQ(seguinte->comandos(), QByteArray("FES"));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Simuladores, PortLeftBehind,
                         ::testing::Values(Caso{"LocalThenLocal", Tipo::Local, Tipo::Local},
                                           Caso{"LocalThenProgram", Tipo::Local, Tipo::Programa},
                                           Caso{"ProgramThenLocal", Tipo::Programa, Tipo::Local},
                                           Caso{"ProgramThenProgram", Tipo::Programa, Tipo::Programa}),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

} // namespace
