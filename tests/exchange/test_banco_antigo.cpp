// The offer to convert an old Jet QUORVEL.MDB, and the conversion itself.
#include "exchange_fixture.h"
#include "jet_escritor.h"

#include "common/locale_brasileiro.h"

#include "database/database.h"
#include "exchange/banco_antigo.h"
#include "platform/string_table.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <sys/stat.h>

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
    // Table names in the order they are handed out. The map sorts by its own rule, so the order is
    // kept apart; `tabelas_` and this list are filled together in le_de().
    QStringList ordem_;

    QStringList tabelas() override { return ordem_; }
    // operator[] adds an empty entry for an unknown name, so asking for a table that was not
    // loaded gives no columns and no rows rather than an error.
    std::vector<exchange::coluna_legada> colunas(const QString& t) override { return tabelas_[t].colunas; }
    // Calls `cada` once per stored row before it returns, and reports success even for an empty
    // table; this source has no failing read.
    bool linhas(const QString& t, const std::function<void(const QVariantList&)>& cada) override
    {
        for (const QVariantList& l : tabelas_[t].linhas)
            cada(l);
        return true;
    }

    // Every table and row of a SQLite file, read as the old layout.
    void le(const QString& arquivo)
    {
        // Split in two so that the database handle and the queries of le_de() are gone when the
        // connection is removed. Nothing is cleared first, so an object should load one file: a
        // second call would add to the tables already held.
        le_de(arquivo);
        QSqlDatabase::removeDatabase("fonte");
    }
    void le_de(const QString& arquivo)
    {
        QSqlDatabase db = open_file(arquivo, "fonte");
        QSqlQuery q(db);
        // Names starting with sqlite_ are SQLite's own tables and do not belong to the old layout.
        q.exec("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
        while (q.next())
            ordem_ << q.value(0).toString();
        for (const QString& t : ordem_) {
            QSqlQuery info(db);
            // table_info gives one row per column, with the name in field 1 and the declared type
            // in field 2.
            info.exec("PRAGMA table_info(\"" + t + "\")");
            while (info.next()) {
                const QString tipo = info.value(2).toString().toUpper();
                using T = exchange::tipo_coluna;
                // The declared type must match in full: INTEGER, REAL and BLOB have their own
                // kinds, and another declaration, VARCHAR(20) for instance, is passed on as text.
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

// The schema of the connected database as text, with the rows added when `linhas` is true. Sorted
// by type and name, so two databases compare equal even if their objects were created in another
// order.
QString esquema_e_linhas(bool linhas)
{
    QString r;
    QSqlQuery q(database::cnt_banco());
    // The automatic indexes are left out: SQLite makes them itself for keys and unique constraints
    // and stores no SQL for them.
    q.exec("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex%' ORDER BY type, name");
    while (q.next())
        r += q.value(0).toString() + " " + q.value(1).toString() + ": " + q.value(2).toString() + "\n";
    return linhas ? r + dump_main() : r;
}

class BancoAntigo : public ::testing::Test {
protected:
    // The converter is registered for the whole process, so it is taken away here; otherwise a
    // later test that opens a Jet file would get the offer too.
    void TearDown() override { database::set_old_database_converter({}); }
    QString jet() const { return QStringLiteral(QUORVEL_TESTS_DIR "/exchange/fixtures/DateTestDatabase.mdb"); }
    testsupport::TempDir dir;
    platform::PromptScript script;
};

TEST_F(BancoAntigo, AJetFileOfAnotherProgramIsOfferedThenRefusedAndLeftAlone)
{
    const QString pasta = dir.file("dados");
    QDir().mkpath(pasta);
    // The folder is created first and the path asked of the database code, so the fixture's copy
    // stands just where the connection will look for it.
    const QString arquivo = database::database_file(pasta);
    ASSERT_TRUE(QFile::copy(jet(), arquivo));
    const QByteArray antes = testsupport::read_file(arquivo);
    database::set_old_database_converter(exchange::gfun__oferece_conversao_banco_antigo);
    // The answer is queued before the connection is tried, because the question comes up inside
    // gsub__conecta_bd.
    script.answer_msgbox(platform::vbYes);
    EXPECT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::NotADatabase);
    const QStringList textos = script.message_texts();
    // Two boxes are expected: the offer, which puts a line break between path and text 17102, then
    // the refusal, where 17103 follows the path directly.
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], QDir::toNativeSeparators(arquivo) + "\n" + platform::LoadResString(17102));
    EXPECT_EQ(textos[1], QDir::toNativeSeparators(arquivo) + platform::LoadResString(17103));
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
    // No backup or temporary file may remain beside the database once the conversion is refused.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{"QUORVEL.MDB"});
    EXPECT_FALSE(database::main_connection_open());

    // No: today's refusal.
    script.clear();
    // The second round works on the same file, which is why it had to be unchanged after the
    // first. Answering No must lead to the ordinary refusal, again without a write.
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
    // An empty read means the fixture was not found; without this stop the damage would be applied
    // to an empty array and the test would run on a meaningless file.
    ASSERT_FALSE(jet.isEmpty());
    QByteArray danificado = jet;
    // Pages are 4096 bytes, so this is byte 1417 of page 17, offset 71049 in the file. Four bytes
    // are overwritten in place, and neither the file's size nor the rest of it changes.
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
    // Two endings are accepted: text 17104, with a reason possibly added after it, or exactly text
    // 17103. startsWith leaves room for that reason in the first case alone.
    EXPECT_TRUE(textos[1].startsWith(QDir::toNativeSeparators(arquivo) + platform::LoadResString(17104)) ||
                textos[1] == QDir::toNativeSeparators(arquivo) + platform::LoadResString(17103))
        << textos[1].toStdString();
    EXPECT_EQ(testsupport::read_file(arquivo), danificado);
    // Hidden entries and folders are listed too, so a leftover work folder or dot file would also
    // fail here.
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
        // The doubled quote stores Ana D'Ávila, and the data folder below has an apostrophe as
        // well: a conversion that pasted values or paths unescaped into SQL would break on one of
        // them.
        ASSERT_TRUE(q.exec("INSERT INTO paciente (id_paciente, nome, nascimento) VALUES (5, 'Ana D''Ávila', '1970-01-01')"));
        ASSERT_TRUE(q.exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES (9, 1, 5, '2001-02-03')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("antigo");
    FonteEmMemoria fonte;
    // The rows come from this in-memory source. The Jet file copied below supplies no data; it
    // stands for the old file that has to be kept byte for byte.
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
    // The old file must survive under its new name with the same bytes, while QUORVEL.MDB is now
    // the converted database.
    EXPECT_EQ(testsupport::read_file(guardado), antes);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList({"QUORVEL.MDB", "QUORVEL_ACCESS.MDB"}));

    ASSERT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::Connected);
    // The upgrade has to run before the schema is taken: the source was built from the tables as
    // they are before it, and the comparison at the end is with a fully installed database.
    ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    // Taken now because install_database below makes another database the connected one, and the
    // same function then reads that one.
    const QString convertido = esquema_e_linhas(false);
    EXPECT_EQ(scalar("SELECT nome||'/'||nascimento FROM paciente WHERE id_paciente=5").toString(), "Ana D'Ávila/1970-01-01");
    EXPECT_EQ(scalar("SELECT data FROM consulta WHERE id_indice_consulta=9").toString(), "2001-02-03");
    // Every old row is there; the upgrade adds the reference rows it seeds.
    for (const QString& t : fonte.ordem_)
        EXPECT_GE(count(t), qint64(fonte.tabelas_[t].linhas.size())) << t.toStdString();
    // Two tables that must hold exactly the one row put in. The loop above checks just a lower
    // bound, which doubled rows would pass.
    EXPECT_EQ(count("paciente"), 1);
    EXPECT_EQ(count("consulta"), 1);

    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.file("novo")));
    // Rows are left out of this comparison, since the converted database holds a patient and an
    // examination that a new one lacks.
    EXPECT_EQ(convertido, esquema_e_linhas(false));
}

// An old QUORVEL.MDB as a Jet file with real values (latencies and
// amplitudes in Singles and Doubles, offsets, the criteria's ages and peak
// latencies, a table of its own with Currency and Numeric), converted at
// start-up in the C locale and under the clinics': both leave the same
// database, every value as stored.
TEST_F(BancoAntigo, AJetDatabaseWithRealValuesConvertsAlikeInTheCLocaleAndTheClinics)
{
    using jetesc::tipo;
    // The fractions are mostly exact in binary, such as 1.25, 5.5 and 0.375, so their text form is
    // predictable. 0.1f and 1.0 / 3.0 are not, and are checked as doubles further down.
    const std::vector<jetesc::tabela> tabelas{
        {"paciente",
         {{"id_paciente", tipo::inteiro_longo}, {"nome", tipo::texto}, {"nascimento", tipo::data}},
         {{5, "Ana D'Ávila", QDate(1970, 1, 1)}}},
        {"consulta",
         {{"id_indice_consulta", tipo::inteiro_longo},
          {"id_consulta", tipo::inteiro_longo},
          {"id_paciente", tipo::inteiro_longo},
          {"data", tipo::data}},
         {{9, 1, 5, QDate(2001, 2, 3)}}},
        {"Configuracao_Exame",
         {{"Id_Configuracao_Exame", tipo::inteiro_longo}, {"Str_Tipo_Exame", tipo::texto}},
         {{1, "BERA"}}},
        {"Consulta_Sinais_aquisitados",
         {{"Id_Sinais_Aquisitados", tipo::inteiro_longo},
          {"Id_indice_lista_exames", tipo::inteiro_longo},
          {"Id_Canal", tipo::inteiro},
          {"Sng_Offset_Sinal", tipo::simples}},
         {{7, 3, 1, 1.25f}, {8, 3, 2, -0.5f}}},
        {"Consulta_Resultados_analise",
         {{"id_indice_resultados", tipo::inteiro_longo},
          {"Id_Sinais_Aquisitados", tipo::inteiro_longo},
          {"Id_canal", tipo::inteiro},
          {"Pico_analise", tipo::byte},
          {"Analise", tipo::inteiro},
          {"Latencia", tipo::simples},
          {"Amplitude_resultante", tipo::simples},
          {"Latencia_vale", tipo::duplo},
          {"Amplitude_vale", tipo::duplo},
          {"Amplitude_pico", tipo::simples}},
         {{11, 7, 1, 5, 1, 5.5f, 0.75f, 6.125, -0.375, 0.1f}, {12, 8, 2, 3, 1, 3.875f, 0.25f, 1.0 / 3.0, 0.0, 2.5f}}},
        {"Criterio_Analise_Dados",
         {{"id_faixa", tipo::inteiro_longo},
          {"id_criterio_analise", tipo::inteiro_longo},
          {"FaixaEstimulo", tipo::texto},
          {"idade_minima", tipo::simples},
          {"idade_maxima", tipo::simples}},
         {{21, 1, "80", 0.5f, 1.5f}}},
        {"Criterio_Analise_Dados_Picos",
         {{"Id_Dados_Picos", tipo::inteiro_longo},
          {"id_faixa", tipo::inteiro_longo},
          {"Tipo_dado", tipo::inteiro},
          {"Pico_1", tipo::simples},
          {"Pico_3", tipo::simples},
          {"Pico_5", tipo::duplo}},
         {{31, 21, 1, 1.625f, 3.75f, 5.625}}},
        {"Precos",
         {{"Id", tipo::inteiro_longo}, {"Valor", tipo::moeda}, {"Fator", tipo::numerico, 3, 10}},
         {{1, 1234.5678, -12345}}},
    };
    // The writer gives an empty array when its base fixture is not found, and this stops the test
    // with a clear message.
    const QByteArray jet = jetesc::escreve(tabelas);
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    database::set_old_database_converter(exchange::gfun__oferece_conversao_banco_antigo);
    // Converted at start-up in a data folder of its own; the database that results.
    const auto converte = [&](const QString& nome) {
        // Each run has a folder of its own, so the second starts from the same Jet bytes and not
        // from the first one's result. The dump is returned at once, while that database is still
        // connected.
        const QString pasta = dir.file(nome);
        QDir().mkpath(pasta);
        EXPECT_TRUE(testsupport::write_file(database::database_file(pasta), jet));
        script.clear();
        script.answer_msgbox(platform::vbYes);
        EXPECT_EQ(gsub__conecta_bd(pasta).status, database::ConnectResult::Connected)
            << script.message_texts().join('\n').toStdString();
        EXPECT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
        return dump_main();
    };
    // The C-locale run comes first and is kept as text. Under pt_BR the decimal separator is a
    // comma, so a number formatted or parsed through the C library could turn 5.5 into 5 or "5,5".
    const QString em_c = converte("dados_c");
    {
        // The locale applies to this block alone, so the queries after it run with the former one
        // again. Where it cannot be set the test fails instead of passing without having tried it.
        testsupport::LocaleBrasileiro br;
        ASSERT_TRUE(br.ativo()) << br.erro();
        EXPECT_TRUE(converte("dados_br") == em_c) << "converted under pt_BR.UTF-8 otherwise than in the C locale";
    }
    // These checks read the database connected last, the pt_BR one; its equality with the first
    // dump carries them over to both. The peak of 5 comes first because of the descending order.
    EXPECT_EQ(scalar("SELECT group_concat(v, ';') FROM (SELECT Latencia||'/'||Amplitude_resultante||'/'||Latencia_vale||'/'"
                     "||Amplitude_vale AS v FROM Consulta_Resultados_analise ORDER BY Pico_analise DESC)")
                  .toString(),
              "5.5/0.75/6.125/-0.375;3.875/0.25/0.333333333333333/0.0");
    // Joined as text above, one third shows 15 digits and has lost its last bits. Read as a number
    // it must equal the stored double exactly.
    EXPECT_EQ(scalar("SELECT Latencia_vale FROM Consulta_Resultados_analise WHERE Pico_analise=3").toDouble(),
              1.0 / 3.0);
    // A Single widened to a double keeps its own rounding: 0.1f becomes about 0.100000001490116,
    // not 0.1, and that is the value expected.
    EXPECT_EQ(scalar("SELECT Amplitude_pico FROM Consulta_Resultados_analise WHERE Pico_analise=5").toDouble(),
              double(0.1f));
    EXPECT_EQ(scalar("SELECT group_concat(Sng_Offset_Sinal, ';') FROM (SELECT Sng_Offset_Sinal FROM "
                     "Consulta_Sinais_aquisitados ORDER BY Id_Sinais_Aquisitados)").toString(),
              "1.25;-0.5");
    EXPECT_EQ(scalar("SELECT idade_minima||'/'||idade_maxima FROM Criterio_Analise_Dados WHERE id_faixa=21").toString(),
              "0.5/1.5");
    EXPECT_EQ(scalar("SELECT Pico_1||'/'||Pico_3||'/'||Pico_5 FROM Criterio_Analise_Dados_Picos WHERE Id_Dados_Picos=31")
                  .toString(),
              "1.625/3.75/5.625");
    // Currency keeps its four decimals. The Numeric is given as the whole number -12345 with 3
    // decimals, which makes -12.345.
    EXPECT_EQ(scalar("SELECT Valor||'/'||Fator FROM Precos").toString(), "1234.5678/-12.345");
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
    // The caller may pass no place for the kept file's name. The folder standing at the
    // `.novo.tmp` path makes the build of the new database fail after the source has been read.
    EXPECT_EQ(exchange::converte_banco_antigo(fonte, arquivo, nullptr, &erro), exchange::conversao::falhou);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
    // Only files are listed, so the blocking folder does not count, but a raw copy or a renamed
    // QUORVEL_ACCESS.MDB left behind would.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{"QUORVEL.MDB"});
}

// The start-up conversion's raw copy holds the whole patient database: it
// and its journal are the owner's alone while they are written, whatever
// the umask would give them.
TEST_F(BancoAntigo, TheRawCopyAndItsJournalAreOwnerOnlyWhileWritten)
{
    const QString bruto = dir.file("antigo.db");
    ASSERT_TRUE(database::create_installed_database(bruto));
    // A source that looks at the data folder from within linhas(). The converter calls it while it
    // is filling the raw copy, which is the moment when the copy and its journal exist.
    class FonteQueOlha : public FonteEmMemoria {
    public:
        QString pasta;
        std::map<QString, int> modos;  // file -> permission bits seen while rows went in
        bool linhas(const QString& t, const std::function<void(const QVariantList&)>& cada) override
        {
            for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName().startsWith("QUORVEL.MDB.copia.tmp")) {
                    struct stat st {};
                    // The mask keeps the nine permission bits. A later table overwrites what an
                    // earlier one recorded, so the map ends with the modes last seen for each of
                    // the two files.
                    if (::stat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) == 0)
                        modos[f.fileName().contains("journal") ? "journal" : "copia"] = int(st.st_mode & 0777);
                }
            return FonteEmMemoria::linhas(t, cada);
        }
    } fonte;
    fonte.le(bruto);
    const QString pasta = dir.file("dados");
    QDir().mkpath(pasta);
    // Must be set before the conversion starts: with an empty path QDir would look in the current
    // directory and the map would stay empty.
    fonte.pasta = pasta;
    const QString arquivo = database::database_file(pasta);
    ASSERT_TRUE(QFile::copy(jet(), arquivo));
    // Under 022 a file created in the ordinary way gets 0644, so a mode of 0600 has to come from
    // the converter. The old mask is put back before the ASSERT, which could leave the test early.
    const mode_t antes = ::umask(022);
    QString guardado, erro;
    const exchange::conversao c = exchange::converte_banco_antigo(fonte, arquivo, &guardado, &erro);
    ::umask(antes);
    ASSERT_EQ(c, exchange::conversao::convertido) << erro.toStdString();
    // Comparing the whole map also requires that both files were seen; a journal that did not
    // exist during the reads would fail the test as well.
    EXPECT_EQ(fonte.modos, (std::map<QString, int>{{"copia", 0600}, {"journal", 0600}}));
    EXPECT_FALSE(QFileInfo::exists(arquivo + ".copia.tmp"));
}

} // namespace
