// The automatic analysis through the window the frame opens gives the same
// results for a stored trace whatever the screen shows: both channels of a
// right-ear trace (the left one is never drawn after the run), right after
// the run, at another display scale, and after the consultation's traces
// are loaded again from the database. The module simulator says where it
// put each crest.
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "parameters/painel_parametros_widget.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace platform;

namespace {

class ResultsOfTheStoredSignal : public FrameFixture {
protected:
    struct Linha {
        int analise = -1;
        double latencia = 0, amplitude_resultante = 0, amplitude_pico = 0;
        bool operator==(const Linha&) const = default;
    };
    // The stored row of one peak of trace 1 (BERA), channel `canal`.
    Linha linha(int canal, int pico)
    {
        QSqlQuery r(database::cnt_banco());
        EXPECT_TRUE(r.prepare(QStringLiteral(
            "SELECT r.Analise, r.Latencia, r.Amplitude_resultante, r.Amplitude_pico FROM Consulta_Resultados_analise r "
            "JOIN Consulta_Sinais_aquisitados s ON s.Id_Sinais_Aquisitados = r.Id_Sinais_Aquisitados "
            "JOIN Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = s.Id_indice_lista_exames "
            "WHERE l.Id_Exame = 1 AND l.Id_Tipo_Exame = 1 AND r.Id_canal = ? AND r.Pico_analise = ?")));
        r.addBindValue(canal);
        r.addBindValue(pico);
        Linha l;
        EXPECT_TRUE(r.exec()) << r.lastError().text().toStdString();
        if (r.next())
            l = {r.value(0).toInt(), r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()};
        EXPECT_FALSE(r.next()) << "more than one row";
        return l;
    }
    // Waves III and V of both channels as stored, checked against the
    // crests the simulator reported: found, judged within the norm, within
    // 0.1 ms, with a positive peak-to-valley amplitude.
    std::map<std::pair<int, int>, Linha> confere(const char* quando)
    {
        SCOPED_TRACE(quando);
        std::map<std::pair<int, int>, Linha> r;
        for (int canal : {1, 2})
            for (auto [pico, onda] : {std::pair{3, 1}, std::pair{5, 2}}) {
                const Linha l = linha(canal, pico);
                r[{canal, pico}] = l;
                EXPECT_EQ(l.analise, 1) << "channel " << canal << " peak " << pico;
                EXPECT_NEAR(l.latencia, verdade_[onda], 0.1) << "channel " << canal << " peak " << pico;
                EXPECT_GT(l.amplitude_resultante, 0.0) << "channel " << canal << " peak " << pico;
            }
        // III-V inter-amplitude of each channel: V larger than III.
        for (int canal : {1, 2})
            EXPECT_GT(linha(canal, 13).amplitude_resultante, 0.0) << "channel " << canal;
        return r;
    }
    void escolhe_com_teclado(QComboBox* c, const QString& texto)
    {
        const int alvo = c->findText(texto);
        ASSERT_GE(alvo, 0) << texto.toStdString();
        ASSERT_TRUE(c->isEnabled());
        c->setFocus();
        for (int n = 0; n < 40 && c->currentIndex() != alvo; ++n)
            QTest::keyClick(c, c->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(c->currentIndex(), alvo);
        QCoreApplication::processEvents();
    }
    double verdade_[3] = {0, 0, 0};  // I, III, V
};

TEST_F(ResultsOfTheStoredSignal, BothChannelsWaveVAtItsCrestAfterTheRunAtAnotherScaleAndAfterAReload)
{
    const QString verdade = tmp(QStringLiteral("verdade.txt"));
    testsupport::SimulatorProcess simulador({"--noise=-1", "--stimuli=40", "--seed=12", "--truth=" + verdade});
    ASSERT_TRUE(simulador.running());
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    ASSERT_EQ(g_ini.str_aquisicao_analise_sinal_automaticamente, QStringLiteral("SIM"));
    liga_ao_simulador(simulador.path());
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);

    // A right-ear trace at 100 dB, analysed after its run as the factory
    // settings ask.
    script.clear();
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    ASSERT_EQ(janela->cbo__tracados->count(), 1);
    auto& p = janela->painel();
    p.definir_valor(p.sld__estimulo, 100);
    p.definir_valor(p.sld__numero_promediacoes, 100);
    // Amplifiers at 20 µV full scale: the stored whole-number samples hold
    // the crests finely enough to be placed within 0.1 ms (at 100 µV a
    // contralateral V of 0.4 µV is 9 steps high, its top a plateau 0.15 ms
    // wide).
    for (const char* nome : {"cbo__ganho_canal_esquerdo_aquisicao", "cbo__ganho_canal_direito_aquisicao"}) {
        auto* ganho = janela->painel_widget()->findChild<QComboBox*>(QString::fromLatin1(nome));
        ASSERT_NE(ganho, nullptr) << nome;
        ASSERT_NO_FATAL_FAILURE(escolhe_com_teclado(ganho, QStringLiteral("20µV")));
    }
    ASSERT_EQ(p.cbo__ganho_canal_esquerdo_aquisicao.Text(), QStringLiteral("20µV"));
    ASSERT_EQ(p.cbo__ganho_canal_direito_aquisicao.Text(), QStringLiteral("20µV"));
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
    QCoreApplication::processEvents();
    // Analysed after the run without a question.
    ASSERT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();

    // "BERA 100 I 1.512 III 3.701 V 5.604"
    const QStringList campos = QString::fromLatin1(testsupport::read_file(verdade)).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(campos.size(), 8);
    for (int w = 0; w < 3; ++w)
        verdade_[w] = campos[3 + 2 * w].toDouble();
    ASSERT_GT(verdade_[2], 0.0);
    const auto depois_da_aquisicao = confere("right after the run");

    // At "100nV" the waves leave the picture; analysed again, every result
    // stays what it was.
    ASSERT_NO_FATAL_FAILURE(escolhe_com_teclado(janela->cbo__amplitudes, QStringLiteral("100nV")));
    script.clear();
    script.answer_msgbox(vbYes);  // analyse every trace?
    QAction* todos = frame_->mnu(QStringLiteral("mnu__analise_todos"));
    ASSERT_TRUE(todos->isEnabled());
    todos->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_EQ(script.message_texts().size(), 1) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(confere("at 100nV"), depois_da_aquisicao);

    // Back to the records window and in again: the trace is loaded from the
    // database, and its analysis gives the same rows.
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame_->aquisicao(), nullptr);
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    ASSERT_EQ(janela->cbo__tracados->count(), 1);
    janela->cbo__tracados->setCurrentIndex(0);
    QCoreApplication::processEvents();
    script.clear();
    script.answer_msgbox(vbYes);
    frame_->mnu(QStringLiteral("mnu__analise_todos"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_EQ(confere("after a reload"), depois_da_aquisicao);

    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
