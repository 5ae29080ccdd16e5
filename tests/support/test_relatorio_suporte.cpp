/*
 * Checks the support report, a text of system facts and settings in fixed columns, from its small
 * formatters up to the written file. Fixed sample facts and settings let the rows be compared by
 * position with no device or database involved; the last test fills the same facts structure from
 * an installed database. Since many checks go by row number, a row added to or dropped from the
 * report shifts the ones after it.
 */
#include "support/relatorio_suporte.h"

#include "common/test_database.h"
#include "common/test_support.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"

#include <QDir>
#include <QLocale>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "impressao_qt.h"

using namespace support;
using testsupport::TempDir;

namespace {

dados_relatorio_suporte dados_exemplo()
{
    dados_relatorio_suporte d;
    d.titulo = QStringLiteral("Software de Audiometria de Tronco Cerebral");
    d.data_hora = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    d.versao_banco = QStringLiteral("2.1.1");
    d.tipo_sistema = QStringLiteral("QVR21");
    d.versao_programa = texto_versao_relatorio(QStringLiteral("01/02/2024"));
    d.fones = QStringLiteral("Esquerdo:111   Direito:222");
    d.num_pacientes = QStringLiteral("12");
    d.num_consultas = QStringLiteral("34");
    d.modulo_respondeu = true;
    // The letters are filler around four runs of digits, so the firmware row shows exactly which
    // parts were cut out of the answer.
    d.resposta_firmware = QStringLiteral("ABCDEFG12345H87654321IJKLMNOPQ54321R12345678");
    d.offsets[0] = {QStringLiteral("10µV"), QStringLiteral("12"), QStringLiteral("-3"), QString()};
    // With 0 no criterion is chosen, and rows 30 and 31 of the report stay empty; the criterion
    // test sets 5 to fill them.
    d.id_criterio = 0;
    d.versao_sistema_operacional = QStringLiteral("6.1");
    d.processador = QStringLiteral("x86_64");
    d.memoria = QStringLiteral("3,0 Mb");
    d.disco_total = QStringLiteral("1.024,0 Mb");
    d.disco_livre = QStringLiteral(",0 Mb");
    return d;
}

typ__ini ini_exemplo()
{
    typ__ini ini;
    // The load comes first so that the sample values below win over whatever it puts into the
    // structure.
    gsub__carrega_type_ini(ini);
    ini.str_path_banco_dados = QStringLiteral("/dados");
    ini.byt_gerais_porta_serial = 3;
    ini.str_gerais_clinica_nome = QStringLiteral("Clínica <A>");
    ini.sng_gerais_relacao_db_NHL = 31.5f;
    ini.exame[1].str_frequencia[1] = QStringLiteral("171");
    ini.exame[1].str_aquisicao_valor_escala_automatica = QStringLiteral("1µV");
    ini.exame[1].int_aquisicao_id_roteiro = 0;
    // This value and the stimulus range below are set in one entry only, so the listing test can
    // demand that each appears exactly once.
    ini.analise[1].lng_id_criterio_analise = -2;
    ini.analise[1].str_faixa_estimulo = QStringLiteral("010-130");
    ini.exame[7].str_tom_plato[2] = QStringLiteral("---");
    return ini;
}

QString b(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

TEST(RelatorioSuporte, FormataCaracter)
{
    // Mode 0 pads on the right, 1 on the left, 2 puts half the padding in front and none behind,
    // (7 - 3) / 2 = 2, and 3 returns the padding alone. Padding is counted from the trimmed length
    // but the text keeps its spaces: " abc " in 6 gets 6 - 3 = 3 more in front, 8 characters in
    // all. A text longer than the width is not cut.
    const struct { const char* t; int w; int m; const char* r; } casos[] = {
        {"abc", 6, 0, "abc   "}, {"abc", 6, 1, "   abc"}, {"abc", 7, 2, "  abc"}, {"abc", 6, 3, "   "},
        {" abc ", 6, 1, "    abc "}, {"abcdefg", 3, 1, "abcdefg"}, {"", 5, 1, "     "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formata_caracter(c.t, c.w, c.m), QString(c.r)) << c.t << " " << c.m;
}

TEST(RelatorioSuporte, LinhasDoCabecalhoEFatos)
{
    const QStringList l = linhas_relatorio_suporte(dados_exemplo(), ini_exemplo());
    // Labels in the facts part are padded to end in column 40: 15 + 25 for the database version,
    // 24 + 16 for the system type. An offset row is 15 + 5 + 6 + 5 = 31 columns, so an empty one
    // is 31 spaces.
    const struct { int linha; QString texto; } casos[] = {
        {1, "Software de Audiometria de Tronco Cerebral"},
        {2, "Data e hora: 05/03/2024 14:07:09"},
        {3, ""},
        {4, b(20) + "RELATÓRIO DO SISTEMA"},
        {5, b(20) + QString(20, '=')},
        {7, "Informações Dispositivos e Software"},
        {8, QString(35, '-')},
        {9, b(15) + "Versão do banco de dados: 2.1.1"},
        {10, b(22) + "Versão do sistema: versão: 2.2.0  Calibrado em: 01/02/2024"},
        {11, b(24) + "Tipo do sistema: QVR21"},
        {12, b(25) + "Nº Série Fones: Esquerdo:111   Direito:222"},
        {13, b(8) + "Número de pacientes cadastrados: 12"},
        {14, b(20) + "Versões de Firmware: DADOVO: 12345 - 87654321  KELTO:  54321 - 12345678"},
        {15, b(5) + "Número de consultas realizadas: 34"},
        {17, b(10) + "Off Set:"},
        {18, b(15) + "  Esq.        Dir."},
        {19, b(15) + " -----       -----"},
        {20, b(15) + b(3) + "12" + b(6) + b(3) + "-3"},
        {21, b(31)},
        {28, "Parâmetros da Análise"},
        {29, QString(21, '-')},
        {30, ""},
        {31, ""},
        {32, "Estado do computador:"},
        {34, b(32) + "Versão do Windows: 6.1"},
        {37, b(26) + "Total de memória física: 3,0 Mb"},
        {42, QString(77, '*')},
        {43, "Configurações Gravadas no Sistema:"},
        {44, QString(34, '-')},
        {46, QString(77, '=')},
        {47, "[PATH]"},
        {48, b(14) + "Caminho do Banco de Dados: </dados>"},
        {51, "[Configuracoes Gerais]"},
        {52, b(27) + "Porta Serial: <3>"},
        {53, b(24) + "Nome da Clínica: <Clínica <A>>"},
        {57, b(10) + "Relação da escala selecionada: <31,5>"},
    };
    // linha counts from 1, so row n is entry n - 1.
    for (const auto& c : casos)
        EXPECT_EQ(l.value(c.linha - 1), c.texto) << "linha " << c.linha;
    EXPECT_EQ(l.last(), "");
    EXPECT_EQ(l[l.size() - 2], b(30) + "Usar grade <>");
    EXPECT_TRUE(l.contains(b(18) + "Rótulo avaliação final <>"));
}

TEST(RelatorioSuporte, FirmwareECriterio)
{
    // An answer that is empty still prints both labels with blank parts, which differs from no
    // answer at all, where the text is ignored.
    EXPECT_EQ(texto_firmware(true, ""), " DADOVO:  -   KELTO:   - ");
    EXPECT_EQ(texto_firmware(false, "qualquer"),
              " Não foi possível estabelecer comunicação com o Módulo de Aquisição de Sinais.");
    auto d = dados_exemplo();
    // An id with no name found for it reports that no criterion is defined, yet the table heading
    // still follows.
    d.id_criterio = 5;
    QStringList l = linhas_relatorio_suporte(d, ini_exemplo());
    EXPECT_EQ(l[29], "Nome do critério selecionado no Quorvel.ini: Não está difinido nenhum critério");
    EXPECT_EQ(l[30], b(5) + "Pico" + b(4) + "Latência(ms)" + b(10) + "Amplitude(uV)");
    d.nome_criterio = QStringLiteral("Padrão BERA");
    l = linhas_relatorio_suporte(d, ini_exemplo());
    EXPECT_EQ(l[29], "Nome do critério selecionado no Quorvel.ini: Padrão BERA");
}

TEST(RelatorioSuporte, Megabytes)
{
    // A QLocale built without arguments copies the current default. It is kept because setDefault
    // acts on the whole process and would alter the number formatting of later tests.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Bytes are divided by 1048576 and shown with one decimal and no zero before the comma, so
    // half a megabyte is ,5 Mb. The flag adds the thousands separator: 2048,0 becomes 2.048,0.
    EXPECT_EQ(formata_mb(0, false), ",0 Mb");
    EXPECT_EQ(formata_mb(3.0 * 1048576, false), "3,0 Mb");
    EXPECT_EQ(formata_mb(2048.0 * 1048576, false), "2048,0 Mb");
    EXPECT_EQ(formata_mb(2048.0 * 1048576, true), "2.048,0 Mb");
    EXPECT_EQ(formata_mb(0.5 * 1048576, true), ",5 Mb");
    QLocale::setDefault(antes);
}

TEST(RelatorioSuporte, ListagemDosExames)
{
    const QStringList l = linhas_configuracao_exames(ini_exemplo());
    EXPECT_EQ(l[0], QString(77, '='));
    EXPECT_EQ(l[1], "[Configuracao do Exame - BERA - Canal Esquerdo]");
    EXPECT_EQ(l[2], b(14) + "Escala automática inicial: <1µV>");
    EXPECT_EQ(l[3], "  > Propriedades Genéricas:" + b(15));
    EXPECT_EQ(l[4], b(26) + "str_frequencia: <171>");
    // The right channel's section opens with the channel separator after a blank line.
    const int direito = l.indexOf("[Configuracao do Exame - BERA - Canal Direito]");
    // A heading that is not found gives -1, and the two rows before it are read next, so the test
    // must stop here.
    ASSERT_GT(direito, 2);
    EXPECT_EQ(l[direito - 1], QString(77, '-'));
    EXPECT_EQ(l[direito - 2], "");
    EXPECT_EQ(l[direito + 1], l[2]);  // the same scale in both sections
    EXPECT_EQ(direito, 80);  // separator, 77 rows of the left section and its blank line, separator
    // Every value line's "<" in column 43, or 42 after the scale label.
    for (const QString& linha : l) {
        // Labels in this listing end in column 41, for example 26 + 15 for str_frequencia, then
        // come a space and the bracket at index 42. The scale label ends at 14 + 26 = 40, hence
        // the exception.
        if (linha.contains(": <") && !linha.contains("Escala automática inicial:")) {
            EXPECT_EQ(linha.indexOf('<'), 42) << linha.toStdString();
        }
        // Subheadings are filled with spaces to a fixed width, as in 27 + 15 = 42 for the generic
        // properties and 14 + 30 = 44 for Roteiro.
        if (linha.startsWith("    - ") || linha.startsWith("  > ")) {
            EXPECT_TRUE(linha.size() == 42 || linha.size() == 44) << linha.toStdString();
        }
    }
    EXPECT_FALSE(l.join('\n').contains("SSP"));
    EXPECT_FALSE(l.join('\n').contains("str_inverter_sinal"));
    EXPECT_EQ(l.count("[Configuracao do Exame - EEG - Canal Esquerdo]"), 1);
    EXPECT_FALSE(l.contains("[Configuracao da Analise Automatica - EEG]"));
    EXPECT_TRUE(l.contains("[Configuracao da Analise Automatica - EchohG]"));
    EXPECT_TRUE(l.contains(b(27) + "str_tom_plato: <--->"));
    // Four blank lines between EEG's last value and the protocol part.
    const int bera = l.indexOf("[Configuracao da Analise Automatica - BERA]");
    // Six rows before this heading are read below, so it has to exist and lie far enough down.
    ASSERT_GT(bera, 6);
    EXPECT_EQ(l[bera - 1], QString(77, '='));
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(l[bera - i], "") << i;
    EXPECT_EQ(l[bera - 6], b(10) + "str_canal_direito_filtro_notch: <>");
    EXPECT_EQ(l.count(b(17) + "lng_id_criterio_analise: <-2>"), 1);
    EXPECT_EQ(l.count(b(22) + "str_faixa_estimulo: <010-130>"), 1);
    EXPECT_EQ(l.last(), b(16) + "int_aquisicao_id_roteiro: <0>");
    EXPECT_EQ(l[bera + 2], "    - Roteiro:" + b(30));
}

TEST(RelatorioSuporte, ArquivoSubstituidoEmCp1252)
{
    TempDir d;
    const QString caminho = d.file("Quorvel.log");
    testsupport::write_file(caminho, "relatorio antigo muito mais longo que o novo\r\n");
    // In code page 1252 the ã is the single byte E3, where UTF-8 would use two. Each entry ends in
    // CR LF, the empty and the last one too, and the longer old text would show if the file were
    // not replaced whole.
    ASSERT_TRUE(gravar_relatorio(caminho, {"Versão", "", "fim"}));
    EXPECT_EQ(testsupport::read_file(caminho), QByteArray("Vers\xe3o\r\n\r\nfim\r\n"));
    QString erro;
    // The missing folders are not created; the failure comes back as false with a reason in erro.
    EXPECT_FALSE(gravar_relatorio(d.file("nao/existe/Quorvel.log"), {"x"}, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST(RelatorioSuporte, DadosDoBanco)
{
    TempDir dir;
    const QString pasta = dir.file("dados");
    // A fatal failure inside a helper leaves only the helper, so without this macro the test would
    // go on with no database.
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(pasta, false));
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'A'), (2, 'B')"));
    // The ids depend on the installed data, so the highest is looked up. On an empty table MAX
    // gives NULL, which toInt turns into 0, and the check of an existing criterion is skipped.
    q.exec("SELECT MAX(Id_criterio_analise) FROM Criterio_Analise");
    q.next();
    const int existente = q.value(0).toInt();

    dados_relatorio_suporte d;
    ASSERT_TRUE(coletar_dados_banco(d, 0));
    EXPECT_EQ(d.versao_banco, "2.1.1");
    EXPECT_EQ(d.tipo_sistema, "QVR21");
    EXPECT_EQ(d.num_pacientes, "2");
    EXPECT_EQ(d.num_consultas, "0");
    EXPECT_FALSE(d.nome_criterio.has_value());
    if (existente > 0) {
        ASSERT_TRUE(coletar_dados_banco(d, existente));
        EXPECT_TRUE(d.nome_criterio.has_value());
    }
    // The structure may still hold the name found by the call before, so an unknown id has to
    // clear it and not just leave it alone.
    ASSERT_TRUE(coletar_dados_banco(d, 99999));
    EXPECT_FALSE(d.nome_criterio.has_value());

    // Without the table it is created with its first row.
    ASSERT_TRUE(q.exec("DROP TABLE informacoes_gerais"));
    ASSERT_TRUE(coletar_dados_banco(d, 0));
    EXPECT_EQ(d.versao_banco, "2.1.1");
    EXPECT_EQ(d.tipo_sistema, "QVR21");
    // A table without rows stops the report.
    ASSERT_TRUE(q.exec("DELETE FROM informacoes_gerais"));
    EXPECT_FALSE(coletar_dados_banco(d, 0));
    // The connection is not owned by this test and would otherwise stay open on a database inside
    // its temporary folder.
    gsub__desconecta_bd();
}
