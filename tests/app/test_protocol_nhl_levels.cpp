// Levels typed on the nHL scale in the protocol exam editor, as a new user
// types them: Utilitários › Opções, the Exams tab with the transducer
// chosen in its "Fone" box (not saved), its protocols button, a BERA
// protocol, "Incluir Exame", the left ear's standard values, then the
// stimulus and masking figures typed into the value entry their captions
// open. The editor works on what the options window shows: its labels read
// as the Exams tab's did, and the exam is stored on the transducer chosen
// there. The editor converts by the exam it shows (its transducer's click
// row for the stimulus, the noise row of the transducer that plays the
// masking), whatever the acquisition panel showed before, so that each
// figure reads, is stored, plays and prints as the acquisition panel gives
// it once the protocol's traces are added and started.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "app_fixture.h"
#include "common/simulator_process.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "options/frm__22_utilitarios.h"
#include "parameters/frm__22_configurador.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/prompts.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"
#include "records/frm__22_cadastro.h"
#include "reports/frm__22_imprimir.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>

using namespace platform;

namespace {

// The nHL table of this test: the factory rows, with the insert earphone's
// click and noise rows set apart (25 and 15) so that each transducer's
// offsets are told from the others'. The bone vibrator's masking noise
// plays through the TDH-39 earphone.
struct Fone {
    const char* nome;
    int click;  // dB SPL minus dB nHL of the click
    int ruido;  // the same of the masking noise, on the transducer that plays it
};
const Fone kFones[] = {{"TDH-39", 30, 20}, {"E-A-RTONE 3A", 25, 15}, {"B-71", 0, 20}};

// The figures typed into the editor's value entry, in dB nHL.
constexpr int ESTIMULO_NHL = 60;
constexpr int MASCARAMENTO_NHL = 50;

// One exam added through the editor.
struct ExameEditado {
    const Fone* fone = nullptr;
    QString painel_antes;  // the transducer the acquisition panel last showed ("" none yet)
    QString pagina_estimulo, pagina_mascaramento;  // the options window's labels, the transducer chosen
    bool caixa_fone_visivel = true;                 // the editor's own transducer box
    QString estimulo_padrao, mascaramento_padrao;    // the labels of the standard values
    QString estimulo_digitado, mascaramento_digitado;  // the labels after typing
    QString faixa_mascaramento;                       // the range the value entry showed
};

class ProtocolNhlLevels : public AcquisitionFixture {
protected:
    void abre_frame()
    {
        ASSERT_NO_FATAL_FAILURE(abre_com_paciente([this] {
            ASSERT_NO_FATAL_FAILURE(liga_ao_simulador_com_diario(simulador_, diario(), 13));
            sql(QStringLiteral("UPDATE Relacao_dB SET str_NHL='25' WHERE str_fone_tipo='E-A-RTONE 3A' AND "
                               "str_frequencia='click'"));
            sql(QStringLiteral("UPDATE Relacao_dB SET str_NHL='15' WHERE str_fone_tipo='E-A-RTONE 3A' AND "
                               "str_frequencia='ruido_branco'"));
            sql(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (1, 'Limiar nHL', 1)"));
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
            g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
            // No calibration offsets: each byte the module gets is the level played.
            for (auto& l : g_mstr_calibracao_fones)
                l = {};
        }));
    }

    // The value entry the caption `nome` of the editor's panel opens, with
    // `nivel` typed; the range it showed goes to `faixa`.
    static void digita(parametros::PainelParametrosWidget& painel, PromptScript& script, const char* nome, int nivel,
                       QString* faixa = nullptr)
    {
        bool aberto = false;
        script.on_modal([&](QDialog* d) {
            auto* f = qobject_cast<frm__22_configurador*>(d);
            EXPECT_NE(f, nullptr);
            if (!f)
                return int(QDialog::Rejected);
            aberto = true;
            if (faixa)
                *faixa = f->lbl__faixa->text();
            f->txt__campo->selectAll();
            QTest::keyClicks(f->txt__campo, QString::number(nivel));
            QTest::mouseClick(f->cmd__ok, Qt::LeftButton);
            return d->result();
        });
        QLabel* rotulo = painel.findChild<QLabel*>(QString::fromLatin1(nome));
        ASSERT_NE(rotulo, nullptr) << nome;
        ASSERT_TRUE(rotulo->isEnabled()) << nome;
        QTest::mouseClick(rotulo, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(aberto) << nome;
    }

    static QString texto(parametros::PainelParametrosWidget& painel, const char* nome)
    {
        QLabel* l = painel.findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("(none)");
    }

    // Options, the Exams tab (BERA) with `fone` chosen in its "Fone" box,
    // its protocols button, the protocol window's "Incluir Exame", the left
    // ear's standard values, both levels typed, OK; the options window is
    // then closed without OK, the saved transducer staying TDH-39. With
    // `alterar` the protocol's exam of that number, stored on `fone`, is
    // opened by "Alterar Exame" instead, the box left at TDH-39, and the
    // labels it opens with are read as the standard ones.
    void edita_exame(const Fone& fone, const QString& painel_antes, int alterar = 0)
    {
        ASSERT_EQ(g_ini.str_gerais_tipo_de_fone, QStringLiteral("TDH-39"));
        ExameEditado r;
        r.fone = &fone;
        r.painel_antes = painel_antes;
        PromptScript script;
        bool gravou = false;
        script.on_modal([&](QDialog* d) {
            auto* opcoes = qobject_cast<frm__22_utilitarios*>(d);
            EXPECT_NE(opcoes, nullptr) << d->objectName().toStdString();
            if (!opcoes)
                return int(QDialog::Rejected);
            d->show();
            QTabBar* abas = opcoes->tab__configuracao->tabBar();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(int(opcoes::ABA_EXAMES)).center());
            parametros::PainelParametrosWidget& pagina = *opcoes->fra__configuracao_exame;
            if (!alterar) {
                auto* caixa = pagina.combo(QStringLiteral("cbo__tipo_de_fone"));
                EXPECT_TRUE(caixa && caixa->isVisible());
                if (caixa)
                    EXPECT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(caixa, QString::fromLatin1(fone.nome)));
                QCoreApplication::processEvents();
                r.pagina_estimulo = texto(pagina, "lbl__valor_intensidade_estimulo");
                r.pagina_mascaramento = texto(pagina, "lbl__valor_mascaramento");
            }
            EXPECT_TRUE(opcoes->cmd__roteiros->isVisible() && opcoes->cmd__roteiros->isEnabled());
            QTest::mouseClick(opcoes->cmd__roteiros, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        script.on_modal([alterar](QDialog* d) {
            auto* roteiros = qobject_cast<frm__22_roteiros*>(d);
            EXPECT_NE(roteiros, nullptr) << d->objectName().toStdString();
            if (!roteiros)
                return int(QDialog::Rejected);
            d->show();
            EXPECT_EQ(roteiros->dtc__lista_roteiros->currentText(), QStringLiteral("Limiar nHL"));
            if (!alterar) {
                roteiros->keys.at(QStringLiteral("key_exame_incluir"))->trigger();
                return int(QDialog::Rejected);
            }
            QTreeWidget* lista = roteiros->lsv__exames_roteiro;
            const QString linha = QStringLiteral("%1[1x]").arg(alterar, 2, 10, QLatin1Char('0'));
            for (int i = 0; i < lista->topLevelItemCount(); ++i)
                if (lista->topLevelItem(i)->text(0) == linha) {
                    const QRect ret = lista->visualItemRect(lista->topLevelItem(i));
                    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ret.center());
                }
            EXPECT_EQ(roteiros->linha_selecionada(), linha);
            roteiros->keys.at(QStringLiteral("key_exame_alterar"))->trigger();
            return int(QDialog::Rejected);
        });
        script.on_modal([&](QDialog* d) {
            auto* e = qobject_cast<frm__22_roteiros_incluir_exame*>(d);
            EXPECT_NE(e, nullptr) << d->objectName().toStdString();
            if (!e)
                return int(QDialog::Rejected);
            d->show();
            if (!alterar)
                QTest::mouseClick(e->cmd__padrao[1], Qt::LeftButton);
            QCoreApplication::processEvents();
            if (QComboBox* caixa = e->painel->combo(QStringLiteral("cbo__tipo_de_fone")))
                r.caixa_fone_visivel = caixa->isVisible();
            r.estimulo_padrao = texto(*e->painel, "lbl__valor_intensidade_estimulo");
            r.mascaramento_padrao = texto(*e->painel, "lbl__valor_mascaramento");
            // Few averages: the run of each trace stays short.
            e->painel->slider(QStringLiteral("sld__numero_promediacoes"))->setValue(
                e->painel->slider(QStringLiteral("sld__numero_promediacoes"))->minimum());
            EXPECT_NO_FATAL_FAILURE(digita(*e->painel, script, "lbl__intensidade_estimulo", ESTIMULO_NHL));
            EXPECT_NO_FATAL_FAILURE(
                digita(*e->painel, script, "lbl__mascaramento", MASCARAMENTO_NHL, &r.faixa_mascaramento));
            r.estimulo_digitado = texto(*e->painel, "lbl__valor_intensidade_estimulo");
            r.mascaramento_digitado = texto(*e->painel, "lbl__valor_mascaramento");
            QTest::mouseClick(e->cmd__ok, Qt::LeftButton);
            gravou = e->result() == QDialog::Accepted;
            return e->result();
        });
        ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__opcoes"));
        ASSERT_TRUE(gravou) << script.message_texts().join('|').toStdString();
        EXPECT_TRUE(script.all_answers_used());
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        // Closed without OK: the settings keep the transducer saved before.
        EXPECT_EQ(g_ini.str_gerais_tipo_de_fone, QStringLiteral("TDH-39"));
        if (alterar)
            alterados_.push_back(r);
        else
            editados_.push_back(r);
    }

    // A row of the protocol's exam `numero`.
    QString do_roteiro(int numero, const char* coluna) const
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT c.%1 FROM roteiros_dados d JOIN Configuracao_Exame c "
                                 "ON c.Id_Configuracao_Exame = d.Id_Configuracao_Exame "
                                 "WHERE d.id_roteiro = 1 AND d.id_exame = ?")
                      .arg(QString::fromLatin1(coluna)));
        q.addBindValue(numero);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
    }
    // A column of the consultation's BERA trace `tracado`.
    QString do_tracado(int tracado, const char* coluna) const
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT c.%1 FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                 "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                 "WHERE l.Id_Tipo_Exame = 1 AND l.Id_Exame = ?")
                      .arg(QString::fromLatin1(coluna)));
        q.addBindValue(tracado);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
    }
    // A byte of the module's last configuration block (10 the stimulus, 11 the masking).
    int byte_tocado(int indice) const
    {
        const QList<QList<int>> blocos = testsupport::mensagens_recebidas(diario(), 'C');
        return blocos.isEmpty() || blocos.last().size() < 13 ? -1 : blocos.last()[indice];
    }
    // The acquisition panel shows a new left-ear trace on `fone`.
    void painel_mostra(const char* fone)
    {
        ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
        ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(controle<QComboBox>("cbo__tipo_de_fone"),
                                                                QString::fromLatin1(fone)));
        ASSERT_EQ(controle<QComboBox>("cbo__tipo_de_fone")->currentText(), QString::fromLatin1(fone));
    }

    std::vector<ExameEditado> editados_;
    std::vector<ExameEditado> alterados_;
};

} // namespace

TEST_F(ProtocolNhlLevels, EditorLevelsReadStorePlayAndPrintAsTheAcquisitionPanelGivesThem)
{
    ASSERT_NO_FATAL_FAILURE(abre_frame());
    const QString estimulo_fabrica = g_ini.exame[1].str_estimulo[1];
    const QString mascaramento_fabrica = g_ini.exame[1].str_mascaramento[1];
    ASSERT_EQ(mascaramento_fabrica, QStringLiteral("85"));

    // Before the acquisition panel has shown any transducer.
    for (const Fone& f : kFones)
        ASSERT_NO_FATAL_FAILURE(edita_exame(f, QString()));
    // After it has shown each: a trace of its own on that transducer.
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    janela_ = frame_->aquisicao();
    ASSERT_NE(janela_, nullptr);
    QCoreApplication::processEvents();
    int manuais = 0;
    for (const Fone& mostrado : kFones) {
        ASSERT_NO_FATAL_FAILURE(painel_mostra(mostrado.nome));
        ++manuais;
        for (const Fone& f : kFones)
            ASSERT_NO_FATAL_FAILURE(edita_exame(f, QString::fromLatin1(mostrado.nome)));
    }

    // What the editor read and stored.
    for (size_t i = 0; i < editados_.size(); ++i) {
        const ExameEditado& e = editados_[i];
        const int numero = int(i) + 1;
        SCOPED_TRACE(QStringLiteral("exam %1 on %2, the panel last showed %3")
                         .arg(numero)
                         .arg(QString::fromLatin1(e.fone->nome), e.painel_antes.isEmpty() ? "nothing" : e.painel_antes)
                         .toStdString());
        std::printf("exam %02d %-13s after %-13s: options \"%s\" \"%s\", standard \"%s\" \"%s\", typed \"%s\" "
                    "\"%s\", stored %s %s %s\n",
                    numero, e.fone->nome, qPrintable(e.painel_antes.isEmpty() ? QStringLiteral("-") : e.painel_antes),
                    qPrintable(e.pagina_estimulo), qPrintable(e.pagina_mascaramento), qPrintable(e.estimulo_padrao),
                    qPrintable(e.mascaramento_padrao), qPrintable(e.estimulo_digitado),
                    qPrintable(e.mascaramento_digitado), qPrintable(do_roteiro(numero, "Str_Tipo_de_Fone")),
                    qPrintable(do_roteiro(numero, "Str_Estimulo")), qPrintable(do_roteiro(numero, "Str_Mascaramento")));
        EXPECT_EQ(e.pagina_estimulo,
                  QStringLiteral("%1dB nHL/NA").arg(int(estimulo_fabrica.toInt()) - e.fone->click));
        EXPECT_EQ(e.pagina_mascaramento, QStringLiteral("%1dB nHL/NA").arg(85 - e.fone->ruido));
        EXPECT_EQ(e.estimulo_padrao, e.pagina_estimulo);
        EXPECT_EQ(e.mascaramento_padrao, e.pagina_mascaramento);
        EXPECT_FALSE(e.caixa_fone_visivel);
        EXPECT_EQ(e.estimulo_digitado, QStringLiteral("%1dB nHL/NA").arg(ESTIMULO_NHL));
        EXPECT_EQ(e.mascaramento_digitado, QStringLiteral("%1dB nHL/NA").arg(MASCARAMENTO_NHL));
        EXPECT_TRUE(e.faixa_mascaramento.startsWith(QStringLiteral("Valores aceitáveis de: ")))
            << e.faixa_mascaramento.toStdString();
        EXPECT_EQ(do_roteiro(numero, "Str_Tipo_de_Fone"), QString::fromLatin1(e.fone->nome));
        EXPECT_EQ(do_roteiro(numero, "Str_Estimulo"), QString::number(ESTIMULO_NHL + e.fone->click));
        EXPECT_EQ(do_roteiro(numero, "Str_Mascaramento"), QString::number(MASCARAMENTO_NHL + e.fone->ruido));
    }

    // The exams stored on the insert earphone and on the bone vibrator,
    // reopened by "Alterar Exame" while the general transducer is TDH-39
    // and the panel last showed the bone vibrator: they open reading the
    // figures typed, and keep them.
    for (int numero : {2, 3}) {
        ASSERT_NO_FATAL_FAILURE(edita_exame(kFones[numero - 1], QStringLiteral("B-71"), numero));
        const ExameEditado& e = alterados_.back();
        SCOPED_TRACE(QStringLiteral("exam %1 changed").arg(numero).toStdString());
        std::printf("exam %02d %-13s changed   : opens \"%s\" \"%s\", typed \"%s\" \"%s\", stored %s %s\n", numero,
                    e.fone->nome, qPrintable(e.estimulo_padrao), qPrintable(e.mascaramento_padrao),
                    qPrintable(e.estimulo_digitado), qPrintable(e.mascaramento_digitado),
                    qPrintable(do_roteiro(numero, "Str_Estimulo")), qPrintable(do_roteiro(numero, "Str_Mascaramento")));
        EXPECT_EQ(e.estimulo_padrao, QStringLiteral("%1dB nHL/NA").arg(ESTIMULO_NHL));
        EXPECT_EQ(e.mascaramento_padrao, QStringLiteral("%1dB nHL/NA").arg(MASCARAMENTO_NHL));
        EXPECT_EQ(do_roteiro(numero, "Str_Tipo_de_Fone"), QString::fromLatin1(e.fone->nome));
        EXPECT_EQ(do_roteiro(numero, "Str_Estimulo"), QString::number(ESTIMULO_NHL + e.fone->click));
        EXPECT_EQ(do_roteiro(numero, "Str_Mascaramento"), QString::number(MASCARAMENTO_NHL + e.fone->ruido));
    }

    // "Incluir Roteiro", then each of its traces started.
    PromptScript script;
    QComboBox* lista = janela_->dtc__lista_roteiros;
    ASSERT_TRUE(lista->isEnabled());
    ASSERT_EQ(lista->currentText(), QStringLiteral("Limiar nHL"));
    ASSERT_NO_FATAL_FAILURE(clica_incluir_roteiro(*janela_));
    ASSERT_EQ(janela_->cbo__tracados->count(), manuais + int(editados_.size()));
    for (size_t i = 0; i < editados_.size(); ++i) {
        const ExameEditado& e = editados_[i];
        const int tracado = manuais + int(i) + 1;
        SCOPED_TRACE(QStringLiteral("trace %1 on %2").arg(tracado).arg(QString::fromLatin1(e.fone->nome)).toStdString());
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(tracado));
        EXPECT_EQ(controle<QComboBox>("cbo__tipo_de_fone")->currentText(), QString::fromLatin1(e.fone->nome));
        EXPECT_EQ(rotulo("lbl__valor_intensidade_estimulo"), QStringLiteral("%1dB nHL/NA").arg(ESTIMULO_NHL));
        EXPECT_EQ(rotulo("lbl__valor_mascaramento"), QStringLiteral("%1dB nHL/NA").arg(MASCARAMENTO_NHL));
        ASSERT_NO_FATAL_FAILURE(clica_iniciar());
        ASSERT_TRUE(g_ondas(1, uint8_t(tracado)).boo_possui_sinal);
        EXPECT_EQ(byte_tocado(10), ESTIMULO_NHL + e.fone->click);
        EXPECT_EQ(byte_tocado(11), MASCARAMENTO_NHL + e.fone->ruido);
        EXPECT_EQ(do_tracado(tracado, "Str_Estimulo"), QString::number(ESTIMULO_NHL + e.fone->click));
        EXPECT_EQ(do_tracado(tracado, "Str_Mascaramento"), QString::number(MASCARAMENTO_NHL + e.fone->ruido));
        const QString caixa = propriedades_na_tela(*janela_, tracado);
        EXPECT_TRUE(caixa.contains(QStringLiteral("Estímulo:%1dB NHL/NA").arg(ESTIMULO_NHL))) << caixa.toStdString();
        EXPECT_TRUE(caixa.contains(QStringLiteral("Masc.: %1dB NHL/NA").arg(MASCARAMENTO_NHL))) << caixa.toStdString();
        std::printf("trace %02d %-13s: panel \"%s\" \"%s\", module bytes %d %d, stored %s %s\n", tracado, e.fone->nome,
                    qPrintable(rotulo("lbl__valor_intensidade_estimulo")), qPrintable(rotulo("lbl__valor_mascaramento")),
                    byte_tocado(10), byte_tocado(11), qPrintable(do_tracado(tracado, "Str_Estimulo")),
                    qPrintable(do_tracado(tracado, "Str_Mascaramento")));
    }
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    // The printed page, in two prints of six traces (a page takes at most
    // eleven): each protocol trace's row carries the typed masking figure.
    for (int lote = 0; lote < 2; ++lote) {
        const int primeiro = manuais + 1 + 6 * lote;
        for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = janela_->lsv__exames->topLevelItem(i);
            const int codigo = item->text(0).toInt();
            item->setCheckState(0, codigo >= primeiro && codigo < primeiro + 6 ? Qt::Checked : Qt::Unchecked);
        }
        QCoreApplication::processEvents();
        QStringList textos;
        script.clear();
        imprime_pela_tecla(script, [&textos](frm__22_imprimir& dialogo) {
            dialogo.cmd__ok_Click();
            for (const auto& op : dialogo.pic__sinal_analise().journal())
                if (op.kind == platform::picture_op::text)
                    textos << op.str;
        });
        const QString pagina = textos.join(u'\n');
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        for (int tracado = primeiro; tracado < primeiro + 6; ++tracado) {
            const QRegularExpression linha(QStringLiteral("%1 \\d+,\\d\\d est/S +\\d+ +\\d+,\\d\\d% +%2dB +Click")
                                               .arg(tracado, 2, 10, QLatin1Char('0'))
                                               .arg(MASCARAMENTO_NHL));
            EXPECT_TRUE(linha.match(pagina).hasMatch()) << linha.pattern().toStdString() << "\n" << pagina.toStdString();
        }
    }
}

// A protocol's exam on both ears, after one on the left ear with its own
// masking: masking does not apply to it, and the trace it adds stores and
// sends the masking its protocol row holds, never the level the previous
// trace left on the disabled slider.
TEST_F(ProtocolNhlLevels, ABothEarsExamStoresAndSendsTheMaskingItsProtocolGaveIt)
{
    ASSERT_NO_FATAL_FAILURE(abre_frame());
    ASSERT_NO_FATAL_FAILURE(edita_exame(kFones[0], QString()));
    PromptScript script;
    bool gravou = false;
    script.on_modal([](QDialog* d) {
        auto* opcoes = qobject_cast<frm__22_utilitarios*>(d);
        EXPECT_NE(opcoes, nullptr);
        if (!opcoes)
            return int(QDialog::Rejected);
        d->show();
        QTabBar* abas = opcoes->tab__configuracao->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(int(opcoes::ABA_EXAMES)).center());
        QTest::mouseClick(opcoes->cmd__roteiros, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    script.on_modal([](QDialog* d) {
        auto* roteiros = qobject_cast<frm__22_roteiros*>(d);
        EXPECT_NE(roteiros, nullptr);
        if (roteiros)
            roteiros->keys.at(QStringLiteral("key_exame_incluir"))->trigger();
        return int(QDialog::Rejected);
    });
    script.on_modal([&](QDialog* d) {
        auto* e = qobject_cast<frm__22_roteiros_incluir_exame*>(d);
        EXPECT_NE(e, nullptr);
        if (!e)
            return int(QDialog::Rejected);
        d->show();
        QTest::mouseClick(e->cmd__padrao[1], Qt::LeftButton);
        e->painel->slider(QStringLiteral("sld__numero_promediacoes"))
            ->setValue(e->painel->slider(QStringLiteral("sld__numero_promediacoes"))->minimum());
        QTest::mouseClick(e->key_direito, Qt::LeftButton);
        EXPECT_FALSE(e->painel->slider(QStringLiteral("sld__mascaramento"))->isEnabled());
        QTest::mouseClick(e->cmd__ok, Qt::LeftButton);
        gravou = e->result() == QDialog::Accepted;
        return e->result();
    });
    ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__opcoes"));
    ASSERT_TRUE(gravou);
    ASSERT_EQ(do_roteiro(2, "str_ouvido"), QStringLiteral("Ambos"));
    const QString do_protocolo = do_roteiro(2, "Str_Mascaramento");
    ASSERT_EQ(do_protocolo, QStringLiteral("85"));
    ASSERT_EQ(do_roteiro(1, "Str_Mascaramento"), QString::number(MASCARAMENTO_NHL + kFones[0].ruido));

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    janela_ = frame_->aquisicao();
    ASSERT_NE(janela_, nullptr);
    QCoreApplication::processEvents();
    QAction* incluir = janela_->tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_incluir_roteiro"));
    auto* barra = janela_->findChild<QToolBar*>(QStringLiteral("tlb__aquisicao"));
    ASSERT_TRUE(incluir && barra);
    QWidget* tecla = barra->widgetForAction(incluir);
    ASSERT_TRUE(tecla && tecla->isEnabled());
    QTest::mouseClick(tecla, Qt::LeftButton, {}, QPoint(3, tecla->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(janela_->cbo__tracados->count(), 2);
    ASSERT_EQ(do_tracado(2, "Str_Mascaramento"), do_protocolo);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(1));
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    EXPECT_EQ(byte_tocado(11), MASCARAMENTO_NHL + kFones[0].ruido);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    EXPECT_FALSE(controle<QSlider>("sld__mascaramento")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    ASSERT_TRUE(g_ondas(1, 2).boo_possui_sinal);
    std::printf("both ears: protocol row %s, stored %s, module masking byte %d\n", qPrintable(do_protocolo),
                qPrintable(do_tracado(2, "Str_Mascaramento")), byte_tocado(11));
    EXPECT_EQ(do_tracado(2, "Str_Mascaramento"), do_protocolo);
    EXPECT_EQ(byte_tocado(11), do_protocolo.toInt());
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}
