// Jet files through the legacy source, and their copy into SQLite.
#include "exchange_fixture.h"

#include "exchange/fonte_legada.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace extest;

namespace {

// The fixture beside the tests' sources (also present in the shared folder).
QString fixture_jet()
{
    // The copy beside the sources wins; the shared one is tried only when the first does not
    // exist. The paths are joined as adjacent literals, so QUORVEL_TESTS_DIR must itself be a
    // string literal.
    for (const QString& p : {QStringLiteral(QUORVEL_TESTS_DIR "/exchange/fixtures/DateTestDatabase.mdb"),
                             QStringLiteral(QUORVEL_TESTS_DIR "/../../shared/fixtures/jet/DateTestDatabase.mdb")})
        if (QFile::exists(p))
            return p;
    // An empty path means that neither copy was found.
    return QString();
}

TEST(DataJet, DayCountsBecomeIsoDates)
{
    // Day 0 is 30 December 1899, and the fraction counts forward from its day even for negative
    // counts: -1.25 is one day back, the 29th, plus 0.25 of a day, 06:00. The last case lies about
    // 0.09 s before midnight, so it rounds up into 2 January 2000 and shows no time.
    struct caso {
        double dias;
        const char* iso;
    } casos[] = {
        {0.0, "1899-12-30"},        {1.0, "1899-12-31"},        {2.5, "1900-01-01 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"}, {44532.0, "2021-12-02"}, {2958101.0, "9999-01-01"},
        {-693.0, "1898-02-05"},     {36526.999999, "2000-01-02"},
    };
    for (const caso& c : casos)
        EXPECT_EQ(exchange::data_jet(c.dias).value_or("recusada"), QString(c.iso)) << c.dias;
}

TEST(FonteJet, ReadsTheDateTestTableWithItsTypesAndRows)
{
    const QString arquivo = fixture_jet();
    ASSERT_FALSE(arquivo.isEmpty());
    // Compared again after the source is released, so a write made while reading or while closing
    // would both show.
    const QByteArray antes = testsupport::read_file(arquivo);
    auto fonte = exchange::abre_jet(arquivo);
    ASSERT_NE(fonte, nullptr);
    EXPECT_EQ(fonte->tabelas(), QStringList{"DateTest"});
    const auto cols = fonte->colunas("DateTest");
    ASSERT_EQ(cols.size(), 6u);
    using T = exchange::tipo_coluna;
    const QStringList nomes{"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"};
    const T tipos[] = {T::inteiro, T::data, T::data, T::data, T::texto, T::texto};
    for (size_t i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].nome, nomes[int(i)]);
        EXPECT_EQ(cols[i].tipo, tipos[i]) << i;
    }
    std::vector<QVariantList> linhas;
    ASSERT_TRUE(fonte->linhas("DateTest", [&](const QVariantList& l) { linhas.push_back(l); }));
    ASSERT_EQ(linhas.size(), 6u);
    // Keyed by IDCol, so the checks do not depend on the order in which rows arrive; left(10)
    // keeps the date and drops the time.
    std::map<int, QStringList> datas;
    for (const QVariantList& l : linhas)
        datas[l[0].toInt()] = {l[1].toString().left(10), l[2].toString().left(10), l[3].toString().left(10)};
    for (int id : {1, 5, 6})
        EXPECT_EQ(datas[id], QStringList({"2021-12-02", "2021-12-02", "2021-12-02"})) << id;
    // value(0) yields an empty string if row 2 is absent, so the test fails instead of indexing
    // out of range.
    EXPECT_EQ(datas[2].value(0), "9999-01-01");
    EXPECT_EQ(datas[3], QStringList({"1898-01-01", "1899-01-01", "1900-01-01"}));
    EXPECT_EQ(datas[4], QStringList({"0632-01-01", "0633-01-01", "0634-01-01"}));
    for (const QVariantList& l : linhas)
        if (l[0].toInt() == 6)
            EXPECT_EQ(l[4].toString(), "New line\r\nin field");
    fonte.reset();
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
}

// Covers both a file with other content and a path that does not exist; each must give a null
// source.
TEST(FonteJet, RefusesWhatIsNoJetFile)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file("x.mdb"), "SQLite format 3"));
    EXPECT_EQ(exchange::abre_jet(dir.file("x.mdb")), nullptr);
    EXPECT_EQ(exchange::abre_jet(dir.file("nada.mdb")), nullptr);
}

TEST(FonteJet, CopiesEveryRowIntoANewSqliteFileAndNeverOverAnExistingOne)
{
    testsupport::TempDir dir;
    auto fonte = exchange::abre_jet(fixture_jet());
    ASSERT_NE(fonte, nullptr);
    const QString destino = dir.file("copia.db");
    QString erro;
    ASSERT_TRUE(exchange::copia_para_sqlite(*fonte, destino, &erro)) << erro.toStdString();
    {
        // The block ends the lives of the query and the database handle before removeDatabase,
        // which Qt requires of a connection no longer in use.
        QSqlDatabase db = open_file(destino, "copia");
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT IDCol, DateCol, LongTextCol FROM DateTest ORDER BY IDCol"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + "," + q.value(1).toString();
        EXPECT_EQ(r.size(), 6);
        EXPECT_EQ(r.value(0), "1,2021-12-02");
        EXPECT_EQ(r.value(3), "4,0633-01-01");
        // typeof shows SQLite's storage class, so an id copied as text would fail here although it
        // prints the same.
        ASSERT_TRUE(q.exec("SELECT typeof(IDCol) FROM DateTest LIMIT 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "integer");
        db.close();
    }
    QSqlDatabase::removeDatabase("copia");
    const QByteArray copia = testsupport::read_file(destino);
    // The second copy to the same path must fail, leave the first copy's bytes alone and add no
    // other file to the folder.
    EXPECT_FALSE(exchange::copia_para_sqlite(*fonte, destino, &erro));
    EXPECT_EQ(testsupport::read_file(destino), copia);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"copia.db"});
}

} // namespace
