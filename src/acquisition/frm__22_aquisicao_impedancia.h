#pragma once
// The electrode impedance test window: three needle gauges with their
// value boxes around the picture of the electrode positions of the exam
// type, and Iniciar / Terminar / Fechar. The exchange is MedicaoImpedancia's.
// The acquisition window's sub__key_impedancia:
//   frm__22_aquisicao_impedancia janela(g_tipo_exame);
//   platform::ShowModal(&janela);
#include "acquisition/figuras_eletrodos.h"
#include "acquisition/impedancia.h"
#include "platform/serial_port.h"

#include <QDialog>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace impedancia {

// A half-circle needle gauge whose dial shows the green, yellow and red zones.
class MedidorImpedancia : public QWidget {
    Q_OBJECT
public:
    explicit MedidorImpedancia(QWidget* parent = nullptr);
    int Max() const { return max_; }
    void setMax(int m);
    int Value() const { return value_; }
    void setValue(int v);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int max_ = 100;
    int value_ = 0;
};

class frm__22_aquisicao_impedancia : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_aquisicao_impedancia(uint8_t g_tipo_exame, QWidget* parent = nullptr);
    ~frm__22_aquisicao_impedancia() override;

    void sub__carrega_controles();
    FimMedicao sub__ler_impedancia_eletrodos();
    void cmd__terminar_Click();
    void cmd__fechar_Click();

    MedicaoImpedancia& medicao() { return medicao_; }
    platform::CommTimer& tmr__impedancia() { return tmr_; }

    std::array<QLabel*, 5> lbl_imp{};
    std::array<MedidorImpedancia*, 3> gag__medidor{};
    std::array<QLabel*, 3> lbl_valor_medido{};
    eletrodos::QuadroFiguraEletrodos* img__centro_impedancia_bera = nullptr;  // picture 192
    eletrodos::QuadroFiguraEletrodos* img__impedancia_ecochg = nullptr;       // picture 193
    eletrodos::QuadroFiguraEletrodos* img__centro_impedancia_vemp = nullptr;  // picture 194
    QPushButton* cmd__iniciar = nullptr;
    QPushButton* cmd__terminar = nullptr;
    QPushButton* cmd__fechar = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;  // Form_QueryUnload
    void reject() override;

private:
    void estado(EstadoImpedancia e);
    uint8_t tipo_exame_;
    platform::SerialPort msc_;
    platform::CommTimer tmr_;
    MedicaoImpedancia medicao_;
};

} // namespace impedancia
