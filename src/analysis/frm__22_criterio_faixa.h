#pragma once
// The modal range dialog `frm__22_utilitarios_analise_faixa_estimulo`: the
// start and end of a new range of g_lng_id_criterio_analise, checked
// against the criterion's ranges; an accepted range opens the range editor
// (mode "A"), whose confirmation leaves "OK" in g_str_tag_utilitarios.
#include <QDialog>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

class frm__22_utilitarios_analise_faixa_estimulo : public QDialog {
    Q_OBJECT
public:
    // `nome_mostrado`: the name shown in the tab's criteria combo.
    explicit frm__22_utilitarios_analise_faixa_estimulo(const QString& nome_mostrado, QWidget* parent = nullptr);

    std::array<QLineEdit*, 2> msk__faixa_estimulo{};
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    void cmd__OK_Click();

private:
    QString nome_mostrado_;
};
