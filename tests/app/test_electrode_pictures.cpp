// The electrode placement pictures as the operator meets them: in the frame
// the program builds, the acquisition window's tab of each exam type, its
// toolbar keys and the main menu's commands open the impedance test and
// "Posição dos Eletrodos", and the picture each shows is read off the
// screen: not blank, and each electrode's contact and letter (or polarity
// sign) in its lead's colour where the placement puts it.
#include "acquisition/figuras_eletrodos.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition/leitura_figuras_eletrodos.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app_fixture.h"
#include "common/window_fit.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

using namespace leitura_figuras;

namespace {

// The dialog on the screen the operator has, over the frame, centred;
// saved when a folder for pictures is named.
void salva_tela(QWidget* fundo, QDialog* d, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("QUORVEL_CAPTURAS");
    if (pasta.isEmpty())
        return;
    const QRect tela = platform::area_tela();
    QPixmap quadro(tela.size());
    quadro.fill(Qt::darkCyan);
    QPainter p(&quadro);
    p.drawPixmap(0, 0, fundo->grab());
    p.drawPixmap(tela.center() - d->rect().center(), d->grab());
    p.end();
    QDir().mkpath(pasta);
    quadro.save(QDir(pasta).filePath(QStringLiteral("%1_%2x%3.png").arg(nome).arg(tela.width()).arg(tela.height())));
}

// The one picture a dialog shows; a failure when none or several are shown.
QuadroFiguraEletrodos* figura_visivel(QDialog* d)
{
    QuadroFiguraEletrodos* visivel = nullptr;
    int n = 0;
    for (auto* q : d->findChildren<QuadroFiguraEletrodos*>())
        if (q->isVisible()) {
            visivel = q;
            ++n;
        }
    EXPECT_EQ(n, 1) << "pictures shown";
    return visivel;
}

struct CasoTipo {
    uint8_t tipo;
    const char* nome;
    FiguraEletrodos impedancia, legenda;
};
const CasoTipo kTipos[] = {
    {1, "bera", FiguraEletrodos::Bera, FiguraEletrodos::Bera},
    {7, "ecochg", FiguraEletrodos::Ecochg, FiguraEletrodos::EcochgCorte},
    {8, "vemp", FiguraEletrodos::Vemp, FiguraEletrodos::VempPolaridade},
};

class ElectrodePictures : public FrameFixture {
protected:
    void TearDown() override
    {
        FrameFixture::TearDown();
        tela_.reset();
    }
    // The frame with the acquisition window open, on a screen of `tela`.
    void abre(QSize tela)
    {
        ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
        janela_ = frame_->aquisicao();
        ASSERT_NO_FATAL_FAILURE(tela_de(tela));
    }
    void tela_de(QSize tela)
    {
        tela_.reset();  // its end restores the real screen
        tela_ = std::make_unique<testsupport::ScreenAs>(tela);
        frame_->setGeometry(QRect(QPoint(0, 0), tela));
        QCoreApplication::processEvents();
    }
    // The tab of an exam type, clicked as the operator does.
    void clica_aba(uint8_t tipo)
    {
        QTabBar* tipos = janela_->sst__tipos_exames;
        QTest::mouseClick(tipos, Qt::LeftButton, {}, tipos->tabRect(tipo - 1).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(tipos->currentIndex(), tipo - 1);
    }
    void clica(const char* key)
    {
        QAction* a = janela_->tecla(QStringLiteral("tlb__aquisicao"), QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        QWidget* w = janela_->tlb__aquisicao->widgetForAction(a);
        ASSERT_TRUE(w && w->isVisible() && w->isEnabled()) << key << " not clickable";
        QTest::mouseClick(w, Qt::LeftButton);
    }

    // The impedance test as it opens: its picture around which the gauges stand.
    void verifica_impedancia(QDialog* d, const CasoTipo& c, QSize tela)
    {
        auto* j = qobject_cast<impedancia::frm__22_aquisicao_impedancia*>(d);
        ASSERT_NE(j, nullptr);
        j->show();
        QCoreApplication::processEvents();
        QuadroFiguraEletrodos* q = figura_visivel(j);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->figura(), c.impedancia);
        const QRect onde = q->geometry();
        for (int e = 0; e < 3; ++e) {
            EXPECT_FALSE(onde.intersects(j->gag__medidor[e]->geometry())) << "gauge " << e;
            EXPECT_FALSE(onde.intersects(j->lbl_valor_medido[e]->geometry())) << "value box " << e;
        }
        EXPECT_TRUE(q->parentWidget()->rect().contains(onde));
        verifica_figura(q, q->grab().toImage());
        const QStringList faltas = testsupport::window_fit_faults(j, tela);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join('\n').toStdString();
        salva_tela(frame_.get(), j, QStringLiteral("impedancia_%1").arg(c.nome));
    }

    // "Posição dos Eletrodos": the picture at its natural size above the
    // four electrode labels, drawn smaller only where the screen is narrower
    // than the window it was designed with.
    void verifica_legenda(QDialog* d, const CasoTipo& c, QSize tela)
    {
        auto* j = qobject_cast<dialogos::frm__22_aquisicao_legendas*>(d);
        ASSERT_NE(j, nullptr);
        j->show();
        QCoreApplication::processEvents();
        QuadroFiguraEletrodos* q = figura_visivel(j);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->figura(), c.legenda);
        const QSize natural = eletrodos::tamanho_natural(c.legenda);
        if (natural.width() + 300 <= tela.width()) {
            EXPECT_EQ(q->area_figura().size().toSize(), natural) << "shown at its natural size";
        } else {
            EXPECT_LT(q->area_figura().width(), natural.width());
            EXPECT_GE(q->width(), q->minimumSizeHint().width());
        }
        EXPECT_TRUE(j->fra__legendas[2]->rect().contains(q->geometry()));
        for (QLabel* l : j->lbl_pic)
            EXPECT_GT(l->y(), q->geometry().bottom()) << l->text().toStdString();
        verifica_figura(q, q->grab().toImage());
        const QStringList faltas = testsupport::window_fit_faults(j, tela);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join('\n').toStdString();
        salva_tela(frame_.get(), j, QStringLiteral("posicao_eletrodos_%1").arg(c.nome));
    }

    std::unique_ptr<testsupport::ScreenAs> tela_;
    frm__22_aquisicao* janela_ = nullptr;
};

TEST_F(ElectrodePictures, TheKeysOfEachExamTypeShowItsPlacement)
{
    platform::PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(QSize(1024, 768)));
    for (const QSize tela : {QSize(1024, 768), QSize(800, 600)}) {
        ASSERT_NO_FATAL_FAILURE(tela_de(tela));
        for (const CasoTipo& c : kTipos) {
            SCOPED_TRACE(std::string(c.nome) + " at " + std::to_string(tela.width()));
            ASSERT_NO_FATAL_FAILURE(clica_aba(c.tipo));
            QStringList abertos;
            script.on_modal([&](QDialog* d) {
                abertos << d->objectName();
                verifica_impedancia(d, c, tela);
                return int(QDialog::Rejected);
            });
            script.on_modal([&](QDialog* d) {
                abertos << d->objectName();
                verifica_legenda(d, c, tela);
                return int(QDialog::Rejected);
            });
            ASSERT_NO_FATAL_FAILURE(clica("key_impedancia"));
            ASSERT_NO_FATAL_FAILURE(clica("key_legenda"));
            EXPECT_EQ(abertos, (QStringList{"frm__22_aquisicao_impedancia", "frm__22_aquisicao_legendas"}));
        }
    }
}

// The main menu's commands, once the type has a trace, open the same
// windows with the same pictures.
TEST_F(ElectrodePictures, TheMenuCommandsShowTheSamePlacement)
{
    platform::PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(QSize(1024, 768)));
    QAction* incluir = frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"));
    QAction* teste = frame_->mnu(QStringLiteral("mnu__aquisicao__fazer__teste__impedancia"));
    QAction* posicao = frame_->mnu(QStringLiteral("mnu__aquisicao__posicao__dos__eletrodos"));
    ASSERT_TRUE(incluir && teste && posicao);
    EXPECT_EQ(posicao->text(), QStringLiteral("&Posição dos Eletrodos"));
    for (const CasoTipo& c : kTipos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NO_FATAL_FAILURE(clica_aba(c.tipo));
        incluir->trigger();
        QCoreApplication::processEvents();
        ASSERT_GE(janela_->cbo__tracados->count(), 1);
        int vistos = 0;
        script.on_modal([&](QDialog* d) {
            ++vistos;
            verifica_impedancia(d, c, QSize(1024, 768));
            return int(QDialog::Rejected);
        });
        script.on_modal([&](QDialog* d) {
            ++vistos;
            verifica_legenda(d, c, QSize(1024, 768));
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(teste->isEnabled() && posicao->isEnabled());
        teste->trigger();
        posicao->trigger();
        EXPECT_EQ(vistos, 2);
    }
}

} // namespace
