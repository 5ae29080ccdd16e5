#include "app/restos_interrompidos.h"

#include "database/database.h"
#include "exchange/banco_antigo.h"
#include "exchange/importacao_pacientes_10.h"
#include "exchange/leitor_jet.h"
#include "exchange/pacientes_troca.h"
#include "exchange/roteiros_troca.h"
#include "maintenance/copia_banco.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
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

// What `pasta` holds, read from the system's own listing: each name with
// what it is. Qt's listing leaves out a name that is no UTF-8 (an old
// file's Latin-1 name), and a folder judged without it would lose the rest
// and keep that one: `completa` is false when such a name, or an entry that
// cannot be examined, was met.
struct Listagem {
    QFileInfoList itens;
    bool completa = false;
};

Listagem listar(const QString& pasta)
{
    Listagem l;
    DIR* d = ::opendir(QFile::encodeName(pasta).constData());
    if (!d)
        return l;
    l.completa = true;
    const QDir dir(pasta);
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            l.completa = l.completa && errno == 0;
            break;
        }
        const QByteArray bruto(e->d_name);
        if (bruto == "." || bruto == "..")
            continue;
        const QString nome = QFile::decodeName(bruto);
        if (QFile::encodeName(nome) != bruto) {
            l.completa = false;
            continue;
        }
        QFileInfo f(dir.filePath(nome));
        if (!f.exists() && !f.isSymLink()) {
            l.completa = false;
            continue;
        }
        l.itens << f;
    }
    ::closedir(d);
    return l;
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
    const Listagem l = listar(anterior.path());
    if (!l.completa)
        return false;
    for (const QFileInfo& f : l.itens)
        if (!mesmo_arquivo(f.absoluteFilePath(), QDir(pasta_dados).filePath(f.fileName())))
            return false;
    return true;
}

// What one job writes into its folder: the names of its files and the
// folders it makes there, each with what it holds. A folder named like a
// job's goes only when it holds nothing else: a clinic's own folder of that
// name, or one where the operator put a file of his, stays as it is.
struct Conteudo {
    QRegularExpression arquivos;
    std::vector<std::pair<QRegularExpression, const Conteudo*>> pastas;
};

// A file a job writes under `base`, with what is written beside it on the
// way: the readable copy of a Jet database (".sqlite"), the raw copy's
// private name (".tmp-" and 32 hex digits), SQLite's own files while it is
// open, and the temporary name a file takes until it is complete.
QString escrito(const QString& base)
{
    return QStringLiteral("(?:") + base +
           QStringLiteral(")(?:\\.sqlite)?(?:\\.tmp-[0-9a-f]{32})?(?:-journal|-wal|-shm|\\.[A-Za-z0-9]{6})?");
}

QRegularExpression nomes(const QStringList& bases)
{
    QStringList partes;
    for (const QString& b : bases)
        partes << escrito(b);
    // Archive entries keep their own spelling when extracted.
    return QRegularExpression(QRegularExpression::anchoredPattern(partes.join(QLatin1Char('|'))),
                              QRegularExpression::CaseInsensitiveOption);
}

QString literal(const char* nome) { return QRegularExpression::escape(QString::fromLatin1(nome)); }

bool so_o_que_escreve(const QString& pasta, const Conteudo& c)
{
    const Listagem l = listar(pasta);
    if (!l.completa)
        return false;
    for (const QFileInfo& f : l.itens) {
        if (!do_usuario(f))
            return false;
        if (f.isFile()) {
            if (!c.arquivos.match(f.fileName()).hasMatch())
                return false;
        } else if (f.isDir()) {
            const auto dentro = std::find_if(c.pastas.begin(), c.pastas.end(), [&](const auto& p) {
                return p.first.match(f.fileName()).hasMatch();
            });
            if (dentro == c.pastas.end() || !so_o_que_escreve(f.absoluteFilePath(), *dentro->second))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QStringList gfun__remove_restos_interrompidos(const QString& pasta_dados)
{
    const QString banco = QString::fromLatin1(database::kArquivoBanco);
    const QString sqlite = QStringLiteral("(-journal|-wal|-shm)?");
    const QString hora = QStringLiteral("[0-9]{6}");
    const auto trabalho = [&](const char* prefixo) {
        return exato(QRegularExpression::escape(sem_separador(prefixo)) + hora);
    };

    // The Jet reader's private folder: its copy, its error text, and the
    // folder of a copy made from inside it.
    Conteudo leitor_jet{nomes({QStringLiteral("fonte\\.sqlite"), QStringLiteral("copia\\.sqlite"),
                               QStringLiteral("erro\\.txt")}),
                        {}};
    const QRegularExpression pasta_leitor = exato(modelo(exchange::kModeloPastaLeitorJet));
    leitor_jet.pastas.push_back({pasta_leitor, &leitor_jet});
    const auto com_leitor = [&](const QStringList& bancos) {
        return Conteudo{nomes(bancos), {{pasta_leitor, &leitor_jet}}};
    };
    // A patient archive's databases: 2.1, 2.0, and 1.0's list and the
    // databases of a patient and of his consultations (a "P" and the
    // patient's five digits where the import looks for them).
    const Conteudo importacao_pacientes = com_leitor(
        {literal(exchange::kEntradaPacientes21), literal(exchange::kEntradaPacientes20),
         literal(exchange::kListaPacientes10), QStringLiteral("(..P[0-9]{5}|P..[0-9]{5})[^/]*\\.MDB")});
    const Conteudo exportacao_pacientes{nomes({literal(exchange::kEntradaPacientes21)}), {}};
    const Conteudo importacao_roteiros =
        com_leitor({literal(exchange::kEntradaRoteiros21), literal(exchange::kEntradaRoteiros20)});
    const Conteudo exportacao_roteiros{nomes({literal(exchange::kEntradaRoteiros21)}), {}};
    const Conteudo copia_backup{nomes({QRegularExpression::escape(banco)}), {}};
    // A restore's holding folder: the staged database and logo (a staged Jet
    // database converted in place, with the converter's copies), the report
    // copies under "laudos" (named by a GUID, as the report viewer names
    // them), and in "anterior" the data folder's files kept meanwhile.
    const Conteudo laudos{nomes({QStringLiteral("\\{?[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}?"
                                                "\\.PDF")}),
                          {}};
    const Conteudo anterior{nomes({QRegularExpression::escape(banco), literal(maintenance::kArquivoLogo)}), {}};
    const Conteudo restauracao{
        nomes({QRegularExpression::escape(banco), literal(maintenance::kArquivoLogo), literal(maintenance::kMarcaPreparo),
               QRegularExpression::escape(banco + QLatin1String(exchange::kSufixoCopiaBruta)),
               QRegularExpression::escape(banco + QLatin1String(exchange::kSufixoCopiaNova)),
               QStringLiteral("QUORVEL_ACCESS(_[0-9]+)?\\.MDB")}),
        {{exato(literal(maintenance::kPastaLaudos)), &laudos},
         {exato(literal(maintenance::kPastaAnterior)), &anterior},
         {pasta_leitor, &leitor_jet}}};

    const std::vector<std::pair<QRegularExpression, const Conteudo*>> pastas{
        {trabalho(exchange::kPrefixoImportarPacientes), &importacao_pacientes},
        {trabalho(exchange::kPrefixoExportarPacientes), &exportacao_pacientes},
        {trabalho(exchange::kPrefixoImportarRoteiros), &importacao_roteiros},
        {trabalho(exchange::kPrefixoExportarRoteiros), &exportacao_roteiros},
        {exato(modelo(maintenance::kModeloPastaCopia)), &copia_backup},
        {pasta_leitor, &leitor_jet},
    };
    const QRegularExpression pasta_restauracao =
        exato(QRegularExpression::escape(QLatin1String(maintenance::kPrefixoPastaTemporaria)) + hora +
              QStringLiteral("(_[0-9]+)?"));
    const QList<QRegularExpression> arquivos{
        // The raw copy is written under a name of its own before it takes this one.
        exato(QRegularExpression::escape(banco + QLatin1String(exchange::kSufixoCopiaBruta)) +
              QStringLiteral("(\\.tmp-[0-9a-f]{32})?") + sqlite),
        // An archive (a backup, an export) killed while it was written into
        // the data folder, and the archiver's own file beside it.
        platform::padrao_arquivo_parcial(),
    };
    // The converted database before it took the old one's name: with the
    // database in place it is a copy; without it, the operator's to keep.
    const QRegularExpression copia_nova =
        exato(QRegularExpression::escape(banco + QLatin1String(exchange::kSufixoCopiaNova)) + sqlite);
    const bool tem_banco = QFileInfo(QDir(pasta_dados).filePath(banco)).isFile();
    // The compaction's copy under its own name is always a copy: it takes
    // the database's name in one rename. The TEMPO.mdb an earlier build
    // compacted into goes by the rule the compaction follows too: a Jet one,
    // or one without the database, may be the earlier program's only copy
    // of the clinic's data (a first start makes an empty database there).
    const QRegularExpression compactacao_atual = exato(modelo(database::kModeloCompactacao) + sqlite);
    const QRegularExpression compactacao =
        exato(QRegularExpression::escape(QLatin1String(database::kArquivoCompactacao)) + sqlite);
    const bool compactacao_nossa = database::tempo_mdb_e_so_copia(pasta_dados);

    // Only a holding folder this program marked is its own; one without the
    // mark is the earlier program's (the clinic's database moved there), or
    // this program's killed before it wrote the mark, when it holds nothing.
    const auto preparo_deste_programa = [](const QString& pasta) {
        const Listagem l = listar(pasta);
        return l.completa && (l.itens.isEmpty() ||
                              QFileInfo(QDir(pasta).filePath(QLatin1String(maintenance::kMarcaPreparo))).isFile());
    };

    QStringList removidos;
    // A name of the data folder that is no UTF-8 is none of the program's.
    for (const QFileInfo& f : listar(pasta_dados).itens) {
        if (!do_usuario(f))
            continue;
        const QString nome = f.fileName();
        bool nosso = false;
        if (f.isDir()) {
            for (const auto& [padrao, conteudo] : pastas)
                nosso = nosso || (padrao.match(nome).hasMatch() && so_o_que_escreve(f.absoluteFilePath(), *conteudo));
            if (!nosso && pasta_restauracao.match(nome).hasMatch())
                nosso = preparo_deste_programa(f.absoluteFilePath()) &&
                        so_o_que_escreve(f.absoluteFilePath(), restauracao) &&
                        guarda_so_copias(f.absoluteFilePath(), pasta_dados);
            if (nosso && QDir(f.absoluteFilePath()).removeRecursively())
                removidos << nome;
        } else if (f.isFile()) {
            for (const QRegularExpression& r : arquivos)
                nosso = nosso || r.match(nome).hasMatch();
            if (!nosso && tem_banco)
                nosso = copia_nova.match(nome).hasMatch() || compactacao_atual.match(nome).hasMatch();
            if (!nosso && compactacao_nossa)
                nosso = compactacao.match(nome).hasMatch();
            if (nosso && QFile::remove(f.absoluteFilePath()))
                removidos << nome;
        }
    }
    return removidos;
}
