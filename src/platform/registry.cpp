#include "platform/registry.h"

#include "platform/arquivo_ini.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "platform/gravacao_conferida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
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

// A settings file held in memory: what it held when read, with what was
// set since, and those keys apart, which are what a write puts in the file.
struct armazem {
    conteudo_ini conteudo;
    std::map<QString, QString> pendentes;
};

// The file as it is now; a file that is not there reads as empty. False
// (with the reason) when the file is there and cannot be read: a write
// would put a file without its keys in its place.
bool ler_arquivo(const QString& arquivo, conteudo_ini& conteudo, FalhaGravacao* falha)
{
    conteudo.clear();
    QFile f(arquivo);
    if (!f.exists())
        return true;
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (falha)
            *falha = {errno ? errno : EIO, f.errorString()};
        return false;
    }
    conteudo = ler_ini(f.readAll());
    return true;
}

// Stores kept open by the batches, by file.
struct estado_lote {
    int profundidade = 0;
    std::map<QString, std::unique_ptr<armazem>> abertos;
};
estado_lote& lote()
{
    static estado_lote e;
    return e;
}

armazem novo_armazem(const QString& arquivo)
{
    armazem a;
    ler_arquivo(arquivo, a.conteudo, nullptr);  // unreadable: no values, as QSettings reads it
    return a;
}

// The store of a file: the batch's shared one while a batch is alive,
// otherwise `proprio`, read now, which the caller writes.
armazem* abrir(const QString& arquivo, std::unique_ptr<armazem>& proprio)
{
    if (lote().profundidade > 0) {
        auto& aberto = lote().abertos[arquivo];
        if (!aberto)
            aberto = std::make_unique<armazem>(novo_armazem(arquivo));
        return aberto.get();
    }
    proprio = std::make_unique<armazem>(novo_armazem(arquivo));
    return proprio.get();
}

// Puts what was set in the store into the file. The file is read again
// first, under the lock file QSettings takes for it, so that the keys
// another copy wrote meanwhile stay; the whole text then goes through the
// checked write, and the earlier file stays as it was unless the new one
// is confirmed whole on the drive.
bool gravar_armazem(const QString& arquivo, armazem& a, FalhaGravacao* falha)
{
    if (a.pendentes.empty())
        return true;
    // The folder is made as QSettings makes it. Where it cannot be, or the
    // lock cannot be taken (a drive too full for its few bytes), the write
    // goes on and says why it fails.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    trava.lock();
    conteudo_ini atual;
    if (!ler_arquivo(arquivo, atual, falha))
        return false;
    for (const auto& [caminho, valor] : a.pendentes)
        atual[caminho] = valor;
    // The file holds the last patient's name: a new one is the owner's
    // alone; one that is there keeps the mode it has (QSaveFile keeps it).
    const bool novo = !QFileInfo::exists(arquivo);
    FalhaGravacao f;
    if (!grava_arquivo_conferido(arquivo, escrever_ini(atual), f, novo)) {
        if (falha)
            *falha = f;
        return false;
    }
    a.conteudo = std::move(atual);
    a.pendentes.clear();
    return true;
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
    return caminho_ini_normalizado(secao + QLatin1Char('/') + chave);
}

} // namespace

QString gfun_Registro_Ler(const QString& aplicacao, const QString& secao, const QString& chave,
                          const QString& padrao)
{
    std::unique_ptr<armazem> proprio;
    const armazem* a = abrir(registro_arquivo(aplicacao), proprio);
    const auto it = a->conteudo.find(caminho_chave(secao, chave));
    if (it == a->conteudo.end())
        return padrao;
    QString valor = como_texto(it->second);
    const qsizetype nul = valor.indexOf(QChar(u'\0'));
    if (nul >= 0)
        valor.truncate(nul);
    if (valor == NAO_EXISTE)
        return padrao;
    return valor;
}

bool gsub_Win_Registro_Salvar(const QString& aplicacao, const QString& secao, const QString& chave,
                              const QString& valor, FalhaGravacao* falha)
{
    const QString arquivo = registro_arquivo(aplicacao);
    std::unique_ptr<armazem> proprio;
    armazem* a = abrir(arquivo, proprio);
    const QString caminho = caminho_chave(secao, chave);
    a->conteudo[caminho] = valor;
    a->pendentes[caminho] = valor;
    if (!proprio)
        return true;  // written when the batch ends
    return gravar_armazem(arquivo, *a, falha);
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

void erro_gravacao_registro(const QString& procedimento, const QString& dono, const QString& arquivo,
                            const FalhaGravacao& falha, bool em_modulo)
{
    const ErroGravacao erro = erro_gravacao(falha.numero);
    gsub__erro_padrao(procedimento, dono, erro.numero,
                      erro.descricao + QStringLiteral(": ") + QDir::toNativeSeparators(arquivo), em_modulo);
}

registro_lote::registro_lote() { ++lote().profundidade; }

bool registro_lote::gravar(FalhaGravacao* falha)
{
    gravou_ = true;
    bool ok = true;
    for (auto& [arquivo, a] : lote().abertos) {
        FalhaGravacao razao;
        if (!gravar_armazem(arquivo, *a, &razao)) {
            if (ok && falha)
                *falha = razao;
            ok = false;
        }
    }
    return ok;
}

registro_lote::~registro_lote()
{
    // A batch whose owner wrote it has said how that went: a failed write
    // is not tried again behind the message.
    if (--lote().profundidade == 0) {
        if (!gravou_)
            gravar();
        lote().abertos.clear();
    }
}

} // namespace platform
