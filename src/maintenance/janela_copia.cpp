/*
 * Builds the window that a backup or restore job runs in and gives the job its common steps:
 * asking for a destination, counting zip messages, closing. The constructor arms a one-shot timer
 * whose timeout calls the derived class's tmr__status_Timer. Tag holds the outcome: "ERRO" after a
 * failed message, empty after a cancelled save dialog or OK. janela_restauracao adds the
 * confirming question and resets g_int_restauracao_automatica on closing.
 */
#include "maintenance/janela_copia.h"

#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/nomes_acessiveis.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int16_t g_int_restauracao_automatica = 0;

namespace maintenance {

janela_copia::janela_copia(int caption, int status, int intervalo_ms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(platform::LoadResString(caption));
    setModal(true);
    layout_ = new QVBoxLayout(this);
    pgb__zip = new QProgressBar(this);
    platform::nomear(pgb__zip, windowTitle());  // the window's one bar: the copy's progress
    pgb__zip->setRange(0, 100);
    pgb__zip->setValue(0);
    lbl__status = new QLabel(platform::LoadResString(status), this);
    lbl__status->setAlignment(Qt::AlignCenter);
    lbl__status->setWordWrap(true);
    QFont verdana(QStringLiteral("DejaVu Sans"));
    verdana.setPointSizeF(8.25);
    lbl__status->setFont(verdana);
    cmd__ok = new QPushButton(platform::LoadResString(2000), this);
    QFont negrito = verdana;
    negrito.setBold(true);
    cmd__ok->setFont(negrito);
    cmd__ok->setVisible(false);
    platform::instala_dica(cmd__ok, platform::LoadResString(1091));
    // Tag is emptied before closing, so an "ERRO" does not outlive the click on OK.
    connect(cmd__ok, &QPushButton::clicked, this, [this] {
        Tag.clear();
        fechar();
    });
    layout_->addWidget(pgb__zip);
    layout_->addWidget(lbl__status);
    layout_->addWidget(cmd__ok, 0, Qt::AlignHCenter);
    tmr__status = new QTimer(this);
    tmr__status->setSingleShot(true);
    tmr__status->setInterval(intervalo_ms);
    // The lambda puts the virtual call off until the event loop runs, when the derived object is
    // complete; the function is pure in this class.
    connect(tmr__status, &QTimer::timeout, this, [this] { tmr__status_Timer(); });
    tmr__status->start();
}

void janela_copia::fechar()
{
    fechada_ = true;
    // Closing before the timeout must also cancel the job still waiting to start.
    tmr__status->stop();
    done(QDialog::Accepted);
}

std::optional<DestinoCopia> janela_copia::pedir_destino(int titulo, int filtro, const QString& pasta,
                                                        const QString& nome)
{
    const DestinoCopia destino = escolher_destino_copia(platform::LoadResString(titulo),
                                                        platform::LoadResString(filtro), pasta, nome, windowTitle());
    if (destino.situacao == DestinoCopia::Escolhido)
        return destino;
    // Only a cancel clears Tag; after a refused destination it keeps its value.
    if (destino.situacao == DestinoCopia::Cancelado)
        Tag.clear();
    fechar();
    return std::nullopt;
}

// `esperadas` is captured by reference: the caller's variable must outlive the returned function,
// and a total set later is still seen.
ContadorMensagens janela_copia::contador_mensagens(const long& esperadas)
{
    return [this, &esperadas](const platform::ZipMessage&, uint8_t falha) {
        if (falha == 1)
            Tag = QStringLiteral("ERRO");
        contar_mensagem(esperadas);
    };
}

void janela_copia::contar_mensagem(long esperadas)
{
    ++mensagens_;
    // A total of 0 skips the division. Message 3 of 8 sets 37; messages past the total leave the
    // bar where it is.
    if (esperadas > 0 && mensagens_ <= esperadas)
        pgb__zip->setValue(int(mensagens_ * 100 / esperadas));
    manter_responsiva();
}

void janela_copia::manter_responsiva()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void janela_copia::status_vermelho(const QString& texto)
{
    QPalette p = lbl__status->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    lbl__status->setPalette(p);
    lbl__status->setText(texto);
}

janela_restauracao::~janela_restauracao()
{
    // Covers a window destroyed without passing through done.
    g_int_restauracao_automatica = 0;
}

void janela_restauracao::done(int r)
{
    // Cleared before the base call, which emits the closing signals; their slots would otherwise
    // still see -1.
    g_int_restauracao_automatica = 0;
    janela_copia::done(r);
}

bool janela_restauracao::confirma_restauracao(const QString& arquivo, bool automatico)
{
    const bool sim = platform::MsgBox(arquivo.toUpper() + platform::LoadResString(1267),
                                      platform::vbYesNo | platform::vbQuestion, windowTitle()) == platform::vbYes;
    if (!sim)
        lbl__status->setText(platform::LoadResString(1268));
    if (!automatico)
        cmd__ok->setVisible(true);
    return sim;
}

} // namespace maintenance
