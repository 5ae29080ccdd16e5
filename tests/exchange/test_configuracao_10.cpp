// Exam configurations of version 1.0: coded exam, tone and amplifier texts
// decoded into new installed configuration rows.
#include "arquivo_10_fixture.h"
#include "exchange_fixture.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/configuracao_10.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantHash>

using namespace extest;
using arq10::codigos;
using arq10::texto_exame;

namespace {

// Eight spaces: a tone text that is present but blank, so the exam text alone decides the
// stimulus. An empty text is something else and makes the import fail.
const QByteArray kSemTom(8, ' ');
// The column groups of the three kinds of stimulus. A case puts the groups of the kinds it does
// not use in `nada`, where "---" is expected.
const QStringList kTom = {"Str_Tom_Envoltoria", "Str_Tom_Polaridade", "Str_Tom_Frequencia", "Str_Tom_Ciclos",
                          "Str_Tom_Subida",     "Str_Tom_Descida",    "Str_Tom_Plato"};
const QStringList kTrapezio = {"Str_Trapezio_Polaridade", "Str_Trapezio_Duracao", "Str_Trapezio_Subida",
                               "Str_Trapezio_Descida", "Str_Trapezio_Plato"};
const QStringList kClick = {"str_click_duracao", "Str_Click_Polaridade"};
// Columns that hold "---" for the click exam; they are checked in that case alone.
const QStringList kSempreNada = {
    "Str_Canal_3_Fundo_Escala", "Str_Canal_3_Filtro_Passa_Altas", "Str_Canal_3_Filtro_Passa_Baixas",
    "Str_Canal_3_Filtro_Notch", "Str_Canal_4_Fundo_Escala", "Str_Canal_4_Filtro_Passa_Altas",
    "Str_Canal_4_Filtro_Passa_Baixas", "Str_Canal_4_Filtro_Notch", "Str_Paradigma", "Str_Tom_Raro_Envoltoria",
    "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Raro_Frequencia", "Str_Tom_Raro_Ciclos", "Str_Tom_Raro_Subida",
    "Str_Tom_Raro_Descida", "Str_Tom_Raro_Plato", "Str_Tom_Freq_Envoltoria", "Str_Tom_Freq_Frequencia",
    "Str_Tom_Freq_Ciclos", "Str_Tom_Freq_Subida", "Str_Tom_Freq_Descida", "Str_Tom_Freq_Plato"};

// A tone text: code, then positions 2..9 (cycles 4 at 6-7, 1000 Hz at 8-9).
QByteArray tom(int codigo) { return codigos({codigo, 0, 0, 0, 0, 4, 0, 0xe8, 0x03}); }

// Runs the import with known settings. Both values are read by the import from the global g_ini as
// defaults, so they are fixed before each test and put back after it.
class Configuracao10 : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        // The old values are saved before they are overwritten. The window is set to 20ms, unlike
        // the 10ms the standard exam text gives, so a default can be told from a decoded window.
        limite_antes = g_ini.exame[EXAME_BERA].str_limite_ruido[CANAL_ESQUERDO];
        g_ini.exame[EXAME_BERA].str_limite_ruido[CANAL_ESQUERDO] = "90";
        janela_antes = g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO];
        g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = "20ms";
    }
    void TearDown() override
    {
        // The settings outlive the test, so they go back before the base class closes down; tests
        // that change them again rely on this.
        g_ini.exame[EXAME_BERA].str_limite_ruido[CANAL_ESQUERDO] = limite_antes;
        g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = janela_antes;
        ExchangeDb::TearDown();
    }
    // The exam's signals stored on the left channel only, unless `ouvido`.
    static int32_t importa(const QByteArray& exame, const QByteArray& tom_texto,
                           const QByteArray& amp = codigos({9, 12, 0, 1, 15, 8, 1, 0}),
                           const QString& ouvido = "Esquerdo")
    {
        // The slots start as null values, and the result of the decoding is ignored on purpose: an
        // amplifier text that is too short still lets the exam come in.
        exchange::configuracao_amplificador_10 a{};
        exchange::fun__retorna_configuracao_amplificador_versao_1_0(a, amp);
        exchange::configuracao_exame_10 trabalho{};
        return exchange::gfun__importa_configuracao_exame_versao_1_0(trabalho, a, exame, tom_texto, ouvido);
    }
    // The stored row as a map from lower-case column name to value. Callers must lower their keys
    // as well, because the columns mix spellings such as Str_Estimulo and str_ouvido. A missing
    // key gives an empty map.
    static QVariantHash linha(int32_t chave)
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
    QString limite_antes;
    QString janela_antes;
};

// `esperado` and `nada` need not cover the row: a column in neither of them is checked for holding
// a value and nothing more.
struct Caso {
    const char* nome;
    QByteArray exame;
    QByteArray tom;
    QVariantHash esperado;  // column -> text
    QStringList nada;       // columns holding "---", the text of a setting that does not apply
};

TEST_F(Configuracao10, CodedTextsBecomeTheseConfigurations)
{
    // The overrides are {position, byte}, counted from 1 as in the tone text. So {1, 0x20}, {2,
    // 0x4e} is 0x4e20 = 20000 averages, and {14, 255}, {15, 255} is an acquisition rate of 65535.
    // Values outside a range take a default: intensity 131 gives 105, masking 9 gives 85.
    const std::vector<Caso> casos = {
        {"click", texto_exame(), kSemTom,
         {{"Str_Promediacoes", "2000"}, {"Str_Frequencia", "171"}, {"Str_Tipo_Exame", "Tracado"},
          {"Str_Tipo_Estimulo", "Click"}, {"str_click_duracao", "100"}, {"Str_Click_Polaridade", "Alternada"},
          {"Str_Estimulo", "80"}, {"Str_Mascaramento", "40"}, {"str_ouvido", "Direito"},
          {"Str_Taxa_Aquisicao", "20000"}, {"Str_Promediacao_Interna", "4"}, {"Str_Limite_Ruido", "90"},
          {"Str_Janela_Temporal", "10ms"}, {"str_Tipo_de_Fone", "TDH-39"},
          {"Str_Canal_Esquerdo_Fundo_Escala", "1mV"}, {"Str_Canal_Direito_Fundo_Escala", "100µV"},
          {"Str_Canal_Esquerdo_Filtro_Passa_Altas", "0,1Hz"}, {"Str_Canal_Direito_Filtro_Passa_Altas", "0,5Hz"},
          {"Str_Canal_Esquerdo_Filtro_Passa_Baixas", "5000Hz"}, {"Str_Canal_Direito_Filtro_Passa_Baixas", "20Hz"},
          {"Str_Canal_Esquerdo_Filtro_Notch", "SIM"}, {"Str_Canal_Direito_Filtro_Notch", "NAO"}},
         kTom + kTrapezio + kSempreNada},
        {"outro with a blank tone", texto_exame({{5, 'o'}}), kSemTom, {{"Str_Tipo_Estimulo", "Outro"}},
         kClick + kTom + kTrapezio},
        {"the tone text decides over position 5", texto_exame({{5, 'x'}}), tom(0),
         {{"Str_Tipo_Estimulo", "Tom"}, {"Str_Tom_Envoltoria", "Hamming"}, {"Str_Tom_Polaridade", "Compressao"},
          {"Str_Tom_Frequencia", " 1000"}, {"Str_Tom_Ciclos", " 4"}},
         kClick + kTrapezio + QStringList{"Str_Tom_Subida", "Str_Tom_Descida", "Str_Tom_Plato"}},
        {"outro with a tone", texto_exame({{5, 'o'}}), tom(5),
         {{"Str_Tipo_Estimulo", "Tom"}, {"Str_Tom_Envoltoria", "Retangular"}}, kClick},
        {"hanning", texto_exame(), tom(1), {{"Str_Tom_Envoltoria", "Hanning"}}, {}},
        {"bartlett", texto_exame(), tom(2), {{"Str_Tom_Envoltoria", "Bartlett"}}, {}},
        {"blackman", texto_exame(), tom(3), {{"Str_Tom_Envoltoria", "Blackman"}}, {}},
        {"triangular", texto_exame(), tom(4), {{"Str_Tom_Envoltoria", "Triangular"}}, {}},
        {"trapezoid code 6 keeps the exam polarity", texto_exame({{10, 'r'}}), codigos({6, 0, 0, 30, 40, 30}),
         {{"Str_Tipo_Estimulo", "Trapezio"}, {"Str_Trapezio_Subida", "30"}, {"Str_Trapezio_Plato", "40"},
          {"Str_Trapezio_Descida", "30"}, {"Str_Trapezio_Polaridade", "Rarefacao"}},
         kClick + kTom + QStringList{"Str_Trapezio_Duracao"}},
        {"trapezoid code 7", texto_exame({{10, 'c'}}), codigos({7, 0, 0, 10, 80, 10}),
         {{"Str_Tipo_Estimulo", "Trapezio"}, {"Str_Trapezio_Polaridade", "Compressao"}, {"Str_Trapezio_Plato", "80"}},
         kClick + kTom + QStringList{"Str_Trapezio_Duracao"}},
        {"a digit is no tone code", texto_exame(), QByteArray("012345678"),
         {{"Str_Tipo_Estimulo", "Click"}, {"str_click_duracao", "100"}}, kTom + kTrapezio},
        {"window 15", texto_exame({{19, 15}}), kSemTom, {{"Str_Janela_Temporal", "20ms"}}, {}},
        // A window 1.0 named otherwise: the current one of BERA, as a new
        // trace has it; an ear without a name: that of the signals.
        {"window 20", texto_exame({{19, 20}}), kSemTom, {{"Str_Janela_Temporal", "20ms"}}},
        {"upper-case letters", texto_exame({{10, 'R'}, {13, 'E'}}), kSemTom,
         {{"Str_Click_Polaridade", "Rarefacao"}, {"str_ouvido", "Esquerdo"}}},
        {"compression, left", texto_exame({{10, 'c'}, {13, 'e'}}), kSemTom,
         {{"Str_Click_Polaridade", "Compressao"}, {"str_ouvido", "Esquerdo"}}, {}},
        {"both ears", texto_exame({{13, 'a'}}), kSemTom, {{"str_ouvido", "Ambos"}}, {}},
        {"intensity 0", texto_exame({{11, 0}}), kSemTom, {{"Str_Estimulo", "0"}}, {}},
        {"intensity 131 takes the default", texto_exame({{11, 131}}), kSemTom, {{"Str_Estimulo", "105"}}, {}},
        {"masking 9 takes the default", texto_exame({{12, 9}}), kSemTom, {{"Str_Mascaramento", "85"}}, {}},
        {"noise 0", texto_exame({{18, 0}}), kSemTom, {{"Str_Limite_Ruido", "90"}}, {}},
        {"noise 101", texto_exame({{18, 101}}), kSemTom, {{"Str_Limite_Ruido", "90"}}, {}},
        {"noise 100", texto_exame({{18, 100}}), kSemTom, {{"Str_Limite_Ruido", "100"}}, {}},
        {"acquisition rate has no range", texto_exame({{14, 255}, {15, 255}}), kSemTom,
         {{"Str_Taxa_Aquisicao", "65535"}}, {}},
        {"averages 0 and 20001 take the default", texto_exame({{1, 0}, {2, 0}, {3, 0xe9}, {4, 3}}), kSemTom,
         {{"Str_Promediacoes", "2000"}, {"Str_Frequencia", "171"}}, {}},
        {"averages 20000, rate 1000", texto_exame({{1, 0x20}, {2, 0x4e}, {3, 0xe8}, {4, 3}}), kSemTom,
         {{"Str_Promediacoes", "20000"}, {"Str_Frequencia", "1000"}}, {}},
        {"click of 49 takes the default", texto_exame({{6, 49}}), kSemTom, {{"str_click_duracao", "100"}}, {}},
        {"click of 1000", texto_exame({{6, 0xe8}, {7, 3}}), kSemTom, {{"str_click_duracao", "1000"}}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script.clear();
        const int32_t chave = importa(c.exame, c.tom);
        // A key of 0 means failure; going on would compare an empty map and report each column as
        // wrong.
        ASSERT_GT(chave, 0);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        const QVariantHash h = linha(chave);
        // Compared as text, so a number in the row and its text in the table count as equal.
        for (auto it = c.esperado.cbegin(); it != c.esperado.cend(); ++it)
            EXPECT_EQ(h.value(it.key().toLower()).toString(), it.value().toString()) << it.key().toStdString();
        for (const QString& n : c.nada)
            EXPECT_EQ(h.value(n.toLower()).toString(), "---") << n.toStdString();
        // Every column holds a value: the loader opens no trace with an
        // empty one.
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
    }
}

TEST_F(Configuracao10, TheFirstKeyOfAnEmptyTableIsOneAndNextOnesFollow)
{
    // Emptied first, because the key is made from the rows already there: with none the first is
    // 1, and the next follows it.
    exec("DELETE FROM Configuracao_Exame");
    EXPECT_EQ(importa(texto_exame(), kSemTom), 1);
    EXPECT_EQ(importa(texto_exame(), kSemTom), 2);
}

TEST_F(Configuracao10, TheNoiseDefaultIsTheCurrentBeraLeftLimit)
{
    // Replaces the "90" set in SetUp. The result must be 75, which shows that the default is
    // looked up at the time of the import and is not a constant.
    g_ini.exame[EXAME_BERA].str_limite_ruido[CANAL_ESQUERDO] = "75";
    EXPECT_EQ(linha(importa(texto_exame({{18, 0}}), kSemTom)).value("str_limite_ruido").toString(), "75");
}

TEST_F(Configuracao10, AFailedDecodingStoresNothingAndGivesZero)
{
    // Texts that are too short, a tone code outside the known ones, and numbers too large. 0x80e8
    // is 33000 and 200 * 256 + 4 is 51204, both above 32767, the largest signed 16-bit value.
    struct falha {
        const char* nome;
        QByteArray exame;
        QByteArray tom;
    } casos[] = {
        {"exam text of 19", texto_exame().left(19), kSemTom},
        {"empty tone text", texto_exame(), QByteArray()},
        {"tone text of 8", texto_exame(), tom(0).left(8)},
        {"other code, 8", texto_exame(), codigos({9, 0, 0, 0, 0, 0, 0, 0})},
        {"trapezoid of 5", texto_exame(), codigos({6, 0, 0, 30, 40})},
        {"frequency high byte 128", texto_exame(), codigos({0, 0, 0, 0, 0, 4, 0, 0xe8, 0x80})},
        {"cycles high byte 200", texto_exame(), codigos({0, 0, 0, 0, 0, 4, 200, 0xe8, 0x03})},
    };
    // Counted before the loop and compared after it: a row stored by one of the failing cases
    // would show, though not which case stored it.
    const int antes = count("Configuracao_Exame");
    for (const falha& c : casos) {
        SCOPED_TRACE(c.nome);
        script.clear();
        EXPECT_EQ(importa(c.exame, c.tom), 0);
        const QStringList textos = script.message_texts();
        ASSERT_EQ(textos.size(), 1);
        // One box per failure, and it must name both the routine and its module, so that a user's
        // report leads to the place.
        EXPECT_TRUE(textos[0].contains("gfun__importa_configuracao_exame_versao_1_0")) << textos[0].toStdString();
        EXPECT_TRUE(textos[0].contains("bas__22_funcoes_gerais")) << textos[0].toStdString();
    }
    EXPECT_EQ(count("Configuracao_Exame"), antes);
}

TEST_F(Configuracao10, AmplifierCodesBecomeTheirTexts)
{
    // Codes go in pairs, left channel then right: gain at 1 and 2, high-pass at 3 and 4, low-pass
    // at 5 and 6, notch at 7 and 8. A notch code other than 0 reads as SIM, so 255 and 2 do too.
    struct caso {
        const char* nome;
        QByteArray texto;
        // A code missing from its table leaves its slot null and is no error. A text that ends
        // early is one, yet the slots decoded before the end keep their values.
        std::array<const char*, 8> esperado;  // nullptr: no value
        bool erro;
    } casos[] = {
        {"worked example", codigos({9, 12, 0, 1, 15, 8, 1, 0}),
         {"1mV", "100µV", "0,1Hz", "0,5Hz", "5000Hz", "20Hz", "SIM", "NAO"}, false},
        {"every gain and filter", codigos({10, 15, 7, 6, 0, 14, 255, 0}),
         {"500µV", "10µV", "200Hz", "100Hz", "10Hz", "3000Hz", "SIM", "NAO"}, false},
        {"codes their tables lack", codigos({8, 16, 8, 255, 3, 7, 0, 2}),
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "NAO", "SIM"}, false},
        {"text of five", codigos({11, 13, 2, 3, 9}),
         {"200µV", "50µV", "1Hz", "5Hz", "50Hz", nullptr, nullptr, nullptr}, true},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script.clear();
        exchange::configuracao_amplificador_10 a{};
        // The function returns true when it failed, the reverse of what a caller might expect.
        EXPECT_EQ(exchange::fun__retorna_configuracao_amplificador_versao_1_0(a, c.texto), c.erro);
        // Slots are numbered like the text's positions, 1 to 8; slot 0 is unused and must stay
        // null.
        EXPECT_TRUE(a[0].isNull());
        // `p` is the position in the text, while the expected array counts from 0, hence p - 1.
        for (int p = 1; p <= 8; ++p) {
            if (c.esperado[size_t(p - 1)])
                EXPECT_EQ(a[size_t(p)].toString(), QString::fromUtf8(c.esperado[size_t(p - 1)])) << p;
            else
                EXPECT_TRUE(a[size_t(p)].isNull()) << p;
        }
        EXPECT_EQ(script.message_texts().size(), c.erro ? 1 : 0);
        if (c.erro)
            EXPECT_TRUE(script.message_texts()[0].contains("Fun__retorna_configuracao_amplificador"));
    }
}

// What the decoding leaves without a value, in an ordinary exam: its
// column holds what this program writes there, so that the trace opens.
TEST_F(Configuracao10, WhatTheDecodingLeavesWithoutAValueTakesWhatTheProgramWritesThere)
{
    // Each case leaves one thing undecided and says where its value must come from: "---" for an
    // amplifier setting, the current BERA window for the window, the signals' side for the ear.
    struct caso {
        const char* nome;
        QByteArray exame;
        QByteArray amplificador;
        QString ouvido_sinais;
        QString janela_atual;
        QVariantHash esperado;
        // Boxes expected. The amplifier text of 7 gives one from its own decoding, although the
        // import then succeeds.
        int mensagens;
    } casos[] = {
        {"low-pass code 3", texto_exame(), codigos({9, 12, 0, 1, 3, 8, 1, 0}), "Esquerdo", "10ms",
         {{"Str_Canal_Esquerdo_Filtro_Passa_Baixas", "---"}, {"Str_Canal_Direito_Filtro_Passa_Baixas", "20Hz"}}, 0},
        {"gain code 8", texto_exame(), codigos({8, 12, 0, 1, 15, 8, 1, 0}), "Esquerdo", "10ms",
         {{"Str_Canal_Esquerdo_Fundo_Escala", "---"}, {"Str_Canal_Direito_Fundo_Escala", "100µV"}}, 0},
        // The decoding says so in its box, then the exam comes in.
        {"amplifier text of 7", texto_exame(), codigos({9, 12, 0, 1, 15, 8, 1}), "Esquerdo", "10ms",
         {{"Str_Canal_Esquerdo_Filtro_Notch", "SIM"}, {"Str_Canal_Direito_Filtro_Notch", "---"}}, 1},
        {"window 20, settings at 10ms", texto_exame({{19, 20}}), codigos({9, 12, 0, 1, 15, 8, 1, 0}), "Esquerdo",
         "10ms", {{"Str_Janela_Temporal", "10ms"}}, 0},
        {"window 0, settings at 20ms", texto_exame({{19, 0}}), codigos({9, 12, 0, 1, 15, 8, 1, 0}), "Esquerdo",
         "20ms", {{"Str_Janela_Temporal", "20ms"}}, 0},
        {"ear 'E', signals on the right", texto_exame({{13, 'E'}}), codigos({9, 12, 0, 1, 15, 8, 1, 0}), "Direito",
         "10ms", {{"str_ouvido", "Direito"}}, 0},
        {"ear 'x', signals on both", texto_exame({{13, 'x'}}), codigos({9, 12, 0, 1, 15, 8, 1, 0}), "Ambos", "10ms",
         {{"str_ouvido", "Ambos"}}, 0},
        {"a named ear stays", texto_exame({{13, 'e'}}), codigos({9, 12, 0, 1, 15, 8, 1, 0}), "Direito", "10ms",
         {{"str_ouvido", "Esquerdo"}}, 0},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script.clear();
        // Set for each case before the import reads it. Code 20 is tried with 10ms and code 0 with
        // 20ms, so the result must follow the setting and cannot come from the code.
        g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = c.janela_atual;
        const int32_t chave = importa(c.exame, kSemTom, c.amplificador, c.ouvido_sinais);
        ASSERT_GT(chave, 0);
        // The count is compared even when it is 0, so an unexpected box fails the case although
        // the row was stored.
        EXPECT_EQ(script.message_texts().size(), c.mensagens) << script.message_texts().join('\n').toStdString();
        const QVariantHash h = linha(chave);
        for (auto it = c.esperado.cbegin(); it != c.esperado.cend(); ++it)
            EXPECT_EQ(h.value(it.key().toLower()).toString(), it.value().toString()) << it.key().toStdString();
        // Runs over the whole row, not just the column under test: one null would be enough to
        // keep the trace from opening.
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
    }
}

} // namespace
