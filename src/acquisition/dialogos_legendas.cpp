/*
 * Supplies the content of the legend window as plain data: its texts from the string table, its
 * measurements by exam type, and the lines and shapes to draw. Nothing here draws or keeps
 * changing state, so the window code has to apply the values itself.
 */
#include "acquisition/dialogos_legendas.h"

#include "platform/string_table.h"

namespace dialogos {

TextosLegenda textos_legenda()
{
    using platform::LoadResString;
    TextosLegenda t;
    t.titulo = LoadResString(1850);
    t.quadros = {LoadResString(1851), LoadResString(1852), LoadResString(1853)};
    t.amplificador = {LoadResString(1854), LoadResString(1855), LoadResString(1856)};
    // The fourth code is joined from two strings: 5080, the "ND" that the report texts also use,
    // followed directly by 1862.
    t.codigos_resultado = {LoadResString(1859), LoadResString(1860), LoadResString(1861),
                           LoadResString(5080) + LoadResString(1862)};
    const QString blank = QStringLiteral(" ");
    // Two prefixes by two results, in a fixed order: marcas[1] is 1857, a blank and 1868.
    t.marcas = {LoadResString(1857) + blank + LoadResString(1867), LoadResString(1857) + blank + LoadResString(1868),
                LoadResString(1858) + blank + LoadResString(1867), LoadResString(1858) + blank + LoadResString(1868)};
    t.eletrodos = {LoadResString(1863), LoadResString(1864), LoadResString(1865), LoadResString(1866)};
    t.notacao = QStringLiteral("nn.nn - TT - F");
    t.dica = LoadResString(1880);
    return t;
}

ArranjoLegenda arranjo_legenda(uint8_t g_tipo_exame)
{
    // The values are positional and must follow the field order of ArranjoLegenda. In each
    // arrangement the four label tops are 210 twips apart. Types other than 7 and 8 get the Bera
    // arrangement.
    switch (g_tipo_exame) {
    case 7:
        return {ArranjoLegenda::Figura::Ecochg, 4760, 10245, 5985, {4800, 5010, 5220, 5430}, 14235, 6450};
    case 8:
        return {ArranjoLegenda::Figura::Vemp, 3300, 7000, 4515, {3500, 3710, 3920, 4130}, 10975, 4900};
    default:
        return {ArranjoLegenda::Figura::Bera, 3040, 4225, 4260, {3300, 3510, 3720, 3930}, 8200, 4710};
    }
}

const std::vector<TracoLegenda>& tracos_legenda()
{
    using T = TracoLegenda::Tipo;
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    // Colours have red in the low byte: 0x000080 is red 128 with no green or blue, so it must be
    // converted before use as an RGB value.
    static const std::vector<TracoLegenda> tracos = {
        {T::Linha, 1395, 510, 1395, 1490, 0x000080, 1, "lin__legendas2(0)"},
        {T::Linha, 1395, 1485, 3505, 1485, 0x000080, 1, "lin__legendas2(1)"},
        {T::Linha, 1035, 510, 1035, 2630, 0x000080, 1, "lin__legendas2(2)"},
        {T::Linha, 1035, 2625, 3505, 2625, 0x000080, 1, "lin__legendas2(3)"},
        {T::Circulo, 1485, 600, 1635, 750, 0x008000, 2, "shp__automatica_normal"},
        {T::Quadrado, 1485, 840, 1635, 990, 0x008000, 2, "shp__automatica_anormal"},
        {T::Linha, 1620, 1220, 1545, 1100, 0x808080, 2, "shp__manual_normal_l(0)"},
        {T::Linha, 1470, 1220, 1545, 1100, 0x808080, 2, "shp__manual_normal_l(1)"},
        {T::Linha, 1470, 1220, 1620, 1220, 0x808080, 2, "shp__manual_normal_l(2)"},
        {T::Linha, 1480, 1320, 1610, 1440, 0x808080, 2, "lin__manual_anormal(0)"},
        {T::Linha, 1480, 1440, 1610, 1320, 0x808080, 2, "lin__manual_anormal(1)"},
    };
    return tracos;
}

} // namespace dialogos
