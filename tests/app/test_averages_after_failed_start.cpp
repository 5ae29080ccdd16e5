// A Start that fails its link check (no module on the port, or a module
// that does not answer), then a Start with the module answering, through
// the acquisition window the frame opens: the second run plays the number
// of averages the panel shows (the "C" block in the simulator's journal),
// stores the count it averaged, equal to that number, in the trace's rows,
// and the slider and its label show it before, between and after the runs.
#include "acquisition/acquisition_run.h"
#include "acquisition/trace_exames.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "common/simulador_local.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace platform;

namespace {

// Stimuli the simulator adds between two epochs: every number of averages
// below is a multiple of it, so that a run ends on the number it asked for.
constexpr int kEstimulosPorEpoca = 20;

// How the first Start fails its link check.
enum class Falha {
    PortaAusente,  // COM1 names a device that is not there, and no other port answers
    ModuloMudo,    // the module on COM1 never answers "E"
};

struct Caso {
    const char* nome;
    uint8_t tipo;
    int promediacoes;  // the trace's stored number of averages
    Falha falha;
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nome; }

class AveragesAfterFailedStart : public FrameFixture {
protected:
    void TearDown() override
    {
        frame_.reset();
        bom_.reset();
        mudo_.reset();
        FrameFixture::TearDown();
    }

    // Ana Souza's consultation with one right-ear trace of `tipo` stored
    // with `promediacoes` averages (the factory settings of its exam type
    // otherwise, at 80 dB and a noise limit of 100 % so that the module
    // rejects nothing), the port failing as `falha` says, and the
    // acquisition window on that trace.
    void abre(uint8_t tipo, int promediacoes, Falha falha)
    {
        tipo_ = tipo;
        simulator::Options o;
        o.noise_uv = -1;
        o.stimuli_per_epoch = kEstimulosPorEpoca;
        o.seed = 23;
        o.journal_path = diario();
        bom_ = std::make_unique<testsupport::SimuladorLocal>(o);
        ASSERT_FALSE(bom_->caminho().isEmpty());
        ASSERT_NO_FATAL_FAILURE(abre_aquisicao([&] {
            testsupport::tempos_rapidos();
            g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
            g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
            if (falha == Falha::PortaAusente) {
                liga_ao_simulador(tmp(QStringLiteral("sem_modulo")));
            } else {
                simulator::Options m;
                m.no_reply = {'E'};
                mudo_ = std::make_unique<testsupport::SimuladorLocal>(m);
                ASSERT_FALSE(mudo_->caminho().isEmpty());
                liga_ao_simulador(mudo_->caminho());
            }
            typ__ini ini = g_ini_fabrica;
            typ__configuracao_exame& e = ini.exame[tipo];
            e.str_ouvido[2] = QStringLiteral("Direito");
            e.str_estimulo[2] = QStringLiteral("80");
            e.str_promediacoes[2] = QString::number(promediacoes);
            e.str_limite_ruido[2] = QStringLiteral("100");  // the module rejects nothing
            QStringList itens;
            ASSERT_EQ(gsub__aquisicao_exame_incluir(1, tipo, 2, itens, false, 0, ini, QStringLiteral("TDH-39"),
                                                    QString()),
                      QStringLiteral("1"));
        }));
        janela_ = frame_->aquisicao();
        ASSERT_NE(janela_, nullptr);
        if (tipo != EXAME_BERA) {
            QTabBar* tipos = janela_->sst__tipos_exames;
            QTest::mouseClick(tipos, Qt::LeftButton, {}, tipos->tabRect(tipo - 1).center());
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), tipo - 1);
        ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    }

    QString diario() const { return tmp(QStringLiteral("diario.txt")); }
    QSlider* slider() const { return janela_->findChild<QSlider*>(QStringLiteral("sld__numero_promediacoes")); }
    QLabel* rotulo() const { return janela_->findChild<QLabel*>(QStringLiteral("lbl__valor_promediacoes")); }

    // What the operator sees: the slider's position and its label, equal.
    int mostrado() const
    {
        EXPECT_EQ(rotulo()->text(), QString::number(slider()->value()));
        return slider()->value();
    }

    // The operator moves the slider with the arrow keys to `valor`.
    void move_slider(int valor)
    {
        QSlider* s = slider();
        s->setFocus();
        for (int i = 0; i < 1000 && s->value() != valor; ++i)
            QTest::keyClick(s, s->value() < valor ? Qt::Key_Right : Qt::Key_Left);
        QCoreApplication::processEvents();
        ASSERT_EQ(s->value(), valor);
        ASSERT_EQ(janela_->painel().sld__numero_promediacoes.Value, valor);
    }

    void clica_iniciar()
    {
        QToolBar* barra = janela_->findChild<QToolBar*>(QStringLiteral("tlb__aquisicao"));
        ASSERT_NE(barra, nullptr);
        QWidget* w = barra->widgetForAction(janela_->tecla(QStringLiteral("key_iniciar")));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, w->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_FALSE(janela_->fboo_fazendo_aquisicao());
    }

    // Start with the link check failing: its one message, nothing sent to
    // a module, nothing stored.
    void inicio_falho(Falha falha)
    {
        PromptScript script;
        script.answer_msgbox(vbOK);
        ASSERT_NO_FATAL_FAILURE(clica_iniciar());
        const QStringList textos = script.message_texts();
        ASSERT_EQ(textos.size(), 1) << textos.join("\n---\n").toStdString();
        EXPECT_TRUE(textos[0].startsWith(LoadResString(falha == Falha::PortaAusente ? 30750 : 30762)))
            << textos[0].toStdString();
        EXPECT_TRUE(janela_->controle().resultado().falha);
        EXPECT_EQ(blocos_c(), QList<int>{});
        EXPECT_FALSE(janela_->controle().resultado().armazenado);
    }

    // Start with the module answering: the run ends with its signal stored
    // and nothing asked.
    void inicio_bom()
    {
        liga_ao_simulador(bom_->caminho());
        PromptScript script;
        ASSERT_NO_FATAL_FAILURE(clica_iniciar());
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
        EXPECT_EQ(janela_->controle().resultado().fim, aquisicao::FimExecucao::Concluida);
        EXPECT_TRUE(janela_->controle().resultado().armazenado);
    }

    // The number of averages of every "C" block the answering module got.
    QList<int> blocos_c() const
    {
        QList<int> r;
        for (const QList<int>& m : testsupport::mensagens_recebidas(diario(), 'C')) {
            QByteArray bloco;
            for (int b : m)
                bloco.append(char(b));
            r << simulator::decodifica_configuracao(bloco).promediacoes;
        }
        return r;
    }

    // One stored value of the trace: `sql` joins its table, as x, to the
    // trace's list row l.
    QString gravado(const QString& sql) const
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.prepare(sql + QStringLiteral(" WHERE l.Id_indice_consulta = 1 AND l.Id_Tipo_Exame = ? "
                                                   "AND l.Id_Exame = 1")));
        q.addBindValue(int(tipo_));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
    }
    // The averages of the trace's configuration row and of its first channel.
    QString gravado_configuracao() const
    {
        return gravado(QStringLiteral("SELECT x.Str_Promediacoes FROM Configuracao_Exame x JOIN "
                                      "Consulta_Lista_de_exames l ON l.Id_Configuracao_Exame = x.Id_Configuracao_Exame"));
    }
    QString gravado_sinal() const
    {
        return gravado(QStringLiteral("SELECT x.Str_Estimulos_Promediados FROM Consulta_Sinais_aquisitados x JOIN "
                                      "Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = "
                                      "x.Id_indice_lista_exames AND x.Id_Canal = 1"));
    }

    // After the good run: sent, averaged, stored and shown are `n`.
    void confere_corrida(int n)
    {
        EXPECT_EQ(blocos_c(), QList<int>{n}) << "the C block the module got";
        EXPECT_EQ(janela_->controle().resultado().validos, n) << "averaged";
        EXPECT_EQ(gravado_configuracao(), QString::number(n));
        EXPECT_EQ(gravado_sinal(), QString::number(n));
        EXPECT_EQ(mostrado(), n);
    }

    std::unique_ptr<testsupport::SimuladorLocal> bom_, mudo_;
    frm__22_aquisicao* janela_ = nullptr;
    uint8_t tipo_ = EXAME_BERA;
};

class EachExamType : public AveragesAfterFailedStart, public ::testing::WithParamInterface<Caso> {};

// The trace's own number is shown, survives the failed Start on screen, and
// is what the next Start plays and stores.
TEST_P(EachExamType, TheRunAfterAFailedStartPlaysAndStoresTheNumberShown)
{
    const Caso& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(abre(c.tipo, c.promediacoes, c.falha));
    ASSERT_EQ(mostrado(), c.promediacoes);

    ASSERT_NO_FATAL_FAILURE(inicio_falho(c.falha));
    EXPECT_EQ(mostrado(), c.promediacoes) << "after the failed start";

    ASSERT_NO_FATAL_FAILURE(inicio_bom());
    confere_corrida(c.promediacoes);
}

const Caso kCasos[] = {
    {"BERA_20_sem_porta", EXAME_BERA, 20, Falha::PortaAusente},
    {"BERA_500_modulo_mudo", EXAME_BERA, 500, Falha::ModuloMudo},
    {"VEMP_20_modulo_mudo", EXAME_VEMP, 20, Falha::ModuloMudo},
    {"LLR_100_sem_porta", EXAME_LLR, 100, Falha::PortaAusente},
    {"P300_60_modulo_mudo", EXAME_P300, 60, Falha::ModuloMudo},
};

INSTANTIATE_TEST_SUITE_P(Tipos, EachExamType, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// The operator moves the slider and then Start fails its link check: the
// failed Start puts the slider back to the number last loaded into it (the
// trace's), and shows it. A number the operator sets after that is the one
// the next Start plays and stores.
TEST_F(AveragesAfterFailedStart, AFailedStartShowsTheTracesNumberAgainAndTheNextStartPlaysWhatIsShown)
{
    ASSERT_NO_FATAL_FAILURE(abre(EXAME_BERA, 20, Falha::PortaAusente));
    ASSERT_NO_FATAL_FAILURE(move_slider(60));

    ASSERT_NO_FATAL_FAILURE(inicio_falho(Falha::PortaAusente));
    EXPECT_EQ(mostrado(), 20);
    EXPECT_EQ(janela_->painel().sld__numero_promediacoes.Value, 20);

    ASSERT_NO_FATAL_FAILURE(move_slider(40));
    ASSERT_NO_FATAL_FAILURE(inicio_bom());
    confere_corrida(40);
}

} // namespace
