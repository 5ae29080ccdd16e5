// The options rules without the window: port list, transducer corrections,
// logo, factory values by tab, confirmation and the clean-up after a close.
#include "options_fixture.h"

#include "analysis/criteria_limits.h"
#include "config/config.h"
#include "database/database.h"
#include "device/intensity.h"
#include "options/estado_opcoes.h"
#include "options/opcoes.h"
#include "platform/error_box.h"
#include "platform/status_line.h"
#include "platform/string_table.h"

#include <QFile>
#include <QImage>
#include <sys/stat.h>

using namespace opcoes;
using opttest::count;
using opttest::exec;
using opttest::res;
using opttest::scalar;

namespace {

// Checks the options rules by calling their functions directly and reading back what they leave
// behind. A test edits a copy of the settings record, a map of correction rows or an image file
// and hands it to the function. The outcome is then looked up where it ends: the database, the
// settings file, the data folder, or globals such as g_ini. The fixture supplies the first three,
// and the class adds nothing but a suite name. The port and correction parsing tests do without
// it, since they only turn text into values.
class OpcoesLogica : public opttest::OpcoesDb {};

} // namespace

TEST(PortasDaLista, OnlyAWellFormedListGivesPorts)
{
    // One bad piece empties the whole list: "1|x" gives no port at all, not port 1, and an empty
    // piece as in "|1" or "1||2" counts as bad. Duplicates collapse, so "4|4" gives a single 4.
    const struct {
        const char* lista;
        QList<int> portas;
    } casos[] = {
        {"1|3", {1, 3}}, {"2", {2}}, {"-1", {}}, {"", {}}, {"1|x", {}}, {"|1", {}}, {"1||2", {}}, {"4|4", {4}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(portas_da_lista(QString::fromLatin1(c.lista)), c.portas) << c.lista;
}

// The look-up applies whole numbers only: a fraction is refused with its
// own message (9675), anything else that is not a number with 18068.
TEST(CorrecaoValida, WholeNumbersAsTheLookUpAppliesThem)
{
    // An erro of 0 means accepted. Blanks around the number are tolerated, but "30,0" is refused
    // as a fraction although its value is whole. "12," has no digit after the comma, so it counts
    // as not a number and not as a fraction.
    const struct {
        const char* texto;
        int erro;
    } casos[] = {
        {"7", 0},        {"-2", 0},        {" 30 ", 0},     {"0", 0},         {"12,5", 9675}, {"27,5", 9675},
        {"7.5", 9675},   {"-0,5", 9675},   {"30,0", 9675},  {"", 18068},      {"abc", 18068}, {"1,2,3", 18068},
        {"8a", 18068},   {"--1", 18068},   {"1234", 18068}, {"12,", 18068},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(erro_correcao(QString::fromUtf8(c.texto)), c.erro) << c.texto;
        // Both functions must agree on every text: valid exactly when the error number is 0.
        EXPECT_EQ(correcao_valida(QString::fromUtf8(c.texto)), c.erro == 0) << c.texto;
    }
}

TEST_F(OpcoesLogica, CorrectionsListClickNoiseThenTonesByFrequency)
{
    // The tones follow click and noise in numeric order: 125, 250, 500 and 1000 take positions 2
    // to 5. A sort by text would put 1000 ahead of 125. The edits in the next tests rely on
    // position 0 being click and position 5 being 1000 Hz.
    const auto linhas = carrega_relacao_db(QStringLiteral("TDH-39"));
    ASSERT_EQ(linhas.size(), size_t(12));
    EXPECT_EQ(linhas[0], (linha_relacao_db{"click", "30"}));
    EXPECT_EQ(linhas[1], (linha_relacao_db{"ruido_branco", "20"}));
    EXPECT_EQ(linhas[2].str_frequencia, QStringLiteral("125"));
    EXPECT_EQ(linhas[5], (linha_relacao_db{"1000", "7"}));
    EXPECT_EQ(linhas[11].str_frequencia, QStringLiteral("8000"));
    // The seeds have to match the fresh table in both values and order, because the restore writes
    // them back as they are.
    EXPECT_EQ(sementes_relacao_db(QStringLiteral("TDH-39")), linhas);
    EXPECT_TRUE(sementes_relacao_db(QStringLiteral("B-71")).empty());  // not restorable
}

TEST_F(OpcoesLogica, EditedCorrectionReachesTheNhlLookUpAndRestoreBringsTheSeedBack)
{
    // The edits are keyed by transducer, each with its full set of rows. Here only the 1000 Hz row
    // changes, from 7 to 8, and the look-up must give 8 straight after the save.
    edicoes_relacao_db e;
    e["TDH-39"].linhas = carrega_relacao_db(QStringLiteral("TDH-39"));
    e["TDH-39"].linhas[5].str_NHL = QStringLiteral("8");
    grava_relacao_db(e);
    QString fone = QStringLiteral("TDH-39");
    EXPECT_EQ(gfun__correcao_db_nhl(fone, QStringLiteral("tom"), 1000), 8);

    // Rows lost altogether come back with the restore.
    exec(QStringLiteral("DELETE FROM Relacao_dB WHERE str_fone_tipo='TDH-39' AND str_frequencia IN ('125','250')"));
    // The leading true marks this entry as a restore, and the seeds replace the edited rows. Ten
    // rows are left after the deletion, so the save has to insert the two missing ones to reach 12
    // again, not just update what exists.
    e["TDH-39"] = {true, sementes_relacao_db(QStringLiteral("TDH-39"))};
    grava_relacao_db(e);
    EXPECT_EQ(gfun__correcao_db_nhl(fone, QStringLiteral("tom"), 1000), 7);
    EXPECT_EQ(count(QStringLiteral("Relacao_dB"), QStringLiteral("str_fone_tipo='TDH-39'")), 12);
    // Restoring one transducer must not touch the rows of another.
    EXPECT_EQ(count(QStringLiteral("Relacao_dB"), QStringLiteral("str_fone_tipo='E-A-RTONE 3A'")), 14);
}

TEST_F(OpcoesLogica, OneInvalidCorrectionStoresNothingOfAnyTransducer)
{
    edicoes_relacao_db e;
    e["E-A-RTONE 3A"].linhas = carrega_relacao_db(QStringLiteral("E-A-RTONE 3A"));
    // 31 is a valid edit, so it would be stored if each transducer were saved on its own. The bad
    // "oito" in the other transducer has to hold it back, which is why both old values, 30 and 7,
    // are read afterwards.
    e["E-A-RTONE 3A"].linhas[0].str_NHL = QStringLiteral("31");
    e["TDH-39"].linhas = carrega_relacao_db(QStringLiteral("TDH-39"));
    e["TDH-39"].linhas[5].str_NHL = QStringLiteral("oito");
    EXPECT_THROW(grava_relacao_db(e), platform::RuntimeError);
    EXPECT_EQ(nhl("E-A-RTONE 3A", "click"), QStringLiteral("30"));
    EXPECT_EQ(nhl("TDH-39", "1000"), QStringLiteral("7"));
}

TEST_F(OpcoesLogica, LogoIsTakenOnlyFromAnImageAndWrittenAsBmp)
{
    const QString png = dir_.file(QStringLiteral("logo.png"));
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(png));
    EXPECT_EQ(importa_logotipo(png, pasta_dados()), resultado_logotipo::gravado);
    // These bytes are kept to prove at the end that none of the refused imports changed the stored
    // logo.
    const QByteArray gravado = testsupport::read_file(caminho_logotipo(pasta_dados()));
    ASSERT_TRUE(gravado.startsWith("BM"));
    EXPECT_EQ(QImage(caminho_logotipo(pasta_dados())).size(), QSize(40, 20));

    // Neither the .bmp extension nor the leading "BM" makes a file an image; it has to decode as
    // one. A file that does not exist gets the same answer.
    const QString texto = dir_.file(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(testsupport::write_file(texto, "BM isto nao e uma imagem"));
    EXPECT_EQ(importa_logotipo(texto, pasta_dados()), resultado_logotipo::nao_e_imagem);
    EXPECT_EQ(importa_logotipo(dir_.file(QStringLiteral("nao_existe.bmp")), pasta_dados()),
              resultado_logotipo::nao_e_imagem);
    // The image is good here but the target folder does not exist, so the failure is reported as
    // one of writing and not of the image.
    EXPECT_EQ(importa_logotipo(png, dir_.file(QStringLiteral("sem/pasta"))), resultado_logotipo::falha_gravacao);
    EXPECT_EQ(testsupport::read_file(caminho_logotipo(pasta_dados())), gravado);  // the old logo stays whole
}

// The logo is a file of the data folder: the owner's alone under the usual
// umask, also when it replaces a logo others could read.
TEST_F(OpcoesLogica, LogoIsWrittenOwnerOnly)
{
    // With this umask a newly created file would normally be readable by group and others, so
    // owner-only permissions can come only from the import itself.
    const mode_t anterior = ::umask(022);
    const QString png = dir_.file(QStringLiteral("logo.png"));
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(png));
    const QString logo = caminho_logotipo(pasta_dados());
    // The second pass starts from a logo that group and others can read; overwriting it in place
    // would keep those permissions.
    for (const bool havia : {false, true}) {
        SCOPED_TRACE(havia);
        QFile::remove(logo);
        if (havia) {
            ASSERT_TRUE(testsupport::write_file(logo, "BM antigo"));
            ASSERT_TRUE(QFile::setPermissions(logo, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        EXPECT_EQ(importa_logotipo(png, pasta_dados()), resultado_logotipo::gravado);
        // Qt also reports what the current user may do through the User flags, so these are masked
        // out before the Owner, Group and Other bits are compared.
        EXPECT_EQ(QFile::permissions(logo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ::umask(anterior);
}

TEST_F(OpcoesLogica, FactoryValuesOfATabLeaveTheOtherTabsAndTheSectionNames)
{
    // Values of several tabs and two exam types are set first, so each load below can show both
    // what it resets and what it leaves.
    typ__ini ini = g_ini;
    ini.str_gerais_clinica_nome = QStringLiteral("Clínica Sul");
    ini.str_gerais_escala_dB = QStringLiteral("NHL");
    ini.str_impressao_logotipo = QStringLiteral("SIM");
    ini.exame[EXAME_MLR].str_estimulo[1] = QStringLiteral("40");
    ini.exame[EXAME_MLR].str_inverter_sinal = QStringLiteral("SIM");
    ini.exame[EXAME_BERA].str_estimulo[1] = QStringLiteral("40");

    typ__ini geral = ini;
    carrega_fabrica(geral, g_ini_fabrica, ABA_GERAL);
    EXPECT_EQ(geral.str_gerais_clinica_nome, g_ini_fabrica.str_gerais_clinica_nome);
    EXPECT_EQ(geral.str_gerais_escala_dB, QStringLiteral("SPL"));
    EXPECT_EQ(geral.str_impressao_logotipo, QStringLiteral("SIM"));

    typ__ini exames = ini;
    // On the exams tab only the exam type passed in is reset: MLR loses its 40 while BERA keeps
    // it.
    carrega_fabrica(exames, g_ini_fabrica, ABA_EXAMES, EXAME_MLR);
    EXPECT_EQ(exames.exame[EXAME_MLR].str_estimulo[1], g_ini_fabrica.exame[EXAME_MLR].str_estimulo[1]);
    EXPECT_EQ(exames.exame[EXAME_MLR].str_inverter_sinal, g_ini_fabrica.exame[EXAME_MLR].str_inverter_sinal);
    EXPECT_EQ(exames.exame[EXAME_MLR].str_secao_canal, ini.exame[EXAME_MLR].str_secao_canal);
    // Guards the comparison above, which two blank names would also satisfy.
    EXPECT_FALSE(exames.exame[EXAME_MLR].str_secao_canal[1].isEmpty());
    EXPECT_EQ(exames.exame[EXAME_BERA].str_estimulo[1], QStringLiteral("40"));
    EXPECT_EQ(exames.str_gerais_escala_dB, QStringLiteral("NHL"));

    EXPECT_EQ(pergunta_fabrica(QStringLiteral("Impressão")),
              QStringLiteral("Deseja carregar as configurações de fábrica referente a Aba Impressão ?"));
}

TEST_F(OpcoesLogica, ConfirmingNhlSavesShowsTheScaleAndSetsTheState)
{
    typ__ini copia = g_ini;
    copia.str_gerais_escala_dB = QStringLiteral("NHL");
    copia.exame[EXAME_BERA].str_limite_ruido[1] = QStringLiteral("500");  // repaired by the validation
    // Confirming takes the edited copy into g_ini, writes the settings file and updates the status
    // line, and each of these is checked below.
    ASSERT_TRUE(aplica_opcoes(copia));
    EXPECT_EQ(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);
    EXPECT_EQ(platform::status_text(platform::PAINEL_ESCALA_DB), res(5115));
    EXPECT_EQ(res(5115), QStringLiteral("dB NHL/NA"));
    EXPECT_EQ(registro(secao::CONFIGURACOES_GERAIS, chave::str_gerais_escala_dB), QStringLiteral("NHL"));
    EXPECT_NE(g_ini.exame[EXAME_BERA].str_limite_ruido[1], QStringLiteral("500"));
    EXPECT_FALSE(g_limites_analise.empty());  // every criterion's limits reloaded
}

TEST_F(OpcoesLogica, VanishedCriterionAndProtocolFallBackToFactoryAfterAClose)
{
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (5, 'Rotina', 1)"));
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (6, 'Triagem', 2)"));
    g_ini.exame[EXAME_BERA].int_aquisicao_id_roteiro = 5;
    g_ini.exame[EXAME_BERA].str_aquisicao_utilizar_roteiro = QStringLiteral("SIM");
    g_ini.exame[EXAME_MLR].int_aquisicao_id_roteiro = 6;
    g_ini.exame[EXAME_MLR].str_aquisicao_utilizar_roteiro = QStringLiteral("SIM");
    g_ini.analise[EXAME_BERA] = {77, QStringLiteral("050-050"), g_ini.analise[EXAME_BERA].str_secao_analise, false};
    // The settings file must hold the dangling ids before the clean-up; otherwise the checks on
    // the file below could not show that it was rewritten.
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    // Only protocol 5 goes. Protocol 6 stays, so the MLR choice must survive. Criterion 77 is not
    // inserted by this test.
    exec(QStringLiteral("DELETE FROM roteiros WHERE id_roteiro=5"));

    depois_de_fechar();
    EXPECT_EQ(g_ini.analise[EXAME_BERA].lng_id_criterio_analise, 1);
    EXPECT_EQ(g_ini.analise[EXAME_BERA].str_faixa_estimulo, g_ini_fabrica.analise[EXAME_BERA].str_faixa_estimulo);
    EXPECT_EQ(g_ini.exame[EXAME_BERA].int_aquisicao_id_roteiro, 0);
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_aquisicao_utilizar_roteiro, QStringLiteral("NAO"));
    EXPECT_EQ(g_ini.exame[EXAME_MLR].int_aquisicao_id_roteiro, 6);  // still there
    EXPECT_EQ(registro(g_ini.analise[EXAME_BERA].str_secao_analise, chave::lng_id_criterio_analise),
              QStringLiteral("1"));
    // The protocol id is stored in the analysis section of the exam type, next to the criterion
    // id.
    EXPECT_EQ(registro(g_ini.analise[EXAME_BERA].str_secao_analise, chave::int_aquisicao_id_roteiro),
              QStringLiteral("0"));
    EXPECT_FALSE(g_limites_analise.empty());
    // The fallback is silent: the operator gets no message.
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();

    // With nothing dangling the settings file is left as it is.
    const QByteArray antes = bytes_registro();
    depois_de_fechar();
    EXPECT_EQ(bytes_registro(), antes);
}
