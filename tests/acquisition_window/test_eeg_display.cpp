// The EEG picture: furniture, ticks, one screen of a stored recording.
#include "acquisition/eeg_stored.h"
#include "acquisition_window/eeg_display.h"

#include <gtest/gtest.h>

using namespace eeg_display;

namespace {

// A recording of `segundos` seconds whose samples all hold `valor`.
QByteArray gravacao(double segundos, int valor)
{
    QByteArray t;
    // Truncates to whole samples at 120 per second, so 3.5 s gives 420 samples and 840 bytes.
    const int amostras = int(segundos * 120);
    for (int i = 0; i < amostras; ++i) {
        // Each sample is 16 bits, low byte first: 5000 (0x1388) is stored as 0x88, 0x13.
        t.append(char(valor & 0xFF));
        t.append(char((valor >> 8) & 0xFF));
    }
    return t;
}

int linhas(const platform::PictureBox& p, int64_t cor)
{
    int n = 0;
    for (const auto& op : p.journal())
        if (op.kind == platform::picture_op::line && op.color == cor)
            ++n;
    return n;
}

// Strings come back in drawing order with their padding intact, so callers can check both sequence
// and alignment.
QStringList textos(const platform::PictureBox& p)
{
    QStringList r;
    for (const auto& op : p.journal())
        if (op.kind == platform::picture_op::text)
            r << op.str;
    return r;
}

TEST(EegDisplay, FurnitureMarksAndTicksForBothLayouts)
{
    for (auto [classe, n, ticks] : {std::tuple{800, 8, 9}, std::tuple{1024, 9, 10}}) {
        platform::PictureBox p(600, 450);
        // Everything below depends on n, so a mismatch here ends the whole test, including any
        // layout still to come.
        ASSERT_EQ(segundos_por_tela(classe), n);
        prepara_picture(p, n);
        EXPECT_DOUBLE_EQ(p.ScaleWidth(), (n + 1) * 120.0);
        EXPECT_DOUBLE_EQ(p.ScaleHeight(), 9192.0);
        EXPECT_EQ(textos(p), (QStringList{"OE", "OD"}));
        int marcas = 0;
        double ultimo_x = 0;
        for (const auto& op : p.journal())
            if (op.kind == platform::picture_op::line && op.x1 == op.x2 && op.y1 == 4496 && op.y2 == 4696) {
                ++marcas;
                ultimo_x = op.x1;
            }
        EXPECT_EQ(marcas, ticks) << classe;
        // ultimo_x is the last tick in journal order, so this also needs left-to-right drawing.
        // For 800, nine ticks end at 39 + 125 * 8 = 1039, inside the width of 1080.
        EXPECT_EQ(ultimo_x, 39 + 125.0 * (ticks - 1)) << classe;
        // The side bars in their fill colour.
        int barras = 0;
        for (const auto& op : p.journal())
            if (op.kind == platform::picture_op::filled_box && op.color == COR_BARRA)
                ++barras;
        EXPECT_EQ(barras, 2);
    }
}

TEST(EegDisplay, AFullScreenDrawsEverySampleStepAndNumbersTheSeconds)
{
    platform::PictureBox p(600, 450);
    prepara_picture(p, 9);
    const QByteArray e = gravacao(20, 2048), d = gravacao(20, 2048);
    // The counts and texts below must come from the plot alone; prepara_picture has already
    // written "OE" and "OD" to the journal.
    p.Cls();
    EXPECT_EQ(fun__EEG_plota_sinal_BD(p, e, d, 2, 9), "20 s");
    // 9 s * 120 = 1080 steps per channel. With recording left beyond the screen, the last step
    // still has a sample to join to.
    EXPECT_EQ(linhas(p, COR_AZUL), 1080);
    EXPECT_EQ(linhas(p, COR_VERMELHO), 1080);
    QStringList numeros;
    for (const QString& t : textos(p))
        numeros << t.trimmed();
    // The screen starts 2 s in and seconds are numbered from 1, so the first label is 3.
    EXPECT_EQ(numeros, (QStringList{"3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(textos(p).first(), "    3");  // right-aligned in five characters
}

TEST(EegDisplay, SamplesAreClippedToTheirBandsAndAShortRecordingStopsAtItsEnd)
{
    struct Caso {
        int valor;
        // Unclipped, y is 4196 - valor on the left and 9092 - valor on the right: 2048 gives 2148
        // and 7044. 5000 would pass the top of each band, so it stops at 100 and 4996.
        double y_esquerdo, y_direito;
    } casos[] = {{5000, 100, 4996}, {0, 4196, 9092}, {2048, 2148, 7044}};
    for (const Caso& c : casos) {
        platform::PictureBox p(600, 450);
        prepara_picture(p, 8);
        p.Cls();
        fun__EEG_plota_sinal_BD(p, gravacao(3.5, c.valor), gravacao(3.5, c.valor), 0, 8);
        for (const auto& op : p.journal()) {
            if (op.kind != platform::picture_op::line)
                continue;
            if (op.color == COR_AZUL)
                EXPECT_EQ(op.y1, c.y_esquerdo) << c.valor;
            if (op.color == COR_VERMELHO)
                EXPECT_EQ(op.y1, c.y_direito) << c.valor;
        }
        // 3.5 s: 420 samples, 419 steps, seconds 1 to 4 numbered.
        EXPECT_EQ(linhas(p, COR_AZUL), 419);
        // The half-filled fourth second still gets its number; the empty rest of the 8 s screen
        // gets none.
        EXPECT_EQ(textos(p).size(), 4);
    }
}

TEST(EegDisplay, ScrollRangeOfALoadedRecording)
{
    // 10 s with 8 s per screen: loaded (plot width 7 s) gives 3, just recorded (8 s) gives 2.
    EXPECT_EQ(eeg::sub__EEG_inicializa_scroll_bar(2400, 120, 2, 125 * 7).maximo, 3);
    EXPECT_EQ(eeg::sub__EEG_inicializa_scroll_bar(2400, 120, 2, 125 * 8).maximo, 2);
    // 840 bytes last 3.5 s, less than one screen, so the maximum stays at 0 instead of going
    // negative.
    EXPECT_EQ(eeg::sub__EEG_inicializa_scroll_bar(840, 120, 2, 125 * 7).maximo, 0);
}

} // namespace
