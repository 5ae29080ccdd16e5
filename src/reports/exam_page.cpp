/*
 * Draws a whole exam page into a picture: trace panel, differences between the ears, stimulus
 * properties and result table. desenha_pagina_exame checks the selection, works out how much
 * taller the page must be, sizes the picture and then draws the parts. They use different
 * coordinate scales over the same pixels, so a step depends on the scale set last. The panel
 * borrows the window's trace records, shifts heights while it measures, and puts them back when it
 * changed the scale or failed. vista_de_consulta fills such a view from stored exams.
 */
#include "reports/exam_page.h"

#include "analysis/grafico_diferencas.h"
#include "acquisition/nivel_nhl.h"
#include "acquisition/trace_load.h"
#include "analysis/criteria_limits.h"
#include "analysis/interlatencies.h"
#include "analysis/peak_marks.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "display/curve_plot.h"
#include "display/delay_shift.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/signal_picture.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

using platform::LoadResString;
#include "platform/vb_numbers.h"
#include "platform/picture_files.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace pagina_exame {

namespace {

const QString FORM = QStringLiteral("frm__22_imprimir");
const QString PROC_PAINEL = QStringLiteral("sub__imprimi_sinal_aquisitado_e_faixa_analise");
// Colours are 64-bit because 0x80000011 does not fit a signed 32-bit number; grade() narrows its
// colours to int32_t when it fills the grid's parameters.
constexpr int64_t BRANCO = 0xFFFFFF, PRETO = 0, CINZA_TEXTO = 0x80000011;

QString fmt(const QString& t, int w, uint8_t modo) { return gfun__formata_caracter(t, int16_t(w), modo); }
QString dois(int codigo) { return vb::Format(codigo, QStringLiteral("00")); }
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }

bool tem_tabela(uint8_t tipo)
{
    // SSP (6) and EEG (9), as vista_de_consulta names the types, have no result table;
    // colunas_resultado then gives nullopt, which ends the page before its table.
    return (tipo >= 1 && tipo <= 5) || tipo == 7 || tipo == 8;
}

int largura_tela()
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    const int w = tela ? tela->geometry().width() : 1024;
    return w >= 1024 ? w : 800;
}

void configura(platform::PictureBox& pic, double altura, double largura, double fator)
{
    // The scale's height grows by the same factor as the picture's pixels in desenha_pagina_exame,
    // so a unit keeps its size and a taller page gains room at the foot instead of stretching.
    gsub__configura_picture(pic, float(altura * fator), float(largura), platform::vbUser);
}

// The marks of one drawn channel, in the print's colours.
void desenha_marcas(platform::PictureBox& pic, const std::vector<marca_pico>& marcas, int64_t cor1, int64_t cor2,
                    int64_t cor_nome)
{
    for (const marca_pico& m : marcas) {
        const int64_t cor = m.segunda_cor ? cor2 : cor1;
        switch (m.forma) {
        case forma_marca::Nenhuma:
            continue;
        case forma_marca::Circulo:
            pic.Circle(m.x, m.y, 10, cor);
            break;
        case forma_marca::Retangulo:
            pic.LineBox(m.x - 8, m.y - 45, m.x + 8, m.y + 45, cor);
            pic.PSet(m.x, m.y, cor);
            break;
        case forma_marca::Triangulo:
            // y grows downward: the apex is 80 units above the mark. mede() reserves 80 for a
            // shape and 180 for a name, so a larger shape or a higher name needs new figures there
            // too.
            pic.Line(m.x - 10, m.y + 40, m.x + 10, m.y + 40, cor);
            pic.Line(m.x + 10, m.y + 40, m.x, m.y - 80, cor);
            pic.Line(m.x, m.y - 80, m.x - 10, m.y + 40, cor);
            break;
        case forma_marca::Cruz:
            pic.Line(m.x - 8, m.y - 45, m.x + 8, m.y + 45, cor);
            pic.Line(m.x - 8, m.y + 45, m.x + 8, m.y - 45, cor);
            break;
        case forma_marca::Traco:
            pic.Line(m.x, m.y - 70, m.x, m.y + 70, cor);
            break;
        case forma_marca::LinhaBase:
            pic.Circle(m.x, m.y, 4, cor);
            // The base line spans the plot, whose edges are x = 100 and x = 898 throughout the
            // panel.
            pic.Line(100, m.y, 898, m.y, cor);
            break;
        }
        if (m.linha_amplitude) {
            pic.Line(m.x, m.y, m.x_vale, m.y_vale, PRETO);
            pic.Line(m.x_vale, m.y_vale - 60, m.x_vale, m.y_vale + 60, 0x0000FF);
        }
        if (!m.rotulo.isEmpty()) {
            // The writing routine takes no colour, so the name's colour is set on the picture
            // first.
            pic.setForeColor(cor_nome);
            gsub__Escreve_Picture(pic, int32_t(m.x + 10), int32_t(m.y - 180), 9, true, m.rotulo);
        }
    }
}

void grade(platform::PictureBox& pic, float y0, float y1, int64_t cor, const QString& escala, float janela,
           bool filtro, const QString& grade_interna, const QString& inverte)
{
    parametros_grade_sinal g;
    g.boo_limpar = true;
    g.lng_cor_fundo = int32_t(BRANCO);
    g.lng_cor_frente = int32_t(cor);
    g.str_opcao_grade = grade_interna;
    // These plot edges are the ones the curves are plotted between; changing them here alone would
    // part the grid from the curves. The side marks straddle x = 100 by 5 units, and the time
    // marks hang 50 units below the foot.
    g.sng_x1 = 100;
    g.sng_y1 = y0;
    g.sng_x2 = 898;
    g.sng_y2 = y1;
    g.boo_marca_horizontal = true;
    g.boo_marca_vertical = true;
    g.sng_marca_h_x_de = 95;
    g.sng_marca_h_x_ate = 105;
    g.sng_marca_v_y_de = y1;
    g.sng_marca_v_y_ate = y1 + 50;
    g.int_estilo_grade = 2;
    g.int_estilo_demais = 0;
    g.str_titulo_tempo = QStringLiteral("T (ms)");
    g.str_titulo_interno = QStringLiteral("por divisão");
    g.str_titulo_lateral = escala;
    g.lng_largura_tela = largura_tela();
    g.sng_janela_tempo = janela;
    g.int_faixas = 0;
    g.lng_cor_faixa1 = int32_t(BRANCO);
    g.sng_fonte_titulos = 12;
    g.sng_fonte_numeros = 11;
    g.boo_filtro_digital = filtro;
    g.str_inverter_sinal = inverte;
    gsub__desenha_grade_sinal(pic, g);
}

float janela_ms(const QString& janela)
{
    // "10 ms" gives 10. An empty text or one such as "---" raises the type mismatch, which the
    // panel's own handler catches.
    QString t = janela;
    t.remove(QStringLiteral("ms"));
    t = t.trimmed();
    if (t.isEmpty() || !vb::IsNumeric(t))
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return vb::CSng(t);
}

// The count has to follow the same tests in the same order as linhas_resultado: the page's height
// is worked out from it before any row is written. An ear text that fits none gives no row.
int linhas_do_tracado(const typ__ondas& t)
{
    if (t.Str_Ouvido == QLatin1String("Ambos"))
        return 2;
    if (t.Str_Ouvido_visualizado == QLatin1String("Esquerdo") || t.Str_Ouvido_visualizado == QLatin1String("Direito"))
        return 1;
    return t.Str_Ouvido_visualizado == QLatin1String("Ambos") ? 2 : 0;
}

// ---- Rows of the trace panel ------------------------------------------------

// The drawn curves of the panel: a trace's channel, where its first point
// stands and how far the curve reaches above and below it, its peak marks
// and their names included (picture units), and the shift the print gives
// it.
struct curva_painel {
    uint8_t codigo = 0, canal = 0;
    float inicio = 0, acima = 0, abaixo = 0;
    float ajuste = 0;
};

// How far a curve reaches above and below its start, never less than half
// a label line: its label stands there.
double acima_de(const curva_painel& c, double linha_rotulo) { return std::max<double>(c.acima, linha_rotulo / 2); }
double abaixo_de(const curva_painel& c, double linha_rotulo) { return std::max<double>(c.abaixo, linha_rotulo / 2); }

// The curves in the order of their starts, top first.
std::vector<size_t> ordem_dos_inicios(const std::vector<curva_painel>& curvas)
{
    // Indices are sorted, not the curves, so that the caller's list keeps its drawing order; the
    // stable sort leaves curves that start at one height in that order too.
    std::vector<size_t> ordem(curvas.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&curvas](size_t a, size_t b) { return curvas[a].inicio < curvas[b].inicio; });
    return ordem;
}

// Whether every curve, each on its own, fits between the top of the plot
// and the notes at its foot ("Obs traçado(s)" and the scale, in its last
// 300 units). Only a curve taller than that makes the print coarser than
// the window: its crest or trough would leave the plot.
bool cabem_sozinhas(const std::vector<curva_painel>& curvas, double topo, double fundo, double linha_rotulo)
{
    // The panel passes topo = 500 and fundo = 4296, which leaves 3796 units: a curve reaching 2000
    // above and 1700 below its start fits, one reaching 2000 both ways does not.
    for (const curva_painel& c : curvas)
        if (acima_de(c, linha_rotulo) + abaixo_de(c, linha_rotulo) > fundo - topo)
            return false;
    return true;
}

// Curves recorded on the same ear start at the same height, and curves
// that start apart may still reach into each other or past the plot's
// edge. The print keeps the heights the acquisition window shows when every
// curve, with half a label line above and below its start, lies between
// the top of the plot and the notes at its foot clear of every other.
// Otherwise every curve gets a band of its own, as tall as it reaches, top
// to bottom in the order of their starts; the room left is shared out
// between the bands. False when the bands together are taller than the
// plot.
bool reparte_curvas(std::vector<curva_painel>& curvas, double topo, double fundo, double linha_rotulo)
{
    auto acima = [linha_rotulo](const curva_painel& c) { return acima_de(c, linha_rotulo); };
    auto abaixo = [linha_rotulo](const curva_painel& c) { return abaixo_de(c, linha_rotulo); };
    // With the shifts cleared first, curves that do not collide keep the window's heights, and a
    // false return hands zero shifts on to aperta_curvas.
    for (curva_painel& c : curvas)
        c.ajuste = 0;
    bool livres = true;
    for (size_t a = 0; a < curvas.size() && livres; ++a) {
        const curva_painel& ca = curvas[a];
        livres = ca.inicio - acima(ca) >= topo && ca.inicio + abaixo(ca) <= fundo;
        for (size_t b = a + 1; b < curvas.size() && livres; ++b) {
            const curva_painel& cb = curvas[b];
            // Two curves are clear when either one ends above the other's beginning. Starts at
            // 1000 and 2000 with reaches of 300 down and 600 up pass: 1300 lies above 1400.
            livres = ca.inicio + abaixo(ca) <= cb.inicio - acima(cb) || cb.inicio + abaixo(cb) <= ca.inicio - acima(ca);
        }
    }
    if (livres)
        return true;
    double ocupado = 0;
    for (const curva_painel& c : curvas)
        ocupado += acima(c) + abaixo(c);
    if (ocupado > fundo - topo)
        return false;
    // n curves have n + 1 gaps, counting those above the first and below the last. Three curves
    // that take 3000 of 3796 units leave 796, so a gap is 199.
    const double folga = (fundo - topo - ocupado) / double(curvas.size() + 1);
    double y = topo;
    for (size_t i : ordem_dos_inicios(curvas)) {
        curva_painel& c = curvas[i];
        // y runs down the page: past the gap and the reach above, it stands at the curve's new
        // start, and the reach below takes it to the end of the band. With topo = 500, a gap of
        // 199 and a reach of 500, the first curve starts at 1199.
        y += folga + acima(c);
        c.ajuste = float(y - c.inicio);
        y += abaixo(c);
    }
    return true;
}

// Curves too tall together for bands of their own: the panel keeps its
// scale, since a coarser one would flatten every wave, and the curves
// overlap their neighbours instead. Top to bottom in the order of their
// starts, the first reaching just under the top of the plot and the last
// just over the notes, each step between two starts a like share of how
// far the two reach toward each other. A curve taller than half the plot
// overlaps the others wherever it stands: it keeps the window's height,
// moved only as far as it takes to stand whole inside the plot, and the
// others share the plot without it.
void aperta_curvas(std::vector<curva_painel>& curvas, double topo, double fundo, double linha_rotulo)
{
    auto acima = [linha_rotulo](const curva_painel& c) { return acima_de(c, linha_rotulo); };
    auto abaixo = [linha_rotulo](const curva_painel& c) { return abaixo_de(c, linha_rotulo); };
    // Clear of the frame's top and of the notes by a little, so that no
    // peak name sits on the frame.
    const double margem = linha_rotulo / 4;
    topo += margem;
    fundo -= margem;
    // The crest wins over the trough for a curve taller than the plot.
    auto dentro = [&](const curva_painel& c, double y) {
        return std::max(topo + acima(c), std::min(y, fundo - abaixo(c)));
    };
    std::vector<size_t> ordem;
    for (size_t i : ordem_dos_inicios(curvas)) {
        curva_painel& c = curvas[i];
        // Half the plot after the margins is the limit. A curve set aside here gets its shift at
        // once and takes no part in the spacing below.
        if (acima(c) + abaixo(c) > (fundo - topo) / 2)
            c.ajuste = float(dentro(c, c.inicio) - c.inicio);
        else
            ordem.push_back(i);
    }
    if (ordem.empty())
        return;
    double alcance = 0;
    for (size_t k = 1; k < ordem.size(); ++k)
        alcance += abaixo(curvas[ordem[k - 1]]) + acima(curvas[ordem[k]]);
    const double primeiro = topo + acima(curvas[ordem.front()]);
    const double ultimo = fundo - abaixo(curvas[ordem.back()]);
    // The share of the full clearance there is room for: 2400 units for a sum of 3000 give 0.8, so
    // neighbours overlap by a fifth. It may pass 1 when the tall curves were set aside, and the
    // rest then stand apart. A single curve has no pairs, gets 0 and stays at the top.
    const double parte = alcance > 0 ? std::max(0.0, (ultimo - primeiro) / alcance) : 0.0;
    double y = primeiro;
    for (size_t k = 0; k < ordem.size(); ++k) {
        curva_painel& c = curvas[ordem[k]];
        if (k > 0)
            y += parte * (abaixo(curvas[ordem[k - 1]]) + acima(c));
        c.ajuste = float(dentro(c, y) - c.inicio);
    }
}

// The heights the print moves: a coarser scale than the window's would
// otherwise leave the window's traces at the print's offsets.
struct alturas_tracado {
    // Points into the window's own trace matrix, so the list may not outlive it; the arrays are
    // copies taken before anything is rescaled.
    typ__ondas* tracado;
    por_canal<float> offset, inicio, rotulo;
};

void repoe(const std::vector<alturas_tracado>& alturas)
{
    for (const alturas_tracado& a : alturas) {
        a.tracado->Sng_Offset_Sinal = a.offset;
        a.tracado->sng_posicao_inicio_sinal = a.inicio;
        a.tracado->sng_posicao_rotulo = a.rotulo;
    }
}

// ---- Result-table heading ------------------------------------------------------

struct geometria {
    // Width of one text character in page units; the rules are placed in multiples of it so that
    // they follow the character columns.
    double f = 12.4;
    double direita = 0;
    double direita_titulo = -1;  // title band's right edge when other than R
    double topo = 7050;
    double y_texto = 7270;
    std::vector<double> regras;
};

geometria geometria_tabela(uint8_t tipo, int colunas)
{
    geometria g;
    const double n = colunas;
    switch (tipo) {
    case 1:
        g.f = 12.4; g.direita = 8 * n * g.f + 150 + 57; g.y_texto = 7290;
        for (int i = 0; i <= 15; ++i) g.regras.push_back(8 * i * g.f + 150);
        break;
    case 2:
        g.f = 12.85; g.direita = (n + 1.75) * 6 * g.f + 150;
        for (int i = 0; i <= 19; ++i) g.regras.push_back(6 * i * g.f + 150);
        break;
    case 3:
        g.f = 12.4; g.direita = (n + 1.75) * 8 * g.f + 63; g.topo = 7270;
        for (int i = 0; i <= 15; ++i) g.regras.push_back(8 * i * g.f + 150);
        break;
    case 4:
        g.f = 12.2; g.direita = 9 * n * g.f + 150 + 50;
        for (int i = 0; i <= 7; ++i) g.regras.push_back(9 * i * g.f + 150);
        break;
    case 5:
        g.f = 13.9; g.direita = (n + 1.75) * 9 * 13.9 + 170;
        for (int i = 0; i <= 1; ++i) g.regras.push_back(9 * i * 13.9 + 170);
        break;
    case 7:
        g.f = 12.4; g.direita = 12 * (n - 1) * g.f + 104; g.y_texto = 7290;
        // Four cells of 8 characters come before cells of 12. The second run starts at 12 x 5 x
        // 12.4 - 45 = 699, about one wide cell past the last rule of the first at 546.8, and goes
        // on in steps of 148.8.
        for (int i = 0; i <= 4; ++i) g.regras.push_back(8 * i * g.f + 150);
        for (int i = 5; i <= 8; ++i) g.regras.push_back(12 * i * g.f - 45);
        break;
    case 8:
        g.f = 12.85; g.direita = 10 * 6 * g.f + 150; g.direita_titulo = 10 * 2 * g.f + 150;
        for (int i = 0; i <= 4; ++i) g.regras.push_back(10 * i * g.f + 150);
        break;
    default:
        break;
    }
    return g;
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int meio(double x) { return int(vb::RoundHalfEven(x)); }

// `abaixo`: how far the table stands below its place; `alonga`: how far its
// foot goes below its own, for the rows past it.
void grupos_tabela(platform::PictureBox& pic, uint8_t tipo, double f, const QString& titulo_tabela, int64_t cor,
                   double abaixo, double alonga)
{
    // Rule and box positions below repeat the column formula of geometria_tabela: in type 1 the
    // line at 8 x 7 x f + 150 lies on that table's eighth rule, after seven cells. The two
    // functions have to change together.
    const double topo = 7050 + abaixo, pe = 10200 + abaixo + alonga;
    auto titulo = [&pic, topo](double x, const QString& t) { gsub__Escreve_Picture(pic, meio(x), int32_t(topo), 16, true, t); };
    auto linha = [&pic, cor, topo, pe](double x) { pic.Line(x, topo, x, pe, cor); };
    auto caixa = [&pic, cor, topo, pe](double x1, double x2) { pic.LineBox(x1, topo, x2, pe, cor); };
    const QString lat = QStringLiteral("LATÊNCIAS"), inter = QStringLiteral("INTER-LATÊNCIAS");
    switch (tipo) {
    case 1:
        titulo(8 * 2 * f + 180, lat);
        titulo(8 * 7 * f + 185, inter);
        titulo(8 * 10 * f + 160, QStringLiteral("INTER-AMPLITUDES"));
        linha(8 * 7 * f + 150);
        linha(8 * 10 * f + 150);
        caixa(8 * 13 * f + 150, 8 * 13 * f + 150 + 2.2 * 13 * f);
        break;
    case 2:
        titulo(6 * 3 * f + 180, lat);
        titulo(6 * 11 * f + 180, inter);
        caixa(150, 6 * 8 * f + 150);
        break;
    case 3:
        titulo(400, lat);
        titulo(8 * 9 * f + 250, inter);
        caixa(150, 8 * 6 * f + 150);
        break;
    case 4:
        titulo(110, titulo_tabela);
        titulo(9 * 4 * f + 195, inter);
        caixa(9 * 4 * f + 150, 9 * 4 * f + 479);
        break;
    case 5:
        titulo(90, titulo_tabela);
        break;
    case 7:
        titulo(8 * 2 * f + 80, lat);
        titulo(8 * 5 * f + 180, QStringLiteral("RESULTADOS"));
        caixa(150, 8 * 4 * f + 150);
        linha(8 * 4 * f + 150);
        break;
    case 8:
        titulo(10 * 3 * f - 170, lat);
        titulo(10 * 5 * f - 190, QStringLiteral("AMPLITUDES"));
        caixa(150, 10 * 4 * f + 150);
        break;
    default:
        break;
    }
}

int contagem_colunas(uint8_t tipo, const nomes_picos& nomes)
{
    int n = 0;
    for (int s = 1; s <= 20; ++s)
        if (!nomes[size_t(s)].isEmpty())
            ++n;
    // The extra one is the "Fone" column. Type 8 shows its peaks twice, as latencies and as
    // amplitudes, so two names make five columns.
    return tipo == 8 ? n * 2 + 1 : n + 1;
}

// ---- Differences section ------------------------------------------------------

std::vector<dialogos::PontoFaixaNormal> faixa_onda_v()
{
    std::vector<dialogos::PontoFaixaNormal> faixa;
    std::vector<typ__limites_analise> limites;
    if (!database::main_connection_open()
        || !gsub__carrega_limites_analise(limites, g_ini.analise[1].lng_id_criterio_analise))
        return faixa;
    // Element 0 is passed over. The stimulus level is the number in the first three characters of
    // the range text, and the figures are those of peak slot 5.
    for (size_t k = 1; k < limites.size(); ++k) {
        const auto& l = limites[k];
        faixa.push_back({int(vb::Val(l.FaixaEstimulo.left(3))), l.dado(DADO_LATENCIA, 5),
                         l.dado(DADO_TOLERANCIA_LATENCIA, 5)});
    }
    return faixa;
}

// The differences section of the page: its chart and value table beside
// the stimulus properties, in a scale 1510 x 11100 (the page's 1830 x
// 10100 over the same picture), whose table ends at the page's 6980 unless
// its lines need more.
struct secao_diferencas {
    diferencas::TabelasDiferencas tabelas;
    dialogos::ParametrosGraficoDiferencas p;
    diferencas::EscalaDiferencas eixo;
    bool valida = false;   // the traces' values converted
    bool linhas = false;   // the chart and its value lines are drawn (dB SPL or nHL)
    double fundo = 0;      // the table's foot, in its own scale
    double abaixo = 0;     // how far the table reaches below the page's 6980, in the page's units
};

constexpr double ALTURA_DIFERENCAS = 11100, LARGURA_DIFERENCAS = 1510;
// Turns a page height into the section's own: the page's 6980 becomes about 7671.
double y_diferencas(double y) { return y * ALTURA_DIFERENCAS / 10100.0; }

secao_diferencas prepara_diferencas(const vista_aquisicao& v, bool colorido)
{
    // Runs before the picture has a size, because the length of the value table decides how tall
    // the page gets. A value that does not convert throws, and the caller then puts an empty
    // section in its place.
    secao_diferencas s;
    s.fundo = y_diferencas(6980);
    const QString& escala = g_ini.str_gerais_escala_dB;
    // The chart's one axis in the scale every point reads right on.
    s.eixo = diferencas::escala_diferencas(v.lsv__exames, 0, v.g_tipo_exame, *v.ondas, escala);
    s.p.a = 715;
    s.p.b = 1150;
    s.p.cores = colorido;
    s.p.tamanho_rotulos = 12;
    // At 13 points the nine cells would run past the table's right edge.
    s.p.tamanho_linhas = 12;
    s.p.espaco_linhas = 0;
    s.p.str_gerais_escala_dB = s.eixo.escala;
    s.p.sng_gerais_relacao_db_NHL = s.eixo.correcao;
    s.tabelas = diferencas::fun__carrega_resultados_analise(v.lsv__exames, 0, v.g_tipo_exame, *v.ondas);
    s.linhas = escala == QLatin1String("SPL") || escala == QLatin1String("NHL");
    s.valida = true;
    if (s.linhas) {
        // Every line is printed: the table grows down over as many lines as
        // it holds, and the page under it moves down with it.
        const size_t n = dialogos::linhas_tabela_valores(s.tabelas, s.p).size();
        s.fundo = std::max(s.fundo, dialogos::fundo_linhas_valores(s.p, n));
        // The overflow goes back into page units and is rounded up: a foot at 8000 is 328.9 past
        // 7671.1, or 299.3 page units, so the page moves by 300.
        s.abaixo = std::ceil((s.fundo - y_diferencas(6980)) * 10100.0 / ALTURA_DIFERENCAS);
    }
    return s;
}

void desenha_diferencas(platform::PictureBox& pic, secao_diferencas& s, const cores_pagina& c, double fator)
{
    // The frames and titles are drawn in the page's scale and need none of the trace values, so
    // they appear for an invalid section as well.
    pic.LineBox(880, 900, 1810, 4700, c.moldura);
    pic.LineBox(880, 900, 1810, 5370, c.moldura);
    gsub__Escreve_Picture(pic, 980, 460, 18, true, QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA"));
    dialogos::legenda_diferencas(pic, 955, 790, 16, c.esquerda, c.direita);
    gsub__Escreve_Picture(pic, 910, 4720, 16, true, QStringLiteral("VALORES DAS DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA"));
    if (!s.valida)
        return;
    // From here until the last line the picture has the section's scale. Page coordinates have to
    // pass through x_de or y_diferencas: x = 880 becomes about 726.
    configura(pic, ALTURA_DIFERENCAS, LARGURA_DIFERENCAS, fator);
    // The value table in the scale of its value lines, so that its rules
    // fall between the values; the frame where the page's scale puts it.
    auto x_de = [](double x) { return x * LARGURA_DIFERENCAS / 1830.0; };
    dialogos::TabelaValoresDiferencas tabela;
    tabela.x_esquerda = x_de(880);
    tabela.x_direita = x_de(1810);
    tabela.y_topo = y_diferencas(4960);
    tabela.y_colunas = y_diferencas(5200);
    tabela.y_valores = y_diferencas(5370);
    tabela.y_fundo = s.fundo;
    tabela.x_linhas = dialogos::x_linhas_valores(s.p);
    tabela.tamanho_linhas = s.p.tamanho_linhas;
    tabela.tamanho_grupos = 15;
    tabela.tamanho_titulos = 13;
    tabela.cor = c.moldura;
    dialogos::tabela_valores_diferencas(pic, tabela);
    if (s.linhas) {
        s.p.faixa_normal = faixa_onda_v();
        dialogos::gfun__plora_resultado_diferenca(pic, s.tabelas, s.p);
    }
    pic.setForeColor(PRETO);
    gsub__Escreve_Picture(pic, 765, 4560, 9, true,
                          QStringLiteral("Escala: ") + LoadResString(s.eixo.escala == QLatin1String("SPL") ? 5114 : 5115));
    // The caller draws on in page units, so the scale is set back; when something above throws,
    // the caller does it.
    configura(pic, 10100, 1830, fator);
}

} // namespace

cores_pagina cores_da_pagina(bool colorido)
{
    if (colorido)
        return {0x0000FF, 0xFF0000, 0x800000};
    return {CINZA_TEXTO, PRETO, CINZA_TEXTO};
}

selecao selecao_tracados(vista_aquisicao& v)
{
    selecao s;
    // Counts signals as well as traces, since a trace shown for both ears draws two curves and the
    // page limits the two figures separately.
    auto conta = [&s, &v](const diferencas::ItemListaExames& item) {
        ++s.tracados;
        s.sinais += (*v.ondas)(v.g_tipo_exame, item.byt_cod_tracado).Str_Ouvido_visualizado == QLatin1String("Ambos")
                        ? 2 : 1;
    };
    for (auto& item : v.lsv__exames) {
        if (item.checked)
            conta(item);
        // The trace chosen in the box is ticked in the caller's own list if it was not, so the
        // later loops over ticked items include it. The test on `checked` stops it from being
        // counted twice.
        if (QString::number(item.byt_cod_tracado) == v.cbo__tracados.trimmed() && !item.checked) {
            item.checked = true;
            conta(item);
        }
    }
    return s;
}

QString linha_estimulo(const typ__ondas& t, uint8_t codigo, uint8_t tipo_exame, const QString& escala_db)
{
    // The text is one row of a fixed-pitch table, so cells are padded to set widths to stand under
    // the heading that desenha_pagina_exame writes. A text that does not convert to a number
    // throws, and the page then leaves that row blank.
    QString linha = dois(codigo) + QLatin1Char(' ');
    // The rate is stored in tenths: 211 stands for 21.1 stimuli per second.
    linha += fmt(vb::Format(vb::CDbl(t.Str_Frequencia) / 10.0, QStringLiteral("0.00")), 5, 1)
             + QStringLiteral(" est/S  ");
    linha += fmt(t.Str_Estimulos_Gerados_canais_1_2, 6, 1) + QLatin1Char(' ');
    // Counts are 32-bit: long recordings pass 32767 stimuli.
    const int64_t gerados = int64_t(vb::CDbl(t.Str_Estimulos_Gerados_canais_1_2));
    float rejeicao = 1;
    // Rejection is the share of generated stimuli that did not enter the average: 2100 generated
    // and 2000 averaged give 4.76. The test keeps a count of zero out of the division.
    if (gerados != 0) {
        const int64_t promediados = int64_t(vb::CDbl(t.Str_Promediacoes));
        rejeicao = float(double((gerados - promediados) * 100) / double(gerados));
    }
    linha += fmt(vb::Format(rejeicao, QStringLiteral("0.00")), 6, 1) + QLatin1Char('%');
    // "---" and a figure with its unit both take ten characters, five for the cell and five after
    // it, so the stimulus type starts in the same column.
    if (t.Str_Mascaramento == QLatin1String("---"))
        linha += fmt(QStringLiteral("---"), 5, 1) + QStringLiteral("  ") + QStringLiteral("   ");
    else if (escala_db == QLatin1String("SPL"))
        linha += fmt(t.Str_Mascaramento, 5, 1) + QStringLiteral("dB   ");
    else if (escala_db == QLatin1String("NHL"))
        linha += fmt(vb::CStr(nivel_nhl::na_escala(vb::CInt(vb::CDbl(t.Str_Mascaramento)), escala_db,
                                                   nivel_nhl::correcao_mascaramento(t, escala_db))),
                     5, 1)
                 + QStringLiteral("dB   ");
    const bool sem_polaridade_click = t.Str_Click_Polaridade == QLatin1String("---");
    const QString& tipo = t.Str_Tipo_Estimulo;
    if (tipo == QLatin1String("Click")) {
        linha += fmt(QStringLiteral("Click ") + t.Str_Click_Polaridade, 30, 0);
    } else if (tipo == QLatin1String("Trapezio")) {
        linha += sem_polaridade_click
                     ? fmt(QStringLiteral("Trapezio ") + t.Str_Trapezio_Polaridade.left(3) + QLatin1Char('.'), 30, 0)
                     : t.Str_Click_Polaridade;
    } else if (tipo == QLatin1String("Tom")) {
        if (!sem_polaridade_click)
            linha += t.Str_Click_Polaridade;
        else if (tipo_exame == 1 || tipo_exame == 4)
            linha += fmt(QStringLiteral("Tom ") + t.Str_Tom_Envoltoria + QLatin1Char(' ') + t.Str_Tom_Frequencia
                             + QStringLiteral("Hz ") + t.Str_Tom_Polaridade.left(5) + QLatin1Char('.'), 30, 0);
        else
            linha += fmt(QStringLiteral("Tom ") + t.Str_Tom_Envoltoria + QLatin1Char(' ') + t.Str_Tom_Polaridade, 30, 0);
    } else if (tipo == QLatin1String("Tom_Raro_Freq")) {
        if (!sem_polaridade_click) {
            linha += t.Str_Click_Polaridade;
        } else {
            // Rare and frequent tones go side by side in one row, 61 characters before the
            // polarity; the properties frame is 700 units wider for types 4 and 5 to hold them.
            linha += fmt(QStringLiteral("Tom Raro ") + t.Str_Tom_Raro_Envoltoria + QLatin1Char(' ')
                             + t.Str_Tom_Raro_Frequencia + QStringLiteral("Hz "), 30, 0);
            linha += fmt(QStringLiteral("Tom Freq. ") + t.Str_Tom_Freq_Envoltoria + QLatin1Char(' ')
                             + t.Str_Tom_Freq_Frequencia + QStringLiteral("Hz "), 31, 0);
            linha += QStringLiteral("Polaridade: ") + t.Str_Tom_Raro_Freq_Polaridade;
        }
    }
    return linha;
}

par_canais canais_resultado(uint8_t tipo_exame, const QString& tracado_em_analise)
{
    // Untouched, the pair keeps its default channels. Types 4 and 5 also store the frequent curve
    // two channels and the rare curve four channels after the ear's own, hence 3, 4 and 5, 6;
    // canal_marcas in the panel follows the same rule.
    par_canais p;
    if (tipo_exame != 4 && tipo_exame != 5)
        return p;
    if (tracado_em_analise == QLatin1String("1"))
        p.titulo = QStringLiteral("LATÊNCIAS TRAÇADO RESULTANTE");
    else if (tracado_em_analise == QLatin1String("2"))
        p = {5, 6, QStringLiteral("   LATÊNCIAS TRAÇADO RARO   ")};
    else if (tracado_em_analise == QLatin1String("3"))
        p = {3, 4, QStringLiteral("LATÊNCIAS TRAÇADO FREQÜENTE")};
    return p;
}

std::optional<QString> colunas_resultado(uint8_t tipo_exame, const nomes_picos& nomes)
{
    if (!tem_tabela(tipo_exame))
        return std::nullopt;
    QString celulas;
    for (int s = 1; s <= 20; ++s) {
        const QString& nome = nomes[size_t(s)];
        if (nome.isEmpty())
            continue;
        // Cell widths here have to agree with those in linhas_resultado, where a figure of w
        // characters is followed by its letter: type 1 gives 8 + 1 there and a blank plus 8 here.
        switch (tipo_exame) {
        case 1: case 3: celulas += QLatin1Char(' ') + fmt(nome, 8, 0); break;
        case 2: celulas += QLatin1Char(' ') + fmt(nome, 6, 0); break;
        case 4: case 5: celulas += fmt(nome, 9, 0) + QLatin1Char(' '); break;
        case 7:
            if (s == 5)
                celulas += brancos(3);
            celulas += QLatin1Char(' ') + fmt(nome, s <= 4 ? 8 : 12, 0);
            break;
        case 8: celulas += QLatin1Char(' ') + fmt(nome, 10, 0); break;
        }
    }
    const QString fone = QStringLiteral("Fone");
    switch (tipo_exame) {
    case 1: celulas += fmt(fone, 12, 0); break;
    case 2: celulas += fmt(fone, 6, 0); break;
    case 3: celulas += fmt(fone, 8, 0); break;
    case 4: celulas += fmt(fone, 9, 0); break;
    case 5: celulas += brancos(3) + fmt(fone, 9, 0); break;
    case 7: celulas += fmt(fone, 12, 0); break;
    // The right side is built from the names gathered so far and then appended, so the names stand
    // twice: first for the latencies, then for the amplitudes.
    case 8: celulas += brancos(2) + celulas + brancos(2) + fmt(fone, 10, 0); break;
    }
    // These 13 characters stand over the row's code, level and ear, 3 + 6 + 3 characters, and one
    // blank.
    return QStringLiteral("EX Estim Ouv ") + celulas;
}

QStringList linhas_resultado(const typ__ondas& t, uint8_t codigo, uint8_t tipo_exame, const par_canais& par,
                             const nomes_picos& nomes, const QString& escala_db)
{
    // With a unit other than SPL or NHL no level is written and the row starts with the code
    // alone.
    QString prefixo = dois(codigo) + QLatin1Char(' ');
    if (escala_db == QLatin1String("SPL"))
        prefixo += fmt(QString::number(vb::CInt(vb::CDbl(t.Str_Estimulo))), 3, 1) + QStringLiteral("dB ");
    else if (escala_db == QLatin1String("NHL"))
        prefixo += fmt(vb::CStr(nivel_nhl::na_escala(vb::CInt(vb::CDbl(t.Str_Estimulo)), escala_db,
                                                     nivel_nhl::correcao_estimulo(t, escala_db))),
                       3, 1)
                   + QStringLiteral("dB ");

    struct linha_canal { uint8_t canal; QString rotulo; QString inicio; };
    std::vector<linha_canal> linhas;
    const QString esq = QStringLiteral("Esq"), dir = QStringLiteral("Dir");
    // A trace recorded on both ears gives two rows whatever ear is on view; otherwise the ear on
    // view decides. The left row reads the pair's left channel and the right row its right one.
    if (t.Str_Ouvido == QLatin1String("Ambos")) {
        linhas = {{par.esquerdo, esq, prefixo.left(9)}, {par.direito, dir, prefixo.left(9)}};
    } else if (t.Str_Ouvido_visualizado == QLatin1String("Esquerdo")) {
        linhas = {{par.esquerdo, esq, prefixo}};
    } else if (t.Str_Ouvido_visualizado == QLatin1String("Direito")) {
        linhas = {{par.direito, dir, prefixo}};
    } else if (t.Str_Ouvido_visualizado == QLatin1String("Ambos")) {
        linhas = {{par.esquerdo, esq, prefixo}, {par.direito, dir, prefixo}};
    }

    const auto& r = t.resultados_analise;
    QStringList saida;
    for (const linha_canal& l : linhas) {
        const int c = l.canal;
        QString linha = l.inicio + l.rotulo;
        auto letra = [&r, c](int slot) {
            // Codes 1 and 3 print "N", 0 a blank and any other code "A"; the blank keeps the cell
            // as wide as the others.
            const int a = r.Analise(c, slot);
            return a == 1 || a == 3 ? QStringLiteral("N") : (a == 0 ? QStringLiteral(" ") : QStringLiteral("A"));
        };
        for (int s = 1; s <= 20; ++s) {
            if (nomes[size_t(s)].isEmpty())
                continue;
            int w = 8;
            switch (tipo_exame) {
            case 2: w = 6; break;
            case 4: w = 9; break;
            case 5: w = 12; break;
            case 7: w = s <= 4 ? 8 : 12; break;
            case 8: w = 10; break;
            default: w = 8; break;
            }
            // In type 7 these slots hold results instead of latencies: 5 and 6 in microvolts, 7 as
            // a percentage. Zero counts as no value and leaves blanks.
            if (tipo_exame == 7 && s >= 5 && s <= 7) {
                const float a = r.Amplitude_resultante(c, s);
                if (a != 0) {
                    if (s == 7)
                        linha += fmt(vb::Format(a, QStringLiteral("0.00")) + QLatin1Char('%'), w + 1, 1);
                    else
                        linha += fmt(vb::Format(a, QStringLiteral("0.0000")) + QStringLiteral("uV"), w, 1);
                    linha += letra(s);
                } else {
                    linha += brancos(w) + QLatin1Char(' ');
                }
                continue;
            }
            // A latency of zero or less means there is nothing to print. Blanks of the same width
            // hold the column, except in type 1 from slot 11 on, whose cells are written by
            // amplitude() after the loop and would otherwise move right.
            const float lat = r.Latencia(c, s);
            if (lat > 0)
                linha += fmt(vb::Format(lat, QStringLiteral("0.00")), w, 1) + letra(s);
            else if (!(tipo_exame == 1 && s >= 11))
                linha += brancos(w) + QLatin1Char(' ');
        }
        auto amplitude = [&](int s, int w) {
            // A missing amplitude prints "---" and two blanks in place of "uV", so both forms are
            // w + 2 characters. In type 1 that is 7 + 2 = 9, the width of a heading cell there.
            const float a = r.Amplitude_resultante(c, s);
            if (a != 0 && gfun__relacao_amplitude_com_valor(tipo_exame, r, uint8_t(c), uint8_t(s)))
                linha += fmt(vb::Format(a, QStringLiteral("0.00")), w, 1) + QStringLiteral("uV");
            else
                linha += fmt(QStringLiteral("---"), w, 1) + QStringLiteral("  ");
        };
        if (tipo_exame == 1)
            for (int s = 11; s <= 15; ++s)
                amplitude(s, 7);
        else if (tipo_exame == 8)
            for (int s = 1; s <= 2; ++s)
                amplitude(s, 10);
        linha += QStringLiteral("  ") + t.str_tipo_de_fone;
        saida.append(linha);
    }
    return saida;
}

void sub__imprimi_sinal_aquisitado_e_faixa_analise(platform::PictureBox& pic, vista_aquisicao& v, float sng_y1,
                                                   bool boo_usar_filtro_digital, bool boo_impressao_colorida,
                                                   bool boo_mostrar_raro_frequente, bool boo_linha_amplitude,
                                                   const QString& str_usar_grade_interna,
                                                   const QString& str_inverte_sinal)
{
    std::vector<alturas_tracado> alturas;
    try {
        const QString escala = v.cbo__amplitudes;
        // No chosen trace, or an empty list, leaves the panel undrawn and is no error.
        if (v.cbo__tracados.trimmed().isEmpty() || v.cbo__tracados_itens == 0)
            return;
        const uint8_t selecionado = vb::CByte(vb::CDbl(v.cbo__tracados));
        const uint8_t tipo = v.g_tipo_exame;
        typ__ondas_matriz& ondas = *v.ondas;
        const float y0 = sng_y1, y1 = sng_y1 + 4096;
        typ__ondas& sel = ondas(tipo, selecionado);
        const float janela = janela_ms(sel.Str_Janela_Temporal);
        // Each trace's curves and marks move by its own transducer's delay
        // over the shown range; only traces of the chosen one's window are drawn.
        const float faixa_exibida = janela / g_sng_fator_latencia;
        auto deslocamento_de = [faixa_exibida](const typ__ondas& t) {
            return gfun__deslocamento_fone_tracado(t.str_tipo_de_fone, faixa_exibida);
        };
        const int64_t cor_moldura = boo_impressao_colorida ? 0x800000 : CINZA_TEXTO;
        // A chosen trace without a signal gets an empty grid, and no other ticked trace is drawn.
        if (!sel.boo_possui_sinal) {
            if (v.cbo__janela_temporal.isEmpty())
                return;
            grade(pic, y0, y1, PRETO, escala, janela, boo_usar_filtro_digital, str_usar_grade_interna, str_inverte_sinal);
            return;
        }
        const QString& tracado_em_analise = g_ini.exame[tipo].str_tracado_em_analise;
        const nomes_picos nomes = gfun__nomes_picos_exame(tipo);
        const uint8_t numero_picos = gfun__numero_picos_exame(tipo);
        const bool odd_ball = tipo == 4 || tipo == 5;
        // The channels each drawn item shows, in drawing order.
        struct item_painel {
            uint8_t codigo, canal_de, canal_ate;
        };
        std::vector<item_painel> itens;
        // Channel 1 is the left ear, 2 the right. The pair lives outside the loop: for an ear text
        // that fits no case it keeps, once the report returns, what the item before it set.
        uint8_t canal_de = 1, canal_ate = 2;
        for (const auto& item : v.lsv__exames) {
            // The chosen trace is drawn whether or not it is ticked.
            if (item.byt_cod_tracado != selecionado && !item.checked)
                continue;
            const QString& ouvido = ondas(tipo, item.byt_cod_tracado).Str_Ouvido_visualizado;
            if (ouvido == QLatin1String("Esquerdo")) {
                canal_de = canal_ate = 1;
            } else if (ouvido == QLatin1String("Direito")) {
                canal_de = canal_ate = 2;
            } else if (ouvido == QLatin1String("Ambos") || item.byt_cod_tracado == selecionado) {
                canal_de = 1;
                canal_ate = 2;
            } else {
                platform::gsub__situacao_nao_prevista(PROC_PAINEL, FORM, platform::LoadResString(30862));
            }
            itens.push_back({item.byt_cod_tracado, canal_de, canal_ate});
            typ__ondas& t = ondas(tipo, item.byt_cod_tracado);
            // Saved before the first call of mede(), since scaling for print changes these heights
            // in the trace itself.
            alturas.push_back({&t, t.Sng_Offset_Sinal, t.sng_posicao_inicio_sinal, t.sng_posicao_rotulo});
        }
        auto repoe_alturas = [&alturas] { repoe(alturas); };
        // The working samples of channel c at the print's scale, with the
        // frequent and rare curves of the odd-ball exams.
        auto prepara = [&](typ__ondas& t, uint8_t c, const QString& escala_impressao, matriz_amostras& trabalho) {
            const int16_t n = vb::CInt(vb::CDbl(t.str_numero_de_amostras));
            // A missing full scale is filled in as 1µV in the trace record itself, because the
            // conversion needs a value to scale from.
            if (t.Str_Fundo_Escala_Sinal_Aquisitado[1].isEmpty())
                t.Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("1µV");
            const matriz_amostras& origem = boo_usar_filtro_digital ? t.sng_sinal_filtrado : t.sng_sinal;
            gsub__aplica_relacao_fundo_escala(trabalho, origem, n, escala_impressao,
                                              t.Str_Fundo_Escala_Sinal_Aquisitado[1], c, t);
            // The frequent curve is two channels past the ear's and the rare one four, both
            // converted from a full scale of their own.
            if (odd_ball)
                for (uint8_t f : {uint8_t(c + 2), uint8_t(c + 4)})
                    gsub__aplica_relacao_fundo_escala(trabalho, origem, n, escala_impressao,
                                                      t.Str_Fundo_Escala_Sinal_Aquisitado[f], f, t);
            return n;
        };
        // The channel whose peak marks are drawn with channel c.
        auto canal_marcas = [&](uint8_t c, uint8_t anterior) -> uint8_t {
            if (!odd_ball)
                return c;
            if (tracado_em_analise == QLatin1String("1"))
                return c;
            if (tracado_em_analise == QLatin1String("2"))
                return uint8_t(c + 4);
            if (tracado_em_analise == QLatin1String("3"))
                return uint8_t(c + 2);
            // Any other setting keeps the channel used before, so callers start `m` at 0 and pass
            // it along.
            return anterior;
        };
        auto marcas_de = [&](const matriz_amostras& trabalho, uint8_t codigo, uint8_t m, float offset, int16_t y_min,
                             int16_t y_max, std::vector<marca_pico>& marcas) {
            // Measuring and drawing share this call, so the space set aside is worked out from the
            // same kind of marks that are drawn. Measuring passes limits far beyond the plot, as
            // the final heights are not settled yet.
            parametros_marcas pm;
            pm.offset = offset;
            pm.y_minimo = y_min;
            pm.y_maximo = y_max;
            pm.x_deslocamento = deslocamento_de(ondas(tipo, codigo));
            pm.fator_latencia = g_sng_fator_latencia;
            pm.linhas_amplitude = boo_linha_amplitude;
            pm.inverter = str_inverte_sinal;
            gfun__marcas_picos_analise(trabalho, tipo, codigo, m, ondas, numero_picos, nomes, pm, marcas);
        };

        // Every curve of the panel at a scale: where it starts and how far
        // it and its marks reach.
        const bool invertida = str_inverte_sinal == QLatin1String("SIM");
        auto mede = [&](const QString& escala_impressao) {
            // Earlier passes have moved the heights, so a pass starts from the saved ones;
            // otherwise it would measure from the heights of the scale before.
            repoe_alturas();
            std::vector<curva_painel> curvas;
            uint8_t m = 0;
            for (const item_painel& it : itens) {
                typ__ondas& t = ondas(tipo, it.codigo);
                if (t.Str_Janela_Temporal != sel.Str_Janela_Temporal)
                    continue;
                for (uint8_t c = it.canal_de; c <= it.canal_ate; ++c) {
                    matriz_amostras trabalho;
                    const int16_t n = prepara(t, c, escala_impressao, trabalho);
                    std::vector<uint8_t> canais{c};
                    if (boo_mostrar_raro_frequente && odd_ball) {
                        canais.push_back(uint8_t(c + 2));
                        canais.push_back(uint8_t(c + 4));
                    }
                    const size_t primeira = curvas.size();
                    for (uint8_t k : canais) {
                        // Sample 1 is the reference for start and reach. Samples hold picture
                        // heights that grow downward, so with s1 = 2048, a smallest of 1500 and a
                        // largest of 2300 the curve reaches 548 up and 252 down; inverted, the two
                        // swap.
                        const float s1 = trabalho(k, 1);
                        float menor = s1, maior = s1;
                        // Both limits count: n comes from stored text and may be larger than the
                        // matrix has positions.
                        for (int i = 1; i <= n && i < NUM_POSICOES_AMOSTRA; ++i) {
                            menor = std::min(menor, trabalho(k, i));
                            maior = std::max(maior, trabalho(k, i));
                        }
                        curva_painel cp;
                        cp.codigo = it.codigo;
                        cp.canal = k;
                        cp.inicio = t.Sng_Offset_Sinal[k] + s1 + y0;
                        // An inverted curve is drawn mirrored about its first point.
                        cp.acima = invertida ? maior - s1 : s1 - menor;
                        cp.abaixo = invertida ? s1 - menor : maior - s1;
                        curvas.push_back(cp);
                    }
                    // The marks and their names stand over the curve they
                    // are drawn on: its band holds them.
                    m = canal_marcas(c, m);
                    for (size_t i = primeira; i < curvas.size(); ++i) {
                        curva_painel& cp = curvas[i];
                        // When the analysed curve is not among those shown, no curve matches and
                        // no room is set aside for its marks.
                        if (cp.canal != m)
                            continue;
                        std::vector<marca_pico> marcas;
                        marcas_de(trabalho, it.codigo, m, t.Sng_Offset_Sinal[m] + y0, -32000, 32000, marcas);
                        for (const marca_pico& mp : marcas) {
                            if (mp.forma == forma_marca::Nenhuma && mp.rotulo.isEmpty())
                                continue;
                            // The figures follow desenha_marcas: a name is written 180 units above
                            // its mark, shapes reach at most 80, and the trough's upright goes 60
                            // below it.
                            const float topo = mp.y - (mp.rotulo.isEmpty() ? 80.0f : 180.0f);
                            float fundo = mp.y + 80.0f;
                            if (mp.linha_amplitude)
                                fundo = std::max(fundo, mp.y_vale + 60.0f);
                            cp.acima = std::max(cp.acima, cp.inicio - topo);
                            cp.abaixo = std::max(cp.abaixo, fundo - cp.inicio);
                        }
                    }
                }
            }
            return curvas;
        };
        // The font has to be set before measuring: TextHeight then gives the line height of the
        // labels, which are also written in Courier New at 9 points.
        pic.setFontName(QStringLiteral("Courier New"));
        pic.setFontSize(9);
        const double linha_rotulo = pic.TextHeight(QStringLiteral("00-000E"));
        // With y0 = 500 the curves may use 500 to 4296; the 300 units below hold the scale note.
        const double topo = y0, fundo = y1 - 300.0;
        // The window's scale, as the screen shows the same curves; a coarser
        // one only when a curve alone would leave the plot at it, and then
        // the first at which every curve fits, which the panel's scale title
        // names.
        QString escala_impressao = escala;
        std::vector<curva_painel> curvas = mede(escala);
        // A negative index, for a scale that is not in the table, keeps the loop from running at
        // all. Otherwise it steps to the next entry and measures again until the curves fit or the
        // table ends, so even the last scale tried may leave a curve too tall.
        const int inicio = indice_fundo_escala_visualizacao(escala);
        for (int i = inicio + 1; inicio >= 0 && i < int(fundo_escala_visualizacao.size())
                                 && !cabem_sozinhas(curvas, topo, fundo, linha_rotulo);
             ++i) {
            escala_impressao = QString::fromUtf16(fundo_escala_visualizacao[size_t(i)].texto);
            curvas = mede(escala_impressao);
        }
        if (!reparte_curvas(curvas, topo, fundo, linha_rotulo))
            aperta_curvas(curvas, topo, fundo, linha_rotulo);
        const bool restaurar_alturas = escala_impressao != escala;
        // Measuring has left the heights of the last scale tried; drawing converts the samples
        // once more and has to start from the saved heights.
        repoe_alturas();

        // The grid comes before cursors and curves so that it lies beneath them, and its title
        // gives the print's scale, not the window's.
        grade(pic, y0, y1, cor_moldura, escala_impressao, janela, boo_usar_filtro_digital, str_usar_grade_interna,
              str_inverte_sinal);
        pic.setForeColor(0x000002);
        gsub__Escreve_Picture(pic, int32_t(vb::RoundHalfEven(110)), int32_t(vb::RoundHalfEven(y1 - 150)), 12, true,
                              QStringLiteral("Escala: ")
                                  + LoadResString(g_ini.str_gerais_escala_dB == QLatin1String("SPL") ? 5114 : 5115));
        if (!sel.str_numero_de_amostras.isEmpty()) {
            pic.setForeColor(0x80);
            for (int k = 0; k < 8; ++k) {
                if (!v.linhas.visivel[size_t(k)])
                    continue;
                double x = v.linhas.left[size_t(k)];
                // A cursor outside the plot is sent to x = -2000, off the picture, instead of
                // being skipped.
                if (x < 100 || x > 898)
                    x = -2000;
                pic.Line(x, 0, x, 4600);
                pic.Line(x, 600, x - 5, 500);
                pic.Line(x, 600, x + 5, 500);
                pic.Line(x, 4500, x - 5, 4600);
                pic.Line(x, 4500, x + 5, 4600);
            }
        }
        auto ajuste_de = [&curvas](uint8_t codigo, uint8_t canal) {
            // Found by trace code and channel; a curve that was not measured gets no shift.
            for (const curva_painel& k : curvas)
                if (k.codigo == codigo && k.canal == canal)
                    return k.ajuste;
            return 0.0f;
        };
        uint8_t m = 0;
        for (const item_painel& it : itens) {
            typ__ondas& t = ondas(tipo, it.codigo);
            for (uint8_t c = it.canal_de; c <= it.canal_ate; ++c) {
                const int64_t cor = boo_impressao_colorida ? (c == 1 ? 0xFF0000 : 0x0000FF) : PRETO;
                if (t.Str_Janela_Temporal != sel.Str_Janela_Temporal)
                    continue;
                matriz_amostras trabalho;
                const int16_t n = prepara(t, c, escala_impressao, trabalho);
                m = canal_marcas(c, m);
                const float correcao_rotulo = nivel_nhl::correcao_estimulo(t, g_ini.str_gerais_escala_dB);
                // The row the print gives this curve; the trace record keeps
                // the acquisition window's height.
                const float ajuste = ajuste_de(it.codigo, c);
                const float deslocamento = deslocamento_de(t);
                float primeiro = 1;
                gsub__plota_sinal(trabalho, n, pic, int32_t(cor), t.Sng_Offset_Sinal[c] + ajuste + y0, int16_t(y0),
                                  int16_t(y1), 100, 898, c, deslocamento, str_inverte_sinal, primeiro);
                // The plotting call may change `primeiro`, and the label takes its height from
                // that sample; the clamp keeps it a valid position.
                const int k = std::clamp(int(primeiro), 0, NUM_POSICOES_AMOSTRA - 1);
                // Mirrored curves are measured from the other edge of the 4096 units: a sample at
                // 1500 puts the label at 2596. This writes to the trace record, not just to the
                // print.
                t.sng_posicao_rotulo[c] = str_inverte_sinal != QLatin1String("NAO") ? 4096 - trabalho(c, k)
                                                                                     : trabalho(c, k);
                float y_rotulo = t.Sng_Offset_Sinal[c] + ajuste + t.sng_posicao_rotulo[c] + y0;
                gsub__insere_rotulo_sinal_plotado(t.str_rotulo_tracado, pic, int32_t(cor), 2, y_rotulo,
                                                  QStringLiteral("Courier New"), 9, correcao_rotulo);
                if (boo_mostrar_raro_frequente && odd_ball) {
                    for (uint8_t f : {uint8_t(c + 2), uint8_t(c + 4)}) {
                        const float ajuste_f = ajuste_de(it.codigo, f);
                        float ignorado = 1;
                        gsub__plota_sinal(trabalho, n, pic, int32_t(cor), t.Sng_Offset_Sinal[f] + ajuste_f + y0,
                                          int16_t(y0), int16_t(y1), 100, 898, f, deslocamento, str_inverte_sinal,
                                          ignorado);
                        t.sng_posicao_rotulo[f] = trabalho(f, 1);
                        float y_f = t.Sng_Offset_Sinal[f] + ajuste_f + t.sng_posicao_rotulo[f] + y0;
                        gsub__insere_rotulo_sinal_plotado(
                            t.str_rotulo_tracado + (f == c + 2 ? QStringLiteral("-Fr") : QStringLiteral("-Ra")), pic,
                            int32_t(cor), 2, y_f, QStringLiteral("Courier New"), 9, correcao_rotulo);
                    }
                }
                std::vector<marca_pico> marcas;
                // The offset includes the shift of channel `m`, not of `c`, so the marks move with
                // the curve they belong to. The plot's edges are passed this time as the limits.
                marcas_de(trabalho, it.codigo, m, t.Sng_Offset_Sinal[m] + ajuste_de(it.codigo, m) + y0, int16_t(y0),
                          int16_t(y1), marcas);
                // In black and white the marks take the colour of their curve.
                if (boo_impressao_colorida)
                    desenha_marcas(pic, marcas, 0x008000, 0x808080, 0x0080FF);
                else
                    desenha_marcas(pic, marcas, cor, cor, cor);
            }
        }
        // Blanks the strip above the plot, from 0 to 490, where cursors and tall curves may have
        // run over. The page title goes there afterwards, so the panel has to be drawn before it.
        pic.LineBoxFilled(100, 0, 900, y0 - 10, BRANCO);
        // With the window's own scale the heights and label places are left as the drawing set
        // them.
        if (restaurar_alturas)
            repoe_alturas();
    } catch (const std::exception& e) {
        // A panel that fails half-way leaves the window's traces as they were.
        repoe(alturas);
        platform::gsub__erro_padrao(PROC_PAINEL, FORM, e);
    }
}

resultado desenha_pagina_exame(platform::PictureBox& pic, vista_aquisicao& v, const opcoes_pagina& o)
{
    // Has to come first: it may tick the chosen trace, and the rows counted further down are those
    // of ticked traces.
    const selecao s = selecao_tracados(v);
    // The three checks return before the picture is touched, so a refused page leaves it as it
    // was.
    if (s.tracados == 0) {
        platform::MsgBox(platform::LoadResString(30831),
                         platform::vbInformation);
        return resultado::sem_tracado;
    }
    if (s.tracados > MAXIMO_TRACADOS) {
        platform::MsgBox(LoadResString(5530), platform::vbInformation);
        return resultado::tracados_demais;
    }
    if (s.sinais > MAXIMO_SINAIS) {
        platform::MsgBox(LoadResString(5860), platform::vbInformation);
        return resultado::sinais_demais;
    }
    const uint8_t tipo = v.g_tipo_exame;
    typ__ondas_matriz& ondas = *v.ondas;
    const cores_pagina cores = cores_da_pagina(o.colorido);

    // The differences' value lines past their table's room move the result
    // table down by as much.
    std::optional<secao_diferencas> secao;
    // Only type 1 has the differences section. It is prepared here and drawn later, because
    // `abaixo` has to be known before the picture gets its size.
    if (tipo == 1) {
        try {
            secao = prepara_diferencas(v, o.colorido);
        } catch (const std::exception&) {
            // Values that do not convert leave the section's frames empty.
            secao = secao_diferencas{};
        }
    }
    const double abaixo = secao ? secao->abaixo : 0;
    // Rows below the picture's foot would be cut: the picture grows instead.
    int linhas = 0;
    for (const auto& item : v.lsv__exames)
        if (item.checked)
            linhas += linhas_do_tracado(ondas(tipo, item.byt_cod_tracado));
    // Rows past the result table's foot take its frame down with them, so
    // that none is printed across or under its lines.
    const double fim_linhas = 7480.0 + abaixo + linhas * 135.0 + 40.0;
    // With `abaixo` at 0, 18 rows end at 9950 and fit above the frame's foot at 10080. With 20
    // rows the end is 10220: the foot moves down by 140 and `ultima` becomes 10370, a factor of
    // about 1.027.
    const double alonga = std::max(0.0, fim_linhas - (10080.0 + abaixo));
    double ultima = 7480.0 + abaixo + linhas * 135.0 + 150.0;
    if (alonga > 0)
        ultima = std::max(ultima, 10200.0 + abaixo + alonga + 30.0);
    // The result table's frame moves down whole.
    const double fator = std::max({1.0, ultima / 10100.0, (10100.0 + abaixo) / 10100.0});

    // Pixels and scale grow by the same `fator`, and the white background is set before Cls so
    // that the clearing uses it.
    pic.resize(LARGURA_PIXELS, int(std::ceil(ALTURA_PIXELS * fator)));
    pic.setBackColor(BRANCO);
    pic.Cls();
    // The panel works in a scale of its own, 1911 by 9878.5, and leaves font and colour changed;
    // the lines after it set scale, colour and font again.
    configura(pic, 9878.5, 1911, fator);
    sub__imprimi_sinal_aquisitado_e_faixa_analise(pic, v, 500, o.filtro_digital, o.colorido, v.key_p300_raro_frequente,
                                                  v.key_linha_amplitude, o.grade ? QStringLiteral("SIM") : QStringLiteral("NAO"),
                                                  g_ini.exame[tipo].str_inverter_sinal);
    configura(pic, 10100, 1830, fator);
    pic.setForeColor(PRETO);
    pic.setFontName(QStringLiteral("Courier New"));
    gsub__Escreve_Picture(pic, 650, 50, 24, true, QStringLiteral("Exame realizado ") + v.g_nome_tipo_exame);
    if (secao) {
        try {
            desenha_diferencas(pic, *secao, cores, fator);
        } catch (const std::exception&) {
            // The section may have failed while its own scale was set; without this the rest of
            // the page would be drawn in the wrong units.
            configura(pic, 10100, 1830, fator);
        }
    }
    // Stimulus-properties frame and headings, as tall as the differences
    // table beside it.
    const double larg = (tipo == 4 || tipo == 5) ? 700 : 0;
    const double pe = 6980 + abaixo;
    pic.LineBox(5, 4960, 855 + larg, pe, cores.moldura);
    pic.LineBox(5, 4960, 855 + larg, 5200, cores.moldura);
    pic.LineBox(5, 5200, 855 + larg, 5370, cores.moldura);
    pic.setForeColor(PRETO);
    pic.setFontName(QStringLiteral("Courier New"));
    pic.LineBox(5, 5200, 45, pe, cores.moldura);
    pic.LineBox(190, 5200, 285, pe, cores.moldura);
    pic.LineBox(385, 5200, 490, pe, cores.moldura);
    gsub__Escreve_Picture(pic, 15, 4980, 16, true, QStringLiteral("PROPRIEDADES DO ESTÍMULO"));
    gsub__Escreve_Picture(pic, 15, 5210, 13, true,
                          QStringLiteral("EX Frequencia  Gerados Rejeit.  Mascar.  Tipo de Estímulo"));

    // Result-table heading.
    const nomes_picos nomes = gfun__nomes_picos_exame(tipo);
    const par_canais par = canais_resultado(tipo, g_ini.exame[tipo].str_tracado_em_analise);
    const std::optional<QString> colunas = colunas_resultado(tipo, nomes);
    // Frames and panel are already drawn at this point; the page stays as it is, without a result
    // table.
    if (!colunas) {
        platform::MsgBox(platform::LoadResString(30832),
                         platform::vbOKOnly);
        return resultado::sem_tabela;
    }
    const geometria g = geometria_tabela(tipo, contagem_colunas(tipo, nomes));
    const double d = abaixo;
    pic.LineBox(5, g.topo + d, g.direita, 10080 + d + alonga, cores.moldura);
    pic.LineBox(5, 7050 + d, g.direita_titulo > 0 ? g.direita_titulo : g.direita, 7270 + d, cores.moldura);
    pic.LineBox(5, 7270 + d, g.direita, 7270 + 160 + d, cores.moldura);
    gsub__Escreve_Picture(pic, 15, int32_t(g.y_texto + d), 11, true, *colunas);
    pic.LineBox(5, 7270 + d, 42, 10200 + d + alonga, cores.moldura);
    pic.LineBox(108, 7270 + d, 150, 10200 + d + alonga, cores.moldura);
    for (double x : g.regras)
        pic.Line(x, 7270 + d, x, 10200 + d + alonga, cores.moldura);
    grupos_tabela(pic, tipo, g.f, par.titulo, cores.moldura, d, alonga);

    // One stimulus row and the result rows per ticked trace.
    configura(pic, 10100, 2000, fator);
    pic.setForeColor(PRETO);
    // Stimulus rows start at 7490 - 2120 = 5370, the foot of their heading, 145 apart. Result rows
    // start 50 units below their heading's foot at 7430, moved by `abaixo`, and their step of 135
    // is the one the height above was worked out with.
    int32_t linha_tabela = 7490, linha_resultado = 7480 + int32_t(abaixo);
    for (const auto& item : v.lsv__exames) {
        if (!item.checked)
            continue;
        try {
            const typ__ondas& t = ondas(tipo, item.byt_cod_tracado);
            gsub__Escreve_Picture(pic, 12, linha_tabela - 2120, 13, false,
                                  linha_estimulo(t, item.byt_cod_tracado, tipo, g_ini.str_gerais_escala_dB));
            for (const QString& r : linhas_resultado(t, item.byt_cod_tracado, tipo, par, nomes,
                                                     g_ini.str_gerais_escala_dB)) {
                gsub__Escreve_Picture(pic, 14, linha_resultado, 11, false, r);
                linha_resultado += 135;
            }
        } catch (const std::exception&) {
            // A trace whose values do not convert keeps its place empty.
        }
        // Outside the try block, so the stimulus rows of later traces stay in place after a
        // failure; the result rows move on with the lines written and close up.
        linha_tabela += 145;
    }
    return resultado::construida;
}

bool vista_de_consulta(vista_aquisicao& v, int32_t id_paciente, int32_t id_indice_consulta, uint8_t tipo_exame)
{
    uint8_t tipo_carga = 0;
    // A failed load returns before the view's list and boxes are changed.
    if (!gfun__carrega_exames(id_paciente, id_indice_consulta, 0, tipo_carga, *v.ondas))
        return false;
    v.g_tipo_exame = tipo_exame;
    static const char* const nomes_tipos[] = {"", "BERA", "MLR", "LLR", "P300", "MMN", "SSP", "EcochG", "VEMP", "EEG"};
    v.g_nome_tipo_exame = tipo_exame <= 9 ? QString::fromLatin1(nomes_tipos[tipo_exame]) : QString();
    v.lsv__exames.clear();
    v.cbo__tracados.clear();
    v.cbo__tracados_itens = 0;
    typ__ondas_matriz& ondas = *v.ondas;
    // A type outside the loaded range is no failure: the list stays empty, and
    // desenha_pagina_exame then reports that there is no trace to print.
    if (tipo_exame < ondas.tipo_inicial() || tipo_exame > ondas.tipo_final())
        return true;
    for (int codigo = ondas.exame_inicial(); codigo <= ondas.exame_final(); ++codigo) {
        const typ__ondas& t = ondas(tipo_exame, codigo);
        if (t.Id_exame.isEmpty() || t.Id_exame == QLatin1String("---"))
            continue;
        v.lsv__exames.push_back({uint8_t(codigo), t.boo_possui_sinal});
        ++v.cbo__tracados_itens;
        // The first trace with a signal becomes the chosen one and gives the time window and
        // amplitude scale. If no trace has a signal, the box stays empty and nothing is chosen.
        if (v.cbo__tracados.isEmpty() && t.boo_possui_sinal) {
            v.cbo__tracados = QString::number(codigo);
            v.cbo__janela_temporal = t.Str_Janela_Temporal;
            v.cbo__amplitudes = t.Str_Fundo_Escala_Sinal_Aquisitado[1].isEmpty()
                                    ? QStringLiteral("1µV") : t.Str_Fundo_Escala_Sinal_Aquisitado[1];
        }
    }
    return true;
}

} // namespace pagina_exame
