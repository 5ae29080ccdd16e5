// Each trace is played and stored with its own settings, through the real
// window against the module simulator, read back from what the module
// received (the simulator's journal) and from the stored rows.
#include "janela_fixture.h"

#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/typ_ini.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace janela_teste;

namespace {

class TracadoProprio : public JanelaFixture {
protected:
    QString diario() const { return dir.file(QStringLiteral("diario.txt")); }
    void liga_com_diario(QStringList opcoes)
    {
        opcoes << QStringLiteral("--journal=") + diario();
        ASSERT_NO_FATAL_FAILURE(liga_simulador(opcoes));
    }
    // The messages of one command the module received, as their byte lists.
    QList<QList<int>> recebidos(char comando) const { return testsupport::mensagens_recebidas(diario(), comando); }
    QString configuracao(int exame, const char* coluna) const
    {
        return testdb::scalar(QStringLiteral("SELECT c.") + QString::fromLatin1(coluna)
                                  + QStringLiteral(" FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l ON "
                                                   "l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                                   "WHERE l.id_exame = ? AND l.id_tipo_exame = 1"),
                              {exame})
            .toString();
    }
    void escolhe_tracado(const QString& codigo)
    {
        const int i = janela->cbo__tracados->findText(codigo);
        ASSERT_GE(i, 0) << codigo.toStdString();
        janela->cbo__tracados->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    void para_quando_rodando(QTimer& t, bool& parou)
    {
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (parou || !janela->fboo_fazendo_aquisicao() || !janela->tecla("key_parar")->isVisible())
                return;
            parou = true;
            QTest::mouseClick(janela->tlb__aquisicao->widgetForAction(janela->tecla("key_parar")), Qt::LeftButton);
        });
        t.start(20);
    }
};

// In the C block the intensity is byte 10 (after the command letter).
constexpr int kIntensidadeC = 10;

TEST_F(TracadoProprio, TheAutomaticSequencePlaysEachTraceWithItsOwnIntensity)
{
    ASSERT_NO_FATAL_FAILURE(liga_com_diario({"--noise=0.5", "--stimuli=40", "--seed=21"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    auto& p = janela->painel();
    // Three traces of one protocol, 80, 60 and 40 dB: each repeated from the
    // one before and its intensity set while it is the chosen trace.
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    p.definir_valor(p.sld__numero_promediacoes, 40);
    p.definir_valor(p.sld__estimulo, 80);
    for (int db : {60, 40}) {
        janela->tecla("key_repete_tracado")->trigger();
        p.definir_valor(p.sld__estimulo, db);
    }
    ASSERT_EQ(itens_combo(), (QStringList{"1", "2", "3"}));
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado("1"));
    ASSERT_EQ(p.sld__estimulo.Value, 80);
    ASSERT_EQ(g_ondas(1, 2).Str_Estimulo, "60");
    ASSERT_EQ(g_ondas(1, 3).Str_Estimulo, "40");

    // The countdown between traces runs to zero on its own.
    g_ini.int_gerais_tempo_cronometro = 1;
    int contagens = 0;
    for (int k = 0; k < 2; ++k)
        prompts.on_modal([&contagens](QDialog* d) {
            ++contagens;
            EXPECT_NE(qobject_cast<dialogos::frm__22_aquisicao_cronometro*>(d), nullptr);
            QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000);
            return d->result();
        });
    ASSERT_NO_FATAL_FAILURE(clica("key_aquisicao_automatica"));
    ASSERT_TRUE(janela->tecla("key_aquisicao_automatica")->isChecked());
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));

    EXPECT_EQ(contagens, 2);
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
    for (int t : {1, 2, 3})
        EXPECT_TRUE(g_ondas(1, t).boo_possui_sinal) << t;
    // Each trace's row records the intensity the module was told to play.
    EXPECT_EQ(configuracao(1, "Str_Estimulo"), "80");
    EXPECT_EQ(configuracao(2, "Str_Estimulo"), "60");
    EXPECT_EQ(configuracao(3, "Str_Estimulo"), "40");
    const QList<QList<int>> blocos = recebidos('C');
    ASSERT_EQ(blocos.size(), 3);
    QList<int> intensidades;
    for (const QList<int>& b : blocos)
        intensidades << b.value(kIntensidadeC, -1);
    // One correction for one transducer, ear and stimulus: the bytes step
    // down by the protocol's 20 dB.
    EXPECT_EQ(intensidades.at(0) - intensidades.at(1), 20) << intensidades.at(0) << " " << intensidades.at(1);
    EXPECT_EQ(intensidades.at(1) - intensidades.at(2), 20) << intensidades.at(1) << " " << intensidades.at(2);
}

// A run that stores nothing leaves the trace, and its configuration row, as
// they were: the kept signal is never shown with settings it was not
// recorded with.
struct CasoSemArmazenar {
    const char* nome;
    QStringList opcoes;
    bool parar;  // Stop before any averaged epoch
};

void PrintTo(const CasoSemArmazenar& c, std::ostream* os) { *os << c.nome; }

class RunSemArmazenar : public TracadoProprio, public ::testing::WithParamInterface<CasoSemArmazenar> {};

TEST_P(RunSemArmazenar, LeavesTheStoredTraceAndItsConfigurationRowAsTheyWere)
{
    const CasoSemArmazenar& caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(liga_com_diario({"--noise=0.5", "--stimuli=40", "--seed=5"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    auto& p = janela->painel();
    p.definir_valor(p.sld__numero_promediacoes, 40);
    p.definir_valor(p.sld__estimulo, 80);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    const QString janela_antes = configuracao(1, "Str_Janela_Temporal");
    ASSERT_EQ(configuracao(1, "Str_Estimulo"), "80");
    const QString rotulo = janela->lsv__exames->topLevelItem(0)->text(0);
    const QString sinais =
        testdb::scalar("SELECT group_concat(Str_Sinal_Aquisitado, '|') FROM Consulta_Sinais_aquisitados").toString();

    // Another intensity on the panel, then a run on the same trace that stores nothing.
    ASSERT_NO_FATAL_FAILURE(liga_simulador(caso.opcoes));
    p.definir_valor(p.sld__estimulo, 60);
    prompts.clear();
    prompts.answer_msgbox(platform::vbYes);
    bool parou = false;
    QTimer parar;
    if (caso.parar)
        para_quando_rodando(parar, parou);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    parar.stop();
    EXPECT_EQ(parou, caso.parar) << caso.nome;
    EXPECT_FALSE(janela->fboo_fazendo_aquisicao());

    EXPECT_EQ(configuracao(1, "Str_Estimulo"), "80") << caso.nome;
    EXPECT_EQ(configuracao(1, "Str_Janela_Temporal"), janela_antes) << caso.nome;
    EXPECT_EQ(testdb::scalar("SELECT group_concat(Str_Sinal_Aquisitado, '|') FROM Consulta_Sinais_aquisitados").toString(),
              sinais)
        << caso.nome;
    // The kept signal is listed and held with its own intensity.
    EXPECT_TRUE(g_ondas(1, 1).boo_possui_sinal) << caso.nome;
    EXPECT_EQ(g_ondas(1, 1).Str_Estimulo, "80") << caso.nome;
    ASSERT_EQ(janela->lsv__exames->topLevelItemCount(), 1);
    EXPECT_EQ(janela->lsv__exames->topLevelItem(0)->text(0), rotulo) << caso.nome;
    EXPECT_TRUE(janela->tecla("key_iniciar")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Saidas, RunSemArmazenar,
    ::testing::Values(CasoSemArmazenar{"verificacao_da_ligacao", {"--busy=9"}, false},
                      CasoSemArmazenar{"parar_antes_da_primeira_epoca", {"--stimuli=0", "--late=600:R"}, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TracadoProprio, AMalformedStoredTraceIsNeitherListedNorWrittenBackOnLeaving)
{
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=7"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    auto& p = janela->painel();
    p.definir_valor(p.sld__numero_promediacoes, 40);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    janela.reset();

    // Its first channel can no longer be read; both rows carry an offset.
    testdb::exec("UPDATE Consulta_Sinais_aquisitados SET Sng_Offset_Sinal = -700");
    testdb::exec("UPDATE Consulta_Sinais_aquisitados SET Str_numero_de_bytes_amostra = 'x' WHERE Id_Canal = 1");
    const QString antes = testdb::scalar("SELECT group_concat(Id_Canal || ':' || Sng_Offset_Sinal || ':' || "
                                         "Str_Fundo_Escala_Visualizacao_Aquisicao || ':' || Str_numero_de_bytes_amostra, "
                                         "'|') FROM Consulta_Sinais_aquisitados")
                              .toString();
    prompts.clear();
    ASSERT_NO_FATAL_FAILURE(abre_janela(1280, false));
    EXPECT_EQ(prompts.message_texts().size(), 1) << prompts.message_texts().join("\n").toStdString();
    EXPECT_FALSE(g_ondas(1, 1).boo_possui_sinal);
    EXPECT_EQ(janela->lsv__exames->topLevelItemCount(), 0);
    // Its code stays its own: a new trace takes the next one.
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    EXPECT_EQ(itens_combo(), QStringList{"2"});
    EXPECT_EQ(testdb::scalar("SELECT COUNT(*) FROM Consulta_Lista_de_exames WHERE id_exame = 1").toInt(), 1);

    ASSERT_NO_FATAL_FAILURE(clica("key_modulo_cadastro"));
    EXPECT_TRUE(voltou_cadastro);
    EXPECT_EQ(testdb::scalar("SELECT group_concat(Id_Canal || ':' || Sng_Offset_Sinal || ':' || "
                             "Str_Fundo_Escala_Visualizacao_Aquisicao || ':' || Str_numero_de_bytes_amostra, "
                             "'|') FROM Consulta_Sinais_aquisitados")
                  .toString(),
              antes);
}

// The EEG amplifier combos and their button reach a running recording.
TEST_F(TracadoProprio, EegAmplifierChangesDuringARecordingSendOneBlockEach)
{
    ASSERT_NO_FATAL_FAILURE(liga_com_diario({"--seed=9"}));
    testdb::exec("UPDATE consulta SET Id_Ultimo_Tipo_Exame = 9 WHERE id_indice_consulta = 1");
    ASSERT_NO_FATAL_FAILURE(abre_janela(1280));
    ASSERT_EQ(g_tipo_exame, 9);
    auto* ganho = janela->findChild<QComboBox*>(QStringLiteral("cbo__ganho_canal_esquerdo_eeg"));
    auto* recomendados = janela->findChild<QPushButton*>(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_eeg"));
    ASSERT_NE(ganho, nullptr);
    ASSERT_NE(recomendados, nullptr);
    const QString inicial = ganho->currentText();

    // Nothing records yet: a change sends nothing.
    QTest::keyClick(ganho, Qt::Key_Down);
    ASSERT_NE(janela->painel().eeg.cbo__ganho_canal_esquerdo_eeg.Text(), inicial);
    QTest::mouseClick(recomendados, Qt::LeftButton);
    ASSERT_EQ(janela->painel().eeg.cbo__ganho_canal_esquerdo_eeg.Text(), inicial);

    // Each step waits for what the one before it did to reach the module
    // (its journal), however long the machine takes.
    int passo = 0, voltas = 0;
    int blocos_durante = 0;
    QTimer roteiro;
    QObject::connect(&roteiro, &QTimer::timeout, [&] {
        if (!janela->fboo_EEG_fazendo_aquisicao())
            return;
        if (++voltas > 15000 && passo < 3) {
            // A block that never arrives fails the test instead of hanging it.
            passo = 99;
            QTest::mouseClick(janela->tlb__aquisicao->widgetForAction(janela->tecla("key_parar")), Qt::LeftButton);
            return;
        }
        const int blocos = int(recebidos('A').size());
        switch (passo) {
        case 0:  // the recording runs: the start's block and "W" went out
            if (blocos < 1 || recebidos('W').isEmpty())
                return;
            QTest::keyClick(ganho, Qt::Key_Down);
            break;
        case 1:
            if (blocos < 2)
                return;
            QTest::mouseClick(recomendados, Qt::LeftButton);
            break;
        case 2:
            if (blocos < 3)
                return;
            blocos_durante = blocos;
            QTest::mouseClick(janela->tlb__aquisicao->widgetForAction(janela->tecla("key_parar")), Qt::LeftButton);
            break;
        default: return;
        }
        ++passo;
    });
    roteiro.start(20);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    roteiro.stop();
    ASSERT_EQ(passo, 3);
    EXPECT_FALSE(janela->fboo_EEG_fazendo_aquisicao());

    // The start's block, the combo's and the button's: one each.
    const QList<QList<int>> blocos = recebidos('A');
    EXPECT_EQ(blocos_durante, 3);
    ASSERT_EQ(blocos.size(), 3);
    EXPECT_NE(blocos.at(1), blocos.at(0)) << "the changed full scale reached the module";
    EXPECT_EQ(blocos.at(2), blocos.at(0)) << "the recommended values are the start's";
    EXPECT_EQ(janela->painel().eeg.cbo__ganho_canal_esquerdo_eeg.Text(), "50µV");

    // Stopped: a change sends nothing more.
    QTest::keyClick(ganho, Qt::Key_Down);
    QTest::mouseClick(recomendados, Qt::LeftButton);
    EXPECT_EQ(recebidos('A').size(), 3);
}

} // namespace
