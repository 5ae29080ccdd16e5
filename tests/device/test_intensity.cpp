// Intensity corrections from the device calibration table and from
// Relacao_dB, the tone captions and the calibration reminder.
#include "device/device_data.h"
#include "device/intensity.h"
#include "platform/prompts.h"

#include "../common/test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using device::LinhaRelacaoDb;

namespace {

// Factory rows of Relacao_dB for the tests (those the tests rely on).
std::vector<LinhaRelacaoDb> linhas_fabrica()
{
    // The rows for one transducer are in ascending frequency, with the non-tone signals last. A
    // tone correction is interpolated between two neighbouring tone rows, so changing a value here
    // changes the expected results in the tests below.
    std::vector<LinhaRelacaoDb> l;
    const std::pair<const char*, const char*> tdh[] = {
        {"125", "45"}, {"250", "27"}, {"500", "13"}, {"1000", "7"}, {"2000", "9"}, {"3150", "10"},
        {"5000", "13"}, {"6300", "16"}, {"8000", "13"}, {"click", "30"}, {"ruido_branco", "5"}};
    for (auto [f, c] : tdh)
        l.push_back({"TDH-39", f, c});
    l.push_back({"E-A-RTONE 3A", "1000", "0"});
    l.push_back({"E-A-RTONE 3A", "click", "34"});
    l.push_back({"B-71", "1000", "40"});
    l.push_back({"B-71", "click", "51"});
    // Points whose interpolation lands on halves: 11.5 and 10.5.
    l.push_back({"TESTE", "1000", "11"});
    l.push_back({"TESTE", "1002", "12"});
    l.push_back({"TESTE", "2000", "10"});
    l.push_back({"TESTE", "2002", "11"});
    return l;
}

// Every test works on global state: the device data, the Relacao_dB source and the reminder flag.
// The fixture sets all three before a test, so the tests don't depend on the order they run in.
class Intensity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it would wipe rows written before it. The slots not filled
        // below keep their default contents.
        define_dados_dispositivo(DadosDispositivo{});
        auto& t = g_mstr_calibracao_fones;
        // The columns are transducer, signal, left correction and right correction, all as text.
        // This row gives -4 for ESQ and 3 for DIR.
        t[2] = {"TDH-39", "1000", "-4", "3"};
        t[8] = {"TDH-39", "click", "2", "-1"};
        t[9] = {"TDH-39", "rbr", "5", "8"};
        t[18] = {"E-A-RTONE", "click", "-6", "-2"};
        t[28] = {"B-71", "click", "12", "12"};
        device::set_fonte_relacao_db([] { return linhas_fabrica(); });
        g_boo_aviso_calibracao_exibido = false;
    }
    void TearDown() override
    {
        // A null source drops the rows installed by SetUp, so they don't leak into tests outside
        // this fixture.
        define_dados_dispositivo(DadosDispositivo{});
        device::set_fonte_relacao_db(nullptr);
    }
};

} // namespace

TEST_F(Intensity, DeviceTableCorrection)
{
    struct Caso {
        QString fone, sinal, lado;
        int esperado;
    };
    // AMB takes the lower of the two sides: click on TDH-39 holds 2 and -1 and gives -1. The name
    // "E-A-RTONE 3A" finds the row stored as "E-A-RTONE", while "tdh-39" finds nothing because
    // case counts. A pair with no row, such as 3150, gives 0. ruido_branco uses the rbr row with
    // the sides exchanged: ESQ gives 8 and DIR gives 5, whereas the signal rbr gives 5 for ESQ.
    const Caso casos[] = {
        {"E-A-RTONE 3A", "click", "ESQ", -6}, {"E-A-RTONE 3A", "click", "AMB", -6},
        {"TDH-39", "ruido_branco", "ESQ", 8},  {"TDH-39", "ruido_branco", "DIR", 5},
        {"TDH-39", "ruido_branco", "AMB", 5}, {"TDH-39", "rbr", "ESQ", 5},
        {"TDH-39", "1000", "DIR", 3},         {"TDH-39", "3150", "DIR", 0},
        {"tdh-39", "1000", "ESQ", 0},         {"B-71", "click", "DIR", 12},
        {"TDH-39", "click", "AMB", -1},       {"", "", "AMB", 0},
    };
    for (const Caso& c : casos) {
        // Working on copies lets the checks below prove that the lookup leaves its arguments as
        // they were.
        QString fone = c.fone, sinal = c.sinal, lado = c.lado;
        EXPECT_EQ(gfun__correcao_db(fone, sinal, lado), c.esperado)
            << c.fone.toStdString() << "/" << c.sinal.toStdString() << "/" << c.lado.toStdString();
        EXPECT_EQ(fone, c.fone);
        EXPECT_EQ(sinal, c.sinal);
        EXPECT_EQ(lado, c.lado);
    }
    // A frequency passed as a number finds the same row as the text "1000".
    EXPECT_EQ(gfun__correcao_db("TDH-39", 1000, "ESQ"), -4);
}

TEST_F(Intensity, DeviceTableCorrectionWithABadValueReportsAndGivesZero)
{
    // The left value is not a number, so asking for ESQ makes the conversion fail. The error ends
    // in one message and a result of 0 and does not reach the caller.
    g_mstr_calibracao_fones[3] = {"TDH-39", "2000", "x", "1"};
    platform::PromptScript script;
    EXPECT_EQ(gfun__correcao_db("TDH-39", 2000, "ESQ"), 0);
    ASSERT_EQ(script.messages().size(), 1u);
    // Just the end of the text is compared, the part that names the procedure and module; the
    // error details before it are left open.
    EXPECT_TRUE(script.message_texts().at(0).endsWith(
        ") in procedure gfun__correcao_db of Módulo bas__22_funcoes_gerais"));
    EXPECT_EQ(script.messages().at(0).style, platform::vbOKOnly);
}

TEST_F(Intensity, NhlCorrectionAndInterpolation)
{
    struct Caso {
        QString fone, sinal;
        int freq;
        int esperado;
    };
    // Tones between two rows are interpolated linearly: 3000 lies between 2000 (9) and 3150 (10),
    // giving 9.87 and so 10; 6000 gives 13 + 3 * 1000 / 1300 = 15.3, so 15. Halves go to the even
    // number, as the two TESTE cases show. Outside the range 125 to 8000 the result is 0, with no
    // extrapolation. For click and ruido_branco the frequency plays no part, so 9999 still gives
    // 51.
    const Caso casos[] = {
        {"TDH-39", "tom", 1000, 7},   {"TDH-39", "tom", 3000, 10},  {"TDH-39", "tom", 6000, 15},
        {"TDH-39", "tom", 100, 0},    {"TDH-39", "tom", 10000, 0},  {"TDH-39", "tom", 125, 45},
        {"TDH-39", "click", 0, 30},   {"TDH-39", "ruido_branco", 0, 5}, {"B-71", "click", 9999, 51},
        {"TESTE", "tom", 1001, 12},   // 11.5 -> 12
        {"TESTE", "tom", 2001, 10},   // 10.5 -> 10
        {"E-A-RTONE 3A", "tom", 1000, 0}, {"NINGUEM", "tom", 1000, 0},
    };
    for (const Caso& c : casos) {
        QString fone = c.fone;
        EXPECT_EQ(gfun__correcao_db_nhl(fone, c.sinal, c.freq), c.esperado)
            << c.fone.toStdString() << " " << c.sinal.toStdString() << " " << c.freq;
        EXPECT_EQ(fone, c.fone);
    }
    // An empty transducer name is replaced by "TDH-39" in the caller's variable. The tone call
    // still returns 0, not the 7 of the TDH-39 row, while the click call below does use the new
    // name and returns 30.
    QString vazio;
    EXPECT_EQ(gfun__correcao_db_nhl(vazio, "tom", 1000), 0);
    EXPECT_EQ(vazio, "TDH-39");
    QString vazio2;
    EXPECT_EQ(gfun__correcao_db_nhl(vazio2, "click", 0), 30);
    EXPECT_EQ(vazio2, "TDH-39");

    platform::PromptScript script;
    // An unknown transducer gives 0 for a click too, but here the missing row is also reported in
    // one message.
    QString sem_linha = "NINGUEM";
    EXPECT_EQ(gfun__correcao_db_nhl(sem_linha, "click", 0), 0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.message_texts().at(0).endsWith(
        ") in procedure gfun__correcao_db_nhl of Módulo bas__22_funcoes_gerais"));
}

TEST_F(Intensity, NhlCorrectionFromTheDatabaseTable)
{
    testsupport::TempDir dir;
    {
        // The inner block ends the life of db and q before the connection is removed at the end of
        // the test. Qt requires that no QSqlDatabase or QSqlQuery still uses a connection when
        // removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "relacao_teste");
        db.setDatabaseName(dir.file("t.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Relacao_dB (str_fone_tipo TEXT, str_frequencia TEXT, str_NHL TEXT)"));
        ASSERT_TRUE(q.prepare("INSERT INTO Relacao_dB VALUES (?, ?, ?)"));
        // Inserted out of order: the tone rows are ordered by their number.
        for (const auto& l : std::vector<LinhaRelacaoDb>{{"TDH-39", "5000", "13"}, {"TDH-39", "2000", "9"},
                                                         {"TDH-39", "click", "30"}, {"TDH-39", "3150", "10"},
                                                         {"O'Brien", "click", "1"}, {"B-71", "click", "51"}}) {
            q.addBindValue(l.str_fone_tipo);
            q.addBindValue(l.str_frequencia);
            q.addBindValue(l.str_NHL);
            ASSERT_TRUE(q.exec());
        }
    }
    // The row source set by SetUp must be cleared first, so that the lookups read the table
    // through the named connection.
    device::set_fonte_relacao_db(nullptr);
    device::set_conexao_relacao_db("relacao_teste");
    QString fone = "TDH-39";
    EXPECT_EQ(gfun__correcao_db_nhl(fone, "tom", 3000), 10);
    EXPECT_EQ(gfun__correcao_db_nhl(fone, "click", 0), 30);
    QString apostrofo = "O'Brien";  // a quote in the name is a value, not SQL
    EXPECT_EQ(gfun__correcao_db_nhl(apostrofo, "click", 0), 1);
    QStringList lista{"já"};
    gfun__carrega_nome_fones(lista);
    // Names are appended after what the list already holds, sorted and without repeats: TDH-39 has
    // four rows in the table but appears once.
    EXPECT_EQ(lista, (QStringList{"já", "B-71", "O'Brien", "TDH-39"}));
    device::set_conexao_relacao_db("cnt_banco");
    // The connection name is set back before this one is removed, so later lookups don't refer to
    // a connection that is gone.
    QSqlDatabase::removeDatabase("relacao_teste");
}

TEST_F(Intensity, TransducerList)
{
    QStringList lista{"primeiro"};
    gfun__carrega_nome_fones(lista);
    // The source supplies TDH-39 first, so the order expected here comes from sorting, not from
    // the order of the rows.
    EXPECT_EQ(lista, (QStringList{"primeiro", "B-71", "E-A-RTONE 3A", "TDH-39", "TESTE"}));
}

TEST_F(Intensity, ToneCaptions)
{
    struct Caso {
        QString legenda;
        int hz;
        QString limpa;
    };
    const Caso casos[] = {
        {"Tom 500 Hz", 500, "500"},  {"tom 500 hz", 500, "500"},   {"Tom de 500 Hz", 500, "500"},
        {"Tom 8000 Hz", 8000, "8000"}, {"Tom 250 Hz", 250, "250"}, {"1000", 1000, "1000"},
    };
    for (const Caso& c : casos) {
        platform::PromptScript script;
        QString legenda = c.legenda;
        EXPECT_EQ(gfun__retorna_freq_tom(legenda), c.hz) << c.legenda.toStdString();
        // The call also rewrites the caption to its bare digits. Calling it again on "500" must
        // therefore give 500 once more.
        EXPECT_EQ(legenda, c.limpa);
        EXPECT_EQ(gfun__retorna_freq_tom(legenda), c.hz);
        EXPECT_TRUE(script.asked().empty());
    }
    // A caption without digits, or a null one, gives 0 and one message naming the procedure and
    // module.
    for (const QString& ruim : {QString("---"), QString()}) {
        platform::PromptScript script;
        QString legenda = ruim;
        EXPECT_EQ(gfun__retorna_freq_tom(legenda), 0);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(script.message_texts().at(0).contains("gfun__retorna_freq_tom"));
        EXPECT_TRUE(script.message_texts().at(0).contains("bas__22_funcoes_gerais"));
    }
}

TEST_F(Intensity, CalibrationReminder)
{
    // The calibration lasts 365 days, so every limit below is counted from this date: day 335
    // leaves 30 days and is silent, day 336 leaves 29 and brings the reminder, day 365 leaves 0
    // and still reminds, and day 366 is one day expired.
    const QDate calibracao(2025, 1, 10);
    g_str_data_calibracao = calibracao.toString("dd/MM/yyyy");
    // Both texts are compared whole, so line breaks and spacing, including the double space before
    // the number in the second one, are part of the expected result.
    const QString dias_restantes = "Importante: Faltam %1 dias para expirar a data de calibração do KELTO.\r\n"
                                   "Entre em contato o mais breve possível com a QUENDRALI e\r\n"
                                   "agende a calibração de seu equipamento.";
    const QString expirado = "Atenção: É altamente aconselhável que seja realizada a Calibração do Módulo KELTO.\r\n"
                             "A data de calibração já expirou há  %1 dias.\r\n"
                             "Entre em contato o mais breve possível com a QUENDRALI e\r\n"
                             "agende a calibração de seu equipamento.";
    {
        platform::PromptScript script;
        gsub__verifica_calibracao(calibracao.addDays(335));
        gsub__verifica_calibracao(calibracao.addDays(-20));  // a date in the future
        EXPECT_TRUE(script.asked().empty());
    }
    {
        platform::PromptScript script;
        gsub__verifica_calibracao(calibracao.addDays(336));
        gsub__verifica_calibracao(calibracao.addDays(340));  // once per run
        EXPECT_EQ(script.message_texts(), QStringList{dias_restantes.arg(29)});
        EXPECT_EQ(script.messages().at(0).style, platform::vbInformation);
        EXPECT_TRUE(g_boo_aviso_calibracao_exibido);
    }
    {
        // The reminder has already been shown, so its flag must be cleared for the day 365 case to
        // show it again.
        g_boo_aviso_calibracao_exibido = false;
        platform::PromptScript script;
        gsub__verifica_calibracao(calibracao.addDays(365));
        EXPECT_EQ(script.message_texts(), QStringList{dias_restantes.arg(0)});
    }
    {
        platform::PromptScript script;
        gsub__verifica_calibracao(calibracao.addDays(366));
        // The once-per-run flag holds back the reminder but not the expiry warning, so two calls
        // give two messages.
        gsub__verifica_calibracao(calibracao.addDays(366));  // every time
        EXPECT_EQ(script.message_texts(), (QStringList{expirado.arg(1), expirado.arg(1)}));
        EXPECT_EQ(script.messages().at(0).style, platform::vbExclamation);
    }
    // No date (no device file): nothing at all.
    for (const QString& vazia : {QString(), QString("   ")}) {
        // At 400 days a valid date would bring the expiry warning, so the silence is due to the
        // blank date. Spaces alone count as blank.
        g_str_data_calibracao = vazia;
        platform::PromptScript script;
        gsub__verifica_calibracao(calibracao.addDays(400));
        EXPECT_TRUE(script.messages().empty());
    }
    // Text that is present but is no real date, such as 31 February, is reported as an error
    // instead of being passed over like a blank one.
    for (const QString& ruim : {QString("31/02/2025"), QString("sem data")}) {
        g_str_data_calibracao = ruim;
        // The flag is saved to show that a failed date check leaves it unchanged, whatever value
        // the earlier steps gave it.
        const bool antes = g_boo_aviso_calibracao_exibido;
        platform::PromptScript script;
        gsub__verifica_calibracao(calibracao.addDays(400));
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(script.message_texts().at(0).contains("gsub__verifica_calibracao"));
        EXPECT_EQ(g_boo_aviso_calibracao_exibido, antes);
    }
}
