// The loading notice: texts, a bar its callers drive (also through the
// trace loader's progress hook), and no closing by the operator.
#include "test_trace_fixture.h"

#include "acquisition/dialogos_aviso_carga.h"
#include "acquisition/trace_load.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using dialogos::frm__22_aviso_carga;

TEST(frm__22_aviso_carga, TextsAndBar)
{
    // The notice is exercised without an event loop: each call to the hook is followed at once by
    // a read of the bar, so the value has to change inside the call itself.
    frm__22_aviso_carga aviso;
    EXPECT_EQ(aviso.windowTitle(), QStringLiteral("Aquisição"));
    EXPECT_EQ(aviso.mensagem(), QStringLiteral("Carregando lista de exames, por favor, aguarde..."));
    aviso.mostra(0, 3);
    EXPECT_TRUE(aviso.isVisible());
    EXPECT_FALSE(aviso.isModal());
    EXPECT_EQ(aviso.valor(), 0);
    // The hook takes no argument and moves the bar one step per call, so after mostra(0, 3) three
    // calls give 1, 2 and 3.
    const auto progresso = aviso.progresso();
    for (int k = 1; k <= 3; ++k) {
        progresso();
        EXPECT_EQ(aviso.valor(), k);
    }
    progresso();  // a row more than counted stays at the end
    EXPECT_EQ(aviso.valor(), 3);
    aviso.define_mensagem(QStringLiteral("Analisando todos os traçados.  Aguarde..."));
    EXPECT_EQ(aviso.lbl__mensagem->text(), QStringLiteral("Analisando todos os traçados.  Aguarde..."));
}

TEST(frm__22_aviso_carga, MaximumNeedsToExceedMinimum)
{
    // A maximum that does not exceed the minimum becomes 1 here, where the minimum is 0: both 0
    // and -5 give 1, while 99 stays 99. A caller with no rows to load thus still gets a bar with a
    // range.
    const struct { int min, max, esperado; } casos[] = {{0, 1, 1}, {0, 0, 1}, {0, 99, 99}, {0, -5, 1}};
    for (const auto& c : casos) {
        frm__22_aviso_carga aviso;
        aviso.mostra(c.min, c.max);
        EXPECT_EQ(aviso.maximo(), c.esperado) << c.max;
        // The same limit has to hold when the maximum is changed on a notice already shown, not
        // just in mostra.
        aviso.define_maximo(c.max);
        EXPECT_EQ(aviso.maximo(), c.esperado) << c.max;
        aviso.fecha();
    }
}

TEST(frm__22_aviso_carga, OperatorCannotCloseIt)
{
    frm__22_aviso_carga aviso;
    aviso.mostra(0, 2);
    // close() returns false when the window refuses the close event. Esc takes another path, as a
    // key press, so it is tried separately; fecha() is the way out left to the code.
    EXPECT_FALSE(aviso.close());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&aviso, &esc);
    EXPECT_TRUE(aviso.isVisible());
    aviso.fecha();
    EXPECT_FALSE(aviso.isVisible());
}

class AvisoCargaDb : public tracetest::TraceDb {};

TEST_F(AvisoCargaDb, TraceLoaderRaisesTheBarOncePerRow)
{
    add_consultation(1, 7);
    add_trace(7, 1, 1);
    add_trace(7, 1, 2);
    add_trace(7, 2, 1);
    frm__22_aviso_carga aviso;
    // The bar's range comes from the count and its steps from the loader, so the two must agree on
    // the rows: three traces over two groups, (1,1), (1,2) and (2,1), give a maximum of 3 and a
    // final value of 3.
    aviso.mostra(0, gfun__numero_exames_consulta(7));
    EXPECT_EQ(aviso.maximo(), 3);
    typ__ondas_matriz ondas;
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(1, 7, 0, tipo, ondas, aviso.progresso()));
    EXPECT_EQ(aviso.valor(), 3);
    aviso.fecha();
}
