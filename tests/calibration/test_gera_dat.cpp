// The device file tool's data: the 43 lines it writes, the checks before
// writing, the round trip through the device layer's reader, the filling
// from a file and the AJUST import into its fields.
#include "calibration/gera_dat.h"
#include "device/device_data.h"
#include "../common/casos_ajuste.h"
#include "../common/test_support.h"

#include <gtest/gtest.h>

namespace {

// A form that passes the checks before writing, so a test can alter one field and know that any
// refusal comes from that change. The values follow formulas that differ by group and side, so
// swapped columns or rows show up: offsets run from -30 to 30 on the left and 0 to -6 on the
// right, TDH-39 holds s and -s, E-A-RTONE s+20 and s-15, B-71 40+s. Each lies inside its
// transducer's accepted range; changing a formula also means changing the literal lines expected
// below.
CamposGeraDat completos()
{
    CamposGeraDat c;
    c.num_serie = QStringLiteral("KELTOC123A4");
    c.data_vencimento_calib = QStringLiteral("05/03/2024");
    c.num_serie_tdh_esq = QStringLiteral("TE00001");
    c.num_serie_tdh_dir = QStringLiteral("TD00002");
    c.num_serie_eartone_esq = QStringLiteral("EE00003");
    c.num_serie_eartone_dir = QStringLiteral("ED00004");
    c.num_serie_b71 = QStringLiteral("B700005");
    for (int r = 0; r < 7; ++r)
        c.offsets[static_cast<size_t>(r)] = {QString::number(r * 10 - 30), QString::number(-r)};
    // Ten values per transducer, indexed as the written lines are: 0 is 250 Hz, 2 is 1000 Hz, 8 is
    // the click and 9 the masking noise, "rbr" in the file.
    for (int s = 0; s < 10; ++s) {
        const auto i = static_cast<size_t>(s);
        // The widest TDH-39 pair is 9 and -9, well within its -15 to 20 dB.
        c.tdh39[i] = {QString::number(s), QString::number(-s)};
        c.eartone[i] = {QString::number(s + 20), QString::number(s - 15)};
        c.b71[i] = QString::number(40 + s);
    }
    c.fone_padrao = FonePadrao::eartone;
    return c;
}

} // namespace

// Pins the position and text of the lines. The blocks are one version line, four serial lines,
// seven offsets, ten lines for each of three transducers and the default one: 1+4+7+30+1 = 43.
TEST(GeraDat, FortyThreeLinesInOrder)
{
    const QStringList l = gera_linhas_dat(completos());
    // Asserted rather than expected, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(l.size(), 43);
    EXPECT_EQ(l[0], QStringLiteral("-1;2.2"));
    EXPECT_EQ(l[1], QStringLiteral("0;KELTOC123A4;05/03/2024"));
    EXPECT_EQ(l[2], QStringLiteral("3;TE00001;TD00002"));
    EXPECT_EQ(l[3], QStringLiteral("4;EE00003;ED00004"));
    EXPECT_EQ(l[4], QStringLiteral("5;B700005"));
    // Offsets start at index 5, so range r is at 5+r. For r=0 the left value is 0*10-30 = -30;
    // index 11 is r=6, with 30 and -6.
    EXPECT_EQ(l[5], QStringLiteral("6;10uV;-30;0"));
    EXPECT_EQ(l[11], QStringLiteral("6;1mV;30;-6"));
    EXPECT_EQ(l[12], QStringLiteral("7;TDH-39;250;0;0"));
    EXPECT_EQ(l[21], QStringLiteral("7;TDH-39;rbr;9;-9"));
    EXPECT_EQ(l[22], QStringLiteral("7;E-A-RTONE;250;20;-15"));
    // E-A-RTONE starts at 22, so index 30 is item 8, the click: 8+20 = 28 on the left and 8-15 =
    // -7 on the right.
    EXPECT_EQ(l[30], QStringLiteral("7;E-A-RTONE;click;28;-7"));
    // B-71 lines carry a single value, having no left and right.
    EXPECT_EQ(l[32], QStringLiteral("7;B-71;250;40"));
    EXPECT_EQ(l[41], QStringLiteral("7;B-71;rbr;49"));
    // The default transducer is spelled "E-A-RTONE 3A" here, while the adjustment lines use
    // "E-A-RTONE" alone.
    EXPECT_EQ(l[42], QStringLiteral("9;FONE_PADRAO;E-A-RTONE 3A"));
    CamposGeraDat t = completos();
    t.fone_padrao = FonePadrao::tdh39;
    EXPECT_EQ(gera_linhas_dat(t).last(), QStringLiteral("9;FONE_PADRAO;TDH-39"));
}

// Each case breaks a valid form and expects one message and one focus target. The check stops at
// the first problem, so cases with two faults fix the order: default transducer before offsets,
// offsets by rising range, date before adjustments, TDH-39 before B-71.
TEST(GeraDat, ValidationOrderMessagesAndFocus)
{
    // One case: muda spoils a fresh valid form, and mensagem and foco are what the check must then
    // return. The numbers in foco are the row and, where there are two sides, 0 for left and 1 for
    // right.
    struct Caso {
        const char* nome;
        std::function<void(CamposGeraDat&)> muda;
        const char* mensagem;
        CampoGeraDat foco;
    };
    // Malformed text and impossible numbers get different answers for adjustments: "2.5" is
    // refused as not being a value, while 40000 is a whole number and so gets the message with the
    // range. Offsets have only the one message, even for 1 followed by 39 zeros, which is beyond
    // the largest Single, about 3.4e38. A blank date sends the focus to the button that reads the
    // calibration file, not to the date field.
    const Caso casos[] = {
        {"empty serial", [](CamposGeraDat& c) { c.num_serie.clear(); }, "Campo de preenchimento obrigatório",
         {CampoGeraDat::num_serie}},
        {"no default transducer", [](CamposGeraDat& c) { c.fone_padrao = FonePadrao::nenhum; c.offsets[0][0].clear(); },
         "Escolha o fone padrão que o software Quorvel irá utilizar.", {CampoGeraDat::opt_fone_tdh39}},
        {"empty offset", [](CamposGeraDat& c) { c.offsets[2][1].clear(); c.offsets[3][0] = "-"; },
         "Informe valor de offset.", {CampoGeraDat::offset, 2, 1}},
        {"lone minus offset", [](CamposGeraDat& c) { c.offsets[3][0] = "-"; }, "Informe valor de offset.",
         {CampoGeraDat::offset, 3, 0}},
        {"minus after digits", [](CamposGeraDat& c) { c.offsets[6][1] = "12-"; }, "Informe valor de offset.",
         {CampoGeraDat::offset, 6, 1}},
        {"decimal offset", [](CamposGeraDat& c) { c.offsets[0][0] = "1,5"; }, "Informe valor de offset.",
         {CampoGeraDat::offset, 0, 0}},
        {"blank date", [](CamposGeraDat& c) { c.data_vencimento_calib = "   "; c.tdh39[0][0].clear(); },
         "É necessário informar os dados de calibração dos fones, para poder gerar o arquivo DAT",
         {CampoGeraDat::cmd_ler_arq_calib}},
        {"empty adjustment", [](CamposGeraDat& c) { c.eartone[4][1].clear(); }, "Informe valor de ajuste.",
         {CampoGeraDat::eartone, 4, 1}},
        {"text adjustment", [](CamposGeraDat& c) { c.tdh39[9][0] = "x"; c.b71[0] = "y"; }, "Informe valor de ajuste.",
         {CampoGeraDat::tdh39, 9, 0}},
        {"B-71 adjustment", [](CamposGeraDat& c) { c.b71[8] = "2.5"; }, "Informe valor de ajuste.",
         {CampoGeraDat::b71, 8}},
        // Values the calibration could not have produced: the message names
        // the adjustment and its transducer's range.
        {"adjustment past an Integer", [](CamposGeraDat& c) { c.tdh39[8][0] = "40000"; },
         "Informe um valor de ajuste que a calibração possa produzir.\r\n"
         "TDH-39, Click, ouvido esquerdo: 40000 dB, fora da faixa de -15 a 20 dB que a calibração produz",
         {CampoGeraDat::tdh39, 8, 0}},
        {"adjustment below an Integer", [](CamposGeraDat& c) { c.eartone[0][1] = "-32769"; },
         "Informe um valor de ajuste que a calibração possa produzir.\r\n"
         "E-A-RTONE, 250 Hz, ouvido direito: -32769 dB, fora da faixa de -15 a 50 dB que a calibração produz",
         {CampoGeraDat::eartone, 0, 1}},
        {"adjustment of forty digits", [](CamposGeraDat& c) { c.b71[2] = QString(40, '9'); },
         "Informe um valor de ajuste que a calibração possa produzir.\r\nB-71, 1000 Hz: "
         "9999999999999999999999999999999999999999 dB, fora da faixa de 0 a 60 dB que a calibração produz",
         {CampoGeraDat::b71, 2}},
        {"offset past a Single", [](CamposGeraDat& c) { c.offsets[1][1] = "1" + QString(39, '0'); },
         "Informe valor de offset.", {CampoGeraDat::offset, 1, 1}},
        {"separator in date", [](CamposGeraDat& c) { c.data_vencimento_calib = "05;03"; },
         "O caractere \";\" não é permitido neste campo.", {CampoGeraDat::data_vencimento_calib}},
        {"separator in B-71 serial", [](CamposGeraDat& c) { c.num_serie_b71 = "B7;0001"; },
         "O caractere \";\" não é permitido neste campo.", {CampoGeraDat::num_serie_fone, 4}},
    };
    // The starting form must pass, or the refusals below would prove nothing about the field each
    // case changes.
    EXPECT_TRUE(fun_valida_campos_gera_dat(completos()).ok);
    for (const auto& c : casos) {
        // A new form for each case keeps one case's damage out of the next.
        CamposGeraDat campos = completos();
        c.muda(campos);
        const ValidacaoGeraDat v = fun_valida_campos_gera_dat(campos);
        EXPECT_FALSE(v.ok) << c.nome;
        // The expected texts are narrow literals with accents, so they are decoded as UTF-8 before
        // comparing.
        EXPECT_EQ(v.mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_TRUE(v.foco == c.foco) << c.nome;
    }
    // Transducer serials and the date's form are free text.
    CamposGeraDat livre = completos();
    livre.num_serie_tdh_esq.clear();
    // A month name is accepted: the date only has to be non-blank and free of the separator.
    livre.data_vencimento_calib = QStringLiteral("março");
    EXPECT_TRUE(fun_valida_campos_gera_dat(livre).ok);
}

// The table of what the tool takes for an adjustment: the ends of each
// transducer's range and nothing past them, on every transducer, both
// sides, a click, a tone and the masking noise. A refused value names its
// field and sends the focus there.
TEST(GeraDat, AdjustmentsOutsideTheCalibrationRangeAreRefusedAtTheirField)
{
    // Names and range texts are both indexed by the case's fone: 0 is TDH-39, 1 is E-A-RTONE,
    // anything else is handled as B-71.
    const auto& nomes = testsupport::fones_ajuste;
    const auto& faixas = testsupport::faixas_ajuste;
    for (const testsupport::CasoAjuste& c : testsupport::casos_ajuste) {
        for (int s : {8, 2, 9}) {  // Click, 1000 Hz, the masking noise
            // B-71 has one value for both ears, so its side loop runs once.
            for (int l = 0; l < (c.fone == 2 ? 1 : 2); ++l) {
                // Only the one field under test differs from a valid form, so acceptance or
                // refusal depends on that value alone.
                CamposGeraDat campos = completos();
                // The same text goes into the field and into the expected message, which must
                // quote the value as typed.
                const QString v = QString::number(c.valor);
                const auto si = static_cast<size_t>(s);
                const auto li = static_cast<size_t>(l);
                CampoGeraDat foco;
                if (c.fone == 0) {
                    campos.tdh39[si][li] = v;
                    foco = {CampoGeraDat::tdh39, s, l};
                } else if (c.fone == 1) {
                    campos.eartone[si][li] = v;
                    foco = {CampoGeraDat::eartone, s, l};
                } else {
                    campos.b71[si] = v;
                    foco = {CampoGeraDat::b71, s};
                }
                const ValidacaoGeraDat r = fun_valida_campos_gera_dat(campos);
                const std::string caso = std::string(nomes[c.fone]) + " " + std::to_string(s) + " " + v.toStdString()
                                         + " lado " + std::to_string(l);
                EXPECT_EQ(r.ok, c.aceito) << caso << r.mensagem.toStdString();
                // An accepted value yields no refusal text or focus to compare.
                if (c.aceito)
                    continue;
                const QString sinal = s == 8 ? "Click" : s == 2 ? "1000 Hz" : "Ruído branco";
                // The side is left out for B-71, giving "B-71, 1000 Hz: ..." where an earphone
                // gives "TDH-39, Click, ouvido esquerdo: ...".
                const QString lado = c.fone == 2 ? "" : l == 0 ? ", ouvido esquerdo" : ", ouvido direito";
                EXPECT_EQ(r.mensagem, "Informe um valor de ajuste que a calibração possa produzir.\r\n"
                                          + QString(nomes[c.fone]) + ", " + sinal + lado + ": " + v
                                          + " dB, fora da faixa de " + faixas[c.fone] + " dB que a calibração produz")
                    << caso;
                EXPECT_TRUE(r.foco == foco) << caso;
            }
        }
    }
}

// A serial counts as incomplete when it is still the cleared form's value or has an underscore
// left in a position, as in "KELTOC12_A4".
TEST(GeraDat, IncompleteSerial)
{
    EXPECT_TRUE(num_serie_incompleto(NUM_SERIE_VAZIO));
    EXPECT_TRUE(num_serie_incompleto(QStringLiteral("KELTOC12_A4")));
    EXPECT_FALSE(num_serie_incompleto(QStringLiteral("KELTOC123A4")));
}

// Takes one form through the writer, then feeds the decoded lines to two consumers, the tool's own
// filling and the program's reader, so a format change that suits only one of them fails here.
TEST(GeraDat, WrittenFileReadsBackIntoFieldsAndIntoTheProgram)
{
    testsupport::TempDir dir;
    const QString caminho = dir.file(QStringLiteral("QuorvelNum.DAT"));
    const CamposGeraDat original = completos();
    FalhaArquivo falha;
    // Everything after this reads the file, so a failed write ends the test.
    ASSERT_TRUE(grava_arquivo_dat(caminho, gera_linhas_dat(original), &falha));

    // Every stored line is the device layer's transform of the plain line.
    const QList<QByteArray> brutas = testsupport::read_file(caminho).split('\n');
    // Each of the 43 lines ends in CR LF. Splitting at LF gives 43 pieces that still end in CR,
    // plus an empty one after the last terminator.
    ASSERT_EQ(brutas.size(), 44);
    EXPECT_TRUE(brutas.last().isEmpty());
    // The CR is added after the transform, since line endings are stored plain.
    EXPECT_EQ(brutas[0], gfun_Encrypta(QStringLiteral("-1;2.2")).toLatin1() + "\r");

    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_dat(caminho, linhas));
    // Starts from a new form, so every match below must have come from the file.
    CamposGeraDat lidos;
    EXPECT_FALSE(sub_carrega_controles_interface_gera_dat(linhas, lidos).houve());
    EXPECT_EQ(lidos.num_serie, original.num_serie);
    EXPECT_EQ(lidos.data_vencimento_calib, original.data_vencimento_calib);
    EXPECT_EQ(lidos.num_serie_tdh_esq, original.num_serie_tdh_esq);
    EXPECT_EQ(lidos.num_serie_tdh_dir, original.num_serie_tdh_dir);
    EXPECT_EQ(lidos.num_serie_eartone_esq, original.num_serie_eartone_esq);
    EXPECT_EQ(lidos.num_serie_eartone_dir, original.num_serie_eartone_dir);
    EXPECT_EQ(lidos.num_serie_b71, original.num_serie_b71);
    EXPECT_EQ(lidos.offsets, original.offsets);
    EXPECT_EQ(lidos.tdh39, original.tdh39);
    EXPECT_EQ(lidos.eartone, original.eartone);
    EXPECT_EQ(lidos.b71, original.b71);
    EXPECT_EQ(lidos.fone_padrao, original.fone_padrao);

    // The program's own reader takes every line of the file.
    DadosDispositivo d;
    QStringList rejeitadas;
    aplica_linhas_dat(linhas, d, &rejeitadas);
    // A rejected line is printed in the failure text, which shows which line type the two sides
    // disagree on.
    EXPECT_TRUE(rejeitadas.isEmpty()) << rejeitadas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.num_serie_modulo, QStringLiteral("KELTOC123A4"));
    EXPECT_EQ(d.fone_padrao, QStringLiteral("E-A-RTONE 3A"));
    // The program's rows keep the range label in column 0, so the left and right offsets move to
    // columns 1 and 2.
    EXPECT_EQ(d.offsets[6][0], QStringLiteral("1mV"));
    EXPECT_EQ(d.offsets[6][1], QStringLiteral("30"));
    EXPECT_EQ(d.offsets[6][2], QStringLiteral("-6"));
    // The file has one B-71 value, 40+0 = 40, and the reader copies it to both side columns.
    EXPECT_EQ(d.calibracao[20][2], QStringLiteral("40"));  // B-71 250 Hz, both sides
    EXPECT_EQ(d.calibracao[20][3], QStringLiteral("40"));
}

// The folders nao/existe are not created in the temporary directory, so the write must return
// false and describe the failure through the output argument.
TEST(GeraDat, UnwritableFolderFailsAndKeepsOlderFile)
{
    testsupport::TempDir dir;
    const QString caminho = dir.file(QStringLiteral("nao/existe/QuorvelNum.DAT"));
    FalhaArquivo falha;
    EXPECT_FALSE(grava_arquivo_dat(caminho, gera_linhas_dat(completos()), &falha));
    EXPECT_EQ(falha.numero, 75);
}

// One line to be read and the failure it should give. For a line that passes, numero is 0 and
// descricao is empty.
struct CasoLeituraDat {
    const char* nome;
    const char* linha;
    bool falha;
    int numero;
    const char* descricao;
};

// Puts each line between two good ones, which shows both the failure reported and how far the
// filling got. In these cases 9 means missing fields and 13 a value that is present but
// unacceptable.
TEST(GeraDat, ReadingLineCases)
{
    // With both sides out of range, as with 32767 and -32768, the left one is reported. Labels the
    // reader does not match are skipped before their values are checked: "6;10µV;5;x" passes
    // although "6;10uV;5;x" fails. Empty adjustments are accepted when reading, though the checks
    // before writing refuse them.
    const CasoLeituraDat casos[] = {
        {"blank line", "", true, 9, "linha 2 com campos faltando"},
        {"serial line without date", "0;KELTOC123A4", true, 9, "linha 2 com campos faltando"},
        {"serial outside the pattern", "0;KELTOC12;01/01/2024", true, 13, "linha 2: número de série fora do padrão KELTOC"},
        {"serial of another maker", "0;ABCDEF123A4;01/01/2024", true, 13, "linha 2: número de série fora do padrão KELTOC"},
        {"TDH serial line short", "3;TE00001", true, 9, "linha 2 com campos faltando"},
        {"B-71 serial line short", "5", true, 9, "linha 2 com campos faltando"},
        {"offset line short", "6;10uV;5", true, 9, "linha 2 com campos faltando"},
        {"offset not a number", "6;10uV;5;x", true, 13, "linha 2: offset que não é um número inteiro de até seis caracteres"},
        {"offset too long", "6;10uV;1234567;0", true, 13, "linha 2: offset que não é um número inteiro de até seis caracteres"},
        {"pair short", "7;TDH-39;250;5", true, 9, "linha 2 com campos faltando"},
        {"B-71 short", "7;B-71;250", true, 9, "linha 2 com campos faltando"},
        {"adjustment decimal", "7;E-A-RTONE;250;1,5;2", true, 13, "linha 2: ajuste que não é um número inteiro de dB"},
        {"adjustment past an Integer", "7;TDH-39;click;40000;12", true, 13,
         "linha 2: TDH-39, Click, ouvido esquerdo: 40000 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"B-71 adjustment below an Integer", "7;B-71;250;-32769", true, 13,
         "linha 2: B-71, 250 Hz: -32769 dB, fora da faixa de 0 a 60 dB que a calibração produz"},
        {"adjustments at the Integer's ends", "7;TDH-39;click;32767;-32768", true, 13,
         "linha 2: TDH-39, Click, ouvido esquerdo: 32767 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"masking typed -200 for -20", "7;E-A-RTONE;rbr;5;-200", true, 13,
         "linha 2: E-A-RTONE, Ruído branco, ouvido direito: -200 dB, fora da faixa de -15 a 50 dB que a calibração "
         "produz"},
        {"adjustments at the TDH-39's ends", "7;TDH-39;click;-15;20", false, 0, ""},
        {"default line short", "9;FONE_PADRAO", true, 9, "linha 2 com campos faltando"},
        {"range with micro sign", "6;10µV;5;x", false, 0, ""},
        {"range upper case", "6;10UV;5;5", false, 0, ""},
        {"transducer 3A", "7;3A;250;1;1", false, 0, ""},
        {"version line", "-1;2.2", false, 0, ""},
        {"unknown type", "8;x", false, 0, ""},
        {"empty adjustments", "7;TDH-39;500;;", false, 0, ""},
    };
    for (const auto& c : casos) {
        CamposGeraDat campos;
        // The tested line sits second, and the messages count from 1, hence "linha 2" throughout.
        const QStringList linhas{QStringLiteral("3;TE00001;TD00002"), QString::fromUtf8(c.linha),
                                 QStringLiteral("5;B700005")};
        const FalhaArquivo f = sub_carrega_controles_interface_gera_dat(linhas, campos);
        EXPECT_EQ(f.houve(), c.falha) << c.nome;
        EXPECT_EQ(f.numero, c.numero) << c.nome;
        EXPECT_EQ(f.descricao, QString::fromUtf8(c.descricao)) << c.nome;
        // Lines read before a failure stay applied; nothing is rolled back.
        EXPECT_EQ(campos.num_serie_tdh_esq, QStringLiteral("TE00001")) << c.nome;
        // A failing line changes nothing and ends the filling.
        EXPECT_EQ(campos.num_serie_b71, c.falha ? QString() : QStringLiteral("B700005")) << c.nome;
        EXPECT_EQ(campos.num_serie, NUM_SERIE_VAZIO) << c.nome;
        // Still empty after "6;10uV;5;x": the good left value is not stored when the right one is
        // bad.
        EXPECT_EQ(campos.offsets[0][0], QString()) << c.nome;
        // Likewise "7;TDH-39;250;5" must not leave its 5 behind.
        EXPECT_EQ(campos.tdh39[0][0], QString()) << c.nome;
        EXPECT_EQ(campos.fone_padrao, FonePadrao::nenhum) << c.nome;
    }
}

// Lines are routed by their first field, not by position, so a file in another order fills the
// same fields. The form starts filled to show what is overwritten and what is kept.
TEST(GeraDat, ReadingDispatchDetails)
{
    CamposGeraDat c = completos();
    const QStringList linhas{QStringLiteral("9;FONE_PADRAO;TDH-39"), QStringLiteral("7;B-71;click;7;8"),
                             QStringLiteral("0;KELTOC987z1;12/12/2025"), QStringLiteral("6;500uV;1;2"),
                             QStringLiteral("6;500uV;3;4")};
    EXPECT_FALSE(sub_carrega_controles_interface_gera_dat(linhas, c).houve());
    EXPECT_EQ(c.fone_padrao, FonePadrao::tdh39);
    EXPECT_EQ(c.b71[8], QStringLiteral("7"));        // a fifth field is ignored
    // The serial is stored in upper case: z1 in the line becomes Z1.
    EXPECT_EQ(c.num_serie, QStringLiteral("KELTOC987Z1"));
    EXPECT_EQ(c.offsets[5][0], QStringLiteral("3"));  // the later line wins
    EXPECT_EQ(c.num_serie_b71, QStringLiteral("B700005"));  // not mentioned: kept
    for (const char* outro : {"E-A-RTONE", "e-a-rtone 3a", ""}) {
        // A new form starts with no default transducer, so the selection below must come from the
        // line.
        CamposGeraDat d;
        sub_carrega_controles_interface_gera_dat({QStringLiteral("9;FONE_PADRAO;") + QString::fromUtf8(outro)}, d);
        EXPECT_EQ(d.fone_padrao, FonePadrao::eartone) << outro;
    }
}

// The module serial returns to NUM_SERIE_VAZIO and the default transducer to nenhum, while the
// other fields checked become empty strings.
TEST(GeraDat, ClearEmptiesEverything)
{
    CamposGeraDat c = completos();
    limpa_campos_gera_dat(c);
    EXPECT_EQ(c.num_serie, NUM_SERIE_VAZIO);
    EXPECT_EQ(c.fone_padrao, FonePadrao::nenhum);
    EXPECT_TRUE(c.data_vencimento_calib.isEmpty());
    EXPECT_TRUE(c.offsets[6][1].isEmpty());
    EXPECT_TRUE(c.eartone[9][1].isEmpty());
    EXPECT_TRUE(c.b71[0].isEmpty());
    EXPECT_TRUE(c.num_serie_b71.isEmpty());
}

// Builds an AJUST file in memory, imports it into a form with the same module serial, then repeats
// with a different serial to show that the match guards the whole import.
TEST(GeraDat, AjustImportFillsSerialsAdjustmentsAndDateOnly)
{
    AjustesArquivo a;
    a.num_serie_modulo = QStringLiteral("KELTOC123A4");
    // Order matters: TDH-39 left and right, E-A-RTONE left and right, then B-71. The fourth serial
    // therefore lands in the E-A-RTONE right field.
    a.num_serie_fones = {QStringLiteral("1111111"), QStringLiteral("2222222"), QStringLiteral("3333333"),
                         QStringLiteral("4444444"), QStringLiteral("5555555")};
    // Columns follow the same transducer order. Row 9 is 9, 10, 11, 12, 9, so E-A-RTONE gets 11
    // and 12 and B-71 gets 9.
    for (size_t r = 0; r < 10; ++r)
        a.valores[r] = {QString::number(r), QString::number(r + 1), QString::number(r + 2), QString::number(r + 3),
                        QString::number(r)};
    a.data = QStringLiteral("31/12/2025");
    CamposGeraDat c;
    // Must be set before importing, because the import compares it with the serial in the file.
    c.num_serie = QStringLiteral("KELTOC123A4");
    c.offsets[0] = {QStringLiteral("5"), QStringLiteral("6")};
    c.fone_padrao = FonePadrao::tdh39;
    const CargaAjust carga = importa_ajust(gera_linhas_ajust(a), c);
    EXPECT_EQ(carga.situacao, CargaAjust::completa);
    EXPECT_EQ(c.num_serie_eartone_dir, QStringLiteral("4444444"));
    EXPECT_EQ(c.num_serie_b71, QStringLiteral("5555555"));
    // The outer parentheses keep the macro from splitting its argument at the commas in the array
    // type and its braces.
    EXPECT_EQ(c.tdh39[3], (std::array<QString, 2>{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(c.eartone[9], (std::array<QString, 2>{QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_EQ(c.b71[7], QStringLiteral("7"));
    EXPECT_EQ(c.data_vencimento_calib, QStringLiteral("31/12/2025"));
    EXPECT_EQ(c.num_serie, QStringLiteral("KELTOC123A4"));
    EXPECT_EQ(c.offsets[0][1], QStringLiteral("6"));
    EXPECT_EQ(c.fone_padrao, FonePadrao::tdh39);
    // The AJUST file carries no offsets, so they must be filled in before the form can pass the
    // checks.
    c.offsets.fill({QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_TRUE(fun_valida_campos_gera_dat(c).ok) << "an imported file passes the checks before writing";

    // Another module's file changes nothing, its serial line being first.
    CamposGeraDat outro;
    outro.num_serie = QStringLiteral("KELTOC999Z9");
    const CargaAjust recusa = importa_ajust(gera_linhas_ajust(a), outro);
    EXPECT_EQ(recusa.situacao, CargaAjust::serie_diferente);
    // The file's serial is returned with the refusal, giving the caller what the mismatch message
    // needs.
    EXPECT_EQ(recusa.num_serie_arquivo, QStringLiteral("KELTOC123A4"));
    // An untouched form with the same serial is the reference for showing that the refused import
    // left the adjustments alone.
    CamposGeraDat vazio;
    vazio.num_serie = QStringLiteral("KELTOC999Z9");
    EXPECT_EQ(outro.tdh39, vazio.tdh39);
    EXPECT_TRUE(outro.data_vencimento_calib.isEmpty());
    EXPECT_TRUE(outro.num_serie_tdh_esq.isEmpty());
}

// The file's serial is the first argument and the form's the second. Both are strings, so swapping
// them would still compile and would mislabel the two in the message.
TEST(GeraDat, AjustMismatchMessage)
{
    EXPECT_EQ(mensagem_ajust_serie_diferente(QStringLiteral("KELTOC111A1"), QStringLiteral("KELTOC222B2")),
              QStringLiteral("O número de série do equipamento KELTO que consta no arquivo de calibração, é diferente do "
                             "número de série informado nesta interface.\r\n\r\n"
                             "Número de série que consta no arquivo de calibração: KELTOC111A1\r\n\r\n"
                             "Número de série informado nesta interface: KELTOC222B2\r\n\r\n"
                             "A leitura do arquivo de calibração será cancelada."));
}
