#include "analysis/analysis_commands.h"

#include "acquisition/trace_sql.h"
#include "analysis/analysis_results.h"
#include "analysis/automatic_analysis.h"
#include "analysis/peak_search.h"
#include "config/exam_types.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {

// Channels 1 and 2 of a trace whose criterion (and range) the caller has
// just given it, `antes` holding what the trace had. A failed channel joins
// `falhas`; when no channel was stored and one failed, the trace's row was
// never touched, so the record gets its criterion and range back too.
void analisa_canais(int32_t consulta, uint8_t tipo, uint8_t tracado, const QString& escala, typ__ondas_matriz& ondas,
                    const std::vector<typ__limites_analise>& limites, const typ__resultados_analise& antes,
                    std::vector<canal_analise_falha>& falhas)
{
    bool armazenado = false, falhou = false;
    for (uint8_t canal : {1, 2}) {
        const resultado_analise_automatica r =
            sub__analisa_automaticamente_sinal(consulta, tipo, tracado, canal, escala, ondas, limites);
        armazenado = armazenado || r == resultado_analise_automatica::Armazenada;
        if (r == resultado_analise_automatica::Falhou) {
            falhou = true;
            falhas.push_back({tipo, tracado, canal});
        }
    }
    if (falhou && !armazenado) {
        typ__resultados_analise& r = ondas(tipo, tracado).resultados_analise;
        r.id_criterio_analise = antes.id_criterio_analise;
        r.id_faixa = antes.id_faixa;
    }
}

void avisa_falhas(const std::vector<canal_analise_falha>& falhas)
{
    if (!falhas.empty())
        platform::MsgBox(gfun__mensagem_analises_falhas(falhas), platform::vbExclamation);
}

} // namespace

QString gfun__mensagem_analises_falhas(const std::vector<canal_analise_falha>& falhas)
{
    if (falhas.empty())
        return {};
    const QString quebra = QStringLiteral("\r\n");
    QString texto = platform::LoadResString(9655);
    for (const canal_analise_falha& f : falhas)
        texto += quebra + platform::LoadResString(9656)
                              .arg(gfun__retorna_descricao_exame(f.byt_tipo_exame),
                                   vb::Format(f.byt_cod_tracado, QStringLiteral("00")),
                                   // The channel keys name channel 1 the left ear, 2 the right.
                                   platform::LoadResString(f.byt_canal == 1 ? 428 : 427));
    return texto + quebra + platform::LoadResString(9657);
}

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
    const typ__resultados_analise antes = ondas(tipo, tracado).resultados_analise;
    ondas(tipo, tracado).resultados_analise.id_criterio_analise = id_criterio;
    std::vector<canal_analise_falha> falhas;
    analisa_canais(consulta, tipo, tracado, escala, ondas, limites, antes, falhas);
    avisa_falhas(falhas);
    return falhas.empty();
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
    std::vector<canal_analise_falha> falhas;
    for (int i = 1; i <= 99; ++i) {
        typ__ondas& o = ondas(tipo, i);
        if (!o.boo_possui_sinal)
            continue;
        if (progresso)
            progresso(feitos, maximo);
        const typ__resultados_analise antes = o.resultados_analise;
        o.resultados_analise.id_criterio_analise = preparo.id_criterio;
        o.resultados_analise.id_faixa = 0;
        if (preparo.possui_faixas)
            analisa_canais(consulta, tipo, uint8_t(i), escala, ondas, limites, antes, falhas);
        ++feitos;
    }
    if (progresso)
        progresso(maximo, maximo);
    avisa_falhas(falhas);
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
