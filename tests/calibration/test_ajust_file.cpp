// The AJUST file: the 37 lines the writer produces, reading them back, and
// the loading's refusals of another module's file and of malformed lines.
#include "calibration/ajust_file.h"
#include "../common/casos_ajuste.h"
#include "../common/test_support.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Builds a file that the loader accepts in full, so a round trip can compare every cell. Columns 0
// and 1 run from -14 to 14, columns 2 and 3 from -13 to 33, and column 4 from 5 to 59.
// Neighbouring cells differ, so a swapped side or a shifted row shows up in the comparison. A
// changed formula must stay inside the ranges the loader enforces: -15 to 20, -15 to 50 and 0 to
// 60.
AjustesArquivo exemplo()
{
    AjustesArquivo a;
    a.num_serie_modulo = QStringLiteral("KELTOC123A4");
    a.num_serie_fones = {QStringLiteral("TE00001"), QStringLiteral("TD00002"), QStringLiteral("EE00003"),
                         QStringLiteral("ED00004"), QStringLiteral("B700005")};
    // Values within each transducer's range, both signs where it has them.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c)
            a.valores[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                QString::number(c < 2 ? r * 3 + c - 14 : c < 4 ? r * 5 + c - 15 : r * 6 + 5);
    a.data = QStringLiteral("05/03/2024");
    return a;
}

} // namespace

TEST(AjustFile, WriterGivesThirtySevenLinesInOrder)
{
    AjustesArquivo a = exemplo();
    // These two replace the generated -14 and -13, so the first pair line shows a positive left
    // value beside a negative right one.
    a.valores[0][COL_TDH39_ESQ] = QStringLiteral("5");
    a.valores[0][COL_TDH39_DIR] = QStringLiteral("-3");
    const QStringList l = gera_linhas_ajust(a);
    // One module serial, five transducer serials, ten signals of three transducers each and one
    // date make 1 + 5 + 30 + 1 = 37. The ASSERT stops the test here, since the fixed indexes below
    // would run past a shorter list.
    ASSERT_EQ(l.size(), 37);
    EXPECT_EQ(l[0], QStringLiteral("0;NUM_SERIE_MODULO;KELTOC123A4"));
    EXPECT_EQ(l[1], QStringLiteral("1;TDH-39_ESQ_NUM_SERIE;TE00001"));
    EXPECT_EQ(l[5], QStringLiteral("1;B-71_NUM_SERIE;B700005"));
    // The signal lines start at index 6 and go by signal first, then transducer, so a line sits at
    // 6 + 3 * row + transducer. Noise is row 9, which puts its TDH-39 line at 6 + 27 = 33 and its
    // B-71 line at 35.
    EXPECT_EQ(l[6], QStringLiteral("2;TDH-39;250;5;-3"));
    EXPECT_EQ(l[7], QStringLiteral("2;E-A-RTONE;250;-13;-12"));
    // B-71 has a single value, so its line ends one field earlier than those of the two-sided
    // transducers.
    EXPECT_EQ(l[8], QStringLiteral("2;B-71;250;5"));
    EXPECT_EQ(l[33], QStringLiteral("2;TDH-39;rbr;13;14"));
    EXPECT_EQ(l[35], QStringLiteral("2;B-71;rbr;59"));
    EXPECT_EQ(l[36], QStringLiteral("3;DATA_CALIB;05/03/2024"));
}

TEST(AjustFile, SignalFromGridRowLabel)
{
    // The labels carry the spaces and the unit shown in the grid, while the file holds the bare
    // signal. The last case has two spaces in front, none before the unit and one behind, so the
    // result may not depend on exact spacing.
    const struct { const char* rotulo; const char* sinal; } casos[] = {
        {" 250 Hz", "250"}, {" 8000 Hz", "8000"}, {" Click", "click"}, {" Ruído", "rbr"}, {"  4000Hz ", "4000"}};
    for (const auto& c : casos)
        EXPECT_EQ(sinal_da_linha_grade(QString::fromUtf8(c.rotulo)), QString::fromUtf8(c.sinal)) << c.rotulo;
}

TEST(AjustFile, WrittenFileHasCrLfAndReadsBackWhole)
{
    testsupport::TempDir dir;
    const QString caminho = dir.file(QStringLiteral("KELTOC123A4.AJUST"));
    FalhaArquivo falha;
    ASSERT_TRUE(grava_arquivo_ajust(caminho, exemplo(), &falha));
    // The raw bytes are checked before the loader sees them, because the list it returns no longer
    // shows which line ending was used.
    const QByteArray bytes = testsupport::read_file(caminho);
    EXPECT_TRUE(bytes.startsWith("0;NUM_SERIE_MODULO;KELTOC123A4\r\n1;TDH-39_ESQ_NUM_SERIE;TE00001\r\n"));
    EXPECT_TRUE(bytes.endsWith("3;DATA_CALIB;05/03/2024\r\n"));
    // The last line is terminated too, which gives 37 pairs and not 36. Reading back must still
    // yield 37 lines, so that final terminator does not open an extra empty one.
    EXPECT_EQ(bytes.count("\r\n"), 37);

    QStringList linhas;
    ASSERT_TRUE(sub_carrega_arquivo_calib(caminho, linhas, &falha));
    ASSERT_EQ(linhas.size(), 37);
    AjustesArquivo lido;
    // Starts all false, so each true found at the end was set by the loading. It tells a cell the
    // file filled from one that was left alone.
    std::array<std::array<bool, 5>, 10> preenchidas{};
    // With a null fourth argument the module serial in the file is not compared with an expected
    // one.
    const CargaAjust carga = aplica_linhas_ajust(linhas, lido, &preenchidas, nullptr);
    EXPECT_EQ(carga.situacao, CargaAjust::completa);
    const AjustesArquivo esperado = exemplo();
    EXPECT_EQ(lido.num_serie_fones, esperado.num_serie_fones);
    EXPECT_EQ(lido.valores, esperado.valores);
    EXPECT_EQ(lido.data, esperado.data);
    // The module serial is written but not read back.
    EXPECT_TRUE(lido.num_serie_modulo.isEmpty());
    for (const auto& r : preenchidas)
        for (bool b : r)
            EXPECT_TRUE(b);
}

TEST(AjustFile, MissingFileFailsAndKeepsList)
{
    testsupport::TempDir dir;
    // The list starts with an entry so that a failed read which cleared or replaced it would be
    // noticed.
    QStringList linhas{QStringLiteral("anterior")};
    FalhaArquivo falha;
    EXPECT_FALSE(sub_carrega_arquivo_calib(dir.file(QStringLiteral("nada.ajust")), linhas, &falha));
    EXPECT_EQ(falha.numero, 53);
    EXPECT_EQ(falha.descricao, QStringLiteral("File not found"));
    EXPECT_EQ(linhas, QStringList{QStringLiteral("anterior")});
}

TEST(AjustFile, EmptyFileIsOneEmptyLineAndStopsTheLoading)
{
    testsupport::TempDir dir;
    const QString caminho = dir.file(QStringLiteral("vazio.ajust"));
    ASSERT_TRUE(testsupport::write_file(caminho, QByteArray()));
    QStringList linhas;
    ASSERT_TRUE(sub_carrega_arquivo_calib(caminho, linhas, nullptr));
    // An empty file still gives one line, with no text. Qt compares a null and an empty QString as
    // equal, so either form passes.
    EXPECT_EQ(linhas, QStringList{QString()});
    AjustesArquivo a;
    const CargaAjust carga = aplica_linhas_ajust(linhas, a, nullptr, nullptr);
    EXPECT_EQ(carga.situacao, CargaAjust::linha_invalida);
    EXPECT_EQ(carga.falha.numero, 9);
    EXPECT_EQ(carga.falha.descricao, QStringLiteral("linha 1 com campos faltando"));
}

// Each case: lines applied after a complete first line that sets TDH-39 250 left/right to 1/2.
struct CasoLinhaAjust {
    const char* nome;
    const char* linha;
    CargaAjust::Situacao situacao;
    // Stays 0, with an empty description, when the loading is expected to complete. Number 9 goes
    // with a missing field and 13 with a value that is present but cannot be used.
    int numero;
    const char* descricao;
};

TEST(AjustFile, LineCases)
{
    // The choice between 9 and 13 depends on the separators: "2;TDH-39;250;7" lacks a field, while
    // "2;E-A-RTONE;250;;3" has one that is empty. Only semicolons split, so "7,5" stays one field
    // and fails as a non-integer. Unknown types, keys, transducers and signals are skipped without
    // an error, even when short: "2;TDH-39;125;7" has no right value and still completes. Names
    // match by case, so "tdh-39" is skipped as well.
    const CasoLinhaAjust casos[] = {
        {"blank", "", CargaAjust::linha_invalida, 9, "linha 2 com campos faltando"},
        {"serial line without serial", "0;NUM_SERIE_MODULO", CargaAjust::linha_invalida, 9, "linha 2 com campos faltando"},
        {"transducer serial without value", "1;TDH-39_ESQ_NUM_SERIE", CargaAjust::linha_invalida, 9,
         "linha 2 com campos faltando"},
        {"pair without right value", "2;TDH-39;250;7", CargaAjust::linha_invalida, 9, "linha 2 com campos faltando"},
        {"B-71 without value", "2;B-71;250", CargaAjust::linha_invalida, 9, "linha 2 com campos faltando"},
        {"date line without date", "3;DATA_CALIB", CargaAjust::linha_invalida, 9, "linha 2 com campos faltando"},
        {"decimal value", "2;TDH-39;250;7,5;3", CargaAjust::linha_invalida, 13,
         "linha 2: ajuste que não é um número inteiro de dB"},
        {"text value", "2;TDH-39;250;7;abc", CargaAjust::linha_invalida, 13,
         "linha 2: ajuste que não é um número inteiro de dB"},
        {"empty value", "2;E-A-RTONE;250;;3", CargaAjust::linha_invalida, 13,
         "linha 2: ajuste que não é um número inteiro de dB"},
        {"value past an Integer", "2;TDH-39;click;40000;12", CargaAjust::linha_invalida, 13,
         "linha 2: TDH-39, Click, ouvido esquerdo: 40000 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"B-71 value below an Integer", "2;B-71;250;-32769", CargaAjust::linha_invalida, 13,
         "linha 2: B-71, 250 Hz: -32769 dB, fora da faixa de 0 a 60 dB que a calibração produz"},
        {"TDH-39 typed -200 for -20", "2;TDH-39;click;-200;5", CargaAjust::linha_invalida, 13,
         "linha 2: TDH-39, Click, ouvido esquerdo: -200 dB, fora da faixa de -15 a 20 dB que a calibração produz"},
        {"E-A-RTONE masking right 51", "2;E-A-RTONE;rbr;3;51", CargaAjust::linha_invalida, 13,
         "linha 2: E-A-RTONE, Ruído branco, ouvido direito: 51 dB, fora da faixa de -15 a 50 dB que a calibração produz"},
        {"values at the ends of the TDH-39", "2;TDH-39;250;-15;20", CargaAjust::completa, 0, ""},
        {"unknown signal", "2;TDH-39;125;7", CargaAjust::completa, 0, ""},
        {"lower-case transducer", "2;tdh-39;250;7;8", CargaAjust::completa, 0, ""},
        {"transducer 3A", "2;3A;250;7;8", CargaAjust::completa, 0, ""},
        {"unknown serial key", "1;TDH39_ESQ;X", CargaAjust::completa, 0, ""},
        {"unknown type", "8;qualquer", CargaAjust::completa, 0, ""},
        {"extra fields", "2;TDH-39;250;7;8;9", CargaAjust::completa, 0, ""},
    };
    for (const auto& c : casos) {
        AjustesArquivo a;
        // The tested line sits in the middle: the line before shows whether earlier work is kept,
        // and the date after shows whether the loading went on.
        const QStringList linhas{QStringLiteral("2;TDH-39;250;1;2"), QString::fromUtf8(c.linha),
                                 QStringLiteral("3;DATA_CALIB;01/01/2024")};
        const CargaAjust carga = aplica_linhas_ajust(linhas, a, nullptr, nullptr);
        EXPECT_EQ(carga.situacao, c.situacao) << c.nome;
        EXPECT_EQ(carga.falha.numero, c.numero) << c.nome;
        EXPECT_EQ(carga.falha.descricao, QString::fromUtf8(c.descricao)) << c.nome;
        if (c.situacao == CargaAjust::linha_invalida) {
            // The index counts from 0 and the message from 1, so index 1 goes with "linha 2".
            EXPECT_EQ(carga.indice_linha, 1) << c.nome;
            // A line lacking a field stops the loading there: the line
            // before stays applied. A value that cannot be used refuses the
            // file whole. The failing line changes nothing, not even its
            // left value; the lines after are not read.
            const bool inteira = c.numero == ERRO_VALOR_INVALIDO;
            EXPECT_EQ(a.valores[0][COL_TDH39_ESQ], inteira ? QString() : QStringLiteral("1")) << c.nome;
            EXPECT_EQ(a.valores[0][COL_TDH39_DIR], inteira ? QString() : QStringLiteral("2")) << c.nome;
            EXPECT_TRUE(a.num_serie_fones[0].isEmpty()) << c.nome;
            EXPECT_TRUE(a.data.isEmpty()) << c.nome;
        } else {
            // The date comes after the tested line, so its presence proves that a skipped line did
            // not end the loading.
            EXPECT_EQ(a.data, QStringLiteral("01/01/2024")) << c.nome;
        }
    }
    // Extra fields are ignored; the first ones load.
    AjustesArquivo a;
    // For B-71 the second value is already an extra field: 4 loads into row 9, the noise row, and
    // 5 is ignored.
    aplica_linhas_ajust({QStringLiteral("2;TDH-39;250;7;8;9"), QStringLiteral("2;B-71;rbr;4;5")}, a, nullptr, nullptr);
    EXPECT_EQ(a.valores[0][COL_TDH39_ESQ], QStringLiteral("7"));
    EXPECT_EQ(a.valores[0][COL_TDH39_DIR], QStringLiteral("8"));
    EXPECT_EQ(a.valores[9][COL_B71], QStringLiteral("4"));
}

// What the calibration page produces bounds what an AJUST file may hold:
// a small file with one value past its transducer's range (-200 typed for
// -20, or one step past an end) is refused whole, naming that line; the
// ends themselves load. Every transducer, both sides, a click and a tone.
TEST(AjustFile, AdjustmentsOutsideTheCalibrationRangeRefuseTheFile)
{
    testsupport::TempDir dir;
    const QString caminho = dir.file(QStringLiteral("KELTOC123A4.AJUST"));
    for (const testsupport::CasoAjuste& c : testsupport::casos_ajuste) {
        const QString fone = QString::fromLatin1(testsupport::fones_ajuste[c.fone]);
        // Index 2 in the shared tables is the transducer with one value per signal, so the side
        // loop below runs once for it and twice for the others.
        const bool b71 = c.fone == 2;
        const QString faixa = QString::fromLatin1(testsupport::faixas_ajuste[c.fone]);
        for (const char* sinal : {"click", "2000"}) {
            for (int lado = 0; lado < (b71 ? 1 : 2); ++lado) {
                const QString v = QString::number(c.valor);
                // The opposite side gets 4, which lies within both two-sided ranges, so only the
                // value under test can cause a refusal. With -200 on the right side the fields
                // read "4;-200".
                const QString valores = b71 ? v : lado == 0 ? v + QStringLiteral(";4") : QStringLiteral("4;") + v;
                // The tested line is the third, after the serial and a good TDH-39 line whose 1
                // and 2 reveal whether anything was applied before the refusal.
                const QByteArray conteudo = "0;NUM_SERIE_MODULO;KELTOC123A4\r\n2;TDH-39;250;1;2\r\n2;"
                                            + fone.toLatin1() + ";" + sinal + ";" + valores.toLatin1()
                                            + "\r\n3;DATA_CALIB;01/01/2024\r\n";
                ASSERT_TRUE(testsupport::write_file(caminho, conteudo));
                QStringList linhas;
                ASSERT_TRUE(sub_carrega_arquivo_calib(caminho, linhas, nullptr));
                AjustesArquivo a;
                // Matches the serial in the file, so the serial check passes and a refusal can
                // only come from the value.
                const QString serie = QStringLiteral("KELTOC123A4");
                const CargaAjust carga = aplica_linhas_ajust(linhas, a, nullptr, &serie);
                const std::string caso = (fone + " " + sinal + " " + v + " lado " + QString::number(lado)).toStdString();
                if (c.aceito) {
                    EXPECT_EQ(carga.situacao, CargaAjust::completa) << caso << carga.falha.descricao.toStdString();
                    EXPECT_EQ(a.data, QStringLiteral("01/01/2024")) << caso;
                    // An accepted value has no failure to inspect, so the refusal checks below are
                    // skipped.
                    continue;
                }
                EXPECT_EQ(carga.situacao, CargaAjust::linha_invalida) << caso;
                EXPECT_EQ(carga.indice_linha, 2) << caso;
                const QString nome_sinal = QString(sinal) == QLatin1String("click") ? QStringLiteral("Click")
                                                                                    : QStringLiteral("2000 Hz");
                // The ear is named only where there are two. A B-71 message goes straight from the
                // signal to the value, as in "linha 3: B-71, Click: -200 dB".
                const QString nome_lado = b71 ? QString()
                                          : lado == 0 ? QStringLiteral(", ouvido esquerdo")
                                                      : QStringLiteral(", ouvido direito");
                EXPECT_EQ(carga.falha.descricao, QStringLiteral("linha 3: ") + fone + QStringLiteral(", ") + nome_sinal
                                                     + nome_lado + QStringLiteral(": ") + v
                                                     + QStringLiteral(" dB, fora da faixa de ") + faixa
                                                     + QStringLiteral(" dB que a calibração produz"))
                    << caso;
                // Refused whole: not even the line before it was applied.
                EXPECT_TRUE(a.valores[0][COL_TDH39_ESQ].isEmpty()) << caso;
                EXPECT_TRUE(a.data.isEmpty()) << caso;
            }
        }
    }
}

TEST(AjustFile, SerialComparisonIsExactAndAMismatchChangesNothing)
{
    const QString esperado = QStringLiteral("KELTOC123A4");
    // The second serial differs from the expected one only in the case of one letter. The empty
    // one still has its separator, so it counts as a different serial and not as a missing field.
    const struct { const char* serie_arquivo; bool aceita; } casos[] = {
        {"KELTOC123A4", true}, {"KELTOC123a4", false}, {"KELTOC999Z9", false}, {"", false}};
    for (const auto& c : casos) {
        AjustesArquivo a;
        // The serial stands between two value lines, so the test covers both what comes before it
        // and what comes after. Signals 250 and 500 land in rows 0 and 1.
        const QStringList linhas{QStringLiteral("2;B-71;250;3"),
                                 QStringLiteral("0;NUM_SERIE_MODULO;") + QString::fromUtf8(c.serie_arquivo),
                                 QStringLiteral("2;B-71;500;4")};
        const CargaAjust carga = aplica_linhas_ajust(linhas, a, nullptr, &esperado);
        EXPECT_EQ(carga.situacao == CargaAjust::completa, c.aceita) << c.serie_arquivo;
        // Another module's file changes nothing, not even the lines before its serial.
        EXPECT_EQ(a.valores[0][COL_B71], c.aceita ? QStringLiteral("3") : QString()) << c.serie_arquivo;
        EXPECT_EQ(a.valores[1][COL_B71], c.aceita ? QStringLiteral("4") : QString()) << c.serie_arquivo;
        if (!c.aceita) {
            EXPECT_EQ(carga.situacao, CargaAjust::serie_diferente);
            // The serial found in the file is handed back exactly as written, even when it is
            // empty.
            EXPECT_EQ(carga.num_serie_arquivo, QString::fromUtf8(c.serie_arquivo));
            EXPECT_EQ(carga.indice_linha, 1);
        }
    }
}

TEST(AjustFile, ChecksBeforeWriting)
{
    // Five serials that pass, one with a space inside, so that each case below can spoil a single
    // field.
    const std::array<QString, 5> boas = {QStringLiteral("1234567"), QStringLiteral("0000000"), QStringLiteral("AB 12CD"),
                                         QStringLiteral("ZZZZZZZ"), QStringLiteral("7654321")};
    const struct {
        const char* data;
        // Which serial to replace, or -1 to keep all five good ones.
        int serie;
        const char* valor;
        const char* mensagem;
        // The expected result: 0 to 4 is the refused serial, -1 means the date was refused, and -2
        // means everything was accepted.
        int campo;
    } casos[] = {
        {"__/__/____", -1, "", "Informe a data de calibração.", -1},
        {"12/__/____", -1, "", "A data de calibração informada é inválida. Informe uma nova data.", -1},
        {"31/02/2024", -1, "", "A data de calibração informada é inválida. Informe uma nova data.", -1},
        {"29/02/2024", 0, "123456", "Este campo requer preenchimento com 7 caracteres.", 0},
        {"29/02/2024", 2, " 123456", "Este campo requer preenchimento com 7 caracteres.", 2},
        {"29/02/2024", 4, "1234567 ", "", -2},
        {"29/02/2024", 3, "12345678", "Este campo requer preenchimento com 7 caracteres.", 3},
        {"29/02/2024", 1, "123;567", "O caractere \";\" não é permitido neste campo.", 1},
        {"01/01/2024", -1, "", "", -2},
    };
    // An untouched date mask and a half-filled one get different messages. The serial results fit
    // a length counted without the outer spaces: " 123456" has seven characters but counts as 6
    // and is refused, while "1234567 " counts as 7 and passes. "123;567" has the right length and
    // is refused for the semicolon, which separates fields in the file.
    for (const auto& c : casos) {
        std::array<QString, 5> series = boas;
        // The test for -1 must come before the cast, which would turn it into a huge index.
        if (c.serie >= 0)
            series[static_cast<size_t>(c.serie)] = QString::fromUtf8(c.valor);
        const ValidacaoAjust v = fun_valida_campos_para_gerar_arq_calib(QString::fromUtf8(c.data), series);
        EXPECT_EQ(v.ok, c.campo == -2) << c.data << " " << c.valor;
        EXPECT_EQ(v.mensagem, QString::fromUtf8(c.mensagem)) << c.data << " " << c.valor;
        EXPECT_EQ(v.campo, c.campo) << c.data << " " << c.valor;
    }
    // Day and month keep their leading zeros, the same form as the date line of the file, such as
    // 05/03/2024.
    EXPECT_EQ(data_de_hoje_ajust(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}
