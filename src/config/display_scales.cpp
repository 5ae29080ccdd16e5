#include "config/display_scales.h"

const std::array<item_fundo_escala, 19> fundo_escala_visualizacao = {{
    {u"25nV", 0.025f, 400.0f},   {u"50nV", 0.05f, 200.0f},    {u"75nV", 0.075f, 133.3333f},
    {u"100nV", 0.1f, 100.0f},    {u"150nV", 0.15f, 66.6667f}, {u"300nV", 0.3f, 33.3333f},
    {u"500nV", 0.5f, 20.0f},     {u"750nV", 0.75f, 13.3333f}, {u"1µV", 1.0f, 10.0f},
    {u"1.5µV", 1.5f, 6.6667f},   {u"2µV", 2.0f, 5.0f},        {u"5µV", 5.0f, 2.0f},
    {u"7.5µV", 7.5f, 1.3333f},   {u"10µV", 10.0f, 1.0f},      {u"15µV", 15.0f, 0.66667f},
    {u"20µV", 20.0f, 0.5f},      {u"50µV", 50.0f, 0.2f},      {u"75µV", 75.0f, 0.1333f},
    {u"100µV", 100.0f, 0.1f},
}};

QStringList textos_fundo_escala_visualizacao()
{
    QStringList t;
    for (const auto& item : fundo_escala_visualizacao)
        t << QString::fromUtf16(item.texto);
    return t;
}

int indice_fundo_escala_visualizacao(const QString& texto)
{
    for (size_t i = 0; i < fundo_escala_visualizacao.size(); ++i)
        if (texto == QString::fromUtf16(fundo_escala_visualizacao[i].texto))
            return int(i);
    return -1;
}

float fator_fundo_escala_visualizacao(const QString& texto)
{
    // An index of -1 must be caught before the size_t cast, which would turn it into a huge
    // subscript.
    const int i = indice_fundo_escala_visualizacao(texto);
    return i < 0 ? 0.0f : fundo_escala_visualizacao[size_t(i)].fator;
}
