// Numbers of old Jet files (Byte, Integer, Long, Single, Double, Currency,
// Numeric) read from their stored bytes: the same values in the C locale
// and in the clinics' (decimal comma), in this process and through the
// reader program, every digit a Double holds; a number that cannot be read
// refuses the file instead of becoming 0.
#include "exchange_fixture.h"
#include "jet_escritor.h"

#include "common/locale_brasileiro.h"

#include "exchange/fonte_legada.h"
#include "exchange/leitor_jet.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>

using namespace extest;

namespace {

using jetesc::coluna;
using jetesc::tabela;
using jetesc::tipo;

// The library's type codes of Jet's number types.
enum codigo_jet { kByte = 2, kInteiro = 3, kLongo = 4, kMoeda = 5, kSimples = 6, kDuplo = 7, kData = 8, kNumerico = 16 };

// Copies the n bytes as they lie in memory, so simples, duplo and moeda give the host's byte
// order. The cases spelt by hand, such as "\x00\x80" for -32768, are little-endian, and the two
// agree only on a little-endian machine.
QByteArray bytes_de(const void* p, int n) { return QByteArray(static_cast<const char*>(p), n); }
QByteArray simples(float f) { return bytes_de(&f, 4); }
QByteArray duplo(double d) { return bytes_de(&d, 8); }
// Takes the stored integer, not the amount: a Currency counts ten-thousandths, so 12345678 reads
// back as 1234.5678 and -1 as -0.0001.
QByteArray moeda(qint64 v) { return bytes_de(&v, 8); }
// Sign byte, then four little-endian 32-bit words, the most significant first.
QByteArray numerico(bool negativo, quint32 w3, quint32 w2, quint32 w1, quint32 w0)
{
    // The sign has a byte of its own and the magnitude stays unsigned, so -0.0005 is 0x80 followed
    // by the words of 5, with no two's complement.
    QByteArray r(1, negativo ? '\x80' : '\0');
    // The most significant word goes first, though the bytes inside a word are little-endian. With
    // w1 = 1 and w0 = 0 the value is 1 * 2^32 = 4294967296. The result is 1 + 4 * 4 = 17 bytes
    // long, which is why the case cut to 16 is a short one.
    for (quint32 w : {w3, w2, w1, w0})
        r += bytes_de(&w, 4);
    return r;
}

// Same type and same value, bit for bit for doubles.
void confere_valor(const QVariant& lido, const QVariant& esperado, const std::string& onde)
{
    SCOPED_TRACE(onde);
    // Nullness is compared before anything else: a null converted to a number would give 0 and
    // could pass for a stored zero. A fatal failure here ends this helper only, not the test that
    // called it.
    ASSERT_EQ(lido.isNull(), esperado.isNull());
    if (esperado.isNull())
        return;
    if (esperado.typeId() == QMetaType::Double) {
        ASSERT_EQ(lido.typeId(), QMetaType::Double) << lido.typeName();
        const double a = lido.toDouble();
        const double b = esperado.toDouble();
        // Comparing bytes leaves no tolerance: 0.1 + 0.2 must come back as 0.30000000000000004,
        // and a reading rounded to 0.3 fails.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " != " << b;
    } else {
        // What is not expected as a Double is expected as a 64-bit integer: Byte, Integer and Long
        // all widen to LongLong.
        ASSERT_EQ(lido.typeId(), QMetaType::LongLong) << lido.typeName();
        EXPECT_EQ(lido.toLongLong(), esperado.toLongLong());
    }
}

// Calls numero_jet on bare bytes, with no file around them. The length must fit the type exactly:
// seven bytes of a Currency are refused, and so are eight bytes given as a Single.
TEST(NumeroJet, EveryStoredFormReadsAsItsValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct caso {
        const char* nome;
        QByteArray bytes;
        int tipo;
        // Decimal places of a Numeric: 1234 with 2 gives 12.34, and 1 with 28 gives 1e-28, while
        // 200 is refused. The other types pass 0.
        int escala;
        QVariant esperado;   // invalid: refused
    } casos[] = {
        {"byte_maior", QByteArray("\xFF", 1), kByte, 0, qlonglong(255)},
        {"byte_zero", QByteArray(1, '\0'), kByte, 0, qlonglong(0)},
        {"inteiro_menor", QByteArray("\x00\x80", 2), kInteiro, 0, qlonglong(-32768)},
        {"inteiro_maior", QByteArray("\xFF\x7F", 2), kInteiro, 0, qlonglong(32767)},
        {"longo_menos_um", QByteArray("\xFF\xFF\xFF\xFF", 4), kLongo, 0, qlonglong(-1)},
        {"longo_menor", QByteArray("\x00\x00\x00\x80", 4), kLongo, 0, qlonglong(-2147483648LL)},
        {"simples_fracao", simples(0.75f), kSimples, 0, 0.75},
        {"simples_negativo", simples(-5.5f), kSimples, 0, -5.5},
        // A Single is widened as stored, never rounded to fewer digits.
        {"simples_decimo", simples(0.1f), kSimples, 0, double(0.1f)},
        {"simples_grande", simples(3.4e38f), kSimples, 0, double(3.4e38f)},
        {"duplo_terco", duplo(1.0 / 3.0), kDuplo, 0, 1.0 / 3.0},
        {"duplo_soma", duplo(0.1 + 0.2), kDuplo, 0, 0.1 + 0.2},
        {"duplo_enorme", duplo(1e300), kDuplo, 0, 1e300},
        {"duplo_minimo", duplo(4.9e-324), kDuplo, 0, 4.9e-324},
        {"moeda", moeda(12345678), kMoeda, 0, 1234.5678},
        {"moeda_negativa", moeda(-1), kMoeda, 0, -0.0001},
        {"moeda_menor", moeda(std::numeric_limits<qint64>::min()), kMoeda, 0, -922337203685477.5808},
        {"numerico_escala_2", numerico(false, 0, 0, 0, 1234), kNumerico, 2, 12.34},
        {"numerico_negativo", numerico(true, 0, 0, 0, 5), kNumerico, 4, -0.0005},
        {"numerico_palavras", numerico(false, 0, 0, 1, 0), kNumerico, 0, 4294967296.0},
        {"numerico_96_bits", numerico(false, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), kNumerico, 0,
         79228162514264337593543950335.0},
        {"numerico_escala_28", numerico(false, 0, 0, 0, 1), kNumerico, 28, 1e-28},
        // What cannot be read.
        {"duplo_curto", duplo(0.5).left(4), kDuplo, 0, QVariant()},
        {"simples_longo", duplo(0.5), kSimples, 0, QVariant()},
        {"longo_curto", QByteArray("\x01\x00", 2), kLongo, 0, QVariant()},
        {"moeda_curta", moeda(1).left(7), kMoeda, 0, QVariant()},
        {"numerico_curto", numerico(false, 0, 0, 0, 1).left(16), kNumerico, 0, QVariant()},
        {"numerico_escala_absurda", numerico(false, 0, 0, 0, 1), kNumerico, 200, QVariant()},
        {"duplo_nan", duplo(nan), kDuplo, 0, QVariant()},
        {"duplo_infinito", duplo(std::numeric_limits<double>::infinity()), kDuplo, 0, QVariant()},
        {"simples_nan", simples(std::numeric_limits<float>::quiet_NaN()), kSimples, 0, QVariant()},
        {"vazio", QByteArray(), kDuplo, 0, QVariant()},
        {"data_nao_e_numero", duplo(1.0), kData, 0, QVariant()},
    };
    for (const caso& c : casos) {
        const std::optional<QVariant> v = exchange::numero_jet(c.bytes, c.tipo, c.escala);
        // A default QVariant is invalid and marks a refusal. For these numero_jet must return an
        // empty optional, neither a 0 nor a null value.
        if (!c.esperado.isValid()) {
            EXPECT_FALSE(v.has_value()) << c.nome;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.nome;
        confere_valor(*v, c.esperado, c.nome);
    }
}

// A table of every number type with values no short decimal text holds
// (a third, 0.1 + 0.2, a Single's 0.1), extremes, negatives and nulls.
struct tabela_numeros {
    // Numeric cells are given as unscaled integers and the other types as plain values: 123456789
    // in N, with scale 4, is expected in lidas as 12345.6789. Row 3 leaves everything but Id null.
    // The 1 << 62 in N0 does not fit one 32-bit word, so it also tests the order of the words. A
    // change to a row here needs the same change in lidas.
    tabela t{"Numeros",
             {{"Id", tipo::inteiro_longo},
              {"B", tipo::byte},
              {"I", tipo::inteiro},
              {"L", tipo::inteiro_longo},
              {"S", tipo::simples},
              {"D", tipo::duplo},
              {"M", tipo::moeda},
              {"N", tipo::numerico, 4, 18},
              {"N0", tipo::numerico, 0, 28}},
             {{1, 200, -1234, -70000, 0.75f, 1.0 / 3.0, 1234.5678, 123456789, 42},
              {2, 0, 32767, 2147483647, -5.5f, 0.1 + 0.2, -0.0001, -5, -7},
              {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
              {4, 255, -32768, qlonglong(-2147483648LL), 0.1f, 1e300, 100000.0001, 1, qlonglong(1) << 62}}};
    // What every reading must give, row by row.
    std::vector<QVariantList> lidas{
        {qlonglong(1), qlonglong(200), qlonglong(-1234), qlonglong(-70000), 0.75, 1.0 / 3.0, 1234.5678, 12345.6789,
         42.0},
        {qlonglong(2), qlonglong(0), qlonglong(32767), qlonglong(2147483647), -5.5, 0.1 + 0.2, -0.0001, -0.0005, -7.0},
        {qlonglong(3), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {qlonglong(4), qlonglong(255), qlonglong(-32768), qlonglong(-2147483648LL), double(0.1f), 1e300, 100000.0001,
         0.0001, 4611686018427387904.0}};
};

// Gathers the rows through the callback first and compares them afterwards with lidas, by
// position: the source must deliver them in the order they were written.
void confere_linhas(exchange::fonte_legada& fonte, const tabela_numeros& n, const std::string& onde)
{
    std::vector<QVariantList> linhas;
    ASSERT_TRUE(fonte.linhas("Numeros", [&](const QVariantList& l) { linhas.push_back(l); })) << onde;
    // The counts must match before the loops run, since both lists are read with the same index
    // and a surplus row would run past the end of lidas.
    ASSERT_EQ(linhas.size(), n.lidas.size()) << onde;
    for (size_t i = 0; i < linhas.size(); ++i) {
        ASSERT_EQ(linhas[i].size(), n.lidas[i].size()) << onde;
        for (qsizetype k = 0; k < linhas[i].size(); ++k)
            confere_valor(linhas[i][k], n.lidas[i][k],
                          onde + " row " + std::to_string(i + 1) + " column " + n.t.colunas[size_t(k)].nome.toStdString());
    }
}

// Read in this process and through the reader program.
void confere_arquivo(const QString& arquivo, const tabela_numeros& n, const std::string& onde)
{
    auto direto = exchange::abre_jet(arquivo);
    ASSERT_TRUE(direto) << onde;
    QStringList tipos;
    // Name and type go into one string per column, so a single comparison checks names, types and
    // order, and a failure prints them all.
    for (const auto& c : direto->colunas("Numeros"))
        tipos << c.nome + "=" + QString::number(int(c.tipo));
    // Byte, Integer and Long columns are reported as type 0, the others as 1. N0 is 1 in spite of
    // its scale of 0: a Numeric has 96 bits or more of magnitude, beyond a 64-bit integer, and is
    // read as a Double.
    EXPECT_EQ(tipos, QStringList({"Id=0", "B=0", "I=0", "L=0", "S=1", "D=1", "M=1", "N=1", "N0=1"})) << onde;
    confere_linhas(*direto, n, onde + ", in this process");
    // Lets go of the first reader before the second opens the same file. A fatal failure inside
    // confere_linhas returns only from there, so the reader program is still tried after a bad
    // direct reading.
    direto.reset();
    QString erro;
    auto isolado = exchange::abre_jet_isolado(arquivo, &erro);
    ASSERT_TRUE(isolado) << onde << ": " << erro.toStdString();
    confere_linhas(*isolado, n, onde + ", through the reader program");
}

TEST(EscritorJet, EveryNumberTypeComesBackFromItsBytesInTheCLocaleAndTheClinics)
{
    testsupport::TempDir dir;
    const tabela_numeros n;
    // An empty result means the base file the writer needs was not found; the test then fails with
    // that reason instead of going on to read an empty file.
    const QByteArray jet = jetesc::escreve({n.t});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString arquivo = dir.file("numeros.mdb");
    ASSERT_TRUE(testsupport::write_file(arquivo, jet));
    // Without this wrapper a fatal failure in the helper would end the helper alone, and the test
    // would go on to the second locale.
    ASSERT_NO_FATAL_FAILURE(confere_arquivo(arquivo, n, "C locale"));
    // The file was written before the locale changes, so only the reading differs between the two
    // passes. The object stays in scope until the test ends, covering the whole second pass.
    testsupport::LocaleBrasileiro br;
    // If the Brazilian locale cannot be set the test fails here; otherwise the second pass would
    // just repeat the first and prove nothing about the decimal comma.
    ASSERT_TRUE(br.ativo()) << br.erro();
    ASSERT_NO_FATAL_FAILURE(confere_arquivo(arquivo, n, "pt_BR.UTF-8"));
}

// A Double column whose definition gives it 4 bytes: its values cannot be
// read, and the file is refused with nothing left, never copied with 0.
TEST(LeitorJet, ANumberThatCannotBeReadRefusesTheFile)
{
    testsupport::TempDir dir;
    const tabela t{"Medidas", {{"Id", tipo::inteiro_longo}, {"Latencia", tipo::duplo}}, {{1, 5.5}, {2, 0.75}}};
    QByteArray jet = jetesc::escreve({t});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    // The table's definition is page 4; its second column entry's size.
    const qsizetype tamanho = 4 * 4096 + 63 + 25 + 23;
    // Makes sure the computed offset, 16384 + 111 = 16495, really holds the 8 of a Double's size.
    // If the writer's layout moves, the test stops here instead of altering some other byte.
    ASSERT_EQ(jet[tamanho], '\x08');
    jet[tamanho] = '\x04';
    const QString arquivo = dir.file("medidas.mdb");
    ASSERT_TRUE(testsupport::write_file(arquivo, jet));

    // The altered definition still opens; the refusal comes when the rows are read, from linhas
    // returning false.
    auto direto = exchange::abre_jet(arquivo);
    ASSERT_TRUE(direto);
    EXPECT_FALSE(direto->linhas("Medidas", [](const QVariantList&) {}));
    direto.reset();
    QString erro;
    // The same file copied through the reader program must fail as a whole and give a reason, even
    // though its Id column is sound.
    EXPECT_FALSE(exchange::copia_jet_isolada(arquivo, dir.file("copia.sqlite"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    // Hidden files are listed too, so a half-written copia.sqlite or a temporary file beside it
    // would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"medidas.mdb"});
}

} // namespace
