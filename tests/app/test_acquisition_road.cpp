// The records window's acquisition key opens the acquisition window inside
// the frame, and the acquisition window's records key brings the records
// window back.
#include "acquisition/acquisition_run.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/window/frm__22_aquisicao.h"
#include "common/simulator_process.h"
#include "config/typ_ini.h"
#include "device/module_protocol.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "reports/frm__22_imprimir.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QComboBox>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>
#include <initializer_list>
#include <memory>

using namespace platform;

namespace {

class AcquisitionRoad : public StartFixture {
protected:
    void TearDown() override
    {
        frame_.reset();
        StartFixture::TearDown();
    }
    void sql(const char* texto)
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.exec(QString::fromUtf8(texto))) << texto << q.lastError().text().toStdString();
    }
    // The frame started and shown with Ana Souza and her consultation
    // chosen on the records window; `mais` runs before the frame shows.
    void abre_com_paciente(std::initializer_list<const char*> mais = {})
    {
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        sql("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (1, 'Ana Souza', 2, '1980-05-10')");
        sql("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (1, 1, 1, '2024-03-01')");
        for (const char* texto : mais)
            sql(texto);
        frame_->show();
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
    }

    std::unique_ptr<mdi__22_potencial> frame_;
};

TEST_F(AcquisitionRoad, TheAcquisitionKeyOpensTheWindowAndItsRecordsKeyComesBack)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    ASSERT_EQ(g_lng_id_indice_consulta, 1);
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(g_modulo_ativo, 2);
    EXPECT_FALSE(frame_->cadastro()->isEnabled());
    EXPECT_TRUE(frame_->submenu(QStringLiteral("mnu__analise"))->menuAction()->isVisible());
    EXPECT_EQ(janela->sst__tipos_exames->currentIndex(), 0);  // a new consultation opens on BERA
    EXPECT_TRUE(janela->isVisible());

    // The Aquisição menu reaches the window: a right-ear trace.
    QAction* incluir = frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_TRUE(incluir->isEnabled());
    incluir->trigger();
    EXPECT_EQ(janela->cbo__tracados->count(), 1);
    EXPECT_TRUE(frame_->mnu(QStringLiteral("mnu__aquisicao__iniciar"))->isEnabled());
    EXPECT_FALSE(frame_->mnu(QStringLiteral("mnu__aquisicao__abrir"))->isEnabled());

    // Back: the trace never acquired goes, the records window returns.
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame_->aquisicao(), nullptr);
    EXPECT_EQ(g_modulo_ativo, 1);
    EXPECT_TRUE(frame_->cadastro()->isEnabled());
    EXPECT_FALSE(frame_->submenu(QStringLiteral("mnu__analise"))->menuAction()->isVisible());
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
}

// The window the frame opens carries what other windows hang on it: the
// protocol list of the exam type, and a print key that prints the window's
// own traces (the exam frame of the print dialog), not the records window's.
TEST_F(AcquisitionRoad, TheWindowTheFrameOpensListsProtocolsAndPrintsItsTraces)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(
        abre_com_paciente({"INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (7, 'Limiar de BERA', 1)"}));
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    ASSERT_NE(janela->dtc__lista_roteiros, nullptr);
    EXPECT_NE(janela->dtc__lista_roteiros->findText(QStringLiteral("Limiar de BERA")), -1);

    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    ASSERT_EQ(janela->cbo__tracados->count(), 1);
    bool viu_exames = false;
    script.on_modal([&viu_exames](QDialog* d) {
        auto* p = qobject_cast<frm__22_imprimir*>(d);
        EXPECT_NE(p, nullptr);
        if (p)
            viu_exames = !p->fra__exames->isHidden();
        return int(QDialog::Rejected);
    });
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_TRUE(viu_exames);
    EXPECT_EQ(g_modulo_ativo, 2);

    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame_->aquisicao(), nullptr);
}

// The automatic sequence through the window the frame opens: each trace of
// the sequence reaches the module with its own intensity, as the module
// simulator's journal shows.
TEST_F(AcquisitionRoad, TheAutomaticSequencePlaysEachTraceAtItsOwnIntensity)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    const QString diario = tmp(QStringLiteral("diario.txt"));
    testsupport::SimulatorProcess simulador(
        {"--noise=0.5", "--stimuli=40", "--seed=17", QStringLiteral("--journal=") + diario});
    ASSERT_TRUE(simulador.running());
    testsupport::configure_no_ports();
    testsupport::configure_port(1, simulador.path());
    g_ini.byt_gerais_porta_serial = 1;
    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    g_ini.int_gerais_tempo_cronometro = 1;
    // Short waits for the simulator, given back to the other tests after.
    struct Tempos {
        device::TemposProtocolo modulo = device::tempos();
        aquisicao::TemposAquisicao aquisicao = aquisicao::tempos_aquisicao();
        ~Tempos()
        {
            device::tempos() = modulo;
            aquisicao::tempos_aquisicao() = aquisicao;
        }
    } tempos;
    device::tempos().resposta_C = 300;
    device::tempos().dreno_A = 20;
    device::tempos().dreno_curto = 20;
    aquisicao::tempos_aquisicao().espera_apos_inicio = 30;
    aquisicao::tempos_aquisicao().dreno_conclusao = 20;
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    auto& p = janela->painel();
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    p.definir_valor(p.sld__numero_promediacoes, 40);
    p.definir_valor(p.sld__estimulo, 80);
    for (int db : {60, 40}) {
        janela->tecla("key_repete_tracado")->trigger();
        p.definir_valor(p.sld__estimulo, db);
    }
    ASSERT_EQ(janela->cbo__tracados->count(), 3);
    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText(QStringLiteral("1")));
    QCoreApplication::processEvents();
    ASSERT_EQ(p.sld__estimulo.Value, 80);

    for (int k = 0; k < 2; ++k)
        script.on_modal([](QDialog* d) {
            QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000);
            return d->result();
        });
    janela->tecla("key_aquisicao_automatica")->setChecked(true);
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));

    EXPECT_TRUE(script.all_answers_used());
    QList<int> intensidades;
    QFile f(diario);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (QString linha : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        linha.remove(QStringLiteral("[fora] "));
        const QStringList partes = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (partes.value(0) == QLatin1String("C"))
            intensidades << partes.value(11).toInt();  // the block's byte 10
    }
    ASSERT_EQ(intensidades.size(), 3);
    EXPECT_EQ(intensidades.at(0) - intensidades.at(1), 20);
    EXPECT_EQ(intensidades.at(1) - intensidades.at(2), 20);
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT c.Str_Estimulo FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                      "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame ORDER BY l.Id_Exame")));
    QStringList gravadas;
    while (q.next())
        gravadas << q.value(0).toString();
    EXPECT_EQ(gravadas, (QStringList{"80", "60", "40"}));
}

} // namespace
