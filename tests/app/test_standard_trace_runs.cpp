// What a run plays is what the acquisition window shows, on three roads
// where the two had parted: a trace added with "Incluir exame padrão" and
// switched to the tone page, the adjust mode ("/ajustar") repeating its
// cycles, and a protocol's automatic sequence whose module ends its last
// epoch past the number of averages asked, followed by a repeat of the
// trace. Driven through the widgets of the window the frame opens; checked
// against the "C" and "T" blocks the module simulator's journal holds, the
// rows stored and the controls.
#include "acquisition/trace_exames.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "common/simulador_local.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/panel_state.h"
#include "device/sample_tables.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "protocols/roteiros_comandos.h"
#include "records/frm__22_cadastro.h"
#include "maintenance/copia_registro.h"
#include "maintenance/janela_copia.h"
#include "platform/codec_1252.h"
#include "platform/registry.h"
#include "platform/zip_archive.h"
#include "config/settings_keys.h"

#include <QDir>
#include <QFileInfo>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

using namespace platform;

namespace {

// The frame's tear-down lets go of the port before the simulator, a
// member, ends with the fixture.
class StandardTraceRuns : public FrameFixture {
protected:
    // The frame with Ana Souza, the simulator (`estimulos` stimuli an epoch,
    // no noise) behind COM1 and the acquisition window open; `mais` runs
    // before the window opens (settings, stored traces, protocols).
    void abre(int estimulos, const std::function<void()>& mais = {})
    {
        testsupport::tempos_rapidos();
        simulator::Options o;
        o.noise_uv = -1;
        o.stimuli_per_epoch = estimulos;
        o.seed = 11;
        o.journal_path = diario();
        simulador_ = std::make_unique<testsupport::SimuladorLocal>(o);
        ASSERT_FALSE(simulador_->caminho().isEmpty());
        ASSERT_NO_FATAL_FAILURE(abre_aquisicao([&] {
            liga_ao_simulador(simulador_->caminho());
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
            g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
            g_ini.int_gerais_tempo_cronometro = 1;
            if (mais) {
                ASSERT_NO_FATAL_FAILURE(mais());
            }
        }));
        janela_ = frame_->aquisicao();
        ASSERT_NE(janela_, nullptr);
    }

    QString diario() const { return tmp(QStringLiteral("diario.txt")); }
    QList<QList<int>> recebidas(char comando) const { return testsupport::mensagens_recebidas(diario(), comando); }
    QList<simulator::Configuracao> blocos_c() const
    {
        QList<simulator::Configuracao> r;
        for (const QList<int>& m : recebidas('C')) {
            QByteArray bloco;
            for (int b : m)
                bloco.append(char(b));
            r << simulator::decodifica_configuracao(bloco);
        }
        return r;
    }

    template <class W>
    W* controle(const char* nome) const
    {
        W* w = janela_->findChild<W*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    QWidget* botao(const char* key, const char* barra = "tlb__aquisicao") const
    {
        QAction* a = janela_->tecla(QString::fromLatin1(barra), QString::fromLatin1(key));
        auto* tb = janela_->findChild<QToolBar*>(QString::fromLatin1(barra));
        return a && tb ? tb->widgetForAction(a) : nullptr;
    }
    void clica_tecla(const char* key)
    {
        QWidget* w = botao(key);
        ASSERT_NE(w, nullptr) << key;
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << key;
        // Near its left edge: a key with a drop-down menu opens the menu
        // from its right-hand part.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, w->height() / 2));
        QCoreApplication::processEvents();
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
        ASSERT_NO_FATAL_FAILURE(clica_tecla("key_iniciar"));
        ASSERT_FALSE(janela_->fboo_fazendo_aquisicao());
    }
    // The operator moves a slider with the arrow keys to `valor`.
    void move_slider(const char* nome, int valor)
    {
        QSlider* s = controle<QSlider>(nome);
        ASSERT_NE(s, nullptr);
        s->setFocus();
        for (int i = 0; i < 3000 && s->value() != valor; ++i)
            QTest::keyClick(s, s->value() < valor ? Qt::Key_Right : Qt::Key_Left);
        QCoreApplication::processEvents();
        ASSERT_EQ(s->value(), valor) << nome;
    }
    // The slider and its value label (the number, then its unit), which must agree.
    int mostrado(const char* slider, const char* rotulo) const
    {
        const int v = controle<QSlider>(slider)->value();
        const QString texto = controle<QLabel>(rotulo)->text();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1(\\D|$)").arg(v)).match(texto).hasMatch())
            << rotulo << ": " << texto.toStdString() << " for " << v;
        return v;
    }

    // One stored column of a trace of Ana Souza's consultation: `sql`
    // joins its table, as x, to the trace's list row l.
    QString gravado(const QString& sql, int codigo) const
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.prepare(sql + QStringLiteral(" WHERE l.Id_indice_consulta = 1 AND l.Id_Tipo_Exame = 1 "
                                                   "AND l.Id_Exame = ?")));
        q.addBindValue(codigo);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
    }
    QString configuracao(const char* coluna, int codigo) const
    {
        return gravado(QStringLiteral("SELECT x.%1 FROM Configuracao_Exame x JOIN Consulta_Lista_de_exames l "
                                      "ON l.Id_Configuracao_Exame = x.Id_Configuracao_Exame")
                           .arg(QLatin1String(coluna)),
                       codigo);
    }
    QString promediados_do_sinal(int codigo, int canal) const
    {
        return gravado(QStringLiteral("SELECT x.Str_Estimulos_Promediados FROM Consulta_Sinais_aquisitados x JOIN "
                                      "Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = "
                                      "x.Id_indice_lista_exames AND x.Id_Canal = %1")
                           .arg(canal),
                       codigo);
    }

    std::unique_ptr<testsupport::SimuladorLocal> simulador_;
    frm__22_aquisicao* janela_ = nullptr;
};

// ---- "Incluir exame padrão", then the tone page ------------------------------

// A tone standard of BERA, both ears. The factory one (Retangular,
// Alternada, 4000 Hz, 10 cycles; ramps 30/40/30, which only a trapezoidal
// envelope plays) and a trapezoidal one of the options.
struct PadraoTom {
    const char* nome;
    bool de_fabrica;
    const char* envoltoria;
    const char* polaridade;  // as stored
    char byte_polaridade;    // as the "C" block carries it
    int frequencia, ciclos, subida, plato, descida;
    const char* inclusao;    // the menu item or the toolbar key that adds the trace
    int canal;
};
void PrintTo(const PadraoTom& p, std::ostream* os) { *os << p.nome; }

const PadraoTom k_padroes[] = {
    {"Factory_LeftEar_Menu", true, "Retangular", "Alternada", 'a', 4000, 10, 30, 40, 30,
     "mnu__aquisicao__exame__incluir_esquerdo", 1},
    {"Trapezoidal_RightEar_Key", false, "Trapezoidal", "Compressao", 'c', 2000, 6, 20, 60, 20,
     "key_exame_incluir_direito", 2},
};

class StandardToneTrace : public StandardTraceRuns, public ::testing::WithParamInterface<PadraoTom> {};

TEST_P(StandardToneTrace, TheTonePageShowsAndPlaysTheStandardsToneSettings)
{
    const PadraoTom& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(abre(20, [&] {
        for (int c = 1; c <= 2; ++c) {
            typ__configuracao_exame& e = g_ini.exame[EXAME_BERA];
            e.str_promediacoes[c] = QStringLiteral("40");
            e.str_estimulo[c] = QStringLiteral("80");
            if (k.de_fabrica) {
                // The standard as the settings hold it, untouched.
                ASSERT_EQ(e.str_tipo_estimulo[c], QStringLiteral("Click"));
                ASSERT_EQ(e.str_tom_envoltoria[c], QString::fromLatin1(k.envoltoria));
                ASSERT_EQ(e.str_tom_polaridade[c], QString::fromLatin1(k.polaridade));
                ASSERT_EQ(e.str_tom_ciclos[c], QString::number(k.ciclos));
                continue;
            }
            e.str_tom_envoltoria[c] = QString::fromLatin1(k.envoltoria);
            e.str_tom_polaridade[c] = QString::fromLatin1(k.polaridade);
            e.str_tom_frequencia[c] = QString::number(k.frequencia);
            e.str_tom_ciclos[c] = QString::number(k.ciclos);
            e.str_tom_subida[c] = QString::number(k.subida);
            e.str_tom_plato[c] = QString::number(k.plato);
            e.str_tom_descida[c] = QString::number(k.descida);
        }
    }));
    ASSERT_EQ(janela_->cbo__tracados->count(), 0);

    PromptScript script;
    if (QString::fromLatin1(k.inclusao).startsWith(QLatin1String("mnu__"))) {
        frame_->mnu(QString::fromLatin1(k.inclusao))->trigger();
        QCoreApplication::processEvents();
    } else {
        ASSERT_NO_FATAL_FAILURE(clica_tecla(k.inclusao));
    }
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    // Stored as the standard plays it: a click trace, its tone page not applying.
    ASSERT_EQ(configuracao("Str_Tipo_Estimulo", 1), QStringLiteral("Click"));

    auto* paginas = controle<QTabWidget>("sst__tipos_estimulo");
    ASSERT_NE(paginas, nullptr);
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(2).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(paginas->currentIndex(), 2);

    // Shown: the standard's tone.
    EXPECT_EQ(controle<QComboBox>("cbo__tom_envoltoria")->currentText(), QString::fromLatin1(k.envoltoria));
    const QString polaridade = k.byte_polaridade == 'a' ? QStringLiteral("Alternada") : LoadResString(8109);
    EXPECT_EQ(controle<QComboBox>("cbo__polaridade_tom")->currentText(), polaridade);
    EXPECT_EQ(controle<QComboBox>("cbo__frequencia_tom")->currentText(),
              QStringLiteral("Tom %1 Hz").arg(k.frequencia));
    EXPECT_EQ(mostrado("sld__ciclos_tom", "lbl__valor_ciclos_tom"), k.ciclos);
    EXPECT_EQ(mostrado("sld__subida_tom", "lbl__valor_subida_tom"), k.subida);
    EXPECT_EQ(mostrado("sld__plato_tom", "lbl__valor_plato_tom"), k.plato);
    EXPECT_EQ(mostrado("sld__descida_tom", "lbl__valor_descida_tom"), k.descida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    // Played: the standard's tone, its table built from the standard's
    // envelope, cycles and ramps.
    script.clear();
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    const QList<simulator::Configuracao> c = blocos_c();
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].tipo_estimulo, 'o');
    EXPECT_EQ(c[0].duracao, k.ciclos);
    EXPECT_EQ(c[0].freq_tom, k.frequencia);
    EXPECT_EQ(c[0].polaridade, k.byte_polaridade);
    EXPECT_EQ(c[0].ouvido, k.canal == 1 ? 'e' : 'd');

    device::PainelAquisicao tom;
    tom.sst__tipos_estimulo = device::ABA_TOM;
    tom.sst__tipos_estimulo_caption = LoadResString(417);
    tom.cbo__polaridade_tom = device::combo(polaridade, k.byte_polaridade == 'a' ? 2 : 1, 3);
    QByteArray tabela;
    int32_t soma = 0;
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, QString::fromLatin1(k.envoltoria), EXAME_BERA, k.ciclos,
                                                      k.frequencia, k.subida, k.plato, nullptr, soma, tom));
    QList<int> esperada;
    for (char b : std::as_const(tabela))
        esperada << int(uint8_t(b));
    const QList<QList<int>> t = recebidas('T');
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0] == esperada) << "the tone table the module got is not the standard's (" << t[0].size()
                                  << " bytes against " << esperada.size() << ")";

    // Stored: the tone it played.
    EXPECT_EQ(configuracao("Str_Tipo_Estimulo", 1), QStringLiteral("Tom"));
    EXPECT_EQ(configuracao("Str_Tom_Envoltoria", 1), QString::fromLatin1(k.envoltoria));
    EXPECT_EQ(configuracao("Str_Tom_Polaridade", 1), QString::fromLatin1(k.polaridade));
    EXPECT_EQ(configuracao("Str_Tom_Ciclos", 1), QString::number(k.ciclos));
    const bool rampas = QLatin1String(k.envoltoria) == LoadResString(523);
    EXPECT_EQ(configuracao("Str_Tom_Subida", 1), rampas ? QString::number(k.subida) : QStringLiteral("---"));
    EXPECT_EQ(configuracao("Str_Tom_Plato", 1), rampas ? QString::number(k.plato) : QStringLiteral("---"));
}

INSTANTIATE_TEST_SUITE_P(Padroes, StandardToneTrace, ::testing::ValuesIn(k_padroes),
                         [](const auto& i) { return std::string(i.param.nome); });

// ---- A restored settings text ------------------------------------------------------

// A settings backup whose text was edited by hand: BERA at 250 dB, rate 0
// and 99999999 averages on both channels, dB scale "XYZ", serial port 200,
// countdown 0. Restored through the utilities menu, its values are held to
// the start-up's rule before they are saved: the window names each repair,
// and the next "Incluir exame padrão", without a restart, shows and plays
// the values the next start would have made of the text.
TEST_F(StandardTraceRuns, ARestoredSettingsTextReachesTheNextStandardTraceRepaired)
{
    testsupport::tempos_rapidos();
    simulator::Options o;
    o.noise_uv = -1;
    o.stimuli_per_epoch = 50;
    o.seed = 11;
    o.journal_path = diario();
    simulador_ = std::make_unique<testsupport::SimuladorLocal>(o);
    ASSERT_FALSE(simulador_->caminho().isEmpty());
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente([&] {
        liga_ao_simulador(simulador_->caminho());
        g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
        g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    }));
    ASSERT_EQ(g_ini_fabrica.byt_gerais_porta_serial, 1);  // the port the simulator answers

    // The archive: the program's own settings text, edited.
    QStringList linhas = platform::from_cp1252(maintenance::texto_registro(g_ini)).split(QStringLiteral("\r\n"));
    QString secao;
    for (QString& l : linhas) {
        if (l.startsWith(u'['))
            secao = l;
        const QString chave = l.section(u'=', 0, 0).trimmed();
        const bool bera = secao.startsWith(QStringLiteral("[Configuracao do Exame - BERA - "));
        if (bera && chave == QLatin1String("str_estimulo"))
            l = QStringLiteral("str_estimulo=250");
        else if (bera && chave == QLatin1String("str_frequencia"))
            l = QStringLiteral("str_frequencia=0");
        else if (bera && chave == QLatin1String("str_promediacoes"))
            l = QStringLiteral("str_promediacoes=99999999");
        else if (chave == QLatin1String("str_gerais_escala_dB"))
            l = QStringLiteral("str_gerais_escala_dB =XYZ");
        else if (chave == QLatin1String("byt_gerais_porta_serial"))
            l = QStringLiteral("byt_gerais_porta_serial=200");
        else if (chave == QLatin1String("int_aquisicao_tempo_cronometro"))
            l = QStringLiteral("int_aquisicao_tempo_cronometro=0");
    }
    const QByteArray texto = platform::to_cp1252(linhas.join(QStringLiteral("\r\n")));
    const QString zip = tmp(QStringLiteral("cs_reg_191226.zip"));
    {
        QDir().mkpath(tmp(QStringLiteral("editado")));
        const QString arquivo = tmp(QStringLiteral("editado/REG_QVR_22.RCO"));
        ASSERT_TRUE(testsupport::write_file(arquivo, texto));
        platform::ZipCreator z;
        z.ZIPFile = zip;
        z.itens = {arquivo};
        ASSERT_TRUE(z.criar()) << z.erro().toStdString();
    }

    QStringList mensagens;
    {
        PromptScript script;
        script.answer_msgbox(vbYes).answer_file(zip).answer_msgbox(vbYes);
        script.on_modal([](QDialog* d) {
            static_cast<maintenance::janela_copia*>(d)->tmr__status_Timer();
            return int(QDialog::Accepted);
        });
        frame_->mnu(QStringLiteral("mnu__utilitarios__registro_restaurar"))->trigger();
        QCoreApplication::processEvents();
        mensagens = script.message_texts();
    }
    EXPECT_EQ(mensagens.size(), 3) << mensagens.join('|').toStdString();
    const QString reparos = mensagens.value(2);
    EXPECT_TRUE(reparos.startsWith(LoadResString(9748))) << reparos.toStdString();
    const typ__configuracao_exame& fb = g_ini_fabrica.exame[EXAME_BERA];
    const QString esquerdo = QStringLiteral("Configuracao do Exame - BERA - Canal Esquerdo");
    for (const QString& linha :
         {LoadResString(9749).arg(QStringLiteral("Configuracoes Gerais"), QStringLiteral("byt_gerais_porta_serial"),
                                  QStringLiteral("200"), QStringLiteral("1")),
          LoadResString(9749).arg(QStringLiteral("Configuracoes Gerais"), QStringLiteral("str_gerais_escala_dB"),
                                  QStringLiteral("XYZ"), g_ini_fabrica.str_gerais_escala_dB),
          LoadResString(9749).arg(QStringLiteral("Configuracoes da Aquisicao"),
                                  QStringLiteral("int_aquisicao_tempo_cronometro"), QStringLiteral("0"),
                                  QString::number(g_ini_fabrica.int_gerais_tempo_cronometro)),
          LoadResString(9749).arg(esquerdo, QStringLiteral("str_frequencia"), QStringLiteral("0"),
                                  fb.str_frequencia[CANAL_ESQUERDO]),
          LoadResString(9749).arg(esquerdo, QStringLiteral("str_promediacoes"), QStringLiteral("99999999"),
                                  fb.str_promediacoes[CANAL_ESQUERDO]),
          LoadResString(9749).arg(esquerdo, QStringLiteral("str_estimulo"), QStringLiteral("250"),
                                  fb.str_estimulo[CANAL_ESQUERDO])})
        EXPECT_TRUE(reparos.contains(linha)) << linha.toStdString() << "\n" << reparos.toStdString();
    // Saved as kept: the store never holds the edited values.
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, esquerdo, QStringLiteral("str_estimulo"), QString()),
              fb.str_estimulo[CANAL_ESQUERDO]);
    EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, secao::CONFIGURACOES_GERAIS,
                                          chave::byt_gerais_porta_serial, QString()),
              QStringLiteral("1"));

    // Without a restart, the next standard trace of the left ear.
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    janela_ = frame_->aquisicao();
    ASSERT_NE(janela_, nullptr);
    QCoreApplication::processEvents();
    PromptScript script;
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_esquerdo"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    const int estimulo = fb.str_estimulo[CANAL_ESQUERDO].toInt();
    EXPECT_EQ(mostrado("sld__estimulo", "lbl__valor_intensidade_estimulo"), estimulo);
    // The rate is stored in tenths of a stimulus a second, shown with its comma.
    const int taxa = fb.str_frequencia[CANAL_ESQUERDO].toInt();
    EXPECT_TRUE(controle<QLabel>("lbl__valor_frequencia")->text().startsWith(
        QStringLiteral("%1,%2estim/s").arg(taxa / 10).arg(taxa % 10)))
        << controle<QLabel>("lbl__valor_frequencia")->text().toStdString();
    EXPECT_EQ(mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"),
              fb.str_promediacoes[CANAL_ESQUERDO].toInt());
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    ASSERT_NO_FATAL_FAILURE(inicia(script));
    const QList<simulator::Configuracao> c = blocos_c();
    ASSERT_EQ(c.size(), 1) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(c[0].intensidade_db, estimulo);
    EXPECT_EQ(c[0].taxa_estimulo_decimos, taxa);
    EXPECT_EQ(c[0].promediacoes, fb.str_promediacoes[CANAL_ESQUERDO].toInt());
    EXPECT_EQ(c[0].ouvido, 'e');
    EXPECT_EQ(configuracao("Str_Estimulo", 1), fb.str_estimulo[CANAL_ESQUERDO]);
    EXPECT_EQ(configuracao("Str_Frequencia", 1), fb.str_frequencia[CANAL_ESQUERDO]);
    EXPECT_EQ(configuracao("Str_Promediacoes", 1), fb.str_promediacoes[CANAL_ESQUERDO]);
}

// ---- Adjust mode -------------------------------------------------------------------

// Started with "/ajustar": a stored BERA trace of 27 averages at 80 dB,
// which the operator sets to 60 averages at 60 dB. Every cycle of the
// adjust run, until Stop in the third, plays the 60 and 60 the sliders
// show, and they still show them afterwards.
TEST_F(StandardTraceRuns, EveryAdjustCyclePlaysWhatTheSlidersShow)
{
    linha_comando_ = QStringLiteral("/ajustar");
    ASSERT_NO_FATAL_FAILURE(abre(20, [] {
        typ__ini ini = g_ini_fabrica;
        typ__configuracao_exame& e = ini.exame[EXAME_BERA];
        e.str_ouvido[2] = QStringLiteral("Direito");
        e.str_estimulo[2] = QStringLiteral("80");
        e.str_promediacoes[2] = QStringLiteral("27");
        e.str_limite_ruido[2] = QStringLiteral("100");  // the module rejects nothing
        QStringList itens;
        ASSERT_EQ(gsub__aquisicao_exame_incluir(1, EXAME_BERA, 2, itens, false, 0, ini, QStringLiteral("TDH-39"),
                                                QString()),
                  QStringLiteral("1"));
    }));
    ASSERT_TRUE(g_boo_modo_ajuste);
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    ASSERT_EQ(mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"), 27);
    ASSERT_NO_FATAL_FAILURE(move_slider("sld__numero_promediacoes", 60));
    ASSERT_NO_FATAL_FAILURE(move_slider("sld__estimulo", 60));

    // What the sliders show while each cycle plays; Stop once the third
    // cycle has averaged, so that its average is stored.
    QList<std::pair<int, int>> na_tela;
    QTimer parar;
    bool parou = false;
    QObject::connect(&parar, &QTimer::timeout, [&] {
        for (qsizetype n = recebidas('C').size(); na_tela.size() < n;)
            na_tela << std::pair{mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"),
                                 mostrado("sld__estimulo", "lbl__valor_intensidade_estimulo")};
        if (parou || !simulador_->modulo().acquiring() || simulador_->modulo().averaged() == 0 || recebidas('C').size() < 3)
            return;
        parou = true;
        QWidget* w = botao("key_parar");
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, w->height() / 2));
    });
    parar.start(5);
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(inicia(script));
    parar.stop();
    ASSERT_TRUE(parou);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(janela_->controle().resultado().ciclos, 3);

    const int promediacoes = mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes");
    const int intensidade = mostrado("sld__estimulo", "lbl__valor_intensidade_estimulo");
    EXPECT_EQ(promediacoes, 60);
    EXPECT_EQ(intensidade, 60);
    const QList<simulator::Configuracao> c = blocos_c();
    ASSERT_EQ(c.size(), 3);
    ASSERT_EQ(na_tela.size(), 3);
    for (int i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("cycle %1").arg(i + 1).toStdString());
        EXPECT_EQ(c[i].promediacoes, na_tela[i].first) << "shown while it played";
        EXPECT_EQ(c[i].promediacoes, promediacoes) << "shown after the run";
        // No calibration in this program folder: the byte is the level.
        EXPECT_EQ(c[i].intensidade_db, na_tela[i].second);
        EXPECT_EQ(c[i].intensidade_db, intensidade);
    }
    EXPECT_EQ(configuracao("Str_Promediacoes", 1), QStringLiteral("60"));
    EXPECT_EQ(configuracao("Str_Estimulo", 1), QStringLiteral("60"));
}

// ---- A protocol's sequence past its number of averages, then a repeat ------------

// A protocol of two BERA exams of 20 averages, whose module rejects nothing
// and adds 9 stimuli an epoch: each run ends on an epoch of 27. The
// configuration rows keep the 20 asked, the signal rows and the counters
// the 27 averaged; the slider shows 20, and a repeat of the trace on
// screen asks for 20, as does a repeat of the first trace chosen again.
TEST_F(StandardTraceRuns, AProtocolSequencePastItsAveragesKeepsTheNumberAskedForItsRepeats)
{
    constexpr int kPedidas = 20, kPromediadas = 27;
    ASSERT_NO_FATAL_FAILURE(abre(9, [&] {
        const int32_t id = roteiros::inclui_roteiro(QStringLiteral("Triagem"), EXAME_BERA);
        ASSERT_GT(id, 0);
        for (auto [canal, nivel] : {std::pair{2, 80}, std::pair{1, 70}}) {
            typ__ini copia = g_ini_fabrica;
            typ__configuracao_exame& e = copia.exame[EXAME_BERA];
            e.str_estimulo[CANAL_ESQUERDO] = QString::number(nivel);
            e.str_promediacoes[CANAL_ESQUERDO] = QString::number(kPedidas);
            e.str_limite_ruido[CANAL_ESQUERDO] = QStringLiteral("100");  // the module rejects nothing
            roteiros::gravacao_exame g;
            g.id_roteiro = id;
            g.tipo = EXAME_BERA;
            g.canal = uint8_t(canal);
            g.fone = QStringLiteral("TDH-39");
            ASSERT_EQ(roteiros::grava_exame(copia, g), roteiros::resultado_gravacao::gravado);
        }
    }));
    ASSERT_EQ(janela_->dtc__lista_roteiros->currentText(), QStringLiteral("Triagem"));

    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(clica_tecla("key_incluir_roteiro"));
    ASSERT_EQ(janela_->cbo__tracados->count(), 2);
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("1"));
    ASSERT_EQ(mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"), kPedidas);

    ASSERT_NO_FATAL_FAILURE(clica_tecla("key_aquisicao_automatica"));
    ASSERT_TRUE(janela_->tecla(QStringLiteral("key_aquisicao_automatica"))->isChecked());
    script.clear();
    ASSERT_NO_FATAL_FAILURE(inicia(script, 1));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    ASSERT_EQ(janela_->cbo__tracados->currentText(), QStringLiteral("2"));

    QList<simulator::Configuracao> c = blocos_c();
    ASSERT_EQ(c.size(), 2);
    for (int codigo : {1, 2}) {
        SCOPED_TRACE(QStringLiteral("trace %1").arg(codigo).toStdString());
        EXPECT_EQ(c[codigo - 1].promediacoes, kPedidas);
        // The module went past the number asked, as a real one does.
        ASSERT_EQ(promediados_do_sinal(codigo, 1), QString::number(kPromediadas));
        EXPECT_EQ(promediados_do_sinal(codigo, 2), QString::number(kPromediadas));
        EXPECT_EQ(configuracao("Str_Promediacoes", codigo), QString::number(kPedidas));
    }
    EXPECT_EQ(mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"), kPedidas);
    EXPECT_TRUE(controle<QLabel>("lbl__estimulos_promediados2")->text().startsWith(QString::number(kPromediadas)))
        << controle<QLabel>("lbl__estimulos_promediados2")->text().toStdString();

    // "Repetir Traçado Selecionado" on trace 2, then on trace 1 chosen again.
    if (janela_->tecla(QStringLiteral("key_aquisicao_automatica"))->isChecked()) {
        ASSERT_NO_FATAL_FAILURE(clica_tecla("key_aquisicao_automatica"));
    }
    for (auto [origem, novo] : {std::pair{2, 3}, std::pair{1, 4}}) {
        SCOPED_TRACE(QStringLiteral("repeat of trace %1").arg(origem).toStdString());
        const int i = janela_->cbo__tracados->findText(QString::number(origem));
        ASSERT_GE(i, 0);
        janela_->cbo__tracados->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_EQ(mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"), kPedidas);
        EXPECT_TRUE(controle<QLabel>("lbl__estimulos_promediados2")->text().startsWith(QString::number(kPromediadas)))
            << controle<QLabel>("lbl__estimulos_promediados2")->text().toStdString();

        script.clear();
        janela_->tecla(QStringLiteral("key_repete_tracado"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        ASSERT_EQ(janela_->cbo__tracados->currentText(), QString::number(novo));
        EXPECT_EQ(configuracao("Str_Promediacoes", novo), QString::number(kPedidas));

        ASSERT_NO_FATAL_FAILURE(inicia(script));
        c = blocos_c();
        ASSERT_EQ(c.size(), novo);
        EXPECT_EQ(c.last().promediacoes, kPedidas);
        EXPECT_EQ(configuracao("Str_Promediacoes", novo), QString::number(kPedidas));
        EXPECT_EQ(promediados_do_sinal(novo, 1), QString::number(kPromediadas));
        EXPECT_EQ(mostrado("sld__numero_promediacoes", "lbl__valor_promediacoes"), kPedidas);
    }
}

} // namespace
