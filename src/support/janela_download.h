#pragma once
// What every download window does with its download objects' events: the
// status line, the progress bar, the messages on a failed transfer and the
// ten-second connection watchdog. A window names itself and its objects
// (for the error boxes) and handles DownloadCompleted on its own.
#include "support/cls__winsock.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// "1,50Kb": bytes / 1024 with two decimals and the decimal comma.
QString fun__bytes_to_kbytes(int32_t bytes);

// The status texts every download window shows for the steps around a
// transfer: contacting the server, the request, the bytes sent, sent, and
// the disconnection; `mensagem` writes them (run in `contexto`).
void liga_mensagens_download(cls__winsock* obj, QObject* contexto, const std::function<void(const QString&)>& mensagem);
// The box text of a failed download: "ERRO: 53 - Arquivo não foi
// encontrado" for a missing file, else "ERRO: <n> - <description>".
QString texto_erro_download(int32_t numero, const QString& descricao);
// A transfer's progress bar: `recebidos` of `recebidos` + `restantes`.
void mostra_progresso_download(QProgressBar* barra, int32_t recebidos, int32_t restantes);

class janela_download : public QDialog {
    Q_OBJECT
public:
    janela_download(const QString& nome_janela, QWidget* parent = nullptr);

    // Controls, public for the tests and the windows' own steps.
    QProgressBar* pgb__download = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmd_iniciar = nullptr;
    QPushButton* cmd_Cancelar = nullptr;
    QTimer* tmr_conexao = nullptr;

    void sub__mensagem(const QString& texto);
    void tmr_conexao_Timer();

protected:
    // Connects the family's handlers of `obj`; `texto_inicio` is the
    // DownloadStarted status, `nome_objeto` the name in error boxes.
    void ligar_familia(cls__winsock* obj, const QString& nome_objeto, const QString& texto_inicio);
    // Standard error box naming `procedimento` and this window.
    void erro_padrao(const QString& procedimento, const std::exception& e);
    // Every download object of the window, cancelled by the watchdog.
    QList<cls__winsock*> objetos_;
    QString nome_janela_;
    // Enables "Iniciar" before the error box of a failed handler (the
    // manuals window does).
    bool habilitar_iniciar_em_erro_ = false;
};
