#pragma once
// The manuals update window: fetches the manuals' version file and then
// their archive, unpacks it into the data folder through the zip layer
// (which writes only inside that folder) and records the version in
// informacoes_gerais.
#include "support/janela_download.h"

class frm__22_atualizacao_web_manuais : public janela_download {
    Q_OBJECT
public:
    explicit frm__22_atualizacao_web_manuais(QWidget* parent = nullptr);
    ~frm__22_atualizacao_web_manuais() override;

    void cmd_iniciar_Click();
    void cmd_cancelar_Click();

    cls__winsock* obj__Download_versao = nullptr;
    cls__winsock* obj__Download_sistema = nullptr;
    QString fstr_versao_servidor;

private:
    void obj__Download_versao_DownloadCompleted();
    void obj__Download_sistema_DownloadCompleted();
    QString pasta_dados() const;
};

namespace support {
// Installs the two manuals of `arquivo` in `pasta`, the zip layer's
// messages worded as the maintenance windows word them: only entries named
// as the manuals are unpacked, and the old manuals are replaced only when
// both new ones came out whole. False (the folder unchanged) when the
// archive cannot be read, an entry is refused or a manual is missing.
bool descompactar_manuais(const QString& arquivo, const QString& pasta);
inline const QString MANUAL_SOFTWARE = QStringLiteral("kelto_software.pdf");
inline const QString MANUAL_HARDWARE = QStringLiteral("kelto_hardware.pdf");
} // namespace support
