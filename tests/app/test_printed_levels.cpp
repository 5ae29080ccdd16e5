// A consultation of click and tone-burst traces on both ears with masking,
// acquired from the module simulator through the acquisition window and
// printed to the PDF copy with each kind of trace on screen in turn: the
// page reads the same every time, and each level and masking figure is the
// one the window showed for that trace and the module played, less the
// trace's own nHL correction.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "analysis/frm__22_aquisicao_diferencas.h"
#include "app_fixture.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "platform/prompts.h"
#include "reports/frm__22_imprimir.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace platform;

namespace {

// One trace of the consultation. The panel's nHL figures of TDH-39 (its
// factory table): click 30, 500 Hz 12, 1000 Hz 7, 4000 Hz 10, noise 20.
struct TracadoConsulta {
    const char* menu;  // the ear's "include" item
    char ouvido;       // the module's ear byte
    const char* lado;  // "Esq" / "Dir" of the result row
    const char* tom;   // nullptr: the click page
    int nivel, mascara;      // dB SPL the sliders hold
    int nivel_nhl, mascara_nhl;
};

const TracadoConsulta tracados_consulta[] = {
    {"mnu__aquisicao__exame__incluir_esquerdo", 'e', "Esq", nullptr, 110, 70, 80, 50},
    {"mnu__aquisicao__exame__incluir_direito", 'd', "Dir", nullptr, 50, 60, 20, 40},
    {"mnu__aquisicao__exame__incluir_direito", 'd', "Dir", "Tom 500 Hz", 72, 80, 60, 60},
    {"mnu__aquisicao__exame__incluir_esquerdo", 'e', "Esq", "Tom 1000 Hz", 67, 60, 60, 40},
    {"mnu__aquisicao__exame__incluir_esquerdo", 'e', "Esq", "Tom 4000 Hz", 70, 90, 60, 70},
    {"mnu__aquisicao__exame__incluir_direito", 'd', "Dir", "Tom 4000 Hz", 90, 75, 80, 55},
};
constexpr int TRACADOS = int(std::size(tracados_consulta));
// One trace of each kind, put on screen in turn before a print.
constexpr int NA_TELA[] = {1, 3, 4, 5};

class PrintedLevels : public AcquisitionFixture {
protected:
    void abre()
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela([this] {
            ASSERT_NO_FATAL_FAILURE(liga_ao_simulador_com_diario(simulador_, diario(), 9));
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
            g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
            // No calibration offsets: each byte the module gets is the level played.
            for (auto& l : g_mstr_calibracao_fones)
                l = {};
        }));
    }
    // The intensity and masking bytes and the ear of the module's last
    // configuration block.
    std::array<int, 3> ultimo_bloco() const
    {
        const QList<QList<int>> blocos = testsupport::mensagens_recebidas(diario(), 'C');
        if (blocos.isEmpty() || blocos.last().size() < 13)
            return {-1, -1, -1};
        return {blocos.last()[10], blocos.last()[11], blocos.last()[12]};
    }
    // The operator ticks every trace of the list.
    void marca_todos()
    {
        for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i)
            janela_->lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Checked);
        QCoreApplication::processEvents();
    }
    // The print key, the dialog's OK, the viewer accepted: the text of the
    // PDF copy it filed (the copy's name and the time of day left out).
    QString imprime(PromptScript& script)
    {
        const int antes = database::main_connection_open() ? copias() : 0;
        pagina_.clear();
        imprime_pela_tecla(script, [this](frm__22_imprimir& dialogo) {
            dialogo.cmd__ok_Click();
            // The texts of the exam picture the copy carries.
            for (const auto& op : dialogo.pic__sinal_analise().journal())
                if (op.kind == platform::picture_op::text)
                    pagina_ << op.str;
        });
        EXPECT_EQ(copias(), antes + 1);
        QSqlQuery q(database::cnt_banco());
        if (!q.exec(QStringLiteral("SELECT nome_arquivo FROM consulta_laudos ORDER BY id_consulta_laudos DESC")) || !q.next())
            return QString();
        const QString pdf = g_ini.str_path_banco_dados + QStringLiteral("/laudos/") + q.value(0).toString();
        pdfs_ << pdf;
        if (qEnvironmentVariableIsSet("QUORVEL_GUARDA_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("QUORVEL_GUARDA_PDF") + QStringLiteral("/%1.pdf").arg(pdfs_.size()));
        // The pictures of the copy, as files of their pixels.
        imagens_.clear();
        const QString pasta = tmp(QStringLiteral("imagens%1").arg(pdfs_.size()));
        QDir().mkpath(pasta);
        roda(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, pasta + QStringLiteral("/img")});
        for (const QString& f : QDir(pasta).entryList(QDir::Files, QDir::Name))
            imagens_ << QString::fromLatin1(
                QCryptographicHash::hash(testsupport::read_file(pasta + u'/' + f), QCryptographicHash::Sha256).toHex());
        QString texto = roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        texto.replace(QRegularExpression(QStringLiteral("[0-9A-F-]{36}\\.PDF")), QStringLiteral("<copia>"));
        texto.replace(QRegularExpression(QStringLiteral("\\b\\d\\d:\\d\\d(:\\d\\d)?\\b")), QStringLiteral("<hora>"));
        // The layout's column gaps follow the widest text of the page (the
        // copy's name among them): the words and their order are what count.
        texto.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        return texto;
    }
    static int copias()
    {
        QSqlQuery q(database::cnt_banco());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM consulta_laudos")) && q.next() ? q.value(0).toInt() : -1;
    }
    // The "Propriedades" column of the trace list for a trace.
    QString propriedades(int codigo) const
    {
        for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = janela_->lsv__exames->topLevelItem(i);
            if (it->text(0).trimmed().toInt() == codigo)
                return it->text(2);
        }
        return QString();
    }

    // The consultation acquired trace by trace on nHL, each checked against
    // the panel's labels and the module's configuration block.
    void adquire()
    {
        auto* intensidade = controle<QSlider>("sld__estimulo");
        auto* mascaramento = controle<QSlider>("sld__mascaramento");
        ASSERT_TRUE(intensidade && mascaramento);

        // Acquired one by one: what the panel showed and the module got.
        for (int k = 0; k < TRACADOS; ++k) {
            const TracadoConsulta& t = tracados_consulta[k];
            SCOPED_TRACE("trace " + std::to_string(k + 1));
            ASSERT_NO_FATAL_FAILURE(menu(t.menu));
            ASSERT_EQ(janela_->cbo__tracados->count(), k + 1);
            ASSERT_NO_FATAL_FAILURE(mostra_pagina(t.tom ? 2 : 0));
            if (t.tom)
                ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(controle<QComboBox>("cbo__frequencia_tom"),
                                                                        QString::fromLatin1(t.tom)));
            intensidade->setValue(t.nivel);
            mascaramento->setValue(t.mascara);
            auto& p = janela_->painel();
            p.definir_valor(p.sld__numero_promediacoes, p.sld__numero_promediacoes.Min);
            QCoreApplication::processEvents();
            mostrado_nivel_[k + 1] = rotulo("lbl__valor_intensidade_estimulo");
            mostrado_mascara_[k + 1] = rotulo("lbl__valor_mascaramento");
            EXPECT_EQ(mostrado_nivel_[k + 1], QStringLiteral("%1dB nHL/NA").arg(t.nivel_nhl));
            EXPECT_EQ(mostrado_mascara_[k + 1], QStringLiteral("%1dB nHL/NA").arg(t.mascara_nhl));
            ASSERT_NO_FATAL_FAILURE(clica_iniciar());
            const auto bloco = ultimo_bloco();
            EXPECT_EQ(bloco[0], t.nivel);
            EXPECT_EQ(bloco[1], t.mascara);
            EXPECT_EQ(bloco[2], int(t.ouvido));
            ASSERT_TRUE(g_ondas(1, uint8_t(k + 1)).boo_possui_sinal);
        }
    }
    // Ticks the listed traces of the window's list and no other.
    void marca(const std::vector<int>& codigos)
    {
        for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = janela_->lsv__exames->topLevelItem(i);
            const bool sim = std::find(codigos.begin(), codigos.end(), it->text(0).trimmed().toInt()) != codigos.end();
            it->setCheckState(0, sim ? Qt::Checked : Qt::Unchecked);
        }
        QCoreApplication::processEvents();
    }
    // The differences key of the window: the texts of its chart.
    QStringList diferencas_da_janela(PromptScript& script)
    {
        QStringList textos;
        script.on_modal([&textos](QDialog* d) {
            auto* j = qobject_cast<dialogos::frm__22_aquisicao_diferencas*>(d);
            EXPECT_NE(j, nullptr);
            if (j)
                for (const auto& op : j->pic__sinal().journal())
                    if (op.kind == platform::picture_op::text)
                        textos << op.str.trimmed();
            return int(QDialog::Rejected);
        });
        QAction* a = janela_->tecla(QStringLiteral("key_bera_analise_diferencas"));
        EXPECT_NE(a, nullptr);
        if (!a)
            return textos;
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_TRUE(script.all_answers_used());
        return textos;
    }

    std::array<QString, TRACADOS + 1> mostrado_nivel_, mostrado_mascara_;
    QStringList pdfs_;
    QStringList pagina_;   // texts of the last printed exam picture
    QStringList imagens_;  // digests of the last copy's pictures
};

} // namespace

TEST_F(PrintedLevels, EachKindOfTraceOnScreenPrintsTheSamePageOfEachTracesOwnLevels)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    script.clear();
    ASSERT_NO_FATAL_FAILURE(adquire());
    const auto& mostrado_nivel = mostrado_nivel_;
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    for (const char* escala : {"NHL", "SPL"}) {
        SCOPED_TRACE(escala);
        g_ini.str_gerais_escala_dB = QString::fromLatin1(escala);
        const bool nhl = g_ini.str_gerais_escala_dB == QLatin1String("NHL");
        // The list is rebuilt on the new scale as the sort menu rebuilds it.
        ASSERT_NO_FATAL_FAILURE(menu("mnu__ordenar_crescente"));
        QString primeira;
        QStringList primeira_pagina, primeiras_imagens;
        for (int na_tela : NA_TELA) {
            SCOPED_TRACE("trace on screen " + std::to_string(na_tela));
            ASSERT_NO_FATAL_FAILURE(escolhe_tracado(na_tela));
            const TracadoConsulta& visto = tracados_consulta[na_tela - 1];
            // The panel shows the trace on screen's own levels.
            EXPECT_EQ(rotulo("lbl__valor_intensidade_estimulo"),
                      nhl ? mostrado_nivel[na_tela] : QStringLiteral("%1dB SPL/NPS").arg(visto.nivel));
            marca_todos();
            // The window's picture: every ticked trace's curve and its label.
            QStringList na_janela;
            for (const auto& op : janela_->pic__sinal->picture().journal())
                if (op.kind == platform::picture_op::text)
                    na_janela << op.str;
            script.clear();
            const QString texto = imprime(script);
            const QString pagina = pagina_.join(u'\n');
            EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
            ASSERT_FALSE(texto.isEmpty());
            for (int k = 0; k < TRACADOS; ++k) {
                const TracadoConsulta& t = tracados_consulta[k];
                SCOPED_TRACE("trace " + std::to_string(k + 1));
                const int nivel = nhl ? t.nivel_nhl : t.nivel;
                const int mascara = nhl ? t.mascara_nhl : t.mascara;
                // The result row: code, level, ear.
                const QString linha = QStringLiteral("%1 %2dB %3")
                                          .arg(k + 1, 2, 10, QLatin1Char('0'))
                                          .arg(nivel, 3)
                                          .arg(QString::fromLatin1(t.lado));
                EXPECT_TRUE(pagina.contains(linha)) << linha.toStdString();
                // The stimulus row: code, rate ... the masking before the stimulus kind.
                const QRegularExpression estimulo(
                    QStringLiteral("%1 \\d+,\\d\\d est/S +\\d+ +\\d+,\\d\\d% +%2dB +(Click|Tom)")
                        .arg(k + 1, 2, 10, QLatin1Char('0'))
                        .arg(mascara));
                EXPECT_TRUE(estimulo.match(pagina).hasMatch()) << estimulo.pattern().toStdString();
                // The curve's label: code, level, ear.
                const QString etiqueta = QStringLiteral("%1-%2%3")
                                             .arg(k + 1, 2, 10, QLatin1Char('0'))
                                             .arg(nhl ? QString::number(nivel) : QStringLiteral("%1").arg(nivel, 3, 10, QLatin1Char('0')))
                                             .arg(QLatin1Char(t.ouvido == 'e' ? 'E' : 'D'));
                EXPECT_TRUE(pagina_.contains(etiqueta)) << etiqueta.toStdString();
                EXPECT_TRUE(na_janela.contains(etiqueta)) << etiqueta.toStdString() << " on screen: "
                                                          << na_janela.join(u' ').toStdString();
                // The trace list reads the same level.
                EXPECT_TRUE(propriedades(k + 1).contains(
                    QStringLiteral("Estímulo:%1dB %2").arg(nivel).arg(nhl ? QStringLiteral("NHL/NA")
                                                                          : QStringLiteral("SPL/NPS"))))
                    << propriedades(k + 1).toStdString();
                if (nhl)
                    EXPECT_EQ(QStringLiteral("%1dB nHL/NA").arg(nivel), mostrado_nivel[k + 1]);
            }
            ASSERT_FALSE(imagens_.isEmpty());
            if (primeira.isEmpty()) {
                primeira = texto;
                primeira_pagina = pagina_;
                primeiras_imagens = imagens_;
            }
            EXPECT_EQ(texto, primeira);
            EXPECT_EQ(pagina_, primeira_pagina);
            EXPECT_EQ(imagens_, primeiras_imagens);
        }
    }
}

// The latency chart has one intensity axis: on the page and in the
// window's differences chart it reads nHL when the ticked traces share one
// correction (two clicks: the 10 dB SPL tick reads -20), and dB SPL, said
// by the chart's scale note, when they do not (a click and a tone burst).
TEST_F(PrintedLevels, TheLatencyChartReadsNhlOnlyWhenItsTracesShareOneCorrection)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    script.clear();
    ASSERT_NO_FATAL_FAILURE(adquire());
    const struct {
        const char* nome;
        std::vector<int> marcados;
        int na_tela;
        const char* escala_grafico;
        bool rotulo_nhl;  // the axis starts at -20
    } casos[] = {
        {"two clicks", {1, 2}, 1, "Escala: dB NHL/NA", true},
        {"clicks and tone bursts", {1, 2, 3, 4, 5, 6}, 5, "Escala: dB SPL/NPS", false},
        {"one 4000 Hz tone on each ear", {5, 6}, 6, "Escala: dB NHL/NA", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(c.na_tela));
        marca(c.marcados);
        script.clear();
        const QStringList janela = diferencas_da_janela(script);
        EXPECT_TRUE(janela.contains(QString::fromLatin1(c.escala_grafico))) << janela.join(u'|').toStdString();
        EXPECT_EQ(janela.contains(QStringLiteral("-20")), c.rotulo_nhl) << janela.join(u'|').toStdString();
        script.clear();
        imprime(script);
        // The panel's note reads the chosen scale; the chart's its own.
        EXPECT_EQ(pagina_.count(QStringLiteral("Escala: dB NHL/NA")),
                  1 + (QLatin1String(c.escala_grafico) == QLatin1String("Escala: dB NHL/NA") ? 1 : 0))
            << pagina_.join(u'|').toStdString();
        EXPECT_EQ(pagina_.contains(QStringLiteral("-20")), c.rotulo_nhl);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }
}
