// Each trace keeps its own settings on the three roads that gave it others:
// the exam-type tabs, "Repetir Traçado Selecionado" and the inclusion of a
// protocol. The acquisition window the frame opens, driven through its
// widgets, against what reaches the module simulator (the "C" block of each
// run) and what the database stores (the trace's Configuracao_Exame row).
// The question before a loud automatic sequence hears exactly the traces
// that sequence will play, in the list's order.
#include "acquisition/trace_exames.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "options/frm__22_utilitarios.h"
#include "device/device_data.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "protocols/roteiros_comandos.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QFile>
#include <QSlider>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <iostream>
#include <map>
#include <memory>

using namespace platform;

namespace {

// The module's calibration of these tests, left / right: each transducer
// corrects by its own amount, so the intensity byte names the transducer.
//   TDH-39: click 12/15, 1000 Hz 30/20, 4000 Hz -3/-3, noise 5/20
//   E-A-RTONE 3A: click 8/4, 1000 Hz 10/6, 4000 Hz 2/2 (no noise row)
//   B-71: click 40/40, 1000 Hz 25/25, 4000 Hz 10/10 (masks through TDH-39)
struct Correcao {
    const char* fone;
    const char* sinal;
    int esquerdo, direito;
};
const Correcao k_calibracao[] = {
    {"TDH-39", "click", 12, 15},    {"TDH-39", "1000", 30, 20},    {"TDH-39", "4000", -3, -3},
    {"TDH-39", "rbr", 5, 20},       {"E-A-RTONE", "click", 8, 4},  {"E-A-RTONE", "1000", 10, 6},
    {"E-A-RTONE", "4000", 2, 2},    {"B-71", "click", 40, 40},     {"B-71", "1000", 25, 25},
    {"B-71", "4000", 10, 10},
};

void calibra()
{
    for (auto& l : g_mstr_calibracao_fones)
        l = {};
    size_t i = 0;
    for (const Correcao& c : k_calibracao)
        g_mstr_calibracao_fones[i++] = {QString::fromLatin1(c.fone), QString::fromLatin1(c.sinal),
                                        QString::number(c.esquerdo), QString::number(c.direito)};
}

// The transducers whose correction of `sinal` ("click", "1000"...) for the
// ear ('e' or 'd') is `correcao`: what an intensity byte says was used.
QString fones_da_correcao(const QString& sinal, char ouvido, int correcao)
{
    QStringList r;
    for (const Correcao& c : k_calibracao)
        if (sinal == QLatin1String(c.sinal) && (ouvido == 'e' ? c.esquerdo : c.direito) == correcao)
            r << (QLatin1String(c.fone) == QLatin1String("E-A-RTONE") ? QStringLiteral("E-A-RTONE 3A")
                                                                         : QString::fromLatin1(c.fone));
    return r.isEmpty() ? QStringLiteral("?") : r.join(QLatin1Char('/'));
}

// One "C" block as the simulator's journal shows it: "C" and its 32 bytes
// in decimal. Bytes 0-1 the averages, 2-3 the stimulus rate in tenths per
// second, byte 4 the stimulus kind ('c' click, 'o' tone or trapezoid),
// 7-8 the tone's frequency, 10 the corrected intensity, 11 the masking,
// 12 the ear, 18-19 the time window in ms.
struct BlocoC {
    char tipo = 0;
    int frequencia = 0, intensidade = 0, mascaramento = 0;
    char ouvido = 0;
    int janela = 0;
    int promediacoes = 0, taxa = 0;
};

// A trace of the consultation as it is stored: its exam type and code, ear
// (1 left, 2 right), transducer, page (0 click; a tone's Hz; the odd-ball
// types play the rare 4000 Hz and the frequent 1000 Hz tones), level and
// time window; and the intensity byte its own calibration gives.
struct Tracado {
    uint8_t tipo;
    int codigo;
    int canal;
    const char* fone;
    int tom;
    int nivel;
    const char* janela;
    int byte_intensidade;
};

bool odd_ball(uint8_t tipo) { return tipo == EXAME_P300 || tipo == EXAME_MMN; }

// Two traces of every exam type the window acquires, of every transducer
// and both ears, none at a level the operator would be asked about.
const Tracado k_consulta[] = {
    {EXAME_BERA, 1, 2, "TDH-39", 0, 80, "10ms", 80 + 15},
    {EXAME_BERA, 2, 1, "E-A-RTONE 3A", 4000, 110, "20ms", 110 + 2},
    {EXAME_MLR, 1, 1, "TDH-39", 1000, 90, "100ms", 90 + 30},
    {EXAME_MLR, 2, 1, "E-A-RTONE 3A", 4000, 111, "100ms", 111 + 2},
    {EXAME_LLR, 1, 2, "B-71", 0, 60, "500ms", 60 + 40},
    {EXAME_LLR, 2, 2, "E-A-RTONE 3A", 1000, 100, "500ms", 100 + 6},
    // The odd-ball byte is corrected for the frequent tone (1000 Hz); the
    // rare tone (4000 Hz, TDH-39 left) then sounds at 118 dB SPL, under the
    // level that asks for caution.
    {EXAME_P300, 1, 1, "TDH-39", 1, 85, "500ms", 85 + 30},
    {EXAME_P300, 2, 2, "B-71", 1, 80, "500ms", 80 + 25},
    {EXAME_MMN, 1, 1, "E-A-RTONE 3A", 1, 100, "500ms", 100 + 10},
    {EXAME_MMN, 2, 2, "TDH-39", 1, 80, "500ms", 80 + 20},
    {EXAME_ECOCHG, 1, 1, "TDH-39", 0, 90, "5ms", 90 + 12},
    {EXAME_ECOCHG, 2, 2, "E-A-RTONE 3A", 0, 100, "10ms", 100 + 4},
    {EXAME_VEMP, 1, 1, "B-71", 0, 85, "50ms", 85 + 40},
    {EXAME_VEMP, 2, 2, "TDH-39", 1000, 100, "100ms", 100 + 20},
};

QString nome_tracado(uint8_t tipo, int codigo)
{
    static const char* nomes[] = {"", "BERA", "MLR", "LLR", "P300", "MMN", "SSP", "EcochG", "VEMP", "EEG"};
    return QStringLiteral("%1 %2").arg(QLatin1String(nomes[tipo])).arg(codigo);
}

// The trace stored as the program stores a new one: the factory settings
// of its exam type with its own page, level, window and ear, through the
// include service, with its own transducer.
void grava_tracado(const Tracado& t)
{
    typ__ini ini = g_ini_fabrica;
    typ__configuracao_exame& e = ini.exame[t.tipo];
    const int c = t.canal;
    e.str_ouvido[c] = c == 1 ? QStringLiteral("Esquerdo") : QStringLiteral("Direito");
    e.str_estimulo[c] = QString::number(t.nivel);
    e.str_promediacoes[c] = QStringLiteral("4");
    e.str_janela_temporal[c] = QString::fromLatin1(t.janela);
    if (odd_ball(t.tipo)) {
        e.str_tom_raro_frequencia[c] = QStringLiteral("4000");
        e.str_tom_freq_frequencia[c] = QStringLiteral("1000");
    } else if (t.tom > 0) {
        e.str_tipo_estimulo[c] = QStringLiteral("Tom");
        e.str_tom_frequencia[c] = QString::number(t.tom);
    } else {
        e.str_tipo_estimulo[c] = QStringLiteral("Click");
    }
    QStringList itens;
    ASSERT_EQ(gsub__aquisicao_exame_incluir(1, t.tipo, uint8_t(c), itens, false, 0, ini, QString::fromLatin1(t.fone),
                                            QString()),
              QString::number(t.codigo))
        << nome_tracado(t.tipo, t.codigo).toStdString();
}

// The Configuracao_Exame row of a trace of Ana Souza's consultation, every
// column but its key.
QSqlRecord linha_tracado(uint8_t tipo, int codigo)
{
    QSqlQuery q(database::cnt_banco());
    EXPECT_TRUE(q.prepare(QStringLiteral("SELECT c.* FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                         "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                         "WHERE l.Id_indice_consulta = 1 AND l.Id_Tipo_Exame = ? AND l.Id_Exame = ?")));
    q.addBindValue(int(tipo));
    q.addBindValue(codigo);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    if (!q.next())
        return {};
    QSqlRecord r = q.record();
    r.remove(r.indexOf(QStringLiteral("Id_Configuracao_Exame")));
    return r;
}

QString campo(const QSqlRecord& r, const char* nome) { return r.value(QString::fromLatin1(nome)).toString(); }

// What a row says the module should play, in one line.
QString resumo(const QSqlRecord& r)
{
    if (r.isEmpty())
        return QStringLiteral("(no row)");
    const QString tipo = campo(r, "Str_Tipo_Estimulo");
    QString pagina = tipo;
    if (tipo == QLatin1String("Tom"))
        pagina = QStringLiteral("Tom %1 Hz").arg(campo(r, "Str_Tom_Frequencia"));
    else if (tipo == QLatin1String("Tom_Raro_Freq"))
        pagina = QStringLiteral("raro %1 / freq %2 Hz").arg(campo(r, "Str_Tom_Raro_Frequencia"),
                                                            campo(r, "Str_Tom_Freq_Frequencia"));
    return QStringLiteral("%1, %2, %3/%4 dB, %5, %6")
        .arg(pagina, campo(r, "Str_Tipo_de_Fone"), campo(r, "Str_Estimulo"), campo(r, "Str_Mascaramento"),
             campo(r, "str_ouvido"), campo(r, "Str_Janela_Temporal"));
}

QString descreve(const BlocoC& b, int nivel, const QString& sinal)
{
    const QString tipo = b.tipo == 'c'     ? QStringLiteral("click")
                         : b.frequencia == 0 ? QStringLiteral("tone (odd-ball)")
                                             : QStringLiteral("tone %1 Hz").arg(b.frequencia);
    return QStringLiteral("%1, byte %2 (+%3: %4), ear %5, %6 ms")
        .arg(tipo)
        .arg(b.intensidade)
        .arg(b.intensidade - nivel)
        .arg(fones_da_correcao(sinal, b.ouvido, b.intensidade - nivel))
        .arg(QChar::fromLatin1(b.ouvido))
        .arg(b.janela);
}

// The calibration row a trace's intensity byte is corrected by.
QString sinal_de(const Tracado& t)
{
    if (odd_ball(t.tipo))
        return QStringLiteral("1000");
    return t.tom > 0 ? QString::number(t.tom) : QStringLiteral("click");
}

class TraceSettingsRoads : public AcquisitionFixture {
protected:
    // The frame with Ana Souza, the simulator behind COM1, this test's
    // calibration, and `tracados` stored before the acquisition window opens.
    void abre(const std::vector<Tracado>& tracados = {}, const std::function<void()>& mais = {})
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela([&] {
            simulador_ = std::make_unique<testsupport::SimulatorProcess>(
                QStringList{QStringLiteral("--journal=") + diario(), QStringLiteral("--noise=0.5"),
                            QStringLiteral("--stimuli=20"), QStringLiteral("--seed=7")});
            ASSERT_TRUE(simulador_->running());
            ajusta_programa();
            for (const Tracado& t : tracados) {
                ASSERT_NO_FATAL_FAILURE(grava_tracado(t));
            }
            if (mais) {
                ASSERT_NO_FATAL_FAILURE(mais());
            }
        }));
        ASSERT_NE(janela_, nullptr);
    }
    void ajusta_programa()
    {
        liga_ao_simulador(simulador_->path());
        g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
        g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
        g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
        g_ini.int_gerais_tempo_cronometro = 1;
        calibra();
    }
    // The program ended without leaving the acquisition window (the machine
    // switched off) and started again on the same data: the acquisition
    // window opened afresh for Ana Souza.
    void reinicia_programa()
    {
        frame_.reset();
        janela_ = nullptr;
        gsub__desconecta_bd();
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        ajusta_programa();
        frame_->show();
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
        frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
        QCoreApplication::processEvents();
        janela_ = frame_->aquisicao();
        ASSERT_NE(janela_, nullptr);
    }

    std::vector<BlocoC> blocos_c() const
    {
        std::vector<BlocoC> r;
        for (const QList<int>& m : testsupport::mensagens_recebidas(diario(), 'C')) {
            if (m.size() < 32)
                continue;
            r.push_back({char(m[4]), m[7] + 256 * m[8], m[10], m[11], char(m[12]), m[18] + 256 * m[19],
                         m[0] + 256 * m[1], m[2] + 256 * m[3]});
        }
        return r;
    }
    // The blocks that reached the module since the first `desde`.
    std::vector<BlocoC> blocos_desde(size_t desde) const
    {
        std::vector<BlocoC> todos = blocos_c();
        return desde < todos.size() ? std::vector<BlocoC>(todos.begin() + qsizetype(desde), todos.end())
                                    : std::vector<BlocoC>{};
    }
    void clica_tipo_exame(uint8_t tipo)
    {
        QTabBar* tipos = janela_->sst__tipos_exames;
        QTest::mouseClick(tipos, Qt::LeftButton, {}, tipos->tabRect(tipo - 1).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(tipos->currentIndex(), tipo - 1);
    }
    void escolhe_item(const char* lista, const QString& texto)
    {
        SCOPED_TRACE(lista);
        testsupport::escolhe_no_teclado(controle<QComboBox>(lista), texto);
    }
    void clica_tecla(const char* barra, const char* key)
    {
        QAction* a = janela_->tecla(QString::fromLatin1(barra), QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        auto* tb = janela_->findChild<QToolBar*>(QString::fromLatin1(barra));
        ASSERT_NE(tb, nullptr);
        QWidget* w = tb->widgetForAction(a);
        ASSERT_NE(w, nullptr) << key;
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << key;
        // Near its left edge: a key with a drop-down menu opens the menu
        // from its right-hand part.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, w->height() / 2));
        QCoreApplication::processEvents();
    }
    // The automatic sequence from the trace on screen, with `contagens`
    // countdowns between its traces and no message: the blocks it sent.
    void sequencia(PromptScript& script, int contagens, std::vector<BlocoC>& enviados)
    {
        script.clear();
        const size_t ja = blocos_c().size();
        janela_->tecla(QStringLiteral("key_aquisicao_automatica"))->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(inicia(script, contagens));
        EXPECT_TRUE(script.all_answers_used());
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        enviados = blocos_desde(ja);
    }
    // Start clicked; back when the run, or the automatic sequence, ended.
    // Each countdown between two traces of a sequence runs out by itself.
    void inicia(PromptScript& script, int contagens = 0)
    {
        for (int i = 0; i < contagens; ++i)
            script.on_modal([](QDialog* d) {
                EXPECT_TRUE(QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000));
                return d->result();
            });
        ASSERT_NO_FATAL_FAILURE(clica_tecla("tlb__aquisicao", "key_iniciar"));
        for (int i = 0; i < 2000 && janela_->fboo_fazendo_aquisicao(); ++i)
            QTest::qWait(25);
        ASSERT_FALSE(janela_->fboo_fazendo_aquisicao());
    }
    // One run started on the trace on screen, no message: the one block it sent.
    void corrida(PromptScript& script, BlocoC& enviado)
    {
        script.clear();
        const size_t ja = blocos_c().size();
        ASSERT_NO_FATAL_FAILURE(inicia(script));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        const std::vector<BlocoC> c = blocos_desde(ja);
        ASSERT_EQ(c.size(), 1u);
        enviado = c[0];
    }
    QString fone_no_painel() const { return controle<QComboBox>("cbo__tipo_de_fone")->currentText(); }
    int nivel_no_painel() const { return controle<QSlider>("sld__estimulo")->value(); }

};

void espera_bloco(const BlocoC& b, const Tracado& t)
{
    SCOPED_TRACE(nome_tracado(t.tipo, t.codigo).toStdString());
    EXPECT_EQ(b.tipo, t.tom == 0 ? 'c' : 'o');
    // A click block still carries the tone page's frequency; it is not played.
    if (t.tom > 0) {
        EXPECT_EQ(b.frequencia, odd_ball(t.tipo) ? 0 : t.tom);
    }
    EXPECT_EQ(b.intensidade, t.byte_intensidade);
    EXPECT_EQ(b.ouvido, t.canal == 1 ? 'e' : 'd');
    EXPECT_EQ(QString::number(b.janela) + QStringLiteral("ms"), QString::fromLatin1(t.janela));
}

// BERA trace 2 (insert phone, 4000 Hz, 110 dB) on screen, then the MLR tab:
// MLR trace 2, which the operator had not opened, keeps its own 4000 Hz at
// 111 dB with its 100 ms window, also after going back and forth; Start on
// it plays exactly that, and no other trace's row changes.
TEST_F(TraceSettingsRoads, AStartAfterSwitchingExamTabsPlaysTheTraceOnScreenAsStored)
{
    PromptScript script;
    const std::vector<Tracado> tracados(std::begin(k_consulta), std::begin(k_consulta) + 4);
    ASSERT_NO_FATAL_FAILURE(abre(tracados));
    std::map<QString, QSqlRecord> antes;
    for (const Tracado& t : tracados)
        antes[nome_tracado(t.tipo, t.codigo)] = linha_tracado(t.tipo, t.codigo);

    ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), EXAME_BERA - 1);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    ASSERT_EQ(fone_no_painel(), QStringLiteral("E-A-RTONE 3A"));
    for (uint8_t tipo : {EXAME_MLR, EXAME_BERA, EXAME_MLR}) {
        ASSERT_NO_FATAL_FAILURE(clica_tipo_exame(tipo));
        // The type's trace on screen (its first, or the one it was left
        // on) comes back as it is stored.
        const int na_tela = janela_->cbo__tracados->currentText().toInt();
        ASSERT_TRUE(na_tela == 1 || na_tela == 2);
        const Tracado& mostrado = tracados[size_t((tipo == EXAME_MLR ? 2 : 0) + na_tela - 1)];
        EXPECT_EQ(fone_no_painel(), QString::fromLatin1(mostrado.fone));
        EXPECT_EQ(nivel_no_painel(), mostrado.nivel);
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(1));
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    }
    const Tracado& mlr2 = tracados[3];
    EXPECT_EQ(fone_no_painel(), QStringLiteral("E-A-RTONE 3A"));
    EXPECT_EQ(nivel_no_painel(), 111);
    EXPECT_EQ(controle<QComboBox>("cbo__frequencia_tom")->currentText(), QStringLiteral("Tom 4000 Hz"));
    EXPECT_EQ(controle<QComboBox>("cbo__janela_temporal")->currentText(), QStringLiteral("100ms"));

    BlocoC c;
    ASSERT_NO_FATAL_FAILURE(corrida(script, c));
    espera_bloco(c, mlr2);
    ASSERT_TRUE(g_ondas(EXAME_MLR, 2).boo_possui_sinal);

    // The played trace's row holds what was played; every other row is as it was.
    for (const Tracado& t : tracados) {
        const QString nome = nome_tracado(t.tipo, t.codigo);
        SCOPED_TRACE(nome.toStdString());
        const QSqlRecord depois = linha_tracado(t.tipo, t.codigo);
        EXPECT_EQ(resumo(depois), resumo(antes[nome]));
        if (&t != &mlr2) {
            EXPECT_EQ(depois, antes[nome]) << "a row changed without a run";
        }
    }
}

// A consultation with two traces of every exam type walked tab by tab:
// on each tab the type's automatic sequence runs from its first trace,
// leaving its last trace on screen for the next tab. Every trace is played
// with its own page, transducer, level, ear and window, and stored with
// them. The walk is printed as a table: trace, row before, row after and
// what reached the module.
TEST_F(TraceSettingsRoads, SequencesAcrossEveryExamTypePlayAndStoreEachTraceAsItWasStored)
{
    PromptScript script;
    const std::vector<Tracado> tracados(std::begin(k_consulta), std::end(k_consulta));
    ASSERT_NO_FATAL_FAILURE(abre(tracados));
    std::map<QString, QSqlRecord> antes;
    for (const Tracado& t : tracados)
        antes[nome_tracado(t.tipo, t.codigo)] = linha_tracado(t.tipo, t.codigo);

    ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), EXAME_BERA - 1);
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    std::map<QString, BlocoC> tocados;
    for (uint8_t tipo : {EXAME_MLR, EXAME_LLR, EXAME_P300, EXAME_MMN, EXAME_ECOCHG, EXAME_VEMP, EXAME_BERA}) {
        SCOPED_TRACE(nome_tracado(tipo, 0).toStdString());
        ASSERT_NO_FATAL_FAILURE(clica_tipo_exame(tipo));
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(1));
        std::vector<BlocoC> c;
        ASSERT_NO_FATAL_FAILURE(sequencia(script, 1, c));
        ASSERT_EQ(c.size(), 2u);
        for (int codigo : {1, 2}) {
            tocados[nome_tracado(tipo, codigo)] = c[size_t(codigo - 1)];
            EXPECT_TRUE(g_ondas(tipo, uint8_t(codigo)).boo_possui_sinal) << codigo;
        }
        EXPECT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("2"));
    }

    std::cout << "\n| trace | row before | row after | bytes sent |\n|---|---|---|---|\n";
    for (const Tracado& t : tracados) {
        const QString nome = nome_tracado(t.tipo, t.codigo);
        SCOPED_TRACE(nome.toStdString());
        const QSqlRecord depois = linha_tracado(t.tipo, t.codigo);
        ASSERT_TRUE(tocados.count(nome));
        const BlocoC& b = tocados[nome];
        std::cout << "| " << nome.toStdString() << " | " << resumo(antes[nome]).toStdString() << " | "
                  << resumo(depois).toStdString() << " | " << descreve(b, t.nivel, sinal_de(t)).toStdString()
                  << " |\n";
        espera_bloco(b, t);
        EXPECT_EQ(resumo(depois), resumo(antes[nome]));
        EXPECT_EQ(campo(depois, "Str_Tipo_de_Fone"), QString::fromLatin1(t.fone));
        EXPECT_EQ(campo(depois, "Str_Estimulo"), QString::number(t.nivel));
    }
    std::cout << std::endl;
}

// "Repetir Traçado Selecionado" on a bone-conduction trace at 70 dB and on
// an insert-phone trace at 124 / 115 dB (over the earphone's maxima of 115
// and 110): the new trace is stored with the transducer the panel shows, no
// notice of held levels comes, and after the program starts again the new
// trace shows and plays through its own transducer.
struct CasoRepete {
    const char* fone;
    int nivel, mascaramento;
    int byte_intensidade;  // the right ear's click through that transducer
};
const CasoRepete k_repeticoes[] = {
    {"B-71", 70, 60, 70 + 40},
    {"E-A-RTONE 3A", 124, 115, 124 + 4},
};

void PrintTo(const CasoRepete& k, std::ostream* os) { *os << k.fone << ' ' << k.nivel << '/' << k.mascaramento; }

class RepeatedTrace : public TraceSettingsRoads, public ::testing::WithParamInterface<CasoRepete> {};

TEST_P(RepeatedTrace, KeepsTheTransducerThePanelShows)
{
    const CasoRepete& k = GetParam();
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(escolhe_item("cbo__tipo_de_fone", QString::fromLatin1(k.fone)));
    auto& p = janela_->painel();
    p.definir_valor(p.sld__numero_promediacoes, p.sld__numero_promediacoes.Min);
    controle<QSlider>("sld__estimulo")->setValue(k.nivel);
    controle<QSlider>("sld__mascaramento")->setValue(k.mascaramento);
    ASSERT_EQ(nivel_no_painel(), k.nivel);
    ASSERT_EQ(controle<QSlider>("sld__mascaramento")->value(), k.mascaramento);

    script.clear();
    janela_->tecla(QStringLiteral("key_repete_tracado"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("2"));
    EXPECT_EQ(fone_no_painel(), QString::fromLatin1(k.fone));
    EXPECT_EQ(nivel_no_painel(), k.nivel);
    QSqlRecord linha = linha_tracado(EXAME_BERA, 2);
    EXPECT_EQ(campo(linha, "Str_Tipo_de_Fone"), QString::fromLatin1(k.fone));
    EXPECT_EQ(campo(linha, "Str_Estimulo"), QString::number(k.nivel));
    EXPECT_EQ(campo(linha, "Str_Mascaramento"), QString::number(k.mascaramento));

    // Started again before anything was acquired.
    ASSERT_NO_FATAL_FAILURE(reinicia_programa());
    script.clear();
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(fone_no_painel(), QString::fromLatin1(k.fone));
    EXPECT_EQ(nivel_no_painel(), k.nivel);
    EXPECT_EQ(controle<QSlider>("sld__mascaramento")->value(), k.mascaramento);

    script.clear();
    if (k.nivel >= 120)
        script.answer_msgbox(vbYes);  // the question before a level of 120 dB or more
    const size_t ja = blocos_c().size();
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    const std::vector<BlocoC> c = blocos_desde(ja);
    ASSERT_EQ(c.size(), 1u) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(c[0].tipo, 'c');
    EXPECT_EQ(c[0].ouvido, 'd');
    EXPECT_EQ(c[0].intensidade, k.byte_intensidade);
    linha = linha_tracado(EXAME_BERA, 2);
    EXPECT_EQ(campo(linha, "Str_Tipo_de_Fone"), QString::fromLatin1(k.fone));
    EXPECT_EQ(campo(linha, "Str_Estimulo"), QString::number(k.nivel));
}

INSTANTIATE_TEST_SUITE_P(Transdutores, RepeatedTrace, ::testing::ValuesIn(k_repeticoes),
                         [](const ::testing::TestParamInfo<CasoRepete>& i) {
                             return std::string(i.param.fone[0] == 'B' ? "BoneVibrator" : "InsertPhone");
                         });

// A bone-conduction protocol whose editor stored a transducer for each
// exam: B-71 right click at 60 dB, E-A-RTONE 3A left click at 110 dB, and
// B-71 right click at 100 dB, over the vibrator's maximum of 90. Included,
// each trace is stored with its exam's transducer; the third is shown held
// at 90 with one notice naming B-71; the sequence plays each through its own
// transducer (60 + 40, 110 + 8, 90 + 40).
TEST_F(TraceSettingsRoads, AProtocolsTracesKeepTheTransducerOfTheirExam)
{
    PromptScript script;
    struct Exame {
        uint8_t canal;
        const char* fone;
        int nivel;
        int byte_intensidade;
    };
    const Exame exames[] = {{2, "B-71", 60, 60 + 40}, {1, "E-A-RTONE 3A", 110, 110 + 8}, {2, "B-71", 100, 90 + 40}};
    ASSERT_NO_FATAL_FAILURE(abre({}, [&] {
        const int32_t id = roteiros::inclui_roteiro(QStringLiteral("Condução óssea"), EXAME_BERA);
        ASSERT_GT(id, 0);
        for (const Exame& x : exames) {
            typ__ini copia = g_ini_fabrica;
            typ__configuracao_exame& e = copia.exame[EXAME_BERA];
            e.str_estimulo[CANAL_ESQUERDO] = QString::number(x.nivel);
            e.str_promediacoes[CANAL_ESQUERDO] = QStringLiteral("4");
            roteiros::gravacao_exame g;
            g.id_roteiro = id;
            g.tipo = EXAME_BERA;
            g.canal = x.canal;
            g.fone = QString::fromLatin1(x.fone);
            ASSERT_EQ(roteiros::grava_exame(copia, g), roteiros::resultado_gravacao::gravado);
        }
    }));
    ASSERT_EQ(janela_->dtc__lista_roteiros->currentText(), QStringLiteral("Condução óssea"));
    ASSERT_EQ(janela_->cbo__tracados->count(), 0);

    script.clear();
    ASSERT_NO_FATAL_FAILURE(clica_tecla("tlb__aquisicao", "key_incluir_roteiro"));
    ASSERT_EQ(janela_->cbo__tracados->count(), 3);
    EXPECT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    EXPECT_EQ(fone_no_painel(), QStringLiteral("B-71"));
    EXPECT_EQ(nivel_no_painel(), 60);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const QSqlRecord linha = linha_tracado(EXAME_BERA, i + 1);
        EXPECT_EQ(campo(linha, "Str_Tipo_de_Fone"), QString::fromLatin1(exames[i].fone));
        EXPECT_EQ(campo(linha, "Str_Estimulo"), QString::number(exames[i].nivel));
        EXPECT_EQ(campo(linha, "str_ouvido"), exames[i].canal == 1 ? QStringLiteral("Esquerdo") : QStringLiteral("Direito"));
    }

    // The third exam loads against the vibrator's own maximum, said once.
    for (int codigo : {3, 2, 3, 1})
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(codigo));
    const QStringList avisos = script.message_texts();
    ASSERT_EQ(avisos.size(), 1) << avisos.join('|').toStdString();
    EXPECT_EQ(avisos[0], LoadResString(9206).arg(3).arg(QStringLiteral("B-71")) + QStringLiteral("\r")
                             + LoadResString(9207).arg(100).arg(90) + QStringLiteral("\r") + LoadResString(9209));

    std::vector<BlocoC> c;
    ASSERT_NO_FATAL_FAILURE(sequencia(script, 2, c));
    ASSERT_EQ(c.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(c[size_t(i)].tipo, 'c');
        EXPECT_EQ(c[size_t(i)].ouvido, exames[i].canal == 1 ? 'e' : 'd');
        EXPECT_EQ(c[size_t(i)].intensidade, exames[i].byte_intensidade);
        EXPECT_EQ(campo(linha_tracado(EXAME_BERA, i + 1), "Str_Tipo_de_Fone"), QString::fromLatin1(exames[i].fone));
    }
}

} // namespace

namespace {

// ---- The question before a loud automatic sequence ----

// What the module received for one trace of a sequence.
struct Tocado {
    int codigo;
    char tipo;       // 'c' click, 'o' tone
    int frequencia;  // Hz of a tone
    char ouvido;
    int intensidade; // the level judged plus the transducer's correction
};

QString descreve_blocos(const std::vector<BlocoC>& c)
{
    QStringList r;
    for (const BlocoC& b : c)
        r << QStringLiteral("%1 %2 Hz ear %3 byte %4")
                 .arg(QChar::fromLatin1(b.tipo))
                 .arg(b.frequencia)
                 .arg(QChar::fromLatin1(b.ouvido))
                 .arg(b.intensidade);
    return r.join(QStringLiteral("; "));
}

void espera_tocados(const std::vector<BlocoC>& c, const std::vector<Tocado>& esperados)
{
    ASSERT_EQ(c.size(), esperados.size()) << descreve_blocos(c).toStdString();
    for (size_t i = 0; i < c.size(); ++i) {
        const Tocado& t = esperados[i];
        SCOPED_TRACE(QStringLiteral("trace %1").arg(t.codigo).toStdString());
        EXPECT_EQ(c[i].tipo, t.tipo);
        if (t.tipo == 'o') {
            EXPECT_EQ(c[i].frequencia, t.frequencia);
        }
        EXPECT_EQ(c[i].ouvido, t.ouvido);
        EXPECT_EQ(c[i].intensidade, t.intensidade);
    }
}

// The question of an automatic run: the caution and the loudest trace
// that will play, by its code, transducer, ears and level.
QString pergunta_sequencia(int codigo, const char* fone, int ouvidos_res, int nivel)
{
    return LoadResString(8700) + "\r" + LoadResString(8701) + "\r" + LoadResString(8702) + "\r" +
           LoadResString(9660).arg(QString::number(codigo), QString::fromLatin1(fone), LoadResString(ouvidos_res),
                                   QString::number(nivel)) +
           "\r\r" + LoadResString(8703) + "\r";
}

class LoudSequence : public TraceSettingsRoads {
protected:
    // BERA traces 1 to 4 stored; 2 and 3 deleted on the window; then a
    // protocol of three exams included: its traces take the free codes 2,
    // 3 and 5 and join the end of the list, 1, 4, 2, 3, 5.
    //   1: E-A-RTONE 3A right click at 80 (byte 80 + 4)
    //   4: TDH-39 left click at 100 (byte 100 + 12)
    //   2: E-A-RTONE 3A left 4000 Hz tone at 125 (byte 125 + 2)
    //   3: B-71 right click stored at 125, played held at the vibrator's
    //      maximum of 90 (byte 90 + 40)
    //   5: TDH-39 right 1000 Hz tone at 95 (byte 95 + 20)
    // Each trace shown once (a held level is said once), trace 4 last.
    void prepara(PromptScript& script)
    {
        const std::vector<Tracado> gravados{
            {EXAME_BERA, 1, 2, "E-A-RTONE 3A", 0, 80, "10ms", 80 + 4},
            {EXAME_BERA, 2, 1, "TDH-39", 0, 90, "10ms", 90 + 12},
            {EXAME_BERA, 3, 2, "B-71", 0, 60, "10ms", 60 + 40},
            {EXAME_BERA, 4, 1, "TDH-39", 0, 100, "10ms", 100 + 12},
        };
        struct Exame {
            uint8_t canal;
            const char* fone;
            int tom;
            int nivel;
        };
        const Exame exames[] = {{1, "E-A-RTONE 3A", 4000, 125}, {2, "B-71", 0, 125}, {2, "TDH-39", 1000, 95}};
        ASSERT_NO_FATAL_FAILURE(abre(gravados, [&] {
            const int32_t id = roteiros::inclui_roteiro(QStringLiteral("Limiar por frequência"), EXAME_BERA);
            ASSERT_GT(id, 0);
            for (const Exame& x : exames) {
                typ__ini copia = g_ini_fabrica;
                typ__configuracao_exame& e = copia.exame[EXAME_BERA];
                e.str_estimulo[CANAL_ESQUERDO] = QString::number(x.nivel);
                e.str_promediacoes[CANAL_ESQUERDO] = QStringLiteral("4");
                e.str_janela_temporal[CANAL_ESQUERDO] = QStringLiteral("10ms");
                if (x.tom > 0) {
                    e.str_tipo_estimulo[CANAL_ESQUERDO] = QStringLiteral("Tom");
                    e.str_tom_frequencia[CANAL_ESQUERDO] = QString::number(x.tom);
                } else {
                    e.str_tipo_estimulo[CANAL_ESQUERDO] = QStringLiteral("Click");
                }
                roteiros::gravacao_exame g;
                g.id_roteiro = id;
                g.tipo = EXAME_BERA;
                g.canal = x.canal;
                g.fone = QString::fromLatin1(x.fone);
                ASSERT_EQ(roteiros::grava_exame(copia, g), roteiros::resultado_gravacao::gravado);
            }
        }));
        ASSERT_EQ(janela_->dtc__lista_roteiros->currentText(), QStringLiteral("Limiar por frequência"));
        for (int codigo : {2, 3}) {
            ASSERT_NO_FATAL_FAILURE(escolhe_tracado(codigo));
            ASSERT_NO_FATAL_FAILURE(clica_tecla("tlb__aquisicao", "key_exame_excluir"));
        }
        ASSERT_NO_FATAL_FAILURE(clica_tecla("tlb__aquisicao", "key_incluir_roteiro"));
        ASSERT_EQ(itens(), (QStringList{"1", "4", "2", "3", "5"}));
        for (int codigo : {2, 3, 5, 1, 4})
            ASSERT_NO_FATAL_FAILURE(escolhe_tracado(codigo));
        ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("4"));
        ASSERT_EQ(fone_no_painel(), QStringLiteral("TDH-39"));
        ASSERT_EQ(nivel_no_painel(), 100);
        script.clear();
        ASSERT_TRUE(blocos_c().empty());
    }
    QStringList itens() const
    {
        QStringList r;
        for (int i = 0; i < janela_->cbo__tracados->count(); ++i)
            r << janela_->cbo__tracados->itemText(i);
        return r;
    }
    void automatico(bool ligado) { janela_->tecla(QStringLiteral("key_aquisicao_automatica"))->setChecked(ligado); }
};

// The sequence from trace 4 plays 4, 2, 3, 5 in the list's order. Trace 2,
// out of code order, is the loudest that will play (125 dB SPL through the
// insert phone, left ear); the vibrator's trace 3, stored louder, plays
// held at 90. Start asks naming trace 2: "No" sends nothing; "Yes" plays
// exactly the list's order, each block at the level judged plus its
// transducer's correction.
TEST_F(LoudSequence, TheQuestionNamesTheLoudestTraceTheSequenceWillPlay)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(prepara(script));
    const QString pergunta = pergunta_sequencia(2, "E-A-RTONE 3A", 9661, 125);

    automatico(true);
    script.answer_msgbox(vbNo);
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    EXPECT_EQ(script.message_texts(), QStringList{pergunta});
    EXPECT_TRUE(blocos_c().empty()) << descreve_blocos(blocos_c()).toStdString();
    for (int codigo : {1, 2, 3, 4, 5})
        EXPECT_FALSE(g_ondas(EXAME_BERA, codigo).boo_possui_sinal) << codigo;

    script.clear();
    automatico(true);
    script.answer_msgbox(vbYes);
    ASSERT_NO_FATAL_FAILURE(inicia(script, 3));
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_EQ(script.message_texts(), QStringList{pergunta});
    ASSERT_NO_FATAL_FAILURE(espera_tocados(blocos_c(), {{4, 'c', 0, 'e', 100 + 12},
                                                        {2, 'o', 4000, 'e', 125 + 2},
                                                        {3, 'c', 0, 'd', 90 + 40},
                                                        {5, 'o', 1000, 'd', 95 + 20}}));
    for (int codigo : {2, 3, 4, 5})
        EXPECT_TRUE(g_ondas(EXAME_BERA, codigo).boo_possui_sinal) << codigo;
    EXPECT_FALSE(g_ondas(EXAME_BERA, 1).boo_possui_sinal);
}

// Trace 2 acquired alone first (its own question, without a sequence,
// names no trace). From trace 1, raised on the panel to 122 dB SPL (insert
// phone, right ear), the question names trace 1, not trace 2's louder 125:
// the sequence skips a trace with a signal. Back at 80 nothing that will
// play reaches 120: no question, and the sequence plays 1, 4, 3, 5.
TEST_F(LoudSequence, ALouderTraceThatHasASignalIsNotNamed)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(prepara(script));
    const QString so_o_tracado = LoadResString(8700) + "\r" + LoadResString(8701) + "\r" + LoadResString(8702) +
                                 "\r\r" + LoadResString(8703) + "\r";

    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    automatico(false);
    script.clear();
    script.answer_msgbox(vbYes);
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    EXPECT_EQ(script.message_texts(), QStringList{so_o_tracado});
    ASSERT_NO_FATAL_FAILURE(espera_tocados(blocos_c(), {{2, 'o', 4000, 'e', 125 + 2}}));
    ASSERT_TRUE(g_ondas(EXAME_BERA, 2).boo_possui_sinal);

    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(1));
    ASSERT_EQ(fone_no_painel(), QStringLiteral("E-A-RTONE 3A"));
    controle<QSlider>("sld__estimulo")->setValue(122);
    ASSERT_EQ(nivel_no_painel(), 122);
    automatico(true);
    script.clear();
    script.answer_msgbox(vbNo);
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    EXPECT_EQ(script.message_texts(), QStringList{pergunta_sequencia(1, "E-A-RTONE 3A", 9662, 122)});
    EXPECT_EQ(blocos_c().size(), 1u) << descreve_blocos(blocos_c()).toStdString();

    controle<QSlider>("sld__estimulo")->setValue(80);
    ASSERT_EQ(nivel_no_painel(), 80);
    automatico(true);
    std::vector<BlocoC> c;
    ASSERT_NO_FATAL_FAILURE(sequencia(script, 3, c));
    ASSERT_NO_FATAL_FAILURE(espera_tocados(c, {{1, 'c', 0, 'd', 80 + 4},
                                               {4, 'c', 0, 'e', 100 + 12},
                                               {3, 'c', 0, 'd', 90 + 40},
                                               {5, 'o', 1000, 'd', 95 + 20}}));
    for (int codigo : {1, 2, 3, 4, 5})
        EXPECT_TRUE(g_ondas(EXAME_BERA, codigo).boo_possui_sinal) << codigo;
}

} // namespace

// The options window opened from the acquisition window, LLR and MLR shown
// on its Exams tab (each on both ears) and BERA again, OK without an edit:
// the next standard BERA trace plays BERA's own rate (17,1/s, the word 171)
// and averages, not a rate held by the slower types' limits.
TEST_F(TraceSettingsRoads, AStandardTraceAfterTheOptionsShowedSlowerTypesPlaysItsOwnRate)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    for (uint8_t canal : {CANAL_ESQUERDO, CANAL_DIREITO})
        g_ini.exame[EXAME_BERA].str_promediacoes[canal] = QStringLiteral("40");
    ASSERT_EQ(g_ini.exame[EXAME_BERA].str_frequencia[CANAL_ESQUERDO], QStringLiteral("171"));
    ASSERT_EQ(janela_->sst__tipos_exames->currentIndex(), EXAME_BERA - 1);

    bool visitada = false;
    script.on_modal([&](QDialog* d) {
        auto* opcoes = qobject_cast<frm__22_utilitarios*>(d);
        EXPECT_NE(opcoes, nullptr);
        if (!opcoes)
            return int(QDialog::Rejected);
        d->show();
        EXPECT_EQ(opcoes->tab__configuracao->currentIndex(), int(opcoes::ABA_EXAMES));
        const auto clica = [](QTabBar* barra, int i) {
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
            EXPECT_EQ(barra->currentIndex(), i);
        };
        for (uint8_t tipo : {EXAME_LLR, EXAME_MLR, EXAME_BERA}) {
            clica(opcoes->sst__tipos_exames, tipo - 1);
            clica(opcoes->sst__ouvido, 1);
            clica(opcoes->sst__ouvido, 0);
        }
        visitada = true;
        QTest::mouseClick(opcoes->cmd__ok, Qt::LeftButton);
        return d->result();
    });
    ASSERT_NO_FATAL_FAILURE(clica_tecla("tlb__aquisicao", "key_utilitarios"));
    ASSERT_TRUE(visitada);
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_frequencia[CANAL_ESQUERDO], QStringLiteral("171"));
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_promediacoes[CANAL_ESQUERDO], QStringLiteral("40"));

    ASSERT_NO_FATAL_FAILURE(clica_tecla("tlb__aquisicao", "key_exame_incluir_esquerdo"));
    BlocoC c;
    ASSERT_NO_FATAL_FAILURE(corrida(script, c));
    std::cout << "C block of the standard BERA trace: averages " << c.promediacoes << ", rate word " << c.taxa
              << ", ear " << c.ouvido << ", window " << c.janela << " ms" << std::endl;
    EXPECT_EQ(c.taxa, 171);
    EXPECT_EQ(c.promediacoes, 40);
    EXPECT_EQ(c.ouvido, 'e');
    EXPECT_EQ(c.janela, 10);
}
