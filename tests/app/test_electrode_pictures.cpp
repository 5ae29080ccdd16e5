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

// Each ear's electrode beside its own gauge: in the impedance test the
// left ear's gauge stands on the window's left and the right ear's on its
// right, so the operator who reads a high value looks to that side of the
// picture for its electrode. Read off the shown window for every exam type
// the operator can choose, at both layouts: the blue contact (E, left ear)
// nearer the left ear's gauge, the red one (D, right ear) nearer the right
// ear's; and "Posição dos Eletrodos" shows them on the same sides.
TEST_F(ElectrodePictures, EachEarsElectrodeStandsBesideItsOwnGauge)
{
    platform::PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(QSize(1024, 768)));
    QTabBar* tipos = janela_->sst__tipos_exames;
    int vistos = 0;
    for (const QSize tela : {QSize(1024, 768), QSize(800, 600)}) {
        ASSERT_NO_FATAL_FAILURE(tela_de(tela));
        for (int aba = 0; aba < tipos->count(); ++aba) {
            if (!tipos->isTabVisible(aba) || !tipos->isTabEnabled(aba))
                continue;
            const uint8_t tipo = uint8_t(aba + 1);
            SCOPED_TRACE(tipos->tabText(aba).toStdString() + " at " + std::to_string(tela.width()));
            ASSERT_NO_FATAL_FAILURE(clica_aba(tipo));
            script.on_modal([&](QDialog* d) {
                auto* j = qobject_cast<impedancia::frm__22_aquisicao_impedancia*>(d);
                EXPECT_NE(j, nullptr);
                if (!j)
                    return int(QDialog::Rejected);
                j->show();
                QCoreApplication::processEvents();
                EXPECT_EQ(j->lbl_imp[impedancia::ELETRODO_ORELHA_ESQUERDA]->text(), QStringLiteral("Eletrodo Orelha Esquerda"));
                EXPECT_EQ(j->lbl_imp[impedancia::ELETRODO_ORELHA_DIREITA]->text(), QStringLiteral("Eletrodo Orelha Direita"));
                const QImage tela_janela = j->grab().toImage();
                QuadroFiguraEletrodos* q = figura_visivel(j);
                if (!q)
                    return int(QDialog::Rejected);
                const QRect onde(q->mapTo(j, QPoint(0, 0)), q->size());
                auto centro = [&](QWidget* w) { return QPointF(w->mapTo(j, w->rect().center())); };
                const QPointF esquerda = centro(j->gag__medidor[impedancia::ELETRODO_ORELHA_ESQUERDA]);
                const QPointF direita = centro(j->gag__medidor[impedancia::ELETRODO_ORELHA_DIREITA]);
                EXPECT_LT(esquerda.x(), onde.left()) << "the left ear's gauge on the window's left";
                EXPECT_GT(direita.x(), onde.right()) << "the right ear's gauge on the window's right";
                const std::vector<QPointF> e = contatos_lidos(tela_janela, onde, kAzul);
                const std::vector<QPointF> dd = contatos_lidos(tela_janela, onde, kVermelho);
                EXPECT_EQ(e.size(), 1u) << "E contacts read";
                EXPECT_EQ(dd.size(), 1u) << "D contacts read";
                if (e.size() == 1 && dd.size() == 1) {
                    auto distancia = [](QPointF a, QPointF b) { return QLineF(a, b).length(); };
                    EXPECT_LT(distancia(e[0], esquerda), distancia(e[0], direita))
                        << "E at (" << e[0].x() << ", " << e[0].y() << "), left gauge at x " << esquerda.x()
                        << ", right gauge at x " << direita.x();
                    EXPECT_LT(distancia(dd[0], direita), distancia(dd[0], esquerda))
                        << "D at (" << dd[0].x() << ", " << dd[0].y() << "), left gauge at x " << esquerda.x()
                        << ", right gauge at x " << direita.x();
                }
                ++vistos;
                return int(QDialog::Rejected);
            });
            script.on_modal([&](QDialog* d) {
                d->show();
                QCoreApplication::processEvents();
                QuadroFiguraEletrodos* q = figura_visivel(d);
                if (!q)
                    return int(QDialog::Rejected);
                const QImage img = q->grab().toImage();
                // Every view of the picture (VEMP's second one with signs):
                // its left ear's contact on the left of its right ear's.
                const std::vector<QPointF> e = contatos_lidos(img, q->rect(), kAzul);
                const std::vector<QPointF> dd = contatos_lidos(img, q->rect(), kVermelho);
                EXPECT_EQ(e.size(), dd.size());
                EXPECT_FALSE(e.empty());
                for (size_t k = 0; k < std::min(e.size(), dd.size()); ++k)
                    EXPECT_LT(e[k].x(), dd[k].x()) << "view " << k << ": E at x " << e[k].x() << ", D at x " << dd[k].x();
                ++vistos;
                return int(QDialog::Rejected);
            });
            ASSERT_NO_FATAL_FAILURE(clica("key_impedancia"));
            ASSERT_NO_FATAL_FAILURE(clica("key_legenda"));
        }
    }
    EXPECT_EQ(vistos, 2 * 2 * 8) << "both windows, for the eight exam types offered, at both layouts";
}

// "Posição dos Eletrodos": its frames stand apart at both layouts, each
// holding its own texts, for each picture's layout.
TEST_F(ElectrodePictures, TheInformationWindowsFramesStandApart)
{
    platform::PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre(QSize(1024, 768)));
    for (const QSize tela : {QSize(1024, 768), QSize(800, 600)}) {
        ASSERT_NO_FATAL_FAILURE(tela_de(tela));
        for (const CasoTipo& c : kTipos) {
            SCOPED_TRACE(std::string(c.nome) + " at " + std::to_string(tela.width()));
            ASSERT_NO_FATAL_FAILURE(clica_aba(c.tipo));
            bool visto = false;
            script.on_modal([&](QDialog* d) {
                visto = true;
                auto* j = qobject_cast<dialogos::frm__22_aquisicao_legendas*>(d);
                EXPECT_NE(j, nullptr);
                if (!j)
                    return int(QDialog::Rejected);
                j->show();
                QCoreApplication::processEvents();
                EXPECT_LE(j->frameGeometry().width(), tela.width());
                const QList<QGroupBox*>& f = j->fra__legendas;
                EXPECT_EQ(f.size(), 3);
                for (int a = 0; a < f.size(); ++a) {
                    EXPECT_TRUE(j->rect().contains(f[a]->geometry())) << "frame " << a << " inside the window";
                    for (int b = a + 1; b < f.size(); ++b)
                        EXPECT_FALSE(f[a]->geometry().intersects(f[b]->geometry()))
                            << "frames " << a << " and " << b << " overlap by "
                            << f[a]->geometry().intersected(f[b]->geometry()).width() << " x "
                            << f[a]->geometry().intersected(f[b]->geometry()).height() << " px";
                    for (QLabel* l : f[a]->findChildren<QLabel*>())
                        if (l->isVisible()) {
                            const QRect texto(l->pos(), QSize(l->fontMetrics().horizontalAdvance(l->text()), l->height()));
                            EXPECT_TRUE(f[a]->rect().contains(texto))
                                << '"' << l->text().toStdString() << "\" runs out of frame " << a;
                        }
                }
                return int(QDialog::Rejected);
            });
            ASSERT_NO_FATAL_FAILURE(clica("key_legenda"));
            EXPECT_TRUE(visto);
        }
    }
}

} // namespace
