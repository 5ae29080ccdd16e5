/*
 * Builds and paints the frameless start-up window. The constructor places four labels by hand on a
 * fixed grey surface, centres the window and ends with Form_Load, which fills the texts and keeps
 * the logo picture. Showing or activating the window then runs Form_Activate, which passes that
 * kept picture on and writes the build text, so Form_Load has to come first. The labels and
 * paintEvent share the 3450-twip line as the border between the picture and the warning.
 */
#include "support/frm__22_iniciar.h"

#include "platform/error_box.h"
#include "platform/font_map.h"
#include "platform/string_table.h"
#include "support/logotipo_reservado.h"
#include "support/program_version.h"
#include "support/titulo_quorvel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
// An inch has 1440 twips, so 15 per pixel holds at 96 pixels to the inch.
constexpr int TWIPS = 15;  // twips per pixel
// Integer division drops any remainder: px(8400) is 560, px(4515) is 301 and px(3450) is 230.
int px(int twips) { return twips / TWIPS; }
} // namespace

frm__22_iniciar::frm__22_iniciar(const QString& pasta_dados, const QString& data_versao, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pasta_dados_(pasta_dados), data_versao_(data_versao)
{
    setObjectName(QStringLiteral("frm__22_iniciar"));
    // Closing merely hides the splash; its owner still has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(px(8400), px(4515));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    auto label = [this](const QString& design, const QFont& font, const QColor& colour, Qt::Alignment align) {
        auto* l = new QLabel(design, this);
        l->setFont(font);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, colour);
        l->setPalette(lp);
        l->setAlignment(align);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    lbl__build = label(QString(), platform::make_font(QStringLiteral("Verdana"), 6.75, true), Qt::white,
                       Qt::AlignRight | Qt::AlignTop);
    // The left edge is 560 - 283 - 6 = 271, so the right-aligned text ends 6 pixels before the
    // window's edge.
    lbl__build->setGeometry(width() - px(4245) - 6, 4, px(4245), 16);
    lblCopyright = label(QStringLiteral("Copyright"), platform::make_font(QStringLiteral("Verdana"), 8.25),
                         Qt::black, Qt::AlignLeft | Qt::AlignBottom);
    lblCopyright->setGeometry(8, px(3450) - 22, width() / 2 + 40, 20);
    lblVersion = label(QStringLiteral("Version"), platform::make_font(QStringLiteral("Verdana"), 9.75, true),
                       Qt::black, Qt::AlignRight | Qt::AlignBottom);
    lblVersion->setGeometry(width() / 2 + 50, px(3450) - 22, width() / 2 - 58, 20);
    lblWarning = label(QStringLiteral("Warning"), platform::make_font(QStringLiteral("Small Fonts"), 6.75),
                       Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    lblWarning->setGeometry(8, px(3450) + 6, px(4785), px(930));
    lblWarning->setWordWrap(true);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Load();
}

void frm__22_iniciar::Form_Load()
{
    try {
        lblWarning->setText(platform::LoadResString(1003));
        lblCopyright->setText(texto_copyright());
        lblVersion->setText(QStringLiteral("Versão ") + gfun__texto_versao());
        lblVersion->repaint();
        // Kept for Form_Activate. If a line above throws, the picture stays null and is passed on
        // as such.
        fundo_logotipo_ = gfun__imagem_logotipo_banco();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), QStringLiteral("frm__22_iniciar"), e);
    }
}

void frm__22_iniciar::Form_Activate()
{
    // A data folder that cannot take the file is left as it is: the
    // reports then print without a logo, as they would with none chosen.
    gfun__garante_logotipo(pasta_dados_, fundo_logotipo_);
    lbl__build->setText(QStringLiteral("Build ") + gfun__texto_versao() + QStringLiteral(" - ") + data_versao_);
}

void frm__22_iniciar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A splash without a title bar is not always made active by the
    // window system; its first showing counts as its activation.
    Form_Activate();
}

void frm__22_iniciar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This event comes when activation is lost as well as gained; the second test keeps the gain.
    // One showing can therefore run Form_Activate twice, which is why it replaces the text instead
    // of adding to it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frm__22_iniciar::paintEvent(QPaintEvent*)
{
    // The title picture above a grey band that carries the copyright and
    // the version in black.
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    support::desenha_titulo_quorvel(p, QRect(0, 0, width(), px(3450) - 26), platform::LoadResString(1));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, px(3450), width(), px(3450));
}
