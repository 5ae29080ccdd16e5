/*
 * Common base of the download windows: it builds the dialog and turns the signals of the download
 * objects into status text, bar progress and message boxes. A derived window passes each object to
 * ligar_familia, which connects the handlers and records the object for the watchdog.
 * DownloadStarted sets g_boo_download_iniciado, and tmr_conexao_Timer reads that flag to tell a
 * transfer that began from a connection that never answered. In the second case it cancels the
 * recorded objects and lets the operator start again. The free functions hold the parts that need
 * no janela_download, so other windows can use them as well.
 */
#include "support/janela_download.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "support/atualizacao.h"
#include "platform/nomes_acessiveis.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

QString fun__bytes_to_kbytes(int32_t bytes)
{
    // The division is done in double, so the fraction survives: 1 byte gives "0,00Kb" and 1536
    // bytes give "1,50Kb".
    return vb::Format(static_cast<double>(bytes) / 1024.0, QStringLiteral("0.00")) + QStringLiteral("Kb");
}

janela_download::janela_download(const QString& nome_janela, QWidget* parent)
    : QDialog(parent), nome_janela_(nome_janela)
{
    setObjectName(nome_janela);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    auto* grade = new QGridLayout(this);
    pgb__download = new QProgressBar(this);
    pgb__download->setValue(0);
    pgb__download->setTextVisible(false);
    Label1 = new QLabel(QStringLiteral("Situação:"), this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Takes its text from Label1, so the label has to exist by this point.
    platform::nomear_pela_legenda(pgb__download, Label1->text());
    lblStatus = new QLabel(QStringLiteral("Esperando Ação."), this);
    lblStatus->setAutoFillBackground(true);
    lblStatus->setStyleSheet(QStringLiteral("background: white; color: rgb(0,0,128); font-weight: bold;"));
    cmd_iniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    cmd_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    grade->addWidget(pgb__download, 0, 0, 1, 4);
    grade->addWidget(Label1, 1, 0);
    grade->addWidget(lblStatus, 1, 1, 1, 3);
    grade->addWidget(cmd_iniciar, 2, 1);
    grade->addWidget(cmd_Cancelar, 2, 2);
    tmr_conexao = new QTimer(this);
    // Only the interval is set here; the constructor does not start the timer. It is not
    // single-shot, so it would fire every ten seconds until stopped.
    tmr_conexao->setInterval(10000);
    connect(tmr_conexao, &QTimer::timeout, this, &janela_download::tmr_conexao_Timer);
}

void janela_download::erro_padrao(const QString& procedimento, const std::exception& e)
{
    if (habilitar_iniciar_em_erro_)
        cmd_iniciar->setEnabled(true);
    platform::gsub__erro_padrao(procedimento, nome_janela_, e);
}

void janela_download::sub__mensagem(const QString& texto)
{
    lblStatus->setText(texto);
    // Paints at once instead of waiting for the event loop, so the text shows even when the caller
    // goes on working without returning to it.
    lblStatus->repaint();
}

// Each lambda keeps its own copy of `mensagem`, so the caller's function object may go away after
// this call. Whatever `mensagem` captures must live as long as `contexto`, whose destruction drops
// the connections.
void liga_mensagens_download(cls__winsock* obj, QObject* contexto, const std::function<void(const QString&)>& mensagem)
{
    QObject::connect(obj, &cls__winsock::ContactingServer, contexto,
                     [mensagem] { mensagem(platform::LoadResString(30565)); });
    QObject::connect(obj, &cls__winsock::SendingServerRequest, contexto,
                     [mensagem] { mensagem(platform::LoadResString(30567)); });
    QObject::connect(obj, &cls__winsock::SendProgress, contexto, [mensagem](int32_t enviados, int32_t restantes) {
        // The signal carries sent and remaining bytes, so the total is their sum: 1024 sent with
        // 3072 remaining reads "1,00Kb / 4,00Kb".
        mensagem(platform::LoadResString(30568) + fun__bytes_to_kbytes(enviados) + QStringLiteral(" / ") +
                 fun__bytes_to_kbytes(enviados + restantes));
    });
    QObject::connect(obj, &cls__winsock::SendCompleted, contexto,
                     [mensagem] { mensagem(platform::LoadResString(30569)); });
    QObject::connect(obj, &cls__winsock::Disconnected, contexto,
                     [mensagem] { mensagem(platform::LoadResString(30571)); });
}

QString texto_erro_download(int32_t numero, const QString& descricao)
{
    if (numero == 53)
        return platform::LoadResString(30553);
    return platform::LoadResString(30554) + QString::number(numero) + QStringLiteral(" - ") + descricao;
}

void mostra_progresso_download(QProgressBar* barra, int32_t recebidos, int32_t restantes)
{
    // The maximum is set before the value because QProgressBar ignores a value outside its range.
    // With 300 received and 700 remaining the bar stands at 300 of 1000. The floor of 1 matters
    // for an empty transfer, since a range of 0 to 0 would show the moving busy indicator.
    barra->setMaximum(std::max(1, recebidos + restantes));
    barra->setValue(recebidos);
}

// Call once for each object: a second call would connect the handlers again and show every message
// box twice.
void janela_download::ligar_familia(cls__winsock* obj, const QString& nome_objeto, const QString& texto_inicio)
{
    objetos_ << obj;
    liga_mensagens_download(obj, this, [this](const QString& t) { sub__mensagem(t); });
    connect(obj, &cls__winsock::Connected, this, [this] { sub__mensagem(platform::LoadResString(30566)); });
    connect(obj, &cls__winsock::DownloadStarted, this, [this, texto_inicio] {
        sub__mensagem(texto_inicio);
        // Tells the watchdog that the server answered; from here on its timeout ends without a
        // message or a cancel.
        g_boo_download_iniciado = true;
    });
    connect(obj, &cls__winsock::DownloadProgress, this, [this](int32_t recebidos, int32_t restantes) {
        mostra_progresso_download(pgb__download, recebidos, restantes);
    });
    connect(obj, &cls__winsock::Error, this, [this, nome_objeto](int32_t numero, const QString&, const QString&) {
        try {
            if (numero == 53) {
                platform::MsgBox(platform::LoadResString(30553), platform::vbCritical);
                return;
            }
            // Stopped before the box opens, so the watchdog cannot add its own message about the
            // same failure.
            tmr_conexao->stop();
            platform::MsgBox(platform::LoadResString(30555),
                             platform::vbCritical);
            cmd_iniciar->setEnabled(true);
        } catch (const std::exception& e) {
            erro_padrao(nome_objeto + QStringLiteral("_Error"), e);
        }
    });
}

void janela_download::tmr_conexao_Timer()
{
    // Stopped before the message, so one start that got no answer gives
    // one message.
    tmr_conexao->stop();
    // The transfer began in time, so it is left running and the watchdog stays stopped.
    if (g_boo_download_iniciado)
        return;
    platform::MsgBox(platform::LoadResString(30556),
                     platform::vbOKOnly);
    pgb__download->setValue(0);
    cmd_Cancelar->setEnabled(false);
    for (cls__winsock* obj : objetos_)
        obj->Cancel();
    cmd_iniciar->setEnabled(true);
    // Written last, so it replaces any status text that the objects' signals put there while being
    // cancelled.
    sub__mensagem(platform::LoadResString(30557));
}
