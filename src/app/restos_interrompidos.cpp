#include "app/restos_interrompidos.h"

#include "database/database.h"
#include "exchange/banco_antigo.h"
#include "exchange/leitor_jet.h"
#include "exchange/pacientes_troca.h"
#include "exchange/roteiros_troca.h"
#include "maintenance/copia_banco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A work folder's prefix as the windows keep it ("\IMPORT_"), without its separator.
QString sem_separador(const char* prefixo)
{
    QString p = QString::fromLatin1(prefixo);
    while (p.startsWith(QLatin1Char('\\')) || p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

// A QTemporaryDir/QTemporaryFile template: its six X are letters and digits.
QString modelo(const char* texto)
{
    QString t = QString::fromLatin1(texto);
    t.chop(6);
    return QRegularExpression::escape(t) + QStringLiteral("[A-Za-z0-9]{6}");
}

QRegularExpression exato(const QString& padrao)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(padrao));
}

bool do_usuario(const QFileInfo& f)
{
    return !f.isSymLink() && f.ownerId() == ::geteuid();
}

bool mesmo_arquivo(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::lstat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A restore's holding folder keeps the data folder's files in "anterior"
// as links while the copy goes in. When one of them is no longer the data
// folder's own file, it may be the only copy left of it: the folder stays.
bool guarda_so_copias(const QString& pasta, const QString& pasta_dados)
{
    const QDir anterior(QDir(pasta).filePath(QLatin1String(maintenance::kPastaAnterior)));
    if (!anterior.exists())
        return true;
    const QFileInfoList itens =
        anterior.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : itens)
        if (!mesmo_arquivo(f.absoluteFilePath(), QDir(pasta_dados).filePath(f.fileName())))
            return false;
    return true;
}

} // namespace

QStringList gfun__remove_restos_interrompidos(const QString& pasta_dados)
{
    const QString banco = QString::fromLatin1(database::kArquivoBanco);
    const QString sqlite = QStringLiteral("(-journal|-wal|-shm)?");
    const QString hora = QStringLiteral("[0-9]{6}");
    const QList<QRegularExpression> pastas{
        exato(QRegularExpression::escape(sem_separador(exchange::kPrefixoImportarPacientes)) + hora),
        exato(QRegularExpression::escape(sem_separador(exchange::kPrefixoExportarPacientes)) + hora),
        exato(QRegularExpression::escape(sem_separador(exchange::kPrefixoImportarRoteiros)) + hora),
        exato(QRegularExpression::escape(sem_separador(exchange::kPrefixoExportarRoteiros)) + hora),
        exato(modelo(maintenance::kModeloPastaCopia)),
        exato(modelo(exchange::kModeloPastaLeitorJet)),
    };
    const QRegularExpression pasta_restauracao =
        exato(QRegularExpression::escape(QLatin1String(maintenance::kPrefixoPastaTemporaria)) + hora +
              QStringLiteral("(_[0-9]+)?"));
    const QList<QRegularExpression> arquivos{
        exato(QRegularExpression::escape(QLatin1String(database::kArquivoCompactacao)) + sqlite),
        // The raw copy is written under a name of its own before it takes this one.
        exato(QRegularExpression::escape(banco + QLatin1String(exchange::kSufixoCopiaBruta)) +
              QStringLiteral("(\\.tmp-[0-9a-f]{32})?") + sqlite),
    };
    // The converted database before it took the old one's name: with the
    // database in place it is a copy; without it, the operator's to keep.
    const QRegularExpression copia_nova =
        exato(QRegularExpression::escape(banco + QLatin1String(exchange::kSufixoCopiaNova)) + sqlite);
    const bool tem_banco = QFileInfo(QDir(pasta_dados).filePath(banco)).isFile();

    QStringList removidos;
    const QDir dir(pasta_dados);
    const QFileInfoList itens = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : itens) {
        if (!do_usuario(f))
            continue;
        const QString nome = f.fileName();
        bool nosso = false;
        if (f.isDir()) {
            for (const QRegularExpression& r : pastas)
                nosso = nosso || r.match(nome).hasMatch();
            if (!nosso && pasta_restauracao.match(nome).hasMatch())
                nosso = guarda_so_copias(f.absoluteFilePath(), pasta_dados);
            if (nosso && QDir(f.absoluteFilePath()).removeRecursively())
                removidos << nome;
        } else if (f.isFile()) {
            for (const QRegularExpression& r : arquivos)
                nosso = nosso || r.match(nome).hasMatch();
            if (!nosso && tem_banco)
                nosso = copia_nova.match(nome).hasMatch();
            if (nosso && QFile::remove(f.absoluteFilePath()))
                removidos << nome;
        }
    }
    return removidos;
}
