#include "maintenance/copia_banco.h"

#include "maintenance/destino_copia.h"
#include "maintenance/zip_mensagens.h"

#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/arquivo_privado.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace maintenance {

namespace {

const QString kConexaoTeste = QStringLiteral("quorvel_restauracao_teste");
// SQLite files that belong to a database file while it is or was open.
const char* const kSufixosSqlite[] = {"-journal", "-wal", "-shm"};

QString caminho_em(const QString& pasta, const QString& nome)
{
    return QDir(pasta).filePath(nome);
}

bool eh_sqlite(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool eh_jet(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray cabecalho = f.read(19).mid(4);
    return cabecalho == "Standard Jet DB" || cabecalho == "Standard ACE DB";
}

// One job of the extracting side: the messages are answered by the
// table, and a failure of either kind marks the job as failed.
struct JobExtracao {
    platform::ZipExtractor zip;
    bool erro_mensagem = false;
    JobExtracao(const QString& arquivo, const QString& destino, const ContadorMensagens& ao_mensagem)
    {
        zip.ZIPFile = arquivo;
        zip.Destination = destino;
        zip.on_message = [this, ao_mensagem](platform::ZipMessage& m) {
            const uint8_t falha = responder_descompactador(m);
            if (falha == 1)
                erro_mensagem = true;
            if (ao_mensagem)
                ao_mensagem(m, falha);
        };
    }
};

struct ConexaoTeste {
    ~ConexaoTeste() { database::close_outside_database(kConexaoTeste); }
};

// Opens the staged copy, writes refused, and fills the analysis; false
// with `erro` when it is no database of ours. The copy came from outside:
// its schema is distrusted and judged before anything of it is read, as an
// archive's is.
bool examinar_banco(const QString& arquivo, AnaliseCopia& a)
{
    ConexaoTeste guarda;
    bool recusado = false;
    // It is examined as it will be opened once restored: as the database.
    if (!database::open_outside_database(kConexaoTeste, arquivo, &a.erro, &recusado, true)) {
        // A copy whose schema would run code of its own once restored is
        // refused, and the operator is told why.
        if (recusado)
            a.motivo = a.erro;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(kConexaoTeste, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")) {
        a.erro = QStringLiteral("integrity check failed: ") + q.lastError().text();
        return false;
    }
    q.finish();
    if (!q.exec(QStringLiteral("SELECT * FROM informacoes_gerais"))) {
        a.erro = q.lastError().text();
        return false;
    }
    if (q.next()) {
        const QSqlRecord r = q.record();
        const QVariant versao = r.indexOf(QStringLiteral("Versao_MDB")) >= 0 ? q.value(QStringLiteral("Versao_MDB"))
                                                                             : QVariant();
        const QVariant tipo = r.indexOf(QStringLiteral("Tipo_Sistema")) >= 0 ? q.value(QStringLiteral("Tipo_Sistema"))
                                                                              : QVariant();
        a.versao_mdb = versao.toString();
        if (!copia_compativel(versao, tipo)) {
            a.situacao = AnaliseCopia::Incompativel;
            return false;
        }
    }
    q.finish();
    const auto contar = [&](const char* tabela, qint64& n) {
        QSqlQuery c(db);
        if (!c.exec(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabela)) || !c.next()) {
            a.erro = c.lastError().text();
            return false;
        }
        n = c.value(0).toLongLong();
        return true;
    };
    return contar("paciente", a.pacientes) && contar("consulta", a.consultas);
}

bool remover_arquivo(const QString& caminho)
{
    return !QFileInfo::exists(caminho) || QFile::remove(caminho);
}

// Keeps a copy of `origem` at `guarda` while `origem` stays where it is:
// a hard link when the disk allows it, else a full copy.
bool guardar(const QString& origem, const QString& guarda)
{
    if (::link(QFile::encodeName(origem).constData(), QFile::encodeName(guarda).constData()) == 0)
        return true;
    return QFile::copy(origem, guarda) && QFileInfo(guarda).size() == QFileInfo(origem).size();
}

bool renomear_sobre(const QString& origem, const QString& destino)
{
    return std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0;
}

// A report copy's name as the database lists it: a bare file name, never
// a path that could lead out of the report folder.
bool nome_laudo_valido(const QString& nome)
{
    return !nome.isEmpty() && nome.size() <= 255 && !nome.contains(QLatin1Char('/')) &&
           !nome.contains(QLatin1Char('\\')) && nome != QLatin1String(".") && nome != QLatin1String("..") &&
           !nome.contains(QChar(0));
}

// The report copies the database file lists (bare names, each once). The
// file may be a backup's: it is opened as one from outside.
QStringList laudos_listados(const QString& arquivo_banco)
{
    static const QString conexao = QStringLiteral("quorvel_copia_laudos");
    QStringList nomes;
    QString erro;
    if (database::open_outside_database(conexao, arquivo_banco, &erro)) {
        QSqlQuery q(QSqlDatabase::database(conexao, false));
        // A database from before the report copies has no such table: nothing to add.
        if (q.exec(QStringLiteral("SELECT DISTINCT nome_arquivo FROM consulta_laudos ORDER BY nome_arquivo")))
            while (q.next())
                if (const QString n = q.value(0).toString(); nome_laudo_valido(n) && !nomes.contains(n))
                    nomes << n;
    }
    database::close_outside_database(conexao);
    return nomes;
}

// The entry's report-copy name when it is "laudos/<name>" ("" otherwise).
QString laudo_da_entrada(const QString& entrada)
{
    const QString prefixo = QLatin1String(kPastaLaudos) + QLatin1Char('/');
    if (!entrada.startsWith(prefixo, Qt::CaseInsensitive))
        return QString();
    const QString nome = entrada.mid(prefixo.size());
    return nome_laudo_valido(nome) ? nome : QString();
}

// Moves the staged report copies into the data folder's report folder,
// owner-only. A copy that cannot be put there is named in `erro`.
bool restaurar_laudos(const AnaliseCopia& analise, const QString& pasta_dados, QString* erro)
{
    if (analise.laudos.isEmpty())
        return true;
    const QString destino = caminho_em(pasta_dados, QLatin1String(kPastaLaudos));
    if (!platform::criar_pasta_privada(destino)) {
        if (erro)
            *erro = platform::LoadResString(30529) + destino;
        return false;
    }
    QStringList falhas;
    for (const QString& nome : analise.laudos) {
        const QString origem = caminho_em(caminho_em(analise.pasta_preparo, QLatin1String(kPastaLaudos)), nome);
        const QString alvo = caminho_em(destino, nome);
        if (!renomear_sobre(origem, alvo) && !(remover_arquivo(alvo) && QFile::copy(origem, alvo))) {
            falhas << alvo;
            continue;
        }
        platform::tornar_privado(alvo);
    }
    if (!falhas.isEmpty() && erro)
        *erro = platform::LoadResString(30532) + falhas.join(QStringLiteral(", "));
    return falhas.isEmpty();
}

bool reconectar(const QString& pasta_dados)
{
    const database::ConnectResult r = gsub__conecta_bd(pasta_dados);
    if (!r.ok())
        return false;
    return gsub__verifica_tabelas_se_necessitam_alteracao();
}

} // namespace

ResultadoZip criar_copia_banco(const QString& pasta_dados, const QString& arquivo_zip, int16_t multi_volume,
                               const ContadorMensagens& ao_mensagem, const platform::ZipProgressHandler& progresso)
{
    ResultadoZip r;
    // The archive takes a consistent copy of the database, never the live
    // file (whose latest rows may still lie beside it, or be half written).
    QTemporaryDir copia(caminho_em(pasta_dados, QLatin1String(kModeloPastaCopia)));
    const QString banco = copia.isValid() ? copia.filePath(QLatin1String(database::kArquivoBanco)) : QString();
    QString erro_copia;
    const QString original = caminho_em(pasta_dados, QLatin1String(database::kArquivoBanco));
    if (!copia.isValid() ||
        (QFileInfo::exists(original) && !database::copia_consistente(original, banco, &erro_copia))) {
        r.falhou = true;
        r.erro = copia.isValid() ? erro_copia : QStringLiteral("cannot create a temporary folder in ") + pasta_dados;
        return r;
    }
    platform::ZipCreator zip;
    zip.ZIPFile = arquivo_zip;
    zip.NoDirectoryNamesFlag = true;
    zip.MultiVolumeControl = multi_volume;
    // A missing database is left to the archiver, which reports it as before.
    zip.itens = {QFileInfo::exists(original) ? banco : original, caminho_em(pasta_dados, QLatin1String(kArquivoLogo))};
    zip.nomes_entradas = {QString::fromLatin1(database::kArquivoBanco), QString::fromLatin1(kArquivoLogo)};
    // The report copies the database lists go with it, under "laudos/".
    if (QFileInfo::exists(original)) {
        for (const QString& nome : laudos_listados(banco)) {
            const QString arquivo = caminho_em(caminho_em(pasta_dados, QLatin1String(kPastaLaudos)), nome);
            const QFileInfo fi(arquivo);
            if (!fi.isFile() || fi.isSymLink())
                continue;  // listed but gone: the row stays, as it was
            zip.itens << arquivo;
            zip.nomes_entradas << QLatin1String(kPastaLaudos) + QLatin1Char('/') + nome;
        }
    }
    zip.on_progress = progresso;
    // The archive holds the patients: the archiver writes it owner-only,
    // under a name of its own until it is complete (a destination such as
    // a pen drive never keeps half a backup under the backup's name).
    return criar_arquivo_zip(zip, ao_mensagem);
}

ResultadoZip criar_arquivo_zip(platform::ZipCreator& zip, const ContadorMensagens& ao_mensagem)
{
    ResultadoZip r;
    zip.on_message = [&](platform::ZipMessage& m) {
        const uint8_t falha = responder_compactador(m);
        if (falha == 1)
            r.falhou = true;
        if (ao_mensagem)
            ao_mensagem(m, falha);
    };
    const bool criado = zip.criar();
    zip.on_message = {};  // it refers to this call's result
    if (!criado) {
        r.falhou = true;
        r.erro = zip.erro();
    }
    return r;
}

QString nome_pasta_temporaria(const QTime& hora)
{
    return QLatin1String(kPrefixoPastaTemporaria) + hora.toString(QStringLiteral("HHmmss"));
}

bool copia_compativel(const QVariant& versao, const QVariant& tipo)
{
    const QStringList partes = versao.toString().split(QLatin1Char('.'));
    QString chave;
    for (int i = 0; i < 2; ++i) {
        const QString p = i < partes.size() ? partes[i] : QString();
        bool numero = false;
        const int n = p.toInt(&numero);
        chave += numero ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : p;
    }
    if (chave == QLatin1String("00020001"))
        return true;
    if (tipo.isNull())
        return true;
    return tipo.toString() == QLatin1String("QVR21");
}

QString texto_copia_incompativel(const QString& versao)
{
    return platform::LoadResString(30525) + QLatin1Char('\r') +
           platform::LoadResString(30526) + QLatin1Char('\r') + platform::LoadResString(30527) +
           versao;
}

QString texto_copia_defeituosa(const QString& arquivo_zip, const QString& motivo)
{
    const QString texto = arquivo_zip.toUpper() + platform::LoadResString(1264);
    return motivo.isEmpty() ? texto : texto + QLatin1Char('\n') + motivo;
}

QString texto_data_copia(const QDateTime& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy - HH:mm")) : QString();
}

AnaliseCopia analisar_copia_banco(const QString& arquivo_zip, const QString& pasta_dados, const QTime& hora,
                                  const ContadorMensagens& ao_mensagem)
{
    AnaliseCopia a;
    JobExtracao job(arquivo_zip, QString(), ao_mensagem);
    if (!job.zip.contar() || job.erro_mensagem) {
        a.situacao = AnaliseCopia::Defeituosa;
        a.erro = job.zip.erro();
        return a;
    }
    a.entradas = job.zip.ReturnCount;
    int indice_banco = -1;
    int indice_logo = -1;
    quint64 tamanho_preparo = 0;  // the database and logo entries, as they will be staged
    struct EntradaLaudo { int indice; QString nome; quint64 tamanho; };
    std::vector<EntradaLaudo> entradas_laudos;
    QDateTime data_banco;
    for (int j = 0; j < a.entradas; ++j) {
        platform::ZipEntryInfo info;
        job.zip.UnZIPIndex = j;
        if (!job.zip.informar(info) || job.erro_mensagem) {
            a.situacao = AnaliseCopia::Defeituosa;
            a.erro = job.zip.erro();
            return a;
        }
        const QString nome = info.zi_FileName.toUpper();
        if (nome == QLatin1String("QUORVEL.MDB") && indice_banco < 0) {
            indice_banco = j;
            tamanho_preparo += info.tamanho;
            // The database entry was written when the copy was made; the
            // entries after it (report copies) keep their own older times.
            data_banco = info.data_hora;
        }
        if (nome == QLatin1String("LOGOPAG.BMP") && indice_logo < 0) {
            indice_logo = j;
            tamanho_preparo += info.tamanho;
        }
        if (const QString laudo = laudo_da_entrada(info.zi_FileName); !laudo.isEmpty()) {
            const bool repetido = std::any_of(entradas_laudos.begin(), entradas_laudos.end(),
                                              [&](const EntradaLaudo& l) { return l.nome == laudo; });
            if (!repetido && !info.pasta && !info.ligacao)
                entradas_laudos.push_back({j, laudo, info.tamanho});
        }
    }
    if (indice_banco < 0) {
        a.situacao = AnaliseCopia::NaoReconhecida;
        return a;
    }
    a.data_copia = texto_data_copia(data_banco);

    // A staging folder of its own: one left by an earlier run is spared.
    QString pasta = caminho_em(pasta_dados, nome_pasta_temporaria(hora));
    for (int n = 2; QFileInfo::exists(pasta); ++n)
        pasta = caminho_em(pasta_dados, nome_pasta_temporaria(hora) + QLatin1Char('_') + QString::number(n));
    if (!platform::criar_pasta_privada(pasta)) {
        a.situacao = AnaliseCopia::Defeituosa;
        a.erro = QStringLiteral("cannot create ") + pasta;
        return a;
    }
    a.pasta_preparo = pasta;
    if (!platform::criar_vazio_privado(caminho_em(pasta, QLatin1String(kMarcaPreparo)))) {
        a.situacao = AnaliseCopia::Defeituosa;
        a.erro = QStringLiteral("cannot create ") + caminho_em(pasta, QLatin1String(kMarcaPreparo));
        descartar_preparo(a);
        return a;
    }
    job.zip.Destination = pasta;
    // The copy must fit beside the current files. A data folder without
    // that room is said as such, before anything is staged: the backup is
    // not at fault. Past that, a larger declaration than the room is refused.
    const auto livre_bytes = [&] {
        const double mb = ambiente_disco().espaco_livre_mb(pasta);
        return mb > 0 ? quint64(mb * 1024.0 * 1024.0) : quint64(0);
    };
    const auto sem_espaco = [&](quint64 livre) {
        a.situacao = AnaliseCopia::SemEspaco;
        a.motivo = platform::texto_sem_espaco(pasta_dados, tamanho_preparo, livre);
        descartar_preparo(a);
        return a;
    };
    const quint64 livre_preparo = livre_bytes();
    if (livre_preparo < tamanho_preparo)
        return sem_espaco(livre_preparo);
    job.zip.limite_entrada = std::min<quint64>(job.zip.limite_entrada, livre_preparo);
    for (int indice : {indice_banco, indice_logo}) {
        if (indice < 0)
            continue;
        job.zip.UnZIPIndex = indice;
        if (!job.zip.extrair() || job.erro_mensagem) {
            // The drive filled while the copy was staged.
            if (platform::motivo_disco_cheio(job.zip.erro_numero()))
                return sem_espaco(livre_bytes());
            a.situacao = AnaliseCopia::Defeituosa;
            a.erro = job.zip.erro();
            descartar_preparo(a);
            return a;
        }
        // The entry's own spelling may differ; the staged files take ours.
        const QString nome = indice == indice_banco ? QString::fromLatin1(database::kArquivoBanco)
                                                    : QString::fromLatin1(kArquivoLogo);
        const QString extraido = job.zip.extraido();
        if (QFileInfo(extraido).fileName() != nome && !QFile::rename(extraido, caminho_em(pasta, nome))) {
            a.situacao = AnaliseCopia::Defeituosa;
            a.erro = QStringLiteral("cannot rename ") + extraido;
            descartar_preparo(a);
            return a;
        }
        platform::tornar_privado(caminho_em(pasta, nome));
    }
    a.tem_logo = indice_logo >= 0;

    const QString banco = caminho_em(pasta, QLatin1String(database::kArquivoBanco));
    // A backup of the earlier program holds its Jet database: the same
    // conversion the start-up offers for such a file, on the staged copy.
    if (eh_jet(banco)) {
        a.jet = true;
        if (database::offer_old_database_conversion(banco) == database::OldDatabaseOutcome::Converted)
            platform::tornar_privado(banco);
    }
    if (!eh_sqlite(banco)) {
        a.situacao = AnaliseCopia::Defeituosa;
        a.erro = QStringLiteral("not a database of this program");
        descartar_preparo(a);
        return a;
    }
    a.situacao = AnaliseCopia::Defeituosa;
    if (!examinar_banco(banco, a)) {
        descartar_preparo(a);
        return a;
    }

    // The report copies are the database's only as far as it lists them:
    // those are staged under "laudos" of the staging folder, each within the
    // cap of a report copy and the room left beside the copy; any other
    // entry of the archive is left in it.
    const QStringList listados = laudos_listados(banco);
    const double livre_laudos_mb = ambiente_disco().espaco_livre_mb(pasta);
    quint64 livre = livre_laudos_mb > 0 ? quint64(livre_laudos_mb * 1024.0 * 1024.0) : 0;
    job.zip.limite_entrada = kLimiteLaudo;
    for (const EntradaLaudo& l : entradas_laudos) {
        if (!listados.contains(l.nome))
            continue;
        if (l.tamanho > kLimiteLaudo || livre < kReservaLaudos || livre - kReservaLaudos < l.tamanho) {
            a.laudos_recusados << l.nome;
            continue;
        }
        job.zip.UnZIPIndex = l.indice;
        const QString alvo = caminho_em(caminho_em(pasta, QLatin1String(kPastaLaudos)), l.nome);
        if (!job.zip.extrair() || job.erro_mensagem ||
            (job.zip.extraido() != alvo && !QDir().mkpath(QFileInfo(alvo).path())) ||
            (job.zip.extraido() != alvo && !QFile::rename(job.zip.extraido(), alvo))) {
            a.situacao = AnaliseCopia::Defeituosa;
            a.erro = job.zip.erro().isEmpty() ? QStringLiteral("cannot stage ") + l.nome : job.zip.erro();
            descartar_preparo(a);
            return a;
        }
        platform::tornar_privado(alvo);
        livre -= l.tamanho;
        a.laudos << l.nome;
    }
    a.situacao = AnaliseCopia::Valida;
    return a;
}

void descartar_preparo(AnaliseCopia& analise)
{
    if (!analise.pasta_preparo.isEmpty())
        QDir(analise.pasta_preparo).removeRecursively();
    analise.pasta_preparo.clear();
}

bool concluir_restauracao(AnaliseCopia& analise, const QString& pasta_dados, QString* erro, bool* restaurado_anterior,
                          bool* outra_copia)
{
    if (restaurado_anterior)
        *restaurado_anterior = true;
    if (outra_copia)
        *outra_copia = false;
    const auto falha = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    if (analise.situacao != AnaliseCopia::Valida || analise.pasta_preparo.isEmpty())
        return falha(platform::LoadResString(30528));
    // Another copy on the folder would go on with the files replaced under
    // it: none may hold it, and none starts, until the exchange has ended.
    const database::PastaSoDestaCopia sozinha(pasta_dados);
    if (!sozinha.sozinha()) {
        if (outra_copia)
            *outra_copia = true;
        descartar_preparo(analise);
        return falha(sozinha.recusa());
    }

    const QString pasta = analise.pasta_preparo;
    const QString guarda = caminho_em(pasta, QLatin1String(kPastaAnterior));
    if (!platform::criar_pasta_privada(guarda)) {
        descartar_preparo(analise);
        return falha(platform::LoadResString(30529) + guarda);
    }
    // The files to put in place, with the data folder's files they replace.
    struct Troca { QString novo, alvo, guardado; bool existia = false; };
    std::vector<Troca> trocas;
    const QString nome_banco = QString::fromLatin1(database::kArquivoBanco);
    // The restored database is the owner's alone, as a new one is, or the
    // group's too in a shared data folder; what was set on the one it
    // replaces stays set.
    platform::tornar_privado(caminho_em(pasta, nome_banco), caminho_em(pasta_dados, nome_banco));
    trocas.push_back({caminho_em(pasta, nome_banco), caminho_em(pasta_dados, nome_banco), caminho_em(guarda, nome_banco)});
    if (analise.tem_logo) {
        const QString nome_logo = QString::fromLatin1(kArquivoLogo);
        platform::tornar_privado(caminho_em(pasta, nome_logo), caminho_em(pasta_dados, nome_logo));
        trocas.push_back({caminho_em(pasta, nome_logo), caminho_em(pasta_dados, nome_logo), caminho_em(guarda, nome_logo)});
    }
    // What SQLite keeps beside the current file belongs to it, never to the copy.
    std::vector<Troca> anexos;
    for (const char* sufixo : kSufixosSqlite) {
        const QString nome = nome_banco + QLatin1String(sufixo);
        anexos.push_back({QString(), caminho_em(pasta_dados, nome), caminho_em(guarda, nome)});
    }

    gsub__desconecta_bd();

    // Keep the current files; the data folder still holds them meanwhile.
    for (auto& t : trocas) {
        t.existia = QFileInfo::exists(t.alvo);
        if (t.existia && !guardar(t.alvo, t.guardado)) {
            reconectar(pasta_dados);
            descartar_preparo(analise);
            return falha(platform::LoadResString(30530) + t.alvo);
        }
    }
    for (auto& t : anexos) {
        t.existia = QFileInfo::exists(t.alvo);
        if (t.existia && !renomear_sobre(t.alvo, t.guardado)) {
            for (auto& v : anexos)
                if (v.existia && QFileInfo::exists(v.guardado))
                    renomear_sobre(v.guardado, v.alvo);
            reconectar(pasta_dados);
            descartar_preparo(analise);
            return falha(platform::LoadResString(30531) + t.alvo);
        }
    }

    // Each rename replaces its file in one step.
    bool trocado = true;
    QString motivo;
    size_t feitos = 0;
    for (; feitos < trocas.size(); ++feitos) {
        if (!renomear_sobre(trocas[feitos].novo, trocas[feitos].alvo)) {
            trocado = false;
            motivo = platform::LoadResString(30532) + trocas[feitos].alvo;
            break;
        }
    }
    if (trocado) {
        if (reconectar(pasta_dados)) {
            // The database is in place: a report copy that could not join
            // it is named in `erro`, and the restore still stands.
            restaurar_laudos(analise, pasta_dados, erro);
            descartar_preparo(analise);
            return true;
        }
        motivo = platform::LoadResString(30533);
        gsub__desconecta_bd();
    }

    // Put back what was there before.
    bool voltou = true;
    for (size_t i = 0; i < feitos; ++i) {
        const Troca& t = trocas[i];
        if (t.existia)
            voltou = renomear_sobre(t.guardado, t.alvo) && voltou;
        else
            voltou = remover_arquivo(t.alvo) && voltou;
    }
    for (const auto& t : anexos) {
        if (!t.existia) {
            remover_arquivo(t.alvo);  // left by the failed connection of the copy
            continue;
        }
        voltou = renomear_sobre(t.guardado, t.alvo) && voltou;
    }
    reconectar(pasta_dados);
    if (!voltou) {
        if (restaurado_anterior)
            *restaurado_anterior = false;
        // The kept files stay where they are, for the operator to recover.
        return falha(motivo + platform::LoadResString(30534) + QDir::toNativeSeparators(guarda));
    }
    descartar_preparo(analise);
    return falha(motivo);
}

bool gfun__restaurar_demo(const QString& arquivo_zip)
{
    const QString titulo = platform::LoadResString(1251);
    const QString pasta = g_ini.str_path_banco_dados;
    // Nothing is staged in a folder another copy of the program is using.
    if (const database::PastaSoDestaCopia sozinha(pasta); !sozinha.sozinha()) {
        platform::MsgBox(sozinha.recusa(), platform::vbExclamation, titulo);
        return false;
    }
    AnaliseCopia a = analisar_copia_banco(arquivo_zip, pasta, QTime::currentTime());
    switch (a.situacao) {
    case AnaliseCopia::Valida:
        break;
    case AnaliseCopia::NaoReconhecida:
        platform::MsgBox(arquivo_zip.toUpper() + platform::LoadResString(1266), platform::vbExclamation, titulo);
        return false;
    case AnaliseCopia::Incompativel:
        platform::MsgBox(texto_copia_incompativel(a.versao_mdb), platform::vbCritical);
        return false;
    case AnaliseCopia::Defeituosa:
        platform::MsgBox(texto_copia_defeituosa(arquivo_zip, a.motivo), platform::vbCritical, titulo);
        return false;
    case AnaliseCopia::SemEspaco:
        platform::MsgBox(a.motivo, platform::vbExclamation, titulo);
        return false;
    }
    QString erro;
    bool anterior = true;
    bool outra_copia = false;
    if (!concluir_restauracao(a, pasta, &erro, &anterior, &outra_copia)) {
        if (outra_copia) {
            platform::MsgBox(erro, platform::vbExclamation, titulo);
            return false;
        }
        platform::MsgBox(arquivo_zip.toUpper() + platform::LoadResString(1264), platform::vbCritical, titulo);
        if (!anterior)
            platform::MsgBox(platform::LoadResString(1265) + QLatin1Char('\n') + erro, platform::vbCritical, titulo);
        return false;
    }
    g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("-1");
    g_ini.str_estado_ultima_consulta_selecionada = QStringLiteral("-1");
    gsub__Gravar_Registro_Dados();
    return true;
}

} // namespace maintenance
