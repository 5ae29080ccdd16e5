/*
 * Reads a Jet database through a separate, resource-limited process and hands the result back as a
 * SQLite copy. abre_jet_isolado makes a private folder beside the file, has copia_jet_isolada put
 * the copy there, and wraps it in fonte_copia, which owns the folder from then on.
 * copia_jet_isolada starts the reader program, waits for it under a deadline and moves its output
 * to the destination only after a clean exit. executa_leitor_jet is the reader's side: its exit
 * code and its stderr text are what the parent learns of a failure.
 */
#include "exchange/leitor_jet.h"

#include "exchange/fonte_legada.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <cstdio>

namespace exchange {

namespace {

constexpr int kSaidaNaoJet = 2;
constexpr int kSaidaFalhaCopia = 3;
constexpr int kSaidaArgumentos = 4;
// Enough of the reader's error text to tell what went wrong.
constexpr qint64 kMaximoTextoErro = 2048;

// Soft and hard limit are set together, so an unprivileged reader cannot raise its own limit
// again. This runs in the forked child before exec, so it must stay free of allocations and locks.
void limita(int recurso, rlim_t valor)
{
    rlimit r;
    r.rlim_cur = valor;
    r.rlim_max = valor;
    setrlimit(recurso, &r);
}

QString texto_do_erro(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(kMaximoTextoErro)).trimmed();
}

// The reader's SQLite copy read back as a legacy source; the folder that
// holds it goes with the source.
class fonte_copia : public fonte_legada {
public:
    // Qt finds connections by name, so each source takes a random one and several can be open at
    // once.
    fonte_copia(std::unique_ptr<QTemporaryDir> pasta, const QString& arquivo)
        : pasta_(std::move(pasta)), conexao_(QStringLiteral("fonte_copia_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao_);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    // The connection is closed here, before pasta_ is destroyed after this body and takes the file
    // with it. No QSqlDatabase is kept in a local, since removeDatabase expects the connection to
    // be unused.
    ~fonte_copia() override
    {
        QSqlDatabase::database(conexao_, false).close();
        QSqlDatabase::removeDatabase(conexao_);
    }

    QStringList tabelas() override
    {
        QStringList r;
        QSqlQuery q(QSqlDatabase::database(conexao_, false));
        if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid")))
            while (q.next())
                r << q.value(0).toString();
        return r;
    }

    std::vector<coluna_legada> colunas(const QString& tabela) override
    {
        std::vector<coluna_legada> r;
        QSqlQuery q(QSqlDatabase::database(conexao_, false));
        // A table name cannot be bound as a parameter, so it is quoted with its inner quotes
        // doubled: a"b becomes "a""b".
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(tabela).replace('"', "\"\""))))
            return r;
        while (q.next()) {
            // table_info gives the name in column 1 and the declared type in column 2. The type is
            // put in capitals first, so kTipoColunaSimples must be in capitals too; a type not
            // listed here is read as text.
            const QString tipo = q.value(2).toString().toUpper();
            const bool simples = tipo == kTipoColunaSimples;
            tipo_coluna t = tipo_coluna::texto;
            if (tipo == QLatin1String("INTEGER"))
                t = tipo_coluna::inteiro;
            else if (tipo == QLatin1String("REAL") || simples)
                t = tipo_coluna::real;
            else if (tipo == QLatin1String("BLOB"))
                t = tipo_coluna::bytes;
            r.push_back({q.value(1).toString(), t, simples});
        }
        return r;
    }

    bool linhas(const QString& tabela, const std::function<void(const QVariantList&)>& cada) override
    {
        QSqlQuery q(QSqlDatabase::database(conexao_, false));
        // Rows are visited once, so the driver need not cache them. False means the statement
        // could not start; an empty table still gives true.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(QString(tabela).replace('"', "\"\""))))
            return false;
        while (q.next()) {
            QVariantList linha;
            for (int i = 0; i < q.record().count(); ++i)
                linha << q.value(i);
            cada(linha);
        }
        return true;
    }

private:
    std::unique_ptr<QTemporaryDir> pasta_;
    QString conexao_;
};

} // namespace

std::unique_ptr<fonte_legada> abre_jet_isolado(const QString& jet, QString* erro)
{
    auto pasta = std::make_unique<QTemporaryDir>(
        QFileInfo(jet).absoluteDir().filePath(QLatin1String(kModeloPastaLeitorJet)));
    if (!pasta->isValid()) {
        if (erro)
            *erro = platform::LoadResString(9501) + QDir::toNativeSeparators(jet);
        return nullptr;
    }
    const QString copia = pasta->filePath(QStringLiteral("fonte.sqlite"));
    if (!copia_jet_isolada(jet, copia, erro))
        return nullptr;
    return std::make_unique<fonte_copia>(std::move(pasta), copia);
}

limites_leitor_jet limites_para(qint64 tamanho)
{
    const quint64 mib = quint64(qMax<qint64>(tamanho, 0)) >> 20;
    // A 10 MiB file gets 4 + 20 = 24 seconds and 64 + 80 = 144 MiB of output; from 1798 MiB on the
    // time stays at 3600 seconds.
    limites_leitor_jet l;
    l.segundos = int(qMin<quint64>(4 + 2 * mib, 3600));
    l.memoria = quint64(768) << 20;
    l.saida = (quint64(64) << 20) + 8 * quint64(qMax<qint64>(tamanho, 0));
    return l;
}

QString programa_leitor_jet()
{
    const QString nome = QStringLiteral("quorvel_leitor_jet");
    const QString junto = QDir(QCoreApplication::applicationDirPath()).filePath(nome);
    if (QFileInfo(junto).isExecutable())
        return junto;
    const QString pasta = qEnvironmentVariable("QUORVEL_BIN_DIR");
    if (!pasta.isEmpty())
        return QDir(pasta).filePath(nome);
    return junto;
}

bool copia_jet_isolada(const QString& jet, const QString& destino, QString* erro,
                       const std::optional<limites_leitor_jet>& limites, const QString& nome_mostrado)
{
    const QString mostrado = QDir::toNativeSeparators(nome_mostrado.isEmpty() ? jet : nome_mostrado);
    auto falha = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    const QFileInfo origem(jet);
    if (!origem.isFile())
        return falha(platform::LoadResString(9500) + mostrado);
    const limites_leitor_jet l = limites ? *limites : limites_para(origem.size());

    // The copy is made in a private folder beside its destination, removed
    // with whatever it holds however the reader ends.
    QTemporaryDir pasta(QFileInfo(destino).absoluteDir().filePath(QLatin1String(kModeloPastaLeitorJet)));
    if (!pasta.isValid())
        return falha(platform::LoadResString(9501) + QDir::toNativeSeparators(destino));
    // The folder lies in the destination's own directory, so the final rename stays on one file
    // system.
    const QString saida = pasta.filePath(QStringLiteral("copia.sqlite"));
    const QString texto_erro = pasta.filePath(QStringLiteral("erro.txt"));

    QProcess leitor;
    leitor.setProgram(programa_leitor_jet());
    leitor.setArguments({origem.absoluteFilePath(), saida});
    leitor.setStandardInputFile(QProcess::nullDevice());
    leitor.setStandardOutputFile(QProcess::nullDevice());
    leitor.setStandardErrorFile(texto_erro);
    // The file size limit applies to each file the reader writes, its error text included. With
    // core files off, a crash leaves no memory image of the records on disk.
    leitor.setChildProcessModifier([l] {
        limita(RLIMIT_AS, rlim_t(l.memoria));
        limita(RLIMIT_CPU, rlim_t(l.segundos));
        limita(RLIMIT_FSIZE, rlim_t(l.saida));
        limita(RLIMIT_CORE, 0);
    });
    leitor.start();
    if (!leitor.waitForStarted(5000))
        return falha(platform::LoadResString(9502) + QDir::toNativeSeparators(leitor.program()));

    // The window that asked keeps painting while the reader works; input
    // waits until the answer is known.
    QEventLoop espera;
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&leitor, &QProcess::finished, &espera, &QEventLoop::quit);
    QObject::connect(&prazo, &QTimer::timeout, &espera, &QEventLoop::quit);
    prazo.start(l.segundos * 1000);
    // A short run may have ended inside waitForStarted, before the signals were connected;
    // entering the loop then would wait out the whole deadline.
    if (leitor.state() != QProcess::NotRunning)
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    if (leitor.state() != QProcess::NotRunning) {
        leitor.kill();
        // The killed reader is waited for so that it has stopped writing when pasta is deleted.
        leitor.waitForFinished(5000);
        return falha(platform::LoadResString(9503) + mostrado);
    }
    // A reader stopped by a signal, as when it passes its CPU limit, shows in exitStatus and not
    // in the exit code.
    if (leitor.exitStatus() != QProcess::NormalExit || leitor.exitCode() != 0) {
        const QString detalhe = texto_do_erro(texto_erro);
        return falha(platform::LoadResString(9504) + mostrado +
                     (detalhe.isEmpty() ? QString() : QStringLiteral("\n") + detalhe));
    }
    if (!QFileInfo(saida).isFile())
        return falha(platform::LoadResString(9504) + mostrado);
    // QFile::rename does not replace an existing file, so the old one is removed first, and not
    // before the new copy is complete.
    if (QFileInfo::exists(destino) && !QFile::remove(destino))
        return falha(platform::LoadResString(9501) + QDir::toNativeSeparators(destino));
    // Patient data: the copy is the owner's alone, as the database is.
    QFile::setPermissions(saida, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(saida, destino))
        return falha(platform::LoadResString(9501) + QDir::toNativeSeparators(destino));
    return true;
}

int executa_leitor_jet(const QStringList& argumentos)
{
    if (argumentos.size() != 2)
        return kSaidaArgumentos;
    std::unique_ptr<fonte_legada> fonte = abre_jet(argumentos[0]);
    if (!fonte)
        return kSaidaNaoJet;
    QString erro;
    if (!copia_para_sqlite(*fonte, argumentos[1], &erro)) {
        std::fputs(erro.toUtf8().constData(), stderr);
        return kSaidaFalhaCopia;
    }
    return 0;
}

} // namespace exchange
