// Every display scale of the acquisition window's list, before a run and
// during one, for BERA and P300 on the module simulator: the run takes the
// scale by its text from the one table of 19, ends as it should, and stores
// each channel with the scale its samples are in; read back at that scale
// the samples are the module's wave, whatever the scale was.
#include "acquisition/acquisition_run.h"
#include "acquisition/signal_encoding.h"
#include "acquisition/trace_record.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "common/simulador_local.h"
#include "common/tempos_rapidos.h"
#include "config/display_scales.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"

#include <QAction>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace {

using testsupport::escolhe_no_teclado;

// Stimuli the simulator adds between two epochs. A run asks for three
// epochs' worth, so that the first epoch never ends it.
constexpr int kEstimulosPorEpoca = 20;

QString escala(size_t i) { return QString::fromUtf16(fundo_escala_visualizacao[i].texto); }


// A stored channel: its scale text and its samples.
struct CanalArmazenado {
    QString escala;
    std::vector<int32_t> amostras;
};

class DisplayScaleRuns : public FrameFixture {
protected:
    void TearDown() override
    {
        frame_.reset();
        sim_.reset();
        FrameFixture::TearDown();
    }

    // The window on Ana Souza's consultation, the simulator behind COM1, on
    // the exam type's page; the automatic analysis off (the runs are about
    // what is stored).
    void abre(uint8_t tipo)
    {
        ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
        simulator::Options o;
        o.noise_uv = -1;  // the wave alone: every sample is known
        o.stimuli_per_epoch = kEstimulosPorEpoca;
        o.seed = 41;
        sim_ = std::make_unique<testsupport::SimuladorLocal>(o);
        ASSERT_FALSE(sim_->caminho().isEmpty());
        liga_ao_simulador(sim_->caminho());
        testsupport::tempos_rapidos();
        g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
        ASSERT_EQ(g_ini.str_aquisicao_utilizar_escala_automatica, QStringLiteral("NAO"));
        tipo_ = tipo;
        frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
        janela_ = frame_->aquisicao();
        ASSERT_NE(janela_, nullptr);
        if (tipo != 1) {
            QTabBar* tipos = janela_->sst__tipos_exames;
            QTest::mouseClick(tipos, Qt::LeftButton, {}, tipos->tabRect(tipo - 1).center());
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), tipo - 1);
    }

    // A new right-ear trace at 80 dB asking for three epochs of averages.
    void novo_tracado()
    {
        const int antes = janela_->cbo__tracados->count();
        frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(janela_->cbo__tracados->count(), antes + 1);
        auto& p = janela_->painel();
        p.definir_valor(p.sld__estimulo, 80);
        p.definir_valor(p.sld__numero_promediacoes, 3 * kEstimulosPorEpoca);
        ASSERT_EQ(p.sld__numero_promediacoes.Value, 3 * kEstimulosPorEpoca);
    }

    uint8_t tracado_atual() const { return uint8_t(janela_->cbo__tracados->currentText().toInt()); }

    // The stored channels of a trace, by channel number.
    std::vector<CanalArmazenado> armazenados(uint8_t tracado)
    {
        std::vector<CanalArmazenado> r;
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.prepare(QStringLiteral(
            "SELECT s.Id_Canal, s.Str_Fundo_Escala_Sinal_Aquisitado, s.Str_Sinal_Aquisitado, "
            "s.Str_numero_de_bytes_amostra FROM Consulta_Sinais_aquisitados s JOIN Consulta_Lista_de_exames l "
            "ON l.Id_indice_lista_exames = s.Id_indice_lista_exames "
            "WHERE l.Id_indice_consulta = 1 AND l.Id_Tipo_Exame = ? AND l.Id_Exame = ? ORDER BY s.Id_Canal")));
        q.addBindValue(int(tipo_));
        q.addBindValue(int(tracado));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next()) {
            EXPECT_EQ(q.value(0).toInt(), int(r.size()) + 1);
            CanalArmazenado c;
            c.escala = q.value(1).toString();
            c.amostras = sinal::decodificar(sinal::bytes_do_valor(q.value(2)), sinal::bytes_por_amostra(q.value(3)));
            r.push_back(std::move(c));
        }
        return r;
    }

    // The module's wave (µV, vertex-positive up) of a stored channel at
    // sample k (from 1), for the acquisition the simulator just served.
    double onda_uv(int canal, int k) const
    {
        const simulator::ModuleSimulator& m = sim_->modulo();
        const double t = k * 1000.0 / m.configuracao().taxa_aquisicao;
        switch (canal) {
        case 1: return tipo_ == 1 ? m.resposta_uv(t, 1, false) : m.resposta_uv(t, 1, true) - m.resposta_uv(t, 1, false);
        case 2: return tipo_ == 1 ? m.resposta_uv(t, 2, false) : m.resposta_uv(t, 2, true) - m.resposta_uv(t, 2, false);
        case 3: return m.resposta_uv(t, 1, false);
        case 4: return m.resposta_uv(t, 2, false);
        case 5: return m.resposta_uv(t, 1, true);
        default: return m.resposta_uv(t, 2, true);
        }
    }

    // Every stored channel of the trace names `esperada`, and its samples,
    // read back at the stored scale (409.6 picture units per division), are the
    // module's wave up to a constant: within the rounding to whole units of
    // the scale plus the module's own rounding of each response to whole
    // counts.
    void confere_armazenado(uint8_t tracado, const QString& esperada)
    {
        SCOPED_TRACE("trace " + std::to_string(tracado) + " at " + esperada.toStdString());
        const std::vector<CanalArmazenado> canais = armazenados(tracado);
        ASSERT_EQ(canais.size(), tipo_ == 1 ? 2u : 6u);
        // Gain full scale of the amplifiers (µV per 2048 counts).
        const double fe = std::max(fundo_escala(janela_->painel().cbo__ganho_canal_esquerdo_aquisicao.Text()),
                                   fundo_escala(janela_->painel().cbo__ganho_canal_direito_aquisicao.Text()));
        ASSERT_GT(fe, 0);
        for (size_t c = 0; c < canais.size(); ++c) {
            const int canal = int(c) + 1;
            SCOPED_TRACE(canal);
            EXPECT_EQ(canais[c].escala, esperada);
            // Read back as anyone reads it: at the scale stored beside it.
            const double uv_por_divisao = fator_fundo_escala_visualizacao(canais[c].escala);
            ASSERT_GT(uv_por_divisao, 0) << "no display scale stored";
            const double unidades_por_uv = 409.6 / uv_por_divisao;
            const std::vector<int32_t>& s = canais[c].amostras;
            ASSERT_GT(s.size(), 10u);
            // Fewer counts are vertex-positive: sample = C - units × wave.
            double soma = 0, pico_a_pico_min = 1e30, pico_a_pico_max = -1e30;
            for (size_t k = 0; k < s.size(); ++k) {
                const double w = onda_uv(canal, int(k) + 1);
                soma += s[k] + unidades_por_uv * w;
                pico_a_pico_min = std::min(pico_a_pico_min, w);
                pico_a_pico_max = std::max(pico_a_pico_max, w);
            }
            ASSERT_GT(pico_a_pico_max - pico_a_pico_min, 0.2) << "the simulator's wave is too small to tell";
            const double base = soma / double(s.size());
            // A stored whole unit, and the constant fitted over those units,
            // are each within half a unit.
            const double tolerancia =
                (canal <= 2 && tipo_ != 1 ? 2 : 1) * (1.0 / unidades_por_uv + 0.5 * fe / 2048.0) + 0.005;
            double pior = 0;
            for (size_t k = 0; k < s.size(); ++k) {
                const double lido = (base - s[k]) / unidades_por_uv;
                pior = std::max(pior, std::fabs(lido - onda_uv(canal, int(k) + 1)));
            }
            EXPECT_LE(pior, tolerancia) << "µV off the module's wave";
        }
    }

    static double fundo_escala(const QString& ganho)
    {
        QString t = ganho;
        if (t == QLatin1String("1mV"))
            return 1000;
        return t.remove(QStringLiteral("µV")).toDouble();
    }

    // Start, and the run's end: stored, nothing asked or reported.
    void inicia(PromptScript& script)
    {
        script.clear();
        janela_->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
        EXPECT_EQ(janela_->controle().resultado().fim, aquisicao::FimExecucao::Concluida);
        EXPECT_GE(janela_->controle().resultado().epocas, 3);
    }

    std::unique_ptr<testsupport::SimuladorLocal> sim_;
    frm__22_aquisicao* janela_ = nullptr;
    uint8_t tipo_ = 1;
};

class EachScale : public DisplayScaleRuns, public ::testing::WithParamInterface<uint8_t> {};

// Before a run: the operator looks at the last stored trace at the scale,
// adds a trace (the list keeps the scale, locked) and starts; the exam
// type starts its runs at that scale too. The run works at every scale,
// stores it, and leaves the list on it and usable.
TEST_P(EachScale, ARunStartedAtTheScaleStoresIt)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(GetParam()));
    for (size_t i = 0; i < fundo_escala_visualizacao.size(); ++i) {
        const QString x = escala(i);
        SCOPED_TRACE(x.toStdString());
        if (janela_->cbo__amplitudes->isEnabled()) {
            ASSERT_NO_FATAL_FAILURE(escolhe_no_teclado(janela_->cbo__amplitudes, x));
        }
        g_ini.exame[tipo_].str_aquisicao_valor_escala_automatica = x;
        ASSERT_NO_FATAL_FAILURE(novo_tracado());
        const uint8_t tracado = tracado_atual();
        ASSERT_NO_FATAL_FAILURE(inicia(script));
        EXPECT_EQ(g_ondas(tipo_, tracado).Str_Fundo_Escala_Sinal_Aquisitado[1], x);
        ASSERT_NO_FATAL_FAILURE(confere_armazenado(tracado, x));
        EXPECT_EQ(janela_->cbo__amplitudes->currentText(), x);
        EXPECT_TRUE(janela_->cbo__amplitudes->isEnabled());
    }
}

// During a run: the run starts at another scale and, after its first
// epoch, the operator picks the scale in the list. The run goes on at it
// and stores it.
TEST_P(EachScale, AScalePickedDuringTheRunIsStored)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(GetParam()));
    for (size_t i = 0; i < fundo_escala_visualizacao.size(); ++i) {
        const QString x = escala(i);
        const QString inicial = escala((i + 9) % fundo_escala_visualizacao.size());
        SCOPED_TRACE(x.toStdString());
        g_ini.exame[tipo_].str_aquisicao_valor_escala_automatica = inicial;
        ASSERT_NO_FATAL_FAILURE(novo_tracado());
        const uint8_t tracado = tracado_atual();
        QStringList vistas;  // the run's scale at each epoch
        janela_->controle().eventos.apos_epoca = [this, &vistas, x](const auto&, const auto&) {
            vistas << janela_->painel_execucao().cbo__amplitudes;
            if (vistas.size() == 1)
                escolhe_no_teclado(janela_->cbo__amplitudes, x);
        };
        ASSERT_NO_FATAL_FAILURE(inicia(script));
        janela_->controle().eventos.apos_epoca = nullptr;
        ASSERT_GE(vistas.size(), 3);
        EXPECT_EQ(vistas.first(), inicial);
        EXPECT_EQ(vistas.last(), x);
        ASSERT_NO_FATAL_FAILURE(confere_armazenado(tracado, x));
        EXPECT_EQ(janela_->cbo__amplitudes->currentText(), x);
    }
}

INSTANTIATE_TEST_SUITE_P(Tipos, EachScale, ::testing::Values(uint8_t(1), uint8_t(4)),
                         [](const ::testing::TestParamInfo<uint8_t>& i) {
                             return i.param == 1 ? std::string("Bera") : std::string("P300");
                         });

// A pick in the last epoch comes after that epoch's samples were scaled:
// the trace is stored with the scale its samples are in, not the list's.
TEST_F(DisplayScaleRuns, APickDuringTheLastEpochStoresTheScaleOfTheSamples)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(1));
    g_ini.exame[1].str_aquisicao_valor_escala_automatica = QStringLiteral("1µV");
    ASSERT_NO_FATAL_FAILURE(novo_tracado());
    const uint8_t tracado = tracado_atual();
    const int programadas = janela_->painel().sld__numero_promediacoes.Value;
    bool escolheu = false;
    janela_->controle().eventos.apos_epoca = [&](const auto&, const aquisicao::EstadoPromediacao& e) {
        if (e.validos >= programadas && !escolheu) {
            escolheu = true;
            escolhe_no_teclado(janela_->cbo__amplitudes, QStringLiteral("100µV"));
        }
    };
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    janela_->controle().eventos.apos_epoca = nullptr;
    ASSERT_TRUE(escolheu);
    EXPECT_EQ(g_ondas(1, tracado).Str_Fundo_Escala_Sinal_Aquisitado[1], QStringLiteral("1µV"));
    ASSERT_NO_FATAL_FAILURE(confere_armazenado(tracado, QStringLiteral("1µV")));
    // The list keeps the operator's pick; the trace is drawn at it from its own scale.
    EXPECT_EQ(janela_->cbo__amplitudes->currentText(), QStringLiteral("100µV"));
}

} // namespace
