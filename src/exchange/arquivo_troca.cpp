#include "exchange/arquivo_troca.h"

#include "database/bound_query.h"
#include "database/database.h"
#include "exchange/leitor_jet.h"
#include "maintenance/zip_mensagens.h"
#include "platform/arquivo_privado.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange {

namespace {

const QString kAnexo = QStringLiteral("arq");

QSqlQuery executa(const QString& sql, const QVariantList& valores = {})
{
    return database::bound_query(database::cnt_banco(), sql, valores);
}

QString dois_digitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString motivo_do_sistema(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

// The folder itself, never a link put under its name.
int abrir_pasta(const QByteArray& nome)
{
    return ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// What a work folder holds, as the system lists it: the names of this
// user's files (folders of his aside), and the first name of another
// user's (empty when there is none). `lido` is false when the listing
// failed, with the system's error number in `erro`.
struct conteudo_pasta {
    std::vector<QByteArray> proprios;
    QByteArray alheio;
    bool lido = false;
    int erro = 0;
};

conteudo_pasta conteudo(int fd)
{
    conteudo_pasta c;
    const int copia = ::dup(fd);
    DIR* d = copia < 0 ? nullptr : ::fdopendir(copia);
    if (!d) {
        c.erro = errno;
        if (copia >= 0)
            ::close(copia);
        return c;
    }
    c.lido = true;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            c.erro = errno;
            c.lido = errno == 0;
            break;
        }
        const QByteArray nome(e->d_name);
        if (nome == "." || nome == "..")
            continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;  // gone meanwhile
            c.erro = errno;
            c.lido = false;
            break;
        }
        if (st.st_uid != ::geteuid()) {
            if (c.alheio.isEmpty())
                c.alheio = nome;
        } else if (!S_ISDIR(st.st_mode)) {
            c.proprios.push_back(nome);
        }
    }
    ::closedir(d);
    return c;
}

} // namespace

QString nome_pasta_trabalho(const QString& prefixo, const QTime& hora)
{
    return prefixo + dois_digitos(hora.hour()) + dois_digitos(hora.minute()) + dois_digitos(hora.second());
}

QString caminho_pasta(const QString& pasta_dados, const QString& nome_pasta)
{
    QString nome = nome_pasta;
    while (nome.startsWith(QLatin1Char('\\')) || nome.startsWith(QLatin1Char('/')))
        nome.remove(0, 1);
    return QDir(pasta_dados).filePath(nome);
}

bool prepara_pasta_trabalho(const QString& caminho, QString* motivo)
{
    const auto recusa = [&](const QString& porque) {
        if (motivo)
            *motivo = platform::LoadResString(31461).arg(QDir::toNativeSeparators(caminho), porque);
        return false;
    };
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    if (::lstat(nome.constData(), &st) != 0) {
        if (errno != ENOENT)
            return recusa(motivo_do_sistema(errno));
        // A new one takes the data folder's sharing: the owner's alone, or
        // in a folder the clinic's group shares, the group's too.
        if (platform::criar_pasta_privada(caminho))
            return true;
        const int numero = errno;
        const QByteArray pai = QFile::encodeName(QFileInfo(caminho).absolutePath());
        if (::faccessat(AT_FDCWD, pai.constData(), W_OK | X_OK, AT_EACCESS) != 0)
            return recusa(motivo_do_sistema(errno));
        return recusa(motivo_do_sistema(numero ? numero : EIO));
    }
    // A file or a link under the folder's name is no work folder: whatever
    // it is, it stays as it is.
    if (!S_ISDIR(st.st_mode))
        return recusa(motivo_do_sistema(ENOTDIR));
    // An existing one keeps the mode it has: criar_pasta_privada narrows
    // nothing, and only opens this user's own, the owner's alone, to the
    // group of a shared data folder.
    if (!platform::criar_pasta_privada(caminho)) {
        if (::faccessat(AT_FDCWD, nome.constData(), R_OK | W_OK | X_OK, AT_EACCESS) != 0)
            return recusa(motivo_do_sistema(errno));
        return recusa(motivo_do_sistema(EACCES));
    }
    const int fd = abrir_pasta(nome);
    if (fd < 0)
        return recusa(motivo_do_sistema(errno));
    const conteudo_pasta c = conteudo(fd);
    bool ok = c.lido;
    int numero = c.erro;
    // What another user put there (a job of his at the same second, one a
    // killed job left) is his: neither emptied nor written over.
    if (ok && !c.alheio.isEmpty()) {
        ::close(fd);
        return recusa(platform::LoadResString(31462).arg(QFile::decodeName(c.alheio)));
    }
    // This user's files, left by an earlier job of the same name, go.
    for (const QByteArray& arquivo : c.proprios)
        if (ok && ::unlinkat(fd, arquivo.constData(), 0) != 0) {
            numero = errno;
            ok = false;
        }
    ::close(fd);
    return ok || recusa(motivo_do_sistema(numero ? numero : EIO));
}

bool limpa_pasta_trabalho(const QString& pasta_dados, const QString& nome_pasta, bool apagar_pasta)
{
    if (nome_pasta.isEmpty())
        return true;
    const QByteArray nome = QFile::encodeName(caminho_pasta(pasta_dados, nome_pasta));
    struct stat st {};
    // Nothing there, or something that is no folder: nothing of a job's.
    if (::lstat(nome.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return true;
    const bool propria = st.st_uid == ::geteuid();
    const int fd = abrir_pasta(nome);
    // Another user's folder this user cannot enter holds nothing of his.
    if (fd < 0)
        return !propria;
    const conteudo_pasta c = conteudo(fd);
    bool ok = c.lido;
    for (const QByteArray& arquivo : c.proprios)
        ok = ::unlinkat(fd, arquivo.constData(), 0) == 0 && ok;
    ::close(fd);
    // The folder goes only when it is this user's and holds nothing of
    // another's; another user's folder stays his.
    if (apagar_pasta && propria && c.alheio.isEmpty())
        ok = ::rmdir(nome.constData()) == 0 && ok;
    return ok;
}

QString nome_arquivo_padrao(const QString& prefixo, const QDate& data)
{
    return prefixo + dois_digitos(data.day()) + dois_digitos(data.month()) +
           dois_digitos(data.year() % 100) + QStringLiteral(".zip");
}

BancoArquivo::BancoArquivo(const QString& caminho)
{
    // An earlier file of this user's under the name goes; another user's
    // stays his, and the job cannot be done here.
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) == 0 &&
        (st.st_uid != ::geteuid() || !QFile::remove(caminho)))
        throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + caminho);
    // Created empty and owner-only before SQLite opens it: the file, and
    // the journal SQLite gives the file's mode, never stand open to others.
    if (!platform::criar_vazio_privado(caminho))
        throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + caminho);
    // The path is bound: apostrophes in the data folder need no care.
    executa(QStringLiteral("ATTACH DATABASE ? AS ") + kAnexo, {caminho});
    anexado_ = true;
}

BancoArquivo::~BancoArquivo()
{
    if (anexado_) {
        QSqlQuery q(database::cnt_banco());
        q.exec(QStringLiteral("DETACH DATABASE ") + kAnexo);
    }
}

void BancoArquivo::fecha()
{
    if (!anexado_)
        return;
    executa(QStringLiteral("DETACH DATABASE ") + kAnexo);
    anexado_ = false;
}

void BancoArquivo::cria_tabela(const QString& tabela)
{
    QSqlQuery info = executa(QStringLiteral("PRAGMA main.table_info(") + tabela + QStringLiteral(")"));
    QStringList colunas;
    while (info.next())
        colunas << QStringLiteral("\"%1\" %2").arg(info.value(1).toString(), info.value(2).toString());
    if (colunas.isEmpty())
        throw platform::RuntimeError(3078, QStringLiteral("Tabela não encontrada: ") + tabela);
    executa(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(kAnexo, tabela, colunas.join(QStringLiteral(", "))));
}

int BancoArquivo::copia_linhas(const QString& tabela, const QString& condicao, const QVariantList& valores)
{
    QSqlQuery q = executa(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2 WHERE %3")
                              .arg(kAnexo, tabela, condicao),
                          valores);
    return q.numRowsAffected();
}

bool BancoArquivo::tem_linha(const QString& tabela, const QString& condicao, const QVariantList& valores)
{
    QSqlQuery q = executa(QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 LIMIT 1").arg(kAnexo, tabela, condicao),
                          valores);
    return q.next();
}

bool grava_arquivo(const QString& arquivo, const QString& banco, const platform::ZipProgressHandler& progresso)
{
    platform::ZipCreator zip;
    zip.ZIPFile = arquivo;
    zip.itens = {banco};
    zip.NoDirectoryNamesFlag = true;
    bool falhou = false;
    zip.on_message = [&](platform::ZipMessage& m) {
        if (maintenance::responder_compactador(m) == 1)
            falhou = true;
    };
    zip.on_progress = progresso;
    // The archiver builds the archive under an owner-only work name of its
    // own and gives it the archive's name only when it is whole: nothing
    // stands under that name before (a job killed midway leaves none, and
    // an earlier archive of that name stays as it was). The archive holds
    // what its database holds: the owner's alone.
    const bool gravado = zip.criar();
    if (gravado)
        platform::tornar_privado(arquivo);
    return gravado && !falhou;
}

std::optional<EntradaUnica> entrada_unica(const QString& arquivo)
{
    platform::ZipExtractor zip;
    zip.ZIPFile = arquivo;
    if (!zip.contar() || zip.ReturnCount != 1)
        return std::nullopt;
    zip.UnZIPIndex = 0;
    platform::ZipEntryInfo info;
    if (!zip.informar(info))
        return std::nullopt;
    return EntradaUnica{info.zi_FileName, info.data_hora};
}

tipo_banco tipo_do_banco(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return tipo_banco::outro;
    const QByteArray cabeca = f.read(32);
    if (cabeca.startsWith(QByteArray("SQLite format 3\0", 16)))
        return tipo_banco::sqlite;
    if (cabeca.mid(4, 15) == "Standard Jet DB" || cabeca.mid(4, 15) == "Standard ACE DB")
        return tipo_banco::jet;
    return tipo_banco::outro;
}

bool cabe_na_pasta(quint64 tamanho, quint64 livre, const limites_extracao& limites)
{
    if (tamanho > limites.entrada)
        return false;
    return livre >= limites.reserva && (livre - limites.reserva) / 2 >= tamanho;
}

QString extrai_entrada(const QString& arquivo, const QString& pasta, int indice, const limites_extracao& limites,
                       QString* sem_espaco)
{
    platform::ZipExtractor zip;
    zip.ZIPFile = arquivo;
    zip.Destination = pasta;
    zip.UnZIPIndex = indice;
    zip.limite_entrada = limites.entrada;
    zip.limite_total = limites.total;
    bool falhou = false;
    zip.on_message = [&](platform::ZipMessage& m) {
        if (maintenance::responder_descompactador(m) == 1)
            falhou = true;
    };
    // The entry must be a bare name: a folder part would land elsewhere
    // than where the window looks for it.
    platform::ZipEntryInfo info;
    if (!zip.informar(info) || info.zi_FileName.contains(QLatin1Char('/')) ||
        info.zi_FileName.contains(QLatin1Char('\\')) || !platform::zip_nome_seguro(info.zi_FileName))
        return QString();
    // An entry within the cap that the folder cannot take is the drive's
    // want of room, not the archive's fault: said with what the entry needs
    // there (as cabe_na_pasta counts it) and what the drive has free.
    const auto falta_espaco = [&](const QStorageInfo& disco) {
        if (sem_espaco)
            *sem_espaco = platform::texto_sem_espaco(pasta, 2 * info.tamanho + limites.reserva,
                                                     quint64(qMax<qint64>(disco.bytesAvailable(), 0)));
        return QString();
    };
    const QStorageInfo disco(pasta);
    if (!disco.isValid())
        return QString();
    if (!cabe_na_pasta(info.tamanho, quint64(qMax<qint64>(disco.bytesAvailable(), 0)), limites))
        return info.tamanho <= limites.entrada ? falta_espaco(disco) : QString();
    if (!zip.extrair() || falhou)
        return platform::motivo_disco_cheio(zip.erro_numero()) ? falta_espaco(QStorageInfo(pasta)) : QString();
    return zip.extraido();
}

QString banco_legivel(const QString& extraido, QString* motivo, const QString& arquivo_escolhido)
{
    switch (tipo_do_banco(extraido)) {
    case tipo_banco::sqlite:
        return extraido;
    case tipo_banco::jet: {
        // The copy of an earlier extraction of the same entry (a second
        // import from one opened archive) is replaced by the fresh one.
        const QString copia = extraido + QStringLiteral(".sqlite");
        if (!copia_jet_isolada(extraido, copia, motivo, std::nullopt, arquivo_escolhido))
            return QString();
        return copia;
    }
    default:
        return QString();
    }
}

QString texto_data_entrada(const QDateTime& data_hora)
{
    return data_hora.toString(QStringLiteral("dd/MM/yyyy - HH:mm"));
}

QString texto_arquivo_com_problemas(const QString& arquivo)
{
    return QDir::toNativeSeparators(arquivo).toUpper() + platform::LoadResString(1134);
}

bool exporta_arquivo(const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                     const QString& entrada, const std::function<void(const QString& banco)>& monta, QString* erro,
                     const platform::ZipProgressHandler& progresso)
{
    try {
        const QString pasta = caminho_pasta(pasta_dados, nome_pasta);
        QString motivo;
        if (!prepara_pasta_trabalho(pasta, &motivo)) {
            platform::MsgBox(motivo, platform::vbExclamation);
            throw platform::RuntimeError(75, motivo);
        }
        const QString banco = QDir(pasta).filePath(entrada);
        monta(banco);
        if (!grava_arquivo(arquivo, banco, progresso))
            throw platform::RuntimeError(0, QStringLiteral("Falha na compactação: ") + arquivo);
        return true;
    } catch (const std::exception& e) {
        if (erro)
            *erro = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace exchange
