#include "analysis/frm__22_aquisicao_diferencas.h"

#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace dialogos {

frm__22_aquisicao_diferencas::frm__22_aquisicao_diferencas(TabelasDiferencas tabelas,
                                                           ParametrosGraficoDiferencas parametros, QWidget* parent)
    : QDialog(parent), t_(std::move(tabelas)), p_(std::move(parametros)), pic_(8250 / 15, 8000 / 15)
{
    setObjectName(QStringLiteral("frm__22_aquisicao_diferencas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(platform::LoadResString(5043));
    imagem_ = new QLabel(this);
    Label1 = new QLabel(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 0, 0, 0);
    l->addWidget(imagem_);
    l->addWidget(Label1);
    setFixedSize(8300 / 15, 8700 / 15);
    sub__plota_dados();
}

void frm__22_aquisicao_diferencas::sub__plota_dados()
{
    try {
        Label1->clear();
        dialogos::sub__plota_dados(pic_, t_, p_);
        imagem_->setPixmap(QPixmap::fromImage(pic_.image()));
    } catch (const std::exception& e) {
        imagem_->setPixmap(QPixmap::fromImage(pic_.image()));
        platform::gsub__erro_padrao(QStringLiteral("sub__plota_dados"), objectName(), e);
    }
}

} // namespace dialogos
