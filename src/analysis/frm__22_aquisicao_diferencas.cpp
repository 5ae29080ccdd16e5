#include "analysis/frm__22_aquisicao_diferencas.h"

#include "platform/error_box.h"
#include "platform/string_table.h"

#include "platform/largura_tela.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>


namespace dialogos {

frm__22_aquisicao_diferencas::frm__22_aquisicao_diferencas(TabelasDiferencas tabelas,
                                                           ParametrosGraficoDiferencas parametros, QWidget* parent)
    : QDialog(parent), t_(std::move(tabelas)), p_(std::move(parametros)), pic_(8250 / 15, 8000 / 15)
{
    setObjectName(QStringLiteral("frm__22_aquisicao_diferencas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(platform::LoadResString(5043));
    imagem_ = new QLabel;
    imagem_->setObjectName(QStringLiteral("imagem"));
    // A picture taller than the screen has room for scrolls: every value
    // line of every stimulus can be reached.
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("rolagem"));
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem_->setWidgetResizable(false);
    rolagem_->setWidget(imagem_);
    Label1 = new QLabel(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(rolagem_, 1);
    l->addWidget(Label1);
    sub__plota_dados();
    ajusta_tamanho();
}

void frm__22_aquisicao_diferencas::ajusta_tamanho()
{
    // The window of the standard picture is 8300 x 8700 twips; a taller
    // picture makes it taller, up to what the screen holds (less its frame
    // and title bar), beyond which the picture scrolls beside a scroll bar
    // of its own.
    const QSize figura = imagem_->sizeHint();
    const int sob = 8700 / 15 - 8000 / 15;  // the message line under the picture
    const int maximo = platform::area_tela().height() - 60;
    int altura = figura.height() + sob;
    int largura = 8300 / 15;
    if (altura > maximo) {
        altura = maximo;
        largura += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rolagem_);
        rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    setFixedSize(largura, altura);
}

void frm__22_aquisicao_diferencas::sub__plota_dados()
{
    try {
        Label1->clear();
        dialogos::sub__plota_dados(pic_, t_, p_);
        imagem_->setPixmap(QPixmap::fromImage(pic_.image()));
        imagem_->resize(imagem_->sizeHint());
    } catch (const std::exception& e) {
        imagem_->setPixmap(QPixmap::fromImage(pic_.image()));
        imagem_->resize(imagem_->sizeHint());
        platform::gsub__erro_padrao(QStringLiteral("sub__plota_dados"), objectName(), e);
    }
}

} // namespace dialogos
