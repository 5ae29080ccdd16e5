// What the database layer asks of the program's hold on the data folder
// before it makes or replaces the database there: the first start holds
// the folder before it looks for the database and makes one only while it
// holds the folder alone; an old database is offered for conversion only
// while the folder is this copy's alone; and a hold alone asked for again
// inside a job that holds it leaves the hold to that job.
#include "common/test_support.h"

#include "database/database.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <string>

namespace {

// The steps or texts, one string to compare and to read in a failure.
std::string em_linha(const QStringList& lista) { return lista.join(QStringLiteral(" | ")).toStdString(); }

const QByteArray kJet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, 'j');

class HoldsOfTheDataFolder : public ::testing::Test {
protected:
    void TearDown() override
    {
        database::set_segura_pasta({});
        database::set_trava_exclusiva({});
        database::set_old_database_converter({});
        gsub__desconecta_bd();
    }
    testsupport::TempDir dir_;
};

// The first start's hold, as the program's start gives it: run the work
// while alone, or not at all while another copy holds the folder; what it
// finds when it holds the folder may have been put there by a copy it
// waited for.
TEST_F(HoldsOfTheDataFolder, TheFirstStartMakesTheDatabaseOnlyWhileItHoldsTheFolderAlone)
{
    struct Caso {
        const char* nome;
        bool sozinha;              // the hold finds no other copy
        bool outra_deixa_o_banco;  // another copy's database came meanwhile
        database::FirstStartResult esperado;
        bool banco_novo;           // a database with the installed rows stands there afterwards
    } casos[] = {
        {"alone", true, false, database::FirstStartResult::Created, true},
        {"alone, a database come meanwhile", true, true, database::FirstStartResult::AlreadyThere, false},
        {"beside a copy that holds the folder", false, false, database::FirstStartResult::HeldByAnother, false},
        {"beside a copy that made its database", false, true, database::FirstStartResult::AlreadyThere, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = dir_.file(QString::fromLatin1(c.nome));
        const QString banco = database::database_file(pasta);
        QStringList pedidos;
        database::set_segura_pasta([&](const QString& p, const std::function<void()>& enquanto_sozinha) {
            // The folder is there to be held, and nothing has been made yet.
            pedidos << QStringLiteral("hold %1 %2").arg(QDir(p) == QDir(pasta)).arg(QFileInfo(p).isDir());
            EXPECT_FALSE(QFileInfo::exists(banco));
            if (c.outra_deixa_o_banco) {
                EXPECT_TRUE(testsupport::write_file(banco, "o banco da outra cópia"));
            }
            if (c.sozinha && enquanto_sozinha) {
                pedidos << QStringLiteral("alone");
                enquanto_sozinha();
            }
        });
        platform::PromptScript script;
        EXPECT_EQ(database::prepare_first_start_database(pasta), c.esperado);
        EXPECT_EQ(pedidos.value(0).toStdString(), "hold 1 1");
        EXPECT_EQ(em_linha(script.message_texts()), "");
        if (c.outra_deixa_o_banco)
            EXPECT_EQ(testsupport::read_file(banco), QByteArray("o banco da outra cópia"));
        else
            EXPECT_EQ(QFileInfo::exists(banco), c.banco_novo);
        // An existing database is never held for nor made again.
        pedidos.clear();
        if (QFileInfo::exists(banco)) {
            EXPECT_EQ(database::prepare_first_start_database(pasta), database::FirstStartResult::AlreadyThere);
            EXPECT_TRUE(pedidos.isEmpty());
        }
        database::set_segura_pasta({});
        if (c.banco_novo) {
            ASSERT_TRUE(gsub__conecta_bd(pasta).ok());
            gsub__desconecta_bd();
        }
    }
}

// The hold for a job that puts another file in the database's place, as
// the program's start gives it: taken alone at once or refused.
struct TravaDeTeste {
    bool sozinha = true;
    QString motivo;
    QStringList pedidos;
    void instala()
    {
        database::set_trava_exclusiva({[this](const QString&) {
                                           pedidos << QStringLiteral("take");
                                           return sozinha;
                                       },
                                       [this](const QString&) { pedidos << QStringLiteral("give back"); },
                                       [this](const QString&) { return motivo; }});
    }
};

TEST_F(HoldsOfTheDataFolder, AnOldDatabaseIsOfferedForConversionOnlyWhileTheFolderIsThisCopysAlone)
{
    const QString pasta = dir_.file(QStringLiteral("dados"));
    QDir().mkpath(pasta);
    const QString arquivo = database::database_file(pasta);
    const QString caminho = QDir::toNativeSeparators(arquivo);
    struct Caso {
        const char* nome;
        bool sozinha;
        QString motivo;
        QString recusa;
    } casos[] = {
        {"another copy holds the folder", false, QString(), database::texto_outra_copia(pasta)},
        {"this copy cannot hold it", false, QStringLiteral("Permission denied"),
         database::texto_sem_trava(pasta, QStringLiteral("Permission denied"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(testsupport::write_file(arquivo, kJet));
        TravaDeTeste trava{c.sozinha, c.motivo, {}};
        trava.instala();
        int ofertas = 0;
        database::set_old_database_converter([&](const QString&) {
            ++ofertas;
            return database::OldDatabaseOutcome::Declined;
        });
        platform::PromptScript script;
        EXPECT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::NotADatabase);
        EXPECT_EQ(ofertas, 0);
        EXPECT_EQ(em_linha(script.message_texts()),
                  em_linha({caminho + QLatin1Char('\n') + platform::LoadResString(17106) + QLatin1Char('\n') + c.recusa}));
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].style, platform::vbExclamation);
        EXPECT_EQ(em_linha(trava.pedidos), "take");
        EXPECT_EQ(testsupport::read_file(arquivo), kJet);
        EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("QUORVEL.MDB")});
        EXPECT_FALSE(database::main_connection_open());
    }

    // Alone: offered (and converted here) while the folder is held alone,
    // shared again once the conversion has ended.
    TravaDeTeste trava;
    trava.instala();
    database::set_old_database_converter([&](const QString& f) {
        trava.pedidos << QStringLiteral("convert");
        EXPECT_TRUE(QFile::remove(f));
        EXPECT_TRUE(database::create_installed_database(f));
        return database::OldDatabaseOutcome::Converted;
    });
    platform::PromptScript script;
    EXPECT_TRUE(gsub__conecta_bd(pasta).ok()) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(em_linha(trava.pedidos), "take | convert | give back");
}

// A connection inside a restore (which holds the folder alone) that meets
// the folder again: the inner hold counts as alone without asking, and its
// end does not share the folder while the restore still runs.
TEST_F(HoldsOfTheDataFolder, AHoldAloneAskedForInsideAJobThatHoldsTheFolderLeavesItToThatJob)
{
    TravaDeTeste trava;
    trava.instala();
    const QString pasta = dir_.path();
    {
        const database::PastaSoDestaCopia restauracao(pasta);
        ASSERT_TRUE(restauracao.sozinha());
        {
            // The same folder by another name.
            const database::PastaSoDestaCopia dentro(pasta + QStringLiteral("/"));
            EXPECT_TRUE(dentro.sozinha());
            EXPECT_TRUE(dentro.recusa().isEmpty());
        }
        EXPECT_EQ(em_linha(trava.pedidos), "take");
    }
    EXPECT_EQ(em_linha(trava.pedidos), "take | give back");

    // Another folder is asked of the hold as always; and so is this one
    // once the job has ended.
    trava.pedidos.clear();
    const QString outra = dir_.file(QStringLiteral("outra"));
    QDir().mkpath(outra);
    {
        const database::PastaSoDestaCopia restauracao(pasta);
        const database::PastaSoDestaCopia ali(outra);
    }
    { const database::PastaSoDestaCopia depois(pasta); }
    EXPECT_EQ(em_linha(trava.pedidos), "take | take | give back | give back | take | give back");
}

} // namespace
