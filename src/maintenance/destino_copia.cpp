/*
 * Settles where a backup archive goes, or which archive is restored, with dialogs that open again
 * until the answer is usable, refused or cancelled. escolher_destino_copia checks the chosen name
 * in a fixed order: extension, network path, free space, kind of drive. The last two checks ask
 * the functions held in ambiente_disco(), a shared object that stays replaced until
 * restaurar_ambiente_disco puts the system ones back.
 */
#include "maintenance/destino_copia.h"

#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace maintenance {

namespace {

// MM is the month; mm would be minutes. An invalid date gives an empty text, and the proposed
// names then have no digits.
QString ddmmyy(const QDate& data)
{
    return data.toString(QStringLiteral("ddMMyy"));
}

// The folder the archive will stand in (the nearest one that exists).
QString pasta_existente(const QString& caminho)
{
    // Goes up one level at most: an existing folder gives itself, anything else gives its parent,
    // which may not exist.
    QFileInfo fi(caminho);
    QString pasta = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    return pasta;
}

double espaco_livre_sistema(const QString& caminho)
{
    const QStorageInfo info(pasta_existente(caminho));
    // A disk that cannot be asked counts as full, since 0 is below kEspacoMinimoMb.
    if (!info.isValid() || !info.isReady())
        return 0.0;
    return double(info.bytesAvailable()) / 1024.0 / 1024.0;
}

int tipo_unidade_sistema(const QString& caminho)
{
    const QString pasta = pasta_existente(caminho);
    // The parent folder may be missing, so it is checked before the disk is asked.
    if (!QFileInfo(pasta).isDir())
        return UNIDADE_SEM_RAIZ;
    const QStorageInfo info(pasta);
    if (!info.isValid() || !info.isReady())
        return UNIDADE_SEM_RAIZ;
    const QByteArray fs = info.fileSystemType().toLower();
    if (fs == "iso9660" || fs == "udf")
        return UNIDADE_CDROM;
    if (fs.startsWith("nfs") || fs == "cifs" || fs == "smbfs" || fs == "smb3" || fs.contains("sshfs") ||
        fs == "9p")
        return UNIDADE_REDE;
    const QString raiz = info.rootPath();
    // Both conditions are needed: a vfat partition mounted under /boot counts as fixed, and so
    // does an ext4 stick under /media.
    if ((fs == "vfat" || fs == "exfat" || fs == "fuseblk" || fs == "msdos") &&
        (raiz.startsWith(QLatin1String("/media/")) || raiz.startsWith(QLatin1String("/run/media/"))))
        return UNIDADE_REMOVIVEL;
    return UNIDADE_FIXA;
}

bool caminho_de_rede(const QString& caminho)
{
    // Judged by the spelling alone; a share mounted in an ordinary folder passes and is left to
    // tipo_unidade.
    return caminho.startsWith(QLatin1String("\\\\")) || caminho.startsWith(QLatin1String("//"));
}

} // namespace

QString nome_padrao_copia_banco(const QDate& data)
{
    return QStringLiteral("cs") + ddmmyy(data) + QStringLiteral(".zip");
}

QString nome_padrao_copia_registro(const QDate& data)
{
    return QStringLiteral("cs_reg_") + ddmmyy(data) + QStringLiteral(".zip");
}

QString filtro_dialogo(const QString& filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList textos;
    // Even positions hold the texts, odd ones the patterns, which are dropped: "A|*.zip|B|*.*"
    // gives "A;;B".
    for (int i = 0; i < partes.size(); i += 2)
        textos << partes[i];
    return textos.join(QStringLiteral(";;"));
}

AmbienteDisco& ambiente_disco()
{
    // Created on the first call and returned by reference, so assigning to the result changes what
    // later calls use.
    static AmbienteDisco ambiente{espaco_livre_sistema, tipo_unidade_sistema};
    return ambiente;
}

void restaurar_ambiente_disco()
{
    ambiente_disco() = AmbienteDisco{espaco_livre_sistema, tipo_unidade_sistema};
}

DestinoCopia escolher_destino_copia(const QString& titulo_dialogo, const QString& filtro, const QString& pasta_dados,
                                    const QString& nome_padrao, const QString& titulo_janela)
{
    DestinoCopia destino;
    QString proposto = QDir(pasta_dados).filePath(nome_padrao);
    for (;;) {
        QString escolhido = platform::GetSaveFileName(titulo_dialogo, proposto, filtro_dialogo(filtro));
        if (escolhido.trimmed().isEmpty() || escolhido == QLatin1String("*.zip")) {
            destino.situacao = DestinoCopia::Cancelado;
            return destino;
        }
        const QString sufixo = QFileInfo(escolhido).suffix();
        // The suffix is what follows the last dot: "cs" becomes "cs.ZIP", while "copia.01" has the
        // suffix 01 and is asked again.
        if (sufixo.isEmpty()) {
            escolhido += QStringLiteral(".ZIP");
        } else if (sufixo.compare(QLatin1String("ZIP"), Qt::CaseInsensitive) != 0) {
            platform::MsgBox(escolhido + platform::LoadResString(1064), platform::vbExclamation);
            proposto = escolhido;
            continue;
        }
        // Kept so that a retry for lack of space opens with this name.
        proposto = escolhido;
        // Tested before the disk functions are called. A refusal ends the call, while a wrong
        // extension or too little space asks again.
        if (caminho_de_rede(escolhido)) {
            platform::MsgBox(platform::LoadResString(2103) + QLatin1Char('\n') + platform::LoadResString(2104) +
                                 QLatin1Char('\n') + platform::LoadResString(2105),
                             platform::vbInformation, titulo_janela);
            destino.situacao = DestinoCopia::Recusado;
            return destino;
        }
        // Exactly 200 passes: 209715200 bytes / 1024 / 1024 = 200.0, which is not below the limit.
        if (ambiente_disco().espaco_livre_mb(escolhido) < kEspacoMinimoMb) {
            platform::MsgBox(platform::LoadResString(2100), platform::vbExclamation, titulo_janela);
            continue;
        }
        switch (ambiente_disco().tipo_unidade(escolhido)) {
        case UNIDADE_SEM_RAIZ:
            platform::MsgBox(platform::LoadResString(2103) + QLatin1Char('\n') + platform::LoadResString(2104),
                             platform::vbExclamation);
            destino.situacao = DestinoCopia::Recusado;
            return destino;
        case UNIDADE_REMOVIVEL:
        case UNIDADE_CDROM:
            destino.multi_volume = int16_t(-32768);
            destino.multi_volume_definido = true;
            break;
        case UNIDADE_FIXA:
        case UNIDADE_REDE:
            destino.multi_volume = 0;
            destino.multi_volume_definido = true;
            break;
        // Another kind of drive is still accepted; multi_volume_definido stays false, which tells
        // the 0 in multi_volume from a chosen one.
        default:
            break;
        }
        destino.situacao = DestinoCopia::Escolhido;
        destino.caminho = escolhido;
        return destino;
    }
}

QString escolher_arquivo_copia(const QString& titulo_dialogo, const QString& filtro, const QString& pasta_dados,
                               const QString& titulo_janela)
{
    QString inicial = pasta_dados;
    for (;;) {
        const QString escolhido = platform::GetOpenFileName(titulo_dialogo, inicial, filtro_dialogo(filtro));
        if (escolhido.trimmed().isEmpty() || escolhido == QLatin1String("*.zip"))
            return QString();
        // A name without extension is refused here, unlike in the save dialog, which completes it.
        if (QFileInfo(escolhido).suffix().compare(QLatin1String("ZIP"), Qt::CaseInsensitive) != 0) {
            platform::MsgBox(escolhido.toUpper() + platform::LoadResString(1064), platform::vbExclamation,
                             titulo_janela);
            // The next dialog opens at the refused name instead of the data folder.
            inicial = escolhido;
            continue;
        }
        return escolhido;
    }
}

} // namespace maintenance
