// Accuracy and speed of the automatic analysis of brainstem traces.
//
// The module simulator, served in this process on a pseudo-terminal, puts
// waves I, III and V at the built-in adult criterion's mean latencies,
// moved together by at most half of each wave's tolerance and kept inside
// its search window, V with a slow rise and a steep fall, and says where
// their crests are. Each trace goes the whole real road: acquisition run
// (module set-up, epochs, averaging with the display's digital filter on
// the analysed copy, storage of the signal rows), and the automatic
// analysis of both channels with the built-in adult criterion as the
// analysis of every trace runs it (range chosen by the search), twice:
// right after the run, on the record as the run left it (the stimulated
// channel drawn, the other never drawn, as the window shows a right-ear
// trace), and after the trace loader read it back from the database.
//
// Printed per intensity, pass and channel (the stimulated right one carries
// I, III and V, the other III and V only): the share of traces whose waves
// were found within 0.1 ms of the truth, the worst error of each (and how
// many were not found), the share of the waves found whose amplitude was
// measured (above zero); then, with every wave moved 0.25 ms past its norm
// (still inside its window), the share judged outside the criterion (code
// 2) of the waves that truly lie past their norm; and the time per trace of
// the search alone (both channels) and of the analysis with the storage of
// its rows.
//
// With --so-niveis it prints instead: one trace stored again at each of
// the resting levels of --niveis and analysed after a reload (the filter's
// gain, latencies, amplitudes and judgements per level and channel), then
// the error boxes of the analysis of one trace per intensity at --escala.
//
//   bench_analysis [--tracados=N] [--ruido=UV] [--promediacoes=N] [--detalhes] [--despejo=FILE]
//                  [--intensidades=40,50,...] [--atraso=MS] [--escala=1µV] [--estimulos-por-epoca=200]
//                  [--so-niveis --niveis=800,3672,... --niveis-db=90]
//                  [benchmark options]
#include "../common/bench_main.h"
#include "common/simulador_local.h"
#include "common/simulator_process.h"
#include "common/test_database.h"
#include "acquisition/acquisition_run.h"
#include "acquisition/module_setup.h"
#include "acquisition/trace_load.h"
#include "analysis/amplitude_scale.h"
#include "analysis/automatic_analysis.h"
#include "analysis/criteria_limits.h"
#include "analysis/peak_search.h"
#include "config/typ_ini.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/module_protocol.h"
#include "acquisition/signal_encoding.h"
#include "display/digital_filter.h"
#include "display/linha_zero.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "common/tempos_rapidos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <climits>
#include <map>
#include <tuple>

namespace {

constexpr uint8_t BERA = 1;
constexpr uint8_t CANAL_ESTIMULADO = 2;  // the right ear is stimulated

struct Opcoes {
    int tracados = 20;
    double ruido_uv = 3.0;
    int promediacoes = 2000;
    bool detalhes = false;  // every miss on stderr
    QString despejo;        // file that receives every trace, for study of the misses
    std::vector<int> intensidades{40, 50, 60, 70, 80, 90, 100, 110};
    double atraso_ms = 0.25;  // how far past its norm each wave is put in the second pass
    QString escala = QStringLiteral("1µV");  // display scale of the runs (the start scale)
    int estimulos_por_epoca = 200;
    // The level table: one trace stored again at each of these resting levels.
    std::vector<int> niveis;
    int niveis_db = 90;
    bool so_niveis = false;  // the level table and the error-box count only
};

// One consultation with one BERA trace, the simulator on port 1, and the
// acquisition run wired as the window wires it.
class Ambiente {
public:
    explicit Ambiente(const Opcoes& o) : opcoes_(o)
    {
        simulator::Options so;
        so.stimuli_per_epoch = o.estimulos_por_epoca;
        so.noise_uv = o.ruido_uv;
        so.seed = 20261217;
        sim_ = std::make_unique<testsupport::SimuladorLocal>(so);

        platform::registro_usar_arquivo(dir_.filePath(QStringLiteral("Quorvel 2.2.ini")));
        testdb::load_factory(QString(), dir_.path());
        g_ini = g_ini_fabrica;
        gsub__carrega_type_ini();
        g_ini.str_aquisicao_tipo_promediacao = QStringLiteral("validas");
        g_ini.str_aquisicao_filtro_digital = QStringLiteral("NAO");
        g_ini.str_aquisicao_utilizar_escala_automatica = QStringLiteral("NAO");
        g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
        g_boo_modo_ajuste = false;
        define_dados_dispositivo(DadosDispositivo{});
        testsupport::tempos_rapidos();
        testsupport::configure_no_ports();
        testsupport::configure_port(1, sim_->caminho());
        g_ini.byt_gerais_porta_serial = 1;

        // What the program installs at start: the display's filter on the
        // loaded copy.
        gsub__instalar_filtro_digital();

        testdb::install_database(dir_.filePath(QStringLiteral("dados")));
        testdb::exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente) VALUES (1, 1, 1)"));
        testdb::exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                                    "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa, "
                                    "str_ouvido_visualizado, boo_checked_lista_exames, boo_filtro_digital, "
                                    "boo_linhas_comparacao, boo_mostrar_raro_frequente) "
                                    "VALUES (10, 1, 1, 1, 100, 1, 1, 'Direito', 0, 0, 0, 0)"));
        testdb::exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) "
                                    "VALUES (100, 'Tracado')"));
        ondas_.redimensionar(1, 9, 1, 1);

        controle_ = std::make_unique<aquisicao::ControleAquisicao>(msc_, tmr_, painel_, ondas_);
        controle_->contexto.lng_id_indice_consulta = 1;
        // As the window wires the run: the display's filter on each epoch's
        // analysed copy, and the redraw of the shown (stimulated) channel
        // only, which alone gets its offset and first-point height back.
        controle_->eventos.filtro_digital = [](matriz_amostras& m, int16_t n, uint8_t coluna) {
            int16_t pontos = n;
            gfun__filtro_digital(m, pontos, coluna);
        };
        controle_->eventos.redesenha = [this](const aquisicao::ParametrosRedesenho& r) {
            typ__ondas& onda = ondas_(BERA, r.byt_cod_tracado);
            bool ok = false;
            const int n = onda.str_numero_de_amostras.toInt(&ok);
            if (!ok || n <= 0)
                return;
            const bool manter = g_boo_manter_offset_sinal;
            g_boo_manter_offset_sinal = manter || r.manter_offset_sinal;
            matriz_amostras trabalho;
            gsub__aplica_relacao_fundo_escala(trabalho, onda.sng_sinal_filtrado, int16_t(n), r.str_fundo_escala,
                                              onda.Str_Fundo_Escala_Sinal_Aquisitado.at(CANAL_ESTIMULADO),
                                              CANAL_ESTIMULADO, onda);
            g_boo_manter_offset_sinal = manter;
        };
        controle_->eventos.carrega_painel_no_tracado = [this](uint8_t tipo, uint8_t tracado) {
            typ__ondas& t = ondas_(tipo, tracado);
            const device::PainelAquisicao& p = painel_.estimulo;
            t.Str_Estimulo = QString::number(p.sld__estimulo);
            t.Str_Mascaramento = QStringLiteral("---");
            t.Str_Frequencia = QString::number(p.sld__frequencia_estimulo);
            t.Str_Limite_Ruido = QString::number(p.sld__limite_ruido);
            t.Str_Janela_Temporal = p.cbo__janela_temporal.text;
            t.Str_Ouvido = QStringLiteral("Direito");
            t.Str_Tipo_Estimulo = QStringLiteral("Click");
            t.Str_Canal_Esquerdo_Fundo_Escala = painel_.amplificadores.ganho_esquerdo.text;
            t.Str_Canal_Direito_Fundo_Escala = painel_.amplificadores.ganho_direito.text;
            t.str_tipo_de_fone = QStringLiteral("TDH-39");
        };
        gsub__carrega_limites_analise(g_limites_analise, 1);
        pronto_ = !sim_->caminho().isEmpty() && g_limites_analise.size() > 1;
    }

    ~Ambiente()
    {
        gfun__porta_comunicacao_serial_fechar(msc_);
        controle_.reset();
        gsub__desconecta_bd();
        platform::registro_usar_arquivo(QString());
        testdb::clear_factory();
    }

    bool pronto() const { return pronto_; }
    const Opcoes& opcoes() const { return opcoes_; }
    typ__ondas_matriz& ondas() { return ondas_; }

    // Acquires trace 1 at `db` (10 ms window, right ear, click), leaving the
    // record as the run leaves it; with `alem_da_norma` every wave stands
    // that far past its norm. The truth the simulator used, or nothing when
    // the run did not store a trace.
    std::optional<simulator::OndasBera> adquire(int db, std::optional<double> alem_da_norma = std::nullopt)
    {
        sim_->modulo().define_bera_late(alem_da_norma);
        painel_.estimulo = device::painel_padrao(device::ABA_CLICK);
        painel_.estimulo.key_esquerdo = false;
        painel_.estimulo.key_direito = true;
        painel_.estimulo.sld__estimulo = db;
        painel_.estimulo.sld__limite_ruido = 100;
        painel_.estimulo.cbo__janela_temporal = device::combo(QStringLiteral("10ms"));
        painel_.amplificadores = device::amplificadores(
            QStringLiteral("100µV"), QStringLiteral("100Hz"), QStringLiteral("3000Hz"), QStringLiteral("NÃO"),
            QStringLiteral("100µV"), QStringLiteral("100Hz"), QStringLiteral("3000Hz"), QStringLiteral("NÃO"));
        painel_.estimulo.sld__numero_promediacoes = opcoes_.promediacoes;
        painel_.cbo__amplitudes = opcoes_.escala;
        // A run starts at the exam type's start scale.
        g_ini.exame[BERA].str_aquisicao_valor_escala_automatica = opcoes_.escala;
        ondas_(BERA, 1).boo_possui_sinal = false;  // no question before replacing the stored signal

        controle_->sub__iniciar_aquisicao(BERA, 1);
        if (controle_->resultado().fim != aquisicao::FimExecucao::Concluida || !sim_->modulo().verdade_bera()) {
            std::fprintf(stderr, "run at %d dB ended %d\n", db, int(controle_->resultado().fim));
            return std::nullopt;
        }
        return sim_->modulo().verdade_bera();
    }

    // The consultation's traces read back from the database.
    bool recarrega()
    {
        uint8_t tipo = BERA;
        if (!gfun__carrega_exames(1, 1, 1, tipo, ondas_)) {
            std::fprintf(stderr, "trace not loaded\n");
            return false;
        }
        return true;
    }

    // The analysis of every trace: the criterion of the settings, the range
    // left to the search.
    bool analisa()
    {
        typ__resultados_analise& r = ondas_(BERA, 1).resultados_analise;
        r.id_criterio_analise = 1;
        r.id_faixa = 0;
        bool ok = true;
        for (uint8_t canal : {1, 2})
            ok = sub__analisa_automaticamente_sinal(1, BERA, 1, canal, opcoes_.escala, ondas_)
                     == resultado_analise_automatica::Armazenada
                 && ok;
        return ok;
    }

    // The search alone on both channels, on the samples as stored, as the
    // analysis does it, without storage (the analysis that follows replaces
    // its results).
    void busca()
    {
        typ__ondas& onda = ondas_(BERA, 1);
        const int16_t n = int16_t(onda.str_numero_de_amostras.toInt());
        for (uint8_t canal : {1, 2})
            sub__analisar_sinal(onda.sng_sinal_filtrado, BERA, 1, g_limites_analise, n, ondas_, canal, INT16_MIN,
                                INT16_MAX, 100.0f, 898.0f, onda.Str_Fundo_Escala_Sinal_Aquisitado.at(canal));
    }

    // Rewrites the stored rows of trace 1 with each channel moved by a whole
    // number of units so that it rests (its median) at `nivel`, as a run
    // whose curve stood elsewhere would have stored it.
    bool armazena_no_nivel(int nivel)
    {
        for (int canal : {1, 2}) {
            QSqlQuery q(database::cnt_banco());
            q.prepare(QStringLiteral("SELECT Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra FROM "
                                     "Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames=10 AND Id_Canal=?"));
            q.addBindValue(canal);
            if (!q.exec() || !q.next())
                return false;
            const std::vector<int32_t> v =
                sinal::decodificar(sinal::bytes_do_valor(q.value(0)), sinal::bytes_por_amostra(q.value(1)));
            matriz_amostras m;
            for (size_t i = 0; i < v.size(); ++i)
                m(uint8_t(canal), int(i) + 1) = float(v[i]);
            const float zero = gfun__linha_zero_do_canal(m, uint8_t(canal), int16_t(v.size()));
            const int64_t passo = int64_t(nivel) - int64_t(std::floor(double(zero) + 0.5));
            std::vector<int64_t> novos;
            for (int32_t x : v) {
                if (int64_t(x) + passo < 0)
                    return false;
                novos.push_back(int64_t(x) + passo);
            }
            QSqlQuery u(database::cnt_banco());
            u.prepare(QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET Str_Sinal_Aquisitado=?, "
                                     "Str_numero_de_bytes_amostra='3' WHERE Id_indice_lista_exames=10 AND Id_Canal=?"));
            u.addBindValue(sinal::codificar_3_bytes(novos));
            u.addBindValue(canal);
            if (!u.exec())
                return false;
        }
        return true;
    }

private:
    Opcoes opcoes_;
    QTemporaryDir dir_;
    std::unique_ptr<testsupport::SimuladorLocal> sim_;
    platform::SerialPort msc_;
    platform::CommTimer tmr_;
    aquisicao::PainelExecucao painel_;
    typ__ondas_matriz ondas_;
    std::unique_ptr<aquisicao::ControleAquisicao> controle_;
    bool pronto_ = false;
};

Ambiente* g_ambiente = nullptr;

struct Contagem {
    int tracados = 0;
    int com_onda[3] = {0, 0, 0};
    int acertos[3] = {0, 0, 0};
    int nao_achados[3] = {0, 0, 0};
    double pior[3] = {0, 0, 0};  // of the waves found
    int com_amplitude[3] = {0, 0, 0};  // of the waves found, those with an amplitude measured
    // The pass with every wave past its norm.
    int alem_da_norma[3] = {0, 0, 0};  // waves that truly lie past their norm
    int anormais[3] = {0, 0, 0};       // of those, judged outside the criterion (2)
    double ms_total = 0;
    double ms_busca = 0;
};

const char* const NOMES[3] = {"I", "III", "V"};
const int POSICOES[3] = {1, 3, 5};
const char* const PASSOS[2] = {"after the run", "reloaded"};

// One line per trace: intensity, truth of I, III, V, what the analysis
// found (latency and code of I, III, V on the stimulated channel), the
// channel's vertical offset, then its display values before and after the
// display filter.
void despeja(QFile& f, int db, const simulator::OndasBera& verdade, typ__ondas& onda)
{
    const int16_t n = int16_t(onda.str_numero_de_amostras.toInt());
    const typ__resultados_analise& r = onda.resultados_analise;
    QByteArray linha = QByteArray::number(db);
    for (double l : verdade.latencia)
        linha += ' ' + QByteArray::number(l, 'f', 4);
    for (int slot : POSICOES)
        linha += ' ' + QByteArray::number(double(r.Latencia(CANAL_ESTIMULADO, slot)), 'f', 3) + ' '
                 + QByteArray::number(int(r.Analise(CANAL_ESTIMULADO, slot)));
    linha += ' ' + QByteArray::number(double(onda.Sng_Offset_Sinal.at(CANAL_ESTIMULADO)), 'f', 2);
    linha += ' ' + QByteArray::number(int(n));
    for (const matriz_amostras* m : {&onda.sng_sinal, &onda.sng_sinal_filtrado})
        for (int i = 1; i <= n; ++i)
            linha += ' ' + QByteArray::number(double((*m)(CANAL_ESTIMULADO, i)), 'f', 2);
    f.write(linha + '\n');
}

// Scores one channel of the analysed trace against the truth. Channel 1,
// the one not stimulated, carries no wave I.
void pontua(Contagem& c, const Opcoes& o, int db, const char* passo, uint8_t canal, bool atrasado,
            const simulator::OndasBera& verdade, const simulator::OndasBera& criterio, const typ__resultados_analise& r)
{
    for (int w = 0; w < 3; ++w) {
        if (verdade.latencia[w] <= 0 || (w == 0 && canal != CANAL_ESTIMULADO))
            continue;
        const int slot = POSICOES[w];
        const double achado = double(r.Latencia(canal, slot));
        if (atrasado) {
            // Past the norm by at least one sample (0.02 ms); a wave whose
            // window ends before that stays inside its norm.
            if (verdade.latencia[w] < criterio.latencia[w] + criterio.desvio[w] + 0.02)
                continue;
            ++c.alem_da_norma[w];
            if (r.Analise(canal, slot) == 2)
                ++c.anormais[w];
            else if (o.detalhes)
                std::fprintf(stderr, "%d dB %s channel %d wave %s %.3f past its norm: found %.3f code %d\n", db, passo,
                             int(canal), NOMES[w], verdade.latencia[w], achado, int(r.Analise(canal, slot)));
            continue;
        }
        ++c.com_onda[w];
        if (r.Analise(canal, slot) == 0) {
            ++c.nao_achados[w];
            if (o.detalhes)
                std::fprintf(stderr, "%d dB %s channel %d wave %s: truth %.3f not found\n", db, passo, int(canal),
                             NOMES[w], verdade.latencia[w]);
            continue;
        }
        if (r.Amplitude_resultante(canal, slot) > 0)
            ++c.com_amplitude[w];
        const double erro = std::abs(achado - verdade.latencia[w]);
        c.pior[w] = std::max(c.pior[w], erro);
        if (erro <= 0.1 + 1e-6)
            ++c.acertos[w];
        else if (o.detalhes)
            std::fprintf(stderr, "%d dB %s channel %d wave %s: truth %.3f found %.3f code %d amplitude %.2f\n", db,
                         passo, int(canal), NOMES[w], verdade.latencia[w], achado, int(r.Analise(canal, slot)),
                         double(r.Amplitude_resultante(canal, slot)));
    }
}

void tabela_precisao(Ambiente& amb, const Opcoes& o)
{
    // By intensity, pass (0 right after the run, 1 reloaded) and channel.
    std::map<std::tuple<int, int, int>, Contagem> contagens;
    std::map<int, int> falhas;
    QFile despejo(o.despejo);
    if (!o.despejo.isEmpty() && !despejo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(o.despejo));
    QElapsedTimer relogio;
    relogio.start();
    for (int db : o.intensidades) {
        const simulator::OndasBera criterio = simulator::ondas_bera_criterio(db);
        // Waves within their norms, then every wave past its norm.
        for (int k = 0; k < 2 * o.tracados; ++k) {
            const bool atrasado = k >= o.tracados;
            const auto verdade = amb.adquire(db, atrasado ? std::optional<double>(o.atraso_ms) : std::nullopt);
            if (!verdade) {
                ++falhas[db];
                continue;
            }
            for (int passo = 0; passo < 2; ++passo) {
                if (passo == 1 && !amb.recarrega()) {
                    ++falhas[db];
                    break;
                }
                QElapsedTimer t;
                t.start();
                amb.busca();
                const double ms_busca = double(t.nsecsElapsed()) / 1e6;
                t.start();
                const bool ok = amb.analisa();
                const double ms_total = double(t.nsecsElapsed()) / 1e6;
                if (!ok) {
                    ++falhas[db];
                    break;
                }
                if (passo == 1 && despejo.isOpen())
                    despeja(despejo, db, *verdade, amb.ondas()(BERA, 1));
                const typ__resultados_analise& r = amb.ondas()(BERA, 1).resultados_analise;
                for (uint8_t canal : {1, 2}) {
                    Contagem& c = contagens[{db, passo, canal}];
                    if (!atrasado) {
                        ++c.tracados;
                        c.ms_busca += ms_busca;
                        c.ms_total += ms_total;
                    }
                    pontua(c, o, db, PASSOS[passo], canal, atrasado, *verdade, criterio, r);
                }
            }
        }
    }
    std::printf("\nAutomatic analysis against the simulator's truth: %d traces per intensity and %d more with every "
                "wave %.2f ms past its norm, %d averages, noise %.1f uV rms, click, right ear stimulated (channel 2; "
                "channel 1 never drawn after the run), TDH-39, 10 ms, display scale %s, adult criterion (%.0f s)\n",
                o.tracados, o.tracados, o.atraso_ms, o.promediacoes, o.ruido_uv, qPrintable(o.escala),
                double(relogio.elapsed()) / 1000);
    std::printf("| dB  | pass          | ch | traces | I within 0.1 ms | III within 0.1 ms | V within 0.1 ms "
                "| worst error I / III / V (ms) | found with an amplitude: I / III / V "
                "| past the norm, judged 2: I / III / V | ms per trace, search "
                "| ms per trace, analysis with storage |\n");
    std::printf("|-----|---------------|----|--------|-----------------|-------------------|-----------------"
                "|------------------------------|--------------------------------------"
                "|--------------------------------------|----------------------"
                "|-------------------------------------|\n");
    auto parte = [](int a, int n) {
        return n == 0 ? QStringLiteral("-") : QStringLiteral("%1 % (%2/%3)").arg(100.0 * a / n, 0, 'f', 0).arg(a).arg(n);
    };
    for (const auto& [chave, c] : contagens) {
        const auto [intensidade, passo, canal] = chave;
        QStringList piores, anormais, amplitudes;
        for (int w = 0; w < 3; ++w) {
            amplitudes << parte(c.com_amplitude[w], c.com_onda[w] - c.nao_achados[w]);
            QString p = c.com_onda[w] == 0 ? QStringLiteral("-") : QString::number(c.pior[w], 'f', 2);
            if (c.nao_achados[w])
                p += QStringLiteral(" (%1 not found)").arg(c.nao_achados[w]);
            piores << p;
            anormais << parte(c.anormais[w], c.alem_da_norma[w]);
        }
        std::printf("| %3d | %-13s | %2d | %6d | %-15s | %-17s | %-15s | %-28s | %-36s | %-36s | %20.3f | %35.3f |\n",
                    intensidade, PASSOS[passo], canal, c.tracados, qPrintable(parte(c.acertos[0], c.com_onda[0])),
                    qPrintable(parte(c.acertos[1], c.com_onda[1])), qPrintable(parte(c.acertos[2], c.com_onda[2])),
                    qPrintable(piores.join(QStringLiteral(" / "))), qPrintable(amplitudes.join(QStringLiteral(" / "))),
                    qPrintable(anormais.join(QStringLiteral(" / "))),
                    c.tracados ? c.ms_busca / c.tracados : 0.0, c.tracados ? c.ms_total / c.tracados : 0.0);
    }
    for (const auto& [intensidade, n] : falhas)
        std::printf("| %3d | %d traces not acquired, not loaded or not analysed |\n", intensidade, n);
    std::fflush(stdout);
}

// Figure of the stored level: one run at `niveis_db`, its rows stored again
// at each level and reloaded through the program's filter, both channels
// analysed. Printed per level and channel: the filter's gain correction on
// the loaded copy, and latency, amplitude (crest to valley) and judgement of
// I, III and V, with the error boxes the analysis raised.
void tabela_niveis(Ambiente& amb, const Opcoes& o, const platform::PromptScript& script)
{
    const auto verdade = amb.adquire(o.niveis_db);
    if (!verdade) {
        std::printf("no trace acquired\n");
        return;
    }
    std::printf("\nOne right %d dB trace (truth I/III/V %.2f / %.2f / %.2f ms), display scale %s, stored again at "
                "each resting level (median of the channel), reloaded through the program's filter and analysed\n",
                o.niveis_db, verdade->latencia[0], verdade->latencia[1], verdade->latencia[2], qPrintable(o.escala));
    std::printf("| level | ch | filter gain | I ms / uV / code | III ms / uV / code | V ms / uV / code | error boxes |\n");
    std::printf("|-------|----|-------------|------------------|--------------------|------------------|-------------|\n");
    std::vector<int> niveis{0};  // 0: as the run stored it
    niveis.insert(niveis.end(), o.niveis.begin(), o.niveis.end());
    for (int nivel : niveis) {
        if (nivel > 0 && !amb.armazena_no_nivel(nivel)) {
            std::printf("| %5d | level not stored |\n", nivel);
            continue;
        }
        if (!amb.recarrega())
            continue;
        typ__ondas& onda = amb.ondas()(BERA, 1);
        const int16_t n = int16_t(onda.str_numero_de_amostras.toInt());
        float ganho[3] = {0, 0, 0};
        float repouso[3] = {0, 0, 0};
        for (uint8_t canal : {1, 2}) {
            matriz_amostras copia = onda.sng_sinal;
            int16_t pontos = n;
            repouso[canal] = gfun__linha_zero_do_canal(onda.sng_sinal, canal, n);
            ganho[canal] = gfun__filtro_digital_ganho(copia, pontos, canal);
        }
        const qsizetype antes = script.message_texts().size();
        amb.analisa();
        const qsizetype erros = script.message_texts().size() - antes;
        const typ__resultados_analise& r = onda.resultados_analise;
        for (uint8_t canal : {1, 2}) {
            QStringList celulas;
            for (int slot : POSICOES)
                celulas << QStringLiteral("%1 / %2 / %3")
                               .arg(double(r.Latencia(canal, slot)), 0, 'f', 2)
                               .arg(double(r.Amplitude_resultante(canal, slot)), 0, 'f', 2)
                               .arg(int(r.Analise(canal, slot)));
            std::printf("| %5.0f | %2d | %11.4f | %-16s | %-18s | %-16s | %11lld |\n", double(repouso[canal]), int(canal),
                        double(ganho[canal]), qPrintable(celulas[0]), qPrintable(celulas[1]), qPrintable(celulas[2]),
                        canal == 1 ? (long long)erros : 0LL);
        }
    }
    std::fflush(stdout);
}

// Error boxes of the analysis: traces acquired one per intensity at the
// options' scale, each analysed right after its run and after a reload.
void conta_caixas_de_erro(Ambiente& amb, const Opcoes& o, const platform::PromptScript& script)
{
    int tracados = 0, erros = 0, com_erro = 0;
    std::printf("\nTraces acquired at display scale %s, analysed after the run and after a reload\n",
                qPrintable(o.escala));
    std::printf("| dB | pass | rest ch1 / ch2 | gain ch1 / ch2 | V ch2 ms / uV / code | error boxes |\n");
    std::printf("|----|------|----------------|----------------|----------------------|-------------|\n");
    for (int db : o.intensidades) {
        if (!amb.adquire(db))
            continue;
        ++tracados;
        int deste = 0;
        for (int passo = 0; passo < 2; ++passo) {
            if (passo == 1 && !amb.recarrega())
                break;
            typ__ondas& onda = amb.ondas()(BERA, 1);
            const int16_t n = int16_t(onda.str_numero_de_amostras.toInt());
            float ganho[3] = {0, 0, 0}, repouso[3] = {0, 0, 0};
            for (uint8_t canal : {1, 2}) {
                matriz_amostras copia = onda.sng_sinal;
                int16_t pontos = n;
                repouso[canal] = gfun__linha_zero_do_canal(onda.sng_sinal, canal, n);
                ganho[canal] = gfun__filtro_digital_ganho(copia, pontos, canal);
            }
            const qsizetype antes = script.message_texts().size();
            amb.analisa();
            const int novos = int(script.message_texts().size() - antes);
            deste += novos;
            const typ__resultados_analise& r = onda.resultados_analise;
            std::printf("| %3d | %-13s | %6.0f / %6.0f | %7.3f / %7.3f | %.2f / %.2f / %d | %d |\n", db, PASSOS[passo],
                        double(repouso[1]), double(repouso[2]), double(ganho[1]), double(ganho[2]),
                        double(r.Latencia(2, 5)), double(r.Amplitude_resultante(2, 5)), int(r.Analise(2, 5)), novos);
        }
        erros += deste;
        com_erro += deste > 0 ? 1 : 0;
    }
    std::printf("%d traces, %d with an error box, %d error boxes in all\n", tracados, com_erro, erros);
    std::fflush(stdout);
}

// Why the speed benchmarks have no trace to work on ("" when they have
// one), and the truth of that 80 dB trace.
QString g_sem_tracado;
std::optional<simulator::OndasBera> g_verdade_80;

// Why the trace does not carry, found where the simulator put them, the
// waves it holds (as the accuracy table scores them: wave I on the
// stimulated channel only), or "". Found means within the wave's tolerance
// of the criterion, which tells the wave from its neighbours; how close to
// the truth is the accuracy table's figure, not this check's.
QString ondas_fora(const typ__resultados_analise& r, const simulator::OndasBera& verdade)
{
    QStringList fora;
    int esperadas = 0;
    for (uint8_t canal : {1, 2})
        for (int w = 0; w < 3; ++w) {
            if (verdade.latencia[w] <= 0 || (w == 0 && canal != CANAL_ESTIMULADO))
                continue;
            ++esperadas;
            const int slot = POSICOES[w];
            const double achado = double(r.Latencia(canal, slot));
            if (r.Analise(canal, slot) == 0)
                fora << QStringLiteral("channel %1 wave %2 not found").arg(canal).arg(QLatin1String(NOMES[w]));
            else if (std::abs(achado - verdade.latencia[w]) > verdade.desvio[w] + 1e-6)
                fora << QStringLiteral("channel %1 wave %2 found at %3 ms, truth %4 ms (tolerance %5 ms)")
                            .arg(canal)
                            .arg(QLatin1String(NOMES[w]))
                            .arg(achado, 0, 'f', 2)
                            .arg(verdade.latencia[w], 0, 'f', 2)
                            .arg(verdade.desvio[w], 0, 'f', 2);
        }
    if (esperadas == 0)
        return QStringLiteral("80 dB trace: the simulator put no wave in it");
    return fora.isEmpty() ? QString() : QStringLiteral("80 dB trace: ") + fora.join(QStringLiteral("; "));
}

// Forgets the latencies and judgements found, so that what a benchmark
// checks afterwards is its own work.
void esquece_ondas(typ__resultados_analise& r)
{
    for (uint8_t canal : {1, 2})
        for (int slot : POSICOES) {
            r.Analise(canal, slot) = 0;
            r.Latencia(canal, slot) = 0;
        }
}

// The analysis of one loaded 80 dB trace, both channels, with the storage
// of their 28 rows in two transactions.
void BM_AnaliseAutomatica_Tracado(benchmark::State& state)
{
    if (!g_sem_tracado.isEmpty()) {
        bench::falha(state, g_sem_tracado);
        return;
    }
    typ__resultados_analise& r = g_ambiente->ondas()(BERA, 1).resultados_analise;
    esquece_ondas(r);
    for (auto _ : state) {
        if (!g_ambiente->analisa()) {
            bench::falha(state, QStringLiteral("the analysis of the 80 dB trace was not stored"));
            break;
        }
    }
    if (const QString erro = ondas_fora(r, *g_verdade_80); !state.error_occurred() && !erro.isEmpty())
        bench::falha(state, QStringLiteral("analysis: ") + erro);
}

// The search alone (both channels), on the samples as stored.
void BM_BuscaPicos_Tracado(benchmark::State& state)
{
    if (!g_sem_tracado.isEmpty()) {
        bench::falha(state, g_sem_tracado);
        return;
    }
    typ__resultados_analise& r = g_ambiente->ondas()(BERA, 1).resultados_analise;
    esquece_ondas(r);
    for (auto _ : state)
        g_ambiente->busca();
    if (const QString erro = ondas_fora(r, *g_verdade_80); !erro.isEmpty())
        bench::falha(state, QStringLiteral("search: ") + erro);
}

BENCHMARK(BM_AnaliseAutomatica_Tracado)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuscaPicos_Tracado)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Opcoes o;
    std::vector<char*> resto;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--tracados=")))
            o.tracados = a.section(QLatin1Char('='), 1).toInt();
        else if (a.startsWith(QLatin1String("--ruido=")))
            o.ruido_uv = a.section(QLatin1Char('='), 1).toDouble();
        else if (a.startsWith(QLatin1String("--intensidades="))) {
            o.intensidades.clear();
            for (const QString& t : a.section(QLatin1Char('='), 1).split(QLatin1Char(',')))
                o.intensidades.push_back(t.toInt());
        } else if (a.startsWith(QLatin1String("--despejo=")))
            o.despejo = a.section(QLatin1Char('='), 1);
        else if (a == QLatin1String("--detalhes"))
            o.detalhes = true;
        else if (a.startsWith(QLatin1String("--promediacoes=")))
            o.promediacoes = a.section(QLatin1Char('='), 1).toInt();
        else if (a.startsWith(QLatin1String("--estimulos-por-epoca=")))
            o.estimulos_por_epoca = a.section(QLatin1Char('='), 1).toInt();
        else if (a.startsWith(QLatin1String("--escala=")))
            o.escala = a.section(QLatin1Char('='), 1);
        else if (a.startsWith(QLatin1String("--niveis="))) {
            for (const QString& t : a.section(QLatin1Char('='), 1).split(QLatin1Char(',')))
                o.niveis.push_back(t.toInt());
        } else if (a.startsWith(QLatin1String("--niveis-db=")))
            o.niveis_db = a.section(QLatin1Char('='), 1).toInt();
        else if (a == QLatin1String("--so-niveis"))
            o.so_niveis = true;
        else if (a.startsWith(QLatin1String("--atraso=")))
            o.atraso_ms = a.section(QLatin1Char('='), 1).toDouble();
        else
            resto.push_back(argv[i]);
    }
    platform::PromptScript sem_perguntas;
    struct Relata {
        platform::PromptScript& s;
        ~Relata()
        {
            for (const QString& m : s.message_texts())
                std::fprintf(stderr, "message: %s\n", qPrintable(m));
        }
    } relata{sem_perguntas};
    Ambiente amb(o);
    if (!amb.pronto()) {
        std::fprintf(stderr, "the simulator or the adult criterion is not available\n");
        if (o.so_niveis)
            return 1;
        // The benchmarks still run, to report it.
        g_sem_tracado = QStringLiteral("the simulator or the adult criterion is not available");
    } else {
        g_ambiente = &amb;
        if (o.so_niveis) {
            tabela_niveis(amb, o, sem_perguntas);
            conta_caixas_de_erro(amb, o, sem_perguntas);
            g_ambiente = nullptr;
            return 0;
        }
        tabela_precisao(amb, o);
        // The speed benchmarks run on an 80 dB trace.
        g_verdade_80 = amb.adquire(80);
        if (!g_verdade_80)
            g_sem_tracado = bench::com_mensagem(QStringLiteral("no 80 dB trace was acquired"), sem_perguntas);
        else if (!amb.recarrega())
            g_sem_tracado = bench::com_mensagem(QStringLiteral("the 80 dB trace was not reloaded"), sem_perguntas);
    }
    int n = int(resto.size());
    benchmark::Initialize(&n, resto.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ambiente = nullptr;
    return 0;
}
