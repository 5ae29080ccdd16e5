#pragma once
// The software update window: fetches the version file, compares it with
// the program's own version, and on the operator's Yes fetches the
// installer archive and its detached signature; only a verified archive
// marks the update in the registry, starts the updater and ends the program.
#include "support/janela_download.h"

class frm__22_atualizacao_web : public janela_download {
    Q_OBJECT
public:
    explicit frm__22_atualizacao_web(QWidget* parent = nullptr);
    ~frm__22_atualizacao_web() override;

    void cmd_iniciar_Click();
    void cmd_cancelar_Click();

    cls__winsock* obj__Download_versao = nullptr;
    cls__winsock* obj__Download_sistema = nullptr;
    cls__winsock* obj__Download_assinatura = nullptr;
    QString fstr_versao_servidor;

    // Whether the window ended by itself (automatic mode, nothing newer).
    bool fechou_sem_novidade() const { return fechou_sem_novidade_; }

private:
    void obj__Download_versao_DownloadCompleted();
    void obj__Download_sistema_DownloadCompleted();
    void obj__Download_assinatura_DownloadCompleted();
    void recusar_instalador();
    void recusar(const QString& mensagem);
    QString pasta_dados() const;

    QString fstr_host;
    int fint_porta = 80;
    bool fechou_sem_novidade_ = false;
};
