// The information window: its texts from the string table and its
// layout and picture by exam type.
#include "acquisition/dialogos_legendas.h"
#include "acquisition/frm__22_aquisicao_legendas.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace dialogos;

TEST(Legendas, Texts)
{
    const TextosLegenda t = textos_legenda();
    EXPECT_EQ(t.titulo, QStringLiteral("Informações Gerais"));
    EXPECT_EQ(t.eletrodos, (QStringList{"V: Eletrodo Vértex", "D: Eletrodo Orelha Direita",
                                        "E: Eletrodo Orelha Esquerda", "R: Eletrodo Referência"}));
    EXPECT_EQ(t.codigos_resultado.last(), QStringLiteral("ND = Não Disponível"));
    EXPECT_EQ(t.marcas, (QStringList{"A = Automática Normal", "A = Automática Alterada", "M = Manual Normal",
                                     "M = Manual Alterada"}));
    EXPECT_EQ(t.notacao, QStringLiteral("nn.nn - TT - F"));
    EXPECT_EQ(t.amplificador[2], QStringLiteral("F.60Hz: Filtro Notch 60Hz"));
}

TEST(Legendas, LayoutByExamType)
{
    const struct { uint8_t tipo; int largura, altura; ArranjoLegenda::Figura figura; } casos[] = {
        {7, 14235, 6450, ArranjoLegenda::Figura::Ecochg}, {8, 10975, 4900, ArranjoLegenda::Figura::Vemp},
        {1, 8200, 4710, ArranjoLegenda::Figura::Bera},   {9, 8200, 4710, ArranjoLegenda::Figura::Bera},
        {6, 8200, 4710, ArranjoLegenda::Figura::Bera},
    };
    for (const auto& c : casos) {
        const ArranjoLegenda a = arranjo_legenda(c.tipo);
        EXPECT_EQ(a.largura_janela, c.largura) << int(c.tipo);
        EXPECT_EQ(a.altura_janela, c.altura) << int(c.tipo);
        EXPECT_EQ(a.figura, c.figura) << int(c.tipo);
        frm__22_aquisicao_legendas j(c.tipo);
        EXPECT_EQ(!j.img__ecochg->isHidden(), c.figura == ArranjoLegenda::Figura::Ecochg);
        EXPECT_EQ(!j.img__centro_impedancia_vemp->isHidden(), c.figura == ArranjoLegenda::Figura::Vemp);
        EXPECT_EQ(!j.img__centro_impedancia_bera->isHidden(), c.figura == ArranjoLegenda::Figura::Bera);
        EXPECT_EQ(j.lbl_pic[0]->text(), QStringLiteral("V: Eletrodo Vértex"));
        EXPECT_EQ(j.lbl__geral__linha[6]->text(), QStringLiteral("ND = Não Disponível"));
    }
}
