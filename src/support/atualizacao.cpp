#include "support/atualizacao.h"

#include "platform/assinatura.h"

#include "config/settings_keys.h"
#include "support/cls__winsock.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/registry.h"
#include "platform/string_table.h"

#include <QCryptographicHash>
#include <QFile>

bool g_boo_atualizacao_automatica = false;
bool g_boo_download_iniciado = false;

namespace support {
namespace {
std::function<void()> g_encerrar;

bool so_digitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString sem_zeros(const QString& t)
{
    int i = 0;
    while (i < t.size() - 1 && t[i] == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}
} // namespace

QString host_atualizacao()
{
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO,
                                       SERVIDOR_ATUALIZACAO_PADRAO);
}

int porta_atualizacao()
{
    bool ok = false;
    const int p = platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                              QStringLiteral("80"))
                      .toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : 80;
}

void aponta_servidor_atualizacao(cls__winsock& obj, const QString& remoto, const QString& pasta_local)
{
    obj.setRemoteHost(host_atualizacao());
    obj.setRemotePort(porta_atualizacao());
    obj.setRemoteFile(remoto);
    obj.setLocalPath(pasta_local);
}

std::optional<QString> ler_arquivo_versao(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes;
    for (const char c : f.readAll())
        if (static_cast<unsigned char>(c) > 30)
            bytes += c;
    return platform::from_cp1252(bytes);
}

QString digitos_versao(const QString& versao)
{
    const QStringList partes = versao.split(QLatin1Char('.'));
    if (partes.size() < 3)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    const int larguras[] = {2, 2, 4, 2};
    const int n = partes.size() > 3 ? 4 : 3;
    QString d;
    for (int i = 0; i < n; ++i) {
        if (!so_digitos(partes[i]))
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        d += partes[i].rightJustified(larguras[i], QLatin1Char('0'));
    }
    return d;
}

bool versao_mais_nova(const QString& servidor, const QString& programa)
{
    const QString a = sem_zeros(servidor), b = sem_zeros(programa);
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

QString versao_dos_digitos(const QString& digitos)
{
    return QString::number(digitos.mid(0, 2).toInt()) + QLatin1Char('.') +
           QString::number(digitos.mid(2, 2).toInt()) + QLatin1Char('.') +
           QString::number(digitos.mid(4, 4).toInt());
}

ResultadoAssinatura confere_assinatura(const QString& arquivo, const QByteArray& assinatura)
{
    if (assinatura.size() != platform::kTamanhoAssinaturaEd25519)
        return ResultadoAssinatura::SEM_ASSINATURA;
    return platform::verifica_arquivo_assinado(arquivo, assinatura) ? ResultadoAssinatura::CONFERE
                                                                    : ResultadoAssinatura::DIVERGE;
}

QString texto_assinatura_recusada()
{
    return platform::LoadResString(30580);
}

void definir_encerrar_programa(std::function<void()> encerrar) { g_encerrar = std::move(encerrar); }
void encerrar_programa()
{
    if (g_encerrar)
        g_encerrar();
}

} // namespace support
