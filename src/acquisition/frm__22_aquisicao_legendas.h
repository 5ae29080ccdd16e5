#pragma once
// The information window on abbreviations, mark symbols and electrode
// positions. The acquisition window's sub__key_legenda:
//   dialogos::frm__22_aquisicao_legendas j(g_tipo_exame); platform::ShowModal(&j);
#include "acquisition/dialogos_legendas.h"
#include "acquisition/figuras_eletrodos.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;

namespace dialogos {

class frm__22_aquisicao_legendas : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_aquisicao_legendas(uint8_t g_tipo_exame, QWidget* parent = nullptr);

    QList<QGroupBox*> fra__legendas;
    QList<QLabel*> lbl__geral__linha;  // 0..10 as the system numbers them
    QList<QLabel*> lbl_pic;
    eletrodos::QuadroFiguraEletrodos* img__ecochg = nullptr;                  // picture 191
    eletrodos::QuadroFiguraEletrodos* img__centro_impedancia_bera = nullptr;  // picture 192
    eletrodos::QuadroFiguraEletrodos* img__centro_impedancia_vemp = nullptr;  // picture 195
};

} // namespace dialogos
