#include "platform/registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <map>
#include <memory>

namespace platform {

namespace {

const QString ORGANIZACAO = QStringLiteral("QUENDRALI");
// The text that stands for a value that could not be read; a stored value
// with this text reads as the default.
const QString NAO_EXISTE = QStringLiteral("NAO_EXISTE");

QString& arquivo_forcado()
{
    static QString caminho;
    return caminho;
}

// Stores kept open by the batches, by file. Opening another QSettings on
// a file writes its pending changes, so inside a batch every access goes
// through the one kept open.
struct estado_lote {
    int profundidade = 0;
    bool falhou = false;
    std::map<QString, std::unique_ptr<QSettings>> abertos;
};
estado_lote& lote()
{
    static estado_lote e;
    return e;
}

// The store of a file: the batch's shared one while a batch is alive,
// otherwise `proprio`, which the caller syncs.
QSettings* abrir(const QString& aplicacao, std::unique_ptr<QSettings>& proprio)
{
    const QString arquivo = registro_arquivo(aplicacao);
    if (lote().profundidade > 0) {
        auto& aberto = lote().abertos[arquivo];
        if (!aberto)
            aberto = std::make_unique<QSettings>(arquivo, QSettings::IniFormat);
        return aberto.get();
    }
    proprio = std::make_unique<QSettings>(arquivo, QSettings::IniFormat);
    return proprio.get();
}

// A value edited by hand may have been read back as a list (unquoted
// commas); the store keeps one text per key.
QString como_texto(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QStringList)
        return valor.toStringList().join(QLatin1Char(','));
    return valor.toString();
}

QString caminho_chave(const QString& secao, const QString& chave)
{
    return secao + QLatin1Char('/') + chave;
}

} // namespace

QString gfun_Registro_Ler(const QString& aplicacao, const QString& secao, const QString& chave,
                          const QString& padrao)
{
    std::unique_ptr<QSettings> proprio;
    QSettings* settings = abrir(aplicacao, proprio);
    const QString caminho = caminho_chave(secao, chave);
    if (!settings->contains(caminho))
        return padrao;
    QString valor = como_texto(settings->value(caminho));
    const qsizetype nul = valor.indexOf(QChar(u'\0'));
    if (nul >= 0)
        valor.truncate(nul);
    if (valor == NAO_EXISTE)
        return padrao;
    return valor;
}

bool gsub_Win_Registro_Salvar(const QString& aplicacao, const QString& secao, const QString& chave,
                              const QString& valor)
{
    std::unique_ptr<QSettings> proprio;
    QSettings* settings = abrir(aplicacao, proprio);
    if (!settings->isWritable()) {
        lote().falhou = lote().falhou || lote().profundidade > 0;
        return false;
    }
    settings->setValue(caminho_chave(secao, chave), valor);
    if (!proprio)
        return true;  // written when the batch ends
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString registro_arquivo(const QString& aplicacao)
{
    if (!arquivo_forcado().isEmpty())
        return arquivo_forcado();
    // Where QSettings keeps a user-scope INI store: <config>/<org>/<app>.ini.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(ORGANIZACAO + QLatin1Char('/') + aplicacao + QStringLiteral(".ini"));
}

void registro_usar_arquivo(const QString& caminho) { arquivo_forcado() = caminho; }

registro_lote::registro_lote()
{
    if (lote().profundidade++ == 0)
        lote().falhou = false;
}

bool registro_lote::gravar()
{
    bool ok = !lote().falhou;
    for (auto& [nome, settings] : lote().abertos) {
        settings->sync();
        ok = ok && settings->status() == QSettings::NoError;
    }
    return ok;
}

registro_lote::~registro_lote()
{
    if (--lote().profundidade == 0) {
        gravar();
        lote().abertos.clear();
    }
}

} // namespace platform
