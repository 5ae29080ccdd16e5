#pragma once
// The device file tool: composes the device data file of one module from
// typed values, reads such a file back, imports an AJUST file and keeps
// the amplifier offsets in an OFFSET file. A thin window over gera_dat,
// ajust_file and offset_file; it changes nothing in the running program.
#include "calibration/gera_dat.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QSize;

class frm__22_gera_dat_quorvel : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_gera_dat_quorvel(QWidget* parent = nullptr);

    QLineEdit* meb__num_serie = nullptr;
    QRadioButton* opt__fone_tdh39 = nullptr;
    QRadioButton* opt__fone_eartone = nullptr;
    QLineEdit* txt__data_vencimento_calib = nullptr;
    QLineEdit* txt__num_serie_tdh_esq = nullptr;
    QLineEdit* txt__num_serie_tdh_dir = nullptr;
    QLineEdit* txt__num_serie_eartone_esq = nullptr;
    QLineEdit* txt__num_serie_eartone_dir = nullptr;
    QLineEdit* txt__num_serie_b71 = nullptr;
    std::array<std::array<QLineEdit*, 2>, 7> txt__offset{};    // [range][0 esq, 1 dir]
    std::array<std::array<QLineEdit*, 2>, 10> txt__tdh39{};    // [signal][0 esq, 1 dir]
    std::array<std::array<QLineEdit*, 2>, 10> txt__eartone{};
    std::array<QLineEdit*, 10> txt__b71{};
    QPushButton* cmd__ler_arquivo_dat = nullptr;
    QPushButton* cmd__limpar_campos = nullptr;
    QPushButton* cmd__gerar_arquivo_dat = nullptr;
    QPushButton* cmd_ler_arq_calib = nullptr;
    QPushButton* cmd__ler_arq_offset = nullptr;
    QPushButton* cmd__gravar_arq_offset = nullptr;
    QLabel* StatusBar = nullptr;

    // The window's fields as one value, and back.
    CamposGeraDat campos() const;
    void define_campos(const CamposGeraDat& campos);

    void Form_Load();
    void cmd__gerar_arquivo_dat_Click();
    void cmd__ler_arquivo_dat_Click();
    void cmd__limpar_campos_Click();
    bool fun_valida_campos_gera_dat();
    void cmd_ler_arq_calib_Click();
    void cmd__gravar_arq_offset_Click();
    void cmd__ler_arq_offset_Click();

    // The widget of a field named by the core's checks.
    QWidget* widget_do_campo(const CampoGeraDat& campo) const;

    // The starting size on a screen whose free area is `area_livre`: the
    // fields whole where there is room, else they scroll above the
    // commands (the window calls it with its screen's).
    void ajusta_tamanho(const QSize& area_livre);

    // Lines of the latest device data file read.
    static QStringList mstr__linhas_dat;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's one file dialog: asks until the extension is right;
    // "" when cancelled or when the name is empty or the bare pattern.
    QString escolhe_arquivo(bool salvar, const QString& titulo, const QString& filtro, const QString& extensao,
                            const QString& proposto, const QString& frase_extensao);
    bool num_serie_completo();
    QString pasta_programa() const;
    // Focus on a field, scrolled into view when the fields scroll.
    void foca(QWidget* campo);

    QButtonGroup* grupo_fone_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
    QString cdl__dat_FileName;  // last file chosen by any file command
};
