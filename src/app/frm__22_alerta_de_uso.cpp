/*
 * Builds the usage warning in code and handles its two answers. The constructor lays out the
 * labels and buttons from design measures and shrinks fonts until the texts fit. Declining closes
 * the dialog as Rejected after a message; declaring asks once more, and only a Yes stores the
 * acknowledgement and closes as Accepted. Since reject() and closeEvent() are blocked, both
 * handlers leave through done().
 */
#include "app/frm__22_alerta_de_uso.h"

#include "app/alerta_uso.h"
#include "platform/error_box.h"
#include "platform/font_map.h"
#include "platform/prompts.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace platform;

namespace {
constexpr int TWIPS = 15;
// Integer division drops the remainder; the window's 8835 x 5985 twips become 589 x 399 pixels.
int px(int twips) { return twips / TWIPS; }

// The alert's own error boxes name the window by its design name.
QString texto_erro(const std::exception& e, const QString& procedimento)
{
    return simple_error_text(procedimento, QStringLiteral("Form1"), e, -1);
}
} // namespace

frm__22_alerta_de_uso::frm__22_alerta_de_uso(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frm__22_alerta_de_uso"));
    setWindowTitle(QStringLiteral("ADVERTÊNCIA"));
    setModal(true);
    setFixedSize(px(8835), px(5985));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // esquerda and topo are in twips and go through px(); pontos is a font size in points and is
    // used as it stands.
    struct Rotulo { const char* nome; const char* texto; double pontos; int esquerda, topo; bool vermelho, sublinhado; };
    const Rotulo rotulos[] = {
        {"Label1", "IMPORTANTE", 39.75, 1950, 0, true, false},
        {"Label2", "Leia o Manual do Usuário", 26.25, 1500, 870, false, false},
        {"Label3", "antes de usar o equipamento:", 26.25, 1110, 1500, false, true},
        {"Label4", "* Requisitos do computador", 20.25, 300, 2220, false, false},
        {"Label5", "* Requisitos da instalação elétrica", 20.25, 300, 2650, false, false},
        {"Label6", "* Advertências", 20.25, 300, 3080, false, false},
        {"Label7", "* Riscos para o paciente e operador", 20.25, 300, 3510, false, false},
        {"Label8", "* Manutenção e calibração", 20.25, 300, 3940, false, false},
        {"Label9", "* Uso correto do software", 20.25, 300, 4370, false, false},
    };
    for (const auto& r : rotulos) {
        auto* l = new QLabel(QString::fromUtf8(r.texto), this);
        l->setObjectName(QString::fromLatin1(r.nome));
        l->setFont(make_font(QStringLiteral("Arial"), r.pontos, true, r.sublinhado));
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, r.vermelho ? Qt::red : Qt::black);
        l->setPalette(lp);
        l->adjustSize();
        l->move(px(r.esquerda), px(r.topo));
    }
    // The large texts of the design are kept; where a stand-in font runs
    // wider than the font the design was measured with, the line is fitted
    // to the window.
    for (auto* l : findChildren<QLabel*>()) {
        QFont f = l->font();
        // Takes off 0.75 point per pass until the text ends at least 4 pixels before the window's
        // right edge, or the size is 8 points or less. The left position stays, so labels further
        // right have less room; sizeHint() is asked anew each pass because it follows the font.
        while (l->x() + l->sizeHint().width() > width() - 4 && f.pointSizeF() > 8) {
            f.setPointSizeF(f.pointSizeF() - 0.75);
            l->setFont(f);
        }
        // The size set when the label was made belongs to the first font; without this a shrunk
        // label would keep its old box.
        l->adjustSize();
    }

    cmd_li_entendi = new QPushButton(QStringLiteral("Declaro que li e entendi o Manual do Usuário"), this);
    cmd_li_entendi->setObjectName(QStringLiteral("cmd_li_entendi"));
    cmd_li_entendi->setGeometry(px(210), px(5100), px(4155), px(735));
    cmd__ainda_nao_li = new QPushButton(QStringLiteral("Ainda não li, lembre-me novamente"), this);
    cmd__ainda_nao_li->setObjectName(QStringLiteral("cmd__ainda_nao_li"));
    cmd__ainda_nao_li->setGeometry(px(4500), px(5070), px(3705), px(765));
    for (auto* b : {cmd_li_entendi, cmd__ainda_nao_li}) {
        QFont f = make_font(QStringLiteral("Arial"), 12, true);
        b->setFont(f);
        // Leaves 12 pixels of the button's width free: the first button is 4155 / 15 = 277 pixels
        // wide, so its text must fit in 265. Shrinking stops at 7 points even if the text is still
        // wider.
        while (b->fontMetrics().horizontalAdvance(b->text()) > b->width() - 12 && f.pointSizeF() > 7) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
            b->setFont(f);
        }
        // QDialog would otherwise make one of these buttons the default that Enter presses; the
        // answer has to be a deliberate one.
        b->setAutoDefault(false);
    }
    connect(cmd_li_entendi, &QPushButton::clicked, this, &frm__22_alerta_de_uso::cmd_li_entendi_Click);
    connect(cmd__ainda_nao_li, &QPushButton::clicked, this, &frm__22_alerta_de_uso::cmd__ainda_nao_li_Click);

    // Subtracting the dialog's own centre, (294, 199) for 589 x 399, turns the screen's centre
    // into the top-left corner to move to.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frm__22_alerta_de_uso::cmd__ainda_nao_li_Click()
{
    try {
        MsgBox(LoadResString(30549),
               vbInformation);
        // done() is needed here because reject() is overridden to do nothing.
        done(QDialog::Rejected);
    } catch (const std::exception& e) {
        MsgBox(texto_erro(e, QStringLiteral("cmd__ainda_nao_li_Click")));
    }
}

void frm__22_alerta_de_uso::cmd_li_entendi_Click()
{
    try {
        // Any answer but Yes counts as not having read the manual: nothing is stored, so a warning
        // that was due stays due.
        if (MsgBox(LoadResString(30550),
                   vbYesNo | vbQuestion) != vbYes) {
            MsgBox(LoadResString(30551), vbInformation);
            done(QDialog::Rejected);
            return;
        }
        gsub__registra_alerta_lido(QDateTime::currentDateTime());
        done(QDialog::Accepted);
    } catch (const std::exception& e) {
        // An exception before done() leaves the dialog open, so the operator can answer again.
        MsgBox(texto_erro(e, QStringLiteral("cmd_li_entendi_Click")));
    }
}

void frm__22_alerta_de_uso::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
