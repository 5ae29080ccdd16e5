// Creation of empty database files and compaction of a database file.
#include "database/database.h"
#include "database/database_internal.h"

#include "platform/arquivo_privado.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cstdio>
#include <optional>

using namespace database;

namespace {

// Marks the files this program creates; it also gives a new, empty
// database its first page, so it is recognisable as SQLite on disk.
constexpr int kApplicationId = 0x51564C32;  // "QVL2"

struct ScopedConnection {
    QString name;
    explicit ScopedConnection(const QString& n) : name(n) {}
    ~ScopedConnection()
    {
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    QSqlDatabase open(const QString& path) const
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw platform::RuntimeError(-2147467259, db.lastError().text());
        register_name_collation(db);
        return db;
    }
    void close() const
    {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
    }
};

// Replaces `target` with `source` in one step (rename over it).
void replace_file(const QString& source, const QString& target)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(target));
}

// Tables and their row counts, to compare a copy with its source.
QList<QPair<QString, qint64>> table_counts(const QSqlDatabase& db)
{
    QList<QPair<QString, qint64>> counts;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    q.finish();
    for (const QString& t : tables) {
        QSqlQuery c(db);
        QString quoted = t;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!c.exec(QStringLiteral("SELECT count(*) FROM \"") + quoted + QLatin1Char('"')) || !c.next())
            throw platform::RuntimeError(c.lastError().nativeErrorCode().toInt(), c.lastError().databaseText());
        counts << qMakePair(t, c.value(0).toLongLong());
    }
    return counts;
}

} // namespace

uint8_t gfun__cria_BD(const QString& caminho, const std::function<bool(const QString&)>& confirmar_substituicao)
{
    try {
        const QFileInfo target(caminho);
        if (!target.absoluteDir().exists())
            throw platform::RuntimeError(-2147467259, platform::LoadResString(30517) +
                                                          QDir::toNativeSeparators(target.absolutePath()));
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.QUORVEL-criacao-XXXXXX"));
        if (!temp.open())
            throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + temp.errorString());
        // The owner's alone, or the group's too in a shared data folder; the
        // bits set on a database it replaces stay set.
        platform::tornar_privado(temp.fileName(), caminho);
        {
            ScopedConnection c(QStringLiteral("quorvel_cria_bd"));
            QSqlDatabase db = c.open(temp.fileName());
            exec_on(db, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
            c.close();
        }
        if (target.exists() && confirmar_substituicao && !confirmar_substituicao(caminho))
            return 1;
        replace_file(temp.fileName(), caminho);
        temp.setAutoRemove(false);
        return 0;
    } catch (const std::exception& e) {
        QString description = QString::fromStdString(e.what());
        int number = -1;
        if (const auto* re = dynamic_cast<const platform::RuntimeError*>(&e)) {
            number = re->number;
            description = re->description();
        }
        // This procedure's box names its file where the others name their module.
        platform::MsgBox(platform::LoadResString(4000) + QString::number(number) + QStringLiteral(" (") + description +
                             QStringLiteral(") ") + platform::LoadResString(4001) + QStringLiteral(" [gfun__cria_BD] ") +
                             platform::LoadResString(4002) + QStringLiteral(" [bas__cria_mdb]"),
                         platform::vbCritical);
        return 1;
    }
}

bool database::copia_consistente(const QString& banco, const QString& destino, QString* erro)
{
    try {
        if (inspect_file(banco) != FileKind::Sqlite)
            throw platform::RuntimeError(-2147467259, not_a_database_text(banco, inspect_file(banco)));
        QFile::remove(destino);
        // Created owner-only before SQLite writes into it, so that no
        // moment finds the copy readable by others.
        if (!platform::criar_vazio_privado(destino))
            throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(destino));
        {
            ScopedConnection src(QStringLiteral("quorvel_copia_consistente"));
            QSqlDatabase db = src.open(banco);
            exec_on(db, QStringLiteral("VACUUM INTO ?"), {destino});
        }
        return true;
    } catch (const std::exception& e) {
        QFile::remove(destino);
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return false;
    }
}

namespace {
database::TravaExclusiva& trava_exclusiva()
{
    static database::TravaExclusiva trava;
    return trava;
}
} // namespace

void database::set_trava_exclusiva(TravaExclusiva trava)
{
    trava_exclusiva() = std::move(trava);
}

database::SeguraPasta& database::segura_pasta()
{
    static SeguraPasta segura;
    return segura;
}

void database::set_segura_pasta(SeguraPasta segura)
{
    segura_pasta() = std::move(segura);
}

namespace {
// The folders a PastaSoDestaCopia of this copy holds alone now, each as the
// system names it (two names, a link or a trailing separator, may name one
// folder), with how many of them hold it.
QHash<QString, int>& pastas_tomadas()
{
    static QHash<QString, int> pastas;
    return pastas;
}

QString nome_da_pasta(const QString& pasta)
{
    const QString canonico = QFileInfo(pasta).canonicalFilePath();
    return canonico.isEmpty() ? QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()) : canonico;
}
} // namespace

database::PastaSoDestaCopia::PastaSoDestaCopia(const QString& pasta_dados) : pasta_(pasta_dados)
{
    const TravaExclusiva& trava = trava_exclusiva();
    if (!trava.tomar) {
        sozinha_ = true;
        return;
    }
    // Asked again, the hold would answer for itself, and this one's end
    // would share the folder while the outer job still runs.
    nome_ = nome_da_pasta(pasta_);
    if (pastas_tomadas().value(nome_) > 0) {
        ++pastas_tomadas()[nome_];
        sozinha_ = dentro_de_outra_ = true;
        return;
    }
    tomada_ = sozinha_ = trava.tomar(pasta_);
    if (sozinha_)
        ++pastas_tomadas()[nome_];
    else if (trava.motivo)
        motivo_ = trava.motivo(pasta_);
}

QString database::PastaSoDestaCopia::recusa() const
{
    if (sozinha_)
        return QString();
    return motivo_.isEmpty() ? texto_outra_copia(pasta_) : texto_sem_trava(pasta_, motivo_);
}

database::PastaSoDestaCopia::~PastaSoDestaCopia()
{
    if (!tomada_ && !dentro_de_outra_)
        return;
    if (--pastas_tomadas()[nome_] <= 0)
        pastas_tomadas().remove(nome_);
    const TravaExclusiva& trava = trava_exclusiva();
    if (tomada_ && trava.devolver)
        trava.devolver(pasta_);
}

QString database::texto_outra_copia(const QString& pasta_dados)
{
    return platform::LoadResString(31383).arg(QDir::toNativeSeparators(pasta_dados));
}

QString database::texto_sem_trava(const QString& pasta_dados, const QString& motivo)
{
    return platform::LoadResString(31384).arg(QDir::toNativeSeparators(pasta_dados), motivo);
}

bool gsub_compacta_banco_dados(const QString& caminho)
{
    const QFileInfo source(caminho);
    const QString pasta = source.absolutePath();
    // Another copy on the folder would go on with the file replaced under
    // it: nothing is touched while one does, and none starts until the
    // compacted copy is in place.
    std::optional<PastaSoDestaCopia> sozinha;
    sozinha.emplace(pasta);
    if (!sozinha->sozinha()) {
        platform::MsgBox(sozinha->recusa(), platform::vbExclamation, platform::LoadResString(30507));
        return false;
    }
    // The copy takes a name no other file has (created exclusively, owner-
    // only, before SQLite fills it; given the database's access once it is
    // checked): the compaction removes nothing but it. A TEMPO.mdb beside
    // the database is never this compaction's.
    QTemporaryFile temp(QDir(pasta).filePath(QLatin1String(kModeloCompactacao)));
    try {
        const FileKind kind = inspect_file(caminho);
        if (kind == FileKind::Missing)
            throw platform::RuntimeError(-2147467259, platform::LoadResString(30518) +
                                                          QDir::toNativeSeparators(caminho));
        if (kind != FileKind::Sqlite)
            throw platform::RuntimeError(-2147467259, not_a_database_text(caminho, kind));
        if (!temp.open())
            throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") +
                                                 QDir::toNativeSeparators(temp.fileTemplate()));
        temp.close();
        const QString temp_path = temp.fileName();
        // Nothing may keep writing into the file that is about to be replaced.
        if (main_connection_open() &&
            QFileInfo(g_str_conexao_bd).absoluteFilePath() == source.absoluteFilePath())
            gsub__desconecta_bd();
        {
            ScopedConnection src(QStringLiteral("quorvel_compacta_origem"));
            QSqlDatabase db = src.open(caminho);
            const auto before = table_counts(db);
            exec_on(db, QStringLiteral("VACUUM INTO ?"), {temp_path});
            src.close();
            ScopedConnection copy(QStringLiteral("quorvel_compacta_copia"));
            QSqlDatabase cdb = copy.open(temp_path);
            QSqlQuery check(cdb);
            if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next() ||
                check.value(0).toString() != QLatin1String("ok"))
                throw platform::RuntimeError(-2147467259, platform::LoadResString(30515));
            check.finish();
            if (table_counts(cdb) != before)
                throw platform::RuntimeError(-2147467259,
                                             platform::LoadResString(30516));
            copy.close();
        }
        // The compacted file keeps the database's access: the folder's group
        // in a shared folder, and whatever was set on the database.
        platform::tornar_privado(temp_path, caminho);
        replace_file(temp_path, caminho);
        temp.setAutoRemove(false);
        sozinha.reset();
        QString texto = platform::LoadResString(30505) + caminho + platform::LoadResString(30506);
        int estilo = platform::vbInformation;
        // The earlier program's failed compaction may have left the clinic's
        // data only there: it stays, and the operator learns of it.
        const QString tempo = QDir(pasta).filePath(QLatin1String(kArquivoCompactacao));
        if (QFileInfo::exists(tempo) && !tempo_mdb_e_so_copia(pasta)) {
            // One this program cannot read is told as such: what it holds is unknown.
            const bool ilegivel = inspect_file(tempo) == FileKind::Unreadable;
            texto += QStringLiteral("\n\n") + platform::LoadResString(30511) + QDir::toNativeSeparators(tempo) +
                     platform::LoadResString(ilegivel ? 31393 : 31391);
            estilo = platform::vbExclamation;
        }
        platform::MsgBox(texto, estilo, platform::LoadResString(30507));
        return true;
    } catch (const std::exception& e) {
        // Copies that start meanwhile need not wait for the operator's answer.
        sozinha.reset();
        // Only the copy this run made goes (QTemporaryFile removes it).
        platform::gsub__erro_padrao(QStringLiteral("gsub_compacta_banco_dados"),
                                    QStringLiteral("bas__22_banco_dados_compactar"), e, true);
        return false;
    }
}
