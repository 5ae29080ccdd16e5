// What a run killed in the middle of a job leaves in the data folder, and
// the next start that removes it: only the program's own names, only its
// own entries, never through a link, never the only copy of a data file,
// and never while another copy of the program runs.
#include "app/restos_interrompidos.h"
#include "app/trava_pasta_dados.h"
#include "app_fixture.h"
#include "common/limites_processo.h"

#include "config/config.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/banco_antigo.h"
#include "exchange/leitor_jet.h"
#include "exchange/pacientes_troca.h"
#include "exchange/roteiros_troca.h"
#include "maintenance/copia_banco.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTime>

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString sem_barra(QString nome)
{
    while (nome.startsWith(QLatin1Char('\\')))
        nome.remove(0, 1);
    return nome;
}

// Every entry below `pasta`, relative, sorted (folders end in "/").
QStringList tudo(const QString& pasta)
{
    QStringList r;
    const QDir raiz(pasta);
    std::function<void(const QString&)> desce = [&](const QString& p) {
        const QFileInfoList itens = QDir(p).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& f : itens) {
            const QString rel = raiz.relativeFilePath(f.absoluteFilePath());
            if (f.isDir() && !f.isSymLink()) {
                r << rel + QLatin1Char('/');
                desce(f.absoluteFilePath());
            } else {
                r << rel;
            }
        }
    };
    desce(pasta);
    r.sort();
    return r;
}

// What this program's staging writes first into its holding folder.
const QString kMarca = QString::fromLatin1(maintenance::kMarcaPreparo);

// A report copy's name as the report viewer makes it.
const QString kGuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

void arquivo(const QString& caminho, const QByteArray& bytes = "dados")
{
    ASSERT_TRUE(testsupport::write_file(caminho, bytes)) << caminho.toStdString();
}

// A file whose name is the bytes `nome` (an old file's Latin-1 name, no UTF-8).
void arquivo_bruto(const QString& pasta, const QByteArray& nome)
{
    const QByteArray caminho = QFile::encodeName(pasta) + '/' + nome;
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << caminho.toStdString();
    ASSERT_EQ(::write(fd, "pdf", 3), 3);
    ::close(fd);
}

// The names in `pasta` as the system lists them, bytes as they are, sorted.
QByteArrayList nomes_brutos(const QString& pasta)
{
    QByteArrayList r;
    if (DIR* d = ::opendir(QFile::encodeName(pasta).constData())) {
        while (const dirent* e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                r << QByteArray(e->d_name);
        ::closedir(d);
    }
    std::sort(r.begin(), r.end());
    return r;
}

class RestosInterrompidos : public StartFixture {
protected:
    QString dados() const { return tmp(QStringLiteral("dados")); }
    QString em(const QString& nome) const { return QDir(dados()).filePath(nome); }

    // The leftovers of every job, named as the jobs name them.
    QStringList deixa_restos()
    {
        const QTime hora(14, 25, 7);
        QStringList r;
        const auto pasta_com = [&](const QString& nome, const QString& dentro) {
            arquivo(em(nome + QLatin1Char('/') + dentro));
            r << nome;
        };
        pasta_com(sem_barra(exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoImportarPacientes), hora)),
                  QStringLiteral("EX_QVR_21.MDB"));
        pasta_com(sem_barra(exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoExportarPacientes), hora)),
                  QStringLiteral("EX_QVR_21.MDB"));
        pasta_com(sem_barra(exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoImportarRoteiros), hora)),
                  QStringLiteral("EX_ROTEIRO_QVR_21.MDB"));
        pasta_com(sem_barra(exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoExportarRoteiros), hora)),
                  QStringLiteral("EX_ROTEIRO_QVR_21.MDB"));
        pasta_com(QString::fromLatin1(maintenance::kModeloPastaCopia).replace("XXXXXX", "aB3dE9"),
                  QStringLiteral("QUORVEL.MDB"));
        pasta_com(QString::fromLatin1(exchange::kModeloPastaLeitorJet).replace("XXXXXX", "Zq81Kp"),
                  QStringLiteral("copia.sqlite"));
        // A restore killed before its exchange: the staged copy, and the data
        // folder's files kept as links of themselves.
        const QString restauracao = maintenance::nome_pasta_temporaria(QTime(9, 5, 7));
        pasta_com(restauracao, QStringLiteral("QUORVEL.MDB"));
        arquivo(em(restauracao + QLatin1Char('/') + kMarca));
        QDir().mkpath(em(restauracao + "/anterior"));
        EXPECT_EQ(::link(QFile::encodeName(em("QUORVEL.MDB")).constData(),
                         QFile::encodeName(em(restauracao + "/anterior/QUORVEL.MDB")).constData()),
                  0);
        pasta_com(restauracao + QStringLiteral("_2"), QStringLiteral("laudos/") + kGuid + QStringLiteral(".PDF"));
        arquivo(em(restauracao + QStringLiteral("_2/") + kMarca));
        const QString banco = QString::fromLatin1(database::kArquivoBanco);
        for (const QString& nome :
             {QString::fromLatin1(database::kArquivoCompactacao), QString::fromLatin1(database::kArquivoCompactacao) + "-journal",
              banco + exchange::kSufixoCopiaBruta, banco + exchange::kSufixoCopiaBruta + "-journal",
              banco + exchange::kSufixoCopiaBruta + ".tmp-0123456789abcdef0123456789abcdef",
              banco + exchange::kSufixoCopiaNova,
              QString::fromLatin1(database::kModeloCompactacao).replace("XXXXXX", "aB3dE9"),
              QString::fromLatin1(database::kModeloCompactacao).replace("XXXXXX", "aB3dE9") + "-journal"}) {
            arquivo(em(nome));
            r << nome;
        }
        r.sort();
        return r;
    }

    // Names that look like the program's and are not, and what is the
    // operator's: all of it stays as it is.
    void deixa_parecidos(const QString& fora)
    {
        for (const char* nome : {"IMPORT_14250/a", "IMPORT_1425077/a", "import_142507/a", "IMPORT_notas/a",
                                 "EXPORT_ROT_1425/a", "TEMP_copia_ab/a", "TEMP_0905/a", "TEMP_090507_x/a",
                                 "TEMP_manual/a", ".leitor_jet-abc/a", ".leitor_jetAbcdef/a", "laudos/laudo.pdf",
                                 "anterior/QUORVEL.MDB"})
            arquivo(em(QString::fromLatin1(nome)));
        for (const char* nome : {"IMPORT_142507.zip", "TEMP_copia_aB3dE9.txt", "TEMPO.mdb.bak", "TEMPO.MDB",
                                 "QUORVEL.MDB.copia.tmp.bak", "QUORVEL.MDB.bak", "LogoPag.bmp", "notas.txt",
                                 ".QUORVEL-compactacao-aB3dE", ".QUORVEL-compactacao-aB3dE9.bak"})
            arquivo(em(QString::fromLatin1(nome)));
        // A link with a leftover's name leads out of the folder: neither goes.
        arquivo(QDir(fora).filePath("guardado.txt"));
        ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(em("IMPORT_142508")).constData()), 0);
        // A restore that could not put the earlier database back leaves the
        // only copy of it in the holding folder: that folder stays.
        arquivo(em("TEMP_090508/anterior/QUORVEL.MDB"), "a única cópia");
    }
};

TEST_F(RestosInterrompidos, OnlyTheProgramsOwnLeftoversAreRemoved)
{
    QDir().mkpath(dados());
    arquivo(em("QUORVEL.MDB"), "o banco");
    testsupport::TempDir fora;
    ASSERT_NO_FATAL_FAILURE(deixa_parecidos(fora.path()));
    const QStringList antes = tudo(dados());
    const QStringList restos = deixa_restos();
    ASSERT_GT(tudo(dados()).size(), antes.size());

    QStringList removidos = gfun__remove_restos_interrompidos(dados());
    removidos.sort();
    EXPECT_EQ(removidos, restos);
    EXPECT_EQ(tudo(dados()), antes);
    EXPECT_EQ(testsupport::read_file(em("QUORVEL.MDB")), QByteArray("o banco"));
    EXPECT_EQ(testsupport::read_file(em("TEMP_090508/anterior/QUORVEL.MDB")), QByteArray("a única cópia"));
    EXPECT_EQ(tudo(fora.path()), QStringList{"guardado.txt"});
}

TEST_F(RestosInterrompidos, WithoutTheDatabaseTheConvertedCopyStays)
{
    QDir().mkpath(dados());
    const QString nova = QString::fromLatin1(database::kArquivoBanco) + exchange::kSufixoCopiaNova;
    arquivo(em(nova));
    arquivo(em(QString::fromLatin1(database::kArquivoBanco) + exchange::kSufixoCopiaBruta));
    EXPECT_EQ(gfun__remove_restos_interrompidos(dados()),
              QStringList{QString::fromLatin1(database::kArquivoBanco) + exchange::kSufixoCopiaBruta});
    EXPECT_EQ(tudo(dados()), QStringList{nova});
}

// The compaction's copy, by what is beside it and what it is: this
// program's copy (SQLite, or empty when killed before VACUUM wrote it) goes
// beside the database; without the database, or when it is the earlier
// program's Jet file, it is the clinic's only copy and stays byte for byte,
// its SQLite side files with it.
TEST_F(RestosInterrompidos, TheCompactionsCopyGoesOnlyWhenItIsACopy)
{
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, 'j');
    const QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(84, 's');
    const QString tempo = QString::fromLatin1(database::kArquivoCompactacao);
    struct Caso {
        const char* nome;
        bool banco;
        QByteArray conteudo;
        bool removido;
    };
    const Caso casos[] = {
        {"Jet file alone", false, jet, false},
        {"SQLite copy alone", false, sqlite, false},
        {"empty copy alone", false, QByteArray(), false},
        {"Jet file beside the database", true, jet, false},
        {"SQLite copy beside the database", true, sqlite, true},
        {"empty copy beside the database", true, QByteArray(), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir pasta;
        const auto caminho = [&](const QString& nome) { return pasta.file(nome); };
        arquivo(caminho(tempo), c.conteudo);
        arquivo(caminho(tempo + QStringLiteral("-journal")), "diario");
        if (c.banco)
            arquivo(caminho(QString::fromLatin1(database::kArquivoBanco)), "o banco");
        QStringList antes = tudo(pasta.path());
        QStringList removidos = gfun__remove_restos_interrompidos(pasta.path());
        removidos.sort();
        if (c.removido) {
            EXPECT_EQ(removidos, (QStringList{tempo, tempo + QStringLiteral("-journal")}));
            EXPECT_EQ(tudo(pasta.path()), QStringList{QString::fromLatin1(database::kArquivoBanco)});
        } else {
            EXPECT_TRUE(removidos.isEmpty()) << removidos.join(u'|').toStdString();
            EXPECT_EQ(tudo(pasta.path()), antes);
            EXPECT_EQ(testsupport::read_file(caminho(tempo)), c.conteudo);
        }
    }
}

// A TEMPO.mdb beside the database that the program's user cannot read: its
// content is unknown (it may be the earlier program's Jet file), so the
// sweep keeps it, byte for byte, as it keeps a Jet one, and the judgement
// the compaction names it by says the same.
TEST_F(RestosInterrompidos, ATempoMdbItCannotReadStaysAsAJetOneDoes)
{
    testsupport::TempDir pasta;
    const QString tempo = pasta.file(QString::fromLatin1(database::kArquivoCompactacao));
    // SQLite's header: only its being unreadable keeps it.
    const QByteArray conteudo = QByteArray("SQLite format 3\0", 16) + QByteArray(84, 's');
    arquivo(tempo, conteudo);
    arquivo(pasta.file(QString::fromLatin1(database::kArquivoBanco)), "o banco");
    const QStringList antes = tudo(pasta.path());
    QStringList removidos;
    bool so_copia = true;
    {
        testsupport::SoPermissoesDosArquivos sem_privilegios;
        ASSERT_TRUE(testsupport::tornar_ilegivel(tempo)) << "TEMPO.mdb stays readable";
        so_copia = database::tempo_mdb_e_so_copia(pasta.path());
        removidos = gfun__remove_restos_interrompidos(pasta.path());
    }
    EXPECT_FALSE(so_copia);
    EXPECT_TRUE(removidos.isEmpty()) << removidos.join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(tempo));
    ASSERT_TRUE(QFile::setPermissions(tempo, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(tudo(pasta.path()), antes);
    EXPECT_EQ(testsupport::read_file(tempo), conteudo);
}

// A first start in a folder where the earlier program's failed compaction
// left only TEMPO.mdb: the start makes its empty database there and sweeps,
// and the earlier program's file is still there, whole.
TEST_F(RestosInterrompidos, AFirstStartKeepsTheEarlierProgramsOnlyCopy)
{
    QDir().mkpath(dados());
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 'j');
    const QString tempo = em(QString::fromLatin1(database::kArquivoCompactacao));
    arquivo(tempo, jet);
    platform::PromptScript script;
    opcoes_inicio o = opcoes();
    o.pasta_dados_padrao = dados();
    mdi__22_potencial frame(o);
    ASSERT_TRUE(frame.iniciar()) << script.message_texts().join(u'|').toStdString();
    ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
    ASSERT_TRUE(QFileInfo(em(QString::fromLatin1(database::kArquivoBanco))).isFile());
    EXPECT_EQ(testsupport::read_file(tempo), jet);
    gsub__desconecta_bd();
}

// Through the start: the next start removes what a killed run left; a
// second copy, refused while the first runs, removes nothing.
TEST_F(RestosInterrompidos, TheNextStartRemovesThemAndASecondCopyDoesNot)
{
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
    QDir().mkpath(dados());
    ASSERT_TRUE(database::create_installed_database(database::database_file(dados())));
    testsupport::TempDir fora;
    ASSERT_NO_FATAL_FAILURE(deixa_parecidos(fora.path()));
    const QStringList antes = tudo(dados());
    deixa_restos();

    platform::PromptScript script;
    mdi__22_potencial primeira(opcoes());
    ASSERT_TRUE(primeira.iniciar());
    ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
    // What was there before, and the running copy's hold on the folder.
    QStringList com_trava = antes;
    com_trava << QString::fromLatin1(TravaPastaDados::kArquivo);
    com_trava.sort();
    EXPECT_EQ(tudo(dados()), com_trava);

    // A job of the running copy: its work folder is in use.
    const QString em_uso = sem_barra(
        exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoImportarPacientes), QTime(10, 0, 0)));
    arquivo(em(em_uso + "/EX_QVR_21.MDB"));
    opcoes_inicio o = opcoes();
    testsupport::TempDir outro;
    o.arquivo_registro = outro.file(QStringLiteral("reg.ini"));
    mdi__22_potencial segunda(o);
    EXPECT_FALSE(segunda.iniciar());
    EXPECT_TRUE(QFileInfo::exists(em(em_uso + "/EX_QVR_21.MDB")));
}

// The earlier program moved the clinic's database into its holding folder
// (TEMP_ and the time) before a restore, and left it there when the
// restore failed: that folder is the clinic's, and survives the start.
// This program's own staging, marked when made, still goes. A folder in
// which a name cannot be read as text (an old Latin-1 file name) stays
// whole, and such a name in the data folder is left alone.
TEST_F(RestosInterrompidos, TheEarlierProgramsHoldingFolderAndUnreadableNamesSurviveTheStart)
{
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
    QDir().mkpath(dados());
    ASSERT_TRUE(database::create_installed_database(database::database_file(dados())));
    arquivo(em(QString::fromLatin1(maintenance::kArquivoLogo)), "BM");
    // Qt's removal of the test's folder never sees a name that is no UTF-8.
    struct ApagaBrutos {
        QByteArrayList caminhos;
        ~ApagaBrutos()
        {
            for (const QByteArray& c : caminhos)
                ::unlink(c.constData());
        }
    } brutos;
    const auto bruto = [&](const QString& pasta, const QByteArray& nome) {
        brutos.caminhos << QFile::encodeName(pasta) + '/' + nome;
        arquivo_bruto(pasta, nome);
    };
    // A backup of this database, and a restore of it that stopped once staged.
    const QString zip = tmp(QStringLiteral("cs050326.zip"));
    ASSERT_FALSE(maintenance::criar_copia_banco(dados(), zip, 0).falhou);
    {
        platform::PromptScript script;
        maintenance::AnaliseCopia a = maintenance::analisar_copia_banco(zip, dados(), QTime(9, 15, 2));
        ASSERT_EQ(a.situacao, maintenance::AnaliseCopia::Valida) << a.erro.toStdString();
        ASSERT_EQ(QFileInfo(a.pasta_preparo).fileName(), QStringLiteral("TEMP_091502"));
    }
    // The earlier program's holding folders: the database alone, and with the logo.
    arquivo(em("TEMP_091500/QUORVEL.MDB"), "o banco da clínica");
    arquivo(em("TEMP_091501/QUORVEL.MDB"), "o banco da clínica");
    arquivo(em("TEMP_091501/LogoPag.bmp"), "o logotipo");
    // This program's staging killed before it marked the folder: nothing in it.
    ASSERT_TRUE(QDir().mkpath(em("TEMP_091503")));
    // Job folders with an old file of the operator's, named in Latin-1.
    arquivo(em("IMPORT_091500/EX_QVR_21.MDB"));
    ASSERT_NO_FATAL_FAILURE(bruto(em("IMPORT_091500"), "relat\xf3rio de mar\xe7o.pdf"));
    arquivo(em("TEMP_091504/" + kMarca));
    arquivo(em("TEMP_091504/QUORVEL.MDB"));
    ASSERT_NO_FATAL_FAILURE(bruto(em("TEMP_091504"), "laudo \xe1udio.pdf"));
    // Beside them in the data folder: a Latin-1 name, the operator's
    // archive, and what a backup into the data folder killed midway left.
    ASSERT_NO_FATAL_FAILURE(bruto(dados(), "notas de mar\xe7o.txt"));
    arquivo(em("cs040326.zip"), "a cópia de ontem");
    arquivo(em("cs050326.zip.parcial-Ab12Cd"), "");
    arquivo(em("cs050326.zip.parcial-Ab12Cd.Xy9Zq1"), "PK");
    const QStringList restos{"TEMP_091502", "TEMP_091503", "cs050326.zip.parcial-Ab12Cd",
                             "cs050326.zip.parcial-Ab12Cd.Xy9Zq1"};
    QByteArrayList esperados = nomes_brutos(dados());
    for (const QString& r : restos) {
        ASSERT_TRUE(esperados.contains(QFile::encodeName(r))) << r.toStdString();
        esperados.removeAll(QFile::encodeName(r));
    }
    // The running copy's hold on the folder, and the report folder it makes.
    esperados << QByteArray(TravaPastaDados::kArquivo) << QByteArray(maintenance::kPastaLaudos);
    std::sort(esperados.begin(), esperados.end());

    platform::PromptScript script;
    mdi__22_potencial programa(opcoes());
    ASSERT_TRUE(programa.iniciar());
    ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
    EXPECT_EQ(nomes_brutos(dados()), esperados);
    EXPECT_EQ(nomes_brutos(em("TEMP_091500")), QByteArrayList{"QUORVEL.MDB"});
    EXPECT_EQ(testsupport::read_file(em("TEMP_091500/QUORVEL.MDB")), QByteArray("o banco da clínica"));
    EXPECT_EQ(nomes_brutos(em("TEMP_091501")), (QByteArrayList{"LogoPag.bmp", "QUORVEL.MDB"}));
    EXPECT_EQ(testsupport::read_file(em("TEMP_091501/QUORVEL.MDB")), QByteArray("o banco da clínica"));
    EXPECT_EQ(nomes_brutos(em("IMPORT_091500")), (QByteArrayList{"EX_QVR_21.MDB", "relat\xf3rio de mar\xe7o.pdf"}));
    EXPECT_EQ(nomes_brutos(em("TEMP_091504")),
              (QByteArrayList{QFile::encodeName(kMarca), "QUORVEL.MDB", "laudo \xe1udio.pdf"}));
}

// A folder named like a job's goes only when it holds what that job
// writes there; a clinic's own folder of such a name, one where a file of
// the operator's lies, or one with a folder the job never makes, stays
// whole.
TEST_F(RestosInterrompidos, AFolderGoesOnlyWhenItHoldsWhatItsJobWrites)
{
    QDir().mkpath(dados());
    arquivo(em("QUORVEL.MDB"), "o banco");
    struct Caso {
        const char* pasta;
        QStringList dentro;  // files, relative to the folder ("x/" a folder)
        bool removida;
    };
    const QString laudo = QStringLiteral("laudos/") + kGuid + QStringLiteral(".PDF");
    const std::vector<Caso> casos{
        // What the jobs write.
        {"IMPORT_101010", {"EX_QVR_21.MDB", "EX_QVR_21.MDB-journal"}, true},
        {"IMPORT_101011", {"ex_qvr.mdb", "ex_qvr.mdb.sqlite", ".leitor_jet-Ab12Cd/copia.sqlite",
                           ".leitor_jet-Ab12Cd/erro.txt"}, true},
        {"IMPORT_101012", {"PEEXLISPAC.MDB", "PEP00007.MDB", "PEC00007001.MDB", "PEC00007001.MDB.sqlite"}, true},
        {"IMPORT_101014", {}, true},
        {"EXPORT_101010", {"EX_QVR_21.MDB"}, true},
        {"IMPORT_ROT_101010", {"EX_ROTEIRO_QVR.MDB", "EX_ROTEIRO_QVR.MDB.sqlite"}, true},
        {"EXPORT_ROT_101010", {"EX_ROTEIRO_QVR_21.MDB", "EX_ROTEIRO_QVR_21.MDB-journal"}, true},
        {"TEMP_copia_aB3dE9", {"QUORVEL.MDB"}, true},
        {".leitor_jet-Zq81Kp", {"fonte.sqlite", ".leitor_jet-Xy12Zw/copia.sqlite"}, true},
        {"TEMP_101010", {kMarca, "QUORVEL.MDB", "LogoPag.bmp", laudo, "anterior/"}, true},
        {"TEMP_101011_2", {kMarca, "QUORVEL.MDB", "QUORVEL.MDB.copia.tmp", "QUORVEL_ACCESS.MDB"}, true},
        // A clinic's own folders of those names, and jobs' folders with
        // something of the operator's in them.
        {"IMPORT_123456", {"EX_QVR_21.MDB", "planilha.xlsx"}, false},
        {"IMPORT_101013", {"EX_QVR_21.MDB", "sem nada/"}, false},
        {"EXPORT_202401", {"notas.txt"}, false},
        {"TEMP_202401", {"laudos/relatorio de março.pdf"}, false},
        {"TEMP_202402", {kMarca, "QUORVEL.MDB", "fotos/"}, false},
        {"TEMP_202403", {kMarca, "QUORVEL.MDB", "anterior/notas.txt"}, false},
        {"IMPORT_ROT_101011", {"EX_ROTEIRO_QVR_21.MDB", "sub/EX_ROTEIRO_QVR_21.MDB"}, false},
        {"EXPORT_ROT_101011", {"EX_QVR_21.MDB"}, false},
        {"TEMP_copia_Zz9Yy8", {"QUORVEL.MDB", "leia-me.txt"}, false},
        {".leitor_jet-Qw12Er", {"copia.sqlite", "outro.doc"}, false},
    };
    QStringList esperados;
    for (const Caso& c : casos) {
        const QString pasta = em(QString::fromLatin1(c.pasta));
        ASSERT_TRUE(QDir().mkpath(pasta));
        for (const QString& d : c.dentro) {
            if (d.endsWith(QLatin1Char('/')))
                ASSERT_TRUE(QDir().mkpath(QDir(pasta).filePath(d)));
            else
                ASSERT_NO_FATAL_FAILURE(arquivo(QDir(pasta).filePath(d)));
        }
        if (c.removida)
            esperados << QString::fromLatin1(c.pasta);
    }
    // The restore's "anterior" keeps the data folder's database as a link of it.
    ASSERT_EQ(::link(QFile::encodeName(em("QUORVEL.MDB")).constData(),
                     QFile::encodeName(em("TEMP_101010/anterior/QUORVEL.MDB")).constData()),
              0);
    const QStringList antes = tudo(dados());

    QStringList removidos = gfun__remove_restos_interrompidos(dados());
    removidos.sort();
    esperados.sort();
    EXPECT_EQ(removidos, esperados);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta);
        const QString nome = QString::fromLatin1(c.pasta);
        EXPECT_EQ(QFileInfo::exists(em(nome)), !c.removida);
        if (c.removida)
            continue;
        // What stays is whole.
        QStringList dentro;
        for (const QString& e : antes)
            if (e.startsWith(nome + QLatin1Char('/')) && e.size() > nome.size() + 1)
                dentro << e.mid(nome.size() + 1);
        QStringList agora;
        for (const QString& e : tudo(em(nome)))
            agora << e;
        EXPECT_EQ(agora, dentro);
    }
    EXPECT_EQ(testsupport::read_file(em("QUORVEL.MDB")), QByteArray("o banco"));
}

// Copies of other sessions or workstations share the data folder: while
// one runs, another start sweeps nothing of its work (a backup's staging
// folder and copy in progress); once every copy has ended, the next start
// sweeps what they left.
TEST_F(RestosInterrompidos, ACopyOfAnotherSessionSweepsNothingWhileOneRuns)
{
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
    QDir().mkpath(dados());
    ASSERT_TRUE(database::create_installed_database(database::database_file(dados())));

    platform::PromptScript script;
    auto primeira = std::make_unique<mdi__22_potencial>(opcoes());
    ASSERT_TRUE(primeira->MDIForm_Initialize());
    // In a data folder only its owner may write, the lock file is the
    // owner's alone (a shared folder's: DataFolderHold).
    const QFileInfo trava(em(QString::fromLatin1(TravaPastaDados::kArquivo)));
    ASSERT_TRUE(trava.isFile());
    EXPECT_EQ(trava.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                     QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // The first copy's backup and restore at work.
    const QString copia = QString::fromLatin1(maintenance::kModeloPastaCopia).replace("XXXXXX", "aB3dE9");
    arquivo(em(copia + "/QUORVEL.MDB"));
    const QString preparo = maintenance::nome_pasta_temporaria(QTime(10, 0, 0));
    arquivo(em(preparo + "/" + kMarca));
    arquivo(em(preparo + "/QUORVEL.MDB"));
    arquivo(em(preparo + "/laudos/" + kGuid + ".PDF"));
    const QStringList em_andamento = tudo(dados());

    // A copy of another session or workstation: its own settings and
    // single-instance lock, the same data folder. It starts and sweeps nothing.
    const auto outra_copia = [&](const char* nome) {
        opcoes_inicio o = opcoes();
        o.arquivo_registro = tmp(QString::fromLatin1(nome) + "/reg.ini");
        o.arquivo_lock = tmp(QString::fromLatin1(nome) + "/run/quorvel.lock");
        QDir().mkpath(tmp(QString::fromLatin1(nome)));
        QSettings s(o.arquivo_registro, QSettings::IniFormat);
        s.beginGroup(secao::PATH);
        s.setValue(chave::PATH_BANCO_DADOS, dados());
        s.sync();
        return std::make_unique<mdi__22_potencial>(o);
    };
    auto segunda = outra_copia("segunda");
    EXPECT_TRUE(segunda->MDIForm_Initialize());
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
    EXPECT_EQ(tudo(dados()), em_andamento);

    // The first copy ends; the second still runs: a third start sweeps nothing either.
    primeira.reset();
    auto terceira = outra_copia("terceira");
    EXPECT_TRUE(terceira->MDIForm_Initialize());
    EXPECT_EQ(tudo(dados()), em_andamento);

    // Every copy has ended: what they left is a killed run's, and goes.
    segunda.reset();
    terceira.reset();
    auto depois = outra_copia("depois");
    EXPECT_TRUE(depois->MDIForm_Initialize());
    EXPECT_FALSE(QFileInfo::exists(em(copia)));
    EXPECT_FALSE(QFileInfo::exists(em(preparo)));
    EXPECT_TRUE(QFileInfo::exists(database::database_file(dados())));
}

} // namespace
