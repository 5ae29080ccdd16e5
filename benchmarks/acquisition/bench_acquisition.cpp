// Speed of the acquisition road: the program's time per epoch (checks,
// decode, averaging, display filter and trace redraw) against the epoch's
// time on the wire, and the opening of a full consultation until the
// acquisition window is drawn.
#include "../common/bench_main.h"
#include "acquisition/averaging.h"
#include "acquisition/epoch.h"
#include "acquisition/signal_encoding.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "config/config.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "display/curve_plot.h"
#include "display/digital_filter.h"
#include "display/signal_picture.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/records_state.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A BERA reply to "R" of a 10 ms window: 2 x 500 running sums, 4,007 bytes.
QByteArray epoca_bera(const aquisicao::GeometriaEpoca& g, int k, QRandomGenerator& rnd)
{
    // The reply is 6 header bytes, 2 x 500 sums of 4 bytes and 1 check byte: 6 + 4000 + 1 = 4007.
    QByteArray r;
    // Appends the low byte first: 640, the count at k = 64, is 0x0280 and goes out as 0x80, 0x02.
    auto u16 = [&](int v) {
        r.append(char(v & 0xFF));
        r.append(char((v >> 8) & 0xFF));
    };
    // The same 10 * k multiplies each sum below, so header and sums must change together for the
    // averages to stay near 2047.
    u16(10 * k);
    u16(10 * k);
    u16(0);
    const int n = int(g.amostras_por_bloco);
    for (int b = 0; b < g.blocos; ++b)
        for (int i = 0; i < n; ++i) {
            // A sum is the count times a mean from 2007 to 2086, since bounded() leaves out its
            // upper end. At k = 64 the largest is 640 * 2086 = 1,335,040, well inside 32 bits.
            const uint32_t soma = uint32_t(10 * k) * uint32_t(2047 + rnd.bounded(-40, 40));
            for (int s = 0; s < 4; ++s)
                r.append(char((soma >> (8 * s)) & 0xFF));
        }
    // The check byte is the sum of the bytes before it, modulo 256, so it has to be computed once
    // header and sums are in place and before it is appended itself.
    int c = 0;
    for (char ch : r)
        c += uint8_t(ch);
    r.append(char(c & 0xFF));
    return r;
}

// Per epoch: the checks, the decode, averaging with rejection, the display
// filter of both channels and the redraw of grid and curves.
void BM_EpocaBera(benchmark::State& state)
{
    const bool desenhar = state.range(0) != 0;
    const auto g = *aquisicao::calcula_geometria(1, QStringLiteral("10ms"), 100000);
    // A fixed seed gives the same 64 epochs on every run, which keeps timings comparable. They are
    // built before the timed loop, so making them costs the figure nothing.
    QRandomGenerator rnd(7);
    std::vector<QByteArray> epocas;
    for (int k = 1; k <= 64; ++k)
        epocas.push_back(epoca_bera(g, k, rnd));
    // The wire time reported at the end assumes 4,007 bytes; a geometry of another size would make
    // that comparison meaningless, so the benchmark stops here.
    if (epocas.front().size() != 4007) {
        state.SkipWithError("unexpected epoch size");
        return;
    }
    typ__ondas onda;
    aquisicao::PainelExecucao painel;
    aquisicao::ContextoEpoca ctx;
    ctx.str_aquisicao_tipo_promediacao = QStringLiteral("validas");
    ctx.str_aquisicao_utilizar_escala_automatica = QStringLiteral("NAO");
    ctx.teto_gerados = g.teto_gerados;
    painel.estimulo.sld__limite_ruido = 100;
    aquisicao::EstadoPromediacao estado;
    platform::PictureBox pic(456, 393);
    gsub__configura_picture(pic, 4295, 910, 0);
    // The filter gets a local copy of the point count, so whatever it does to that argument stays
    // inside this call.
    const aquisicao::FiltroDigital filtro = [](matriz_amostras& m, int16_t n, uint8_t c) {
        int16_t pontos = n;
        gfun__filtro_digital(m, pontos, c);
    };
    size_t i = 0;
    for (auto _ : state) {
        const QByteArray& resposta = epocas[i++ % epocas.size()];
        // i has already advanced, so a remainder of 1 means epocas[0] is in hand: i is 1 on the
        // first pass and 65 on the 65th. The counts then fall from 640 back to 10, and averaging
        // has to start afresh with them.
        if (i % epocas.size() == 1)
            estado = aquisicao::EstadoPromediacao{};
        // A refused epoch would skip the decode and the averaging and give a flattering time, so
        // it ends the benchmark instead.
        if (aquisicao::verifica_epoca(resposta, g.bytes_por_epoca) != aquisicao::VerificacaoEpoca::Ok) {
            state.SkipWithError("epoch refused");
            return;
        }
        // The header goes first: it creates the record that decodifica_valores then fills with the
        // samples.
        aquisicao::EpocaDecodificada e = aquisicao::decodifica_cabecalho(resposta, g);
        aquisicao::decodifica_valores(resposta, g, e);
        bool redesenhar = false;
        // The redraw flag is received but not consulted: the benchmark's argument decides on
        // drawing, so every iteration of a run does the same work.
        aquisicao::processa_epoca(e, onda, painel, ctx, estado, &redesenhar);
        aquisicao::atualiza_tracado(onda, painel, painel.cbo__amplitudes, 1, e.n, false, estado.primeira_epoca, filtro);
        // Cleared only after atualiza_tracado has been given it, so the later epochs of the cycle
        // pass false.
        estado.primeira_epoca = false;
        // The filter has already run inside the call above, so argument 0 leaves out only the grid
        // and the curves.
        if (!desenhar)
            continue;
        parametros_grade_sinal grade;
        grade.sng_janela_tempo = 10;
        gsub__desenha_grade_sinal(pic, grade);
        for (int c = 1; c <= 2; ++c) {
            float primeiro = 0;
            gsub__plota_sinal(onda.sng_sinal_filtrado, int16_t(e.n), pic, c == 1 ? 0xFF0000 : 0x0000FF,
                              onda.Sng_Offset_Sinal[size_t(c)], 0, 4096, 100, 898, uint8_t(c), 0,
                              QStringLiteral("NAO"), primeiro);
        }
        // Makes the drawing's result observed, so the compiler cannot discard work that nothing
        // else reads.
        benchmark::DoNotOptimize(pic.journal().size());
    }
    // 4,007 bytes at 115,200 baud, 10 bits a byte.
    const double fio_ms = 4007.0 * 10.0 / 115200.0 * 1000.0;
    // 40,070 bits at 115,200 a second take about 347.8 ms. An iteration shorter than that keeps up
    // with the line.
    state.counters["wire_ms"] = fio_ms;
    // kIsRate divides the count by the elapsed time, so this shows epochs per second.
    state.counters["epochs"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Argument 1: with the redraw; 0: checks, decode, averaging and filter only.
BENCHMARK(BM_EpocaBera)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A consultation with 99 traces in each of 7 exam types, 1,000 samples per
// channel, loaded and shown in the acquisition window until it is drawn.
class Consulta {
public:
    // Stops at the first step that fails and leaves the reason in erro; callers must test it
    // before using the database or the globals.
    Consulta()
    {
        if (!dir_.isValid()) {
            erro = QStringLiteral("no temporary folder: ") + dir_.errorString();
            return;
        }
        // Comes before any settings call below, so that they work on the file in the temporary
        // folder.
        platform::registro_usar_arquivo(dir_.filePath(QStringLiteral("Quorvel 2.2.ini")));
        gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
        gsub__define_pasta_programa_fabrica(dir_.path());
        // Emptied first, then filled by codes 0 to 9; only the complete factory set is copied into
        // g_ini.
        g_ini_fabrica = typ__ini{};
        for (uint8_t codigo = 0; codigo <= 9; ++codigo)
            gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
        g_ini = g_ini_fabrica;
        gsub__carrega_type_ini();
        const QString dados = dir_.filePath(QStringLiteral("dados"));
        QDir().mkpath(dados);
        platform::PromptScript quieto;
        // The order matters and || keeps it: the file is created, then connected, then its tables
        // are checked, each step only if the one before succeeded.
        if (!database::create_installed_database(database::database_file(dados)) || !gsub__conecta_bd(dados).ok() ||
            !gsub__verifica_tabelas_se_necessitam_alteracao()) {
            erro = bench::com_mensagem(QStringLiteral("cannot create the database in ") + dados, quieto);
            return;
        }
        QSqlQuery q(database::cnt_banco());
        if (!q.exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Paciente')")) ||
            !q.exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                                   "VALUES (1, 1, 1, '2026-12-01')"))) {
            erro = QStringLiteral("the patient and the consultation were not written");
            return;
        }
        // Values run from 8,000,000 to 8,001,999, under the 16,777,215 that 3 bytes can hold. The
        // ramp wraps: i = 54 adds 1998, i = 55 adds 2035 % 2000 = 35.
        std::vector<int64_t> valores(1000);
        for (int i = 0; i < 1000; ++i)
            valores[size_t(i)] = 8000000 + (i * 37) % 2000;
        const QByteArray sinal = sinal::codificar_3_bytes(valores);
        // One transaction covers all the traces: it spares a commit per insert, and a failure part
        // way can be rolled back whole.
        database::cnt_banco().transaction();
        for (uint8_t tipo : {1, 2, 3, 4, 5, 7, 8}) {
            QStringList combo;
            for (int t = 1; t <= 99; ++t) {
                // The returned text is taken as the trace's id_exame. The query below turns it
                // into the list row's own id, which the signal rows refer to, and finding no row
                // counts as a failed addition.
                const QString r = gsub__aquisicao_exame_incluir(1, tipo, 2, combo, false, 0, g_ini, "TDH-39", "");
                QSqlQuery s(database::cnt_banco());
                s.prepare(QStringLiteral("SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames WHERE "
                                         "id_indice_consulta=1 AND id_tipo_exame=? AND id_exame=?"));
                s.addBindValue(tipo);
                s.addBindValue(r.toInt());
                if (!s.exec() || !s.next()) {
                    erro = bench::com_mensagem(QStringLiteral("trace %1 of exam type %2 was not added").arg(t).arg(tipo),
                                               quieto);
                    database::cnt_banco().rollback();
                    return;
                }
                const qint64 lista = s.value(0).toLongLong();
                for (int canal = 1; canal <= 2; ++canal) {
                    QSqlQuery ins(database::cnt_banco());
                    ins.prepare(QStringLiteral(
                        "INSERT INTO Consulta_Sinais_aquisitados (Id_indice_lista_exames, Id_Canal, "
                        "Str_Fundo_Escala_Sinal_Aquisitado, Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, "
                        "Sng_Offset_Sinal, Str_Fundo_Escala_Visualizacao_Aquisicao, Str_Estimulos_Gerados, "
                        "Str_Estimulos_Promediados) VALUES (?, ?, '1µV', ?, '3', 0, '1µV', '2100', '2000')"));
                    ins.addBindValue(lista);
                    ins.addBindValue(canal);
                    ins.addBindValue(sinal);
                    if (!ins.exec()) {
                        erro = QStringLiteral("the signal of trace %1 of exam type %2 was not written").arg(t).arg(tipo);
                        database::cnt_banco().rollback();
                        return;
                    }
                }
            }
        }
        if (!database::cnt_banco().commit()) {
            erro = QStringLiteral("the consultation's traces were not stored");
            return;
        }
        // Set only after the commit, to the ids inserted above.
        g_lng_id_paciente = 1;
        g_lng_id_indice_consulta = 1;
    }
    // The body runs before dir_ is destroyed, so the database is disconnected before its folder is
    // removed.
    ~Consulta()
    {
        gsub__desconecta_bd();
        platform::registro_usar_arquivo(QString());
    }

    QString erro;  // why the consultation could not be made, or ""

private:
    QTemporaryDir dir_;
};

// The exam types of the consultation, 99 traces each.
constexpr uint8_t TIPOS_CONSULTA[] = {1, 2, 3, 4, 5, 7, 8};

// Loads the whole consultation into g_ondas; why it did not load every
// trace with its signal, or "".
QString carrega_consulta(const platform::PromptScript& quieto)
{
    uint8_t tipo = 0;
    if (!gfun__carrega_exames(1, 1, 0, tipo, g_ondas))
        return bench::com_mensagem(QStringLiteral("the consultation did not load"), quieto);
    int com_sinal = 0;
    // The limits are tested before g_ondas is indexed, so a matrix loaded too small lowers the
    // count instead of being read out of range.
    for (uint8_t t : TIPOS_CONSULTA)
        for (int e = 1; e <= 99; ++e)
            com_sinal += t <= g_ondas.tipo_final() && e <= g_ondas.exame_final() && g_ondas(t, e).boo_possui_sinal ? 1 : 0;
    // 99 traces x 7 types = 693. The message spells that number out, and the constructor has its
    // own list of types; all three must change together.
    if (com_sinal != 99 * int(std::size(TIPOS_CONSULTA)))
        return QStringLiteral("%1 of the 693 traces loaded with their signal").arg(com_sinal);
    return {};
}

// Built on the first call and shared by the three benchmarks that use it. Each calls it before its
// timed loop, which keeps the inserts out of the figures.
Consulta& consulta()
{
    static Consulta c;
    return c;
}

// Each iteration pays for the load, the building of the window, its first drawing and its
// destruction.
void BM_AbreConsulta99x7(benchmark::State& state)
{
    if (!consulta().erro.isEmpty()) {
        bench::falha(state, consulta().erro);
        return;
    }
    platform::PromptScript quieto;
    for (auto _ : state) {
        const QString erro = carrega_consulta(quieto);
        frm__22_aquisicao janela;
        janela.resize(1260, 950);
        janela.show();
        janela.Form_Load();
        // repaint() draws at once rather than queueing, and processEvents() delivers what is still
        // pending, so the drawing falls inside the timed iteration.
        janela.repaint();
        QCoreApplication::processEvents();
        // A load error is reported in preference to the trace count, which would only be its
        // consequence.
        if (!erro.isEmpty() || janela.cbo__tracados->count() != 99) {
            bench::falha(state, erro.isEmpty() ? QStringLiteral("the window lists %1 traces, not 99")
                                                     .arg(janela.cbo__tracados->count())
                                               : erro);
            break;
        }
    }
    // Shows how many messages the script collected, since a message raised during the opening
    // would otherwise go unseen.
    state.counters["messages"] = double(quieto.message_texts().size());
}
BENCHMARK(BM_AbreConsulta99x7)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window alone on loaded traces: building it, and its load and first activation.
void BM_JanelaSobreTracadosCarregados(benchmark::State& state)
{
    if (!consulta().erro.isEmpty()) {
        bench::falha(state, consulta().erro);
        return;
    }
    platform::PromptScript quieto;
    // Loaded once, outside the loop, so the loader's time stays out of the window's.
    if (const QString erro = carrega_consulta(quieto); !erro.isEmpty()) {
        bench::falha(state, erro);
        return;
    }
    for (auto _ : state) {
        frm__22_aquisicao janela;
        janela.resize(1260, 950);
        janela.show();
        // Argument 0 times only building and showing; the difference from argument 1 is the cost
        // of Form_Load and the repaint.
        if (state.range(0)) {
            janela.Form_Load();
            janela.repaint();
        }
        QCoreApplication::processEvents();
        // Built, the window is up; loaded, it lists the traces.
        if (!janela.isVisible() || (state.range(0) && janela.cbo__tracados->count() != 99)) {
            bench::falha(state, QStringLiteral("the window is not up with its traces (%1 listed)")
                                    .arg(janela.cbo__tracados->count()));
            break;
        }
    }
}
BENCHMARK(BM_JanelaSobreTracadosCarregados)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The loader alone, the first suspect of a slow opening.
void BM_CarregaConsulta99x7(benchmark::State& state)
{
    if (!consulta().erro.isEmpty()) {
        bench::falha(state, consulta().erro);
        return;
    }
    platform::PromptScript quieto;
    // Each pass loads over the g_ondas left by the one before, and the time includes the count of
    // traces with signal.
    for (auto _ : state) {
        if (const QString erro = carrega_consulta(quieto); !erro.isEmpty()) {
            bench::falha(state, erro);
            break;
        }
    }
}
BENCHMARK(BM_CarregaConsulta99x7)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen lets
    // the windows be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt removes the arguments it knows from argv, and the benchmark library then parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
