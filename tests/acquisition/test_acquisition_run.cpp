// Whole evoked-potential runs against the module simulator: averages and
// counts, noise rejection by the module, stop in the middle, storage.
#include "test_acquisition_fixture.h"

#include "acquisition/signal_encoding.h"
#include "config/typ_ini.h"
#include "database/database.h"

#include <QSqlQuery>

using namespace aquisicao_teste;
using aquisicao::FimExecucao;

namespace {

class AquisicaoCompleta : public AquisicaoFixture {};

TEST_F(AquisicaoCompleta, BeraRunAveragesToAPhysiologicalWaveVAndStoresItsCounts)
{
    const QString verdade = dir.file("verdade.txt");
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=40", "--seed=11", "--truth=" + verdade});
    aponta_porta_1(sim.path());
    // A stale channel of an earlier signal of the trace goes at the start.
    exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal) "
         "VALUES (500, 10, 3)");
    painel_bera(200);
    int epocas = 0;
    controle->eventos.apos_epoca = [&](const aquisicao::EpocaDecodificada& e, const aquisicao::EstadoPromediacao& s) {
        ++epocas;
        // The counters on screen follow the module's running counts.
        EXPECT_EQ(s.validos, e.promediados);
        EXPECT_TRUE(painel.lbl__estimulos_gerados2.startsWith(QString::number(e.gerados) + " - "));
        EXPECT_TRUE(painel.lbl__valor_rejeitados.startsWith(QString::number(e.gerados - e.promediados) + " - "));
        EXPECT_EQ(painel.lbl__valor_raros_rejeitados, painel.lbl__valor_rejeitados);
    };
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    const auto& r = controle->resultado();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    ASSERT_EQ(r.fim, FimExecucao::Concluida);
    EXPECT_FALSE(controle->fboo_fazendo_aquisicao);
    EXPECT_FALSE(r.falha);
    EXPECT_TRUE(r.armazenado);
    EXPECT_GE(r.validos, 200);
    EXPECT_EQ(r.validos, r.gerados);  // noise limit 100%: nothing rejected
    EXPECT_EQ(r.epocas, epocas);
    EXPECT_EQ(r.n, 500);
    EXPECT_EQ(redesenhos, epocas);

    const typ__ondas& o = ondas(1, 1);
    EXPECT_TRUE(o.boo_possui_sinal);
    EXPECT_EQ(o.str_rotulo_tracado, "01-080D");
    EXPECT_EQ(o.str_numero_de_amostras, "500");
    EXPECT_EQ(o.Str_Promediacoes, QString::number(r.validos));
    EXPECT_EQ(o.Str_Estimulos_Gerados_canais_1_2, QString::number(r.gerados));
    EXPECT_EQ(o.Str_Fundo_Escala_Sinal_Aquisitado[1], "1µV");
    EXPECT_EQ(o.Str_Sinal_Aquisitado[1].size(), 1500);

    // Wave V of the stimulated (right) ear, between 4.5 and 8 ms.
    // The simulator puts it within one deviation of the adult criterion's 6.01 ms at 80 dB.
    const double latencia = latencia_pico(1, 1, 2, 50000, 4.5, 8.0);
    EXPECT_NEAR(latencia, 6.01, 0.48 + 0.06);
    // The simulator program wrote the waves it drew, one line for the run:
    // no wave I at 80 dB, III and V within one deviation of 4.01 and 6.01 ms,
    // and the crest of the stored trace where it put V (its raw samples
    // carry some residual noise).
    const QStringList verdades =
        QString::fromLatin1(testsupport::read_file(verdade)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(verdades.size(), 1);
    const QStringList campos = verdades[0].split(QLatin1Char(' '));
    ASSERT_EQ(campos.size(), 8) << verdades[0].toStdString();
    EXPECT_EQ(campos.mid(0, 5), (QStringList{"BERA", "80", "I", "0.000", "III"}));
    EXPECT_EQ(campos[6], "V");
    EXPECT_NEAR(campos[5].toDouble(), 4.01, 0.56 + 1e-3);
    EXPECT_NEAR(campos[7].toDouble(), 6.01, 0.48 + 1e-3);
    EXPECT_NEAR(latencia, campos[7].toDouble(), 0.1);

    // The averages slider keeps the number programmed; the final counters add up.
    EXPECT_EQ(painel.estimulo.sld__numero_promediacoes, 200);
    EXPECT_EQ(painel.lbl__valor_promediacoes, "200");
    EXPECT_EQ(painel.lbl__estimulos_gerados2, QString::number(r.gerados) + " - 100,00%");
    EXPECT_EQ(painel.lbl__valor_rejeitados, "0 - 0,00%");
    EXPECT_EQ(painel.lbl__amplitude_tracado_valor, "1µV");
    EXPECT_EQ(painel.lbl__nome_procedimento, QString());  // no set-up step is in progress any more
    EXPECT_EQ(painel.ponteiro, 0);
    EXPECT_TRUE(painel.fra__status_aquisicao_visivel);
    EXPECT_EQ(painel.legenda_promediacao, "Promediação pelas amostras válidas");

    // Stored: two channels with their counts, the stale channel gone.
    const QMap<int, QString> linhas = linhas_sinal(10);
    EXPECT_EQ(linhas.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(linhas.value(1), QString::number(r.validos));
    // The trace's configuration row was rewritten from the trace.
    EXPECT_EQ(texto("SELECT Str_Tipo_Exame FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 100"), "Tracado");
    EXPECT_EQ(texto("SELECT Str_Estimulo FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 100"), "80");
    // The window was locked for the run and given back at its end.
    ASSERT_FALSE(habilitacoes.isEmpty());
    EXPECT_FALSE(habilitacoes.first());
    EXPECT_TRUE(habilitacoes.contains(true));
}

// The module rejects responses by the noise limit of the stimulation block.
struct CasoRuido {
    int limite;
    bool tudo_aceito;
};

class RejeicaoRuido : public AquisicaoFixture, public ::testing::WithParamInterface<CasoRuido> {};

TEST_P(RejeicaoRuido, TheNoiseLimitDecidesHowManyResponsesAreAveraged)
{
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=5"});
    aponta_porta_1(sim.path());
    painel_bera(50);
    painel.estimulo.sld__limite_ruido = GetParam().limite;
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    const auto& r = controle->resultado();
    ASSERT_EQ(r.fim, FimExecucao::Concluida) << script.message_texts().join("\n").toStdString();
    EXPECT_GT(r.validos, 0);
    if (GetParam().tudo_aceito) {
        EXPECT_EQ(r.validos, r.gerados);
        EXPECT_GE(r.validos, 50);
    } else {
        // Most responses rejected: the run ends at 1.5 x the programmed
        // averages generated, short of the programmed averages.
        EXPECT_LT(r.validos, 50);
        EXPECT_GE(r.gerados, 75);
        EXPECT_LT(r.validos * 3, r.gerados);
        EXPECT_TRUE(painel.lbl__valor_rejeitados.startsWith(QString::number(r.gerados - r.validos) + " - "));
        const QMap<int, QString> linhas = linhas_sinal(10);
        EXPECT_EQ(linhas.value(2), QString::number(r.validos));
    }
}

INSTANTIATE_TEST_SUITE_P(Limites, RejeicaoRuido, ::testing::Values(CasoRuido{100, true}, CasoRuido{10, false}));

TEST_F(AquisicaoCompleta, StopInTheMiddleKeepsWhatWasAveraged)
{
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=10", "--seed=3"});
    aponta_porta_1(sim.path());
    painel_bera(1000);
    painel.key_aquisicao_automatica = true;
    painel.cbo__tracados = QStringList{"1", "2", "3"};
    painel.cbo__tracados_indice = 1;
    bool sequencia = false;
    controle->eventos.cronometro = [&] { return sequencia = true; };
    int epocas = 0;
    controle->eventos.apos_epoca = [&](const aquisicao::EpocaDecodificada&, const aquisicao::EstadoPromediacao&) {
        if (++epocas == 3)
            controle->sub__key_parar();  // the Stop key, pressed while the run waits
    };
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 2);

    const auto& r = controle->resultado();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(r.fim, FimExecucao::Concluida);
    EXPECT_EQ(epocas, 3);
    EXPECT_EQ(r.validos, 30);
    EXPECT_FALSE(painel.key_aquisicao_automatica);
    EXPECT_FALSE(sequencia);
    // The count averaged is the signal's; the trace still asks for its 1000.
    EXPECT_EQ(painel.estimulo.sld__numero_promediacoes, 1000);
    EXPECT_EQ(painel.lbl__valor_promediacoes, "1000");
    EXPECT_EQ(linhas_sinal(11).value(1), "30");
    EXPECT_EQ(texto("SELECT Str_Promediacoes FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 101"), "1000");
    EXPECT_EQ(texto("SELECT Str_Tipo_Exame FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 101"), "Tracado");
}

TEST_F(AquisicaoCompleta, StartOnATraceWithASignalAsksAndNoLeavesItAlone)
{
    ondas(1, 2).boo_possui_sinal = true;
    ondas(1, 2).str_rotulo_tracado = "02-070E";
    painel.key_parar_visivel = true;
    platform::PromptScript script;
    script.answer_msgbox(platform::vbNo);
    controle->sub__iniciar_aquisicao(1, 2);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.message_texts().first(),
              "O traçado: 2 já possui sinal aquisitado.\r\nVocê deseja remover o atual e aquisitar um novo ?");
    EXPECT_EQ(controle->resultado().fim, FimExecucao::Recusada);
    EXPECT_FALSE(controle->fboo_fazendo_aquisicao);
    EXPECT_TRUE(ondas(1, 2).boo_possui_sinal);
    EXPECT_EQ(ondas(1, 2).str_rotulo_tracado, "02-070E");
    EXPECT_FALSE(painel.key_parar_visivel);
    EXPECT_TRUE(painel.key_iniciar_visivel);
}

// Start over an analysed trace: from the reset on, the record the window
// paints and lists holds none of the old signal's peaks (the results table
// is painted again as the run starts); the old signal's stored rows stay
// until a new signal replaces them, so a run stopped before any average
// leaves them with the signal they belong to.
TEST_F(AquisicaoCompleta, StartForgetsTheOldSignalsPeaksAndKeepsItsRowsUntilANewSignalIsStored)
{
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=10", "--seed=3"});
    aponta_porta_1(sim.path());
    painel_bera(1000);
    exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal) "
         "VALUES (700, 10, 1)");
    exec("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, Pico_analise, Analise, Latencia) "
         "VALUES (700, 1, 8, 1, 1.4)");
    typ__ondas& o = ondas(1, 1);
    o.boo_possui_sinal = true;
    typ__resultados_analise& r = o.resultados_analise;
    r.id_criterio_analise = 3;
    r.id_faixa = 7;
    r.Analise(1, 8) = 1;
    r.Latencia(1, 8) = 1.4f;
    r.Amplitude_resultante(2, 10) = 0.5f;
    r.Latencia_vale(1, 5) = 6.1f;
    const auto marcados = [](const typ__resultados_analise& x) {
        int n = 0;
        for (int canal = 0; canal < NUM_CANAIS_ONDA; ++canal)
            for (int slot = 0; slot < NUM_SLOTS_ANALISE; ++slot)
                n += x.Analise(canal, slot) != 0 || x.Latencia(canal, slot) != 0.f
                             || x.Amplitude_resultante(canal, slot) != 0.f || x.Latencia_vale(canal, slot) != 0.f
                         ? 1
                         : 0;
        return n;
    };
    ASSERT_EQ(marcados(r), 3);
    QStringList tabelas;  // what the record held each time the table was painted
    controle->eventos.tabela_resultados = [&](uint8_t tipo, uint8_t tracado) {
        tabelas << QStringLiteral("%1/%2: %3").arg(tipo).arg(tracado).arg(marcados(ondas(tipo, tracado).resultados_analise));
        controle->sub__key_parar();  // the Stop key, before any epoch
    };
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes);  // replace the stored signal
    controle->sub__iniciar_aquisicao(1, 1);

    EXPECT_EQ(script.message_texts().size(), 1) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(controle->resultado().fim, FimExecucao::SemPromediacoes);
    EXPECT_EQ(tabelas.join(QLatin1Char('|')).toStdString(), "1/1: 0");
    EXPECT_EQ(marcados(r), 0);
    // The chosen criterion and range are the trace's, as on its list row.
    EXPECT_EQ(r.id_criterio_analise, 3);
    EXPECT_EQ(r.id_faixa, 7);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados = 700"), 1);
}

TEST_F(AquisicaoCompleta, AdjustModeRefusesOtherExamTypesBeforeDeletingAnything)
{
    exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal) "
         "VALUES (600, 13, 1)");
    controle->contexto.g_boo_modo_ajuste = true;
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(2, 1);
    EXPECT_EQ(script.message_texts(),
              (QStringList{"O processo calibração somente poderá ser realizado no Exame de BERA.",
                           "Erro durante o processo de aquisição de sinais.\r\n"
                           "Por favor, inicie novamente a aquisição deste traçado."}));
    EXPECT_EQ(controle->resultado().fim, FimExecucao::Abandonada);
    EXPECT_FALSE(controle->fboo_fazendo_aquisicao);
    EXPECT_EQ(linhas_sinal(13).size(), 1);
    EXPECT_EQ(texto("SELECT Str_Tipo_Exame FROM Configuracao_Exame WHERE Id_Configuracao_Exame = 103"), "antes");
    EXPECT_FALSE(ondas(2, 1).boo_possui_sinal);
}

} // namespace

namespace {

TEST_F(AquisicaoCompleta, AdjustModeRepeatsTheCycleUntilStopAndShowsTheChannelMeans)
{
    const QString diario = dir.file("diario.txt");
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=8", "--journal=" + diario});
    aponta_porta_1(sim.path());
    // Nothing loaded into the panel: the slider has no Tag to go back to,
    // and every cycle plays the number the run was started with.
    painel_bera(20);
    controle->contexto.g_boo_modo_ajuste = true;
    int epocas = 0;
    QStringList medias;
    controle->eventos.apos_epoca = [&](const aquisicao::EpocaDecodificada&, const aquisicao::EstadoPromediacao&) {
        medias << painel.txt__ajustar_ouvido_esquerdo;
        if (++epocas == 3)
            controle->sub__key_parar();
    };
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    const auto& r = controle->resultado();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    // Each cycle reaches its 20 averages in one epoch and starts again.
    EXPECT_EQ(r.ciclos, 3);
    QList<int> programadas;
    for (const QList<int>& bloco : testsupport::mensagens_recebidas(diario, 'C')) {
        QByteArray b;
        for (int v : bloco)
            b.append(char(v));
        programadas << simulator::decodifica_configuracao(b).promediacoes;
    }
    EXPECT_EQ(programadas, (QList<int>{20, 20, 20}));
    EXPECT_EQ(r.fim, FimExecucao::Concluida);
    EXPECT_TRUE(painel.fra__Calibrador_visivel);
    ASSERT_EQ(medias.size(), 3);
    for (QString m : medias)
        EXPECT_LT(std::abs(m.replace(',', '.').toDouble()), 40.0) << m.toStdString();
    // The cycle the Stop key ended is stored like any run.
    EXPECT_EQ(linhas_sinal(10).size(), 2);
}

TEST_F(AquisicaoCompleta, BeraIsAnalysedWithTheConfiguredCriterionAndRange)
{
    QSqlQuery q("SELECT id_criterio_analise, faixaestimulo, id_faixa FROM Criterio_Analise_Dados "
                "ORDER BY id_faixa LIMIT 1",
                database::cnt_banco());
    ASSERT_TRUE(q.next()) << "the installed database has built-in criteria";
    g_ini.str_aquisicao_analise_sinal_automaticamente = "SIM";
    g_ini.analise[1].lng_id_criterio_analise = q.value(0).toInt();
    g_ini.analise[1].str_faixa_estimulo = q.value(1).toString();
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=8"});
    aponta_porta_1(sim.path());
    painel_bera(20);
    QList<int> analisados;
    controle->eventos.analisa_tracado = [&](uint8_t tracado) {
        analisados << tracado;
        // The signal rows exist by the time the analysis stores its results.
        EXPECT_EQ(linhas_sinal(10).size(), 2);
    };
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);
    EXPECT_EQ(analisados, QList<int>{1});
    EXPECT_EQ(ondas(1, 1).resultados_analise.id_criterio_analise, q.value(0).toInt());
    EXPECT_EQ(ondas(1, 1).resultados_analise.id_faixa, q.value(2).toInt());
    EXPECT_EQ(redesenhos, controle->resultado().epocas + 1);
}

} // namespace

namespace {

// The automatic sequence: the next trace without a signal follows after the countdown.
struct CasoSequencia {
    const char* nome;
    QList<bool> contagens;      // what each countdown shown ends with (true: reached zero)
    int cronometros_esperados;
    int indice_final;
    bool tracado_3_adquirido;
};

class SequenciaAutomatica : public AquisicaoFixture, public ::testing::WithParamInterface<CasoSequencia> {};

TEST_P(SequenciaAutomatica, GoesOnToTheNextTraceWithoutASignal)
{
    const CasoSequencia& caso = GetParam();
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=8"});
    aponta_porta_1(sim.path());
    painel_bera(20);
    painel.cbo__tracados = QStringList{"1", "2", "3"};
    painel.cbo__tracados_indice = 0;
    painel.key_aquisicao_automatica = true;
    if (caso.tracado_3_adquirido)
        ondas(1, 2).boo_possui_sinal = true;  // trace 2 already has a signal: skipped
    int cronometros = 0;
    QList<int> selecionados;
    controle->eventos.seleciona_tracado = [&](uint8_t t) { selecionados << t; };
    controle->eventos.cronometro = [&] {
        return caso.contagens.value(cronometros++, false);
    };
    platform::PromptScript script;
    controle->sub__iniciar_aquisicao(1, 1);

    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(cronometros, caso.cronometros_esperados);
    EXPECT_EQ(painel.cbo__tracados_indice, caso.indice_final);
    EXPECT_TRUE(ondas(1, 1).boo_possui_sinal);
    EXPECT_EQ(ondas(1, 3).boo_possui_sinal, caso.tracado_3_adquirido);
    EXPECT_EQ(linhas_sinal(14).size(), caso.tracado_3_adquirido ? 2 : 0);
    EXPECT_EQ(controle->contexto.g_boo_inicio_automatico, caso.tracado_3_adquirido);
    EXPECT_FALSE(controle->fboo_fazendo_aquisicao);
    EXPECT_EQ(selecionados.last(), 3);
}

INSTANTIATE_TEST_SUITE_P(Tracados, SequenciaAutomatica,
                         ::testing::Values(CasoSequencia{"segue", {true}, 1, 2, true},
                                           // Cancelled on trace 2: trace 3 is selected, nothing starts.
                                           CasoSequencia{"cancelada", {false}, 1, 2, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
