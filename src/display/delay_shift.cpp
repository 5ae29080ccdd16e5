#include "display/delay_shift.h"

#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/vb_float.h"

float gfun__retorna_deslocamento_fone(float atraso, float largura, float janela, const QString& fone)
{
    if (fone == QLatin1String("TDH-39"))
        return 0.0f;
    try {
        // One expression of singles: the product is not rounded on its own,
        // only the quotient, so 0.9 ms over 10 ms gives exactly -71.82.
        if (janela == 0.0f)
            return 0.0f;
        return -display::sng(double(atraso) * double(largura) / double(janela));
    } catch (const std::exception&) {
        return 0.0f;
    }
}

float gfun__deslocamento_fone_tracado(const QString& fone, float faixa)
{
    return gfun__retorna_deslocamento_fone(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 798.0f, faixa, fone);
}

float gfun__faixa_exibida_ms(float janela) { return display::div_sng(janela, g_sng_fator_latencia); }
