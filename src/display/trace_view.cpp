/*
 * Redraws the acquisition picture and answers questions about it. A redraw picks one of three
 * cases (no trace selected, a trace without signal, a trace with signal), sets the scale, paints
 * the grid and, in the last case, scales, plots, labels and optionally exports the curves of the
 * selected and the ticked traces. It stores each label's height in the trace records, and the
 * search for the label under the cursor reads those heights, so that search matches the screen
 * only after a redraw. The remaining functions work on their arguments alone and turn them into
 * readout texts, counters, ear keys and an enlarged size.
 */
#include "display/trace_view.h"

#include "config/typ_ini.h"
#include "acquisition/nivel_nhl.h"
#include "display/curve_plot.h"
#include "display/curve_positions.h"
#include "display/delay_shift.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/signal_export.h"
#include "display/signal_picture.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <algorithm>

using platform::PictureBox;

namespace {

const QString JANELA = QStringLiteral("frm__22_aquisicao");
const QString VISTA = QStringLiteral("sub__coloca_sinal_aquisitado_e_faixa_analise");

// Colour values run blue, green, red from the high byte down, so 0xFF0000 is blue and 0x0000FF is
// red. FACE_BOTAO has the top bit set, which marks a Windows system colour, here the button face,
// and not a mix of three bytes.
constexpr int32_t AZUL = 0xFF0000, VERMELHO = 0x0000FF, QUASE_PRETO = 0x000002;
constexpr int32_t AMARELO_CLARO = 0xC0FFFF, MARINHO = 0x800000, CINZA = 0x808080;
constexpr int32_t FACE_BOTAO = int32_t(0x8000000F);

// Turns a window text into its number, "10ms" into 10. The unit has to go first because the
// conversion takes the whole remaining text as a number.
float numero_janela(const QString& janela)
{
    QString t = janela;
    t.remove(QStringLiteral("ms"));
    return float(vb::CDbl(t.trimmed()));
}

// Sets only what differs from the struct's defaults. The frame (100 to 898, 0 to 4096) and the ten
// divisions come from those defaults, while the band limits, the plot calls and the cursor readout
// repeat the frame as literal numbers; a change to one must be made in all of them.
parametros_grade_sinal grade_vista(bool com_tracado, float janela_ms, const argumentos_vista& a, const janela_vista& j,
                                   const faixa_analise& faixa)
{
    parametros_grade_sinal g;
    g.boo_limpar = true;
    g.lng_cor_fundo = com_tracado ? AMARELO_CLARO : FACE_BOTAO;
    g.lng_cor_frente = com_tracado ? MARINHO : CINZA;
    g.str_opcao_grade = g_ini.str_aquisicao_utilizar_grade;
    g.boo_marca_horizontal = g.boo_marca_vertical = true;
    // These ticks cross the frame's left edge at x = 100 by 5 on each side. The vertical ones hang
    // from the bottom edge at 4096 down to 4146, which puts the numbers at 4156, still inside the
    // scale height of 4295.
    g.sng_marca_h_x_de = 95;
    g.sng_marca_h_x_ate = 105;
    g.sng_marca_v_y_de = 4096;
    g.sng_marca_v_y_ate = 4146;
    g.int_estilo_grade = 2;
    g.int_estilo_demais = 0;
    g.str_titulo_tempo = QStringLiteral("T (ms)");
    g.str_titulo_interno = QStringLiteral("por divisão");
    // The scale the curves are drawn at, as the printed page titles it: a
    // fixed "1mV" beside a 300nV trace misreads every amplitude by 1000.
    g.str_titulo_lateral = a.str_fundo_escala;
    // Widths other than 800 and 1024 or more take the 800 layout below
    // 1024: the grid never stops a repaint with a box.
    g.lng_largura_tela = j.flng_largura_tela >= 1024 ? j.flng_largura_tela : 800;
    g.sng_janela_tempo = janela_ms;
    g.int_faixas = faixa.exibida ? -1 : 0;
    g.sng_faixa1_de = faixa.janela_inicio;
    g.sng_faixa1_ate = faixa.janela_fim;
    g.lng_cor_faixa1 = 0xFFFFFF;
    g.sng_faixa2_de = faixa.normal_inicio;
    g.sng_faixa2_ate = faixa.normal_fim;
    g.lng_cor_faixa2 = 0;
    g.sng_fonte_titulos = 8;
    g.sng_fonte_numeros = 7;
    g.boo_filtro_digital = a.boo_usar_filtro_digital;
    g.str_inverter_sinal = a.str_inverte_sinal;
    return g;
}

void situacao(const QString& local) { platform::gsub__situacao_nao_prevista(VISTA, JANELA, local); }

} // namespace

// Works out where the two latency bands of the peak under analysis stand on the picture. A band
// needs the option set to 1, a trace with signal and a BERA exam; otherwise the untouched default
// result goes back.
faixa_analise gfun__faixa_analise(const argumentos_vista& a, uint8_t tipo, const typ__ondas& g,
                                  const ganchos_vista& ganchos)
{
    faixa_analise f;
    if (a.byt_colocar_faixa != 1 || !g.boo_possui_sinal || tipo != EXAME_BERA)
        return f;
    // The hook may be unset, which counts as having no limits.
    std::vector<faixa_criterio> faixas = ganchos.limites ? ganchos.limites(false) : std::vector<faixa_criterio>{};
    if (faixas.empty() && ganchos.limites)
        faixas = ganchos.limites(true);  // once: still empty means no band
    if (faixas.empty())
        return f;
    const int estimulo = int(vb::Val(g.Str_Estimulo));
    // The first entry is the fallback when no stimulus fits. The comparison uses the whole number
    // at the start of the entry's first three characters, so an entry starting with "80 " fits a
    // stimulus of "80". The pointer refers into `faixas`, which must stay unchanged until the
    // limits have been read.
    const faixa_criterio* escolhida = &faixas.front();
    for (const faixa_criterio& fc : faixas)
        if (int(vb::Val(fc.FaixaEstimulo.left(3))) == estimulo) {
            escolhida = &fc;
            break;
        }
    f.exibida = true;
    const int p = a.byt_pico_em_analise;
    // Without a peak from 1 to 8 the bands count as shown but have no width and lie on the frame's
    // left edge. The check also keeps the peak number within the range used to index the limit
    // arrays below.
    if (p < 1 || p > 8) {
        f.janela_inicio = f.janela_fim = f.normal_inicio = f.normal_fim = 100.0f;
        return f;
    }
    const int16_t n = vb::CInt(vb::CDbl(g.str_numero_de_amostras));
    // Picture width of one sample, stretched by the same factor that divides the axis numbers, so
    // bands and axis agree. With 400 samples and factor 1 it is 798 / 400 = 1.995.
    const float passo = display::sng(double(display::div_sng(798.0f, float(n))) * double(g_sng_fator_latencia));
    const int16_t w = vb::CInt(numero_janela(g.Str_Janela_Temporal));
    // Converts a latency to x by way of the nearest whole sample. For 5 ms in a 10 ms window of
    // 400 samples, k = 400 × 5 / 10 = 200 and x = 100 + 1.995 × 200 = 499, the middle of the
    // frame. The result is limited to 100..898 so that a band can't leave the frame.
    auto x_de = [&](float v) {
        const float produto = display::sng(double(n) * double(v));
        const int16_t k = vb::CInt(display::div_sng(produto, float(w)));
        float x = display::sng(100.0 + double(passo) * double(k));
        return x < 100.0f ? 100.0f : (x > 898.0f ? 898.0f : x);
    };
    f.janela_inicio = x_de(escolhida->inicio_janela[size_t(p)]);
    f.janela_fim = x_de(escolhida->fim_janela[size_t(p)]);
    // The normal band is the latency plus and minus its tolerance: 5 with 0.5 runs from 4.5 to
    // 5.5.
    f.normal_inicio = x_de(display::sng(double(escolhida->latencia[size_t(p)]) - escolhida->tolerancia[size_t(p)]));
    f.normal_fim = x_de(display::sng(double(escolhida->latencia[size_t(p)]) + escolhida->tolerancia[size_t(p)]));
    return f;
}

// The hooks are optional and each is tested before it is called. An exception ends the redraw with
// a message, and the result then still holds the curves and files counted up to that point.
resultado_vista sub__coloca_sinal_aquisitado_e_faixa_analise(PictureBox& pic, const argumentos_vista& a,
                                                            const janela_vista& j, typ__ondas_matriz& ondas,
                                                            const ganchos_vista& ganchos)
{
    resultado_vista r;
    try {
        const uint8_t t = j.g_tipo_exame;
        const bool com_selecao = !j.cbo_tracados.isEmpty() && j.itens_cbo_tracados > 0;
        if (!com_selecao) {
            if (ganchos.possui_exame_visivel)
                ganchos.possui_exame_visivel(false);
            if (ganchos.configuracao_padrao_habilitada)
                ganchos.configuracao_padrao_habilitada(true);
            if (ganchos.cbo_amplitudes_habilitado)
                ganchos.cbo_amplitudes_habilitado(false);
            // No trace names a window here: the exam type's own setting does.
            gsub__configura_picture(pic, 4295, 910, 0);
            const QString janela = g_ini.exame[t].str_janela_temporal[1];
            gsub__desenha_grade_sinal(pic, grade_vista(false, numero_janela(janela.isEmpty() ? QStringLiteral("10ms")
                                                                                         : janela),
                                                       a, j, {}));
            return r;
        }
        // G is the trace named by the arguments, while `selecionado` below is read from the
        // selector's text. G supplies the governing window, the bands and the export choice;
        // `selecionado` decides the grid's time axis, which trace is drawn without being ticked,
        // and which one is coloured.
        typ__ondas& G = ondas(t, a.byt_cod_tracado);
        const float W = numero_janela(G.Str_Janela_Temporal.isEmpty() ? QStringLiteral("0") : G.Str_Janela_Temporal);
        // The shift over the range the axis shows, for every view: the
        // plotting spreads the samples over it, so a curve and its marks
        // stand at their stored latency whatever the latency list shows.
        const float faixa_ms = gfun__faixa_exibida_ms(W);
        const faixa_analise faixa = gfun__faixa_analise(a, t, G, ganchos);

        // A trace that holds no signal yet gets an empty grid with the window chosen in the
        // selector box. When that box is empty too, the picture is left as it was. The default
        // configuration is not offered while an acquisition runs.
        if (G.Str_Janela_Temporal.isEmpty() || !G.boo_possui_sinal) {
            if (ganchos.possui_exame_visivel)
                ganchos.possui_exame_visivel(false);
            if (!j.fboo_fazendo_aquisicao && ganchos.configuracao_padrao_habilitada)
                ganchos.configuracao_padrao_habilitada(true);
            if (j.cbo_janela_temporal.isEmpty())
                return r;
            gsub__configura_picture(pic, 4295, 910, 0);
            gsub__desenha_grade_sinal(pic, grade_vista(true, numero_janela(j.cbo_janela_temporal), a, j, faixa));
            return r;
        }

        const uint8_t selecionado = vb::CByte(vb::CDbl(j.cbo_tracados));
        gsub__configura_picture(pic, 4295, 910, 0);
        // Must come before every curve, because painting the grid erases the picture.
        gsub__desenha_grade_sinal(pic, grade_vista(true, numero_janela(ondas(t, selecionado).Str_Janela_Temporal), a, j,
                                                   faixa));
        if (ganchos.cbo_amplitudes_habilitado)
            ganchos.cbo_amplitudes_habilitado(true);

        // In these two exams each ear c also owns channel c + 2, drawn with the suffix "-Fr", and
        // c + 4, drawn with "-Ra". Channels 1, 3 and 5 thus belong to the left ear and 2, 4 and 6
        // to the right.
        const bool raro_freq = t == EXAME_P300 || t == EXAME_MMN;
        const QString colorido = g_ini.str_aquisicao_ondas_background_coloridas;
        int primeiro_canal = 0, ultimo_canal = -1;  // nothing before the first trace
        int32_t cor = 0;
        uint8_t canal_marcas = 0;
        for (const linha_lista_tracados& linha : j.lsv_exames) {
            if (linha.codigo != selecionado && !linha.marcada)
                continue;
            const uint8_t tr = linha.codigo;
            typ__ondas& R = ondas(t, tr);
            // Each trace's curves and marks move by its own transducer's
            // delay: only traces of the governing window are drawn, so the
            // shown range is the same for all.
            const float deslocamento = W == 0.0f ? 0.0f : gfun__deslocamento_fone_tracado(R.str_tipo_de_fone, faixa_ms);
            const QString& ouvido = R.Str_Ouvido_visualizado;
            if (ouvido == QLatin1String("Esquerdo")) {
                primeiro_canal = ultimo_canal = 1;
            } else if (ouvido == QLatin1String("Direito")) {
                primeiro_canal = ultimo_canal = 2;
            } else if (tr == selecionado || ouvido == QLatin1String("Ambos")) {
                // The selected trace shows both ears when its stored text names neither ear, an
                // empty text included.
                primeiro_canal = 1;
                ultimo_canal = 2;
            } else {
                situacao(QStringLiteral("Local: 2"));
            }
            for (int c = primeiro_canal; c <= ultimo_canal; ++c) {
                // Channel 1 is blue and channel 2 red. With "NAO" only the selected trace gets
                // these colours and the other traces are drawn almost black; with "SIM" every
                // trace is coloured by ear.
                if (colorido == QLatin1String("NAO"))
                    cor = QUASE_PRETO;
                if (tr == selecionado || colorido == QLatin1String("SIM")) {
                    if (c == 1)
                        cor = AZUL;
                    else if (c == 2)
                        cor = VERMELHO;
                    else
                        situacao(QStringLiteral("Local: 3"));
                }
                // All curves share one time axis, so a trace with another window would be drawn at
                // wrong latencies. The windows are compared as text, not as numbers.
                if (R.Str_Janela_Temporal != G.Str_Janela_Temporal)
                    continue;
                const int16_t n = vb::CInt(vb::CDbl(R.str_numero_de_amostras));
                // The scaled samples go into this matrix, made anew for each ear, and the stored
                // samples are read through a const reference. Plotting, export and the peak hook
                // all use the scaled values.
                matriz_amostras trabalho;
                // The default is written into the stored trace itself and so outlasts this redraw.
                // Both ears read their acquired scale from index 1, while the extra channels each
                // use their own index.
                if (R.Str_Fundo_Escala_Sinal_Aquisitado[1].isEmpty())
                    R.Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("1µV");
                const matriz_amostras& fonte = a.boo_usar_filtro_digital ? R.sng_sinal_filtrado : R.sng_sinal;
                const auto canal = uint8_t(c);
                gsub__aplica_relacao_fundo_escala(trabalho, fonte, n, a.str_fundo_escala,
                                                  R.Str_Fundo_Escala_Sinal_Aquisitado[1], canal, R);
                // The extra channels are scaled even when they are not displayed, because the peak
                // marks may be taken from one of them.
                if (raro_freq)
                    for (uint8_t extra : {uint8_t(c + 2), uint8_t(c + 4)})
                        gsub__aplica_relacao_fundo_escala(trabalho, fonte, n, a.str_fundo_escala,
                                                          R.Str_Fundo_Escala_Sinal_Aquisitado[extra], extra, R);
                if (raro_freq) {
                    // Chooses the channel that carries the peak marks. The order is not the
                    // channel order: "2" means c + 4 and "3" means c + 2, so for the right ear "2"
                    // gives channel 6.
                    const QString em_analise = g_ini.exame[t].str_tracado_em_analise;
                    if (em_analise == QLatin1String("1"))
                        canal_marcas = canal;
                    else if (em_analise == QLatin1String("2"))
                        canal_marcas = uint8_t(c + 4);
                    else if (em_analise == QLatin1String("3"))
                        canal_marcas = uint8_t(c + 2);
                } else {
                    canal_marcas = canal;
                }
                const QString titulo = titulo_exporta_sinal(j.g_nome_tipo_exame, canal, R.str_rotulo_tracado);
                // Plots one channel and, when exporting, writes it with the same samples, offset,
                // limits and inversion, so the file matches the drawn curve. Only the trace named
                // by the arguments is exported, even though others may be drawn beside it.
                // `primeiro` comes back from the plot and is used as a sample index for the label.
                auto desenha = [&](uint8_t k, const QString& sufixo, float& primeiro) {
                    gsub__plota_sinal(trabalho, n, pic, cor, R.Sng_Offset_Sinal[k], 0, 4096, 100, 898, k, deslocamento,
                                      a.str_inverte_sinal, primeiro);
                    ++r.curvas;
                    if (j.fboo_exportar_sinal && tr == a.byt_cod_tracado) {
                        if (gsub__exporta_sinal(trabalho, n, pic, cor, R.Sng_Offset_Sinal[k], 0, 4096, 100, 898, k,
                                                deslocamento, a.str_inverte_sinal, titulo + sufixo,
                                                j.pasta_exportacao))
                            ++r.arquivos_exportados;
                        else
                            ++r.falhas_exportacao;
                    }
                };
                float primeiro = 0;
                desenha(canal, QString(), primeiro);
                const int f = int(primeiro);
                const float valor = trabalho(canal, f);
                // An inverted curve is mirrored about the picture's height, so its label is too:
                // 1000 becomes 3096. The height is stored without the offset; both the drawing
                // below and the label search add the offset themselves, and storing the sum would
                // count it twice.
                R.sng_posicao_rotulo[canal] =
                    a.str_inverte_sinal == QLatin1String("NAO") ? valor : display::sng(4096.0 - double(valor));
                float y = display::sng(double(R.sng_posicao_rotulo[canal]) + R.Sng_Offset_Sinal[canal]);
                // Each curve's label reads its own trace's level.
                const float correcao_rotulo = nivel_nhl::correcao_estimulo(R, g_ini.str_gerais_escala_dB);
                gsub__insere_rotulo_sinal_plotado(R.str_rotulo_tracado, pic, cor, 2.0f, y, QStringLiteral("Small Fonts"),
                                                  6.75f, correcao_rotulo);
                if (a.boo_mostrar_raro_frequente && raro_freq) {
                    for (auto [k, sufixo] : {std::pair{uint8_t(c + 2), QStringLiteral("-Fr")},
                                             std::pair{uint8_t(c + 4), QStringLiteral("-Ra")}}) {
                        float ignorado = 0;
                        desenha(k, sufixo, ignorado);
                        R.sng_posicao_rotulo[k] = trabalho(k, 1);
                        float yk = display::sng(double(R.sng_posicao_rotulo[k]) + R.Sng_Offset_Sinal[k]);
                        gsub__insere_rotulo_sinal_plotado(R.str_rotulo_tracado + sufixo, pic, cor, 2.0f, yk,
                                                          QStringLiteral("Small Fonts"), 6.75f, correcao_rotulo);
                    }
                }
                // Called once for each ear drawn, after its curves, so the marks lie on top. The
                // sample matrix exists only for this pass of the loop, so the hook must not keep a
                // reference to it.
                if (ganchos.plota_picos)
                    ganchos.plota_picos(pic, trabalho, t, tr, canal_marcas, R.Sng_Offset_Sinal[canal_marcas],
                                        deslocamento, a.boo_linha_amplitude, a.str_inverte_sinal);
            }
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(VISTA, JANELA, e);
    }
    return r;
}

// ---- Cursor readout ---------------------------------------------------------

QString unidade_fundo_escala(const QString& escala) { return escala.right(2); }

QString texto_leitura_cursor(double latencia, double amplitude, const QString& unidade)
{
    // Padding on the left and then taking the rightmost characters gives fixed widths of 6 and 8,
    // which keeps the units in place while the cursor moves. A four-character latency gets two
    // blanks.
    const QString lat = (QStringLiteral("   ") + vb::Format(latencia, QStringLiteral("###.00"))).right(6);
    const QString amp = (QStringLiteral("        ") + vb::Format(amplitude, QStringLiteral("####.00"))).right(8);
    return lat + QStringLiteral("ms  ") + amp + unidade;
}

QString texto_leitura_zero(const QString& unidade)
{
    return QStringLiteral("   0,00ms  ") + QStringLiteral("   0,000") + unidade;
}

// The area is the drawing frame with its edges included.
bool dentro_area_leitura(float x, float y) { return x >= 100 && x <= 898 && y >= 0 && y <= 4096; }

QString gfun__leitura_cursor(float x, float y, const QString& janela, const QString& escala, float fator,
                             bool durante_aquisicao)
{
    const QString unidade = unidade_fundo_escala(escala);
    if (!dentro_area_leitura(x, y))
        return texto_leitura_zero(unidade);
    const double w = vb::Val(janela);
    // Reverses the grid's axis: in a 10 ms window x = 499 gives 399 × 10 / 798 = 5. Outside an
    // acquisition this is divided by the latency factor, as the axis numbers are, so a factor of 2
    // reads 2.5. The factor must not be 0 there.
    double latencia = (double(x) - 100.0) * w / 798.0;
    if (!durante_aquisicao)
        latencia /= double(fator);
    latencia = vb::RoundHalfEven(latencia, 2);
    QString numero = escala;
    numero.remove(unidade);
    const double s = vb::Val(numero);
    // The full height stands for ten times the scale's number, with y counted down from the top.
    // On "1µV" the unit is removed to leave 1, and y = 2048 gives 2048 × 10 / 4097, rounded to
    // 5.00.
    const double amplitude = vb::RoundHalfEven((4096.0 - double(y)) * s * 10.0 / 4097.0, 2);
    return texto_leitura_cursor(latencia, amplitude, unidade);
}

rotulo_sob_cursor gfun__rotulo_sob_cursor(float y, float altura_escala, const QString& cbo_tracados,
                                          const std::vector<linha_lista_tracados>& lista, uint8_t tipo,
                                          const typ__ondas_matriz& ondas)
{
    rotulo_sob_cursor r;
    const uint8_t selecionado = uint8_t(vb::Val(cbo_tracados));
    // A label's clickable height is 87 units in a picture 4295 high, and grows or shrinks with the
    // scale height.
    const double faixa = vb::RoundHalfEven(double(altura_escala) * 87.0 / 4295.0);
    for (const linha_lista_tracados& linha : lista) {
        if (linha.codigo != selecionado && !linha.marcada)
            continue;
        const typ__ondas& R = ondas(tipo, linha.codigo);
        for (uint8_t c = 1; c <= 6; ++c) {
            // The same sum of offset and stored height that placed the label in the redraw. The
            // first hit in list order wins, so with overlapping labels the earlier trace is the
            // one found.
            const double topo = double(R.Sng_Offset_Sinal[c]) + R.sng_posicao_rotulo[c];
            if (y >= topo && y <= topo + faixa) {
                r.encontrado = true;
                const QChar letra = R.Str_Ouvido_visualizado.isEmpty() ? QChar() : R.Str_Ouvido_visualizado.at(0);
                const bool esquerdo = c % 2 == 1;
                // A hit counts as accepted only if the trace shows that ear: "A" takes every
                // channel, "E" the odd ones and "D" the even ones. A hit on a hidden ear still
                // ends the search, found but not accepted.
                r.aceito = letra == u'A' || (letra == u'E' && esquerdo) || (letra == u'D' && !esquerdo);
                r.tracado = linha.codigo;
                r.canal = c;
                return r;
            }
        }
    }
    return r;
}

// ---- Stimulus counters --------------------------------------------------------

contadores_estimulos gfun__contadores_estimulos(const QString& G, const QString& A, const QString& F,
                                                const QString& RG, const QString& RA)
{
    contadores_estimulos k;
    k.gerados = G + QStringLiteral(" - 100,00%");
    k.barra_gerados = 100;
    // An archive may store a generated count of 0 (or a text that is no
    // number): nothing was counted, and dividing by it must not happen.
    const bool sem_contagem =
        G == QLatin1String("---") || G.isEmpty() || !vb::IsNumeric(G) || !(vb::Val(G) > 0);
    if (sem_contagem) {
        if (G != QLatin1String("---") && !G.isEmpty())
            k.gerados = QStringLiteral("--- - 100,00%");
        // Returns before the divisions below; the averaged, rejected and duration texts keep their
        // defaults.
        k.barra_gerados = k.barra_promediados = 0.0001f;
        return k;
    }
    const double g = vb::Val(G), av = vb::Val(A), f = vb::Val(F);
    // The averaged share of the generated stimuli in percent: 1500 of 2000 give 75, and the
    // rejected text then shows 500 and 25. The bar is held at 100 at most, while the text shows
    // the share as calculated.
    const float p = display::sng(double(display::sng(av * 100.0)) / g);
    k.promediados = A + QStringLiteral(" - ") + vb::Format(p, QStringLiteral("0.00")) + u'%';
    k.raros_gerados = RG;
    k.raros_promediados = RA;
    // The duration below treats F as tenths of a stimulus per second: 277 means 27.7, so 2000
    // stimuli last about 72.2 s.
    k.barra_promediados = p > 100 ? 100 : p;
    // A rate of 0 (or none) gives no duration.
    if (vb::IsNumeric(F) && f > 0)
        k.duracao = vb::Format(g / (f / 10.0), QStringLiteral("##.##")) + u's';
    k.rejeitados = QString::number(qint64(g - av)) + QStringLiteral(" - ") +
                   vb::Format(100.0 - double(p), QStringLiteral("0.00")) + u'%';
    const double rg = vb::Val(RG), ra = vb::Val(RA);
    // The rare counts are optional. Both must be numbers, and a generated count of 0 is left out
    // because it is the divisor. With 400 and 300 the text shows 100 and 25 percent.
    if (vb::IsNumeric(RG) && vb::IsNumeric(RA) && rg != 0)
        k.raros_rejeitados = QString::number(qint64(rg - ra)) + QStringLiteral(" - ") +
                             vb::Format(100.0 - ra * 100.0 / rg, QStringLiteral("0.00")) + u'%';
    return k;
}

// ---- Shown ears -----------------------------------------------------------------

QString tlb__ouvido_visualizar_ButtonClick(teclas_ver& t, uint8_t tipo, bool clicou_esquerdo)
{
    // Expects the clicked key to be switched already. In this exam the shown ears simply follow
    // the measured ones, so the click has no effect. In the others, switching off the last shown
    // ear turns the opposite one on: with only the left shown, a click on the left leaves the
    // right.
    if (tipo == EXAME_ECOCHG) {
        t.key_esquerdo_ver = t.key_esquerdo;
        t.key_direito_ver = t.key_direito;
    } else {
        // At least one ear stays shown.
        if (clicou_esquerdo && !t.key_esquerdo_ver && !t.key_direito_ver)
            t.key_direito_ver = true;
        else if (!clicou_esquerdo && !t.key_direito_ver && !t.key_esquerdo_ver)
            t.key_esquerdo_ver = true;
        // Showing a single ear also makes it the only measured one. With both shown, the measured
        // keys stay as they were.
        if (!(t.key_esquerdo_ver && t.key_direito_ver)) {
            t.key_esquerdo = t.key_esquerdo_ver;
            t.key_direito = t.key_direito_ver;
        }
    }
    if (t.key_esquerdo_ver && !t.key_direito_ver)
        return QStringLiteral("Esquerdo");
    if (t.key_direito_ver && !t.key_esquerdo_ver)
        return QStringLiteral("Direito");
    return QStringLiteral("Ambos");
}

bool gfun__teclas_ouvidos_tracado(teclas_ouvidos_tracado& t, const QString& ouvido, const QString& visualizado,
                                  bool possui_sinal)
{
    const bool esquerdo = ouvido == QLatin1String("Esquerdo");
    const bool direito = ouvido == QLatin1String("Direito");
    const bool ambos = ouvido == QLatin1String("Ambos");
    // An unknown ear text leaves every key unchanged, and the false result tells the caller so.
    if (!esquerdo && !direito && !ambos)
        return false;
    t.key_esquerdo = esquerdo || ambos;
    t.key_direito = direito || ambos;
    // A trace without signal has nothing recorded to display, so the shown ears follow the ears to
    // be measured. A single ear is copied into the view's own measuring keys as well, the same
    // rule the ear buttons apply.
    if (!possui_sinal) {
        t.ver.key_esquerdo_ver = t.key_esquerdo;
        t.ver.key_direito_ver = t.key_direito;
        if (!(t.ver.key_esquerdo_ver && t.ver.key_direito_ver)) {
            t.ver.key_esquerdo = t.ver.key_esquerdo_ver;
            t.ver.key_direito = t.ver.key_direito_ver;
        }
        return true;
    }
    // With a signal, the stored view decides. Only the exact name of one ear hides the other, so
    // an empty or unknown text shows both.
    t.ver.key_esquerdo_ver = visualizado != QLatin1String("Direito");
    t.ver.key_direito_ver = visualizado != QLatin1String("Esquerdo");
    return true;
}

// Finds the largest enlargement, up to 1.75, that fits the window from the picture's position. A
// picture without width or height returns the default result, which also avoids dividing by zero.
area_ampliada gfun__area_sinal_ampliada(double Fw, double Fh, double largura_janela, double altura_janela,
                                        double esquerda, double topo, double S, double twips_por_unidade)
{
    area_ampliada r;
    if (Fw <= 0 || Fh <= 0)
        return r;
    const double t = twips_por_unidade > 0 ? twips_por_unidade : 1.0;
    // The margins are given in twips and divided by t to match the other lengths. With t = 15,
    // width 400, left 100 and a window of 600, the wanted 700 exceeds 490, so the factor becomes
    // (600 - 115) / 400 = 1.2125.
    const double fator_largura =
        Fw * 1.75 > largura_janela - (esquerda + 150 / t) ? (largura_janela - (esquerda + 225 / t)) / Fw : 1.75;
    // The height grows less than the width, by the factor over 1.09375, so a height of 350 at 1.75
    // becomes 560. The limit is multiplied by the same number to turn free height back into a
    // factor.
    const double fator_altura = Fh * 1.75 / 1.09375 > altura_janela - (S + topo + 150 / t)
                                    ? (altura_janela - (S + topo + 150 / t)) * 1.09375 / Fh
                                    : 1.75;
    // The smaller factor is used for both directions; the larger one would overrun the window on
    // the other side.
    r.fator = std::min(fator_largura, fator_altura);
    r.largura = Fw * r.fator;
    r.altura = Fh * r.fator / 1.09375;
    r.largura_amplitudes = 800 / t * r.fator;
    return r;
}
