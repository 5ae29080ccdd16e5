#pragma once
// The information window on abbreviations, mark symbols and electrode
// positions. The acquisition window's sub__key_legenda:
//   dialogos::frm__22_aquisicao_legendas j(g_tipo_exame); platform::ShowModal(&j);
#include "acquisition/dialogos_legendas.h"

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
    QLabel* img__ecochg = nullptr;
    QLabel* img__centro_impedancia_bera = nullptr;
    QLabel* img__centro_impedancia_vemp = nullptr;
};

} // namespace dialogos
