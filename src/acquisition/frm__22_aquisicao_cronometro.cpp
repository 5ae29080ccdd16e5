#include "acquisition/frm__22_aquisicao_cronometro.h"

#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/window_size.h"
#include "platform/nomes_acessiveis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogos {

frm__22_aquisicao_cronometro::frm__22_aquisicao_cronometro(int segundos, bool& g_boo_inicio_automatico,
                                                           std::unique_ptr<TemporizadorCronometro> temporizador,
                                                           std::function<void()> beep, QWidget* parent)
    : QDialog(parent), contagem_(segundos), g_boo_inicio_automatico_(g_boo_inicio_automatico),
      timer_(temporizador ? std::move(temporizador) : temporizador_padrao()),
      beep_(beep ? std::move(beep) : [] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("frm__22_aquisicao_cronometro"));
    setWindowTitle(QStringLiteral("Iniciar Aquisição por Cronômetro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    auto* fra = new QGroupBox(this);
    fra->setObjectName(QStringLiteral("fra__aquisicao"));
    gag_cronometro = new QProgressBar(fra);
    gag_cronometro->setTextVisible(false);
    platform::nomear(gag_cronometro, windowTitle());  // the window's one bar: the time left
    gag_cronometro->setMinimum(0);
    lbl_cronometro = new QLabel(gag_cronometro);
    lbl_cronometro->setAlignment(Qt::AlignCenter);
    lbl_cronometro->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The caption lies over the bar and follows its size.
    auto* sobre_barra = new QVBoxLayout(gag_cronometro);
    sobre_barra->setContentsMargins(0, 0, 0, 0);
    sobre_barra->addWidget(lbl_cronometro);
    auto* fl = new QVBoxLayout(fra);
    fl->addWidget(gag_cronometro);
    cmd_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmd_cancelar->setDefault(true);
    cmd_cancelar->setAutoDefault(true);
    platform::instala_dica(cmd_cancelar, dica_cancelar_cronometro());
    connect(cmd_cancelar, &QPushButton::clicked, this, &frm__22_aquisicao_cronometro::cmd_cancelar_Click);
    auto* l = new QVBoxLayout(this);
    l->addWidget(fra);
    l->addWidget(cmd_cancelar, 0, Qt::AlignHCenter);

    gag_cronometro->setMaximum(contagem_.maximo());
    mostra();
    platform::set_starting_size(this, 4170, 1200 + 300);
    setFixedSize(size());
    timer_->inicia(1000, [this] { Timer1_Timer(); });
}

frm__22_aquisicao_cronometro::~frm__22_aquisicao_cronometro()
{
    timer_->para();
}

void frm__22_aquisicao_cronometro::mostra()
{
    gag_cronometro->setValue(contagem_.valor());
    lbl_cronometro->setText(contagem_.rotulo());
    // The bar sizes itself, not by the caption it carries.
    gag_cronometro->setMinimumSize(gag_cronometro->minimumSize().expandedTo(lbl_cronometro->minimumSizeHint()));
}

void frm__22_aquisicao_cronometro::Timer1_Timer()
{
    try {
        setCursor(Qt::WaitCursor);
        const bool fim = contagem_.tique();
        mostra();
        if (!fim)
            return;
        // The timer dies with the window: no tick after the close.
        timer_->para();
        unsetCursor();
        done(QDialog::Accepted);
        for (int k = 0; k < BEEPS_FIM_CRONOMETRO; ++k)
            beep_();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Timer1_Timer"), objectName(), e);
    }
}

void frm__22_aquisicao_cronometro::cmd_cancelar_Click()
{
    contagem_.cancelar(g_boo_inicio_automatico_);
    timer_->para();
    unsetCursor();
    QDialog::reject();
}

void frm__22_aquisicao_cronometro::reject()
{
    cmd_cancelar_Click();
}

void frm__22_aquisicao_cronometro::closeEvent(QCloseEvent* e)
{
    // The close box ends the count and leaves the flags as they are.
    contagem_.fechar();
    timer_->para();
    e->accept();
    QDialog::done(QDialog::Rejected);
}

bool gfun__mostra_cronometro(bool* g_boo_inicio_automatico, std::unique_ptr<TemporizadorCronometro> temporizador,
                             std::function<void()> beep)
{
    bool descartado = false;
    bool& flag = g_boo_inicio_automatico ? *g_boo_inicio_automatico : descartado;
    frm__22_aquisicao_cronometro janela(g_ini.int_gerais_tempo_cronometro, flag, std::move(temporizador),
                                        std::move(beep));
    platform::ShowModal(&janela);
    return g_boo_cronometro_concluido;
}

} // namespace dialogos
