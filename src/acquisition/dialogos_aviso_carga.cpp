/*
 * Runs a modeless waiting window whose progress bar is moved by the code doing the loading. The
 * caller shows it with a range, steps it directly or through the callback, and ends it with
 * fecha(). Until then a private flag makes the window refuse close requests and Esc.
 */
#include "acquisition/dialogos_aviso_carga.h"

#include "platform/string_table.h"
#include "platform/nomes_acessiveis.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace dialogos {

frm__22_aviso_carga::frm__22_aviso_carga(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm__22_aviso_carga"));
    setWindowTitle(platform::LoadResString(121));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    lbl__mensagem = new QLabel(platform::LoadResString(5085), this);
    QFont f = lbl__mensagem->font();
    f.setBold(true);
    lbl__mensagem->setFont(f);
    prg__carrega_aquisicao = new QProgressBar(this);
    platform::nomear_pela_legenda(prg__carrega_aquisicao, lbl__mensagem->text());
    // Integer divisions: 280 by 28 here, and a window at least 312 wide below.
    prg__carrega_aquisicao->setMinimumSize(4200 / 15, 420 / 15);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lbl__mensagem);
    l->addWidget(prg__carrega_aquisicao);
    setMinimumWidth(4680 / 15);
    setCursor(Qt::WaitCursor);
}

frm__22_aviso_carga::~frm__22_aviso_carga() = default;

void frm__22_aviso_carga::mostra(int minimo, int maximo)
{
    prg__carrega_aquisicao->setMinimum(minimo);
    // A range of 0 to 0 becomes 0 to 1, so the bar stands empty; in Qt, minimum and maximum both 0
    // would show a busy animation instead.
    prg__carrega_aquisicao->setMaximum(maximo > minimo ? maximo : minimo + 1);
    prg__carrega_aquisicao->setValue(minimo);
    show();
    // Lets the window paint before the caller goes on with work that may block the event loop.
    QCoreApplication::processEvents();
}

void frm__22_aviso_carga::define_maximo(int maximo)
{
    const int m = prg__carrega_aquisicao->minimum();
    prg__carrega_aquisicao->setMaximum(maximo > m ? maximo : m + 1);
}

void frm__22_aviso_carga::define_valor(int valor)
{
    // std::clamp needs its lower bound not above the upper one, which the raised maximum
    // guarantees.
    prg__carrega_aquisicao->setValue(std::clamp(valor, minimo(), maximo()));
}

void frm__22_aviso_carga::define_mensagem(const QString& texto)
{
    lbl__mensagem->setText(texto);
}

void frm__22_aviso_carga::avanca()
{
    QCoreApplication::processEvents();
    // The row count was taken before loading; a row added meanwhile must
    // not push the bar past its end (an error in the system).
    define_valor(valor() + 1);
}

std::function<void()> frm__22_aviso_carga::progresso()
{
    // The callback holds a bare pointer to this window, so it must not be called after the window
    // is destroyed.
    return [this] { avanca(); };
}

void frm__22_aviso_carga::fecha()
{
    // Must come before close(), which sends the closeEvent that reads this flag.
    fechando_ = true;
    unsetCursor();
    close();
}

int frm__22_aviso_carga::minimo() const { return prg__carrega_aquisicao->minimum(); }
int frm__22_aviso_carga::maximo() const { return prg__carrega_aquisicao->maximum(); }
int frm__22_aviso_carga::valor() const { return prg__carrega_aquisicao->value(); }
QString frm__22_aviso_carga::mensagem() const { return lbl__mensagem->text(); }

void frm__22_aviso_carga::closeEvent(QCloseEvent* e)
{
    if (fechando_)
        e->accept();
    else
        e->ignore();
}

void frm__22_aviso_carga::reject()
{
    // QDialog answers Esc with reject(), not with a close event, so the refusal is needed here
    // too.
    if (fechando_)
        QDialog::reject();
}

} // namespace dialogos
