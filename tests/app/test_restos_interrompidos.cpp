// What a run killed in the middle of a job leaves in the data folder, and
// the next start that removes it: only the program's own names, only its
// own entries, never through a link, never the only copy of a data file,
// and never while another copy of the program runs.
#include "app/restos_interrompidos.h"
#include "app_fixture.h"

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
#include <QTime>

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

void arquivo(const QString& caminho, const QByteArray& bytes = "dados")
{
    ASSERT_TRUE(testsupport::write_file(caminho, bytes)) << caminho.toStdString();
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
        QDir().mkpath(em(restauracao + "/anterior"));
        EXPECT_EQ(::link(QFile::encodeName(em("QUORVEL.MDB")).constData(),
                         QFile::encodeName(em(restauracao + "/anterior/QUORVEL.MDB")).constData()),
                  0);
        pasta_com(restauracao + QStringLiteral("_2"), QStringLiteral("laudos/x.pdf"));
        const QString banco = QString::fromLatin1(database::kArquivoBanco);
        for (const QString& nome :
             {QString::fromLatin1(database::kArquivoCompactacao), QString::fromLatin1(database::kArquivoCompactacao) + "-journal",
              banco + exchange::kSufixoCopiaBruta, banco + exchange::kSufixoCopiaBruta + "-journal",
              banco + exchange::kSufixoCopiaBruta + ".tmp-0123456789abcdef0123456789abcdef",
              banco + exchange::kSufixoCopiaNova}) {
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
                                 "QUORVEL.MDB.copia.tmp.bak", "QUORVEL.MDB.bak", "LogoPag.bmp", "notas.txt"})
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
    EXPECT_EQ(tudo(dados()), antes);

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

} // namespace
