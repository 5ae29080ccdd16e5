// The calibration window's rules without a window: the fixed tones, the
// hardware page's values, the adjustment fields and table, the stimuli's
// blocks and tables, and the login's version number and users file.
#include "calibration/calibracao.h"
#include "device/module_protocol.h"
#include "platform/error_box.h"

#include <gtest/gtest.h>

using namespace calibracao;

namespace {

// Turns plain numbers into a raw block for comparison. Values from 128 to 255 do not fit a signed
// char, so each one is cast; the bit pattern is kept, and 226 still matches the byte 226 of a
// produced block.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r.append(static_cast<char>(x));
    return r;
}

} // namespace

TEST(CalibracaoRegras, TomFixo)
{
    struct Caso {
        int lado, fone, nivel, freq;
        QByteArray esperado;
    };
    // Each expected block is three groups of four bytes. nivel sets the value after 226 and 230: 0
    // gives 20, 1 gives 10, 2 gives 0. The last group is 234, a word for freq with its low byte
    // first, and the ear letter, 'E' for lado 0 and 'D' for lado 1. For freq 2 the word is 237 + 2
    // * 256 = 749.
    const Caso casos[] = {
        {0, 0, 0, 2, bytes({226, 20, 230, 20, 209, 16, 213, 16, 234, 237, 2, 'E'})},
        {1, 1, 2, 4, bytes({226, 0, 230, 0, 209, 15, 213, 15, 234, 180, 11, 'D'})},
        {0, 1, 0, 0, bytes({226, 20, 230, 20, 209, 12, 213, 12, 234, 187, 0, 'E'})},
        {0, 1, 1, 0, bytes({226, 10, 230, 10, 209, 12, 213, 12, 234, 187, 0, 'E'})},
        {0, 1, 2, 0, bytes({226, 0, 230, 0, 209, 12, 213, 12, 234, 187, 0, 'E'})},
        {1, 0, 1, 3, bytes({226, 10, 230, 10, 209, 15, 213, 15, 234, 218, 5, 'D'})},
        {0, 0, 0, 1, bytes({226, 20, 230, 20, 209, 15, 213, 15, 234, 119, 1, 'E'})},
    };
    // A failure prints the four inputs as four digits with no gap, so 0120 is the fifth row.
    for (const Caso& c : casos)
        EXPECT_EQ(bytes_tom_fixo(c.lado, c.fone, c.nivel, c.freq), c.esperado) << c.lado << c.fone << c.nivel << c.freq;
    // The argument matches a position in the twelve-byte block: 0 and 3 lie in the first group, 6
    // and 7 in the second, 8 to 11 in the sine's group.
    EXPECT_EQ(mensagem_falha_tom_fixo(0), "Ajusta atenuador 10dB: Erro ao programar primeiro parâmetro.");
    EXPECT_EQ(mensagem_falha_tom_fixo(3), "Ajusta atenuador 10dB: Erro ao programar segundo parâmetro.");
    EXPECT_EQ(mensagem_falha_tom_fixo(6), "Ajusta atenuador: Erro ao programar primeiro parâmetro.");
    EXPECT_EQ(mensagem_falha_tom_fixo(7), "Ajusta atenuador: Erro ao programar segundo parâmetro.");
    EXPECT_EQ(mensagem_falha_tom_fixo(8), "Gera Seno: Erro ao programar primeiro parâmetro.");
    EXPECT_EQ(mensagem_falha_tom_fixo(9), "Gera Seno: Erro ao programar segundo parâmetro.");
    // Positions 10 and 11 share one text, so the message alone does not tell the word's high byte
    // from the ear letter.
    EXPECT_EQ(mensagem_falha_tom_fixo(10), "Gera Seno: Erro ao programar terceiro parâmetro.");
    EXPECT_EQ(mensagem_falha_tom_fixo(11), "Gera Seno: Erro ao programar terceiro parâmetro.");
}

TEST(CalibracaoRegras, PaginaDeHardware)
{
    // The level is 130 less both attenuations: 130 - 16 - 20 = 94.
    EXPECT_EQ(nivel_resultante("16", "20"), QString("94"));
    EXPECT_EQ(nivel_resultante("0", "0"), QString("130"));
    EXPECT_EQ(nivel_resultante("16", "MUDO"), QString("Off"));
    EXPECT_EQ(nivel_resultante("81", "20"), QString("29"));
    // 90 + 40 uses up the whole 130, and a level of 0 reads "Off", as "MUDO" does. Empty text
    // gives no result at all; it is not taken as 0.
    EXPECT_EQ(nivel_resultante("90", "40"), QString("Off"));
    EXPECT_FALSE(nivel_resultante("", "20").has_value());

    // The low byte goes first: 4095 is 255 + 15 * 256, and it is the largest value taken.
    EXPECT_EQ(parametros_dac("4095"), bytes({255, 15}));
    EXPECT_EQ(parametros_dac("256"), bytes({0, 1}));
    EXPECT_EQ(parametros_dac("0"), bytes({0, 0}));
    // One past the limit, nothing, a sign, a trailing letter and a decimal point: the text is
    // refused as a whole, not read up to the first bad character.
    for (const char* ruim : {"4096", "", "-1", "1a", "12.5"})
        EXPECT_FALSE(parametros_dac(QString::fromLatin1(ruim)).has_value()) << ruim;
    EXPECT_EQ(parametro_byte("255"), uint8_t(255));
    EXPECT_FALSE(parametro_byte("256").has_value());
    EXPECT_FALSE(parametro_byte("").has_value());

    // 1000 gives the word 749, the same one the fixed tone sends for freq 2. 8000 gives 105 + 23 *
    // 256 = 5993.
    EXPECT_EQ(parametros_seno_calibracao("1000", 'E'), bytes({237, 2, 'E'}));
    EXPECT_EQ(parametros_seno_calibracao("8000", 'D'), bytes({105, 23, 'D'}));
    EXPECT_EQ(parametros_seno_calibracao("0", 'E'), bytes({0, 0, 'E'}));
    // By the same ratio 50000 would come to about 37450, more than the 32767 of a signed 16-bit
    // word. The answer is empty, not a wrapped number.
    EXPECT_FALSE(parametros_seno_calibracao("50000", 'E').has_value());
    EXPECT_FALSE(parametros_seno_calibracao("", 'E').has_value());

    // The two bytes are tenths of a degree, low byte first: 0 + 1 * 256 = 256 reads "25,6". A
    // whole number of degrees drops the decimal part.
    EXPECT_EQ(texto_temperatura(bytes({253, 0})), "25,3");
    EXPECT_EQ(texto_temperatura(bytes({0, 1})), "25,6");
    EXPECT_EQ(texto_temperatura(bytes({250, 0})), "25");
    EXPECT_EQ(texto_temperatura(bytes({10, 200})), "5121");  // a second byte of 128 or more reads unsigned
    // A reply shorter than the two bytes gives empty text, so the caller needs no length check of
    // its own for this case.
    EXPECT_EQ(texto_temperatura(bytes({10})), "");
    EXPECT_EQ(texto_retorno_paciente(0), "ABERTO");
    EXPECT_EQ(texto_retorno_paciente(1), "FECHADO");
    EXPECT_EQ(texto_retorno_paciente(255), "FECHADO");
}

TEST(CalibracaoRegras, CamposDeAjuste)
{
    using S = ValidacaoCampo::Situacao;
    struct Caso {
        FoneAjuste fone;
        const char* texto;
        S situacao;
        const char* mostrado;
        // Compared for accepted rows alone; the 0 in the other rows is a filler.
        int valor;
    };
    // Leading zeros go ("007" becomes "7"), and a blank or a lone minus turns into "0" and is
    // reported as substituido. Text out of range or malformed comes back as typed, so the user can
    // still see and correct it. The rows sit on both sides of the upper limits 20, 50 and 60.
    const Caso casos[] = {
        {FONE_TDH39, "5", S::aceito, "5", 5},          {FONE_TDH39, "20", S::aceito, "20", 20},
        {FONE_TDH39, "-15", S::aceito, "-15", -15},    {FONE_TDH39, "25", S::fora_da_faixa, "25", 0},
        {FONE_TDH39, "-16", S::fora_da_faixa, "-16", 0}, {FONE_TDH39, "007", S::aceito, "7", 7},
        {FONE_TDH39, "-05", S::aceito, "-5", -5},      {FONE_TDH39, "", S::substituido, "0", 0},
        {FONE_TDH39, "-", S::substituido, "0", 0},     {FONE_TDH39, "1-5", S::invalido, "1-5", 0},
        {FONE_3A, "50", S::aceito, "50", 50},          {FONE_3A, "51", S::fora_da_faixa, "51", 0},
        {FONE_3A, " - ", S::substituido, "0", 0},      {FONE_B71, "60", S::aceito, "60", 60},
        {FONE_B71, "61", S::fora_da_faixa, "61", 0},   {FONE_B71, "  ", S::substituido, "0", 0},
    };
    for (const Caso& c : casos) {
        const ValidacaoCampo v = valida_ajuste(c.fone, QString::fromLatin1(c.texto));
        EXPECT_EQ(v.situacao, c.situacao) << c.fone << " " << c.texto;
        EXPECT_EQ(v.texto, QString::fromLatin1(c.mostrado)) << c.fone << " " << c.texto;
        if (c.situacao == S::aceito)
            EXPECT_EQ(v.valor, c.valor) << c.texto;
    }
    EXPECT_EQ(valida_ajuste(FONE_TDH39, "25").mensagem,
              "O valor informado é inválido.\r\nA faixa de valores válida é de -15 a 20 dB.");
    EXPECT_TRUE(valida_ajuste(FONE_3A, "51").mensagem.endsWith("-15 a 50 dB."));
    EXPECT_TRUE(valida_ajuste(FONE_B71, "61").mensagem.endsWith("0 a 60 dB."));

    // This message has no full stops, unlike the adjustment's, so the two texts cannot share one
    // constant.
    EXPECT_EQ(valida_intensidade("131").mensagem,
              "O valor informado é inválido\r\nA faixa de valores válida é de 0 a 130 dB");
    EXPECT_EQ(valida_intensidade("130").situacao, S::aceito);
    EXPECT_EQ(valida_intensidade("130").valor, 130);
    EXPECT_EQ(valida_intensidade("").texto, "0");
    EXPECT_EQ(valida_intensidade("0090").texto, "90");

    struct Tecla {
        FoneAjuste fone;
        // What the field holds before the key arrives; the answer depends on it.
        const char* texto;
        char tecla;
        bool aceita;
    };
    // A minus is let in after a digit but not when the text already has one, and not at all for
    // FONE_B71, whose range starts at 0. Backspace must pass, or the field could not be corrected
    // from the keyboard.
    const Tecla teclas[] = {
        {FONE_TDH39, "5", '-', true}, {FONE_TDH39, "-5", '-', false}, {FONE_3A, "", '-', true},
        {FONE_B71, "", '-', false},   {FONE_B71, "1", '7', true},     {FONE_TDH39, "1", 'a', false},
        {FONE_TDH39, "1", '\b', true}, {FONE_3A, "1", '.', false},
    };
    for (const Tecla& t : teclas)
        EXPECT_EQ(tecla_aceita_ajuste(t.fone, QString::fromLatin1(t.texto), QLatin1Char(t.tecla)), t.aceita)
            << t.fone << " " << t.texto << " " << t.tecla;
    EXPECT_FALSE(tecla_aceita_intensidade(QLatin1Char('-')));
    EXPECT_TRUE(tecla_aceita_intensidade(QLatin1Char('9')));
    // The key check accepts "5" followed by a minus, so this step drops any minus that is not in
    // first place and keeps a leading one.
    EXPECT_EQ(limpa_sinal_menos("1-5"), "15");
    EXPECT_EQ(limpa_sinal_menos("-5"), "-5");
    EXPECT_EQ(limpa_sinal_menos("-1-5"), "-15");
    EXPECT_EQ(limpa_sinal_menos("12-"), "12");
}

TEST(CalibracaoRegras, ColunasELinhasDaTabela)
{
    EXPECT_EQ(coluna_tabela("TDH-39", "ESQ"), 1);
    EXPECT_EQ(coluna_tabela("TDH-39", "DIR"), 2);
    EXPECT_EQ(coluna_tabela("3A", "ESQ"), 3);
    EXPECT_EQ(coluna_tabela("3A", "DIR"), 4);
    // The B-71 has a single column, so both ears lead to 5.
    EXPECT_EQ(coluna_tabela("B-71", "ESQ"), 5);
    EXPECT_EQ(coluna_tabela("B-71", "DIR"), 5);
    EXPECT_EQ(linha_tabela("250 Hz"), 1);
    EXPECT_EQ(linha_tabela("1000 Hz"), 3);
    EXPECT_EQ(linha_tabela("Click"), 9);
    EXPECT_EQ(linha_tabela("Ruído Branco"), 10);
    // Rows count from 1, which leaves 0 free to mean a signal the table does not have.
    EXPECT_EQ(linha_tabela("125 Hz"), 0);
    TabelaAjustes t;
    t.texto[2][0] = "5";
    t.marcada[2][0] = true;
    t.limpa();
    // Clearing puts "0" in the cell, not empty text, and also takes the mark off.
    EXPECT_EQ(t.texto[2][0], "0");
    EXPECT_FALSE(t.marcada[2][0]);
}

TEST(CalibracaoRegras, EstimuloTomContinuo)
{
    const PlanoEstimulo p = planeja_estimulo(TipoEstimulo::tom_continuo, "1000 Hz", true, "114", "0");
    ASSERT_TRUE(p.recusa.isEmpty());
    // Words are low byte first: 160, 15 is 4000 and 232, 3 is 1000. Byte 10 holds the sum of the
    // two intensities, here 114 + 0. With the five spaces the block is 32 bytes long.
    const QByteArray esperado = bytes({160, 15, 100, 0, 'o', 100, 0, 232, 3, 'c', 114, 10, 'e', 16, 39, 1, 0, 99, 50, 0,
                                       1, 2, 0, 10, 0, 50, 0}) +
                                QByteArray("     ");
    EXPECT_EQ(p.bloco_c, esperado);
    EXPECT_EQ(p.bloco_a, bytes({12, 12, 4, 4, 13, 13, 0, 0}) + QByteArray("00000000"));
    ASSERT_TRUE(p.tem_tabela);
    // The table opens with its sample count, 8 + 19 * 256 = 4872, and then holds two bytes a
    // sample, 9746 bytes in all.
    EXPECT_EQ(p.tabela_t.left(2), bytes({8, 19}));
    EXPECT_EQ(p.tabela_t.size(), 2 + 2 * 4872);
    // The checksum is the plain sum of the samples without the leading count. Around 2047 each,
    // 4872 samples come to nearly ten million, so 16 bits would not hold it.
    int32_t soma = 0;
    for (int i = 2; i < p.tabela_t.size(); i += 2) {
        const int s = device::le_word(p.tabela_t, i);
        ASSERT_GE(s, 0);
        ASSERT_LE(s, 4094);
        soma += s;
    }
    EXPECT_EQ(soma, p.checksum);
    EXPECT_EQ(p.dreno_a_ms, 150);
    // Every continuous tone lasts a tenth of a second: the same count.
    EXPECT_EQ(planeja_estimulo(TipoEstimulo::tom_continuo, "250 Hz", false, "100", "5").tabela_t.left(2), bytes({8, 19}));
    // The word at offset 5 is the number of cycles: 250 Hz for a tenth of a second is 25, where
    // 1000 Hz has 100.
    EXPECT_EQ(device::le_word(planeja_estimulo(TipoEstimulo::tom_continuo, "250 Hz", false, "100", "5").bloco_c, 5), 25);
}

TEST(CalibracaoRegras, EstimulosRuidoClickETomBurst)
{
    const PlanoEstimulo r = planeja_estimulo(TipoEstimulo::tom_continuo, "Ruído Branco", false, "90", "10");
    ASSERT_TRUE(r.recusa.isEmpty());
    EXPECT_EQ(r.bloco_c.at(12), 'e');                 // the noise plays opposite the ear code
    EXPECT_EQ(device::le_word(r.bloco_c, 7), 1000);
    // For noise the intensity sum 90 + 10 sits at byte 11 and the fixed 10 at byte 10, the reverse
    // of the tone's layout.
    EXPECT_EQ(uint8_t(r.bloco_c.at(10)), 10);
    EXPECT_EQ(uint8_t(r.bloco_c.at(11)), 100);
    EXPECT_EQ(device::le_word(r.bloco_c, 5), 100);
    EXPECT_EQ(r.tabela_t, planeja_estimulo(TipoEstimulo::tom_continuo, "1000 Hz", true, "114", "0").tabela_t);

    const PlanoEstimulo c = planeja_estimulo(TipoEstimulo::click, "Click", true, "80", "-5");
    ASSERT_TRUE(c.recusa.isEmpty());
    EXPECT_EQ(c.bloco_c.at(4), 'c');
    EXPECT_EQ(c.bloco_c.mid(5, 4), bytes({100, 0, 0, 0}));
    // The adjustment may be negative: 80 - 5 = 75.
    EXPECT_EQ(uint8_t(c.bloco_c.at(10)), 75);
    EXPECT_FALSE(c.tem_tabela);
    EXPECT_EQ(c.dreno_a_ms, 100);

    struct Burst {
        const char* sinal;
        int amostras;
    };
    // A burst is five cycles at the same 48720 samples a second, cut to a whole number: 5 * 48720
    // / 1000 = 243.6 gives 243, and 8000 Hz gives 30.
    for (const Burst b : {Burst{"8000 Hz", 30}, Burst{"1000 Hz", 243}, Burst{"250 Hz", 974}}) {
        const PlanoEstimulo t = planeja_estimulo(TipoEstimulo::tone_burst, b.sinal, true, "100", "0");
        EXPECT_EQ(device::le_word(t.tabela_t, 0), b.amostras) << b.sinal;
        EXPECT_EQ(device::le_word(t.bloco_c, 5), 5) << b.sinal;
    }
    // The burst's ramps: rise to the full sine at sample 98 of 243 (1000 Hz).
    const PlanoEstimulo mil = planeja_estimulo(TipoEstimulo::tone_burst, "1000 Hz", true, "100", "0");
    // Offset 2 + 2 * 1 skips the count and the first sample. One step into an unramped sine would
    // already be some 263 away from the centre of 2047, so a limit of 10 shows that the ramp is
    // applied.
    EXPECT_LT(std::abs(device::le_word(mil.tabela_t, 2 + 2 * 1) - 2047), 10);
}

TEST(CalibracaoRegras, SomaDasIntensidades)
{
    // The limits are tested on each side: 130 and 1 pass, 131, 0 and -1 are refused. An empty
    // recusa means that the plan was accepted.
    EXPECT_TRUE(planeja_estimulo(TipoEstimulo::tom_continuo, "1000 Hz", true, "130", "0").recusa.isEmpty());
    EXPECT_EQ(planeja_estimulo(TipoEstimulo::tom_continuo, "1000 Hz", true, "124", "7").recusa,
              "A soma dos valores de intensidade não pode ser superior a 130 dB.");
    EXPECT_EQ(planeja_estimulo(TipoEstimulo::click, "Click", true, "0", "-1").recusa,
              "A soma dos valores de intensidade não pode ser menor que 1 dB.");
    EXPECT_EQ(planeja_estimulo(TipoEstimulo::click, "Click", true, "0", "0").recusa,
              "A soma dos valores de intensidade não pode ser menor que 1 dB.");
    EXPECT_TRUE(planeja_estimulo(TipoEstimulo::click, "Click", true, "1", "0").recusa.isEmpty());
    EXPECT_TRUE(mensagem_etapa(EtapaEstimulo::tabela).contains("(\"T\")"));
    EXPECT_TRUE(mensagem_resposta_i("X").contains("timeout na comunicação com SOM"));
    EXPECT_TRUE(mensagem_resposta_i("").contains("erro desconhecido"));
}

TEST(CalibracaoRegras, VersaoDoLogin)
{
    // The first part counts 100000000 and the second 10000: 2 and 2 give 200020000. A fourth part
    // is ignored.
    EXPECT_EQ(numero_versao_login("2.2.0"), 200020000);
    EXPECT_EQ(numero_versao_login("2.2.0.7"), 200020000);
    EXPECT_GT(numero_versao_login("2.2.1"), numero_versao_login("2.2.0"));
    EXPECT_LT(numero_versao_login("2.1.9"), numero_versao_login("2.2.0"));
    struct Ruim {
        const char* versao;
        int erro;
    };
    // The numbers are the classic Basic run-time errors: 9 for a missing part, 13 for a part that
    // is not a number, 6 for overflow, as 99999 * 100000000 is far past 32 bits.
    for (const Ruim r : {Ruim{"2.2", 9}, Ruim{"2.x.0", 13}, Ruim{"", 9}, Ruim{"99999.0.0", 6}}) {
        try {
            numero_versao_login(QString::fromLatin1(r.versao));
            // Reached when nothing was thrown; without it a version wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << r.versao;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number, r.erro) << r.versao;
        }
    }
}

TEST(CalibracaoRegras, ArquivoDeUsuarios)
{
    // The file mixes the cases on purpose: an empty line, a line without a separator, one user on
    // two lines, a third field in capitals, a fourth field, and a password ending in a space.
    const QByteArray arquivo = "\r\nsolo\r\nAna|Outra\r\nTecnico|Senha1|tremolevo\r\nTecnico|Senha2\r\n"
                               "Parceiro|abc|TREMOLEVO\r\nQuarto|x|tremolevo|mais\r\nBranco|senha \r\n";
    struct Caso {
        const char* usuario;
        const char* senha;
        bool aceito;
        bool total;
    };
    // Names and passwords match without regard to case, but spaces count. With a user on two lines
    // either password works, and the access comes from the line that matched. Full access needs
    // the third field in lower case with nothing after it, so "parceiro" and "quarto" enter
    // without it.
    const Caso casos[] = {
        {"tecnico", "senha1", true, true},   {"TECNICO", "SENHA2", true, false}, {"tecnico", "senha1 ", false, false},
        {"ana", "outra", true, false},       {"parceiro", "ABC", true, false},   {"quarto", "x", true, false},
        {"branco", "senha", false, false},   {"branco", "senha ", true, false},  {"tecnico", "errada", false, false},
        {"solo", "", false, false},
    };
    for (const Caso& c : casos) {
        const ResultadoUsuarios r = confere_usuarios(arquivo, QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha));
        EXPECT_EQ(r.aceito, c.aceito) << c.usuario << "/" << c.senha;
        EXPECT_EQ(r.acesso_total, c.total) << c.usuario << "/" << c.senha;
    }
}
