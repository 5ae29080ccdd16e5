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

QString sem_brancos_finais(const QString& texto)
{
    QString visivel = texto;
    while (!visivel.isEmpty() && visivel.back().isSpace())
        visivel.chop(1);
    return visivel;
}

// The width (percent of the face's own) at which the text, without its
// trailing blanks, fits in `espaco` user units of the picture in the
// picture's current face: 100 when it fits as it is.
int largura_ajustada(platform::PictureBox& p, const QString& texto, double espaco)
{
    const QString visivel = sem_brancos_finais(texto);
    p.setFontStretch(100);
    const double largura = p.TextWidth(visivel);
    if (visivel.isEmpty() || espaco <= 0 || largura <= espaco)
        return 100;
    int percentual = std::max(50, int(std::floor(100.0 * espaco / largura)));
    for (p.setFontStretch(percentual); percentual > 50 && p.TextWidth(visivel) > espaco;
         p.setFontStretch(percentual))
        --percentual;
    return percentual;
}

// Sets the face and width a cell's text is drawn in to fit `espaco`: the
// table's own face when it fits; else, for figures, the narrow face when
// that fits; else the face that needs the least squeezing.
void ajusta_face(platform::PictureBox& p, const QString& face, const QString& texto, double espaco)
{
    p.setFontName(face);
    const int propria = largura_ajustada(p, texto, espaco);
    if (propria == 100 || !texto.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return;
    p.setFontName(FACE_ESTREITA);
    const int estreita = largura_ajustada(p, texto, espaco);
    if (estreita > propria) {
        p.setFontStretch(estreita);
        return;
    }
    p.setFontName(face);
    p.setFontStretch(propria);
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
                if (imprime) {
                    p.setFontSize(tamanho_fonte);
                    p.setFontBold(negrito);
                    // The cells are measured in characters of the system's
                    // narrow font; a wider face keeps its height and is drawn
                    // narrower, so that no text runs past its cell's rule.
                    ajusta_face(p, face, texto, double(CW) * w - 25);
                    escreve(p, vb::RoundHalfEven(X0 + 25 + x, 0), vb::RoundHalfEven(double(y - RH), 0), tamanho_fonte,
                            negrito, texto);
                    p.setFontName(face);
                    p.setFontStretch(100);
                }
                x = vb::RoundHalfEven(double(CW) * w + x, 0);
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
