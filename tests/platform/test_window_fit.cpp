// The window-fit check every window test relies on: it must find a clipped
// or cut widget, and stay quiet on a window that fits.
#include "common/window_fit.h"
#include "platform/window_size.h"

#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::kScreen1024;
using testsupport::kScreen800;
using testsupport::screen_fit_faults;
using testsupport::window_fit_faults;

// A laid-out dialog: a label, an input box, two radio buttons and a button.
std::unique_ptr<QDialog> laid_out_dialog()
{
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(new QLabel(QStringLiteral("Nome do Paciente:")));
    layout->addWidget(new QLineEdit);
    auto* sexo = new QHBoxLayout;
    sexo->addWidget(new QRadioButton(QStringLiteral("Masculino")));
    sexo->addWidget(new QRadioButton(QStringLiteral("Feminino")));
    layout->addLayout(sexo);
    layout->addWidget(new QPushButton(QStringLiteral("&OK")));
    auto* wrapped = new QLabel(QStringLiteral("Um aviso longo que quebra em várias linhas quando a janela é estreita."));
    wrapped->setWordWrap(true);
    layout->addWidget(wrapped);
    return dialog;
}

TEST(WindowFit, ALaidOutDialogFitsBothLayouts)
{
    auto dialog = laid_out_dialog();
    EXPECT_TRUE(window_fit_faults(dialog.get(), kScreen1024).isEmpty())
        << qPrintable(window_fit_faults(dialog.get(), kScreen1024).join('\n'));
    EXPECT_TRUE(window_fit_faults(dialog.get(), kScreen800).isEmpty())
        << qPrintable(window_fit_faults(dialog.get(), kScreen800).join('\n'));
}

// Each case places one widget by hand at a fixed geometry, as a window laid
// out from its design's twips does.
struct HandPlaced {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    QRect geometry;
    const char* fault;   // a piece of the expected fault line
};

class WindowFitFinds : public testing::TestWithParam<HandPlaced> {};

TEST_P(WindowFitFinds, TheFault)
{
    QWidget window;
    window.resize(300, 200);
    QWidget* w = GetParam().make(&window);
    w->setGeometry(GetParam().geometry);
    const QStringList faults = window_fit_faults(&window, kScreen1024);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join('\n'));
    EXPECT_TRUE(faults.first().contains(QLatin1String(GetParam().fault))) << qPrintable(faults.first());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFitFinds,
    testing::Values(
        HandPlaced{"RadioThreePixelsHigh",
                   [](QWidget* p) { return new QRadioButton(QStringLiteral("Masculino"), p); },
                   {10, 10, 90, 3}, "below its minimum"},
        HandPlaced{"InputHalfHeight", [](QWidget* p) { return new QLineEdit(QStringLiteral("João"), p); },
                   {10, 10, 120, 9}, "below its minimum"},
        HandPlaced{"LabelCut", [](QWidget* p) { return new QLabel(QStringLiteral("Data de Nascimento:"), p); },
                   {10, 10, 30, 20}, "below its minimum"},
        HandPlaced{"ButtonTextCut", [](QWidget* p) { return new QPushButton(QStringLiteral("Visualizar"), p); },
                   {10, 10, 20, 25}, "below its minimum"},
        HandPlaced{"AccessKeyWithoutBuddy",
                   [](QWidget* p) { return new QLabel(QStringLiteral("&Nome do Paciente:"), p); },
                   {10, 10, 200, 20}, "access key"},
        HandPlaced{"ButtonBelowTheWindow", [](QWidget* p) { return new QPushButton(QStringLiteral("Excluir"), p); },
                   {10, 190, 90, 30}, "outside its window"},
        HandPlaced{"ButtonRightOfTheWindow", [](QWidget* p) { return new QPushButton(QStringLiteral("OK"), p); },
                   {280, 10, 90, 30}, "outside its window"}),
    [](const testing::TestParamInfo<HandPlaced>& info) { return std::string(info.param.name); });

TEST(WindowFit, AWidgetCutByItsGroupBoxIsFound)
{
    QWidget window;
    window.resize(400, 300);
    auto* box = new QGroupBox(QStringLiteral("Sexo"), &window);
    box->setGeometry(10, 10, 150, 60);
    auto* radio = new QRadioButton(QStringLiteral("Feminino"), box);
    radio->setGeometry(100, 20, 100, 25);
    const QStringList faults = window_fit_faults(&window, kScreen1024);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join('\n'));
    EXPECT_TRUE(faults.first().contains(QStringLiteral("outside QGroupBox"))) << qPrintable(faults.first());
}

TEST(WindowFit, AWindowOpeningLargerThanTheScreenFails)
{
    // A window manager would shrink it, but the window opens this size: its
    // lower commands would stand below the screen's edge.
    auto dialog = laid_out_dialog();
    dialog->resize(1000, 700);
    const QStringList large = window_fit_faults(dialog.get(), kScreen800);
    ASSERT_EQ(large.size(), 1) << qPrintable(large.join('\n'));
    EXPECT_TRUE(large.first().contains(QStringLiteral("larger than the screen"))) << qPrintable(large.first());
    EXPECT_EQ(dialog->size(), QSize(1000, 700));

    // Nor can a window whose minimum is larger than the screen.
    QWidget fixed;
    fixed.setMinimumSize(900, 500);
    const QStringList faults = window_fit_faults(&fixed, kScreen800);
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.first().contains(QStringLiteral("larger than the screen")));
}

// On the screen the window is on: a window taller than the screen's
// available area, and one that fits but is placed with its OK below the
// edge, fail; a window started from a size larger than the screen fits.
TEST(ScreenFit, AWindowOrAButtonBeyondTheAvailableScreenFails)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    auto tall = laid_out_dialog();
    tall->resize(screen.width() / 2, screen.height() + 260);
    tall->move(screen.topLeft());
    const QStringList faults = screen_fit_faults(tall.get());
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults.first().contains(QStringLiteral("exceeds the screen's available"))) << qPrintable(faults.first());

    auto low = laid_out_dialog();
    low->resize(300, 200);
    low->move(screen.left(), screen.bottom() - 100);
    const QStringList below = screen_fit_faults(low.get());
    EXPECT_TRUE(below.join('\n').contains(QStringLiteral("outside the screen's available")))
        << qPrintable(below.join('\n'));

    auto started = laid_out_dialog();
    platform::fit_to_screen(started.get(), screen.size() + QSize(300, 300));
    EXPECT_TRUE(screen_fit_faults(started.get()).isEmpty()) << qPrintable(screen_fit_faults(started.get()).join('\n'));
    EXPECT_LE(started->height(), screen.height());
}

// The starting size is never below what the layout needs, even where the
// screen has less room: such a window needs a layout that shrinks.
TEST(ScreenFit, TheStartingSizeKeepsTheLayoutsMinimum)
{
    auto dialog = laid_out_dialog();
    platform::fit_to_screen(dialog.get(), QSize(1, 1));
    EXPECT_EQ(dialog->size(), dialog->minimumSizeHint());
}

TEST(WindowFit, ContentOfAScrollAreaMayLieBeyondItsViewport)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < 40; ++i)
        column->addWidget(new QPushButton(QStringLiteral("Botão %1").arg(i)));
    area->setWidget(content);
    area->setWidgetResizable(true);
    layout->addWidget(area);
    window.resize(300, 200);
    EXPECT_TRUE(window_fit_faults(&window, kScreen800).isEmpty())
        << qPrintable(window_fit_faults(&window, kScreen800).join('\n'));
}

TEST(WindowFit, HiddenWidgetsAreLeftAlone)
{
    QWidget window;
    window.resize(300, 200);
    auto* hidden = new QPushButton(QStringLiteral("Escondido"), &window);
    hidden->setGeometry(250, 190, 10, 3);
    hidden->hide();
    EXPECT_TRUE(window_fit_faults(&window, kScreen1024).isEmpty());
}

} // namespace
