#pragma once
// What the four backup and restore windows share: the progress bar, the
// status line, the OK button, the one-shot timer that starts the job, the
// Tag that a failed zip message sets to "ERRO", and the hint texts of the
// main window's status bar.
#include "maintenance/copia_banco.h"
#include "maintenance/destino_copia.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

// -1 while the database restore runs by itself at the first start (the
// records window found the demo archive); 0 otherwise. The restore
// windows keep their OK buttons hidden while it is -1 and clear it when
// they close.
extern int16_t g_int_restauracao_automatica;

namespace maintenance {

class janela_copia : public QDialog {
    Q_OBJECT
public:
    // The window's caption from string-table entry `caption`; `intervalo`
    // is the delay of the job after the window opens.
    janela_copia(int caption, int status, int intervalo_ms, QWidget* parent = nullptr);

    // The job, as the timer starts it (public so that it can be run at once).
    virtual void tmr__status_Timer() = 0;

    QString Tag;
    QProgressBar* pgb__zip = nullptr;
    QLabel* lbl__status = nullptr;
    QPushButton* cmd__ok = nullptr;
    QTimer* tmr__status = nullptr;

    // The window was closed by its job or by OK.
    bool fechada() const { return fechada_; }

protected:
    // Closes the window (the job's own endings).
    void fechar();
    // Counts one message event and moves the bar: count * 100 / expected,
    // while the count does not pass the expected number.
    void contar_mensagem(long esperadas);
    // Keeps the window painted while a job runs, without taking input.
    static void manter_responsiva();
    void status_vermelho(const QString& texto);
    // The save dialog of the backup windows (title and filter entries, the
    // proposed file name in `pasta`): the destination, or nullopt once the
    // window has closed (cancelled, which also clears Tag, or refused).
    std::optional<DestinoCopia> pedir_destino(int titulo, int filtro, const QString& pasta, const QString& nome);
    // The zip messages of a backup: a failed one sets Tag to "ERRO"; each
    // one moves the bar towards `esperadas`.
    ContadorMensagens contador_mensagens(const long& esperadas);

    QVBoxLayout* layout_ = nullptr;
    long mensagens_ = 0;

private:
    bool fechada_ = false;
};

// The two restore windows: however they close, an automatic restore ends.
class janela_restauracao : public janela_copia {
    Q_OBJECT
public:
    using janela_copia::janela_copia;
    ~janela_restauracao() override;
    void done(int r) override;

protected:
    // The closing question before `arquivo` replaces the current data; on
    // No the status line says nothing was restored. Either way the OK
    // button shows, unless the restore runs by itself.
    bool confirma_restauracao(const QString& arquivo, bool automatico);
};

} // namespace maintenance
