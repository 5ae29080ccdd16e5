// The differences picture, read from the picture's journal: the fixed
// titles, the points of each ear (rings for means), the normal band, the
// latency axis by time window and the value lines at their places.
#include "analysis/grafico_diferencas.h"
#include "analysis/frm__22_aquisicao_diferencas.h"

#include "common/celulas_tabela.h"
#include "common/marcas_diferencas.h"
#include "common/window_fit.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

using namespace dialogos;
using namespace diferencas;

namespace {

LinhaResultados linha(const QString& rotulo, const QString& intensidade, const QString& lat_V)
{
    LinhaResultados l;
    l[0] = rotulo;
    l[1] = intensidade;
    for (int c = 2; c < COLUNAS_RESULTADOS; ++c)
        l[static_cast<size_t>(c)] = QStringLiteral("0");
    l[6] = lat_V;
    return l;
}

QStringList textos(const platform::PictureBox& pic)
{
    QStringList t;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text)
            t << op.str;
    return t;
}

std::vector<platform::picture_op> circulos(const platform::PictureBox& pic, double raio)
{
    std::vector<platform::picture_op> c;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::circle && op.x2 == raio)
            c.push_back(op);
    return c;
}

// A BERA trace for the differences: its ear, level, stimulus and
// transducer, and wave V of its ear.
struct TracadoBera {
    const char* ouvido;
    int nivel;
    const char* tipo;
    const char* tom;
    const char* fone;
    float v;
};

// The traces stored from code 1 on, all ticked, in the list's order.
std::vector<ItemListaExames> carrega(typ__ondas_matriz& ondas, const std::vector<TracadoBera>& tracados)
{
    ondas.redimensionar(1, 9, 1, 99);
    std::vector<ItemListaExames> lista;
    uint8_t codigo = 0;
    for (const TracadoBera& t : tracados) {
        typ__ondas& o = ondas(1, ++codigo);
        o.Str_Ouvido = QString::fromLatin1(t.ouvido);
        o.Str_Estimulo = QString::number(t.nivel);
        o.boo_possui_sinal = true;
        o.str_tipo_de_fone = QString::fromLatin1(t.fone);
        o.Str_Janela_Temporal = QStringLiteral("10ms");
        o.Str_Tipo_Estimulo = QString::fromLatin1(t.tipo);
        o.Str_Tom_Frequencia = QString::fromLatin1(t.tom);
        o.resultados_analise.Latencia(o.Str_Ouvido == QStringLiteral("Direito") ? 2 : 1, 5) = t.v;
        lista.push_back({codigo, true});
    }
    return lista;
}

// A stimulus at each of `niveis` on the left ear and on the right (wave V
// later at lower levels, 0,1 ms later on the right).
void nos_dois_ouvidos(std::vector<TracadoBera>& t, const char* tipo, const char* tom, const char* fone,
                      std::initializer_list<int> niveis)
{
    for (int nivel : niveis)
        for (const char* ouvido : {"Esquerdo", "Direito"})
            t.push_back({ouvido, nivel, tipo, tom, fone,
                         float(5.5 + (90 - nivel) * 0.04 + (ouvido[0] == 'D' ? 0.1 : 0))});
}

// The lines a reader expects under the chart: each stimulus's name (as the
// "Estimulo" column holds it), then its levels from the lowest.
struct SecaoEsperada {
    QStringList nome;
    std::vector<int> niveis;
};
QStringList linhas_esperadas(const std::vector<SecaoEsperada>& secoes)
{
    QStringList l;
    for (const SecaoEsperada& s : secoes) {
        l << s.nome;
        for (int n : s.niveis)
            l << QStringLiteral("%1 dB").arg(n);
    }
    return l;
}

// The work-ups of many stimuli and levels: air clicks, bone clicks and a
// 500 Hz tone burst on both ears at 80/60/40/30/20 dB (18 lines under the
// chart); seven stimuli with 15 rows between them from 30 traces.
struct Caso {
    const char* nome;
    std::vector<TracadoBera> tracados;
    std::vector<SecaoEsperada> secoes;
};
std::vector<Caso> casos_muitas_linhas()
{
    Caso dezoito{"18_linhas", {}, {}};
    nos_dois_ouvidos(dezoito.tracados, "Click", "---", "TDH-39", {80, 60, 40, 30, 20});
    nos_dois_ouvidos(dezoito.tracados, "Click", "---", "B-71", {80, 60, 40, 30, 20});
    nos_dois_ouvidos(dezoito.tracados, "Tom", "500", "TDH-39", {80, 60, 40, 30, 20});
    dezoito.secoes = {{{QStringLiteral("Click")}, {20, 30, 40, 60, 80}},
                      {{QStringLiteral("Click B-71")}, {20, 30, 40, 60, 80}},
                      {{QStringLiteral("Tom 500 Hz")}, {20, 30, 40, 60, 80}}};
    Caso trinta{"30_tracados", {}, {}};
    nos_dois_ouvidos(trinta.tracados, "Click", "---", "TDH-39", {80, 60, 40, 20});
    nos_dois_ouvidos(trinta.tracados, "Click", "---", "B-71", {40, 20});
    nos_dois_ouvidos(trinta.tracados, "Tom", "500", "TDH-39", {60, 40});
    nos_dois_ouvidos(trinta.tracados, "Tom", "500", "B-71", {40});
    nos_dois_ouvidos(trinta.tracados, "Tom", "1000", "TDH-39", {60, 40});
    nos_dois_ouvidos(trinta.tracados, "Tom", "2000", "TDH-39", {60, 40});
    nos_dois_ouvidos(trinta.tracados, "Tom", "4000", "TDH-39", {60, 40});
    trinta.secoes = {{{QStringLiteral("Click")}, {20, 40, 60, 80}},
                     {{QStringLiteral("Click B-71")}, {20, 40}},
                     {{QStringLiteral("Tom 500 Hz")}, {40, 60}},
                     {{QStringLiteral("Tom 500 Hz"), QStringLiteral("B-71")}, {40}},
                     {{QStringLiteral("Tom 1000 Hz")}, {40, 60}},
                     {{QStringLiteral("Tom 2000 Hz")}, {40, 60}},
                     {{QStringLiteral("Tom 4000 Hz")}, {40, 60}}};
    return {dezoito, trinta};
}

} // namespace

TEST(DiferencasGrafico, EveryRowOfEveryStimulusCanBeReadInTheWindowAtBothLayouts)
{
    for (const Caso& caso : casos_muitas_linhas()) {
        SCOPED_TRACE(caso.nome);
        ASSERT_EQ(caso.tracados.size(), 30u);
        typ__ondas_matriz ondas;
        const auto lista = carrega(ondas, caso.tracados);
        const TabelasDiferencas t = fun__carrega_resultados_analise(lista, 0, 1, ondas);
        const QStringList esperadas = linhas_esperadas(caso.secoes);
        for (const QSize tela : {QSize(1024, 768), testsupport::kScreen800}) {
            SCOPED_TRACE(std::to_string(tela.width()) + "x" + std::to_string(tela.height()));
            testsupport::ScreenAs como(tela);
            frm__22_aquisicao_diferencas j(t, ParametrosGraficoDiferencas{});
            const platform::PictureBox& pic = j.pic__sinal();
            // Each line whole, inside the picture and inside the table's
            // frame: the texts below the column titles' band (to 5759).
            const QStringList falhas = testsupport::linhas_fora_da_tabela(pic, 0x800000, 800, 5760, esperadas);
            EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
            EXPECT_TRUE(testsupport::valores_fora_das_celulas(pic, 0x800000).isEmpty());
            // The window fits the screen, and its view reaches the whole
            // picture: every line can be scrolled to, none is cut sideways.
            testsupport::expect_window_fits(&j, tela, QString::fromLatin1(caso.nome));
            QScrollArea* vista = j.rolagem();
            const QStringList corte = testsupport::scroll_reach_faults(vista, QSize(pic.width_px(), pic.height_px()));
            EXPECT_TRUE(corte.isEmpty()) << corte.join(u'\n').toStdString();
            if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS") && vista) {
                const QString nome = qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/diferencas_%1_%2")
                                                                                   .arg(QString::fromLatin1(caso.nome))
                                                                                   .arg(tela.width());
                j.grab().save(nome + QStringLiteral("_topo.png"));
                vista->verticalScrollBar()->setValue(vista->verticalScrollBar()->maximum());
                QCoreApplication::processEvents();
                j.grab().save(nome + QStringLiteral("_fim.png"));
                if (j.screen())
                    j.screen()->grabWindow(0).save(nome + QStringLiteral("_tela.png"));
            }
            j.close();
        }
    }
}

TEST(DiferencasGrafico, EmptyTablesStillDrawFrameAndAxes)
{
    platform::PictureBox pic(100, 100);
    sub__plota_dados(pic, TabelasDiferencas{}, ParametrosGraficoDiferencas{});
    const QStringList t = textos(pic);
    EXPECT_TRUE(t.contains(QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA")));
    for (const char* titulo : {"VALORES DAS DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA", "Inter-Latências",
                               "Inter-Amplitudes", "Latências", "Estimulo", "I-III", "I-V", "III-V", "I", "III", "V"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(titulo))) << titulo;
    EXPECT_TRUE(t.contains(QStringLiteral("T(ms)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Escala: dB SPL/NPS")));
    // No time window: the axis reads 20 down to 2.
    EXPECT_TRUE(t.contains(QStringLiteral("20")));
    EXPECT_FALSE(t.contains(QStringLiteral(" 1")));
    EXPECT_TRUE(circulos(pic, 6).empty());
}

TEST(DiferencasGrafico, PointsRingsBandAndValueLines)
{
    TabelasDiferencas t;
    t.janela_temporal = QStringLiteral("10ms");
    LinhaResultados d;
    d[0] = QStringLiteral("80");
    for (int c = 1; c <= 9; ++c)
        d[static_cast<size_t>(c)] = QStringLiteral("0");
    d[9] = QStringLiteral("0,25");
    t.secoes = {{QStringLiteral("Click"), {linha("D©", "80", "5,5"), linha("E03", "60", "6")}, {linha("D01", "80", "5,75")}, {d}}};
    ParametrosGraficoDiferencas p;
    p.str_gerais_escala_dB = QStringLiteral("NHL");
    p.sng_gerais_relacao_db_NHL = 30;
    p.faixa_normal = {{80, 5.6f, 0.3f}, {40, 7.0f, 0.4f}, {60, 6.2f, 0.3f}};
    platform::PictureBox pic(100, 100);
    sub__plota_dados(pic, t, p);

    const auto pontos = circulos(pic, 6);
    ASSERT_EQ(pontos.size(), 3u);
    // The right ear first: one filled red point at 80 dB, 5.75 ms.
    EXPECT_EQ(pontos[0].color, 0x0000FF);
    EXPECT_EQ(pontos[0].fill_color, 0x0000FF);
    EXPECT_NEAR(pontos[0].x1, 3 + 45 + 80 * 5.6, 1e-6);
    EXPECT_NEAR(pontos[0].y1, 800 + 3700 - 5.75 * 370, 1e-3);
    // The left ear: the 60 dB trace filled blue, the 80 dB mean a ring.
    EXPECT_EQ(pontos[1].fill_color, 0xFF0000);
    EXPECT_NEAR(pontos[1].x1, 3 + 45 + 60 * 5.6, 1e-6);
    EXPECT_EQ(pontos[2].fill_color, 0xFFFFFF);
    EXPECT_EQ(pontos[2].color, 0xFF0000);

    // The band: two grey lines per pair of neighbouring ranges.
    int cinzas = 0;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::line && op.color == 0x808080)
            ++cinzas;
    EXPECT_EQ(cinzas, 4);

    // The value line in nHL, at its place.
    bool achou = false;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str.startsWith(QStringLiteral(" 50 dB"))) {
            achou = true;
            EXPECT_NEAR(op.y1, 5770, 1e-6);
            EXPECT_NEAR(op.x1, 20, 1e-6);
            EXPECT_TRUE(op.str.endsWith(QStringLiteral("  0,25 ")));
        }
    EXPECT_TRUE(achou);
    const QStringList tx = textos(pic);
    EXPECT_TRUE(tx.contains(QStringLiteral("V")));  // the peak's name
    EXPECT_TRUE(tx.contains(QStringLiteral("Escala: dB NHL/NA")));
    EXPECT_TRUE(tx.contains(QStringLiteral(" 1")));  // 10 ms axis
}

TEST(DiferencasGrafico, WindowCaption)
{
    frm__22_aquisicao_diferencas j(TabelasDiferencas{}, ParametrosGraficoDiferencas{});
    EXPECT_EQ(j.windowTitle(), QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA"));
    EXPECT_TRUE(j.Label1->text().isEmpty());
}

TEST(DiferencasGrafico, TheWindowReadsAtAGlance)
{
    // One trace on both ears, wave I found on the left only.
    typ__ondas_matriz ondas;
    ondas.redimensionar(1, 9, 1, 99);
    typ__ondas& o = ondas(1, 1);
    o.Str_Ouvido = QStringLiteral("Ambos");
    o.Str_Estimulo = QStringLiteral("80");
    o.boo_possui_sinal = true;
    o.str_tipo_de_fone = QStringLiteral("TDH-39");
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    auto& r = o.resultados_analise;
    for (int canal = 1; canal <= 2; ++canal) {
        if (canal == 1) {
            r.Latencia(canal, 1) = 1.48f;
            r.Amplitude_resultante(canal, 1) = 0.2f;
        }
        r.Latencia(canal, 3) = 3.6f + 0.1f * canal;
        r.Amplitude_resultante(canal, 3) = 0.3f;
        r.Latencia(canal, 5) = 5.6f + 0.2f * canal;
        r.Amplitude_resultante(canal, 5) = 0.5f;
        r.Latencia(canal, 10) = r.Latencia(canal, 5) - r.Latencia(canal, 3);
        r.Amplitude_resultante(canal, 13) = 0.2f;
        if (canal == 1) {
            r.Latencia(canal, 8) = r.Latencia(canal, 3) - r.Latencia(canal, 1);
            r.Latencia(canal, 9) = r.Latencia(canal, 5) - r.Latencia(canal, 1);
            r.Amplitude_resultante(canal, 11) = 0.1f;
            r.Amplitude_resultante(canal, 12) = 0.3f;
        }
    }
    frm__22_aquisicao_diferencas j(fun__carrega_resultados_analise({{1, true}}, 0, 1, ondas),
                                   ParametrosGraficoDiferencas{});
    j.show();
    const platform::PictureBox& pic = j.pic__sinal();

    // The value line: "---" where the right ear has no wave I.
    QString linha;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str.simplified().startsWith(QStringLiteral("80 dB")))
            linha = op.str.simplified();
    const QStringList celulas = linha.split(QLatin1Char(' '));
    ASSERT_EQ(celulas.size(), 11) << linha.toStdString();
    EXPECT_EQ(celulas.mid(2, 9), (QStringList{QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("0,10"),
                                             QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("0,00"),
                                             QStringLiteral("---"), QStringLiteral("0,10"), QStringLiteral("0,20")}))
        << linha.toStdString();
    EXPECT_FALSE(linha.contains(QStringLiteral("-1,48")));

    // The axis labels at the window's 7 points: each intensity centred
    // under its tick, each latency ending just left of its tick.
    platform::PictureBox regua(8250 / 15, 8000 / 15);
    regua.setScaleMode(platform::vbUser);
    regua.setScaleWidth(800);
    regua.setScaleHeight(8300);
    regua.setFontName(QStringLiteral("Courier New"));
    regua.setFontSize(7);
    const double x0 = 3 + 45, base = 800 + 3700;
    int intensidades = 0, latencias = 0;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::text || op.font_size != 7 || op.font_bold)
            continue;
        bool numero = false;
        const int valor = op.str.trimmed().toInt(&numero);
        if (!numero)
            continue;
        const double w = regua.TextWidth(op.str), h = regua.TextHeight(op.str);
        if (op.y1 > base) {
            ++intensidades;
            EXPECT_NEAR(op.x1 + w / 2, x0 + 5.6 * valor, 1.0) << op.str.toStdString();
        } else {
            ++latencias;
            EXPECT_LE(op.x1 + w, x0 - 5) << op.str.toStdString();
            EXPECT_GE(op.x1 + w, x0 - 5 - 15) << op.str.toStdString();
            EXPECT_NEAR(op.y1 + h / 2, base - 370.0 * valor, 5.0) << op.str.toStdString();
        }
    }
    EXPECT_EQ(intensidades, 13);
    EXPECT_EQ(latencias, 10);

    // The legend: each word beside its symbol, none covered.
    platform::PictureBox legenda(8250 / 15, 8000 / 15);
    legenda.setScaleMode(platform::vbUser);
    legenda.setScaleWidth(960);
    legenda.setScaleHeight(7350);
    legenda.setFontName(QStringLiteral("Courier New"));
    legenda.setFontSize(8);
    std::vector<const platform::picture_op*> palavras, simbolos;
    for (const auto& op : pic.journal()) {
        if (op.kind == platform::picture_op::text && op.font_size == 8
            && (op.str == QStringLiteral("Esq") || op.str == QStringLiteral("Dir") || op.str == QStringLiteral("Pico Médio")))
            palavras.push_back(&op);
        if (op.kind == platform::picture_op::circle && op.x2 == 10)
            simbolos.push_back(&op);
    }
    ASSERT_EQ(palavras.size(), 4u);
    ASSERT_EQ(simbolos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const double inicio = palavras[i]->x1, fim = inicio + legenda.TextWidth(palavras[i]->str);
        EXPECT_LE(simbolos[i]->x1 + 10, inicio);
        EXPECT_LT(inicio - (simbolos[i]->x1 + 10), legenda.TextWidth(QStringLiteral("  ")));
        for (const auto* s : simbolos)
            EXPECT_TRUE(s->x1 + 10 <= inicio || s->x1 - 10 >= fim) << palavras[i]->str.toStdString();
        EXPECT_LE(fim, 945);  // inside the frame
    }
}

TEST(DiferencasGrafico, EveryValueSitsInsideItsCell)
{
    // Differences of every width the lines print, signs included, and the
    // dashes of a value missing on one ear.
    TabelasDiferencas t;
    t.janela_temporal = QStringLiteral("10ms");
    t.secoes = {{QStringLiteral("Click"), {linha("E01", "80", "5,5"), linha("E03", "60", "6")},
                 {linha("D02", "80", "5,75"), linha("D04", "60", "6,1")}, {}}};
    const char* valores[][10] = {{"80", "-0,02", "0,18", "-10,00", "---", "-0,35", "0,18", "-1,25", "0,10", "-0,25"},
                                 {"60", "0,02", "-0,18", "0,04", "-0,08", "---", "0,00", "10,20", "-0,10", "-9,99"},
                                 {"40", "---", "---", "---", "---", "---", "---", "---", "---", "---"}};
    for (auto& v : valores) {
        LinhaResultados d;
        for (int c = 0; c <= 9; ++c)
            d[static_cast<size_t>(c)] = QString::fromLatin1(v[c]);
        t.secoes[0].diferencas.push_back(d);
    }
    frm__22_aquisicao_diferencas j(t, ParametrosGraficoDiferencas{});
    j.show();
    const platform::PictureBox& pic = j.pic__sinal();
    const auto linhas = testsupport::linhas_valores_desenhadas(pic);
    ASSERT_EQ(linhas.size(), 3u);
    for (const auto& l : linhas)
        ASSERT_EQ(l.celulas.size(), 10u);
    EXPECT_EQ(linhas[0].celulas[1].texto, QStringLiteral("-0,02"));
    EXPECT_EQ(linhas[0].celulas[3].texto, QStringLiteral("-10,00"));
    const QStringList falhas = testsupport::valores_fora_das_celulas(pic, 0x800000);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();

    // Each column title stands over its own cell, between the rules that
    // hold the cell's values.
    const std::vector<double> regras = testsupport::regras_na_altura(pic, 0x800000, linhas[0].y);
    ASSERT_EQ(regras.size(), 11u);
    const double topo_valores = linhas[0].y - 20;
    const QStringList titulos = {QStringLiteral("Estimulo"), QStringLiteral("I-III"), QStringLiteral("I-V"),
                                 QStringLiteral("III-V"),    QStringLiteral("I-III"), QStringLiteral("I-V"),
                                 QStringLiteral("III-V"),    QStringLiteral("I"),     QStringLiteral("III"),
                                 QStringLiteral("V")};
    std::map<QString, size_t> vistos;
    for (int k = 0; k < titulos.size(); ++k) {
        const auto achados = testsupport::titulos_desenhados(pic, titulos[k], topo_valores - 40, topo_valores);
        const size_t n = vistos[titulos[k]]++;
        ASSERT_GT(achados.size(), n) << titulos[k].toStdString();
        EXPECT_GT(achados[n].first, regras[size_t(k)]) << titulos[k].toStdString();
        EXPECT_LT(achados[n].second, regras[size_t(k) + 1]) << titulos[k].toStdString();
    }
}

TEST(DiferencasGrafico, EachStimulusHasItsOwnLinesKeyAndValueRows)
{
    // Clicks and 4000 Hz tone bursts: wave V of each ear per stimulus, and
    // a difference row of each stimulus.
    auto diferenca = [](const char* db, const char* v) {
        LinhaResultados d;
        d[0] = QString::fromLatin1(db);
        for (int c = 1; c <= 9; ++c)
            d[static_cast<size_t>(c)] = QStringLiteral("0");
        d[9] = QString::fromLatin1(v);
        return d;
    };
    TabelasDiferencas t;
    t.janela_temporal = QStringLiteral("10ms");
    t.secoes = {{QStringLiteral("Click"), {linha("E01", "70", "6"), linha("E03", "90", "5,5")}, {linha("D02", "90", "5,6")},
                 {diferenca("90", "0,1")}},
                {QStringLiteral("Tom 4000 Hz"), {linha("E04", "70", "6,8"), linha("E05", "90", "6,4")},
                 {linha("D06", "70", "7,1")}, {diferenca("70", "0,3")}}};
    frm__22_aquisicao_diferencas j(t, ParametrosGraficoDiferencas{});
    const platform::PictureBox& pic = j.pic__sinal();
    const double a = 3, b = 800, base = b + 3700;
    auto x_de = [&](double db) { return a + 45 + 5.6 * db; };
    auto y_de = [&](double ms) { return base - 370 * ms; };

    // The points of each stimulus, and the pen of its lines.
    struct Ponto {
        double db, ms;
    };
    const std::vector<Ponto> pontos[2] = {{{70, 6}, {90, 5.5}, {90, 5.6}}, {{70, 6.8}, {90, 6.4}, {70, 7.1}}};
    const int estilos[2] = {platform::vbSolid, platform::vbDash};
    auto secao_do_ponto = [&](double x, double y) {
        for (int s = 0; s < 2; ++s)
            for (const Ponto& p : pontos[s])
                if (std::abs(x - x_de(p.db)) < 1e-6 && std::abs(y - y_de(p.ms)) < 1e-3)
                    return s;
        return -1;
    };
    int linhas_por_secao[2] = {0, 0};
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::line || (op.color != 0xFF0000 && op.color != 0x0000FF))
            continue;
        const int s1 = secao_do_ponto(op.x1, op.y1), s2 = secao_do_ponto(op.x2, op.y2);
        EXPECT_TRUE(s1 >= 0 && s1 == s2) << "a line from (" << op.x1 << ", " << op.y1 << ") to (" << op.x2 << ", "
                                         << op.y2 << ") joins points of two stimuli or none";
        if (s1 >= 0 && s1 == s2) {
            ++linhas_por_secao[s1];
            EXPECT_EQ(op.draw_style, estilos[s1]) << "stimulus " << s1;
        }
    }
    // The left ear's 70-90 line of each stimulus; each right ear has one point.
    EXPECT_EQ(linhas_por_secao[0], 1);
    EXPECT_EQ(linhas_por_secao[1], 1);

    // The key names each stimulus beside a stretch of its pen, inside the
    // chart and clear of every point.
    for (int s = 0; s < 2; ++s) {
        const QString nome = t.secoes[size_t(s)].estimulo;
        const platform::picture_op* texto = nullptr;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text && op.str == nome && op.y1 < base)
                texto = &op;
        ASSERT_NE(texto, nullptr) << nome.toStdString();
        EXPECT_GT(texto->x1, a + 45);
        EXPECT_GT(texto->y1, b);
        bool amostra = false;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::line && op.color == 0 && op.draw_style == estilos[s]
                && op.y1 == op.y2 && op.x2 < texto->x1 && op.y1 > texto->y1 && op.y1 < texto->y1 + 200)
                amostra = true;
        EXPECT_TRUE(amostra) << nome.toStdString();
    }
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::filled_box && op.color == 0xFFFFFF) {
            EXPECT_LE(op.x2, a + 773);
            EXPECT_GE(op.y1, b);
            for (const auto& p : pontos)
                for (const Ponto& q : p)
                    EXPECT_FALSE(x_de(q.db) + 6 > op.x1 && x_de(q.db) - 6 < op.x2 && y_de(q.ms) + 6 > op.y1
                                 && y_de(q.ms) - 6 < op.y2)
                        << "the key covers the point at " << q.db << " dB";
        }

    // The value rows under the name of their stimulus, the name inside the
    // "Estimulo" column.
    std::vector<const platform::picture_op*> linhas;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.y1 > base + 1000)
            if (op.str == QStringLiteral("Click") || op.str == QStringLiteral("Tom 4000 Hz") || op.str.contains(QStringLiteral(" dB ")))
                linhas.push_back(&op);
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0]->str, QStringLiteral("Click"));
    EXPECT_TRUE(linhas[0]->font_bold);
    EXPECT_TRUE(linhas[1]->str.simplified().startsWith(QStringLiteral("90 dB"))) << linhas[1]->str.toStdString();
    EXPECT_TRUE(linhas[1]->str.endsWith(QStringLiteral("  0,10 "))) << linhas[1]->str.toStdString();
    EXPECT_EQ(linhas[2]->str, QStringLiteral("Tom 4000 Hz"));
    EXPECT_TRUE(linhas[3]->str.simplified().startsWith(QStringLiteral("70 dB"))) << linhas[3]->str.toStdString();
    EXPECT_TRUE(linhas[3]->str.endsWith(QStringLiteral("  0,30 "))) << linhas[3]->str.toStdString();
    for (size_t k = 1; k < linhas.size(); ++k)
        EXPECT_NEAR(linhas[k]->y1 - linhas[k - 1]->y1, 145, 1e-6);
    for (const auto* titulo : {linhas[0], linhas[2]}) {
        platform::PictureBox regua(8250 / 15, 8000 / 15);
        regua.setScaleMode(platform::vbUser);
        regua.setScaleWidth(titulo->scale_width);
        regua.setScaleHeight(titulo->scale_height);
        regua.setFontName(titulo->font_name);
        regua.setFontSize(titulo->font_size);
        regua.setFontBold(true);
        const QRect tinta = regua.TextInk(titulo->str, titulo->x1, titulo->y1);
        const std::vector<double> regras = testsupport::regras_na_altura(pic, 0x800000, tinta.center().y());
        ASSERT_GE(regras.size(), 2u);
        EXPECT_GT(tinta.left(), regras[0]) << titulo->str.toStdString();
        EXPECT_LT(tinta.right(), regras[1]) << titulo->str.toStdString();
    }

    // One stimulus alone: no key and no name over its rows.
    t.secoes.pop_back();
    frm__22_aquisicao_diferencas so_clicks(t, ParametrosGraficoDiferencas{});
    for (const auto& op : so_clicks.pic__sinal().journal())
        EXPECT_FALSE(op.kind == platform::picture_op::text && op.str == QStringLiteral("Click"));
}

TEST(DiferencasGrafico, EachStimulusPointIsToldByItsMarkInTheKey)
{
    // A click series at 50, 70 and 90 dB on both ears (two traces at 90, a
    // mean) beside one 500 Hz and one 4000 Hz tone burst at 60 dB, one trace
    // each on both ears: the tone bursts have no line, only their points.
    struct Tracado {
        uint8_t codigo;
        const char* estimulo;
        const char* tipo;
        const char* tom;
        float v;  // wave V of the left ear; the right's 0,2 later
    } tracados[] = {
        {1, "50", "Click", "---", 7.6f}, {2, "70", "Click", "---", 6.6f}, {3, "90", "Click", "---", 5.5f},
        {4, "90", "Click", "---", 5.7f}, {5, "60", "Tom", "500", 8.4f},   {6, "60", "Tom", "4000", 7.0f},
    };
    typ__ondas_matriz ondas;
    ondas.redimensionar(1, 9, 1, 99);
    std::vector<ItemListaExames> lista;
    for (const Tracado& t : tracados) {
        typ__ondas& o = ondas(1, t.codigo);
        o.Str_Ouvido = QStringLiteral("Ambos");
        o.Str_Estimulo = QString::fromLatin1(t.estimulo);
        o.boo_possui_sinal = true;
        o.str_tipo_de_fone = QStringLiteral("TDH-39");
        o.Str_Janela_Temporal = QStringLiteral("10ms");
        o.Str_Tipo_Estimulo = QString::fromLatin1(t.tipo);
        o.Str_Tom_Frequencia = QString::fromLatin1(t.tom);
        o.resultados_analise.Latencia(1, 5) = t.v;
        o.resultados_analise.Latencia(2, 5) = t.v + 0.2f;
        lista.push_back({t.codigo, true});
    }
    // Where each stimulus's points stand (ear, dB, ms) and which are means.
    struct Ponto {
        int64_t cor;
        double db, ms;
        const char* estimulo;
        bool media;
    };
    std::vector<Ponto> esperados;
    for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)}) {
        const double d = cor == 0x0000FF ? 0.2 : 0;
        esperados.push_back({cor, 50, 7.6 + d, "Click", false});
        esperados.push_back({cor, 70, 6.6 + d, "Click", false});
        esperados.push_back({cor, 90, 5.6 + d, "Click", true});
        esperados.push_back({cor, 60, 8.4 + d, "Tom 500 Hz", false});
        esperados.push_back({cor, 60, 7.0 + d, "Tom 4000 Hz", false});
    }

    frm__22_aquisicao_diferencas j(fun__carrega_resultados_analise(lista, 0, 1, ondas), ParametrosGraficoDiferencas{});
    const platform::PictureBox& pic = j.pic__sinal();
    if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
        j.grab().save(qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/marcas_janela.png"));
    const double escala = 800;  // the chart's scale width in the window
    const double a = 3, b = 800, base = b + 3700;

    // The key: each stimulus named beside its pen and a mark of its own.
    const auto chave = testsupport::chave_estimulos(pic.journal(), escala);
    ASSERT_EQ(chave.size(), 3u);
    std::map<testsupport::forma_marca, QString> nome_da_marca;
    std::set<int> estilos;
    for (const auto& e : chave) {
        ASSERT_TRUE(e.forma.has_value()) << e.nome.toStdString() << ": no mark in the key";
        EXPECT_TRUE(nome_da_marca.emplace(*e.forma, e.nome).second)
            << e.nome.toStdString() << " shares its mark (" << testsupport::nome_forma(*e.forma) << ") with "
            << nome_da_marca[*e.forma].toStdString();
        estilos.insert(e.estilo);
    }
    EXPECT_EQ(estilos.size(), 3u) << "each stimulus its own pen";
    EXPECT_EQ(chave[0].nome, QStringLiteral("Click"));
    EXPECT_EQ(chave[1].nome, QStringLiteral("Tom 500 Hz"));
    EXPECT_EQ(chave[2].nome, QStringLiteral("Tom 4000 Hz"));

    // Every point is told by its mark: the key's name of its mark is its
    // own stimulus; single traces filled in the ear's colour, means white.
    size_t lidos = 0;
    for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)})
        for (const auto& m : testsupport::marcas_pontos(pic.journal(), escala, cor)) {
            const double db = (m.x - a - 45) / 5.6, ms = (base - m.y) / 370.0;
            const auto p = std::find_if(esperados.begin(), esperados.end(), [&](const Ponto& q) {
                return q.cor == cor && std::abs(q.db - db) < 1e-6 && std::abs(q.ms - ms) < 1e-3;
            });
            ASSERT_NE(p, esperados.end()) << "a mark at " << db << " dB, " << ms << " ms is no trace's wave";
            ++lidos;
            const auto nome = nome_da_marca.find(m.forma);
            ASSERT_NE(nome, nome_da_marca.end()) << "the " << testsupport::nome_forma(m.forma) << " at " << db
                                                 << " dB is not in the key";
            EXPECT_EQ(nome->second, QString::fromLatin1(p->estimulo))
                << "the " << testsupport::nome_forma(m.forma) << " at " << db << " dB, " << ms << " ms";
            EXPECT_EQ(m.preenchimento, p->media ? 0xFFFFFF : cor) << db << " dB";
        }
    EXPECT_EQ(lidos, esperados.size());

    // A figure is as tall as wide on the picture, whatever its scale.
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::polygon) {
            double x1 = 1e9, x2 = -1e9, y1 = 1e9, y2 = -1e9;
            for (const QPointF& q : op.points) {
                const double px = q.x() * pic.width_px() / op.scale_width, py = q.y() * pic.height_px() / op.scale_height;
                x1 = std::min(x1, px), x2 = std::max(x2, px), y1 = std::min(y1, py), y2 = std::max(y2, py);
            }
            const auto f = testsupport::forma_de(op);
            const double alto = y2 - y1, largo = x2 - x1;
            if (f == testsupport::forma_marca::quadrado || f == testsupport::forma_marca::losango)
                EXPECT_NEAR(alto, largo, 0.05) << testsupport::nome_forma(*f);
            else  // an equilateral triangle
                EXPECT_NEAR(alto, largo * 0.8660254, 0.05);
            EXPECT_GT(largo, 6) << "a mark of the points' size";
        }

    // One stimulus alone: circles as ever, no key.
    frm__22_aquisicao_diferencas so_clicks(fun__carrega_resultados_analise({{1, true}, {2, true}}, 0, 1, ondas),
                                           ParametrosGraficoDiferencas{});
    EXPECT_TRUE(testsupport::chave_estimulos(so_clicks.pic__sinal().journal(), escala).empty());
    const auto marcas = testsupport::marcas_pontos(so_clicks.pic__sinal().journal(), escala, 0xFF0000);
    EXPECT_EQ(marcas.size(), 2u);
    for (const auto& m : marcas)
        EXPECT_EQ(m.forma, testsupport::forma_marca::circulo);
}

TEST(DiferencasGrafico, EveryStimulusNameIsWholeAndAtFullWidthInsideTheStimulusColumn)
{
    // Names as long as a bone tone burst's and the odd-ball pair's, each
    // over a difference row: each reads whole, in as few lines as the
    // column holds, broken between words only, each line between the
    // column's rules, at the letters' own
    // width and as tall as the other rows' letters.
    const std::vector<std::pair<QString, QStringList>> nomes = {
        {QStringLiteral("Click B-71"), {QStringLiteral("Click B-71")}},
        {QStringLiteral("Trapézio B-71"), {QStringLiteral("Trapézio"), QStringLiteral("B-71")}},
        {QStringLiteral("Tom 500 Hz B-71"), {QStringLiteral("Tom 500 Hz"), QStringLiteral("B-71")}},
        {QStringLiteral("Tom 4000 Hz B-71"), {QStringLiteral("Tom 4000 Hz"), QStringLiteral("B-71")}},
        // The longest names of one line: each in one, its number whole.
        {QStringLiteral("Tom 1000 Hz"), {QStringLiteral("Tom 1000 Hz")}},
        {QStringLiteral("Tom 4000 Hz"), {QStringLiteral("Tom 4000 Hz")}},
        {QStringLiteral("Tom 8000 Hz B-71"), {QStringLiteral("Tom 8000 Hz"), QStringLiteral("B-71")}},
        {QStringLiteral("Tom 1000/4000 Hz"), {QStringLiteral("Tom"), QStringLiteral("1000/4000"), QStringLiteral("Hz")}},
    };
    TabelasDiferencas t;
    t.janela_temporal = QStringLiteral("10ms");
    for (const auto& [n, linhas] : nomes) {
        LinhaResultados d;
        d[0] = QStringLiteral("60");
        for (int c = 1; c <= 9; ++c)
            d[static_cast<size_t>(c)] = QStringLiteral("0");
        t.secoes.push_back({n, {linha("E01", "60", "6")}, {linha("D02", "60", "6,2")}, {d}});
    }
    for (const QSize tela : {QSize(1024, 768), testsupport::kScreen800}) {
        testsupport::ScreenAs como(tela);
        frm__22_aquisicao_diferencas j(t, ParametrosGraficoDiferencas{});
        const platform::PictureBox& pic = j.pic__sinal();
        // The bold texts under the chart, top to bottom.
        std::vector<const platform::picture_op*> titulos;
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text && op.font_bold && op.y1 > 5760 && op.scale_width == 800)
                titulos.push_back(&op);
        QStringList esperados, lidos;
        for (const auto& [n, linhas] : nomes)
            esperados << linhas;
        for (const auto* op : titulos)
            lidos << op->str;
        EXPECT_EQ(lidos, esperados);
        for (const auto* titulo : titulos) {
            SCOPED_TRACE(titulo->str.toStdString());
            platform::PictureBox regua(pic.width_px(), pic.height_px());
            regua.setScaleMode(platform::vbUser);
            regua.setScaleWidth(titulo->scale_width);
            regua.setScaleHeight(titulo->scale_height);
            regua.setFontName(titulo->font_name);
            regua.setFontSize(titulo->font_size);
            regua.setFontBold(titulo->font_bold);
            regua.setFontStretch(titulo->font_stretch);
            const QRect tinta = regua.TextInk(titulo->str, titulo->x1, titulo->y1);
            const std::vector<double> regras = testsupport::regras_na_altura(pic, 0x800000, tinta.center().y());
            ASSERT_GE(regras.size(), 2u);
            EXPECT_GT(tinta.left(), regras[0]);
            EXPECT_LT(tinta.right(), regras[1]);
            EXPECT_EQ(titulo->font_size, 8);
            EXPECT_EQ(titulo->font_stretch, 100) << "a narrowed name reads its zeros as eights";
        }
        // Every name line and row inside the table's frame.
        QStringList todas;
        for (const auto& [n, linhas] : nomes)
            todas << linhas << QStringLiteral("60 dB");
        const QStringList falhas = testsupport::linhas_fora_da_tabela(pic, 0x800000, 800, 5760, todas);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
            j.grab().save(qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/nomes_%1.png").arg(tela.width()));
    }
    // The stretch stays with the names: the rows after them are at full width.
    frm__22_aquisicao_diferencas j(t, ParametrosGraficoDiferencas{});
    for (const auto& op : j.pic__sinal().journal())
        if (op.kind == platform::picture_op::text && op.str.contains(QStringLiteral(" dB ")))
            EXPECT_EQ(op.font_stretch, 100) << op.str.toStdString();
}

TEST(DiferencasGrafico, EachStimulusAWindowCanHoldHasAPenAndAMarkOfItsOwn)
{
    // The marks alone tell the first twelve stimuli apart; pen and mark
    // together every stimulus up to sixty.
    std::set<MarcaPonto> marcas;
    for (size_t s = 0; s < MARCAS_ESTIMULOS; ++s)
        EXPECT_TRUE(marcas.insert(marca_estimulo(s)).second) << "stimulus " << s;
    std::set<std::pair<int, MarcaPonto>> pares;
    for (size_t s = 0; s < MARCAS_ESTIMULOS * ESTILOS_ESTIMULOS; ++s)
        EXPECT_TRUE(pares.insert({estilo_estimulo(s), marca_estimulo(s)}).second) << "stimulus " << s;
    std::set<int> estilos;
    for (size_t s = 0; s < ESTILOS_ESTIMULOS; ++s)
        estilos.insert(estilo_estimulo(s));
    EXPECT_EQ(estilos.size(), ESTILOS_ESTIMULOS);
}

TEST(DiferencasGrafico, SevenStimuliAreToldApartByPenAndMarkInTheKeyAndOnThePoints)
{
    // Air and bone clicks, 500 Hz tone bursts on air and bone, 1000, 2000
    // and 4000 Hz: each on both ears at 60 and 40 dB (lines join each ear's
    // two points), and on the left alone at 80 dB.
    std::vector<TracadoBera> tracados;
    const struct {
        const char* tipo;
        const char* tom;
        const char* fone;
        const char* nome;
    } estimulos[] = {{"Click", "---", "TDH-39", "Click"},        {"Click", "---", "B-71", "Click B-71"},
                     {"Tom", "500", "TDH-39", "Tom 500 Hz"},     {"Tom", "500", "B-71", "Tom 500 Hz B-71"},
                     {"Tom", "1000", "TDH-39", "Tom 1000 Hz"},   {"Tom", "2000", "TDH-39", "Tom 2000 Hz"},
                     {"Tom", "4000", "TDH-39", "Tom 4000 Hz"}};
    for (size_t k = 0; k < std::size(estimulos); ++k) {
        const auto& e = estimulos[k];
        // Each stimulus's waves a little apart from the others', so that
        // every point stands on its own.
        const size_t antes = tracados.size();
        nos_dois_ouvidos(tracados, e.tipo, e.tom, e.fone, {60, 40});
        tracados.push_back({"Esquerdo", 80, e.tipo, e.tom, e.fone, 5.5f});
        for (size_t i = antes; i < tracados.size(); ++i)
            tracados[i].v += 0.3f * float(k);
    }
    typ__ondas_matriz ondas;
    const auto lista = carrega(ondas, tracados);
    frm__22_aquisicao_diferencas j(fun__carrega_resultados_analise(lista, 0, 1, ondas), ParametrosGraficoDiferencas{});
    const platform::PictureBox& pic = j.pic__sinal();
    if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
        j.grab().save(qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/sete_estimulos.png"));
    const double escala = 800, a = 3, b = 800, base = b + 3700;

    // The key: the seven names in order, each with a pen and a mark, no
    // two alike in both, no two marks alike.
    const auto chave = testsupport::chave_estimulos(pic.journal(), escala);
    ASSERT_EQ(chave.size(), std::size(estimulos));
    std::map<testsupport::forma_marca, size_t> da_marca;
    std::set<std::pair<int, testsupport::forma_marca>> pares;
    for (size_t k = 0; k < chave.size(); ++k) {
        SCOPED_TRACE(chave[k].nome.toStdString());
        EXPECT_EQ(chave[k].nome, QString::fromLatin1(estimulos[k].nome));
        ASSERT_TRUE(chave[k].forma.has_value()) << "no mark in the key";
        EXPECT_GE(chave[k].estilo, 0) << "no pen in the key";
        EXPECT_TRUE(pares.insert({chave[k].estilo, *chave[k].forma}).second)
            << "pen " << chave[k].estilo << " and " << testsupport::nome_forma(*chave[k].forma) << " again";
        EXPECT_TRUE(da_marca.emplace(*chave[k].forma, k).second)
            << testsupport::nome_forma(*chave[k].forma) << " is also " << chave[da_marca[*chave[k].forma]].nome.toStdString();
    }

    // Every point is told by its mark, and every line between two points of
    // a stimulus is drawn in that stimulus's pen.
    std::map<std::pair<int64_t, int>, size_t> pontos_por_estimulo;  // (ear, stimulus) → points
    for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)})
        for (const auto& p : testsupport::pontos_pela_chave(pic.journal(), escala, cor)) {
            const double db = (p.marca.x - a - 45) / 5.6, ms = (base - p.marca.y) / 370.0;
            ASSERT_FALSE(p.estimulo.isEmpty()) << "the " << testsupport::nome_forma(p.marca.forma) << " at " << db
                                               << " dB, " << ms << " ms names no stimulus of the key";
            size_t k = 0;
            while (k < std::size(estimulos) && p.estimulo != QString::fromLatin1(estimulos[k].nome))
                ++k;
            ASSERT_LT(k, std::size(estimulos));
            // The stimulus's own waves: 0,3 ms per stimulus after the first.
            const bool direita = cor == 0x0000FF;
            const double esperada = std::abs(db - 80) < 1e-6 ? 5.5 + 0.3 * double(k)
                                             : 5.5 + (90 - db) * 0.04 + (direita ? 0.1 : 0) + 0.3 * double(k);
            EXPECT_NEAR(ms, esperada, 1e-3) << p.estimulo.toStdString() << " at " << db << " dB";
            ++pontos_por_estimulo[{cor, int(k)}];
        }
    for (size_t k = 0; k < std::size(estimulos); ++k) {
        EXPECT_EQ((pontos_por_estimulo[{0xFF0000, int(k)}]), 3u) << estimulos[k].nome << ", left ear";
        EXPECT_EQ((pontos_por_estimulo[{0x0000FF, int(k)}]), 2u) << estimulos[k].nome << ", right ear";
    }
    auto estimulo_em = [&](double x, double y) {
        const double db = (x - a - 45) / 5.6, ms = (base - y) / 370.0;
        for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)})
            for (const auto& p : testsupport::pontos_pela_chave(pic.journal(), escala, cor))
                if (std::abs(p.marca.x - x) < 1e-6 && std::abs(p.marca.y - y) < 1e-3)
                    return p.estimulo;
        ADD_FAILURE() << "a line ends at " << db << " dB, " << ms << " ms, where no point stands";
        return QString();
    };
    size_t linhas = 0;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::line || op.scale_width != escala
            || (op.color != 0xFF0000 && op.color != 0x0000FF))
            continue;
        const QString de = estimulo_em(op.x1, op.y1), ate = estimulo_em(op.x2, op.y2);
        ASSERT_EQ(de, ate) << "a line joins two stimuli";
        const auto e = std::find_if(chave.begin(), chave.end(), [&](const auto& c) { return c.nome == de; });
        ASSERT_NE(e, chave.end());
        EXPECT_EQ(op.draw_style, e->estilo) << de.toStdString() << ": its line in another pen than the key's";
        ++linhas;
    }
    // Per stimulus: the left ear's 40-60-80 (two lines) and the right's 40-60.
    EXPECT_EQ(linhas, 3 * std::size(estimulos));

    // Each figure keeps its shape on the picture whatever the scale: as
    // tall as wide, or an equilateral triangle's proportions.
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::polygon && op.scale_width == escala) {
            double x1 = 1e9, x2 = -1e9, y1 = 1e9, y2 = -1e9;
            for (const QPointF& q : op.points) {
                const double px = q.x() * pic.width_px() / op.scale_width, py = q.y() * pic.height_px() / op.scale_height;
                x1 = std::min(x1, px), x2 = std::max(x2, px), y1 = std::min(y1, py), y2 = std::max(y2, py);
            }
            const auto f = testsupport::forma_de(op);
            ASSERT_TRUE(f.has_value());
            const double alto = y2 - y1, largo = x2 - x1;
            if (f == testsupport::forma_marca::triangulo || f == testsupport::forma_marca::triangulo_invertido)
                EXPECT_NEAR(alto, largo * 0.8660254, 0.05) << testsupport::nome_forma(*f);
            else if (f == testsupport::forma_marca::triangulo_direita || f == testsupport::forma_marca::triangulo_esquerda)
                EXPECT_NEAR(largo, alto * 0.8660254, 0.05) << testsupport::nome_forma(*f);
            else if (f == testsupport::forma_marca::estrela)
                EXPECT_NEAR(alto, largo * 0.9510565, 0.05) << testsupport::nome_forma(*f);  // (1 + cos 36°) / (2 sin 72°)
            else
                EXPECT_NEAR(alto, largo, 0.05) << testsupport::nome_forma(*f);
            EXPECT_GT(std::max(alto, largo), 6) << "a mark of the points' size";
        }
}

namespace {

// The twenty stimuli the acquisition panel can give a BERA exam: the click,
// the trapezoid and the eight tone frequencies, each by air and by bone.
struct EstimuloPainel {
    const char* tipo;
    const char* tom;
    const char* fone;
    QString nome;
};
std::vector<EstimuloPainel> estimulos_do_painel()
{
    std::vector<EstimuloPainel> e;
    for (const char* fone : {"TDH-39", "B-71"}) {
        const QString via = QString::fromLatin1(fone) == QStringLiteral("B-71") ? QStringLiteral(" B-71") : QString();
        e.push_back({"Click", "---", fone, QStringLiteral("Click") + via});
        e.push_back({"Trapezio", "---", fone, QStringLiteral("Trapézio") + via});
        for (const char* tom : {"250", "500", "1000", "2000", "3000", "4000", "6000", "8000"})
            e.push_back({"Tom", tom, fone, QStringLiteral("Tom %1 Hz").arg(QString::fromLatin1(tom)) + via});
    }
    // In the order the differences give their sections: clicks, trapezoids,
    // tones by frequency, each by air before bone.
    std::stable_sort(e.begin(), e.end(), [](const EstimuloPainel& a, const EstimuloPainel& b) {
        auto ordem = [](const EstimuloPainel& x) {
            const QString t = QString::fromLatin1(x.tipo);
            return std::make_tuple(t == QStringLiteral("Click") ? 0 : t == QStringLiteral("Trapezio") ? 1 : 2,
                                   QString::fromLatin1(x.tom).toInt(), QString::fromLatin1(x.fone) == QStringLiteral("B-71"));
        };
        return ordem(a) < ordem(b);
    });
    return e;
}

// A chart as the window and the page draw it: its origin and scale.
struct GraficoLido {
    const char* onde;
    double a, b, escala;
};

// The key of a chart with several stimuli, read as its reader reads it:
// each stimulus named once with a mark no other has (and a pen, the pair
// no other's), every point told by its mark as its own stimulus's, and
// the key's box inside the chart's frame, over no point, line, wave name,
// frame or axis.
void confere_chave_e_pontos(const std::vector<platform::picture_op>& diario, const GraficoLido& g,
                            const std::vector<EstimuloPainel>& estimulos,
                            const std::function<size_t(double db, double ms)>& estimulo_do_ponto)
{
    SCOPED_TRACE(g.onde);
    const double x0 = g.a + 45, direita = g.a + 773, topo = g.b, base = g.b + 3700;
    // The key's box: inside the frame, clear of the ticks along the axes.
    std::optional<QRectF> caixa;
    for (const auto& op : diario)
        if (op.kind == platform::picture_op::filled_box && op.color == 0xFFFFFF && op.scale_width == g.escala)
            caixa = QRectF(QPointF(std::min(op.x1, op.x2), std::min(op.y1, op.y2)),
                           QPointF(std::max(op.x1, op.x2), std::max(op.y1, op.y2)));
    ASSERT_TRUE(caixa.has_value()) << "no key";
    EXPECT_GT(caixa->left(), x0 + 2) << "the key covers the latency axis";
    EXPECT_LE(caixa->right(), direita);
    EXPECT_GE(caixa->top(), topo);
    EXPECT_LT(caixa->bottom(), base - 55) << "the key covers the intensity axis";
    // Nothing of the chart's own under it: marks, lines in an ear's colour,
    // wave names (bold texts outside the key in the chart's scale).
    for (const auto& op : diario) {
        if (op.scale_width != g.escala)
            continue;
        const auto f = testsupport::forma_de(op);
        if (f && (op.color == 0xFF0000 || op.color == 0x0000FF)) {
            double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
            if (op.kind == platform::picture_op::circle) {
                x1 = op.x1 - op.x2, x2 = op.x1 + op.x2, y1 = op.y1, y2 = op.y1;
            } else {
                for (const QPointF& q : op.points)
                    x1 = std::min(x1, q.x()), x2 = std::max(x2, q.x()), y1 = std::min(y1, q.y()), y2 = std::max(y2, q.y());
            }
            EXPECT_FALSE(caixa->intersects(QRectF(QPointF(x1, y1), QPointF(x2, y2)).adjusted(0, -1, 0, 1)))
                << "the key covers the " << testsupport::nome_forma(*f) << " at "
                << (op.kind == platform::picture_op::circle ? op.x1 : x1) << ", " << y1;
        }
        if (op.kind == platform::picture_op::line && (op.color == 0xFF0000 || op.color == 0x0000FF)) {
            // Sampled along its length.
            for (int i = 0; i <= 100; ++i) {
                const QPointF q(op.x1 + (op.x2 - op.x1) * i / 100.0, op.y1 + (op.y2 - op.y1) * i / 100.0);
                if (caixa->contains(q)) {
                    ADD_FAILURE() << "the key covers a line of the points at " << q.x() << ", " << q.y();
                    break;
                }
            }
        }
        if (op.kind == platform::picture_op::text && op.font_bold && op.y1 < base
            && (op.color == 0xFF0000 || op.color == 0x0000FF))
            EXPECT_FALSE(caixa->contains(QPointF(op.x1, op.y1))) << "the key covers the wave name " << op.str.toStdString();
    }

    const auto chave = testsupport::chave_estimulos(diario, g.escala);
    QStringList nomes, esperados;
    std::map<testsupport::forma_marca, QString> da_marca;
    std::set<std::pair<int, testsupport::forma_marca>> pares;
    for (const auto& e : chave) {
        nomes << e.nome;
        ASSERT_TRUE(e.forma.has_value()) << e.nome.toStdString() << ": no mark in the key";
        EXPECT_GE(e.estilo, 0) << e.nome.toStdString() << ": no pen in the key";
        EXPECT_TRUE(pares.insert({e.estilo, *e.forma}).second) << e.nome.toStdString() << ": pen and mark again";
        const auto [outro, nova] = da_marca.emplace(*e.forma, e.nome);
        EXPECT_TRUE(nova) << e.nome.toStdString() << ": the " << testsupport::nome_forma(*e.forma) << " is also "
                          << outro->second.toStdString() << "'s";
    }
    for (const auto& e : estimulos)
        esperados << e.nome;
    EXPECT_EQ(nomes, esperados);

    size_t pontos = 0;
    for (int64_t cor : {int64_t(0xFF0000), int64_t(0x0000FF)})
        for (const auto& p : testsupport::pontos_pela_chave(diario, g.escala, cor)) {
            const double db = (p.marca.x - x0) / 5.6, ms = (base - p.marca.y) / 370.0;
            const size_t k = estimulo_do_ponto(db, ms);
            ASSERT_LT(k, estimulos.size()) << "a mark at " << db << " dB, " << ms << " ms is no trace's wave";
            EXPECT_EQ(p.estimulo, estimulos[k].nome)
                << "the " << testsupport::nome_forma(p.marca.forma) << " at " << db << " dB, " << ms << " ms";
            ++pontos;
        }
    EXPECT_GT(pontos, estimulos.size());
}

} // namespace

TEST(DiferencasGrafico, EachOfTheTwentyStimuliOfABeraExamIsToldApartAndTheKeyCoversNoPointAtBothLayoutsAndOnThePage)
{
    // Each stimulus on both ears at 90 and 40 dB, every other one on the
    // left alone at 60 dB too; its waves later than the one before's, so
    // that every point stands on its own, and reaching high intensities and
    // long latencies, where the key stood.
    const auto estimulos = estimulos_do_painel();
    ASSERT_EQ(estimulos.size(), 20u);
    std::vector<TracadoBera> tracados;
    auto latencia = [](size_t k, int nivel, bool direita) {
        return float(4.6 + 0.2 * double(k) + (80 - nivel) * 0.02 + (direita ? 0.05 : 0));
    };
    for (size_t k = 0; k < estimulos.size(); ++k) {
        const auto& e = estimulos[k];
        for (int nivel : {90, 40})
            for (const char* ouvido : {"Esquerdo", "Direito"})
                tracados.push_back({ouvido, nivel, e.tipo, e.tom, e.fone, latencia(k, nivel, ouvido[0] == 'D')});
        if (k % 2 == 0)  // within the 99 traces of an exam type
            tracados.push_back({"Esquerdo", 60, e.tipo, e.tom, e.fone, latencia(k, 60, false)});
    }
    typ__ondas_matriz ondas;
    const auto lista = carrega(ondas, tracados);
    const TabelasDiferencas t = fun__carrega_resultados_analise(lista, 0, 1, ondas);
    ASSERT_EQ(t.secoes.size(), 20u);
    auto do_ponto = [&](double db, double ms) {
        for (size_t k = 0; k < estimulos.size(); ++k)
            for (int nivel : {90, 60, 40})
                for (bool direita : {false, true})
                    if (std::abs(db - nivel) < 1e-6 && std::abs(ms - latencia(k, nivel, direita)) < 1e-3)
                        return k;
        return estimulos.size();
    };
    for (const QSize tela : {QSize(1024, 768), testsupport::kScreen800}) {
        SCOPED_TRACE(std::to_string(tela.width()) + "x" + std::to_string(tela.height()));
        testsupport::ScreenAs como(tela);
        frm__22_aquisicao_diferencas j(t, ParametrosGraficoDiferencas{});
        j.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        confere_chave_e_pontos(j.pic__sinal().journal(), {"window", 3, 800, 800}, estimulos, do_ponto);
        // Nor the scale's note in the chart's lower left corner.
        const platform::PictureBox& pic = j.pic__sinal();
        for (const auto& op : pic.journal())
            if (op.kind == platform::picture_op::text && op.str.startsWith(QStringLiteral("Escala: ")))
                for (const auto& caixa : pic.journal())
                    if (caixa.kind == platform::picture_op::filled_box && caixa.color == 0xFFFFFF
                        && caixa.scale_width == op.scale_width) {
                        platform::PictureBox regua(pic.width_px(), pic.height_px());
                        regua.setScaleMode(platform::vbUser);
                        regua.setScaleWidth(op.scale_width);
                        regua.setScaleHeight(op.scale_height);
                        regua.setFontName(op.font_name);
                        regua.setFontSize(op.font_size);
                        regua.setFontBold(op.font_bold);
                        const QRectF nota(op.x1, op.y1, regua.TextWidth(op.str), regua.TextHeight(op.str));
                        EXPECT_FALSE(QRectF(QPointF(caixa.x1, caixa.y1), QPointF(caixa.x2, caixa.y2)).normalized().intersects(nota))
                            << "the key covers " << op.str.toStdString();
                    }
        if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
            j.grab().save(qEnvironmentVariable("QUORVEL_CAPTURAS")
                          + QStringLiteral("/vinte_estimulos_%1.png").arg(tela.width()));
        j.close();
    }
    // The page draws the chart at its own place, scale and letters, on a
    // picture of the printed page's size.
    platform::PictureBox pagina(22400 / 15, 18400 / 15);
    pagina.setScaleMode(platform::vbUser);
    pagina.setScaleWidth(1510);
    pagina.setScaleHeight(11100);
    pagina.setFontName(QStringLiteral("Courier New"));
    ParametrosGraficoDiferencas p;
    p.a = 715;
    p.b = 1150;
    p.tamanho_rotulos = 12;
    p.tamanho_linhas = 12;
    p.espaco_linhas = 0;
    gfun__plora_resultado_diferenca(pagina, t, p);
    if (qEnvironmentVariableIsSet("QUORVEL_CAPTURAS"))
        pagina.save_png(qEnvironmentVariable("QUORVEL_CAPTURAS") + QStringLiteral("/vinte_estimulos_pagina.png"));
    confere_chave_e_pontos(pagina.journal(), {"page", 715, 1150, 1510}, estimulos, do_ponto);
}
