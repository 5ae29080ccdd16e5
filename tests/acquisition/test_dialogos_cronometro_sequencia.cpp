// The countdown window in the acquisition run's automatic sequence: the
// run shows it through its hook; zero starts the next trace, Cancelar
// starts nothing and clears the automatic-start flag.
#include "test_acquisition_fixture.h"

#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "config/typ_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

using namespace aquisicao_teste;

namespace {

struct RelogioManual : dialogos::TemporizadorCronometro {
    explicit RelogioManual(std::function<void()>& tique, bool& ativo) : tique_(tique), ativo_(ativo) {}
    void inicia(int, std::function<void()> t) override
    {
        tique_ = std::move(t);
        ativo_ = true;
    }
    void para() override { ativo_ = false; }
    std::function<void()>& tique_;
    bool& ativo_;
};

struct CasoCronometro {
    const char* nome;
    bool cancela;
};

class CronometroFixture : public AquisicaoFixture {
protected:
    // An automatic BERA sequence of traces 1 and 2 from the first, its
    // module the simulator `sim`, with a countdown of `segundos` between them.
    void sequencia_de_dois(const testsupport::SimulatorProcess& sim, int segundos)
    {
        aponta_porta_1(sim.path());
        painel_bera(20);
        painel.cbo__tracados = QStringList{"1", "2"};
        painel.cbo__tracados_indice = 0;
        painel.key_aquisicao_automatica = true;
        g_ini.int_gerais_tempo_cronometro = segundos;
    }
};
class CronometroNaSequencia : public CronometroFixture, public ::testing::WithParamInterface<CasoCronometro> {};
class CronometroLegivel : public CronometroFixture {};

// How much of a piece of the countdown's caption can be read where it lies
// over the gauge. The window is grabbed with its caption and again without
// it (the bar behind it); in the columns the piece takes, a pixel that
// differs from the bar behind it by less than a third of the full range
// cannot be told from the bar. The count of the others is set against the
// ink of the same piece written black on white in the caption's font:
// 1 reads as well as on paper, 0 cannot be read at all.
struct LeituraLegenda {
    double numero = 0;   // the seconds
    double palavra = 0;  // "segundos..."
    double inicio = 0;   // "A aquisição será"
};

int tinta(const QImage& com, const QImage& sem, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < com.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(com.width(), x1); ++x) {
            const QColor a = com.pixelColor(x, y), b = sem.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            if (d >= 85)
                ++n;
        }
    return n;
}

LeituraLegenda le_legenda(dialogos::frm__22_aquisicao_cronometro& j, int segundos, QImage* foto)
{
    QLabel* l = j.lbl_cronometro;
    QProgressBar* barra = j.gag_cronometro;
    const QImage com = barra->grab().toImage().convertToFormat(QImage::Format_RGB32);
    l->hide();
    const QImage sem = barra->grab().toImage().convertToFormat(QImage::Format_RGB32);
    l->show();
    if (foto)
        *foto = j.grab().toImage();
    // Where each piece stands: the caption is centred in the label.
    const QString texto = l->text();
    const QFontMetrics fm(l->font());
    const int esquerda = l->x() + l->contentsRect().left() + (l->contentsRect().width() - fm.horizontalAdvance(texto)) / 2;
    const auto coluna = [&](const QString& antes, const QString& peca) {
        const int x0 = esquerda + fm.horizontalAdvance(antes);
        return std::pair{x0, x0 + fm.horizontalAdvance(peca)};
    };
    // The same caption black on white: the ink each piece has on paper.
    QImage papel(com.size(), QImage::Format_RGB32), branco(com.size(), QImage::Format_RGB32);
    papel.fill(Qt::white);
    branco.fill(Qt::white);
    {
        QPainter p(&papel);
        p.setFont(l->font());
        p.setPen(Qt::black);
        p.drawText(QRect(l->geometry().topLeft() + l->contentsRect().topLeft(), l->contentsRect().size()),
                   int(l->alignment()), texto);
    }
    const auto parte = [&](const QString& antes, const QString& peca) {
        const auto [x0, x1] = coluna(antes, peca);
        const int referencia = tinta(papel, branco, x0, x1);
        return referencia > 0 ? double(tinta(com, sem, x0, x1)) / referencia : 0.0;
    };
    const QString prefixo = QStringLiteral("A aquisição será iniciada em ");
    const QString numero = QString::number(segundos);
    LeituraLegenda r;
    r.inicio = parte(QString(), QStringLiteral("A aquisição será"));
    r.numero = parte(prefixo, numero);
    r.palavra = parte(prefixo + numero + u' ', QStringLiteral("segundos..."));
    return r;
}

} // namespace

TEST_P(CronometroNaSequencia, WiredToTheRunHook)
{
    const CasoCronometro& caso = GetParam();
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=8"});
    sequencia_de_dois(sim, 2);

    std::function<void()> tique;
    bool ativo = false;
    int beeps = 0, mostrados = 0;
    controle->eventos.cronometro = [&] {
        ++mostrados;
        return dialogos::gfun__mostra_cronometro(&controle->contexto.g_boo_inicio_automatico,
                                                 std::make_unique<RelogioManual>(tique, ativo), [&] { ++beeps; });
    };
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        if (caso.cancela) {
            static_cast<dialogos::frm__22_aquisicao_cronometro*>(d)->cmd_cancelar->click();
        } else {
            while (ativo)
                tique();
        }
        return d->result();
    });
    controle->sub__iniciar_aquisicao(1, 1);

    EXPECT_EQ(mostrados, 1) << caso.nome;
    EXPECT_EQ(beeps, caso.cancela ? 0 : 10) << caso.nome;
    EXPECT_TRUE(ondas(1, 1).boo_possui_sinal);
    EXPECT_EQ(ondas(1, 2).boo_possui_sinal, !caso.cancela) << caso.nome;
    EXPECT_EQ(controle->contexto.g_boo_inicio_automatico, !caso.cancela) << caso.nome;
    EXPECT_EQ(dialogos::g_boo_cronometro_concluido, !caso.cancela) << caso.nome;
}

INSTANTIATE_TEST_SUITE_P(Fins, CronometroNaSequencia,
                         ::testing::Values(CasoCronometro{"zero", false}, CasoCronometro{"cancel", true}));

// The countdown of an automatic sequence, grabbed at 4, 2 and 1 s, each
// grab made at the count's own tick: the whole caption, the seconds above
// all, stands out from the part of the bar behind it, filled or drained.
TEST_F(CronometroLegivel, TheWholeCaptionReadsOverBothPartsOfTheBarAtEveryTick)
{
    testsupport::SimulatorProcess sim({"--noise=0.5", "--stimuli=20", "--seed=8"});
    sequencia_de_dois(sim, 5);

    std::function<void()> tique;
    bool ativo = false;
    int beeps = 0;
    controle->eventos.cronometro = [&] {
        return dialogos::gfun__mostra_cronometro(&controle->contexto.g_boo_inicio_automatico,
                                                 std::make_unique<RelogioManual>(tique, ativo), [&] { ++beeps; });
    };
    const QString pasta = qEnvironmentVariable("QUORVEL_SCREENS_DIR");
    std::vector<int> vistos;
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* j = static_cast<dialogos::frm__22_aquisicao_cronometro*>(d);
        j->show();
        QCoreApplication::processEvents();
        int restantes = 5;
        while (ativo) {
            tique();
            --restantes;
            if (!ativo)
                break;
            QCoreApplication::processEvents();
            if (restantes != 4 && restantes != 2 && restantes != 1)
                continue;
            SCOPED_TRACE(std::to_string(restantes) + " s");
            vistos.push_back(restantes);
            EXPECT_EQ(j->lbl_cronometro->text(), dialogos::texto_cronometro(restantes));
            EXPECT_EQ(j->gag_cronometro->value(), restantes);
            QImage foto;
            const LeituraLegenda lida = le_legenda(*j, restantes, &foto);
            std::printf("countdown at %d s: the seconds read %.2f, \"segundos...\" %.2f, \"A aquisição será\" %.2f "
                        "of their ink on paper\n",
                        restantes, lida.numero, lida.palavra, lida.inicio);
            EXPECT_GE(lida.numero, 0.5);
            EXPECT_GE(lida.palavra, 0.5);
            EXPECT_GE(lida.inicio, 0.5);
            if (!pasta.isEmpty())
                foto.save(QDir(pasta).filePath(QStringLiteral("cronometro_%1s.png").arg(restantes)));
        }
        return d->result();
    });
    controle->sub__iniciar_aquisicao(1, 1);

    EXPECT_EQ(vistos, (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(beeps, 10);
    EXPECT_EQ(ondas(1, 2).boo_possui_sinal, true);
}
