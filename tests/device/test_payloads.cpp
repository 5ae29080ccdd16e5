// Payloads of the module protocol, byte by byte: the amplifier block, the
// stimulation block, the stimulus sample tables and the odd-ball
// sequences, with the replies the module checks them by.
#include "config/typ_ini.h"
#include "linhas_dat.h"
#include "device/amplifier_block.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "device/module_config_block.h"
#include "device/module_protocol.h"
#include "device/oddball.h"
#include "device/sample_tables.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <numeric>

using namespace device;

namespace {

// Feeds panel settings to the functions that build the module's blocks, sample tables and odd-ball
// sequences, and compares the results with literal bytes, which bytes() spells out. A typical case
// starts from a default panel, changes the fields under test, calls a builder while a PromptScript
// records the messages shown, then checks bytes and messages together. Calibration rows sit in
// global device data, which the fixture sets back to defaults around each test, so a test defines
// its rows before it builds. Numbers wider than a byte are expected low byte first.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// Both captions are read from the string table instead of being spelled out, so the notch cases
// follow whatever text the table holds. The amplifier block is coded from the caption shown in the
// combo, not from the stored "SIM"/"NAO".
QString sim() { return platform::LoadResString(8112); }
QString nao() { return platform::LoadResString(8111); }

// A device calibration table with one row the tests use.
void define_calibracao(const QString& fone, const QString& sinal, const QString& esq, const QString& dir)
{
    // Takes the first row that is either empty or already holds this transducer and signal, so a
    // second call for the same pair overwrites instead of adding. Rows fill from the front, which
    // keeps a matching row ahead of the first empty one. With no such row left the call returns
    // without storing anything.
    for (auto& row : g_mstr_calibracao_fones)
        if (row[0].isEmpty() || (row[0] == fone && row[1] == sinal)) {
            row = {fone, sinal, esq, dir};
            return;
        }
}

// The panel of a stimulus guard case: its stimulus page, transducer, ears
// and tones (the single tone is also the odd-ball pair's frequent one).
template <class Caso>
PainelAquisicao painel_do_caso(const Caso& c)
{
    // A template because the tests declare their own local Caso; a type passed here needs the
    // fields aba, fone, esq, dir, tom and raro. The same tone goes into the single-tone and the
    // frequent-tone combos, so one column of a case table serves both kinds of exam and the exam
    // code decides which combo counts.
    PainelAquisicao p = painel_padrao(c.aba);
    p.cbo__tipo_de_fone.text = QString::fromLatin1(c.fone);
    p.key_esquerdo = c.esq;
    p.key_direito = c.dir;
    p.cbo__frequencia_tom.text = p.cbo__frequencia_tom_frequente.text = QString::fromLatin1(c.tom);
    p.cbo__frequencia_tom_raro.text = QString::fromLatin1(c.raro);
    return p;
}

// Installs default device data before and after each test. Without it, corrections defined in one
// test would shift the intensity and masking bytes expected by the next, and results would depend
// on the order in which the tests run.
class Payloads : public ::testing::Test {
protected:
    void SetUp() override { define_dados_dispositivo(DadosDispositivo{}); }
    void TearDown() override { define_dados_dispositivo(DadosDispositivo{}); }
};

} // namespace

// ---- amplifier block ----

struct CasoAmplificador {
    const char* nome;
    PainelAmplificadores combos;
    // The whole 16-byte block: eight code bytes, then eight ASCII '0' characters, which are not
    // zero bytes.
    QByteArray esperado;
};

TEST_F(Payloads, AmplifierBlockCodesOfTheLists)
{
    // The arguments run left channel then right, but the block interleaves them: gain left and
    // right, high-pass left and right, low-pass left and right, notch left and right. In "mixed",
    // 100µV and 50µV give 12, 13; 10Hz and 0,1Hz give 4, 0; 1000Hz and 3000Hz give 13, 14; notch
    // on and off gives 1, 0. The two channels differ there, so swapping a pair would show.
    const CasoAmplificador casos[] = {
        {"mixed", amplificadores("100µV", "10Hz", "1000Hz", sim(), "50µV", "0,1Hz", "3000Hz", nao()),
         bytes({12, 13, 4, 0, 13, 14, 1, 0}) + "00000000"},
        {"calibration window", amplificadores("100µV", "10Hz", "1000Hz", nao(), "100µV", "10Hz", "1000Hz", nao()),
         bytes({12, 12, 4, 4, 13, 13, 0, 0}) + "00000000"},
        {"BERA factory", amplificadores("50µV", "100Hz", "3000Hz", nao(), "50µV", "100Hz", "3000Hz", nao()),
         bytes({13, 13, 6, 6, 14, 14, 0, 0}) + "00000000"},
        {"low-pass 10Hz is 0", amplificadores("10µV", "200Hz", "10Hz", sim(), "1mV", "0,5Hz", "5000Hz", sim()),
         bytes({15, 9, 7, 1, 0, 15, 1, 1}) + "00000000"},
    };
    for (const auto& c : casos) {
        // Declared before the call so that it is in place when the builder runs; a fresh one per
        // case keeps messages from one case out of the next.
        platform::PromptScript script;
        QByteArray bloco;
        EXPECT_TRUE(fun__monta_configuracao_amplificadores(c.combos, bloco)) << c.nome;
        EXPECT_EQ(bloco, c.esperado) << c.nome;
        EXPECT_EQ(bloco.size(), 16);
        EXPECT_TRUE(script.asked().empty()) << c.nome;
    }
}

TEST_F(Payloads, AmplifierBlockBeraFactoryValuesOfTheSettings)
{
    typ__ini fabrica;
    // Runs the factory settings of exam 1 through the same builder as the panel, so a change to a
    // factory text that the combos do not list fails here as a refused block and not only as a
    // wrong byte.
    gsub_carrega_padroes_fabrica(fabrica, 1);
    const typ__configuracao_exame& e = fabrica.exame[1];
    // The notch combos show the captions of the stored "SIM"/"NAO".
    auto legenda = [](const QString& v) { return v == "SIM" ? sim() : nao(); };
    QByteArray bloco;
    ASSERT_TRUE(fun__monta_configuracao_amplificadores(
        amplificadores(e.str_canal_esquerdo_fundo_escala[1], e.str_canal_esquerdo_filtro_passa_altas[1],
                       e.str_canal_esquerdo_filtro_passa_baixas[1], legenda(e.str_canal_esquerdo_filtro_notch[1]),
                       e.str_canal_direito_fundo_escala[1], e.str_canal_direito_filtro_passa_altas[1],
                       e.str_canal_direito_filtro_passa_baixas[1], legenda(e.str_canal_direito_filtro_notch[1])),
        bloco));
    // Both channels share their settings, hence the equal pairs. The low-pass code 15 is the one
    // that 5000Hz yields in the list test above, and the high-pass code 6 is that of 100Hz.
    EXPECT_EQ(bloco, bytes({13, 13, 6, 6, 15, 15, 0, 0}) + "00000000");
}

TEST_F(Payloads, AmplifierBlockRefusesTextsOutsideItsList)
{
    struct Caso {
        const char* nome;
        PainelAmplificadores combos;
    };
    Caso casos[] = {
        {"2mV gain", amplificadores("2mV", "10Hz", "1000Hz", nao(), "100µV", "10Hz", "1000Hz", nao())},
        {"decimal point", amplificadores("100µV", "0.1Hz", "1000Hz", nao(), "100µV", "10Hz", "1000Hz", nao())},
        {"empty notch", amplificadores("100µV", "10Hz", "1000Hz", nao(), "100µV", "10Hz", "1000Hz", "")},
        {"plain u", amplificadores("100uV", "10Hz", "1000Hz", nao(), "100µV", "10Hz", "1000Hz", nao())},
    };
    // This list has items, so the case rests on its text: "uV" with a plain u does not match the
    // "µV" entry.
    casos[3].combos.ganho_esquerdo.list_count = 7;
    Caso sem_itens{"no items", amplificadores("100µV", "10Hz", "1000Hz", nao(), "100µV", "10Hz", "1000Hz", nao())};
    // The texts of this case are the ones that build in the "calibration window" case above; the
    // empty list alone makes it fail. A combo without items therefore has to be refused even when
    // its text looks valid.
    sem_itens.combos.passa_baixas_direito.list_count = 0;
    for (const Caso& c : {casos[0], casos[1], casos[2], casos[3], sem_itens}) {
        platform::PromptScript script;
        // Starts with content so that the check for an empty block proves the builder clears its
        // output on refusal. A caller that ignored the return value would otherwise be left
        // holding an older block.
        QByteArray bloco("stale");
        EXPECT_FALSE(fun__monta_configuracao_amplificadores(c.combos, bloco)) << c.nome;
        EXPECT_TRUE(bloco.isEmpty()) << c.nome;
        // One refusal shows two messages in a fixed order: first a critical one that names the
        // function, then the general report with error number 0. The size is asserted because the
        // lines below index both entries.
        ASSERT_EQ(script.messages().size(), 2u) << c.nome;
        EXPECT_TRUE(script.message_texts().at(0).contains("fun__monta_configuracao_amplificadores")) << c.nome;
        EXPECT_EQ(script.message_texts().at(1),
                  "Error 0 () no procedimento fun__monta_configuracao_amplificadores de Formulário frm__22_aquisicao");
        // The second style must be exactly vbOKOnly, while the first is masked with vbCritical so
        // that further button flags may be combined with it.
        EXPECT_EQ(script.messages().at(1).style, platform::vbOKOnly);
        EXPECT_EQ(script.messages().at(0).style & platform::vbCritical, platform::vbCritical);
    }
}

// ---- stimulation block ----

TEST_F(Payloads, ConfigurationBlockBeraClickWorkedExample)
{
    // The right ear is stimulated, so only the -3 matters: 80 - 3 = 77 in the intensity byte. The
    // -5 on the left would give 75 and reveal a mix-up of ears.
    define_calibracao("TDH-39", "click", "-5", "-3");
    PainelAquisicao p = painel_padrao(ABA_CLICK);
    p.sld__numero_promediacoes = 2000;
    p.sld__frequencia_estimulo = 211;
    p.sld__duracao_click = 100;
    p.sld__estimulo = 80;
    p.sld__mascaramento = 0;
    p.sld__limite_ruido = 90;
    p.key_esquerdo = false;
    p.key_direito = true;
    QByteArray bloco;
    ASSERT_TRUE(fun__monta_configuracao_modulo(1, p, bloco));
    // By offset: 0 averages (208 + 7*256 = 2000), 2 stimulus rate 211, 4 the stimulus letter, 5
    // click duration 100, 9 polarity, 10 intensity 77, 11 masking, 12 ear, 13 the word 50000 (80 +
    // 195*256), 17 noise limit 90, 18 time window 10, 20 the module's exam code, 21 to 26 three
    // words, then five spaces up to 32 bytes. Masking 0 is sent as 10, the floor.
    EXPECT_EQ(bloco, bytes({208, 7, 211, 0}) + "c" + bytes({100, 0, 232, 3}) + "r" + bytes({77, 10}) + "d"
                         + bytes({80, 195, 1, 0, 90, 10, 0, 0, 10, 0, 50, 0, 50, 0}) + "     ");
}

struct CasoExame {
    uint8_t codigo;
    // The first two are the low and high byte of the word at offset 13: 80, 195 is 50000; 16, 39
    // is 10000; 232, 3 is 1000. The module's code goes to offset 20, and d1 to d3 are the low
    // bytes of the three words from offset 21.
    int taxa_lo, taxa_hi, codigo_modulo, d1, d2, d3;
};

TEST_F(Payloads, ConfigurationBlockPerExamType)
{
    // The panel's exam code and the module's differ, for example 3 becomes 2 and 4 becomes 128,
    // and codes 2 and 8 share one set of values. Codes 0, 6 and 9 are absent because
    // ConfigurationBlockFailures expects them to be refused.
    const CasoExame casos[] = {
        {1, 80, 195, 0, 10, 50, 50},  {2, 16, 39, 1, 2, 10, 50},   {3, 232, 3, 2, 1, 2, 50},
        {4, 232, 3, 128, 1, 2, 50},   {5, 232, 3, 129, 1, 2, 50},  {7, 80, 195, 3, 10, 50, 50},
        {8, 16, 39, 1, 2, 10, 50},
    };
    for (const auto& c : casos) {
        PainelAquisicao p = painel_padrao(ABA_TOM);
        p.sld__ciclos_tom = 3;
        QByteArray bloco;
        ASSERT_TRUE(fun__monta_configuracao_modulo(c.codigo, p, bloco)) << int(c.codigo);
        ASSERT_EQ(bloco.size(), 32);
        EXPECT_EQ(bloco.at(4), 'o');
        // Offset 5 depends on the stimulus page: the number of cycles for a tone, the duration for
        // a click.
        EXPECT_EQ(bloco.mid(5, 2), bytes({3, 0}));
        EXPECT_EQ(bloco.mid(13, 2), bytes({c.taxa_lo, c.taxa_hi})) << int(c.codigo);
        EXPECT_EQ(static_cast<uint8_t>(bloco.at(20)), c.codigo_modulo) << int(c.codigo);
        EXPECT_EQ(bloco.mid(21, 6), bytes({c.d1, 0, c.d2, 0, c.d3, 0})) << int(c.codigo);
        // For exams 4 and 5 the word at offset 7 is zero, where the other exams in the table carry
        // 1000.
        const bool oddball = c.codigo == 4 || c.codigo == 5;
        EXPECT_EQ(bloco.mid(7, 2), oddball ? bytes({0, 0}) : bytes({232, 3})) << int(c.codigo);
        EXPECT_EQ(bloco.right(5), "     ");
    }
}

TEST_F(Payloads, ConfigurationBlockCorrectionsAndEars)
{
    // Left and right values differ in most rows, so a byte built from the wrong ear or the wrong
    // signal comes out different.
    define_calibracao("TDH-39", "1000", "4", "6");
    define_calibracao("TDH-39", "2000", "-20", "-20");
    define_calibracao("TDH-39", "rbr", "2", "7");
    define_calibracao("B-71", "click", "9", "9");
    struct Caso {
        const char* nome;
        uint8_t exame;
        int aba;
        bool esq, dir;
        QString fone;
        int estimulo, mascara;
        // The expected bytes are the panel's level plus the correction, raised to 10 when lower.
        // "tone left" gives 60 + 4 = 64, and its masking, which goes to the opposite ear, 30 + 7 =
        // 37. With both ears on, the smaller values apply: 60 + 4 = 64 and 30 + 2 = 32.
        int byte_intensidade, byte_mascara;
        char ouvido;
    };
    const Caso casos[] = {
        // left ear tone 1000 Hz: +4; masking on the right: rbr right value 7
        {"tone left", 1, ABA_TOM, true, false, "TDH-39", 60, 30, 64, 37, 'e'},
        // both ears: smaller of the two values for each
        {"tone both", 1, ABA_TOM, true, true, "TDH-39", 60, 30, 64, 32, 'a'},
        // trapezoid: no stimulus correction, never below 10
        {"trapezoid low", 1, ABA_TRAPEZIO, false, true, "TDH-39", 5, 0, 10, 10, 'd'},
        // bone vibrator: masking looked up for the earphone (right stimulus -> left rbr 2)
        {"B-71 click", 1, ABA_CLICK, false, true, "B-71", 50, 40, 59, 42, 'd'},
        // P300 takes the frequent tone's frequency (2000 Hz: -20, raised to 10)
        {"P300 frequent", 4, ABA_TOM, false, true, "TDH-39", 25, 0, 10, 10, 'd'},
    };
    for (const Caso& c : casos) {
        PainelAquisicao p = painel_padrao(c.aba);
        p.key_esquerdo = c.esq;
        p.key_direito = c.dir;
        p.cbo__tipo_de_fone.text = c.fone;
        p.sld__estimulo = c.estimulo;
        p.sld__mascaramento = c.mascara;
        // Set for every case, although only the P300 one reads it. If a single-tone exam took this
        // combo by mistake, "tone left" would give 60 - 20 = 40 instead of 64.
        p.cbo__frequencia_tom_frequente.text = "Tom 2000 Hz";
        QByteArray bloco;
        ASSERT_TRUE(fun__monta_configuracao_modulo(c.exame, p, bloco)) << c.nome;
        EXPECT_EQ(static_cast<uint8_t>(bloco.at(10)), c.byte_intensidade) << c.nome;
        EXPECT_EQ(static_cast<uint8_t>(bloco.at(11)), c.byte_mascara) << c.nome;
        EXPECT_EQ(bloco.at(12), c.ouvido) << c.nome;
    }
}

TEST_F(Payloads, ConfigurationBlockPolarityAndWindow)
{
    PainelAquisicao p = painel_padrao(ABA_TOM);
    // The two polarity combos get different entries so that the letter at offset 9 tells which one
    // was read: 'a' from the single-tone combo for exam 3, 'c' from the odd-ball combo for exam 5.
    p.cbo__polaridade_tom = combo(platform::LoadResString(8110), 2, 3);
    p.cbo__tom_raro_freq_polaridade = combo(platform::LoadResString(8109), 1, 3);
    // The caption carries blanks and a unit; the number has to be taken out of it, giving 1000, or
    // 232, 3, at offset 18.
    p.cbo__janela_temporal = combo(" 1000ms ", 5, 6);
    QByteArray bloco;
    ASSERT_TRUE(fun__monta_configuracao_modulo(3, p, bloco));
    EXPECT_EQ(bloco.at(9), 'a');
    EXPECT_EQ(bloco.mid(18, 2), bytes({232, 3}));
    bloco.clear();
    ASSERT_TRUE(fun__monta_configuracao_modulo(5, p, bloco));  // MMN: the odd-ball list
    EXPECT_EQ(bloco.at(9), 'c');
}

TEST_F(Payloads, ConfigurationBlockFailures)
{
    const QString falha = "Erro: Configuração dos parâmetros de estimulação e aquisição.\r\n"
                          "Procedimento fun__monta_configuracao_modulo de Formulário frm__22_aquisicao.";
    struct Caso {
        const char* nome;
        uint8_t exame;
        // Applied to a default click panel that would otherwise build, so each case fails for the
        // one thing it changes. The first three leave the panel alone and fail on the exam code.
        std::function<void(PainelAquisicao&)> muda;
        // Exam 6 shows a message of its own before the common failure text, hence 2; the loop
        // therefore compares the last message and not the first.
        int mensagens;
    };
    const Caso casos[] = {
        {"EEG", 9, [](PainelAquisicao&) {}, 1},
        {"code 0", 0, [](PainelAquisicao&) {}, 1},
        {"SSP", 6, [](PainelAquisicao&) {}, 2},
        {"no ear", 1, [](PainelAquisicao& p) { p.key_direito = p.key_esquerdo = false; }, 1},
        {"no polarity", 1, [](PainelAquisicao& p) { p.cbo__polaridade_click.list_index = -1; }, 1},
        {"wrong tab caption", 1, [](PainelAquisicao& p) { p.sst__tipos_estimulo = ABA_TOM; }, 1},
    };
    for (const Caso& c : casos) {
        platform::PromptScript script;
        PainelAquisicao p = painel_padrao(ABA_CLICK);
        c.muda(p);
        QByteArray bloco;
        EXPECT_FALSE(fun__monta_configuracao_modulo(c.exame, p, bloco)) << c.nome;
        ASSERT_EQ(static_cast<int>(script.messages().size()), c.mensagens) << c.nome;
        EXPECT_EQ(script.message_texts().back(), falha) << c.nome;
        // Only a complete 32-byte block is ruled out here. These failures may leave bytes already
        // written in the output, unlike the refusals of the stimulus guard, which are checked for
        // an empty block.
        EXPECT_NE(bloco.size(), 32) << c.nome;
    }
    // A sum above a byte is a run-time error: the standard report, no block.
    platform::PromptScript script;
    PainelAquisicao p = painel_padrao(ABA_CLICK);
    // The noise limit takes a single byte at offset 17, so 300 cannot be stored, 255 being the
    // largest value it holds. Cutting it down silently would send 300 - 256 = 44.
    p.sld__limite_ruido = 300;
    QByteArray bloco;
    EXPECT_FALSE(fun__monta_configuracao_modulo(1, p, bloco));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.message_texts().at(0).contains("fun__monta_configuracao_modulo"));
}

// ---- the stimulus guard below the panels ----

TEST_F(Payloads, ConfigurationBlockRefusesLevelsOverTheCalibratedMaximum)
{
    // TDH-39 with left/right corrections; B-71 masks through TDH-39.
    define_calibracao("TDH-39", "click", "12", "15");
    // A positive correction lowers the highest level allowed, since the corrected byte may reach
    // 130 at most: 1000 Hz on the left ear gives 130 - 30 = 100, on the right 130 - 20 = 110. A
    // negative one does not raise it: 4000 Hz would give 133, and the maximum stays 130.
    define_calibracao("TDH-39", "1000", "30", "20");
    define_calibracao("TDH-39", "4000", "-3", "-3");
    define_calibracao("TDH-39", "rbr", "5", "20");
    define_calibracao("E-A-RTONE", "click", "8", "4");
    define_calibracao("B-71", "click", "40", "40");
    struct Caso {
        const char* nome;
        uint8_t exame;
        int aba;
        const char* fone;
        bool esq, dir;
        const char* tom;        // single tone, or the frequent tone of P300/MMN
        const char* raro;
        // The highest levels that still build. The trapezoid's stimulus limit rests on the click
        // correction, 130 - 15 = 115 on the right ear, even though its intensity byte is sent
        // uncorrected.
        int max_estimulo, max_mascara;
    };
    // The panel's "E-A-RTONE 3A" uses the row stored as "E-A-RTONE": 130 - 4 = 126 on the right.
    // It has no "rbr" row, which counts as correction 0 and leaves masking at 130; an empty
    // transducer does the same for both levels. B-71 takes its click limit from its own row, 130 -
    // 40 = 90.
    const Caso casos[] = {
        {"TDH click left", 1, ABA_CLICK, "TDH-39", true, false, "Tom 1000 Hz", "Tom 1000 Hz", 118, 110},
        {"TDH click right", 1, ABA_CLICK, "TDH-39", false, true, "Tom 1000 Hz", "Tom 1000 Hz", 115, 110},
        {"TDH click both", 1, ABA_CLICK, "TDH-39", true, true, "Tom 1000 Hz", "Tom 1000 Hz", 118, 125},
        {"TDH trapezoid right", 1, ABA_TRAPEZIO, "TDH-39", false, true, "Tom 1000 Hz", "Tom 1000 Hz", 115, 110},
        {"TDH tone 1000 left", 1, ABA_TOM, "TDH-39", true, false, "Tom 1000 Hz", "Tom 1000 Hz", 100, 110},
        {"TDH tone 1000 right", 1, ABA_TOM, "TDH-39", false, true, "Tom 1000 Hz", "Tom 1000 Hz", 110, 110},
        {"TDH tone 4000 left", 1, ABA_TOM, "TDH-39", true, false, "Tom 4000 Hz", "Tom 1000 Hz", 130, 110},
        // One byte, corrected for the frequent tone, plays both tones: the
        // rare 1000 Hz tone sounds 33 dB below the frequent 4000 Hz one.
        {"P300 rare 1000 frequent 4000", 4, ABA_TOM, "TDH-39", true, false, "Tom 4000 Hz", "Tom 1000 Hz", 130, 110},
        // The rare 4000 Hz tone sounds 23 dB above the frequent 1000 Hz one
        // (right ear): 107 puts it at its 130.
        {"MMN rare 4000 frequent 1000 right", 5, ABA_TOM, "TDH-39", false, true, "Tom 1000 Hz", "Tom 4000 Hz", 107,
         110},
        {"P300 rare 4000 frequent 1000 left", 4, ABA_TOM, "TDH-39", true, false, "Tom 1000 Hz", "Tom 4000 Hz", 97,
         110},
        {"E-A-RTONE click right", 1, ABA_CLICK, "E-A-RTONE 3A", false, true, "Tom 1000 Hz", "Tom 1000 Hz", 126, 130},
        {"B-71 click left", 1, ABA_CLICK, "B-71", true, false, "Tom 1000 Hz", "Tom 1000 Hz", 90, 110},
        {"no transducer", 1, ABA_CLICK, "", true, false, "Tom 1000 Hz", "Tom 1000 Hz", 130, 130},
    };
    for (const Caso& c : casos) {
        PainelAquisicao p = painel_do_caso(c);
        // Both levels sit at their maxima together, so the block must build and stay silent
        // exactly at the limit. The loop below then raises one of them at a time by 1 dB, which
        // shows that each is checked by itself.
        p.sld__estimulo = c.max_estimulo;
        p.sld__mascaramento = c.max_mascara;
        {
            platform::PromptScript script;
            QByteArray bloco;
            EXPECT_TRUE(fun__monta_configuracao_modulo(c.exame, p, bloco)) << c.nome;
            EXPECT_EQ(bloco.size(), 32) << c.nome;
            EXPECT_TRUE(script.messages().empty()) << c.nome;
        }
        for (int* nivel : {&p.sld__estimulo, &p.sld__mascaramento}) {
            // A level already at 130 is not held back by a correction, so there is no tighter
            // limit to step over. The skip comes before the increment and leaves nothing to undo.
            if (*nivel >= 130)
                continue;
            ++*nivel;
            platform::PromptScript script;
            QByteArray bloco;
            // The guard is called directly and then again through the builder. Each call shows its
            // own message, which is why two are expected, and the builder must refuse before it
            // writes a byte.
            EXPECT_FALSE(fun__verifica_maximos_calibrados(c.exame, p)) << c.nome;
            EXPECT_FALSE(fun__monta_configuracao_modulo(c.exame, p, bloco)) << c.nome;
            EXPECT_TRUE(bloco.isEmpty()) << c.nome;
            ASSERT_EQ(script.messages().size(), 2u) << c.nome;  // one per call
            const QString texto = script.message_texts().at(0);
            EXPECT_TRUE(texto.startsWith(platform::LoadResString(9200))) << c.nome;
            const int maximo = nivel == &p.sld__estimulo ? c.max_estimulo : c.max_mascara;
            // Entry 9201 words the stimulus limit and 9202 the masking one; the first argument is
            // the level asked for, the second the maximum, for example 119 and 118 for the TDH-39
            // click on the left ear.
            const QString detalhe = platform::LoadResString(nivel == &p.sld__estimulo ? 9201 : 9202)
                                        .arg(maximo + 1)
                                        .arg(maximo);
            EXPECT_TRUE(texto.contains(detalhe)) << c.nome << " " << texto.toStdString();
            // Puts the level back at its maximum; otherwise the second pass would fail because of
            // the first level and say nothing about masking.
            --*nivel;
        }
    }
}

// A device file value the start-up refused (outside what the calibration
// produces) gives no correction: every block that would be corrected with
// it, or whose maxima rest on it, is refused before a byte is built, with a
// message naming the value; the other sides, signals and transducers still
// build, with their own corrections. Masking at 0 stays at the module's
// floor whatever its correction, so only masking asked for needs its value.
TEST_F(Payloads, ConfigurationBlockRefusesAStimulusWhoseAdjustmentWasRefused)
{
    DadosDispositivo dados;
    QStringList recusados;
    // Seven lines that straddle the accepted ranges. For TDH-39, -15 and 20 pass while -16 and 21
    // do not; E-A-RTONE accepts 50, so the range depends on the transducer. A line is not refused
    // as a whole: -200 on the left is dropped while the 5 on the right stays in use.
    aplica_linhas_dat(testsupport::com_todos_os_ajustes(
                          {"7;TDH-39;click;-200;5", "7;TDH-39;1000;3;21", "7;TDH-39;rbr;-16;4", "7;TDH-39;2000;20;-15",
                           "7;E-A-RTONE;click;-15;50", "7;B-71;click;61", "7;B-71;1000;0"}),
                      dados, nullptr, {}, &recusados);
    // The four are -200, 21, -16 and 61. Asserted first, because the case table below assumes
    // exactly these values are unusable and the others are in force.
    ASSERT_EQ(recusados.size(), 4);
    define_dados_dispositivo(dados);
    struct Caso {
        const char* nome;
        uint8_t exame;
        int aba;
        const char* fone;
        bool esq, dir;
        const char* tom;  // the tone, or the frequent tone of P300/MMN
        const char* raro;
        int mascara;
        const char* recusa;  // the refused value the message names; null: the block builds
        // Read only when recusa is null; the refused cases hold 0 here as filler.
        int byte_intensidade, byte_mascara;
    };
    // Three rules show in the table. Both ears are refused when either value is missing, though
    // the right one alone would build 80 + 5 = 85. The trapezoid is refused for the click value,
    // because its maximum rests on it. Masking to the left ear needs the refused -16 only when
    // masking is asked for, so the same right-ear click builds with masking at 0.
    const Caso casos[] = {
        {"TDH click left", 1, ABA_CLICK, "TDH-39", true, false, "Tom 1000 Hz", "", 0,
         "TDH-39, Click, ouvido esquerdo: -200 dB", 0, 0},
        {"TDH click both", 1, ABA_CLICK, "TDH-39", true, true, "Tom 1000 Hz", "", 0,
         "TDH-39, Click, ouvido esquerdo: -200 dB", 0, 0},
        {"TDH trapezoid left", 1, ABA_TRAPEZIO, "TDH-39", true, false, "Tom 1000 Hz", "", 0,
         "TDH-39, Click, ouvido esquerdo: -200 dB", 0, 0},
        {"TDH click right", 1, ABA_CLICK, "TDH-39", false, true, "Tom 1000 Hz", "", 0, nullptr, 85, 10},
        {"TDH click right masked", 1, ABA_CLICK, "TDH-39", false, true, "Tom 1000 Hz", "", 40,
         "TDH-39, Ruído branco, ouvido esquerdo: -16 dB", 0, 0},
        {"TDH tone 1000 left masked", 1, ABA_TOM, "TDH-39", true, false, "Tom 1000 Hz", "", 40, nullptr, 83, 44},
        {"TDH tone 1000 right", 1, ABA_TOM, "TDH-39", false, true, "Tom 1000 Hz", "", 0,
         "TDH-39, 1000 Hz, ouvido direito: 21 dB", 0, 0},
        {"TDH tone 2000 left", 1, ABA_TOM, "TDH-39", true, false, "Tom 2000 Hz", "", 0, nullptr, 100, 10},
        {"TDH tone 2000 right", 1, ABA_TOM, "TDH-39", false, true, "Tom 2000 Hz", "", 0, nullptr, 65, 10},
        {"E-A-RTONE click left", 1, ABA_CLICK, "E-A-RTONE 3A", true, false, "Tom 1000 Hz", "", 0, nullptr, 65, 10},
        {"E-A-RTONE click right", 1, ABA_CLICK, "E-A-RTONE 3A", false, true, "Tom 1000 Hz", "", 0, nullptr, 130, 10},
        {"B-71 click", 1, ABA_CLICK, "B-71", true, false, "Tom 1000 Hz", "", 0, "B-71, Click: 61 dB", 0, 0},
        {"B-71 tone left", 1, ABA_TOM, "B-71", true, false, "Tom 1000 Hz", "", 0, nullptr, 80, 10},
        // The bone vibrator masks through the earphone.
        {"B-71 tone right masked", 1, ABA_TOM, "B-71", false, true, "Tom 1000 Hz", "", 40,
         "TDH-39, Ruído branco, ouvido esquerdo: -16 dB", 0, 0},
        {"P300 left", 4, ABA_TOM, "TDH-39", true, false, "Tom 1000 Hz", "Tom 2000 Hz", 0, nullptr, 83, 10},
        {"P300 right", 4, ABA_TOM, "TDH-39", false, true, "Tom 1000 Hz", "Tom 2000 Hz", 0,
         "TDH-39, 1000 Hz, ouvido direito: 21 dB", 0, 0},
        // The byte takes the frequent tone's correction only; the rare tone's
        // level rests on its own.
        {"MMN rare refused", 5, ABA_TOM, "TDH-39", false, true, "Tom 2000 Hz", "Tom 1000 Hz", 0,
         "TDH-39, 1000 Hz, ouvido direito: 21 dB", 0, 0},
    };
    for (const Caso& c : casos) {
        PainelAquisicao p = painel_do_caso(c);
        // One level for every case keeps the arithmetic visible: 2000 Hz gives 80 + 20 = 100 on
        // the left and 80 - 15 = 65 on the right. The E-A-RTONE click on the right gives 80 + 50 =
        // 130, just at the limit.
        p.sld__estimulo = 80;
        p.sld__mascaramento = c.mascara;
        platform::PromptScript script;
        QByteArray bloco;
        if (!c.recusa) {
            ASSERT_TRUE(fun__monta_configuracao_modulo(c.exame, p, bloco))
                << c.nome << script.message_texts().join('|').toStdString();
            EXPECT_EQ(static_cast<uint8_t>(bloco.at(10)), c.byte_intensidade) << c.nome;
            EXPECT_EQ(static_cast<uint8_t>(bloco.at(11)), c.byte_mascara) << c.nome;
            EXPECT_TRUE(script.messages().empty()) << c.nome;
            continue;
        }
        EXPECT_FALSE(fun__verifica_maximos_calibrados(c.exame, p)) << c.nome;
        EXPECT_FALSE(fun__monta_configuracao_modulo(c.exame, p, bloco)) << c.nome;
        EXPECT_TRUE(bloco.isEmpty()) << c.nome;
        ASSERT_EQ(script.messages().size(), 2u) << c.nome;  // one per call
        // Index 1 is the builder's message, since the direct call to the guard on the lines above
        // showed the first. Swapping those two calls would change which of them is examined here.
        const QString texto = script.message_texts().at(1);
        EXPECT_TRUE(texto.startsWith(platform::LoadResString(9744))) << c.nome;
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.recusa))) << c.nome << " " << texto.toStdString();
        EXPECT_EQ(script.messages().at(1).style, platform::vbCritical | platform::vbOKOnly) << c.nome;
    }
}

// The factory odd-ball pair of P300 and MMN (rare 4000 Hz, frequent
// 1000 Hz) as the module plays it at the panel's cap: the block's byte,
// then each tone's level (the byte less that tone's correction), each
// within that tone's calibrated maximum; one dB above the cap the guard
// refuses, naming the tone that would go over.
TEST_F(Payloads, TheFactoryOddBallPairDeliversEachToneWithinItsMaximum)
{
    // The frequent tone's correction is larger than the rare tone's in every case, so the rare
    // tone comes out louder and sets the cap. On the left ear of TDH-39 the gap is 30 - (-3) = 33
    // dB, which leaves 130 - 33 = 97.
    define_calibracao("TDH-39", "1000", "30", "20");
    define_calibracao("TDH-39", "4000", "-3", "-3");
    define_calibracao("TDH-39", "rbr", "5", "20");
    define_calibracao("E-A-RTONE", "1000", "10", "6");
    define_calibracao("B-71", "1000", "25", "25");
    define_calibracao("B-71", "4000", "10", "10");
    struct Caso {
        const char* fone;
        bool esq, dir;
        // Worked for B-71: the byte is 105 + 25 = 130, the frequent tone sounds at 130 - 25 = 105
        // and the rare one at 130 - 10 = 120, which is that tone's own maximum, 130 - 10. With
        // both ears of TDH-39 the smaller 1000 Hz correction, 20, gives 107 + 20 = 127.
        int cap, byte, frequente, raro, maximo_raro;
    };
    const Caso casos[] = {
        {"TDH-39", true, false, 97, 127, 97, 130, 130},
        {"TDH-39", false, true, 107, 127, 107, 130, 130},
        {"TDH-39", true, true, 107, 127, 107, 130, 130},
        {"E-A-RTONE 3A", true, false, 120, 130, 120, 130, 130},  // no 4000 Hz row: correction 0
        {"E-A-RTONE 3A", false, true, 124, 130, 124, 130, 130},
        {"B-71", true, false, 105, 130, 105, 120, 120},
    };
    for (uint8_t exame : {uint8_t(4), uint8_t(5)}) {
        for (const Caso& c : casos) {
            const std::string nome = std::string(exame == 4 ? "P300 " : "MMN ") + c.fone + (c.esq ? " E" : "") +
                                     (c.dir ? " D" : "");
            PainelAquisicao p = painel_padrao(ABA_TOM);
            p.cbo__tipo_de_fone.text = QString::fromLatin1(c.fone);
            p.key_esquerdo = c.esq;
            p.key_direito = c.dir;
            p.cbo__frequencia_tom_raro.text = QStringLiteral("Tom 4000 Hz");
            p.cbo__frequencia_tom_frequente.text = QStringLiteral("Tom 1000 Hz");
            // The cap is computed by a function of its own; comparing it here and then building at
            // that level shows that the number offered to the panel and the guard's limit agree.
            EXPECT_EQ(maximo_estimulo_oddball(p.cbo__tipo_de_fone.text, 4000, 1000, c.esq, c.dir), c.cap) << nome;
            p.sld__estimulo = c.cap;
            p.sld__mascaramento = 60;
            {
                platform::PromptScript script;
                QByteArray bloco;
                ASSERT_TRUE(fun__monta_configuracao_modulo(exame, p, bloco)) << nome;
                EXPECT_EQ(uint8_t(bloco.at(10)), c.byte) << nome;
                EXPECT_TRUE(script.messages().empty()) << nome;
            }
            // The list comes back with the rare tone first and the frequent one second, and the
            // checks below rely on that order.
            const std::vector<TomEntregue> tons = tons_entregues(p.cbo__tipo_de_fone.text, 4000, 1000, c.cap, c.esq, c.dir);
            ASSERT_EQ(tons.size(), 2u) << nome;
            EXPECT_TRUE(tons[0].raro) << nome;
            EXPECT_EQ(tons[0].nivel, c.raro) << nome;
            EXPECT_EQ(tons[0].maximo, c.maximo_raro) << nome;
            EXPECT_FALSE(tons[1].raro) << nome;
            EXPECT_EQ(tons[1].nivel, c.frequente) << nome;
            for (const TomEntregue& t : tons)
                EXPECT_EQ(t.nivel, c.byte - t.correcao) << nome;

            // One step further, 98 on the left ear of TDH-39, puts the rare tone at 131 against
            // its 130. The message has to give the panel's level with its cap and also the tone
            // that goes over.
            p.sld__estimulo = c.cap + 1;
            platform::PromptScript script;
            QByteArray bloco;
            EXPECT_FALSE(fun__monta_configuracao_modulo(exame, p, bloco)) << nome;
            EXPECT_TRUE(bloco.isEmpty()) << nome;
            ASSERT_EQ(script.messages().size(), 1u) << nome;
            const QString texto = script.message_texts().at(0);
            EXPECT_TRUE(texto.contains(platform::LoadResString(9201).arg(c.cap + 1).arg(c.cap))) << nome;
            // In every case the rare tone sounds above the frequent one: it goes over first.
            EXPECT_TRUE(texto.contains(platform::LoadResString(9204).arg(4000).arg(c.raro + 1).arg(c.maximo_raro)))
                << nome << " " << texto.toStdString();
        }
    }
}

// ---- sample tables ----

namespace {

std::vector<int> amostras_de(const QByteArray& tabela, int inicio)
{
    std::vector<int> v;
    // Samples are signed 16-bit words, low byte first. The start is 2 for a table that begins with
    // its count and 0 for an odd-ball table, whose count travels in a separate header. The bound
    // drops a lone last byte instead of reading past the end.
    for (int i = inicio; i + 1 < tabela.size(); i += 2)
        v.push_back(static_cast<int16_t>(le_word(tabela, i)));
    return v;
}

PainelAquisicao painel_tom(const QString& polaridade_entrada)
{
    PainelAquisicao p = painel_padrao(ABA_TOM);
    // A caption other than rarefaction gets index 1, even one that is not in the list.
    // SampleTableRefusals uses this to pair a valid index with an unknown text, so that the text
    // alone decides the refusal.
    const int indice = polaridade_entrada == platform::LoadResString(8108) ? 0 : 1;
    p.cbo__polaridade_tom = combo(polaridade_entrada, indice, 3);
    p.cbo__tom_raro_freq_polaridade = combo(polaridade_entrada, indice, 3);
    return p;
}

} // namespace

struct CasoTom {
    const char* nome;
    int polaridade_entrada;  // 8108 rarefaction, 8109 compression
    QString envoltoria;
    std::vector<int> amostras;
    // The checksum modulo 65536, written as low byte plus high byte times 256; -1 means that the
    // case states none and only the sum of the samples is compared.
    int checksum;
};

TEST_F(Payloads, ToneBurstTablesOfTheWorkedExamples)
{
    // The count is 65535 / (8000 * 1.345) * 2 = 12.18, cut to 12, or six samples per cycle.
    // Compression rises first, 2047 + 1772 = 3819, and rarefaction is its mirror image, 2047 -
    // 1772 = 275. Both add up to 12 * 2047 = 24564, which is 244 + 95 * 256, so the checksum
    // cannot tell one polarity from the other; the sample list does.
    const CasoTom casos[] = {
        {"rectangular compression", 8109, "Retangular",
         {2047, 3819, 3819, 2047, 275, 275, 2047, 3819, 3819, 2047, 275, 275}, 244 + 95 * 256},
        {"rectangular rarefaction", 8108, "Retangular",
         {2047, 275, 275, 2047, 3819, 3819, 2047, 275, 275, 2047, 3819, 3819}, 244 + 95 * 256},
        {"hanning", 8109, "Hanning", {2047, 2429, 2826, 2047, 498, 301, 2047, 3596, 3247, 2047, 1665, 1946}, -1},
    };
    for (const CasoTom& c : casos) {
        QByteArray tabela;
        // A leftover value that must vanish: for exam 1 the function starts the sum afresh, while
        // for the odd-ball exam it adds to what it is given.
        int32_t checksum = 12345;
        ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, c.envoltoria, 1, 2, 8000, 30, 40, nullptr, checksum,
                                                          painel_tom(platform::LoadResString(c.polaridade_entrada))))
            << c.nome;
        EXPECT_EQ(tabela.left(2), bytes({12, 0})) << c.nome;
        EXPECT_EQ(amostras_de(tabela, 2), c.amostras) << c.nome;
        const int soma = std::accumulate(c.amostras.begin(), c.amostras.end(), 0);
        EXPECT_EQ(checksum, soma) << c.nome;
        if (c.checksum >= 0) {
            EXPECT_EQ(checksum % 65536, c.checksum) << c.nome;
        }
        QByteArray resposta;
        anexa_word(resposta, soma % 65536);
        EXPECT_TRUE(resposta_checksum_aceita(checksum, resposta));
    }
    QByteArray tabela;
    int32_t checksum = 0;
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, "Retangular", 1, 2, 8000, 0, 0, nullptr, checksum,
                                                      painel_tom(platform::LoadResString(8109))));
    // The raw bytes pin the word order, which the decoded comparison above takes for granted: 255,
    // 7 is 2047, 235, 14 is 3819 and 19, 1 is 275. Rise and plateau are 0 here instead of 30 and
    // 40 and the rectangular samples stay the same.
    EXPECT_EQ(tabela.mid(2, 12), bytes({255, 7, 235, 14, 235, 14, 255, 7, 19, 1, 19, 1}));
}

// Every envelope, sample by sample: an even table (BERA, 8000 Hz, 2 cycles:
// 12 points) and an odd one (P300, 6000 Hz, 1 cycle: 7 points, envelope of
// 8), compression; the trapezoidal envelope with rise 30 % and plateau 40 %.
struct CasoEnvoltoria {
    int entrada;  // string-table entry of the envelope's name
    std::vector<int> bera_8000_2, p300_6000_1;
};

TEST_F(Payloads, ToneBurstSamplesOfEveryEnvelope)
{
    // Row 502 repeats the samples of "Retangular" from the test above and row 497 those of
    // "Hanning". In the 12-point tables samples 0, 3, 6 and 9 are 2047 under every envelope,
    // because the sine crosses zero there and the weight has nothing to act on.
    const CasoEnvoltoria casos[] = {
        {498, {2047, 2369, 2691, 2047, 759, 437, 2047, 3335, 3013, 2047, 1725, 2047},
         {2047, 2504, 3187, 2808, 1286, 907, 1590}},
        {499, {2047, 2104, 2330, 2047, 743, 334, 2047, 3351, 2781, 2047, 1990, 2047},
         {2047, 2191, 2963, 2864, 1230, 1131, 1903}},
        {496, {2047, 2318, 2665, 2047, 557, 309, 2047, 3537, 3119, 2047, 1776, 1906},
         {2047, 2452, 3328, 2894, 1200, 766, 1642}},
        {497, {2047, 2429, 2826, 2047, 498, 301, 2047, 3596, 3247, 2047, 1665, 1946},
         {2047, 2708, 3543, 2908, 1186, 551, 1386}},
        {502, {2047, 3819, 3819, 2047, 275, 275, 2047, 3819, 3819, 2047, 275, 275},
         {2047, 3647, 4042, 2935, 1159, 52, 447}},
        {501, {2047, 2490, 2785, 2047, 718, 423, 2047, 3376, 3080, 2047, 1604, 1900},
         {2047, 2647, 3293, 2824, 1270, 801, 1447}},
        {523, {2047, 2755, 3110, 2047, 275, 275, 2047, 3819, 3819, 2047, 718, 1161},
         {2047, 3113, 4042, 2935, 1159, 52, 981}},
    };
    const PainelAquisicao p = painel_tom(platform::LoadResString(8109));
    for (const CasoEnvoltoria& c : casos) {
        const QString nome = platform::LoadResString(c.entrada);
        QByteArray t;
        int32_t checksum_t = 0;
        ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(t, nome, 1, 2, 8000, 30, 40, nullptr, checksum_t, p))
            << nome.toStdString();
        EXPECT_EQ(t.left(2), bytes({12, 0})) << nome.toStdString();
        EXPECT_EQ(amostras_de(t, 2), c.bera_8000_2) << nome.toStdString();
        EXPECT_EQ(checksum_t, std::accumulate(c.bera_8000_2.begin(), c.bera_8000_2.end(), 0)) << nome.toStdString();

        QByteArray tp, cabecalho;
        int32_t checksum_p = 100;  // the odd-ball tables add to what is there
        ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tp, nome, 4, 1, 6000, 30, 40, &cabecalho, checksum_p, p))
            << nome.toStdString();
        // For the odd-ball exam the count, 65535 / (6000 * 1.52) = 7.18 cut to 7, goes to the
        // header, and the table holds samples only.
        EXPECT_EQ(cabecalho, bytes({7, 0})) << nome.toStdString();
        EXPECT_EQ(amostras_de(tp, 0), c.p300_6000_1) << nome.toStdString();
        EXPECT_EQ(checksum_p, 100 + std::accumulate(c.p300_6000_1.begin(), c.p300_6000_1.end(), 0))
            << nome.toStdString();
    }
}

TEST_F(Payloads, ToneBurstEveryEnvelopeStaysInRangeAndStartsSilent)
{
    for (int entrada : {496, 497, 498, 499, 501, 502, 523}) {
        const QString envoltoria = platform::LoadResString(entrada);
        for (int exame : {1, 4}) {
            QByteArray tabela, cabecalho;
            int32_t checksum = 0;
            ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, envoltoria, exame, 5, 1000, 20, 60, &cabecalho,
                                                              checksum, painel_tom(platform::LoadResString(8109))))
                << envoltoria.toStdString();
            const int m = le_word(cabecalho, 0);
            // The cut to a whole number comes after multiplying by the cycles: for exam 1, 65535 /
            // 1345 = 48.72, times 5 is 243. Cutting first would give 48 * 5 = 240. The odd-ball
            // factor 1.52 gives 215.
            EXPECT_EQ(m, int(65535 / (1000 * (exame == 4 ? 1.52 : 1.345)) * 5));
            const auto v = amostras_de(tabela, exame == 4 ? 0 : 2);
            ASSERT_EQ(static_cast<int>(v.size()), m);
            int soma = 0;
            for (int a : v) {
                // The tone swings around 2047 by at most 2047, which bounds the samples to 0 and
                // 4094.
                EXPECT_GE(a, 0);
                EXPECT_LE(a, 4094);
                soma += a;
            }
            EXPECT_EQ(checksum, soma);
            EXPECT_EQ(v.front(), 2047) << envoltoria.toStdString();  // sin(0) = 0 whatever the weight
            if (entrada != 502) {
                EXPECT_LT(std::abs(v[1] - 2047), 400) << envoltoria.toStdString();  // the envelope starts low
            }
        }
    }
}

TEST_F(Payloads, ToneBurstHeadersOfTheOddBallExams)
{
    QByteArray tabela, cabecalho;
    int32_t checksum = 0;
    PainelAquisicao p = painel_tom(platform::LoadResString(8109));
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, "Retangular", 4, 2, 8000, 0, 0, &cabecalho, checksum, p));
    EXPECT_EQ(cabecalho, bytes({10, 0}));
    EXPECT_EQ(tabela.size(), 20);  // no count prefix
    const int32_t primeiro = checksum;

    QByteArray grande, cabecalho_grande;
    // The count is 65535 / (250 * 1.52) * 100 = 17246, or 94 + 67 * 256. The checksum from the
    // first table is handed on unchanged, so it ends as the sum over the samples of both tables,
    // counting only the 16000 that were written.
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(grande, "Hamming", 4, 100, 250, 0, 0, &cabecalho_grande,
                                                      checksum, p));
    EXPECT_EQ(cabecalho_grande, bytes({94, 67}));  // 17246, the uncapped count
    EXPECT_EQ(grande.size(), 32000);              // 16000 samples
    const auto v = amostras_de(grande, 0);
    EXPECT_EQ(checksum, primeiro + std::accumulate(v.begin(), v.end(), 0));  // P: both tables
}

TEST_F(Payloads, TrapezoidPulseWorkedExample)
{
    PainelAquisicao p = painel_padrao(ABA_TRAPEZIO);
    p.sld__duracao_trapezio = 500;
    p.sld__subida_trapezio = 30;
    p.sld__plato_trapezio = 40;
    p.sld__descida_trapezio = 30;
    p.cbo__polaridade_trapezio = combo(platform::LoadResString(8109), 1, 3);
    QByteArray tabela;
    int32_t checksum = 0;
    // The trapezoid page takes its shape from the panel's sliders. Envelope, cycles and frequency
    // are passed as blank and zero and have no effect here, although a frequency of 0 is an error
    // for a tone.
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(tabela, "", 1, 0, 0, 0, 0, nullptr, checksum, p));
    // The base line is 2048 here, not the tones' 2047. The rise climbs 2047 in 7 steps of 292.43,
    // rounded: 2340, 2633, 2925. Eight samples stay at 4095, and the fall uses steps of 227.44,
    // ending at 2275, one step before the base line. That makes 7 + 8 + 8 = 23 samples.
    const std::vector<int> esperado = {2048, 2340, 2633, 2925, 3218, 3510, 3803, 4095, 4095, 4095, 4095, 4095, 4095,
                                       4095, 4095, 3868, 3640, 3413, 3185, 2958, 2730, 2503, 2275};
    EXPECT_EQ(tabela.left(2), bytes({23, 0}));
    EXPECT_EQ(amostras_de(tabela, 2), esperado);
    // The samples add up to 77809; less 65536 that leaves 12273, which is 241 + 47 * 256.
    EXPECT_TRUE(resposta_checksum_aceita(checksum, bytes({241, 47})));
    EXPECT_FALSE(resposta_checksum_aceita(checksum, bytes({47, 241})));  // wrong byte order

    // Rarefaction mirrors around 2048; percentages that do not add to 100 scale.
    p.cbo__polaridade_trapezio = combo(platform::LoadResString(8108), 0, 3);
    QByteArray rare;
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(rare, "", 1, 0, 0, 0, 0, nullptr, checksum, p));
    const auto r = amostras_de(rare, 2);
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(r[i], 4096 - esperado[i]);
    // The three parts add to 200, so each is halved to 30, 40 and 30, and the table must equal the
    // first one sample for sample.
    p.sld__subida_trapezio = 60;
    p.sld__plato_trapezio = 80;
    p.sld__descida_trapezio = 60;
    p.cbo__polaridade_trapezio = combo(platform::LoadResString(8109), 1, 3);
    QByteArray escalado;
    ASSERT_TRUE(fun__gera_amostras_tabela_estimulacao(escalado, "", 1, 0, 0, 0, 0, nullptr, checksum, p));
    EXPECT_EQ(amostras_de(escalado, 2), esperado);
}

TEST_F(Payloads, SampleTableRefusals)
{
    // Table and checksum are shared by all the refusals below and checked once at the end, so none
    // of them may write a sample or touch the running sum before it gives up.
    int32_t checksum = 7;
    QByteArray tabela;
    // Unknown envelope: false, no message.
    {
        platform::PromptScript script;
        EXPECT_FALSE(fun__gera_amostras_tabela_estimulacao(tabela, "Kaiser", 1, 2, 8000, 0, 0, nullptr, checksum,
                                                           painel_tom(platform::LoadResString(8109))));
        // An unknown envelope fails silently, so a caller has only the return value to go by; an
        // unknown polarity, further down, also shows a message.
        EXPECT_TRUE(script.asked().empty());
    }
    // Click page: no table.
    EXPECT_FALSE(fun__gera_amostras_tabela_estimulacao(tabela, "Retangular", 1, 2, 8000, 0, 0, nullptr, checksum,
                                                       painel_padrao(ABA_CLICK)));
    // Unknown tone polarity: the message, and no table (a flat table would be silence).
    {
        platform::PromptScript script;
        EXPECT_FALSE(fun__gera_amostras_tabela_estimulacao(tabela, "Retangular", 1, 2, 8000, 0, 0, nullptr, checksum,
                                                           painel_tom("Alternating")));
        EXPECT_EQ(script.message_texts(), QStringList{"Polaridade Inválida."});
    }
    // Run-time errors: frequency 0, cycles 0, a count beyond 16 bits.
    for (auto [ciclos, freq] : {std::pair{2, 0}, std::pair{0, 1000}, std::pair{200, 250}}) {
        // The last pair gives 65535 / (250 * 1.345) * 200, about 38980 samples, above 32767, the
        // largest signed 16-bit value. The odd-ball exam caps its table at 16000 samples instead,
        // as the header test shows.
        platform::PromptScript script;
        EXPECT_FALSE(fun__gera_amostras_tabela_estimulacao(tabela, "Retangular", 1, ciclos, freq, 0, 0, nullptr,
                                                           checksum, painel_tom(platform::LoadResString(8109))));
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(script.message_texts().at(0).contains("fun__gera_amostras_tabela_estimulacao"));
    }
    EXPECT_TRUE(tabela.isEmpty());
    EXPECT_EQ(checksum, 7);
}

// ---- odd-ball sequences ----

struct CasoOddball {
    QString paradigma;
    // The first two add up to 256, the length of the sequence, and each fits the single byte it
    // gets in the reply. primeiro_raro counts from 1.
    int frequentes, raros, primeiro_raro;
    bool termina_raro;
    // Sum and sum of squares of the rare positions (1..256) of the paradigm's
    // fixed table: a moved, missing or extra rare stimulus changes them.
    int soma_posicoes, soma_quadrados;
};

TEST_F(Payloads, OddBallSequencesAndCounts)
{
    const CasoOddball casos[] = {
        {"70/30", 181, 75, 7, true, 10161, 1828825}, {"75/25", 194, 62, 7, true, 8224, 1467914},
        {"80/20", 207, 49, 9, true, 6701, 1239671},  {"85/15", 219, 37, 13, true, 5361, 996123},
        {"90/10", 231, 25, 13, false, 3610, 667096},
    };
    for (const auto& c : casos) {
        // Preset to 99 to show that both counts are overwritten. The function takes the rare count
        // first, while the reply check takes the frequent one first; both are uint8_t, so the
        // compiler would not notice a swap.
        uint8_t raros = 99, freq = 99;
        const QByteArray s = fun__oddbal_gera_amostras(c.paradigma, raros, freq);
        ASSERT_EQ(s.size(), 256);
        EXPECT_EQ(freq, c.frequentes) << c.paradigma.toStdString();
        EXPECT_EQ(raros, c.raros) << c.paradigma.toStdString();
        EXPECT_EQ(s.count('\x01'), c.raros);
        EXPECT_EQ(s.count('\0'), c.frequentes);
        EXPECT_EQ(s.indexOf('\x01') + 1, c.primeiro_raro);
        EXPECT_EQ(s.at(255) == 1, c.termina_raro);
        // No two rare stimuli may follow each other; the loop starts at 1 because it looks back
        // one position.
        for (int i = 1; i < 256; ++i)
            EXPECT_FALSE(s.at(i) == 1 && s.at(i - 1) == 1) << c.paradigma.toStdString() << " at " << i;
        // Two sums are needed because one can hide a change: moving rare stimuli from 10 and 20 to
        // 11 and 19 keeps the sum at 30, but the squares go from 500 to 482. Positions count from
        // 1, so a rare stimulus in first place would add to both.
        int soma = 0, quadrados = 0;
        for (int i = 0; i < 256; ++i) {
            EXPECT_TRUE(s.at(i) == 0 || s.at(i) == 1) << c.paradigma.toStdString() << " at " << i + 1;
            if (s.at(i) == 1) {
                soma += i + 1;
                quadrados += (i + 1) * (i + 1);
            }
        }
        EXPECT_EQ(soma, c.soma_posicoes) << c.paradigma.toStdString();
        EXPECT_EQ(quadrados, c.soma_quadrados) << c.paradigma.toStdString();
        uint8_t r2 = 0, f2 = 0;
        // A second call must return the same sequence: the order is fixed for each paradigm and
        // not drawn at random.
        EXPECT_EQ(fun__oddbal_gera_amostras(c.paradigma, r2, f2), s);
        QByteArray resposta("O");
        resposta.append(static_cast<char>(freq)).append(static_cast<char>(raros));
        EXPECT_TRUE(resposta_O_aceita(freq, raros, resposta));
    }
    uint8_t raros = 0, freq = 0;
    fun__oddbal_gera_amostras("70/30", raros, freq);
    // The reply is the letter, then the frequent count, then the rare one, here with literal
    // numbers so that it does not depend on the values just computed.
    EXPECT_TRUE(resposta_O_aceita(freq, raros, bytes({'O', 181, 75})));
}

TEST_F(Payloads, OddBallUnlistedParadigm)
{
    // The text must match a listed paradigm exactly: a leading blank or blanks around the slash
    // are enough to miss it. The counts go from 9 to 0, so a caller is not left with those of an
    // earlier paradigm.
    for (const QString& texto : {QString(" 80/20"), QString("80 / 20"), QString("---"), QString()}) {
        platform::PromptScript script;
        uint8_t raros = 9, freq = 9;
        EXPECT_TRUE(fun__oddbal_gera_amostras(texto, raros, freq).isEmpty());
        EXPECT_EQ(raros, 0);
        EXPECT_EQ(freq, 0);
        EXPECT_EQ(script.message_texts(),
                  QStringList{"Situação não prevista em: fun__oddbal_gera_amostras em frm__22_aquisicao"});
        EXPECT_EQ(script.messages().at(0).style, platform::vbInformation);
    }
}

// ---- time-outs ----

TEST_F(Payloads, TimeOutsOfTheExchanges)
{
    // A default-constructed object, so the table pins the built-in time-outs, in milliseconds. A
    // change to one of them has to be repeated here; note that the wait for S is 300 normally but
    // 2000 while scanning.
    const TemposProtocolo t;
    struct Caso {
        const char* troca;
        int ms, esperado;
    };
    const Caso casos[] = {
        {"drain after F", t.dreno_apos_F, 100},  {"E", t.resposta_E, 400},
        {"S", t.resposta_S, 300},                {"S while scanning", t.resposta_S_varredura, 2000},
        {"F when busy", t.resposta_F_ocupado, 100}, {"drain after A", t.dreno_A, 50},
        {"C", t.resposta_C, 2000},               {"T", t.resposta_T, 10000},
        {"P", t.resposta_P, 10000},              {"P of the test tone", t.resposta_P_teste, 1000},
        {"drain before O", t.dreno_O, 50},       {"O", t.resposta_O, 5000},
        {"I", t.resposta_I, 500},                {"R", t.resposta_R, 9500},
        {"test tone", t.resposta_teste_tom, 1000}, {"short drain", t.dreno_curto, 50},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.ms, c.esperado) << c.troca;
}

// ---- reply checks ----

TEST_F(Payloads, ReplyChecksOfTheProtocol)
{
    // A 32-byte block, the size the configuration builder produces. The reply to C is judged by
    // its length, twice the block: 64 unrelated bytes pass, while 63 bytes of the right content do
    // not.
    const QByteArray bloco = QByteArray(31, 'x') + bytes({0});
    EXPECT_TRUE(resposta_C_aceita(bloco, bloco + bloco));
    EXPECT_TRUE(resposta_C_aceita(bloco, QByteArray(64, 'z')));
    EXPECT_FALSE(resposta_C_aceita(bloco, (bloco + bloco).left(63)));
    EXPECT_FALSE(resposta_C_aceita(bloco, QByteArray()));

    // The sum is reduced modulo 65536 before the comparison: 70000 becomes 4464, sent as 112, 17.
    // A reply of one byte is refused even though that byte is right.
    EXPECT_TRUE(resposta_checksum_aceita(70000, bytes({70000 % 65536 % 256, 70000 % 65536 / 256})));
    EXPECT_FALSE(resposta_checksum_aceita(70000, bytes({70000 % 65536 % 256})));

    QByteArray epoca = bytes({1, 2, 128, 159, 0, 255});
    // The zero holds the place of the checksum byte and adds nothing to the sum. The data add up
    // to 545, and 545 - 2 * 256 = 33. Values from 128 up are included because they turn negative
    // if read as signed char.
    epoca.append(static_cast<char>(checksum_epoca(epoca + '\0')));
    EXPECT_EQ(static_cast<uint8_t>(epoca.back()), (1 + 2 + 128 + 159 + 0 + 255) % 256);
    EXPECT_TRUE(epoca_checksum_aceito(epoca));
    // One off, 34 instead of 33, must be enough to reject the epoch.
    epoca[epoca.size() - 1] = static_cast<char>(epoca.back() + 1);
    EXPECT_FALSE(epoca_checksum_aceito(epoca));

    // The reading is a word in tenths of a degree, low byte first: 250 is 25.0.
    EXPECT_DOUBLE_EQ(temperatura_celsius(bytes({250, 0})), 25.0);
    // The value goes out low byte first, 237 and 2 for 749, followed by the letter that was passed
    // in.
    EXPECT_EQ(parametros_seno(1000, 'E'), bytes({749 % 256, 749 / 256, 'E'}));  // 749.06 -> 749
}
