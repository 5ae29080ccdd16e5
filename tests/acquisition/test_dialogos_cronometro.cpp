// The automatic-acquisition countdown driven by a fake timer: each tick
// drains the gauge; zero closes the window with ten beeps and the flag
// set; Cancelar, Esc and the close box each end it their own way.
#include "acquisition/dialogos_cronometro.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "config/typ_ini.h"
#include "platform/prompts.h"
#include "platform/status_line.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>

#include <gtest/gtest.h>

using namespace dialogos;

namespace {

// The test fires the ticks itself.
struct TemporizadorFalso : TemporizadorCronometro {
    // Kept outside the timer because the window's timer is handed over in a unique_ptr: the test
    // goes on reading and firing through this object, which must outlive the timer that refers to
    // it.
    struct Estado {
        std::function<void()> tique;
        int intervalo = 0;
        bool ativo = false;
    };
    explicit TemporizadorFalso(Estado& e) : e_(e) {}
    void inicia(int intervalo_ms, std::function<void()> tique) override
    {
        e_.intervalo = intervalo_ms;
        e_.tique = std::move(tique);
        e_.ativo = true;
    }
    // Lowers the flag but keeps the stored callback. The last tick stops the timer from within
    // that very callback, and clearing it there would destroy the function while it runs.
    void para() override { e_.ativo = false; }
    Estado& e_;
};

} // namespace

TEST(ContagemRegressiva, LabelAndGaugeAtEveryTick)
{
    // Set beforehand so that the check after construction proves the constructor clears the global
    // flag left by an earlier countdown.
    g_boo_cronometro_concluido = true;
    platform::gsub__escreve_dica(QString());
    ContagemRegressiva c(3);
    EXPECT_FALSE(g_boo_cronometro_concluido);
    EXPECT_EQ(platform::status_text(platform::PAINEL_DICA), QStringLiteral("Início da aquisição por cronômetro."));
    EXPECT_EQ(c.maximo(), 3);
    EXPECT_EQ(c.valor(), 3);
    EXPECT_EQ(c.rotulo(), QStringLiteral("A aquisição será iniciada em 3 segundos..."));
    EXPECT_FALSE(c.tique());
    EXPECT_EQ(c.valor(), 2);
    EXPECT_EQ(c.rotulo(), QStringLiteral("A aquisição será iniciada em 2 segundos..."));
    EXPECT_FALSE(c.tique());
    EXPECT_FALSE(g_boo_cronometro_concluido);
    // tique() returns true just on the tick that reaches zero: from 3, the calls return false,
    // false, true, and a further one returns false again.
    EXPECT_TRUE(c.tique());
    EXPECT_EQ(c.valor(), 0);
    EXPECT_TRUE(g_boo_cronometro_concluido);
    EXPECT_FALSE(c.fboo_cancelar_aquisicao);
    EXPECT_EQ(c.estado(), EstadoCronometro::Concluido);
    EXPECT_FALSE(c.tique());  // nothing after the end
    EXPECT_EQ(c.valor(), 0);
}

TEST(ContagemRegressiva, EndingsAndTheirFlags)
{
    // The three endings differ in their flags: cancelling clears the caller's automatic start and
    // raises the cancel flag, closing touches neither, and reaching zero alone sets the global
    // completed flag.
    const struct { const char* nome; int acao; bool concluido, inicio_automatico, cancelar; EstadoCronometro estado; } casos[] = {
        {"cancel", 0, false, false, true, EstadoCronometro::Cancelado},
        {"close box", 1, false, true, false, EstadoCronometro::Fechado},
        {"zero", 2, true, true, false, EstadoCronometro::Concluido},
    };
    for (const auto& k : casos) {
        ContagemRegressiva c(2);
        bool inicio_automatico = true;
        // One tick takes the count from 2 to 1, so cancel and close act midway and the "zero" case
        // needs just one more tick.
        c.tique();
        if (k.acao == 0)
            c.cancelar(inicio_automatico);
        else if (k.acao == 1)
            c.fechar();
        else
            c.tique();
        EXPECT_EQ(g_boo_cronometro_concluido, k.concluido) << k.nome;
        EXPECT_EQ(inicio_automatico, k.inicio_automatico) << k.nome;
        EXPECT_EQ(c.fboo_cancelar_aquisicao, k.cancelar) << k.nome;
        EXPECT_EQ(c.estado(), k.estado) << k.nome;
        // A tick after any ending changes nothing.
        EXPECT_FALSE(c.tique()) << k.nome;
        EXPECT_EQ(g_boo_cronometro_concluido, k.concluido) << k.nome;
    }
}

TEST(ContagemRegressiva, ZeroLengthStillEnds)
{
    // A length of 0 gets a gauge maximum of 1, and the first tick already ends the countdown.
    ContagemRegressiva c(0);
    EXPECT_EQ(c.maximo(), 1);
    EXPECT_TRUE(c.tique());
}

TEST(frm__22_aquisicao_cronometro, CompletesAfterNTicksWithTenBeeps)
{
    // The window takes its length from this global setting, so it must be set before
    // gfun__mostra_cronometro is called.
    g_ini.int_gerais_tempo_cronometro = 4;
    TemporizadorFalso::Estado t;
    int beeps = 0;
    QList<int> valores;
    QStringList rotulos;
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* j = static_cast<frm__22_aquisicao_cronometro*>(d);
        EXPECT_EQ(t.intervalo, 1000);
        EXPECT_EQ(j->windowTitle(), QStringLiteral("Iniciar Aquisição por Cronômetro"));
        EXPECT_EQ(j->gag_cronometro->maximum(), 4);
        valores << j->gag_cronometro->value();
        rotulos << j->lbl_cronometro->text();
        // The loop relies on the window stopping its timer at zero; if it did not, the loop would
        // never end. Beeps are checked before each tick, so none may sound until the final one.
        while (t.ativo) {
            EXPECT_EQ(beeps, 0);
            t.tique();
            valores << j->gag_cronometro->value();
            rotulos << j->lbl_cronometro->text();
        }
        return j->result();
    });
    bool inicio = false;
    EXPECT_TRUE(gfun__mostra_cronometro(&inicio, std::make_unique<TemporizadorFalso>(t), [&] { ++beeps; }));
    EXPECT_EQ(beeps, 10);
    // Five values for four ticks, since the first was read before any tick.
    EXPECT_EQ(valores, (QList<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(rotulos.first(), QStringLiteral("A aquisição será iniciada em 4 segundos..."));
    // Index 3 is the label after the third tick: 4 - 3 = 1.
    EXPECT_EQ(rotulos[3], QStringLiteral("A aquisição será iniciada em 1 segundos..."));
    EXPECT_FALSE(inicio);  // the manager sets it, not the window
}

TEST(frm__22_aquisicao_cronometro, CancelEscAndCloseBox)
{
    // The last column is the automatic start flag afterwards. Cancelar, Esc and Enter on the
    // button clear it; the close box ends this countdown but leaves it set.
    const struct { const char* nome; int acao; bool inicio_depois; } casos[] = {
        {"Cancelar", 0, false}, {"Esc", 1, false}, {"Enter", 2, false}, {"close box", 3, true}};
    for (const auto& k : casos) {
        g_ini.int_gerais_tempo_cronometro = 5;
        TemporizadorFalso::Estado t;
        int beeps = 0;
        frm__22_aquisicao_cronometro* janela = nullptr;
        platform::PromptScript script;
        script.on_modal([&](QDialog* d) {
            janela = static_cast<frm__22_aquisicao_cronometro*>(d);
            // One tick first, so that each ending interrupts a countdown already under way, at 4
            // of 5.
            t.tique();
            d->show();
            if (k.acao == 0) {
                janela->cmd_cancelar->click();
            } else if (k.acao == 1 || k.acao == 2) {
                QKeyEvent ev(QEvent::KeyPress, k.acao == 1 ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(janela->cmd_cancelar, &ev);
                // Esc is also sent straight to the window, so the case does not depend on the
                // button passing the key on to its parent. The window may therefore see it twice,
                // and the second must change nothing.
                if (k.acao == 1)
                    QApplication::sendEvent(janela, &ev);
            } else {
                d->close();
            }
            // The timer has to be stopped by the ending itself, before the dialog returns;
            // otherwise a later tick could still reach a window that is finished.
            EXPECT_FALSE(t.ativo) << k.nome;
            return QDialog::Rejected;
        });
        // Starts as true so that a cleared flag can be told from one left alone.
        bool inicio = true;
        EXPECT_FALSE(gfun__mostra_cronometro(&inicio, std::make_unique<TemporizadorFalso>(t), [&] { ++beeps; })) << k.nome;
        EXPECT_EQ(inicio, k.inicio_depois) << k.nome;
        EXPECT_EQ(beeps, 0) << k.nome;
    }
}
