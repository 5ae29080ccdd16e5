// The OFFSET file: key filter, validation, the exact bytes written, the
// round trip, the serial test and the refusal of malformed lines.
#include "calibration/offset_file.h"
#include "../common/test_support.h"

#include <gtest/gtest.h>

namespace {

// Gives the tests a form that validation accepts, so that a test which changes one cell knows that
// this cell decides the result. Cells left as default strings would be empty, and validation
// refuses empty cells.
OffsetsCampos zeros()
{
    OffsetsCampos o;
    o.fill({QStringLiteral("0"), QStringLiteral("0")});
    return o;
}

} // namespace

TEST(OffsetFile, KeyFilter)
{
    // A minus is accepted on "" and on "12", but refused once the text holds one, wherever it
    // stands. The filter does not look at the cursor, so "12-" can be typed here and is caught
    // later by the validation. Of the codes below 32 listed here, only 8 passes.
    const struct { int tecla; const char* texto; bool aceita; } casos[] = {
        {'0', "", true},  {'9', "-12345", true}, {8, "12", true},   {'-', "", true},  {'-', "12", true},
        {'-', "1-2", false}, {'-', "-", false},  {'+', "", false},  {',', "1", false}, {'.', "1", false},
        {' ', "", false}, {13, "1", false},      {'a', "", false},  {22, "", false},  {3, "1", false},
        {24, "1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(fun__valida_digitacao_campo_offset(c.tecla, QString::fromUtf8(c.texto)), c.aceita)
            << c.tecla << " on '" << c.texto << "'";
}

TEST(OffsetFile, ValidationStopsAtFirstFieldRowByRow)
{
    EXPECT_TRUE(fun__valida_gera_arq_offset(zeros()).ok);
    OffsetsCampos o = zeros();
    o[0] = {QStringLiteral("15"), QStringLiteral("-7")};
    EXPECT_TRUE(fun__valida_gera_arq_offset(o).ok);
    // Two cells are now bad: row 1, side 1 and row 2, side 0. Going row by row meets (1, 1) first.
    // Going down side 0 before side 1 would report (2, 0) instead, so the pair of indexes below
    // pins the order.
    o[1][1] = QStringLiteral("-");
    o[2][0] = QString();
    const ValidacaoOffset v = fun__valida_gera_arq_offset(o);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.faixa, 1);
    EXPECT_EQ(v.lado, 1);
    // Each bad text goes into the last cell, so the check has to pass thirteen good ones to reach
    // it. " 5" and "+3" are refused although QString::toInt would convert them: the rule is
    // stricter than being convertible to a number.
    for (const char* ruim : {"", "-", "12-", "1-2", " 5", "1,5", "+3"}) {
        OffsetsCampos r = zeros();
        r[6][1] = QString::fromUtf8(ruim);
        const ValidacaoOffset w = fun__valida_gera_arq_offset(r);
        EXPECT_FALSE(w.ok) << ruim;
        EXPECT_EQ(w.faixa, 6) << ruim;
    }
}

TEST(OffsetFile, ExactBytesOfTheExample)
{
    testsupport::TempDir dir;
    OffsetsCampos o = zeros();
    o[0] = {QStringLiteral("15"), QStringLiteral("-7")};
    const QString caminho = dir.file(QStringLiteral("KELTOC00123.OFFSET"));
    FalhaArquivo falha;
    ASSERT_TRUE(grava_arquivo_offset(caminho, QStringLiteral("KELTOC00123"), o, &falha));
    // The micro sign must be the single byte B5; UTF-8 would write C2 B5. The escape ends before V
    // because V is not a hexadecimal digit. Every line, the last one too, ends in CR LF.
    EXPECT_EQ(testsupport::read_file(caminho),
              QByteArray("0;NUM_SERIE;KELTOC00123\r\n"
                         "1;10\xB5V;15;-7\r\n"
                         "1;20\xB5V;0;0\r\n"
                         "1;50\xB5V;0;0\r\n"
                         "1;100\xB5V;0;0\r\n"
                         "1;200\xB5V;0;0\r\n"
                         "1;500\xB5V;0;0\r\n"
                         "1;1mV;0;0\r\n"));
}

TEST(OffsetFile, RoundTripRestoresAllFourteen)
{
    testsupport::TempDir dir;
    OffsetsCampos o;
    // The fourteen values all differ, so a swapped row or side would show. Row 0 gets "-99999" and
    // "0", row 6 gets "-99399" and "42". With the sign, the first column uses all six characters
    // that the loader allows.
    for (int r = 0; r < 7; ++r)
        o[static_cast<size_t>(r)] = {QString::number(100 * r - 99999), QString::number(r * 7)};
    const QString caminho = dir.file(QStringLiteral("a.offset"));
    ASSERT_TRUE(grava_arquivo_offset(caminho, QStringLiteral("KELTOC123A4"), o, nullptr));
    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_offset(caminho, linhas, nullptr));
    // One serial line and seven range lines. The CR LF at the end of the file must not yield a
    // ninth, empty line, because the loader refuses blank lines.
    ASSERT_EQ(linhas.size(), 8);
    OffsetsCampos lidos;
    // The serial test ignores letter case.
    const CargaOffset carga = sub_carrega_controles_interface_OFFSETs(linhas, QStringLiteral("keltoc123a4"), lidos);
    EXPECT_EQ(carga.situacao, CargaOffset::completa);
    EXPECT_EQ(lidos, o);
}

TEST(OffsetFile, MissingFile)
{
    testsupport::TempDir dir;
    QStringList linhas;
    FalhaArquivo falha;
    EXPECT_FALSE(gsub_carrega_arquivo_offset(dir.file(QStringLiteral("x.offset")), linhas, &falha));
    EXPECT_EQ(falha.numero, 53);
}

TEST(OffsetFile, SerialTest)
{
    const QString campo = QStringLiteral("KELTOC123A4");
    // A mismatching serial line changes nothing, before it or after it.
    OffsetsCampos o;
    // The wrong serial stands between two good range lines, which proves that the serial is
    // checked before the first value is stored.
    const CargaOffset c = sub_carrega_controles_interface_OFFSETs(
        {QStringLiteral("1;10µV;1;2"), QStringLiteral("0;NUM_SERIE;KELTOC999z9"), QStringLiteral("1;20µV;3;4")}, campo, o);
    EXPECT_EQ(c.situacao, CargaOffset::serie_diferente);
    EXPECT_EQ(c.num_serie_arquivo, QStringLiteral("KELTOC999z9"));
    // The index counts from 0, while the texts of the malformed-line failures count from 1.
    EXPECT_EQ(c.indice_linha, 1);
    EXPECT_TRUE(o[0][0].isEmpty());
    EXPECT_TRUE(o[1][0].isEmpty());
    // The message puts both serials in capitals, whereas the load result keeps the letters as they
    // stand in the file: "KELTOC999z9" becomes "KELTOC999Z9" only here.
    EXPECT_EQ(mensagem_offset_serie_diferente(QStringLiteral("keltoc123a4"), c.num_serie_arquivo),
              QStringLiteral("Este arquivo de offsets não pertence ao número de série: KELTOC123A4\r\n\r\n"
                             "O número de série lido no arquivo de offsets é: KELTOC999Z9"));
    // Without a serial line, any module takes the file.
    OffsetsCampos p;
    // One range line is enough for a complete load; rows that the file does not mention are no
    // error.
    EXPECT_EQ(sub_carrega_controles_interface_OFFSETs({QStringLiteral("1;1mV;5;6")}, campo, p).situacao,
              CargaOffset::completa);
    EXPECT_EQ(p[6][1], QStringLiteral("6"));
}

// One line to be tried as the second of three, with the outcome it must give. A line that is
// accepted goes with number 0 and an empty description.
struct CasoLinhaOffset {
    const char* nome;
    const char* linha;
    CargaOffset::Situacao situacao;
    int numero;
    const char* descricao;
};

TEST(OffsetFile, LineCases)
{
    // Number 9 goes with too few fields and 13 with a value that is not acceptable. "1234567" is a
    // whole number but has seven characters, so it fails by length.
    const CasoLinhaOffset casos[] = {
        {"blank line", "", CargaOffset::linha_invalida, 9, "linha 2 com campos faltando"},
        {"serial line short", "0;NUM_SERIE", CargaOffset::linha_invalida, 9, "linha 2 com campos faltando"},
        {"range line with one value", "1;20µV;5", CargaOffset::linha_invalida, 9, "linha 2 com campos faltando"},
        {"type only", "1", CargaOffset::linha_invalida, 9, "linha 2 com campos faltando"},
        {"value of seven characters", "1;20µV;1234567;0", CargaOffset::linha_invalida, 13,
         "linha 2: offset que não é um número inteiro de até seis caracteres"},
        {"text value", "1;20µV;5;abc", CargaOffset::linha_invalida, 13,
         "linha 2: offset que não é um número inteiro de até seis caracteres"},
        {"empty value", "1;20µV;;5", CargaOffset::linha_invalida, 13,
         "linha 2: offset que não é um número inteiro de até seis caracteres"},
        {"label with the letter u", "1;20uV;5;5", CargaOffset::completa, 0, ""},
        {"unknown type", "7;20µV;5;5", CargaOffset::completa, 0, ""},
        {"extra fields", "1;20µV;5;6;7", CargaOffset::completa, 0, ""},
    };
    for (const auto& c : casos) {
        OffsetsCampos o;
        // Good lines before and after the tried one show how far the loading got: row 0 comes from
        // the first line and row 6 from the third.
        const CargaOffset carga = sub_carrega_controles_interface_OFFSETs(
            {QStringLiteral("1;10µV;1;2"), QString::fromUtf8(c.linha), QStringLiteral("1;1mV;8;9")},
            QStringLiteral("KELTOC123A4"), o);
        EXPECT_EQ(carga.situacao, c.situacao) << c.nome;
        EXPECT_EQ(carga.falha.numero, c.numero) << c.nome;
        EXPECT_EQ(carga.falha.descricao, QString::fromUtf8(c.descricao)) << c.nome;
        EXPECT_EQ(o[0][1], QStringLiteral("2")) << c.nome;
        const bool falhou = c.situacao == CargaOffset::linha_invalida;
        // Among the accepted lines only the one with extra fields reaches row 1, and its surplus
        // "7" is dropped. An unknown label or type is passed over without an error.
        EXPECT_EQ(o[1][0], (!falhou && QString::fromUtf8(c.nome) == "extra fields") ? QStringLiteral("5") : QString())
            << c.nome;
        // A refused line ends the loading, so the third line is not applied after it.
        EXPECT_EQ(o[6][0], falhou ? QString() : QStringLiteral("8")) << c.nome;
    }
    OffsetsCampos o;
    const CargaOffset vazio = sub_carrega_controles_interface_OFFSETs({}, QStringLiteral("KELTOC123A4"), o);
    EXPECT_EQ(vazio.situacao, CargaOffset::linha_invalida);
    EXPECT_EQ(vazio.falha.descricao, QStringLiteral("arquivo sem linhas"));
}

TEST(OffsetFile, Utf8FileOnlyMatchesTheMilliVoltRow)
{
    testsupport::TempDir dir;
    const QString caminho = dir.file(QStringLiteral("utf8.offset"));
    // In UTF-8 the micro sign takes two bytes, C2 B5, so the label read back no longer equals the
    // 10 µV one. "1mV" is plain ASCII and has the same bytes in both encodings.
    ASSERT_TRUE(testsupport::write_file(caminho, QStringLiteral("1;10µV;1;1\r\n1;1mV;2;2\r\n").toUtf8()));
    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_offset(caminho, linhas, nullptr));
    OffsetsCampos o;
    EXPECT_EQ(sub_carrega_controles_interface_OFFSETs(linhas, QStringLiteral("KELTOC123A4"), o).situacao,
              CargaOffset::completa);
    EXPECT_TRUE(o[0][0].isEmpty());
    EXPECT_EQ(o[6][0], QStringLiteral("2"));
}
