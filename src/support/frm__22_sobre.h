#pragma once
// The about box: version and build, the platform line, copyright and legal
// notice, the maker's contacts with mail and web links, the serial numbers
// of the transducers delivered with the module, the system information
// button and the support report button, hidden until support staff press
// TECLAS_SUPORTE in the window.
#include "platform/serial_port.h"
#include "support/relatorio_suporte.h"

#include <QDialog>
#include <QKeySequence>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

class frm__22_sobre : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_sobre(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* lbl_icone = nullptr;
    QLabel* lbd__Version = nullptr;
    QLabel* lbd__Version_data = nullptr;
    std::array<QLabel*, 18> lbl__sobre{};  // indexes 0..6 and 10..17 are used
    QLabel* lbb__e_mail = nullptr;
    QLabel* lbb__web = nullptr;
    QGroupBox* fra__transdutores = nullptr;
    QPushButton* cmd__info = nullptr;
    QPushButton* cmd__gera_info = nullptr;
    QPushButton* cmd__OK = nullptr;
    platform::SerialPort msc__suporte;
    platform::CommTimer tmr__suporte{QStringLiteral("T")};

    void sub_carrega_captions_sobre();
    void sub__cores_ambiente();
    void StartSysInfo();
    void lbl__e_mail_Click();
    void lbl__web_Click();
    void pic__icone_DblClick();
    // Support staff's road to the report: shows "Inf. Suporte" and puts the
    // focus on it, so that Enter, the space bar or Alt+S writes the report.
    void sub__mostra_suporte();
    // Writes the support report "Quorvel.log" in the program folder (in the
    // data folder when the program folder cannot be written) and opens it
    // in the desktop's text editor, or says where it is when none opens it.
    void ssc__gera_info_Click();

    // The firmware query of the report (the module's reply to "V"); the
    // tests replace the serial exchange. Returns whether the module answered.
    using ConsultaFirmware = std::function<bool(QString& resposta)>;
    void definir_consulta_firmware(ConsultaFirmware c) { consulta_firmware_ = std::move(c); }

    QString titulo_programa() const { return str_titulo_programa_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    bool consultar_firmware(QString& resposta);
    void cores_links(const QColor& email, const QColor& web);

    QString str_dica_info, str_dica_ok, str_dica_sobre, str_dica_suporte, str_titulo_programa_;
    ConsultaFirmware consulta_firmware_;
};

// The keys that show the support report button in "Sobre" (Ctrl+Shift+S):
// an operator never meets the button by chance, support staff reach it
// without a tool of their own.
inline const QKeySequence TECLAS_SUPORTE{Qt::CTRL | Qt::SHIFT | Qt::Key_S};

// Maker's addresses shown by the link labels.
inline const QString EMAIL_FABRICANTE = QStringLiteral("suporte@quendrali.com.br");
inline const QString WEB_FABRICANTE = QStringLiteral("www.quendrali.com.br");
