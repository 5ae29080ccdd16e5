// The device data file: its line transform, the writer and the reader in
// both directions, malformed lines, the offset lookup and the start-up's
// choice of file.
#include "config/typ_ini.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include "linhas_dat.h"
#include "../common/casos_ajuste.h"
#include "../common/limite_tamanho.h"
#include "../common/test_support.h"
#include "../common/data_modificacao.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

DadosDispositivo dados_exemplo()
{
    DadosDispositivo d;
    d.num_serie_modulo = "KELTOC04711";
    d.data_calibracao = "15/03/2026";
    d.num_serie_tdh39_esq = "T39-001";
    d.num_serie_tdh39_dir = "T39-002";
    d.num_serie_eartone_esq = "0000000";
    d.num_serie_eartone_dir = "EA-9 X";  // a serial with a blank
    d.num_serie_b71 = "B71-777";
    d.fone_padrao = "E-A-RTONE 3A";
    for (size_t r = 0; r < 7; ++r)
        d.offsets[r] = {g_faixas_ganho[r], QString::number(int(r) * 3 - 5), QString::number(int(r) * 2), QString()};
    d.offsets[0][1] = "1,5";
    for (size_t f = 0; f < 3; ++f)
        for (size_t s = 0; s < 10; ++s) {
            const QString esq = QString::number(int(f * 10 + s) - 12);
            const QString dir = g_fones_calibracao[f] == "B-71" ? esq : QString::number(int(s) - 3);
            d.calibracao[f * 10 + s] = {g_fones_calibracao[f], g_sinais_calibracao[s], esq, dir};
        }
    return d;
}

bool iguais(const DadosDispositivo& a, const DadosDispositivo& b)
{
    return a.num_serie_modulo == b.num_serie_modulo && a.data_calibracao == b.data_calibracao
           && a.num_serie_tdh39_esq == b.num_serie_tdh39_esq && a.num_serie_tdh39_dir == b.num_serie_tdh39_dir
           && a.num_serie_eartone_esq == b.num_serie_eartone_esq && a.num_serie_eartone_dir == b.num_serie_eartone_dir
           && a.num_serie_b71 == b.num_serie_b71 && a.fone_padrao == b.fone_padrao && a.offsets == b.offsets
           && a.calibracao == b.calibracao;
}

// Writes restored lines through the transform, CR LF each.
void escreve_linhas(const QString& caminho, const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& l : linhas)
        bytes += gfun_Encrypta(l).toLatin1() + "\r\n";
    ASSERT_TRUE(testsupport::write_file(caminho, bytes));
}

class DeviceData : public ::testing::Test {
protected:
    void SetUp() override { define_dados_dispositivo(DadosDispositivo{}); }
    void TearDown() override { define_dados_dispositivo(DadosDispositivo{}); }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(DeviceData, LineTransformIsReversibleAndKeepsOneLine)
{
    const QStringList linhas = {"-1;2.2", "6;10uV;-12;3,5", "0;KELTOC00001;01/02/2025", "", "7;B-71;click;-4",
                                QString::fromUtf8("9;FONE_PADRAO;ÁÉÍ µ çã"), QString(300, QChar('x'))};
    for (const QString& l : linhas) {
        const QString armazenada = gfun_Encrypta(l);
        EXPECT_FALSE(armazenada.contains('\n'));
        EXPECT_FALSE(armazenada.contains('\r'));
        if (!l.isEmpty()) {
            EXPECT_FALSE(armazenada.contains(';')) << "the stored form must not show the fields";
        }
        QString restaurada;
        ASSERT_TRUE(gfun_Decrypta(armazenada, restaurada));
        EXPECT_EQ(restaurada, l);
    }
    QString lixo;
    EXPECT_FALSE(gfun_Decrypta("6;10uV;-12;3", lixo));
    EXPECT_FALSE(gfun_Decrypta("abc", lixo));
}

TEST_F(DeviceData, WriterAndReaderRoundTrip)
{
    define_dados_dispositivo(dados_exemplo());
    const QString caminho = dir.file("Quorvel.dat");
    platform::PromptScript script;
    ASSERT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);

    // The stored file: one line per record, CR LF, 43 records in the writer's order.
    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_dat(caminho, linhas));
    ASSERT_EQ(linhas.size(), 43);
    EXPECT_EQ(linhas.at(0), "-1;2.2");
    EXPECT_EQ(linhas.at(1), "0;KELTOC04711;15/03/2026");
    EXPECT_EQ(linhas.at(5), "6;10uV;1,5;0");
    EXPECT_EQ(linhas.at(11), "6;1mV;13;12");
    EXPECT_EQ(linhas.at(32), "7;B-71;250;8;8");
    EXPECT_EQ(linhas.at(42), "9;FONE_PADRAO;E-A-RTONE 3A");
    EXPECT_EQ(testsupport::read_file(caminho).count("\r\n"), 43);

    define_dados_dispositivo(DadosDispositivo{});
    ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
    EXPECT_TRUE(iguais(dados_dispositivo_atuais(), dados_exemplo()));
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(gfun__fone_padrao_fabrica(), "E-A-RTONE 3A");
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Quorvel.dat"});
}

TEST_F(DeviceData, ReaderRulesOfTheLines)
{
    const QString caminho = dir.file("QuorvelNum.dat");
    escreve_linhas(caminho, testsupport::com_todos_os_ajustes({
        "-1;2.2",
        "0;OLD;01/01/2020",
        "0;KELTOC00002;02/02/2026",         // the second one wins
        "6;10µV;5;5",                       // spelled with µ: not a range of the file
        "6;200uV;-7;4,25",
        "7;E-A-RTONE 3A;click;9;9",          // the list name: not a transducer of the file
        "7;E-A-RTONE;click;-2;-1",
        "7;B-71;1000;6",                     // one value: both sides
        "7;B-71;2000;6;99",                  // two values: the first for both
        "8;whatever",                        // another type: passed over
        "9;ANYKEY;TDH-39",
    }));
    platform::PromptScript script;
    ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(g_str_num_serie_modulo, "KELTOC00002");
    EXPECT_EQ(g_str_data_calibracao, "02/02/2026");
    EXPECT_TRUE(g_mstr_offsets_amplificadores[0][0].isEmpty());
    EXPECT_EQ(g_mstr_offsets_amplificadores[4][0], "200µV");
    EXPECT_FLOAT_EQ(gfun__retorna_offset("200µV", 2), 4.25f);
    EXPECT_FLOAT_EQ(gfun__retorna_offset("200µV", 1), -7.f);
    EXPECT_FLOAT_EQ(gfun__retorna_offset("10µV", 1), 0.f);
    EXPECT_FLOAT_EQ(gfun__retorna_offset("", 1), 0.f);
    EXPECT_EQ(g_mstr_calibracao_fones[18], (std::array<QString, 4>{"E-A-RTONE", "click", "-2", "-1"}));
    EXPECT_EQ(g_mstr_calibracao_fones[22], (std::array<QString, 4>{"B-71", "1000", "6", "6"}));
    EXPECT_EQ(g_mstr_calibracao_fones[23], (std::array<QString, 4>{"B-71", "2000", "6", "6"}));
    EXPECT_EQ(g_str_fone_padrao, "TDH-39");
    EXPECT_TRUE(script.asked().empty());
    // Column 3 holds no number: the lookup's error box, and 0.
    EXPECT_FLOAT_EQ(gfun__retorna_offset("200µV", 3), 0.f);
    EXPECT_FLOAT_EQ(gfun__retorna_offset("200µV", 7), 0.f);
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_TRUE(script.message_texts().at(1).startsWith("Error 9 ("));
    EXPECT_TRUE(script.message_texts().at(1).endsWith(") in procedure gfun__retorna_offset of Módulo bas__22_DAT"));
}

TEST_F(DeviceData, MalformedLinesAreSkippedAndReported)
{
    define_dados_dispositivo(dados_exemplo());
    const QString caminho = dir.file("Quorvel.dat");
    const DadosDispositivo exemplo = dados_exemplo();
    const QStringList linhas = testsupport::com_todos_os_ajustes({
        "0;KELTOC09999;03/03/2026",
        "3;ONLY-ONE",                  // too few fields
        "7;TDH-39;1000;abc;2",         // calibration that is no number of dB
        "7;TDH-39;2000;7,5;2",         // nor a fraction
        "7;TDH-39;500",                // too few fields
        "6;50uV;x;1",                  // offset that is no number
        "7;TDH-39;4000;3;-2",          // good, after the bad ones
    }, &exemplo);
    escreve_linhas(caminho, linhas);
    const QString ilegivel = QStringLiteral("linha %1:").arg(linhas.size() + 1);
    QByteArray bytes = testsupport::read_file(caminho);
    bytes += "%%% not a stored line %%%\r\n";
    ASSERT_TRUE(testsupport::write_file(caminho, bytes));

    platform::PromptScript script;
    ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
    DadosDispositivo esperado = dados_exemplo();
    esperado.num_serie_modulo = "KELTOC09999";
    esperado.data_calibracao = "03/03/2026";
    esperado.calibracao[5] = {"TDH-39", "4000", "3", "-2"};
    // A calibration value that is no whole number refuses its side only;
    // the row keeps the file's text and the other side's value.
    esperado.calibracao[2] = {"TDH-39", "1000", "abc", "2"};
    esperado.calibracao[3] = {"TDH-39", "2000", "7,5", "2"};
    // The short line set nothing: its row keeps no value, refused on both
    // sides, and no older value stands in for it.
    esperado.calibracao[1] = {"TDH-39", "500", "", ""};
    EXPECT_TRUE(iguais(dados_dispositivo_atuais(), esperado));
    EXPECT_EQ(g_mstr_calibracao_recusada[1], (std::array<bool, 2>{true, true}));
    EXPECT_EQ(gfun__correcao_db("TDH-39", 500, "DIR"), 0);
    EXPECT_EQ(device::ajustes_recusados("TDH-39", "500", "DIR"),
              QStringList{QString::fromUtf8("TDH-39, 500 Hz, ouvido direito: nenhuma linha válida do arquivo traz este ajuste")});
    EXPECT_EQ(g_mstr_calibracao_recusada[2], (std::array<bool, 2>{true, false}));
    EXPECT_EQ(g_mstr_calibracao_recusada[3], (std::array<bool, 2>{true, false}));
    EXPECT_EQ(gfun__correcao_db("TDH-39", 1000, "DIR"), 2);
    ASSERT_EQ(script.messages().size(), 2u);
    // First the values the program cannot use, then the damaged lines.
    const QString recusados = script.message_texts().at(0);
    EXPECT_TRUE(recusados.contains(QString::fromUtf8("linha 3: TDH-39, 1000 Hz, ouvido esquerdo: \"abc\" não é um número inteiro de dB")))
        << recusados.toStdString();
    EXPECT_TRUE(recusados.contains(QString::fromUtf8("linha 4: TDH-39, 2000 Hz, ouvido esquerdo: \"7,5\"")));
    EXPECT_TRUE(recusados.contains(QString::fromUtf8("TDH-39: nenhuma linha válida do arquivo traz o ajuste de 500 Hz")))
        << recusados.toStdString();
    const QString texto = script.message_texts().at(1);
    EXPECT_TRUE(texto.startsWith("Error 13 (")) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(") in procedure gsub__carrega_informacoes_do_dat of Módulo bas__22_DAT"));
    for (const QString& linha : {QStringLiteral("linha 2:"), QStringLiteral("linha 5:"), QStringLiteral("linha 6:"), ilegivel})
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString();
    for (const char* linha : {"linha 3:", "linha 4:", "linha 7:"})
        EXPECT_FALSE(texto.contains(linha)) << linha;
    EXPECT_EQ(script.messages().at(1).style, platform::vbOKOnly);
}

// An offset no Single holds is refused at reading as a fraction is: the
// line is left out with its reason, its row keeps what it held, and the
// lookup of that row still works, with no error box.
TEST_F(DeviceData, OffsetsTheLookupCannotConvertAreRefused)
{
    define_dados_dispositivo(dados_exemplo());
    const QString caminho = dir.file("Quorvel.dat");
    const DadosDispositivo exemplo = dados_exemplo();
    escreve_linhas(caminho, testsupport::com_todos_os_ajustes({
        "6;10uV;1e39;0",               // past a Single
        "6;20uV;5;-1E+39",
        "6;50uV;3E+38;-7",             // within a Single
    }, &exemplo));
    platform::PromptScript script;
    ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
    DadosDispositivo esperado = dados_exemplo();
    esperado.offsets[2] = {g_faixas_ganho[2], "3E+38", "-7", QString()};
    EXPECT_TRUE(iguais(dados_dispositivo_atuais(), esperado));
    ASSERT_EQ(script.messages().size(), 1u);
    const QString texto = script.message_texts().at(0);
    for (const char* linha : {"linha 1: offset fora do intervalo que o programa converte",
                              "linha 2: offset fora do intervalo que o programa converte"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("linha 3"));
    script.clear();
    EXPECT_FLOAT_EQ(gfun__retorna_offset(g_faixas_ganho[0], 1), 1.5f);
    EXPECT_FLOAT_EQ(gfun__retorna_offset(g_faixas_ganho[2], 1), 3e38f);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
}

// What the calibration page produces bounds what the start-up takes: a
// value outside its transducer's range (a typing slip of "-200" for "-20")
// refuses that transducer, signal and side. The warning names the line
// and the value; the other side of the line loads; the correction of the
// refused side gives no figure and no error box. Both ends are valid.
TEST_F(DeviceData, AdjustmentsOutsideTheCalibrationRangeAreRefusedBySide)
{
    const QString caminho = dir.file("Quorvel.dat");
    for (const testsupport::CasoAjuste& c : testsupport::casos_ajuste) {
        const QString fone = QString::fromLatin1(testsupport::fones_ajuste[c.fone]);
        const bool b71 = c.fone == 2;
        const QString faixa = QString::fromLatin1(testsupport::faixas_ajuste[c.fone]);
        for (const char* sinal : {"click", "1000", "rbr"}) {
            const QString nome_sinal = QString(sinal) == "click" ? "Click" : QString(sinal) == "rbr" ? "Ruído branco" : "1000 Hz";
            for (int lado = 0; lado < (b71 ? 1 : 2); ++lado) {
                const QString caso = QStringLiteral("%1 %2 %3 lado %4").arg(fone, sinal).arg(c.valor).arg(lado);
                const QString valor = QString::number(c.valor);
                const QString outro = QStringLiteral("3");
                escreve_linhas(caminho, testsupport::com_todos_os_ajustes(
                                            {"0;KELTOC00001;01/01/2026",
                                             "7;" + fone + ";" + sinal + ";" + (lado == 0 ? valor : outro)
                                                 + (b71 ? QString() : ";" + (lado == 0 ? outro : valor))}));
                define_dados_dispositivo(DadosDispositivo{});
                platform::PromptScript script;
                ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho)) << caso.toStdString();
                const QStringList textos = script.message_texts();
                const QString ladotexto = b71 ? QString() : lado == 0 ? ", ouvido esquerdo" : ", ouvido direito";
                if (c.aceito) {
                    EXPECT_TRUE(textos.isEmpty()) << caso.toStdString() << textos.join('|').toStdString();
                } else {
                    ASSERT_EQ(textos.size(), 1) << caso.toStdString();
                    const QString esperado = "linha 2: " + fone + ", " + nome_sinal + ladotexto + ": " + valor
                                             + " dB, fora da faixa de " + faixa + " dB que a calibração produz";
                    EXPECT_TRUE(textos[0].startsWith("O arquivo de dados do equipamento ("))
                        << caso.toStdString() << textos[0].toStdString();
                    EXPECT_TRUE(textos[0].contains(esperado)) << caso.toStdString() << textos[0].toStdString();
                    EXPECT_TRUE(textos[0].contains(platform::LoadResString(9743))) << caso.toStdString();
                    EXPECT_EQ(script.messages().at(0).style, platform::vbExclamation | platform::vbOKOnly);
                }
                const QString fone_lista = fone == "E-A-RTONE" ? "E-A-RTONE 3A" : fone;
                const QString lado_cod = lado == 0 ? "ESQ" : "DIR";
                const QString lado_outro = lado == 0 ? "DIR" : "ESQ";
                script.clear();
                EXPECT_EQ(gfun__correcao_db(fone_lista, sinal, lado_cod), c.aceito ? c.valor : 0) << caso.toStdString();
                if (!b71)
                    EXPECT_EQ(gfun__correcao_db(fone_lista, sinal, lado_outro), 3) << caso.toStdString();
                EXPECT_EQ(device::ajustes_recusados(fone_lista, sinal, lado_cod).size(), c.aceito ? 0 : 1)
                    << caso.toStdString();
                // The B-71's one value stands for both sides; a pair's other side loads.
                EXPECT_EQ(device::ajustes_recusados(fone_lista, sinal, lado_outro).size(), b71 && !c.aceito ? 1 : 0)
                    << caso.toStdString();
                EXPECT_TRUE(script.message_texts().isEmpty()) << caso.toStdString();
            }
        }
    }
    // A refused value is kept as the file had it: rewriting the device data
    // loses nothing, and the rewritten file is refused the same way.
    escreve_linhas(caminho, testsupport::com_todos_os_ajustes({"7;TDH-39;click;-200;5"}));
    define_dados_dispositivo(DadosDispositivo{});
    {
        platform::PromptScript script;
        ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
        ASSERT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);
        QStringList linhas;
        ASSERT_TRUE(gsub_carrega_arquivo_dat(caminho, linhas));
        EXPECT_TRUE(linhas.contains("7;TDH-39;click;-200;5"));
    }
}

TEST_F(DeviceData, EmptyLinesAndEmptyFilesAreReported)
{
    define_dados_dispositivo(dados_exemplo());
    const QString caminho = dir.file("Quorvel.dat");
    const QStringList linhas = testsupport::com_todos_os_ajustes({"0;KELTOC07777;04/04/2026", "", "5;B71-888"});
    escreve_linhas(caminho, linhas);
    {
        platform::PromptScript script;
        ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(script.message_texts().at(0).contains("linha 2: linha vazia"));
        // The last line end is no line.
        EXPECT_FALSE(script.message_texts().at(0).contains(QStringLiteral("linha %1:").arg(linhas.size() + 1)));
        EXPECT_EQ(g_str_num_serie_modulo, "KELTOC07777");
        EXPECT_EQ(g_str_num_serie_b71, "B71-888");
    }
    ASSERT_TRUE(testsupport::write_file(caminho, QByteArray()));
    {
        platform::PromptScript script;
        gsub__carrega_informacoes_do_dat(caminho);
        // An empty file sets no correction: every transducer is named as
        // lacking its adjustments, then the damaged line is reported.
        ASSERT_EQ(script.messages().size(), 2u);
        for (const QString& fone : g_fones_calibracao)
            EXPECT_TRUE(script.message_texts().at(0).contains(fone + QString::fromUtf8(": nenhuma linha válida")))
                << fone.toStdString();
        EXPECT_TRUE(script.message_texts().at(1).contains("linha 1: linha vazia"));
        EXPECT_EQ(g_str_num_serie_modulo, "KELTOC07777");
    }
}

TEST_F(DeviceData, WriterReplacesTheFileByARename)
{
    const QString caminho = dir.file("Quorvel.dat");
    ASSERT_TRUE(testsupport::write_file(caminho, "old contents\r\n"));
    struct stat antes {};
    ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &antes), 0);
    define_dados_dispositivo(dados_exemplo());
    ASSERT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);
    struct stat depois {};
    ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &depois), 0);
    // A new file took the name: the old one was never truncated in place,
    // so a failure half-way would have left it whole.
    EXPECT_NE(antes.st_ino, depois.st_ino);
    QStringList linhas;
    ASSERT_TRUE(gsub_carrega_arquivo_dat(caminho, linhas));
    EXPECT_EQ(linhas.size(), 43);
}

TEST_F(DeviceData, MissingFileChangesNothing)
{
    define_dados_dispositivo(dados_exemplo());
    platform::PromptScript script;
    EXPECT_FALSE(gsub__carrega_informacoes_do_dat(dir.file("none.dat")));
    EXPECT_EQ(script.message_texts(),
              QStringList{"Error 53 (File not found) in procedure gsub_carrega_arquivo_dat of Módulo bas__22_DAT"});
    EXPECT_TRUE(iguais(dados_dispositivo_atuais(), dados_exemplo()));
}

TEST_F(DeviceData, WriteFailureIsReported)
{
    define_dados_dispositivo(dados_exemplo());
    platform::PromptScript script;
    EXPECT_EQ(gfun__grava_informacoes_do_dat(dir.file("no/such/folder/Quorvel.dat")), 1);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.message_texts().at(0).contains("gfun__grava_informacoes_do_dat"));
    EXPECT_TRUE(script.message_texts().at(0).contains("bas__22_DAT"));

    // A path taken by a folder: reported, and the folder is left as it was.
    const QString ocupado = dir.file("ocupado");
    QDir().mkpath(ocupado + "/dentro");
    EXPECT_EQ(gfun__grava_informacoes_do_dat(ocupado), 1);
    EXPECT_EQ(script.messages().size(), 2u);
    EXPECT_TRUE(QFileInfo(ocupado + "/dentro").isDir());
}

namespace {

// The files of a folder, hidden ones too, in code order.
QStringList nomes_na_pasta(const QString& pasta)
{
    QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    nomes.sort();
    return nomes;
}

} // namespace

// A drive that takes only part of the device data file (nothing of it,
// its first KiB, all but its last byte): the writer says so with the
// standard error box and the module's file, its calibration, stays byte
// for byte.
TEST_F(DeviceData, AWriteTheDriveCutsShortIsToldAndLeavesTheModulesFile)
{
    const QString caminho = dir.file("Quorvel.dat");
    define_dados_dispositivo(dados_exemplo());
    {
        platform::PromptScript script;
        ASSERT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);
    }
    const QByteArray do_modulo = testsupport::read_file(caminho);
    DadosDispositivo outro = dados_exemplo();
    outro.num_serie_modulo = "KELTOC09999";
    outro.calibracao[0][2] = "7";
    define_dados_dispositivo(outro);
    // The size the new file has when the drive takes all of it.
    const QString inteiro = dir.file("inteiro.dat");
    {
        platform::PromptScript script;
        ASSERT_EQ(gfun__grava_informacoes_do_dat(inteiro), 0);
    }
    const qint64 tamanho = QFileInfo(inteiro).size();
    ASSERT_GT(tamanho, 1024);
    ASSERT_NE(testsupport::read_file(inteiro), do_modulo);
    for (const rlim_t limite : {rlim_t(0), rlim_t(1024), rlim_t(tamanho - 1)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite << " of " << tamanho);
        platform::PromptScript script;
        int resultado = -1;
        bool limitado = false;
        {
            testsupport::LimiteTamanhoArquivo limite_arquivo(limite);
            limitado = limite_arquivo.ativo();
            resultado = gfun__grava_informacoes_do_dat(caminho);
        }
        ASSERT_TRUE(limitado);
        EXPECT_EQ(resultado, 1);
        EXPECT_EQ(script.message_texts(),
                  QStringList{QString::fromUtf8("Erro:61 (Disk full) no procedimento [gfun__grava_informacoes_do_dat] "
                                                "do Formulário Módulo: [bas__22_DAT]")});
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
        EXPECT_EQ(testsupport::read_file(caminho), do_modulo);
        EXPECT_EQ(nomes_na_pasta(dir.path()), (QStringList{"Quorvel.dat", "inteiro.dat"}));
    }
}

// The device file tool as a technician runs it, over a module's file, on a
// drive that takes only its first KiB: it says why on its error output,
// ends with 1, and the module's file is as it was.
TEST_F(DeviceData, TheDeviceFileToolOnAFullDriveFailsAndKeepsTheModulesFile)
{
    const QString ferramenta = QDir(testsupport::tools_dir()).filePath("quorvel_device_file_sample");
    ASSERT_TRUE(QFileInfo(ferramenta).isExecutable()) << ferramenta.toStdString();
    const QString caminho = dir.file("Quorvel.dat");
    define_dados_dispositivo(dados_exemplo());
    {
        platform::PromptScript script;
        ASSERT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);
    }
    const QByteArray do_modulo = testsupport::read_file(caminho);

    struct Caso {
        const char* nome;
        rlim_t limite;  // 0: none
    };
    for (const Caso& c : {Caso{"whole", 0}, Caso{"first KiB", 1024}}) {
        SCOPED_TRACE(c.nome);
        const QString alvo = c.limite ? caminho : dir.file("demonstracao.dat");
        QProcess p;
        const rlim_t limite = c.limite;
        // The limit is the tool's alone, set in the child before it runs;
        // the ignored SIGXFSZ stays ignored across exec.
        p.setChildProcessModifier([limite] {
            if (limite == 0)
                return;
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit r {};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = limite;
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        p.start(ferramenta, {alvo});
        ASSERT_TRUE(p.waitForStarted(30000));
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        if (c.limite == 0) {
            // Unlimited, the tool writes a file bigger than the limit below.
            EXPECT_EQ(p.exitCode(), 0) << erro.toStdString();
            EXPECT_GT(QFileInfo(alvo).size(), qint64(1024));
            continue;
        }
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(erro, QString::fromUtf8("Erro:61 (Disk full) no procedimento [gfun__grava_informacoes_do_dat] "
                                          "do Formulário Módulo: [bas__22_DAT]\n"));
        EXPECT_EQ(testsupport::read_file(caminho), do_modulo);
        EXPECT_EQ(nomes_na_pasta(dir.path()), (QStringList{"Quorvel.dat", "demonstracao.dat"}));
    }
}

TEST_F(DeviceData, StartUpChoiceOfTheFile)
{
    const QString pasta = dir.path();
    platform::PromptScript script;
    // Nothing there: the delivered name is handed to the reader (which reports it).
    EXPECT_EQ(gfun__arquivo_dat_inicializacao(pasta), dir.file("QuorvelNum.dat"));
    escreve_linhas(dir.file("Quorvel.dat"), {"0;KELTOC00042;10/03/2025"});
    EXPECT_EQ(gfun__arquivo_dat_inicializacao(pasta), dir.file("Quorvel.dat"));
    // A delivered file replaces the older one.
    escreve_linhas(dir.file("QUORVELNUM.DAT"), {"0;KELTOC00042;12/03/2026"});
    EXPECT_EQ(gfun__arquivo_dat_inicializacao(pasta), dir.file("QUORVELNUM.DAT"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("Quorvel.dat")));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

namespace {

// Makes the system refuse to delete `arquivo` while this lives: its folder
// read-only for an ordinary user; for the superuser, whom folder modes do
// not stop, the file's immutable flag. ok() is false when neither can be
// had here (a file system without the flag).
class ApagarRecusado {
public:
    explicit ApagarRecusado(const QString& arquivo)
        : arquivo_(arquivo), pasta_(QFileInfo(arquivo).absolutePath()), pela_pasta_(::geteuid() != 0)
    {
        if (pela_pasta_) {
            modo_ = QFile::permissions(pasta_);
            ok_ = QFile::setPermissions(pasta_, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            ok_ = imutavel(true);
        }
    }
    ~ApagarRecusado()
    {
        if (!ok_)
            return;
        if (pela_pasta_)
            QFile::setPermissions(pasta_, modo_);
        else
            imutavel(false);
    }
    ApagarRecusado(const ApagarRecusado&) = delete;
    ApagarRecusado& operator=(const ApagarRecusado&) = delete;
    bool ok() const { return ok_; }

private:
    bool imutavel(bool liga) const
    {
        const int fd = ::open(QFile::encodeName(arquivo_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int marcas = 0;
        bool feito = ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0;
        if (feito) {
            marcas = liga ? (marcas | FS_IMMUTABLE_FL) : (marcas & ~FS_IMMUTABLE_FL);
            feito = ::ioctl(fd, FS_IOC_SETFLAGS, &marcas) == 0;
        }
        ::close(fd);
        return feito;
    }

    QString arquivo_;
    QString pasta_;
    bool pela_pasta_;
    QFile::Permissions modo_;
    bool ok_ = false;
};

} // namespace

// A delivered file beside an earlier Quorvel.dat the system will not let the
// program delete (an installed program folder is the system's): the start
// reads the delivery, says the earlier file stayed and why, in the system's
// words, and says it again at every start while it is there.
TEST_F(DeviceData, AnEarlierFileTheSystemWillNotDeleteStaysAndIsNamedAtEveryStart)
{
    const QString entregue = dir.file("QuorvelNum.dat");
    const QString anterior = dir.file("Quorvel.dat");
    escreve_linhas(entregue, {"0;KELTOC00042;12/03/2026"});
    escreve_linhas(anterior, {"0;KELTOC00042;10/03/2025"});
    ASSERT_TRUE(testsupport::define_data_modificacao(entregue, QDateTime(QDate(2026, 3, 12), QTime(14, 40, 5))));
    ASSERT_TRUE(testsupport::define_data_modificacao(anterior, QDateTime(QDate(2025, 3, 10), QTime(9, 15, 0))));
    const QByteArray bytes = testsupport::read_file(anterior);
    ApagarRecusado recusa(anterior);
    if (!recusa.ok())
        GTEST_SKIP() << "no way here to make the system refuse to delete a file";
    // The system's own words for the refusal, as it gives them for this file.
    QFile tentativa(anterior);
    ASSERT_FALSE(tentativa.remove());
    const QString motivo = tentativa.errorString();
    const QString aviso =
        QStringLiteral("O arquivo de dados do equipamento entregue com o módulo, QuorvelNum.dat, modificado em "
                       "12/03/2026 14:40:05, substitui o arquivo Quorvel.dat da pasta do programa (%1):\r\n"
                       "Quorvel.dat, modificado em 10/03/2025 09:15:00: ficou na pasta, pois não pôde ser apagado "
                       "(%2).\r\n\r\n"
                       "Apague os que ficaram: sem o QuorvelNum.dat, o programa voltaria a usar um deles, de uma "
                       "calibração anterior.")
            .arg(QDir::toNativeSeparators(dir.path()), motivo);
    for (int inicio = 1; inicio <= 2; ++inicio) {
        SCOPED_TRACE(inicio);
        platform::PromptScript script;
        EXPECT_EQ(gfun__arquivo_dat_inicializacao(dir.path()), entregue);
        EXPECT_EQ(script.message_texts().join('|').toStdString(), aviso.toStdString());
        EXPECT_EQ(testsupport::read_file(anterior), bytes);
    }
}

// Naming the file the start-up reads changes nothing in the folder, and
// names the same file the start-up hands to the reader. Of several files of
// one name in different letter cases (the files below are copied in one
// after the other, the last the newest), the newest is read whatever name
// sorts first, and the start-up names the others in one warning.
TEST_F(DeviceData, TheFileTheStartUpReadsIsNamedWithoutTouchingTheFolder)
{
    struct Caso {
        QStringList arquivos;
        QString lido;
        QStringList preteridos;  // newest first
    };
    const Caso casos[] = {
        {{}, "QuorvelNum.dat", {}},
        {{"Quorvel.dat"}, "Quorvel.dat", {}},
        {{"QuorvelNum.dat"}, "QuorvelNum.dat", {}},
        {{"quorvel.DAT"}, "quorvel.DAT", {}},
        {{"Quorvel.dat", "QuorvelNum.dat"}, "QuorvelNum.dat", {}},
        // A recalibration beside the delivery before it.
        {{"QUORVELNUM.DAT", "QuorvelNum.dat"}, "QuorvelNum.dat", {"QUORVELNUM.DAT"}},
        {{"QuorvelNum.dat", "QUORVELNUM.DAT"}, "QUORVELNUM.DAT", {"QuorvelNum.dat"}},
        {{"Quorvel.dat", "QUORVELNUM.DAT", "quorvelnum.dat", "QuorvelNum.dat"}, "QuorvelNum.dat",
         {"quorvelnum.dat", "QUORVELNUM.DAT"}},
        {{"QUORVEL.DAT", "quorvel.dat"}, "quorvel.dat", {"QUORVEL.DAT"}},
    };
    const QDateTime entrega = QDateTime::currentDateTime().addDays(-400);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivos.join(' ').toStdString());
        testsupport::TempDir pasta;
        for (int i = 0; i < c.arquivos.size(); ++i) {
            escreve_linhas(pasta.file(c.arquivos[i]), {"0;KELTOC00042;" + QString::number(i)});
            ASSERT_TRUE(testsupport::define_data_modificacao(pasta.file(c.arquivos[i]), entrega.addDays(30 * i)));
        }
        EXPECT_EQ(gfun__arquivo_dat_lido(pasta.path()).toStdString(), pasta.file(c.lido).toStdString());
        QStringList preteridos;
        for (const QString& f : gfun__escolha_arquivo_dat(pasta.path()).preteridos)
            preteridos << QFileInfo(f).fileName();
        EXPECT_EQ(preteridos.join(' ').toStdString(), c.preteridos.join(' ').toStdString());
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files, QDir::Name).size(), c.arquivos.size());
        platform::PromptScript script;
        EXPECT_EQ(gfun__arquivo_dat_inicializacao(pasta.path()).toStdString(), pasta.file(c.lido).toStdString());
        EXPECT_EQ(script.message_texts().size(), c.preteridos.isEmpty() ? 0 : 1)
            << script.message_texts().join('\n').toStdString();
        // The older copies of the name read stay: the operator removes them.
        for (const QString& f : c.preteridos)
            EXPECT_TRUE(QFileInfo::exists(pasta.file(f))) << f.toStdString();
    }
}

namespace {

// A device data file as the device file tool writes it: TDH-39 at -12 dB
// on every signal and side, the insert earphone at 0, the bone vibrator at
// 10. Its line 21 is the TDH-39 click.
QByteArrayList linhas_da_ferramenta(const QString& caminho)
{
    DadosDispositivo d;
    d.num_serie_modulo = "KELTOC00021";
    d.data_calibracao = "01/12/2026";
    d.fone_padrao = "TDH-39";
    for (size_t r = 0; r < 7; ++r)
        d.offsets[r] = {g_faixas_ganho[r], "0", "0", QString()};
    for (size_t f = 0; f < 3; ++f)
        for (size_t s = 0; s < 10; ++s) {
            const QString v = f == 0 ? "-12" : f == 1 ? "0" : "10";
            d.calibracao[f * 10 + s] = {g_fones_calibracao[f], g_sinais_calibracao[s], v, v};
        }
    define_dados_dispositivo(d);
    platform::PromptScript silencio;
    EXPECT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);
    define_dados_dispositivo(DadosDispositivo{});
    return testsupport::read_file(caminho).split('\n');
}

} // namespace

// A line the reader cannot use (its coded bytes damaged, a field short) or
// a line taken out leaves its transducer and signal without a correction:
// the start-up names it in its one warning, and the lookup refuses it as it
// refuses a value out of range, so that no click on TDH-39 plays 12 dB
// louder than calibrated. The other signals keep their -12.
TEST_F(DeviceData, ATransducerAndSignalThatNoValidLineSetsIsRefused)
{
    const QString caminho = dir.file("Quorvel.dat");
    struct Caso {
        const char* nome;
        std::function<void(QByteArrayList&)> altera;
        const char* erro;  // the damaged line's report; null: no error box
    };
    const Caso casos[] = {
        {"intact", [](QByteArrayList&) {}, nullptr},
        {"damaged", [](QByteArrayList& l) { l[20] = "%%" + l[20].mid(2); }, "linha 21: ilegível"},
        {"short", [](QByteArrayList& l) { l[20] = gfun_Encrypta("7;TDH-39;click;-12").toLatin1() + '\r'; },
         "linha 21: tipo 7 com campos faltando"},
        {"absent", [](QByteArrayList& l) { l.removeAt(20); }, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArrayList linhas = linhas_da_ferramenta(caminho);
        QString linha_21;
        ASSERT_TRUE(gfun_Decrypta(QString::fromLatin1(linhas[20].trimmed()), linha_21));
        ASSERT_EQ(linha_21, "7;TDH-39;click;-12;-12");
        c.altera(linhas);
        ASSERT_TRUE(testsupport::write_file(caminho, linhas.join('\n')));

        platform::PromptScript script;
        ASSERT_TRUE(gsub__carrega_informacoes_do_dat(caminho));
        const QStringList textos = script.message_texts();
        const bool intacto = QString(c.nome) == "intact";
        ASSERT_EQ(textos.size(), intacto ? 0 : c.erro ? 2 : 1) << textos.join('|').toStdString();
        if (!intacto) {
            EXPECT_EQ(textos[0], platform::LoadResString(9742).arg(QDir::toNativeSeparators(caminho)) + "\r\n" +
                                     QString::fromUtf8("TDH-39: nenhuma linha válida do arquivo traz o ajuste de Click") +
                                     "\r\n\r\n" + platform::LoadResString(9743));
            EXPECT_EQ(script.messages().at(0).style, platform::vbExclamation | platform::vbOKOnly);
        }
        if (c.erro) {
            EXPECT_TRUE(textos[1].startsWith("Error 13 (")) << textos[1].toStdString();
            EXPECT_TRUE(textos[1].contains(QString::fromUtf8(c.erro))) << textos[1].toStdString();
        }
        script.clear();
        for (const char* lado : {"ESQ", "DIR", "AMB"}) {
            EXPECT_EQ(gfun__correcao_db("TDH-39", "click", lado), intacto ? -12 : 0) << lado;
            EXPECT_EQ(device::ajustes_recusados("TDH-39", "click", lado).isEmpty(), intacto) << lado;
            EXPECT_EQ(gfun__correcao_db("TDH-39", 1000, lado), -12) << lado;
            EXPECT_TRUE(device::ajustes_recusados("TDH-39", "1000", lado).isEmpty()) << lado;
            EXPECT_TRUE(device::ajustes_recusados("E-A-RTONE 3A", "click", lado).isEmpty()) << lado;
        }
        if (!intacto)
            EXPECT_EQ(device::ajustes_recusados("TDH-39", "click", "ESQ"),
                      QStringList{QString::fromUtf8("TDH-39, Click, ouvido esquerdo: nenhuma linha válida do arquivo traz este ajuste")});
        EXPECT_TRUE(script.message_texts().isEmpty());
        define_dados_dispositivo(DadosDispositivo{});
    }
}
