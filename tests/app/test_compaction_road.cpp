// Utilitários › Compactar Banco de Dados beside what a data folder may hold
// after a change of program: the earlier program's Jet TEMPO.mdb (its failed
// compaction left the clinic's data only there), a leftover copy of an
// earlier build of this program, and a database the compaction cannot copy.
// Every file's SHA-256 before and after the command: the compaction changes
// the database alone, and a failed one changes nothing.
#include "app_fixture.h"

#include "common/limites_processo.h"
#include "database/database.h"
#include "platform/prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <map>

using namespace platform;

namespace {

struct Caso;

class CompactionRoad : public FrameFixture {
protected:
    // Starts the program on Ana Souza, puts `c`'s files beside the database
    // and compacts through the menu.
    void compacta(const Caso& c);

    QString pasta() const { return g_ini.str_path_banco_dados; }
    QString em(const QString& nome) const { return QDir(pasta()).filePath(nome); }
    QString banco() const { return em(QString::fromLatin1(database::kArquivoBanco)); }

    // Every file under the data folder, hidden ones too, with its SHA-256.
    std::map<QString, QString> somas(const char* quando) const { return testsupport::somas_da_pasta(pasta(), quando); }

    // A table of the test's own whose one value runs over several overflow
    // pages; one of them then points past the end of the file. Nothing the
    // program reads at its start or reconnection touches it, while a copy of
    // the whole database reads it and fails.
    void estraga_um_valor()
    {
        sql(QStringLiteral("CREATE TABLE valor_do_teste (dados BLOB)"));
        sql(QStringLiteral("INSERT INTO valor_do_teste VALUES (?)"), {QByteArray(40000, 'Z')});
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        const int pagina = q.value(0).toInt();
        q.finish();
        QFile f(banco());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray tudo = f.readAll();
        const QByteArray cheia(pagina - 4, 'Z');
        qint64 alvo = -1;
        for (qint64 p = pagina; p + pagina <= tudo.size() && alvo < 0; p += pagina)
            if (tudo.mid(p + 4, pagina - 4) == cheia)
                alvo = p;
        ASSERT_GE(alvo, 0) << "no overflow page of the value";
        ASSERT_TRUE(f.seek(alvo));
        ASSERT_EQ(f.write(QByteArray(4, char(0xFF))), 4);
        f.close();
    }
};

const QByteArray kJet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 'j');
const QByteArray kCopiaSqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(2032, 's');

struct Caso {
    QByteArray tempo_mdb;       // what TEMPO.mdb holds
    bool copia_antiga_propria;  // also a copy left under the compaction's own name
    bool falha;                 // the database cannot be copied
    bool nomeado;               // the box names TEMPO.mdb
    bool ilegivel = false;      // TEMPO.mdb cannot be read by the program's user
};

void CompactionRoad::compacta(const Caso& c)
{
    const QString tempo = QString::fromLatin1(database::kArquivoCompactacao);
    const QString arquivo_banco = QString::fromLatin1(database::kArquivoBanco);
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    ASSERT_TRUE(testsupport::write_file(em(tempo), c.tempo_mdb));
    if (c.copia_antiga_propria) {
        ASSERT_TRUE(testsupport::write_file(em(QStringLiteral(".QUORVEL-compactacao-aB3dE9")),
                                            QByteArray("SQLite format 3\0", 16)));
    }
    if (c.falha) {
        ASSERT_NO_FATAL_FAILURE(estraga_um_valor());
    }
    const auto antes = somas("before");
    PromptScript script;
    {
        // The program's user may read only what the modes allow, as a clinic's does.
        testsupport::SoPermissoesDosArquivos sem_privilegios;
        if (c.ilegivel) {
            ASSERT_TRUE(testsupport::tornar_ilegivel(em(tempo))) << "TEMPO.mdb stays readable";
        }
        frame_->mnu(QStringLiteral("mnu__utilitarios__compacta_banco_dados"))->trigger();
    }
    // Readable again for the sums: a mode changes no byte.
    if (c.ilegivel) {
        ASSERT_TRUE(QFile::setPermissions(em(tempo), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    const auto depois = somas("after");
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 1) << textos.join('\n').toStdString();

    const auto sem_banco = [&](std::map<QString, QString> m) {
        m.erase(arquivo_banco);
        return m;
    };
    if (c.falha) {
        // The database and every file beside it as they were, nothing added.
        EXPECT_EQ(depois, antes);
        EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Erro:"))) << textos[0].toStdString();
        EXPECT_TRUE(textos[0].contains(QStringLiteral("[gsub_compacta_banco_dados]"))) << textos[0].toStdString();
    } else {
        EXPECT_EQ(sem_banco(depois), sem_banco(antes));
        ASSERT_EQ(depois.count(arquivo_banco), 1u);
        EXPECT_NE(depois.at(arquivo_banco), antes.at(arquivo_banco));
        const QString sucesso =
            QStringLiteral("Compactação do Banco de Dados ") + banco() + QStringLiteral(" executada com sucesso.");
        if (c.nomeado && c.ilegivel) {
            EXPECT_EQ(textos[0], sucesso + QStringLiteral("\n\nO arquivo ") + em(tempo) +
                                     QStringLiteral(" não pode ser lido por este programa (verifique as permissões "
                                                    "de acesso) e foi mantido sem alterações: pode guardar os dados "
                                                    "de uma compactação da versão anterior que não terminou. Não o "
                                                    "apague antes de conferir o seu conteúdo com o suporte técnico."));
        } else if (c.nomeado) {
            EXPECT_EQ(textos[0], sucesso + QStringLiteral("\n\nO arquivo ") + em(tempo) +
                                     QStringLiteral(" é de uma instalação antiga (formato Microsoft Access) e foi "
                                                    "mantido sem alterações: pode guardar os dados de uma compactação "
                                                    "da versão anterior que não terminou. Não o apague antes de "
                                                    "conferir o seu conteúdo com o suporte técnico."));
        } else {
            EXPECT_EQ(textos[0], sucesso);
        }
    }
    EXPECT_EQ(testsupport::read_file(em(tempo)), c.tempo_mdb);
    // The database is the owner's alone, compacted or not, and the program has it back.
    EXPECT_EQ(QFile::permissions(banco()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(database::main_connection_open());
    EXPECT_NE(frame_->cadastro(), nullptr);
}

TEST_F(CompactionRoad, BesideTheEarlierProgramsJetTempoMdbKeepsItAndNamesIt)
{
    compacta({kJet, false, false, true});
}

// A TEMPO.mdb the program cannot read may be the earlier program's as well:
// it is kept and named as the Jet one is, never taken for a copy.
TEST_F(CompactionRoad, BesideATempoMdbItCannotReadKeepsItAndNamesIt)
{
    compacta({kCopiaSqlite, false, false, true, true});
}

TEST_F(CompactionRoad, BesideLeftoversOfThisProgramsOwnTouchesNeither)
{
    compacta({kCopiaSqlite, true, false, false});
}

TEST_F(CompactionRoad, AFailedCompactionLeavesTheDatabaseAndEveryFileBesideItAsTheyWere)
{
    compacta({kJet, false, true, true});
}

} // namespace
