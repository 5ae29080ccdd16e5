// Settings backup and restore: the exact INI text, the profile reader's
// rules, the round trip through the windows, and the refusals that leave
// the settings as they were.
#include "maintenance_fixture.h"

#include "common/barramento_acessivel.h"
#include "config/config.h"
#include "maintenance/copia_registro.h"
#include "maintenance/frm__22_configuracoes_registro_criar.h"
#include "maintenance/frm__22_configuracoes_registro_restaurar.h"
#include "platform/codec_1252.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace mnttest;
using maintenance::frm__22_configuracoes_registro_criar;
using maintenance::frm__22_configuracoes_registro_restaurar;
using platform::LoadResString;

namespace {

// Each test starts from the same g_ini, held in memory and saved to the store. The restore tests
// can therefore change either side and tell from the values which of the two a result came from.
class maintenance_settings : public MaintenanceTest {
protected:
    // The base SetUp runs first, because the fields set below are only part of g_ini and are saved
    // at the end. The accented names, the quotes inside a value and the fractional number each
    // exercise a different part of the text's encoding and parsing.
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        g_ini.str_gerais_clinica_nome = QStringLiteral("Clínica São João");
        g_ini.str_gerais_clinica_endereco = QStringLiteral("Rua Á, 1");
        g_ini.str_gerais_clinica_fone = QString();
        g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
        g_ini.sng_gerais_relacao_db_NHL = 30.5f;
        g_ini.byt_gerais_porta_serial = 3;
        g_ini.int_mapa_apenas_data_dias = 15;
        // Quotes that do not enclose the whole value must survive the round trip. The reader drops
        // only a matching pair around the value, and this one starts with a letter.
        g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral("Cabeçalho \"um\"");
        // Blanks around a value do not survive the text (the profile reader trims them).
        g_ini.str_impressao_segunda_linha_cabecalho = QStringLiteral("Linha 2");
        // The numbers differ for each exam and channel, so a value restored into the wrong slot
        // shows up. Exam 5, channel 2 gets stimulus 5 * 10 + 2 = "52" and window 5 * 5 + 2 =
        // "27ms"; exam 8, channel 2 gets "82" and "42ms".
        for (int i = 1; i <= 8; ++i) {
            g_ini.exame[i].str_aquisicao_valor_escala_automatica = QStringLiteral("%1µV").arg(i);
            for (int j = 1; j <= 2; ++j) {
                g_ini.exame[i].str_estimulo[j] = QString::number(i * 10 + j);
                g_ini.exame[i].str_janela_temporal[j] = QStringLiteral("%1ms").arg(i * 5 + j);
            }
        }
        // Exam 9 is left out of the loop because its sections carry other keys: four per channel
        // instead of 54.
        g_ini.exame[9].str_canal_direito_fundo_escala[2] = QStringLiteral("50µV");
        g_ini.exame[9].str_canal_esquerdo_filtro_notch[1] = QStringLiteral("SIM");
        g_ini.exame[3].int_aquisicao_id_roteiro = 4;
        // 70000 does not fit in 16 bits, so a criterion cut to a short integer anywhere on the way
        // would come back as another number.
        g_ini.analise[1].lng_id_criterio_analise = 70000;
        g_ini.analise[1].str_faixa_estimulo = QStringLiteral("010-130");
        ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    }

    // Empty lines stay in the list as empty strings. The tests depend on this, since they find
    // keys and gaps by their distance from a section header.
    QStringList lines() const
    {
        const QString t = platform::from_cp1252(maintenance::texto_registro(g_ini));
        QStringList l = t.split(QStringLiteral("\r\n"));
        return l;
    }
    // The archive has one fixed name, so a second call in the same test reuses the path of the
    // first. The check is an EXPECT because a Google Test ASSERT cannot be used in a function that
    // returns a value.
    QString settings_archive(const QList<QPair<QByteArray, QByteArray>>& entradas)
    {
        const QString zip = dir.file(QStringLiteral("cs_reg_010112.zip"));
        EXPECT_TRUE(write_zip(zip, entradas));
        return zip;
    }
    // Runs the restore window with Yes, the archive, Yes.
    QStringList restore(const QString& zip, QString* status = nullptr, bool* fechada = nullptr)
    {
        // The status and the closed flag are read while the window still exists, since run
        // destroys it on return. In the returned texts, index 0 is the first confirmation and
        // index 1 the verdict on the archive; error or repair boxes come after them.
        RestoreRun<frm__22_configuracoes_registro_restaurar> run(zip);
        auto& [script, janela] = run;
        if (status)
            *status = janela.lbl__status->text();
        if (fechada)
            *fechada = janela.fechada();
        return script.message_texts();
    }
};

// Pins the text byte by byte where it matters, then its sections, the number of keys in each, and
// the position of chosen keys. A key added, dropped or moved in the writer has to be matched here.
TEST_F(maintenance_settings, TextLinesAndSectionsInTheirOrder)
{
    const QByteArray bytes = maintenance::texto_registro(g_ini);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // The literal is split before "es" because a hex escape takes every hex digit that follows it,
    // and the "e" would be read as part of \xf5.
    EXPECT_TRUE(bytes.contains("[Configura\xe7\xf5" "es de Impress\xe3o]\r\n"));
    // Some keys are written with a blank before the equals sign and others without. The exact
    // bytes are checked, although the reader ignores blanks around a key.
    EXPECT_TRUE(bytes.contains("str_gerais_clinica_endereco =Rua \xc1, 1\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nstr_gerais_escala_dB =SPL\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nstr_gerais_clinica_fone=\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nsng_gerais_relacao_db_NHL=30,5\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nbyt_gerais_porta_serial=3\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nint_aquisicao_tempo_cronometro="));
    EXPECT_TRUE(bytes.startsWith("[PATH]\r\nstr_estado_path_bd=" + QFile::encodeName(dados()) +
                                 "\r\n\r\n\r\n[Configuracoes Gerais]\r\nbyt_gerais_porta_serial="));

    // The expected order is five general sections, then nine exams with two channels each, then
    // seven analyses: 5 + 18 + 7 = 30 sections.
    QStringList esperadas{"PATH", "Configuracoes Gerais", "Mapa de Consultas", "Configuracoes da Aquisicao",
                          "Configurações de Impressão"};
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 2; ++j)
            esperadas << secao::canal(uint8_t(i), uint8_t(j));
    for (int k = 1; k <= 7; ++k)
        esperadas << secao::analise(uint8_t(k));
    const QStringList l = lines();
    QStringList secoes;
    QList<int> chaves;  // keys per section
    // A line that is neither a header nor empty counts as a key of the latest header. This needs a
    // header to come first, since last() on an empty list is invalid; the check above expects the
    // text to begin with [PATH].
    for (const QString& s : l) {
        if (s.startsWith(QLatin1Char('['))) {
            secoes << s.mid(1, s.size() - 2);
            chaves << 0;
        } else if (!s.isEmpty()) {
            ++chaves.last();
        }
    }
    EXPECT_EQ(secoes, esperadas);
    // Index 5 is the first section after the five general ones, exam 1 with channel 1, which ties
    // channel 1 to the left side.
    EXPECT_EQ(secoes.value(5), QStringLiteral("Configuracao do Exame - BERA - Canal Esquerdo"));
    EXPECT_EQ(secoes.last(), QStringLiteral("Configuracao da Analise Automatica - EchohG"));
    // One count per section, in the same order as esperadas: the five general sections, 16
    // sections of 54 keys for exams 1 to 8, two of 4 for exam 9, then 5 and six times 3 for the
    // analyses. That makes 30 counts, as many as there are sections.
    QList<int> contagem{1, 9, 6, 9, 21};
    for (int n = 0; n < 16; ++n)
        contagem << 54;
    contagem << 4 << 4 << 5 << 3 << 3 << 3 << 3 << 3 << 3;
    EXPECT_EQ(chaves, contagem);

    // First key of every exam-channel section; both channels carry the exam's value.
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 2; ++j) {
            // Keys follow their header with no gap, so at + n is the nth key of the section and at
            // + 54 the last one. For exam 5, channel 2 that last line is
            // "str_janela_temporal=27ms".
            const int at = l.indexOf(QLatin1Char('[') + secao::canal(uint8_t(i), uint8_t(j)) + QLatin1Char(']'));
            ASSERT_GE(at, 0);
            EXPECT_EQ(l[at + 1], QStringLiteral("str_aquisicao_valor_escala_automatica=%1µV").arg(i));
            EXPECT_EQ(l[at + 2], QStringLiteral("str_frequencia=") + g_ini.exame[i].str_frequencia[j]);
            EXPECT_EQ(l[at + 35], QStringLiteral("str_inverter_sinal=") + g_ini.exame[i].str_inverter_sinal);
            EXPECT_EQ(l[at + 54], QStringLiteral("str_janela_temporal=%1ms").arg(i * 5 + j));
        }
    // Four empty lines after the EEG right channel, two after the others, two at the end.
    const int eeg = l.indexOf(QLatin1Char('[') + secao::canal(9, 2) + QLatin1Char(']'));
    // The nine lines are four keys, four empty lines and the next header. The second to fourth
    // keys are taken from the text itself, so only the first is pinned by value here.
    EXPECT_EQ(l.mid(eeg + 1, 9),
              (QStringList{"str_canal_direito_fundo_escala=50µV", l[eeg + 2], l[eeg + 3], l[eeg + 4], "", "", "", "",
                           "[Configuracao da Analise Automatica - BERA]"}));
    // The text closes with a key taken from exame[7], followed by the line end of that key and two
    // empty lines.
    EXPECT_TRUE(bytes.endsWith("\r\nint_aquisicao_id_roteiro=" +
                               QByteArray::number(g_ini.exame[7].int_aquisicao_id_roteiro) + "\r\n\r\n\r\n"));
    const int bera = l.indexOf(QStringLiteral("[Configuracao da Analise Automatica - BERA]"));
    // Offsets 4 and 5 are the last two of the five keys in this section.
    EXPECT_EQ(l.mid(bera + 4, 2),
              (QStringList{"lng_id_criterio_analise=70000", "str_faixa_estimulo=010-130"}));
}

// Uses plain TEST because the reader works on bytes alone and needs neither the settings nor a
// data folder.
TEST(maintenance_profile_reader, RulesOfTheWindowsProfileReader)
{
    // Each line sets up one parsing rule. The second header, [geral], differs from the first only
    // in case, so that the same section name appears twice.
    const maintenance::TextoIni t(QByteArray("[Geral]\r\n"
                                             "  chave com brancos   =  valor  \r\n"
                                             "aspas=\"entre aspas\"\r\n"
                                             "simples='um'\r\n"
                                             "meia=\"so uma\r\n"
                                             "vazia=\r\n"
                                             "dupla=primeira\r\n"
                                             "dupla=segunda\r\n"
                                             "longa=" + QByteArray(400, 'x') + "\r\n"
                                             "acento=S\xe3o\r\n"
                                             "igual=a=b\r\n"
                                             "[geral]\r\n"
                                             "so_na_segunda=1\r\n"
                                             "[Configura\xe7\xf5" "es de Impress\xe3o]\r\n"
                                             "x=1\r\n"));
    struct Caso { QString secao, chave, padrao, esperado; };
    // Section and key names match whatever their case, and blanks around a key are ignored. One
    // enclosing pair of single or double quotes is removed, but a lone quote stays. An empty value
    // gives the default, trimmed, just as a missing key or section gives the default. The first of
    // two equal keys wins, only the first equals sign separates, and a section repeated under the
    // same name is not searched. The 400 characters come back cut to 299.
    const Caso casos[] = {
        {"Geral", "chave com brancos", "d", "valor"},
        {"GERAL", "CHAVE COM BRANCOS", "d", "valor"},
        {"Geral", "chave com brancos ", "d", "valor"},
        {"Geral", "aspas", "d", "entre aspas"},
        {"Geral", "simples", "d", "um"},
        {"Geral", "meia", "d", "\"so uma"},
        {"Geral", "vazia", " padrao ", "padrao"},
        {"Geral", "ausente", "TDH-39", "TDH-39"},
        {"Geral", "dupla", "d", "primeira"},
        {"Geral", "longa", "d", QString(299, QLatin1Char('x'))},
        {"Geral", "acento", "d", "São"},
        {"Geral", "igual", "d", "a=b"},
        {"Geral", "so_na_segunda", "d", "d"},
        {"Configurações de Impressão", "x", "d", "1"},
        {"Outra", "x", "-1", "-1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(maintenance::fun__importa_registro_texto(t, c.secao, c.chave, c.padrao), c.esperado)
            << c.chave.toStdString();
}

// Backs up, changes both memory and store, restores, then compares. The comparison has to allow
// for three keys that are written to the text but not read back by the restore.
TEST_F(maintenance_settings, BackupThenChangeThenRestoreGivesTheSameSettings)
{
    // Settings as a running program holds them: validated as it starts.
    gsub__aplicar_regra_carga(g_ini, g_ini_fabrica);
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    const typ__ini original = g_ini;
    const QString zip = dir.file(QStringLiteral("cs_reg_050312.zip"));
    QStringList mensagens;
    EXPECT_EQ(run_backup<frm__22_configuracoes_registro_criar>(zip, &mensagens), LoadResString(1205));
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(entry_names(zip), QStringList{"REG_QVR_22.RCO"});

    // Everything changes after the backup.
    g_ini.str_gerais_clinica_nome = QStringLiteral("Outra");
    g_ini.str_gerais_clinica_endereco = QStringLiteral("Outro endereço");
    g_ini.byt_gerais_porta_serial = 1;
    g_ini.int_mapa_apenas_data_dias = 2;
    g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral("mudou");
    for (int i = 1; i <= 8; ++i) {
        g_ini.exame[i].str_aquisicao_valor_escala_automatica = QStringLiteral("10nV");
        for (int j = 1; j <= 2; ++j)
            g_ini.exame[i].str_estimulo[j] = QStringLiteral("99");
    }
    g_ini.exame[9].str_canal_direito_fundo_escala[2] = QStringLiteral("1µV");
    g_ini.exame[3].int_aquisicao_id_roteiro = 0;
    g_ini.analise[1].lng_id_criterio_analise = 1;
    // This flag, the delay below and the inverted signal of exam 2 are the keys the restore does
    // not read. Giving them new values shows later that they were left alone, not written back
    // from the archive.
    g_ini.boo_gerais_estou_no_systray = !original.boo_gerais_estou_no_systray;
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 1.25f;
    g_ini.exame[2].str_inverter_sinal = QStringLiteral("SIM");
    // The changed values are saved too, so the old ones exist only in the archive and in the local
    // copy. Finding them in the store at the end proves that the restore wrote them there.
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    const typ__ini mudado = g_ini;

    QString status;
    const QStringList textos = restore(zip, &status);
    EXPECT_EQ(status, LoadResString(1262));
    // Exactly two texts, the two questions: a third would be a box that names repairs.
    ASSERT_EQ(textos.size(), 2) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos[0], QStringLiteral("Você está prestes a alterar todas as configurações do software. \r\n"
                                        "Deseja continuar ?"));
    EXPECT_EQ(textos[1], zip.toUpper() + LoadResString(1267));

    // The keys the restore does not read keep the values they had.
    EXPECT_EQ(g_ini.boo_gerais_estou_no_systray, mudado.boo_gerais_estou_no_systray);
    EXPECT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 1.25f);
    EXPECT_EQ(g_ini.exame[2].str_inverter_sinal, QStringLiteral("SIM"));
    // Every other key is back as backed up.
    typ__ini comparado = g_ini;
    // The three unread keys are set back to their original values in a copy, so any line that
    // still differs is a key the restore lost or altered.
    comparado.boo_gerais_estou_no_systray = original.boo_gerais_estou_no_systray;
    comparado.sng_gerais_tipo_de_fone_eartone_atraso = original.sng_gerais_tipo_de_fone_eartone_atraso;
    comparado.exame[2].str_inverter_sinal = original.exame[2].str_inverter_sinal;
    const QStringList depois = platform::from_cp1252(maintenance::texto_registro(comparado)).split("\r\n");
    const QStringList antes = platform::from_cp1252(maintenance::texto_registro(original)).split("\r\n");
    // The sizes must match before the loop, because it indexes both lists with the same n.
    ASSERT_EQ(depois.size(), antes.size());
    for (int n = 0; n < antes.size(); ++n)
        EXPECT_EQ(depois[n], antes[n]) << "line " << n;
    EXPECT_EQ(g_ini.exame[9].str_canal_direito_fundo_escala[2], QStringLiteral("50µV"));
    EXPECT_EQ(g_ini.exame[5].str_estimulo[2], QStringLiteral("52"));

    // And the settings store holds them.
    typ__ini lido = g_ini_fabrica;
    gsub__carrega_type_ini(lido);
    gsub__Ler_Registro_Dados(lido, g_ini_fabrica);
    EXPECT_EQ(lido.str_gerais_clinica_nome, QStringLiteral("Clínica São João"));
    EXPECT_EQ(lido.str_gerais_clinica_endereco, QStringLiteral("Rua Á, 1"));
    EXPECT_EQ(lido.exame[5].str_estimulo[2], QStringLiteral("52"));
    EXPECT_EQ(lido.exame[9].str_canal_direito_fundo_escala[2], QStringLiteral("50µV"));
}

// A missing key takes the reader's default; a default no setting accepts
// ("ERRO", port 0) is then repaired by the load rule, as the start-up would,
// and the repairs are named.
TEST_F(maintenance_settings, MissingKeysTakeTheirDefaults)
{
    // The entry name is in lower case on purpose: the restore finds it all the same. The text
    // holds a single key, so every other key the restore reads is missing.
    const QString zip = settings_archive({{"reg_qvr_22.rco", "[Configuracoes Gerais]\r\nstr_gerais_clinica_nome=X\r\n"}});
    QString status;
    const QStringList textos = restore(zip, &status);
    EXPECT_EQ(status, LoadResString(1262)) << textos.join("|").toStdString();
    EXPECT_EQ(g_ini.str_gerais_clinica_nome, QStringLiteral("X"));
    EXPECT_EQ(g_ini.str_gerais_tipo_de_fone, QStringLiteral("TDH-39"));
    // The -1 default is kept here, as it is for the analysis criterion below, while the default 0
    // of the serial port is not accepted and becomes the factory port.
    EXPECT_EQ(g_ini.int_mapa_apenas_data_dias, -1);
    EXPECT_EQ(g_ini.str_mapa_detalhes, g_ini_fabrica.str_mapa_detalhes);
    EXPECT_EQ(g_ini.str_impressao_primeira_linha_cabecalho, QString());
    EXPECT_EQ(g_ini.str_impressao_logotipo, g_ini_fabrica.str_impressao_logotipo);
    EXPECT_EQ(g_ini.byt_gerais_porta_serial, g_ini_fabrica.byt_gerais_porta_serial);
    EXPECT_EQ(g_ini.analise[1].lng_id_criterio_analise, -1);
    ASSERT_EQ(textos.size(), 3);
    EXPECT_TRUE(textos[2].startsWith(LoadResString(9748)));
    // The repair line is filled in with the section, the key, the refused value and the value
    // kept, in that order. The refused value is 0, the default the reader gave, since the text had
    // no such key.
    EXPECT_TRUE(textos[2].contains(LoadResString(9749).arg(QStringLiteral("Configuracoes Gerais"),
                                                           QStringLiteral("byt_gerais_porta_serial"), QStringLiteral("0"),
                                                           QString::number(g_ini_fabrica.byt_gerais_porta_serial))))
        << textos[2].toStdString();
}

TEST_F(maintenance_settings, EmptyNumberKeysTakeTheirDefaultsAndTheRestIsRead)
{
    // Each number key written with an empty value, one archive per key: the
    // key takes its default and the keys after it are still restored.
    struct Caso {
        const char* linha;
        // A function instead of a value, because the field must be read after the restore has run.
        std::function<int64_t()> campo;
        int64_t padrao;
    };
    const Caso casos[] = {
        {"int_mapa_apenas_data_dias=15", [] { return int64_t(g_ini.int_mapa_apenas_data_dias); }, -1},
        // Port 0 and protocol -1 are then repaired as the start-up repairs them.
        {"byt_gerais_porta_serial=3", [] { return int64_t(g_ini.byt_gerais_porta_serial); },
         g_ini_fabrica.byt_gerais_porta_serial},
        {"int_aquisicao_id_roteiro=4", [] { return int64_t(g_ini.exame[3].int_aquisicao_id_roteiro); },
         g_ini_fabrica.exame[3].int_aquisicao_id_roteiro},
        {"lng_id_criterio_analise=70000", [] { return int64_t(g_ini.analise[1].lng_id_criterio_analise); }, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        ASSERT_TRUE(gsub__Gravar_Registro_Dados());
        QByteArray texto = maintenance::texto_registro(g_ini);
        const QByteArray linha(c.linha);
        // Without this check a misspelled row would leave the text unchanged and empty nothing. It
        // also depends on the fixture's values being put back at the end of each pass.
        ASSERT_TRUE(texto.contains(linha));
        // Keeps the key and its equals sign and drops the value: "byt_gerais_porta_serial=3"
        // becomes "byt_gerais_porta_serial=".
        texto.replace(linha, linha.left(linha.indexOf('=') + 1));
        // A text key written empty stays empty, and the keys after the
        // emptied one still arrive.
        texto.replace("str_impressao_segunda_linha_cabecalho=Linha 2", "str_impressao_segunda_linha_cabecalho=");
        // The marker "antes" is in neither the text nor the defaults, so the empty line and the
        // "82" expected below can only come from the restore.
        g_ini.str_impressao_segunda_linha_cabecalho = QStringLiteral("antes");
        g_ini.exame[8].str_estimulo[2] = QStringLiteral("antes");
        const QString zip = settings_archive({{"REG_QVR_22.RCO", texto}});
        QString status;
        const QStringList textos = restore(zip, &status);
        EXPECT_EQ(status, LoadResString(1262)) << textos.join("|").toStdString();
        EXPECT_EQ(c.campo(), c.padrao);
        EXPECT_EQ(g_ini.str_impressao_segunda_linha_cabecalho, QString());
        EXPECT_EQ(g_ini.exame[8].str_estimulo[2], QStringLiteral("82"));
        EXPECT_EQ(g_ini.str_gerais_clinica_nome, QStringLiteral("Clínica São João"));
        // Put the fixture's values back for the next key.
        g_ini.int_mapa_apenas_data_dias = 15;
        g_ini.byt_gerais_porta_serial = 3;
        g_ini.exame[3].int_aquisicao_id_roteiro = 4;
        g_ini.analise[1].lng_id_criterio_analise = 70000;
        g_ini.str_impressao_segunda_linha_cabecalho = QStringLiteral("Linha 2");
    }
}

// A refusal has to be complete: keys that were readable in the same text must not be applied to
// memory or saved to the store.
TEST_F(maintenance_settings, ArchivesThatAreRefusedChangeNothing)
{
    QByteArray ruim = maintenance::texto_registro(g_ini);
    ruim.replace("int_mapa_apenas_data_dias=15", "int_mapa_apenas_data_dias=quinze");
    // 300 is a valid number but exceeds the 255 a byte can hold, so it fails on conversion, unlike
    // the first text, which fails because "quinze" is not a number.
    QByteArray estouro = maintenance::texto_registro(g_ini);
    estouro.replace("byt_gerais_porta_serial=3", "byt_gerais_porta_serial=300");
    struct Caso {
        const char* nome;
        QList<QPair<QByteArray, QByteArray>> entradas;
        QStringList mensagens_meio;  // between the confirmation and 1264
        bool confirmado;             // the second question is asked
        QString erro_contem;         // the standard error box names this procedure
    };
    // The first archive holds no settings text, so it is turned down before the second question.
    // The other two pass that question and fail while the values are being read.
    const Caso casos[] = {
        {"database backup", {{"QUORVEL.MDB", "x"}, {"LogoPag.bmp", "y"}}, {}, false, {}},
        {"number that is no number", {{"REG_QVR_22.RCO", ruim}}, {}, true, "sub__carregar_variaveis_registros"},
        {"byte overflow", {{"REG_QVR_22.RCO", estouro}}, {}, true, "sub__carregar_variaveis_registros"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both snapshots are taken anew for each case, from memory and from the bytes of the store
        // file, so one case cannot hide a change made by another.
        const QByteArray antes = maintenance::texto_registro(g_ini);
        const QByteArray registro_antes = testsupport::read_file(settings_file());
        const QString zip = settings_archive(c.entradas);
        QString status;
        bool fechada = false;
        const QStringList textos = restore(zip, &status, &fechada);
        EXPECT_TRUE(fechada);
        EXPECT_EQ(status, LoadResString(1263));
        // There are at least three texts: the confirmation, the verdict and the closing failure
        // message. This guards the indexes used below.
        ASSERT_GE(textos.size(), 3);
        EXPECT_EQ(textos.last(), zip.toUpper() + LoadResString(1264));
        if (c.confirmado) {
            EXPECT_EQ(textos[1], zip.toUpper() + LoadResString(1267));
            EXPECT_TRUE(textos[2].contains(c.erro_contem));
        } else {
            EXPECT_EQ(textos[1], zip.toUpper() + LoadResString(1266));
        }
        EXPECT_EQ(maintenance::texto_registro(g_ini), antes);
        EXPECT_EQ(testsupport::read_file(settings_file()), registro_antes);
    }
}

TEST_F(maintenance_settings, OlderNameWinsAndNoOtherEntryReachesTheDataFolder)
{
    const QByteArray banco_antes = testsupport::read_file(banco());
    QByteArray antigo = maintenance::texto_registro(g_ini);
    antigo.replace("str_gerais_clinica_nome=Cl\xednica S\xe3o Jo\xe3o", "str_gerais_clinica_nome=Antigo");
    QByteArray atual = maintenance::texto_registro(g_ini);
    atual.replace("str_gerais_clinica_nome=Cl\xednica S\xe3o Jo\xe3o", "str_gerais_clinica_nome=Atual");
    // The older name is placed last, so its choice cannot be explained by archive order. The entry
    // between them has the name a database backup uses, with other contents, to show that it is
    // not unpacked over the database.
    const QString zip = settings_archive(
        {{"REG_QVR_22.RCO", atual}, {"QUORVEL.MDB", "substituto"}, {"REG_QVR_21.RCO", antigo}});
    QString status;
    restore(zip, &status);
    EXPECT_EQ(status, LoadResString(1262));
    EXPECT_EQ(g_ini.str_gerais_clinica_nome, QStringLiteral("Antigo"));
    // The restore also records in this global which of the two names it used.
    EXPECT_EQ(g_str_arquivo_registro, QStringLiteral("REG_QVR_21.RCO"));
    EXPECT_EQ(testsupport::read_file(banco()), banco_antes);
}

TEST_F(maintenance_settings, NoAtTheSecondQuestionLeavesTheSettings)
{
    const QByteArray antes = maintenance::texto_registro(g_ini);
    // The data folder already holds a settings text before the window opens. The last check
    // therefore shows that answering No leaves no such file behind, neither this one nor one
    // unpacked from the archive.
    ASSERT_TRUE(maintenance::sub__gera_arquivo_texto_registro(dados(), g_ini));
    QByteArray outro = antes;
    // A different port makes an unwanted restore visible, since an archive identical to the
    // settings would prove nothing.
    outro.replace("byt_gerais_porta_serial=3", "byt_gerais_porta_serial=4");
    const QString zip = settings_archive({{"REG_QVR_22.RCO", outro}});
    RestoreRun<frm__22_configuracoes_registro_restaurar> run(zip, platform::vbNo);
    auto& [script, janela] = run;
    EXPECT_EQ(janela.lbl__status->text(), LoadResString(1268));
    // isHidden() on a child widget tells whether it was hidden explicitly, so the check works even
    // if the window itself is not on screen, where isVisible() would be false.
    EXPECT_FALSE(janela.cmd__ok->isHidden());
    EXPECT_EQ(janela.lbl__estado_valor[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(maintenance::texto_registro(g_ini), antes);
    EXPECT_FALSE(QFileInfo::exists(QDir(dados()).filePath(QStringLiteral("REG_QVR_22.RCO"))));
}

// The settings text with `chave` of `secao` set to `valor` (the key as the
// text spells it, blanks around it ignored).
QByteArray com_valor(const QByteArray& texto, const QString& secao, const QString& chave, const QString& valor)
{
    QStringList linhas = platform::from_cp1252(texto).split(QStringLiteral("\r\n"));
    QString atual;
    bool trocada = false;
    // Each header sets the current section, so a key that occurs in many sections, such as
    // str_estimulo, is changed only in the one asked for. Section and key names are compared
    // exactly, case included.
    for (QString& l : linhas) {
        if (l.startsWith(u'[') && l.endsWith(u']'))
            atual = l.mid(1, l.size() - 2);
        const qsizetype igual = l.indexOf(u'=');
        if (atual == secao && igual > 0 && l.left(igual).trimmed() == chave) {
            // Everything up to the equals sign is kept, including a blank before it:
            // "str_gerais_escala_dB =SPL" becomes "str_gerais_escala_dB =XYZ".
            l = l.left(igual + 1) + valor;
            trocada = true;
        }
    }
    // Fails when the key was not found; otherwise the text would go back unchanged and the row
    // would test nothing.
    EXPECT_TRUE(trocada) << secao.toStdString() << " " << chave.toStdString();
    return platform::to_cp1252(linhas.join(QStringLiteral("\r\n")));
}

const QString kBeraEsquerdo = QStringLiteral("Configuracao do Exame - BERA - Canal Esquerdo");
const QString kGerais = QStringLiteral("Configuracoes Gerais");
const QString kAquisicao = QStringLiteral("Configuracoes da Aquisicao");

// A restored text is held to the rule the start-up holds the store to,
// before anything of it is saved: one crafted value per row, the value
// the settings keep (the one the next start would make of the text) and
// the repair the window names. A value within its range is kept as read.
TEST_F(maintenance_settings, ARestoredTextIsHeldToTheStartUpsRuleAndTheRepairIsNamed)
{
    gsub__aplicar_regra_carga(g_ini, g_ini_fabrica);
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    // The clean state that every row starts from, so a repair made in one row does not carry over
    // to the next.
    const typ__ini limpo = g_ini;
    struct Caso {
        QString secao, chave, valor;
        std::function<QString()> mantido;
        QString esperado;  // empty: the factory value, named in the box
    };
    // These functions read g_ini when called, so after a restore they give the value the settings
    // ended up with.
    const auto estimulo = [] { return g_ini.exame[EXAME_BERA].str_estimulo[CANAL_ESQUERDO]; };
    const auto taxa = [] { return g_ini.exame[EXAME_BERA].str_frequencia[CANAL_ESQUERDO]; };
    const auto promediacoes = [] { return g_ini.exame[EXAME_BERA].str_promediacoes[CANAL_ESQUERDO]; };
    const auto escala = [] { return g_ini.str_gerais_escala_dB; };
    const auto porta = [] { return QString::number(g_ini.byt_gerais_porta_serial); };
    const auto cronometro = [] { return QString::number(g_ini.int_gerais_tempo_cronometro); };
    const QString cronometro_chave = QStringLiteral("int_aquisicao_tempo_cronometro");
    // Most limits are tried from both sides: stimulus 130 is kept and 131 repaired, the
    // chronometer keeps 1 and 300 but not 0 or 301, and port 16 is kept while 0 and 200 are not.
    // Port 200 still fits in a byte, so it passes the conversion that refuses 300 and reaches the
    // range rule.
    const Caso casos[] = {
        {kBeraEsquerdo, "str_estimulo", "250", estimulo, {}},
        {kBeraEsquerdo, "str_estimulo", "131", estimulo, {}},
        {kBeraEsquerdo, "str_estimulo", "130", estimulo, "130"},
        {kBeraEsquerdo, "str_frequencia", "0", taxa, {}},
        {kBeraEsquerdo, "str_promediacoes", "99999999", promediacoes, {}},
        {kBeraEsquerdo, "str_promediacoes", "1000", promediacoes, "1000"},
        {kGerais, "str_gerais_escala_dB", "XYZ", escala, {}},
        {kGerais, "str_gerais_escala_dB", "NHL", escala, "NHL"},
        {kGerais, "byt_gerais_porta_serial", "200", porta, {}},
        {kGerais, "byt_gerais_porta_serial", "0", porta, {}},
        {kGerais, "byt_gerais_porta_serial", "16", porta, "16"},
        {kAquisicao, cronometro_chave, "0", cronometro, {}},
        {kAquisicao, cronometro_chave, "301", cronometro, {}},
        {kAquisicao, cronometro_chave, "300", cronometro, "300"},
        {kAquisicao, cronometro_chave, "1", cronometro, "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.chave + "=" + c.valor).toStdString());
        g_ini = limpo;
        ASSERT_TRUE(gsub__Gravar_Registro_Dados());
        const QByteArray texto = com_valor(maintenance::texto_registro(g_ini), c.secao, c.chave, c.valor);
        const QString zip = settings_archive({{"REG_QVR_22.RCO", texto}});
        QString status;
        const QStringList textos = restore(zip, &status);
        EXPECT_EQ(status, LoadResString(1262));

        // The store holds what the settings hold, never the crafted value.
        const QString chave_store = c.chave == cronometro_chave ? QStringLiteral("int_gerais_tempo_cronometro") : c.chave;
        // The "?" default cannot equal a kept value, so a key absent from the store fails here.
        // This has to come before the crafted value is written to the store below.
        EXPECT_EQ(platform::gfun_Registro_Ler(chave::APLICACAO, c.secao, chave_store, QStringLiteral("?")), c.mantido());

        // What the next start would make of the crafted value: the same.
        const typ__ini restaurado = g_ini;
        // Puts the crafted value straight into the store, bypassing the restore, then runs the
        // load steps on a separate structure. g_ini stays as the restore left it, which the checks
        // after this still need.
        ASSERT_TRUE(platform::gsub_Win_Registro_Salvar(chave::APLICACAO, c.secao, chave_store, c.valor));
        typ__ini na_abertura = g_ini_fabrica;
        gsub__carrega_type_ini(na_abertura);
        gsub__Ler_Registro_Dados(na_abertura, g_ini_fabrica);
        gsub__validar_configuracoes_exames(na_abertura, g_ini_fabrica);
        // Not of the load: the dB offset is computed by the windows, and the
        // analysis criterion and range are set by the start-up's own step.
        na_abertura.sng_gerais_relacao_db_NHL = restaurado.sng_gerais_relacao_db_NHL;
        na_abertura.analise = restaurado.analise;
        const QStringList abertura = platform::from_cp1252(maintenance::texto_registro(na_abertura)).split("\r\n");
        // Comparing whole texts instead of one field also catches a repair that changed some other
        // setting.
        const QStringList restaurada = platform::from_cp1252(maintenance::texto_registro(restaurado)).split("\r\n");
        ASSERT_EQ(abertura.size(), restaurada.size());
        for (int n = 0; n < abertura.size(); ++n)
            EXPECT_EQ(restaurada[n], abertura[n]) << "line " << n;

        // An empty esperado marks a value that must be repaired: the kept value differs from the
        // crafted one and a third box names both. For stimulus "131" the line carries the section,
        // str_estimulo, 131 and the value kept. Otherwise the value stays as read and only the two
        // questions appear.
        if (c.esperado.isEmpty()) {
            EXPECT_NE(c.mantido(), c.valor);
            ASSERT_EQ(textos.size(), 3) << textos.join('|').toStdString();
            EXPECT_TRUE(textos[2].startsWith(LoadResString(9748))) << textos[2].toStdString();
            const QString linha = LoadResString(9749).arg(c.secao, c.chave, c.valor, c.mantido());
            EXPECT_TRUE(textos[2].contains(linha)) << linha.toStdString() << "\n" << textos[2].toStdString();
        } else {
            EXPECT_EQ(c.mantido(), c.esperado);
            EXPECT_EQ(textos.size(), 2) << textos.join('|').toStdString();
        }
    }
}

TEST_F(maintenance_settings, BackupWindowWritesTheTextWhenItOpens)
{
    platform::PromptScript script;  // the save dialog is cancelled
    // Constructing the window is enough to write the file; the comparison below runs before any
    // timer or dialog.
    frm__22_configuracoes_registro_criar janela;
    EXPECT_EQ(testsupport::read_file(QDir(dados()).filePath(QStringLiteral("REG_QVR_22.RCO"))),
              maintenance::texto_registro(g_ini));
    // The timer handler is called directly, so the test does not wait on the event loop. The
    // cancelled dialog closes the window, yet the text written at opening stays in the data
    // folder.
    janela.tmr__status_Timer();
    EXPECT_TRUE(janela.fechada());
    EXPECT_TRUE(QFileInfo::exists(QDir(dados()).filePath(QStringLiteral("REG_QVR_22.RCO"))));
}

} // namespace

// What a screen reader hears of the restore window's file information, read
// on the accessibility bus: each value by what it shows (the copy's date,
// the count of settings texts), labelled by its caption and its frame, not
// by the caption alone.
TEST_F(maintenance_settings, TheBusReadsTheRestoreWindowsValuesAsShown)
{
    // When this gives false the test ends here and no value is checked.
    if (!testsupport::no_barramento_acessivel())
        return;
    ASSERT_TRUE(maintenance::sub__gera_arquivo_texto_registro(dados(), g_ini));
    const QString zip = settings_archive({{"REG_QVR_22.RCO", maintenance::texto_registro(g_ini)}});
    // Answering No at the second question keeps the settings and leaves the window open with its
    // file information filled in, ready to be read.
    RestoreRun<frm__22_configuracoes_registro_restaurar> run(zip, platform::vbNo);
    auto& janela = run.janela;
    janela.show();
    // Lets the pending show events run before the bus is queried, so that the window has been
    // presented by then.
    QCoreApplication::processEvents();
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();
    for (size_t i = 0; i < janela.lbl__estado_valor.size(); ++i) {
        const QString legenda = janela.lbl__estado[i]->text();
        const QString valor = janela.lbl__estado_valor[i]->text();
        SCOPED_TRACE(legenda.toStdString());
        // An empty value would leave nothing to compare with the name read from the bus.
        ASSERT_FALSE(valor.isEmpty());
        // Found by its caption, whichever way the bus gives it.
        const auto lido = leitor.um(QStringLiteral("label"), [&](const testsupport::objeto_no_barramento& o) {
            return o.rotulado_por.contains(legenda) || o.nome == platform::nome_da_legenda(legenda);
        });
        ASSERT_TRUE(lido.has_value());
        testsupport::conta_o_que_leu(legenda, *lido);
        EXPECT_EQ(lido->nome, valor);
        // The list is compared whole and in order: first the caption, then the title of the frame
        // around it.
        EXPECT_EQ(lido->rotulado_por, (QStringList{legenda, janela.fra__consultas->title()}));
    }
}
