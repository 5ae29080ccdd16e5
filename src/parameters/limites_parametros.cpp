/*
 * Sets the choices and limits of the parameter panel for an exam type and time window, fits tone
 * and envelope sliders to each other, and asks before a loud stimulus is played. The window texts
 * tie the first part together: the list offers them, and the rate and cycle limits look them up by
 * exact text, so the list must be filled and selected first. For the loudness question, a recorded
 * trace or the panel is reduced to the same description of transducer, ears, stimulus and level,
 * and the loudest one decides.
 */
#include "parameters/limites_parametros.h"

#include "acquisition/sequencia_automatica.h"
#include "config/typ_ini.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>

using parametros::Combo;
using parametros::PainelParametros;
using parametros::Slider;

namespace {

const QString MODULO = QStringLiteral("bas__22_aquisicao");
const QString CRLF = QStringLiteral("\r\n");

void erro(const QString& procedimento, const std::exception& e)
{
    platform::gsub__erro_padrao(procedimento, MODULO, e, true);
}

// Text for an exam type or window the tables do not cover. A non-empty condition goes on a line of
// its own at the end.
QString nao_prevista(const QString& procedimento, const QString& condicao)
{
    QString t = platform::LoadResString(30825) + QStringLiteral(" [") + procedimento +
                QStringLiteral("] ") + CRLF + platform::LoadResString(30826);
    if (!condicao.isEmpty())
        t += CRLF + condicao;
    return t;
}

} // namespace

// With limpar false the windows are added to the items already there and the selection is kept.
// The texts are keys for the frequency table and for the cycle fit below, so a new window has to
// be added there as well.
void gsub__carega_valores_janela_temporal_no_combobox(uint8_t tipo, Combo& cbo, bool limpar, PainelParametros&)
{
    try {
        if (limpar) {
            cbo.itens.clear();
            cbo.ListIndex = -1;
        }
        switch (tipo) {
        case 1: cbo.itens << QStringLiteral("10ms") << QStringLiteral("20ms"); break;
        case 2:
        case 8: cbo.itens << QStringLiteral("50ms") << QStringLiteral("100ms"); break;
        case 3:
        case 4:
        case 5: cbo.itens << QStringLiteral("500ms") << QStringLiteral("1000ms"); break;
        case 6: cbo.itens << QStringLiteral("100ms"); break;
        case 7: cbo.itens << QStringLiteral("5ms") << QStringLiteral("10ms"); break;
        default:
            platform::MsgBox(nao_prevista(QStringLiteral("gsub__carega_valores_janela_temporal_no_combobox"), {}),
                             platform::vbOKOnly);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("gsub__carega_valores_janela_temporal_no_combobox"), e);
    }
}

// Looks for the exact pair of exam type and window text. Without a match, for instance when the
// window text is empty, the slider keeps its limits and a message names the condition.
void gsub__seta_val_max_min_freq_estimulo(uint8_t tipo, Slider& sld, const QString& janela, PainelParametros& p)
{
    try {
        struct Faixa {
            uint8_t tipo;
            const char* janela;
            int maximo, minimo;
        };
        // Has a row for each window the list above offers for exam types 1 to 8. Type 2 with
        // "50ms", for example, gives 5 to 140.
        static const Faixa FAIXAS[] = {
            {1, "10ms", 750, 5},  {1, "20ms", 400, 5},    {2, "50ms", 140, 5},  {2, "100ms", 90, 5},
            {3, "500ms", 19, 3},  {3, "1000ms", 9, 3},    {4, "500ms", 19, 3},  {4, "1000ms", 9, 3},
            {5, "500ms", 19, 3},  {5, "1000ms", 9, 3},    {6, "100ms", 800, 5}, {7, "5ms", 750, 5},
            {7, "10ms", 750, 5},  {8, "50ms", 140, 5},    {8, "100ms", 90, 5},
        };
        for (const Faixa& f : FAIXAS)
            if (f.tipo == tipo && janela == QLatin1String(f.janela)) {
                p.definir_maximo(sld, f.maximo);
                p.definir_minimo(sld, f.minimo);
                return;
            }
        // VEMP shares MLR's condition; any other exam type is the eighth.
        static const int CONDICAO[] = {8, 1, 2, 3, 4, 5, 6, 7, 2};
        // The range test keeps the index inside the nine entries.
        const int condicao = tipo >= 1 && tipo <= 8 ? CONDICAO[tipo] : 8;
        platform::MsgBox(nao_prevista(QStringLiteral("gsub__seta_val_max_min_freq_estimulo"),
                                      QStringLiteral("Condição %1").arg(condicao)),
                         platform::vbCritical);
    } catch (const std::exception& e) {
        erro(QStringLiteral("gsub__seta_val_max_min_freq_estimulo"), e);
    }
}

// The maximum depends on the exam type and the minimum is 2 for all of them. An unknown type
// leaves the slider untouched.
void gsub__seta_val_max_min_promediacoes(uint8_t tipo, Slider& sld, PainelParametros& p)
{
    try {
        int maximo = 0;
        switch (tipo) {
        case 2:
        case 8: maximo = 10000; break;
        case 3:
        case 4:
        case 5: maximo = 5000; break;
        case 1:
        case 6:
        case 7: maximo = 20000; break;
        default:
            platform::MsgBox(nao_prevista(QStringLiteral("gsub__seta_val_max_min_promediacoes"),
                                          QStringLiteral("Condição 8")),
                             platform::vbCritical);
            return;
        }
        p.definir_maximo(sld, maximo);
        p.definir_minimo(sld, 2);
    } catch (const std::exception& e) {
        erro(QStringLiteral("gsub__seta_val_max_min_promediacoes"), e);
    }
}

void gsub__define_limites_tipo_exame(uint8_t tipo, const QString& janela, PainelParametros& p)
{
    gsub__carega_valores_janela_temporal_no_combobox(tipo, p.cbo__janela_temporal, true, p);
    p.definir_texto(p.cbo__janela_temporal, janela);
    // Uses the text the list holds after the selection, not the argument, so the limits belong to
    // the window on view. This is why the list is filled and selected first.
    gsub__seta_val_max_min_freq_estimulo(tipo, p.sld__frequencia_estimulo, p.cbo__janela_temporal.Text(), p);
    gsub__seta_val_max_min_promediacoes(tipo, p.sld__numero_promediacoes, p);
}

QStringList itens_combo_latencia(float janela_ms)
{
    const double w = janela_ms;
    // The whole window followed by three quarters, a half, a quarter, a fifth and a tenth of it:
    // 10 gives 10, 7.5, 5, 2.5, 2 and 1. The divisor only approximates 4/3, so that quotient
    // (7.50002) is rounded to two places.
    const double valores[] = {w, vb::RoundHalfEven(w / 1.33333, 2), w / 2, w / 4, w / 5, w / 10};
    QStringList l;
    for (double v : valores)
        l << vb::CStr(v) + QStringLiteral("ms");
    return l;
}

void gsub__seta_valor_combo_latencia(Combo& cbo, float janela_ms, PainelParametros& p)
{
    try {
        cbo.itens = itens_combo_latencia(janela_ms);
        // The old index belongs to the old items, so it is dropped before the first item, the
        // whole window, is selected.
        cbo.ListIndex = -1;
        p.selecionar(cbo, 0);
    } catch (const std::exception& e) {
        erro(QStringLiteral("gsub__seta_valor_combo_latencia"), e);
    }
}

void gsub__ajusta_sliders_tom_trapezio(Slider& plato, Slider& subida, Slider& descida, PainelParametros& p)
{
    try {
        // Both limits are taken before either slider moves. Rise 60 and fall 50 give limits of 49
        // and 39; both are cut to them and the plateau becomes 12. Rise and fall that add up to 99
        // or less stay as they are, which leaves a plateau of at least 1.
        const int limite_subida = 99 - descida.Value;
        const int limite_descida = 99 - subida.Value;
        if (subida.Value > limite_subida)
            p.definir_valor(subida, limite_subida);
        if (descida.Value > limite_descida)
            p.definir_valor(descida, limite_descida);
        // From the positions the sliders hold, so the three always add up to 100.
        p.definir_valor(plato, 100 - subida.Value - descida.Value);
    } catch (const std::exception& e) {
        erro(QStringLiteral("gsub__ajusta_sliders_tom_trapezio"), e);
    }
}

// Limits the cycles of a tone to what fits in 40% of the time window, then to a ceiling on the
// points they take. The steps build on each other: each one reads the Value or Max the previous
// one left.
void gsub__tom_ajusta_configuracao(Slider& ciclos, const Slider&, int32_t frequencia, const QString& janela,
                                   uint8_t tipo, PainelParametros& p)
{
    // A refusal (380) abandons only the rest of its own step, and the next step still runs. Other
    // errors end the whole fit and are reported by the outer catch.
    const auto passo = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const platform::RuntimeError& e) {
            if (e.number != 380)  // a value the slider refuses is skipped
                throw;
        }
    };
    try {
        // Stays 0 for an unknown window text, which makes the product 0 and leads to the smallest
        // maximum, 2.
        float t = 0;
        if (janela == QLatin1String("5ms")) t = 0.005f;
        else if (janela == QLatin1String("10ms")) t = 0.01f;
        else if (janela == QLatin1String("20ms")) t = 0.02f;
        else if (janela == QLatin1String("50ms")) t = 0.05f;
        else if (janela == QLatin1String("100ms")) t = 0.1f;
        else if (janela == QLatin1String("500ms")) t = 0.5f;
        else if (janela == QLatin1String("1000ms")) t = 1.0f;
        const float k = (tipo == 4 || tipo == 5) ? 1.52f : 1.345f;
        const float produto = float(frequencia) * (0.4f * t);
        // Whole cycles that fit: 1150 Hz in "10ms" gives 1150 x 0.004 = 4.6, so x is 4, while the
        // maximum set below rounds the same product to 5.
        const int x = int(std::trunc(produto));

        // A count that reaches or passes the fit falls back to the minimum before the maximum
        // changes.
        passo([&] {
            if (x <= ciclos.Value)
                p.definir_valor(ciclos, ciclos.Min);
            else
                ciclos.Enabled = true;
        });
        passo([&] {
            // After the step above, equality normally means that the minimum itself equals x; one
            // more cycle then keeps the maximum above the minimum.
            if (x == ciclos.Value) {
                p.definir_maximo(ciclos, x + 1);
            } else if (x > 1) {
                p.definir_maximo(ciclos, int(vb::RoundHalfEven(produto)));
            } else {
                p.definir_maximo(ciclos, 2);
                p.definir_valor(ciclos, ciclos.Min);
            }
        });
        passo([&] {
            const float fk = float(frequencia) * k;
            if (fk == 0.0f)
                throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
            // At 1000 Hz with k 1.345 a cycle takes about 48.72 points. A maximum of 400, from
            // "1000ms", would need some 19490 points, so it is cut to 16000 / 48.72, which is 328.
            const float pontos_por_ciclo = 65535.0f / fk;
            if (std::trunc(pontos_por_ciclo * float(ciclos.Max)) > 16000.0f)
                p.definir_maximo(ciclos, int(std::trunc(16000.0f / pontos_por_ciclo)));
        });
        // Runs last because the tick spacing follows the final maximum.
        passo([&] {
            const int m = ciclos.Max;
            if (m <= 33)
                ciclos.TickFrequency = 1;
            else if (m > 200)
                ciclos.TickFrequency = 15;
            else if (m < 200)
                ciclos.TickFrequency = 10;
        });
    } catch (const std::exception& e) {
        erro(QStringLiteral("gsub__tom_ajusta_configuracao"), e);
    }
}

SomTracado som_do_tracado(uint8_t tipo, const typ__ondas& o, const QString& fone_geral)
{
    SomTracado s;
    const QString& fone = o.str_tipo_de_fone;
    // A trace without a transducer of its own, blank or "---", is taken to play on the general
    // one.
    s.fone = fone.isEmpty() || fone == QLatin1String("---") ? fone_geral : fone;
    device::ouvidos_gravados(o.Str_Ouvido, s.esquerdo, s.direito);
    s.estimulo = device::estimulo_gravado(tipo, o.Str_Tipo_Estimulo, o.Str_Tom_Frequencia, o.Str_Tom_Raro_Frequencia,
                                          o.Str_Tom_Freq_Frequencia);
    // The maximum is looked up by the transducer, stimulus and ears set above, so the level comes
    // last. Its text must be numeric; the loudness check skips traces marked "---" before calling
    // this.
    s.nivel = std::min(int(vb::CLng(vb::CDbl(o.Str_Estimulo))),
                       device::maximo_estimulo(s.fone, s.estimulo, s.esquerdo, s.direito));
    return s;
}

// Derives the signal from the stimulus page and tone tab on view, and is empty when they match
// none of the known cases.
std::optional<device::EstimuloCalibrado> estimulo_do_painel(uint8_t tipo, const PainelParametros& p)
{
    using T = device::EstimuloCalibrado::Tipo;
    const auto tom = [](const Combo& c) { return device::frequencia_legenda(c.Text()); };
    const int pagina = p.sst__tipos_estimulo.Tab;
    const int t = p.sst__tipos_tom.Tab;
    // In these two exams the first tone tab also counts as the rare and frequent pair; in other
    // exams it is a single tone.
    const bool odd_ball = tipo == EXAME_P300 || tipo == EXAME_MMN;
    device::EstimuloCalibrado e;
    if (pagina == 0 || pagina == 1) {
        e.tipo = T::Click;
    } else if (pagina == 2 && (t == 1 || t == 2 || (t == 0 && odd_ball))) {
        e.tipo = T::ParRaroFrequente;
        e.raro_hz = tom(p.cbo__frequencia_tom_raro);
        e.frequente_hz = tom(p.cbo__frequencia_tom_frequente);
    } else if (pagina == 2 && t == 0) {
        e.tipo = T::Tom;
        e.tom_hz = tom(p.cbo__frequencia_tom);
    } else {
        return std::nullopt;
    }
    return e;
}

SomTracado som_do_painel(uint8_t tipo, const PainelParametros& p)
{
    SomTracado s;
    s.fone = p.cbo__tipo_de_fone.Text();
    s.esquerdo = p.key_esquerdo;
    s.direito = p.key_direito;
    // A page without a signal still yields a sound, with a default stimulus, and the level is read
    // straight from the slider without the cap that som_do_tracado applies.
    s.estimulo = estimulo_do_painel(tipo, p).value_or(device::EstimuloCalibrado{});
    s.nivel = p.sld__estimulo.Value;
    return s;
}

namespace {

// The stimulated ears of a trace as the question names them.
QString ouvidos_do_som(const SomTracado& s)
{
    using platform::LoadResString;
    if (s.esquerdo && s.direito)
        return LoadResString(9663);
    return LoadResString(s.esquerdo ? 9661 : 9662);
}

} // namespace

// Returns true when the stimulus may start: at once below 120, otherwise only if the operator
// answers Yes. An exception also gives false, so a failed check does not let the start go ahead.
bool gfun__verifica_intensidade_estimulo(uint8_t tipo, const typ__ondas_matriz& ondas, const QStringList& tracados,
                                         const QString& texto, bool todos_seguintes, const SomTracado* mostrado,
                                         const QString& fone_geral)
{
    try {
        const int primeiro = vb::CInt(vb::CDbl(texto));
        if (tipo == 9)
            return true;
        // The traces that will sound: the shown one and, in an automatic
        // run, exactly the entries the sequence will start after it, in
        // the list's order (the run walks the same entries). Traces that
        // already have a signal are skipped by the sequence and must not
        // ask; a protocol's traces take the codes deleted traces left free
        // and sit at the end of the list, so the codes' order is not the
        // order of play.
        std::vector<int> codigos{primeiro};
        // A code missing from the list gives -1, and then only the trace asked for is judged, even
        // in an automatic run.
        const int indice = tracados.indexOf(texto);
        if (todos_seguintes && indice >= 0)
            for (const aquisicao::EntradaSequencia& e :
                 aquisicao::tracados_da_sequencia(tipo, ondas, tracados, indice))
                codigos.push_back(e.codigo);
        // The loudest of them decides (the first in play order on a tie).
        bool julgado = false;
        int codigo_alto = 0;
        SomTracado som_alto;
        device::SomMaisAlto alto;
        for (int t : codigos) {
            const typ__ondas& o = ondas(tipo, t);
            // A trace without a level takes no part in the comparison.
            if (o.Str_Estimulo == QLatin1String("---"))
                continue;
            // For the first trace the values passed in mostrado, when given, replace its recorded
            // ones; the later traces are read from their records.
            const SomTracado som = t == primeiro && mostrado ? *mostrado : som_do_tracado(tipo, o, fone_geral);
            const device::SomMaisAlto s =
                device::som_mais_alto(som.fone, som.estimulo, som.nivel, som.esquerdo, som.direito);
            // The first judged trace is taken without a comparison, since alto holds nothing yet.
            // With levels 80, 125 and 125 the second trace is kept.
            if (!julgado || s.nivel > alto.nivel) {
                codigo_alto = t;
                som_alto = som;
                alto = s;
            }
            julgado = true;
        }
        // No trace had a level, so the answer is no, without a question.
        if (!julgado)
            return false;
        if (alto.nivel < 120)
            return true;
        using platform::LoadResString;
        const QString cr = QStringLiteral("\r");
        QString aviso = LoadResString(8700) + cr + LoadResString(8701) + cr + LoadResString(8702) + cr;
        // In an automatic run the loudest trace may not be the one on view, so the warning gives
        // its code, transducer, ears and level.
        if (todos_seguintes)
            aviso += LoadResString(9660).arg(QString::number(codigo_alto), som_alto.fone, ouvidos_do_som(som_alto),
                                             QString::number(alto.nivel)) +
                     cr;
        // When the level comes from one tone of the pair, the text says which tone it is and its
        // frequency.
        if (alto.tom_do_par)
            aviso += LoadResString(alto.tom.raro ? 9236 : 9237).arg(alto.tom.frequencia).arg(alto.nivel) + cr;
        aviso += cr + LoadResString(8703) + cr;
        // The second button is the default, so a bare Enter declines.
        return platform::MsgBox(aviso, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2) ==
               platform::vbYes;
    } catch (const std::exception& e) {
        erro(QStringLiteral("gfun__verifica_intensidade_estimulo"), e);
        return false;
    }
}
