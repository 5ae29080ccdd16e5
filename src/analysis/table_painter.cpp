#include "analysis/table_painter.h"

#include "platform/picture_files.h"

#include "analysis/analysis_common.h"
#include "analysis/criteria_limits.h"
#include "analysis/results_table.h"
#include "config/typ_ini.h"
#include "display/signal_picture.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t AZUL = 0xFF0000;       // RGB(0, 0, 255)
constexpr int64_t VERMELHO = 0x0000FF;   // RGB(255, 0, 0)
constexpr int64_t BRANCO = 0xFFFFFF;
constexpr int64_t PRETO = 0;

[[noreturn]] void erro(int numero, const char* texto)
{
    throw platform::RuntimeError(numero, QString::fromLatin1(texto));
}

// Text at (x, y) with a size and weight (the printing service of the reports).
void escreve(platform::PictureBox& p, double x, double y, double tamanho, bool negrito, const QString& texto)
{
    p.setFontSize(tamanho);
    p.setFontBold(negrito);
    p.setCurrentX(x);
    p.setCurrentY(y);
    p.Print(texto);
}

// The face of the same height a cell's figures take when the table's own
// face is too wide for their cell (three-figure latencies, negative
// amplitudes at the 800 layout): a narrower face whose figures stay
// distinct at this size. Squeezed, figures are misread; a label of letters
// is still known squeezed, and keeps the table's face.
const QString FACE_ESTREITA = QStringLiteral("Arial");

// A cell's text stands at least one clear pixel from the rules on both
// sides, as painted: a letter touching a rule is read with it ("I-III"
// against the frame reads "FIII"). A text that would have to be squeezed
// below this width to keep that margin (the "An" titles of the 800 layout,
// two characters wide) is drawn edge to edge between its rules instead, as
// the system draws it.
constexpr int FOLGA_PIXELS = 1;
constexpr int LARGURA_MINIMA_COM_FOLGA = 70;

// Where a cell's text may stand, in pixels of the picture: its origin from
// `origem_minima` on (inside the cell), its ink from `primeira` to `ultima`,
// and its advance, the blanks after it aside, ending by `fim`.
struct LugarTexto {
    int origem_minima = 0, primeira = 0, ultima = 0;
    double fim = 0;
};

QString sem_brancos_finais(const QString& texto)
{
    QString visivel = texto;
    while (!visivel.isEmpty() && visivel.back().isSpace())
        visivel.chop(1);
    return visivel;
}

// A piece of a cell's text in its face and width. A cell's text is one
// piece; a value whose figures keep their width while its unit's letters
// give way is two, the unit printed where the figures' advance ends.
struct Pedaco {
    QString texto;
    QString face;
    int largura = 100;
};

void usa(platform::PictureBox& p, const Pedaco& d)
{
    p.setFontName(d.face);
    p.setFontStretch(d.largura);
}

// The x (user units) of each piece printed from the whole-pixel origin
// `origem`: a quarter pixel into it, where the pieces are measured, so
// that moved by whole pixels they ink the same pixels moved.
std::vector<double> posicoes(platform::PictureBox& p, const std::vector<Pedaco>& pedacos, int origem)
{
    std::vector<double> xs;
    double x = p.from_px_x(origem + 0.25);
    for (const Pedaco& d : pedacos) {
        xs.push_back(x);
        usa(p, d);
        x += p.TextWidth(d.texto);
    }
    return xs;
}

// The whole-pixel origins at which the pieces stand in their place: from
// `de` to `ate`; none when `de` > `ate`.
std::pair<int, int> origens(platform::PictureBox& p, const std::vector<Pedaco>& pedacos, double y, const LugarTexto& l)
{
    const std::vector<double> xs = posicoes(p, pedacos, l.origem_minima);
    QRect tinta;
    for (size_t i = 0; i < pedacos.size(); ++i) {
        usa(p, pedacos[i]);
        tinta |= p.TextInk(pedacos[i].texto, xs[i], y);
    }
    const double fim_texto = p.to_px_x(xs.back() + p.TextWidth(sem_brancos_finais(pedacos.back().texto)));
    const int ate_avanco = l.origem_minima + int(std::floor(l.fim - fim_texto));
    if (tinta.isEmpty())
        return {l.origem_minima, ate_avanco};
    const int a = tinta.left() - l.origem_minima, b = tinta.right() - l.origem_minima;
    return {std::max(l.origem_minima, l.primeira - a), std::min(l.ultima - b, ate_avanco)};
}

bool cabe(platform::PictureBox& p, const std::vector<Pedaco>& pedacos, double y, const LugarTexto& l)
{
    const auto [de, ate] = origens(p, pedacos, y, l);
    return de <= ate;
}

// The width (percent of the face's own) at which the last piece, in its
// face, lets the pieces fit their place: 100 when they fit as they are.
int largura_ajustada(platform::PictureBox& p, std::vector<Pedaco>& pedacos, double y, const LugarTexto& l)
{
    Pedaco& ultimo = pedacos.back();
    for (ultimo.largura = 100; ultimo.largura > 50 && !cabe(p, pedacos, y, l); --ultimo.largura)
        ;
    return ultimo.largura;
}

bool tem_algarismo(const QString& texto)
{
    return texto.contains(QRegularExpression(QStringLiteral("[0-9]")));
}

// The pieces a cell's text is drawn in to fit its place: the table's own
// face when it fits; else, for a value, the narrow face when that fits,
// then its figures at full width in either face with its unit's letters
// narrower; else the face that needs the least squeezing. Squeezed,
// figures are misread; a unit's letters are still known.
std::vector<Pedaco> ajusta_face(platform::PictureBox& p, const QString& face, const QString& texto, double y,
                                const LugarTexto& l)
{
    std::vector<Pedaco> propria{{texto, face}};
    if (largura_ajustada(p, propria, y, l) == 100 || !tem_algarismo(texto))
        return propria;
    std::vector<Pedaco> estreita{{texto, FACE_ESTREITA}};
    if (largura_ajustada(p, estreita, y, l) == 100)
        return estreita;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(.*[0-9])([^0-9\\s]+\\s*)$")).match(texto);
    if (m.hasMatch())
        for (const QString& f : {face, FACE_ESTREITA}) {
            std::vector<Pedaco> partes{{m.captured(1), f}, {m.captured(2), f}};
            if (largura_ajustada(p, partes, y, l) >= LARGURA_MINIMA_COM_FOLGA)
                return partes;
        }
    return estreita.front().largura > propria.front().largura ? estreita : propria;
}

// The pixel columns a rule at `x` (user units) inks, drawn `largura` wide
// from `y1` to `y2`.
QRect colunas_regra(platform::PictureBox& p, double x, double y1, double y2, int largura)
{
    const int antes = p.DrawWidth();
    p.setDrawWidth(largura);
    const QRect r = p.LineInk(x, y1, x, y2);
    p.setDrawWidth(antes);
    return r;
}

// Fits, places and prints a cell's text between the rules at `direita`
// (user units) and before it, which ink the columns `regra_esquerda` and
// `regra_direita`: where the system prints it (x, y), on the pixel it falls
// in, moved by whole pixels just enough to stand clear of both. The
// picture's face and width are left as found.
void imprime_na_celula(platform::PictureBox& p, const QString& texto, double x, double y, double direita,
                       const QRect& regra_esquerda, const QRect& regra_direita, double tamanho, bool negrito)
{
    const QString face = p.FontName();
    LugarTexto l;
    l.origem_minima = regra_esquerda.right() + 1;
    l.primeira = regra_esquerda.right() + 1 + FOLGA_PIXELS;
    l.ultima = regra_direita.left() - 1 - FOLGA_PIXELS;
    l.fim = p.to_px_x(direita) + 0.25;
    std::vector<Pedaco> pedacos = ajusta_face(p, face, texto, y, l);
    if (pedacos.back().largura < LARGURA_MINIMA_COM_FOLGA) {
        l.primeira = regra_esquerda.right() + 1;
        l.ultima = regra_direita.left() - 1;
        pedacos = ajusta_face(p, face, texto, y, l);
    }
    const auto [de, ate] = origens(p, pedacos, y, l);
    const int origem = std::max(de, std::min(int(std::floor(p.to_px_x(x))), ate));
    const std::vector<double> xs = posicoes(p, pedacos, origem);
    for (size_t i = 0; i < pedacos.size(); ++i) {
        usa(p, pedacos[i]);
        escreve(p, xs[i], y, tamanho, negrito, pedacos[i].texto);
    }
    p.setFontName(face);
    p.setFontStretch(100);
}

int largura_campo(const QString& campo)
{
    bool ok = false;
    const int w = campo.trimmed().toInt(&ok);
    if (!ok)
        erro(13, "Type mismatch");
    return w;
}

// The picture's fill style, draw style and width, put back on leaving.
class EstilosGuardados {
public:
    explicit EstilosGuardados(platform::PictureBox& p)
        : p_(p), preenchimento_(p.FillStyle()), estilo_(p.DrawStyle()), largura_(p.DrawWidth())
    {
    }
    ~EstilosGuardados()
    {
        p_.setFillStyle(preenchimento_);
        p_.setDrawStyle(estilo_);
        p_.setDrawWidth(largura_);
    }

private:
    platform::PictureBox& p_;
    int preenchimento_, estilo_, largura_;
};

void triangulo(platform::PictureBox& p, float xa, float xb, float yb, float xt, float yt, int64_t cor)
{
    p.Line(xa, yb, xb, yb, cor);
    p.Line(xb, yb, xt, yt, cor);
    p.Line(xt, yt, xa, yb, cor);
}

} // namespace

void gsub__analise_monta_tabela(platform::PictureBox& p, std::vector<QString>& linhas, float X0, float Y0, float CW,
                                float RH, float tamanho_fonte, const QString& titulo, bool colorir_cabecalho,
                                int64_t cor_linhas, int64_t cor_cabecalho, int64_t cor_texto)
{
    try {
        if (linhas.size() < 2)
            erro(9, "Subscript out of range");
        int total = 0;
        for (const QString& c : linhas[1].split(QLatin1Char(';')))
            total += largura_campo(c.split(QLatin1Char('#')).value(1));
        size_t k = 0;
        for (const QString& l : linhas)
            k += l.isEmpty() ? 0 : 1;
        linhas.resize(k + 1);

        const QString face = p.FontName();
        const int cw = int(vb::RoundHalfEven(double(CW), 0));
        const long largura = long(cw) * total;
        if (largura > 32767 || largura < -32768)
            erro(6, "Overflow");
        const float XR = X0 + float(largura) + 25;
        const float YB = Y0 + RH * float(k + 1);

        p.setDrawWidth(2);
        p.LineBox(X0, Y0, XR, YB, cor_linhas);
        p.setForeColor(cor_texto);
        const double x_titulo = X0 + double(largura / 2) - (double(titulo.size()) / 2.0) * cw;
        escreve(p, vb::RoundHalfEven(x_titulo, 0), vb::RoundHalfEven(double(Y0), 0), tamanho_fonte, true, titulo);
        p.Line(X0, Y0 + RH, XR, Y0 + RH, cor_linhas);
        p.setDrawWidth(1);

        float y = Y0 + 2 * RH;
        for (size_t l = 0; l <= k; ++l) {
            if (linhas[l].isEmpty())
                continue;
            p.Line(X0, y, XR, y, cor_linhas);
            const QStringList celulas = linhas[l].split(QLatin1Char(';'));
            double x = 0;
            bool mesclando = false;
            for (int c = 0; c < celulas.size(); ++c) {
                const QStringList f = celulas[c].split(QLatin1Char('#'));
                if (f.size() < 7)
                    erro(9, "Subscript out of range");
                int64_t cor = cor_texto;
                if (f[5] == QLatin1String("1"))
                    cor = AZUL;
                else if (f[5] == QLatin1String("2"))
                    cor = VERMELHO;
                else if (l == 1 && colorir_cabecalho)
                    cor = cor_cabecalho;
                p.setForeColor(cor);
                const int w = largura_campo(f[1]);
                const uint8_t alinhamento = f[2] == QLatin1String("E") ? 0 : f[2] == QLatin1String("D") ? 1 : 2;
                const QString texto = gfun__formata_caracter(f[6], int16_t(w), alinhamento);
                const bool negrito = f[3] == QLatin1String("B");
                const bool imprime = f[0] != QLatin1String("M") || !mesclando;
                mesclando = f[0] == QLatin1String("M");
                const double x_seguinte = vb::RoundHalfEven(double(CW) * w + x, 0);
                if (imprime) {
                    p.setFontSize(tamanho_fonte);
                    p.setFontBold(negrito);
                    // The cells are measured in characters of the system's
                    // narrow font; a wider face keeps its height and is drawn
                    // narrower, so that no text reaches its cell's rules (the
                    // frame's sides, 2 wide, for the first and last cells).
                    const double topo = vb::RoundHalfEven(double(y - RH), 0);
                    const bool ultima = c + 1 == celulas.size();
                    const QRect esquerda = colunas_regra(p, X0 + float(x), y - RH + 10, y - 10, x == 0 ? 2 : 1);
                    const QRect direita =
                        colunas_regra(p, ultima ? XR : X0 + float(x_seguinte), y - RH + 10, y - 10, ultima ? 2 : 1);
                    imprime_na_celula(p, texto, vb::RoundHalfEven(X0 + 25 + x, 0), topo, ultima ? XR : X0 + x_seguinte,
                                      esquerda, direita, tamanho_fonte, negrito);
                }
                x = x_seguinte;
                if (c + 1 < celulas.size()) {
                    if (celulas[c + 1].startsWith(QLatin1String("N#")))
                        mesclando = false;
                    p.Line(X0 + x, y - RH + 10, X0 + x, y - 10, mesclando ? BRANCO : cor_linhas);
                }
            }
            y += RH;
        }
        p.setDrawWidth(2);
        p.LineBox(X0, Y0, XR, YB, cor_linhas);
        p.setDrawWidth(1);
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("gsub__analise_monta_tabela"), e);
    }
}

void sub__plota_simbolos_analise(platform::PictureBox& p, float X, float Y, uint8_t tipo, uint8_t slot, int64_t cor1,
                                 int64_t cor2, uint8_t analise)
{
    try {
        EstilosGuardados guarda(p);
        if (g_ini.str_aquisicao_tipo_marcacao_analise != QLatin1String("SIMBOLOGIA"))
            return;
        p.setFillStyle(platform::vbFSTransparent);
        p.setDrawStyle(platform::vbDash);
        p.setDrawWidth(2);
        if (tipo == EXAME_ECOCHG && slot == 1) {
            p.Line(X - 52, Y, X + 52, Y, cor2);
            return;
        }
        switch (analise) {
        case 1: p.Circle(X, Y, 67, cor1); break;
        case 2: p.LineBox(X - 52, Y - 50, X + 52, Y + 50, cor1); break;
        case 3: triangulo(p, X - 53, X + 53, Y + 50, X - 2, Y - 75, cor2); break;
        case 4:
            p.Line(X - 52, Y + 50, X + 52, Y - 50, cor2);
            p.Line(X - 52, Y - 50, X + 52, Y + 50, cor2);
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("sub__plota_simbolos_analise"), e);
    }
}

void gsub__tabela_atualiza_picos(platform::PictureBox& p, uint8_t tipo, uint8_t tracado, const nomes_picos& nomes,
                                 uint8_t numero_picos, const QString& nome_tipo_exame, const typ__ondas_matriz& ondas,
                                 double largura_twips)
{
    try {
        gsub__configura_picture(p, 5000, 5000, platform::vbUser);
        p.setBackColor(0xC0FFFF);  // RGB(255, 255, 192)
        p.Cls();
        const bool largo = largura_twips > 5000;
        const tabela_resultados t =
            gfun__monta_tabela_resultados(tipo, tracado, nomes, numero_picos, nome_tipo_exame, ondas, largo);
        for (const simbolo_tabela& s : t.simbolos)
            sub__plota_simbolos_analise(p, s.x, s.y, tipo, s.slot, 0x008000, 0x808080, s.analise);
        p.setForeColor(PRETO);
        p.setFontName(t.fonte);
        std::vector<QString> linhas(t.linhas.begin(), t.linhas.begin() + t.ultima_linha + 1);
        // The narrow picture of the 800 layout keeps its own small font at
        // full size: shrunk with the picture, the figures drop to a few
        // pixels and are misread.
        gsub__analise_monta_tabela(p, linhas, 50, 50, 114, t.altura_linha, t.tamanho_fonte, t.titulo, true, 0x800000,
                                   PRETO, PRETO);
        p.setForeColor(PRETO);
    } catch (const std::exception& e) {
        analise::reporta(QStringLiteral("gsub__tabela_atualiza_picos"), e);
    }
}

void gsub__desenha_marcas_picos(platform::PictureBox& p, const std::vector<marca_pico>& marcas, int64_t cor1,
                                int64_t cor2, int64_t cor_rotulo)
{
    EstilosGuardados guarda(p);
    const int64_t cor_texto = p.ForeColor();
    for (const marca_pico& m : marcas) {
        const int64_t cor = m.segunda_cor ? cor2 : cor1;
        p.setFillStyle(platform::vbFSTransparent);
        p.setDrawStyle(platform::vbDash);
        p.setDrawWidth(2);
        const float X = m.x, Y = m.y;
        switch (m.forma) {
        case forma_marca::Circulo: p.Circle(X, Y, 10, cor); break;
        case forma_marca::Retangulo:
            p.LineBox(X - 8, Y - 45, X + 8, Y + 45, cor);
            p.Circle(X, Y, 1, cor);
            break;
        case forma_marca::Triangulo: triangulo(p, X - 10, X + 10, Y + 40, X, Y - 80, cor); break;
        case forma_marca::Cruz:
            p.Line(X - 8, Y + 45, X + 8, Y - 45, cor);
            p.Line(X - 8, Y - 45, X + 8, Y + 45, cor);
            break;
        case forma_marca::Traco: p.Line(X, Y - 70, X, Y + 70, cor); break;
        case forma_marca::LinhaBase:
            p.Circle(X, Y, 4, cor);
            p.setDrawWidth(1);
            p.Line(100, Y, 898, Y, cor);
            break;
        case forma_marca::Nenhuma: break;
        }
        if (!m.rotulo.isEmpty()) {
            p.setForeColor(cor_rotulo);
            p.setFontBold(true);
            p.setCurrentX(X + 10);
            p.setCurrentY(Y - 180);
            p.Print(m.rotulo);
            p.setForeColor(cor_texto);
            p.setFontBold(false);
        }
        if (m.linha_amplitude) {
            p.setDrawStyle(platform::vbSolid);
            p.setDrawWidth(1);
            p.Line(X, Y, m.x_vale, m.y_vale, PRETO);
            p.setDrawWidth(2);
            p.Line(m.x_vale, m.y_vale - 60, m.x_vale, m.y_vale + 60, VERMELHO);
        }
    }
}

void gsub__plota_picos_analise(platform::PictureBox& picture, const matriz_amostras& amostras, uint8_t tipo,
                               uint8_t tracado, uint8_t canal, const typ__ondas_matriz& ondas, uint8_t numero_picos,
                               const nomes_picos& nomes, const parametros_marcas& p, int64_t cor1, int64_t cor2,
                               int64_t cor_rotulo)
{
    std::vector<marca_pico> marcas;
    gfun__marcas_picos_analise(amostras, tipo, tracado, canal, ondas, numero_picos, nomes, p, marcas);
    gsub__desenha_marcas_picos(picture, marcas, cor1, cor2, cor_rotulo);
}

std::vector<ponto_faixa_onda_v> gfun__faixa_normal_onda_v(int32_t id_criterio)
{
    std::vector<typ__limites_analise> limites;
    std::vector<ponto_faixa_onda_v> v;
    if (!gsub__carrega_limites_analise(limites, id_criterio))
        return v;
    for (size_t i = 1; i < limites.size(); ++i)
        v.push_back({int(vb::Val(limites[i].FaixaEstimulo.left(3))), limites[i].dado(DADO_LATENCIA, 5),
                     limites[i].dado(DADO_TOLERANCIA_LATENCIA, 5)});
    return v;
}

QString gfun__nome_figura_bmp(const QString& prefixo, const QDate& data)
{
    return prefixo + data.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".bmp");
}

bool gsub__salva_figura_bmp(const platform::PictureBox& figura, const QString& prefixo, const QString& pasta,
                            const QString& procedimento)
{
    try {
        const QString proposto = QDir(pasta).filePath(gfun__nome_figura_bmp(prefixo, QDate::currentDate()));
        QString nome;
        for (;;) {
            nome = platform::GetSaveFileName(platform::LoadResString(95), proposto, platform::LoadResString(31042));
            if (nome.isEmpty())
                return false;
            // The dialog's default extension is "bmp": a name typed without
            // one is saved as a bitmap. The dialog asked about the name as
            // typed, so a bitmap of that name is asked about here.
            if (QFileInfo(nome).suffix().isEmpty()) {
                nome += nome.endsWith(QLatin1Char('.')) ? QStringLiteral("bmp") : QStringLiteral(".bmp");
                if (QFileInfo::exists(nome)
                    && platform::MsgBox(platform::LoadResString(31046).arg(QFileInfo(nome).fileName()),
                                        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2)
                           != platform::vbYes)
                    continue;
            }
            if (nome.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
                break;
            platform::MsgBox(nome + platform::LoadResString(683), platform::vbExclamation);
        }
        // The program's one picture writer: 192 dpi, quality 80, through a
        // temporary file; a failure is shown there.
        return gfun__salva_picture_bmp(figura.image(), nome, 80);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedimento, QStringLiteral("mdi__22_potencial"), e);
        return false;
    }
}
