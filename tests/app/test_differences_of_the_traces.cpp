// The left/right differences of BERA traces acquired from the module
// simulator through the acquisition window, read in the differences window
// and on the printed page: an insert-earphone trace's chart points stand
// where its results table puts its waves, and a consultation of clicks and
// 4000 Hz tone bursts at shared levels makes its means, differences and
// chart lines of one stimulus each, named where there are several.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "analysis/frm__22_aquisicao_diferencas.h"
#include "app_fixture.h"
#include "common/celulas_tabela.h"
#include "common/marcas_diferencas.h"
#include "common/simulator_process.h"
#include "common/window_fit.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "display/display_globals.h"
#include "platform/prompts.h"
#include "platform/vb_numbers.h"
#include "reports/frm__22_imprimir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <optional>

using namespace platform;

namespace {

constexpr int64_t AZUL = 0xFF0000, VERMELHO = 0x0000FF;  // left and right ear, as the chart draws them

// One trace as the operator sets it up before Start.
struct Tracado {
    const char* menu;  // the ear's "include" item
    const char* fone;
    const char* tom;   // nullptr: the click page
    int nivel;         // dB SPL
    bool trapezio = false;  // the trapezoid page (no tone)
};

// A point of the latency-intensity chart: ear colour, intensity, latency,
// and the stimulus the chart's key names for its mark (none without a key).
struct Ponto {
    int64_t cor;
    double db, ms;
    QString estimulo = QString();
};

// Where the chart of a picture was drawn: its origin, the scale of the
// entries and the ms per division.
struct Grafico {
    double a, b;
    double largura_escala;
    int passo;
    double espaco_linhas;  // where the value rows start, below b + 4750
    double x_de(double db) const { return a + 45 + 5.6 * db; }
    double y_de(double ms) const { return b + 3700 - ms * 370.0 / passo; }
    double ms_de(double y) const { return (b + 3700 - y) * passo / 370.0; }
    double db_de(double x) const { return (x - a - 45) / 5.6; }
};
constexpr Grafico JANELA{3, 800, 800, 1, 220};
constexpr Grafico PAGINA{715, 1150, 1510, 1, 0};

bool no_grafico(const picture_op& op, const Grafico& g)
{
    return op.scale_width == g.largura_escala;
}

// The points drawn for the ears (marks in an ear's colour), each with the
// stimulus its mark stands for in the key.
std::vector<Ponto> pontos(const std::vector<picture_op>& diario, const Grafico& g)
{
    std::vector<Ponto> p;
    for (int64_t cor : {VERMELHO, AZUL})
        for (const auto& m : testsupport::pontos_pela_chave(diario, g.largura_escala, cor))
            p.push_back({cor, g.db_de(m.marca.x), g.ms_de(m.marca.y), m.estimulo});
    return p;
}

// The names of the chart's key, top to bottom, each with a mark of its own.
QStringList chave(const std::vector<picture_op>& diario, const Grafico& g)
{
    QStringList nomes;
    for (const auto& e : testsupport::chave_estimulos(diario, g.largura_escala)) {
        EXPECT_TRUE(e.forma.has_value()) << e.nome.toStdString() << " has no mark in the key";
        nomes << e.nome;
    }
    return nomes;
}

// The scale note under the chart ("Escala: dB SPL/NPS").
QString nota_escala(const std::vector<picture_op>& diario)
{
    QString nota;
    for (const auto& op : diario)
        if (op.kind == picture_op::text && op.str.startsWith(QStringLiteral("Escala: ")))
            nota = op.str;
    return nota;
}

// The lines drawn in an ear's colour: their ends as chart points.
std::vector<std::pair<Ponto, Ponto>> linhas(const std::vector<picture_op>& diario, const Grafico& g)
{
    std::vector<std::pair<Ponto, Ponto>> l;
    for (const auto& op : diario)
        if (no_grafico(op, g) && op.kind == picture_op::line && (op.color == AZUL || op.color == VERMELHO))
            l.push_back({{op.color, g.db_de(op.x1), g.ms_de(op.y1)}, {op.color, g.db_de(op.x2), g.ms_de(op.y2)}});
    return l;
}

// The texts written under the chart (value rows and the names over them), in order.
QStringList linhas_valores(const std::vector<picture_op>& diario, const Grafico& g)
{
    QStringList t;
    for (const auto& op : diario)
        if (no_grafico(op, g) && op.kind == picture_op::text && op.y1 >= g.b + 4750 + g.espaco_linhas - 1)
            t << op.str;
    return t;
}

// A latency text of the results table as a number ("0,56ms" → 0.56).
std::optional<double> ms(const QString& texto)
{
    if (!texto.endsWith(QStringLiteral("ms")))
        return std::nullopt;
    return vb::Val(QString(texto).remove(QStringLiteral("ms")).replace(u',', u'.'));
}

// Work-ups of many stimuli and levels, each stimulus acquired on the left
// ear and on the right at each of its levels (dB SPL).
struct EstimuloNiveis {
    const char* fone;
    const char* tom;  // nullptr: a click
    std::vector<int> niveis;
    QStringList nome;  // its name as the "Estimulo" column holds it
};
struct TrabalhoLongo {
    const char* captura;
    std::vector<EstimuloNiveis> estimulos;
};

class DifferencesOfTheTraces : public AcquisitionFixture {
protected:
    // The acquisition window on dB SPL with the factory's automatic analysis
    // after each run, its module the simulator giving a clean response.
    void abre()
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela([this] {
            simulador_ = std::make_unique<testsupport::SimulatorProcess>(
                QStringList{QStringLiteral("--noise=-1"), QStringLiteral("--stimuli=40"), QStringLiteral("--seed=7")});
            ASSERT_TRUE(simulador_->running());
            liga_ao_simulador(simulador_->path());
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
            ASSERT_EQ(g_ini.str_aquisicao_analise_sinal_automaticamente, QStringLiteral("SIM"));
            ASSERT_FLOAT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 0.9f);
        }));
    }
    // The traces acquired one by one as listed, each analysed after its run.
    void adquire(const std::vector<Tracado>& tracados)
    {
        auto* intensidade = controle<QSlider>("sld__estimulo");
        ASSERT_NE(intensidade, nullptr);
        for (size_t k = 0; k < tracados.size(); ++k) {
            const Tracado& t = tracados[k];
            SCOPED_TRACE("trace " + std::to_string(k + 1));
            ASSERT_NO_FATAL_FAILURE(menu(t.menu));
            ASSERT_EQ(janela_->cbo__tracados->count(), int(k + 1));
            ASSERT_NO_FATAL_FAILURE(
                testsupport::escolhe_no_teclado(controle<QComboBox>("cbo__tipo_de_fone"), QString::fromLatin1(t.fone)));
            ASSERT_NO_FATAL_FAILURE(mostra_pagina(t.trapezio ? 1 : t.tom ? 2 : 0));
            if (t.tom)
                ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(controle<QComboBox>("cbo__frequencia_tom"),
                                                                        QString::fromLatin1(t.tom)));
            intensidade->setValue(t.nivel);
            auto& p = janela_->painel();
            p.definir_valor(p.sld__numero_promediacoes, p.sld__numero_promediacoes.Min);
            QCoreApplication::processEvents();
            ASSERT_EQ(intensidade->value(), t.nivel);
            ASSERT_NO_FATAL_FAILURE(clica_iniciar());
            const typ__ondas& o = g_ondas(1, uint8_t(k + 1));
            ASSERT_TRUE(o.boo_possui_sinal);
            ASSERT_EQ(o.str_tipo_de_fone, QString::fromLatin1(t.fone));
            ASSERT_EQ(o.Str_Estimulo, QString::number(t.nivel));
        }
    }
    // Every line of a long work-up acquired through the window, on a screen
    // of 1024 x 768 and of 800 x 600: drawn inside the table and the
    // picture; the window, which fits the screen, shows the whole picture or
    // scrolls to its foot; the key gives each stimulus a pen and a mark of
    // its own.
    void le_trabalho_longo(const TrabalhoLongo& trabalho)
    {
        PromptScript script;
        ASSERT_NO_FATAL_FAILURE(abre());
        std::vector<Tracado> tracados;
        QStringList esperadas, chave_esperada;
        for (const EstimuloNiveis& e : trabalho.estimulos) {
            for (int nivel : e.niveis)
                for (const char* menu : {"mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito"})
                    tracados.push_back({menu, e.fone, e.tom, nivel});
            esperadas << e.nome;
            chave_esperada << e.nome.join(u' ');
            std::vector<int> subindo = e.niveis;
            std::sort(subindo.begin(), subindo.end());
            for (int nivel : subindo)
                esperadas << QStringLiteral("%1 dB").arg(nivel);
        }
        ASSERT_EQ(tracados.size(), 30u);
        script.clear();
        ASSERT_NO_FATAL_FAILURE(adquire(tracados));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        marca_todos();

        for (const QSize tela : {QSize(1024, 768), testsupport::kScreen800}) {
            const std::string onde = std::to_string(tela.width()) + "x" + std::to_string(tela.height());
            SCOPED_TRACE(onde);
            testsupport::ScreenAs como(tela);
            bool vista = false;
            const QString captura = QStringLiteral("%1_%2").arg(QString::fromLatin1(trabalho.captura)).arg(tela.width());
            script.clear();
            const auto diario = janela_diferencas(script, captura, [&](dialogos::frm__22_aquisicao_diferencas& j) {
                vista = true;
                const platform::PictureBox& pic = j.pic__sinal();
                // The texts under the column titles' band (to 5759 of the table's scale).
                const QStringList falhas =
                    testsupport::linhas_fora_da_tabela(pic, 0x800000, JANELA.largura_escala, 5760, esperadas);
                EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
                testsupport::expect_window_fits(&j, tela, QStringLiteral("frm__22_aquisicao_diferencas"));
                QScrollArea* rolagem = j.rolagem();
                const QStringList corte =
                    testsupport::scroll_reach_faults(rolagem, QSize(pic.width_px(), pic.height_px()));
                EXPECT_TRUE(corte.isEmpty()) << corte.join(u'\n').toStdString();
                if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS") && rolagem) {
                    rolagem->verticalScrollBar()->setValue(rolagem->verticalScrollBar()->maximum());
                    QCoreApplication::processEvents();
                    j.grab().save(qEnvironmentVariable("QUORVEL_CAPTURAS") + u'/' + captura + QStringLiteral("_fim.png"));
                }
                j.close();
            });
            EXPECT_TRUE(vista);
            // The key: each stimulus named, with a pen and a mark no other has.
            std::set<std::pair<int, testsupport::forma_marca>> pares;
            std::set<testsupport::forma_marca> marcas;
            QStringList nomes;
            for (const auto& e : testsupport::chave_estimulos(diario, JANELA.largura_escala)) {
                nomes << e.nome;
                ASSERT_TRUE(e.forma.has_value()) << e.nome.toStdString();
                EXPECT_TRUE(pares.insert({e.estilo, *e.forma}).second)
                    << e.nome.toStdString() << ": pen " << e.estilo << " and " << testsupport::nome_forma(*e.forma)
                    << " again";
                EXPECT_TRUE(marcas.insert(*e.forma).second)
                    << e.nome.toStdString() << ": " << testsupport::nome_forma(*e.forma) << " again";
            }
            EXPECT_EQ(nomes, chave_esperada);
        }
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }
    // A left-ear click on the insert earphone and a right-ear click on
    // TDH-39, both at 110 dB SPL, acquired without a message: what the
    // results table reads for each trace's own ear.
    void adquire_insercao_e_tdh39(PromptScript& script, std::map<QString, double>& esquerda,
                                  std::map<QString, double>& direita)
    {
        script.clear();
        ASSERT_NO_FATAL_FAILURE(adquire({{"mnu__aquisicao__exame__incluir_esquerdo", "E-A-RTONE 3A", nullptr, 110},
                                         {"mnu__aquisicao__exame__incluir_direito", "TDH-39", nullptr, 110}}));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(1));
        for (const auto& [onda, valores] : tabela_resultados())
            if (const auto v = ms(valores.first))
                esquerda[onda] = *v;
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
        for (const auto& [onda, valores] : tabela_resultados())
            if (const auto v = ms(valores.second))
                direita[onda] = *v;
    }
    void marca_todos()
    {
        for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i)
            janela_->lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Checked);
        QCoreApplication::processEvents();
    }
    // The results table beside the trace on screen: the latency texts of
    // waves I, III and V of the left and the right group ("1,46ms", "---").
    std::map<QString, std::pair<QString, QString>> tabela_resultados() const
    {
        std::map<QString, std::pair<QString, QString>> r;
        const auto& diario = janela_->pic__resultados->picture().journal();
        for (const auto& nome : {QStringLiteral("I"), QStringLiteral("III"), QStringLiteral("V")}) {
            const picture_op* rotulo = nullptr;
            for (const auto& op : diario)
                if (op.kind == picture_op::text && op.str.trimmed() == nome && op.font_bold && !rotulo)
                    rotulo = &op;
            if (!rotulo)
                continue;
            // The row: the latency and the amplitude of the left group, then of the right.
            std::vector<const picture_op*> celulas;
            for (const auto& op : diario)
                if (op.kind == picture_op::text && &op != rotulo && std::abs(op.y1 - rotulo->y1) < 1
                    && !op.str.trimmed().isEmpty())
                    celulas.push_back(&op);
            std::sort(celulas.begin(), celulas.end(), [](auto* x, auto* y) { return x->x1 < y->x1; });
            if (celulas.size() >= 3)
                r[nome] = {celulas[0]->str.trimmed(), celulas[2]->str.trimmed()};
        }
        return r;
    }
    // The differences key of the window: its picture's journal, and a
    // grab of the window when shots are asked for.
    // `confere` looks at the window as it opens, when given.
    std::vector<picture_op> janela_diferencas(
        PromptScript& script, const QString& captura = QString(),
        const std::function<void(dialogos::frm__22_aquisicao_diferencas&)>& confere = {})
    {
        std::vector<picture_op> diario;
        script.on_modal([&](QDialog* d) {
            auto* j = qobject_cast<dialogos::frm__22_aquisicao_diferencas*>(d);
            EXPECT_NE(j, nullptr);
            if (j) {
                diario = j->pic__sinal().journal();
                if (confere)
                    confere(*j);
                if (!captura.isEmpty() && qEnvironmentVariableIsSet("QUORVEL_CAPTURAS")) {
                    const QString pasta = qEnvironmentVariable("QUORVEL_CAPTURAS") + u'/' + captura;
                    j->grab().save(pasta + QStringLiteral("_janela.png"));
                    // The window on the whole screen, as the operator sees it.
                    j->show();
                    if (QTest::qWaitForWindowExposed(j) && j->screen())
                        j->screen()->grabWindow(0).save(pasta + QStringLiteral("_tela_%1.png").arg(j->screen()->size().width()));
                    j->hide();
                }
            }
            return int(QDialog::Rejected);
        });
        QAction* a = janela_->tecla(QStringLiteral("key_bera_analise_diferencas"));
        EXPECT_NE(a, nullptr);
        if (!a)
            return diario;
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_TRUE(script.all_answers_used());
        return diario;
    }
    // The print key, the colour option ticked and OK, the viewer accepted:
    // the journal of the exam picture the PDF copy carries (and the copy's
    // exam page, its second, as a picture when shots are asked for).
    std::vector<picture_op> imprime(PromptScript& script, const QString& captura = QString())
    {
        std::vector<picture_op> diario;
        imprime_pela_tecla(script, [&](frm__22_imprimir& dialogo) {
            if (!dialogo.chk__impressao_exames_colorido->isChecked())
                QTest::mouseClick(dialogo.chk__impressao_exames_colorido, Qt::LeftButton, {},
                                  QPoint(6, dialogo.chk__impressao_exames_colorido->height() / 2));
            EXPECT_TRUE(dialogo.chk__impressao_exames_colorido->isChecked());
            dialogo.cmd__ok_Click();
            diario = dialogo.pic__sinal_analise().journal();
        });
        QSqlQuery q(database::cnt_banco());
        if (!q.exec(QStringLiteral("SELECT nome_arquivo FROM consulta_laudos ORDER BY id_consulta_laudos DESC")) || !q.next())
            return diario;
        const QString pdf = g_ini.str_path_banco_dados + QStringLiteral("/laudos/") + q.value(0).toString();
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        if (!captura.isEmpty() && qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
            roda(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                                              QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-singlefile"), pdf,
                                              qEnvironmentVariable("QUORVEL_CAPTURAS") + u'/' + captura + QStringLiteral("_pagina")});
        return diario;
    }
};

// A wave mark of a trace panel: its name, where it stands on the time axis
// and the ear of the curve it stands on (the vertex of a blue or a red
// curve under it), or no ear when it stands on none.
struct MarcaOnda {
    QString nome;
    double ms;
    int64_t cor_curva;  // AZUL, VERMELHO, 0: on no curve
};

// The names of the marks are bold orange texts 10 units right of and 180
// above the mark; the panel's X 100 to 898 reads 0 to `janela_ms`.
std::vector<MarcaOnda> marcas_ondas(const std::vector<picture_op>& diario, double janela_ms)
{
    std::vector<MarcaOnda> r;
    for (const auto& op : diario) {
        if (op.kind != picture_op::text || !op.font_bold || op.color != 0x0080FF
            || !QStringList{QStringLiteral("I"), QStringLiteral("III"), QStringLiteral("V")}.contains(op.str))
            continue;
        // The page writes the name at whole units: the mark is within one.
        const double x = op.x1 - 10, y = op.y1 + 180;
        MarcaOnda m{op.str, (x - 100) * janela_ms / 798.0, 0};
        for (const auto& c : diario)
            if (c.kind == picture_op::polyline && (c.color == AZUL || c.color == VERMELHO)
                && c.scale_width == op.scale_width && c.scale_top == op.scale_top
                && std::any_of(c.points.begin(), c.points.end(), [&](const QPointF& p) {
                       return std::abs(p.x() - x) <= 1.01 && std::abs(p.y() - y) <= 1.01;
                   })) {
                EXPECT_EQ(m.cor_curva, 0) << "mark " << op.str.toStdString() << " on two curves";
                m.cor_curva = c.color;
            }
        r.push_back(m);
    }
    return r;
}

} // namespace

// A left-ear click on the insert earphone and a right-ear click on TDH-39,
// both at 110 dB SPL. The results table reads the insert trace's waves less
// the earphone's delay; the chart's points of that ear stand at those
// latencies, wave I included, in the window and on the page, and the
// differences row's latencies are the right table's less the left's.
TEST_F(DifferencesOfTheTraces, AnInsertEarphoneTraceReadsOnTheChartAsInItsResultsTable)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    // What the results table reads for each trace's own ear.
    std::map<QString, double> esquerda, direita;
    ASSERT_NO_FATAL_FAILURE(adquire_insercao_e_tdh39(script, esquerda, direita));
    ASSERT_EQ(esquerda.size(), 3u) << "waves I, III and V found on the insert trace";
    ASSERT_EQ(direita.size(), 3u);
    // The simulator puts wave I near 1,5 ms: the insert trace reads it its delay earlier.
    EXPECT_LT(esquerda["I"], 0.9);
    EXPECT_NEAR(direita["I"] - esquerda["I"], 0.9, 0.3);

    marca_todos();
    const auto confere = [&](const std::vector<picture_op>& diario, const Grafico& g, const char* onde) {
        SCOPED_TRACE(onde);
        // Each ear's points are its trace's table, one per wave.
        const char* ondas[3] = {"I", "III", "V"};
        for (const auto& [cor, tabela, lado] : {std::tuple{AZUL, &esquerda, "left"}, std::tuple{VERMELHO, &direita, "right"}}) {
            std::vector<double> lidas;
            for (const Ponto& p : pontos(diario, g))
                if (p.cor == cor) {
                    EXPECT_NEAR(p.db, 110, 1e-6);
                    lidas.push_back(p.ms);
                }
            std::sort(lidas.begin(), lidas.end());
            QStringList vistas;
            for (double l : lidas)
                vistas << QString::number(l, 'f', 3);
            EXPECT_EQ(lidas.size(), 3u) << "points of the " << lado << " ear at " << vistas.join(u' ').toStdString();
            for (const char* onda : ondas) {
                const double esperada = tabela->at(onda);
                EXPECT_TRUE(std::any_of(lidas.begin(), lidas.end(), [&](double l) { return std::abs(l - esperada) < 1e-3; }))
                    << "wave " << onda << " of the " << lado << " ear: the table reads " << esperada
                    << ", the chart's points stand at " << vistas.join(u' ').toStdString();
            }
        }
        // The row of 110 dB: latencies of I, III and V right minus left.
        const QStringList valores = linhas_valores(diario, g);
        ASSERT_EQ(valores.size(), 1) << valores.join(u'|').toStdString();
        const QStringList celulas = valores[0].simplified().split(u' ');
        ASSERT_EQ(celulas.size(), 11) << valores[0].toStdString();
        EXPECT_EQ(celulas[0], QStringLiteral("110"));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(vb::Val(QString(celulas[8 + k]).replace(u',', u'.')), direita[ondas[k]] - esquerda[ondas[k]],
                        0.0051)
                << "difference of wave " << ondas[k] << ": " << valores[0].toStdString();
    };
    script.clear();
    const auto janela = janela_diferencas(script, QStringLiteral("insercao"));
    confere(janela, JANELA, "window");
    script.clear();
    const auto pagina = imprime(script, QStringLiteral("insercao"));
    confere(pagina, PAGINA, "page");
    // The page's result row of the insert trace reads the same waves.
    QString linha_01;
    for (const auto& op : pagina)
        if (op.kind == picture_op::text && op.str.startsWith(QStringLiteral("01 ")) && op.str.contains(QStringLiteral("Esq")))
            linha_01 = op.str;
    for (const char* onda : {"I", "III", "V"})
        EXPECT_TRUE(linha_01.contains(vb::Format(esquerda[onda], QStringLiteral("0.00")))) << onda << " in " << linha_01.toStdString();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// Clicks and 4000 Hz tone bursts at 70 and 90 dB SPL: the click of each ear
// at 90, the tone burst of each ear at 70, and one more of each whose
// level the other ear's same stimulus lacks (a left tone burst at 90, a
// right click at 70). Each stimulus gives its own rows, under its name,
// and its own lines, every line joining points of one stimulus and ear.
TEST_F(DifferencesOfTheTraces, ClicksAndToneBurstsAreComparedEachWithItsOwnKind)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    script.clear();
    const std::vector<Tracado> tracados = {
        {"mnu__aquisicao__exame__incluir_direito", "TDH-39", nullptr, 90},
        {"mnu__aquisicao__exame__incluir_esquerdo", "TDH-39", nullptr, 90},
        {"mnu__aquisicao__exame__incluir_esquerdo", "TDH-39", "Tom 4000 Hz", 90},
        {"mnu__aquisicao__exame__incluir_direito", "TDH-39", nullptr, 70},
        {"mnu__aquisicao__exame__incluir_esquerdo", "TDH-39", "Tom 4000 Hz", 70},
        {"mnu__aquisicao__exame__incluir_direito", "TDH-39", "Tom 4000 Hz", 70},
    };
    ASSERT_NO_FATAL_FAILURE(adquire(tracados));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    // The run leaves a tone burst unanalysed (the click criterion does not
    // fit it): the operator analyses each with the analysis OK, confirming
    // the trace and the criterion.
    for (size_t k = 0; k < tracados.size(); ++k) {
        if (!tracados[k].tom)
            continue;
        SCOPED_TRACE("tone burst " + std::to_string(k + 1));
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(int(k + 1)));
        ASSERT_TRUE(janela_->cmd__ok_analisar->isEnabled());
        script.clear();
        script.answer_msgbox(vbYes).answer_msgbox(vbYes);
        QTest::mouseClick(janela_->cmd__ok_analisar, Qt::LeftButton);
        EXPECT_TRUE(script.all_answers_used()) << script.message_texts().join('|').toStdString();
        const typ__ondas& o = g_ondas(1, uint8_t(k + 1));
        EXPECT_GT(o.resultados_analise.Latencia(o.Str_Ouvido == QStringLiteral("Esquerdo") ? 1 : 2, 5), 0) << "wave V found";
    }

    // The points each stimulus must give: each trace's stored waves, as
    // its results table reads them (two decimals).
    std::map<bool, std::vector<Ponto>> por_estimulo;  // true: tone burst
    for (size_t k = 0; k < tracados.size(); ++k) {
        const typ__ondas& o = g_ondas(1, uint8_t(k + 1));
        ASSERT_EQ(o.Str_Tipo_Estimulo, QString::fromLatin1(tracados[k].tom ? "Tom" : "Click"));
        const bool esq = o.Str_Ouvido == QStringLiteral("Esquerdo");
        for (int onda = 1; onda <= 7; ++onda) {
            const float l = o.resultados_analise.Latencia(esq ? 1 : 2, onda);
            if (l > 0)
                por_estimulo[tracados[k].tom != nullptr].push_back(
                    {esq ? AZUL : VERMELHO, double(tracados[k].nivel), vb::Val(vb::Format(l, QStringLiteral("0.00")).replace(u',', u'.'))});
        }
    }
    ASSERT_FALSE(por_estimulo[false].empty());
    ASSERT_FALSE(por_estimulo[true].empty());

    marca_todos();
    const auto confere = [&](const std::vector<picture_op>& diario, const Grafico& g, const char* onde) {
        SCOPED_TRACE(onde);
        // The value rows: the click's 90 dB row and the tone burst's 70 dB
        // row, each under its stimulus's name.
        QStringList lidas;
        for (const QString& l : linhas_valores(diario, g))
            lidas << l.simplified().section(u' ', 0, 1);
        EXPECT_EQ(lidas, (QStringList{QStringLiteral("Click"), QStringLiteral("90 dB"), QStringLiteral("Tom 4000"),
                                      QStringLiteral("70 dB")}));
        // The chart names both stimuli.
        QStringList nomes;
        for (const auto& op : diario)
            if (no_grafico(op, g) && op.kind == picture_op::text && op.y1 < g.b + 3700 && op.str.size() > 3)
                nomes << op.str;
        EXPECT_TRUE(nomes.contains(QStringLiteral("Click"))) << nomes.join(u'|').toStdString();
        EXPECT_TRUE(nomes.contains(QStringLiteral("Tom 4000 Hz"))) << nomes.join(u'|').toStdString();
        // Every point is a trace's own wave; every line joins two points of
        // one stimulus and one ear.
        auto estimulo_de = [&](const Ponto& p) {
            std::vector<bool> de;
            for (const auto& [tom, lista] : por_estimulo)
                for (const Ponto& q : lista)
                    if (q.cor == p.cor && std::abs(q.db - p.db) < 1e-6 && std::abs(q.ms - p.ms) < 1e-3)
                        de.push_back(tom);
            return de;
        };
        const auto desenhados = pontos(diario, g);
        EXPECT_EQ(desenhados.size(), por_estimulo[false].size() + por_estimulo[true].size());
        for (const Ponto& p : desenhados) {
            const auto de = estimulo_de(p);
            EXPECT_FALSE(de.empty()) << "a point at " << p.db << " dB, " << p.ms << " ms is no trace's wave";
            // Its mark in the key names its stimulus.
            if (de.size() == 1)
                EXPECT_EQ(p.estimulo, de[0] ? QStringLiteral("Tom 4000 Hz") : QStringLiteral("Click"))
                    << "the point at " << p.db << " dB, " << p.ms << " ms";
        }
        int unem[2] = {0, 0};
        for (const auto& [p, q] : linhas(diario, g)) {
            const auto a = estimulo_de(p), b = estimulo_de(q);
            bool juntos = false;
            for (bool x : a)
                for (bool y : b)
                    if (x == y) {
                        juntos = true;
                        ++unem[x];
                    }
            EXPECT_TRUE(juntos) << "a line from " << p.db << " dB, " << p.ms << " ms to " << q.db << " dB, " << q.ms
                                << " ms joins no two points of one stimulus";
        }
        // The right click (70-90) and the left tone burst (70-90) each draw
        // their waves' lines.
        EXPECT_GE(unem[0], 1);
        EXPECT_GE(unem[1], 1);
    };
    script.clear();
    const auto janela = janela_diferencas(script, QStringLiteral("misto"));
    confere(janela, JANELA, "window");
    script.clear();
    const auto pagina = imprime(script, QStringLiteral("misto"));
    confere(pagina, PAGINA, "page");
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// A conductive-loss work-up at one dial level, 50 dB SPL: air clicks on
// both ears (the right one on TDH-39 and on the insert earphone, both air)
// and a bone click (B-71) on each ear. The bone clicks are a stimulus of
// their own: their section, rows, key entry and points; the air means,
// points and interaural rows are those of the air traces alone. On dB SPL
// and on dB nHL (where the bone vibrator's correction is not the
// earphones', so the chart reads dB SPL and says so), in the window and on
// the filed page.
TEST_F(DifferencesOfTheTraces, BoneConductionClicksAreComparedApartFromAirClicks)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    script.clear();
    const std::vector<Tracado> tracados = {
        {"mnu__aquisicao__exame__incluir_direito", "B-71", nullptr, 50},
        {"mnu__aquisicao__exame__incluir_direito", "TDH-39", nullptr, 50},
        {"mnu__aquisicao__exame__incluir_direito", "E-A-RTONE 3A", nullptr, 50},
        {"mnu__aquisicao__exame__incluir_esquerdo", "TDH-39", nullptr, 50},
        {"mnu__aquisicao__exame__incluir_esquerdo", "B-71", nullptr, 50},
    };
    ASSERT_NO_FATAL_FAILURE(adquire(tracados));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    // The bone points the chart must show: each bone trace's stored waves as
    // its results table reads them (two decimals), and wave V of each.
    std::vector<Ponto> osso;
    double v_osso[2] = {0, 0};  // left, right
    for (int k : {1, 5}) {
        const typ__ondas& o = g_ondas(1, uint8_t(k));
        const bool esq = o.Str_Ouvido == QStringLiteral("Esquerdo");
        for (int onda = 1; onda <= 7; ++onda) {
            const float l = o.resultados_analise.Latencia(esq ? 1 : 2, onda);
            if (l > 0)
                osso.push_back({esq ? AZUL : VERMELHO, 50, vb::Val(vb::Format(l, QStringLiteral("0.00")).replace(u',', u'.'))});
        }
        v_osso[esq ? 0 : 1] = o.resultados_analise.Latencia(esq ? 1 : 2, 5);
        ASSERT_GT(v_osso[esq ? 0 : 1], 0) << "wave V of the bone trace " << k;
    }
    ASSERT_FALSE(osso.empty());

    auto marca = [&](std::initializer_list<int> codigos) {
        for (int i = 0; i < janela_->lsv__exames->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = janela_->lsv__exames->topLevelItem(i);
            const bool sim = std::find(codigos.begin(), codigos.end(), it->text(0).toInt()) != codigos.end();
            it->setCheckState(0, sim ? Qt::Checked : Qt::Unchecked);
        }
        QCoreApplication::processEvents();
    };
    // The right TDH-39 click stays on screen (the print ticks the trace on
    // screen): an air trace, ticked in every reading.
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(2));
    const auto mesmo_ponto = [](const Ponto& p, const Ponto& q) {
        return p.cor == q.cor && std::abs(p.db - q.db) < 1e-6 && std::abs(p.ms - q.ms) < 1e-3;
    };
    for (const char* escala : {"SPL", "NHL"}) {
        SCOPED_TRACE(escala);
        g_ini.str_gerais_escala_dB = QString::fromLatin1(escala);
        const bool nhl = g_ini.str_gerais_escala_dB == QLatin1String("NHL");
        // The air traces alone, then every trace.
        marca({2, 3, 4});
        script.clear();
        const auto ar_janela = janela_diferencas(script);
        script.clear();
        const auto ar_pagina = imprime(script);
        marca({1, 2, 3, 4, 5});
        const QString captura = QStringLiteral("osso_ar_") + QString::fromLatin1(escala).toLower();
        script.clear();
        const auto todos_janela = janela_diferencas(script, captura);
        script.clear();
        const auto todos_pagina = imprime(script, captura);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

        for (const auto& [ar, todos, g, onde] : {std::tuple{&ar_janela, &todos_janela, JANELA, "window"},
                                                 std::tuple{&ar_pagina, &todos_pagina, PAGINA, "page"}}) {
            SCOPED_TRACE(onde);
            // The air traces alone: one stimulus, its one row of 50 dB (on
            // nHL the earphones' click reads 20).
            const QStringList so_ar = linhas_valores(*ar, g);
            ASSERT_EQ(so_ar.size(), 1) << so_ar.join(u'|').toStdString();
            EXPECT_EQ(so_ar[0].simplified().section(u' ', 0, 1), nhl ? QStringLiteral("20 dB") : QStringLiteral("50 dB"));
            EXPECT_TRUE(chave(*ar, g).isEmpty());
            EXPECT_EQ(nota_escala(*ar), nhl ? QStringLiteral("Escala: dB NHL/NA") : QStringLiteral("Escala: dB SPL/NPS"));

            // Every trace: the key names the air click and the bone click.
            EXPECT_EQ(chave(*todos, g), (QStringList{QStringLiteral("Click"), QStringLiteral("Click B-71")}));
            // The bone vibrator's nHL correction is not the earphones': one
            // axis reads every point right only in dB SPL.
            EXPECT_EQ(nota_escala(*todos), QStringLiteral("Escala: dB SPL/NPS"));
            // Each stimulus's row under its name: the air row's nine values
            // are those of the air traces alone.
            const QStringList linhas = linhas_valores(*todos, g);
            ASSERT_EQ(linhas.size(), 4) << linhas.join(u'|').toStdString();
            EXPECT_EQ(linhas[0], QStringLiteral("Click"));
            EXPECT_EQ(linhas[2], QStringLiteral("Click B-71"));
            const QStringList ar_celulas = linhas[1].simplified().split(u' ');
            const QStringList osso_celulas = linhas[3].simplified().split(u' ');
            ASSERT_EQ(ar_celulas.size(), 11) << linhas[1].toStdString();
            ASSERT_EQ(osso_celulas.size(), 11) << linhas[3].toStdString();
            EXPECT_EQ(ar_celulas.mid(0, 2), (QStringList{QStringLiteral("50"), QStringLiteral("dB")}));
            EXPECT_EQ(ar_celulas.mid(2), so_ar[0].simplified().split(u' ').mid(2))
                << "with the bone clicks: " << linhas[1].toStdString() << "; air alone: " << so_ar[0].toStdString();
            // The bone row: the bone clicks' own right-minus-left wave V.
            EXPECT_EQ(osso_celulas.mid(0, 2), (QStringList{QStringLiteral("50"), QStringLiteral("dB")}));
            EXPECT_NEAR(vb::Val(QString(osso_celulas[10]).replace(u',', u'.')), v_osso[1] - v_osso[0], 0.0051)
                << linhas[3].toStdString();

            // The points: the air click's are those of the air traces alone,
            // the bone click's are the bone traces' waves, each told by its
            // mark in the key.
            const auto pontos_ar = pontos(*ar, g);
            ASSERT_FALSE(pontos_ar.empty());
            std::vector<Ponto> lidos_ar, lidos_osso;
            for (const Ponto& p : pontos(*todos, g)) {
                if (p.estimulo == QStringLiteral("Click"))
                    lidos_ar.push_back(p);
                else if (p.estimulo == QStringLiteral("Click B-71"))
                    lidos_osso.push_back(p);
                else
                    ADD_FAILURE() << "a point at " << p.db << " dB, " << p.ms << " ms whose mark the key does not name";
            }
            for (const auto& [lidos, esperados, qual] : {std::tuple{&lidos_ar, &pontos_ar, "air"},
                                                         std::tuple{&lidos_osso, &std::as_const(osso), "bone"}}) {
                EXPECT_EQ(lidos->size(), esperados->size()) << qual;
                for (const Ponto& e : *esperados)
                    EXPECT_TRUE(std::any_of(lidos->begin(), lidos->end(), [&](const Ponto& p) { return mesmo_ponto(p, e); }))
                        << "the " << qual << " point at " << e.db << " dB, " << e.ms << " ms";
            }
        }
    }
}

// The same two traces, both ticked: whichever is chosen, each curve is
// drawn moved by its own trace's earphone delay, so each wave mark stands
// on the time axis at the latency its trace's results row reads, on the
// screen's trace panel and on the printed page's.
TEST_F(DifferencesOfTheTraces, EachTracesWaveMarksStandAtItsResultsRowWhicheverTraceIsChosen)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    std::map<QString, double> esquerda, direita;
    ASSERT_NO_FATAL_FAILURE(adquire_insercao_e_tdh39(script, esquerda, direita));
    ASSERT_EQ(esquerda.size(), 3u);
    ASSERT_EQ(direita.size(), 3u);
    ASSERT_EQ(g_ondas(1, 1).Str_Janela_Temporal, g_ondas(1, 2).Str_Janela_Temporal);
    ASSERT_FLOAT_EQ(g_sng_fator_latencia, 1.0f);
    const double janela = vb::Val(QString(g_ondas(1, 1).Str_Janela_Temporal).remove(QStringLiteral("ms")));
    const double amostras = vb::Val(g_ondas(1, 1).str_numero_de_amostras);
    ASSERT_GT(janela, 0);
    ASSERT_GT(amostras, 0);
    // A mark stands on a sample, its row reads two decimals, the page
    // writes at whole units (one is 0,0125 ms of a 10 ms window).
    const double tolerancia = janela / amostras / 2 + 0.005 + janela / 798.0 + 1e-6;

    marca_todos();
    ASSERT_NO_FATAL_FAILURE(escolhe_tracado(1));
    struct Caso {
        int escolhido;
        const char* captura;
    };
    for (const Caso caso : {Caso{2, "fone_escolhido_tdh39"}, Caso{1, "fone_escolhido_insercao"}}) {
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(caso.escolhido));
        if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
            janela_->grab().save(qEnvironmentVariable("QUORVEL_CAPTURAS") + u'/' + QString::fromLatin1(caso.captura)
                                 + QStringLiteral("_janela.png"));
        const auto tela = janela_->pic__sinal->picture().journal();
        script.clear();
        const auto pagina = imprime(script, QString::fromLatin1(caso.captura));
        for (const auto& [diario, onde] : {std::pair{&tela, "window"}, std::pair{&pagina, "page"}}) {
            // Selected trace × drawn trace: the insert trace (left ear, blue)
            // and the TDH-39 trace (right ear, red).
            for (const auto& [cor, tabela, fone] : {std::tuple{AZUL, &esquerda, "E-A-RTONE 3A"},
                                                    std::tuple{VERMELHO, &direita, "TDH-39"}}) {
                SCOPED_TRACE(std::string(onde) + ", trace " + std::to_string(caso.escolhido) + " chosen, the "
                             + fone + " curve");
                std::map<QString, std::vector<double>> lidas;
                for (const MarcaOnda& m : marcas_ondas(*diario, janela))
                    if (m.cor_curva == cor)
                        lidas[m.nome].push_back(m.ms);
                for (const auto& [onda, esperada] : *tabela) {
                    ASSERT_EQ(lidas[onda].size(), 1u) << "wave " << onda.toStdString();
                    EXPECT_NEAR(lidas[onda][0], esperada, tolerancia)
                        << "wave " << onda.toStdString() << ": the results row reads " << esperada
                        << ", its mark stands at " << lidas[onda][0] << " ms on the time axis";
                }
            }
            // Every mark stands on a curve of its own trace.
            for (const MarcaOnda& m : marcas_ondas(*diario, janela))
                EXPECT_NE(m.cor_curva, 0) << onde << ": mark " << m.nome.toStdString() << " at " << m.ms << " ms";
        }
    }
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// Air clicks, bone clicks (B-71) and 500 Hz tone bursts at 80, 60, 40, 30
// and 20 dB: fifteen difference rows under three names, eighteen lines
// where the window's table had room for sixteen.
TEST_F(DifferencesOfTheTraces, EveryRowOfEighteenLinesCanBeReadInTheWindowAtBothLayouts)
{
    le_trabalho_longo({"dezoito_linhas",
                       {{"TDH-39", nullptr, {80, 60, 40, 30, 20}, {QStringLiteral("Click")}},
                        {"B-71", nullptr, {80, 60, 40, 30, 20}, {QStringLiteral("Click B-71")}},
                        {"TDH-39", "Tom 500 Hz", {80, 60, 40, 30, 20}, {QStringLiteral("Tom 500 Hz")}}}});
}

// A 30-trace work-up of seven stimuli: fifteen rows under seven names (the
// bone tone burst's in two lines), 23 lines; the key tells the seven apart.
TEST_F(DifferencesOfTheTraces, EveryRowOfAThirtyTraceWorkUpCanBeReadInTheWindowAtBothLayouts)
{
    le_trabalho_longo({"trinta_tracados",
                       {{"TDH-39", nullptr, {80, 60, 40, 20}, {QStringLiteral("Click")}},
                        {"B-71", nullptr, {40, 20}, {QStringLiteral("Click B-71")}},
                        {"TDH-39", "Tom 500 Hz", {60, 40}, {QStringLiteral("Tom 500 Hz")}},
                        {"B-71", "Tom 500 Hz", {40}, {QStringLiteral("Tom 500 Hz"), QStringLiteral("B-71")}},
                        {"TDH-39", "Tom 1000 Hz", {60, 40}, {QStringLiteral("Tom 1000 Hz")}},
                        {"TDH-39", "Tom 2000 Hz", {60, 40}, {QStringLiteral("Tom 2000 Hz")}},
                        {"TDH-39", "Tom 4000 Hz", {60, 40}, {QStringLiteral("Tom 4000 Hz")}}}});
}

// Every stimulus the acquisition panel gives a BERA exam, acquired on each
// ear: the click, the trapezoid and the eight tone bursts, each on TDH-39
// and on the bone vibrator. In the window at 1024 x 768 and at 800 x 600
// the key names the twenty, each with a mark no other has and a pen and
// mark no other has, every point's mark names one stimulus of the key, and
// the key's box stands inside the chart over no point. (The page prints
// eleven traces at most: its stimuli are fewer.)
TEST_F(DifferencesOfTheTraces, TheTwentyStimuliOfTheBeraPanelEachHaveAMarkOfTheirOwnInTheWindowAtBothLayouts)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre());
    struct Estimulo {
        const char* tom;  // the tone's caption, or none
        bool trapezio;
        QString nome;
    };
    std::vector<Estimulo> estimulos = {{nullptr, false, QStringLiteral("Click")}, {nullptr, true, QStringLiteral("Trapézio")}};
    for (const char* tom : {"Tom 250 Hz", "Tom 500 Hz", "Tom 1000 Hz", "Tom 2000 Hz", "Tom 3000 Hz", "Tom 4000 Hz",
                            "Tom 6000 Hz", "Tom 8000 Hz"})
        estimulos.push_back({tom, false, QString::fromLatin1(tom)});
    std::vector<Tracado> tracados;
    QStringList esperada;  // the key's order: by kind and frequency, air before bone
    for (const Estimulo& e : estimulos)
        for (const char* fone : {"TDH-39", "B-71"}) {
            for (const char* menu : {"mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito"})
                tracados.push_back({menu, fone, e.tom, 90, e.trapezio});
            esperada << e.nome + (QString::fromLatin1(fone) == QStringLiteral("B-71") ? QStringLiteral(" B-71") : QString());
        }
    script.clear();
    ASSERT_NO_FATAL_FAILURE(adquire(tracados));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    marca_todos();

    const auto confere = [&](const std::vector<picture_op>& diario, const Grafico& g, const std::string& onde) {
        SCOPED_TRACE(onde);
        QStringList nomes;
        std::set<std::pair<int, testsupport::forma_marca>> pares;
        std::map<testsupport::forma_marca, QString> da_marca;
        for (const auto& e : testsupport::chave_estimulos(diario, g.largura_escala)) {
            nomes << e.nome;
            ASSERT_TRUE(e.forma.has_value()) << e.nome.toStdString() << ": no mark in the key";
            EXPECT_TRUE(pares.insert({e.estilo, *e.forma}).second) << e.nome.toStdString() << ": pen and mark again";
            const auto [outro, nova] = da_marca.emplace(*e.forma, e.nome);
            EXPECT_TRUE(nova) << e.nome.toStdString() << ": the " << testsupport::nome_forma(*e.forma) << " is also "
                              << outro->second.toStdString() << "'s";
        }
        EXPECT_EQ(nomes, esperada);
        // Each point's mark names one stimulus of the key, a stimulus whose
        // traces are at that level and ear.
        size_t lidos = 0;
        for (const Ponto& p : pontos(diario, g)) {
            EXPECT_FALSE(p.estimulo.isEmpty()) << "the point at " << p.db << " dB, " << p.ms << " ms names no stimulus";
            EXPECT_NEAR(p.db, 90, 1e-6);
            ++lidos;
        }
        EXPECT_GT(lidos, 0u);
        // The key's box inside the chart, over no point.
        for (const auto& op : diario)
            if (op.kind == picture_op::filled_box && op.color == 0xFFFFFF && no_grafico(op, g)) {
                const QRectF caixa(QPointF(std::min(op.x1, op.x2), std::min(op.y1, op.y2)),
                                   QPointF(std::max(op.x1, op.x2), std::max(op.y1, op.y2)));
                EXPECT_GT(caixa.left(), g.x_de(0));
                EXPECT_LT(caixa.bottom(), g.y_de(0) - 55) << "the key covers the intensity axis";
                for (int64_t cor : {AZUL, VERMELHO})
                    for (const auto& m : testsupport::marcas_pontos(diario, g.largura_escala, cor))
                        EXPECT_FALSE(caixa.adjusted(-9, -9 * 11, 9, 9 * 11).contains(QPointF(m.x, m.y)))
                            << "the key covers the point at " << g.db_de(m.x) << " dB, " << g.ms_de(m.y) << " ms";
            }
    };
    for (const QSize tela : {QSize(1024, 768), testsupport::kScreen800}) {
        const std::string onde = std::to_string(tela.width()) + "x" + std::to_string(tela.height());
        testsupport::ScreenAs como(tela);
        script.clear();
        const auto diario = janela_diferencas(script, QStringLiteral("vinte_estimulos_%1").arg(tela.width()),
                                              [&](dialogos::frm__22_aquisicao_diferencas& j) {
                                                  testsupport::expect_window_fits(&j, tela, QStringLiteral("frm__22_aquisicao_diferencas"));
                                              });
        confere(diario, JANELA, "window " + onde);
    }
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}
