#include "analysis/analysis_commands.h"

#include "acquisition/trace_sql.h"
#include "analysis/analysis_results.h"
#include "analysis/automatic_analysis.h"
#include "analysis/peak_search.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

QString gfun__pergunta_analisar_tracado(const QString& texto_tracado, const QString& item)
{
    return platform::LoadResString(31250) + texto_tracado + platform::LoadResString(31251) + item +
           platform::LoadResString(31252);
}

QString gfun__pergunta_analisar_todos(const QString& nome)
{
    return platform::LoadResString(31253) + nome + platform::LoadResString(31254);
}

QString gfun__pergunta_apagar_todas() { return platform::LoadResString(2054); }

QString gfun__pergunta_apagar_tracado(const QString& texto_tracado)
{
    return platform::LoadResString(2055) + texto_tracado + QLatin1Char('?');
}

int32_t gfun__faixa_para_validacao(uint8_t tipo, uint8_t tracado, int32_t id_criterio, const typ__ondas_matriz& ondas)
{
    // Not the range the trace row holds: a new row holds the settings'
    // criterion id there, which as a range key names some unrelated range
    // (110-110 of the adult criterion), and an earlier analysis may have
    // used another criterion. The check is whether the range this analysis
    // will judge the trace by covers it.
    const typ__ondas& o = ondas(tipo, tracado);
    std::vector<typ__limites_analise> limites;
    if (!gsub__carrega_limites_analise(limites, id_criterio))
        throw falha_ja_reportada();
    if (limites.size() < 2)
        return 0;
    return limites[gfun__faixa_para_estimulo(limites, o.Str_Estimulo)].id_faixa;
}

void gsub__prepara_analise_selecionado(estado_qualificacao& q)
{
    const int32_t id = g_ini.analise[EXAME_BERA].lng_id_criterio_analise;
    for (int i = 1; i < q.ids.size(); ++i)
        if (q.ids[i] == id) {
            q.selecionado = i;
            break;
        }
}

bool gsub__analisa_tracado_com_criterio(int32_t consulta, uint8_t tipo, uint8_t tracado, int32_t id_criterio,
                                        const QString& escala, typ__ondas_matriz& ondas,
                                        std::vector<typ__limites_analise>& limites)
{
    gsub__carrega_limites_analise(limites, id_criterio);
    // A criterion without ranges loads nothing: the array still holds another
    // criterion, whose limits must not judge this trace. The operator is told,
    // and the trace keeps its criterion.
    bool carregado = false;
    for (size_t i = 1; i < limites.size(); ++i)
        carregado = carregado || limites[i].id_criterio_analise == id_criterio;
    if (!carregado) {
        platform::MsgBox(platform::LoadResString(9902), platform::vbExclamation);
        return true;
    }
    ondas(tipo, tracado).resultados_analise.id_criterio_analise = id_criterio;
    bool ok = true;
    for (uint8_t canal : {1, 2})
        ok = sub__analisa_automaticamente_sinal(consulta, tipo, tracado, canal, escala, ondas, limites) !=
                 resultado_analise_automatica::Falhou &&
             ok;
    return ok;
}

preparo_analise_todos gfun__prepara_analise_todos(uint8_t tipo, std::vector<typ__limites_analise>& limites)
{
    preparo_analise_todos p;
    p.id_criterio = tipo < NUM_ELEMENTOS_EXAME ? g_ini.analise[tipo].lng_id_criterio_analise : 0;
    gsub__carrega_limites_analise(limites, p.id_criterio);
    for (size_t i = 1; i < limites.size(); ++i)
        if (limites[i].id_criterio_analise == p.id_criterio) {
            p.possui_faixas = true;
            p.nome = limites[i].Nome;
            break;
        }
    return p;
}

int gsub__analisa_todos_tracados(int32_t consulta, uint8_t tipo, const preparo_analise_todos& preparo,
                                 const QString& escala, typ__ondas_matriz& ondas,
                                 const std::function<void(int, int)>& progresso,
                                 const std::vector<typ__limites_analise>& limites)
{
    if (tipo == EXAME_BERA && !preparo.possui_faixas) {
        platform::MsgBox(platform::LoadResString(9902), platform::vbExclamation);
        return 0;
    }
    int maximo = 0;
    for (int i = 1; i <= 99; ++i)
        maximo += ondas(tipo, i).boo_possui_sinal ? 1 : 0;
    int feitos = 0;
    for (int i = 1; i <= 99; ++i) {
        typ__ondas& o = ondas(tipo, i);
        if (!o.boo_possui_sinal)
            continue;
        if (progresso)
            progresso(feitos, maximo);
        o.resultados_analise.id_criterio_analise = preparo.id_criterio;
        o.resultados_analise.id_faixa = 0;
        if (preparo.possui_faixas)
            for (uint8_t canal : {1, 2})
                sub__analisa_automaticamente_sinal(consulta, tipo, uint8_t(i), canal, escala, ondas, limites);
        ++feitos;
    }
    if (progresso)
        progresso(maximo, maximo);
    return feitos;
}

bool gsub__apaga_analise_tracado(int32_t paciente, int32_t consulta, uint8_t tipo, uint8_t tracado,
                                 typ__ondas_matriz& ondas)
{
    const nomes_picos nomes = gfun__nomes_picos_exame(tipo);
    bool ok = true;
    for (uint8_t canal : {2, 1})
        ok = gsub__analise_excluir(paciente, consulta, tipo, tracado, canal, 0, true, ondas, nomes) && ok;
    return ok;
}

bool gsub__apaga_analises_todos(int32_t paciente, int32_t consulta, uint8_t tipo, typ__ondas_matriz& ondas)
{
    bool ok = true;
    for (int i = 1; i <= 99; ++i)
        if (ondas(tipo, i).boo_possui_sinal)
            ok = gsub__apaga_analise_tracado(paciente, consulta, tipo, uint8_t(i), ondas) && ok;
    return ok;
}
