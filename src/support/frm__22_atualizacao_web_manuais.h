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
// A manual is a PDF of a few megabytes: an entry declaring more than this
// is no manual. The data folder keeps the reserve free besides the manuals,
// for the database beside them.
inline constexpr quint64 kLimiteManual = quint64(64) << 20;
inline constexpr quint64 kReservaManuais = quint64(64) << 20;
// Installs the two manuals of `arquivo` in `pasta`, the zip layer's
// messages worded as the maintenance windows word them. Only the entries
// that name a manual (by the file name that ends their stored name) are
// unpacked, each within kLimiteManual, and only when the folder's free
// space holds both with the reserve; they are unpacked under temporary
// names in the folder, and the old manuals are replaced only when both new
// ones came out whole. False (the folder unchanged) with the reason, a
// string-table text, in `motivo`: an archive that cannot be read, a manual
// missing or too large, too little free space, a manual whose path leads
// out of the folder, or a write that failed.
bool descompactar_manuais(const QString& arquivo, const QString& pasta, QString* motivo = nullptr);
inline const QString MANUAL_SOFTWARE = QStringLiteral("kelto_software.pdf");
inline const QString MANUAL_HARDWARE = QStringLiteral("kelto_hardware.pdf");
} // namespace support
