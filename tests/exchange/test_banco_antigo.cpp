// The offer to convert an old Jet QUORVEL.MDB, and the conversion itself.
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/banco_antigo.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace extest;

namespace {

// An old database as the legacy source shows it: tables, typed columns and
// rows held in memory.
class FonteEmMemoria : public exchange::fonte_legada {
public:
    struct tabela {
        std::vector<exchange::coluna_legada> colunas;
        std::vector<QVariantList> linhas;
    };
    std::map<QString, tabela> tabelas_;
    QStringList ordem_;

    QStringList tabelas() override { return ordem_; }
    std::vector<exchange::coluna_legada> colunas(const QString& t) override { return tabelas_[t].colunas; }
    bool linhas(const QString& t, const std::function<void(const QVariantList&)>& cada) override
    {
        for (const QVariantList& l : tabelas_[t].linhas)
            cada(l);
        return true;
    }

    // Every table and row of a SQLite file, read as the old layout.
    void le(const QString& arquivo)
    {
        le_de(arquivo);
        QSqlDatabase::removeDatabase("fonte");
    }
    void le_de(const QString& arquivo)
    {
        QSqlDatabase db = open_file(arquivo, "fonte");
        QSqlQuery q(db);
        q.exec("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
        while (q.next())
            ordem_ << q.value(0).toString();
        for (const QString& t : ordem_) {
            QSqlQuery info(db);
            info.exec("PRAGMA table_info(\"" + t + "\")");
            while (info.next()) {
                const QString tipo = info.value(2).toString().toUpper();
                using T = exchange::tipo_coluna;
                tabelas_[t].colunas.push_back({info.value(1).toString(), tipo == "INTEGER" ? T::inteiro
                                                                         : tipo == "REAL"  ? T::real
                                                                         : tipo == "BLOB"  ? T::bytes
                                                                                           : T::texto});
            }
            QSqlQuery linhas(db);
            linhas.exec("SELECT * FROM \"" + t + "\"");
            while (linhas.next()) {
                QVariantList l;
                for (int i = 0; i < linhas.record().count(); ++i)
                    l << linhas.value(i);
                tabelas_[t].linhas.push_back(l);
            }
        }
        db.close();
    }
};

QString esquema_e_linhas(bool linhas)
{
    QString r;
    QSqlQuery q(database::cnt_banco());
    q.exec("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex%' ORDER BY type, name");
    while (q.next())
        r += q.value(0).toString() + " " + q.value(1).toString() + ": " + q.value(2).toString() + "\n";
    return linhas ? r + dump_main() : r;
}

class BancoAntigo : public ::testing::Test {
protected:
    void TearDown() override { database::set_old_database_converter({}); }
    QString jet() const { return QStringLiteral(QUORVEL_TESTS_DIR "/exchange/fixtures/DateTestDatabase.mdb"); }
    testsupport::TempDir dir;
    platform::PromptScript script;
};

TEST_F(BancoAntigo, AJetFileOfAnotherProgramIsOfferedThenRefusedAndLeftAlone)
{
    const QString pasta = dir.file("dados");
    QDir().mkpath(pasta);
    const QString arquivo = database::database_file(pasta);
    ASSERT_TRUE(QFile::copy(jet(), arquivo));
    const QByteArray antes = testsupport::read_file(arquivo);
    database::set_old_database_converter(exchange::gfun__oferece_conversao_banco_antigo);
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::NotADatabase);
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], QDir::toNativeSeparators(arquivo) + "\n" + platform::LoadResString(17102));
    EXPECT_EQ(textos[1], QDir::toNativeSeparators(arquivo) + platform::LoadResString(17103));
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{"QUORVEL.MDB"});
    EXPECT_FALSE(database::main_connection_open());

    // No: today's refusal.
    script.clear();
    script.answer_msgbox(platform::vbNo);
    EXPECT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::NotADatabase);
    ASSERT_EQ(script.message_texts().size(), 2);
    EXPECT_TRUE(script.message_texts()[1].contains("formato Microsoft Access"));
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
}

TEST_F(BancoAntigo, ADamagedOldDatabaseIsRefusedAtTheOfferWithNothingChanged)
{
    // A property block of the catalogue whose first record has length 0:
    // read in the program itself, the library reads that record for ever.
    const QByteArray jet = testsupport::read_file(this->jet());
    ASSERT_FALSE(jet.isEmpty());
    QByteArray danificado = jet;
    danificado.replace(17 * 4096 + 1417, 4, QByteArray(4, '\0'));
    const QString pasta = dir.file("dados");
    QDir().mkpath(pasta);
    const QString arquivo = database::database_file(pasta);
    ASSERT_TRUE(testsupport::write_file(arquivo, danificado));
    database::set_old_database_converter(exchange::gfun__oferece_conversao_banco_antigo);
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::NotADatabase);
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[1].startsWith(QDir::toNativeSeparators(arquivo) + platform::LoadResString(17104)) ||
                textos[1] == QDir::toNativeSeparators(arquivo) + platform::LoadResString(17103))
        << textos[1].toStdString();
    EXPECT_EQ(testsupport::read_file(arquivo), danificado);
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"QUORVEL.MDB"});
    EXPECT_FALSE(database::main_connection_open());
}

TEST_F(BancoAntigo, AnOldLayoutBecomesANewDatabaseWithEveryRowAndTheOldFileKept)
{
    // The old layout: the installed tables before the upgrade, with rows.
    const QString bruto = dir.file("antigo.db");
    ASSERT_TRUE(database::create_installed_database(bruto));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "antigo");
        db.setDatabaseName(bruto);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("INSERT INTO paciente (id_paciente, nome, nascimento) VALUES (5, 'Ana D''Ávila', '1970-01-01')"));
        ASSERT_TRUE(q.exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (9, 1, 5, '2001-02-03')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("antigo");
    FonteEmMemoria fonte;
    fonte.le(bruto);

    const QString pasta = dir.file("dados d'ontem");
    QDir().mkpath(pasta);
    const QString arquivo = database::database_file(pasta);
    ASSERT_TRUE(QFile::copy(jet(), arquivo));
    const QByteArray antes = testsupport::read_file(arquivo);
    QString guardado, erro;
    ASSERT_EQ(exchange::converte_banco_antigo(fonte, arquivo, &guardado, &erro), exchange::conversao::convertido)
        << erro.toStdString();
    EXPECT_EQ(QFileInfo(guardado).fileName(), "QUORVEL_ACCESS.MDB");
    EXPECT_EQ(testsupport::read_file(guardado), antes);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList({"QUORVEL.MDB", "QUORVEL_ACCESS.MDB"}));

    ASSERT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::Connected);
    ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    const QString convertido = esquema_e_linhas(false);
    EXPECT_EQ(scalar("SELECT nome||'/'||nascimento FROM paciente WHERE id_paciente=5").toString(), "Ana D'Ávila/1970-01-01");
    EXPECT_EQ(scalar("SELECT data FROM consulta WHERE id_indice_consulta=9").toString(), "2001-02-03");
    // Every old row is there; the upgrade adds the reference rows it seeds.
    for (const QString& t : fonte.ordem_)
        EXPECT_GE(count(t), qint64(fonte.tabelas_[t].linhas.size())) << t.toStdString();
    EXPECT_EQ(count("paciente"), 1);
    EXPECT_EQ(count("consulta"), 1);

    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.file("novo")));
    EXPECT_EQ(convertido, esquema_e_linhas(false));
}

TEST_F(BancoAntigo, AFaultAfterTheCopyChangesNothing)
{
    FonteEmMemoria fonte;
    const QString bruto = dir.file("antigo.db");
    ASSERT_TRUE(database::create_installed_database(bruto));
    fonte.le(bruto);
    const QString pasta = dir.file("dados");
    QDir().mkpath(pasta);
    const QString arquivo = database::database_file(pasta);
    ASSERT_TRUE(QFile::copy(jet(), arquivo));
    const QByteArray antes = testsupport::read_file(arquivo);
    // Where the new database is built stands a folder.
    ASSERT_TRUE(QDir().mkpath(arquivo + ".novo.tmp"));
    QString erro;
    EXPECT_EQ(exchange::converte_banco_antigo(fonte, arquivo, nullptr, &erro), exchange::conversao::falhou);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{"QUORVEL.MDB"});
}

} // namespace
