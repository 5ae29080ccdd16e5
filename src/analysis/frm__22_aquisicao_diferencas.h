#pragma once
// The left/right differences window of the BERA traces: the picture of
// grafico_diferencas.h, taller with every value line past its table's
// room, in a view that scrolls where the screen cannot hold it. The acquisition
// window's sub__key_bera_analise_diferencas builds the rows (the same
// computation as the printed page's) and the band:
//   auto t = diferencas::fun__carrega_resultados_analise(lista, 0, g_tipo_exame, g_ondas);
//   dialogos::ParametrosGraficoDiferencas p; p.faixa_normal = ...wave V of the BERA criterion...;
//   dialogos::frm__22_aquisicao_diferencas j(t, p); platform::ShowModal(&j);
#include "analysis/grafico_diferencas.h"

#include <QDialog>

class QLabel;
class QScrollArea;

namespace dialogos {

class frm__22_aquisicao_diferencas : public QDialog {
    Q_OBJECT
public:
    frm__22_aquisicao_diferencas(TabelasDiferencas tabelas, ParametrosGraficoDiferencas parametros,
                                 QWidget* parent = nullptr);
    void sub__plota_dados();
    platform::PictureBox& pic__sinal() { return pic_; }
    QLabel* Label1 = nullptr;
    // The picture's view: it scrolls when the screen cannot hold it whole.
    QScrollArea* rolagem() const { return rolagem_; }

private:
    void ajusta_tamanho();
    TabelasDiferencas t_;
    ParametrosGraficoDiferencas p_;
    platform::PictureBox pic_;
    QLabel* imagem_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
};

} // namespace dialogos
