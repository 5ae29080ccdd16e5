#pragma once
// The support window: a two-column list of facts for the maker's technical
// support (Windows, the computer, the program, its database and device
// data, the acquisition module) and the remote-assistance download, whose
// program runs only after its signature verified and the operator
// confirmed.
#include "platform/serial_port.h"
#include "support/cls__winsock.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace support {

// One line of the list.
struct linha_suporte {
    enum Tipo { INFORMACAO, SECAO, BRANCO } tipo = INFORMACAO;
    QString rotulo;
    QString valor;
};

// Lines 1 to 12: the Windows section and the computer heading.
QList<linha_suporte> linhas_windows(const QDateTime& agora, const QSize& tela);
// The computer section: printer, memory, the drive of the program's own
// executable (the drive functions measure the drive of an existing file),
// processor, ports. The support window and the about box both show it.
QList<linha_suporte> linhas_computador();
// The Windows and computer sections as text, one "label value" a line: the
// system information the about box shows.
QString texto_informacao_sistema(const QDateTime& agora, const QSize& tela);
// " COM1 COM3" trimmed, from "1|3"; "<ERRO>" reads "COM<ERRO>".
QString texto_portas(const QString& portas);
// "Esquerdo:<l> Direito:<r>".
QString texto_par_fones(const QString& esquerdo, const QString& direito);
// The module state in words from its reply to "S".
QString texto_estado_modulo(const QString& resposta);

// What the module said.
struct resultado_modulo {
    bool conectou = false;
    int porta = 0;
    QString firmware, serie, estado;
};
inline const QString SEM_COMUNICACAO_KELTO = QStringLiteral("<não foi possível estabelecer comunicação com o KELTO.>");
inline const QString ERRO_COMUNICACAO = QStringLiteral("<erro de comunicação>");

} // namespace support

class frm__22_suporte : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_suporte(QWidget* parent = nullptr);
    ~frm__22_suporte() override;

    QTreeWidget* lsv__suporte = nullptr;
    QLabel* pic__aviso = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pgb__download = nullptr;
    QPushButton* cmd__assistencia_remota = nullptr;
    QTimer* tmr_time_out = nullptr;
    platform::CommTimer tmr__suporte{QStringLiteral("timeout!")};
    platform::SerialPort msc_suporte;
    cls__winsock* obj__Download_sistema = nullptr;
    cls__winsock* obj__Download_assinatura = nullptr;
    int16_t boo_download_em_andamento = 0;
    int16_t int_contador_inatividade = 0;

    void Form_Activate();
    void sub__mensagem(const QString& texto);
    void cmd__assistencia_remota_Click();
    void tmr_time_out_Timer();

    // The module exchanges of the activation; the tests replace them.
    using ConsultaModulo = std::function<support::resultado_modulo()>;
    void definir_consulta_modulo(ConsultaModulo c) { consulta_modulo_ = std::move(c); }

    // The list as texts: "label|value" per line (tests, the report).
    QStringList linhas_texto() const;

protected:
    void closeEvent(QCloseEvent* e) override;
public:
    void reject() override;
protected:
    void showEvent(QShowEvent* e) override;

private:
    void adicionar(const support::linha_suporte& l);
    support::resultado_modulo consultar_modulo();
    void iniciar_download();
    void terminar_download();
    void obj__Download_sistema_DownloadCompleted();
    void obj__Download_assinatura_DownloadCompleted();
    void obj__Download_sistema_Error(int32_t numero, const QString& descricao);
    void executar_remoto(QWidget* dono);
    QString caminho_remoto() const;

    ConsultaModulo consulta_modulo_;
    bool ativado_ = false;
};
