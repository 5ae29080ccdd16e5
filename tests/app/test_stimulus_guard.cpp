// The stimulus guard as the operator meets it: the acquisition window the
// frame opens, driven through its widgets, against the module simulator's
// journal. The calibrated maxima follow the ear of the trace on screen,
// the odd-ball cap holds after the transducer is clicked, and a level over
// a calibrated maximum never leaves the program.
#include "acquisition/acquisition_run.h"
#include "options/frm__22_utilitarios.h"
#include "protocols/editor_exame_roteiro.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "common/simulator_process.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "common/tempos_rapidos.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>

using namespace platform;

namespace {

using testsupport::escolhe_no_teclado;

// What one configuration block ("C") set: intensity, masking and ear are
// its bytes 11 to 13.
struct BlocoC {
    int intensidade = -1, mascaramento = -1;
    char ouvido = 0;
};


class StimulusGuard : public AcquisitionFixture {
protected:
    // The frame with a patient and her consultation, the module simulator
    // behind COM1, the module's calibration, and the acquisition window
    // opened by the records window's key.
    void abre_aquisicao()
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela([this] {
            ASSERT_NO_FATAL_FAILURE(liga_ao_simulador_com_diario(simulador_, diario(), 4));
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
            calibra({{"TDH-39", "click", "12", "15"},
                     {"TDH-39", "rbr", "5", "20"},
                     {"TDH-39", "1000", "30", "20"},
                     {"TDH-39", "4000", "-3", "-3"}});
        }));
    }
    // The module's calibration table, as its device data file gives it.
    static void calibra(std::initializer_list<std::array<QString, 4>> linhas)
    {
        for (auto& l : g_mstr_calibracao_fones)
            l = {};
        size_t i = 0;
        for (const auto& l : linhas)
            g_mstr_calibracao_fones[i++] = l;
    }
    std::vector<BlocoC> blocos_c() const
    {
        std::vector<BlocoC> r;
        for (const QList<int>& m : testsupport::mensagens_recebidas(diario(), 'C')) {
            if (m.size() < 13)
                continue;
            r.push_back({m[10], m[11], char(m[12])});
        }
        return r;
    }
    bool diario_vazio() const
    {
        QFile f(diario());
        return !f.exists() || f.size() == 0;
    }
    // Picks an item of one of the panel's lists with the keyboard.
    void escolhe_item(const char* lista, const QString& texto)
    {
        SCOPED_TRACE(lista);
        escolhe_no_teclado(controle<QComboBox>(lista), texto);
    }
    // Clicks the tab of an exam type, as the operator does.
    void clica_tipo_exame(int tipo)
    {
        QTabBar* tipos = janela_->sst__tipos_exames;
        QTest::mouseClick(tipos, Qt::LeftButton, {}, tipos->tabRect(tipo - 1).center());
        QCoreApplication::processEvents();
    }
    // The operator clicks a list and picks the item already chosen.
    void reescolhe_item(const char* lista)
    {
        auto* cb = controle<QComboBox>(lista);
        ASSERT_NE(cb, nullptr) << lista;
        emit cb->activated(cb->currentIndex());
        QCoreApplication::processEvents();
    }
    // Drags a slider to its top with the keyboard.
    int ao_topo(const char* nome)
    {
        auto* s = controle<QSlider>(nome);
        EXPECT_NE(s, nullptr) << nome;
        if (!s)
            return -1;
        s->setFocus();
        QTest::keyClick(s, Qt::Key_End);
        QCoreApplication::processEvents();
        return s->value();
    }
    int maximo(const char* nome) const
    {
        auto* s = controle<QSlider>(nome);
        return s ? s->maximum() : -1;
    }
    // Start clicked with the messages so far forgotten, and the "C" blocks
    // that reached the module by the end of the run (some did).
    void inicia_e_le_blocos(PromptScript& script, std::vector<BlocoC>& c)
    {
        script.clear();
        ASSERT_NO_FATAL_FAILURE(clica_iniciar());
        c = blocos_c();
        ASSERT_FALSE(c.empty()) << script.message_texts().join('|').toStdString();
    }
    // The stimulus level of a trace's configuration row.
    static QString nivel_gravado(int tipo, int tracado)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT c.Str_Estimulo FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                 "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                 "WHERE l.Id_Tipo_Exame = ? AND l.Id_Exame = ?"));
        q.addBindValue(tipo);
        q.addBindValue(tracado);
        if (!q.exec() || !q.next())
            return QStringLiteral("(no row)");
        return q.value(0).toString();
    }
    void poucas_promediacoes()
    {
        auto& p = janela_->painel();
        p.definir_valor(p.sld__numero_promediacoes, p.sld__numero_promediacoes.Min);
    }
};

// A left-ear trace shown first, then a right-ear trace: the right ear's
// maxima hold (TDH-39 click right 15, noise 20 / 5), and the intensity
// slider at its top reaches the module as 115 + 15 = 130, not 133.
TEST_F(StimulusGuard, TheMaximaFollowTheEarOfTheTraceOnScreen)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QStringLiteral("TDH-39")));
    EXPECT_EQ(maximo("sld__estimulo"), 118);
    EXPECT_EQ(ao_topo("sld__estimulo"), 118);
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_EQ(janela_->cbo__tracados->count(), 2);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QStringLiteral("1")));
    EXPECT_EQ(maximo("sld__estimulo"), 118);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QStringLiteral("2")));
    ASSERT_TRUE(janela_->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_direito"))->isChecked());
    ASSERT_FALSE(janela_->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_esquerdo"))->isChecked());
    EXPECT_EQ(maximo("sld__estimulo"), 115);
    EXPECT_EQ(maximo("sld__mascaramento"), 110);
    EXPECT_EQ(ao_topo("sld__estimulo"), 115);
    EXPECT_EQ(ao_topo("sld__mascaramento"), 110);

    poucas_promediacoes();
    std::vector<BlocoC> c;
    ASSERT_NO_FATAL_FAILURE(inicia_e_le_blocos(script, c));
    for (const BlocoC& b : c) {
        EXPECT_EQ(b.ouvido, 'd');
        EXPECT_EQ(b.intensidade, 115 + 15);
        EXPECT_EQ(b.mascaramento, 110 + 5);  // the noise reaches the left ear
    }
    EXPECT_FALSE(script.message_texts().join('|').contains(LoadResString(9200)));
}

// P300 with the factory tones, the rare at 4000 Hz (correction -3) and the
// frequent at 1000 Hz (30): the one intensity byte is corrected for the
// frequent tone, so the rare tone sounds 33 dB above the slider. The new
// trace is stored at the 97 the panel holds (not the factory's 105, which
// would load as a trace recorded above its maximum). The slider stops at
// 97, also after the transducer list is clicked; Start asks about the rare
// tone at 130 dB SPL, though the panel says 97: "No" sends nothing, "Yes"
// gives the module 97 + 30 = 127, the frequent tone at 97, the rare at its
// 130.
TEST_F(StimulusGuard, TheOddBallCapHoldsAfterTheTransducerClick)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    clica_tipo_exame(EXAME_P300);
    ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), EXAME_P300 - 1);
    script.clear();
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
    EXPECT_EQ(nivel_gravado(EXAME_P300, 1), QStringLiteral("97"));
    EXPECT_EQ(g_ondas(EXAME_P300, 1).Str_Estimulo, QStringLiteral("97"));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__frequencia_tom_raro", QStringLiteral("Tom 4000 Hz")));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__frequencia_tom_frequente", QStringLiteral("Tom 1000 Hz")));
    EXPECT_EQ(maximo("sld__estimulo"), 97);
    ASSERT_NO_FATAL_FAILURE(reescolhe_item("cbo__tipo_de_fone"));
    EXPECT_EQ(maximo("sld__estimulo"), 97);
    EXPECT_EQ(ao_topo("sld__estimulo"), 97);

    poucas_promediacoes();
    const QString pergunta = LoadResString(8700) + "\r" + LoadResString(8701) + "\r" + LoadResString(8702) + "\r" +
                             LoadResString(9236).arg(4000).arg(130) + "\r\r" + LoadResString(8703) + "\r";
    script.clear();
    script.answer_msgbox(vbNo);
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    EXPECT_EQ(script.message_texts(), QStringList{pergunta});
    EXPECT_TRUE(diario_vazio()) << "bytes reached the module";
    EXPECT_FALSE(g_ondas(EXAME_P300, 1).boo_possui_sinal);
    EXPECT_EQ(nivel_gravado(EXAME_P300, 1), QStringLiteral("97"));

    script.answer_msgbox(vbYes);
    std::vector<BlocoC> c;
    ASSERT_NO_FATAL_FAILURE(inicia_e_le_blocos(script, c));
    EXPECT_TRUE(script.all_answers_used());
    ASSERT_FALSE(script.message_texts().isEmpty());
    EXPECT_EQ(script.message_texts().first(), pergunta);
    for (const BlocoC& b : c) {
        EXPECT_EQ(b.ouvido, 'e');
        EXPECT_EQ(b.intensidade, 97 + 30);
    }
    EXPECT_FALSE(script.message_texts().join('|').contains(LoadResString(9200)));
    EXPECT_EQ(nivel_gravado(EXAME_P300, 1), QStringLiteral("97"));
}

// A P300 trace recorded at 105 dB before the earphone's calibration gave
// the pair its cap of 97 follows a trace at 60 in an automatic sequence: it
// will play held at 97, its rare tone at 130, so Start asks about that
// tone, though neither stored figure reaches 120; "No" sends nothing.
TEST_F(StimulusGuard, TheSequenceQuestionHearsALaterTraceAtItsHeldLevel)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    clica_tipo_exame(EXAME_P300);
    for (int k = 0; k < 2; ++k)
        ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
    ASSERT_EQ(janela_->cbo__tracados->count(), 2);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QStringLiteral("1")));
    // Trace 2 as an earlier calibration let it be stored.
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Configuracao_Exame SET Str_Estimulo = '105' WHERE "
                                      "Id_Configuracao_Exame = (SELECT Id_Configuracao_Exame FROM "
                                      "Consulta_Lista_de_exames WHERE Id_Tipo_Exame = 4 AND Id_Exame = 2)")))
        << q.lastError().text().toStdString();
    g_ondas(EXAME_P300, 2).Str_Estimulo = QStringLiteral("105");
    controle<QSlider>("sld__estimulo")->setValue(60);
    poucas_promediacoes();
    janela_->tecla(QStringLiteral("key_aquisicao_automatica"))->setChecked(true);
    script.clear();
    script.answer_msgbox(vbNo);
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    const QStringList mensagens = script.message_texts();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(LoadResString(8700)));
    EXPECT_TRUE(mensagens[0].contains(LoadResString(9236).arg(4000).arg(130))) << mensagens[0].toStdString();
    EXPECT_TRUE(diario_vazio()) << "bytes reached the module";
    EXPECT_EQ(nivel_gravado(EXAME_P300, 2), QStringLiteral("105"));
    for (int t : {1, 2})
        EXPECT_FALSE(g_ondas(EXAME_P300, t).boo_possui_sinal) << t;
}

// The module's calibration changes under a fitted panel (another module's
// data file): Start refuses with one message before any byte reaches the
// module, and the trace stays without a signal.
TEST_F(StimulusGuard, ALevelOverTheCalibratedMaximumIsNeverSent)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QStringLiteral("TDH-39")));
    EXPECT_EQ(ao_topo("sld__estimulo"), 115);
    poucas_promediacoes();
    calibra({{"TDH-39", "click", "12", "25"}, {"TDH-39", "rbr", "5", "20"}});
    script.clear();
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    EXPECT_TRUE(diario_vazio()) << "bytes reached the module";
    const QStringList mensagens = script.message_texts();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(LoadResString(9200)));
    EXPECT_TRUE(mensagens[0].contains(LoadResString(9201).arg(115).arg(105)));
    EXPECT_FALSE(g_ondas(EXAME_BERA, 1).boo_possui_sinal);
    EXPECT_TRUE(janela_->tecla(QStringLiteral("key_iniciar"))->isVisible());

    // Fitted again to the new calibration (the ear clicked twice), it goes out.
    for (const char* k : {"key_esquerdo", "key_esquerdo"}) {
        QAction* a = janela_->tecla(QStringLiteral("tlb__ouvido_estimular"), QString::fromLatin1(k));
        auto* tb = janela_->findChild<QToolBar*>(QStringLiteral("tlb__ouvido_estimular"));
        QTest::mouseClick(tb->widgetForAction(a), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(maximo("sld__estimulo"), 105);
    std::vector<BlocoC> c;
    ASSERT_NO_FATAL_FAILURE(inicia_e_le_blocos(script, c));
    EXPECT_EQ(c.back().intensidade, 105 + 25);
}

// ---- One rule in the three windows with the panel ----

// The module's calibration of the table below: left / right corrections.
//   TDH-39: click 12/15, 1000 Hz 30/20, 4000 Hz -3/-3, noise 5/20
//   E-A-RTONE: click 8/4, 1000 Hz 10/6 (no noise row)
//   B-71: click 40/40, 1000 Hz 25/25, 4000 Hz 10/10 (masks through TDH-39)
struct CasoMaximo {
    const char* fone;
    bool esquerdo;  // left ear alone, else right ear alone
    enum Sinal { click, tom_1000, raro_4000_frequente_1000 } sinal;
    int estimulo, mascaramento;
};
const CasoMaximo k_maximos[] = {
    {"TDH-39", true, CasoMaximo::click, 118, 110},
    {"TDH-39", false, CasoMaximo::click, 115, 110},
    {"TDH-39", true, CasoMaximo::tom_1000, 100, 110},
    {"TDH-39", false, CasoMaximo::tom_1000, 110, 110},
    // The factory odd-ball pair: one byte corrected for the frequent tone,
    // the rare tone sounds at the slider plus the two corrections' difference.
    {"TDH-39", true, CasoMaximo::raro_4000_frequente_1000, 97, 110},
    {"TDH-39", false, CasoMaximo::raro_4000_frequente_1000, 107, 110},
    {"E-A-RTONE 3A", true, CasoMaximo::click, 122, 130},
    {"E-A-RTONE 3A", false, CasoMaximo::click, 126, 130},
    {"E-A-RTONE 3A", true, CasoMaximo::tom_1000, 120, 130},
    {"E-A-RTONE 3A", false, CasoMaximo::raro_4000_frequente_1000, 124, 130},
    {"B-71", true, CasoMaximo::click, 90, 110},
    {"B-71", false, CasoMaximo::click, 90, 125},
    {"B-71", false, CasoMaximo::tom_1000, 105, 125},
    {"B-71", true, CasoMaximo::raro_4000_frequente_1000, 105, 110},
};

std::string nome_caso(const CasoMaximo& k)
{
    static const char* sinais[] = {"click", "tone 1000", "rare 4000 / frequent 1000"};
    return std::string(k.fone) + (k.esquerdo ? " left " : " right ") + sinais[k.sinal];
}

void calibra_tabela()
{
    for (auto& l : g_mstr_calibracao_fones)
        l = {};
    const std::array<QString, 4> linhas[] = {
        {"TDH-39", "click", "12", "15"},  {"TDH-39", "1000", "30", "20"},   {"TDH-39", "4000", "-3", "-3"},
        {"TDH-39", "rbr", "5", "20"},     {"E-A-RTONE", "click", "8", "4"}, {"E-A-RTONE", "1000", "10", "6"},
        {"B-71", "click", "40", "40"},    {"B-71", "1000", "25", "25"},     {"B-71", "4000", "10", "10"},
    };
    size_t i = 0;
    for (const auto& l : linhas)
        g_mstr_calibracao_fones[i++] = l;
}

uint8_t tipo_do_caso(const CasoMaximo& k)
{
    return k.sinal == CasoMaximo::raro_4000_frequente_1000 ? EXAME_P300 : EXAME_BERA;
}

// The tone page and its frequencies of a case, on a window's panel widget.
void escolhe_sinal(QWidget* w, const CasoMaximo& k)
{
    auto* abas = w->findChild<QTabWidget*>(QStringLiteral("sst__tipos_estimulo"));
    if (k.sinal == CasoMaximo::click) {
        ASSERT_NO_FATAL_FAILURE(mostra_pagina(abas, 0));
    } else if (k.sinal == CasoMaximo::tom_1000) {
        ASSERT_NO_FATAL_FAILURE(mostra_pagina(abas, 2));
        ASSERT_NO_FATAL_FAILURE(escolhe_no_teclado(w->findChild<QComboBox*>(QStringLiteral("cbo__frequencia_tom")), "Tom 1000 Hz"));
    } else {
        ASSERT_NO_FATAL_FAILURE(
            escolhe_no_teclado(w->findChild<QComboBox*>(QStringLiteral("cbo__frequencia_tom_raro")), "Tom 4000 Hz"));
        ASSERT_NO_FATAL_FAILURE(
            escolhe_no_teclado(w->findChild<QComboBox*>(QStringLiteral("cbo__frequencia_tom_frequente")), "Tom 1000 Hz"));
    }
}

int maximo_de(QWidget* w, const char* slider)
{
    auto* s = w->findChild<QSlider*>(QString::fromLatin1(slider));
    return s ? s->maximum() : -1;
}

TEST_F(StimulusGuard, OneMaximaRuleInTheAcquisitionWindowTheOptionsWindowAndTheProtocolEditor)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    calibra_tabela();
    // A left-ear trace of each exam type of the table.
    for (uint8_t tipo : {EXAME_BERA, EXAME_P300}) {
        clica_tipo_exame(tipo);
        ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
    }
    auto* barra_ouvido = janela_->findChild<QToolBar*>(QStringLiteral("tlb__ouvido_estimular"));
    ASSERT_NE(barra_ouvido, nullptr);
    const auto ouvido = [&](const char* key) {
        return janela_->tecla(QStringLiteral("tlb__ouvido_estimular"), QString::fromLatin1(key));
    };

    for (const CasoMaximo& k : k_maximos) {
        SCOPED_TRACE(nome_caso(k));
        const uint8_t tipo = tipo_do_caso(k);

        // The acquisition window: exam type, ear keys, transducer, page and tones.
        clica_tipo_exame(tipo);
        ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), tipo - 1);
        for (int i = 0; i < 4 && (ouvido("key_esquerdo")->isChecked() != k.esquerdo ||
                                  ouvido("key_direito")->isChecked() == k.esquerdo);
             ++i) {
            QAction* a = ouvido("key_esquerdo")->isChecked() != k.esquerdo ? ouvido("key_esquerdo") : ouvido("key_direito");
            QTest::mouseClick(barra_ouvido->widgetForAction(a), Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(ouvido("key_esquerdo")->isChecked(), k.esquerdo);
        ASSERT_EQ(ouvido("key_direito")->isChecked(), !k.esquerdo);
        ASSERT_NO_FATAL_FAILURE(escolhe_no_teclado(controle<QComboBox>("cbo__tipo_de_fone"), k.fone));
        ASSERT_NO_FATAL_FAILURE(escolhe_sinal(janela_, k));
        EXPECT_EQ(maximo("sld__estimulo"), k.estimulo) << "acquisition window";
        EXPECT_EQ(maximo("sld__mascaramento"), k.mascaramento) << "acquisition window";

        // The options window, on the exam type and the ear tab of the case.
        {
            frm__22_utilitarios opcoes_janela(nullptr, tipo);
            opcoes_janela.show();
            QCoreApplication::processEvents();
            opcoes_janela.tab__configuracao->setCurrentIndex(int(opcoes::ABA_EXAMES));
            QTest::mouseClick(opcoes_janela.sst__tipos_exames, Qt::LeftButton, {},
                              opcoes_janela.sst__tipos_exames->tabRect(tipo - 1).center());
            const int aba_ouvido = k.esquerdo ? 0 : 1;
            QTest::mouseClick(opcoes_janela.sst__ouvido, Qt::LeftButton, {},
                              opcoes_janela.sst__ouvido->tabRect(aba_ouvido).center());
            QCoreApplication::processEvents();
            ASSERT_EQ(opcoes_janela.canal_mostrado(), k.esquerdo ? CANAL_ESQUERDO : CANAL_DIREITO);
            QWidget* painel = opcoes_janela.fra__configuracao_exame;
            ASSERT_NO_FATAL_FAILURE(escolhe_no_teclado(painel->findChild<QComboBox*>(QStringLiteral("cbo__tipo_de_fone")), k.fone));
            ASSERT_NO_FATAL_FAILURE(escolhe_sinal(painel, k));
            EXPECT_EQ(maximo_de(painel, "sld__estimulo"), k.estimulo) << "options window";
            EXPECT_EQ(maximo_de(painel, "sld__mascaramento"), k.mascaramento) << "options window";
            opcoes_janela.cmd__cancelar_Click();
        }

        // The protocol exam editor, adding an exam with the standard values of the ear.
        {
            roteiros::EditorExameRoteiro editor;
            ASSERT_TRUE(editor.Form_Load({QStringLiteral("I"), 1, tipo, QString(), QString()}));
            editor.cmd__padrao_Click(k.esquerdo ? 1 : 2);
            auto& p = editor.p;
            p.definir_texto(p.cbo__tipo_de_fone, QString::fromLatin1(k.fone));
            ASSERT_EQ(p.cbo__tipo_de_fone.Text(), QString::fromLatin1(k.fone));
            if (k.sinal == CasoMaximo::click) {
                p.selecionar_pagina(p.sst__tipos_estimulo, 0);
            } else if (k.sinal == CasoMaximo::tom_1000) {
                p.selecionar_pagina(p.sst__tipos_estimulo, 2);
                p.definir_texto(p.cbo__frequencia_tom, QStringLiteral("Tom 1000 Hz"));
            } else {
                p.definir_texto(p.cbo__frequencia_tom_raro, QStringLiteral("Tom 4000 Hz"));
                p.definir_texto(p.cbo__frequencia_tom_frequente, QStringLiteral("Tom 1000 Hz"));
            }
            EXPECT_EQ(p.sld__estimulo.Max, k.estimulo) << "protocol editor";
            EXPECT_EQ(p.sld__mascaramento.Max, k.mascaramento) << "protocol editor";
        }
    }
    EXPECT_FALSE(script.message_texts().join('|').contains(LoadResString(9200)));
}

// ---- Each trace at its own level ----

// The module's calibration of the trace tests: TDH-39 as above, the
// bone vibrator's click at 40 (maximum 90); no rows for the insert phone
// (maxima 130).
void calibra_tracados()
{
    for (auto& l : g_mstr_calibracao_fones)
        l = {};
    const std::array<QString, 4> linhas[] = {
        {"TDH-39", "click", "12", "15"}, {"TDH-39", "rbr", "5", "20"}, {"TDH-39", "1000", "30", "20"},
        {"TDH-39", "4000", "-3", "-3"},  {"B-71", "click", "40", "40"},
    };
    size_t i = 0;
    for (const auto& l : linhas)
        g_mstr_calibracao_fones[i++] = l;
}

// Level, transducer of the stored configuration rows, by trace.
std::vector<std::pair<QString, QString>> linhas_configuracao()
{
    std::vector<std::pair<QString, QString>> r;
    QSqlQuery q(database::cnt_banco());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT c.Str_Estimulo, c.Str_Tipo_de_Fone FROM Configuracao_Exame c "
                                      "JOIN Consulta_Lista_de_exames l ON l.Id_Configuracao_Exame = "
                                      "c.Id_Configuracao_Exame WHERE l.Id_Tipo_Exame = 1 ORDER BY l.Id_Exame")))
        << q.lastError().text().toStdString();
    while (q.next())
        r.emplace_back(q.value(0).toString(), q.value(1).toString());
    return r;
}

// The automatic sequence over two right-ear click traces of two
// transducers: a B-71 trace at 60 dB (maximum 90) first, then a TDH-39
// trace at the 105 dB it was included with (maximum 115). Each is played
// and stored at its own level (60 + 40 and 105 + 15 in the journal), never
// at the B-71's 90. A calibration lowered since then shows the stored
// trace held down, tells the operator once, and leaves its row alone.
TEST_F(StimulusGuard, ATwoTransducerSequenceIsPlayedAndStoredEachAtItsOwnLevel)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    calibra_tracados();
    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    g_ini.int_gerais_tempo_cronometro = 1;
    auto* intensidade = controle<QSlider>("sld__estimulo");
    auto* fone = controle<QComboBox>("cbo__tipo_de_fone");
    ASSERT_TRUE(intensidade && fone);

    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QStringLiteral("B-71")));
    EXPECT_EQ(maximo("sld__estimulo"), 90);
    intensidade->setValue(60);
    poucas_promediacoes();
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_EQ(janela_->cbo__tracados->count(), 2);
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("2"));
    EXPECT_EQ(fone->currentText(), QStringLiteral("TDH-39"));
    EXPECT_EQ(maximo("sld__estimulo"), 115);
    EXPECT_EQ(intensidade->value(), 105) << "the new trace took the B-71 trace's maximum";
    poucas_promediacoes();
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QStringLiteral("1")));
    EXPECT_EQ(fone->currentText(), QStringLiteral("B-71"));
    EXPECT_EQ(intensidade->value(), 60);

    // Start on trace 1 with the automatic key: trace 2 follows its countdown.
    script.clear();
    script.on_modal([](QDialog* d) {
        QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000);
        return d->result();
    });
    janela_->tecla(QStringLiteral("key_aquisicao_automatica"))->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    const std::vector<BlocoC> c = blocos_c();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].intensidade, 60 + 40);
    EXPECT_EQ(c[1].intensidade, 105 + 15);
    for (const BlocoC& b : c)
        EXPECT_EQ(b.ouvido, 'd');
    ASSERT_TRUE(g_ondas(EXAME_BERA, 1).boo_possui_sinal);
    ASSERT_TRUE(g_ondas(EXAME_BERA, 2).boo_possui_sinal);
    using Linha = std::pair<QString, QString>;
    const std::vector<Linha> gravadas{{"60", "B-71"}, {"105", "TDH-39"}};
    EXPECT_EQ(linhas_configuracao(), gravadas);

    // The earphone's calibration lowered since (right click 30: maximum
    // 100): trace 2 shows 100 and the operator hears of it once.
    calibra({{"TDH-39", "click", "12", "30"}, {"TDH-39", "rbr", "5", "20"}, {"B-71", "click", "40", "40"}});
    script.clear();
    for (const char* t : {"1", "2", "1", "2"})
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QString::fromLatin1(t)));
    EXPECT_EQ(maximo("sld__estimulo"), 100);
    EXPECT_EQ(intensidade->value(), 100);
    const QStringList mensagens = script.message_texts();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
    EXPECT_EQ(mensagens[0], LoadResString(9206).arg(2).arg(QStringLiteral("TDH-39")) + QStringLiteral("\r")
                                + LoadResString(9207).arg(105).arg(100) + QStringLiteral("\r")
                                + LoadResString(9209));
    EXPECT_EQ(linhas_configuracao(), gravadas) << "a row changed without a new signal";
}

// Two left-ear traces on the tone page: a TDH-39 1000 Hz trace at its
// maxima (100, masking 110), then an insert-phone 4000 Hz trace at 125,
// masking 120 (maxima 130). Shown after the first, the second reads its own
// levels; once its 4000 Hz calibration is lowered to 120 it reads 120 and
// the operator is told which trace and which level.
TEST_F(StimulusGuard, TwoToneTracesOfTwoTransducersShowEachItsOwnLevels)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    calibra_tracados();
    script.clear();  // the start-up's notice of a missing device data file
    auto* intensidade = controle<QSlider>("sld__estimulo");
    auto* mascaramento = controle<QSlider>("sld__mascaramento");
    auto* abas = controle<QTabWidget>("sst__tipos_estimulo");
    auto* rotulo = controle<QLabel>("lbl__valor_intensidade_estimulo");
    auto* rotulo_mascara = controle<QLabel>("lbl__valor_mascaramento");
    ASSERT_TRUE(intensidade && mascaramento && abas && rotulo && rotulo_mascara);
    struct Tracado {
        const char* fone;
        const char* tom;
        int maximo, maximo_mascara, nivel, mascara;
    };
    const Tracado tracados[] = {{"TDH-39", "Tom 1000 Hz", 100, 110, 100, 110},
                                {"E-A-RTONE 3A", "Tom 4000 Hz", 130, 130, 125, 120}};
    for (const Tracado& t : tracados) {
        SCOPED_TRACE(t.fone);
        ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_esquerdo"));
        ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QString::fromLatin1(t.fone)));
        ASSERT_NO_FATAL_FAILURE(mostra_pagina(2));
        ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__frequencia_tom", QString::fromLatin1(t.tom)));
        ASSERT_EQ(maximo("sld__estimulo"), t.maximo);
        ASSERT_EQ(maximo("sld__mascaramento"), t.maximo_mascara);
        intensidade->setValue(t.nivel);
        mascaramento->setValue(t.mascara);
    }
    for (int vez = 0; vez < 2; ++vez) {
        for (int i : {0, 1}) {
            const Tracado& t = tracados[i];
            SCOPED_TRACE(t.fone);
            ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QString::number(i + 1)));
            EXPECT_EQ(controle<QComboBox>("cbo__tipo_de_fone")->currentText(), QString::fromLatin1(t.fone));
            EXPECT_EQ(controle<QComboBox>("cbo__frequencia_tom")->currentText(), QString::fromLatin1(t.tom));
            EXPECT_EQ(intensidade->value(), t.nivel);
            EXPECT_EQ(mascaramento->value(), t.mascara);
            EXPECT_EQ(rotulo->text(), QStringLiteral("%1dB SPL/NPS").arg(t.nivel));
            EXPECT_EQ(rotulo_mascara->text(), QStringLiteral("%1dB SPL/NPS").arg(t.mascara));
        }
    }
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    calibra({{"TDH-39", "click", "12", "15"}, {"TDH-39", "rbr", "5", "20"}, {"TDH-39", "1000", "30", "20"},
             {"E-A-RTONE", "4000", "10", "10"}});
    for (const char* t : {"1", "2"})
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(QString::fromLatin1(t)));
    EXPECT_EQ(intensidade->value(), 120);
    EXPECT_EQ(rotulo->text(), QStringLiteral("120dB SPL/NPS"));
    EXPECT_EQ(mascaramento->value(), 120);
    const QStringList mensagens = script.message_texts();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(LoadResString(9206).arg(2).arg(QStringLiteral("E-A-RTONE 3A"))));
    EXPECT_TRUE(mensagens[0].contains(LoadResString(9207).arg(125).arg(120)));
    EXPECT_FALSE(mensagens[0].contains(LoadResString(9208).arg(120).arg(120)));
}

// ---- A device data file whose line the start-up cannot read ----

// The device data file as the device file tool writes it, with TDH-39 at
// -12 dB on every signal and side (line 21 is its click), and that line
// left whole, its coded bytes damaged, a field short, or the line gone.
struct CasoLinha21 {
    const char* nome;
    std::function<void(QByteArrayList&)> altera;
    const char* erro;  // what the damaged line's report says; null: no report
};
void PrintTo(const CasoLinha21& c, std::ostream* os) { *os << c.nome; }

const CasoLinha21 k_linha_21[] = {
    {"Intact", [](QByteArrayList&) {}, nullptr},
    {"Damaged", [](QByteArrayList& l) { l[20] = "%%" + l[20].mid(2); }, "linha 21: ilegível"},
    {"Short", [](QByteArrayList& l) { l[20] = gfun_Encrypta(QStringLiteral("7;TDH-39;click;-12")).toLatin1() + '\r'; },
     "linha 21: tipo 7 com campos faltando"},
    {"Absent", [](QByteArrayList& l) { l.removeAt(20); }, nullptr},
};

class DeviceFileLine21 : public StimulusGuard, public ::testing::WithParamInterface<CasoLinha21> {
protected:
    void TearDown() override
    {
        StimulusGuard::TearDown();
        define_dados_dispositivo(DadosDispositivo{});
    }
    void escreve_arquivo_do_equipamento()
    {
        DadosDispositivo d;
        d.num_serie_modulo = QStringLiteral("KELTOC00021");
        d.data_calibracao = QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy"));
        d.fone_padrao = QStringLiteral("TDH-39");
        for (size_t r = 0; r < 7; ++r)
            d.offsets[r] = {g_faixas_ganho[r], QStringLiteral("0"), QStringLiteral("0"), QString()};
        for (size_t f = 0; f < 3; ++f)
            for (size_t s = 0; s < 10; ++s) {
                const QString v = f == 0 ? QStringLiteral("-12") : f == 1 ? QStringLiteral("0") : QStringLiteral("10");
                d.calibracao[f * 10 + s] = {g_fones_calibracao[f], g_sinais_calibracao[s], v, v};
            }
        define_dados_dispositivo(d);
        const QString arquivo = QDir(programa()).filePath(QStringLiteral("Quorvel.dat"));
        {
            PromptScript silencio;
            ASSERT_EQ(gfun__grava_informacoes_do_dat(arquivo), 0);
        }
        define_dados_dispositivo(DadosDispositivo{});
        QByteArrayList linhas = testsupport::read_file(arquivo).split('\n');
        QString linha_21;
        ASSERT_TRUE(gfun_Decrypta(QString::fromLatin1(linhas[20].trimmed()), linha_21));
        ASSERT_EQ(linha_21, QStringLiteral("7;TDH-39;click;-12;-12"));
        GetParam().altera(linhas);
        ASSERT_TRUE(testsupport::write_file(arquivo, linhas.join('\n')));
    }
    void nivel(int valor)
    {
        auto* s = controle<QSlider>("sld__estimulo");
        ASSERT_NE(s, nullptr);
        s->setFocus();
        for (int i = 0; i < 300 && s->value() != valor; ++i)
            QTest::keyClick(s, s->value() < valor ? Qt::Key_Right : Qt::Key_Left);
        QCoreApplication::processEvents();
        ASSERT_EQ(s->value(), valor);
    }
};

// The start-up names the click that no valid line calibrates in its one
// warning (after the damaged line's report); a click on TDH-39 then never
// reaches the module, while a 1000 Hz tone still plays its -12: at 80 dB
// the module gets 68, never the 80 that would sound 12 dB louder than
// calibrated. With the line whole the click plays its 68 too.
TEST_P(DeviceFileLine21, AClickThatNoValidLineCalibratesIsNeverSent)
{
    const CasoLinha21& k = GetParam();
    const bool intacto = std::string(k.nome) == "Intact";
    ASSERT_NO_FATAL_FAILURE(escreve_arquivo_do_equipamento());
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(FrameFixture::abre_aquisicao([this] {
        ASSERT_NO_FATAL_FAILURE(liga_ao_simulador_com_diario(simulador_, diario(), 4));
        g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
        g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
    }));
    janela_ = frame_->aquisicao();
    ASSERT_NE(janela_, nullptr);

    QStringList avisos, erros;
    for (const QString& t : script.message_texts()) {
        if (t.startsWith(LoadResString(9742).section(u'(', 0, 0)))
            avisos << t;
        if (t.startsWith(QStringLiteral("Error 13 (")))
            erros << t;
    }
    if (intacto) {
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
    } else {
        EXPECT_EQ(avisos.size(), 1) << script.message_texts().join(u'|').toStdString();
        EXPECT_EQ(avisos.value(0),
                  LoadResString(9742).arg(QDir::toNativeSeparators(QDir(programa()).filePath(QStringLiteral("Quorvel.dat")))) +
                      QStringLiteral("\r\n") +
                      QString::fromUtf8("TDH-39: nenhuma linha válida do arquivo traz o ajuste de Click") +
                      QStringLiteral("\r\n\r\n") + LoadResString(9743));
    }
    ASSERT_EQ(erros.size(), k.erro ? 1 : 0) << script.message_texts().join(u'|').toStdString();
    if (k.erro)
        EXPECT_TRUE(erros[0].contains(QString::fromUtf8(k.erro))) << erros[0].toStdString();

    // A click on TDH-39, right ear, 80 dB.
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QStringLiteral("TDH-39")));
    ASSERT_NO_FATAL_FAILURE(nivel(80));
    poucas_promediacoes();
    script.clear();
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    if (intacto) {
        const std::vector<BlocoC> c = blocos_c();
        ASSERT_FALSE(c.empty()) << script.message_texts().join('|').toStdString();
        EXPECT_EQ(c.back().intensidade, 80 - 12);
        EXPECT_EQ(c.back().ouvido, 'd');
    } else {
        EXPECT_TRUE(diario_vazio()) << "a click without its correction reached the module";
        const QStringList mensagens = script.message_texts();
        ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
        EXPECT_TRUE(mensagens[0].startsWith(LoadResString(9744))) << mensagens[0].toStdString();
        EXPECT_TRUE(mensagens[0].contains(
            QString::fromUtf8("TDH-39, Click, ouvido direito: nenhuma linha válida do arquivo traz este ajuste")))
            << mensagens[0].toStdString();
        EXPECT_FALSE(g_ondas(EXAME_BERA, 1).boo_possui_sinal);
    }

    // A 1000 Hz tone on a new trace: its line is whole, and it plays.
    ASSERT_NO_FATAL_FAILURE(menu("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QStringLiteral("TDH-39")));
    ASSERT_NO_FATAL_FAILURE(mostra_pagina(2));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__frequencia_tom", QStringLiteral("Tom 1000 Hz")));
    ASSERT_NO_FATAL_FAILURE(nivel(80));
    poucas_promediacoes();
    const size_t antes = blocos_c().size();
    script.clear();
    ASSERT_NO_FATAL_FAILURE(clica_iniciar());
    const std::vector<BlocoC> c = blocos_c();
    ASSERT_GT(c.size(), antes) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(c.back().intensidade, 80 - 12);
    EXPECT_EQ(c.back().ouvido, 'd');
}

INSTANTIATE_TEST_SUITE_P(Linha21, DeviceFileLine21, ::testing::ValuesIn(k_linha_21),
                         [](const auto& i) { return std::string(i.param.nome); });

} // namespace
