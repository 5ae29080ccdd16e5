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

bool grava_arquivo_conferido(const QString& caminho, const QByteArray& conteudo, QString* motivo, bool privado)
{
    QString razao;
    QSaveFile arquivo(caminho);
    // Unbuffered: each write reaches the drive at once, so a short write is
    // seen where it happens and not lost inside a flush commit() ignores.
    bool ok = arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!ok)
        razao = arquivo.errorString();
    // The folder's sharing: the owner's alone, or its group's too (arquivo_privado.h).
    if (ok && privado && !platform::dar_modo_da_pasta(arquivo.handle(), QFileInfo(caminho).absolutePath(), false)) {
        razao = motivo_do_sistema(errno ? errno : EPERM);
        ok = false;
    }
    qint64 gravados = 0;
    while (ok && gravados < conteudo.size()) {
        errno = 0;
        const qint64 n = arquivo.write(conteudo.constData() + gravados, conteudo.size() - gravados);
        if (n <= 0) {
            razao = arquivo.error() != QFileDevice::NoError ? arquivo.errorString()
                                                              : motivo_do_sistema(errno ? errno : EIO);
            ok = false;
            break;
        }
        gravados += n;
    }
    if (ok && (!arquivo.flush() || arquivo.error() != QFileDevice::NoError)) {
        razao = arquivo.errorString();
        ok = false;
    }
    if (ok && ::fsync(arquivo.handle()) != 0) {
        razao = motivo_do_sistema(errno);
        ok = false;
    }
    if (ok) {
        struct stat st {};
        if (::fstat(arquivo.handle(), &st) != 0) {
            razao = motivo_do_sistema(errno);
            ok = false;
        } else if (st.st_size != conteudo.size()) {
            razao = motivo_do_sistema(ENOSPC);
            ok = false;
        }
    }
    if (!ok) {
        arquivo.cancelWriting();
    } else if (!arquivo.commit()) {
        razao = arquivo.errorString();
        ok = false;
    } else if (QFileInfo(caminho).size() != conteudo.size()) {
        // The rename went through, yet the name shows other bytes: nothing
        // is left to restore, but it is never reported as saved.
        razao = motivo_do_sistema(EIO);
        ok = false;
    }
    if (!ok && motivo)
        *motivo = razao.isEmpty() ? motivo_do_sistema(EIO) : razao;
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
