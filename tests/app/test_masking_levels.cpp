// Masking typed in dB nHL through the acquisition window, on each
// transducer: the module plays the masking noise through the transducer
// the noise comes from (the bone vibrator's through the TDH-39 earphone, the
// insert earphone's through itself), so the level it gets is the typed
// figure plus that transducer's noise correction; the panel, the trace's
// properties box and the printed page read the typed figure back.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "app_fixture.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "parameters/frm__22_configurador.h"
#include "platform/prompts.h"
#include "reports/frm__22_imprimir.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace platform;

namespace {

// The noise rows of the nHL table in this test: TDH-39 and B-71 at their
// factory figures (20 and 0), the insert earphone's set apart at 15 so that
// each transducer's row is told from the others'.
constexpr int RUIDO_TDH39 = 20;
constexpr int RUIDO_INSERCAO = 15;

struct CasoMascaramento {
    const char* fone;
    int digitado_nhl;  // typed into the value entry
    int tocado_spl;    // the masking byte the module gets (no calibration offsets)
};

const CasoMascaramento casos[] = {
    {"B-71", 50, 50 + RUIDO_TDH39},       // the noise plays through TDH-39
    {"TDH-39", 50, 50 + RUIDO_TDH39},
    {"E-A-RTONE 3A", 40, 40 + RUIDO_INSERCAO},
};
constexpr int CASOS = int(std::size(casos));

class MaskingLevels : public AcquisitionFixture {
protected:
    void abre()
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela([this] {
            ASSERT_NO_FATAL_FAILURE(liga_ao_simulador_com_diario(simulador_, diario(), 11));
            sql(QStringLiteral("UPDATE Relacao_dB SET str_NHL=? WHERE str_fone_tipo=? AND str_frequencia=?"),
                {QString::number(RUIDO_INSERCAO), QStringLiteral("E-A-RTONE 3A"), QStringLiteral("ruido_branco")});
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
            g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
            // No calibration offsets: each byte the module gets is the level played.
            for (auto& l : g_mstr_calibracao_fones)
                l = {};
        }));
    }
    // The masking level typed into the value entry its caption opens.
    void digita_mascaramento(PromptScript& script, int nivel)
    {
        bool aberto = false;
        script.on_modal([&](QDialog* d) {
            auto* f = qobject_cast<frm__22_configurador*>(d);
            EXPECT_NE(f, nullptr);
            if (!f)
                return int(QDialog::Rejected);
            aberto = true;
            f->txt__campo->selectAll();
            QTest::keyClicks(f->txt__campo, QString::number(nivel));
            QTest::mouseClick(f->cmd__ok, Qt::LeftButton);
            return d->result();
        });
        auto* nome = controle<QLabel>("lbl__mascaramento");
        ASSERT_NE(nome, nullptr);
        ASSERT_TRUE(nome->isEnabled());
        QTest::mouseClick(nome, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(aberto);
        ASSERT_TRUE(script.all_answers_used());
    }
    // The masking byte of the module's last configuration block.
    int mascaramento_tocado() const
    {
        const QList<QList<int>> blocos = testsupport::mensagens_recebidas(diario(), 'C');
        return blocos.isEmpty() || blocos.last().size() < 13 ? -1 : blocos.last()[11];
    }
    static QString mascaramento_gravado(int tracado)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT c.Str_Mascaramento FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                 "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                 "WHERE l.Id_Tipo_Exame = 1 AND l.Id_Exame = ?"));
        q.addBindValue(tracado);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
    }
    // The print key, the dialog's OK, the viewer accepted: the texts of the
    // exam picture the copy carries.
    QStringList imprime(PromptScript& script)
    {
        QStringList pagina;
        imprime_pela_tecla(script, [&pagina](frm__22_imprimir& dialogo) {
            dialogo.cmd__ok_Click();
            for (const auto& op : dialogo.pic__sinal_analise().journal())
                if (op.kind == platform::picture_op::text)
                    pagina << op.str;
        });
        return pagina;
    }
};

} // namespace

TEST_F(MaskingLevels, TypedNhlMaskingPlaysThroughTheNoiseTransducerAndReadsBackEverywhere)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    script.clear();
    auto* mascaramento = controle<QSlider>("sld__mascaramento");
    ASSERT_NE(mascaramento, nullptr);

    for (int k = 0; k < CASOS; ++k) {
        const CasoMascaramento& c = casos[k];
        SCOPED_TRACE(c.fone);
        ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
        ASSERT_EQ(janela_->cbo__tracados->count(), k + 1);
        ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(controle<QComboBox>("cbo__tipo_de_fone"),
                                                                QString::fromLatin1(c.fone)));
        auto& p = janela_->painel();
        p.definir_valor(p.sld__numero_promediacoes, p.sld__numero_promediacoes.Min);
        ASSERT_NO_FATAL_FAILURE(digita_mascaramento(script, c.digitado_nhl));
        EXPECT_EQ(rotulo("lbl__valor_mascaramento"), QStringLiteral("%1dB nHL/NA").arg(c.digitado_nhl));
        EXPECT_EQ(mascaramento->value(), c.tocado_spl);
        ASSERT_NO_FATAL_FAILURE(clica_iniciar());
        EXPECT_EQ(mascaramento_tocado(), c.tocado_spl);
        EXPECT_EQ(mascaramento_gravado(k + 1), QString::number(c.tocado_spl));
        ASSERT_TRUE(g_ondas(1, uint8_t(k + 1)).boo_possui_sinal);
        const QString caixa = propriedades_na_tela(*janela_, k + 1);
        const qsizetype m = caixa.indexOf(QStringLiteral("Masc.:"));
        std::printf("%-13s typed %d dB nHL: panel \"%s\", slider %d, module byte %d, stored %s, box \"%s\"\n", c.fone,
                    c.digitado_nhl, qPrintable(rotulo("lbl__valor_mascaramento")), mascaramento->value(),
                    mascaramento_tocado(), qPrintable(mascaramento_gravado(k + 1)),
                    qPrintable(m < 0 ? QStringLiteral("(no masking)") : caixa.mid(m, caixa.indexOf(u'F', m) - m).trimmed()));
        EXPECT_TRUE(caixa.contains(QStringLiteral("Masc.: %1dB NHL/NA").arg(c.digitado_nhl)))
            << caixa.toStdString();
    }
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i)
        janela_->lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Checked);
    QCoreApplication::processEvents();
    script.clear();
    const QString pagina = imprime(script).join(u'\n');
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    for (int k = 0; k < CASOS; ++k) {
        SCOPED_TRACE(casos[k].fone);
        // The stimulus row: code, rate ... the masking before the stimulus kind.
        const QRegularExpression linha(QStringLiteral("%1 \\d+,\\d\\d est/S +\\d+ +\\d+,\\d\\d% +%2dB +Click")
                                           .arg(k + 1, 2, 10, QLatin1Char('0'))
                                           .arg(casos[k].digitado_nhl));
        EXPECT_TRUE(linha.match(pagina).hasMatch()) << linha.pattern().toStdString() << "\n" << pagina.toStdString();
        const QRegularExpression qualquer(
            QStringLiteral("%1 \\d+,\\d\\d est/S +\\d+ +\\d+,\\d\\d% +-?\\d+dB +Click").arg(k + 1, 2, 10, QLatin1Char('0')));
        std::printf("%-13s page row \"%s\"\n", casos[k].fone, qPrintable(qualquer.match(pagina).captured(0)));
    }
}
