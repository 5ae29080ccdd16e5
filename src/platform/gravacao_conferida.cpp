#include "platform/gravacao_conferida.h"

#include "platform/arquivo_privado.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString motivo_do_sistema(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

} // namespace

bool grava_arquivo_conferido(const QString& caminho, const QByteArray& conteudo, FalhaGravacao& falha, bool privado)
{
    // The error number is taken where each step fails, before anything
    // else can change errno; a step that fails without one counts as EIO.
    int numero = 0;
    QString razao;
    const auto falhou = [&](const QString& texto) {
        numero = errno ? errno : EIO;
        razao = texto.isEmpty() ? motivo_do_sistema(numero) : texto;
        return false;
    };
    QSaveFile arquivo(caminho);
    // Unbuffered: each write reaches the drive at once, so a short write is
    // seen where it happens and not lost inside a flush commit() ignores.
    errno = 0;
    bool ok = arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || falhou(arquivo.errorString());
    // The folder's sharing: the owner's alone, or its group's too (arquivo_privado.h).
    if (ok && privado) {
        errno = 0;
        if (!platform::dar_modo_da_pasta(arquivo.handle(), QFileInfo(caminho).absolutePath(), false)) {
            if (!errno)
                errno = EPERM;
            ok = falhou(QString());
        }
    }
    qint64 gravados = 0;
    while (ok && gravados < conteudo.size()) {
        errno = 0;
        const qint64 n = arquivo.write(conteudo.constData() + gravados, conteudo.size() - gravados);
        if (n <= 0) {
            ok = falhou(arquivo.error() != QFileDevice::NoError ? arquivo.errorString() : QString());
            break;
        }
        gravados += n;
    }
    if (ok) {
        errno = 0;
        ok = (arquivo.flush() && arquivo.error() == QFileDevice::NoError) || falhou(arquivo.errorString());
    }
    if (ok) {
        errno = 0;
        ok = ::fsync(arquivo.handle()) == 0 || falhou(QString());
    }
    if (ok) {
        struct stat st {};
        errno = 0;
        if (::fstat(arquivo.handle(), &st) != 0) {
            ok = falhou(QString());
        } else if (st.st_size != conteudo.size()) {
            // The drive kept less than it took: no room for the rest.
            errno = ENOSPC;
            ok = falhou(QString());
        }
    }
    if (!ok) {
        arquivo.cancelWriting();
    } else {
        errno = 0;
        if (!arquivo.commit()) {
            ok = falhou(arquivo.errorString());
        } else if (QFileInfo(caminho).size() != conteudo.size()) {
            // The rename went through, yet the name shows other bytes:
            // nothing is left to restore, but it is never reported as saved.
            errno = EIO;
            ok = falhou(QString());
        }
    }
    if (!ok)
        falha = {numero, razao};
    return ok;
}

bool grava_arquivo_conferido(const QString& caminho, const QByteArray& conteudo, QString* motivo, bool privado)
{
    FalhaGravacao falha;
    const bool ok = grava_arquivo_conferido(caminho, conteudo, falha, privado);
    if (!ok && motivo)
        *motivo = falha.motivo;
    return ok;
}

bool pdf_inteiro(const QByteArray& dados)
{
    if (!dados.startsWith("%PDF-"))
        return false;
    qsizetype fim = dados.size();
    while (fim > 0 && (dados[fim - 1] == '\n' || dados[fim - 1] == '\r' || dados[fim - 1] == ' '
                       || dados[fim - 1] == '\t' || dados[fim - 1] == '\0'))
        --fim;
    static constexpr char kFim[] = "%%EOF";
    constexpr qsizetype n = sizeof(kFim) - 1;
    if (fim < n || dados.mid(fim - n, n) != QByteArray(kFim))
        return false;
    // The marker stands on a line of its own.
    return fim == n || dados[fim - n - 1] == '\n' || dados[fim - n - 1] == '\r';
}

} // namespace platform
