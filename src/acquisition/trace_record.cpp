/*
 * Addresses the two-way table of trace records, held as one vector with the traces of a type side
 * by side, and clears analysis results that belong to a replaced signal. Dimensioning sets the
 * bounds that element access then checks, so it must come first.
 */
#include "acquisition/trace_record.h"

typ__ondas_matriz g_ondas;

void typ__ondas_matriz::redimensionar(int tipo_inicial, int tipo_final, int exame_inicial,
                                      int exame_final)
{
    registros_.clear();
    tipo_inicial_ = tipo_inicial;
    tipo_final_ = tipo_final;
    exame_inicial_ = exame_inicial;
    exame_final_ = exame_final;
    // An empty range leaves no elements, with the bounds back at 0..-1.
    if (tipo_final < tipo_inicial || exame_final < exame_inicial) {
        apagar();
        return;
    }
    registros_.resize(size_t(tipo_final - tipo_inicial + 1) * size_t(exame_final - exame_inicial + 1));
}

void typ__ondas_matriz::apagar()
{
    registros_.clear();
    tipo_inicial_ = exame_inicial_ = 0;
    tipo_final_ = exame_final_ = -1;
}

size_t typ__ondas_matriz::indice(int tipo, int exame) const
{
    if (registros_.empty() || tipo < tipo_inicial_ || tipo > tipo_final_ || exame < exame_inicial_
        || exame > exame_final_)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    // With traces 1..99 and types from 1, element (2, 3) lies at 1 * 99 + 2 = 101.
    const size_t largura = size_t(exame_final_ - exame_inicial_ + 1);
    return size_t(tipo - tipo_inicial_) * largura + size_t(exame - exame_inicial_);
}

typ__ondas& typ__ondas_matriz::operator()(int tipo, int exame) { return registros_[indice(tipo, exame)]; }

const typ__ondas& typ__ondas_matriz::operator()(int tipo, int exame) const
{
    return registros_[indice(tipo, exame)];
}

void esquece_resultados_do_sinal(typ__resultados_analise& resultados)
{
    // Starting from a fresh record clears every field but the two carried over.
    typ__resultados_analise vazio;
    vazio.id_criterio_analise = resultados.id_criterio_analise;
    vazio.id_faixa = resultados.id_faixa;
    resultados = std::move(vazio);
}
