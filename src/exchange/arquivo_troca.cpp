#include "exchange/arquivo_troca.h"

#include "database/bound_query.h"
#include "database/database.h"
#include "exchange/leitor_jet.h"
#include "maintenance/zip_mensagens.h"
#include "platform/arquivo_privado.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>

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

bool prepara_pasta_trabalho(const QString& caminho)
{
    // The work folder holds the patients' database while it is built or
    // read: the owner's alone, whoever made it first.
    QDir pasta(caminho);
    if (pasta.exists()) {
        bool ok = QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        for (const QFileInfo& f : pasta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            ok = QFile::remove(f.absoluteFilePath()) && ok;
        return ok;
    }
    return platform::criar_pasta_privada(caminho);
}

bool limpa_pasta_trabalho(const QString& pasta_dados, const QString& nome_pasta, bool apagar_pasta)
{
    if (nome_pasta.isEmpty())
        return true;
    const QString caminho = caminho_pasta(pasta_dados, nome_pasta);
    QDir pasta(caminho);
    if (!pasta.exists())
        return true;
    bool ok = true;
    for (const QFileInfo& f : pasta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        ok = QFile::remove(f.absoluteFilePath()) && ok;
    if (apagar_pasta)
        ok = QDir().rmdir(caminho) && ok;
    return ok;
}

QString nome_arquivo_padrao(const QString& prefixo, const QDate& data)
{
    return prefixo + dois_digitos(data.day()) + dois_digitos(data.month()) +
           dois_digitos(data.year() % 100) + QStringLiteral(".zip");
}

BancoArquivo::BancoArquivo(const QString& caminho)
{
    if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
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
        if (!prepara_pasta_trabalho(pasta))
            throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + pasta);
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
