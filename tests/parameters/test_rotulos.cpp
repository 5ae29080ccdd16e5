// Value labels of the sliders and the captions of stored constants.
#include "parameters/rotulos_valores.h"
#include "parameters_fixture.h"

using parametros::Slider;
using teste_parametros::ParametrosTeste;

namespace {

// Checks the text shown for slider values and the conversion between stored constants and
// captions. The label tests give a slider's name and value, a scale and dB offsets to one routine
// and compare what it writes into the caller's string. The conversion tests run tables through two
// opposite functions: first pairs that survive the round trip, then inputs that have no way back
// or no entry.
class Rotulos : public ParametrosTeste {};

struct CasoRotulo {
    const char* slider;
    int valor;
    const char* escala;
    float nhl, nhl_mascaramento;
    const char* esperado;
};

TEST_F(Rotulos, CadaSliderMostraValorEUnidade)
{
    // The rate slider holds tenths: 171 reads 17,1 and 170 reads 17, the zero decimal being
    // dropped. On the NHL scale, matched here in either letter case, the offset is subtracted: 105
    // - 30 = 75. The masking slider takes its own offset, 80 - 5 = 75, and SPL shows the raw
    // value.
    const CasoRotulo casos[] = {
        {"sld__frequencia_estimulo", 171, "SPL", 0, 0, "17,1estim/s"},
        {"sld__frequencia_estimulo", 9, "SPL", 0, 0, "0,9estim/s"},
        {"sld__frequencia_estimulo", 170, "SPL", 0, 0, "17estim/s"},
        {"sld__frequencia_estimulo", 10, "SPL", 0, 0, "1estim/s"},
        {"sld__numero_promediacoes", 2000, "SPL", 0, 0, "2000"},
        {"sld__promediacoes_ajustar", 500, "SPL", 0, 0, "500"},
        {"sld__estimulo", 105, "SPL", 30, 0, "105dB SPL/NPS"},
        {"sld__estimulo", 105, "NHL", 30, 0, "75dB nHL/NA"},
        {"sld__estimulo", 60, "nhl", 30, 0, "30dB nHL/NA"},
        {"sld__estimulo", 60, "NHL", 7.5f, 0, "52,5dB nHL/NA"},
        {"sld__mascaramento", 80, "NHL", 30, 5, "75dB nHL/NA"},
        {"sld__mascaramento", 80, "SPL", 30, 5, "80dB SPL/NPS"},
        {"sld__duracao_click", 100, "SPL", 0, 0, "100µs"},
        {"sld__duracao_trapezio", 1000, "SPL", 0, 0, "1000µs"},
        {"sld__subida_trapezio", 30, "SPL", 0, 0, "30%"},
        {"sld__plato_tom_frequente", 40, "SPL", 0, 0, "40%"},
        {"sld__limite_ruido", 90, "SPL", 0, 0, "90%"},
        {"sld__frequencia_tom_raro", 1000, "SPL", 0, 0, "1000Hz"},
        {"sld__ciclos_tom", 10, "SPL", 0, 0, "10ciclos"},
        {"sld__ciclos_tom_frequente", 4, "SPL", 0, 0, "4ciclos"},
    };
    for (const CasoRotulo& c : casos) {
        typ__ini ini;
        ini.str_gerais_escala_dB = QString::fromLatin1(c.escala);
        // Figures left in the settings play no part: the offsets are the caller's.
        ini.sng_gerais_relacao_db_NHL = 99;
        ini.sng_gerais_relacao_db_NHL_mascaramento = 99;
        Slider s;
        s.nome = QString::fromLatin1(c.slider);
        s.Value = c.valor;
        // Starts from a text no case expects, so a label the routine failed to write cannot pass.
        QString rotulo = QStringLiteral("antes");
        gsub__slider_exibe_valor_no_label(s, rotulo, ini, correcoes_nhl{c.nhl, c.nhl_mascaramento});
        EXPECT_EQ(rotulo, QString::fromUtf8(c.esperado)) << c.slider << " " << c.valor << " " << c.escala;
    }
    EXPECT_TRUE(script.asked().empty());
}

TEST_F(Rotulos, SliderDesconhecidoAvisaEMantemRotulo)
{
    Slider s;
    s.nome = QStringLiteral("sld__qualquer");
    QString rotulo = QStringLiteral("antes");
    gsub__slider_exibe_valor_no_label(s, rotulo, g_ini, {});
    EXPECT_EQ(rotulo, QStringLiteral("antes"));
    // Must stop the test here when the count is wrong, since the next lines index the first
    // message.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Condição não prevista em: gsub__slider_exibe_valor_no_label"));
    EXPECT_EQ(script.messages()[0].style, platform::vbOKOnly);
}

TEST_F(Rotulos, ConstanteParaLegendaEVolta)
{
    // Each pair is checked in both directions, so no caption may serve two constants. The NHL
    // caption has a capital N, unlike the nHL suffix of the slider labels.
    const std::pair<const char*, const char*> tabela[] = {
        {"Rarefacao", "Rarefação"}, {"Compressao", "Compressão"}, {"Alternada", "Alternada"},
        {"NAO", "NÃO"},             {"SIM", "SIM"},               {"Trapezio", "Trapézio"},
        {"SPL", "dB SPL/NPS"},      {"NHL", "dB NHL/NA"},         {"Click", "Click"},
        {"Tom", "Tom"},             {"Tom_Raro_Freq", "Tom_Raro_Freq"}};
    for (auto [valor, legenda] : tabela) {
        EXPECT_EQ(gfun__converte_constante_res(QString::fromUtf8(valor)), QString::fromUtf8(legenda)) << valor;
        EXPECT_EQ(gfun__converte_res_constante(QString::fromUtf8(legenda)), QString::fromUtf8(valor)) << legenda;
    }
}

TEST_F(Rotulos, ValoresForaDaTabela)
{
    // Two constants give an empty caption, while unknown text gives "---". Matching is
    // case-sensitive: "alternada" misses the entry for "Alternada".
    const std::pair<const char*, const char*> para_legenda[] = {
        {"Soma 01+02", ""}, {"Subt", ""}, {"alternada", "---"}, {"", "---"}, {"---", "---"}, {"Som", "---"}};
    for (auto [valor, esperado] : para_legenda)
        EXPECT_EQ(gfun__converte_constante_res(QString::fromUtf8(valor)), QString::fromUtf8(esperado)) << valor;
    // "1" and "0" are accepted on the way back only, as SIM and NAO. An unaccented "Rarefacao" is
    // the constant, not its caption, so it yields "---".
    const std::pair<const char*, const char*> para_constante[] = {
        {"1", "SIM"}, {"0", "NAO"}, {"---", "---"}, {"", "---"}, {"Rarefação", "Rarefacao"}, {"Rarefacao", "---"}};
    for (auto [legenda, esperado] : para_constante)
        EXPECT_EQ(gfun__converte_res_constante(QString::fromUtf8(legenda)), QString::fromUtf8(esperado)) << legenda;
}

} // namespace
