// A Start that fails its link check (no module on the port, or a module
// that does not answer), then a Start with the module answering, through
// the acquisition window the frame opens: the second run plays what the
// panel shows (the "C" block in the simulator's journal), the trace's own
// number of averages or the values the operator set, stores them in the
// trace's rows, and the panel shows them before, between and after the runs.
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
#include "device/amplifier_block.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "options/frm__22_utilitarios.h"
#include "records/frm__22_cadastro.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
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
                // Nothing will answer "E": its wait always runs out, so it is
                // as short as the protocol's own.
                device::tempos().resposta_E = device::TemposProtocolo{}.resposta_E;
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
    QSlider* slider(const char* nome = "sld__numero_promediacoes") const
    {
        return janela_->findChild<QSlider*>(QString::fromLatin1(nome));
    }
    QLabel* rotulo() const { return janela_->findChild<QLabel*>(QStringLiteral("lbl__valor_promediacoes")); }

    // What the operator sees: the slider's position and its label, equal.
    int mostrado() const
    {
        EXPECT_EQ(rotulo()->text(), QString::number(slider()->value()));
        return slider()->value();
    }

    // The operator moves a slider of the panel with the arrow keys to `valor`.
    void move(const char* nome, int valor)
    {
        QSlider* s = slider(nome);
        ASSERT_NE(s, nullptr) << nome;
        ASSERT_TRUE(s->isEnabled()) << nome;
        s->setFocus();
        for (int i = 0; i < 2000 && s->value() != valor; ++i)
            QTest::keyClick(s, s->value() < valor ? Qt::Key_Right : Qt::Key_Left);
        QCoreApplication::processEvents();
        ASSERT_EQ(s->value(), valor) << nome;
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
        device::tempos().resposta_E = testsupport::kEsperaResposta;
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

// Every value the operator sets on the panel before a Start the module
// refuses: the averages, the rate, the masking, the noise limit and the
// right channel's filters.
struct ValoresPainel {
    int promediacoes, taxa, mascaramento, limite_ruido;
    QString passa_altas, passa_baixas;
    bool operator==(const ValoresPainel&) const = default;
};

void PrintTo(const ValoresPainel& v, std::ostream* os)
{
    *os << v.promediacoes << " averages, rate " << v.taxa << ", masking " << v.mascaramento << ", noise limit "
        << v.limite_ruido << ", filters " << v.passa_altas.toStdString() << " / " << v.passa_baixas.toStdString();
}

struct CasoPainel {
    const char* nome;
    uint8_t tipo;
    int promediacoes;  // the trace's stored number of averages
    Falha falha;
    bool opcoes;       // Opções › Ok between the refused and the good Start
    ValoresPainel operador;
};

std::ostream& operator<<(std::ostream& os, const CasoPainel& c) { return os << c.nome; }

class EveryPanelValue : public AveragesAfterFailedStart, public ::testing::WithParamInterface<CasoPainel> {
protected:
    QComboBox* combo(const char* nome) const { return janela_->findChild<QComboBox*>(QString::fromLatin1(nome)); }
    static constexpr const char* kPassaAltas = "cbo__passa_altas_canal_direito_aquisicao";
    static constexpr const char* kPassaBaixas = "cbo__passa_baixas_canal_direito_aquisicao";

    // What the panel shows.
    ValoresPainel no_painel() const
    {
        return {mostrado(),
                slider("sld__frequencia_estimulo")->value(),
                slider("sld__mascaramento")->value(),
                slider("sld__limite_ruido")->value(),
                combo(kPassaAltas)->currentText(),
                combo(kPassaBaixas)->currentText()};
    }
    // What the answering module was asked for: the one "C" block (the
    // stimulation) and the one "A" block (the filters, by their codes).
    ValoresPainel enviado() const
    {
        auto bloco = [this](char comando) {
            const QList<QList<int>> blocos = testsupport::mensagens_recebidas(diario(), comando);
            EXPECT_EQ(blocos.size(), 1) << comando;
            QByteArray b;
            for (int v : blocos.value(0))
                b.append(char(v));
            return b;
        };
        auto texto = [](const auto& lista, int codigo) {
            for (const auto& [t, c] : lista)
                if (c == codigo)
                    return t;
            return QStringLiteral("(code %1)").arg(codigo);
        };
        const simulator::Configuracao c = simulator::decodifica_configuracao(bloco('C'));
        const QByteArray a = bloco('A');
        return {c.promediacoes, c.taxa_estimulo_decimos, c.mascaramento_db, c.limite_ruido,
                texto(PASSA_ALTAS, a.size() > 3 ? uint8_t(a[3]) : -1),
                texto(PASSA_BAIXAS, a.size() > 5 ? uint8_t(a[5]) : -1)};
    }
    // The trace's configuration row, every value the operator set.
    ValoresPainel gravado_na_linha() const
    {
        return {coluna(QStringLiteral("Str_Promediacoes")).toInt(), coluna(QStringLiteral("Str_Frequencia")).toInt(),
                coluna(QStringLiteral("Str_Mascaramento")).toInt(), coluna(QStringLiteral("Str_Limite_Ruido")).toInt(),
                coluna(QStringLiteral("Str_Canal_Direito_Filtro_Passa_Altas")),
                coluna(QStringLiteral("Str_Canal_Direito_Filtro_Passa_Baixas"))};
    }
    QString coluna(const QString& nome) const
    {
        return gravado(QStringLiteral("SELECT x.") + nome
                       + QStringLiteral(" FROM Configuracao_Exame x JOIN Consulta_Lista_de_exames l ON "
                                        "l.Id_Configuracao_Exame = x.Id_Configuracao_Exame"));
    }
    // Utilitários › Opções, Ok clicked with nothing changed.
    void opcoes_ok()
    {
        PromptScript script;
        bool abriu = false;
        script.on_modal([&abriu](QDialog* d) {
            auto* j = qobject_cast<frm__22_utilitarios*>(d);
            EXPECT_NE(j, nullptr);
            if (!j)
                return int(QDialog::Rejected);
            abriu = true;
            j->show();
            j->cmd__ok->click();
            return j->result();
        });
        QAction* opcoes = frame_->mnu(QStringLiteral("mnu__utilitarios__opcoes"));
        ASSERT_TRUE(opcoes && opcoes->isEnabled());
        opcoes->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(abriu);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }
};

// The operator sets the averages, the rate, the masking, the noise limit
// and the right channel's filters; Start is refused (its message answered
// with OK): the panel still shows every one of them, also after the
// options' Ok reloads the panel from the trace, and the next Start sends
// them to the module and stores them in the trace's row.
TEST_P(EveryPanelValue, ARefusedStartLeavesThemAndTheNextStartSendsAndStoresThem)
{
    const CasoPainel& c = GetParam();
    const ValoresPainel& v = c.operador;
    ASSERT_NO_FATAL_FAILURE(abre(c.tipo, c.promediacoes, c.falha));
    ASSERT_NE(mostrado(), v.promediacoes);
    ASSERT_NO_FATAL_FAILURE(move("sld__numero_promediacoes", v.promediacoes));
    ASSERT_NO_FATAL_FAILURE(move("sld__frequencia_estimulo", v.taxa));
    ASSERT_NO_FATAL_FAILURE(move("sld__mascaramento", v.mascaramento));
    ASSERT_NO_FATAL_FAILURE(move("sld__limite_ruido", v.limite_ruido));
    ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(combo(kPassaAltas), v.passa_altas));
    ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(combo(kPassaBaixas), v.passa_baixas));
    ASSERT_EQ(no_painel(), v);

    ASSERT_NO_FATAL_FAILURE(inicio_falho(c.falha));
    EXPECT_EQ(no_painel(), v) << "after the refused start";
    if (c.opcoes) {
        ASSERT_NO_FATAL_FAILURE(opcoes_ok());
        EXPECT_EQ(no_painel(), v) << "after Opções › Ok";
    }

    ASSERT_NO_FATAL_FAILURE(inicio_bom());
    EXPECT_EQ(enviado(), v) << "the A and C blocks";
    EXPECT_EQ(gravado_na_linha(), v) << "the trace's configuration row";
    EXPECT_EQ(no_painel(), v) << "after the good run";
}

const CasoPainel kCasosPainel[] = {
    {"MLR_202_sem_porta", EXAME_MLR, 1000, Falha::PortaAusente, false, {202, 71, 45, 80, "5Hz", "1000Hz"}},
    {"MLR_340_modulo_mudo_opcoes", EXAME_MLR, 1000, Falha::ModuloMudo, true, {340, 55, 60, 90, "1Hz", "500Hz"}},
    {"BERA_60_modulo_mudo", EXAME_BERA, 20, Falha::ModuloMudo, false, {60, 171, 50, 70, "50Hz", "3000Hz"}},
    {"BERA_140_sem_porta_opcoes", EXAME_BERA, 500, Falha::PortaAusente, true, {140, 211, 30, 95, "100Hz", "5000Hz"}},
};

INSTANTIATE_TEST_SUITE_P(Tipos, EveryPanelValue, ::testing::ValuesIn(kCasosPainel),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
