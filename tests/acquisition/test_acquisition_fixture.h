#pragma once
// What the acquisition tests share: the module simulator as a separate
// program or served in this process on a pseudo-terminal (where every
// byte it receives can be read back and its replies altered), a database
// with one consultation and trace list, and a run wired to both.
#include "common/simulador_local.h"
#include "common/simulator_process.h"
#include "common/test_support.h"
#include "acquisition/acquisition_run.h"
#include "module_simulator.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace aquisicao_teste {

using testsupport::abre_pseudo_terminal;
using testsupport::SimuladorLocal;

// Ports 1..15 lead nowhere; port 1 is then pointed at `caminho`.
void aponta_porta_1(const QString& caminho);

// A run against the simulator with a database holding consultation 1
// and its trace list (BERA traces 1 to 3, P300 trace 1, MLR trace 1).
class AquisicaoFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A BERA click panel at 80 dB on the right ear, 100µV gains, "1µV" display.
    void painel_bera(int promediacoes);
    // Rows of Consulta_Sinais_aquisitados of a list key: channel -> averaged count text.
    QMap<int, QString> linhas_sinal(int32_t lista) const;
    int contar(const QString& sql) const;
    QString texto(const QString& sql) const;  // first column of the first row
    void exec(const QString& sql) const;
    // Latency in ms of the most vertex-positive sample (the fewest counts)
    // of a channel between two times.
    double latencia_pico(uint8_t tipo, uint8_t tracado, int canal, double taxa, double de_ms, double ate_ms) const;

    testsupport::TempDir dir;
    platform::SerialPort msc;
    platform::CommTimer tmr;
    aquisicao::PainelExecucao painel;
    typ__ondas_matriz ondas;
    std::unique_ptr<aquisicao::ControleAquisicao> controle;
    int redesenhos = 0;
    int listagens = 0;
    QList<bool> habilitacoes;  // boo_enable of every call
};

} // namespace aquisicao_teste
