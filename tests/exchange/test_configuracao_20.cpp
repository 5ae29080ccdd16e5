// Exam configurations of version 2.0 archives: a small database in the 2.0
// layout on the auxiliary connection, each row converted into a new
// installed configuration.
#include "exchange_fixture.h"
#include "jet_escritor.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/configuracao_20.h"
#include "exchange/leitor_jet.h"
#include "exchange/arquivo_troca.h"
#include "exchange/roteiros_troca.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "protocols/roteiros_comandos.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantHash>

using namespace extest;

namespace {

// The installed columns grouped by the kind of stimulus they describe. A conversion fills one
// group and writes "---" in the other two, so a case for a click, for example, lists kTom +
// kTrapezio as the columns that do not apply.
const QStringList kTom = {"Str_Tom_Envoltoria", "Str_Tom_Polaridade", "Str_Tom_Frequencia", "Str_Tom_Ciclos",
                          "Str_Tom_Subida",     "Str_Tom_Descida",    "Str_Tom_Plato"};
const QStringList kTrapezio = {"Str_Trapezio_Polaridade", "Str_Trapezio_Duracao", "Str_Trapezio_Subida",
                               "Str_Trapezio_Descida", "Str_Trapezio_Plato"};
const QStringList kClick = {"Str_Click_Polaridade", "Str_Click_Duracao"};

// Writes a 2.0 database with SQLite, opens it on the auxiliary connection and reads the converted
// rows back from the main one. A test calls arquivo() before the converter, which is handed a key
// and no path, and then looks up the returned key with instalada(). The tests of a whole import
// use arquivo_roteiros_20() instead and leave the opening to the import.
class Configuracao20 : public ExchangeDb {
protected:
    // Writes a database in the 2.0 layout at `caminho`: its
    // configuracao_exame with these rows (keys 1, 2, ...; each row the
    // click row with its changes), then the statements `extra`.
    static void banco_20(const QString& caminho, const QList<QVariantHash>& mudancas, const QString& sem_coluna = {},
                         const QStringList& extra = {})
    {
        {
            // A named connection of its own, so that writing the file disturbs neither the main
            // nor the auxiliary connection. The inner block makes `db` and `q` go out of scope
            // before removeDatabase(): Qt wants no QSqlDatabase or QSqlQuery alive on a connection
            // when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ex20");
            db.setDatabaseName(caminho);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(cria_configuracao_20(db, mudancas, sem_coluna));
            QSqlQuery q(db);
            for (const QString& e : extra)
                ASSERT_TRUE(q.exec(e)) << e.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase("ex20");
    }

    // The 2.0 archive database opened on the auxiliary connection.
    void arquivo(const QList<QVariantHash>& mudancas, const QString& sem_coluna = {})
    {
        const QString pasta = dir.file("IMPORT_ROT_101010");
        QDir().mkpath(pasta);
        // An ASSERT returns only from the function it stands in. Without this wrapper a failure
        // inside banco_20 would be recorded, but the code here would go on and open a half-written
        // database.
        ASSERT_NO_FATAL_FAILURE(banco_20(pasta + "/EX_ROTEIRO_QVR.MDB", mudancas, sem_coluna));
        gsub__conecta_bd_auxiliar(pasta, "\\EX_ROTEIRO_QVR.MDB");
        // The connecting call above gives no result that is looked at, so a failed opening is
        // caught here rather than as a puzzling 0 from the converter.
        ASSERT_TRUE(database::auxiliary_connection_open());
    }

    // A whole version 2.0 protocol archive, written under `zip`: three
    // configurations (1 a click, 2 a trapezoid tone, 3 a click without its
    // polarity, which the converter refuses), the protocols "Limiar", "Vazio"
    // and "Já aqui" and the exam rows `exames` (Numero_de_Vezes, id_canal,
    // id_configuracao_exame, id_exame, id_roteiro, id_roteiro_dados), in the
    // older layout's column order.
    void arquivo_roteiros_20(const QString& zip, const QString& exames)
    {
        const QString banco = dir.file("montagem/EX_ROTEIRO_QVR.MDB");
        QDir().mkpath(dir.file("montagem"));
        // A test may build several archives in the same directory, as the refusal test does in its
        // loop. The file of the previous pass must go first, or CREATE TABLE would fail on the
        // tables it already holds.
        QFile::remove(banco);
        // The three hashes become configurations 1, 2 and 3 by their position. `exames` is pasted
        // as it stands after VALUES, so it must be one or more rows in parentheses, separated by
        // commas, with the values in the column order of the CREATE TABLE above. Protocol 6,
        // "Vazio", has no exam unless `exames` gives it one.
        ASSERT_NO_FATAL_FAILURE(banco_20(
            banco, {{}, {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", "Trapézio Rarefação"}}, {{"Polaridade_click", QVariant()}}},
            {},
            {"CREATE TABLE roteiros (id_roteiro INTEGER, nome TEXT, id_tipo_exame INTEGER)",
             "CREATE TABLE roteiros_dados (Numero_de_Vezes TEXT, id_canal INTEGER, id_configuracao_exame INTEGER, "
             "id_exame INTEGER, id_roteiro INTEGER, id_roteiro_dados INTEGER)",
             "INSERT INTO roteiros VALUES (4, 'Limiar', 1), (6, 'Vazio', 2), (8, 'Já aqui', 3)",
             "INSERT INTO roteiros_dados VALUES " + exames}));
        // The entry is named in lower case although the file on disk is in upper case; the archive
        // has to be recognised all the same.
        ASSERT_TRUE(write_zip(zip, {{"ex_roteiro_qvr.mdb", testsupport::read_file(banco)}}));
    }

    // Reads one installed configuration into a hash of column to value. Column names are put in
    // lower case, so a lookup must use lower case too. A key without a row gives an empty hash,
    // and a column holding Null stays in the hash as a null value. Since value() also returns a
    // null for a column that is absent, a test that expects Null must first check that the hash is
    // not empty.
    static QVariantHash instalada(int32_t chave)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?");
        q.addBindValue(chave);
        EXPECT_TRUE(q.exec());
        QVariantHash h;
        if (q.next())
            for (int k = 0; k < q.record().count(); ++k)
                h[q.record().fieldName(k).toLower()] = q.value(k);
        return h;
    }
};

// One conversion: what is changed in the 2.0 click row, and what the installed row must then hold.
// `esperado` needs only the columns the case is about, and column names may keep their usual
// capitals because they are put in lower case when compared.
struct Caso {
    const char* nome;
    QVariantHash mudancas;
    QVariantHash esperado;       // installed column -> value
    QStringList nada;             // columns that must read "---"
};

TEST_F(Configuracao20, EachRowBecomesANewInstalledConfiguration)
{
    // An invalid QVariant, which is bound as SQL Null: it empties a 2.0 column, which is not the
    // same input as an empty text.
    const QVariant nulo;
    // The position of a case is its key in the archive: the first is row 1. The first case spells
    // out the whole click mapping, the later ones what their change affects. Matching is exact: a
    // type other than "Click" is a tone, or a trapezoid if Tom_Tipo begins with "Trapézio", accent
    // included. The polarity is what follows that word, so "Trapézio Compressão" gives
    // "Compressao", while a bare "Trapézio" is kept as its own polarity. Rates are stored in
    // tenths: 17.1 becomes "171". An empty right notch copies the left one; an empty left notch
    // does not copy the right.
    const std::vector<Caso> casos = {
        {"click rarefação", {},
         {{"Str_Tipo_Estimulo", "Click"}, {"Str_Click_Polaridade", "Rarefacao"}, {"Str_Click_Duracao", "100"},
          {"Str_Ouvido", "Direito"}, {"Str_Frequencia", "211"}, {"Str_Promediacoes", "2000"},
          {"Str_Estimulo", "80"}, {"Str_Mascaramento", "40"}, {"Str_Limite_Ruido", "90"},
          {"Str_Janela_Temporal", "10ms"}, {"Str_Promediacao_Interna", "4"}, {"Str_Taxa_Aquisicao", "20000"},
          {"Str_Canal_Esquerdo_Fundo_Escala", "50"}, {"Str_Canal_Esquerdo_Filtro_Passa_Altas", "100"},
          {"Str_Canal_Esquerdo_Filtro_Passa_Baixas", "3000"}, {"Str_Canal_Esquerdo_Filtro_Notch", "SIM"},
          {"Str_Canal_Direito_Fundo_Escala", "25"}, {"Str_Canal_Direito_Filtro_Passa_Altas", "30"},
          {"Str_Canal_Direito_Filtro_Passa_Baixas", "1500"}, {"Str_Canal_Direito_Filtro_Notch", "NAO"}},
         kTom + kTrapezio},
        {"click compressão", {{"Polaridade_click", "Compressão"}}, {{"Str_Click_Polaridade", "Compressao"}}, {}},
        {"click alternada", {{"Polaridade_click", "Alternada"}}, {{"Str_Click_Polaridade", "Alternada"}}, {}},
        {"lower-case polarity kept", {{"Polaridade_click", "rarefação"}}, {{"Str_Click_Polaridade", "rarefação"}}, {}},
        {"lower-case click is a tone", {{"Estimulo_Tipo", "click"}},
         {{"Str_Tipo_Estimulo", "Tom"}, {"Str_Tom_Envoltoria", "Blackman"}, {"Str_Tom_Polaridade", "Compressao"},
          {"Str_Tom_Frequencia", "1000"}, {"Str_Tom_Ciclos", "4"}, {"Str_Tom_Subida", "2"},
          {"Str_Tom_Descida", "2"}, {"Str_Tom_Plato", "0"}},
         kClick + kTrapezio},
        {"trapezoid", {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", "Trapézio Compressão"}},
         {{"Str_Tipo_Estimulo", "Trapezio"}, {"Str_Trapezio_Polaridade", "Compressao"},
          {"Str_Trapezio_Duracao", "4"}, {"Str_Trapezio_Subida", "2"}, {"Str_Trapezio_Descida", "2"},
          {"Str_Trapezio_Plato", "0"}},
         kClick + kTom},
        {"trapezoid without polarity", {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", "Trapézio"}},
         {{"Str_Tipo_Estimulo", "Trapezio"}, {"Str_Trapezio_Polaridade", "Trapézio"}}, {}},
        {"unaccented trapezoid is a tone", {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", "Trapezio Rarefação"}},
         {{"Str_Tipo_Estimulo", "Tom"}, {"Str_Tom_Envoltoria", "Trapezio Rarefação"}}, kTrapezio},
        {"blank before trapezoid is a tone", {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", " Trapézio"}},
         {{"Str_Tipo_Estimulo", "Tom"}, {"Str_Tom_Envoltoria", " Trapézio"}}, {}},
        {"rate 17,1", {{"Estimulo_Frequencia", 17.1}}, {{"Str_Frequencia", "171"}}, {}},
        {"empty left notch and gain", {{"Canal_1_Notch", nulo}, {"Canal_2_Ganho", nulo}},
         {{"Str_Canal_Esquerdo_Filtro_Notch", "---"}, {"Str_Canal_Direito_Filtro_Notch", "NAO"},
          {"Str_Canal_Direito_Fundo_Escala", "---"}}, {}},
        {"empty right notch repeats the left", {{"Canal_2_Notch", nulo}},
         {{"Str_Canal_Direito_Filtro_Notch", "SIM"}}, {}},
        {"both notches empty", {{"Canal_1_Notch", nulo}, {"Canal_2_Notch", nulo}},
         {{"Str_Canal_Esquerdo_Filtro_Notch", "---"}, {"Str_Canal_Direito_Filtro_Notch", "---"}}, {}},
        {"notch zero and unknown", {{"Canal_1_Notch", 0}, {"Canal_2_Notch", 7}},
         {{"Str_Canal_Esquerdo_Filtro_Notch", "NAO"}, {"Str_Canal_Direito_Filtro_Notch", "---"}}, {}},
        // A value left empty: what this program writes where a setting does
        // not apply; a window, that of a new BERA trace (the current one).
        {"empty window", {{"Janela_analise", nulo}}, {{"Str_Janela_Temporal", "20ms"}}, {}},
        {"empty window text", {{"Janela_analise", ""}}, {{"Str_Janela_Temporal", "20ms"}}, {}},
        {"empty masking, noise limit, click duration",
         {{"Ruido_Intensidade", nulo}, {"Ruido_Limite", nulo}, {"Estimulo_Duracao", nulo}},
         {{"Str_Mascaramento", "---"}, {"Str_Limite_Ruido", "---"}, {"Str_Click_Duracao", "---"}}, {}},
        {"empty tone frequency, cycles, plateau",
         {{"Estimulo_Tipo", "Tom"}, {"Tom_Frequencia", nulo}, {"Tom_Duracao", nulo}, {"Tom_Plato", nulo}},
         {{"Str_Tipo_Estimulo", "Tom"}, {"Str_Tom_Frequencia", "---"}, {"Str_Tom_Ciclos", "---"},
          {"Str_Tom_Plato", "---"}, {"Str_Tom_Subida", "2"}},
         {}},
        {"empty trapezoid duration and plateau",
         {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", "Trapézio Compressão"}, {"Tom_Duracao", nulo}, {"Tom_Plato", nulo}},
         {{"Str_Tipo_Estimulo", "Trapezio"}, {"Str_Trapezio_Duracao", "---"}, {"Str_Trapezio_Plato", "---"}}, {}},
        // Converted without a trace (a protocol's exam), an ear says it
        // does not apply.
        {"empty ear", {{"Estimulo_Ouvido", nulo}}, {{"Str_Ouvido", "---"}}, {}},
    };
    // The rows go in the order of the cases, which is what lets the loop below find the archive
    // row of a case by counting.
    QList<QVariantHash> linhas;
    for (const Caso& c : casos)
        linhas << c.mudancas;
    ASSERT_NO_FATAL_FAILURE(arquivo(linhas));
    // Takes key 1 in the installed table before anything is converted, so that archive keys and
    // installed keys differ by one and cannot be mistaken for each other.
    configuracao(1, "Tracado", "já instalada");

    // Columns that must read "---" after each conversion here, whatever the stimulus: the
    // paradigm, the rare and frequent tones and channels 3 and 4. They are checked together with
    // the case's own `nada`.
    const QStringList sempre_nada = {
        "Str_Paradigma", "Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Raro_Frequencia",
        "Str_Tom_Raro_Ciclos", "Str_Tom_Raro_Subida", "Str_Tom_Raro_Descida", "Str_Tom_Raro_Plato",
        "Str_Tom_Freq_Envoltoria", "Str_Tom_Freq_Frequencia", "Str_Tom_Freq_Ciclos", "Str_Tom_Freq_Subida",
        "Str_Tom_Freq_Descida", "Str_Tom_Freq_Plato", "Str_Canal_3_Fundo_Escala", "Str_Canal_3_Filtro_Passa_Altas",
        "Str_Canal_3_Filtro_Passa_Baixas", "Str_Canal_3_Filtro_Notch", "Str_Canal_4_Fundo_Escala",
        "Str_Canal_4_Filtro_Passa_Altas", "Str_Canal_4_Filtro_Passa_Baixas", "Str_Canal_4_Filtro_Notch"};
    const QString janela_antes = g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO];
    // The settings are global, so the window is fixed here for the cases with an empty one. It
    // differs from the "10ms" of the click row, which shows whether a window came from the archive
    // or from the settings.
    g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = "20ms";
    // Puts the window back in a destructor because the ASSERT in the loop can leave the test
    // early; a plain assignment at the end would then be skipped and the later tests would run
    // with the changed setting.
    struct restaura {
        QString janela;
        ~restaura() { g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = janela; }
    } restaura_janela{janela_antes};
    int32_t id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        // Keys go on from the installed table's largest, never the archive's.
        const int32_t chave = exchange::gfun__importa_configuracao_exame_versao_2_0(id, "Roteiro");
        // Archive row 1 gets installed key 2, row 2 gets key 3, and so on. This is an ASSERT
        // because one failed conversion takes no key and would shift the keys of the cases after
        // it, burying the real failure under false ones.
        ASSERT_EQ(chave, id + 1);
        const QVariantHash h = instalada(chave);
        EXPECT_EQ(h.value("str_tipo_exame").toString(), "Roteiro");
        EXPECT_EQ(h.value("str_tipo_de_fone").toString(), "TDH-39");
        for (auto it = c.esperado.begin(); it != c.esperado.end(); ++it) {
            const QVariant v = h.value(it.key().toLower());
            // Null and an empty text both read as "" through toString(), so the null state is
            // compared separately. It also catches a column name that does not exist, which comes
            // back as null.
            EXPECT_EQ(v.isNull(), it.value().isNull()) << it.key().toStdString();
            EXPECT_EQ(v.toString(), it.value().toString()) << it.key().toStdString();
        }
        for (const QString& col : sempre_nada + c.nada)
            EXPECT_EQ(h.value(col.toLower()).toString(), "---") << col.toStdString();
        // The loader opens no trace with an empty configuration column.
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
    }
    // Values left empty or not recognised are converted quietly: the whole run of cases must not
    // have shown a single message.
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
}

// Converted for a trace, an empty ear takes the ear of the trace's signals
// and an empty window that of a new trace of the trace's exam type.
TEST_F(Configuracao20, ForATraceAnEmptyEarAndWindowComeFromTheTrace)
{
    const QVariant nulo;
    // Row 1 has a Null ear, row 2 an ear of empty text and row 3 keeps the "Direito" of the click
    // row; the window is Null in the three of them.
    ASSERT_NO_FATAL_FAILURE(arquivo({{{"Estimulo_Ouvido", nulo}, {"Janela_analise", nulo}},
                                     {{"Estimulo_Ouvido", ""}, {"Janela_analise", nulo}},
                                     {{"Janela_analise", nulo}}}));
    const QString bera = g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO];
    const QString mlr = g_ini.exame[EXAME_MLR].str_janela_temporal[CANAL_ESQUERDO];
    // Two different windows, so that the result tells which exam type's setting was used.
    g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = "20ms";
    g_ini.exame[EXAME_MLR].str_janela_temporal[CANAL_ESQUERDO] = "50ms";
    // The last two arguments are the ear of the trace's signals and its exam type. Type 2 must
    // give the MLR window, type 1 the BERA one, and 12 stands for a type that no trace has.
    const QVariantHash a = instalada(exchange::gfun__importa_configuracao_exame_versao_2_0(1, "Tracado", "Esquerdo", 2));
    const QVariantHash b = instalada(exchange::gfun__importa_configuracao_exame_versao_2_0(2, "Tracado", "Ambos", 1));
    const QVariantHash c = instalada(exchange::gfun__importa_configuracao_exame_versao_2_0(3, "Tracado", "Esquerdo", 12));
    // Restored before the first check. Nothing between the change and this point can leave the
    // test early, so no guard object is needed; an ASSERT added in between would need one.
    g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = bera;
    g_ini.exame[EXAME_MLR].str_janela_temporal[CANAL_ESQUERDO] = mlr;
    EXPECT_EQ(a.value("str_ouvido").toString(), "Esquerdo");
    EXPECT_EQ(a.value("str_janela_temporal").toString(), "50ms");
    EXPECT_EQ(b.value("str_ouvido").toString(), "Ambos");
    EXPECT_EQ(b.value("str_janela_temporal").toString(), "20ms");
    // A named ear stays; a type no trace has gives BERA's window.
    EXPECT_EQ(c.value("str_ouvido").toString(), "Direito");
    EXPECT_EQ(c.value("str_janela_temporal").toString(), "20ms");
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
}

// A trace is listed by its rate, which "---" is not: a rate left empty
// (Null, or an empty text) stays empty, for the import to refuse the row
// as damaged, as it refuses any stored rate without a value.
TEST_F(Configuracao20, AnEmptyRateStaysEmpty)
{
    // Two inputs with one expected result: the empty text must also end up as Null in the
    // installed row, not as a text of length zero.
    const std::pair<const char*, QVariant> vazias[] = {{"Null", QVariant()}, {"empty text", QString("")}};
    for (const auto& [nome, taxa] : vazias) {
        SCOPED_TRACE(nome);
        // Both passes write the same path. The auxiliary connection of the previous pass has to be
        // closed before its file is removed and written again; on the first pass nothing is open
        // yet.
        if (database::auxiliary_connection_open())
            gsub__desconecta_bd_auxiliar();
        QFile::remove(dir.file("IMPORT_ROT_101010/EX_ROTEIRO_QVR.MDB"));
        ASSERT_NO_FATAL_FAILURE(arquivo({{{"Estimulo_Frequencia", taxa}}}));
        script.clear();
        const QVariantHash h = instalada(exchange::gfun__importa_configuracao_exame_versao_2_0(1, "Tracado"));
        // An instalada() that found no row would give a null rate too, and the next check would
        // pass for the wrong reason.
        ASSERT_FALSE(h.isEmpty());
        EXPECT_TRUE(h.value("str_frequencia").isNull());
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    }
}

TEST_F(Configuracao20, TheGivenExamTypeIsStoredAndTheArchiveKeyIsNotReused)
{
    // The inner braces are one row without changes, not an empty list: the archive holds the click
    // configuration under key 1.
    ASSERT_NO_FATAL_FAILURE(arquivo({{}}));
    // With the installed table empty the numbering starts at 1. Converting the same archive row
    // again must add a second configuration with key 2, neither returning the first one nor
    // failing on a duplicate key.
    exec("DELETE FROM Configuracao_Exame");
    EXPECT_EQ(exchange::gfun__importa_configuracao_exame_versao_2_0(1, "Tracado"), 1);
    EXPECT_EQ(exchange::gfun__importa_configuracao_exame_versao_2_0(1, "Tracado"), 2);
    EXPECT_EQ(instalada(2).value("str_tipo_exame").toString(), "Tracado");
}

// One conversion that must fail: either through the content of the row, changed by `mudancas`, or
// through the layout, when `sem_coluna` names a 2.0 column to leave out of the table.
struct Falha {
    const char* nome;
    QVariantHash mudancas;
    const char* sem_coluna;
};

TEST_F(Configuracao20, FailuresGiveZeroOneBoxAndNoRow)
{
    // The failures arise in different places: a value the click needs, a text where a number is
    // expected, and a column that cannot be read at all. The caller must see the same outcome for
    // the three.
    const std::vector<Falha> falhas = {
        {"click without polarity", {{"Polaridade_click", QVariant()}}, ""},
        {"rate that is no number", {{"Estimulo_Frequencia", "depressa"}}, ""},
        {"2.0 column missing", {}, "Tom_Plato"},
    };
    for (const Falha& f : falhas) {
        SCOPED_TRACE(f.nome);
        if (database::auxiliary_connection_open())
            gsub__desconecta_bd_auxiliar();
        QFile::remove(dir.file("IMPORT_ROT_101010/EX_ROTEIRO_QVR.MDB"));
        ASSERT_NO_FATAL_FAILURE(arquivo({f.mudancas}, f.sem_coluna));
        // Messages and the copy of the main database are taken after the archive is ready, so that
        // what is compared below is the work of the converter alone.
        script.clear();
        const QString antes = dump_main();
        EXPECT_EQ(exchange::gfun__importa_configuracao_exame_versao_2_0(1, "Roteiro"), 0);
        // Must be an ASSERT, since the next line reads the first message of the list.
        ASSERT_EQ(script.message_texts().size(), 1);
        EXPECT_TRUE(script.message_texts()[0].contains("gfun__importa_configuracao_exame_versao_2_0"));
        EXPECT_EQ(dump_main(), antes);
    }
}

// A 2.0 archive as version 2.0 wrote it: a Jet file whose numbers are
// Singles (17.1 stored as a Single is 17.1000003814697...). Each becomes
// text as a Single is written, seven significant digits, never with the
// noise of its widening; a Double keeps its own digits.
TEST_F(Configuracao20, JetSinglesBecomeTextAsTheSinglesTheyAre)
{
    // The fractions set below have no exact binary form, so widening a Single to a Double changes
    // their digits: 0.3 becomes 0.30000001192... and 0.7 becomes 0.69999998807... Values such as
    // 0.5 would pass even if the conversion were wrong.
    QVariantHash linha = linha_click_20();
    linha["Estimulo_Frequencia"] = 17.1;
    linha["Canal_1_Ganho"] = 0.3;
    linha["Canal_2_Ganho"] = 0.7;
    linha["Canal_1_Passa_Altas"] = 0.1;
    linha["Ruido_Limite"] = 2.7;
    linha["Canal_2_Passa_Altas"] = 0.3;
    // This column holds the same 0.3 as Canal_1_Ganho but is stored as a Double. Both must read
    // "0,3", one by rounding to seven digits and the other by its own digits.
    const QStringList duplos{"Canal_2_Passa_Altas"};
    // `colunas` and `valores` are filled in step, the key first: the value at a position belongs
    // to the column at that position.
    std::vector<jetesc::coluna> colunas{{"id_Configuracao_exame", jetesc::tipo::inteiro_longo}};
    QVariantList valores{1};
    QStringList nomes = linha.keys();
    // The keys of a QHash come in no fixed order; sorting them gives the written table the same
    // column order on each run.
    nomes.sort();
    for (const QString& c : nomes) {
        const QVariant v = linha.value(c);
        // A text stays a text and the columns in `duplos` become Doubles. Any other value becomes
        // a Single, whole numbers included, so 2000 averages must still come out as "2000" and not
        // with decimals.
        colunas.push_back({c, v.typeId() == QMetaType::QString ? jetesc::tipo::texto
                              : duplos.contains(c)             ? jetesc::tipo::duplo
                                                               : jetesc::tipo::simples});
        valores << v;
    }
    const QByteArray jet = jetesc::escreve({{"configuracao_exame", colunas, {valores}}});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString pasta = dir.file("IMPORT_ROT_101010");
    QDir().mkpath(pasta);
    ASSERT_TRUE(testsupport::write_file(pasta + "/roteiros.mdb", jet));
    QString erro;
    // The Jet file is not opened directly: the copy made here carries the name that the auxiliary
    // connection opens below.
    ASSERT_TRUE(exchange::copia_jet_isolada(pasta + "/roteiros.mdb", pasta + "/EX_ROTEIRO_QVR.MDB", &erro))
        << erro.toStdString();
    gsub__conecta_bd_auxiliar(pasta, "\\EX_ROTEIRO_QVR.MDB");
    ASSERT_TRUE(database::auxiliary_connection_open());

    const int32_t chave = exchange::gfun__importa_configuracao_exame_versao_2_0(1, "Roteiro");
    ASSERT_NE(chave, 0) << script.message_texts().join('\n').toStdString();
    const QVariantHash h = instalada(chave);
    // The texts use a decimal comma. The rate has none because it is stored in tenths: 17.1 gives
    // "171", and the noise of the Single must not show after the multiplication.
    const std::vector<std::pair<const char*, const char*>> esperados{
        {"Str_Frequencia", "171"},
        {"Str_Canal_Esquerdo_Fundo_Escala", "0,3"},
        {"Str_Canal_Direito_Fundo_Escala", "0,7"},
        {"Str_Canal_Esquerdo_Filtro_Passa_Altas", "0,1"},
        {"Str_Limite_Ruido", "2,7"},
        {"Str_Canal_Direito_Filtro_Passa_Altas", "0,3"},
        {"Str_Promediacoes", "2000"},
        {"Str_Estimulo", "80"},
        {"Str_Canal_Esquerdo_Filtro_Notch", "SIM"},
        {"Str_Canal_Direito_Filtro_Notch", "NAO"},
        {"Str_Taxa_Aquisicao", "20000"},
    };
    for (const auto& [coluna, valor] : esperados)
        EXPECT_EQ(h.value(QString(coluna).toLower()).toString(), QString(valor)) << coluna;
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
}

TEST_F(Configuracao20, AnIdNotInTheArchiveGivesZeroQuietly)
{
    // One unchanged row, so key 1 is the only one in the archive and key 2 is missing.
    ASSERT_NO_FATAL_FAILURE(arquivo({{}}));
    const QString antes = dump_main();
    // A missing key gives 0 like a failed conversion, but without a message. A caller that needs
    // the configuration has to report the reason itself, as the import does when it names
    // Id_Configuracao_Exame=99 further down.
    EXPECT_EQ(exchange::gfun__importa_configuracao_exame_versao_2_0(2, "Roteiro"), 0);
    EXPECT_TRUE(script.message_texts().isEmpty());
    EXPECT_EQ(dump_main(), antes);
}

// Its exam rows carry only what the older layout had, in another column
// order, and their configurations are converted, one per exam.
TEST_F(Configuracao20, AVersion20ArchiveIsListedAndImported)
{
    const QString zip = dir.file("ex_roteiro_20.zip");
    // Read by the older column order, the first row is exam 5 of protocol 4 with configuration 2,
    // channel 1, run 2 times, under key 10. Configuration 1 is used by two exams, one of "Limiar"
    // and one of "Já aqui". Configuration 3, which the converter refuses, is used by none, so it
    // must not get in the way of the import.
    ASSERT_NO_FATAL_FAILURE(
        arquivo_roteiros_20(zip, "('2', 1, 2, 5, 4, 10), ('1', 2, 1, 7, 4, 11), ('3', 1, 1, 1, 8, 12)"));
    // The installed namesake differs from the archive's "Já aqui" in capitals only and must still
    // count as the same protocol. It comes with an exam and a configuration of its own, so that
    // the checks below can tell whether these go away with it.
    roteiro(3, "já AQUI", 1);
    exec("INSERT INTO roteiros_dados (id_roteiro_dados, id_roteiro, id_exame, Id_Configuracao_Exame, id_canal, "
         "Numero_de_vezes) VALUES (1, 3, 1, 1, 1, '1')");
    configuracao(1, "Roteiro", "do velho");
    const QString pasta = exchange::caminho_pasta(origem, "\\IMPORT_ROT_121212");
    const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(zip, pasta);
    ASSERT_EQ(a.situacao, exchange::arquivo_roteiros::listado);
    EXPECT_FALSE(a.versao_2_1);
    EXPECT_FALSE(exchange::banco_versao_2_1(a.arquivo_banco));
    ASSERT_EQ(a.roteiros.size(), 3u);

    // The answer is queued before the import, which asks its question while it runs. Yes lets it
    // replace the installed protocol, through the deleting function passed as the last argument.
    script.answer_msgbox(platform::vbYes);
    const int32_t r =
        exchange::fun__importar_roteiro(pasta, a.arquivo_banco, a.roteiros, roteiros::fun__excluir_roteiro);
    EXPECT_EQ(r, exchange::kImportacaoConcluida);
    // The namesake was asked about and replaced (its configuration with it).
    const QStringList mensagens = script.message_texts();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('\n').toStdString();
    EXPECT_TRUE(mensagens[0].contains(platform::LoadResString(31275))) << mensagens[0].toStdString();
    // Archive keys 4, 6 and 8 are not kept: "Já aqui" comes in first as 1, then "Limiar" as 2 and
    // "Vazio" as 3. Numbering starts again at 1 because the only installed protocol, key 3, was
    // deleted before. The inner SELECT sorts the rows for group_concat.
    EXPECT_EQ(scalar("SELECT group_concat(id_roteiro||'='||Nome||'/'||id_tipo_exame, ';') FROM "
                     "(SELECT * FROM roteiros ORDER BY id_roteiro)").toString(),
              "1=Já aqui/3;2=Limiar/1;3=Vazio/2");
    // The fields are key, protocol, exam, configuration, channel and number of times. Archive row
    // ('2', 1, 2, 5, 4, 10) thus becomes "2:2,5,2,1,2". A Null in any field would make the joined
    // text Null, and group_concat would leave the row out, so missing values show up as well.
    EXPECT_EQ(scalar("SELECT group_concat(id_roteiro_dados||':'||id_roteiro||','||id_exame||','||"
                     "Id_Configuracao_Exame||','||id_canal||','||Numero_de_vezes, ';') FROM "
                     "(SELECT * FROM roteiros_dados ORDER BY 1)").toString(),
              "1:1,1,1,1,3;2:2,5,2,1,2;3:2,7,3,2,1");
    // Archive configuration 1 is converted twice, as keys 1 and 3, because its two exams each get
    // a copy. The old configuration "do velho" had key 1; a row of type Roteiro with a click under
    // that key is the newly converted one.
    EXPECT_EQ(scalar("SELECT group_concat(Id_Configuracao_Exame||'='||Str_Tipo_Exame||'/'||Str_Tipo_Estimulo||'/'||"
                     "Str_Click_Polaridade||'/'||Str_Trapezio_Polaridade, ';') FROM "
                     "(SELECT * FROM Configuracao_Exame ORDER BY 1)").toString(),
              "1=Roteiro/Click/Rarefacao/---;2=Roteiro/Trapezio/---/Rarefacao;3=Roteiro/Click/Rarefacao/---");
}

// An exam whose configuration cannot be installed (the archive lacks it, or
// the converter refuses it) would be an exam of configuration 0, which no
// consultation could play or open: the archive is refused whole, the
// reason named once, and nothing of it is kept.
TEST_F(Configuracao20, AnExamWhoseConfigurationCannotBeInstalledRefusesTheArchive)
{
    // Both archives also hold an exam with configuration 2, which converts well. An unchanged main
    // database therefore shows that the good part is not kept either.
    const struct {
        const char* nome;
        const char* exames;
        const char* razao;  // what the one message names
    } casos[] = {
        {"not in the archive", "('2', 1, 2, 5, 4, 10), ('1', 1, 99, 2, 8, 13)", "Id_Configuracao_Exame=99"},
        {"refused by the converter", "('2', 1, 2, 5, 4, 10), ('3', 1, 3, 1, 8, 12)",
         "gfun__importa_configuracao_exame_versao_2_0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString zip = dir.file(QStringLiteral("ex_roteiro_20 %1.zip").arg(QString::fromLatin1(c.nome)));
        ASSERT_NO_FATAL_FAILURE(arquivo_roteiros_20(zip, QString::fromLatin1(c.exames)));
        const QString pasta = exchange::caminho_pasta(origem, "\\IMPORT_ROT_121212");
        const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(zip, pasta);
        ASSERT_EQ(a.situacao, exchange::arquivo_roteiros::listado);
        // Taken after the archive is listed and before it is imported, so the comparison covers
        // the import alone.
        const QString antes = dump_main();
        script.clear();
        EXPECT_EQ(exchange::fun__importar_roteiro(pasta, a.arquivo_banco, a.roteiros, roteiros::fun__excluir_roteiro),
                  exchange::kImportacaoFalhou);
        const QStringList mensagens = script.message_texts();
        // One message in both cases, though it comes from different places: the converter is
        // silent about a missing key, so the import names it, while a refused row has already been
        // reported by the converter and must not be reported again.
        ASSERT_EQ(mensagens.size(), 1) << mensagens.join('\n').toStdString();
        EXPECT_TRUE(mensagens[0].contains(QLatin1String(c.razao))) << mensagens[0].toStdString();
        EXPECT_EQ(dump_main(), antes);
        // A failed import must close the archive's database too; the next pass unpacks into the
        // same folder and opens it anew.
        EXPECT_FALSE(database::auxiliary_connection_open());
    }
}

} // namespace
